/*
 * Puts the process in the state each test starts from and counts process ends in a file-level
 * counter. The counter is reset by each new session and bumped by the handler it installs, until
 * the destructor clears that handler.
 */
#include "TestSession.h"

#include "platform/ProcessEnd.h"
#include "suite/ErrorDetails.h"
#include "suite/SuiteComponents.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

int endedCount = 0;

// Each test starts with no remembered choices of a user, and shares none with
// the suites running beside it.
void useFreshUserSettings()
{
    // The static folder lives until the next call replaces it, and replacing it deletes the
    // previous folder with its contents.
    static std::unique_ptr<QTemporaryDir> folder;
    folder = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder->path());
}

}

TestSession::TestSession()
{
    QStandardPaths::setTestModeEnabled(true);
    useFreshUserSettings();
    registerSuiteComponents(*this);
    endedCount = 0;
    setProcessEndHandler([] { ++endedCount; });
}

TestSession::~TestSession()
{
    setProcessEndHandler({});
}

int TestSession::processEnds() const
{
    return endedCount;
}

QString errorLog()
{
    QFile log(ErrorDetails::logFilePath());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}
