// One band of the raster being rendered: the sums of picture colour and picture area that land
// in each of its pixels, and the rasterising of a mesh triangle into them.
#pragma once

#include <cstdint>
#include <vector>

#include "studio/picture_sampler.h"
#include "studio/print_mesh.h"

namespace lustrowidy {

class BandAccumulator {
 public:
  // Rows firstRow .. firstRow + rows - 1 of a raster `width` wide, all empty.
  void reset(int width, int firstRow, int rows);

  int width() const noexcept { return width_; }
  int firstRow() const noexcept { return firstRow_; }
  int rows() const noexcept { return rows_; }

  // Real samples weigh at least this in a pixel; the vanishing weights of the edge and of
  // touched pixels stay far below it.
  static constexpr float kNoSampleBelow = 1e-20f;

  // The weight that landed in pixel (x, y) so far.
  float weight(int x, int y) const noexcept {
    return sums_[4 * (static_cast<std::size_t>(y - firstRow_) * width_ + x) + 3];
  }

  // A triangle whose pixels may take no sample of its own: TouchEmptyPixels gives those that
  // took none from any triangle its colour, after every triangle of the band is rasterised.
  void touchLater(const MeshTriangle& triangle) { touches_.push_back(triangle); }
  const std::vector<MeshTriangle>& touches() const noexcept { return touches_; }

  // Adds colour with weight to pixel (x, y) of the raster (y inside the band).
  void add(int x, int y, const Colour& colour, float weight) noexcept {
    float* sum = &sums_[4 * (static_cast<std::size_t>(y - firstRow_) * width_ + x)];
    sum[0] += weight * colour.blue;
    sum[1] += weight * colour.green;
    sum[2] += weight * colour.red;
    sum[3] += weight;
  }

#if defined(__SSE2__)
  // The same with the colour as lanes blue, green, red, 0 (PictureSampler::sampleInsideLanes),
  // to the bit.
  void add(int x, int y, __m128 colour, float weight) noexcept {
    float* sum = &sums_[4 * (static_cast<std::size_t>(y - firstRow_) * width_ + x)];
    const __m128 one = _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
    const __m128 added = _mm_mul_ps(_mm_set1_ps(weight), _mm_add_ps(colour, one));
    _mm_storeu_ps(sum, _mm_add_ps(_mm_loadu_ps(sum), added));
  }
#endif

  // The band's pixels as 24-bit rows (the weighted mean, white where nothing landed) and, per
  // pixel, whether it is paper (nothing landed). Leaves the sums empty for the next reset.
  void resolve(std::uint8_t* rows, std::size_t stride, std::uint8_t* paper);

 private:
  int width_ = 0;
  int firstRow_ = 0;
  int rows_ = 0;
  std::vector<float> sums_;
  bool cleared_ = false;  // every sum is zero (resolve() ran since the last reset)
  std::vector<MeshTriangle> touches_;
};

struct RasterLimits {
  int width = 0;           // raster columns
  int drawRows = 0;        // rows the anamorphosis may take (above the legend)
  float pictureWidth = 0;  // the picture's extent: points outside it are not part of it
  float pictureHeight = 0;
  double maxSamplesPerPixel = 1e9;  // see RenderControl
};

// Adds the triangle's share of every pixel of the band it covers: on a grid of n x n subsamples
// per pixel (n from the triangle's largest picture-per-raster stretch, so that subsamples lie at
// most half a picture pixel apart, at least 2), each subsample inside the triangle and the
// picture samples the picture at its picture point, weighted by the picture area it stands for.
// A triangle thinner than the subsamples' spacing, or one whose picture is squeezed, is kept
// for TouchEmptyPixels.
void RasterizeTriangle(const MeshTriangle& triangle, const PictureSampler& picture,
                       const RasterLimits& limits, BandAccumulator& band);

// Gives every pixel of the band that a kept triangle touches and that took no sample the
// picture's colour at the triangle's point nearest the pixel's middle, with a vanishing weight,
// so that no pixel the map reaches stays paper; triangles in the order they were kept. Pixels
// that took a sample would not change (the weight vanishes in their sums), so they are skipped.
void TouchEmptyPixels(const PictureSampler& picture, const RasterLimits& limits,
                      BandAccumulator& band);

// A picture colour on the edge of the anamorphosis, given to a pixel only when nothing else
// lands in it: pixels that the edge barely crosses then show the picture, not paper.
struct EdgeSample {
  float x = 0.0f;  // raster pixels
  float y = 0.0f;
  Colour colour;
};

// Traces the picture's outline (and the polar mesh's inner ring round the cone's apex) densely
// enough that neighbouring samples land at most half a pixel apart, from first samples `step`
// picture pixels apart; on up to `threads` threads (0: PassThreadCount()).
std::vector<EdgeSample> EdgeSamples(const PrintPlan& plan, const PrintMesh& mesh,
                                    const PictureSampler& picture, double step = 1.0,
                                    int threads = 0);

// Adds the edge samples that fall in the band with a vanishing weight.
void AddEdgeSamples(const std::vector<EdgeSample>& samples, std::size_t first, std::size_t last,
                    const RasterLimits& limits, BandAccumulator& band);

}  // namespace lustrowidy
