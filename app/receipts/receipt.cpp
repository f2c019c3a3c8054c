/*
 * Lays out receipts and figure slips for a receipt roll as one report page whose height grows with
 * its content. ReceiptLayout keeps a running vertical position, m_y, that every placing call reads
 * and then moves down, so the order of the calls is the order on paper. All items go into one
 * ReportPage, and each text item indexes into the page's single UTF-8 buffer. layOutReceipt and
 * layOutSlip both begin with the shop head and end with document(), which sizes the page to the
 * final m_y; paintReceipt hands that page to the report engine to paint at the roll's dot width.
 */
#include "receipts/receipt.h"

#include "barcode/code128.h"
#include "environment/dayformat.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace kvt::receipts {

namespace {

using reportengine::FontRole;
using reportengine::PackedItem;

// Top margin, because m_y starts here; it is also the side margin that inner() uses and the bottom
// margin that document() adds.
constexpr double kMargin = 4;
// Extra space after each wrapped block and after each two-sided line.
constexpr double kLineGap = 1.5;
// The most height a logo may take; a wide logo is limited by the inner width instead.
constexpr double kLogoHeight = 50;
// An invoice's barcode as the invoice prints it, 40 x 12 mm, narrower on a narrow roll.
constexpr double kBarcodeWidth = 40 * 72 / 25.4;
// Both sizes convert millimetres to points at 72 points an inch, giving about 113.4 x 34.0 points.
// On a 576-dot roll the inner width is about 196.3 points, so the full 40 mm fits; the barcode is
// narrowed only when the inner width is below 113.4 points.
constexpr double kBarcodeHeight = 12 * 72 / 25.4;

// Formats an amount with the head's currency sign.
QString money(const ReceiptHead& head, data::Currency amount)
{
    return amount.toShownText(head.currencySign);
}

// Each placing call puts its items at the current m_y and then moves m_y past them, so nothing is
// placed above an earlier item; the page is taken once, at the end, through document().
class ReceiptLayout
{
public:
    ReceiptLayout(double width)
        : m_width(width)
    {}

    // A text broken into lines within the width, at spaces where it can and anywhere where a
    // word alone is too wide.
    void wrapped(const QString& text, FontRole role, Qt::Alignment alignment = Qt::AlignLeft)
    {
        // An empty text places nothing and adds no gap, so callers can pass optional fields such
        // as the address or the footer without checking them.
        if (text.isEmpty())
            return;
        const QFont font = reportengine::reportFont(role);
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // Every line gets the inner width, and lines are made until the text is used up.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(inner());
        layout.endLayout();
        // Each line advances m_y by the font's full height: a name that wraps to three lines at a
        // 12-point height takes 36 points, plus kLineGap.
        const double height = QFontMetricsF(font).height();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            // Each line's slice is trimmed because a break at a space leaves that space on the
            // line, which would shift right-aligned or centred text.
            add(QRectF(kMargin, m_y, inner(), height),
                text.mid(line.textStart(), line.textLength()).trimmed(),
                alignment | Qt::AlignVCenter,
                role);
            m_y += height;
        }
        m_y += kLineGap;
    }

    // A text on the left and another on the right of one line (the amount of a line, say).
    void twoSides(const QString& left, const QString& right, FontRole role)
    {
        const QFont font = reportengine::reportFont(role);
        const QFontMetricsF metrics(font);
        // The one point of slack on the amount's width, and the 6 points in the test below, keep
        // the two texts from touching.
        const double rightWidth = metrics.horizontalAdvance(right) + 1;
        // A left text that reaches into the amount goes on a line of its own above it.
        if (metrics.horizontalAdvance(left) + rightWidth + 6 > inner()) {
            wrapped(left, role);
            // Cancels the gap that wrapped added, so the amount's row follows the left text's last
            // line directly; the row's own gap is added at the end.
            m_y -= kLineGap;
            add(QRectF(kMargin, m_y, inner(), metrics.height()),
                right,
                Qt::AlignRight | Qt::AlignVCenter,
                role);
        } else {
            // Both texts share one rectangle across the inner width and differ only in alignment,
            // so they sit on the same row.
            add(QRectF(kMargin, m_y, inner(), metrics.height()),
                left,
                Qt::AlignLeft | Qt::AlignVCenter,
                role);
            add(QRectF(kMargin, m_y, inner(), metrics.height()),
                right,
                Qt::AlignRight | Qt::AlignVCenter,
                role);
        }
        m_y += metrics.height() + kLineGap;
    }

