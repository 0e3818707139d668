/*
 * On Linux, rounds the buffer's start up and its end down to 2 MiB boundaries and advises only the
 * whole huge pages between them. Elsewhere the call does nothing.
 */
#include "HugePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::uintptr_t hugePageBytes = std::uintptr_t(2) << 20;

}

void adviseHugePages(void *buffer, std::size_t bytes)
{
#if defined(__linux__)
    const auto start = reinterpret_cast<std::uintptr_t>(buffer);
    // For example, start 0x1FF000 with 8 MiB gives first 0x200000 and last 0x800000, so 6 MiB is
    // advised. A buffer holding no whole huge page advises nothing.
    const std::uintptr_t first = (start + hugePageBytes - 1) & ~(hugePageBytes - 1);
    const std::uintptr_t last = (start + bytes) & ~(hugePageBytes - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)bytes;
#endif
}

char *newAdvisedBuffer(std::size_t bytes)
{
    char *buffer = new char[bytes];
    adviseHugePages(buffer, bytes);
    return buffer;
}
