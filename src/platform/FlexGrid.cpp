/*
 * A spreadsheet-style list grid over a QTableView whose model hides the fixed row and column: grid
 * row r is view row r − FixedRows, and grid column c is view column c − FixedCols. The fixed row
 * becomes the horizontal header, and fixed column 0 becomes the row header. The grid keeps its own
 * Row, Col, ColSel, TopRow and column widths in twips, and pushes them to the view through
 * applySelection, applyTopRow and applyColumnWidths. m_syncing is raised around every change the
 * grid makes to the view, so the view's echoes (current-cell and scroll signals) are not taken for
 * user moves. While Redraw is false, those pushes wait for the model's reset, whose handler calls
 * applyLayout.
 */
#include "FlexGrid.h"

#include "FlexGridModel.h"
#include "Twips.h"
#include "base/AppError.h"

#include <QCursor>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Narrower than a column of ten characters at 130 twips each, so that such a
// column is widened to fit.
constexpr int DefaultColTwips = 960;

}

// m_colTwips starts with two entries to match the two columns the model is given below.
FlexGrid::FlexGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new FlexGridModel(this))
    , m_colTwips(2, DefaultColTwips)
{
    // The grid starts with two rows and two columns, the first of each fixed.
    m_model->setCols(2);
    m_model->setRows(2);
    m_model->setFixedRows(1);
    m_model->setFixedCols(1);
    setModel(m_model);

    // One current cell with its row highlighted; cells are never edited in place.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Per-item vertical scrolling makes the scroll bar's value the view row at the top, which
    // applyTopRow and the valueChanged handler below rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab leaves the grid for the window's next control; arrows move within it.
    setTabKeyNavigation(false);

    QHeaderView *header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // A minimum of 0 lets narrow twip widths show as set instead of being raised to the style's
    // minimum.
    header->setMinimumSectionSize(0);
    header->setDefaultSectionSize(Twips::toPixels(DefaultColTwips, this));

    // Fixed, uniform row heights keep a list of a million rows cheap to lay out.
    QHeaderView *rowHeader = verticalHeader();
    rowHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowHeader->setMinimumSectionSize(0);
    rowHeader->setDefaultSectionSize(fontMetrics().height() + 4);
    rowHeader->setSectionsClickable(false);
    rowHeader->setHighlightSections(false);

    // Tracking without a pressed button keeps MouseRow and MouseCol current; the header viewports
    // get the same, plus this grid as their event filter.
    viewport()->setMouseTracking(true);
    for (QHeaderView *h : { header, rowHeader }) {
        h->viewport()->setMouseTracking(true);
        h->viewport()->installEventFilter(this);
    }

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { onCurrentChanged(current); });
    // The inverse of applyTopRow: view row 4 at the top with one fixed row is grid TopRow 5.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_syncing)
            m_topRow = value + FixedRows();
    });
    connect(header, &QHeaderView::sectionResized, this,
            [this](int section, int, int pixels) { onSectionResized(section, pixels); });
    // A reset (Clear, the end of a Redraw-off fill) can drop the view's hidden sections, widths
    // and selection, so all of them are laid out again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applyLayout(); });
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this] { applyColumnWidths(); });
    applyLayout();
}

int FlexGrid::Rows() const
{
    return m_model->rows();
}

void FlexGrid::setRows(int rows)
{
    {
        // The model's row change moves the view's scroll range and current index; those echoes are
        // the grid's own.
        QScopedValueRollback syncing(m_syncing, true);
        m_model->setRows(rows);
    }
    keepCellInRange();
}

int FlexGrid::Cols() const
{
    return m_model->cols();
}

void FlexGrid::setCols(int cols)
{
    {
        QScopedValueRollback syncing(m_syncing, true);
        m_model->setCols(cols);
    }
    // New columns get the default width, and dropped columns lose their stored widths.
    m_colTwips.resize(std::size_t(cols), DefaultColTwips);
    keepCellInRange();
}

int FlexGrid::FixedRows() const
{
    return m_model->fixedRows();
}

void FlexGrid::setFixedRows(int fixedRows)
{
    QScopedValueRollback syncing(m_syncing, true);
    m_model->setFixedRows(fixedRows);
}

int FlexGrid::FixedCols() const
{
    return m_model->fixedCols();
}

void FlexGrid::setFixedCols(int fixedCols)
{
    QScopedValueRollback syncing(m_syncing, true);
    m_model->setFixedCols(fixedCols);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    return m_model->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    m_model->setText(row, col, text);
}

void FlexGrid::checkRow(int row) const
{
    if (row < 0 || row >= Rows())
        throw Errors::gridSubscriptOutOfRange();
}

