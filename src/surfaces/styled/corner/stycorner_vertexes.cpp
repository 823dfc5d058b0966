// The styled corner's vertexes: which blend edges lie on the base (by a
// trial imprint that is always undone), where the edges of two blends meet,
// the base corner with the open vertexes placed on it, and the
// distribution of vertexes and open vertexes over the curve records.

#include <cmath>
#include <vector>

#include "foundry/holders.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/law_extension.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "surfaces/styled/corner/stycorner_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_owners.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;
using namespace stycorner;

namespace {

// Used both as a length in kernel units between end points and as a slack on curve parameters.
constexpr double kEndTol = 1e-10;

// Tangent includes lying on the base and is reported only when the tangency test was asked for.
enum class OnBase { no, on, tangent };

// A kernel edge's curve oriented along it, with its reversed copy deleted
// at scope exit.
struct EdgeCurve {
  int curve = 0;
  double interval[2] = {0.0, 0.0};
  bool reversed = false;
  EdgeCurve() = default;
  // Copying is barred because two holders would each delete the same reversed curve.
  EdgeCurve(const EdgeCurve&) = delete;
  EdgeCurve& operator=(const EdgeCurve&) = delete;
  ~EdgeCurve() {
    // Only a reversed curve is deleted here; an unreversed one is the edge's own and must outlive
    // this holder.
    if (reversed) Vorn::DeleteScratchEntity(curve);
  }
  int ask(int edge) { return STYCORNER_ask_edge_curve(edge, &curve, interval, &reversed); }
};

// The angle between two directions without regard to their sense, from 0 to 90: opposite vectors
// give 0. A vector too short to normalise gives 90, so it never passes as tangent. The cap at 1
// keeps rounding from pushing the cosine out of the range of acos.
double AngleDegrees(const double a[3], const double b[3]) {
  double ua[3], ub[3];
  if (!M::unit(a, 1e-15, ua) || !M::unit(b, 1e-15, ub)) return 90.0;
  return std::acos(std::min(1.0, std::fabs(M::dot(ua, ub)))) * kDegreesPerRadian;
}

// Distance (kernel units) from a kernel position to the curve; false when
// the kernel finds no range.
int RangeToCurve(int curve, const VX_VECTOR_s& p, double* distance, bool* found) {
  // The distance has a meaning only when found is true. A kernel failure is returned as a code and
  // leaves both outputs as they were.
  int result = 0;
  VX_range_1_r_s range{};
  if (const int code = KernelCode([&] { return VX_GEOM_range_vector(curve, &p, nullptr, &result, &range); }))
    return code;
  *found = result == VX_range_result_found_c;
  *distance = range.distance;
  return 0;
}

int VertexPosition(int vertex, VX_VECTOR_s* p) {
  int point = 0;
  if (const int code = KernelCode([&] { return VX_VERTEX_ask_point(vertex, &point); })) return code;
  if (point == 0) return STYCORNER_LOCAL_failed;
  return KernelCode([&] { return VX_POINT_ask(point, p); });
}

// Takes the middle of the parameter interval, which need not be the middle by length; it serves as
// a sample between the ends.
int EdgeMiddle(int edge, VX_VECTOR_s* p) {
  int curve = 0, cls = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s iv{};
  logical sense = true;
  if (const int code = KernelCode([&] { return VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &iv, &sense); }))
    return code;
  if (curve == 0) return STYCORNER_LOCAL_edge_geometry;
  return KernelCode([&] { return VX_CURVE_eval(curve, 0.5 * (iv.low + iv.high), 0, p); });
}

