#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

// One PTP/IP packet: a 32-bit length (header included) and type, then the payload.
struct PtpIpPacket
{
    uint32_t type = 0;
    std::vector<uint8_t> payload;
};

// A connected PTP/IP socket (command or event channel). Owns the descriptor; reads and writes
// whole packets, blocking. Every failure (peer gone, malformed length, too slow) answers false.
class PtpIpChannel
{
public:
    explicit PtpIpChannel(int fd);
    ~PtpIpChannel();
    PtpIpChannel(const PtpIpChannel &) = delete;
    PtpIpChannel &operator=(const PtpIpChannel &) = delete;

    // What the next packets read may be: at most `maximumLength` bytes (header included; a
    // longer one is refused on its header, before any of its body is read), begun within
    // `idleSeconds` and complete within `packetSeconds` of its first byte. Seconds are program
    // seconds (see TimeSource); 0 waits as long as it takes.
    struct ReadLimits
    {
        uint32_t maximumLength;
        double idleSeconds;
        double packetSeconds;
    };
    void setReadLimits(const ReadLimits &limits) { m_limits = limits; }

    bool read(PtpIpPacket *packet);
    bool write(uint32_t type, const std::vector<uint8_t> &payload);
    // Writes the header of a packet whose payload follows in `prefix` and `body`.
    bool write(uint32_t type, const std::vector<uint8_t> &prefix, const uint8_t *body, size_t bodySize);
    // Writes the header of a whole packet but only `sent` bytes of its body, as a connection
    // that breaks off part way; the caller then gives the channel up.
    bool writeCut(uint32_t type, const std::vector<uint8_t> &prefix, const uint8_t *body, size_t bodySize, size_t sent);
    // Wakes a blocked read; the next reads and writes fail.
    void shutdown();

    // Packets longer than this are refused as malformed.
    static constexpr uint32_t MaximumPacketSize = 256u << 20;

private:
    using Deadline = std::chrono::steady_clock::time_point;
    // Reads `size` bytes, all of them before `deadline` unless it is the epoch (no deadline).
    bool readAll(void *data, size_t size, Deadline deadline);
    bool waitReadable(Deadline deadline);
    bool writeAll(const void *data, size_t size);
    int m_fd;
    ReadLimits m_limits{MaximumPacketSize, 0, 0};
};
