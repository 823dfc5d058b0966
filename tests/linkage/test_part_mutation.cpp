// Part files from outside. The parts the host's main job saves (each built by
// the host's own job, in this process, with the library loaded as the host
// loads it) are damaged in many ways, their checksums made true again so the
// damage reaches the parser, then read back and updated. Every case must end
// in a code or a result, leave no object, pool block, list or kernel entity
// behind once its part is closed, and end within its time; the sanitizers
// see the rest (a leak ends the run in the sanitized tree).

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "demo_constr.h"
#include "demo_cproj_cmb.h"
#include "demo_curves.h"
#include "demo_face_blend.h"
#include "demo_freeform.h"
#include "demo_intersection.h"
#include "demo_iso.h"
#include "demo_isocline.h"
#include "demo_join.h"
#include "demo_laws.h"
#include "demo_midsurface.h"
#include "demo_mirror_helix.h"
#include "demo_ocf.h"
#include "demo_offset.h"
#include "demo_part.h"
#include "demo_section_feature.h"
#include "demo_section_surface.h"
#include "demo_sflange.h"
#include "demo_text.h"
#include "demo_trim.h"
#include "demo_wrap.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "fixtures/part_file_bytes.h"
#include "fixtures/teardown_check.h"
#include "host_support.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/introspect.h"
#include "foundry/journal.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "library.h"
#include "numerics/scale.h"
#include "vxengine/vx_platform.h"

#if defined(__SANITIZE_ADDRESS__)
// As the host: the library's thread-local block is found without the guess,
// and fontconfig's own caches are not ours.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0:handle_abort=1"; }
extern "C" void __asan_set_death_callback(void (*callback)(void));
extern "C" int __lsan_do_recoverable_leak_check(void);
#endif

namespace {

// Leaks found now, in the sanitized tree (0 elsewhere): each part's cases are
// held to them at its end, and with PART_MUTATION_LEAK_EACH set in the
// environment after every case, to name the case that leaked.
int leaksNow() {
#if defined(__SANITIZE_ADDRESS__)
  return __lsan_do_recoverable_leak_check();
#else
  return 0;
#endif
}

}  // namespace

