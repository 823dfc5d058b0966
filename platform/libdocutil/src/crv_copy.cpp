// Copies of curves in the work part, through their evaluator records.

#include "docutil/crv_copy.h"

#include "docutil/shortest_path_curves.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

extern "C" tag_t CRV_create_copy_in_work_part(tag_t curve, logical /*view_dependent*/) {
  if (!curve) return 0;
  const Vorn::CurveRecord record(evcrvu(curve));
  if (!record) return 0;
  tag_t copy = 0;
  int error = 0;
  kcrvev(record.get(), &copy, &error);
  return error == 0 ? copy : 0;
}
