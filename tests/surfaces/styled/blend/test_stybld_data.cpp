// The styled blend working record: defaults, clean-up (also of the run-time
// laws it made, and only those), the readiness codes, continuity, the
// settings copy, wall normals and sections made curves.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <string>

#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "stybld_fixture.h"
#include "vxengine/vx_owners.h"
#include "surfaces/styled/blend/stybld_laws.h"

namespace {

// Adds two makers to the blend fixture. A curve from Line() passes to the record field it is
// stored in and goes when that record is cleaned. A law id from ConstantLaw() is freed by the
// record that holds it, or by the test when no record does.
class BlendData : public stybld_test::BlendPart {
 protected:
  // A straight B-curve record, closed (periodic flag) on request.
  static OZ_CURVE_struct_s* Line(bool closed = false) {
    // Four knots for two poles give degree 4 - 2 - 1 = 1, clamped at both ends, so the curve is
    // the segment from (0, 0, 0) to (10, 0, 0) over [0, 1]. The last number of each pole is its
    // weight.
    const double knots[4] = {0, 0, 1, 1};
    const double poles[2][4] = {{0, 0, 0, 1}, {10, 0, 0, 1}};
    OZ_CURVE_struct_s* c = ev09p1(STYBLD_create_bcurve(2, 4, 0, 0, knots, poles));
    // Only the flag changes: the ends stay 10 apart, which is enough for a check that reads the
    // flag and not the geometry.
    if (c) c->flag = closed ? 1 : 0;
    return c;
  }
  static int ConstantLaw(double value) {
    const double v[4] = {value, value, 0.5, 0.5};
    int error = 0;
    MODL_law_r_data* rd = MODL_law_mk_smp_rd(1, nullptr, v, &error);
    const int id = MODL_law_rd_ini(rd, &error);
    // The law does not need this data once it has an id: the cleaning test still evaluates one by
    // its id after this call.
    MODL_law_rd_free(rd);
    return id;
  }
};

TEST_F(BlendData, DefaultsOfANewRecord) {
  STYBLD_data_s* d = Data();
  EXPECT_EQ(d->algorithm_version, 90);
  EXPECT_EQ(d->auto_center, 1);
  const STYBLD_data_ui_t* u = d->dialog;
  EXPECT_EQ(u->tangent_method, 1);
  EXPECT_EQ(u->reverse_normal_1, 1);
  EXPECT_EQ(u->trim, 1);
  EXPECT_EQ(u->both_walls, 1);
  EXPECT_EQ(u->stiffness, 1);
  EXPECT_EQ(u->v_degree, 5);
  EXPECT_EQ(u->shape_control, 2);
  EXPECT_EQ(u->adjacent_control[1], 1);
  EXPECT_DOUBLE_EQ(u->distance_tol, TOLER_ask_distance_tol());
  // Each text holds seven digits and a point, so 10 is written with five decimals but 100 with
  // four. A fixed number of decimals would fail slot 5.
  struct Row {
    int slot;
    double value;
    const char* text;
  } rows[] = {{0, 10.0, "10.00000"}, {1, 10.0, "10.00000"}, {3, 50.0, "50.00000"}, {5, 100.0, "100.0000"}};
  for (const Row& r : rows) {
    EXPECT_DOUBLE_EQ(u->laws.law_peak[r.slot], r.value) << r.slot;
    EXPECT_STREQ(u->laws.law_end_text[r.slot], r.text) << r.slot;
    EXPECT_DOUBLE_EQ(u->laws.law_position[r.slot], 50.0);
  }
  EXPECT_STREQ(u->current_law_texts[0], "10.00000");
  EXPECT_STREQ(u->extension_text[1], "10.0");
}

TEST_F(BlendData, CleaningFreesOnlyTheLawsTheRecordMadeAndTwiceIsHarmless) {
  STYBLD_data_s* d = Data();
  const int neighbour = ConstantLaw(3.0);
  // A clean-up that went slot by slot without looking for repeats would free this id twice.
  d->tube_law_id[0] = d->tube_law_id[1] = ConstantLaw(5.0);  // both walls share one law
  d->depth_law_id = ConstantLaw(0.5);
  const int tube = d->tube_law_id[0], depth = d->depth_law_id;
  d->spine_crv = Line();
  d->center_crv = Line();
  // The record takes over the array as well as the curves in it, so it comes from SM_alloc and not
  // from the stack.
  d->tangent_crv_list[0] = static_cast<OZ_CURVE_struct_s**>(SM_alloc(2 * sizeof(OZ_CURVE_struct_s*)));
  d->tangent_crv_list[0][0] = Line();
  d->tangent_crv_list[0][1] = Line();
  d->num_tangent_crvs[0] = 2;
  d->start_adjacent_data = static_cast<STYBLD_data_s*>(SM_calloc(1, sizeof(STYBLD_data_s)));
  d->start_adjacent_data->dialog = static_cast<STYBLD_data_ui_t*>(SM_calloc(1, sizeof(STYBLD_data_ui_t)));
  // The adjacent record needs its dialog attached before its defaults are set, since most of them
  // live in the dialog.
  STYBLD__init_data(d->start_adjacent_data, true);
  d->start_adjacent_data->skew_law_id = ConstantLaw(0.25);
  // The ids are kept in locals because cleaning clears the record's own fields, and the checks
  // below still have to ask about them.
  const int adjacent = d->start_adjacent_data->skew_law_id;

  STYBLD__clean_data(d, 1);
  // A type of -1 is how a freed law id shows; a live one has a type above 0.
  EXPECT_EQ(MODL_law_id_type(tube), -1);
  EXPECT_EQ(MODL_law_id_type(depth), -1);
  EXPECT_EQ(MODL_law_id_type(adjacent), -1);
  EXPECT_GT(MODL_law_id_type(neighbour), 0) << "a law of another record stays";
  double value[2] = {0, 0};
  // Evaluating the law shows that its data survived too, not just its id.
  MODL_law_ev_e(neighbour, 0, 0.5, value);
  EXPECT_DOUBLE_EQ(value[0], 3.0);
  EXPECT_EQ(d->tube_law_id[1], 0);
  EXPECT_EQ(d->start_adjacent_data, nullptr);
  EXPECT_EQ(d->spine_crv, nullptr);
  EXPECT_EQ(d->tangent_crv_list[0], nullptr);
  EXPECT_EQ(d->num_tangent_crvs[0], 0);
  // The second pass meets null pointers, zero counts and zero law ids, and must take them all as
  // nothing to free.
  STYBLD__clean_data(d, 1);
  MODL_law_id_free(neighbour);
}

// Each row builds a record from bits and expects the code of the first thing missing: walls, then
// centre curves and tube surfaces (methods 1 and 2), then tangent curves. The number of candidates
// picks the variant: without the first tangent curve, 0 candidates give 1395106, 1 gives 1395109
// and 2 give 1395108.
TEST_F(BlendData, ReadinessCodes) {
  enum Has { kWall1 = 1, kWall2 = 2, kCenter = 4, kExtCenter = 8, kTube1 = 16, kTube2 = 32, kCurve1 = 64,
             kCurve2 = 128, kPlane = 256, kProject = 512, kClosed1 = 1024 };
  // This is 255, the eight lowest bits, and is ready with method 1. Rows take one bit away to
  // reach one code: without kTube2, method 1 gives 1395143, while method 2 is still ready.
  const int all = kWall1 | kWall2 | kCenter | kExtCenter | kTube1 | kTube2 | kCurve1 | kCurve2;
  struct Row {
    int method, has, wall_faces, candidates, code;
  } rows[] = {
      {1, 0, 0, 0, 1395097},
      {1, 0, 1, 0, 1395099},
      {1, kWall1, 0, 0, 1395101},
      {1, kWall1, 1, 0, 1395103},
      {1, kWall1 | kWall2, 0, 0, 1395122},
      {1, kWall1 | kWall2, 0, 1, 1395125},
      {2, kWall1 | kWall2, 0, 3, 1395124},
      {1, kWall1 | kWall2 | kCenter, 0, 0, 1395127},
      {2, kWall1 | kWall2 | kCenter | kExtCenter, 0, 0, 1395142},
      {1, all & ~kCurve1, 0, 0, 1395106},
      {1, all & ~kCurve1, 0, 1, 1395109},
      {1, all & ~kCurve1, 0, 2, 1395108},
      {0, kWall1 | kWall2, 0, 0, 1395105},
      {1, all & ~kTube2, 0, 0, 1395143},
      {2, all & ~kTube2, 0, 0, 0},
      {1, all & ~kCurve2, 0, 0, 1395112},
      {1, all & ~kCurve2, 0, 1, 1395115},
      {2, all & ~kCurve2, 0, 2, 1395114},
      {0, kWall1 | kWall2 | kCurve1, 0, 0, 1395111},
      {0, kWall1 | kWall2 | kCurve1 | kCurve2 | kClosed1, 0, 0, 1395148},
      {0, kWall1 | kWall2 | kCurve1 | kPlane, 0, 0, 0},
      {2, (all & ~kCurve2) | kPlane, 0, 0, 1395115},
      {2, (all & ~kCurve2) | kPlane | kProject, 0, 0, 0},
      {1, all, 0, 0, 0},
  };
  STYBLD_data_s* d = Data();
  // Rows need only a non-null surface pointer, so one zeroed local serves both slots. It is not
  // heap memory and must never reach the clean-up.
  SURF fake{};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "method " << r.method << " has " << r.has << " candidates " << r.candidates);
    d->dialog->tangent_method = r.method;
    d->num_wall1_faces = d->num_wall2_faces = r.wall_faces;
    d->wall1_sheet = r.has & kWall1 ? 1 : 0;
    d->wall2_sheet = r.has & kWall2 ? 1 : 0;
    d->num_center_crvs = d->num_tangent_crvs[0] = d->num_tangent_crvs[1] = r.candidates;
    d->center_crv = r.has & kCenter ? Line() : nullptr;
    d->ext_center_crv = r.has & kExtCenter ? Line() : nullptr;
    d->surfaces[1] = r.has & kTube1 ? &fake : nullptr;
    d->surfaces[2] = r.has & kTube2 ? &fake : nullptr;
    // The masked bit converts to bool, so 1024 becomes true and the curve is flagged closed.
    d->tangent_crv1 = r.has & kCurve1 ? Line(r.has & kClosed1) : nullptr;
    d->tangent_crv2 = r.has & kCurve2 ? Line() : nullptr;
    d->wall2_is_datum_plane = r.has & kPlane ? 1 : 0;
    d->project_crv = r.has & kProject ? Line() : nullptr;
    // Starting from -1 shows that a ready record has 0 written to the code, rather than the code
    // being left alone.
    int code = -1;
    EXPECT_EQ(STYBLD__is_ready_to_create(d, &code), r.code == 0);
    EXPECT_EQ(code, r.code);
    // Only the curves are real; the rest goes before the record is cleaned.
    d->wall1_sheet = d->wall2_sheet = 0;
    d->surfaces[1] = d->surfaces[2] = nullptr;
    // These counts were set without any curve lists behind them, so a clean-up that trusted them
    // would walk a null list.
    d->num_tangent_crvs[0] = d->num_tangent_crvs[1] = 0;
    STYBLD__clean_data(d, 0);
  }
}

