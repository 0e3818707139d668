#include "ForeignCurrencyMarker.h"

#include "data/Recordset.h"
#include "data/Trap.h"
#include "platform/ListView.h"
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
    if (m_marking || m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &ForeignCurrencyMarker::markAll);
}

void ForeignCurrencyMarker::markAll()
{
    m_scheduled = false;
    const QScopedValueRollback<bool> marking(m_marking, true);
    trap(QStringLiteral("frmBudandTarget"), QStringLiteral("markForeignCurrencyLines"), [this] {
        for (const Lines &each : m_lines)
            mark(each);
    });
}

void ForeignCurrencyMarker::mark(const Lines &lines)
{
    const qint32 headCurrency = m_headCurrency->currentIndex() >= 0 ? m_headCurrency->currentData().toInt() : -1;
    ListView *list = lines.list;
    for (int line = 0; line < list->count(); ++line) {
        const QString account = list->subItem(line, lines.accountColumn);
        const qint32 currency = account.isEmpty() ? -1 : accountCurrency(account.toInt());
        const bool foreign = headCurrency >= 0 && currency >= 0 && currency != headCurrency;
        list->setLineForeground(line, foreign ? foreignLineColour : QColor());
        list->setSubItemToolTip(line, lines.currencyColumn,
                                foreign ? QStringLiteral("The account's currency differs from the head's currency")
                                        : QString());
    }
}

qint32 ForeignCurrencyMarker::accountCurrency(qint32 accountId)
{
    if (!m_currenciesRead) {
        m_currenciesRead = true;
        for (Recordset accounts(m_session.adoConnection(),
                                QStringLiteral("select accountid, currencyid from aaccountmaster where CompanyID = ?"),
                                {int(m_session.gintCompanyId)});
             !accounts.eof(); accounts.moveNext()) {
            if (!accounts.field(1).isNull())
                m_currencies[accounts.field(0).toInt()] = accounts.field(1).toInt();
        }
    }
    const auto found = m_currencies.find(accountId);
    return found == m_currencies.end() ? -1 : found->second;
}
