// One of the studio's live panes: a picture scaled to fit the pane, keeping its proportions.
// The print pane draws the whole sheet around its raster, so the margins and the sheet's
// outline show; the eye's pane shows its view alone.
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace lustrowidy::app {

class StudioPane final : public QWidget {
  Q_OBJECT

 public:
  StudioPane(QWidget* parent, const QString& objectName);

  // Shows `image`; `sheet` is the sheet's rectangle in the image's pixels (it may reach beyond
  // the image: the margins), or empty when there is no sheet to draw.
  void ShowImage(const QImage& image, const QRectF& sheet = {});
  // What the pane says while it has no picture.
  void SetPlaceholder(const QString& text);
  // Why the picture shown no longer matches the setup: the pane dims it and writes this over
  // it. Empty: the picture is current.
  void SetStale(const QString& reason);
  const QString& staleReason() const { return stale_; }

  const QImage& image() const { return image_; }
  // Paints so far that showed an image: how a caller sees that new panes reached the screen.
  int imagePaints() const { return imagePaints_; }

  // The room an image is drawn into: the pane less a border of 4 pixels on every side. Renders
  // for the pane are asked at this size, so that they show without scaling.
  QSize imageRoom() const { return (size() - QSize(8, 8)).expandedTo(QSize(1, 1)); }

  QSize sizeHint() const override { return {420, 420}; }
  QSize minimumSizeHint() const override { return {160, 160}; }

 signals:
  // The pane's size changed: its next image should be rendered for the new size.
  void resized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    emit resized();
  }

 private:
  QImage image_;
  QRectF sheet_;
  QString placeholder_;
  QString stale_;
  int imagePaints_ = 0;
};

}  // namespace lustrowidy::app
