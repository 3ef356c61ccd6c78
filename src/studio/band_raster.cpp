// Rasterising mesh triangles into a band, and the samples along the anamorphosis's edge.
#include "studio/band_raster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "imaging/clamped_int.h"
#include "transform/worker_threads.h"

namespace lustrowidy {

void BandAccumulator::reset(int width, int firstRow, int rows) {
  width_ = width;
  firstRow_ = firstRow;
  rows_ = rows;
  // resolve() leaves the sums it read zero: a band of the size before needs no clearing.
  const std::size_t size = 4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(rows);
  if (!cleared_ || sums_.size() != size) sums_.assign(size, 0.0f);
  cleared_ = false;
  touches_.clear();
}

void BandAccumulator::resolve(std::uint8_t* rows, std::size_t stride, std::uint8_t* paper) {
  for (int y = 0; y < rows_; ++y) {
    std::uint8_t* out = rows + stride * static_cast<std::size_t>(y);
    float* const rowSums = &sums_[4 * static_cast<std::size_t>(y) * width_];
    const float* sum = rowSums;
    std::uint8_t* blank = paper + static_cast<std::size_t>(y) * width_;
    for (int x = 0; x < width_; ++x, sum += 4, out += 3) {
      if (sum[3] > 0.0f) {
        for (int c = 0; c < 3; ++c) {
          out[c] = ByteOf(sum[c] / sum[3]);
        }
        blank[x] = 0;
      } else {
        out[0] = out[1] = out[2] = 255;
        blank[x] = 1;
      }
    }
    std::fill_n(rowSums, 4 * static_cast<std::size_t>(width_), 0.0f);  // while it is in cache
  }
  cleared_ = true;
}

namespace {

// Calls visit(row, first, last) for the points (column + 0.5, row + 0.5) of the unit lattice
// inside the triangle p (2 x 3 coordinates), rows between rowMin and rowMax. Each row crosses
// the long edge (top to bottom corner) and one of the two short ones; points on an edge count.
template <typename Visit>
void ScanTriangle(const double (&p)[3][2], int rowMin, int rowMax, Visit visit) {
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int i, int j) {
    return p[i][1] < p[j][1] || (p[i][1] == p[j][1] && p[i][0] < p[j][0]);
  });
  const double* top = p[order[0]];
  const double* middle = p[order[1]];
  const double* bottom = p[order[2]];
  const auto crossing = [](const double* from, const double* to, double y) {
    if (to[1] == from[1]) return from[0];
    return from[0] + (to[0] - from[0]) * ((y - from[1]) / (to[1] - from[1]));
  };
  const int first = std::max(rowMin, ClampedTo(std::ceil(top[1] - 0.5)));
  const int last = std::min(rowMax, ClampedTo(std::floor(bottom[1] - 0.5)));
  for (int row = first; row <= last; ++row) {
    const double y = row + 0.5;
    const double along = crossing(top, bottom, y);
    const double across = y < middle[1] ? crossing(top, middle, y) : crossing(middle, bottom, y);
    const double left = std::min(along, across);
    const double right = std::max(along, across);
    const double from = std::ceil(left - 0.5);
    const double to = std::floor(right - 0.5);
    if (from <= to) visit(row, from, to);
  }
}

// A 2 x 2 matrix's singular values (larger first) and the unit vector the larger one stretches.
struct Singular {
  double larger = 0.0;
  double smaller = 0.0;
  double x = 1.0;  // right singular vector of `larger`
  double y = 0.0;
};

Singular SingularOf(double a, double b, double c, double d) {
  // M = [a b; c d]; the eigenvalues of M^T M = [p q; q r].
  const double p = a * a + c * c;
  const double q = a * b + c * d;
  const double r = b * b + d * d;
  const double mean = (p + r) / 2.0;
  const double spread = std::sqrt(((p - r) / 2.0) * ((p - r) / 2.0) + q * q);
  Singular s;
  s.larger = std::sqrt(mean + spread);
  s.smaller = std::sqrt(std::max(0.0, mean - spread));
  double vx = q;
  double vy = mean + spread - p;
  if (std::fabs(vx) + std::fabs(vy) < 1e-300) {
    vx = p >= r ? 1.0 : 0.0;
    vy = p >= r ? 0.0 : 1.0;
  }
  const double length = std::hypot(vx, vy);
  s.x = vx / length;
  s.y = vy / length;
  return s;
}

