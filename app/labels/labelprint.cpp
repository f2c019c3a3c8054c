/*
 * Turns a label request into a PDF of price tags. It checks the layout name against the .lbl files
 * in the installation's Labels folder, loads the layout and checks the first place. It then picks
 * the labels, either for one cloth or for a day's additions, from the clothes store and writes
 * them with labels::writeLabelPdf. Each step that fails fills the caller's message and returns its
 * own LabelStatus, so a run stops at the first problem. Every label carries the shop's name as
 * read from the settings.
 */
#include "labels/labelprint.h"

#include "environment/settings.h"
#include "labels/labelsheet.h"
#include "reportengine/reportdocument.h"
#include "stock/clothesstore.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace kvt::labelprint {

namespace {

QString labelFolder(const QString& installationFolder)
{
    return QDir(installationFolder).filePath(QStringLiteral("Labels"));
}

// The shop's name as the reports print it; an ini file reads an unquoted name with commas as
// a list.
QString shopName()
{
    const environment::Settings settings;
    const QVariant value = settings.value(environment::keys::kShopName,
                                          QStringLiteral("KVT Clothing"));
    // An unquoted name such as North, South comes back as a two-item list and is joined again with
    // a comma and a space.
    return value.metaType().id() == QMetaType::QStringList
               ? value.toStringList().join(QStringLiteral(", "))
               : value.toString();
}

labels::Label labelOf(const stock::ClothTag& tag, const QString& shop)
{
    // The list price is formatted as money from its units. A tag without a list price gets an
    // empty price text.
    return {shop,
            tag.name,
            tag.description,
            tag.listprice ? reportengine::formatValue(QVariant(qlonglong(tag.listprice->units())),
                                                      reportengine::ValueFormat::Money)
                          : QString(),
            tag.serialno};
}

// The labels asked for, or the status and message that say why there are none.
struct Chosen
{
    // The status defaults to Written, so a Chosen that is filled with labels counts as a success.
    int status = Written;
    QList<labels::Label> labels;
};

Chosen labelsOfCloth(const LabelRequest& request, const QString& shop, QString& message)
{
    const Result<std::optional<stock::ClothTag>> found = stock::clothesstore::findTag(
        request.serialno);
    if (!found) {
        message = QStringLiteral("The cloth %1 cannot be read.").arg(request.serialno);
        return {LabelsFailed, {}};
    }
    if (!*found) {
        message = QStringLiteral("There is no cloth %1.").arg(request.serialno);
        return {UnknownLayoutOrCloth, {}};
    }
    const stock::ClothTag& tag = **found;
    // A request count of 0 means the stock quantity, with negative stock read as 0. A count of 3
    // gives 3 labels whatever the stock; a count of 0 with 5 in stock gives 5.
    const int count = request.count > 0 ? request.count : std::max(0, tag.qty);
    if (count == 0) {
        message = QStringLiteral("The cloth %1 has no pieces in stock: give --count for the "
                                 "number of labels.")
                      .arg(request.serialno);
        return {LabelsFailed, {}};
    }
    if (count > kMaximumLabels) {
        message = QStringLiteral("The cloth %1 has %2 pieces in stock, more than the %3 labels "
                                 "one run makes: give --count.")
                      .arg(request.serialno)
                      .arg(count)
                      .arg(kMaximumLabels);
        return {LabelsFailed, {}};
    }
    // The same label is repeated count times.
    return {Written, QList<labels::Label>(count, labelOf(tag, shop))};
}

Chosen labelsOfDay(const LabelRequest& request, const QString& shop, QString& message)
{
    const QString day = request.day.toString(Qt::ISODate);
    const Result<QList<stock::ClothTag>> tags = stock::clothesstore::tagsAddedOn(request.day);
    if (!tags) {
        message = QStringLiteral("The clothes added on %1 cannot be read.").arg(day);
        return {LabelsFailed, {}};
    }
    // The sum is kept in qint64, so many clothes' quantities cannot overflow an int before the
    // comparison with kMaximumLabels.
    qint64 total = 0;
    for (const stock::ClothTag& tag : *tags)
        total += std::max(0, tag.qty);
    if (total == 0) {
        message = tags->isEmpty()
                      ? QStringLiteral("No cloth was added on %1.").arg(day)
                      : QStringLiteral("The clothes added on %1 have no pieces in stock.").arg(day);
        return {LabelsFailed, {}};
    }
    if (total > kMaximumLabels) {
        message = QStringLiteral("The clothes added on %1 have %2 pieces in stock, more than the "
                                 "%3 labels one run makes.")
                      .arg(day)
                      .arg(total)
                      .arg(kMaximumLabels);
        return {LabelsFailed, {}};
    }
    Chosen chosen;
    for (const stock::ClothTag& tag : *tags)
        for (int piece = 0; piece < tag.qty; ++piece)
            chosen.labels.append(labelOf(tag, shop));
    return chosen;
}

} // namespace

