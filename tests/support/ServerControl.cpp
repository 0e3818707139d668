/*
 * Runs the command line held in BUDGETING_SERVER_CONTROL with stop or start appended, and turns
 * each failure into text.
 */
#include "ServerControl.h"

#include <QProcess>

namespace {

const char *const controlVariable = "BUDGETING_SERVER_CONTROL";

}

bool ServerControl::available()
{
    return !qEnvironmentVariable(controlVariable).trimmed().isEmpty();
}

QString ServerControl::stop()
{
    return run(QStringLiteral("stop"));
}

QString ServerControl::start()
{
    return run(QStringLiteral("start"));
}

// Usable from any thread: a test stops the server from a second one while
// the first waits inside a statement.
QString ServerControl::run(const QString &action)
{
    // splitCommand honours double quotes, so a program path with blanks stays one argument; an
    // unset or blank variable yields no arguments.
    QStringList arguments = QProcess::splitCommand(qEnvironmentVariable(controlVariable));
    if (arguments.isEmpty())
        return QStringLiteral("%1 is not set").arg(QLatin1String(controlVariable));
    const QString program = arguments.takeFirst();
    QProcess control;
    // Merged channels let the failure text include what the command wrote to either stream.
    control.setProcessChannelMode(QProcess::MergedChannels);
    control.start(program, arguments << action);
    // Waits up to two minutes for the server to go down or answer again.
    if (!control.waitForFinished(120 * 1000))
        return QStringLiteral("%1 %2 did not finish: %3").arg(program, action, control.errorString());
    if (control.exitStatus() != QProcess::NormalExit || control.exitCode() != 0)
        return QStringLiteral("%1 %2 failed: %3").arg(program, action, QString::fromLocal8Bit(control.readAll()).trimmed());
    return {};
}
