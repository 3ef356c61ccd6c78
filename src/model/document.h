// The document both front ends drive: four image slots, the parameter texts, the mirror choice,
// one SceneParameters and the commands of the menu.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/image_slot.h"
#include "scene/read_scene.h"
#include "scene/scene_parameters.h"
#include "transform/pass_observer.h"
#include "transform/transform_pass.h"

namespace lustrowidy {

class Document {
 public:
  // Four white 320 x 240 pf24bit slots shown at 320 x 240, the initial texts, the sphere
  // (RadioButton2) selected, a SceneParameters with every number 0, and the pixel budget of
  // the machine (DefaultPixelBudget()).
  Document();
  // As Document(), with `pixelBudget` pixels for the four slots together.
  explicit Document(std::int64_t pixelBudget);

  // The most pixels the four slots may hold together.
  std::int64_t pixelBudget() const { return pixelBudget_; }

  ImageSlot& slotA1() { return a1_; }
  ImageSlot& slotA2() { return a2_; }
  ImageSlot& slotB1() { return b1_; }
  ImageSlot& slotB2() { return b2_; }
  const ImageSlot& slotA1() const { return a1_; }
  const ImageSlot& slotA2() const { return a2_; }
  const ImageSlot& slotB1() const { return b1_; }
  const ImageSlot& slotB2() const { return b2_; }

  SceneTexts& texts() { return texts_; }
  const SceneTexts& texts() const { return texts_; }
  MirrorSelection& mirrorSelection() { return selection_; }
  const MirrorSelection& mirrorSelection() const { return selection_; }
  // The values the last pass read (all 0 before the first pass).
  const SceneParameters& sceneParameters() const { return scene_; }

  // "Otworz A1": loads the file into A1 and gives A2, B1 and B2 its size. "Otworz B2": loads
  // into B2 and gives A1, A2 and B1 its size. Slots keep their pixels where old and new size
  // overlap. A failure throws and changes nothing, as long as the budget can hold the old and
  // the new pixels at once. A picture that would take the four slots past the pixel budget
  // fails with "Out of memory" before its pixels are allocated.
  void OpenA1(const std::string& path);
  void OpenB2(const std::string& path);

  // "Zapisz A2", "Zapisz B1", "Zapisz B2": a 24-bit BMP whatever the name; throws on failure.
  void SaveA2(const std::string& path) const;
  void SaveB1(const std::string& path) const;
  void SaveB2(const std::string& path) const;

  // "Do lustrowidy", "Uzupelnij", "Sprawdz widok". The passes first read the texts and the
  // mirror choice into the scene parameters, once, and tell the observer what went wrong in
  // the texts. Progress, per-pixel faults and the pass's summary go to the observer; a fault
  // outside a pixel's trace propagates and ends the command.
  void Forward(PassObserver& observer);
  void Fill(PassObserver& observer);
  void CheckView(PassObserver& observer);

 private:
  void RunPass(TraceMode mode, PassObserver& observer);
  // The most pixels a loaded picture may have.
  std::int64_t LoadLimit() const;
  // Loads the file into target, then gives the others its size, in their order.
  void Open(ImageSlot& target, const std::string& path, const std::array<ImageSlot*, 3>& others);

  ImageSlot a1_;
  ImageSlot a2_;
  ImageSlot b1_;
  ImageSlot b2_;
  SceneTexts texts_ = SceneTexts::Initial();
  MirrorSelection selection_ = MirrorSelection::Initial();
  SceneParameters scene_{};
  std::int64_t pixelBudget_;
};

}  // namespace lustrowidy
