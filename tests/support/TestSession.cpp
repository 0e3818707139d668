#include "TestSession.h"

#include "platform/ProcessEnd.h"
#include "session/Globals.h"
#include "suite/SuiteComponents.h"

#include <QStandardPaths>

namespace {

int endedCount = 0;

}

TestSession::TestSession()
{
    QStandardPaths::setTestModeEnabled(true);
    resetSession();
    registerSuiteComponents();
    endedCount = 0;
    setProcessEndHandler([] { ++endedCount; });
}

TestSession::~TestSession()
{
    setProcessEndHandler({});
    resetSession();
}

int TestSession::processEnds() const
{
    return endedCount;
}
