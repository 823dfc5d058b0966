// Kernel utilities over curves and edges, on the kernel interface: degeneracy,
// C1 and G1 splits, self-intersections, chains, sorting, closest points of
// edges, origin attributes and square sheets.

#include "vxplus/curve_chains.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxplus/vuz.h"
#include "vxplus/vxp.h"

namespace {

using Vorn::Math::Vector3;

// Cuts, tests, joins and orders kernel curves and edges, on top of small helpers that raise when a
// kernel call fails. Self-intersection work turns the curve into a polyline, finds segment pairs
// that come within the tolerance, and uses their parameters as cuts from which B-curve pieces are
// made. Edge chains grow by comparing end points, and the query for one chain picks its answer out
// of that grouping. The splitting functions clear their outputs first and fill them only when all
// pieces exist.
Vector3 vxp_v(const VX_VECTOR_s& v) { return {v.x, v.y, v.z}; }
double vxp_dist(const Vector3& a, const Vector3& b) { return Vorn::Math::length(a - b); }

// Any nonzero code is raised as 820000 plus the code, so kernel code 5 arrives as 820005; callers
// can therefore use the outputs of the wrapped call without a test of their own.
int vxp_check(int code) {
  if (code) ERROR_raise(__FILE__, __LINE__, 820000 + code, "kernel call failed with code %d", code);
  return 0;
}

VX_INTERVAL_s vxp_interval(int curve) {
  VX_INTERVAL_s iv{0.0, 1.0};
  vxp_check(VX_CURVE_ask_interval(curve, &iv));
  return iv;
}

Vector3 vxp_point(int curve, double t) {
  VX_VECTOR_s p[1];
  vxp_check(VX_CURVE_eval(curve, t, 0, p));
  return vxp_v(p[0]);
}

// Unit tangent at t (zero when the curve stops there).
Vector3 vxp_tangent(int curve, double t) {
  VX_VECTOR_s p, d;
  vxp_check(VX_CURVE_eval_with_tangent(curve, t, &p, &d));
  Vector3 u{0, 0, 0};
  Vorn::Math::unit(vxp_v(d), 1e-14, &u);
  return u;
}

// An empty list still asks for room for one int, so the allocator is not called with size zero;
// the count has to travel separately.
int* vxp_tags_out(const std::vector<int>& tags) {
  auto* out = static_cast<int*>(SM_alloc((tags.empty() ? 1 : tags.size()) * sizeof(int)));
  if (!tags.empty()) std::memcpy(out, tags.data(), tags.size() * sizeof(int));
  return out;
}

// Exact B-curve of the curve over [a, b].
int vxp_piece(int curve, double a, double b) {
  int piece = 0;
  logical exact = false;
  vxp_check(VX_CURVE_make_bcurve(curve, VX_INTERVAL_s{a, b}, false, false, 1e-7, &piece, &exact));
  return piece;
}

// A fine polyline of the curve: parameters and points.
void vxp_polyline(int curve, double tolerance, std::vector<double>& ts, std::vector<Vector3>& ps) {
  const VX_INTERVAL_s iv = vxp_interval(curve);
  VX_CURVE_output_vectors_o_s o = VX_CURVE_output_vectors_o_m;
  // The chords stay ten times closer to the curve than the crossing tolerance, so that polyline
  // error does not decide a crossing: 1e-5 gives 1e-6. The floor of 1e-8 keeps a zero tolerance
  // from asking for endless points.
  o.chord_tol = std::max(0.1 * tolerance, 1e-8);
  o.angle_tol = 5.0;
  int n = 0;
  Vorn::KernelArray<VX_VECTOR_s> pts;
  Vorn::KernelArray<double> params;
  vxp_check(VX_CURVE_output_vectors(curve, iv, &o, &n, pts.out(), params.out()));
  ts.assign(params.get(), params.get() + n);
  ps.clear();
  for (int i = 0; i < n; ++i) ps.push_back(vxp_v(pts[i]));
}

// Crossings of non-neighbouring segments of the polyline, as parameter pairs
// (first < second), ordered by the first.
std::vector<std::pair<double, double>> vxp_crossings(const std::vector<double>& ts, const std::vector<Vector3>& ps,
                                                     double tolerance) {
  std::vector<std::pair<double, double>> out;
  const size_t n = ps.size();
  // Fewer than four points make at most two segments, and those are neighbours, so no pair is left
  // to test.
  if (n < 4) return out;
  const bool closed = vxp_dist(ps.front(), ps.back()) < tolerance;
  for (size_t i = 0; i + 1 < n; ++i) {
    for (size_t j = i + 2; j + 1 < n; ++j) {
      // On a closed polyline the first and last segments share the seam point and would count as
      // crossing there. With four points the segments are 0, 1 and 2, and the pair 0, 2 is skipped
      // because 2 + 2 == 4.
      if (closed && i == 0 && j + 2 == n) continue;
      // Closest points of the two segments.
      const Vector3 d1 = ps[i + 1] - ps[i], d2 = ps[j + 1] - ps[j], r = ps[i] - ps[j];
      const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r), c = dot(d1, r), b = dot(d1, d2);
      const double den = a * e - b * b;
      // Segments without length and parallel pairs are left out; they would make the divisions
      // below meaningless.
      if (a < 1e-30 || e < 1e-30 || den < 1e-30 * a * e) continue;
      // s is the foot on the first segment of the unbounded solution, clamped; t then answers that
      // s, and s is computed again because clamping t may have moved the best point. The order
      // matters, as each step uses the one before.
      double s = std::clamp((b * f - c * e) / den, 0.0, 1.0);
      double t = std::clamp((b * s + f) / e, 0.0, 1.0);
      s = std::clamp((b * t - c) / a, 0.0, 1.0);
      const Vector3 p = ps[i] + d1 * s, q = ps[j] + d2 * t;
      if (vxp_dist(p, q) > tolerance) continue;
      // A contact at the very start or very end of the curve is no crossing to cut at, because one
      // side of it would have no length.
      if ((s <= 0.0 && i == 0) || (t >= 1.0 && j + 2 == n)) continue;
      // Fractions along the chords become curve parameters by linear interpolation, so they are
      // close to the true crossing but not refined on the curve. With a segment from 0.2 to 0.4
      // and s = 0.5, u is 0.3.
      const double u = ts[i] + (ts[i + 1] - ts[i]) * s, v = ts[j] + (ts[j + 1] - ts[j]) * t;
      // A crossing that falls on a polyline vertex is met by both segments sharing it. Only the
      // pair stored last is compared, so later users still have to tolerate repeated parameters.
      if (!out.empty() && std::fabs(out.back().first - u) < 1e-9 && std::fabs(out.back().second - v) < 1e-9) continue;
      out.emplace_back(u, v);
    }
  }
  // Removing loops walks the pairs from the start of the curve and relies on this order.
  std::sort(out.begin(), out.end());
  return out;
}

