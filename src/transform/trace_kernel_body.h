// The body of the vectorised trace, included once per instruction set by trace_kernel_*.cpp,
// each compiled with its own target flags. Before including it a file defines
// LUSTROWIDY_KERNEL_BYTES (vector width in bytes), LUSTROWIDY_KERNEL_NAMESPACE (a name unique to
// that file, so no inline function is shared between instruction sets), LUSTROWIDY_KERNEL_WAYS
// (hardware vectors traced side by side; 2 measured best for every width: more spill registers)
// and LUSTROWIDY_KERNEL_SQRT (the packed square root of that width), and includes <immintrin.h>.
//
// Every lane does the checked tracers' double operations in their order; only the checks are
// gone. Lanes that the checked path would have left early (a miss) go on computing with
// harmless stand-in operands (0 under a square root, 1 as a divisor), so they raise no flag of
// their own; a flag that still comes from such a lane only costs a re-run.
#include <cstdint>

#include "transform/trace_kernels.h"

namespace lustrowidy::LUSTROWIDY_KERNEL_NAMESPACE {

// One hardware vector of doubles, and its comparison mask.
typedef double Native __attribute__((vector_size(LUSTROWIDY_KERNEL_BYTES)));
typedef std::int64_t NativeMask __attribute__((vector_size(LUSTROWIDY_KERNEL_BYTES)));
typedef std::int32_t NativeInts __attribute__((vector_size(LUSTROWIDY_KERNEL_BYTES / 2)));
constexpr int kNativeLanes = LUSTROWIDY_KERNEL_BYTES / 8;

// kWays hardware vectors traced side by side: every operation below is kWays independent
// instructions, so the long chains of divisions and square roots of one vector overlap those of
// the others instead of waiting on their own latency. Each lane still sees exactly the
// operations, operands and order of one checked trace.
constexpr int kWays = LUSTROWIDY_KERNEL_WAYS;
constexpr int kLanes = kWays * kNativeLanes;
struct Doubles {
  Native v[kWays];
};
struct Mask {
  NativeMask v[kWays];
};

#define LUSTROWIDY_EACH(Type, expression)                   \
  Type result;                                              \
  _Pragma("GCC unroll 8") for (int w = 0; w < kWays; ++w) { \
    result.v[w] = expression;                               \
  }                                                         \
  return result

inline Doubles operator+(Doubles a, Doubles b) {
  LUSTROWIDY_EACH(Doubles, a.v[w] + b.v[w]);
}
inline Doubles operator-(Doubles a, Doubles b) {
  LUSTROWIDY_EACH(Doubles, a.v[w] - b.v[w]);
}
inline Doubles operator*(Doubles a, Doubles b) {
  LUSTROWIDY_EACH(Doubles, a.v[w] * b.v[w]);
}
inline Doubles operator/(Doubles a, Doubles b) {
  LUSTROWIDY_EACH(Doubles, a.v[w] / b.v[w]);
}
inline Doubles operator-(Doubles a) {
  LUSTROWIDY_EACH(Doubles, -a.v[w]);
}
inline Mask operator<(Doubles a, Doubles b) {
  LUSTROWIDY_EACH(Mask, a.v[w] < b.v[w]);
}
inline Mask operator>(Doubles a, Doubles b) {
  LUSTROWIDY_EACH(Mask, a.v[w] > b.v[w]);
}
inline Mask operator&(Mask a, Mask b) {
  LUSTROWIDY_EACH(Mask, a.v[w] & b.v[w]);
}
inline Mask operator|(Mask a, Mask b) {
  LUSTROWIDY_EACH(Mask, a.v[w] | b.v[w]);
}
inline Mask operator~(Mask a) {
  LUSTROWIDY_EACH(Mask, ~a.v[w]);
}
inline Doubles Select(Mask m, Doubles a, Doubles b) {
  LUSTROWIDY_EACH(Doubles, m.v[w] ? a.v[w] : b.v[w]);
}
inline Doubles Sqrt(Doubles x) {
  LUSTROWIDY_EACH(Doubles, LUSTROWIDY_KERNEL_SQRT(x.v[w]));
}
#undef LUSTROWIDY_EACH

inline Doubles Broadcast(double value) {
  Native one;
  for (int k = 0; k < kNativeLanes; ++k) one[k] = value;
  Doubles result;
  for (int w = 0; w < kWays; ++w) result.v[w] = one;
  return result;
}
inline double Lane(Doubles v, int k) {
  return v.v[k / kNativeLanes][k % kNativeLanes];
}
inline bool Lane(Mask m, int k) {
  return m.v[k / kNativeLanes][k % kNativeLanes] != 0;
}
inline Mask operator<(Doubles a, double b) {
  return a < Broadcast(b);
}
inline Mask operator>(Doubles a, double b) {
  return a > Broadcast(b);
}

inline Doubles Smaller(Doubles a, Doubles b) {
  return Select(b < a, b, a);
}
inline Doubles Larger(Doubles a, Doubles b) {
  return Select(b > a, b, a);
}
inline Mask NearZero(Doubles value, double limit) {
  return (value > -limit) & (value < limit);
}

struct Vec {
  Doubles x, y, z;
};

inline Vec Splat(const double (&v)[3]) {
  return {Broadcast(v[0]), Broadcast(v[1]), Broadcast(v[2])};
}
inline Vec Plus(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec Minus(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec Times(Vec v, Doubles s) {
  return {v.x * s, v.y * s, v.z * s};
}
inline Vec Over(Vec v, Doubles s) {
  return {v.x / s, v.y / s, v.z / s};
}
inline Doubles Dot(Vec a, Vec b) {
  return (a.x * b.x + a.y * b.y) + a.z * b.z;
}
inline Vec Choose(Mask m, Vec a, Vec b) {
  return {Select(m, a.x, b.x), Select(m, a.y, b.y), Select(m, a.z, b.z)};
}

// The plane mapping of the reflected ray, given the mirror point P, the unit normal N and the
// lanes that reached the mirror; adds the colour rule's planeScale * u + hw.
struct LaneResult {
  Doubles fx, fy;
  Mask mirrorHit, planeHit;
};

inline LaneResult ReflectOntoPlane(const KernelScene& scene, Vec O, Vec P, Vec N, Mask alive) {
  const Vec V = Minus(O, P);
  const Doubles twice = Broadcast(2.0) * Dot(N, V);
  const Vec R = Minus(Times(N, twice), V);

  const Vec n = Splat(scene.planeNormal);
  const Vec a = Splat(scene.planePoint);
  const Doubles den = Dot(n, R);
  const Mask parallel = NearZero(den, 1e-7);
  const Doubles num = Dot(n, Minus(a, P));
  const Doubles t = num / Select(alive & ~parallel, den, Broadcast(1.0));
  const Mask planeHit = alive & ~parallel & ~(t < 0.0);

  const Vec hit = Plus(P, Times(R, t));
  const Vec d = Minus(hit, a);
  const Doubles u = Dot(Splat(scene.uAxis), d);
  const Doubles v = Dot(Splat(scene.vAxis), d);
  const Doubles zero = Broadcast(0.0);
  const Doubles scale = Broadcast(scene.planeScale);
  LaneResult result;
  result.fx = scale * Select(planeHit, u, zero) + Broadcast(scene.halfWidth);
  result.fy = scale * Select(planeHit, v, zero) + Broadcast(scene.halfHeight);
  result.mirrorHit = alive;
  result.planeHit = planeHit;
  return result;
}

// The roots (-b + s) / (2a), (-b - s) / (2a) of cylinder and cone, smaller and larger, and the
// lanes that have them (discriminant >= 0 and a not near zero).
struct Roots {
  Doubles nearer, farther;
  Mask found;
};

inline Roots QuadraticRoots(Doubles a, Doubles b, Doubles c) {
  const Doubles fourA = Broadcast(4.0) * a;
  const Doubles disc = b * b - fourA * c;
  const Mask found = ~(disc < 0.0) & ~NearZero(a, 1e-7);
  const Doubles s = Sqrt(Select(found, disc, Broadcast(0.0)));
  const Doubles twoA = Broadcast(2.0) * Select(found, a, Broadcast(1.0));
  const Doubles t1 = (-b + s) / twoA;
  const Doubles t2 = (-b - s) / twoA;
  return {Smaller(t1, t2), Larger(t1, t2), found};
}

inline LaneResult TraceSphere(const KernelScene& scene, Vec O, Vec D) {
  const Vec L = Splat(scene.toOrigin);
  const Doubles b = Dot(D, L);
  const Doubles a = Dot(D, D);
  const Doubles disc = b * b - a * Broadcast(scene.c);
  const Mask found = ~(disc < 0.0);
  const Doubles s = Sqrt(Select(found, disc, Broadcast(0.0)));
  const Doubles divisor = Select(found, a, Broadcast(1.0));
  const Doubles t1 = (-b + s) / divisor;
  const Doubles t2 = (-b - s) / divisor;
  const Doubles t = Smaller(t1, t2);
  const Mask alive = found & ~(t < 0.0);

  const Vec P = Plus(O, Times(D, Select(alive, t, Broadcast(0.0))));
  const Vec N =
      Over(Minus(P, Splat(scene.centre)), Select(alive, Broadcast(scene.radius), Broadcast(1.0)));
  return ReflectOntoPlane(scene, O, P, N, alive);
}

inline LaneResult TraceCylinder(const KernelScene& scene, Vec O, Vec D) {
  const Doubles lx = Broadcast(scene.toOrigin[0]);
  const Doubles lz = Broadcast(scene.toOrigin[2]);
  const Doubles a = D.x * D.x + D.z * D.z;
  const Doubles b = Broadcast(2.0) * (lx * D.x + lz * D.z);
  const Roots roots = QuadraticRoots(a, b, Broadcast(scene.c));
  const Mask alive = roots.found & ~(roots.nearer < 0.0);

  const Vec P = Plus(O, Times(D, Select(alive, roots.nearer, Broadcast(0.0))));
  Vec N =
      Over(Minus(P, Splat(scene.centre)), Select(alive, Broadcast(scene.radius), Broadcast(1.0)));
  N.y = Broadcast(0.0);
  return ReflectOntoPlane(scene, O, P, N, alive);
}

// The cone reflecting above its apex (kUpper) or below it.
template <bool kUpper>
inline LaneResult TraceCone(const KernelScene& scene, Vec O, Vec D) {
  const Doubles lx = Broadcast(scene.toOrigin[0]);
  const Doubles lz = Broadcast(scene.toOrigin[2]);
  const Doubles kk = Broadcast(scene.kk);
  const Doubles a = (D.x * D.x + D.z * D.z) - kk * (D.y * D.y);
  const Doubles b = Broadcast(2.0) * ((lx * D.x + lz * D.z) - Broadcast(scene.kkLy) * D.y);
  const Roots roots = QuadraticRoots(a, b, Broadcast(scene.c));
  const Doubles minusOne = Broadcast(-1.0);
  const Doubles tNear = Select(roots.found, roots.nearer, minusOne);
  const Doubles tFar = Select(roots.found, roots.farther, minusOne);
  const Mask inFront = ~((tNear < 0.0) & (tFar < 0.0));

  const Vec P1 = Plus(O, Times(D, Select(inFront, tNear, Broadcast(0.0))));
  const Vec P2 = Plus(O, Times(D, Select(inFront, tFar, Broadcast(0.0))));
  const Doubles apexY = Broadcast(scene.centre[1]);
  const Mask first =
      kUpper ? (~(tNear < 0.0) & ~(P1.y < apexY)) : (~(tNear < 0.0) & ~(P1.y > apexY));
  const Mask second =
      kUpper ? (~(tFar < 0.0) & ~(P2.y < apexY)) : (~(tFar < 0.0) & ~(P2.y > apexY));
  const Mask onNappe = inFront & (first | second);
  const Vec P = Choose(first, P1, P2);

  const Vec d = Minus(P, Splat(scene.centre));
  const Doubles e = d.x * d.x + d.z * d.z;
  const Mask alive = onNappe & ~NearZero(e, 1e-7);
  const Doubles safeE = Select(alive, e, Broadcast(1.0));
  const Doubles m = Sqrt((d.y * d.y) / safeE);
  const Doubles horizontal = Sqrt(safeE);
  const Vec toNormalize{d.x * m, Select(d.y > 0.0, -horizontal, horizontal), d.z * m};
  const Doubles length = Sqrt(Dot(toNormalize, toNormalize));
  const Vec N = Over(toNormalize, length);
  return ReflectOntoPlane(scene, O, Choose(alive, P, O), N, alive);
}

// The plane pixel coordinate of a real: truncated toward zero to 64 bits, whose low 32 bits are
// the result; NaN and values outside the 64-bit range give 0. Tested before converting, so no
// conversion raises a flag.
inline std::int32_t Coordinate(double x) {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (x != x || !(x >= -kTwoTo63 && x < kTwoTo63)) return 0;
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(x))));
}

