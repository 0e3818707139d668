#pragma once

#include "ReportText.h"
#include "data/ReportParameterFields.h"

#include <QList>
#include <QString>

// A report as its definition file describes it (the format is documented in
// reports/README.md): the report's title and parameters, the page header and
// footer, one group query whose every row starts a section, and the lists
// printed in each section.
struct ReportDefinition
{
    struct Parameter
    {
        QString name;
        ReportParameter::Type type = ReportParameter::Type::Text;
    };

    // What one '?' of a query is bound to: a report parameter, or a field of the group's row.
    struct Binding
    {
        enum class Source { Parameter, Field };
        Source source = Source::Parameter;
        int parameter = 0;
        QString field;   // lower case
        int line = 0;
    };

    struct Query
    {
        QString sql;
        int line = 0;
        QList<Binding> bindings;
    };

    struct Field
    {
        QString label;
        ReportText value;
    };

    struct Column
    {
        QString caption;
        double width = 0;   // millimetres
        Qt::Alignment alignment = Qt::AlignLeft;
        ReportText value;
    };

    struct Group
    {
        Query query;
        ReportText heading;
        ReportText continued;   // heads each further page a section runs on to
        ReportText fileName;    // the name Export PDF offers, from the first section's row
        QList<Field> fields;
        ReportText none;   // printed when the query finds no row
    };

    struct List
    {
        ReportText caption;
        Query query;
        QList<Column> columns;
        ReportText empty;   // printed when the query finds no row
    };

    // A parameter collection as this report declares it, without values.
    ReportParameterFields parameterFields() const;

    QString path;
    QString title;
    QList<Parameter> parameters;
    QList<ReportText> headerLeft;
    QList<ReportText> headerRight;
    QList<ReportText> footerLeft;
    QList<ReportText> footerCenter;
    QList<ReportText> footerRight;
    Group group;
    QList<List> lists;
};
