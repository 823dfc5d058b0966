// Styled corner surfaces at the block's corner: a three-sided corner G0 and
// G1 through the entry points, its surface on the three blend edges and
// closing in the apex; the entry points' codes; the trimming of a blend
// along a trim curve; sewing and the preview sew list.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "document/update.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/memory.h"
#include "laws/modl_refit.h"
#include "numerics/vec3.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/surface.h"
#include "shapes/ffu_records.h"
#include "stycorner_fixture.h"
#include "surfaces/styled/corner/stycorner_curves.h"
#include "surfaces/styled/corner/stycorner_surface.h"

namespace {

using namespace stycorner_test;
namespace M = Vorn::Math;

class CornerSurface : public CornerPart {
 protected:
  void TearDown() override {
    for (STYCORNER_data_t* d : records)
      if (d->corner_surface) ev4350(std::exchange(d->corner_surface, nullptr));
    delete_preview_sew_bodies();
    CornerPart::TearDown();
  }

  // A record with its inputs only: the entry points find the rest.
  STYCORNER_data_t* Corner(double side_radius, int continuity, int version = 75) {
    STYCORNER_data_t* d = Record(TopFront(), TopRight(), FrontRight(side_radius), version);
    d->recalc_vertexes = 1;
    CurveSettings(d, continuity);
    return d;
  }

  // The corner surface of the record after its trim inputs and the update;
  // null (the test failing) when a step fails.
  static const BSURF_DATA* Updated(STYCORNER_data_t* d) {
    EXPECT_EQ(STYCORNER_get_trim_inputs(d), 0);
    EXPECT_EQ(STYCORNER_update_geometry(d), 0);
    EXPECT_NE(d->corner_surface, nullptr);
    return d->corner_surface;
  }

  // Every row of the control net ends in the apex at the base corner.
  static void ExpectApexRows(const BSURF_DATA* bs) {
    for (int iv = 0; iv < bs->num_poles_v; ++iv) {
      const double* pole = bs->poles + 4 * ((bs->num_poles_u - 1) * bs->num_poles_v + iv);
      const double p[3] = {pole[0] / pole[3], pole[1] / pole[3], pole[2] / pole[3]};
      ExpectAt(p, {95, 5, 40}, 1e-9, "apex");
    }
  }

