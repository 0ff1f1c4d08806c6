#pragma once

namespace flickwell::support {

// Who the memory allocated on this thread is for: 0 for the server, the bots and everything else, or
// the number (1, 2, ...) of the simulated device being started, stepped, driven or closed. A program that
// counts allocations per owner (the memory benchmark) reads it; everything else ignores it.
extern constinit thread_local int heapOwner;

// Makes `owner` the heap owner of this thread until it goes.
class HeapOwnerScope {
 public:
  explicit HeapOwnerScope(int owner) : previous(heapOwner) { heapOwner = owner; }
  ~HeapOwnerScope() { heapOwner = previous; }
  HeapOwnerScope(const HeapOwnerScope&) = delete;
  HeapOwnerScope& operator=(const HeapOwnerScope&) = delete;

 private:
  int previous;
};

}  // namespace flickwell::support
