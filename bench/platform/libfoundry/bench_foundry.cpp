// Object-manager costs as ratios against plain C++ structs doing the same work
// in the same run: attribute get and set, logged writes, roll-back (swept over
// part size and over the number of changed objects) and part-file save and load.
//
// Every benchmark times the object manager in the benchmark loop, then times
// the baseline for the same number of iterations and reports
// ratio = object manager time / baseline time.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundry/file.h"
#include "foundry/journal.h"
#include "foundry/memory.h"
#include "foundry/om.h"

using namespace Vorn;
using OM::AttributeId;
using OM::ClassAttributeStruct;
using Clock = std::chrono::steady_clock;

namespace {

// Registers two small object classes, builds parts from them in the object manager and times its
// operations against the same work on plain structs. Register() runs with the first Part and fills
// the global class and attribute ids that the later calls need. Each benchmark adds up
// object-manager time from its own clock reads; the baseline follows the loop, when
// state.iterations() is final, and Ratio() turns the two totals into counters. The library's own
// printed time can therefore include set-up work inside the loop that the ratio leaves out.
int g_tagClassId = 0, g_itemClassId = 0;
AttributeId g_valueId, g_countId, g_itemsId, g_weightId, g_flagId;

// The object manager provides the memory: Size() gives the byte count and Create() constructs in
// place. Attributes are reached through the offsets listed in Register(), so a field that is to be
// an attribute needs a row there.
struct BenchItem : OM::SubObject {
  BenchItem(int m, void* c) : SubObject(m, c) {}
  double value;
  double weight;
  int count;
  logical flag;
  static OM::Object* Create(void* memory, int type, void* context) { return new (memory) BenchItem(type, context); }
  static size_t Size(void*) { return sizeof(BenchItem); }
};

struct BenchPart : OM::TaggedObject {
  BenchPart(int m, void* c) : TaggedObject(m, c) {}
  // Registered as an owned array of variable length. Part's destructor deletes only the part
  // object and leaves the items to this ownership.
  OM::PointerVla* items;
  static OM::Object* Create(void* memory, int type, void* context) { return new (memory) BenchPart(type, context); }
  static size_t Size(void*) { return sizeof(BenchPart); }
};

// The plain struct every ratio is taken against.
struct Plain {
  double value;
  double weight;
  int count;
  bool flag;
};

void Register() {
  // Every Part calls Register(), so the flag keeps the classes from being registered twice.
  static bool done = false;
  if (done) return;
  done = true;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  // Static because the registrant receives the table's address. Each row ties a class id and an
  // attribute id to a name, a field offset and a type.
  static const ClassAttributeStruct item[] = {
      {&g_itemClassId, &g_valueId, "value", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, -1, -1, 11, 0,
       offsetof(BenchItem, value), 0, 0, OM::AttTypeDouble, 0},
      {&g_itemClassId, &g_weightId, "weight", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, -1, -1, 12, 0,
       offsetof(BenchItem, weight), 0, 0, OM::AttTypeDouble, 0},
      {&g_itemClassId, &g_countId, "count", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, -1, -1, 13, 0,
       offsetof(BenchItem, count), 0, 0, OM::AttTypeInt, 0},
      {&g_itemClassId, &g_flagId, "flag", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, -1, -1, 14, 0,
       offsetof(BenchItem, flag), 0, 0, OM::AttTypeLogical, 0},
  };
  static const ClassAttributeStruct part[] = {
      {&g_tagClassId, &g_itemsId, "items", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, -1, -1, 21, 0,
       offsetof(BenchPart, items), OM::AttFlagVariable | OM::AttFlagOwned, 0,
       OM::AttTypePointer | (OM::AttCountVariable << 16), 0},
  };
#pragma GCC diagnostic pop
  static const char* schemas[] = {"BENCH", "Vorn::BENCH"};
  // The 4 before item, like the 1 before part in the next registration, is the number of rows in
  // that table and has to change with it.
  new (Memory::CppMemory::allocate(sizeof(OM::ClassRegistrant)))
      OM::ClassRegistrant("Vorn::BENCH_ITEM", 0, nullptr, &g_itemClassId, 10, OM::ClassFlagSubObject, 4, item,
                          "Vorn::OM::SubObject", "Vorn::BENCH", 2, schemas, 1, BenchItem::Create, BenchItem::Size,
                          nullptr, nullptr);
  new (Memory::CppMemory::allocate(sizeof(OM::ClassRegistrant)))
      OM::ClassRegistrant("Vorn::BENCH_PART", 0, nullptr, &g_tagClassId, 20, 0, 1, part, "Vorn::OM::TaggedObject",
                          "Vorn::BENCH", 2, schemas, 1, BenchPart::Create, BenchPart::Size, nullptr, nullptr);
}

// A part of `n` items, in a file of its own.
struct Part {
  OM_file_t* file = nullptr;
  OM::Object* part = nullptr;
  std::vector<OM::Object*> items;
  explicit Part(int n) {
    Register();
    file = OM_create_file("bench");
    // The file is current only while the part object is created. The items are created after it is
    // cleared and join the part through its pointer array.
    OM_set_current_file(file);
    part = OM_create_object(g_tagClassId);
    OM_set_current_file(nullptr);
    // The array gets its length before any element is stored by index.
    OM_set_array_length(part, g_itemsId, n);
    for (int i = 0; i < n; ++i) {
      OM::Object* item = OM_create_object(g_itemClassId);
      OM_set_pointer_elem(part, g_itemsId, i, item);
      OM_set_real(item, g_valueId, i);
      items.push_back(item);
    }
  }
  ~Part() { OM_delete_object(part); }
};

template <class F>
double Seconds(F f) {
  auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Both totals cover the same number of iterations, so their quotient needs no scaling. baseline_ns
// is per iteration, not per access: 250 ns over 1000 reads means 0.25 ns each. A baseline of zero
// reports a ratio of 0.
void Ratio(benchmark::State& state, double omSeconds, double baselineSeconds) {
  state.counters["baseline_ns"] = 1e9 * baselineSeconds / static_cast<double>(state.iterations());
  state.counters["ratio"] = baselineSeconds > 0 ? omSeconds / baselineSeconds : 0.0;
}

void BM_AttributeGet(benchmark::State& state) {
  Part p(1);
  OM::Object* o = p.items[0];
  double om = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    // A thousand calls between two clock reads spread the cost of reading the clock.
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(OM_ask_real(o, g_valueId));
    om += std::chrono::duration<double>(Clock::now() - start).count();
  }
  Plain plain{1.0, 2.0, 3, true};
  // The pointer itself is volatile, so it is reloaded for each access and the compiler can't fold
  // the loop into a single read.
  Plain* volatile pp = &plain;
  double base = Seconds([&] {
    for (int64_t k = 0; k < state.iterations(); ++k)
      for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(pp->value);
  });
  Ratio(state, om, base);
}
BENCHMARK(BM_AttributeGet);

void BM_AttributeSet(benchmark::State& state) {
  Part p(1);
  OM::Object* o = p.items[0];
  double om = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    // This benchmark sets no mark; BM_LoggedWrite covers writes under one.
    for (int i = 0; i < 1000; ++i) OM_set_int(o, g_countId, i);
    om += std::chrono::duration<double>(Clock::now() - start).count();
  }
  Plain plain{};
  Plain* volatile pp = &plain;
  double base = Seconds([&] {
    for (int64_t k = 0; k < state.iterations(); ++k)
      for (int i = 0; i < 1000; ++i) {
        pp->count = i;
        // Forces each store out to memory; otherwise the thousand writes could shrink to the last
        // one.
        benchmark::ClobberMemory();
      }
  });
  Ratio(state, om, base);
}
BENCHMARK(BM_AttributeSet);

