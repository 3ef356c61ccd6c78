// The files prints are written to: PDF pages of the sheet's size holding the raster at the
// stated resolution, and picture files (by extension) carrying it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "studio/print_plan.h"
#include "studio/print_renderer.h"

namespace lustrowidy {

class OutputStage;

// A print file being written band by band; finish() completes it and moves it into place. One
// destroyed unfinished leaves no file and any file of that name as it was.
class PrintFile : public BandSink {
 public:
  virtual void finish() = 0;
};

// Refuses, before anything is allocated, a file name whose extension names no format prints
// are written in. The picture formats' own limits (the sides of JPEG and WebP) are checked by
// OpenPrintFile, which opens the format's writer. A PDF takes any raster the print takes: its
// page is written band by band as the print is rendered.
void CheckPrintFile(const std::string& path);

// The print file for the plan's raster, by the extension of path (checked first): a PDF page
// that asks viewers to print it at 100 %, through PoDoFo's streamed writer; every picture format
// through the imaging library's row writer of that format, with the plan's resolution; PNG and
// TIFF compressed on `threads` threads (0: PassThreadCount()), the same bytes on any number. The
// file's temporary is open when it returns. With a stage, finish() completes the file and the
// stage puts it in place with the job's other files.
std::unique_ptr<PrintFile> OpenPrintFile(const std::string& path, const PrintPlan& plan,
                                         OutputStage* stage = nullptr, int threads = 0);

// Whether a file name's extension names a picture format written row by row ("preview.png").
bool IsPictureFileName(const std::string& path);

// The extensions prints are written in, for messages and help: ".pdf, .bmp, ...".
std::string PrintFileExtensions();

}  // namespace lustrowidy
