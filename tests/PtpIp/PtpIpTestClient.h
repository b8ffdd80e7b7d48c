#pragma once

#include "Protocol/PtpIpChannel.h"
#include "Protocol/PtpTransaction.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

// A minimal PTP/IP initiator for the responder's tests: connects both channels on
// 127.0.0.1:port and runs one transaction at a time. Blocking.
class PtpIpTestClient
{
public:
    // Connects and runs the init handshake; false when the responder does not answer.
    bool connect(uint16_t port);
    // Runs one operation; `data` is sent as the operation's data set when `sendData`.
    PtpReply transact(uint16_t code, std::vector<uint32_t> params = {}, bool sendData = false,
                      const std::vector<uint8_t> &data = {});
    // Sends raw bytes on the command channel (for malformed packets).
    bool sendRaw(const QByteArray &bytes);
    // True once the responder has closed the command channel (false after 30 s).
    bool isClosedByPeer();
    int commandSocket() const { return m_commandFd; }

    // A socket connected to `address`:`port`; -1 when refused.
    static int connectSocket(uint16_t port, const char *address = "127.0.0.1");
    static int sendRaw(int fd, const QByteArray &bytes);
    // Reads `fd` until the peer closes it (true) or `timeoutMs` have passed (false); what
    // came before the close goes to `received`.
    static bool isClosedWithin(int fd, int timeoutMs, QByteArray *received = nullptr);

private:
    std::unique_ptr<PtpIpChannel> m_command;
    std::unique_ptr<PtpIpChannel> m_event;
    int m_commandFd = -1;
    uint32_t m_transactionId = 0;
};
