#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QDialog;

// What the user sees while a command waits for another user's lock: the busy
// pointer at once and, after a while, a small window that says why, with
// Cancel. The windows go on repainting meanwhile. The wait is over when the
// command stops asking, that is when the program is back in an event loop of
// its own (the main one, or a message that reports the command's end).
class BusyWait : public QObject
{
    Q_OBJECT

public:
    static constexpr int WindowAfterMs = 2000;

    explicit BusyWait(QString title);
    ~BusyWait() override;

    // One step of a wait; false once the user cancelled it.
    bool keepWaiting();

private:
    void begin();
    void showWindow();
    void endWhenNoLongerAsked();
    void end();

    QString m_title;
    QElapsedTimer m_waited;
    QElapsedTimer m_sinceStep;
    QTimer m_endCheck;
    std::unique_ptr<QDialog> m_window;
    bool m_waiting = false;
    bool m_cancelled = false;
};
