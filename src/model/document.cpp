// The document's construction and its menu commands, with the slot resizing orders the
// window has always used (height before width, bitmap before control, then the pixel format).
#include "model/document.h"

#include "imaging/picture_file.h"
#include "transform/fill_gaps.h"
#include "transform/transform_pass.h"

namespace lustrowidy {
namespace {

// Gives a slot the size width x height: bitmap height, bitmap width, control width, control
// height, then 24 bits per pixel. Pixels in the overlap with the old size stay.
void ResizeSlot(ImageSlot& slot, int width, int height) {
  slot.bitmap.setHeight(height);
  slot.bitmap.setWidth(width);
  slot.displayWidth = width;
  slot.displayHeight = height;
  slot.bitmap.setPixelFormat(PixelFormat::pf24bit);
}

// After a load: the control takes the loaded bitmap's size, then the bitmap becomes 24-bit.
void FitLoadedSlot(ImageSlot& slot) {
  slot.displayWidth = slot.bitmap.width();
  slot.displayHeight = slot.bitmap.height();
  slot.bitmap.setPixelFormat(PixelFormat::pf24bit);
}

}  // namespace

Document::Document() {
  // Each bitmap starts empty; height then width makes it a white 320 x 240 picture.
  for (ImageSlot* slot : {&a1_, &a2_, &b1_, &b2_}) {
    slot->bitmap.setHeight(240);
    slot->bitmap.setWidth(320);
    slot->displayHeight = 240;
    slot->displayWidth = 320;
    slot->bitmap.setPixelFormat(PixelFormat::pf24bit);
  }
}

void Document::OpenA1(const std::string& path) {
  LoadPictureFromFile(a1_.bitmap, path);  // leaves A1 untouched when it throws
  FitLoadedSlot(a1_);
  for (ImageSlot* slot : {&a2_, &b1_, &b2_}) {
    ResizeSlot(*slot, a1_.bitmap.width(), a1_.bitmap.height());
  }
}

void Document::OpenB2(const std::string& path) {
  LoadPictureFromFile(b2_.bitmap, path);
  FitLoadedSlot(b2_);
  ResizeSlot(a1_, b2_.bitmap.width(), b2_.bitmap.height());
  for (ImageSlot* slot : {&a2_, &b1_}) {
    ResizeSlot(*slot, a1_.bitmap.width(), a1_.bitmap.height());
  }
}

void Document::SaveA2(const std::string& path) const {
  SavePictureToFile(a2_.bitmap, path);
}
void Document::SaveB1(const std::string& path) const {
  SavePictureToFile(b1_.bitmap, path);
}
void Document::SaveB2(const std::string& path) const {
  SavePictureToFile(b2_.bitmap, path);
}

void Document::Forward(PassObserver& observer) {
  RunPass(tmForward, observer);
}

void Document::Fill(PassObserver& observer) {
  FillGaps(a1_.bitmap, b1_.bitmap, b2_.bitmap, observer);
}

void Document::CheckView(PassObserver& observer) {
  RunPass(tmCheckView, observer);
}

void Document::RunPass(TraceMode mode, PassObserver& observer) {
  std::vector<SceneTextWarning> warnings;
  try {
    ReadSceneParameters(scene_, texts_, selection_, &warnings);
  } catch (const FloatingPointFault&) {
    observer.sceneTextsRead(warnings);  // those of the texts read before the fault
    throw;                              // ends the pass before anything is touched
  }
  observer.sceneTextsRead(warnings);
  TransformPass(mode, scene_, a1_.bitmap, a2_.bitmap, b1_.bitmap, b2_.bitmap, observer);
}

}  // namespace lustrowidy
