// The selling statement over a large shop, side by side in one run:
//  - to PDF through our report engine (query, one layout pass, page painter), against the same
//    rows laid out as an HTML table by QTextDocument and printed to PDF;
//  - the time until the preview's first page is painted, against the HTML route's first page.
// Each measure is repeated; the table gives the minimum and the median.
//   bench_reports [--lines N] [--repeat N] [--reference-repeat N] [--keep DIR] [--ours-only]
// With few lines it is a quick check that both routes still work: it fails (exit 1) when a
// report comes out without pages or a PDF file is not written, never on a time.
#include "data/databaseconfig.h"
#include "data/schema.h"
#include "data/scopedconnection.h"
#include "dialogs/messageboxes.h"
#include "reportengine/reportdocument.h"
#include "reportengine/reportpreview.h"
#include "reportengine/reportrun.h"
#include "reports/reportsstore.h"
#include "rows.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

using namespace kvt::reportengine;

namespace {

// Points to the report definition both routes render, under a folder named by the build.
const QString kStatement = QStringLiteral(KVT_SOURCE_RESOURCES_DIR
                                          "/Reports/Selling Statement.rpt");
// Sets the first day of the year the sale dates are spread over; the formula's date range starts
// from it too.
const QDate kFirstDay(2025, 1, 1);
constexpr int kDays = 365;

// Replaces message boxes with a line on stderr and an Ok answer, so the offscreen preview never
// waits on a dialog.
class NoMessages final : public kvt::dialogs::MessageBoxes
{
public:
    kvt::dialogs::Answer show(const QString& text,
                              kvt::dialogs::Icon,
                              kvt::dialogs::Buttons,
                              const QString&) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return kvt::dialogs::Answer::Ok;
    }
};

// A year of trading: 400 clothes, 60 customers, `lines` sale lines three to an invoice, all in
// one transaction of bound inserts.
bool fillShop(const kvt::data::DatabaseConfig& config, int lines)
{
    // Goes false at any failed insert or commit. The inner scope ends the connection before the
    // result is returned.
    bool ok = true;
    {
        kvt::data::ScopedConnection connection(config);
        if (!connection.isOpen()) {
            std::fprintf(stderr, "%s\n", qPrintable(connection.lastError().text()));
            return false;
        }
        QSqlDatabase& database = connection.database();
        database.transaction();
        QSqlQuery insert(database);
        const auto run = [&] {
            if (!insert.exec()) {
                std::fprintf(stderr, "%s\n", qPrintable(insert.lastError().text()));
                ok = false;
            }
        };
        insert.prepare(
            QStringLiteral("insert into clothes (serialno, name, description, qty, costprice, "
                           "isstiched) values (?, ?, ?, ?, ?, ?)"));
        // Makes 400 clothes with ten-digit serials, each costing 2500 more than the one before.
        for (int cloth = 1; cloth <= 400; ++cloth) {
            insert.addBindValue(QStringLiteral("%1").arg(cloth, 10, 10, QLatin1Char('0')));
            insert.addBindValue(QStringLiteral("Cloth %1").arg(cloth));
            insert.addBindValue(QStringLiteral("Cotton, size %1").arg(cloth % 5 + 36));
            insert.addBindValue(50);
            insert.addBindValue(qint64(100000 + cloth * 2500));
            insert.addBindValue(false);
            run();
        }
        // Takes the customer insert statement and its bound values from the rows helpers rather
        // than from a written SQL string.
        rows::prepare(insert, rows::insert(rows::Customer{}));
        for (int customer = 1; customer <= 60; ++customer) {
            rows::bind(insert,
                       rows::insert(rows::Customer{
                           .customerid = QStringLiteral("%1").arg(customer, 6, 10, QLatin1Char('0')),
                           .name = QStringLiteral("Customer %1").arg(customer),
                           .address = QStringLiteral("%1 Market Street").arg(customer),
                           .phones = QStringLiteral("555%1").arg(customer, 4, 10, QLatin1Char('0')),
                           .dues = qint64(0)}));
            run();
        }
        insert.prepare(
            QStringLiteral("insert into selling (invoice, serialno, customerid, qty, price, "
                           "Dated, costprice) values (?, ?, ?, ?, ?, ?, ?)"));
        // Stops at the first failed sale line, since run sets ok to false.
        for (int line = 0; line < lines && ok; ++line) {
            const int invoice = line / 3 + 1;
            const int cloth = line * 7 % 400 + 1;
            insert.addBindValue(QStringLiteral("%1").arg(invoice, 8, 10, QLatin1Char('0')));
            insert.addBindValue(QStringLiteral("%1").arg(cloth, 10, 10, QLatin1Char('0')));
            // Derives the customer from the invoice, so the three lines of one invoice share a
            // customer. For example, invoice 61 goes back to customer 2.
            insert.addBindValue(QStringLiteral("%1").arg(invoice % 60 + 1, 6, 10, QLatin1Char('0')));
            insert.addBindValue(line % 4 + 1);
            insert.addBindValue(qint64(150000 + cloth * 3000));
            insert.addBindValue(kFirstDay.addDays(qint64(line) * kDays / lines));
            insert.addBindValue(qint64(100000 + cloth * 2500));
            run();
        }
        // Tries the commit even after a failed insert; the result is false if either failed.
        ok = database.commit() && ok;
    }
    return ok;
}

