// Adjacent styled blends: laws taken over from the adjacent blends, the
// tangent-holding curves snapped onto the common edges or re-seamed, and
// the continuity checks with their texts, dialog and status line.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/kernel_faults.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "reckon/curve.h"
#include "stybld_fixture.h"
#include "surfaces/styled/blend/stybld_adjacent.h"
#include "surfaces/styled/blend/stybld_adjacent_laws.h"
#include "surfaces/styled/blend/stybld_end_data.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace stybld_adjacent_laws_test {

using stybld_test::BilinearSheet;
using stybld_test::BlendPart;


// Builds a neighbouring blend's record from zeroed memory. The dialog is hung on before
// STYBLD__init_data runs, so the initialiser gets a record with its dialog in place. The tests
// assign the result to start_adjacent_data or end_adjacent_data and do not free it themselves.
STYBLD_data_s* NewAdjacent() {
  auto* d = static_cast<STYBLD_data_s*>(SM_calloc(1, sizeof(STYBLD_data_s)));
  d->dialog = static_cast<STYBLD_data_ui_t*>(SM_calloc(1, sizeof(STYBLD_data_ui_t)));
  STYBLD__init_data(d, true);
  return d;
}

// Returns a new curve. Whoever replaces it on a record frees the old one with evcrvf first, as the
// tests below do.
OZ_CURVE_struct_s* Line(double ax, double ay, double az, double bx, double by, double bz) {
  const double a[3] = {ax, ay, az}, b[3] = {bx, by, bz};
  return EVC_create_line(a, b);
}

// A failed ASSERT in a void helper leaves only the helper, not the calling test, so the test goes
// on with p unset. With 0 derivatives asked for, p needs room for three numbers; one derivative
// needs six.
void Point(const OZ_CURVE_struct_s* c, double t, double p[3]) { ASSERT_EQ(evcrve(c, 0, t, p), 0); }

// Asks the curve for its parameter limits instead of taking 0 and 1 for granted, because snapped
// and re-seamed curves may come back with another range.
void Start(const OZ_CURVE_struct_s* c, double p[3]) {
  double lim[2];
  ASSERT_EQ(evcrvp(c, lim), 0);
  Point(c, lim[0], p);
}

void End(const OZ_CURVE_struct_s* c, double p[3]) {
  double lim[2];
  ASSERT_EQ(evcrvp(c, lim), 0);
  Point(c, lim[1], p);
}

// The default tolerance suits points that are copied or computed directly; the re-seamed circles
// pass a wider one.
void ExpectPoint(const double* p, double x, double y, double z, double tol = 1e-9) {
  EXPECT_NEAR(p[0], x, tol);
  EXPECT_NEAR(p[1], y, tol);
  EXPECT_NEAR(p[2], z, tol);
}

// A plane wall point: derivatives Pa and Pb, the normal.
void PlaneWall(STYBLD_wall_point_s* w, const double p[3], const double pa[3], const double pb[3], const double n[3]) {
  // Clears the second derivatives as well, which makes the wall flat. A test that wants curvature
  // sets derivs from index 6 on afterwards.
  std::memset(w, 0, sizeof(*w));
  for (int k = 0; k < 3; ++k) {
    w->point[k] = p[k];
    w->derivs[k] = pa[k];
    // derivs holds one vector after the other: Pa at 0 to 2, Pb at 3 to 5, and Paa from 6.
    w->derivs[3 + k] = pb[k];
    w->normal[k] = n[k];
  }
}

class AdjacentLawsTest : public BlendPart {
 protected:
  void SetUp() override {
    BlendPart::SetUp();
    // The recorded toolbox calls and the status text outlive a single test. Without these resets,
    // the checks for no dialog and for an exact dialog count would see what earlier tests left.
    TBX_TEST_reset();
    DISP_TEST_reset();
  }
};

TEST(AdjacentWarningTexts, EveryCodeHasItsTextAndOthersNone) {
  // The position in this table is the numeric value of the code, so the order matters. ChainTest
  // writes its expected codes as these bare numbers: 3, for example, is face chain 2 against
  // adjacent blend 2.
  static const char* const kTexts[16] = {
      "Face chain 1 is not continuous to adjacent blend 1",
      "Face chain 2 is not continuous to adjacent blend 1",
      "Face chain 1 is not continuous to adjacent blend 2",
      "Face chain 2 is not continuous to adjacent blend 2",
      "Center curve is not continuous to that of blend 1",
      "Center curve is not continuous to that of blend 2",
      "Spine is not continuous to that of blend 1",
      "Spine is not continuous to that of blend 2",
      "Tangent holding curve 1 is not continuous to that of blend 1",
      "Tangent holding curve 2 is not continuous to that of blend 1",
      "Tangent holding curve 1 is not continuous to that of blend 2",
      "Tangent holding curve 2 is not continuous to that of blend 2",
      "Profile curve is not continuous to blend 1",
      "Profile curve is not continuous to blend 2",
      "Spine option is not consistent with adjacent blend 1",
      "Spine option is not consistent with adjacent blend 2",
  };
  for (int i = 0; i < 16; ++i) {
    char* text = nullptr;
    ASSERT_EQ(STYBLD_adjacent_warning_code_message(static_cast<STYBLD_adjacent_warnings_t>(i), &text), 0);
    EXPECT_STREQ(text, kTexts[i]) << i;
  }
  char sentinel[] = "unset";
  // -1 and 16 lie just outside the valid range 0 to 15. The pointer itself is compared afterwards,
  // not the characters, to show that a refused code leaves the caller's variable unassigned.
  for (int i : {-1, 16, 99}) {
    char* text = sentinel;
    EXPECT_EQ(STYBLD_adjacent_warning_code_message(static_cast<STYBLD_adjacent_warnings_t>(i), &text), -2);
    EXPECT_EQ(text, sentinel) << i;
  }
}

