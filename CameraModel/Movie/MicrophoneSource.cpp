#include "MicrophoneSource.h"

class MicrophoneSource::Private
{
public:
    bool running = false;
    QString deviceName;
};

MicrophoneSource::MicrophoneSource(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) {}

MicrophoneSource::~MicrophoneSource() = default;

bool MicrophoneSource::start(QString *error)
{
    if (error)
        *error = tr("Sound recording is not available yet.");
    return false;
}

void MicrophoneSource::stop() { d->running = false; }
bool MicrophoneSource::isRunning() const { return d->running; }
QString MicrophoneSource::deviceName() const { return d->deviceName; }
