#include "heap_by_owner.h"

#include <errno.h>

#include <atomic>
#include <cstddef>
#include <cstring>

#include "support/heap_owner.h"

// The C library's own allocator, under the names it exports for replacements such as this one.
extern "C" {
void* __libc_malloc(size_t size);
void __libc_free(void* block);
void* __libc_realloc(void* block, size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

#if defined(__SANITIZE_ADDRESS__)
#define FLICKWELL_HEAP_COUNTED 0  // the sanitizer's allocator stands in the way
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FLICKWELL_HEAP_COUNTED 0
#endif
#endif
#ifndef FLICKWELL_HEAP_COUNTED
#define FLICKWELL_HEAP_COUNTED 1
#endif

namespace flickwell::bench {

namespace {
// In front of each block handed out: the size asked for, its owner, and how far the block handed out lies
// from the one that the C library gave.
struct alignas(16) Note {
  std::uint64_t size;
  std::uint32_t owner;
  std::uint32_t offset;
};
static_assert(sizeof(Note) == 16);

std::atomic<std::int64_t> held[kHeapOwners];

int CurrentOwner() {
  const int owner = support::heapOwner;
  return owner > 0 && owner < kHeapOwners ? owner : 0;
}

void* Handed(void* base, size_t offset, size_t size) {
  char* block = static_cast<char*>(base) + offset;
  Note* note = reinterpret_cast<Note*>(block) - 1;
  note->size = size;
  note->owner = static_cast<std::uint32_t>(CurrentOwner());
  note->offset = static_cast<std::uint32_t>(offset);
  held[note->owner].fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed);
  return block;
}

Note* NoteOf(void* block) { return static_cast<Note*>(block) - 1; }

// Forgets the block and gives the C library's block back. (This and Aligned go unused where a sanitizer
// keeps its own allocator.)
[[maybe_unused]] void* Forget(void* block) {
  Note* note = NoteOf(block);
  held[note->owner].fetch_sub(static_cast<std::int64_t>(note->size), std::memory_order_relaxed);
  return static_cast<char*>(block) - note->offset;
}

bool Fits(size_t size, size_t extra) { return size <= SIZE_MAX - extra; }

size_t PowerOfTwoAtLeast(size_t value) {
  size_t power = sizeof(Note);
  while (power < value) power *= 2;
  return power;
}

[[maybe_unused]] void* Aligned(size_t alignment, size_t size) {
  alignment = PowerOfTwoAtLeast(alignment);
  if (!Fits(size, alignment)) {
    errno = ENOMEM;
    return nullptr;
  }
  if (alignment <= sizeof(Note)) {
    void* base = __libc_malloc(size + sizeof(Note));
    return base ? Handed(base, sizeof(Note), size) : nullptr;
  }
  void* base = __libc_memalign(alignment, size + alignment);
  return base ? Handed(base, alignment, size) : nullptr;
}
}  // namespace

bool HeapCounted() { return FLICKWELL_HEAP_COUNTED; }

std::int64_t HeapHeldBy(int owner) {
  return owner >= 0 && owner < kHeapOwners ? held[owner].load(std::memory_order_relaxed) : 0;
}

}  // namespace flickwell::bench

#if FLICKWELL_HEAP_COUNTED
using flickwell::bench::Aligned;
using flickwell::bench::Fits;
using flickwell::bench::Forget;
using flickwell::bench::Handed;
using flickwell::bench::NoteOf;

extern "C" {

void* malloc(size_t size) { return Aligned(0, size); }

void free(void* block) {
  if (block) __libc_free(Forget(block));
}

void* calloc(size_t count, size_t size) {
  if (size != 0 && count > (SIZE_MAX - 64) / size) {
    errno = ENOMEM;
    return nullptr;
  }
  void* base = __libc_calloc(1, count * size + sizeof(flickwell::bench::Note));
  return base ? Handed(base, sizeof(flickwell::bench::Note), count * size) : nullptr;
}

void* realloc(void* block, size_t size) {
  if (!block) return malloc(size);
  if (size == 0) {
    free(block);
    return nullptr;
  }
  if (!Fits(size, sizeof(flickwell::bench::Note))) {
    errno = ENOMEM;
    return nullptr;
  }
  const auto* note = NoteOf(block);
  if (note->offset == sizeof(flickwell::bench::Note)) {
    const auto old = *note;
    void* base = Forget(block);
    void* moved = __libc_realloc(base, size + sizeof(flickwell::bench::Note));
    if (!moved) {  // the old block stands
      Handed(base, old.offset, old.size);
      return nullptr;
    }
    return Handed(moved, sizeof(flickwell::bench::Note), size);
  }
  // A block with an alignment of its own: into a fresh one.
  void* fresh = Aligned(note->offset, size);
  if (!fresh) return nullptr;
  std::memcpy(fresh, block, note->size < size ? note->size : size);
  free(block);
  return fresh;
}

void* reallocarray(void* block, size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(block, count * size);
}

void* memalign(size_t alignment, size_t size) { return Aligned(alignment, size); }

void* aligned_alloc(size_t alignment, size_t size) { return Aligned(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size) {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* block = Aligned(alignment, size);
  if (!block) return ENOMEM;
  *out = block;
  return 0;
}

void* valloc(size_t size) { return Aligned(4096, size); }

void* pvalloc(size_t size) { return Aligned(4096, (size + 4095) & ~size_t{4095}); }

size_t malloc_usable_size(void* block) { return block ? NoteOf(block)->size : 0; }

}  // extern "C"

#endif
