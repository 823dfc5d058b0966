#pragma once
// Memory: the temporary SM_ pool with marks, the persistent pool, class memory.

#include <cstdarg>
#include <cstddef>
#include <limits>
#include <new>

#include "foundry/types.h"

extern "C" {
void* SM_alloc(size_t size);
void* SM_calloc(size_t count, size_t size);
void* SM_realloc(void* memory, size_t size);   // null memory allocates
void* SM_crealloc(void* memory, size_t size);  // zero-fills the new part
void SM_free(void* memory);                    // null is a no-op; a foreign or freed block is reported, not freed
char* SM_string_copy(const char* text);
char* SM_sprintf(const char* format, ...);
// The same with the arguments of a variadic caller (the list is used, not ended).
char* SM_vsprintf(const char* format, va_list args);
void* SM_alloc_persistent(size_t size);
void* SM_realloc_persistent(void* memory, size_t size);
char* SM_string_copy_persistent(const char* text);
int SM_set_mark(void);
void SM_free_to_mark(int mark);  // frees every temporary block allocated since the mark
// Block registry: frees of blocks not allocated here (or already freed) are
// reported to the error log and counted, never carried out.
int SM_ask_bad_free_count(void);
logical SM_is_allocated(const void* memory);  // a live SM_ block
int SM_ask_block_count(void);                 // live SM_ blocks, both pools
// The allocation number of a live SM_ block, 0 for any other address.
// Numbers are never reused: a later block at a freed block's address has
// another one.
unsigned long long SM_ask_block_sequence(const void* memory);
}

namespace Vorn {
namespace Memory {

struct CppMemory {
  static void* allocate(size_t size);
  static void free(void* memory);
};

// Stateless container allocator on the persistent side.
template <class T>
struct SMAlloc {
  typedef T value_type;
  SMAlloc() noexcept = default;
  template <class U>
  SMAlloc(const SMAlloc<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(CppMemory::allocate(n * sizeof(T)));
  }
  void deallocate(T* p, size_t) noexcept { CppMemory::free(p); }
  template <class U>
  bool operator==(const SMAlloc<U>&) const noexcept { return true; }
  template <class U>
  bool operator!=(const SMAlloc<U>&) const noexcept { return false; }
};

}  // namespace Memory
}  // namespace Vorn
