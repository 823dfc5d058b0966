// The projected curve feature: its parameter classes, creation onto planes
// and datum planes, the update after an input moved (the output keeps its
// tag), edits of values and inputs, the codes of empty and refused
// projections, a face target reaching the face projection, every kernel
// call failing in turn, and the feature saved and read back in a new
// process that updates it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "cproj_feature_fixture.h"
#include "curves/projected/cproj_feature.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/track_label.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/second_process.h"
#include "fixtures/teardown_check.h"
#include "fixtures/vector_checks.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dplane.h"
#include "toolbox/toolbox.h"
#include "visual/temp_display.h"
#include "vorn/CPROJ_angvec_feature_parms.h"
#include "vorn/CPROJ_feature_parms.h"
#include "vorn/CPROJ_gap.h"
#include "vorn/CPROJ_lookup_table.h"
#include "vorn/CPROJ_normal_feature_parms.h"
#include "vorn/CPROJ_point_feature_parms.h"
#include "vorn/CPROJ_vector_feature_parms.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vxengine/vx.h"

using Vorn::CPROJ_feature_parms;
using Vorn::FEATURE_RECORD;

namespace {

// Runs the projected curve feature end to end through its public calls and compares the results
// with ends and lengths that can be worked out by hand. The fixture makes inputs and targets in a
// millimetre part, creates features from them and deletes those features again at teardown. Free
// helpers read back a feature's parameters, its outputs and their geometry. Leak checks compare
// counts of pool blocks and kernel entities before and after a step. The save test starts a second
// process on the read-back test, which finds the part's path in the environment variable named
// here and is skipped when it is unset.
const char* const kReadBackFile = "CPROJ_READ_BACK_FILE";

// Returns -1 for a zero tag, a curve without a kernel record or a failed evaluation. No real
// length is negative, so a comparison with the expected length fails instead of passing on
// leftover data.
double LengthOf(tag_t curve) {
  Vorn::CurveRecord c(curve ? evcrvu(curve) : nullptr);
  if (!c) return -1.0;
  double lim[2], length = -1.0;
  if (evcrvp(c.get(), lim) != 0 || ev_crv_length(c.get(), lim, &length) != 0) return -1.0;
  return length;
}

// The curve's two ends.
bool EndsOf(tag_t curve, double a[3], double b[3]) {
  // The record is tested before its first use, and the chain stops at the first failing call, so a
  // false answer can leave a and b unset. The ends come from the lower and upper parameter limits,
  // which makes a the start in the curve's own direction.
  Vorn::CurveRecord c(curve ? evcrvu(curve) : nullptr);
  double lim[2];
  return c && evcrvp(c.get(), lim) == 0 && evcrve(c.get(), 0, lim[0], a) == 0 && evcrve(c.get(), 0, lim[1], b) == 0;
}

// The cast is unchecked, so the record must be a projected curve feature.
CPROJ_feature_parms* ParmsOf(FEATURE_RECORD* record) {
  return static_cast<CPROJ_feature_parms*>(FREC_ask_parms(record));
}

// Copies the tags into a vector, so the pool array is gone on return and does not count in a later
// comparison of pool blocks. With n left at 0 the result is an empty vector.
std::vector<tag_t> Outputs(FEATURE_RECORD* record) {
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  CPROJ_ask_developed_curves(record, &n, curves.out());
  return std::vector<tag_t>(curves.get(), curves.get() + n);
}

using cproj_test::FeatureCount;

// Shared ground for the tests: a millimetre part, makers for inputs and targets, and a creation
// call that remembers what it made. Tests may delete their own features, since teardown passes
// over tags that no longer lead to an object.
class CprojFeature : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up returns only from the base function. The wrapper stops
    // here as well, so nothing below runs without a part.
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    CPROJ_init_method();
  }
  void TearDown() override {
    for (tag_t f : m_features)
      if (OM_object_t* o = TAG_ask_pointer_of_tag(f)) CM_delete_frec(static_cast<FEATURE_RECORD*>(o));
    // Runs after the loop so that it covers the deletions of all remembered features, and before
    // the base teardown, while the part is still there.
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  // The makers return a value, and gtest's ASSERT macros need a void function. They use EXPECT
  // instead, so after a failure the test goes on with whatever tag the call left, 0 if it wrote
  // none.
  tag_t Line(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double ends[6] = {x0, y0, z0, x1, y1, z1};
    tag_t line = 0;
    EXPECT_EQ(ES_create_line_in_part(part, ends, &line), 0);
    return line;
  }
  tag_t Point(double x, double y, double z) {
    const double at[3] = {x, y, z};
    tag_t point = 0;
    EXPECT_EQ(ES_create_point(at, &point), 0);
    return point;
  }
  // The plane z = height.
  tag_t PlaneZ(double height) {
    // With the identity matrix the plane's axes are those of the part, so its normal is z and a
    // projection along the normal keeps x and y and replaces z by height.
    const double origin[3] = {0, 0, height}, matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    tag_t plane = 0;
    EXPECT_EQ(ES_create_plane(part, origin, matrix, &plane), 0);
    return plane;
  }
  // Starts from the feature's own defaults, so a test states just the settings it depends on.
  static CPROJ_data_s Data(int type = CPROJ_along_face_normals) {
    CPROJ_data_s data;
    CPROJ_init_data(&data);
    data.projection_type = type;
    return data;
  }
  // The result of one creation attempt. The pointer is null unless the creation filled it in.
  struct Made {
    int code = -1;
    FEATURE_RECORD* feature = nullptr;
  };
  // The lists and settings are taken by value, so a test can pass temporaries and the call gets
  // writable arrays of its own. An empty list goes in as count 0, which the refusal cases rely on.
  Made Create(std::vector<tag_t> curves, std::vector<tag_t> targets, CPROJ_data_s data, double tolerance = 0.01) {
    Made m;
    // A value that is not success, so a creation that never writes its code cannot look like one
    // that worked.
    m.code = -2;
    CPROJ_create_feature(static_cast<int>(curves.size()), curves.data(), 0, static_cast<int>(targets.size()),
                         targets.data(), 0, 0, &tolerance, &data, &m.feature, &m.code);
    // Remembers a feature only if it was really made. A refused creation leaves teardown nothing
    // to do.
    if (m.code == 0 && m.feature) m_features.push_back(m.feature->GetTag());
    return m;
  }

 private:
  // Holds tags, not pointers: a tag can still be looked up after a test has deleted its feature,
  // where a kept pointer would dangle.
  std::vector<tag_t> m_features;
};

