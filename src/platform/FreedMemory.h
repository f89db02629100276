#pragma once

// Memory the program has freed stays with the C library, resident, until it is asked to hand it
// back: a passing peak (a flood's frames waiting in the adapter library, a capture cleared) would
// otherwise be held for the rest of the run.
//
// From the program's start, a block of LargeBlockBytes or more is mapped on its own and goes
// back to the system as it is freed, and a heap gives back a free end of that size: the C
// library would otherwise raise both bounds to the largest block freed so far (up to 32 MiB, and
// twice that at a heap's end), so that after a flood's buffers went up to 64 MiB a heap stayed
// resident in the thread that held them. Smaller blocks stay in the heap, where they are taken
// again without the cost of mapping fresh pages (the adapter library's reads, the log's blocks).
namespace FreedMemory {

inline constexpr int LargeBlockBytes = 4 * 1024 * 1024;

// Hands the pages of every heap's free blocks back to the system; a few milliseconds after a
// peak of tens of megabytes.
void giveBack();

} // namespace FreedMemory