QString formula()
{
    // Ends the range at 2026-01-01, so the formula reads "in Date(2025,1,1) to Date(2026,1,1)" and
    // covers every generated date.
    const QDate last = kFirstDay.addDays(kDays);
    return QStringLiteral("{Selling.Dated} in Date(%1,%2,%3) to Date(%4,%5,%6)")
        .arg(kFirstDay.year())
        .arg(kFirstDay.month())
        .arg(kFirstDay.day())
        .arg(last.year())
        .arg(last.month())
        .arg(last.day());
}

// Supplies the shop texts to the report engine; statementHtml prints the same two keys in its
// heading.
const ReportTexts kTexts{{QStringLiteral("shop.name"), QStringLiteral("Benchmark Clothing")},
                         {QStringLiteral("shop.address"), QStringLiteral("1 Market Street")}};

kvt::Result<ReportRun> runStatement(const kvt::data::DatabaseConfig& config)
{
    // Runs the statement over the shop database for the formula's year. Both the PDF route and the
    // HTML route call it, so each pays for the query.
    return runReport({kStatement, formula(), true, config.password},
                     kvt::reports::shopDatabase(config),
                     kTexts);
}

// The same rows as the statement, with the same day headings and sums, as one HTML table, or
// as one table a day (QTextDocument lays out one long table in time that grows with the square
// of its rows; a table a day shows the route at its best).
QString statementHtml(const ReportRun& run, bool tablePerDay)
{
    const ReportDefinition& definition = run.definition;
    // Maps each report column to the position of its field in the selected rows.
    QList<int> indexes;
    for (const ReportColumn& column : definition.columns)
        indexes.append(int(run.rows.fields.indexOf(column.field)));
    // Finds the first group's field, the sale date. A new day heading starts whenever a row's
    // formatted date differs from the one before it, so the grouping follows the order in which
    // the rows arrive.
    const int day = int(run.rows.fields.indexOf(definition.groups.first().field));
    QString html;
    // Reserves about 400 characters a row to spare the string repeated growth.
    html.reserve(run.rows.rows.size() * 400);
    html += QStringLiteral("<html><body><h2>%1</h2><p>%2<br>%3</p>")
                .arg(definition.title.toHtmlEscaped(),
                     kTexts.value(QStringLiteral("shop.name")).toHtmlEscaped(),
                     kTexts.value(QStringLiteral("shop.address")).toHtmlEscaped());
    // Writes a table start and a header row with the caption of each printed column. With
    // tablePerDay it runs again after each day's sums.
    const auto openTable = [&] {
        html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
        for (const ReportColumn& column : definition.columns)
            if (column.printed)
                html += QStringLiteral("<th>%1</th>").arg(column.caption.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    };
    openTable();
    const auto sums = [&](const QString& caption, const QList<qint64>& totals) {
        html += QStringLiteral("<tr><td><b>%1</b></td>").arg(caption.toHtmlEscaped());
        // Lets the first printed column's cell hold the caption, so std::exchange skips that one
        // column. Each later printed column gets its total or an empty cell.
        bool first = true; // the caption's cell
        for (int column = 0; column < definition.columns.size(); ++column)
            if (definition.columns[column].printed && !std::exchange(first, false))
                html += definition.columns[column].total
                            ? QStringLiteral("<td align=\"right\"><b>%1</b></td>")
                                  .arg(formatValue(totals[column],
                                                   definition.columns[column].format))
                            : QStringLiteral("<td></td>");
        html += QStringLiteral("</tr>");
    };
    QString openDay;
    // Indexes both sum lists by report column, not by row field; only columns marked total add
    // into them.
    QList<qint64> daySums(definition.columns.size(), 0);
    QList<qint64> allSums(definition.columns.size(), 0);
    for (const QVariantList& row : run.rows.rows) {
        const QString dayText = formatValue(row[day], ValueFormat::Date);
        if (dayText != openDay) {
            // Skips the sums before the first day, since openDay is empty only until the first row
            // has been seen.
            if (!openDay.isEmpty()) {
                sums(QStringLiteral("Total Day ") + openDay, daySums);
                if (tablePerDay) {
                    html += QStringLiteral("</table>");
                    openTable();
                }
            }
            daySums.fill(0);
            openDay = dayText;
            html += QStringLiteral("<tr><td colspan=\"7\"><b>Day %1</b></td></tr>").arg(dayText);
        }
        html += QStringLiteral("<tr>");
        for (int column = 0; column < definition.columns.size(); ++column) {
            const ReportColumn& c = definition.columns[column];
            if (c.total) {
                daySums[column] += row[indexes[column]].toLongLong();
                allSums[column] += row[indexes[column]].toLongLong();
            }
            if (!c.printed)
                continue;
            // Right-aligns Integer and Money cells, as the sums are.
            const bool number = c.format == ValueFormat::Integer || c.format == ValueFormat::Money;
            html += number ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
            html += formatValue(row[indexes[column]], c.format).toHtmlEscaped();
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    // Closes the last day's sums and then writes the grand total. With no rows, only the Total row
    // is written.
    if (!openDay.isEmpty())
        sums(QStringLiteral("Total Day ") + openDay, daySums);
    sums(QStringLiteral("Total"), allSums);
    html += QStringLiteral("</table></body></html>");
    return html;
}

void setUpWriter(QPdfWriter& writer)
{
    // Sets 300 dpi A4 portrait pages with 14 mm margins, shared by the reference PDF and the
    // reference's first-page layout.
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     QPageLayout::Portrait,
                                     QMarginsF(14, 14, 14, 14),
                                     QPageLayout::Millimeter));
}

struct Timing
{
    double min = 0;
    double median = 0;
};

// `after` runs after each measured step, outside the time.
Timing repeated(int times,
                const std::function<void()>& step,
                const std::function<void()>& after = {})
{
    // Holds one duration in seconds per run. With zero runs, min and median stay 0, which `line`
    // prints as dashes.
    QList<double> seconds;
    if (times == 0)
        return {};
    for (int run = 0; run < times; ++run) {
        QElapsedTimer timer;
        timer.start();
        step();
        seconds.append(double(timer.nsecsElapsed()) / 1e9);
        if (after)
            after();
    }
    std::sort(seconds.begin(), seconds.end());
    const qsizetype middle = seconds.size() / 2;
    // Takes the middle of the sorted runs as the median. For example, {1, 2, 3} gives 2, and {1,
    // 2, 3, 4} gives (2 + 3) / 2 = 2.5.
    return {seconds.first(),
            seconds.size() % 2 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2};
}

bool nonEmptyFile(const QString& path)
{
    return QFileInfo(path).isFile() && QFileInfo(path).size() > 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Falls back to the offscreen platform when none is set, so preview windows can be shown and
    // grabbed without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption linesOption(QStringLiteral("lines"),
                                         QStringLiteral("Sale lines in the shop."),
                                         QStringLiteral("n"),
                                         QStringLiteral("100000"));
    const QCommandLineOption repeatOption(QStringLiteral("repeat"),
                                          QStringLiteral("Runs of each measure."),
                                          QStringLiteral("n"),
                                          QStringLiteral("5"));
    const QCommandLineOption keepOption(QStringLiteral("keep"),
                                        QStringLiteral("Write the PDF files into this folder."),
                                        QStringLiteral("folder"));
    const QCommandLineOption oursOption(QStringLiteral("ours-only"),
                                        QStringLiteral("Leave the reference out (for profiling)."));
    const QCommandLineOption referenceRepeatOption(
        QStringLiteral("reference-repeat"),
        QStringLiteral("Runs of the one-table reference (minutes each on a large shop)."),
        QStringLiteral("n"),
        QStringLiteral("3"));
    parser.addOptions({linesOption, repeatOption, referenceRepeatOption, keepOption, oursOption});
    parser.addHelpOption();
    parser.process(app);
    // Keeps at least one line, which also keeps the division by `lines` in fillShop away from
    // zero. The reference runs are not clamped, and 0 leaves them out.
    const int lines = std::max(1, parser.value(linesOption).toInt());
    const int repeat = std::max(1, parser.value(repeatOption).toInt());

    QTemporaryDir folder;
    // Writes the PDFs to the --keep folder when given; otherwise they go in the temporary folder,
    // which is removed at exit.
    const QString output = parser.isSet(keepOption) ? parser.value(keepOption) : folder.path();
    kvt::data::DatabaseConfig config;
    config.filePath = folder.filePath(QStringLiteral("shop/KVT.db"));
    if (const kvt::Done prepared = kvt::data::prepareShopFolder(folder.filePath(
                                                                    QStringLiteral("shop")),
                                                                config);
        !prepared) {
        std::fprintf(stderr, "%s\n", qPrintable(prepared.reason()));
        return 1;
    }
    QElapsedTimer fillTimer;
    fillTimer.start();
    if (!fillShop(config, lines))
        return 1;
    std::printf("%d sale lines made in %.2f s\n", lines, double(fillTimer.elapsed()) / 1000);

    const QString ours = output + QStringLiteral("/statement-engine.pdf");
    const QString reference = output + QStringLiteral("/statement-html.pdf");
    int pages = 0;
    int referencePages = 0;
    bool failed = false;

    // Writes to the same file on every run; `pages` comes from the last successful run.
    const Timing oursPdf = repeated(repeat, [&] {
        const kvt::Result<ReportRun> run = runStatement(config);
        // Turns a failed run into its failure, so one check covers both the query and the PDF
        // writing.
        const kvt::Done written = run ? writePdf(run->document, ours) : run.failure();
        if (!written) {
            std::fprintf(stderr, "%s\n", qPrintable(written.reason()));
            failed = true;
            return;
        }
        pages = int(run->document.pages.size());
    });
    const bool withReference = !parser.isSet(oursOption);
    // Makes both reference routes overwrite the same file. When one-table runs take place, they
    // come last, so the reported reference size and page count are theirs.
    const auto htmlToPdf = [&](bool tablePerDay) {
        // The rows are selected as ours are, so both sides pay for the query.
        const kvt::Result<ReportRun> run = runStatement(config);
        QTextDocument document;
        document.setHtml(statementHtml(run.value(), tablePerDay));
        QPdfWriter writer(reference);
        setUpWriter(writer);
        // Laid out on the writer's page at screen resolution, as the preview shows it.
        document.setPageSize(writer.pageLayout().paintRectPixels(96).size());
        referencePages = document.pageCount();
        document.print(&writer);
    };
    // Skips the one-table reference entirely with --ours-only, since zero runs return an empty
    // Timing.
    const int referenceRepeat = withReference ? parser.value(referenceRepeatOption).toInt() : 0;
    const Timing perDayPdf = repeated(withReference ? repeat : 0, [&] { htmlToPdf(true); });
    const Timing referencePdf = repeated(referenceRepeat, [&] { htmlToPdf(false); });

    // The preview as the program opens it: the window comes with the first page, and the
    // rest is laid out behind it.
    NoMessages messages;
    // Waits until the stream has its first page, then shows the window and grabs it so it is
    // really painted. A null grab counts as a failure.
    const auto openPreview = [&] {
        auto stream = std::make_unique<ReportStream>(RunRequest{kStatement,
                                                                formula(),
                                                                true,
                                                                config.password,
                                                                false},
                                                     kvt::reports::shopDatabase(config),
                                                     kTexts);
        if (!stream->waitForFirstPage()) {
            std::fprintf(stderr, "%s\n", qPrintable(stream->error()));
            failed = true;
            return std::unique_ptr<ReportPreview>();
        }
        auto preview = std::make_unique<ReportPreview>(std::move(stream), messages);
        preview->resize(1280, 900);
        preview->show();
        if (preview->grab().isNull())
            failed = true;
        return preview;
    };
    std::unique_ptr<ReportPreview> closing; // closed outside the time measured
    // Resets the previous window in the after step, so closing it lies outside each measured first
    // page.
    const Timing oursFirst = repeated(
        repeat, [&] { closing = openPreview(); }, [&] { closing.reset(); });
    int previewPages = 0;
    // Measures until every page is laid out. isComplete is checked first, so the loop does not
    // wait for a completed signal that was already sent.
    const Timing oursAll = repeated(repeat, [&] {
        const std::unique_ptr<ReportPreview> preview = openPreview();
        if (!preview)
            return;
        QEventLoop loop;
        QObject::connect(preview.get(), &ReportPreview::completed, &loop, &QEventLoop::quit);
        if (!preview->isComplete())
            loop.exec();
        previewPages = int(preview->document().pages.size());
    });
    // Compares the last preview's page count against the PDF's.
    if (previewPages != pages) {
        std::fprintf(stderr, "the preview has %d pages, the PDF %d\n", previewPages, pages);
        failed = true;
    }
    // Lays out the whole one-table document but draws only its first page onto a white image, to
    // match the preview's first page.
    const Timing referenceFirst = repeated(referenceRepeat, [&] {
        const kvt::Result<ReportRun> run = runStatement(config);
        QTextDocument document;
        document.setHtml(statementHtml(run.value(), false));
        QPdfWriter writer(QString{}); // only for the page size the document is laid out on
        setUpWriter(writer);
        const QSizeF page = writer.pageLayout().paintRectPixels(96).size();
        document.setPageSize(page);
        QImage image(page.toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        document.drawContents(&painter, QRectF(QPointF(0, 0), page));
    });

    // Prints one table row, with ratio = reference median / ours median. For example, 30 s against
    // 1.5 s gives 20.0x. An unmeasured reference, with median 0, prints dashes.
    const auto line = [](const char* measure, Timing ours, Timing reference, const char* target) {
        if (reference.median <= 0) {
            std::printf("| %-28s | %7.3f | %7.3f | %9s | %9s | %7s | %-10s |\n",
                        measure,
                        ours.min,
                        ours.median,
                        "-",
                        "-",
                        "-",
                        target);
            return;
        }
        std::printf("| %-28s | %7.3f | %7.3f | %9.3f | %9.3f | %6.1fx | %-10s |\n",
                    measure,
                    ours.min,
                    ours.median,
                    reference.min,
                    reference.median,
                    reference.median / ours.median,
                    target);
    };
    std::printf("\n%d sale lines, %d runs each (one-table reference: %d), seconds\n",
                lines,
                repeat,
                referenceRepeat);
    std::printf("| %-28s | %7s | %7s | %9s | %9s | %7s | %-10s |\n",
                "measure",
                "ours",
                "median",
                "reference",
                "median",
                "ratio",
                "target");
    std::printf(
        "|------------------------------|---------|---------|-----------|-----------|--------"
        "-|------------|\n");
    line("statement to PDF", oursPdf, referencePdf, ">= 20x");
    line("  against a table a day", oursPdf, perDayPdf, "");
    line("first page painted", oursFirst, referenceFirst, "ours < 1 s");
    // Passes an empty Timing because this measure has no reference, so its columns show dashes.
    line("  every page in the preview", oursAll, {}, "");
    std::printf("\npages: ours %d, reference %d; PDF: ours %.1f MB, reference %.1f MB\n",
                pages,
                referencePages,
                double(QFileInfo(ours).size()) / 1e6,
                double(QFileInfo(reference).size()) / 1e6);
    std::printf("reference: the same rows as an HTML table in QTextDocument, printed with "
                "QPdfWriter; first page: laid out and its first page drawn\n");
    std::fflush(stdout);

    // Fails on any run failure, a report without pages, or a missing or empty PDF. The reference
    // is checked only when it was run.
    if (failed || pages <= 0 || !nonEmptyFile(ours)
        || (withReference && (referencePages <= 0 || !nonEmptyFile(reference)))) {
        std::fprintf(stderr, "a report came out without pages or a PDF file is missing\n");
        return 1;
    }
    return 0;
}
