// The styled corner's record refilled from the corner face of an existing
// corner: its four corners matched to the input blends' edges, its four
// boundary iso curves as the trim, top and bottom curves.

#include <cmath>

#include "featureapp/features.h"
#include "foundry/holders.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "surfaces/styled/corner/stycorner_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;
using namespace stycorner;

namespace {

using SurfaceHold = Vorn::Owned<SURF, evsrff>;

// An edge curve that runs along the boundary curve is the boundary itself.
bool IsBoundary(const OZ_CURVE_struct_s* edge, const OZ_CURVE_struct_s* boundary) {
  // The test runs one way: the edge's points must lie on the boundary, so an edge that covers just
  // part of the boundary counts too, while one that only touches it at a corner fails at its other
  // end.
  double t = 0.0, foot[3], p[3];
  for (double s : {0.0, 1.0}) {
    if (!CurveAt(edge, s, p, nullptr) || !ClosestOnCurve(boundary, p, &t, foot) || M::distance(p, foot) > srfc1[0])
      return false;
  }
  // Both ends can lie on the boundary while the edge bows away between them, hence the inner
  // points.
  for (double s : {0.5, 0.25, 0.75}) {
    if (!CurveAt(edge, s, p, nullptr) || !ClosestOnCurve(boundary, p, &t, foot) || M::distance(p, foot) > 0.001)
      return false;
  }
  return true;
}

// An edge curve owned by the match, with the parameter t of the corner's foot on it; t means
// nothing while found() is false.
struct Match {
  Vorn::CurveRecord curve;
  double t = 0.0;
  bool found() const { return curve.get() != nullptr; }
};

// The edge of the blend face through the corner of the corner face, other
// than the boundary curve.
Match MatchCorner(const STYCORNER_BLEND_s& blend, const double corner[3], const OZ_CURVE_struct_s* boundary) {
  Match m;
  const int face = KernelFace(blend.face);
  if (face == 0) return m;
  // The status starts at 3, a value the test below rejects, so a call that leaves it alone does
  // not pass as a hit.
  int status = 3;
  double uv[2], du[3], dv[3], foot[3];
  if (em700p(static_cast<tag_t>(face), corner, &status, uv, du, dv, foot) != 0 || status == 3 ||
      M::distance(foot, corner) > srfc1[0])
    return m;
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (KernelCode([&] { return VX_FACE_ask_edges(face, &n, edges.out()); }) != 0) return m;
  for (int i = 0; i < n; ++i) {
    // The first edge that passes wins. Distances are taken from the foot on the face and not from
    // the corner, which may itself lie up to srfc1[0] off the face.
    Vorn::CurveRecord curve(STYCORNER_edge_to_curve(edges[i], 1e-6));
    double t = 0.0, on[3];
    if (!curve.get() || !ClosestOnCurve(curve.get(), foot, &t, on) || M::distance(on, foot) > 0.2 * srfc1[0] ||
        IsBoundary(curve.get(), boundary))
      continue;
    m.curve = std::move(curve);
    m.t = t;
    return m;
  }
  return m;
}

// The first of the blends in the order on which both corners match, the
// boundary excluded; -1 when none does.
int FindBlend(const STYCORNER_data_t* d, const int* order, int n, const double* first, const double* second,
              const OZ_CURVE_struct_s* boundary, Match* first_match, Match* second_match) {
  for (int k = 0; k < n; ++k) {
    // i indexes d->blends and is what gets returned, not the place k in the order. The two outputs
    // are written just when both corners match, so a failed search leaves the caller's matches
    // empty.
    const int i = order[k];
    Match a = MatchCorner(d->blends[i], first, boundary);
    if (!a.found()) continue;
    Match b = MatchCorner(d->blends[i], second, boundary);
    if (!b.found()) continue;
    *first_match = std::move(a);
    *second_match = std::move(b);
    return i;
  }
  return -1;
}

// Takes the curve out of the match, so match.found() is false afterwards and tests on it must come
// before this call.
void SetEditedOpenVertex(STYCORNER_data_t* d, int index, const STYCORNER_BLEND_s& blend, const double corner[3],
                   Match& match) {
  STYCORNER_OPEN_VRTX_s& o = d->open_vertexes[index];
  ReplaceCurve(d, &o.curve, match.curve.release());
  o.param = match.t;
  o.face = blend.face;
  o.face_tag = KernelFace(blend.face);
  M::copy(corner, o.point);
  M::copy(corner, o.default_point);
  o.direction = 1;
}

// Both matches give up their curves here. The edge ma lies on blend a and mb on blend b; swapping
// one pair alone would put a blend beside another blend's edge.
void SetEditedVertex(STYCORNER_data_t* d, int index, const double corner[3], const STYCORNER_BLEND_s& a, Match& ma,
               const STYCORNER_BLEND_s& b, Match& mb) {
  STYCORNER_VERTEX_s& v = d->vertexes[index];
  M::copy(corner, v.point);
  ReplaceCurve(d, &v.curve_a, ma.curve.release());
  ReplaceCurve(d, &v.curve_b, mb.curve.release());
  v.param_a = ma.t;
  v.param_b = mb.t;
  v.blend_a = a;
  v.blend_b = b;
  v.is_base_corner = 0;
}

}  // namespace

