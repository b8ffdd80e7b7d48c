#pragma once

#include "EDSDK.h"
#include "Imaging/ShotSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>

class EncodingCache;
class SceneCache;

// The files a shot makes, as a camera names and writes them.
class PictureFiles
{
public:
    enum class Kind { Raw, Jpeg };

    // The files of one shot for an image-quality code, in the order the camera offers them
    // (the raw file first).
    static QList<Kind> filesForQuality(EdsInt32 imageQuality);
    // "IMG_0001.CR2", "IMG_0001.JPG"
    static QString fileName(int fileNumber, Kind kind);
    static EdsUInt32 objectFormat(Kind kind);
    // The file of a shot, from the camera's focused scene for the shot (painted when `scenes`
    // has none that matches), and from the compressed data of an earlier shot with the same
    // scene, exposure and colour when `encodings` keeps it.
    static QByteArray render(const ShotSettings &settings, Kind kind, SceneCache &scenes, EncodingCache &encodings);
    // Encodes into `encodings` what render() takes from there for such a shot, when `scenes`
    // keeps the shot's scene (painting none); false when it does not.
    static bool prepare(const ShotSettings &settings, Kind kind, const SceneCache &scenes, EncodingCache &encodings);
};
