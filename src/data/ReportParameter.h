#pragma once

#include <QString>
#include <QVariant>

// One parameter of a report, addressed by its position. A value that does not
// suit the parameter's type is refused when it is given, so that a report
// never runs with it.
class ReportParameter
{
public:
    enum class Type { Text, Integer };   // Integer: a 32-bit whole number

    ReportParameter(int position, QString name, Type type, QString reportName);

    const QString &name() const { return m_name; }
    bool hasValue() const { return m_value.isValid(); }
    // The value as the query binds it: a QString or a qint32.
    const QVariant &value() const { return m_value; }
    // The value as the report prints it.
    QString text() const { return m_value.toString(); }

    void setValue(const QVariant &value);

private:
    int m_position;
    QString m_name;
    Type m_type;
    QString m_reportName;
    QVariant m_value;
};
