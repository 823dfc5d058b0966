// The styled corner's open vertexes: their default places on the base edges,
// their moves to the far ends of the blends' iso curves, the crossing test
// of the lines to their vertexes, their oriented tangents and side test;
// and the drag-handle frames and tangent lines the caller shows.

#include <algorithm>
#include <cmath>

#include "foundry/holders.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve_part.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "surfaces/styled/corner/stycorner_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;
using namespace stycorner;

namespace {


// Gives radians from 0 to pi, with no sign. A null vector gives 0 instead of failing, so callers
// read it as aligned with the other vector.
double AngleBetween(const double a[3], const double b[3]) {
  double ua[3], ub[3];
  if (!M::unit(a, 1e-15, ua) || !M::unit(b, 1e-15, ub)) return 0.0;
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
  // clamp keeps it in range.
  return std::acos(std::clamp(M::dot(ua, ub), -1.0, 1.0));
}

// A kernel B-curve of the record (the caller deletes it) and its interval;
// 0 when none can be made.
int KernelCurveOf(const OZ_CURVE_struct_s* curve, VX_INTERVAL_s* interval) {
  // The curve is first converted to B-curve data, so a curve record of another type also gets a
  // kernel curve.
  int error = 0;
  Vorn::BCurveData data(em0960(curve, 1, &error));
  if (!data.get() || error != 0) return 0;
  const int made = static_cast<int>(BC_generate_eid(nullptr, data.get(), 0));
  if (made == 0) return 0;
  // A curve without its interval is of no use to the intersection test, so it is deleted here; on
  // 0 the caller has nothing to clean up.
  if (KernelCode([&] { return VX_CURVE_ask_interval(made, interval); }) != 0) {
    Vorn::DeleteScratchEntity(made);
    return 0;
  }
  return made;
}

// The far end of the iso curve of the open vertex's face through its
// vertex: point and tangent (part units).
int IsoEnd(const STYCORNER_OPEN_VRTX_s& ov, const STYCORNER_VERTEX_s& vertex, double point[3], double tangent[3]) {
  // The face's surface is evaluated to find the vertex's u and v; the iso curve through it then
  // runs across the whole face. Each failure gives the same code, and point and tangent count only
  // when 0 is returned.
  SURF* raw = nullptr;
  if (kfp_srf(ov.face_tag, &raw, 1e-8) != 0 || !raw) return STYCORNER_LOCAL_no_vertex;
  const Vorn::Owned<SURF, evsrff> surf(raw);
  double uv[2], foot[3], su[3], sv[3];
  int status = -1;
  // A zero return code is not enough: the projection has to report status 1 as well before uv is
  // used.
  if (em76b(raw, vertex.point, uv) != 0 || em0158(raw, vertex.point, uv, foot, su, sv, &status) != 0 || status != 1)
    return STYCORNER_LOCAL_no_vertex;
  const double u_size = raw->u_range[1] - raw->u_range[0];
  // The iso at fixed u is taken unless the vertex sits on a u border, where that iso would run
  // along the border itself; then the iso at fixed v is used. With a u range of 0 to 2 the margin
  // is 2e-5, so u = 0.5 takes the first and u = 0.00001 the second.
  const bool inner_u = uv[0] - raw->u_range[0] >= 1e-5 * u_size && raw->u_range[1] - uv[0] >= 1e-5 * u_size;
  Vorn::CurveRecord iso(inner_u ? kfp_iso(ov.face_tag, 1, uv[0], 1e-8) : kfp_iso(ov.face_tag, 2, uv[1], 1e-8));
  if (!iso.get()) return STYCORNER_LOCAL_no_vertex;
  double start[3], d_start[3];
  if (!CurveAt(iso.get(), 0.0, start, d_start)) return STYCORNER_LOCAL_no_vertex;
  // The iso may run either way, so the end that coincides with the vertex is ruled out and the
  // other one returned. The tangent keeps the curve's own sense; it is not turned to point away
  // from the vertex.
  if (M::distance(start, vertex.point) <= srfc1[0]) {
    if (!CurveAt(iso.get(), 1.0, point, tangent)) return STYCORNER_LOCAL_no_vertex;
  } else {
    M::copy(start, point);
    M::copy(d_start, tangent);
  }
  return 0;
}

// The open vertex's vertex and the other open vertex's.
int VertexesOf(const STYCORNER_OPEN_VRTX_s* ovs, const STYCORNER_VERTEX_s* vertexes, int index,
               STYCORNER_VERTEX_s* own, STYCORNER_VERTEX_s* other) {
  // The index is checked before it is used, because 1 - index names the other open vertex only for
  // 0 and 1.
  if (index != 0 && index != 1) return STYCORNER_LOCAL_failed;
  if (const int code = STYCORNER_find_openvertex_vertex(&ovs[index], vertexes, own)) return code;
  return STYCORNER_find_openvertex_vertex(&ovs[1 - index], vertexes, other);
}

}  // namespace

