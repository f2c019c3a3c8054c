/*
 * Turns a label request into a run of labels on a sheet layout and writes that run as a PDF.
 * chooseLabels first reads the layout from Labels/ and checks the start place. It then takes the
 * labels from one of three sources: several clothes with counts, one cloth, or the clothes added
 * on a day. Each source reads tags from the clothes store, keeps the total within kMaximumLabels
 * and repeats a label once per piece. A refusal comes back as a Refusal with a number or a reason,
 * which writeLabelFiles turns into a message with a LabelStatus code.
 */
#include "pricetags/labelprint.h"

#include "environment/settings.h"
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

// Each label carries the shop name and the tag's name, description and serial number; a tag with
// no list price shows an empty price.
labels::Label labelOf(const stock::ClothTag& tag, const QString& shop)
{
    return {shop,
            tag.name,
            tag.description,
            tag.listprice ? tag.listprice->toShownText() : QString(),
            tag.serialno};
}

// `number` holds what the message needs: the count asked for under TooMany, or the places on the
// page under BadStart.
ChosenLabels refused(Refusal refusal, qint64 number = 0)
{
    return {.refusal = refusal, .number = number};
}

ChosenLabels unreadable(const Failure& failure)
{
    return {.refusal = Refusal::Unreadable, .failure = failure};
}

ChosenLabels labelsOfCloth(const LabelRequest& request, const QString& shop)
{
    const Result<std::optional<stock::ClothTag>> found = stock::clothesstore::findTag(
        request.serialno);
    if (!found)
        return unreadable(found.failure());
    if (!*found)
        return refused(Refusal::NoSuchCloth);
    const stock::ClothTag& tag = **found;
    // With no count given, the stock quantity is used, clamped at zero so that negative stock is
    // refused as NoStock. For example, count 0 with qty 12 gives 12 labels; count 0 with qty -3
    // gives 0 and is refused.
    const qint64 count = request.count > 0 ? request.count : std::max(0, tag.qty);
    if (count == 0)
        return refused(Refusal::NoStock);
    if (count > kMaximumLabels)
        return refused(Refusal::TooMany, count);
    ChosenLabels chosen;
    chosen.run.labels = QList<labels::Label>(count, labelOf(tag, shop));
    return chosen;
}

ChosenLabels labelsOfClothes(const LabelRequest& request, const QString& shop)
{
    // The total is checked before any tag is read, so a request that is too large runs no queries.
    // A negative count adds nothing here, and the piece loop below skips it too.
    qint64 total = 0;
    for (const ClothCount& cloth : request.clothes)
        total += std::max(0, cloth.count);
    if (total > kMaximumLabels)
        return refused(Refusal::TooMany, total);
    ChosenLabels chosen;
    for (const ClothCount& cloth : request.clothes) {
        const Result<std::optional<stock::ClothTag>> found = stock::clothesstore::findTag(
            cloth.serialno);
        if (!found)
            return unreadable(found.failure());
        // The first serial number that is not found ends the whole request, and the labels
        // gathered so far are dropped.
        if (!*found)
            return {.refusal = Refusal::NoSuchCloth, .reason = cloth.serialno};
        for (int piece = 0; piece < cloth.count; ++piece)
            chosen.run.labels.append(labelOf(**found, shop));
    }
    return chosen;
}

ChosenLabels labelsOfDay(const LabelRequest& request, const QString& shop)
{
    const Result<QList<stock::ClothTag>> tags = stock::clothesstore::tagsAddedOn(request.day);
    if (!tags)
        return unreadable(tags.failure());
    qint64 total = 0;
    for (const stock::ClothTag& tag : *tags)
        total += std::max(0, tag.qty);
    // A zero total is split into two cases: no tag was added that day at all, or every tag added
    // that day has stock of zero or below.
    if (total == 0)
        return refused(tags->isEmpty() ? Refusal::NothingAddedThatDay
                                       : Refusal::NoStockAddedThatDay);
    if (total > kMaximumLabels)
        return refused(Refusal::TooMany, total);
    ChosenLabels chosen;
    // Labels follow the order in which tagsAddedOn returns the tags; a tag whose qty is zero or
    // below adds no label.
    for (const stock::ClothTag& tag : *tags)
        for (int piece = 0; piece < tag.qty; ++piece)
            chosen.run.labels.append(labelOf(tag, shop));
    return chosen;
}

} // namespace

QStringList layoutNames(const QString& installationFolder)
{
    QStringList names = QDir(labelFolder(installationFolder))
                            .entryList({QStringLiteral("*.lbl")}, QDir::Files, QDir::Name);
    names.replaceInStrings(QRegularExpression(QStringLiteral("\\.lbl$")), QString());
    return names;
}

FoundLayout findLayout(const QString& installationFolder, const QString& name)
{
    const QString file = QDir(labelFolder(installationFolder))
                             .filePath(name + QStringLiteral(".lbl"));
    // A name is a layout's, never a path to a file elsewhere.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || !QFileInfo(file).isFile())
        return {Refusal::NoSuchLayout};
    // A file that exists but does not load gives WrongLayout, with the loader's reason carried
    // along.
    const Result<labels::LabelLayout> layout = labels::loadLabelLayout(file);
    if (!layout)
        return {Refusal::WrongLayout, layout.reason()};
    return {Refusal::None, {}, *layout};
}

