// The sheets' files: picture files through the row writers, or one PDF of a page a sheet (the
// assembly page first) through PoDoFo's streamed writer, each sheet's rows kept in an unnamed
// temporary beside the PDF until its page is written.
#include "studio/sheet_print.h"

#include <fcntl.h>
#include <podofo/podofo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <locale>
#include <sstream>

#include "imaging/file_access.h"
#include "imaging/image_error.h"
#include "imaging/parallel_writers.h"
#include "imaging/picture_writer.h"
#include "imaging/temporary_files.h"
#include "studio/pdf_output.h"
#include "studio/studio_error.h"
#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

// The assembly page's resolution at most: enough for its lettering and lines.
constexpr double kAssemblyDpi = 200.0;
// Rows handed on at once.
constexpr int kChunkRows = 128;

// Cuts the extension and the dot before it, for example "print.png" becomes "print" (9 − 3 − 1 = 5
// characters kept); a path with no extension comes back unchanged.
std::string WithoutExtension(const std::string& path) {
  const std::string extension = ExtensionOf(path);
  return extension.empty() ? path : path.substr(0, path.size() - extension.size() - 1);
}

// A file with no name in the folder of `path`, removed by the system when it is closed, whatever
// ends the program.
int UnnamedTemporary(const std::string& path) {
  // A path with no folder part has an empty parent, so the temporary goes in the current
  // directory, on the same file system as the output.
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  // O_TMPFILE on a directory opens a file that has no name in it, readable and writable only by
  // the owner, and it is gone as soon as the descriptor closes.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // These errors mean the kernel or the file system cannot make unnamed files, so a named one is
  // made instead; any other error goes straight to the throw below.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system without unnamed files: a named one, unlinked at once.
    // Signals wait until the name is gone, so that none ends the program with it in place.
    std::string name = (folder / ".lustrowidy-sheet-XXXXXX").string();
    const DeferredSignals held;
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    // Kept so that unlink cannot overwrite mkostemp's error before the message below reports it.
    const int made = errno;
    if (fd >= 0) ::unlink(name.c_str());
    errno = made;
  }
  // Reached when both ways failed; the message names the output's full path, not the folder that
  // was tried.
  if (fd < 0) {
    throw ImageError("Cannot create file \"" + FullPathName(path) + "\". " + std::strerror(errno));
  }
  return fd;
}

}  // namespace

// A PDF holds every page, so it is the only name. Otherwise the assembly comes first, then the
// sheets in grid order: "out.png" with sheets A1 and A2 gives out-assembly.png, out-A1.png and
// out-A2.png.
std::vector<std::string> SheetFileNames(const std::string& output, const SheetGrid& grid) {
  if (ExtensionIs(ExtensionOf(output), "pdf")) return {output};
  const std::string stem = WithoutExtension(output);
  const std::string extension = ExtensionOf(output);
  const auto named = [&](const std::string& part) {
    std::string name = stem;
    name += '-';
    name += part;
    name += '.';
    name += extension;
    return name;
  };
  std::vector<std::string> names{named("assembly")};
  for (const PlannedSheet& sheet : grid.sheets) names.push_back(named(sheet.name));
  return names;
}

// The page is landscape only when the print is wider than tall, so a square print gets a portrait
// page. The resolution is capped, so a 300-dpi plan gets a 200-dpi assembly and a 150-dpi plan
// keeps 150. If the margins leave no room, the size is clamped to one pixel.
AssemblySize AssemblyPageSize(const PrintPlan& plan, const SheetGrid& grid) {
  AssemblySize size;
  const PaperSize& paper = grid.setup.paper;
  const bool landscape = plan.width > plan.height;
  size.paperWidthMm = landscape ? paper.longMm : paper.shortMm;
  size.paperHeightMm = landscape ? paper.shortMm : paper.longMm;
  size.dpi = std::min(plan.dpi, kAssemblyDpi);
  const double mm = PixelsPerMm(size.dpi);
  const double margin = grid.setup.marginMm;
  size.width = std::max(1, static_cast<int>(std::lround((size.paperWidthMm - 2 * margin) * mm)));
  size.height = std::max(1, static_cast<int>(std::lround((size.paperHeightMm - 2 * margin) * mm)));
  return size;
}

