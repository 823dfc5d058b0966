// Singular corners moved off vertical tangents, and the first non-singular
// point of a slot range.

#include "curve_samples/common/optcrv_internal.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_dist.h"
#include "ode_tracing/optcrv_trace.h"
#include "curve_samples/optcrv_utils_geometry.h"
#include "curve_samples/optcrv_utils_singular.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {
const double kSingularZ[3] = {0.0, 0.0, 1.0};
}

extern "C" {

int OPTCRV_adjust_slot_if_singular_corner(double angle_tol, int unused_1, const PLN3_s* unused_plane, int unused_2,
                                          bool vertical_plane, OZ_CURVE_struct_s* curve, curvsamp_s* s, int* slot,
                                          int* changed) {
  (void)unused_1, (void)unused_plane, (void)unused_2;
  *changed = 0;
  const int given = *slot;
  if (!vertical_plane || !s || given < 0 || given > s->last || s->breaks[given] != OPTCRV_BREAK_CORNER) return 0;
  const int code = VORN_REPORT_AND_CONTINUE({
    int left = -1, right = -1;
    OPTCRV_curvsamp_ask_adjacent_slots(given, 1, 1, s, &left, &right);
    double reference[3] = {0, 0, 0}, axis[3] = {0, 0, 0}, tl[3], tr[3], normal[3], section[3], rotated[3];
    bool parallel = false, accepted = false, perpendicular = false, singular = false;
    char side = 'n';
    if (OPTCRV_compute_section_normals_at_singular_corner(2.4, curve, s->parms[given], reference, axis, tl, tr, normal,
                                                          &parallel, &accepted, &perpendicular, &singular, &side,
                                                          section, rotated) != 0)
      OPTCRV_RAISE("The call to OPTCRV_compute_section_normals_at_singular_corner failed.");
    const bool has_left = left >= 0 && left != given, has_right = right >= 0 && right != given;
    if (!singular) {
      const double sn = sin_deg(angle_tol);
      if (VEC3_is_parallel(tl, kSingularZ, sn) && has_right) *slot = right;
      else if (VEC3_is_parallel(tr, kSingularZ, sn) && has_left) *slot = left;
    } else if (side == 'r' && has_right) {
      *slot = right;
    } else if (side == 'l' && has_left) {
      *slot = left;
    }
    *changed = *slot != given ? 1 : 0;
  }) != 0;
  if (code != 0) {
    *slot = given;
    *changed = 0;
  }
  return code;
}

int OPTCRV_ask_non_singular_pt_on_curve(int txz_kind, const double* tols, int mode, const PLN3_s* plane,
                                        int side_request, OZ_CURVE_struct_s* curve, curvsamp_s* s, int first,
                                        int last, bool* found, bool* side_met, int* slot, double* parameter,
                                        Point3* point, Vector3* tangent) {
  *found = *side_met = false;
  *slot = -1;
  *parameter = 0.0;
  *point = Point3{};
  *tangent = Vector3{};
  if (!curve || !s) return 1;
  return VORN_REPORT_AND_CONTINUE({
    const bool vertical = plane && VEC3_is_perpendicular(plane->normal, kSingularZ, sin_deg(tols[2]));
    const int kind = mode == 1 && vertical ? 1 : txz_kind;
    for (int j = first; j <= last; ++j) {
      bool singular = false;
      Vector3 t;
      PLN3_s osc;
      if (OPTCRV_ask_is_slot_singular_txz(kind, tols, j, j == first ? 'r' : 'l', mode, plane, curve, s, &t, &osc,
                                          &singular) != 0)
        OPTCRV_RAISE("The call to OPTCRV_ask_is_slot_singular_txz failed.");
      if (singular) continue;
      if (vertical && s->breaks[j] == OPTCRV_BREAK_CORNER) {
        int moved = j, changed = 0;
        OPTCRV_adjust_slot_if_singular_corner(tols[2], 0, nullptr, 0, true, curve, s, &moved, &changed);
        if (changed) continue;
      }
      *slot = j;
      *parameter = s->parms[j];
      *point = s->points[j];
      double u[3] = {0, 0, 0}, l = 0.0;
      if (s->d1) VEC3_unitize(xyz(s->d1[j]), 1e-10, &l, u);
      copy(u, xyz(*tangent));
      *found = true;
      if (!vertical || side_request < 0) return;
      double c[3];
      cross(u, kSingularZ, c);
      const double side = dot(c, plane->normal);
      if ((side_request == 1 && side > 1e-10) || (side_request == 0 && side < -1e-10)) {
        *side_met = true;
        return;
      }
    }
    if (*found) return;
    *slot = first;
    *parameter = s->parms[first];
    *point = s->points[first];
    double chord[3];
    difference(xyz(s->points[last]), xyz(s->points[first]), chord);
    VEC3_unitize(chord, 1e-10, nullptr, xyz(*tangent));
  }) != 0;
}

}  // extern "C"
