// The vector writers. SVG and G-code are plain text written here; PDF is drawn with cairo's PDF
// surface in millimetres (scaled to points) and its layers made optional content with PoDoFo;
// DXF is written with dxflib into memory. Every file
// goes through ReplacingFile, so a failure leaves no file and no old file lost.
#include "studio/vector_files.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <dl_dxf.h>
#include <dl_writer_ascii.h>
#include <podofo/podofo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <sstream>

#include "imaging/bitmap.h"
#include "imaging/file_access.h"
#include "imaging/output_stage.h"
#include "studio/studio_error.h"
#include "studio/vector_shapes.h"

namespace lustrowidy {
namespace {

// Cairo's PDF surface measures in points, 72 to the inch, so a millimetre is 72 / 25.4, about
// 2.835 points: an A4 width of 210 mm becomes about 595.3 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// A number as text with at most `decimals` decimals, no trailing zeros, no "-0", whatever the
// locale.
std::string Number(double value, int decimals = 4) {
  // The fixed form of a huge value such as 1e70 with 4 decimals needs more than these 64
  // characters, so to_chars fails and the length is refused as too large to write.
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc{}) {
    throw StudioError("A length of the drawing is too large to write: " + std::to_string(value));
  }
  // Worked through: 12.5 gives "12.5000", trimmed to "12.5"; 3.0 gives "3"; -0.00001 gives
  // "-0.0000", trimmed to "-0" and then written as "0".
  std::string s(text, result.ptr);
  // Zeros are trimmed only after a point: with decimals 0 there is no point, and "100" must not
  // lose its zeros.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

// Matches names exactly, letter case included; every writer asks this for each layer, so a skipped
// layer leaves nothing in any format.
bool Skipped(const VectorLayer& layer, const VectorWriteOptions& options) {
  return std::find(options.skipLayers.begin(), options.skipLayers.end(), layer.name) !=
         options.skipLayers.end();
}

// Escapes the characters that would close a double-quoted attribute or open markup; the result
// goes into double-quoted attributes and element text. Bytes from 0x80 up, such as UTF-8
// sequences, pass through unchanged.
std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // XML 1.0 allows no control characters but tab, line feed and carriage return.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += c;
    }
  }
  return out;
}

// A layer's id in SVG: its name with what an XML id cannot hold replaced, unique in the page.
std::string LayerId(const std::string& name, std::set<std::string>& taken) {
  // Letters and '_' are kept anywhere; digits, '-' and '.' are kept only once the id has a first
  // character; every other byte becomes '_'. For example, "2 marks" becomes "__marks".
  std::string id;
  for (const char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool digit = (c >= '0' && c <= '9') || c == '-' || c == '.';
    id += letter || (digit && !id.empty()) ? c : '_';
  }
  // An empty name gets the prefix, so the id is never empty.
  if (id.empty() ||
      !((id[0] >= 'a' && id[0] <= 'z') || (id[0] >= 'A' && id[0] <= 'Z') || id[0] == '_'))
    id = "layer_" + id;
  std::string unique = id;
  // The set is shared by one page's layers, so three layers named "art" get "art", "art-2" and
  // "art-3"; if "art-2" is already taken, k keeps rising until an insert succeeds.
  for (int k = 2; !taken.insert(unique).second; ++k) unique = id + "-" + std::to_string(k);
  return unique;
}

// Writes the same two hex digits for red, green and blue: grey 128 gives "#808080" and 255 gives
// "#ffffff".
std::string GreyColour(std::uint8_t grey) {
  static const char* digits = "0123456789abcdef";
  std::string colour = "#";
  for (int k = 0; k < 3; ++k) {
    colour += digits[grey >> 4];
    colour += digits[grey & 15];
  }
  return colour;
}

// Uses absolute commands only, with numbers separated by spaces; a command letter needs no
// separator. A path from (0,0) with a line to (10,5), closed, gives "M0 0L10 5Z".
std::string SvgPathData(const VectorPath& path) {
  std::string d = "M" + Number(path.start.x) + " " + Number(path.start.y);
  for (const PathSegment& segment : path.segments) {
    if (segment.kind == PathSegment::Kind::Line) {
      d += "L" + Number(segment.end.x) + " " + Number(segment.end.y);
    } else {
      d += "C" + Number(segment.control1.x) + " " + Number(segment.control1.y) + " " +
           Number(segment.control2.x) + " " + Number(segment.control2.y) + " " +
           Number(segment.end.x) + " " + Number(segment.end.y);
    }
  }
  if (path.closed) d += "Z";
  return d;
}

