// The program's icon, drawn rather than stored so that every size is sharp and there is one
// source for the window and the desktop.
#pragma once

#include <QIcon>
#include <QImage>

namespace lustrowidy::app {

// The icon at `pixels` x `pixels`: a mirror sphere standing in a fanned, coloured anamorphosis
// on a sheet of paper. Needs no application object.
QImage DrawAppIcon(int pixels);

// The icon at the sizes desktops ask for.
QIcon AppIcon();

}  // namespace lustrowidy::app
