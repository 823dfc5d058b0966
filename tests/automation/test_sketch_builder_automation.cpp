// "SketchInPlaceBuilder", "SketchAlongPathBuilder" and
// "SketchIntersectionPointBuilder": defaults set unjournaled, the plane
// option of an editing builder, the owners' names, the through-point
// location read without moving the builder, the tag-taking Cycle.

#include <memory>
#include <string>
#include <vector>

#include "automation/SketchAlongPathBuilder_Interface.h"
#include "automation/SketchInPlaceBuilder_Interface.h"
#include "automation/SketchIntersectionPointBuilder_Interface.h"
#include "datums/datum_on_path.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "foundry/property.h"
#include "foundry/referenced.h"
#include "scribe/jam.h"
#include "scribe/jam_journal.h"
#include "scribe/jam_print.h"
#include "scribe/jam_record.h"
#include "scribe/property_mapper.h"
#include "scribe/sketch_object_interfaces.h"
#include "shapeutil/on_path.h"
#include "sketch_builder_fixture.h"
#include "vorn/SketchJA/SketchAlongPathBuilder.h"

namespace automation_tests {
namespace {

using Vorn::SketchJA::SketchAlongPathBuilder;
using Vorn::SketchJA::SketchInPlaceBuilder;
namespace P = Vorn::Property;

class SketchAutomation : public fixtures::SketchBlockPart {
 protected:
  static void SetUpTestSuite() {
    SketchBlockPart::SetUpTestSuite();
    DOP_init_method();
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SketchBlockPart::SetUp());
    JAMX_journal_clear();
  }
  void TearDown() override {
    EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
    for (SketchAlongPathBuilder* b : paths) OM_delete_object(b);
    JAMX_journal_clear();
    SketchBlockPart::TearDown();
  }
  Vorn::JAM::SketchCollection_Interface* Sketches() {
    return static_cast<Vorn::JAM::SketchCollection_Interface*>(
        Vorn::JAM::ClassInitializer::GetUnjournalledInterface("SketchCollection"));
  }
  // A builder by its creator, initialised as a dialog initialises it.
  SketchInPlaceBuilder* InPlace(tag_t sketch = 0) {
    tag_t tag = 0;
    EXPECT_EQ(Sketches()->CreateNewSketchInPlaceBuilder(part, sketch, &tag), 0);
    auto* b = Vorn::OM::TagAs<SketchInPlaceBuilder>(tag);
    if (b) builders.push_back(b);
    JAMX_run_initialisation("SketchInPlaceBuilder", tag, false);
    return b;
  }
  SketchAlongPathBuilder* AlongPath() {
    tag_t tag = 0;
    EXPECT_EQ(Sketches()->CreateSketchAlongPathBuilder(part, 0, &tag), 0);
    auto* b = Vorn::OM::TagAs<SketchAlongPathBuilder>(tag);
    if (b) paths.push_back(b);
    JAMX_run_initialisation("SketchAlongPathBuilder", tag, false);
    return b;
  }
  // An along-path builder on the top front edge at the location's text.
  SketchAlongPathBuilder* Along(const char* value) {
    SketchAlongPathBuilder* b = AlongPath();
    if (!b) return nullptr;
    EXPECT_EQ(SC_section_add_input(b->GetSection(), OM_ask_object_tag(block.edge("top front"))), 0);
    EXPECT_EQ(EXP_edit_exp(part, b->GetPlaneLocation()->GetExp(), value), 0);
    b->EvaluatePath();
    return b;
  }
  // A sketch committed on the top face.
  tag_t Sketch() {
    SketchInPlaceBuilder* b = Builder();
    Select(b, faces["top"], AxisX());
    return b->commit();
  }
  std::vector<SketchAlongPathBuilder*> paths;
};

TEST_F(SketchAutomation, NewBuildersGetTheirDefaultsUnjournaled) {
  SketchInPlaceBuilder* b = InPlace();
  ASSERT_NE(b, nullptr);
  SketchAlongPathBuilder* a = AlongPath();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(Vorn::JAM::Journal().empty());
  logical csys = false, origin = false, show = false;
  JA_SKETCH_plane_option option = JA_SKETCH_plane_option_new_csys;
  JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type orient =
      JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type_relative_to_face;
  ASSERT_EQ(XJA_SKETCH_IN_PLACE_BUILDER_get_create_intermediate_datum_csys(b, &csys), 0);
  ASSERT_EQ(XJA_SKETCH_IN_PLACE_BUILDER_get_make_origin_associative(b, &origin), 0);
  ASSERT_EQ(XJA_SKETCH_IN_PLACE_BUILDER_get_plane_option(b, &option), 0);
  ASSERT_EQ(XJA_SKETCH_ALONG_PATH_BUILDER_get_show_all_datum_axes(a, &show), 0);
  ASSERT_EQ(XJA_SKETCH_ALONG_PATH_BUILDER_get_sketch_orient(a, &orient), 0);
  EXPECT_TRUE(csys);
  EXPECT_TRUE(origin);
  EXPECT_EQ(option, JA_SKETCH_plane_option_inferred);
  EXPECT_TRUE(show);
  EXPECT_EQ(orient, JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type_automatic);
  // The five gets are journaled, the defaults were not.
  ASSERT_EQ(Vorn::JAM::Journal().size(), 5u);
  EXPECT_EQ(Vorn::JAM::Journal()[2].journal_name, "PlaneOption");
}

// A new builder stores every option; an editing one keeps to an inferred or
// the existing plane and answers 3520035 for the others.
TEST_F(SketchAutomation, ThePlaneOptionOfAnEditingBuilder) {
  const tag_t sketch = Sketch();
  ASSERT_NE(sketch, 0u);
  SketchInPlaceBuilder* fresh = InPlace();
  SketchInPlaceBuilder* editing = InPlace(sketch);
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(editing, nullptr);
  struct Row {
    JA_SKETCH_plane_option value;
    int fresh_code, editing_code;
    JA_SKETCH_plane_option editing_kept;
  };
  const Row rows[] = {
      {JA_SKETCH_plane_option_new_csys, 0, 3520035, JA_SKETCH_plane_option_existing_plane},
      {JA_SKETCH_plane_option_inferred, 0, 0, JA_SKETCH_plane_option_inferred},
      {JA_SKETCH_plane_option_new_plane, 0, 3520035, JA_SKETCH_plane_option_existing_plane},
      {JA_SKETCH_plane_option_existing_plane, 0, 0, JA_SKETCH_plane_option_existing_plane},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.value));
    JA_SKETCH_plane_option got{};
    EXPECT_EQ(XJA_SKETCH_IN_PLACE_BUILDER_set_plane_option(fresh, r.value), r.fresh_code);
    ASSERT_EQ(XJA_SKETCH_IN_PLACE_BUILDER_get_plane_option(fresh, &got), 0);
    EXPECT_EQ(got, r.value);
    EXPECT_EQ(XJA_SKETCH_IN_PLACE_BUILDER_set_plane_option(editing, r.value), r.editing_code);
    ASSERT_EQ(XJA_SKETCH_IN_PLACE_BUILDER_get_plane_option(editing, &got), 0);
    EXPECT_EQ(got, r.editing_kept);
    EXPECT_EQ(Vorn::JAM::Journal().back().code, 0);  // the get after it
  }
}