// Where the curve crosses itself, as parameter pairs in order.
std::vector<std::pair<double, double>> vxp_self_crossings(int curve, double tolerance) {
  std::vector<double> ts;
  std::vector<Vector3> ps;
  vxp_polyline(curve, tolerance, ts, ps);
  return vxp_crossings(ts, ps, std::max(tolerance, 1e-8));
}

// Pieces of the curve over consecutive parameters; made pieces are deleted
// again when a later one fails.
std::vector<int> vxp_pieces(int curve, const std::vector<double>& cuts) {
  Vorn::ScratchEntities made;
  std::vector<int> out;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    // The cuts must ascend: a repeated one makes an empty span and a descending step a negative
    // one, and both are dropped here. Cuts 0, 0.3, 0.3, 1 give two pieces.
    if (cuts[i + 1] - cuts[i] < 1e-10) continue;
    const int p = vxp_piece(curve, cuts[i], cuts[i + 1]);
    // Each piece is registered before the next one is made, so an error raised by the next call
    // finds it in the scratch list; release() then hands the finished set over.
    made.add(p);
    out.push_back(p);
  }
  made.release();
  return out;
}

int vxp_origin_attdef() {
  int attdef = 0;
  vxp_check(VX_ATTDEF_find("VXP_orig_entity", &attdef));
  // The definition is looked up by name first, so it is created once and shared by later calls.
  // Its owners are faces and edges, and it holds a single integer field.
  if (attdef) return attdef;
  const int owners[] = {VX_CLASS_face, VX_CLASS_edge};
  const int fields[] = {VX_ATTRIB_field_int_c};
  const VX_ATTDEF_sf_s sf{"VXP_orig_entity", VX_ATTDEF_class_simple_c, 2, owners, 1, fields};
  vxp_check(VX_ATTDEF_create(&sf, &attdef));
  return attdef;
}

