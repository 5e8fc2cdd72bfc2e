#include "HeapWarmUp.h"

#include "Background.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#endif

THeapWarmUp::THeapWarmUp(std::size_t Bytes)
{
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    if (Bytes == 0)
        return;
    // Every thread allocates from this one heap. A thread of its own would
    // get an arena that grows a page at a time, each step changing the
    // address space under the lock every page fault waits for, and each
    // new page faulting on its own.
    mallopt(M_ARENA_MAX, 1);
    // Grow the heap by Bytes in one step, and keep frees from trimming it.
    const int bytes = static_cast<int>(std::min<std::size_t>(Bytes, 256 << 20));
    mallopt(M_TRIM_THRESHOLD, 2 * bytes);
    mallopt(M_TOP_PAD, bytes);
    // Setting those fixes the size from which blocks are mapped on their own
    // at its first value; left to itself it would grow with the blocks the
    // program frees. Image buffers and the like stay in the heap.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    auto* const before = static_cast<char*>(sbrk(0));
    // Blocks below the size malloc maps on its own come from the heap; the
    // first that does not fit makes it grow.
    constexpr int blockSize = 64 * 1024;
    void* blocks[8] = {};
    for (void*& block : blocks) {
        block = std::malloc(blockSize);
        if (static_cast<char*>(sbrk(0)) != before)
            break;
    }
    for (void* block : blocks)
        std::free(block);
    mallopt(M_TOP_PAD, 128 * 1024);
    auto* const end = static_cast<char*>(sbrk(0));
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    auto* const from = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(before) + page - 1) & ~(page - 1));
    if (before == reinterpret_cast<char*>(-1) || end <= from)
        return;
    // Where the kernel offers them, whole 2 MB pages: a fault each instead
    // of one per 4 kB page (on a machine whose memory is fragmented, the
    // kernel may compact it first). Elsewhere the advice is refused,
    // harmlessly.
    madvise(from, static_cast<std::size_t>(end - from), MADV_HUGEPAGE);
    // Populating writes nothing: pages the program touches meanwhile keep
    // what it wrote. Kernels without it refuse, and nothing is done.
    // In small steps: the program's own mappings (libraries it loads) wait
    // for the address space while a step runs; a step that starts a 2 MB
    // page fills all of it.
    FWorker = std::thread([from, length = static_cast<std::size_t>(end - from)] {
        RunInBackground();
        constexpr std::size_t step = 256 * 1024;
        for (std::size_t done = 0; done < length; done += step)
            if (madvise(from + done, std::min(step, length - done), MADV_POPULATE_WRITE) != 0)
                break;
    });
#else
    (void)Bytes;
#endif
}

THeapWarmUp::~THeapWarmUp()
{
    if (FWorker.joinable())
        FWorker.join();
}