ChosenLabels chooseLabels(const QString& installationFolder,
                          const LabelRequest& request,
                          const QString& shop)
{
    const FoundLayout found = findLayout(installationFolder, request.layout);
    if (found.refusal != Refusal::None)
        return {.refusal = found.refusal, .reason = found.reason};
    // Places count from 1. For example, a layout with 24 places takes a start of 1 to 24; 0 or 25
    // is refused, with 24 carried as the number.
    if (request.start < 1 || request.start > found.layout.labelsPerPage())
        return refused(Refusal::BadStart, found.layout.labelsPerPage());
    // A non-empty clothes list comes before everything else; failing that, an empty serial number
    // means the day's additions. The layout and the start place are set on the result even when
    // the source refused.
    ChosenLabels chosen = !request.clothes.isEmpty()   ? labelsOfClothes(request, shop)
                          : request.serialno.isEmpty() ? labelsOfDay(request, shop)
                                                       : labelsOfCloth(request, shop);
    chosen.run.layout = found.layout;
    chosen.run.firstPosition = request.start;
    return chosen;
}

QString shopName(const environment::Settings& settings)
{
    return settings.read(environment::setting::kShopName);
}

QString defaultLayout(const environment::Settings& settings)
{
    return settings.read(environment::setting::kLabelsLayout);
}

Result<QString> writeLabelFiles(const QString& installationFolder,
                                const LabelRequest& request,
                                const QString& shop)
{
    const ChosenLabels chosen = chooseLabels(installationFolder, request, shop);
    // The day is put in ISO form once, for each message that names it.
    const QString day = request.day.toString(Qt::ISODate);
    switch (chosen.refusal) {
    case Refusal::None:
        break;
    case Refusal::NoSuchLayout:
        return Failure(QStringLiteral("There is no label layout \"%1\". The layouts are: %2.")
                           .arg(request.layout,
                                layoutNames(installationFolder).join(QStringLiteral(", "))),
                       UnknownLayoutOrCloth);
    case Refusal::WrongLayout:
        return Failure(QStringLiteral("The label layout \"%1\" cannot be used: %2.")
                           .arg(request.layout, chosen.reason),
                       LabelsFailed);
    case Refusal::BadStart:
        return Failure(QStringLiteral(
                           "The layout \"%1\" has %2 places on a page: --start is 1 to %2.")
                           .arg(request.layout)
                           .arg(chosen.number),
                       BadStart);
    case Refusal::Unreadable:
        // Whether the message names the day or the cloth depends only on whether a serial number
        // was given.
        return Failure(request.serialno.isEmpty()
                           ? QStringLiteral("The clothes added on %1 cannot be read.").arg(day)
                           : QStringLiteral("The cloth %1 cannot be read.").arg(request.serialno),
                       LabelsFailed);
    case Refusal::NoSuchCloth:
        return Failure(QStringLiteral("There is no cloth %1.").arg(request.serialno),
                       UnknownLayoutOrCloth);
    case Refusal::NoStock:
        return Failure(QStringLiteral("The cloth %1 has no pieces in stock: give --count for the "
                                      "number of labels.")
                           .arg(request.serialno),
                       LabelsFailed);
    case Refusal::TooMany:
        return Failure(request.serialno.isEmpty()
                           ? QStringLiteral("The clothes added on %1 have %2 pieces in stock, more "
                                            "than the %3 labels one run makes.")
                                 .arg(day)
                                 .arg(chosen.number)
                                 .arg(kMaximumLabels)
                           : QStringLiteral("The cloth %1 has %2 pieces in stock, more than the %3 "
                                            "labels one run makes: give --count.")
                                 .arg(request.serialno)
                                 .arg(chosen.number)
                                 .arg(kMaximumLabels),
                       LabelsFailed);
    case Refusal::NothingAddedThatDay:
        return Failure(QStringLiteral("No cloth was added on %1.").arg(day), LabelsFailed);
    case Refusal::NoStockAddedThatDay:
        return Failure(QStringLiteral("The clothes added on %1 have no pieces in stock.").arg(day),
                       LabelsFailed);
    }

    const labels::LabelRun& run = chosen.run;
    // The PDF is written only after a run was chosen. A write failure gives Unwritable, together
    // with the writer's reason.
    if (const Done written = labels::writeLabelPdf(run, request.pdf); !written) {
        return Failure(QStringLiteral("The file %1 cannot be written: %2")
                           .arg(request.pdf, written.reason()),
                       Unwritable);
    }
    // The singular word is used only for exactly one: 1 gives "1 label", while 0 and 30 give "0
    // labels" and "30 labels".
    const auto counted = [](qsizetype count, const QString& one, const QString& many) {
        return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
    };
    return QStringLiteral("%1 on %2 written to %3.")
        .arg(counted(run.labels.size(), QStringLiteral("label"), QStringLiteral("labels")),
             counted(run.pageCount(), QStringLiteral("page"), QStringLiteral("pages")),
             request.pdf);
}

} // namespace kvt::labelprint
