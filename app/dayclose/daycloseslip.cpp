/*
 * Lays out the day-close slip for the receipt printer: the X report of an open day or the Z of a
 * closed one, both built by closeSlip from the day-close store. layOutCloseSlip returns the
 * laid-out document. closeSlipJob paints it at the printer's width and turns it into printer
 * bytes, opening the drawer only for a Z.
 */
#include "dayclose/daycloseslip.h"

#include "dayclose/dayclosestore.h"
#include "environment/dayformat.h"
#include "receipts/receiptprint.h"

namespace kvt::dayclose {

namespace {

// Every amount is written with the receipt head's currency sign.
QString money(const receipts::ReceiptHead& head, data::Currency amount)
{
    return amount.toShownText(head.currencySign);
}

// The four lines of one sales block, for a seller or for the total.
QList<std::pair<QString, QString>> sales(const receipts::ReceiptHead& head,
                                         qint32 invoices,
                                         data::Currency sold,
                                         data::Currency cashRefunds,
                                         data::Currency creditRefunds)
{
    return {{QStringLiteral("Invoices"), QString::number(invoices)},
            {QStringLiteral("Sold"), money(head, sold)},
            {QStringLiteral("Cash Refunds"), money(head, cashRefunds)},
            {QStringLiteral("Credit Refunds"), money(head, creditRefunds)}};
}

// What closeSlip makes: the document, plus whether it is a Z, which closeSlipJob needs to decide
// on the drawer.
struct CloseSlip
{
    reportengine::ReportDocument document;
    bool closed = false; // a Z, else an X
};

Result<CloseSlip> closeSlip(const QDate& day, const receipts::ReceiptHead& head, int dots)
{
    // A closed day uses its saved figures and an open one reads them as they stand; a failing read
    // returns its failure and no slip.
    const Result<std::optional<ClosedDay>> closed = dayclosestore::closedDay(day);
    if (!closed)
        return closed.failure();
    DayFigures figures;
    if (*closed) {
        figures = (*closed)->figures;
    } else {
        Result<DayFigures> now = dayclosestore::dayFigures(day);
        if (!now)
            return now.failure();
        figures = *now;
    }

    QList<receipts::SlipBlock> blocks;
    // One block per seller, then Total, then the drawer block; a seller with an empty login shows
    // as "(not recorded)".
    for (const SellerFigures& seller : figures.sellers)
        blocks.append({seller.loginid.isEmpty() ? QStringLiteral("(not recorded)")
                                                : seller.loginid,
                       sales(head,
                             seller.invoices,
                             seller.sold,
                             seller.cashRefunds,
                             seller.creditRefunds)});
    blocks.append(
        {QStringLiteral("Total"),
         sales(head, figures.invoices, figures.sold, figures.cashRefunds, figures.creditRefunds)});
    receipts::SlipBlock drawer{QStringLiteral("Cash In The Drawer"),
                               {{QStringLiteral("Other Income"), money(head, figures.income)},
                                {QStringLiteral("Expected Cash"), money(head, figures.expected)}}};
    QStringList underTitle{day.toString(environment::dayFormat())};
    // Counted cash, the difference and the closing line appear only for a closed day, so an X
    // report ends at Expected Cash and its heading holds the day alone.
    if (*closed) {
        const ClosedDay& close = **closed;
        drawer.lines.append({QStringLiteral("Cash Counted"), money(head, close.counted)});
        drawer.lines.append({QStringLiteral("Difference"), money(head, close.difference)});
        underTitle.append(
            QStringLiteral("Closed %1 By %2")
                .arg(close.closedAt.toString(environment::dayTimeFormat()),
                     close.loginid.isEmpty() ? QStringLiteral("(not recorded)") : close.loginid));
    }
    blocks.append(drawer);
    // A Z is titled by its close number, for example "Day Close No. 14".
    const QString title = *closed ? QStringLiteral("Day Close No. %1").arg((*closed)->closeno)
                                  : QStringLiteral("X Report");
    return CloseSlip{receipts::layOutSlip(title, underTitle, blocks, head, dots),
                     closed->has_value()};
}

} // namespace

Result<reportengine::ReportDocument> layOutCloseSlip(const QDate& day,
                                                     const receipts::ReceiptHead& head,
                                                     int dots)
{
    Result<CloseSlip> slip = closeSlip(day, head, dots);
    if (!slip)
        return slip.failure();
    // Moved out of the local slip; its closed flag is not needed here.
    return std::move(slip->document);
}

Result<QByteArray> closeSlipJob(const QDate& day,
                                const receipts::ReceiptHead& head,
                                const receipts::ReceiptPrinter& printer)
{
    const Result<CloseSlip> slip = closeSlip(day, head, printer.dots);
    if (!slip)
        return slip.failure();
    // The strip is painted at the printer's dot width, and the drawer opens only for a Z on a
    // printer set to open it.
    return receipts::receiptBytes(reportengine::paintStrip(slip->document, printer.dots),
                                  slip->closed && printer.openDrawer);
}

} // namespace kvt::dayclose
