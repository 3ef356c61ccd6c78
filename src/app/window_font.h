// The font of the window, its menus and its dialogs.
#pragma once

#include <QFont>

namespace lustrowidy::app {

// The designed face at 11 pixels where it is installed, otherwise the first narrow sans face
// that is: captions are laid out for its widths, so a wide face would clip the radio captions.
QFont WindowFont();

}  // namespace lustrowidy::app
