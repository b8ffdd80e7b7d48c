// The PTP/IP responder seen from a minimal initiator of the test's own: session rules, the
// event poll, refusals passed on as PTP responses, live view, picture transfer, a full body,
// focus, a malformed packet and the responder going away.
#include "Camera/EosCameraBridge.h"
#include "Camera/EosStorageOperations.h"
#include "Protocol/PtpDataWriter.h"
#include "PtpIpTestClient.h"
#include "Server/PtpIpResponder.h"
#include "Simulator/CameraSimulator.h"
#include "TimeSource.h"

#include <QImage>
#include <QtTest>

namespace {
// The value records (property code → value) of a GetEvent data set, and its transfer requests.
struct EventPoll
{
    // Keyed by property code, so when one poll carries two records for the same code, the later
    // value overwrites the earlier.
    QMap<uint32_t, uint32_t> values;
    // The handle is the record's first word and the size its fourth.
    QList<QPair<uint32_t, uint32_t>> transfers; // handle, size
    // Only object-added records naming EosStorageOperations::StorageId land here: the handle is
    // word 0 and the size word 5.
    QList<QPair<uint32_t, uint32_t>> onCard;    // handle, size
    // The first word of each bulb exposure time record, in the order the poll lists them.
    QList<uint32_t> bulbSeconds;
    // Stays false unless a poll holds an OLC record with the focus bit of its mask set; the last
    // such record decides.
    bool focused = false;
    QList<uint32_t> statuses; // busy 1, done 0
};

// Reads the data set as a run of records, each a 32-bit size and type followed by 32-bit payload
// words. The walk stops at the first record that is shorter than its header, not a multiple of 4,
// of type 0, or longer than the bytes left. So the closing record (size 8, type 0) ends it, and a
// truncated record is never read past the buffer. Records of other types are read and dropped.
EventPoll parseEvents(const std::vector<uint8_t> &data)
{
    EventPoll poll;
    PtpDataReader reader(data.data(), data.size());
    // A trailing piece under 8 bytes cannot hold a header and is ignored.
    while (reader.remaining() >= 8) {
        const uint32_t size = reader.u32();
        const uint32_t type = reader.u32();
        // Every record the responder writes is padded to 32 bits.
        if (size < 8 || size % 4 || type == 0 || size - 8 > reader.remaining())
            break;
        // A 20-byte record gives i = 8, 12 and 16, so three payload words.
        std::vector<uint32_t> words;
        for (uint32_t i = 8; i + 4 <= size; i += 4)
            words.push_back(reader.u32());
        // Each type below also checks its word count, so a short record of a known type adds
        // nothing instead of reading past `words`.
        if (type == Ptp::EosPropValueChanged && words.size() >= 2)
            poll.values[words[0]] = words[1];
        if (type == Ptp::EosBulbExposureTime && !words.empty())
            poll.bulbSeconds.append(words[0]);
        if (type == Ptp::EosRequestObjectTransfer && words.size() >= 4)
            poll.transfers.append({words[0], words[3]});
        if (type == Ptp::EosObjectAddedEx && words.size() >= 7 && words[1] == EosStorageOperations::StorageId)
            poll.onCard.append({words[0], words[5]});
        if (type == Ptp::EosCameraStatusChanged && !words.empty())
            poll.statuses.append(words[0]);
        // Length, mask (0x0100: focus), two unused bytes, the focus part (fifth byte 1: focused).
        if (type == Ptp::EosOlcInfoChanged && words.size() >= 4 && (words[1] & 0x0100))
            poll.focused = (words[3] & 0xFF) == 1;
    }
    return poll;
}

// The data set of EosSetDevicePropValueEx: its own length of 12 bytes (three 32-bit words), then
// the property code and the new value.
std::vector<uint8_t> propertyWrite(uint32_t code, uint32_t value)
{
    return PtpDataWriter().u32(12).u32(code).u32(value).take();
}
} // namespace