// Coordinate of each lane: packed when every lane truncates into 32 bits, as nearly all do.
inline void Coordinates(Doubles f, std::int32_t* out, int lanes) {
  const Mask inRange = (f > Broadcast(-2147483649.0)) & (f < Broadcast(2147483648.0));
  bool all = true;
  for (int k = 0; k < kLanes; ++k) all = all && Lane(inRange, k);
  if (all) {
    NativeInts packed[kWays];
    for (int w = 0; w < kWays; ++w) packed[w] = __builtin_convertvector(f.v[w], NativeInts);
    for (int k = 0; k < lanes; ++k) out[k] = packed[k / kNativeLanes][k % kNativeLanes];
  } else {
    for (int k = 0; k < lanes; ++k) out[k] = Coordinate(Lane(f, k));
  }
}

// The mirrors as the run's loop takes them, chosen once per run.
enum class Mirror { kSphere, kCylinder, kConeUpper, kConeLower };

// Where a step's plane positions go: their pixel coordinates for the pass, or the reals
// planeScale * u + hw and planeScale * v + hh themselves for the tests, which compare every bit.
struct ToPixels {
  std::int32_t* px;
  std::int32_t* py;
  void Store(const LaneResult& r, int k, int lanes) const {
    Coordinates(r.fx, px + k, lanes);
    Coordinates(r.fy, py + k, lanes);
  }
};
struct ToReals {
  double* fx;
  double* fy;
  void Store(const LaneResult& r, int k, int lanes) const {
    for (int l = 0; l < lanes; ++l) {
      fx[k + l] = Lane(r.fx, l);
      fy[k + l] = Lane(r.fy, l);
    }
  }
};

