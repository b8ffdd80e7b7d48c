#include "PictureDecoder.h"

#include "JpegDecoder.h"
#include "RawDecoder.h"

#include "PictureFile.h"

#include <QFileInfo>

namespace {

PictureDecoder::Result decodeJpeg(const QString &path, const DecodeOptions &options, const std::atomic<bool> *cancelled,
                                  const DecodeLimit &limit)
{
    PictureDecoder::Result result;
    // Opened without waiting (a FIFO named like a picture is no picture), and decoded from a
    // private copy that another program cutting the file short cannot change.
    PictureFile file(path);
    const QByteArray data = file.readAll();
    if (data.isEmpty())
        return result;
    // A JPEG's embedded thumbnail is far too small for review: its own image data is decoded
    // whatever the options say.
    result.image = JpegDecoder::decode(data, options.maximumSide, cancelled, &result.refusal, limit);
    result.fullSize = JpegDecoder::size(data);
    result.readable = !result.image.isNull() || (cancelled && cancelled->load());
    return result;
}

bool belowFullSize(const QImage &image, QSize fullSize)
{
    if (image.isNull())
        return true;
    if (fullSize.isEmpty())
        return false;
    return double(image.width()) / fullSize.width() < PictureDecoder::FullSizeRatio
        || double(image.height()) / fullSize.height() < PictureDecoder::FullSizeRatio;
}

} // namespace

bool PictureDecoder::isJpegPath(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0;
}

PictureDecoder::Result PictureDecoder::decode(const QString &path, const DecodeOptions &options, bool forceFullSize,
                                              const std::atomic<bool> *cancelled, const DecodeLimit &limit)
{
    if (isJpegPath(path))
        return decodeJpeg(path, options, cancelled, limit);

    RawDecoder::Result raw;
    if (!options.always)
        raw = RawDecoder::embeddedPreview(path, options.maximumSide, options.onlyAbove, cancelled, limit);
    const bool develop = options.always || (options.ifAbsent && raw.opened && raw.image.isNull())
                      || (forceFullSize && raw.opened && belowFullSize(raw.image, raw.fullSize));
    if (develop) {
        RawDecoder::Result developed = RawDecoder::developed(path, cancelled, limit);
        if (!developed.image.isNull() || !raw.opened || raw.image.isNull())
            raw = std::move(developed);
    }
    Result result;
    result.readable = raw.opened;
    result.image = std::move(raw.image);
    result.fullSize = raw.fullSize;
    result.refusal = std::move(raw.refusal);
    return result;
}