// The two end points of an edge, along its curve.
void vxp_edge_ends(int edge, Vector3 ends[2]) {
  int curve = 0, cls = 0;
  VX_VECTOR_s e[2];
  VX_INTERVAL_s iv{};
  logical sense = true;
  vxp_check(VX_EDGE_ask_geometry(edge, false, &curve, &cls, e, &iv, &sense));
  ends[0] = vxp_v(e[0]);
  ends[1] = vxp_v(e[1]);
}

}  // namespace

extern "C" {

bool VXP_CURVE_ask_is_degenerated(int curve, int, double tolerance) {
  if (!curve) return true;
  const VX_INTERVAL_s iv = vxp_interval(curve);
  double length = 0.0;
  vxp_check(VX_CURVE_find_length(curve, iv, &length));
  // The length settles the matter early, since no point can lie further from the start than the
  // curve is long. The samples below catch the other case, a curve longer than the tolerance that
  // stays curled up around its start.
  if (length <= tolerance) return true;
  // Extent: the largest distance of a sample from the start.
  const Vector3 p0 = vxp_point(curve, iv.low);
  double extent = 0.0;
  for (int i = 1; i <= 8; ++i)
    extent = std::max(extent, vxp_dist(p0, vxp_point(curve, iv.low + (iv.high - iv.low) * i / 8.0)));
  return extent <= tolerance;
}

double VXP_CURVE_ask_middle_parameter(int curve) {
  const VX_INTERVAL_s iv = vxp_interval(curve);
  return 0.5 * (iv.low + iv.high);
}

int VXP_BCURVE_make_c1(int bcurve, bool* changed, bool* ok) {
  if (changed) *changed = false;
  if (ok) *ok = true;
  int cls = 0;
  if (VX_ENTITY_ask_class(bcurve, &cls) != 0) {
    if (ok) *ok = false;
    return 0;
  }
  const VX_INTERVAL_s iv = vxp_interval(bcurve);
  int n = 0;
  Vorn::KernelArray<double> breaks;
  vxp_check(VX_BCURVE_find_g1_discontinuity(bcurve, iv, 1e9, &n, breaks.out()));
  // Only knots where the curve is C0 in parameter: those of full multiplicity.
  VX_BCURVE_sf_s sf{};
  if (VX_BCURVE_ask(bcurve, &sf) != 0) {
    if (ok) *ok = false;
    return 0;
  }
  bool c0 = false;
  // The first and last knots are left out because their full multiplicity is normal at the ends.
  // Inside, a multiplicity equal to the degree leaves only positional continuity: a cubic with an
  // inner knot of multiplicity 3 counts, one with multiplicity 2 does not.
  for (int i = 1; i + 1 < sf.n_knots; ++i)
    if (sf.knot_mult[i] >= sf.degree) c0 = true;
  // The three arrays came from the kernel's answer and are freed before the early return below, so
  // both ways out release them.
  SM_free(sf.vertex);
  SM_free(sf.knot_mult);
  SM_free(sf.knot);
  if (!c0) return 0;
  VX_CURVE_make_approx_o_s o = VX_CURVE_make_approx_o_m;
  o.tolerance = 1e-7;
  o.continuity = 1;
  int c1 = 0;
  vxp_check(VX_CURVE_make_approx(bcurve, iv, &o, &c1, nullptr));
  if (changed) *changed = c1 != 0;
  return c1;
}

int VXP_BCURVE_split_at_selfintersections(int curve, double tolerance, int* n_pieces, int** pieces) {
  *n_pieces = 0;
  *pieces = nullptr;
  const auto crossings = vxp_self_crossings(curve, tolerance);
  if (crossings.empty()) return 0;
  const VX_INTERVAL_s iv = vxp_interval(curve);
  // Both parameters of a crossing become cuts, so the loop between them is a piece of its own.
  // Over 0 to 10, a crossing at 3 and 7 gives the pieces 0 to 3, 3 to 7 and 7 to 10.
  std::vector<double> cuts{iv.low, iv.high};
  for (const auto& c : crossings) {
    cuts.push_back(c.first);
    cuts.push_back(c.second);
  }
  std::sort(cuts.begin(), cuts.end());
  const std::vector<int> out = vxp_pieces(curve, cuts);
  *n_pieces = static_cast<int>(out.size());
  *pieces = vxp_tags_out(out);
  return 0;
}

int VXP_CURVE_remove_self_intersections(int curve, double tolerance, int* n_pieces, int** pieces) {
  *n_pieces = 0;
  *pieces = nullptr;
  const auto crossings = vxp_self_crossings(curve, tolerance);
  if (crossings.empty()) return 0;
  // Walk from the start: at a crossing, jump over its loop.
  const VX_INTERVAL_s iv = vxp_interval(curve);
  std::vector<std::pair<double, double>> kept;
  double from = iv.low;
  for (const auto& c : crossings) {
    // A crossing that begins inside a loop already jumped over is gone with that loop. Over 0 to
    // 10 with crossings (3, 7) and (4, 5), the first keeps 0 to 3 and moves on to 7, the second is
    // skipped, and 7 to 10 is added at the end.
    if (c.first < from) continue;
    kept.emplace_back(from, c.first);
    from = c.second;
  }
  kept.emplace_back(from, iv.high);
  Vorn::ScratchEntities made;
  std::vector<int> out;
  for (const auto& [a, b] : kept) {
    if (b - a < 1e-10) continue;
    const int p = vxp_piece(curve, a, b);
    made.add(p);
    out.push_back(p);
  }
  made.release();
  *n_pieces = static_cast<int>(out.size());
  *pieces = vxp_tags_out(out);
  return 0;
}

int VXP_BCURVE_split_at_g1_discontinuities(int bcurve, int* n_pieces, int** pieces) {
  *n_pieces = 0;
  *pieces = nullptr;
  const VX_INTERVAL_s iv = vxp_interval(bcurve);
  int n = 0;
  Vorn::KernelArray<double> breaks;
  vxp_check(VX_BCURVE_find_g1_discontinuity(bcurve, iv, 1e-6, &n, breaks.out()));
  if (n == 0) return 0;
  // The breaks go in as the kernel lists them, without sorting, and vxp_pieces drops a span that
  // does not ascend. A break on an end of the interval gives an empty span and no piece.
  std::vector<double> cuts{iv.low};
  for (int i = 0; i < n; ++i) cuts.push_back(breaks[i]);
  cuts.push_back(iv.high);
  const std::vector<int> out = vxp_pieces(bcurve, cuts);
  *n_pieces = static_cast<int>(out.size());
  *pieces = vxp_tags_out(out);
  return 0;
}

bool VXP_CURVE_is_g1_connected(int a, int b, double tol_d, double tol_a) {
  const VX_INTERVAL_s ia = vxp_interval(a), ib = vxp_interval(b);
  // The test has a direction: only the end of a and the start of b are compared, so swapping the
  // arguments can change the answer.
  if (vxp_dist(vxp_point(a, ia.high), vxp_point(b, ib.low)) > tol_d) return false;
  const Vector3 ta = vxp_tangent(a, ia.high), tb = vxp_tangent(b, ib.low);
  // For unit tangents the cross product's length is the sine of their angle, which is also small
  // when they point in opposite directions; the positive dot product rules that out. A zero
  // tangent gives a dot product of 0 and so false. The angle is meant to stay below a right angle,
  // where the sine still grows.
  return dot(ta, tb) > 0.0 && Vorn::Math::length(cross(ta, tb)) <= std::sin(tol_a);
}

int VXP_EDGE_closest_point(int edge, const double point[3], double* distance, double closest[3]) {
  int result = 0;
  VX_range_1_r_s range{};
  const VX_VECTOR_s p{point[0], point[1], point[2]};
  // Unlike the helpers above, this hands the kernel's code back instead of raising it, and the
  // outputs are untouched unless a point was found.
  if (const int code = VX_TOPOL_range_vector(edge, &p, nullptr, &result, &range)) return code;
  if (result != VX_range_result_found_c) return VXP_ERR_no_solution;
  if (distance) *distance = range.distance;
  if (closest) {
    closest[0] = range.end.vector.x;
    closest[1] = range.end.vector.y;
    closest[2] = range.end.vector.z;
  }
  return 0;
}

int VXP_EDGE_chainG0_edges(int n_edges, const int* edges, int start, int* n_chain, int** chain, int** senses) {
  *n_chain = 0;
  *chain = nullptr;
  *senses = nullptr;
  if (std::find(edges, edges + n_edges, start) == edges + n_edges) return VXP_ERR_no_chain;
  std::vector<int> rest(edges, edges + n_edges);
  std::vector<std::vector<int>> chains = Vorn::VXPlus::VXP_EDGE_multichainG0_edges(rest, 1e-6);
  for (const std::vector<int>& c : chains) {
    if (std::find(c.begin(), c.end(), start) == c.end()) continue;
    // Senses: the first edge along the chain; each next one joins at the end.
    std::vector<int> s;
    Vector3 end{0, 0, 0};
    for (size_t i = 0; i < c.size(); ++i) {
      Vector3 e[2];
      vxp_edge_ends(c[i], e);
      int sense = 1;
      // The first edge has no predecessor, so its sense comes from which of its ends lies nearer
      // to the second edge. If it runs from 0 to 1 and the second from 2 to 1, its end touches and
      // the sense is 1. A tie, as with two edges closing a ring, also gives 1, and so does a chain
      // of one edge.
      if (i == 0 && c.size() > 1) {
        Vector3 f[2];
        vxp_edge_ends(c[1], f);
        const double d_end = std::min(vxp_dist(e[1], f[0]), vxp_dist(e[1], f[1]));
        const double d_start = std::min(vxp_dist(e[0], f[0]), vxp_dist(e[0], f[1]));
        sense = d_end <= d_start ? 1 : -1;
      } else if (i > 0) {
        sense = vxp_dist(e[0], end) <= vxp_dist(e[1], end) ? 1 : -1;
      }
      // The walk leaves the edge at its far end, which depends on the sense just found; the next
      // edge is judged against this point.
      end = sense == 1 ? e[1] : e[0];
      s.push_back(sense);
    }
    *n_chain = static_cast<int>(c.size());
    *chain = vxp_tags_out(c);
    *senses = vxp_tags_out(s);
    return 0;
  }
  return VXP_ERR_no_chain;
}

int VXP_ATTRIB_add_tag(int entity, int tag, bool replace) {
  const int attdef = vxp_origin_attdef();
  int n = 0;
  Vorn::KernelArray<int> attribs;
  if (const int code = VX_ENTITY_ask_attribs(entity, attdef, &n, attribs.out())) return code;
  int attrib = 0;
  // With replace set, the first existing attribute is overwritten; otherwise, or when there is
  // none, a new one is attached, so one entity can carry several.
  if (n > 0 && replace) attrib = attribs[0];
  if (!attrib)
    if (const int code = VX_ATTRIB_create_empty(entity, attdef, &attrib)) return code;
  return VX_ATTRIB_set_ints(attrib, 0, 1, &tag);
}

int VXP_ATTRIB_get_orig_entity(int entity) {
  int attdef = 0;
  // A missing definition means that nothing has been marked, so the query answers 0 without
  // creating it. Failures also answer 0 and cannot be told from an unmarked entity.
  if (!entity || VX_ATTDEF_find("VXP_orig_entity", &attdef) != 0 || !attdef) return 0;
  int n = 0;
  Vorn::KernelArray<int> attribs;
  if (VX_ENTITY_ask_attribs(entity, attdef, &n, attribs.out()) != 0 || n == 0) return 0;
  int count = 0;
  Vorn::KernelArray<int> values;
  if (VX_ATTRIB_ask_ints(attribs[0], 0, &count, values.out()) != 0 || count == 0) return 0;
  return values[0];
}

int VXP_BODY_make_sheet_square(const double point[3], const double normal[3], double size, int* sheet) {
  *sheet = 0;
  Vector3 n{normal[0], normal[1], normal[2]};
  // A normal without length or a size that is not positive, NaN included, ends here with *sheet
  // still 0.
  if (!Vorn::Math::unit(n, 1e-14, &n) || !(size > 0.0)) return VXP_ERR_no_face;
  // x: perpendicular to n along the axis of n's smallest component.
  Vector3 a{1, 0, 0};
  if (std::fabs(n.y) < std::fabs(n.x) && std::fabs(n.y) <= std::fabs(n.z)) a = {0, 1, 0};
  if (std::fabs(n.z) < std::fabs(n.x) && std::fabs(n.z) < std::fabs(n.y)) a = {0, 0, 1};
  Vector3 x{0, 0, 0}, y{0, 0, 0};
  // The axis of the smallest component cannot be parallel to n, so the cross product has a usable
  // length. For n = (0, 0, 1) the axis is x, which gives x = (0, -1, 0) and y = (1, 0, 0).
  Vorn::Math::unit(cross(a, n), 1e-14, &x);
  y = cross(n, x);
  const Vector3 c{point[0], point[1], point[2]};
  const double h = 0.5 * size;
  VX_VECTOR_s corners[4];
  // The signs go round the square counterclockwise as seen against the normal; a size of 2 puts
  // the corners at 1 from the centre along both axes.
  const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    const Vector3 p = c + x * (sx[i] * h) + y * (sy[i] * h);
    corners[i] = VX_VECTOR_s{p.x, p.y, p.z};
  }
  const VX_AXIS2_sf_s basis{{c.x, c.y, c.z}, {n.x, n.y, n.z}, {x.x, x.y, x.z}};
  return VX_BODY_create_sheet_planar(4, corners, &basis, sheet);
}

}  // extern "C"