// Whether the blend edge (its kernel curve over the interval) lies on the
// base faces, and with the tangency test whether the blend is tangent to the
// base along it. The trial imprint is undone on every way out.
int STYCORNER_edge_lies_on_base(int curve, const double interval[2], const STYCORNER_data_t* d, bool tangency,
                                int blend_face, OnBase* answer) {
  *answer = OnBase::no;
  if (d->num_base_faces <= 0 || !d->base_faces) return STYCORNER_LOCAL_no_kernel_tag;
  // The part tolerance is scaled to kernel units, since the imprint and the distances below are in
  // those units.
  const double tol = d->dist_tol * pxsfac[0];
  // The mark is never kept, so each return below, errors included, takes the trial imprint off the
  // base faces again.
  Vorn::UndoMark<UNDO_WB_invisible> mark("Imprint curves");
  if (!mark.is_set()) return mark.error() != 0 ? mark.error() : STYCORNER_LOCAL_failed;
  const VX_INTERVAL_s iv{interval[0], interval[1]};
  const VX_FACE_imprint_cus_normal_o_s options = VX_FACE_imprint_cus_normal_o_m;
  VX_TOPOL_track_r_s tracking{};
  std::vector<int> edges;
  // A kernel failure of the imprint counts as an imprint without new edges.
  if (KernelCode([&] {
        return VX_FACE_imprint_cus_normal(d->num_base_faces, d->base_faces, 1, &curve, &iv, tol, &options, &tracking);
      }) == 0) {
    // New edges are gathered from all track records into a plain list, so the tracking memory can
    // be freed before the tests, which have many ways out.
    for (int i = 0; i < tracking.n_track_records; ++i) {
      const VX_TOPOL_track_s& t = tracking.track_records[i];
      for (int k = 0; k < t.n_product_topols; ++k) edges.push_back(t.product_topols[k]);
    }
  }
  VX_TOPOL_track_r_f(&tracking);
  for (int edge : edges) {
    int ends[2] = {0, 0};
    if (const int code = KernelCode([&] { return VX_EDGE_ask_vertices(edge, ends); })) return code;
    // An edge lacking a vertex at either end cannot give the three sample points, and ends the
    // query with an error.
    if (ends[0] == 0 || ends[1] == 0) return 1;
    VX_VECTOR_s p[3];
    if (const int code = VertexPosition(ends[0], &p[0])) return code;
    if (const int code = VertexPosition(ends[1], &p[1])) return code;
    if (const int code = EdgeMiddle(edge, &p[2])) return code;
    bool passes = true;
    // Both ends and the middle must lie within tolerance of the blend edge's curve. The ends alone
    // would also accept an edge that bows away from the curve between them.
    for (const VX_VECTOR_s& q : p) {
      double distance = 0.0;
      bool found = false;
      if (const int code = RangeToCurve(curve, q, &distance, &found)) return code;
      passes = passes && found && distance <= tol;
    }
    if (!passes) continue;
    *answer = OnBase::on;
    if (tangency) {
      const std::vector<tag_t> base(d->base_faces, d->base_faces + d->num_base_faces);
      const tag_t blend = static_cast<tag_t>(blend_face);
      bool tangent = true;
      // Tangency must hold at all three points. A normal that cannot be found counts as not
      // tangent, while base and blend normals that point opposite ways still count as tangent,
      // since the angle ignores sense.
      for (const VX_VECTOR_s& q : p) {
        const double at[3] = {q.x * pxsfac[1], q.y * pxsfac[1], q.z * pxsfac[1]};
        double nb[3] = {0, 0, 0}, nf[3] = {0, 0, 0};
        const bool normals =
            BSRF__get_near_nor(at, static_cast<int>(base.size()), base.data(), 0, nullptr, nb, nullptr, nullptr,
                               nullptr) == 0 &&
            BSRF__get_near_nor(at, 1, &blend, 0, nullptr, nf, nullptr, nullptr, nullptr) == 0;
        tangent = tangent && normals && AngleDegrees(nb, nf) < d->angle_tol;
      }
      if (tangent) *answer = OnBase::tangent;
    }
    // The first new edge that follows the curve settles the answer, even if it turns out not to be
    // tangent; later edges are not looked at.
    return 0;
  }
  return 0;
}

