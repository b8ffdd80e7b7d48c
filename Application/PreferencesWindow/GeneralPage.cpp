/*
 * Builds the General page as one form: a selectable label showing the library folder with its
 * change, reset and reveal buttons beneath it, an appearance choice, and an update-feed field
 * above a check button and a status label. The constructor only creates and lays out the widgets.
 * The header's accessors hand them to the preferences controller, which fills them and connects
 * them to the store and the library model.
 */
#include "GeneralPage.h"

#include <Localization.h>
#include <PreferenceKeys.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

GeneralPage::GeneralPage(QWidget *parent)
    : ToolbarPage(parent)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(20, 16, 20, 16);
    // DontWrapRows keeps every field on the same row as its label, so a long folder path never
    // drops below its caption.
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);

    m_libraryFolderLabel = new QLabel(this);
    m_libraryFolderLabel->setObjectName(QStringLiteral("libraryFolderLabel"));
    m_libraryFolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_libraryFolderLabel->setMinimumWidth(360);
    form->addRow(LocalizedString("Preferences library folder label"), m_libraryFolderLabel);
    auto *folderButtons = new QHBoxLayout;
    m_change = new QPushButton(LocalizedString("Preferences change library folder"), this);
    m_reset = new QPushButton(LocalizedString("Preferences reset library folder"), this);
    m_reveal = new QPushButton(LocalizedString("Preferences reveal library folder"), this);
    folderButtons->addWidget(m_change);
    folderButtons->addWidget(m_reset);
    folderButtons->addWidget(m_reveal);
    folderButtons->addStretch();
    // An empty label places the button row in the field column, under the folder path.
    form->addRow(QString(), folderButtons);

    m_appearance = new QComboBox(this);
    // Each item's data is the Appearance value as an int; the combo binding shows the item whose
    // data equals the stored number.
    m_appearance->addItem(LocalizedString("Appearance System"), int(Appearance::System));
    m_appearance->addItem(LocalizedString("Appearance Dark neutral"), int(Appearance::DarkNeutral));
    form->addRow(LocalizedString("Preferences appearance label"), m_appearance);

    m_feed = new QLineEdit(this);
    m_feed->setPlaceholderText(LocalizedString("Preferences update feed placeholder"));
    form->addRow(LocalizedString("Preferences update feed label"), m_feed);
    m_checkForUpdates = new QPushButton(LocalizedString("Preferences check for updates"), this);
    m_updateStatus = new QLabel(this);
    m_updateStatus->setWordWrap(true);
    m_updateStatus->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    // Links inside a status message open through the desktop's URL handler when clicked.
    m_updateStatus->setOpenExternalLinks(true);
    auto *updateRow = new QHBoxLayout;
    updateRow->addWidget(m_checkForUpdates);
    updateRow->addWidget(m_updateStatus, 1);
    form->addRow(QString(), updateRow);
}
