#include "services/prefs/sqlite_large_blocks.h"

#include <sqlite3.h>

#if defined(__linux__)
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr size_t hugePage = size_t(2) << 20;
// From here on a block has a mapping of its own: a huge page holds it with at most half of the page unused,
// and only while the block lives.
constexpr size_t largeBlock = hugePage / 2;

// Each block starts with its header; `mapped` is the length of a block's own mapping, 0 for heap blocks.
struct alignas(16) Header {
    size_t size;
    size_t mapped;
};

Header* headerOf(void* block)
{
    return static_cast<Header*>(block) - 1;
}

size_t roundToHugePages(size_t bytes)
{
    return (bytes + hugePage - 1) & ~(hugePage - 1);
}

// A mapping of `length` bytes (a multiple of the huge page) that starts on a huge page, so that the
// kernel can back all of it with huge pages.
void* mapAligned(size_t length)
{
    void* raw = mmap(nullptr, length + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto begin = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (begin + hugePage - 1) & ~(hugePage - 1);
    if (aligned > begin)
        munmap(raw, aligned - begin);
    if (const size_t tail = hugePage - (aligned - begin))
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    auto* block = reinterpret_cast<void*>(aligned);
    madvise(block, length, MADV_HUGEPAGE);
    return block;
}

void* allocate(int requested)
{
    const auto size = size_t(requested);
    Header* header = nullptr;
    size_t mapped = 0;
    if (size + sizeof(Header) >= largeBlock) {
        mapped = roundToHugePages(size + sizeof(Header));
        header = static_cast<Header*>(mapAligned(mapped));
    } else {
        header = static_cast<Header*>(std::malloc(size + sizeof(Header)));
    }
    if (!header)
        return nullptr;
    *header = {size, mapped};
    return header + 1;
}

void release(void* block)
{
    if (!block)
        return;
    Header* header = headerOf(block);
    if (header->mapped)
        munmap(header, header->mapped);
    else
        std::free(header);
}

int sizeOf(void* block)
{
    return int(headerOf(block)->size);
}

// A mapped block grows within its mapping (as SQLite grows a text read back to end it with a zero)
// without a copy.
void* reallocate(void* block, int requested)
{
    if (!block)
        return allocate(requested);
    Header* header = headerOf(block);
    const auto size = size_t(requested);
    if (header->mapped && size + sizeof(Header) <= header->mapped) {
        header->size = size;
        return block;
    }
    if (!header->mapped && size + sizeof(Header) < largeBlock) {
        auto* grown = static_cast<Header*>(std::realloc(header, size + sizeof(Header)));
        if (!grown)
            return nullptr;
        grown->size = size;
        return grown + 1;
    }
    void* moved = allocate(requested);
    if (!moved)
        return nullptr;
    std::memcpy(moved, block, std::min(header->size, size));
    release(block);
    return moved;
}

// A mapped block is asked for with all of its mapping.
int roundUp(int requested)
{
    const size_t size = (size_t(requested) + 7) & ~size_t(7);
    if (size + sizeof(Header) < largeBlock)
        return int(size);
    return int(roundToHugePages(size + sizeof(Header)) - sizeof(Header));
}

int initialise(void*)
{
    return SQLITE_OK;
}

void shutDown(void*) { }

} // namespace

void useHugePagesForLargeSqliteBlocks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static const sqlite3_mem_methods methods
            = {allocate, release, reallocate, sizeOf, roundUp, initialise, shutDown, nullptr};
        sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
    });
}

#else

void useHugePagesForLargeSqliteBlocks() { }

#endif
