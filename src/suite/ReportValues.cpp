/*
 * Resolves placeholder names by searching three sources in turn. The current list row comes first,
 * then the group row, then the report's own values (title, print date, page, page count, line) and
 * its numbered parameters. The renderer moves the page, group row and list row as it lays out, so
 * a name's value depends on where it is expanded. A row field named "title" hides the report's
 * title.
 */
#include "ReportValues.h"

#include "data/ReportParameterFields.h"
#include "base/TextConversion.h"

namespace {

// An unset number gives no value, so the name counts as unknown to check.
std::optional<QString> numberText(const std::optional<int> &number)
{
    if (!number)
        return std::nullopt;
    return QString::number(*number);
}

}

ReportValues::ReportValues(const QString &title, const ReportParameterFields &parameters, const QDate &printDate)
    : m_title(title)
    , m_parameters(parameters)
    , m_printDate(printDate)
{
}

void ReportValues::setPage(int page, int pageCount)
{
    m_page = page;
    m_pageCount = pageCount;
}

void ReportValues::setListRow(const ReportRow *row, int line)
{
    m_listRow = row;
    m_line = line;
}

std::optional<QString> ReportValues::value(const QString &name) const
{
    if (auto listField = fieldValue(m_listRow, name))
        return listField;
    if (auto groupField = fieldValue(m_groupRow, name))
        return groupField;
    return ownValue(name);
}

std::optional<QString> ReportValues::ownValue(const QString &name) const
{
    if (name == QLatin1String("title"))
        return m_title;
    // Always day/month/year with two-digit day and month, whatever the locale.
    if (name == QLatin1String("print date"))
        return m_printDate.toString(QStringLiteral("dd/MM/yyyy"));
    if (name == QLatin1String("page"))
        return numberText(m_page);
    if (name == QLatin1String("page count"))
        return numberText(m_pageCount);
    if (name == QLatin1String("line"))
        return numberText(m_line);
    return parameterValue(name);
}

std::optional<QString> ReportValues::parameterValue(const QString &name) const
{
    const QString prefix = QStringLiteral("parameter ");
    if (!name.startsWith(prefix))
        return std::nullopt;
    bool ok = false;
    // "parameter 2" gives position 2. The position is 1-based, so "parameter 0", a number beyond
    // the count, or text that is not a number gives no value.
    const int position = name.mid(prefix.size()).toInt(&ok);
    if (!ok || position < 1 || position > m_parameters.count())
        return std::nullopt;
    return m_parameters.item(position).text();
}

std::optional<QString> ReportValues::fieldValue(const ReportRow *row, const QString &name)
{
    if (!row)
        return std::nullopt;
    // Rows are searched by the exact name, which placeholders already hold in lower case.
    const auto it = row->constFind(name);
    if (it == row->constEnd())
        return std::nullopt;
    // The field's QVariant is converted to text by TextConversion::textOf.
    return TextConversion::textOf(*it);
}
