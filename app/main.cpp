#include "commandline.h"
#include "commands/commands.h"
#include "data/schema.h"
#include "data/session.h"
#include "desktop/fonts.h"
#include "dialogs/qtmessageboxes.h"
#include "environment/paths.h"
#include "environment/settings.h"
#include "process/programend.h"
#include "secrets/keychainstore.h"
#include "settings/passwordkeeper.h"
#include "shell/splash.h"
#include "startup.h"

#include <QApplication>
#include <QTextStream>

namespace {

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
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
    // Read before the window system is opened: help, version and mistakes need no display.
    const kvt::CommandLine commandLine = kvt::parseCommandLine(argumentsOf(argc, argv));
    switch (commandLine.action) {
    case kvt::CommandLine::Action::ShowHelp:
        QTextStream(stdout) << commandLine.text;
        return 0;
    case kvt::CommandLine::Action::ShowVersion:
        return printVersion(argc, argv);
    case kvt::CommandLine::Action::Refuse:
        QTextStream(stderr) << commandLine.text;
        return kvt::kCommandLineErrorStatus;
    case kvt::CommandLine::Action::Run:
    case kvt::CommandLine::Action::InitDatabase:
        break;
    case kvt::CommandLine::Action::MoveToServer:
    case kvt::CommandLine::Action::MoveToFile: {
        // Without a display, and says what happened.
        const QCoreApplication app(argc, argv);
        return kvt::commands::exitStatus(kvt::commands::moveShop(commandLine));
    }
    case kvt::CommandLine::Action::Labels:
    case kvt::CommandLine::Action::Report:
    case kvt::CommandLine::Action::Receipt:
        // Written without a display, for scripts and the monthly export.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVT"));
    QApplication::setApplicationVersion(QStringLiteral(KVT_VERSION));

    kvt::desktop::installFontSubstitutions();
    const QString installationFolder = kvt::environment::installationFolder(
        QApplication::applicationDirPath());
    kvt::dialogs::QtMessageBoxes messages;
    kvt::process::ImmediateProgramEnd programEnd;
    const bool withoutDisplay = commandLine.action == kvt::CommandLine::Action::Report
                                || commandLine.action == kvt::CommandLine::Action::Labels
                                || commandLine.action == kvt::CommandLine::Action::Receipt;
    // The shop, made once here and handed to the screens or the command. Settings the program
    // does not know end it before anything is opened: on a mistyped backend it would otherwise
    // start on the embedded database, unnoticed.
    const kvt::Result<kvt::data::Shop> opened = kvt::commands::openShop(commandLine.home);
    if (!opened) {
        if (withoutDisplay)
            QTextStream(stderr) << opened.reason() << '\n';
        else
            messages.critical(opened.reason());
        return 1;
    }
    const kvt::data::Shop& shop = *opened;
    switch (commandLine.action) {
    case kvt::CommandLine::Action::Report:
        return kvt::commands::exitStatus(
            kvt::commands::writeReport(commandLine, shop, installationFolder, messages, programEnd));
    case kvt::CommandLine::Action::Labels:
        return kvt::commands::exitStatus(
            kvt::commands::writeLabels(commandLine, shop, installationFolder));
    case kvt::CommandLine::Action::Receipt:
        return kvt::commands::exitStatus(kvt::commands::printReceipt(commandLine, shop));
    default:
        break;
    }

    const kvt::data::DatabaseConfig& config = shop.database;
    const QString safetyCopyFolder = shop.settings->safetyCopyFolder();
    const kvt::Done prepared
        = commandLine.action == kvt::CommandLine::Action::InitDatabase
              ? kvt::data::initShopDatabase(shop.folder, config, safetyCopyFolder)
              : kvt::data::prepareShopFolder(shop.folder, config, safetyCopyFolder);
    if (!prepared) {
        messages.critical(prepared.reason());
        return 1;
    }
    kvt::data::configureSession({config, &messages, &programEnd});

    // The settings screen keeps a typed server password where the program reads it.
    kvt::secrets::KeychainStore keyring;
    const QString databaseFile = config.backend == kvt::data::Backend::Sqlite ? config.filePath
                                                                              : QString();
    kvt::Startup startup(
        {.menu = {.messages = messages,
                  .programEnd = programEnd,
                  .installationFolder = installationFolder,
                  .databaseFile = databaseFile,
                  .safetyCopyFolder = safetyCopyFolder,
                  .safetyCopyKeep = shop.settings->safetyCopyKeep()},
         .shop = shop,
         .aboutContacts = kvt::shell::AboutContacts::fromSettings(*shop.settings),
         .passwords = std::make_shared<kvt::settings::ServerPasswords>(*shop.settings, keyring)});

    // The splash screen hands over to the login screen, whose load runs the data-source check.
    auto* splash = new kvt::shell::Splash({messages, installationFolder, {}});
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(splash, &kvt::shell::Splash::handOver, &startup, &kvt::Startup::showLogin);
    splash->start();
    return app.exec();
}
