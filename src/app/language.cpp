// Choosing the window's language and installing its translation.
#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <stdexcept>

namespace lustrowidy::app {
namespace {

Language current = Language::Polish;
QPointer<QTranslator> qtPolish;  // Qt's own texts in Polish, while the window speaks Polish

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

bool QtSpeaksPolish() {
  return qtPolish != nullptr;
}

void UseLanguage(Language language) {
  // One translator for the whole run, owned by the application object.
  static QPointer<QTranslator> installed;
  current = Language::Polish;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed.data();
  }
  if (qtPolish) {
    QCoreApplication::removeTranslator(qtPolish);
    delete qtPolish.data();
  }
  if (language == Language::Polish) {
    // Qt's own dialogs and buttons ("Look in", "Cancel") in Polish, from Qt's translations
    // (Debian's qt6-translations-l10n); without them they stay in English.
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(qt);
      qtPolish = qt;
    } else {
      delete qt;
    }
    return;
  }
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
