// Point and first derivative, length and centre of curve entities.

#include "reckon/curve_d1.h"

#include "reckon/entity.h"

extern "C" {

OZ_CURVE_struct_s* e7009(tag_t curve) { return curve ? evcrvu(curve) : nullptr; }

// Either output may be null, to ask for the other alone. On failure neither is written.
int e7008(const OZ_CURVE_struct_s* curve, double t, double point[3], double derivative[3]) {
  double out[6];
  if (!curve || evcrve(curve, 1, t, out) != 0) return 1;
  for (int i = 0; i < 3; ++i) {
    if (point) point[i] = out[i];
    if (derivative) derivative[i] = out[3 + i];
  }
  return 0;
}

// The length is set to 0 first and stays 0 on failure, so the return value must tell a failure
// from an empty curve.
int em7013c(tag_t curve, double* length) {
  *length = 0.0;
  const Vorn::CurveRecord record(evcrvu(curve));
  double limits[2];
  if (!record.get() || evcrvp(record.get(), limits) != 0) return 1;
  return ev_crv_length(record.get(), limits, length) == 0 ? 0 : 1;
}

// The centre is written only on success; a curve without arc data returns 1.
int em0210(tag_t arc, double centre[3]) {
  const Vorn::CurveRecord record(evcrvu(arc));
  EVC_arc_data_s data{};
  if (!record.get() || EVC_ask_arc_data(record.get(), &data) != 0) return 1;
  for (int i = 0; i < 3; ++i) centre[i] = data.centre[i];
  return 0;
}

}  // extern "C"