// init builds a fresh simulated camera, bridge and responder for each test, and cleanup tears them
// down. Each test then speaks to the responder as an initiator through PtpIpTestClient and checks
// PTP response codes, GetEvent records and the simulator's own property values.
class PtpIpResponderTest : public QObject
{
    Q_OBJECT
private slots:
    // Set once before any responder exists, so every test runs on the same scaled TimeSource.
    void initTestCase() { TimeSource::setScale(0.02); }
    void init();
    void cleanup();

    void operationsNeedAnOpenSession();
    void eventPollReportsEverythingOnceThenChanges();
    void refusalsBecomePtpResponses_data();
    void refusalsBecomePtpResponses();
    void liveViewFramesFollowZoomAndLens();
    void pictureTransfersInPiecesUntilComplete();
    void picturesSavedToTheCardAreListedThere();
    void bulbExposureReportsItsTimeAndMakesAPicture();
    void aFullBodyRefusesShotsUntilTheComputerTakesPictures();
    void theHalfPressReportsFocus();
    void aShotIsBusyUntilItsPicturesAreIn_data();
    void aShotIsBusyUntilItsPicturesAreIn();
    void malformedPacketClosesOnlyItsConnection();
    void stoppedResponderClosesConnectionsAndFreesItsPort();
    void aCameraReachedOverPtpIpIsNeverServed();

private:
    // Opens session 1; a second call on an already open client is answered SessionAlreadyOpen.
    PtpReply openSession(PtpIpTestClient &client) { return client.transact(Ptp::OpenSession, {1}); }
    std::optional<EventPoll> pollUntil(PtpIpTestClient &client, const std::function<bool(const EventPoll &)> &done);
    // Sends the pictures to `destination`, takes one and polls until `done`.
    std::optional<EventPoll> shoot(PtpIpTestClient &client, uint32_t destination,
                                   const std::function<bool(const EventPoll &)> &done);
    // The JPEG of the next live-view frame, or empty when none came.
    std::vector<uint8_t> frame(PtpIpTestClient &client);
    // Serves a new bridge that holds `pictureCapacity` bytes of pictures.
    void restart(uint64_t pictureCapacity);

    // The simulator's id for the attached camera, used to read and set its properties around the
    // responder.
    int m_cameraId = 0;
    std::unique_ptr<EosCameraBridge> m_camera;
    // The responder is built on a reference to *m_camera, so cleanup and restart destroy it before
    // the camera.
    std::unique_ptr<PtpIpResponder> m_responder;
};

// persistState false keeps one test's settings from reaching the next, and pictures are kept small
// at 480×320.
void PtpIpResponderTest::init()
{
    SimulatedCameraConfig config;
    config.persistState = false;
    config.pictureWidth = 480;
    config.pictureHeight = 320;
    config.liveViewFramesPerSecond = 0;
    // Resetting first leaves this camera as the only one the bridge can open.
    CameraSimulator::instance().reset();
    m_cameraId = CameraSimulator::instance().attachCamera(config);
    m_camera = std::make_unique<EosCameraBridge>();
    QCOMPARE(m_camera->open(), EdsError(EDS_ERR_OK));
    m_responder = std::make_unique<PtpIpResponder>(*m_camera);
    std::string error;
    // Port 0 lets the system choose a free port; tests read it back with port().
    QVERIFY2(m_responder->listen(0, &error), error.c_str());
}

// The responder goes first because it refers to the bridge.
void PtpIpResponderTest::cleanup()
{
    m_responder.reset();
    m_camera.reset();
}

// Sends GetEvent again and again until `done` accepts one reply or 10 s pass. Each try replaces
// `poll`, so the result holds only the last reply's records and nothing gathered from earlier
// ones. qWaitFor runs the event loop between tries.
std::optional<EventPoll> PtpIpResponderTest::pollUntil(PtpIpTestClient &client,
                                                       const std::function<bool(const EventPoll &)> &done)
{
    // The camera library's events reach the responder through this thread's event loop.
    EventPoll poll;
    const bool reported = QTest::qWaitFor([&] {
        poll = parseEvents(client.transact(Ptp::EosGetEvent).data);
        return done(poll);
    }, 10000);
    // nullopt on timeout, so a caller's QVERIFY fails.
    return reported ? std::optional(poll) : std::nullopt;
}

