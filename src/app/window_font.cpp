// Chooses the window's font among the installed families.
#include "window_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace lustrowidy::app {

QFont WindowFont() {
  static const QStringList kFamilies{"MS Sans Serif", "Liberation Sans", "DejaVu Sans Condensed",
                                     "DejaVu Sans"};
  const QStringList installed = QFontDatabase::families();
  // If none of the families is installed, the last one is still named. The sans-serif style hint
  // then steers Qt's substitution towards a similar face.
  QString family = kFamilies.back();
  for (const QString& candidate : kFamilies) {
    if (installed.contains(candidate, Qt::CaseInsensitive)) {
      family = candidate;
      break;
    }
  }
  QFont font(family);
  // The size is set in pixels, not points, so the captions keep the widths they were laid out for
  // whatever the screen's DPI.
  font.setPixelSize(11);
  font.setWeight(QFont::Normal);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace lustrowidy::app