TEST_F(AdjacentLawsTest, WithoutAdjacentEdgesNothingChangesAndNoDialog) {
  STYBLD_data_s* d = Data();
  d->tangent_crv1 = Line(0, 0, 0, 10, 0, 0);
  d->tangent_crv2 = Line(0, 5, 0, 10, 5, 0);
  d->algorithm_version = 70;  // not the closed-curve branch
  std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(d),
                                    reinterpret_cast<unsigned char*>(d) + sizeof(*d));
  // The byte snapshot of the record covers only the pointer to the dialog, so the dialog's
  // contents need a copy of their own.
  const STYBLD_data_ui_t dialog_before = *d->dialog;
  EXPECT_EQ(STYBLD_set_adjacent_shape_law(d), 0);
  EXPECT_EQ(STYBLD_set_adjacent_radius_law(d), 0);
  EXPECT_EQ(STYBLD_match_tangent_curve_ends(d), 0);
  STYBLD_adjacent_warnings_t codes[STYBLD_ADJACENT_WARNINGS_MAX];
  // Starts at -1 so that the expected 0 can only come from the call having written it.
  int count = -1;
  EXPECT_EQ(STYBLD_adjacent_continuity(d, codes, &count), 1);
  EXPECT_EQ(count, 0);
  // Both forms of the warning call run, with and without the silencing button; neither may reach
  // the toolbox when there is nothing to warn about.
  STYBLD_adjacent_warnings(d, 1);
  STYBLD_adjacent_warnings(d, 0);
  STYBLD__report_adjacent_continuity(d);
  EXPECT_EQ(std::memcmp(before.data(), d, sizeof(*d)), 0);
  EXPECT_EQ(std::memcmp(&dialog_before, d->dialog, sizeof(dialog_before)), 0);
  EXPECT_TRUE(TBX_TEST_ask_calls().empty());
  EXPECT_EQ(DISP_TEST_ask_status_text(), "");
}

// --- snapping ---------------------------------------------------------------

struct Snap {
  const char* name;
  // Powers of two keep the product exact: 50 x 0.0078125 is 0.390625 to the last bit. That lets
  // the at_tolerance row test that a distance equal to the limit still snaps.
  double distance_tol;
  double offset;  // of the curve's start from the trim point, along x
  bool snaps;
};

class SnapTest : public AdjacentLawsTest, public testing::WithParamInterface<Snap> {};

// One start end whose trim points are (0, 0, 0) and (0, 20, 0); curve 1
// starts offset from the first, curve 2 exactly on the second.
TEST_P(SnapTest, OneEnd) {
  const Snap& c = GetParam();
  STYBLD_data_s* d = Data();
  d->algorithm_version = 90;
  d->dialog->tangent_method = 0;
  d->dialog->distance_tol = c.distance_tol;
  d->start_adjacent.edge = 7;
  d->start_adjacent.trim_edge[1].wall_point.point[1] = 20.0;
  d->tangent_crv1 = Line(c.offset, 0, 0, 100, 0, 0);
  d->tangent_crv2 = Line(0, 20, 0, 100, 20, 0);
  // Kept to compare identity: on a refusal the record must still hold this very curve, not an
  // equal rebuilt one.
  OZ_CURVE_struct_s* old1 = d->tangent_crv1;
  const int code = STYBLD_match_tangent_curve_ends(d);
  double s[3], e[3];
  Start(d->tangent_crv1, s);
  End(d->tangent_crv1, e);
  if (c.snaps) {
    EXPECT_EQ(code, 0);
    ExpectPoint(s, 0, 0, 0);
  } else {
    // One curve beyond the limit refuses the whole call, although curve 2 starts exactly on its
    // trim point.
    EXPECT_EQ(code, STYBLD_ERR_tangent_not_snapped);
    EXPECT_EQ(d->tangent_crv1, old1) << "curves left as they were";
    ExpectPoint(s, c.offset, 0, 0);
  }
  ExpectPoint(e, 100, 0, 0);  // the far end stays
}

// 50 tolerances of 2^-7 are 0.390625; of 2^-10 0.0488..., raised to 0.1.
INSTANTIATE_TEST_SUITE_P(Table, SnapTest,
                         testing::Values(Snap{"at_tolerance", 0.0078125, 0.390625, true},
                                         Snap{"beyond_tolerance", 0.0078125, 0.3907, false},
                                         Snap{"floor_inside", 0.0009765625, 0.09, true},
                                         Snap{"floor_beyond", 0.0009765625, 0.11, false},
                                         Snap{"on_the_point", 0.0078125, 0.0, true}),
                         [](const testing::TestParamInfo<Snap>& i) { return std::string(i.param.name); });

// The limit here is 50 x 0.01 = 0.5. Curve 1 misses its points by about 0.22 and 0.36, curve 2 by
// 0.3 and 0.2, so all four ends are close enough. Curve 2 starts at the end edge, which shows that
// the pairing goes by distance and not by the curve's direction.
TEST_F(AdjacentLawsTest, BothEndsSnapEachEndToItsNearerTrimPointAndTheCandidateLists) {
  STYBLD_data_s* d = Data();
  d->algorithm_version = 90;
  d->dialog->tangent_method = 2;  // projected: the candidate lists follow
  d->dialog->distance_tol = 0.01;
  d->start_adjacent.edge = 1;
  d->end_adjacent.edge = 2;
  STYBLD_trim_edge_s* s = d->start_adjacent.trim_edge;
  STYBLD_trim_edge_s* e = d->end_adjacent.trim_edge;
  const double ps[2][3] = {{0, 0, 0}, {0, 20, 0}}, pe[2][3] = {{100, 0, 0}, {100, 20, 0}};
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 3; ++k) s[i].wall_point.point[k] = ps[i][k], e[i].wall_point.point[k] = pe[i][k];
  d->tangent_crv1 = Line(0.2, 0.1, 0, 99.7, -0.2, 0);
  d->tangent_crv2 = Line(100.3, 20, 0, 0, 19.8, 0);  // runs the other way
  for (int k = 0; k < 2; ++k) {
    d->num_tangent_crvs[k] = 1;
    d->tangent_crv_list[k] = static_cast<OZ_CURVE_struct_s**>(SM_calloc(1, sizeof(OZ_CURVE_struct_s*)));
    // A placeholder far from the expected result, so that reading (100, 20, 0) from the list later
    // proves the entry was replaced.
    d->tangent_crv_list[k][0] = Line(0, 0, 0, 1, 1, 1);
  }
  ASSERT_EQ(STYBLD_match_tangent_curve_ends(d), 0);
  double a[3], b[3];
  Start(d->tangent_crv1, a);
  End(d->tangent_crv1, b);
  ExpectPoint(a, 0, 0, 0);
  ExpectPoint(b, 100, 0, 0);
  Start(d->tangent_crv2, a);
  End(d->tangent_crv2, b);
  ExpectPoint(a, 100, 20, 0);
  ExpectPoint(b, 0, 20, 0);
  Start(d->tangent_crv_list[1][0], a);
  ExpectPoint(a, 100, 20, 0);
  // The list and the record must own separate curves: tangent_crv2 is freed a few lines on, and
  // the list's entry must outlive it.
  EXPECT_NE(d->tangent_crv_list[1][0], d->tangent_crv2) << "the list holds a copy";
  // The second curve's far end misses: nothing changes.
  OZ_CURVE_struct_s* one = d->tangent_crv1;
  evcrvf(d->tangent_crv2);
  // The far end now lies 50 from the nearest trim point, against a limit of 0.5. Curve 1 already
  // fits, yet it must not be replaced either: the call changes both curves or none.
  d->tangent_crv2 = Line(100, 20, 0, 50, 20, 0);
  EXPECT_EQ(STYBLD_match_tangent_curve_ends(d), STYBLD_ERR_tangent_not_snapped);
  EXPECT_EQ(d->tangent_crv1, one);
  evcrvf(d->tangent_crv1);
  d->tangent_crv1 = nullptr;
  // A missing curve gives -2, distinct from STYBLD_ERR_tangent_not_snapped, which is kept for
  // curves that exist but end too far away.
  EXPECT_EQ(STYBLD_match_tangent_curve_ends(d), -2);
}

