#pragma once
// Runs a command line in the test's own process and keeps what it printed.

#include "cli/cli.h"

#include <QStringList>
#include <QTextStream>

namespace tavrel::test {

struct CliRun
{
    int status = -1;
    QString out;
    QString err;
};

inline CliRun runCliInProcess(const QStringList& args)
{
    CliRun r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.status = cli::runCli(args, out, err);
    return r;
}

} // namespace tavrel::test
