// The skin features on a block: the kinds built (faces, sheet or solid,
// area or volume, labels, cap positions), update after a string edit, undo of
// an edit, kernel failures at every call, and a part saved and read back in
// a new process that updates the features again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/second_process.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "skin_fixture.h"
#include "vorn/FF_RULED_PARMS.h"
#include "vorn/FF_SWEPT_PARMS.h"
#include "vorn/FF_V10_THRU_CURVE_PARMS.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_testing.h"

using Vorn::FEATURE_RECORD;
using Vorn::SKIN_PARMS;

namespace skin_tests {
namespace {

constexpr double kX[3] = {1, 0, 0};
const char* const kReadBackFile = "SKIN_READ_BACK_FILE";

ParmsSpec Ruled(StringSpec a, StringSpec b) {
  ParmsSpec s;
  s.cls = Vorn::FF_RULED_PARMSClassId;
  s.method = 4;
  s.params = {1, 1, 1, 1, 0, 0, 0};
  s.n_exps = 6;
  s.sections = {a, b};
  return s;
}

ParmsSpec ThroughCurves(std::vector<StringSpec> sections, bool solid) {
  ParmsSpec s;
  s.cls = Vorn::FF_V10_THRU_CURVE_PARMSClassId;
  s.method = 3;
  s.params = {1, 1, 2, 3, 0, 0, 0};
  s.n_exps = 6;
  s.sections = std::move(sections);
  s.solid = solid;
  return s;
}

ParmsSpec Swept(StringSpec section, StringSpec guide, bool solid) {
  ParmsSpec s;
  s.cls = Vorn::FF_SWEPT_PARMSClassId;
  s.method = 1;
  s.params = {1, 1, 1, 4, 1, 0, 0, 0};
  s.n_exps = 8;
  s.exps = {0, 0, 0, 1.0};
  s.sections = {section};
  s.guides = {guide};
  s.solid = solid;
  return s;
}

StringSpec Closed(tag_t curve) { return StringSpec{{curve}, CMP_STRING_planar}; }
StringSpec Open(tag_t curve) { return StringSpec{{curve}, CMP_STRING_open}; }


class SkinFeature : public SkinPart {};

// A swept feature whose section turns toward an orientation string and
// scales by its distance to a scaling string (orientation and scaling
// method 3): the 10 mm line across the start of a 100 mm guide ends turned
// from x to z and twice as long; the plain sweep carries it unturned.
TEST_F(SkinFeature, SweptTurnsAndScalesByItsStrings) {
  const double o[3] = {0, 0, 0}, x10[3] = {10, 0, 0}, end[3] = {0, 100, 0};
  const double turned_to[3] = {0, 100, 10}, scaled_to[3] = {20, 100, 0};
  for (const bool framed : {false, true}) {
    SCOPED_TRACE(framed);
    ParmsSpec spec = Swept(Open(Line(o, x10)), Open(Line(o, end)), false);
    if (framed) {
      spec.params[3] = 3;
      spec.params[4] = 3;
      spec.orientation = {Open(Line(x10, turned_to))};
      spec.scaling = {Open(Line(x10, scaled_to))};
    }
    FEATURE_RECORD* record = nullptr;
    ASSERT_EQ(Create(spec, &record), 0);
    const int body = ToolBody(record);
    ASSERT_NE(body, 0);
    // The far end of the last section.
    int n = 0;
    Vorn::KernelArray<int> vertices;
    ASSERT_EQ(VX_BODY_ask_vertices(body, &n, vertices.out()), 0);
    bool found = false;
    const VX_VECTOR_s want = framed ? VX_VECTOR_s{0, 0.1, 0.02} : VX_VECTOR_s{0.01, 0.1, 0};
    for (int i = 0; i < n; ++i) {
      int point = 0;
      VX_VECTOR_s p{};
      ASSERT_EQ(VX_VERTEX_ask_point(vertices[static_cast<size_t>(i)], &point), 0);
      ASSERT_EQ(VX_POINT_ask(point, &p), 0);
      found = found || std::hypot(p.x - want.x, p.y - want.y, p.z - want.z) < 5e-5;
    }
    EXPECT_TRUE(found);
  }
}

// Each kind on the block: what the body is and how its faces are labelled.
TEST_F(SkinFeature, KindsOnTheBlock) {
  const double c1[3] = {50, 30, 40}, c2[3] = {50, 30, 80}, up[3] = {0, 0, 1};
  const double g0[3] = {0, 30, 60}, g1[3] = {100, 30, 60};
  struct Case {
    const char* name;
    ParmsSpec spec;
    int faces;
    int type;
    double amount;
    std::vector<int> labels;  // sorted
  } cases[] = {
      {"ruled sheet between two top edges", Ruled(Edge("top front", kX), Edge("top back", kX)), 1,
       VX_BODY_type_sheet_c, 100.0 * 60.0, {10001}},
      {"through-curves solid of two circles", ThroughCurves({Closed(Circle(c1, up, 20)), Closed(Circle(c2, up, 20))}, true),
       3, VX_BODY_type_solid_c, M_PI * 400.0 * 40.0, {1, 2, 10001}},
      {"through-curves sheet of two circles", ThroughCurves({Closed(Circle(c1, up, 20)), Closed(Circle(c2, up, 20))}, false),
       1, VX_BODY_type_sheet_c, 2.0 * M_PI * 20.0 * 40.0, {10001}},
      {"swept tube", Swept(Closed(Circle(g0, kX, 5)), Open(Line(g0, g1)), true), 3, VX_BODY_type_solid_c,
       M_PI * 25.0 * 100.0, {1, 2, 10001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FEATURE_RECORD* record = nullptr;
    ASSERT_EQ(Create(c.spec, &record), 0);
    const int body = ToolBody(record);
    int type = 0;
    ASSERT_EQ(VX_BODY_ask_type(body, &type), 0);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(FaceCount(body), c.faces);
    EXPECT_NEAR(Amount(body), c.amount, 1e-3 * c.amount);
    std::vector<int> labels = Labels(body);
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(SKIN_ask_body_type(ParmsOf(record)), type == VX_BODY_type_solid_c ? 1 : 0);
    EXPECT_EQ(SKIN_ask_last_body_type(), type);
    EXPECT_EQ(ParmsOf(record)->hi_face_label, c.faces);
    // An update rebuilds the same body and stores the cap positions.
    UPDATE_log_object_to_update(record);
    ASSERT_EQ(Update(), 0);
    const int rebuilt = ToolBody(record);
    EXPECT_NEAR(Amount(rebuilt), c.amount, 1e-3 * c.amount);
    int index[2] = {-1, -1};
    ASSERT_TRUE(SKIN_ask_cap_label_index(c.spec.method, index));
    const std::vector<int> after = Labels(rebuilt);
    for (int k = 0; k < 2; ++k) {
      const int position = OM_ask_int_elem(ParmsOf(record), SKIN_PARMS::paramsAttId, index[k]);
      if (type == VX_BODY_type_solid_c) {
        ASSERT_GE(position, 1);
        EXPECT_EQ(after[static_cast<size_t>(position - 1)], k + 1) << "cap " << k;
      } else {
        EXPECT_EQ(position, 0);
      }
    }
  }
}

// A bottom edge replaces the second section without an update: the edit
// waits in the parameters (and in a part file), the next update applies it,
// and undo to a mark before the edit brings every object back exactly.
TEST_F(SkinFeature, StringEditAppliedByTheUpdateAndUndone) {
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(Create(Ruled(Edge("top front", kX), Edge("top back", kX)), &record), 0);
  SKIN_PARMS* p = ParmsOf(record);
  const int n = SKIN_ask_param_size(4);
  char* before = OM_ask_store_dump();
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_visible, "Edit Ruled", &error);
  ASSERT_NE(mark, 0);
  CMP_profile_s string{};
  CMP_create_cmp_profile(&string);
  string.num_strings = 1;
  string.strings = static_cast<CMP_STRING_s*>(SM_calloc(1, sizeof(CMP_STRING_s)));
  const StringSpec bottom = Edge("bottom back", kX);
  string.strings[0].num_curves = 1;
  string.strings[0].flags = bottom.flags;
  string.strings[0].curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
  string.strings[0].curves[0] = bottom.curves[0];
  SKIN_edit_strings_no_update(record, nullptr, 2, 2, &string, 1, &error);
  CMP_free_cmp_profile(&string);
  ASSERT_EQ(error, 0);
  EXPECT_TRUE(p->sense & SKIN_SENSE_pending);
  EXPECT_GT(OM_vask_array_length(p, SKIN_PARMS::paramsAttId), n) << "the edit waits behind the parameters";
  EXPECT_EQ(SKIN_do_new_parms(3, record, nullptr, nullptr), 1);
  EXPECT_NEAR(Amount(ToolBody(record)), 6000.0, 1e-3);
  ASSERT_EQ(Update(), 0);
  EXPECT_FALSE(p->sense & SKIN_SENSE_pending);
  EXPECT_EQ(OM_vask_array_length(p, SKIN_PARMS::paramsAttId), n);
  EXPECT_NEAR(Amount(ToolBody(record)), 100.0 * std::hypot(60.0, 40.0), 1e-2);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "Edit Ruled"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "Edit Ruled"), 0);
  char* after = OM_ask_store_dump();
  EXPECT_STREQ(after, before);
  SM_free(after);
  SM_free(before);
  EXPECT_NEAR(Amount(ToolBody(record)), 6000.0, 1e-3);
}

// Condemned sections go to the update's deletion log in list order; zero
// entries and a null list log nothing, and the list stays as it was.
TEST_F(SkinFeature, CondemnedSectionsLoggedForDeletion) {
  const double a[3] = {0, -10, 0}, b[3] = {100, -10, 0}, c[3] = {0, -20, 0}, d[3] = {100, -20, 0};
  const tag_t first = Line(a, b), second = Line(c, d);
  SKIN_delete_sections(0);
  int list = 0;
  ASSERT_EQ(KI_crlist(10001, &list), 0);
  SKIN_delete_sections(list);
  EXPECT_FALSE(UPDATE_is_entity_logged_to_delete(first));
  const int entries[3] = {static_cast<int>(first), 0, static_cast<int>(second)};
  ASSERT_EQ(KI_ptinli(list, 0, 3, entries), 0);
  SKIN_delete_sections(list);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(first));
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(second));
  int n = 0;
  ASSERT_EQ(KI_colist(list, &n), 0);
  EXPECT_EQ(n, 3);
  KI_delist(list);
  ASSERT_EQ(Update(), 0);
  EXPECT_EQ(TAG_ask_pointer_of_tag(first), nullptr) << "deleted by the update";
  EXPECT_EQ(TAG_ask_pointer_of_tag(second), nullptr);
}

