// The document's construction and its menu commands. The open commands give every slot the
// loaded picture's size with the pixels and format the window's resizing order leaves (bitmap
// height, then width, then 24 bits per pixel), all slots or none.
#include "model/document.h"

#include <optional>

#include "imaging/picture_file.h"
#include "model/pixel_budget.h"
#include "transform/fill_gaps.h"
#include "transform/transform_pass.h"
#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

std::int64_t PixelsOf(const Bitmap& bitmap) {
  return std::int64_t{bitmap.width()} * bitmap.height();
}

bool HasSize(const Bitmap& bitmap, int width, int height) {
  return bitmap.width() == width && bitmap.height() == height;
}

// Gives a slot the size width x height: its new bitmap where the size changed (made by
// Bitmap::resizedTo), the control the same size, then 24 bits per pixel.
void CommitSlot(ImageSlot& slot, std::optional<Bitmap>& resized, int width, int height) noexcept {
  if (resized) slot.bitmap = std::move(*resized);
  slot.displayWidth = width;
  slot.displayHeight = height;
  slot.bitmap.setPixelFormat(PixelFormat::pf24bit);
}

// After a load: the slot takes the loaded bitmap, the control its size, then 24 bits per pixel.
void CommitLoadedSlot(ImageSlot& slot, Bitmap& loaded) noexcept {
  slot.bitmap = std::move(loaded);
  slot.displayWidth = slot.bitmap.width();
  slot.displayHeight = slot.bitmap.height();
  slot.bitmap.setPixelFormat(PixelFormat::pf24bit);
}

}  // namespace

std::int64_t Document::LoadLimit() const {
  return PicturePixelLimit(pixelBudget_);
}

Document::Document() : Document(DefaultPixelBudget()) {}

Document::Document(std::int64_t pixelBudget) : pixelBudget_(pixelBudget) {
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
  Open(a1_, path, {&a2_, &b1_, &b2_});
}

void Document::OpenB2(const std::string& path) {
  Open(b2_, path, {&a1_, &a2_, &b1_});
}

void Document::Open(ImageSlot& target, const std::string& path,
                    const std::array<ImageSlot*, 3>& others) {
  Bitmap loaded;
  LoadPictureFromFile(loaded, path, LoadLimit());  // a failed load changes nothing
  const int width = loaded.width();
  const int height = loaded.height();

  // Every new bitmap is made before any slot changes, so a failure (memory, or the raster's
  // cap) leaves all four as they were. That holds the old and the new pixels at once; where the
  // budget cannot hold both, the slots change one after the other, which needs less.
  std::int64_t peak = PixelsOf(loaded);
  for (const ImageSlot* slot : {&a1_, &a2_, &b1_, &b2_}) peak += PixelsOf(slot->bitmap);
  for (const ImageSlot* slot : others) {
    if (!HasSize(slot->bitmap, width, height)) peak += PixelsOf(loaded);
  }
  const bool allAtOnce = peak <= pixelBudget_;
  std::array<std::optional<Bitmap>, 3> resized;
  auto resize = [&](std::size_t k) {
    if (!HasSize(others[k]->bitmap, width, height)) {
      resized[k] = others[k]->bitmap.resizedTo(width, height);
    }
  };
  if (allAtOnce) {
    // The memory is had here, on this thread, and only the pixels are set side by side (most
    // of a new bitmap's making is the system clearing its fresh pages). A helper thread that
    // allocated would get a memory arena of its own, whose reserved 64 MB of address space
    // could make a job fail or not under an address-space limit depending on timing.
    for (std::size_t k = 0; k < others.size(); ++k) {
      if (!HasSize(others[k]->bitmap, width, height)) {
        resized[k] = others[k]->bitmap.unfilledResizedTo(width, height);
      }
    }
    constexpr int kBands = 8;  // per bitmap, so two or more threads share the work evenly
    ForEachItem(static_cast<int>(others.size()) * kBands, 0, [&](int item) {
      const std::size_t k = static_cast<std::size_t>(item / kBands);
      if (!resized[k]) return;
      const int band = item % kBands;
      resized[k]->fillResizedRows(others[k]->bitmap,
                                  static_cast<int>(std::int64_t{height} * band / kBands),
                                  static_cast<int>(std::int64_t{height} * (band + 1) / kBands));
    });
  }
  CommitLoadedSlot(target, loaded);
  for (std::size_t k = 0; k < others.size(); ++k) {
    if (!allAtOnce) resize(k);
    CommitSlot(*others[k], resized[k], width, height);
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