// The class's own operations, the stored settings and the first output.
TEST_F(CprojFeature, CreatesOntoAPlaneAlongItsNormal) {
  // The line climbs from z = 10 to z = 30, so it is about 101.98 long itself. Its projection onto
  // z = 0 must be exactly 100, which tells a projected curve from a mere copy of the input.
  const tag_t line = Line(0, 0, 10, 100, 0, 30);
  const tag_t plane = PlaneZ(0);
  CPROJ_data_s data = Data();
  data.multiplicity = 2;
  data.join_type = 0;
  const Made made = Create({line}, {plane}, data);
  ASSERT_EQ(made.code, 0);
  ASSERT_NE(made.feature, nullptr);
  EXPECT_STREQ(FREC_ask_type(made.feature), "CPROJ");
  CPROJ_feature_parms* p = ParmsOf(made.feature);
  EXPECT_TRUE(OM_is_subclass(p->GetClassId(), Vorn::CPROJ_normal_feature_parms::ThisClassId));
  EXPECT_EQ(p->algorithm_version, 80);
  EXPECT_EQ(p->multiplicity, 2);
  // The caller's 0.01 mm is held as 0.00001, because kernel lengths are 1000 times the part's
  // millimetre. The query below multiplies back and the setter divides again.
  EXPECT_DOUBLE_EQ(p->tol, 0.01 * 0.001) << "stored in kernel units";
  double tolerance = 0;
  // A null result pointer is answered with false and is not written through.
  EXPECT_FALSE(p->ask_distance_tolerance_if_exists(nullptr));
  EXPECT_TRUE(p->ask_distance_tolerance_if_exists(&tolerance));
  EXPECT_NEAR(tolerance, 0.01, 1e-15);
  EXPECT_TRUE(p->update_distance_tolerance(0.02));
  EXPECT_NEAR(p->tol, 0.02 * 0.001, 1e-18);
  Vorn::PoolArray<char> journal(p->ask_journal_class_name());
  EXPECT_STREQ(journal.get(), "Features.ProjectCurve");
  Vorn::PoolArray<char> prefix(p->ask_name_prefix());
  EXPECT_STREQ(prefix.get(), "Projected Curve");
  Vorn::PoolArray<char> name;
  EXPECT_EQ(CPROJ_ask_feature_name(made.feature, name.out()), 0);
  EXPECT_STREQ(name.get(), "CPROJ");

  const std::vector<tag_t> outputs = Outputs(made.feature);
  ASSERT_EQ(outputs.size(), 1u);
  double a[3], b[3];
  ASSERT_TRUE(EndsOf(outputs[0], a, b));
  const double a0[3] = {0, 0, 0}, b0[3] = {100, 0, 0};
  EXPECT_LT(fixtures::distance(a, a0), 1e-9);
  EXPECT_LT(fixtures::distance(b, b0), 1e-9);
  EXPECT_NEAR(LengthOf(outputs[0]), 100.0, 1e-9);
  // The output is linked to its feature and to nothing else, so the link leads from the curve back
  // to the record that made it.
  ASSERT_EQ(es_dcurve_ask_num_links(outputs[0]), 1);
  EXPECT_EQ(es_dcurve_ask_link_rec(outputs[0], 0), made.feature);

  // The queries read what the record holds.
  tag_t face = 0, input = 0, third = 1;
  EXPECT_EQ(CPROJ_ask_proj_curve_parents(made.feature, outputs[0], &face, &input, &third), 0);
  EXPECT_EQ(face, plane);
  EXPECT_EQ(input, line);
  EXPECT_EQ(third, 0u);
  // The input line is not an output of the feature, so asking for its parents gives code 2.
  EXPECT_EQ(CPROJ_ask_proj_curve_parents(made.feature, line, &face, &input, &third), 2);
  int n = 0;
  Vorn::PoolArray<tag_t> refs;
  CPROJ_ask_references(made.feature, &n, refs.out());
  // References come as the inputs followed by the targets, here one of each.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(refs[0], line);
  EXPECT_EQ(refs[1], plane);
  EXPECT_FALSE(CPROJ_is_section_based(made.feature));
  EXPECT_EQ(CPROJ_ask_output_type(made.feature), 0);
  int old = 0;
  Vorn::PoolArray<tag_t> old_inputs;
  CPROJ_ask_old_input_curves(made.feature, &old, old_inputs.out());
  ASSERT_EQ(old, 1);
  EXPECT_EQ(old_inputs[0], line);
}

