#pragma once

#include "data/ITintset.h"

// Stand-in for the suite's colouring component. The suite's scheme is the
// platform style, so windows keep their own palette.
class clsTintset : public ITintset
{
public:
    void Applytintset(QWidget *) override {}
    void Applytabcolor(QTabWidget *) override {}
    void ApplyStatusbarColor(QStatusBar *) override {}
    void ApplyToolbarcolor(QToolBar *) override {}
};
