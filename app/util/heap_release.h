#pragma once

// Hands the pages of freed heap memory back to the system: glibc's allocator otherwise keeps the tens
// of megabytes a large catalog's decoding or a replaced catalog leave behind.
void trimFreedHeap();
// The same, on a pool thread.
void releaseFreedHeap();
