#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ListView;

// Lines of the editor's two lists as the account picker writes them; the
// description and the currency symbol are for show only.
namespace EditorLines {

void addAccountLine(ListView &list, const QString &number, const QString &accountId);
void addDepartmentLine(ListView &list, const QString &number, const QString &accountId, const QString &departmentId);
// Each line as "number|account" or, on the department-wise list, "number|account|department".
QStringList linesOf(const ListView &list);
// Each line whole, as the user sees it: its number, then every sub-item in column order.
QList<QStringList> cellsOf(const ListView &list);

}
