/*
 * Colours the lines of several lists whose currency differs from the currency selected in the
 * head's combo box, and puts a note on their currency cell. A change of the combo box, or of a
 * list's rows or data, only schedules a pass with a zero-delay timer. markAll then runs mark for
 * each list inside trap, and while the connection waits for a lock it tries again every 100 ms.
 * Account and department currencies are read from the database once, at the first line looked up,
 * and are kept in two maps for the marker's whole life.
 */
#include "ForeignCurrencyMarker.h"

#include "data/Connection.h"
#include "data/Recordset.h"
#include "data/Trap.h"
#include "platform/ListView.h"
#include "platform/ReadableColour.h"
#include "session/Session.h"

#include <QColor>
#include <QComboBox>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

const QColor foreignLineColour(0xb3, 0x4d, 0x00);

}

ForeignCurrencyMarker::ForeignCurrencyMarker(Session &session, QComboBox *headCurrency, const QList<Lines> &lines,
                                             QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_headCurrency(headCurrency)
    , m_lines(lines)
{
    connect(headCurrency, &QComboBox::currentIndexChanged, this, &ForeignCurrencyMarker::scheduleMarking);
    for (const Lines &each : lines) {
        const QAbstractItemModel *model = each.list->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, &ForeignCurrencyMarker::scheduleMarking);
        connect(model, &QAbstractItemModel::dataChanged, this, &ForeignCurrencyMarker::scheduleMarking);
    }
}

void ForeignCurrencyMarker::scheduleMarking()
{
    // m_marking drops the change signals caused by the marking itself; m_scheduled turns a burst
    // of signals into a single pending pass.
    if (m_marking || m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &ForeignCurrencyMarker::markAll);
}

// Lines added while a command waits for the database are marked once it is free.
void ForeignCurrencyMarker::markAll()
{
    if (m_session.adoConnection().isWaitingForLock()) {
        QTimer::singleShot(100, this, &ForeignCurrencyMarker::markAll);
        return;
    }
    m_scheduled = false;
    // m_marking goes back to false when the scope ends, including when trap returns after catching
    // an error.
    const QScopedValueRollback<bool> marking(m_marking, true);
    trap(QStringLiteral("frmBudandTarget"), QStringLiteral("markForeignCurrencyLines"), [this] {
        for (const Lines &each : m_lines)
            mark(each);
    });
}

void ForeignCurrencyMarker::mark(const Lines &lines)
{
    // With nothing selected this is -1, and then no line counts as foreign: every line gets the
    // default colour and an empty note.
    const qint32 headCurrency = m_headCurrency->currentIndex() >= 0 ? m_headCurrency->currentData().toInt() : -1;
    ListView *list = lines.list;
    const QString tip = lines.departmentColumn >= 0
                            ? QStringLiteral("The department's currency differs from the head's currency")
                            : QStringLiteral("The account's currency differs from the head's currency");
    // Readable on the list's own background, light or dark.
    const QColor colour = ReadableColour::against(foreignLineColour, list->palette().color(QPalette::Base));
    for (int line = 0; line < list->count(); ++line) {
        const qint32 currency = lineCurrency(lines, line);
        // Example: with head currency 3, a line of currency 5 is coloured and noted, while a line
        // of currency 3 or of unknown currency (-1) is reset.
        const bool foreign = headCurrency >= 0 && currency >= 0 && currency != headCurrency;
        list->setLineForeground(line, foreign ? colour : QColor());
        list->setSubItemNote(line, lines.currencyColumn, foreign ? tip : QString());
    }
}

// The accounts' and the departments' currencies in one read.
qint32 ForeignCurrencyMarker::lineCurrency(const Lines &lines, int line)
{
    if (!m_currenciesRead) {
        m_currenciesRead = true;
        const int company = m_session.gintCompanyId;
        for (Recordset rows(m_session.adoConnection(),
                            QStringLiteral("select 0, accountid, currencyid from aaccountmaster where CompanyID = ? "
                                           "union all select 1, DepartmentID, depcurrencyid from adepartmentmaster "
                                           "where CompanyID = ?"),
                            {company, company});
             !rows.eof(); rows.moveNext()) {
            // The first column tells the two halves of the union apart: rows with 0 fill the
            // account map and rows with 1 the department map. An id whose currency is null is left
            // out, so it looks up as -1.
            if (!rows.field(2).isNull())
                (rows.field(0).toInt() == 0 ? m_accountCurrencies : m_departmentCurrencies)[rows.field(1).toInt()] =
                    rows.field(2).toInt();
        }
    }
    const bool byDepartment = lines.departmentColumn >= 0;
    const QString id = lines.list->subItem(line, byDepartment ? lines.departmentColumn : lines.accountColumn);
    const std::map<qint32, qint32> &currencies = byDepartment ? m_departmentCurrencies : m_accountCurrencies;
    // An empty id cell counts as not found; any other text goes through QString::toInt, which
    // gives 0 for text that is not a number.
    const auto found = id.isEmpty() ? currencies.end() : currencies.find(id.toInt());
    return found == currencies.end() ? -1 : found->second;
}

#include "moc_ForeignCurrencyMarker.cpp"
