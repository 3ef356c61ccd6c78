// Building the mesh: trace an even grid on every thread, measure the interpolation error of
// each of its cells and trace a grid spaced by that error if it is too large, then cut the cells
// with corners that show no print into smaller cells, keeping those whose corners all land.
#include "studio/print_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "imaging/clamped_int.h"
#include "studio/studio_error.h"
#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

constexpr int kMaxVertices = 6 * 1000 * 1000;
// Cells with corners that do not land are cut in quarters at least kMinCutDepth times, then on
// while their landing corners lie more than kCutSpread raster pixels apart, kMaxCutDepth times
// at most; the last pieces are cut along the edge of what lands, found by kBisections halvings.
constexpr int kMinCutDepth = 3;
constexpr int kMaxCutDepth = 12;
constexpr double kCutSpread = 0.5;
constexpr int kBisections = 16;
constexpr float kNoLanding = std::numeric_limits<float>::quiet_NaN();

double Distance(double ax, double ay, double bx, double by) {
  return std::hypot(ax - bx, ay - by);
}

bool AllLand(const MeshVertex* corners, int count) {
  for (int k = 0; k < count; ++k) {
    if (!corners[k].lands()) return false;
  }
  return true;
}

void CheckStop(const std::stop_token& stop) {
  if (stop.stop_requested()) throw RenderCancelled();
}

}  // namespace

PrintMesh::PrintMesh(const PrintPlan& plan, double tolerance, int threads,
                     const std::stop_token& stop)
    : plan_(&plan) {
  const double pw = plan.pictureWidth;
  const double ph = plan.pictureHeight;
  // Where the cone's apex shows, in picture pixels.
  const StudioMirror kind = plan.setup.mirror.kind;
  if (kind == StudioMirror::ConeApexUp || kind == StudioMirror::ConeApexDown) {
    double cx = 0.0;
    double cy = 0.0;
    if (ProjectToCamera(plan.geometry, plan.geometry.scene.coneApex, cx, cy)) {
      const double s2 = plan.geometry.scene.cameraScale;
      const double column = static_cast<double>(plan.width / 2) + s2 * cx;
      const double row = plan.height * 0.5 - s2 * cy;
      apexX_ = (column - plan.pictureRect.x) * pw / plan.pictureRect.width;
      apexY_ = (row - plan.pictureRect.y) * ph / plan.pictureRect.height;
      polar_ =
          apexX_ > -0.05 * pw && apexX_ < 1.05 * pw && apexY_ > -0.05 * ph && apexY_ < 1.05 * ph;
    }
  }
  const int most = static_cast<int>(std::min<std::int64_t>(
      kMaxVertices, std::max<std::int64_t>(300000, std::int64_t{plan.width} * plan.height)));
  // The first grid's cells along the picture's longer side: 192, fewer for small rasters.
  const int base =
      std::clamp(static_cast<int>(std::sqrt(double(plan.width) * plan.height) / 6.0), 48, 192);
  int columns = 0;
  int rows = 0;
  double columnEnd = 0.0;
  double rowStart = 0.0;
  double rowEnd = 0.0;
  if (polar_) {
    // Rays closer to the axis than the cone's own test allows (a squared distance of 1e-7 mm^2)
    // miss; the ring starts well outside that.
    const double mmPerPixel = std::max(plan.layout.pictureWidthMm / pw, 1e-9);
    closestRadius_ = 2.0 * std::sqrt(1e-7) / mmPerPixel;
    innerRadius_ = std::max(0.1, 5.0 * closestRadius_);
    double outer = 0.0;
    for (const double x : {0.0, pw}) {
      for (const double y : {0.0, ph}) outer = std::max(outer, Distance(x, y, apexX_, apexY_));
    }
    columns = 8 * base / 3;
    rows = base / 2 + 1;
    columnEnd = 2.0 * std::numbers::pi;
    rowStart = innerRadius_;
    rowEnd = outer;
  } else {
    columns = pw >= ph ? base + 1 : std::max(9, ClampedTo(std::round(base * pw / ph)) + 1);
    rows = pw >= ph ? std::max(9, ClampedTo(std::round(base * ph / pw)) + 1) : base + 1;
    columnEnd = pw;
    rowStart = 0.0;
    rowEnd = ph;
  }
  // A first grid, even; then one whose columns and rows are spaced by the error measured in
  // each column and row of cells of the first, since the error gathers in strips (the sides
  // of a cylinder, the rim of a ball, the ring round a cone's apex).
  const int cellColumns = polar_ ? columns : columns - 1;
  std::vector<double> columnAt(static_cast<std::size_t>(cellColumns) + 1);
  std::vector<double> rowAt(static_cast<std::size_t>(rows));
  for (int c = 0; c <= cellColumns; ++c)
    columnAt[static_cast<std::size_t>(c)] = columnEnd * c / cellColumns;
  for (int r = 0; r < rows; ++r) {
    rowAt[static_cast<std::size_t>(r)] = rowStart + (rowEnd - rowStart) * r / (rows - 1);
  }
  build(std::move(columnAt), std::move(rowAt), threads, stop);
  std::vector<double> columnErrors;
  std::vector<double> rowErrors;
  measuredError_ = sampleError(threads, 1, &columnErrors, &rowErrors);
  if (measuredError_ > tolerance) {
    std::vector<double> columnWants(columnErrors.size());
    std::vector<double> rowWants(rowErrors.size());
    // The error of linear interpolation falls with the square of the cell size.
    const auto wants = [tolerance](double error) {
      return std::max(1.0, std::sqrt(error / tolerance) * 1.15);
    };
    double columnCells = 0.0;
    double rowCells = 0.0;
    for (std::size_t k = 0; k < columnErrors.size(); ++k)
      columnCells += columnWants[k] = wants(columnErrors[k]);
    for (std::size_t k = 0; k < rowErrors.size(); ++k)
      rowCells += rowWants[k] = wants(rowErrors[k]);
    const double scale = std::min(1.0, std::sqrt(most / (columnCells * rowCells)));
    build(Respaced(columnParams_, columnWants, scale), Respaced(rowParams_, rowWants, scale),
          threads, stop);
    measuredError_ = sampleError(threads, 0);
  }
  cutMixedCells(threads, stop);
}

