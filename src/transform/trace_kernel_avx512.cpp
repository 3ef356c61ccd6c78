// The vectorised trace for avx512, 64-byte vectors; built with that instruction set's flags and
// called only when the processor has it.
#include <immintrin.h>

#define LUSTROWIDY_KERNEL_BYTES 64
#define LUSTROWIDY_KERNEL_NAMESPACE kernel_avx512
#define LUSTROWIDY_KERNEL_WAYS 2
#define LUSTROWIDY_KERNEL_SQRT(x) \
  _mm512_maskz_sqrt_pd(0xFF, x)  // not _mm512_sqrt_pd: GCC 12 warns on its undefined source
#include "transform/trace_kernel_body.h"

namespace lustrowidy {

bool TraceRunAvx512(const KernelScene& scene, double y, int j0, int count, std::uint8_t* status,
                    std::int32_t* px, std::int32_t* py) {
  return kernel_avx512::TraceRun(scene, y, j0, count, status, px, py);
}

bool TraceRealsAvx512(const KernelScene& scene, double y, int j0, int count, std::uint8_t* status,
                      double* fx, double* fy) {
  return kernel_avx512::TraceReals(scene, y, j0, count, status, fx, fy);
}

}  // namespace lustrowidy
