#pragma once

#include "Protocol/PtpTransaction.h"

#include <functional>

class PtpIpChannel;

// The command channel after its handshake: reads each operation request (with its data set
// when the initiator sends one), has it answered, and writes the data set and the response.
// Ends when the initiator closes the channel, breaks the protocol or keeps it waiting: until
// its session is open it must go on promptly with small packets; with a session open it may
// stay quiet as long as it likes, but a packet once begun must be finished within
// `silenceSeconds` (program seconds).
class PtpIpCommandSession
{
public:
    using Handler = std::function<PtpReply(const PtpRequest &)>;
    // How many bytes of a reply's data set of `size` bytes go out before the connection breaks
    // off (a cable pulled part way through a transfer); `size` goes on as usual.
    using DataLimit = std::function<uint64_t(const PtpRequest &request, uint64_t size)>;
    PtpIpCommandSession(PtpIpChannel &channel, double silenceSeconds, Handler handler, DataLimit limit = {})
        : m_channel(channel), m_silenceSeconds(silenceSeconds), m_handler(std::move(handler)), m_limit(std::move(limit))
    {
    }
    void run();

    // Data sets longer than this go out in several data packets.
    static constexpr size_t DataPacketSize = 1u << 20;
    // The longest packet before the session is open: requests and the handshake are small.
    static constexpr uint32_t SmallPacketSize = 1024;
    // The longest data set an initiator may send (property values are a few hundred bytes).
    static constexpr uint32_t MaximumIncomingData = 1u << 20;

private:
    bool readRequest(PtpRequest *request);
    bool readData(PtpRequest *request);
    bool sendReply(const PtpRequest &request, const PtpReply &reply);
    void followSession(const PtpRequest &request, const PtpReply &reply);
    void applyReadLimits();

    PtpIpChannel &m_channel;
    double m_silenceSeconds;
    bool m_sessionOpen = false;
    Handler m_handler;
    DataLimit m_limit;
};
