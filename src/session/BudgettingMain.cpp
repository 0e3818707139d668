/*
 * Builds the budgeting module's main window: menus, three tool bars and a four-panel status bar,
 * with the items that need rights created disabled. load then runs a fixed list of start-up steps
 * in order: colours, wallpaper, the database helper, session and user check, company and user
 * names, rights, process date, department choice and caption. It stops when a step returns false,
 * or when trap returns false for a step. Once a wallpaper has been found, a step that throws is
 * skipped instead. Rights read from auserrights and aReportRights enable menu items and buttons.
 * Closing the window shows the log-off dialog, and blnUnload then decides whether the window
 * really closes.
 */
#include "BudgettingMain.h"

#include "FrmLogOffSystem.h"
#include "Globals.h"
#include "SessionStart.h"
#include "data/ICommonDb.h"
#include "data/ITintset.h"
#include "data/ProgIds.h"
#include "data/Recordset.h"
#include "data/TextConversion.h"
#include "data/Trap.h"
#include "pickers/frmdeparment.h"
#include "platform/ComponentRegistry.h"
#include "platform/Modal.h"
#include "platform/ProcessEnd.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QPixmap>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolBar>

namespace {

// Used as the window's object name and as the source name given to trap.
const QString windowName = QStringLiteral("BudgettingMain");
const QString messageTitle = QStringLiteral("Orvane Vendral Ver 5.0");
// Matched with like in the rights query, so only rights of this module enable controls.
const QString moduleCode = QStringLiteral("bgt");

}

// Builds only the widgets; nothing touches the database until load runs.
BudgettingMain::BudgettingMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(windowName);
    setWindowTitle(QStringLiteral("Budgeting"));
    resize(1024, 700);
    createMenus();
    createToolBars();
    createStatusBar();
}

BudgettingMain::~BudgettingMain() = default;

// An empty key sequence, passed as {}, leaves the item without a shortcut.
QAction *BudgettingMain::addMenuItem(QMenu *menu, const QString &name, const QString &caption,
                                     const QKeySequence &shortcut, bool enabled)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    item->setEnabled(enabled);
    return item;
}

void BudgettingMain::createMenus()
{
    QMenu *mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuexit = addMenuItem(mnuFile, QStringLiteral("mnuexit"), QStringLiteral("&Exit"), {}, true);

    QMenu *mnumaster = menuBar()->addMenu(QStringLiteral("&Masters"));
    mnumaster->setObjectName(QStringLiteral("mnumaster"));
    // Master and transaction items start disabled; enableForInterface turns each on by interface
    // id (2201, 2202, 8001 to 8010).
    mnuBudget = addMenuItem(mnumaster, QStringLiteral("mnuBudget"), QStringLiteral("&Budget"), Qt::Key_F2, false);
    mnutarget = addMenuItem(mnumaster, QStringLiteral("mnutarget"), QStringLiteral("&Target"), Qt::Key_F3, false);

    QMenu *mnuTransaction = menuBar()->addMenu(QStringLiteral("&Transaction"));
    mnuTransaction->setObjectName(QStringLiteral("mnuTransaction"));
    mnuBudgetAllocationEntry = addMenuItem(mnuTransaction, QStringLiteral("mnuBudgetAllocationEntry"),
                                           QStringLiteral("Budget &Allocation"), Qt::Key_F4, false);
    mnubudgetUtilization = addMenuItem(mnuTransaction, QStringLiteral("mnubudgetUtilization"),
                                       QStringLiteral("Budget &Utilization"), Qt::Key_F5, false);
    mnutargetfixation = addMenuItem(mnuTransaction, QStringLiteral("mnutargetfixation"),
                                    QStringLiteral("Target &Fixation"), Qt::Key_F6, false);
    mnuTargetAchievement = addMenuItem(mnuTransaction, QStringLiteral("mnuTargetAchievement"),
                                       QStringLiteral("&Target Achievement"), Qt::Key_F7, false);
    mnuledgerentry = addMenuItem(mnuTransaction, QStringLiteral("mnuledgerentry"),
                                 QStringLiteral("Budget &Ledger Entry"), Qt::Key_F8, false);

    QMenu *mnureports = menuBar()->addMenu(QStringLiteral("&Reports"));
    mnureports->setObjectName(QStringLiteral("mnureports"));
    mnureport = addMenuItem(mnureports, QStringLiteral("mnureport"), QStringLiteral("Report"),
                            QKeySequence(Qt::CTRL | Qt::Key_R), false);

    QMenu *mnuhelp = menuBar()->addMenu(QStringLiteral("Help"));
    mnuhelp->setObjectName(QStringLiteral("mnuhelp"));
    mnuVendralUserManual = addMenuItem(mnuhelp, QStringLiteral("mnuVendralUserManual"),
                                       QStringLiteral("&Vendral User Manual"), {}, true);
    mnuVendralProcessFlow = addMenuItem(mnuhelp, QStringLiteral("mnuVendralProcessFlow"),
                                        QStringLiteral("&Vendral Process Flow"), {}, true);
    mnuAbtAdmin = addMenuItem(mnuhelp, QStringLiteral("mnuAbtAdmin"), QStringLiteral("About Orvane Vendral"), {}, true);

    // Exit goes through closeEvent, so it too asks the log-off question.
    connect(mnuexit, &QAction::triggered, this, &QWidget::close);
}

