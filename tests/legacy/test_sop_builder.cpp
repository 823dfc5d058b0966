// The older sketch-on-path builder on the block's top front edge: defaults,
// the path checks, the location by percent and arc length (and off the
// path), orientation and value type switches, the horizontal reference
// falling back to the datum axes, and the commit through the sketcher.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "datum_fixtures.h"
#include "docshape/section.h"
#include "document/update.h"
#include "drafter/sketches.h"
#include "feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "legacy/sketch_on_path/sop_builder.h"
#include "shapes/dplane.h"
#include "vorn/DOP_location.h"
#include "vorn/DOP_ui_services.h"

using Vorn::SOP_BUILDER;
using Vorn::SOP_BUILDERFactory;

namespace {

// Turns a raised error into its code, with 0 for a call that returns, so one comparison covers
// both success and refusal. Exceptions of other types pass through and fail the test.
int CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Vorn::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

class SopBuilder : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    // The expected coordinates below come from this block: its top front edge runs along x for 100
    // mm at y = 0 and z = 40.
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  }
  void TearDown() override {
    // Builders and pending deletes must go before the base tear-down, which counts what is left.
    // The tag lookup passes over a builder whose tag no longer names an object.
    for (SOP_BUILDER* b : builders)
      if (TAG_ask_pointer_of_tag(b->GetTag())) b->destroy();
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  // Registers each builder for TearDown to destroy. A test that destroys one itself must also take
  // it off the list.
  SOP_BUILDER* Builder() {
    builders.push_back(SOP_BUILDERFactory::sop_data(0));
    return builders.back();
  }
  // An empty edge list gives a real section without input, which the path checks tell apart from a
  // null one.
  Vorn::SC_section* Section(const std::vector<const char*>& edges) {
    Vorn::SC_section* s = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    for (const char* e : edges) EXPECT_EQ(SC_section_add_input(s, block.edge(e)->GetTag()), 0);
    return s;
  }
  SOP_BUILDER* OnTopFront() {
    SOP_BUILDER* b = Builder();
    b->set_path(Section({"top front"}));
    return b;
  }
  static std::vector<double> Point(tag_t plane) {
    double p[3] = {0, 0, 0};
    DPLANE_ask_point(plane, p);
    return {p[0], p[1], p[2]};
  }

  fixtures::ReferencedBody block;
  std::vector<SOP_BUILDER*> builders;
};

TEST_F(SopBuilder, NewBuilderDefaults) {
  SOP_BUILDER* b = OnTopFront();
  EXPECT_EQ(b->ask_orient_method(), 0);
  EXPECT_EQ(b->ask_value_type(), 0);
  EXPECT_STREQ(b->ask_value_exp(), "");
  EXPECT_EQ(b->ask_vector(), 0u);
  EXPECT_EQ(b->ask_thru_point(), 0u);
  // The path is set and the value is still empty, so both the check and the evaluation stop at the
  // value, with the same code.
  EXPECT_EQ(CodeOf([&] { b->validate_data(); }), Vorn::SOP_ERR_no_value);
  EXPECT_EQ(CodeOf([&] { b->ask_plane_tag(); }), Vorn::SOP_ERR_no_value);
  // The flips toggle: two cancel out, while the single one on the horizontal reference stays.
  b->flip_plane_normal();
  b->flip_plane_normal();
  EXPECT_FALSE(b->ask_normal_flip());
  b->flip_horizontal_reference();
  EXPECT_TRUE(b->ask_horizontal_reference_flip());
  // With no solutions to choose from, an index of 7 is not kept: index and count both read 0.
  b->set_value_index(7);
  EXPECT_EQ(b->ask_dop_ui_services()->ask_thru_pt_index(), 0);
  EXPECT_EQ(b->ask_value_count(), 0);
  EXPECT_EQ(b->ask_value_index(), 0);
  char* name = b->ask_journal_class_name();
  EXPECT_STREQ(name, "SketchOnPathBuilder");
  // The returned name belongs to the caller and goes back through SM_free.
  SM_free(name);
}

TEST_F(SopBuilder, PathChecks) {
  // One builder serves all the cases, since the section is passed as an argument; a refusal must
  // not colour the next answer. The last case shows a good path still passes after four refusals.
  SOP_BUILDER* b = Builder();
  const struct {
    const char* what;
    std::vector<const char*> edges;
    bool null_path;
    int code;
  } cases[] = {
      {"no path", {}, true, Vorn::SOP_ERR_no_path},
      {"empty", {}, false, Vorn::SOP_ERR_empty_path},
      {"two loops", {"top front", "bottom back"}, false, Vorn::SOP_ERR_multiple_loops},
      {"a corner", {"top front", "top right"}, false, Vorn::SOP_ERR_not_tangent},
      {"one edge", {"top front"}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Vorn::SC_section* s = c.null_path ? nullptr : Section(c.edges);
    EXPECT_EQ(CodeOf([&] { b->validate_path(s); }), c.code);
  }
}

TEST_F(SopBuilder, LocationAlongThePath) {
  const struct {
    const char* value;
    int type;  // 0 arc length, 1 percent
    double x;
    int code;
  } cases[] = {
      {"50", 1, 50.0, 0},  {"25", 0, 25.0, 0}, {"100", 1, 100.0, 0},
      {"150", 1, 0, Vorn::SOP_ERR_no_value}, {"-5", 0, 0, Vorn::SOP_ERR_no_value},
      {"120", 0, 0, Vorn::SOP_ERR_no_value},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + (c.type ? " percent" : " mm"));
    SOP_BUILDER* b = OnTopFront();
    b->set_value_type(c.type);
    b->set_value(c.value);
    tag_t plane = 0;
    EXPECT_EQ(CodeOf([&] { plane = b->ask_plane_tag(); }), c.code);
    if (c.code != 0) {
      // A refused location must be found out before a datum is made, so the services still hold no
      // plane.
      EXPECT_EQ(b->ask_dop_ui_services()->ask_plane(), 0u) << "no datum placed";
      continue;
    }
    const std::vector<double> p = Point(plane);
    EXPECT_NEAR(p[0], c.x, 1e-6);
    EXPECT_NEAR(p[1], 0.0, 1e-6);
    EXPECT_NEAR(p[2], 40.0, 1e-6);
    double n[3] = {0, 0, 0};
    DPLANE_ask_direction(plane, n);
    // The edge runs along x, so the normal must too; its sign is left open.
    EXPECT_NEAR(std::fabs(n[0]), 1.0, 1e-9) << "normal to the path";
  }
}

