/*
 * Lays a report out in two passes and then paints it. First it measures the page header and footer
 * and turns the body into blocks of fixed height, each carrying a closure that paints it. Then
 * paginate gives every block a page and a top, and render paints the header, the footer and the
 * placed blocks page by page. Measuring and painting go through the same functions (stack,
 * pageHeader, pageFooter), which paint only when given a painter, so the measured heights match
 * what is drawn. While page text is gathered, the file-scope pointer reportPaintedTexts collects
 * every text that drawText paints.
 */
#include "ReportRenderer.h"

#include "ReportContent.h"
#include "ReportValues.h"
#include "base/AppError.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

// fontOf turns each style into a font, and drawText picks the pen colour from it: Title and Note
// have their own inks, and every other style uses the common ink.
enum class Style { Title, Text, Small, Heading, Label, Caption, ColumnCaption, Cell, Note };

const QColor ink(0x20, 0x20, 0x20);
const QColor titleInk(0x1f, 0x3a, 0x5f);
const QColor noteInk(0x60, 0x60, 0x60);
const QColor ruleColour(0x80, 0x80, 0x80);
const QColor bandColour(0xe3, 0xea, 0xf2);
const QColor captionFill(0xee, 0xee, 0xee);
const QColor shadeColour(0xf6, 0xf6, 0xf6);

// A text as painted on a page, and where.
struct ReportPaintedText
{
    QRectF rect;
    QString text;
};

// While a render is asked for the pages' words: the texts painted on each page so far.
QList<QList<ReportPaintedText>> *reportPaintedTexts = nullptr;

// Starts from a default QFont and sets only size, weight and slant. Text and Label share 10 pt,
// and only Label is bold.
QFont fontOf(Style style)
{
    QFont font;
    switch (style) {
    case Style::Title:
        font.setPointSizeF(15);
        font.setBold(true);
        break;
    case Style::Text:
    case Style::Label:
        font.setPointSizeF(10);
        font.setBold(style == Style::Label);
        break;
    case Style::Small:
        font.setPointSizeF(8.5);
        break;
    case Style::Heading:
        font.setPointSizeF(11.5);
        font.setBold(true);
        break;
    case Style::Caption:
        font.setPointSizeF(10.5);
        font.setBold(true);
        break;
    case Style::ColumnCaption:
        font.setPointSizeF(9);
        font.setBold(true);
        break;
    case Style::Cell:
        font.setPointSizeF(9.5);
        break;
    case Style::Note:
        font.setPointSizeF(9.5);
        font.setItalic(true);
        break;
    }
    return font;
}

// Converts millimetres to device units with the horizontal logical DPI, which is also used for
// vertical distances. At 1200 dpi, 5 mm becomes 5 * 1200 / 25.4 ≈ 236.2 units.
qreal mm(const QPaintDevice &device, qreal millimetres)
{
    return millimetres * device.logicalDpiX() / 25.4;
}

qreal textHeight(const QPaintDevice &device, Style style, const QString &text, qreal width)
{
    const QFontMetricsF metrics(fontOf(style), &device);
    // An empty text is measured as a space, so an empty cell or value still takes the height of
    // one line.
    const QString measured = text.isEmpty() ? QStringLiteral(" ") : text;
    // The height of 1e9 leaves the box effectively unbounded, so the result is the full height of
    // the text once wrapped to 'width'.
    return metrics.boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, measured).height();
}

qreal textWidth(const QPaintDevice &device, Style style, const QString &text)
{
    return QFontMetricsF(fontOf(style), &device).horizontalAdvance(text);
}

void drawText(QPainter &painter, Style style, const QRectF &rect, Qt::Alignment alignment, const QString &text)
{
    painter.setFont(fontOf(style));
    painter.setPen(style == Style::Title ? titleInk : style == Style::Note ? noteInk : ink);
    painter.drawText(rect, int(alignment | Qt::AlignTop | Qt::TextWordWrap), text);
    // Records only while render gathers text and after it has opened a page's list. Blank texts
    // are left out, so they never become empty lines in the page text.
    if (reportPaintedTexts && !reportPaintedTexts->isEmpty() && !text.trimmed().isEmpty())
        reportPaintedTexts->last().append({rect, text});
}