extern "C" {

// Compares the default places, not the current ones, so moving an open vertex does not change the
// answer. A null record gives false.
bool STYCORNER__is_base_intersect(STYCORNER_data_t* d) {
  return d && M::distance(d->open_vertexes[0].default_point, d->open_vertexes[1].default_point) < srfc1[0];
}

// Looks at the current points: 4 when they are at least 1e-6 apart, 3 when they have run together
// or there is no record.
int STYCORNER_get_geom_state_from_frec(STYCORNER_data_t* d) {
  if (!d) return 3;
  return M::distance(d->open_vertexes[0].point, d->open_vertexes[1].point) >= 1e-6 ? 4 : 3;
}

// For each trim curve, a line is laid along the tangent of the vertex's other edge curve, and the
// open vertex goes to the point of its own curve nearest to that line. The results then replace
// the open vertexes of the trim curves, the record and the top curve, so that all of them agree.
int STYCONRER_set_default_openvertex_position(STYCORNER_data_t* d) {
  if (!d) return STYCORNER_LOCAL_failed;
  auto is_trim_face = [&](int face) {
    return SameFace(face, d->trimcurves[0].ovrtx.face) || SameFace(face, d->trimcurves[1].ovrtx.face);
  };
  if (!is_trim_face(d->open_vertexes[0].face) || !is_trim_face(d->topcurve.start.face)) return STYCORNER_LOCAL_failed;
  // Worked on copies: a failure leaves both open vertexes where they were.
  STYCORNER_OPEN_VRTX_s placed[2] = {d->trimcurves[0].ovrtx, d->trimcurves[1].ovrtx};
  for (int k = 0; k < 2; ++k) {
    STYCORNER_OPEN_VRTX_s& ov = placed[k];
    const STYCORNER_VERTEX_s& v = d->trimcurves[k].vertex;
    // The edge that belongs to the blend which is not the open vertex's face. If the open vertex's
    // face is blend_a's, curve_b and param_b are taken, and the reverse for blend_b; if it is
    // neither's, other stays null and the whole call fails below.
    const OZ_CURVE_struct_s* other = nullptr;
    double t = 0.0;
    if (SameFace(ov.face, v.blend_a.face)) {
      other = v.curve_b;
      t = v.param_b;
    } else if (SameFace(ov.face, v.blend_b.face)) {
      other = v.curve_a;
      t = v.param_a;
    }
    double p[3], d1[3], dir[3];
    if (!other || !ov.curve || !CurveAt(other, t, p, d1) || !M::unit(d1, 1e-15, dir)) return STYCORNER_LOCAL_failed;
    // The kernel works in its own units: positions are multiplied by pxsfac[0] going in and by
    // pxsfac[1] coming out, while the unit direction is not scaled.
    const VX_LINE_sf_s sf{{p[0] * pxsfac[0], p[1] * pxsfac[0], p[2] * pxsfac[0]}, {dir[0], dir[1], dir[2]}};
    int line = 0;
    if (KernelCode([&] { return VX_LINE_create(&sf, &line); }) != 0) return STYCORNER_LOCAL_failed;
    const Vorn::ScratchEntity line_entity(line);
    VX_INTERVAL_s iv{};
    const Vorn::ScratchEntity curve_entity(KernelCurveOf(ov.curve, &iv));
    if (curve_entity.get() == 0) return STYCORNER_LOCAL_failed;
    int result = 0;
    VX_range_r_s range{};
    if (KernelCode([&] { return VX_GEOM_range(curve_entity.get(), line, nullptr, &result, &range); }) != 0 ||
        result != VX_range_result_found_c)
      return STYCORNER_LOCAL_failed;
    // The first end of the range result belongs to the first entity passed, the open vertex's
    // curve, so this point lies on that curve and not on the line.
    const double q[3] = {range.end[0].vector.x * pxsfac[1], range.end[0].vector.y * pxsfac[1],
                         range.end[0].vector.z * pxsfac[1]};
    double s = 0.0, foot[3];
    int status = -1;
    // The kernel's answer is a point only, so its parameter is searched for on the record's curve,
    // starting from the open vertex's present parameter. The search works in curve parameters,
    // hence the conversion before it and the one back after it.
    if (em015a(ov.curve, q, CurveParameter(ov.curve, ov.param), &s, foot, nullptr, &status) != 0 || status != 1)
      return STYCORNER_LOCAL_failed;
    M::copy(q, ov.point);
    ov.param = NormalisedParameter(ov.curve, s);
  }
  // Reached only when both places were found. Point and parameter are written together, since each
  // describes the same spot on the curve.
  for (int k = 0; k < 2; ++k) {
    d->trimcurves[k].ovrtx.param = placed[k].param;
    M::copy(placed[k].point, d->trimcurves[k].ovrtx.point);
  }
  // Open vertexes are matched by face, not by index, because the record and the top curve may list
  // them in another order than the trim curves. A face that is not the first trim curve's takes
  // the second's.
  auto by_face = [&](int face) -> const STYCORNER_OPEN_VRTX_s& {
    return SameFace(face, placed[0].face) ? d->trimcurves[0].ovrtx : d->trimcurves[1].ovrtx;
  };
  const STYCORNER_OPEN_VRTX_s first = by_face(d->open_vertexes[0].face);
  const STYCORNER_OPEN_VRTX_s second = by_face(d->open_vertexes[1].face);
  const STYCORNER_OPEN_VRTX_s start = by_face(d->topcurve.start.face);
  const STYCORNER_OPEN_VRTX_s end = by_face(d->topcurve.end.face);
  // The whole structure is copied, so curve, parameter, point and face stay consistent with one
  // another.
  d->open_vertexes[0] = first;
  d->open_vertexes[1] = second;
  d->topcurve.start = start;
  d->topcurve.end = end;
  return 0;
}

// Both moves are made on copies and stored only when the second has succeeded; an error on either
// leaves the record as it was. CopyOpenVertexes must follow the store, or the trim and top curves
// would keep the former places.
int STYCORNER__update_openvertex_for_nointc(STYCORNER_data_t* d) {
  if (!d) return STYCORNER_LOCAL_failed;
  STYCORNER_OPEN_VRTX_s moved[2] = {d->open_vertexes[0], d->open_vertexes[1]};
  for (STYCORNER_OPEN_VRTX_s& ov : moved) {
    STYCORNER_VERTEX_s vertex{};
    if (const int code = STYCORNER_find_openvertex_vertex(&ov, d->vertexes, &vertex)) return code;
    double point[3], tangent[3];
    if (const int code = IsoEnd(ov, vertex, point, tangent)) return code;
    if (const int code = STYCORNER_move_openvertex_to_point(&ov, point, tangent)) return code;
  }
  d->open_vertexes[0] = moved[0];
  d->open_vertexes[1] = moved[1];
  CopyOpenVertexes(d);
  return 0;
}

// Tests whether the segments from each open vertex to its vertex cross. A flag set for an open
// vertex puts the far end of its iso curve in place of its current point, so a move can be tried
// without changing the record.
int STYCORNER_is_self_intersect_for_iso(STYCORNER_data_t* d, bool iso_end_0, bool iso_end_1, bool* crosses) {
  if (!d || !crosses) return STYCORNER_LOCAL_failed;
  *crosses = false;
  // a holds the outer ends and b the vertexes, both indexed by open vertex.
  double a[2][3], b[2][3];
  for (int k = 0; k < 2; ++k) {
    const STYCORNER_OPEN_VRTX_s& ov = d->open_vertexes[k];
    STYCORNER_VERTEX_s vertex{};
    if (const int code = STYCORNER_find_openvertex_vertex(&ov, d->vertexes, &vertex)) return code;
    M::copy(vertex.point, b[k]);
    if (k == 0 ? iso_end_0 : iso_end_1) {
      double tangent[3];
      if (const int code = IsoEnd(ov, vertex, a[k], tangent)) return code;
    } else {
      M::copy(ov.point, a[k]);
    }
  }
  // Coinciding outer ends would meet by construction; they are reported as no crossing.
  if (M::distance2(a[0], a[1]) <= 1e-12) return 0;
  // B1 into the plane of A0, A1 and B0.
  double e[3], f[3], n[3], normal[3];
  M::difference(a[1], a[0], e);
  M::difference(b[0], a[1], f);
  M::cross(e, f, n);
  // If the three points lie on one line they define no plane, and B1 stays where it is.
  if (M::unit(n, 1e-15, normal)) {
    double w[3];
    M::difference(b[1], a[0], w);
    // Signed height of B1 above the plane. Two lines in space nearly always pass each other, so
    // without the flattening the intersection would find nothing. With the plane at z = 0 and B1
    // at z = 0.2, h is 0.2 and B1 drops to z = 0.
    const double h = M::dot(w, normal);
    if (std::fabs(h) > 1e-8) M::add_scaled(b[1], -h, normal, b[1]);
  }
  const double line_0[6] = {a[0][0], a[0][1], a[0][2], b[0][0], b[0][1], b[0][2]};
  const double line_1[6] = {a[1][0], a[1][1], a[1][2], b[1][0], b[1][1], b[1][2]};
  Vorn::CurveRecord l0(STYCORNER_thru_2_pts(line_0)), l1(STYCORNER_thru_2_pts(line_1));
  VX_INTERVAL_s i0{}, i1{};
  const Vorn::ScratchEntity k0(KernelCurveOf(l0.get(), &i0)), k1(KernelCurveOf(l1.get(), &i1));
  if (k0.get() == 0 || k1.get() == 0) return STYCORNER_LOCAL_failed;
  int count = 0;
  // Only the number of intersections is wanted, so the result arrays are passed as null. The
  // intervals limit the test to the segments between the points.
  if (KernelCode([&] {
        return VX_CURVE_intersect_curve(k0.get(), i0, k1.get(), i1, &count, nullptr, nullptr, nullptr);
      }) != 0)
    return STYCORNER_LOCAL_failed;
  *crosses = count > 0;
  return 0;
}

// Fills pos_tan with six numbers, the position and then the unit tangent, and stores the chosen
// sense in the open vertex's direction, so it is not a pure query. Angles are measured at the own
// vertex against the line to the other vertex.
int STYCORNER__calculate_pos_tan_new(STYCORNER_OPEN_VRTX_s* ovs, int index, STYCORNER_VERTEX_s* vertexes,
                                     double* pos_tan, bool current) {
  if (!ovs || !vertexes || !pos_tan) return STYCORNER_LOCAL_failed;
  STYCORNER_VERTEX_s own{}, other{};
  if (const int code = VertexesOf(ovs, vertexes, index, &own, &other)) return code;
  STYCORNER_OPEN_VRTX_s& ov = ovs[index];
  if (!ov.curve) return STYCORNER_LOCAL_failed;
  double D[3], w[3];
  M::difference(other.point, own.point, D);
  // The reference place: the current point when current is set, otherwise the default one.
  M::difference(current ? ov.point : ov.default_point, own.point, w);
  const double angle1 = AngleBetween(w, D);
  double q[3];
  if (current) {
    double at[3], start[3];
    if (!CurveAt(ov.curve, ov.param, at, nullptr) || !CurveAt(ov.curve, 0.0, start, nullptr))
      return STYCORNER_LOCAL_failed;
    // The end of the curve that the open vertex is not at. At parameter 0 it is 1, so q lies at
    // 0.5; at parameter 0.8 it is 0 and q lies at 0.4. Going halfway keeps q apart from the open
    // vertex.
    const double far = M::distance2(at, start) <= 1e-12 ? 1.0 : 0.0;
    if (!CurveAt(ov.curve, 0.5 * (ov.param + far), q, nullptr)) return STYCORNER_LOCAL_failed;
  } else {
    M::copy(ov.point, q);
  }
  M::difference(q, own.point, w);
  const double angle2 = AngleBetween(w, D);
  double p[3], d1[3];
  if (!CurveAt(ov.curve, ov.param, p, d1)) return STYCORNER_LOCAL_failed;
  double sense[3];
  // Without current, the sense runs from the place with the smaller angle to the one with the
  // larger: default at 60 degrees and point at 40 gives the vector from the point to the default.
  if (angle1 >= angle2)
    M::difference(ov.default_point, q, sense);
  else
    M::difference(q, ov.default_point, sense);
  // A dot product of exactly zero counts as against the curve and gives -1.
  const int sign = M::dot(sense, d1) > 0.0 ? 1 : -1;
  ov.direction = sign;
  M::scale(d1, sign, d1);
  double t[3] = {0.0, 0.0, 0.0};
  M::unit(d1, 1e-15, t);
  M::copy(p, pos_tan);
  M::copy(t, pos_tan + 3);
  return 0;
}

// The point counts as right when its direction from the own vertex turns at least as far from the
// other vertex as the default place does. With the default at 40 degrees, 55 passes, 39.995 passes
// within the 0.01 degree allowance and 30 does not. A lookup that fails also gives false.
bool STYCORNER__is_openvertex_right(STYCORNER_data_t* d, double* point, int index) {
  if (!d || !point) return false;
  STYCORNER_VERTEX_s own{}, other{};
  if (VertexesOf(d->open_vertexes, d->vertexes, index, &own, &other) != 0) return false;
  double D[3], w1[3], w2[3];
  M::difference(other.point, own.point, D);
  M::difference(d->open_vertexes[index].default_point, own.point, w1);
  M::difference(point, own.point, w2);
  const double angle1 = AngleBetween(D, w1) * kDegreesPerRadian, angle2 = AngleBetween(D, w2) * kDegreesPerRadian;
  return std::fabs(angle1 - angle2) < 0.01 || angle1 < angle2;
}

// Position and unit tangent at one end of an interior curve, taken from the boundary curve there
// and not from the interior curve. pos_tan is left untouched when the evaluation fails, so the
// caller should preset it.
void STYCORNER_calculate_iso_pos_tan(STYCORNER_ISOCURVE_s* iso, int end, double* pos_tan) {
  if (!iso || !pos_tan) return;
  const OZ_CURVE_struct_s* curve = end ? iso->end_curve : iso->start_curve;
  const double t = end ? iso->end_param : iso->start_param;
  double p[3], d1[3];
  if (!CurveAt(curve, t, p, d1)) return;
  // A point curve has no direction: the start curve's is taken.
  if (curve->type == OZ_CURVE_POINT && !CurveAt(iso->start_curve, iso->start_param, nullptr, d1)) return;
  M::copy(p, pos_tan);
  double u[3] = {0.0, 0.0, 0.0};
  M::unit(d1, 1e-15, u);
  M::copy(u, pos_tan + 3);
}

// The straight distance between the ends, not the length along the curve. A closed curve therefore
// gives 0, as does a null one.
double STYCORNER_get_curve_chord_len(OZ_CURVE_struct_s* curve) {
  double s[3], e[3];
  if (!CurveAt(curve, 0.0, s, nullptr) || !CurveAt(curve, 1.0, e, nullptr)) return 0.0;
  return M::distance(s, e);
}

void STYCORNER_get_dynvec_pos_csys(OZ_CURVE_struct_s* curve, double param, double magnitude, double* pos_vec,
                                   bool reverse, double* matrix) {
  if (!curve || !pos_vec || !matrix) return;
  double p[3], d1[3], u[3] = {0.0, 0.0, 0.0};
  if (!CurveAt(curve, param, p, d1)) return;
  M::unit(d1, 1e-15, u);
  // A magnitude near zero would make a null vector, which gives the matrix no x axis, so 0.01
  // stands in. With a chord of 30, magnitude 1 gives a handle of length 10 and magnitude 0 one of
  // 0.1.
  const double m = std::fabs(magnitude) <= 1e-10 ? 0.01 : magnitude;
  double v[3];
  M::scale(u, STYCORNER_get_curve_chord_len(curve) * m / 3.0 * (reverse ? -1.0 : 1.0), v);
  M::copy(p, pos_vec);
  M::copy(v, pos_vec + 3);
  // The matrix is built from the signed vector, so reverse turns the frame along with the handle.
  MTX3_init_x(v, matrix);
}

// The frame sits at the middle of the chord, with its second axis pointing at the curve's middle
// point and its third across the plane of the curve. Length is a quarter of the chord.
void STYCORNER_get_dynvec_depth_skew_pos_csys(OZ_CURVE_struct_s* curve, double* position, double* matrix,
                                              double* length) {
  if (!curve || !position || !matrix || !length) return;
  double s[3], e[3], mid[3];
  if (!CurveAt(curve, 0.0, s, nullptr) || !CurveAt(curve, 1.0, e, nullptr) || !CurveAt(curve, 0.5, mid, nullptr))
    return;
  double chord[3], depth[3], normal[3], x[3];
  M::difference(e, s, chord);
  *length = M::length(chord) / 4.0;
  for (int i = 0; i < 3; ++i) position[i] = 0.5 * (s[i] + e[i]);
  // For a curve from (0,0,0) to (4,0,0) through (2,1,0), depth is (0,1,0), normal (0,0,-4) and x
  // (-4,0,0). The first axis thus runs against the chord, which makes the three axes right-handed.
  M::difference(mid, position, depth);
  M::cross(depth, chord, normal);
  M::cross(depth, normal, x);
  M::Orientation frame{};
  M::unit(x, 1e-15, frame.row(0));
  M::unit(depth, 1e-15, frame.row(1));
  M::unit(normal, 1e-15, frame.row(2));
  frame.store(matrix);
}

}  // extern "C"

