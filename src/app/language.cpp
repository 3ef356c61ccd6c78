// Choosing the window's language and installing its translation.
#include "language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <stdexcept>

namespace lustrowidy::app {
namespace {

Language current = Language::Polish;

}  // namespace

Language LanguageFor(const QStringList& uiLanguages) {
  if (uiLanguages.isEmpty()) return Language::Polish;
  const QString& first = uiLanguages.front();
  if (first.isEmpty() || first == QLatin1String("C") || first == QLatin1String("POSIX")) {
    return Language::Polish;
  }
  // Any other language, also one Qt does not know, is "set and not Polish".
  return QLocale(first).language() == QLocale::Polish ? Language::Polish : Language::English;
}

Language SystemLanguage() {
  return LanguageFor(QLocale::system().uiLanguages());
}

Language CurrentLanguage() {
  return current;
}

void UseLanguage(Language language) {
  // One translator for the whole run, owned by the application object.
  static QPointer<QTranslator> installed;
  current = Language::Polish;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed.data();
  }
  if (language == Language::Polish) return;
  auto* english = new QTranslator(QCoreApplication::instance());
  if (!english->load(QStringLiteral(":/i18n/lustrowidy_en.qm"))) {
    delete english;
    throw std::runtime_error("The English translation is missing from the program");
  }
  QCoreApplication::installTranslator(english);
  installed = english;
  current = language;
}

}  // namespace lustrowidy::app
