// Vectorised tracing of a run of camera pixels, for the fast transform pass. The kernels do the
// same double operations in the same order as the checked tracers, lane by lane, without the
// per-operation checks: the processor's status flags tell afterwards whether any operation of
// the run raised invalid, division by zero or overflow, and the caller then re-runs the run
// through the checked path, which finds the faulting pixel and the fault's kind.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/scene_parameters.h"

namespace lustrowidy {

// The scene as the kernels take it: the basis, the mirror, the plane and the values that are
// the same for every ray, each computed with the operations and order of the checked tracers
// (so a kernel lane gives bit for bit what the checked trace gives for that pixel).
struct KernelScene {
  enum Mirror : std::int32_t { kSphere, kCylinder, kCone };
  Mirror mirror = kSphere;
  bool coneUpper = false;

  int width = 0;              // W: picture width, for the column offset
  double halfWidthInt = 0.0;  // double(W div 2)
  double cameraScale = 0.0;   // s2
  // PixelVector's x of every column (ColumnComponents), or null: the kernels then divide
  // themselves. The component depends on the column alone, so one division per column and pass
  // replaces one per pixel.
  const double* columnX = nullptr;
  double basis[3][3] = {};  // basisRow0 .. basisRow2
  double origin[3] = {};    // cameraOrigin

  double centre[3] = {};    // sphere or cylinder centre, cone apex
  double radius = 0.0;      // sphere or cylinder radius
  double toOrigin[3] = {};  // L = origin - centre (or apex)
  double c = 0.0;           // the quadratic's constant term
  double kk = 0.0;          // cone: k * k
  double kkLy = 0.0;        // cone: (k * k) * L.y

  double planePoint[3] = {};
  double planeNormal[3] = {};
  double uAxis[3] = {};
  double vAxis[3] = {};
  double planeScale = 0.0;
  double halfWidth = 0.0;   // double(W div 2), added after planeScale * u
  double halfHeight = 0.0;  // double(H div 2)
};

// The kernels' scene for a picture width x height, its constants computed by the checked
// operations in the order the tracers compute them for every ray. Throws FloatingPointFault
// when one of them faults: the tracers would then fault for every ray that gets that far,
// which only the checked path reports correctly.
KernelScene MakeKernelScene(const SceneParameters& scene, int width, int height);

// PixelVector's x of columns 0 .. width - 1 by the checked operations, for KernelScene::columnX
// (which the caller points at it); empty when some column's component faults, as then the
// kernels must raise that fault themselves.
std::vector<double> ColumnComponents(const SceneParameters& scene, int width);

// What the colour rule needs from one pixel's trace.
enum TraceStatus : std::uint8_t {
  kTraceHit = 0,    // (px, py) = PixelCoordinate of planeScale * (u, v) + (hw, hh)
  kTraceNavy = 1,   // a miss with v > 0
  kTraceBlack = 2,  // any other miss
};

// The largest run a kernel takes at once.
inline constexpr int kKernelRun = 256;

// Traces pixels j0 .. j0 + count - 1 (count <= kKernelRun) of the row whose PixelVector y
// component is y, writing status[k], and the plane pixel px[k], py[k] for hits. Returns false
// when some operation raised invalid, division by zero or overflow (outputs then meaningless).
// Leaves the thread's floating-point status flags and control word as they were.
using TraceRunFunction = bool (*)(const KernelScene&, double y, int j0, int count,
                                  std::uint8_t* status, std::int32_t* px, std::int32_t* py);

// The kernel for the best instruction set of this processor (AVX-512, AVX2 or SSE2), chosen at
// run time. LUSTROWIDY_SIMD=sse2|avx2|avx512 picks one (if the processor has it), so the tests
// compare every kernel with the checked path.
TraceRunFunction SelectTraceKernel();
// The name of the kernel SelectTraceKernel() returns.
const char* TraceKernelName();

// The same traces, giving for each hit the reals that PixelCoordinate takes,
// planeScale * u + hw and planeScale * v + hh, instead of their pixel coordinates: for the
// tests, which compare every bit of them with the checked path.
using TraceRealsFunction = bool (*)(const KernelScene&, double y, int j0, int count,
                                    std::uint8_t* status, double* fx, double* fy);

bool TraceRunSse2(const KernelScene&, double, int, int, std::uint8_t*, std::int32_t*,
                  std::int32_t*);
bool TraceRunAvx2(const KernelScene&, double, int, int, std::uint8_t*, std::int32_t*,
                  std::int32_t*);
bool TraceRunAvx512(const KernelScene&, double, int, int, std::uint8_t*, std::int32_t*,
                    std::int32_t*);

bool TraceRealsSse2(const KernelScene&, double, int, int, std::uint8_t*, double*, double*);
bool TraceRealsAvx2(const KernelScene&, double, int, int, std::uint8_t*, double*, double*);
bool TraceRealsAvx512(const KernelScene&, double, int, int, std::uint8_t*, double*, double*);

}  // namespace lustrowidy