// Lines and points onto a plane, a datum plane and two targets: the
// closed-form ends of each output, the point onto the datum plane.
TEST_F(CprojFeature, ProjectsCurvesAndPointsOntoPlanesAndDatumPlanes) {
  // The datum plane lies at z = -5 and the other target at z = 2. Two inputs on two targets make
  // four outputs: a curve and a point on each plane.
  const double o[3] = {0, 0, -5}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  FEATURE_RECORD* datum = fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
  ASSERT_NE(datum, nullptr);
  Vorn::FACE_REFERENCE* fref = FREF_create_dplane_fref(datum);
  ASSERT_NE(fref, nullptr);
  const tag_t dplane = FREC_ask_body_eid_p(datum);
  tag_t reference = 0;
  // The datum plane's entity tag is turned into the tag of its face reference, which must exist by
  // then for the two to be compared.
  CPROJ_entity_ask_om_tag(dplane, &reference);
  EXPECT_EQ(reference, fref->GetTag()) << "a datum plane stands as its face reference";
  const tag_t line = Line(10, 10, 20, 10, 60, 40), point = Point(3, 4, 5);
  const Made made = Create({line, point}, {PlaneZ(2), dplane}, Data());
  ASSERT_EQ(made.code, 0);
  const std::vector<tag_t> outputs = Outputs(made.feature);
  int curves = 0, points = 0;
  for (tag_t t : outputs) {
    // Type 2 marks a point output, whose coordinates are read directly. Everything else is
    // measured as a curve.
    if (RM_ask_entity_type(t) == 2) {
      double at[3];
      ASSERT_EQ(ES_ask_coordinates_of_point(t, at), 0);
      EXPECT_NEAR(at[0], 3, 1e-12);
      EXPECT_NEAR(at[1], 4, 1e-12);
      // The order of the outputs is not assumed, so either height is accepted for a point.
      EXPECT_TRUE(std::fabs(at[2] - 2) < 1e-12 || std::fabs(at[2] + 5) < 1e-12) << at[2];
      ++points;
    } else {
      double a[3], b[3];
      ASSERT_TRUE(EndsOf(t, a, b));
      EXPECT_NEAR(a[2], b[2], 1e-12) << "flat on its target";
      // The line runs 50 in y and 20 in z, about 53.85 in space. Flattened onto a plane of
      // constant z, only the 50 remains.
      EXPECT_NEAR(LengthOf(t), 50.0, 1e-9);
      ++curves;
    }
  }
  EXPECT_EQ(curves, 2);
  EXPECT_EQ(points, 2);
}