void PrintMesh::pictureAt(double u, double v, double& x, double& y) const {
  const auto at = [](const std::vector<double>& params, double index) {
    const std::size_t last = params.size() - 1;
    const std::size_t k = std::min(static_cast<std::size_t>(index), last - 1);
    return params[k] + (params[k + 1] - params[k]) * (index - static_cast<double>(k));
  };
  const double column = at(columnParams_, u);
  const double row = at(rowParams_, v);
  if (polar_) {
    x = apexX_ + row * std::cos(column);
    y = apexY_ + row * std::sin(column);
  } else {
    x = column;
    y = row;
  }
}

MeshVertex PrintMesh::traceAt(double u, double v) const {
  double x = 0.0;
  double y = 0.0;
  pictureAt(u, v, x, y);
  const PrintPoint point = TracePicturePoint(*plan_, x, y);
  MeshVertex vertex;
  vertex.pictureX = static_cast<float>(x);
  vertex.pictureY = static_cast<float>(y);
  vertex.x = point.valid ? static_cast<float>(point.x) : kNoLanding;
  vertex.y = point.valid ? static_cast<float>(point.y) : kNoLanding;
  return vertex;
}

void PrintMesh::build(std::vector<double> columnAt, std::vector<double> rowAt, int threads,
                      const std::stop_token& stop) {
  // The column table holds one more entry than columns for the wrapping polar grid: the end
  // of its last cell, a full turn on.
  columnParams_ = std::move(columnAt);
  rowParams_ = std::move(rowAt);
  columns_ = static_cast<int>(columnParams_.size()) - (polar_ ? 1 : 0);
  rows_ = static_cast<int>(rowParams_.size());
  vertices_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), {});
  ForEachItem(rows_, threads, [&](int row) {
    CheckStop(stop);
    for (int column = 0; column < columns_; ++column) {
      vertices_[static_cast<std::size_t>(row) * columns_ + column] = traceAt(column, row);
    }
  });
}

