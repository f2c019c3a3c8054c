/*
 * Works out the next zero-padded number for serials, customer codes and invoices, and adds a row
 * under it. NextIdentifier reads the largest stored number through a SessionScope, and
 * nextNumberAfter adds one within the kind's width. addUnderFreeNumber retries an insert with a
 * fresh number each time another till has taken the one tried.
 */
#include "data/identifiers.h"

#include "data/sessionscope.h"

#include <limits>

namespace kvt::data {

namespace {

const IdentifierFormat kSerial{QStringLiteral("clothes"), QStringLiteral("serialno"), 10};
const IdentifierFormat kCustomer{QStringLiteral("customer"), QStringLiteral("customerid"), 6};
const IdentifierFormat kInvoice{QStringLiteral("invoicenumber"), QStringLiteral("faktur"), 8};

QString exhausted(IdentifierKind kind, const QString& last)
{
    switch (kind) {
    case IdentifierKind::ClothSerial:
        return QStringLiteral("No new serial number can be given: the last one, %1, is the "
                              "largest this program can count to.")
            .arg(last);
    case IdentifierKind::CustomerCode:
        return QStringLiteral("No new customer code can be given: the last one, %1, is the "
                              "largest six-digit code.")
            .arg(last);
    case IdentifierKind::InvoiceNumber:
        return QStringLiteral("No new invoice number can be given: the last one, %1, is the "
                              "largest eight-digit number. Run the year-end process to start "
                              "again at 00000001.")
            .arg(last);
    }
    return {};
}

} // namespace

const IdentifierFormat& identifierFormat(IdentifierKind kind)
{
    switch (kind) {
    case IdentifierKind::ClothSerial:
        return kSerial;
    case IdentifierKind::CustomerCode:
        return kCustomer;
    case IdentifierKind::InvoiceNumber:
        break;
    }
    // InvoiceNumber, and any value outside the enumeration, both give the invoice format.
    return kInvoice;
}

Result<QString> nextNumberAfter(IdentifierKind kind, const std::optional<QString>& highest)
{
    const int width = identifierFormat(kind).width;
    // No row yet: this is the first number, for example "000001" for a customer code.
    if (!highest || highest->isEmpty())
        return QStringLiteral("1").rightJustified(width, u'0');

    bool ok = false;
    const qint32 last = highest->toInt(&ok);
    if (!ok)
        return Failure{QStringLiteral("The identifier %1 stored in the database is not a number.")
                           .arg(*highest)};
    // Checked before adding one so the addition cannot overflow; a ten-digit serial reaches this
    // limit before its width runs out.
    if (last == std::numeric_limits<qint32>::max())
        return Failure{exhausted(kind, *highest)};

    const QString next = QString::number(last + 1);
    // Past the width the count is spent: "999999" for a customer code would give the seven-digit
    // 1000000.
    if (next.size() > width)
        return Failure{exhausted(kind, *highest)};
    return next.rightJustified(width, u'0');
}

Result<QString> NextIdentifier(IdentifierKind kind)
{
    const IdentifierFormat& format = identifierFormat(kind);
    // Identifiers are zero-padded to one width, so the greatest text is the greatest number.
    const QString statement = QStringLiteral("select max(%1) as highest from %2")
                                  .arg(format.column, format.table);
    std::optional<QString> highest;
    {
        SessionScope scope;
        if (!scope.run(statement))
            return Failure::told();
        const QVariant value = scope.rows().field(QStringLiteral("highest"));
        // max over an empty table is null, which leaves `highest` empty and so starts again at the
        // first number.
        if (!value.isNull())
            highest = value.toString();
    }
    return nextNumberAfter(kind, highest);
}

} // namespace kvt::data

namespace kvt::data {

Result<QString> addUnderFreeNumber(IdentifierKind kind,
                                   const QString& wanted,
                                   const InsertUnderNumber& insert)
{
    // Every refusal means another till added a row meanwhile, so the highest number grew:
    // the loop ends unless the tills keep winning the race, which they cannot for long.
    constexpr int kAttempts = 1000;
    QString number = wanted;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // The insert answers true when the row went in, false when the number was taken, or a
        // failure, which is passed on unchanged.
        const Result<bool> added = insert(number);
        if (!added)
            return added.failure();
        if (*added)
            return number;
        // The retry reads the current highest number rather than adding one to the refused number,
        // so it skips every number taken meanwhile.
        const Result<QString> next = NextIdentifier(kind);
        if (!next)
            return next;
        number = *next;
    }
    return Failure{QStringLiteral("No free number was found for the new row: other tills took "
                                  "every one tried. Please try again.")};
}

} // namespace kvt::data