// After the input line moved the update gives the same output curve the
// new geometry, and a second update keeps it too; an edit of the targets
// and the multiplicity is read by the next update.
TEST_F(CprojFeature, UpdatesKeepTheOutputCurvesAndReadEdits) {
  const tag_t line = Line(0, 0, 10, 50, 0, 10);
  const tag_t low = PlaneZ(0), high = PlaneZ(7);
  const Made made = Create({line}, {low}, Data());
  ASSERT_EQ(made.code, 0);
  const std::vector<tag_t> first = Outputs(made.feature);
  ASSERT_EQ(first.size(), 1u);
  const double ends[6] = {0, 0, 10, 80, 0, 10};
  ASSERT_EQ(ES_edit_line(line, ends), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  // Compares whole lists of tags, so a replaced, added or reordered output fails, not just a wrong
  // length. Objects that refer to the output curve depend on this.
  EXPECT_EQ(Outputs(made.feature), first);
  EXPECT_NEAR(LengthOf(first[0]), 80.0, 1e-9);
  // No input changed this time, so the feature is logged by hand to make the update run it again.
  UPDATE_log_object_to_update(made.feature);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Outputs(made.feature), first) << "a second update keeps the label";
  EXPECT_EQ(OM_vask_array_length(ParmsOf(made.feature), CPROJ_feature_parms::lookup_tableAttId), 0)
      << "the outputs moved to the label table";
  EXPECT_EQ(cproj_test::FeatureOrigins(made.feature).size(), 1u);

  // The target edited to the higher plane: the same curve, lifted.
  CPROJ_feature_parms* p = ParmsOf(made.feature);
  // Writes straight into the parameters' target list. The feature is then logged so that the next
  // update reads the new value.
  OM_set_tag_elem(p, CPROJ_feature_parms::facesAttId, 0, high);
  UPDATE_log_object_to_update(made.feature);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const std::vector<tag_t> lifted = Outputs(made.feature);
  ASSERT_EQ(lifted.size(), 1u);
  double a[3], b[3];
  ASSERT_TRUE(EndsOf(lifted[0], a, b));
  EXPECT_NEAR(a[2], 7.0, 1e-12);
  EXPECT_EQ(cproj_test::FeatureOrigins(made.feature).size(), 1u) << "the old pair's output went";
  // A second input added: two outputs, the first keeps its tag.
  const tag_t other = Line(0, 5, 3, 20, 5, 3);
  // The old length is also the index of the new last element, so it has to be read before the
  // array grows.
  const int n = OM_vask_array_length(p, CPROJ_feature_parms::curvesAttId);
  OM_set_array_length(p, CPROJ_feature_parms::curvesAttId, n + 1);
  OM_set_tag_elem(p, CPROJ_feature_parms::curvesAttId, n, other);
  UPDATE_log_object_to_update(made.feature);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const std::vector<tag_t> two = Outputs(made.feature);
  ASSERT_EQ(two.size(), 2u);
  // Outputs follow the order of the inputs: adding a second line leaves the first output in its
  // place with its tag.
  EXPECT_EQ(two[0], lifted[0]);
  EXPECT_NEAR(LengthOf(two[1]), 20.0, 1e-9);
}