// One deleter type with two overloads serves both smart-pointer types below.
struct CairoDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, CairoDeleter>;
using Context = std::unique_ptr<cairo_t, CairoDeleter>;

// The bitmap as an opaque cairo image surface.
Surface ImageSurface(const Bitmap& bitmap) {
  // RGB24 stores 32 bits per pixel with the top byte unused. If creation fails, cairo returns a
  // surface in an error state, which is reported here as out of memory.
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap.width(), bitmap.height()));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
  // Cairo requires a flush before its pixel data is written directly, and mark_dirty after, so
  // that it rereads the data.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < bitmap.height(); ++y) {
    const std::uint8_t* from = bitmap.row(y);  // blue, green, red
    // Rows are found by the stride, which may be more than width × 4.
    auto* to = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < bitmap.width(); ++x, from += 3) {
      // Each blue-green-red triplet is packed as 0xffRRGGBB in a native 32-bit word, which is the
      // layout cairo uses for this format.
      to[x] = 0xff000000u | std::uint32_t{from[2]} << 16 | std::uint32_t{from[1]} << 8 | from[0];
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// A cairo write callback whose closure is a std::string. Exceptions cannot pass through cairo's C
// code, so a failed append is returned as CAIRO_STATUS_NO_MEMORY instead.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  } catch (...) {
    return CAIRO_STATUS_NO_MEMORY;
  }
}

// Standard base64: every 3 bytes become 4 characters of 6 bits each. One leftover byte gives 2
// characters and "=="; two leftover bytes give 3 characters and "=". For example, "Ma" packs to
// 0x4D6100 and is written as "TWE=".
std::string Base64(const std::string& bytes) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // (n + 2) / 3 × 4 is the exact output length, so 5 bytes reserve 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t k = 0;
  for (; k + 2 < bytes.size(); k += 3) {
    const std::uint32_t v = std::uint32_t{static_cast<unsigned char>(bytes[k])} << 16 |
                            std::uint32_t{static_cast<unsigned char>(bytes[k + 1])} << 8 |
                            static_cast<unsigned char>(bytes[k + 2]);
    out += table[v >> 18];
    out += table[v >> 12 & 63];
    out += table[v >> 6 & 63];
    out += table[v & 63];
  }
  if (k < bytes.size()) {
    const bool two = k + 1 < bytes.size();
    const std::uint32_t v =
        std::uint32_t{static_cast<unsigned char>(bytes[k])} << 16 |
        (two ? std::uint32_t{static_cast<unsigned char>(bytes[k + 1])} << 8 : 0);
    out += table[v >> 18];
    out += table[v >> 12 & 63];
    out += two ? table[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

// Encodes the bitmap as a PNG in memory through AppendBytes; any failing status is raised as
// bad_alloc.
std::string PngBytes(const Bitmap& bitmap) {
  const Surface surface = ImageSurface(bitmap);
  std::string png;
  if (cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &png) != CAIRO_STATUS_SUCCESS)
    throw std::bad_alloc();
  return png;
}

// Runs before any file is opened. The negated form rejects zero, negative and NaN sizes, because
// every comparison with NaN is false, and the isfinite checks reject infinite ones.
void CheckPages(const std::vector<VectorPage>& pages) {
  if (pages.empty()) throw StudioError("There is no page to write");
  for (const VectorPage& page : pages) {
    if (!(page.widthMm > 0.0 && page.heightMm > 0.0 && std::isfinite(page.widthMm) &&
          std::isfinite(page.heightMm))) {
      throw StudioError("A page of line art has no size (" + Number(page.widthMm) + " x " +
                        Number(page.heightMm) + " mm)");
    }
  }
}

void WriteText(const std::string& text, const std::string& path, OutputStage* stage) {
  ReplacingFile file(path, stage);
  const WritePart part{text.data(), text.size()};
  // write returns a nonzero code on failure, which is handed to fail; commit comes last, so the
  // target is replaced only after the whole text has been written.
  if (const int failure = file.write(&part, 1)) file.fail(failure);
  file.commit();
}

// ---- PDF ----

void CairoPath(cairo_t* cr, const VectorPath& path) {
  // Adds to the current path without starting a new one, so that callers can gather several
  // outlines into one fill.
  cairo_move_to(cr, path.start.x, path.start.y);
  for (const PathSegment& segment : path.segments) {
    if (segment.kind == PathSegment::Kind::Line) {
      cairo_line_to(cr, segment.end.x, segment.end.y);
    } else {
      cairo_curve_to(cr, segment.control1.x, segment.control1.y, segment.control2.x,
                     segment.control2.y, segment.end.x, segment.end.y);
    }
  }
  if (path.closed) cairo_close_path(cr);
}

// Coordinates are in millimetres because the caller scales to points. The order is pictures first,
// then strokes, then text, so the faint picture lies under the lines.
void DrawPdfLayer(cairo_t* cr, const VectorLayer& layer, const VectorWriteOptions& options) {
  // Maps 0..255 onto cairo's 0..1, so grey 128 becomes about 0.502.
  const double grey = layer.grey / 255.0;
  for (const VectorImage& image : layer.images) {
    // A picture with no pixels or no area is skipped; this also keeps the scale below from
    // dividing by zero.
    if (!image.pixels || image.pixels->empty() || !(image.width > 0.0 && image.height > 0.0))
      continue;
    const Surface surface = ImageSurface(*image.pixels);
    cairo_save(cr);
    cairo_rectangle(cr, image.x, image.y, image.width, image.height);
    cairo_clip(cr);
    cairo_translate(cr, image.x, image.y);
    // Scales pixels onto the rectangle: a 400-pixel-wide bitmap shown 100 mm wide gets 0.25 mm per
    // pixel. The clip keeps the picture inside its rectangle.
    cairo_scale(cr, image.width / image.pixels->width(), image.height / image.pixels->height());
    cairo_set_source_surface(cr, surface.get(), 0.0, 0.0);
    cairo_paint_with_alpha(cr, std::clamp(image.opacity, 0.0, 1.0));
    cairo_restore(cr);
  }
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_set_line_width(cr, layer.strokeWidthMm);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const VectorPath& path : layer.paths) {
    cairo_new_path(cr);
    CairoPath(cr, path);
    cairo_stroke(cr);
  }
  for (const VectorText& text : layer.texts) {
    if (text.text.empty()) continue;
    cairo_new_path(cr);
    // One new path holds all the outlines of a text, and they are filled together once under the
    // nonzero winding rule.
    if (options.textAsOutlines) {
      for (const VectorPath& outline : TextOutlines(text)) CairoPath(cr, outline);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      cairo_fill(cr);
      continue;
    }
    cairo_select_font_face(cr, kLineArtFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_font_options_t* fontOptions = cairo_font_options_create();
    // With hinting off, glyph advances and the centring shift are not rounded in device space,
    // which at millimetre scale would move text visibly.
    cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fontOptions, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, fontOptions);
    cairo_font_options_destroy(fontOptions);
    // Font size is in user units, so sizeMm is taken in millimetres.
    cairo_set_font_size(cr, text.sizeMm);
    double x = text.origin.x;
    if (text.anchor == VectorText::Anchor::Middle) {
      cairo_text_extents_t extents;
      cairo_text_extents(cr, text.text.c_str(), &extents);
      // Centring moves the start left by half the advance: a text 20 mm long anchored at x 50
      // starts at 40.
      x -= extents.x_advance / 2;
    }
    cairo_move_to(cr, x, text.origin.y);
    cairo_show_text(cr, text.text.c_str());
  }
}

