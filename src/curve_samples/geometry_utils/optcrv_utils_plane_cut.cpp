// Plane cuts of faces and sheets.

#include <algorithm>
#include <vector>

#include "docutil/px.h"
#include "foundry/holders.h"
#include "curves/derived/section/intsec.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_utils_join.h"
#include "curve_samples/optcrv_utils_overlap.h"
#include "curve_samples/optcrv_utils_plane_cut.h"
#include "curve_samples/geometry_utils/utils_internal.h"
#include "vxengine/vx.h"

using namespace optcrv;
using optcrv_utils::discard_curve;

namespace {

// Closes every face list. The companion entry in the same position holds the box list.
constexpr int kPlaneCutTerminator = 16101;

// The cut of one face: the kernel's result list and its count (0 when the
// plane surface could not be made or the cut failed).
// False when the face's box lies wholly on one side of the plane (point in
// part units), farther than a margin: the plane cannot meet the face.
bool plane_cut_may_meet(int face, const double* point, const double* normal) {
  VX_BOX_s box;
  double unit[3];
  // If the box or the unit normal cannot be had, the answer is true, so the cut is still tried and
  // no face is lost.
  if (Vorn::Error::KernelCode([&] { return VX_TOPOL_find_box(face, &box); }) != 0 ||
      VEC3_unitize(normal, 0.0, nullptr, unit) != 0)
    return true;
  // Adds up, axis by axis, the smallest and largest signed distance of the box from the plane.
  // Taking min and max covers negative normal components. With normal 0, 0, 1, a scale of 1, the
  // plane at z = 5 and a box from z = 1 to 3, low is -4 and high is -2, so the face is ruled out.
  double low = 0.0, high = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double at = point[k] * pxsfac[0];
    const double a = unit[k] * (box.coord[k] - at), b = unit[k] * (box.coord[3 + k] - at);
    low += std::min(a, b);
    high += std::max(a, b);
  }
  // The fixed part keeps the margin positive whatever the scale, so a face lying in the plane
  // itself is not lost to rounding.
  const double margin = 0.002 * pxsfac[0] + 1e-6;
  return low <= margin && high >= -margin;
}

void plane_cut_face(int face, const double* point, const double* normal, int* n_results, int* results) {
  *n_results = 0;
  *results = 0;
  // This early return and the next leave count and list at 0. Otherwise the result list passes to
  // the caller, who has to delete its entities and the list.
  if (!plane_cut_may_meet(face, point, normal)) return;
  int surface = 0;
  if (Vorn::Error::KernelCode([&] { return pxplsu(point, normal, &surface); }) != 0 || !surface) return;
  double box[6];
  KI_enbxen(face, box);
  // The box is widened a little on all sides, so that curves lying right on the face's limits stay
  // inside it.
  for (int i = 0; i < 3; ++i) {
    box[i] -= 0.001;
    box[3 + i] += 0.001;
  }
  int length = 0, face_list[1], companion_list[1];
  // With no faces given, the lists hold nothing but the closing entry, so arrays of one element
  // are enough.
  const bool box_made = OPTCRV_cre_ki_face_and_box_lists(0, nullptr, nullptr, box, &length, face_list,
                                                         companion_list) == 1;
  const int hit_cut[1] = {157};
  KI_error_set_hit_list(1, hit_cut);
  int n_points = 0, points = 0, kinds = 0;
  if (Vorn::Error::KernelCode([&] {
        return KI_insufa(surface, face, length, face_list, companion_list, &n_points, &points, n_results, results,
                         &kinds);
      }) != 0) {
    *n_results = 0;
    *results = 0;
  }
  // The point and kind lists are not used here and are dropped whether or not the cut succeeded.
  KI_delist(points);
  KI_delist(kinds);
  const int hit_delete[1] = {68};
  KI_error_set_hit_list(1, hit_delete);
  Vorn::Error::KernelCode([&] { return KI_delent(surface); });
  // Empties the hit list, so that neither of the two settings above stays in force after this
  // function.
  KI_error_set_hit_list(0, nullptr);
  // The box list was created by the list builder but belongs to its caller, so it is released
  // here.
  if (box_made) KI_delist(companion_list[0]);
}

}  // namespace

