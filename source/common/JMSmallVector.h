#pragma once
// A list that holds its first N elements in place and moves to the heap
// only beyond them. Tables with one record per object (the physics handle
// registry has two per body) keep their usual one or two elements without
// an allocation each; the heap block takes the place of the inline ones,
// so the list costs the room of N elements (at least a pointer) plus its
// size and capacity.
// Only for trivially copyable elements: they are moved as bytes.
// Thread: whoever owns the list.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace zelo {

template <class T, uint32_t N>
class JMSmallVector {
  static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");
  static_assert(N > 0, "a list of no inline elements is a std::vector");

public:
  JMSmallVector() = default;
  JMSmallVector(const JMSmallVector&) = delete;
  JMSmallVector& operator=(const JMSmallVector&) = delete;
  JMSmallVector(JMSmallVector&& other) noexcept { take(other); }
  JMSmallVector& operator=(JMSmallVector&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ~JMSmallVector() { release(); }

  uint32_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T* begin() { return data(); }
  T* end() { return data() + m_size; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + m_size; }
  T& operator[](uint32_t i) { return data()[i]; }
  const T& operator[](uint32_t i) const { return data()[i]; }

  void push_back(const T& value) {
    if (m_size == m_capacity) grow();
    data()[m_size++] = value;
  }
  // Keeps the order of the rest, as a game's removal order may matter.
  void erase(T* at) {
    T* last = end();
    std::memmove(static_cast<void*>(at), at + 1, static_cast<size_t>(last - at - 1) * sizeof(T));
    --m_size;
  }
  template <class Pred>
  void eraseIf(Pred pred) {
    T* out = begin();
    for (T* in = begin(); in != end(); ++in) {
      if (!pred(*in)) *out++ = *in;
    }
    m_size = static_cast<uint32_t>(out - begin());
  }
  void clear() {
    release();
    m_size = 0;
    m_capacity = N;
  }

private:
  bool onHeap() const { return m_capacity > N; }
  T* data() { return onHeap() ? m_heap : m_inline; }
  const T* data() const { return onHeap() ? m_heap : m_inline; }

  void grow() {
    uint32_t capacity = m_capacity * 2;
    auto* bigger = static_cast<T*>(std::malloc(sizeof(T) * capacity));
    if (!bigger) throw std::bad_alloc();
    std::memcpy(static_cast<void*>(bigger), data(), sizeof(T) * m_size);
    release();
    m_heap = bigger;
    m_capacity = capacity;
  }
  void release() {
    if (onHeap()) std::free(m_heap);
  }
  void take(JMSmallVector& other) {
    if (other.onHeap()) {
      m_heap = other.m_heap;
    } else {
      std::memcpy(static_cast<void*>(m_inline), other.m_inline, sizeof(T) * other.m_size);
    }
    m_size = other.m_size;
    m_capacity = other.m_capacity;
    other.m_size = 0;
    other.m_capacity = N;
  }

  union {
    T m_inline[N];
    T* m_heap;
  };
  uint32_t m_size = 0;
  uint32_t m_capacity = N;
};

} // namespace zelo
