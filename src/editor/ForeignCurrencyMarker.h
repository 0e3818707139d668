#pragma once

#include <QList>
#include <QObject>

#include <map>

class ListView;
class QComboBox;
class Session;

// Marks, in the editor's lists, each line kept in a currency other than the
// head's: the line in another colour, and a mark, a tool tip and a screen
// reader's description on its currency. A line's currency is the one it shows: its account's, or on a list that shows the
// department's currency, its department's. Nothing is refused; the lines
// follow every change of the lists and of the head's currency.
class ForeignCurrencyMarker : public QObject
{
    Q_OBJECT

public:
    struct Lines
    {
        ListView *list;
        int accountColumn;
        int currencyColumn;
        // The department id's column where the lines show the department's currency; -1 where the account's.
        int departmentColumn;
    };

    ForeignCurrencyMarker(Session &session, QComboBox *headCurrency, const QList<Lines> &lines, QObject *parent);

private:
    // Lines change one cell at a time, thousands of them when a head loads: the
    // lines are marked once, when control is back in the event loop.
    void scheduleMarking();
    void markAll();
    void mark(const Lines &lines);
    // The currency id of the line; -1 when it is not known.
    qint32 lineCurrency(const Lines &lines, int line);

    Session &m_session;
    QComboBox *m_headCurrency;
    QList<Lines> m_lines;
    std::map<qint32, qint32> m_accountCurrencies;
    std::map<qint32, qint32> m_departmentCurrencies;
    bool m_currenciesRead = false;
    bool m_scheduled = false;
    // Marking changes the lines' colours, which the lists report as changes too.
    bool m_marking = false;
};
