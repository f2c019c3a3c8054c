#pragma once

#include "data/currency.h"
#include "receipts/receiptstore.h"
#include "reportengine/reportdocument.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kvt::receipts {

// What heads and ends every receipt: the shop as the settings give it.
struct ReceiptHead
{
    QString name;
    QString address = {};
    QString phone = {};
    QString taxNumber = {};
    QString logoFile = {}; // full path; empty for none
    QString footer = {};
    QString currencySign = {}; // put before every amount
};

// A roll's width in page points, for `dots` across at the printers' 203 dots an inch: the
// report core's 9-point text is then 25 dots high, the size of a receipt printer's own font.
double rollPoints(int dots);

// The receipt laid out on one page of the roll's width (`dots` across) and as tall as it
// needs: the logo, the shop, the title ("Receipt" or "Credit Note"), the number and its
// barcode, the day with the time `printed`, the seller, every line (name and description
// wrapped within the width, quantity x price, amount), the total ("Credit Note Total" on a
// credit note) and the footer.
reportengine::ReportDocument layOutReceipt(const Receipt& receipt,
                                           const ReceiptHead& head,
                                           int dots,
                                           const QDateTime& printed);

// A slip of figures on the roll, the day close's, say: the shop's head as on a receipt, the
// title and the lines under it, then blocks of lines each a caption on the left and its figure on
// the right, under a heading of their own.
struct SlipBlock
{
    QString heading;
    QList<std::pair<QString, QString>> lines = {};
};
reportengine::ReportDocument layOutSlip(const QString& title,
                                        const QStringList& underTitle,
                                        const QList<SlipBlock>& blocks,
                                        const ReceiptHead& head,
                                        int dots);

// The receipt painted `dots` wide, as it is sent to the printer before it turns black and white.
QImage paintReceipt(const Receipt& receipt,
                    const ReceiptHead& head,
                    int dots,
                    const QDateTime& printed);

} // namespace kvt::receipts