// The key is stored as data as well as object name; button() looks actions up by data within one
// tool bar, so tbrBudget and tbrmain can both have a Reports key.
QAction *BudgettingMain::addButton(QToolBar *toolBar, const QString &key, const QString &caption, const QString &toolTip)
{
    QAction *action = toolBar->addAction(caption);
    action->setObjectName(key);
    action->setData(key);
    action->setToolTip(toolTip);
    return action;
}

// Returns the first action in this tool bar whose data equals the key, or nullptr; every caller
// here dereferences the result, so each key passed must exist in that tool bar.
QAction *BudgettingMain::button(QToolBar *toolBar, const QString &key) const
{
    for (QAction *action : toolBar->actions()) {
        if (action->data().toString() == key)
            return action;
    }
    return nullptr;
}

void BudgettingMain::createToolBars()
{
    tbrBudget = addToolBar(QStringLiteral("Budget"));
    tbrBudget->setObjectName(QStringLiteral("tbrBudget"));
    tbrBudget->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addButton(tbrBudget, QStringLiteral("BudgetAllocation"), QStringLiteral("Budgt Alloc"), QStringLiteral("Budget Allocation"));
    tbrBudget->addSeparator();
    addButton(tbrBudget, QStringLiteral("Reports"), QStringLiteral("Reports"), QStringLiteral("Reports"));
    tbrBudget->addSeparator();
    addButton(tbrBudget, QStringLiteral("Exit"), QStringLiteral("Exit"), QStringLiteral("Exit"));

    // tbrmain and TbrTransSub sit in the left area and start hidden; load and the rights still
    // enable their buttons.
    tbrmain = new QToolBar(QStringLiteral("Main"), this);
    tbrmain->setObjectName(QStringLiteral("tbrmain"));
    addButton(tbrmain, QStringLiteral("Tran"), QStringLiteral("Transactions"), QStringLiteral("Transactions"))->setEnabled(false);
    addButton(tbrmain, QStringLiteral("Reports"), QStringLiteral("Reports"), QStringLiteral("Reports"))->setEnabled(false);
    addButton(tbrmain, QStringLiteral("Exit"), QStringLiteral("Exit"), QStringLiteral("Exit"));
    addToolBar(Qt::LeftToolBarArea, tbrmain);
    tbrmain->hide();

    TbrTransSub = new QToolBar(QStringLiteral("Transactions"), this);
    TbrTransSub->setObjectName(QStringLiteral("TbrTransSub"));
    addButton(TbrTransSub, QStringLiteral("BAlloc"), QStringLiteral("Budget Allocation"), QStringLiteral("Budget Allocation"))
        ->setEnabled(false);
    addToolBar(Qt::LeftToolBarArea, TbrTransSub);
    TbrTransSub->hide();
}

