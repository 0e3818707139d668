/*
 * Builds and runs the modal editor of one head. The constructor creates, lays out and wires the
 * controls, then Form_Load fills the currency list. The first Show or activation records every
 * control's state as the baseline that Form_QueryUnload compares when it decides whether to offer
 * a save. The event filter turns Delete, Insert, Enter, double clicks and right clicks on the
 * lists into the Add, Edit and Delete menu actions; Add and Edit set strAddEditFlag and show the
 * account picker, which is loaded on demand and dropped after each use. OK and a confirmed close
 * both run HeadSave on this window, and a Stopped outcome keeps the window open.
 */
#include "frmBudandTarget.h"

#include "ForeignCurrencyMarker.h"
#include "HeadSave.h"
#include "session/LineColumns.h"
#include "base/AppError.h"
#include "data/HeadKind.h"
#include "data/ICommonDb.h"
#include "data/ICommonGen.h"
#include "data/ITintset.h"
#include "data/ProgIds.h"
#include "base/TextConversion.h"
#include "data/Trap.h"
#include "pickers/frmbudgetpopup.h"
#include "base/ComponentRegistry.h"
#include "platform/ListView.h"
#include "platform/Modal.h"
#include "platform/Prompter.h"
#include "session/FormUtilities.h"
#include "session/Session.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

// Used both as the window's object name and as the window name that every trap call reports along
// with its handler's name.
const QString editorWindow = QStringLiteral("frmBudandTarget");
// Empty until the first activation sets it to "loaded"; Form_QueryUnload treats an empty value as
// no baseline yet.
const char *const lineTagProperty = "Tag";

// Columns are added in array order, so a column's position in the array is its index in the list.
template<std::size_t N>
void addLineColumns(ListView &list, const std::array<LineColumn, N> &columns)
{
    for (const LineColumn &column : columns)
        list.addColumn(QString::fromLatin1(column.caption), column.widthTwips);
}

}