// Far below any real weight (a picture area per subsample): such a sample decides a pixel's
// colour only where nothing else landed.
constexpr float kVanishingWeight = 1e-30f;

// Gives every pixel of the band the triangle touches (in the rows the anamorphosis may take) the
// picture's colour at the triangle's point nearest the pixel's middle, with a vanishing weight.
void TouchPixels(const MeshTriangle& triangle, double jxx, double jxy, double jyx, double jyy,
                 const PictureSampler& picture, const RasterLimits& limits, BandAccumulator& band) {
  static_assert(BandAccumulator::kNoSampleBelow > 1e6 * kVanishingWeight);
  const MeshVertex* v = triangle.corner;
  const double yMin = std::min({double(v[0].y), double(v[1].y), double(v[2].y)});
  const double yMax = std::max({double(v[0].y), double(v[1].y), double(v[2].y)});
  const int rowEnd = std::min(band.firstRow() + band.rows(), limits.drawRows);
  const int first = std::max(band.firstRow(), ClampedTo(std::floor(yMin)));
  const int last = std::min(rowEnd - 1, ClampedTo(std::floor(yMax)));
  for (int row = first; row <= last; ++row) {
    // The triangle's extent across the strip row .. row + 1: its corners inside the strip and
    // its edges' crossings of the strip's borders.
    const double top = std::max<double>(row, yMin);
    const double bottom = std::min<double>(row + 1.0, yMax);
    double xMin = std::numeric_limits<double>::infinity();
    double xMax = -xMin;
    for (int k = 0; k < 3; ++k) {
      const MeshVertex& p = v[k];
      const MeshVertex& q = v[(k + 1) % 3];
      const double py = p.y;
      const double qy = q.y;
      if (py >= top && py <= bottom) {
        xMin = std::min<double>(xMin, p.x);
        xMax = std::max<double>(xMax, p.x);
      }
      for (const double y : {top, bottom}) {
        if ((py - y) * (qy - y) < 0.0) {
          const double x = p.x + (double(q.x) - p.x) * ((y - py) / (qy - py));
          xMin = std::min(xMin, x);
          xMax = std::max(xMax, x);
        }
      }
    }
    if (!(xMin <= xMax)) continue;
    const int from = std::max(0, ClampedTo(std::floor(xMin)));
    const int to = std::min(limits.width - 1, ClampedTo(std::floor(xMax)));
    const double y = std::clamp(row + 0.5, top, bottom);
    for (int column = from; column <= to; ++column) {
      // A pixel that took a real sample keeps its colour: the vanishing weight would vanish in
      // its sums anyway.
      if (band.weight(column, row) >= BandAccumulator::kNoSampleBelow) continue;
      const double x = std::clamp(column + 0.5, xMin, xMax);
      const double px = v[0].pictureX + jxx * (x - v[0].x) + jxy * (y - v[0].y);
      const double py = v[0].pictureY + jyx * (x - v[0].x) + jyy * (y - v[0].y);
      band.add(column, row,
               picture.sample(std::clamp<double>(px, 0.0, limits.pictureWidth),
                              std::clamp<double>(py, 0.0, limits.pictureHeight)),
               kVanishingWeight);
    }
  }
}

// J, the affine map from raster to picture over a triangle; none for a triangle of no raster
// area.
struct TriangleMap {
  double e1x, e1y, e2x, e2y, det;
  double jxx, jxy, jyx, jyy;
};

bool MapOf(const MeshTriangle& triangle, TriangleMap& m) {
  const MeshVertex& a = triangle.corner[0];
  const MeshVertex& b = triangle.corner[1];
  const MeshVertex& c = triangle.corner[2];
  m.e1x = double(b.x) - a.x;
  m.e1y = double(b.y) - a.y;
  m.e2x = double(c.x) - a.x;
  m.e2y = double(c.y) - a.y;
  m.det = m.e1x * m.e2y - m.e1y * m.e2x;
  if (!(std::fabs(m.det) > 1e-12)) return false;  // no raster area
  const double f1x = double(b.pictureX) - a.pictureX;
  const double f1y = double(b.pictureY) - a.pictureY;
  const double f2x = double(c.pictureX) - a.pictureX;
  const double f2y = double(c.pictureY) - a.pictureY;
  m.jxx = (f1x * m.e2y - f2x * m.e1y) / m.det;
  m.jxy = (f2x * m.e1x - f1x * m.e2x) / m.det;
  m.jyx = (f1y * m.e2y - f2y * m.e1y) / m.det;
  m.jyy = (f2y * m.e1x - f1y * m.e2x) / m.det;
  return true;
}

}  // namespace