void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= Cols())
        throw Errors::gridSubscriptOutOfRange();
}

void FlexGrid::setRow(int row)
{
    checkRow(row);
    // enterCell fires only on a real move, yet the selection collapses to the current cell even
    // when the row is unchanged.
    const bool moved = row != m_row;
    m_row = row;
    m_colSel = m_col;
    applySelection();
    if (moved)
        emit enterCell();
}

void FlexGrid::setCol(int col)
{
    checkCol(col);
    const bool moved = col != m_col;
    m_col = col;
    m_colSel = col;
    applySelection();
    if (moved)
        emit enterCell();
}

void FlexGrid::setColSel(int col)
{
    checkCol(col);
    m_colSel = col;
    applySelection();
}

void FlexGrid::setTopRow(int row)
{
    checkRow(row);
    m_topRow = row;
    applyTopRow();
}

int FlexGrid::colTwips(int col) const
{
    // The unsigned cast sends a negative col past size(), so it reads as the default width instead
    // of indexing out of range.
    return std::size_t(col) < m_colTwips.size() ? m_colTwips[std::size_t(col)] : DefaultColTwips;
}

int FlexGrid::ColWidth(int col) const
{
    checkCol(col);
    return colTwips(col);
}

void FlexGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    if (twips < -1)
        throw Errors::gridInvalidPropertyValue();
    // Cols can be ahead of the vector here, so it is grown before the store.
    m_colTwips.resize(std::size_t(Cols()), DefaultColTwips);
    m_colTwips[std::size_t(col)] = twips == -1 ? DefaultColTwips : twips;
    applyColumnWidths();
}

int FlexGrid::ColAlignment(int col) const
{
    return m_model->alignment(col);
}

void FlexGrid::setColAlignment(int col, int alignment)
{
    m_model->setAlignment(col, alignment);
}

int FlexGrid::WidthTwips() const
{
    return static_cast<int>(std::lround(Twips::fromPixels(width(), this)));
}

void FlexGrid::Clear()
{
    m_model->clear();
}

void FlexGrid::AddItem(const QString &tabbedCells)
{
    m_model->appendTabbedRow(tabbedCells);
}

void FlexGrid::setSort(int sort)
{
    sortFollowingRow(sort, -1);
}

int FlexGrid::sortFollowingRow(int sort, int row)
{
    // The selected columns in either order: Col 3 and ColSel 1 sort by columns 1 … 3.
    return sortFollowingRow(sort, row, std::min(m_col, m_colSel), std::max(m_col, m_colSel));
}

int FlexGrid::sortFollowingRow(int sort, int row, int firstCol, int lastCol)
{
    // The sort code is checked before the columns, so a bad code raises 380 even when the columns
    // are also out of range.
    if (sort < 0 || sort > 2)
        throw Errors::gridInvalidPropertyValue();
    checkCol(firstCol);
    checkCol(lastCol);
    // Sort 0 still validates its columns, then hands back 'row' unmoved.
    if (sort == 0)
        return row;
    return m_model->sort(std::min(firstCol, lastCol), std::max(firstCol, lastCol), sort == 2, row);
}

void FlexGrid::selectWholeRow(int row)
{
    checkRow(row);
    const int col = firstShownCol();
    const bool moved = row != m_row || col != m_col;
    m_row = row;
    m_col = col;
    // ColSel reaches the last column, so the selection runs from the first shown column to the end
    // of the row.
    m_colSel = Cols() - 1;
    m_topRow = row;
    applySelection();
    applyTopRow();
    if (moved)
        emit enterCell();
}

int FlexGrid::firstShownCol() const
{
    for (int col = FixedCols(); col < Cols(); ++col) {
        if (colTwips(col) > 0)
            return col;
    }
    // Fallback when no column has a width: FixedCols, kept within the grid; with one column that
    // is fixed, min(1, 0) gives 0.
    return std::min(FixedCols(), std::max(Cols() - 1, 0));
}

int FlexGrid::FindRow(int col, const QString &typed) const
{
    return m_model->firstRowStartingWith(col, typed);
}

void FlexGrid::setRedraw(bool redraw)
{
    // Repeated calls are ignored, so a false without a matching true never starts a second bulk
    // change.
    if (redraw == m_redraw)
        return;
    m_redraw = redraw;
    if (!redraw) {
        setUpdatesEnabled(false);
        // applySelection and applyTopRow do nothing while m_redraw is false; the reset from
        // endBulkChange applies the state reached during the fill.
        m_model->beginBulkChange();
    } else {
        m_model->endBulkChange();   // its reset lays the view out again
        setUpdatesEnabled(true);
    }
}

void FlexGrid::reserveRows(int rows)
{
    m_model->reserveRows(rows);
}

