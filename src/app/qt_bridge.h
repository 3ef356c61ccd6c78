// Small helpers shared by the windows: controls made with their object names, and rasters
// shown as Qt images.
#pragma once

#include <QImage>
#include <QString>

#include "imaging/bitmap.h"

namespace lustrowidy::app {

// A control of `parent` with its object name, by which tests and layouts find it.
template <typename Control>
Control* Create(QWidget* parent, const char* name) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

// The raster's pixels wrapped as they are stored (blue, green, red bytes, padded rows); valid as
// long as the bitmap is unchanged. Copy it to keep it longer.
inline QImage WrapBitmap(const Bitmap& bitmap) {
  return QImage(bitmap.row(0), bitmap.width(), bitmap.height(), bitmap.stride(),
                QImage::Format_BGR888);
}

}  // namespace lustrowidy::app
