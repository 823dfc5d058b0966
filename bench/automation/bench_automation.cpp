// Journaled automation calls: 10 000 journaled set-colour calls through the
// entry point against the builder's own setter and one push of a like
// record; saving and loading a 10 000-record journal against writing and
// reading its text with plain streams; the replay of 1 000, 10 000 and
// 100 000 records (its cost per record should stay flat); and a datum plane
// builder's properties all read through its owner against its six getters
// called directly.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "automation/Features_DatumBuilder_Interface.h"
#include "datums/datum_builders.h"
#include "document/part.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/property.h"
#include "foundry/referenced.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "scribe/jam_journal.h"
#include "scribe/property_mapper.h"
#include "vorn/DATUM_BUILDER.h"

namespace {

constexpr int kCalls = 10000;

// A millimetre work part with a datum plane builder, and a private folder
// for the journal files (removed at exit).
struct Scene {
  tag_t part = 0;
  tag_t builder = 0;
  std::string dir;
  Scene() {
    KI_install_error_handler();
    if (PART_create("bench", PART_units_millimetres, &part) != 0 || CONTEXT_set_work_part(part) != 0 ||
        pxsfac_set_part_units(PART_units_millimetres) != 0 || DATUM_create_plane_builder(part, 0, &builder) != 0)
      std::abort();
    std::string pattern = (std::filesystem::temp_directory_path() / "bench_automation.XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
  }
  ~Scene() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  Vorn::DATUM_BUILDER* b() const { return Vorn::OM::TagAs<Vorn::DATUM_BUILDER>(builder); }
  std::string file(const char* name) const { return dir + "/" + name; }
};

Scene& scene() {
  static Scene s;
  return s;
}

// The journal of n set-colour calls, saved to a file of its own once.
const std::string& journalOf(int n) {
  static std::vector<std::pair<int, std::string>> files;
  for (const auto& f : files)
    if (f.first == n) return f.second;
  Scene& s = scene();
  JAMX_journal_clear();
  for (int i = 0; i < n; ++i) XJA_DATUM_BUILDER_set_color(s.builder, i & 15);
  std::string path = s.file(("journal_" + std::to_string(n) + ".txt").c_str());
  if (JAMX_journal_save(path.c_str()) != 0) std::abort();
  JAMX_journal_clear();
  files.emplace_back(n, path);
  return files.back().second;
}

void SetColor_journaled(benchmark::State& state) {
  const tag_t builder = scene().builder;
  JAMX_journal_clear();
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(XJA_DATUM_BUILDER_set_color(builder, i & 15));
    JAMX_journal_clear();
  }
}
BENCHMARK(SetColor_journaled)->Unit(benchmark::kMicrosecond);

// What the journal keeps of the call: class, journal name, object, the
// argument's name and value, the code.
struct PlainRecord {
  std::string class_name, journal_name;
  int object = 0;
  std::string argument;
  long long value = 0;
  int code = 0;
};

void SetColor_direct(benchmark::State& state) {
  Vorn::DATUM_BUILDER* b = scene().b();
  for (auto _ : state) {
    std::vector<PlainRecord> records;
    for (int i = 0; i < kCalls; ++i) {
      b->set_color(i & 15);
      records.push_back(PlainRecord{"Features.DatumBuilder", "Color", 1, "color", i & 15, 0});
    }
    benchmark::DoNotOptimize(records.data());
  }
}
BENCHMARK(SetColor_direct)->Unit(benchmark::kMicrosecond);

void JournalSaveLoad_manager(benchmark::State& state) {
  const std::string& source = journalOf(kCalls);
  if (JAMX_journal_load(source.c_str()) != 0) std::abort();
  const std::string path = scene().file("saved.txt");
  for (auto _ : state) {
    if (JAMX_journal_save(path.c_str()) != 0 || JAMX_journal_load(path.c_str()) != 0) state.SkipWithError("save/load");
  }
  JAMX_journal_clear();
}
BENCHMARK(JournalSaveLoad_manager)->Unit(benchmark::kMicrosecond);

void JournalSaveLoad_streams(benchmark::State& state) {
  std::vector<std::string> lines;
  {
    std::ifstream in(journalOf(kCalls));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  const std::string path = scene().file("plain.txt");
  for (auto _ : state) {
    {
      std::ofstream out(path);
      for (const std::string& line : lines) out << line << '\n';
    }
    std::vector<std::string> read;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) read.push_back(line);
    if (read.size() != lines.size()) state.SkipWithError("plain read");
    benchmark::DoNotOptimize(read.data());
  }
}
BENCHMARK(JournalSaveLoad_streams)->Unit(benchmark::kMicrosecond);

// The saved journal of n calls loaded (not timed) and replayed against the
// builder it names.
void Replay(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string& path = journalOf(n);
  for (auto _ : state) {
    state.PauseTiming();
    if (JAMX_journal_load(path.c_str()) != 0) std::abort();
    state.ResumeTiming();
    int stopped = 0;
    if (JAMX_journal_replay(0, -1, true, &stopped) != 0) state.SkipWithError("replay");
  }
  JAMX_journal_clear();
  state.SetComplexityN(n);
  state.counters["per_record"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(Replay)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void AllProperties_owner(benchmark::State& state) {
  Scene& s = scene();
  Vorn::Property::Owner* owner = Vorn::JAM::PropertyMapper::OwnerOf("Features.DatumBuilder");
  if (!owner) std::abort();
  Vorn::OM::Object* object = TAG_ask_pointer_of_tag(s.builder);
  for (auto _ : state) {
    Vorn::Property::List list;
    owner->GetAllProperties(object, list);
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(AllProperties_owner);

void AllProperties_getters(benchmark::State& state) {
  Vorn::DATUM_BUILDER* b = scene().b();
  for (auto _ : state) {
    int constraints = b->get_num_constraints(), color = 0, layer = 0, font = 0, width = 0;
    char* name = nullptr;
    b->get_datum_name(&name);
    std::string kept = name ? name : "";
    SM_free(name);
    b->get_color(&color);
    b->get_layer(&layer);
    b->get_line_font(&font);
    b->get_line_width(&width);
    benchmark::DoNotOptimize(constraints + color + layer + font + width);
    benchmark::DoNotOptimize(kept.data());
  }
}
BENCHMARK(AllProperties_getters);

}  // namespace
