#pragma once
// Edge reference data of the feature core for the datum calculations: curve
// classes, the edge a reference names, the data in part units, and whether a
// free-form edge is straight.

#include "datums/common/datum_units.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "foundry/types.h"
#include "vxengine/vx_types.h"

namespace datum_edges {

// A free-form edge (either free-form class) that the feature core reports
// straight.
inline bool is_straight_freeform(int curve_class, tag_t edge) {
  return (curve_class == VX_CLASS_bcurve || curve_class == VX_CLASS_curve_other) && is_sp_pa_edge_straight(edge);
}

// The kernel edge of the reference in the reference's top target; 0 when it
// names none there (or for no reference).
inline int edge_of_ref(Vorn::EDGE_REFERENCE* ref) {
  if (!ref) return 0;
  int target = 0, edge = 0;
  EREF_ask_top_target_of_eref(ref, &target);
  EREF_ask_edge_of_eref_1(ref, 1, target, &edge);
  return edge;
}

// Edge data with its points in part units: both points and the difference of
// a line; the centre of a circle or an ellipse, whose two vectors are unit
// directions and stay as they are.
struct EdgeData {
  int kind = 0, edge = 0;
  double A[3] = {0, 0, 0}, B[3] = {0, 0, 0}, C[3] = {0, 0, 0};
};

// Reads the reference's edge data; 0 or the reference query's code.
inline int read_edge(Vorn::EDGE_REFERENCE* ref, EdgeData& e) {
  int error = 0;
  double r1 = 0, r2 = 0;
  get_edge_ref_data(ref, &e.edge, &e.kind, e.A, e.B, e.C, &r1, &r2, &error);
  if (error) return error;
  const datum_units::PartUnits units(ref);
  units.to_part(e.A, 3);
  if (e.kind != VX_CLASS_circle && e.kind != VX_CLASS_ellipse) {
    units.to_part(e.B, 3);
    units.to_part(e.C, 3);
  }
  return 0;
}

}  // namespace datum_edges
