// SM_ memory: a temporary pool whose marks reclaim everything allocated after
// them, a persistent pool marks never touch, and one registry of live blocks
// so that a double or foreign free is reported instead of carried out.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "foundry/errors.h"
#include "foundry/memory.h"

namespace {

struct Block {
  size_t size;
  uint64_t seq;
  bool persistent;
};

struct Pool {
  std::unordered_map<void*, Block> blocks;
  std::map<uint64_t, void*> temporaryBySeq;  // temporary blocks in allocation order
  std::vector<std::pair<int, uint64_t>> marks;  // (mark id, sequence at the mark), ascending
  uint64_t nextSeq = 1;
  int nextMark = 1;
  int badFrees = 0;
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // outlives every static destructor that frees SM_ memory
  return *pool;
}

void* Register(void* memory, size_t size, bool persistent) {
  if (!memory) throw std::bad_alloc();
  Pool& p = ThePool();
  uint64_t seq = p.nextSeq++;
  p.blocks[memory] = Block{size, seq, persistent};
  if (!persistent) p.temporaryBySeq[seq] = memory;
  return memory;
}

void* Allocate(size_t size, bool persistent) {
  return Register(std::malloc(size ? size : 1), size, persistent);
}

void Report(const char* what, const void* memory) {
  ThePool().badFrees++;
  ERROR_note(__FILE__, __LINE__, "%s: %p is not a live SM_ block; not freed", what, memory);
}

void* Reallocate(void* memory, size_t size, bool persistent, bool zeroFill) {
  if (!memory) {
    void* fresh = Allocate(size, persistent);
    if (zeroFill) std::memset(fresh, 0, size);
    return fresh;
  }
  Pool& p = ThePool();
  auto it = p.blocks.find(memory);
  if (it == p.blocks.end()) {
    Report("SM_realloc", memory);
    return nullptr;
  }
  Block block = it->second;
  if (size == 0 && !persistent) {
    SM_free(memory);
    return nullptr;
  }
  void* moved = std::realloc(memory, size ? size : 1);
  if (!moved) throw std::bad_alloc();
  if (zeroFill && size > block.size) std::memset(static_cast<char*>(moved) + block.size, 0, size - block.size);
  if (moved != memory) {
    p.blocks.erase(it);
    p.blocks[moved] = Block{size, block.seq, block.persistent};
    if (!block.persistent) p.temporaryBySeq[block.seq] = moved;
  } else {
    it->second.size = size;
  }
  return moved;
}

}  // namespace

extern "C" {

void* SM_alloc(size_t size) { return Allocate(size, false); }

void* SM_calloc(size_t count, size_t size) {
  if (size && count > SIZE_MAX / size) throw std::bad_alloc();
  void* memory = Allocate(count * size, false);
  std::memset(memory, 0, count * size);
  return memory;
}

void* SM_realloc(void* memory, size_t size) { return Reallocate(memory, size, false, false); }
void* SM_crealloc(void* memory, size_t size) { return Reallocate(memory, size, false, true); }

void SM_free(void* memory) {
  if (!memory) return;
  Pool& p = ThePool();
  auto it = p.blocks.find(memory);
  if (it == p.blocks.end()) {
    Report("SM_free", memory);
    return;
  }
  if (!it->second.persistent) p.temporaryBySeq.erase(it->second.seq);
  p.blocks.erase(it);
  std::free(memory);
}

char* SM_string_copy(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(SM_alloc(n));
  std::memcpy(copy, text, n);
  return copy;
}

char* SM_sprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) n = 0;
  char* text = static_cast<char*>(SM_alloc(static_cast<size_t>(n) + 1));
  std::vsnprintf(text, static_cast<size_t>(n) + 1, format, args);
  va_end(args);
  return text;
}

void* SM_alloc_persistent(size_t size) { return Allocate(size, true); }

void* SM_realloc_persistent(void* memory, size_t size) { return Reallocate(memory, size, true, false); }

char* SM_string_copy_persistent(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(SM_alloc_persistent(n));
  std::memcpy(copy, text, n);
  return copy;
}

int SM_set_mark(void) {
  Pool& p = ThePool();
  int id = p.nextMark++;
  p.marks.emplace_back(id, p.nextSeq);
  return id;
}

void SM_free_to_mark(int mark) {
  Pool& p = ThePool();
  size_t i = 0;
  while (i < p.marks.size() && p.marks[i].first != mark) ++i;
  if (i == p.marks.size()) {
    ERROR_note(__FILE__, __LINE__, "SM_free_to_mark: mark %d is not set", mark);
    return;
  }
  uint64_t seq = p.marks[i].second;
  p.marks.resize(i + 1);  // later marks die with their blocks; this one stays usable
  auto first = p.temporaryBySeq.lower_bound(seq);
  for (auto it = first; it != p.temporaryBySeq.end(); ++it) {
    p.blocks.erase(it->second);
    std::free(it->second);
  }
  p.temporaryBySeq.erase(first, p.temporaryBySeq.end());
}

int SM_ask_bad_free_count(void) { return ThePool().badFrees; }

logical SM_is_allocated(const void* memory) {
  return ThePool().blocks.count(const_cast<void*>(memory)) != 0;
}

int SM_ask_block_count(void) { return static_cast<int>(ThePool().blocks.size()); }

}  // extern "C"

namespace Vorn {
namespace Memory {

void* CppMemory::allocate(size_t size) {
  void* memory = std::malloc(size ? size : 1);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void CppMemory::free(void* memory) { std::free(memory); }

}  // namespace Memory
}  // namespace Vorn
