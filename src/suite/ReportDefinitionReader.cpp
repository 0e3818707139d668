/*
 * Parses a report definition file line by line into a ReportDefinition. read feeds each line to
 * readLine, which buffers a key and its value, including indented continuation lines, until a
 * blank line, a new key or a block ends it. applyPending then hands that value to the handler for
 * the current block. finish checks the whole definition after the last line, and every problem
 * throws through fail with the file name and line.
 */
#include "ReportDefinitionReader.h"

#include "ReportFileError.h"
#include "ReportValues.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

const QString readerSource = QStringLiteral("ReportEngine");

bool startsWithBlank(const QString &line)
{
    // This is tested on the raw line, before trimming, because only the leading blank tells a
    // continuation apart from a new key.
    return !line.isEmpty() && (line.front() == u' ' || line.front() == u'\t');
}

// How a server reads a backslash inside quotes: as a character (the standard, PostgreSQL), or
// as escaping the next one (MariaDB's default).
enum class Backslash { Literal, Escapes };

// The statement as the server parses it: text in quotes ('…', "…", `…`) and comments
// (-- to the end, /* … */) each become one blank, so that what is left is the statement's own code.
QString outsideQuotesAndComments(const QString &sql, Backslash backslash = Backslash::Literal)
{
    QString code;
    code.reserve(sql.size());
    qsizetype i = 0;
    const qsizetype n = sql.size();
    // Moves past 'end', or to the end of the text when 'end' never comes, and leaves one blank for
    // what was skipped; a line comment therefore also consumes its newline.
    auto skipTo = [&](const QString &end) {
        const qsizetype at = sql.indexOf(end, i);
        i = at < 0 ? n : at + end.size();
        code += u' ';
    };
    // Starts just past the opening quote and stops past the closing one. With Escapes, a backslash
    // also jumps over the next character; qMin keeps i at n when the quote is never closed or a
    // final backslash jumps past the end.
    auto skipQuoted = [&](QChar quote) {
        while (i < n && sql[i] != quote)
            i += backslash == Backslash::Escapes && sql[i] == u'\\' ? 2 : 1;
        i = qMin(i + 1, n);
        code += u' ';
    };
    while (i < n) {
        const QChar c = sql[i];
        // A doubled quote, as in 'it''s', is read as two quoted texts side by side, which leaves
        // the same code.
        if (c == u'\'' || c == u'"' || c == u'`') {
            ++i;
            skipQuoted(c);
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            i += 2;
            skipTo(QStringLiteral("\n"));
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            i += 2;
            skipTo(QStringLiteral("*/"));
        } else {
            code += c;
            ++i;
        }
    }
    return code;
}

// The '?' placeholders of a statement; a '?' inside quotes or a comment is not one.
int placeholderCount(const QString &sql)
{
    // For example, "select a from t where b = ? and c = '?'" counts 1.
    return int(outsideQuotesAndComments(sql).count(u'?'));
}

}

ReportDefinition ReportDefinitionReader::read(const QString &path)
{
    QFile file(path);
    // Existence is checked before opening so a missing file and an unreadable one get different
    // messages, although both carry FileNotFound.
    if (!file.exists())
        throw AppError(ErrorNumber::FileNotFound, readerSource,
                       QStringLiteral("The report file %1 does not exist.").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(ErrorNumber::FileNotFound, readerSource,
                       QStringLiteral("The report file %1 cannot be read: %2").arg(QDir::toNativeSeparators(path),
                                                                                   file.errorString()));
    QString content = QString::fromUtf8(file.readAll());
    // A leading byte-order mark is dropped so it is not read as part of the first line's text.
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);

    ReportDefinitionReader reader(path);
    const QStringList lines = content.split(u'\n');
    for (const QString &line : lines) {
        ++reader.m_lineNumber;
        reader.readLine(line.endsWith(u'\r') ? line.chopped(1) : line);
    }
    // The last value may have no blank line after it, so it is applied here, before finish checks
    // the definition.
    reader.applyPending();
    reader.finish();
    return reader.m_definition;
}

