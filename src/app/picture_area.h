// A scroll box holding one slot's image control, with its name shown in a corner, zoom, and
// (where the window asks for it) pictures dropped on it.
#pragma once

#include <QScrollArea>

class QAction;
class QLabel;
class QMimeData;

namespace lustrowidy::app {

class SlotImage;

class PictureArea final : public QScrollArea {
  Q_OBJECT

 public:
  PictureArea(QWidget* parent, const QString& objectName);

  // Shows `image` at the box's top-left corner; the box owns it.
  void SetImage(SlotImage* image);
  SlotImage* image() const { return image_; }

  // The name shown in the box's top-right corner (over the picture, never moving with it) and
  // the description in the box's tooltip.
  void SetTitle(const QString& name, const QString& description);
  QString title() const { return name_; }
  QLabel* nameTag() const { return tag_; }

  double zoom() const;
  // Sets the factor, keeping the picture point under `anchor` (viewport pixels) in place.
  void SetZoom(double zoom, QPointF anchor);
  void ZoomIn();
  void ZoomOut();
  void ZoomToFit();
  void ZoomToActualSize();

  // The zoom commands, for the box's context menu and keys (they act while the box or the
  // picture in it has the keyboard focus).
  QAction* zoomInAction() const { return zoomIn_; }
  QAction* zoomOutAction() const { return zoomOut_; }
  QAction* fitAction() const { return fit_; }
  QAction* actualSizeAction() const { return actualSize_; }

  // Whether a picture file dragged over the box may be dropped; a drop emits pictureDropped.
  void AcceptPictureDrops(bool accept);

 signals:
  void pictureDropped(const QString& path);

 protected:
  bool viewportEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QAction* CreateZoomAction(const QString& text, const QList<QKeySequence>& keys,
                            void (PictureArea::*command)());
  QPointF ViewportCentre() const;
  void UpdateTag();

  SlotImage* image_ = nullptr;
  QLabel* tag_ = nullptr;
  QString name_;
  QAction* zoomIn_ = nullptr;
  QAction* zoomOut_ = nullptr;
  QAction* fit_ = nullptr;
  QAction* actualSize_ = nullptr;
  int wheelRemainder_ = 0;  // wheel travel not yet turned into a zoom step (eighths of a degree)
};

// The one local file a drag carries, or an empty string when it carries anything else.
QString DraggedPicturePath(const QMimeData* data);

}  // namespace lustrowidy::app