    // Adds a zero-height item across the inner width, 2 points below the text above it and 3
    // points above the next.
    void rule()
    {
        m_y += 2;
        m_page.items.append(PackedItem{float(kMargin), float(m_y), float(inner()), 0});
        m_y += 3;
    }

    void space(double points) { m_y += points; }

    void barcode(const QString& value)
    {
        // A value that Code 128 cannot encode places nothing and takes no height.
        if (!barcode::checkCode128(value))
            return;
        // The barcode is centred on the full roll width, not within the margins.
        const double width = std::min(kBarcodeWidth, inner());
        add(QRectF((m_width - width) / 2, m_y, width, kBarcodeHeight), value, 0, FontRole::Text);
        // Marks the item that add has just appended, so these two lines must stay in this order.
        m_page.items.last().barcode = true;
        m_y += kBarcodeHeight + 2;
    }

    // The shop as every slip begins: its logo, name, address, phone and tax number.
    void shop(const ReceiptHead& head)
    {
        // When m_logo is still null after this, no room is kept for a logo.
        if (!head.logoFile.isEmpty())
            m_logo = reportengine::readLogo(head.logoFile);
        if (!m_logo.isNull()) {
            // The logo is scaled to fit the inner width by 50 points, keeping its shape. For
            // example, a 400 x 200 logo on a 576-dot roll (inner width about 196.3) scales by
            // min(196.3/400, 50/200) = 0.25 to 100 x 50, and is then centred.
            const QSizeF fitted = QSizeF(m_logo.size())
                                      .scaled(QSizeF(inner(), kLogoHeight), Qt::KeepAspectRatio);
            m_logoRect = QRectF(QPointF((m_width - fitted.width()) / 2, m_y), fitted);
            m_y += fitted.height() + 4;
        }
        wrapped(head.name, FontRole::Title, Qt::AlignHCenter);
        wrapped(head.address, FontRole::Text, Qt::AlignHCenter);
        wrapped(head.phone, FontRole::Text, Qt::AlignHCenter);
        // Checked here because the prefix would make the text non-empty, which would defeat
        // wrapped's own empty check.
        if (!head.taxNumber.isEmpty())
            wrapped(QStringLiteral("Tax No. %1").arg(head.taxNumber),
                    FontRole::Text,
                    Qt::AlignHCenter);
        rule();
    }

    reportengine::ReportDocument document()
    {
        reportengine::ReportDocument done;
        // The page height is the final m_y plus kMargin, so the bottom margin equals the top
        // margin that m_y started from.
        done.pageSize = QSizeF(m_width, m_y + kMargin);
        done.pages = {m_page};
        done.logo = m_logo;
        done.logoRect = m_logoRect;
        return done;
    }

private:
    // Width left between the two side margins.
    double inner() const { return m_width - 2 * kMargin; }

    // Appends one text item. Its text goes onto the page's shared UTF-8 buffer; the item records
    // the buffer's size before the append as its offset and the byte count as its length, so the
    // offset must be read before texts grows.
    void add(const QRectF& rect, const QString& text, int alignment, FontRole role)
    {
        const QByteArray utf8 = text.toUtf8();
        m_page.items.append(PackedItem{float(rect.x()),
                                       float(rect.y()),
                                       float(rect.width()),
                                       float(rect.height()),
                                       quint32(m_page.texts.size()),
                                       quint16(utf8.size()),
                                       quint16(alignment),
                                       role});
        m_page.texts += utf8;
    }

