#include "BusyWait.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Events are processed during a wait only within its steps: an event loop
// that runs this long after the last step belongs to the program again.
constexpr int stepsEndAfterMs = 200;

}

BusyWait::BusyWait(QString title)
    : m_title(std::move(title))
{
    m_endCheck.setInterval(100);
    connect(&m_endCheck, &QTimer::timeout, this, &BusyWait::endWhenNoLongerAsked);
}

BusyWait::~BusyWait()
{
    if (m_waiting)
        end();
}

bool BusyWait::keepWaiting()
{
    if (!m_waiting)
        begin();
    m_sinceStep.start();
    if (!m_window && m_waited.elapsed() >= WindowAfterMs)
        showWindow();
    // Until the window offers Cancel, keys and clicks wait for the command's end.
    QCoreApplication::processEvents(m_window ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    m_sinceStep.start();
    return !m_cancelled;
}

void BusyWait::begin()
{
    m_waiting = true;
    m_cancelled = false;
    m_waited.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_endCheck.start();
}

// Modal, so that nothing but Cancel can be done while the command waits.
void BusyWait::showWindow()
{
    m_window = std::make_unique<QDialog>(QApplication::activeWindow());
    m_window->setObjectName(QStringLiteral("frmBusyWait"));
    m_window->setWindowTitle(m_title);
    m_window->setModal(true);
    auto *layout = new QVBoxLayout(m_window.get());
    auto *text = new QLabel(QStringLiteral("The database is busy with another user's work.\n"
                                           "This command goes on as soon as it is free; Cancel stops it, "
                                           "and nothing of it is saved."),
                            m_window.get());
    text->setObjectName(QStringLiteral("lblBusy"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, m_window.get());
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, m_window.get(), &QDialog::reject);
    connect(m_window.get(), &QDialog::rejected, this, [this] { m_cancelled = true; });
    m_window->show();
}

void BusyWait::endWhenNoLongerAsked()
{
    if (m_sinceStep.elapsed() >= stepsEndAfterMs)
        end();
}

void BusyWait::end()
{
    m_endCheck.stop();
    if (m_window) {
        m_window->hide();
        m_window.release()->deleteLater();
    }
    QApplication::restoreOverrideCursor();
    m_waiting = false;
}

#include "moc_BusyWait.cpp"
