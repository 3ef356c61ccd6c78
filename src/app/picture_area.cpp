// The picture areas: zoom by the ladder of zoom_steps.h, the name tag and picture drops.
#include "picture_area.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>

#include "command_keys.h"
#include "slot_image.h"
#include "zoom_steps.h"

namespace lustrowidy::app {

namespace {

// One notch of a common mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;
// Room between the name tag and the box's edges, in pixels.
constexpr int kTagMargin = 2;

// Below 10 % one decimal is kept and above it none, using the locale's decimal sign: 0.05 gives
// 5.0 % and 1.5 gives 150 %.
QString ZoomText(double zoom) {
  const double percent = zoom * 100;
  return QLocale().toString(percent, 'f', percent < 10 ? 1 : 0) + QStringLiteral(" %");
}

}  // namespace

// Only a drag carrying exactly one URL, which is a local file, gives a path. Several files, a
// remote URL or no URLs give the empty string, which the drag handlers read as a refusal. The
// file's type is not checked here.
QString DraggedPicturePath(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  return urls.front().toLocalFile();
}

// The image is not resizable with the box, so it keeps its own zoomed size, and a picture larger
// than the viewport gets scroll bars instead of being squeezed.
PictureArea::PictureArea(QWidget* parent, const QString& objectName) : QScrollArea(parent) {
  setObjectName(objectName);
  setWidgetResizable(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // The tag is a child of the viewport, not of the scrolled image, so scrolling never moves it.
  // Being transparent to the mouse, it lets clicks, wheel turns and drops pass through to what
  // lies beneath.
  tag_ = new QLabel(viewport());
  tag_->setObjectName(objectName + QStringLiteral("Name"));
  tag_->setAttribute(Qt::WA_TransparentForMouseEvents);
  tag_->setStyleSheet(
      QStringLiteral("QLabel { background: rgba(255, 255, 255, 200); color: #202020;"
                     " border: 1px solid rgba(0, 0, 0, 80); padding: 0px 3px; }"));

  zoomIn_ = CreateZoomAction(tr("Powiększ"), ZoomInKeys(), &PictureArea::ZoomIn);
  zoomOut_ = CreateZoomAction(tr("Pomniejsz"), {ZoomOutKeys()}, &PictureArea::ZoomOut);
  fit_ = CreateZoomAction(tr("Dopasuj do pola"), {ZoomToFitKeys()}, &PictureArea::ZoomToFit);
  actualSize_ = CreateZoomAction(tr("Rozmiar rzeczywisty (100 %)"), {ZoomToActualSizeKeys()},
                                 &PictureArea::ZoomToActualSize);
}

QAction* PictureArea::CreateZoomAction(const QString& text, const QList<QKeySequence>& keys,
                                       void (PictureArea::*command)()) {
  auto* action = new QAction(text, this);
  action->setShortcuts(keys);
  // With this context the keys act only while this box or the picture in it has the focus, not
  // across the whole window.
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(action, &QAction::triggered, this, command);
  addAction(action);  // its keys work while the box has the focus
  return action;
}

// The newly set image widget would otherwise cover the tag, so the tag is raised again after
// setWidget.
void PictureArea::SetImage(SlotImage* image) {
  image_ = image;
  setWidget(image);
  tag_->raise();
}

void PictureArea::SetTitle(const QString& name, const QString& description) {
  name_ = name;
  setToolTip(description);
  UpdateTag();
}

double PictureArea::zoom() const {
  return image_ != nullptr ? image_->zoom() : 1.0;
}

// The anchor is first turned into a picture point at the old factor, then the scroll bars are
// moved so that point lands under the anchor again. For example, with old zoom 1, scroll 100 and
// anchor 50, the point is 150; at zoom 2 the scroll becomes 2 × 150 − 50 = 250, clamped by the
// bar's range. Without an image nothing happens.
void PictureArea::SetZoom(double zoom, QPointF anchor) {
  if (image_ == nullptr) return;
  const double before = image_->zoom();
  const QPointF scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const QPointF picturePoint = (anchor + scrolled) / before;
  image_->SetZoom(zoom);  // the box takes the new size and scroll ranges at once
  const QPointF after = picturePoint * zoom - anchor;
  horizontalScrollBar()->setValue(static_cast<int>(std::lround(after.x())));
  verticalScrollBar()->setValue(static_cast<int>(std::lround(after.y())));
  UpdateTag();
}

QPointF PictureArea::ViewportCentre() const {
  return QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0);
}

void PictureArea::ZoomIn() {
  SetZoom(ZoomInStep(zoom()), ViewportCentre());
}

void PictureArea::ZoomOut() {
  SetZoom(ZoomOutStep(zoom()), ViewportCentre());
}

// The fit is computed from the slot's display size against maximumViewportSize. The (0, 0) anchor
// keeps the picture's top-left corner in view.
void PictureArea::ZoomToFit() {
  if (image_ == nullptr) return;
  const ImageSlot& slot = image_->slot();
  SetZoom(FitZoom(QSize(slot.displayWidth, slot.displayHeight), maximumViewportSize()),
          QPointF(0, 0));
}

// Anchored at the viewport's top-left, so the picture point shown there stays there.
void PictureArea::ZoomToActualSize() {
  SetZoom(1.0, QPointF(0, 0));
}

// Drags arrive at the viewport and reach the handlers below through the scroll area, so both
// widgets must accept them.
void PictureArea::AcceptPictureDrops(bool accept) {
  setAcceptDrops(accept);
  viewport()->setAcceptDrops(accept);
}

// At exactly 100 % the tag shows only the name; otherwise the zoom is appended to it. An empty
// name hides the tag. adjustSize runs before the move so the right-edge placement uses the new
// text's width.
void PictureArea::UpdateTag() {
  tag_->setText(zoom() == 1.0 ? name_ : name_ + QStringLiteral(" · ") + ZoomText(zoom()));
  tag_->setVisible(!name_.isEmpty());
  tag_->adjustSize();
  tag_->move(viewport()->width() - tag_->width() - kTagMargin, kTagMargin);
}

// A change in the viewport's width, for example when a scroll bar appears, would leave the tag
// away from the right edge.
bool PictureArea::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Resize) UpdateTag();
  return QScrollArea::viewportEvent(event);
}

