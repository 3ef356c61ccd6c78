// The studio's messages and settings in the window's words: its language, its labels for the
// settings (from the settings table, through the window's translation catalogue) and its
// decimal sign.
#pragma once

#include <QString>

#include <exception>

#include "studio/print_settings.h"
#include "studio/studio_message.h"
#include "studio/units.h"

namespace lustrowidy::app {

// The language of the studio's texts that matches the window's.
TextLanguage WindowTextLanguage();

// How the window reads decimals: the Polish window takes a comma as well as a point.
DecimalSign WindowDecimalSign();

// The setting's label in the window's language ("Średnica", "Diameter"), and the same with its
// unit for the form ("Średnica (mm)").
QString SettingLabel(Setting id);
QString SettingLabelWithUnit(Setting id);
// A name of a kName setting as the window shows it ("Walec", "Cylinder").
QString SettingNameLabel(Setting id, std::size_t index);
// The field's tooltip: its tip, then its limits in the window's language.
QString SettingTip(Setting id);

// The message in the window's language, each setting named by its label in quotation marks.
QString WindowMessage(const StudioMessage& message);
// What a failure says in the window: a studio message in the window's words, any other as
// FailureMessage says it (taken as bytes of the local encoding, like the file names it may
// quote). Safe on any thread.
QString WindowFailure(const std::exception& failure);

}  // namespace lustrowidy::app
