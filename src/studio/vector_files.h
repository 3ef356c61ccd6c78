// Writing line art to the files plotters, cutters and lasers take, chosen by the file name's
// extension: SVG (page size in millimetres, each layer a group an editor shows as a layer), PDF
// (page size in points from millimetres, each layer optional content a viewer can hide), DXF
// (in millimetres, each layer a DXF layer) and G-code for a pen plotter.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "studio/vector_drawing.h"

namespace lustrowidy {

class OutputStage;

enum class VectorFormat { Svg, Pdf, Dxf, Gcode };

// The format the extension names (.svg, .pdf, .dxf; .gcode, .nc, .ngc), letter case aside.
std::optional<VectorFormat> VectorFormatOf(const std::string& path);

struct VectorWriteOptions {
  // Layers left out by name (e.g. "marks", so that a cutter gets the art alone).
  std::vector<std::string> skipLayers;
  // SVG, PDF and DXF: texts as the filled outlines of their letters (for machines that cannot
  // draw a font) instead of text. G-code always draws texts as outlines, unless gcodeTexts is
  // false.
  bool textAsOutlines = false;
  // DXF and G-code: cubics become lines within this distance of the curve (mm).
  double flattenToleranceMm = 0.01;
  // G-code: the lines that lift and lower the pen (several lines separated by '\n'), the feed
  // rate of drawing moves in mm/min, and whether texts are drawn (as the outlines of their
  // letters) or skipped (a comment names each one skipped).
  std::string penUp = "G0 Z5";
  std::string penDown = "G0 Z0";
  double feedMmPerMinute = 1500.0;
  bool gcodeTexts = true;
};

// The files the pages go to: one PDF holds every page; the other formats hold one page each,
// so several pages go to NAME-1.EXT, NAME-2.EXT, ... beside the name given (a single page to
// the name itself).
std::vector<std::string> VectorFileNames(const std::string& path, std::size_t pageCount);

// Writes the pages (sizes and coordinates in mm, y down from the top-left corner) to path in the
// format its extension names, and returns the files written (VectorFileNames). All or nothing:
// each file is written whole to a temporary first; with a stage the stage puts them in place
// (with the job's other files), without one they are put in place together before returning.
// Images (VectorImage) go into SVG (as PNG data) and PDF; DXF and G-code leave them out.
// Throws StudioError for an unknown extension, no pages or a page without a positive size,
// ImageError "Cannot create file" when a file cannot be written.
//
// PDF: PDF 1.6 asking viewers to print at 100 %; texts in DejaVu Sans (embedded by cairo).
//
// DXF: R2000 ($ACADVER AC1015) with $INSUNITS 4 (mm), y up from the sheet's bottom-left corner;
// every path an LWPOLYLINE, its cubics flattened; texts TEXT entities (style "Standard",
// DejaVu Sans). G-code: millimetres (G21), absolute (G90), X right and Y up from the sheet's
// bottom-left corner; rapid travel (G0) with the pen up, drawing moves (G1) at the feed rate.
std::vector<std::string> WriteVectorPages(const std::vector<VectorPage>& pages,
                                          const std::string& path,
                                          const VectorWriteOptions& options = {},
                                          OutputStage* stage = nullptr);

// The document of one page as SVG text (what WriteVectorPages writes for .svg).
std::string SvgDocument(const VectorPage& page, const VectorWriteOptions& options = {});
// The program of one page as G-code text (what WriteVectorPages writes for .gcode).
std::string GcodeProgram(const VectorPage& page, const VectorWriteOptions& options = {});
// The drawing of one page as DXF text (what WriteVectorPages writes for .dxf).
std::string DxfDocument(const VectorPage& page, const VectorWriteOptions& options = {});

}  // namespace lustrowidy
