/*
 * Declares the common data component: the caller sets a connection and a table list, and query
 * helpers then read through them. Each query helper comes in two forms, one that takes values for
 * placeholders in the condition and one without them. populatelistview takes its own table list
 * instead of strTablename.
 */
#pragma once

#include "data/ICommonDb.h"

// Stand-in for the suite's common data component.
class clscommondb : public ICommonDb
{
public:
    // The pointer is only stored here; it must stay valid for as long as queries run.
    void setAdocon(Connection *connection) override { m_connection = connection; }
    Connection *adocon() const override { return m_connection; }
    void setStrTablename(const QString &tables) override { m_tables = tables; }
    QString strTablename() const override { return m_tables; }

    // Default arguments follow the static type: these apply only to calls made through a
    // clscommondb, while calls through ICommonDb use that interface's own defaults.
    QVariant fnreturnfield(const QString &expression, const QString &condition = QString()) override;
    double fnGetNextMaxNo(const QString &column) override;
    void populatecomboorlist(QComboBox *combo, const QString &keyColumn, const QString &displayColumn,
                             const QString &condition = QString()) override;
    void populatelistview(ListView *list, const QString &tables, const QString &condition, const QString &column1,
                          const QString &column2, const QString &column3) override;
    void fnDeleteListview(bool renumber, ListView *list, bool confirmSelected) override;

    QVariant fnreturnfield(const QString &expression, const QString &condition, const QVariantList &values) override;
    double fnGetNextMaxNo(const QString &column, const QString &condition, const QVariantList &values) override;
    void populatecomboorlist(QComboBox *combo, const QString &keyColumn, const QString &displayColumn,
                             const QString &condition, const QVariantList &values) override;
    void populatelistview(ListView *list, const QString &tables, const QString &condition, const QVariantList &values,
                          const QString &column1, const QString &column2, const QString &column3) override;

private:
    Connection &connection() const;
    static QString withCondition(const QString &select, const QString &condition);

    Connection *m_connection = nullptr;
    QString m_tables;
};
