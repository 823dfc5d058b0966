// The snip boundary curve, the region it cuts out of a B-surface, and the
// pole display records of entities.

#include "featureapp/snip_surface.h"

#include <algorithm>
#include <cmath>

#include "document/rm.h"
#include "featurebase/profile.h"
#include "foundry/om.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_knots.h"

namespace {

// A curve record of its own of the curve: its B-curve over its range.
OZ_CURVE_struct_s* CopyOf(const OZ_CURVE_struct_s* curve) {
  int error = 0;
  // Sense 1 keeps the direction of the source curve.
  BCURVE_DATA* data = em0960(curve, 1, &error);
  if (!data || error != 0) {
    ev0952(data);
    return nullptr;
  }
  return ev09p1(data);
}

// The surface's parameter box {u0, u1, v0, v1}.
void BoxOf(const BSURF_DATA& bs, double box[4]) {
  // With order 4, 4 poles and knots 0 0 0 0 1 1 1 1, indices 3 and 4 give the range 0 to 1.
  box[0] = bs.knots_u[bs.order_u - 1];
  box[1] = bs.knots_u[bs.num_poles_u];
  box[2] = bs.knots_v[bs.order_v - 1];
  box[3] = bs.knots_v[bs.num_poles_v];
}

// The live entity record of the tag, else null.
Vorn::RM_entity* PoleHolder(tag_t entity) { return RM_is_entity(entity) ? RM_ask_entity_of_tag(entity, 0) : nullptr; }

// Length of the display attribute: element 0 holds show_poles, element 1 show_polygon. The reader
// and the writer both depend on it.
constexpr int kPoleValues = 2;

}  // namespace

extern "C" {

int SNIPSRF_create_snip_cv(SNIPSRF_data_t* data, int* n, tag_t** tags, OZ_CURVE_struct_s** curve) {
  if (n) *n = 0;
  if (tags) *tags = nullptr;
  if (curve) *curve = nullptr;
  if (!data || !data->bsurf || !curve) return SNIPSRF_ERR_no_surface;
  OZ_CURVE_struct_s* made = nullptr;
  // A ready curve wins over the boundary profile, though the tags below are still taken from the
  // boundary when both are given.
  if (data->curve) {
    made = CopyOf(data->curve);
  } else if (data->boundary) {
    const int options[5] = {0, 2, 1, 0, 0};
    int error = 0;
    made = CMP_cnvt_profile_2_ev_crv(nullptr, data->boundary, options, &data->tolerance, &error);
    // A curve that arrives together with an error is dropped, which leads to the no-boundary
    // return.
    if (error != 0 && made) {
      evcrvf(made);
      made = nullptr;
    }
  }
  if (!made) return SNIPSRF_ERR_no_boundary;
  // The tags are an extra: without a list, or with an empty one, the count stays 0 and the call
  // still succeeds.
  if (data->boundary && n && tags) {
    int list = 0;
    if (CMP_ask_data(1, data->boundary, &list) == 0 && list != 0) {
      int count = 0;
      KI_colist(list, &count);
      if (count > 0) {
        auto* held = static_cast<int*>(SM_alloc(sizeof(int) * static_cast<size_t>(count)));
        // List positions start at 1. The values arrive as int and are converted to tags one by
        // one.
        KI_gttgli(list, 1, count, held);
        *tags = reinterpret_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<size_t>(count)));
        for (int i = 0; i < count; ++i) (*tags)[i] = static_cast<tag_t>(held[i]);
        SM_free(held);
        *n = count;
      }
      KI_delist(list);
    }
  }
  *curve = made;
  return 0;
}

