#pragma once

#include "HeadSave.h"
#include "StoredHead.h"

#include <QDialog>

#include <functional>
#include <memory>

class FlexGrid;
struct HeadKind;
class ICommonDb;
class ICommonGen;
class ListView;
class QAction;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class Session;
class frmbudgetpopup;

// The editor of one budget head or target head: code, head, currency and its
// account-wise and department-wise lines. The browser prepares it (captions,
// and for a change the head and its lines) and shows it modally; OK saves.
class frmBudandTarget : public QDialog
{
    Q_OBJECT

public:
    // The editor is told what it edits: a new head of the kind, or the stored
    // head it changes (read before its fields and lines are loaded, so that the
    // save can tell another user's change). 'FlexMaster' is the browser's grid,
    // where the save adds or refreshes the saved head's row.
    frmBudandTarget(Session &session, FlexGrid &FlexMaster, const HeadKind &kind, QWidget *parent = nullptr);
    frmBudandTarget(Session &session, FlexGrid &FlexMaster, const HeadKind &kind, const StoredHead &head,
                    QWidget *parent = nullptr);
    ~frmBudandTarget() override;

    // The caption of a new head copied from the head 'code' ("Budget — copy of MKT-2026").
    static QString copyCaption(const QString &word, const QString &code);
    static QString copyCaptionSeparator();

    FlexGrid &browserGrid() const { return m_flexMaster; }
    // The window's common data instance; raises when the load could not create it.
    ICommonDb &commonDb() const;
    // The account picker while it is loaded (shown, or hidden after a page change); nullptr otherwise.
    frmbudgetpopup *budgetPopup() const { return m_popup.get(); }

    const HeadKind &kind() const { return m_kind; }
    // Whether it changes a stored head (else it makes a new one).
    bool changesAHead() const { return m_loadedHead.has_value(); }
    // Whether the window's own load (its currencies) completed: one that failed,
    // its error already reported, is not shown, since it could save nothing.
    bool loaded() const { return m_loaded; }
    // The head being changed as it was loaded: what the save compares the
    // database with before it writes. Throws for a new head.
    const StoredHead &loadedHead() const;
    // How the opener loads the head's fields and lines into this window again,
    // for a user who takes another user's change.
    void setHeadReload(std::function<void()> reload) { m_reload = std::move(reload); }
    // Shows the head as it is stored now, read just before: the save compares with it from now on.
    void reloadHead(const StoredHead &now);
    // Shows the code, head and currency of the head (its lines stay as they are).
    void showHeader(const StoredHead &head);
    // Whether a save found the head deleted by another user: the opener drops it.
    bool headGone() const { return m_headGone; }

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

    // Esc and Close: the close request, which may ask to save the changes first.
    void reject() override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createLists();
    void layOutControls();
    void connectEvents();
    void watchList(ListView *list);

    void Form_Load();
    void Form_Activate();
    bool Form_QueryUnload();
    bool saveBeforeClose();
    HeadSave::Outcome runSave();

    void txtBudgetcode_MouseMove();
    void txtBudgethead_Change();
    void cbocurrency_Scroll();

    void mnuAdd_Click();
    void mnuEdit_Click();
    void mnuDel_Click();
    void showPopup(const QString &flag);
    void deleteSelectedLine();
    frmbudgetpopup &loadPopup();
    void showDepartmentField(frmbudgetpopup &popup, int tab);
    void sstabbudget_Click(int tab);

    bool listEvent(ListView *list, QEvent *event);
    void list_KeyDown(ListView *list, int keyCode);
    void list_KeyPress(ListView *list, int keyAscii);
    void list_DblClick(ListView *list);
    void list_MouseDown(ListView *list, Qt::MouseButton button, const QPoint &globalPos);
    void list_MouseMove(ListView *list);
    void lvwAccountwise_ItemClick();
    void keepALineSelected(ListView *list);
    ListView *listOfTab(int tab) const;

    Session &m_session;
    FlexGrid &m_flexMaster;
    const HeadKind &m_kind;
    std::unique_ptr<ICommonDb> mobjCommonDb;
    std::unique_ptr<ICommonGen> mobjCommonGen;
    std::unique_ptr<frmbudgetpopup> m_popup;
    std::optional<StoredHead> m_loadedHead;
    std::function<void()> m_reload;
    bool m_headGone = false;
    bool m_loaded = false;
    bool blnFirstActivate = false;
};
