/*
 * Holds a report's parameters in declaration order and hands them out by position, counted from 1.
 * add gives each new parameter the position one past the current count, and both item overloads
 * check the position through requirePosition before they index the vector.
 */
#include "ReportParameterFields.h"

#include "base/AppError.h"

ReportParameterFields::ReportParameterFields(QString reportName)
    : m_reportName(std::move(reportName))
{
}

void ReportParameterFields::add(const QString &name, ReportParameter::Type type)
{
    // With three declared, the next is given position 4, the number its error messages name. This
    // may reallocate, so a reference taken from item is valid only until the next add.
    m_items.emplace_back(count() + 1, name, type, m_reportName);
}

ReportParameter &ReportParameterFields::item(int position)
{
    requirePosition(position);
    // Position 1 is index 0.
    return m_items[std::size_t(position - 1)];
}

const ReportParameter &ReportParameterFields::item(int position) const
{
    requirePosition(position);
    return m_items[std::size_t(position - 1)];
}

void ReportParameterFields::requirePosition(int position) const
{
    // An empty list refuses every position, 1 included.
    if (position < 1 || position > count())
        throw AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("ReportEngine"),
                       QStringLiteral("Subscript out of range: %1 has %2 parameters, not a parameter %3.")
                           .arg(m_reportName, QString::number(count()), QString::number(position)));
}
