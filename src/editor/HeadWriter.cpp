#include "HeadWriter.h"

#include "base/AppError.h"
#include "base/TextConversion.h"
#include "data/BatchInsert.h"
#include "data/Command.h"
#include "data/CommitInDoubt.h"
#include "data/ConflictRetry.h"
#include "data/Connection.h"
#include "data/HeadKind.h"
#include "data/ICommonDb.h"
#include "data/ITrailmark.h"
#include "data/Recordset.h"
#include "data/Transaction.h"
#include "session/Session.h"

#include <QDateTime>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QThread>

Q_LOGGING_CATEGORY(lcHeadWriter, "budgeting.headwriter")

namespace {

// A currency that another user's change left unset is written as none.
QVariant headWriterCurrency(const StoredHead &head)
{
    if (head.currencyId.isEmpty())
        return QVariant(QMetaType::fromType<int>());
    return TextConversion::toInt32(TextConversion::leadingNumber(head.currencyId));
}

}

HeadCodeWindow::HeadCodeWindow()
    : m_code(new QLineEdit(this))
{
    m_code->setObjectName(QStringLiteral("txtBudgetcode"));
}

void HeadCodeWindow::showCode(const QString &code)
{
    m_code->setText(code);
}

HeadWriter::HeadWriter(Session &session, const HeadKind &kind)
    : m_session(session)
    , m_connection(session.adoConnection())
    , m_kind(kind)
    , m_companyId(session.gintCompanyId)
    , m_interfaceId(kind.interfaceId)
{
}

void HeadWriter::auditAs(qint16 &interfaceId, QString &newEditFlag, QWidget *window)
{
    m_auditInterfaceId = &interfaceId;
    m_auditFlag = &newEditFlag;
    m_auditWindow = window;
}

// The links are kept in the order they are written (and read back): the
// account-wise lines, then the department-wise ones.
void HeadWriter::setNewHeads(QList<StoredHead> heads)
{
    m_heads = std::move(heads);
    for (StoredHead &head : m_heads)
        head.links = StoredHead::linksOf(head.lines());
    m_stored.reset();
}

void HeadWriter::setChange(const StoredHead &written, const StoredHead &stored)
{
    setNewHeads({written});
    m_stored = stored;
}

bool HeadWriter::run(const Check &check)
{
    m_wrote = false;
    m_refusedByUniqueIndex = false;
    return ConflictRetry::run(m_connection, [&] { write(check); });
}

// What was checked and what is written share the transaction: no other save
// of the company can take a code or head in between.
void HeadWriter::write(const Check &check)
{
    m_wrote = false;
    for (int retry = 0;; ++retry) {
        Transaction transaction(m_connection);
        m_connection.lockCompany(m_companyId);
        const Checked checked = check(transaction);
        m_refusedByUniqueIndex = false;
        if (checked == Checked::Again)
            continue;
        if (checked == Checked::Stop) {
            transaction.rollback();
            return;
        }
        if (m_kind.audited)
            recordAudit();
        if (m_stored)
            updateHead();
        else if (!insertHeads(transaction, retry))
            continue;
        writeLinks();
        commit(transaction);
        m_wrote = true;
        return;
    }
}

// The company's next free id: one more than its largest, 1 for none.
qint32 HeadWriter::nextId() const
{
    if (m_commonDb) {
        m_commonDb->setStrTablename(m_kind.table);
        return TextConversion::toInt32(
            m_commonDb->fnGetNextMaxNo(m_kind.idColumn, QStringLiteral("companyid = ?"), {int(m_companyId)}));
    }
    Recordset largest(m_connection, m_kind.largestIdStatement(), {int(m_companyId)});
    return TextConversion::toInt32(TextConversion::leadingNumber(largest.text(0)) + 1);
}

// Whether the company has a head with an id from 'first' to 'last'.
bool HeadWriter::taken(qint32 first, qint32 last) const
{
    Recordset heads(m_connection, m_kind.idsTakenStatement(), {int(m_companyId), first, last});
    return TextConversion::leadingNumber(heads.text(0)) > 0;
}

// A wait of a few milliseconds, different each time, so that two programs that
// took the same id do not take the next one together as well.
void HeadWriter::backOff()
{
    QThread::msleep(QRandomGenerator::global()->bounded(5, 30));
}