// Without Ctrl the wheel scrolls as usual. With Ctrl, small deltas from fine-grained wheels add up
// until they make a full notch: four deltas of 30 give one step, and 300 gives two steps with 60
// kept for later.
void PictureArea::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QScrollArea::wheelEvent(event);
    return;
  }
  event->accept();
  wheelRemainder_ += event->angleDelta().y();
  // Each full notch is one step, around the point under the pointer.
  while (wheelRemainder_ >= kWheelNotch || wheelRemainder_ <= -kWheelNotch) {
    const bool in = wheelRemainder_ > 0;
    wheelRemainder_ += in ? -kWheelNotch : kWheelNotch;
    SetZoom(in ? ZoomInStep(zoom()) : ZoomOutStep(zoom()), event->position());
  }
}

// The menu runs modally at the pointer and offers the same four actions that carry the keys.
void PictureArea::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addActions({zoomIn_, zoomOut_, fit_, actualSize_});
  menu.exec(event->globalPos());
}

// Enter and every move are both checked, so the cursor shows the same answer for the whole drag.
void PictureArea::dragEnterEvent(QDragEnterEvent* event) {
  if (!DraggedPicturePath(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void PictureArea::dragMoveEvent(QDragMoveEvent* event) {
  if (!DraggedPicturePath(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

// Only the path is emitted; what to do with the picture is left to whoever is connected.
void PictureArea::dropEvent(QDropEvent* event) {
  const QString path = DraggedPicturePath(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  emit pictureDropped(path);
}

}  // namespace lustrowidy::app
