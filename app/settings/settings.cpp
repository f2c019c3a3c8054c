/*
 * Builds and runs the administrators' settings screen. It has four built-in tabs plus any tabs
 * passed in, and each tab has its own Save and Exit buttons that act on the whole screen.
 * Construction records every key's control and tab in m_controls and m_tabOfKey. Form_Load then
 * reads the stored values into m_shown, and showValues copies them into the boxes, lists and
 * settings pages. On Save, the typed values are checked, a switch to a server may first move the
 * embedded shop there, the password is stored, and only then are the changed keys written in one
 * call. The logo is the exception: choosing or removing it writes its key at once.
 */
#include "settings/settings.h"

#include "dialogs/messageboxes.h"
#include "environment/settings.h"
#include "settings/passwordkeeper.h"
#include "settings/settingspage.h"
#include "shell/about.h"
#include "shell/colours.h"
#include "shell/entrycheck.h"
#include "shell/hoverhighlight.h"
#include "shell/longpastes.h"
#include "shell/screen.h"
#include "shell/tabactivation.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace kvt::settings {

using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Icon;
namespace ekeys = environment::keys;

namespace {

// Indexes of the built-in tabs, in the order the constructor adds them. They are also the tab
// numbers stored in m_tabOfKey and passed to setCurrentIndex, so the addTab calls and this enum
// must keep the same order.
enum Tab { ShopTab, DatabaseTab, SafetyTab, AboutTab };

// Shared grid for every built-in tab. Its controlLeft, controlWidth, controlHeight, labelLeft,
// labelWidth and rowTop are read below to place notes, buttons and shortened boxes in line with
// the rows that layOutFields lays out.
constexpr shell::FieldGrid kGrid{240, 2400, 2760, 5400, 330, 480, 345, true};
// Save, Exit and the move's progress bar all take their top from this, so they stand on one line
// on every tab.
constexpr int kButtonTop = 5160;
constexpr int kButtonWidth = 1500;
constexpr int kButtonHeight = 450;
// A button beside a box, at the end of its row.
constexpr int kSideButtonLeft = 6360;
constexpr int kSideButtonWidth = 1800;

// Placeholder of the read-only logo box, so an empty logo key shows as words rather than a blank
// box.
const QString kNoLogo = QStringLiteral("No logo");

shell::ScreenLook settingsLook()
{
    return {QStringLiteral("settings"),
            8775,
            7200,
            600,
            settings::kTitle,
            80,
            shell::MinimiseBox::Without,
            shell::colours::kTeal,
            true};
}

// The page parents the button and so owns it. autoDefault is off so the button does not become a
// default button when it takes focus.
QPushButton* makeButton(QWidget& page, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, &page);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

// The firstLabel values the tabs pass follow on from one another by their row counts. Shop's five
// rows from 2, Database's seven from 7, Safety's two from 14 and About's three from 16 give the
// ranges 2–6, 7–13, 14–15 and 16–18. A row added to one tab would reach into the next tab's range
// unless the later starts move.
void layOutTab(QWidget& page, const QList<shell::FieldRow>& rows, int firstLabel)
{
    shell::layOutFields(page, rows, kGrid, shell::colours::kDarkGreen, firstLabel);
}

// A box that shares its row with a button: the box shortened to leave the button room.
void shortenForButton(QWidget& box, int row)
{
    // The width runs from the control column to 120 short of kSideButtonLeft, leaving that gap
    // before the side button. This replaces the place that layOutFields gave the box, so it must
    // run after layOutTab.
    shell::place(box,
                 kGrid.controlLeft,
                 kGrid.rowTop(row),
                 kSideButtonLeft - kGrid.controlLeft - 120,
                 kGrid.controlHeight);
}

// A line of words under the boxes, wrapped over `height` twips.
QLabel* makeNote(QWidget& page, const char* name, int top, int height)
{
    auto* note = shell::makeLabel(&page, QLatin1String(name));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    shell::HoverHighlight::setTextColour(*note, shell::colours::kDarkGreen);
    // The note spans the whole control column at the given top, under the boxes rather than beside
    // a label.
    shell::place(*note, kGrid.controlLeft, top, kGrid.controlWidth, height);
    return note;
}

} // namespace

