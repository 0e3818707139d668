// libFuzzer target: the launcher's command line as fnValidUser parses it.
// Every line must parse without a crash or undefined behaviour, must never
// open the database, and a refused line must leave no access token behind.

#include "data/Connection.h"
#include "data/IErrorDetails.h"
#include "data/ProgIds.h"
#include "base/ComponentRegistry.h"
#include "platform/ProcessEnd.h"
#include "platform/Prompter.h"
#include "session/AppSettings.h"
#include "session/Session.h"
#include "session/SessionStart.h"

#include <QSqlDatabase>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Messages are answered at once: the fuzzer has no one to press OK.
class SilentPrompter : public Prompter
{
public:
    MsgResult show(const Prompt &) override { return MsgResult::OK; }
};

// The error component: millions of reports would fill the disk. The parse's
// own error path up to this component still runs for each of them; the common
// data component is not registered, so the user's name is looked up and not found.
class SilentErrorDetails : public IErrorDetails
{
public:
    bool ErrorTrack(QString &, QString &, QString &, qint32 &, QString &, QString &, QString &, bool) override
    {
        return true;
    }
};

void fail(const char *what, const QString &line)
{
    std::fprintf(stderr, "%s: %s\n", what, line.toUtf8().constData());
    std::abort();
}

}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (qEnvironmentVariable("BUDGETING_CONFIG").isEmpty() || appSettings().accessToken.isEmpty()) {
        std::fprintf(stderr, "BUDGETING_CONFIG must name a settings file with an access token\n");
        std::exit(2);
    }
    static SilentPrompter prompter;
    Prompter::install(&prompter);
    ComponentRegistry::instance().add(ProgId::ErrorDetails, [] { return std::make_unique<SilentErrorDetails>(); });
    setProcessEndHandler([] {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    Session session;
    const bool accepted = SessionStart::fnValidUser(session, line);
    if (!QSqlDatabase::connectionNames().isEmpty() || (session.gAdoCon && session.gAdoCon->isOpen()))
        fail("the command line opened the database", line);
    if (!accepted && !session.gstrAccessToken.isEmpty())
        fail("a refused line left an access token", line);
    if (accepted
        && (session.gstrAccessToken != appSettings().accessToken || !line.endsWith(u':' + session.gstrAccessToken)))
        fail("an accepted line does not end with the access token", line);
    return 0;
}
