/*
 * Reads a file's rows in order, with one head open at a time. readRow starts a new ImportedHead
 * through beginHead when the code differs, by HeadCatalogue::key, from the open head's code.
 * Otherwise it checks that the row repeats the open head, and readLine then adds the row's line.
 * beginHead first closes the open head with checkLineCount, and check closes the last one. The
 * codes and heads seen so far last across the whole file, the account maps only for the open head;
 * problems gather with their lines and are sorted only in problems(). Nothing is cleared between
 * calls to check, so each check wants a fresh object.
 */
#include "HeadFileCheck.h"

#include "HeadCatalogue.h"
#include "HeadFileFormat.h"

#include "data/HeadKind.h"
#include "editor/HeadRules.h"

#include <QLocale>

#include <algorithm>

namespace {

// A text of the file in quotes, cut where it is longer than a message can show.
QString quotedText(const QString &text)
{
    // With QuotedLength 60, a text of 61 characters shows its first 60 characters and an ellipsis
    // inside the quotes.
    if (text.size() <= HeadFileCheck::QuotedLength)
        return u'"' + text + u'"';
    return u'"' + text.left(HeadFileCheck::QuotedLength) + QStringLiteral("…\"");
}

QString field(const QStringList &fields, HeadFileFormat::Column column)
{
    return fields.at(column).trimmed();
}

// The line a code or head of the file stood on before: the same text by the
// program's rule, else one text with it as the server compares.
int lineBefore(const QHash<QString, int> &byKey, const QHash<QString, int> &byTwin, const QString &key,
               const QString &twin)
{
    // 0 is what QHash::value gives for a missing key and means not seen; only a line above 0
    // counts.
    const int line = byKey.value(key);
    return line > 0 ? line : byTwin.value(twin);
}

}

HeadFileCheck::HeadFileCheck(const HeadKind &kind, const HeadCatalogue &catalogue)
    : m_kind(kind)
    , m_catalogue(catalogue)
{
}

QList<QPair<QString, QString>> HeadFileCheck::codesAndHeads(const QList<CsvReader::Record> &rows)
{
    QList<QPair<QString, QString>> named;
    for (const CsvReader::Record &row : rows) {
        // Rows with the wrong number of fields are left out here; check reports them.
        if (row.fields.size() == HeadFileFormat::Columns)
            named.append({field(row.fields, HeadFileFormat::Code), field(row.fields, HeadFileFormat::Head)});
    }
    return named;
}

void HeadFileCheck::check(const QList<CsvReader::Record> &rows)
{
    for (const CsvReader::Record &row : rows) {
        if (!readRow(row))
            return;
    }
    // The last head has no next beginHead to close it, so its line count is checked here. A stop
    // for too many heads returns before this point, after its previous head was already closed.
    if (!m_heads.isEmpty())
        checkLineCount();
}

QStringList HeadFileCheck::problems() const
{
    QList<QPair<int, QString>> sorted = m_problems;
    // The sort is stable, so problems of one line keep the order they were found in. A head's
    // line-count problem is found at the head's end but still goes to its first line.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList texts;
    for (const auto &[line, text] : sorted)
        texts.append(QStringLiteral("line ") + QString::number(line) + QStringLiteral(": ") + text);
    return texts;
}

// A row whose code is the code of the row before it is one more line of the
// same head. False when the file holds more heads than any company.
bool HeadFileCheck::readRow(const CsvReader::Record &row)
{
    // A row of the wrong width is reported and skipped, and the check goes on.
    if (row.fields.size() != HeadFileFormat::Columns) {
        problem(row.line, QString::number(HeadFileFormat::Columns) + QStringLiteral(" fields expected, ")
                              + QString::number(row.fields.size()) + QStringLiteral(" found"));
        return true;
    }
    const QString code = field(row.fields, HeadFileFormat::Code);
    // Only the open head's code is compared. A code that comes back after another head begins a
    // new head, which beginHead reports as a code already on an earlier line.
    if (m_heads.isEmpty() || HeadCatalogue::key(code) != HeadCatalogue::key(m_heads.last().code)) {
        if (!beginHead(row.line, row.fields))
            return false;
    } else {
        checkSameHead(row.line, row.fields);
    }
    readLine(row.line, row.fields);
    return true;
}