// One record a head, in the order of the heads, inside the transaction: a
// write that goes back takes its records with it.
void HeadWriter::recordAudit()
{
    ITrailmark *trailmark = m_session.gobjTrailmark.get();
    if (!trailmark)
        throw Errors::objectNotSet();
    m_newEditFlag = m_stored ? QStringLiteral("E") : QStringLiteral("N");
    qint16 &interfaceId = m_auditInterfaceId ? *m_auditInterfaceId : m_interfaceId;
    QString &flag = m_auditFlag ? *m_auditFlag : m_newEditFlag;
    trailmark->OpenObject(m_session.gAdoCon, m_session.gintCompanyId, m_session.glngUserId, m_session.gintAuxId, 0,
                          QDateTime::currentDateTime());
    if (m_auditWindow) {
        trailmark->SaveTrailmarkInfo(interfaceId, m_kind.word, true, flag, m_auditWindow);
        return;
    }
    HeadCodeWindow window;
    for (const StoredHead &head : std::as_const(m_heads)) {
        window.showCode(head.code);
        trailmark->SaveTrailmarkInfo(interfaceId, m_kind.word, true, flag, &window);
    }
}

// New heads take the ids that follow the company's largest. Nothing reserves
// an id: the company's lock keeps this module's writers apart, but another
// program of the suite may take one of them first. The whole write is then
// done again with fresh ids. The server's error code is not used: it does not
// reach us through every driver.
bool HeadWriter::insertHeads(Transaction &transaction, int retry)
{
    const qint32 firstId = nextId();
    const qint32 lastId = TextConversion::toInt32(double(firstId) + double(m_heads.size()) - 1);
    qint32 id = firstId;
    for (StoredHead &head : m_heads)
        head.id = id++;
    try {
        BatchInsert rows(m_connection, m_kind.table, m_kind.headColumns());
        for (const StoredHead &head : std::as_const(m_heads))
            rows.add({int(m_companyId), head.id, head.code, head.head, headWriterCurrency(head)});
        rows.finish();
        return true;
    } catch (const AppError &error) {
        // Some drivers undo only the failed statement: the transaction must go as a whole.
        transaction.rollback();
        // A lost connection is no taken id: nothing to read back, nothing to retry.
        // A conflict is run again whole by ConflictRetry.
        if (m_connection.isLost() || error.cause() == AppError::Cause::Conflict || retry == MaxIdRetries
            || !taken(firstId, lastId)) {
            m_refusedByUniqueIndex = error.cause() == AppError::Cause::Duplicate;
            throw;
        }
        if (firstId == lastId) {
            qCInfo(lcHeadWriter, "%s %d of company %d was taken by another user; writing again with a fresh id",
                   qPrintable(m_kind.idColumn), firstId, int(m_companyId));
        } else {
            qCInfo(lcHeadWriter, "%s %d to %d of company %d were taken by another user; writing again with fresh ids",
                   qPrintable(m_kind.idColumn), firstId, lastId, int(m_companyId));
        }
        backOff();
        return false;
    }
}

// Ids are per company: without the company the update would rewrite the
// same-numbered head of every company. The head's links are written anew.
void HeadWriter::updateHead()
{
    const StoredHead &head = m_heads.constFirst();
    Command(m_connection, m_kind.updateStatement())
        .execute({head.code, head.head, headWriterCurrency(head), head.id, int(m_companyId)});
    Command(m_connection, m_kind.deleteLinksStatement()).execute({head.id, int(m_companyId)});
}

// Multi-row inserts, so that the statements sent do not grow with each line.
// Detail numbers run over both lists of a head: 1..a for the account-wise
// lines, then a+1..a+d for the department-wise ones.
void HeadWriter::writeLinks()
{
    BatchInsert links(m_connection, m_kind.linkTable, m_kind.linkColumns());
    const int company = m_companyId;
    const QVariant noDepartment(QMetaType::fromType<double>());
    for (const StoredHead &head : std::as_const(m_heads)) {
        const HeadLines lines = head.lines();
        int detail = 0;
        for (const double account : lines.accountwise)
            links.add({company, head.id, ++detail, account, noDepartment});
        for (const HeadLines::DepartmentLine &line : lines.departmentwise)
            links.add({company, head.id, ++detail, line.accountId, line.departmentId});
    }
    links.finish();
}

// A commit whose answer the lost connection took: the heads are read again
// (their audit records went in the same transaction). The write is done when
// each is stored exactly as written; it was not stored when each is as it was
// before (a new head absent, with no links; a changed head as the checks read
// it); anything else means that another user has changed it since, or that it
// was stored in part.
void HeadWriter::commit(Transaction &transaction)
{
    CommitInDoubt::commit(m_connection, transaction, [&] {
        qsizetype written = 0;
        qsizetype before = 0;
        for (const StoredHead &head : std::as_const(m_heads)) {
            const std::optional<StoredHead> now = StoredHead::read(m_connection, m_kind, m_companyId, head.id);
            if (now == head)
                ++written;
            else if (m_stored ? now == m_stored
                              : !now && StoredHead::linkCount(m_connection, m_kind, m_companyId, head.id) == 0)
                ++before;
        }
        if (written == m_heads.size())
            return CommitInDoubt::Found::Written;
        return before == m_heads.size() ? CommitInDoubt::Found::Before : CommitInDoubt::Found::Neither;
    });
}
