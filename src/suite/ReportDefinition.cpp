/*
 * Builds a parameter collection named after the definition file, with one entry per declared
 * parameter, in order.
 */
#include "ReportDefinition.h"

#include <QFileInfo>

ReportParameterFields ReportDefinition::parameterFields() const
{
    ReportParameterFields fields(QFileInfo(path).fileName());
    for (const Parameter &parameter : parameters)
        fields.add(parameter.name, parameter.type);
    return fields;
}