namespace Vorn {
namespace VXPlus {

std::vector<std::vector<int>> VXP_EDGE_multichainG0_edges(const std::vector<int>& edges, double tolerance) {
  // The ends are read from the kernel once per edge, because the growing below compares them many
  // times.
  struct Ends {
    int edge;
    Vector3 e[2];
  };
  std::vector<Ends> all;
  for (int e : edges) {
    Ends x{e, {}};
    vxp_edge_ends(e, x.e);
    all.push_back(x);
  }
  std::vector<bool> used(all.size(), false);
  auto meets = [&](const Vector3& p, size_t j) {
    return vxp_dist(p, all[j].e[0]) <= tolerance || vxp_dist(p, all[j].e[1]) <= tolerance;
  };
  std::vector<std::vector<int>> chains;
  for (size_t i = 0; i < all.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    std::vector<size_t> chain{i};
    // Grow at the end, then at the start.
    Vector3 tail = all[i].e[1], head = all[i].e[0];
    // Passes repeat until one adds nothing, since an edge can fit only after a later one was
    // taken. With edges 0-1, 2-3 and 1-2, the first pass adds the third edge and the second pass
    // adds 2-3. It ends because each gain uses up an edge; at a branch the first unused edge in
    // input order wins.
    for (bool grown = true; grown;) {
      grown = false;
      for (size_t j = 0; j < all.size(); ++j) {
        if (used[j]) continue;
        if (meets(tail, j)) {
          used[j] = true;
          chain.push_back(j);
          // The tail moves to the edge's other end, whichever way the edge itself runs; the head
          // below does the same in mirror image.
          tail = vxp_dist(tail, all[j].e[0]) <= tolerance ? all[j].e[1] : all[j].e[0];
          grown = true;
        } else if (meets(head, j)) {
          used[j] = true;
          chain.insert(chain.begin(), j);
          head = vxp_dist(head, all[j].e[1]) <= tolerance ? all[j].e[0] : all[j].e[1];
          grown = true;
        }
      }
    }
    std::vector<int> tags;
    for (size_t k : chain) tags.push_back(all[k].edge);
    chains.push_back(tags);
  }
  return chains;
}

void VXP_EDGE_orient_chains(std::vector<std::vector<int>>& chains, int curve, std::vector<std::vector<int>>& senses) {
  struct Placed {
    std::vector<int> edges;
    std::vector<int> senses;
    double at = 0.0;
  };
  std::vector<Placed> placed;
  for (const std::vector<int>& chain : chains) {
    Placed p;
    std::vector<std::pair<double, int>> by;
    std::vector<int> s;
    for (int e : chain) {
      Vector3 ends[2];
      vxp_edge_ends(e, ends);
      // This is the middle of the chord and may lie off the edge; only its nearest curve parameter
      // is used, to place the edge.
      const Vector3 mid = (ends[0] + ends[1]) * 0.5;
      double closest[3], t0 = 0.0, t1 = 0.0, tm = 0.0;
      VUZ_CURVE_closest_point(curve, Vorn::Math::xyz(ends[0]), closest, &t0);
      VUZ_CURVE_closest_point(curve, Vorn::Math::xyz(ends[1]), closest, &t1);
      VUZ_CURVE_closest_point(curve, Vorn::Math::xyz(mid), closest, &tm);
      by.emplace_back(tm, e);
      // An edge whose ends fall at 0.6 and 0.2 on the curve runs against it and gets -1; equal
      // parameters count as along.
      s.push_back(t1 >= t0 ? 1 : -1);
    }
    std::vector<size_t> order(by.size());
    std::iota(order.begin(), order.end(), 0);
    // Indices are sorted instead of the edges, so that each sense moves with its edge; edges at
    // equal parameters keep their order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return by[a].first < by[b].first; });
    for (size_t k : order) {
      p.edges.push_back(by[k].second);
      p.senses.push_back(s[k]);
    }
    // The chain is placed by its lowest edge, which is what orders the chains among themselves; an
    // empty chain counts as 0.
    p.at = by.empty() ? 0.0 : by[order.front()].first;
    placed.push_back(p);
  }
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.at < b.at; });
  chains.clear();
  senses.clear();
  for (const Placed& p : placed) {
    chains.push_back(p.edges);
    senses.push_back(p.senses);
  }
}

