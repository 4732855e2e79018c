/*
 * Storage for the fast path's switch and counters, shared process-wide.
 */
#include "numerics/FastPath.h"

namespace fastpath {

bool enabled = true;
Tally tally;
std::uint64_t consoleTouches = 0;

}  // namespace fastpath
