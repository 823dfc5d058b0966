#pragma once
// Class-level allocation of the surface-construction classes: plain, array,
// placement and the debug form with source file and line, all through the
// class memory of libfoundry.

#include <cstddef>
#include <new>

#include "foundry/memory.h"

#define VORN_MODLMATH_CLASS_MEMORY                                                                          \
  static void* operator new(std::size_t size) { return ::Vorn::Memory::CppMemory::allocate(size); }        \
  static void* operator new[](std::size_t size) { return ::Vorn::Memory::CppMemory::allocate(size); }      \
  static void* operator new(std::size_t, void* memory) noexcept { return memory; }                         \
  static void* operator new(std::size_t size, const char*, int) {                                          \
    return ::Vorn::Memory::CppMemory::allocate(size);                                                      \
  }                                                                                                        \
  static void* operator new[](std::size_t size, const char*, int) {                                        \
    return ::Vorn::Memory::CppMemory::allocate(size);                                                      \
  }                                                                                                        \
  static void operator delete(void* memory) noexcept { ::Vorn::Memory::CppMemory::free(memory); }          \
  static void operator delete[](void* memory) noexcept { ::Vorn::Memory::CppMemory::free(memory); }        \
  static void operator delete(void*, void*) noexcept {}                                                    \
  static void operator delete(void* memory, const char*, int) noexcept { ::Vorn::Memory::CppMemory::free(memory); } \
  static void operator delete[](void* memory, const char*, int) noexcept { ::Vorn::Memory::CppMemory::free(memory); }
