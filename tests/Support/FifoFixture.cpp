#include "FifoFixture.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FifoFixture::FifoFixture(const QString &path)
    : m_path(path)
    , m_created(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
{
}

FifoFixture::~FifoFixture()
{
    if (!m_thread.joinable())
        return;
    // A reader blocked in open() or read() gets its end of file once a writer comes and goes.
    const QByteArray name = QFile::encodeName(m_path);
    while (!m_finished.load()) {
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_thread.join();
}

void FifoFixture::start(std::function<void()> work)
{
    m_thread = std::thread([this, work = std::move(work)] {
        work();
        m_finished.store(true);
    });
}