std::vector<double> PrintMesh::Respaced(const std::vector<double>& params,
                                        const std::vector<double>& wants, double scale) {
  // Cells wanted in each old cell, added up; the new vertices divide that sum evenly.
  std::vector<double> cumulative(params.size(), 0.0);
  for (std::size_t k = 0; k < wants.size(); ++k)
    cumulative[k + 1] = cumulative[k] + wants[k] * scale;
  const int cells =
      std::max(static_cast<int>(wants.size()) / 2, ClampedTo(std::ceil(cumulative.back())));
  std::vector<double> respaced(static_cast<std::size_t>(cells) + 1);
  std::size_t k = 0;
  for (int c = 0; c <= cells; ++c) {
    const double target = cumulative.back() * c / cells;
    while (k + 2 < cumulative.size() && cumulative[k + 1] < target) ++k;
    const double span = cumulative[k + 1] - cumulative[k];
    const double within = span > 0.0 ? std::clamp((target - cumulative[k]) / span, 0.0, 1.0) : 0.0;
    respaced[static_cast<std::size_t>(c)] = params[k] + (params[k + 1] - params[k]) * within;
  }
  respaced.front() = params.front();
  respaced.back() = params.back();
  return respaced;
}

const MeshVertex& PrintMesh::vertex(int row, int column) const {
  if (polar_ && column >= columns_) column -= columns_;
  return vertices_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                   static_cast<std::size_t>(column)];
}

bool PrintMesh::cellRelevant(int row, int column) const {
  if (!polar_) return true;
  // Polar cells beyond the picture show nothing of it.
  double xMin = std::numeric_limits<double>::infinity();
  double xMax = -xMin;
  double yMin = xMin;
  double yMax = -xMin;
  for (const MeshVertex* v : {&vertex(row, column), &vertex(row, column + 1),
                              &vertex(row + 1, column), &vertex(row + 1, column + 1)}) {
    xMin = std::min<double>(xMin, v->pictureX);
    xMax = std::max<double>(xMax, v->pictureX);
    yMin = std::min<double>(yMin, v->pictureY);
    yMax = std::max<double>(yMax, v->pictureY);
  }
  constexpr double kBulge = 1.0;  // the arc of a ring cell bulges past its corners
  return xMax >= -kBulge && xMin <= plan_->pictureWidth + kBulge && yMax >= -kBulge &&
         yMin <= plan_->pictureHeight + kBulge;
}

bool PrintMesh::cellTriangles(int cell, MeshTriangle triangles[2]) const {
  const int row = cell / cellColumns();
  const int column = cell % cellColumns();
  const MeshVertex corners[4] = {vertex(row, column), vertex(row, column + 1),
                                 vertex(row + 1, column + 1), vertex(row + 1, column)};
  if (!AllLand(corners, 4) || !cellRelevant(row, column)) return false;
  triangles[0] = {{corners[0], corners[1], corners[2]}};
  triangles[1] = {{corners[0], corners[2], corners[3]}};
  return true;
}

bool PrintMesh::offRaster(const MeshVertex* corners) const {
  // Cells landing wholly beyond the raster (grazing rays land far off) draw nothing, whatever
  // their error.
  bool left = true, right = true, above = true, below = true;
  for (int k = 0; k < 4; ++k) {
    left = left && corners[k].x < 0.0f;
    right = right && corners[k].x >= static_cast<float>(plan_->width);
    above = above && corners[k].y < 0.0f;
    below = below && corners[k].y >= static_cast<float>(plan_->height);
  }
  return left || right || above || below;
}