ReportDefinitionReader::ReportDefinitionReader(const QString &path)
{
    m_definition.path = path;
}

void ReportDefinitionReader::readLine(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty()) {
        applyPending();   // a blank line ends a value
        return;
    }
    // A comment returns before the pending value is applied, so a comment between a key and its
    // indented continuation does not end the value.
    if (trimmed.startsWith(u'#'))
        return;
    if (startsWithBlank(line)) {
        if (!m_pending)
            fail(m_lineNumber, QStringLiteral("this indented line continues nothing: it follows a blank line, "
                                              "a [block] or the start of the file."));
        // Continuations are joined with one blank: "query = select a" followed by "  from t" gives
        // "select a from t".
        m_value += u' ' + trimmed;
        return;
    }
    // A new key or block ends the previous value first, so that value is applied to the block it
    // was written in, before startBlock changes the block.
    applyPending();
    if (trimmed.startsWith(u'[')) {
        if (!trimmed.endsWith(u']'))
            fail(m_lineNumber, QStringLiteral("a block name must end with ']'."));
        // "[ Page   Header ]" becomes "page header": inner blanks collapse and case is ignored.
        startBlock(trimmed.mid(1, trimmed.size() - 2).simplified().toLower());
        return;
    }
    // Only the first '=' splits the line, so a value may itself hold '=', as in "query = select a
    // from t where b = ?".
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals < 0)
        fail(m_lineNumber, QStringLiteral("expected 'key = value' or a [block], not '%1'.").arg(trimmed));
    if (m_block == Block::None)
        fail(m_lineNumber, QStringLiteral("'%1' stands before the first [block].").arg(trimmed));
    // The key is lower-cased with its blanks collapsed, so "File  Name" matches "file name".
    m_key = trimmed.left(equals).simplified().toLower();
    m_value = trimmed.mid(equals + 1).trimmed();
    m_valueLine = m_lineNumber;
    m_pending = true;
}

void ReportDefinitionReader::startBlock(const QString &header)
{
    static const QHash<QString, Block> blocks{{QStringLiteral("report"), Block::Report},
                                              {QStringLiteral("page header"), Block::PageHeader},
                                              {QStringLiteral("page footer"), Block::PageFooter},
                                              {QStringLiteral("group"), Block::Group},
                                              {QStringLiteral("list"), Block::List}};
    const auto it = blocks.constFind(header);
    if (it == blocks.constEnd())
        fail(m_lineNumber, QStringLiteral("unknown block [%1]; the blocks are [report], [page header], "
                                          "[page footer], [group] and [list].").arg(header));
    // Only [list] may repeat, and each repeat starts a new list.
    if (*it != Block::List && m_blocksSeen.contains(header))
        fail(m_lineNumber, QStringLiteral("[%1] stands twice.").arg(header));
    m_blocksSeen.insert(header);
    // Keys are tracked per block, so requireOnce allows "query" once in each [list] and once in
    // [group].
    m_keysSeen.clear();
    m_block = *it;
    if (m_block == Block::Group)
        m_groupLine = m_lineNumber;
    if (m_block == Block::List) {
        m_definition.lists.append(ReportDefinition::List());
        // The block's line is kept at the list's index so finish can point at a list that lacks a
        // query or a column.
        m_listLines.append(m_lineNumber);
    }
}

void ReportDefinitionReader::applyPending()
{
    if (!m_pending)
        return;
    m_pending = false;
    switch (m_block) {
    case Block::Report:
        applyReportKey();
        break;
    case Block::PageHeader:
    case Block::PageFooter:
        applyPageKey();
        break;
    case Block::Group:
        applyGroupKey();
        break;
    case Block::List:
        applyListKey();
        break;
    // No value can be pending here, because readLine rejects a key that comes before the first
    // block.
    case Block::None:
        break;
    }
}

