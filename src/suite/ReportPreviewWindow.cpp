/*
 * Shows a Report's pages in a QPrintPreviewWidget, with toolbar commands chosen by the
 * ReportWindowOptions and an optional Close button below the pages. Each paint request runs the
 * report's render into the preview's printer, which also fills m_pageLines. These are the lines of
 * text of each page that the page view's accessible interface and announcePage pass to a screen
 * reader. Every command is an action of the window that runs through attempt. A failure there
 * shows a message box, and afterwards the page number box and the screen reader's page name and
 * text are brought up to date. Buttons that show text beside their icon drop the text while the
 * window is narrower than the toolbar needs.
 */
#include "ReportPreviewWindow.h"

#include "Report.h"
#include "ReportPageAccessible.h"
#include "data/ReportWindowOptions.h"
#include "data/Trap.h"
#include "platform/DirectedIcon.h"
#include "platform/Modal.h"
#include "platform/Prompter.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The theme's image where there is one, else the one Qt's print support carries.
QIcon previewIcon(const QString &name)
{
    // These are the preview dialog's own resource images; both sizes are added so toolbars of 24
    // and 32 pixels each get a sharp one when the theme has no icon of the name.
    const QString images = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/");
    QIcon fallback;
    fallback.addFile(images + name + QStringLiteral("-24.png"), QSize(24, 24));
    fallback.addFile(images + name + QStringLiteral("-32.png"), QSize(32, 32));
    return QIcon::fromTheme(name, fallback);
}

QList<QKeySequence> keys(QKeySequence::StandardKey key)
{
    // The list may be empty on a platform; a command then has no key and its tooltip shows no key.
    return QKeySequence::keyBindings(key);
}

}

ReportPreviewWindow::ReportPreviewWindow(Report &report, const ReportWindowOptions &options, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("ReportPreviewWindow"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The factory is installed before the preview is made, so it is in place when the page view is
    // first asked for an interface.
    ReportPageAccessible::install();
    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setObjectName(QStringLiteral("preview"));
    // The view inside that shows the pages is what the keyboard and a screen reader reach.
    m_pageView = m_preview->findChild<QGraphicsView *>();
    if (m_pageView) {
        // The name is set before takeOver, because the factory recognises the page view only by
        // this name.
        m_pageView->setObjectName(pageViewName);
        ReportPageAccessible::takeOver(m_pageView);
    }
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        // render fills m_pageLines for each page as it paints; attempt reports a failure and then
        // updates the page number and the announcement.
        attempt([this, printer] { m_report.render(*printer, &m_pageLines); });
    });
    // On each change of the preview the page number box and the screen reader's name and text
    // follow the page shown.
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewWindow::showPageNumber);
    m_preview->setZoomMode(QPrintPreviewWidget::FitToWidth);

    auto *toolBar = m_toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(24, 24));
    if (options.navigationControls)
        addNavigation(toolBar);
    if (options.zoomControl)
        addZoom(toolBar);
    if (options.pageLayoutButtons)
        addPageLayout(toolBar);
    addCommands(toolBar, options);
    // A toolbar left without commands is hidden, and fitCommands then does nothing.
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

    // Close stays in view below the pages, whatever width leaves of the toolbar.
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 6, 6);
    bottom->addWidget(m_status, 1);
    if (options.closeButton) {
        // Close is made as an action of the window, not of the toolbar, so the platform's Cancel
        // key closes the window as well and the button takes the action's tooltip with its key.
        QAction *close = newCommand(QStringLiteral("close"), tr("Close"),
                                    style()->standardIcon(QStyle::SP_DialogCloseButton), keys(QKeySequence::Cancel),
                                    [this] { reject(); });
        m_close = new QPushButton(close->icon(), tr("Close"), this);
        m_close->setObjectName(QStringLiteral("closeButton"));
        m_close->setToolTip(close->toolTip());
        // With auto-default off, Enter pressed elsewhere in the window does not press Close.
        m_close->setAutoDefault(false);
        connect(m_close, &QPushButton::clicked, close, &QAction::trigger);
        bottom->addStretch();
        bottom->addWidget(m_close);
    }
    layout->addLayout(bottom);
    if (m_pageView)
        m_pageView->setFocus();
    else
        m_preview->setFocus();
}

QString ReportPreviewWindow::pageName() const
{
    // Both numbers are written in the window's locale, e.g. "Page 2 of 5".
    const QLocale numbers = locale();
    return tr("Page %1 of %2").arg(numbers.toString(m_preview->currentPage()), numbers.toString(m_preview->pageCount()));
}

QString ReportPreviewWindow::pageText() const
{
    // currentPage counts from 1 while m_pageLines counts from 0; value() gives an empty list, and
    // so an empty text, for a page without recorded lines, such as before the first render.
    return m_pageLines.value(m_preview->currentPage() - 1).join(u'\n');
}

