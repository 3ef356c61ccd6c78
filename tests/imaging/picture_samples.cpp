// The sample files, each made by the format's own encoder.
#include "picture_samples.h"

#include "imaging/little_endian.h"

#include <lcms2.h>
#include <spng.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace lustrowidy::testing {
namespace {

// Every library call's result in this file passes through here, so a failing encoder stops the
// test with a runtime_error naming the step, prefixed "making a sample file failed: ".
void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("making a sample file failed: ") + what);
}

// One row of samples as a file stores it: depths below 8 packed from the high bits, rows
// padded to whole bytes; 16-bit samples in the machine's byte order (the libraries' input).
Bytes PackRow(const std::uint16_t* samples, int count, int bits) {
  Bytes row;
  if (bits == 16) {
    // Raw copy of the uint16 array: two bytes a sample, in the machine's order.
    row.resize(2 * static_cast<std::size_t>(count));
    std::memcpy(row.data(), samples, row.size());
  } else if (bits == 32) {  // the samples as 32-bit floats
    // Each sample becomes a float of the same value, and its four bytes are appended in machine
    // order; 200 becomes 200.0f.
    for (int i = 0; i < count; ++i) {
      const float value = samples[i];
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
      row.insert(row.end(), bytes, bytes + 4);
    }
  } else if (bits == 8) {
    // Each sample is cut to its low byte.
    for (int i = 0; i < count; ++i) row.push_back(static_cast<std::uint8_t>(samples[i]));
  } else {
    // The row is zeroed and sized up to whole bytes before the samples are ORed in; three 1-bit
    // samples take (3 + 7) / 8 = 1 byte, five 2-bit samples take 2.
    row.assign((static_cast<std::size_t>(count) * bits + 7) / 8, 0);
    // Sample i starts at bit i * bits, counted from the high end of its byte; for 2-bit samples
    // sample 1 goes to byte 0 shifted left by 8 - 2 - 2 = 4, sample 4 to byte 1 shifted by 6. The
    // samples are taken to fit in the given depth.
    for (int i = 0; i < count; ++i)
      row[i * bits / 8] |= static_cast<std::uint8_t>(samples[i] << (8 - bits - i * bits % 8));
  }
  return row;
}

// Rows are packed one at a time so each starts on a whole byte, as the padding below 8 bits needs;
// row y starts y * width * channels samples into the flat list.
Bytes PackRows(const Samples& samples, int width, int height, int channels, int bits) {
  Bytes out;
  for (int y = 0; y < height; ++y) {
    const Bytes row = PackRow(samples.data() + static_cast<std::size_t>(y) * width * channels,
                              width * channels, bits);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// Samples per pixel of a PNG colour type; grey (0) and palette (3, one index a pixel) fall to the
// default of 1, as does any other value.
int ChannelsOfPng(int colorType) {
  switch (colorType) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

// lcms is asked twice: first with no buffer for the size, then to write into a buffer of that
// size. The profile is closed here, so callers hand it over and must not use it after.
Bytes SaveProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  Require(cmsSaveProfileToMem(profile, nullptr, &size), "profile size");
  Bytes bytes(size);
  Require(cmsSaveProfileToMem(profile, bytes.data(), &size), "profile");
  cmsCloseProfile(profile);
  return bytes;
}

using detail::PutU16;
using detail::PutU32;

}  // namespace

// The cast keeps the sum modulo 256: (0, 0, 0) gives 13, (0, 0, 1) gives 114, and (2, 3, 1) gives
// 74 + 213 + 101 + 13 = 401, kept as 145.
std::uint8_t PatternSample(int x, int y, int c) {
  return static_cast<std::uint8_t>(x * 37 + y * 71 + c * 101 + 13);
}

// Pushed in the order y, x, channel, the layout Samples describes.
Samples Pattern(int width, int height, int channels) {
  Samples samples;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) samples.push_back(PatternSample(x, y, c));
  return samples;
}

