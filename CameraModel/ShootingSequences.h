#pragma once

class CameraModel;

// The one way to end every shooting sequence of the process before its camera goes away:
// before a session is closed on purpose, before the computer sleeps, and at quit. It cancels
// the running sequences and a movie recording (its file finalised), closes a bulb exposure that
// is open (a sequence's own, and the manual one of `camera` when given), and waits for the sequences' threads to end. Main thread (or
// any thread that is not a sequence's own); a cancelled sequence never waits for the main
// thread, so the wait cannot deadlock.
class ShootingSequences
{
public:
    enum class Reason {
        Stop,  // the user ended it: the run journal is cleared
        Sleep, // the computer is about to sleep: the journal keeps the run for a resume
        Quit,  // the application quits (the user's quit, a logout, a reboot's SIGTERM): the journal
               // keeps the run, so that the next start can offer to resume it; a shell that asked
               // the user and was told to end the run forgets it (IntervalRunJournal)
    };
    static void tearDown(Reason reason, CameraModel *camera = nullptr);
    // A busy camera is asked this many times in all to end the manual bulb exposure.
    static constexpr int BulbEndTriesAtTearDown = 10;
    static constexpr double BulbEndPauseAtTearDownSeconds = 0.3;
    // A sequence is running in this process (any thread).
    static bool isAnyRunning();
};
