#pragma once

#include <QDialog>

#include <memory>

class ICommonDb;
class ICommonGen;
class ListView;
class QPushButton;
class Session;

// Asks at start-up for the department to work in: the user's departments of
// the company that have account settings, each accepted only when every
// account-transaction screen that needs a document prefix has one for it.
class frmdeparment : public QDialog
{
    Q_OBJECT

public:
    explicit frmdeparment(Session &session, QWidget *parent = nullptr);
    ~frmdeparment() override;

    // True when every screen of the module that needs a prefix has a
    // department-level prefix for the session's gintDepartmentId.
    bool fncheckPrefix(const QString &strModulecode);

    ListView *lvwdepartment = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void acceptDepartment(const QString &routineName);

    Session &m_session;
    std::unique_ptr<ICommonDb> mobjCommonDb;
    std::unique_ptr<ICommonGen> mobjCommonGen;
};