// A page's texts line by line as a reader takes them: top to bottom, and the
// texts that start at one height side by side, left to right as the page is laid out
// (a tab between them).
QStringList pageLinesInReadingOrder(QList<ReportPaintedText> texts)
{
    // Texts are sorted by top, and texts at one top by left edge. The 1 + offset keeps
    // qFuzzyCompare usable for tops at or near zero. The sort is stable, so texts at the same
    // point keep their painting order.
    std::stable_sort(texts.begin(), texts.end(), [](const ReportPaintedText &a, const ReportPaintedText &b) {
        if (!qFuzzyCompare(1 + a.rect.top(), 1 + b.rect.top()))
            return a.rect.top() < b.rect.top();
        return a.rect.left() < b.rect.left();
    });
    QStringList lines;
    qreal lineTop = -1;
    for (const ReportPaintedText &painted : texts) {
        // simplified folds line breaks and runs of spaces into single spaces, so a wrapped text
        // stays on one line of the result.
        const QString text = painted.text.simplified();
        // A text whose top matches the previous text's top joins that line after a tab. A label
        // and its value both at top 100, left 20 and left 300, give "Name\tSmith".
        if (!lines.isEmpty() && qFuzzyCompare(1 + painted.rect.top(), 1 + lineTop))
            lines.last() += u'\t' + text;
        else
            lines.append(text);
        lineTop = painted.rect.top();
    }
    return lines;
}

void drawRule(QPainter &painter, const QPaintDevice &device, qreal y, qreal width)
{
    // A rule 0.25 mm thick across the whole width at height 'y'.
    painter.setPen(QPen(ruleColour, mm(device, 0.25)));
    painter.drawLine(QPointF(0, y), QPointF(width, y));
}

// The expanded texts that are not blank: an empty parameter takes no room.
QStringList linesOf(const QList<ReportText> &texts, const ReportValues &values)
{
    QStringList lines;
    for (const ReportText &text : texts) {
        const QString line = text.expand(values);
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

// Paints (when 'painter' is set) lines one under another from 'top'; their height.
qreal stack(QPainter *painter, const QPaintDevice &device, const QStringList &lines, const QRectF &area,
            Qt::Alignment alignment, const std::function<Style(int)> &styleOf)
{
    // Only the area's top, left and width are used; its height is ignored. The return value is the
    // summed height of all the lines.
    qreal y = area.top();
    for (int i = 0; i < lines.size(); ++i) {
        const qreal height = textHeight(device, styleOf(i), lines.at(i), area.width());
        if (painter)
            drawText(*painter, styleOf(i), QRectF(area.left(), y, area.width(), height), alignment, lines.at(i));
        y += height;
    }
    return y - area.top();
}

// Left edges and widths of a list's columns, narrowed alike when they are wider than the page.
QList<QRectF> columnSpans(const QPaintDevice &device, const QList<ReportDefinition::Column> &columns, qreal width)
{
    qreal total = 0;
    for (const ReportDefinition::Column &column : columns)
        total += mm(device, column.width);
    // Columns are scaled down only, never stretched. Columns of 100, 60 and 40 mm on a 180 mm body
    // give a scale of 0.9 and widths of 90, 54 and 36 mm.
    const qreal scale = total > width ? width / total : 1.0;
    QList<QRectF> spans;
    qreal left = 0;
    for (const ReportDefinition::Column &column : columns) {
        const qreal w = mm(device, column.width) * scale;
        // The height of 0 is unused, because callers read only the left edge and the width.
        spans.append(QRectF(left, 0, w, 0));
        left += w;
    }
    return spans;
}

QPageLayout a4Layout()
{
    // Margins are 15 mm left and right and 12 mm top and bottom. render takes the device's width
    // and height after setting this layout as the area it lays out.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12),
                       QPageLayout::Millimeter);
}

}

ReportRenderer::ReportRenderer(const ReportDefinition &definition, const ReportContent &content,
                               const ReportParameterFields &parameters, const QDate &printDate)
    : m_definition(definition)
    , m_content(content)
    , m_parameters(parameters)
    , m_printDate(printDate)
{
}

