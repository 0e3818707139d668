/*
 * A dialog that adds lines to the editor's account-wise or department-wise list, or changes the
 * selected line there, depending on which page the editor's tab widget shows. The constructor
 * builds, lays out and wires the controls, then runs Form_Load, which creates the database
 * helpers, fills the account and department boxes for the company and, in change mode, loads the
 * selected line into them. OK resolves both boxes' typed text through TypedChoice, rejects
 * duplicates across both lists, then writes a new line or overwrites the selected one. The
 * navigation buttons move the list's selection through ShowLine, which loads that line's ids back
 * into the boxes.
 */
#include "frmbudgetpopup.h"

#include "TypedChoice.h"

#include "base/AppError.h"
#include "data/HeadKind.h"
#include "data/ICommonDb.h"
#include "data/ICommonGen.h"
#include "data/ITintset.h"
#include "data/ProgIds.h"
#include "base/TextConversion.h"
#include "data/Trap.h"
#include "session/LineColumns.h"
#include "base/ComponentRegistry.h"
#include "platform/DirectedIcon.h"
#include "platform/ListView.h"
#include "platform/Prompter.h"
#include "platform/ScreenFit.h"
#include "session/FormUtilities.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyleOption>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Object name of the dialog, and the window name passed to every trap call here.
const QString pickerWindow = QStringLiteral("frmbudgetpopup");

// The selected line's position; a list without one raises, as reading its selected line does.
int selectedLine(const ListView *list)
{
    const int position = list->selectedPosition();
    // A negative position means the list has no selected line.
    if (position < 0)
        throw Errors::objectNotSet();
    return position;
}

}

frmbudgetpopup::frmbudgetpopup(const AccountPickerSource &source, ListView &accountwise, ListView &departmentwise,
                               const QTabWidget &pages, const QString &addEditFlag, QWidget *parent)
    : QDialog(parent)
    , m_source(source)
    , m_accountwise(accountwise)
    , m_departmentwise(departmentwise)
    , m_pages(pages)
    , m_addEditFlag(addEditFlag)
{
    setObjectName(pickerWindow);
    setWindowTitle(QStringLiteral("Budget"));
    // The controls must exist and be connected before Form_Load fills the boxes and, in change
    // mode, ShowLine writes into them.
    createControls();
    layOutControls();
    connectEvents();
    // Form_Load runs inside trap, tagged with this window's name and the handler's name, as every
    // handler here is.
    trap(pickerWindow, QStringLiteral("Form_Load"), [this] { Form_Load(); });
}

frmbudgetpopup::~frmbudgetpopup() = default;

void frmbudgetpopup::createControls()
{
    // Every control is created with the dialog or the frame as its parent, so Qt deletes them with
    // the dialog.
    Frame1 = named(new QGroupBox(this), QStringLiteral("Frame1"));
    Label1 = named(new QLabel(QStringLiteral("Account Name:"), Frame1), QStringLiteral("Label1"));
    cboAcc = named(new QComboBox(Frame1), QStringLiteral("cboAcc"));
    lblDepartment = named(new QLabel(QStringLiteral("Department:"), Frame1), QStringLiteral("lblDepartment"));
    Cbodepartment = named(new QComboBox(Frame1), QStringLiteral("Cbodepartment"));
    cmdFirst = navigationButton(QStringLiteral("cmdFirst"), QStyle::SP_MediaSkipBackward, QStringLiteral("First line"));
    cmdPrev = navigationButton(QStringLiteral("cmdPrev"), QStyle::SP_MediaSeekBackward, QStringLiteral("Previous line"));
    cmdNext = navigationButton(QStringLiteral("cmdNext"), QStyle::SP_MediaSeekForward, QStringLiteral("Next line"));
    cmdLast = navigationButton(QStringLiteral("cmdLast"), QStyle::SP_MediaSkipForward, QStringLiteral("Last line"));
    CmdOk = named(new QPushButton(QStringLiteral("&Ok"), this), QStringLiteral("CmdOk"));
    CmdClose = named(new QPushButton(QStringLiteral("&Close"), this), QStringLiteral("CmdClose"));
    lblLine = named(new QLabel(Frame1), QStringLiteral("lblLine"));
    // Both TypedChoice objects take their combo as parent, so they are deleted with it; they can
    // only be made once the combos exist.
    m_typedAccount = new TypedChoice(cboAcc);
    m_typedDepartment = new TypedChoice(Cbodepartment);

    // Enter stores the line wherever no other button has the focus.
    CmdOk->setDefault(true);
    Label1->setBuddy(cboAcc);
    lblDepartment->setBuddy(Cbodepartment);
    // Keeps each box at least 32 characters wide, whatever the names loaded into it.
    cboAcc->setMinimumContentsLength(32);
    Cbodepartment->setMinimumContentsLength(32);
}

