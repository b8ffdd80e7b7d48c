/*
 * Reads and writes the gamma ramps of an X server's CRTCs through RandR, turning the server's
 * 16-bit words into floats in 0..1 and back. The constructor decides availability step by step. It
 * stops at the first failure with a localized reason: a Wayland session, no display name, an
 * unreachable server, RandR older than 1.2, or no readable table. readTables and writeTable each
 * run their requests inside an ErrorTrap. The trap swaps in a counting error handler and syncs
 * with the server, so errors are counted against the trapped requests.
 */
#include "XRandrGammaFacility.h"

#include "Localization.h"

#include <QDebug>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <cmath>

namespace {
// Xlib's default error handler ends the process; a CRTC that went away between listing and
// writing must only fail that one write.
int xErrorCount = 0;
int countError(Display *, XErrorEvent *)
{
    ++xErrorCount;
    return 0;
}

class ErrorTrap
{
public:
    explicit ErrorTrap(Display *display) : m_display(display)
    {
        // Syncing before the reset sends errors of earlier requests to the previous handler
        // instead of counting them here.
        XSync(m_display, False);
        xErrorCount = 0;
        m_previous = XSetErrorHandler(countError);
    }
    ~ErrorTrap() { XSetErrorHandler(m_previous); }
    bool failed()
    {
        // The sync waits until the server has answered every request sent so far, so their errors
        // are counted before the check.
        XSync(m_display, False);
        return xErrorCount > 0;
    }

private:
    Display *m_display;
    XErrorHandler m_previous;
};

bool isWaylandSession()
{
    // Either sign marks Wayland: a non-empty WAYLAND_DISPLAY, or an XDG_SESSION_TYPE of "wayland"
    // in any letter case.
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariable("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}
} // namespace

XRandrGammaFacility::XRandrGammaFacility(const QString &displayName)
{
    m_desktopName = displayName.isEmpty() ? qEnvironmentVariable("DISPLAY") : displayName;
    // Under Wayland the X server is a compatibility layer whose tables never reach the screens.
    if (isWaylandSession()) {
        m_unavailableReason = LocalizedString("Night mode unavailable on Wayland");
        return;
    }
    if (m_desktopName.isEmpty()) {
        m_unavailableReason = LocalizedString("Night mode unavailable without X display");
        return;
    }
    m_display = XOpenDisplay(m_desktopName.toLocal8Bit().constData());
    if (!m_display) {
        m_unavailableReason = LocalizedString("Night mode unavailable X display unreachable").arg(m_desktopName);
        return;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Version 1.1 fails through the minor check; 1.2 and any 2.x pass.
    if (!XRRQueryExtension(m_display, &eventBase, &errorBase) || !XRRQueryVersion(m_display, &major, &minor)
        || major < 1 || (major == 1 && minor < 2)) {
        m_unavailableReason = LocalizedString("Night mode unavailable without RandR");
        return;
    }
    // The display stays open after this reason is set, so later reads and writes can still
    // succeed.
    if (readTables().isEmpty())
        m_unavailableReason = LocalizedString("Night mode unavailable without colour tables");
}

XRandrGammaFacility::~XRandrGammaFacility()
{
    if (m_display)
        XCloseDisplay(m_display);
}

QList<DisplayGammaTable> XRandrGammaFacility::readTables()
{
    QList<DisplayGammaTable> tables;
    if (!m_display)
        return tables;
    ErrorTrap trap(m_display);
    for (int screen = 0; screen < ScreenCount(m_display); ++screen) {
        XRRScreenResources *resources = XRRGetScreenResourcesCurrent(m_display, RootWindow(m_display, screen));
        if (!resources)
            continue;
        for (int i = 0; i < resources->ncrtc; ++i) {
            const RRCrtc crtc = resources->crtcs[i];
            // A size of 0 means the CRTC has no ramp, and it is skipped without asking for the
            // table.
            const int size = XRRGetCrtcGammaSize(m_display, crtc);
            XRRCrtcGamma *gamma = size > 0 ? XRRGetCrtcGamma(m_display, crtc) : nullptr;
            if (!gamma)
                continue;
            DisplayGammaTable table;
            // The CRTC's XID serves as the table's id, and writeTable turns it back into the CRTC.
            table.displayId = quint32(crtc);
            for (int entry = 0; entry < gamma->size; ++entry) {
                // Dividing by 65535 maps the word range onto 0..1, so 32768 reads as about
                // 0.50001.
                table.red.push_back(float(gamma->red[entry]) / 65535.0f);
                table.green.push_back(float(gamma->green[entry]) / 65535.0f);
                table.blue.push_back(float(gamma->blue[entry]) / 65535.0f);
            }
            XRRFreeGamma(gamma);
            tables.append(std::move(table));
        }
        XRRFreeScreenResources(resources);
    }
    if (trap.failed())
        qWarning() << "The X server refused to give some displays' colour tables";
    return tables;
}

bool XRandrGammaFacility::writeTable(const DisplayGammaTable &table)
{
    if (!m_display || table.sampleCount() == 0)
        return false;
    ErrorTrap trap(m_display);
    const RRCrtc crtc = table.displayId;
    // The ramp must match the CRTC's length: a 256-entry table for a 1024-entry CRTC returns false
    // without writing.
    if (XRRGetCrtcGammaSize(m_display, crtc) != int(table.sampleCount()) || trap.failed())
        return false;
    XRRCrtcGamma *gamma = XRRAllocGamma(int(table.sampleCount()));
    if (!gamma)
        return false;
    // Clamps, scales and rounds: 0.5 gives 32767.5, rounded to 32768; -0.2 gives 0 and 1.3 gives
    // 65535.
    const auto toWord = [](float value) {
        return static_cast<unsigned short>(std::lround(std::clamp(value, 0.0f, 1.0f) * 65535.0f));
    };
    for (quint32 entry = 0; entry < table.sampleCount(); ++entry) {
        gamma->red[entry] = toWord(table.red[entry]);
        gamma->green[entry] = toWord(table.green[entry]);
        gamma->blue[entry] = toWord(table.blue[entry]);
    }
    XRRSetCrtcGamma(m_display, crtc, gamma);
    XRRFreeGamma(gamma);
    // Setting the gamma gets no reply, so this final sync is what reports a rejected write.
    return !trap.failed();
}