void FlexGrid::appendRow(const FlexGridRowStore::Cells &cells)
{
    m_model->appendRow(cells);
}

void FlexGrid::setToolTipText(const QString &text)
{
    if (text == m_toolTipText)
        return;
    m_toolTipText = text;
    // A tip already shown follows the cell under the mouse.
    if (QToolTip::isVisible() && m_toolTipOver) {
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), text, m_toolTipOver);
    }
}

bool FlexGrid::showToolTip(QHelpEvent *event, QWidget *over)
{
    m_toolTipOver = over;
    if (m_toolTipText.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), m_toolTipText, over);
    // The tooltip event is always consumed, so the view's own per-cell tips never appear.
    return true;
}

void FlexGrid::applyLayout()
{
    // With no fixed row there is no header line to show.
    horizontalHeader()->setVisible(FixedRows() > 0);
    applyColumnWidths();
    applySelection();
    applyTopRow();
}

void FlexGrid::applyColumnWidths()
{
    const int fixedCols = FixedCols();
    // The row header stands in for fixed column 0, so it is shown only while that column has a
    // width.
    verticalHeader()->setVisible(fixedCols > 0 && colTwips(0) > 0);
    if (fixedCols > 0)
        verticalHeader()->setFixedWidth(Twips::toPixels(colTwips(0), this));
    QHeaderView *header = horizontalHeader();
    for (int col = fixedCols; col < Cols(); ++col) {
        const int twips = colTwips(col);
        const int section = col - fixedCols;
        // Sections are hidden or shown only when their state changes, so repeated layouts leave
        // the header alone.
        if (header->isSectionHidden(section) != (twips == 0))
            header->setSectionHidden(section, twips == 0);
        // A width of 0 only hides the section, keeping its last pixel size for when it is shown
        // again.
        if (twips > 0)
            header->resizeSection(section, Twips::toPixels(twips, this));
    }
}

void FlexGrid::applySelection()
{
    if (!m_redraw)
        return;
    QScopedValueRollback syncing(m_syncing, true);
    // Setting the current cell from code does not scroll; TopRow does.
    const bool autoScroll = hasAutoScroll();
    setAutoScroll(false);
    const int fixedCols = FixedCols();
    const QModelIndex current = m_model->cellIndex(m_row, m_col);
    // The fixed column is not a view column, so the selection starts no further left than the
    // first data column: Col 2 and ColSel 0 with one fixed column select view columns for grid 1 …
    // 2.
    const QModelIndex first = m_model->cellIndex(m_row, std::max(std::min(m_col, m_colSel), fixedCols));
    const QModelIndex last = m_model->cellIndex(m_row, std::max(m_col, m_colSel));
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    // An end that is no view cell (the fixed row, for one) leaves the view with no selection.
    if (first.isValid() && last.isValid())
        selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clearSelection();
    setAutoScroll(autoScroll);
}

void FlexGrid::applyTopRow()
{
    if (!m_redraw)
        return;
    QScopedValueRollback syncing(m_syncing, true);
    // Grid TopRow 5 with one fixed row is scroll value 4; rows above the fixed ones clamp to 0.
    verticalScrollBar()->setValue(std::max(0, m_topRow - FixedRows()));
}

void FlexGrid::updateGeometries()
{
    {
        QScopedValueRollback syncing(m_syncing, true);
        // The base class may reset the scroll bar while it recomputes its range; syncing keeps
        // that from overwriting m_topRow.
        QTableView::updateGeometries();
    }
    // A new scroll range (first layout, rows added) may now reach the top row asked for.
    applyTopRow();
}

bool FlexGrid::event(QEvent *event)
{
    if (event->type() != QEvent::Show)
        return QTableView::event(event);
    // On show the view scrolls to its current cell by itself; the grid keeps its top row.
    bool handled;
    {
        QScopedValueRollback syncing(m_syncing, true);
        handled = QTableView::event(event);
    }
    // The show has ended, so TopRow is put back over whatever the view scrolled to.
    applyTopRow();
    return handled;
}

void FlexGrid::keepCellInRange()
{
    const int lastRow = std::max(Rows() - 1, 0);
    const int lastCol = std::max(Cols() - 1, 0);
    // TopRow is clamped even when the current cell stays put.
    m_topRow = std::min(m_topRow, lastRow);
    const bool moved = m_row > lastRow || m_col > lastCol;
    // Growing leaves the selection where it is: fills that add one row at a time stay cheap.
    if (!moved && m_colSel <= lastCol)
        return;
    // Shrinking from 10 rows to 4 with Row 7 gives lastRow 3, moves Row to 3 and emits enterCell.
    m_row = std::min(m_row, lastRow);
    m_col = std::min(m_col, lastCol);
    m_colSel = std::min(m_colSel, lastCol);
    applySelection();
    if (moved)
        emit enterCell();
}

