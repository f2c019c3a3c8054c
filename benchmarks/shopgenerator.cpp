#include "shopgenerator.h"

#include "customers/customerstore.h"
#include "data/identifiers.h"
#include "data/schema.h"
#include "data/session.h"
#include "dayclose/dayclosestore.h"
#include "selling/returnsstore.h"
#include "selling/sellingstore.h"
#include "stock/clothesstore.h"
#include "users/userstore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

#include <unistd.h>

namespace kvt::bench {

namespace {

// splitmix64: small, fast, and the same sequence on every platform and library (the standard
// distributions are not), so a seed names one shop everywhere.
class Random final
{
public:
    explicit Random(quint64 seed)
        : m_state(seed)
    {}

    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A whole number from `low` to `high`, both included.
    int between(int low, int high)
    {
        return low + static_cast<int>(next() % static_cast<quint64>(high - low + 1));
    }

    template<typename List>
    const auto& pick(const List& list)
    {
        return list[static_cast<qsizetype>(next() % static_cast<quint64>(std::size(list)))];
    }

private:
    quint64 m_state;
};

const std::array kFirstNames{u"Zoë",    u"José",  u"Chloé",  u"Seán",  u"Anaïs",   u"Björn",
                             u"Renée",  u"Łucja", u"Mária",  u"Noël",  u"Amélie",  u"Ömer",
                             u"Ana",    u"Peter", u"Fatima", u"Rahul", u"Siobhán", u"Dée",
                             u"Jürgen", u"Inês",  u"Kofi",   u"Mei",   u"Olu",     u"Yara"};
const std::array kLastNames{u"O'Brien",  u"D'Arcy",   u"Núñez",     u"Müller", u"Ó Briain",
                            u"Da Silva", u"N'Diaye",  u"Kowalczyk", u"Smith",  u"O'Neill",
                            u"Lefèvre",  u"Çelik",    u"Ng",        u"Dvořák", u"Van der Berg",
                            u"D'Souza",  u"Ferreira", u"Håkansson", u"Ibáñez", u"Kim"};
const std::array kStreets{u"Rue de l'Église",
                          u"King's Road",
                          u"Calle Mayor",
                          u"Hauptstraße",
                          u"Saint Mary's Lane",
                          u"Avenida São João",
                          u"Mill Street",
                          u"Chemin du Moulin",
                          u"Baker's Row",
                          u"Market Square"};
const std::array kTowns{u"Gent",
                        u"Porto",
                        u"Kraków",
                        u"Zürich",
                        u"Cork",
                        u"Lyon",
                        u"Dakar",
                        u"Pune",
                        u"Malmö",
                        u"Sevilla"};
const std::array kGarments{u"Men's Shirt",
                           u"Women's Kurta",
                           u"Children's Jacket",
                           u"Crêpe Dress",
                           u"Piqué Polo",
                           u"Denim Jeans",
                           u"Ladies' Blouse",
                           u"Boys' Shorts",
                           u"Girls' Frock",
                           u"Silk Sari",
                           u"Wool Pullover",
                           u"Linen Trousers",
                           u"Lambs' Wool Scarf",
                           u"Café Apron"};
const std::array kCloths{u"cotton",
                         u"linen",
                         u"silk",
                         u"wool",
                         u"denim",
                         u"crêpe de chine",
                         u"piqué",
                         u"voile",
                         u"tweed",
                         u"batiste"};
const std::array kColours{u"navy",
                          u"ivory",
                          u"crimson",
                          u"olive",
                          u"beige",
                          u"charcoal",
                          u"rosé",
                          u"teal",
                          u"mustard",
                          u"lilac"};
const std::array kSizes{u"XS", u"S", u"M", u"L", u"XL", u"XXL", u"6", u"8", u"10", u"12"};
// A style's sizes: five following each other.
const std::array kLetterSizes{u"XS", u"S", u"M", u"L", u"XL", u"XXL"};
constexpr int kStyleClothes = 15;

QString text(const char16_t* value)
{
    return QString::fromUtf16(value);
}

// The longest text the screens take in these columns.
QString fitted(const QString& value, int width = 40)
{
    return value.left(width);
}

// The sales run over the ten years up to this day; fixed, so a seed gives the same shop on
// any day it is made.
const QDate kLastDay(2026, 11, 30);
// The last days of the shop that are not closed yet.
constexpr int kOpenDays = 7;

struct ClothFacts
{
    QString serialno;
    data::Currency cost;
};

QString failed(const QString& what)
{
    return QStringLiteral("%1 could not be written.").arg(what);
}

// Every write still goes through the stores, each in its own transaction as at the till; the
// generator's connection only skips waiting for the disk at every commit and keeps the journal
// in memory, and the file is flushed to disk once at the end.
bool speedUp(data::Connection& connection)
{
    QSqlQuery query(connection.database());
    return query.exec(QStringLiteral("pragma synchronous = off"))
           && query.exec(QStringLiteral("pragma journal_mode = memory"));
}

bool flushToDisk(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && ::fsync(file.handle()) == 0;
}

} // namespace

Generated generateShop(const QString& folder,
                       const ShopSize& size,
                       const std::function<void(const QString&)>& progress)
{
    const auto say = [&](const QString& line) {
        if (progress)
            progress(line);
    };
    Generated made;
    if (!data::isNewShopFolder(folder)) {
        made.error = QStringLiteral("The folder %1 is not empty: a shop is made only in a new "
                                    "folder.")
                         .arg(folder);
        return made;
    }
    data::DatabaseConfig config;
    config.filePath = QDir(folder).absoluteFilePath(data::kDatabaseFileName);
    if (const Done prepared = data::prepareShopFolder(QDir(folder).absolutePath(), config);
        !prepared) {
        made.error = prepared.reason();
        return made;
    }
    data::configureSession({config, nullptr, nullptr});
    // A log line for each of the many clothes and customers made would only slow the making
    // (and the measures after it) down.
    QLoggingCategory::setFilterRules(QStringLiteral("kvt.writes.info=false"));

    // The accounts first, on the program's session, as the login screen makes them.
    const Result<bool> first = users::userstore::addFirstAccount(kvt::data::Till{},
                                                                 kBenchAdministrator,
                                                                 kBenchAdministrator);
    const Result<bool> seller = first && *first ? users::userstore::addAccount(kvt::data::Till{},
                                                                               kBenchSeller,
                                                                               kBenchSeller,
                                                                               false)
                                                : Result<bool>(false);
    if (!seller || !*seller) {
        made.error = failed(QStringLiteral("The accounts"));
        return made;
    }

    Random random(size.seed);
    data::Connection connection(QStringLiteral("kvt-bench-generator"));
    if (!connection.open(config) || !speedUp(connection)) {
        made.error = QStringLiteral("The new database cannot be opened: %1")
                         .arg(connection.lastError().text());
        return made;
    }

    std::vector<ClothFacts> clothes;
    clothes.reserve(static_cast<size_t>(size.clothes));
    std::optional<QString> last;
    int styles = 0;
    const auto count = [&made, &say](int added) {
        const int before = made.clothes;
        made.clothes += added;
        if (made.clothes / 20000 != before / 20000)
            say(QStringLiteral("%1 clothes").arg(made.clothes / 20000 * 20000));
    };
    const auto addedOn = [&size](int i) {
        // The clothes were added over the shop's ten years, in the order of their serial numbers.
        return QDate(2016, 12, 1).addDays(qint64(i) * 3650 / std::max(1, size.clothes));
    };
    for (int i = 0; i < size.clothes;) {
        // About half the clothes come in styles of 3 colours in 5 sizes: one draw in sixteen
        // is a style of 15 clothes, the rest single clothes.
        if (size.clothes - i >= kStyleClothes && random.between(0, 15) == 0) {
            stock::ClothRange range;
            range.style = fitted(QStringLiteral("%1 %2")
                                     .arg(text(random.pick(kGarments)))
                                     .arg(++styles, 5, 10, QLatin1Char('0')));
            range.costprice = data::Currency::fromUnits(qint64(random.between(2, 400)) * 50
                                                        * data::Currency::kScale);
            range.isstiched = random.between(0, 1) == 1;
            range.listprice = data::Currency::fromUnits(range.costprice.units() * 8 / 5);
            range.dated = addedOn(i);
            const int firstColour = random.between(0, int(kColours.size()) - 1);
            const int firstSize = random.between(0, int(kLetterSizes.size()) - 5);
            for (int colour = 0; colour < 3; ++colour)
                for (int step = 0; step < 5; ++step)
                    range.cells.append({text(kColours[(firstColour + colour) % kColours.size()]),
                                        text(kLetterSizes[firstSize + step]),
                                        random.between(0, 60)});
            const Result<QStringList> added = stock::clothesstore::addRange(kvt::data::Till{},
                                                                            range,
                                                                            &connection);
            if (!added || added->size() != kStyleClothes) {
                made.error = failed(QStringLiteral("The style %1").arg(range.style));
                return made;
            }
            for (const QString& serial : *added)
                clothes.push_back({serial, range.costprice});
            last = added->constLast();
            i += kStyleClothes;
            count(kStyleClothes);
            continue;
        }
        stock::Cloth cloth;
        cloth.serialno = data::nextNumberAfter(data::IdentifierKind::ClothSerial, last).value();
        cloth.name = fitted(text(random.pick(kGarments)) + u' ' + text(random.pick(kColours)));
        cloth.description = fitted(QStringLiteral("%1, size %2, lot %3")
                                       .arg(text(random.pick(kCloths)), text(random.pick(kSizes)))
                                       .arg(random.between(1, 999)));
        // Enough stock for most of ten years' sales; a few clothes are sold below zero, as a
        // seller may confirm.
        cloth.qty = random.between(0, 60);
        cloth.costprice = data::Currency::fromUnits(qint64(random.between(2, 400)) * 50
                                                    * data::Currency::kScale);
        cloth.isstiched = random.between(0, 1) == 1;
        // Every third cloth has a tag price, three fifths above its cost. It takes no draw.
        if (i % 3 == 0)
            cloth.listprice = data::Currency::fromUnits(cloth.costprice.units() * 8 / 5);
        cloth.dated = addedOn(i);
        const Result<QString> added = stock::clothesstore::addCloth(kvt::data::Till{},
                                                                    cloth,
                                                                    &connection);
        if (!added || *added != cloth.serialno) {
            made.error = failed(QStringLiteral("The cloth %1").arg(cloth.serialno));
            return made;
        }
        clothes.push_back({cloth.serialno, cloth.costprice});
        last = cloth.serialno;
        ++i;
        count(1);
    }

    QStringList codes;
    codes.reserve(size.customers);
    last.reset();
    for (int i = 0; i < size.customers; ++i) {
        const QString code = data::nextNumberAfter(data::IdentifierKind::CustomerCode, last).value();
        const QString name = fitted(text(random.pick(kFirstNames)) + u' '
                                    + text(random.pick(kLastNames)));
        const QString address = fitted(
            QStringLiteral("%1 %2, %3")
                .arg(random.between(1, 250))
                .arg(text(random.pick(kStreets)), text(random.pick(kTowns))));
        const QString phones = QStringLiteral("0%1%2")
                                   .arg(random.between(100, 999))
                                   .arg(random.between(100000, 999999));
        const Result<QString> added = customers::customerstore::addCustomer(kvt::data::Till{},
                                                                            code,
                                                                            name,
                                                                            address,
                                                                            phones,
                                                                            &connection);
        if (!added || *added != code) {
            made.error = failed(QStringLiteral("The customer %1").arg(code));
            return made;
        }
        // About one customer in three owes the shop something.
        if (random.between(1, 3) == 1) {
            const data::Currency dues = data::Currency::fromUnits(qint64(random.between(1, 2000))
                                                                  * 25 * data::Currency::kScale);
            const Result<int> set = customers::customerstore::setDues(kvt::data::Till{},
                                                                      code,
                                                                      name,
                                                                      dues,
                                                                      std::nullopt,
                                                                      &connection);
            if (!set || *set != 1) {
                made.error = failed(QStringLiteral("The dues of %1").arg(code));
                return made;
            }
            ++made.customersWithDues;
        }
        codes.append(code);
        last = code;
        if (++made.customers % 10000 == 0)
            say(QStringLiteral("%1 customers").arg(made.customers));
    }

    if (size.lines > 0 && (clothes.empty() || codes.isEmpty())) {
        made.error = QStringLiteral("Sales need at least one cloth and one customer.");
        return made;
    }
    const QDate firstDay = kLastDay.addYears(-10).addDays(1);
    const qint64 days = firstDay.daysTo(kLastDay) + 1;
    last.reset();
    while (made.lines < size.lines) {
        const QString invoice = data::nextNumberAfter(data::IdentifierKind::InvoiceNumber, last)
                                    .value();
        // The invoices follow each other through the ten years.
        const QDate day = firstDay.addDays(qint64(made.lines) * days / size.lines);
        const QString& customer = random.pick(codes);
        const int count = std::min(random.between(1, 8), size.lines - made.lines);
        QList<std::pair<QString, int>> sold; // each line's cloth and quantity
        for (int i = 0; i < count; ++i) {
            const ClothFacts& cloth = random.pick(clothes);
            selling::SaleLine line;
            line.invoice = invoice;
            line.serialno = cloth.serialno;
            line.customerid = customer;
            line.qty = random.between(1, 3);
            // Sold at a margin of 10 to 60 percent, in whole amounts as typed at the till.
            const qint64 whole = cloth.cost.units() / data::Currency::kScale;
            line.price = data::Currency::fromUnits(whole * random.between(110, 160) / 100
                                                   * data::Currency::kScale);
            line.dated = day;
            line.costprice = cloth.cost;
            const Result<QString> saved = selling::sellingstore::saveLine(kvt::data::Till{},
                                                                          line,
                                                                          i == 0,
                                                                          &connection);
            if (!saved || *saved != invoice) {
                made.error = failed(QStringLiteral("A line of invoice %1").arg(invoice));
                return made;
            }
            sold.append({line.serialno, line.qty});
            if (++made.lines % 100000 == 0)
                say(QStringLiteral("%1 sale lines").arg(made.lines));
        }
        last = invoice;
        ++made.invoices;

        // One customer in ten of the invoices also hands over money outside the sale that day,
        // of an amount following from the invoice's number: no draw of the random numbers, so
        // the rest of the shop is as it was before other income was made.
        if (made.invoices % 10 == 0) {
            const data::Currency amount = data::Currency::fromUnits(qint64(made.invoices % 7 + 1)
                                                                    * 500 * data::Currency::kScale);
            if (!selling::sellingstore::addIncome(kvt::data::Till{.user = kBenchSeller},
                                                  customer,
                                                  amount,
                                                  day,
                                                  &connection)) {
                made.error = failed(
                    QStringLiteral("Other income on %1").arg(day.toString(Qt::ISODate)));
                return made;
            }
            ++made.incomes;
        }

        // About 3 % of the lines come back, on one credit note for the invoice. A cloth sold
        // twice on the invoice is left alone: its lines are returned as one.
        QString creditnote;
        for (const auto& [serialno, qty] : sold) {
            if (random.between(1, 100) > 3)
                continue;
            const auto sameCloth = [&](const std::pair<QString, int>& other) {
                return other.first == serialno;
            };
            if (std::count_if(sold.cbegin(), sold.cend(), sameCloth) > 1)
                continue;
            selling::ReturnLine back;
            back.creditnote = creditnote;
            back.invoice = invoice;
            back.serialno = serialno;
            back.qty = random.between(1, qty);
            back.refund = random.between(0, 1) == 1 ? selling::Refund::Credit
                                                    : selling::Refund::Cash;
            back.reason = QStringLiteral("Wrong size");
            back.dated = day;
            const Result<QString> saved
                = selling::returnsstore::saveReturn(kvt::data::Till{.user = kBenchSeller},
                                                    back,
                                                    &connection);
            if (!saved) {
                made.error = failed(QStringLiteral("A return on invoice %1").arg(invoice));
                return made;
            }
            if (creditnote.isEmpty()) {
                creditnote = *saved;
                last = creditnote;
                ++made.creditNotes;
            }
            ++made.returns;
        }
    }

    // Every day is closed at its end, but the last week's, which the keeper has not closed yet:
    // the cash counted is what was expected, on about one day in ten a little more or less.
    const QDate lastClosed = kLastDay.addDays(-kOpenDays);
    for (QDate day = firstDay; size.lines > 0 && day <= lastClosed; day = day.addDays(1)) {
        const Result<dayclose::DayFigures> figures
            = dayclose::dayclosestore::dayFigures(day, &connection);
        qint64 counted = figures ? figures->expected.units() : 0;
        if (random.between(1, 10) == 1)
            counted += qint64(random.between(-20, 20)) * data::Currency::kScale / 2;
        if (!figures
            || !dayclose::dayclosestore::closeDay(kvt::data::Till{.user = kBenchAdministrator},
                                                  day,
                                                  data::Currency::fromUnits(counted),
                                                  &connection)) {
            made.error = failed(QStringLiteral("The close of %1").arg(day.toString(Qt::ISODate)));
            return made;
        }
        if (++made.closes % 1000 == 0)
            say(QStringLiteral("%1 days closed").arg(made.closes));
    }

    {
        QSqlQuery query(connection.database());
        query.exec(QStringLiteral("pragma journal_mode = delete"));
    }
    connection.database().close();
    if (!flushToDisk(config.filePath))
        made.error = QStringLiteral("The database could not be flushed to disk.");
    return made;
}

} // namespace kvt::bench
