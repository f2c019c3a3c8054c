/*
 * Runs the password change screen. The constructor lays out four boxes through addFields and keeps
 * them in order. On Save, cmdlogin_Click stops at the first check that fails, in this order: each
 * box's empty and character check, then a match between the new and confirmation passwords, then
 * whether the user ID exists, then whether the current password is right. Only after all of them
 * pass does it write through userstore::setPassword and report success.
 */
#include "users/changepass.h"

#include "users/userstore.h"

#include <QLineEdit>

namespace kvt::users {

changepass::changepass(dialogs::MessageBoxes& messages, const data::Till& till, QWidget* parent)
    : AccountScreen(messages, QStringLiteral("changepass"), kTitle, 70, parent)
    , m_till(till)
{
    // The at(0) to at(3) picks below follow the order of this list.
    const QList<QLineEdit*> boxes = addFields(
        {
            {"Text1", "User Id", false, "Enter User ID"},
            {"txtpass", "Current Password", true, "Enter Password"},
            {"txtpass2", "New Password", true, nullptr},
            {"txtpass3", "Confirm Password", true, nullptr},
        },
        QStringLiteral("&Save"));
    m_Text1 = boxes.at(0);
    m_txtpass = boxes.at(1);
    m_txtpass2 = boxes.at(2);
    m_txtpass3 = boxes.at(3);
}

changepass::~changepass() = default;

void changepass::cmdlogin_Click()
{
    if (!checkEntry(*m_Text1, QStringLiteral("Enter A User ID:"), QStringLiteral("User ID")))
        return;
    if (!checkEntry(*m_txtpass,
                    QStringLiteral("Enter Current Password:"),
                    QStringLiteral("Current Password")))
        return;
    if (!checkEntry(*m_txtpass2,
                    QStringLiteral("Enter A New Password:"),
                    QStringLiteral("New Password")))
        return;
    if (!checkEntry(*m_txtpass3,
                    QStringLiteral("Enter A Confirmation Password:"),
                    QStringLiteral("Confirmation Password")))
        return;
    // The comparison is exact and case-sensitive. Both boxes are cleared, so the keeper retypes
    // the pair.
    if (m_txtpass2->text() != m_txtpass3->text()) {
        m_txtpass2->clear();
        m_txtpass3->clear();
        return refuse(QStringLiteral("Password & Confirmation Passwords Donot Match!"), *m_txtpass2);
    }

    const Result<std::optional<StoredAccount>> account = userstore::findAccount(m_Text1->text());
    // When the store call itself fails, the method returns without a message of its own; an empty
    // optional means the ID is unknown.
    if (!account)
        return;
    if (!*account) {
        m_Text1->clear();
        return refuse(QStringLiteral("User ID Does Not Exist! Enter Correct User ID"), *m_Text1);
    }
    if (!userstore::passwordMatches(**account, m_txtpass->text())) {
        m_txtpass->clear();
        return refuse(QStringLiteral("Wrong Current Password! Try Again With Correct Current "
                                     "Password"),
                      *m_txtpass);
    }
    // The account changes its own password: it has just proved its current one.
    data::Till actor = m_till;
    actor.user = m_Text1->text();
    // The change is made in the name of the typed ID, not the till's user; if it fails, the screen
    // stays open.
    if (!userstore::setPassword(actor, m_Text1->text(), m_txtpass2->text()))
        return;
    tellSuccess(QStringLiteral("Password Changed Successfully!"));
    close();
    // When the screen was opened from the login screen, that screen is its parent and is brought
    // back to the front.
    if (QWidget* login = parentWidget()) {
        login->raise();
        login->activateWindow();
    }
}

} // namespace kvt::users