TEST_F(BlendData, ContinuityOutsideTheThreeIsPosition) {
  struct Row {
    int value;
    STYBLD_cont_options_t out;
  } rows[] = {{0, STYBLD_CONT_position}, {1, STYBLD_CONT_tangent}, {2, STYBLD_CONT_curvature},
              {3, STYBLD_CONT_position}, {-1, STYBLD_CONT_position}};
  for (const Row& r : rows) {
    // Starting from curvature catches a conversion that leaves the output untouched for 0, 3 or
    // -1.
    STYBLD_cont_options_t out = STYBLD_CONT_curvature;
    STYBLD_convert_continuity(r.value, &out);
    EXPECT_EQ(out, r.out) << r.value;
  }
}

TEST_F(BlendData, SettingsCopyAndResetLaws) {
  STYBLD_data_s* from = Data();
  STYBLD_data_s* to = Data();
  STYBLD_data_ui_t* f = from->dialog;
  f->law_type[3] = 2;
  f->laws.law_peak[3] = 70.0;
  // A law text may be an expression, so it has to travel as text and not through a number.
  std::strcpy(f->laws.law_start_text[3], "a+1");
  std::strcpy(f->tube_radius_text, "7.5");
  f->continuity[1] = 2;
  to->dialog->shape_control_option = 2;
  STYBLD_copy_dialog_data(to->dialog, f);
  EXPECT_EQ(to->dialog->law_type[3], 2);
  EXPECT_DOUBLE_EQ(to->dialog->laws.law_peak[3], 70.0);
  EXPECT_STREQ(to->dialog->tube_radius_text, "7.5");
  EXPECT_EQ(to->dialog->continuity[1], 2);
  // The current texts come from the slot named by the law type of slot 2 (0 here).
  EXPECT_STREQ(to->dialog->current_law_texts[0], "10.00000");
  // A law type that names no slot leaves the current texts as they are.
  f->law_type[2] = 9;
  // The marker differs from the slot text, so a copy that still wrote the current texts would
  // show.
  std::strcpy(to->dialog->current_law_texts[0], "kept");
  STYBLD_copy_dialog_data(to->dialog, f);
  EXPECT_STREQ(to->dialog->current_law_texts[0], "kept");

  // This works within one record: its present laws become the ones a reset returns to, so the
  // edits made to the source above must turn up in reset_laws.
  STYBLD_init_reset_transition_data(from);
  EXPECT_DOUBLE_EQ(f->reset_laws.law_peak[3], 70.0);
  EXPECT_STREQ(f->reset_laws.law_start_text[3], "a+1");
}