// A stash whose counts run past its end, or past the room of the caller's
// parameters, is refused whole: the update fails and the parameters stay.
TEST_F(SkinFeature, DamagedStashChangesNothing) {
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(Create(Ruled(Edge("top front", kX), Edge("top back", kX)), &record), 0);
  SKIN_PARMS* p = ParmsOf(record);
  const int n = SKIN_ask_param_size(4);
  std::vector<int> params(static_cast<size_t>(n));
  SKIN_selections_s selections{};
  double tol[3];
  int error = 0;
  skin_ask_cmp_from_cm(record, tol, params.data(), &selections, &error);
  ASSERT_EQ(SKIN_do_new_parms(1, record, params.data(), &selections), 1);
  skin_free_selections(&selections);
  OM_set_short(p, SKIN_PARMS::senseAttId, static_cast<short>(p->sense | SKIN_SENSE_pending));
  const int length = OM_vask_array_length(p, SKIN_PARMS::paramsAttId);
  struct Damage {
    const char* name;
    int position;  // behind the regular parameters
    int value;
  } damages[] = {{"parameter count beyond the kind's", 0, n + 5},
                 {"selection count", n + 1, 4},
                 {"string count past the end", n + 2, 1 << 20},
                 {"negative string count", n + 2, -3}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    const int kept = OM_ask_int_elem(p, SKIN_PARMS::paramsAttId, n + d.position);
    OM_set_int_elem(p, SKIN_PARMS::paramsAttId, n + d.position, d.value);
    char* before = OM_ask_store_dump();
    std::vector<int> out(static_cast<size_t>(n), -7);
    SKIN_selections_s none{};
    const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
      SKIN_do_new_parms(2, record, out.data(), &none);
      return 0;
    });
    EXPECT_EQ(code, SKIN_ERR_bad_stash);
    EXPECT_EQ(out, std::vector<int>(static_cast<size_t>(n), -7)) << "the caller's array is untouched";
    UPDATE_log_object_to_update(record);
    EXPECT_EQ(Update(), SKIN_ERR_bad_stash);
    EXPECT_EQ(OM_vask_array_length(p, SKIN_PARMS::paramsAttId), length);
    EXPECT_TRUE(p->sense & SKIN_SENSE_pending);
    char* after = OM_ask_store_dump();
    SM_free(after);
    SM_free(before);
    OM_set_int_elem(p, SKIN_PARMS::paramsAttId, n + d.position, kept);
  }
  UPDATE_log_object_to_update(record);
  EXPECT_EQ(Update(), 0) << "the repaired stash applies";
  EXPECT_EQ(OM_vask_array_length(p, SKIN_PARMS::paramsAttId), n);
}