// Where the sheets' rows go.
class SheetSink::Files {
 public:
  // Each sheet's rows come in order, from row 0 down. finish() is called once, after every sheet
  // is complete.
  virtual ~Files() = default;
  virtual void writeRows(int sheet, int firstRow, const std::uint8_t* rows, std::size_t stride,
                         int count) = 0;
  virtual void finish(const Bitmap& assembly) = 0;
};

namespace {

// names[0] is the assembly, and names[k + 1] is sheet k, so index k of sheets_ is sheet k.
class PictureSheets final : public SheetSink::Files {
 public:
  PictureSheets(const std::string& output, const SheetGrid& grid, const AssemblySize& assembly,
                OutputStage* stage, int threads) {
    const std::vector<std::string> names = SheetFileNames(output, grid);
    // Captures the thread count by value, so every writer shares the same worker limit.
    const ParallelWork parallel = [threads](int count, const std::function<void(int)>& work) {
      ForEachItem(count, threads, work);
    };
    assembly_ = OpenParallelPictureWriter(names[0], assembly.width, assembly.height,
                                          Resolution{assembly.dpi, assembly.dpi}, parallel, stage);
    for (std::size_t k = 1; k < names.size(); ++k) {
      sheets_.push_back(OpenParallelPictureWriter(names[k], grid.width, grid.height,
                                                  Resolution{grid.fileDpi, grid.fileDpi}, parallel,
                                                  stage));
    }
  }

  // The writer only appends, so firstRow is ignored; this relies on SheetSink::produce handing
  // each sheet's rows over in order and without gaps.
  void writeRows(int sheet, int, const std::uint8_t* rows, std::size_t stride, int count) override {
    sheets_[static_cast<std::size_t>(sheet)]->writeRows(rows, stride, count);
  }

  // The assembly is written as one block at its own stride before every file is finished.
  void finish(const Bitmap& assembly) override {
    assembly_->writeRows(assembly.row(0), static_cast<std::size_t>(assembly.stride()),
                         assembly.height());
    assembly_->finish();
    for (const auto& sheet : sheets_) sheet->finish();
  }

 private:
  std::unique_ptr<PictureWriter> assembly_;
  std::vector<std::unique_ptr<PictureWriter>> sheets_;
};

// One page a sheet, the assembly page first, each the printer's paper with its raster at 100 %
// inside the margins. The pages are made at once (so that they keep their order); the sheets'
// images are written as their rows complete, in page order, and the assembly page's last.
class PdfSheets final : public SheetSink::Files {
 public:
  // file_, buffer_ and out_ are built in their declaration order, each on the one before it, so
  // that order in the class must not change.
  PdfSheets(const std::string& output, const SheetGrid& grid, const AssemblySize& assembly,
            OutputStage* stage)
      : output_(output),
        grid_(grid),
        assembly_(assembly),
        file_(output, stage),
        buffer_(file_),
        out_(&buffer_) {
    // A value of -1 means the sheet has no temporary yet. images_ has one extra slot because slot
    // 0 is the assembly and slot k + 1 is sheet k.
    temporaries_.assign(grid.sheets.size(), -1);
    rowsIn_.assign(grid.sheets.size(), 0);
    images_.assign(grid.sheets.size() + 1, PoDoFo::PdfReference());
    // The streamed document writes objects out as they are made. Making every page here fixes the
    // page order before any image is written.
    try {
      PoDoFo::PdfError::EnableLogging(false);
      device_ = std::make_unique<PoDoFo::PdfOutputDevice>(&out_);
      document_ =
          std::make_unique<PoDoFo::PdfStreamedDocument>(device_.get(), PoDoFo::ePdfVersion_1_6);
      // The pages' objects: the document's page wrappers do not outlive the next page.
      pages_.push_back(
          document_
              ->CreatePage(PoDoFo::PdfRect(0.0, 0.0, PointsFromMm(assembly.paperWidthMm),
                                           PointsFromMm(assembly.paperHeightMm)))
              ->GetObject());
      for (std::size_t k = 0; k < grid.sheets.size(); ++k) {
        pages_.push_back(document_
                             ->CreatePage(PoDoFo::PdfRect(0.0, 0.0, PointsFromMm(grid.paperWidthMm),
                                                          PointsFromMm(grid.paperHeightMm)))
                             ->GetObject());
      }
    } catch (const PoDoFo::PdfError& error) {
      closeTemporaries();
      throw StudioError("Cannot make the PDF page: " + PdfErrorText(error));
    }
    // Passes on any write error the buffer met while the first objects went out.
    checkWritten();
  }

