#include "HeadSave.h"

HeadSave::HeadSave(frmBudandTarget &editor)
    : m_editor(editor)
{
}

HeadSave::Outcome HeadSave::run()
{
    return Outcome::Stopped;
}
