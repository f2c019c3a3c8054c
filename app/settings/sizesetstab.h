#pragma once

#include "environment/sizesets.h"
#include "shell/tabextension.h"

#include <QList>
#include <QWidget>

class QPushButton;
class QTableWidget;

namespace kvt::dialogs {
class MessageBoxes;
}

namespace kvt::settings {

class settings;

// The settings screen's Sizes tab: the size sets the clothes screen's Add Range tab offers, a
// name and its sizes a row, added, changed and removed here and kept by its own Save at once.
class SizeSetsTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SizeSetsTab)

public:
    SizeSetsTab(dialogs::MessageBoxes& messages,
                environment::Settings& settings,
                QWidget* parent = nullptr);
    ~SizeSetsTab() override;

    void cmdAddSizeSet_Click();
    void cmdRemoveSizeSet_Click();
    void cmdShippedSizeSets_Click();
    void cmdSaveSizes_Click();
    void cmdExitSizes_Click();

    // The sets as the table holds them, rows left wholly empty passed over.
    QList<environment::SizeSet> typedSets() const;

signals:
    // The keeper leaves the screen; changes here are saved or given up already.
    void exitRequested();

private:
    void show(const QList<environment::SizeSet>& sets);

    dialogs::MessageBoxes& m_messages;
    environment::Settings& m_settings;
    QList<environment::SizeSet> m_shown;

    QTableWidget* m_grdSizeSets = nullptr;
};

// The tab as the settings screen takes it, captioned "Sizes"; its Exit leaves the screen.
shell::TabExtension<settings> sizeSetsTab();

} // namespace kvt::settings