TEST_F(SopBuilder, MovingAndReadingThePlacement) {
  SOP_BUILDER* b = OnTopFront();
  b->set_value_type(1);
  b->set_value("50");
  const tag_t plane = b->ask_plane_tag();
  EXPECT_NEAR(Point(b->ask_plane_tag())[0], 50.0, 1e-6);
  b->set_value("25");
  // A new value moves the existing plane under the same tag, so references to it stay good. A
  // second plane would fail here.
  EXPECT_EQ(b->ask_plane_tag(), plane) << "the plane moves";
  EXPECT_NEAR(Point(plane)[0], 25.0, 1e-6);
  tag_t axes[4] = {};
  b->ask_axes(axes);
  EXPECT_NE(axes[0], 0u);
  // Without a reference of its own the builder answers with the first datum axis; one that is set
  // takes precedence.
  EXPECT_EQ(b->ask_horizontal_reference(), axes[0]);
  b->set_horizontal_reference(axes[1]);
  EXPECT_EQ(b->ask_horizontal_reference(), axes[1]);
  EXPECT_NE(b->ask_point_on_path(), 0u);

  // Value type: any non-zero counts as percent, and the location follows.
  Vorn::DOP_location* location = b->ask_dop_ui_services()->ask_location();
  // The location's parent flag follows the value type: 1 for arc length, 2 for percent. Setting 7
  // reads back as 1, because the type is normalised.
  b->set_value_type(0);
  EXPECT_EQ(b->ask_value_type(), 0);
  if (location) {
    EXPECT_EQ(location->ask_parent_flag(), 1);
  }
  b->set_value_type(7);
  EXPECT_EQ(b->ask_value_type(), 1);
  if (location) {
    EXPECT_EQ(location->ask_parent_flag(), 2);
  }

  // The same method keeps the orientation object.
  const void* orientation = b->ask_dop_ui_services()->ask_orientation();
  b->set_orient_method(0);
  EXPECT_EQ(static_cast<const void*>(b->ask_dop_ui_services()->ask_orientation()), orientation);
  // Path and value are still good here, so the refusal comes only from the new method, which needs
  // a vector that was not set.
  b->set_orient_method(1);
  EXPECT_EQ(b->ask_orient_method(), 1);
  EXPECT_EQ(CodeOf([&] { b->validate_data(); }), Vorn::SOP_ERR_no_vector);

  double d[3] = {0, 0, 1}, r[3] = {0, 0, 0};
  b->set_ref_dir(d);
  b->ask_ref_dir(r);
  EXPECT_EQ(r[2], 1.0);
  b->set_sketch_name("SKETCH_SOP");
  EXPECT_STREQ(b->ask_sketch_name(), "SKETCH_SOP");

  // Starts as a non-null junk pointer, so the null afterwards proves that the failing commit
  // cleared it. There is no active sketch to commit.
  Vorn::FEATURE_RECORD* made = reinterpret_cast<Vorn::FEATURE_RECORD*>(&made);
  EXPECT_EQ(b->commit_feature(&made), SKET_ERR_no_sketch);
  EXPECT_EQ(made, nullptr);
}

// Every kernel call of the first evaluation failing in turn: the placement
// is refused with a raised error or made whole, and nothing is left behind
// (the fixture's tear-down counts kernel entities and objects).
TEST_F(SopBuilder, KernelFaultsDuringThePlacement) {
  SOP_BUILDER* b = nullptr;
  // Every run needs a new builder, because only the first evaluation creates the datums; a later
  // one would just move them.
  auto fresh = [&](long) {
    b = OnTopFront();
    b->set_value_type(1);
    b->set_value("50");
  };
  // This counting run sets how many faults are injected below. Its builder stays on the list for
  // TearDown.
  const long calls = fixtures::count_kernel_calls([&] {
    fresh(0);
    b->ask_plane_tag();
  });
  ASSERT_GT(calls, 0);
  int refused = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, fresh,
      [&] {
        try {
          b->ask_plane_tag();
        } catch (const Vorn::Error::Exception& e) {  // the refusal under test
          e.endHandling();
          ++refused;
        }
      },
      [&](long) {
        // After a fault there is either no plane or one in its right place at x = 50; a plane left
        // halfway fails.
        const tag_t plane = b->ask_dop_ui_services()->ask_plane();
        if (plane != 0) {
          EXPECT_NEAR(Point(plane)[0], 50.0, 1e-6);
        }
        b->destroy();
        // The builder just destroyed is the last one fresh() added, so it comes off the list
        // before TearDown could touch it.
        builders.pop_back();
      });
  // At least one fault must surface as an error, or the injection never reached the evaluation.
  EXPECT_GT(refused, 0);
}

}  // namespace
