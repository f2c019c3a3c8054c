#pragma once

#include "data/till.h"
#include "users/accountscreen.h"

class QLineEdit;

namespace kvt::users {

// Deletes an account, with an administrator's password. The last administrator account is
// kept, so the shop cannot lock itself out of account administration.
class deluser final : public AccountScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(deluser)

public:
    // `till`: the login screen's, whose clock and name the change is logged with.
    explicit deluser(dialogs::MessageBoxes& messages,
                     const data::Till& till = {},
                     QWidget* parent = nullptr);
    ~deluser() override;

    void cmdlogin_Click() override;

    static inline const QString kTitle = QStringLiteral("Menghapus User");
    static inline const QString kLastAdministrator = QStringLiteral(
        "The Last Administrator Account Cannot Be Deleted! Make Another Administrator First");

private:
    QLineEdit* m_txtlogin = nullptr;
    QLineEdit* m_txtadmin = nullptr;
    const data::Till m_till;
};

} // namespace kvt::users
