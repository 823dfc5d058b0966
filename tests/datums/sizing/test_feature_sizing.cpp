// Sizing of datum planes and axes by their features: planes by kind,
// constraint-based planes and axes from their constraint geometry, and the
// redisplay of all datums. Closed forms on millimetre fixtures.

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/datum_sizing.h"
#include "fixtures/datum_fixtures.h"
#include "document/exp.h"
#include "document/es.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx.h"
#include "ledger/ki.h"
#include "featurebase/feature_parms.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "fixtures/feature_fixtures.h"
#include "foundry/containers.h"
#include "sizing_fixture.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_CSYS_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/DATUM_dplane_axis_parms.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DOP_parms.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vorn/EE_DPLANE_FTR_PARMS.h"
#include "vorn/TRANSFORM.h"

using namespace sizingtest;

namespace {

// Parents handed out by the callback below, keyed by child feature. The keys are raw pointers to
// records of the running test, so SetUp empties the map before the next test builds its own.
std::map<Vorn::FEATURE_RECORD*, std::vector<OM_object_t*>> g_parents;

// Stands in for the feature's own parent query. The lookup uses operator[], so a feature without
// an entry gets an empty list and simply has no parents. The middle argument is ignored and 0
// reports success.
int AskParents(Vorn::FEATURE_RECORD* record, int, Vorn::OM::Set* parents) {
  for (OM_object_t* parent : g_parents[record]) OM_insert_into_set(parents, parent);
  return 0;
}

class FeatureSizing : public SizingTest {
 protected:
  // The base fixture comes first, and both registrations must be in place before a test creates
  // datum features. They are made on the DATUM_PARMS class id, while the tests create features of
  // more specific classes.
  void SetUp() override {
    SizingTest::SetUp();
    g_parents.clear();
    FMI_set_ask_parents(Vorn::DATUM_PARMS::ThisClassId, AskParents);
    // Datum features make no kernel body (as their method registration says).
    FMA_set_without_kv_tag(Vorn::DATUM_PARMS::ThisClassId, true);
  }

  // The matrix holds three rows: the plane's X axis, its Y axis and its normal. The default
  // identity therefore gives a plane parallel to z = 0 whose first side runs along x.
  Vorn::FEATURE_RECORD* PlaneFeature(int class_id, const char* type, const double origin[3],
                                     const double* matrix = kIdentity) {
    return fixtures::datum_plane_record(class_id, type, origin, matrix, {.update_option = 1});
  }
  Vorn::FEATURE_RECORD* AxisFeature(int class_id, const char* type, const double s[3], const double e[3]) {
    return fixtures::datum_axis_record(class_id, type, s, e, {.update_option = 1});
  }
  static tag_t Body(Vorn::FEATURE_RECORD* record) { return FREC_ask_body_eid_p(record); }
  // The cast is unchecked, so pass only datum features. The plain FEATURE_PARMS record that one
  // test makes for a block must not come through here.
  static Vorn::DATUM_PARMS* Parms(Vorn::FEATURE_RECORD* record) {
    return static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record));
  }
  // Uses EXPECT because the fatal ASSERT macros need a function returning void. After a failed
  // creation the test goes on with whatever tag is left, NULL_TAG by default.
  tag_t Point(double x, double y, double z) {
    const double p[3] = {x, y, z};
    tag_t point = NULL_TAG;
    EXPECT_EQ(ES_create_point(p, &point), 0);
    return point;
  }
  // A block of 20 by 30 by 5 in a large view: the reference box is twice
  // the block, [-10, -15, -2.5] to [30, 45, 7.5].
  void ReferenceForty() {
    // The reference box has sides 40, 60 and 10 about the block's centre (10, 15, 2.5). Tests on
    // planes of normal z therefore expect 40 by 60, and a test on an axis along z works with 10.
    AddBlock(20, 30, 5);
    SetView(-3000, 3000);
  }
  // Fills three fields of one slot and leaves the rest as they are, so the data must have been
  // initialised before. The counts are not touched either: the caller sets them to cover the slots
  // it fills.
  static void Slot(CONSTR_MNGMT_data_t* data, int i, tag_t geometry, int cls, int kind) {
    data->cst_data[i].geom_tag = geometry;
    data->cst_data[i].geom_type = cls;
    data->cst_data[i].cst_type = kind;
  }
  // Constraint data of a plane whose root point and direction are its own.
  static void PlaneData(tag_t plane, CONSTR_MNGMT_data_t* data, int n) {
    // Must come before the assignments below, since initialising afterwards would undo them. The
    // same n goes into both counts because these tests pair one constraint with one geometry.
    CONSTR_MNGMT_init_data(data);
    data->num_geom = data->num_csts = n;
    DPLANE_ask_point(plane, data->root_point);
    DPLANE_ask_direction(plane, data->direction);
    DPLANE_ask_matrix(plane, data->root_matrix);
  }
};