TEST_F(SketchAutomation, TheInPlaceOwnerByEitherName) {
  SketchInPlaceBuilder* b = InPlace();
  ASSERT_NE(b, nullptr);
  Select(b, faces["top"], AxisX());
  P::Owner* owner = Vorn::JAM::PropertyMapper::OwnerOf("SketchInPlaceBuilder");
  ASSERT_NE(owner, nullptr);
  P::Enum axis_vertical(nullptr);
  axis_vertical.SetValue(1);
  owner->SetOneProperty(b, "axis_orientation", axis_vertical);
  EXPECT_EQ(b->GetAxisOrientation(), 1);
  ASSERT_FALSE(Vorn::JAM::Journal().empty());
  EXPECT_EQ(Vorn::JAM::Journal().back().journal_name, "AxisOrientation");
  const size_t journaled = Vorn::JAM::Journal().size();
  std::unique_ptr<P::Value> option = owner->GetOneProperty(b, "PLANE_OPTION");
  ASSERT_NE(option, nullptr);
  ASSERT_EQ(option->GetKind(), P::Kind::Enum);
  EXPECT_EQ(static_cast<P::Enum&>(*option).GetEnum(), 0);
  // The plane is handed as its object, of class "Plane".
  std::unique_ptr<P::Value> plane = owner->GetOneProperty(b, "Plane");
  ASSERT_NE(plane, nullptr);
  ASSERT_EQ(plane->GetKind(), P::Kind::Subobject);
  EXPECT_STREQ(static_cast<P::Subobject&>(*plane).GetClassName(), "Plane");
  tag_t tag = 0;
  ASSERT_EQ(XJA_SKETCH_IN_PLACE_BUILDER_get_plane(b, &tag), 0);
  EXPECT_EQ(static_cast<P::Subobject&>(*plane).GetSubobject(), tag ? TAG_ask_pointer_of_tag(tag) : nullptr);
  EXPECT_EQ(Vorn::JAM::Journal().size(), journaled + 1);  // only the entry point's get
  // A read-only name goes up the chain and changes nothing.
  P::Logical yes;
  yes.SetValue(true);
  owner->SetOneProperty(b, "PlaneOrFace", yes);
  EXPECT_EQ(b->GetPlaneOrFace()->GetValue(), faces["top"]);
}

