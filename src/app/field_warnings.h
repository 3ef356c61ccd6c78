// The warnings about the parameter texts on their fields: a warning icon inside the field and
// the warning in its tooltip, never a modal box, so the pass goes on. Each pass that reads the
// texts puts its own warnings up and takes the old ones down.
#pragma once

#include <QString>

#include <array>
#include <vector>

#include "scene/text_warnings.h"

class QLineEdit;

namespace lustrowidy::app {

// The warning about a text in the window's language: how many numbers were read, where the
// reading stopped, which numbers the field kept from where, the ignored rest, the comma.
QString FieldWarningText(const SceneTextWarning& warning);

// Shows `warning` on `field`, or takes it away when it is empty: the field's tooltip is its
// explanation, then the warning.
void ShowFieldWarning(QLineEdit& field, const QString& warning);

// The warnings of one reading of the texts; fields holds Edit1 to Edit5, the fields of
// SceneField::kSphere to kCone. A field without a warning loses its old one.
void ShowFieldWarnings(const std::array<QLineEdit*, 5>& fields,
                       const std::vector<SceneTextWarning>& warnings);

}  // namespace lustrowidy::app
