/*
 * Builds and runs the budgeting module's main window. The constructor makes the command actions.
 * load() runs an ordered list of start-up steps that open the session, read names and the user's
 * rights, and write the caption. The first show builds the menus, toolbars and status bar around
 * those same actions, so the bars show whatever the load enabled. Handlers run inside trap and
 * open either the shared master browser or a component made from a program id and filled with
 * session values. The Session is shared state: the load writes user, department and browser fields
 * that handlers later read, and every close passes through the log-off dialog, whose blnUnload
 * answer decides the outcome.
 */
#include "BudgettingMain.h"

#include "FrmLogOffSystem.h"
#include "session/Session.h"
#include "session/SessionStart.h"
#include "session/ModuleImages.h"
#include "data/Connection.h"
#include "data/HeadKind.h"
#include "data/ICommonDb.h"
#include "data/IModuleComponent.h"
#include "data/ITintset.h"
#include "data/ProgIds.h"
#include "data/Recordset.h"
#include "base/TextConversion.h"
#include "data/Trap.h"
#include "session/frmAboutAdmin.h"
#include "masters/frmMaster.h"
#include "pickers/frmdeparment.h"
#include "base/ComponentRegistry.h"
#include "platform/Modal.h"
#include "platform/ProcessEnd.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QPixmap>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>

namespace {

// Passed to every trap call as the window's name, alongside the routine name, so errors name where
// they happened.
const QString mainWindow = QStringLiteral("BudgettingMain");
// Given to the busy window and copied into the session's message title once the session opens;
// later message boxes use the session copy.
const QString messageTitle = QStringLiteral("Orvane Vendral Ver 5.0");
// Matched with 'like' against auserrights.modulecode, so the rights query returns only this
// module's interfaces.
const QString moduleCode = QStringLiteral("bgt");

// Only the ledger entry component is told which screen it serves.
constexpr qint16 ledgerEntryInterfaceId = 8010;

// The suite's help documents, below the suite's folder.
const QString userManualPath = QStringLiteral("Documents/VENDRAL USER MANUAL.pdf");
const QString processFlowPath = QStringLiteral("Documents/VENDRAL PROCESS FLOW.pdf");

// The shell's answers: above this, the document opened.
constexpr int lastShellFailure = 32;

// Every module component receives the department value under the same property name; the caller
// chooses which session value and type to pass.
std::pair<QString, QVariant> departmentProperty(const QVariant &value)
{
    return {QStringLiteral("intdepartmentId"), value};
}

// Searches by the key stored in each action's data, not by caption. Separators carry no data and
// compare as empty. Every key the callers in this file pass exists in the list they search, so the
// pointer they dereference is found.
QAction *buttonIn(const QList<QAction *> &buttons, const QString &key)
{
    for (QAction *action : buttons) {
        if (action->data().toString() == key)
            return action;
    }
    return nullptr;
}

}

// m_panelTexts holds the four status panels from the start: user, fixed text, process date and
// clock. setStatusPanel can therefore write them during the load, before any status bar exists.
BudgettingMain::BudgettingMain(Session &session, QWidget *parent)
    : QMainWindow(parent)
    , m_session(session)
    , m_panelTexts{QString(), QStringLiteral("Orvane Software Systems"), QString(),
                   QTime::currentTime().toString(QStringLiteral("hh:mm"))}
    , m_busyWait(messageTitle)
{
    // The object name doubles as the trap name in mainWindow.
    setObjectName(mainWindow);
    setWindowTitle(QStringLiteral("Budgeting"));
    resize(1024, 700);
    // Actions are made before connectCommands, which connects these pointers, and before load,
    // which enables them by rights while no menu or toolbar shows them yet.
    createMenuItems();
    createButtons();
    connectCommands();
}

// The session's connection outlives this window and its busy window.
BudgettingMain::~BudgettingMain()
{
    // The handlers capture this window and its busy window. They are set only after m_connected is
    // true, so clearing them here keeps the connection from calling into a destroyed object.
    if (m_connected) {
        m_session.adoConnection().setLockWaitHandler({});
        m_session.adoConnection().setWritableAgainHandler({});
    }
}

QAction *BudgettingMain::newMenuItem(const QString &name, const QString &caption, const QKeySequence &shortcut,
                                     bool enabled)
{
    // Parented to the window, which owns and deletes it; menus made later only reference it.
    auto *item = new QAction(caption, this);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    // Only Exit, the help items and About start enabled; LoadUserRights enables the rest.
    item->setEnabled(enabled);
    return item;
}

