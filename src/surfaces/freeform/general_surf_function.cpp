// Body comparison and label mapping by geometric nearness: nearest faces and
// edges, bodies matched by their boxes, and face and edge labels carried
// from one body to another. Kernel units throughout.

#include <algorithm>
#include <cmath>
#include <vector>

#include "featurebase/edge_labels.h"
#include "featurebase/face_labels.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "surfaces/freeform/skin.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

// Matches entities by taking one sample point and asking the kernel which candidate lies closest.
// The helpers copy kernel arrays into vectors and free them, derive the point from a face or edge,
// and pass it to Nearest, which returns this value when nothing was found. The exported mapping
// calls build on that: faces and edges map by their middle point, bodies by box and then by faces,
// and labels follow the mapped faces and edges. Body comparison uses the same distance on a grid
// of samples.
constexpr double kFar = 1e13;

// Element by element: a range constructor or insert would export the
// standard library's iterator helpers.
std::vector<int> Copy(const int* array, int n) {
  // Accepts a null array, or a count of 0, and gives an empty vector.
  std::vector<int> v;
  for (int i = 0; array && i < n; ++i) v.push_back(array[i]);
  return v;
}

// Takes over the kernel array: it is freed here once copied, so the caller must not use or free
// the pointer afterwards.
std::vector<int> Take(int n, int* array) {
  std::vector<int> v = Copy(array, n);
  VX_MEMORY_free(array);
  return v;
}

// A failed query gives an empty vector, the same as a body with no faces.
std::vector<int> BodyFaces(int body) {
  int n = 0, *faces = nullptr;
  if (VX_BODY_ask_faces(body, &n, &faces) != 0) return {};
  return Take(n, faces);
}

// Every laminar edge of the body, all loops one after another.
std::vector<int> LaminarEdges(int body) {
  int n = 0;
  VX_EDGE_array_s* loops = nullptr;
  std::vector<int> edges;
  if (VX_BODY_find_laminar_edges(body, &n, &loops) != 0) return edges;
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < loops[i].n_edges; ++k) edges.push_back(loops[i].edges[k]);
    // Each loop owns its own edge array, which has to be freed before the outer array that holds
    // the pointer to it.
    VX_MEMORY_free(loops[i].edges);
  }
  VX_MEMORY_free(loops);
  return edges;
}

// Edges of the face with exactly one face.
std::vector<int> FaceLaminarEdges(int face) {
  int n = 0, *edges = nullptr;
  std::vector<int> out;
  if (VX_FACE_ask_edges(face, &n, &edges) != 0) return out;
  for (int e : Take(n, edges)) {
    int m = 0, *faces = nullptr;
    // An edge shared by two faces gives m = 2 and is left out. The face array is released whatever
    // the outcome.
    if (VX_EDGE_ask_faces(e, &m, &faces) == 0 && m == 1) out.push_back(e);
    VX_MEMORY_free(faces);
  }
  return out;
}

// Evaluates the surface at the middle of the face's parameter box: a box of 0, 0, 4, 2 gives uv =
// (2, 1). The point lies on the surface, and the trimming of the face is not consulted.
bool FacePoint(int face, double point[3]) {
  int surf = 0;
  VX_UVBOX_s box{};
  VX_VECTOR_s p{};
  if (VX_FACE_ask_surf(face, &surf) != 0 || VX_FACE_find_uvbox(face, &box) != 0) return false;
  const VX_UV_s uv{(box.param[0] + box.param[2]) / 2.0, (box.param[1] + box.param[3]) / 2.0};
  if (VX_SURF_eval(surf, uv, 0, 0, false, &p) != 0) return false;
  point[0] = p.x, point[1] = p.y, point[2] = p.z;
  return true;
}

