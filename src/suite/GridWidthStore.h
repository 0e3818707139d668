#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

class Connection;
class FlexGrid;

// A user's column widths (twips) of one grid in one company, kept in
// agridsettings. Lives as a child of its grid, so that the widths the user
// drags are stored for as long as the grid is shown.
class GridWidthStore : public QObject
{
    Q_OBJECT

public:
    GridWidthStore(FlexGrid *grid, Connection *connection, qint16 companyId, qint16 userId);

    // Gives the grid the widths stored for it; columns it does not have are skipped.
    void apply();

private:
    void store(int col);
    QVariantList key() const;

    FlexGrid *m_grid;
    Connection *m_connection;
    qint16 m_companyId;
    qint16 m_userId;
    QString m_gridName;
    bool m_stored = true;   // false: the database has no place for the widths
};
