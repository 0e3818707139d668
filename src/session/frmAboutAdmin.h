#pragma once

#include "platform/Registry.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class Session;

// The About box: the suite's name and version, its notice and warning, and a
// way to the system's own system-information tool.
class frmAboutAdmin : public QDialog
{
    Q_OBJECT

public:
    explicit frmAboutAdmin(const Session &session, QWidget *parent = nullptr);

    // Starts the system-information tool found through the registry; says
    // so when there is none.
    void StartSysInfo();

    // Reads a value under the local machine's root into 'KeyVal'; false, with
    // 'KeyVal' empty, when it cannot be read. A value of a type it does not
    // decode leaves 'KeyVal' as it was.
    static bool GetKeyValue(const QString &KeyName, const QString &SubKeyRef, QString &KeyVal);
    // The text of a registry value: a string without its terminating zero, a
    // double word as its decimal number; none for any other type.
    static std::optional<QString> keyValueText(const RegistryValue &value);

    QLabel *Image1 = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblCopyRights = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

private:
    void createControls();
    void Form_Load();
    void cmdOk_Click();
    void cmdSysInfo_Click();

    const Session &m_session;
};
