#include "LauncherWindow.h"
#include "VendralLauncher.h"
#include "data/Trap.h"
#include "platform/Modal.h"
#include "session/Session.h"
#include "suite/SuiteComponents.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Vendral"));

    // The launcher reads the module's settings, and the module it starts inherits the same file.
    if (!qEnvironmentVariableIsSet("BUDGETING_CONFIG"))
        qputenv("BUDGETING_CONFIG",
                QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("budget/budgeting.ini")).toLocal8Bit());

    // The error component shows its messages under the suite's title.
    Session session;
    session.gstrMsgTitle = QStringLiteral("Orvane Vendral Ver 5.0");
    registerSuiteComponents(session);

    VendralLauncher launcher;
    if (!trap(QStringLiteral("Vendral"), QStringLiteral("Form_Load"), [&launcher] { launcher.open(); }))
        return 1;
    LauncherWindow window(launcher);
    showModal(window);
    return 0;
}
