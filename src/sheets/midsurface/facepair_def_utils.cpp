// The face pair toolkit on kernel faces: the constant-offset test, points and
// parameters, face sampling, the midsurface's sheets and the box of a pair.

#include "sheets/midsurface/facepair_def_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "numerics/vec3.h"
#include "sheets/midsurface/facepair_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_facet.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_pick.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;

namespace {

// Answers geometric questions about face tags by asking the kernel, and turns a refused call into
// a false, zero, negative or error result. The constant-offset test is the longest path: it picks
// the face to sample, insets its parameter box, drops grid points outside the trimmed face, then
// shoots rays against the normal and compares the distances. The other entries convert between
// points and parameters, sample a face by grid or by facets, and gather bodies and boxes. Area
// keeps a small static cache that outlives the call; the arrays handed out come from SM_alloc or
// SM_calloc and pass to the caller.
constexpr double kTwoPi = 6.283185307179586;

VX_VECTOR_s Vec(const double p[3]) { return VX_VECTOR_s{p[0], p[1], p[2]}; }
void Put(const VX_VECTOR_s& v, double p[3]) {
  p[0] = v.x;
  p[1] = v.y;
  p[2] = v.z;
}

// The parameter box of the face inset at its low end by 5 % of its width,
// then at its high end by 5 % of what is left.
bool InsetBox(int face, double box[4]) {
  VX_UVBOX_s b{};
  if (KernelCode([&] { return VX_FACE_find_uvbox(face, &b); })) return false;
  for (int d = 0; d < 2; ++d) {
    double& low = b.param[d];
    double& high = b.param[d + 2];
    // low and high are references, so the second line already sees the moved low end: a range of 0
    // to 1 becomes 0.05 to 0.9525.
    low += 0.05 * (high - low);
    high -= 0.05 * (high - low);
  }
  std::copy(b.param, b.param + 4, box);
  return true;
}

// The topology that holds (u, v): the face itself strictly inside, its edge
// or vertex on its boundary, 0 outside; -1 when the kernel refused.
int Containing(int face, double u, double v) {
  const VX_UV_s uv{u, v};
  int topol = 0;
  const VX_FACE_contains_vectors_o_s options = VX_FACE_contains_vectors_o_m;
  // A refusal stays distinct from 0, yet callers that compare with the face or ask for a positive
  // tag reject both alike.
  if (KernelCode([&] { return VX_FACE_contains_vectors(face, &options, 1, &uv, &topol); })) return -1;
  return topol;
}

// The face's area; the last few asked are kept while the kernel is
// unchanged, so a search testing one face against many asks it once.
double Area(int face) {
  struct Known {
    int face;
    uint64_t epoch;
    double area;
  };
  static Known known[4] = {};
  static int next = 0;
  const uint64_t epoch = VXP_ask_change_epoch();
  // An entry from an earlier epoch no longer matches, so an area measured before a change is not
  // handed out; it just waits to be overwritten.
  for (const Known& k : known)
    if (k.face == face && k.epoch == epoch) return k.area;
  VX_mass_props_r_s props{};
  const VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  // A failure is not cached, and callers must test for a negative area before comparing.
  if (KernelCode([&] { return VX_TOPOL_eval_mass_props(1, &face, 0.2, &options, &props); })) return -1.0;
  known[next] = Known{face, epoch, props.amount};
  // The slots are filled in turn, so a fifth area replaces the oldest of the four.
  next = (next + 1) % 4;
  return props.amount;
}

// The one face the ray from the point along the direction picks, searched
// from 1e-6 along it; 0 for none. *distance from the point to the pick.
int PickOne(int body, const double point[3], const double direction[3], double* distance) {
  VX_BODY_pick_topols_o_s options = VX_BODY_pick_topols_o_m;
  options.max_faces = 1;
  // Starting a little way along the ray leaves a face that the point itself lies on behind the
  // start, when the ray leaves it squarely. The distance is still measured from the point, so the
  // shift does not enter it.
  options.has_ray_start = true;
  options.ray_start = VX_VECTOR_s{point[0] + 1e-6 * direction[0], point[1] + 1e-6 * direction[1],
                                  point[2] + 1e-6 * direction[2]};
  const VX_AXIS1_sf_s ray{Vec(point), Vec(direction)};
  VX_BODY_pick_topols_r_s picked{};
  const int code = KernelCode([&] { return VX_BODY_pick_topols(1, &body, nullptr, &ray, &options, &picked); });
  int face = 0;
  // Without a single picked face the function returns 0 and leaves *distance unwritten, so the
  // caller sets it beforehand.
  if (code == 0 && picked.n_faces == 1) {
    face = picked.faces[0];
    const double at[3] = {picked.face_points[0].x, picked.face_points[0].y, picked.face_points[0].z};
    *distance = M::distance(point, at);
  }
  // Released on success and failure alike, after the tag and the position have been copied out.
  VX_BODY_pick_topols_r_f(&picked);
  return face;
}

// Owns a faceting result and frees it at the end of the scope, which covers the early returns. It
// must not be copied, since both copies would free the same arrays.
struct Facets {
  VX_TOPOL_facet_r_s r{};
  ~Facets() { VX_TOPOL_facet_r_f(&r); }
};

}  // namespace