void BudgettingMain::createMenuItems()
{
    mnuexit = newMenuItem(QStringLiteral("mnuexit"), QStringLiteral("&Exit"), {}, true);
    // F2 to F8 follow the Masters and Transaction menus in order, and Ctrl+R opens the report.
    mnuBudget = newMenuItem(QStringLiteral("mnuBudget"), QStringLiteral("&Budget"), Qt::Key_F2, false);
    mnutarget = newMenuItem(QStringLiteral("mnutarget"), QStringLiteral("&Target"), Qt::Key_F3, false);
    mnuBudgetAllocationEntry = newMenuItem(QStringLiteral("mnuBudgetAllocationEntry"), QStringLiteral("Budget &Allocation"),
                                           Qt::Key_F4, false);
    mnubudgetUtilization = newMenuItem(QStringLiteral("mnubudgetUtilization"), QStringLiteral("Budget &Utilization"),
                                       Qt::Key_F5, false);
    mnutargetfixation = newMenuItem(QStringLiteral("mnutargetfixation"), QStringLiteral("Target &Fixation"), Qt::Key_F6,
                                    false);
    mnuTargetAchievement = newMenuItem(QStringLiteral("mnuTargetAchievement"), QStringLiteral("&Target Achievement"),
                                       Qt::Key_F7, false);
    mnuledgerentry = newMenuItem(QStringLiteral("mnuledgerentry"), QStringLiteral("Budget &Ledger Entry"), Qt::Key_F8,
                                 false);
    mnureport = newMenuItem(QStringLiteral("mnureport"), QStringLiteral("Report"), QKeySequence(Qt::CTRL | Qt::Key_R),
                            false);
    mnuVendralUserManual = newMenuItem(QStringLiteral("mnuVendralUserManual"), QStringLiteral("&Vendral User Manual"), {},
                                       true);
    mnuVendralProcessFlow = newMenuItem(QStringLiteral("mnuVendralProcessFlow"), QStringLiteral("&Vendral Process Flow"),
                                        {}, true);
    mnuAbtAdmin = newMenuItem(QStringLiteral("mnuAbtAdmin"), QStringLiteral("About Orvane Vendral"), {}, true);
}

QAction *BudgettingMain::newButton(const QString &key, const QString &caption, const QString &toolTip, bool enabled)
{
    // The key goes both into the object name and into data(). Toolbar handlers, buttonIn and
    // ModuleImages all read it back from data().
    auto *action = new QAction(caption, this);
    action->setObjectName(key);
    action->setData(key);
    action->setToolTip(toolTip);
    action->setEnabled(enabled);
    return action;
}

QAction *BudgettingMain::newSeparator()
{
    // A separator still needs to be an action so it can sit in the button lists;
    // SetBudgetButtonImages skips it by isSeparator().
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    return separator;
}

QAction *BudgettingMain::button(QToolBar *toolBar, const QString &key) const
{
    // Reads the toolbar's current actions, so it returns nothing useful before the chrome is
    // built.
    return buttonIn(toolBar->actions(), key);
}

void BudgettingMain::createButtons()
{
    // Governed buttons start disabled: a start-up that ends before the rights
    // are read must leave nothing a user without rights could reach.
    m_budgetButtons = {newButton(QStringLiteral("BudgetAllocation"), QStringLiteral("Budgt Alloc"),
                                 QStringLiteral("Budget Allocation"), false),
                       newSeparator(),
                       newButton(QStringLiteral("Reports"), QStringLiteral("Reports"), QStringLiteral("Reports"), false),
                       newSeparator(),
                       newButton(QStringLiteral("Exit"), QStringLiteral("Exit"), QStringLiteral("Exit"), true)};
    // The Main toolbar starts hidden. Tran is enabled only when the user has any right in this
    // module.
    m_mainButtons = {
        newButton(QStringLiteral("Tran"), QStringLiteral("Transactions"), QStringLiteral("Transactions"), false),
        newButton(QStringLiteral("Reports"), QStringLiteral("Reports"), QStringLiteral("Reports"), false),
        newButton(QStringLiteral("Exit"), QStringLiteral("Exit"), QStringLiteral("Exit"), true)};
    // The Transactions sub-toolbar holds the one allocation button; it is shown only by Tran on
    // the Main toolbar.
    m_transactionButtons = {newButton(QStringLiteral("BAlloc"), QStringLiteral("Budget Allocation"),
                                      QStringLiteral("Budget Allocation"), false)};
}

void BudgettingMain::setVisible(bool visible)
{
    // A null tbrBudget means the chrome was never built, so it is built once, on the first show
    // only. Hiding and showing again reuses the existing bars.
    if (visible && !tbrBudget)
        createChrome();
    QMainWindow::setVisible(visible);
}

void BudgettingMain::createChrome()
{
    // Order matters: the status bar and tbrBudget must exist before applyChromeColours colours
    // them.
    createMenus();
    createToolBars();
    createStatusBar();
    applyChromeColours();
    SetBudgetButtonImages();
}

