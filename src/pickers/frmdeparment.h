#pragma once

#include <QDialog>

#include <memory>

class ICommonDb;
class ICommonGen;
class ListView;
class QPushButton;

// Asks at start-up for the department to work in: the user's departments of
// the company that have account settings, each accepted only when every
// account-transaction screen that needs a document prefix has one for it.
class frmdeparment : public QDialog
{
    Q_OBJECT

public:
    explicit frmdeparment(QWidget *parent = nullptr);
    ~frmdeparment() override;

    // True when every screen of the module that needs a prefix has a
    // department-level prefix for gintDepartmentId.
    bool fncheckPrefix(const QString &strModulecode);

    ListView *lvwdepartment = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void Form_Load();
    void acceptDepartment(const QString &routineName);

    std::unique_ptr<ICommonDb> mobjCommonDb;
    std::unique_ptr<ICommonGen> mobjCommonGen;
};
