/*
 * Spawns a program with posix_spawnp, with its standard output and error both joined to one
 * close-on-exec pipe. A local event loop then drains the pipe until end of file or the timeout. A
 * child still running at the timeout is killed, and the child is reaped before the result returns.
 */
#include "SpawnedProgram.h"

#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {
// Owns the file-action list so it is destroyed on every return path.
struct SpawnFileActions
{
    SpawnFileActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions); }
    posix_spawn_file_actions_t actions;
};

int waitForExit(pid_t pid, bool kill)
{
    if (kill)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A killed or abnormally ended child gives -1; otherwise exit(3) gives 3.
    return !kill && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

SpawnedProgram::Result SpawnedProgram::run(const QString &program, const QStringList &arguments,
                                           const QString &workingDirectory, int timeoutMs)
{
    // argv[0] is the program as given; posix_spawnp searches PATH when it holds no slash.
    QList<QByteArray> encoded{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        encoded.append(argument.toLocal8Bit());
    std::vector<char *> argv;
    // These pointers stay valid only while encoded lives unchanged.
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child; dup2 clears that flag on its copies, so
    // only descriptors 1 and 2 stay open there.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    SpawnFileActions files;
    posix_spawn_file_actions_adddup2(&files.actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files.actions, fds[1], STDERR_FILENO);
    const QByteArray directory = QFile::encodeName(workingDirectory);
    // An empty directory leaves the child in the caller's current directory.
    if (!directory.isEmpty())
        posix_spawn_file_actions_addchdir_np(&files.actions, directory.constData());
    pid_t pid = 0;
    // The parent must close its write end right after spawning, or the read end would never see
    // end of file once the child exits.
    const int error = posix_spawnp(&pid, argv[0], &files.actions, nullptr, argv.data(), environ);
    ::close(fds[1]);
    if (error != 0) {
        ::close(fds[0]);
        return {};
    }

    // The child's end of the output closes when it exits: read until then.
    Result result;
    QEventLoop loop;
    QSocketNotifier readable(fds[0], QSocketNotifier::Read);
    bool ended = false;
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
        char buffer[4096];
        // One read of at most 4096 bytes per notification; the notifier fires again while data
        // remains.
        const ssize_t count = ::read(fds[0], buffer, sizeof buffer);
        if (count > 0) {
            result.output.append(buffer, count);
        } else if (count == 0 || errno != EINTR) {
            ended = true;
            loop.quit();
        }
    });
    // The timeout and end of file both leave the loop; ended tells them apart.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // The notifier is disabled before the descriptor it watches is closed.
    readable.setEnabled(false);
    ::close(fds[0]);
    // Without end of file the child counts as still running and is killed, giving -1.
    result.exitCode = waitForExit(pid, !ended);
    return result;
}
