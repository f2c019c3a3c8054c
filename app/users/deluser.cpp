/*
 * Runs the delete-user screen. cmdlogin_Click checks both boxes, then the administrator password,
 * then that the account exists, and only then asks the store to delete it. The store reports
 * whether the account was the last administrator or had vanished meanwhile. Any refusal leaves the
 * screen open with the focus in the box at fault.
 */
#include "users/deluser.h"

#include "users/userstore.h"

#include <QLineEdit>

namespace kvt::users {

deluser::deluser(dialogs::MessageBoxes& messages, const data::Till& till, QWidget* parent)
    : AccountScreen(messages, QStringLiteral("deluser"), kTitle, 80, parent)
    , m_till(till)
{
    const QList<QLineEdit*> boxes = addFields(
        {
            {"txtlogin", "User Id", false, "Enter User ID"},
            {"txtadmin", "Admin Password", true, "Enter Password "},
        },
        QStringLiteral("&Delete"));
    m_txtlogin = boxes.at(0);
    m_txtadmin = boxes.at(1);
}

deluser::~deluser() = default;

void deluser::cmdlogin_Click()
{
    if (!checkEntry(*m_txtlogin, QStringLiteral("Enter A User ID:"), QStringLiteral("User ID")))
        return;
    if (!checkEntry(*m_txtadmin,
                    QStringLiteral("Enter An Administrator Password:"),
                    QStringLiteral("Administrator Password")))
        return;
    // The administrator password is checked before the user ID is looked up, so a wrong password
    // never reveals whether an ID exists.
    const Result<bool> administrator = userstore::isAdministratorPassword(m_txtadmin->text());
    if (!administrator)
        return;
    if (!*administrator) {
        m_txtadmin->clear();
        return refuse(QStringLiteral("Wrong Administrator Password! Try Again With Correct "
                                     "Administrator Password"),
                      *m_txtadmin);
    }

    // The typed ID is read before the box is cleared, so the message names it. This message is
    // used both when the lookup finds nothing and when deleteAccount reports the account gone
    // between the two calls.
    const auto refuseMissing = [this] {
        const QString userId = m_txtlogin->text();
        m_txtlogin->clear();
        refuse(QStringLiteral("Login ID (") + userId
                   + QStringLiteral(") Does Not Exist! Enter Valid Login ID"),
               *m_txtlogin);
    };
    const Result<std::optional<StoredAccount>> account = userstore::findAccount(m_txtlogin->text());
    if (!account)
        return;
    if (!*account)
        return refuseMissing();
    // The store decides the last administrator under a lock, so two tills cannot both pass.
    const Result<Deletion> deletion = userstore::deleteAccount(m_till, m_txtlogin->text());
    if (!deletion)
        return;
    // This refusal keeps the typed ID in the box.
    if (*deletion == Deletion::LastAdministrator)
        return refuse(kLastAdministrator, *m_txtlogin);
    if (*deletion == Deletion::NoSuchAccount)
        return refuseMissing();
    tellSuccess(QStringLiteral("User Deleted Successfully!"));
    close();
}

} // namespace kvt::users
