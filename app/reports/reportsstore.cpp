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
    if (shopFolder.isEmpty() || name.isEmpty())
        return {};
    const QString path = QDir(shopFolder).absoluteFilePath(QFileInfo(name).fileName());
    return QFileInfo(path).isFile() ? path : QString();
}

// The shop's name, address, phone and tax number from the settings, for the reports' headers,
// its logo's file in the shop folder (none when the setting or the file is missing), and the
// order of its size sets for the size reports' columns.
reportengine::ReportTexts shopTexts(const QString& shopFolder)
{
    const environment::Settings settings;
    // An ini file reads an unquoted text with commas ("12 Hill Road, Pune") as a list.
    const auto text = [&settings](const QString& key, const QString& byDefault = {}) {
        const QVariant value = settings.value(key, byDefault);
        return value.metaType().id() == QMetaType::QStringList
                   ? value.toStringList().join(QStringLiteral(", "))
                   : value.toString();
    };
    return {
        {QStringLiteral("shop.name"),
         text(environment::keys::kShopName, QStringLiteral("KVT Clothing"))},
        {QStringLiteral("shop.address"), text(environment::keys::kShopAddress)},
        {QStringLiteral("shop.phone"), text(environment::keys::kShopPhone)},
        {QStringLiteral("shop.taxnumber"), text(environment::keys::kShopTaxNumber)},
        {QStringLiteral("shop.logo"), logoFile(shopFolder, text(environment::keys::kShopLogo))},
        {QStringLiteral("sizes.order"), sizeOrderText(environment::sizeSets(settings))},
    };
}

QString reportFolder(const QString& installationFolder)
{
    return QDir(installationFolder).filePath(QStringLiteral("Reports"));
}

} // namespace

reportengine::DatabaseFactory shopDatabase(const data::DatabaseConfig& config)
{
    // The password is the config's, as data::ServerPassword gave it: the connect text
    // splits at every ';', which a server password may well hold.
    return [config](const QString& name, const QString&) {
        return data::openConnection(name, config, false);
    };
}

ReportsEnvironment shopReportsEnvironment(const data::DatabaseConfig& config,
                                          const QString& installationFolder,
                                          const QString& shopFolder)
{
    return {reportFolder(installationFolder) + QLatin1Char('/'),
            config.filePath.isEmpty() ? config.databaseName : config.filePath,
            config.password,
            shopDatabase(config),
            shopTexts(shopFolder),
            {},
            shopFolder};
}

QString dateRangeFormula(QDate from, QDate to)
{
    const QString format = QStringLiteral("yyyy,M,d");
    return QStringLiteral("{Selling.Dated} in Date(%1) to Date(%2)")
        .arg(from.toString(format), to.toString(format));
}

QString invoiceFormula(const QString& invoice)
{
    return QStringLiteral("{selling.invoice}='%1'").arg(invoice);
}

int writeReportFiles(const data::DatabaseConfig& config,
                     const QString& installationFolder,
                     const QString& report,
                     QDate from,
                     QDate to,
                     const QString& invoice,
                     const QString& pdf,
                     const QString& csv,
                     QString& message,
                     const QString& shopFolder,
                     const data::Clock& clock)
{
    const QDir reports(reportFolder(installationFolder));
    const QString file = reports.filePath(report + QStringLiteral(".rpt"));
    // A name is a report's, never a path to a file elsewhere.
    if (report.contains(u'/') || report.contains(u'\\') || !QFileInfo(file).isFile()) {
        QStringList known = reports.entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name);
        known.replaceInStrings(QRegularExpression(QStringLiteral("\\.rpt$")), QString());
        message = QStringLiteral("There is no report \"%1\". The reports are: %2.")
                      .arg(report, known.join(QStringLiteral(", ")));
        return UnknownReport;
    }
    // The run itself, without the preview window.
    reportengine::RunRequest request{file, {}, false, config.password};
    if (!from.isNull())
        request = {file, dateRangeFormula(from, to), true, config.password};
    else if (!invoice.isEmpty())
        request = {file, invoiceFormula(invoice), false, config.password};
    // The rows are kept besides the pages only for the CSV file.
    request.keepRows = !csv.isEmpty();
    reportengine::ReportTexts texts = shopTexts(shopFolder);
    texts.insert(QStringLiteral("date"), clock.today().toString(environment::dayFormat()));
    const reportengine::RunResult result = reportengine::runReport(request,
                                                                   shopDatabase(config),
                                                                   texts);
    if (!result.ok) {
        message = result.error;
        return ReportFailed;
    }
    // A mistyped number would otherwise give an empty invoice that looks written.
    if (!invoice.isEmpty() && result.rowCount == 0) {
        message = QStringLiteral("The invoice %1 has no sale lines.").arg(invoice);
        return ReportFailed;
    }
    QString error;
    if (!pdf.isEmpty() && !reportengine::writePdf(result.document, pdf, &error)) {
        message = QStringLiteral("The file %1 cannot be written: %2").arg(pdf, error);
        return Unwritable;
    }
    if (!csv.isEmpty()
        && !reportengine::writeCsv(reportengine::exportTable(result.definition, result.rows),
                                   csv,
                                   &error)) {
        message = QStringLiteral("The file %1 cannot be written: %2").arg(csv, error);
        return Unwritable;
    }
    return Written;
}

} // namespace kvt::reports
