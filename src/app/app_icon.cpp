// Drawing the icon in a 256-unit square, scaled to the size asked for.
#include "app_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

#include <array>

namespace lustrowidy::app {

QImage DrawAppIcon(int pixels) {
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(pixels / 256.0, pixels / 256.0);

  // The sheet.
  painter.setPen(QPen(QColor(0x8a, 0x80, 0x70), 6));
  painter.setBrush(QColor(0xf7, 0xf2, 0xe6));
  painter.drawRoundedRect(QRectF(12, 12, 232, 232), 28, 28);

  // The anamorphosis: bands fanned around the mirror's foot, on the far side of the sheet.
  const QPointF foot(128, 156);
  const std::array<QColor, 4> bands{QColor(0xd6, 0x33, 0x2a), QColor(0xf2, 0x9e, 0x1f),
                                    QColor(0x3a, 0x9a, 0x4a), QColor(0x2a, 0x5d, 0xb0)};
  for (std::size_t k = 0; k < bands.size(); ++k) {
    const double outer = 104 - 16.0 * static_cast<double>(k);
    const QRectF box(foot.x() - outer, foot.y() - outer, 2 * outer, 2 * outer);
    QPainterPath band;
    band.moveTo(foot);
    band.arcTo(box, -20, 220);
    band.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(bands[k]);
    painter.drawPath(band);
  }

  // The mirror's shadow and the mirror, a polished sphere lit from the upper left.
  painter.setBrush(QColor(0, 0, 0, 60));
  painter.drawEllipse(QRectF(foot.x() - 44, foot.y() + 30, 88, 22));
  QRadialGradient chrome(QPointF(foot.x() - 16, foot.y() - 20), 60);
  chrome.setColorAt(0.0, QColor(0xff, 0xff, 0xff));
  chrome.setColorAt(0.35, QColor(0xc8, 0xcf, 0xd8));
  chrome.setColorAt(0.8, QColor(0x6b, 0x75, 0x84));
  chrome.setColorAt(1.0, QColor(0x3c, 0x43, 0x4f));
  painter.setPen(QPen(QColor(0x2c, 0x31, 0x3a), 3));
  painter.setBrush(chrome);
  painter.drawEllipse(QPointF(foot.x(), foot.y()), 46, 46);
  return image;
}

QIcon AppIcon() {
  QIcon icon;
  for (int pixels : {16, 24, 32, 48, 64, 128, 256})
    icon.addPixmap(QPixmap::fromImage(DrawAppIcon(pixels)));
  return icon;
}

}  // namespace lustrowidy::app
