/*
 * Turns the row structs into parameterised inserts and runs them. Each insert overload lists its
 * table's columns with the row's values. named builds the statement with one placeholder per
 * column, in the same order. prepare, bind and exec then bind those values by position.
 */
#include "rows.h"

#include <QStringList>

#include <initializer_list>
#include <utility>

namespace rows {

namespace {

// Table and column names go into the text as given, case included; only the values are bound. For
// users the statement is "insert into users (loginid, pass, isadmin) values (?, ?, ?)", with the
// values in that order.
Insert named(const char* table, std::initializer_list<std::pair<const char*, QVariant>> fields)
{
    QStringList columns;
    QStringList marks;
    Insert insert;
    for (const auto& [column, value] : fields) {
        columns << QLatin1StringView(column);
        marks << QStringLiteral("?");
        insert.values << value;
    }
    // Columns, marks and values grow together in one pass, so the nth mark always binds the nth
    // value.
    insert.statement = QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(QLatin1StringView(table),
                                columns.join(QStringLiteral(", ")),
                                marks.join(QStringLiteral(", ")));
    return insert;
}

} // namespace

Insert insert(const Cloth& row)
{
    // The list order is the binding order. A field added to a struct is written only once it is
    // listed here too.
    return named("clothes",
                 {{"serialno", row.serialno},
                  {"name", row.name},
                  {"description", row.description},
                  {"qty", row.qty},
                  {"costprice", row.costprice},
                  {"isstiched", row.isstiched},
                  {"listprice", row.listprice},
                  {"dated", row.dated},
                  {"style", row.style},
                  {"size", row.size},
                  {"colour", row.colour}});
}

Insert insert(const Customer& row)
{
    // Address and Phones are written with capitals, unlike the struct's fields.
    return named("customer",
                 {{"customerid", row.customerid},
                  {"name", row.name},
                  {"Address", row.address},
                  {"Phones", row.phones},
                  {"dues", row.dues}});
}

Insert insert(const User& row)
{
    // Each value is written as the row carries it, `pass` included; nothing here changes it.
    return named("users", {{"loginid", row.loginid}, {"pass", row.pass}, {"isadmin", row.isadmin}});
}

Insert insert(const SaleLine& row)
{
    return named("selling",
                 {{"invoice", row.invoice},
                  {"serialno", row.serialno},
                  {"customerid", row.customerid},
                  {"qty", row.qty},
                  {"price", row.price},
                  {"Dated", row.dated},
                  {"costprice", row.costprice},
                  {"loginid", row.loginid}});
}

Insert insert(const Return& row)
{
    return named("returns",
                 {{"creditnote", row.creditnote},
                  {"lineno", row.lineno},
                  {"invoice", row.invoice},
                  {"serialno", row.serialno},
                  {"qty", row.qty},
                  {"refund", row.refund},
                  {"reason", row.reason},
                  {"loginid", row.loginid},
                  {"Dated", row.dated}});
}

Insert insert(const Income& row)
{
    return named("income",
                 {{"customerid", row.customerid}, {"amount", row.amount}, {"Dated", row.dated}});
}

Insert insert(const InvoiceNumber& row)
{
    return named("invoicenumber", {{"faktur", row.faktur}, {"Dated", row.dated}});
}

Insert insert(const DayClose& row)
{
    return named("dayclose",
                 {{"closeno", row.closeno},
                  {"closeday", row.closeday},
                  {"loginid", row.loginid},
                  {"invoices", row.invoices},
                  {"sold", row.sold},
                  {"cashrefunds", row.cashrefunds},
                  {"creditrefunds", row.creditrefunds},
                  {"income", row.income},
                  {"expected", row.expected},
                  {"counted", row.counted},
                  {"difference", row.difference},
                  {"closedat", row.closedat}});
}

Insert insert(const DayCloseSeller& row)
{
    return named("daycloseseller",
                 {{"closeno", row.closeno},
                  {"loginid", row.loginid},
                  {"invoices", row.invoices},
                  {"sold", row.sold},
                  {"cashrefunds", row.cashrefunds},
                  {"creditrefunds", row.creditrefunds}});
}

Insert insert(const Invoice& row)
{
    return named("invoice",
                 {{"invoice", row.invoice},
                  {"kind", row.kind},
                  {"original", row.original},
                  {"Dated", row.dated},
                  {"customerid", row.customerid},
                  {"loginid", row.loginid},
                  {"state", row.state},
                  {"qty", row.qty},
                  {"amount", row.amount},
                  {"cost", row.cost}});
}

bool prepare(QSqlQuery& query, const Insert& insert)
{
    return query.prepare(insert.statement);
}

void bind(QSqlQuery& query, const Insert& insert)
{
    // Binding by position from 0 matches the marks in the order named wrote them. The query must
    // already hold this insert's prepared statement.
    for (qsizetype i = 0; i < insert.values.size(); ++i)
        query.bindValue(int(i), insert.values.at(i));
}

bool exec(QSqlQuery& query, const Insert& insert)
{
    // A failed prepare returns false before any binding. Its reason, like that of a failed exec,
    // is left in query.lastError().
    if (!prepare(query, insert))
        return false;
    bind(query, insert);
    return query.exec();
}

} // namespace rows
