// The WebP reader over libwebp: the picture's features first, the metadata chunks through the
// demuxer, then one decode (or, for an animation, of its first frame alone).
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "exif.h"
#include "oriented_raster.h"
#include "reader_errors.h"
#include "sample_rows.h"
#include "webp_codec.h"

namespace lustrowidy {
namespace {

using detail::AlphaKind;
using detail::ColorModel;

// The format name passed to the shared failure helpers, which put it in their messages.
constexpr const char* kFormat = "WebP";

// Maps a libwebp status other than OK to the reader's ImageError messages. Every status not
// listed, including a bad parameter, is reported as a bitstream error.
[[noreturn]] void Fail(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      throw ImageError(kOutOfMemoryMessage);
    case VP8_STATUS_NOT_ENOUGH_DATA:
      detail::FailTruncatedPicture(kFormat);
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      detail::FailInvalidPicture(kFormat, "unsupported feature");
    default:
      detail::FailInvalidPicture(kFormat, "bitstream error");
  }
}

// Lets a unique_ptr free the demuxer on every exit from the decode, throws included.
struct DemuxDeleter {
  void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

// The chunk's bytes, or nothing when the file has none (or cannot be taken apart).
std::span<const std::uint8_t> Chunk(WebPDemuxer* demuxer, const char* fourcc) {
  // A null demuxer (a file WebPDemux could not take apart) gives an empty span, the same as a file
  // without the chunk.
  if (demuxer == nullptr) return {};
  WebPChunkIterator chunk{};
  std::span<const std::uint8_t> bytes;
  // Chunk numbering starts at 1, so this asks for the first chunk of that kind. The
  // zero-initialised iterator is released on both outcomes.
  if (WebPDemuxGetChunk(demuxer, fourcc, 1, &chunk)) bytes = {chunk.chunk.bytes, chunk.chunk.size};
  WebPDemuxReleaseChunkIterator(&chunk);  // the bytes stay: they point into the file
  return bytes;
}

// Converts whole decoded rows of `bytesPerPixel` bytes and places them.
void PlaceRows(const std::uint8_t* pixels, int bytesPerPixel, detail::RowConverter& converter,
               detail::OrientedRaster& raster) {
  // One BGR row buffer is reused for every row. Decoded rows lie exactly rowBytes apart, because
  // the decode buffer's stride was set to storedWidth times bytesPerPixel.
  const int width = raster.storedWidth();
  std::vector<std::uint8_t> bgr(3 * static_cast<std::size_t>(width));
  const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
  for (int y = 0; y < raster.storedHeight(); ++y) {
    converter.convert(pixels + y * rowBytes, bgr.data(), width);
    raster.place(y, 0, 1, bgr.data(), width);
  }
}

// The first frame of an animation, decoded alone: the canvas starts transparent, so white once
// laid over white, with the frame at its offset, as an animation shows it first. (libwebp's
// animation decoder would hold two whole canvases of 4 bytes a pixel besides the picture.)
void DecodeFirstFrame(WebPDemuxer* demuxer, std::span<const std::uint8_t> profile,
                      detail::OrientedRaster& raster) {
  // Zero-initialised so that releasing it is valid even when WebPDemuxGetFrame fails.
  WebPIterator frame{};
  if (demuxer == nullptr || !WebPDemuxGetFrame(demuxer, 1, &frame)) {
    WebPDemuxReleaseIterator(&frame);
    detail::FailInvalidPicture(kFormat, "unreadable animation");
  }
  // Releases the frame iterator on every exit, including the throws from the checks and from Fail
  // below.
  struct Release {
    WebPIterator* frame;
    ~Release() { WebPDemuxReleaseIterator(frame); }
  } release{&frame};
  const int width = raster.storedWidth();
  const int height = raster.storedHeight();
  // The bounds are written as subtractions so that a large offset cannot overflow int. Example:
  // canvas 100 wide, x_offset 90, frame 20 wide gives 20 > 10, so the frame is refused.
  if (frame.width <= 0 || frame.height <= 0 || frame.x_offset < 0 || frame.y_offset < 0 ||
      frame.width > width - frame.x_offset || frame.height > height - frame.y_offset) {
    detail::FailInvalidPicture(kFormat, "first frame outside the canvas");
  }
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) throw ImageError(kOutOfMemoryMessage);
  config.options.use_threads = 1;
  // Only the frame's own area is decoded, at 4 bytes a pixel.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(frame.width) * 4 * frame.height);
  WebPDecBuffer& output = config.output;
  // With external memory, libwebp writes into rgba and allocates no output buffer of its own.
  output.is_external_memory = 1;
  output.colorspace = MODE_RGBA;
  output.u.RGBA.rgba = rgba.data();
  output.u.RGBA.stride = frame.width * 4;
  output.u.RGBA.size = rgba.size();
  // Only the frame's own bitstream (its fragment) is decoded, not the whole file.
  if (const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
      status != VP8_STATUS_OK)
    Fail(status);

