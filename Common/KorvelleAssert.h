#pragma once

#include <QString>
#include <functional>

// Assertions that report a programming error and abandon the operation; they never bring
// the application down. The report names the condition, the function and the source file.
struct AssertionFailure
{
    QString message;   // "Invalid parameter not satisfying: <condition>" or the given text
    QString function;
    QString file;
    int line = 0;
};

class KorvelleAssert
{
public:
    static void report(const QString &message, const char *function, const char *file, int line);
    static void reportParameter(const char *condition, const char *function, const char *file, int line);

    // Tests observe failures through a handler; it replaces the default (the log) until reset.
    using Handler = std::function<void(const AssertionFailure &)>;
    static void setHandler(Handler handler);
    static void resetHandler();
};

// Parameter check: on failure reports "Invalid parameter not satisfying: <cond>" and returns
// from the current function (with `__VA_ARGS__` as the value, if given).
#define KORVELLE_PARAMETER_ASSERT(cond, ...)                                                     \
    do {                                                                                         \
        if (!(cond)) {                                                                           \
            KorvelleAssert::reportParameter(#cond, Q_FUNC_INFO, __FILE__, __LINE__);             \
            return __VA_ARGS__;                                                                  \
        }                                                                                        \
    } while (false)

// Internal consistency check with its own message; returns like the parameter check.
#define KORVELLE_ASSERT(cond, message, ...)                                                      \
    do {                                                                                         \
        if (!(cond)) {                                                                           \
            KorvelleAssert::report(QString(message), Q_FUNC_INFO, __FILE__, __LINE__);           \
            return __VA_ARGS__;                                                                  \
        }                                                                                        \
    } while (false)
