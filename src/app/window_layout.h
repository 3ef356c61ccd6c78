// The window's design: client size, control placement, anchors and tab order.
#pragma once

#include <QRect>
#include <QSize>

#include <array>

namespace lustrowidy::app {

// Edges of the window that a control keeps at a fixed distance when the window is resized.
enum Anchor : unsigned {
  akLeft = 1u << 0,
  akTop = 1u << 1,
  akRight = 1u << 2,
  akBottom = 1u << 3,
};
inline constexpr unsigned kDefaultAnchors = akLeft | akTop;

inline constexpr int kNoTabStop = -1;

struct ControlDesign {
  const char* name;  // the control's object name
  QRect geometry;    // in pixels of the client area, for the design's client size
  unsigned anchors;
  int tabOrder;  // position in the focus chain, kNoTabStop for labels
};

// Client area of the main window at its designed size (the menu bar lies outside it).
inline constexpr QSize kClientSize{728, 616};

inline constexpr std::array<ControlDesign, 16> kControlDesigns{{
    {"ProgressBar1", QRect(8, 4, 561, 9), kDefaultAnchors, 3},
    {"Label3", QRect(8, 20, 191, 14), kDefaultAnchors, kNoTabStop},
    {"Edit2", QRect(8, 36, 177, 21), kDefaultAnchors, 6},
    {"Label2", QRect(8, 60, 222, 14), kDefaultAnchors, kNoTabStop},
    {"Edit3", QRect(8, 76, 177, 21), kDefaultAnchors, 7},
    {"RadioButton4", QRect(240, 17, 154, 17), kDefaultAnchors, 12},
    {"RadioButton2", QRect(240, 40, 154, 17), kDefaultAnchors, 9},
    {"RadioButton3", QRect(240, 64, 154, 17), kDefaultAnchors, 10},
    {"RadioButton1", QRect(240, 88, 154, 17), kDefaultAnchors, 13},
    {"Edit4", QRect(400, 14, 153, 21), kDefaultAnchors, 8},
    {"Edit1", QRect(400, 38, 153, 21), kDefaultAnchors, 5},
    {"Edit5", QRect(400, 62, 153, 21), kDefaultAnchors, 11},
    {"ScrollBox1", QRect(0, 128, 273, 273), kDefaultAnchors, 0},
    {"ScrollBox2", QRect(0, 408, 273, 201), akLeft | akTop | akBottom, 1},
    {"ScrollBox3", QRect(280, 128, 441, 273), akLeft | akTop | akRight, 2},
    {"ScrollBox4", QRect(280, 408, 441, 201), akLeft | akTop | akRight | akBottom, 4},
}};

// Where a control with the given design and anchors goes when the client area has `client`
// size: anchored edges keep their designed distance from the matching window edge; a control
// anchored on both opposite edges stretches, one anchored on the far edge only moves along.
QRect AnchoredGeometry(const QRect& design, unsigned anchors, QSize client);

}  // namespace lustrowidy::app