PathChooser pictureDialog()
{
    // An empty string comes back when the dialog is cancelled, and cmdChooseLogo_Click takes that
    // as no choice. Only PNG, JPEG and SVG files are offered.
    return [](QWidget& parent, const QString& start) {
        return QFileDialog::getOpenFileName(&parent,
                                            QStringLiteral("Choose The Shop's Logo"),
                                            start,
                                            QStringLiteral("Pictures (*.png *.jpg *.jpeg *.svg)"));
    };
}

PathChooser folderDialog()
{
    // Also empty on cancel. The start is the folder box's current text, as cmdChooseFolder_Click
    // passes it.
    return [](QWidget& parent, const QString& start) {
        return QFileDialog::getExistingDirectory(&parent,
                                                 QStringLiteral("Choose The Safety Copy Folder"),
                                                 start);
    };
}

QStringList availablePrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

settings::settings(SettingsEnvironment environment,
                   const shell::TabExtensions<settings>& tabs,
                   QWidget* parent)
    : WorkingScreen(settingsLook(), parent)
    , m_environment(std::move(environment))
{
    setStyleSheet(shell::colours::kTabbedScreenRules);

    m_XTab1 = new QTabWidget(this);
    m_XTab1->setObjectName(QStringLiteral("XTab1"));
    // The tab strip's minimum width below is read from this widget's width, so it must be placed
    // first.
    shell::place(*m_XTab1, 120, 900, 8535, 6180);
    // The captions are one word each, so that all seven stand whole in the strip, the one in
    // front in its larger letters too; the tab's tip gives the longer name.
    m_XTab1->addTab(buildShopTab(), QStringLiteral("Shop"));
    m_XTab1->addTab(buildDatabaseTab(), QStringLiteral("Database"));
    m_XTab1->addTab(buildSafetyTab(), QStringLiteral("Copies"));
    // SafetyTab names the third tab because it is the third tab added.
    m_XTab1->setTabToolTip(SafetyTab, QStringLiteral("Safety Copies"));
    m_XTab1->addTab(buildAboutTab(), QStringLiteral("About"));
    // A page that holds settings keys is checked and saved with the screen's own boxes.
    for (const shell::TabExtension<settings>& tab : tabs) {
        // tab.make receives the screen itself, so an added tab can read environment() and user()
        // while it is built.
        QWidget* page = tab.make(*this);
        // Pages that hold settings keys go through addPage, which registers their controls and
        // gives them Save and Exit. Any other page is appended as it is, without buttons from the
        // screen.
        if (auto* keys = dynamic_cast<SettingsPage*>(page))
            addPage(keys, tab.caption);
        else
            m_XTab1->addTab(page, tab.caption);
        // Both branches append, so count() - 1 is the tab just added.
        if (!tab.toolTip.isEmpty())
            m_XTab1->setTabToolTip(m_XTab1->count() - 1, tab.toolTip);
    }
    // The strip takes the screen's width, its tabs as wide as their captions.
    m_XTab1->tabBar()->setExpanding(false);
    m_XTab1->tabBar()->setMinimumWidth(m_XTab1->width());
    // Walks shownKeys() in order and focuses the first enabled, focusable control whose recorded
    // tab is the one in front. Keys with no control are skipped by the null check. A tab with no
    // such control leaves the focus where it was.
    shell::onTabBroughtForward(*m_XTab1, [this] {
        // The first box of the tab in front takes the keyboard.
        const int tab = m_XTab1->currentIndex();
        for (const QString& key : shownKeys()) {
            QWidget* control = m_controls.value(key);
            if (m_tabOfKey.value(key) == tab && control && control->isEnabled()
                && control->focusPolicy() != Qt::NoFocus) {
                control->setFocus();
                return;
            }
        }
    });

    // Before the boxes are lengthened to show stored texts longer than they take.
    shell::refuseLongPastes(*this, m_environment.messages, shell::kLongPasteSentence);
    // Runs last, after every tab and page has registered its controls, because showValues fills
    // them all.
    Form_Load();
}

settings::~settings() = default;

