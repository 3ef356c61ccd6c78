// The window program's command line: `lustrowidy [PICTURE]`, `lustrowidy --studio [PICTURE]`.
#pragma once

#include <QString>
#include <QStringList>

namespace lustrowidy::app {

struct StartArguments {
  enum class Outcome {
    Run,      // open the window
    Help,     // print `text` (the usage) on standard output and end with 0
    Version,  // print `text` on standard output and end with 0
    Error,    // print `text` on standard error and end with 2
  };
  Outcome outcome = Outcome::Run;
  QString text;
  // The picture to open into A1 as "Otworz A1" would (or into the studio); empty for none.
  QString picture;
  // Open the print studio's window (with the picture) instead of the classic window.
  bool studio = false;
};

// Reads the arguments after the program name, as left by QApplication (which takes its own,
// such as -platform). Texts are in the current language.
StartArguments ParseStartArguments(const QStringList& arguments);

// Whether the arguments ask only for the usage or the version, which need no display.
bool AsksOnlyForText(const QStringList& arguments);

}  // namespace lustrowidy::app
