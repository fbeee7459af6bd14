#pragma once
// An allocator for large buffers that start zeroed but are mostly never
// written, such as a drawing surface sized for the largest case: the block
// comes from calloc, whose fresh pages the system hands over already zero,
// and the container's elements are left as the block gives them instead of
// each being written with zero. Only the pages that are written take memory
// and time: a vector of megabytes made this way costs nothing at start.
//
// Only for types whose all-zero bytes are their zero value (integers).
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace zelo {

template <class T>
class JMZeroPageAllocator {
  static_assert(std::is_integral_v<T>, "the zero value must be all-zero bytes");

public:
  using value_type = T;

  JMZeroPageAllocator() noexcept = default;
  template <class U>
  JMZeroPageAllocator(const JMZeroPageAllocator<U>&) noexcept {}

  T* allocate(size_t count) {
    void* block = std::calloc(count ? count : 1, sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t) noexcept { std::free(block); }

  // An element made without a value keeps the block's zero bytes.
  template <class U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }

  template <class U>
  bool operator==(const JMZeroPageAllocator<U>&) const noexcept { return true; }
};

} // namespace zelo