void ReportRenderer::render(QPagedPaintDevice &device, QList<QStringList> *pageLines) const
{
    QList<QList<ReportPaintedText>> painted;
    // The pointer is set only when page text is wanted. The rollback restores it when render
    // leaves, by return or by a throw, so it never keeps pointing at the local 'painted'.
    const QScopedValueRollback gathering(reportPaintedTexts, pageLines ? &painted : nullptr);
    device.setPageLayout(a4Layout());
    const qreal width = device.width();
    const qreal height = device.height();
    ReportValues values(m_definition.title, m_parameters, m_printDate);
    // The header and footer are measured once with "page 1 of 1", and those heights are reserved
    // on every page.
    values.setPage(1, 1);
    // The reserved space adds a 5 mm gap below the header and a 3 mm gap above the footer.
    const qreal headerHeight = pageHeader(nullptr, device, width, values) + mm(device, 5);
    const qreal footerHeight = pageFooter(nullptr, device, width, 0, values) + mm(device, 3);
    const QList<Block> blocks = bodyBlocks(device, width);
    const QList<Page> pages = paginate(blocks, height - headerHeight - footerHeight);

    QPainter painter;
    // QPainter::begin fails, for example, when a PDF file cannot be written. The error is thrown
    // before anything is painted.
    if (!painter.begin(&device))
        throw AppError(ErrorNumber::Unexpected, QStringLiteral("ReportEngine"),
                       QStringLiteral("The report '%1' cannot be painted on this device.").arg(m_definition.title));
    for (int i = 0; i < pages.size(); ++i) {
        // The device already holds a first page, so newPage is called only between pages.
        if (i > 0)
            device.newPage();
        // The page's list is opened before any painting, so drawText appends to this page's list
        // through last().
        painted.append(QList<ReportPaintedText>());
        // With pagination known, {page} and {page count} now expand to the real numbers.
        values.setPage(i + 1, int(pages.size()));
        pageHeader(&painter, device, width, values);
        // The footer's rule sits 3 mm below the body, which matches the gap reserved in
        // footerHeight.
        pageFooter(&painter, device, width, height - footerHeight + mm(device, 3), values);
        // Block tops are relative to the body, so they are shifted down by the header's reserved
        // height.
        for (const auto &[index, top] : pages.at(i))
            blocks.at(index).paint(painter, headerHeight + top);
    }
    if (pageLines) {
        pageLines->clear();
        for (const QList<ReportPaintedText> &page : std::as_const(painted))
            pageLines->append(pageLinesInReadingOrder(page));
    }
}

qreal ReportRenderer::pageHeader(QPainter *painter, const QPaintDevice &device, qreal width,
                                 const ReportValues &values) const
{
    // The header's left part takes 62% of the width and shows its first line in the Title style.
    // The right part takes the rest, in small right-aligned text.
    const qreal leftWidth = width * 0.62;
    const qreal leftHeight = stack(painter, device, linesOf(m_definition.headerLeft, values),
                                   QRectF(0, 0, leftWidth, 0), Qt::AlignLeft,
                                   [](int line) { return line == 0 ? Style::Title : Style::Text; });
    const qreal rightHeight = stack(painter, device, linesOf(m_definition.headerRight, values),
                                    QRectF(leftWidth, 0, width - leftWidth, 0), Qt::AlignRight,
                                    [](int) { return Style::Small; });
    // The rule is drawn 1.5 mm below the taller part, and the returned height reaches down to the
    // rule.
    const qreal height = std::max(leftHeight, rightHeight) + mm(device, 1.5);
    if (painter)
        drawRule(*painter, device, height, width);
    return height;
}

qreal ReportRenderer::pageFooter(QPainter *painter, const QPaintDevice &device, qreal width, qreal top,
                                 const ReportValues &values) const
{
    const auto small = [](int) { return Style::Small; };
    const qreal gap = mm(device, 1.5);
    // All three footer parts share the full width and differ only in alignment. The footer's
    // height is that of the tallest part plus the gap above it.
    const QRectF area(0, top + gap, width, 0);
    const qreal height = std::max({stack(painter, device, linesOf(m_definition.footerLeft, values), area, Qt::AlignLeft, small),
                                   stack(painter, device, linesOf(m_definition.footerCenter, values), area, Qt::AlignHCenter, small),
                                   stack(painter, device, linesOf(m_definition.footerRight, values), area, Qt::AlignRight, small)});
    if (painter)
        drawRule(*painter, device, top, width);
    return height + gap;
}

