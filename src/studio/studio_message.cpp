// The catalogue of the studio's messages in English and Polish, and their rendering.
#include "studio/studio_message.h"

#include <array>
#include <cstddef>
#include <utility>

#include "studio/print_settings.h"

namespace lustrowidy {
namespace {

// One row of the catalogue: the identifier it belongs to and its English and Polish templates as
// views of string literals, so the whole table can be a constexpr array.
struct MessageTexts {
  MessageId id;
  std::string_view english;
  std::string_view polish;
};

using M = MessageId;

// Every message, in the order of MessageId; a template may leave out a value the other
// language needs (the Polish window names a setting by a label that already says what it is).
constexpr std::array kCatalogue{
    MessageTexts{M::kNotALength,
                 "{0}: '{1}' is not a length (write a number with mm, cm or in, e.g. 50mm)",
                 "{0}: „{1}” nie jest długością (wpisz liczbę z mm, cm albo in, np. 50mm)"},
    MessageTexts{M::kNotANumber, "{0}: '{1}' is not a number", "{0}: „{1}” nie jest liczbą"},
    MessageTexts{M::kNotASize,
                 "{0}: '{1}' is not a size (write WIDTHxHEIGHT in whole pixels, e.g. 800x600)",
                 "{0}: „{1}” nie jest rozmiarem (wpisz SZEROKOŚĆxWYSOKOŚĆ w całych pikselach, "
                 "np. 800x600)"},
    MessageTexts{M::kOutOfRangeText, "{0}: '{1}' is out of range", "{0}: „{1}” leży poza zakresem"},
    MessageTexts{M::kOutOfRangeWithin, "{0}: '{1}' is out of range ({2})",
                 "{0}: „{1}” leży poza zakresem ({2})"},
    MessageTexts{M::kDecimalComma,
                 "{0}: '{1}' is not {3}: write {2} (decimals take a point, not a comma)",
                 "{0}: „{1}” nie jest {3}: wpisz {2} (ułamki dziesiętne z kropką, nie z "
                 "przecinkiem)"},
    MessageTexts{M::kNotPaper,
                 "{0}: '{1}' is neither a paper name ({2}) nor a size WxH such as 210x297mm",
                 "{0}: „{1}” nie jest ani nazwą formatu ({2}), ani wymiarami SxW, np. 210x297mm"},
    MessageTexts{M::kNotPaperComma,
                 "{0}: '{1}' is neither a paper name ({2}) nor a size WxH such as 210x297mm: "
                 "write {3} (decimals take a point, not a comma)",
                 "{0}: „{1}” nie jest ani nazwą formatu ({2}), ani wymiarami SxW, np. "
                 "210x297mm: wpisz {3} (ułamki dziesiętne z kropką, nie z przecinkiem)"},
    MessageTexts{M::kPaperNotPositive, "{0}: both sides of the sheet must be greater than 0",
                 "{0}: oba boki kartki muszą być większe od 0"},
    MessageTexts{M::kOutsideLimits, "{0} must lie between {1} and {2} ({3}), not {4}",
                 "{0} musi wynosić od {1} do {2}, a nie {4}"},
    MessageTexts{M::kOutsideLimitsOpen,
                 "{0} must lie between {1} and {2}, both excluded ({3}), not {4}",
                 "{0} musi leżeć między {1} a {2} (bez tych granic), a nie {4}"},
    MessageTexts{M::kEyeInsideBall, "The eye is inside the ball: set {0} greater than {1} mm",
                 "Oko jest wewnątrz kuli: ustaw {0} na więcej niż {1} mm"},
    MessageTexts{M::kEyeAboveTube,
                 "The eye is right above the tube and sees only its top: set {0} greater than "
                 "its radius, {1} mm",
                 "Oko jest tuż nad walcem i widzi tylko jego wierzch: ustaw {0} na więcej niż "
                 "jego promień, {1} mm"},
    MessageTexts{M::kEyeInsideTube,
                 "The eye is inside the tube: set {0} greater than its radius, {1} mm",
                 "Oko jest wewnątrz walca: ustaw {0} na więcej niż jego promień, {1} mm"},
    MessageTexts{M::kEyeInsideCone,
                 "The eye is inside the cone: raise {0} above its apex ({1} mm) or move it "
                 "further from the axis",
                 "Oko jest wewnątrz stożka: ustaw {0} ponad jego wierzchołek ({1} mm) albo "
                 "odsuń oko dalej od osi"},
    MessageTexts{M::kConeFacesDown,
                 "The apex-down cone faces downwards and from this eye only its top or inside "
                 "shows: lower {0} or raise {1} above {2} mm",
                 "Stożek wierzchołkiem w dół jest zwrócony ku kartce i z tego miejsca widać "
                 "tylko jego wierzch albo wnętrze: zmniejsz {0} albo ustaw {1} na więcej niż "
                 "{2} mm"},
    MessageTexts{M::kMarginTooWide,
                 "{0} {1} mm leaves less than {2} mm of the {3} mm side of the sheet: make it "
                 "at most {4} mm",
                 "{0} {1} mm zostawia mniej niż {2} mm z boku kartki o długości {3} mm: ustaw "
                 "najwyżej {4} mm"},
    MessageTexts{M::kSheetTooSmall,
                 "The sheet is too small for the mirror: its footprint, {0} mm across, does not "
                 "fit on the printable area ({1} x {2} mm); choose a larger {3} or a smaller {4}",
                 "Kartka jest za mała dla lustra: jego podstawa o średnicy {0} mm nie mieści się "
                 "na polu wydruku ({1} x {2} mm); wybierz większy {3} albo mniejszy {4}"},
    MessageTexts{M::kElevationAbove, "An eye straight above the mirror ({0} 0) needs {1}",
                 "Oko dokładnie nad lustrem ({0} 0) wymaga {1}"},
    MessageTexts{M::kElevationHeightOut,
                 "{0} {1} at {2} puts the eye {3} up; {4} must lie between {5}: choose another "
                 "elevation or {4}",
                 "{0} {1} przy {2} stawia oko {3} nad kartką; {4} musi wynosić {5}: wybierz inny "
                 "kąt albo {4}"},
    MessageTexts{M::kPrintTooLarge,
                 "The print would be {0} x {1} pixels; at most {2} a side and {3} megapixels in "
                 "all are made: lower {4} or choose a smaller {5}",
                 "Wydruk miałby {0} x {1} pikseli; powstaje najwyżej {2} na bok i {3} "
                 "megapikseli w sumie: zmniejsz {4} albo wybierz mniejszy {5}"},
    MessageTexts{M::kNoPixels, "The picture has no pixels", "Obraz nie ma pikseli"},
    MessageTexts{M::kNothingInView, "{0}the mirror reflects none of the sheet: {1}",
                 "{0}lustro nie odbija niczego z kartki: {1}"},
    MessageTexts{M::kTooLittleInView,
                 "{0}the mirror shows too little of the sheet: the picture would be at most {1} "
                 "mm wide in it; {2}",
                 "{0}lustro pokazuje za mało kartki: obraz miałby w nim najwyżej {1} mm "
                 "szerokości; {2}"},
    MessageTexts{M::kMirrorAtNoFit,
                 "No picture fits with the mirror at this place ({0}): its footprint and "
                 "anamorphosis must lie on the printable area; move it or leave {0} out",
                 "Przy lustrze w tym miejscu ({0}) nie mieści się żaden obraz: podstawa lustra "
                 "i lustrowida muszą leżeć na polu wydruku; przesuń lustro albo pomiń {0}"},
    MessageTexts{M::kPictureWidthNoFit,
                 "A picture {0} mm wide in the mirror does not fit this sheet: at most about {1} "
                 "mm fits, which {2} {1}mm or leaving {2} out gives; or choose a larger {3}",
                 "Obraz szeroki w lustrze na {0} mm nie mieści się na tej kartce: mieści się "
                 "najwyżej około {1} mm, co daje {2} {1}mm albo pominięcie {2}; można też "
                 "wybrać większy {3}"},
    MessageTexts{M::kPictureWidthTooWide,
                 "A picture {0} mm wide in the mirror does not fit this sheet: choose a smaller "
                 "{1}, a larger {2}, or leave {1} out",
                 "Obraz szeroki w lustrze na {0} mm nie mieści się na tej kartce: zmniejsz {1}, "
                 "wybierz większy {2} albo pomiń {1}"},
    MessageTexts{M::kNoFitOtherPaper,
                 "No picture fits on {0}: from this eye ({1} mm from the mirror's axis, {2} mm "
                 "up) the anamorphosis spreads beyond the printable area; {3} {4} holds it, or "
                 "{5}",
                 "Na kartce {0} nie mieści się żaden obraz: z tego miejsca oka ({1} mm od osi "
                 "lustra, {2} mm nad kartką) lustrowida wychodzi poza pole wydruku; pomieści ją "
                 "{3} {4}, albo {5}"},
    MessageTexts{M::kNoFitNoPaper,
                 "No picture fits on {0}: from this eye ({1} mm from the mirror's axis, {2} mm "
                 "up) the anamorphosis spreads beyond the printable area, and no sheet up to A0 "
                 "holds it; {3}",
                 "Na kartce {0} nie mieści się żaden obraz: z tego miejsca oka ({1} mm od osi "
                 "lustra, {2} mm nad kartką) lustrowida wychodzi poza pole wydruku i nie "
                 "pomieści jej żadna kartka do A0; {3}"},
    MessageTexts{M::kEyeFrom, "From this eye, {0} mm from the mirror's axis and {1} mm up, ",
                 "Z tego miejsca oka, {0} mm od osi lustra i {1} mm nad kartką, "},
    MessageTexts{M::kRemedyNoHeight, "no {0} at this {1} ({2} mm) serves this mirror: change {1}",
                 "przy tej wartości {1} ({2} mm) żadna wartość {0} nie pasuje do tego lustra: "
                 "zmień {1}"},
    MessageTexts{M::kRemedyRaise,
                 "the eye is too low for this mirror: raise it to about {0} mm ({1} {0}mm at {2} "
                 "{3}mm), which works",
                 "oko jest za nisko dla tego lustra: podnieś je do około {0} mm ({1} {0}mm przy "
                 "{2} {3}mm), a obraz się zmieści"},
    MessageTexts{M::kRemedyLower,
                 "the eye is too high for this mirror: lower it to about {0} mm ({1} {0}mm at "
                 "{2} {3}mm), which works",
                 "oko jest za wysoko dla tego lustra: obniż je do około {0} mm ({1} {0}mm przy "
                 "{2} {3}mm), a obraz się zmieści"},
    MessageTexts{M::kSmallMirror,
                 "{0} {1} mm makes a mirror smaller than {2} mm; lengths without a unit are "
                 "millimetres: write {1}cm for centimetres",
                 "{0} {1} mm daje lustro mniejsze niż {2} mm; długości bez jednostki są w "
                 "milimetrach: dla centymetrów wpisz {1}cm"},
    MessageTexts{M::kEyeClose,
                 "the eye is {0} mm from the mirror, closer than its {1} mm diameter, where no "
                 "eye sees it sharp; check {2} and {3} (lengths without a unit are millimetres)",
                 "oko jest {0} mm od lustra, bliżej niż jego średnica {1} mm, skąd żadne oko nie "
                 "widzi ostro; sprawdź {2} i {3} (długości bez jednostki są w milimetrach)"},
    MessageTexts{M::kSmallPicture,
                 "the picture shows only {0} mm wide in the {1} mm wide mirror, under {2} % of "
                 "its width: from this eye the mirror shows little of the sheet; another {3} or "
                 "{4} may show it larger",
                 "obraz ma tylko {0} mm szerokości w lustrze szerokim na {1} mm, mniej niż {2} % "
                 "jego szerokości: z tego miejsca oka lustro pokazuje mało kartki; inna wartość "
                 "{3} albo {4} może go powiększyć"},
    MessageTexts{M::kKindLength, "a length", "długością"},
    MessageTexts{M::kKindNumber, "a number", "liczbą"},
    MessageTexts{M::kKindSize, "a size", "rozmiarem"},
    MessageTexts{M::kRange, "{0} to {1}", "od {0} do {1}"},
    MessageTexts{M::kRangeExcluded, "{0} to {1}, both excluded", "od {0} do {1}, bez tych granic"},
    MessageTexts{M::kLegendSphere, "ball {0} mm, centre {1} mm up",
                 "kula {0} mm, środek {1} mm nad kartką"},
    MessageTexts{M::kLegendCylinder, "cylinder {0} x {1} mm", "walec {0} x {1} mm"},
    MessageTexts{M::kLegendConeUp, "cone apex up {0} x {1} mm",
                 "stożek wierzchołkiem do góry {0} x {1} mm"},
    MessageTexts{M::kLegendConeDown, "cone apex down {0} x {1} mm, apex {2} mm up",
                 "stożek wierzchołkiem w dół {0} x {1} mm, wierzchołek {2} mm nad kartką"},
    MessageTexts{M::kLegendPortrait, "{0} portrait, margins {1} mm",
                 "{0} pionowo, marginesy {1} mm"},
    MessageTexts{M::kLegendLandscape, "{0} landscape, margins {1} mm",
                 "{0} poziomo, marginesy {1} mm"},
    MessageTexts{M::kLegendLine,
                 "{0}  \u00b7  eye {1} mm away, {2} mm up  \u00b7  {3}  \u00b7  {4} dpi  \u00b7  "
                 "print at 100 %",
                 "{0}  \u00b7  oko {1} mm od osi, {2} mm nad kartką  \u00b7  {3}  \u00b7  {4} "
                 "dpi  \u00b7  drukuj w skali 100 %"},
    MessageTexts{M::kArrowAbove, "eye {0} mm above the paper, straight over the mirror",
                 "oko {0} mm nad kartką, dokładnie nad lustrem"},
    MessageTexts{M::kArrowThisWay,
                 "eye this way, {0} mm from the mirror's axis, {1} mm above the paper",
                 "oko z tej strony, {0} mm od osi lustra, {1} mm nad kartką"},
    MessageTexts{M::kLegendScaled, "scaled by {0} % for a printer at {1} %",
                 "w skali {0} % dla drukarki drukującej w {1} %"},
};

// MessageTemplate indexes the catalogue by the identifier's value, so each row must sit at the
// index of its own MessageId. The last line also names the final enumerator: a row missing at the
// end shortens the array and fails the size check. An enumerator added after kLegendScaled must
// replace it there, or an identifier with no row would pass unnoticed.
constexpr bool InOrder() {
  for (std::size_t k = 0; k < kCatalogue.size(); ++k) {
    if (static_cast<std::size_t>(kCatalogue[k].id) != k) return false;
  }
  return static_cast<std::size_t>(M::kLegendScaled) + 1 == kCatalogue.size();
}
// Evaluated at compile time, so a row added, dropped or moved out of order stops the build rather
// than showing the wrong text.
static_assert(InOrder(), "the catalogue lists every message once, in the order of MessageId");

// Renders one value of a message in the front end's language and naming; MessageText calls it once
// for each placeholder that names an existing value.
std::string ValueText(const MessageValue& value, const MessageWords& words) {
  switch (value.kind) {
    case MessageValue::Kind::kText:
      return value.text;
    case MessageValue::Kind::kNumber:
      return NumberText(value.number, words.language);
    case MessageValue::Kind::kLimit: {
      // LimitText gives the unit too: "0.1 mm", "100 m", "4800 dpi".
      std::string text = LimitText(value.number, "");
      // The unit is read by comparing the plain number with the number and unit: "0.1" against
      // "0.1 mm" leaves "mm" after the separating character.
      const std::string withUnit = LimitText(value.number, value.text);
      std::string_view unit = withUnit.size() > text.size() + 1 && withUnit.starts_with(text)
                                  ? std::string_view(withUnit).substr(text.size() + 1)
                                  : std::string_view(withUnit);
      // A limit with an empty unit renders the same both ways and keeps no unit.
      if (withUnit == text) unit = {};
      // Here the unit changed the number itself, so the last two characters (" m") are dropped:
      // "100 m" gives text "100" and unit "m".
      if (!withUnit.starts_with(text)) {  // whole metres: "100 m"
        text = withUnit.substr(0, withUnit.size() - 2);
        unit = "m";
      }
      // Only the number takes the Polish decimal comma; the unit is turned into Polish below, so
      // "0.1 mm" becomes "0,1 mm".
      if (words.language == TextLanguage::kPolish) {
        for (char& c : text) {
          if (c == '.') c = ',';
        }
      }
      // Translated last, after the unit has been split off, so "degrees" becomes "stopni" but
      // "mm", "dpi" and "m" stay as they are.
      unit = UnitText(unit, words.language);
      return unit.empty() ? text : text + " " + std::string(unit);
    }
    case MessageValue::Kind::kSetting:
      // A front end that gives no naming function gets the setting's option, which is how what()
      // comes to hold the batch tool's words.
      return words.settingName ? words.settingName(value.setting)
                               : std::string(SettingOf(value.setting).option);
    case MessageValue::Kind::kMessage:
      // A nested message is rendered with the same words, so its language and setting names match
      // the outer text; an empty pointer renders as nothing.
      return value.message ? MessageText(*value.message, words) : std::string();
  }
  // Reached only for a kind outside the enumerators, which renders as an empty string.
  return {};
}

}  // namespace

// The default kind is kText, so only the text needs setting.
MessageValue TextValue(std::string text) {
  MessageValue value;
  value.text = std::move(text);
  return value;
}

// Rendered through NumberText, so it takes the language's decimal sign when shown.
MessageValue NumberValue(double number) {
  MessageValue value;
  value.kind = MessageValue::Kind::kNumber;
  value.number = number;
  return value;
}

// The unit goes into the text field, which ValueText reads back for a kLimit to split and
// translate it.
MessageValue LimitValue(double number, std::string_view unit) {
  MessageValue value;
  value.kind = MessageValue::Kind::kLimit;
  value.number = number;
  value.text = std::string(unit);
  return value;
}

// Holds only the setting; the name is chosen when the message is rendered, so each front end can
// call it by its own term.
MessageValue SettingValueOf(Setting setting) {
  MessageValue value;
  value.kind = MessageValue::Kind::kSetting;
  value.setting = setting;
  return value;
}

// The nested message is held through a pointer to const, which lets a message carry another among
// its values (StudioMessage holds a vector of MessageValue). Copies of the value share that one
// nested message.
MessageValue MessageValueOf(StudioMessage message) {
  MessageValue value;
  value.kind = MessageValue::Kind::kMessage;
  value.message = std::make_shared<const StudioMessage>(std::move(message));
  return value;
}

// A direct index with no check: the identifier must be one of MessageId's enumerators, and InOrder
// guarantees the row found is its own. Any language other than Polish gets the English text.
std::string_view MessageTemplate(MessageId id, TextLanguage language) {
  const MessageTexts& texts = kCatalogue[static_cast<std::size_t>(id)];
  return language == TextLanguage::kPolish ? texts.polish : texts.english;
}

// Read from the catalogue, so the order is MessageId's order, as InOrder enforces.
std::vector<MessageId> AllMessageIds() {
  std::vector<MessageId> ids;
  for (const MessageTexts& texts : kCatalogue) ids.push_back(texts.id);
  return ids;
}

// Copies the template character by character and replaces each placeholder with the rendered value
// it numbers. A placeholder is '{', one or two digits and '}': "{}", "{123}" and "{a}" are copied
// as they stand. A number beyond the values renders as nothing. This is how a Polish template can
// leave out a value the English needs, such as {3} of kOutsideLimits. For example, kEyeInsideBall
// in Polish with values (a setting, NumberValue(12.5)) gives "Oko jest wewnątrz kuli: ustaw <name>
// na więcej niż 12,5 mm".
std::string MessageText(const StudioMessage& message, const MessageWords& words) {
  const std::string_view pattern = MessageTemplate(message.id, words.language);
  std::string text;
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    const std::size_t close = pattern.find('}', k);
    // close - k <= 3 allows at most two characters between the braces, and close > k + 1 requires
    // at least one.
    if (pattern[k] == '{' && close != std::string_view::npos && close > k + 1 && close - k <= 3) {
      const std::string_view digits = pattern.substr(k + 1, close - k - 1);
      std::size_t index = 0;
      bool number = true;
      for (const char c : digits) {
        // A non-digit spoils the whole placeholder; the index built from it is then never used.
        if (c < '0' || c > '9') number = false;
        index = index * 10 + static_cast<std::size_t>(c - '0');
      }
      if (number) {
        if (index < message.values.size()) text += ValueText(message.values[index], words);
        // Jumping to the closing brace lets the loop's increment step past it, so the brace is not
        // copied.
        k = close;
        continue;
      }
    }
    text += pattern[k];
  }
  return text;
}

// Only "degrees" and "pixels" have Polish forms here; any other unit, and every unit in English,
// comes back unchanged. The result may view the argument, so the caller must keep that string
// alive while using it.
std::string_view UnitText(std::string_view unit, TextLanguage language) {
  if (language == TextLanguage::kPolish) {
    if (unit == "degrees") return "stopni";
    if (unit == "pixels") return "pikseli";
  }
  return unit;
}

// MmText gives the figure with a decimal point; Polish swaps each point for a comma, so 12.5 reads
// "12,5".
std::string NumberText(double number, TextLanguage language) {
  std::string text = MmText(number);
  if (language == TextLanguage::kPolish) {
    for (char& c : text) {
      if (c == '.') c = ',';
    }
  }
  return text;
}

// Any language other than Polish gives "en".
std::string_view LanguageCode(TextLanguage language) {
  return language == TextLanguage::kPolish ? "pl" : "en";
}

}  // namespace lustrowidy