void VXP_CURVE_classify_g1_curves(const std::vector<int>& chain, double tol_d, double tol_a,
                                  std::vector<std::vector<int>>& groups, std::vector<bool>& joined) {
  groups.clear();
  joined.clear();
  for (size_t i = 0; i < chain.size(); ++i) {
    // Zero tags are passed over, so the curves on either side of one are compared as if they were
    // neighbours.
    if (!chain[i]) continue;
    if (!groups.empty() && VXP_CURVE_is_g1_connected(groups.back().back(), chain[i], tol_d, tol_a))
      groups.back().push_back(chain[i]);
    else
      groups.push_back({chain[i]});
  }
  for (size_t g = 0; g < groups.size(); ++g) {
    const int last = groups[g].back();
    // The index wraps, so with three groups the last one is compared with group 0, and a single
    // group with itself, which tells whether it closes. The first and last groups stay separate
    // even when they meet tangentially.
    const int next = groups[(g + 1) % groups.size()].front();
    const VX_INTERVAL_s il = vxp_interval(last), in = vxp_interval(next);
    joined.push_back(vxp_dist(vxp_point(last, il.high), vxp_point(next, in.low)) <= tol_d);
  }
}

void VXP_CURVE_classify_g0_curve_set(const std::vector<int>& curves, double tolerance,
                                     std::vector<std::vector<int>>& sets) {
  sets.clear();
  for (int c : curves) {
    if (!sets.empty()) {
      const int last = sets.back().back();
      const VX_INTERVAL_s il = vxp_interval(last), ic = vxp_interval(c);
      // Only the curve just before is compared, so the curves have to arrive in walking order and
      // running the same way.
      if (vxp_dist(vxp_point(last, il.high), vxp_point(c, ic.low)) <= tolerance) {
        sets.back().push_back(c);
        continue;
      }
    }
    sets.push_back({c});
  }
  // A last set that runs into the first one closes the loop: one set.
  if (sets.size() > 1) {
    const int last = sets.back().back(), first = sets.front().front();
    const VX_INTERVAL_s il = vxp_interval(last), i0 = vxp_interval(first);
    if (vxp_dist(vxp_point(last, il.high), vxp_point(first, i0.low)) <= tolerance) {
      // The first set goes behind the last, which keeps the walking order over the seam: {a, b},
      // {c}, {d, e} becomes {c}, {d, e, a, b}.
      sets.back().insert(sets.back().end(), sets.front().begin(), sets.front().end());
      sets.erase(sets.begin());
    }
  }
}