// The box is entered in m_boxes, which showValues and typedValues walk, and in m_controls and
// m_tabOfKey, which refusals use. The default longest of 32767 is QLineEdit's own largest length.
QLineEdit* settings::addBox(const QString& key, const char* name, int tab, int longest)
{
    QLineEdit* box = shell::makeBox(QLatin1String(name), longest);
    m_boxes.insert(key, box);
    m_controls.insert(key, box);
    m_tabOfKey.insert(key, tab);
    return box;
}

// A list goes only into m_controls and m_tabOfKey, not m_boxes. Its value is read and shown
// through its item data, one list at a time.
QComboBox* settings::addList(const QString& key, const char* name, int tab)
{
    auto* list = new QComboBox;
    list->setObjectName(QLatin1String(name));
    m_controls.insert(key, list);
    m_tabOfKey.insert(key, tab);
    return list;
}

// Only keys named by shownKeys() that the page answers with a control are registered, so a refusal
// of one of them brings this tab forward. The page is kept in m_pages so that showValues and
// typedValues hand it the values.
void settings::addPage(SettingsPage* page, const QString& caption)
{
    const int tab = m_XTab1->addTab(page, caption);
    for (const QString& key : shownKeys())
        if (QWidget* control = page->controlOf(key)) {
            m_controls.insert(key, control);
            m_tabOfKey.insert(key, tab);
        }
    addSaveAndExit(*page, tab);
    m_pages.append(page);
}

void settings::addSaveAndExit(QWidget& page, int tab)
{
    // Each tab's Save saves the whole screen; each Exit leaves it.
    const QByteArray save = "cmdSave" + QByteArray::number(tab);
    // For tab 1 the buttons are named cmdSave1 and cmdExit1. The tab number keeps each page's
    // button names distinct.
    const QByteArray exit = "cmdExit" + QByteArray::number(tab);
    QPushButton* saveButton = makeButton(page, save.constData(), QStringLiteral("&Save"));
    QPushButton* exitButton = makeButton(page, exit.constData(), QStringLiteral("&Exit"));
    shell::place(*saveButton, 3000, kButtonTop, kButtonWidth, kButtonHeight);
    shell::place(*exitButton, 4620, kButtonTop, kButtonWidth, kButtonHeight);
    connect(saveButton, &QPushButton::clicked, this, &settings::cmdSave_Click);
    connect(exitButton, &QPushButton::clicked, this, &settings::cmdExit_Click);
}

QWidget* settings::buildShopTab()
{
    auto* page = new QWidget;
    // The logo box is registered by hand rather than through addBox, so it stays out of m_boxes.
    // showValues and typedValues pass over it, and its value comes from m_shown instead.
    QLineEdit* logo = shell::makeShownBox(QStringLiteral("txtLogo"));
    logo->setReadOnly(true);
    logo->setPlaceholderText(kNoLogo);
    m_controls.insert(keys::kShopLogo, logo);
    m_tabOfKey.insert(keys::kShopLogo, ShopTab);
    layOutTab(*page,
              {{QStringLiteral("Shop Name"), addBox(keys::kShopName, "txtShopName", ShopTab)},
               {QStringLiteral("Address"), addBox(keys::kShopAddress, "txtShopAddress", ShopTab)},
               {QStringLiteral("Phone Number"), addBox(keys::kShopPhone, "txtShopPhone", ShopTab)},
               {QStringLiteral("Tax/Registration No."),
                addBox(keys::kShopTaxNumber, "txtTaxNumber", ShopTab)},
               {QStringLiteral("Logo"), logo}},
              2);
    // The limits show as the keeper types and refuse a longer paste; a longer text stored by
    // hand is refused on Save.
    m_boxes.value(keys::kShopName)->setMaxLength(kShopNameLongest);
    m_boxes.value(keys::kShopAddress)->setMaxLength(kShopAddressLongest);
    m_boxes.value(keys::kShopPhone)->setMaxLength(kShopPhoneLongest);
    m_boxes.value(keys::kShopTaxNumber)->setMaxLength(kTaxNumberLongest);
    // Row 4 is the Logo row, the fifth in the list above.
    shortenForButton(*logo, 4);

    QPushButton* choose = makeButton(*page, "cmdChooseLogo", QStringLiteral("Choose &Logo..."));
    shell::place(*choose, kSideButtonLeft, kGrid.rowTop(4) - 45, kSideButtonWidth, kButtonHeight);
    connect(choose, &QPushButton::clicked, this, &settings::cmdChooseLogo_Click);
    QPushButton* remove = makeButton(*page, "cmdRemoveLogo", QStringLiteral("&Remove Logo"));
    // Remove goes on row 5, below Choose, the row the picture starts on.
    shell::place(*remove, kSideButtonLeft, kGrid.rowTop(5), kSideButtonWidth, kButtonHeight);
    connect(remove, &QPushButton::clicked, this, &settings::cmdRemoveLogo_Click);

    m_imgLogo = shell::makeLabel(page, QStringLiteral("imgLogo"));
    m_imgLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // showLogo scales the picture to this label's size, keeping the aspect ratio.
    shell::place(*m_imgLogo, kGrid.controlLeft, kGrid.rowTop(5), 3300, 1500);

    addSaveAndExit(*page, ShopTab);
    return page;
}

