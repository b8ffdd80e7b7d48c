#pragma once

#include "ToolbarPage.h"

#include <QList>

class PathTokenField;
class QCheckBox;
class QLabel;
class QSpinBox;
class TokenChip;

// The Files and Folders page: the folder-name and file-name template fields, the palette of the
// nine date, time and counter tokens to drag into them, the counter settings and the example
// name of the next picture.
class FileNamesToolbarPage : public ToolbarPage
{
    Q_OBJECT
public:
    explicit FileNamesToolbarPage(QWidget *parent = nullptr);

    PathTokenField *imageFolderTokenField() const { return m_folderField; }
    PathTokenField *imageFileTokenField() const { return m_fileField; }
    // Date, year, month, day, time, hour, minute, second, counter.
    const QList<TokenChip *> &tokenPalette() const { return m_palette; }
    QCheckBox *sequentialCheckBox() const { return m_sequential; }
    QSpinBox *counterDigitsSpinBox() const { return m_digits; }
    QSpinBox *counterStartValueSpinBox() const { return m_startValue; }
    QLabel *exampleLabel() const { return m_example; }

private:
    PathTokenField *m_folderField = nullptr;
    PathTokenField *m_fileField = nullptr;
    QList<TokenChip *> m_palette;
    QCheckBox *m_sequential = nullptr;
    QSpinBox *m_digits = nullptr;
    QSpinBox *m_startValue = nullptr;
    QLabel *m_example = nullptr;
};