// The curve and interval of an edge, or of its first fin when it has none.
bool EdgeCurve(int edge, int* curve, VX_INTERVAL_s* interval) {
  // The interval is taken from the same entity as the curve, edge with edge or fin with fin, so
  // that its parameters fit the curve being evaluated.
  if (VX_EDGE_ask_curve(edge, curve) == 0 && *curve != 0) return VX_EDGE_find_interval(edge, interval) == 0;
  int n = 0, *fins = nullptr;
  if (VX_EDGE_ask_fins(edge, &n, &fins) != 0) return false;
  const std::vector<int> f = Take(n, fins);
  return !f.empty() && VX_FIN_ask_curve(f[0], curve) == 0 && *curve != 0 &&
         VX_FIN_find_interval(f[0], interval) == 0;
}

bool CurvePoint(int curve, double t, double point[3]) {
  VX_VECTOR_s p{};
  if (VX_CURVE_eval(curve, t, 0, &p) != 0) return false;
  point[0] = p.x, point[1] = p.y, point[2] = p.z;
  return true;
}

// Uses the middle of the parameter interval, which need not be halfway along the length: an
// interval from 2 to 6 is evaluated at 4.
bool EdgePoint(int edge, double point[3]) {
  int curve = 0;
  VX_INTERVAL_s interval{};
  return EdgeCurve(edge, &curve, &interval) && CurvePoint(curve, (interval.low + interval.high) / 2.0, point);
}

// The nearest of the entities to the point: its distance and tag (1e13 and
// 0 when there is none or the kernel interface fails, which is reported).
double Nearest(const double point[3], const std::vector<int>& entities, int* nearest) {
  *nearest = 0;
  if (entities.empty()) return kFar;
  double distance = kFar;
  int list = 0;
  // The steps run inside the reporter, so a nonzero code is reported and the function still
  // reaches the clean-up below.
  Vorn::Error::report_and_continue(__FILE__, __LINE__, [&]() -> int {
    if (const int code = KI_crlist(10003, &list)) return code;
    if (const int code = KI_pttgli(list, 0, static_cast<int>(entities.size()), entities.data())) return code;
    double foot[3];
    int results = 0, params = 0, tokens = 0;
    double d = kFar;
    const int code = KI_clpten(list, point, 0, nullptr, nullptr, foot, &d, &results, &params, &tokens);
    int tag = 0;
    // The distance is taken over only together with a tag. A query that succeeds with no result
    // leaves both at their defaults.
    if (code == 0 && results && KI_gttgli(results, 1, 1, &tag) == 0) {
      distance = d;
      *nearest = tag;
    }
    // The early returns above happen before these lists exist, so releasing them here covers every
    // path that made them.
    for (int l : {results, params, tokens})
      if (l) KI_delist(l);
    return code;
  });
  // The input list is declared outside the lambda so that it is released here even when filling it
  // failed.
  if (list) KI_delist(list);
  if (*nearest == 0) distance = kFar;
  return distance;
}

// Faces whose surface cannot be read are dropped, so the result may be shorter than the input and
// its indexes do not line up with the faces.
std::vector<int> Surfaces(const std::vector<int>& faces) {
  std::vector<int> surfaces;
  for (int f : faces) {
    int s = 0;
    if (VX_FACE_ask_surf(f, &s) == 0 && s) surfaces.push_back(s);
  }
  return surfaces;
}

// The type stays 0 when the query fails.
int BodyType(int body) {
  int type = 0;
  VX_BODY_ask_type(body, &type);
  return type;
}

// Which of two candidate bodies the faces of a lie nearer: true for the second.
bool SecondNearer(int a, int first, int second) {
  // The first face of a that separates the candidates by more than 1e-10 decides, and later faces
  // are not examined. If none does, the first candidate is kept.
  const std::vector<int> one = BodyFaces(first), two = BodyFaces(second);
  for (int face : BodyFaces(a)) {
    double point[3];
    if (!FacePoint(face, point)) continue;
    int n1 = 0, n2 = 0;
    const double d1 = Nearest(point, one, &n1), d2 = Nearest(point, two, &n2);
    if (d1 < d2 - 1e-10) return false;
    if (d2 < d1 - 1e-10) return true;
  }
  return false;
}

}  // namespace

