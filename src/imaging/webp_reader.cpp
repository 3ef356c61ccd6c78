// The WebP reader over libwebp: the picture's features first, the metadata chunks through the
// demuxer, then one decode (or, for an animation, the animation decoder's first frame).
#include <webp/decode.h>
#include <webp/demux.h>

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

constexpr const char* kFormat = "WebP";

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

struct DemuxDeleter {
  void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};
struct AnimationDeleter {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// The chunk's bytes, or nothing when the file has none (or cannot be taken apart).
std::span<const std::uint8_t> Chunk(WebPDemuxer* demuxer, const char* fourcc) {
  if (demuxer == nullptr) return {};
  WebPChunkIterator chunk{};
  std::span<const std::uint8_t> bytes;
  if (WebPDemuxGetChunk(demuxer, fourcc, 1, &chunk)) bytes = {chunk.chunk.bytes, chunk.chunk.size};
  WebPDemuxReleaseChunkIterator(&chunk);  // the bytes stay: they point into the file
  return bytes;
}

// Converts whole decoded rows of `bytesPerPixel` bytes and places them.
void PlaceRows(const std::uint8_t* pixels, int bytesPerPixel, detail::RowConverter& converter,
               detail::OrientedRaster& raster) {
  const int width = raster.storedWidth();
  std::vector<std::uint8_t> bgr(3 * static_cast<std::size_t>(width));
  const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
  for (int y = 0; y < raster.storedHeight(); ++y) {
    converter.convert(pixels + y * rowBytes, bgr.data(), width);
    raster.place(y, 0, 1, bgr.data(), width);
  }
}

// The animation decoder gives the whole canvas of the frame, red-green-blue-alpha.
void DecodeFirstFrame(std::span<const std::uint8_t> file, std::span<const std::uint8_t> profile,
                      detail::OrientedRaster& raster) {
  const WebPData data{file.data(), file.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) throw ImageError(kOutOfMemoryMessage);
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const std::unique_ptr<WebPAnimDecoder, AnimationDeleter> decoder(
      WebPAnimDecoderNew(&data, &options));
  if (decoder == nullptr) detail::FailInvalidPicture(kFormat, "unreadable animation");
  WebPAnimInfo info{};
  std::uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info) ||
      info.canvas_width != static_cast<std::uint32_t>(raster.storedWidth()) ||
      info.canvas_height != static_cast<std::uint32_t>(raster.storedHeight()) ||
      !WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp)) {
    detail::FailInvalidPicture(kFormat, "unreadable first frame");
  }
  detail::RowConverter converter({ColorModel::Rgb, 8, AlphaKind::Straight}, profile);
  PlaceRows(canvas, 4, converter, raster);
}

}  // namespace

Bitmap DecodeWebp(std::span<const std::uint8_t> file, std::int64_t maxPixels) {
  detail::CheckNotEmpty(kFormat, file);
  WebPBitstreamFeatures features{};
  if (const VP8StatusCode status = WebPGetFeatures(file.data(), file.size(), &features);
      status != VP8_STATUS_OK)
    Fail(status);
  detail::CheckPictureSize(features.width, features.height, maxPixels);

  const WebPData data{file.data(), file.size()};
  const std::unique_ptr<WebPDemuxer, DemuxDeleter> demuxer(WebPDemux(&data));
  const ExifFacts exif = ReadExif(Chunk(demuxer.get(), "EXIF"));
  const std::span<const std::uint8_t> profile = Chunk(demuxer.get(), "ICCP");
  detail::OrientedRaster raster(features.width, features.height, exif.orientation, maxPixels);
  if (features.has_animation) {
    DecodeFirstFrame(file, profile, raster);
    return std::move(raster).finish(exif.resolution);
  }

  const bool alpha = features.has_alpha != 0;
  detail::RowConverter converter(
      {ColorModel::Rgb, 8, alpha ? AlphaKind::Straight : AlphaKind::None}, profile);
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) throw ImageError(kOutOfMemoryMessage);
  config.options.use_threads = 1;
  WebPDecBuffer& output = config.output;
  output.is_external_memory = 1;
  std::vector<std::uint8_t> whole;
  const int height = raster.storedHeight();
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

}  // namespace lustrowidy