  // Ends an image left open if finish() never ran, and closes the temporaries so their unnamed
  // files disappear.
  ~PdfSheets() override {
    endImage();
    closeTemporaries();
  }

  // The temporary is made at the sheet's first rows. Row r is stored at r × 3 × width bytes, so
  // with a width of 1000, row 5 starts at byte 15000. Stride padding is dropped, and a failed
  // write goes to file_.fail.
  void writeRows(int sheet, int firstRow, const std::uint8_t* rows, std::size_t stride,
                 int count) override {
    const auto index = static_cast<std::size_t>(sheet);
    if (temporaries_[index] < 0) temporaries_[index] = UnnamedTemporary(output_);
    const std::size_t bytes = 3 * static_cast<std::size_t>(grid_.width);
    for (int k = 0; k < count; ++k) {
      const WritePart part{rows + stride * static_cast<std::size_t>(k), bytes};
      if (const int error = WritePartsAt(temporaries_[index], part,
                                         static_cast<std::uint64_t>(firstRow + k) * bytes)) {
        file_.fail(error);
      }
    }
    // This relies on rows arriving in order, so the last row received marks how much of the sheet
    // is stored.
    rowsIn_[index] = firstRow + count;
    // The sheets complete in page order within a row, and rows complete in order: each page
    // whose sheet is complete is written once those before it are.
    while (nextImage_ < grid_.sheets.size() && rowsIn_[nextImage_] == grid_.height) {
      // A sheet that is complete before an earlier one waits in its temporary until the earlier
      // sheet is written.
      writeSheetImage(nextImage_++);
    }
  }