Bytes PngFile(const PngSample& s) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  Require(ctx != nullptr, "spng context");
  // The encoder collects the file in memory, so no file is written.
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  // Compression and filter method are both 0; interlace 1 is Adam7.
  spng_ihdr header{static_cast<std::uint32_t>(s.width),
                   static_cast<std::uint32_t>(s.height),
                   static_cast<std::uint8_t>(s.bitDepth),
                   static_cast<std::uint8_t>(s.colorType),
                   0,
                   0,
                   static_cast<std::uint8_t>(s.interlaced ? 1 : 0)};
  Require(spng_set_ihdr(ctx, &header) == 0, "IHDR");
  // Palette entries carry alpha 255 here; any other alpha comes from the tRNS chunk below.
  if (!s.palette.empty()) {
    spng_plte plte{};
    plte.n_entries = static_cast<std::uint32_t>(s.palette.size());
    for (std::size_t i = 0; i < s.palette.size(); ++i)
      plte.entries[i] = {s.palette[i][0], s.palette[i][1], s.palette[i][2], 255};
    Require(spng_set_plte(ctx, &plte) == 0, "PLTE");
  }
  // One tRNS chunk serves all colour types: grey takes the first transparent value, RGB takes all
  // three, a palette takes paletteAlpha.
  if (!s.paletteAlpha.empty() || s.transparent) {
    spng_trns trns{};
    if (s.transparent) {
      trns.gray = (*s.transparent)[0];
      trns.red = (*s.transparent)[0];
      trns.green = (*s.transparent)[1];
      trns.blue = (*s.transparent)[2];
    }
    trns.n_type3_entries = static_cast<std::uint32_t>(s.paletteAlpha.size());
    std::copy(s.paletteAlpha.begin(), s.paletteAlpha.end(), trns.type3_alpha);
    Require(spng_set_trns(ctx, &trns) == 0, "tRNS");
  }
  // The trailing 1 is the pHYs unit, metres.
  if (s.pixelsPerMetre) {
    spng_phys phys{(*s.pixelsPerMetre)[0], (*s.pixelsPerMetre)[1], 1};
    Require(spng_set_phys(ctx, &phys) == 0, "pHYs");
  }
  // Copies so spng gets the non-const pointers it takes; the copies live until encoding ends.
  Bytes exif = s.exif;
  if (!exif.empty()) {
    spng_exif block{exif.size(), reinterpret_cast<char*>(exif.data())};
    Require(spng_set_exif(ctx, &block) == 0, "eXIf");
  }
  Bytes icc = s.icc;
  if (!icc.empty()) {
    spng_iccp iccp{};
    std::strcpy(iccp.profile_name, "test profile");
    iccp.profile_len = icc.size();
    iccp.profile = reinterpret_cast<char*>(icc.data());
    Require(spng_set_iccp(ctx, &iccp) == 0, "iCCP");
  }
  // The samples are packed at the file's own depth and channel count, so the encoder gets rows
  // already in the file's layout.
  const Bytes image =
      PackRows(s.samples, s.width, s.height, ChannelsOfPng(s.colorType), s.bitDepth);
  // SPNG_FMT_PNG tells spng the input is already in the file's layout; SPNG_ENCODE_FINALIZE ends
  // the file.
  Require(
      spng_encode_image(ctx, image.data(), image.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0,
      "PNG encoding");
  std::size_t length = 0;
  int error = 0;
  // The buffer passes to the caller, so it is copied and then freed with free.
  void* buffer = spng_get_png_buffer(ctx, &length, &error);
  Require(buffer != nullptr, "PNG buffer");
  const auto* begin = static_cast<const std::uint8_t*>(buffer);
  Bytes file(begin, begin + length);
  std::free(buffer);
  spng_ctx_free(ctx);
  return file;
}

