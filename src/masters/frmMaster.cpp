#include "frmMaster.h"

#include "HeadExport.h"
#include "HeadImport.h"
#include "HeadCopy.h"
#include "HeadLoad.h"
#include "SearchColumnStore.h"
#include "data/Command.h"
#include "data/HeadKind.h"
#include "data/CommitInDoubt.h"
#include "data/ConflictRetry.h"
#include "data/Transaction.h"
#include "editor/StoredHead.h"
#include "base/AppError.h"
#include "data/Connection.h"
#include "data/ICommonDb.h"
#include "data/ICommonGen.h"
#include "data/IGridlore.h"
#include "data/ITintset.h"
#include "data/ListReader.h"
#include "data/ProgIds.h"
#include "data/Recordset.h"
#include "base/TextConversion.h"
#include "data/Trap.h"
#include "editor/frmBudandTarget.h"
#include "base/ComponentRegistry.h"
#include "platform/FlexGrid.h"
#include "platform/Modal.h"
#include "platform/Prompter.h"
#include "platform/ReadableColour.h"
#include "session/FormUtilities.h"
#include "session/Session.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

const QString browserWindow = QStringLiteral("frmMaster");

// Twips allowed for one character of a column's longest text.
constexpr double TwipsPerCharacter = 130;

// Enter in the search box or the direction must not press a button, so none is a default one.
QPushButton *commandButton(const QString &caption, const QString &objectName, QWidget *parent)
{
    auto *button = named(new QPushButton(caption, parent), objectName);
    button->setAutoDefault(false);
    return button;
}

// The character code a key press types, 13 for Enter; 0 when it types none.
int keyAsciiOf(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return 13;
    return event->text().isEmpty() ? 0 : event->text().front().unicode();
}

// The editor derives its own mode from the caption.
void titleEditor(frmBudandTarget &editor, const HeadKind &kind)
{
    editor.setWindowTitle(kind.word);
    editor.lblBudcode->setText(QStringLiteral("&") + kind.word + QStringLiteral(" Code"));
    editor.lblBugethead->setText(kind.word + QStringLiteral(" &Head"));
}

}

frmMaster::frmMaster(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_preview(session)
{
    setObjectName(browserWindow);
    setWindowTitle(QStringLiteral("Budget Master"));
    createControls();
    layOutControls();
    connectEvents();
    trap(browserWindow, QStringLiteral("Form_Load"), [this] { Form_Load(); });
}

frmMaster::~frmMaster() = default;

void frmMaster::createControls()
{
    Picture1 = named(new QFrame(this), QStringLiteral("Picture1"));
    fraBrowse = named(new QGroupBox(QStringLiteral("Browse"), Picture1), QStringLiteral("fraBrowse"));
    lblsearch = named(new QLabel(QStringLiteral("&Search On:"), fraBrowse), QStringLiteral("lblsearch"));
    cboSearch = named(new QComboBox(fraBrowse), QStringLiteral("cboSearch"));
    txtsearch = named(new QLineEdit(fraBrowse), QStringLiteral("txtsearch"));
    lblsort = named(new QLabel(QStringLiteral("S&ort By:"), fraBrowse), QStringLiteral("lblsort"));
    cboColNames = named(new QComboBox(fraBrowse), QStringLiteral("cboColNames"));
    optAscend = named(new QRadioButton(QStringLiteral("&Ascending"), fraBrowse), QStringLiteral("optAscend"));
    // Alt+S is Search On's; the other letters are the commands'.
    optDescend = named(new QRadioButton(QStringLiteral("Descendin&g"), fraBrowse), QStringLiteral("optDescend"));
    FlexMaster = named(new FlexGrid(Picture1), QStringLiteral("FlexMaster"));
    cmdnew = commandButton(QStringLiteral("&New"), QStringLiteral("cmdnew"), Picture1);
    cmdCopy = commandButton(QStringLiteral("Cop&y"), QStringLiteral("cmdCopy"), Picture1);
    CmdEdit = commandButton(QStringLiteral("&Edit"), QStringLiteral("CmdEdit"), Picture1);
    CmdDelete = commandButton(QStringLiteral("&Delete"), QStringLiteral("CmdDelete"), Picture1);
    cmdPreview = commandButton(QStringLiteral("Pre&view"), QStringLiteral("cmdPreview"), Picture1);
    // Alt+V is Preview's.
    cmdCoverage = commandButton(QStringLiteral("Cove&rage"), QStringLiteral("cmdCoverage"), Picture1);
    cmdExport = commandButton(QStringLiteral("E&xport…"), QStringLiteral("cmdExport"), Picture1);
    cmdImport = commandButton(QStringLiteral("&Import…"), QStringLiteral("cmdImport"), Picture1);
    CmdClose = commandButton(QStringLiteral("&Close"), QStringLiteral("CmdClose"), Picture1);

    lblsearch->setBuddy(cboSearch);
    lblsort->setBuddy(cboColNames);
    cboColNames->setAccessibleName(QStringLiteral("Sort column"));
    // Not the frame's title: what the box is for.
    txtsearch->setAccessibleName(QStringLiteral("Search text"));
    m_noMatchMark = txtsearch->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, txtsearch),
                                         QLineEdit::TrailingPosition);
    m_noMatchMark->setObjectName(QStringLiteral("noMatchMark"));
    m_noMatchMark->setVisible(false);
    FlexMaster->setAccessibleName(QStringLiteral("Heads"));
    optAscend->setChecked(true);
    cboSearch->setMinimumContentsLength(16);
    cboColNames->setMinimumContentsLength(16);
}

