// Application-wide settings shared by the program and everything that shows the window.
#pragma once

class QApplication;

namespace lustrowidy::app {

// Title, version, language (the system's, see language.h), widget style, font and icon. The
// style is fixed so that control sizes and caption widths are the same on every desktop: the
// design's sizes leave little room around the captions.
void ConfigureApplication(QApplication& application);

}  // namespace lustrowidy::app
