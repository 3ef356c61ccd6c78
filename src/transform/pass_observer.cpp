// Out-of-line destructor, so the observer's vtable lives in one translation unit.
#include "transform/pass_observer.h"

namespace lustrowidy {

PassObserver::~PassObserver() = default;

}  // namespace lustrowidy
