// The explanations behind the parameter fields. The world's y axis points up; the numbers are
// read as the pass reads them (see scene/read_scene.h), so each text says what each number
// does there.
#include "control_help.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>

namespace lustrowidy::app {
namespace {

// Must equal the context string passed to each QT_TRANSLATE_NOOP below. Translated looks texts up
// under this context, and QCoreApplication::translate returns the Polish source text when it finds
// no entry.
constexpr char kContext[] = "ControlHelp";

// The texts are written once per field; captions and buttons point to the field they label.
const char* const kPlane = QT_TRANSLATE_NOOP(
    "ControlHelp",
    "Płaszczyzna lustrowidy: na niej stoi lustro i na niej powstają obrazy B1 i B2.\n"
    "ax, ay, az: punkt płaszczyzny, początek jej współrzędnych; w nim leży środek obrazów B1 i "
    "B2.\n"
    "nx, ny, nz: wektor normalny płaszczyzny, dowolnej długości. Oś y świata wskazuje w górę, "
    "więc 0, -1, 0 to pozioma podłoga; wtedy prawa strona obrazu B1 to kierunek +x, a jego góra "
    "to kierunek +z. Odwrócenie wektora odbija obraz lewo-prawo.\n"
    "s1: skala obrazu na płaszczyźnie, pikseli obrazów B1 i B2 na jednostkę długości "
    "płaszczyzny (jednostka dowolna, ta sama we wszystkich polach).");
// By the text's own numbers, with s2 = 100 the focal length is 300 pixels, so a pixel 300 pixels
// from the frame's centre looks atan(300 / 300) = 45° off the axis.
const char* const kCamera = QT_TRANSLATE_NOOP(
    "ControlHelp",
    "Aparat projekcyjny, czyli oko patrzące w lustro; obraz A1 to jego kadr, piksel w piksel.\n"
    "ox, oy, oz: położenie aparatu.\n"
    "gx, gy, gz: punkt, na który aparat patrzy; środek kadru leży na linii od o do g.\n"
    "s2: skala aparatu, pikseli kadru na jednostkę przestrzeni aparatu; ogniskowa wynosi "
    "3 × s2 pikseli, więc piksel odległy o 3 × s2 od środka kadru patrzy 45° od osi widzenia.\n"
    "Oś y świata wskazuje w górę; aparat nie przechyla się na boki, więc wiersze kadru są "
    "poziome, a jego góra jest skierowana w górę.");
const char* const kSphere = QT_TRANSLATE_NOOP(
    "ControlHelp",
    "Lustro kuliste: kx, ky, kz to środek kuli, kr to jej promień. Odbija cała powierzchnia "
    "kuli.");
const char* const kCylinder = QT_TRANSLATE_NOOP(
    "ControlHelp",
    "Lustro walcowe, stojące pionowo (oś równoległa do osi y, która wskazuje w górę): wx, wy, wz "
    "to punkt na osi walca (wy nie ma znaczenia, walec nie ma końców), wr to promień.");
const char* const kCone = QT_TRANSLATE_NOOP(
    "ControlHelp",
    "Lustro stożkowe o osi pionowej (równoległej do osi y, która wskazuje w górę): sx, sy, sz "
    "to wierzchołek, tg α to tangens kąta między osią a ścianą stożka (1 to 45°).\n"
    "Stożek A odbija częścią poniżej wierzchołka (kształt litery A), Stożek V częścią powyżej "
    "wierzchołka (kształt litery V). Oba używają liczb z tego pola.");
const char* const kFormat = QT_TRANSLATE_NOOP(
    "ControlHelp",
    "Liczby oddzielaj przecinkami, bez spacji przed przecinkiem; część ułamkową pisz po "
    "kropce. Pole jest czytane przy każdym przekształceniu.");

// One row per control. The explanation pointer is shared between a field and the captions or
// buttons that label it.
struct ControlText {
  const char* name;
  const char* explanation;
  bool isField;  // a text field: its tooltip also says how to write the numbers
};

// The size 11 must equal the number of rows. Only the Edit rows set isField, so only fields get
// the number-format text appended. RadioButton3 and RadioButton1, the two cone buttons, both point
// to kCone.
constexpr std::array<ControlText, 11> kControlTexts{{
    {"Label3", kPlane, false},
    {"Edit2", kPlane, true},
    {"Label2", kCamera, false},
    {"Edit3", kCamera, true},
    {"RadioButton2", kSphere, false},
    {"Edit1", kSphere, true},
    {"RadioButton4", kCylinder, false},
    {"Edit4", kCylinder, true},
    {"RadioButton3", kCone, false},
    {"RadioButton1", kCone, false},
    {"Edit5", kCone, true},
}};

// Looks the text up at call time, so a tooltip follows whatever language is installed when it is
// built, not the language at startup.
QString Translated(const char* text) {
  return QCoreApplication::translate(kContext, text);
}

}  // namespace

// A linear search where the first row with the name wins. For example, Edit5 gives the cone text,
// a newline, then the format text, while RadioButton3 gives the cone text alone. Any name not in
// the table gives an empty string.
QString ControlExplanation(const QString& objectName) {
  for (const ControlText& control : kControlTexts) {
    if (objectName != QLatin1String(control.name)) continue;
    QString text = Translated(control.explanation);
    if (control.isField) text += QLatin1Char('\n') + Translated(kFormat);
    return text;
  }
  return {};
}

// Each non-empty line of the explanation becomes a paragraph, followed by each warning line as a
// bold paragraph. Empty lines are dropped, so doubled newlines add no blank paragraphs. If both
// texts are empty, the result is empty.
QString ComposeToolTip(const QString& explanation, const QString& warning) {
  // Rich text wraps at the tooltip's width; plain text would make one line per paragraph.
  QString html;
  for (const QString& paragraph : explanation.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    // Escaping keeps a '<' or '&' in a translation or warning from being read as markup in the
    // rich-text tooltip.
    html += QStringLiteral("<p>") + paragraph.toHtmlEscaped() + QStringLiteral("</p>");
  }
  for (const QString& paragraph : warning.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    html += QStringLiteral("<p><b>") + paragraph.toHtmlEscaped() + QStringLiteral("</b></p>");
  }
  return html;
}

}  // namespace lustrowidy::app
