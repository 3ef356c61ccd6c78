// Application title, style and font.
#include "application_setup.h"

#include <QApplication>
#include <QStyleFactory>

#include "error_box.h"
#include "window_font.h"

namespace lustrowidy::app {

void ConfigureApplication(QApplication& /*application*/) {
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(style);
  QApplication::setFont(WindowFont());
}

}  // namespace lustrowidy::app
