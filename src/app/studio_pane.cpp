// Painting a live pane: the table around, the sheet in white with its outline, the raster on it.
#include "studio_pane.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace lustrowidy::app {

StudioPane::StudioPane(QWidget* parent, const QString& objectName) : QWidget(parent) {
  setObjectName(objectName);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void StudioPane::ShowImage(const QImage& image, const QRectF& sheet) {
  image_ = image;
  sheet_ = sheet;
  // Painted now rather than at the next pass of the event loop: the panes follow typing.
  repaint();
}

void StudioPane::SetPlaceholder(const QString& text) {
  placeholder_ = text;
  update();
}

void StudioPane::SetStale(const QString& reason) {
  if (reason == stale_) return;
  stale_ = reason;
  update();
}

void StudioPane::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Mid));
  if (image_.isNull()) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     placeholder_);
    return;
  }
  // What is drawn, in image pixels: the sheet and the raster together.
  const QRectF content = sheet_.isEmpty() ? QRectF(image_.rect()) : sheet_.united(image_.rect());
  const QSize room = imageRoom();
  const double scale = std::min(room.width() / content.width(), room.height() / content.height());
  if (scale <= 0) return;
  painter.translate((width() - scale * content.width()) / 2 - scale * content.left(),
                    (height() - scale * content.height()) / 2 - scale * content.top());
  painter.scale(scale, scale);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1.0);
  if (!sheet_.isEmpty()) {
    painter.fillRect(sheet_, Qt::white);
    painter.setPen(QPen(Qt::black, 0));  // cosmetic: one screen pixel at any scale
    painter.drawRect(sheet_);
  }
  painter.drawImage(QPointF(0, 0), image_);
  ++imagePaints_;
  if (!stale_.isEmpty()) {
    // Dimmed, and why, over the middle of the pane.
    painter.resetTransform();
    QColor veil = palette().color(QPalette::Window);
    veil.setAlpha(190);
    painter.fillRect(rect(), veil);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap, stale_);
  }
}

}  // namespace lustrowidy::app
