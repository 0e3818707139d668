/*
 * Filters every application event from construction to destruction. For each modal dialog shown it
 * records the name, then defers either the next script queued by on() for that name or a reject.
 * Scripts for one name run in the order they were added.
 */
#include "ModalScripts.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>

ModalScripts::ModalScripts()
{
    qApp->installEventFilter(this);
}

ModalScripts::~ModalScripts()
{
    qApp->removeEventFilter(this);
}

void ModalScripts::on(const QString &objectName, Script script)
{
    m_scripts[objectName].append(std::move(script));
}

bool ModalScripts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (!dialog || !dialog->isModal())
        return false;
    const QString name = dialog->objectName();
    m_shown.append(name);
    // The timer fires after the show, when the dialog may already be gone, so the guarded pointer
    // turns that case into a no-op.
    QPointer<QDialog> target(dialog);
    QList<Script> &queue = m_scripts[name];
    if (queue.isEmpty()) {
        m_unscripted.append(name);
        QTimer::singleShot(0, dialog, [target] {
            if (target)
                target->reject();
        });
        return false;
    }
    Script script = queue.takeFirst();
    QTimer::singleShot(0, dialog, [target, script] {
        if (target)
            script(target);
    });
    return false;
}
