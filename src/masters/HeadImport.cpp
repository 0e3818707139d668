#include "HeadImport.h"

#include "HeadCatalogue.h"
#include "HeadFileFormat.h"
#include "HeadFileCheck.h"

#include "base/AppError.h"
#include "data/BatchInsert.h"
#include "data/CommitInDoubt.h"
#include "data/ConflictRetry.h"
#include "data/Connection.h"
#include "data/CsvFormulaGuard.h"
#include "data/HeadKind.h"
#include "data/ITrailmark.h"
#include "base/TextConversion.h"
#include "data/Transaction.h"
#include "editor/HeadIds.h"
#include "editor/HeadLinkWriter.h"
#include "editor/StoredHead.h"
#include "session/Session.h"

#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcHeadImport, "budgeting.headimport")

HeadImport::HeadImport(Session &session, const HeadKind &kind)
    : m_session(session)
    , m_connection(session.adoConnection())
    , m_kind(kind)
    , m_companyId(session.gintCompanyId)
{
}

// What is checked and what is written share the transaction: no other save
// of the company can take a code or head of the file in between.
int HeadImport::run(const QString &path)
{
    m_problems.clear();
    m_usedUp = false;
    if (!readFile(path) || !checkTitle() || !checkHeader())
        return 0;
    int created = 0;
    // A run that another user's transaction cut is run again whole (ConflictRetry).
    if (!ConflictRetry::run(m_connection, [&] { created = write(); })) {
        m_usedUp = true;
        m_problems = QStringList{ConflictRetry::usedUpDescription()};
        return 0;
    }
    return created;
}

// A unique index that refuses a head the check let through stands for
// another program's head written past the company's lock, or for two texts of
// the file that the server's collation takes for one where their letters
// differ more than the check looks for: the check is done again comparing
// any two of the file's texts, and finds them. Else the refusal goes on to
// be run again whole, as a conflict.
int HeadImport::write()
{
    HeadCatalogue::Twins twins = HeadCatalogue::Twins::AlikeTexts;
    for (int retry = 0;; ++retry) {
        Transaction transaction(m_connection);
        m_connection.lockCompany(m_companyId);
        if (!check(twins))
            return 0;
        const qint32 firstId = HeadIds::next(m_connection, m_kind, m_companyId);
        try {
            if (!insertMasters(firstId, transaction, retry))
                continue;
        } catch (const AppError &error) {
            if (error.cause() != AppError::Cause::Duplicate || m_connection.isLost()
                || twins == HeadCatalogue::Twins::AnyTwoTexts)
                throw;
            qCInfo(lcHeadImport, "a unique index refused a head of the file: checking any two of its texts");
            twins = HeadCatalogue::Twins::AnyTwoTexts;
            continue;
        }
        insertLinks(firstId);
        if (m_kind.audited)
            recordAudit();
        commit(transaction, firstId);
        return int(m_heads.size());
    }
}

QString HeadImport::refusal() const
{
    if (m_usedUp)
        return ConflictRetry::usedUpDescription();
    const qsizetype count = m_problems.size();
    if (count == 1)
        return QStringLiteral("Nothing was imported: ") + m_problems.constFirst() + u'.';
    QString text = QStringLiteral("Nothing was imported: the file has ") + QString::number(count)
        + QStringLiteral(" problems.\n\n") + m_problems.mid(0, ProblemsListed).join(u'\n');
    if (count > ProblemsListed)
        text += QStringLiteral("\n… and ") + QString::number(count - ProblemsListed) + QStringLiteral(" more.");
    return text;
}

QString HeadImport::success(int heads) const
{
    return QString::number(heads) + u' ' + m_kind.word.toLower()
        + (heads == 1 ? QStringLiteral(" head was imported.") : QStringLiteral(" heads were imported."));
}

bool HeadImport::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(ErrorNumber::FileNotFound, QStringLiteral("Budgeting"),
                       QStringLiteral("The file \"") + path + QStringLiteral("\" could not be read: ")
                           + file.errorString());
    }
    if (file.size() > MaxFileBytes) {
        m_problems.append(QStringLiteral("the file is larger than ") + QString::number(MaxFileBytes / (1024 * 1024))
                          + QStringLiteral(" MiB, more than a file of heads ever holds"));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (const QString problem = spreadsheetProblem(bytes); !problem.isEmpty()) {
        m_problems.append(problem);
        return false;
    }
    CsvReader reader(Limits);
    std::function<bool(qsizetype)> carryOn;
    if (m_progress)
        carryOn = [this, total = bytes.size()](qsizetype done) { return m_progress(done, total); };
    if (!reader.read(bytes, carryOn)) {
        if (reader.cancelled()) {
            m_problems.append(QStringLiteral("the import was cancelled"));
            return false;
        }
        m_problems.append(QStringLiteral("line ") + QString::number(reader.errorLine()) + QStringLiteral(": ")
                          + reader.error());
        return false;
    }
    m_rows = reader.records();
    return true;
}

