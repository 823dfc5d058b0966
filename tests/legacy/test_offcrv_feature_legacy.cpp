// The offset curve feature of the older build through its own offsets: the
// rectangle by the older planar offset and the rough offset, a line by the
// axial offset, and every kernel call of a creation failing in turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "curves/offset/offcrv.h"
#include "datum_fixtures.h"
#include "document/es.h"
#include "document/module_roots.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "foundry/error_kit.h"
#include "foundry/om.h"
#include "shapes/dirr.h"
#include "vorn/OFFCRV_feature_parms.h"

using P = Vorn::OFFCRV_feature_parms;

namespace {

// Drives the creation of an offset curve feature from settings to finished curves and checks the
// code, the number of curves and their total length. Instance fills a settings record, a test
// adjusts it, and Create wraps the input curves in a profile, runs the creation and reads the
// results back from the feature's parameters. Input entities and feature records are collected in
// two shared lists, which TearDown empties, features first.
class LegacyOffsetFeature : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    OFFCRV_init_method();
    PART_register_cam_module_root(true);
  }
  // Features go before the curves they were made from. A tag that no longer leads to an object is
  // skipped. The inputs are only logged in the loop; the delete call after it removes them while
  // the part still exists.
  void TearDown() override {
    PART_register_cam_module_root(false);
    for (tag_t f : features)
      if (OM_object_t* o = TAG_ask_pointer_of_tag(f)) CM_delete_frec(static_cast<Vorn::FEATURE_RECORD*>(o));
    for (tag_t t : inputs) UPDATE_log_entity_to_delete(t);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  tag_t Line(double x0, double y0, double x1, double y1) {
    const double a[3] = {x0, y0, 40}, b[3] = {x1, y1, 40};
    inputs.push_back(fixtures::line_entity(part, a, b));
    return inputs.back();
  }
  // Four new lines at z 40 on each call, running anticlockwise seen from +z, each starting where
  // the one before ends. The side numbers in the tests depend on this direction: -1 is outward
  // here.
  std::vector<tag_t> Rectangle() {
    return {Line(0, 0, 100, 0), Line(100, 0, 100, 60), Line(100, 60, 0, 60), Line(0, 60, 0, 0)};
  }
  // Sizes are passed as expression texts, and whatever is not set here stays zero, offset_method
  // and rough_offset included. Tests that need another method change the returned copy.
  static OFFCRV_instance_s Instance(const char* distance, int trim, int side) {
    OFFCRV_instance_s in{};
    std::snprintf(in.distance_text, sizeof in.distance_text, "%s", distance);
    std::snprintf(in.draft_height_text, sizeof in.draft_height_text, "0");
    std::snprintf(in.draft_angle_text, sizeof in.draft_angle_text, "0");
    std::snprintf(in.offset_value_text, sizeof in.offset_value_text, "0");
    in.offset_tolerance = 0.01;
    in.copy_count = 1;
    in.copy_type = OFFCRV_copy_type_copy;
    in.trim_method = trim;
    in.string_tolerance = 0.01;
    in.reference_direction[2] = 1.0;
    in.plane_normal[2] = 1.0;
    in.side_direction = side;
    in.link_status = CMP_link_attach;
    in.out_quintic_type = 1;
    return in;
  }
  struct Made {
    int code = -1;
    std::vector<tag_t> curves;
    double length = 0.0;
  };
  // The string list only carries the tags into the profile and is freed once the profile exists.
  // The profile is deleted after the creation whatever its code, so failing runs clean up as well.
  // On failure the curves stay empty and the length 0.
  Made Create(OFFCRV_instance_s in, const std::vector<tag_t>& curves) {
    CMP_string_list_s list{};
    EXPECT_EQ(CMP_create_string_list(1, static_cast<int>(curves.size()), &list), 0);
    list.strings[0].num_curves = static_cast<int>(curves.size());
    for (size_t i = 0; i < curves.size(); ++i) list.strings[0].curves[i] = curves[i];
    Vorn::CM_profile* profile = nullptr;
    EXPECT_EQ(OFFCRV_create_profile(&list, nullptr, in.offset_method, &profile), 0);
    CMP_free_string_list(&list);
    in.input_profile = profile;
    in.owns_inputs = 1;
    Made m;
    Vorn::FEATURE_RECORD* record = nullptr;
    // The creation runs inside the firewall and its result becomes the code, so a failing creation
    // is reported to the test as a number.
    m.code = Vorn::Error::firewall(__FILE__, __LINE__, [&] { return OFFCRV_create_frec(&in, &record); });
    CMP_delete_profile(1, nullptr, profile);
    if (m.code == 0 && record) {
      features.push_back(record->GetTag());
      auto* p = static_cast<P*>(FREC_ask_parms(record));
      for (int i = 0; i < OM_vask_array_length(p, P::offset_curvesAttId); ++i)
        m.curves.push_back(OM_ask_tag_elem(p, P::offset_curvesAttId, i));
      for (tag_t c : m.curves) m.length += fixtures::curve_length(c);
    }
    return m;
  }
  std::vector<tag_t> features, inputs;
};

