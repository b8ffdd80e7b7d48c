/*
 * Shows one status line in a label: how many pictures and movies are shown, how many are selected,
 * and the last selected file's name. setFiles counts library file objects and passes the counts to
 * setFileCounts, which formats the text through statusText.
 */
#include "BottomCenterStatusBarViewController.h"

#include "LibraryFileObject.h"
#include "Localization.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
// "3 pictures", "1 picture and 2 movies", or the no-pictures text.
QString countsText(BottomCenterStatusBarViewController::FileCounts counts)
{
    // Uses the singular format for a count of 1 and the plural otherwise; the "and" joiner appears
    // only when both counts are positive. For example, 1 picture and 2 movies gives the picture
    // format with 1, the joiner, then the movies format with 2.
    QString text;
    if (counts.pictures > 0)
        text += (counts.pictures == 1 ? LocalizedString("Image status format") : LocalizedString("Images status format"))
                    .arg(counts.pictures);
    if (counts.pictures > 0 && counts.movies > 0)
        text += QStringLiteral(" %1 ").arg(LocalizedString("And status"));
    if (counts.movies > 0)
        text += (counts.movies == 1 ? LocalizedString("Movie status format") : LocalizedString("Movies status format"))
                    .arg(counts.movies);
    if (counts.pictures <= 0 && counts.movies <= 0)
        text += LocalizedString("No images status");
    return text;
}
} // namespace

BottomCenterStatusBarViewController::BottomCenterStatusBarViewController(QWidget *parent)
    : QWidget(parent)
    , m_statusLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("BottomCenterStatusBarView"));
    m_statusLabel->setObjectName(QStringLiteral("filesStatusLabel"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_statusLabel);
    // Starting with zero counts and no name gives the total label followed by the no-images text,
    // with no selected part.
    setFileCounts({}, {}, {});
}

void BottomCenterStatusBarViewController::setFileCounts(FileCounts shown, FileCounts selected,
                                                        const QString &lastSelectedFileName)
{
    m_statusLabel->setText(statusText(shown, selected, lastSelectedFileName));
}

void BottomCenterStatusBarViewController::setFiles(const QList<const LibraryFileObject *> &shown,
                                                   const QList<const LibraryFileObject *> &selected)
{
    // The name is that of the last entry in the selected list, so the list's order decides which
    // name is shown.
    setFileCounts(countFiles(shown), countFiles(selected), selected.isEmpty() ? QString() : selected.last()->fileName());
}

BottomCenterStatusBarViewController::FileCounts
BottomCenterStatusBarViewController::countFiles(const QList<const LibraryFileObject *> &files)
{
    FileCounts counts;
    for (const LibraryFileObject *file : files) {
        // Null entries are skipped, and any kind other than Image or Movie is not counted.
        if (!file)
            continue;
        if (file->kind() == LibraryFileObject::Kind::Image)
            ++counts.pictures;
        else if (file->kind() == LibraryFileObject::Kind::Movie)
            ++counts.movies;
    }
    return counts;
}

QString BottomCenterStatusBarViewController::statusText(FileCounts shown, FileCounts selected,
                                                        const QString &lastSelectedFileName)
{
    QString text = LocalizedString("Total status Label") + countsText(shown);
    // A name alone is enough to show the selected part, so a selection that counts nothing still
    // shows the selected label and the no-images text. The labels are joined to the counts with no
    // space, so their localized strings must carry their own spacing.
    const bool anySelected = selected.pictures > 0 || selected.movies > 0 || !lastSelectedFileName.isEmpty();
    if (anySelected)
        text += QStringLiteral(" - %1").arg(LocalizedString("Selected status Label")) + countsText(selected);
    if (!lastSelectedFileName.isEmpty())
        text += QStringLiteral(" - %1").arg(lastSelectedFileName);
    return text;
}
