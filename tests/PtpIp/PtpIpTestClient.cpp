/*
 * Drives a PTP/IP server from tests over plain IPv4 sockets. connect opens the command connection
 * and completes its init handshake, then opens the event connection using the id from the ack.
 * transact, sendRaw and isClosedByPeer all use the command connection, so connect must succeed
 * first. Each transaction takes the next transaction id and reads packets until the operation
 * response arrives.
 */
#include "PtpIpTestClient.h"

#include "Protocol/PtpDataWriter.h"

#include <QDeadlineTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

int PtpIpTestClient::connectSocket(uint16_t port, const char *host)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // inet_pton returns 1 only for a valid dotted address; when it fails or connect is refused,
    // the socket is closed and -1 is returned.
    if (::inet_pton(AF_INET, host, &address.sin_addr) != 1 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool PtpIpTestClient::connect(uint16_t port)
{
    m_commandFd = connectSocket(port);
    if (m_commandFd < 0)
        return false;
    m_command = std::make_unique<PtpIpChannel>(m_commandFd);
    // GUID, name "t" in UCS-2 with its terminator, version.
    PtpDataWriter request;
    request.bytes("0123456789abcdef", 16).u16('t').u16(0).u32(0x00010000);
    PtpIpPacket packet;
    if (!m_command->write(Ptp::InitCommandRequest, request.take()) || !m_command->read(&packet)
        || packet.type != Ptp::InitCommandAck || packet.payload.size() < 4)
        return false;
    const int eventFd = connectSocket(port);
    if (eventFd < 0)
        return false;
    m_event = std::make_unique<PtpIpChannel>(eventFd);
    // The first four bytes of the init ack's payload go back unchanged in the event request, which
    // ties the second connection to the first.
    return m_event->write(Ptp::InitEventRequest, std::vector<uint8_t>(packet.payload.begin(), packet.payload.begin() + 4))
        && m_event->read(&packet) && packet.type == Ptp::InitEventAck;
}

PtpReply PtpIpTestClient::transact(uint16_t code, std::vector<uint32_t> params, bool sendData,
                                   const std::vector<uint8_t> &data)
{
    const uint32_t id = ++m_transactionId;
    PtpDataWriter request;
    // The first field is 2 when the client sends a data phase and 1 otherwise; it is followed by
    // the operation code and the transaction id.
    request.u32(sendData ? 2 : 1).u16(code).u32(id);
    for (uint32_t p : params)
        request.u32(p);
    PtpReply reply = PtpReply::withCode(0);
    if (!m_command->write(Ptp::OperationRequest, request.take()))
        return reply;
    if (sendData) {
        // StartData announces the total length, then the whole payload goes in a single EndData
        // packet; the results of these writes are not checked.
        m_command->write(Ptp::StartData, PtpDataWriter().u32(id).u64(data.size()).take());
        m_command->write(Ptp::EndData, PtpDataWriter().u32(id).take(), data.data(), data.size());
    }
    PtpIpPacket packet;
    while (m_command->read(&packet)) {
        if (packet.type == Ptp::StartData) {
            reply.hasData = true;
        } else if (packet.type == Ptp::Data || packet.type == Ptp::EndData) {
            // Each data packet's payload starts with the 4-byte transaction id, which is skipped.
            reply.data.insert(reply.data.end(), packet.payload.begin() + 4, packet.payload.end());
        } else if (packet.type == Ptp::OperationResponse) {
            PtpDataReader reader(packet.payload.data(), packet.payload.size());
            reply.code = reader.u16();
            // Skips the transaction id; every remaining whole 32-bit word is a response parameter.
            reader.u32();
            while (reader.remaining() >= 4)
                reply.params.push_back(reader.u32());
            return reply;
        }
    }
    // If reading fails before a response arrives, the reply keeps code 0 along with any data
    // already gathered.
    return reply;
}

bool PtpIpTestClient::sendRaw(const QByteArray &bytes)
{
    return sendRaw(m_commandFd, bytes) == bytes.size();
}

int PtpIpTestClient::sendRaw(int fd, const QByteArray &bytes)
{
    // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of SIGPIPE; the
    // result is the byte count or -1.
    return int(::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL));
}

bool PtpIpTestClient::isClosedByPeer()
{
    return isClosedWithin(m_commandFd, 30000);
}

bool PtpIpTestClient::isClosedWithin(int fd, int timeoutMs, QByteArray *received)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        pollfd descriptor{fd, POLLIN, 0};
        // One deadline spans all loop passes, so the whole wait is bounded by timeoutMs; a timeout
        // or a poll error counts as not closed.
        if (::poll(&descriptor, 1, int(deadline.remainingTime())) <= 0)
            return false;
        char bytes[4096];
        const ssize_t n = ::recv(fd, bytes, sizeof bytes, 0);
        if (n <= 0) // closed, or reset by a peer that left bytes of ours unread
            return true;
        if (received)
            received->append(bytes, n);
    }
}
