// korvelle-cli serve-ptpip: the simulated EOS body as a PTP/IP camera on 127.0.0.1, until
// interrupted (Ctrl-C) or terminated.
#include "Camera/EosCameraBridge.h"
#include "CliCommand.h"
#include "Error.h"
#include "Protocol/PtpCodes.h"
#include "Server/PtpIpResponder.h"
#include "Simulator/CameraSimulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    uint16_t port = Ptp::PortNumber;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        bool ok = false;
        if (arguments[i] == QLatin1String("--port") && i + 1 < arguments.size()) {
            const uint number = arguments[++i].toUInt(&ok);
            ok = ok && number <= 65535;
            port = uint16_t(number);
        }
        if (!ok) {
            err << "korvelle-cli serve-ptpip: unexpected argument '" << arguments[i]
                << "'\nUsage: korvelle-cli serve-ptpip [--port N]\n";
            return 2;
        }
    }
    CameraSimulator::instance().attachDefaultCameras();
    EosCameraBridge camera;
    if (const EdsError error = camera.open()) {
        err << "korvelle-cli serve-ptpip: " << Error::errorWithCanonSDKError(error).localizedDescription() << "\n";
        return 1;
    }
    PtpIpResponder responder(camera);
    std::string reason;
    if (!responder.listen(port, &reason)) {
        err << "korvelle-cli serve-ptpip: " << QString::fromStdString(reason) << "\n";
        return 1;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        err << "korvelle-cli serve-ptpip: cannot watch for signals\n";
        return 1;
    }
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    out << QString::fromStdString(camera.productName()) << " on ptpip:127.0.0.1:" << responder.port() << "\n";
    out << "gphoto2 --port ptpip:127.0.0.1:" << responder.port() << ":" << responder.port()
        << " --camera 'Canon EOS (WLAN)' --summary\n";
    out.flush();
    QCoreApplication::exec();
    responder.stop();
    out << "stopped\n";
    return 0;
}

CliCommand::Registration registration{
    "serve-ptpip", "[--port N]",
    "present the simulated camera as a PTP/IP camera on 127.0.0.1 (port 15740, or N; 0 picks a free one)\n"
    "      until Ctrl-C. Command and event channel share the port; libgphoto2 takes both from the\n"
    "      address, the event port second (else 15740): gphoto2 --port ptpip:127.0.0.1:N:N\n"
    "      --camera 'Canon EOS (WLAN)' --summary. Needs no root and no network namespace.",
    run};
} // namespace