void BudgettingMain::createMenus()
{
    const auto addMenu = [this](const QString &name, const QString &title, const QList<QAction *> &items) {
        QMenu *menu = menuBar()->addMenu(title);
        menu->setObjectName(name);
        menu->addActions(items);
    };
    addMenu(QStringLiteral("mnuFile"), QStringLiteral("&File"), {mnuexit});
    addMenu(QStringLiteral("mnumaster"), QStringLiteral("&Masters"), {mnuBudget, mnutarget});
    addMenu(QStringLiteral("mnuTransaction"), QStringLiteral("&Transaction"),
            {mnuBudgetAllocationEntry, mnubudgetUtilization, mnutargetfixation, mnuTargetAchievement, mnuledgerentry});
    addMenu(QStringLiteral("mnureports"), QStringLiteral("&Reports"), {mnureport});
    addMenu(QStringLiteral("mnuhelp"), QStringLiteral("Help"), {mnuVendralUserManual, mnuVendralProcessFlow, mnuAbtAdmin});
}

QToolBar *BudgettingMain::newToolBar(const QString &name, const QString &title, const QList<QAction *> &buttons)
{
    auto *toolBar = new QToolBar(title, this);
    toolBar->setObjectName(name);
    toolBar->addActions(buttons);
    return toolBar;
}

void BudgettingMain::createToolBars()
{
    // The Budget toolbar is the only one shown at start, across the top; the other two go to the
    // left area hidden.
    tbrBudget = newToolBar(QStringLiteral("tbrBudget"), QStringLiteral("Budget"), m_budgetButtons);
    tbrBudget->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(tbrBudget);

    tbrmain = newToolBar(QStringLiteral("tbrmain"), QStringLiteral("Main"), m_mainButtons);
    addToolBar(Qt::LeftToolBarArea, tbrmain);
    tbrmain->hide();

    TbrTransSub = newToolBar(QStringLiteral("TbrTransSub"), QStringLiteral("Transactions"), m_transactionButtons);
    addToolBar(Qt::LeftToolBarArea, TbrTransSub);
    TbrTransSub->hide();

    // actionTriggered passes the clicked action, and each handler dispatches on its data() key.
    connect(tbrBudget, &QToolBar::actionTriggered, this, &BudgettingMain::tbrBudget_ButtonClick);
    connect(tbrmain, &QToolBar::actionTriggered, this, &BudgettingMain::tbrmain_ButtonClick);
    connect(TbrTransSub, &QToolBar::actionTriggered, this, &BudgettingMain::TbrTransSub_ButtonClick);
}

void BudgettingMain::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Panels are made from the texts the load already stored, so values set before the first show
    // appear at once. For example, the user's full name from the load lands in panel 1.
    for (const QString &text : std::as_const(m_panelTexts)) {
        auto *panel = new QLabel(text, bar);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(120);
        // The first panel gets stretch factor 1 and takes the spare width; the others keep their
        // 120-pixel minimum.
        bar->addPermanentWidget(panel, m_panels.isEmpty() ? 1 : 0);
        m_panels.append(panel);
    }
    // The notice is set during the load by watchTheConnection. If the writable-again handler
    // cleared it before the first show, no label is made.
    if (!m_statusNotice.isEmpty()) {
        auto *notice = new QLabel(m_statusNotice, bar);
        notice->setObjectName(QStringLiteral("lblStatusNotice"));
        bar->addWidget(notice);
    }
    // The fourth panel is a clock, as the suite's status bars show one.
    auto *clock = new QTimer(this);
    // Fires every 30 seconds, so the shown minute lags the real one by at most half a minute.
    connect(clock, &QTimer::timeout, this,
            [this] { setStatusPanel(4, QTime::currentTime().toString(QStringLiteral("hh:mm"))); });
    clock->start(30 * 1000);
}

// The colour component was handed the window by the load; the bars it colours are built now.
void BudgettingMain::applyChromeColours()
{
    // The tint component is made by applyColours. If that step failed, the bars are left
    // uncoloured rather than failing the show.
    if (!m_session.gobjTintset)
        return;
    m_session.gobjTintset->ApplyStatusbarColor(statusBar());
    m_session.gobjTintset->ApplyToolbarcolor(tbrBudget);
}

QString BudgettingMain::statusPanel(int panel) const
{
    // Panels are numbered from 1, so panel 4 is index 3; a number outside 1 to 4 is out of range.
    return m_panelTexts.at(panel - 1);
}

void BudgettingMain::setStatusPanel(int panel, const QString &text)
{
    // The text is always stored, so a later createStatusBar shows it. The label is updated only
    // once the status bar exists.
    m_panelTexts[panel - 1] = text;
    if (!m_panels.isEmpty())
        m_panels.at(panel - 1)->setText(text);
}

