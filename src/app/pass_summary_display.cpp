// The Polish texts of the pass summary and the warning colour of the progress bar.
#include "pass_summary_display.h"

#include <QColor>
#include <QCoreApplication>
#include <QPalette>
#include <QProgressBar>

namespace lustrowidy::app {
namespace {

// QString::number writes plain digits with no group separators, whatever the window's locale.
QString Count(std::int64_t count) {
  return QString::number(count);
}

// The bar in the colours it inherits, as designed.
void RestoreColours(QProgressBar& bar) {
  // Setting an empty palette and then clearing WA_SetPalette leaves the bar with no palette of its
  // own, so it takes its parent's colours again; this undoes the amber of an earlier warning.
  bar.setPalette(QPalette());
  bar.setAttribute(Qt::WA_SetPalette, false);
}

}  // namespace

// The six-argument arg fills %1 to %6 in one pass, so the digits of one count are never read as a
// later marker. The first figure is the total, s.pixels(), and the other five follow it.
QString PassSummaryText(const PassSummary& s) {
  return QCoreApplication::translate(
             "PassSummary",
             "Ostatni przebieg, pikseli aparatu: %1. Na obrazie płaszczyzny: %2; na "
             "płaszczyźnie poza obrazem: %3; obok lustra: %4; odbite od płaszczyzny: %5; "
             "błędy: %6.")
      .arg(Count(s.pixels()), Count(s.onPicture), Count(s.offPicture), Count(s.missedMirror),
           Count(s.awayFromPlane), Count(s.faulted));
}

// ProblemOf picks the likely cause, and kNone returns the empty string at once. Otherwise the text
// is one sentence on how much landed and a second sentence on the cause, joined by the space
// below.
QString LandingWarningText(const PassSummary& s) {
  const LandingProblem problem = ProblemOf(s);
  if (problem == LandingProblem::kNone) return {};
  // With no landing pixel, the flat sentence is used. Otherwise the share is given to two
  // decimals: 3 of 1200 pixels gives 100 × 3 / 1200 = 0.25, shown as 0.25 %. The counts fill %1
  // and %2 first, and the double is then formatted into %3 with 'f' and 2.
  QString text =
      s.onPicture == 0
          ? QCoreApplication::translate("PassSummary",
                                        "Żaden piksel aparatu nie dotarł do obrazu płaszczyzny.")
          : QCoreApplication::translate(
                "PassSummary", "Do obrazu płaszczyzny dotarło tylko %1 z %2 pikseli aparatu (%3%).")
                .arg(Count(s.onPicture), Count(s.pixels()))
                .arg(100.0 * static_cast<double>(s.onPicture) / static_cast<double>(s.pixels()), 0,
                     'f', 2);
  text += ' ';
  switch (problem) {
    case LandingProblem::kTracesFaulted:
      // The stronger sentence is used only when the faulted count equals the total, so every
      // pixel's trace ended in a fault.
      text += s.faulted == s.pixels()
                  ? QCoreApplication::translate("PassSummary",
                                                "Ślad każdego piksela zakończył się błędem.")
                  : QCoreApplication::translate(
                        "PassSummary",
                        "Prawdopodobna przyczyna: błędy w śladach promieni, które "
                        "docierają do płaszczyzny.");
      break;
    // For example, with 40000 pixels of which 39988 missed the mirror, the text names 12 pixels.
    // When every pixel missed it, the difference is zero and the out-of-view sentence is chosen
    // instead.
    case LandingProblem::kMirrorOutOfView:
      // Some rays met the mirror: it is in view, only a few camera pixels wide (as with the
      // start-up texts and a large photograph).
      text +=
          s.pixels() > s.missedMirror
              ? QCoreApplication::translate(
                    "PassSummary",
                    "Prawdopodobna przyczyna: lustro zajmuje w kadrze aparatu tylko %1 "
                    "pikseli. Zwiększ skalę aparatu s2 albo otwórz studio wydruku "
                    "(Studio › Studio wydruku), które samo dobiera aparat do lustra.")
                    .arg(Count(s.pixels() - s.missedMirror))
              : QCoreApplication::translate(
                    "PassSummary", "Prawdopodobna przyczyna: lustro nie jest w kadrze aparatu.");
      break;
    case LandingProblem::kReflectionsAboveHorizon:
      text += QCoreApplication::translate(
          "PassSummary",
          "Prawdopodobna przyczyna: odbicia biegną ponad horyzont, z dala od "
          "płaszczyzny.");
      break;
    case LandingProblem::kPictureTooSmallForScale:
      text += QCoreApplication::translate(
          "PassSummary", "Prawdopodobna przyczyna: obraz płaszczyzny jest za mały dla skali s1.");
      break;
    // This case cannot be reached because of the early return above; it is listed so the switch
    // names every enumerator.
    case LandingProblem::kNone:
      break;
  }
  return text;
}

// The warning, when there is one, leads the tooltip and is separated from the counts by a newline.
// The colours are restored first, so a clean pass after a warned one loses the amber.
void ShowPassSummary(QProgressBar& bar, const PassSummary& summary) {
  const QString warning = LandingWarningText(summary);
  const QString text = PassSummaryText(summary);
  bar.setToolTip(warning.isEmpty() ? text : warning + '\n' + text);
  RestoreColours(bar);
  if (!warning.isEmpty()) {
    QPalette palette = bar.palette();
    // Only the Highlight role is changed; every other role keeps the inherited value that
    // RestoreColours just brought back.
    palette.setColor(QPalette::Highlight, QColor(0xD0, 0x70, 0x00));  // amber
    bar.setPalette(palette);
  }
}

// Empties the tooltip and gives the bar its inherited colours back.
void ClearPassSummary(QProgressBar& bar) {
  bar.setToolTip(QString());
  RestoreColours(bar);
}

}  // namespace lustrowidy::app
