#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kvt::odbc {

// The two stores of the ODBC installer: the machine's driver list (odbcinst.ini in
// $ODBCSYSINI, else /etc) and the user's data sources (the file $ODBCINI, else ~/.odbc.ini of
// the user's account). Everything goes through unixODBC's installer library, never through
// the ini text, so its tools read back exactly what is written here.
enum class Store { Drivers, UserDataSources };

// The names of the installed drivers, the sections of the driver list.
QStringList installedDrivers();

// The sections of a store: drivers, or the user's data sources. Empty when the store cannot
// be read.
QStringList sections(Store store);

// The names of the values of a section, in file order; nothing when the section is not there.
std::optional<QStringList> valueNames(Store store, const QString& section);

// A value of a section; nothing when the section or the value is not there. An empty value
// is there.
std::optional<QString> value(Store store, const QString& section, const QString& name);

using Values = QList<std::pair<QString, QString>>;

// Writes the user data source `name` served by the driver named `driver` (a section of the
// driver list), then its values in the given order. An existing data source of that name is
// replaced. Gives false at the first write that fails; what was written before stays.
bool writeUserDataSource(const QString& name, const QString& driver, const Values& values);

} // namespace kvt::odbc
