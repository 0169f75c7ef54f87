/*
 * Asks glibc to return freed pages; with another C library nothing happens.
 */
#include "util/heap_release.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