void BudgettingMain::runLoadSteps(const std::vector<std::function<bool()>> &steps)
{
    for (const auto &step : steps) {
        bool goOn = true;
        // When skipping, an exception leaves goOn true and the loop moves on. When not skipping,
        // the first failure that trap reports ends the load.
        if (m_skipFailedSteps) {
            try {
                // For example, once loadWallpaper has set the flag, a failure while creating the
                // data component is skipped. Each later commonDb() call then throws and is skipped
                // in turn.
                goOn = step();
            } catch (const std::exception &) {
                // With the wallpaper present a failing step is skipped and the next one runs.
            }
        } else if (!trap(mainWindow, QStringLiteral("MDIForm_Load"), [&] { goOn = step(); })) {
            return;
        }
        // A step that returns false, such as a refused session, ends the load in both modes.
        if (!goOn)
            return;
    }
}

void BudgettingMain::load(const QString &argumentText)
{
    runLoadSteps({
        [this] { return applyColours(); },
        [this] { return loadWallpaper(); },
        [this] {
            // Created before openSession, but connected through the session's connection object,
            // which ConnectDatabase opens in the next step.
            mobjCommonDb = createComponent<ICommonDb>(ProgId::CommonDb);
            mobjCommonDb->setAdocon(&m_session.adoConnection());
            mobjCommonDb->setStrTablename(QStringLiteral("ausers"));
            return true;
        },
        [this, argumentText] { return openSession(argumentText); },
        [this] { readUserName(); return true; },
        [this] {
            // The same data component serves several tables. Each step sets the table it reads
            // before calling fnreturnfield.
            commonDb().setStrTablename(QStringLiteral("acompanymaster"));
            m_companyName = TextConversion::textOf(commonDb().fnreturnfield(
                QStringLiteral("name"), QStringLiteral("companyid = ?"), {int(m_session.gintCompanyId)}));
            return true;
        },
        [this] { LoadUserRights(); return true; },
        [this] {
            // Switched back to ausers because the company step left acompanymaster set.
            commonDb().setStrTablename(QStringLiteral("ausers"));
            setStatusPanel(1, TextConversion::textOf(
                commonDb().fnreturnfield(QStringLiteral("FullName"), QStringLiteral("UserId = ? and CompanyId = ?"),
                                         {m_session.glngUserId, int(m_session.gintCompanyId)})));
            return true;
        },
        [this] {
            // Panel 3 holds the process date as dd/MM/yyyy; writeCaption repeats it in the title.
            setStatusPanel(3, m_session.gdtProcessDate.toString(QStringLiteral("dd/MM/yyyy")));
            return true;
        },
        [this] { chooseDepartment(); return true; },
        // Read apart from the caption: with failed steps skipped, a failed read
        // still leaves the caption, with an empty department name.
        [this] { readDepartmentName(); return true; },
        [this] { writeCaption(); return true; },
    });
}

bool BudgettingMain::applyColours()
{
    // Stored on the session, where applyChromeColours later finds it for the bars built on first
    // show.
    m_session.gobjTintset = createComponent<ITintset>(ProgId::Tintset);
    m_session.gobjTintset->Applytintset(this);
    return true;
}

bool BudgettingMain::loadWallpaper()
{
    // Looks only beside the executable. Its presence also switches the load into skipping failed
    // steps, so later steps keep running.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("wallpaper.jpg"));
    if (!QFileInfo::exists(path))
        return true;
    // Set before the picture is loaded, so every step after this one is skipped on failure rather
    // than ending the load.
    m_skipFailedSteps = true;
    auto *background = new QLabel(this);
    background->setObjectName(QStringLiteral("wallpaper"));
    background->setPixmap(QPixmap(path));
    background->setScaledContents(true);
    // The label becomes the central widget, scaled to fill the window's client area.
    setCentralWidget(background);
    return true;
}

bool BudgettingMain::openSession(const QString &argumentText)
{
    // Only the first call connects. m_connected is set before the attempt, so the destructor
    // clears the handlers even when the connection failed.
    if (!m_connected) {
        m_connected = true;
        if (!SessionStart::ConnectDatabase(m_session))
            return false;
        watchTheConnection();
    }
    // Set before validation, so any message the validation shows already carries this title.
    m_session.gstrMsgTitle = messageTitle;
    if (!SessionStart::fnValidUser(m_session, argumentText)) {
        // A refused command line closes the window through the log-off question, whatever the answer.
        close();
        // The process ends even if the log-off dialog's answer kept the window open.
        endProcess();
        return false;
    }
    // Read through sessionAccepted(); until then, nothing writes for this session.
    m_sessionAccepted = true;
    return true;
}

