// The Help menu's boxes: a short how-to and About (version, the libraries and their licences).
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace lustrowidy::app {

// The how-to, as rich text in the current language, with the keys of command_keys.h.
QString HowToText();

// About: the program, its version and the libraries it uses with their licences.
QString AboutText();

// One line per library the program uses: its name, version and licence. Every library linked
// into the window belongs here.
QStringList LibraryNotices();

// Modal boxes over `parent`. The how-to offers About as well, since the designed menu has no
// place for it.
void ShowHowTo(QWidget* parent);
void ShowAbout(QWidget* parent);

// The print studio's help (F1 in its window), as rich text, and its box over `parent`, which
// offers About as well.
QString StudioHelpText();
void ShowStudioHelp(QWidget* parent);

}  // namespace lustrowidy::app
