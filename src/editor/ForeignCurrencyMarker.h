#pragma once

#include <QList>
#include <QObject>

#include <map>

class ListView;
class QComboBox;
class Session;

// Marks, in the editor's lists, each line whose account keeps its books in a
// currency other than the head's: the line in another colour and a tool tip on
// its currency. Nothing is refused; the lines follow every change of the
// lists and of the head's currency.
class ForeignCurrencyMarker : public QObject
{
    Q_OBJECT

public:
    struct Lines
    {
        ListView *list;
        int accountColumn;
        int currencyColumn;
    };

    ForeignCurrencyMarker(Session &session, QComboBox *headCurrency, const QList<Lines> &lines, QObject *parent);

private:
    // Lines change one cell at a time, thousands of them when a head loads: the
    // lines are marked once, when control is back in the event loop.
    void scheduleMarking();
    void markAll();
    void mark(const Lines &lines);
    // The account's currency id; -1 when the account or its currency is not known.
    qint32 accountCurrency(qint32 accountId);

    Session &m_session;
    QComboBox *m_headCurrency;
    QList<Lines> m_lines;
    std::map<qint32, qint32> m_currencies;
    bool m_currenciesRead = false;
    bool m_scheduled = false;
    // Marking changes the lines' colours, which the lists report as changes too.
    bool m_marking = false;
};