void BudgettingMain::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Panels 1 to 4 hold the user's full name, fixed text, the process date and the clock; load
    // fills the two empty ones.
    const QStringList designContent{QString(), QStringLiteral("Orvane Software Systems"), QString(),
                                     QTime::currentTime().toString(QStringLiteral("hh:mm"))};
    for (const QString &text : designContent) {
        auto *panel = new QLabel(text, bar);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(120);
        // Only the first panel gets stretch 1, so it takes the spare width of the bar.
        bar->addPermanentWidget(panel, m_panels.isEmpty() ? 1 : 0);
        m_panels.append(panel);
    }
    // The fourth panel is a clock, as the suite's status bars show one.
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this,
            [this] { m_panels.at(3)->setText(QTime::currentTime().toString(QStringLiteral("hh:mm"))); });
    // Updated every 30 seconds, so the hh:mm shown lags the real minute by at most half a minute.
    clock->start(30 * 1000);
}

// Panels are numbered from 1: statusPanel(1) reads m_panels[0]; numbers outside 1 to 4 are out of
// range for at().
QString BudgettingMain::statusPanel(int panel) const
{
    return m_panels.at(panel - 1)->text();
}

// Each step returns whether loading goes on. Before a wallpaper is found, a step runs inside trap,
// and a false from trap ends the load. Once loadWallpaper sets m_skipFailedSteps, an exception
// from a step is swallowed and the next step runs.
void BudgettingMain::runLoadSteps(const std::vector<std::function<bool()>> &steps)
{
    for (const auto &step : steps) {
        // Reset for each step, so a swallowed exception counts as going on.
        bool goOn = true;
        if (m_skipFailedSteps) {
            try {
                goOn = step();
            } catch (const std::exception &) {
                // With the wallpaper present a failing step is skipped and the next one runs.
            }
        } else if (!trap(windowName, QStringLiteral("MDIForm_Load"), [&] { goOn = step(); })) {
            return;
        }
        if (!goOn)
            return;
    }
}

// The order matters: mobjCommonDb must exist before the steps that query through it, and the steps
// after openSession read the connection and the company and user ids. Those steps run only once
// openSession returned true, or, with the wallpaper, once it did not throw.
void BudgettingMain::load(const QString &argumentText)
{
    runLoadSteps({
        [this] { return applyColours(); },
        [this] { return loadWallpaper(); },
        [this] { button(TbrTransSub, QStringLiteral("BAlloc"))->setEnabled(true); return true; },
        [this] { SetBudgetButtonImages(); return true; },
        [this] {
            // The helper's table name is state shared by every later step; each query step sets it
            // before asking.
            mobjCommonDb = createComponent<ICommonDb>(ProgId::CommonDb);
            mobjCommonDb->setAdocon(&adoConnection());
            mobjCommonDb->setStrTablename(QStringLiteral("ausers"));
            return true;
        },
        [this, argumentText] { return openSession(argumentText); },
        [this] { readUserName(); return true; },
        [this] {
            mobjCommonDb->setStrTablename(QStringLiteral("acompanymaster"));
            // With gintCompanyId 3 the condition is "companyid =3", and the name field becomes
            // m_companyName for the caption.
            m_companyName = TextConversion::textOf(
                mobjCommonDb->fnreturnfield(QStringLiteral("name"), QStringLiteral("companyid =") + QString::number(gintCompanyId)));
            return true;
        },
        [this] { LoadUserRights(); return true; },
        [this] {
            // Set back to ausers because the company step left acompanymaster selected.
            mobjCommonDb->setStrTablename(QStringLiteral("ausers"));
            m_panels.at(0)->setText(TextConversion::textOf(mobjCommonDb->fnreturnfield(
                QStringLiteral("FullName"), QStringLiteral("UserId=") + QString::number(glngUserId)
                                                + QStringLiteral(" and CompanyId=") + QString::number(gintCompanyId))));
            return true;
        },
        [this] { m_panels.at(2)->setText(gdtProcessDate.toString(QStringLiteral("dd/MM/yyyy"))); return true; },
        [this] { chooseDepartment(); return true; },
        [this] { writeCaption(); return true; },
    });
}

