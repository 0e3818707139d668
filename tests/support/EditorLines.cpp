/*
 * Writes and reads the lines of the editor's account-wise and department-wise lists through
 * ListView, using the column indexes of AccountwiseColumn and DepartmentwiseColumn.
 */
#include "EditorLines.h"

#include "session/LineColumns.h"
#include "platform/ListView.h"

namespace EditorLines {

void addAccountLine(ListView &list, const QString &number, const QString &accountId)
{
    // addLine makes the number the line's text and returns the new line's index, which the
    // sub-items use.
    const int line = list.addLine(number);
    list.setSubItem(line, AccountwiseColumn::AccountDescription, QStringLiteral("Account ") + accountId);
    list.setSubItem(line, AccountwiseColumn::AccountID, accountId);
    list.setSubItem(line, AccountwiseColumn::Currency, QStringLiteral("Rs"));
}

void addDepartmentLine(ListView &list, const QString &number, const QString &accountId, const QString &departmentId)
{
    const int line = list.addLine(number);
    list.setSubItem(line, DepartmentwiseColumn::AccountDescription, QStringLiteral("Account ") + accountId);
    list.setSubItem(line, DepartmentwiseColumn::Department, QStringLiteral("Department ") + departmentId);
    list.setSubItem(line, DepartmentwiseColumn::AccountID, accountId);
    list.setSubItem(line, DepartmentwiseColumn::DepartmentID, departmentId);
    list.setSubItem(line, DepartmentwiseColumn::Currency, QStringLiteral("Rs"));
}

QStringList linesOf(const ListView &list)
{
    // A list counts as department-wise when it has a column past the department-wise AccountID
    // index; this decides which column the account id is read from.
    const bool departmentwise = list.columnCount() > DepartmentwiseColumn::AccountID + 1;
    QStringList lines;
    for (int i = 0; i < list.count(); ++i) {
        QString line = list.lineText(i) + u'|'
            + list.subItem(i, departmentwise ? int(DepartmentwiseColumn::AccountID) : int(AccountwiseColumn::AccountID));
        if (departmentwise)
            line += u'|' + list.subItem(i, DepartmentwiseColumn::DepartmentID);
        lines << line;
    }
    return lines;
}

QList<QStringList> cellsOf(const ListView &list)
{
    QList<QStringList> lines;
    for (int line = 0; line < list.count(); ++line) {
        QStringList cells{list.lineText(line)};
        // Starts at 1 because column 0 is the line's own text, already taken by lineText.
        for (int sub = 1; sub < list.columnCount(); ++sub)
            cells << list.subItem(line, sub);
        lines << cells;
    }
    return lines;
}

}
