/*
 * Keeps the registered subcommands in a function-local static list. Registrations made by static
 * initializers in other files therefore find it built whatever their order. commands() returns
 * them in registration order.
 */
#include "CliCommand.h"

namespace {
QList<CliCommand::Entry> &registry()
{
    static QList<CliCommand::Entry> entries;
    return entries;
}
} // namespace

CliCommand::Registration::Registration(const char *name, const char *usage, const char *summary, Run run)
{
    registry().append({QString::fromUtf8(name), QString::fromUtf8(usage), QString::fromUtf8(summary), std::move(run)});
}

const QList<CliCommand::Entry> &CliCommand::commands()
{
    return registry();
}
