/*
 * Puts together what the reports need from the shop: the folder of report files, the database file
 * and password, a connection factory, and header texts read from the settings. The screen's
 * launches use dateRangeFormula and invoiceFormula. writeReportFiles runs a named report with no
 * window: it checks the name, picks a selection, runs it through shopDatabase's connections, then
 * writes a PDF and/or a CSV. Its failures carry a ReportStatus as their code.
 */
#include "reports/reportsstore.h"

#include "reports/sizeorder.h"

#include "data/scopedconnection.h"
#include "environment/dayformat.h"
#include "environment/settings.h"
#include "reportengine/reportexport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kvt::reports {

namespace {

// The setting names a file in the shop folder, never one elsewhere.
QString logoFile(const QString& shopFolder, const QString& name)
{
    // With no folder or no name, shop.logo is an empty text.
    if (shopFolder.isEmpty() || name.isEmpty())
        return {};
    // Only the file name is kept: "../other/logo.png" becomes shopFolder/logo.png.
    const QString path = QDir(shopFolder).absoluteFilePath(QFileInfo(name).fileName());
    // The path is returned only when that file exists.
    return QFileInfo(path).isFile() ? path : QString();
}

QString reportFolder(const QString& installationFolder)
{
    // shopReportsEnvironment adds the trailing '/' that the launches need for reportFolder + file.
    return QDir(installationFolder).filePath(QStringLiteral("Reports"));
}

} // namespace

reportengine::ReportTexts shopTexts(const environment::Settings& settings, const QString& shopFolder)
{
    namespace setting = environment::setting;
    return {
        {QStringLiteral("shop.name"), settings.read(setting::kShopName)},
        {QStringLiteral("shop.address"), settings.read(setting::kShopAddress)},
        {QStringLiteral("shop.phone"), settings.read(setting::kShopPhone)},
        {QStringLiteral("shop.taxnumber"), settings.read(setting::kShopTaxNumber)},
        {QStringLiteral("shop.logo"), logoFile(shopFolder, settings.read(setting::kShopLogo))},
        {QStringLiteral("sizes.order"), sizeOrderText(environment::sizeSets(settings))},
    };
}

reportengine::DatabaseFactory shopDatabase(const data::DatabaseConfig& config)
{
    // The password is the config's, as data::ServerPassword gave it: the connect text
    // splits at every ';', which a server password may well hold.
    return [config](const QString& name, const QString&) {
        // Each call opens its own connection under the name given. The engine's connect text, the
        // second parameter, is ignored.
        return data::openConnection(name, config, false);
    };
}

ReportsEnvironment shopReportsEnvironment(const data::DatabaseConfig& config,
                                          const QString& installationFolder,
                                          const environment::Settings& settings,
                                          const QString& shopFolder)
{
    // The data file is config.filePath when it is set, otherwise databaseName. makeEngine is left
    // empty for the screens to fill.
    return {reportFolder(installationFolder) + QLatin1Char('/'),
            config.filePath.isEmpty() ? config.databaseName : config.filePath,
            config.password,
            shopDatabase(config),
            shopTexts(settings, shopFolder),
            {},
            shopFolder};
}

QString dateRangeFormula(QDate from, QDate to)
{
    // Month and day are written without leading zeros, as in Date(y,m,d).
    const QString format = QStringLiteral("yyyy,M,d");
    return QStringLiteral("{Selling.Dated} in Date(%1) to Date(%2)")
        .arg(from.toString(format), to.toString(format));
}

QString invoiceFormula(const QString& invoice)
{
    return QStringLiteral("{selling.invoice}='%1'").arg(invoice);
}

Done writeReportFiles(const data::DatabaseConfig& config,
                      const QString& installationFolder,
                      const QString& report,
                      QDate from,
                      QDate to,
                      const QString& invoice,
                      const QString& pdf,
                      const QString& csv,
                      const reportengine::ReportTexts& headTexts,
                      const data::Clock& clock)
{
    const QDir reports(reportFolder(installationFolder));
    const QString file = reports.filePath(report + QStringLiteral(".rpt"));
    // A name is a report's, never a path to a file elsewhere.
    if (report.contains(u'/') || report.contains(u'\\') || !QFileInfo(file).isFile()) {
        // The message lists the reports present, sorted by name and without ".rpt". A name with a
        // separator is refused even when such a file exists.
        QStringList known = reports.entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name);
        known.replaceInStrings(QRegularExpression(QStringLiteral("\\.rpt$")), QString());
        return Failure(QStringLiteral("There is no report \"%1\". The reports are: %2.")
                           .arg(report, known.join(QStringLiteral(", "))),
                       UnknownReport);
    }
    // The run itself, without the preview window.
    reportengine::RunRequest request{file, {}, false, config.password};
    // A date range wins over an invoice. With neither, the formula is empty and the file's own
    // selection applies.
    if (!from.isNull())
        request = {file, dateRangeFormula(from, to), true, config.password};
    else if (!invoice.isEmpty())
        request = {file, invoiceFormula(invoice), false, config.password};
    // The rows are kept besides the pages only for the CSV file.
    request.keepRows = !csv.isEmpty();
    // Unlike withPreviewEngines, this always overwrites any "date" in the texts with the clock's
    // day.
    reportengine::ReportTexts texts = headTexts;
    texts.insert(QStringLiteral("date"), clock.today().toString(environment::dayFormat()));
    const Result<reportengine::ReportRun> run = reportengine::runReport(request,
                                                                        shopDatabase(config),
                                                                        texts);
    // The run's reason is passed on with the code ReportFailed.
    if (!run)
        return Failure(run.reason(), ReportFailed);
    // A mistyped number would otherwise give an empty invoice that looks written.
    if (!invoice.isEmpty() && run->rowCount == 0)
        return Failure(QStringLiteral("The invoice %1 has no sale lines.").arg(invoice),
                       ReportFailed);
    const auto unwritable = [](const QString& file, const Done& written) {
        return Failure(QStringLiteral("The file %1 cannot be written: %2")
                           .arg(file, written.reason()),
                       Unwritable);
    };
    // The PDF is written first. If it fails, no CSV is written; if the CSV fails, the PDF already
    // written stays.
    if (!pdf.isEmpty())
        if (const Done written = reportengine::writePdf(run->document, pdf); !written)
            return unwritable(pdf, written);
    if (!csv.isEmpty())
        if (const Done written = reportengine::writeCsv(reportengine::exportTable(run->definition,
                                                                                  run->rows),
                                                        csv);
            !written)
            return unwritable(csv, written);
    // Success, which matches the Written status.
    return {};
}

} // namespace kvt::reports