QList<ReportRenderer::Block> ReportRenderer::bodyBlocks(const QPaintDevice &device, qreal width) const
{
    QList<Block> blocks;
    // Out of the flow, after all of it: they never break a chain of blocks kept together.
    QList<Block> continuations;
    ReportValues values(m_definition.title, m_parameters, m_printDate);
    // When there are no groups, the body is a single note, expanded from the group's 'none' text.
    if (m_content.groups.isEmpty())
        addNoneBlock(blocks, device, width, values);
    for (const ReportContent::Group &group : m_content.groups) {
        // The group row is set before any of the section's texts are expanded, so group fields
        // resolve in its heading, fields, lists and continuation line.
        values.setGroupRow(&group.row);
        // This is the index of the section's first block, which opens the section and so never
        // needs the continuation line above it.
        const qsizetype first = blocks.size();
        addGroupBlocks(blocks, device, width, values);
        for (qsizetype i = 0; i < m_definition.lists.size(); ++i)
            addListBlocks(blocks, device, width, m_definition.lists.at(i), group.lists.at(i), values);
        // For now, continuation indexes count within 'continuations'. They become block indexes
        // once the flow's size is known.
        if (std::optional<Block> continuation = continuationBlock(device, width, values)) {
            // The section's first block starts it; every later one may start a page it runs on to.
            for (qsizetype i = first + 1; i < blocks.size(); ++i)
                blocks[i].continuation = int(continuations.size());
            continuations.append(std::move(*continuation));
        }
        // Block fields in order: height, keepWithNext, gap, repeatHeader, paint. This is a 6 mm
        // gap after each section, and paginate drops it at the top of a page.
        blocks.append({mm(device, 6), false, true, -1, [](QPainter &, qreal) {}});
    }
    // Shifts each continuation index past the flow. With 40 flow blocks, continuation 2 becomes
    // block 42.
    const int flowSize = int(blocks.size());
    for (Block &block : blocks) {
        if (block.continuation >= 0)
            block.continuation += flowSize;
    }
    // The continuation blocks follow the flow. paginate skips them and places them only when a
    // block refers to them.
    blocks.append(continuations);
    return blocks;
}

std::optional<ReportRenderer::Block> ReportRenderer::continuationBlock(const QPaintDevice &device, qreal width,
                                                                       const ReportValues &values) const
{
    const QString text = m_definition.group.continued.expand(values);
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const qreal pad = mm(device, 1);
    const qreal height = textHeight(device, Style::Label, text, width - 2 * pad) + 2 * pad;
    // The band is painted 'height' tall, but the block takes 1.5 mm more, which leaves space below
    // it. The closure captures by value because it runs after this function has returned.
    Block block{height + mm(device, 1.5), false, false, -1, [=](QPainter &painter, qreal top) {
                    painter.fillRect(QRectF(0, top, width, height), bandColour);
                    drawText(painter, Style::Label, QRectF(pad, top + pad, width - 2 * pad, height), Qt::AlignLeft, text);
                }};
    // The aggregate initialiser stops at 'paint', so 'inFlow' has to be set afterwards.
    block.inFlow = false;
    return block;
}

void ReportRenderer::addNoneBlock(QList<Block> &blocks, const QPaintDevice &device, qreal width,
                                  const ReportValues &values) const
{
    // The note is added even when its text is blank. textHeight still gives it the height of one
    // line.
    const QString text = m_definition.group.none.expand(values);
    const qreal height = textHeight(device, Style::Note, text, width);
    blocks.append({height, false, false, -1, [text, width, height](QPainter &painter, qreal top) {
                       drawText(painter, Style::Note, QRectF(0, top, width, height), Qt::AlignLeft, text);
                   }});
}