// Projections that make nothing, and values outside what the parameters
// register: each fails with its code and leaves no feature.
TEST_F(CprojFeature, EmptyAndRefusedProjectionsLeaveNothing) {
  const tag_t line = Line(0, 0, 10, 50, 0, 10);
  const tag_t plane = PlaneZ(0);
  // Every ordered comparison with a NaN is false, so a check written as tolerance <= 0 would let
  // it through. It therefore has a case beside zero and negative values.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One refused creation. A null edit leaves the settings as prepared, and code -1 means that any
  // nonzero code will do. In the table, missing inputs or targets give 670416 (a lone zero target
  // counts as none), values out of range give 5500006, and angles of 90 degrees or more either way
  // give 674253.
  struct Case {
    const char* what;
    std::vector<tag_t> curves, targets;
    int type;
    void (*edit)(CPROJ_data_s*);
    double tolerance;
    int code;
  } cases[] = {
      {"no inputs", {}, {plane}, CPROJ_along_face_normals, nullptr, 0.01, 670416},
      {"no targets", {line}, {}, CPROJ_along_face_normals, nullptr, 0.01, 670416},
      {"arc length without targets", {line}, {}, CPROJ_equal_arc_length, nullptr, 0.01, 670416},
      {"a zero target only", {line}, {0}, CPROJ_along_face_normals, nullptr, 0.01, 670416},
      {"multiplicity 0", {line}, {plane}, 1, [](CPROJ_data_s* d) { d->multiplicity = 0; }, 0.01, 5500006},
      {"multiplicity 3", {line}, {plane}, 1, [](CPROJ_data_s* d) { d->multiplicity = 3; }, 0.01, 5500006},
      {"output fit -1", {line}, {plane}, 1, [](CPROJ_data_s* d) { d->out_quintic_type = -1; }, 0.01, 5500006},
      {"output fit 4", {line}, {plane}, 1, [](CPROJ_data_s* d) { d->out_quintic_type = 4; }, 0.01, 5500006},
      {"join type 4", {line}, {plane}, 1, [](CPROJ_data_s* d) { d->join_type = 4; }, 0.01, 5500006},
      {"arc-length option 5", {line}, {plane}, 6, [](CPROJ_data_s* d) { d->arcl_opt = 5; }, 0.01, 5500006},
      {"tolerance 0", {line}, {plane}, 1, nullptr, 0.0, 5500006},
      {"tolerance negative", {line}, {plane}, 1, nullptr, -0.01, 5500006},
      {"tolerance not a number", {line}, {plane}, 1, nullptr, nan, 5500006},
      {"angle 90", {line}, {plane}, 4, [](CPROJ_data_s* d) { std::snprintf(d->angle_text, 1024, "90"); }, 0.01,
       674253},
      {"angle -90", {line}, {plane}, 4, [](CPROJ_data_s* d) { std::snprintf(d->angle_text, 1024, "-90"); }, 0.01,
       674253},
      {"angle 135", {line}, {plane}, 4, [](CPROJ_data_s* d) { std::snprintf(d->angle_text, 1024, "135"); }, 0.01,
       674253},
      {"angle text not an expression", {line}, {plane}, 4,
       [](CPROJ_data_s* d) { std::snprintf(d->angle_text, 1024, "(("); }, 0.01, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken afresh for each case, so a leak is reported under the case that caused it.
    const fixtures::Holdings before = fixtures::holdings();
    const int features = FeatureCount(part);
    CPROJ_data_s data = Data(c.type);
    // Gives types that project along a vector a usable direction, so a case fails for its own
    // value and not for a zero vector. The case's edit comes afterwards and has the last word.
    data.proj_vec[2] = 1;
    if (c.edit) c.edit(&data);
    const Made made = Create(c.curves, c.targets, data, c.tolerance);
    if (c.code == -1) EXPECT_NE(made.code, 0);
    else EXPECT_EQ(made.code, c.code);
    EXPECT_EQ(made.feature, nullptr);
    EXPECT_EQ(FeatureCount(part), features);
    const fixtures::Holdings after = fixtures::holdings();
    EXPECT_EQ(after.pool_blocks, before.pool_blocks);
    EXPECT_EQ(after.kernel_entities, before.kernel_entities);
  }
  // The setter of the bridged gap refuses a size below 0.001 and keeps the old one.
  const Made made = Create({line}, {plane}, Data());
  ASSERT_EQ(made.code, 0);
  CPROJ_feature_parms* p = ParmsOf(made.feature);
  p->SetBridgedGapSize(0.5);
  EXPECT_EQ(fixtures::raised_code([&] { p->SetBridgedGapSize(0.0009); }), FOUNDRY_ERR_BAD_ATTRIBUTE);
  EXPECT_DOUBLE_EQ(p->GetBridgedGapSize(), 0.5);
  // A plane projection of one line has stored no gaps, so even index 0 is out of range.
  EXPECT_EQ(fixtures::raised_code([&] { p->GetGap(0); }), FOUNDRY_ERR_INDEX_RANGE);
}

// A face target goes to the face projection, whose curve comes back.
TEST_F(CprojFeature, AFaceTargetReachesTheFaceProjection) {
  // The block's top face lies at z = 20, which is where the projected ends are expected further
  // down.
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 50, 20));
  Vorn::FACE_REFERENCE* top = block.face("top");
  ASSERT_NE(top, nullptr);
  // The results start at values the call must change: 0 for the kernel face, 1 for the plane and
  // -1 for the failure code. For a face the answer is 3 with a kernel face and no plane.
  int kernel = 0;
  tag_t plane = 1;
  double data[6];
  int fail = -1;
  EXPECT_EQ(CPROJ_get_proj_face(top->GetTag(), &kernel, &plane, data, &fail), 3);
  EXPECT_NE(kernel, 0);
  EXPECT_EQ(plane, 0u);
  EXPECT_EQ(fail, 0);
  const tag_t line = Line(10, 10, 40, 90, 40, 40);
  CPROJ_data_s along = Data(CPROJ_along_vector);
  // The line lies at z = 40, above the block, so -z leads down to the top face. Only z changes:
  // (10, 10, 40) lands on (10, 10, 20).
  along.proj_vec[2] = -1;
  const Made made = Create({line}, {top->GetTag()}, along);
  ASSERT_EQ(made.code, 0);
  const std::vector<tag_t> outputs = Outputs(made.feature);
  ASSERT_EQ(outputs.size(), 1u);
  double a[3], b[3];
  ASSERT_TRUE(EndsOf(outputs[0], a, b));
  const double a0[3] = {10, 10, 20}, b0[3] = {90, 40, 20};
  EXPECT_LT(fixtures::distance(a, a0), 1e-6);
  EXPECT_LT(fixtures::distance(b, b0), 1e-6);
  // A zero tag is neither plane nor face and gives 0.
  EXPECT_EQ(CPROJ_get_proj_face(0, &kernel, &plane, data, &fail), 0);
}

