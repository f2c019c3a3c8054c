#pragma once

#include "result/result.h"

#include <QSize>
#include <QString>

namespace kvt::reports {

// The shop's logo, printed at the head of the invoice: a PNG file of its own in the shop folder,
// named by the setting Shop/Logo.
inline const QString kLogoFileName = QStringLiteral("logo.png");
// The most a logo takes on the page, in pixels; a larger picture is scaled down to it.
inline constexpr QSize kLogoBound{600, 240};
// The largest picture file taken as a logo.
inline constexpr qint64 kLogoFileLimit = 5 * 1024 * 1024;

// Makes the picture at `picturePath` (PNG, JPEG or SVG, told by its content) the shop's logo:
// scaled to fit kLogoBound with its proportions kept (an SVG is drawn to the bound), written
// as PNG into `shopFolder` whole or not at all, readable by its owner only. Gives the logo's
// file name in the shop folder, for Shop/Logo; else why the picture was refused, in words for
// the keeper. A logo already there stays as it was when the new one is refused.
[[nodiscard]] Result<QString> importLogo(const QString& picturePath, const QString& shopFolder);

// Takes the shop's logo out of `shopFolder`; done too when there is none.
[[nodiscard]] Done removeLogo(const QString& shopFolder);

} // namespace kvt::reports
