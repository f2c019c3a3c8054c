#pragma once

#include "data/databaseconfig.h"
#include "escpos/rawprinter.h"
#include "result/result.h"
#include "settings/settingsvalues.h"
#include "shell/currentuser.h"
#include "shell/screenbase.h"
#include "shell/tabextension.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace kvt::dialogs {
class MessageBoxes;
}
namespace kvt::environment {
class Settings;
}

namespace kvt::settings {

class PasswordKeeper;
class SettingsPage;

// What a look at a server found, and the words the keeper reads.
struct ServerFinding
{
    enum class Kind {
        Unusable,  // not reached, password refused, no such database
        Empty,     // reached, and no shop row in it (or no shop tables yet): a shop may move there
        HoldsShop, // reached, with a shop in it: a till may join it
    };
    Kind kind = Kind::Unusable;
    QString words;
};

// The file dialogs, replaceable so that tests need none: the chosen path, empty when cancelled.
using PathChooser = std::function<QString(QWidget& parent, const QString& start)>;
PathChooser pictureDialog();
PathChooser folderDialog();
// The printers the desktop knows, by name.
QStringList availablePrinters();

// What the settings screen needs from the program around it.
struct SettingsEnvironment
{
    dialogs::MessageBoxes& messages;
    // The file the screen reads and writes.
    environment::Settings& settings;
    PasswordKeeper& passwords;
    shell::CurrentUser user;
    QString shopFolder;
    // The database the program runs on now.
    data::DatabaseConfig database;
    PathChooser choosePicture = pictureDialog();
    PathChooser chooseFolder = folderDialog();
    // The installation folder, whose Labels/ holds the label layouts offered.
    QString installationFolder = {};
    std::function<QStringList()> printerNames = availablePrinters;
    // The queues the print service offers, for the receipt printer.
    std::function<QStringList()> receiptQueues = rawprinter::queueNames;
    // Looks at the server the typed values name, with a short timeout.
    std::function<ServerFinding(const data::DatabaseConfig& server)> probeServer = {};
    // Moves the embedded shop `file` into the empty server database, saying its progress in
    // percent: what was moved, in words; changes nothing there when it fails.
    std::function<Result<QString>(const QString& file,
                                  const data::DatabaseConfig& server,
                                  const std::function<void(int percent)>& progress)>
        moveToServer = {};
    // Checks, scales and copies a picture into the shop folder, replacing the logo there: the
    // file name to keep as Shop/Logo.
    std::function<Result<QString>(const QString& picture, const QString& shopFolder)> importLogo = {};
    std::function<Done(const QString& shopFolder)> removeLogo = {};
};

// The settings screen, for administrators: the shop's details and logo, the database, the
// safety copies and the contact details of the about screen; the tabs after them come from
// `tabs` (the label layout and printer, the receipt printer, the size sets). Save checks every
// value first, those of the added tabs that are settings pages too, and writes the changed keys
// in one write of the settings file.
class settings final : public shell::WorkingScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(settings)

public:
    explicit settings(SettingsEnvironment environment,
                      const shell::TabExtensions<settings>& tabs = {},
                      QWidget* parent = nullptr);
    ~settings() override;

    // What the tabs added to the screen work with.
    const SettingsEnvironment& environment() const { return m_environment; }

    // Event handlers, named after their control and event.
    void cmdSave_Click();
    void cmdExit_Click();
    void cmdChooseLogo_Click();
    void cmdRemoveLogo_Click();
    void cmdTestConnection_Click();
    void cmdChooseFolder_Click();

    // The user the screen was opened for.
    const shell::CurrentUser& user() const { return m_environment.user; }
    // Whether anything typed differs from what is saved.
    bool hasUnsavedChanges() const;

    static inline const QString kTitle = QStringLiteral("Settings");

signals:
    // Values were written: the program takes up those it can use at once.
    void saved();

private:
    void Form_Load();
    QWidget* buildShopTab();
    QWidget* buildDatabaseTab();
    QWidget* buildSafetyTab();
    QWidget* buildAboutTab();
    void addSaveAndExit(QWidget& page, int tab);
    // A tab in a class of its own, its keys checked and saved with the screen's.
    void addPage(SettingsPage* page, const QString& caption);
    QLineEdit* addBox(const QString& key, const char* name, int tab, int longest = 32767);
    QComboBox* addList(const QString& key, const char* name, int tab);

    void showValues();
    Values typedValues() const;
    data::DatabaseConfig typedServer(const Values& values) const;
    // The typed server with the password to connect with: the typed one, else the one kept.
    data::DatabaseConfig serverToReach(const Values& values) const;
    void showPasswordHeld();
    void showLogo();
    // Writes the logo's key at once, as its file changed at once.
    bool keepLogo(const QString& fileName);
    void refuseValue(const Refusal& refusal);
    // The move of the embedded shop to the empty server the typed values name, when the keeper
    // switches to it; true when the switch may be saved.
    bool moveWhenSwitching(const Values& typed);

    SettingsEnvironment m_environment;
    // What the file held when the screen showed it, or was last saved.
    Values m_shown;

    QTabWidget* m_XTab1 = nullptr;
    QMap<QString, QLineEdit*> m_boxes;
    // The control of every key, for the focus after a refusal, and the tab it is on.
    QMap<QString, QWidget*> m_controls;
    QMap<QString, int> m_tabOfKey;
    QComboBox* m_cmbBackend = nullptr;
    QComboBox* m_cmbSslMode = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QLabel* m_lblPasswordHeld = nullptr;
    QLabel* m_lblFinding = nullptr;
    QLabel* m_imgLogo = nullptr;
    QProgressBar* m_prgMove = nullptr;
    QList<SettingsPage*> m_pages;
};

} // namespace kvt::settings