// Writes to `n` objects inside a fresh mark: each first write saves a snapshot.
// The baseline copies each struct aside before writing it.
void BM_LoggedWrite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Part p(n);
  double om = 0;
  for (auto _ : state) {
    int mark;
    // A new mark per iteration makes each object's write a first write again. Setting and deleting
    // it fall outside the clock reads.
    OM_journal_set_mark(&mark);
    auto start = Clock::now();
    for (int i = 0; i < n; ++i) OM_set_int(p.items[i], g_countId, i);
    om += std::chrono::duration<double>(Clock::now() - start).count();
    OM_journal_delete_mark(mark);
  }
  std::vector<Plain> plain(n), saved(n);
  double base = Seconds([&] {
    for (int64_t k = 0; k < state.iterations(); ++k)
      for (int i = 0; i < n; ++i) {
        // The copy plays the part of the snapshot and must come before the write.
        saved[i] = plain[i];
        plain[i].count = i;
        benchmark::ClobberMemory();
      }
  });
  Ratio(state, om, base);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LoggedWrite)->Arg(10)->Arg(1000);

// Roll-back of `changed` objects in a part of `size` objects. The baseline
// restores the same number of structs from saved copies. Time per roll-back
// should follow `changed` and stay flat across `size`.
void BM_RollBack(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const int changed = static_cast<int>(state.range(1));
  Part p(size);
  double om = 0;
  int mark;
  // One mark serves all iterations: each roll-back returns to it, and it is deleted only after the
  // loop.
  OM_journal_set_mark(&mark);
  for (auto _ : state) {
    // 7919 is prime and shares no factor with the part sizes used, so the indices are scattered
    // and distinct while changed <= size. For size 1000 they run 0, 919, 838 and so on. The
    // largest product, 9999 * 7919, still fits an int.
    for (int i = 0; i < changed; ++i) OM_set_real(p.items[(i * 7919) % size], g_weightId, 1.0 + i);
    auto start = Clock::now();
    OM_journal_goto_mark(mark);
    om += std::chrono::duration<double>(Clock::now() - start).count();
  }
  OM_journal_delete_mark(mark);
  std::vector<Plain> plain(size), saved(changed);
  double base = Seconds([&] {
    for (int64_t k = 0; k < state.iterations(); ++k)
      for (int i = 0; i < changed; ++i) {
        // Uses the same index pattern, so the baseline touches memory in the same scattered order.
        plain[(i * 7919) % size] = saved[i];
        benchmark::ClobberMemory();
      }
  });
  Ratio(state, om, base);
  state.counters["part_size"] = size;
  state.counters["changed"] = changed;
}
// Arguments are part size, then changed objects. The first three rows vary the size at 100
// changes; the last three, together with {10000, 100}, vary the changes at size 10000.
BENCHMARK(BM_RollBack)
    ->Args({1000, 100})
    ->Args({10000, 100})
    ->Args({100000, 100})
    ->Args({10000, 10})
    ->Args({10000, 1000})
    ->Args({10000, 10000});

