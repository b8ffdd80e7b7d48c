#pragma once

#include "Protocol/PtpTransaction.h"

#include <functional>

class PtpIpChannel;

// The command channel after its handshake: reads each operation request (with its data set
// when the initiator sends one), has it answered, and writes the data set and the response.
// Ends when the initiator closes the channel or breaks the protocol.
class PtpIpCommandSession
{
public:
    using Handler = std::function<PtpReply(const PtpRequest &)>;
    // How many bytes of a reply's data set of `size` bytes go out before the connection breaks
    // off (a cable pulled part way through a transfer); `size` goes on as usual.
    using DataLimit = std::function<uint64_t(const PtpRequest &request, uint64_t size)>;
    PtpIpCommandSession(PtpIpChannel &channel, Handler handler, DataLimit limit = {})
        : m_channel(channel), m_handler(std::move(handler)), m_limit(std::move(limit))
    {
    }
    void run();

    // Data sets longer than this go out in several data packets.
    static constexpr size_t DataPacketSize = 1u << 20;

private:
    bool readRequest(PtpRequest *request);
    bool readData(PtpRequest *request);
    bool sendReply(const PtpRequest &request, const PtpReply &reply);

    PtpIpChannel &m_channel;
    Handler m_handler;
    DataLimit m_limit;
};