// The getter moves to the next solution and answers the builder's error
// without a through point; the property list and the test print read the
// location as it is.
TEST_F(SketchAutomation, TheThroughPointSolutionIsReadWithoutMoving) {
  SketchAlongPathBuilder* b = Along("25");
  ASSERT_NE(b, nullptr);
  double parameter = -1;
  EXPECT_EQ(XJA_SKETCH_ALONG_PATH_BUILDER_get_next_through_point_solution(b, &parameter), 1720044);
  P::Owner* owner = Vorn::JAM::PropertyMapper::OwnerOf("SketchAlongPathBuilder");
  ASSERT_NE(owner, nullptr);
  P::List list;
  owner->GetAllProperties(b, list);
  const P::Value* v = list.GetProperty("NextThroughPointSolution");
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->GetKind(), P::Kind::Double);
  EXPECT_NEAR(static_cast<const P::Double*>(v)->GetDouble(), 25, 1e-9);
  EXPECT_EQ(list.NameAt(0), "Section");
  // Writing it is ignored; writing the section goes to the base owner.
  P::Double d;
  d.SetValue(80);
  owner->SetOneProperty(b, "next_through_point_solution", d);
  owner->SetOneProperty(b, "Section", d);
  EXPECT_NEAR(EXP_ask_value_of_exp(b->GetPlaneLocation()->GetExp()), 25, 1e-9);
  JAMX_test_print_begin();
  JAMX_test_print_object("SketchAlongPathBuilder", &b, "builder");
  JAMX_test_print_end();
  const std::string text = JAMX_test_print_text();
  const size_t at = text.find("GetNextThroughPointSolution");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_NE(text.find("25", at), std::string::npos) << text;
  EXPECT_EQ(text.find("1720044"), std::string::npos) << text;
}

TEST_F(SketchAutomation, CycleTakesTheTagAndANullBuilderIsRefused) {
  EXPECT_EQ(XJA_SKETCH_INTERSECTION_POINT_BUILDER_cycle(0), 3520011);
  EXPECT_EQ(XJA_SKETCH_INTERSECTION_POINT_BUILDER_cycle(faces["top"]), 3520011);
  ASSERT_FALSE(Vorn::JAM::Journal().empty());
  EXPECT_EQ(Vorn::JAM::Journal().back().journal_name, "Cycle");
  EXPECT_FALSE(Vorn::JAM::Journal().back().this_is_ptr);
  logical value = false;
  EXPECT_EQ(XJA_SKETCH_IN_PLACE_BUILDER_get_reverse_axis(nullptr, &value), 3520011);
  EXPECT_EQ(XJA_SKETCH_ALONG_PATH_BUILDER_set_reverse_axis(nullptr, true), 3520011);
}

}  // namespace
}  // namespace automation_tests
