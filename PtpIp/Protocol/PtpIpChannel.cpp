#include "PtpIpChannel.h"

#include "TimeSource.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

PtpIpChannel::PtpIpChannel(int fd) : m_fd(fd)
{
    // Requests and responses are small and answered one by one: no waiting for more to send.
    const int on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Room for a whole data packet of a picture, so that sending it rarely waits for the reader.
    const int sendBuffer = 4 << 20;
    ::setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
}

PtpIpChannel::~PtpIpChannel()
{
    ::close(m_fd);
}

namespace {
// The moment `seconds` of program time from now; the epoch (no deadline) when not positive.
std::chrono::steady_clock::time_point deadlineAfter(double seconds)
{
    if (!(seconds > 0))
        return {};
    return std::chrono::steady_clock::now() + TimeSource::realDuration(seconds);
}

// Bytes of a packet's body read at a time: the buffer grows with what arrives, not with what
// the header announces.
constexpr size_t ReadPiece = 64 * 1024;
} // namespace

bool PtpIpChannel::read(PtpIpPacket *packet)
{
    if (!waitReadable(deadlineAfter(m_limits.idleSeconds)))
        return false;
    const Deadline deadline = deadlineAfter(m_limits.packetSeconds);
    uint8_t header[8];
    if (!readAll(header, sizeof header, deadline))
        return false;
    const uint32_t length = header[0] | header[1] << 8 | header[2] << 16 | uint32_t(header[3]) << 24;
    packet->type = header[4] | header[5] << 8 | header[6] << 16 | uint32_t(header[7]) << 24;
    if (length < sizeof header || length > std::min(m_limits.maximumLength, MaximumPacketSize))
        return false;
    packet->payload.clear();
    for (size_t left = length - sizeof header; left > 0;) {
        const size_t piece = std::min(left, ReadPiece);
        const size_t offset = packet->payload.size();
        packet->payload.resize(offset + piece);
        if (!readAll(packet->payload.data() + offset, piece, deadline))
            return false;
        left -= piece;
    }
    return true;
}

bool PtpIpChannel::write(uint32_t type, const std::vector<uint8_t> &payload)
{
    return write(type, payload, nullptr, 0);
}

bool PtpIpChannel::write(uint32_t type, const std::vector<uint8_t> &prefix, const uint8_t *body, size_t bodySize)
{
    return writeCut(type, prefix, body, bodySize, bodySize);
}

bool PtpIpChannel::writeCut(uint32_t type, const std::vector<uint8_t> &prefix, const uint8_t *body, size_t bodySize,
                            size_t sent)
{
    const uint64_t length = 8 + prefix.size() + bodySize;
    if (length > MaximumPacketSize)
        return false;
    // Header and prefix go out in one piece, so that small packets leave at once.
    std::vector<uint8_t> head(8 + prefix.size());
    for (int i = 0; i < 4; ++i) {
        head[i] = uint8_t(length >> (8 * i));
        head[4 + i] = uint8_t(type >> (8 * i));
    }
    std::copy(prefix.begin(), prefix.end(), head.begin() + 8);
    return writeAll(head.data(), head.size()) && writeAll(body, std::min(sent, bodySize));
}

void PtpIpChannel::shutdown()
{
    ::shutdown(m_fd, SHUT_RDWR);
}

bool PtpIpChannel::waitReadable(Deadline deadline)
{
    for (;;) {
        int timeout = -1;
        if (deadline != Deadline()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            timeout = int(std::min<std::chrono::milliseconds::rep>(left.count(), INT_MAX));
        }
        pollfd descriptor{m_fd, POLLIN, 0};
        const int ready = ::poll(&descriptor, 1, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        // Readable, closed or failed: the read that follows tells which.
        return ready > 0;
    }
}

bool PtpIpChannel::readAll(void *data, size_t size, Deadline deadline)
{
    auto *p = static_cast<uint8_t *>(data);
    while (size > 0) {
        if (deadline != Deadline() && !waitReadable(deadline))
            return false;
        const ssize_t n = ::recv(m_fd, p, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool PtpIpChannel::writeAll(const void *data, size_t size)
{
    const auto *p = static_cast<const uint8_t *>(data);
    while (size > 0) {
        const ssize_t n = ::send(m_fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}
