#pragma once

#include <QString>
#include <QVariantList>
#include <QtGlobal>

class FlexGrid;
class Session;
class QWidget;

// Routines the module's windows share. None traps its own errors: a failure is
// reported by the trap of the event handler that called it.

// A message to the user that stops a command: OK, the information icon and the module's title.
void inform(const Session &session, const QString &text);

// Gives a control its object name, the name by which the module and its tests know it.
template<class Control>
Control *named(Control *control, const QString &objectName)
{
    control->setObjectName(objectName);
    return control;
}

// Stores the content of every text box, combo box, check box and list view of
// the window in the control's "Tag" property, for fnControlsChanged.
void SaveControlTags(QWidget *window);

// True when some text box, combo box, check box or list view of the window no
// longer matches what SaveControlTags stored.
bool fnControlsChanged(QWidget *window);

// Enter (13) moves the focus on as Tab would; the key itself still reaches the control.
void EnterAsTab(int keyCode);

// After the editor's save: refreshes the browser's current row (an edited head)
// or adds the saved head (a new one) from one re-query of the master list under
// the condition, without reloading the whole list.
void RefreshMasterRow(Session &session, FlexGrid &FlexMaster, const QString &condition, qint32 id);
// The same for a condition whose '?' markers take 'values', bound after those of the list query.
void RefreshMasterRow(Session &session, FlexGrid &FlexMaster, const QString &condition, const QVariantList &values,
                      qint32 id);