void ReportRenderer::addGroupBlocks(QList<Block> &blocks, const QPaintDevice &device, qreal width,
                                    const ReportValues &values) const
{
    const qreal pad = mm(device, 1.5);
    const QString heading = m_definition.group.heading.expand(values);
    // A heading is added only when it expands to something. Its block is pad taller than its band
    // and is kept with the fields that follow.
    if (!heading.trimmed().isEmpty()) {
        const qreal height = textHeight(device, Style::Heading, heading, width - 2 * pad) + 2 * pad;
        blocks.append({height + pad, true, false, -1, [=](QPainter &painter, qreal top) {
                           painter.fillRect(QRectF(0, top, width, height), bandColour);
                           drawText(painter, Style::Heading, QRectF(pad, top + pad, width - 2 * pad, height), Qt::AlignLeft,
                                    heading);
                       }});
    }
    // The label column is as wide as the widest label plus 5 mm, the same for every field, so all
    // values start at one edge. Labels of 20 and 32 mm give 37 mm.
    qreal labelWidth = 0;
    for (const ReportDefinition::Field &field : m_definition.group.fields)
        labelWidth = std::max(labelWidth, textWidth(device, Style::Label, field.label));
    labelWidth += mm(device, 5);
    for (const ReportDefinition::Field &field : m_definition.group.fields) {
        const QString label = field.label;
        const QString value = field.value.expand(values);
        const qreal valueWidth = width - labelWidth - pad;
        // A field's row takes the taller of its wrapped label and its wrapped value, plus 1 mm.
        const qreal height = std::max(textHeight(device, Style::Label, label, labelWidth),
                                      textHeight(device, Style::Text, value, valueWidth)) + mm(device, 1);
        // Every field keeps with the next block, so the heading, the fields and the trailing
        // spacer form one chain that ends at the first list's caption.
        blocks.append({height, true, false, -1, [=](QPainter &painter, qreal top) {
                           drawText(painter, Style::Label, QRectF(pad, top, labelWidth, height), Qt::AlignLeft, label);
                           drawText(painter, Style::Text, QRectF(pad + labelWidth, top, valueWidth, height), Qt::AlignLeft,
                                    value);
                       }});
    }
    // Kept with the first list, so that a head never stands alone at the foot of a page.
    blocks.append({mm(device, 3), true, true, -1, [](QPainter &, qreal) {}});
}

