#include "users/accountscreen.h"

#include "dialogs/messageboxes.h"
#include "shell/artwork.h"
#include "shell/closebutton.h"
#include "shell/screen.h"
#include "shell/scrollingtitle.h"
#include "users/validfield.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace kvt::users {

using shell::place;

namespace {

const QColor kBackground(192, 255, 192);
const QColor kRing(0, 192, 0);
const QColor kBorder(0, 128, 0);

constexpr int kFrameLeft = 1200;
constexpr int kFrameTop = 420;
constexpr int kFrameWidth = 6420;
constexpr int kRowHeight = 540;

} // namespace

AccountScreen::AccountScreen(dialogs::MessageBoxes& messages,
                             const QString& name,
                             QString title,
                             qint16 titleWidth,
                             QWidget* parent)
    : ButtonsOnlyDialog(parent)
    , m_messages(messages)
    , m_title(std::move(title))
    , m_titleWidth(titleWidth)
{
    setObjectName(name);
    shell::setUpFixedScreen(*this, 8820, 4440);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(9.75);
    setFont(font);

    m_frame1 = new QGroupBox(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));

    m_scrolling = new QTimer(this);
    m_scrolling->setObjectName(QStringLiteral("Scrolling"));
    m_scrolling->setInterval(100);
    connect(m_scrolling, &QTimer::timeout, this, &AccountScreen::Scrolling_Timer);
    m_scrolling->start();

    // The load handling.
    shell::StartTitleScroll(m_title, m_titleWidth, *this);
    shell::DisableCloseButton(*this);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    Tengah();
}

AccountScreen::~AccountScreen() = default;

int AccountScreen::rowTop(int row)
{
    return 330 + row * kRowHeight;
}

QList<QLineEdit*> AccountScreen::addFields(const QList<Field>& fields,
                                           const QString& actionCaption,
                                           int extraRows)
{
    QList<QLineEdit*> boxes;
    for (qsizetype row = 0; row < fields.size(); ++row) {
        const Field& field = fields.at(row);
        auto* label = new QLabel(QString::fromLatin1(field.caption), m_frame1);
        label->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
        place(*label, 240, rowTop(int(row)) + 15, 2250, 315);

        auto* box = new QLineEdit(m_frame1);
        box->setObjectName(QString::fromLatin1(field.name));
        box->setMaxLength(20);
        if (field.tooltip)
            box->setToolTip(QString::fromUtf8(field.tooltip));
        box->setStyleSheet(QStringLiteral("QLineEdit { color: rgb(0, 0, 192); background: white; "
                                          "lineedit-password-character: 42; }"));
        if (field.masked)
            box->setEchoMode(QLineEdit::Password);
        place(*box, 2640, rowTop(int(row)), 3540, 345);
        boxes << box;
    }

    const int buttonTop = rowTop(int(fields.size()) + extraRows) + 60;
    const QString buttonStyle = QStringLiteral(
        "QPushButton { background: rgb(0, 128, 128); color: white; border: 2px outset rgb(0, 96, "
        "96); border-radius: 3px; } QPushButton:pressed { border-style: inset; } "
        "QPushButton:default { border-color: rgb(16, 78, 118); }");
    auto* action = new QPushButton(actionCaption, m_frame1);
    action->setObjectName(QStringLiteral("cmdlogin"));
    action->setDefault(true);
    action->setStyleSheet(buttonStyle);
    place(*action, 240, buttonTop, 2850, 420);
    connect(action, &QPushButton::clicked, this, &AccountScreen::cmdlogin_Click);

    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), m_frame1);
    cancel->setObjectName(QStringLiteral("Command1"));
    cancel->setStyleSheet(buttonStyle);
    place(*cancel, 3330, buttonTop, 2850, 420);
    connect(cancel, &QPushButton::clicked, this, &AccountScreen::Command1_Click);

    place(*m_frame1, kFrameLeft, kFrameTop, kFrameWidth, buttonTop + 420 + 240);
    boxes.first()->setFocus();
    return boxes;
}

void AccountScreen::Tengah()
{
    shell::Tengah(*this, 600);
}

void AccountScreen::Scrolling_Timer()
{
    shell::ScrollTitle(m_title, m_titleWidth, *this);
}

void AccountScreen::Command1_Click()
{
    close();
}

void AccountScreen::refuse(const QString& message, QLineEdit& box)
{
    m_messages.critical(message);
    box.setFocus();
}

bool AccountScreen::validField(QLineEdit& box, const QString& fieldName)
{
    if (IsValidField(box, fieldName, m_messages))
        return true;
    box.setFocus();
    return false;
}

void AccountScreen::tellSuccess(const QString& message)
{
    m_messages.show(message,
                    dialogs::Icon::Information,
                    dialogs::Buttons::Ok,
                    QStringLiteral("KVT"));
}

void AccountScreen::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    shell::paintOvalBackdrop(painter, rect(), kRing, kBackground, kBorder, 3);
}

} // namespace kvt::users
