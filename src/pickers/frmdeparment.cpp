#include "frmdeparment.h"

#include "data/ICommonDb.h"
#include "data/ICommonGen.h"
#include "data/ITintset.h"
#include "data/ProgIds.h"
#include "data/Recordset.h"
#include "base/TextConversion.h"
#include "data/Trap.h"
#include "base/ComponentRegistry.h"
#include "platform/ListView.h"
#include "platform/Prompter.h"
#include "session/Session.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

const QString departmentWindow = QStringLiteral("frmdeparment");

// A prefix counts as set unless it is missing, empty or the number zero.
bool isPrefixSet(const QVariant &prefix)
{
    const QString text = TextConversion::textOf(prefix);
    if (text.isEmpty())
        return false;
    return !(TextConversion::isNumeric(text) && TextConversion::leadingNumber(text) == 0.0);
}

}

frmdeparment::frmdeparment(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(departmentWindow);
    setWindowTitle(QStringLiteral("Select Department"));

    auto *frame = new QGroupBox(QStringLiteral("Departments"), this);
    frame->setObjectName(QStringLiteral("frmunclosedfinyears"));
    lvwdepartment = new ListView(frame);
    lvwdepartment->setObjectName(QStringLiteral("lvwdepartment"));
    lvwdepartment->addColumn(QStringLiteral("depid"), 0);
    lvwdepartment->addColumn(QStringLiteral("SlNo"), 700);
    lvwdepartment->addColumn(QStringLiteral("Department Name"), 0);
    lvwdepartment->setAccessibleName(QStringLiteral("Departments"));
    // A line is read by its name: the focus lands there.
    lvwdepartment->setNameColumn(2);
    // Enter in the list takes its line, as Ok does: a list inside a frame hands
    // the key on to the default button under some desktops' themes, not all.
    lvwdepartment->installEventFilter(this);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(lvwdepartment);

    cmdOK = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // Larger where the user's font needs it.
    resize(QSize(460, 340).expandedTo(sizeHint()));

    connect(cmdOK, &QPushButton::clicked, this, [this] { acceptDepartment(QStringLiteral("cmdOK_Click")); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvwdepartment, &ListView::lineDoubleClicked, this,
            [this] { acceptDepartment(QStringLiteral("lvwdepartment_DblClick")); });

    trap(departmentWindow, QStringLiteral("Form_Load"), [this] { Form_Load(); });
}

frmdeparment::~frmdeparment() = default;

bool frmdeparment::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lvwdepartment && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            acceptDepartment(QStringLiteral("cmdOK_Click"));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmdeparment::Form_Load()
{
    if (m_session.gobjTintset)
        m_session.gobjTintset->Applytintset(this);
    mobjCommonDb = createComponent<ICommonDb>(ProgId::CommonDb);
    mobjCommonGen = createComponent<ICommonGen>(ProgId::CommonGen);
    mobjCommonDb->setAdocon(&m_session.adoConnection());
    mobjCommonDb->populatelistview(
        lvwdepartment, QStringLiteral(" adepartmentmaster m , adeptaccounts d,aUserDeptDetails U"),
        QStringLiteral(" m.companyid = ? and u.companyid=m.companyid and userid = ?")
            + QStringLiteral(" and m.DepartmentID=u.deptid and m.departmentid = d.dadepartmentid ")
            + QStringLiteral(" and m.companyid = d.dacompanyid order by DepartmentName"),
        {int(m_session.gintCompanyId), m_session.glngUserId}, QStringLiteral("distinct Departmentid"),
        QStringLiteral("Skip"), QStringLiteral("DepartmentName"));
    lvwdepartment->setColumnWidthTwips(2, 4100);
    if (lvwdepartment->count() > 0)
        lvwdepartment->selectLine(0);
}

void frmdeparment::acceptDepartment(const QString &routineName)
{
    // The dialog's own pointer, and the default one again before any message:
    // the user is asked to act, not to wait.
    setCursor(Qt::WaitCursor);
    const auto showDefaultPointer = [this](const AppError &) { unsetCursor(); };
    trap(departmentWindow, routineName, [this] {
        m_session.gintDepartmentId = TextConversion::toInt16(
            TextConversion::leadingNumber(lvwdepartment->lineText(lvwdepartment->selectedPosition())));
        if (!fncheckPrefix(QStringLiteral("p&c"))) {
            unsetCursor();
            msgBox(QStringLiteral("The prefixes for all account transactions are not set for this department"),
                   MsgButtons::OK, MsgIcon::Exclamation, m_session.gstrMsgTitle);
            m_session.gintDepartmentId = 0;
            return;
        }
        accept();
    }, showDefaultPointer);
    unsetCursor();
}

// Every screen of the module that needs a prefix, with this department's
// prefix for it (the first the server gives, as a read of it alone would), in
// one read: the check stops at the first screen without one.
bool frmdeparment::fncheckPrefix(const QString &strModulecode)
{
    QSet<QString> seen;
    for (Recordset screens(m_session.adoConnection(),
                           QStringLiteral("select i.interfaceid, p.prefix from ainterface i left join aPrefix p "
                                          "on p.interfaceid = i.interfaceid and p.shopid is null and p.godownid is null "
                                          "and p.departmentid = ? where i.ModuleCode = ? and i.prefixneeded = 1"),
                           {int(m_session.gintDepartmentId), strModulecode});
         !screens.eof(); screens.moveNext()) {
        const QString screen = TextConversion::textOf(screens.field(0));
        if (seen.contains(screen))
            continue;
        seen.insert(screen);
        if (!isPrefixSet(screens.field(1)))
            return false;
    }
    return true;
}

#include "moc_frmdeparment.cpp"
