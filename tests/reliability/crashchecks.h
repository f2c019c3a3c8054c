#pragma once

#include <QStringList>

// The tables the crash test's check of a shop looks at after every kill, backup and restore.
// Each is read by its columns; beyond that the sale lines, invoice numbers, returns and clothes
// and the invoices' headers are checked against each other and against what the worker said it committed, the closes
// against their days, and the customer, account and other income the shop was made with must
// still be there. A table of the shop missing here is one whose rows no kill is checked on.
inline const QStringList kCrashCheckedTables = {QStringLiteral("clothes"),
                                                QStringLiteral("customer"),
                                                QStringLiteral("users"),
                                                QStringLiteral("selling"),
                                                QStringLiteral("returns"),
                                                QStringLiteral("income"),
                                                QStringLiteral("invoicenumber"),
                                                QStringLiteral("invoice"),
                                                QStringLiteral("dayclose"),
                                                QStringLiteral("daycloseseller")};