TEST_F(AdjacentLawsTest, ClosedLawTubeCurvesAreTurnedAndReSeamed) {
  STYBLD_data_s* d = Data();
  // Version 90 takes the closed-curve branch, which the test without adjacent edges keeps out of
  // by using 70.
  d->algorithm_version = 90;
  d->dialog->tangent_method = 1;
  d->dialog->spine_mode = 0;
  d->dialog->distance_tol = 0.01;
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  const double top[3] = {0, 0, 10};
  d->center_crv = EVC_create_arc(o, x, y, 20.0, 0.0, 2 * M_PI);
  d->tangent_crv1 = EVC_create_arc(top, x, y, 25.0, 0.0, 2 * M_PI);
  // Against the center curve, its seam at (25, 0, -10): turned, then
  // re-seamed where the first curve starts, (25, 0, 10) over it.
  const double bottom[3] = {0, 0, -10};
  // Swapping the two axes makes the circle run the opposite way round from the center curve. Angle
  // 0 also falls on the y axis now, a quarter turn from where the first curve starts, so both the
  // turning and the re-seaming have work to do.
  const double xr[3] = {0, 1, 0}, yr[3] = {1, 0, 0};
  d->tangent_crv2 = EVC_create_arc(bottom, xr, yr, 25.0, 0.0, 2 * M_PI);
  ASSERT_EQ(STYBLD_match_tangent_curve_ends(d), 0);
  double a[3], b[3], mid[3];
  Start(d->tangent_crv2, a);
  End(d->tangent_crv2, b);
  ExpectPoint(a, 25, 0, -10, 1e-3);
  ExpectPoint(b, 25, 0, -10, 1e-3);
  EXPECT_EQ(d->tangent_crv2->flag, 1) << "the closed flag kept";
  double lim[2], start[6];
  ASSERT_EQ(evcrvp(d->tangent_crv2, lim), 0);
  // With one derivative asked for, start holds the point in 0 to 2 and the tangent in 3 to 5. At
  // (25, 0) the center curve heads towards +y, so a positive start[4] means the same sense of
  // travel.
  ASSERT_EQ(evcrve(d->tangent_crv2, 1, lim[0], start), 0);
  EXPECT_GT(start[4], 0.0) << "turned to run with the center curve";
  // Points between the ends are sampled because a correct seam alone would not show that the curve
  // is still the circle. The radius may drift by the distance tolerance of 0.01, but the plane
  // must hold.
  for (double f : {0.2, 0.5, 0.8}) {
    ASSERT_EQ(evcrve(d->tangent_crv2, 0, lim[0] + f * (lim[1] - lim[0]), mid), 0);
    EXPECT_NEAR(std::hypot(mid[0], mid[1]), 25.0, 0.01) << f;
    EXPECT_NEAR(mid[2], -10.0, 1e-9) << f;
  }
  // Seamed where the first starts already (within 1 %): left alone.
  OZ_CURVE_struct_s* kept = d->tangent_crv2;
  ASSERT_EQ(STYBLD_match_tangent_curve_ends(d), 0);
  EXPECT_EQ(d->tangent_crv2, kept);
}

// --- shape laws -------------------------------------------------------------

struct Shape {
  const char* name;
  bool start, end;   // which adjacent blends there are
  double face_d1_x;  // of the start's record 0: -1 this blend runs against the face
  // Each row is indexed by end, then by value and slope. Values are fractions, while the dialogs
  // hold percent: a skew of 40 percent is expected as 0.4.
  double depth[2][2], skew[2][2];
};

class ShapeTest : public AdjacentLawsTest, public testing::WithParamInterface<Shape> {
 protected:
  // An adjacent blend whose depth runs linearly from a to b percent and
  // whose skew is 40 percent.
  STYBLD_data_s* Adjacent(double a, double b) {
    // Slot 2 carries the depth law and slot 3 the skew law. Type 1 runs linearly between law_start
    // and law_end; type 0 is constant, so only law_start is set for the skew.
    STYBLD_data_s* D = NewAdjacent();
    D->dialog->law_type[2] = 1;
    D->dialog->laws.law_start[2] = a;
    D->dialog->laws.law_end[2] = b;
    D->dialog->law_type[3] = 0;
    D->dialog->laws.law_start[3] = 40.0;
    return D;
  }
};

