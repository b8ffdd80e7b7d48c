// korvelle-cli focus-info FILE [--json]: the focus record of a picture file, as the camera
// library gives it to the image model.

#include "CliCommand.h"
#include "EDSDK.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>
#include <sys/stat.h>

namespace {

// Opens the file through the camera library and reads its focus record, as the image model does.
EdsError readFocusInfo(const QString &path, EdsFocusInfo *info)
{
    // Each call runs only while `error` is still EDS_ERR_OK. Whichever step failed, any reference
    // created is released before returning.
    EdsStreamRef stream = nullptr;
    EdsImageRef image = nullptr;
    EdsError error = EdsCreateFileStreamEx(path.toUtf8().constData(), kEdsFileCreateDisposition_OpenExisting,
                                           kEdsAccess_Read, &stream);
    if (error == EDS_ERR_OK)
        error = EdsCreateImageRef(stream, &image);
    EdsDataType type = kEdsDataType_Unknown;
    EdsUInt32 size = 0;
    if (error == EDS_ERR_OK)
        error = EdsGetPropertySize(image, kEdsPropID_FocusInfo, 0, &type, &size);
    // The type and size are checked before copying, so a record of another layout is never written
    // into `info`. A mismatch is reported as an internal error.
    if (error == EDS_ERR_OK && (type != kEdsDataType_FocusInfo || size != sizeof(EdsFocusInfo)))
        error = EDS_ERR_INTERNAL_ERROR;
    if (error == EDS_ERR_OK)
        error = EdsGetPropertyData(image, kEdsPropID_FocusInfo, 0, sizeof(EdsFocusInfo), info);
    if (image)
        EdsRelease(image);
    if (stream)
        EdsRelease(stream);
    return error;
}

bool isRegularFile(const QString &path)
{
    struct stat status;
    // stat follows symbolic links, so a link to a regular file passes.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

QString reasonFor(EdsError error)
{
    switch (error) {
    case EDS_ERR_FILE_NOT_FOUND: return QStringLiteral("no such file");
    case EDS_ERR_FILE_OPEN_ERROR: return QStringLiteral("the file cannot be opened");
    case EDS_ERR_FILE_READ_ERROR: return QStringLiteral("the file cannot be read");
    case EDS_ERR_FILE_FORMAT_UNRECOGNIZED: return QStringLiteral("not a picture file that can be read");
    // Codes not listed are shown in hexadecimal; a code of 255 reads "error 0xff".
    default: return QStringLiteral("the camera library answered error 0x%1").arg(error, 0, 16);
    }
}

QJsonObject rectObject(const EdsRect &rect)
{
    return QJsonObject{{QStringLiteral("x"), rect.point.x}, {QStringLiteral("y"), rect.point.y},
                       {QStringLiteral("width"), rect.size.width}, {QStringLiteral("height"), rect.size.height}};
}

QString rectText(const EdsRect &rect)
{
    return QStringLiteral("x %1, y %2, %3 x %4").arg(rect.point.x).arg(rect.point.y).arg(rect.size.width).arg(rect.size.height);
}

QJsonObject recordObject(const EdsFocusInfo &info)
{
    QJsonArray points;
    // The 128 bound caps the loop whatever pointNumber says: a record claiming 200 points gives
    // 128 entries.
    for (EdsUInt32 i = 0; i < info.pointNumber && i < 128; ++i) {
        const EdsFocusPoint &p = info.focusPoint[i];
        // Invalid points are included with "valid": 0. The text output skips them.
        points.append(QJsonObject{{QStringLiteral("valid"), int(p.valid)},
                                  {QStringLiteral("selected"), int(p.selected)},
                                  {QStringLiteral("justFocus"), int(p.justFocus)},
                                  {QStringLiteral("rect"), rectObject(p.rect)}});
    }
    return QJsonObject{{QStringLiteral("imageRect"), rectObject(info.imageRect)},
                       {QStringLiteral("pointNumber"), qint64(info.pointNumber)},
                       {QStringLiteral("focusPoints"), points},
                       {QStringLiteral("executeMode"), qint64(info.executeMode)}};
}

void printRecord(const EdsFocusInfo &info, QTextStream &out)
{
    out << "Image: " << rectText(info.imageRect) << "\n";
    out << "Points: " << info.pointNumber << "\n";
    out << "Execute mode: " << info.executeMode << "\n";
    // Same cap as in the JSON output. Only valid points are printed, so the printed indices can
    // have gaps.
    for (EdsUInt32 i = 0; i < info.pointNumber && i < 128; ++i) {
        const EdsFocusPoint &p = info.focusPoint[i];
        if (!p.valid)
            continue;
        QStringList flags;
        if (p.selected)
            flags << QStringLiteral("selected");
        if (p.justFocus)
            flags << QStringLiteral("in focus");
        out << "Point " << i << ": " << rectText(p.rect);
        if (!flags.isEmpty())
            out << " (" << flags.join(QStringLiteral(", ")) << ")";
        out << "\n";
    }
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QString path;
    bool json = false;
    // "--json" may appear anywhere, and the first argument not starting with "--" is the file. A
    // second file or any other "--" option gives exit code 2.
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--json")) {
            json = true;
        } else if (path.isEmpty() && !argument.startsWith(QLatin1String("--"))) {
            path = argument;
        } else {
            err << "korvelle-cli focus-info: unexpected argument '" << argument << "'\n"
                << "Usage: korvelle-cli focus-info FILE [--json]\n";
            return 2;
        }
    }
    if (path.isEmpty()) {
        err << "Usage: korvelle-cli focus-info FILE [--json]\n";
        return 2;
    }

    // A FIFO, a device or a folder is no picture (and a FIFO would wait for a writer).
    if (QFileInfo::exists(path) && !isRegularFile(path)) {
        err << "korvelle-cli focus-info: " << path << ": not a regular file\n";
        return 1;
    }

    EdsFocusInfo info;
    std::memset(&info, 0, sizeof info);
    // The absolute path goes to the camera library, while messages show the path as typed.
    const EdsError error = readFocusInfo(QFileInfo(path).absoluteFilePath(), &info);
    if (error != EDS_ERR_OK && error != EDS_ERR_MISSING_SUBCOMPONENT) {
        err << "korvelle-cli focus-info: " << path << ": " << reasonFor(error) << "\n";
        return 1;
    }
    if (error == EDS_ERR_MISSING_SUBCOMPONENT) {
        // Like the image model: no AF information is an empty record, not a failure.
        std::memset(&info, 0, sizeof info);
        if (!json) {
            out << path << ": the picture carries no focus information\n";
            return 0;
        }
        // In JSON mode the notice goes to `err`, so `out` holds only the JSON; the exit code is
        // still 0.
        err << path << ": the picture carries no focus information\n";
    }
    if (json)
        out << QJsonDocument(recordObject(info)).toJson(QJsonDocument::Compact) << "\n";
    else
        printRecord(info, out);
    return 0;
}

// Static initialization adds "focus-info" to the registry with the usage and summary shown by the
// help.
CliCommand::Registration reg{"focus-info", "FILE [--json]",
                             "print the focus points recorded in a picture file (JPEG or CR2)", run};

} // namespace
