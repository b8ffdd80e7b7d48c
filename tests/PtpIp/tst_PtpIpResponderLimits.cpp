// The PTP/IP responder against peers that misbehave or merely linger: packets longer than the
// protocol state allows are refused on their header, silent peers are closed, connections past
// the limit are turned away, an event channel lives with its command channel; and the address
// the responder listens on.
#include "Camera/EosCameraBridge.h"
#include "Protocol/PtpDataWriter.h"
#include "PtpIpTestClient.h"
#include "Server/PtpIpResponder.h"
#include "Simulator/CameraSimulator.h"
#include "TimeSource.h"

#include <QtTest>
#include <unistd.h>

namespace {
// The first bytes of a packet that announces `length` bytes in all.
QByteArray packetStart(uint32_t length, uint32_t type, int payloadBytes = 0)
{
    const std::vector<uint8_t> header = PtpDataWriter().u32(length).u32(type).take();
    return QByteArray(reinterpret_cast<const char *>(header.data()), qsizetype(header.size()))
        + QByteArray(payloadBytes, '\0');
}

// How far a peer got before it misbehaved.
enum class Stage { Connected, HandshakeDone, SessionOpen };

// A socket of the test's own, closed at the end of its scope.
struct RawSocket
{
    explicit RawSocket(int socket = -1) : fd(socket) {}
    RawSocket(RawSocket &&other) noexcept : fd(std::exchange(other.fd, -1)) {}
    RawSocket(const RawSocket &) = delete;
    RawSocket &operator=(const RawSocket &) = delete;
    ~RawSocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

// The next packet of `channel`, or nullopt when the responder closed it (or said nothing for
// half a minute).
std::optional<PtpIpPacket> nextPacket(PtpIpChannel &channel)
{
    channel.setReadLimits({1024, 30 / TimeSource::scale(), 30 / TimeSource::scale()});
    PtpIpPacket packet;
    return channel.read(&packet) ? std::optional(packet) : std::nullopt;
}
} // namespace

class PtpIpResponderLimitsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TimeSource::setScale(0.02); }
    void init();
    void cleanup();

    void oversizedPacketIsRefusedOnItsHeader_data();
    void oversizedPacketIsRefusedOnItsHeader();
    void silentPeersAreClosed_data();
    void silentPeersAreClosed();
    void connectionsBeyondTheLimitAreTurnedAway();
    void anEventChannelNeedsItsCommandChannel();
    void listensOnlyWhereItIsTold_data();
    void listensOnlyWhereItIsTold();

private:
    // Serves the camera with `limits` instead of the usual ones.
    void serve(PtpIpResponder::Limits limits);
    // The socket of a connection that got to `stage`: `client`'s command channel, or `raw`
    // when there was no handshake. -1 when it could not get there.
    int reach(Stage stage, PtpIpTestClient *client, RawSocket *raw);

    std::unique_ptr<EosCameraBridge> m_camera;
    std::unique_ptr<PtpIpResponder> m_responder;
};

void PtpIpResponderLimitsTest::init()
{
    SimulatedCameraConfig config;
    config.persistState = false;
    config.pictureWidth = 480;
    config.pictureHeight = 320;
    config.liveViewFramesPerSecond = 0;
    CameraSimulator::instance().reset();
    CameraSimulator::instance().attachCamera(config);
    m_camera = std::make_unique<EosCameraBridge>();
    QCOMPARE(m_camera->open(), EdsError(EDS_ERR_OK));
    serve(PtpIpResponder::DefaultLimits);
}

void PtpIpResponderLimitsTest::cleanup()
{
    m_responder.reset();
    m_camera.reset();
}

void PtpIpResponderLimitsTest::serve(PtpIpResponder::Limits limits)
{
    m_responder.reset();
    m_responder = std::make_unique<PtpIpResponder>(*m_camera, limits);
    std::string error;
    QVERIFY2(m_responder->listen(0, &error), error.c_str());
}

int PtpIpResponderLimitsTest::reach(Stage stage, PtpIpTestClient *client, RawSocket *raw)
{
    if (stage == Stage::Connected)
        return raw->fd = PtpIpTestClient::connectSocket(m_responder->port());
    if (!client->connect(m_responder->port()))
        return -1;
    if (stage == Stage::SessionOpen && client->transact(Ptp::OpenSession, {1}).code != Ptp::OK)
        return -1;
    return client->commandSocket();
}

void PtpIpResponderLimitsTest::oversizedPacketIsRefusedOnItsHeader_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<QByteArray>("bytes");
    // Lengths under the largest packet the protocol allows at all, far over what each stage needs.
    QTest::newRow("init request") << int(Stage::Connected) << packetStart(200u << 20, Ptp::InitCommandRequest);
    QTest::newRow("request before the session") << int(Stage::HandshakeDone) << packetStart(200u << 20, Ptp::OperationRequest);
    QTest::newRow("packet in a session") << int(Stage::SessionOpen) << packetStart(64u << 20, Ptp::Data);
    const std::vector<uint8_t> write = PtpDataWriter().u32(2).u16(Ptp::EosSetDevicePropValueEx).u32(7).take();
    const std::vector<uint8_t> start = PtpDataWriter().u32(7).u64(64u << 20).take();
    QTest::newRow("data set in a session")
        << int(Stage::SessionOpen)
        << packetStart(uint32_t(8 + write.size()), Ptp::OperationRequest)
               + QByteArray(reinterpret_cast<const char *>(write.data()), qsizetype(write.size()))
               + packetStart(uint32_t(8 + start.size()), Ptp::StartData)
               + QByteArray(reinterpret_cast<const char *>(start.data()), qsizetype(start.size()));
}