// Tears down in the same order as cleanup, but the simulator is not reset, so the attached camera
// and m_cameraId stay valid.
void PtpIpResponderTest::restart(uint64_t pictureCapacity)
{
    m_responder.reset();
    m_camera.reset();
    m_camera = std::make_unique<EosCameraBridge>(pictureCapacity);
    QCOMPARE(m_camera->open(), EdsError(EDS_ERR_OK));
    m_responder = std::make_unique<PtpIpResponder>(*m_camera);
    std::string error;
    QVERIFY2(m_responder->listen(0, &error), error.c_str());
}

// Retries while the responder answers CanonNotReady, within qWaitFor's default timeout. Once it
// answers otherwise, it drops the first 8 bytes of the data and keeps the rest as the frame. The
// result is empty on timeout, on any code other than OK, or on data of 8 bytes or less.
std::vector<uint8_t> PtpIpResponderTest::frame(PtpIpTestClient &client)
{
    PtpReply reply;
    if (!QTest::qWaitFor([&] {
            return (reply = client.transact(Ptp::EosGetViewFinderData, {0x00200000})).code != Ptp::CanonNotReady;
        }))
        return {};
    return reply.code == Ptp::OK && reply.data.size() > 8 ? std::vector<uint8_t>(reply.data.begin() + 8, reply.data.end())
                                                           : std::vector<uint8_t>();
}

void PtpIpResponderTest::operationsNeedAnOpenSession()
{
    PtpIpTestClient client;
    QVERIFY(client.connect(m_responder->port()));
    // GetDeviceInfo is the one operation here that is answered before a session opens.
    const PtpReply info = client.transact(Ptp::GetDeviceInfo);
    QCOMPARE(info.code, Ptp::OK);
    PtpDataReader reader(info.data.data(), info.data.size());
    // Skips the 16-bit field that comes before the vendor extension id.
    reader.u16();
    QCOMPARE(reader.u32(), Ptp::VendorCanon);
    QCOMPARE(client.transact(Ptp::GetStorageIDs).code, Ptp::SessionNotOpen);
    QCOMPARE(openSession(client).code, Ptp::OK);
    QCOMPARE(openSession(client).code, Ptp::SessionAlreadyOpen);
    QCOMPARE(client.transact(Ptp::GetStorageIDs).data, PtpDataWriter().u32Array({EosStorageOperations::StorageId}).data());
    // An unknown operation code is refused even inside an open session.
    QCOMPARE(client.transact(0x9999).code, Ptp::OperationNotSupported);
    QCOMPARE(client.transact(Ptp::CloseSession).code, Ptp::OK);
    // After CloseSession the event poll is refused again, just as before OpenSession.
    QCOMPARE(client.transact(Ptp::EosGetEvent).code, Ptp::SessionNotOpen);
}

// Stops at the first step that is refused and returns nullopt, so the caller's QVERIFY fails.
// Release on takes {2, 0} and release off takes {2}.
std::optional<EventPoll> PtpIpResponderTest::shoot(PtpIpTestClient &client, uint32_t destination,
                                                   const std::function<bool(const EventPoll &)> &done)
{
    if (client.transact(Ptp::EosSetDevicePropValueEx, {}, true, propertyWrite(Ptp::EosCaptureDestination, destination)).code
            != Ptp::OK
        || client.transact(Ptp::EosRemoteReleaseOn, {2, 0}).code != Ptp::OK
        || client.transact(Ptp::EosRemoteReleaseOff, {2}).code != Ptp::OK)
        return std::nullopt;
    return pollUntil(client, done);
}

