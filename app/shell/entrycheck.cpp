#include "shell/entrycheck.h"

#include "data/quantity.h"
#include "dialogs/messageboxes.h"

#include <QLineEdit>
#include <QLocale>

namespace kvt::shell {

namespace {

// The "is a number" test: what the general number reader takes, in the user's notation or the
// plain one.
std::optional<double> generalNumber(const QString& text)
{
    const QString body = text.trimmed();
    bool ok = false;
    double value = QLocale::system().toDouble(body, &ok);
    if (!ok)
        value = QLocale::c().toDouble(body, &ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

void refuse(dialogs::MessageBoxes& messages, const QString& message, QWidget& box)
{
    messages.critical(message);
    box.setFocus();
}

void refuse(dialogs::MessageBoxes& messages, const Failure& failure, QWidget& box)
{
    if (!failure.isTold())
        refuse(messages, failure.reason(), box);
}

bool checkEntry(dialogs::MessageBoxes& messages,
                QLineEdit& box,
                const QString& emptyMessage,
                const BoxCheck& valid)
{
    if (box.text().isEmpty()) {
        refuse(messages, emptyMessage, box);
        return false;
    }
    if (valid && !valid(box)) {
        box.setFocus();
        return false;
    }
    // A pasted text can carry a null character the user cannot see; a database server refuses
    // it outright, and the embedded file would keep a text that ends early wherever it is read
    // as a C string. Refused alike on every engine.
    if (box.text().contains(QChar(u'\0'))) {
        refuse(messages, kNullCharacterMessage, box);
        return false;
    }
    return true;
}

std::optional<qint32> checkQuantityEntry(dialogs::MessageBoxes& messages,
                                         QLineEdit& box,
                                         const NumberMessages& refusals)
{
    if (!checkEntry(messages, box, refusals.empty))
        return std::nullopt;
    const std::optional<double> number = generalNumber(box.text());
    if (!number) {
        refuse(messages, refusals.notANumber, box);
        return std::nullopt;
    }
    if (*number < 0) {
        refuse(messages, refusals.negative, box);
        return std::nullopt;
    }
    const Result<qint32> quantity = data::parseQuantity(box.text());
    if (!quantity) {
        refuse(messages, quantity.reason(), box);
        return std::nullopt;
    }
    return *quantity;
}

std::optional<data::Currency> checkAmountEntry(dialogs::MessageBoxes& messages,
                                               QLineEdit& box,
                                               const NumberMessages& refusals)
{
    if (!checkEntry(messages, box, refusals.empty))
        return std::nullopt;
    const Result<data::Currency> amount = data::Currency::parse(box.text());
    const std::optional<double> number = generalNumber(box.text());
    if (!amount && !number) {
        refuse(messages, refusals.notANumber, box);
        return std::nullopt;
    }
    if (amount ? *amount < data::Currency() : *number < 0) {
        refuse(messages, refusals.negative, box);
        return std::nullopt;
    }
    if (!amount) {
        refuse(messages, amount.reason(), box);
        return std::nullopt;
    }
    return *amount;
}

} // namespace kvt::shell
