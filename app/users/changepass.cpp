#include "users/changepass.h"

#include "users/userstore.h"

#include <QLineEdit>

namespace kvt::users {

changepass::changepass(dialogs::MessageBoxes& messages, QWidget* parent)
    : AccountScreen(messages, QStringLiteral("changepass"), kTitle, 70, parent)
{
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
    if (m_Text1->text().isEmpty())
        return refuse(QStringLiteral("Enter A User ID:"), *m_Text1);
    if (!validField(*m_Text1, QStringLiteral("User ID")))
        return;
    if (m_txtpass->text().isEmpty())
        return refuse(QStringLiteral("Enter Current Password:"), *m_txtpass);
    if (!validField(*m_txtpass, QStringLiteral("Current Password")))
        return;
    if (m_txtpass2->text().isEmpty())
        return refuse(QStringLiteral("Enter A New Password:"), *m_txtpass2);
    if (!validField(*m_txtpass2, QStringLiteral("New Password")))
        return;
    if (m_txtpass3->text().isEmpty())
        return refuse(QStringLiteral("Enter A Confirmation Password:"), *m_txtpass3);
    if (!validField(*m_txtpass3, QStringLiteral("Confirmation Password")))
        return;
    if (m_txtpass2->text() != m_txtpass3->text()) {
        m_txtpass2->clear();
        m_txtpass3->clear();
        return refuse(QStringLiteral("Password & Confirmation Passwords Donot Match!"), *m_txtpass2);
    }

    const std::optional<StoredAccount> account = userstore::findAccount(m_Text1->text());
    if (!account)
        return;
    if (!account->exists) {
        m_Text1->clear();
        return refuse(QStringLiteral("User ID Does Not Exist! Enter Correct User ID"), *m_Text1);
    }
    if (!userstore::passwordMatches(*account, m_txtpass->text())) {
        m_txtpass->clear();
        return refuse(QStringLiteral("Wrong Current Password! Try Again With Correct Current "
                                     "Password"),
                      *m_txtpass);
    }
    if (!userstore::setPassword(m_Text1->text(), m_txtpass2->text()))
        return;
    tellSuccess(QStringLiteral("Password Changed Successfully!"));
    close();
    if (QWidget* login = parentWidget()) {
        login->raise();
        login->activateWindow();
    }
}

} // namespace kvt::users