void PtpIpResponderTest::eventPollReportsEverythingOnceThenChanges()
{
    PtpIpTestClient client;
    QVERIFY(client.connect(m_responder->port()));
    QCOMPARE(openSession(client).code, Ptp::OK);
    // The first poll of a session reports every property's current value.
    const EventPoll first = parseEvents(client.transact(Ptp::EosGetEvent).data);
    QCOMPARE(first.values.value(Ptp::EosIsoSpeed), 0x48u);
    QCOMPARE(first.values.value(Ptp::EosAperture), 0x30u);
    QCOMPARE(first.values.value(Ptp::EosCaptureDestination), uint32_t(Ptp::EosDestinationCard));
    // Nothing changed: only the closing record.
    QCOMPARE(client.transact(Ptp::EosGetEvent).data, PtpDataWriter().u32(8).u32(0).data());

    QCOMPARE(client.transact(Ptp::EosSetDevicePropValueEx, {}, true, propertyWrite(Ptp::EosIsoSpeed, 0x58)).code, Ptp::OK);
    // Read right after the reply: the write has already reached the simulator.
    QCOMPARE(CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_ISOSpeed), 0x58);
    const auto change = pollUntil(client, [](const EventPoll &p) { return p.values.contains(Ptp::EosIsoSpeed); });
    QVERIFY(change);
    QCOMPARE(change->values.value(Ptp::EosIsoSpeed), 0x58u);
    // Only the changed property is reported, not the whole set again.
    QVERIFY(!change->values.contains(Ptp::EosAperture));
}

void PtpIpResponderTest::refusalsBecomePtpResponses_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<uint32_t>("property");
    QTest::addColumn<uint32_t>("value");
    QTest::addColumn<uint16_t>("response");
    QTest::newRow("busy") << "EdsSetPropertyData(0x402)" << uint32_t(Ptp::EosIsoSpeed) << 0x58u << uint16_t(Ptp::DeviceBusy);
    QTest::newRow("outside the list") << "" << uint32_t(Ptp::EosAperture) << 0x60u << uint16_t(Ptp::InvalidDevicePropValue);
    QTest::newRow("mode dial") << "" << uint32_t(Ptp::EosAutoExposureMode) << 2u << uint16_t(Ptp::AccessDenied);
    QTest::newRow("unknown property") << "" << 0xD1FFu << 1u << uint16_t(Ptp::DevicePropNotSupported);
    QTest::newRow("unknown destination") << "" << uint32_t(Ptp::EosCaptureDestination) << 3u
                                         << uint16_t(Ptp::InvalidDevicePropValue);
}

// Each row is one property write refused for its own reason. The busy row makes the simulator's
// next EdsSetPropertyData call fail with EDS_ERR_DEVICE_BUSY.
void PtpIpResponderTest::refusalsBecomePtpResponses()
{
    QFETCH(QString, fault);
    QFETCH(uint32_t, property);
    QFETCH(uint32_t, value);
    QFETCH(uint16_t, response);
    if (!fault.isEmpty())
        CameraSimulator::instance().failNextCalls(m_cameraId, fault, EDS_ERR_DEVICE_BUSY);
    PtpIpTestClient client;
    QVERIFY(client.connect(m_responder->port()));
    QCOMPARE(openSession(client).code, Ptp::OK);
    QCOMPARE(client.transact(Ptp::EosSetDevicePropValueEx, {}, true, propertyWrite(property, value)).code, response);
    // Whatever the refusal, ISO and Av keep the values the first poll reports in
    // eventPollReportsEverythingOnceThenChanges.
    QCOMPARE(CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_ISOSpeed), 0x48);
    QCOMPARE(CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_Av), 0x30);
}

