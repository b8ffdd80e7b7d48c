#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A PulseAudio server of the test's own, with a null sink as its output and as its default input
// a sine-wave source (a tone) or a pipe nobody writes to (silent: no sample ever arrives),
// reachable only through its socket in a temporary folder.
class PrivateSoundServer
{
public:
    static constexpr int ToneHz = 440;
    enum class Input { Tone, Silent };

    explicit PrivateSoundServer(Input input = Input::Tone) : m_input(input) {}
    ~PrivateSoundServer();

    // Starts the server and waits until it answers. False with a reason when it cannot run here.
    bool start(QString *error);
    // The address for PULSE_SERVER.
    QString address() const;
    // Runs pactl against the server; false with its output when it fails.
    bool control(const QStringList &arguments, QString *error) const;
    // Points the clients of this process at a client configuration that never starts a server
    // of its own, and at `server` ("" for none).
    static void useServer(const QString &server, const QString &folder);

private:
    QProcessEnvironment environment() const;

    Input m_input;
    QTemporaryDir m_dir;
    QProcess m_server;
};