// The process id keeps runs going on at the same time from writing to each other's files.
std::string PathFor(const char* what) { return "/tmp/bench-foundry-" + std::to_string(::getpid()) + what; }

// Save and load of a part of `n` items; the baseline writes and reads the same
// number of plain structs with stdio.
void BM_FileSaveLoad(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Part p(n);
  std::string path = PathFor(".part");
  double om = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    OM_write_file(p.file, path.c_str());
    OM_file_t* loaded = nullptr;
    OM_read_file(path.c_str(), &loaded);
    om += std::chrono::duration<double>(Clock::now() - start).count();
    // Every load creates a full set of new objects. They are deleted with the timer paused, so
    // clean-up counts in neither the library's time nor the ratio.
    state.PauseTiming();
    int count = 0;
    OM::Object** tops = nullptr;
    OM_ask_file_objects(loaded, &count, &tops);
    for (int i = 0; i < count; ++i) OM_delete_object(tops[i]);
    // The array of top objects is a separate allocation, released after the objects it lists.
    SM_free(tops);
    state.ResumeTiming();
  }
  std::vector<Plain> plain(n), back(n);
  std::string raw = PathFor(".raw");
  double base = Seconds([&] {
    for (int64_t k = 0; k < state.iterations(); ++k) {
      std::FILE* f = std::fopen(raw.c_str(), "wb");
      std::fwrite(plain.data(), sizeof(Plain), plain.size(), f);
      // Closing flushes the buffered data, so the reopened file holds all n structs.
      std::fclose(f);
      f = std::fopen(raw.c_str(), "rb");
      size_t got = std::fread(back.data(), sizeof(Plain), back.size(), f);
      benchmark::DoNotOptimize(got);
      std::fclose(f);
    }
  });
  std::remove(path.c_str());
  std::remove(raw.c_str());
  Ratio(state, om, base);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FileSaveLoad)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