    double m_width;
    // Next free vertical position in points; it only grows, apart from the gap that twoSides
    // cancels.
    double m_y = kMargin;
    reportengine::ReportPage m_page;
    // Kept apart from the page items and passed to the document together with its rectangle.
    QImage m_logo;
    QRectF m_logoRect;
};

} // namespace

double rollPoints(int dots)
{
    return dots * 72.0 / 203.0;
}

reportengine::ReportDocument layOutReceipt(const Receipt& receipt,
                                           const ReceiptHead& head,
                                           int dots,
                                           const QDateTime& printed)
{
    ReceiptLayout layout(rollPoints(dots));
    layout.shop(head);
    layout.wrapped(receipt.isCreditNote() ? QStringLiteral("Credit Note")
                                          : QStringLiteral("Receipt"),
                   FontRole::Title,
                   Qt::AlignHCenter);
    // A credit note names both its own number and the invoice it credits; the barcode below
    // encodes only receipt.invoice.
    layout.wrapped(receipt.isCreditNote() ? QStringLiteral("Credit Note No. %1 for Invoice No. %2")
                                                .arg(receipt.invoice, receipt.originalInvoice)
                                          : QStringLiteral("Invoice No. %1").arg(receipt.invoice),
                   FontRole::Bold,
                   Qt::AlignHCenter);
    layout.barcode(receipt.invoice);
    // The left side is the receipt's own date, and the right side is the time taken from
    // `printed`, not from the sale.
    layout.twoSides(receipt.dated.toString(environment::dayFormat()),
                    printed.time().toString(environment::timeFormat()),
                    FontRole::Text);
    if (!receipt.seller.isEmpty())
        layout.wrapped(QStringLiteral("Seller: %1").arg(receipt.seller), FontRole::Text);
    layout.rule();
    // Each line prints the bold name, then the description when there is one, then quantity x unit
    // price on the left with the line amount on the right, followed by 2 points of space.
    for (const ReceiptLine& line : receipt.lines) {
        layout.wrapped(line.name, FontRole::Bold);
        layout.wrapped(line.description, FontRole::Text);
        // The store gives no receipt whose amounts do not fit.
        layout.twoSides(QStringLiteral("%1 x %2").arg(line.qty).arg(money(head, line.price)),
                        money(head, line.amount().value_or(data::Currency())),
                        FontRole::Text);
        layout.space(2);
    }
    layout.rule();
    // The total's caption and amount both use the title font, so a long amount can push the
    // caption onto a line of its own through twoSides.
    layout.twoSides(receipt.isCreditNote() ? QStringLiteral("Credit Note Total")
                                           : QStringLiteral("Total"),
                    money(head, receipt.total().value_or(data::Currency())),
                    FontRole::Title);
    layout.space(4);
    layout.wrapped(head.footer, FontRole::Text, Qt::AlignHCenter);
    return layout.document();
}

reportengine::ReportDocument layOutSlip(const QString& title,
                                        const QStringList& underTitle,
                                        const QList<SlipBlock>& blocks,
                                        const ReceiptHead& head,
                                        int dots)
{
    // Every block opens with a rule, and one last rule closes the slip; with no blocks, the slip
    // is the head, the title lines and one rule.
    ReceiptLayout layout(rollPoints(dots));
    layout.shop(head);
    layout.wrapped(title, FontRole::Title, Qt::AlignHCenter);
    for (const QString& line : underTitle)
        layout.wrapped(line, FontRole::Text, Qt::AlignHCenter);
    for (const SlipBlock& block : blocks) {
        layout.rule();
        layout.wrapped(block.heading, FontRole::Bold);
        for (const auto& [caption, figure] : block.lines)
            layout.twoSides(caption, figure, FontRole::Text);
    }
    layout.rule();
    return layout.document();
}

QImage paintReceipt(const Receipt& receipt,
                    const ReceiptHead& head,
                    int dots,
                    const QDateTime& printed)
{
    // Lays out and paints at the same dot count, so the painted strip matches the layout's width.
    return reportengine::paintStrip(layOutReceipt(receipt, head, dots, printed), dots);
}

} // namespace kvt::receipts
