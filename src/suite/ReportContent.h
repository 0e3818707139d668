#pragma once

#include "ReportDefinition.h"
#include "ReportRow.h"

#include <QList>

class Connection;
class ReportParameterFields;

// What a report's queries returned in one run: a group for each row of the
// group query, holding the rows of each of the report's lists for that row.
struct ReportContent
{
    struct Group
    {
        ReportRow row;
        QList<QList<ReportRow>> lists;   // in the order of the definition's lists
    };

    // Runs the queries, binding every value; also checks each text against the
    // fields its query returns, so that a misspelt field is reported with its line.
    static ReportContent fetch(const ReportDefinition &definition, const ReportParameterFields &parameters,
                               Connection &connection);

    QList<Group> groups;
};