// The user learns at once what the database will not do: a file that cannot
// be written is named in the status bar, and a wait for another user's lock
// shows the busy pointer and then a window that can cancel it.
void BudgettingMain::watchTheConnection()
{
    Connection &connection = m_session.adoConnection();
    // The busy window decides each time whether to keep waiting for the lock or cancel.
    connection.setLockWaitHandler([this] { return m_busyWait.keepWaiting(); });
    // The notice is kept as text only; createStatusBar turns it into a label when the window is
    // first shown.
    if (connection.isReadOnly())
        m_statusNotice = QStringLiteral("Read only: this user cannot write the database, and nothing can be saved.");
    // The notice goes as soon as the file may be written again.
    connection.setWritableAgainHandler([this] {
        m_statusNotice.clear();
        // The label exists only after the first show, so this finds nothing when the file becomes
        // writable earlier.
        if (QWidget *notice = statusBar()->findChild<QWidget *>(QStringLiteral("lblStatusNotice"))) {
            statusBar()->removeWidget(notice);
            notice->deleteLater();
        }
    });
}

ICommonDb &BudgettingMain::commonDb() const
{
    // Not created when its step failed and failed steps are skipped: the steps that need it fail in turn.
    if (!mobjCommonDb)
        throw AppError(ErrorNumber::ObjectNotSet, QStringLiteral("Budgeting"), QStringLiteral("Object variable not set"));
    return *mobjCommonDb;
}

void BudgettingMain::readUserName()
{
    // A user id of 0 is named ADMIN without reading the table.
    if (m_session.glngUserId == 0) {
        m_session.gstrUserName = QStringLiteral("ADMIN");
        return;
    }
    // Fails, as the other reads of the start-up do, when the data component could not be made.
    commonDb();
    // One read: a user without a row keeps the name they have.
    const Recordset user(m_session.adoConnection(),
                         QStringLiteral("select username from ausers where userid = ? and companyid = ?"),
                         {m_session.glngUserId, int(m_session.gintCompanyId)});
    // eof() with no row leaves gstrUserName as it was, for example empty or set earlier in the
    // session.
    if (!user.eof())
        m_session.gstrUserName = TextConversion::textOf(user.field(0));
}

void BudgettingMain::chooseDepartment()
{
    // Modal, so the department the user picks is in the session before the name and caption steps
    // read it.
    frmdeparment dialog(m_session);
    showModal(dialog);
}

void BudgettingMain::readDepartmentName()
{
    // An id below 1 means no department, so m_departmentName stays empty and writeCaption leaves
    // the segment out.
    if (m_session.gintDepartmentId < 1)
        return;
    commonDb().setStrTablename(QStringLiteral("aDepartmentMaster"));
    m_departmentName = TextConversion::textOf(
        commonDb().fnreturnfield(QStringLiteral("DepartmentName"), QStringLiteral("departmentid = ?"),
                                 {int(m_session.gintDepartmentId)}));
}

void BudgettingMain::writeCaption()
{
    // Becomes "Orvane Budgeting  - " with two spaces before the dash, from the separate space and
    // " - " pieces.
    const QString prefix = QStringLiteral("Orvane Budgeting") + QStringLiteral(" ") + QStringLiteral(" - ");
    const QString company = m_companyName.toUpper();
    const QString date = m_session.gdtProcessDate.toString(QStringLiteral("dd/MM/yyyy"));
    // For user ADMIN this is "( ADMIN ) - " followed by the date as dd/MM/yyyy.
    const QString user = QStringLiteral("( ") + m_session.gstrUserName + QStringLiteral(" ) - ") + date;
    // With company "abc" and no department, the title is "Orvane Budgeting  - ABC  - ( ADMIN ) - "
    // and the date. A department named Sales adds "Sales - " before the user part.
    if (m_session.gintDepartmentId < 1) {
        setWindowTitle(prefix + company + QStringLiteral(" ") + QStringLiteral(" - ") + user);
        return;
    }
    setWindowTitle(prefix + company + QStringLiteral(" ") + QStringLiteral(" - ") + m_departmentName + QStringLiteral(" - ")
                   + user);
}

void BudgettingMain::SetBudgetButtonImages()
{
    // Walks all three lists, including the hidden toolbars' buttons, so their icons are ready
    // whenever those toolbars are shown.
    for (const QList<QAction *> *buttons : {&m_budgetButtons, &m_mainButtons, &m_transactionButtons}) {
        for (QAction *action : *buttons) {
            if (!action->isSeparator())
                action->setIcon(ModuleImages::image(action->data().toString()));
        }
    }
}

void BudgettingMain::DisableBudgetButtons()
{
    // Returns the two governed Budget toolbar buttons to disabled before the rights are applied,
    // whatever an earlier call left.
    buttonIn(m_budgetButtons, QStringLiteral("BudgetAllocation"))->setEnabled(false);
    buttonIn(m_budgetButtons, QStringLiteral("Reports"))->setEnabled(false);
}

