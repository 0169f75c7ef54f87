#pragma once

// Has SQLite take its blocks of 1 MB and more from mappings of their own that may use huge pages (2 MB).
// A long text read back (a cached catalog of 14 MB) lands in one such block; in 4 KB pages its first touch
// cost thousands of page faults, most of the read's time. Call before the process first uses SQLite; later
// calls, or SQLite already in use, leave its allocator as it is.
void useHugePagesForLargeSqliteBlocks();