// The gap report: the header lines, the counts by the option and the
// tolerance, and the point numbers that keep their places.
TEST_F(CprojFeature, GapInformationListsTheStoredGaps) {
  const Made made = Create({Line(0, 0, 10, 50, 0, 10)}, {PlaneZ(0)}, Data());
  ASSERT_EQ(made.code, 0);
  CPROJ_feature_parms* p = ParmsOf(made.feature);
  TBX_TEST_reset();
  ASSERT_EQ(CPROJ_inquire_gap_information(made.feature), 0);
  std::vector<std::string> lines = TBX_TEST_ask_listing();
  const std::vector<std::string> header = {"Gap Information", "Input Curve Segments: 0", "Output Curve Segments: 1",
                                           "Number of gaps bigger than maximum gap size: 0",
                                           "Number of gaps automatically bridged: 0"};
  EXPECT_EQ(lines, header);
  // Three gaps: below the tolerance, within the bridged size, beyond it.
  p->update_distance_tolerance(0.01);
  p->SetBridgedGapSize(1.0);
  // The first distance is 1e-10 under the tolerance of 0.01, and the third is 1.1e-9 over the
  // bridged size of 1.0, so both limits are tested from close by. The middle one lies clearly
  // between them.
  const double distances[3] = {0.01 - 1e-10, 0.5, 1.0 + 1e-10 + 1e-9};
  // The count is set first so that places 0 to 2 exist when the gaps are stored.
  p->SetGapsCount(3);
  for (int j = 0; j < 3; ++j) {
    auto* gap = static_cast<Vorn::CPROJ_gap*>(OM_create_object(Vorn::CPROJ_gap::ThisClassId));
    gap->SetDistance(distances[j]);
    // The two points are 1 apart whatever the stored distance is. The report must therefore print
    // the stored 0.5 for the middle gap, not a length measured between its points.
    gap->SetStartPoint(Vorn::Math::Point3{1.0 * j, 0, 0});
    gap->SetEndPoint(Vorn::Math::Point3{1.0 * j, 1, 0});
    p->SetGap(j, gap);
  }
  for (bool option : {false, true}) {
    SCOPED_TRACE(option);
    p->SetGapOption(option);
    TBX_TEST_reset();
    ASSERT_EQ(CPROJ_inquire_gap_information(made.feature), 0);
    lines = TBX_TEST_ask_listing();
    // Five header lines and three lines for each of two listed gaps: the distance, then the two
    // points. The gap below the tolerance is not listed.
    ASSERT_EQ(lines.size(), 5u + 2 * 3);
    // With the option off, both gaps above the tolerance count as too big and none as bridged.
    // With it on, the limit is the bridged size: 0.5 moves to the bridged count and only the third
    // gap remains.
    EXPECT_EQ(lines[3], std::string("Number of gaps bigger than maximum gap size: ") + (option ? "1" : "2"));
    EXPECT_EQ(lines[4], std::string("Number of gaps automatically bridged: ") + (option ? "1" : "0"));
    // Gap j owns the points 2j + 1 and 2j + 2. The skipped gap 0 still uses up #1 and #2, so the
    // first listed gap, j = 1, shows #3 and #4.
    EXPECT_EQ(lines[5], "Found gap 0.500000 between point #3 and point #4");
    EXPECT_EQ(lines[6], "    XC=1.000000 YC=0.000000 ZC=0.000000 X=1.000000 Y=0.000000 Z=0.000000");
    // Searching backwards from position 0 can only match at the start of the line, which makes
    // this a prefix test.
    EXPECT_EQ(lines[8].rfind("Found gap 1.000000 between point #5 and point #6", 0), 0u) << lines[8];
  }
  // Each listed gap shows its point numbers and its distance at its middle
  // as temporary text, with a marker there.
  DSS_TEMP_TEST_reset();
  ASSERT_EQ(CPROJ_inquire_gap_information(made.feature), 0);
  std::vector<std::string> texts;
  std::vector<std::vector<double>> at, markers;
  for (const Vorn::Display::TempItem& item : DSS_TEMP_TEST_ask_items()) {
    if (item.kind == "multi_line_text") {
      ASSERT_EQ(item.texts.size(), 1u);
      texts.push_back(item.texts[0]);
      at.push_back(item.reals);
    } else if (item.kind == "markers") {
      markers.push_back(item.reals);
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"#3", "#4", "0.500", "#5", "#6", "1.000"}));
  ASSERT_EQ(at.size(), 6u);
  // Each gap draws its start number, its end number and its distance, so index 2 is the first
  // listed gap's distance. It stands halfway between (1, 0, 0) and (1, 1, 0).
  EXPECT_EQ(at[2], (std::vector<double>{1, 0.5, 0, 0.1})) << "the distance at the middle, height 0.1";
  EXPECT_EQ(markers, (std::vector<std::vector<double>>{{1, 0.5, 0}, {2, 0.5, 0}}));
  DSS_TEMP_TEST_reset();
  // A null feature is accepted and answered with 0.
  EXPECT_EQ(CPROJ_inquire_gap_information(nullptr), 0);
  TBX_TEST_reset();
}

