// The map from the picture to the print as a mesh of traced rays: a grid of picture points, each
// traced exactly from the eye through the mirror onto the raster, fine enough that between them
// the map is affine within a set tolerance. The grid is rectangular over the picture, or polar
// around the cone's apex when the apex shows inside the picture: there the map folds the apex's
// neighbourhood round a ring, which only a polar grid follows.
#pragma once

#include <cstdint>
#include <stop_token>
#include <vector>

#include "studio/print_plan.h"

namespace lustrowidy {

struct MeshVertex {
  float pictureX = 0.0f;  // the picture point, in picture pixels
  float pictureY = 0.0f;
  float x = 0.0f;  // where it lands on the raster; NaN when its ray shows no print
  float y = 0.0f;

  bool lands() const noexcept { return x == x; }
};

struct MeshTriangle {
  MeshVertex corner[3];
};

// For each band of rows of the raster, the items that reach into it, in mesh order.
struct BandBuckets {
  std::vector<std::uint32_t> start;  // band b holds items[start[b] .. start[b + 1])
  std::vector<std::uint32_t> items;
};

class PrintMesh {
 public:
  // tolerance: the largest distance, in raster pixels, between where the mesh puts a picture
  // point and where its ray lands, as measured on a sample of cells after a first grid.
  PrintMesh(const PrintPlan& plan, double tolerance, int threads, const std::stop_token& stop);

  bool polar() const noexcept { return polar_; }
  int columns() const noexcept { return columns_; }
  int rows() const noexcept { return rows_; }
  int cellCount() const noexcept { return cellColumns() * (rows_ - 1); }
  double measuredError() const noexcept { return measuredError_; }
  // Polar grids: the apex in picture pixels and the radius of the innermost ring.
  double apexX() const noexcept { return apexX_; }
  double apexY() const noexcept { return apexY_; }
  // The smallest radius round the apex whose rays still land (the cone's own test refuses
  // points closer to its axis than about 3e-4 mm).
  double closestRadius() const noexcept { return closestRadius_; }

  // The two triangles of a cell whose four corners land; false for the others (shown by
  // extraTriangles where part of the cell lands, or not at all).
  bool cellTriangles(int cell, MeshTriangle triangles[2]) const;
  // Triangles of the cells with corners that do not land, cut finer where their rays land.
  const std::vector<MeshTriangle>& extraTriangles() const noexcept { return extra_; }

  BandBuckets cellBuckets(int bandRows, int rasterWidth, int rasterHeight) const;
  BandBuckets extraBuckets(int bandRows, int rasterWidth, int rasterHeight) const;

 private:
  void build(std::vector<double> columnAt, std::vector<double> rowAt, int threads,
             const std::stop_token& stop);
  // The largest error over cells `stride` apart (0: about 4000 cells); per column and per row
  // of cells when asked.
  double sampleError(int threads, int stride, std::vector<double>* byColumn = nullptr,
                     std::vector<double>* byRow = nullptr) const;
  // New vertex positions over the same span, each old cell divided by wants * scale.
  static std::vector<double> Respaced(const std::vector<double>& params,
                                      const std::vector<double>& wants, double scale);
  void cutMixedCells(int threads, const std::stop_token& stop);
  void pictureAt(double u, double v, double& x, double& y) const;
  MeshVertex traceAt(double u, double v) const;
  int cellColumns() const noexcept { return polar_ ? columns_ : columns_ - 1; }
  const MeshVertex& vertex(int row, int column) const;
  bool cellRelevant(int row, int column) const;
  bool offRaster(const MeshVertex* corners) const;

  const PrintPlan* plan_;
  bool polar_ = false;
  double apexX_ = 0.0;  // polar: the apex in picture pixels and the innermost ring's radius
  double apexY_ = 0.0;
  double innerRadius_ = 0.0;
  double closestRadius_ = 0.0;
  // Where each column and row of vertices lies: picture x and y, or angle (with a last entry
  // a full turn after the first) and radius round the apex.
  std::vector<double> columnParams_;
  std::vector<double> rowParams_;
  int columns_ = 0;  // vertices across (polar: round the ring, wrapping)
  int rows_ = 0;     // vertices down (polar: from the inner ring out)
  std::vector<MeshVertex> vertices_;
  std::vector<MeshTriangle> extra_;
  double measuredError_ = 0.0;
};

}  // namespace lustrowidy
