#pragma once

#include "DisplayGammaTable.h"

#include <QList>
#include <QString>
#include <optional>

// The displays' untouched colour tables, kept in the state folder from before night mode first
// changes them until they are back on the screens. While the file exists the screens may show
// tables this program made; whoever starts next (the application or korvelle-cli) puts the
// saved ones back instead of taking the dimmed ones for the originals.
class SavedGammaTables
{
public:
    // One file per desktop (":0" and ":1" keep theirs apart) in `folder`.
    SavedGammaTables(const QString &folder, const QString &desktopName);

    QString filePath() const { return m_filePath; }
    bool exists() const;

    // Written whole or not at all; false with the reason in `error`.
    bool save(const QList<DisplayGammaTable> &tables, QString *error = nullptr) const;
    // Nothing when there is no file; a file that cannot be read is logged and gives nothing.
    std::optional<QList<DisplayGammaTable>> load() const;
    bool remove() const;

private:
    QString m_filePath;
};
