// Painting a slot's raster: its rows are wrapped as they are stored (B, G, R bytes, rows
// padded to 4 bytes), so nothing is copied or converted by hand. Only the exposed part is drawn,
// so a huge picture costs no more to repaint than the box that shows it.
#include "slot_image.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "qt_bridge.h"

namespace lustrowidy::app {

SlotImage::SlotImage(const ImageSlot& slot, const QString& objectName, QWidget* parent)
    : QWidget(parent), slot_(slot) {
  setObjectName(objectName);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  Refresh();
}

QSize SlotImage::ZoomedSize() const {
  const auto scaled = [this](int extent) {
    return static_cast<int>(std::lround(std::max(0, extent) * zoom_));
  };
  return {scaled(slot_.displayWidth), scaled(slot_.displayHeight)};
}

void SlotImage::Refresh() {
  const QSize display = ZoomedSize();
  if (size() != display) resize(display);
  update();
}

void SlotImage::SetZoom(double zoom) {
  zoom_ = zoom;
  Refresh();
}

void SlotImage::PaintInstead(const ImageSlot* standIn) {
  standIn_ = standIn;
  update();
}

QSize SlotImage::sizeHint() const {
  return ZoomedSize();
}

void SlotImage::paintEvent(QPaintEvent* event) {
  const Bitmap& bitmap = (standIn_ != nullptr ? *standIn_ : slot_).bitmap;
  if (bitmap.width() <= 0 || bitmap.height() <= 0) return;
  const QImage image = WrapBitmap(bitmap);
  QPainter painter(this);
  painter.setClipRect(event->rect());
  if (zoom_ == 1.0) {
    painter.drawImage(QPoint(0, 0), image);
    return;
  }
  // The source pixels behind the exposed rectangle, widened to whole pixels.
  const QRectF exposed = QRectF(event->rect());
  const QRect source = QRect(QPoint(static_cast<int>(std::floor(exposed.left() / zoom_)),
                                    static_cast<int>(std::floor(exposed.top() / zoom_))),
                             QPoint(static_cast<int>(std::ceil(exposed.right() / zoom_)),
                                    static_cast<int>(std::ceil(exposed.bottom() / zoom_))))
                           .intersected(image.rect());
  if (source.isEmpty()) return;
  // Enlarged pixels stay sharp squares; a reduced picture is smoothed.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 1.0);
  const QRectF target(source.x() * zoom_, source.y() * zoom_, source.width() * zoom_,
                      source.height() * zoom_);
  painter.drawImage(target, image, source);
}

}  // namespace lustrowidy::app