// The distinct edges of the blend face (kernel) that lie on the base, or
// with the tangency test those along which it is tangent to the base.
int STYCORNER_ask_base_edges(const STYCORNER_data_t* d, int face, bool tangency, std::vector<int>* base_edges) {
  // Each edge of the face gets its own trial imprint, undone before the next edge is tried. Any
  // error stops the search, and the list may then be incomplete.
  base_edges->clear();
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (const int code = KernelCode([&] { return VX_FACE_ask_edges(face, &n, edges.out()); })) return code;
  for (int i = 0; i < n; ++i) {
    const int edge = edges[i];
    EdgeCurve ec;
    if (const int code = ec.ask(edge)) return code;
    OnBase answer = OnBase::no;
    if (const int code = STYCORNER_edge_lies_on_base(ec.curve, ec.interval, d, tangency, face, &answer)) return code;
    // With the tangency test, an edge that lies on the base without being tangent to it is left
    // out.
    const bool take = tangency ? answer == OnBase::tangent : answer != OnBase::no;
    bool seen = false;
    for (int e : *base_edges) seen = seen || e == edge;
    if (take && !seen) base_edges->push_back(edge);
  }
  return 0;
}

int FaceEdges(int face, std::vector<int>* out) {
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (const int code = KernelCode([&] { return VX_FACE_ask_edges(face, &n, edges.out()); })) return code;
  out->assign(edges.get(), edges.get() + n);
  return 0;
}

int EdgeEnds(int edge, VX_VECTOR_s ends[2]) {
  int curve = 0, cls = 0;
  VX_INTERVAL_s iv{};
  logical sense = true;
  return KernelCode([&] { return VX_EDGE_ask_geometry(edge, false, &curve, &cls, ends, &iv, &sense); });
}

bool Near(const VX_VECTOR_s& a, const VX_VECTOR_s& b, double tol) {
  const double da[3] = {a.x, a.y, a.z}, db[3] = {b.x, b.y, b.z};
  return M::distance(da, db) <= tol;
}

// The edges of a face to look for a vertex on: its base edges when both
// blends lie on the base; when only this one does, its other edges that
// touch neither outer end of its chain of base edges; all its edges when it
// stands off the base.
int CandidateEdges(int face, const std::vector<int>& base, bool both_on_base, std::vector<int>* out) {
  // The list is cleared first, so on every successful return it holds just this face's candidates.
  // It may be empty, and the caller then finds no crossing.
  out->clear();
  if (both_on_base) {
    *out = base;
    return 0;
  }
  std::vector<int> all;
  if (const int code = FaceEdges(face, &all)) return code;
  if (base.empty()) {
    *out = all;
    return 0;
  }
  // Outer ends of the chain: end points met once.
  std::vector<VX_VECTOR_s> ends;
  for (int e : base) {
    VX_VECTOR_s p[2];
    if (const int code = EdgeEnds(e, p)) return code;
    ends.push_back(p[0]);
    ends.push_back(p[1]);
  }
  std::vector<VX_VECTOR_s> outer;
  for (size_t i = 0; i < ends.size(); ++i) {
    int count = 0;
    // The count includes the end point itself, so 1 means that no other base edge meets there. For
    // edges A-B and B-C the counts are 1, 2, 2, 1 and the outer ends are A and C. A closed chain
    // has no outer ends, and then no edge is dropped for touching one.
    for (size_t k = 0; k < ends.size(); ++k) count += Near(ends[i], ends[k], kEndTol) ? 1 : 0;
    if (count == 1) outer.push_back(ends[i]);
  }
  for (int e : all) {
    bool is_base = false;
    for (int b : base) is_base = is_base || b == e;
    if (is_base) continue;
    VX_VECTOR_s p[2];
    if (const int code = EdgeEnds(e, p)) return code;
    bool touches = false;
    for (const VX_VECTOR_s& o : outer) touches = touches || Near(p[0], o, kEndTol) || Near(p[1], o, kEndTol);
    if (!touches) out->push_back(e);
  }
  return 0;
}

// One meeting place of two edges, with edge_a from the first blend and edge_b from the second. The
// other fields hold values only when found is true.
struct Candidate {
  bool found = false;
  double point[3] = {0, 0, 0};  // part units
  double distance = 0.0;        // part units
  double angle = 0.0;           // degrees
  int edge_a = 0, edge_b = 0;
};

// The slack lets a meeting exactly at an edge's end survive rounding. On an interval from 0 to 1 a
// parameter of 1 + 5e-11 passes and 1 + 1e-9 does not.
bool WithinEdge(double t, const double iv[2]) {
  return std::fabs(t - iv[0]) <= kEndTol || std::fabs(t - iv[1]) <= kEndTol || (t > iv[0] && t < iv[1]);
}

