#pragma once

#include "StoredHead.h"

#include <QList>
#include <QStringList>

// The three versions of a head that another user changed while this user had
// it open: as this user loaded it, as this user has it now, and as it is
// stored now. Keeping one's own changes writes only what this user changed
// onto what is stored now; what the other user changed and this user did not
// stays. A field both changed to different values keeps the other user's value
// unless this user confirms their own.
class HeadMerge
{
public:
    enum class Field { Code, Head, Currency };

    HeadMerge(const StoredHead &loaded, const StoredHead &mine, const StoredHead &stored);

    // Whether the stored head is the loaded one, changed, rather than another
    // head given its id after it was deleted: the company's users tell heads
    // apart by code and head, so a head that kept neither is another head.
    static bool sameHead(const StoredHead &loaded, const StoredHead &stored);

    // The header fields the other user changed, in the order of the editor.
    QList<Field> theirFields() const;
    // The lines the other user added and removed, as links, once per line.
    QStringList theirAddedLinks() const;
    QStringList theirRemovedLinks() const;
    // The fields both users changed, to different values.
    QList<Field> conflicts() const;

    // What the save writes; 'keepMine' names the clashing fields this user confirmed.
    StoredHead merged(const QList<Field> &keepMine) const;

    const StoredHead &loaded() const { return m_loaded; }
    const StoredHead &mine() const { return m_mine; }
    const StoredHead &stored() const { return m_stored; }

    static QString valueOf(const StoredHead &head, Field field);

private:
    bool changedByMe(Field field) const;
    bool changedByThem(Field field) const;
    QString mergedValue(Field field, const QList<Field> &keepMine) const;
    QStringList mergedLinks() const;

    const StoredHead &m_loaded;
    const StoredHead &m_mine;
    const StoredHead &m_stored;
};