extern "C" {

// Fills nearest with 0 and distance with 1e13 up front, so the caller can tell that nothing was
// found. The closest point goes into position, and second_output may be null.
BRENFOLD_API void GENERAL_SURF_get_min_dis(double* point, int position_only, int n, int* tags, int* nearest,
                                           double* distance, double* position, double* second_output) {
  *nearest = 0;
  *distance = kFar;
  int list = 0;
  KI_crlist(10003, &list);
  KI_pttgli(list, 0, n, tags);
  int results = 0, params = 0, tokens = 0;
  KI_clpten(list, point, 0, nullptr, nullptr, position, distance, &results, &params, &tokens);
  if (results) KI_gttgli(results, 1, 1, nearest);
  // With position_only at 0, the surface is evaluated again at the returned parameters. The first
  // three numbers replace position and the next three go to second_output, which is otherwise left
  // alone.
  if (!position_only && *nearest && params) {
    double uv[2] = {0, 0};
    KI_gtrlli(params, 1, 2, uv);
    int surface = 0, sense = 0;
    double out[6];
    if (KI_idsoff(*nearest, &surface, &sense) == 0 && KI_enpops(surface, uv[0], uv[1], 0, 0, 1, out) == 0) {
      for (int i = 0; i < 3; ++i) position[i] = out[i];
      if (second_output)
        for (int i = 0; i < 3; ++i) second_output[i] = out[3 + i];
    }
  }
  for (int l : {list, results, params, tokens})
    if (l) KI_delist(l);
}

// Measures one way, from samples on body to the reference. A difference in structure sets mismatch
// to 1, while a distance beyond tolerance leaves mismatch at 0 and shows only in deviation, so the
// caller has to look at both.
BRENFOLD_API void GENERAL_SURF_compare_bodies(int reference_body, int body, double tolerance, double* deviation,
                                              int* mismatch) {
  *deviation = 0.0;
  *mismatch = 0;
  // The deviation is set above any positive tolerance, so a test on deviation alone also fails: a
  // tolerance of 0.01 reports 0.1.
  const auto structural = [&] {
    *deviation = 10.0 * tolerance;
    *mismatch = 1;
  };
  if (BodyType(reference_body) != BodyType(body)) return structural();
  const std::vector<int> reference_faces = BodyFaces(reference_body), faces = BodyFaces(body);
  // Faces are compared by number, not paired. A body without faces counts as a structural
  // difference even when the reference has none either.
  if (faces.empty() || faces.size() != reference_faces.size()) return structural();
  const std::vector<int> reference_surfaces = Surfaces(reference_faces);
  for (int face : faces) {
    int surf = 0, cls = 0;
    VX_UVBOX_s box{};
    if (VX_FACE_ask_surf(face, &surf) != 0 || VX_FACE_find_uvbox(face, &box) != 0) continue;
    // At least 10 samples run each way, which also keeps the divisors nu - 1 and nv - 1 above
    // zero.
    int nu = 10, nv = 10;
    if (VX_ENTITY_ask_class(surf, &cls) == 0 && cls == VX_CLASS_bsurf) {
      VX_BSURF_sf_s sf{};
      if (VX_BSURF_ask(surf, &sf) == 0) {
        // A B-surface gets at least one sample per control vertex: 25 vertices in u give 25
        // columns, in steps of 1/24 of the box. The arrays returned with the definition are freed
        // once the counts are read.
        nu = std::max(nu, sf.n_u_vertices);
        nv = std::max(nv, sf.n_v_vertices);
        VX_MEMORY_free(sf.vertex);
        VX_MEMORY_free(sf.u_knot_mult);
        VX_MEMORY_free(sf.v_knot_mult);
        VX_MEMORY_free(sf.u_knot);
        VX_MEMORY_free(sf.v_knot);
      }
    }
    for (int j = 0; j < nu; ++j)
      for (int k = 0; k < nv; ++k) {
        const VX_UV_s uv{box.param[0] + (box.param[2] - box.param[0]) * j / (nu - 1),
                         box.param[1] + (box.param[3] - box.param[1]) * k / (nv - 1)};
        VX_VECTOR_s p{};
        if (VX_SURF_eval(surf, uv, 0, 0, false, &p) != 0) continue;
        const double point[3] = {p.x, p.y, p.z};
        int on = 0;
        // The grid covers the whole parameter box, so a sample that lies off the face itself must
        // be skipped before it is measured. A failed query returns 1e13 and is skipped as well.
        if (Nearest(point, {face}, &on) > tolerance) continue;  // outside the trimmed face
        int nearest = 0;
        // Measured against the untrimmed reference surfaces, so a shifted boundary does not show
        // here. For sheets the laminar edges are compared below.
        const double d = Nearest(point, reference_surfaces, &nearest);
        if (d > tolerance) {
          *deviation = d;
          // Stops at the first sample out of tolerance, so deviation is then that sample's
          // distance and not the largest on the body. When all samples pass, it holds the largest
          // one measured.
          return;
        }
        *deviation = std::max(*deviation, d);
      }
  }
  // Boundary edges are compared for sheet bodies alone. Both types are equal by this point, so
  // testing one is enough.
  if (BodyType(reference_body) != VX_BODY_type_sheet_c) return;
  const std::vector<int> reference_edges = LaminarEdges(reference_body), edges = LaminarEdges(body);
  if (reference_edges.size() != edges.size()) return structural();
  for (int edge : edges) {
    int curve = 0;
    VX_INTERVAL_s interval{};
    if (!EdgeCurve(edge, &curve, &interval)) continue;
    for (int k = 0; k < 10; ++k) {
      double point[3];
      // Dividing by 9 puts the ten samples at 0/9 to 9/9 of the interval, both ends included.
      if (!CurvePoint(curve, interval.low + (interval.high - interval.low) * k / 9.0, point)) continue;
      int nearest = 0;
      const double d = Nearest(point, reference_edges, &nearest);
      if (d > tolerance) {
        *deviation = d;
        return;
      }
      *deviation = std::max(*deviation, d);
    }
  }
}

BRENFOLD_API void GENERAL_SURF_map_faces(int face, int body, int* mapped, int* failed) {
  const std::vector<int> faces = BodyFaces(body);
  *failed = 1;
  // A body without faces returns with failed set to 1 and mapped not written, so callers should
  // check failed first or preset mapped.
  if (faces.empty()) return;
  double point[3];
  *mapped = 0;
  if (FacePoint(face, point)) Nearest(point, faces, mapped);
  *failed = *mapped ? 0 : 1;
}

BRENFOLD_API void GENERAL_SURF_map_faces2(int face, int n, int* candidates, int* mapped, int* failed) {
  *failed = 1;
  if (n <= 0) return;
  double point[3];
  *mapped = 0;
  if (FacePoint(face, point)) Nearest(point, Copy(candidates, n), mapped);
  *failed = *mapped ? 0 : 1;
}

// The sample point still comes from a face. The candidates can be edges because the nearest query
// takes them simply as tags.
BRENFOLD_API void GENERAL_SURF_map_edges(int face, int n, int* candidates, int* mapped, int* failed) {
  GENERAL_SURF_map_faces2(face, n, candidates, mapped, failed);
}

// Starts from the middle of the edge's curve. With n at 0 or less, failed is 1 and mapped is not
// written.
BRENFOLD_API void GENERAL_SURF_map_edges2(int edge, int n, int* candidates, int* mapped, int* failed) {
  *failed = 1;
  if (n <= 0) return;
  double point[3];
  *mapped = 0;
  if (EdgePoint(edge, point)) Nearest(point, Copy(candidates, n), mapped);
  *failed = *mapped ? 0 : 1;
}

// Gives one entry per body of a, in the order of a, in an array from SM_alloc that passes to the
// caller. Several bodies of a may get the same match, since a chosen candidate is not taken out of
// the running.
BRENFOLD_API void GENERAL_SURF_map_bodies(int count_a, int* bodies_a, int count_b, int* bodies_b, int** matches,
                                          int* failed) {
  *failed = 0;
  *matches = nullptr;
  // There must be at least as many candidates as bodies to match. On this path matches stays null.
  if (count_a <= 0 || count_b <= 0 || count_b < count_a) {
    *failed = 1;
    return;
  }
  *matches = static_cast<int*>(SM_alloc(sizeof(int) * count_a));
  // A single pair is matched without looking at the geometry, however far apart the two are.
  if (count_a == 1 && count_b == 1) {
    (*matches)[0] = bodies_b[0];
    return;
  }
  std::vector<std::vector<double>> boxes(static_cast<size_t>(count_b), std::vector<double>(6, 0.0));
  for (int j = 0; j < count_b; ++j) KI_enbxen(bodies_b[j], boxes[static_cast<size_t>(j)].data());
  for (int i = 0; i < count_a; ++i) {
    double box[6] = {0, 0, 0, 0, 0, 0};
    KI_enbxen(bodies_a[i], box);
    // Also the limit for a match: the squared differences must add up to less than this. One box
    // number off by 1000 already gives 1e6, so such a candidate is not taken.
    double best = 1e6;
    int match = 0;
    for (int j = 0; j < count_b; ++j) {
      double o = 0.0;
      // Sums the squares of the six differences: two numbers off by 0.1 each give 0.01 + 0.01 =
      // 0.02.
      for (int k = 0; k < 6; ++k) o += (box[k] - boxes[static_cast<size_t>(j)][k]) * (box[k] - boxes[static_cast<size_t>(j)][k]);
      if (o < best - 1e-10) {
        best = o;
        match = bodies_b[j];
      } else if (match && std::fabs(o - best) < 1e-10 && SecondNearer(bodies_a[i], match, bodies_b[j])) {
        match = bodies_b[j];
      }
    }
    // No candidate near enough by its box: no match, and the mapping failed.
    (*matches)[i] = match;
    if (!match) *failed = 1;
  }
}

BRENFOLD_API void GENERAL_SURF_map_face_labels(int source_body, int target_body, int* failed) {
  *failed = 0;
  const std::vector<int> sources = BodyFaces(source_body);
  // All old labels go before new ones are set, so a face that receives none ends up without a
  // label instead of keeping its former one.
  for (int face : BodyFaces(target_body)) FREF_del_face_labels_of_face(face);
  for (int face : BodyFaces(target_body)) {
    int mapped = 0;
    GENERAL_SURF_map_faces(face, source_body, &mapped, failed);
    // When nearness finds nothing, the first source face stands in, so the target face can still
    // receive a label.
    if (!mapped && !sources.empty()) mapped = sources.front();
    FREF_face_label_s_t label{};
    if (mapped && FREF_ask_face_label_of_face(mapped, &label) == 0) FREF_set_face_label_of_face(face, &label);
  }
}

BRENFOLD_API void GENERAL_SURF_map_face_edge_labels(int source_body, int target_body) {
  int failed = 0;
  // Face labels are carried over first, then the laminar edges are handled face by face.
  GENERAL_SURF_map_face_labels(source_body, target_body, &failed);
  for (int face : BodyFaces(target_body)) {
    int source = 0;
    GENERAL_SURF_map_faces(face, source_body, &source, &failed);
    if (!source) continue;
    FREF_face_label_s_t face_label{};
    FREF_ask_face_label_of_face(source, &face_label);
    std::vector<int> source_edges = FaceLaminarEdges(source);
    for (int edge : FaceLaminarEdges(face)) {
      EREF_edge_label_s_t label{};
      // With no laminar edges on the source face there is nothing to copy, so the edge label is
      // built from the face label.
      bool build = source_edges.empty();
      if (!build) {
        int mapped = 0;
        GENERAL_SURF_map_edges2(edge, static_cast<int>(source_edges.size()), source_edges.data(), &mapped, &failed);
        if (!mapped) mapped = source_edges.front();
        EREF_ask_edge_label_of_edge(mapped, &label);
        // A copied label with a negative index is not passed on but replaced by one built from the
        // source face's label. An index of 0 or more is kept as read.
        build = label.index >= 0;
      }
      if (build) label = EREF_edge_label_s_t{face_label.frec, face_label.frec, face_label.sub, 0, -999};
      EREF_set_edge_label_of_edge(edge, &label);
    }
  }
}

}  // extern "C"