void frmMaster::layOutControls()
{
    auto *browse = new QGridLayout(fraBrowse);
    browse->addWidget(lblsearch, 0, 0);
    browse->addWidget(cboSearch, 0, 1);
    browse->addWidget(txtsearch, 0, 2, 1, 3);
    browse->addWidget(lblsort, 1, 0);
    browse->addWidget(cboColNames, 1, 1);
    browse->addWidget(optAscend, 1, 2);
    browse->addWidget(optDescend, 1, 3);
    browse->setColumnStretch(4, 1);

    auto *commands = new QHBoxLayout;
    for (QPushButton *button : {cmdnew, cmdCopy, CmdEdit, CmdDelete, cmdPreview, cmdCoverage, cmdExport, cmdImport})
        commands->addWidget(button);
    commands->addStretch(1);
    commands->addWidget(CmdClose);

    auto *picture = new QVBoxLayout(Picture1);
    picture->addWidget(fraBrowse);
    picture->addWidget(FlexMaster, 1);
    picture->addLayout(commands);

    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(Picture1);

    // Keyboard users search, go to the list, then act on the selected head.
    const QList<QWidget *> order{cboSearch,   txtsearch, FlexMaster, cmdnew,   cmdCopy,     CmdEdit,   CmdDelete,
                                 cmdPreview,  cmdCoverage, cmdExport, cmdImport, CmdClose, cboColNames, optAscend,
                                 optDescend};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The list is filled, and its spare width spread, before the window is first shown:
    // lay the hidden window out at its size now, the inner layout after the outer one.
    resize(720, 500);
    window->activate();
    picture->activate();
}

void frmMaster::connectEvents()
{
    connect(FlexMaster, &FlexGrid::enterCell, this, &frmMaster::FlexMaster_EnterCell);
    connect(FlexMaster, &FlexGrid::mouseMove, this, &frmMaster::FlexMaster_MouseMove);
    connect(FlexMaster, &FlexGrid::dblClick, this, &frmMaster::flexMaster_DblClick);
    connect(FlexMaster, &FlexGrid::keyPress, this, &frmMaster::flexMaster_KeyPress);
    connect(FlexMaster, &FlexGrid::headerClicked, this, &frmMaster::FlexMaster_HeaderClick);
    connect(txtsearch, &QLineEdit::textChanged, this, [this] { showSearchMatched(true); });
    connect(cmdnew, &QPushButton::clicked, this, &frmMaster::cmdnew_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &frmMaster::CmdEdit_Click);
    connect(CmdDelete, &QPushButton::clicked, this, &frmMaster::CmdDelete_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frmMaster::CmdClose_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &frmMaster::cmdPreview_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmMaster::cmdExport_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmMaster::cmdImport_Click);
    connect(cmdCopy, &QPushButton::clicked, this, &frmMaster::cmdCopy_Click);
    connect(cmdCoverage, &QPushButton::clicked, this, &frmMaster::cmdCoverage_Click);
    connect(cboSearch, &QComboBox::activated, this, &frmMaster::cboSearch_Click);
    connect(cboColNames, &QComboBox::activated, this, &frmMaster::cboColNames_Click);
    connect(optAscend, &QRadioButton::clicked, this, &frmMaster::optAscend_Click);
    connect(optDescend, &QRadioButton::clicked, this, &frmMaster::optDescend_Click);
    for (QWidget *control : std::initializer_list<QWidget *>{cboSearch, optAscend, txtsearch})
        control->installEventFilter(this);
}

void frmMaster::Form_Load()
{
    move(0, 0);
    applyGridEntryRule();
    m_session.gobjTintset = createComponent<ITintset>(ProgId::Tintset);
    m_session.gobjTintset->Applytintset(this);
    mobjCommonDb = createComponent<ICommonDb>(ProgId::CommonDb);
    mobjCommonGen = createComponent<ICommonGen>(ProgId::CommonGen);
    mobjCommonDb->setAdocon(&m_session.adoConnection());
}