extern "C" {

// Tells whether a face runs at a near constant distance from the targets. half may be null;
// otherwise it receives half of the averaged distance, and it is written on success alone.
bool FACEPAIR_DEF_are_faces_constant_offset(int face, int n_targets, const int* targets, double tolerance,
                                            double* half) {
  if (!face || n_targets < 1 || !targets) return false;
  int body = 0;
  // The body of the first target is the one the rays search, so the other targets must belong to
  // it too.
  if (KernelCode([&] { return VX_FACE_ask_body(targets[0], &body); }) || !body) return false;
  int sampled = face;
  std::vector<int> aimed(targets, targets + n_targets);
  if (n_targets == 1) {
    const double own = Area(face), other = Area(targets[0]);
    if (own < 0 || other < 0) return false;
    // Rays from the larger face would miss the smaller one wherever it overhangs, so the roles
    // swap: with areas 100 and 20, the face of 20 is sampled and the other becomes the aim. With
    // several targets the given face is sampled whatever its size.
    if (other < own) {
      sampled = targets[0];
      aimed = {face};
    }
  }
  double box[4];
  if (!InsetBox(sampled, box)) return false;
  int hits = 0;
  double g = 0.0;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      // The steps fall at 0, 0.2, 0.4, 0.6 and 0.8 of the inset box, 25 candidates in total.
      const double uv[2] = {box[0] + 0.2 * i * (box[2] - box[0]), box[1] + 0.2 * j * (box[3] - box[1])};
      // Points on an edge, in a hole or refused by the kernel are skipped and do not count against
      // the pair.
      if (Containing(sampled, uv[0], uv[1]) != sampled) continue;
      double normal[3], point[3];
      if (!FACEPAIR_DEF_evalute_face_normal(sampled, uv, normal)) continue;
      norm(normal, normal + 1, normal + 2, true);
      if (!FACEPAIR_DEF_UVtoXYZ(sampled, uv, point)) continue;
      const double inward[3] = {-normal[0], -normal[1], -normal[2]};
      double b = 0.0;
      const int picked = PickOne(body, point, inward, &b);
      // A ray that meets some other face is ignored too, so faces that overlap in part can still
      // pass.
      if (!picked || std::find(aimed.begin(), aimed.end(), picked) == aimed.end() || !(b > 0.0)) continue;
      if (++hits == 1) {
        g = b;
        continue;
      }
      // The deviation is relative to the new distance: with g = 2.0 and b = 2.1 it is 0.048, which
      // passes a tolerance of 0.05 and moves g to 2.05.
      if (std::fabs(g - b) / b > tolerance) return false;
      // This is a running mean in which the latest hit weighs one half, so the result depends on
      // the sampling order.
      g = 0.5 * (g + b);
    }
  // Fewer than five hits are too little evidence of a common offset.
  if (hits < 5) return false;
  if (half) *half = 0.5 * g;
  return true;
}

// Gives the parameters of the point of the face nearest to the given one, which need not lie on
// the face. Returns 1, or 0 with uv untouched.
int FACEPAIR_DEF_XYZtoUV(int face, const double point[3], double uv[2]) {
  const VX_VECTOR_s at = Vec(point);
  const VX_range_o_s options = VX_range_o_m;
  int found = 0;
  VX_range_1_r_s range{};
  if (KernelCode([&] { return VX_TOPOL_range_vector(face, &at, &options, &found, &range); }) ||
      found != VX_range_result_found_c)
    return 0;
  uv[0] = range.end.parameters[0];
  uv[1] = range.end.parameters[1];
  VX_UVBOX_s b{};
  // On a face whose first parameter ends at a full turn, the seam may come back as 0 although the
  // box starts higher. With a box from 3.14 to 6.283, an answer of 0 becomes 6.283, the same place
  // but inside the box. If the box query fails, the value stays as ranged.
  if (KernelCode([&] { return VX_FACE_find_uvbox(face, &b); }) == 0 && std::fabs(b.param[2] - kTwoPi) < 1e-10 &&
      std::fabs(uv[0]) < 1e-9 && uv[0] < b.param[0] - 1e-10)
    uv[0] = kTwoPi;
  return 1;
}

