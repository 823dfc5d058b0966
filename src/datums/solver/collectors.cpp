// Face collectors as constraint geometry: the face test, the single face a
// collector stands for, and the nearest face of a collector to a point (ties
// broken by the angle about the faces' mean normal).

#include <cmath>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/datum_constr_solver.h"
#include "datums/common/datum_class_test.h"
#include "datums/common/datum_units.h"
#include "foundry/holders.h"
#include "foundry/referenced.h"
#include "numerics/vec3.h"
#include "docshape/section.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "datums/solver/solver_internal.h"
#include "vxengine/vx.h"
#include "vxplus/vxp.h"

namespace {

// The same tolerance is passed to VEC3_unitize, decides when two faces are equally near (a
// distance in kernel units), and decides when one angle is larger than another.
constexpr double kCollectorTieTol = 1e-7;

Vorn::SC_collector* collector_of(tag_t tag) { return constr_solver::collector_object(tag); }

// The face references of the collector's faces in collector order; faces
// without a reference are left out. Returns the collector's code.
int collector_face_refs(Vorn::SC_collector* collector, std::vector<tag_t>* refs) {
  int n = 0;
  Vorn::PoolArray<int> faces;
  const int code = SC_collector_ask_faces(collector, &n, faces.out());
  for (int i = 0; i < n; ++i)
    if (Vorn::FACE_REFERENCE* ref = FREF_find_fref_of_face(faces[i])) refs->push_back(OM_ask_object_tag(ref));
  return code;
}

// The kernel face of a face reference on its top target, 0 when none.
int kernel_face_of_ref(tag_t ref) {
  auto* fref = datum_class::as_kind<Vorn::FACE_REFERENCE>(TAG_ask_pointer_of_tag(ref));
  // A tag of another kind yields 0 here, the same answer as a reference without a face, so callers
  // need one test only.
  if (fref == nullptr) return 0;
  int target = 0, face = 0;
  FREF_ask_top_target_of_fref(fref, &target);
  FREF_ask_face_of_fref_1(fref, 0, target, &face);
  return face;
}

}  // namespace

extern "C" {

// Only the first input decides: later inputs are not looked at. A tag that is no collector answers
// false, while a collector with no inputs at all raises an error.
bool CONSTR_MNGMT_isFaceCollector(tag_t tag) {
  Vorn::SC_collector* collector = collector_of(tag);
  if (collector == nullptr) return false;
  if (OM_vask_array_length(collector, Vorn::SC_collector::inputsAttId) == 0)
    ERROR_raise(__FILE__, __LINE__, constr_solver::kErrMissingParent, "SC_collector is missing face reference.");
  const tag_t first = OM_ask_tag_elem(collector, Vorn::SC_collector::inputsAttId, 0);
  return constr_solver::is_face_reference(first);
}

// Counts face references, not kernel faces, so a collector of two faces of which one has no
// reference still counts as single. The face argument may be null; otherwise it holds NULL_TAG
// whenever the answer is false.
bool CONSTR_MNGMT_isCollectorHasSingleFace(tag_t tag, tag_t* face) {
  if (face != nullptr) *face = NULL_TAG;
  Vorn::SC_collector* collector = collector_of(tag);
  if (collector == nullptr) return false;
  std::vector<tag_t> refs;
  collector_face_refs(collector, &refs);
  if (refs.size() != 1) return false;
  if (face != nullptr) *face = refs[0];
  return true;
}

}  // extern "C"

// Asks for the faces only to learn whether the collector can be evaluated; the faces themselves
// are dropped. A tag that is no collector is raised as bad input.
void CONSTR_MNGMT__evaluate_collector(tag_t tag) {
  Vorn::SC_collector* collector = collector_of(tag);
  int n = 0;
  Vorn::PoolArray<int> faces;
  int code = collector != nullptr ? SC_collector_ask_faces(collector, &n, faces.out()) : DOCSHAPE_ERR_bad_input;
  // This code is translated to the solver's own dead geometry error before it is raised; other
  // codes pass through unchanged.
  if (code == 670991) code = constr_solver::kErrDeadGeometry;
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "Failed to evaluate section");
}

int CONSTR_MNGMT__ask_collector_face_count(tag_t tag) {
  // Evaluated first so that a broken collector raises an error instead of being counted as having
  // no faces.
  CONSTR_MNGMT__evaluate_collector(tag);
  std::vector<tag_t> refs;
  collector_face_refs(collector_of(tag), &refs);
  return static_cast<int>(refs.size());
}

