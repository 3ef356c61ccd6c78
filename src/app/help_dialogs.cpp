// The help texts are translatable paragraphs; the markup and the keys are added here, so
// translators see plain sentences and the keys stay those of the key table.
#include "help_dialogs.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "command_keys.h"
#include "error_box.h"

#ifndef LUSTROWIDY_VERSION
#error "LUSTROWIDY_VERSION must be set by the build"
#endif

namespace lustrowidy::app {
namespace {

// The context must be "Help", the same as in every QT_TRANSLATE_NOOP below. That macro only marks
// the literal for extraction, and this call does the lookup at run time.
QString Tr(const char* text) {
  return QCoreApplication::translate("Help", text);
}

// `item` is a command's name in the key table, for example "Otworz1". Its keys are formatted as
// text for the help to show.
QString Keys(const char* item) {
  return KeysText(CommandKeys(QString::fromLatin1(item)));
}

// The text is escaped, so a translation containing < or & shows those characters as they are. The
// only markup is the tags added here.
QString Heading(const QString& text) {
  return QStringLiteral("<h3>") + text.toHtmlEscaped() + QStringLiteral("</h3>");
}

QString Paragraph(const QString& text) {
  return QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// A list of plain-text items; `tag` is "ol" or "ul".
QString List(const char* tag, const QStringList& items) {
  // Each item is escaped like a paragraph; the tag name is put in as it stands.
  QString html = QStringLiteral("<%1>").arg(QLatin1String(tag));
  for (const QString& item : items) {
    html += QStringLiteral("<li>") + item.toHtmlEscaped() + QStringLiteral("</li>");
  }
  return html + QStringLiteral("</%1>").arg(QLatin1String(tag));
}

// Shows a box of rich text with a Close button and one more; true when that one was clicked.
bool ShowBox(QWidget* parent, const QString& objectName, const QString& title, const QString& text,
             const QString& other) {
  // The standard Close button is the box's other way out. Rich text is set because the bodies are
  // built as HTML.
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Close, parent);
  box.setObjectName(objectName);
  box.setTextFormat(Qt::RichText);
  // The extra button takes the help role, and its pointer is kept so it can be compared after exec
  // returns. Any other way of closing the box gives false.
  const QPushButton* otherButton = box.addButton(other, QMessageBox::HelpRole);
  box.exec();
  return box.clickedButton() == otherButton;
}

}  // namespace

QString HowToText() {
  // The how-to is a heading, five numbered steps and four paragraphs: stopping, zoom, the print
  // studio and quitting.
  QString html = Heading(Tr(QT_TRANSLATE_NOOP("Help", "Jak zrobić lustrowidę")));
  const QStringList steps{
      Tr(QT_TRANSLATE_NOOP(
             "Help",
             "Wczytaj obraz, który ma się ukazać w lustrze: Plik › Otworz A1 (%1). Plik można też "
             "upuścić na pole A1 albo podać przy uruchomieniu: lustrowidy OBRAZ.bmp."))
          .arg(Keys("Otworz1")),
      Tr(QT_TRANSLATE_NOOP(
          "Help",
          "W polach u góry ustaw płaszczyznę, aparat i lustro, a przyciskiem wybierz rodzaj "
          "lustra. Podpowiedź pola (wskaż je myszą) mówi, co znaczą jego liczby.")),
      Tr(QT_TRANSLATE_NOOP(
             "Help",
             "Transformuj › Do lustrowidy (%1): B1 pokazuje surową lustrowidę, A2 to, co widzi "
             "aparat (granatowe: lustro odbija obok płaszczyzny, czarne: promień mija lustro)."))
          .arg(Keys("Dolustrowidy1")),
      Tr(QT_TRANSLATE_NOOP(
             "Help",
             "Transformuj › Uzupelnij (%1) wypełnia luki: B2 to gotowa lustrowida. Zapisz ją: "
             "Plik › Zapisz B2 (%2)."))
          .arg(Keys("Uzupelnij1"), Keys("ZapiszB21")),
      Tr(QT_TRANSLATE_NOOP(
             "Help",
             "Sprawdzenie: wczytaj lustrowidę do B2 (Plik › Otworz B2, %1, albo upuść plik na pole "
             "B2) i wybierz Transformuj › Sprawdz widok (%2): A2 pokaże, co widać w lustrze."))
          .arg(Keys("OtworzB21"), Keys("Naekran1")),
  };
  html += List("ol", steps);
  // The keys go into the translated sentence before Paragraph escapes it, so the key text is
  // escaped as well.
  html += Paragraph(
      Tr(QT_TRANSLATE_NOOP("Help",
                           "Długie przekształcenie przerywa %1 albo przycisk Przerwij; to, co już "
                           "policzono, zostaje jako wynik częściowy."))
          .arg(KeysText(StopKeys())));
  html +=
      Paragraph(Tr(QT_TRANSLATE_NOOP(
                       "Help",
                       "Powiększenie: Ctrl i kółko myszy nad obrazem, albo %1 i %2 w polu "
                       "obrazu, które ma fokus (kliknij je); %3 dopasowuje obraz do pola, %4 "
                       "pokazuje go w rozmiarze rzeczywistym. Prawy przycisk myszy otwiera menu "
                       "powiększenia."))
                    .arg(KeysText(ZoomInKeys().front()), KeysText(ZoomOutKeys()),
                         KeysText(ZoomToFitKeys()), KeysText(ZoomToActualSizeKeys())));
  html += Paragraph(
      Tr(QT_TRANSLATE_NOOP("Help",
                           "Wydruk dla lustra, które masz, w milimetrach i na wybranym papierze: "
                           "Studio › Studio wydruku (%1). Okno studia pokazuje na żywo wydruk i "
                           "widok w lustrze, eksportuje wydruk i umie wysłać jego widok tutaj."))
          .arg(Keys("StudioWydruku1")));
  html += Paragraph(Tr(QT_TRANSLATE_NOOP("Help", "Zakończenie programu: %1 albo zamknięcie okna."))
                        .arg(Keys("Quit1")));
  return html;
}

QStringList LibraryNotices() {
  // qVersion() gives the version of the Qt library loaded at run time, not the one the program was
  // built against.
  return {
      Tr(QT_TRANSLATE_NOOP("Help", "Qt %1: GNU LGPL 3.0, dołączana dynamicznie"))
          .arg(QString::fromLatin1(qVersion())),
      Tr(QT_TRANSLATE_NOOP(
          "Help",
          "biblioteka standardowa C++ GCC (libstdc++): GNU GPL 3.0 z wyjątkiem GCC Runtime "
          "Library Exception")),
      // The picture formats.
      Tr(QT_TRANSLATE_NOOP("Help", "libspng (PNG): licencja BSD 2-Clause; zlib: licencja zlib")),
      Tr(QT_TRANSLATE_NOOP("Help", "libjpeg-turbo (JPEG): licencje IJG i BSD 3-Clause")),
      Tr(QT_TRANSLATE_NOOP("Help", "libtiff (TIFF): licencja libtiff (w stylu BSD)")),
      Tr(QT_TRANSLATE_NOOP("Help", "libwebp (WebP): licencja BSD 3-Clause")),
      Tr(QT_TRANSLATE_NOOP("Help", "Little CMS (profile barw): licencja MIT")),
      // The print studio.
      Tr(QT_TRANSLATE_NOOP("Help", "cairo (znaczniki wydruku): GNU LGPL 2.1 albo MPL 1.1")),
      Tr(QT_TRANSLATE_NOOP("Help", "PoDoFo (PDF): GNU LGPL 2.0 lub późniejsza")),
      Tr(QT_TRANSLATE_NOOP("Help", "JSON for Modern C++ (raport wydruku): licencja MIT")),
  };
}

QString AboutText() {
  // LUSTROWIDY_VERSION must come from the build; the #error above stops compiling without it. The
  // caption is the same application title every error box uses.
  QString html = Heading(QString::fromLatin1(kApplicationTitle) + QStringLiteral(" ") +
                         QStringLiteral(LUSTROWIDY_VERSION));
  html += Paragraph(
      Tr(QT_TRANSLATE_NOOP("Help",
                           "Tworzy anamorfozy lustrowe: obrazy, które w lustrze (kuli, walcu albo "
                           "stożku) stojącym na wydruku układają się w zamierzony obraz.")));
  html += Paragraph(Tr(QT_TRANSLATE_NOOP("Help", "Używane biblioteki i ich licencje:")));
  // The library notices close the About text as an unordered list.
  return html + List("ul", LibraryNotices());
}

void ShowAbout(QWidget* parent) {
  const QString title =
      Tr(QT_TRANSLATE_NOOP("Help", "O programie %1")).arg(QString::fromLatin1(kApplicationTitle));
  // When the user picks the "O Qt" button, Qt's own About box opens after this box has closed.
  if (ShowBox(parent, QStringLiteral("AboutBox"), title, AboutText(),
              Tr(QT_TRANSLATE_NOOP("Help", "O Qt")))) {
    QMessageBox::aboutQt(parent);
  }
}

void ShowHowTo(QWidget* parent) {
  const QString title =
      Tr(QT_TRANSLATE_NOOP("Help", "%1: jak używać")).arg(QString::fromLatin1(kApplicationTitle));
  // The how-to's extra button opens About, and that can open Qt's box in turn. The boxes come one
  // after another, each modal over `parent`.
  if (ShowBox(parent, QStringLiteral("HowToBox"), title, HowToText(),
              Tr(QT_TRANSLATE_NOOP("Help", "O programie")))) {
    ShowAbout(parent);
  }
}

QString StudioHelpText() {
  // The studio help has the how-to's shape: a heading, five numbered steps, a paragraph on sending
  // to the classic window and one on quitting.
  QString html = Heading(Tr(QT_TRANSLATE_NOOP("Help", "Jak zrobić wydruk w studiu")));
  const QStringList steps{
      Tr(QT_TRANSLATE_NOOP("Help", "Wybierz obraz (%1) albo upuść plik obrazu na okno."))
          .arg(Keys("ChoosePicture")),
      Tr(QT_TRANSLATE_NOOP("Help",
                           "Wybierz lustro, które masz, i wpisz jego wymiary: milimetry, albo "
                           "liczba z jednostką (5cm, 2in).")),
      Tr(QT_TRANSLATE_NOOP("Help",
                           "Wpisz, gdzie będzie oko, papier, margines drukarki i rozdzielczość.")),
      Tr(QT_TRANSLATE_NOOP("Help",
                           "Panele pokazują na żywo wydruk i widok oka w lustrze, takie jak po "
                           "wydrukowaniu. Gdy pola nie da się odczytać albo ustawienie nie "
                           "działa, panele są przygaszone i mówią dlaczego, a eksport czeka.")),
      Tr(QT_TRANSLATE_NOOP("Help",
                           "Eksportuj (%1) zapisuje wydruk w pełnej rozdzielczości; PDF drukuj "
                           "w skali 100 %."))
          .arg(Keys("ExportButton")),
  };
  html += List("ol", steps);
  html += Paragraph(
      Tr(QT_TRANSLATE_NOOP("Help",
                           "„Wyślij do okna klasycznego” wpisuje obraz i teksty parametrów do "
                           "okna klasycznego, gdzie Do lustrowidy, Uzupelnij i Sprawdz widok "
                           "pokażą ten sam widok.")));
  // The quit key comes from the same key table as the main window's, so both help texts name the
  // same keys.
  html += Paragraph(Tr(QT_TRANSLATE_NOOP("Help", "Zakończenie programu: %1.")).arg(Keys("Quit1")));
  return html;
}

void ShowStudioHelp(QWidget* parent) {
  const QString title = Tr(QT_TRANSLATE_NOOP("Help", "%1 Studio: jak używać"))
                            .arg(QString::fromLatin1(kApplicationTitle));
  // As in the how-to, the extra button opens About once this box has closed.
  if (ShowBox(parent, QStringLiteral("StudioHelpBox"), title, StudioHelpText(),
              Tr(QT_TRANSLATE_NOOP("Help", "O programie")))) {
    ShowAbout(parent);
  }
}

}  // namespace lustrowidy::app
