#pragma once

#include <QString>

class ReportParameterFields;
struct ReportWindowOptions;

// One open report: its parameters and its preview window's options are set
// before it is previewed.
class IReport
{
public:
    virtual ~IReport() = default;

    virtual ReportWindowOptions &windowOptions() = 0;
    virtual ReportParameterFields &parameters() = 0;
    // Runs the report's queries and shows the result in the engine's own
    // preview window, titled 'title', at (left, top) with the size in pixels,
    // until the user closes it.
    virtual void Preview(const QString &title, int left, int top, int width, int height) = 0;
};
