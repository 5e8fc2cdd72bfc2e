#pragma once

#include <cstddef>
#include <thread>

// Touches, on a worker thread, the heap a program's start-up is about to
// fill. The first touch of a page is a fault the kernel serves one page at
// a time, which on a virtual machine costs several microseconds a page;
// asking for a range of pages at once costs a tenth of that and runs on
// the other core while the program builds its window; where the kernel
// offers 2 MB pages, the range asks for those. Create one first
// thing in main(); it reserves Bytes at the top of the heap and keeps it
// from being handed back when start-up frees memory (malloc's thresholds
// stay fixed from then on), and every thread allocates from that heap.
class THeapWarmUp {
public:
    explicit THeapWarmUp(std::size_t Bytes);
    ~THeapWarmUp();
    THeapWarmUp(const THeapWarmUp&) = delete;
    THeapWarmUp& operator=(const THeapWarmUp&) = delete;

private:
    std::thread FWorker;
};