TEST_F(BlendData, WallNormalsPointToTheBlendSide) {
  Block();
  const auto faces = fixtures::face_entities(block.kernel);
  STYBLD_data_s* d = Data();
  EXPECT_EQ(STYBLD_init_face_normal_point(d), 0) << "no walls";
  d->wall1_faces = static_cast<uint32_t*>(SM_alloc(sizeof(uint32_t)));
  d->wall2_faces = static_cast<uint32_t*>(SM_alloc(sizeof(uint32_t)));
  d->wall1_faces[0] = faces.at("top");
  d->wall2_faces[0] = faces.at("bottom");
  d->num_wall1_faces = d->num_wall2_faces = 1;
  // Unreversed, the normals point out of the block: +z on top, -z at the bottom. Each flag turns
  // its own wall only, so reversing wall 1 gives -1 and -1.
  struct Row {
    bool reverse1, reverse2;
    double z1, z2;
  } rows[] = {{false, false, 1, -1}, {true, false, -1, -1}, {false, true, 1, 1}};
  for (const Row& r : rows) {
    // Both flags are set in every row because a new record starts with reverse_normal_1 on.
    d->dialog->reverse_normal_1 = r.reverse1;
    d->dialog->reverse_normal_2 = r.reverse2;
    ASSERT_EQ(STYBLD_init_face_normal_point(d), 1);
    EXPECT_NEAR(d->wall1_normal[2], r.z1, 1e-12);
    EXPECT_NEAR(d->wall2_normal[2], r.z2, 1e-12);
  }
  EXPECT_NEAR(d->wall1_point[2], 40.0, 1e-9);
  EXPECT_NEAR(d->wall1_point[0], 50.0, 1e-9);
}

