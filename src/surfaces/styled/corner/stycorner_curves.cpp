// The styled corner's boundary curves: continuity of their ends, the trim
// curves (plane cut, line, iso curve), the bottom curve bridged across the
// shared blend, the top curve between the open vertexes, and the update
// steps that rebuild what is flagged or missing.

#include "surfaces/styled/corner/stycorner_curves.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "curves/derived/bridge/bridge_curve.h"
#include "docutil/px.h"
#include "docutil/shortest_path_curves.h"
#include "document/es.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "ledger/undo.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bridge_makers.h"
#include "reckon/bsurface_face.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/surface.h"
#include "reckon/curve_sampling.h"
#include "surfaces/styled/blend/stybld_end_data.h"
#include "surfaces/styled/corner/stycorner_fit.h"
#include "surfaces/styled/corner/stycorner_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;
using namespace stycorner;

namespace {

// Blend face shared by two vertexes; 0 when none.
int SharedBlend(const STYCORNER_VERTEX_s& a, const STYCORNER_VERTEX_s& b) {
  // Pairs are tried with blend_a of the first vertex before blend_b, and the value handed back is
  // the first vertex's own face. Vertexes with blends 7, 9 and 9, 12 give 9.
  for (int fa : {a.blend_a.face, a.blend_b.face})
    for (int fb : {b.blend_a.face, b.blend_b.face})
      if (SameFace(fa, fb)) return fa;
  return 0;
}

// The edge curve and parameter of the vertex's blend other than face.
bool OtherBlendCurve(const STYCORNER_VERTEX_s& v, int face, OZ_CURVE_struct_s** curve, double* param) {
  // The curve goes with the opposite blend: a match on blend_a yields curve_b and param_b. The
  // pointer stays owned by the vertex. When neither blend matches, the outputs are left untouched.
  if (SameFace(v.blend_a.face, face)) {
    *curve = v.curve_b;
    *param = v.param_b;
    return true;
  }
  if (SameFace(v.blend_b.face, face)) {
    *curve = v.curve_a;
    *param = v.param_a;
    return true;
  }
  return false;
}

// Turns a failed lookup into body 0. Callers must be ready for that value; the plane trim, for
// one, refuses to fit when either body is 0.
int BodyOfFace(int face) {
  int body = 0;
  return STYCORNER_find_kv_body(face, &body) == 0 ? body : 0;
}

// The bridge's end-curve entities, logged for deletion when the step ends.
struct EndEntities {
  // A zero tag marks an end whose entity was not made, so an early return after the first end
  // still logs just what exists.
  tag_t tags[2] = {0, 0};
  ~EndEntities() {
    for (tag_t t : tags)
      if (t) UPDATE_log_entity_to_delete(t);
  }
};

// The bridge builder refers to its end objects by tag, so a bare curve record has to become an
// entity first. The tag is written straight into the holder's slot, which puts it under cleanup at
// once.
int MakeEndEntity(const OZ_CURVE_struct_s* curve, tag_t* tag) {
  int error = 0;
  kcrvev(curve, tag, &error);
  if (error || *tag == 0) return 1;
  es0131(*tag);
  return 0;
}

double AtLeast(double v) { return std::fabs(v) < 1e-6 ? 1e-6 : v; }

// A bridge between two curve ends: continuities, method type, end curves at
// their parameters and senses, shape values, tolerance.
struct BridgeEnds {
  // The curves are borrowed and must stay alive until BuildBridge returns.
  const OZ_CURVE_struct_s* curve[2] = {nullptr, nullptr};
  double param[2] = {0, 0};
  int sense[2] = {1, 1};
  int continuity[2] = {1, 1};
  BRDGCRV_type_t method = BRDGCRV_TANG_ENDS;
  int shape_method = 0;
  double shape[2] = {1, 1};
  double tolerance = 0.0;
};

// Fills a bridge record from the ends, runs the builder and takes the resulting curve out of the
// record. The caller owns *out. A builder code is passed on as it is, and a missing result gives
// 1.
int BuildBridge(const BridgeEnds& b, OZ_CURVE_struct_s** out) {
  BRDGCRV_s rec;
  BRDGCRV_init_brdg_data(&rec);
  struct Clean {
    BRDGCRV_s* r;
    ~Clean() { BRDGCRV_clean_brdg(r); }
  } clean{&rec};
  rec.version = 50;
  rec.end_continuity[0] = b.continuity[0];
  rec.end_continuity[1] = b.continuity[1];
  rec.method_type = b.method;
  rec.shape_method = b.shape_method;
  // Declared after the cleanup guard, so it is destroyed first: the end entities are logged for
  // deletion before the record that refers to them is cleaned.
  EndEntities entities;
  for (int e = 0; e < 2; ++e) {
    if (MakeEndEntity(b.curve[e], &entities.tags[e]) != 0) return 1;
    rec.end_object[e] = entities.tags[e];
    rec.curve_param[e] = b.param[e];
    rec.reverse[e] = b.sense[e];
    rec.shape_value[e] = b.shape[e];
  }
  // The string tolerance is a quarter of the distance tolerance: an option tolerance of 0.02 gives
  // 0.005.
  rec.string_tol = 0.25 * b.tolerance;
  rec.distance_tol = b.tolerance;
  rec.angle_tol = srfc1[1];
  rec.rebuild_degree = 3;
  rec.rebuild_segments = 1;
  if (const int code = BRDGCRV_create_crv(&rec, 0)) return code;
  *out = std::exchange(rec.result_curve, nullptr);
  return *out ? 0 : 1;
}

// Bridge imprint tolerance (kernel units).
double BridgeImprintTolerance(int version, double option_tolerance) {
  // Versions below 75 keep a fixed tolerance so their results do not shift. Later ones scale the
  // option's tolerance to kernel units, with 1e-5 as the floor.
  return version < 75 ? 1e-6 : std::max(option_tolerance * pxsfac[0], 1e-5);
}

// Checks that the three vertexes are pairwise apart, comparing 0 with 1, 1 with 2 and 2 with 0.
// Any pair closer than 1e-6 is reported as STYCORNER_LOCAL_no_vertex.
int VertexOrder(const STYCORNER_data_t* d) {
  for (int i = 0; i < 3; ++i)
    if (M::distance(d->vertexes[i].point, d->vertexes[(i + 1) % 3].point) < 1e-6) return STYCORNER_LOCAL_no_vertex;
  return 0;
}

// The end senses of the top curve from the reference point m.
void EndSenses(const STYCORNER_TOPCURVE_s* top, const STYCORNER_data_t* d, const double m[3], int senses[2]) {
  // A sense of 1 means the end curve runs with the top curve's travel from start to end. If either
  // end cannot be evaluated, both senses fall back to 1 and no error is raised.
  double p0[3], t0[3], p1[3], t1[3];
  if (!CurveAt(top->start.curve, top->start.param, p0, t0) || !CurveAt(top->end.curve, top->end.param, p1, t1)) {
    senses[0] = senses[1] = 1;
    return;
  }
  double a[3], b[3];
  M::difference(m, p0, a);
  M::difference(m, p1, b);
  const bool at0 = M::length(a) < 1e-5, at1 = M::length(b) < 1e-5;
  if (!at0 && !at1) {
    // The start should head towards m and the end should arrive from it, hence the opposite tests.
    // With m at (5,5,0) and the end at (10,0,0), b is (-5,5,0); an end tangent (1,0,0) gives -5
    // and so sense 1.
    senses[0] = M::dot(a, t0) >= 0.0 ? 1 : -1;
    senses[1] = M::dot(b, t1) < 0.0 ? 1 : -1;
    return;
  }
  // When m sits on an end, the vector to it has no usable direction. From version 51 on, the
  // bottom curve's end tangents decide instead, so the bottom curve has to be built before the top
  // one.
  if (d->version >= 51) {
    double s[3], e[3];
    const OZ_CURVE_struct_s* bottom = d->bottomcurve.curve;
    if (CurveAt(bottom, 0.0, nullptr, s) && CurveAt(bottom, 1.0, nullptr, e)) {
      senses[0] = M::dot(s, t0) >= 0.0 ? 1 : -1;
      senses[1] = M::dot(e, t1) >= 0.0 ? 1 : -1;
      return;
    }
    senses[0] = senses[1] = 1;
    return;
  }
  // Earlier versions use the one vector that still has length. With m at the start, b points from
  // the end back to the start, so the test is inverted; with m at the end, a already points along
  // the travel.
  if (at0) {
    senses[0] = M::dot(b, t0) < 0.0 ? 1 : -1;
    senses[1] = M::dot(b, t1) < 0.0 ? 1 : -1;
  } else {
    senses[0] = M::dot(a, t0) >= 0.0 ? 1 : -1;
    senses[1] = M::dot(a, t1) >= 0.0 ? 1 : -1;
  }
}

// The temporary sheet body of a kernel face.
int FaceSheet(int face_tag, Vorn::ScratchEntity* sheet) {
  // The two failures are kept apart: a missing kernel tag has its own code, and a kernel refusal
  // or an empty result gives STYCORNER_LOCAL_no_body.
  if (face_tag == 0) return STYCORNER_LOCAL_no_kernel_tag;
  if (KernelCode([&] { return VX_FACE_make_sheet_body(1, &face_tag, sheet->out()); }) != 0 || !*sheet)
    return STYCORNER_LOCAL_no_body;
  return 0;
}

// Trims along an iso line of the face through the vertex. Unlike the other trim types it also
// changes ov, moving the open vertex to the far end of that line. The curve is handed over after
// the move succeeds, so a failure leaves *curve as the caller set it.
int IsoTrimCurve(STYCORNER_OPEN_VRTX_s* ov, const STYCORNER_VERTEX_s* vertex, OZ_CURVE_struct_s** curve) {
  SURF* raw = nullptr;
  if (kfp_srf(ov->face_tag, &raw, 1e-8) != 0 || !raw) return STYCORNER_LOCAL_no_vertex;
  const Vorn::Owned<SURF, evsrff> surf(raw);
  double uv[2], foot[3], su[3], sv[3];
  int status = -1;
  if (em76b(raw, vertex->point, uv) != 0 || em0158(raw, vertex->point, uv, foot, su, sv, &status) != 0 || status != 1)
    return STYCORNER_LOCAL_no_vertex;
  const double u_size = raw->u_range[1] - raw->u_range[0];
  // A vertex on a u boundary would give a constant-u line that just follows the face's edge, so
  // the other direction is taken there. With u from 0 to 2 the margin is 2e-5: u = 0.5 uses the
  // first direction, u = 0.00001 the second.
  const bool inner_u = uv[0] - raw->u_range[0] >= 1e-5 * u_size && raw->u_range[1] - uv[0] >= 1e-5 * u_size;
  Vorn::CurveRecord iso(inner_u ? kfp_iso(ov->face_tag, 1, uv[0], 1e-6) : kfp_iso(ov->face_tag, 2, uv[1], 1e-6));
  if (!iso) return STYCORNER_LOCAL_no_vertex;
  double start[3];
  if (!CurveAt(iso.get(), 0.0, start, nullptr)) return STYCORNER_LOCAL_no_vertex;
  // The trim has to start at the vertex, so a line that starts farther away than the tolerance is
  // reversed. This must precede the move below, which takes parameter 1 as the open end.
  if (M::distance(start, vertex->point) > srfc1[0]) {
    iso.reset(BCurveCopy(iso.get(), -1));
    if (!iso) return STYCORNER_LOCAL_no_vertex;
  }
  double far_end[3], tangent[3];
  if (!CurveAt(iso.get(), 1.0, far_end, nullptr) || STYCORNER_move_openvertex_to_point(ov, far_end, tangent) != 0)
    return STYCORNER_LOCAL_no_vertex;
  *curve = iso.release();
  return 0;
}

// Samples of a curve at chord 0.01 and arc steps of 1/150 of its length.
int SampleCurve(const OZ_CURVE_struct_s* c, FitSamples* s) {
  // Samples replace whatever s held. The measured length sets the step, so a curve 300 long is
  // stepped by at most 2, and a curve without length is rejected.
  double length = 0.0;
  // A curve's range stores its start and its extent, not its two limits: {2, 3} means parameters 2
  // to 5. Surface ranges in this code are read as low and high instead.
  const double range[2] = {c->range[0], c->range[0] + c->range[1]};
  if (ev_crv_length(c, range, &length) != 0 || length <= 0.0) return STYCORNER_LOCAL_no_samples;
  int count = 0;
  double* params = nullptr;
  if (em0152_with_chord_angle_arclen(c, 0.01, -1.0, length / 150.0, &count, &params) != 0 || count < 2) {
    SM_free(params);
    return STYCORNER_LOCAL_no_samples;
  }
  const Vorn::PoolArray<double> owned(params);
  s->xyz.clear();
  for (int i = 0; i < count; ++i) {
    double p[3];
    if (evcrve(c, 0, params[i], p) != 0) return STYCORNER_LOCAL_no_samples;
    s->xyz.insert(s->xyz.end(), p, p + 3);
  }
  return 0;
}

// End conditions read off a curve: unit tangents and second derivatives.
bool CurveEnds(const OZ_CURVE_struct_s* c, int continuity, FitEnds* ends) {
  // Both tangents point along the curve's own direction, at the far end as well. A derivative too
  // short to normalise fails the call, since a fit cannot hold a direction that does not exist.
  for (int e = 0; e < 2; ++e) {
    double out[9];
    if (evcrve(c, 2, CurveParameter(c, e == 0 ? 0.0 : 1.0), out) != 0 || !M::unit(out + 3, 1e-15, ends->tangent[e]))
      return false;
    M::copy(out + 6, ends->second[e]);
    ends->continuity[e] = continuity;
  }
  return true;
}

// Quadratic template sharing the curve's position and first two derivatives
// at its start (end 0) or its end (end 1, running backwards).
OZ_CURVE_struct_s* QuadraticTemplate(const OZ_CURVE_struct_s* c, int end) {
  // Builds a one-span quadratic from the position and derivatives at the chosen end. For equal
  // weights the poles are P, P + D1/2 and P + D1 + D2/2: with P at the origin, D1 = (2,0,0) and D2
  // = (0,4,0) they are (0,0,0), (1,0,0) and (2,2,0).
  double out[9];
  if (evcrve(c, 2, CurveParameter(c, end == 0 ? 0.0 : 1.0), out) != 0) return nullptr;
  int error = 0;
  const Vorn::BCurveData b(em0960(c, 1, &error));
  double w[3] = {1, 1, 1};
  // Weights are taken from the three poles nearest the chosen end, counted inwards from it. With
  // fewer than three poles, or no spline form, the template is left non-rational.
  if (b.get() && b->num_poles >= 3)
    for (int i = 0; i < 3; ++i) w[i] = b->poles[4 * (end == 0 ? i : b->num_poles - 1 - i) + 3];
  // Running backwards flips the first derivative but not the second, so the sign is applied to D1
  // alone.
  const double sign = end == 0 ? 1.0 : -1.0;
  double p[3][3];
  M::copy(out, p[0]);
  M::add_scaled(out, 0.5 * sign, out + 3, p[1]);
  M::add_scaled(out, sign, out + 3, p[2]);
  M::add_scaled(p[2], 0.5, out + 6, p[2]);
  auto* knots = static_cast<double*>(SM_alloc(6 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(12 * sizeof(double)));
  for (int i = 0; i < 6; ++i) knots[i] = i < 3 ? 0.0 : 1.0;
  for (int i = 0; i < 3; ++i) {
    // Poles are stored in homogeneous form, four numbers each, with the coordinates already
    // multiplied by the weight.
    for (int k = 0; k < 3; ++k) poles[4 * i + k] = p[i][k] * w[i];
    poles[4 * i + 3] = w[i];
  }
  // On success the knots and poles belong to the new spline. They are freed here just when the
  // call yields nothing.
  BCURVE_DATA* data = BCEV_from_nurb(3, 3, knots, poles);
  if (!data) {
    SM_free(knots);
    SM_free(poles);
    return nullptr;
  }
  return ev09p1(data);
}

// Depth and skew of a tangent-continuous fitted curve.
void DepthSkewTangent(double d0, double d1, double chord, double* depth, double* skew) {
  // Depth encodes d0 / chord in two pieces that meet at 0.5, where d0 equals the chord. A ratio of
  // 1.5 gives 0.5 + 0.5 / 4 = 0.625, and a ratio of 0.6 falls to the second formula and gives 0.3.
  double m = 0.5 + (d0 / chord - 1.0) / 4.0;
  if (m < 0.5) m = d0 / (2.0 * chord);
  // Undoes the depth mapping and recovers d0 / chord, so the skew on the next line amounts to d1 /
  // (2 * d0). Equal end derivatives give 0.5.
  const double k = m >= 0.5 ? 4.0 * (m - 0.5) + 1.0 : 2.0 * m;
  double s = d1 / (2.0 * k * chord);
  if (s < 0.5 && m >= 0.5) s = 0.5 - 2.0 * (m - 0.5);
  *depth = m;
  *skew = s;
}

// Depth and skew of a curvature-continuous fitted curve: 0, 1 or -23.
int DepthSkewCurvature(const double* start, const double* end, double d0, double d1, double* depth, double* skew) {
  double mu0 = 0.0, mu1 = 0.0;
  if (bc_soft_magnitude(start, end, 3, 1, 1, &mu0, &mu1, nullptr) != 0) return 1;
  // Skew a solves q1 * (a + 0.5)^2 = q0 * (1.5 - a)^2; c and k are the linear and constant terms
  // once it is expanded. For q0 = 1 and q1 = 4, c is 7, k is -1.25, the root is (8 - 7) / 6 = 1/6,
  // and depth is 0.667.
  const double q0 = 4.0 * mu0 / d0, q1 = 4.0 * mu1 / d1;
  const double c = 3.0 * q0 + q1, k = 0.25 * q1 - 2.25 * q0;
  double a = 0.0;
  // With q0 and q1 nearly equal the square term vanishes and dividing by it would blow up, so the
  // linear equation is solved. For q0 = q1 = 4, a = 8 / 16 = 0.5 and depth is 0.5.
  if (std::fabs(q1 - q0) >= 1e-6) {
    const double disc = c * c - 4.0 * (q1 - q0) * k;
    if (disc < 0.0) return STYCORNER_LOCAL_no_real_skew;
    a = (std::sqrt(disc) - c) / (2.0 * (q1 - q0));
    // The first root is preferred, and the other one is taken when it is negative.
    if (a < 0.0) a = (-c - std::sqrt(disc)) / (2.0 * (q1 - q0));
  } else if (std::fabs(c) >= 1e-6) {
    a = -k / c;
  } else {
    return 1;
  }
  *skew = a;
  *depth = std::sqrt((a * a + a + 0.25) / q0);
  return 0;
}

int FaceDegree(int face) {
  // The kernel face is preferred when there is one; otherwise the face itself is passed on, and
  // the degree routine can still convert it.
  const int kernel = KernelFace(face);
  return STYCORNER_face_surface_degree(kernel ? kernel : face);
}

}  // namespace

extern "C" {

// Gives both ends of each curve the highest continuity among the sides that concern it, and sets
// the bodies the trims meet. It reads the bottom curve's vertexes, so those must be in place
// first.
void STYCORNER_set_continuity(STYCORNER_data_t* d) {
  // The letters do not follow the array order: index 2 is e and index 3 is b. For sides {1, 2, 0,
  // 1}, m is 1, the trims get 1 and 2, the top and bottom curves both get 2, and the iso curves
  // get 2 and 1.
  const int a = d->side_continuity[0], c = d->side_continuity[1], e = d->side_continuity[2],
            b = d->side_continuity[3];
  const int m = std::max(b, e);
  const int shared = SharedBlend(d->bottomcurve.start, d->bottomcurve.end);
  const int vertex_body = shared ? BodyOfFace(shared) : 0;
  for (int k = 0; k < 2; ++k) {
    STYCORNER_TRIM_CURVE_OPTION_s& o = d->trimcurves[k].option;
    o.start_continuity = o.end_continuity = std::max(k == 0 ? a : c, m);
    o.ovrtx_body = d->base_body;
    o.vertex_body = vertex_body;
  }
  auto both = [](STYCORNER_CURVE_OPTION_s& o, int v) { o.start_continuity = o.end_continuity = v; };
  both(d->topcurve.option, std::max({a, b, c}));
  both(d->bottomcurve.option, std::max({a, c, e}));
  both(d->isocurves[0].option, std::max(a, c));
  both(d->isocurves[1].option, m);
}

// Makes a kernel plane from a point and a normal of any length above 1e-10. The point must already
// be in kernel units. The caller has to dispose of the plane.
int STYCORNER_CreatePlaneVX(const double point[3], const double normal[3], int* plane) {
  *plane = 0;
  if (M::dot(normal, normal) <= 1e-20) return STYCORNER_LOCAL_plane;
  // Dividing by the largest component keeps the solved coordinate bounded. The second point steps
  // by 1 along the other two axes and is corrected along this one to stay in the plane: normal
  // (0,0,2) gives the offset (1,1,0), which becomes the reference direction.
  int axis = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(normal[i]) > std::fabs(normal[axis])) axis = i;
  double second[3];
  const int j = (axis + 1) % 3, k = (axis + 2) % 3;
  second[j] = point[j] + 1.0;
  second[k] = point[k] + 1.0;
  second[axis] = point[axis] - (normal[j] + normal[k]) / normal[axis];
  double ref[3], dir[3], n[3];
  M::difference(second, point, ref);
  if (!M::unit(ref, 1e-18, dir) || !M::unit(normal, 1e-18, n)) return STYCORNER_LOCAL_plane;
  const VX_PLANE_sf_s sf{{{point[0], point[1], point[2]}, {n[0], n[1], n[2]}, {dir[0], dir[1], dir[2]}}};
  if (KernelCode([&] { return VX_PLANE_create(&sf, plane); }) != 0) return STYCORNER_LOCAL_plane;
  return 0;
}

// Cuts body with plane and returns one of the resulting edges as a curve starting at point. It is
// either taken as it is or refitted to meet the end conditions. point is in document units, unlike
// the plane's own point.
int STYCORNER_plane_body_intsct(int body, int plane, const double point[3], const STYCORNER_TRIM_CURVE_OPTION_s* option,
                                int face_degree, bool accept_first, int version, OZ_CURVE_struct_s** curve) {
  *curve = nullptr;
  // Imprinting adds edges to the body, so it runs under an invisible undo mark. Without the mark
  // nothing is attempted.
  const Vorn::UndoMark<UNDO_WB_invisible> mark("Imprint plane");
  if (!mark.is_set()) return STYCORNER_LOCAL_plane_imprint;
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (KernelCode([&] { return VX_BODY_imprint_plane(body, plane, 1e-8, &n, edges.out()); }) != 0 || n == 0)
    return STYCORNER_LOCAL_plane_imprint;
  int edge = edges[0];
  if (n > 1) {
    // A plane can cross the face in several places. The edge whose mid-parameter point lies
    // nearest the vertex is kept; edges that cannot be read are skipped, and the first edge stands
    // if none can be measured.
    double best = 1e300;
    for (int i = 0; i < n; ++i) {
      int c = 0;
      double iv[2];
      bool reversed = false;
      if (STYCORNER_ask_edge_curve(edges[i], &c, iv, &reversed) != 0) continue;
      // For a reversed edge the curve returned is a temporary one and is put in a holder;
      // otherwise the holder stays empty. It is set up before the evaluation so that the continue
      // below releases it too.
      const Vorn::ScratchEntity copy(reversed ? c : 0);
      VX_VECTOR_s mid;
      if (KernelCode([&] { return VX_CURVE_eval(c, 0.5 * (iv[0] + iv[1]), 0, &mid); }) != 0) continue;
      const double m[3] = {mid.x * pxsfac[1], mid.y * pxsfac[1], mid.z * pxsfac[1]};
      const double d = M::distance(m, point);
      if (d < best) {
        best = d;
        edge = edges[i];
      }
    }
  }
  // Negative continuity at both ends asks for the edge curve without a fit. If one end alone is
  // negative, the fit goes ahead and that end is raised to 0.
  if (option->start_continuity < 0 && option->end_continuity < 0) {
    Vorn::CurveRecord taken(STYCORNER_edge_to_curve(edge, 1e-5));
    double start[3];
    if (!taken || !CurveAt(taken.get(), 0.0, start, nullptr)) return 1;
    // The trim curve runs from the vertex, whichever way the edge does.
    if (M::distance(start, point) > srfc1[0]) {
      taken.reset(BCurveCopy(taken.get(), -1));
      if (!taken) return 1;
    }
    *curve = taken.release();
    return 0;
  }
  FitSamples s;
  if (const int code = SampleEdges(1, &edge, 1e-8, version, &s)) return code;
  if (s.count() < 2) return STYCORNER_LOCAL_no_vertex;
  FitEnds ends;
  ends.continuity[0] = std::max(option->start_continuity, 0);
  ends.continuity[1] = std::max(option->end_continuity, 0);
  // The end vectors of the edge itself, as it runs.
  OZ_CURVE_struct_s* converted = STYCORNER_edge_to_curve(edge, 1e-5);
  if (!converted) return 1;
  const Vorn::CurveRecord edge_curve(converted);
  double out[9];
  double start_of_edge[3];
  if (!CurveAt(edge_curve.get(), 0.0, start_of_edge, nullptr)) return 1;
  // The samples and the edge curve may run opposite ways. Checking which end of the samples lies
  // nearer the curve's start tells which parameter belongs to each end; the tangents are then
  // negated to follow the samples, while second derivatives keep their sign.
  const bool same_way = M::distance(start_of_edge, s.at(0)) <= M::distance(start_of_edge, s.at(s.count() - 1));
  for (int e = 0; e < 2; ++e) {
    const double t = (e == 0) == same_way ? 0.0 : 1.0;
    if (evcrve(edge_curve.get(), 2, CurveParameter(edge_curve.get(), t), out) != 0 ||
        !M::unit(out + 3, 1e-15, ends.tangent[e]))
      return 1;
    if (!same_way) M::scale(ends.tangent[e], -1.0, ends.tangent[e]);
    M::copy(out + 6, ends.second[e]);
  }
  if (M::distance(s.at(0), point) > srfc1[0]) {
    // Oriented from the vertex point.
    std::vector<double> r(s.xyz.size());
    for (int i = 0; i < s.count(); ++i) std::copy(s.at(s.count() - 1 - i), s.at(s.count() - 1 - i) + 3, &r[3 * static_cast<size_t>(i)]);
    s.xyz = std::move(r);
    // Turning the samples round means swapping the end data as well and negating both tangents.
    // This must happen before WallEndData, because bodies[0] belongs to the vertex end and is
    // matched to ends index 0.
    for (int c = 0; c < 3; ++c) {
      std::swap(ends.tangent[0][c], ends.tangent[1][c]);
      std::swap(ends.second[0][c], ends.second[1][c]);
    }
    M::scale(ends.tangent[0], -1.0, ends.tangent[0]);
    M::scale(ends.tangent[1], -1.0, ends.tangent[1]);
  }
  const int bodies[2] = {option->vertex_body, option->ovrtx_body};
  if (bodies[0] == 0 || bodies[1] == 0) return 1;
  WallEndData(s, bodies, &ends);
  // The degree satisfies three needs at once. Continuity 2 at both ends on a face of degree 3
  // gives max(5, 4, 3) = 5; position continuity on the same face gives 4.
  const int degree = std::max({ends.continuity[0] + ends.continuity[1] + 1, 4, face_degree});
  return FitWithFallbacks(s, ends, degree, option->tolerance, accept_first, curve);
}

// Returns the higher of the two surface degrees, so orders 4 and 6 give 5. A spline surface is
// read directly, and any other surface is first converted to spline form. Failure is not reported:
// the answer is then 4, which callers use as an ordinary degree.
int STYCORNER_face_surface_degree(int face) {
  SURF* raw = nullptr;
  if (face != 0 && kfp_srf(face, &raw, 1e-8) == 0 && raw) {
    const Vorn::Owned<SURF, evsrff> surf(raw);
    if (raw->kind == SURF_BSURF && raw->data) {
      const auto* b = static_cast<const BSURF_DATA*>(raw->data);
      return std::max(b->order_u, b->order_v) - 1;
    }
  }
  if (face == 0) return 4;
  int error = 0;
  BSURF_DATA* b = bs_from_rec_face(static_cast<tag_t>(face), 1, 1e-8, &error);
  if (!b || error != 0) {
    if (b) ev4350(b);
    return 4;
  }
  const int degree = std::max(b->order_u, b->order_v) - 1;
  ev4350(b);
  return degree;
}

// Finds the face of body that practically contains the point. A return of 0 does not mean a face
// was found, so callers must also check that *face is not 0.
int STYCORNER_find_nearest_face(int body, const double point[3], int* face) {
  *face = 0;
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (KernelCode([&] { return VX_BODY_ask_faces(body, &n, faces.out()); }) != 0) return STYCORNER_LOCAL_kernel_distance;
  const VX_VECTOR_s at{point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
  double best = 1000.0;
  for (int i = 0; i < n; ++i) {
    VX_range_o_s options = VX_range_o_m;
    int result = 0;
    VX_range_1_r_s range{};
    if (KernelCode([&] { return VX_TOPOL_range_vector(faces[i], &at, &options, &result, &range); }) != 0)
      return STYCORNER_LOCAL_kernel_distance;
    // Distances come back in kernel units and are scaled before the test against half the
    // tolerance. The comparison is strict, so of two faces at equal distance, as on a shared edge,
    // the earlier one is kept.
    if (range.distance < best && range.distance * pxsfac[1] < 0.5 * srfc1[0]) {
      best = range.distance;
      *face = faces[i];
    }
  }
  return 0;
}

// Builds the curve from the vertex to the open vertex on the open vertex's face: type 0 by a plane
// cut, type 1 by imprinting a straight line, type 2 along an iso line. ovrtx is not const because
// type 2 moves it. The caller owns *curve.
int STYCORNER_create_trimcurve(STYCORNER_OPEN_VRTX_s* ovrtx, const STYCORNER_VERTEX_s* vertex,
                               const STYCORNER_TRIM_CURVE_OPTION_s* option, bool accept_first, int version,
                               OZ_CURVE_struct_s** curve) {
  *curve = nullptr;
  if (!ovrtx || !vertex || !option || ovrtx->face == 0 || (vertex->blend_a.face == 0 && vertex->blend_b.face == 0))
    return 1;
  if (option->type < 0 || option->type > 2) return STYCORNER_LOCAL_trim_type;
  const int face_tag = ovrtx->face_tag ? ovrtx->face_tag : KernelFace(ovrtx->face);
  if (option->type == 2) return IsoTrimCurve(ovrtx, vertex, curve);
  const int degree = STYCORNER_face_surface_degree(face_tag);
  if (option->type == 0) {
    OZ_CURVE_struct_s* edge = nullptr;
    double param = 0.0, tangent[3];
    if (!OtherBlendCurve(*vertex, ovrtx->face, &edge, &param)) return STYCORNER_LOCAL_face_not_at_vertex;
    if (!CurveAt(edge, param, nullptr, tangent)) return STYCORNER_LOCAL_face_not_at_vertex;
    double chord[3], normal[3], unit[3];
    // The plane holds the chord between the two points and the tangent of the neighbouring blend's
    // edge at the vertex, so the cut leaves the vertex in line with that edge. If chord and
    // tangent are parallel they span no plane, and the call fails.
    M::difference(ovrtx->point, vertex->point, chord);
    M::cross(chord, tangent, normal);
    if (!M::unit(normal, 1e-300, unit)) return STYCORNER_LOCAL_plane;
    const double at[3] = {vertex->point[0] * pxsfac[0], vertex->point[1] * pxsfac[0], vertex->point[2] * pxsfac[0]};
    int plane = 0;
    if (const int code = STYCORNER_CreatePlaneVX(at, unit, &plane)) return code;
    const Vorn::ScratchEntity plane_entity(plane);
    Vorn::ScratchEntity sheet;
    if (const int code = FaceSheet(face_tag, &sheet)) return code;
    return STYCORNER_plane_body_intsct(sheet.get(), plane, vertex->point, option, degree, accept_first, version, curve);
  }
  Vorn::ScratchEntity sheet;
  if (const int code = FaceSheet(face_tag, &sheet)) return code;
  const double points[6] = {vertex->point[0], vertex->point[1], vertex->point[2],
                            ovrtx->point[0],  ovrtx->point[1],  ovrtx->point[2]};
  const Vorn::CurveRecord line(STYCORNER_thru_2_pts(points));
  ImprintRequest r;
  r.guide = line.get();
  r.body = sheet.get();
  r.tolerance = 1e-8;
  // The imprint starts at the vertex, so index 0 of the continuities and bodies describes the
  // vertex end and index 1 the open end.
  M::copy(vertex->point, r.start_point);
  r.continuity[0] = option->start_continuity;
  r.continuity[1] = option->end_continuity;
  r.bodies[0] = option->vertex_body;
  r.bodies[1] = option->ovrtx_body;
  r.option_tolerance = option->tolerance;
  r.face_degree = degree;
  r.accept_first = accept_first;
  r.version = version;
  return ImprintGuide(r, curve);
}

// The old curve is released before the build, so a failed update leaves trim->curve null. This
// differs from the bottom and top curves, which keep the earlier one on failure.
int STYCORNER_update_trimcurve(STYCORNER_TRIMCURVE_s* trim, bool accept_first, int version) {
  OZ_CURVE_struct_s* made = nullptr;
  evcrvf(std::exchange(trim->curve, nullptr));
  const int code = STYCORNER_create_trimcurve(&trim->ovrtx, &trim->vertex, &trim->option, accept_first, version, &made);
  if (code == 0) trim->curve = made;
  return code;
}

int STYCORNER_brdge_by_template(const double* start, const double* end, int start_sense, int end_sense,
                                const OZ_CURVE_struct_s* template_curve, OZ_CURVE_struct_s** curve) {
  *curve = nullptr;
  double s[12] = {}, e[12] = {};
  std::copy(start, start + 6, s);
  std::copy(end, end + 6, e);
  // Sense values are passed on as 1 or -1, one for each end. The iso curve gives 1 for both, since
  // its end tangents are read from the template itself and already run forwards.
  const int senses[2] = {start_sense, end_sense};
  const int options[4] = {-2, 3, 0, 0};
  const double shape[6] = {0.5, 0.5, 0.0, 0.0, 1.0, 0.0};
  int status = 0;
  BCURVE_DATA* b = bc_soft_bridge(s, e, senses, options, shape, template_curve, &status);
  if (!b || status != 0) {
    ev0952(b);
    return STYCORNER_LOCAL_soft_bridge;
  }
  *curve = ev09p1(b);
  return *curve ? 0 : STYCORNER_LOCAL_soft_bridge;
}

int STYCORNER_create_bottomcurve(STYCORNER_BOTTOMCURVE_s* bottom, bool accept_first, int version,
                                 STYCORNER_data_t* data) {
  (void)data;
  const STYCORNER_VERTEX_s& v0 = bottom->start;
  const STYCORNER_VERTEX_s& v1 = bottom->end;
  const int shared = SharedBlend(v0, v1);
  if (shared == 0) return STYCORNER_LOCAL_no_shared_blend;
  int shared_body = 0;
  if (const int code = STYCORNER_find_kv_body(shared, &shared_body)) return code;
  const STYCORNER_CURVE_OPTION_s& o = bottom->option;
  BridgeEnds b;
  b.continuity[0] = o.start_continuity;
  b.continuity[1] = o.end_continuity;
  b.method = (o.start_continuity == 2 || o.end_continuity == 2) ? BRDGCRV_CURV_ENDS : BRDGCRV_TANG_ENDS;
  b.shape_method = 0;
  OZ_CURVE_struct_s* c[2] = {nullptr, nullptr};
  if (!OtherBlendCurve(v0, shared, &c[0], &b.param[0]) || !OtherBlendCurve(v1, shared, &c[1], &b.param[1]))
    return STYCORNER_LOCAL_no_shared_blend;
  b.curve[0] = c[0];
  b.curve[1] = c[1];
  double chord[3], t0[3], t1[3];
  M::difference(v1.point, v0.point, chord);
  // Without a tangent at either edge curve the direction of the bridge cannot be settled, so the
  // call stops before anything in bottom is changed.
  if (!CurveAt(c[0], b.param[0], nullptr, t0) || !CurveAt(c[1], b.param[1], nullptr, t1)) return 1;
  b.sense[0] = M::dot(chord, t0) >= 0.0 ? 1 : -1;
  b.sense[1] = M::dot(chord, t1) >= 0.0 ? 1 : -1;
  b.shape[0] = AtLeast(o.start_magnitude);
  b.shape[1] = AtLeast(o.end_magnitude);
  b.tolerance = o.tolerance;
  OZ_CURVE_struct_s* guide = nullptr;
  if (const int code = BuildBridge(b, &guide)) return code;
  const Vorn::CurveRecord bridge(guide);
  const int other0 = SameFace(v0.blend_a.face, shared) ? v0.blend_b.face : v0.blend_a.face;
  const int other1 = SameFace(v1.blend_a.face, shared) ? v1.blend_b.face : v1.blend_a.face;
  bottom->option.start_body = BodyOfFace(other0);
  bottom->option.end_body = BodyOfFace(other1);
  ImprintRequest r;
  r.guide = bridge.get();
  r.body = shared_body;
  r.tolerance = BridgeImprintTolerance(version, o.tolerance);
  M::copy(v0.point, r.start_point);
  r.continuity[0] = o.start_continuity;
  r.continuity[1] = o.end_continuity;
  r.bodies[0] = bottom->option.start_body;
  r.bodies[1] = bottom->option.end_body;
  r.option_tolerance = o.tolerance;
  r.face_degree = STYCORNER_face_surface_degree(KernelFace(shared));
  r.accept_first = accept_first;
  r.version = version;
  // The bridge serves twice, as the guide to imprint and as the reference. The template-built top
  // curve and the straight trim line leave the reference unset.
  r.reference = bridge.get();
  OZ_CURVE_struct_s* made = nullptr;
  const int code = ImprintGuide(r, &made);
  if (code != 0) return code;
  evcrvf(std::exchange(bottom->curve, made));
  return 0;
}

int STYCORNER_create_topcurve(STYCORNER_TOPCURVE_s* top, STYCORNER_data_t* d, bool accept_first) {
  if (M::distance(top->start.point, top->end.point) < 1e-6) {
    OZ_CURVE_struct_s* point = STYCORNER_point_curve(top->start.point);
    if (!point) return STYCORNER_LOCAL_bcurve;
    evcrvf(std::exchange(top->curve, point));
    return 0;
  }
  const STYCORNER_CURVE_OPTION_s& o = top->option;
  int senses[2] = {1, 1};
  OZ_CURVE_struct_s* guide = nullptr;
  if (o.type == 2) {
    // The template bridge takes the start's default point as reference, whereas the other types
    // use the midpoint of both default points. If the start still lies at its default point,
    // EndSenses goes into its special case.
    EndSenses(top, d, top->start.default_point, senses);
    double s[6], e[6];
    if (!CurveAt(top->start.curve, top->start.param, s, s + 3) || !CurveAt(top->end.curve, top->end.param, e, e + 3))
      return STYCORNER_LOCAL_soft_bridge;
    if (const int code = STYCORNER_brdge_by_template(s, e, senses[0], senses[1], o.template_curve, &guide)) return code;
  } else {
    double m[3];
    M::sum(top->start.default_point, top->end.default_point, m);
    M::scale(m, 0.5, m);
    EndSenses(top, d, m, senses);
    BridgeEnds b;
    b.continuity[0] = o.start_continuity;
    b.continuity[1] = o.end_continuity;
    const bool curvature = o.start_continuity > 1 || o.end_continuity > 1;
    b.method = o.type == 0 ? (curvature ? BRDGCRV_CURV_PEAK : BRDGCRV_TANG_PEAK)
                           : (curvature ? BRDGCRV_CURV_ENDS : BRDGCRV_TANG_ENDS);
    b.shape_method = o.type == 0 ? 1 : 0;
    b.curve[0] = top->start.curve;
    b.curve[1] = top->end.curve;
    b.param[0] = top->start.param;
    b.param[1] = top->end.param;
    b.sense[0] = senses[0];
    b.sense[1] = senses[1];
    b.shape[0] = o.type == 0 ? o.depth : AtLeast(o.start_magnitude);
    b.shape[1] = o.type == 0 ? o.skew : AtLeast(o.end_magnitude);
    b.tolerance = o.tolerance;
    if (const int code = BuildBridge(b, &guide)) return code;
  }
  const Vorn::CurveRecord bridge(guide);
  // The open vertexes' faces supply the walls at the two ends, while the imprint itself goes on
  // the base body. The reference o sees these writes too, as it refers to the same option.
  top->option.start_body = BodyOfFace(top->start.face);
  top->option.end_body = BodyOfFace(top->end.face);
  int nearest = 0;
  const int degree = STYCORNER_find_nearest_face(d->base_body, top->start.point, &nearest) == 0 && nearest != 0
                         ? STYCORNER_face_surface_degree(nearest)
                         : 4;
  ImprintRequest r;
  r.guide = bridge.get();
  r.body = d->base_body;
  M::copy(top->start.point, r.start_point);
  r.continuity[0] = o.start_continuity;
  r.continuity[1] = o.end_continuity;
  r.bodies[0] = top->option.start_body;
  r.bodies[1] = top->option.end_body;
  r.option_tolerance = o.tolerance;
  r.face_degree = degree;
  r.accept_first = accept_first;
  r.version = d->version;
  OZ_CURVE_struct_s* made = nullptr;
  int code = 0;
  if (o.type == 2) {
    // The template bridge is imprinted at a fixed tolerance whatever the version, and it has no
    // fallback for three-sided corners.
    r.tolerance = 1e-6;
    code = ImprintGuide(r, &made);
  } else {
    r.tolerance = BridgeImprintTolerance(d->version, o.tolerance);
    r.reference = bridge.get();
    code = ImprintGuide(r, &made);
    if (code != 0 && d->num_sides == 3) {
      made = BCurveCopy(bridge.get(), 1);
      code = made ? 0 : code;
    }
  }
  if (code != 0) return code;
  evcrvf(std::exchange(top->curve, made));
  return 0;
}

int STYCORNER_update_boundary_curves(STYCORNER_data_t* d) {
  // Reordering has to come first, because it may change the vertexes that the trims, the bottom
  // curve and the top curve are built from.
  if (d->recalc_vertexes)
    STYCORNER_reorder_inputblends_new(d->vertexes, d->open_vertexes, d->trimcurves, &d->bottomcurve, &d->topcurve);
  const bool accept_first = d->accurate == 0;
  for (int k = 0; k < 2; ++k) {
    STYCORNER_TRIMCURVE_s& t = d->trimcurves[k];
    if (!d->recalc_trim[k] && t.curve) continue;
    ReplaceCurve(d, &t.curve, nullptr);
    OZ_CURVE_struct_s* made = nullptr;
    // The specific cause is dropped here. Callers learn which curve failed, trim 0, trim 1 or
    // bottom, but not why.
    if (STYCORNER_create_trimcurve(&t.ovrtx, &t.vertex, &t.option, accept_first, d->version, &made) != 0)
      return k == 0 ? STYCORNER_ERR_trim_0 : STYCORNER_ERR_trim_1;
    t.curve = made;
    if (t.option.type == 2 && d->recalc_trim[k]) {
      STYCORNER_OPEN_VRTX_s& ov = d->open_vertexes[k];
      STYCORNER_OPEN_VRTX_s& top_end = k == 0 ? d->topcurve.start : d->topcurve.end;
      M::copy(t.ovrtx.point, ov.point);
      ov.param = t.ovrtx.param;
      M::copy(t.ovrtx.point, top_end.point);
      top_end.param = t.ovrtx.param;
    }
  }
  STYCORNER_CURVE_OPTION_s& bo = d->bottomcurve.option;
  bo.start_magnitude = d->curve_options[1].start_magnitude;
  bo.end_magnitude = d->curve_options[1].end_magnitude;
  bo.tolerance = d->curve_options[1].tolerance;
  if (d->recalc_bottom || !d->bottomcurve.curve) {
    ReplaceCurve(d, &d->bottomcurve.curve, nullptr);
    if (STYCORNER_create_bottomcurve(&d->bottomcurve, accept_first, d->version, d) != 0) return STYCORNER_ERR_bottom;
  }
  return 0;
}

int STYCORNER_update_top_curve(STYCORNER_data_t* d) {
  STYCORNER_CURVE_OPTION_s& o = d->topcurve.option;
  const STYCORNER_CURVE_OPTION_s& from = d->curve_options[0];
  o.type = from.type == 3 ? 1 : from.type;
  o.start_magnitude = from.start_magnitude;
  o.end_magnitude = from.end_magnitude;
  o.depth = from.depth;
  o.skew = from.skew;
  o.tolerance = from.tolerance;
  o.template_curve = d->bottomcurve.curve;
  if (d->recalc_top || !d->topcurve.curve) {
    ReplaceCurve(d, &d->topcurve.curve, nullptr);
    if (const int code = STYCORNER_create_topcurve(&d->topcurve, d, d->accurate == 0)) return code;
  }
  // The side count is refreshed in accurate passes alone, so a quick preview leaves num_sides and
  // sides_changed as they were.
  if (d->accurate) {
    const int sides = M::distance(d->topcurve.start.point, d->topcurve.end.point) < 1e-6 ? 3 : 4;
    d->sides_changed = sides != d->num_sides;
    d->num_sides = sides;
  }
  // The vertex check comes last, so the top curve and the side count are already updated when this
  // returns an error.
  return VertexOrder(d);
}

int STYCORNER_build_iso_curve(STYCORNER_data_t* d, int index, OZ_CURVE_struct_s** slot) {
  *slot = nullptr;
  if (index < 0 || index > 1) return STYCORNER_LOCAL_iso_ends;
  STYCORNER_ISOCURVE_s& iso = d->isocurves[index];
  STYCORNER_CURVE_OPTION_s& o = iso.option;
  const OZ_CURVE_struct_s* ref = o.template_curve;
  if (!ref) return STYCORNER_LOCAL_iso_ends;
  const bool accept_first = d->accurate == 0;
  const int degree = std::max(FaceDegree(iso.start_face), FaceDegree(iso.end_face));
  // One value serves the whole fit of the reference: the stricter end decides, held between 1 and
  // 2. Ends of 0 and 0 are still fitted with tangents, which the bridge needs for its directions.
  const int continuity = std::clamp(std::max(o.start_continuity, o.end_continuity), 1, 2);
  if (o.type == 2) {
    double s[6], e[6];
    if (!CurveAt(ref, 0.0, s, s + 3) || !CurveAt(ref, 1.0, e, e + 3)) return STYCORNER_LOCAL_soft_bridge;
    OZ_CURVE_struct_s* soft = nullptr;
    if (const int code = STYCORNER_brdge_by_template(s, e, 1, 1, ref, &soft)) return code;
    const Vorn::CurveRecord bridge(soft);
    FitSamples samples;
    if (const int code = SampleCurve(bridge.get(), &samples)) return code;
    FitEnds ends;
    // The end data is read with continuity 0 as a placeholder, and the two lines below set a
    // separate value for each end.
    if (!CurveEnds(bridge.get(), 0, &ends)) return STYCORNER_LOCAL_no_vertex;
    ends.continuity[0] = std::clamp(o.start_continuity, 0, 2);
    ends.continuity[1] = std::clamp(o.end_continuity, 0, 2);
    int error = 0;
    const Vorn::BCurveData b(em0960(bridge.get(), 1, &error));
    const int fit_degree = std::max({b.get() ? b->order : 4, degree, ends.continuity[0] + ends.continuity[1] + 1});
    return FitWithFallbacks(samples, ends, fit_degree, o.tolerance, accept_first, slot);
  }
  // The shape of the reference read off a one-span fit of it.
  FitSamples samples;
  if (const int code = SampleCurve(ref, &samples)) return code;
  FitEnds ends;
  if (!CurveEnds(ref, continuity, &ends)) return STYCORNER_LOCAL_no_vertex;
  OZ_CURVE_struct_s* raw = nullptr;
  // Degree 3 is the least that one span needs for position and tangent at both ends, and degree 5
  // the least once curvature is added. A single span makes the end derivatives comparable with the
  // bridge's shape values.
  if (const int code = FitPointsWithEnds(samples, ends, continuity == 1 ? 3 : 5, o.tolerance, true, false, &raw))
    return code;
  const Vorn::CurveRecord fitted(raw);
  double f0[9], f1[9];
  if (evcrve(fitted.get(), 2, CurveParameter(fitted.get(), 0.0), f0) != 0 ||
      evcrve(fitted.get(), 2, CurveParameter(fitted.get(), 1.0), f1) != 0)
    return STYCORNER_LOCAL_no_vertex;
  const Vorn::CurveRecord start_template(QuadraticTemplate(ref, 0)), end_template(QuadraticTemplate(ref, 1));
  if (!start_template || !end_template) return STYCORNER_LOCAL_bcurve;
  BridgeEnds b;
  b.continuity[0] = o.start_continuity;
  b.continuity[1] = o.end_continuity;
  b.curve[0] = start_template.get();
  b.curve[1] = end_template.get();
  const OZ_CURVE_struct_s* templates[2] = {start_template.get(), end_template.get()};
  const double* fitted_end[2] = {f0, f1};
  for (int e = 0; e < 2; ++e) {
    double foot[3], t[3];
    if (!ClosestOnCurve(templates[e], fitted_end[e], &b.param[e], foot) || !CurveAt(templates[e], b.param[e], nullptr, t))
      return STYCORNER_LOCAL_no_vertex;
    b.sense[e] = M::dot(t, fitted_end[e] + 3) >= 0.0 ? 1 : -1;
  }
  const double d0 = M::length(f0 + 3), d1 = M::length(f1 + 3);
  STYCORNER_CURVE_OPTION_s& stored = d->curve_options[2 + index];
  if (o.type == 1) {
    b.method = (o.start_continuity > 1 || o.end_continuity > 1) ? BRDGCRV_CURV_ENDS : BRDGCRV_TANG_ENDS;
    b.shape_method = 0;
    if (iso.recalc_magnitudes) {
      double h0 = 0.0, h1 = 0.0;
      // The Hermite lengths are divisors below, so zero or negative ones are refused. The recalc
      // flag is still set at that point, and the next call derives the magnitudes again.
      if (STYCORNER_get_hermite_end_magnitudes(f0, f1, continuity == 2, &h0, &h1) != 0 || h0 <= 0.0 || h1 <= 0.0)
        return STYCORNER_LOCAL_no_vertex;
      o.start_magnitude = stored.start_magnitude = d0 / h0;
      o.end_magnitude = stored.end_magnitude = d1 / h1;
      iso.recalc_magnitudes = 0;
    }
    b.shape[0] = AtLeast(o.start_magnitude);
    b.shape[1] = AtLeast(o.end_magnitude);
  } else if (o.type == 0) {
    b.method = (o.start_continuity == 2 || o.end_continuity == 2) ? BRDGCRV_CURV_PEAK : BRDGCRV_TANG_PEAK;
    b.shape_method = 1;
    // Depth and skew follow the same pattern as the magnitudes: derived once from the fitted
    // curve, kept in the iso option and in curve_options, then left alone until the flag is set
    // again.
    if (iso.recalc_depth_skew) {
      double depth = 0.0, skew = 0.0;
      if (continuity == 1) {
        DepthSkewTangent(d0, d1, M::distance(f0, f1), &depth, &skew);
      } else {
        // The fitted ends hold nine numbers, up to the second derivative. The solver's arrays have
        // twelve, and the last three stay zero.
        double s12[12] = {}, e12[12] = {};
        std::copy(f0, f0 + 9, s12);
        std::copy(f1, f1 + 9, e12);
        if (const int code = DepthSkewCurvature(s12, e12, d0, d1, &depth, &skew)) return code;
      }
      o.depth = stored.depth = depth;
      o.skew = stored.skew = skew;
      iso.recalc_depth_skew = 0;
    }
    b.shape[0] = o.depth;
    b.shape[1] = o.skew;
  } else {
    // Types other than 0, 1 and 2 keep the default tangent method and almost no end magnitude,
    // which leaves the ends very little pull on the shape.
    b.shape[0] = b.shape[1] = 1e-6;
  }
  b.tolerance = o.tolerance;
  return BuildBridge(b, slot);
}

}  // extern "C"