void ReportDefinitionReader::applyReportKey()
{
    if (m_key == QLatin1String("title")) {
        requireOnce();
        m_definition.title = m_value;
    } else if (m_key == QLatin1String("parameter")) {
        // "parameter" may repeat; each one adds the next position, which parameter() checks.
        m_definition.parameters.append(parameter());
    } else {
        failKey();
    }
}

void ReportDefinitionReader::applyPageKey()
{
    const bool header = m_block == Block::PageHeader;
    // "left" and "right" may repeat in both blocks, each adding a line; "center" exists only in
    // the footer, so in the header it reaches failKey.
    if (m_key == QLatin1String("left"))
        (header ? m_definition.headerLeft : m_definition.footerLeft).append(text());
    else if (m_key == QLatin1String("right"))
        (header ? m_definition.headerRight : m_definition.footerRight).append(text());
    else if (m_key == QLatin1String("center") && !header)
        m_definition.footerCenter.append(text());
    else
        failKey();
}

void ReportDefinitionReader::applyGroupKey()
{
    ReportDefinition::Group &group = m_definition.group;
    // "field" may repeat, and its early return keeps it out of m_keysSeen; every other group key
    // passes through requireOnce.
    if (m_key == QLatin1String("field")) {
        group.fields.append(field());
        return;
    }
    requireOnce();
    if (m_key == QLatin1String("query")) {
        group.query.sql = query();
        group.query.line = m_valueLine;
    } else if (m_key == QLatin1String("bind")) {
        group.query.bindings = bindings(false);
    } else if (m_key == QLatin1String("heading")) {
        group.heading = text();
    } else if (m_key == QLatin1String("continued")) {
        group.continued = text();
    } else if (m_key == QLatin1String("file name")) {
        group.fileName = text();
    } else if (m_key == QLatin1String("none")) {
        group.none = text();
    } else {
        failKey();
    }
}

void ReportDefinitionReader::applyListKey()
{
    // startBlock appended an entry for this [list] before any key could be read, so last() is this
    // block's list.
    ReportDefinition::List &list = m_definition.lists.last();
    if (m_key == QLatin1String("column")) {
        list.columns.append(column());
        return;
    }
    requireOnce();
    if (m_key == QLatin1String("query")) {
        list.query.sql = query();
        list.query.line = m_valueLine;
    } else if (m_key == QLatin1String("bind")) {
        list.query.bindings = bindings(true);
    } else if (m_key == QLatin1String("caption")) {
        list.caption = text();
    } else if (m_key == QLatin1String("empty")) {
        list.empty = text();
    } else {
        failKey();
    }
}

void ReportDefinitionReader::requireOnce()
{
    // The error uses m_valueLine, because the value may have continued over later lines and the
    // error should point to where the key stands.
    if (m_keysSeen.contains(m_key))
        fail(m_valueLine, QStringLiteral("'%1' is given twice in this block.").arg(m_key));
    m_keysSeen.insert(m_key);
}

void ReportDefinitionReader::failKey() const
{
    fail(m_valueLine, QStringLiteral("unknown key '%1' in this block.").arg(m_key));
}

ReportText ReportDefinitionReader::text() const
{
    return ReportText(m_value, m_definition.path, m_valueLine);
}

QStringList ReportDefinitionReader::parts(int count, const QString &form) const
{
    // Every '|' splits, so no part can contain '|'. With count 3, "a | b | c" gives "a", "b" and
    // "c", while "a | b" fails.
    QStringList result = m_value.split(u'|');
    if (result.size() != count)
        fail(m_valueLine, QStringLiteral("'%1' must read '%1 = %2'.").arg(m_key, form));
    for (QString &part : result)
        part = part.trimmed();
    return result;
}