TEST_P(ShapeTest, LawsOfTheAdjacentBlendsBecomeTheEndConditions) {
  const Shape& c = GetParam();
  // A neighbour's run-time law, registered before: it must live on.
  int error = 0;
  const double v[2] = {1.0, 1.0};
  MODL_law_r_data* rd = MODL_law_mk_smp_rd(1, nullptr, v, &error);
  const int neighbour = MODL_law_rd_ini(rd, &error);
  MODL_law_rd_free(rd);
  ASSERT_GT(neighbour, 0);
  // Ids handed out after this point belong to the call under test, which lets the end of the test
  // check that each of them has been freed.
  const int ids_before = MODL_law_ask_id_count();

  STYBLD_data_s* d = Data();
  // The lengths 100 and 80 differ so that the expected slopes show which curve is used for
  // scaling; with the shorter one the start slope would be 0.64 instead of 0.8.
  d->tangent_crv1 = Line(0, 0, 0, 100, 0, 0);
  d->tangent_crv2 = Line(0, 10, 0, 80, 10, 0);
  d->start_adjacent.blend_face = d->start_adjacent.edge = 3;
  d->end_adjacent.blend_face = d->end_adjacent.edge = 4;
  d->start_adjacent.boundary_crv = Line(0, 0, 0, 50, 0, 0);
  d->start_adjacent.boundary_length = 50.0;
  d->start_adjacent.edge_at_start = 1;
  // The transition is the parameter at which the adjacent law is read. At 0.25 the depth is 20 +
  // 0.25 x 40 = 30 percent; the end's 0.5 gives 10 + 0.5 x 40, again 30. Only the slopes therefore
  // tell the two ends apart.
  d->start_adjacent.transition = 0.25;
  d->end_adjacent.boundary_crv = Line(0, 0, 0, 25, 0, 0);
  d->end_adjacent.boundary_length = 25.0;
  d->end_adjacent.edge_at_start = 0;
  d->end_adjacent.transition = 0.5;
  // The sign decides whether the ends change places. In both_against the slopes are -0.8 and -1.6.
  // In both_flipped the end's slope moves to place 0 as 1.6 and the start's to place 1 as 0.8,
  // each with its sign reversed. With only an end blend the signs work the other way round: -1
  // swaps and 1 does not.
  d->start_adjacent.trim_edge[0].face_d1[0] = c.face_d1_x;
  d->end_adjacent.trim_edge[0].face_d1[0] = c.face_d1_x;
  OZ_CURVE_struct_s* own_chord = Line(0, 0, 0, 1, 0, 0);
  if (c.start) {
    d->start_adjacent_data = Adjacent(20.0, 60.0);  // at t = 0.25: 0.3, slope 0.4
    // A chord and a law id already on the neighbour's record. The take-over must put both back,
    // since the record belongs to another blend.
    d->start_adjacent_data->drag_chord_crv = own_chord;
    d->start_adjacent_data->depth_law_id = neighbour;  // held, not freed here
  }
  if (c.end) d->end_adjacent_data = Adjacent(10.0, 50.0);  // at t = 0.5: 0.3, slope 0.4
  ASSERT_EQ(STYBLD_set_adjacent_shape_law(d), 0);
  // With a neighbour at one end only, the other end gets the same values with slope 0, as in
  // start_only: 0.3 and -0.8 at the start, 0.3 and 0 at the end.
  for (int e = 0; e < 2; ++e) {
    SCOPED_TRACE(e);
    EXPECT_NEAR(d->depth_ends[e][0], c.depth[e][0], 1e-9);
    EXPECT_NEAR(d->depth_ends[e][1], c.depth[e][1], 1e-9);
    EXPECT_NEAR(d->skew_ends[e][0], c.skew[e][0], 1e-9);
    EXPECT_NEAR(d->skew_ends[e][1], c.skew[e][1], 1e-9);
    EXPECT_EQ(d->depth_ends[e][2], 0.0);
  }
  EXPECT_EQ(d->dialog->shape_control, 2);
  EXPECT_EQ(d->dialog->law_type[2], 5);
  EXPECT_EQ(d->dialog->law_type[3], 5);
  // The adjacent record is as it was: its drag chord and law ids back, the
  // laws made for the take-over freed, the neighbour's still there.
  if (c.start) {
    EXPECT_EQ(d->start_adjacent_data->drag_chord_crv, own_chord);
    EXPECT_EQ(d->start_adjacent_data->depth_law_id, neighbour);
    // The record only borrowed this id. It is cleared here, and the test frees the law itself at
    // the end.
    d->start_adjacent_data->depth_law_id = 0;
  } else {
    // Without a start neighbour the chord was never attached to a record, so the test still owns
    // it.
    evcrvf(own_chord);
  }
  // A live law has a positive type and a freed one reports -1; the loop below relies on that to
  // find leftovers.
  EXPECT_GT(MODL_law_id_type(neighbour), 0);
  for (int id = ids_before + 1; id <= MODL_law_ask_id_count(); ++id) EXPECT_EQ(MODL_law_id_type(id), -1) << id;
  MODL_law_id_free(neighbour);
}