  // Only one image stream can be open at a time, so every sheet image must be written before the
  // assembly's. Then each page gets its image as /Im0 and a content stream, and Close writes the
  // document's remaining objects.
  void finish(const Bitmap& assembly) override {
    if (nextImage_ != grid_.sheets.size()) throw StudioError("The sheets' pages are incomplete");
    try {
      images_[0] = beginImage(assembly.width(), assembly.height())->Reference();
      for (int y = 0; y < assembly.height(); ++y) appendRow(assembly.row(y), assembly.width());
      endImage();
      for (std::size_t page = 0; page < pages_.size(); ++page) {
        PoDoFo::PdfDictionary images;
        images.AddKey(PoDoFo::PdfName("Im0"), images_[page]);
        PoDoFo::PdfDictionary resources;
        resources.AddKey(PoDoFo::PdfName("XObject"), images);
        pages_[page]->GetDictionary().AddKey(PoDoFo::PdfName("Resources"), resources);
        // Page 0 is drawn at the assembly's paper size and resolution, and every other page at the
        // grid's.
        const std::string content =
            page == 0 ? PageContent(assembly_.paperHeightMm, assembly.width(), assembly.height(),
                                    assembly_.dpi)
                      : PageContent(grid_.paperHeightMm, grid_.width, grid_.height, grid_.fileDpi);
        // A stream of its own, written now: the page's first one went to the file long ago.
        PoDoFo::PdfObject* contents = document_->GetObjects()->CreateObject();
        // An empty filter list leaves this short content stream uncompressed.
        contents->GetStream()->BeginAppend(PoDoFo::TVecFilters{});
        contents->GetStream()->Append(content.data(), content.size());
        contents->GetStream()->EndAppend();
        pages_[page]->GetDictionary().AddKey(PoDoFo::PdfName("Contents"), contents->Reference());
      }
      PoDoFo::PdfName none("None");
      // A PrintScaling of None asks viewers to print at 100 %, so the pages keep their size in
      // millimetres.
      document_->SetPrintScaling(none);
      PoDoFo::PdfInfo& info = *document_->GetInfo();
      info.SetTitle(PoDoFo::PdfString("Mirror anamorphosis on " +
                                      std::to_string(grid_.sheets.size()) + " sheets"));
      info.SetCreator(PoDoFo::PdfString("Lustrowidy"));
      info.SetProducer(PoDoFo::PdfString("Lustrowidy"));
      document_->Close();
    } catch (const PoDoFo::PdfError& error) {
      throw StudioError("Cannot make the PDF page: " + PdfErrorText(error));
    }
    checkWritten();
    // Close may leave bytes in the buffer, so they are flushed, and checked, before the file is
    // committed.
    if (buffer_.flushAll() != 0) file_.fail(buffer_.error());
    file_.commit();
  }