void frmMaster::Form_Activate()
{
    trap(browserWindow, QStringLiteral("Form_Activate"), [this] { applyGridEntryRule(); });
}

bool frmMaster::event(QEvent *event)
{
    // Also when a modal window opened from here closes: its head may have changed the current row.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    // The list opens ready to search: the first keys typed search, rather than
    // change the search column.
    if (event->type() == QEvent::Show)
        txtsearch->setFocus(Qt::OtherFocusReason);
    return QDialog::event(event);
}

// The list lives until Close: Escape only empties the search box.
void frmMaster::keyPressEvent(QKeyEvent *event)
{
    if (!event->matches(QKeySequence::Cancel)) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (txtsearch->hasFocus())
        txtsearch->clear();
    event->accept();
}

bool frmMaster::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == cboSearch || watched == optAscend)) {
        const int keyAscii = keyAsciiOf(static_cast<QKeyEvent *>(event));
        if (keyAscii != 0 && watched == cboSearch)
            cboSearch_KeyPress(keyAscii);
        else if (keyAscii != 0)
            optAscend_KeyPress(keyAscii);
    } else if (event->type() == QEvent::KeyRelease && watched == txtsearch
               && !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
        txtsearch_KeyUp();
    }
    return QDialog::eventFilter(watched, event);
}

void frmMaster::done(int result)
{
    strRights.clear();
    txtsearch->clear();
    optAscend->setChecked(true);
    QDialog::done(result);
}

void frmMaster::GridPopulate(const QString &strSql, const QString &strtablemain, const QString &strTableRelation)
{
    GridPopulate(strSql, {}, strtablemain, strTableRelation);
}

// The relation is the suite's to name; the browser keeps none.
void frmMaster::GridPopulate(const QString &strSql, const QVariantList &values, const QString &strtablemain,
                             const QString &)
{
    m_session.browser.gstrMasterTable = strtablemain;
    m_session.browser.gstrMasterSql = strSql;
    m_session.browser.masterSqlValues = values;
    m_kind = HeadKind::forMasterTable(strtablemain);
    FlexMaster->setAccessibleName(m_kind ? m_kind->word + QStringLiteral(" heads") : QStringLiteral("Heads"));

    // The view is laid out once, after the fill, not once per row.
    FlexMaster->setRedraw(false);
    const auto redraw = qScopeGuard([this] { FlexMaster->setRedraw(true); });
    resetGrid();
    ListReader list(m_session.adoConnection(), strSql, values);
    const int fields = list.fieldCount();
    m_queryFields.clear();
    for (int c = 0; c < fields; ++c)
        m_queryFields.append(list.fieldName(c));
    FlexMaster->setCols(fields);
    std::vector<double> dblColLen(std::size_t(fields) + 1, 0.0);
    fillRows(list, dblColLen);
    SetGridColumns(strtablemain, dblColLen);
}

void frmMaster::resetGrid()
{
    FlexMaster->Clear();
    FlexMaster->setFixedRows(1);
    FlexMaster->setFixedCols(0);
    FlexMaster->setColWidth(0, 0);
    FlexMaster->setCols(1);
    FlexMaster->setRows(2);
}

void frmMaster::fillRows(ListReader &list, std::vector<double> &dblColLen)
{
    const int fields = list.fieldCount();
    FlexGridRowStore::Cells cells(fields);
    for (int row = 1; list.next(); ++row) {
        for (int c = 0; c < fields; ++c) {
            const TextView value = list.text(c);
            // The untrimmed length counts for the width, the trimmed text is shown.
            dblColLen[std::size_t(c)] = std::max(dblColLen[std::size_t(c)], double(value.size()));
            cells[c] = value.trimmed();
        }
        if (row > 1) {
            FlexMaster->appendRow(cells);
            continue;
        }
        for (int c = 0; c < fields; ++c) {
            FlexMaster->setTextMatrix(1, c, cells[c].toString());
            FlexMaster->setColAlignment(c, 0);
        }
    }
}

void frmMaster::SetGridColumns(const QString &strtablemain, std::vector<double> &dblColLen)
{
    cboColNames->clear();
    cboSearch->clear();
    Recordset catalogue(m_session.adoConnection(),
                        QStringLiteral("select tc.columnheader,tc.columnname from atables t, atablecolumns tc "
                                       "where t.tableid = tc.tableid and tablename = ?"),
                        {strtablemain});
    const int titledColumns = headColumns(columnTitles(catalogue), dblColLen);
    widenToFit(dblColLen, titledColumns);
    spreadSpareWidth();
    catalogue.close();
    applyGridSettings();
    // The grid settings and the widening may have shown the id column; hidden
    // before the selection, which starts in the first shown column.
    FlexMaster->setColWidth(0, 0);
    selectWholeRow(FlexMaster->Rows() - 1);
}

