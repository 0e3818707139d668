#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QLatin1String>
#include <QList>
#include <QPrinter>
#include <QStringList>

#include <functional>

class QAction;
class QGraphicsView;
class QIcon;
class QLabel;
class QPushButton;
class QResizeEvent;
class QPrintPreviewWidget;
class QSpinBox;
class QToolBar;
class QToolButton;
class Report;
struct ReportWindowOptions;

// The report engine's own preview window: the report's pages on A4 with the
// controls its options turn on, to page, zoom, print, save as PDF, run the
// report again and close. Every command has its standard key, named in its
// tool tip, and Close stands below the pages, where a narrow toolbar cannot
// hide it. Failures of those commands are shown in a message box, and the
// window stays open. A screen reader hears the page shown by its number and
// reads its text; numbers are written as the user's locale writes them.
class ReportPreviewWindow : public QDialog
{
    Q_OBJECT

public:
    ReportPreviewWindow(Report &report, const ReportWindowOptions &options, QWidget *parent = nullptr);

    // The object name of the view that shows the pages.
    static constexpr QLatin1String pageViewName{"pageView"};
    // The page shown, as a screen reader names it: "Page 2 of 5".
    QString pageName() const;
    // The text of the page shown, line by line in reading order.
    QString pageText() const;
    // The least size that shows every command of the toolbar as it stands (with
    // its name where it has one, as the window opens) and Close in the window's
    // font, with room for a page between them.
    QSize roomForCommands() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The commands named beside their icons while the toolbar has room for
    // them, by their icons alone (and their tool tips) once it has not.
    void fitCommands();
    QIcon arrowIcon(const QString &name) const;
    void startSection(QToolBar *toolBar);
    void addNavigation(QToolBar *toolBar);
    void addZoom(QToolBar *toolBar);
    void addPageLayout(QToolBar *toolBar);
    void addCommands(QToolBar *toolBar, const ReportWindowOptions &options);
    QAction *addCommand(QToolBar *toolBar, const QString &name, const QString &text, const QIcon &icon, bool withText,
                        const QList<QKeySequence> &keys, const std::function<void()> &command);
    QAction *newCommand(const QString &name, const QString &text, const QIcon &icon, const QList<QKeySequence> &keys,
                        const std::function<void()> &command);
    void showPageNumber();
    // Tells a screen reader that the page shown, or what it says, changed.
    void announcePage();
    void print();
    void exportPdf();
    void refresh();
    // Runs a command; a failure goes to a message box.
    void attempt(const std::function<void()> &command);

    Report &m_report;
    QPrinter m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
    QGraphicsView *m_pageView = nullptr;
    QToolBar *m_toolBar = nullptr;
    QList<QToolButton *> m_namedCommands;   // the toolbar's commands shown with their names
    QList<QStringList> m_pageLines;   // each page's text, as the last paint laid it out
    QString m_announcedName;
    QString m_announcedText;
    QSpinBox *m_pageNumber = nullptr;
    QLabel *m_status = nullptr;   // where the last export went
    QPushButton *m_close = nullptr;
};