extern "C" {

// Up to the first blend search nothing in the record is touched. After it the record is filled in
// stages, and a blend that is not found ends the work with the earlier stages kept: the first trim
// curve alone, then both trims and the top curve, then the vertexes and the bottom curve too.
void STYCORNER_fill_stycorner_data_from_edit(STYCORNER_data_t* d) {
  if (!d || !d->frec) return;
  const int face = KernelFace(static_cast<int>(STYCORNER__ask_blend_face_eid_from_frec(d->frec)));
  if (face == 0) return;
  SURF* raw = nullptr;
  if (kfp_srf(face, &raw, 1e-8) != 0 || !raw) return;
  SurfaceHold surface(raw);
  const double ua = raw->u_range[0], ub = raw->u_range[1], va = raw->v_range[0], vb = raw->v_range[1];
  double corner[2][2][3];  // [u at a or b][v at a or b]
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k) {
      EVM_surf_eval_data_s e{};
      if (evsrfe(raw, i ? ub : ua, k ? vb : va, 0, &e) != 0) return;
      M::copy(e.point, corner[i][k]);
    }
  Vorn::CurveRecord iso_va(kfp_iso(face, 2, va, 1e-8)), iso_vb(kfp_iso(face, 2, vb, 1e-8));
  Vorn::CurveRecord iso_ua(kfp_iso(face, 1, ua, 1e-8)), iso_ub(kfp_iso(face, 1, ub, 1e-8));
  if (!iso_va.get() || !iso_vb.get() || !iso_ua.get() || !iso_ub.get()) return;
  // The first letter is the u end and the second the v end: s_ba has u at ub and v at va. So
  // iso_va joins s_aa and s_ba, iso_vb joins s_ab and s_bb, iso_ua is the bottom side and iso_ub
  // the top.
  const double* s_aa = corner[0][0];
  const double* s_ab = corner[0][1];
  const double* s_ba = corner[1][0];
  const double* s_bb = corner[1][1];

  // The blend under trim curve 0, then under trim curve 1 among the others.
  Match ov0, v1a, ov1, v2a, v1b, v2b;
  static const int kAll[3] = {0, 1, 2};
  const int trim0 = FindBlend(d, kAll, 3, s_ba, s_aa, iso_va.get(), &ov0, &v1a);
  if (trim0 < 0) return;
  // Row trim0 lists the two blends left, so one blend cannot serve both trim curves.
  static const int kOthers[3][2] = {{1, 2}, {0, 2}, {1, 0}};
  const int trim1 = FindBlend(d, kOthers[trim0], 2, s_bb, s_ab, iso_vb.get(), &ov1, &v2a);
  int bottom = -1;
  if (trim1 >= 0) {
    // The indexes 0, 1 and 2 add up to 3, so trims 0 and 2 leave 3 - 0 - 2 = 1.
    bottom = 3 - trim0 - trim1;
    v1b = MatchCorner(d->blends[bottom], s_aa, iso_ua.get());
    v2b = v1b.found() ? MatchCorner(d->blends[bottom], s_ab, iso_ua.get()) : Match{};
    // v2b is also empty when v1b was not found, so this one test covers both corners.
    if (!v2b.found()) bottom = -1;
  }

  SetEditedOpenVertex(d, 0, d->blends[trim0], s_ba, ov0);
  // The trim curve gets its copy once the open vertex is filled; copied earlier it would hold the
  // former curve and point.
  d->trimcurves[0].ovrtx = d->open_vertexes[0];
  ReplaceCurve(d, &d->trimcurves[0].curve, iso_va.release());
  if (trim1 < 0) return;
  SetEditedOpenVertex(d, 1, d->blends[trim1], s_bb, ov1);
  d->trimcurves[1].ovrtx = d->open_vertexes[1];
  ReplaceCurve(d, &d->trimcurves[1].curve, iso_vb.release());
  d->topcurve.start = d->open_vertexes[0];
  d->topcurve.end = d->open_vertexes[1];
  // Open vertexes closer than 1e-6 are one point: a three-sided corner.
  if (M::distance(s_ba, s_bb) < 1e-6)
    ReplaceCurve(d, &d->topcurve.curve, STYCORNER_point_curve(s_ba));
  else
    ReplaceCurve(d, &d->topcurve.curve, iso_ub.release());
  if (bottom < 0) return;
  SetEditedVertex(d, 1, s_aa, d->blends[trim0], v1a, d->blends[bottom], v1b);
  SetEditedVertex(d, 2, s_ab, d->blends[trim1], v2a, d->blends[bottom], v2b);
  STYCORNER_VERTEX_s& v0 = d->vertexes[0];
  // The edited corner uses vertexes 1 and 2 alone, so vertex 0 gives up its curves.
  ReplaceCurve(d, &v0.curve_a, nullptr);
  ReplaceCurve(d, &v0.curve_b, nullptr);
  d->trimcurves[0].vertex = d->vertexes[1];
  d->trimcurves[1].vertex = d->vertexes[2];
  d->bottomcurve.start = d->vertexes[1];
  d->bottomcurve.end = d->vertexes[2];
  ReplaceCurve(d, &d->bottomcurve.curve, iso_ua.release());
}

}  // extern "C"
