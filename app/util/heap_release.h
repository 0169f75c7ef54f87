#pragma once

// Hands the pages of freed heap memory back to the system, off the calling thread. After a large
// catalog is replaced the allocator keeps tens of megabytes it no longer uses.
void releaseFreedHeap();