// m = 100 (the longer tangent-holding curve); start slope 0.4 m / 50, end
// 0.4 m / 25; signs by the ends' edge_at_start (start 1, end 0).
INSTANTIATE_TEST_SUITE_P(
    Table, ShapeTest,
    testing::Values(Shape{"both_against", true, true, -1.0, {{0.3, -0.8}, {0.3, -1.6}}, {{0.4, 0}, {0.4, 0}}},
                    Shape{"both_flipped", true, true, 1.0, {{0.3, 1.6}, {0.3, 0.8}}, {{0.4, 0}, {0.4, 0}}},
                    Shape{"end_only", false, true, 1.0, {{0.3, 0.0}, {0.3, -1.6}}, {{0.4, 0}, {0.4, 0}}},
                    Shape{"end_only_against", false, true, -1.0, {{0.3, 1.6}, {0.3, 0.0}}, {{0.4, 0}, {0.4, 0}}},
                    Shape{"start_only", true, false, -1.0, {{0.3, -0.8}, {0.3, 0.0}}, {{0.4, 0}, {0.4, 0}}}),
    [](const testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

TEST_F(AdjacentLawsTest, ShapeLawRefusalsAndShortLengths) {
  STYBLD_data_s* d = Data();
  d->start_adjacent.blend_face = 3;
  EXPECT_EQ(STYBLD_set_adjacent_shape_law(d), -2) << "no tangent-holding curves";
  d->tangent_crv1 = Line(0, 0, 0, 100, 0, 0);
  d->tangent_crv2 = Line(0, 10, 0, 80, 10, 0);
  d->end_adjacent.blend_face = 4;
  // Both ends get usable boundary curves first, so the next refusal can only come from the
  // differing shape controls.
  for (auto* end : {&d->start_adjacent, &d->end_adjacent}) {
    end->boundary_crv = Line(0, 0, 0, 50, 0, 0);
    end->boundary_length = 50.0;
  }
  d->start_adjacent_data = NewAdjacent();
  d->end_adjacent_data = NewAdjacent();
  d->end_adjacent_data->dialog->shape_control_option = 4;
  EXPECT_EQ(STYBLD_set_adjacent_shape_law(d), -2) << "different shape controls";
  d->end_adjacent_data->dialog->shape_control_option = 0;
  // A length of zero cannot be divided by when slopes are scaled. The call then succeeds but drops
  // the whole take-over, including the start end, whose length of 50 is usable.
  d->end_adjacent.boundary_length = 0.0;
  const STYBLD_data_ui_t before = *d->dialog;
  EXPECT_EQ(STYBLD_set_adjacent_shape_law(d), 0);
  EXPECT_EQ(std::memcmp(&before, d->dialog, sizeof(before)), 0) << "nothing written";
  EXPECT_EQ(d->depth_ends[0][0], 0.0);
}

TEST_F(AdjacentLawsTest, AdjacentBlendInMinimumRadiusModeGivesItsRadiusLevel) {
  STYBLD_data_s* d = Data();
  d->dialog->min_radius_mode = 1;  // so its depth is not measured on the edge
  d->tangent_crv1 = Line(0, 0, 0, 100, 0, 0);
  d->tangent_crv2 = Line(0, 10, 0, 80, 10, 0);
  d->start_adjacent.blend_face = d->start_adjacent.edge = 3;
  d->start_adjacent.boundary_crv = Line(0, 0, 0, 50, 0, 0);
  d->start_adjacent.boundary_length = 50.0;
  d->start_adjacent.edge_at_start = 1;
  d->start_adjacent.trim_edge[0].face_d1[0] = -1.0;
  d->start_adjacent_data = NewAdjacent();
  d->start_adjacent_data->dialog->min_radius_mode = 2;
  d->start_adjacent_data->dialog->min_radius = 7.5;
  d->start_adjacent_data->dialog->law_type[2] = 1;  // not read in this mode
  d->start_adjacent_data->dialog->laws.law_end[2] = 90.0;
  ASSERT_EQ(STYBLD_set_adjacent_shape_law(d), 0);
  // Compared exactly: the radius is passed on as a length, without the percent conversion that
  // depths go through.
  EXPECT_EQ(d->depth_ends[0][0], 7.5);
  EXPECT_EQ(d->depth_ends[0][1], 0.0);
  EXPECT_EQ(d->depth_ends[1][0], 7.5) << "the other end takes the same";
}

// --- radius laws ------------------------------------------------------------

struct Radius {
  const char* name;
  int control;
  double slope;  // expected r' at the common edge
};

class RadiusTest : public AdjacentLawsTest, public testing::WithParamInterface<Radius> {};

// The center curve is the x axis from 0 to 100; the walls are planes whose
// contact lines leave it at a slope of 0.1 (z = 5 + 0.1 x and y = -(5 +
// 0.1 x)); the common edge is at x = 20, where both radii are 7 and grow by
// 0.1 x 80 = 8 over the rail to the curve's end.
TEST_P(RadiusTest, TubeRadiiFollowTheWallsFromTheCommonEdge) {
  const Radius& c = GetParam();
  STYBLD_data_s* d = Data();
  d->dialog->adjacent_control[0] = c.control;
  d->ext_center_crv = Line(0, 0, 0, 100, 0, 0);
  d->start_adjacent.blend_face = 5;
  d->start_adjacent.edge = 6;
  d->start_adjacent_data = NewAdjacent();
  d->start_adjacent_data->dialog->tangent_method = 0;
  STYBLD_trim_edge_s* t = d->start_adjacent.trim_edge;
  const double p1[3] = {20, 0, 7}, a1[3] = {1, 0, 0.1}, b1[3] = {0, 1, 0};
  // Perpendicular to the contact line: (-0.1, 0, 1) times (1, 0, 0.1) is 0, and the root of 1.01
  // makes the length 1.
  const double n1[3] = {-0.1 / std::sqrt(1.01), 0, 1 / std::sqrt(1.01)};
  PlaneWall(&t[0].wall_point, p1, a1, b1, n1);
  t[0].wall = 1;
  // Parameter 0.2 on a center curve 100 long is x = 20, the foot of this wall point. Both records
  // must name the same place for the rail to start there.
  t[0].center_param = 0.2;
  const double p2[3] = {20, -7, 0}, a2[3] = {1, -0.1, 0}, b2[3] = {0, 0, 1};
  // This normal points towards the center curve while the first wall's points away from it; the
  // radius is expected to be 7 on both walls all the same.
  const double n2[3] = {0.1 / std::sqrt(1.01), 1 / std::sqrt(1.01), 0};
  PlaneWall(&t[1].wall_point, p2, a2, b2, n2);
  t[1].wall = 2;
  t[1].center_param = 0.2;
  // The adjacent face leaves the common edge back along the walls.
  for (int k = 0; k < 3; ++k) {
    // The adjacent face runs towards smaller x, so this blend continues towards larger x and the
    // rail covers 20 to 100. Turned round, the rail would cover the other piece of the center
    // curve.
    t[0].face_point[k] = p1[k], t[0].face_d1[k] = -a1[k];
    t[1].face_point[k] = p2[k], t[1].face_d1[k] = -a2[k];
  }
  ASSERT_EQ(STYBLD_set_adjacent_radius_law(d), 0);
  EXPECT_EQ(d->dialog->law_type[0], 5);
  EXPECT_EQ(d->dialog->law_type[1], 5);
  // Both end records receive a rail, although only the start has an adjacent blend.
  for (OZ_CURVE_struct_s* rail : {d->start_adjacent.tube_rail, d->end_adjacent.tube_rail}) {
    ASSERT_NE(rail, nullptr);
    double a[3], b[3];
    Start(rail, a);
    End(rail, b);
    ExpectPoint(a, 20, 0, 0);
    ExpectPoint(b, 100, 0, 0);
  }
  // The law runs from the common edge (rail start), not swapped.
  EXPECT_NEAR(d->tube_radius_ends[0][0], 7.0, 1e-9);
  EXPECT_NEAR(d->tube_radius_ends[0][1], c.slope, 1e-6);
  EXPECT_EQ(d->tube_radius_ends[0][2], 0.0);
  // The law curves carry the radius in their first coordinate, so a start at 7 is the radius on
  // the common edge.
  for (OZ_CURVE_struct_s* law : d->tube_radius_law_crv) {
    ASSERT_NE(law, nullptr);
    double p[3];
    Start(law, p);
    EXPECT_NEAR(p[0], 7.0, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RadiusTest,
                         testing::Values(Radius{"control_0_level", 0, 0.0}, Radius{"control_1", 1, 8.0},
                                         Radius{"control_2", 2, 8.0}),
                         [](const testing::TestParamInfo<Radius>& i) { return std::string(i.param.name); });

TEST_F(AdjacentLawsTest, RadiusLawRefusals) {
  STYBLD_data_s* d = Data();
  d->ext_center_crv = Line(0, 0, 0, 100, 0, 0);
  d->start_adjacent.blend_face = 5;
  d->start_adjacent.edge = 6;
  d->start_adjacent_data = NewAdjacent();
  d->start_adjacent.trim_edge[0].wall = 1;
  d->start_adjacent.trim_edge[1].wall = 1;  // nothing on wall 2
  d->start_adjacent.trim_edge[0].center_param = 0.2;
  d->start_adjacent.trim_edge[0].face_d1[0] = -1.0;
  EXPECT_EQ(STYBLD_set_adjacent_radius_law(d), -2);
  d->start_adjacent.trim_edge[1].wall = 2;
  // Parameter 1.0 is the far end of the center curve, and the blend runs on from there, which
  // leaves no length for the rail. The first record's 0.2 is still good: one wall without a rail
  // is enough to refuse.
  d->start_adjacent.trim_edge[1].center_param = 1.0;
  d->start_adjacent.trim_edge[1].face_d1[0] = -1.0;  // a rail from 1 to 1
  EXPECT_EQ(STYBLD_set_adjacent_radius_law(d), -2);
}

// --- continuity -------------------------------------------------------------

std::vector<int> Continuity(STYBLD_data_s* d) {
  STYBLD_adjacent_warnings_t codes[STYBLD_ADJACENT_WARNINGS_MAX];
  int count = 0;
  // The return value and the count must agree: 1 exactly when no code was written. Each test that
  // uses this helper checks that along the way.
  const int all = STYBLD_adjacent_continuity(d, codes, &count);
  EXPECT_EQ(all, count == 0 ? 1 : 0);
  return std::vector<int>(codes, codes + count);
}

struct Chain {
  const char* name;
  bool at_end;         // the end end, else the start end
  // The table shows how the levels differ: at 0, a gap or a tilted normal counts but curvature
  // does not; at 1, curvature counts too.
  int continuity;      // of both walls
  // The code follows the record's wall, not its index: twice the end plus wall minus 1. A gap at
  // record 0 on wall 2 gives 1 at the start end and 3 at the end end.
  int wall0, wall1;    // the records' walls
  double gap;          // between the two blends' wall points of record 0
  double tilt;         // of the adjacent wall's normal at record 0
  double curvature;    // of the adjacent wall across the face at record 0
  std::vector<int> codes;
};

class ChainTest : public AdjacentLawsTest, public testing::WithParamInterface<Chain> {};

// Flat walls z = 0 at both records; the adjacent blend's wall at record 0
// moved, turned or curved; record 1 always continuous.
TEST_P(ChainTest, FaceChainCodes) {
  const Chain& c = GetParam();
  STYBLD_data_s* d = Data();
  d->dialog->tangent_method = 1;
  d->dialog->continuity[0] = d->dialog->continuity[1] = c.continuity;
  d->dialog->distance_tol = 0.01;
  // In degrees, while tilt is in radians: 0.05 is about 2.9 degrees and breaks the limit, 0.005 is
  // about 0.29 and stays within it.
  d->dialog->angle_tol = 0.5;
  STYBLD_adjacent_end_s& end = c.at_end ? d->end_adjacent : d->start_adjacent;
  end.edge = 9;
  const double pa[3] = {1, 0, 0}, pb[3] = {0, 1, 0}, n[3] = {0, 0, 1};
  for (int i = 0; i < 2; ++i) {
    STYBLD_trim_edge_s& t = end.trim_edge[i];
    const double p[3] = {0, 10.0 * i, 0};
    PlaneWall(&t.wall_point, p, pa, pb, n);
    PlaneWall(&t.adj_wall_point, p, pa, pb, n);
    // The face leaves along x, which is also the direction of Pa, so the Paa set below is the
    // curvature that counts across the face. Pa has length 1, so the number is the curvature
    // itself.
    t.face_d1[0] = 1.0;
    t.wall = i == 0 ? c.wall0 : c.wall1;
  }
  STYBLD_trim_edge_s& t0 = end.trim_edge[0];
  t0.adj_wall_point.point[0] += c.gap;
  // Turned within the x-z plane, so the normal keeps length 1; a tilt of 0 gives (0, 0, 1) back
  // and leaves the wall continuous.
  t0.adj_wall_point.normal[0] = std::sin(c.tilt), t0.adj_wall_point.normal[2] = std::cos(c.tilt);
  t0.adj_wall_point.derivs[6 + 2] = c.curvature;  // Paa along the normal
  EXPECT_EQ(Continuity(d), c.codes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChainTest,
    testing::Values(Chain{"continuous", false, 2, 1, 2, 0, 0, 0, {}},
                    Chain{"gap_start_wall_1", false, 0, 1, 2, 0.02, 0, 0, {0}},
                    Chain{"gap_start_wall_2", false, 0, 2, 1, 0.02, 0, 0, {1}},
                    Chain{"gap_end_wall_2", true, 0, 2, 1, 0.02, 0, 0, {3}},
                    Chain{"gap_within_tolerance", true, 0, 1, 2, 0.005, 0, 0, {}},
                    Chain{"tilted_tangent", false, 0, 1, 2, 0, 0.05, 0, {0}},
                    Chain{"tilted_within_angle", false, 0, 1, 2, 0, 0.005, 0, {}},
                    Chain{"curved_for_tangent_only", false, 0, 1, 2, 0, 0, 0.5, {}},
                    Chain{"curved_for_curvature", false, 1, 1, 2, 0, 0, 0.5, {0}},
                    Chain{"both_flat_curvature", false, 1, 1, 2, 0, 0, 1e-6, {}}),
    [](const testing::TestParamInfo<Chain>& i) { return std::string(i.param.name); });

TEST_F(AdjacentLawsTest, CenterSpineAndSpineOptionCodes) {
  STYBLD_data_s* d = Data();
  d->dialog->tangent_method = 1;
  d->dialog->distance_tol = 0.01;
  d->start_adjacent.edge = 9;
  d->end_adjacent.edge = 10;
  // Flat and continuous face chains at both ends.
  const double pa[3] = {1, 0, 0}, pb[3] = {0, 1, 0}, n[3] = {0, 0, 1}, p[3] = {0, 0, 0};
  for (auto* end : {&d->start_adjacent, &d->end_adjacent})
    for (STYBLD_trim_edge_s& t : end->trim_edge) {
      PlaneWall(&t.wall_point, p, pa, pb, n);
      PlaneWall(&t.adj_wall_point, p, pa, pb, n);
      t.wall = 1;
    }
  d->ext_center_crv = Line(0, 0, 0, 100, 0, 0);
  d->start_adjacent_data = NewAdjacent();
  d->end_adjacent_data = NewAdjacent();
  // Start: the center curves meet at parameter 0 of both, in line.
  d->start_adjacent_data->ext_center_crv = Line(-50, 0, 0, 0, 0, 0);
  // The shared point (0, 0, 0) is parameter 0 on this blend's center curve and parameter 1 on the
  // neighbour's, which ends there.
  for (STYBLD_trim_edge_s& t : d->start_adjacent.trim_edge) t.center_param = 0.0, t.adj_center_param = 1.0;
  // End: the adjacent center curve turns away.
  d->end_adjacent_data->ext_center_crv = Line(100, 0, 0, 100, 50, 0);
  for (STYBLD_trim_edge_s& t : d->end_adjacent.trim_edge) t.center_param = 1.0, t.adj_center_param = 0.0;
  // At the end the two center curves share the point (100, 0, 0) but meet at a right angle, so the
  // code comes from direction alone, not from a gap.
  EXPECT_EQ(Continuity(d), std::vector<int>{STYBLD_ADJ_center_blend_2});
  // With a spine of its own and the start blend following its center curve.
  d->spine_crv = Line(0, 0, 0, 100, 0, 0);
  d->start_adjacent_data->dialog->spine_mode = 1;
  for (STYBLD_trim_edge_s& t : d->start_adjacent.trim_edge) t.spine_param = 0.0;
  // The codes come in a fixed order, center curve before spine option. The extra parentheses keep
  // the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(Continuity(d), (std::vector<int>{STYBLD_ADJ_center_blend_2, STYBLD_ADJ_spine_option_blend_2}));
  // Given tangent-holding curves: the center curves are not compared.
  d->end_adjacent_data->dialog->tangent_method = 0;
  // Changing the neighbour's tangent method alone is enough to drop the center curve code; the
  // spine option is still judged.
  EXPECT_EQ(Continuity(d), std::vector<int>{STYBLD_ADJ_spine_option_blend_2});
}

// The block's top and front as walls; the adjacent blend a chamfer-like
// sheet from (0, 5, 40)-(0, 0, 35) to x = 50, where the common edge is.
class TangentCurveTest : public AdjacentLawsTest {
 protected:
  // The record keeps only the tags of the sheet's face and edge, so the sheet is a member of the
  // fixture and lives as long as the test uses them.
  STYBLD_data_s* Fixture() {
    STYBLD_data_s* d = Data();
    d->dialog->tangent_method = 0;
    d->dialog->distance_tol = 0.01;
    // With control 1 the direction of the tangent-holding curves is compared as well as their
    // position.
    d->dialog->adjacent_control[0] = 1;
    const double corners[4][3] = {{0, 5, 40}, {50, 5, 40}, {0, 0, 35}, {50, 0, 35}};
    sheet.reset(BilinearSheet(corners));
    int n = 0;
    Vorn::KernelArray<int> faces;
    EXPECT_EQ(VX_BODY_ask_faces(sheet.get(), &n, faces.out()), 0);
    d->start_adjacent.blend_face = static_cast<uint32_t>(faces.get()[0]);
    d->start_adjacent.edge = static_cast<uint32_t>(stybld_test::EdgeAtX(sheet.get(), 50));
    EXPECT_NE(d->start_adjacent.edge, 0u);
    // Record points on both blends' walls at the edge's two ends.
    const double pa[3] = {1, 0, 0}, pb[3] = {0, 1, 0}, up[3] = {0, 0, 1};
    const double ends[2][3] = {{50, 5, 40}, {50, 0, 35}};
    for (int i = 0; i < 2; ++i) {
      PlaneWall(&d->start_adjacent.trim_edge[i].wall_point, ends[i], pa, pb, up);
      PlaneWall(&d->start_adjacent.trim_edge[i].adj_wall_point, ends[i], pa, pb, up);
      d->start_adjacent.trim_edge[i].wall = 1;
    }
    return d;
  }
  void TearDown() override {
    // Left to the member's destructor, the sheet would be released only after the base class has
    // torn down.
    sheet.reset();
    AdjacentLawsTest::TearDown();
  }
  Vorn::ScratchEntity sheet;
};

TEST_F(TangentCurveTest, CurvesLeavingTheCommonEdgeAlongTheAdjacentFace) {
  STYBLD_data_s* d = Fixture();
  // This curve touches the edge with its end and the next one with its start, so the check has to
  // find which end of each curve belongs to the common edge.
  d->tangent_crv1 = Line(150, 5, 40, 50, 5, 40);  // ends on the edge, in line with the face
  d->tangent_crv2 = Line(50, 0, 35, 50, -30, 35);  // starts on it, across the face
  EXPECT_EQ(Continuity(d), std::vector<int>{STYBLD_ADJ_tangent_2_blend_1});
  // Curve 2 still leaves at a right angle to the face, but it starts on the edge, so its code
  // disappears.
  d->dialog->adjacent_control[0] = 0;  // position only
  EXPECT_EQ(Continuity(d), std::vector<int>{});
  // One unit above the edge against a tolerance of 0.01: a gap is reported even with control 0.
  evcrvf(d->tangent_crv1);
  d->tangent_crv1 = Line(150, 5, 40, 50, 5, 41);  // a millimetre above the edge
  EXPECT_EQ(Continuity(d), std::vector<int>{STYBLD_ADJ_tangent_1_blend_1});
}

TEST_F(TangentCurveTest, MinimumRadiusNeighbourOfABlendWithoutItIsMeasuredOnTheEdge) {
  STYBLD_data_s* d = Fixture();
  d->tangent_crv1 = Line(150, 5, 40, 50, 5, 40);
  d->tangent_crv2 = Line(150, 0, 35, 50, 0, 35);
  d->start_adjacent.boundary_crv = Line(0, 5, 40, 50, 5, 40);
  d->start_adjacent.boundary_length = 50.0;
  d->start_adjacent_data = NewAdjacent();
  d->start_adjacent_data->dialog->min_radius_mode = 1;
  d->start_adjacent_data->dialog->min_radius = 7.5;
  double shape[2] = {0, 0}, magnitudes[2] = {0, 0};
  // The expected values come from the same edge measurement called directly, so the test shows
  // that the take-over uses this measurement without repeating its numbers.
  ASSERT_EQ(STYBLD_edge_end_shape_params(d->start_adjacent.edge, 0, 1, shape, magnitudes), 0);
  ASSERT_EQ(STYBLD_set_adjacent_shape_law(d), 0);
  EXPECT_NEAR(d->depth_ends[0][0], shape[0], 1e-12);
  EXPECT_NEAR(d->skew_ends[0][0], shape[1], 1e-12);
  EXPECT_NE(d->depth_ends[0][0], 7.5) << "not the neighbour's radius";
  EXPECT_EQ(d->depth_ends[0][1], 0.0);
}

TEST_F(TangentCurveTest, KernelFailuresNeverFailTheCheckOrLeaveAnything) {
  STYBLD_data_s* d = Fixture();
  d->tangent_crv1 = Line(150, 5, 40, 50, 5, 40);
  d->tangent_crv2 = Line(50, 0, 35, 150, 0, 35);
  // The undisturbed case has to be free of codes, or those seen below could not be put down to the
  // injected failures.
  ASSERT_EQ(Continuity(d), std::vector<int>{});
  auto run = [&] {
    // Puts u_end back before each run so that all runs start alike. The injection depends on this:
    // it fails the calls counted once below, one after another.
    for (STYBLD_trim_edge_s& t : d->start_adjacent.trim_edge) t.u_end = 0;
    return Continuity(d);
  };
  const long calls = fixtures::count_kernel_calls([&] { run(); });
  ASSERT_GT(calls, 0);
  // A call failing while the common edge is located passes the curve; any
  // later one counts as a discontinuity of that curve alone.
  int discontinuous = 0;
  fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, nullptr, [&] {
    const std::vector<int> codes = run();
    for (int code : codes) EXPECT_TRUE(code == STYBLD_ADJ_tangent_1_blend_1 || code == STYBLD_ADJ_tangent_2_blend_1);
    // A single failing call may spoil the curve being checked but must not carry over to the other
    // one.
    EXPECT_LE(codes.size(), 1u);
    discontinuous += codes.empty() ? 0 : 1;
  }, nullptr);
  // Without this, the test would also pass if no failure ever led to a code.
  EXPECT_GT(discontinuous, 0);
  // A last undisturbed run shows that the failures left nothing behind that alters the result.
  EXPECT_EQ(run(), std::vector<int>{});
}

TEST_F(TangentCurveTest, WarningsShowOnceWhenSilencedAndTheStatusLineReports) {
  STYBLD_data_s* d = Fixture();
  d->tangent_crv1 = Line(150, 5, 40, 50, 5, 40);
  d->tangent_crv2 = Line(50, 0, 35, 50, -30, 35);
  STYBLD__report_adjacent_continuity(d);
  EXPECT_EQ(DISP_TEST_ask_status_text(), "Continuity to adjacent blend(s) is not satisfied");
  // Without the second button the answer -4 cannot be given.
  TBX_TEST_set_warning_answers({-4});
  STYBLD_adjacent_warnings(d, 0);
  // The answer -4 means silence from now on, but it counts only when the button was offered, so
  // the flag stays 0 here.
  EXPECT_EQ(d->no_adjacent_warnings, 0);
  TBX_TEST_set_warning_answers({-4});
  STYBLD_adjacent_warnings(d, 1);
  EXPECT_EQ(d->no_adjacent_warnings, 1);
  STYBLD_adjacent_warnings(d, 1);  // silenced
  int dialogs = 0;
  for (const auto& call : TBX_TEST_ask_calls())
    if (call.name == "mtWarningDialog") {
      ++dialogs;
      // The title comes first, then one line for each code, each closed by a line break.
      EXPECT_EQ(call.text, "Styled Blend\nTangent holding curve 2 is not continuous to that of blend 1\n");
    }
  // One dialog without the button and one with it; the third call was silenced and adds none.
  EXPECT_EQ(dialogs, 2);
  STYBLD_adjacent_warnings(d, 0);  // still shown without the choice
  EXPECT_EQ(TBX_TEST_ask_calls().back().name, "mtWarningDialog");
}

}  // namespace stybld_adjacent_laws_test
