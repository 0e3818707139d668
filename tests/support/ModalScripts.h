#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class QDialog;

// Runs a test's script inside a real modal loop: when a dialog is shown, the
// next script registered for its object name is queued with a zero-delay
// timer and so runs inside the dialog's own exec(). A script may open a
// nested modal dialog, whose script runs in turn. A dialog shown without a
// script is rejected at once and noted, so that a test never hangs.
class ModalScripts : public QObject
{
    Q_OBJECT

public:
    using Script = std::function<void(QDialog *)>;

    ModalScripts();
    ~ModalScripts() override;

    void on(const QString &objectName, Script script);
    // Names of the dialogs shown, in order.
    const QStringList &shown() const { return m_shown; }
    const QStringList &unscripted() const { return m_unscripted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<QString, QList<Script>> m_scripts;
    QStringList m_shown;
    QStringList m_unscripted;
};