  detail::RowConverter converter({ColorModel::Rgb, 8, AlphaKind::Straight}, profile);
  // The row starts white, so the columns left and right of the frame stay white. The converter
  // writes only frame.width pixels, starting at x_offset.
  std::vector<std::uint8_t> bgr(3 * static_cast<std::size_t>(width), 0xFF);
  const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
  // Rows above the frame are placed as the white buffer. Rows inside the frame overwrite its
  // middle. The first row below resets the whole buffer, which still holds the frame's last row.
  // Example: height 10, y_offset 2, frame height 3: rows 0–1 white, 2–4 frame, 5 resets, 6–9 stay
  // white.
  for (int y = 0; y < height; ++y) {
    const int frameRow = y - frame.y_offset;
    if (frameRow >= 0 && frameRow < frame.height) {
      converter.convert(rgba.data() + frameRow * rowBytes, bgr.data() + 3 * frame.x_offset,
                        frame.width);
    } else if (frameRow == frame.height) {  // below the frame: white again
      std::fill(bgr.begin(), bgr.end(), 0xFF);
    }
    raster.place(y, 0, 1, bgr.data(), width);
  }
}

}  // namespace

Bitmap DecodeWebpReduced(std::span<const std::uint8_t> file, std::int64_t maxPixels,
                         const ReductionLimit& limit) {
  // Features, metadata, scaling, then one decode. The size is checked against maxPixels before
  // anything is allocated for pixels.
  detail::CheckNotEmpty(kFormat, file);
  WebPBitstreamFeatures features{};
  if (const VP8StatusCode status = WebPGetFeatures(file.data(), file.size(), &features);
      status != VP8_STATUS_OK)
    Fail(status);
  detail::CheckPictureSize(features.width, features.height, maxPixels);

  const WebPData data{file.data(), file.size()};
  // WebPDemux may return null; Chunk and DecodeFirstFrame both accept a null demuxer.
  const std::unique_ptr<WebPDemuxer, DemuxDeleter> demuxer(WebPDemux(&data));
  const ExifFacts exif = ReadExif(Chunk(demuxer.get(), "EXIF"));
  const std::span<const std::uint8_t> profile = Chunk(demuxer.get(), "ICCP");
  int scaledWidth = features.width;
  int scaledHeight = features.height;
  // An empty limit (as DecodeWebp passes) leaves the full size, and an animation is never scaled.
  if (limit && !features.has_animation) {
    // EXIF orientations 5 to 8 swap the sides, so the limit is asked with the sides as shown. The
    // factor is never below 1, so nothing is enlarged. Example: 1001×700, factor 2 gives
    // ceil(500.5)=501 by 350.
    const bool turned = exif.orientation >= 5 && exif.orientation <= 8;
    const double factor =
        std::max(1.0, turned ? limit(scaledHeight, scaledWidth) : limit(scaledWidth, scaledHeight));
    scaledWidth = std::max(1, static_cast<int>(std::ceil(scaledWidth / factor)));
    scaledHeight = std::max(1, static_cast<int>(std::ceil(scaledHeight / factor)));
  }
  // The raster is sized to the scaled stored picture; maxPixels is checked again there.
  detail::OrientedRaster raster(scaledWidth, scaledHeight, exif.orientation, maxPixels);
  if (features.has_animation) {
    DecodeFirstFrame(demuxer.get(), profile, raster);
    return std::move(raster).finish(exif.resolution);
  }

  const bool alpha = features.has_alpha != 0;
  detail::RowConverter converter(
      {ColorModel::Rgb, 8, alpha ? AlphaKind::Straight : AlphaKind::None}, profile);
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) throw ImageError(kOutOfMemoryMessage);
  config.options.use_threads = 1;
  // Scaling is requested only when a side actually changed.
  if (scaledWidth != features.width || scaledHeight != features.height) {
    config.options.use_scaling = 1;
    config.options.scaled_width = scaledWidth;
    config.options.scaled_height = scaledHeight;
  }
  WebPDecBuffer& output = config.output;
  output.is_external_memory = 1;
  std::vector<std::uint8_t> whole;
  const int height = raster.storedHeight();
  // The direct path needs no alpha to blend, no profile to convert, and a raster that exposes its
  // rows. libwebp then fills the picture using the raster's stride, and no separate buffer is
  // made.
  const bool direct = !alpha && !converter.usesProfile() && raster.directRow(0) != nullptr;
  if (direct) {  // straight into the picture, in its own blue-green-red order
    output.colorspace = MODE_BGR;
    output.u.RGBA.rgba = raster.directRow(0);
    output.u.RGBA.stride = raster.directStride();
    output.u.RGBA.size = static_cast<std::size_t>(raster.directStride()) * height;
  } else {
    const int bytesPerPixel = alpha ? 4 : 3;
    output.colorspace = alpha ? MODE_RGBA : MODE_RGB;
    whole.resize(static_cast<std::size_t>(raster.storedWidth()) * bytesPerPixel * height);
    output.u.RGBA.rgba = whole.data();
    output.u.RGBA.stride = raster.storedWidth() * bytesPerPixel;
    output.u.RGBA.size = whole.size();
  }
  if (const VP8StatusCode status = WebPDecode(file.data(), file.size(), &config);
      status != VP8_STATUS_OK)
    Fail(status);
  if (!direct) PlaceRows(whole.data(), alpha ? 4 : 3, converter, raster);
  return std::move(raster).finish(exif.resolution);
}

// An empty limit means no reduction.
Bitmap DecodeWebp(std::span<const std::uint8_t> file, std::int64_t maxPixels) {
  return DecodeWebpReduced(file, maxPixels, {});
}

}  // namespace lustrowidy
