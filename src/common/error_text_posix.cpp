/*
 * Words the calling thread's errno; ask before another call changes it.
 */
#include <cerrno>

#include "common/error_text.h"

namespace plemora {

std::string LastFileReason() { return ErrnoFileReason(errno); }

}  // namespace plemora
