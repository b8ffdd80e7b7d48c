#pragma once

#include "EosObjectStore.h"
#include "LiveViewFrameFetcher.h"
#include "Protocol/PtpTransaction.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class EosCameraBridge;
class EosEventBuilder;

// Canon's EOS remote control: remote and event modes, the event poll (property values,
// allowed lists, shots left, pictures for the computer, and around a press: focus, then busy
// until the shot's pictures are in), property writes, shutter and bulb, UI lock, the
// computer's free space, live view frames, lens drive, zoom and depth-of-field preview. A body
// that is full (no shots left) answers a release with busy.
class EosCameraOperations
{
public:
    explicit EosCameraOperations(EosCameraBridge &camera) : m_camera(camera) {}

    // The reply, or nullopt when `request` is not one of these operations.
    std::optional<PtpReply> handle(const PtpRequest &request);
    static const std::vector<uint16_t> &operations();
    // Program seconds without news of a shot's pictures (or of its bulb exposure) after which
    // they are given up for lost.
    static constexpr double PicturesLostSeconds = 60;
    // The next event poll reports every property and every waiting picture (a new session).
    void reportEverythingNext() { m_reportEverything = true; }

private:
    PtpReply events();
    // The pictures to announce in this poll; `bulbRunning`: the poll tells of a bulb exposure.
    std::vector<std::shared_ptr<const EosObject>> pictures(bool everything, bool bulbRunning);
    void reportImageFormat(EosEventBuilder &builder, bool value, bool list);
    PtpReply setProperty(const std::vector<uint8_t> &data);
    PtpReply press(uint32_t stage, bool autofocus);
    PtpReply release();
    // A new picture needs room: busy when the body is full.
    PtpReply shoot(uint32_t command, int32_t parameter);
    // The body is busy until the pictures of the shot it just began are in.
    void shotBegun();
    PtpReply liveViewFrame();
    PtpReply command(uint32_t command, int32_t parameter);
    PtpReply write(uint32_t property, int32_t value);

    EosCameraBridge &m_camera;
    // Well inside the one to two seconds that clients wait for an answer.
    static constexpr std::chrono::milliseconds FrameAnswerTime{500};
    std::unique_ptr<LiveViewFrameFetcher> m_frames;
    bool m_reportEverything = true;
    bool m_pressed = false;
    // The body focused since the last poll.
    bool m_focused = false;
    // Pictures of the shots begun that are not in yet (given up for lost when nothing has
    // happened for a while: another session took them, or the body made none); the busy status
    // to tell, and told.
    size_t m_picturesToCome = 0;
    std::chrono::steady_clock::time_point m_lastProgress;
    bool m_tellBusy = false;
    bool m_toldBusy = false;
    std::vector<std::shared_ptr<const EosObject>> m_heldBack;
    std::optional<uint32_t> m_reportedShots;
    std::set<uint32_t> m_requested;
};