// Breaks a tie between faces: sums the unit normals at the points nearest to the given point,
// measures the angle of each face's middle about that mean normal, and takes the largest. The
// index is written only when some face yields a middle, so the caller must preset it.
bool CONSTR_MNGMT__pick_face_by_angle(int count, const int* faces, const double point[3], int* index) {
  if (count < 1) return false;
  const datum_units::PartUnits units;
  double k[3] = {point[0], point[1], point[2]};
  units.to_kernel(k, 3);
  double sum[3] = {0, 0, 0};
  for (int i = 0; i < count; ++i) {
    double q[3], n[3], d = 0;
    // Faces that cannot be measured are left out of the mean normal but still take part in the
    // second loop.
    if (VXP_FACE_closest_point(faces[i], k, q, &d) != 0 || VXP_FACE_evaluate_normal(faces[i], q, n) != 0) continue;
    if (VEC3_unitize(n, kCollectorTieTol, nullptr, n) != 0) continue;
    for (int j = 0; j < 3; ++j) sum[j] += n[j];
  }
  // Default axes, kept when the normals cancel out. Two faces with normals (0,0,1) and (0,0,-1)
  // sum to zero, which gives no direction to unitize.
  double x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  if (Vorn::Math::dot(sum, sum) > kCollectorTieTol * kCollectorTieTol &&
      VEC3_unitize(sum, kCollectorTieTol, nullptr, z) == 0) {
    double m[9];
    MTX3_init_z(z, m);
    for (int j = 0; j < 3; ++j) x[j] = m[j];
  }
  // Starting at -1 lets an angle of zero win for the first measured face. Later faces must exceed
  // the best by more than the tolerance, so the earlier of two equal angles stays.
  double best = -1;
  for (int i = 0; i < count; ++i) {
    double mid[3], n[3];
    if (VXP_FACE_GetMidFaceNormal(faces[i], mid, n) != 0) continue;
    // The given point is in part units, so the middle has to be converted before the two are
    // subtracted.
    units.to_part(mid, 3);
    double v[3];
    Vorn::Math::difference(mid, point, v);
    const double a = VEC3_angle_between(v, x, z);
    if (a > best + kCollectorTieTol) {
      best = a;
      *index = i;
    }
  }
  return true;
}

// Walks the collector's references, keeps those tied for the smallest distance, and lets the angle
// test choose among several. Returns null with no error set when each face was excluded, skipped
// or could not be measured.
Vorn::FACE_REFERENCE* CONSTR_MNGMT__ask_nearest_collector_face(tag_t tag, const double point[3], int count,
                                                               const tag_t* excluded, int* err, bool skip_planar) {
  *err = 0;
  CONSTR_MNGMT__evaluate_collector(tag);
  std::vector<tag_t> refs;
  *err = collector_face_refs(collector_of(tag), &refs);
  const datum_units::PartUnits units;
  double k[3] = {point[0], point[1], point[2]};
  units.to_kernel(k, 3);
  double best = -1;
  tag_t answer = NULL_TAG;
  std::vector<tag_t> tied;
  std::vector<int> tied_faces;
  for (tag_t ref : refs) {
    bool skip = false;
    // Exclusion is tested before the kernel face is looked up, so an excluded reference whose face
    // is gone does not end the search.
    for (int i = 0; i < count && !skip; ++i) skip = excluded[i] == ref;
    if (skip) continue;
    const int face = kernel_face_of_ref(ref);
    // A remaining reference without a kernel face ends the whole search with an error, even if a
    // nearer face was already found.
    if (face == 0) {
      *err = constr_solver::kErrDeadGeometry;
      return nullptr;
    }
    if (skip_planar) {
      int surf = 0, cls = 0;
      if (VX_FACE_ask_surf(face, &surf) == 0 && VX_ENTITY_ask_class(surf, &cls) == 0 && cls == VX_CLASS_plane)
        continue;
    }
    double q[3], d = 0;
    if (VXP_FACE_closest_point(face, k, q, &d) != 0) continue;
    // A negative best means that nothing is measured yet. Distances 5, 3 and 3.00000005 restart
    // the tied list at 3 and then add the third face, leaving two candidates. A tie does not
    // change best, so the tolerance is always measured from the face that started the list.
    if (best < 0 || d < best - kCollectorTieTol) {
      answer = ref;
      best = d;
      tied.assign(1, ref);
      tied_faces.assign(1, face);
    } else if (std::fabs(d - best) <= kCollectorTieTol) {
      tied.push_back(ref);
      tied_faces.push_back(face);
    }
  }
  if (tied.size() > 1) {
    int index = 0;
    if (CONSTR_MNGMT__pick_face_by_angle(static_cast<int>(tied_faces.size()), tied_faces.data(), point, &index))
      answer = tied[index];
  }
  return answer == NULL_TAG ? nullptr : Vorn::OM::TagAs<Vorn::FACE_REFERENCE>(answer);
}

// Picks the collector face nearest to the point in another slot. A slot that holds no collector
// returns false and leaves err as it was, so false alone does not mean an error.
bool CONSTR_MNGMT__pick_collector_face(CONSTR_MNGMT_cst_data_t* slots, int point_slot, int collector_slot, int count,
                                       const tag_t* excluded, tag_t* face, int* err) {
  *face = NULL_TAG;
  const tag_t collector = slots[collector_slot].geom_tag;
  if (collector_of(collector) == nullptr) return false;
  // The point is evaluated on a copy, so the caller's slot keeps its contents.
  CONSTR_MNGMT_cst_data_t copy = slots[point_slot];
  Vorn::Math::Point3 p;
  CONSTR_MNGMT__get_point_geometry(&copy, &p, err);
  if (*err != 0) return false;
  const double point[3] = {p.x, p.y, p.z};
  Vorn::FACE_REFERENCE* ref = CONSTR_MNGMT__ask_nearest_collector_face(collector, point, count, excluded, err, false);
  if (ref == nullptr) return false;
  *face = OM_ask_object_tag(ref);
  return true;
}
