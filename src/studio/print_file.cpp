// Print files: picture files through the imaging library's row writers, PDF through PoDoFo.
#include "studio/print_file.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <iomanip>
#include <locale>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <thread>
#include <vector>

#include "imaging/file_access.h"
#include "imaging/parallel_writers.h"
#include "imaging/picture_formats.h"
#include "imaging/picture_writer.h"
#include "studio/studio_error.h"
#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

// Threads started once, at the first call, for all the calls of a file: each call's items are
// shared out among them and the calling thread, which returns once all are done. The first
// exception of an item ends the call's other items and is rethrown on the caller.
class WorkerPool {
 public:
  explicit WorkerPool(int threads) : threads_(threads > 0 ? threads : PassThreadCount()) {}

  ~WorkerPool() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
  }  // the helpers join here

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void run(int count, const std::function<void(int)>& work) {
    if (count <= 0) return;
    start(std::min(threads_, count) - 1);
    {
      const std::lock_guard lock(mutex_);
      work_ = &work;
      count_ = count;
      next_ = 0;
      failure_ = nullptr;
      busy_ = static_cast<int>(helpers_.size());
      ++round_;
    }
    wake_.notify_all();
    take();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    work_ = nullptr;
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  // Starts helpers up to `wanted`; fewer when the system has no more threads to give.
  void start(int wanted) {
    while (static_cast<int>(helpers_.size()) < wanted) {
      try {
        helpers_.emplace_back([this, round = round_] { help(round); });
      } catch (const std::exception&) {
        return;  // the helpers started, and the caller, do the work
      }
    }
  }

  void help(std::uint64_t seen) {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
        if (stopping_) return;
        seen = round_;
      }
      take();
      {
        const std::lock_guard lock(mutex_);
        --busy_;
      }
      done_.notify_one();
    }
  }

  // Works through the current call's items until none is left.
  void take() {
    for (int item = next_++; item < count_; item = next_++) {
      try {
        (*work_)(item);
      } catch (...) {
        const std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
        next_ = count_;
      }
    }
  }

  const int threads_;
  std::mutex mutex_;
  std::condition_variable wake_;  // a new call, or the end
  std::condition_variable done_;  // a helper finished the call's items
  const std::function<void(int)>* work_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  int busy_ = 0;  // helpers still working on the call
  std::uint64_t round_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::vector<std::jthread> helpers_;  // last: joined before the rest goes
};

class PictureFile final : public PrintFile {
 public:
  // PNG and TIFF are compressed on `threads` threads (0: PassThreadCount()), started once.
  PictureFile(const std::string& path, const PrintPlan& plan, OutputStage* stage, int threads)
      : pool_(std::make_unique<WorkerPool>(threads)),
        writer_(OpenParallelPictureWriter(
            path, plan.width, plan.height, Resolution{FileDpi(plan), FileDpi(plan)},
            [pool = pool_.get()](int count, const std::function<void(int)>& work) {
              pool->run(count, work);
            },
            stage)) {}

  void writeRows(int, const std::uint8_t* rows, std::size_t stride, int count) override {
    writer_->writeRows(rows, stride, count);
  }
  void finish() override { writer_->finish(); }

 private:
  std::unique_ptr<WorkerPool> pool_;  // outlives the writer, which calls it
  std::unique_ptr<PictureWriter> writer_;
};

// The bytes PoDoFo writes, through a buffer, to the file being replaced. PoDoFo's streamed
// writer seeks back a few bytes to turn an object's "endobj" into "stream", so the last kTail
// bytes stay in the buffer until the end: a seek reaches back into the buffer, never the file.
class ReplacingFileBuffer final : public std::streambuf {
 public:
  explicit ReplacingFileBuffer(ReplacingFile& file)
      : file_(file), buffer_(std::make_unique<char[]>(kCapacity)) {
    setp(buffer_.get(), buffer_.get() + kCapacity);
  }

  // 0, or the error number of the first write that failed.
  int error() const noexcept { return error_; }

