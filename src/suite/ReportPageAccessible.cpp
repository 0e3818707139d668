/*
 * A factory gives the preview's named page view an accessible interface with the Document role.
 * Its name and its text come from the window, so a screen reader reads the page shown as plain
 * text. install registers that factory once. takeOver deletes an interface Qt made before the view
 * was named, so that the next query goes through the factory. The text side is read-only: the
 * selection calls do nothing, and offsets are kept within the page text's length.
 */
#include "ReportPageAccessible.h"

#include "ReportPreviewWindow.h"

#include <QGraphicsView>

#include <algorithm>

namespace {

// Only a QGraphicsView named pageViewName whose window is a ReportPreviewWindow gets this
// interface; returning nullptr leaves every other object to Qt's other factories.
QAccessibleInterface *reportPageInterface(const QString &, QObject *object)
{
    auto *view = qobject_cast<QGraphicsView *>(object);
    if (!view || view->objectName() != ReportPreviewWindow::pageViewName)
        return nullptr;
    const auto *window = qobject_cast<const ReportPreviewWindow *>(view->window());
    return window ? new ReportPageAccessible(view, *window) : nullptr;
}

}

ReportPageAccessible::ReportPageAccessible(QWidget *view, const ReportPreviewWindow &window)
    : QAccessibleWidget(view, QAccessible::Document)
    , m_window(window)
{
}

void ReportPageAccessible::install()
{
    // The local static runs the lambda on the first call only, so each further preview window
    // leaves the factory list as it is.
    static const bool installed = [] {
        QAccessible::installFactory(reportPageInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

void ReportPageAccessible::takeOver(QWidget *view)
{
    QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(view);
    // Once the old interface is deleted, Qt asks the factories again on the next query; an
    // interface already of this class is kept.
    if (existing && !dynamic_cast<ReportPageAccessible *>(existing))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

QString ReportPageAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name)
        return m_window.pageName();
    return QAccessibleWidget::text(kind);
}

// Clients ask for the text interface through this cast; it hands them this object's text side,
// which the base class alone does not have.
void *ReportPageAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ReportPageAccessible::pageText() const
{
    return m_window.pageText();
}

// Nothing on a picture of a page can be selected.
void ReportPageAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

int ReportPageAccessible::selectionCount() const
{
    return 0;
}

void ReportPageAccessible::addSelection(int, int) {}

void ReportPageAccessible::removeSelection(int) {}

void ReportPageAccessible::setSelection(int, int, int) {}

// The reader's own place in the text, kept for it.
int ReportPageAccessible::cursorPosition() const
{
    // The page text changes with the page, so the stored place is clamped on each read: kept at
    // 10, it reads 4 on a page of 4 characters.
    return std::clamp(m_cursor, 0, characterCount());
}

void ReportPageAccessible::setCursorPosition(int position)
{
    m_cursor = std::clamp(position, 0, characterCount());
}

QString ReportPageAccessible::text(int startOffset, int endOffset) const
{
    const QString all = pageText();
    // A negative or too large end means the end of the text, and the start is kept within 0 and
    // the end, so text(5, 2) gives an empty string.
    if (endOffset < 0 || endOffset > all.size())
        endOffset = int(all.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return all.mid(startOffset, endOffset - startOffset);
}

int ReportPageAccessible::characterCount() const
{
    return int(pageText().size());
}

// The text is not laid out on the screen as characters: it has no places of its own.
QRect ReportPageAccessible::characterRect(int) const
{
    return {};
}

int ReportPageAccessible::offsetAtPoint(const QPoint &) const
{
    return -1;
}

void ReportPageAccessible::scrollToSubstring(int, int) {}

// The offset is pulled inside the text, and the empty span with the empty string means no
// attributes at that place.
QString ReportPageAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = std::clamp(offset, 0, characterCount());
    *endOffset = *startOffset;
    return {};
}
