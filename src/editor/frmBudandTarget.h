#pragma once

#include <QDialog>

#include <memory>

class FlexGrid;
class ICommonDb;
class ICommonGen;
class ListView;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

// The editor of one budget head or target head: code, head, currency and its
// account-wise and department-wise lines. The browser prepares it (captions,
// and for a change the head and its lines) and shows it modally; OK saves.
class frmBudandTarget : public QDialog
{
    Q_OBJECT

public:
    // 'FlexMaster' is the browser's grid: its selected row names the head being
    // changed, and the save adds or refreshes the saved head's row in it.
    explicit frmBudandTarget(FlexGrid &FlexMaster, QWidget *parent = nullptr);
    ~frmBudandTarget() override;

    FlexGrid &browserGrid() const { return m_flexMaster; }
    ICommonDb &commonDb() const { return *mobjCommonDb; }

    // "Budget" or "Target": the word of the save's messages.
    QString strbudgettarget;
    // "A" while the picker adds a line, "E" while it changes the selected line.
    QString strAddEditFlag;

    QGroupBox *frabudandtarget = nullptr;
    QLabel *lblBudcode = nullptr;
    QLineEdit *txtBudgetcode = nullptr;
    QLabel *lblBugethead = nullptr;
    QLineEdit *txtBudgethead = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cbocurrency = nullptr;
    QTabWidget *sstabbudget = nullptr;
    ListView *lvwAccountwise = nullptr;
    ListView *lvwDepartmentwise = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QMenu *mnufile = nullptr;
    QAction *mnuAdd = nullptr;
    QAction *mnuEdit = nullptr;
    QAction *mnuDel = nullptr;

    // OK: the save (HeadSave); after a completed save the editor closes.
    void cmdOK_Click();

private:
    FlexGrid &m_flexMaster;
    std::unique_ptr<ICommonDb> mobjCommonDb;
    std::unique_ptr<ICommonGen> mobjCommonGen;
};
