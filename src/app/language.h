// The language of the window: the designed Polish texts, or their English translation.
#pragma once

#include <QStringList>

namespace lustrowidy::app {

enum class Language { Polish, English };

// The window speaks Polish, as designed, when the user's first language is Polish or not set
// at all (the C or POSIX locale); any other language gets English, the one translation there is.
// `uiLanguages` is the user's list as Qt reads it from LANGUAGE, LC_ALL, LC_MESSAGES and LANG,
// most preferred first.
Language LanguageFor(const QStringList& uiLanguages);

// LanguageFor the system's list (QLocale::system().uiLanguages()).
Language SystemLanguage();

// Makes every text of the application speak `language`: installs the English translation, or
// for Polish Qt's own Polish translation (its dialogs and buttons). Throws when the translation
// built into the program cannot be loaded.
void UseLanguage(Language language);

// True while Qt's own Polish translation is installed.
bool QtSpeaksPolish();

// The language of the last UseLanguage (Polish before any).
Language CurrentLanguage();

}  // namespace lustrowidy::app