double PrintMesh::sampleError(int threads, int stride, std::vector<double>* byColumn,
                              std::vector<double>* byRow) const {
  // Each sampled cell is checked at its centre (on the diagonal its triangles share) and at the
  // middles of two of its edges. Stride 0: about 4000 cells spread evenly.
  const int cellRows = rows_ - 1;
  if (stride <= 0) {
    stride = std::max(1, static_cast<int>(std::sqrt(double(cellColumns()) * cellRows / 4000.0)));
  }
  const int sampledRows = (cellRows + stride - 1) / stride;
  std::vector<std::vector<double>> errors(
      static_cast<std::size_t>(sampledRows),
      std::vector<double>(static_cast<std::size_t>(cellColumns()), 0.0));
  ForEachItem(sampledRows, threads, [&](int k) {
    const int row = k * stride;
    std::vector<double>& rowErrors = errors[static_cast<std::size_t>(k)];
    for (int column = 0; column < cellColumns(); column += stride) {
      const MeshVertex& a = vertex(row, column);
      const MeshVertex& b = vertex(row, column + 1);
      const MeshVertex& c = vertex(row + 1, column + 1);
      const MeshVertex& d = vertex(row + 1, column);
      const MeshVertex corners[4] = {a, b, c, d};
      if (!AllLand(corners, 4) || !cellRelevant(row, column) || offRaster(corners)) continue;
      const struct {
        double u, v;
        const MeshVertex &p, &q;
      } probes[3] = {{column + 0.5, row + 0.5, a, c},
                     {column + 0.5, row + 0.0, a, b},
                     {column + 0.0, row + 0.5, a, d}};
      for (const auto& probe : probes) {
        const MeshVertex exact = traceAt(probe.u, probe.v);
        if (!exact.lands()) continue;
        const double error = Distance(exact.x, exact.y, (double(probe.p.x) + probe.q.x) / 2.0,
                                      (double(probe.p.y) + probe.q.y) / 2.0);
        double& cell = rowErrors[static_cast<std::size_t>(column)];
        cell = std::max(cell, error);
      }
    }
  });
  double worst = 0.0;
  if (byColumn) byColumn->assign(static_cast<std::size_t>(cellColumns()), 0.0);
  if (byRow) byRow->assign(static_cast<std::size_t>(cellRows), 0.0);
  for (int k = 0; k < sampledRows; ++k) {
    for (int column = 0; column < cellColumns(); ++column) {
      const double error = errors[static_cast<std::size_t>(k)][static_cast<std::size_t>(column)];
      worst = std::max(worst, error);
      if (byColumn)
        (*byColumn)[static_cast<std::size_t>(column)] =
            std::max((*byColumn)[static_cast<std::size_t>(column)], error);
      if (byRow)
        (*byRow)[static_cast<std::size_t>(k * stride)] =
            std::max((*byRow)[static_cast<std::size_t>(k * stride)], error);
    }
  }
  return worst;
}

