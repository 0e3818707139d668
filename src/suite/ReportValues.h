#pragma once

#include "ReportRow.h"

#include <QDate>
#include <QString>

#include <optional>

class ReportParameterFields;

// The values a report's placeholders can name at one point of the report: a
// field of the list's row, a field of the group's row, then the report's own
// values ("title", "print date", "parameter n", and, where set, "page",
// "page count" and the list row's "line").
class ReportValues
{
public:
    ReportValues(const QString &title, const ReportParameterFields &parameters, const QDate &printDate);

    void setPage(int page, int pageCount);
    void setGroupRow(const ReportRow *row) { m_groupRow = row; }
    // 'line' counts the list's rows from 1.
    void setListRow(const ReportRow *row, int line);

    // The value for a placeholder name in lower case; none when the name means nothing here.
    std::optional<QString> value(const QString &name) const;

private:
    std::optional<QString> ownValue(const QString &name) const;
    std::optional<QString> parameterValue(const QString &name) const;
    static std::optional<QString> fieldValue(const ReportRow *row, const QString &name);

    QString m_title;
    const ReportParameterFields &m_parameters;
    QDate m_printDate;
    std::optional<int> m_page;
    std::optional<int> m_pageCount;
    const ReportRow *m_groupRow = nullptr;
    const ReportRow *m_listRow = nullptr;
    std::optional<int> m_line;
};