void PtpIpResponderTest::liveViewFramesFollowZoomAndLens()
{
    PtpIpTestClient client;
    QVERIFY(client.connect(m_responder->port()));
    QCOMPARE(openSession(client).code, Ptp::OK);
    // The first request comes before EosEvfOutputDevice is set, so it gets CanonNotReady rather
    // than a frame.
    QCOMPARE(client.transact(Ptp::EosGetViewFinderData, {0x00200000}).code, Ptp::CanonNotReady); // not started
    QCOMPARE(client.transact(Ptp::EosSetDevicePropValueEx, {}, true, propertyWrite(Ptp::EosEvfOutputDevice, 2)).code,
             Ptp::OK);
    // frame() keeps asking until live view has a frame to give.
    const std::vector<uint8_t> whole = frame(client);
    QCOMPARE(QImage::fromData(whole.data(), int(whole.size())).size(), QSize(1056, 704));

    QCOMPARE(client.transact(Ptp::EosZoom, {5}).code, Ptp::OK);
    QCOMPARE(client.transact(Ptp::EosZoomPosition, {400, 300}).code, Ptp::OK);
    const std::vector<uint8_t> zoomed = frame(client);
    QVERIFY(!zoomed.empty() && zoomed != whole);
    // The zoom reaches the simulator's Evf_Zoom property, not just the frame.
    QCOMPARE(CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_Evf_Zoom), 5);

    QCOMPARE(client.transact(Ptp::EosDriveLens, {kEdsEvfDriveLens_Far3}).code, Ptp::OK);
    const std::vector<uint8_t> refocused = frame(client);
    QVERIFY(!refocused.empty() && refocused != zoomed);
}

void PtpIpResponderTest::pictureTransfersInPiecesUntilComplete()
{
    PtpIpTestClient client;
    QVERIFY(client.connect(m_responder->port()));
    QCOMPARE(openSession(client).code, Ptp::OK);
    // Drains the session's first full report, so later polls carry only the shot's records.
    client.transact(Ptp::EosGetEvent);
    const auto poll = shoot(client, Ptp::EosDestinationComputer, [](const EventPoll &p) { return !p.transfers.isEmpty(); });
    QVERIFY(poll);
    const auto [handle, size] = poll->transfers.first();

    const PtpReply whole = client.transact(Ptp::GetObject, {handle});
    QCOMPARE(whole.data.size(), size_t(size));
    // The parameters are handle, offset and byte count.
    std::vector<uint8_t> pieces = client.transact(Ptp::GetPartialObject, {handle, 0, size / 2}).data;
    const PtpReply rest = client.transact(Ptp::GetPartialObject, {handle, size / 2, size});
    // The second piece asks for `size` bytes from size/2 but only the rest exists. The reply
    // parameter counts the bytes actually sent: for size 1001, the first piece is 500 bytes and
    // the second 501.
    QCOMPARE(rest.params, std::vector<uint32_t>{size - size / 2}); // bytes sent
    pieces.insert(pieces.end(), rest.data.begin(), rest.data.end());
    QCOMPARE(pieces, whole.data);
    // An offset past the end is refused instead of answered with no bytes.
    QCOMPARE(client.transact(Ptp::GetPartialObject, {handle, size + 1, 10}).code, Ptp::InvalidParameter);

    // After EosTransferComplete the handle is gone, so a second completion is refused too.
    QCOMPARE(client.transact(Ptp::EosTransferComplete, {handle}).code, Ptp::OK);
    QCOMPARE(client.transact(Ptp::GetObjectInfo, {handle}).code, Ptp::InvalidObjectHandle);
    QCOMPARE(client.transact(Ptp::EosTransferComplete, {handle}).code, Ptp::InvalidObjectHandle);
}

