/*
 * Gives the run's core count: MERO_CORES when it is set, otherwise the usable cores, always
 * clamped to 1..8.
 */
#include "utilib/cores.h"

#include <algorithm>
#include <cstdlib>

#include "editor/db/text_numbers.h"
#include "platform/os/process.h"

namespace utilib {

int RunCores() {
  if (const char* v = std::getenv("MERO_CORES"))
    return static_cast<int>(std::clamp<long long>(db::LeadingInt(v), 1, 8));
  return std::clamp(os::UsableCores(), 1, 8);
}

}  // namespace utilib
