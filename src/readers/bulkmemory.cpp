/*
 * Advises the system to back with huge pages each whole 2 MB page inside a buffer, leaving its
 * partial pages at either end untouched.
 */
#include "readers/bulkmemory.h"

#include <sys/mman.h>

#include <cstdint>

namespace sources {

void adviseBulk(void *start, std::size_t size)
{
#ifdef MADV_HUGEPAGE
    // The start rounds up and the end rounds down, which the mask allows as bulkSize is a power of
    // two: a buffer from 1 MB to 5 MB advises only 2 MB to 4 MB.
    const auto first = (reinterpret_cast<std::uintptr_t>(start) + bulkSize - 1) & ~(bulkSize - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(bulkSize - 1);
    if (end > first)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
#else
    (void)start;
    (void)size;
#endif
}

} // namespace sources
