#pragma once
// What the styled blend's geometry and its update share: freeing curve and
// surface records, curve limits, lengths and points, the dialog's
// tolerances and the record's run-time laws.

#include "foundry/error_kit.h"
#include "laws/modl_law_rd_ini.h"
#include "surfaces/styled/blend/stybld_data.h"

namespace stybld_surface {

namespace M = Vorn::Math;
using Vorn::CurveRecord;
using Vorn::Error::KernelCode;

inline void FreeCurve(OZ_CURVE_struct_s** c) {
  if (*c) evcrvf(*c);
  *c = nullptr;
}

inline void FreeSurface(SURF** s) {
  if (*s) evsrff(*s);
  *s = nullptr;
}

inline bool Limits(const OZ_CURVE_struct_s* c, double out[2]) { return c && evcrvp(c, out) == 0; }

inline double CurveLength(const OZ_CURVE_struct_s* c) {
  double lim[2], len = 0.0;
  if (!Limits(c, lim) || ev_crv_length(c, lim, &len) != 0) return 0.0;
  return len;
}

// The run-time laws the record made, freed by their ids: the laws of other
// records (the adjacent blends') stay registered.
inline void ReleaseRecordLaws(STYBLD_data_s* data) {
  for (int32_t* id : {&data->tube_law_id[0], &data->tube_law_id[1], &data->depth_law_id, &data->skew_law_id}) {
    if (*id) MODL_law_id_free(*id);
    *id = 0;
  }
}

inline bool PointAt(const OZ_CURVE_struct_s* c, double t, double p[3], double d[3] = nullptr) {
  double v[6];
  if (!c || evcrve(c, d ? 1 : 0, t, v) != 0) return false;
  for (int i = 0; i < 3; ++i) {
    p[i] = v[i];
    if (d) d[i] = v[3 + i];
  }
  return true;
}

inline double DistanceTol(const STYBLD_data_s* data) { return data->dialog ? data->dialog->distance_tol : 0.0254; }

inline double AngleTol(const STYBLD_data_s* data) { return data->dialog ? data->dialog->angle_tol : 0.5; }

inline bool HasAdjacentEdge(const STYBLD_data_s* data) { return data->start_adjacent.edge || data->end_adjacent.edge; }

}  // namespace stybld_surface
