#pragma once

#include <QDialog>
#include <QStyle>

#include <memory>

class Connection;
class ICommonDb;
class ICommonGen;
class ITintset;
class ListView;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TypedChoice;
struct HeadKind;

// What the account picker reads besides the editor's lists: the database, the
// kind of head whose lines it picks, the company whose accounts and
// departments it offers, the title of its messages and the suite's colours
// (none where no colour set is loaded).
struct AccountPickerSource
{
    Connection &connection;
    const HeadKind &kind;
    qint16 companyId = 0;
    QString messageTitle;
    ITintset *tintset = nullptr;
};

// The account picker of the editor: adds lines to, or changes the selected line
// of, the list on the editor's current page, refusing an account (or an account
// and department) that a list already holds. It keeps no lines of its own:
// every decision reads the editor's page, add/change flag and lists anew.
class frmbudgetpopup : public QDialog
{
    Q_OBJECT

public:
    // The lists it edits, the editor's pages (LinePage: the account-wise list's
    // page, then the department-wise one's) and the editor's add/change flag
    // ("A" adds); it loads for the flag and page of this moment.
    frmbudgetpopup(const AccountPickerSource &source, ListView &accountwise, ListView &departmentwise,
                   const QTabWidget &pages, const QString &addEditFlag, QWidget *parent = nullptr);
    ~frmbudgetpopup() override;

    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cboAcc = nullptr;
    QLabel *lblDepartment = nullptr;
    QComboBox *Cbodepartment = nullptr;
    QPushButton *CmdOk = nullptr;
    QPushButton *CmdClose = nullptr;
    QPushButton *cmdFirst = nullptr;
    QPushButton *cmdPrev = nullptr;
    QPushButton *cmdNext = nullptr;
    QPushButton *cmdLast = nullptr;
    // In change mode, which line of how many is shown.
    QLabel *lblLine = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    QPushButton *navigationButton(const QString &objectName, QStyle::StandardPixmap icon, const QString &name);
    void layOutControls();
    void connectEvents();
    void placeBesideLines();

    void Form_Load();
    void showSelectedLineToChange();
    void Form_Activate();
    void cboAcc_KeyPress(int keyAscii);

    void cmdOK_Click();
    void storeAccountwiseLine();
    void storeDepartmentwiseLine();
    void showNextLineOrClose(ListView *list, int changed);
    QString currencySymbol(qint32 accountId);
    QString departmentwiseSymbol(qint32 accountId, qint32 departmentId);
    void inform(const QString &text) const;

    void cmdFirst_Click();
    void cmdLast_Click();
    void cmdNext_Click();
    void cmdPrev_Click();
    void setNavigation(bool first, bool prev, bool next, bool last);

    void ShowLine(qint16 n);
    void showLinePosition(const ListView *list, int selected);
    int lineBeingChanged(const ListView *lvw) const;
    bool CheckDuplicate(const ListView *lvw, int colno, qint32 colval, int exceptLine) const;
    bool CheckDuplicateDept(const ListView *lvw, int colno, qint32 colval, const ListView *lvwdep, int column,
                            int depcolumn, qint32 columnval, int exceptLine) const;

    ListView *currentList() const;
    bool isAddMode() const;
    ICommonDb &commonDb() const;
    ICommonGen &commonGen() const;

    AccountPickerSource m_source;
    ListView &m_accountwise;
    ListView &m_departmentwise;
    const QTabWidget &m_pages;
    const QString &m_addEditFlag;
    std::unique_ptr<ICommonDb> mobjCommonDb;
    std::unique_ptr<ICommonGen> mobjCommonGen;
    bool blnFirstActivate = false;
    // What the account and department boxes' typed text chooses; owned by the boxes.
    TypedChoice *m_typedAccount = nullptr;
    TypedChoice *m_typedDepartment = nullptr;
};