// Where the edges' curves come nearest, when they meet within the edges and
// within half the modelling distance tolerance.
int STYCORNER_intersect_edge_curves(int edge_a, int edge_b, Candidate* c) {
  // Edges that do not meet are no error: the result is 0 with found false. Other codes mean that
  // the kernel could not give an answer.
  c->found = false;
  EdgeCurve a, b;
  if (const int code = a.ask(edge_a)) return code;
  if (const int code = b.ask(edge_b)) return code;
  int result = 0;
  VX_range_r_s range{};
  if (KernelCode([&] { return VX_GEOM_range(a.curve, b.curve, nullptr, &result, &range); }) != 0)
    return STYCORNER_LOCAL_range;
  if (result != VX_range_result_found_c) return 0;
  // Refined from where the search ended.
  VX_range_o_s local = VX_range_o_m;
  // The second search starts from the parameters where the first one ended.
  local.guess_1 = local.guess_2 = VX_range_guess_given_c;
  local.guess_param_1 = VX_UV_s{range.end[0].parameters[0], 0.0};
  local.guess_param_2 = VX_UV_s{range.end[1].parameters[0], 0.0};
  VX_range_r_s refined{};
  int refined_result = 0;
  if (KernelCode([&] { return VX_GEOM_range(a.curve, b.curve, &local, &refined_result, &refined); }) != 0)
    return STYCORNER_LOCAL_range;
  // The refined result is taken only when it is no further apart than the first, so refining
  // cannot make the answer worse.
  if (refined_result == VX_range_result_found_c && refined.distance <= range.distance) range = refined;
  const double ta = range.end[0].parameters[0], tb = range.end[1].parameters[0];
  // The search runs on whole curves, which can reach beyond their edges, so a nearest place
  // outside either edge is dropped.
  if (!WithinEdge(ta, a.interval) || !WithinEdge(tb, b.interval)) return 0;
  const double distance = range.distance * pxsfac[1];
  // The distance is converted to part units before this test. With a modelling tolerance of 0.01,
  // curves more than 0.005 apart do not meet.
  if (distance > 0.5 * srfc1[0]) return 0;
  const VX_VECTOR_s& pa = range.end[0].vector;
  const VX_VECTOR_s& pb = range.end[1].vector;
  VX_VECTOR_s p0, p1, da, db;
  if (KernelCode([&] { return VX_CURVE_eval_with_tangent(a.curve, ta, &p0, &da); }) != 0 ||
      KernelCode([&] { return VX_CURVE_eval_with_tangent(b.curve, tb, &p1, &db); }) != 0)
    return STYCORNER_LOCAL_range;
  const double ua[3] = {da.x, da.y, da.z}, ub[3] = {db.x, db.y, db.z};
  // The vertex is put halfway between the two nearest points, so neither edge is favoured when
  // they miss each other slightly.
  c->point[0] = 0.5 * (pa.x + pb.x) * pxsfac[1];
  c->point[1] = 0.5 * (pa.y + pb.y) * pxsfac[1];
  c->point[2] = 0.5 * (pa.z + pb.z) * pxsfac[1];
  c->distance = distance;
  // The crossing angle of the tangents is what the caller uses to choose between equally near
  // candidates.
  c->angle = AngleDegrees(ua, ub);
  c->edge_a = edge_a;
  c->edge_b = edge_b;
  c->found = true;
  return 0;
}

// With both blends on the base the point must lie on it, else off it.
bool STYCORNER_check_point_on_base(const STYCORNER_data_t* d, const double point[3], bool both_on_base) {
  const bool from_50 = d->version >= 50;
  const double search = from_50 ? 0.5 * srfc1[0] : srfc1[0];
  // With a modelling tolerance of 0.01 the limit is 0.005 from version 50 on and 0.001 before.
  // Older corners search twice as far but accept less.
  const double limit = from_50 ? 0.5 * srfc1[0] : 0.1 * srfc1[0];
  int index = -1;
  double closest[3], normal[3];
  // When no closest point is found the distance stays infinite, so the point counts as off the
  // base. A distance equal to the limit fails both tests.
  double distance = HUGE_VAL;
  if (SFLANGE_find_closest_point(point, d->num_base_faces, d->base_faces, search, &index, closest, normal) == 0 &&
      index >= 0)
    distance = M::distance(point, closest);
  return both_on_base ? distance < limit : distance > limit;
}