void BudgettingMain::LoadUserRights()
{
    DisableBudgetButtons();
    // One row per interface the user may open in this company and module. Each row enables its
    // menu item or buttons through enableForInterface.
    Recordset rights(m_session.adoConnection(),
                     QStringLiteral("select InterfaceID from auserrights where companyid = ? and modulecode like ? "
                                    "and userid = ?"),
                     {int(m_session.gintCompanyId), moduleCode, m_session.glngUserId});
    // Any row at all enables Tran, even when none of the ids maps to a command.
    if (!rights.isEmpty())
        buttonIn(m_mainButtons, QStringLiteral("Tran"))->setEnabled(true);
    for (; !rights.eof(); rights.moveNext())
        enableForInterface(int(TextConversion::leadingNumber(rights.text(QStringLiteral("Interfaceid")))));
    // Every way to the report command follows the report catalogue.
    mnureport->setEnabled(fnReportRights());
    // Both Reports buttons copy the menu item's state, so all three routes to the report agree.
    buttonIn(m_budgetButtons, QStringLiteral("Reports"))->setEnabled(mnureport->isEnabled());
    buttonIn(m_mainButtons, QStringLiteral("Reports"))->setEnabled(mnureport->isEnabled());
}

void BudgettingMain::enableForInterface(int interfaceId)
{
    // Unknown ids are ignored. Each listed id enables only its own command, and 8001 also enables
    // both toolbar routes to budget allocation.
    switch (interfaceId) {
    case 8001:
        mnuBudgetAllocationEntry->setEnabled(true);
        buttonIn(m_transactionButtons, QStringLiteral("BAlloc"))->setEnabled(true);
        buttonIn(m_budgetButtons, QStringLiteral("BudgetAllocation"))->setEnabled(true);
        break;
    case 8002: mnutargetfixation->setEnabled(true); break;
    case 8003: mnubudgetUtilization->setEnabled(true); break;
    case 8004: mnuTargetAchievement->setEnabled(true); break;
    case 8010: mnuledgerentry->setEnabled(true); break;
    default:
        // The master ids come from HeadKind, the same source showMasterList uses to open them.
        if (interfaceId == HeadKind::budget().interfaceId)
            mnuBudget->setEnabled(true);
        else if (interfaceId == HeadKind::target().interfaceId)
            mnutarget->setEnabled(true);
        break;
    }
}

bool BudgettingMain::fnReportRights()
{
    // True when the user holds at least one report of category 6 in this company; the columns are
    // never read.
    const Recordset reports(m_session.adoConnection(),
                            QStringLiteral("SELECT * FROM aReportRights rr, aReports r WHERE rr.ReportId = r.ReportId "
                                           "AND rr.UserId = ? AND rr.CompanyId = ? AND r.ReportCatId = 6"),
                            {m_session.glngUserId, int(m_session.gintCompanyId)});
    return !reports.eof();
}

QMenu *BudgettingMain::createPopupMenu()
{
    return nullptr;
}

void BudgettingMain::closeEvent(QCloseEvent *event)
{
    // trap returns false when the dialog fails to show. The close is then accepted, so a broken
    // dialog cannot keep the window open.
    const bool asked = trap(mainWindow, QStringLiteral("MDIForm_QueryUnload"), [this] {
        FrmLogOffSystem dialog(m_session, this);
        showModal(dialog);
    });
    // The close is refused only when the dialog ran and the user did not confirm.
    if (asked && !blnUnload)
        event->ignore();
    else
        event->accept();
}

void BudgettingMain::connectCommands()
{
    connect(mnuexit, &QAction::triggered, this, &BudgettingMain::mnuexit_Click);
    connect(mnuBudget, &QAction::triggered, this, &BudgettingMain::mnuBudget_Click);
    connect(mnutarget, &QAction::triggered, this, &BudgettingMain::mnutarget_Click);
    connect(mnuBudgetAllocationEntry, &QAction::triggered, this, &BudgettingMain::mnuBudgetAllocationEntry_Click);
    connect(mnubudgetUtilization, &QAction::triggered, this, &BudgettingMain::mnubudgetUtilization_Click);
    connect(mnutargetfixation, &QAction::triggered, this, &BudgettingMain::mnutargetfixation_Click);
    connect(mnuTargetAchievement, &QAction::triggered, this, &BudgettingMain::mnuTargetAchievement_Click);
    connect(mnuledgerentry, &QAction::triggered, this, &BudgettingMain::mnuledgerentry_Click);
    connect(mnureport, &QAction::triggered, this, &BudgettingMain::mnureport_Click);
    connect(mnuVendralUserManual, &QAction::triggered, this, &BudgettingMain::mnuVendralUserManual_Click);
    connect(mnuVendralProcessFlow, &QAction::triggered, this, &BudgettingMain::mnuVendralProcessFlow_Click);
    connect(mnuAbtAdmin, &QAction::triggered, this, &BudgettingMain::mnuAbtAdmin_Click);
}

