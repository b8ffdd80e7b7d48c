/*
 * Serves PTP/IP on one listening socket, giving each accepted connection its own thread, which
 * sorts the connection by its first packet into a command or an event channel. A command channel
 * takes a number from a counter kept under m_mutex, gets the init ack, and then runs a
 * PtpIpCommandSession; every session's operations pass through m_operationMutex, so only one
 * reaches the camera at a time. An event channel must name a command channel that is being served,
 * and it is shut down when that channel ends. The test break-off keeps one byte budget for all
 * connections; the command session that ends after the budget runs out drops every connection.
 */
#include "PtpIpResponder.h"

#include "Camera/EosCameraBridge.h"
#include "Camera/EosOperationHandler.h"
#include "PtpIpCommandSession.h"
#include "Protocol/PtpDataWriter.h"
#include "Protocol/PtpIpChannel.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <utility>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const char ResponderName[] = "Korvelle PTP/IP";
const uint8_t ResponderGuid[16] = {0x4b, 0x6f, 0x72, 0x76, 0x65, 0x6c, 0x6c, 0x65, 0, 0, 0, 0, 0, 0, 0, 1};
// Why an init request failed.
constexpr uint32_t InitFailRejected = 1;
constexpr uint32_t InitFailBusy = 2;
} // namespace

// Held in m_connections through a unique_ptr, so its address stays fixed while its thread holds a
// reference to it. The thread sets `finished` as its last step, and only then may the accept loop
// join it.
struct PtpIpResponder::Connection
{
    std::shared_ptr<PtpIpChannel> channel;
    std::thread thread;
    std::atomic<bool> finished = false;
    // Under the responder's mutex: a command channel's connection number while it is served,
    // or the number of the command channel an event channel belongs to.
    uint32_t commandNumber = 0;
    uint32_t eventsOf = 0;
};

PtpIpResponder::PtpIpResponder(EosCameraBridge &camera, Limits limits) : m_camera(camera), m_limits(limits) {}

PtpIpResponder::~PtpIpResponder()
{
    stop();
}

bool PtpIpResponder::listen(uint16_t port, std::string *error)
{
    return listen("127.0.0.1", port, error);
}

bool PtpIpResponder::listen(const std::string &host, uint16_t port, std::string *error)
{
    // A second listen() fails here rather than overwriting m_listenFd and m_acceptThread.
    if (m_listenFd >= 0) {
        *error = "already listening on port " + std::to_string(m_port);
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        *error = "'" + host + "' is not an IPv4 address";
        return false;
    }
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    socklen_t length = sizeof address;
    // With port 0 the system picks a free port, and getsockname() reads it back, so port() reports
    // the real number, not 0.
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listenFd, 8) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        *error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        if (m_listenFd >= 0)
            ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_acceptThread = std::thread([this] { acceptConnections(); });
    return true;
}

void PtpIpResponder::stop()
{
    // Makes stop() do nothing on a responder that never listened or has already stopped; the
    // destructor relies on this.
    if (m_listenFd < 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        // Set under the same mutex the accept loop checks after accept4() returns, so a connection
        // accepted during the stop is closed instead of getting a thread that would never be
        // joined.
        m_stopping = true;
        for (const auto &connection : m_connections)
            connection->channel->shutdown();
    }
    ::shutdown(m_listenFd, SHUT_RDWR);
    m_acceptThread.join();
    ::close(m_listenFd);
    m_listenFd = -1;
    // The joins run without m_mutex held, because the connection threads take it in serve() and
    // serveEvents().
    for (const auto &connection : m_connections)
        connection->thread.join();
    m_connections.clear();
}

void PtpIpResponder::breakOffAfter(Transfer transfer, uint64_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_brokenTransfer = transfer;
    m_bytesBeforeBreakOff = bytes;
}

uint64_t PtpIpResponder::allowedDataBytes(uint16_t operation, uint64_t size)
{
    Transfer transfer = Transfer::Pictures;
    switch (operation) {
    case Ptp::GetObject:
    case Ptp::GetPartialObject:
    case Ptp::EosGetObject:
    case Ptp::EosGetPartialObject:
    case Ptp::EosGetPartialObjectEx:
        break;
    case Ptp::EosGetViewFinderData:
        transfer = Transfer::LiveViewFrames;
        break;
    default:
        return size;
    }
    std::lock_guard lock(m_mutex);
    // Any other operation, or a break-off armed for the other transfer, returns `size` in full.
    // Example: breakOffAfter(Pictures, 1000), then two 600-byte reads: the first returns 600 and
    // leaves 400; the second returns 400, clears the budget so it fires once, and sets
    // m_brokenOff.
    if (!m_bytesBeforeBreakOff || transfer != m_brokenTransfer)
        return size;
    uint64_t &left = *m_bytesBeforeBreakOff;
    if (left >= size) {
        left -= size;
        return size;
    }
    const uint64_t allowed = left;
    m_bytesBeforeBreakOff.reset();
    m_brokenOff = true;
    return allowed;
}

void PtpIpResponder::dropConnections()
{
    std::lock_guard lock(m_mutex);
    for (const auto &connection : m_connections)
        connection->channel->shutdown();
}

