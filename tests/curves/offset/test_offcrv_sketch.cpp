// Sketch offsets: the offset of sketch curves made a fixed member of the
// active sketch under an offset constraint that holds its parameters, the
// constraint's edit and update, its removal with an input, and the offset
// made where no sketch takes the curve.

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "curves/offset/offcrv.h"
#include "document/es_curves.h"
#include "document/module_roots.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "document/update.h"
#include "drafter/cs2.h"
#include "drafter/cs2_offset.h"
#include "drafter/sketch.h"
#include "drafter/sketches.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "reckon/curve.h"
#include "vorn/OFFCRV_feature_parms.h"

namespace offcrv_sketch_test {

using P = Vorn::OFFCRV_feature_parms;

constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

double LengthOf(tag_t curve) {
  Vorn::CurveRecord c(curve ? evcrvu(curve) : nullptr);
  double lim[2], length = -1.0;
  if (!c || evcrvp(c.get(), lim) != 0 || ev_crv_length(c.get(), lim, &length) != 0) return -1.0;
  return length;
}

class SketchOffset : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    OFFCRV_init_method();
    PART_register_cam_module_root(true);
    Vorn::SKETCH_new_sketch* s = Vorn::SKETCH_new_sketchFactory::Sketch(part, "SKETCH_000", kIdentity);
    ASSERT_NE(s, nullptr);
    sketch = OM_ask_object_tag(s);
    const double zero[3] = {0, 0, 0};
    int code = -1;
    ui_create_sketch(sketch, kIdentity, zero, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(SKET_activate_sketch(sketch), 0);
    for (int i = 0; i < 4; ++i) {
      const double c[4][2] = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
      const double ends[6] = {c[i][0], c[i][1], 0, c[(i + 1) % 4][0], c[(i + 1) % 4][1], 0};
      tag_t line = 0;
      ASSERT_EQ(ES_create_line_in_part(part, ends, &line), 0);
      ASSERT_EQ(SKET_add_and_fully_fix_geom(sketch, line, true), 0);
      rect.push_back(line);
    }
  }
  void TearDown() override {
    for (tag_t con : made) {
      OFFCRV_delete_sketch_offset_parms(con);
      if (OM_object_t* o = TAG_ask_pointer_of_tag(con)) OM_delete_object(o);
    }
    SKET_activate_sketch(0);
    PART_register_cam_module_root(false);
    // The sketch ends its system (and what it read of the curves).
    int n = 0;
    tag_t* members = nullptr;
    SKET_ask_members(sketch, &n, &members);
    for (int i = 0; i < n; ++i) UPDATE_log_entity_to_delete(members[i]);
    SM_free(members);
    if (out) UPDATE_log_entity_to_delete(out);
    if (sketch) UPDATE_log_entity_to_delete(sketch);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  // The record of an outward distance offset of the rectangle in the sketch.
  OFFCRV_instance_s Instance(const char* distance) {
    OFFCRV_instance_s in{};
    std::snprintf(in.distance_text, sizeof in.distance_text, "%s", distance);
    in.offset_tolerance = 0.01;
    in.copy_count = 1;
    in.copy_type = OFFCRV_copy_type_copy;
    in.trim_method = 1;
    in.string_tolerance = 0.01;
    in.reference_direction[2] = 1.0;
    in.plane_normal[2] = 1.0;
    in.side_direction = -1;
    in.out_quintic_type = 1;
    in.record = MODL_ask_feature_of_rm_entity(sketch);
    return in;
  }
  // The rectangle's profile, for the parameters to hold.
  Vorn::CM_profile* Profile() {
    CMP_string_list_s list{};
    EXPECT_EQ(CMP_create_string_list(1, 4, &list), 0);
    list.strings[0].num_curves = 4;
    for (int i = 0; i < 4; ++i) list.strings[0].curves[i] = rect[i];
    Vorn::CM_profile* profile = nullptr;
    EXPECT_EQ(OFFCRV_create_profile(&list, nullptr, 0, &profile), 0);
    CMP_free_string_list(&list);
    return profile;
  }
  int Members() {
    int n = 0;
    tag_t* members = nullptr;
    SKET_ask_members(sketch, &n, &members);
    SM_free(members);
    return n;
  }
  int Create(OFFCRV_instance_s* in) {
    const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] { return OFFCRV_create_sketch_parms(in); });
    if (code == 0 && in->curves) {
      out = in->curves[0];
      SM_free(in->curves);
      in->curves = nullptr;
      if (const tag_t con = OFFCRV_ask_offset_con_of_curve(out)) made.push_back(con);
    }
    return code;
  }

  tag_t sketch = 0;
  std::vector<tag_t> rect;
  tag_t out = 0;
  std::vector<tag_t> made;
};

