/*
 * Builds the screen for adding an account and, on Save, checks the typed fields in order before
 * handing the account to userstore::addAccountByRules. The constructor asks the store how many
 * accounts exist and, when there are none, switches the screen into first-account mode through
 * setFirstAccount, which keeps the administrator field, hint and checkbox in step with
 * m_firstAccount. The store's outcome decides what happens next: an added account shows a success
 * message and closes the screen, and every other outcome refuses the entry and leaves the screen
 * open for another try.
 */
#include "users/newuser.h"

#include "shell/screen.h"
#include "users/userstore.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace kvt::users {

newuser::newuser(dialogs::MessageBoxes& messages, const data::Till& till, QWidget* parent)
    : AccountScreen(messages, QStringLiteral("newuser"), kTitle, 70, parent)
    , m_till(till)
{
    // The boxes come back in the order of these specs, and the four assignments below rely on that
    // order.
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

    // The checkbox is only shown to the user; the store lets it take effect only for accounts
    // added with an administrator password, since a first account is always an administrator.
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
    // The hint starts slightly above the checkbox row so that its wrapped text sits beside the
    // checkbox.
    shell::place(*m_lblhint, 2640, rowTop(4) - 60, 3540, 540);

    // A failed count counts as "not first", so the screen then asks for an administrator password
    // and never offers the first-account path by mistake.
    const Result<int> accounts = userstore::countAccounts();
    setFirstAccount(accounts && *accounts == 0);
}

newuser::~newuser() = default;

// Called from the constructor and again when the store reports that another till made the first
// account; the checkbox is forced on and locked because a first account is always an
// administrator.
void newuser::setFirstAccount(bool first)
{
    m_firstAccount = first;
    m_txtadmin->setEnabled(!first);
    m_lblhint->setVisible(first);
    m_chkadmin->setChecked(first);
    m_chkadmin->setEnabled(!first);
}

bool newuser::administratorPasswordTyped()
{
    return checkEntry(*m_txtadmin,
                      QStringLiteral("Enter An Administrator Password:"),
                      QStringLiteral("Administrator Password"));
}

// The user ID field is cleared before refuse is given it, so the next attempt starts from an empty
// field.
void newuser::refuseTakenUserId()
{
    m_txtlogin->clear();
    refuse(QStringLiteral("User ID Already Exists! Enter New User ID"), *m_txtlogin);
}

void newuser::cmdlogin_Click()
{
    // Fields are checked top to bottom, so the first empty one is the one reported.
    if (!checkEntry(*m_txtlogin, QStringLiteral("Enter A User ID:"), QStringLiteral("User ID")))
        return;
    if (!checkEntry(*m_txtpass, QStringLiteral("Enter A Password:"), QStringLiteral("Password")))
        return;
    if (!checkEntry(*m_txtpass2,
                    QStringLiteral("Enter A Confirmation Password:"),
                    QStringLiteral("Confirmation Password")))
        return;
    // Both password fields are cleared on a mismatch, so the user has to type the pair again.
    if (m_txtpass->text() != m_txtpass2->text()) {
        m_txtpass->clear();
        m_txtpass2->clear();
        return refuse(QStringLiteral("Password & Confirmation Passwords Donot Match!"), *m_txtpass);
    }
    // In first-account mode the administrator field is disabled and skipped; the store treats the
    // empty administrator password passed below as the request for a first account.
    if (!m_firstAccount && !administratorPasswordTyped())
        return;

    // The store decides by the shop's rules, under its lock.
    const Result<NewAccountOutcome> outcome
        = userstore::addAccountByRules(m_till,
                                       {.userId = m_txtlogin->text(),
                                        .password = m_txtpass->text(),
                                        .isAdministrator = m_chkadmin->isChecked(),
                                        .administratorPassword = m_firstAccount
                                                                     ? QString()
                                                                     : m_txtadmin->text()});
    // A failure has already been reported by the store, so there is nothing more to show here.
    if (!outcome)
        return;
    switch (*outcome) {
    case NewAccountOutcome::Added:
        break;
    case NewAccountOutcome::NeedsAdministratorPassword:
        // Another till made the first account meanwhile: from now on this one needs an
        // administrator's password like any other.
        setFirstAccount(false);
        // The return value is ignored: the screen stays open either way, and Save has to be
        // pressed again with the administrator password.
        administratorPasswordTyped();
        return;
    case NewAccountOutcome::WrongAdministratorPassword:
        m_txtadmin->clear();
        return refuse(QStringLiteral("Wrong Administrator Password! Try Again With Correct "
                                     "Administrator Password"),
                      *m_txtadmin);
    case NewAccountOutcome::UserIdTaken:
        return refuseTakenUserId();
    }
    // Only the Added case reaches this line, because every other case returns.
    tellSuccess(QStringLiteral("New User Created Successfully!"));
    close();
}

} // namespace kvt::users
