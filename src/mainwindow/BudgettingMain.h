#pragma once

#include "platform/BusyWait.h"

#include <QMainWindow>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

class ICommonDb;
class QAction;
class QLabel;
class QToolBar;
class Session;
class frmMaster;
struct HeadKind;

// The module's main window: its load step starts the session, its menus and
// toolbars offer every command, and every way of closing it asks to log off.
// The commands are actions from the start, so that the load can govern them by
// the user's rights; the menus, toolbars and status bar that show them are built
// when the window is first shown, after the department dialog, which then does
// not wait for them.
class BudgettingMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit BudgettingMain(Session &session, QWidget *parent = nullptr);
    ~BudgettingMain() override;

    // The load step: session, connection, rights, department and caption.
    // 'argumentText' is the command line after the program name.
    void load(const QString &argumentText);

    // Set by the log-off dialog when the user confirms.
    bool blnUnload = false;
    // False until the command line has been accepted: a refused session writes nothing.
    bool sessionAccepted() const { return m_sessionAccepted; }

    QAction *button(QToolBar *toolBar, const QString &key) const;
    QString statusPanel(int panel) const;
    // The status bar's line about the database, such as that it cannot be written.
    QString statusNotice() const { return m_statusNotice; }

    void setVisible(bool visible) override;

    // No menu of toolbars: it would let any user show the hidden transaction
    // toolbar; each toolbar is shown only by the command meant to show it.
    QMenu *createPopupMenu() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenuItems();
    void createButtons();
    void createChrome();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void watchTheConnection();
    void applyChromeColours();
    void setStatusPanel(int panel, const QString &text);

    void runLoadSteps(const std::vector<std::function<bool()>> &steps);
    bool applyColours();
    bool loadWallpaper();
    bool openSession(const QString &argumentText);
    ICommonDb &commonDb() const;
    void readUserName();
    void chooseDepartment();
    void readDepartmentName();
    void writeCaption();

    void SetBudgetButtonImages();
    void DisableBudgetButtons();
    void LoadUserRights();
    bool fnReportRights();
    void enableForInterface(int interfaceId);

    void connectCommands();
    void mnuexit_Click();
    void mnuBudget_Click();
    void mnutarget_Click();
    void mnuBudgetAllocationEntry_Click();
    void mnubudgetUtilization_Click();
    void mnutargetfixation_Click();
    void mnuTargetAchievement_Click();
    void mnuledgerentry_Click();
    void mnureport_Click();
    void mnuVendralUserManual_Click();
    void mnuVendralProcessFlow_Click();
    void mnuAbtAdmin_Click();
    void tbrBudget_ButtonClick(QAction *Button);
    void tbrmain_ButtonClick(QAction *Button);
    void TbrTransSub_ButtonClick(QAction *Button);

    frmMaster &masterBrowser();
    void showMasterList(const HeadKind &kind);
    using Properties = QList<std::pair<QString, QVariant>>;
    void showModuleComponent(const QString &progId, const Properties &ownProperties);
    void openHelpDocument(const QString &routineName, const QString &relativePath);
    void OpenDocument(const QString &path);

    QAction *newMenuItem(const QString &name, const QString &caption, const QKeySequence &shortcut, bool enabled);
    QAction *newButton(const QString &key, const QString &caption, const QString &toolTip, bool enabled);
    QAction *newSeparator();
    QToolBar *newToolBar(const QString &name, const QString &title, const QList<QAction *> &buttons);

    Session &m_session;
    bool m_skipFailedSteps = false;
    bool m_connected = false;
    bool m_sessionAccepted = false;
    QString m_companyName;
    QString m_departmentName;
    std::unique_ptr<ICommonDb> mobjCommonDb;
    QList<QAction *> m_budgetButtons;
    QList<QAction *> m_mainButtons;
    QList<QAction *> m_transactionButtons;
    QStringList m_panelTexts;
    QList<QLabel *> m_panels;
    QString m_statusNotice;
    frmMaster *m_master = nullptr;
    BusyWait m_busyWait;

public:
    QAction *mnuexit = nullptr;
    QAction *mnuBudget = nullptr;
    QAction *mnutarget = nullptr;
    QAction *mnuBudgetAllocationEntry = nullptr;
    QAction *mnubudgetUtilization = nullptr;
    QAction *mnutargetfixation = nullptr;
    QAction *mnuTargetAchievement = nullptr;
    QAction *mnuledgerentry = nullptr;
    QAction *mnureport = nullptr;
    QAction *mnuVendralUserManual = nullptr;
    QAction *mnuVendralProcessFlow = nullptr;
    QAction *mnuAbtAdmin = nullptr;
    QToolBar *tbrBudget = nullptr;
    QToolBar *tbrmain = nullptr;
    QToolBar *TbrTransSub = nullptr;
};