// What a spreadsheet may have saved instead of a CSV file with commas: a
// workbook, or text whose fields are separated by semicolons or tabs, told by
// the first two lines (the title and the header), of which a CSV file of
// heads separates the fields of at least one by commas. Text in UTF-16 is the
// reader's to name, whatever separates its fields.
QString HeadImport::spreadsheetProblem(const QByteArray &bytes)
{
    if (bytes.startsWith("PK\x03\x04"))
        return QStringLiteral("line 1: this is a workbook, not a CSV file: save it as CSV (UTF-8)");
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return {};
    qsizetype from = 0;
    for (int line = 1; line <= 2 && from < bytes.size(); ++line) {
        const qsizetype end = bytes.indexOf('\n', from);
        const QByteArray text = bytes.mid(from, (end < 0 ? bytes.size() : end) - from);
        from = end < 0 ? bytes.size() : end + 1;
        if (text.contains(','))
            continue;
        for (const auto &[separator, name] : {std::pair{';', "semicolons"}, std::pair{'\t', "tabs"}}) {
            if (text.contains(separator)) {
                return QStringLiteral("line ") + QString::number(line) + QStringLiteral(": the fields are separated by ")
                    + QLatin1String(name) + QStringLiteral(", not commas: save the file as CSV with commas between the fields");
            }
        }
    }
    return {};
}

// The title row tells a file of this kind of heads from one of the other kind,
// and from one that does not say.
bool HeadImport::checkTitle()
{
    if (m_rows.isEmpty()) {
        m_problems.append(QStringLiteral("the file is empty"));
        return false;
    }
    const CsvReader::Record title = m_rows.takeFirst();
    QStringList fields = trimmed(title.fields);
    while (fields.size() > 1 && fields.constLast().isEmpty())
        fields.removeLast();
    const QString line = QStringLiteral("line ") + QString::number(title.line) + QStringLiteral(": ");
    const QString ownTitle = HeadFileFormat::title(m_kind);
    if (fields.constFirst().compare(ownTitle, Qt::CaseInsensitive) == 0) {
        m_guarded = fields.size() == 2 && fields.at(1) == HeadFileFormat::guardNote();
        if (fields.size() == 1 || m_guarded)
            return true;
        m_problems.append(line + QStringLiteral("after \"") + ownTitle
                          + QStringLiteral("\" the line holds more than the note the program writes there"));
        return false;
    }
    for (const HeadKind *other : {&HeadKind::budget(), &HeadKind::target()}) {
        if (other != &m_kind && fields.constFirst().compare(HeadFileFormat::title(*other), Qt::CaseInsensitive) == 0) {
            m_problems.append(line + QStringLiteral("the file holds ") + other->word.toLower()
                              + QStringLiteral(" heads, not ") + m_kind.word.toLower()
                              + QStringLiteral(" heads: import it in the list of ") + other->word.toLower()
                              + QStringLiteral(" heads"));
            return false;
        }
    }
    if (isHeader(fields)) {
        m_problems.append(line + QStringLiteral("the file does not say whether it holds budget or target heads "
                                                "(a file exported by an earlier version): if it holds ")
                          + m_kind.word.toLower() + QStringLiteral(" heads, put a line \"") + ownTitle
                          + QStringLiteral("\" above its first line and import it again"));
        return false;
    }
    m_problems.append(line + QStringLiteral("the file does not begin with \"") + ownTitle
                      + QStringLiteral("\": this is no file of ") + m_kind.word.toLower() + QStringLiteral(" heads"));
    return false;
}

// The header row names the columns; the rows after it lose the guard the program put on them.
bool HeadImport::checkHeader()
{
    if (m_rows.isEmpty()) {
        m_problems.append(QStringLiteral("the file holds no heads"));
        return false;
    }
    const CsvReader::Record header = m_rows.takeFirst();
    if (!isHeader(trimmed(header.fields))) {
        m_problems.append(QStringLiteral("line ") + QString::number(header.line)
                          + QStringLiteral(": the header is not ") + HeadFileFormat::header().join(u','));
        return false;
    }
    if (m_rows.isEmpty()) {
        m_problems.append(QStringLiteral("the file holds no heads"));
        return false;
    }
    if (m_guarded) {
        for (CsvReader::Record &row : m_rows) {
            for (QString &field : row.fields)
                field = CsvFormulaGuard::unguarded(field);
        }
    }
    return true;
}

