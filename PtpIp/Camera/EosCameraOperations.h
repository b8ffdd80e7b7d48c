#pragma once

#include "Protocol/PtpTransaction.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

class EosCameraBridge;
class EosEventBuilder;

// Canon's EOS remote control: remote and event modes, the event poll (property values,
// allowed lists and pictures for the computer), property writes, shutter and bulb, UI lock,
// the computer's free space, live view frames, lens drive, zoom and depth-of-field preview.
class EosCameraOperations
{
public:
    explicit EosCameraOperations(EosCameraBridge &camera) : m_camera(camera) {}

    // The reply, or nullopt when `request` is not one of these operations.
    std::optional<PtpReply> handle(const PtpRequest &request);
    static const std::vector<uint16_t> &operations();
    // The next event poll reports every property and every waiting picture (a new session).
    void reportEverythingNext() { m_reportEverything = true; }

    // What the body tells of the space left for pictures; it never runs out.
    static constexpr uint32_t AvailableShots = 999;

private:
    PtpReply events();
    void reportImageFormat(EosEventBuilder &builder, bool value, bool list);
    PtpReply setProperty(const std::vector<uint8_t> &data);
    PtpReply press(uint32_t stage);
    PtpReply release();
    PtpReply liveViewFrame();
    PtpReply command(uint32_t command, int32_t parameter);
    PtpReply write(uint32_t property, int32_t value);

    EosCameraBridge &m_camera;
    bool m_reportEverything = true;
    bool m_pressed = false;
    std::set<uint32_t> m_requested;
};
