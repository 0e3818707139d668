#include "HeadMerge.h"

#include <QHash>

#include <algorithm>

namespace {

constexpr HeadMerge::Field allFields[] = {HeadMerge::Field::Code, HeadMerge::Field::Head, HeadMerge::Field::Currency};

using LineCounts = QHash<QString, qsizetype>;

LineCounts countsOf(const QStringList &links)
{
    LineCounts counts;
    for (const QString &link : links)
        ++counts[link];
    return counts;
}

// The links of 'from' beyond those of 'than', each line once for each time it is beyond.
QStringList beyond(const QStringList &from, const QStringList &than)
{
    LineCounts left = countsOf(than);
    QStringList extra;
    for (const QString &link : from) {
        if (left.value(link) > 0)
            --left[link];
        else
            extra << link;
    }
    return extra;
}

// The same text to a user: letter case and surrounding blanks do not count.
bool sameName(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}

HeadMerge::HeadMerge(const StoredHead &loaded, const StoredHead &mine, const StoredHead &stored)
    : m_loaded(loaded)
    , m_mine(mine)
    , m_stored(stored)
{
}

bool HeadMerge::sameHead(const StoredHead &loaded, const StoredHead &stored)
{
    return loaded.id == stored.id && (sameName(loaded.code, stored.code) || sameName(loaded.head, stored.head));
}

QString HeadMerge::valueOf(const StoredHead &head, Field field)
{
    switch (field) {
    case Field::Code: return head.code;
    case Field::Head: return head.head;
    case Field::Currency: return head.currencyId;
    }
    return {};
}

QList<HeadMerge::Field> HeadMerge::theirFields() const
{
    QList<Field> fields;
    for (const Field field : allFields) {
        if (changedByThem(field))
            fields << field;
    }
    return fields;
}

QStringList HeadMerge::theirAddedLinks() const
{
    return beyond(m_stored.links, m_loaded.links);
}

QStringList HeadMerge::theirRemovedLinks() const
{
    return beyond(m_loaded.links, m_stored.links);
}

QList<HeadMerge::Field> HeadMerge::conflicts() const
{
    QList<Field> fields;
    for (const Field field : allFields) {
        if (changedByMe(field) && changedByThem(field) && valueOf(m_mine, field) != valueOf(m_stored, field))
            fields << field;
    }
    return fields;
}

StoredHead HeadMerge::merged(const QList<Field> &keepMine) const
{
    return StoredHead{.id = m_stored.id,
                      .code = mergedValue(Field::Code, keepMine),
                      .head = mergedValue(Field::Head, keepMine),
                      .currencyId = mergedValue(Field::Currency, keepMine),
                      .links = mergedLinks()};
}

// The editor saves its code and head trimmed: blanks around a loaded text are
// no change of this user's.
bool HeadMerge::changedByMe(Field field) const
{
    const QString loaded = valueOf(m_loaded, field);
    return valueOf(m_mine, field) != (field == Field::Currency ? loaded : loaded.trimmed());
}

bool HeadMerge::changedByThem(Field field) const
{
    return valueOf(m_stored, field) != valueOf(m_loaded, field);
}

QString HeadMerge::mergedValue(Field field, const QList<Field> &keepMine) const
{
    const bool theirs = changedByThem(field) && (!changedByMe(field) || (conflicts().contains(field) && !keepMine.contains(field)));
    return valueOf(theirs ? m_stored : m_mine, field);
}

// Where only one user changed the lines, theirs are taken whole, in their
// order. Where both did, each line is there as often as what is stored now
// has it, plus what this user added or less what this user removed (never
// more often than either user has it, so a line both added is there once):
// the stored lines keep their order, and this user's added lines follow in
// this user's order.
QStringList HeadMerge::mergedLinks() const
{
    if (m_stored.links == m_loaded.links)
        return m_mine.links;
    if (m_mine.links == m_loaded.links)
        return m_stored.links;
    const LineCounts loaded = countsOf(m_loaded.links);
    const LineCounts mine = countsOf(m_mine.links);
    const LineCounts stored = countsOf(m_stored.links);
    const auto wanted = [&](const QString &link) {
        const qsizetype count = stored.value(link) + mine.value(link) - loaded.value(link);
        return std::clamp<qsizetype>(count, 0, std::max(stored.value(link), mine.value(link)));
    };
    LineCounts taken;
    QStringList links;
    const auto take = [&](const QString &link) {
        if (taken.value(link) < wanted(link)) {
            ++taken[link];
            links << link;
        }
    };
    std::for_each(m_stored.links.cbegin(), m_stored.links.cend(), take);
    std::for_each(m_mine.links.cbegin(), m_mine.links.cend(), take);
    return links;
}