void PrintMesh::cutMixedCells(int threads, const std::stop_token& stop) {
  std::vector<int> mixed;
  for (int row = 0; row + 1 < rows_; ++row) {
    for (int column = 0; column < cellColumns(); ++column) {
      int landing = 0;
      for (const MeshVertex* v : {&vertex(row, column), &vertex(row, column + 1),
                                  &vertex(row + 1, column), &vertex(row + 1, column + 1)}) {
        landing += v->lands() ? 1 : 0;
      }
      if (landing > 0 && landing < 4 && cellRelevant(row, column)) {
        mixed.push_back(row * cellColumns() + column);
      }
    }
  }
  std::vector<std::vector<MeshTriangle>> pieces(mixed.size());
  ForEachItem(static_cast<int>(mixed.size()), threads, [&](int k) {
    CheckStop(stop);
    const int row = mixed[static_cast<std::size_t>(k)] / cellColumns();
    const int column = mixed[static_cast<std::size_t>(k)] % cellColumns();
    std::vector<MeshTriangle>& out = pieces[static_cast<std::size_t>(k)];
    // Corners in the order (u0, v0), (u1, v0), (u1, v1), (u0, v1).
    auto cut = [&](auto& self, double u0, double v0, double size, const MeshVertex(&c)[4],
                   int depth) -> void {
      if (AllLand(c, 4)) {
        out.push_back({{c[0], c[1], c[2]}});
        out.push_back({{c[0], c[2], c[3]}});
        return;
      }
      const double at[4][2] = {{u0, v0}, {u0 + size, v0}, {u0 + size, v0 + size}, {u0, v0 + size}};
      // How far apart the landing corners lie, and whether they all lie off the raster.
      double spread = 0.0;
      int landing = 0;
      bool offLeft = true, offRight = true, offAbove = true, offBelow = true;
      for (int k = 0; k < 4; ++k) {
        if (!c[k].lands()) continue;
        ++landing;
        offLeft = offLeft && c[k].x < 0.0f;
        offRight = offRight && c[k].x >= static_cast<float>(plan_->width);
        offAbove = offAbove && c[k].y < 0.0f;
        offBelow = offBelow && c[k].y >= static_cast<float>(plan_->height);
        for (int j = 0; j < k; ++j) {
          if (c[j].lands()) spread = std::max(spread, Distance(c[k].x, c[k].y, c[j].x, c[j].y));
        }
      }
      const bool off = landing > 0 && (offLeft || offRight || offAbove || offBelow);
      if (depth >= kMaxCutDepth || (depth >= kMinCutDepth && (spread <= kCutSpread || off))) {
        if (landing == 0) return;
        // The piece cut along the edge of what lands: its landing corners and, on each side
        // from a landing corner to one that does not land, the last point that lands.
        MeshVertex polygon[8];
        int count = 0;
        for (int k = 0; k < 4; ++k) {
          const int next = (k + 1) % 4;
          if (c[k].lands()) polygon[count++] = c[k];
          if (c[k].lands() == c[next].lands()) continue;
          const int from = c[k].lands() ? k : next;
          const int to = c[k].lands() ? next : k;
          double lo = 0.0;
          double hi = 1.0;
          MeshVertex last = c[from];
          for (int step = 0; step < kBisections; ++step) {
            const double t = (lo + hi) / 2.0;
            const MeshVertex probe = traceAt(at[from][0] + (at[to][0] - at[from][0]) * t,
                                             at[from][1] + (at[to][1] - at[from][1]) * t);
            if (probe.lands()) {
              lo = t;
              last = probe;
            } else {
              hi = t;
            }
          }
          polygon[count++] = last;
        }
        for (int k = 1; k + 1 < count; ++k)
          out.push_back({{polygon[0], polygon[k], polygon[k + 1]}});
        return;
      }
      const double half = size / 2.0;
      const MeshVertex top = traceAt(u0 + half, v0);
      const MeshVertex right = traceAt(u0 + size, v0 + half);
      const MeshVertex bottom = traceAt(u0 + half, v0 + size);
      const MeshVertex left = traceAt(u0, v0 + half);
      const MeshVertex centre = traceAt(u0 + half, v0 + half);
      const MeshVertex quarters[4][4] = {{c[0], top, centre, left},
                                         {top, c[1], right, centre},
                                         {centre, right, c[2], bottom},
                                         {left, centre, bottom, c[3]}};
      const double offsets[4][2] = {{0, 0}, {half, 0}, {half, half}, {0, half}};
      for (int q = 0; q < 4; ++q) {
        self(self, u0 + offsets[q][0], v0 + offsets[q][1], half, quarters[q], depth + 1);
      }
    };
    const MeshVertex corners[4] = {vertex(row, column), vertex(row, column + 1),
                                   vertex(row + 1, column + 1), vertex(row + 1, column)};
    cut(cut, column, row, 1.0, corners, 0);
  });
  extra_.clear();
  for (const auto& piece : pieces) extra_.insert(extra_.end(), piece.begin(), piece.end());
}

