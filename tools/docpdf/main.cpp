// Builds one help document: reads a Markdown source and writes it as an A4 PDF
// with page numbers and a margin of 2 cm. Runs at build time, on the offscreen platform.
//
//   docpdf <source.md> <output.pdf> <title>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "docpdf: %s\n", qPrintable(message));
    return 1;
}

}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 4)
        return fail(QStringLiteral("usage: docpdf <source.md> <output.pdf> <title>"));

    QFile source(arguments.at(1));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read %1").arg(source.fileName()));
    const QString output = arguments.at(2);
    if (!QDir().mkpath(QFileInfo(output).path()))
        return fail(QStringLiteral("cannot create the folder of %1").arg(output));

    QTextDocument document;
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(10.5);
    document.setDefaultFont(body);
    document.setMarkdown(QString::fromUtf8(source.readAll()), QTextDocument::MarkdownDialectGitHub);

    QPdfWriter writer(output);
    writer.setTitle(arguments.at(3));
    writer.setCreator(QStringLiteral("Orvane Vendral"));
    writer.setResolution(300);
    // The document keeps its own margin of 2 cm around the text, with the page number below.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    document.print(&writer);
    return QFileInfo(output).size() > 0 ? 0 : fail(QStringLiteral("nothing written to %1").arg(output));
}