bool HeadFileCheck::beginHead(int line, const QStringList &fields)
{
    if (!m_heads.isEmpty())
        checkLineCount();
    // Once MaxHeads heads are read, the next one stops the check: the row of the 100001st head is
    // reported and nothing after it is read.
    if (m_heads.size() == MaxHeads) {
        problem(line, QStringLiteral("the file holds more than ") + QLocale(QLocale::English).toString(MaxHeads)
                          + QStringLiteral(" heads, more than a company ever has"));
        return false;
    }
    ImportedHead head;
    head.line = line;
    head.code = field(fields, HeadFileFormat::Code);
    head.head = field(fields, HeadFileFormat::Head);
    const QString word = m_kind.word.toLower();
    const QString codeProblem = HeadRules::codeProblem(m_kind.word, head.code);
    // Only the first of these problems is reported, in this order: empty, against the editor's
    // rule, already in the file, already in the company.
    if (head.code.isEmpty())
        problem(line, QStringLiteral("the ") + word + QStringLiteral(" code is empty"));
    else if (!codeProblem.isEmpty())
        problem(line, codeProblem);
    else if (const int first = lineBefore(m_codeLines, m_codeTwinLines, HeadCatalogue::key(head.code),
                                          m_catalogue.codeTwin(head.code));
             first > 0)
        problem(line, m_kind.word + QStringLiteral(" code ") + quotedText(head.code) + QStringLiteral(" is also on line ")
                          + QString::number(first));
    else if (m_catalogue.hasCode(head.code))
        problem(line, m_kind.codeTaken + QStringLiteral(": ") + quotedText(head.code));
    const QString headProblem = HeadRules::headProblem(m_kind.word, head.head);
    if (head.head.isEmpty())
        problem(line, QStringLiteral("the ") + word + QStringLiteral(" head is empty"));
    else if (!headProblem.isEmpty())
        problem(line, headProblem);
    else if (const int first = lineBefore(m_headLines, m_headTwinLines, HeadCatalogue::key(head.head),
                                          m_catalogue.headTwin(head.head));
             first > 0)
        problem(line, m_kind.word + QStringLiteral(" head ") + quotedText(head.head) + QStringLiteral(" is also on line ")
                          + QString::number(first));
    else if (m_catalogue.hasHead(head.head))
        problem(line, m_kind.headTaken + QStringLiteral(": ") + quotedText(head.head));
    // The texts are recorded even when they had a problem, so later heads are still compared with
    // them.
    m_codeLines.insert(HeadCatalogue::key(head.code), line);
    m_headLines.insert(HeadCatalogue::key(head.head), line);
    m_codeTwinLines.insert(m_catalogue.codeTwin(head.code), line);
    m_headTwinLines.insert(m_catalogue.headTwin(head.head), line);
    const QString currency = field(fields, HeadFileFormat::Currency);
    // A currency that does not resolve leaves 0, with its problem recorded.
    head.currencyId = resolve(line, m_catalogue.currencies(currency), currency, QStringLiteral("currency")).value_or(0);
    m_heads.append(head);
    // The new head's first row is what its later rows must repeat, and the account maps start
    // empty for it.
    m_headRow = fields;
    m_accountLines.clear();
    m_accountwiseLines.clear();
    m_pairLines.clear();
    m_lineRows = 0;
    return true;
}

// Each row of a head repeats its head and currency.
void HeadFileCheck::checkSameHead(int line, const QStringList &fields)
{
    for (const HeadFileFormat::Column column : {HeadFileFormat::Head, HeadFileFormat::Currency}) {
        // Trimmed texts are compared exactly, so a later row with the head in other capitals is a
        // problem, while sameness of code goes by HeadCatalogue::key.
        if (field(fields, column) != field(m_headRow, column)) {
            problem(line, QStringLiteral("the ") + HeadFileFormat::header().at(column).toLower()
                              + QStringLiteral(" differs from line ") + QString::number(m_heads.last().line)
                              + QStringLiteral(", where this code begins"));
        }
    }
}

