#pragma once

#include <cstddef>
#include <memory>

// Asks the system to back the 2 MiB stretches of a large buffer not yet
// written with huge pages, where it offers them (Linux's transparent huge
// pages in "madvise" mode, as many distributions ship). A list of a million
// rows spans tens of megabytes read in no order: in 4 KiB pages nearly every
// read misses the address cache, and every first write of a page is a fault,
// which on virtual machines costs more than the sort or the fill itself. A
// hint only: without it the buffer works the same.
void adviseHugePages(void *buffer, std::size_t bytes);

// A new buffer of that many bytes, advised so.
char *newAdvisedBuffer(std::size_t bytes);

// For containers of large buffers written in full, as a sort's are.
template <typename T>
struct HugePageAllocator
{
    using value_type = T;
    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U> &) {}
    T *allocate(std::size_t n)
    {
        T *buffer = std::allocator<T>().allocate(n);
        adviseHugePages(buffer, n * sizeof(T));
        return buffer;
    }
    void deallocate(T *buffer, std::size_t n) { std::allocator<T>().deallocate(buffer, n); }
    template <typename U>
    bool operator==(const HugePageAllocator<U> &) const { return true; }
};
