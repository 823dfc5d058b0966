// Side vectors of samples at curve parameters and trimming planes normal to
// them.

#include <algorithm>
#include <cmath>

#include "curve_samples/common/optcrv_internal.h"
#include "numerics/arcvec.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_angles.h"
#include "curve_samples/optcrv_side_info.h"
#include "curve_samples/optcrv_trim.h"
#include "reckon/facetops.h"
#include "vxengine/vx.h"

using namespace optcrv;
using namespace Vorn::Math;

extern "C" {

// Gives the side vector at parameter t and, for plane_size of 0 or more, a trimming plane normal
// to it. A which of 1 reads side_info_1 and other values read side_info_2; adding 100 asks for the
// mirrored form, so 101 means the first vectors, mirrored, which also needs side_info_2. A raised
// error returns 1 with *plane at 0.
int OPTCRV_curvsamp_interp_side_info(curvsamp_s* s, int which, double t, int plane_size, Point3* point, Vector3* vec,
                                     int* plane, bool* on_slot, int* slot) {
  *plane = 0;
  *on_slot = false;
  *slot = -1;
  int result = 0;
  const int rc = VORN_REPORT_AND_CONTINUE({
    const bool mirrored = which > 99;
    if (mirrored) which -= 100;
    if (!s) OPTCRV_RAISE("The discrete curve is missing.");
    if (s->geom->curve_tag == 0) OPTCRV_RAISE("The curve tag is missing.");
    OZ_CURVE_struct_s* curve = s->geom->curve;
    if (!curve) OPTCRV_RAISE("The curve geom is missing.");
    const bool first = which == 1;
    const Vector3* side = first ? s->side_info_1 : s->side_info_2;
    if (!side || (first && mirrored && !s->side_info_2)) OPTCRV_RAISE("The side info requested are not available.");
    double e[6];
    if (evcrve(curve, 1, t, e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
    *point = Point3{e[0], e[1], e[2]};
    if (slot_count(s) == 1) {
      *slot = s->first;
      // With a single slot there is nothing to interpolate, so its vector serves for whatever t is
      // given.
      VEC3_unitize(xyz(side[s->first]), 1e-10, nullptr, xyz(*vec));
    } else {
      const int n = slot_count(s);
      int d = -1;
      FACETOPS_bsearch_on_doubles(n, s->parms + s->first, t, &d);
      // The search starts at s->first, so its result is relative and gets first added back. The
      // clamp to n - 2 keeps d + 1 a valid slot for the reads below.
      d = std::clamp(d, 0, n - 2) + s->first;
      // The clamp leaves a t at the last slot one slot too low; this step moves it up.
      if (std::fabs(t - s->parms[d + 1]) <= 1e-10) ++d;
      *on_slot = std::fabs(t - s->parms[d]) <= 1e-10;
      *slot = d;
      if (!*on_slot) {
        double derivative[3];
        OPTCRV_interp_2_vecs(xyz(side[d]), xyz(side[d + 1]), s->parms[d], s->parms[d + 1], t, 1, xyz(*vec), derivative);
      } else if (!first) {
        *vec = side[d];
      } else {
        *vec = side[d];
        // At a break code below 1 the stored vector may give way to the normal of the plane
        // through the two tangents of the corner.
        if (s->breaks[d] < 1) {
          double p[3], left[3], right[3], angle, plane_angle, bisector[3];
          OPTCRV_bisec_turn_ang_on_cu(curve, t, p, left, right, &angle, &plane_angle, bisector);
          // An angle within 2.4 degrees of 180 counts as no real corner, and the stored vector
          // stays.
          if (std::fabs(angle - 180.0) > 2.4) {
            const double z[3] = {0, 0, 1};
            double normal[3], reference[3];
            bool parallel = false, in_plane = false;
            OPTCRV_ask_osc_plane_of_curve_at_corner(2.4, z, left, right, normal, &parallel, &in_plane);
            if (mirrored) {
              double projected[3], image[3];
              ARC_SPLINE_proj_vec_to_pln(xyz(s->side_info_2[d]), z, projected);
              // Twice the projection minus the vector is its reflection in the plane: (1,0,1) with
              // z as normal gives (1,0,-1).
              for (int k = 0; k < 3; ++k) image[k] = 2 * projected[k] - xyz(s->side_info_2[d])[k];
              cross(image, e + 3, reference);
              VEC3_unitize(reference, 1e-10, nullptr, reference);
            } else {
              copy(xyz(side[d]), reference);
            }
            // A normal within 15 degrees of perpendicular to the reference has no dependable sign,
            // so it is dropped; otherwise it is flipped to the reference's side.
            if (!VEC3_is_perpendicular(normal, reference, sin_deg(15.0))) {
              if (dot(normal, reference) < 0) scale(normal, -1.0, normal);
              copy(normal, xyz(*vec));
            }
          }
        }
      }
    }
    if (plane_size >= 0) {
      tag_t made = 0;
      // A failure here does not raise; its code becomes the return value.
      result = OPTCRV_create_trim_kv_plane_2(xyz(*point), xyz(*vec), plane_size, s->geom->curve_tag, 0, &made);
      *plane = static_cast<int>(made);
    }
  }) != 0;
  if (rc != 0) {
    if (*plane != 0) VX_ENTITY_delete(1, plane);
    *plane = 0;
    return 1;
  }
  return result;
}

}  // extern "C"