void RasterizeTriangle(const MeshTriangle& triangle, const PictureSampler& picture,
                       const RasterLimits& limits, BandAccumulator& band) {
  const MeshVertex& a = triangle.corner[0];
  const MeshVertex& b = triangle.corner[1];
  const MeshVertex& c = triangle.corner[2];
  TriangleMap map;
  if (!MapOf(triangle, map)) return;
  const double e1x = map.e1x;
  const double e1y = map.e1y;
  const double e2x = map.e2x;
  const double e2y = map.e2y;
  const double det = map.det;
  const double jxx = map.jxx;
  const double jxy = map.jxy;
  const double jyx = map.jyx;
  const double jyy = map.jyy;
  const double jacobian = jxx * jyy - jxy * jyx;  // picture area per raster area
  const Singular stretch = SingularOf(jxx, jxy, jyx, jyy);

  constexpr double kPictureSpacing = 1.0;
  constexpr double kRasterSpacing = 0.35;
  const int rowFirst = band.firstRow();
  const int rowEnd = std::min(band.firstRow() + band.rows(), limits.drawRows);  // exclusive
  // Whether the triangle lies inside the picture with a pixel to spare, two at the right (no
  // bounds test, no clamped taps and room for reading a pixel more per sample).
  const float pxMin = std::min({a.pictureX, b.pictureX, c.pictureX});
  const float pxMax = std::max({a.pictureX, b.pictureX, c.pictureX});
  const float pyMin = std::min({a.pictureY, b.pictureY, c.pictureY});
  const float pyMax = std::max({a.pictureY, b.pictureY, c.pictureY});
  const bool inside = pxMin >= 1.0f && pyMin >= 1.0f && pxMax <= limits.pictureWidth - 2.0f &&
                      pyMax <= limits.pictureHeight - 1.0f;
  int level = 0;  // the squeezed case below may read a halved level
  float weight = 0.0f;
  // Adds the picture at (px, py) to raster pixel (column, row) with the weight.
  const auto addSample = [&](double px, double py, int column, int row) {
    if (inside && level == 0) {
#if defined(__SSE2__)
      band.add(column, row, picture.sampleInsideLanes(px, py), weight);
#else
      band.add(column, row, picture.sampleInside(px, py), weight);
#endif
      return;
    }
    if (px < 0.0 || py < 0.0 || px > limits.pictureWidth || py > limits.pictureHeight) return;
    band.add(column, row, picture.sample(px, py, level), weight);
  };

  // Lattice points per raster pixel where the picture is squeezed (see below); past the limit
  // a halved level of the picture stands in for the mean of its pixels.
  const double latticePerPixel =
      std::fabs(jacobian) / (std::min(kPictureSpacing, kRasterSpacing * stretch.larger) *
                             std::min(kPictureSpacing, kRasterSpacing * stretch.smaller));
  if (stretch.larger > 1.0 && latticePerPixel > limits.maxSamplesPerPixel) {
    // The level whose pixels are about as wide as a subsample's footprint along the larger
    // stretch: a box filter of the right size, blurrier across.
    while ((2 << level) <= stretch.larger / 2.0 && level + 1 < picture.levelCount()) ++level;
  }
  const bool squeezed = !(stretch.larger <= 1.0 || level > 0);
  // A triangle thinner than the subsamples' spacing may take none of them: every pixel it
  // touches then gets its colour with a vanishing weight, as the edge samples do, so that no
  // pixel the map reaches stays paper.
  const double longest = std::max({std::hypot(e1x, e1y), std::hypot(e2x, e2y),
                                   std::hypot(double(c.x) - b.x, double(c.y) - b.y)});
  if (squeezed || std::fabs(det) < 2.0 * longest) band.touchLater(triangle);
  if (!squeezed) {
    // The picture is stretched every way (or read from a halved level): a fixed grid of 2 x 2
    // subsamples per raster pixel, the picture sampled at each.
    constexpr int n = 2;
    weight = static_cast<float>(std::fabs(jacobian) / (n * n));
    const double corners[3][2] = {{a.x * double(n), a.y * double(n)},
                                  {b.x * double(n), b.y * double(n)},
                                  {c.x * double(n), c.y * double(n)}};
    const int columnEnd = limits.width * n;
    ScanTriangle(corners, rowFirst * n, rowEnd * n - 1, [&](int row, double from, double to) {
      const int first = std::max(0, static_cast<int>(from));
      const int last = std::min(columnEnd - 1, static_cast<int>(to));
      const double dy = (row + 0.5) / n - a.y;
      const double dx = (first + 0.5) / n - a.x;
      double px = a.pictureX + jxx * dx + jxy * dy;
      double py = a.pictureY + jyx * dx + jyy * dy;
      for (int column = first; column <= last; ++column, px += jxx / n, py += jyx / n) {
        addSample(px, py, column / n, row / n);
      }
    });
    return;
  }

  // Squeezed one way at least: a lattice in the picture along the map's principal directions,
  // its points at most kPictureSpacing picture pixels and kRasterSpacing raster pixels apart, so
  // that it averages the picture over each pixel's footprint and reaches every pixel.
  // The picture direction u of J's larger stretch (J maps its right singular vector there) and
  // the one across it, v; a step along u covers 1 / larger raster pixels per picture pixel.
  double ux = jxx * stretch.x + jxy * stretch.y;
  double uy = jyx * stretch.x + jyy * stretch.y;
  const double ul = std::hypot(ux, uy);
  ux /= ul;
  uy /= ul;
  const double vx = -uy;
  const double vy = ux;
  const double d1 = std::min(kPictureSpacing, kRasterSpacing * stretch.larger);
  const double d2 = std::min(kPictureSpacing, kRasterSpacing * stretch.smaller);
  if (!(d2 > 1e-9)) return;  // folded flat: no raster area
  weight = static_cast<float>(d1 * d2);
  // The triangle in lattice coordinates (alpha along u in steps of d1, beta along v in d2), the
  // lattice anchored at the picture's origin rather than at a corner: a triangle thinner than a
  // step then takes its share of lattice rows on average, instead of none.
  const auto lattice = [&](const MeshVertex& corner, double(&out)[2]) {
    out[0] = (double(corner.pictureX) * ux + double(corner.pictureY) * uy) / d1;
    out[1] = (double(corner.pictureX) * vx + double(corner.pictureY) * vy) / d2;
  };
  double t[3][2];
  lattice(a, t[0]);
  lattice(b, t[1]);
  lattice(c, t[2]);
  // K = J^-1 maps picture offsets to raster offsets: raster = P_a + K (picture - Q_a).
  const double kxx = jyy / jacobian;
  const double kxy = -jxy / jacobian;
  const double kyx = -jyx / jacobian;
  const double kyy = jxx / jacobian;
  // One lattice step along u, in the picture and on the raster.
  const double stepPx = ux * d1;
  const double stepPy = uy * d1;
  const double stepX = kxx * stepPx + kxy * stepPy;
  const double stepY = kyx * stepPx + kyy * stepPy;
  const double yMin = std::min({double(a.y), double(b.y), double(c.y)});
  const double yMax = std::max({double(a.y), double(b.y), double(c.y)});
  const double xMin = std::min({double(a.x), double(b.x), double(c.x)});
  const double xMax = std::max({double(a.x), double(b.x), double(c.x)});
  if (yMax < rowFirst || yMin >= rowEnd || xMax < 0.0 || xMin >= limits.width) return;
  // Lattice points land within a raster spacing of the triangle: those of a triangle this far
  // inside the band and the raster need no clipping.
  const bool clip =
      yMin < rowFirst + 1.0 || yMax >= rowEnd - 1.0 || xMin < 1.0 || xMax >= limits.width - 1.0;
  ScanTriangle(t, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2,
               [&](int row, double from, double to) {
                 const double beta = row + 0.5;
                 const double alpha = from + 0.5;
                 const double dqx = alpha * stepPx + beta * vx * d2 - a.pictureX;
                 const double dqy = alpha * stepPy + beta * vy * d2 - a.pictureY;
                 double px = a.pictureX + dqx;
                 double py = a.pictureY + dqy;
                 double x = a.x + kxx * dqx + kxy * dqy;
                 double y = a.y + kyx * dqx + kyy * dqy;
                 for (double k = from; k <= to;
                      k += 1.0, px += stepPx, py += stepPy, x += stepX, y += stepY) {
                   if (clip && (x < 0.0 || x >= limits.width || y < rowFirst || y >= rowEnd))
                     continue;
                   addSample(px, py, static_cast<int>(x), static_cast<int>(y));
                 }
               });
}

