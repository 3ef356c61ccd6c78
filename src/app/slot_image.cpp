// Painting a slot's raster: its rows are wrapped as they are stored (B, G, R bytes, rows
// padded to 4 bytes), so nothing is copied or converted by hand.
#include "slot_image.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace lustrowidy::app {

SlotImage::SlotImage(const ImageSlot& slot, const QString& objectName, QWidget* parent)
    : QWidget(parent), slot_(slot) {
  setObjectName(objectName);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  Refresh();
}

void SlotImage::Refresh() {
  const QSize display(std::max(0, slot_.displayWidth), std::max(0, slot_.displayHeight));
  if (size() != display) resize(display);
  update();
}

QSize SlotImage::sizeHint() const {
  return {slot_.displayWidth, slot_.displayHeight};
}

void SlotImage::paintEvent(QPaintEvent* event) {
  const Bitmap& bitmap = slot_.bitmap;
  if (bitmap.width() <= 0 || bitmap.height() <= 0) return;
  const QImage image(bitmap.row(0), bitmap.width(), bitmap.height(), bitmap.stride(),
                     QImage::Format_BGR888);
  QPainter painter(this);
  painter.setClipRect(event->rect());
  painter.drawImage(QPoint(0, 0), image);
}

}  // namespace lustrowidy::app
