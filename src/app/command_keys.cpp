// The key table. Opening and saving use the usual O and S; the three transforms use F5 to F7
// in menu order; the print studio takes the key of printing; zooming uses the keys image
// viewers share.
#include "command_keys.h"

#include <array>

namespace lustrowidy::app {
namespace {

struct CommandKey {
  const char* item;
  QKeyCombination keys;
};

constexpr std::array<CommandKey, 13> kCommandKeys{{
    {"Otworz1", Qt::CTRL | Qt::Key_O},
    {"OtworzB21", Qt::CTRL | Qt::SHIFT | Qt::Key_O},
    {"ZapiszB21", Qt::CTRL | Qt::Key_S},
    {"ZapiszB11", Qt::CTRL | Qt::SHIFT | Qt::Key_S},
    {"Zapisz1", Qt::CTRL | Qt::ALT | Qt::Key_S},
    {"Dolustrowidy1", QKeyCombination(Qt::Key_F5)},
    {"Uzupelnij1", QKeyCombination(Qt::Key_F6)},
    {"Naekran1", QKeyCombination(Qt::Key_F7)},
    {"Quit1", Qt::CTRL | Qt::Key_Q},
    {"StudioWydruku1", Qt::CTRL | Qt::Key_P},
    {"HowTo1", QKeyCombination(Qt::Key_F1)},
    // The studio window's buttons.
    {"ChoosePicture", Qt::CTRL | Qt::Key_O},
    {"ExportButton", Qt::CTRL | Qt::Key_E},
}};

}  // namespace

QKeySequence CommandKeys(const QString& itemName) {
  for (const CommandKey& command : kCommandKeys) {
    if (itemName == QLatin1String(command.item)) return QKeySequence(command.keys);
  }
  return {};
}

QList<QKeySequence> ZoomInKeys() {
  // Ctrl and '=' as well, for keyboards where '+' needs Shift.
  return {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)};
}

QKeySequence ZoomOutKeys() {
  return QKeySequence(Qt::CTRL | Qt::Key_Minus);
}

QKeySequence ZoomToFitKeys() {
  return QKeySequence(Qt::CTRL | Qt::Key_0);
}

QKeySequence ZoomToActualSizeKeys() {
  return QKeySequence(Qt::CTRL | Qt::Key_1);
}

QKeySequence StopKeys() {
  return QKeySequence(Qt::Key_Escape);
}

QString KeysText(const QKeySequence& keys) {
  return keys.toString(QKeySequence::NativeText);
}

}  // namespace lustrowidy::app