void TouchEmptyPixels(const PictureSampler& picture, const RasterLimits& limits,
                      BandAccumulator& band) {
  if (band.touches().empty()) return;
  // Which pixels took no sample, a bit each, so that the many kept triangles whose pixels all
  // took one are passed over at the cost of a few word tests. Touches do not change the answer.
  const int rowEnd = std::min(band.firstRow() + band.rows(), limits.drawRows);
  const int rows = std::max(0, rowEnd - band.firstRow());
  const std::size_t words = (static_cast<std::size_t>(band.width()) + 63) / 64;
  std::vector<std::uint64_t> empty(words * static_cast<std::size_t>(rows), 0);
  for (int y = 0; y < rows; ++y) {
    std::uint64_t* row = &empty[words * static_cast<std::size_t>(y)];
    for (int x = 0; x < band.width(); ++x) {
      if (band.weight(x, band.firstRow() + y) < BandAccumulator::kNoSampleBelow) {
        row[x >> 6] |= std::uint64_t{1} << (x & 63);
      }
    }
  }
  // Whether any pixel of columns from .. to of band row y took no sample.
  const auto anyEmpty = [&](int y, int from, int to) {
    const std::uint64_t* row = &empty[words * static_cast<std::size_t>(y)];
    for (int w = from >> 6; w <= to >> 6; ++w) {
      std::uint64_t bits = row[w];
      if (w == from >> 6) bits &= ~std::uint64_t{0} << (from & 63);
      if (w == to >> 6 && (to & 63) != 63) bits &= (std::uint64_t{1} << ((to & 63) + 1)) - 1;
      if (bits != 0) return true;
    }
    return false;
  };
  for (const MeshTriangle& triangle : band.touches()) {
    const MeshVertex* v = triangle.corner;
    // The pixels TouchPixels may reach: the triangle's bounding box, clipped alike.
    const int first =
        std::max(band.firstRow(),
                 ClampedTo(std::floor(std::min({double(v[0].y), double(v[1].y), double(v[2].y)}))));
    const int last =
        std::min(rowEnd - 1,
                 ClampedTo(std::floor(std::max({double(v[0].y), double(v[1].y), double(v[2].y)}))));
    const int from = std::max(
        0, ClampedTo(std::floor(std::min({double(v[0].x), double(v[1].x), double(v[2].x)}))));
    const int to =
        std::min(limits.width - 1,
                 ClampedTo(std::floor(std::max({double(v[0].x), double(v[1].x), double(v[2].x)}))));
    if (from > to) continue;
    bool reaches = false;
    for (int y = first; y <= last && !reaches; ++y)
      reaches = anyEmpty(y - band.firstRow(), from, to);
    if (!reaches) continue;
    TriangleMap map;
    if (!MapOf(triangle, map)) continue;
    TouchPixels(triangle, map.jxx, map.jxy, map.jyx, map.jyy, picture, limits, band);
  }
}

