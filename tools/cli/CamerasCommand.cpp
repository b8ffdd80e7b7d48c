// korvelle-cli cameras: the cameras the camera library finds, with name and protocol.
#include "CliBackend.h"
#include "CliCommand.h"
#include "EDSDK.h"
#include "Error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList rest = arguments;
    // --json may appear anywhere, even more than once; any other argument left over is a usage
    // error with exit code 2.
    const bool json = rest.removeAll(QStringLiteral("--json")) > 0;
    if (!rest.isEmpty()) {
        err << "korvelle-cli cameras: unexpected argument '" << rest.first() << "'\nUsage: korvelle-cli cameras [--json]\n";
        return 2;
    }

    CliBackend::start();
    EdsError result = EdsInitializeSDK();
    if (result != EDS_ERR_OK) {
        err << "korvelle-cli cameras: " << Error::errorWithCanonSDKError(result).localizedDescription() << "\n";
        return 1;
    }
    QJsonArray cameras;
    EdsCameraListRef list = nullptr;
    EdsUInt32 count = 0;
    result = EdsGetCameraList(&list);
    if (result == EDS_ERR_OK)
        result = EdsGetChildCount(list, &count);
    // The loop stops at the first failing call; that error is then reported and no camera is
    // printed.
    for (EdsUInt32 i = 0; result == EDS_ERR_OK && i < count; ++i) {
        EdsCameraRef camera = nullptr;
        result = EdsGetChildAtIndex(list, EdsInt32(i), &camera);
        EdsDeviceInfo info{};
        if (result == EDS_ERR_OK)
            result = EdsGetDeviceInfo(camera, &info);
        // Each camera reference is released after its info is read, or after reading it failed.
        if (camera)
            EdsRelease(camera);
        if (result == EDS_ERR_OK) {
            // Forces a terminating NUL in case the description fills the whole buffer.
            info.szDeviceDescription[sizeof info.szDeviceDescription - 1] = '\0';
            // A deviceSubType of 0 marks the legacy protocol.
            cameras.append(QJsonObject{{"name", QString::fromLatin1(info.szDeviceDescription)},
                                       {"legacy", info.deviceSubType == 0}});
        }
    }
    if (list)
        EdsRelease(list);
    // The SDK is shut down before any error is reported, so every path after a successful
    // initialization ends it.
    EdsTerminateSDK();
    if (result != EDS_ERR_OK) {
        err << "korvelle-cli cameras: " << Error::errorWithCanonSDKError(result).localizedDescription() << "\n";
        return 1;
    }

    if (json) {
        out << QJsonDocument(cameras).toJson(QJsonDocument::Indented);
        return 0;
    }
    if (cameras.isEmpty()) {
        out << "No camera found.\n";
        return 0;
    }
    // The first camera in the list is the one marked as used.
    for (qsizetype i = 0; i < cameras.size(); ++i) {
        const QJsonObject camera = cameras.at(i).toObject();
        out << camera.value("name").toString() << "  ("
            << (camera.value("legacy").toBool() ? "legacy protocol" : "current protocol") << ")"
            << (i == 0 ? "  [used]" : "") << "\n";
    }
    return 0;
}

CliCommand::Registration registration{"cameras", "[--json]", "list the cameras found, with name and protocol", run};

} // namespace
