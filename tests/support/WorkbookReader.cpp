/*
 * Reads back an .xlsx workbook by extracting three of its members with the unzip program and
 * parsing them with QXmlStreamReader. Shared strings and styles are read before the sheet, because
 * the sheet's cells look up both by index. Each cell keeps its text, its bold and text-format
 * flags, and whether its text came from the shared strings.
 */
#include "WorkbookReader.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace {

// "C12" as its column, 0-based.
int columnOf(QStringView reference)
{
    int column = 0;
    for (const QChar c : reference) {
        if (!c.isLetter())
            break;
        // Letters are read as base 26 with A as 1, e.g. "C12" gives 3 and returns 2, and "AB3"
        // gives 1*26+2 = 28 and returns 27; the first digit ends the scan.
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column - 1;
}

}

WorkbookReader::WorkbookReader(const QString &path)
{
    const QByteArray strings = member(path, QStringLiteral("xl/sharedStrings.xml"));
    const QByteArray styles = member(path, QStringLiteral("xl/styles.xml"));
    const QByteArray sheet = member(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // All three members are tried before this check, so m_error names every one that failed.
    if (!m_error.isEmpty())
        return;
    readSharedStrings(strings);
    readStyles(styles);
    readSheet(sheet);
}

QList<QStringList> WorkbookReader::texts() const
{
    QList<QStringList> texts;
    for (const QList<Cell> &row : m_rows) {
        QStringList cells;
        for (const Cell &cell : row)
            cells.append(cell.text);
        texts.append(cells);
    }
    return texts;
}

QByteArray WorkbookReader::member(const QString &path, const QString &name)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    // A member fails on a timeout after 30 seconds, an abnormal exit or a nonzero exit code; the
    // error text then joins QProcess's message and unzip's standard error.
    if (!unzip.waitForFinished(30000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0) {
        m_error += QStringLiteral("unzip -p ") + name + QStringLiteral(": ") + unzip.errorString()
            + QString::fromLocal8Bit(unzip.readAllStandardError()) + u'\n';
        return {};
    }
    return unzip.readAllStandardOutput();
}

// Each <si> is one string: the text of its <t> elements, rich runs included.
void WorkbookReader::readSharedStrings(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // Each <si> starts an empty entry that its <t> elements add to, so the indexes match the
        // sheet's shared string values.
        if (reader.isStartElement() && reader.name() == u"si")
            m_sharedStrings.append(QString());
        else if (reader.isStartElement() && reader.name() == u"t")
            m_sharedStrings.last() += reader.readElementText();
    }
}

void WorkbookReader::readStyles(const QByteArray &xml)
{
    QList<bool> boldFonts;
    bool inFonts = false;
    bool inCellXfs = false;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            if (reader.name() == u"fonts")
                inFonts = false;
            if (reader.name() == u"cellXfs")
                inCellXfs = false;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        const auto name = reader.name();
        // Fonts and cell formats are counted only inside their own containers, so <font> and <xf>
        // elements elsewhere, such as cellStyleXfs, are not counted.
        if (name == u"fonts")
            inFonts = true;
        else if (name == u"cellXfs")
            inCellXfs = true;
        else if (inFonts && name == u"font")
            boldFonts.append(false);
        else if (inFonts && name == u"b")
            boldFonts.last() = true;
        else if (inCellXfs && name == u"xf") {
            const int font = reader.attributes().value(QLatin1String("fontId")).toInt();
            // Each xf becomes a pair: first flag bold when its fontId names a font with <b>, an
            // out-of-range id giving false, and second flag set only when numFmtId is exactly
            // "49".
            m_styles.append(qMakePair(boldFonts.value(font), reader.attributes().value(QLatin1String("numFmtId")) == u"49"));
        }
    }
}

void WorkbookReader::readSheet(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    Cell *cell = nullptr;
    QString type;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (name == u"pane" && attributes.value(QLatin1String("state")) == u"frozen") {
            // The ySplit of a frozen pane is kept as the number of frozen rows.
            m_frozenRows = attributes.value(QLatin1String("ySplit")).toInt();
        } else if (name == u"col") {
            const auto style = m_styles.value(attributes.value(QLatin1String("style")).toInt());
            // A <col> covers columns min to max, 1-based unlike the cells' 0-based indexes, e.g.
            // min 2 and max 4 set widths for 2, 3 and 4.
            for (int column = attributes.value(QLatin1String("min")).toInt(); column <= attributes.value(QLatin1String("max")).toInt(); ++column) {
                m_columnWidths.insert(column, attributes.value(QLatin1String("width")).toDouble());
                m_columnTextFormat.insert(column, style.second);
            }
        } else if (name == u"row") {
            // Resizing to the row's r number keeps m_rows indexed by row number minus one, and
            // skipped rows stay empty.
            m_rows.resize(attributes.value(QLatin1String("r")).toInt());
        } else if (name == u"c") {
            QList<Cell> &row = m_rows.last();
            const int column = columnOf(attributes.value(QLatin1String("r")));
            // Cells may skip columns, so the row grows to reach this one, leaving default cells in
            // between.
            if (row.size() <= column)
                row.resize(column + 1);
            cell = &row[column];
            type = attributes.value(QLatin1String("t")).toString();
            const auto style = m_styles.value(attributes.value(QLatin1String("s")).toInt());
            cell->bold = style.first;
            cell->textFormat = style.second;
        } else if (name == u"f" && cell) {
            // A formula cell's text is "=" plus the formula, and clearing cell makes the cached
            // <v> after it be ignored.
            cell->sharedText = false;
            cell->text = QStringLiteral("=") + reader.readElementText();
            cell = nullptr;
        } else if (name == u"v" && cell) {
            const QString value = reader.readElementText();
            cell->sharedText = type == u"s";
            // For type "s" the value is an index into the shared strings, e.g. 3 gives the fourth
            // one; other types keep the raw value text.
            cell->text = cell->sharedText ? m_sharedStrings.value(value.toInt()) : value;
        }
    }
}
