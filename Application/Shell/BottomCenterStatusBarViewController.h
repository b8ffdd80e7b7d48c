#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class LibraryFileObject;
class QLabel;

// The status bar under the centre: what the browser shows and what is selected ("Total: 3
// pictures and 1 movie - Selected: 1 picture - IMG_0003.JPG").
class BottomCenterStatusBarViewController : public QWidget
{
    Q_OBJECT
public:
    // Pictures and movies among some files.
    struct FileCounts
    {
        int pictures = 0;
        int movies = 0;
        bool operator==(const FileCounts &) const = default;
    };

    explicit BottomCenterStatusBarViewController(QWidget *parent = nullptr);

    QLabel *statusLabel() const { return m_statusLabel; }

    // The browser's shown and selected files; the last selected one is named.
    void setFileCounts(FileCounts shown, FileCounts selected, const QString &lastSelectedFileName);
    void setFiles(const QList<const LibraryFileObject *> &shown, const QList<const LibraryFileObject *> &selected);

    static FileCounts countFiles(const QList<const LibraryFileObject *> &files);
    // The text for those counts (the rules of the status line).
    static QString statusText(FileCounts shown, FileCounts selected, const QString &lastSelectedFileName);

private:
    QLabel *m_statusLabel;
};