namespace {

// Samples of a curve of the picture, t from 0 to 1, `length` picture pixels long: first one every
// `step` picture pixels, refined until neighbouring samples land at most a quarter of a raster
// pixel apart and in the same or side-by-side pixels, so that every pixel the curve crosses gets
// one (unless it crosses for less than a ten-thousandth of a picture pixel).
template <typename PointAt>
void WalkCurve(const PrintPlan& plan, const PictureSampler& picture, double length, double step,
               PointAt pointAt, std::vector<EdgeSample>& out) {
  constexpr double kSpacing = 0.25;
  const double minStep = 1e-4 / std::max(length, 1.0);
  struct Sample {
    double t;
    double px, py;
    PrintPoint landing;
  };
  auto make = [&](double t) {
    Sample s{t, 0.0, 0.0, {}};
    pointAt(t, s.px, s.py);
    s.landing = TracePicturePoint(plan, s.px, s.py);
    return s;
  };
  auto emit = [&](const Sample& s) {
    if (!s.landing.valid) return;
    const double x = std::clamp(s.px, 0.0, double(plan.pictureWidth));
    const double y = std::clamp(s.py, 0.0, double(plan.pictureHeight));
    out.push_back(
        {static_cast<float>(s.landing.x), static_cast<float>(s.landing.y), picture.sample(x, y)});
  };
  // Depth-first over the segments, left to right, with an explicit stack.
  const int pieces = std::max(1, ClampedTo(std::ceil(length / step)));
  std::vector<std::pair<Sample, Sample>> stack;
  Sample left = make(0.0);
  for (int k = 1; k <= pieces; ++k) {
    stack.push_back({left, make(static_cast<double>(k) / pieces)});
    while (!stack.empty()) {
      const auto [p, q] = stack.back();
      stack.pop_back();
      const bool close =
          p.landing.valid && q.landing.valid &&
          std::hypot(p.landing.x - q.landing.x, p.landing.y - q.landing.y) <= kSpacing &&
          std::fabs(std::floor(p.landing.x) - std::floor(q.landing.x)) +
                  std::fabs(std::floor(p.landing.y) - std::floor(q.landing.y)) <=
              1.0;
      // Stretches that show nothing are walked at a quarter of the step; only where the
      // picture's edge leaves what the mirror shows is the step refined further.
      const bool nothing =
          !p.landing.valid && !q.landing.valid && (q.t - p.t) * length <= 0.25 * step;
      if (close || nothing || q.t - p.t < minStep) {
        emit(p);
        continue;
      }
      const Sample middle = make((p.t + q.t) / 2.0);
      stack.push_back({middle, q});
      stack.push_back({p, middle});
    }
    left = make(static_cast<double>(k) / pieces);
  }
  emit(left);
}

}  // namespace

