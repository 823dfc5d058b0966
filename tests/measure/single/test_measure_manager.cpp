// The measure manager's adapters: new records by kind, records from
// features, edits by feature and by name, and their codes.

#include "automation/MeasureManager_Interface.h"
#include "../features/measure_fixture.h"
#include <functional>

#include "foundry/memory.h"
#include "instances/occ.h"
#include "measure/measure_data.h"
#include "measure/measure_manager_adapters.h"
#include "shapes/dirr.h"

namespace {

using measuretest::MeasurePart;

class MeasureManager : public MeasurePart {
 protected:
  void TearDown() override {
    // The edit test registers a point as an occurrence; it is cleared here so that the
    // registration does not reach the next test.
    OCC_TEST_clear_occurrences();
    MeasurePart::TearDown();
  }
  tag_t Solid(int kernel, int subtype) const {
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel), subtype, &e), 0);
    return e;
  }
  // Makes a new cylinder on each call, so two calls give two separate circular edges, as the angle
  // between arcs below needs.
  tag_t Arc() const {
    const fixtures::KernelBody c = fixtures::make_cylinder(10, 30);
    return Solid(c.edge("top circle"), RM_solid_edge);
  }
};

TEST_F(MeasureManager, NewRecordsByKind) {
  const tag_t p = Point(0, 0, 0), face = Solid(block.kernel.face("top"), RM_solid_face), arc = Arc();
  const double base[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  const tag_t dir = DIRR_create_doubles(part, 0, base, z);
  DLOG__ja_data_t* d = nullptr;
  // The makers run in the loop and share d, so each record is disposed before the next one is
  // made. The three projected kinds have the same type 3 and form 1; just the mode, 1, 4 or 5,
  // tells plain, minimum and maximum clearance apart.
  struct Case {
    const char* what;
    std::function<int(DLOG__ja_data_t**)> make;
    int type, form, mode;
  } cases[] = {
      {"minimum", [&](DLOG__ja_data_t** r) { return X0JA_MEASURE_MANAGER_new_distance(part, 0, JA_MEASURE_MANAGER_Minimum, p, face, r); }, 0, 0, 1},
      {"maximum", [&](DLOG__ja_data_t** r) { return X0JA_MEASURE_MANAGER_new_distance(part, 0, JA_MEASURE_MANAGER_Maximum, p, face, r); }, 2, 0, 3},
      {"projected", [&](DLOG__ja_data_t** r) { return X3JA_MEASURE_MANAGER_new_distance(part, 0, p, face, dir, r); }, 3, 1, 1},
      {"minimum clearance",
       [&](DLOG__ja_data_t** r) { return X4JA_MEASURE_MANAGER_new_distance(part, 0, p, face, dir, JA_MEASURE_MANAGER_projection_MinClearance, r); }, 3, 1, 4},
      {"maximum clearance",
       [&](DLOG__ja_data_t** r) { return X4JA_MEASURE_MANAGER_new_distance(part, 0, p, face, dir, JA_MEASURE_MANAGER_projection_MaxClearance, r); }, 3, 1, 5},
      {"radius", [&](DLOG__ja_data_t** r) { return X5JA_MEASURE_MANAGER_new_distance(part, 0, arc, r); }, 4, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.make(&d), 0);
    EXPECT_EQ(d->type, c.type);
    EXPECT_EQ(d->form, c.form);
    EXPECT_EQ(d->mode, c.mode);
    JAX_GENERIC_MEASURE_dispose(d);
  }
  // d still holds the address of the record disposed last, so the null expected after this call
  // proves that a refused call clears its output.
  EXPECT_EQ(X3JA_MEASURE_MANAGER_new_distance(part, 0, p, face, p, &d), 3520004) << "a point is no direction";
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(X5JA_MEASURE_MANAGER_new_distance(part, 0, face, &d), 3520002) << "a plane has no radius";

  // The edges are 100 and 60 long, so their sum of 160 shows that both were kept around the
  // dropped face and that the face added nothing.
  const tag_t mixed[3] = {Solid(block.kernel.edge("top front"), RM_solid_edge), face,
                          Solid(block.kernel.edge("top left"), RM_solid_edge)};
  ASSERT_EQ(XJA_MEASURE_MANAGER_new_length(part, 0, 3, mixed, &d), 0);
  EXPECT_EQ(d->n_objects, 2) << "the face is dropped";
  double value = 0;
  JAX_SINGLE_MEASURE_get_value(d, &value);
  EXPECT_NEAR(value, 160.0, 1e-6);
  JAX_GENERIC_MEASURE_dispose(d);

  const tag_t arc1 = Arc(), arc2 = Arc();
  // A circular edge is refused as an angle object by the strict check; the true before the output
  // asks for the lenient one, which accepts both arcs.
  ASSERT_EQ(X21JA_MEASURE_MANAGER_new_angle(part, 0, arc1, JA_MEASURE_MANAGER_endpoint_None, arc2, JA_MEASURE_MANAGER_endpoint_None, true, &d), 0) << "lenient";
  JAX_GENERIC_MEASURE_dispose(d);
  // The first point is the base. The rays to (100, 0) and (100, 60) enclose atan(60 / 100) =
  // 30.9637565 degrees; with the minor angle switched off the result is 360 - 30.9637565 =
  // 329.0362435.
  const tag_t pts[3] = {Point(0, 0, 0), Point(100, 0, 0), Point(100, 60, 0)};
  ASSERT_EQ(X23JA_MEASURE_MANAGER_new_angle(part, 0, pts[0], pts[1], pts[2], false, &d), 0);
  JAX_SINGLE_MEASURE_get_value(d, &value);
  EXPECT_NEAR(value, 329.0362434679265, 1e-9) << "not the minor angle";
  JAX_GENERIC_MEASURE_dispose(d);

  // A single point makes no length, so the whole list is refused and the output is cleared, not
  // filled with a record of length 0.
  const tag_t one[1] = {p};
  EXPECT_EQ(XJA_MEASURE_MANAGER_new_points_on_curves_length(part, 0, 1, one, &d), 3520001);
  EXPECT_EQ(d, nullptr);
}

TEST_F(MeasureManager, RecordsFromFeaturesAndEdits) {
  const tag_t none[2] = {0, 0};
  const tag_t top = Solid(block.kernel.face("top"), RM_solid_face), bottom = Solid(block.kernel.face("bottom"), RM_solid_face);
  const tag_t pair[2] = {top, bottom};
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_distance_feature(part, pair, none, nullptr, &eid), 0);
  DLOG__ja_data_t* d = nullptr;
  ASSERT_EQ(XJA_MEASURE_MANAGER_initialize_distance(part, eid, &d), 0);
  EXPECT_EQ(d->object[1], bottom);
  double value = 0;
  JAX_SINGLE_MEASURE_get_value(d, &value);
  EXPECT_NEAR(value, 40.0, 1e-9);
  JAX_GENERIC_MEASURE_dispose(d);
  EXPECT_EQ(XJA_MEASURE_MANAGER_initialize_distance(part, 0, &d), 3520001);

  const tag_t front = Solid(block.kernel.face("front"), RM_solid_face), back = Solid(block.kernel.face("back"), RM_solid_face);
  // Moves the feature from top and bottom, 40 apart, to front and back, 60 apart. The new value
  // can be read after the update has run.
  ASSERT_EQ(X6JA_MEASURE_MANAGER_edit_distance(part, eid, front, back), 0);
  UPDATE_do_update();
  EXPECT_NEAR(FeatureValue(Record(eid)), 60.0, 1e-9);

  const tag_t pts[3] = {Point(0, 0, 0), Point(100, 0, 0), Point(100, 60, 0)};
  tag_t angle = 0;
  ASSERT_EQ(MEASURE_create_angle_3_points_feature(part, pts, 0, nullptr, &angle), 0);
  ASSERT_EQ(XJA_MEASURE_MANAGER_initialize_angle(part, angle, &d), 0);
  // Feature and record order the points differently: the feature keeps the base in the middle, the
  // record keeps it first. An edit that copies points from one to the other has to reorder them.
  EXPECT_EQ(d->object[0], pts[1]) << "the feature's second point is the base point";
  JAX_GENERIC_MEASURE_dispose(d);

  // By name: the measure's name; an occurrence is refused after the check.
  char* name = nullptr;
  int n = 0;
  Vorn::PoolArray<unsigned> sos;
  // The name is reached in two steps, from the feature to its smart object and from there to the
  // expression name. The string belongs to the test, which frees it after the last edit by name.
  MEASURE__ask_so_of_frec(Record(eid), &n, sos.out());
  ASSERT_EQ(MEASURE__ask_exp_name_of_measure_so(sos[0], &name), 0);
  ASSERT_NE(name, nullptr);
  // A point is a valid distance object by itself, so the refusal below is due to its registration
  // as an occurrence and not to its kind.
  const tag_t occ = Point(5, 5, 5);
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSERT_TRUE(OCC_TEST_register_occurrence(occ, identity));
  EXPECT_EQ(X11JA_MEASURE_MANAGER_edit_distance(part, name, occ, top), 3520021);
  EXPECT_EQ(X11JA_MEASURE_MANAGER_edit_distance(part, "NoSuchMeasure", top, bottom), 3520001);
  // The two refused edits leave the feature at front and back. This one sets top and bottom again,
  // so the value going from 60 to 40 shows that the name led to the right feature.
  EXPECT_EQ(X11JA_MEASURE_MANAGER_edit_distance(part, name, top, bottom), 0);
  SM_free(name);
  UPDATE_do_update();
  EXPECT_NEAR(FeatureValue(Record(eid)), 40.0, 1e-9);
}

}  // namespace