namespace {

// The piece of the edge curve before or after the parameter, or all of it
// when the parameter is at one of its ends.
OZ_CURVE_struct_s* TangentLine(const OZ_CURVE_struct_s* edge, double t, bool before) {
  if (!edge) return nullptr;
  // At an end one of the two pieces would have no length, so the whole edge is copied, whichever
  // side was asked for. Both ways give a new curve.
  if (t <= 1e-6 || t >= 1.0 - 1e-6) return ev_copy_curve(edge);
  const double at = CurveParameter(edge, t);
  // range holds the start and the length, not the start and the end.
  const double lo = edge->range[0], hi = edge->range[0] + edge->range[1];
  return before ? kpart_cv(edge, lo, at) : kpart_cv(edge, at, hi);
}

// At the start the piece before the point when the edge runs with the
// curve's start derivative, at the end when it runs against the end one.
void TangentLines(const OZ_CURVE_struct_s* curve, const OZ_CURVE_struct_s* start_edge, double start_t,
                  const OZ_CURVE_struct_s* end_edge, double end_t, OZ_CURVE_struct_s** at_start,
                  OZ_CURVE_struct_s** at_end) {
  *at_start = *at_end = nullptr;
  // The piece wanted is the one that carries on outside the curve. An edge running along +X where
  // the curve starts along +X lies behind the start before the parameter; at the end, an edge
  // running along -X lies beyond a curve arriving along +X before its parameter. p only receives
  // points that are not used.
  double p[3], ds[3], de[3], es[3], ee[3];
  if (!CurveAt(curve, 0.0, p, ds) || !CurveAt(curve, 1.0, p, de)) return;
  // The two ends are independent: an edge that is null or fails to evaluate leaves just its own
  // output null.
  if (CurveAt(start_edge, start_t, p, es)) *at_start = TangentLine(start_edge, start_t, M::dot(es, ds) >= 0.0);
  if (CurveAt(end_edge, end_t, p, ee)) *at_end = TangentLine(end_edge, end_t, M::dot(ee, de) <= 0.0);
}

// The edge curve of the vertex's blend that the two vertexes do not share.
const OZ_CURVE_struct_s* UnsharedEdge(const STYCORNER_VERTEX_s& v, const STYCORNER_VERTEX_s& other, double* t) {
  // With faces 7 and 9 at this vertex and 5 and 7 at the other, blend_a's 7 is shared, so curve_b,
  // the one for 9, is returned together with its parameter.
  const bool a_shared = SameFace(v.blend_a.face, other.blend_a.face) || SameFace(v.blend_a.face, other.blend_b.face);
  *t = a_shared ? v.param_b : v.param_a;
  return a_shared ? v.curve_b : v.curve_a;
}

}  // namespace

