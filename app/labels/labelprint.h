#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace kvt::labelprint {

// The sheet layout the labels take when none is named.
inline const QString kDefaultLayout = QStringLiteral("A4 3x8 70x37");
// The most labels one run makes: a cloth's stock or a day's additions beyond it are refused
// rather than sent to a printer by the thousand.
inline constexpr int kMaximumLabels = 10000;

// What to print: the labels of one cloth (`count` of them, or as many as it has in stock when
// `count` is 0) or one for every piece in stock of each cloth added on `day`, in the order of
// their serial numbers; on the layout named `layout` (its file name in Labels/ without
// ".lbl"), from place `start` of the first page on.
struct LabelRequest
{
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

// The names of the layouts in the installation folder's Labels/, sorted.
QStringList layoutNames(const QString& installationFolder);

// Writes the labels `request` asks for as a PDF file from the session's shop, with the shop's
// name from the settings. `message` says what went wrong, or how many labels were written.
int writeLabelFiles(const QString& installationFolder,
                    const LabelRequest& request,
                    QString& message);

} // namespace kvt::labelprint