// The tolerance crosses through the part's unit factors in an inch part.
TEST_F(CprojFeature, AnInchPartStoresTheToleranceInKernelUnits) {
  tag_t inch = 0;
  ASSERT_EQ(PART_create("cproj_inch", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  // The unit factors are set apart from the work part, so both must be switched together, here and
  // on the way back.
  ASSERT_EQ(pxsfac_set_part_units(1), 0);
  const double ends[6] = {0, 0, 1, 4, 0, 1};
  tag_t line = 0;
  ASSERT_EQ(ES_create_line_in_part(inch, ends, &line), 0);
  const double origin[3] = {0, 0, 0}, matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t plane = 0;
  ASSERT_EQ(ES_create_plane(inch, origin, matrix, &plane), 0);
  CPROJ_data_s data = Data();
  double tolerance = 0.001;
  FEATURE_RECORD* feature = nullptr;
  int code = -1;
  // Calls the creation directly, so the fixture does not remember this feature and the test
  // deletes it itself.
  CPROJ_create_feature(1, &line, 0, 1, &plane, 0, 0, &tolerance, &data, &feature, &code);
  ASSERT_EQ(code, 0);
  CPROJ_feature_parms* p = ParmsOf(feature);
  // 0.001 inch is 0.0000254 in kernel units. A millimetre factor would give 0.000001 and fail.
  EXPECT_NEAR(p->tol, 0.001 * 0.0254, 1e-15);
  double back = 0;
  EXPECT_TRUE(p->ask_distance_tolerance_if_exists(&back));
  EXPECT_NEAR(back, 0.001, 1e-12);
  const std::vector<tag_t> outputs = Outputs(feature);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_NEAR(LengthOf(outputs[0]), 4.0, 1e-9);
  // The feature is deleted while the inch part and its units are still in force. Millimetres and
  // the fixture's part are then restored for the teardown.
  ASSERT_EQ(CM_delete_frec(feature), 0);
  UPDATE_do_delete_no_update();
  ASSERT_EQ(pxsfac_set_part_units(0), 0);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
}

// Each kernel call of a creation fails in turn: the creation answers a code
// and leaves no feature, curve, pool block or kernel entity.
TEST_F(CprojFeature, KernelFailuresLeaveThePartAsItWas) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 50, 20));
  tag_t edge = 0;
  // A solid edge beside a plain line makes the creation read its inputs from two kinds of source,
  // so more kinds of kernel call get their turn to fail.
  ASSERT_EQ(ES_create_solid_entity(part, block.kernel.edge("top front"), RM_solid_edge, &edge), 0);
  const tag_t plane = PlaneZ(-3);
  const tag_t line = Line(0, 0, 5, 10, 0, 5);
  auto create = [&] { return Create({edge, line}, {plane}, Data()); };
  // A run without faults measures how many kernel calls there are to fail. It deletes its feature
  // again, so the failing runs start from the same part.
  const long calls = fixtures::count_kernel_calls([&] {
    Made m = create();
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(Outputs(m.feature).size(), 2u);
    CM_delete_frec(m.feature);
    UPDATE_do_delete_no_update();
  });
  // With no calls counted the loop below would do nothing and the test would prove nothing.
  ASSERT_GT(calls, 0);
  const int failed = fixtures::failed_creations_leave_nothing(
      calls,
      [&] {
        const Made m = create();
        return fixtures::Creation{m.code, m.feature};
      },
      [&] { return FeatureCount(part); });
  EXPECT_GT(failed, 0);
}

