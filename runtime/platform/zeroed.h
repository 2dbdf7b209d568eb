// Storage taken already zeroed from the system: the large work arrays of a
// run are allocated as fresh pages, which the system hands out as zeros, so
// allocating them does not walk the memory, and the pages are first touched
// by the thread that uses them. Blocks of `kHugeBlock` bytes or more are
// mapped on their own, aligned to 2 MiB and advised for transparent huge
// pages, so that a run's first pass over its matrix and element records
// takes one fault per 2 MiB rather than per 4 KiB page (where the system
// grants huge pages only on advice); smaller ones come from calloc.
// A ZeroedVector's value-initialised elements (resize, the count
// constructor) are the allocation's zero bytes, so a vector that shrinks and
// grows again within its capacity keeps the old words: size these vectors by
// a fresh vector (the count constructor) or assign with a value.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

inline constexpr std::size_t kHugeBlock = std::size_t{4} << 20;

// `bytes` zero bytes (at least one), or null when the system has no room;
// give them back with the same count.
void* zeroed_allocate(std::size_t bytes) noexcept;
void zeroed_free(void* p, std::size_t bytes) noexcept;

template <class T>
struct ZeroedAllocator {
  static_assert(std::is_arithmetic_v<T>, "zero bytes must be the value zero");
  using value_type = T;
  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* p = zeroed_allocate(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept { zeroed_free(p, n * sizeof(T)); }
  // Value-initialisation: the zero bytes are there.
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  template <class U>
  friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator<U>&) noexcept {
    return true;
  }
};

template <class T>
using ZeroedVector = std::vector<T, ZeroedAllocator<T>>;

}  // namespace platform
