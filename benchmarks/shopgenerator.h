#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace kvt::bench {

// How big a shop to make. The same seed makes the same shop, row for row.
struct ShopSize
{
    int clothes = 100000;
    int customers = 50000;
    int lines = 1000000;
    quint64 seed = 1;
};

struct Generated
{
    QString error; // empty on success
    int clothes = 0;
    int customers = 0;
    int customersWithDues = 0;
    int lines = 0;    // sale lines
    int invoices = 0; // sale invoices
    int returns = 0;  // returned lines, each a credit-note line in selling and a returns row
    int creditNotes = 0;
    int closes = 0;  // closed days
    int incomes = 0; // amounts handed over outside a sale (other income)
};

// The accounts every generated shop has (user ID, password), the first an administrator.
inline const QString kBenchAdministrator = QStringLiteral("admin");
inline const QString kBenchSeller = QStringLiteral("seller");

// Makes a new shop in `folder` (missing or empty) as the program makes one, and fills it
// through the program's own stores: clothes with their stock, customers with dues, invoices of
// one to eight lines over ten years (each line lowering the cloth's stock as a sale does),
// about one line in thirty-three partly or wholly returned on a credit note the day it was sold
// (the stock put back as a return does), other income with one invoice in ten, every day closed
// but the last week's, and two accounts. `progress` hears a line now and then.
Generated generateShop(const QString& folder,
                       const ShopSize& size,
                       const std::function<void(const QString&)>& progress = {});

} // namespace kvt::bench
