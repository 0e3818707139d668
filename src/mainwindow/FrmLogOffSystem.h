#pragma once

#include <QDialog>

class BudgettingMain;
class QRadioButton;
class QPushButton;
class Session;

// Asks, on every way of closing the main window, whether to log off or to
// change user; confirming marks the user logged out and ends the process.
class FrmLogOffSystem : public QDialog
{
    Q_OBJECT

public:
    FrmLogOffSystem(Session &session, BudgettingMain *mainWindow);

    // The full path of a program in the suite's folder, the parent of the program's folder.
    static QString fnExePath(const QString &strExe);
    // The suite's launcher, as this platform names it.
    static QString launcherFileName();

    QRadioButton *optLogoff = nullptr;
    QRadioButton *optChangeUser = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void cmdOK_Click();
    void logOffUser();

    Session &m_session;
    BudgettingMain *m_mainWindow;
};