// The pages as cairo draws them: one PDF page for each layer of each page (an empty page for a
// page with no layer), in order.
std::string CairoLayerPages(const std::vector<VectorPage>& pages,
                            const VectorWriteOptions& options) {
  std::string pdf;
  // The surface starts at the first page's size. Each later page's size is set before anything is
  // drawn on it.
  Surface surface(cairo_pdf_surface_create_for_stream(
      AppendBytes, &pdf, pages[0].widthMm * kPointsPerMm, pages[0].heightMm * kPointsPerMm));
  {
    const Context context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    for (const VectorPage& page : pages) {
      cairo_pdf_surface_set_size(surface.get(), page.widthMm * kPointsPerMm,
                                 page.heightMm * kPointsPerMm);
      bool drawn = false;
      for (const VectorLayer& layer : page.layers) {
        if (Skipped(layer, options)) continue;
        // Each kept layer is drawn at millimetre scale and then closes a PDF page of its own. A
        // page with layers A, B and C, where B is skipped, gives 2 cairo pages; a page with no
        // drawn layer still gives one blank page, and WritePdf counts on this.
        cairo_save(cr);
        cairo_scale(cr, kPointsPerMm, kPointsPerMm);
        DrawPdfLayer(cr, layer, options);
        cairo_restore(cr);
        cairo_show_page(cr);
        drawn = true;
      }
      if (!drawn) cairo_show_page(cr);
    }
    // The context is destroyed at the end of this block, before the surface is finished.
    if (cairo_status(cr) == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
  }
  // Finishing flushes the remaining output through AppendBytes, so write errors surface in the
  // status read next.
  cairo_surface_finish(surface.get());
  const cairo_status_t status = cairo_surface_status(surface.get());
  if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
  if (status != CAIRO_STATUS_SUCCESS) {
    throw StudioError(std::string("Cannot draw the PDF: ") + cairo_status_to_string(status));
  }
  return pdf;
}

// The PDF: cairo draws each layer of a page on a page of its own; PoDoFo then makes each such
// page a form of the final page, marked as optional content of the layer's name, so that a PDF
// viewer or laser software can show, hide or skip a layer (the marks). Viewers are asked to
// print at 100 %.
void WritePdf(const std::vector<VectorPage>& pages, const std::string& path,
              const VectorWriteOptions& options, OutputStage* stage) {
  // The replacing file is opened before any work. Bytes reach it only after cairo and PoDoFo have
  // both succeeded; any exception leaves the target as it was.
  ReplacingFile file(path, stage);
  const std::string drawn = CairoLayerPages(pages, options);
  std::ostringstream bytes;
  try {
    PoDoFo::PdfError::EnableLogging(false);
    PoDoFo::PdfMemDocument source;
    source.LoadFromBuffer(drawn.data(), static_cast<long>(drawn.size()));
    PoDoFo::PdfMemDocument out;
    out.SetPdfVersion(PoDoFo::ePdfVersion_1_6);  // optional content needs 1.5
    std::vector<std::pair<std::string, PoDoFo::PdfReference>> groups;
    // Layers are grouped by name across pages: an "art" layer on every page shares one OCG,
    // created the first time the name is met.
    const auto group = [&](const std::string& name) {
      for (const auto& [known, reference] : groups) {
        if (known == name) return reference;
      }
      PoDoFo::PdfObject* ocg = out.GetObjects().CreateObject("OCG");
      ocg->GetDictionary().AddKey(PoDoFo::PdfName("Name"), PoDoFo::PdfString(name));
      groups.emplace_back(name, ocg->Reference());
      return ocg->Reference();
    };
    // The index of the next cairo page. It advances in the same order and under the same skip rule
    // as CairoLayerPages, so each form is built from the page that layer was drawn on.
    int from = 0;
    for (const VectorPage& page : pages) {
      PoDoFo::PdfPage* target = out.CreatePage(
          PoDoFo::PdfRect(0.0, 0.0, page.widthMm * kPointsPerMm, page.heightMm * kPointsPerMm));
      PoDoFo::PdfPainter painter;
      painter.SetPage(target);
      bool any = false;
      for (const VectorLayer& layer : page.layers) {
        if (Skipped(layer, options)) continue;
        // Makes cairo page `from` a form XObject in the output and tags it with its layer's group,
        // so the layer can be hidden as a whole.
        PoDoFo::PdfXObject form(source, from++, &out);
        form.GetObject()->GetDictionary().AddKey(PoDoFo::PdfName("OC"), group(layer.name));
        painter.DrawXObject(0.0, 0.0, &form);
        any = true;
      }
      // Steps past the blank page that cairo made for a page with no drawn layer.
      if (!any) ++from;
      painter.FinishPage();
    }
    if (!groups.empty()) {
      PoDoFo::PdfArray all;
      for (const auto& entry : groups) all.push_back(entry.second);
      PoDoFo::PdfDictionary view;
      view.AddKey(PoDoFo::PdfName("Name"), PoDoFo::PdfString("Layers"));
      // Order lists the groups in creation order, and ON shows all of them when the file opens.
      view.AddKey(PoDoFo::PdfName("Order"), all);
      view.AddKey(PoDoFo::PdfName("ON"), all);
      PoDoFo::PdfDictionary properties;
      properties.AddKey(PoDoFo::PdfName("OCGs"), all);
      properties.AddKey(PoDoFo::PdfName("D"), view);
      out.GetCatalog()->GetDictionary().AddKey(PoDoFo::PdfName("OCProperties"), properties);
    }
    PoDoFo::PdfName none("None");
    out.SetPrintScaling(none);
    out.GetInfo()->SetCreator(PoDoFo::PdfString("Lustrowidy"));
    out.GetInfo()->SetProducer(PoDoFo::PdfString("Lustrowidy"));
    PoDoFo::PdfOutputDevice device(&bytes);
    out.Write(&device);
  } catch (const PoDoFo::PdfError& error) {
    // Out of memory becomes bad_alloc, as elsewhere; any other PoDoFo error becomes a message,
    // falling back to the error's name when it has no text.
    if (error.GetError() == PoDoFo::ePdfError_OutOfMemory) throw std::bad_alloc();
    const char* message = PoDoFo::PdfError::ErrorMessage(error.GetError());
    throw StudioError(
        std::string("Cannot write the PDF: ") +
        (message && *message ? message : PoDoFo::PdfError::ErrorName(error.GetError())));
  }
  const std::string text = bytes.str();
  const WritePart part{text.data(), text.size()};
  if (const int failure = file.write(&part, 1)) file.fail(failure);
  file.commit();
}

// ---- DXF ----

// dxflib's ASCII writer with its output kept in memory (so that it reaches the file through
// ReplacingFile) and its numbers written the same in every locale.
class MemoryDxfWriter final : public DL_WriterA {
 public:
  // Uses dxflib's ASCII writer for version code AC1015; every group write below is overridden, so
  // output collects in text_.
  MemoryDxfWriter() : DL_WriterA("", DL_Codes::AC1015) {}
  // Reals are written through Number, with a point in every locale and up to 6 decimals, so 1.5 is
  // written as "1.5".
  void dxfReal(int gc, double value) const override { Pair(gc, Number(value, 6)); }
  void dxfInt(int gc, int value) const override { Pair(gc, std::to_string(value)); }
  // Writes hex in upper case: 255 is written as "FF".
  void dxfHex(int gc, int value) const override {
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value, 16);
    std::string hex(text, result.ptr);
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Pair(gc, hex);
  }
  void dxfString(int gc, const char* value) const override { Pair(gc, value); }
  void dxfString(int gc, const std::string& value) const override { Pair(gc, value); }

  const std::string& text() const noexcept { return text_; }

 private:
  // The field is mutable because the overridden write methods are const.
  mutable std::string text_;

  // Right-aligns the group code in three columns, then writes the value on the next line: code 8
  // is written as "  8" and code 100 as "100".
  void Pair(int gc, const std::string& value) const {
    const std::string code = std::to_string(gc);
    text_ += std::string(code.size() < 3 ? 3 - code.size() : 0, ' ') + code + "\n" + value + "\n";
  }
};