namespace {

using fixtures::Bytes;
using fixtures::PartFileBytes;

// Cases per part; each case is one damage of the part's bytes.
constexpr int kCasesPerPart = 200;
// A case that runs longer than this hangs.
constexpr unsigned kCaseSeconds = 120;

// The case running now, said when the process dies in it.
char g_case[256] = "";

void sayCase() {
  const char head[] = "test_part_mutation: died in ";
  ssize_t ignored = write(2, head, sizeof head - 1);
  ignored = write(2, g_case, std::strlen(g_case));
  ignored = write(2, "\n", 1);
  (void)ignored;
}

// A hanging case ends the run where it hangs (the sanitized tree prints the
// stack of the abort).
void onAlarm(int) {
  const char text[] = "test_part_mutation: the case hangs\n";
  ssize_t ignored = write(2, text, sizeof text - 1);
  (void)ignored;
  sayCase();
  signal(SIGABRT, SIG_DFL);
  abort();
}

struct SavedPart {
  std::string family;
  Bytes bytes;
};

// Runs a job with its report lines kept off the test's output.
int quietly(const std::function<int()>& job) {
  std::fflush(stdout);
  const int saved = dup(1);
  FILE* null = std::fopen("/dev/null", "w");
  if (null) dup2(fileno(null), 1);
  const int code = job();
  std::fflush(stdout);
  if (saved >= 0) dup2(saved, 1);
  if (saved >= 0) close(saved);
  if (null) std::fclose(null);
  return code;
}

LoadedLibrary g_library;
std::vector<SavedPart>* g_parts = nullptr;

using Job = std::function<int(void* library, const std::string& file)>;

// The jobs of the host's main job that save a part.
const std::vector<std::pair<std::string, Job>>& savingJobs() {
  static const std::vector<std::pair<std::string, Job>> jobs = {
      {"part", [](void* l, const std::string& f) { return runDemoPart(l, f, ""); }},
      {"constr", [](void* l, const std::string& f) { return runDemoConstraintDatums(l, f); }},
      {"curves", [](void* l, const std::string& f) { return runDemoCurves(l, f); }},
      {"laws", [](void* l, const std::string& f) { return runDemoLaws(l, f); }},
      {"intersection", [](void* l, const std::string& f) { return runDemoIntersection(l, f); }},
      {"join", [](void* l, const std::string& f) { return runDemoJoin(l, f); }},
      {"section", [](void* l, const std::string& f) { return runDemoSectionFeature(l, f); }},
      {"mirror", [](void* l, const std::string& f) { return runDemoMirrorHelix(l, f); }},
      {"cmb", [](void* l, const std::string& f) { return runDemoCprojCmb(l, f); }},
      {"isocline", [](void* l, const std::string& f) { return runDemoIsocline(l, f); }},
      {"trim", [](void* l, const std::string& f) { return runDemoTrim(l, f); }},
      {"wrap", [](void* l, const std::string& f) { return runDemoWrap(l, f); }},
      {"freeform", [](void* l, const std::string& f) { return runDemoFreeform(l, f); }},
      {"iso", [](void* l, const std::string& f) { return runDemoIso(l, f); }},
      {"offset", [](void* l, const std::string& f) { return runDemoOffset(l, f); }},
      {"ocf", [](void* l, const std::string& f) { return runDemoOffsetInFace(l, f); }},
      {"text", [](void* l, const std::string& f) { return runDemoText(l, f); }},
      {"secsrf", [](void* l, const std::string& f) { return runDemoSectionSurface(l, f); }},
      {"sflange", [](void* l, const std::string& f) { return runDemoSflange(l, f); }},
      {"afb", [](void* l, const std::string& f) { return runDemoFaceBlend(l, f); }},
      {"midsrf", [](void* l, const std::string& f) { return runDemoMidsurface(l, f); }},
  };
  return jobs;
}

// The parts the jobs save, each to its own file in a private folder. A child
// process builds them, as the host's first process does, so that this one
// reads them into a session of its own, as the host's second process does.
std::vector<SavedPart> saveParts() {
  std::vector<SavedPart> out;
  std::error_code error;
  std::string folder = (std::filesystem::temp_directory_path(error) / "part_mutation.XXXXXX").string();
  if (error || !mkdtemp(folder.data())) {
    ADD_FAILURE() << "no private folder";
    return out;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    LoadedLibrary library;
    if (!loadLibrary(library)) _exit(2);
    host::keepOwnReadBackFiles() = true;
    int failed = 0;
    for (const auto& [family, job] : savingJobs())
      if (quietly([&] { return job(library.handle, folder + "/" + family + ".prt"); }) != 0) ++failed;
    std::fflush(nullptr);
    _exit(failed ? 1 : 0);  // the jobs' session ends here, unchecked: this process only builds
  }
  int status = -1;
  EXPECT_GT(child, 0);
  const pid_t waited = child > 0 ? waitpid(child, &status, 0) : -1;
  EXPECT_EQ(waited, child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a job failed, status " << status;
  for (const auto& entry : savingJobs()) {
    Bytes bytes = fixtures::read_bytes(folder + "/" + entry.first + ".prt");
    EXPECT_FALSE(bytes.empty()) << "the " << entry.first << " job saved nothing";
    if (!bytes.empty()) out.push_back({entry.first, std::move(bytes)});
  }
  std::filesystem::remove_all(folder, error);
  return out;
}

// One damage of a part's bytes, said in `what`: random bytes, a bit flipped,
// an integer field set to an extreme, a double to NaN, an infinity, a
// denormal or a huge value, or a pointer naming another object.
class Damager {
 public:
  explicit Damager(uint32_t seed) : m_rng(seed) {}

  Bytes damage(const Bytes& intact, std::string* what) {
    PartFileBytes file;
    if (!file.split(intact)) return intact;
    // One case in eight names another object from a reference, a pointer or
    // a tag, as a file made on purpose would (of another class, mostly).
    if (below(8) == 0) {
      fixtures::PartFileObjects objects;
      // Offsets of pointer and tag elements in the objects section, with
      // the attribute each belongs to.
      std::vector<std::pair<size_t, std::string>> references;
      if (objects.read(file))
        for (const auto& o : objects.objects)
          for (const auto& v : o.values) {
            const auto& a = objects.classes[v.cls].attributes[v.attribute];
            if (a.type == 4 || a.type == 9)
              for (uint32_t k = 0; k < v.count; ++k)
                references.emplace_back(v.at + 4 * k, objects.classes[o.cls].name + "." + a.name);
          }
      if (!references.empty()) {
        const auto& [at, attribute] = references[below(references.size())];
        const uint32_t target = static_cast<uint32_t>(1 + below(objects.objects.size()));
        fixtures::put32(file.find(4)->body, at, target);
        *what = "section 4: " + attribute + " at " + std::to_string(at) + " names object " +
                std::to_string(target - 1) + " (" + objects.classes[objects.objects[target - 1].cls].name + ")";
        return file.join();
      }
    }
    fixtures::PartFileSection& s = file.sections[pickSection(file)];
    Bytes& b = s.body;
    char text[160] = "";
    if (b.size() >= 8) {
      switch (below(4)) {
        case 0: {  // random bytes
          const size_t n = 1 + below(8), at = below(b.size() - n + 1);
          for (size_t k = 0; k < n; ++k) b[at + k] = static_cast<unsigned char>(below(256));
          std::snprintf(text, sizeof text, "%zu random bytes at %zu", n, at);
          break;
        }
        case 1: {  // one bit
          const size_t at = below(b.size());
          const unsigned bit = static_cast<unsigned>(below(8));
          b[at] ^= static_cast<unsigned char>(1u << bit);
          std::snprintf(text, sizeof text, "bit %u flipped at %zu", bit, at);
          break;
        }
        case 2: {  // an integer field to an extreme
          static const uint32_t extremes[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFFu, 0x10000u, 0x3FFFFFFFu};
          const size_t at = pick(integers(b), b.size() - 4);
          const uint32_t v = extremes[below(std::size(extremes))];
          fixtures::put32(b, at, v);
          std::snprintf(text, sizeof text, "integer at %zu set to %u", at, v);
          break;
        }
        default: {  // a double to NaN, an infinity, a denormal or a huge value
          static const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                                            std::numeric_limits<double>::infinity(),
                                            -std::numeric_limits<double>::infinity(),
                                            std::numeric_limits<double>::denorm_min(),
                                            -4.9e-320,
                                            1e308,
                                            -0.0};
          const size_t at = pick(doubles(b), b.size() - 8);
          const size_t which = below(std::size(specials));
          std::memcpy(b.data() + at, &specials[which], 8);
          std::snprintf(text, sizeof text, "double at %zu set to %g", at, specials[which]);
          break;
        }
      }
    } else if (!b.empty()) {
      const size_t at = below(b.size());
      b[at] ^= 0xFF;
      std::snprintf(text, sizeof text, "byte at %zu inverted", at);
    }
    *what = "section " + std::to_string(s.kind) + ": " + text;
    return file.join();
  }

 private:
  size_t below(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(m_rng) : 0; }

  // The objects and the kernel's sections most often, as they hold the most.
  size_t pickSection(const PartFileBytes& file) {
    std::vector<size_t> weighted;
    for (size_t i = 0; i < file.sections.size(); ++i) {
      const uint32_t kind = file.sections[i].kind;
      const int weight = kind == 4 || kind >= 16 ? 7 : kind == 3 ? 3 : kind == 2 ? 2 : 1;
      weighted.insert(weighted.end(), static_cast<size_t>(weight), i);
    }
    return weighted[below(weighted.size())];
  }

  size_t pick(const std::vector<size_t>& candidates, size_t last) {
    return candidates.empty() ? below(last + 1) : candidates[below(candidates.size())];
  }

  // Offsets whose four bytes read as a small count or index.
  static std::vector<size_t> integers(const Bytes& b) {
    std::vector<size_t> out;
    for (size_t at = 0; at + 4 <= b.size(); ++at) {
      const uint32_t v = fixtures::get32(b, at);
      if (v > 0 && v < 100000) out.push_back(at);
    }
    return out;
  }

  // Offsets whose eight bytes read as a double of a plausible size.
  static std::vector<size_t> doubles(const Bytes& b) {
    std::vector<size_t> out;
    for (size_t at = 0; at + 8 <= b.size(); ++at) {
      double d;
      std::memcpy(&d, b.data() + at, 8);
      const double a = std::fabs(d);
      if (std::isnormal(d) && a > 1e-9 && a < 1e7) out.push_back(at);
    }
    return out;
  }

  std::mt19937 m_rng;
};

struct Outcome {
  int read = -1;
  int update = -1;
  int close = -1;
  bool raised = false;
  const char* step = "";  // the step an exception came out of
};

// Reads the bytes, updates every feature of the part read, closes it.
Outcome readAndUpdate(const Bytes& bytes, const std::string& name) {
  Outcome out;
  OM_file_t* file = nullptr;
  try {
    out.step = "read";
    out.read = OM_read_file_bytes(bytes.data(), bytes.size(), name.c_str(), &file);
    if (out.read != 0) return out;
    const int partClass = OM_ask_class_id_of_name("Vorn::PART_part");
    tag_t part = 0;
    std::vector<OM_object_t*> features;
    for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
      const int cls = OM_ask_object_class(o);
      if (OM_is_subclass(cls, partClass)) part = OM_ask_object_tag(o);
      if (OM_is_subclass(cls, Vorn::FEATURE_RECORD::ThisClassId)) features.push_back(o);
    }
    if (part && CONTEXT_set_work_part(part) == 0) {
      const int units = PART_ask_units(part);
      if (units >= 0) pxsfac_set_part_units(units);
      for (OM_object_t* f : features) UPDATE_log_object_to_update(f);
      out.step = "update";
      out.update = UPDATE_do_update();
    }
    out.step = "close";
    out.close = part ? PART_close(part) : OM_free_file_objects(file);
    out.step = "";
  } catch (const Vorn::Error::Exception& e) {  // an error raised out of an entry point: the case fails
    e.endHandling();
    out.raised = true;
  } catch (...) {  // any other exception out of an entry point fails the case as well
    out.raised = true;
  }
  return out;
}