 private:
  // Retries after EINTR and after short writes, moving the offset along with the data. Returns 0
  // on success or the failing errno.
  static int WritePartsAt(int fd, const WritePart& part, std::uint64_t offset) {
    const auto* data = static_cast<const char*>(part.data);
    std::size_t left = part.size;
    while (left > 0) {
      const ssize_t written = ::pwrite(fd, data, left, static_cast<off_t>(offset));
      if (written < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      data += written;
      left -= static_cast<std::size_t>(written);
      offset += static_cast<std::uint64_t>(written);
    }
    return 0;
  }

  // The raster drawn so that each pixel is 1/dpi inch, its top-left corner at the margins'.
  std::string PageContent(double pageHeightMm, int width, int height, double dpi) const {
    const double pointsPerPixel = kPointsPerInch / dpi;
    const double w = width * pointsPerPixel;
    const double h = height * pointsPerPixel;
    const double left = PointsFromMm(grid_.setup.marginMm);
    const double bottom = PointsFromMm(pageHeightMm - grid_.setup.marginMm) - h;
    std::ostringstream text;
    // The classic locale keeps the decimal point a '.', which the PDF operators need in every
    // locale.
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(6) << "q " << w << " 0 0 " << h << ' ' << left << ' '
         << bottom << " cm /Im0 Do Q\n";
    return text.str();
  }

  // The stream is Flate-compressed with predictor 12 (PNG "up"), so each row is one filter byte
  // followed by its RGB differences. The stream stays open, recorded in open_, until endImage.
  PoDoFo::PdfObject* beginImage(int width, int height) {
    PoDoFo::PdfObject* image = document_->GetObjects()->CreateObject("XObject");
    PoDoFo::PdfDictionary& dictionary = image->GetDictionary();
    dictionary.AddKey(PoDoFo::PdfName("Subtype"), PoDoFo::PdfName("Image"));
    dictionary.AddKey(PoDoFo::PdfName("Width"), static_cast<PoDoFo::pdf_int64>(width));
    dictionary.AddKey(PoDoFo::PdfName("Height"), static_cast<PoDoFo::pdf_int64>(height));
    dictionary.AddKey(PoDoFo::PdfName("ColorSpace"), PoDoFo::PdfName("DeviceRGB"));
    dictionary.AddKey(PoDoFo::PdfName("BitsPerComponent"), static_cast<PoDoFo::pdf_int64>(8));
    PoDoFo::PdfDictionary predictor;
    predictor.AddKey(PoDoFo::PdfName("Predictor"), static_cast<PoDoFo::pdf_int64>(12));
    predictor.AddKey(PoDoFo::PdfName("Colors"), static_cast<PoDoFo::pdf_int64>(3));
    predictor.AddKey(PoDoFo::PdfName("BitsPerComponent"), static_cast<PoDoFo::pdf_int64>(8));
    predictor.AddKey(PoDoFo::PdfName("Columns"), static_cast<PoDoFo::pdf_int64>(width));
    dictionary.AddKey(PoDoFo::PdfName("DecodeParms"), predictor);
    image->GetStream()->BeginAppend(PoDoFo::TVecFilters{PoDoFo::ePdfFilter_FlateDecode});
    open_ = image;
    row_.assign(1 + 3 * static_cast<std::size_t>(width), 0);
    row_[0] = 2;  // PNG's "up" filter
    // Zeroed so that the first row is differenced against zero, as PNG's "up" filter defines it.
    above_.assign(3 * static_cast<std::size_t>(width), 0);
    return image;
  }

  // One row of 24-bit pixels (blue, green, red) as RGB, each byte less the one above it.
  void appendRow(const std::uint8_t* from, int width) {
    // The subtraction wraps modulo 256. With 200 above and 10 now, the stored byte is 66, and the
    // decoder gets back (66 + 200) mod 256 = 10.
    auto* to = reinterpret_cast<std::uint8_t*>(row_.data()) + 1;
    std::uint8_t* above = above_.data();
    for (int x = 0; x < width; ++x, from += 3, to += 3, above += 3) {
      const std::uint8_t rgb[3] = {from[2], from[1], from[0]};
      for (int c = 0; c < 3; ++c) {
        to[c] = static_cast<std::uint8_t>(rgb[c] - above[c]);
        above[c] = rgb[c];
      }
    }
    open_->GetStream()->Append(row_.data(), row_.size());
  }

  // Reads the temporary back in chunks of kChunkRows rows. EINTR is retried, and an early end of
  // file counts as EIO. Output errors are checked after each chunk so that a failing disk stops
  // the work early.
  void writeSheetImage(std::size_t sheet) {
    const int fd = temporaries_[sheet];
    const std::size_t bytes = 3 * static_cast<std::size_t>(grid_.width);
    std::vector<std::uint8_t> rows(bytes * kChunkRows);
    try {
      images_[sheet + 1] = beginImage(grid_.width, grid_.height)->Reference();
      for (int y = 0; y < grid_.height; y += kChunkRows) {
        const int count = std::min(kChunkRows, grid_.height - y);
        PictureInput::ReadPart part{rows.data(), bytes * static_cast<std::size_t>(count)};
        std::size_t got = 0;
        while (got < part.size) {
          const ssize_t read =
              ::pread(fd, rows.data() + got, part.size - got,
                      static_cast<off_t>(static_cast<std::uint64_t>(y) * bytes + got));
          if (read < 0 && errno == EINTR) continue;
          if (read <= 0) file_.fail(read < 0 ? errno : EIO);
          got += static_cast<std::size_t>(read);
        }
        for (int k = 0; k < count; ++k) {
          appendRow(rows.data() + bytes * static_cast<std::size_t>(k), grid_.width);
        }
        checkWritten();
      }
      endImage();
    } catch (const PoDoFo::PdfError& error) {
      throw StudioError("Cannot make the PDF page: " + PdfErrorText(error));
    }
    ::close(fd);
    // Marked closed so that closeTemporaries does not close it again.
    temporaries_[sheet] = -1;
    checkWritten();
  }

  // open_ is cleared first so that a stream is ended at most once. Being noexcept lets the
  // destructor call it.
  void endImage() noexcept {
    if (!open_) return;
    PoDoFo::PdfObject* image = open_;
    open_ = nullptr;
    try {
      image->GetStream()->EndAppend();
    } catch (...) {
    }
  }

  // Closing an unnamed temporary also removes its data.
  void closeTemporaries() noexcept {
    for (int& fd : temporaries_) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }

  // The buffer records a write error instead of throwing; this turns it into a failure of the
  // file.
  void checkWritten() {
    if (buffer_.error() != 0) file_.fail(buffer_.error());
  }

  std::string output_;
  const SheetGrid& grid_;
  AssemblySize assembly_;
  ReplacingFile file_;
  // Writes through file_, so it must be declared after it.
  ReplacingFileBuffer buffer_;
  // The stream the PDF device writes into, backed by buffer_.
  std::ostream out_;
  std::unique_ptr<PoDoFo::PdfOutputDevice> device_;
  std::unique_ptr<PoDoFo::PdfStreamedDocument> document_;
  std::vector<PoDoFo::PdfObject*> pages_;  // owned by the document; the assembly page first
  // The pages' images, as they are written (the objects themselves go once written).
  std::vector<PoDoFo::PdfReference> images_;
  PoDoFo::PdfObject* open_ = nullptr;  // the image whose stream is open
  // The row being encoded: the filter byte, then 3 × width difference bytes.
  std::vector<char> row_;
  // The previous row's RGB, which each new row is differenced against.
  std::vector<std::uint8_t> above_;
  // Each entry is a descriptor of an unnamed file.
  std::vector<int> temporaries_;  // per sheet: its rows so far, -1 before the first
  std::vector<int> rowsIn_;       // per sheet: rows written to its temporary
  std::size_t nextImage_ = 0;     // the next sheet whose image is written
};

}  // namespace

// The output's extension picks the kind of files; every sheet starts at row 0.
SheetSink::SheetSink(const PrintPlan& plan, const SheetGrid& grid, const std::string& output,
                     const AssemblySize& assembly, OutputStage* stage, int threads)
    : plan_(plan), grid_(grid), nextRow_(grid.sheets.size(), 0), marks_(grid) {
  if (ExtensionIs(ExtensionOf(output), "pdf")) {
    files_ = std::make_unique<PdfSheets>(output, grid, assembly, stage);
  } else {
    files_ = std::make_unique<PictureSheets>(output, grid, assembly, stage, threads);
  }
}

SheetSink::~SheetSink() = default;

// Keeps the band's paper mask, one byte a pixel, for the writeRows call that follows; firstRow is
// ignored.
void SheetSink::writePaper(int, const std::uint8_t* paper, int count) {
  paper_.assign(paper, paper + static_cast<std::size_t>(plan_.width) * count);
}

void SheetSink::writeRows(int firstRow, const std::uint8_t* rows, std::size_t stride, int count) {
  const int width = plan_.width;
  // With no mask of the band's size, every pixel counts as paper.
  if (paper_.size() != static_cast<std::size_t>(width) * count) {
    paper_.assign(static_cast<std::size_t>(width) * count, 1);
  }
  // Every inked pixel must lie in a printed sheet's cell.
  std::vector<std::pair<int, int>> covered;
  for (int k = 0; k < count; ++k) {
    const int y = firstRow + k;
    // The -1 check comes first because C++ division truncates toward zero: with an origin at 10
    // and a step of 100, y = −40 would otherwise give row 0, while y = 109 gives row 0 and y = 110
    // gives row 1.
    const int gridRow = y - grid_.originY >= 0 ? (y - grid_.originY) / grid_.stepY() : -1;
    covered.clear();
    for (int column = 0; column < grid_.columns; ++column) {
      if (!grid_.has(gridRow, column)) continue;
      const PixelRect cell = grid_.cell(gridRow, column);
      covered.emplace_back(cell.x, cell.x + cell.width);
    }
    const std::uint8_t* pixel = rows + stride * static_cast<std::size_t>(k);
    const std::uint8_t* paper = paper_.data() + static_cast<std::size_t>(width) * k;
    std::size_t span = 0;
    // Outside every cell, a pixel passes only if its paper byte is nonzero and it is pure white;
    // any other pixel there throws.
    for (int x = 0; x < width; ++x) {
      while (span < covered.size() && covered[span].second <= x) ++span;
      if (span < covered.size() && covered[span].first <= x) {
        // Jumps to the span's last column: for a span [100, 300), x becomes 299, and the loop's
        // increment makes it 300.
        x = covered[span].second - 1;
        continue;
      }
      const std::uint8_t* p = pixel + 3 * static_cast<std::size_t>(x);
      if (paper[x] && p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
      throw StudioError("The sheets leave out ink of the print at " +
                        MmText(std::round(x / PixelsPerMm(plan_.dpi))) + " mm, " +
                        MmText(std::round(y / PixelsPerMm(plan_.dpi))) +
                        " mm from its top-left corner; no file was written");
    }
  }
  // The last band finishes every sheet to its full height; rows below the print stay white.
  // Otherwise a sheet reaches only as far as the band has: with rect.y = 500 and the band ending
  // at 800, upTo is 300.
  const bool last = firstRow + count >= plan_.height;
  for (std::size_t sheet = 0; sheet < grid_.sheets.size(); ++sheet) {
    const PixelRect& rect = grid_.sheets[sheet].rect;
    const int upTo = last ? rect.height : std::clamp(firstRow + count - rect.y, 0, rect.height);
    if (upTo > nextRow_[sheet]) {
      produce(static_cast<int>(sheet), upTo, firstRow, rows, stride, count);
    }
  }
}

// The buffer starts white, so parts of a sheet outside the print, or rows outside this band, stay
// white. Columns are clipped to the print: with rect.x = −40, copying starts at print column 0 and
// lands 40 pixels into the sheet.
void SheetSink::produce(int sheet, int upTo, int firstRow, const std::uint8_t* rows,
                        std::size_t stride, int count) {
  const PixelRect& rect = grid_.sheets[static_cast<std::size_t>(sheet)].rect;
  const std::size_t bytes = 3 * static_cast<std::size_t>(grid_.width);
  const int x0 = std::max(0, rect.x);
  const int x1 = std::min(plan_.width, rect.x + rect.width);
  int& next = nextRow_[static_cast<std::size_t>(sheet)];
  while (next < upTo) {
    const int chunk = std::min(kChunkRows, upTo - next);
    buffer_.assign(bytes * static_cast<std::size_t>(chunk), 255);
    for (int k = 0; k < chunk; ++k) {
      const int y = rect.y + next + k;  // on the whole print
      if (y < firstRow || y >= firstRow + count || x0 >= x1) continue;
      const std::uint8_t* from = rows + stride * static_cast<std::size_t>(y - firstRow);
      std::copy_n(from + 3 * static_cast<std::size_t>(x0), 3 * static_cast<std::size_t>(x1 - x0),
                  buffer_.data() + bytes * k + 3 * static_cast<std::size_t>(x0 - rect.x));
    }
    // The marks are painted over the copied print before the rows reach the files.
    marks_.paint(sheet, next, chunk, buffer_.data(), bytes);
    files_->writeRows(sheet, next, buffer_.data(), bytes, chunk);
    next += chunk;
  }
}

// Refuses to finish the files while any sheet is short of its full height.
void SheetSink::finish(const Bitmap& assembly) {
  for (std::size_t sheet = 0; sheet < grid_.sheets.size(); ++sheet) {
    if (nextRow_[sheet] != grid_.height) throw StudioError("The sheets' pictures are incomplete");
  }
  files_->finish(assembly);
}

}  // namespace lustrowidy
