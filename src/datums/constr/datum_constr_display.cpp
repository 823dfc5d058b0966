// Display of datum planes and axes: size, store the display points, set the
// display location and redisplay; and the redisplay of every datum of the
// current part.

#include <cstring>

#include "datums/datum_csys.h"
#include "datums/datum_queries.h"
#include "datums/datum_sizing.h"
#include "datums/sizing/datum_sizing_common.h"
#include "document/es.h"
#include "document/part.h"
#include "document/so.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "instances/occ.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "visual/display.h"

using namespace Vorn::DatumSizing;

extern "C" {

void display_datum_plane(unsigned* plane, bool force) {
  if (plane == nullptr || !DPLANE_is_dplane(*plane)) return;
  double c[12];
  read_plane_corners(*plane, c);
  get_datum_plane_size(plane, c, force);
  DPLANE_set_end_points(*plane, c, c + 3, c + 6, c + 9);
  ES_edit_att_display_location(*plane, c);
  ds1197a(*plane);
}

void display_datum_axis(unsigned* axis, bool force) {
  if (axis == nullptr || !DAXIS_is_daxis(*axis)) return;
  double s[6];
  DAXIS_ask_end_points(*axis, s, s + 3);
  get_datum_axis_size(axis, s, force);
  DAXIS_set_end_points(*axis, s, s + 3);
  if (DAXIS_is_datum_csys_axis(*axis)) {
    // An axis of a coordinate system shows that system's axis.
    DATUM_CSYS_ask_end_points_of_axis(*axis, s, s + 3);
    DAXIS_set_end_points(*axis, s, s + 3);
  } else {
    DAXIS_update_display_points(*axis);
    DAXIS_ask_display_points(*axis, s, s + 3);
  }
  ES_edit_att_display_location(*axis, s);
  ds1196a(*axis);
}

namespace {

// Foot and direction of a datum plane's normal arrow, in the assembly's
// coordinates when the work part is edited in context.
bool dplane_normal_arrow(tag_t plane, double point[3], double vector[3]) {
  if (!DPLANE_is_dplane(plane)) return false;
  double c[12], n[3];
  if (DPLANE_ask_end_points(plane, c, c + 3, c + 6, c + 9) != 0 || DPLANE_ask_direction(plane, n) != 0) return false;
  for (int i = 0; i < 3; ++i) point[i] = 0.5 * (c[i] + c[6 + i]);
  if (VEC3_unitize(n, EQ_ask_length_tolerance(), nullptr, vector) != 0) return false;
  if (CONTEXT_ask_in_context() && OCC_is_occurrence(plane)) {
    CONTEXT_adjust_point(3, point, 4, point);
    CONTEXT_adjust_vector(3, vector, 4, vector);
  }
  return true;
}

}  // namespace

void CM_disp_dplane_normal(unsigned* plane) {
  double point[3], vector[3];
  if (plane != nullptr && dplane_normal_arrow(*plane, point, vector)) b601(point, vector);
}

void CM_erase_dplane_normal(unsigned* plane) {
  double point[3], vector[3];
  if (plane != nullptr && dplane_normal_arrow(*plane, point, vector)) b601i(point, vector);
}

void DATUM_display_all_datums(void) {
  int count = 0;
  Vorn::PoolArray<Vorn::FEATURE_RECORD*> records;
  FREC_ask_frecs_of_part(CONTEXT_ask_work_part(), &count, records.out());
  // Planes are sized against the bodies: none while the part has none.
  for (int i = 0; i < count; ++i) {
    if (!DATUM_is_frec_a_dplane(records[i])) continue;
    int bodies = 0, ifail = 0;
    DATUM_ask_bodies_box(records[i], &bodies, nullptr, nullptr, &ifail);
    if (ifail != 0 || bodies == 0) break;
    tag_t plane = FREC_ask_body_eid_p(records[i]);
    if (DPLANE_is_dplane(plane) && !SO_is_so(plane)) display_datum_plane(&plane, true);
  }
  for (int i = 0; i < count; ++i) {
    if (!DATUM_is_frec_a_daxis(records[i])) continue;
    tag_t axis = FREC_ask_body_eid_p(records[i]);
    if (DAXIS_is_daxis(axis) && !SO_is_so(axis)) display_datum_axis(&axis, true);
  }
}

}  // extern "C"