void PtpIpResponderLimitsTest::oversizedPacketIsRefusedOnItsHeader()
{
    QFETCH(int, stage);
    QFETCH(QByteArray, bytes);
    // Silence is allowed far longer than the test waits: only the length can close the connection.
    serve({8, 1e6});
    PtpIpTestClient client;
    RawSocket raw;
    const int fd = reach(Stage(stage), &client, &raw);
    QVERIFY(fd >= 0);
    QCOMPARE(PtpIpTestClient::sendRaw(fd, bytes), bytes.size());
    QVERIFY(PtpIpTestClient::isClosedWithin(fd, 30000));
}

void PtpIpResponderLimitsTest::silentPeersAreClosed_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("nothing sent") << int(Stage::Connected) << QByteArray();
    QTest::newRow("part of the init request") << int(Stage::Connected) << packetStart(40, Ptp::InitCommandRequest, 10);
    QTest::newRow("no session after the handshake") << int(Stage::HandshakeDone) << QByteArray();
    QTest::newRow("part of a request in a session") << int(Stage::SessionOpen) << packetStart(30, Ptp::OperationRequest, 6);
}

void PtpIpResponderLimitsTest::silentPeersAreClosed()
{
    QFETCH(int, stage);
    QFETCH(QByteArray, bytes);
    serve({8, 50}); // a second at the test's time scale
    // A session may stay quiet as long as the initiator likes.
    PtpIpTestClient idle;
    QVERIFY(idle.connect(m_responder->port()));
    QCOMPARE(idle.transact(Ptp::OpenSession, {1}).code, Ptp::OK);

    PtpIpTestClient client;
    RawSocket raw;
    const int fd = reach(Stage(stage), &client, &raw);
    QVERIFY(fd >= 0);
    QCOMPARE(PtpIpTestClient::sendRaw(fd, bytes), bytes.size());
    QVERIFY(PtpIpTestClient::isClosedWithin(fd, 30000));
    QCOMPARE(idle.transact(Ptp::GetDeviceInfo).code, Ptp::OK);
}

void PtpIpResponderLimitsTest::connectionsBeyondTheLimitAreTurnedAway()
{
    serve({4, 1e6});
    std::vector<RawSocket> quiet(4);
    for (RawSocket &socket : quiet)
        QVERIFY((socket.fd = PtpIpTestClient::connectSocket(m_responder->port())) >= 0);
    RawSocket extra(PtpIpTestClient::connectSocket(m_responder->port()));
    QByteArray answer;
    QVERIFY(PtpIpTestClient::isClosedWithin(extra.fd, 30000, &answer));
    // Init failed: busy.
    QCOMPARE(answer, packetStart(12, Ptp::InitFail) + QByteArray("\x02\x00\x00\x00", 4));

    // Room for an initiator's two channels once two connections have gone.
    ::close(std::exchange(quiet[0].fd, -1));
    ::close(std::exchange(quiet[1].fd, -1));
    PtpIpTestClient client;
    // The responder notices the two are gone as soon as it can; until then it turns the client away.
    QVERIFY(QTest::qWaitFor([&] { return client.connect(m_responder->port()); }, 30000));
    QCOMPARE(client.transact(Ptp::OpenSession, {1}).code, Ptp::OK);
}

void PtpIpResponderLimitsTest::anEventChannelNeedsItsCommandChannel()
{
    // An event channel naming no command channel is refused.
    PtpIpChannel stranger(PtpIpTestClient::connectSocket(m_responder->port()));
    QVERIFY(stranger.write(Ptp::InitEventRequest, PtpDataWriter().u32(7).take()));
    const auto refusal = nextPacket(stranger);
    QVERIFY(refusal && refusal->type == Ptp::InitFail);
    QVERIFY(!nextPacket(stranger));

    // One naming a command channel ends with it.
    PtpIpTestClient client;
    QVERIFY(client.connect(m_responder->port())); // the responder's first command channel
    PtpIpChannel events(PtpIpTestClient::connectSocket(m_responder->port()));
    QVERIFY(events.write(Ptp::InitEventRequest, PtpDataWriter().u32(1).take()));
    const auto ack = nextPacket(events);
    QVERIFY(ack && ack->type == Ptp::InitEventAck);
    QVERIFY(client.sendRaw(QByteArray("\x04\x00\x00\x00\x06\x00\x00\x00", 8))); // malformed: the end
    QVERIFY(client.isClosedByPeer());
    QVERIFY(!nextPacket(events));
}

void PtpIpResponderLimitsTest::listensOnlyWhereItIsTold_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("reachable");
    QTest::addColumn<QString>("unreachable");
    QTest::newRow("this computer by default") << "" << "127.0.0.1" << "127.0.0.2";
    QTest::newRow("the address given") << "127.0.0.2" << "127.0.0.2" << "127.0.0.1";
}

void PtpIpResponderLimitsTest::listensOnlyWhereItIsTold()
{
    QFETCH(QString, address);
    QFETCH(QString, reachable);
    QFETCH(QString, unreachable);
    m_responder = std::make_unique<PtpIpResponder>(*m_camera);
    std::string error;
    QVERIFY2(address.isEmpty() ? m_responder->listen(0, &error) : m_responder->listen(address.toStdString(), 0, &error),
             error.c_str());
    const RawSocket there(PtpIpTestClient::connectSocket(m_responder->port(), qPrintable(reachable)));
    QVERIFY(there.fd >= 0);
    const RawSocket elsewhere(PtpIpTestClient::connectSocket(m_responder->port(), qPrintable(unreachable)));
    QCOMPARE(elsewhere.fd, -1);
}

QTEST_GUILESS_MAIN(PtpIpResponderLimitsTest)
#include "tst_PtpIpResponderLimits.moc"
