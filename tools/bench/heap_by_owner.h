#pragma once

#include <cstdint>

namespace flickwell::bench {

// The benchmark program replaces the C allocator with one that notes, in front of every block, the size
// asked for and the heap owner of the thread that asked (support::heapOwner), so that the bytes that each
// simulated device holds can be told from the server's and the other devices', whoever frees them.
constexpr int kHeapOwners = 16;  // owners from here on count as 0

// False in a build whose sanitizer brings an allocator of its own: nothing is counted then.
bool HeapCounted();

// The bytes now held that were allocated for this owner: what was asked for, without the allocator's own
// rounding and keeping.
std::int64_t HeapHeldBy(int owner);

}  // namespace flickwell::bench