QWidget* settings::buildDatabaseTab()
{
    auto* page = new QWidget;
    m_cmbBackend = addList(ekeys::kDatabaseBackend, "cmbBackend", DatabaseTab);
    // The item data, not the caption, is the stored value. typedValues reads currentData, and
    // showValues finds the stored value with findData.
    m_cmbBackend->addItem(QStringLiteral("Embedded file (KVT.db in the shop folder)"),
                          kSqliteBackend);
    m_cmbBackend->addItem(QStringLiteral("PostgreSQL server"), kPostgreSqlBackend);
    m_cmbSslMode = addList(ekeys::kDatabaseSslMode, "cmbSslMode", DatabaseTab);
    for (const QString& mode : kSslModes)
        m_cmbSslMode->addItem(mode, mode);
    // The password box is made apart from addBox, so it is in neither m_boxes nor m_controls. Its
    // text never enters the typed values written to the settings file, and showValues always
    // empties it.
    m_txtPassword = shell::makeBox(QStringLiteral("txtPassword"), 128);
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_txtPassword->setPlaceholderText(QStringLiteral("type a new one to replace it"));
    layOutTab(*page,
              {{QStringLiteral("Database"), m_cmbBackend},
               {QStringLiteral("Server Host"), addBox(ekeys::kDatabaseHost, "txtHost", DatabaseTab)},
               {QStringLiteral("Port"), addBox(ekeys::kDatabasePort, "txtPort", DatabaseTab, 5)},
               {QStringLiteral("Database Name"),
                addBox(ekeys::kDatabaseName, "txtDatabaseName", DatabaseTab)},
               {QStringLiteral("User"), addBox(ekeys::kDatabaseUser, "txtUser", DatabaseTab)},
               {QStringLiteral("Password"), m_txtPassword},
               {QStringLiteral("SSL Mode"), m_cmbSslMode}},
              7);
    // Row 7 is just below SSL Mode, the seventh and last row.
    m_lblPasswordHeld = makeNote(*page, "lblPasswordHeld", kGrid.rowTop(7), 480);

    // Test Connection sits 120 below row 8's top, in the label column. The finding's note starts
    // 60 lower, across the control column.
    const int testTop = kGrid.rowTop(8) + 120;
    QPushButton* test = makeButton(*page, "cmdTestConnection", QStringLiteral("&Test Connection"));
    shell::place(*test, kGrid.labelLeft, testTop, kGrid.labelWidth, kButtonHeight);
    connect(test, &QPushButton::clicked, this, &settings::cmdTestConnection_Click);
    m_lblFinding = makeNote(*page, "lblFinding", testTop + 60, 720);

    // Beside Save and Exit, while a move runs.
    m_prgMove = new QProgressBar(page);
    m_prgMove->setObjectName(QStringLiteral("prgMove"));
    // The range matches the percent that moveToServer reports.
    m_prgMove->setRange(0, 100);
    m_prgMove->hide();
    shell::place(*m_prgMove, kGrid.labelLeft, kButtonTop + 52, 2640, 345);

    addSaveAndExit(*page, DatabaseTab);
    return page;
}

