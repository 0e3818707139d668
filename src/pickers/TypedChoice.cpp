/*
 * Turns an editable combo box into one that chooses an entry from typed text. The constructor
 * attaches a completer over the box's own model that lists the entries containing the text. It
 * also wires three signals: a highlight in that list records the combo row, any edit of the text
 * forgets it, and a change of current entry selects the shown text. take() resolves the text
 * through chosenEntry() and makes that entry current, which can be -1.
 */
#include "TypedChoice.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

TypedChoice::TypedChoice(QComboBox *combo)
    : QObject(combo)
    , m_combo(combo)
{
    combo->setEditable(true);
    // NoInsert keeps text that names no entry from being added to the box as a new item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    auto *completer = new QCompleter(combo->model(), combo);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setMaxVisibleItems(12);
    combo->setCompleter(completer);
    // The list of matches shows the highlighted name in the box before the
    // key that takes it arrives, so the highlight itself is what counts.
    connect(completer, qOverload<const QModelIndex &>(&QCompleter::highlighted), this,
            &TypedChoice::rememberHighlighted);
    // Typing after a highlight forgets it, so the text rather than a stale list row decides.
    connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { m_highlighted = -1; });
    // A name the box comes to show is selected whole, so that typing replaces it.
    connect(combo, &QComboBox::currentIndexChanged, combo->lineEdit(), &QLineEdit::selectAll);
}

void TypedChoice::rememberHighlighted(const QModelIndex &match)
{
    const auto *matches = qobject_cast<const QAbstractProxyModel *>(m_combo->completer()->completionModel());
    // The match list shows rows of a filtering proxy over the combo's model. Mapping a row to the
    // source gives the combo's own index; without a proxy or a valid index, nothing counts as
    // highlighted.
    m_highlighted = match.isValid() && matches ? matches->mapToSource(match).row() : -1;
}

void TypedChoice::take()
{
    m_combo->setCurrentIndex(chosenEntry());
    m_highlighted = -1;
}

int TypedChoice::chosenEntry() const
{
    const QString shown = m_combo->lineEdit()->text();
    // A highlight counts only while the box still shows that entry's exact name and the row is
    // inside the box.
    if (m_highlighted >= 0 && m_highlighted < m_combo->count() && m_combo->itemText(m_highlighted) == shown)
        return m_highlighted;
    const int current = m_combo->currentIndex();
    if (current >= 0 && m_combo->itemText(current) == shown)
        return current;
    const QString typed = shown.trimmed();
    if (typed.isEmpty())
        return -1;
    // The exact pass runs before the contains pass. For example, typing "tax" with entries "Income
    // Tax" then "Tax" picks "Tax", not the earlier "Income Tax".
    for (int entry = 0; entry < m_combo->count(); ++entry) {
        if (m_combo->itemText(entry).trimmed().compare(typed, Qt::CaseInsensitive) == 0)
            return entry;
    }
    for (int entry = 0; entry < m_combo->count(); ++entry) {
        if (m_combo->itemText(entry).contains(typed, Qt::CaseInsensitive))
            return entry;
    }
    return -1;
}

#include "moc_TypedChoice.cpp"
