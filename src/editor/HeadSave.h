#pragma once

class FlexGrid;
class frmBudandTarget;

// The save of the editor's OK button: checks the entries in order, refuses a
// code or head that another head of the company has, and writes the head with
// all its account links in one transaction; then refreshes the browser's row.
class HeadSave
{
public:
    enum class Outcome {
        Stopped,   // a message stopped it, or it failed: nothing written, the editor stays open
        Saved,     // written and committed; cmdOK is disabled
        Unknown    // the interface id names no kind of head: nothing written, the editor closes
    };

    explicit HeadSave(frmBudandTarget &editor);

    Outcome run();

private:
    frmBudandTarget &m_editor;
};
