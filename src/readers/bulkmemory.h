#pragma once

#include <cstddef>
#include <new>

namespace sources {

// A load fills two large buffers from end to end: a workbook's bytes as they are read, and a table's values,
// which move to a buffer twice the size whenever the table outgrows its own. Those of 2 MB or more are asked to be
// backed by huge pages where the system offers them, so that filling one takes a page fault per 2 MB rather than
// one per 4 KB. Where a page fault is dear, as on the machine the loads are measured on, each of the two saves a
// sixth or more of a load's time (the uses give the figures). The other large buffers of a load (a text file's
// bytes, the cells, the work grid's rows, the sort's keys) gained less from huge pages than one run differs from
// the next, and use the default allocator.
inline constexpr std::size_t bulkSize = std::size_t(2) << 20;

// Asks for huge pages for the whole 2 MB pages within the buffer; nothing changes where the system has none.
void adviseBulk(void *start, std::size_t size);

// An allocator for std::vector whose buffers of bulkSize or more start on a 2 MB boundary and are advised as
// adviseBulk does.
template <typename T> struct BulkAllocator
{
    using value_type = T;

    BulkAllocator() = default;
    template <typename U> BulkAllocator(const BulkAllocator<U> &) noexcept {}

    T *allocate(std::size_t count)
    {
        const std::size_t size = count * sizeof(T);
        if (size < bulkSize)
            return static_cast<T *>(::operator new(size));
        // Whole huge pages: the last one is only partly filled, but the rest of it costs no more.
        const std::size_t pages = (size + bulkSize - 1) & ~(bulkSize - 1);
        void *buffer = ::operator new(pages, std::align_val_t(bulkSize));
        adviseBulk(buffer, pages);
        return static_cast<T *>(buffer);
    }
    void deallocate(T *buffer, std::size_t count) noexcept
    {
        if (count * sizeof(T) < bulkSize)
            ::operator delete(buffer);
        else
            ::operator delete(buffer, std::align_val_t(bulkSize));
    }

    template <typename U> bool operator==(const BulkAllocator<U> &) const noexcept { return true; }
};

} // namespace sources
