/*
 * Lays out the file-naming page of the preferences window: folder and file name template fields, a
 * palette of draggable token chips, the counter settings and a label for an example name. The
 * constructor only builds widgets. It reads and writes no preference, and the example label starts
 * empty.
 */
#include "FileNamesToolbarPage.h"

#include "PathTokenField.h"
#include "TokenChip.h"

#include <FilePathToken.h>
#include <Localization.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

FileNamesToolbarPage::FileNamesToolbarPage(QWidget *parent)
    : ToolbarPage(parent)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(20, 16, 20, 16);
    m_folderField = new PathTokenField(this);
    m_folderField->setObjectName(QStringLiteral("imageFolderTokenField"));
    m_folderField->setMinimumWidth(420);
    form->addRow(LocalizedString("Preferences folder name template"), m_folderField);
    m_fileField = new PathTokenField(this);
    m_fileField->setObjectName(QStringLiteral("imageFileTokenField"));
    form->addRow(LocalizedString("Preferences file name template"), m_fileField);

    auto *palette = new QHBoxLayout;
    palette->setSpacing(4);
    // The chips appear in the palette in this order, nine in all.
    const FilePathToken paletteTokens[] = {
        FilePathToken::dateToken(),   FilePathToken::yearToken(),   FilePathToken::monthToken(),
        FilePathToken::dayToken(),    FilePathToken::timeToken(),   FilePathToken::hourToken(),
        FilePathToken::minuteToken(), FilePathToken::secondToken(), FilePathToken::counterToken(),
    };
    for (const FilePathToken &token : paletteTokens) {
        // Each chip is a child of the page, which owns it; m_palette keeps the pointers.
        auto *chip = new TokenChip(token, this);
        chip->setDraggable(true);
        chip->setCursor(Qt::OpenHandCursor);
        chip->setToolTip(LocalizedString("Preferences token palette tooltip"));
        palette->addWidget(chip);
        m_palette.append(chip);
    }
    palette->addStretch();
    form->addRow(LocalizedString("Preferences token palette"), palette);
    auto *hint = new QLabel(LocalizedString("Preferences token palette hint"), this);
    hint->setWordWrap(true);
    // Disabled, the hint is drawn greyed like secondary text.
    hint->setEnabled(false);
    // An empty label puts the hint under the field column.
    form->addRow(QString(), hint);

    m_sequential = new QCheckBox(LocalizedString("Preferences counter sequential"), this);
    form->addRow(QString(), m_sequential);
    m_digits = new QSpinBox(this);
    // Digits run 1 to 9, but the start value stops at 99999, five digits, which is the registered
    // default width.
    m_digits->setRange(1, 9);
    form->addRow(LocalizedString("Preferences counter digits"), m_digits);
    m_startValue = new QSpinBox(this);
    m_startValue->setRange(0, 99999);
    form->addRow(LocalizedString("Preferences counter start value"), m_startValue);
    m_example = new QLabel(this);
    m_example->setObjectName(QStringLiteral("exampleText"));
    // The label is selectable so the example name can be copied, and wrapping keeps long names
    // inside the page.
    m_example->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_example->setWordWrap(true);
    form->addRow(LocalizedString("Preferences example"), m_example);
}
