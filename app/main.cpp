#include "commandline.h"
#include "data/databaseconfig.h"
#include "data/schema.h"
#include "data/serverpassword.h"
#include "data/session.h"
#include "data/till.h"
#include "desktop/fonts.h"
#include "dialogs/qtmessageboxes.h"
#include "environment/paths.h"
#include "environment/settings.h"
#include "labels/labelprint.h"
#include "maintenance/shopcopy.h"
#include "process/programend.h"
#include "receipts/receiptprint.h"
#include "reports/reportsstore.h"
#include "secrets/keychainstore.h"
#include "settings/passwordkeeper.h"
#include "shell/splash.h"
#include "startup.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The database the settings name, with the password of its server account: a server's
// password is kept in the desktop's keyring where one answers, and one found in the settings
// file goes there first. The embedded database asks nothing of the keyring.
kvt::Result<kvt::data::DatabaseConfig> databaseConfig(kvt::environment::Settings& settings,
                                                      const QString& shopFolder,
                                                      bool server)
{
    kvt::Result<kvt::data::DatabaseConfig> config
        = kvt::data::DatabaseConfig::fromSettings(settings, shopFolder);
    if (!config)
        return config;
    if (server)
        config.value().backend = kvt::data::Backend::PostgreSql;
    kvt::secrets::KeychainStore keyring;
    kvt::secrets::NoSecretStore noKeyring;
    kvt::secrets::SecretStore& store = config->backend == kvt::data::Backend::PostgreSql
                                           ? static_cast<kvt::secrets::SecretStore&>(keyring)
                                           : noKeyring;
    kvt::data::ServerPassword password(settings, store);
    // A password the keyring refused stays in the file and is read from there.
    (void)password.moveIntoKeyring(*config);
    return password.withPassword(*config);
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

// Moves the shop between the shop folder's database and the server the settings name, without
// a display, and says what happened.
int moveShop(int argc,
             char* argv[],
             const kvt::CommandLine& commandLine,
             const kvt::data::Clock& clock)
{
    const QCoreApplication app(argc, argv);
    kvt::environment::Settings settings;
    const QString shopFolder = kvt::environment::shopFolder(
        {QStringLiteral("--home"), commandLine.home});
    // The server is the one the settings name, whichever database the shop uses today.
    const kvt::Result<kvt::data::DatabaseConfig> config = databaseConfig(settings, shopFolder, true);
    if (!config) {
        QTextStream(stderr) << config.reason() << '\n';
        return 1;
    }
    const kvt::data::DatabaseConfig& server = *config;
    const QString file = commandLine.action == kvt::CommandLine::Action::MoveToServer
                             ? server.filePath
                             : QFileInfo(commandLine.moveFile).absoluteFilePath();
    const kvt::maintenance::MoveOutcome outcome = commandLine.action
                                                          == kvt::CommandLine::Action::MoveToServer
                                                      ? kvt::maintenance::moveToServer(file, server)
                                                      : kvt::maintenance::moveToFile(server, file);
    QTextStream(outcome.status == 0 ? stdout : stderr) << outcome.message << '\n';
    if (outcome.status == 0)
        kvt::data::commandTill(clock).record(
            commandLine.action == kvt::CommandLine::Action::MoveToServer
                ? QStringLiteral("moved the shop in %1 to the server").arg(file)
                : QStringLiteral("copied the shop on the server into %1").arg(file));
    return outcome.status;
}

// The shop a command without a display reads, readied as at every start (marked, brought up
// to date), or false after saying on standard error why there is none. Such a command reads a
// shop and makes none: a mistyped folder in a scheduled export is said, where a new empty shop
// would give empty output that looks written. A lost database is named with the copies to
// restore it from. A server's shop folder holds nothing the command reads, and is not made for
// one.
bool readyShop(const QString& shopFolder,
               const kvt::data::DatabaseConfig& config,
               const kvt::environment::Settings& settings)
{
    QTextStream errors(stderr);
    const bool embedded = config.backend == kvt::data::Backend::Sqlite;
    if (embedded && !QFileInfo(config.filePath).isFile() && !kvt::data::isLostDatabase(shopFolder)) {
        errors << QStringLiteral("There is no shop in %1: it holds no database %2.")
                      .arg(shopFolder, kvt::data::kDatabaseFileName)
               << '\n';
        return false;
    }
    if (embedded || QFileInfo(shopFolder).isDir()) {
        const kvt::Done prepared = kvt::data::prepareShopFolder(shopFolder,
                                                                config,
                                                                settings.safetyCopyFolder());
        if (!prepared) {
            errors << prepared.reason() << '\n';
            return false;
        }
    }
    return true;
}

// Writes the report the command line asks for, without a display.
int writeReport(const kvt::CommandLine& commandLine,
                const QString& shopFolder,
                const QString& installationFolder,
                const kvt::data::DatabaseConfig& config,
                const kvt::environment::Settings& settings,
                kvt::dialogs::MessageBoxes& messages,
                kvt::process::ProgramEnd& programEnd,
                const kvt::data::Clock& clock)
{
    QTextStream errors(stderr);
    if (!readyShop(shopFolder, config, settings))
        return kvt::reports::ReportFailed;
    kvt::data::configureSession({config, &messages, &programEnd});
    QString message;
    const int status = kvt::reports::writeReportFiles(config,
                                                      installationFolder,
                                                      commandLine.report,
                                                      commandLine.from,
                                                      commandLine.to,
                                                      commandLine.invoice,
                                                      commandLine.pdf,
                                                      commandLine.csv,
                                                      message,
                                                      shopFolder,
                                                      clock);
    if (status != 0)
        errors << message << '\n';
    return status;
}

// The end of a labels run whose query failed: the fatal report went to standard error.
class LabelsFailedEnd final : public kvt::process::ProgramEnd
{
public:
    void endNow(int) override
    {
        kvt::process::ImmediateProgramEnd().endNow(kvt::labelprint::LabelsFailed);
    }
};

// Writes the price tags the command line asks for, without a display. Like a report, labels
// read a shop and make none.
int writeLabels(const kvt::CommandLine& commandLine,
                const QString& shopFolder,
                const QString& installationFolder,
                const kvt::data::DatabaseConfig& config,
                const kvt::environment::Settings& settings)
{
    QTextStream errors(stderr);
    if (!readyShop(shopFolder, config, settings))
        return kvt::labelprint::LabelsFailed;
    // A query that fails is told on standard error and ends the run with its status.
    static kvt::dialogs::PrintedMessageBoxes messages;
    static LabelsFailedEnd programEnd;
    kvt::data::configureSession({config, &messages, &programEnd});
    kvt::labelprint::LabelRequest request{.serialno = commandLine.serial,
                                          .count = commandLine.count,
                                          .day = commandLine.labelDay,
                                          .start = commandLine.start,
                                          .pdf = commandLine.pdf};
    request.layout = commandLine.layout.isEmpty() ? kvt::labelprint::defaultLayout(settings)
                                                  : commandLine.layout;
    QString message;
    const int status = kvt::labelprint::writeLabelFiles(installationFolder,
                                                        request,
                                                        kvt::labelprint::shopName(settings),
                                                        message);
    QTextStream(status == 0 ? stdout : stderr) << message << '\n';
    return status;
}

// The end of a receipt run whose query failed: the fatal report went to standard error.
class ReceiptFailedEnd final : public kvt::process::ProgramEnd
{
public:
    void endNow(int) override
    {
        kvt::process::ImmediateProgramEnd().endNow(kvt::receipts::NoReceipt);
    }
};

// Prints an invoice's receipt again, or writes its picture, without a display. Like a
// report, a receipt reads a shop and makes none.
int printReceipt(const kvt::CommandLine& commandLine,
                 const QString& shopFolder,
                 const kvt::data::DatabaseConfig& config,
                 const kvt::environment::Settings& settings,
                 const kvt::data::Clock& clock)
{
    if (!readyShop(shopFolder, config, settings))
        return kvt::receipts::NoReceipt;
    static kvt::dialogs::PrintedMessageBoxes messages;
    static ReceiptFailedEnd programEnd;
    kvt::data::configureSession({config, &messages, &programEnd});
    using Target = kvt::receipts::ReceiptTarget;
    const Target target = commandLine.receiptPrinter ? Target{Target::Kind::Printer}
                          : commandLine.png.isEmpty()
                              ? Target{Target::Kind::Device, commandLine.device}
                              : Target{Target::Kind::Picture, commandLine.png};
    QString message;
    const int status
        = kvt::receipts::printReceiptCommand(commandLine.invoice,
                                             target,
                                             kvt::receipts::ReceiptPrinter::fromSettings(settings),
                                             kvt::receipts::receiptHead(settings, shopFolder),
                                             message,
                                             clock);
    QTextStream(status == 0 ? stdout : stderr) << message << '\n';
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    // Read before the window system is opened: help, version and mistakes need no display.
    const kvt::CommandLine commandLine = kvt::parseCommandLine(argumentsOf(argc, argv));
    // The one clock of the program, handed to whatever reads the day or the time.
    const kvt::data::Clock& clock = kvt::data::Clock::system();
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
    case kvt::CommandLine::Action::MoveToFile:
        return moveShop(argc, argv, commandLine, clock);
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
    kvt::environment::Settings settings;
    // An empty choice leaves the shop folder to KVT_HOME or the default.
    const QString shopFolder = kvt::environment::shopFolder(
        {QStringLiteral("--home"), commandLine.home});
    const QString installationFolder = kvt::environment::installationFolder(
        QApplication::applicationDirPath());
    kvt::dialogs::QtMessageBoxes messages;
    kvt::process::ImmediateProgramEnd programEnd;
    // Settings the program does not know end it before anything is opened: on a mistyped
    // backend it would otherwise start on the embedded database, unnoticed.
    const kvt::Result<kvt::data::DatabaseConfig> readConfig = databaseConfig(settings,
                                                                             shopFolder,
                                                                             false);
    if (!readConfig) {
        if (commandLine.action == kvt::CommandLine::Action::Report
            || commandLine.action == kvt::CommandLine::Action::Labels
            || commandLine.action == kvt::CommandLine::Action::Receipt)
            QTextStream(stderr) << readConfig.reason() << '\n';
        else
            messages.critical(readConfig.reason());
        return 1;
    }
    const kvt::data::DatabaseConfig& config = *readConfig;
    if (commandLine.action == kvt::CommandLine::Action::Report)
        return writeReport(commandLine,
                           shopFolder,
                           installationFolder,
                           config,
                           settings,
                           messages,
                           programEnd,
                           clock);

    if (commandLine.action == kvt::CommandLine::Action::Labels)
        return writeLabels(commandLine, shopFolder, installationFolder, config, settings);

    if (commandLine.action == kvt::CommandLine::Action::Receipt)
        return printReceipt(commandLine, shopFolder, config, settings, clock);

    const kvt::Done prepared
        = commandLine.action == kvt::CommandLine::Action::InitDatabase
              ? kvt::data::initShopDatabase(shopFolder, config, settings.safetyCopyFolder())
              : kvt::data::prepareShopFolder(shopFolder, config, settings.safetyCopyFolder());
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
                  .safetyCopyFolder = settings.safetyCopyFolder(),
                  .safetyCopyKeep = settings.safetyCopyKeep()},
         .database = config,
         .shopFolder = shopFolder,
         .aboutContacts = kvt::shell::AboutContacts::fromSettings(settings),
         .settingsFile = settings.filePath(),
         .passwords = std::make_shared<kvt::settings::ServerPasswords>(settings, keyring),
         .clock = &clock});

    // The splash screen hands over to the login screen, whose load runs the data-source check.
    auto* splash = new kvt::shell::Splash({messages, installationFolder, {}});
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(splash, &kvt::shell::Splash::handOver, &startup, &kvt::Startup::showLogin);
    splash->start();
    return app.exec();
}
