#pragma once

#include <QObject>

class QComboBox;
class QModelIndex;

// Makes a combo box take typing: the entries whose names hold the typed text
// drop down as a list of matches, Space types a space, and a name the box
// comes to show is selected whole, so that typing replaces it. The entry the
// text chooses is, in this order: the match highlighted in the list (by the
// arrow keys or the mouse); the entry chosen already, while the box shows its
// name; the first entry named as typed, letter case and blanks around aside;
// the first whose name holds the text; else none. A name standing inside a
// longer one listed before it is thereby always reachable by typing it whole.
class TypedChoice : public QObject
{
    Q_OBJECT

public:
    // Owned by the combo box.
    explicit TypedChoice(QComboBox *combo);

    // Selects in the combo box the entry that its text chooses, or none.
    void take();

private:
    int chosenEntry() const;
    void rememberHighlighted(const QModelIndex &match);

    QComboBox *m_combo;
    // The entry highlighted in the list of matches; -1 when none is.
    int m_highlighted = -1;
};
