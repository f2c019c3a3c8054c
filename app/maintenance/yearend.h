#pragma once

#include "data/databaseconfig.h"
#include "data/till.h"
#include "maintenance/yearendconnection.h"
#include "shell/screenbase.h"

#include <QString>

#include <memory>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::maintenance {

// The year-end screen: what the clear-out loses and keeps, and the clear-out itself on a
// connection of the screen's own, after the year is archived.
class Yearend final : public shell::WorkingScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Yearend)

public:
    Yearend(const data::Till& till,
            dialogs::MessageBoxes& messages,
            const data::DatabaseConfig& database,
            QWidget* parent = nullptr);
    ~Yearend() override;

    static inline const QString kTitle = QStringLiteral("End Year Process");

    // The event handlers, named as the form names them; tests run the timers' directly.
    void Form_Load();
    void CmdProcess_Click();
    void CmdExit_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();

    QLabel* heading() const { return m_Label1; }
    QTimer* Timer1() const { return m_Timer1; }
    QTimer* Timer2() const { return m_Timer2; }
    QTimer* Timer3() const { return m_Timer3; }
    YearEndConnection& adoCon() { return *m_adoCon; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setHeadingColour(const QColor& colour);
    void unload();

    data::Till m_till;
    dialogs::MessageBoxes& m_messages;
    std::unique_ptr<YearEndConnection> m_adoCon;
    QLabel* m_Label1 = nullptr;
    QPushButton* m_CmdProcess = nullptr;
    QPushButton* m_CmdExit = nullptr;
    QTimer* m_Timer1 = nullptr;
    QTimer* m_Timer2 = nullptr;
    QTimer* m_Timer3 = nullptr;
};

} // namespace kvt::maintenance
