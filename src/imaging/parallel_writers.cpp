// PNG and TIFF writers that compress groups of rows on several threads and write them in order.
#include "parallel_writers.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "file_access.h"
#include "file_output.h"
#include "image_error.h"
#include "picture_formats.h"
#include "png_codec.h"
#include "sample_rows.h"
#include "tiff_stream.h"

namespace lustrowidy {
namespace {

// Compressors made as the groups need them and lent to one group at a time, so that a file
// sets up no more of them than groups are compressed at once. Make() returns a new one (null
// when out of memory), Reset(c) readies a returned one for its next group, Free(c) ends it.
template <typename Compressor, Compressor* (*Make)(), void (*Reset)(Compressor*),
          void (*Free)(Compressor*)>
class Lender {
 public:
  Lender() = default;
  Lender(const Lender&) = delete;
  Lender& operator=(const Lender&) = delete;
  ~Lender() {
    for (Compressor* compressor : idle_) Free(compressor);
  }

  class Loan {
   public:
    explicit Loan(Lender& lender) : lender_(lender), compressor_(lender.take()) {}
    Loan(const Loan&) = delete;
    Loan& operator=(const Loan&) = delete;
    ~Loan() { lender_.give(compressor_); }
    Compressor* get() const noexcept { return compressor_; }

   private:
    Lender& lender_;
    Compressor* compressor_;
  };

 private:
  Compressor* take() {
    {
      const std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        Compressor* compressor = idle_.back();
        idle_.pop_back();
        return compressor;
      }
    }
    Compressor* compressor = Make();
    if (compressor == nullptr) throw ImageError(kOutOfMemoryMessage);
    return compressor;
  }

  void give(Compressor* compressor) noexcept {
    Reset(compressor);
    try {
      const std::lock_guard lock(mutex_);
      idle_.push_back(compressor);
    } catch (...) {
      Free(compressor);
    }
  }

  std::mutex mutex_;
  std::vector<Compressor*> idle_;
};

// The frame of both formats: rows are gathered into groups of groupRows rows; each writeRows
// call compresses the groups it completes through `parallel` and writes them in order. Rows of
// a group not yet complete are kept (copied) until the next call; so is the last row written,
// which PNG's filter of the next row reads.
class GroupWriter : public PictureWriter {
 public:
  void writeRows(const std::uint8_t* rows, std::size_t stride, int count) final {
    if (count < 0 || count > height_ - received_)
      throw ImageError("More rows than the picture has");
    // The rows of this call's whole groups: the kept ones, then the new ones.
    std::vector<const std::uint8_t*> pointers;
    const int kept = static_cast<int>(kept_.size() / rowBytes_);
    pointers.reserve(static_cast<std::size_t>(kept + count));
    for (int k = 0; k < kept; ++k) pointers.push_back(kept_.data() + k * rowBytes_);
    for (int k = 0; k < count; ++k) pointers.push_back(rows + k * stride);
    received_ += count;
    const int available = kept + count;
    const int firstGroup = nextGroup_;
    int groups = available / groupRows_;
    // The last group may be short.
    if (received_ == height_ && available % groupRows_ != 0) ++groups;
    if (groups > 0) {
      std::vector<std::vector<std::uint8_t>> encoded(static_cast<std::size_t>(groups));
      parallel_(groups, [&](int k) {
        const int first = k * groupRows_;
        const int rowCount = std::min(groupRows_, available - first);
        const std::uint8_t* above = first > 0 ? pointers[first - 1] : previous();
        encodeGroup(firstGroup + k, pointers.data() + first, rowCount, above,
                    encoded[static_cast<std::size_t>(k)]);
      });
      for (int k = 0; k < groups; ++k) {
        writeGroup(firstGroup + k, encoded[static_cast<std::size_t>(k)]);
        std::vector<std::uint8_t>().swap(encoded[static_cast<std::size_t>(k)]);
      }
      nextGroup_ += groups;
      const int used = std::min(available, groups * groupRows_);
      previous_.assign(pointers[used - 1], pointers[used - 1] + rowBytes_);
      havePrevious_ = true;
    }
    // Keep what is left (at most a group's rows), copying from the pointers before the kept
    // rows are overwritten.
    const int used = std::min(available, groups * groupRows_);
    std::vector<std::uint8_t> left(static_cast<std::size_t>(available - used) * rowBytes_);
    for (int k = used; k < available; ++k) {
      std::memcpy(left.data() + static_cast<std::size_t>(k - used) * rowBytes_, pointers[k],
                  rowBytes_);
    }
    kept_.swap(left);
  }

