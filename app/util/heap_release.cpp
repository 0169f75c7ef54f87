/*
 * Tunes how glibc's allocator keeps and returns freed memory; with other C libraries nothing is
 * released.
 */
#include "util/heap_release.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void limitRetainedHeap()
{
#if defined(__GLIBC__)
    constexpr int megabyte = 1024 * 1024;
    // Setting a threshold also switches off glibc's own adjusting of both.
    mallopt(M_MMAP_THRESHOLD, megabyte);
    mallopt(M_TRIM_THRESHOLD, megabyte);
#endif
}

void trimFreedHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void releaseFreedHeap()
{
    QThreadPool::globalInstance()->start(trimFreedHeap);
}
