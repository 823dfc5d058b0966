// SM_ memory: a temporary pool whose marks reclaim everything allocated after
// them, a persistent pool marks never touch, and one registry of live blocks
// so that a double or foreign free is reported instead of carried out.

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "foundry/errors.h"
#include "foundry/memory.h"

namespace {

struct Block {
  void* memory;  // null: a free slot
  size_t size;
  uint64_t seq;
  bool persistent;
};

// Live blocks by address: open addressing with linear probing, no
// tombstones (an erase shifts the run after it back).
class BlockTable {
 public:
  Block* Find(const void* memory) {
    if (!memory || slots_.empty()) return nullptr;
    for (size_t i = Home(memory);; i = (i + 1) & mask_) {
      Block& b = slots_[i];
      if (b.memory == memory) return &b;
      if (!b.memory) return nullptr;
    }
  }
  void Put(const Block& block) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    size_t i = Home(block.memory);
    while (slots_[i].memory && slots_[i].memory != block.memory) i = (i + 1) & mask_;
    if (!slots_[i].memory) ++count_;
    slots_[i] = block;
  }
  void Erase(Block* b) {
    size_t i = static_cast<size_t>(b - slots_.data());
    for (size_t j = (i + 1) & mask_; slots_[j].memory; j = (j + 1) & mask_) {
      const size_t k = Home(slots_[j].memory);
      // The entry at j may fill the hole at i when its home is not in (i, j].
      if (((j > i) && (k <= i || k > j)) || ((j < i) && (k <= i && k > j))) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i].memory = nullptr;
    --count_;
  }
  size_t Count() const { return count_; }

 private:
  size_t Home(const void* memory) const {
    const uint64_t h = (reinterpret_cast<uintptr_t>(memory) >> 4) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 20) & mask_;
  }
  void Grow() {
    std::vector<Block> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Block{nullptr, 0, 0, false});
    mask_ = slots_.size() - 1;
    count_ = 0;
    for (const Block& b : old)
      if (b.memory) Put(b);
  }
  std::vector<Block> slots_;
  size_t mask_ = 0;
  size_t count_ = 0;
};

struct Pool {
  BlockTable blocks;
  // Temporary blocks in allocation order (ascending sequence). An entry whose
  // block has gone (or whose address now holds a later block) is stale; the
  // list drops stale entries when they outnumber the live ones.
  std::vector<std::pair<uint64_t, void*>> temporaryBySeq;
  size_t temporaryCount = 0;
  std::vector<std::pair<int, uint64_t>> marks;  // (mark id, sequence at the mark), ascending
  uint64_t nextSeq = 1;
  int nextMark = 1;
  int badFrees = 0;

  bool Live(const std::pair<uint64_t, void*>& e) {
    const Block* b = blocks.Find(e.second);
    return b && b->seq == e.first && !b->persistent;
  }
  void Compact() {
    if (temporaryBySeq.size() < 64 || temporaryBySeq.size() < 2 * temporaryCount) return;
    size_t n = 0;
    for (const auto& e : temporaryBySeq)
      if (Live(e)) temporaryBySeq[n++] = e;
    temporaryBySeq.resize(n);
  }
  // The list entry of a live temporary block.
  std::pair<uint64_t, void*>* EntryOf(uint64_t seq) {
    auto it = std::lower_bound(temporaryBySeq.begin(), temporaryBySeq.end(), std::make_pair(seq, static_cast<void*>(nullptr)),
                               [](const auto& a, const auto& b) { return a.first < b.first; });
    return it != temporaryBySeq.end() && it->first == seq ? &*it : nullptr;
  }
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // outlives every static destructor that frees SM_ memory
  return *pool;
}

void* Register(void* memory, size_t size, bool persistent) {
  if (!memory) throw std::bad_alloc();
  Pool& p = ThePool();
  uint64_t seq = p.nextSeq++;
  p.blocks.Put(Block{memory, size, seq, persistent});
  if (!persistent) {
    p.temporaryBySeq.emplace_back(seq, memory);
    ++p.temporaryCount;
  }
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
  Block* found = p.blocks.Find(memory);
  if (!found) {
    Report("SM_realloc", memory);
    return nullptr;
  }
  Block block = *found;
  if (size == 0 && !persistent) {
    SM_free(memory);
    return nullptr;
  }
  // The old address is dropped from the table before realloc, which may free
  // it: a freed pointer is never read again, not even as a key.
  p.blocks.Erase(found);
  void* moved = std::realloc(memory, size ? size : 1);
  if (!moved) {
    p.blocks.Put(block);
    throw std::bad_alloc();
  }
  if (zeroFill && size > block.size) std::memset(static_cast<char*>(moved) + block.size, 0, size - block.size);
  p.blocks.Put(Block{moved, size, block.seq, block.persistent});
  if (!block.persistent)
    if (auto* e = p.EntryOf(block.seq)) e->second = moved;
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
  Block* b = p.blocks.Find(memory);
  if (!b) {
    Report("SM_free", memory);
    return;
  }
  const bool temporary = !b->persistent;
  p.blocks.Erase(b);
  std::free(memory);
  if (temporary) {
    --p.temporaryCount;
    // The newest block goes from the list at once; older ones when compacting.
    if (!p.temporaryBySeq.empty() && p.temporaryBySeq.back().second == memory) p.temporaryBySeq.pop_back();
    else p.Compact();
  }
}

char* SM_string_copy(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(SM_alloc(n));
  std::memcpy(copy, text, n);
  return copy;
}

char* SM_vsprintf(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format ? format : "", copy);
  va_end(copy);
  if (n < 0) n = 0;
  char* text = static_cast<char*>(SM_alloc(static_cast<size_t>(n) + 1));
  std::vsnprintf(text, static_cast<size_t>(n) + 1, format ? format : "", args);
  return text;
}

char* SM_sprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* text = SM_vsprintf(format, args);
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
  auto first = std::lower_bound(p.temporaryBySeq.begin(), p.temporaryBySeq.end(),
                                std::make_pair(seq, static_cast<void*>(nullptr)),
                                [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto it = first; it != p.temporaryBySeq.end(); ++it) {
    if (!p.Live(*it)) continue;
    p.blocks.Erase(p.blocks.Find(it->second));
    --p.temporaryCount;
    std::free(it->second);
  }
  p.temporaryBySeq.erase(first, p.temporaryBySeq.end());
}

int SM_ask_bad_free_count(void) { return ThePool().badFrees; }

logical SM_is_allocated(const void* memory) { return ThePool().blocks.Find(memory) != nullptr; }

int SM_ask_block_count(void) { return static_cast<int>(ThePool().blocks.Count()); }

unsigned long long SM_ask_block_sequence(const void* memory) {
  const Block* b = ThePool().blocks.Find(memory);
  return b ? b->seq : 0;
}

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