Bytes JpegFile(const JpegSample& s) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // With libjpeg's standard error manager an encoding error ends the process rather than throwing.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer and sets size; both hold the whole file only after
  // jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(s.width);
  info.image_height = static_cast<JDIMENSION>(s.height);
  info.input_components = s.components;
  // Any component count other than 1 or 3 is taken as CMYK.
  info.in_color_space = s.components == 1 ? JCS_GRAYSCALE : s.components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  // Set after jpeg_set_defaults, which would otherwise put back the default colour space.
  if (s.storedAs != 0) jpeg_set_colorspace(&info, static_cast<J_COLOR_SPACE>(s.storedAs));
  // TRUE forces baseline quantization tables.
  jpeg_set_quality(&info, s.quality, TRUE);
  // Every component at 1 x 1 sampling: no chroma subsampling.
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  // The Adobe marker is written only for four components, and only when asked for.
  if (s.components == 4) info.write_Adobe_marker = s.adobeInverted;
  if (s.progressive) jpeg_simple_progression(&info);
  // JFIF density: unit 1 inch or 2 cm, then x and y.
  if (s.jfifDensity) {
    info.write_JFIF_header = TRUE;
    info.density_unit = static_cast<UINT8>((*s.jfifDensity)[0]);
    info.X_density = static_cast<UINT16>((*s.jfifDensity)[1]);
    info.Y_density = static_cast<UINT16>((*s.jfifDensity)[2]);
  }
  // Markers may be written only after compression starts and before the first scanline.
  jpeg_start_compress(&info, TRUE);
  // An APP1 marker whose payload is "Exif\0\0" then the block.
  if (!s.exif.empty()) {
    Bytes marker = {'E', 'x', 'i', 'f', 0, 0};
    marker.insert(marker.end(), s.exif.begin(), s.exif.end());
    jpeg_write_marker(&info, JPEG_APP0 + 1, marker.data(), static_cast<unsigned>(marker.size()));
  }
  if (!s.icc.empty())
    jpeg_write_icc_profile(&info, s.icc.data(), static_cast<unsigned>(s.icc.size()));
  Bytes row(static_cast<std::size_t>(s.width) * s.components);
  for (int y = 0; y < s.height; ++y) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::uint16_t v = s.samples[y * row.size() + i];
      // Inverted CMYK stores 255 - v, so no ink (0) becomes 255.
      row[i] = static_cast<std::uint8_t>(s.adobeInverted ? 255 - v : v);
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes file(buffer, buffer + size);
  std::free(buffer);
  return file;
}