void BudgettingMain::mnuexit_Click()
{
    // Goes through closeEvent, so exit asks the log-off question like any other close.
    close();
}

frmMaster &BudgettingMain::masterBrowser()
{
    // One browser for the life of the window, as the editor's save refreshes its list.
    if (!m_master)
        m_master = new frmMaster(m_session, this);
    return *m_master;
}

// The kind of head is decided here, once, and the browser takes it from the table it lists.
void BudgettingMain::showMasterList(const HeadKind &kind)
{
    // Written to the session first, because GridPopulate and SecurityCheck take their arguments
    // from these fields.
    m_session.browser.gstrMasterTable = kind.table;
    m_session.browser.gstrMasterSql = kind.listStatement;
    m_session.browser.gintInterfaceId = kind.interfaceId;
    frmMaster &browser = masterBrowser();
    // The list statement is bound with the company id as its one parameter.
    browser.GridPopulate(m_session.browser.gstrMasterSql, {int(m_session.gintCompanyId)},
                         m_session.browser.gstrMasterTable, QString());
    browser.SecurityCheck(m_session.browser.gintInterfaceId);
    showModal(browser);
}

void BudgettingMain::mnuBudget_Click()
{
    trap(mainWindow, QStringLiteral("mnuBudget_Click"), [this] { showMasterList(HeadKind::budget()); });
}

void BudgettingMain::mnutarget_Click()
{
    trap(mainWindow, QStringLiteral("mnutarget_Click"), [this] { showMasterList(HeadKind::target()); });
}

void BudgettingMain::showModuleComponent(const QString &progId, const Properties &ownProperties)
{
    // The component is owned here and destroyed when this method returns after Show().
    std::unique_ptr<IModuleComponent> component = createComponent<IModuleComponent>(progId);
    component->setProperty(QStringLiteral("adocon"), QVariant::fromValue(&m_session.adoConnection()));
    component->setProperty(QStringLiteral("intCompanyid"), QVariant::fromValue(m_session.gintCompanyId));
    component->setProperty(QStringLiteral("intuserid"), QVariant::fromValue(m_session.glngUserId));
    component->setProperty(QStringLiteral("MsgboxTitle"), m_session.gstrMsgTitle);
    component->setProperty(QStringLiteral("ProcessDate"), m_session.gdtProcessDate);
    component->setProperty(QStringLiteral("strProjectKey"), m_session.gstrAccessToken);
    // Caller properties are set after the common ones, so a caller property with the same name
    // replaces the common value.
    for (const auto &[name, value] : ownProperties)
        component->setProperty(name, value);
    component->Show();
}

void BudgettingMain::mnuBudgetAllocationEntry_Click()
{
    trap(mainWindow, QStringLiteral("mnuBudgetAllocationEntry_Click"), [this] {
        // Allocation and utilization pass the department id as a double; the target screens pass
        // gintAuxId instead.
        showModuleComponent(ProgId::Budgeting, {departmentProperty(double(m_session.gintDepartmentId))});
    });
}

void BudgettingMain::mnubudgetUtilization_Click()
{
    trap(mainWindow, QStringLiteral("mnubudgetUtilization_Click"), [this] {
        showModuleComponent(ProgId::Utilization, {departmentProperty(double(m_session.gintDepartmentId))});
    });
}

void BudgettingMain::mnutargetfixation_Click()
{
    trap(mainWindow, QStringLiteral("mnutargetfixation_Click"), [this] {
        showModuleComponent(ProgId::Target, {departmentProperty(QVariant::fromValue(m_session.gintAuxId))});
    });
}

void BudgettingMain::mnuTargetAchievement_Click()
{
    trap(mainWindow, QStringLiteral("mnuTargetAchievement_Click"), [this] {
        showModuleComponent(ProgId::Achievement, {departmentProperty(QVariant::fromValue(m_session.gintAuxId))});
    });
}

void BudgettingMain::mnuledgerentry_Click()
{
    trap(mainWindow, QStringLiteral("mnuledgerentry_Click"), [this] {
        // Ledger entry is the one component told its interface id, the same 8010 that enables its
        // menu item.
        showModuleComponent(ProgId::Budgetentry,
                            {{QStringLiteral("intInterfaceid"), QVariant::fromValue(ledgerEntryInterfaceId)},
                             departmentProperty(QVariant::fromValue(m_session.gintDepartmentId))});
    });
}

