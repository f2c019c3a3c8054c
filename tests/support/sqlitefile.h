#pragma once

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUuid>

#include <functional>

// A small SQLite database file holding one text, for tests of what copies database files:
// a copy is right when the text read from it is the one written to the original.
namespace sqlitefile {

// Runs `work` on a connection of its own to the file (made when missing); true when it opened.
inline bool withDatabase(const QString& path, const std::function<void(QSqlDatabase&)>& work)
{
    const QString name = QStringLiteral("sqlitefile-") + QUuid::createUuid().toString();
    bool opened = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        opened = database.open();
        if (opened)
            work(database);
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
    return opened;
}

// Makes the file (and its folder) or changes its text.
inline bool write(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    bool written = false;
    withDatabase(path, [&](QSqlDatabase& database) {
        QSqlQuery query(database);
        query.exec(QStringLiteral("create table if not exists content (text varchar(80))"));
        query.exec(QStringLiteral("delete from content"));
        query.prepare(QStringLiteral("insert into content (text) values (?)"));
        query.addBindValue(text);
        written = query.exec();
    });
    return written;
}

// The text of the file; empty when it is missing or not such a database.
inline QString read(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QString text;
    withDatabase(path, [&](QSqlDatabase& database) {
        QSqlQuery query(database);
        if (query.exec(QStringLiteral("select text from content")) && query.next())
            text = query.value(0).toString();
    });
    return text;
}

} // namespace sqlitefile
