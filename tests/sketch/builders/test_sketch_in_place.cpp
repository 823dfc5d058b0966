// The in-place sketch builder as a dialog drives it: defaults of a new
// sketch, the orientation rules, the checks, commit and edit.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/exp.h"
#include "document/link_repository.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "foundry/om_users.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/part_observers.h"
#include "featurebase/sketch_inputs.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "foundry/error_kit.h"
#include "numerics/vec3.h"
#include "scribe/sketch_object_interfaces.h"
#include "sketch_builder_fixture.h"
#include "vault/pman.h"
#include "vorn/DPLANE_BUILDER1.h"

namespace {

using fixtures::raised_code;
using Vorn::SketchJA::SketchInPlaceBuilder;

// The tolerance is absolute, 1e-9 on each component, and the failures are non-fatal, so one wrong
// axis still lets a test report the others. v must point at three doubles or more.
void ExpectVector(const double* v, double x, double y, double z, const char* what) {
  EXPECT_NEAR(v[0], x, 1e-9) << what;
  EXPECT_NEAR(v[1], y, 1e-9) << what;
  EXPECT_NEAR(v[2], z, 1e-9) << what;
}

class SketchInPlace : public fixtures::SketchBlockPart {};

TEST_F(SketchInPlace, OnTheTopFaceOrientedByAnAxisAlongX) {
  SketchInPlaceBuilder* b = Builder();
  ASSERT_NE(b, nullptr);
  char* name = b->ask_journal_class_name();
  EXPECT_STREQ(name, "SketchInPlaceBuilder");
  SM_free(name);
  // No default plane: the builder made a datum CSYS at the WCS and took its
  // XY plane and X axis.
  Vorn::FEATURE_RECORD* csys = b->GetDefaultCSYS();
  ASSERT_NE(csys, nullptr);
  // The component array has a fixed order that these tests index directly: slot 0 is the origin
  // point, slot 1 the XY plane and slot 4 the X axis.
  tag_t parts[7] = {};
  DATUM_CSYS__ask_feature_components(csys, parts);
  EXPECT_EQ(b->GetPlaneOrFace()->GetValue(), parts[1]);
  EXPECT_EQ(b->GetAxis()->GetValue(), parts[4]);

  // Both defaults are replaced here, so at the commit the sketch depends on the face and the datum
  // axis and on no part of the default CSYS. Replacing only one of them would leave the CSYS in
  // use.
  Select(b, faces["top"], AxisX());
  EXPECT_EQ(b->validate_nothrow(), 0);
  const tag_t sketch = b->commit();
  ASSERT_TRUE(SKET_is_sketch(sketch));
  const fixtures::SketchPlacement p = fixtures::placement_of(sketch);
  ExpectVector(p.x, 1, 0, 0, "x");
  ExpectVector(p.y, 0, 1, 0, "y");
  ExpectVector(p.z, 0, 0, 1, "z");
  // The face's first origin: the mean of its corners.
  ExpectVector(p.origin, 50, 30, 40, "origin");
  EXPECT_NE(MODL_ask_feature_of_rm_entity(sketch), nullptr);
  EXPECT_STREQ(SKET_ask_name(sketch), "SKETCH_000");
  // Nothing used the default CSYS: it goes, and the builder forgets it.
  EXPECT_EQ(b->GetDefaultCSYS(), nullptr);
  EXPECT_EQ(PN_TEST_ask_notified_count(OM_ask_object_tag(csys)), 0);
  // The feature core's inputs of the sketch are gone.
  EXPECT_EQ(CM_misc_ask_link_fref_list(), 0);
}

// One row of the frame table. There is no column for Y, which is checked through the cross product
// instead. A row with ok false leaves x and z empty, and the test returns before it would read
// them.
struct FrameCase {
  const char* name;
  const char* plane;      // face name
  const char* reference;  // "x axis", "z axis", a face or edge name, "" none
  // The two reversals are independent: reverseNormal negates Z and leaves X alone, reverseAxis
  // negates X and leaves Z alone. Y follows to keep the frame right-handed, so with only the
  // normal reversed it becomes (0, -1, 0).
  bool reverseNormal, reverseAxis, vertical;
  // Decides X only when the row has no reference. LeftFace passes (1, 0, 0) here and still expects
  // X = (0, -1, 0), because the face wins.
  double preferred[3];
  bool ok;
  double x[3], z[3];
};

class SketchFrames : public fixtures::SketchBlockPart, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(SketchFrames, FollowTheRules) {
  const FrameCase& c = GetParam();
  SketchInPlaceBuilder* b = Builder();
  ASSERT_NE(b, nullptr);
  tag_t reference = 0;
  // The name is tried as a datum axis, then as a face, then as an edge. A name that matches none
  // leaves the tag 0, just as the empty name does, so a new row must spell its face or edge
  // exactly as the fixture's maps do or it will exercise the no-reference rule.
  const std::string ref = c.reference;
  if (ref == "x axis") reference = AxisX();
  else if (ref == "z axis") reference = AxisZ();
  else if (faces.count(ref)) reference = faces[ref];
  else if (edges.count(ref)) reference = edges[ref];
  // All four settings go in before the calculation, which takes only the plane and the reference
  // as arguments and reads the rest from the builder.
  b->SetReversePlaneNormal(c.reverseNormal);
  b->SetReverseAxis(c.reverseAxis);
  b->SetAxisOrientation(c.vertical ? 1 : 0);
  b->SetPreferredDirection({c.preferred[0], c.preferred[1], c.preferred[2]});
  Vorn::Math::Vector3 X, Y, Z;
  // Fatal on a mismatch, because the three vectors mean something only when the call answers true.
  ASSERT_EQ(b->CalculateReferenceDirections(faces[c.plane], reference, &X, &Y, &Z), c.ok);
  if (!c.ok) return;
  const double x[3] = {X.x, X.y, X.z}, y[3] = {Y.x, Y.y, Y.z}, z[3] = {Z.x, Z.y, Z.z};
  ExpectVector(x, c.x[0], c.x[1], c.x[2], "x");
  ExpectVector(z, c.z[0], c.z[1], c.z[2], "z");
  // Ties Y to the other two axes. In the Vertical row X is (0, -1, 0) and Z is (0, 0, 1); with Y =
  // (1, 0, 0) the product X x Y is (0, 0, 1), as wanted, while a left-handed frame would give (0,
  // 0, -1).
  double xy[3];
  Vorn::Math::cross(x, y, xy);
  ExpectVector(xy, z[0], z[1], z[2], "right-handed");
}

// The rules traced with numbers: in Vertical, (1, 0, 0) x (0, 0, 1) = (0, -1, 0). For the front
// face n is (0, -1, 0), so Z x n = (1, 0, 0); for the left face n is (-1, 0, 0), which gives (0,
// -1, 0). In WcsXAlongNormal the preferred direction and WCS X both lie along the right face's
// normal, so WCS Y is left. The row's name becomes part of the test name, so it must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SketchFrames,
    ::testing::Values(
        FrameCase{"AxisAlongX", "top", "x axis", false, false, false, {1, 0, 0}, true, {1, 0, 0}, {0, 0, 1}},
        FrameCase{"ReversedAxis", "top", "x axis", false, true, false, {1, 0, 0}, true, {-1, 0, 0}, {0, 0, 1}},
        FrameCase{"ReversedNormal", "top", "x axis", true, false, false, {1, 0, 0}, true, {1, 0, 0}, {0, 0, -1}},
        FrameCase{"BothReversed", "top", "x axis", true, true, false, {1, 0, 0}, true, {-1, 0, 0}, {0, 0, -1}},
        // Vertical: the reference gives Y, X = reference x Z.
        FrameCase{"Vertical", "top", "x axis", false, false, true, {1, 0, 0}, true, {0, -1, 0}, {0, 0, 1}},
        // A face orients by its normal turned into the plane: Z x n.
        FrameCase{"FrontFace", "top", "front", false, false, false, {1, 0, 0}, true, {1, 0, 0}, {0, 0, 1}},
        FrameCase{"LeftFace", "top", "left", false, false, false, {1, 0, 0}, true, {0, -1, 0}, {0, 0, 1}},
        // A reference object along the normal fails with a plane.
        FrameCase{"AxisAlongNormal", "top", "z axis", false, false, false, {1, 0, 0}, false, {}, {}},
        // No reference: the preferred direction, unless it lies along the
        // normal (then WCS X, and WCS Y when that too lies along it).
        FrameCase{"Preferred", "top", "", false, false, false, {0, 1, 0}, true, {0, 1, 0}, {0, 0, 1}},
        FrameCase{"PreferredAlongNormal", "top", "", false, false, false, {0, 0, 1}, true, {1, 0, 0}, {0, 0, 1}},
        FrameCase{"WcsXAlongNormal", "right", "", false, false, false, {1, 0, 0}, true, {0, 1, 0}, {1, 0, 0}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST_F(SketchInPlace, AnEdgeOrientsAlongItself) {
  SketchInPlaceBuilder* b = Builder();
  Vorn::Math::Vector3 X, Y, Z;
  ASSERT_TRUE(b->CalculateReferenceDirections(faces["top"], edges["top left"], &X, &Y, &Z));
  // The absolute value accepts either sense of the edge: the test fixes the line X lies on,
  // parallel to Y, but not which end of the edge it points to. That is why this case is not a row
  // of the frame table, which compares signs.
  EXPECT_NEAR(std::fabs(X.y), 1.0, 1e-9);
  EXPECT_NEAR(Z.z, 1.0, 1e-9);
}

// One row of the check table. A code of 0 means that validation passes; any other value must come
// both from validate_nothrow as a return value and from commit as a raised error.
struct CheckCase {
  const char* name;
  const char* plane;      // "" none
  const char* reference;  // "x axis", "z axis", "" none
  bool vertical, associativeOrigin;
  int code;
};

class SketchChecks : public fixtures::SketchBlockPart, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SketchChecks, AnswerTheirCodes) {
  const CheckCase& c = GetParam();
  SketchInPlaceBuilder* b = Builder();
  ASSERT_NE(b, nullptr);
  const std::string ref = c.reference;
  const tag_t axis = ref == "x axis" ? AxisX() : ref == "z axis" ? AxisZ() : 0;
  // Called even when a tag is 0, because a new builder already holds a default plane and axis.
  // Without this the NoPlane and NoAxis rows would be validated with those defaults and pass.
  Select(b, *c.plane ? faces[c.plane] : 0, axis);
  b->SetAxisOrientation(c.vertical ? 1 : 0);
  b->SetMakeOriginAssociative(c.associativeOrigin);
  EXPECT_EQ(b->validate_nothrow(), c.code);
  // The commit is tried only for rows that must be refused, to show that it runs the same checks
  // and cannot be used to get past them.
  if (c.code != 0) {
    EXPECT_EQ(raised_code([&] { b->commit(); }), c.code);
  }
}

// An axis along the normal has a code for each orientation, 1720111 when it would give the
// horizontal direction and 1720112 when it would give the vertical. The last row has a usable
// plane and axis, and is refused only because an associative origin is asked for on a plain face.
INSTANTIATE_TEST_SUITE_P(
    Cases, SketchChecks,
    ::testing::Values(CheckCase{"Valid", "top", "x axis", false, false, 0},
                      CheckCase{"NoPlane", "", "x axis", false, false, 1720044},
                      CheckCase{"NoAxis", "top", "", false, false, 1720044},
                      CheckCase{"HorizontalAlongNormal", "top", "z axis", false, false, 1720111},
                      CheckCase{"VerticalAlongNormal", "top", "z axis", true, false, 1720112},
                      CheckCase{"AssociativeOriginOffACsys", "top", "x axis", false, true, 1720044}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// Calls CreateSketch directly, without the checks that commit runs first, so the codes differ from
// the check table: no plane gives 1720019 here but 1720044 there, and an axis along the normal
// gives 1720044 here but 1720111 there. Callers that compare codes depend on this difference.
TEST_F(SketchInPlace, CreationRefusesMissingInputsAndAFailedFrame) {
  SketchInPlaceBuilder* b = Builder();
  Select(b, 0, AxisX());
  EXPECT_EQ(raised_code([&] { b->CreateSketch(); }), 1720019);
  Select(b, faces["top"], 0);
  EXPECT_EQ(raised_code([&] { b->CreateSketch(); }), 1720044);
  // A reference along the normal gives no frame: refused, not a
  // degenerate sketch.
  Select(b, faces["top"], AxisZ());
  EXPECT_EQ(raised_code([&] { b->CreateSketch(); }), 1720044);
  // Counted after all three refusals, so a sketch entity left behind by any one of them would show
  // up here. The link list below must be empty for the same reason: a refused creation has to
  // clean up its inputs just as a successful one does.
  EXPECT_EQ(RM_cycle_entities_by_type(part, SKETCH_entity_type), 0u);
  EXPECT_EQ(CM_misc_ask_link_fref_list(), 0);
}

TEST_F(SketchInPlace, TheSketchersDefaultPlaneAndAxisNeedNoCsys) {
  // The nine numbers are the identity matrix, which puts the plane through the origin with its
  // normal along Z.
  const double o[3] = {0, 0, 0}, xy[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t plane = DatumPlane(o, xy);
  const tag_t axis = AxisX();
  // The builder comes after both datums, since it settles its defaults when it is created. In
  // tests that call AxisX() only after Builder(), the builder starts from a CSYS of its own.
  SketchInPlaceBuilder* b = Builder();
  EXPECT_EQ(b->GetDefaultCSYS(), nullptr);
  EXPECT_EQ(b->GetPlaneOrFace()->GetValue(), plane);
  EXPECT_EQ(b->GetAxis()->GetValue(), axis);
}

// The mixed case: the existing plane is kept, and the CSYS is made only to supply the axis.
// Against the normal (0, 0, 1) the X and Y axes both have a dot product of 0 and the Z axis has 1,
// so Z is out and the tie goes to X.
TEST_F(SketchInPlace, ADefaultPlaneWithoutAxisTakesTheMostPerpendicularCsysAxis) {
  const double o[3] = {0, 0, 0}, xy[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t plane = DatumPlane(o, xy);
  SketchInPlaceBuilder* b = Builder();
  Vorn::FEATURE_RECORD* csys = b->GetDefaultCSYS();
  ASSERT_NE(csys, nullptr);
  tag_t parts[7] = {};
  DATUM_CSYS__ask_feature_components(csys, parts);
  EXPECT_EQ(b->GetPlaneOrFace()->GetValue(), plane);
  // X and Y are both perpendicular to the normal: the first wins.
  EXPECT_EQ(b->GetAxis()->GetValue(), parts[4]);
}

TEST_F(SketchInPlace, EditReattachesAndLoadsTheSketch) {
  SketchInPlaceBuilder* b = Builder();
  const tag_t axis = AxisX();
  Select(b, faces["top"], axis);
  const tag_t sketch = b->commit();
  // The first builder goes before the edit starts, so what the second one reports about plane,
  // axis and flip can only have come from the sketch.
  Drop(b);

  SketchInPlaceBuilder* edit = Builder(sketch);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetPlaneOrFace()->GetValue(), faces["top"]);
  EXPECT_EQ(edit->GetAxis()->GetValue(), axis);
  EXPECT_FALSE(edit->GetReverseAxis());
  EXPECT_EQ(edit->GetAxisOrientation(), 0);
  edit->SetReverseAxis(true);
  // The commit of an edit returns the tag it was opened with: the sketch is changed in place and
  // not replaced, so whatever refers to it by tag stays valid.
  EXPECT_EQ(edit->commit(), sketch);
  const fixtures::SketchPlacement p = fixtures::placement_of(sketch);
  // Only X turns round. Z is checked as well because a flip that also negated the normal would
  // turn the sketch over.
  ExpectVector(p.x, -1, 0, 0, "x");
  ExpectVector(p.z, 0, 0, 1, "z");
  Drop(edit);

  // Loaded again: the flip is read back from the sketch.
  SketchInPlaceBuilder* again = Builder(sketch);
  EXPECT_TRUE(again->GetReverseAxis());
}

// The read counts belong to the process and not to a builder, so earlier tests may already have
// caused the single read. The total must be 1 whatever ran before: 0 becomes 1 if this test is the
// first, and 1 stays 1 otherwise.
TEST_F(SketchInPlace, PreferencesAreReadOncePerProcess) {
  SketchInPlaceBuilder* b = Builder();
  Select(b, faces["top"], AxisX());
  const tag_t sketch = b->commit();
  const int before = PMAN_TEST_ask_read_count("Sketch_createIntermediateDCSYS");
  // Two more builders are opened on the sketch, so a read made for each builder would raise the
  // count by 2 and fail the check on the difference.
  Builder(sketch);
  Builder(sketch);
  const int after = PMAN_TEST_ask_read_count("Sketch_createIntermediateDCSYS");
  EXPECT_LE(after - before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(PMAN_TEST_ask_read_count("Sketch_originOption"), 1);
}

// CommitDatumPlaneBuilder can be called again: the second call returns the first one's tag and
// record and makes no second plane. Later steps may therefore ask for the plane without knowing
// whether it has been made yet.
TEST_F(SketchInPlace, ANewPlaneIsCommittedOnce) {
  SketchInPlaceBuilder* b = Builder();
  b->SetPlaneOption(2);
  const tag_t first = b->CommitDatumPlaneBuilder();
  ASSERT_NE(first, 0u);
  Vorn::FEATURE_RECORD* created = b->GetCreatedDatumPlane();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(b->CommitDatumPlaneBuilder(), first);
  EXPECT_EQ(b->GetCreatedDatumPlane(), created);
  EXPECT_EQ(b->AskNewPlacementPlane(), first);
}

TEST_F(SketchInPlace, ProjectedWorkPartOriginLandsOnThePlane) {
  SketchInPlaceBuilder* b = Builder();
  Select(b, faces["top"], AxisX());
  // Replaces the face's own origin, (50, 30, 40), by the work part's origin dropped along the
  // normal: (0, 0, 0) lands on the top face at (0, 0, 40). The answer is available before any
  // commit.
  b->SetProjectWorkPartOrigin(true);
  double origin[3];
  b->AskNewOrigin(origin);
  ExpectVector(origin, 0, 0, 40, "projected origin");
}

}  // namespace

namespace {

class SketchInternalCsys : public fixtures::SketchBlockPart {};

TEST_F(SketchInternalCsys, TheSketchSitsOnACsysMadeFromTheSelection) {
  SketchInPlaceBuilder* b = Builder();
  Select(b, faces["top"], AxisX());
  b->SetCreateIntermediateDatumCsys(true);
  // Set together with the CSYS option because both touch the X direction. The flip must be used up
  // when the CSYS is made: (1, 0, 0) turns into (-1, 0, 0) once, and a flag still set when the
  // sketch is placed would turn it back.
  b->SetReverseAxis(true);
  const tag_t sketch = b->commit();
  Vorn::FEATURE_RECORD* csys = b->GetIntermediateDatumCsys();
  ASSERT_NE(csys, nullptr);
  EXPECT_TRUE(DATUM_CSYS_is_csys_frec(csys));
  // The flip went into the CSYS's X direction, once.
  EXPECT_FALSE(b->GetReverseAxis());
  tag_t parts[7] = {};
  DATUM_CSYS__ask_feature_components(csys, parts);
  const fixtures::SketchPlacement p = fixtures::placement_of(sketch);
  ExpectVector(p.x, -1, 0, 0, "x");
  ExpectVector(p.z, 0, 0, 1, "z");
  double o[3];
  ES_ask_coordinates_of_point(parts[0], o);
  ExpectVector(p.origin, o[0], o[1], o[2], "origin at the CSYS origin");
  // The comparison before this one would hold for a CSYS anywhere; this ties its origin to the
  // height of the selected face.
  EXPECT_NEAR(o[2], 40, 1e-9);
  Vorn::FEATURE_RECORD* placement = nullptr;
  // The sketch must name the CSYS as its placement, not the top face that was selected, since the
  // face only served to build the CSYS.
  SKET_get_placement_face_and_href(sketch, &placement, nullptr);
  EXPECT_EQ(placement, csys);
}

TEST_F(SketchInternalCsys, NoSelectionMakesTheCsysDirectlyAtTheWcs) {
  SketchInPlaceBuilder* b = Builder();
  // Clears the defaults the builder picked at its creation; otherwise the CSYS would be made from
  // a selection after all.
  Select(b, 0, 0);
  b->SetCreateIntermediateDatumCsys(true);
  Vorn::FEATURE_RECORD* out = nullptr;
  // Called on its own, without a commit. It reports through a return code and hands out the same
  // record that the builder keeps for GetIntermediateDatumCsys.
  EXPECT_EQ(b->PrepareDatumCsys(&out), 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(b->GetIntermediateDatumCsys(), out);
  tag_t parts[7] = {};
  DATUM_CSYS__ask_feature_components(out, parts);
  double o[3];
  ES_ask_coordinates_of_point(parts[0], o);
  ExpectVector(o, 0, 0, 0, "origin");
}

TEST_F(SketchInternalCsys, DatumsBecomeInternalWhenTheSessionSaysSo) {
  PMAN_set_logical("SessionModeling_makeSketchDatumsInternal", true);
  SketchInPlaceBuilder* b = Builder();
  Select(b, faces["top"], AxisX());
  const tag_t sketch = b->commit();
  EXPECT_TRUE(SKET_ask_are_datums_internal(sketch));
  // The setting is session-wide, so it is taken back here, both for the tests that follow and for
  // the second half of this one. The next commit already sees the change, which means this value
  // is not held for the life of the process as the preferences counted above are.
  PMAN_unset("SessionModeling_makeSketchDatumsInternal");
  SketchInPlaceBuilder* other = Builder();
  Select(other, faces["top"], AxisX());
  EXPECT_FALSE(SKET_ask_are_datums_internal(other->commit()));
}

TEST_F(SketchInternalCsys, ADefaultCsysTheSketchUsesStays) {
  SketchInPlaceBuilder* b = Builder();
  Vorn::FEATURE_RECORD* csys = b->GetDefaultCSYS();
  ASSERT_NE(csys, nullptr);
  // The builder's own selection: the CSYS's XY plane and X axis.
  const tag_t sketch = b->commit();
  EXPECT_TRUE(SKET_is_sketch(sketch));
  EXPECT_EQ(PN_TEST_ask_notified_count(OM_ask_object_tag(csys)), 1);
  // The builder forgets the CSYS whether or not the sketch uses it, so a null here says nothing
  // about its survival. That is why the record itself is asked next.
  EXPECT_EQ(b->GetDefaultCSYS(), nullptr);
  EXPECT_TRUE(DATUM_CSYS_is_csys_frec(csys));
}

}  // namespace

namespace {

class SketchRegistrations : public fixtures::SketchBlockPart {
 protected:
  // The in-place builders that refer to the work part.
  std::vector<OM_object_t*> InPlaceBuildersOfThePart() {
    std::vector<OM_object_t*> seen;
    // The callback captures nothing and gets the result vector through the untyped last argument,
    // so the cast inside it must match the type of seen exactly.
    OM_for_all_referencing_objects(CONTEXT_ask_work_part_p(), Vorn::SketchJA::SketchInPlaceBuilderClassId,
                                   [](OM_object_t* u, void* d) {
                                     static_cast<std::vector<OM_object_t*>*>(d)->push_back(u);
                                     return 0;
                                   },
                                   &seen);
    return seen;
  }
};

// A builder stands registered twice with its part's feature model from its
// creation, once after its commit, and not at all once it goes; it is one
// of the part's referencing objects while it lives.
TEST_F(SketchRegistrations, TwiceUntilCommitOnceAfterNoneOnceGone) {
  // The part may have observers of its own, so the counts are compared with this starting value:
  // n, then n + 2 with the builder, n + 1 after its commit, and n again once it is dropped.
  const int before = CM_part_count_observers(part, nullptr);
  SketchInPlaceBuilder* b = Builder();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(CM_part_count_observers(part, nullptr), before + 2);
  EXPECT_EQ(InPlaceBuildersOfThePart(), (std::vector<OM_object_t*>{b}));
  Select(b, faces["top"], AxisX());
  ASSERT_TRUE(SKET_is_sketch(b->commit()));
  EXPECT_EQ(CM_part_count_observers(part, nullptr), before + 1);
  Drop(b);
  EXPECT_EQ(CM_part_count_observers(part, nullptr), before);
  EXPECT_TRUE(InPlaceBuildersOfThePart().empty());
}

// Keeps the kinds of event in the order they arrive, not which link each one concerns. It is
// registered by address, so it has to outlive the builder whose repository it watches; both uses
// below declare it in the test body and drop the builder while it is in scope.
struct LinkRecorder : Vorn::Part::ILinkObserver {
  std::vector<Vorn::Part::LinkNotice::Event> events;
  void Notify(const Vorn::Part::LinkNotice& n) override { events.push_back(n.event); }
};

// Two parts in the session: the links a builder makes to the other part go
// into the sketch feature its commit makes; a builder that ends without a
// commit takes its links with it.
TEST_F(SketchRegistrations, LinksGoIntoTheSketchFeatureOrWithTheBuilder) {
  tag_t other = 0;
  ASSERT_EQ(PART_create("linked part", PART_units_millimetres, &other), 0);
  Vorn::EXP_expression* source = nullptr;
  ASSERT_EQ(EXP_create_system_exp(other, "5", &source), 0);
  // Making the second part must not change the work part, as the builder and its links are
  // expected in the fixture's part.
  ASSERT_EQ(CONTEXT_ask_work_part(), part);

  SketchInPlaceBuilder* b = Builder();
  ASSERT_NE(b, nullptr);
  Vorn::Part::LinkRepository* links = Vorn::Part::LinkRepository::Of(b);
  ASSERT_NE(links, nullptr);
  EXPECT_EQ(links->GetPart(), part);
  LinkRecorder recorder;
  // Registered before the first link is made, or the creation event would be missed.
  links->AddObserver(&recorder);
  tag_t link = 0;
  ASSERT_EQ(links->CreateLink(source->GetTag(), &link), 0);
  Select(b, faces["top"], AxisX());
  const tag_t sketch = b->commit();
  ASSERT_TRUE(SKET_is_sketch(sketch));
  // The commit hands the link over to the sketch's feature, while its source in the other part
  // stays the same.
  EXPECT_EQ(LINK_ask_feature(link), OM_ask_object_tag(MODL_ask_feature_of_rm_entity(sketch)));
  EXPECT_EQ(LINK_ask_source(link), source->GetTag());
  Drop(b);
  EXPECT_NE(TAG_ask_pointer_of_tag(link), nullptr) << "an embedded link stays";
  using Vorn::Part::LinkNotice;
  // Compared after the builder is dropped, so the exact list also proves that dropping it sent no
  // removal event for the embedded link.
  EXPECT_EQ(recorder.events, (std::vector<LinkNotice::Event>{LinkNotice::kLinkCreated, LinkNotice::kLinkEmbedded}));

  SketchInPlaceBuilder* dropped = Builder();
  ASSERT_NE(dropped, nullptr);
  LinkRecorder told;
  Vorn::Part::LinkRepository::Of(dropped)->AddObserver(&told);
  tag_t unused = 0;
  ASSERT_EQ(Vorn::Part::LinkRepository::Of(dropped)->CreateLink(source->GetTag(), &unused), 0);
  Drop(dropped);
  EXPECT_EQ(TAG_ask_pointer_of_tag(unused), nullptr);
  EXPECT_EQ(told.events, (std::vector<LinkNotice::Event>{LinkNotice::kLinkCreated, LinkNotice::kLinkRemoved}));
  int count = 0;
  // Only the count matters, so the returned array is freed at once. One link is left: the embedded
  // one stays, and the dropped builder's link is gone.
  SM_free(LINK_ask_links_of_part(part, &count));
  EXPECT_EQ(count, 1);
}

class SketchInPlaceFaults : public fixtures::SketchBlockPart {};

// Every kernel call of a commit failed in turn: the code comes back and the
// part and kernel are as they were; the last run makes the sketch.
TEST_F(SketchInPlaceFaults, EachKernelFailureOfACommitComesBackAsACode) {
  SketchInPlaceBuilder* b = Builder();
  Select(b, faces["top"], AxisX());
  tag_t sketch = 0;
  // The same builder is committed again and again, so a failed commit must leave it fit for
  // another try. The firewall turns a raised error into the returned code, and sketch is assigned
  // only when a commit succeeds.
  const int failed = fixtures::fail_each_kernel_call([&] {
    return Vorn::Error::firewall(__FILE__, __LINE__, [&] { sketch = b->commit(); });
  });
  // Shows that failures really were injected; with none, the checks below would pass without
  // testing any recovery.
  EXPECT_GT(failed, 0);
  ASSERT_TRUE(SKET_is_sketch(sketch));
  EXPECT_NEAR(fixtures::placement_of(sketch).origin[2], 40, 1e-9);
  EXPECT_EQ(CM_misc_ask_link_fref_list(), 0);
}

}  // namespace

namespace {

class SketchCollection : public fixtures::SketchBlockPart {};

TEST_F(SketchCollection, MakesTheBuildersByTheirCreators) {
  auto* sketches = static_cast<Vorn::JAM::SketchCollection_Interface*>(
      Vorn::JAM::ClassInitializer::GetUnjournalledInterface("SketchCollection"));
  tag_t builder = 0;
  ASSERT_EQ(sketches->CreateNewSketchInPlaceBuilder(part, 0, &builder), 0);
  // The collection hands out tags, and the lookup is by class, so a tag of some other kind of
  // object would not pass for a builder.
  auto* b = static_cast<SketchInPlaceBuilder*>(
      TAG_ask_pointer_of_tag_of_class(builder, Vorn::SketchJA::SketchInPlaceBuilderClassId));
  ASSERT_NE(b, nullptr);
  // This builder was not made through Builder(), so it is added to the fixture's list by hand. The
  // one opened for editing below is deleted directly instead.
  builders.push_back(b);
  Select(b, faces["top"], AxisX());
  const tag_t sketch = b->commit();
  tag_t edit = 0;
  ASSERT_EQ(sketches->CreateSketchAlongPathBuilder(part, sketch, &edit), 0);
  ASSERT_NE(TAG_ask_pointer_of_tag(edit), nullptr);
  OM_delete_object(TAG_ask_pointer_of_tag(edit));
  // A tag that is no sketch is refused.
  EXPECT_EQ(sketches->CreateNewSketchInPlaceBuilder(part, faces["top"], &edit), 1720006);
  // edit still held the tag of the deleted builder before the call, so a 0 shows that a refusal
  // clears its output.
  EXPECT_EQ(edit, 0u);
}

}  // namespace
