// Trims inside a sketch: the trim constraint trims the sketch curve in place
// and caches its untrimmed copy, trims again from the cache, gives the
// untrimmed curve back, goes with its last bounding curve, and leaves the
// sketch as it was when a kernel call fails.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curves/trim/trim_curves.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "drafter/cs2.h"
#include "drafter/cs2_trim.h"
#include "drafter/sketch.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "shapes/dplane.h"
#include "vorn/TRCRV_parms.h"

namespace trcrv_sketch_test {

const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

std::vector<tag_t> Take(int n, tag_t* tags) {
  std::vector<tag_t> out(tags, tags + n);
  SM_free(tags);
  return out;
}

// x of the two ends of a line.
std::vector<double> EndsX(tag_t line) {
  double e[6] = {};
  if (ES_ask_coordinates_of_line(line, e) != 0) return {};
  return {std::fmin(e[0], e[3]), std::fmax(e[0], e[3])};
}

int TrimConstraintCount() {
  int n = 0;
  tag_t* cons = nullptr;
  CS2_ask_trim_constraints(&n, &cons);
  SM_free(cons);
  return n;
}

class SketchTrim : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    TRCRV_init_method();
    Vorn::SKETCH_new_sketch* s = Vorn::SKETCH_new_sketchFactory::Sketch(part, "SKETCH_000", kIdentity);
    ASSERT_NE(s, nullptr);
    sketch = OM_ask_object_tag(s);
    const double zero[3] = {0, 0, 0};
    int code = -1;
    ui_create_sketch(sketch, kIdentity, zero, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(SKET_activate_sketch(sketch), 0);
    line = Member(0, 0, 100, 0);
    bound1 = Member(30, -10, 30, 10);
    bound2 = Member(60, -10, 60, 10);
    TRCRV_init_trcrv_appl_data(&rec);
  }
  void TearDown() override {
    TRCRV_free_trcrv_appl_data(&rec);
    int n = 0;
    tag_t* cons = nullptr;
    CS2_ask_trim_constraints(&n, &cons);
    for (tag_t con : Take(n, cons)) TRCRV_delete_sketch_trim(con);
    SKET_activate_sketch(0);
    tag_t* members = nullptr;
    SKET_ask_members(sketch, &n, &members);
    for (tag_t m : Take(n, members)) UPDATE_log_entity_to_delete(m);
    for (tag_t t : made)
      if (RM_is_entity(t)) UPDATE_log_entity_to_delete(t);
    UPDATE_log_entity_to_delete(sketch);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  tag_t Member(double x0, double y0, double x1, double y1) {
    const double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
    const tag_t t = fixtures::line_entity(part, a, b);
    EXPECT_EQ(SKET_add_and_fully_fix_geom(sketch, t, true), 0);
    return t;
  }
  void String(int which, std::initializer_list<tag_t> tags) {
    const std::vector<tag_t> v(tags);
    CMP_RT_replace_rm_entities(&rec.rt, which, static_cast<int>(v.size()), v.data(), nullptr);
  }
  // The line trimmed by the first bound (and the second when asked).
  int Create(bool both, int region) {
    String(TRCRV_STRING_to_trim, {line});
    String(TRCRV_STRING_bound1, {bound1});
    if (both) String(TRCRV_STRING_bound2, {bound2});
    rec.trim_region = region;
    rec.distance_tol = 0.01;
    return TRCRV_create_sketch_parms(&rec, true);
  }
  Vorn::TRCRV_parms* Parms(tag_t con) {
    const Vorn::CS2_trim_constraint* c = Vorn::CS2_trim_constraint_of(con);
    return c ? Vorn::OM::ObjectAs<Vorn::TRCRV_parms>(c->trim_parms) : nullptr;
  }

  tag_t sketch = 0, line = 0, bound1 = 0, bound2 = 0;
  std::vector<tag_t> made;
  TRCRV_s rec{};
};

// The constraint trims the sketch curve in place (its tag kept), caches an
// untrimmed copy asleep, stands in the sketch as a dummy spline and answers
// its queries; the cache gives the untrimmed curve back and the constraint
// trims it again.
TEST_F(SketchTrim, TrimsInPlaceFromItsCache) {
  ASSERT_EQ(Create(false, 0), 0);
  const tag_t con = rec.sketch_trim_con;
  ASSERT_NE(con, 0u);
  int type = 0;
  ASSERT_EQ(CS2_ask_con_types_of_con(con, &type), 0);
  EXPECT_EQ(type, CS2_CON_trim);
  EXPECT_EQ(CS2_ask_ap_con_type_of_con(con), CS2_AP_trim);
  const std::vector<double> trimmed = EndsX(line);
  ASSERT_EQ(trimmed.size(), 2u);
  EXPECT_NEAR(trimmed[1] - trimmed[0], 70, 1e-6) << "the part beyond x = 30 is kept";
  EXPECT_NEAR(trimmed[0], 30, 1e-6);
  EXPECT_EQ(SKET_ask_sketch_of_member(line), sketch);

  int n = 0;
  tag_t* tags = nullptr;
  TRCRV_ask_trim_curves_of_con(con, &n, &tags);
  EXPECT_EQ(Take(n, tags), std::vector<tag_t>{line});
  TRCRV_ask_cached_curves(con, &n, &tags);
  const std::vector<tag_t> cached = Take(n, tags);
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_TRUE(RM_ask_sleep_state(cached[0]));
  EXPECT_NEAR(EndsX(cached[0])[1] - EndsX(cached[0])[0], 100, 1e-9) << "the cache is untrimmed";
  const tag_t dummy = TRCRV_ask_dummy_spline_of_trim(con);
  EXPECT_EQ(RM_ask_entity_type(dummy), RM_type_spline);
  EXPECT_EQ(SKET_ask_sketch_of_member(dummy), sketch);
  EXPECT_TRUE(RM_ask_sleep_state(dummy));
  EXPECT_EQ(TRCRV_ask_trim_con_of_curve(line), con);
  EXPECT_EQ(TRCRV_ask_trim_con_of_curve(bound1), 0u) << "a bound is not trimmed";
  int n1 = 0, n2 = 0;
  tag_t *b1 = nullptr, *b2 = nullptr;
  TRCRV_ask_boundary_curves(con, &n1, &b1, &n2, &b2);
  EXPECT_EQ(Take(n1, b1), std::vector<tag_t>{bound1});
  EXPECT_EQ(n2, 0);
  SM_free(b2);
  EXPECT_FALSE(TRCRV_is_trims_bounding_objects_so(line)) << "its bound is a member of the sketch";
  EXPECT_FALSE(TRCRV_is_trim_extracted(Parms(con)));

  TRCRV_restore_trimmed_curves(con);
  EXPECT_NEAR(EndsX(line)[1] - EndsX(line)[0], 100, 1e-9);
  ASSERT_EQ(TRCRV_update_trim_con(con), 0);
  EXPECT_NEAR(EndsX(line)[0], 30, 1e-6);
  EXPECT_NEAR(EndsX(line)[1], 100, 1e-6);
  // The cache refreshed from the trimmed curve: trimming again keeps it.
  ASSERT_EQ(TRCRV_update_trim_con_and_cache(con), 0);
  EXPECT_NEAR(EndsX(line)[1] - EndsX(line)[0], 70, 1e-6);

  // Deleted: the constraint, its dummy and cache go; the curve stays trimmed.
  TRCRV_delete_sketch_trim(con);
  EXPECT_EQ(TrimConstraintCount(), 0);
  EXPECT_FALSE(RM_is_entity(dummy) && RM_ask_alive_state(dummy));
  EXPECT_FALSE(RM_is_entity(cached[0]) && RM_ask_alive_state(cached[0]));
  EXPECT_NEAR(EndsX(line)[1] - EndsX(line)[0], 70, 1e-6);
  EXPECT_EQ(TRCRV_ask_trim_con_of_curve(line), 0u);
}

// Removing the trim gives the curve its untrimmed data back; the update of
// the record's constraint replaces it by a new one.
TEST_F(SketchTrim, RemovedAndReplaced) {
  ASSERT_EQ(Create(true, 0), 0);
  const tag_t con = rec.sketch_trim_con;
  EXPECT_NEAR(EndsX(line)[0], 30, 1e-6);
  EXPECT_NEAR(EndsX(line)[1], 60, 1e-6) << "between the bounds";
  ASSERT_EQ(TRCRV_update_sketch_parms(&rec), 0);
  EXPECT_NE(rec.sketch_trim_con, con);
  EXPECT_EQ(Vorn::CS2_trim_constraint_of(con), nullptr);
  EXPECT_EQ(TrimConstraintCount(), 1);
  EXPECT_NEAR(EndsX(line)[1] - EndsX(line)[0], 100, 1e-9) << "the new constraint keeps the untrimmed curve";
  ASSERT_EQ(TRCRV_update_trim_con(rec.sketch_trim_con), 0);
  EXPECT_NEAR(EndsX(line)[1] - EndsX(line)[0], 30, 1e-6);
  TRCRV_remove_trim_from_curves(rec.sketch_trim_con);
  EXPECT_NEAR(EndsX(line)[1] - EndsX(line)[0], 100, 1e-9);
  int n = 0;
  tag_t* tags = nullptr;
  TRCRV_ask_cached_curves(rec.sketch_trim_con, &n, &tags);
  EXPECT_EQ(n, 0) << "the cache went into the curve";
  SM_free(tags);
}

// A bounding curve going: the constraint stays while a bound is left and
// goes with the last one, which gives the curve back untrimmed. A trimmed
// curve going takes the constraint along.
TEST_F(SketchTrim, ProcessedWhenItsCurvesGo) {
  ASSERT_EQ(Create(true, 0), 0);
  const tag_t con = rec.sketch_trim_con;
  TRCRV_process_trim_constraint(bound1);
  UPDATE_do_delete_no_update();
  ASSERT_NE(Vorn::CS2_trim_constraint_of(con), nullptr);
  EXPECT_NEAR(EndsX(line)[1] - EndsX(line)[0], 30, 1e-6) << "the trim stays";
  TRCRV_process_trim_constraint(bound2);
  UPDATE_do_delete_no_update();
  EXPECT_EQ(Vorn::CS2_trim_constraint_of(con), nullptr);
  EXPECT_NEAR(EndsX(line)[1] - EndsX(line)[0], 100, 1e-9) << "untrimmed again";

  TRCRV_free_trcrv_appl_data(&rec);
  TRCRV_init_trcrv_appl_data(&rec);
  ASSERT_EQ(Create(false, 0), 0);
  TRCRV_process_trim_constraint(line);
  UPDATE_do_delete_no_update();
  EXPECT_EQ(TrimConstraintCount(), 0);
}

// Refusals: no active sketch, bound objects of the wrong kind, and the
// clearing of bounds whose feature is deleted.
TEST_F(SketchTrim, RefusalsAndBoundChecks) {
  ASSERT_EQ(SKET_activate_sketch(0), 0);
  String(TRCRV_STRING_to_trim, {line});
  String(TRCRV_STRING_bound1, {bound1});
  EXPECT_EQ(TRCRV_create_sketch_parms(&rec, true), SKET_ERR_no_active_sketch);
  EXPECT_EQ(TrimConstraintCount(), 0);
  ASSERT_EQ(SKET_activate_sketch(sketch), 0);
  ASSERT_EQ(Create(false, 0), 0);
  const tag_t con = rec.sketch_trim_con;
  Vorn::TRCRV_parms* p = Parms(con);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(TRCRV_update_trim_parms(con, nullptr), 0);
  OM_set_tag(p, Vorn::TRCRV_parms::bound1_objectAttId, bound2);
  EXPECT_EQ(TRCRV_update_trim_parms(con, nullptr), 670156) << "a line is no datum";
  const double origin[3] = {45, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  const tag_t plane = DPLANE_create_doubles(part, 1, origin, frame);
  made.push_back(plane);
  OM_set_tag(p, Vorn::TRCRV_parms::bound1_objectAttId, plane);
  Vorn::TagSetHolder deleted;
  EXPECT_EQ(TRCRV_update_trim_parms(con, deleted.get()), 0);
  EXPECT_EQ(OM_ask_tag(p, Vorn::TRCRV_parms::bound1_objectAttId), plane);
  if (Vorn::FEATURE_RECORD* owner = MODL_ask_feature_of_rm_entity(plane)) {
    OM_insert_into_tag_set(deleted.get(), owner->GetTag());
    EXPECT_EQ(TRCRV_update_trim_parms(con, deleted.get()), 0);
    EXPECT_EQ(OM_ask_tag(p, Vorn::TRCRV_parms::bound1_objectAttId), 0u);
  }
  OM_set_tag(p, Vorn::TRCRV_parms::bound1_objectAttId, 0);
}

// Every kernel call of a creation failed in turn: the code comes back, no
// constraint is left and the curve keeps its geometry.
TEST_F(SketchTrim, EveryKernelCallFailing) {
  const int failed = fixtures::fail_each_kernel_call([&] {
    TRCRV_free_trcrv_appl_data(&rec);
    TRCRV_init_trcrv_appl_data(&rec);
    const int code = Create(false, 0);
    if (code != 0) {
      EXPECT_EQ(TrimConstraintCount(), 0);
      EXPECT_NEAR(EndsX(line)[1] - EndsX(line)[0], 100, 1e-9);
    }
    return code;
  });
  EXPECT_GT(failed, 0);
  EXPECT_EQ(TrimConstraintCount(), 1);
}

}  // namespace trcrv_sketch_test
