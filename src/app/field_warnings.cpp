// The Polish texts of the field warnings (translated like every text of the window) and the
// icon that marks a field.
#include "field_warnings.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>

#include "control_help.h"

namespace lustrowidy::app {
namespace {

// The icon's action is found again by this object name, so each field carries at most one warning
// icon however often ShowFieldWarning runs.
constexpr char kMarkName[] = "FieldWarning";  // object name of the icon's action

// The caption that names the field in the window.
QString FieldCaption(SceneField field) {
  // SceneField::kCone breaks out of the switch, and so does any value outside the enum; both get
  // the cone's caption from the return after the switch.
  switch (field) {
    case SceneField::kSphere:
      return QCoreApplication::translate("FieldWarnings", "Kula");
    case SceneField::kPlane:
      return QCoreApplication::translate("FieldWarnings", "Lustrowida");
    case SceneField::kCamera:
      return QCoreApplication::translate("FieldWarnings", "Aparat projekcyjny");
    case SceneField::kCylinder:
      return QCoreApplication::translate("FieldWarnings", "Walec");
    case SceneField::kCone:
      break;
  }
  return QCoreApplication::translate("FieldWarnings", "Stożek");
}

// A piece of the text in the quotation marks of the window's language.
QString Quoted(const std::string& text) {
  // The quotation marks are part of the translatable text, so each language can use its own.
  return QCoreApplication::translate("FieldWarnings", "„%1”").arg(QString::fromStdString(text));
}

// "wz = -4, wr = 0 (z pola Aparat projekcyjny); ..." in runs of one source.
QString KeptText(const SceneTextWarning& warning) {
  // Each kept run becomes one piece: its values joined by commas, then the field they came from,
  // or a note that no earlier field gave them. The runs are joined with semicolons.
  QStringList runs;
  for (const KeptRun& run : KeptRuns(warning)) {
    QStringList values;
    for (const std::string& value : run.values) values << QString::fromStdString(value);
    runs << (run.from ? QCoreApplication::translate("FieldWarnings", "%1 (z pola %2)")
                            .arg(values.join(", "), FieldCaption(*run.from))
                      : QCoreApplication::translate("FieldWarnings",
                                                    "%1 (żadne wcześniejsze pole ich nie podało)")
                            .arg(values.join(", ")));
  }
  return runs.join("; ");
}

}  // namespace

QString FieldWarningText(const SceneTextWarning& warning) {
  QStringList parts;
  const int needed = NumbersOf(warning.field);
  // Two cases. When numbers are missing, the text says how many of `needed` were read and where
  // reading stopped, then which values the field keeps. Otherwise it quotes the text left over
  // after the `needed` numbers.
  if (warning.missingNumbers()) {
    parts << (warning.rest.empty()
                  ? QCoreApplication::translate(
                        "FieldWarnings", "Odczytane liczby: %1 z %2 (tekst kończy się wcześniej).")
                        .arg(warning.numbersRead)
                        .arg(needed)
                  : QCoreApplication::translate(
                        "FieldWarnings", "Odczytane liczby: %1 z %2 (odczyt zatrzymał się na %3).")
                        .arg(warning.numbersRead)
                        .arg(needed)
                        .arg(Quoted(warning.rest)));
    parts << QCoreApplication::translate("FieldWarnings",
                                         "Brakujące liczby zachowują wartości: %1.")
                 .arg(KeptText(warning));
  } else {
    parts << QCoreApplication::translate("FieldWarnings",
                                         "Tekst po liczbach (%1) jest pomijany: %2.")
                 .arg(needed)
                 .arg(Quoted(warning.rest));
  }
  // The comma note is added in either case, as a separate part.
  if (warning.decimalComma) {
    parts << QCoreApplication::translate(
        "FieldWarnings",
        "Przecinek między cyframi oddziela dwie liczby; część ułamkową pisz po kropce.");
  }
  // A newline between the parts puts each sentence on its own line of the tooltip.
  return parts.join('\n');
}

void ShowFieldWarning(QLineEdit& field, const QString& warning) {
  // Only the field's direct children are searched, so an action with this name on a nested widget
  // is never taken.
  QAction* mark = field.findChild<QAction*>(kMarkName, Qt::FindDirectChildrenOnly);
  if (warning.isEmpty()) {
    // Deleting the QAction also removes its icon from the field. Setting the pointer to null keeps
    // the tooltip step below off the freed action.
    delete mark;
    mark = nullptr;
  } else if (mark == nullptr) {
    // The icon sits at the trailing end of the field, inside its frame.
    mark = field.addAction(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning),
                           QLineEdit::TrailingPosition);
    mark->setObjectName(kMarkName);
  }
  if (mark != nullptr) mark->setToolTip(warning);
  // The field's tooltip is rebuilt even when the warning is empty, so that an old warning's text
  // leaves the tooltip along with the icon.
  field.setToolTip(ComposeToolTip(ControlExplanation(field.objectName()), warning));
}

void ShowFieldWarnings(const std::array<QLineEdit*, 5>& fields,
                       const std::vector<SceneTextWarning>& warnings) {
  // The texts start empty, so any field with no warning in `warnings` gets its old one cleared. A
  // warning's field value is its index here; when two warnings name the same field, the later one
  // wins.
  std::array<QString, 5> texts;
  for (const SceneTextWarning& warning : warnings) {
    texts[static_cast<std::size_t>(warning.field)] = FieldWarningText(warning);
  }
  // Each pointer in `fields` is dereferenced, so none may be null.
  for (std::size_t k = 0; k < fields.size(); ++k) ShowFieldWarning(*fields[k], texts[k]);
}

}  // namespace lustrowidy::app