bool VXP_CURVE_sort_curves(const std::vector<int>& curves, const std::vector<int>& sources,
                           const std::vector<int>& inputs, const std::vector<double>& parameters,
                           std::vector<int>& sorted) {
  // The unsorted copy is made before any check, so a false return still leaves a complete list.
  // sorted must be another vector than curves, which is read while sorted is written at the end.
  sorted = curves;
  if (parameters.size() != curves.size() || sources.size() != curves.size()) return false;
  std::vector<int> rank(curves.size(), 0);
  for (size_t i = 0; i < curves.size(); ++i) {
    const auto pos = std::find(inputs.begin(), inputs.end(), sources[i]);
    if (pos == inputs.end()) return false;
    rank[i] = static_cast<int>(pos - inputs.begin());
  }
  std::vector<size_t> order(curves.size());
  std::iota(order.begin(), order.end(), 0);
  // With inputs {7, 9}, sources {9, 7, 7} and parameters {0.1, 0.8, 0.2}, the ranks are 1, 0, 0
  // and the order becomes 2, 1, 0: the parameter decides only within one source, and full ties
  // keep their input order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return rank[a] != rank[b] ? rank[a] < rank[b] : parameters[a] < parameters[b];
  });
  for (size_t i = 0; i < order.size(); ++i) sorted[i] = curves[order[i]];
  return true;
}

}  // namespace VXPlus
}  // namespace Vorn
