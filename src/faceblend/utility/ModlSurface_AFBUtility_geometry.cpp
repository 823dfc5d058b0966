// Face blend utilities on points, normals and faces: miter validity, seed
// points on faces and surfaces, face normals and edge tangents, the loop
// neighbour of an edge, the body face matching a face, gaps in a chain of
// blend faces, the free end of a holding line and the end trim points.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "faceblend/afb_utility.h"
#include "faceblend/sheet/afb_helper.h"
#include "foundry/error_kit.h"
#include "ledger/ki_faces.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/foot_search.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace afb_geometry {

using ModlMath::AfbHelper;

// Points closer than the tolerance (kernel lengths) taken to part lengths.
bool Coincide(const double a[3], const double b[3], double tolerance) {
  // The comparison is strict, so a zero tolerance rejects even identical points. If the factor
  // were 1000, a tolerance of 0.00001 would become 0.01 here.
  const double t = tolerance * pxsfac[1];
  return Math::distance2(a, b) < t * t;
}

bool CurveEnds(int curve, double start[3], double end[3]) {
  VX_INTERVAL_s range{};
  VX_VECTOR_s p{}, q{};
  if (!curve || VX_CURVE_ask_interval(curve, &range) != 0 || VX_CURVE_eval(curve, range.low, 0, &p) != 0 ||
      VX_CURVE_eval(curve, range.high, 0, &q) != 0)
    return false;
  // The kernel's points are scaled to part lengths to match what EdgeEnds delivers. The outputs
  // are written after both evaluations succeed, so a failure leaves them untouched.
  const double s = pxsfac[1];
  const double a[3] = {p.x * s, p.y * s, p.z * s}, b[3] = {q.x * s, q.y * s, q.z * s};
  Math::copy(a, start);
  Math::copy(b, end);
  return true;
}

bool EdgeEnds(int edge, double start[3], double end[3]) {
  VX_VECTOR_s s{}, e{};
  if (!AfbHelper::FindSeedpointsFromVxEdge(edge, s, e)) return false;
  start[0] = s.x, start[1] = s.y, start[2] = s.z;
  end[0] = e.x, end[1] = e.y, end[2] = e.z;
  return true;
}

// Nearest point of a face (topology) or surface (geometry) to the kernel point.
bool Nearest(bool topology, int entity, const VX_VECTOR_s& p, VX_range_1_r_s* range) {
  // The call can succeed and still find nothing, so both its code and this status are tested.
  int result = VX_range_result_no_result_c;
  const int code = topology ? VX_TOPOL_range_vector(entity, &p, nullptr, &result, range)
                            : VX_GEOM_range_vector(entity, &p, nullptr, &result, range);
  return code == 0 && result == VX_range_result_found_c;
}

void SeedStatus(bool topology, int entity, int count, const double* points, bool* flags) {
  if (!points || !flags) return;
  // The flags are cleared before the entity is checked, so a zero entity reports every point as
  // off. A negative count is treated as zero.
  std::fill(flags, flags + std::max(count, 0), false);
  if (!entity) return;
  // The points come in part lengths and the kernel measures in its own, so limit and points are
  // both converted before they are compared.
  const double limit = srfc1[0] * pxsfac[0];
  for (int i = 0; i < count; ++i) {
    const double* q = points + 3 * i;
    const VX_VECTOR_s p{q[0] * pxsfac[0], q[1] * pxsfac[0], q[2] * pxsfac[0]};
    VX_range_1_r_s range{};
    flags[i] = Nearest(topology, entity, p, &range) && range.distance <= limit;
  }
}

// The point's uv pair clamped into the face's box.
void Clamp(const VX_UVBOX_s& box, double uv[2]) {
  // The box holds low u, low v, high u, high v, so a coordinate's high bound sits two places after
  // its low one.
  uv[0] = std::clamp(uv[0], box.param[0], box.param[2]);
  uv[1] = std::clamp(uv[1], box.param[1], box.param[3]);
}

}  // namespace afb_geometry

using namespace afb_geometry;

// Two edges match when their ends coincide in pairs, in either direction. The first pairing that
// fits the start of edgeA settles the answer; the other is then not tried.
bool AFBUtility::IsMiterValid(int edgeA, int edgeB, double tolerance) {
  double a0[3], a1[3], b0[3], b1[3];
  if (!edgeA || !edgeB || !EdgeEnds(edgeA, a0, a1) || !EdgeEnds(edgeB, b0, b1)) return false;
  if (Coincide(a0, b0, tolerance)) return Coincide(a1, b1, tolerance);
  if (Coincide(a0, b1, tolerance)) return Coincide(a1, b0, tolerance);
  return false;
}