// --- planes by kind ----------------------------------------------------------

TEST_F(FeatureSizing, FixedPlaneCoversTheReferenceBoxCentredOnItsOrigin) {
  ReferenceForty();
  const double origin[3] = {5, 5, 0};
  Vorn::FEATURE_RECORD* fixed = PlaneFeature(Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", origin);
  // A 2 by 2 start differs from the expected 40 by 60, so a call that did nothing would show.
  SetRectangle(Body(fixed), origin, 2, 2);
  // Four corners in order round the rectangle, three coordinates to a corner. The distance from c
  // to c + 3 is the side along the plane's X axis and from c to c + 9 the side along Y; the
  // diagonal would be c to c + 6.
  double c[12];
  DATUM_calculate_dplane_size(Body(fixed), c, true);
  ExpectRectangle(c, 40, 60, origin);
  // Not forced: the plane keeps what it shows.
  DATUM_calculate_dplane_size(Body(fixed), c, false);
  // A side of 2 also proves that the forced call above only filled c: had it stored its 40 by 60
  // on the plane, this call would have returned 40.
  EXPECT_NEAR(distance(c, c + 3), 2, 1e-12);
}

TEST_F(FeatureSizing, RelativePlaneIsCentredOverItsDatumParents) {
  ReferenceForty();
  const double origin[3] = {0, 0, 0}, a[3] = {10, 20, 7}, b[3] = {30, 0, -3};
  Vorn::FEATURE_RECORD* plane = PlaneFeature(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", origin);
  // The average of the two parent origins is ((10 + 30) / 2, (20 + 0) / 2, (7 - 3) / 2) = (20, 10,
  // 2). Dropped onto the plane z = 0 it becomes (20, 10, 0), which replaces the plane's own origin
  // as centre.
  g_parents[plane] = {PlaneFeature(Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", a),
                      PlaneFeature(Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", b)};
  double c[12];
  DATUM_calculate_dplane_size(Body(plane), c, true);
  const double foot[3] = {20, 10, 0};  // the parents' average in the plane
  ExpectRectangle(c, 40, 60, foot);
}

TEST_F(FeatureSizing, CoordinateSystemPlaneIsTheProjectedBoxOnItsOrigin) {
  ReferenceForty();
  // The origin lies outside the reference box in x and y, so a rectangle centred on the box
  // instead of the origin would fail clearly.
  const double origin[3] = {50, -20, 1};
  Vorn::FEATURE_RECORD* csys = PlaneFeature(Vorn::DATUM_CSYS_PARMS::ThisClassId, "DATUM_CSYS", origin);
  // get_datum_plane_size takes the address of an unsigned tag, so the tag needs a variable of its
  // own.
  unsigned tag = Body(csys);
  double c[12];
  get_datum_plane_size(&tag, c, true);
  ExpectRectangle(c, 40, 60, origin);
}

TEST_F(FeatureSizing, PlaneOnABodyCoversThatBodyWhereItProjects) {
  SetView(-3000, 3000);
  fixtures::Placement at;
  at.origin[0] = 100;
  // The block occupies x from 100 to 120 and y from 0 to 30, so its centre in the plane is (110,
  // 15), well away from the plane's origin.
  const fixtures::KernelBody block = fixtures::make_block(20, 30, 5, fixtures::kMillimetre, at);
  Vorn::FEATURE_RECORD* body = nullptr;
  // The parent is an ordinary feature that owns a kernel body, not a datum. That is what makes the
  // plane follow the body's extent here rather than an average of origins.
  ASSERT_EQ(CM_create_frec(Vorn::FEATURE_PARMS::ThisClassId, &body), 0);
  FREC_set_type(body, "BLOCK");
  FREC_set_tool_body(body, block.body);
  const double origin[3] = {0, 0, 0};
  Vorn::FEATURE_RECORD* plane = PlaneFeature(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", origin);
  g_parents[plane] = {body};
  double c[12];
  DATUM_calculate_dplane_size(Body(plane), c, true);
  // The block itself, not twice its box, and over the block, not the origin.
  const double over[3] = {110, 15, 0};
  ExpectRectangle(c, 20, 30, over, 1e-6);
}

TEST_F(FeatureSizing, PlaneOnAPointAndDirectionIsCentredOnItsOriginAndResizesOverTheBodies) {
  ReferenceForty();
  const double origin[3] = {-7, 3, 0};
  Vorn::FEATURE_RECORD* record =
      PlaneFeature(Vorn::DATUM_dplane_axis_parms::ThisClassId, "DATUM_PLANE", origin);
  double c[12];
  DATUM_calculate_dplane_size(Body(record), c, true);
  // Sized against the view box (a third of the view's 6000), not the bodies.
  ExpectRectangle(c, 2000, 2000, origin);
  // Its resize takes 1.1 times the block (20 x 30 from the origin) in the
  // plane, centred over it.
  const double elsewhere[3] = {30, 30, 0}, over[3] = {10, 15, 0};
  // The rectangle is put off centre and in the wrong proportions, so the resize has to correct
  // both position and sides.
  SetRectangle(Body(record), elsewhere, 8, 2);
  // Unlike the size calculation, resize takes no output array: it changes the plane itself, and
  // the result is read back with Corners. The sides are 1.1 * 20 = 22 and 1.1 * 30 = 33.
  Parms(record)->resize();
  Corners(Body(record), c);
  ExpectRectangle(c, 22, 33, over);
}

// A body entity whose kernel body was deleted has no box: with the host's
// kernel error handler raising, the resize skips it and sizes over the rest.
TEST_F(FeatureSizing, ResizeSkipsABodyEntityWhoseKernelBodyIsGone) {
  ReferenceForty();
  fixtures::Placement at;
  at.origin[0] = 500;
  const tag_t gone = AddBlock(10, 10, 10, at);
  // The kernel tag has to be read while the body still exists. Deleting the kernel body directly
  // leaves the entity in the part, pointing at a body that is gone.
  const int body = static_cast<int>(ES_solid_ask_kernvex_tag(gone));
  ASSERT_EQ(VX_ENTITY_delete(1, &body), 0);
  // Installed only after the deletion and its assertion. The lines up to the reset hold no fatal
  // assertion, so a failed check cannot carry the handler over into the next test.
  KI_install_error_handler();
  const double origin[3] = {-7, 3, 0};
  Vorn::FEATURE_RECORD* record =
      PlaneFeature(Vorn::DATUM_dplane_axis_parms::ThisClassId, "DATUM_PLANE", origin);
  const double elsewhere[3] = {30, 30, 0}, over[3] = {10, 15, 0};
  SetRectangle(Body(record), elsewhere, 8, 2);
  EXPECT_NO_THROW(Parms(record)->resize());
  VXP_set_error_handler(nullptr);
  double c[12];
  Corners(Body(record), c);
  // Same result as with the one block. Had the deleted block at x = 500 to 510 still counted, the
  // first side would be 1.1 * 510 = 561.
  ExpectRectangle(c, 22, 33, over);
}

TEST_F(FeatureSizing, ConstraintPlaneKeepsItsSizeInANewPlacement) {
  const double origin[3] = {0, 0, 0};
  Vorn::FEATURE_RECORD* record = PlaneFeature(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", origin);
  const tag_t plane = Body(record);
  SetRectangle(plane, origin, 10, 20);
  // The plane turns to normal x and moves to x = 7.
  const double turned[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  const double moved[3] = {7, 3, 3};
  // Matrix and point are changed directly, so the rectangle set above is still that of the old
  // placement when the size is asked for.
  ASSERT_EQ(DPLANE_set_matrix(plane, turned), 0);
  ASSERT_EQ(DPLANE_set_point(plane, moved), 0);
  double c[12];
  DATUM_calculate_dplane_size(plane, c, true);
  EXPECT_NEAR(distance(c, c + 3), 10, 1e-9);
  EXPECT_NEAR(distance(c, c + 9), 20, 1e-9);
  // The normal is now x, so lying in the plane means that all four corners have x = 7.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(c[3 * k], 7, 1e-9) << "corner " << k;
  // c0 -> c1 runs along the new X axis (y).
  EXPECT_NEAR(c[4] - c[1], 10, 1e-9);
}

TEST_F(FeatureSizing, PlaneThatMayNotResizeKeepsItsSides) {
  ReferenceForty();
  const double origin[3] = {0, 0, 0};
  Vorn::FEATURE_RECORD* record = PlaneFeature(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", origin);
  // This flag outranks the force argument: the call below passes true, yet the sides stay 10 and 4
  // although the reference box would give far larger ones.
  Parms(record)->set_resize_during_update(false);
  const tag_t plane = Body(record);
  SetRectangle(plane, origin, 10, 4);
  const double turned[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // normal -y: turned by 90 degrees about x
  ASSERT_EQ(DPLANE_set_matrix(plane, turned), 0);
  unsigned tag = plane;
  double c[12];
  get_datum_plane_size(&tag, c, true);
  // The sides are compared as smaller and larger because the test does not fix which of them ends
  // up along which axis after the turn.
  const double sides[2] = {distance(c, c + 3), distance(c, c + 9)};
  EXPECT_NEAR(std::fmin(sides[0], sides[1]), 4, 1e-9);
  EXPECT_NEAR(std::fmax(sides[0], sides[1]), 10, 1e-9);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(c[3 * k + 1], 0, 1e-9) << "corner " << k << " in the plane y = 0";
}

TEST_F(FeatureSizing, NewerConstraintPlaneResizesItsStoredCornersOnlyWhenForced) {
  AddBlock(20, 30, 5);
  // The stored rectangle is centred at x = 50, clear of the block, so the centre alone tells
  // whether the stored corners or the resized ones came back.
  const double origin[3] = {0, 0, 0}, off[3] = {50, 0, 0}, over[3] = {10, 15, 0};
  Vorn::FEATURE_RECORD* record = PlaneFeature(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", origin);
  const tag_t plane = Body(record);
  SetRectangle(plane, off, 10, 20);
  unsigned tag = plane;
  double c[12];
  get_datum_plane_size(&tag, c, false);
  double m[3];
  Centre(c, m);
  EXPECT_VEC_NEAR(m, off, 1e-9);
  // Forced: the plane's resize, over the block.
  get_datum_plane_size(&tag, c, true);
  ExpectRectangle(c, 22, 33, over);
  double stored[12];
  Corners(plane, stored);
  // For this class a forced call also writes the new corners to the plane, so the stored rectangle
  // must equal the returned one.
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(stored[i], c[i], 1e-12);
}

// --- constraint-based planes ---------------------------------------------------

TEST_F(FeatureSizing, ConstraintPlaneWithoutConstraintsKeepsItsSides) {
  const double origin[3] = {1, 2, 0};
  Vorn::FEATURE_RECORD* record = PlaneFeature(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", origin);
  const double elsewhere[3] = {40, 40, 0};
  // Only the sides of this rectangle survive. Its centre (40, 40, 0) is dropped in favour of the
  // plane's origin (1, 2, 0).
  SetRectangle(Body(record), elsewhere, 6, 3);
  CONSTR_MNGMT_data_t data;
  PlaneData(Body(record), &data, 0);
  double c[12];
  DATUM_CONSTR_get_constr_dplane_size(Body(record), &data, c);
  ExpectRectangle(c, 6, 3, origin);
}

TEST_F(FeatureSizing, FreeStandingConstraintGeometry) {
  // No bodies and no display: the reference box is a cube of diagonal 1.1738,
  // so only geometry smaller than a fifth of that is enlarged.
  const double origin[3] = {0, 0, 0};
  // A fifth of that diagonal is about 0.235. The result's shorter side is 3, so the enlargement
  // for small geometry does not apply here.
  Vorn::FEATURE_RECORD* record = PlaneFeature(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", origin);
  const tag_t plane = Body(record);
  CONSTR_MNGMT_data_t data;
  PlaneData(plane, &data, 2);
  Slot(&data, 0, Point(0, 0, 0), CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
  Slot(&data, 1, Point(10, 1, 0), CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
  double c[12];
  DATUM_CONSTR_get_constr_dplane_size(plane, &data, c);
  // 10 by 1 with the margin is 12 by 1.2, made no thinner than 1:4.
  const double middle[3] = {5, 0.5, 0};
  ExpectRectangle(c, 12, 3, middle);
  // The data are output as well as input: the root point started at the plane's origin (0, 0, 0)
  // and is moved to the centre of the new rectangle.
  EXPECT_VEC_NEAR(data.root_point, middle, 1e-9);
}

TEST_F(FeatureSizing, SmallWireInALargeModelGetsAFifthOfTheReference) {
  ReferenceForty();
  const double origin[3] = {0, 0, 0};
  Vorn::FEATURE_RECORD* record = PlaneFeature(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", origin);
  const double ends[6] = {0, 0, 0, 1, 0, 0};
  tag_t line = NULL_TAG;
  ASSERT_EQ(ES_create_line_in_part(part_, ends, &line), 0);
  CONSTR_MNGMT_data_t data;
  PlaneData(Body(record), &data, 1);
  Slot(&data, 0, line, CONSTR_MNGMT_GEOM_LINEAR, CONSTR_MNGMT_CONSTR_COINCIDENT);
  double c[12];
  DATUM_CONSTR_get_constr_dplane_size(Body(record), &data, c);
  double reference[6];
  // The box is asked for rather than written out, so the test checks the proportion to the
  // reference. With sides 40, 60 and 10 the diagonal is 72.8 and g is 14.56.
  DATUM_ask_size_of_abs_dplane(record, reference);
  const double g = 0.2 * std::sqrt(std::pow(reference[3] - reference[0], 2) + std::pow(reference[4] - reference[1], 2) +
                                   std::pow(reference[5] - reference[2], 2));
  // The wire is 1.2 by 0.3 after margin and aspect; scaled so the shorter side is g.
  EXPECT_NEAR(distance(c, c + 9), g, 1e-9);
  // Scaling is uniform, so the 1:4 aspect is kept: 0.3 grows to 14.56 and 1.2 to 58.24.
  EXPECT_NEAR(distance(c, c + 3), 4 * g, 1e-9);
}

TEST_F(FeatureSizing, PlaneThroughAPointAndALineIsASquare) {
  const double origin[3] = {0, 0, 0};
  Vorn::FEATURE_RECORD* record = PlaneFeature(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", origin);
  // The line runs along the plane's normal and meets the plane at the origin, so within the plane
  // it has no extent. Only the point at x = 3 stretches the rectangle.
  const double ends[6] = {0, 0, 0, 0, 0, 10};
  tag_t line = NULL_TAG;
  ASSERT_EQ(ES_create_line_in_part(part_, ends, &line), 0);
  CONSTR_MNGMT_data_t data;
  PlaneData(Body(record), &data, 2);
  Slot(&data, 0, Point(3, 0, 0), CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
  Slot(&data, 1, line, CONSTR_MNGMT_GEOM_LINEAR, CONSTR_MNGMT_CONSTR_COINCIDENT);
  double c[12];
  DATUM_CONSTR_get_constr_dplane_size(Body(record), &data, c);
  // The reference cube (half side 0.33885) grown to hold the point: 3.33885 by 0.6777.
  const double h = 2.0 / 3.0 * std::sqrt(3.0) / std::sqrt(2.0) * 0.415;
  // The square takes the mean of the two extents: (3.33885 + 0.6777) / 2 is about 2.008. It is
  // centred on the plane's origin, not on the middle of the grown box.
  const double side = 0.5 * ((3 + h) + 2 * h);
  ExpectRectangle(c, side, side, origin);
}

TEST_F(FeatureSizing, PlaneOnASolidFaceCoversItsBody) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(20, 30, 5));
  const fixtures::KernelBody& kernel = block.kernel;
  tag_t face_entity = NULL_TAG;
  ASSERT_EQ(ES_create_solid_entity(part_, static_cast<tag_t>(kernel.face("top")), 2, &face_entity), 0);
  const double origin[3] = {0, 0, 5};
  struct Case {
    const char* what;
    tag_t geometry;
  };
  // The same face is given once as an entity made from the kernel face and once as the tag of a
  // reference object. Both must lead to the owning body and to the same rectangle.
  for (const Case& k :
       {Case{"face entity", face_entity}, Case{"face reference", OM_ask_object_tag(block.face("top"))}}) {
    SCOPED_TRACE(k.what);
    // Plane and data are made anew in both passes because sizing can write to the data, as it does
    // with the root point.
    Vorn::FEATURE_RECORD* record = PlaneFeature(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", origin);
    CONSTR_MNGMT_data_t data;
    PlaneData(Body(record), &data, 1);
    Slot(&data, 0, k.geometry, CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_COINCIDENT);
    double c[12];
    DATUM_CONSTR_get_constr_dplane_size(Body(record), &data, c);
    // The block's 20 by 30 grown by a tenth on each side; no enlargement for solids.
    const double middle[3] = {10, 15, 5};
    ExpectRectangle(c, 24, 36, middle, 1e-6);
  }
}

TEST_F(FeatureSizing, ConstraintGeometryThatIsGoneKeepsTheCurrentCorners) {
  const double origin[3] = {0, 0, 0}, q_origin[3] = {0, 0, 9};
  const tag_t gone = DPLANE_create_doubles(part_, 1, q_origin, kIdentity);
  // The tag is kept after its object is deleted, which gives a constraint with a non-null tag that
  // no longer leads to any geometry.
  OM_delete_object(TAG_ask_pointer_of_tag(gone));
  Vorn::FEATURE_RECORD* record = PlaneFeature(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", origin);
  // This rectangle lies at z = 9, off the plane's z = 0. It has to come back as it is, neither
  // recentred nor moved into the plane as happens when there are no constraints at all.
  SetRectangle(Body(record), q_origin, 3, 7);
  CONSTR_MNGMT_data_t data;
  PlaneData(Body(record), &data, 1);
  Slot(&data, 0, gone, CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_PARALLEL);
  double c[12], current[12];
  DATUM_CONSTR_get_constr_dplane_size(Body(record), &data, c);
  Corners(Body(record), current);
  // Exact equality is intended: the corners are handed back unchanged, so no rounding may appear.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(c[i], current[i]) << i;
}

TEST_F(FeatureSizing, PlaneOnADatumPlaneCopiesItsRectangle) {
  const double q_origin[3] = {0, 0, 50}, origin[3] = {4, 0, 0};
  Vorn::FEATURE_RECORD* q = PlaneFeature(Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", q_origin);
  SetRectangle(Body(q), q_origin, 8, 6);
  Vorn::FEATURE_RECORD* record = PlaneFeature(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", origin);
  CONSTR_MNGMT_data_t data;
  PlaneData(Body(record), &data, 1);
  Slot(&data, 0, Body(q), CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_PARALLEL);
  double c[12], e[12];
  DATUM_CONSTR_get_constr_dplane_size(Body(record), &data, c);
  Corners(Body(q), e);
  for (int k = 0; k < 4; ++k) {
    // The copy is shifted from the source's origin to this plane's: (4, 0, 0) - (0, 0, 50) = (4,
    // 0, -50). Source corners at x = -4 and 4 land at 0 and 8, and the corner order is kept.
    const double expected[3] = {e[3 * k] + 4, e[3 * k + 1], e[3 * k + 2] - 50};
    EXPECT_VEC_NEAR(c + 3 * k, expected, 1e-9);
  }
}

TEST_F(FeatureSizing, AnglePlaneIsCentredOnItsLineWithTheSidesOfItsDatumPlane) {
  const double q_origin[3] = {0, 0, 0};
  Vorn::FEATURE_RECORD* q = PlaneFeature(Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", q_origin);
  SetRectangle(Body(q), q_origin, 8, 6);
  // The axis runs from z = 0 to z = 40. Its middle, z = 20, becomes the centre, although the
  // plane's own origin is at z = 0.
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 40};
  Vorn::FEATURE_RECORD* axis = AxisFeature(Vorn::DATUM_AXIS_PARMS::ThisClassId, "DATUM_AXIS", s, e);
  // The plane through the axis: X along z, Y along x, normal y.
  const double frame[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  Vorn::FEATURE_RECORD* record = PlaneFeature(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", q_origin, frame);
  CONSTR_MNGMT_data_t data;
  PlaneData(Body(record), &data, 2);
  Slot(&data, 0, Body(axis), CONSTR_MNGMT_GEOM_AXIS, CONSTR_MNGMT_CONSTR_COINCIDENT);
  Slot(&data, 1, Body(q), CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_ANGLE);
  double c[12];
  DATUM_CONSTR_get_constr_dplane_size(Body(record), &data, c);
  // The datum plane's side across the line (6) runs along the line.
  const double middle[3] = {0, 0, 20};
  ExpectRectangle(c, 6, 8, middle);
  // ExpectRectangle already checks sides and centre. This adds the direction: the first side
  // follows z, the line's direction, with its sign.
  EXPECT_NEAR(c[5] - c[2], 6, 1e-9);
}

TEST_F(FeatureSizing, OlderConstraintPlaneIsSizedFromItsConstraintsAndOffset) {
  const double origin[3] = {0, 0, 0};
  Vorn::FEATURE_RECORD* record = PlaneFeature(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", origin);
  // The feature's version selects the way of sizing. With this one a forced call works from the
  // constraint data, whereas the untouched version in the earlier test resizes over the bodies.
  FREC_set_frec_version(record, 1024);
  const tag_t plane = Body(record);
  SetRectangle(plane, origin, 6, 3);
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  data.method_type = 5;
  // The offset is held as text, not as a number, so the sizing has to evaluate the string to get
  // 5.
  std::strcpy(data.offset_data.offset_str, "5");
  // get_datum_plane_size receives only the plane's tag, so the constraints must be stored on the
  // feature beforehand.
  DATUM_CONSTR_set_constraint_data(Parms(record), &data);
  struct Case {
    const char* what;
    bool flip;
    double z;
  };
  for (const Case& k : {Case{"offset along the normal", false, 5}, Case{"flipped plane", true, -5}}) {
    SCOPED_TRACE(k.what);
    // The value 2 reverses the offset, turning z = 5 into z = -5. Both passes use the same plane,
    // so the second result also shows that the first offset is not added to it.
    OM_set_short(Parms(record), Vorn::DATUM_PARMS::dir_typeAttId, k.flip ? 2 : 1);
    unsigned tag = plane;
    double c[12];
    get_datum_plane_size(&tag, c, true);
    // Without constraints the plane keeps its sides about its origin.
    EXPECT_NEAR(distance(c, c + 3), 6, 1e-9);
    EXPECT_NEAR(distance(c, c + 9), 3, 1e-9);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[3 * i + 2], k.z, 1e-9);
  }
}

TEST_F(FeatureSizing, PlanarFaceReferenceDataInPartUnits) {
  fixtures::Placement at;
  at.origin[0] = 100;
  const fixtures::ReferencedBody block =
      fixtures::reference_body(fixtures::make_block(20, 30, 5, fixtures::kMillimetre, at));
  void* fref = block.face("top");
  double origin[3], normal[3];
  // Starting at -1 makes sure that a 0 seen afterwards was written by the call.
  int kind = 0, ifail = -1;
  get_dplane_fref_data(&fref, origin, normal, &kind, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(kind, 4001);
  // The origin is the middle of the face, not a corner: x = 100 + 20 / 2, y = 30 / 2, z = 5.
  const double centre[3] = {110, 15, 5}, up[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(origin, centre, 1e-6);
  EXPECT_VEC_NEAR(normal, up, 1e-12);
  // A null reference is answered with an error code in ifail. The other outputs are not checked
  // after it.
  void* none = nullptr;
  get_dplane_fref_data(&none, origin, normal, &kind, &ifail);
  EXPECT_EQ(ifail, 674604);
}

TEST_F(FeatureSizing, TransformOfARelativeDatumByClass) {
  const double origin[3] = {0, 0, 0};
  Vorn::FEATURE_RECORD* relative = PlaneFeature(Vorn::EE_DPLANE_FTR_PARMS::ThisClassId, "DATUM_PLANE", origin);
  OM_object_t* transform = CM_create_object(Vorn::TRANSFORM::ThisClassId);
  ASSERT_NE(transform, nullptr);
  OM_set_pointer(FREC_ask_parms(relative), Vorn::EE_DPLANE_FTR_PARMS::transform_tagAttId, transform);
  void* found = nullptr;
  get_datum_xtransform(relative, &found);
  EXPECT_EQ(found, transform);
  Vorn::FEATURE_RECORD* fixed = PlaneFeature(Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", origin);
  // Filled with a valid pointer first, so the null found afterwards proves that the call clears
  // its output for a datum class without a transform.
  found = transform;
  get_datum_xtransform(fixed, &found);
  EXPECT_EQ(found, nullptr);
  get_datum_xtransform(nullptr, &found);
  EXPECT_EQ(found, nullptr);
}

// --- constraint-based and relative axes ---------------------------------------

TEST_F(FeatureSizing, ConstraintAxisFromItsPoints) {
  // The solved axis and the expected segment are kept apart because the drawn length comes from
  // the constraint points or the view, not from the axis end as given.
  struct Case {
    const char* what;
    std::vector<double> points;  // triples
    double axis_end[3];          // the axis as solved, from (0, 0, 0)
    double start[3], end[3];
  };
  // Two points: 1.1 * 10 = 11 about z = 5 gives -0.5 to 10.5. One point: the axis has length 1, so
  // the start moves back by 0.1, and a stroke of 25.4 from there ends at 25.3.
  const std::vector<Case> cases = {
      {"two points 10 apart: 1.1 times their distance about their middle",
       {0, 0, 0, 0, 0, 10},
       {0, 0, 10},
       {0, 0, -0.5},
       {0, 0, 10.5}},
      {"one point: a stroke of the view length from a tenth of the axis before its start",
       {0, 0, 0},
       {0, 0, 1},
       {0, 0, -0.1},
       {0, 0, 25.3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const double s[3] = {0, 0, 0};
    Vorn::FEATURE_RECORD* record =
        AxisFeature(Vorn::DAXIS_CONSTR_PARMS::ThisClassId, "DATUM_AXIS", s, k.axis_end);
    CONSTR_MNGMT_data_t data;
    CONSTR_MNGMT_init_data(&data);
    const int n = static_cast<int>(k.points.size() / 3);
    data.num_geom = data.num_csts = n;
    for (int i = 0; i < n; ++i)
      Slot(&data, i, Point(k.points[3 * i], k.points[3 * i + 1], k.points[3 * i + 2]), CONSTR_MNGMT_GEOM_POINT,
           i == 0 ? CONSTR_MNGMT_CONSTR_COINCIDENT : CONSTR_MNGMT_CONSTR_COINCIDENT);
    data.cst_data[1].cst_attribute = 1;  // one object per point
    DATUM_CONSTR_set_constraint_data(Parms(record), &data);
    unsigned tag = Body(record);
    double seg[6];
    // The segment is returned as six numbers, start point first and end point from seg + 3.
    get_datum_axis_size(&tag, seg, true);
    EXPECT_VEC_NEAR(seg, k.start, 1e-9);
    EXPECT_VEC_NEAR(seg + 3, k.end, 1e-9);
  }
}

TEST_F(FeatureSizing, PathDatumAxisIsDrawnFromItsPlane) {
  const double origin[3] = {5, 0, 0};
  const tag_t plane = DPLANE_create_doubles(part_, 1, origin, kIdentity);
  SetRectangle(plane, origin, 40, 60);
  const double s[3] = {5, 0, 0}, e[3] = {5, 0, 1};
  Vorn::FEATURE_RECORD* record = AxisFeature(Vorn::DOP_parms::ThisClassId, "DATUM_AXIS", s, e);
  // The axis finds its plane through this attribute. The plane is a bare entity without a feature,
  // so no parent list is involved.
  OM_set_tag(FREC_ask_parms(record), Vorn::DOP_parms::planeAttId, plane);
  unsigned tag = Body(record);
  double seg[6];
  get_datum_axis_size(&tag, seg, true);
  // 0.6 times the plane's mean side from its origin.
  const double end[3] = {5, 0, 30};
  EXPECT_VEC_NEAR(seg, origin, 1e-9);
  // The mean side is (40 + 60) / 2 = 50, and 0.6 * 50 = 30. The axis length of 1 given at creation
  // plays no part beyond the direction.
  EXPECT_VEC_NEAR(seg + 3, end, 1e-9);
}

TEST_F(FeatureSizing, OlderRelativeAxisIsCentredOverItsDatumParents) {
  ReferenceForty();
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 1}, a[3] = {10, 0, 4}, b[3] = {-10, 0, 8};
  Vorn::FEATURE_RECORD* record = AxisFeature(Vorn::DATUM_AXIS_PARMS::ThisClassId, "DATUM_AXIS", s, e);
  // The older version is what selects centring over the parents. Their average origin is (0, 0, (4
  // + 8) / 2) = (0, 0, 6), and 1.3 * 10 = 13 reaches 6.5 to either side of it.
  FREC_set_frec_version(record, 0x800);
  g_parents[record] = {PlaneFeature(Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", a),
                       PlaneFeature(Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", b)};
  unsigned tag = Body(record);
  double seg[6];
  get_datum_axis_size(&tag, seg, true);
  // The reference box is 10 along the axis: 1.3 times that about the foot (0, 0, 6).
  const double start[3] = {0, 0, -0.5}, end[3] = {0, 0, 12.5};
  EXPECT_VEC_NEAR(seg, start, 1e-9);
  EXPECT_VEC_NEAR(seg + 3, end, 1e-9);
}

TEST_F(FeatureSizing, RedisplayOfAllDatumsSkipsPlanesWithoutBodies) {
  const double origin[3] = {0, 0, 0}, s[3] = {0, 0, 0}, e[3] = {0, 0, 10};
  PlaneFeature(Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", origin);
  Vorn::FEATURE_RECORD* axis = AxisFeature(Vorn::DATUM_AXIS_PARMS::ThisClassId, "DATUM_AXIS", s, e);
  auto count = [](const char* name) {
    int n = 0;
    for (const auto& call : DISP_TEST_ask_calls()) n += call.name == name ? 1 : 0;
    return n;
  };
  // Creating the features may already have recorded display calls, so the list is emptied to count
  // just those of the redisplay.
  DISP_TEST_clear_calls();
  DATUM_display_all_datums();
  EXPECT_EQ(count("ds1197a"), 0);
  EXPECT_EQ(count("ds1196a"), 1);
  EXPECT_TRUE(DISP_TEST_is_shown(Body(axis)));

  // With a body in the part the plane is drawn too. Clearing the calls again keeps the first pass
  // out of the counts, so a value of 1 means one drawing per datum.
  AddBlock(20, 30, 5);
  DISP_TEST_clear_calls();
  DATUM_display_all_datums();
  EXPECT_EQ(count("ds1197a"), 1);
  EXPECT_EQ(count("ds1196a"), 1);
}

}  // namespace
