#include "util/heap_release.h"

#include <QtConcurrent>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void releaseFreedHeap()
{
#if defined(__GLIBC__)
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}