// The same pairing of ends as for two edges, with P and Q in part lengths taking the place of the
// second edge.
bool AFBUtility::IsMiterValid(int curve, double P[3], double Q[3], double tolerance) {
  double s[3], e[3];
  if (!curve || !CurveEnds(curve, s, e)) return false;
  if (Coincide(P, s, tolerance)) return Coincide(Q, e, tolerance);
  if (Coincide(P, e, tolerance)) return Coincide(Q, s, tolerance);
  return false;
}

// Unlike the other two forms, this one asks that P and Q lie on the curve, not that they are its
// ends. The foot holds the parameter first and the nearest point in the three entries after it.
bool AFBUtility::IsMiterValid(OZ_CURVE_struct_s* curve, double P[3], double Q[3], double tolerance) {
  if (!curve) return false;
  double foot[7];
  if (em015c(curve, P, foot) != 0 || !Coincide(P, foot + 1, tolerance)) return false;
  return em015c(curve, Q, foot) == 0 && Coincide(Q, foot + 1, tolerance);
}

// Picks the body's face with the smallest sum of distances to the vertices of the given face. The
// result is 0 when the body or face is zero or the body yields no faces.
void AFBUtility::FindOneTrimmedFace(int body, int face, int* result) {
  if (!result) return;
  *result = 0;
  if (!body || !face) return;
  const std::vector<int> faces = KernelList(VX_BODY_ask_faces, body);
  // A lone face is the answer without any measuring.
  if (faces.size() == 1) {
    *result = faces[0];
    return;
  }
  std::vector<VX_VECTOR_s> corners;
  for (int vertex : KernelList(VX_FACE_ask_vertices, face)) {
    int point = 0;
    VX_VECTOR_s at{};
    if (VX_VERTEX_ask_point(vertex, &point) == 0 && point && VX_POINT_ask(point, &at) == 0) corners.push_back(at);
  }
  // This value has a meaning only once a result has been set, which is why the tests below look at
  // the result first.
  double best = 0;
  for (int candidate : faces) {
    // A sum that reaches the best so far cannot win: its face is left.
    double sum = 0;
    bool beaten = false;
    for (size_t i = 0; i < corners.size() && !beaten; ++i) {
      VX_range_1_r_s range{};
      if (Nearest(true, candidate, corners[i], &range)) sum += range.distance;
      // With a best sum of 1.0, a candidate at distances 0.4 and 0.7 drops out at the second
      // corner, where its sum reaches 1.1. Equal sums keep the earlier face, and with no corners
      // the first face wins.
      beaten = *result && !(sum < best);
    }
    if (!beaten && (!*result || sum < best)) {
      best = sum;
      *result = candidate;
    }
  }
}

// Distances are measured to the bounded face, so a point over the surface but outside the face's
// edges can fail here and pass the surface check below.
void AFBUtility::CheckSeedPointsOnFaceStatus(int face, int count, double* points, bool* flags) {
  SeedStatus(true, face, count, points, flags);
}

void AFBUtility::CheckSeedPointsOnSurfaceStatus(int surface, int count, double* points, bool* flags) {
  SeedStatus(false, surface, count, points, flags);
}

// Evaluates the surface at the middle of the face's parameter ranges. P is in part lengths; on
// failure P stays at the origin and N at (0, 0, 1).
void AFBUtility::FindFaceNormal(int face, double P[3], double N[3], bool* reversed) {
  P[0] = P[1] = P[2] = 0;
  N[0] = N[1] = 0;
  N[2] = 1;
  if (reversed) *reversed = false;
  if (!face) return;
  double u[2], v[2];
  int surface = 0;
  logical along = true;
  if (KI_enpben(face, u, v) != 0 || VX_FACE_ask_oriented_surf(face, &surface, &along) != 0 || !surface) return;
  VX_VECTOR_s point{}, normal{};
  if (VX_SURF_eval_with_normal(surface, VX_UV_s{0.5 * (u[0] + u[1]), 0.5 * (v[0] + v[1])}, 0, 0, false, &point,
                               &normal) != 0)
    return;
  P[0] = point.x * pxsfac[1], P[1] = point.y * pxsfac[1], P[2] = point.z * pxsfac[1];
  N[0] = normal.x, N[1] = normal.y, N[2] = normal.z;
  // N is the surface's own normal and is not turned; the flag tells the caller that the face
  // points the other way.
  if (reversed) *reversed = !along;
}