  void finish() final {
    if (received_ != height_ || !kept_.empty()) throw ImageError("The picture lacks rows");
    complete();
  }

 protected:
  GroupWriter(int width, int height, int groupRows, const ParallelWork& parallel)
      : width_(width),
        height_(height),
        groupRows_(std::max(1, groupRows)),
        groupCount_((height + groupRows_ - 1) / groupRows_),
        rowBytes_(3 * static_cast<std::size_t>(width)),
        parallel_(parallel) {}

  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  int groupRows() const noexcept { return groupRows_; }
  int groupCount() const noexcept { return groupCount_; }

  // Compresses group `group` (rows given blue, green, red; `above` the row before the group,
  // null for the picture's first row) into `out`. Called on any thread, for several groups at
  // once: it may only read the writer's fixed settings.
  virtual void encodeGroup(int group, const std::uint8_t* const* rows, int count,
                           const std::uint8_t* above, std::vector<std::uint8_t>& out) const = 0;
  // Writes group `group`'s compressed bytes; the groups come in order, on the calling thread.
  virtual void writeGroup(int group, std::vector<std::uint8_t>& bytes) = 0;
  // After the last group: completes the file and moves it into place.
  virtual void complete() = 0;

 private:
  const std::uint8_t* previous() const noexcept {
    return havePrevious_ ? previous_.data() : nullptr;
  }

  int width_;
  int height_;
  int groupRows_;
  int groupCount_;
  std::size_t rowBytes_;
  ParallelWork parallel_;
  int received_ = 0;
  int nextGroup_ = 0;
  std::vector<std::uint8_t> kept_;
  std::vector<std::uint8_t> previous_;
  bool havePrevious_ = false;
};

// Groups of about this many bytes of pixels: many groups to share out, each large enough that
// starting Deflate afresh costs nothing that shows.
constexpr std::size_t kPngGroupBytes = 256 << 10;
// As OpenPngWriter (see png_writer.cpp for the choice).
constexpr int kPngLevel = 3;

void PutBigEndian(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 24);
  at[1] = static_cast<std::uint8_t>(value >> 16);
  at[2] = static_cast<std::uint8_t>(value >> 8);
  at[3] = static_cast<std::uint8_t>(value);
}

std::uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