// The saved parts and this process's session, made once for every test.
void startSession() {
  if (g_parts) return;
  g_parts = new std::vector<SavedPart>(saveParts());
  if (!loadLibrary(g_library)) ADD_FAILURE() << "the library did not load";
  // The session's own objects (the update queue) come with its first
  // update, before any case is counted.
  if (!g_parts->empty()) readAndUpdate(g_parts->front().bytes, g_parts->front().family);
#if defined(__SANITIZE_ADDRESS__)
  __asan_set_death_callback(&sayCase);
#endif
  signal(SIGALRM, &onAlarm);
}

const SavedPart* savedPart(const std::string& family) {
  if (g_parts)
    for (const SavedPart& p : *g_parts)
      if (p.family == family) return &p;
  return nullptr;
}

class PartMutation : public ::testing::TestWithParam<std::string> {
 public:
  static void SetUpTestSuite() { startSession(); }

 protected:
  const SavedPart* part() const { return savedPart(GetParam()); }
};

// The kernel's entities by tag, one line each as the kernel dumps them.
std::map<std::string, std::string> kernelEntities() {
  std::map<std::string, std::string> out;
  std::istringstream dump(VXP_dump_state());
  for (std::string line; std::getline(dump, line);) {
    const std::string tag = line.substr(0, line.find(' '));
    if (!tag.empty() && std::isdigit(static_cast<unsigned char>(tag[0]))) out[tag] = line;
  }
  return out;
}