bool BudgettingMain::applyColours()
{
    // Kept in the global gobjTintset; the colours cover the window, its status bar and only the
    // tbrBudget tool bar.
    gobjTintset = createComponent<ITintset>(ProgId::Tintset);
    gobjTintset->Applytintset(this);
    gobjTintset->ApplyStatusbarColor(statusBar());
    gobjTintset->ApplyToolbarcolor(tbrBudget);
    return true;
}

bool BudgettingMain::loadWallpaper()
{
    // The wallpaper comes only from wallpaper.jpg beside the executable; without it, failing steps
    // still stop the load.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("wallpaper.jpg"));
    if (!QFileInfo::exists(path))
        return true;
    // From this step on, a step that throws no longer stops the load.
    m_skipFailedSteps = true;
    auto *background = new QLabel(this);
    background->setObjectName(QStringLiteral("wallpaper"));
    // A file that cannot be decoded gives a null pixmap, so the label shows nothing.
    background->setPixmap(QPixmap(path));
    background->setScaledContents(true);
    setCentralWidget(background);
    return true;
}

bool BudgettingMain::openSession(const QString &argumentText)
{
    // m_connected is set before the attempt, so the database is connected at most once per window,
    // whether or not that attempt succeeded.
    if (!m_connected) {
        m_connected = true;
        if (!SessionStart::ConnectDatabase())
            return false;
    }
    gstrMsgTitle = messageTitle;
    if (!SessionStart::fnValidUser(argumentText)) {
        // A refused command line closes the window through the log-off question, whatever the answer.
        close();
        endProcess();
        return false;
    }
    m_sessionAccepted = true;
    return true;
}

void BudgettingMain::readUserName()
{
    // User id 0 is the administrator, named ADMIN without a database lookup.
    if (glngUserId == 0) {
        gstrUserName = QStringLiteral("ADMIN");
        return;
    }
    const QString condition = QStringLiteral("userid=") + QString::number(glngUserId) + QStringLiteral(" and companyid =")
        + QString::number(gintCompanyId);
    // The name is read only when count(*) is above 0, for example "1"; with no matching row
    // gstrUserName keeps its earlier value.
    const QVariant count = mobjCommonDb->fnreturnfield(QStringLiteral("count(*)"), condition);
    if (TextConversion::leadingNumber(TextConversion::textOf(count)) > 0)
        gstrUserName = TextConversion::textOf(mobjCommonDb->fnreturnfield(QStringLiteral("username"), condition));
}

void BudgettingMain::chooseDepartment()
{
    // Runs just before writeCaption, which reads gintDepartmentId.
    frmdeparment dialog;
    showModal(dialog);
}

void BudgettingMain::writeCaption()
{
    // Company Acme, user SA and no department give the prefix, then "ACME  - ( SA ) - " and the
    // date; each " - " after the prefix and the company follows two spaces.
    const QString prefix = QStringLiteral("Orvane Budgeting") + QStringLiteral(" ") + QStringLiteral(" - ");
    const QString company = m_companyName.toUpper();
    const QString date = gdtProcessDate.toString(QStringLiteral("dd/MM/yyyy"));
    const QString user = QStringLiteral("( ") + gstrUserName + QStringLiteral(" ) - ") + date;
    // A department id below 1 means none; the caption then has no department part.
    if (gintDepartmentId < 1) {
        setWindowTitle(prefix + company + QStringLiteral(" ") + QStringLiteral(" - ") + user);
        return;
    }
    // This changes the helper's table; any later query must set its own.
    mobjCommonDb->setStrTablename(QStringLiteral("aDepartmentMaster"));
    const QString department = TextConversion::textOf(mobjCommonDb->fnreturnfield(
        QStringLiteral("DepartmentName"), QStringLiteral("departmentid=") + QString::number(gintDepartmentId)));
    setWindowTitle(prefix + company + QStringLiteral(" ") + QStringLiteral(" - ") + department + QStringLiteral(" - ") + user);
}

