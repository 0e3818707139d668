#include "HeadImport.h"

#include "HeadCatalogue.h"
#include "HeadFileFormat.h"
#include "HeadFileCheck.h"

#include "data/ConflictRetry.h"
#include "data/CsvFormulaGuard.h"
#include "data/HeadKind.h"
#include "base/AppError.h"
#include "base/TextConversion.h"
#include "editor/HeadWriter.h"
#include "editor/StoredHead.h"
#include "session/Session.h"

#include <QFile>

HeadImport::HeadImport(Session &session, const HeadKind &kind)
    : m_session(session)
    , m_connection(session.adoConnection())
    , m_kind(kind)
    , m_companyId(session.gintCompanyId)
{
}

// What is checked and what is written share the transaction (HeadWriter): no
// other save of the company can take a code or head of the file in between.
int HeadImport::run(const QString &path)
{
    m_problems.clear();
    m_usedUp = false;
    if (!readFile(path) || !checkTitle() || !checkHeader())
        return 0;
    HeadWriter writer(m_session, m_kind);
    // A unique index that refused a head the check let through stands for
    // another program's head written past the company's lock, or for two texts
    // of the file that the server's collation takes for one where their letters
    // differ more than the check looks for: the next run's check compares any
    // two of the file's texts, and finds them. Else the refusal is run again
    // whole, as a conflict.
    const bool completed = writer.run([&](Transaction &) {
        const HeadCatalogue::Twins twins = writer.refusedByUniqueIndex() ? HeadCatalogue::Twins::AnyTwoTexts
                                                                         : HeadCatalogue::Twins::AlikeTexts;
        if (!check(twins))
            return HeadWriter::Checked::Stop;
        QList<StoredHead> heads;
        for (const ImportedHead &head : std::as_const(m_heads)) {
            heads.append(StoredHead{.code = head.code,
                                    .head = head.head,
                                    .currencyId = StoredHead::idText(TextConversion::toInt32(head.currencyId)),
                                    .links = StoredHead::linksOf(head.lines)});
        }
        writer.setNewHeads(heads);
        return HeadWriter::Checked::Write;
    });
    if (!completed) {
        m_usedUp = true;
        m_problems = QStringList{ConflictRetry::usedUpDescription()};
        return 0;
    }
    return writer.wrote() ? int(m_heads.size()) : 0;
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
    for (const HeadKind *other : HeadKind::kinds()) {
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