std::string holdingsText(const fixtures::Holdings& h) {
  return std::to_string(h.pool_blocks) + " pool blocks, " + std::to_string(h.transient_objects) +
         " transient objects, " + std::to_string(h.kernel_entities) + " kernel entities, " + std::to_string(h.lists) +
         " lists, " + std::to_string(h.work_lists) + " work lists";
}

// The live objects, a line each (class, tag, owner, file) as the store dumps
// them.
std::set<std::string> liveObjects() {
  std::set<std::string> out;
  char* dump = OM_ask_store_dump();
  std::istringstream lines(dump ? dump : "");
  SM_free(dump);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != ' ') out.insert(line);
  return out;
}

// What a session holds between cases: no pool block, transient object, list,
// kernel entity or object outside the part a case made may stay (the
// session's own, as the update queue, are made before the first case).
struct Session {
  fixtures::Holdings holdings = fixtures::holdings();
  int objects = OM_ask_live_object_count();
  std::map<std::string, std::string> entities = kernelEntities();
  std::set<std::string> live = liveObjects();

  // Fails the test, naming what stayed, unless the session is as it was.
  bool expectBack(const Outcome& o) const {
    const Session now;
    const fixtures::Holdings& h = now.holdings;
    const bool same = h.pool_blocks == holdings.pool_blocks && h.transient_objects == holdings.transient_objects &&
                      h.kernel_entities == holdings.kernel_entities && h.lists == holdings.lists &&
                      h.work_lists == holdings.work_lists && now.objects == objects;
    if (same) return true;
    std::string stayed;
    for (const auto& [tag, line] : now.entities)
      if (!entities.count(tag)) stayed += "\n    kernel " + line.substr(0, 160);
    for (const std::string& line : now.live)
      if (!live.count(line)) stayed += "\n    object " + line.substr(0, 160);
    ADD_FAILURE() << "left behind: " << holdingsText(h) << ", " << now.objects << " objects, against "
                  << holdingsText(holdings) << ", " << objects << " objects (read " << o.read << ", update "
                  << o.update << ", close " << o.close << "); made and left:" << stayed;
    return false;
  }
};