TEST_F(BlendData, SectionsBecomeOneCurve) {
  STYBLD_data_s* d = Data();
  EXPECT_EQ(STYBLD__profile_to_crv(d, nullptr), nullptr);
  // The second line is drawn from c to b, against the run of the first. Joined properly, the curve
  // goes a, b, c and ends at y = 5; if the line were not turned round, it would end at b with y =
  // 0.
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, c[3] = {10, 5, 0};
  Vorn::CM_profile* two =
      fixtures::curve_profile({fixtures::line_entity(part, a, b), fixtures::line_entity(part, c, b)});
  OZ_CURVE_struct_s* curve = STYBLD__profile_to_crv(d, two);
  ASSERT_NE(curve, nullptr);
  double p[3], q[3];
  EXPECT_EQ(evcrve(curve, 0, curve->range[0], p), 0);
  // The range holds a start and a length, so the end parameter is their sum.
  EXPECT_EQ(evcrve(curve, 0, curve->range[0] + curve->range[1], q), 0);
  EXPECT_NEAR(p[0], 0.0, 1e-9);
  EXPECT_NEAR(q[1], 5.0, 1e-9) << "the second line runs on from the first";
  EXPECT_EQ(d->has_closed_section, 0);
  // The curve belongs to the caller, not to the record or the profile, so each is released
  // separately.
  evcrvf(curve);
  CMP_delete_profile(0, nullptr, two);
}