  // Largest distance from the surface of samples of the curve.
  static double OffSurface(const BSURF_DATA* bs, const OZ_CURVE_struct_s* c) {
    SURF* surf = SURF_create_bsurf(FFU_copy_a_BSURF_DATA(bs));
    double worst = 0.0;
    for (int i = 0; i <= 20; ++i) {
      double p[3], uv[2] = {0, 0}, foot[3], su[3], sv[3];
      int status = -1;
      EXPECT_EQ(evcrve(c, 0, c->range[0] + i / 20.0 * c->range[1], p), 0);
      if (em76b(surf, p, uv) != 0 || em0158(surf, p, uv, foot, su, sv, &status) != 0 || status != 1) {
        worst = 1e9;
        continue;
      }
      worst = std::max(worst, M::distance(p, foot));
    }
    evsrff(surf);
    return worst;
  }

};

// G0 and G1 three-sided corners: the trim inputs, then the surface; it meets
// the two trim curves and the bottom curve and every row of its net ends in
// the apex at the base corner.
TEST_F(CornerSurface, ThreeSidedCornerG0AndG1) {
  for (const int continuity : {0, 1}) {
    SCOPED_TRACE(continuity);
    STYCORNER_data_t* d = Corner(5, continuity);
    ASSERT_EQ(STYCORNER_get_trim_inputs(d), 0);
    EXPECT_EQ(d->recalc_vertexes, 0);
    ASSERT_EQ(STYCORNER_update_geometry(d), 0);
    const BSURF_DATA* bs = d->corner_surface;
    ASSERT_NE(bs, nullptr);
    EXPECT_LT(OffSurface(bs, d->trimcurves[0].curve), 0.01);
    EXPECT_LT(OffSurface(bs, d->trimcurves[1].curve), 0.01);
    EXPECT_LT(OffSurface(bs, d->bottomcurve.curve), 0.01);
    ExpectApexRows(bs);
    // A second update keeps the curves and makes a new surface.
    const OZ_CURVE_struct_s* trim = d->trimcurves[0].curve;
    ASSERT_EQ(STYCORNER_update_geometry(d), 0);
    EXPECT_EQ(d->trimcurves[0].curve, trim);
    ASSERT_NE(d->corner_surface, nullptr);
  }
}

// The entry points' codes, each from a record that fails one step.
TEST_F(CornerSurface, EntryPointCodes) {
  REBUILD_data_s rebuild{};
  rebuild.u_method = 1;
  struct Case {
    const char* name;
    bool trim_inputs_first;
    void (*change)(STYCORNER_data_t*, REBUILD_data_s*);
    int code;
  };
  const Case cases[] = {
      {"no base faces", false, [](STYCORNER_data_t* d, REBUILD_data_s*) { d->num_base_faces = 0; }, STYCORNER_ERR_base},
      {"trim curve 0", true, [](STYCORNER_data_t* d, REBUILD_data_s*) { d->trimcurves[0].option.type = 9; },
       STYCORNER_ERR_trim_0},
      {"trim curve 1", true, [](STYCORNER_data_t* d, REBUILD_data_s*) { d->trimcurves[1].option.type = 9; },
       STYCORNER_ERR_trim_1},
      {"bottom curve", true,
       [](STYCORNER_data_t* d, REBUILD_data_s*) { d->bottomcurve.end.curve_a = d->bottomcurve.end.curve_b = nullptr; },
       STYCORNER_ERR_bottom},
      {"vertexes together", true,
       [](STYCORNER_data_t* d, REBUILD_data_s*) { M::copy(d->vertexes[0].point, d->vertexes[1].point); },
       STYCORNER_ERR_top},
      {"rebuild of three sides", true, [](STYCORNER_data_t* d, REBUILD_data_s* r) { d->rebuild_data = r; },
       STYCORNER_ERR_no_rebuild},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    STYCORNER_data_t* d = Corner(5, 1);
    if (k.trim_inputs_first) {
      ASSERT_EQ(STYCORNER_get_trim_inputs(d), 0);
      for (char& f : d->recalc_trim) f = 1;
      d->recalc_bottom = d->recalc_top = 1;
    }
    k.change(d, &rebuild);
    EXPECT_EQ(k.trim_inputs_first ? STYCORNER_update_geometry(d) : STYCORNER_get_trim_inputs(d), k.code);
    EXPECT_EQ(d->corner_surface, nullptr);
  }
  // Blends whose first pair does not meet.
  STYCORNER_data_t* apart = Corner(5, 1);
  apart->blends[2].face = apart->blends[1].face;
  apart->blends[1].face = BackRight();
  EXPECT_EQ(STYCORNER_get_trim_inputs(apart), STYCORNER_ERR_vertex_0);
}

// Sewing: one body comes back as it is; two sheets with a common edge sew
// into one (a copy listed for the preview when asked); sheets apart do not.
TEST_F(CornerSurface, Sewing) {
  int one = PlaneSheet({0, 0, 100}, {0, 0, 1}, {1, 0, 0}, 0, 0, 10, 10);
  int* sewn = nullptr;
  ASSERT_EQ(STYCORNER_sew_bodies(1, &one, false, &sewn, nullptr), 0);
  ASSERT_NE(sewn, nullptr);
  EXPECT_EQ(sewn[0], one);
  SM_free(sewn);
  EXPECT_EQ(STYCORNER_sew_bodies(0, &one, false, &sewn, nullptr), 0);
  EXPECT_EQ(sewn, nullptr);

  int pair[2] = {one, PlaneSheet({0, 0, 100}, {0, 0, 1}, {1, 0, 0}, 10, 0, 20, 10)};
  ASSERT_EQ(STYCORNER_sew_bodies(2, pair, true, &sewn, nullptr), 0);
  ASSERT_NE(sewn, nullptr);
  const int preview = sewn[0];
  SM_free(sewn);
  logical alive = false;
  VX_ENTITY_is(pair[0], &alive);
  EXPECT_TRUE(alive) << "copies were sewn";
  VX_ENTITY_is(preview, &alive);
  EXPECT_TRUE(alive);
  delete_preview_sew_bodies();
  VX_ENTITY_is(preview, &alive);
  EXPECT_FALSE(alive) << "the preview body is deleted with the list";

  int apart[2] = {one, PlaneSheet({0, 0, 100}, {0, 0, 1}, {1, 0, 0}, 50, 50, 60, 60)};
  const std::string before = fixtures::dump_all();
  EXPECT_EQ(STYCORNER_sew_bodies(2, apart, true, &sewn, nullptr), STYCORNER_ERR_sew);
  EXPECT_EQ(sewn, nullptr);
  EXPECT_EQ(fixtures::dump_all(), before) << "the copies are gone";
  EXPECT_EQ(STYCORNER_sew_faces(0, nullptr, false, &sewn, nullptr), STYCORNER_ERR_sew);

  // Unique bodies in order of first appearance.
  int tags[5] = {3, 1, 3, 2, 1}, n = 0, *unique = nullptr;
  ASSERT_EQ(STYCORNER_find_unique_bodies(5, tags, &n, &unique), 0);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(unique[0], 3);
  EXPECT_EQ(unique[1], 1);
  EXPECT_EQ(unique[2], 2);
  SM_free(unique);
  EXPECT_EQ(STYCORNER_find_unique_bodies(0, tags, &n, &unique), 1);
  EXPECT_EQ(STYCORNER_find_unique_body_from_faces(0, tags, &n, &unique), STYCORNER_LOCAL_no_body);
}

// The preview list: a removed body is not deleted with the others.
TEST_F(CornerSurface, PreviewSewList) {
  std::vector<int> bodies;
  for (int i = 0; i < 120; ++i) bodies.push_back(PlaneSheet({0, 0, 200.0 + i}, {0, 0, 1}, {1, 0, 0}, 0, 0, 1, 1));
  for (const int b : bodies) add_preview_sew_body(b);
  remove_a_sew_body(bodies[3]);
  remove_a_sew_body(12345);
  delete_preview_sew_bodies();
  for (size_t i = 0; i < bodies.size(); ++i) {
    logical alive = false;
    VX_ENTITY_is(bodies[i], &alive);
    EXPECT_EQ(alive, i == 3) << i;
  }
}

// A blend face trimmed along trim curve 0 keeps the side of the keep point;
// a curve that misses the face leaves it untouched.
TEST_F(CornerSurface, TrimmingABlendFace) {
  STYCORNER_data_t* d = Corner(8, 1);
  ASSERT_EQ(STYCORNER_get_trim_inputs(d), 0);
  const int face = d->trimcurves[0].ovrtx.face;
  unsigned body = 0;
  int kept = 0;
  const double far[6] = {0, 100, 100, 10, 100, 100};
  const Vorn::CurveRecord miss(STYCORNER_thru_2_pts(far));
  double keep[3] = {50, 1.5, 39};
  const std::string before = fixtures::dump_all();
  EXPECT_EQ(STYCORNER__trim_input_blend_face_with_trimcurve(static_cast<unsigned>(face), 0, miss.get(), keep, &body,
                                                             &kept),
            1);
  EXPECT_EQ(fixtures::dump_all(), before);
  // The keep point lies on the front blend left of the trim curve, which
  // runs from (92, 0, 35) to the base corner (95, 5, 40).
  const double r = 5.0;
  keep[0] = 50;
  keep[1] = 5 - r * std::sin(0.7);
  keep[2] = 35 + r * std::cos(0.7);
  ASSERT_EQ(STYCORNER__trim_input_blend_face_with_trimcurve(static_cast<unsigned>(face), 0, d->trimcurves[0].curve,
                                                             keep, &body, &kept),
            0);
  EXPECT_NE(kept, 0);
  VX_BOX_s box{};
  ASSERT_EQ(VX_TOPOL_find_box(kept, &box), 0);
  EXPECT_NEAR(box.coord[0] / fixtures::kMillimetre, 0.0, 1e-3);
  EXPECT_LT(box.coord[3] / fixtures::kMillimetre, 95.0 + 1e-3);
  EXPECT_GT(box.coord[3] / fixtures::kMillimetre, 92.0 - 1e-3);
  int n = 0;
  int* faces = nullptr;
  int sheet = 0;
  ASSERT_EQ(VX_FACE_ask_body(kept, &sheet), 0);
  ASSERT_EQ(VX_BODY_ask_faces(sheet, &n, &faces), 0);
  EXPECT_EQ(n, 1) << "the other side is gone";
  VX_MEMORY_free(faces);
}

// The base and wall trim curve: trim curve 0, the top curve when it has a
// length, and trim curve 1 back down, joined; the imprints undone.
TEST_F(CornerSurface, BaseAndWallTrimCurve) {
  for (const double r : {5.0, 8.0}) {
    SCOPED_TRACE(r);
    STYCORNER_data_t* d = Corner(r, 1);
    ASSERT_EQ(STYCORNER_get_trim_inputs(d), 0);
    if (r == 8.0) {
      ASSERT_EQ(STYCONRER_set_default_openvertex_position(d), 0);
      for (char& f : d->recalc_trim) f = 1;
      d->recalc_top = 1;
      ASSERT_EQ(STYCORNER_get_trim_inputs(d), 0);
    }
    OZ_CURVE_struct_s* made = nullptr;
    ASSERT_EQ(STYCORNER_base_wall_trim_curve(d, false, nullptr, &made), 0);
    const Vorn::CurveRecord joined(made);
    const std::string before = fixtures::dump_all();
    OZ_CURVE_struct_s* again = nullptr;
    ASSERT_EQ(STYCORNER_base_wall_trim_curve(d, false, nullptr, &again), 0);
    evcrvf(again);
    EXPECT_EQ(fixtures::dump_all(), before);
    double p[3];
    ASSERT_EQ(evcrve(made, 0, made->range[0], p), 0);
    ExpectAt(p, {100 - r, 0, 35}, 1e-5, "start at trim curve 0's vertex");
    ASSERT_EQ(evcrve(made, 0, made->range[0] + made->range[1], p), 0);
    ExpectAt(p, {100, r, 35}, 1e-5, "end at trim curve 1's vertex");
    // It passes through both open vertexes.
    for (const STYCORNER_OPEN_VRTX_s& o : d->open_vertexes) {
      double t = 0.0, foot[3];
      ASSERT_EQ(EVC_ask_closest_point(made, o.point, 0, &t, foot), 0);
      EXPECT_LT(M::distance(foot, o.point), 1e-5);
    }
  }
}

// A four-sided corner: the surface meets all four boundary curves; a keep
// point on the front blend lies beside trim curve 0 off the corner surface;
// an open vertex moved along its base edge gives a trim point halfway to the
// end of the edge away from its default place (the base corner), none while
// it stands there.
TEST_F(CornerSurface, FourSidedCornerAndKeepPoints) {
  STYCORNER_data_t* d = Corner(8, 1);
  ASSERT_EQ(STYCORNER_get_trim_inputs(d), 0);
  ASSERT_EQ(STYCONRER_set_default_openvertex_position(d), 0);
  for (char& f : d->recalc_trim) f = 1;
  d->recalc_top = 1;
  ASSERT_EQ(STYCORNER_update_geometry(d), 0);
  EXPECT_EQ(d->num_sides, 4);
  const BSURF_DATA* bs = d->corner_surface;
  ASSERT_NE(bs, nullptr);
  for (const OZ_CURVE_struct_s* c :
       {d->trimcurves[0].curve, d->trimcurves[1].curve, d->bottomcurve.curve, d->topcurve.curve})
    EXPECT_LT(OffSurface(bs, c), 0.01);

  double keep[3];
  ASSERT_TRUE(STYCORNER_find_region_preference_point_on_face(static_cast<unsigned>(d->trimcurves[0].ovrtx.face),
                                                             d->trimcurves[0].curve, d->corner_surface, 0.01, keep));
  EXPECT_LT(keep[0], 92.0);
  EXPECT_GT(keep[0], 91.9);
  EXPECT_NEAR(std::hypot(keep[1] - 5.0, keep[2] - 35.0), 5.0, 1e-6) << "on the front blend";

  double point[3];
  double moved[3] = {90, 5, 40}, tangent[3];
  ASSERT_EQ(STYCORNER_move_openvertex_to_point(&d->open_vertexes[0], moved, tangent), 0);
  ASSERT_TRUE(STYCORNER__find_trimpoint(d, 0, point));
  ExpectAt(point, {45, 5, 40}, 1e-6, "halfway to the far end");
  ASSERT_EQ(STYCORNER_move_openvertex_to_point(&d->open_vertexes[0], d->open_vertexes[0].default_point, tangent), 0);
  EXPECT_FALSE(STYCORNER__find_trimpoint(d, 0, point));
}

// Largest angle (degrees) between the corner surface's normal and the
// blend face's along the inner part of a curve on both.
double CreaseAlong(const BSURF_DATA* bs, const OZ_CURVE_struct_s* c, int face_tag) {
  SURF* surf = SURF_create_bsurf(FFU_copy_a_BSURF_DATA(bs));
  double worst = 0.0;
  for (int i = 2; i <= 18; ++i) {
    double p[3], uv[2] = {0, 0}, foot[3], su[3], sv[3], n[3], m[3], a[3], b[3];
    int status = -1;
    EXPECT_EQ(evcrve(c, 0, c->range[0] + i / 20.0 * c->range[1], p), 0);
    EXPECT_EQ(em76b(surf, p, uv), 0);
    EXPECT_EQ(em0158(surf, p, uv, foot, su, sv, &status), 0);
    M::cross(su, sv, n);
    double fuv[2], du[3], dv[3], on[3];
    EXPECT_EQ(em700p(static_cast<tag_t>(face_tag), p, &status, fuv, du, dv, on), 0);
    M::cross(du, dv, m);
    if (!M::unit(n, 1e-12, a) || !M::unit(m, 1e-12, b)) {
      worst = 180.0;
      continue;
    }
    worst = std::max(worst, std::acos(std::min(1.0, std::fabs(M::dot(a, b)))) * 180.0 / M_PI);
  }
  evsrff(surf);
  return worst;
}

// Corners of an older version and rebuilt corners go through the mesh
// constructor: a G1 three-sided corner of version 45 meets its trim and
// bottom curves, closes in the apex and is tangent to the three blends; a
// four-sided corner rebuilt to a refit keeps its boundary, and the refit
// record carries the walls.
TEST_F(CornerSurface, OlderVersionAndRebuiltCornersThroughTheMeshConstructor) {
  STYCORNER_data_t* d = Corner(5, 1, 45);
  const BSURF_DATA* bs = Updated(d);
  ASSERT_NE(bs, nullptr);
  for (const OZ_CURVE_struct_s* c : {d->trimcurves[0].curve, d->trimcurves[1].curve, d->bottomcurve.curve})
    EXPECT_LT(OffSurface(bs, c), 0.01);
  EXPECT_LT(CreaseAlong(bs, d->trimcurves[0].curve, d->trimcurves[0].ovrtx.face_tag), 1.0);
  EXPECT_LT(CreaseAlong(bs, d->trimcurves[1].curve, d->trimcurves[1].ovrtx.face_tag), 1.0);
  ExpectApexRows(bs);

  STYCORNER_data_t* four = Corner(8, 1);
  ASSERT_EQ(STYCORNER_get_trim_inputs(four), 0);
  ASSERT_EQ(STYCONRER_set_default_openvertex_position(four), 0);
  for (char& f : four->recalc_trim) f = 1;
  four->recalc_top = 1;
  REBUILD_data_s* rebuild = nullptr;
  REBUILD_init_api_data(0, &rebuild);
  ASSERT_NE(rebuild, nullptr);
  rebuild->u_method = rebuild->v_method = 1;
  four->rebuild_data = rebuild;
  EXPECT_EQ(STYCORNER_update_geometry(four), 0);
  ASSERT_NE(four->corner_surface, nullptr);
  EXPECT_EQ(four->num_sides, 4);
  for (const OZ_CURVE_struct_s* c :
       {four->trimcurves[0].curve, four->trimcurves[1].curve, four->bottomcurve.curve, four->topcurve.curve})
    EXPECT_LT(OffSurface(four->corner_surface, c), 0.01 + rebuild->distance_tolerance);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(rebuild->constraint_orders[k], 1) << k;
  EXPECT_EQ(rebuild->constraint_sides[3], four->base_body);
  EXPECT_EQ(rebuild->fourth_tolerance, rebuild->distance_tolerance);
  four->rebuild_data = nullptr;
  REBUILD_init_api_data(1, &rebuild);
}

// A corner curve's kernel curve: a new one along a line record, through a
// curve entity logged for deletion; the one a kernel-curve record holds;
// none for no record. Each kernel call failing in turn gives 1 or a sound
// curve and leaves nothing once the logged entities are deleted.
TEST_F(CornerSurface, KernelCurveOfACornerCurve) {
  const double ends[6] = {10, 20, 30, 40, 20, 30};
  const Vorn::CurveRecord line(STYCORNER_thru_2_pts(ends));
  int kernel = 0;
  ASSERT_EQ(STYCORNER_create_kv_curve(line.get(), &kernel), 0);
  ASSERT_NE(kernel, 0);
  VX_VECTOR_s at[2]{};
  ASSERT_TRUE(fixtures::curve_ends(kernel, at));
  for (int e = 0; e < 2; ++e) {
    const double p[3] = {at[e].x / fixtures::kMillimetre, at[e].y / fixtures::kMillimetre,
                         at[e].z / fixtures::kMillimetre};
    ExpectAt(p, {ends[3 * e], ends[3 * e + 1], ends[3 * e + 2]}, 1e-9, "end");
  }
  VX_INTERVAL_s interval{};
  ASSERT_EQ(VX_CURVE_ask_interval(kernel, &interval), 0);
  const Vorn::CurveRecord wrapped(EVC_create_kernel_curve(kernel, interval.low, interval.high, 0));
  int held = 0;
  ASSERT_EQ(STYCORNER_create_kv_curve(wrapped.get(), &held), 0);
  EXPECT_EQ(held, kernel);
  EXPECT_EQ(VX_ENTITY_delete(1, &kernel), 0);
  EXPECT_EQ(STYCORNER_create_kv_curve(nullptr, &held), 1);
  EXPECT_EQ(held, 0);
  UPDATE_do_delete_no_update();

  const std::string before = fixtures::dump_all();
  int made = 0, failures = 0;
  auto convert = [&] { return STYCORNER_create_kv_curve(line.get(), &made); };
  auto clean = [&] {
    if (made != 0) {
      EXPECT_EQ(VX_ENTITY_delete(1, &made), 0);
    }
    made = 0;
    UPDATE_do_delete_no_update();
  };
  const long calls = fixtures::count_kernel_calls([&] { convert(); });
  clean();
  ASSERT_GT(calls, 0);
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, nullptr,
      [&] {
        // A failure the conversion does not need passes unnoticed; any other
        // gives 1 and no curve.
        if (convert() == 0) {
          logical alive = false;
          VX_ENTITY_is(made, &alive);
          EXPECT_TRUE(alive);
        } else {
          EXPECT_EQ(made, 0);
          ++failures;
        }
      },
      [&](long) {
        clean();
        EXPECT_EQ(fixtures::dump_all(), before);
      });
  EXPECT_GT(failures, 0);
}