// Evaluates the surface under the face without looking at the trimming, so parameters outside the
// face give a point as well; callers that care test containment first.
int FACEPAIR_DEF_UVtoXYZ(int face, const double uv[2], double point[3]) {
  int surf = 0;
  if (KernelCode([&] { return VX_FACE_ask_surf(face, &surf); }) || !surf) return 0;
  VX_VECTOR_s p{};
  if (KernelCode([&] { return VX_SURF_eval(surf, VX_UV_s{uv[0], uv[1]}, 0, 0, false, &p); })) return 0;
  Put(p, point);
  return 1;
}

bool FACEPAIR_DEF_evalute_face_normal(int face, const double uv[2], double normal[3]) {
  int surf = 0;
  logical agrees = true;
  if (KernelCode([&] { return VX_FACE_ask_oriented_surf(face, &surf, &agrees); }) || !surf) return false;
  VX_VECTOR_s p{}, n{};
  if (KernelCode([&] { return VX_SURF_eval_with_normal(surf, VX_UV_s{uv[0], uv[1]}, 0, 0, false, &p, &n); }))
    return false;
  // The surface normal is turned round when the face is oriented against its surface, so a surface
  // normal of +z yields -z there.
  const double s = agrees ? 1.0 : -1.0;
  normal[0] = s * n.x;
  normal[1] = s * n.y;
  normal[2] = s * n.z;
  return true;
}

// Ranges to the untrimmed surface, so the nearest point may lie beyond the edges of the face.
bool FACEPAIR_DEF_project_onto_surface(int face, const double point[3], double nearest[3]) {
  int surf = 0, cls = 0;
  if (KernelCode([&] { return VX_ENTITY_ask_class(face, &cls); })) return false;
  // A tag of another class is taken to be a surface already and used as it stands.
  if (cls != VX_CLASS_face)
    surf = face;
  else if (KernelCode([&] { return VX_FACE_ask_surf(face, &surf); }) || !surf)
    return false;
  const VX_VECTOR_s at = Vec(point);
  const VX_range_o_s options = VX_range_o_m;
  int found = 0;
  VX_range_1_r_s range{};
  if (KernelCode([&] { return VX_GEOM_range_vector(surf, &at, &options, &found, &range); }) ||
      found != VX_range_result_found_c)
    return false;
  Put(range.end.vector, nearest);
  return true;
}

// Unlike the projection onto the surface, this keeps to the trimmed face, so a point off to the
// side lands on the boundary. A face without a body is refused first.
bool FACEPAIR_DEF_find_closest_point_on_face(int face, const double point[3], double nearest[3]) {
  int body = 0;
  if (KernelCode([&] { return VX_FACE_ask_body(face, &body); }) || !body) return false;
  const VX_VECTOR_s at = Vec(point);
  const VX_range_o_s options = VX_range_o_m;
  int found = 0;
  VX_range_1_r_s range{};
  if (KernelCode([&] { return VX_TOPOL_range_vector(face, &at, &options, &found, &range); }) ||
      found != VX_range_result_found_c)
    return false;
  Put(range.end.vector, nearest);
  return true;
}

// Walks a grid of 10 by 10 and stops at the first point the face holds. Returns 0 on success and
// an error code otherwise, the reverse of the 1 and 0 of the conversions.
int FACEPAIR_DEF_find_point_on_face(int face, double point[3]) {
  double box[4];
  if (!InsetBox(face, box)) return VX_ERROR_bad_value;
  int status = VX_ERROR_bad_value;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      // The factors are rounded to float before use, so 0.1 enters as about 0.1000000015; without
      // the cast the tested points would shift slightly.
      const double uv[2] = {box[0] + static_cast<float>(i * 0.1) * (box[2] - box[0]),
                            box[1] + static_cast<float>(j * 0.1) * (box[3] - box[1])};
      const int topol = Containing(face, uv[0], uv[1]);
      // An edge or vertex tag is good enough here, whereas the offset test wants the interior.
      if (topol <= 0) continue;
      if (FACEPAIR_DEF_UVtoXYZ(face, uv, point)) return 0;
      status = VX_ERROR_bad_value;
    }
  return status;
}

