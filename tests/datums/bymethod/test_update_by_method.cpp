// Updates of relative datum planes and axes by method: driving expressions,
// refused calculations and self-referencing offsets.
#include <gtest/gtest.h>

#include <functional>

#include "bymethod_fixture.h"
#include "datums/datum_create_by_method.h"
#include "datums/datum_entity_create.h"
#include "datums/datum_update_by_method.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "vorn/CYL_POINT_DPLANE_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/EDGE_ANGLE_DPLANE_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/THRU_EDGE_XFORM_PARMS.h"

namespace {

using namespace bymethod;
using Vorn::FEATURE_RECORD;
using DP = Vorn::DATUM_PLANE_PARMS;
using Offset = Vorn::OFFSET_PLANE_XFORM_PARMS;

// Creates datum plane and axis records from block and cylinder references, then disturbs an input
// or the stored result and checks what the entity holds afterwards. Changed input is passed
// through the matching edit function, which must either move the same entity or refuse and leave
// its geometry as it was. Reference, expression and subtype changes do nothing visible until that
// edit call, so each test makes its change first, edits second and reads the entity last. The
// matrix test calls edit_datum_plane_matrix directly instead. OffsetPlane leaves its expression in
// offset_exp, which therefore belongs to the plane built last.
class UpdateByMethod : public ByMethodTest {
 protected:
  // Offset plane of the block's top through create_dplane_feature.
  FEATURE_RECORD* OffsetPlane(const char* offset) {
    FEATURE_RECORD* record = NewRecord("DATUM_PLANE", 1);
    auto* parms = NewParms<DP>();
    auto* method = static_cast<Offset*>(OM_create_object(Offset::ThisClassId));
    OM_set_pointer(method, Offset::face_refAttId, block.face("top"));
    offset_exp = Exp(offset);
    OM_set_pointer(method, Offset::offsetAttId, offset_exp);
    OM_set_pointer(parms, DP::datum_plane_parmsAttId, method);
    // Starting failure at -1 makes the zero check below prove that the create call wrote a result.
    int completion = 1, failure = -1;
    create_dplane_feature(0, parms, &record, &completion, &failure);
    EXPECT_EQ(failure, 0);
    return record;
  }

  // After creation the offset parameters are reached through the record's transform, not through
  // datum_plane_parms where OffsetPlane put them. The casts are unchecked, so the record must use
  // the offset method.
  static Offset* OffsetParms(FEATURE_RECORD* record) {
    OM_object_t* transform = OM_ask_pointer(FREC_ask_parms(record), DP::transform_tagAttId);
    return static_cast<Offset*>(OM_ask_pointer(transform, Vorn::TRANSFORM::parmsAttId));
  }

  struct PlaneState {
    double point[3], direction[3], matrix[9];
  };
  static PlaneState StateOf(tag_t plane) {
    // Zero-filled, so a query that fails leaves defined values for the later comparison.
    PlaneState s{};
    EXPECT_EQ(DPLANE_ask_point(plane, s.point), 0);
    EXPECT_EQ(DPLANE_ask_direction(plane, s.direction), 0);
    EXPECT_EQ(DPLANE_ask_matrix(plane, s.matrix), 0);
    return s;
  }
  // Compares exactly, without a tolerance: a refused update must not rewrite the plane even with
  // values that differ only by rounding.
  static void ExpectSame(const PlaneState& a, const PlaneState& b) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.point[i], b.point[i]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.direction[i], b.direction[i]);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a.matrix[i], b.matrix[i]);
  }

  int WarningsOf(FEATURE_RECORD* record) {
    int count = 0, *codes = nullptr;
    UPDATE_ask_update_warnings(OM_ask_object_tag(record), &count, &codes);
    SM_free(codes);
    return count;
  }

  // Set by OffsetPlane on every call and overwritten by the next one.
  Vorn::EXP_expression* offset_exp = nullptr;
};