TEST_F(BlendData, AnAdjacentBlendStartsAtTheLowSecondParameterBoundary) {
  // A bilinear sheet 10 x 10 mm: u along x, v along y, both over [0, 1].
  std::vector<double> poles;
  // The second parameter runs fastest in the pole array. Swapping the loops would swap u and v,
  // and with them the edges expected below. The kernel works in metres, so 0.01 is 10 mm.
  for (int iu = 0; iu < 2; ++iu)
    for (int iv = 0; iv < 2; ++iv) poles.insert(poles.end(), {iu * 0.01, iv * 0.01, 0.0});
  // Each knot counts twice, so 0 and 1 stand for 0, 0, 1, 1, the clamped degree 1 form. Both
  // directions share the two arrays.
  int mult[2] = {2, 2};
  double knots[2] = {0.0, 1.0};
  VX_BSURF_sf_s sf{1, 1, 2, 2, 3, false, poles.data(), VX_BSURF_form_unset_c, 2, 2, mult, mult, knots, knots,
                   VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                   VX_convexity_unset_c};
  int surf = 0, body = 0, n = 0, face = 0;
  ASSERT_EQ(VX_BSURF_create(&sf, &surf), 0);
  ASSERT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0, 0, 1, 1}}, &body), 0);
  Vorn::KernelArray<int> faces, edges;
  ASSERT_EQ(VX_BODY_ask_faces(body, &n, faces.out()), 0);
  ASSERT_EQ(n, 1);
  face = faces[0];
  ASSERT_EQ(VX_BODY_ask_edges(body, &n, edges.out()), 0);
  uint32_t low = 0, high = 0;
  for (int i = 0; i < n; ++i) {
    int curve = 0, kind = 0;
    VX_VECTOR_s ends[2]{};
    logical sense = false;
    ASSERT_EQ(VX_EDGE_ask_geometry(edges[i], false, &curve, &kind, ends, nullptr, &sense), 0);
    // Edges whose ends differ in y run along v and are skipped. The two left lie at y = 0 and y =
    // 0.01, and the 0.005 midway between them tells low from high.
    if (std::fabs(ends[0].y - ends[1].y) > 1e-9) continue;
    (ends[0].y < 0.005 ? low : high) = static_cast<uint32_t>(edges[i]);
  }
  ASSERT_NE(low, 0u);
  ASSERT_NE(high, 0u);
  const auto f = static_cast<uint32_t>(face);
  EXPECT_EQ(STYBLD_is_start_adjacent_blend(f, low), 1);
  EXPECT_EQ(STYBLD_is_start_adjacent_blend(f, high), 0);
  EXPECT_EQ(STYBLD_is_start_adjacent_blend(0, low), 0);
  // Every kernel call failing in turn answers 0.
  const int failed = fixtures::fail_each_kernel_call([&] { return STYBLD_is_start_adjacent_blend(f, low) == 1 ? 0 : 1; });
  // The wrapped call turns answer 1 into 0, the success value, and any other answer into 1, so a
  // failing kernel call has to change the answer to be noticed.
  EXPECT_GE(failed, 4);
  const int made[2] = {body, surf};
  // The sheet was made by direct kernel calls, outside any record, so the test deletes it itself.
  VX_ENTITY_delete(2, made);
}

}  // namespace
