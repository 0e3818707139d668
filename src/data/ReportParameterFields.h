#pragma once

#include "ReportParameter.h"

#include <QString>

#include <vector>

// A report's parameters, in the order its definition declares them.
class ReportParameterFields
{
public:
    explicit ReportParameterFields(QString reportName);

    // Declares the next parameter.
    void add(const QString &name, ReportParameter::Type type);
    int count() const { return int(m_items.size()); }
    // The parameter at a position from 1 to count(); any other raises error 9.
    ReportParameter &item(int position);
    const ReportParameter &item(int position) const;

private:
    void requirePosition(int position) const;

    QString m_reportName;
    std::vector<ReportParameter> m_items;
};
