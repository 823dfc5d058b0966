// Display of datum planes and axes: size, store the display points, set the
// display location and redisplay; and the redisplay of every datum of the
// current part.

#include <cstring>

#include "datum_queries.h"
#include "datum_sizing.h"
#include "sizing/datum_sizing_common.h"
#include "document/es.h"
#include "document/part.h"
#include "document/so.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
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
  DAXIS_update_display_points(*axis);
  DAXIS_ask_display_points(*axis, s, s + 3);
  ES_edit_att_display_location(*axis, s);
  ds1196a(*axis);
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
