#pragma once

// The parts of a report's preview window that its caller turns on or off.
struct ReportWindowOptions
{
    bool navigationControls = true;   // first, previous, next and last page, and the page number
    bool zoomControl = true;          // fit width, whole page, zoom in and out
    bool pageLayoutButtons = true;    // one page, facing pages, all pages
    bool printButton = true;
    bool exportButton = true;         // save as PDF
    bool refreshButton = true;        // run the report's queries again
    bool closeButton = true;
};