void BudgettingMain::mnureport_Click()
{
    // The wait cursor also covers the toolbar routes that call this method.
    setCursor(Qt::WaitCursor);
    trap(mainWindow, QStringLiteral("mnuReport_Click"), [this] {
        showModuleComponent(ProgId::BudgetReports,
                            {departmentProperty(QVariant::fromValue(m_session.gintDepartmentId))});
    });
    // Back to the default pointer after a failure too: the window stays usable.
    unsetCursor();
}

void BudgettingMain::tbrBudget_ButtonClick(QAction *Button)
{
    setCursor(Qt::WaitCursor);
    const bool wasEnabled = Button->isEnabled();
    // Disabled while the command runs, because processEvents below could otherwise deliver a
    // second click on the same button.
    Button->setEnabled(false);
    bool exitRequested = false;
    trap(mainWindow, QStringLiteral("tbrBudget_ButtonClick"), [&] {
        // Lets the wait cursor and the disabled button repaint before a possibly slow component
        // opens.
        QCoreApplication::processEvents();
        const QString key = Button->data().toString();
        if (key == QLatin1String("BudgetAllocation"))
            mnuBudgetAllocationEntry_Click();
        else if (key == QLatin1String("Reports"))
            mnureport_Click();
        else if (key == QLatin1String("Exit"))
            exitRequested = true;
    });
    // Restored before the exit question, so that a cancelled exit leaves the toolbar usable.
    Button->setEnabled(wasEnabled);
    unsetCursor();
    if (exitRequested)
        close();
}

void BudgettingMain::tbrmain_ButtonClick(QAction *Button)
{
    trap(mainWindow, QStringLiteral("tbrmain_ButtonClick"), [this, Button] {
        const QString key = Button->data().toString();
        if (key == QLatin1String("Tran")) {
            TbrTransSub->setVisible(true);
        } else if (key == QLatin1String("Reports")) {
            mnureport_Click();
        } else {
            // Any key other than Tran and Reports is Exit. The sub-toolbar is hidden first, even
            // if the log-off answer then keeps the window open.
            TbrTransSub->setVisible(false);
            mnuexit_Click();
        }
    });
}

void BudgettingMain::TbrTransSub_ButtonClick(QAction *Button)
{
    trap(mainWindow, QStringLiteral("TbrTransSub_ButtonClick"), [this, Button] {
        // The sub-toolbar's only key is BAlloc, so other actions do nothing.
        if (Button->data().toString() == QLatin1String("BAlloc"))
            mnuBudgetAllocationEntry_Click();
    });
}

void BudgettingMain::mnuVendralUserManual_Click()
{
    openHelpDocument(QStringLiteral("mnuVendralUserManual_Click"), userManualPath);
}

void BudgettingMain::mnuVendralProcessFlow_Click()
{
    openHelpDocument(QStringLiteral("mnuVendralProcessFlow_Click"), processFlowPath);
}

void BudgettingMain::openHelpDocument(const QString &routineName, const QString &relativePath)
{
    // Given to trap as its error handler. It shows the install message only when the error number
    // is CannotCreateComponent.
    const auto noPdfProgram = [this](const AppError &error) {
        if (error.number() == ErrorNumber::CannotCreateComponent)
            msgBox(QStringLiteral("PDF application is not installed or corrupted.") + u'\n'
                       + QStringLiteral("Please install PDF application and try again."),
                   MsgButtons::OK, MsgIcon::Exclamation, m_session.gstrMsgTitle);
    };
    trap(mainWindow, routineName, [this, &relativePath] {
        // The documents live in the suite's folder, where the launcher is too.
        const QString mstrDocPath = FrmLogOffSystem::fnExePath(relativePath);
        OpenDocument(mstrDocPath);
    }, noPdfProgram);
}

void BudgettingMain::OpenDocument(const QString &path)
{
    const int r = Shell::current().openDocument(path);
    if (r == 0) {
        // Pops every stacked override cursor, so the message box appears with a normal pointer.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        msgBox(QStringLiteral("Erreur d'ouverture avec le fichier ") + path + u'\n' + u'\n' + QString::number(r),
               MsgButtons::OK, MsgIcon::None, QStringLiteral("ExecuteLink"));
    }
    if (r <= lastShellFailure)
        msgBox(QStringLiteral("VENDRAL PROCESS FLOW.PDF not found"), MsgButtons::OK, MsgIcon::Critical,
               m_session.gstrMsgTitle);
}

void BudgettingMain::mnuAbtAdmin_Click()
{
    trap(mainWindow, QStringLiteral("mnuAbtAdmin_Click"), [this] {
        // Made on the stack, so each click gets a fresh dialog that is destroyed when showModal
        // returns.
        frmAboutAdmin about(m_session);
        showModal(about);
    });
}

#include "moc_BudgettingMain.cpp"