void HeadFileCheck::readLine(int line, const QStringList &fields)
{
    const QString lineKind = field(fields, HeadFileFormat::LineKind);
    const QString account = field(fields, HeadFileFormat::Account);
    const QString department = field(fields, HeadFileFormat::Department);
    const bool accountwise = lineKind.compare(HeadFileFormat::accountwise(), Qt::CaseInsensitive) == 0;
    const bool departmentwise = lineKind.compare(HeadFileFormat::departmentwise(), Qt::CaseInsensitive) == 0;
    // A row with all three line fields empty is the head alone: it adds no line and is not counted
    // as a line row.
    if (lineKind.isEmpty() && account.isEmpty() && department.isEmpty())
        return;
    // The row is counted before any check, so a row with a bad line still keeps checkLineCount
    // from adding "no account lines".
    ++m_lineRows;
    if (lineKind.isEmpty()) {
        problem(line, QStringLiteral("an account or department without a line kind"));
        return;
    }
    if (!accountwise && !departmentwise) {
        problem(line, QStringLiteral("the line kind is ") + quotedText(lineKind) + QStringLiteral(", not ")
                          + quotedText(HeadFileFormat::accountwise()) + QStringLiteral(" or ")
                          + quotedText(HeadFileFormat::departmentwise()));
        return;
    }
    if (accountwise && !department.isEmpty()) {
        problem(line, QStringLiteral("an account-wise line names no department"));
        return;
    }
    // The account is resolved for both kinds, and an empty one is reported by resolve.
    const std::optional<double> accountId =
        resolve(line, m_catalogue.accounts(account), account, QStringLiteral("income or expense account"));
    if (accountwise) {
        if (accountId)
            addAccountwise(line, *accountId);
        return;
    }
    // A department-wise line with an empty department gets "the department is empty" from resolve.
    const std::optional<double> departmentId =
        resolve(line, m_catalogue.departments(department), department, QStringLiteral("department"));
    if (accountId && departmentId)
        addDepartmentwise(line, *accountId, *departmentId);
}

// As the account picker keeps them: an account-wise account is on no other line.
void HeadFileCheck::addAccountwise(int line, double account)
{
    // Any earlier line with this account, account-wise or with a department, refuses it.
    if (const int first = m_accountLines.value(account); first > 0) {
        problem(line, QStringLiteral("the account is already on line ") + QString::number(first));
        return;
    }
    m_accountLines.insert(account, line);
    m_accountwiseLines.insert(account, line);
    m_heads.last().lines.accountwise.append(account);
}

// ...and an account with a department is neither account-wise nor twice with that department.
void HeadFileCheck::addDepartmentwise(int line, double account, double department)
{
    const QPair<double, double> pair(account, department);
    if (const int first = std::max(m_accountwiseLines.value(account), m_pairLines.value(pair)); first > 0) {
        problem(line, QStringLiteral("the account is already on line ") + QString::number(first));
        return;
    }
    // Only the account's first line is kept, and the same account with another department is
    // allowed.
    if (!m_accountLines.contains(account))
        m_accountLines.insert(account, line);
    m_pairLines.insert(pair, line);
    m_heads.last().lines.departmentwise.append({account, department});
}

// A head whose line rows all have problems has those problems, not one more for having no lines.
void HeadFileCheck::checkLineCount()
{
    const ImportedHead &head = m_heads.constLast();
    // The limit counts only the lines that passed their checks, not m_lineRows.
    if (head.lines.count() == 0 && m_lineRows == 0)
        problem(head.line, m_kind.word + QStringLiteral(" code ") + quotedText(head.code)
                               + QStringLiteral(" has no account lines"));
    else if (head.lines.count() > HeadRules::MaxDetailNumber)
        problem(head.line, m_kind.word + QStringLiteral(" code ") + quotedText(head.code)
                               + QStringLiteral(" has more than ") + QString::number(HeadRules::MaxDetailNumber)
                               + QStringLiteral(" lines"));
}

std::optional<double> HeadFileCheck::resolve(int line, const QList<double> &ids, const QString &name,
                                             const QString &what)
{
    // An empty, unknown or ambiguous name records one problem and gives no id; exactly one match
    // gives its id.
    if (name.isEmpty())
        problem(line, QStringLiteral("the ") + what + QStringLiteral(" is empty"));
    else if (ids.isEmpty())
        problem(line, QStringLiteral("no ") + what + QStringLiteral(" of this company is named ") + quotedText(name));
    else if (ids.size() > 1)
        problem(line, QStringLiteral("more than one ") + what + QStringLiteral(" is named ") + quotedText(name));
    else
        return ids.constFirst();
    return std::nullopt;
}

void HeadFileCheck::problem(int line, const QString &text)
{
    // Problems are kept in the order found; problems() sorts them by line.
    m_problems.append({line, text});
}
