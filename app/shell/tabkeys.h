#pragma once

class QWidget;

namespace kvt::shell {

// Tab and Shift+Tab leave every list and table of the screen for the next or the previous
// control, as they leave a box; the arrow keys move inside it. An item view would otherwise walk
// its cells with Tab, and a keeper in a long list could reach no button by the keyboard. A cell
// being edited is kept, and Tab leaves the table from it too. Lists and tables added to the
// screen later are not covered; call it once a screen.
void tabLeavesItemViews(QWidget& screen);

} // namespace kvt::shell
