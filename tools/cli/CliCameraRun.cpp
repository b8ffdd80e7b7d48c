/*
 * Runs the steps around a camera command's own work. start opens the library, catches stop
 * signals, creates the CliCamera and waits for the ready model. storePictures must follow start,
 * because it uses the model and the library. After the work, drainCameraQueue and
 * reportLibraryFailures end the run. Members are destroyed in reverse order of declaration:
 * handler, model, camera, signal notifier, library.
 */
#include "CliCameraRun.h"

#include "CameraModel.h"
#include "CliCamera.h"
#include "CliLibrary.h"
#include "CommandProcessor.h"
#include "EventLoopWait.h"
#include "ImageDownloadRequestHandler.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "TemporaryDownloadRecovery.h"
#include "UnixSignalNotifier.h"

#include <csignal>

namespace {
constexpr double QueueTimeout = 60.0;
}

CliCameraRun::CliCameraRun(const QString &command, const char *usage, QTextStream &err)
    : m_command(command)
    , m_usage(usage)
    , m_err(err)
{
}

CliCameraRun::~CliCameraRun() = default;

int CliCameraRun::usageError(const QString &error)
{
    this->error() << error << "\n" << "Usage: korvelle-cli " << m_command << " " << m_usage << "\n";
    return 2;
}

QTextStream &CliCameraRun::error()
{
    return m_err << "korvelle-cli " << m_command << ": ";
}

std::shared_ptr<CameraModel> CliCameraRun::start(const QString &folder)
{
    m_library = std::make_unique<CliLibrary>();
    if (!m_library->open(folder, m_command, m_err))
        return nullptr;
    m_signals = std::make_unique<UnixSignalNotifier>(QList<int>{SIGTERM, SIGINT, SIGHUP});
    QObject::connect(m_signals.get(), &UnixSignalNotifier::received, [this](int) { m_stopRequested = true; });
    m_camera = std::make_unique<CliCamera>();
    m_model = m_camera->waitForReadyCamera(m_command, m_err);
    return m_model;
}

ImageDownloadRequestHandler &CliCameraRun::storePictures()
{
    // The pictures must come to the computer; a card-only preference would send nothing.
    int destination = int(PreferenceStore::standard().integerValue(ImageShootingDestinationPreferenceKey));
    // Any stored value other than 2 or 3 becomes 3 for this run; the preference itself is not
    // changed here.
    if (destination != 2 && destination != 3)
        destination = 3;
    m_model->setImageDownloadDestination(destination);
    m_handler = std::make_unique<ImageDownloadRequestHandler>(&m_camera->collection(), &m_library->model());
    m_handler->subscribe();
    return *m_handler;
}

void CliCameraRun::waitForSequence(const bool &finished, const std::function<bool()> &endsEarly,
                                   const std::function<void()> &stop)
{
    // Waits in chunks of 3600 until one of the three conditions holds; the empty body starts the
    // next chunk.
    while (!EventLoopWait::until([&] { return finished || m_stopRequested || endsEarly(); }, 3600)) {
    }
    if (!finished) {
        // stop runs only when the wait ended by signal or by endsEarly. Its end is then awaited
        // for up to QueueTimeout, and the result is not checked.
        stop();
        EventLoopWait::until([&] { return finished; }, QueueTimeout);
    }
}

void CliCameraRun::drainCameraQueue()
{
    // A missing command processor counts as idle. The staging area is released even if this wait
    // timed out.
    EventLoopWait::until([&] { return !m_model->commandProcessor() || !m_model->commandProcessor()->isBusy(); }, QueueTimeout);
    TemporaryDownloadRecovery::releaseCurrentArea();
}

bool CliCameraRun::reportLibraryFailures()
{
    const QStringList failures = m_library->failures();
    for (const QString &failure : failures)
        error() << failure << "\n";
    return failures.isEmpty();
}
