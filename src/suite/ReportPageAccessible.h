#pragma once

#include <QAccessibleTextInterface>
#include <QAccessibleWidget>

class ReportPreviewWindow;

// What a screen reader gets of the preview's page view: the page it shows by
// name ("Page 2 of 5") and its text, line by line in reading order, as a
// read-only document. The view itself only paints pictures of the pages.
class ReportPageAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    ReportPageAccessible(QWidget *view, const ReportPreviewWindow &window);

    // Makes the interface of the page view of every preview window: installed once.
    static void install();
    // Gives the named page view its interface, also where a screen reader
    // already asked for one before it was named (as it joined its window).
    static void takeOver(QWidget *view);

    QString text(QAccessible::Text kind) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    QString pageText() const;

    const ReportPreviewWindow &m_window;
    int m_cursor = 0;
};
