#pragma once

#include "shell/buttonsonlydialog.h"
#include "shell/screenbase.h"

#include <QList>
#include <QString>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::users {

// The first checks of a box that takes a user ID or password: exactly empty text is refused
// with `emptyMessage`, then characters other than letters and digits with the message of
// `IsValidField` naming `fieldName`; either failure puts the focus in the box.
bool checkCredentialEntry(dialogs::MessageBoxes& messages,
                          QLineEdit& box,
                          const QString& emptyMessage,
                          const QString& fieldName);

// The look and the load handling the three account screens share: a fixed screen over the
// login screen with a frame of labelled boxes, an action button that is the default and a
// Cancel button, a scrolling title, no close box.
class AccountScreen : public shell::ButtonsOnlyDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountScreen)

public:
    ~AccountScreen() override;

    void Tengah();
    void Scrolling_Timer();
    void Command1_Click();
    virtual void cmdlogin_Click() = 0;

protected:
    AccountScreen(dialogs::MessageBoxes& messages,
                  const QString& name,
                  QString title,
                  qint16 titleWidth,
                  QWidget* parent);

    struct Field
    {
        const char* name;
        const char* caption;
        bool masked;
        const char* tooltip;
    };
    // Lays out the boxes in the frame, one a row, and the two buttons below them; `extraRows`
    // leaves room for controls a screen adds between the boxes and the buttons.
    QList<QLineEdit*> addFields(const QList<Field>& fields,
                                const QString& actionCaption,
                                int extraRows = 0);
    QGroupBox* frame() const { return m_frame1; }
    // The top, in twips inside the frame, of row `row`.
    static int rowTop(int row);

    // Shows a refusal with the stop icon, then puts the focus in `box`.
    void refuse(const QString& message, QLineEdit& box);
    // The empty check and the character check of a box, as checkCredentialEntry.
    bool checkEntry(QLineEdit& box, const QString& emptyMessage, const QString& fieldName);
    // Shows the success notice.
    void tellSuccess(const QString& message);

    dialogs::MessageBoxes& messages() const { return m_messages; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    dialogs::MessageBoxes& m_messages;
    shell::ScreenBase m_base;
    QGroupBox* m_frame1 = nullptr;
};

} // namespace kvt::users