// The controls must exist before Form_Load, which tints the tab control and fills cbocurrency.
// trap's result is kept as m_loaded, which loaded() reports.
frmBudandTarget::frmBudandTarget(Session &session, FlexGrid &FlexMaster, const HeadKind &kind, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_flexMaster(FlexMaster)
    , m_kind(kind)
{
    setObjectName(editorWindow);
    createControls();
    layOutControls();
    connectEvents();
    m_loaded = trap(editorWindow, QStringLiteral("Form_Load"), [this] { Form_Load(); });
}

// m_loadedHead is set only after the whole load, so changesAHead() turns true once this
// constructor returns.
frmBudandTarget::frmBudandTarget(Session &session, FlexGrid &FlexMaster, const HeadKind &kind, const StoredHead &head,
                                 QWidget *parent)
    : frmBudandTarget(session, FlexMaster, kind, parent)
{
    m_loadedHead = head;
}

frmBudandTarget::~frmBudandTarget() = default;

// The same text builds a copy's caption and splits it again in Form_Activate, so the two must stay
// the same.
QString frmBudandTarget::copyCaptionSeparator()
{
    return QStringLiteral(" \u2014 copy of ");
}

QString frmBudandTarget::copyCaption(const QString &word, const QString &code)
{
    return word + copyCaptionSeparator() + code;
}

// Throws objectNotSet when Form_Load did not get as far as creating the component.
ICommonDb &frmBudandTarget::commonDb() const
{
    if (!mobjCommonDb)
        throw Errors::objectNotSet();
    return *mobjCommonDb;
}

const StoredHead &frmBudandTarget::loadedHead() const
{
    if (!m_loadedHead)
        throw Errors::objectNotSet();
    return *m_loadedHead;
}

// The window shows the head as it is saved now: nothing of what was entered
// stays, and the close request asks nothing until the user changes it again.
void frmBudandTarget::reloadHead(const StoredHead &now)
{
    // The loaded head is replaced first. The fields are then cleared and filled by the opener's
    // reload, and only then is the baseline recorded, so fnControlsChanged compares against the
    // reloaded values. Without a reload set, the fields stay empty.
    m_loadedHead = now;
    txtBudgetcode->clear();
    txtBudgethead->clear();
    cbocurrency->setCurrentIndex(-1);
    lvwAccountwise->clearLines();
    lvwDepartmentwise->clearLines();
    if (m_reload)
        m_reload();
    SaveControlTags(this);
}

void frmBudandTarget::showHeader(const StoredHead &head)
{
    txtBudgetcode->setText(head.code);
    txtBudgethead->setText(head.head);
    // Items are compared through idText, so an item whose data is 5.0 matches the currencyId "5".
    // With no match the current selection is left unchanged; when several items match, the last
    // one wins.
    for (int entry = 0; entry < cbocurrency->count(); ++entry) {
        if (StoredHead::idText(cbocurrency->itemData(entry).toDouble()) == head.currencyId)
            cbocurrency->setCurrentIndex(entry);
    }
}

void frmBudandTarget::createControls()
{
    // Created in the order keyboard users meet them (code, head, currency, the
    // pages and their list, OK, Close): Tab follows it. An explicit tab order
    // through the tab control's pages cuts the focus chain short on this Qt.
    frabudandtarget = named(new QGroupBox(this), QStringLiteral("frabudandtarget"));
    lblBudcode = named(new QLabel(QStringLiteral("&Budget Code:"), frabudandtarget), QStringLiteral("lblBudcode"));
    txtBudgetcode = named(new QLineEdit(frabudandtarget), QStringLiteral("txtBudgetcode"));
    lblBugethead = named(new QLabel(QStringLiteral("Budget &Head:"), frabudandtarget), QStringLiteral("lblBugethead"));
    txtBudgethead = named(new QLineEdit(frabudandtarget), QStringLiteral("txtBudgethead"));
    Label1 = named(new QLabel(QStringLiteral("Cu&rrency :"), frabudandtarget), QStringLiteral("Label1"));
    cbocurrency = named(new QComboBox(frabudandtarget), QStringLiteral("cbocurrency"));
    sstabbudget = named(new QTabWidget(this), QStringLiteral("sstabbudget"));
    createLists();
    cmdOK = named(new QPushButton(QStringLiteral("&OK"), this), QStringLiteral("cmdOK"));
    cmdCancel = named(new QPushButton(QStringLiteral("&Close"), this), QStringLiteral("cmdCancel"));
    // Enter in a field must not save or close: the buttons are pressed on purpose only.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    // The menu is shown as a context menu by list_MouseDown, which enables its actions for the
    // list under the mouse.
    mnufile = named(new QMenu(QStringLiteral("file"), this), QStringLiteral("mnufile"));
    mnuAdd = named(mnufile->addAction(QStringLiteral("&Add")), QStringLiteral("mnuAdd"));
    mnuEdit = named(mnufile->addAction(QStringLiteral("&Edit")), QStringLiteral("mnuEdit"));
    mnuDel = named(mnufile->addAction(QStringLiteral("&Delete")), QStringLiteral("mnuDel"));

    // The buddies let the labels' mnemonics Alt+B, Alt+H and Alt+R move the focus to their fields.
    lblBudcode->setBuddy(txtBudgetcode);
    lblBugethead->setBuddy(txtBudgethead);
    Label1->setBuddy(cbocurrency);
    // With tracking on, MouseMove reaches eventFilter without a button held, so the code's tooltip
    // keeps up with its text.
    txtBudgetcode->setMouseTracking(true);
    cbocurrency->setMinimumContentsLength(20);
}

void frmBudandTarget::createLists()
{
    lvwAccountwise = named(new ListView(sstabbudget), QStringLiteral("lvwAccountwise"));
    addLineColumns(*lvwAccountwise, AccountwiseColumn::all);
    lvwDepartmentwise = named(new ListView(sstabbudget), QStringLiteral("lvwDepartmentwise"));
    addLineColumns(*lvwDepartmentwise, DepartmentwiseColumn::all);

    // Named as their pages are, and read from the account's name on.
    lvwAccountwise->setAccessibleName(QStringLiteral("Accountwise lines"));
    lvwDepartmentwise->setAccessibleName(QStringLiteral("Departmentwise lines"));
    lvwAccountwise->setNameColumn(AccountwiseColumn::AccountDescription);
    lvwDepartmentwise->setNameColumn(DepartmentwiseColumn::AccountDescription);

    // Alt+A and Alt+D reach the pages from anywhere in the window; added in the order of LinePage.
    sstabbudget->addTab(lvwAccountwise, QStringLiteral("&Accountwise"));
    sstabbudget->addTab(lvwDepartmentwise, QStringLiteral("&Departmentwise"));
}

void frmBudandTarget::layOutControls()
{
    // The head field spans columns 1 and 2, and column 2 stretches twice as much as column 1, so
    // the head field grows widest.
    auto *header = new QGridLayout(frabudandtarget);
    header->addWidget(lblBudcode, 0, 0);
    header->addWidget(txtBudgetcode, 0, 1);
    header->addWidget(lblBugethead, 1, 0);
    header->addWidget(txtBudgethead, 1, 1, 1, 2);
    header->addWidget(Label1, 2, 0);
    header->addWidget(cbocurrency, 2, 1);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(2, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *window = new QVBoxLayout(this);
    window->addWidget(frabudandtarget);
    window->addWidget(sstabbudget, 1);
    window->addLayout(buttons);

    // Wide enough for the lists' visible columns; narrower windows scroll them.
    resize(960, 560);
}

void frmBudandTarget::connectEvents()
{
    connect(cmdOK, &QPushButton::clicked, this, &frmBudandTarget::cmdOK_Click);
    // Close goes through the overridden reject, so Form_QueryUnload runs as it does for Esc.
    connect(cmdCancel, &QPushButton::clicked, this, &frmBudandTarget::reject);
    connect(txtBudgethead, &QLineEdit::textChanged, this, &frmBudandTarget::txtBudgethead_Change);
    // The currency tooltip is refreshed whenever the drop-down list scrolls.
    connect(cbocurrency->view()->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &frmBudandTarget::cbocurrency_Scroll);
    connect(mnuAdd, &QAction::triggered, this, &frmBudandTarget::mnuAdd_Click);
    connect(mnuEdit, &QAction::triggered, this, &frmBudandTarget::mnuEdit_Click);
    connect(mnuDel, &QAction::triggered, this, &frmBudandTarget::mnuDel_Click);
    // A page change first shows or hides the picker's department field for that page, then runs
    // the focus handler below.
    connect(sstabbudget, &QTabWidget::currentChanged, this, &frmBudandTarget::sstabbudget_Click);
    // A page chosen from the keyboard (Alt+A, Alt+D, Ctrl+Tab) takes the focus to
    // its list, where Insert adds a line.
    connect(sstabbudget, &QTabWidget::currentChanged, this, [this](int tab) {
        ListView *list = listOfTab(tab);
        const QWidget *focus = focusWidget();
        // The focus moves only while the window is shown, and only when no widget has it or the
        // focused one is inside the tab control; otherwise it stays where it is.
        if (list && isVisible() && (!focus || sstabbudget->isAncestorOf(focus)))
            list->setFocus(Qt::TabFocusReason);
    });
    connect(lvwAccountwise, &QTreeWidget::itemClicked, this, &frmBudandTarget::lvwAccountwise_ItemClick);
    txtBudgetcode->installEventFilter(this);
    // The marker is parented to this window. The department-wise list passes its department column
    // only when the kind keeps a currency on lines, and -1 otherwise.
    new ForeignCurrencyMarker(m_session, cbocurrency,
                              {{lvwAccountwise, AccountwiseColumn::AccountID, AccountwiseColumn::Currency, -1},
                               {lvwDepartmentwise, DepartmentwiseColumn::AccountID, DepartmentwiseColumn::Currency,
                                m_kind.departmentCurrencyOnLines ? int(DepartmentwiseColumn::DepartmentID) : -1}},
                              this);
    watchList(lvwAccountwise);
    watchList(lvwDepartmentwise);
}

// Keys arrive at the list itself while mouse events arrive at its viewport, so both are filtered.
// Every insert, removal or selection change runs keepALineSelected.
void frmBudandTarget::watchList(ListView *list)
{
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    list->viewport()->setMouseTracking(true);
    QAbstractItemModel *lines = list->model();
    const auto keep = [this, list] { keepALineSelected(list); };
    connect(lines, &QAbstractItemModel::rowsInserted, this, keep);
    connect(lines, &QAbstractItemModel::rowsRemoved, this, keep);
    connect(list, &QTreeWidget::itemSelectionChanged, this, keep);
}

// The tint is applied only when the session has one.
void frmBudandTarget::Form_Load()
{
    if (m_session.gobjTintset) {
        m_session.gobjTintset->Applytintset(this);
        m_session.gobjTintset->Applytabcolor(sstabbudget);
    }
    sstabbudget->setCurrentIndex(LinePage::Accountwise);
    // This makes the next Show or activation record the baseline.
    blnFirstActivate = true;
    mobjCommonDb = createComponent<ICommonDb>(ProgId::CommonDb);
    mobjCommonGen = createComponent<ICommonGen>(ProgId::CommonGen);
    // The component is given the session's connection and the currency table before it fills
    // cbocurrency from the currencyid and Currencyname columns.
    mobjCommonDb->setAdocon(&m_session.adoConnection());
    mobjCommonDb->setStrTablename(QStringLiteral("acurrencymaster"));
    mobjCommonDb->populatecomboorlist(cbocurrency, QStringLiteral("currencyid"), QStringLiteral("Currencyname"));
}

bool frmBudandTarget::event(QEvent *event)
{
    // The show counts as the first activation: the platform's activation may come
    // later or, on some platforms, not at all.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(event);
}

// Runs on every Show and every activation, so the steps before the first-activation test repeat
// each time.
void frmBudandTarget::Form_Activate()
{
    trap(editorWindow, QStringLiteral("Form_Activate"), [this] {
        // A copy's caption names the kind before it says what it copies.
        strbudgettarget = HeadKind::forCaption(windowTitle().section(copyCaptionSeparator(), 0, 0)).word;
        // A currency the opener locked becomes selectable again; the locked OK still stops the save.
        cbocurrency->setEnabled(true);
        if (!blnFirstActivate)
            return;
        blnFirstActivate = false;
        // Only the first activation records the baseline, so it holds whatever the opener loaded
        // before showing the window.
        setProperty(lineTagProperty, QStringLiteral("loaded"));
        SaveControlTags(this);
    });
}

void frmBudandTarget::reject()
{
    if (Form_QueryUnload())
        QDialog::reject();
}

// QDialog::reject is called directly so the question is not asked a second time by the overridden
// reject.
void frmBudandTarget::closeEvent(QCloseEvent *event)
{
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    QDialog::reject();
    event->accept();
}

bool frmBudandTarget::Form_QueryUnload()
{
    // Stays true on every path except a save that saveBeforeClose reports as not done.
    bool mayClose = true;
    trap(editorWindow, QStringLiteral("Form_QueryUnload"), [this, &mayClose] {
        // Before the first activation there is no baseline, and a locked OK cannot save.
        if (!cmdOK->isEnabled() || property(lineTagProperty).toString().isEmpty())
            return;
        if (!fnControlsChanged(this))
            return;
        if (msgBox(QStringLiteral("Save Changes?"), MsgButtons::YesNo, MsgIcon::Information, m_session.gstrMsgTitle, 2)
            != MsgResult::Yes)
            return;
        mayClose = saveBeforeClose();
    });
    return mayClose;
}

// When a save is Stopped but OK is still enabled, the window stays open so the entries can be
// corrected.
bool frmBudandTarget::saveBeforeClose()
{
    // A save that names no kind of head, or finds its head deleted, closes the
    // window without writing, as OK does; so does a save whose refresh failed after the commit.
    return runSave() != HeadSave::Outcome::Stopped || !cmdOK->isEnabled();
}

void frmBudandTarget::cmdOK_Click()
{
    // Any outcome other than Stopped closes the window as accepted.
    if (runSave() != HeadSave::Outcome::Stopped)
        accept();
}

HeadSave::Outcome frmBudandTarget::runSave()
{
    // Each save builds a new HeadSave on this window. m_headGone is reset by every save, so after
    // a save the opener reads the latest outcome.
    const HeadSave::Outcome outcome = HeadSave(m_session, *this).run();
    m_headGone = outcome == HeadSave::Outcome::Gone;
    return outcome;
}

void frmBudandTarget::txtBudgetcode_MouseMove()
{
    trap(editorWindow, QStringLiteral("txtBudgetcode_MouseMove"), [this] { txtBudgetcode->setToolTip(txtBudgetcode->text()); });
}

void frmBudandTarget::txtBudgethead_Change()
{
    trap(editorWindow, QStringLiteral("txtBudgethead_Change"), [this] { txtBudgethead->setToolTip(txtBudgethead->text()); });
}

void frmBudandTarget::cbocurrency_Scroll()
{
    trap(editorWindow, QStringLiteral("cbocurrency_Scroll"), [this] { cbocurrency->setToolTip(cbocurrency->currentText()); });
}

void frmBudandTarget::mnuAdd_Click()
{
    trap(editorWindow, QStringLiteral("mnuadd_Click"), [this] { showPopup(QStringLiteral("A")); });
}

void frmBudandTarget::mnuEdit_Click()
{
    trap(editorWindow, QStringLiteral("mnuEdit_Click"), [this] { showPopup(QStringLiteral("E")); });
}

void frmBudandTarget::mnuDel_Click()
{
    trap(editorWindow, QStringLiteral("mnudel_Click"), [this] { deleteSelectedLine(); });
}

void frmBudandTarget::showPopup(const QString &flag)
{
    // The flag comes first: a picker loaded now reads it.
    strAddEditFlag = flag;
    // When no list page is current nothing is shown, though the flag has already been set.
    const int tab = sstabbudget->currentIndex();
    if (!listOfTab(tab))
        return;
    // The picker may already be loaded by a page change; it is then reused with its department
    // field set again for the current page.
    frmbudgetpopup &popup = loadPopup();
    showDepartmentField(popup, tab);
    showModal(popup);
    // Every way out of the picker closes it; the next command loads it anew.
    m_popup.reset();
    // The focus stays on the list the picker wrote, so that Insert adds the next line.
    if (ListView *list = listOfTab(tab))
        list->setFocus(Qt::OtherFocusReason);
}

void frmBudandTarget::deleteSelectedLine()
{
    const int tab = sstabbudget->currentIndex();
    // A current index with no list gives nullptr and ends the command.
    ListView *list = listOfTab(tab);
    // An empty list has no line to name or to delete.
    if (!list || list->count() == 0)
        return;
    // The line is named by its account on the account-wise list, by its department on the other.
    const int nameColumn = tab == LinePage::Accountwise ? int(AccountwiseColumn::AccountDescription)
                                                        : int(DepartmentwiseColumn::Department);
    // The named line is the selected one, which keepALineSelected keeps present whenever the list
    // has lines.
    const QString name = list->subItem(list->selectedPosition(), nameColumn);
    if (msgBox(QStringLiteral("Are you sure you want to delete condition - ") + name, MsgButtons::YesNo,
               MsgIcon::Question, m_session.gstrMsgTitle)
        != MsgResult::Yes)
        return;
    commonDb().fnDeleteListview(true, list, true);
}

frmbudgetpopup &frmBudandTarget::loadPopup()
{
    // The picker is created only when none is loaded. It receives both lists, the tab control and
    // the flag, and the session's tintset may be null.
    if (!m_popup)
        m_popup = std::make_unique<frmbudgetpopup>(
            AccountPickerSource{m_session.adoConnection(), m_kind, m_session.gintCompanyId, m_session.gstrMsgTitle,
                                m_session.gobjTintset.get()},
            *lvwAccountwise, *lvwDepartmentwise, *sstabbudget, strAddEditFlag, this);
    return *m_popup;
}

void frmBudandTarget::showDepartmentField(frmbudgetpopup &popup, int tab)
{
    // The department label and combo are visible only on the department-wise page, for example tab
    // 1.
    popup.lblDepartment->setVisible(tab == LinePage::Departmentwise);
    popup.Cbodepartment->setVisible(tab == LinePage::Departmentwise);
}

void frmBudandTarget::sstabbudget_Click(int tab)
{
    trap(editorWindow, QStringLiteral("sstabbudget_Click"), [this, tab] {
        // Every page change loads the picker if needed, so budgetPopup() can return it while it is
        // hidden.
        if (listOfTab(tab))
            showDepartmentField(loadPopup(), tab);
    });
}

ListView *frmBudandTarget::listOfTab(int tab) const
{
    // Any index other than the two pages, such as -1 when no tab is current, gives nullptr, and
    // every caller then does nothing.
    switch (tab) {
    case LinePage::Accountwise: return lvwAccountwise;
    case LinePage::Departmentwise: return lvwDepartmentwise;
    default: return nullptr;
    }
}

bool frmBudandTarget::eventFilter(QObject *watched, QEvent *event)
{
    // The code field's MouseMove is not consumed: it still reaches the field after the tooltip is
    // set.
    if (watched == txtBudgetcode && event->type() == QEvent::MouseMove)
        txtBudgetcode_MouseMove();
    for (ListView *list : {lvwAccountwise, lvwDepartmentwise}) {
        if (watched == list || watched == list->viewport())
            return listEvent(list, event) || QDialog::eventFilter(watched, event);
    }
    return QDialog::eventFilter(watched, event);
}

bool frmBudandTarget::listEvent(ListView *list, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Delete maps to 46 and Insert to 45, the codes list_KeyDown tests; both keys are
        // consumed.
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Insert) {
            list_KeyDown(list, key->key() == Qt::Key_Delete ? 46 : 45);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Ctrl+Enter types a line feed.
            list_KeyPress(list, key->modifiers().testFlag(Qt::ControlModifier) ? 10 : 13);
            return true;
        }
        // Every other key, such as the arrows, passes on to the list.
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // A double click is consumed, so the list's own double-click handling never runs.
        list_DblClick(list);
        return true;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A press is not consumed: the list still changes its selection after the context menu has
        // been prepared.
        list_MouseDown(list, mouse->button(), mouse->globalPosition().toPoint());
        return false;
    }
    case QEvent::MouseMove:
        list_MouseMove(list);
        return false;
    default:
        return false;
    }
}

