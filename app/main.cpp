#include "base/AppError.h"
#include "platform/ScreenFit.h"
#include "session/AppSettings.h"
#include "mainwindow/BudgettingMain.h"
#include "session/ModuleImages.h"
#include "session/Session.h"
#include "suite/SuiteComponents.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Budgeting"));
    ModuleImages::useAdwaitaBehindTheDesktopTheme();

    // A settings file that cannot serve stops the program before it touches the database.
    try {
        appSettings();
    } catch (const AppError &error) {
        QMessageBox::critical(nullptr, QStringLiteral("Budgeting"), error.description());
        return 1;
    }

    // The connection must go before the database drivers do: the session ends before the application.
    Session session;
    registerSuiteComponents(session);

    BudgettingMain mainWindow(session);
    mainWindow.load(QApplication::arguments().mid(1).join(u' '));
    ScreenFit::fitToScreen(mainWindow);
    mainWindow.show();
    return app.exec();
}
