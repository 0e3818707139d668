#pragma once

#include "base/Component.h"

class QWidget;
class QStatusBar;
class QTabWidget;
class QToolBar;

// The suite's colouring component, which gives every window one colour scheme.
class ITintset : public Component
{
public:
    virtual void Applytintset(QWidget *window) = 0;
    virtual void Applytabcolor(QTabWidget *tabs) = 0;
    virtual void ApplyStatusbarColor(QStatusBar *statusBar) = 0;
    virtual void ApplyToolbarcolor(QToolBar *toolBar) = 0;
};