  // Hands everything to the file; returns error().
  int flushAll() {
    hand(end());
    return error_;
  }

 protected:
  int_type overflow(int_type c) override {
    const std::size_t used = end();
    if (used > kTail) hand(used - kTail);
    if (error_ != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override { return error_ == 0 ? 0 : -1; }

  pos_type seekoff(off_type offset, std::ios_base::seekdir way,
                   std::ios_base::openmode which) override {
    if (way == std::ios_base::cur) offset += static_cast<off_type>(position());
    if (way == std::ios_base::end) offset += static_cast<off_type>(handed_ + end());
    return seekpos(pos_type(offset), which);
  }

  pos_type seekpos(pos_type target, std::ios_base::openmode which) override {
    const auto at = static_cast<std::uint64_t>(static_cast<off_type>(target));
    if (!(which & std::ios_base::out) || at < handed_ || at > handed_ + end()) {
      return pos_type(off_type(-1));
    }
    high_ = end();
    const auto offset = static_cast<std::size_t>(at - handed_);
    setp(buffer_.get(), buffer_.get() + kCapacity);
    pbump(static_cast<int>(offset));
    return target;
  }

 private:
  static constexpr std::size_t kCapacity = std::size_t{1} << 20;
  static constexpr std::size_t kTail = 64;

  // The bytes in the buffer: up to the furthest written, also after a seek back.
  std::size_t end() const noexcept {
    return std::max(high_, static_cast<std::size_t>(pptr() - pbase()));
  }
  std::uint64_t position() const noexcept {
    return handed_ + static_cast<std::uint64_t>(pptr() - pbase());
  }

  // Writes the first `count` bytes of the buffer and moves the rest to its start.
  void hand(std::size_t count) {
    const std::size_t used = end();
    const std::size_t at = static_cast<std::size_t>(pptr() - pbase());
    if (error_ == 0 && count > 0) {
      const WritePart part{buffer_.get(), count};
      error_ = file_.write(&part, 1);
    }
    std::memmove(buffer_.get(), buffer_.get() + count, used - count);
    handed_ += count;
    high_ = used - count;
    setp(buffer_.get(), buffer_.get() + kCapacity);
    pbump(static_cast<int>(at - std::min(at, count)));
  }

  ReplacingFile& file_;
  std::unique_ptr<char[]> buffer_;
  std::uint64_t handed_ = 0;  // bytes given to the file
  std::size_t high_ = 0;      // furthest byte written in the buffer before the last seek
  int error_ = 0;
};

std::string PdfErrorText(const PoDoFo::PdfError& error) {
  const char* message = PoDoFo::PdfError::ErrorMessage(error.GetError());
  return message && *message ? message : PoDoFo::PdfError::ErrorName(error.GetError());
}

// A PDF page of the sheet's size holding the raster as one image, written with PoDoFo's streamed
// document while the print is rendered: each band is compressed (Flate) into the image's stream
// as it arrives, so memory stays a band whatever the print's size. (cairo's PDF surface keeps
// every source picture until the page is written, which held the whole raster.)
class PdfFile final : public PrintFile {
 public:
  // The file first: a name that cannot be written stops the print before anything is rendered.
  // The image's pixels are compressed on `threads` threads (0: PassThreadCount()).
  PdfFile(const std::string& path, const PrintPlan& plan, OutputStage* stage, int threads)
      : plan_(plan), file_(path, stage), buffer_(file_), out_(&buffer_), pool_(threads) {
    try {
      PoDoFo::PdfError::EnableLogging(false);
      device_ = std::make_unique<PoDoFo::PdfOutputDevice>(&out_);
      // 1.6: the version that brought the viewer's print scaling preference.
      document_ =
          std::make_unique<PoDoFo::PdfStreamedDocument>(device_.get(), PoDoFo::ePdfVersion_1_6);
      const PrintLayout& layout = plan.layout;
      const double page = PageScale(plan);  // the paper, whatever the printer's scale
      page_ =
          document_->CreatePage(PoDoFo::PdfRect(0.0, 0.0, PointsFromMm(layout.paperWidthMm * page),
                                                PointsFromMm(layout.paperHeightMm * page)));
      image_ = document_->GetObjects()->CreateObject("XObject");
      PoDoFo::PdfDictionary& image = image_->GetDictionary();
      image.AddKey(PoDoFo::PdfName("Subtype"), PoDoFo::PdfName("Image"));
      image.AddKey(PoDoFo::PdfName("Width"), static_cast<PoDoFo::pdf_int64>(plan.width));
      image.AddKey(PoDoFo::PdfName("Height"), static_cast<PoDoFo::pdf_int64>(plan.height));
      image.AddKey(PoDoFo::PdfName("ColorSpace"), PoDoFo::PdfName("DeviceRGB"));
      image.AddKey(PoDoFo::PdfName("BitsPerComponent"), static_cast<PoDoFo::pdf_int64>(8));
      // Rows go through PNG's "up" predictor before Flate: the differences of a smooth print
      // compress better than its levels. The Flate data is made here, on several threads, and
      // handed to PoDoFo as it is.
      image.AddKey(PoDoFo::PdfName("Filter"), PoDoFo::PdfName("FlateDecode"));
      PoDoFo::PdfDictionary predictor;
      predictor.AddKey(PoDoFo::PdfName("Predictor"), static_cast<PoDoFo::pdf_int64>(12));
      predictor.AddKey(PoDoFo::PdfName("Colors"), static_cast<PoDoFo::pdf_int64>(3));
      predictor.AddKey(PoDoFo::PdfName("BitsPerComponent"), static_cast<PoDoFo::pdf_int64>(8));
      predictor.AddKey(PoDoFo::PdfName("Columns"), static_cast<PoDoFo::pdf_int64>(plan.width));
      image.AddKey(PoDoFo::PdfName("DecodeParms"), predictor);
      // The dictionary goes to the file here; the pixels follow band by band.
      image_->GetStream()->BeginAppend(PoDoFo::TVecFilters{}, true, false);
      imageOpen_ = true;
      pixels_ = OpenParallelZlibRows(
          plan.width, plan.height, RowFilter::kUp,
          [this](int count, const std::function<void(int)>& work) { pool_.run(count, work); },
          [this](const std::uint8_t* bytes, std::size_t length) {
            image_->GetStream()->Append(reinterpret_cast<const char*>(bytes), length);
          });
    } catch (const PoDoFo::PdfError& error) {
      throw StudioError("Cannot make the PDF page: " + PdfErrorText(error));
    }
    try {
      checkWritten();
    } catch (...) {
      endImage();  // no destructor runs for a constructor that throws
      throw;
    }
  }

  // A page dropped unfinished (a failure or a stop) still ends its image stream: PoDoFo frees the
  // stream's compressor only there. What it writes goes to the temporary, which is removed.
  ~PdfFile() override { endImage(); }

  void writeRows(int firstRow, const std::uint8_t* rows, std::size_t stride, int count) override {
    if (firstRow != nextRow_) throw StudioError("The PDF page's rows came out of order");
    try {
      pixels_->writeRows(rows, stride, count);
    } catch (const PoDoFo::PdfError& error) {
      throw StudioError("Cannot make the PDF page: " + PdfErrorText(error));
    }
    nextRow_ += count;
    checkWritten();
  }

  void finish() override {
    if (nextRow_ != plan_.height) throw StudioError("The PDF page's picture is incomplete");
    try {
      pixels_->finish();
      imageOpen_ = false;
      image_->GetStream()->EndAppend();
      PoDoFo::PdfDictionary images;
      images.AddKey(PoDoFo::PdfName("Im0"), image_->Reference());
      PoDoFo::PdfDictionary resources;
      resources.AddKey(PoDoFo::PdfName("XObject"), images);
      page_->GetObject()->GetDictionary().AddKey(PoDoFo::PdfName("Resources"), resources);
      const std::string content = PageContent();
      PoDoFo::PdfStream* stream = page_->GetContents()->GetStream();
      stream->BeginAppend(PoDoFo::TVecFilters{});  // a few bytes, left readable
      stream->Append(content.data(), content.size());
      stream->EndAppend();
      // Printed at 100 %, the sheet has its true size: viewers are asked not to fit it to the
      // printer's paper.
      PoDoFo::PdfName none("None");
      document_->SetPrintScaling(none);
      PoDoFo::PdfInfo& info = *document_->GetInfo();
      info.SetTitle(PoDoFo::PdfString("Mirror anamorphosis"));
      info.SetCreator(PoDoFo::PdfString("Lustrowidy"));
      info.SetProducer(PoDoFo::PdfString("Lustrowidy"));
      document_->Close();
    } catch (const PoDoFo::PdfError& error) {
      throw StudioError("Cannot make the PDF page: " + PdfErrorText(error));
    }
    checkWritten();
    if (buffer_.flushAll() != 0) file_.fail(buffer_.error());
    file_.commit();
  }

 private:
  // Draws the image (the unit square in its space) so that each raster pixel is 1/dpi inch
  // and the raster's top-left corner lies at the margins' corner: printed at 100 % it has the
  // size it was made for. PDF's y axis points up from the page's bottom edge.
  std::string PageContent() const {
    const PrintLayout& layout = plan_.layout;
    const double pointsPerPixel = kPointsPerInch / FileDpi(plan_);
    const double width = plan_.width * pointsPerPixel;
    const double height = plan_.height * pointsPerPixel;
    const double page = PageScale(plan_);
    const double left = PointsFromMm(layout.marginMm * page);
    const double bottom = PointsFromMm((layout.paperHeightMm - layout.marginMm) * page) - height;
    // Full stops whatever the program's locale (the window's may write decimal commas).
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(6) << "q " << width << " 0 0 " << height << ' ' << left
         << ' ' << bottom << " cm /Im0 Do Q\n";
    return text.str();
  }

  // Ends the image stream if it is still open, errors ignored: the file is being dropped.
  void endImage() noexcept {
    if (!imageOpen_) return;
    imageOpen_ = false;
    try {
      image_->GetStream()->EndAppend();
    } catch (...) {
    }
  }

  // A failed write stops the print at once, with the system's reason.
  void checkWritten() {
    if (buffer_.error() != 0) file_.fail(buffer_.error());
  }

  const PrintPlan& plan_;
  ReplacingFile file_;
  ReplacingFileBuffer buffer_;
  std::ostream out_;
  std::unique_ptr<PoDoFo::PdfOutputDevice> device_;
  std::unique_ptr<PoDoFo::PdfStreamedDocument> document_;
  PoDoFo::PdfPage* page_ = nullptr;     // owned by the document
  PoDoFo::PdfObject* image_ = nullptr;  // owned by the document
  WorkerPool pool_;
  std::unique_ptr<PictureWriter> pixels_;  // the image's Flate data, into its stream
  int nextRow_ = 0;
  bool imageOpen_ = false;  // between the image stream's BeginAppend and EndAppend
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

void CheckPrintFile(const std::string& path) {
  const std::string extension = ExtensionOf(path);
  // A PDF is streamed band by band, so the raster's own limits (kMaxPrintPixels) are the PDF's.
  if (ExtensionIs(extension, "pdf")) return;
  // Each picture format's own limits (JPEG's and WebP's sides) are checked as its writer opens,
  // still before the print is rendered.
  if (!PictureFormatOf(extension)) {
    throw StudioError("A print is written as " + PrintFileExtensions() + "; \"" + path +
                      "\" names none of them");
  }
}

std::unique_ptr<PrintFile> OpenPrintFile(const std::string& path, const PrintPlan& plan,
                                         OutputStage* stage, int threads) {
  CheckPrintFile(path);
  if (ExtensionIs(ExtensionOf(path), "pdf")) {
    return std::make_unique<PdfFile>(path, plan, stage, threads);
  }
  return std::make_unique<PictureFile>(path, plan, stage, threads);
}

}  // namespace lustrowidy