void frmBudandTarget::list_KeyDown(ListView *list, int keyCode)
{
    trap(editorWindow, list->objectName() + QStringLiteral("_KeyDown"), [this, keyCode] {
        if (keyCode == 46)
            mnuDel_Click();
        // Insert adds a line whatever the list holds; Enter on a list with lines changes one.
        else if (keyCode == 45)
            mnuAdd_Click();
    });
}

void frmBudandTarget::list_KeyPress(ListView *list, int keyAscii)
{
    trap(editorWindow, list->objectName() + QStringLiteral("_KeyPress"), [this, list, keyAscii] {
        // Enter changes the selected line when the list has lines; Enter on an empty list and
        // Ctrl+Enter (10) always add one.
        if (keyAscii == 13 && list->count() > 0)
            mnuEdit_Click();
        else if (keyAscii == 13 || keyAscii == 10)
            mnuAdd_Click();
    });
}

void frmBudandTarget::list_DblClick(ListView *list)
{
    trap(editorWindow, list->objectName() + QStringLiteral("_DblClick"), [this, list] {
        // A double click on a list with lines edits the selected line, even when the click falls
        // below the last line.
        if (list->count() > 0)
            mnuEdit_Click();
        else
            mnuAdd_Click();
    });
}

void frmBudandTarget::list_MouseDown(ListView *list, Qt::MouseButton button, const QPoint &globalPos)
{
    trap(editorWindow, list->objectName() + QStringLiteral("_MouseDown"), [this, list, button, globalPos] {
        if (button != Qt::RightButton)
            return;
        const bool hasLines = list->count() > 0;
        // Add is always offered, while Edit and Delete only when the list has a line to work on.
        mnuAdd->setEnabled(true);
        mnuEdit->setEnabled(hasLines);
        mnuDel->setEnabled(hasLines);
        mnufile->popup(globalPos);
    });
}

