// The vectorised trace for avx2, 32-byte vectors; built with that instruction set's flags and
// called only when the processor has it.
#include <immintrin.h>

#define LUSTROWIDY_KERNEL_BYTES 32
#define LUSTROWIDY_KERNEL_NAMESPACE kernel_avx2
#define LUSTROWIDY_KERNEL_WAYS 2
#define LUSTROWIDY_KERNEL_SQRT _mm256_sqrt_pd
#include "transform/trace_kernel_body.h"

namespace lustrowidy {

bool TraceRunAvx2(const KernelScene& scene, double y, int j0, int count, std::uint8_t* status,
                  std::int32_t* px, std::int32_t* py) {
  return kernel_avx2::TraceRun(scene, y, j0, count, status, px, py);
}

bool TraceRealsAvx2(const KernelScene& scene, double y, int j0, int count, std::uint8_t* status,
                    double* fx, double* fy) {
  return kernel_avx2::TraceReals(scene, y, j0, count, status, fx, fy);
}

}  // namespace lustrowidy
