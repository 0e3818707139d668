/*
 * Declares the sign-in dialog; its widgets are public and stay null until the constructor creates
 * them.
 */
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPushButton;
class VendralLauncher;

// The launcher's sign-in window: company, user and process date, then Start.
class LauncherWindow : public QDialog
{
    Q_OBJECT

public:
    explicit LauncherWindow(VendralLauncher &launcher, QWidget *parent = nullptr);

    QComboBox *cboCompany = nullptr;
    QComboBox *cboUser = nullptr;
    QDateEdit *dtpProcessDate = nullptr;
    QPushButton *cmdStart = nullptr;
    QPushButton *cmdClose = nullptr;

private:
    void fillCompanies();
    void fillUsers();
    void cmdStart_Click();

    // Not owned: the launcher must outlive the window, as in main, where it is declared first.
    VendralLauncher &m_launcher;
};
