#include "data/databaseconfig.h"
#include "data/schema.h"
#include "data/session.h"
#include "desktop/fonts.h"
#include "dialogs/qtmessageboxes.h"
#include "environment/paths.h"
#include "environment/settings.h"
#include "process/programend.h"
#include "shell/splash.h"
#include "startup.h"

#include <QApplication>
#include <QTextStream>

namespace {

bool asksForVersion(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--version") == 0)
            return true;
    return false;
}

// Answers without a display, so an installation can be checked from a terminal.
int printVersion(int argc, char* argv[])
{
    const QCoreApplication app(argc, argv);
    QTextStream(stdout) << "KVT " << KVT_VERSION << '\n'
                        << "installation folder: "
                        << kvt::environment::installationFolder(
                               QCoreApplication::applicationDirPath())
                        << '\n';
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (asksForVersion(argc, argv))
        return printVersion(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVT"));
    QApplication::setApplicationVersion(QStringLiteral(KVT_VERSION));
    const QStringList arguments = QApplication::arguments();

    kvt::desktop::installFontSubstitutions();
    const kvt::environment::Settings settings;
    const QString shopFolder = kvt::environment::shopFolder(arguments);
    const QString installationFolder = kvt::environment::installationFolder(
        QApplication::applicationDirPath());
    const kvt::data::DatabaseConfig config = kvt::data::DatabaseConfig::fromSettings(settings,
                                                                                     shopFolder);
    kvt::dialogs::QtMessageBoxes messages;
    kvt::process::ImmediateProgramEnd programEnd;

    const QString setupError = arguments.contains(QStringLiteral("--init-database"))
                                   ? kvt::data::createShopTables(config, false)
                                   : kvt::data::prepareShopFolder(shopFolder,
                                                                  config,
                                                                  settings.safetyCopyFolder());
    if (!setupError.isEmpty()) {
        messages.critical(setupError);
        return 1;
    }
    kvt::data::configureSession({config, &messages, &programEnd});

    const QString databaseFile = config.backend == kvt::data::Backend::Sqlite ? config.filePath
                                                                              : QString();
    kvt::Startup startup({.menu = {.messages = messages,
                                   .programEnd = programEnd,
                                   .installationFolder = installationFolder,
                                   .databaseFile = databaseFile,
                                   .safetyCopyFolder = settings.safetyCopyFolder(),
                                   .safetyCopyKeep = settings.safetyCopyKeep()},
                          .aboutContacts = kvt::shell::AboutContacts::fromSettings(settings)});

    // The splash screen hands over to the login screen, whose load runs the data-source check.
    auto* splash = new kvt::shell::Splash({messages, installationFolder, {}});
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(splash, &kvt::shell::Splash::handOver, &startup, &kvt::Startup::showLogin);
    splash->start();
    return app.exec();
}