QWidget* settings::buildSafetyTab()
{
    auto* page = new QWidget;
    QLineEdit* folder = addBox(ekeys::kSafetyCopyFolder, "txtSafetyFolder", SafetyTab);
    layOutTab(*page,
              {{QStringLiteral("Safety Copy Folder"), folder},
               {QStringLiteral("Copies Kept"),
                addBox(ekeys::kSafetyCopyKeep, "txtSafetyKeep", SafetyTab, 3)}},
              14);
    // Row 0 is the folder row; the shortened box leaves room for Browse.
    shortenForButton(*folder, 0);
    // Copies Kept takes at most three characters, so its box is narrowed to 1200 instead of the
    // grid's full width.
    shell::place(*m_boxes.value(ekeys::kSafetyCopyKeep),
                 kGrid.controlLeft,
                 kGrid.rowTop(1),
                 1200,
                 kGrid.controlHeight);
    QPushButton* choose = makeButton(*page, "cmdChooseFolder", QStringLiteral("&Browse..."));
    shell::place(*choose, kSideButtonLeft, kGrid.rowTop(0) - 45, kSideButtonWidth, kButtonHeight);
    connect(choose, &QPushButton::clicked, this, &settings::cmdChooseFolder_Click);
    addSaveAndExit(*page, SafetyTab);
    return page;
}

QWidget* settings::buildAboutTab()
{
    auto* page = new QWidget;
    layOutTab(*page,
              {{QStringLiteral("E-Mail"), addBox(shell::keys::kAboutEMail, "txtEMail", AboutTab)},
               {QStringLiteral("Phone"), addBox(shell::keys::kAboutPhone, "txtPhone", AboutTab)},
               {QStringLiteral("Website"),
                addBox(shell::keys::kAboutWebsite, "txtWebsite", AboutTab)}},
              16);
    addSaveAndExit(*page, AboutTab);
    return page;
}

void settings::Form_Load()
{
    base().load();
    m_shown = readValues(m_environment.settings);
    showValues();
    // The screen always opens on the Shop tab with the shop name focused.
    m_XTab1->setCurrentIndex(ShopTab);
    m_boxes.value(keys::kShopName)->setFocus();
}

void settings::showValues()
{
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        // A stored text longer than a box takes is shown whole, so it is not cut unseen.
        QLineEdit* box = it.value();
        const QString text = m_shown.value(it.key());
        // For example, a box limited to 40 that receives a 55-character stored text gets a
        // maxLength of 55. The limit is only ever raised here, so a later, shorter text keeps 55.
        box->setMaxLength(std::max(box->maxLength(), int(text.size())));
        box->setText(text);
    }
    const auto choose = [](QComboBox& list, const QString& value) {
        // A stored SSL mode not among kSslModes is appended with itself as data and chosen, so
        // typedValues returns it unchanged.
        int index = list.findData(value);
        if (index < 0) {
            // A value outside the list is shown as it is; Save refuses it.
            list.addItem(value, value);
            index = list.count() - 1;
        }
        list.setCurrentIndex(index);
    };
    choose(*m_cmbBackend, m_shown.value(ekeys::kDatabaseBackend));
    choose(*m_cmbSslMode, m_shown.value(ekeys::kDatabaseSslMode));
    for (SettingsPage* page : std::as_const(m_pages))
        page->showValues(m_shown);
    // Cleared on every show, after Save too, so a typed password never stays on screen.
    m_txtPassword->clear();
    showLogo();
    // Runs after the lists are set, because it builds the server from the boxes and lists just
    // filled.
    showPasswordHeld();
}

Values settings::typedValues() const
{
    Values values;
    // Pages add their values after the boxes and lists. A later insert under the same key replaces
    // an earlier one, as the logo's insert below does.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        values.insert(it.key(), it.value()->text());
    values.insert(ekeys::kDatabaseBackend, m_cmbBackend->currentData().toString());
    values.insert(ekeys::kDatabaseSslMode, m_cmbSslMode->currentData().toString());
    for (const SettingsPage* page : m_pages)
        page->addTypedValues(values);
    // The logo is kept as soon as it is chosen or removed.
    values.insert(keys::kShopLogo, m_shown.value(keys::kShopLogo));
    return values;
}