extern "C" {

// Both output arrays need room for count + 1 entries. Two faces give face_list f0, f1, terminator
// and companion_list c0, c1, box list, with *length 3. The caller must delist the box list in
// companion_list[count].
int OPTCRV_cre_ki_face_and_box_lists(int count, const int* faces, const int* companions, const double box[6],
                                     int* length, int* face_list, int* companion_list) {
  // A face whose tag happens to equal the terminator is still a face: the
  // terminator and the box list are always appended.
  for (int i = 0; i < count; ++i) {
    face_list[i] = faces[i];
    companion_list[i] = companions[i];
  }
  face_list[count] = kPlaneCutTerminator;
  int list = 0;
  KI_crlist(10002, &list);
  KI_ptrlli(list, 0, 6, box);
  companion_list[count] = list;
  *length = count + 1;
  return 1;
}

// Cuts the faces one by one into a common set, then removes overlaps. Two faces that meet along an
// edge lying in the plane can each give a curve for it. The returned array belongs to the caller
// and is null when nothing is left.
void OPTCRV_pl_faces_intsec(int n, const int* faces, const double point[3], const double normal[3], double tol,
                            int* n_curves, tag_t** curves) {
  *n_curves = 0;
  *curves = nullptr;
  Vorn::TagSetHolder set;
  int count = 0;
  VORN_WITH_SITE({
    for (int i = 0; i < n; ++i) {
      int n_results = 0, results = 0;
      plane_cut_face(faces[i], point, normal, &n_results, &results);
      if (n_results > 0) {
        int made = 0;
        INTSEC_output_curves(n_results, results, tol, 0, point, point, point, set.get(), &made);
        count += made;
        // The kernel entities are deleted only after the curves have been made from them. Their
        // tags are read out first, since the list itself goes next.
        std::vector<int> entities(n_results);
        KI_gttgli(results, 1, n_results, entities.data());
        for (int e : entities) KI_delent(e);
      }
      // A list can exist without any results in it, so it is released outside the test on the
      // count.
      if (results) KI_delist(results);
    }
  });
  if (count <= 0) return;
  Vorn::PoolArray<tag_t> flat;
  int size = 0;
  OM_flatten_tag_set(set.get(), &size, flat.out());
  // Removal closes up the array and lowers size, so the first size entries are the valid ones. If
  // size reaches 0 the holder frees the array.
  OPTCRV_remove_overlaps_of_curves(tol, &size, flat.get());
  *n_curves = size;
  *curves = size > 0 ? flat.release() : nullptr;
}

// Method 1 cuts face by face and removes overlaps, method 0 cuts the body in one call, and any
// other value raises. Tolerances are widened by a fifth for the cut: 0.01 becomes 0.012.
void OPTCRV_pl_sheet_intsec(int sheet, const double point[3], const double normal[3], int method, int joining,
                            const double* tols, int* n_curves, tag_t** curves) {
  *n_curves = 0;
  *curves = nullptr;
  const double tol = 1.2 * tols[0];
  int count = 0;
  Vorn::PoolArray<tag_t> found;
  if (method == 1) {
    Vorn::PoolArray<int> faces;
    int n_faces = 0;
    if (Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(sheet, &n_faces, faces.out()); }) != 0)
      OPTCRV_RAISE("The called function VX_BODY_ask_faces failed.");
    OPTCRV_pl_faces_intsec(n_faces, faces.get(), point, normal, tol, &count, found.out());
  } else if (method == 0) {
    // The conversions work in place, so they are given local copies and the caller's point and
    // normal stay as they were.
    Point3 p{point[0], point[1], point[2]};
    Vector3 v{normal[0], normal[1], normal[2]};
    OPTCRV_wb_to_kv_point(0, &p);
    OPTCRV_wb_to_kv_vector(0, &v);
    Vorn::TagSetHolder set;
    int made = 0;
    INTSEC_body_plane(0, sheet, xyz(p), xyz(v), nullptr, nullptr, tol * pxsfac[0], tol, 0, set.get(), &made);
    // The count is taken from the set itself and replaces the one reported by the call.
    count = OM_sizeof_set(set.get());
    if (count > 0) OM_flatten_tag_set(set.get(), &count, found.out());
  } else {
    OPTCRV_RAISE("Unrecognizable plane-sheet intersection method.");
  }
  for (int i = 0; i < count; ++i) RM_condemn_entity_quick(found[i]);
  // Joining needs at least two curves, so a single one is passed on as found.
  if (count > 1 && joining > 0) {
    int n_joined = 0;
    Vorn::PoolArray<tag_t> joined;
    OPTCRV_join_curves(count, found.get(), joining, tols, &n_joined, joined.out());
    // The pieces are discarded only after the joined curves have been made from them.
    for (int i = 0; i < count; ++i) {
      discard_curve(found[i]);
      found[i] = 0;
    }
    // The array of the pieces is reused for the result, which relies on joining giving no more
    // curves than it was handed.
    for (int i = 0; i < n_joined; ++i) found[i] = joined[i];
    count = n_joined;
  }
  *n_curves = count;
  *curves = count > 0 ? found.release() : nullptr;
}

}  // extern "C"
