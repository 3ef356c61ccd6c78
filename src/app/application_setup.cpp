// Application title, language, style, font and icon.
#include "application_setup.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

#include "app_icon.h"
#include "error_box.h"
#include "language.h"
#include "window_font.h"

namespace lustrowidy::app {

void ConfigureApplication(QApplication& /*application*/) {
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  QApplication::setApplicationVersion(QStringLiteral(LUSTROWIDY_VERSION));
  // The name of the installed .desktop file, so that a desktop shell matches windows to it.
  QGuiApplication::setDesktopFileName(QStringLiteral("lustrowidy"));
  UseLanguage(SystemLanguage());
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(style);
  QApplication::setFont(WindowFont());
  QApplication::setWindowIcon(AppIcon());
}

}  // namespace lustrowidy::app
