#pragma once

#include <QDialog>

// The browser of budget heads or target heads.
class frmMaster : public QDialog
{
    Q_OBJECT

public:
    explicit frmMaster(QWidget *parent = nullptr);

    // Fills the list from the query; raises any error of the query to the caller.
    void GridPopulate(const QString &strSql, const QString &strtablemain, const QString &strTableRelation);
    // Enables the commands from the user's function rights for the interface.
    void SecurityCheck(qint32 intInterfaceid);
};