std::vector<EdgeSample> EdgeSamples(const PrintPlan& plan, const PrintMesh& mesh,
                                    const PictureSampler& picture, double step, int threads) {
  const double w = plan.pictureWidth;
  const double h = plan.pictureHeight;
  const struct {
    double x0, y0, x1, y1;
  } edges[4] = {{0, 0, w, 0}, {w, 0, w, h}, {w, h, 0, h}, {0, h, 0, 0}};
  // The four edges and the apex ring walked side by side, then joined in that order.
  std::vector<EdgeSample> walks[5];
  ForEachItem(5, threads, [&](int item) {
    if (item < 4) {
      const auto& edge = edges[item];
      WalkCurve(
          plan, picture, std::hypot(edge.x1 - edge.x0, edge.y1 - edge.y0), step,
          [&](double t, double& x, double& y) {
            x = edge.x0 + (edge.x1 - edge.x0) * t;
            y = edge.y0 + (edge.y1 - edge.y0) * t;
          },
          walks[item]);
      return;
    }
    if (!mesh.polar()) return;
    // The ring round the apex: its outer edge is where the rays closest to the apex land.
    const double r = mesh.closestRadius();
    const double cx = mesh.apexX();
    const double cy = mesh.apexY();
    if (cx >= r && cy >= r && cx <= w - r && cy <= h - r) {
      WalkCurve(
          plan, picture, 2.0 * std::numbers::pi * r * 64.0, step,
          [&](double t, double& x, double& y) {
            x = cx + r * std::cos(2.0 * std::numbers::pi * t);
            y = cy + r * std::sin(2.0 * std::numbers::pi * t);
          },
          walks[item]);
    }
  });
  std::vector<EdgeSample> samples;
  for (const auto& walk : walks) samples.insert(samples.end(), walk.begin(), walk.end());
  std::stable_sort(samples.begin(), samples.end(), [](const EdgeSample& a, const EdgeSample& b) {
    return std::floor(a.y) < std::floor(b.y);
  });
  return samples;
}

void AddEdgeSamples(const std::vector<EdgeSample>& samples, std::size_t first, std::size_t last,
                    const RasterLimits& limits, BandAccumulator& band) {
  for (std::size_t k = first; k < last; ++k) {
    const EdgeSample& s = samples[k];
    const int x = ClampedTo(std::floor(s.x));
    const int y = ClampedTo(std::floor(s.y));
    if (x < 0 || x >= limits.width || y < band.firstRow() || y >= band.firstRow() + band.rows() ||
        y >= limits.drawRows) {
      continue;
    }
    band.add(x, y, s.colour, kVanishingWeight);
  }
}

}  // namespace lustrowidy