template <int Level>
z_stream* MakeDeflate() {
  auto* stream = new (std::nothrow) z_stream{};
  if (stream == nullptr) return nullptr;
  if (deflateInit2(stream, Level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    delete stream;
    return nullptr;
  }
  return stream;
}
// The same as a new stream of the same settings, without allocating its state again.
void ResetDeflate(z_stream* stream) {
  deflateReset(stream);
}
void FreeDeflate(z_stream* stream) {
  deflateEnd(stream);
  delete stream;
}

// One zlib stream of rows, each given blue, green, red and stored as PNG stores a row of 8-bit
// RGB (its filter's type byte, then the filtered row), made of one Deflate part per group of
// rows, each ended on a byte boundary with a sync flush, so that the groups can be compressed
// at once; the parts' Adler-32 checksums are combined in order at the end. PNG's IDAT data, and
// a PDF image's Flate data under PNG predictors.
template <int Level>
class ZlibRows {
 public:
  ZlibRows(int width, int groupCount, RowFilter filter, const char* failure)
      : width_(width),
        groupCount_(groupCount),
        filter_(filter),
        failure_(failure),
        checksums_(static_cast<std::size_t>(groupCount)) {}

  // Compresses group `group` of `count` rows into `out` (`above`: the row before, null for the
  // first); the first group begins with the zlib header, the last ends the Deflate stream. On
  // any thread, for several groups at once.
  void encode(int group, const std::uint8_t* const* rows, int count, const std::uint8_t* above,
              std::vector<std::uint8_t>& out) {
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width_);
    const std::size_t lineBytes = rowBytes + 1;
    std::vector<std::uint8_t> filtered(lineBytes * static_cast<std::size_t>(count));
    std::vector<std::uint8_t> upper(rowBytes, 0);  // zeros above the first row
    std::vector<std::uint8_t> current(rowBytes);
    if (above != nullptr) detail::SwapRedAndBlue(above, upper.data(), width_);
    for (int k = 0; k < count; ++k) {
      detail::SwapRedAndBlue(rows[k], current.data(), width_);
      std::uint8_t* line = filtered.data() + k * lineBytes;
      if (filter_ == RowFilter::kPaeth) {
        line[0] = 4;
        for (std::size_t i = 0; i < rowBytes; ++i) {
          const int left = i >= 3 ? current[i - 3] : 0;
          const int corner = i >= 3 ? upper[i - 3] : 0;
          line[1 + i] = static_cast<std::uint8_t>(current[i] - Paeth(left, upper[i], corner));
        }
      } else {
        line[0] = 2;
        for (std::size_t i = 0; i < rowBytes; ++i) {
          line[1 + i] = static_cast<std::uint8_t>(current[i] - upper[i]);
        }
      }
      upper.swap(current);
    }
    // Each group's checksum and length, combined in order when the stream ends.
    Checksum& checksum = checksums_[static_cast<std::size_t>(group)];
    checksum.adler =
        static_cast<std::uint32_t>(adler32(1, filtered.data(), static_cast<uInt>(filtered.size())));
    checksum.length = filtered.size();

    const typename DeflateLender::Loan loan(deflaters_);
    z_stream& stream = *loan.get();
    const bool last = group + 1 == groupCount_;
    const std::size_t start = group == 0 ? 2 : 0;  // the zlib header before the first part
    out.resize(start + deflateBound(&stream, static_cast<uLong>(filtered.size())) + 16);
    if (group == 0) {
      // Deflate with a 32 KiB window, the level's class, no dictionary; a multiple of 31.
      out[0] = 0x78;
      out[1] = Level <= 1 ? 0x01 : Level <= 5 ? 0x5E : Level == 6 ? 0x9C : 0xDA;
    }
    stream.next_in = filtered.data();
    stream.avail_in = static_cast<uInt>(filtered.size());
    stream.next_out = out.data() + start;
    stream.avail_out = static_cast<uInt>(out.size() - start);
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const std::size_t produced = out.size() - start - stream.avail_out;
    if (result != (last ? Z_STREAM_END : Z_OK)) throw ImageError(failure_);
    out.resize(start + produced);
  }

  // The stream's last four bytes, once every group is compressed.
  void appendTrailer(std::vector<std::uint8_t>& bytes) const {
    std::uint32_t adler = 1;
    for (const Checksum& part : checksums_) {
      adler = static_cast<std::uint32_t>(
          adler32_combine(adler, part.adler, static_cast<z_off_t>(part.length)));
    }
    std::uint8_t trailer[4];
    PutBigEndian(trailer, adler);
    bytes.insert(bytes.end(), trailer, trailer + 4);
  }

 private:
  struct Checksum {
    std::uint32_t adler = 1;
    std::size_t length = 0;
  };
  using DeflateLender = Lender<z_stream, MakeDeflate<Level>, ResetDeflate, FreeDeflate>;

  int width_;
  int groupCount_;
  RowFilter filter_;
  const char* failure_;
  std::vector<Checksum> checksums_;  // each written by its group's encode only
  DeflateLender deflaters_;
};