QStringList layoutNames(const QString& installationFolder)
{
    QStringList names = QDir(labelFolder(installationFolder))
                            .entryList({QStringLiteral("*.lbl")}, QDir::Files, QDir::Name);
    // Strips the .lbl suffix, so the names are the ones a request gives. entryList has already
    // sorted them by name.
    names.replaceInStrings(QRegularExpression(QStringLiteral("\\.lbl$")), QString());
    return names;
}

int writeLabelFiles(const QString& installationFolder, const LabelRequest& request, QString& message)
{
    const QString file = QDir(labelFolder(installationFolder))
                             .filePath(request.layout + QStringLiteral(".lbl"));
    // A name is a layout's, never a path to a file elsewhere.
    if (request.layout.contains(u'/') || request.layout.contains(u'\\')
        || !QFileInfo(file).isFile()) {
        message = QStringLiteral("There is no label layout \"%1\". The layouts are: %2.")
                      .arg(request.layout,
                           layoutNames(installationFolder).join(QStringLiteral(", ")));
        return UnknownLayoutOrCloth;
    }
    const Result<labels::LabelLayout> layout = labels::loadLabelLayout(file);
    if (!layout) {
        message = QStringLiteral("The label layout \"%1\" cannot be used: %2.")
                      .arg(request.layout, layout.reason());
        return LabelsFailed;
    }
    // Places are counted from 1: a layout with 24 places on a page accepts a start of 1 to 24.
    if (request.start < 1 || request.start > layout->labelsPerPage()) {
        message = QStringLiteral("The layout \"%1\" has %2 places on a page: --start is 1 to %2.")
                      .arg(request.layout)
                      .arg(layout->labelsPerPage());
        return BadStart;
    }

    const QString shop = shopName();
    // An empty serialno asks for the day's additions; any other value asks for that one cloth.
    const Chosen chosen = request.serialno.isEmpty() ? labelsOfDay(request, shop, message)
                                                     : labelsOfCloth(request, shop, message);
    if (chosen.status != Written)
        return chosen.status;
    const labels::LabelRun run{*layout, chosen.labels, request.start};
    if (const Done written = labels::writeLabelPdf(run, request.pdf); !written) {
        message = QStringLiteral("The file %1 cannot be written: %2")
                      .arg(request.pdf, written.reason());
        return Unwritable;
    }
    // Pluralises a count: 1 gives "1 label" and 30 gives "30 labels". The message then reads, for
    // example, "30 labels on 2 pages written to tags.pdf".
    const auto counted = [](qsizetype count, const QString& one, const QString& many) {
        return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
    };
    message = QStringLiteral("%1 on %2 written to %3.")
                  .arg(counted(run.labels.size(), QStringLiteral("label"), QStringLiteral("labels")),
                       counted(run.pageCount(), QStringLiteral("page"), QStringLiteral("pages")),
                       request.pdf);
    return Written;
}

} // namespace kvt::labelprint
