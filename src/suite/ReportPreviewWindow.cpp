#include "ReportPreviewWindow.h"

#include "Report.h"
#include "data/ReportWindowOptions.h"
#include "data/Trap.h"
#include "platform/Modal.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The theme's image where there is one, else the one Qt's print support carries.
QIcon previewIcon(const QString &name)
{
    const QString images = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/");
    QIcon fallback;
    fallback.addFile(images + name + QStringLiteral("-24.png"), QSize(24, 24));
    fallback.addFile(images + name + QStringLiteral("-32.png"), QSize(32, 32));
    return QIcon::fromTheme(name, fallback);
}

}

ReportPreviewWindow::ReportPreviewWindow(Report &report, const ReportWindowOptions &options, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("ReportPreviewWindow"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setObjectName(QStringLiteral("preview"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { attempt([this, printer] { m_report.render(*printer); }); });
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewWindow::showPageNumber);
    m_preview->setZoomMode(QPrintPreviewWidget::FitToWidth);

    auto *toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(24, 24));
    if (options.navigationControls)
        addNavigation(toolBar);
    if (options.zoomControl)
        addZoom(toolBar);
    if (options.pageLayoutButtons)
        addPageLayout(toolBar);
    addCommands(toolBar, options);
    toolBar->setHidden(toolBar->actions().isEmpty());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_preview, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("exportStatus"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setContentsMargins(6, 3, 6, 3);
    m_status->hide();
    layout->addWidget(m_status);
}

void ReportPreviewWindow::startSection(QToolBar *toolBar)
{
    if (!toolBar->actions().isEmpty())
        toolBar->addSeparator();
}

void ReportPreviewWindow::addNavigation(QToolBar *toolBar)
{
    startSection(toolBar);
    addCommand(toolBar, QStringLiteral("firstPage"), tr("First page"), previewIcon(QStringLiteral("go-first")), false,
               [this] { m_preview->setCurrentPage(1); });
    addCommand(toolBar, QStringLiteral("previousPage"), tr("Previous page"), previewIcon(QStringLiteral("go-previous")),
               false, [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    m_pageNumber = new QSpinBox(toolBar);
    m_pageNumber->setObjectName(QStringLiteral("pageNumber"));
    m_pageNumber->setToolTip(tr("Page"));
    m_pageNumber->setKeyboardTracking(false);
    connect(m_pageNumber, &QSpinBox::valueChanged, m_preview, &QPrintPreviewWidget::setCurrentPage);
    toolBar->addWidget(m_pageNumber);
    addCommand(toolBar, QStringLiteral("nextPage"), tr("Next page"), previewIcon(QStringLiteral("go-next")), false,
               [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    addCommand(toolBar, QStringLiteral("lastPage"), tr("Last page"), previewIcon(QStringLiteral("go-last")), false,
               [this] { m_preview->setCurrentPage(m_preview->pageCount()); });
}

void ReportPreviewWindow::addZoom(QToolBar *toolBar)
{
    startSection(toolBar);
    addCommand(toolBar, QStringLiteral("fitWidth"), tr("Fit width"), previewIcon(QStringLiteral("zoom-fit-width")),
               false, [this] { m_preview->fitToWidth(); });
    addCommand(toolBar, QStringLiteral("fitPage"), tr("Whole page"), previewIcon(QStringLiteral("zoom-fit-page")),
               false, [this] { m_preview->fitInView(); });
    addCommand(toolBar, QStringLiteral("zoomIn"), tr("Zoom in"), previewIcon(QStringLiteral("zoom-in")), false,
               [this] { m_preview->zoomIn(); });
    addCommand(toolBar, QStringLiteral("zoomOut"), tr("Zoom out"), previewIcon(QStringLiteral("zoom-out")), false,
               [this] { m_preview->zoomOut(); });
}

void ReportPreviewWindow::addPageLayout(QToolBar *toolBar)
{
    startSection(toolBar);
    addCommand(toolBar, QStringLiteral("singlePage"), tr("One page"), previewIcon(QStringLiteral("view-pages-single")),
               false, [this] { m_preview->setSinglePageViewMode(); });
    addCommand(toolBar, QStringLiteral("facingPages"), tr("Facing pages"),
               previewIcon(QStringLiteral("view-pages-facing")), false, [this] { m_preview->setFacingPagesViewMode(); });
    addCommand(toolBar, QStringLiteral("allPages"), tr("All pages"), previewIcon(QStringLiteral("view-pages-overview")),
               false, [this] { m_preview->setAllPagesViewMode(); });
}

void ReportPreviewWindow::addCommands(QToolBar *toolBar, const ReportWindowOptions &options)
{
    if (options.printButton || options.exportButton || options.refreshButton || options.closeButton)
        startSection(toolBar);
    if (options.printButton)
        addCommand(toolBar, QStringLiteral("print"), tr("Print"), previewIcon(QStringLiteral("printer")), true,
                   [this] { print(); });
    if (options.exportButton)
        addCommand(toolBar, QStringLiteral("exportPdf"), tr("Export PDF"),
                   style()->standardIcon(QStyle::SP_DialogSaveButton), true, [this] { exportPdf(); });
    if (options.refreshButton)
        addCommand(toolBar, QStringLiteral("refresh"), tr("Refresh"), style()->standardIcon(QStyle::SP_BrowserReload),
                   true, [this] { refresh(); });
    if (options.closeButton)
        addCommand(toolBar, QStringLiteral("close"), tr("Close"), style()->standardIcon(QStyle::SP_DialogCloseButton),
                   true, [this] { reject(); });
}

void ReportPreviewWindow::addCommand(QToolBar *toolBar, const QString &name, const QString &text, const QIcon &icon,
                                         bool withText, const std::function<void()> &command)
{
    QAction *action = toolBar->addAction(icon, text);
    action->setObjectName(name);
    action->setToolTip(text);
    connect(action, &QAction::triggered, this, [this, command] { attempt(command); });
    if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(action)))
        button->setToolButtonStyle(withText || icon.isNull() ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

void ReportPreviewWindow::showPageNumber()
{
    if (!m_pageNumber)
        return;
    const QSignalBlocker quiet(m_pageNumber);
    m_pageNumber->setRange(1, std::max(1, m_preview->pageCount()));
    m_pageNumber->setSuffix(tr(" of %1").arg(m_preview->pageCount()));
    m_pageNumber->setValue(m_preview->currentPage());
}

void ReportPreviewWindow::print()
{
    QPrintDialog dialog(&m_printer, this);
    dialog.setObjectName(QStringLiteral("ReportPrintDialog"));
    if (showModal(dialog) == QDialog::Accepted)
        m_preview->print();
}

void ReportPreviewWindow::exportPdf()
{
    QFileDialog dialog(this, tr("Export PDF"), QDir::homePath(), tr("PDF files (*.pdf)"));
    dialog.setObjectName(QStringLiteral("ReportExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(m_report.suggestedFileName());
    if (showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    m_status->hide();
    m_report.writePdf(path);
    m_status->setText(tr("Exported to %1").arg(QDir::toNativeSeparators(path)));
    m_status->show();
}

void ReportPreviewWindow::refresh()
{
    m_report.run();
    m_preview->updatePreview();
}

void ReportPreviewWindow::attempt(const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::exception &failure) {
        msgBox(asAppError(failure).description(), MsgButtons::OK, MsgIcon::Critical, windowTitle());
    }
}