int ZlibGroupRows(int width) {
  return static_cast<int>(
      std::max<std::size_t>(1, kPngGroupBytes / (3 * static_cast<std::size_t>(width))));
}

class ParallelPngWriter final : public GroupWriter {
 public:
  ParallelPngWriter(const std::string& path, int width, int height,
                    const std::optional<Resolution>& resolution, const ParallelWork& parallel,
                    OutputStage* stage)
      : GroupWriter(width, height, ZlibGroupRows(width), parallel),
        file_(path, stage),
        output_(file_),
        rows_(width, groupCount(), RowFilter::kPaeth, "PNG encoder failed: deflate") {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    write(kSignature, sizeof kSignature);
    const detail::PngHeader header = detail::PngHeaderOf(width, height, resolution);
    std::uint8_t ihdr[13] = {};
    PutBigEndian(ihdr, header.width);
    PutBigEndian(ihdr + 4, header.height);
    ihdr[8] = header.bitDepth;
    ihdr[9] = header.colourType;
    writeChunk("IHDR", ihdr, sizeof ihdr);
    if (header.pixelsPerMetre) {
      std::uint8_t phys[9] = {};
      PutBigEndian(phys, header.pixelsPerMetre->first);
      PutBigEndian(phys + 4, header.pixelsPerMetre->second);
      phys[8] = 1;  // per metre
      writeChunk("pHYs", phys, sizeof phys);
    }
  }

 private:
  void encodeGroup(int group, const std::uint8_t* const* rows, int count, const std::uint8_t* above,
                   std::vector<std::uint8_t>& out) const override {
    rows_.encode(group, rows, count, above, out);
  }

  void writeGroup(int group, std::vector<std::uint8_t>& bytes) override {
    if (group + 1 == groupCount()) rows_.appendTrailer(bytes);
    writeChunk("IDAT", bytes.data(), bytes.size());
  }

  void complete() override {
    writeChunk("IEND", nullptr, 0);
    if (output_.error() != 0) output_.fail();
    output_.commit();
  }

  void writeChunk(const char* type, const std::uint8_t* data, std::size_t length) {
    std::uint8_t head[8];
    PutBigEndian(head, static_cast<std::uint32_t>(length));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (length > 0) crc = crc32(crc, data, static_cast<uInt>(length));
    std::uint8_t tail[4];
    PutBigEndian(tail, static_cast<std::uint32_t>(crc));
    write(head, sizeof head);
    if (length > 0) write(data, length);
    write(tail, sizeof tail);
  }

  void write(const void* data, std::size_t length) {
    if (output_.write(data, length) != 0) output_.fail();
  }

  ReplacingFile file_;
  detail::BufferedOutput output_;
  mutable ZlibRows<kPngLevel> rows_;
};

// The rows as one zlib stream handed to `write` group by group (see OpenParallelZlibRows).
class ParallelZlibWriter final : public GroupWriter {
 public:
  ParallelZlibWriter(int width, int height, RowFilter filter, const ParallelWork& parallel,
                     std::function<void(const std::uint8_t*, std::size_t)> write)
      : GroupWriter(width, height, ZlibGroupRows(width), parallel),
        rows_(width, groupCount(), filter, "Deflate failed"),
        write_(std::move(write)) {}

 private:
  void encodeGroup(int group, const std::uint8_t* const* rows, int count, const std::uint8_t* above,
                   std::vector<std::uint8_t>& out) const override {
    rows_.encode(group, rows, count, above, out);
  }

  void writeGroup(int group, std::vector<std::uint8_t>& bytes) override {
    if (group + 1 == groupCount()) rows_.appendTrailer(bytes);
    write_(bytes.data(), bytes.size());
  }

