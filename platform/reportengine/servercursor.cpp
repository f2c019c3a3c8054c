/*
 * Opens a server-side cursor through libpq's connection under Qt's driver. It starts a read-only
 * transaction, rewrites the statement's ? placeholders into libpq's $n form, and turns each bound
 * value into text. It then declares the cursor, with the values passed to the server separately
 * through PQexecParams. The transaction is not ended here, because a cursor declared without hold
 * lives only inside its transaction.
 */
#include "reportengine/servercursor.h"

#include "serverlink/serverhandle.h"

#include <QDate>

#include <libpq-fe.h>

#include <vector>

namespace kvt::reportengine {

using serverlink::serverHandle;

namespace {

// "?" placeholders, outside quoted text, become $1, $2...: the values go to the server beside
// the statement, never into it.
QString numberedPlaceholders(const QString& statement)
{
    QString result;
    result.reserve(statement.size() + 8);
    QChar quote;
    int number = 0;
    for (const QChar c : statement) {
        // Inside quotes only the same quote character closes; a doubled '' closes and reopens at
        // once, so the ? in 'it''s ?' stays. For a = ? and b = ? the result is a = $1 and b = $2.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            result += u'$' + QString::number(++number);
            continue;
        }
        result += c;
    }
    return result;
}

QByteArray parameterText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::Bool:
        // Spelled out so the server reads it as a boolean literal.
        return value.toBool() ? "true" : "false";
    default:
        return value.toString().toUtf8();
    }
}

QString resultError(PGresult* result, PGconn* connection)
{
    // A null result has no message of its own, so the connection's last error is used.
    const char* message = result ? PQresultErrorMessage(result) : PQerrorMessage(connection);
    return QString::fromUtf8(message).trimmed();
}

} // namespace

bool isServerConnection(const QSqlDatabase& database)
{
    return serverHandle(database) != nullptr;
}

Done declareServerCursor(QSqlDatabase& database,
                         const QString& name,
                         const QString& statement,
                         const QVariantList& values)
{
    PGconn* connection = serverHandle(database);
    if (!connection)
        return Failure{QStringLiteral("not a server connection")};
    PGresult* begun = PQexec(connection, "begin read only");
    const bool inTransaction = PQresultStatus(begun) == PGRES_COMMAND_OK;
    const QString error = inTransaction ? QString() : resultError(begun, connection);
    PQclear(begun);
    if (!inTransaction)
        return Done::fromReason(error);

    std::vector<QByteArray> texts;
    std::vector<const char*> parameters;
    // Reserving means the vector never reallocates while pointers into its elements are being
    // collected.
    texts.reserve(values.size());
    for (const QVariant& value : values) {
        texts.push_back(parameterText(value));
        // A null QVariant goes as a null pointer, which libpq sends as SQL NULL whatever its type.
        parameters.push_back(value.isNull() ? nullptr : texts.back().constData());
    }
    const QByteArray declare = QStringLiteral("declare %1 no scroll cursor for %2")
                                   .arg(name, numberedPlaceholders(statement))
                                   .toUtf8();
    // With no types the server infers each parameter's type from the statement; with no lengths or
    // formats every value is text, and the result is asked for as text.
    PGresult* declared = PQexecParams(connection,
                                      declare.constData(),
                                      int(parameters.size()),
                                      nullptr,
                                      parameters.data(),
                                      nullptr,
                                      nullptr,
                                      0);
    const QString declareError = PQresultStatus(declared) == PGRES_COMMAND_OK
                                     ? QString()
                                     : resultError(declared, connection);
    PQclear(declared);
    return Done::fromReason(declareError);
}

} // namespace kvt::reportengine