void PtpIpResponderTest::picturesSavedToTheCardAreListedThere()
{
    PtpIpTestClient client;
    QVERIFY(client.connect(m_responder->port()));
    QCOMPARE(openSession(client).code, Ptp::OK);
    client.transact(Ptp::EosGetEvent);
    const auto poll = shoot(client, Ptp::EosDestinationCard, [](const EventPoll &p) { return !p.onCard.isEmpty(); });
    QVERIFY(poll);
    // With the card as destination, the picture shows as an object-added record and no transfer
    // request.
    QVERIFY(poll->transfers.isEmpty()); // nothing waits for the computer
    const auto [handle, size] = poll->onCard.first();
    QCOMPARE(client.transact(Ptp::GetObject, {handle}).data.size(), size_t(size));
    // GetObjectHandles on the card's storage lists just this picture.
    QCOMPARE(client.transact(Ptp::GetObjectHandles, {EosStorageOperations::StorageId, 0, 0}).data,
             PtpDataWriter().u32Array({handle}).take());

    // A new session hears of what waits for the computer, not of what is on the card.
    PtpIpTestClient again;
    QVERIFY(again.connect(m_responder->port()));
    QCOMPARE(openSession(again).code, Ptp::OK);
    const EventPoll first = parseEvents(again.transact(Ptp::EosGetEvent).data);
    QVERIFY(first.onCard.isEmpty() && first.transfers.isEmpty());
    QCOMPARE(first.values.value(Ptp::EosCaptureDestination), uint32_t(Ptp::EosDestinationCard));

    // Deleting through the first client makes the handle invalid for that session as well.
    QCOMPARE(client.transact(Ptp::DeleteObject, {handle}).code, Ptp::OK);
    QCOMPARE(client.transact(Ptp::GetObjectInfo, {handle}).code, Ptp::InvalidObjectHandle);
}

void PtpIpResponderTest::bulbExposureReportsItsTimeAndMakesAPicture()
{
    CameraSimulator::instance().setModeDial(m_cameraId, 4); // B
    PtpIpTestClient client;
    QVERIFY(client.connect(m_responder->port()));
    QCOMPARE(openSession(client).code, Ptp::OK);
    QCOMPARE(client.transact(Ptp::EosSetDevicePropValueEx, {}, true,
                             propertyWrite(Ptp::EosCaptureDestination, Ptp::EosDestinationComputer)).code, Ptp::OK);
    QCOMPARE(client.transact(Ptp::EosBulbStart).code, Ptp::OK);
    // The bulb exposure time record arrives while the shutter is still open, and no picture is
    // offered yet.
    const auto running = pollUntil(client, [](const EventPoll &p) { return !p.bulbSeconds.isEmpty(); });
    QVERIFY(running);
    QVERIFY(running->transfers.isEmpty());
    QCOMPARE(client.transact(Ptp::EosBulbEnd).code, Ptp::OK);
    // A transfer request appears only after EosBulbEnd.
    QVERIFY(pollUntil(client, [](const EventPoll &p) { return !p.transfers.isEmpty(); }));
}

void PtpIpResponderTest::aShotIsBusyUntilItsPicturesAreIn_data()
{
    QTest::addColumn<bool>("chooseTheComputer");
    QTest::addColumn<int>("pictures");
    QTest::newRow("RAW + JPEG to the computer") << true << 2;
    // A body nobody told where to save keeps its pictures on its card: nothing to wait for.
    QTest::newRow("to the card alone") << false << 0;
}

