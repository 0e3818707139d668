/*
 * Keeps one report parameter's position, name, type and value, and checks a value when it is given
 * rather than when the report runs.
 */
#include "ReportParameter.h"

#include "base/AppError.h"

ReportParameter::ReportParameter(int position, QString name, Type type, QString reportName)
    : m_position(position)
    , m_name(std::move(name))
    , m_type(type)
    , m_reportName(std::move(reportName))
{
}

void ReportParameter::setValue(const QVariant &value)
{
    if (m_type == Type::Text) {
        m_value = value.toString();
        return;
    }
    // Whole numbers only, whatever form they come in: 7, 7.0 and "7" are the same id.
    const QString text = value.toString().trimmed();
    bool ok = false;
    // toInt reads base 10 into 32 bits, so "7.5", "abc" and "3000000000" all leave ok false.
    const qint32 number = text.toInt(&ok);
    // A refused value throws before the assignment, so the parameter keeps whatever value it had
    // before.
    if (!ok)
        throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("ReportEngine"),
                       QStringLiteral("Type mismatch: parameter %1 (%2) of %3 must be a whole number, not '%4'.")
                           .arg(QString::number(m_position), m_name, m_reportName, text));
    m_value = number;
}
