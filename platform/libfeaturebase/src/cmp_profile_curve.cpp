// One evaluator curve of a profile: its curve references joined in chain
// order.

#include <vector>

#include "featurebase/profile.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

// Turns each curve reference into a B-curve piece in its chain direction, joins the pieces and
// wraps the result as an evaluator curve. One failed piece abandons the whole conversion. The
// caller gets null and a status of 1 on failure.
OZ_CURVE_struct_s* CMP_cnvt_profile_2_ev_crv(Vorn::FEATURE_RECORD*, Vorn::CM_profile* profile, const int* /*options*/,
                                             const double* tolerances, int* error) {
  int status = 1;
  OZ_CURVE_struct_s* result = nullptr;
  const int n = profile ? OM_vask_array_length(profile, Vorn::CM_profile::grefAttId) : 0;
  int n_directions = 0;
  Vorn::PoolArray<int> directions;
  // The directions must match the references one for one, because both are read with the same
  // index below.
  if (n > 0 && CMP_ask_gref_directions(profile, tolerances ? tolerances[0] : 0.0, &n_directions, directions.out()) == 0 &&
      n_directions == n) {
    std::vector<BCURVE_DATA*> pieces;
    bool whole = true;
    for (int i = 0; i < n && whole; ++i) {
      OZ_CURVE_struct_s* curve = evcrvu(OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, i));
      int e = 1;
      BCURVE_DATA* piece = curve ? em0960(curve, directions[i] < 0 ? -1 : 1, &e) : nullptr;
      if (curve) evcrvf(curve);
      if (!piece || e != 0) whole = false;
      // A piece that came with an error code is still kept in the list, so the cleanup loop frees
      // it.
      if (piece) pieces.push_back(piece);
    }
    if (whole) {
      BCURVE_DATA* joined = nullptr;
      if (pieces.size() == 1) {
        joined = pieces[0];
        // The single piece now belongs to joined; clearing the list keeps the cleanup loop from
        // freeing it.
        pieces.clear();
      } else {
        int joined_status = 1;
        joined = bc_jnt_bcs(static_cast<int>(pieces.size()), pieces.data(), 0, 0,
                            tolerances ? tolerances[0] : 0.0, nullptr, &joined_status);
      }
      if (joined) {
        result = ev09p1(joined);
        status = result ? 0 : 1;
        // The joined curve is freed here only when wrapping fails, since the result depends on it
        // otherwise.
        if (!result) ev0952(joined);
      }
    }
    for (BCURVE_DATA* p : pieces) ev0952(p);
  }
  if (error) *error = status;
  return result;
}
