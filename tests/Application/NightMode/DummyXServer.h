#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// An X server with the dummy video driver (Debian's xserver-xorg-video-dummy): unlike Xvfb it
// keeps the colour tables written to its CRTC, also after the writing client has gone, as a
// real screen does. Started on a free display number; stopped when the object goes.
class DummyXServer
{
public:
    DummyXServer();
    ~DummyXServer();

    // ":N" while it runs; empty when it could not be started (see whyNotRunning()).
    QString displayName() const { return m_displayName; }
    QString whyNotRunning() const { return m_whyNotRunning; }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_displayName;
    QString m_whyNotRunning;
};
