// The vectorised trace for sse2, 16-byte vectors; built with that instruction set's flags and
// called only when the processor has it.
#include <immintrin.h>

#define LUSTROWIDY_KERNEL_BYTES 16
#define LUSTROWIDY_KERNEL_NAMESPACE kernel_sse2
#define LUSTROWIDY_KERNEL_WAYS 2
#define LUSTROWIDY_KERNEL_SQRT _mm_sqrt_pd
#include "transform/trace_kernel_body.h"

namespace lustrowidy {

bool TraceRunSse2(const KernelScene& scene, double y, int j0, int count, std::uint8_t* status,
                  std::int32_t* px, std::int32_t* py) {
  return kernel_sse2::TraceRun(scene, y, j0, count, status, px, py);
}

bool TraceRealsSse2(const KernelScene& scene, double y, int j0, int count, std::uint8_t* status,
                    double* fx, double* fy) {
  return kernel_sse2::TraceReals(scene, y, j0, count, status, fx, fy);
}

}  // namespace lustrowidy
