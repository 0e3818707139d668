#pragma once

#include "ReportDefinition.h"
#include "ReportRow.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QPagedPaintDevice;
class QPainter;
class QPaintDevice;
class ReportParameterFields;
class ReportValues;
struct ReportContent;

// Lays a report's content out on A4 pages and paints them: the page header and
// footer on every page, then each group's heading and fields and its lists.
// A list's caption and column captions stay with its first row, and the
// column captions are repeated on every page the list runs on to, under a
// line that names the section the page continues.
class ReportRenderer
{
public:
    ReportRenderer(const ReportDefinition &definition, const ReportContent &content,
                   const ReportParameterFields &parameters, const QDate &printDate);

    // Raises an error when the device cannot be painted on (a PDF file that cannot be written).
    // 'pageLines', when given, receives each page's text, line by line in reading order.
    void render(QPagedPaintDevice &device, QList<QStringList> *pageLines = nullptr) const;

private:
    // A piece of the body that is never split across pages.
    struct Block
    {
        qreal height = 0;
        bool keepWithNext = false;
        bool gap = false;        // left out at the top of a page
        int repeatHeader = -1;   // a list row: the block of its column captions
        std::function<void(QPainter &, qreal top)> paint;
        int continuation = -1;   // within a section: the block that names the section atop a further page
        bool inFlow = true;      // false for a block printed only atop further pages
    };
    // The blocks of one page: index and top within the body.
    using Page = QList<std::pair<int, qreal>>;

    QList<Block> bodyBlocks(const QPaintDevice &device, qreal width) const;
    void addGroupBlocks(QList<Block> &blocks, const QPaintDevice &device, qreal width, const ReportValues &values) const;
    // The block that names the section atop a page it runs on to; none when the text is empty.
    std::optional<Block> continuationBlock(const QPaintDevice &device, qreal width, const ReportValues &values) const;
    void addNoneBlock(QList<Block> &blocks, const QPaintDevice &device, qreal width, const ReportValues &values) const;
    static void addListBlocks(QList<Block> &blocks, const QPaintDevice &device, qreal width,
                              const ReportDefinition::List &list, const QList<ReportRow> &rows, ReportValues &values);
    static QList<Page> paginate(const QList<Block> &blocks, qreal height);

    // Paints the page header at the top, or only measures it when 'painter' is null; its height.
    qreal pageHeader(QPainter *painter, const QPaintDevice &device, qreal width, const ReportValues &values) const;
    // The same for the page footer, whose top is 'top'.
    qreal pageFooter(QPainter *painter, const QPaintDevice &device, qreal width, qreal top,
                     const ReportValues &values) const;

    const ReportDefinition &m_definition;
    const ReportContent &m_content;
    const ReportParameterFields &m_parameters;
    QDate m_printDate;
};