// Fills *pairs with n parameter pairs taken from a faceting, most central first. *pairs must be
// null or an SM_alloc array on entry, because an old array is released. Returns 0, or 1 when there
// are no facets.
int FACEPAIR_DEF_get_face_uv(int face, int n, double*** pairs) {
  Facets facets;
  if (KernelCode([&] { return VX_TOPOL_facet(1, &face, nullptr, &facets.r); }) || facets.r.n_facets == 0) return 1;
  const int f = facets.r.n_facets;
  struct Facet {
    double g[2];
    double c[3][2];
  };
  std::vector<Facet> shrunk(static_cast<size_t>(f));
  for (int i = 0; i < f; ++i) {
    const VX_UV_s* uv[3];
    for (int k = 0; k < 3; ++k) uv[k] = &facets.r.params[facets.r.corners[3 * i + k]];
    Facet& s = shrunk[static_cast<size_t>(i)];
    s.g[0] = (uv[0]->u + uv[1]->u + uv[2]->u) / 3.0;
    s.g[1] = (uv[0]->v + uv[1]->v + uv[2]->v) / 3.0;
    for (int k = 0; k < 3; ++k) {
      // Corners are drawn 5 % towards the centroid to keep samples off the facet's rim: a corner
      // at 0 with its centroid at 1 goes to 0.05.
      s.c[k][0] = 0.95 * uv[k]->u + 0.05 * s.g[0];
      s.c[k][1] = 0.95 * uv[k]->v + 0.05 * s.g[1];
    }
  }
  std::vector<std::pair<double, double>> out;
  for (const Facet& s : shrunk) out.emplace_back(s.g[0], s.g[1]);
  for (int k = 0; k < 3; ++k)
    for (const Facet& s : shrunk) out.emplace_back(s.c[k][0], s.c[k][1]);
  if (4 * f < n) {
    // Centroids and corners give 4f pairs and a ring adds 3f. With f = 10 and n = 100 this makes
    // 60 / 30 + 1 = 3 rings, 130 pairs in total; the added one ensures that the list reaches n.
    const int rings = (n - 4 * f) / (3 * f) + 1;
    for (int m = 1; m <= rings; ++m) {
      // Three rings lie at 0.25, 0.5 and 0.75 of the way out, so none repeats a centroid or a
      // corner.
      const double o = static_cast<double>(m) / (rings + 1);
      for (int k = 0; k < 3; ++k)
        for (const Facet& s : shrunk)
          out.emplace_back((1 - o) * s.g[0] + o * s.c[k][0], (1 - o) * s.g[1] + o * s.c[k][1]);
    }
  }
  if (*pairs) {
    SM_free(*pairs);
    *pairs = nullptr;
  }
  *pairs = static_cast<double**>(SM_alloc(static_cast<size_t>(std::max(n, 1)) * sizeof(double*)));
  // The list is cut at n: for n = 5 and ten facets, five centroids are returned. A row is an
  // allocation of its own.
  for (int i = 0; i < n; ++i) {
    (*pairs)[i] = static_cast<double*>(SM_alloc(2 * sizeof(double)));
    const size_t from = static_cast<size_t>(i) < out.size() ? static_cast<size_t>(i) : out.size() - 1;
    (*pairs)[i][0] = out[from].first;
    (*pairs)[i][1] = out[from].second;
  }
  return 0;
}

