// The image control of one slot: shows the slot's raster unscaled from its top-left corner.
#pragma once

#include <QWidget>

#include "model/image_slot.h"

namespace lustrowidy::app {

class SlotImage final : public QWidget {
  Q_OBJECT

 public:
  SlotImage(const ImageSlot& slot, const QString& objectName, QWidget* parent = nullptr);

  const ImageSlot& slot() const { return slot_; }

  // Takes the slot's display size and repaints; called after every command.
  void Refresh();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const ImageSlot& slot_;
};

}  // namespace lustrowidy::app