TEST_F(LegacyOffsetFeature, TheRectangleByTheOlderAndTheRoughOffset) {
  struct Case {
    const char* name;
    int trim, rough;
    size_t count;
    double length;
  };
  // Outward by 5, extended sides measure 110 + 70 + 110 + 70 = 360. With fillets the sides keep
  // their 320, and four quarter arcs of radius 5 add one full circle, 10 pi, about 31.4; four
  // lines and four arcs make 8 curves.
  const Case cases[] = {{"older, extended tangents", 1, 0, 4, 360.0},
                        {"older, fillets", 2, 0, 8, 320.0 + 10.0 * M_PI},
                        {"rough, extended tangents", 1, 1, 4, 360.0},
                        {"rough, fillets", 2, 1, 8, 320.0 + 10.0 * M_PI}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OFFCRV_instance_s in = Instance("5", c.trim, -1);
    in.rough_offset = c.rough;
    const Made m = Create(in, Rectangle());
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(m.curves.size(), c.count);
    EXPECT_NEAR(m.length, c.length, 1e-3);
  }
}

// Straight B-curves take the law offset and go to the same side as lines;
// their corners get connector lines (extended tangents) or arcs.
TEST_F(LegacyOffsetFeature, TheRectangleAsBCurves) {
  struct Case {
    int trim;
    size_t count;
    double length;
  };
  // With extended tangents each corner gets two connector lines of 5, so 4 sides + 8 connectors =
  // 12 curves and 320 + 8 * 5 = 360. With fillets one arc for each corner gives 8.
  for (const Case& c : {Case{1, 12, 360.0}, Case{2, 8, 320.0 + 10.0 * M_PI}}) {
    SCOPED_TRACE(c.trim);
    std::vector<tag_t> rect;
    for (auto [a, b] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 0}}) {
      const double x[4] = {0, 100, 100, 0}, y[4] = {0, 0, 60, 60};
      // The middle pole lies on the side, a third of the way along: x = (2 * 0 + 100) / 3 = 33.3
      // on the first one. The curve is straight, but its parameter does not run evenly with
      // length.
      rect.push_back(fixtures::bezier_entity(
          {{x[a], y[a], 40}, {(2 * x[a] + x[b]) / 3, (2 * y[a] + y[b]) / 3, 40}, {x[b], y[b], 40}}));
      inputs.push_back(rect.back());
    }
    const Made m = Create(Instance("5", c.trim, -1), rect);
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(m.curves.size(), c.count);
    EXPECT_NEAR(m.length, c.length, 1e-2);
    double mid[3];
    // The first side runs along y = 0, so y = -5 at its middle shows that the offset went outward;
    // the total length alone would not show where a curve lies.
    fixtures::curve_at(m.curves[0], 0.5, mid);
    EXPECT_NEAR(mid[1], -5.0, 1e-3);
  }
}

TEST_F(LegacyOffsetFeature, ALineByTheAxialOffset) {
  OFFCRV_instance_s in = Instance("0", 0, 1);
  // This method takes its size from the offset value text. The distance text is left at 0, so a
  // result 7 away can only come from the value set here.
  in.offset_method = 3;
  std::snprintf(in.offset_value_text, sizeof in.offset_value_text, "7");
  const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  in.axis_direction = DIRR_create_doubles(part, 0, o, z);
  inputs.push_back(in.axis_direction);
  const Made m = Create(in, {Line(0, 0, 100, 0)});
  ASSERT_EQ(m.code, 0);
  ASSERT_EQ(m.curves.size(), 1u);
  EXPECT_NEAR(m.length, 100.0, 1e-3);
  double mid[3];
  fixtures::curve_at(m.curves[0], 0.5, mid);
  // Only the size of the move is checked; either side of the line passes.
  EXPECT_NEAR(std::fabs(mid[1]), 7.0, 1e-3);
}

TEST_F(LegacyOffsetFeature, EveryKernelCallFailing) {
  const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  const tag_t axis = DIRR_create_doubles(part, 0, o, z);
  inputs.push_back(axis);
  // These numbers label the cases and are not all offset_method values: 1 keeps method 0 and turns
  // on the rough offset, while 3 is stored as the method.
  for (int method : {0, 1, 3}) {
    SCOPED_TRACE(method);
    const std::vector<tag_t> rect = Rectangle();
    // The axis and the rectangle are made outside the lambda, so the failures strike the creation
    // and not the building of its inputs. Settings are rebuilt on each run.
    const int failed = fixtures::fail_each_kernel_call([&] {
      OFFCRV_instance_s in = Instance("5", 2, -1);
      if (method == 1) in.rough_offset = 1;
      if (method == 3) {
        in.offset_method = 3;
        std::snprintf(in.offset_value_text, sizeof in.offset_value_text, "5");
        in.axis_direction = axis;
      }
      return Create(in, method == 3 ? std::vector<tag_t>{rect[0]} : rect).code;
    });
    // A count of zero would mean that no failure was ever provoked, and the loop would have tested
    // nothing.
    EXPECT_GT(failed, 0);
  }
}

}  // namespace
