// Building the mesh: trace the grid on every thread, measure the interpolation error on a
// sample of cells and trace a finer grid if it is too large, then cut the cells with corners
// that show no print into smaller cells, keeping those whose corners all land.
#include "studio/print_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "studio/parallel.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

constexpr int kMaxVertices = 6 * 1000 * 1000;
constexpr int kCutDepth = 5;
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
  int columns = 0;
  int rows = 0;
  if (polar_) {
    // Rays closer to the axis than the cone's own test allows (a squared distance of 1e-7 mm^2)
    // miss; the ring starts well outside that.
    const double mmPerPixel = std::max(plan.layout.pictureWidthMm / pw, 1e-9);
    innerRadius_ = std::max(0.1, 10.0 * std::sqrt(1e-7) / mmPerPixel);
    for (const double x : {0.0, pw}) {
      for (const double y : {0.0, ph}) {
        outerRadius_ = std::max(outerRadius_, Distance(x, y, apexX_, apexY_));
      }
    }
    columns = 512;
    rows = 97;
  } else if (pw >= ph) {
    columns = 193;
    rows = std::max(9, static_cast<int>(std::lround(192.0 * ph / pw)) + 1);
  } else {
    rows = 193;
    columns = std::max(9, static_cast<int>(std::lround(192.0 * pw / ph)) + 1);
  }
  build(columns, rows, threads, stop);
  measuredError_ = sampleError(threads);
  if (measuredError_ > tolerance) {
    // The error of linear interpolation falls with the square of the cell size.
    double factor = std::sqrt(measuredError_ / tolerance) * 1.15;
    const double most = std::sqrt(static_cast<double>(kMaxVertices) / (double(columns) * rows));
    factor = std::min(factor, most);
    if (factor > 1.05) {
      build(static_cast<int>(columns * factor), static_cast<int>((rows - 1) * factor) + 1, threads,
            stop);
      measuredError_ = sampleError(threads);
    }
  }
  cutMixedCells(threads, stop);
}

void PrintMesh::pictureAt(double u, double v, double& x, double& y) const {
  if (polar_) {
    const double angle = 2.0 * std::numbers::pi * u / columns_;
    const double radius = innerRadius_ + (outerRadius_ - innerRadius_) * v / (rows_ - 1);
    x = apexX_ + radius * std::cos(angle);
    y = apexY_ + radius * std::sin(angle);
  } else {
    x = plan_->pictureWidth * u / (columns_ - 1);
    y = plan_->pictureHeight * v / (rows_ - 1);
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

void PrintMesh::build(int columns, int rows, int threads, const std::stop_token& stop) {
  columns_ = columns;
  rows_ = rows;
  vertices_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), {});
  ForEachItem(rows, threads, [&](int row) {
    CheckStop(stop);
    for (int column = 0; column < columns; ++column) {
      vertices_[static_cast<std::size_t>(row) * columns + column] = traceAt(column, row);
    }
  });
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

double PrintMesh::sampleError(int threads) const {
  // About 4000 cells, spread evenly; each checked at its centre (on the diagonal the triangles
  // share) and at the middles of two of its edges.
  const int cellRows = rows_ - 1;
  const int stride =
      std::max(1, static_cast<int>(std::sqrt(double(cellColumns()) * cellRows / 4000.0)));
  const int sampledRows = (cellRows + stride - 1) / stride;
  std::vector<double> worst(static_cast<std::size_t>(sampledRows), 0.0);
  ForEachItem(sampledRows, threads, [&](int k) {
    const int row = k * stride;
    for (int column = 0; column < cellColumns(); column += stride) {
      const MeshVertex& a = vertex(row, column);
      const MeshVertex& b = vertex(row, column + 1);
      const MeshVertex& c = vertex(row + 1, column + 1);
      const MeshVertex& d = vertex(row + 1, column);
      const MeshVertex corners[4] = {a, b, c, d};
      if (!AllLand(corners, 4) || !cellRelevant(row, column)) continue;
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
        worst[static_cast<std::size_t>(k)] = std::max(worst[static_cast<std::size_t>(k)], error);
      }
    }
  });
  return worst.empty() ? 0.0 : *std::max_element(worst.begin(), worst.end());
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
      if (depth == kCutDepth) {
        if (c[0].lands() && c[1].lands() && c[2].lands()) out.push_back({{c[0], c[1], c[2]}});
        if (c[0].lands() && c[2].lands() && c[3].lands()) out.push_back({{c[0], c[2], c[3]}});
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
  buckets.bandRows = bandRows;
  const int bands = (rasterHeight + bandRows - 1) / bandRows;
  buckets.start.assign(static_cast<std::size_t>(bands) + 1, 0);
  auto range = [&](int item, int& first, int& last) {
    double yMin = 0.0;
    double yMax = 0.0;
    if (!rowsOf(item, yMin, yMax) || yMax < 0.0 || yMin >= rasterHeight) return false;
    first = std::max(0, static_cast<int>(std::floor(yMin)) / bandRows);
    last =
        std::min(bands - 1,
                 static_cast<int>(std::floor(std::min<double>(yMax, rasterHeight - 1))) / bandRows);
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
