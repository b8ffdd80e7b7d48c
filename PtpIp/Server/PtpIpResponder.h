#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class EosCameraBridge;
class PtpIpChannel;
struct PtpIpPacket;

// A PTP/IP camera, on 127.0.0.1 unless told otherwise: accepts the initiator's command and
// event channels on one port (the standard 15740, or any free port), runs the init handshake
// and answers the command channel's operations through an EosOperationHandler driving
// `camera`. Whoever reaches the port may use the camera: there is no pairing. Each connection
// has a thread of its own, up to `Limits::connections` at a time; operations of all sessions
// run one at a time. An event channel lives as long as the command channel it names.
class PtpIpResponder
{
public:
    struct Limits
    {
        // Connections served at a time (an initiator uses two); more are turned away.
        size_t connections;
        // Program seconds a peer may keep the responder waiting before its session is open, or
        // in the middle of a packet (see PtpIpCommandSession).
        double silenceSeconds;
    };
    static constexpr Limits DefaultLimits{8, 30};

    explicit PtpIpResponder(EosCameraBridge &camera, Limits limits = DefaultLimits);
    ~PtpIpResponder();
    PtpIpResponder(const PtpIpResponder &) = delete;
    PtpIpResponder &operator=(const PtpIpResponder &) = delete;

    // Listens on 127.0.0.1:`port` (0: a free port); false with a reason when the port is taken.
    bool listen(uint16_t port, std::string *error);
    // Listens on the IPv4 `address` (dotted, "0.0.0.0" for every interface) instead.
    bool listen(const std::string &address, uint16_t port, std::string *error);
    uint16_t port() const { return m_port; }
    // Closes the port and every connection (the initiator sees the camera go away).
    void stop();
    enum class Transfer {
        Pictures,       // GetObject and the partial reads
        LiveViewFrames, // GetViewFinderData
    };
    // For tests: the data of `transfer` sent from now on stops after `bytes` bytes in all, part
    // way through a packet, and every connection breaks off, as when the cable is pulled during
    // a transfer. The port stays open for the initiator to come back. Once.
    void breakOffAfter(Transfer transfer, uint64_t bytes);

private:
    struct Connection;
    void acceptConnections();
    void serve(Connection &connection);
    void serveCommands(PtpIpChannel &channel, uint32_t connectionNumber);
    void serveEvents(Connection &connection, const PtpIpPacket &request);
    // Turns `fd` away when the responder has its fill of connections; takes it over then.
    bool refusedForLimit(int fd);
    // The part of a reply's `size` data bytes that goes out (see breakOffAfter()).
    uint64_t allowedDataBytes(uint16_t operation, uint64_t size);
    void dropConnections();

    EosCameraBridge &m_camera;
    const Limits m_limits;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::thread m_acceptThread;
    std::mutex m_mutex;
    std::list<std::unique_ptr<Connection>> m_connections;
    uint32_t m_nextConnectionNumber = 1;
    bool m_stopping = false;
    Transfer m_brokenTransfer = Transfer::Pictures;
    std::optional<uint64_t> m_bytesBeforeBreakOff;
    bool m_brokenOff = false;
    std::mutex m_operationMutex;
};
