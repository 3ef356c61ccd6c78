// Line art: reading a drawing of 1,000 paths from SVG, and writing a page of 1,000 curved paths
// in each vector format (files in the system's temporary folder).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "lineart/svg_line_art.h"
#include "studio/vector_files.h"

namespace lustrowidy {
namespace {

// 1,000 shapes on a 200 x 200 view box: lines, curves, circles and rectangles in turn, and a
// line of text.
std::string ThousandPathSvg() {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 200\" fill=\"none\" "
      "stroke=\"black\">";
  for (int k = 0; k < 1000; ++k) {
    const double x = 10 + (k % 30) * 6, y = 10 + (k / 30) * 5.5;
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    switch (k % 4) {
      case 0:
        svg += "<path d=\"M" + at + " l5 3\"/>";
        break;
      case 1:
        svg += "<path d=\"M" + at + " c2 -3 4 3 5 0\"/>";
        break;
      case 2:
        svg +=
            "<circle cx=\"" + std::to_string(x) + "\" cy=\"" + std::to_string(y) + "\" r=\"2\"/>";
        break;
      default:
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
               "\" width=\"4\" height=\"3\"/>";
    }
  }
  svg +=
      "<text x=\"10\" y=\"195\" font-size=\"8\" fill=\"black\" stroke=\"none\">Lustrowidy</text>";
  return svg + "</svg>";
}

void BM_ReadSvgThousandPaths(benchmark::State& state) {
  const std::string svg = ThousandPathSvg();
  for (auto _ : state) {
    VectorPicture picture = ReadSvgLineArtText(svg, "bench.svg");
    benchmark::DoNotOptimize(picture.paths.data());
  }
}
BENCHMARK(BM_ReadSvgThousandPaths)->Unit(benchmark::kMillisecond);

// An A4 page of 1,000 S curves and a label on the marks layer.
VectorPage ThousandCurvePage() {
  VectorPage page;
  page.widthMm = 210;
  page.heightMm = 297;
  VectorLayer art;
  art.name = "art";
  for (int k = 0; k < 1000; ++k) {
    const double x = 10 + (k % 25) * 7.5, y = 10 + (k / 25) * 7;
    art.paths.push_back(
        {{x, y}, {{PathSegment::Kind::Cubic, {x + 2, y - 4}, {x + 4, y + 4}, {x + 6, y}}}, false});
  }
  VectorLayer marks;
  marks.name = "marks";
  marks.texts.push_back({{105, 290}, 3.0, VectorText::Anchor::Middle, "print at 100 %"});
  page.layers = {art, marks};
  return page;
}

void BM_WriteThousandCurves(benchmark::State& state, const char* extension) {
  const VectorPage page = ThousandCurvePage();
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("lustrowidy-vector-bench." + std::string(extension)))
                               .string();
  for (auto _ : state) WriteVectorPages({page}, path);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK_CAPTURE(BM_WriteThousandCurves, svg, "svg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteThousandCurves, pdf, "pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteThousandCurves, dxf, "dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteThousandCurves, gcode, "gcode")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lustrowidy
