/*
 * Installs itself as the shell for its lifetime and records each document opened and each program
 * started, in the order asked.
 */
#include "RecordingShell.h"

#include "base/AppError.h"

RecordingShell::RecordingShell()
{
    Shell::install(this);
}

RecordingShell::~RecordingShell()
{
    Shell::install(nullptr);
}

int RecordingShell::openDocument(const QString &path)
{
    opened.append(path);
    if (onOpen)
        onOpen();
    return openResult;
}

void RecordingShell::startProgram(const QString &path, const QStringList &arguments)
{
    // A failed start records nothing in started or startArguments.
    if (failStart)
        throw AppError(53, QStringLiteral("Budgeting"), QStringLiteral("File not found: ") + path);
    started.append(path);
    startArguments.append(arguments);
}