QSize ReportPreviewWindow::roomForCommands() const
{
    const QSize commands = m_toolBar->isHidden() ? QSize() : m_toolBar->sizeHint();
    // The last item of the layout is the bottom row with the status and Close.
    const QSize bottom = layout()->itemAt(layout()->count() - 1)->sizeHint();
    // Twelve lines of the font are kept for the page between toolbar and bottom row: with a font
    // 16 pixels high, 192 pixels.
    const int page = fontMetrics().height() * 12;
    return {std::max(commands.width(), bottom.width()), commands.height() + page + bottom.height()};
}

// The arrows of the page commands point the way they move the pages in the window's direction.
QIcon ReportPreviewWindow::arrowIcon(const QString &name) const
{
    return DirectedIcon::forDirection(previewIcon(name), layoutDirection());
}

void ReportPreviewWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The base class handles the event first, then the named commands are fitted to the new width.
    fitCommands();
}

void ReportPreviewWindow::fitCommands()
{
    if (m_toolBar->isHidden() || m_namedCommands.isEmpty())
        return;
    // All named commands first get their text back and the toolbar is measured with it, so
    // widening the window brings the text back; if that toolbar is then, say, 700 pixels wide in a
    // window of 600, every named command goes to icon only.
    for (QToolButton *button : std::as_const(m_namedCommands))
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (m_toolBar->sizeHint().width() <= width())
        return;
    for (QToolButton *button : std::as_const(m_namedCommands))
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void ReportPreviewWindow::startSection(QToolBar *toolBar)
{
    // A separator goes only between sections, never before the first command.
    if (!toolBar->actions().isEmpty())
        toolBar->addSeparator();
}

void ReportPreviewWindow::addNavigation(QToolBar *toolBar)
{
    startSection(toolBar);
    addCommand(toolBar, QStringLiteral("firstPage"), tr("First page"), arrowIcon(QStringLiteral("go-first")), false,
               keys(QKeySequence::MoveToStartOfDocument), [this] { m_preview->setCurrentPage(1); });
    addCommand(toolBar, QStringLiteral("previousPage"), tr("Previous page"), arrowIcon(QStringLiteral("go-previous")),
               false, keys(QKeySequence::MoveToPreviousPage),
               [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    m_pageNumber = new QSpinBox(toolBar);
    m_pageNumber->setObjectName(QStringLiteral("pageNumber"));
    m_pageNumber->setToolTip(tr("Page"));
    m_pageNumber->setAccessibleName(tr("Page"));
    // Without keyboard tracking the number takes effect only when typing ends, so typing 12 does
    // not first jump to page 1.
    m_pageNumber->setKeyboardTracking(false);
    // The box moves the preview; showPageNumber blocks the box's signals while it writes the
    // number back, so that write does not move the preview again.
    connect(m_pageNumber, &QSpinBox::valueChanged, m_preview, &QPrintPreviewWidget::setCurrentPage);
    toolBar->addWidget(m_pageNumber);
    addCommand(toolBar, QStringLiteral("nextPage"), tr("Next page"), arrowIcon(QStringLiteral("go-next")), false,
               keys(QKeySequence::MoveToNextPage), [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    addCommand(toolBar, QStringLiteral("lastPage"), tr("Last page"), arrowIcon(QStringLiteral("go-last")), false,
               keys(QKeySequence::MoveToEndOfDocument), [this] { m_preview->setCurrentPage(m_preview->pageCount()); });
}

void ReportPreviewWindow::addZoom(QToolBar *toolBar)
{
    startSection(toolBar);
    addCommand(toolBar, QStringLiteral("fitWidth"), tr("Fit width"), previewIcon(QStringLiteral("zoom-fit-width")),
               false, {}, [this] { m_preview->fitToWidth(); });
    addCommand(toolBar, QStringLiteral("fitPage"), tr("Whole page"), previewIcon(QStringLiteral("zoom-fit-page")),
               false, {}, [this] { m_preview->fitInView(); });
    addCommand(toolBar, QStringLiteral("zoomIn"), tr("Zoom in"), previewIcon(QStringLiteral("zoom-in")), false,
               keys(QKeySequence::ZoomIn), [this] { m_preview->zoomIn(); });
    addCommand(toolBar, QStringLiteral("zoomOut"), tr("Zoom out"), previewIcon(QStringLiteral("zoom-out")), false,
               keys(QKeySequence::ZoomOut), [this] { m_preview->zoomOut(); });
}

void ReportPreviewWindow::addPageLayout(QToolBar *toolBar)
{
    startSection(toolBar);
    addCommand(toolBar, QStringLiteral("singlePage"), tr("One page"), previewIcon(QStringLiteral("view-pages-single")),
               false, {}, [this] { m_preview->setSinglePageViewMode(); });
    addCommand(toolBar, QStringLiteral("facingPages"), tr("Facing pages"),
               previewIcon(QStringLiteral("view-pages-facing")), false, {},
               [this] { m_preview->setFacingPagesViewMode(); });
    addCommand(toolBar, QStringLiteral("allPages"), tr("All pages"), previewIcon(QStringLiteral("view-pages-overview")),
               false, {}, [this] { m_preview->setAllPagesViewMode(); });
}

void ReportPreviewWindow::addCommands(QToolBar *toolBar, const ReportWindowOptions &options)
{
    // One separator leads this group, whichever of its commands are shown.
    if (options.printButton || options.exportButton || options.refreshButton)
        startSection(toolBar);
    // Export writes the report to a file: the platform's Save key.
    if (options.printButton)
        addCommand(toolBar, QStringLiteral("print"), tr("Print"), previewIcon(QStringLiteral("printer")), true,
                   keys(QKeySequence::Print), [this] { print(); });
    if (options.exportButton)
        addCommand(toolBar, QStringLiteral("exportPdf"), tr("Export PDF"),
                   style()->standardIcon(QStyle::SP_DialogSaveButton), true, keys(QKeySequence::Save),
                   [this] { exportPdf(); });
    if (options.refreshButton)
        addCommand(toolBar, QStringLiteral("refresh"), tr("Refresh"), style()->standardIcon(QStyle::SP_BrowserReload),
                   true, keys(QKeySequence::Refresh), [this] { refresh(); });
}

QAction *ReportPreviewWindow::addCommand(QToolBar *toolBar, const QString &name, const QString &text,
                                         const QIcon &icon, bool withText, const QList<QKeySequence> &keys,
                                         const std::function<void()> &command)
{
    QAction *action = newCommand(name, text, icon, keys, command);
    toolBar->addAction(action);
    // Only a command with text and an icon joins m_namedCommands and may lose its text in
    // fitCommands; a command without an icon always shows its text.
    if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(action))) {
        button->setToolButtonStyle(withText || icon.isNull() ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        if (withText && !icon.isNull())
            m_namedCommands.append(button);
        // Tab reaches the toolbar's commands too, not only their keys.
        button->setFocusPolicy(Qt::TabFocus);
    }
    return action;
}

// A command of the window: its key works wherever the focus is in the window,
// also when the toolbar has no room left to show the command.
QAction *ReportPreviewWindow::newCommand(const QString &name, const QString &text, const QIcon &icon,
                                         const QList<QKeySequence> &keys, const std::function<void()> &command)
{
    auto *action = new QAction(icon, text, this);
    action->setObjectName(name);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // The tooltip names the first key only, e.g. "Print (Ctrl+P)".
    action->setToolTip(keys.isEmpty() ? text
                                      : tr("%1 (%2)").arg(text, keys.constFirst().toString(QKeySequence::NativeText)));
    // The command is copied into the connection, and it runs through attempt, so its failures
    // reach the user as a message box.
    connect(action, &QAction::triggered, this, [this, command] { attempt(command); });
    addAction(action);
    return action;
}

void ReportPreviewWindow::showPageNumber()
{
    announcePage();
    // The screen reader is told of the page even when the window has no navigation controls.
    if (!m_pageNumber)
        return;
    // Blocking keeps setRange and setValue from sending valueChanged back into setCurrentPage.
    const QSignalBlocker quiet(m_pageNumber);
    // The range is at least 1 to 1, so a report without pages shows page 1 in the box.
    m_pageNumber->setRange(1, std::max(1, m_preview->pageCount()));
    // The box writes its number as its locale does: the count is written alike.
    m_pageNumber->setSuffix(tr(" of %1").arg(m_pageNumber->locale().toString(m_preview->pageCount())));
    m_pageNumber->setValue(m_preview->currentPage());
}

void ReportPreviewWindow::announcePage()
{
    if (!m_pageView)
        return;
    const QString name = pageName();
    const QString text = pageText();
    // Events go out only on a change, since attempt calls this after every command, also one that
    // did not move the page.
    if (name != m_announcedName) {
        m_announcedName = name;
        QAccessibleEvent changed(m_pageView, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
    if (text != m_announcedText) {
        // The event is built before m_announcedText is overwritten, because it takes the old text
        // as what is replaced from position 0.
        QAccessibleTextUpdateEvent changed(m_pageView, 0, m_announcedText, text);
        m_announcedText = text;
        QAccessible::updateAccessibility(&changed);
    }
}

void ReportPreviewWindow::print()
{
    QPrintDialog dialog(&m_printer, this);
    dialog.setObjectName(QStringLiteral("ReportPrintDialog"));
    // The preview prints only when the dialog is accepted, with the settings chosen in it, since
    // both use m_printer.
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
    // On cancel, or when no file came back, the status keeps what it showed before.
    if (showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // The status is hidden first, so that when writePdf throws, an earlier "Exported to" message
    // is not left in view.
    m_status->hide();
    m_report.writePdf(path);
    m_status->setText(tr("Exported to %1").arg(QDir::toNativeSeparators(path)));
    m_status->show();
}

void ReportPreviewWindow::refresh()
{
    // The report runs its queries again, then the preview repaints, which renders the pages anew
    // through paintRequested.
    m_report.run();
    m_preview->updatePreview();
}

void ReportPreviewWindow::attempt(const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::exception &failure) {
        // asAppError turns any standard exception into an AppError whose description is shown,
        // with the window title as the caption.
        msgBox(asAppError(failure).description(), MsgButtons::OK, MsgIcon::Critical, windowTitle());
    }
    // Moving to a page by a command tells nothing of its own.
    showPageNumber();
}

#include "moc_ReportPreviewWindow.cpp"