int FACEPAIR_DEF_sample_face_facets(double tolerance, double second_limit, int face, int n, int* count,
                                    double** points, double** normals) {
  *count = 0;
  VX_TOPOL_facet_o_s options = VX_TOPOL_facet_o_m;
  options.tolerance = tolerance > 0 ? tolerance : 0.0;
  if (second_limit > 1e-10) options.angle_limit = second_limit;
  Facets facets;
  // A failed faceting is reported and gives no samples.
  const int code = Vorn::Error::report_and_continue(
      __FILE__, __LINE__, [&] { return KernelCode([&] { return VX_TOPOL_facet(1, &face, &options, &facets.r); }); });
  // On this exit *count is 0 and the two array pointers have not been touched.
  if (code || facets.r.n_facets == 0 || n < 1) return 1;
  *count = n;
  *points = static_cast<double*>(SM_calloc(static_cast<size_t>(3 * n), sizeof(double)));
  *normals = static_cast<double*>(SM_calloc(static_cast<size_t>(3 * n), sizeof(double)));
  const int f = facets.r.n_facets;
  // Spreads few samples over many facets: 100 facets and n = 30 give a stride of 3, so facets 0,
  // 3, up to 87 are used.
  const int stride = n < f ? f / n : 1;
  int made = 0;
  std::vector<int> sample_of_facet;
  for (int j = 0; j < f && made < n; j += stride) {
    const VX_VECTOR_s* v[3];
    for (int k = 0; k < 3; ++k) v[k] = &facets.r.points[facets.r.corners[3 * j + k]];
    const double a[3] = {v[0]->x, v[0]->y, v[0]->z}, b[3] = {v[1]->x, v[1]->y, v[1]->z},
                 c[3] = {v[2]->x, v[2]->y, v[2]->z};
    double ab[3], ac[3], nm[3];
    M::difference(b, a, ab);
    M::difference(c, a, ac);
    // The normal follows the order of the facet's corners by the right-hand rule; the surface is
    // not evaluated.
    M::cross(ab, ac, nm);
    M::unit(nm, 1e-10, nm);
    for (int d = 0; d < 3; ++d) {
      (*points)[3 * made + d] = (a[d] + b[d] + c[d]) / 3.0;
      (*normals)[3 * made + d] = nm[d];
    }
    // Entry s of this list must describe sample s, because the refill below pairs that facet's
    // corners with the centroid stored at 3 * s.
    sample_of_facet.push_back(j);
    ++made;
  }
  // When the facets run out, further points are set between corner and centroid at 0.65, 0.45 and
  // 0.25 of the way from the corner, reusing the facet's normal.
  for (double l = 0.65; l > 0.09 && made < n; l -= 0.2)
    for (size_t s = 0; s < sample_of_facet.size() && made < n; ++s)
      for (int k = 0; k < 3 && made < n; ++k) {
        const VX_VECTOR_s& v = facets.r.points[facets.r.corners[3 * sample_of_facet[s] + k]];
        const double vp[3] = {v.x, v.y, v.z};
        for (int d = 0; d < 3; ++d) {
          (*points)[3 * made + d] = vp[d] + l * ((*points)[3 * s + d] - vp[d]);
          (*normals)[3 * made + d] = (*normals)[3 * s + d];
        }
        ++made;
      }
  return 0;
}

// The caller owns the returned array. A record that is not a midsurface leaves a count of 0 and a
// null pointer.
void FACEPAIR_DEF_get_midsurface_bodies(Vorn::FEATURE_RECORD* midsurface, int* count, int** bodies) {
  *count = 0;
  *bodies = nullptr;
  Vorn::MIDSRF_feature_parms* p = Vorn::Midsurface::MidsrfParmsOf(midsurface);
  if (!p) return;
  const int n = OM_vask_array_length(p, Vorn::MIDSRF_feature_parms::facepairsAttId);
  *bodies = static_cast<int*>(SM_alloc(static_cast<size_t>(std::max(n, 1)) * sizeof(int)));
  for (int i = 0; i < n; ++i) {
    auto* pair = Vorn::OM::AskPointerElemAs<Vorn::FEATURE_RECORD>(p, Vorn::MIDSRF_feature_parms::facepairsAttId, i);
    // Starts at 0 so that a pair for which the call sets no body still takes its place, keeping
    // the entries in step with the pair list.
    int body = 0;
    FREC_ask_bottom_target_of_frec(pair, &body);
    (*bodies)[(*count)++] = body;
  }
}

// Joins the boxes of the two faces, either of which may be 0. The body of face1 serves instead
// when whole_body is set or neither face gave a box. If that fails too, low and high keep the
// inverted empty box, with low above high.
void FACEPAIR_DEF_find_bounding_box(int face1, int face2, double low[3], double high[3], int whole_body) {
  double box[6];
  FACEPAIR_DEF_init_box(box);
  bool found = false;
  if (!whole_body)
    for (int face : {face1, face2}) {
      VX_BOX_s b{};
      if (face && KernelCode([&] { return VX_TOPOL_find_box(face, &b); }) == 0) {
        FACEPAIR_DEF_extend_box(b.coord, box);
        found = true;
      }
    }
  int body = 0;
  VX_BOX_s b{};
  if (!found && face1 && KernelCode([&] { return VX_FACE_ask_body(face1, &body); }) == 0 && body &&
      KernelCode([&] { return VX_TOPOL_find_box(body, &b); }) == 0)
    FACEPAIR_DEF_extend_box(b.coord, box);
  std::copy(box, box + 3, low);
  std::copy(box + 3, box + 6, high);
}

}  // extern "C"
