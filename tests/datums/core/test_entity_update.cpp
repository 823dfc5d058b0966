// Rigid motion of datum entities, entity updates and reversal of fixed datums.

#include <cmath>

#include "core_fixture.h"
#include "datums/datum_entity_update.h"
#include "fixtures/vector_checks.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "vorn/DATUM_plane_extract_parms.h"
#include "test_constants.h"

using namespace datum_tests;
using Vorn::FEATURE_RECORD;

namespace {

using test_constants::kIdentity;

using fixtures::ExpectNear;

// The square starts at the origin of the part and lies in z = 0, whatever the position of the
// plane. A failed ASSERT leaves only this helper; the calling test goes on.
void SetCorners(tag_t plane, double size) {
  const double c0[3] = {0, 0, 0}, c1[3] = {size, 0, 0}, c2[3] = {size, size, 0}, c3[3] = {0, size, 0};
  ASSERT_EQ(DPLANE_set_end_points(plane, c0, c1, c2, c3), 0);
}

}  // namespace

TEST_F(DatumPart, TransformMovesPlanesAndAxesRigidly) {
  // Translation only: point and corners move, direction and frame stay.
  const double origin[3] = {0, 0, 0};
  FEATURE_RECORD* free_plane = Plane(Vorn::ABS_DPLANE_PARMS::ThisClassId, "DATUM_PLANE", origin, kIdentity);
  tag_t plane = FREC_ask_body_eid_p(free_plane);
  SetCorners(plane, 100);
  // Nine rotation entries by rows come first, then the translation, so this is no turn and a shift
  // by (10, 20, 30).
  const double shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};
  datum_ftn_xform_datum(&plane, shift, false);
  double point[3], direction[3], matrix[9], c[4][3];
  DPLANE_ask_point(plane, point);
  DPLANE_ask_direction(plane, direction);
  DPLANE_ask_matrix(plane, matrix);
  DPLANE_ask_end_points(plane, c[0], c[1], c[2], c[3]);
  // The point and the first corner both start at the origin and so end at the same place. The
  // third corner goes from (100, 100, 0) to (110, 120, 30).
  const double moved[3] = {10, 20, 30}, up[3] = {0, 0, 1}, c2[3] = {110, 120, 30};
  ExpectNear(point, moved, 3, "point");
  ExpectNear(direction, up, 3, "direction");
  ExpectNear(matrix, kIdentity, 9, "matrix");
  ExpectNear(c[0], moved, 3, "c0");
  ExpectNear(c[2], c2, 3, "c2");

  // A quarter turn about z then a shift, in feature mode: the fixed datums'
  // parameters follow their entities.
  const double turn[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 5, 0, 0};
  // The motion takes (x, y, z) to (5 - y, x, z), so this point goes to (5, 10, 0).
  const double p[3] = {10, 0, 0};
  FEATURE_RECORD* fixed_plane = FixedPlane(p, kIdentity);
  tag_t fixed_entity = FREC_ask_body_eid_p(fixed_plane);
  SetCorners(fixed_entity, 50);
  datum_ftn_xform_datum(&fixed_entity, turn, true);
  const double turned_point[3] = {5, 10, 0};
  // The rows of a plane's matrix are its axes. X turns from (1, 0, 0) to (0, 1, 0) and Y from (0,
  // 1, 0) to (-1, 0, 0), which makes the result the transpose of the rotation entries in the
  // motion.
  const double turned_matrix[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  DPLANE_ask_point(fixed_entity, point);
  DPLANE_ask_matrix(fixed_entity, matrix);
  ExpectNear(point, turned_point, 3, "turned point");
  ExpectNear(matrix, turned_matrix, 9, "turned matrix");
  auto* plane_parms = static_cast<Vorn::ABS_DPLANE_PARMS*>(FREC_ask_parms(fixed_plane));
  // The parameters are a second copy of the geometry, so they are checked apart from the entity.
  ExpectNear(plane_parms->point, turned_point, 3, "parms point");
  ExpectNear(plane_parms->matrix, turned_matrix, 9, "parms matrix");

  const double s[3] = {10, 0, 0}, e[3] = {10, 0, 40};
  FEATURE_RECORD* fixed_axis = FixedAxis(s, e);
  tag_t axis = FREC_ask_body_eid_p(fixed_axis);
  datum_ftn_xform_datum(&axis, turn, true);
  double start[3], end[3];
  DAXIS_ask_end_points(axis, start, end);
  // The axis starts where the plane's point was, so its start shares the expected value (5, 10,
  // 0). The end keeps its height of 40, as the turn is about z.
  const double turned_end[3] = {5, 10, 40};
  ExpectNear(start, turned_point, 3, "axis start");
  ExpectNear(end, turned_end, 3, "axis end");
  auto* axis_parms = static_cast<Vorn::ABS_DAXIS_PARMS*>(FREC_ask_parms(fixed_axis));
  ExpectNear(axis_parms->origin, turned_point, 3, "origin");
  ExpectNear(axis_parms->point, turned_end, 3, "parms point");
}

