// What each parameter field, its caption and each mirror button means, shown as tooltips.
#pragma once

#include <QString>

namespace lustrowidy::app {

// The explanation of the control with this object name (Label2, Label3, Edit1 to Edit5,
// RadioButton1 to RadioButton4) in the current language; empty for any other control. A caption
// or button shares the explanation of the field that holds its numbers.
QString ControlExplanation(const QString& objectName);

// A control's tooltip: its explanation, then the warning about its current text when there is
// one. Both are plain text; the tooltip is formatted so that it wraps.
QString ComposeToolTip(const QString& explanation, const QString& warning = QString());

}  // namespace lustrowidy::app
