/*
 * Chooses the factory for movie sinks: a Maker installed with setMaker, or else
 * MovieFileWriterSink::open.
 */
#include "MovieFrameSink.h"

#include "MovieFileWriterSink.h"

#include <mutex>

namespace {
std::mutex makerMutex;
MovieFrameSink::Maker installedMaker;
} // namespace

std::unique_ptr<MovieFrameSink> MovieFrameSink::open(const Format &format, Error &error)
{
    Maker maker;
    {
        std::lock_guard lock(makerMutex);
        // The maker is copied under the lock and called outside it, so a slow open never holds the
        // mutex.
        maker = installedMaker;
    }
    return maker ? maker(format, error) : MovieFileWriterSink::open(format, error);
}

void MovieFrameSink::setMaker(Maker maker)
{
    std::lock_guard lock(makerMutex);
    installedMaker = std::move(maker);
}
