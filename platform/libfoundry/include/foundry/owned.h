#pragma once
// The one owner of blocks freed by hand.

#include <cstddef>
#include <utility>

namespace Vorn {

// The owner of what a platform call hands out to be freed by hand: at
// scope exit, also when an error passes, the held pointer goes to Free
// (which ignores null), unless it was released. out() frees what is held and
// gives the slot for a call to fill; slot() gives it keeping what is held
// (a call that fills or reuses it).
//   Owned<T, Free>     the one template
//   PoolArray<T>       a block of the SM_ pool: array, string or record (foundry/holders.h)
//   CurveRecord        a curve record (evcrvf; reckon/curve.h)
//   KernelArray<T>     an array of the kernel (VX_MEMORY_free; vxengine/vx_owners.h)
//   ObjectHolder<T>    an object of the object manager (OM_delete_object; foundry/holders.h)
template <class T, auto Free>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T* data) : m_data(data) {}
  ~Owned() { Free(m_data); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : m_data(other.release()) {}
  Owned& operator=(Owned&& other) noexcept {
    reset(other.release());
    return *this;
  }

  T** out() {
    reset();
    return &m_data;
  }
  T** slot() { return &m_data; }
  T* get() const { return m_data; }
  T& operator[](size_t i) const { return m_data[i]; }
  T* operator->() const { return m_data; }
  T& operator*() const { return *m_data; }
  explicit operator bool() const { return m_data != nullptr; }
  // Hands the block on to whoever frees it next.
  T* release() { return std::exchange(m_data, nullptr); }
  void reset(T* data = nullptr) { Free(std::exchange(m_data, data)); }

 private:
  T* m_data = nullptr;
};

}  // namespace Vorn