// An update whose projection fails part way (each kernel call failing in
// turn) leaves none of the curves it made; the next one makes the outputs.
TEST_F(CprojFeature, AnUpdateThatFailsPartWayLeavesNothingItMade) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 50, 20));
  tag_t edge = 0;
  ASSERT_EQ(ES_create_solid_entity(part, block.kernel.edge("top front"), RM_solid_edge, &edge), 0);
  const Made made = Create({Line(0, 8, 5, 30, 8, 5), edge}, {PlaneZ(-3)}, Data());
  ASSERT_EQ(made.code, 0);
  const std::vector<tag_t> outputs = Outputs(made.feature);
  ASSERT_EQ(outputs.size(), 2u);
  // Logs the feature on each run, because no input changes between the attempts.
  auto update = [&] {
    UPDATE_log_object_to_update(made.feature);
    return UPDATE_do_update();
  };
  const long calls = fixtures::count_kernel_calls([&] { EXPECT_EQ(update(), 0); });
  ASSERT_GT(calls, 0);
  // Refilled just before each attempt, so every failing call is measured against the state it
  // started from.
  fixtures::Holdings before{};
  int code = 0, failed = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, [&](long) { before = fixtures::holdings(); },
      [&] { code = update(); },
      [&](long k) {
        // A run can succeed in spite of the injected failure. Only failed updates have to leave
        // the entity count unchanged.
        if (code == 0) return;
        ++failed;
        EXPECT_EQ(fixtures::holdings().kernel_entities, before.kernel_entities) << "kernel call " << k << " failing";
      });
  EXPECT_GT(failed, 0);
  // With no fault injected the feature must recover. Only the number of outputs is compared
  // afterwards, not their tags.
  EXPECT_EQ(update(), 0);
  EXPECT_EQ(Outputs(made.feature).size(), outputs.size());
}

// The process that reads the part back (run by the test below): the
// feature and its output came with the file; an update after the input
// moved keeps the output's tag.
TEST(CprojFeatureReadBack, InANewProcess) {
  const char* path = std::getenv(kReadBackFile);
  if (!path) GTEST_SKIP() << "run by CprojFeature.SavedAndReadBackInANewProcess";
  // No fixture runs in this test, so the feature's methods are set up here, before the file with
  // its objects is read.
  CPROJ_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, CPROJ_feature_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  FEATURE_RECORD* feature = saved.feature;
  CPROJ_feature_parms* p = ParmsOf(feature);
  // The saving test projects along a vector, so the parameters must come back as that class and
  // not just as the common base.
  EXPECT_TRUE(OM_is_subclass(p->GetClassId(), Vorn::CPROJ_vector_feature_parms::ThisClassId));
  EXPECT_EQ(p->algorithm_version, 80);
  const std::vector<tag_t> before = Outputs(feature);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_NEAR(LengthOf(before[0]), 100.0, 1e-9);
  EXPECT_EQ(es_dcurve_ask_num_links(before[0]), 1);
  // The labels came back with the part: the output, its label and origin.
  const std::vector<CPROJ_origination_s> origins = cproj_test::FeatureOrigins(feature);
  ASSERT_EQ(origins.size(), 1u);
  EXPECT_EQ(origins[0].output_curve, before[0]);
  const tag_t line = OM_ask_tag_elem(p, CPROJ_feature_parms::curvesAttId, 0);
  EXPECT_EQ(origins[0].input_curve, line);
  auto* labels = static_cast<Vorn::TRACK_label_table*>(p->get_curve_track_label_table());
  // Kept as a plain number, since the table is fetched again after the updates and no pointer into
  // it should be relied on across them.
  const int label = labels->Target(0)->Label();
  const double ends[6] = {0, 0, 10, 60, 0, 10};
  // Shortens the line from 100 to 60, so the length below shows that the update really recomputed
  // a curve that came from the file.
  ASSERT_EQ(ES_edit_line(line, ends), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Outputs(feature), before);
  EXPECT_NEAR(LengthOf(before[0]), 60.0, 1e-9);
  UPDATE_log_object_to_update(feature);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Outputs(feature), before) << "a second update keeps the tag";
  labels = static_cast<Vorn::TRACK_label_table*>(p->get_curve_track_label_table());
  ASSERT_EQ(labels->Count(), 1);
  EXPECT_EQ(labels->Target(0)->Label(), label) << "and the label";
  ASSERT_EQ(CM_delete_frec(feature), 0);
  UPDATE_do_delete_no_update();
  // The output goes with its feature, which is checked after the deletion call above has run.
  EXPECT_FALSE(RM_is_entity(before[0]));
}

// Writes the part and lets a second process do the checking. The 100 long line and the -z
// direction are what the reading test expects, and the test name passed below must match that
// test. A failed check there comes back as a nonzero status.
TEST_F(CprojFeature, SavedAndReadBackInANewProcess) {
  CPROJ_data_s data = Data(CPROJ_along_vector);
  data.proj_vec[2] = -1;
  const Made made = Create({Line(0, 0, 10, 100, 0, 10)}, {PlaneZ(0)}, data);
  ASSERT_EQ(made.code, 0);
  EXPECT_EQ(cproj_test::ReadBackInSecondProcess(part, "cproj", "CprojFeatureReadBack.InANewProcess", kReadBackFile), 0)
      << "the reading process failed";
}

}  // namespace