QPushButton *frmbudgetpopup::navigationButton(const QString &objectName, QStyle::StandardPixmap icon,
                                              const QString &name)
{
    auto *button = named(new QPushButton(this), objectName);
    // Drawn left to right and mirrored under a right-to-left layout: the arrows point the way they move.
    QStyleOption leftToRight;
    leftToRight.initFrom(button);
    leftToRight.direction = Qt::LeftToRight;
    button->setIcon(DirectedIcon::forDirection(style()->standardIcon(icon, &leftToRight, button), layoutDirection()));
    // The tooltip and accessible name carry the same words, because the button shows only an icon.
    button->setToolTip(name);
    button->setAccessibleName(name);
    return button;
}

void frmbudgetpopup::layOutControls()
{
    // Account in row 0, department in row 1, and the line label in row 2 under the boxes; column 1
    // stretches so the boxes take the spare width.
    auto *frame = new QGridLayout(Frame1);
    frame->addWidget(Label1, 0, 0);
    frame->addWidget(cboAcc, 0, 1);
    frame->addWidget(lblDepartment, 1, 0);
    frame->addWidget(Cbodepartment, 1, 1);
    frame->addWidget(lblLine, 2, 1);
    frame->setColumnStretch(1, 1);

    // The four navigation buttons sit at the left, then a stretch, then Ok and Close at the right
    // end.
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {cmdFirst, cmdPrev, cmdNext, cmdLast})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdClose);

    auto *window = new QVBoxLayout(this);
    window->addWidget(Frame1);
    window->addLayout(buttons);

    // Keyboard users pick the account, the department, then store the line.
    const QList<QWidget *> order{cboAcc, Cbodepartment, CmdOk, CmdClose, cmdFirst, cmdPrev, cmdNext, cmdLast};
    // Each widget is chained after the one before it. The 8 widgets give 7 setTabOrder calls, from
    // cboAcc to Cbodepartment through cmdNext to cmdLast.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void frmbudgetpopup::connectEvents()
{
    connect(CmdOk, &QPushButton::clicked, this, &frmbudgetpopup::cmdOK_Click);
    // Close rejects the dialog without storing. Lines stored earlier stay in the editor's lists,
    // because each store writes straight into them.
    connect(CmdClose, &QPushButton::clicked, this, &frmbudgetpopup::reject);
    connect(cmdFirst, &QPushButton::clicked, this, &frmbudgetpopup::cmdFirst_Click);
    connect(cmdPrev, &QPushButton::clicked, this, &frmbudgetpopup::cmdPrev_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmbudgetpopup::cmdNext_Click);
    connect(cmdLast, &QPushButton::clicked, this, &frmbudgetpopup::cmdLast_Click);
    // Filters go on both the box and its line edit, because Enter may arrive at either;
    // eventFilter routes it.
    for (QComboBox *box : {cboAcc, Cbodepartment}) {
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    // Enter on a list of matches reaches the box past its filters, and the list
    // takes its highlighted entry after the box has seen the key: the line is
    // stored once it has, so that the emptied department box stays empty.
    connect(cboAcc->lineEdit(), &QLineEdit::returnPressed, this, [this] { cboAcc_KeyPress(13); });
    // Queued, unlike the account box's handler, so cmdOK_Click runs only after the list of matches
    // has applied its entry for this Enter.
    connect(Cbodepartment->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { QMetaObject::invokeMethod(this, &frmbudgetpopup::cmdOK_Click, Qt::QueuedConnection); });
}

// The picker stands beside the editor, where the lines it adds stay in view: by
// its frame, clear of the editor's fields and lines (the pages and all above
// them) wherever the screen leaves room for that.
void frmbudgetpopup::placeBesideLines()
{
    const ListView *list = currentList();
    // Placement is skipped when the page has no list, the list is hidden, or the dialog has no
    // screen yet.
    if (!list || !list->isVisible() || !screen())
        return;
    const QWidget *editor = list->window();
    // The pages' rectangle in global coordinates, built from the tab widget's top-left corner and
    // its size.
    const QRect pages(m_pages.mapToGlobal(QPoint(0, 0)), m_pages.size());
    const QRect inner = editor->geometry();
    // Spans the editor's full inner width, from its top edge down to the bottom of the pages: the
    // area the picker should not cover.
    const QRect fieldsAndLines(inner.topLeft(), QPoint(inner.right(), pages.bottom()));
    const QRect outer = editor->frameGeometry();
    const QRect free = screen()->availableGeometry();
    // The dialog's size including its window frame, so the candidates are weighed as whole
    // windows.
    const QSize size = geometry().size().grownBy(ScreenFit::frameMargins(*this));
    const int gap = 8;
    // Candidate positions, in order: right of the editor's frame, left of it, under the pages,
    // under the editor, above it, and last the bottom-right corner of the free screen area. For
    // example, a frame whose right edge is x=899 gives x=908 for the first.
    const QList<QPoint> places{{outer.right() + 1 + gap, outer.top()},
                               {outer.left() - gap - size.width(), outer.top()},
                               {pages.left(), pages.bottom() + 1 + gap},
                               {outer.left(), outer.bottom() + 1 + gap},
                               {outer.left(), outer.top() - gap - size.height()},
                               {free.right() + 1 - size.width(), free.bottom() + 1 - size.height()}};
    // A window's position is that of its frame.
    move(ScreenFit::clearPlace(size, places, {fieldsAndLines}, free));
}

void frmbudgetpopup::Form_Load()
{
    // Armed here, so only the first show or activation after loading runs Form_Activate's body.
    blnFirstActivate = true;
    // Colours are applied only when a colour set was loaded; a null tintset leaves the default
    // look.
    if (m_source.tintset)
        m_source.tintset->Applytintset(this);
    // commonDb() and commonGen() throw objectNotSet until these two assignments have run.
    mobjCommonDb = createComponent<ICommonDb>(ProgId::CommonDb);
    mobjCommonGen = createComponent<ICommonGen>(ProgId::CommonGen);
    // The connection is set before the two populate calls that follow.
    mobjCommonDb->setAdocon(&m_source.connection);
    setWindowTitle(m_source.kind.word + QStringLiteral(" Accounts"));
    // The company id is bound to the ? placeholder in each query rather than spliced into the SQL
    // text.
    const QVariantList company{int(m_source.companyId)};
    // setStrTablename sets the tables for the next query, so each populate call is preceded by its
    // own set.
    mobjCommonDb->setStrTablename(QStringLiteral("aaccountmaster ac,agroupmaster ag, asettings s"));
    // Fills the box with income or expense accounts of this company, sorted by description, keyed
    // by accountid. storeAccountwiseLine reads the key back through currentData() as the account
    // id.
    mobjCommonDb->populatecomboorlist(
        cboAcc, QStringLiteral("accountid"), QStringLiteral("accountdesc"),
        QStringLiteral("ac.groupid=ag.groupid and ")
            + HeadKind::incomeOrExpense(QStringLiteral("ag"))
            + QStringLiteral(" and ac.companyid=s.companyid and ac.CompanyID=?")
            + QStringLiteral(" order by accountdesc"),
        company);
    mobjCommonDb->setStrTablename(QStringLiteral("adepartmentmaster"));
    mobjCommonDb->populatecomboorlist(Cbodepartment, QStringLiteral("DepartmentID"), QStringLiteral("DepartmentName"),
                                      QStringLiteral("CompanyID=? order by DepartmentName"), company);
    // Runs after both boxes are filled, because showing a line selects its account and department
    // in them.
    showSelectedLineToChange();
    // The account-wise list decides, on either page.
    if (m_accountwise.count() == 0)
        setNavigation(false, false, false, false);
}

void frmbudgetpopup::showSelectedLineToChange()
{
    // Only the flag "E" loads a line at this point; any other flag leaves the boxes empty.
    if (m_addEditFlag != QLatin1String("E"))
        return;
    // The selected line is found by its number, which stays its position while lines are numbered 1, 2, 3 …
    ListView *list = currentList();
    if (!list || list->count() < 1)
        return;
    // The line's leading number picks the line. For example, a selected line reading "3" gives
    // ShowLine(3), which selects position 2.
    ShowLine(TextConversion::toInt16(TextConversion::leadingNumber(list->lineText(selectedLine(list)))));
}

bool frmbudgetpopup::event(QEvent *event)
{
    if (event->type() == QEvent::Show)
        placeBesideLines();
    // The show counts as the first activation, whatever the platform's activation does.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(event);
}

void frmbudgetpopup::Form_Activate()
{
    trap(pickerWindow, QStringLiteral("Form_Activate"), [this] {
        // Only the first activation after Form_Load does the work; later ones return here.
        if (!blnFirstActivate)
            return;
        blnFirstActivate = false;
        setProperty("Tag", QStringLiteral("loaded"));
        SaveControlTags(this);
    });
}

bool frmbudgetpopup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and keypad Enter are handled alike.
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // The account combo moves on: its Enter does not store the line.
        if (enter && (watched == cboAcc || watched == cboAcc->lineEdit())) {
            cboAcc_KeyPress(13);
            // Consumed, so neither the combo box nor the dialog's default Ok button also acts on
            // this Enter.
            return true;
        }
        if (enter && (watched == Cbodepartment || watched == Cbodepartment->lineEdit())) {
            // Enter in the department box stores the line. It is consumed so that the default
            // button does not store it a second time.
            cmdOK_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmbudgetpopup::cboAcc_KeyPress(int keyAscii)
{
    trap(pickerWindow, QStringLiteral("cboAcc_KeyPress"), [this, keyAscii] {
        // Only key code 13 takes the typed account; every key code still goes to EnterAsTab.
        if (keyAscii == 13)
            m_typedAccount->take();
        EnterAsTab(keyAscii);
    });
}

void frmbudgetpopup::cmdOK_Click()
{
    trap(pickerWindow, QStringLiteral("cmdOK_Click"), [this] {
        // Both boxes' typed text is resolved first, so text the user never confirmed still counts.
        // Text that matches nothing leaves the box at -1, which the store then refuses.
        m_typedAccount->take();
        m_typedDepartment->take();
        const int page = m_pages.currentIndex();
        // On any other page, OK stores nothing.
        if (page == LinePage::Accountwise)
            storeAccountwiseLine();
        else if (page == LinePage::Departmentwise)
            storeDepartmentwiseLine();
    });
}

void frmbudgetpopup::storeAccountwiseLine()
{
    ListView *lvw = &m_accountwise;
    // With at least one line, navigation is switched on before validation, whether or not the
    // store succeeds.
    if (lvw->count() >= 1)
        setNavigation(true, true, true, true);
    // -1 means nothing was typed, or the typed text matched no account.
    if (cboAcc->currentIndex() < 0) {
        inform(QStringLiteral("Select Account"));
        return;
    }
    const qint32 accountId = cboAcc->currentData().toInt();
    // -1 in add mode; otherwise the selected line, which the duplicate check on this list exempts.
    const int changed = lineBeingChanged(lvw);
    // An account on the department-wise list cannot be added account-wise.
    if (CheckDuplicate(lvw, AccountwiseColumn::AccountID, accountId, changed)
        || CheckDuplicate(&m_departmentwise, DepartmentwiseColumn::AccountID, accountId, -1)) {
        inform(QStringLiteral("Account already selected"));
        return;
    }
    if (changed < 0) {
        // A new line's text is its 1-based number, count+1, which keeps text equal to position+1
        // as showSelectedLineToChange relies on. For example, with 4 lines the new one reads "5".
        const int line = lvw->addLine(QString::number(lvw->count() + 1));
        lvw->setSubItem(line, AccountwiseColumn::AccountDescription, cboAcc->itemText(cboAcc->currentIndex()));
        lvw->setSubItem(line, AccountwiseColumn::AccountID, QString::number(accountId));
        lvw->setSubItem(line, AccountwiseColumn::Currency, currencySymbol(accountId));
        // In add mode the dialog stays open, with the account box cleared for the next line.
        cboAcc->setCurrentIndex(-1);
        // The next line starts where the last one did.
        cboAcc->setFocus();
        return;
    }
    // Change mode overwrites the selected line in place and keeps its number.
    lvw->setSubItem(changed, AccountwiseColumn::AccountDescription, cboAcc->itemText(cboAcc->currentIndex()));
    lvw->setSubItem(changed, AccountwiseColumn::AccountID, QString::number(accountId));
    lvw->setSubItem(changed, AccountwiseColumn::Currency, currencySymbol(accountId));
    showNextLineOrClose(lvw, changed);
}

void frmbudgetpopup::storeDepartmentwiseLine()
{
    ListView *lvw = &m_departmentwise;
    if (lvw->count() >= 1)
        setNavigation(true, true, true, true);
    // The account is checked before the department, so only one message shows at a time.
    if (cboAcc->currentIndex() < 0) {
        inform(QStringLiteral("Select Account"));
        return;
    }
    if (Cbodepartment->currentIndex() < 0) {
        inform(QStringLiteral("Select department"));
        return;
    }
    const qint32 accountId = cboAcc->currentData().toInt();
    const qint32 departmentId = Cbodepartment->currentData().toInt();
    const int changed = lineBeingChanged(lvw);
    // Refuses an account that is on the account-wise list at all, or an account and department
    // pair already on another department-wise line.
    if (CheckDuplicateDept(&m_accountwise, AccountwiseColumn::AccountID, accountId, lvw,
                           DepartmentwiseColumn::AccountID, DepartmentwiseColumn::DepartmentID, departmentId, changed)) {
        inform(QStringLiteral("Account already selected"));
        return;
    }
    if (changed < 0) {
        const int line = lvw->addLine(QString::number(lvw->count() + 1));
        lvw->setSubItem(line, DepartmentwiseColumn::AccountDescription, cboAcc->itemText(cboAcc->currentIndex()));
        lvw->setSubItem(line, DepartmentwiseColumn::Department, Cbodepartment->currentText());
        lvw->setSubItem(line, DepartmentwiseColumn::AccountID, QString::number(accountId));
        lvw->setSubItem(line, DepartmentwiseColumn::DepartmentID, QString::number(departmentId));
        lvw->setSubItem(line, DepartmentwiseColumn::Currency, departmentwiseSymbol(accountId, departmentId));
        cboAcc->setCurrentIndex(-1);
        // Both boxes are cleared for the next line.
        Cbodepartment->setCurrentIndex(-1);
        cboAcc->setFocus();
        return;
    }
    lvw->setSubItem(changed, DepartmentwiseColumn::AccountDescription, cboAcc->itemText(cboAcc->currentIndex()));
    lvw->setSubItem(changed, DepartmentwiseColumn::AccountID, QString::number(accountId));
    lvw->setSubItem(changed, DepartmentwiseColumn::Department, Cbodepartment->currentText());
    lvw->setSubItem(changed, DepartmentwiseColumn::DepartmentID, QString::number(departmentId));
    lvw->setSubItem(changed, DepartmentwiseColumn::Currency, departmentwiseSymbol(accountId, departmentId));
    showNextLineOrClose(lvw, changed);
}

void frmbudgetpopup::showNextLineOrClose(ListView *list, int changed)
{
    // Change mode walks on through the lines and ends after the last one.
    const int next = changed + 2;
    if (next <= list->count())
        ShowLine(TextConversion::toInt16(next));
    else
        reject();
}

// Account ids are numbered per company: the symbol is that of the session's company's account.
QString frmbudgetpopup::currencySymbol(qint32 accountId)
{
    commonDb().setStrTablename(QStringLiteral("aaccountmaster a,acurrencymaster b"));
    return TextConversion::textOf(
        commonDb().fnreturnfield(QStringLiteral("Symbol"),
                                 QStringLiteral("b.Currencyid=a.currencyid and accountid = ? and a.CompanyID = ?"),
                                 {accountId, int(m_source.companyId)}));
}

// A department-wise line shows the currency it is kept in: a budget's, its
// department's, as the line shows once the head is opened again; a target's, its account's.
QString frmbudgetpopup::departmentwiseSymbol(qint32 accountId, qint32 departmentId)
{
    // Kinds that keep no department currency on their lines use the account's currency instead.
    if (!m_source.kind.departmentCurrencyOnLines)
        return currencySymbol(accountId);
    // Joins departments to currencies through the department's depcurrencyid, limited to this
    // company.
    commonDb().setStrTablename(QStringLiteral("adepartmentmaster a,acurrencymaster b"));
    return TextConversion::textOf(
        commonDb().fnreturnfield(QStringLiteral("Symbol"),
                                 QStringLiteral("b.Currencyid=a.depcurrencyid and departmentid = ? and a.CompanyID = ?"),
                                 {departmentId, int(m_source.companyId)}));
}

void frmbudgetpopup::inform(const QString &text) const
{
    msgBox(text, MsgButtons::OK, MsgIcon::Information, m_source.messageTitle);
}

void frmbudgetpopup::cmdFirst_Click()
{
    trap(pickerWindow, QStringLiteral("cmdFirst_Click"), [this] {
        const ListView *list = currentList();
        if (!list || list->count() < 1)
            return;
        // Number 1 is position 0, so First and Prev are switched off and Next and Last on.
        ShowLine(1);
        setNavigation(false, false, true, true);
    });
}

void frmbudgetpopup::cmdLast_Click()
{
    trap(pickerWindow, QStringLiteral("cmdLast_Click"), [this] {
        const ListView *list = currentList();
        if (!list || list->count() < 1)
            return;
        // The count is the last line's number. For example, 7 lines show number 7, which is
        // position 6.
        ShowLine(TextConversion::toInt16(list->count()));
        setNavigation(true, true, false, false);
    });
}

void frmbudgetpopup::cmdNext_Click()
{
    trap(pickerWindow, QStringLiteral("cmdNext_Click"), [this] {
        const ListView *list = currentList();
        if (!list || list->count() < 1)
            return;
        // selectedLine is 0-based, so +2 gives the next line's 1-based number. For example,
        // position 2 gives number 4, which needs at least 4 lines, otherwise nothing happens.
        const int next = selectedLine(list) + 2;
        if (next > list->count())
            return;
        ShowLine(TextConversion::toInt16(next));
        cmdPrev->setEnabled(true);
        cmdFirst->setEnabled(true);
        // Read again after ShowLine: if the new position is the last one, Next and Last are
        // switched off.
        if (selectedLine(list) + 1 == list->count()) {
            cmdLast->setEnabled(false);
            cmdNext->setEnabled(false);
        }
    });
}

void frmbudgetpopup::cmdPrev_Click()
{
    trap(pickerWindow, QStringLiteral("cmdPrev_Click"), [this] {
        const ListView *list = currentList();
        if (!list || list->count() < 1)
            return;
        // The current 0-based position equals the previous line's 1-based number. For example,
        // position 3 shows number 3, which is position 2; at position 0 there is no previous line.
        const int previous = selectedLine(list);
        if (previous < 1)
            return;
        ShowLine(TextConversion::toInt16(previous));
        cmdNext->setEnabled(true);
        cmdLast->setEnabled(true);
        // Read again after ShowLine: at position 0, First and Prev are switched off.
        if (selectedLine(list) == 0) {
            cmdFirst->setEnabled(false);
            cmdPrev->setEnabled(false);
        }
    });
}

void frmbudgetpopup::setNavigation(bool first, bool prev, bool next, bool last)
{
    cmdFirst->setEnabled(first);
    cmdPrev->setEnabled(prev);
    cmdNext->setEnabled(next);
    cmdLast->setEnabled(last);
}

void frmbudgetpopup::ShowLine(qint16 n)
{
    const int page = m_pages.currentIndex();
    ListView *list = currentList();
    if (!list || list->count() < 1)
        return;
    // n is 1-based and the list selects position n-1. From here on, the position read back is used
    // rather than n.
    list->selectLine(n - 1);
    const int selected = selectedLine(list);
    showLinePosition(list, selected);
    // A line whose account or department the combo no longer offers shows none, never
    // the previous line's: OK then asks for one instead of storing the wrong one.
    cboAcc->setCurrentIndex(-1);
    Cbodepartment->setCurrentIndex(-1);
    // The account-wise page fills only the account box; the department box stays cleared.
    if (page == LinePage::Accountwise) {
        commonGen().selectcomboitembyvalue(cboAcc, list->subItem(selected, AccountwiseColumn::AccountID));
        return;
    }
    // Reaching here means the department-wise page, since currentList returned a list, so both ids
    // are read from that list's columns.
    commonGen().selectcomboitembyvalue(cboAcc, list->subItem(selected, DepartmentwiseColumn::AccountID));
    commonGen().selectcomboitembyvalue(Cbodepartment, list->subItem(selected, DepartmentwiseColumn::DepartmentID));
}

void frmbudgetpopup::showLinePosition(const ListView *list, int selected)
{
    const QLocale numbers = locale();
    // In add mode the label is emptied, since there is no line being shown.
    lblLine->setText(isAddMode() ? QString()
                                 : QStringLiteral("Line %1 of %2").arg(numbers.toString(selected + 1), numbers.toString(list->count())));
    // A screen reader says which line the picker shows, as the label does.
    setAccessibleDescription(lblLine->text());
}

// The line that change mode writes into; -1 in add mode.
int frmbudgetpopup::lineBeingChanged(const ListView *lvw) const
{
    return isAddMode() ? -1 : selectedLine(lvw);
}

// Whether a line of lvw other than 'exceptLine' holds the id in column colno.
// Only the line being changed may keep its own account: every other line of
// both lists counts, whichever line the other list has selected.
bool frmbudgetpopup::CheckDuplicate(const ListView *lvw, int colno, qint32 colval, int exceptLine) const
{
    // Ids are compared as decimal text, the form in which the store methods write them into the
    // columns.
    const QString id = QString::number(colval);
    for (int line = 0; line < lvw->count(); ++line) {
        // An exceptLine of -1 matches no line, so then every line counts.
        if (line != exceptLine && lvw->subItem(line, colno) == id)
            return true;
    }
    return false;
}

// Whether the account stands on the account-wise list at all, or the pair on
// a department-wise line other than 'exceptLine'.
bool frmbudgetpopup::CheckDuplicateDept(const ListView *lvw, int colno, qint32 colval, const ListView *lvwdep,
                                        int column, int depcolumn, qint32 columnval, int exceptLine) const
{
    // The account-wise list is checked with no exception, so an account there blocks every
    // department for that account.
    if (CheckDuplicate(lvw, colno, colval, -1))
        return true;
    const QString account = QString::number(colval);
    const QString department = QString::number(columnval);
    for (int line = 0; line < lvwdep->count(); ++line) {
        // Both account and department must match on the same line; the same account with another
        // department is allowed.
        if (line != exceptLine && lvwdep->subItem(line, column) == account && lvwdep->subItem(line, depcolumn) == department)
            return true;
    }
    return false;
}

ListView *frmbudgetpopup::currentList() const
{
    // Page indices are the LinePage values. Any other page yields null, which each caller here
    // checks before use.
    switch (m_pages.currentIndex()) {
    case LinePage::Accountwise: return &m_accountwise;
    case LinePage::Departmentwise: return &m_departmentwise;
    default: return nullptr;
    }
}

bool frmbudgetpopup::isAddMode() const
{
    // Only the exact text "A" is add mode; any other flag is treated as change mode here.
    return m_addEditFlag == QLatin1String("A");
}

ICommonDb &frmbudgetpopup::commonDb() const
{
    // Throws until Form_Load has created the helper.
    if (!mobjCommonDb)
        throw Errors::objectNotSet();
    return *mobjCommonDb;
}

ICommonGen &frmbudgetpopup::commonGen() const
{
    // Throws until Form_Load has created the helper.
    if (!mobjCommonGen)
        throw Errors::objectNotSet();
    return *mobjCommonGen;
}

#include "moc_frmbudgetpopup.cpp"
