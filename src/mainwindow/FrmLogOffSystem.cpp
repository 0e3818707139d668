/*
 * Shows the question asked before the program exits: a question icon, a choice between logging off
 * and changing user, and OK and Cancel buttons. Cancel only rejects the dialog. OK runs its work
 * inside trap: it flags the main window as unloading, clears the user's logged-on mark when the
 * session was accepted, and for a change of user starts the suite's launcher. Only if that work
 * completes does it end the process and accept the dialog.
 */
#include "FrmLogOffSystem.h"

#include "BudgettingMain.h"
#include "session/Session.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/ITintset.h"
#include "data/Transaction.h"
#include "data/Trap.h"
#include "platform/ProcessEnd.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

FrmLogOffSystem::FrmLogOffSystem(Session &session, BudgettingMain *mainWindow)
    : QDialog(nullptr)
    , m_session(session)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("FrmLogOffSystem"));
    setWindowTitle(QStringLiteral("Log Off The System"));

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    auto *lbllogoff = new QLabel(QStringLiteral("Are you sure you want to exit the system?"), this);
    lbllogoff->setObjectName(QStringLiteral("lbllogoff"));
    optLogoff = new QRadioButton(QStringLiteral("Log Off"), this);
    optLogoff->setObjectName(QStringLiteral("optLogoff"));
    // Log Off starts checked, so one of the two exclusive options is always chosen.
    optLogoff->setChecked(true);
    optChangeUser = new QRadioButton(QStringLiteral("Change User"), this);
    optChangeUser->setObjectName(QStringLiteral("optChangeUser"));

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *choices = new QVBoxLayout;
    choices->addWidget(lbllogoff);
    choices->addWidget(optLogoff);
    choices->addWidget(optChangeUser);
    auto *top = new QHBoxLayout;
    top->addWidget(image, 0, Qt::AlignTop);
    top->addLayout(choices, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // OK is not wired to accept; cmdOK_Click accepts only after its work succeeds.
    connect(cmdOK, &QPushButton::clicked, this, &FrmLogOffSystem::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Applied last, once every control above exists.
    if (m_session.gobjTintset)
        m_session.gobjTintset->Applytintset(this);
}

QString FrmLogOffSystem::launcherFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Vendral.exe");
#else
    return QStringLiteral("Vendral");
#endif
}

QString FrmLogOffSystem::fnExePath(const QString &strExe)
{
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath());
    // After cleanPath the separators are '/', with no trailing one: "/opt/suite/bin" gives index
    // 9, so the result is "/opt/suite/Vendral". With no separator, -1 becomes 0, giving
    // "/Vendral".
    const qsizetype lastSeparator = folder.lastIndexOf(u'/');
    return folder.left(qMax<qsizetype>(lastSeparator, 0)) + u'/' + strExe;
}

// In a transaction of its own: a session lost since the last command is found
// at the update, which then runs again on a new one.
void FrmLogOffSystem::logOffUser()
{
    Connection &connection = m_session.adoConnection();
    // The update and commit share one transaction; if execute throws, the commit is never reached.
    Transaction transaction(connection);
    Command(connection, QStringLiteral("Update ausers set logedon=0 where userid = ? and companyid = ?"))
        .execute({m_session.glngUserId, int(m_session.gintCompanyId)});
    transaction.commit();
}

void FrmLogOffSystem::cmdOK_Click()
{
    const bool done = trap(objectName(), QStringLiteral("cmdOK_Click"), [this] {
        // Stays set even if a later step fails.
        m_mainWindow->blnUnload = true;
        // A session whose command line was refused never logged on: it writes nothing.
        if (m_mainWindow->sessionAccepted())
            logOffUser();
        // The launcher starts before this process ends.
        if (optChangeUser->isChecked())
            Shell::current().startProgram(fnExePath(launcherFileName()));
    });
    // On failure the dialog stays open and the process keeps running.
    if (!done)
        return;
    endProcess();
    accept();
}

#include "moc_FrmLogOffSystem.cpp"