TEST_F(UpdateByMethod, EditedExpressionMovesThePlane) {
  FEATURE_RECORD* record = OffsetPlane("10");
  const tag_t plane = FREC_ask_body_eid_p(record);
  const double z[3] = {0, 0, 1}, at50[3] = {0, 0, 50}, at65[3] = {0, 0, 65};
  expect_plane_entity(plane, at50, z);
  // Changes only the value, so any movement seen below comes from edit_dplane_feature. The top
  // face is at z = 40, and 40 + 25 = 65 replaces the first 40 + 10 = 50.
  ASSERT_EQ(EXP_edit_exp_no_update(part, offset_exp, "25"), 0);
  int failure = -1;
  edit_dplane_feature(record, &failure);
  ASSERT_EQ(failure, 0);
  expect_plane_entity(plane, at65, z);

  // An angle plane turns with its angle.
  FEATURE_RECORD* angled = NewRecord("EDGE_ANGLE_DATUM_PLANE");
  // This class takes the edge, face and angle directly, with no separate method object as in
  // OffsetPlane.
  auto* parms = NewParms<Vorn::EDGE_ANGLE_DPLANE_PARMS>();
  OM_set_pointer(parms, parms->edge_refAttId, block.edge("top front"));
  OM_set_pointer(parms, parms->face_refAttId, block.face("top"));
  Vorn::EXP_expression* angle = Exp("90");
  OM_set_pointer(parms, parms->angleAttId, angle);
  int completion = 1;
  create_edg_ang_dplane_feature(0, parms, &angled, &completion, &failure);
  ASSERT_EQ(failure, 0);
  // The top front edge runs along x at y = 0, z = 40, so this point lies on it. The plane turns
  // about the edge, which is why the same point serves for 90 degrees (normal along y) and for 0
  // degrees (normal along z, in the top face).
  const double y[3] = {0, 1, 0}, edge_point[3] = {0, 0, 40};
  expect_plane_entity(FREC_ask_body_eid_p(angled), edge_point, y);
  ASSERT_EQ(EXP_edit_exp_no_update(part, angle, "0"), 0);
  edit_edg_ang_dplane_feature(angled, &failure);
  ASSERT_EQ(failure, 0);
  expect_plane_entity(FREC_ask_body_eid_p(angled), edge_point, z);
}

TEST_F(UpdateByMethod, RefusedUpdatesLeaveTheEntityAndReportOnce) {
  struct Case {
    const char* what;
    std::function<void(FEATURE_RECORD* record)> spoil;
    int code;
  };
  // Each spoil runs on a record that was created successfully, so the expected code comes from the
  // update alone. A missing face and a reference to the record's own plane share one code.
  const Case cases[] = {
      {"offset from a curved face",
       [&](FEATURE_RECORD* r) { OM_set_pointer(OffsetParms(r), Offset::face_refAttId, cyl.face("side")); }, 670292},
      {"offset of its own plane",
       [](FEATURE_RECORD* r) { OM_set_pointer(OffsetParms(r), Offset::face_refAttId, create_dplane_fref(r)); }, 670437},
      {"offset of no face", [](FEATURE_RECORD* r) { OM_set_pointer(OffsetParms(r), Offset::face_refAttId, nullptr); },
       670437},
      {"subtype without a calculation", [](FEATURE_RECORD* r) { FREC_set_subtype(r, 7); }, DATUM_ERR_no_method},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new record for each case keeps a spoiled reference or a stored error from reaching the
    // next one.
    FEATURE_RECORD* record = OffsetPlane("10");
    const tag_t plane = FREC_ask_body_eid_p(record);
    c.spoil(record);
    const PlaneState before = StateOf(plane);
    // Counted after the spoil and before the edit, so the check for one more warning does not
    // depend on warnings already present.
    const int warnings = WarningsOf(record);
    int failure = -1;
    edit_dplane_feature(record, &failure);
    EXPECT_EQ(failure, c.code);
    EXPECT_EQ(FREC_ask_error(record), c.code);
    EXPECT_EQ(WarningsOf(record), warnings + 1);
    ExpectSame(StateOf(plane), before);
  }
}

