#pragma once

#include <QColor>
#include <QString>

// The colours several screens share, named by what they are on the screens.
namespace kvt::shell::colours {

// Behind the splash, login, account and menu screens.
inline const QColor kPaleGreen(192, 255, 192);
// The outer oval of the backdrops, credit lines and the splash texts.
inline const QColor kGreen(0, 192, 0);
inline const QColor kBrightGreen(0, 255, 0);
// Field labels and the ovals' borders on the account screens.
inline const QColor kDarkGreen(0, 128, 0);
// Captions on the pale green groups of the reports screen's newer tabs: a shade darker than
// kDarkGreen, which reads at a little under 4.5 to 1 on that green (this one at 5.5 to 1).
inline const QColor kGreenOnPaleGreen(0, 112, 0);
// Behind the working screens, and the buttons of the account screens.
inline const QColor kTeal(0, 128, 128);
// Captions standing on that teal itself, outside any tab or group: of the colours the screens
// use, only white reads well on it (about 4.8 to 1; black reaches 4.4).
inline const QColor kCaptionOnTeal(255, 255, 255);
// Text typed into boxes.
inline const QColor kBoxText(0, 0, 192);
// The designed colour of link labels and of the working screens' heading.
inline const QColor kLinkDesigned(16, 78, 118);
// The working screens' heading at rest and under the mouse.
inline const QColor kHeadingRest(0, 0, 192);
inline const QColor kHeadingHighlight(0, 0, 255);

// Boxes the keeper reads but does not type in: grey enough to look not editable, dark enough
// to read (a contrast of about 6 to 1).
inline const QColor kShownText(68, 68, 68);
inline const QColor kShownBackground(212, 212, 212);
// Style-sheet rules that keep disabled boxes looking disabled. A style sheet that names only a
// box's enabled colours paints a disabled box like an enabled one, so every screen whose style
// sheet colours its boxes adds these after its own rules.
inline const QString kDisabledBoxRules
    = QStringLiteral(" QLineEdit:disabled { color: %1; background: %2; }")
          .arg(kShownText.name(), kShownBackground.name());

// The style of a working screen whose boxes stand on tabs (the strip named XTab1): blue text in
// white boxes, teal buttons, the tabs' captions in bold, the front one larger.
inline const QString kTabbedScreenRules
    = QStringLiteral("QLineEdit { background: white; color: rgb(0, 0, 192); }"
                     "QComboBox { color: rgb(0, 0, 192); }"
                     "QPushButton { background-color: rgb(0, 128, 128); }"
                     "QTabWidget#XTab1 QPushButton, QTabWidget#XTab1 QLabel,"
                     "QTabWidget#XTab1 QLineEdit, QTabWidget#XTab1 QComboBox"
                     " { font: 9.75pt \"Arial\"; }"
                     "QTabBar::tab { font: bold 9.75pt \"Verdana\"; }"
                     "QTabBar::tab:selected { font: bold 12pt \"Verdana\"; }")
      + kDisabledBoxRules;

} // namespace kvt::shell::colours
