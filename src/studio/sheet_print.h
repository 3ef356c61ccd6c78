// The files of a print on several sheets, written while the whole print is rendered band by band:
// each band is cut into the sheets it reaches, their marks painted in their frames, and each
// sheet's rows go to its picture file, or, for a PDF, to a temporary of its own until its page's
// turn comes (pages are written one after another; the sheets of a row fill at the same time).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "studio/print_renderer.h"
#include "studio/sheet_grid.h"
#include "studio/sheet_marks.h"

namespace lustrowidy {

class OutputStage;

// The files a print on several sheets makes of OUTPUT: the PDF itself, or for a picture format
// NAME-assembly.EXT and NAME-A1.EXT, ... (the sheets in page order).
std::vector<std::string> SheetFileNames(const std::string& output, const SheetGrid& grid);

// The assembly page's size in pixels at its resolution: the printer's paper less its margins,
// lying the way that suits the whole print.
struct AssemblySize {
  int width = 0;
  int height = 0;
  double dpi = 0.0;
  double paperWidthMm = 0.0;
  double paperHeightMm = 0.0;
};
AssemblySize AssemblyPageSize(const PrintPlan& plan, const SheetGrid& grid);

class SheetSink final : public BandSink {
 public:
  // Opens every file (their temporaries) at once. With a stage, finish() completes them and the
  // stage puts them in place; destroyed unfinished, it leaves no file.
  SheetSink(const PrintPlan& plan, const SheetGrid& grid, const std::string& output,
            const AssemblySize& assembly, OutputStage* stage, int threads = 0);
  ~SheetSink() override;

  void writePaper(int firstRow, const std::uint8_t* paper, int count) override;
  // Throws StudioError when ink falls in a cell left out of the grid (the coarse ink mask missed
  // it): the sheets would not give the print back.
  void writeRows(int firstRow, const std::uint8_t* rows, std::size_t stride, int count) override;

  // After the last band: writes the assembly page (AssemblyPageSize's pixels) and completes
  // every file.
  void finish(const Bitmap& assembly);

  class Files;

 private:
  void produce(int sheet, int upTo, int firstRow, const std::uint8_t* rows, std::size_t stride,
               int count);

  const PrintPlan& plan_;
  const SheetGrid& grid_;
  std::unique_ptr<Files> files_;
  std::vector<int> nextRow_;  // per sheet: the next of its rows to produce
  std::vector<std::uint8_t> paper_;
  std::vector<std::uint8_t> buffer_;
  SheetMarks marks_;
};

}  // namespace lustrowidy
