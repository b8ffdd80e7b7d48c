#pragma once

#include "DisplayGammaFacility.h"

struct _XDisplay;

// The colour tables of an X server's CRTCs through RandR 1.2 (every CRTC of every screen, each
// with its own gamma ramp size). Uses a connection of its own, so it works without a window and
// outside the GUI thread's toolkit. The tables outlive the process: X11 keeps what was written
// until someone writes again.
class XRandrGammaFacility : public DisplayGammaFacility
{
public:
    // `displayName` empty: $DISPLAY.
    explicit XRandrGammaFacility(const QString &displayName = {});
    ~XRandrGammaFacility() override;
    XRandrGammaFacility(const XRandrGammaFacility &) = delete;
    XRandrGammaFacility &operator=(const XRandrGammaFacility &) = delete;

    QString unavailableReason() const override { return m_unavailableReason; }
    QString desktopName() const override { return m_desktopName; }
    QList<DisplayGammaTable> readTables() override;
    bool writeTable(const DisplayGammaTable &table) override;

private:
    _XDisplay *m_display = nullptr;
    QString m_desktopName;
    QString m_unavailableReason;
};
