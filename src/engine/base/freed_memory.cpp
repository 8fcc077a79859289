/*
 * Calls malloc_trim where __GLIBC__ is defined and otherwise compiles to an empty function.
 */
#include "engine/base/freed_memory.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void releaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine
