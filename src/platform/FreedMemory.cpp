#include "platform/FreedMemory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace FreedMemory {

namespace {

// Set as the program starts: any code that frees memory links this in with giveBack.
[[maybe_unused]] const bool BoundsFixed = [] {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
    mallopt(M_TRIM_THRESHOLD, LargeBlockBytes);
#endif
    return true;
}();

} // namespace

void giveBack()
{
#ifdef __GLIBC__
    // Also the free blocks inside each heap, of every thread's arena, not only a heap's end.
    malloc_trim(0);
#endif
}

} // namespace FreedMemory