data::DatabaseConfig settings::typedServer(const Values& values) const
{
    // Starts from the running database's config, so fields this tab does not show are kept. The
    // backend is then forced to PostgreSql whatever the list says. trimmed().toInt() turns " 5432
    // " into 5432 and text that is not a number into 0.
    data::DatabaseConfig server = m_environment.database;
    server.backend = data::Backend::PostgreSql;
    server.host = values.value(ekeys::kDatabaseHost);
    server.port = values.value(ekeys::kDatabasePort).trimmed().toInt();
    server.databaseName = values.value(ekeys::kDatabaseName);
    server.user = values.value(ekeys::kDatabaseUser);
    server.sslMode = values.value(ekeys::kDatabaseSslMode);
    // An empty box keeps the running config's password.
    if (!m_txtPassword->text().isEmpty())
        server.password = m_txtPassword->text();
    return server;
}

data::DatabaseConfig settings::serverToReach(const Values& values) const
{
    // A server other than the program's own may have a password of its own in the keyring.
    return m_txtPassword->text().isEmpty()
               ? m_environment.passwords.withKeptPassword(typedServer(values))
               : typedServer(values);
}

bool settings::hasUnsavedChanges() const
{
    // A typed password counts as a change even though it is not among the compared values.
    return !changes(m_shown, typedValues()).isEmpty() || !m_txtPassword->text().isEmpty();
}

void settings::showPasswordHeld()
{
    // whereHeld is asked about the server the boxes name now, not the saved one. An empty answer
    // means no password of the shop's own is held for it.
    const QString where = m_environment.passwords.whereHeld(typedServer(typedValues()));
    m_lblPasswordHeld->setText(
        where.isEmpty()
            ? QStringLiteral("No password of the shop's own is set: the delivered one is used.")
            : QStringLiteral("A password is set, held in %1.").arg(where));
}