// A DXF layer name: the layer's name without the characters DXF forbids in names.
std::string DxfLayerName(const std::string& name) {
  // Control bytes and the listed characters become '_': "art/1" becomes "art_1". An empty name
  // becomes "layer".
  std::string out;
  for (const char c : name) {
    out += std::strchr("<>/\\\":;?*|=`", c) || static_cast<unsigned char>(c) < 0x20 ? '_' : c;
  }
  return out.empty() ? "layer" : out;
}

// The DXF lineweight (hundredths of a mm) of the standard ones nearest to the stroke width.
int DxfLineweight(double mm) {
  // The comparison is strict, so a tie keeps the smaller weight; 0.1 mm (10) lies 1 from 9 and 3
  // from 13, so it gets 9. Anything above 2.11 mm gets 211.
  static constexpr int kWeights[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                     53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  int best = kWeights[0];
  for (const int w : kWeights) {
    if (std::abs(w - mm * 100.0) < std::abs(best - mm * 100.0)) best = w;
  }
  return best;
}

// A grey as an AutoCAD colour index: 7 (black on a white sheet) for dark lines, 8 or 9 (greys)
// for lighter ones.
int DxfColour(std::uint8_t grey) {
  // Grey 0..95 maps to 7, 96..175 to 8 and 176..255 to 9; for example, grey 128 gives 8.
  return grey < 96 ? 7 : grey < 176 ? 8 : 9;
}

}  // namespace

