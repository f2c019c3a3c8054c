/*
 * Builds the frame the account screens share and the checks they run before touching the store.
 * The constructor sets the font, creates the empty frame, connects the title's scrolling timer and
 * runs the base's load handling. Each subclass then calls addFields from its own constructor to
 * create its boxes and the two buttons. The action button calls the subclass's cmdlogin_Click, and
 * Cancel closes the screen. refuse, checkEntry and tellSuccess all go through the one MessageBoxes
 * reference, so every screen reports in the same way.
 */
#include "users/accountscreen.h"

#include "dialogs/messageboxes.h"
#include "shell/artwork.h"
#include "shell/colours.h"
#include "shell/entrycheck.h"
#include "users/credential.h"
#include "users/validfield.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace kvt::users {

using shell::place;
namespace colours = shell::colours;

namespace {

// The frame's left, top and width in twips for place; its height is worked out in addFields from
// where the buttons land.
constexpr int kFrameLeft = 1200;
constexpr int kFrameTop = 420;
constexpr int kFrameWidth = 6420;

// rowTop and layOutFields both use this one grid, so the button row computed from rowTop lines up
// under the boxes that layOutFields placed.
const shell::FieldGrid kGrid{};

// The shared disabled-box rules are appended after this screen's rules, so they come later in the
// sheet.
const QString kBoxStyle = QStringLiteral("QLineEdit { color: rgb(0, 0, 192); background: white; "
                                         "lineedit-password-character: 42; }")
                          + colours::kDisabledBoxRules;

const QString kButtonStyle = QStringLiteral(
    "QPushButton { background: rgb(0, 128, 128); color: white; border: 2px outset rgb(0, 96, "
    "96); border-radius: 3px; } QPushButton:pressed { border-style: inset; } "
    "QPushButton:default { border-color: rgb(16, 78, 118); }"
    " QPushButton:disabled { background: rgb(128, 160, 160); color: rgb(200, 200, 200); }");

// Every account screen gets the same size, position and background and has no minimise box; only
// the name, the title and its scrolling width differ.
shell::ScreenLook accountLook(const QString& name, const QString& title, qint16 titleWidth)
{
    return {.name = name,
            .width = 8820,
            .height = 4440,
            .top = 600,
            .title = title,
            .titleWidth = titleWidth,
            .minimise = shell::MinimiseBox::Without,
            .background = colours::kPaleGreen};
}

} // namespace

bool checkCredentialEntry(dialogs::MessageBoxes& messages,
                          QLineEdit& box,
                          const QString& emptyMessage,
                          const QString& fieldName)
{
    // The empty check belongs to shell::checkEntry; the lambda adds the letters-and-digits check,
    // whose message names `fieldName`.
    return shell::checkEntry(messages, box, emptyMessage, [&](const QLineEdit& entry) {
        return IsValidField(entry, fieldName, messages);
    });
}

AccountScreen::AccountScreen(dialogs::MessageBoxes& messages,
                             const QString& name,
                             QString title,
                             qint16 titleWidth,
                             QWidget* parent)
    : ButtonsOnlyDialog(parent)
    , m_messages(messages)
    , m_base(*this, accountLook(name, title, titleWidth))
{
    // Set on the dialog, so the boxes and buttons inherit it unless they set a font of their own.
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(9.75);
    setFont(font);

    m_frame1 = new QGroupBox(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    // The timer is owned by m_base; each tick moves the title one step through Scrolling_Timer.
    connect(m_base.scrolling(), &QTimer::timeout, this, &AccountScreen::Scrolling_Timer);

    // The load handling.
    m_base.load();
}

AccountScreen::~AccountScreen() = default;

int AccountScreen::rowTop(int row)
{
    return kGrid.rowTop(row);
}

// Each box keeps at most 20 characters, gets a tooltip only when one is given and echoes as a
// password when masked. The boxes are returned in the order of `fields`, so callers pick them out
// with at(). `fields` must not be empty, because boxes.first() is called.
QList<QLineEdit*> AccountScreen::addFields(const QList<Field>& fields,
                                           const QString& actionCaption,
                                           int extraRows)
{
    QList<QLineEdit*> boxes;
    QList<shell::FieldRow> rows;
    for (const Field& field : fields) {
        auto* box = new QLineEdit(m_frame1);
        box->setObjectName(QString::fromLatin1(field.name));
        box->setMaxLength(20);
        if (field.tooltip)
            box->setToolTip(QString::fromUtf8(field.tooltip));
        box->setStyleSheet(kBoxStyle);
        if (field.masked)
            box->setEchoMode(QLineEdit::Password);
        boxes << box;
        rows.append({QString::fromLatin1(field.caption), box});
    }
    shell::layOutFields(*m_frame1, rows, kGrid, colours::kDarkGreen);

    // The buttons sit 60 twips below the last row. With four fields and no extra rows, for
    // example, they go at rowTop(4) + 60.
    const int buttonTop = rowTop(int(fields.size()) + extraRows) + 60;
    auto* action = new QPushButton(actionCaption, m_frame1);
    action->setObjectName(QStringLiteral("cmdlogin"));
    action->setDefault(true);
    action->setStyleSheet(kButtonStyle);
    // The two 2850-wide buttons run from 240 to 3090 and from 3330 to 6180, which leaves a 240
    // margin on each side of the 6420-wide frame.
    place(*action, 240, buttonTop, 2850, 420);
    connect(action, &QPushButton::clicked, this, &AccountScreen::cmdlogin_Click);

    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), m_frame1);
    cancel->setObjectName(QStringLiteral("Command1"));
    cancel->setStyleSheet(kButtonStyle);
    place(*cancel, 3330, buttonTop, 2850, 420);
    connect(cancel, &QPushButton::clicked, this, &AccountScreen::Command1_Click);

    // The frame's height is the button top plus the 420 button height plus a 240 margin below.
    place(*m_frame1, kFrameLeft, kFrameTop, kFrameWidth, buttonTop + 420 + 240);
    boxes.first()->setFocus();
    return boxes;
}

void AccountScreen::Tengah()
{
    m_base.Tengah();
}

void AccountScreen::Scrolling_Timer()
{
    m_base.scrollTitle();
}

// Cancel closes the screen without any check and changes nothing.
void AccountScreen::Command1_Click()
{
    close();
}

void AccountScreen::refuse(const QString& message, QLineEdit& box)
{
    shell::refuse(m_messages, message, box);
}

bool AccountScreen::checkEntry(QLineEdit& box, const QString& emptyMessage, const QString& fieldName)
{
    return checkCredentialEntry(m_messages, box, emptyMessage, fieldName);
}

void AccountScreen::tellSuccess(const QString& message)
{
    m_messages.show(message,
                    dialogs::Icon::Information,
                    dialogs::Buttons::Ok,
                    QStringLiteral("KVT"));
}

// The default painting runs first, and the oval backdrop is drawn over it.
void AccountScreen::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    shell::paintOvalBackdrop(painter,
                             rect(),
                             colours::kGreen,
                             colours::kPaleGreen,
                             colours::kDarkGreen,
                             3);
}

} // namespace kvt::users
