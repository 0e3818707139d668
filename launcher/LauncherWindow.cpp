/*
 * Builds the sign-in dialog and fills the company list from the launcher. It refills the user list
 * whenever the company changes, keeping Start enabled only while a user is listed. Each combo item
 * carries its row's id as item data, and Start passes that id with the chosen date to the
 * launcher. Every database call runs inside trap under the window name, so a failure goes to
 * trap's report and the lists stay as far as they got.
 */
#include "LauncherWindow.h"

#include "VendralLauncher.h"
#include "data/Trap.h"
#include "session/ModuleImages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used both as the dialog's object name and as the source that every trap in this file reports
// under.
const QString windowName = QStringLiteral("Vendral");

}

LauncherWindow::LauncherWindow(VendralLauncher &launcher, QWidget *parent)
    : QDialog(parent)
    , m_launcher(launcher)
{
    setObjectName(windowName);
    // A test tool: it asks for no password, so it says what it is.
    setWindowTitle(QStringLiteral("Orvane Vendral - test launcher"));
    setWindowIcon(ModuleImages::image(QStringLiteral("Logo")));

    auto *logo = new QLabel(this);
    logo->setPixmap(ModuleImages::image(QStringLiteral("Logo")).pixmap(48, 48));
    auto *heading = new QLabel(QStringLiteral("Start a test session (no password is asked)"), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    heading->setFont(headingFont);

    cboCompany = new QComboBox(this);
    cboCompany->setObjectName(QStringLiteral("cboCompany"));
    cboUser = new QComboBox(this);
    cboUser->setObjectName(QStringLiteral("cboUser"));
    dtpProcessDate = new QDateEdit(QDate::currentDate(), this);
    dtpProcessDate->setObjectName(QStringLiteral("dtpProcessDate"));
    // Day first, the same order in which the launcher writes the date onto the module's command
    // line.
    dtpProcessDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpProcessDate->setCalendarPopup(true);
    cmdStart = new QPushButton(QStringLiteral("&Start"), this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdStart->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto *top = new QHBoxLayout;
    top->addWidget(logo);
    top->addWidget(heading, 1);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("C&ompany:"), cboCompany);
    fields->addRow(QStringLiteral("&User:"), cboUser);
    fields->addRow(QStringLiteral("&Process date:"), dtpProcessDate);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    // The lists are filled before the signal is connected, so adding the first company does not
    // also run fillUsers. This explicit call fills the users once and sets Start's state.
    fillCompanies();
    fillUsers();
    connect(cboCompany, &QComboBox::currentIndexChanged, this, &LauncherWindow::fillUsers);
    connect(cmdStart, &QPushButton::clicked, this, &LauncherWindow::cmdStart_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void LauncherWindow::fillCompanies()
{
    trap(windowName, QStringLiteral("fillCompanies"), [this] {
        for (const VendralLauncher::Entry &company : m_launcher.companies())
            cboCompany->addItem(company.name, company.id);
    });
}

void LauncherWindow::fillUsers()
{
    cboUser->clear();
    // An empty company list leaves the index at -1, so the user list stays empty and Start is
    // disabled below.
    if (cboCompany->currentIndex() >= 0) {
        trap(windowName, QStringLiteral("fillUsers"), [this] {
            for (const VendralLauncher::Entry &user : m_launcher.users(cboCompany->currentData().toInt()))
                cboUser->addItem(user.name, user.id);
        });
    }
    // A session needs a user: without one there is nothing to start.
    cmdStart->setEnabled(cboUser->count() > 0);
}

void LauncherWindow::cmdStart_Click()
{
    trap(windowName, QStringLiteral("cmdStart_Click"), [this] {
        m_launcher.start(cboCompany->currentData().toInt(), cboUser->currentData().toInt(), dtpProcessDate->date());
        // Reached only when start returns; if it throws, the dialog is not accepted and stays open
        // for another try.
        accept();
    });
}
