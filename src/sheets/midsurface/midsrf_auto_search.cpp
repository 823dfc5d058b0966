// The opposite-face search: face records, rays from samples of a face into
// the material, the scoring of the faces hit and their compatibility tests.

#include <algorithm>
#include <cmath>

#include "docutil/px.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/services.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/vec3.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "sheets/midsurface/midsrf_auto.h"
#include "sheets/midsurface/midsrf_auto_internal.h"
#include "toolbox/toolbox.h"
#include "vxengine/vx.h"
#include "vxengine/vx_blend_identify.h"
#include "vxengine/vx_pick.h"
#include "vxengine/vx_surface_lines.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;

namespace Vorn::Midsurface {

// Finds the faces lying opposite a given face through the material and measures the records this
// needs. FillFaceInfo gives the records type, size, limit and convexity;
// FindOppositeFaceCandidates then runs Search, which shoots up to ten rays from samples of the
// seed, screens each hit with FacesCompatible and keeps one Slot per sample. The slots are scored
// by distance, share of samples and likeness of curvature, and accepted faces go to Candidates
// with their hit counts. FaceTable is the shared state: Index maps face to position, so it must
// run again whenever records are reordered or added, or Find returns the wrong record.
void FaceTable::Index() {
  m_index.clear();
  for (size_t i = 0; i < records.size(); ++i) m_index[records[i].face] = i;
}

// The pointer goes into records and holds until the vector is sorted or grows; null means the face
// has no record.
FaceInfo* FaceTable::Find(int face) {
  auto it = m_index.find(face);
  return it == m_index.end() ? nullptr : &records[it->second];
}

Candidates::Candidates() {
  std::fill(distance, distance + 10, 1e14);
  std::fill(hits, hits + 10, 0);
  std::fill(face, face + 10, 0);
}

FaceInfo InitFaceInfo(int face) {
  FaceInfo info;
  info.face = face;
  return info;
}

namespace {

// The face normal at (u, v) pointing into the material (against the face).
bool InwardNormal(int face, const double uv[2], double normal[3]) {
  if (!FACEPAIR_DEF_evalute_face_normal(face, uv, normal)) return false;
  M::scale(normal, -1.0, normal);
  return M::length(normal) > 1e-12;
}

// Fills one record in dependent steps: type and radius from the surface, then area and centre,
// then convexity, and last a blend test for what is still undecided. The steps run under separate
// error guards, so a failure keeps what was known before. A face already in a pair gets the
// identifier alone.
void Classify(int mode, double value, FaceInfo& r) {
  r.identifier = TAG_ask_sub_file_id_of_tag(pxlook(r.face));
  if (r.in_pair) return;
  // A failed kind keeps the initial one.
  Error::report_and_continue(
      __FILE__, __LINE__,
      [&] {
        int surface = 0, sense = 0, kind = r.type;
        double point[3], dir[3], radius = r.radius, half = 0.0;
        if (KI_idsoff(r.face, &surface, &sense) == 0 &&
            KI_outsur(surface, &kind, point, dir, &radius, &half) == 0) {
          r.type = kind;
          r.radius = radius;
        }
        return 0;
      },
      Error::CatchPolicy{Error::passes_severe, Error::reports_none});
  VX_mass_props_r_s props{};
  const VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  const bool measured = Error::report_and_continue(__FILE__, __LINE__, [&] {
                          return KernelCode([&] { return VX_TOPOL_eval_mass_props(1, &r.face, 0.1, &options, &props); });
                        }) == 0;
  if (measured) {
    r.periphery = props.periphery;
    r.area = props.amount;
    r.centre[0] = props.c_of_g.x;
    r.centre[1] = props.c_of_g.y;
    r.centre[2] = props.c_of_g.z;
    // The centre's nearest face point and, for a round face, its convexity.
    Error::report_and_continue(__FILE__, __LINE__, [&] {
      const VX_VECTOR_s at{r.centre[0], r.centre[1], r.centre[2]};
      const VX_range_o_s range_options = VX_range_o_m;
      int found = 0;
      VX_range_1_r_s range{};
      if (KernelCode([&] { return VX_TOPOL_range_vector(r.face, &at, &range_options, &found, &range); }) ||
          found != VX_range_result_found_c)
        return 0;
      r.centre_uv[0] = range.end.parameters[0];
      r.centre_uv[1] = range.end.parameters[1];
      r.centre_missing = false;
      // A centre this close to the face for its radius means a piece too shallow to count as
      // round: radius 1000 with the centre 0.0005 off gives 5e-7 and a plane.
      if (r.radius > 1e-10 && range.distance / r.radius < 1e-6) r.type = kPlane;
      if (r.type == kCylinder || r.type == kCone || r.type == kSphere) {
        const double nearest[3] = {range.end.vector.x, range.end.vector.y, range.end.vector.z};
        double d[3], n[3];
        M::difference(nearest, r.centre, d);
        if (M::dot(d, d) <= 1e-20) {
          r.type = kOtherSurface;
        } else if (FACEPAIR_DEF_evalute_face_normal(r.face, r.centre_uv, n)) {
          // The centroid of a rounded patch lies on the inside of its curve, so the way from it to
          // the face runs along the outward normal on a convex face and against it on a concave
          // one.
          r.convexity = M::dot(n, d) > 0 ? kConvex : kConcave;
        }
      }
      return 0;
    });
  }
  // A length scale, 4.4 x area / periphery: a 10 x 10 face gives 11, a 100 x 2 strip about 4.3. An
  // unmeasured face gets 0.
  r.size = r.periphery > 0 ? r.area / (r.periphery * 0.22727272727272727) : 0.0;
  // Mode 1 gives the faces one common limit; otherwise it follows the size, so size 11 and value 2
  // give 6.05.
  r.limit = mode == 1 ? value : (value != 0 ? r.size / value * 1.1 : 0.0);
  if (r.convexity == kConvexityUnknown && r.type != kPlane) {
    // A face the kernel cannot judge is no blend.
    Error::report_and_continue(
        __FILE__, __LINE__,
        [&] {
          VX_FACE_identify_blends_o_s o = VX_FACE_identify_blends_o_m;
          o.tolerance = 1e-6;
          VX_FACE_identify_blends_r_s blends{};
          const int code = KernelCode([&] { return VX_FACE_identify_blends(1, &r.face, &o, &blends); });
          if (code == 0 && blends.n_blends > 0) {
            r.type = kBlend;
            r.convexity = blends.blends[0].convexity;
            r.radius = blends.blends[0].radius;
          }
          VX_FACE_identify_blends_r_f(&blends);
          return 0;
        },
        Error::CatchPolicy{Error::passes_severe, Error::reports_none});
  }
}

// A positive face is a scored hit, -t records that face t was turned down, and -1 is a sample that
// gave nothing. Scoring reads the positive ones.
struct Slot {
  int face = -1;
  double distance = 0.0, score = 0.0, sample_curvature = 0.0, hit_curvature = 0.0;
};

// Slot i rejects t, and so does every earlier slot of t.
void Reject(Slot* slots, int i, int t) {
  for (int k = 0; k < i; ++k)
    if (slots[k].face == t || slots[k].face == -t) slots[k] = Slot{-t};
  slots[i] = Slot{-t};
}

bool SampleAt(int face, const double uv[2], double point[3], double normal[3]) {
  return FACEPAIR_DEF_UVtoXYZ(face, uv, point) && InwardNormal(face, uv, normal);
}

// Principal curvature magnitudes, smaller first.
bool Curvatures(int face, const double uv[2], double* small, double* large, double inward[3]) {
  int surf = 0;
  logical agrees = true;
  if (KernelCode([&] { return VX_FACE_ask_oriented_surf(face, &surf, &agrees); }) || !surf) return false;
  VX_VECTOR_s n{}, d1{}, d2{};
  double k1 = 0, k2 = 0;
  if (KernelCode([&] { return VX_SURF_eval_curvature(surf, VX_UV_s{uv[0], uv[1]}, &n, &d1, &d2, &k1, &k2); }))
    return false;
  if (inward) {
    const double s = agrees ? -1.0 : 1.0;
    inward[0] = s * n.x;
    inward[1] = s * n.y;
    inward[2] = s * n.z;
  }
  *small = std::min(std::fabs(k1), std::fabs(k2));
  *large = std::max(std::fabs(k1), std::fabs(k2));
  return true;
}

struct Thresholds {
  double F, E, u, w, D, v;
};

// q is the share of samples that hit the face. Above one half F is -1, which a curvature magnitude
// always exceeds, so the second test applies with its low bound of 0.1.
Thresholds ThresholdsOf(double q) {
  if (q <= 0.25) return {20, 1, 1, 0.6, 0.7, 0.8};
  if (q <= 0.5) return {20, 1, 1, 0.5, 0.6, 0.7};
  return {-1, -1, 0, 0, 0.1, 0};
}

void Append(Candidates* found, int face, double distance, int hits) {
  if (found->count >= 10) return;
  found->face[found->count] = face;
  found->distance[found->count] = distance;
  found->hits[found->count] = hits;
  ++found->count;
}

bool Search(bool progressive, bool lenient, int body, int face, FaceTable& table, const OM::Set* ignored, double hint,
            Candidates* found) {
  FaceInfo* seed = table.Find(face);
  if (!seed) {
    if (MACH__checking_level > 0) ERROR_assertion_failed("midsrf_auto", __LINE__, "face_info != NULL");
    return true;
  }
  // In progressive use the reach follows the hint: hint 3 and limit 1 give min(6, 8) = 6.
  const double c = hint >= 0 && progressive ? std::min(2 * hint, 8 * seed->limit) : seed->limit;
  Slot slots[10];
  int n = 2;
  double* facet_points = nullptr;
  double* facet_normals = nullptr;
  int n_facets = 0;
  // Slot 0 samples the centre, slots 1 to 9 facet points. n grows from 2 to 10 once facets exist;
  // without them a centre hit alone is one of two, so q is 0.5.
  for (int i = 0; i < n && i < 10; ++i) {
    double point[3], normal[3], uv[2];
    if (i == 0) {
      if (seed->centre_missing) continue;
      const VX_UV_s at{seed->centre_uv[0], seed->centre_uv[1]};
      int topol = 0;
      const VX_FACE_contains_vectors_o_s o = VX_FACE_contains_vectors_o_m;
      if (KernelCode([&] { return VX_FACE_contains_vectors(face, &o, 1, &at, &topol); }) || topol != face) continue;
      if (!SampleAt(face, seed->centre_uv, point, normal)) continue;
      uv[0] = seed->centre_uv[0];
      uv[1] = seed->centre_uv[1];
    } else {
      if (i == 1) {
        if (FACEPAIR_DEF_sample_face_facets(0.01 * seed->size, 0.0, face, 9, &n_facets, &facet_points,
                                            &facet_normals) ||
            n_facets == 0)
          break;
        n = 10;
      }
      if (i - 1 >= n_facets || !FACEPAIR_DEF_XYZtoUV(face, facet_points + 3 * (i - 1), uv) ||
          !SampleAt(face, uv, point, normal))
        continue;
    }
    M::unit(normal, 1e-12, normal);
    VX_BODY_pick_topols_o_s o = VX_BODY_pick_topols_o_m;
    o.max_faces = 4;
    o.has_ray_start = true;
    // The ray starts 1e-6 inside the material so that it does not meet its own face at once; the
    // same 1e-6 is added back to the distances returned.
    o.ray_start = VX_VECTOR_s{point[0] + 1e-6 * normal[0], point[1] + 1e-6 * normal[1], point[2] + 1e-6 * normal[2]};
    o.max_distance = std::max(c - 1e-6, 1e-9);
    const VX_AXIS1_sf_s ray{{point[0], point[1], point[2]}, {normal[0], normal[1], normal[2]}};
    VX_BODY_pick_topols_r_s picked{};
    const int code = KernelCode([&] { return VX_BODY_pick_topols(1, &body, nullptr, &ray, &o, &picked); });
    if (code || picked.n_faces == 0 || picked.faces[0] == face || picked.faces[0] == 0) {
      VX_BODY_pick_topols_r_f(&picked);
      continue;
    }
    int t = picked.faces[0];
    double u = picked.face_distances[0] + 1e-6;
    double hit_point[3] = {picked.face_points[0].x, picked.face_points[0].y, picked.face_points[0].z};
    for (int k = 1; k < picked.n_faces; ++k) {
      const double d = picked.face_distances[k] + 1e-6;
      if (d < u && picked.faces[k] != t) {
        t = picked.faces[k];
        u = d;
        hit_point[0] = picked.face_points[k].x;
        hit_point[1] = picked.face_points[k].y;
        hit_point[2] = picked.face_points[k].z;
      } else if (picked.faces[k] == t && d >= u) {
        u = d;
      }
    }
    VX_BODY_pick_topols_r_f(&picked);
    if (u > c) {
      // A hit beyond the reach also cancels the face's earlier hits, whereas the compatibility and
      // limit tests below mark this slot alone.
      Reject(slots, i, t);
      continue;
    }
    if (ignored && OM_is_member_of_set(ignored, static_cast<tag_t>(t))) continue;
    FaceInfo* hit = table.Find(t);
    if (hit) {
      const bool mild = lenient || 2 * u < seed->size || 2 * u < hit->size;
      if (!FacesCompatible(mild, *seed, *hit, u)) {
        slots[i] = Slot{-t};
        continue;
      }
      if (u >= hit->limit && !(progressive && seed->type == kBlend && u < 2 * hit->limit)) {
        slots[i] = Slot{-t};
        continue;
      }
    }
    slots[i].distance = u;
    double hit_uv[2], hit_normal[3], a1 = 0, a2 = 0;
    if (!FACEPAIR_DEF_XYZtoUV(t, hit_point, hit_uv) || !Curvatures(t, hit_uv, &a1, &a2, hit_normal)) continue;
    const double p = std::fabs(FACEPAIR_DEF_angle_between_vectors(normal[0], normal[1], normal[2], hit_normal[0],
                                                                  hit_normal[1], hit_normal[2]));
    // The inward normals of a wall's two faces point at each other, near 180 degrees. Above 150
    // the hit is scored, below 140 the face is rejected in earlier slots too, and from 140 to 150
    // the sample counts neither way.
    if (p > 150) {
      double b1 = 0, b2 = 0;
      if (!Curvatures(face, uv, &b1, &b2, nullptr)) continue;
      const double K = a1 > 0.001 || b1 > 0.001 ? std::fabs(a1 - b1) / std::max(a1, b1) : 0.0;
      const double L = a2 > 0.001 || b2 > 0.001 ? std::fabs(a2 - b2) / std::max(a2, b2) : 0.0;
      // Equal curvatures score 1, and the larger one weighs double. Radii 10 and 8 give L = 0.025
      // / 0.125 = 0.2 and K = 0, so 1 - 0.4 / 3 = 0.87.
      slots[i] = Slot{t, u, 1 - (2 * L + K) / 3, b2, a2};
      // A near copy of the seed ends the sampling: it fills the remaining slots and so carries
      // their weight in the scoring.
      if (hint > 0 && hit && FacesSimilar(1.1, 1.1, std::min(hint, u), *seed, *hit)) {
        for (int k = i + 1; k < 10; ++k) slots[k] = slots[i];
        n = 10;
        break;
      }
      int same = 0;
      for (int k = 0; k < i; ++k) same += slots[k].face == t;
      if (i > n / 2 && same > n / 2) break;
    } else if (p < 140) {
      Reject(slots, i, t);
    }
  }
  SM_free(facet_points);
  SM_free(facet_normals);

  // Scoring of the faces hit.
  Slot copy[10];
  // Scoring overwrites faces with -1 as it counts them, and the offset test below needs them
  // intact.
  std::copy(slots, slots + 10, copy);
  int j = 0;
  double sum = 0.0, smallest = HUGE_VAL;
  for (int k = 0; k < n; ++k)
    if (slots[k].face > 0) {
      ++j;
      sum += slots[k].distance;
      smallest = std::min(smallest, slots[k].distance);
    }
  const double mean = j ? sum / j : 0.0;
  bool any = false;
  for (int k = 0; k < n; ++k) {
    const int f = slots[k].face;
    if (f <= 0) continue;
    const double g = slots[k].distance;
    // Distances 2, 2, 2 and 10 have mean 4, so the bounds are 6 and 5 and the face at 10 is passed
    // over.
    if (g > 1.5 * mean || g > 2.5 * smallest) continue;
    const double G = slots[k].sample_curvature, H = slots[k].hit_curvature;
    int l = 0;
    double h = 0.0;
    for (int m = k; m < n; ++m)
      if (slots[m].face == f) {
        ++l;
        h += slots[m].score;
        slots[m].face = -1;
      }
    // h4 / o4 is the mean score over q. Three of ten samples with a mean score of 0.1 give 0.4 /
    // 1.2 = 0.33, below w = 0.5, so between gently curved faces the hit is refused.
    const double q = static_cast<double>(l) / n, h4 = 4 * h / l, o4 = 4 * q;
    const Thresholds T = ThresholdsOf(q);
    bool accepted;
    if (G < T.F && H < T.F)
      accepted = h4 / o4 >= T.w;
    else if (G > T.F && H > T.F)
      accepted = h4 / (o4 + T.E) >= T.D;
    else
      accepted = h4 / (o4 + T.u) >= T.v;
    if (accepted && midsrf_key_not_in_array(found->face, f, k)) {
      Append(found, f, g, l);
      any = true;
    }
  }
  // Last resort when no face passed the scoring. Equal neighbours are tested once, at the end of
  // their run: 7, 7, 9 tests the second 7 and the 9. The candidate gets one hit, too few for
  // ExtendGroup or, by itself, for CreatePairs.
  if (!any)
    for (int k = 0; k < n; ++k) {
      const int f = copy[k].face;
      if (f <= 0 || f == copy[(k + 1) % n].face) continue;
      double half = 0.0;
      if (FACEPAIR_DEF_are_faces_constant_offset(face, 1, &f, 0.1, &half)) {
        Append(found, f, 2 * half, 1);
        any = true;
      }
    }
  return any;
}

}  // namespace

void FillFaceInfo(int mode, double value, std::vector<FaceInfo>& records) {
  for (FaceInfo& r : records) {
    if (ABORT_ask_flag_status()) return;
    Classify(mode, value, r);
  }
}

// Areas are compared exactly, as a tolerance would break the strict ordering std::sort relies on;
// the identifier decides between equal areas.
bool CompareFaceInfo(const FaceInfo& a, const FaceInfo& b) {
  if (a.area != b.area) return a.area > b.area;
  return a.identifier < b.identifier;
}

// A zero area or periphery makes the ratio infinite, so an unmeasured face is similar to none.
bool FacesSimilar(double ratio, double factor, double length, const FaceInfo& a, const FaceInfo& b) {
  auto over = [](double x, double y) {
    const double lo = std::min(x, y), hi = std::max(x, y);
    return lo > 0 ? hi / lo : HUGE_VAL;
  };
  return over(a.area, b.area) <= ratio && over(a.periphery, b.periphery) <= ratio &&
         M::distance(a.centre, b.centre) <= factor * length;
}

// Between concentric round faces the radii differ by the wall thickness: radii 10 and 8 at u = 2
// give e = 2, inside the range 1.5 to 3. lenient drops the lower bound, and two faces whose radius
// exceeds five times their periphery pass as nearly flat.
bool FacesCompatible(bool lenient, const FaceInfo& seed, FaceInfo& hit, double u) {
  const double e = std::fabs(seed.radius - hit.radius);
  const double flat1 = seed.periphery > 0 ? seed.radius / seed.periphery : 0.0;
  const double flat2 = hit.periphery > 0 ? hit.radius / hit.periphery : 0.0;
  auto round = [](int type) { return type == kCylinder || type == kCone || type == kSphere; };
  auto constant_offset = [&] {
    // The result is kept on the hit face for the current seed, since several rays from one seed
    // can strike the same face; the first ray's tolerance therefore decides for the rest.
    if (hit.last_compared == seed.face) return hit.last_result;
    const double tolerance = FacesSimilar(2.5, 1.1, u, seed, hit) ? 0.1 : 0.02;
    double half = 0.0;
    const int target = hit.face;
    hit.last_result = FACEPAIR_DEF_are_faces_constant_offset(seed.face, 1, &target, tolerance, &half);
    hit.last_compared = seed.face;
    return hit.last_result;
  };
  const bool blend1 = seed.type == kBlend, blend2 = hit.type == kBlend;
  if (blend1 != blend2) {
    if (round(seed.type) || round(hit.type)) {
      if (seed.convexity == hit.convexity) return false;
      if ((e > 0.75 * u || lenient) && e < 1.5 * u) return true;
      return flat1 > 5 && flat2 > 5;
    }
    if (seed.type == kPlane || hit.type == kPlane) return false;
    return constant_offset();
  }
  if (blend1 && blend2 && seed.convexity == hit.convexity) return false;
  if ((blend1 && blend2) || (seed.type == kCylinder && hit.type == kCylinder)) {
    if (!(((e >= 0.75 * u || lenient) && e <= 1.5 * u) || (flat1 >= 5 && flat2 >= 5))) return false;
  }
  if (round(seed.type) && round(hit.type) && seed.convexity == hit.convexity) return false;
  const bool plane1 = seed.type == kPlane, plane2 = hit.type == kPlane;
  // Plane with plane passes, as does a pair without planes; one plane against another kind must
  // prove a constant offset.
  if (plane1 == plane2) return true;
  return constant_offset();
}

bool FindOppositeFaceCandidates(bool progressive, bool lenient, int body, int face, FaceTable& table,
                                const OM::Set* ignored, double hint, Candidates* found) {
  if (!face) return false;
  bool result = false;
  // A failed kernel call ends this face's search with no candidates.
  const int code = Error::report_and_continue(
      __FILE__, __LINE__,
      [&] {
        result = Search(progressive, lenient, body, face, table, ignored, hint, found);
        return 0;
      },
      Error::CatchPolicy{Error::passes_house, [](int c) { return c != 0; }});
  return code == 0 && result;
}

}  // namespace Vorn::Midsurface
