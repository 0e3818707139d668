#pragma once

#include "ReportPreview.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class FlexGrid;
class HeadImport;
class ICommonDb;
class ICommonGen;
class ListReader;
class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Recordset;
class Session;
class Transaction;
class frmBudandTarget;
struct HeadKind;

// The browser of budget heads or target heads. The main window hands it the
// list query and the master table; the list is then searched and sorted on the
// grid alone, and its commands are enabled from the user's function rights.
// Each data row of FlexMaster is one head, its id in the hidden column 0.
class frmMaster : public QDialog
{
    Q_OBJECT

public:
    explicit frmMaster(Session &session, QWidget *parent = nullptr);
    ~frmMaster() override;

    // Fills the list from the query, headed from the column catalogue of the
    // master table; raises any error of the query or the grid to the caller.
    void GridPopulate(const QString &strSql, const QString &strtablemain, const QString &strTableRelation);
    // The same for a list query whose '?' markers take 'values', bound.
    void GridPopulate(const QString &strSql, const QVariantList &values, const QString &strtablemain,
                      const QString &strTableRelation);
    // Enables the commands from the user's function rights for the interface.
    void SecurityCheck(qint32 intInterfaceid);

    QFrame *Picture1 = nullptr;
    QGroupBox *fraBrowse = nullptr;
    QLabel *lblsearch = nullptr;
    QComboBox *cboSearch = nullptr;
    QLineEdit *txtsearch = nullptr;
    QLabel *lblsort = nullptr;
    QComboBox *cboColNames = nullptr;
    QRadioButton *optAscend = nullptr;
    QRadioButton *optDescend = nullptr;
    FlexGrid *FlexMaster = nullptr;
    QPushButton *cmdnew = nullptr;
    QPushButton *cmdCopy = nullptr;
    QPushButton *CmdEdit = nullptr;
    QPushButton *CmdDelete = nullptr;
    QPushButton *cmdPreview = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdImport = nullptr;
    QPushButton *cmdCoverage = nullptr;
    QPushButton *CmdClose = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Closing ends this opening of the list: the next opening starts without its rights.
    void done(int result) override;

private:
    void createControls();
    void layOutControls();
    void connectEvents();

    void Form_Load();
    void Form_Activate();

    void resetGrid();
    void fillRows(ListReader &list, std::vector<double> &dblColLen);
    // The header that a catalogue row gives one column of the grid.
    struct ColumnTitle
    {
        int column;
        QString header;
    };
    void SetGridColumns(const QString &strtablemain, std::vector<double> &dblColLen);
    QList<ColumnTitle> columnTitles(Recordset &catalogue) const;
    int queryFieldNamed(const QString &name) const;
    int headColumns(const QList<ColumnTitle> &titles, std::vector<double> &dblColLen);
    void widenToFit(const std::vector<double> &dblColLen, int titledColumns);
    void spreadSpareWidth();
    void applyGridSettings();
    void selectWholeRow(int row);
    void chooseSearchColumn();
    int sortKeepingSelectedHead(int sort, int col);
    void showSearchMatched(bool matched);

    bool fnHasRight(QString letter);
    void applyGridEntryRule();
    void FlexMaster_EnterCell();
    void FlexMaster_MouseMove();
    void flexMaster_DblClick();
    void flexMaster_KeyPress(int keyAscii);
    void cmdnew_Click();
    void CmdEdit_Click();
    void CmdDelete_Click();
    void CmdClose_Click();
    void cmdPreview_Click();
    void cmdExport_Click();
    void cmdImport_Click();
    int importHeads(HeadImport &importer, const QString &path);
    QString chosenFile(const QString &objectName, const QString &caption, bool toWrite);
    void cmdCopy_Click();
    void cmdCoverage_Click();

    qint32 selectedHeadId() const;
    void loadHeadInto(frmBudandTarget &editor, qint32 id);
    void openEditor(frmBudandTarget &editor);
    void refillList();
    void deleteSelectedHead();
    void commitDelete(Transaction &transaction, const HeadKind &kind, qint32 id, int links);
    bool selectedHeadInUse();

    void cboSearch_Click();
    void cboSearch_KeyPress(int keyAscii);
    void txtsearch_KeyUp();
    void SearchGrid();
    void cboColNames_Click();
    void optAscend_Click();
    void optDescend_Click();
    void optAscend_KeyPress(int keyAscii);
    void FlexMaster_HeaderClick(int col);

    Session &m_session;
    std::unique_ptr<ICommonDb> mobjCommonDb;
    std::unique_ptr<ICommonGen> mobjCommonGen;
    QString strRights;
    // The list query's field names, which the catalogue's rows name.
    QStringList m_queryFields;
    // The kind of head the list holds, from the table GridPopulate was given; nullptr for none.
    const HeadKind *m_kind = nullptr;
    ReportPreview m_preview;
    // Shown in the search box while the typed text matches no head.
    QAction *m_noMatchMark = nullptr;
};