bool HeadImport::isHeader(const QStringList &fields)
{
    return fields.join(u',').compare(HeadFileFormat::header().join(u','), Qt::CaseInsensitive) == 0;
}

QStringList HeadImport::trimmed(const QStringList &fields)
{
    QStringList texts;
    for (const QString &field : fields)
        texts.append(field.trimmed());
    return texts;
}

bool HeadImport::check(HeadCatalogue::Twins twins)
{
    const HeadCatalogue catalogue(m_connection, m_kind, m_companyId, HeadFileCheck::codesAndHeads(m_rows), twins);
    HeadFileCheck check(m_kind, catalogue);
    check.check(m_rows);
    m_problems = check.problems();
    m_heads = check.heads();
    return m_problems.isEmpty();
}

// The heads take the ids that follow the company's largest. Should another
// program of the suite take one of them first, the whole import is done again
// with fresh ids (see HeadIds).
bool HeadImport::insertMasters(qint32 firstId, Transaction &transaction, int retry)
{
    const qint32 lastId = TextConversion::toInt32(double(firstId) + double(m_heads.size()) - 1);
    try {
        BatchInsert masters(m_connection, m_kind.table,
                            {QStringLiteral("CompanyID"), m_kind.idColumn, m_kind.codeColumn, m_kind.headColumn,
                             m_kind.currencyColumn});
        qint32 id = firstId;
        for (const ImportedHead &head : std::as_const(m_heads))
            masters.add({int(m_companyId), id++, head.code, head.head, TextConversion::toInt32(head.currencyId)});
        masters.finish();
        return true;
    } catch (const AppError &error) {
        // Some drivers undo only the failed statement: the transaction must go as a whole.
        transaction.rollback();
        // A conflict is run again whole by the caller.
        if (m_connection.isLost() || error.cause() == AppError::Cause::Conflict || retry == HeadIds::MaxRetries
            || !HeadIds::taken(m_connection, m_kind, m_companyId, firstId, lastId))
            throw;
        qCInfo(lcHeadImport, "%s %d to %d of company %d were taken by another user; importing again with fresh ids",
               qPrintable(m_kind.idColumn), firstId, lastId, int(m_companyId));
        HeadIds::backOff();
        return false;
    }
}

// A commit whose answer the lost connection took: the heads are read again.
// The import is done when each of them is stored as written (the audit
// records went in the same transaction), and was not stored when none of
// them is there; anything between is told as such.
void HeadImport::commit(Transaction &transaction, qint32 firstId)
{
    CommitInDoubt::commit(m_connection, transaction, [&] {
        int written = 0;
        int absent = 0;
        qint32 id = firstId;
        for (const ImportedHead &head : std::as_const(m_heads)) {
            const std::optional<StoredHead> now = StoredHead::read(m_connection, m_kind, m_companyId, id);
            const StoredHead mine{.id = id,
                                  .code = head.code,
                                  .head = head.head,
                                  .currencyId = StoredHead::idText(TextConversion::toInt32(head.currencyId)),
                                  .links = StoredHead::linksOf(head.lines)};
            if (now == mine)
                ++written;
            else if (!now && StoredHead::linkCount(m_connection, m_kind, m_companyId, id) == 0)
                ++absent;
            ++id;
        }
        if (written == m_heads.size())
            return CommitInDoubt::Found::Written;
        return absent == m_heads.size() ? CommitInDoubt::Found::Before : CommitInDoubt::Found::Neither;
    });
}

void HeadImport::insertLinks(qint32 firstId)
{
    HeadLinkWriter links(m_connection, m_kind, m_companyId);
    qint32 id = firstId;
    for (const ImportedHead &head : std::as_const(m_heads))
        links.add(id++, head.lines);
    links.finish();
}

// The audit trail reads the head's code from the window it is given, as it
// does from the editor; here a window that holds each code in turn.
void HeadImport::recordAudit()
{
    ITrailmark *trailmark = m_session.gobjTrailmark.get();
    if (!trailmark)
        throw Errors::objectNotSet();
    qint16 interfaceId = m_kind.interfaceId;
    QString newFlag = QStringLiteral("N");
    trailmark->OpenObject(m_session.gAdoCon, m_session.gintCompanyId, m_session.glngUserId, m_session.gintAuxId, 0,
                          QDateTime::currentDateTime());
    QWidget window;
    auto *code = new QLineEdit(&window);
    code->setObjectName(QStringLiteral("txtBudgetcode"));
    for (const ImportedHead &head : std::as_const(m_heads)) {
        code->setText(head.code);
        trailmark->SaveTrailmarkInfo(interfaceId, m_kind.word, true, newFlag, &window);
    }
}
