/*
 * Drives one PTP/IP command connection. run reads an operation request, with its data phase when
 * the initiator sends one, and passes it to the handler. It then writes the data and response
 * packets and updates the session flag and read limits. Limits are tighter while no session is
 * open, so an idle or oversized packet ends the connection; any read or write failure ends run.
 */
#include "PtpIpCommandSession.h"

#include "Protocol/PtpDataWriter.h"
#include "Protocol/PtpIpChannel.h"

#include <algorithm>

void PtpIpCommandSession::run()
{
    PtpRequest request;
    applyReadLimits();
    while (readRequest(&request)) {
        const PtpReply reply = m_handler(request);
        if (!sendReply(request, reply))
            return;
        // Runs after the reply is sent, so a request that opens or closes the session is read
        // under the old limits and the next one under the new.
        followSession(request, reply);
    }
}

void PtpIpCommandSession::followSession(const PtpRequest &request, const PtpReply &reply)
{
    if (reply.code == Ptp::OK && request.code == Ptp::OpenSession)
        m_sessionOpen = true;
    else if (reply.code == Ptp::OK && request.code == Ptp::CloseSession)
        m_sessionOpen = false;
    applyReadLimits();
}

// Without a session, packets must be small and must begin within m_silenceSeconds. With one, idle
// time is unlimited (0), but each packet must still complete within m_silenceSeconds.
void PtpIpCommandSession::applyReadLimits()
{
    // A data packet has its header and the transaction id before the data.
    m_channel.setReadLimits({m_sessionOpen ? MaximumIncomingData + 12 : SmallPacketSize,
                             m_sessionOpen ? 0 : m_silenceSeconds, m_silenceSeconds});
}

bool PtpIpCommandSession::readRequest(PtpRequest *request)
{
    PtpIpPacket packet;
    do {
        if (!m_channel.read(&packet))
            return false;
        // Pings between requests are answered and skipped.
        if (packet.type == Ptp::Ping && !m_channel.write(Ptp::Pong, {}))
            return false;
    } while (packet.type == Ptp::Ping);
    // Data phase (1 none or to the initiator, 2 from it), code, transaction id, parameters.
    if (packet.type != Ptp::OperationRequest || packet.payload.size() < 10)
        return false;
    PtpDataReader reader(packet.payload.data(), packet.payload.size());
    const uint32_t dataPhase = reader.u32();
    request->code = reader.u16();
    request->transactionId = reader.u32();
    request->params.clear();
    // At most five parameters are kept; trailing bytes beyond them are ignored.
    while (reader.remaining() >= 4 && request->params.size() < 5)
        request->params.push_back(reader.u32());
    request->data.clear();
    return dataPhase != 2 || readData(request);
}

bool PtpIpCommandSession::readData(PtpRequest *request)
{
    PtpIpPacket packet;
    if (!m_channel.read(&packet) || packet.type != Ptp::StartData || packet.payload.size() < 12)
        return false;
    PtpDataReader reader(packet.payload.data(), packet.payload.size());
    // Skips the transaction id; the next eight bytes are the announced total.
    reader.u32();
    const uint64_t total = reader.u32() | uint64_t(reader.u32()) << 32;
    if (total > MaximumIncomingData)
        return false;
    do {
        if (!m_channel.read(&packet) || (packet.type != Ptp::Data && packet.type != Ptp::EndData)
            || packet.payload.size() < 4)
            return false;
        // The first four bytes of each data packet are the transaction id and are dropped.
        request->data.insert(request->data.end(), packet.payload.begin() + 4, packet.payload.end());
        if (request->data.size() > total)
            return false;
    } while (packet.type != Ptp::EndData);
    // A total of 10 sent as 6 then 4 bytes passes; an EndData that leaves it short fails.
    return request->data.size() == total;
}

bool PtpIpCommandSession::sendReply(const PtpRequest &request, const PtpReply &reply)
{
    const uint32_t transactionId = request.transactionId;
    if (reply.hasData) {
        const uint64_t total = reply.dataSize();
        const uint64_t allowed = m_limit ? std::min(m_limit(request, total), total) : total;
        if (!m_channel.write(Ptp::StartData, PtpDataWriter().u32(transactionId).u64(total).take()))
            return false;
        const std::vector<uint8_t> prefix = PtpDataWriter().u32(transactionId).take();
        uint64_t offset = 0;
        do {
            // Empty data gives a single EndData with no body, since offset + 0 == total on the
            // first pass.
            const size_t piece = size_t(std::min<uint64_t>(DataPacketSize, total - offset));
            const uint32_t type = offset + piece == total ? Ptp::EndData : Ptp::Data;
            // m_limit can cap the bytes actually sent: with 100 bytes in one piece and 30 allowed,
            // the header announces 100, only 30 follow and run ends.
            if (offset + piece > allowed) {
                // Broken off inside this packet: its header promises more than ever comes.
                m_channel.writeCut(type, prefix, reply.dataBytes() + offset, piece, size_t(allowed - offset));
                return false;
            }
            if (!m_channel.write(type, prefix, reply.dataBytes() + offset, piece))
                return false;
            offset += piece;
        } while (offset < total);
    }
    PtpDataWriter response;
    response.u16(reply.code).u32(transactionId);
    for (uint32_t p : reply.params)
        response.u32(p);
    return m_channel.write(Ptp::OperationResponse, response.take());
}