namespace {

// Buckets of items by the bands their rows reach, built in two passes (count, then fill).
template <typename RowsOf>
BandBuckets Bucket(int count, int bandRows, int rasterHeight, RowsOf rowsOf) {
  BandBuckets buckets;
  const int bands = (rasterHeight + bandRows - 1) / bandRows;
  buckets.start.assign(static_cast<std::size_t>(bands) + 1, 0);
  auto range = [&](int item, int& first, int& last) {
    double yMin = 0.0;
    double yMax = 0.0;
    if (!rowsOf(item, yMin, yMax) || yMax < 0.0 || yMin >= rasterHeight) return false;
    first = std::max(0, ClampedTo(std::floor(yMin)) / bandRows);
    last = std::min(bands - 1,
                    ClampedTo(std::floor(std::min<double>(yMax, rasterHeight - 1))) / bandRows);
    return first <= last;
  };
  for (int item = 0; item < count; ++item) {
    int first = 0;
    int last = 0;
    if (!range(item, first, last)) continue;
    for (int band = first; band <= last; ++band)
      ++buckets.start[static_cast<std::size_t>(band) + 1];
  }
  for (int band = 0; band < bands; ++band) {
    buckets.start[static_cast<std::size_t>(band) + 1] +=
        buckets.start[static_cast<std::size_t>(band)];
  }
  buckets.items.resize(buckets.start.back());
  std::vector<std::uint32_t> fill(buckets.start.begin(), buckets.start.end() - 1);
  for (int item = 0; item < count; ++item) {
    int first = 0;
    int last = 0;
    if (!range(item, first, last)) continue;
    for (int band = first; band <= last; ++band) {
      buckets.items[fill[static_cast<std::size_t>(band)]++] = static_cast<std::uint32_t>(item);
    }
  }
  return buckets;
}

// The rows a triangle reaches, false when it lies off the raster's columns.
bool TriangleRows(const MeshVertex* corners, int count, int rasterWidth, double& yMin,
                  double& yMax) {
  double xMin = corners[0].x;
  double xMax = corners[0].x;
  yMin = corners[0].y;
  yMax = corners[0].y;
  for (int k = 1; k < count; ++k) {
    xMin = std::min<double>(xMin, corners[k].x);
    xMax = std::max<double>(xMax, corners[k].x);
    yMin = std::min<double>(yMin, corners[k].y);
    yMax = std::max<double>(yMax, corners[k].y);
  }
  return xMax >= 0.0 && xMin < rasterWidth;
}

}  // namespace

BandBuckets PrintMesh::cellBuckets(int bandRows, int rasterWidth, int rasterHeight) const {
  return Bucket(cellCount(), bandRows, rasterHeight, [&](int cell, double& yMin, double& yMax) {
    MeshTriangle triangles[2];
    if (!cellTriangles(cell, triangles)) return false;
    const MeshVertex corners[4] = {triangles[0].corner[0], triangles[0].corner[1],
                                   triangles[0].corner[2], triangles[1].corner[2]};
    return TriangleRows(corners, 4, rasterWidth, yMin, yMax);
  });
}

BandBuckets PrintMesh::extraBuckets(int bandRows, int rasterWidth, int rasterHeight) const {
  return Bucket(static_cast<int>(extra_.size()), bandRows, rasterHeight,
                [&](int k, double& yMin, double& yMax) {
                  return TriangleRows(extra_[static_cast<std::size_t>(k)].corner, 3, rasterWidth,
                                      yMin, yMax);
                });
}

}  // namespace lustrowidy