int SNIPSRF_check_snip_cv(const OZ_CURVE_struct_s* curve, const BSURF_DATA* bsurf, double range[4], double tolerance,
                          int* cut_u, int* cut_v, int* check) {
  // Status 1 stands until every sample has its foot on the surface; range is not written before
  // that.
  int status = 1;
  if (cut_u) *cut_u = 0;
  if (cut_v) *cut_v = 0;
  double limits[2] = {0, 0};
  if (curve && bsurf && range && evcrvp(curve, limits) == 0) {
    // The feet of samples of the curve on the surface.
    SURF* surf = SURF_create_bsurf(em4350(bsurf, bsurf->order_u, bsurf->order_v));
    double box[4];
    BoxOf(*bsurf, box);
    // Starts inside out, so the first foot sets both bounds: in a box from 0 to 1, u = 0.3 turns
    // {1, 0} into {0.3, 0.3}.
    double found[4] = {box[1], box[0], box[3], box[2]};
    // Gives 65 samples with both ends included; an extreme lying between two samples is not seen.
    constexpr int kSamples = 64;
    bool all = surf != nullptr;
    for (int i = 0; i <= kSamples && all; ++i) {
      double p[3], uv[2];
      const double t = limits[0] + (limits[1] - limits[0]) * i / kSamples;
      all = evcrve(curve, 0, t, p) == 0 && em76b(surf, p, uv) == 0;
      if (!all) break;
      found[0] = std::min(found[0], uv[0]);
      found[1] = std::max(found[1], uv[0]);
      found[2] = std::min(found[2], uv[1]);
      found[3] = std::max(found[3], uv[1]);
    }
    evsrff(surf);
    if (all) {
      // Entries 0 and 1 are held to the u bounds, 2 and 3 to the v bounds.
      for (int k = 0; k < 4; ++k) range[k] = std::clamp(found[k], box[k < 2 ? 0 : 2], box[k < 2 ? 1 : 3]);
      const double wu = box[1] - box[0], wv = box[3] - box[2];
      // The tolerance is a fraction of the box width: 0.001 on a width of 50 allows 0.05, so a
      // range starting 0.04 inside the edge counts as reaching it.
      const double eps_u = std::max(tolerance, 1e-12) * wu, eps_v = std::max(tolerance, 1e-12) * wv;
      const bool narrow_u = range[0] > box[0] + eps_u || range[1] < box[1] - eps_u;
      const bool narrow_v = range[2] > box[2] + eps_v || range[3] < box[3] - eps_v;
      if (cut_u) *cut_u = narrow_u ? 1 : 0;
      if (cut_v) *cut_v = narrow_v ? 1 : 0;
      // Flatness is tested first: a curve of constant u gives status 2 even though it narrows u.
      // Status 3 means the range fills the box both ways, 0 that it is narrower in at least one.
      if (range[1] - range[0] <= eps_u || range[3] - range[2] <= eps_v) status = 2;
      else if (!narrow_u && !narrow_v) status = 3;
      else status = 0;
    }
  }
  if (check) *check = status;
  return status;
}

int SURF_POLE_read_BSSAPRecord(tag_t entity, SURF_POLE_BSSAPRecord* record) {
  if (entity == 0 || !record) return 1;
  const Vorn::RM_entity* e = PoleHolder(entity);
  if (!e) return 1;
  const Vorn::OM::AttributeId a = Vorn::RM_entity::m_poleDisplayAttId;
  // An entity whose array is too short reads as two zeros, and the call succeeds.
  const bool held = OM_vask_array_length(e, a) >= kPoleValues;
  *record = SURF_POLE_BSSAPRecord{held ? OM_ask_int_elem(e, a, 0) : 0, held ? OM_ask_int_elem(e, a, 1) : 0};
  return 0;
}

int SURF_POLE_write_BSSAPRecord(tag_t entity, const SURF_POLE_BSSAPRecord* record) {
  if (entity == 0 || !record) return 1;
  Vorn::RM_entity* e = PoleHolder(entity);
  if (!e) return 1;
  const Vorn::OM::AttributeId a = Vorn::RM_entity::m_poleDisplayAttId;
  // The length is set before the elements, and it is what the reader tests.
  OM_set_array_length(e, a, kPoleValues);
  OM_set_int_elem(e, a, 0, record->show_poles);
  OM_set_int_elem(e, a, 1, record->show_polygon);
  return 0;
}

}  // extern "C"