// The edge's evaluator curve and the normalised parameter of the point on it.
bool EdgeCurveAt(int edge, const double point[3], OZ_CURVE_struct_s** curve, double* t) {
  *curve = STYCORNER_edge_to_curve(edge, 1e-6);
  // The curve can be set even when this returns false, so the caller has to free it in either
  // case.
  return *curve && ClosestOnCurve(*curve, point, t, nullptr);
}

// The vertex found, its curves owned by it; the open vertexes placed on it
// when it is the base corner.
void PlaceOpenVertex(STYCORNER_data_t* d, int index, OZ_CURVE_struct_s* curve, double param, int face,
                     const double point[3]) {
  // The point is also stored as the default one, so the open vertex starts out unmoved; later code
  // can tell a moved vertex by the distance between the two.
  STYCORNER_OPEN_VRTX_s& o = d->open_vertexes[index];
  ReplaceCurve(d, &o.curve, curve);
  o.param = param;
  o.face = face;
  o.face_tag = KernelFace(face);
  M::copy(point, o.point);
  M::copy(point, o.default_point);
  o.direction = 1;
}

void SetVertex(STYCORNER_data_t* d, STYCORNER_VERTEX_s* v, const double point[3], OZ_CURVE_struct_s* a, double ta,
               OZ_CURVE_struct_s* b, double tb, const STYCORNER_BLEND_s& blend_a, const STYCORNER_BLEND_s& blend_b) {
  // The base corner mark is not touched here; callers set it themselves once the vertex is filled.
  M::copy(point, v->point);
  ReplaceCurve(d, &v->curve_a, a);
  ReplaceCurve(d, &v->curve_b, b);
  v->param_a = ta;
  v->param_b = tb;
  v->blend_a = blend_a;
  v->blend_b = blend_b;
}

// The nearest pair of end points of the two first base edges.
int BaseCornerFromEnds(STYCORNER_data_t* d, const STYCORNER_BLEND_s& A, const STYCORNER_BLEND_s& B, int edge_a,
                       int edge_b, STYCORNER_VERTEX_s* v) {
  // Used when both blends lie on the base but none of their base edges cross. The corner is then
  // placed at the closest pair of ends, however far apart they are.
  Vorn::CurveRecord ca(STYCORNER_edge_to_curve(edge_a, 1e-6)), cb(STYCORNER_edge_to_curve(edge_b, 1e-6));
  if (!ca.get() || !cb.get()) return STYCORNER_LOCAL_no_vertex;
  double pa[2][3], pb[2][3];
  // The index doubles as the normalised parameter: 0 is the start of the curve and 1 its end.
  for (int k = 0; k < 2; ++k)
    if (!CurveAt(ca.get(), k, pa[k], nullptr) || !CurveAt(cb.get(), k, pb[k], nullptr))
      return STYCORNER_LOCAL_no_vertex;
  int ia = 0, ib = 0;
  double best = HUGE_VAL;
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k)
      if (M::distance(pa[i], pb[k]) < best) {
        best = M::distance(pa[i], pb[k]);
        ia = i;
        ib = k;
      }
  // Marks set by earlier vertexes are cleared, so this vertex becomes the single base corner, even
  // if another one had been chosen before.
  for (STYCORNER_VERTEX_s& w : d->vertexes) w.is_base_corner = 0;
  // The curves are released only after the last failure return; until then the holders free them.
  OZ_CURVE_struct_s* a = ca.release();
  OZ_CURVE_struct_s* b = cb.release();
  // The vertex takes the first blend's end point. Each open vertex below gets the end on its own
  // blend's edge, so the two can differ by the gap.
  SetVertex(d, v, pa[ia], a, ia, b, ib, A, B);
  v->is_base_corner = 1;
  PlaceOpenVertex(d, 0, a, ia, A.face, pa[ia]);
  PlaceOpenVertex(d, 1, b, ib, B.face, pb[ib]);
  return 0;
}

}  // namespace