// The DXF text of one page: kept layers and their DXF names are held in parallel. The distinct
// names are sorted and deduplicated, and "0" is removed because layer 0 is always written first
// with fixed attributes.
std::string DxfDocument(const VectorPage& page, const VectorWriteOptions& options) {
  DL_Dxf dxf;
  MemoryDxfWriter dw;
  std::vector<const VectorLayer*> layers;
  std::vector<std::string> names;
  for (const VectorLayer& layer : page.layers) {
    if (Skipped(layer, options)) continue;
    layers.push_back(&layer);
    names.push_back(DxfLayerName(layer.name));
  }
  std::vector<std::string> distinct(names);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::erase(distinct, "0");

  // writeHeader opens the HEADER section; the unit, measurement and extent variables go in before
  // sectionEnd closes it.
  dxf.writeHeader(dw);
  dw.dxfString(9, "$INSUNITS");
  dw.dxfInt(70, 4);  // millimetres
  dw.dxfString(9, "$MEASUREMENT");
  dw.dxfInt(70, 1);  // metric
  dw.dxfString(9, "$EXTMIN");
  dw.dxfReal(10, 0.0);
  dw.dxfReal(20, 0.0);
  dw.dxfReal(30, 0.0);
  dw.dxfString(9, "$EXTMAX");
  dw.dxfReal(10, page.widthMm);
  dw.dxfReal(20, page.heightMm);
  dw.dxfReal(30, 0.0);
  dw.sectionEnd();

  dw.sectionTables();
  dxf.writeVPort(dw);
  dw.tableLinetypes(3);
  dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
  dw.tableEnd();
  // The count includes layer 0 as well as each distinct name.
  dw.tableLayers(static_cast<int>(distinct.size()) + 1);
  dxf.writeLayer(dw, DL_LayerData("0", 0),
                 DL_Attributes(std::string(), 7, DxfLineweight(0.25), "CONTINUOUS", 1.0));
  for (const std::string& name : distinct) {
    // When several layers share a DXF name, such as "art/1" and "art:1" both becoming "art_1", the
    // first one's grey and stroke width define the shared layer.
    const auto at = std::find(names.begin(), names.end(), name) - names.begin();
    const VectorLayer& layer = *layers[static_cast<std::size_t>(at)];
    dxf.writeLayer(dw, DL_LayerData(name, 0),
                   DL_Attributes(std::string(), DxfColour(layer.grey),
                                 DxfLineweight(layer.strokeWidthMm), "CONTINUOUS", 1.0));
  }
  dw.tableEnd();
  dw.tableStyle(1);
  dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "DejaVuSans.ttf", ""));
  dw.tableEnd();
  dxf.writeView(dw);
  dxf.writeUcs(dw);
  dw.tableAppid(1);
  dxf.writeAppid(dw, "ACAD");
  dw.tableEnd();
  dxf.writeDimStyle(dw, 2.5, 0.625, 0.625, 0.625, 2.5);
  dxf.writeBlockRecord(dw);
  dw.tableEnd();
  dw.sectionEnd();

  dw.sectionBlocks();
  dxf.writeBlock(dw, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(dw, "*Model_Space");
  dxf.writeBlock(dw, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(dw, "*Paper_Space");
  dxf.writeBlock(dw, DL_BlockData("*Paper_Space0", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(dw, "*Paper_Space0");
  dw.sectionEnd();

  // DXF's y axis points up: the sheet's bottom-left corner is the origin.
  const double top = page.heightMm;
  // Flips y: a point 10 mm from the top of a 297 mm sheet is written at y 287.
  dw.sectionEntities();
  for (std::size_t k = 0; k < layers.size(); ++k) {
    const VectorLayer& layer = *layers[k];
    // Colour and lineweight by layer (256 and -1), so that a layer's settings govern.
    const DL_Attributes attributes(names[k], 256, -1, "BYLAYER", 1.0);
    const auto polyline = [&](const std::vector<PathPoint>& points, bool closed) {
      // Fewer than two points make no polyline; flag 1 marks a closed polyline.
      if (points.size() < 2) return;
      dxf.writePolyline(dw, DL_PolylineData(static_cast<int>(points.size()), 0, 0, closed ? 1 : 0),
                        attributes);
      for (const PathPoint& p : points) dxf.writeVertex(dw, DL_VertexData(p.x, top - p.y));
      dxf.writePolylineEnd(dw);
    };
    for (const VectorPath& path : layer.paths) {
      std::vector<PathPoint> points = FlattenPath(path, options.flattenToleranceMm);
      // A closed polyline closes itself: its last point is not the start again.
      if (path.closed && points.size() > 2) points.pop_back();
      polyline(points, path.closed);
    }
    for (const VectorText& text : layer.texts) {
      if (text.text.empty()) continue;
      if (options.textAsOutlines) {
        for (const VectorPath& outline : TextOutlines(text)) {
          std::vector<PathPoint> points = FlattenPath(outline, options.flattenToleranceMm);
          // Outlines are always written as closed, so the repeated start is dropped whenever more
          // than two points remain.
          if (points.size() > 2) points.pop_back();
          polyline(points, true);
        }
        continue;
      }
      const bool middle = text.anchor == VectorText::Anchor::Middle;
      const double x = text.origin.x, y = top - text.origin.y;
      // Centred text is placed by its alignment point (group 11/21), left text by its insertion
      // point; DXF's text height is that of capitals, about 0.73 of the font size.
      dxf.writeText(dw,
                    DL_TextData(x, y, 0.0, x, y, 0.0, text.sizeMm * 0.729, 1.0, 0, middle ? 1 : 0,
                                0, text.text, "Standard", 0.0),
                    attributes);
    }
  }
  dw.sectionEnd();
  dxf.writeObjects(dw);
  dxf.writeObjectsEnd(dw);
  dw.dxfEOF();
  return dw.text();
}

// ---- SVG ----

std::string SvgDocument(const VectorPage& page, const VectorWriteOptions& options) {
  // Width and height are given in mm and the viewBox uses the same numbers, so one user unit is
  // one millimetre.
  const std::string w = Number(page.widthMm), h = Number(page.heightMm);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"\n"
      "     xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\"\n"
      "     version=\"1.1\" width=\"" +
      w + "mm\" height=\"" + h + "mm\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  std::set<std::string> ids;
  for (const VectorLayer& layer : page.layers) {
    if (Skipped(layer, options)) continue;
    const std::string colour = GreyColour(layer.grey);
    // Each layer is a group that Inkscape treats as a layer. The stroke settings and fill none are
    // set on the group, and its paths inherit them.
    svg += "<g id=\"" + LayerId(layer.name, ids) +
           "\" inkscape:groupmode=\"layer\" inkscape:label=\"" + XmlEscaped(layer.name) +
           "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" +
           Number(layer.strokeWidthMm) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    for (const VectorImage& image : layer.images) {
      if (!image.pixels || image.pixels->empty() || !(image.width > 0.0 && image.height > 0.0))
        continue;
      // The picture is embedded as a base64 PNG data URI. preserveAspectRatio none stretches it to
      // fill the rectangle, as the PDF's scaling does.
      svg += "<image x=\"" + Number(image.x) + "\" y=\"" + Number(image.y) + "\" width=\"" +
             Number(image.width) + "\" height=\"" + Number(image.height) + "\" opacity=\"" +
             Number(std::clamp(image.opacity, 0.0, 1.0), 3) +
             "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64," +
             Base64(PngBytes(*image.pixels)) + "\"/>\n";
    }
    for (const VectorPath& path : layer.paths) svg += "<path d=\"" + SvgPathData(path) + "\"/>\n";
    for (const VectorText& text : layer.texts) {
      if (text.text.empty()) continue;
      if (options.textAsOutlines) {
        std::string d;
        for (const VectorPath& outline : TextOutlines(text)) d += SvgPathData(outline);
        // Sets a fill and no stroke on the outline path, overriding the group's fill none.
        svg += "<path fill=\"" + colour + "\" stroke=\"none\" d=\"" + d + "\"/>\n";
        continue;
      }
      svg += "<text x=\"" + Number(text.origin.x) + "\" y=\"" + Number(text.origin.y) +
             "\" font-family=\"" + kLineArtFont + "\" font-size=\"" + Number(text.sizeMm) + "\"" +
             (text.anchor == VectorText::Anchor::Middle ? " text-anchor=\"middle\"" : "") +
             " fill=\"" + colour + "\" stroke=\"none\">" + XmlEscaped(text.text) + "</text>\n";
    }
    svg += "</g>\n";
  }
  svg += "</svg>\n";
  return svg;
}

// ---- G-code ----

std::string GcodeProgram(const VectorPage& page, const VectorWriteOptions& options) {
  // Normalises the pen commands: a trailing carriage return and empty lines are dropped, and every
  // line ends with a line feed. "M3\r\n\r\nG4" becomes "M3\nG4\n"; empty text becomes "".
  const auto lines = [](const std::string& commands) {
    std::string out;
    std::istringstream in(commands);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) out += line + "\n";
    }
    return out;
  };
  const std::string up = lines(options.penUp), down = lines(options.penDown);
  const double top = page.heightMm;
  // A feed that is not positive, NaN included, becomes 1500 mm per minute.
  const std::string feed =
      Number(options.feedMmPerMinute > 0.0 ? options.feedMmPerMinute : 1500.0, 1);
  std::string g = "; Lustrowidy line art for a pen plotter: " + Number(page.widthMm) + " x " +
                  Number(page.heightMm) +
                  " mm, origin at the sheet's bottom-left corner, X right, Y up\n"
                  "G21 ; millimetres\nG90 ; absolute\n" +
                  up;
  // Each stroke is a rapid move to its first point, then pen down, then feed moves, then pen up.
  // Only the first G1 carries F, since feed is modal. For points (0,0) and (10,0) on a 297 mm
  // page: "G0 X0 Y297", then pen down, then "G1 X10 Y297 F1500".
  const auto draw = [&](const std::vector<PathPoint>& points) {
    if (points.size() < 2) return;
    g += "G0 X" + Number(points[0].x) + " Y" + Number(top - points[0].y) + "\n" + down;
    g += "G1 X" + Number(points[1].x) + " Y" + Number(top - points[1].y) + " F" + feed + "\n";
    for (std::size_t k = 2; k < points.size(); ++k) {
      g += "G1 X" + Number(points[k].x) + " Y" + Number(top - points[k].y) + "\n";
    }
    g += up;
  };
  for (const VectorLayer& layer : page.layers) {
    if (Skipped(layer, options)) continue;
    g += "; layer " + layer.name + "\n";
    for (const VectorPath& path : layer.paths) draw(FlattenPath(path, options.flattenToleranceMm));
    for (const VectorText& text : layer.texts) {
      if (text.text.empty()) continue;
      if (!options.gcodeTexts) {
        std::string shown;
        // Line breaks become spaces so the skipped text stays inside one comment line.
        for (const char c : text.text) shown += c == '\n' || c == '\r' ? ' ' : c;
        g += "; text skipped: " + shown + "\n";
        continue;
      }
      for (const VectorPath& outline : TextOutlines(text))
        draw(FlattenPath(outline, options.flattenToleranceMm));
    }
  }
  // Every stroke ends with the pen up, so the final return to the origin moves with the pen
  // lifted; M2 then ends the program.
  g += "G0 X0 Y0\nM2\n";
  return g;
}

std::optional<VectorFormat> VectorFormatOf(const std::string& path) {
  const std::string extension = ExtensionOf(path);
  if (ExtensionIs(extension, "svg")) return VectorFormat::Svg;
  if (ExtensionIs(extension, "pdf")) return VectorFormat::Pdf;
  if (ExtensionIs(extension, "dxf")) return VectorFormat::Dxf;
  // ".nc" and ".ngc" are also taken as G-code; any other extension gives no format.
  if (ExtensionIs(extension, "gcode") || ExtensionIs(extension, "nc") ||
      ExtensionIs(extension, "ngc"))
    return VectorFormat::Gcode;
  return std::nullopt;
}

std::vector<std::string> VectorFileNames(const std::string& path, std::size_t pageCount) {
  const std::optional<VectorFormat> format = VectorFormatOf(path);
  // A PDF holds every page in one file, so one page or a PDF keeps the name as given (so does a
  // count of 0).
  if (pageCount <= 1 || format == VectorFormat::Pdf) return {path};
  const std::string extension = ExtensionOf(path);
  // Drops the extension and the dot before it: "art.svg" for 3 pages gives "art-1.svg",
  // "art-2.svg" and "art-3.svg", and "art" gives "art-1" and so on.
  const std::string stem =
      extension.empty() ? path : path.substr(0, path.size() - extension.size() - 1);
  std::vector<std::string> names;
  for (std::size_t k = 1; k <= pageCount; ++k) {
    names.push_back(stem + "-" + std::to_string(k) + (extension.empty() ? "" : "." + extension));
  }
  return names;
}

std::vector<std::string> WriteVectorPages(const std::vector<VectorPage>& pages,
                                          const std::string& path,
                                          const VectorWriteOptions& options, OutputStage* stage) {
  // Format and page checks both come before any file is opened, so a refused call writes nothing.
  const std::optional<VectorFormat> format = VectorFormatOf(path);
  if (!format) {
    throw StudioError("The line art file \"" + path +
                      "\" needs the extension .svg, .pdf, .dxf or .gcode");
  }
  CheckPages(pages);
  OutputStage own;
  // A caller's stage is left for the caller to commit; otherwise a local stage is committed here,
  // after every page has been written.
  OutputStage* into = stage ? stage : &own;
  const std::vector<std::string> names = VectorFileNames(path, pages.size());
  if (*format == VectorFormat::Pdf) {
    WritePdf(pages, path, options, into);
  } else {
    for (std::size_t k = 0; k < pages.size(); ++k) {
      const std::string text = *format == VectorFormat::Svg   ? SvgDocument(pages[k], options)
                               : *format == VectorFormat::Dxf ? DxfDocument(pages[k], options)
                                                              : GcodeProgram(pages[k], options);
      WriteText(text, names[k], into);
    }
  }
  if (!stage) own.commit();
  // Returns the names written: for a PDF, only the path itself.
  return names;
}

}  // namespace lustrowidy