// The traced lanes of one step (kLanes pixels): columns j, j + 1, ... (lanes past the run repeat
// its last pixel, so they raise only the flags a real pixel raises).
template <Mirror kMirror, typename Output>
inline void TraceLanes(const KernelScene& scene, Doubles x, Doubles y, std::uint8_t* status,
                       const Output& output, int k, int lanes) {
  const Doubles three = Broadcast(3.0);
  const Doubles length = Sqrt((x * x + y * y) + three * three);
  const Vec unit{x / length, y / length, three / length};
  const Vec D{Dot(Splat(scene.basis[0]), unit), Dot(Splat(scene.basis[1]), unit),
              Dot(Splat(scene.basis[2]), unit)};
  const Vec O = Splat(scene.origin);

  LaneResult r;
  if constexpr (kMirror == Mirror::kCylinder) {
    r = TraceCylinder(scene, O, D);
  } else if constexpr (kMirror == Mirror::kConeUpper) {
    r = TraceCone<true>(scene, O, D);
  } else if constexpr (kMirror == Mirror::kConeLower) {
    r = TraceCone<false>(scene, O, D);
  } else {
    r = TraceSphere(scene, O, D);
  }
  for (int l = 0; l < lanes; ++l) {
    status[k + l] =
        Lane(r.planeHit, l) ? kTraceHit : (Lane(r.mirrorHit, l) ? kTraceNavy : kTraceBlack);
  }
  output.Store(r, k, lanes);
}