// The offset joins into one fixed member under an offset constraint; the
// constraint answers the sketch's system and holds the parameters, whose
// edit and update move the member to the new distance.
TEST_F(SketchOffset, TheOffsetIsAFixedMemberUnderItsConstraint) {
  OFFCRV_instance_s in = Instance("5");
  in.input_profile = Profile();
  ASSERT_EQ(Create(&in), 0);
  ASSERT_EQ(in.curve_count, 1);
  ASSERT_NE(out, 0u);
  EXPECT_NEAR(LengthOf(out), 360.0, 1e-3);
  EXPECT_EQ(SKET_ask_sketch_of_member(out), sketch);
  EXPECT_EQ(Members(), 5);
  const tag_t cs = SKET_ask_cs_of_sketch(sketch);
  EXPECT_EQ(CS2_ask_geom_status(out), 0) << "fixed";
  ASSERT_EQ(made.size(), 1u);
  const tag_t con = made[0];
  int type = 0;
  ASSERT_EQ(CS2_ask_con_types_of_con(con, &type), 0);
  EXPECT_EQ(type, CS2_CON_offset);
  int n = 0;
  tag_t* systems = nullptr;
  ASSERT_EQ(CS2_ask_assoc_cs(con, &n, &systems), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(systems[0], cs);
  SM_free(systems);
  EXPECT_EQ(OFFCRV_ask_offset_con_of_curve(rect[0]), 0u) << "an input has no offset constraint";

  // The edit writes the parameters; the update follows them.
  OFFCRV_instance_s edit = Instance("10");
  edit.offset_constraint = con;
  ASSERT_EQ(OFFCRV_update_sketch_parms(&edit), 0);
  auto* p = static_cast<P*>(OM_ask_pointer(Vorn::CS2_offset_constraint_of(con),
                                           Vorn::CS2_offset_constraint::offset_parmsAttId));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->version_mask & 2);
  EXPECT_TRUE(p->version_mask & 4);
  OFFCRV_update_offset_con(con);
  int count = 0;
  tag_t* curves = nullptr;
  ASSERT_EQ(OFFCRV_ask_offset_curves_no_frec(p, &count, &curves), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(curves[0], out) << "the member keeps its tag";
  EXPECT_NEAR(LengthOf(curves[0]), 400.0, 1e-3);  // 2 x (120 + 80)
  EXPECT_EQ(SKET_ask_sketch_of_member(curves[0]), sketch);
  SM_free(curves);
}

// Without an active sketch the offset is made and recorded, but no
// constraint takes it and its parameters go.
TEST_F(SketchOffset, NoSketchTakesTheCurve) {
  ASSERT_EQ(SKET_activate_sketch(0), 0);
  const int members = Members();
  OFFCRV_instance_s in = Instance("5");
  in.input_profile = Profile();
  ASSERT_EQ(Create(&in), 0);
  ASSERT_EQ(in.curve_count, 1);
  EXPECT_NE(out, 0u);
  EXPECT_NEAR(LengthOf(out), 360.0, 1e-3);
  EXPECT_EQ(SKET_ask_sketch_of_member(out), 0u);
  EXPECT_EQ(OFFCRV_ask_offset_con_of_curve(out), 0u);
  EXPECT_EQ(Members(), members);
  int n = 0;
  tag_t* all = nullptr;
  ASSERT_EQ(CS2_ask_offset_constraints(&n, &all), 0);
  EXPECT_EQ(n, 0);
  SM_free(all);
}

// An input's removal takes the offset constraints that use it, with their
// parameters; an object no offset uses leaves them.
TEST_F(SketchOffset, RemovalWithAnInput) {
  OFFCRV_instance_s in = Instance("5");
  in.input_profile = Profile();
  ASSERT_EQ(Create(&in), 0);
  ASSERT_EQ(made.size(), 1u);
  const tag_t con = made[0];
  tag_t other = 0;
  const double ends[6] = {0, 100, 0, 10, 100, 0};
  ASSERT_EQ(ES_create_line_in_part(part, ends, &other), 0);
  OFFCRV_process_offset_constraint(other);
  UPDATE_do_delete_no_update();
  EXPECT_EQ(OFFCRV_ask_offset_con_of_curve(out), con);
  OFFCRV_process_offset_constraint(rect[2]);
  EXPECT_EQ(OM_ask_pointer(Vorn::CS2_offset_constraint_of(con), Vorn::CS2_offset_constraint::offset_parmsAttId),
            nullptr);
  UPDATE_do_delete_no_update();
  EXPECT_EQ(Vorn::CS2_offset_constraint_of(con), nullptr);
  EXPECT_EQ(OFFCRV_ask_offset_con_of_curve(out), 0u);
  EXPECT_EQ(SKET_ask_sketch_of_member(out), sketch) << "the curve stays in the sketch";
  UPDATE_log_entity_to_delete(other);
}

// Every kernel call of the creation failed in turn: the code comes back, the
// sketch has its members and no constraint is made.
TEST_F(SketchOffset, EveryKernelCallFailing) {
  const int members = Members();
  const int failed = fixtures::fail_each_kernel_call([&] {
    OFFCRV_instance_s in = Instance("5");
    in.input_profile = Profile();
    const int code = Create(&in);
    if (code != 0) {
      EXPECT_EQ(Members(), members);
      int n = 0;
      tag_t* all = nullptr;
      CS2_ask_offset_constraints(&n, &all);
      EXPECT_EQ(n, 0);
      SM_free(all);
    }
    return code;
  });
  EXPECT_GT(failed, 0);
  EXPECT_EQ(made.size(), 1u);
}

}  // namespace offcrv_sketch_test