// Takes the normal at the surface point nearest to the given point, which is in kernel lengths
// here. It is the surface's normal whatever the face's sense, and it is left as it was on failure.
void AFBUtility::FindFaceNormal(int face, const Math::Point3& point, Math::Vector3& normal) {
  int surface = 0;
  if (!face || VX_FACE_ask_surf(face, &surface) != 0 || !surface) return;
  VX_range_1_r_s range{};
  if (!Nearest(false, surface, VX_VECTOR_s{point.x, point.y, point.z}, &range)) return;
  VX_VECTOR_s at{}, n{};
  if (VX_SURF_eval_with_normal(surface, VX_UV_s{range.end.parameters[0], range.end.parameters[1]}, 0, 0, false, &at,
                               &n) == 0)
    normal = Math::Vector3{n.x, n.y, n.z};
}

void AFBUtility::FindEdgeTangent(int edge, const Math::Point3& point, Math::Vector3& tangent) {
  tangent = Math::Vector3{0, 0, 0};
  int curve = 0, fin = 0;
  if (!edge) return;
  // An edge may carry no curve of its own; the curve of its first fin is used then.
  if ((VX_EDGE_ask_curve(edge, &curve) != 0 || !curve) && VX_EDGE_ask_first_fin(edge, &fin) == 0 && fin)
    VX_FIN_ask_curve(fin, &curve);
  VX_range_1_r_s range{};
  if (!curve || !Nearest(false, curve, VX_VECTOR_s{point.x, point.y, point.z}, &range)) return;
  VX_VECTOR_s d[2];
  // The second entry is the first derivative. It is not normalised, and the tangent stays zero
  // when no curve or nearest point is found.
  if (VX_CURVE_eval(curve, range.end.parameters[0], 1, d) == 0) tangent = Math::Vector3{d[1].x, d[1].y, d[1].z};
}

int AFBUtility::FindEdgeAlongBlend(int edgeA, int edgeB, const Math::Point3& point, const Math::Vector3& direction) {
  if (!edgeB) return edgeA;
  Math::Vector3 a{}, b{};
  FindEdgeTangent(edgeA, point, a);
  FindEdgeTangent(edgeB, point, b);
  // Absolute values make the sense of an edge irrelevant: for direction (1, 0, 0) and tangents (0,
  // 1, 0) and (-1, 0, 0) the values are 0 and 1, so edgeB is chosen. A tie also gives edgeB.
  return std::fabs(Math::dot(direction, a)) > std::fabs(Math::dot(direction, b)) ? edgeA : edgeB;
}

// Finds the edge that follows in the loop of the edge's first fin at the vertex nearer to the
// point, given in kernel lengths. An edge lacking either vertex, such as a closed ring, gives 0.
int AFBUtility::GetAdjacentEdge(int edge, const Math::Point3& point) {
  int vertices[2] = {0, 0};
  if (!edge || VX_EDGE_ask_vertices(edge, vertices) != 0 || !vertices[0] || !vertices[1]) return 0;
  double distance[2];
  for (int i = 0; i < 2; ++i) {
    int p = 0;
    VX_VECTOR_s at{};
    if (VX_VERTEX_ask_point(vertices[i], &p) != 0 || !p || VX_POINT_ask(p, &at) != 0) return 0;
    distance[i] = std::hypot(at.x - point.x, at.y - point.y, at.z - point.z);
  }
  const bool atStart = distance[0] < distance[1];
  int fin = 0, next = 0;
  logical positive = true;
  if (VX_EDGE_ask_first_fin(edge, &fin) != 0 || !fin || VX_FIN_is_positive(fin, &positive) != 0) return 0;
  // A positive fin runs from the edge's start to its end, so the previous fin meets it at the
  // start and the next one at the end; for a negative fin this is swapped. Near the start of a
  // negative fin, for example, the next fin is taken.
  const bool previous = atStart == bool(positive);
  if ((previous ? VX_FIN_ask_previous_in_loop(fin, &next) : VX_FIN_ask_next_in_loop(fin, &next)) != 0 || !next)
    return 0;
  int adjacent = 0;
  return VX_FIN_ask_edge(next, &adjacent) == 0 ? adjacent : 0;
}

void AFBUtility::DeleteVXEntity(int tag) {
  logical alive = false;
  // The tag is asked for first because the entity may already have gone, for instance along with
  // its body.
  if (tag && VX_ENTITY_is(tag, &alive) == 0 && alive) VX_ENTITY_delete(1, &tag);
}

bool AFBUtility::CheckVXEdgeSenseWithWallSense(int curve, int faceA, int faceB) {
  int a = 0, b = 0;
  if (!curve || !faceA || !faceB || VX_FACE_ask_surf(faceA, &a) != 0 || !a || VX_FACE_ask_surf(faceB, &b) != 0 ||
      !b)
    return false;
  double start[3], end[3];
  if (!CurveEnds(curve, start, end)) return false;
  bool on = false;
  // The start point is already in part lengths from CurveEnds, which is what this check expects.
  CheckSeedPointsOnSurfaceStatus(a, 1, start, &on);
  return on;
}