// The run's loop for one mirror, with the whole trace inlined into it.
template <Mirror kMirror, typename Output>
[[gnu::flatten]] void TraceColumns(const KernelScene& scene, double y, int j0, int count,
                                   std::uint8_t* status, const Output& output) {
  const Doubles row = Broadcast(y);
  Doubles offsets;
  for (int k = 0; k < kLanes; ++k) offsets.v[k / kNativeLanes][k % kNativeLanes] = k;
  const double last = static_cast<double>(j0 + count - 1);
  const double* table = scene.columnX;
  for (int k = 0; k < count; k += kLanes) {
    const int lanes = count - k < kLanes ? count - k : kLanes;
    Doubles x;
    if (table != nullptr && lanes == kLanes) {
      __builtin_memcpy(&x, table + j0 + k, sizeof x);
    } else if (table != nullptr) {
      for (int l = 0; l < kLanes; ++l) {
        x.v[l / kNativeLanes][l % kNativeLanes] = table[j0 + k + (l < lanes ? l : lanes - 1)];
      }
    } else {
      Doubles column = Broadcast(static_cast<double>(j0 + k)) + offsets;
      column = Select(column > last, Broadcast(last), column);
      x = ((column - Broadcast(scene.halfWidthInt)) + Broadcast(0.5)) /
          Broadcast(scene.cameraScale);
    }
    TraceLanes<kMirror>(scene, x, row, status, output, k, lanes);
  }
}