TEST_F(UpdateByMethod, AxisSubtypeWithoutACalculationIsRefused) {
  FEATURE_RECORD* record = NewRecord("DATUM_AXIS", 1);
  auto* parms = NewParms<Vorn::DATUM_AXIS_PARMS>();
  auto* method = static_cast<Vorn::THRU_EDGE_XFORM_PARMS*>(OM_create_object(Vorn::THRU_EDGE_XFORM_PARMS::ThisClassId));
  OM_set_pointer(method, method->edge_refAttId, block.edge("top front"));
  method->which_end = 1;
  OM_set_pointer(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId, method);
  int completion = 1, failure = -1;
  create_daxis_feature(0, parms, &record, &completion, &failure);
  ASSERT_EQ(failure, 0);
  const tag_t axis = FREC_ask_body_eid_p(record);
  double s0[3], e0[3];
  ASSERT_EQ(DAXIS_ask_end_points(axis, s0, e0), 0);
  // Only the subtype changes; the edge reference stays valid, so the refusal is due to the
  // subtype.
  FREC_set_subtype(record, 9);
  edit_daxis_feature(record, &failure);
  EXPECT_EQ(failure, DATUM_ERR_no_method);
  EXPECT_EQ(FREC_ask_error(record), DATUM_ERR_no_method);
  double s[3], e[3];
  ASSERT_EQ(DAXIS_ask_end_points(axis, s, e), 0);
  // A tolerance of 0 demands that the end points are untouched.
  EXPECT_VEC_NEAR(s, s0, 0);
  EXPECT_VEC_NEAR(e, e0, 0);
}

TEST_F(UpdateByMethod, CylinderPointUpdateKeepsTheCurrentSide) {
  // The update kind keeps the side the plane has now; creation would give
  // the other one again.
  FEATURE_RECORD* record = NewRecord("CYL_POINT_DATUM_PLANE");
  auto* parms = NewParms<Vorn::CYL_POINT_DPLANE_PARMS>();
  OM_set_pointer(parms, parms->cyl_frefAttId, cyl.face("side"));
  OM_set_pointer(parms, parms->edge_refAttId, block.edge("top front"));
  parms->what_point = 2;
  int completion = 1, failure = -1;
  create_cyl_poi_dplane_feature(0, parms, &record, &completion, &failure);
  ASSERT_EQ(failure, 0);
  const tag_t plane = FREC_ask_body_eid_p(record);
  double m[9];
  ASSERT_EQ(DPLANE_ask_matrix(plane, m), 0);
  // Negating the X and Z rows but not Y is a half turn about Y. The matrix stays right-handed
  // while the normal is reversed.
  double flipped[9] = {-m[0], -m[1], -m[2], m[3], m[4], m[5], -m[6], -m[7], -m[8]};
  const double created_z[3] = {m[6], m[7], m[8]};
  edit_datum_plane_matrix(const_cast<tag_t*>(&plane), flipped);
  edit_cyl_poi_dplane_feature(record, &failure);
  ASSERT_EQ(failure, 0);
  double after[9];
  ASSERT_EQ(DPLANE_ask_matrix(plane, after), 0);
  // Row three is the normal. A product of -1 means the update kept the flipped side; +1 would mean
  // it went back to the created one.
  EXPECT_NEAR(dot(after + 6, created_z), -1.0, 1e-9);
}

TEST_F(UpdateByMethod, PlaneMatrixIsOrthonormalisedBeforeItIsSet) {
  FEATURE_RECORD* record = OffsetPlane("0");
  tag_t plane = FREC_ask_body_eid_p(record);
  // The X and Z rows have lengths 2 and 3, and Y leans towards X (their product is 0.2), so both
  // scaling and skew have to be removed.
  double skewed[9] = {2, 0, 0, 0.1, 1, 0, 0, 0, 3};
  edit_datum_plane_matrix(&plane, skewed);
  double m[9];
  ASSERT_EQ(DPLANE_ask_matrix(plane, m), 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], skewed[i]) << i;  // written back in place
  for (int r = 0; r < 3; ++r) EXPECT_NEAR(dot(m + 3 * r, m + 3 * r), 1.0, 1e-12);
  EXPECT_NEAR(dot(m, m + 3), 0.0, 1e-12);
  EXPECT_NEAR(dot(m + 3, m + 6), 0.0, 1e-12);
}

}  // namespace