// The status is 1 when the edge lies on a constant u bound of the face's box, 2 on a constant v
// bound, and 0 otherwise. The return value is a kernel code, not the status.
int AFBUtility::GetIsoStatusForVxCurveInternal(int face, int edge, int* status, double* parameter) {
  if (!status) return 0;
  *status = 0;
  if (!face || !edge) return 0;
  int curve = 0;
  // The curve on this face's side of the edge is preferred; the edge's own curve is the fallback.
  const int fin = AfbHelper::FindFinOnFaceSide(edge, face);
  if (fin) VX_FIN_ask_curve(fin, &curve);
  if (!curve) curve = AfbHelper::GetVXCurveFromVXEdge(edge);
  int surface = 0;
  VX_UVBOX_s box{};
  if (VX_FACE_ask_surf(face, &surface) != 0 || !surface || VX_FACE_find_uvbox(face, &box) != 0) return 0;
  // u at its low bound, v at its low bound, u high, v high.
  const std::pair<bool, double> lines[4] = {
      {true, box.param[0]}, {false, box.param[1]}, {true, box.param[2]}, {false, box.param[3]}};
  int failure = 0;
  for (const auto& [isU, value] : lines) {
    ScratchEntity iso;
    const int code = Error::firewall(__FILE__, __LINE__, [&] {
      return isU ? VX_SURF_make_curve_u_isoparam(surface, value, iso.out())
                 : VX_SURF_make_curve_v_isoparam(surface, value, iso.out());
    });
    // The first failure is remembered while the remaining bounds are still tried, so a failure
    // code can come back together with a status that is set.
    if (code != 0 && !failure) failure = code;
    if (code != 0 || !iso.get()) continue;
    // Written before the comparison, so the parameter is meaningful only when the status is not 0.
    if (parameter) *parameter = value;
    if (curve && AfbHelper::IsCurveCoincident(curve, iso.get())) {
      *status = isU ? 1 : 2;
      break;
    }
  }
  return failure;
}

// An open chain has two faces with a single neighbour and a closed one has none. Chains A-B and
// C-D side by side have four such faces, which reports a gap, as does a face with no neighbour.
bool AFBUtility::CheckGapsInBlendFaces(const std::vector<int>& faces) {
  if (faces.size() < 2) return false;
  int ends = 0;
  for (int face : faces) {
    int neighbours = 0;
    for (size_t j = 0; j < faces.size() && neighbours < 2; ++j)
      if (faces[j] != face && AfbHelper::IsAdjacentFaces(face, faces[j])) ++neighbours;
    if (neighbours == 0) return true;
    if (neighbours == 1) ++ends;
  }
  return ends > 2;
}

void AFBUtility::GetEndPointFromTangentHoldingLine(int edge, const std::vector<int>& chain, double tolerance,
                                                   double P[3]) {
  P[0] = P[1] = P[2] = 0;
  double s[3], e[3];
  if (!edge || !EdgeEnds(edge, s, e)) return;
  // The start is the answer unless it turns out to touch another member; an edge without
  // neighbours therefore gives its start.
  Math::copy(s, P);
  const double reach = 2 * tolerance;
  auto touches = [&](const double p[3], int other) {
    double a[3], b[3];
    return EdgeEnds(other, a, b) && (Math::distance(p, a) <= reach || Math::distance(p, b) <= reach);
  };
  for (int other : chain) {
    if (other == edge) continue;
    // The first member touching either end decides: contact at the start makes the end the free
    // one, contact at the end leaves the start in place.
    if (touches(s, other)) {
      Math::copy(e, P);
      return;
    }
    if (touches(e, other)) return;
  }
}

// Moves the pair of trim points at one end (a and b for end 0, else c and d) to opposite borders
// of the face, so that the line between them crosses its whole width.
void AFBUtility::AdjustEndTrimUvPoints(int face, int end, int loftDirection, double a[2], double b[2], double c[2],
                                       double d[2]) {
  VX_UVBOX_s box{};
  if (!face || VX_FACE_find_uvbox(face, &box) != 0) return;
  double* first = end == 0 ? a : c;
  double* second = end == 0 ? b : d;
  Clamp(box, first);
  Clamp(box, second);
  const int cross = loftDirection == 1 ? 1 : 0;
  const double low = box.param[cross], high = box.param[cross + 2];
  // In a box of u 0 to 10 and v 0 to 4 with loft direction 1, the points (3, 0.5) and (3, 3.6)
  // become (3, 0) and (3, 4). Their order across the loft is kept; equal values send the first
  // point to the high border.
  const bool rising = second[cross] > first[cross];
  first[cross] = rising ? low : high;
  second[cross] = rising ? high : low;
}

}  // namespace Vorn::ModlSurface
