// The studio's texts in the window's language.
#include "studio_words.h"

#include <QCoreApplication>

#include "language.h"
#include "model/messages.h"
#include "studio/studio_error.h"

namespace lustrowidy::app {
namespace {

// Copies the view into a std::string before calling c_str(), because a string_view need not end in
// a zero byte. The text is looked up under kSettingContext in the window's translation catalogue.
QString Translated(std::string_view text) {
  return QCoreApplication::translate(kSettingContext, std::string(text).c_str());
}

// The setting's label in the window's quotation marks.
std::string QuotedLabel(Setting id) {
  // This is the callback that WindowMessage hands to MessageWords. A Polish window wraps the label
  // in „…” marks and any other window in straight double quotes, so the label Średnica becomes
  // „Średnica”.
  const QString label = SettingLabel(id);
  const QString quoted = CurrentLanguage() == Language::Polish
                             ? QStringLiteral("„%1”").arg(label)
                             : QStringLiteral("\"%1\"").arg(label);
  return quoted.toStdString();
}

}  // namespace

TextLanguage WindowTextLanguage() {
  return CurrentLanguage() == Language::Polish ? TextLanguage::kPolish : TextLanguage::kEnglish;
}

DecimalSign WindowDecimalSign() {
  return CurrentLanguage() == Language::Polish ? DecimalSign::kPointOrComma : DecimalSign::kPoint;
}

QString SettingLabel(Setting id) {
  return Translated(SettingOf(id).label);
}

QString SettingLabelWithUnit(Setting id) {
  const PrintSetting& setting = SettingOf(id);
  QString label = SettingLabel(id);
  // A paper setting keeps its bare label even when the table gives it a unit. Any other setting
  // with a unit gets it in brackets in the window's language, for example "Średnica (mm)".
  if (!setting.unit.empty() && setting.value != SettingValue::kPaper) {
    label += QStringLiteral(" (%1)").arg(
        QString::fromStdString(std::string(UnitText(setting.unit, WindowTextLanguage()))));
  }
  return label;
}

QString SettingNameLabel(Setting id, std::size_t index) {
  // The index is not checked here, so the caller must keep it below the size of the setting's
  // names.
  return Translated(SettingOf(id).names[index].label);
}

QString SettingTip(Setting id) {
  const PrintSetting& setting = SettingOf(id);
  QString tip = Translated(setting.tip);
  // Length and number settings get a range line. A length setting also gets the millimetre and
  // unit hint after it, so its tip has three lines. A paper setting instead gets the list of paper
  // names.
  if (setting.value == SettingValue::kLength || setting.value == SettingValue::kNumber) {
    tip += QLatin1Char('\n') +
           QCoreApplication::translate("lustrowidy::app::StudioWindow", "Zakres: %1.")
               .arg(WindowMessage(RangeMessage(setting)));
  }
  if (setting.value == SettingValue::kLength) {
    tip +=
        QLatin1Char('\n') + QCoreApplication::translate(
                                "lustrowidy::app::StudioWindow",
                                "Długość w milimetrach; można też dopisać jednostkę: cm albo in.");
  }
  if (setting.value == SettingValue::kPaper) {
    tip += QLatin1Char('\n') + QString::fromStdString(PaperNames());
  }
  return tip;
}

QString WindowMessage(const StudioMessage& message) {
  const MessageWords words{WindowTextLanguage(), QuotedLabel};
  return QString::fromStdString(MessageText(message, words));
}

QString WindowFailure(const std::exception& failure) {
  // Only a StudioError that carries a message is rendered in the window's language. A StudioError
  // without one, and every other exception, falls through to FailureMessage.
  if (const auto* studio = dynamic_cast<const StudioError*>(&failure)) {
    if (studio->message()) return WindowMessage(*studio->message());
  }
  return QString::fromLocal8Bit(FailureMessage(failure).c_str());
}

}  // namespace lustrowidy::app