// RAW + JPEG makes one shot yield two pictures when the computer is the destination. The shot must
// report busy (1) and then done (0) exactly once.
void PtpIpResponderTest::aShotIsBusyUntilItsPicturesAreIn()
{
    QFETCH(bool, chooseTheComputer);
    QFETCH(int, pictures);
    CameraSimulator::instance().setPropertyValue(m_cameraId, kEdsPropID_ImageQuality, 0x00640013); // RAW + JPEG
    PtpIpTestClient client;
    QVERIFY(client.connect(m_responder->port()));
    QCOMPARE(openSession(client).code, Ptp::OK);
    client.transact(Ptp::EosGetEvent);
    if (chooseTheComputer)
        QCOMPARE(client.transact(Ptp::EosSetDevicePropValueEx, {}, true,
                                 propertyWrite(Ptp::EosCaptureDestination, Ptp::EosDestinationComputer)).code,
                 Ptp::OK);
    QCOMPARE(client.transact(Ptp::EosRemoteReleaseOn, {2, 0}).code, Ptp::OK);
    QCOMPARE(client.transact(Ptp::EosRemoteReleaseOff, {2}).code, Ptp::OK);
    QList<uint32_t> statuses;
    QList<QPair<uint32_t, uint32_t>> transfers;
    // Stops early if a poll brings the first pictures without ending in status 0. In that case
    // `statuses` lacks its final 0 and the comparison below fails, so the pictures and the shot's
    // end must arrive in the same poll. Otherwise records are gathered across polls until a 0
    // arrives.
    QVERIFY(pollUntil(client, [&](const EventPoll &p) {
        // The shot's pictures come in one poll, the end of the shot after them.
        if (!p.transfers.isEmpty() && transfers.isEmpty() && !p.statuses.endsWith(0u))
            return true;
        transfers += p.transfers;
        statuses += p.statuses;
        return statuses.endsWith(0u);
    }));
    QCOMPARE(statuses, (QList<uint32_t>{1, 0}));
    // The card row ends on status 0 with no transfer requests.
    QCOMPARE(transfers.size(), pictures);
}

void PtpIpResponderTest::malformedPacketClosesOnlyItsConnection()
{
    PtpIpTestClient broken;
    QVERIFY(broken.connect(m_responder->port()));
    // A packet that claims to be shorter than its own header.
    QVERIFY(broken.sendRaw(QByteArray("\x04\x00\x00\x00\x06\x00\x00\x00", 8)));
    QVERIFY(broken.isClosedByPeer());

    PtpIpTestClient client;
    QVERIFY(client.connect(m_responder->port()));
    // A new connection still opens a session, so only the broken connection was dropped.
    QCOMPARE(openSession(client).code, Ptp::OK);
}

void PtpIpResponderTest::stoppedResponderClosesConnectionsAndFreesItsPort()
{
    PtpIpTestClient client;
    QVERIFY(client.connect(m_responder->port()));
    QCOMPARE(openSession(client).code, Ptp::OK);
    const uint16_t port = m_responder->port();
    // stop() closes open connections and the listening socket, so a new connect to the same port
    // fails.
    m_responder->stop();
    QVERIFY(client.isClosedByPeer());
    QCOMPARE(PtpIpTestClient::connectSocket(port), -1);

    // Attached again on the same port: a new session works.
    m_responder = std::make_unique<PtpIpResponder>(*m_camera);
    std::string error;
    QVERIFY2(m_responder->listen(port, &error), error.c_str());
    PtpIpTestClient again;
    QVERIFY(again.connect(port));
    QCOMPARE(openSession(again).code, Ptp::OK);
}

void PtpIpResponderTest::aCameraReachedOverPtpIpIsNeverServed()
{
    // Drops init's bridge and responder first, so the simulator can be reset under them.
    cleanup();
    CameraSimulator::instance().reset();
    SimulatedCameraConfig overNetwork;
    overNetwork.persistState = false;
    overNetwork.description = QStringLiteral("Canon EOS R5");
    overNetwork.portName = QStringLiteral("ptpip:127.0.0.1:15740");
    CameraSimulator::instance().attachCamera(overNetwork);
    EosCameraBridge alone;
    // The only camera attached has a PTP/IP port name, and the bridge refuses it as not found.
    QCOMPARE(alone.open(), EdsError(EDS_ERR_DEVICE_NOT_FOUND));
    alone.close();

    SimulatedCameraConfig onUsb;
    onUsb.persistState = false;
    // Once a camera without a port name is attached as well, the bridge opens that one.
    CameraSimulator::instance().attachCamera(onUsb);
    EosCameraBridge bridge;
    QCOMPARE(bridge.open(), EdsError(EDS_ERR_OK));
    QCOMPARE(bridge.productName(), std::string("Canon EOS 5D Mark IV"));
}