// Runs one case under its alarm and checks what every case must end in.
Outcome runCase(const Bytes& bytes, const std::string& name) {
  alarm(kCaseSeconds);
  const Outcome o = readAndUpdate(bytes, name);
  alarm(0);
  EXPECT_FALSE(o.raised) << "an exception out of the " << o.step;
  EXPECT_EQ(OM_journal_ask_mark_count(), 0) << "a mark left open";
  if (o.read == 0) EXPECT_EQ(o.close, 0) << "closing the part read";
  else
    EXPECT_TRUE(o.read == FOUNDRY_ERR_FILE_CORRUPT || o.read == FOUNDRY_ERR_FILE_SCHEMA || o.read == 903)
        << "read code " << o.read;
  return o;
}

TEST_P(PartMutation, EveryDamageEndsInACodeOrAResultAndLeavesNothing) {
  const SavedPart* saved = part();
  ASSERT_NE(saved, nullptr) << "the " << GetParam() << " job saved no part";
  ASSERT_EQ(OM_journal_ask_mark_count(), 0);

  // The intact part first: it reads, updates and closes, and what it made goes.
  const Session before;
  std::snprintf(g_case, sizeof g_case, "%s, intact", saved->family.c_str());
  const Outcome intact = runCase(saved->bytes, saved->family);
  ASSERT_EQ(intact.read, 0);
  // Read back intact, the part updates as it did before it was saved.
  EXPECT_EQ(intact.update, 0) << "the intact part's update";
  {
    SCOPED_TRACE(g_case);
    before.expectBack(intact);
  }

  const bool leakEach = std::getenv("PART_MUTATION_LEAK_EACH") != nullptr;
  Damager damager(58u + static_cast<uint32_t>(std::hash<std::string>{}(saved->family) & 0xFFFF));
  int refused = 0, read = 0, updated = 0, failed = 0;
  // A few failed cases say enough; the rest of the part's cases would repeat them.
  for (int i = 0; i < kCasesPerPart && failed < 3; ++i) {
    std::string what;
    const Bytes bytes = damager.damage(saved->bytes, &what);
    std::snprintf(g_case, sizeof g_case, "%s, case %d: %s", saved->family.c_str(), i, what.c_str());
    SCOPED_TRACE(g_case);
    const Session start;
    const int results = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    const Outcome o = runCase(bytes, saved->family);
    o.read ? ++refused : ++read;
    if (o.read == 0 && o.update == 0) ++updated;
    start.expectBack(o);
    if (leakEach) {
      EXPECT_EQ(leaksNow(), 0) << "a leak";
    }
    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > results) ++failed;
  }
  EXPECT_EQ(leaksNow(), 0) << "a leak in the cases of the part";
  std::printf("%s: %d cases, %d refused, %d read (%d updated cleanly)\n", saved->family.c_str(), kCasesPerPart,
              refused, read, updated);
}