// The catalogue keeps no order of its own, and a server returns its rows in
// any order. A row that names a field of the list query titles that field's
// column; the id column's row is never a header. A catalogue that names none
// of the fields titles the columns in the order its rows come, its first row
// standing for the id column.
QList<frmMaster::ColumnTitle> frmMaster::columnTitles(Recordset &catalogue) const
{
    QList<ColumnTitle> titles;
    QList<ColumnTitle> inRowOrder;
    bool namesFields = false;
    for (int row = 0; !catalogue.eof(); catalogue.moveNext(), ++row) {
        const QString header = catalogue.text(0);
        const int field = queryFieldNamed(catalogue.text(1).trimmed());
        namesFields = namesFields || field >= 0;
        const bool titled = std::any_of(titles.cbegin(), titles.cend(),
                                        [field](const ColumnTitle &title) { return title.column == field; });
        if (field > 0 && !titled)
            titles.append({field, header});
        if (row > 0)
            inRowOrder.append({row, header});
    }
    if (!namesFields)
        return inRowOrder;
    std::sort(titles.begin(), titles.end(),
              [](const ColumnTitle &a, const ColumnTitle &b) { return a.column < b.column; });
    return titles;
}

// Field names match without regard to case, as the server's identifiers do.
int frmMaster::queryFieldNamed(const QString &name) const
{
    for (int field = 0; field < m_queryFields.size(); ++field) {
        if (m_queryFields[field].compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return -1;
}

// The number of columns up to the last one titled, the id column included.
int frmMaster::headColumns(const QList<ColumnTitle> &titles, std::vector<double> &dblColLen)
{
    for (const ColumnTitle &title : titles) {
        FlexMaster->setTextMatrix(0, title.column, title.header);
        cboColNames->addItem(title.header, title.column);
        cboSearch->addItem(title.header, title.column);
        dblColLen[std::size_t(title.column)] = std::max(dblColLen[std::size_t(title.column)], double(title.header.size()));
    }
    // No sort column is chosen until the user chooses one; the search column is
    // the user's last choice, or the code column, so that typing finds a head at once.
    cboColNames->setCurrentIndex(-1);
    chooseSearchColumn();
    return titles.isEmpty() ? 0 : titles.last().column + 1;
}

void frmMaster::chooseSearchColumn()
{
    int index = cboSearch->findText(
        SearchColumnStore(m_session.gintCompanyId, m_session.glngUserId, m_session.browser.gstrMasterTable)
            .chosenHeader());
    for (int entry = 0; index < 0 && entry < cboSearch->count(); ++entry) {
        if (cboSearch->itemText(entry).contains(QLatin1String("code"), Qt::CaseInsensitive))
            index = entry;
    }
    cboSearch->setCurrentIndex(index < 0 && cboSearch->count() > 0 ? 0 : index);
}

void frmMaster::widenToFit(const std::vector<double> &dblColLen, int titledColumns)
{
    for (int col = 0; col < titledColumns; ++col) {
        const double twips = dblColLen[std::size_t(col)] * TwipsPerCharacter;
        if (twips > FlexMaster->ColWidth(col))
            FlexMaster->setColWidth(col, TextConversion::toInt32(twips));
    }
}

void frmMaster::spreadSpareWidth()
{
    const int cols = FlexMaster->Cols();
    qint32 used = 0;
    for (int col = 1; col < cols; ++col)
        used = TextConversion::toInt32(double(used) + FlexMaster->ColWidth(col));
    const int gridWidth = FlexMaster->WidthTwips();
    if (gridWidth - 350 <= used)
        return;
    // 32-bit: a maximised grid on a wide screen is wider than 32,767 twips.
    const qint32 spare = TextConversion::toInt32(double(gridWidth) - used - 55);
    if (cols == 1)
        throw AppError(ErrorNumber::DivisionByZero, QStringLiteral("Budgeting"), QStringLiteral("Division by zero"));
    const qint32 share = TextConversion::toInt32(double(spare) / (cols - 1));
    for (int col = 1; col < cols; ++col)
        FlexMaster->setColWidth(col, FlexMaster->ColWidth(col) + share);
}

// The component keeps widths by a 16-bit user id: a user beyond it keeps the default widths.
void frmMaster::applyGridSettings()
{
    if (m_session.glngUserId > std::numeric_limits<qint16>::max()
        || m_session.glngUserId < std::numeric_limits<qint16>::min())
        return;
    const std::unique_ptr<IGridlore> gridlore = createComponent<IGridlore>(ProgId::Gridlore);
    Connection *connection = &m_session.adoConnection();
    gridlore->fnGridSettings(TextConversion::toInt16(m_session.glngUserId), m_session.gintCompanyId, FlexMaster,
                             connection);
    m_session.gAdoCon = connection;
}

void frmMaster::selectWholeRow(int row)
{
    FlexMaster->selectWholeRow(row);
}

void frmMaster::SecurityCheck(qint32 intInterfaceid)
{
    if (m_session.glngUserId == 1) {
        strRights = QStringLiteral("NEDPU");
    } else {
        Recordset rights(m_session.adoConnection(),
                         QStringLiteral("Select FunctionRights from auserrights where modulecode = 'bgt' and "
                                        "companyid = ? and userid = ? and interfaceid = ?"),
                         {int(m_session.gintCompanyId), m_session.glngUserId, intInterfaceid});
        // A row without letters grants nothing; it is no error.
        if (!rights.eof())
            strRights = rights.text(0);
    }
    applyGridEntryRule();
}

bool frmMaster::fnHasRight(QString letter)
{
    strRights = strRights.trimmed().toUpper();
    letter = letter.trimmed().toUpper();
    if (strRights == QLatin1String("ADMIN"))
        return false;
    return strRights.contains(letter);
}

// Every command by one rule: the letters of the user's rights as fnHasRight
// reads them; a command that acts on one head also needs a head selected.
void frmMaster::applyGridEntryRule()
{
    const bool head = !FlexMaster->TextMatrix(FlexMaster->Row(), 0).isEmpty();
    const bool create = fnHasRight(QStringLiteral("N"));
    const bool edit = fnHasRight(QStringLiteral("E"));
    const bool preview = fnHasRight(QStringLiteral("P"));
    // The import creates heads, as New does.
    cmdnew->setEnabled(create);
    cmdImport->setEnabled(create);
    // The export puts every head out of the program, as a preview prints one;
    // Coverage is a report of the list's kind, worth seeing on an empty list too.
    cmdExport->setEnabled(preview);
    cmdCoverage->setEnabled(preview);
    // Copy reads a head, as Edit does, and makes a new one.
    cmdCopy->setEnabled(head && create && edit);
    CmdEdit->setEnabled(head && edit);
    CmdDelete->setEnabled(head && fnHasRight(QStringLiteral("D")));
    cmdPreview->setEnabled(head && preview);
}

void frmMaster::FlexMaster_EnterCell()
{
    trap(browserWindow, QStringLiteral("FlexMaster_EnterCell"), [this] { applyGridEntryRule(); });
}

void frmMaster::FlexMaster_MouseMove()
{
    trap(browserWindow, QStringLiteral("FlexMaster_MouseMove"), [this] {
        FlexMaster->setToolTipText(FlexMaster->TextMatrix(FlexMaster->MouseRow(), FlexMaster->MouseCol()));
    });
}

void frmMaster::flexMaster_DblClick()
{
    trap(browserWindow, QStringLiteral("flexMaster_DblClick"), [this] {
        if (CmdEdit->isEnabled())
            CmdEdit_Click();
    });
}

void frmMaster::flexMaster_KeyPress(int keyAscii)
{
    trap(browserWindow, QStringLiteral("flexMaster_KeyPress"), [this, keyAscii] {
        if (keyAscii == 13 && CmdEdit->isEnabled())
            CmdEdit_Click();
    });
}

void frmMaster::cmdPreview_Click()
{
    trap(objectName(), QStringLiteral("cmdPreview_Click"), [this] {
        m_preview.show(*mobjCommonDb, m_kind, FlexMaster->TextMatrix(FlexMaster->Row(), 0), windowTitle());
    });
}

void frmMaster::cmdExport_Click()
{
    trap(
        browserWindow, QStringLiteral("cmdExport_Click"),
        [this] {
            if (!m_kind)
                return;
            const QString path = chosenFile(QStringLiteral("HeadExportDialog"), QStringLiteral("Export heads"), true);
            if (path.isEmpty())
                return;
            HeadExport exporter(m_session.adoConnection(), *m_kind, m_session.gintCompanyId);
            inform(m_session, exporter.written(exporter.write(path), path));
        });
}

void frmMaster::cmdImport_Click()
{
    trap(
        browserWindow, QStringLiteral("cmdImport_Click"),
        [this] {
            if (!m_kind)
                return;
            const QString path = chosenFile(QStringLiteral("HeadImportDialog"), QStringLiteral("Import heads"), false);
            if (path.isEmpty())
                return;
            HeadImport importer(m_session, *m_kind);
            const int heads = importHeads(importer, path);
            if (heads == 0) {
                inform(m_session, importer.refusal());
                return;
            }
            refillList();
            inform(m_session, importer.success(heads));
        });
}

// A file that takes a while to read shows how far the reading has come, with
// Cancel; a small one shows nothing.
int frmMaster::importHeads(HeadImport &importer, const QString &path)
{
    std::unique_ptr<QProgressDialog> progress;
    importer.setProgress([&](qint64 done, qint64 total) {
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Reading ") + QDir::toNativeSeparators(path)
                                                             + QStringLiteral("…"),
                                                         QStringLiteral("Cancel"), 0, 100, this);
            progress->setObjectName(QStringLiteral("HeadImportProgress"));
            progress->setWindowTitle(windowTitle());
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
        }
        // The last step closes the dialog, which forgets a Cancel: asked before it.
        if (progress->wasCanceled())
            return false;
        progress->setValue(int(done * 100 / total));
        return !progress->wasCanceled();
    });
    return importer.run(path);
}

