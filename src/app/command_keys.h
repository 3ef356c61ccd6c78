// The keys of the window's commands, in one place for the menu, the picture areas and the help.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

namespace lustrowidy::app {

// The keys of the menu item with this object name (Otworz1, ..., Naekran1, Quit1, HowTo1);
// empty for an item without keys.
QKeySequence CommandKeys(const QString& itemName);

// Zoom in the picture area that has the focus.
QList<QKeySequence> ZoomInKeys();
QKeySequence ZoomOutKeys();
QKeySequence ZoomToFitKeys();
QKeySequence ZoomToActualSizeKeys();

// Stops a running pass or fill.
QKeySequence StopKeys();

// How a key sequence is written in the help and the menus of this desktop.
QString KeysText(const QKeySequence& keys);

}  // namespace lustrowidy::app