TEST_F(DatumPart, TransformInFeatureModeLeavesLinkedAndOwnerlessDatumsAlone) {
  const double origin[3] = {1, 2, 3};
  FEATURE_RECORD* linked = Plane(Vorn::DATUM_plane_extract_parms::ThisClassId, "DATUM_PLANE", origin, kIdentity);
  tag_t plane = FREC_ask_body_eid_p(linked);
  // Created directly on the part, with no feature record behind it, which is why feature mode
  // leaves it alone.
  tag_t loose = DPLANE_create_doubles(part, 0, origin, kIdentity);
  // A quarter turn about z, then a shift: (x, y, z) goes to (10 - y, 20 + x, 30 + z).
  const double turn[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 10, 20, 30};
  // Both entities have the same origin and frame, so one set of expected values serves for the
  // two.
  for (tag_t entity : {plane, loose}) {
    datum_ftn_xform_datum(&entity, turn, true);
    double point[3], matrix[9];
    DPLANE_ask_point(entity, point);
    DPLANE_ask_matrix(entity, matrix);
    ExpectNear(point, origin, 3, "point");
    ExpectNear(matrix, kIdentity, 9, "matrix");
  }
  // Without feature mode the entity type alone decides.
  datum_ftn_xform_datum(&loose, turn, false);
  double point[3], matrix[9];
  DPLANE_ask_point(loose, point);
  DPLANE_ask_matrix(loose, matrix);
  // By the formula above, (1, 2, 3) goes to (10 - 2, 20 + 1, 30 + 3). This shows that the motion
  // itself works on the loose plane and that only the mode held it back.
  const double moved[3] = {8, 21, 33}, turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  ExpectNear(point, moved, 3, "moved");
  ExpectNear(matrix, turned, 9, "turned");
}

TEST_F(DatumPart, PlaneUpdateOrthonormalisesTheFrame) {
  const double origin[3] = {0, 0, 0};
  FEATURE_RECORD* record = Plane(Vorn::ABS_DPLANE_PARMS::ThisClassId, "DATUM_PLANE", origin, kIdentity);
  tag_t plane = FREC_ask_body_eid_p(record);
  double point[3] = {4, 5, 6}, normal[3] = {0, 0, 1};
  // The first two rows are too long and not at right angles. Scaling the first alone would give
  // about (0.9988, 0.0499, 0), so the expected identity means that the second row and the normal
  // keep their directions and the first is squared up to them.
  double skewed[9] = {2, 0.1, 0, 0, 3, 0, 0, 0, 1};
  update_wb_datum_plane_data(&plane, point, normal, skewed);
  double matrix[9], stored[3];
  DPLANE_ask_matrix(plane, matrix);
  DPLANE_ask_point(plane, stored);
  ExpectNear(matrix, kIdentity, 9, "matrix");
  ExpectNear(stored, point, 3, "point");
}

TEST_F(DatumPart, ReversingFixedDatums) {
  const double origin[3] = {0, 0, 7};
  const double frame[9] = {0.6, 0.8, 0, -0.8, 0.6, 0, 0, 0, 1};
  FEATURE_RECORD* plane_record = FixedPlane(origin, frame);
  tag_t plane = FREC_ask_body_eid_p(plane_record);
  DATUM_reverse_absolute_dplane(plane_record);
  double matrix[9], direction[3];
  DPLANE_ask_matrix(plane, matrix);
  DPLANE_ask_direction(plane, direction);
  // The X and Z rows change sign and the Y row stays. Turning two axes round keeps the frame
  // right-handed, which turning the normal alone would not.
  const double reversed[9] = {-0.6, -0.8, 0, -0.8, 0.6, 0, 0, 0, -1};
  const double down[3] = {0, 0, -1};
  ExpectNear(matrix, reversed, 9, "reversed matrix");
  ExpectNear(direction, down, 3, "reversed normal");
  ExpectNear(static_cast<Vorn::ABS_DPLANE_PARMS*>(FREC_ask_parms(plane_record))->matrix, reversed, 9, "parms");
  // A second reversal changes the sign of the same two rows again, so the original frame has to
  // come back.
  DATUM_reverse_absolute_dplane(plane_record);
  DPLANE_ask_matrix(plane, matrix);
  DPLANE_ask_direction(plane, direction);
  const double up[3] = {0, 0, 1};
  ExpectNear(matrix, frame, 9, "restored matrix");
  ExpectNear(direction, up, 3, "restored normal");

  // The axis runs the other way along the same line.
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 50};
  FEATURE_RECORD* axis_record = FixedAxis(s, e);
  DATUM_reverse_absolute_daxis(axis_record);
  auto* parms = static_cast<Vorn::ABS_DAXIS_PARMS*>(FREC_ask_parms(axis_record));
  // The two stored points trade places: the origin takes the old end (0, 0, 50) and the second
  // point takes the old start.
  ExpectNear(parms->origin, e, 3, "origin");
  ExpectNear(parms->point, s, 3, "point");
  double point[3];
  DAXIS_ask_direction(FREC_ask_body_eid_p(axis_record), direction);
  DAXIS_ask_point(FREC_ask_body_eid_p(axis_record), point);
  ExpectNear(direction, down, 3, "axis direction");
  // The height of the point is left open, since any point with x and y at zero is on the line.
  EXPECT_NEAR(point[0], 0, 1e-9);
  EXPECT_NEAR(point[1], 0, 1e-9);
}