void frmMaster::cmdCoverage_Click()
{
    trap(browserWindow, QStringLiteral("cmdCoverage_Click"), [this] {
        if (m_kind)
            m_preview.showCoverage(*mobjCommonDb, *m_kind, windowTitle());
    });
}

// A new head holding the selected head's currency and lines; the save is a new head's.
void frmMaster::cmdCopy_Click()
{
    trap(
        browserWindow, QStringLiteral("cmdCopy_Click"),
        [this] {
            m_session.browser.GStrMasterNewEditFlag = QStringLiteral("N");
            if (!m_kind)
                return;
            m_session.adoConnection().requireWritable();
            frmBudandTarget editor(m_session, *FlexMaster, *m_kind);
            if (!editor.loaded())
                return;
            titleEditor(editor, *m_kind);
            if (!HeadCopy(m_session, *m_kind)
                     .fill(editor, *mobjCommonDb, *mobjCommonGen, selectedHeadId())) {
                inform(m_session, m_kind->deletedByAnotherUser());
                refillList();
                return;
            }
            openEditor(editor);
        });
}

// The file the user names; empty when the user cancels. The export writes a
// CSV file or a workbook, as the file's name ends.
QString frmMaster::chosenFile(const QString &objectName, const QString &caption, bool toWrite)
{
    const QString csv = QStringLiteral("CSV files (*.csv)");
    const QString workbook = QStringLiteral("Excel workbooks (*.xlsx)");
    QFileDialog dialog(this, caption, QDir::homePath());
    dialog.setObjectName(objectName);
    dialog.setNameFilters(toWrite ? QStringList{csv, workbook} : QStringList{csv});
    dialog.setAcceptMode(toWrite ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(toWrite ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (toWrite) {
        dialog.selectFile(m_kind->word + QStringLiteral(" heads.csv"));
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, workbook](const QString &filter) {
            dialog.setDefaultSuffix(filter == workbook ? QStringLiteral("xlsx") : QStringLiteral("csv"));
        });
    }
    if (showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void frmMaster::cmdnew_Click()
{
    trap(browserWindow, QStringLiteral("cmdNew_Click"), [this] {
        m_session.browser.GStrMasterNewEditFlag = QStringLiteral("N");
        if (!m_kind)
            return;
        m_session.adoConnection().requireWritable();
        frmBudandTarget editor(m_session, *FlexMaster, *m_kind);
        titleEditor(editor, *m_kind);
        openEditor(editor);
    });
}

void frmMaster::CmdEdit_Click()
{
    trap(
        browserWindow, QStringLiteral("CmdEdit_Click"),
        [this] {
            m_session.browser.GStrMasterNewEditFlag = QStringLiteral("E");
            if (!m_kind)
                return;
            m_session.adoConnection().requireWritable();
            const HeadKind &kind = *m_kind;
            const qint32 id = selectedHeadId();
            // The head as it is stored first, with its links; the editor shows its
            // code, head and currency from that read, and its lines as read after
            // it: a change made in between makes the save ask rather than overwrite it.
            const std::optional<StoredHead> stored =
                StoredHead::read(m_session.adoConnection(), kind, m_session.gintCompanyId, id);
            if (!stored) {
                inform(m_session, kind.deletedByAnotherUser());
                refillList();
                return;
            }
            frmBudandTarget editor(m_session, *FlexMaster, kind, *stored);
            if (!editor.loaded())
                return;
            titleEditor(editor, kind);
            loadHeadInto(editor, id);
            editor.setHeadReload([this, &editor, &kind, id] {
                loadHeadInto(editor, id);
                RefreshMasterRow(m_session, *FlexMaster, kind.idColumn + QStringLiteral(" = ?"), {id}, id);
            });
            SaveControlTags(&editor);
            openEditor(editor);
        });
}

void frmMaster::loadHeadInto(frmBudandTarget &editor, qint32 id)
{
    HeadLoad(m_session, editor, *mobjCommonDb, *mobjCommonGen, editor.kind(), id).load();
}

// The grid's ids are numbers: only a number reaches a statement.
qint32 frmMaster::selectedHeadId() const
{
    return TextConversion::toInt32(TextConversion::leadingNumber(FlexMaster->TextMatrix(FlexMaster->Row(), 0)));
}

// A saved head changed the grid's current row, so its commands are set again.
// An editor whose own load failed (the connection lost and not made again) has
// said why already, and stays closed.
void frmMaster::openEditor(frmBudandTarget &editor)
{
    if (!editor.loaded())
        return;
    showModal(editor);
    if (editor.headGone())
        refillList();
    else
        applyGridEntryRule();
}

// The list as the database holds it now, with its commands set again.
void frmMaster::refillList()
{
    GridPopulate(m_session.browser.gstrMasterSql, m_session.browser.masterSqlValues, m_session.browser.gstrMasterTable,
                 QString());
    applyGridEntryRule();
}

void frmMaster::CmdDelete_Click()
{
    trap(browserWindow, QStringLiteral("CmdDelete_Click"), [this] { deleteSelectedHead(); },
         [this](const AppError &error) {
             // The error report shows every failure's own description; " in use" comes
             // first only when another table still refers to the head.
             if (error.cause() == AppError::Cause::ForeignKey)
                 inform(m_session, QStringLiteral(" in use"));
         });
}

// The head and its lines go together or not at all.
void frmMaster::deleteSelectedHead()
{
    const HeadKind *kind = m_kind;
    if (!kind)
        return;
    m_session.adoConnection().requireWritable();
    if (selectedHeadInUse())
        return;
    const QString code = FlexMaster->TextMatrix(FlexMaster->Row(), 1);
    if (msgBox(QStringLiteral("Are you sure want to delete the entry - ") + code, MsgButtons::YesNo, MsgIcon::Critical,
               m_session.gstrMsgTitle, 2)
        != MsgResult::Yes)
        return;
    const QVariantList head{selectedHeadId(), int(m_session.gintCompanyId)};
    Connection &connection = m_session.adoConnection();
    // A run that another user's transaction cut is run again whole (ConflictRetry).
    const bool done = ConflictRetry::run(connection, [&] {
        Transaction transaction(connection);
        // A save of the same head under way finishes first: its links go with it.
        connection.lockCompany(m_session.gintCompanyId);
        const int links = Command(connection, kind->deleteLinksStatement()).execute(head);
        Command(connection, kind->deleteStatement()).execute(head);
        commitDelete(transaction, *kind, head.at(0).toInt(), links);
    });
    if (!done) {
        inform(m_session, ConflictRetry::usedUpDescription());
        return;
    }
    refillList();
}

// A commit whose answer the lost connection took: the delete is done when the
// head and its lines are gone, and was not stored when the head is there with
// as many lines as it deleted.
void frmMaster::commitDelete(Transaction &transaction, const HeadKind &kind, qint32 id, int links)
{
    Connection &connection = m_session.adoConnection();
    CommitInDoubt::commit(connection, transaction, [&] {
        const qint16 company = m_session.gintCompanyId;
        const bool headThere = StoredHead::read(connection, kind, company, id).has_value();
        const int linesThere = StoredHead::linkCount(connection, kind, company, id);
        if (!headThere && linesThere == 0)
            return CommitInDoubt::Found::Written;
        if (headThere && linesThere == links)
            return CommitInDoubt::Found::Before;
        return CommitInDoubt::Found::Neither;
    });
}

// A budget head with allocations, or a target head with a fixation, stays.
bool frmMaster::selectedHeadInUse()
{
    mobjCommonDb->setStrTablename(m_kind->usesTable);
    // Head ids are numbered per company: only this company's allocations and fixations use this head.
    const QVariant uses = mobjCommonDb->fnreturnfield(QStringLiteral("count(*)"), m_kind->usesCondition(),
                                                      {selectedHeadId(), int(m_session.gintCompanyId)});
    if (TextConversion::leadingNumber(TextConversion::textOf(uses)) <= 0)
        return false;
    inform(m_session, m_kind->usedOnDelete);
    return true;
}

void frmMaster::CmdClose_Click()
{
    close();
}

void frmMaster::cboSearch_Click()
{
    trap(browserWindow, QStringLiteral("cboSearch_Click"), [this] {
        txtsearch->clear();
        SearchColumnStore(m_session.gintCompanyId, m_session.glngUserId, m_session.browser.gstrMasterTable)
            .remember(cboSearch->currentText());
    });
}

void frmMaster::cboSearch_KeyPress(int keyAscii)
{
    trap(browserWindow, QStringLiteral("cboSearch_KeyPress"), [keyAscii] { EnterAsTab(keyAscii); });
}

void frmMaster::txtsearch_KeyUp()
{
    trap(browserWindow, QStringLiteral("txtsearch_KeyUp"), [this] {
        if (cboSearch->currentIndex() >= 0 && !txtsearch->text().trimmed().isEmpty())
            SearchGrid();
    });
}

void frmMaster::SearchGrid()
{
    if (cboSearch->currentIndex() < 0)
        return;
    const int col = cboSearch->currentData().toInt();
    // Every search sorts by its column; sorting a list already sorted so costs nothing.
    // The current cell moves once, to the row found: each move is announced.
    const int kept = sortKeepingSelectedHead(1, col);
    // The first row in the sorted list whose code begins with the typed text,
    // found for any mix of codes: the sort puts numbers by value before text,
    // an order in which matching rows need not lie together.
    const int match = FlexMaster->FindRow(col, txtsearch->text());
    const bool matched = match >= FlexMaster->FixedRows();
    // Without a match the head selected before stays selected: nothing that looks like a hit.
    selectWholeRow(matched ? match : kept);
    showSearchMatched(matched);
}

// Rows move under a sort; the selection follows its head, so that Edit,
// Delete and Preview act on the head the user selected. The head's row.
int frmMaster::sortKeepingSelectedHead(int sort, int col)
{
    const int selected = FlexMaster->Row();
    const bool dataRow = selected >= FlexMaster->FixedRows() && selected < FlexMaster->Rows();
    const int row = FlexMaster->sortFollowingRow(sort, dataRow ? selected : -1, col, col);
    return dataRow ? row : selected;
}

// No match shows in red readable on the desktop's palette, and not by colour
// alone: a mark in the box, and the box's description for a screen reader.
void frmMaster::showSearchMatched(bool matched)
{
    const QPalette desktop = QApplication::palette(txtsearch);
    QPalette palette = txtsearch->palette();
    palette.setColor(QPalette::Text, matched ? desktop.color(QPalette::Text)
                                             : ReadableColour::against(Qt::red, desktop.color(QPalette::Base)));
    txtsearch->setPalette(palette);
    const QString noMatch = matched ? QString() : QStringLiteral("No head matches the typed text");
    txtsearch->setToolTip(noMatch);
    txtsearch->setAccessibleDescription(noMatch);
    m_noMatchMark->setToolTip(noMatch);
    m_noMatchMark->setVisible(!matched);
}

void frmMaster::cboColNames_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    trap(browserWindow, QStringLiteral("cboColNames_Click"), [this] {
        const int index = cboColNames->currentIndex();
        if (index < 0)
            return;
        const bool dateColumn = cboColNames->itemText(index).contains(QLatin1String("date"), Qt::CaseInsensitive);
        const int col = dateColumn ? 1 : cboColNames->itemData(index).toInt();
        selectWholeRow(sortKeepingSelectedHead(optAscend->isChecked() ? 1 : 2, col));
    });
}

void frmMaster::optAscend_Click()
{
    trap(browserWindow, QStringLiteral("optAscend_Click"), [this] { cboColNames->setCurrentIndex(-1); });
}

void frmMaster::optDescend_Click()
{
    trap(browserWindow, QStringLiteral("optDescend_Click"), [this] { cboColNames->setCurrentIndex(-1); });
}

void frmMaster::optAscend_KeyPress(int keyAscii)
{
    trap(browserWindow, QStringLiteral("optAscend_KeyPress"), [keyAscii] { EnterAsTab(keyAscii); });
}

// A header click sorts as choosing that column in the sort combo does, in the
// direction the buttons show; a second click on the column sorted by turns the
// direction round. A column the sort combo does not offer is not sorted by.
void frmMaster::FlexMaster_HeaderClick(int col)
{
    bool sort = false;
    trap(browserWindow, QStringLiteral("FlexMaster_HeaderClick"), [this, col, &sort] {
        const int index = cboColNames->findData(col);
        if (index < 0)
            return;
        if (index == cboColNames->currentIndex())
            (optAscend->isChecked() ? optDescend : optAscend)->setChecked(true);
        cboColNames->setCurrentIndex(index);
        sort = true;
    });
    if (sort)
        cboColNames_Click();
}

#include "moc_frmMaster.cpp"