Bytes TiffFile(const TiffSample& s) {
  // libtiff writes to a path, so the file goes to a temporary name that mkstemp fills in and
  // creates.
  char path[] = "/tmp/lustrowidy-sample-XXXXXX";
  const int fd = ::mkstemp(path);
  Require(fd >= 0, "temporary file");
  ::close(fd);
  TIFF* tiff = TIFFOpen(path, "w");
  Require(tiff != nullptr, "TIFFOpen");
  // A second page repeats every field of the first, only its samples differ.
  const int pages = s.secondPage ? 2 : 1;
  for (int page = 0; page < pages; ++page) {
    const Samples& samples = page == 0 ? s.samples : *s.secondPage;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(s.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(s.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, s.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, s.samplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                 s.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, s.compression);
    // With JPEG compression of YCbCr, libtiff is told to take RGB rows and convert them itself.
    if (s.compression == COMPRESSION_JPEG && s.photometric == PHOTOMETRIC_YCBCR)
      TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    if (!s.extraSamples.empty())
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(s.extraSamples.size()),
                   s.extraSamples.data());
    if (s.inkSet != 0) TIFFSetField(tiff, TIFFTAG_INKSET, s.inkSet);
    if (s.sampleFormat != 0) TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, s.sampleFormat);
    if (s.orientation != 0) TIFFSetField(tiff, TIFFTAG_ORIENTATION, s.orientation);
    if (s.resolution) {
      TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<double>((*s.resolution)[0]));
      TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<double>((*s.resolution)[1]));
      TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, s.resolutionUnit);
    }
    // All three colormap channels are passed when the first is non-empty.
    if (!s.colormap[0].empty())
      TIFFSetField(tiff, TIFFTAG_COLORMAP, s.colormap[0].data(), s.colormap[1].data(),
                   s.colormap[2].data());
    if (!s.icc.empty())
      TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(s.icc.size()),
                   s.icc.data());
    // Tiles take precedence over rowsPerStrip when both are set.
    if (s.tileSide > 0) {
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, s.tileSide);
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, s.tileSide);
    } else if (s.rowsPerStrip > 0) {
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, s.rowsPerStrip);
    }
    // Separate planes: samplesPerPixel planes of one sample each; interleaved: one plane of every
    // sample.
    const int spp = s.samplesPerPixel;
    const int planes = s.separatePlanes ? spp : 1;
    const int perPixel = s.separatePlanes ? 1 : spp;
    // The samples of plane p (all samples when interleaved) at pixel (x, y); 0 outside.
    auto sample = [&](int x, int y, int p, int k) -> std::uint16_t {
      // Tiles reach past the right and bottom edges; those samples are 0.
      if (x >= s.width || y >= s.height) return 0;
      return samples[(static_cast<std::size_t>(y) * s.width + x) * spp +
                     (s.separatePlanes ? p : k)];
    };
    for (int p = 0; p < planes; ++p) {
      if (s.tileSide > 0) {
        // A width of 5 with tileSide 4 gives tiles at x 0 and 4, the second holding one real
        // column and three of zeros.
        for (int ty = 0; ty < s.height; ty += s.tileSide)
          for (int tx = 0; tx < s.width; tx += s.tileSide) {
            Samples tile;
            for (int y = ty; y < ty + s.tileSide; ++y)
              for (int x = tx; x < tx + s.tileSide; ++x)
                for (int k = 0; k < perPixel; ++k) tile.push_back(sample(x, y, p, k));
            Bytes packed = PackRows(tile, s.tileSide, s.tileSide, perPixel, s.bitsPerSample);
            Require(
                TIFFWriteTile(tiff, packed.data(), tx, ty, 0, static_cast<std::uint16_t>(p)) >= 0,
                "tile");
          }
      } else {
        // Rows go in order, all rows of one plane before the next plane's.
        for (int y = 0; y < s.height; ++y) {
          Samples row;
          for (int x = 0; x < s.width; ++x)
            for (int k = 0; k < perPixel; ++k) row.push_back(sample(x, y, p, k));
          Bytes packed = PackRow(row.data(), static_cast<int>(row.size()), s.bitsPerSample);
          Require(TIFFWriteScanline(tiff, packed.data(), y, static_cast<std::uint16_t>(p)) >= 0,
                  "scanline");
        }
      }
    }
    // Each page ends its own directory, so the next page starts a new one.
    Require(TIFFWriteDirectory(tiff) != 0, "directory");
  }
  // Closing flushes the file; it is then read whole and removed.
  TIFFClose(tiff);
  std::ifstream in(path, std::ios::binary);
  Bytes file((std::istreambuf_iterator<char>(in)), {});
  ::unlink(path);
  return file;
}