ReportDefinition::Parameter ReportDefinitionReader::parameter() const
{
    const QStringList fields = parts(3, QStringLiteral("position | text or integer | name"));
    const int expected = int(m_definition.parameters.size()) + 1;
    // Positions must run 1, 2, 3 in file order and are compared as text, so the third parameter
    // must begin with "3" and "03" fails.
    if (fields[0] != QString::number(expected))
        fail(m_valueLine, QStringLiteral("parameter '%1' where parameter %2 was expected: parameters are "
                                         "numbered 1, 2, 3 … in order.").arg(fields[0], QString::number(expected)));
    ReportDefinition::Parameter result;
    const QString type = fields[1].toLower();
    // The type is matched ignoring case; "text" keeps the default Type::Text, and anything other
    // than text or integer fails.
    if (type == QLatin1String("integer"))
        result.type = ReportParameter::Type::Integer;
    else if (type != QLatin1String("text"))
        fail(m_valueLine, QStringLiteral("parameter type '%1' is neither text nor integer.").arg(fields[1]));
    if (fields[2].isEmpty())
        fail(m_valueLine, QStringLiteral("parameter %1 has no name.").arg(fields[0]));
    result.name = fields[2];
    return result;
}

ReportDefinition::Field ReportDefinitionReader::field() const
{
    const QStringList fields = parts(2, QStringLiteral("label | value"));
    return {fields[0], ReportText(fields[1], m_definition.path, m_valueLine)};
}

ReportDefinition::Column ReportDefinitionReader::column() const
{
    const QStringList fields = parts(4, QStringLiteral("caption | width in mm | left, right or center | value"));
    ReportDefinition::Column result;
    result.caption = fields[0];
    bool ok = false;
    // "25.5" gives 25.5 mm; "0", "-3" or "wide" fail.
    result.width = fields[1].toDouble(&ok);
    if (!ok || result.width <= 0)
        fail(m_valueLine, QStringLiteral("the column width '%1' is not a number of millimetres above 0.").arg(fields[1]));
    const QString alignment = fields[2].toLower();
    if (alignment == QLatin1String("right"))
        result.alignment = Qt::AlignRight;
    else if (alignment == QLatin1String("center"))
        result.alignment = Qt::AlignHCenter;
    else if (alignment != QLatin1String("left"))
        fail(m_valueLine, QStringLiteral("the alignment '%1' is not left, right or center.").arg(fields[2]));
    result.value = ReportText(fields[3], m_definition.path, m_valueLine);
    return result;
}