void PtpIpResponder::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        // The lock is taken only after accept4() returns, so a blocked accept never holds up
        // stop().
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        if (fd < 0)
            continue;
        // Finished threads are reaped only when a new connection arrives, and before the limit
        // check, so they do not count against it.
        m_connections.remove_if([](const auto &c) {
            if (!c->finished)
                return false;
            c->thread.join();
            return true;
        });
        if (refusedForLimit(fd))
            continue;
        auto connection = std::make_unique<Connection>();
        connection->channel = std::make_shared<PtpIpChannel>(fd);
        // The reference is taken before the move; the object itself does not move.
        Connection &started = *connection;
        m_connections.push_back(std::move(connection));
        started.thread = std::thread([this, &started] {
            serve(started);
            // The initiator sees the connection end at once, not when the next one is accepted.
            started.channel->shutdown();
            started.finished = true;
        });
    }
}

bool PtpIpResponder::refusedForLimit(int fd)
{
    // Called with m_mutex held, finished connections already gone.
    if (m_connections.size() < m_limits.connections)
        return false;
    // The temporary channel takes over `fd` and writes InitFail with the busy reason.
    PtpIpChannel refused(fd);
    refused.write(Ptp::InitFail, PtpDataWriter().u32(InitFailBusy).take());
    return true;
}

void PtpIpResponder::serve(Connection &connection)
{
    PtpIpChannel &channel = *connection.channel;
    // The init request is small and comes at once.
    channel.setReadLimits({PtpIpCommandSession::SmallPacketSize, m_limits.silenceSeconds, m_limits.silenceSeconds});
    PtpIpPacket packet;
    if (!channel.read(&packet))
        return;
    if (packet.type == Ptp::InitEventRequest) {
        serveEvents(connection, packet);
        return;
    }
    if (packet.type != Ptp::InitCommandRequest) {
        channel.write(Ptp::InitFail, PtpDataWriter().u32(InitFailRejected).take());
        return;
    }
    uint32_t number = 0;
    {
        std::lock_guard lock(m_mutex);
        // Numbers start at 1, so 0 means "not a command channel" in commandNumber and eventsOf.
        number = m_nextConnectionNumber++;
        connection.commandNumber = number;
    }
    serveCommands(channel, number);
    // Its event channel goes with it.
    std::lock_guard lock(m_mutex);
    // Cleared before the event channels are shut down, so no new event channel can attach to a
    // number that is ending.
    connection.commandNumber = 0;
    for (const auto &other : m_connections)
        if (other->eventsOf == number)
            other->channel->shutdown();
}

void PtpIpResponder::serveEvents(Connection &connection, const PtpIpPacket &request)
{
    PtpIpChannel &channel = *connection.channel;
    PtpDataReader reader(request.payload.data(), request.payload.size());
    const uint32_t number = reader.u32();
    bool known = false;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &other : m_connections)
            known = known || (number != 0 && other->commandNumber == number);
        if (known)
            connection.eventsOf = number;
    }
    if (reader.isShort() || !known) {
        channel.write(Ptp::InitFail, PtpDataWriter().u32(InitFailRejected).take());
        return;
    }
    // Canon bodies report through the event poll; the event channel only has to stay open.
    // The initiator sends nothing on it but the odd small packet.
    channel.setReadLimits({PtpIpCommandSession::SmallPacketSize, 0, m_limits.silenceSeconds});
    PtpIpPacket packet;
    // Inbound packets are read and dropped until the read fails, which happens when the peer
    // closes the channel or its command channel's end shuts it down.
    if (channel.write(Ptp::InitEventAck, {}))
        while (channel.read(&packet)) {
        }
}

void PtpIpResponder::serveCommands(PtpIpChannel &channel, uint32_t connectionNumber)
{
    // Connection number, GUID, name (UCS-2, terminated), protocol version 1.0.
    PtpDataWriter ack;
    ack.u32(connectionNumber).bytes(ResponderGuid, sizeof ResponderGuid);
    // Each byte becomes one 16-bit unit, which is UCS-2 only for ASCII names; the zero unit after
    // the loop terminates the name, and 0x00010000 is version 1.0 with the major number in the
    // high half.
    for (const char *c = ResponderName; *c; ++c)
        ack.u16(uint8_t(*c));
    ack.u16(0).u32(0x00010000);
    if (!channel.write(Ptp::InitCommandAck, ack.take()))
        return;
    EosOperationHandler handler(m_camera);
    PtpIpCommandSession(
        channel, m_limits.silenceSeconds,
        [&](const PtpRequest &request) {
            // Each session has its own handler, but they all drive the same camera, so this mutex
            // runs one operation at a time across sessions.
            std::lock_guard lock(m_operationMutex);
            return handler.handle(request);
        },
        [this](const PtpRequest &request, uint64_t size) { return allowedDataBytes(request.code, size); })
        .run();
    bool brokenOff = false;
    {
        std::lock_guard lock(m_mutex);
        // exchange() clears the flag, so a single break-off drops the connections once, from
        // whichever session ends first after it.
        brokenOff = std::exchange(m_brokenOff, false);
    }
    if (brokenOff)
        dropConnections();
}
