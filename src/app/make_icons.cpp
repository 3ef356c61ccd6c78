// Writes the program's icon as PNG files into a hicolor icon tree for installation:
// OUTPUT/hicolor/SIZExSIZE/apps/lustrowidy.png. Usage: lustrowidy_make_icons OUTPUT
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

#include "app_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const QDir output(QString::fromLocal8Bit(argv[1]));
  for (int pixels : {16, 24, 32, 48, 64, 128, 256}) {
    const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(pixels);
    const QString path = output.filePath(folder + QStringLiteral("/lustrowidy.png"));
    if (!output.mkpath(folder) || !lustrowidy::app::DrawAppIcon(pixels).save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
