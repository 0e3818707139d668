#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QPrinter>

#include <functional>

class QAction;
class QIcon;
class QLabel;
class QPushButton;
class QPrintPreviewWidget;
class QSpinBox;
class QToolBar;
class Report;
struct ReportWindowOptions;

// The report engine's own preview window: the report's pages on A4 with the
// controls its options turn on, to page, zoom, print, save as PDF, run the
// report again and close. Every command has its standard key, named in its
// tool tip, and Close stands below the pages, where a narrow toolbar cannot
// hide it. Failures of those commands are shown in a message box, and the
// window stays open.
class ReportPreviewWindow : public QDialog
{
    Q_OBJECT

public:
    ReportPreviewWindow(Report &report, const ReportWindowOptions &options, QWidget *parent = nullptr);

private:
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
    void print();
    void exportPdf();
    void refresh();
    // Runs a command; a failure goes to a message box.
    void attempt(const std::function<void()> &command);

    Report &m_report;
    QPrinter m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
    QSpinBox *m_pageNumber = nullptr;
    QLabel *m_status = nullptr;   // where the last export went
    QPushButton *m_close = nullptr;
};