// Every kernel call of a creation and of an update failing in turn: the
// failure comes back as a code and the part and kernel are as before.
TEST_F(SkinFeature, KernelFailuresRollBack) {
  const double c1[3] = {50, 30, 40}, c2[3] = {50, 30, 80}, up[3] = {0, 0, 1}, g0[3] = {0, 30, 60},
               g1[3] = {100, 30, 60};
  const tag_t a = Circle(c1, up, 20), b = Circle(c2, up, 20), section = Circle(g0, kX, 5), guide = Line(g0, g1);
  const ParmsSpec specs[] = {Ruled(Edge("top front", kX), Edge("top back", kX)),
                             ThroughCurves({Closed(a), Closed(b)}, true), Swept(Closed(section), Open(guide), true)};
  for (const ParmsSpec& spec : specs) {
    SCOPED_TRACE(spec.method);
    const size_t made = features.size();
    FEATURE_RECORD* record = nullptr;
    EXPECT_GT(FailEachCall([&] { return Create(spec, &record); }), 3);
    features.resize(made);
    ASSERT_EQ(Create(spec, &record), 0);
    EXPECT_GT(FailEachCall([&] {
                UPDATE_log_object_to_update(record);
                return Update();
              }),
              3);
  }
}

// The parameter classes: icons, names, copy checks and the history-free
// conversion.
TEST_F(SkinFeature, ParameterClasses) {
  SKIN_PARMS* p = Parms(Ruled(Edge("top front", kX), Edge("top back", kX)));
  const char* icon = nullptr;
  for (int method : {0, 6, 1}) {
    OM_set_int(p, SKIN_PARMS::methodAttId, method);
    p->ask_icon(&icon);
    EXPECT_STREQ(icon, "swept") << method;
  }
  OM_set_int(p, SKIN_PARMS::methodAttId, 4);
  p->ask_icon(&icon);
  EXPECT_STREQ(icon, "ruled");
  char* a = p->ask_name_prefix();
  char* b = p->ask_name_prefix();
  EXPECT_STREQ(a, "Ruled");
  EXPECT_NE(a, b);
  SM_free(a);
  SM_free(b);
  double tol = 0;
  EXPECT_FALSE(p->ask_distance_tolerance_if_exists(nullptr));
  EXPECT_TRUE(p->ask_distance_tolerance_if_exists(&tol));
  EXPECT_DOUBLE_EQ(tol, 0.01);
  EXPECT_TRUE(p->update_distance_tolerance(0.02));
  EXPECT_TRUE(p->ask_distance_tolerance_if_exists(&tol));
  EXPECT_DOUBLE_EQ(tol, 0.02);
  EXPECT_EQ(p->CopyChecker(), 0);
  // A null first section answers before the guides are looked at.
  OM_object_t* first = OM_ask_pointer_elem(p, SKIN_PARMS::profileAttId, 0);
  OM_set_pointer_elem(p, SKIN_PARMS::profileAttId, 0, nullptr);
  EXPECT_EQ(p->CopyChecker(), SKIN_ERR_bad_profile);
  OM_set_pointer_elem(p, SKIN_PARMS::profileAttId, 0, first);
  OM_set_byte(p, SKIN_PARMS::marrow_flagAttId, 1);
  p->SetNoHistory();
  EXPECT_EQ(p->marrow_flag, 0);
  EXPECT_EQ(OM_vask_array_length(p, SKIN_PARMS::marrow_brefsAttId), 0);
  OM_delete_object(p);
  auto* swept = static_cast<SKIN_PARMS*>(CM_create_object(Vorn::FF_SWEPT_PARMSClassId));
  EXPECT_EQ(swept->CopyChecker(), 670991);
  OM_delete_object(swept);
}