void PtpIpResponderTest::aFullBodyRefusesShotsUntilTheComputerTakesPictures()
{
    // Room for less than one picture: the first one fills the body.
    restart(1);
    PtpIpTestClient client;
    QVERIFY(client.connect(m_responder->port()));
    QCOMPARE(openSession(client).code, Ptp::OK);
    // Before any shot, the available shots report EosObjectStore::MostShots.
    QCOMPARE(parseEvents(client.transact(Ptp::EosGetEvent).data).values.value(Ptp::EosAvailableShots),
             EosObjectStore::MostShots);
    const auto first = shoot(client, Ptp::EosDestinationComputer, [](const EventPoll &p) { return !p.transfers.isEmpty(); });
    QVERIFY(first);
    // The default of 99 makes a missing record fail instead of reading as 0.
    QCOMPARE(first->values.value(Ptp::EosAvailableShots, 99), 0u);

    // Nothing more is taken, whichever way the shutter is asked for.
    const uint64_t held = m_camera->objects().bytesHeld();
    QCOMPARE(client.transact(Ptp::EosRemoteReleaseOn, {2, 0}).code, Ptp::DeviceBusy);
    // Release off is still answered OK; only the requests that would take a picture are refused.
    QCOMPARE(client.transact(Ptp::EosRemoteReleaseOff, {2}).code, Ptp::OK);
    QCOMPARE(client.transact(Ptp::EosRemoteRelease).code, Ptp::DeviceBusy);
    QCOMPARE(client.transact(Ptp::EosBulbStart).code, Ptp::DeviceBusy);
    const PtpReply storage = client.transact(Ptp::GetStorageInfo, {EosStorageOperations::StorageId});
    // Types and access (16 bits each), capacity and free bytes (64 bits each), then free images.
    QVERIFY(storage.data.size() >= 26);
    // Offset 22 is 2 + 2 + 2 + 8 + 8, so the free image count sits in bytes 22 to 25, hence the
    // size check of 26.
    PtpDataReader reader(storage.data.data() + 22, 4);
    QCOMPARE(reader.u32(), 0u);
    // No refused request added a picture to the store.
    QCOMPARE(m_camera->objects().bytesHeld(), held);

    // Once the computer has the picture, the body takes the next one.
    QCOMPARE(client.transact(Ptp::EosTransferComplete, {first->transfers.first().first}).code, Ptp::OK);
    const auto room = pollUntil(client, [](const EventPoll &p) { return p.values.contains(Ptp::EosAvailableShots); });
    QVERIFY(room);
    QVERIFY(room->values.value(Ptp::EosAvailableShots) > 0);
    QVERIFY(shoot(client, Ptp::EosDestinationComputer, [](const EventPoll &p) { return !p.transfers.isEmpty(); }));
}

void PtpIpResponderTest::theHalfPressReportsFocus()
{
    PtpIpTestClient client;
    QVERIFY(client.connect(m_responder->port()));
    QCOMPARE(openSession(client).code, Ptp::OK);
    QVERIFY(!parseEvents(client.transact(Ptp::EosGetEvent).data).focused);
    // A half press ({1, 0}) is followed by a single poll reporting focus; the poll after it
    // reports none.
    QCOMPARE(client.transact(Ptp::EosRemoteReleaseOn, {1, 0}).code, Ptp::OK);
    // Initiators wait for this before the full press.
    QVERIFY(parseEvents(client.transact(Ptp::EosGetEvent).data).focused);
    QVERIFY(!parseEvents(client.transact(Ptp::EosGetEvent).data).focused);
    // Release off with {1} lets the half press go.
    QCOMPARE(client.transact(Ptp::EosRemoteReleaseOff, {1}).code, Ptp::OK);
}

QTEST_GUILESS_MAIN(PtpIpResponderTest)
#include "tst_PtpIpResponder.moc"
