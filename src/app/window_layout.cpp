// Placement of anchored controls when the window is resized.
#include "window_layout.h"

#include <algorithm>

namespace lustrowidy::app {
namespace {

struct Span {
  int start;
  int length;
};

// One axis: `nearAnchor`/`farAnchor` say whether the low/high edge is held.
Span AnchoredSpan(int start, int length, int designedExtent, int extent, bool nearAnchor,
                  bool farAnchor) {
  const int growth = extent - designedExtent;
  if (nearAnchor && farAnchor) return {start, std::max(0, length + growth)};
  if (farAnchor) return {start + growth, length};
  return {start, length};
}

}  // namespace

QRect AnchoredGeometry(const QRect& design, unsigned anchors, QSize client) {
  const Span x = AnchoredSpan(design.x(), design.width(), kClientSize.width(), client.width(),
                              (anchors & akLeft) != 0, (anchors & akRight) != 0);
  const Span y = AnchoredSpan(design.y(), design.height(), kClientSize.height(), client.height(),
                              (anchors & akTop) != 0, (anchors & akBottom) != 0);
  return QRect(x.start, y.start, x.length, y.length);
}

}  // namespace lustrowidy::app
