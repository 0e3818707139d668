#pragma once

#include "editor/HeadLines.h"

#include <QString>

// One head of a file of head definitions, its names resolved to the company's ids.
struct ImportedHead
{
    int line = 0;   // the line of the file its first row starts on
    QString code;
    QString head;
    double currencyId = 0;
    HeadLines lines;
};