namespace {

// A file with no metadata returns unchanged; otherwise the mux copies the file, takes the chunks
// and assembles a new one.
Bytes AddChunks(Bytes file, const Bytes& exif, const Bytes& icc) {
  if (exif.empty() && icc.empty()) return file;
  const WebPData data{file.data(), file.size()};
  WebPMux* mux = WebPMuxCreate(&data, 1);
  Require(mux != nullptr, "WebP mux");
  if (!exif.empty()) {
    const WebPData chunk{exif.data(), exif.size()};
    Require(WebPMuxSetChunk(mux, "EXIF", &chunk, 1) == WEBP_MUX_OK, "EXIF chunk");
  }
  if (!icc.empty()) {
    const WebPData chunk{icc.data(), icc.size()};
    Require(WebPMuxSetChunk(mux, "ICCP", &chunk, 1) == WEBP_MUX_OK, "ICCP chunk");
  }
  WebPData assembled{};
  Require(WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK, "WebP assembly");
  Bytes out(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  return out;
}

// Each 16-bit sample is cut to a byte; rows are 4 * width bytes.
bool ImportRgba(WebPPicture& picture, const WebpSample& s, const Samples& rgba) {
  Bytes bytes(rgba.begin(), rgba.end());
  picture.width = s.width;
  picture.height = s.height;
  picture.use_argb = 1;
  return WebPPictureImportRGBA(&picture, bytes.data(), 4 * s.width) != 0;
}

}  // namespace

Bytes WebpFile(const WebpSample& s) {
  WebPConfig config;
  Require(WebPConfigInit(&config) != 0, "WebP config");
  config.lossless = s.lossless ? 1 : 0;
  // For lossless encoding quality sets effort; for lossy it sets quality.
  config.quality = s.lossless ? 50 : 95;
  // exact keeps the colour under fully transparent pixels instead of letting the encoder alter it.
  config.exact = 1;
  Bytes file;
  // Two frames 100 ms apart; the closing Add with no picture sets the last frame's end time.
  if (s.secondFrame) {
    WebPAnimEncoderOptions options;
    Require(WebPAnimEncoderOptionsInit(&options) != 0, "animation options");
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(s.width, s.height, &options);
    Require(encoder != nullptr, "animation encoder");
    int timestamp = 0;
    for (const Samples* frame : {&s.rgba, &*s.secondFrame}) {
      WebPPicture picture;
      WebPPictureInit(&picture);
      Require(ImportRgba(picture, s, *frame), "frame");
      Require(WebPAnimEncoderAdd(encoder, &picture, timestamp, &config) != 0, "frame encoding");
      WebPPictureFree(&picture);
      timestamp += 100;
    }
    WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
    WebPData data{};
    Require(WebPAnimEncoderAssemble(encoder, &data) != 0, "animation");
    file.assign(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
  } else {
    // A memory writer collects the still picture.
    WebPPicture picture;
    WebPPictureInit(&picture);
    Require(ImportRgba(picture, s, s.rgba), "picture");
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    Require(WebPEncode(&config, &picture) != 0, "WebP encoding");
    file.assign(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
  }
  // Metadata chunks go in after encoding, for stills and animations alike.
  return AddChunks(std::move(file), s.exif, s.icc);
}

// The block is laid out like a TIFF file: "II", 42, the offset 8 of the one directory, its entry
// count, 12-byte entries, a next-directory offset of 0, then the rationals.
Bytes ExifBlock(std::optional<int> orientation,
                std::optional<std::array<std::uint32_t, 4>> resolution, int unit) {
  const int entries = (orientation ? 1 : 0) + (resolution ? 3 : 0);
  // The offset just past the directory; with orientation and resolution, 8 + 2 + 48 + 4 = 62, so
  // XResolution's rational sits at 62 and YResolution's at 70.
  const std::uint32_t values = 8 + 2 + 12 * entries + 4;
  Bytes out = {'I', 'I', 42, 0};
  PutU32(out, 8);
  PutU16(out, static_cast<std::uint32_t>(entries));
  auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
    PutU16(out, tag);
    PutU16(out, type);
    PutU32(out, 1);
    PutU32(out, value);
  };
  // SHORT (type 3) values sit in the low bytes of the 4-byte value field, which little-endian
  // order puts first.
  if (orientation) entry(0x0112, 3, static_cast<std::uint32_t>(*orientation));
  // resolution holds x numerator and denominator, then y numerator and denominator, in that order.
  if (resolution) {
    entry(0x011A, 5, values);
    entry(0x011B, 5, values + 8);
    entry(0x0128, 3, static_cast<std::uint32_t>(unit));
  }
  PutU32(out, 0);
  if (resolution)
    for (std::uint32_t v : *resolution) PutU32(out, v);
  return out;
}

Bytes LinearRgbProfile() {
  // D65 white and sRGB's primaries with a gamma of 1.0 on all three channels.
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  cmsToneCurve* curves[3] = {linear, linear, linear};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(linear);
  Require(profile != nullptr, "RGB profile");
  return SaveProfile(profile);
}

Bytes LinearGreyProfile() {
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  // Grey on lcms's D50 white point with the same linear curve.
  cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), linear);
  cmsFreeToneCurve(linear);
  Require(profile != nullptr, "grey profile");
  return SaveProfile(profile);
}

}  // namespace lustrowidy::testing
