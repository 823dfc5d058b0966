// The stored choice of a rail crossing, and the placement face of the
// path-point parameters.

#include "vorn/PDATUM_parms.h"
#include "vorn/PDATUM_point_state.h"

namespace Vorn {

void PDATUM_point_state::set_transient_attributes(int curves, bool closed, Math::Point3* at) {
  OM_set_int(this, number_of_curves_in_loopAttId, curves);
  OM_set_logical(this, loop_closureAttId, closed);
  if (!at) return;
  OM_set_real_elem(this, pointAttId, 0, at->x);
  OM_set_real_elem(this, pointAttId, 1, at->y);
  OM_set_real_elem(this, pointAttId, 2, at->z);
}

// The sketch plane's origin by the projective row-major matrix, its normal
// by the rotation rows alone (not normalised). A w that would divide by
// (nearly) zero is held at 1e-19 with its sign.
void PDATUM_point_state::transform_geometry(double m[16]) {
  const double* o = sketch_plane;
  const double* n = sketch_plane + 3;
  double w = m[12] * o[0] + m[13] * o[1] + m[14] * o[2] + m[15];
  if (w < 1e-19) {
    if (w >= 0.0) w = 1e-19;
    else if (w > -1e-19) w = -1e-19;
  }
  double out[6];
  for (int i = 0; i < 3; ++i) {
    out[i] = (m[4 * i] * o[0] + m[4 * i + 1] * o[1] + m[4 * i + 2] * o[2] + m[4 * i + 3]) / w;
    out[3 + i] = m[4 * i] * n[0] + m[4 * i + 1] * n[1] + m[4 * i + 2] * n[2];
  }
  for (int i = 0; i < 6; ++i) OM_set_real_elem(this, sketch_planeAttId, i, out[i]);
}

int PDATUM_point_state::get_number_of_curves_in_loop() { return number_of_curves_in_loop; }
bool PDATUM_point_state::get_loop_closure_status() { return loop_closure; }
double PDATUM_point_state::get_rail_zip_geometry_key() { return rail_zip_geometry_key; }
double PDATUM_point_state::get_arc_length_fraction() { return arc_length_fraction; }

void PDATUM_point_state::get_sketch_plane(PLN3_s* plane) {
  if (!plane) return;
  for (int i = 0; i < 3; ++i) {
    plane->origin[i] = sketch_plane[i];
    plane->normal[i] = sketch_plane[3 + i];
  }
}

void PDATUM_point_state::get_point_on_rail(Math::Point3* at) {
  if (at) *at = {point[0], point[1], point[2]};
}

tag_t PDATUM_parms::ask_placement_face() { return placement_face; }
void PDATUM_parms::set_placement_face(tag_t face) { OM::SetReferencedObject(this, placement_faceAttId, face); }

}  // namespace Vorn