extern "C" {

void STYCORNER_create_tangent_lines_for_topcurve(STYCORNER_TOPCURVE_s* top, OZ_CURVE_struct_s** at_start,
                                                 OZ_CURVE_struct_s** at_end) {
  // With a null argument the outputs are not even cleared, unlike a failed evaluation, which sets
  // both to null.
  if (!top || !at_start || !at_end) return;
  TangentLines(top->curve, top->start.curve, top->start.param, top->end.curve, top->end.param, at_start, at_end);
}

void STYCORNER_create_tangent_lines_for_bottomcurve(STYCORNER_BOTTOMCURVE_s* bottom, OZ_CURVE_struct_s** at_start,
                                                    OZ_CURVE_struct_s** at_end) {
  if (!bottom || !at_start || !at_end) return;
  double ts = 0.0, te = 0.0;
  // Each bottom vertex carries two edge curves. The one on the shared face is left out, and
  // swapping the arguments gives the matching edge for the other end.
  const OZ_CURVE_struct_s* s = UnsharedEdge(bottom->start, bottom->end, &ts);
  const OZ_CURVE_struct_s* e = UnsharedEdge(bottom->end, bottom->start, &te);
  TangentLines(bottom->curve, s, ts, e, te, at_start, at_end);
}

}  // extern "C"
