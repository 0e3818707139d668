/*
 * Shows a QTreeWidget as a flat, single-selection list of rows addressed by position. Column
 * widths are kept in twips in m_widths, one entry per column. They are turned into pixels, never
 * narrower than the caption, whenever a width is set and again when the font or style changes.
 * Every method that takes a position goes through lineAt, which raises a subscript error for a
 * missing row. Notes, colours and the current column are kept on the items themselves.
 */
#include "ListView.h"

#include "Twips.h"
#include "base/AppError.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>

ListView::ListView(QWidget *parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Columns come only from addColumn, so m_widths stays one entry per column.
    setColumnCount(0);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { emit lineDoubleClicked(); });
}

void ListView::addColumn(const QString &header, double widthTwips)
{
    const int column = columnCount();
    setColumnCount(column + 1);
    QTreeWidgetItem *head = headerItem();
    head->setText(column, header);
    // This slot must exist before setColumnWidthTwips runs, since that method checks the column
    // against columnCount and then stores at the new index.
    m_widths.append(0);
    setColumnWidthTwips(column, widthTwips);
}

void ListView::setColumnWidthTwips(int column, double twips)
{
    if (column < 0 || column >= columnCount())
        throw AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("ListView"), QStringLiteral("Subscript out of range"));
    m_widths[column] = twips;
    // Zero or less hides the column but keeps it and its texts; no pixel width is set for it then.
    setColumnHidden(column, twips <= 0);
    if (twips > 0)
        setColumnWidth(column, shownWidth(column));
}

// A width in twips that would cut the column's caption, in the font the user
// chose, grows to show it whole.
int ListView::shownWidth(int column) const
{
    // The caption's size hint follows the header's current font, so a larger font widens columns
    // whose twips would cut the caption.
    return std::max(Twips::toPixels(m_widths.at(column), this), header()->sectionSizeHint(column));
}

void ListView::changeEvent(QEvent *event)
{
    QTreeWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange && event->type() != QEvent::StyleChange)
        return;
    // Bounded by both counts, because columns made by calling setColumnCount directly have no
    // stored width.
    for (int column = 0; column < std::min(columnCount(), int(m_widths.size())); ++column) {
        if (m_widths.at(column) > 0)
            setColumnWidth(column, shownWidth(column));
    }
}

double ListView::columnWidthTwips(int column) const
{
    // An out-of-range column reads as 0, like a hidden one, rather than raising.
    return column >= 0 && column < m_widths.size() ? m_widths.at(column) : 0;
}

int ListView::addLine(const QString &text)
{
    auto *item = new QTreeWidgetItem(this);
    item->setText(0, text);
    // The item's constructor appends it as the last top-level item, so its position is count() -
    // 1.
    return count() - 1;
}

void ListView::removeLine(int position)
{
    // Deleting the item takes it out of the tree; every later line moves up one position.
    delete lineAt(position);
}

void ListView::clearLines()
{
    clear();
}

QString ListView::lineText(int position) const
{
    return lineAt(position)->text(0);
}

void ListView::setLineText(int position, const QString &text)
{
    lineAt(position)->setText(0, text);
}

QString ListView::subItem(int position, int subItem) const
{
    return lineAt(position)->text(subItem);
}

void ListView::setSubItem(int position, int subItem, const QString &text)
{
    // Sub-item 0 is the line's own text, set through setLineText, so only columns 1 to the last
    // are accepted here.
    if (subItem < 1 || subItem >= columnCount())
        throw AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("ListView"), QStringLiteral("Invalid property value"));
    lineAt(position)->setText(subItem, text);
}

void ListView::setSubItemToolTip(int position, int subItem, const QString &text)
{
    lineAt(position)->setToolTip(subItem, text);
}

void ListView::setSubItemNote(int position, int subItem, const QString &text)
{
    QTreeWidgetItem *item = lineAt(position);
    // Returns early when the tool tip and the mark already match the note, so setting the same
    // note again changes nothing.
    if (item->toolTip(subItem) == text && subItemMarked(position, subItem) == !text.isEmpty())
        return;
    item->setToolTip(subItem, text);
    item->setData(subItem, Qt::AccessibleDescriptionRole, text.isEmpty() ? QVariant() : QVariant(text));
    // The mark is the style's warning icon; subItemMarked reports it by whether the cell has any
    // icon.
    item->setIcon(subItem, text.isEmpty() ? QIcon() : style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this));
}

bool ListView::subItemMarked(int position, int subItem) const
{
    return !lineAt(position)->icon(subItem).isNull();
}

QString ListView::subItemToolTip(int position, int subItem) const
{
    return lineAt(position)->toolTip(subItem);
}

void ListView::setLineForeground(int position, const QColor &colour)
{
    QTreeWidgetItem *item = lineAt(position);
    // An invalid colour gives the default brush, which has no style; lineForeground turns that
    // back into an invalid QColor.
    const QBrush brush = colour.isValid() ? QBrush(colour) : QBrush();
    for (int column = 0; column < columnCount(); ++column) {
        // Only cells whose brush differs are set, so a repeated call changes no item.
        if (item->foreground(column) != brush)
            item->setForeground(column, brush);
    }
}

QColor ListView::lineForeground(int position) const
{
    const QBrush brush = lineAt(position)->foreground(0);
    return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

int ListView::selectedPosition() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    // Single selection leaves at most one selected item; its top-level index is its position.
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void ListView::selectLine(int position)
{
    QTreeWidgetItem *item = lineAt(position);
    // The current cell in a shown column: from one in a hidden column (an id
    // kept out of sight) the arrow keys would move no selection.
    setCurrentItem(item, currentColumnForLines());
    item->setSelected(true);
    scrollToItem(item);
}

int ListView::firstShownColumn() const
{
    for (int column = 0; column < columnCount(); ++column) {
        if (!isColumnHidden(column))
            return column;
    }
    // When every column is hidden, or there are none, column 0 is used.
    return 0;
}

int ListView::currentColumnForLines() const
{
    // The default m_nameColumn of -1 fails the first test, so the first shown column is used.
    if (m_nameColumn >= 0 && m_nameColumn < columnCount() && !isColumnHidden(m_nameColumn))
        return m_nameColumn;
    return firstShownColumn();
}

// Reached by the keyboard with no line current, the list makes its first line's
// name current, as the view would its first column.
void ListView::focusInEvent(QFocusEvent *event)
{
    // Mouse focus is excluded. NoUpdate makes the first line current without selecting it.
    if (!currentIndex().isValid() && count() > 0 && event->reason() != Qt::MouseFocusReason)
        setCurrentItem(topLevelItem(0), currentColumnForLines(), QItemSelectionModel::NoUpdate);
    QTreeWidget::focusInEvent(event);
}

QString ListView::signature() const
{
    // For example, lines "a" and "b" in one column give "2ab".
    QString result = QString::number(count());
    const int columns = columnCount();
    for (int i = 0; i < count(); ++i) {
        const QTreeWidgetItem *item = topLevelItem(i);
        for (int c = 0; c < columns; ++c)
            result += item->text(c);
    }
    return result;
}

QTreeWidgetItem *ListView::lineAt(int position) const
{
    // topLevelItem returns null past the end; negative positions are caught before it is called.
    QTreeWidgetItem *item = position >= 0 ? topLevelItem(position) : nullptr;
    if (!item)
        throw AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("ListView"),
                       QStringLiteral("Object variable or With block variable not set"));
    return item;
}

#include "moc_ListView.cpp"