  void complete() override {}

  // zlib's default level, which a PDF's Flate streams are usually written with.
  mutable ZlibRows<6> rows_;
  std::function<void(const std::uint8_t*, std::size_t)> write_;
};

// libtiff's Deflate level when none is set, with which it calls libdeflate for whole strips.
constexpr int kTiffLevel = 6;

libdeflate_compressor* MakeLibdeflate() {
  return libdeflate_alloc_compressor(kTiffLevel);
}
void ResetLibdeflate(libdeflate_compressor*) {}  // each call compresses afresh
void FreeLibdeflate(libdeflate_compressor* compressor) {
  libdeflate_free_compressor(compressor);
}

class ParallelTiffWriter final : public GroupWriter {
 public:
  ParallelTiffWriter(const std::string& path, int width, int height,
                     const std::optional<Resolution>& resolution, const ParallelWork& parallel,
                     OutputStage* stage)
      : GroupWriter(width, height, detail::TiffRowsPerStrip(width, height), parallel),
        file_(path, stage, width, height, groupRows(), resolution) {}

 private:
  void encodeGroup(int, const std::uint8_t* const* rows, int count, const std::uint8_t*,
                   std::vector<std::uint8_t>& out) const override {
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width());
    std::vector<std::uint8_t> strip(rowBytes * static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
      std::uint8_t* row = strip.data() + k * rowBytes;
      detail::SwapRedAndBlue(rows[k], row, width());
      // The horizontal predictor: each sample less the same sample of the pixel before it.
      for (std::size_t i = rowBytes; i-- > 3;)
        row[i] = static_cast<std::uint8_t>(row[i] - row[i - 3]);
    }
    const CompressorLender::Loan compressor(compressors_);
    out.resize(libdeflate_zlib_compress_bound(compressor.get(), strip.size()));
    const std::size_t size = libdeflate_zlib_compress(compressor.get(), strip.data(), strip.size(),
                                                      out.data(), out.size());
    if (size == 0) throw ImageError("TIFF encoder failed: Deflate");
    out.resize(size);
  }

  void writeGroup(int group, std::vector<std::uint8_t>& bytes) override {
    if (TIFFWriteRawStrip(file_.tiff(), static_cast<std::uint32_t>(group), bytes.data(),
                          static_cast<tmsize_t>(bytes.size())) < 0) {
      file_.fail();
    }
  }

  void complete() override { file_.complete(); }

  using CompressorLender =
      Lender<libdeflate_compressor, MakeLibdeflate, ResetLibdeflate, FreeLibdeflate>;

  detail::TiffFile file_;
  mutable CompressorLender compressors_;
};

}  // namespace

std::unique_ptr<PictureWriter> OpenParallelZlibRows(
    int width, int height, RowFilter filter, const ParallelWork& parallel,
    std::function<void(const std::uint8_t* bytes, std::size_t length)> write) {
  if (width <= 0 || height <= 0) throw ImageError("A picture needs at least one pixel");
  return std::make_unique<ParallelZlibWriter>(width, height, filter, parallel, std::move(write));
}

std::unique_ptr<PictureWriter> OpenParallelPictureWriter(
    const std::string& path, int width, int height, const std::optional<Resolution>& resolution,
    const ParallelWork& parallel, OutputStage* stage) {
  if (width <= 0 || height <= 0) throw ImageError("A picture file needs at least one pixel");
  const std::string extension = ExtensionOf(path);
  if (ExtensionIs(extension, "png")) {
    return std::make_unique<ParallelPngWriter>(path, width, height, resolution, parallel, stage);
  }
  if (ExtensionIs(extension, "tif") || ExtensionIs(extension, "tiff")) {
    return std::make_unique<ParallelTiffWriter>(path, width, height, resolution, parallel, stage);
  }
  return OpenPictureWriter(path, width, height, resolution, stage);
}

}  // namespace lustrowidy