void frmBudandTarget::list_MouseMove(ListView *list)
{
    trap(editorWindow, list->objectName() + QStringLiteral("_MouseMove"), [this, list] {
        if (list->count() < 1)
            return;
        const int selected = list->selectedPosition();
        // The account-wise list gives tooltips to its account name; the department-wise list gives
        // them to both its account name and its department.
        const QList<int> named = list == lvwAccountwise
                                     ? QList<int>{AccountwiseColumn::AccountDescription}
                                     : QList<int>{DepartmentwiseColumn::AccountDescription, DepartmentwiseColumn::Department};
        for (int subItem : named) {
            const QString text = list->subItem(selected, subItem);
            // Empty cells get no tooltip.
            if (!text.isEmpty())
                list->setSubItemToolTip(selected, subItem, text);
        }
    });
}

void frmBudandTarget::lvwAccountwise_ItemClick()
{
    trap(editorWindow, QStringLiteral("lvwAccountwise_ItemClick"), [this] {
        const int selected = lvwAccountwise->selectedPosition();
        const QString id = lvwAccountwise->subItem(selected, AccountwiseColumn::AccountID);
        if (!id.isEmpty())
            lvwAccountwise->setSubItemToolTip(selected, AccountwiseColumn::AccountID, TextConversion::inNumberFormat(id));
        const QString description = lvwAccountwise->subItem(selected, AccountwiseColumn::AccountDescription);
        if (!description.isEmpty())
            lvwAccountwise->setSubItemToolTip(selected, AccountwiseColumn::AccountDescription, description);
    });
}

void frmBudandTarget::keepALineSelected(ListView *list)
{
    // The commands work on the selected line: a list with lines always has one,
    // the first when lines arrive, the one that took a deleted line's place.
    if (list->count() == 0 || list->selectedPosition() >= 0)
        return;
    QTreeWidgetItem *current = list->currentItem();
    // A current item that is not top-level gives -1, and having none gives 0; qBound turns -1 into
    // 0 and keeps any index within the list, so in a 3-line list the selection stays between 0 and
    // 2.
    const int position = current ? list->indexOfTopLevelItem(current) : 0;
    list->selectLine(qBound(0, position, list->count() - 1));
}

#include "moc_frmBudandTarget.cpp"
