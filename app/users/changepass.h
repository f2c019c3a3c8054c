#pragma once

#include "data/till.h"
#include "users/accountscreen.h"

class QLineEdit;

namespace kvt::users {

// Gives an account a new password, for whoever knows its current one.
class changepass final : public AccountScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(changepass)

public:
    // `till`: the login screen's, whose clock and name the change is logged with.
    explicit changepass(dialogs::MessageBoxes& messages,
                        const data::Till& till = {},
                        QWidget* parent = nullptr);
    ~changepass() override;

    void cmdlogin_Click() override;

    static inline const QString kTitle = QStringLiteral("Mengganti Password");

private:
    QLineEdit* m_Text1 = nullptr;
    QLineEdit* m_txtpass = nullptr;
    QLineEdit* m_txtpass2 = nullptr;
    QLineEdit* m_txtpass3 = nullptr;
    const data::Till m_till;
};

} // namespace kvt::users