void BudgettingMain::SetBudgetButtonImages()
{
    const QStyle *look = style();
    // Each lookup needs the key to exist in tbrBudget as createToolBars made it.
    button(tbrBudget, QStringLiteral("BudgetAllocation"))->setIcon(look->standardIcon(QStyle::SP_FileDialogDetailedView));
    button(tbrBudget, QStringLiteral("Reports"))->setIcon(look->standardIcon(QStyle::SP_FileDialogContentsView));
    button(tbrBudget, QStringLiteral("Exit"))->setIcon(look->standardIcon(QStyle::SP_DialogCloseButton));
}

void BudgettingMain::DisableBudgetButtons()
{
    // Exit is left enabled; only buttons that need rights are turned off.
    button(tbrBudget, QStringLiteral("BudgetAllocation"))->setEnabled(false);
    button(tbrBudget, QStringLiteral("Reports"))->setEnabled(false);
}

// Starts from disabled buttons so that only the rights found below turn them on; the menu items
// are already disabled by createMenus.
void BudgettingMain::LoadUserRights()
{
    DisableBudgetButtons();
    // For company 3 and user 7 the query ends "companyid = 3 and modulecode like 'bgt'  and userid
    // = 7".
    Recordset rights(adoConnection(), QStringLiteral("select InterfaceID from auserrights where companyid = ")
                                          + QString::number(gintCompanyId) + QStringLiteral(" and modulecode like '")
                                          + moduleCode + QStringLiteral("'  and userid = ") + QString::number(glngUserId));
    // Any right in this module enables tbrmain's Transactions and Reports buttons, whichever
    // interface it names.
    if (!rights.isEmpty()) {
        button(tbrmain, QStringLiteral("Tran"))->setEnabled(true);
        button(tbrmain, QStringLiteral("Reports"))->setEnabled(true);
    }
    for (; !rights.eof(); rights.moveNext())
        enableForInterface(int(TextConversion::leadingNumber(rights.text(QStringLiteral("Interfaceid")))));
    // Report rights come from their own query, and the Reports button on tbrBudget follows the
    // menu item.
    mnureport->setEnabled(fnReportRights());
    button(tbrBudget, QStringLiteral("Reports"))->setEnabled(mnureport->isEnabled());
}

void BudgettingMain::enableForInterface(int interfaceId)
{
    // 8001 enables the allocation menu item and both allocation buttons; each other known id
    // enables one menu item.
    switch (interfaceId) {
    case 8001:
        mnuBudgetAllocationEntry->setEnabled(true);
        button(TbrTransSub, QStringLiteral("BAlloc"))->setEnabled(true);
        button(tbrBudget, QStringLiteral("BudgetAllocation"))->setEnabled(true);
        break;
    case 8002: mnutargetfixation->setEnabled(true); break;
    case 8003: mnubudgetUtilization->setEnabled(true); break;
    case 8004: mnuTargetAchievement->setEnabled(true); break;
    case 8010: mnuledgerentry->setEnabled(true); break;
    case 2201: mnuBudget->setEnabled(true); break;
    case 2202: mnutarget->setEnabled(true); break;
    default: break;
    }
}

bool BudgettingMain::fnReportRights()
{
    // Only reports of category 6 count; one joined row for this user and company is enough.
    const Recordset reports(adoConnection(),
                            QStringLiteral("SELECT * FROM aReportRights rr, aReports r") + QStringLiteral(" WHERE rr.ReportId = r.ReportId")
                                + QStringLiteral(" AND rr.UserId = ") + QString::number(glngUserId)
                                + QStringLiteral(" AND rr.CompanyId = ") + QString::number(gintCompanyId)
                                + QStringLiteral(" AND r.ReportCatId = 6"));
    return !reports.eof();
}

// The log-off dialog runs inside trap. If it ran and left blnUnload false, the close is ignored.
// If trap returned false, the window closes without the question.
void BudgettingMain::closeEvent(QCloseEvent *event)
{
    const bool asked = trap(windowName, QStringLiteral("MDIForm_QueryUnload"), [this] {
        FrmLogOffSystem dialog(this);
        showModal(dialog);
    });
    if (asked && !blnUnload)
        event->ignore();
    else
        event->accept();
}
