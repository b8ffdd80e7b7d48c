// korvelle-cli serve-ptpip: the simulated EOS body as a PTP/IP camera on 127.0.0.1 (or the
// address given with --listen), until interrupted (Ctrl-C) or terminated.
#include "Camera/EosCameraBridge.h"
#include "CliCommand.h"
#include "Error.h"
#include "Protocol/PtpCodes.h"
#include "Server/PtpIpResponder.h"
#include "Simulator/CameraSimulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <arpa/inet.h>
#include <csignal>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// [1] is written by the signal handler and [0] is read by the event loop. Both stay -1 until
// socketpair fills them.
int signalPipe[2] = {-1, -1};

// The first byte of a dotted IPv4 address; nullopt when `address` is not one.
std::optional<uint8_t> firstByte(const QString &address)
{
    in_addr parsed{};
    // inet_pton returns 1 only for a valid dotted IPv4 address; host names and IPv6 addresses give
    // nullopt.
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &parsed) != 1)
        return std::nullopt;
    return uint8_t(ntohl(parsed.s_addr) >> 24);
}

// The handler only writes a byte, which is safe inside a signal handler. The quit happens in the
// event loop.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    uint16_t port = Ptp::PortNumber;
    QString address = QStringLiteral("127.0.0.1");
    // Each option needs a value. Any other argument, or a last option without one, leaves ok
    // false.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        bool ok = false;
        if (arguments[i] == QLatin1String("--port") && i + 1 < arguments.size()) {
            const uint number = arguments[++i].toUInt(&ok);
            // 65536 and above are rejected. 0 is accepted and lets the responder pick a free port.
            ok = ok && number <= 65535;
            port = uint16_t(number);
        } else if (arguments[i] == QLatin1String("--listen") && i + 1 < arguments.size()) {
            address = arguments[++i];
            ok = firstByte(address).has_value();
        }
        if (!ok) {
            err << "korvelle-cli serve-ptpip: unexpected argument '" << arguments[i]
                << "'\nUsage: korvelle-cli serve-ptpip [--port N] [--listen ADDRESS]\n";
            return 2;
        }
    }
    CameraSimulator::instance().attachDefaultCameras();
    EosCameraBridge camera;
    if (const EdsError error = camera.open()) {
        err << "korvelle-cli serve-ptpip: " << Error::errorWithCanonSDKError(error).localizedDescription() << "\n";
        return 1;
    }
    // The real port is always read back through responder.port(), since 0 picks another one.
    PtpIpResponder responder(camera);
    std::string reason;
    if (!responder.listen(address.toStdString(), port, &reason)) {
        err << "korvelle-cli serve-ptpip: " << QString::fromStdString(reason) << "\n";
        return 1;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        err << "korvelle-cli serve-ptpip: cannot watch for signals\n";
        return 1;
    }
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
    // The handlers are installed only after the socket pair exists, so they never write to -1.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    // Every address of the computer includes its loopback one.
    const QString reachedAt = address == QLatin1String("0.0.0.0") ? QStringLiteral("127.0.0.1") : address;
    out << QString::fromStdString(camera.productName()) << " on ptpip:" << address << ":" << responder.port() << "\n";
    out << "gphoto2 --port ptpip:" << reachedAt << ":" << responder.port() << ":" << responder.port()
        << " --camera 'Canon EOS (WLAN)' --summary\n";
    out.flush();
    if (firstByte(address) != 127) {
        err << "korvelle-cli serve-ptpip: listening on " << address << ":" << responder.port()
            << ": anyone who can reach it can use the camera (there is no password and no pairing)\n";
        err.flush();
    }
    // Blocks until the first signal byte triggers quit.
    QCoreApplication::exec();
    responder.stop();
    out << "stopped\n";
    return 0;
}

CliCommand::Registration registration{
    "serve-ptpip", "[--port N] [--listen ADDRESS]",
    "present the simulated camera as a PTP/IP camera on 127.0.0.1 (port 15740, or N; 0 picks a free one)\n"
    "      until Ctrl-C. Command and event channel share the port; libgphoto2 takes both from the\n"
    "      address, the event port second (else 15740): gphoto2 --port ptpip:127.0.0.1:N:N\n"
    "      --camera 'Canon EOS (WLAN)' --summary. Needs no root and no network namespace.\n"
    "      Anyone who can connect to the port can use the camera (no password, no pairing): it\n"
    "      listens on this computer only, unless --listen names another IPv4 address of it\n"
    "      (0.0.0.0: every network it is on).",
    run};
} // namespace
