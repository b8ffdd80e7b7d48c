#pragma once

#include <QStringList>
#include <QTextStream>
#include <functional>

// One subcommand of korvelle-cli. A subcommand registers itself from its own source file:
//   static CliCommand::Registration reg{"focus-info", "FILE [--json]", "print ...", run};
// `run` gets the arguments after the subcommand's name and returns the exit code.
class CliCommand
{
public:
    using Run = std::function<int(const QStringList &arguments, QTextStream &out, QTextStream &err)>;

    struct Registration
    {
        Registration(const char *name, const char *usage, const char *summary, Run run);
    };

    struct Entry
    {
        QString name;
        QString usage;
        QString summary;
        Run run;
    };

    static const QList<Entry> &commands();
};
