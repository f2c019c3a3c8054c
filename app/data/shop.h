#pragma once

#include "data/clock.h"
#include "data/databaseconfig.h"

#include <QString>

#include <memory>

namespace kvt::environment {
class Settings;
}

namespace kvt::data {

// The shop the program works on, made once in main and handed to the screens' start-up and to
// each command: where its folder is, the database it keeps its data in (with the server's
// password), its settings file and the clock it reads the day and the time from. Nothing else opens the settings file: a part that needs a
// setting is handed this, or the value read from it.
struct Shop
{
    QString folder = {};
    DatabaseConfig database = {};
    // Written through at once; the same object the settings screen writes, so a change there
    // holds from the next read everywhere.
    std::shared_ptr<environment::Settings> settings = {};
    // The one clock of the program, handed to whatever reads the day or the time.
    const Clock* clock = &Clock::system();
};

} // namespace kvt::data
