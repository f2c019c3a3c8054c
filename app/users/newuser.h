#pragma once

#include "data/till.h"
#include "users/accountscreen.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kvt::users {

// Creates an account. While the shop has no account at all, the first one is made without an
// administrator password and is an administrator; after that an administrator's password is
// needed, and only it can make the new account an administrator too.
class newuser final : public AccountScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(newuser)

public:
    // `till`: the login screen's, whose clock and name the change is logged with.
    explicit newuser(dialogs::MessageBoxes& messages,
                     const data::Till& till = {},
                     QWidget* parent = nullptr);
    ~newuser() override;

    void cmdlogin_Click() override;

    static inline const QString kTitle = QStringLiteral("Menambah User Baru");

private:
    void setFirstAccount(bool first);
    bool administratorPasswordTyped();
    void refuseTakenUserId();

    QLineEdit* m_txtlogin = nullptr;
    QLineEdit* m_txtpass = nullptr;
    QLineEdit* m_txtpass2 = nullptr;
    QLineEdit* m_txtadmin = nullptr;
    QCheckBox* m_chkadmin = nullptr;
    QLabel* m_lblhint = nullptr;
    bool m_firstAccount = false;
    const data::Till m_till;
};

} // namespace kvt::users