extern "C" {

// Finds the base edges of both blends, derives from them the edges to search, and crosses each
// pair to keep the nearest valid meeting point. If nothing crosses and both blends lie on the
// base, the nearest edge ends are used instead. The result is 0 or an error code.
int STYCORNER_calculate_vertex(STYCORNER_data_t* d, const STYCORNER_BLEND_s* A, const STYCORNER_BLEND_s* B,
                               bool tangency, STYCORNER_VERTEX_s* v) {
  if (!d || !A || !B || !v) return STYCORNER_LOCAL_failed;
  const int fa = KernelFace(A->face), fb = KernelFace(B->face);
  if (fa == 0 || fb == 0) return STYCORNER_LOCAL_no_kernel_tag;
  std::vector<int> base_a, base_b;
  if (const int code = STYCORNER_ask_base_edges(d, fa, tangency, &base_a)) return code;
  if (const int code = STYCORNER_ask_base_edges(d, fb, tangency, &base_b)) return code;
  // Decides the kind of vertex: with both blends on the base the point must lie on it, otherwise
  // it must lie off it.
  const bool both = !base_a.empty() && !base_b.empty();
  std::vector<int> edges_a, edges_b;
  if (const int code = CandidateEdges(fa, base_a, both, &edges_a)) return code;
  if (const int code = CandidateEdges(fb, base_b, both, &edges_b)) return code;
  Candidate kept;
  for (int ea : edges_a) {
    for (int eb : edges_b) {
      Candidate c;
      if (const int code = STYCORNER_intersect_edge_curves(ea, eb, &c)) return code;
      if (!c.found || !STYCORNER_check_point_on_base(d, c.point, both)) continue;
      // A candidate wins by being nearer by more than 1e-10. Among equally near ones the larger
      // crossing angle wins, so 80 degrees beats 30. If the angle is equal too, the choice would
      // depend on edge order, and the call fails.
      if (!kept.found || c.distance < kept.distance - 1e-10) {
        kept = c;
      } else if (std::fabs(c.distance - kept.distance) <= 1e-10) {
        if (std::fabs(c.angle - kept.angle) <= 1e-10) return STYCORNER_LOCAL_failed;
        if (c.angle > kept.angle) kept = c;
      }
    }
  }
  if (!kept.found) {
    if (!both) return STYCORNER_LOCAL_no_vertex;
    return BaseCornerFromEnds(d, *A, *B, base_a[0], base_b[0], v);
  }
  OZ_CURVE_struct_s *ca = nullptr, *cb = nullptr;
  double ta = 0.0, tb = 0.0;
  const bool have_a = EdgeCurveAt(kept.edge_a, kept.point, &ca, &ta);
  const bool have_b = have_a && EdgeCurveAt(kept.edge_b, kept.point, &cb, &tb);
  if (!have_a || !have_b) {
    // Until SetVertex takes the curves they belong to this function, so a failed lookup has to
    // free them. The second is still null when the first one failed.
    evcrvf(ca);
    evcrvf(cb);
    return STYCORNER_LOCAL_edge_geometry;
  }
  SetVertex(d, v, kept.point, ca, ta, cb, tb, *A, *B);
  bool marked = false;
  // The first crossing on the base becomes the base corner and later ones leave it alone. This
  // relies on the marks having been cleared before the first vertex is calculated.
  for (const STYCORNER_VERTEX_s& w : d->vertexes) marked = marked || w.is_base_corner != 0;
  if (both && !marked) {
    v->is_base_corner = 1;
    PlaceOpenVertex(d, 0, ca, ta, A->face, kept.point);
    PlaceOpenVertex(d, 1, cb, tb, B->face, kept.point);
  }
  return 0;
}

// Counts the blends that are not tangent to the base, which settles the kind of edge test, then
// calculates one vertex for each pair of blends present. The result is 0, the base error, or the
// error code of the pair that failed.
int STYCORNER_calculate_vertexes(STYCORNER_data_t* d) {
  if (!d) return STYCORNER_ERR_base;
  // Marks from an earlier run would keep a new base corner from being chosen.
  for (STYCORNER_VERTEX_s& v : d->vertexes) v.is_base_corner = 0;
  int off_base = 0;
  for (const STYCORNER_BLEND_s& b : d->blends) {
    if (b.face == 0) continue;
    const int face = KernelFace(b.face);
    if (face == 0) return STYCORNER_ERR_base;
    std::vector<int> edges;
    // The count is made with the tangency test on, whatever test the vertexes use afterwards.
    if (STYCORNER_ask_base_edges(d, face, true, &edges) != 0) return STYCORNER_ERR_base;
    if (edges.empty()) ++off_base;
  }
  // From version 50 on exactly one blend must stand off the base; none or two is an error.
  if (d->version >= 50 && off_base != 1) return STYCORNER_ERR_base;
  // With two or three blends off the base (older corners) a blend edge that
  // merely lies on the base counts.
  const bool tangency = off_base <= 1;
  // The row number is also the vertex number: vertex 0 joins blends 0 and 1, vertex 1 joins 1 and
  // 2, and vertex 2 joins 0 and 2. A pair with an empty slot is skipped and its vertex keeps its
  // old contents.
  static const int kPairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
  static const int kCodes[3] = {STYCORNER_ERR_vertex_0, STYCORNER_ERR_vertex_1, STYCORNER_ERR_vertex_2};
  for (int i = 0; i < 3; ++i) {
    const STYCORNER_BLEND_s& a = d->blends[kPairs[i][0]];
    const STYCORNER_BLEND_s& b = d->blends[kPairs[i][1]];
    if (a.face == 0 || b.face == 0) continue;
    if (STYCORNER_calculate_vertex(d, &a, &b, tangency, &d->vertexes[i]) != 0) return kCodes[i];
  }
  return 0;
}

void STYCORNER_reorder_inputblends_new(STYCORNER_VERTEX_s* vertexes, STYCORNER_OPEN_VRTX_s* open_vertexes,
                                       STYCORNER_TRIMCURVE_s* trimcurves, STYCORNER_BOTTOMCURVE_s* bottomcurve,
                                       STYCORNER_TOPCURVE_s* topcurve) {
  // Needs the base corner and open vertexes to be set already. With no vertex marked as base
  // corner, nothing is changed.
  if (!vertexes || !open_vertexes || !trimcurves || !bottomcurve || !topcurve) return;
  for (int base = 0; base < 3; ++base) {
    if (!vertexes[base].is_base_corner) continue;
    // Picks the two vertexes that are not the base corner: 1 and 2 for corner 0, 0 and 2 for
    // corner 1, 0 and 1 for corner 2.
    const int first = base == 0 ? 1 : 0, second = base == 2 ? 1 : 2;
    const STYCORNER_VERTEX_s& f = vertexes[first];
    const bool first_has_0 =
        SameFace(f.blend_a.face, open_vertexes[0].face) || SameFace(f.blend_b.face, open_vertexes[0].face);
    // Each trim curve must pair an open vertex with the vertex on the same blend. The one sharing
    // a blend with open vertex 0 goes to trim curve 0; if the first does not, the second is taken
    // without a test.
    const int x = first_has_0 ? first : second, y = first_has_0 ? second : first;
    // The numbers are changed before the assignments below, because those copy the vertexes and
    // would otherwise carry the old ones. A base corner at vertex 2 needs no change.
    if (base == 0) {
      vertexes[1].blend_a.feature_data[2] = 1;
      vertexes[1].blend_b.feature_data[2] = 2;
      vertexes[2].blend_a.feature_data[2] = 2;
      vertexes[2].blend_b.feature_data[2] = 0;
    } else if (base == 1) {
      vertexes[2].blend_a.feature_data[2] = 1;
      vertexes[2].blend_b.feature_data[2] = 2;
    }
    trimcurves[0].ovrtx = open_vertexes[0];
    trimcurves[0].vertex = vertexes[x];
    trimcurves[1].ovrtx = open_vertexes[1];
    trimcurves[1].vertex = vertexes[y];
    // The bottom curve joins the two vertexes away from the base corner, and the top curve joins
    // the two open vertexes. Both run from the side of open vertex 0 to that of open vertex 1.
    bottomcurve->start = vertexes[x];
    bottomcurve->end = vertexes[y];
    topcurve->start = open_vertexes[0];
    topcurve->end = open_vertexes[1];
  }
}

}  // extern "C"