// Out of line, so that no operation of the run can be moved across the reading of the flags.
template <typename Output>
[[gnu::noinline]] void TraceRunUnchecked(const KernelScene& scene, double y, int j0, int count,
                                         std::uint8_t* status, const Output& output) {
  switch (scene.mirror) {
    case KernelScene::kCylinder:
      TraceColumns<Mirror::kCylinder>(scene, y, j0, count, status, output);
      break;
    case KernelScene::kCone:
      if (scene.coneUpper) {
        TraceColumns<Mirror::kConeUpper>(scene, y, j0, count, status, output);
      } else {
        TraceColumns<Mirror::kConeLower>(scene, y, j0, count, status, output);
      }
      break;
    default:
      TraceColumns<Mirror::kSphere>(scene, y, j0, count, status, output);
      break;
  }
}

// The status flags of invalid operation, division by zero and overflow in MXCSR.
constexpr unsigned kFaultFlags = 0x01 | 0x04 | 0x08;
constexpr unsigned kAllFlags = 0x3F;

// The run with the thread's status flags cleared before and restored after; true when no fault
// flag came up.
template <typename Output>
bool TraceRunChecked(const KernelScene& scene, double y, int j0, int count, std::uint8_t* status,
                     const Output& output) {
  const unsigned saved = _mm_getcsr();
  _mm_setcsr(saved & ~kAllFlags);
  TraceRunUnchecked(scene, y, j0, count, status, output);
  const unsigned raised = _mm_getcsr();
  _mm_setcsr(saved);
  return (raised & kFaultFlags) == 0;
}

bool TraceRun(const KernelScene& scene, double y, int j0, int count, std::uint8_t* status,
              std::int32_t* px, std::int32_t* py) {
  return TraceRunChecked(scene, y, j0, count, status, ToPixels{px, py});
}

bool TraceReals(const KernelScene& scene, double y, int j0, int count, std::uint8_t* status,
                double* fx, double* fy) {
  return TraceRunChecked(scene, y, j0, count, status, ToReals{fx, fy});
}

}  // namespace lustrowidy::LUSTROWIDY_KERNEL_NAMESPACE