// The read-back process: the features came with the file and update again.
TEST(SkinReadBack, InANewProcess) {
  const char* path = std::getenv(kReadBackFile);
  if (!path) GTEST_SKIP() << "run by SkinFeature.SavedAndReadBackInANewProcess";
  const fixtures::SavedFeature saved = ReadSavedSkinFeature(path);
  ASSERT_NE(saved.feature, nullptr);
  FEATURE_RECORD* record = saved.feature;
  SKIN_PARMS* p = ParmsOf(record);
  EXPECT_EQ(p->method, 4);
  EXPECT_TRUE(p->sense & SKIN_SENSE_pending) << "the edit made before the save waits";
  EXPECT_NEAR(Amount(ToolBody(record)), 6000.0, 1e-3);
  UPDATE_log_object_to_update(record);
  ASSERT_EQ(Update(), 0);
  EXPECT_NEAR(Amount(ToolBody(record)), 100.0 * std::hypot(60.0, 40.0), 1e-2);
  std::vector<int> labels = Labels(ToolBody(record));
  EXPECT_EQ(labels, std::vector<int>{10001});
  DeleteReadBackGeometry(saved.file);
}

TEST_F(SkinFeature, SavedAndReadBackInANewProcess) {
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(Create(Ruled(Edge("top front", kX), Edge("top back", kX)), &record), 0);
  CMP_profile_s string{};
  CMP_create_cmp_profile(&string);
  string.num_strings = 1;
  string.strings = static_cast<CMP_STRING_s*>(SM_calloc(1, sizeof(CMP_STRING_s)));
  const StringSpec bottom = Edge("bottom back", kX);
  string.strings[0].num_curves = 1;
  string.strings[0].flags = bottom.flags;
  string.strings[0].curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
  string.strings[0].curves[0] = bottom.curves[0];
  int error = 0;
  SKIN_edit_strings_no_update(record, nullptr, 2, 2, &string, 1, &error);
  CMP_free_cmp_profile(&string);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(SaveAndReadBackInASecondProcess(part, "skin", "SkinReadBack.InANewProcess", kReadBackFile), 0)
      << "the reading process failed";
}

}  // namespace
}  // namespace skin_tests
