#pragma once

#include <QTreeWidget>

// A list of lines in report view: each line has its own text (the first column)
// and sub-items 1, 2, … in the following columns. Lines are addressed by their
// 0-based position; column widths are in twips, 0 meaning present but hidden,
// and never narrower than the column's caption.
class ListView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit ListView(QWidget *parent = nullptr);

    void addColumn(const QString &header, double widthTwips);
    void setColumnWidthTwips(int column, double twips);
    double columnWidthTwips(int column) const;

    int count() const { return topLevelItemCount(); }
    // Appends a line with its text; its position.
    int addLine(const QString &text);
    void removeLine(int position);
    void clearLines();

    QString lineText(int position) const;
    void setLineText(int position, const QString &text);
    QString subItem(int position, int subItem) const;
    void setSubItem(int position, int subItem, const QString &text);
    void setSubItemToolTip(int position, int subItem, const QString &text);
    QString subItemToolTip(int position, int subItem) const;
    // A note on a cell that is not told by colour alone: a mark shown in the
    // cell, its tool tip and what a screen reader says of it. Empty removes it.
    void setSubItemNote(int position, int subItem, const QString &text);
    bool subItemMarked(int position, int subItem) const;
    // The colour of a whole line's text; an invalid colour gives the list's own back.
    void setLineForeground(int position, const QColor &colour);
    QColor lineForeground(int position) const;

    // The column that says what a line is (its name): the current cell is put
    // there, where a screen reader starts reading. By default the first shown one.
    void setNameColumn(int column) { m_nameColumn = column; }

    // Position of the selected line, -1 when none is selected.
    int selectedPosition() const;
    void selectLine(int position);

    // The count of lines followed by every line's text and sub-items, joined
    // without separators: what the change check compares.
    QString signature() const;

signals:
    void lineDoubleClicked();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QTreeWidgetItem *lineAt(int position) const;
    int shownWidth(int column) const;
    int firstShownColumn() const;
    int currentColumnForLines() const;
    QList<double> m_widths;
    int m_nameColumn = -1;
};
