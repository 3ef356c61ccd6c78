// Print files: picture files through the imaging library's row writers, PDF through cairo.
#include "studio/print_file.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <functional>
#include <optional>

#include "imaging/file_access.h"
#include "imaging/parallel_writers.h"
#include "imaging/picture_formats.h"
#include "imaging/picture_writer.h"
#include "studio/studio_error.h"
#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

class PictureFile final : public PrintFile {
 public:
  // PNG and TIFF are compressed on `threads` threads (0: PassThreadCount()).
  PictureFile(const std::string& path, const PrintPlan& plan, OutputStage* stage, int threads)
      : writer_(OpenParallelPictureWriter(
            path, plan.width, plan.height, Resolution{plan.dpi, plan.dpi},
            [threads](int count, const std::function<void(int)>& work) {
              ForEachItem(count, threads, work);
            },
            stage)) {}

  void writeRows(int, const std::uint8_t* rows, std::size_t stride, int count) override {
    writer_->writeRows(rows, stride, count);
  }
  void finish() override { writer_->finish(); }

 private:
  std::unique_ptr<PictureWriter> writer_;
};

struct CairoSurface {
  cairo_surface_t* surface = nullptr;
  ~CairoSurface() {
    if (surface) cairo_surface_destroy(surface);
  }
};

// The raster is kept in a cairo image until the page is written: PDF pages are not streamed.
class PdfFile final : public PrintFile {
 public:
  // The file first: a name that cannot be written stops the print before anything is rendered.
  PdfFile(const std::string& path, const PrintPlan& plan, OutputStage* stage)
      : file_(path, stage), plan_(plan) {
    image_.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, plan.width, plan.height);
    if (cairo_surface_status(image_.surface) != CAIRO_STATUS_SUCCESS) {
      throw StudioError("Out of memory for the PDF page's picture");
    }
  }

  void writeRows(int firstRow, const std::uint8_t* rows, std::size_t stride, int count) override {
    unsigned char* data = cairo_image_surface_get_data(image_.surface);
    const int pitch = cairo_image_surface_get_stride(image_.surface);
    for (int k = 0; k < count; ++k) {
      const std::uint8_t* from = rows + stride * static_cast<std::size_t>(k);
      auto* to =
          reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(firstRow + k) * pitch);
      for (int x = 0; x < plan_.width; ++x, from += 3) {
        to[x] = std::uint32_t{from[2]} << 16 | std::uint32_t{from[1]} << 8 | from[0];
      }
    }
  }

  void finish() override {
    cairo_surface_mark_dirty(image_.surface);
    const PrintLayout& layout = plan_.layout;
    CairoSurface pdf;
    pdf.surface = cairo_pdf_surface_create_for_stream(
        &Write, this, PointsFromMm(layout.paperWidthMm), PointsFromMm(layout.paperHeightMm));
    cairo_pdf_surface_set_metadata(pdf.surface, CAIRO_PDF_METADATA_TITLE, "Mirror anamorphosis");
    cairo_pdf_surface_set_metadata(pdf.surface, CAIRO_PDF_METADATA_CREATOR, "Lustrowidy");
    cairo_t* cr = cairo_create(pdf.surface);
    // The raster at the margins' corner, each pixel 1/dpi inch: printed at 100 % it has the
    // size it was made for.
    const double points = PointsFromMm(layout.marginMm);
    cairo_translate(cr, points, points);
    cairo_scale(cr, kPointsPerInch / plan_.dpi, kPointsPerInch / plan_.dpi);
    cairo_set_source_surface(cr, image_.surface, 0.0, 0.0);
    cairo_paint(cr);
    cairo_show_page(cr);
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(pdf.surface);
    if (error_ != 0) file_.fail(error_);
    if (drawn != CAIRO_STATUS_SUCCESS ||
        cairo_surface_status(pdf.surface) != CAIRO_STATUS_SUCCESS) {
      throw StudioError(
          "Cannot make the PDF page: " +
          std::string(cairo_status_to_string(
              drawn != CAIRO_STATUS_SUCCESS ? drawn : cairo_surface_status(pdf.surface))));
    }
    file_.commit();
  }

 private:
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    // cairo calls back from inside the C library: no exception may cross it, so the first
    // failure is kept and reported once cairo has returned.
    auto* self = static_cast<PdfFile*>(closure);
    if (self->error_ != 0) return CAIRO_STATUS_WRITE_ERROR;
    const WritePart part{data, length};
    self->error_ = self->file_.write(&part, 1);
    return self->error_ == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  }

  ReplacingFile file_;
  const PrintPlan& plan_;
  CairoSurface image_;
  int error_ = 0;
};

}  // namespace

bool IsPictureFileName(const std::string& path) {
  return PictureFormatOf(ExtensionOf(path)) != nullptr;
}

std::string PrintFileExtensions() {
  std::string names = ".pdf";
  for (const PictureFormat& format : PictureFormats()) {
    for (const char* extension : format.extensions) names += std::string(", .") + extension;
  }
  return names;
}

void CheckPrintFile(const std::string& path, int width, int height) {
  const std::string extension = ExtensionOf(path);
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (ExtensionIs(extension, "pdf")) {
    if (std::int64_t{width} * height > kMaxPdfPixels) {
      throw StudioError("A PDF print holds at most " + std::to_string(kMaxPdfPixels / 1000000) +
                        " megapixels and this one is " + size +
                        ": write a .tif or .png, or lower --dpi");
    }
    return;
  }
  // Each picture format's own limits (JPEG's and WebP's sides) are checked as its writer opens,
  // still before the print is rendered.
  if (!PictureFormatOf(extension)) {
    throw StudioError("A print is written as " + PrintFileExtensions() + "; \"" + path +
                      "\" names none of them");
  }
}

std::unique_ptr<PrintFile> OpenPrintFile(const std::string& path, const PrintPlan& plan,
                                         OutputStage* stage, int threads) {
  CheckPrintFile(path, plan.width, plan.height);
  if (ExtensionIs(ExtensionOf(path), "pdf")) return std::make_unique<PdfFile>(path, plan, stage);
  return std::make_unique<PictureFile>(path, plan, stage, threads);
}

}  // namespace lustrowidy
