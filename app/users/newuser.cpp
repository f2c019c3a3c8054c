#include "users/newuser.h"

#include "shell/screen.h"
#include "users/userstore.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace kvt::users {

newuser::newuser(dialogs::MessageBoxes& messages, QWidget* parent)
    : AccountScreen(messages, QStringLiteral("newuser"), kTitle, 70, parent)
{
    const QList<QLineEdit*> boxes = addFields(
        {
            {"txtlogin", "User Id", false, "Enter User ID"},
            {"txtpass", "Password", true, "Enter Password"},
            {"txtpass2", "Retype Password", true, "Enter Confirmation Password"},
            {"txtadmin", "Admin Password", true, "Enter Admin Password"},
        },
        QStringLiteral("&Save"),
        1);
    m_txtlogin = boxes.at(0);
    m_txtpass = boxes.at(1);
    m_txtpass2 = boxes.at(2);
    m_txtadmin = boxes.at(3);

    m_chkadmin = new QCheckBox(QStringLiteral("Administrator"), frame());
    m_chkadmin->setObjectName(QStringLiteral("chkadmin"));
    m_chkadmin->setToolTip(QStringLiteral("An administrator's password is needed to add or delete "
                                          "accounts"));
    shell::place(*m_chkadmin, 240, rowTop(4), 2250, 345);

    m_lblhint = new QLabel(frame());
    m_lblhint->setObjectName(QStringLiteral("lblhint"));
    m_lblhint->setWordWrap(true);
    QFont hintFont = font();
    hintFont.setPointSizeF(7.5);
    m_lblhint->setFont(hintFont);
    m_lblhint->setStyleSheet(QStringLiteral("color: rgb(16, 78, 118);"));
    m_lblhint->setText(QStringLiteral("The shop has no account yet: this first account needs no "
                                      "administrator password and is the administrator."));
    shell::place(*m_lblhint, 2640, rowTop(4) - 60, 3540, 540);

    setFirstAccount(userstore::countAccounts().value_or(1) == 0);
}

newuser::~newuser() = default;

void newuser::setFirstAccount(bool first)
{
    m_firstAccount = first;
    m_txtadmin->setEnabled(!first);
    m_lblhint->setVisible(first);
    m_chkadmin->setChecked(first);
    m_chkadmin->setEnabled(!first);
}

bool newuser::administratorConfirmed()
{
    if (m_firstAccount) {
        // Another till may have made the first account since this screen opened.
        const std::optional<int> accounts = userstore::countAccounts();
        if (!accounts)
            return false;
        if (*accounts == 0)
            return true;
        setFirstAccount(false);
    }
    if (!checkEntry(*m_txtadmin,
                    QStringLiteral("Enter An Administrator Password:"),
                    QStringLiteral("Administrator Password")))
        return false;
    const std::optional<bool> administrator = userstore::isAdministratorPassword(m_txtadmin->text());
    if (!administrator)
        return false;
    if (!*administrator) {
        m_txtadmin->clear();
        refuse(QStringLiteral("Wrong Administrator Password! Try Again With Correct Administrator "
                              "Password"),
               *m_txtadmin);
        return false;
    }
    return true;
}

void newuser::refuseTakenUserId()
{
    m_txtlogin->clear();
    refuse(QStringLiteral("User ID Already Exists! Enter New User ID"), *m_txtlogin);
}

void newuser::cmdlogin_Click()
{
    if (!checkEntry(*m_txtlogin, QStringLiteral("Enter A User ID:"), QStringLiteral("User ID")))
        return;
    if (!checkEntry(*m_txtpass, QStringLiteral("Enter A Password:"), QStringLiteral("Password")))
        return;
    if (!checkEntry(*m_txtpass2,
                    QStringLiteral("Enter A Confirmation Password:"),
                    QStringLiteral("Confirmation Password")))
        return;
    if (m_txtpass->text() != m_txtpass2->text()) {
        m_txtpass->clear();
        m_txtpass2->clear();
        return refuse(QStringLiteral("Password & Confirmation Passwords Donot Match!"), *m_txtpass);
    }
    if (!administratorConfirmed())
        return;

    const std::optional<StoredAccount> existing = userstore::findAccount(m_txtlogin->text());
    if (!existing)
        return;
    if (existing->exists)
        return refuseTakenUserId();
    if (m_firstAccount) {
        const std::optional<bool> made = userstore::addFirstAccount(m_txtlogin->text(),
                                                                    m_txtpass->text());
        if (!made)
            return;
        if (!*made) {
            // Another till made the first account meanwhile: from now on this one needs an
            // administrator's password like any other.
            setFirstAccount(false);
            administratorConfirmed();
            return;
        }
    } else {
        const std::optional<bool> added = userstore::addAccount(m_txtlogin->text(),
                                                                m_txtpass->text(),
                                                                m_chkadmin->isChecked());
        if (!added)
            return;
        // Another till added the same user ID since it was looked up.
        if (!*added)
            return refuseTakenUserId();
    }
    tellSuccess(QStringLiteral("New User Created Successfully!"));
    close();
}

} // namespace kvt::users