void settings::showLogo()
{
    const QString logo = m_shown.value(keys::kShopLogo);
    // Found through m_controls, where buildShopTab put it.
    auto* box = qobject_cast<QLineEdit*>(m_controls.value(keys::kShopLogo));
    box->setText(logo);
    // The stored value is a file name in the shop folder. An empty value, or a file QPixmap cannot
    // load, gives a null pixmap, and the picture area is cleared.
    const QPixmap picture = logo.isEmpty() ? QPixmap()
                                           : QPixmap(QDir(m_environment.shopFolder).filePath(logo));
    m_imgLogo->setPixmap(
        picture.isNull()
            ? QPixmap()
            : picture.scaled(m_imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void settings::refuseValue(const Refusal& refusal)
{
    QWidget* control = m_controls.value(refusal.key);
    // The key's tab comes forward before the refusal, so the control that takes the focus can be
    // seen. The control is dereferenced, so every key a refusal names must have been registered.
    m_XTab1->setCurrentIndex(m_tabOfKey.value(refusal.key));
    shell::refuse(m_environment.messages, refusal.message, *control);
}

void settings::cmdSave_Click()
{
    const Values typed = typedValues();
    // Stops at the first refusal; nothing is written after one.
    if (const std::optional<Refusal> refusal = firstRefusal(typed, m_environment.shopFolder))
        return refuseValue(*refusal);
    const QString password = m_txtPassword->text();
    // The password is not among the typed values, so it gets its own check here.
    if (password.contains(QChar::Null)) {
        m_XTab1->setCurrentIndex(DatabaseTab);
        return shell::refuse(m_environment.messages,
                             QStringLiteral("The password holds a hidden null character that "
                                            "cannot be saved. Please type it again."),
                             *m_txtPassword);
    }
    const QList<environment::Settings::Change> written = changes(m_shown, typed);
    // There is nothing to save only when no key differs and no password was typed.
    if (written.isEmpty() && password.isEmpty()) {
        m_environment.messages.show(QStringLiteral("No setting was changed: there is nothing to "
                                                   "save."),
                                    Icon::Information,
                                    Buttons::Ok);
        return;
    }
    // The move comes before anything is stored, so a refused or failed move leaves the file and
    // the keyring untouched.
    if (!moveWhenSwitching(typed))
        return;

    // The password first: when it cannot be kept, nothing else is written either.
    const data::DatabaseConfig server = typedServer(typed);
    if (!password.isEmpty()) {
        const Done kept = m_environment.passwords.store(server, password);
        if (!kept) {
            m_XTab1->setCurrentIndex(DatabaseTab);
            return shell::refuse(m_environment.messages,
                                 QStringLiteral("The password was not saved, nor anything else: "
                                                "%1")
                                     .arg(kept.reason()),
                                 *m_txtPassword);
        }
        // Later typedServer calls start from the running config, so they now carry the new
        // password.
        m_environment.database.password = password;
    }
    // All changed keys go in a single setValues call.
    const Done stored = m_environment.settings.setValues(written);
    if (!stored) {
        m_environment.messages.critical(
            QStringLiteral("The settings were not saved: %1").arg(stored.reason()));
        return;
    }
    QString notice = QStringLiteral("The settings were saved.");
    // databaseChanged compares against m_shown, so it must be read before m_shown is replaced
    // below.
    if (databaseChanged(m_shown, typed) || !password.isEmpty())
        notice += QStringLiteral("\n\nThe database settings take effect when KVT starts next.");
    // From here on the screen compares against what was just saved, and showValues empties the
    // password box.
    m_shown = typed;
    showValues();
    emit saved();
    m_environment.messages.show(notice, Icon::Information, Buttons::Ok);
}

bool settings::moveWhenSwitching(const Values& typed)
{
    // A switch means the program runs on the embedded file, the file is also the shown backend,
    // and a server is typed. Any other change, or having no probeServer, lets Save go on without a
    // probe.
    const bool switching = m_environment.database.backend == data::Backend::Sqlite
                           && m_shown.value(ekeys::kDatabaseBackend) == kSqliteBackend
                           && typed.value(ekeys::kDatabaseBackend) == kPostgreSqlBackend;
    if (!switching || !m_environment.probeServer)
        return true;
    // serverToReach supplies the typed password, or else the kept one.
    const data::DatabaseConfig server = serverToReach(typed);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ServerFinding finding = m_environment.probeServer(server);
    QApplication::restoreOverrideCursor();
    m_lblFinding->setText(finding.words);
    dialogs::MessageBoxes& messages = m_environment.messages;
    switch (finding.kind) {
    case ServerFinding::Kind::Unusable:
        messages.critical(QStringLiteral("Nothing was saved: the shop cannot use this server. %1")
                              .arg(finding.words));
        // The host box takes the focus on the Database tab.
        m_XTab1->setCurrentIndex(DatabaseTab);
        m_boxes.value(ekeys::kDatabaseHost)->setFocus();
        return false;
    case ServerFinding::Kind::HoldsShop:
        // A server that already holds a shop is joined without moving; the answer alone decides
        // whether Save goes on.
        return messages.show(QStringLiteral("%1\n\nUse the shop on this server from the next "
                                            "start? The shop in this shop folder stays as it is.")
                                 .arg(finding.words),
                             Icon::Question,
                             Buttons::YesNo)
               == Answer::Yes;
    case ServerFinding::Kind::Empty:
        // An empty server falls through to the offer to move the shop there.
        break;
    }
    if (messages.show(QStringLiteral("%1\n\nMove this shop there now? Its tables and accounts are "
                                     "copied to the server; the shop folder's KVT.db stays as it "
                                     "is. The shop uses the server from the next start.")
                          .arg(finding.words),
                      Icon::Question,
                      Buttons::YesNo)
        != Answer::Yes) {
        messages.show(QStringLiteral("Nothing was saved: the shop stays on its embedded database."),
                      Icon::Information,
                      Buttons::Ok);
        return false;
    }
    // The bar restarts from 0 for each move.
    m_prgMove->setValue(0);
    m_prgMove->show();
    const Result<QString> moved
        = m_environment.moveToServer(m_environment.database.filePath, server, [this](int percent) {
              m_prgMove->setValue(percent);
              // processEvents lets the bar repaint during the move while leaving out user input,
              // so no button on the screen can be clicked midway.
              QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
          });
    m_prgMove->hide();
    if (!moved) {
        messages.critical(
            QStringLiteral("The shop was not moved, and nothing was saved: %1").arg(moved.reason()));
        return false;
    }
    // The note now shows the move's own summary in place of the probe's words.
    m_lblFinding->setText(*moved);
    return true;
}

void settings::cmdExit_Click()
{
    // The question is asked only when something differs; with no changes, or after a Yes, the
    // screen closes.
    if (hasUnsavedChanges()
        && m_environment.messages.show(QStringLiteral("Some settings were changed but not saved. "
                                                      "Leave without saving them?"),
                                       Icon::Question,
                                       Buttons::YesNo)
               != Answer::Yes)
        return;
    close();
}

void settings::cmdChooseLogo_Click()
{
    // The dialog starts in the home folder, not in the shop folder.
    const QString picture = m_environment.choosePicture(*this, QDir::homePath());
    if (picture.isEmpty() || !m_environment.importLogo)
        return;
    // The picture replaces the logo file at once, so its key is written at once too.
    const Result<QString> imported = m_environment.importLogo(picture, m_environment.shopFolder);
    if (!imported) {
        m_environment.messages.critical(
            QStringLiteral("The logo was not taken: %1").arg(imported.reason()));
        return;
    }
    // keepLogo has already reported its own failure, so only success gets a notice.
    if (keepLogo(*imported))
        m_environment.messages.show(QStringLiteral("The logo was taken: the invoice prints it "
                                                   "from now on."),
                                    Icon::Information,
                                    Buttons::Ok);
}

void settings::cmdRemoveLogo_Click()
{
    // Nothing happens when no logo is stored or no removeLogo was given.
    if (m_shown.value(keys::kShopLogo).isEmpty() || !m_environment.removeLogo)
        return;
    if (m_environment.messages.show(QStringLiteral("Remove the shop's logo? The invoice is then "
                                                   "printed without one."),
                                    Icon::Question,
                                    Buttons::YesNo)
        != Answer::Yes)
        return;
    // The key is cleared first, so when the file cannot be removed the shop still has no logo, as
    // the message says.
    if (!keepLogo({}))
        return;
    const Done removed = m_environment.removeLogo(m_environment.shopFolder);
    if (!removed)
        m_environment.messages.critical(
            QStringLiteral("The shop has no logo now, but its file could not be removed: %1")
                .arg(removed.reason()));
}

bool settings::keepLogo(const QString& fileName)
{
    const Done stored = m_environment.settings.setValues(
        {{keys::kShopLogo, fileName.isEmpty() ? QVariant() : QVariant(fileName)}});
    if (!stored) {
        m_environment.messages.critical(
            QStringLiteral("The logo was not saved: %1").arg(stored.reason()));
        return false;
    }
    // m_shown changes only after a successful write, so the screen never shows a logo the settings
    // file does not hold.
    m_shown.insert(keys::kShopLogo, fileName);
    showLogo();
    return true;
}

void settings::cmdTestConnection_Click()
{
    if (!m_environment.probeServer)
        return;
    const Values typed = typedValues();
    // The values the probe is given are checked as Save checks them.
    for (const QString& key : {ekeys::kDatabasePort, ekeys::kDatabaseSslMode})
        if (const std::optional<QString> refusal = refusalOf(key, typed, {}))
            return refuseValue({key, *refusal});
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ServerFinding finding = m_environment.probeServer(serverToReach(typed));
    QApplication::restoreOverrideCursor();
    m_lblFinding->setText(finding.words);
}

void settings::cmdChooseFolder_Click()
{
    QLineEdit* box = m_boxes.value(ekeys::kSafetyCopyFolder);
    const QString folder = m_environment.chooseFolder(*this, box->text());
    // The choice only changes the box, in native separators, and is written with the other values
    // on Save. The focus returns to the box whether or not a folder was chosen.
    if (!folder.isEmpty())
        box->setText(QDir::toNativeSeparators(folder));
    box->setFocus();
}

} // namespace kvt::settings
