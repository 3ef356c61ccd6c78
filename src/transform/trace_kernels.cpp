// Run-time choice of the trace kernel by the processor's instruction sets.
#include "transform/trace_kernels.h"

#include <cstdlib>
#include <cstring>

#include "geometry/camera.h"
#include "geometry/checked_math.h"
#include "geometry/mirrors.h"

namespace lustrowidy {
namespace {

// Pairs a kernel's entry point with the name that LUSTROWIDY_SIMD and TraceKernelName use for it.
struct Kernel {
  TraceRunFunction function;
  const char* name;
};

// True when the processor can run the named kernel: avx512 needs both the F and DQ subsets, and
// any name other than avx512 or avx2 counts as available.
bool Has(const char* feature) {
  __builtin_cpu_init();
  if (std::strcmp(feature, "avx512") == 0) {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
  }
  if (std::strcmp(feature, "avx2") == 0) return __builtin_cpu_supports("avx2");
  return true;  // SSE2 is part of x86-64
}

Kernel Choose() {
  const Kernel kernels[] = {
      {TraceRunAvx512, "avx512"}, {TraceRunAvx2, "avx2"}, {TraceRunSse2, "sse2"}};
  const char* wanted = std::getenv("LUSTROWIDY_SIMD");
  // With LUSTROWIDY_SIMD set, this loop returns only the kernel of that name, and only if the
  // processor has it. An unknown or unsupported name falls through to the next loop, which takes
  // the first available kernel in preference order.
  for (const Kernel& kernel : kernels) {
    if (wanted != nullptr && std::strcmp(wanted, kernel.name) != 0) continue;
    if (Has(kernel.name)) return kernel;
  }
  for (const Kernel& kernel : kernels) {
    if (Has(kernel.name)) return kernel;
  }
  return kernels[2];
}

void Store(double (&to)[3], Vector3 v) {
  to[0] = v.x;
  to[1] = v.y;
  to[2] = v.z;
}

}  // namespace

KernelScene MakeKernelScene(const SceneParameters& scene, int width, int height) {
  const CameraBasis basis = BasisOf(scene);
  const PlaneSurface plane = PlaneOf(scene);
  const Vector3 origin = scene.cameraOrigin;
  // The width is halved as an integer before converting, so width 7 gives 3.0, not 3.5; this value
  // serves as both halfWidthInt and halfWidth.
  const double halfWidth = static_cast<double>(width / 2);

  // columnX stays null here; the caller points it at ColumnComponents' storage when it has one.
  KernelScene k;
  k.width = width;
  k.halfWidthInt = halfWidth;
  k.cameraScale = scene.cameraScale;
  Store(k.basis[0], basis.row0);
  Store(k.basis[1], basis.row1);
  Store(k.basis[2], basis.row2);
  Store(k.origin, origin);
  Store(k.planePoint, plane.point);
  Store(k.planeNormal, plane.normal);
  // uAxis is the unit vector of (0, 0, 1) x normal and vAxis the unit vector of uAxis x normal,
  // the axes ReflectOntoPlane projects the plane hit onto.
  const Vector3 uAxis = Normalized(Cross(MakeVector(0.0, 0.0, 1.0), plane.normal));
  Store(k.uAxis, uAxis);
  Store(k.vAxis, Normalized(Cross(uAxis, plane.normal)));
  k.planeScale = scene.planeScale;
  k.halfWidth = halfWidth;
  k.halfHeight = static_cast<double>(height / 2);

  switch (scene.mirrorKind) {
    case mkConeV:
    case mkConeA: {
      k.mirror = KernelScene::kCone;
      const ConeMirror cone = ConeOf(scene);
      // mkConeV sets coneUpper, which TraceRunUnchecked maps to TraceCone<true>; mkConeA leaves it
      // false.
      k.coneUpper = scene.mirrorKind == mkConeV;
      const Vector3 L = Difference(origin, cone.apex);
      const double kk = CheckedMul(cone.tangent, cone.tangent);
      const double lxz = CheckedAdd(CheckedMul(L.x, L.x), CheckedMul(L.z, L.z));
      Store(k.centre, cone.apex);
      Store(k.toOrigin, L);
      k.kk = kk;
      k.kkLy = CheckedMul(kk, L.y);
      // c = (Lx*Lx + Lz*Lz) - kk*(Ly*Ly), the constant term TraceCone passes to QuadraticRoots.
      k.c = CheckedSub(lxz, CheckedMul(kk, CheckedMul(L.y, L.y)));
      break;
    }
    case mkCylinder: {
      k.mirror = KernelScene::kCylinder;
      const CylinderMirror cylinder = CylinderOf(scene);
      const Vector3 L = Difference(origin, cylinder.centre);
      const double lxz = CheckedAdd(CheckedMul(L.x, L.x), CheckedMul(L.z, L.z));
      Store(k.centre, cylinder.centre);
      Store(k.toOrigin, L);
      k.radius = cylinder.radius;
      k.c = CheckedSub(lxz, CheckedMul(cylinder.radius, cylinder.radius));
      break;
    }
    // Any other mirror kind is traced as a sphere, matching the kernels' default switch case.
    default: {
      k.mirror = KernelScene::kSphere;
      const SphereMirror sphere = SphereOf(scene);
      const Vector3 L = Difference(origin, sphere.centre);
      Store(k.centre, sphere.centre);
      Store(k.toOrigin, L);
      k.radius = sphere.radius;
      k.c = CheckedSub(Dot(L, L), CheckedMul(sphere.radius, sphere.radius));
      break;
    }
  }
  return k;
}

std::vector<double> ColumnComponents(const SceneParameters& scene, int width) {
  std::vector<double> components(static_cast<std::size_t>(width));
  try {
    for (int j = 0; j < width; ++j) {
      components[static_cast<std::size_t>(j)] = PixelVectorX(j, width, scene.cameraScale);
    }
  } catch (const FloatingPointFault&) {
    // One faulting column empties the whole table, so no partial table is passed on.
    components.clear();
  }
  return components;
}

// Each call repeats the choice, so this and TraceKernelName agree while the environment and
// processor stay the same.
TraceRunFunction SelectTraceKernel() {
  return Choose().function;
}
const char* TraceKernelName() {
  return Choose().name;
}

}  // namespace lustrowidy
