#pragma once

// Sets how the allocator keeps freed memory, before the process starts its threads: blocks of a
// megabyte and more are mapped on their own, and a thread's heap keeps at most a megabyte free at its
// top. glibc otherwise raises both limits after the first large block is freed (a cached catalog's
// text) and lets every thread's heap keep up to twice that block resident: about 20 MB after a large
// catalog is read on many threads.
void limitRetainedHeap();
// Hands the pages of freed heap memory back to the system: glibc's allocator otherwise keeps the tens
// of megabytes a large catalog's decoding or a replaced catalog leave behind.
void trimFreedHeap();
// The same, on a pool thread.
void releaseFreedHeap();