// A curvature-continuous three-sided corner (of version 45: the blends of
// the block meet at right angles, so their curvatures disagree at the
// corners and the newer fitter refuses G2 walls there). Each side bends
// across as the blend it lies on: every blend is a cylinder of radius 5
// whose side curve runs round it, so its normal curvature in the cross
// direction d is (d . (N x A))^2 / (5 |d|^2), N its normal, A its axis. At the
// two bottom corners that is 0 (straight up the side blend's axis), as the
// trim curves' curvature-continuous ends are there, and not the 1/5 the
// trim curves take a little way up.
TEST_F(CornerSurface, CurvatureContinuousCornerTakesTheBlendsNormalCurvature) {
  STYCORNER_data_t* d = Corner(5, 2, 45);
  const BSURF_DATA* bs = Updated(d);
  ASSERT_NE(bs, nullptr);
  const double u0 = bs->knots_u[bs->order_u - 1], u1 = bs->knots_u[bs->num_poles_u];
  const double v0 = bs->knots_v[bs->order_v - 1], v1 = bs->knots_v[bs->num_poles_v];
  // |normal curvature| of the surface and of the blend of the given axis
  // across the side at the fractions (a, b), across along u (0) or v (1).
  auto across = [&](double a, double b, int along, V3 axis) {
    double e[18], n[3], unit[3] = {}, round[3];
    EXPECT_EQ(ev4300(bs, u0 + a * (u1 - u0), v0 + b * (v1 - v0), 2, e), 0);
    M::cross(e + 3, e + 6, n);
    EXPECT_TRUE(M::unit(n, 1e-12, unit));
    const double* cross = along == 0 ? e + 3 : e + 6;
    const double* second = along == 0 ? e + 9 : e + 12;  // Suu, Svv
    const double a3[3] = {axis.x, axis.y, axis.z};
    M::cross(unit, a3, round);
    const double dd = M::dot(cross, cross), dt = M::dot(cross, round);
    return std::pair{std::fabs(M::dot(second, unit)) / dd, dt * dt / (5.0 * dd)};
  };
  const V3 side_axis{0, 0, 1}, front_axis{1, 0, 0}, right_axis{0, 1, 0};
  double at[3];
  ASSERT_EQ(ev4300(bs, u0, v0, 0, at), 0);
  ExpectAt(at, {95, 0, 35}, 1e-5, "bottom corner");
  ASSERT_EQ(ev4300(bs, u0, v1, 0, at), 0);
  ExpectAt(at, {100, 5, 35}, 1e-5, "bottom corner");
  for (const double t : {0.0, 1.0}) {
    const auto [surface, blend] = across(0, t, 0, side_axis);
    EXPECT_NEAR(blend, 0.0, 1e-6);
    EXPECT_LT(surface, 0.01) << "up the trim curve at a bottom corner";
  }
  for (const double t : {0.3, 0.4, 0.5, 0.6, 0.7}) {
    SCOPED_TRACE(t);
    const auto side = across(0, t, 0, side_axis), trim0 = across(t, 0, 1, front_axis),
               trim1 = across(t, 1, 1, right_axis);
    EXPECT_NEAR(side.first, side.second, 0.01) << "across the side blend";
    EXPECT_NEAR(trim0.first, trim0.second, 0.01) << "across trim curve 0";
    EXPECT_NEAR(trim1.first, trim1.second, 0.01) << "across trim curve 1";
  }
  EXPECT_LT(CreaseAlong(bs, d->trimcurves[0].curve, d->trimcurves[0].ovrtx.face_tag), 1.0);
  EXPECT_LT(CreaseAlong(bs, d->trimcurves[1].curve, d->trimcurves[1].ovrtx.face_tag), 1.0);
  for (const OZ_CURVE_struct_s* c : {d->trimcurves[0].curve, d->trimcurves[1].curve, d->bottomcurve.curve})
    EXPECT_LT(OffSurface(bs, c), 0.01);
  ExpectApexRows(bs);
}

}  // namespace
