#pragma once

#include "environment/settings.h"
#include "labels/labelsheet.h"
#include "result/result.h"
#include "stock/clothesstore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kvt::labelprint {

// The sheet layout the labels take when neither the command nor the settings name one.
inline const QString kDefaultLayout = environment::kDefaultLabelLayout;
// The most labels one run makes: a cloth's stock or a day's additions beyond it are refused
// rather than sent to a printer by the thousand.
inline constexpr int kMaximumLabels = 10000;

// A number of labels of one cloth.
using ClothCount = stock::ClothCount;

// What to print: the labels of several clothes, `count` of each, in the order given (a range
// just saved); else the labels of one cloth (`count` of them, or as many as it has in stock when
// `count` is 0) or one for every piece in stock of each cloth added on `day`, in the order of
// their serial numbers; on the layout named `layout` (its file name in Labels/ without
// ".lbl"), from place `start` of the first page on.
struct LabelRequest
{
    QList<ClothCount> clothes = {};
    QString serialno = {};
    int count = 0;
    QDate day = {};
    QString layout = kDefaultLayout;
    int start = 1;
    QString pdf = {};
};

// Exit statuses of writing labels without a display.
enum LabelStatus {
    Written = 0,
    BadStart = 2, // a first place the layout does not have
    UnknownLayoutOrCloth = 3,
    LabelsFailed = 4, // the layout file is wrong, nothing to print, or a query failed
    Unwritable = 5,
};

// Why a request gives no labels; each caller says it in its own words.
enum class Refusal {
    None,
    NoSuchLayout,        // no file of that name in Labels/, or a name holding a path
    WrongLayout,         // `reason` says what is wrong with the file
    BadStart,            // `number`: the places on the layout's page
    Unreadable,          // a query failed: `failure`, told already when it has no reason
    NoSuchCloth,         // for several clothes: `reason` holds the serial number not found
    NoStock,             // the cloth has no piece in stock and no count was given
    TooMany,             // `number`: the labels asked for, beyond kMaximumLabels
    NothingAddedThatDay, // no cloth was added on the day
    NoStockAddedThatDay, // the clothes added on the day have no piece in stock
};

// A layout read from Labels/, or why it cannot be used (NoSuchLayout, WrongLayout).
struct FoundLayout
{
    Refusal refusal = Refusal::None;
    QString reason = {};
    labels::LabelLayout layout = {};
};

// The labels of a request laid on their layout, or the refusal and what it needs said.
struct ChosenLabels
{
    Refusal refusal = Refusal::None;
    QString reason = {};
    qint64 number = 0;
    Failure failure = Failure::told();
    labels::LabelRun run = {};
};

// The names of the layouts in the installation folder's Labels/, sorted.
QStringList layoutNames(const QString& installationFolder);

// The layout named `name` in the installation folder's Labels/, read and checked.
FoundLayout findLayout(const QString& installationFolder, const QString& name);

// The labels `request` asks for (its `pdf` is not looked at), read from the session's shop,
// each headed with `shop`.
ChosenLabels chooseLabels(const QString& installationFolder,
                          const LabelRequest& request,
                          const QString& shop);

// The shop's name as the reports print it (Shop/Name).
QString shopName(const environment::Settings& settings);
// The layout the labels take when none is named: Labels/Layout, else kDefaultLayout.
QString defaultLayout(const environment::Settings& settings);

// Writes the labels `request` asks for as a PDF file from the session's shop, headed with
// `shop`: how many labels were written, or what went wrong with its LabelStatus as the code.
Result<QString> writeLabelFiles(const QString& installationFolder,
                                const LabelRequest& request,
                                const QString& shop);

} // namespace kvt::labelprint
