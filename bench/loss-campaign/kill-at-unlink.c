/* Preloaded into a run of the campaign: the process is killed (SIGKILL) as it is about to
 * remove a file whose path contains LOSS_CAMPAIGN_KILL_AT_UNLINK (a staging file, after it was
 * copied into place across disks), the one moment a random kill almost never hits. Lock files
 * are let go. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void killIfMarked(const char *path)
{
    const char *mark = getenv("LOSS_CAMPAIGN_KILL_AT_UNLINK");
    const size_t length = path ? strlen(path) : 0;
    if (mark && *mark && path && strstr(path, mark) && !(length >= 5 && strcmp(path + length - 5, "/lock") == 0))
        raise(SIGKILL);
}

int unlink(const char *path)
{
    static int (*next)(const char *);
    if (!next)
        next = (int (*)(const char *))dlsym(RTLD_NEXT, "unlink");
    killIfMarked(path);
    return next(path);
}

int unlinkat(int folder, const char *path, int flags)
{
    static int (*next)(int, const char *, int);
    if (!next)
        next = (int (*)(int, const char *, int))dlsym(RTLD_NEXT, "unlinkat");
    killIfMarked(path);
    return next(folder, path, flags);
}