QString ReportDefinitionReader::query() const
{
    // Reports only read: a file that someone changed must not write to the database. The
    // engine's session is read-only as well; these checks name the fault with its line.
    static const QRegularExpression select(QStringLiteral("^select\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression into(QStringLiteral("\\binto\\b"), QRegularExpression::CaseInsensitiveOption);
    // The value is already trimmed, so "select" must be its first word; a value starting with
    // "(select" or with a comment fails.
    if (!select.match(m_value).hasMatch())
        fail(m_valueLine, QStringLiteral("a query must be a select statement."));
    // Read both ways a server may read a backslash, so that neither hides a second statement.
    for (const Backslash backslash : {Backslash::Literal, Backslash::Escapes}) {
        const QString code = outsideQuotesAndComments(m_value, backslash);
        if (code.contains(u';'))
            fail(m_valueLine, QStringLiteral("a query must be one statement: it holds a ';' outside quotes and comments."));
        // The word boundaries mean a name such as "into_x" passes, and an "into" inside quotes has
        // already become a blank.
        if (into.match(code).hasMatch())
            fail(m_valueLine, QStringLiteral("a query must not select into a table, a variable or a file."));
    }
    return m_value;
}

QList<ReportDefinition::Binding> ReportDefinitionReader::bindings(bool fieldsAllowed) const
{
    QList<ReportDefinition::Binding> result;
    // Each comma-separated item must be exactly two words: "parameter 2, field code" gives two
    // bindings. An empty value still yields one empty item, which fails, so "bind =" is an error.
    const QStringList items = m_value.split(u',');
    for (const QString &item : items) {
        const QStringList words = item.simplified().split(u' ');
        ReportDefinition::Binding binding;
        binding.line = m_valueLine;
        bool ok = false;
        if (words.size() == 2 && words[0].toLower() == QLatin1String("parameter")) {
            // toInt's flag rejects "parameter x"; the range is checked in checkQuery, once every
            // parameter is known, because [report] may come later in the file.
            binding.parameter = words[1].toInt(&ok);
        } else if (words.size() == 2 && words[0].toLower() == QLatin1String("field") && fieldsAllowed) {
            binding.source = ReportDefinition::Binding::Source::Field;
            // Lower-cased to match the lower-case column names of the fetched rows.
            binding.field = words[1].toLower();
            ok = true;
        }
        if (!ok)
            fail(m_valueLine, fieldsAllowed
                     ? QStringLiteral("'%1' is neither 'parameter n' nor 'field name'.").arg(item.trimmed())
                     : QStringLiteral("'%1' is not 'parameter n': the group query binds parameters only.")
                           .arg(item.trimmed()));
        result.append(binding);
    }
    return result;
}

void ReportDefinitionReader::finish()
{
    if (m_definition.title.isEmpty())
        fail(0, QStringLiteral("the file has no [report] block with a title."));
    if (m_definition.group.query.sql.isEmpty())
        fail(0, QStringLiteral("the file has no [group] block with a query."));
    checkQuery(m_definition.group.query, m_groupLine);
    for (qsizetype i = 0; i < m_definition.lists.size(); ++i) {
        const ReportDefinition::List &list = m_definition.lists.at(i);
        if (list.query.sql.isEmpty())
            fail(m_listLines.at(i), QStringLiteral("this [list] has no query."));
        if (list.columns.isEmpty())
            fail(m_listLines.at(i), QStringLiteral("this [list] has no column."));
        checkQuery(list.query, m_listLines.at(i));
    }
    checkOwnTexts();
}

void ReportDefinitionReader::checkQuery(const ReportDefinition::Query &query, int blockLine) const
{
    const int placeholders = placeholderCount(query.sql);
    if (placeholders != query.bindings.size()) {
        // With bindings, the error points to the 'bind' line; without them, to the block's own
        // line. A query with two '?' and no bind therefore fails at its [group] or [list] line.
        const int line = query.bindings.isEmpty() ? blockLine : query.bindings.first().line;
        fail(line, QStringLiteral("the query has %1 '?' but 'bind' names %2 values.")
                       .arg(QString::number(placeholders), QString::number(query.bindings.size())));
    }
    for (const ReportDefinition::Binding &binding : query.bindings) {
        if (binding.source == ReportDefinition::Binding::Source::Parameter
            && (binding.parameter < 1 || binding.parameter > m_definition.parameters.size()))
            fail(binding.line, QStringLiteral("parameter %1 is not declared in [report].").arg(binding.parameter));
    }
}

// The texts that name no field can be checked now; the others once their query has run.
void ReportDefinitionReader::checkOwnTexts() const
{
    const ReportParameterFields parameters = m_definition.parameterFields();
    ReportValues values(m_definition.title, parameters, QDate::currentDate());
    // Page 1 of 1 gives the page texts values to be checked with.
    values.setPage(1, 1);
    for (const QList<ReportText> *texts : {&m_definition.headerLeft, &m_definition.headerRight,
                                           &m_definition.footerLeft, &m_definition.footerCenter,
                                           &m_definition.footerRight}) {
        for (const ReportText &text : *texts)
            text.check(values);
    }
    // The "none" text is printed when the group query finds no row, so it has no row whose fields
    // it could name and can be checked now.
    m_definition.group.none.check(values);
}

void ReportDefinitionReader::fail(int line, const QString &problem) const
{
    // Every failure leaves through this throw, so reading stops at the first problem found.
    throw reportFileError(m_definition.path, line, problem);
}
