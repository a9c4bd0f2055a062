#ifndef TARVIK_PLATFORM_UNIQUE_FD_H_
#define TARVIK_PLATFORM_UNIQUE_FD_H_

#include "base/unique_fd.h"

namespace platform {

using base::UniqueFd;

}  // namespace platform

#endif  // TARVIK_PLATFORM_UNIQUE_FD_H_