// 'values' is changed here: each row is set in turn for expansion, and the row is cleared before
// the function returns.
void ReportRenderer::addListBlocks(QList<Block> &blocks, const QPaintDevice &device, qreal width,
                                   const ReportDefinition::List &list, const QList<ReportRow> &rows,
                                   ReportValues &values)
{
    const qreal padX = mm(device, 1.5);
    const qreal padY = mm(device, 0.8);
    const QList<QRectF> spans = columnSpans(device, list.columns, width);
    QList<Qt::Alignment> alignments;
    for (const ReportDefinition::Column &column : list.columns)
        alignments.append(column.alignment);

    // Each row's cells, with the height of its tallest cell.
    const auto cellsHeight = [&](Style style, const QStringList &cells) {
        qreal height = 0;
        for (qsizetype i = 0; i < cells.size(); ++i)
            height = std::max(height, textHeight(device, style, cells.at(i), spans.at(i).width() - 2 * padX));
        return height + 2 * padY;
    };
    // Captures by value, copying spans, alignments and paddings, because it is called from block
    // closures that run after this function has returned.
    const auto paintCells = [=](QPainter &painter, Style style, qreal top, qreal height, const QStringList &cells) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const QRectF span = spans.at(i);
            drawText(painter, style, QRectF(span.left() + padX, top + padY, span.width() - 2 * padX, height - 2 * padY),
                     alignments.at(i), cells.at(i));
        }
    };

    const QString caption = list.caption.expand(values);
    const qreal captionHeight = textHeight(device, Style::Caption, caption, width) + mm(device, 1.5);
    // The caption keeps with the column captions, and they keep with the first row or the empty
    // note. So a list never starts with its captions alone at the foot of a page.
    blocks.append({captionHeight, true, false, -1, [=](QPainter &painter, qreal top) {
                       drawText(painter, Style::Caption, QRectF(0, top, width, captionHeight), Qt::AlignLeft, caption);
                   }});

    QStringList captions;
    for (const ReportDefinition::Column &column : list.columns)
        captions.append(column.caption);
    const qreal captionsHeight = cellsHeight(Style::ColumnCaption, captions);
    // Each row records this index as its repeatHeader, so paginate repeats the column captions
    // atop every further page the list runs on to.
    const int captionsBlock = int(blocks.size());
    // 'device' is captured by reference, so the closure may run only while that device lives.
    // render paints within the same call that built the blocks.
    blocks.append({captionsHeight, true, false, -1, [=, &device](QPainter &painter, qreal top) {
                       painter.fillRect(QRectF(0, top, width, captionsHeight), captionFill);
                       paintCells(painter, Style::ColumnCaption, top, captionsHeight, captions);
                       drawRule(painter, device, top + captionsHeight, width);
                   }});

    // A list without rows shows its 'empty' text under the column captions.
    if (rows.isEmpty()) {
        const QString empty = list.empty.expand(values);
        const qreal height = textHeight(device, Style::Note, empty, width - 2 * padX) + 2 * padY;
        blocks.append({height, false, false, -1, [=](QPainter &painter, qreal top) {
                           drawText(painter, Style::Note, QRectF(padX, top + padY, width - 2 * padX, height), Qt::AlignLeft,
                                    empty);
                       }});
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Setting the row first lets its fields shadow the group's fields, and {line} gives the
        // 1-based row number.
        values.setListRow(&rows.at(r), int(r) + 1);
        QStringList cells;
        for (const ReportDefinition::Column &column : list.columns)
            cells.append(column.value.expand(values));
        const qreal height = cellsHeight(Style::Cell, cells);
        // The second, fourth and later even-numbered rows are painted on a shaded band.
        const bool shaded = r % 2 == 1;
        blocks.append({height, false, false, captionsBlock, [=](QPainter &painter, qreal top) {
                           if (shaded)
                               painter.fillRect(QRectF(0, top, width, height), shadeColour);
                           paintCells(painter, Style::Cell, top, height, cells);
                       }});
    }
    // Clearing the list row stops later texts, such as the next list's caption or the continuation
    // line, from seeing this list's last row.
    values.setListRow(nullptr, 0);
    // A 4 mm gap after each list, dropped at the top of a page.
    blocks.append({mm(device, 4), false, true, -1, [](QPainter &, qreal) {}});
}

QList<ReportRenderer::Page> ReportRenderer::paginate(const QList<Block> &blocks, qreal height)
{
    // The room a block needs on its page: its own height and that of the blocks it keeps with.
    QList<qreal> kept(blocks.size());
    // Works backwards, so each block's need already includes the whole chain after it. With a
    // caption of 8, column captions of 6 and a first row of 5, the needs are 19, 11 and 5. Capping
    // each need at the page height keeps a chain longer than a page from being pushed on for ever.
    for (qsizetype i = blocks.size() - 1; i >= 0; --i) {
        // A chain ends at the first block outside the flow, so the continuation blocks at the end
        // never join one.
        const bool keeps = blocks.at(i).keepWithNext && i + 1 < blocks.size() && blocks.at(i + 1).inFlow;
        kept[i] = std::min(height, blocks.at(i).height + (keeps ? kept.at(i + 1) : 0));
    }
    QList<Page> pages(1);
    qreal y = 0;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const Block &block = blocks.at(i);
        if (!block.inFlow)
            continue;
        // Space is wanted only between blocks of one page: never atop one, nor
        // as the start of a new page that nothing else may follow.
        if (block.gap && (y == 0 || y + kept.at(i) > height))
            continue;
        // The check y > 0 places a block taller than the remaining body on a fresh page once,
        // never on an empty page followed by another.
        if (y > 0 && y + kept.at(i) > height) {
            pages.append(Page());
            y = 0;
        }
        // The first block of a further page brings what names its section and its list.
        if (pages.size() > 1 && pages.last().isEmpty()) {
            for (const int repeated : {block.continuation, block.repeatHeader}) {
                if (repeated >= 0) {
                    pages.last().append({repeated, y});
                    y += blocks.at(repeated).height;
                }
            }
        }
        pages.last().append({int(i), y});
        y += block.height;
    }
    return pages;
}