// A tag naming an object of another class than its attribute declares is
// refused as corrupt with nothing left; what stands for a declared class
// reads: a datum plane where a plane is named (the family declares it), an
// entity of the generic class where a curve is.
TEST(PartReferences, ATagIsHeldToTheClassesItsAttributeDeclares) {
  startSession();
  const SavedPart* saved = savedPart("intersection");
  ASSERT_NE(saved, nullptr);
  PartFileBytes file;
  ASSERT_TRUE(file.split(saved->bytes));
  fixtures::PartFileObjects objects;
  ASSERT_TRUE(objects.read(file));
  // A tag of a plane and the tags of two output curves of the feature.
  Bytes& body = file.find(4)->body;
  size_t plane_at = 0, curve_at = 0;
  for (size_t parms : objects.of_class("Vorn::ICURVES_parms")) {
    const auto* plane = objects.value(parms, "plane1");
    const auto* curves = objects.value(parms, "output_icurves");
    if (plane && plane->count && fixtures::get32(body, plane->at)) plane_at = plane->at;
    if (curves && curves->count >= 2 && fixtures::get32(body, curves->at) && fixtures::get32(body, curves->at + 4))
      curve_at = curves->at;
  }
  ASSERT_NE(plane_at, 0u) << "the saved part has a feature between datum planes";
  ASSERT_NE(curve_at, 0u) << "and it made two curves";
  auto first = [&](const char* cls) -> uint32_t {
    const std::vector<size_t> all = objects.of_class(cls);
    return all.empty() ? 0 : static_cast<uint32_t>(all.front() + 1);
  };
  const uint32_t the_part = first("Vorn::PART_part"), record = first("Vorn::FEATURE_RECORD"),
                 dplane = fixtures::get32(body, plane_at), curve_0 = fixtures::get32(body, curve_at),
                 curve_1 = fixtures::get32(body, curve_at + 4);
  ASSERT_TRUE(the_part && record);
  // The block's body entity (the first solid): a displayable entity of the
  // generic class, of the solid type.
  uint32_t solid = 0;
  for (size_t i : objects.of_class("Vorn::RM_displayable_entity")) {
    const auto* type = objects.value(i, "type");
    if (!solid && type && type->count == 1 && fixtures::get32(body, type->at) == 70) solid = static_cast<uint32_t>(i + 1);
  }
  ASSERT_NE(solid, 0u);
  ASSERT_EQ(objects.classes[objects.objects[curve_1 - 1].cls].name, "Vorn::RM_displayable_entity");
  struct Case {
    const char* what;
    std::vector<std::pair<size_t, uint32_t>> puts;  // offset, object named
    int read;
  } cases[] = {
      {"the part where a plane is named", {{plane_at, the_part}}, FOUNDRY_ERR_FILE_CORRUPT},
      {"a feature record where a plane is named", {{plane_at, record}}, FOUNDRY_ERR_FILE_CORRUPT},
      {"the part where a curve is named", {{curve_at, the_part}}, FOUNDRY_ERR_FILE_CORRUPT},
      {"a datum plane where a curve is named", {{curve_at, dplane}}, FOUNDRY_ERR_FILE_CORRUPT},
      {"its datum plane where a plane is named (declared besides)", {{plane_at, dplane}}, 0},
      {"generic curve entities where curves are named", {{curve_at, curve_1}, {curve_at + 4, curve_0}}, 0},
      // Read, but no curve of the feature: the update leaves the body be.
      {"a body's entity where a curve is named", {{curve_at, solid}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PartFileBytes changed;
    ASSERT_TRUE(changed.split(saved->bytes));
    for (const auto& [at, names] : c.puts) fixtures::put32(changed.find(4)->body, at, names);
    const Session before;
    const Outcome o = readAndUpdate(changed.join(), "references");
    EXPECT_FALSE(o.raised);
    EXPECT_EQ(o.read, c.read);
    if (o.read == 0) {
      EXPECT_EQ(o.close, 0);
    }
    before.expectBack(o);
  }
}

// Every part the main job saves.
INSTANTIATE_TEST_SUITE_P(Parts, PartMutation,
                         ::testing::Values("part", "constr", "curves", "laws", "intersection", "join", "section",
                                           "mirror", "cmb", "isocline", "trim", "wrap", "freeform", "iso", "offset",
                                           "ocf", "text", "secsrf", "sflange", "afb", "midsrf"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
