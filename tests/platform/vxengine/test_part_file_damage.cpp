// Damaged part files with kernel bodies: cut, flipped and inserted bytes,
// sections swapped, repeated and missing, and damage inside the kernel
// section behind a true checksum. Every file is read whole or refused with a
// code; a refused one leaves the objects and the kernel as they were.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "fixtures/part_file_bytes.h"
#include "foundry/errors.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "part_file_scene.h"
#include "vx_test_util.h"
#include "vxengine/vx_platform.h"

namespace vxtest {
namespace {

using fixtures::Bytes;
using fixtures::PartFileBytes;

constexpr uint32_t kKernelSection = 16;

struct Counts {
  int objects = OM_ask_live_object_count();
  int entities = VXP_entity_count();
};

class Damage {
 public:
  explicit Damage(const Bytes& good) : m_good(good) {
    OM_file_t* file = nullptr;
    Counts before;
    EXPECT_EQ(OM_read_file_bytes(good.data(), good.size(), "good", &file), 0);
    Counts after;
    m_objects = after.objects - before.objects;
    m_entities = after.entities - before.entities;
    if (file) delete_read_file(file);
  }

  // One damaged file: read whole (every object and entity the good file
  // gives, then taken away again) or refused with nothing made. A file
  // without its kernel section reads whole too, its kernel tags null.
  void attempt(const char* kind, const Bytes& bytes, bool kernel = true) {
    Counts before;
    OM_file_t* file = nullptr;
    int code = OM_read_file_bytes(bytes.data(), bytes.size(), kind, &file);
    Counts after;
    ++m_cases;
    if (code == 0) {
      ++m_read;
      ASSERT_NE(file, nullptr) << kind;
      EXPECT_EQ(after.objects - before.objects, m_objects) << kind << " case " << m_cases;
      EXPECT_EQ(after.entities - before.entities, kernel ? m_entities : 0) << kind << " case " << m_cases;
      delete_read_file(file);
      return;
    }
    EXPECT_TRUE(code == FOUNDRY_ERR_FILE_CORRUPT || code == FOUNDRY_ERR_FILE_SCHEMA) << kind << ": code " << code;
    EXPECT_EQ(file, nullptr) << kind;
    EXPECT_EQ(after.objects, before.objects) << kind << " case " << m_cases;
    EXPECT_EQ(after.entities, before.entities) << kind << " case " << m_cases;
  }

  int cases() const { return m_cases; }
  int read() const { return m_read; }

 private:
  Bytes m_good;
  int m_objects = 0, m_entities = 0;
  int m_cases = 0, m_read = 0;
};

TEST(KernelPartFileDamage, EveryDamagedFileIsReadWholeOrRefusedWithNothingLoaded) {
  const int default_partition = VXP_ask_current_partition();
  Scene scene = make_scene(fixtures::temp_part_path("damage"));
  const Bytes good = fixtures::read_bytes(scene.path);
  PartFileBytes sections;
  ASSERT_TRUE(sections.split(good));
  ASSERT_EQ(sections.sections.size(), 5u);
  ASSERT_NE(sections.find(kKernelSection), nullptr);
  const std::string kernel = VXP_dump_state();
  const std::string objects = text_of(OM_ask_store_dump());

  Damage damage(good);
  std::mt19937 random(20240611);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };

  for (int i = 0; i < 300; ++i) damage.attempt("cut", Bytes(good.begin(), good.begin() + pick(good.size())));
  for (int i = 0; i < 600; ++i) {
    Bytes b = good;
    b[pick(b.size())] ^= static_cast<unsigned char>(1u << pick(8));
    damage.attempt("flipped bit", b);
  }
  for (int i = 0; i < 300; ++i) {
    Bytes b = good;
    Bytes extra(1 + pick(8));
    for (unsigned char& c : extra) c = static_cast<unsigned char>(random());
    b.insert(b.begin() + static_cast<long>(pick(b.size() + 1)), extra.begin(), extra.end());
    damage.attempt("inserted bytes", b);
  }
  // Whole sections moved, repeated and left out, with true checksums.
  const size_t n = sections.sections.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      PartFileBytes f = sections;
      std::swap(f.sections[i], f.sections[j]);
      damage.attempt("swapped sections", f.join());
    }
    PartFileBytes repeated = sections, missing = sections;
    repeated.sections.insert(repeated.sections.begin() + static_cast<long>(i), sections.sections[i]);
    missing.sections.erase(missing.sections.begin() + static_cast<long>(i));
    damage.attempt("repeated section", repeated.join());
    damage.attempt("missing section", missing.join(), sections.sections[i].kind != kKernelSection);
  }
  // The kernel section's own content damaged, its checksum made true again:
  // its entity table, its shape set, and its length cut or grown.
  const size_t kernel_at = static_cast<size_t>(sections.find(kKernelSection) - sections.sections.data());
  const int32_t nasty[] = {0, 1, 2, 3, -1, 0x7FFFFFFF, static_cast<int32_t>(0x80000000), 255, 1 << 30};
  for (int i = 0; i < 1800; ++i) {
    PartFileBytes f = sections;
    Bytes& body = f.sections[kernel_at].body;
    for (size_t e = 0, edits = 1 + pick(3); e < edits; ++e) {
      size_t at = pick(body.size() - 4);
      switch (pick(4)) {
        case 0: body[at] ^= static_cast<unsigned char>(1u << pick(8)); break;
        case 1: fixtures::put32(body, at, static_cast<uint32_t>(nasty[pick(9)])); break;
        case 2: body[at] = static_cast<unsigned char>(random()); break;
        default:
          if (pick(2)) body.resize(at);
          else body.insert(body.begin() + static_cast<long>(at), static_cast<unsigned char>(random()));
          e = edits;
          break;
      }
    }
    damage.attempt("kernel section", f.join());
  }

  EXPECT_GE(damage.cases(), 3000);
  EXPECT_GT(damage.read(), 0);                     // some damage leaves a readable file
  EXPECT_LT(damage.read(), damage.cases() / 2);  // most does not
  EXPECT_EQ(VXP_dump_state(), kernel);
  EXPECT_EQ(text_of(OM_ask_store_dump()), objects);
  delete_scene(scene);
  std::remove(scene.path.c_str());
  VXP_set_current_partition(default_partition);
}

}  // namespace
}  // namespace vxtest
