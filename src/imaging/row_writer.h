// Inside the imaging library only: the picture writers' common frame, which hands each row to
// the format's own code once and checks that the picture gets all its rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture_writer.h"

namespace lustrowidy::detail {

class RowWriter : public PictureWriter {
 public:
  // Throws ImageError when the rows would pass the picture's height.
  void writeRows(const std::uint8_t* rows, std::size_t stride, int count) final;
  // Throws ImageError when rows are missing; otherwise the format completes its file.
  void finish() final;

 protected:
  explicit RowWriter(int height) noexcept : height_(height) {}
  int height() const noexcept { return height_; }

  // Row y of the picture, 3 bytes blue, green, red a pixel; rows come top first, each once.
  virtual void writeRow(const std::uint8_t* row, int y) = 0;
  // After the last row: completes the file and moves it into place.
  virtual void complete() = 0;

 private:
  int height_;
  int written_ = 0;
};

}  // namespace lustrowidy::detail
