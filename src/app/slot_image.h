// The image control of one slot: shows the slot's raster from its top-left corner, at 100 % or
// at the zoom factor of its picture area.
#pragma once

#include <QWidget>

#include "model/image_slot.h"

namespace lustrowidy::app {

class SlotImage final : public QWidget {
  Q_OBJECT

 public:
  SlotImage(const ImageSlot& slot, const QString& objectName, QWidget* parent = nullptr);

  const ImageSlot& slot() const { return slot_; }

  // Takes the slot's display size (times the zoom) and repaints; called after every command.
  void Refresh();

  double zoom() const { return zoom_; }
  void SetZoom(double zoom);

  // While set, paints `standIn`'s raster instead of the slot's own: for work that writes the
  // slot on other threads, during which the slot must not be read. Null paints the slot again.
  void PaintInstead(const ImageSlot* standIn);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSize ZoomedSize() const;

  const ImageSlot& slot_;
  const ImageSlot* standIn_ = nullptr;
  double zoom_ = 1.0;
};

}  // namespace lustrowidy::app
