#pragma once

#include <QList>

// The account lines of one head as they are written: the accounts of its
// account-wise lines, then the account and department of each department-wise
// line, each list in its order.
struct HeadLines
{
    struct DepartmentLine
    {
        double accountId = 0;
        double departmentId = 0;
    };

    QList<double> accountwise;
    QList<DepartmentLine> departmentwise;

    qsizetype count() const { return accountwise.size() + departmentwise.size(); }
};