// The view announces each new current cell as the focus; one that code moves
// while the user works elsewhere (the search box) is no focus of the user's.
void FlexGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Without focus the QTableView step is passed over, so the cell is not announced as the focus;
    // the base view's handling still runs.
    if (hasFocus())
        QTableView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

void FlexGrid::onCurrentChanged(const QModelIndex &current)
{
    if (m_syncing || !current.isValid())
        return;
    // View coordinates are turned back into grid ones by adding the fixed counts.
    const int row = current.row() + FixedRows();
    const int col = current.column() + FixedCols();
    if (row == m_row && col == m_col)
        return;
    m_row = row;
    m_col = col;
    // A user move collapses the selection to the new cell, as setCol does.
    m_colSel = col;
    emit enterCell();
}

void FlexGrid::setMouseCell(int row, int col)
{
    // Clamped at 0 below, so an empty grid still reports cell 0, 0.
    m_mouseRow = std::clamp(row, 0, std::max(Rows() - 1, 0));
    m_mouseCol = std::clamp(col, 0, std::max(Cols() - 1, 0));
    emit mouseMove();
}

void FlexGrid::onSectionResized(int section, int pixels)
{
    const int col = section + FixedCols();
    // Only drags the user makes on the header count: programmatic resizes from applyColumnWidths
    // arrive with m_syncing set or with no button down.
    if (!m_headerPressed || m_syncing || col >= Cols())
        return;
    m_colTwips.resize(std::size_t(Cols()), DefaultColTwips);
    m_colTwips[std::size_t(col)] = static_cast<int>(std::lround(Twips::fromPixels(pixels, this)));
    // The drag cancels the pending click, so the release that ends it does not emit headerClicked.
    m_headerPressedSection = -1;
    emit colWidthChanged(col);
}

void FlexGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // The cell is found before the base handler runs, from this event's position.
    const int viewRow = rowAt(at.y());
    const int viewCol = columnAt(at.x());
    QTableView::mouseMoveEvent(event);
    // Past the last row or column (-1) counts as the last one.
    setMouseCell(viewRow < 0 ? Rows() - 1 : viewRow + FixedRows(), viewCol < 0 ? Cols() - 1 : viewCol + FixedCols());
}

bool FlexGrid::eventFilter(QObject *watched, QEvent *event)
{
    const bool overHeader = watched == horizontalHeader()->viewport();
    const bool overRowHeader = watched == verticalHeader()->viewport();
    if (overHeader)
        trackHeaderClick(event);
    if (overHeader || overRowHeader) {
        if (event->type() == QEvent::ToolTip)
            return showToolTip(static_cast<QHelpEvent *>(event), static_cast<QWidget *>(watched));
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            if (overHeader) {
                // Over the header the mouse counts as in row 0, and over the row header as in
                // column 0.
                const int section = horizontalHeader()->logicalIndexAt(at.x());
                setMouseCell(0, section < 0 ? Cols() - 1 : section + FixedCols());
            } else {
                const int section = verticalHeader()->logicalIndexAt(at.y());
                setMouseCell(section < 0 ? Rows() - 1 : section + FixedRows(), 0);
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

// A press and a release on one section, with no resize between them, is a click on that column's header.
void FlexGrid::trackHeaderClick(QEvent *event)
{
    const auto sectionUnder = [this](QEvent *mouseEvent) {
        const int x = static_cast<QMouseEvent *>(mouseEvent)->position().toPoint().x();
        return horizontalHeader()->logicalIndexAt(x);
    };
    // A double-click counts as a press, so its release can still be a header click.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        m_headerPressed = true;
        m_headerPressedSection = sectionUnder(event);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_headerPressed = false;
        const int section = m_headerPressedSection;
        m_headerPressedSection = -1;
        // The release must fall on the pressed section, and that section must still be a grid
        // column.
        if (section >= 0 && section == sectionUnder(event) && section + FixedCols() < Cols())
            emit headerClicked(section + FixedCols());
    }
}

bool FlexGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        return showToolTip(static_cast<QHelpEvent *>(event), viewport());
    return QTableView::viewportEvent(event);
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit dblClick();
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter is consumed here, so it neither moves the current cell nor reaches the dialog's
        // default button.
        emit keyPress(13);
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Tab is left to the view, which moves the focus to the next control.
    if (!typed.isEmpty() && typed.front() != u'\t') {
        const int code = typed.front().unicode();
        emit keyPress(code);
        // Typed characters do not jump to matching rows: the window searches itself.
        if (code >= 32) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

#include "moc_FlexGrid.cpp"
