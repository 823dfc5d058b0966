// The global information of a curve: its sample, corners, straights, plane
// and components between corners with their singularity flags.

#include <algorithm>
#include <cstring>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ode_tracing/ode_internal.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_shape.h"
#include "curve_samples/optcrv_sided.h"
#include "curve_samples/optcrv_tols.h"
#include "curve_samples/optcrv_trim.h"
#include "curve_samples/optcrv_utils_corners.h"
#include "curve_samples/optcrv_utils_direction.h"
#include "reckon/entity.h"

using namespace optcrv;

namespace {

// Gathers what is known of a curve into one record: its geometry, sample, plane, corners,
// straights, and the components between corners with their planes and singularity flags. The
// record is allocated with its counts at -1, filled in that order, and handed out only when it has
// at least one component; a failure frees it. The later queries read the component arrays by slot
// or by index, so they need a filled record. Slots are indices into the sample, from 0 to last,
// and neighbouring components share the slot of their corner.
template <class T>
T* gi_alloc(int n) {
  // Asks for at least one element, so a count of zero does not become a request for zero bytes.
  return static_cast<T*>(SM_alloc(sizeof(T) * static_cast<size_t>(std::max(n, 1))));
}

double gi_planarity(OPTCRV_global_info_of_curve_s* g, int a, int b, PLN3_s* plane) {
  // One point for each slot from 0 to last, hence last + 1, even when only the stretch from a to b
  // is tested.
  std::vector<Point3> buffer(static_cast<size_t>(g->discrete_curve->last + 1));
  int failed = 0;
  const int p = OPTCRV_curvsamp_ask_is_comp_planar(g->tols, g->curve_geom, g->discrete_curve, a, b, buffer.data(),
                                                   plane, &failed);
  if (failed) OPTCRV_RAISE("The call to OPTCRV_curvsamp_ask_is_comp_planar failed.");
  return p;
}

}  // namespace

namespace optcrv_ode {

// Each pointer is nulled as its block is freed, so a second call cannot free a block twice.
// n_comps is not reset here.
void free_comps(OPTCRV_global_info_of_curve_s* g) {
  SM_free(std::exchange(g->comps, nullptr));
  SM_free(std::exchange(g->comp_planarity, nullptr));
  SM_free(std::exchange(g->comp_planes, nullptr));
  SM_free(std::exchange(g->comp_singularity_flags, nullptr));
}

}  // namespace optcrv_ode

extern "C" {

void OPTCRV_allo_global_info_of_curve(const double tols[3], tag_t curve_tag, int sheet_tag,
                                      OPTCRV_global_info_of_curve_s** record) {
  auto* g = static_cast<OPTCRV_global_info_of_curve_s*>(SM_alloc(sizeof(OPTCRV_global_info_of_curve_s)));
  std::memset(g, 0, sizeof(*g));
  g->tols[0] = tols[0];
  g->tols[1] = tols[1];
  OPTCRV_ask_tols(7, g->tols);
  g->sheet_tag = sheet_tag;
  g->curve_tag = curve_tag;
  // Written after OPTCRV_ask_tols so that the caller's third tolerance stands in this place
  // whatever that call fills in.
  g->tols[6] = tols[2];
  // -1 means not yet determined, as opposed to 0 for none found; the component step relies on this
  // to tell whether corners were set.
  g->n_corners = g->n_straights = g->n_comps = g->n_spare = g->planarity = -1;
  *record = g;
  // The record has already been handed over, so the caller can free it if this call raises.
  if (curve_tag != 0) OPTCRV_ask_box_of_curve(curve_tag, 0.0, 'u', g->box);
}

// Accepts a null record and clears the caller's pointer first. The ownership code decides what
// else goes: 1 the geometry, 2 the sample, 12 both, 0 neither. The auxiliary curve and sample
// belong to the record in every case.
void OPTCRV_free_global_info_of_curve(OPTCRV_global_info_of_curve_s** record) {
  OPTCRV_global_info_of_curve_s* g = std::exchange(*record, nullptr);
  if (!g) return;
  if (g->temp_curve_tag) EVM_free_wb_curve(&g->temp_curve_tag);
  evcrvf(g->aux_curve_geom);
  OPTCRV_curvsamp_free(g->aux_discrete_curve, 0);
  if (g->ownership == 1 || g->ownership == 12) evcrvf(g->curve_geom);
  if (g->ownership == 2 || g->ownership == 12) OPTCRV_curvsamp_free(g->discrete_curve, 0);
  SM_free(g->straights);
  SM_free(g->corners);
  SM_free(g->corner_convexity);
  optcrv_ode::free_comps(g);
  SM_free(g->spare);
  SM_free(g);
}

// Geometry or a sample passed in stays the caller's and must outlive the record; what is not
// passed in is made here and owned by the record. A planarity of -1 asks for it to be measured,
// and any other value needs the plane as well. Returns 1 with a null record on failure.
int OPTCRV_ask_global_info_of_curve(double singularity_angle, const double tols[3], tag_t curve_tag, int sheet_tag,
                                    OZ_CURVE_struct_s* curve_geom, curvsamp_s* discrete_curve, int planarity,
                                    const PLN3_s* plane, int want_straights, int want_singularities, int mode,
                                    int unavailable_request, OPTCRV_global_info_of_curve_s** record) {
  *record = nullptr;
  OPTCRV_global_info_of_curve_s* g = nullptr;
  Vorn::PoolArray<int> concave;
  const int code = VORN_REPORT_AND_CONTINUE({
    OPTCRV_allo_global_info_of_curve(tols, curve_tag, sheet_tag, &g);
    if (mode > 9) {
      // Adding ten to the mode sets this flag: 11 sets it and goes on as mode 1.
      g->flags |= 1u;
      mode -= 10;
    }
    if (curve_geom) {
      g->curve_geom = curve_geom;
      // Ownership is settled from both arguments at once: with the geometry given, only a sample
      // made below can belong to the record.
      g->ownership = discrete_curve ? 0 : 2;
    } else {
      g->curve_geom = evcrvu(curve_tag);
      g->ownership = discrete_curve ? 1 : 12;
      if (!g->curve_geom) OPTCRV_RAISE("The curve is missing.");
    }
    if (discrete_curve) {
      g->discrete_curve = discrete_curve;
    } else {
      OPTCRV_ask_discrete_curv_with_post_process(g->curve_geom, 0, 1, 1, 1, 1, g->tols, &g->discrete_curve);
      if (!g->discrete_curve) OPTCRV_RAISE("The 1st call to OPTCRV_ask_discrete_curv_with_post_process failed.");
      // Ties the new sample to the curve it was taken from; the geometry pointer is shared, not a
      // second copy.
      g->discrete_curve->geom->curve_tag = curve_tag;
      g->discrete_curve->geom->curve = g->curve_geom;
    }
    curvsamp_s* s = g->discrete_curve;
    const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, g->tols) != 0;
    if (planarity == -1) {
      g->planarity = static_cast<int>(gi_planarity(g, 0, s->last, &g->plane));
    } else {
      if (!plane) OPTCRV_RAISE("The plane of curve was expected and is not available.");
      g->planarity = planarity;
      g->plane = *plane;
    }
    if (sheet_tag == 0) {
      OPTCRV_ask_corners_on_curve(g->curve_geom, s, 1, 0, s->last, tols[2], &g->n_corners, &g->corners,
                                  &g->corner_convexity);
      // The ends of an open curve are not corners. The inner ones are moved to the front together
      // with their convexity: corners 0, 12 and 40 with last = 40 leave just 12.
      if (!periodic && g->n_corners > 0) {
        int kept = 0;
        for (int i = 0; i < g->n_corners; ++i)
          if (g->corners[i] > 0 && g->corners[i] < s->last) {
            g->corners[kept] = g->corners[i];
            g->corner_convexity[kept] = g->corner_convexity[i];
            ++kept;
          }
        g->n_corners = kept;
        if (kept == 0) {
          // The count is now 0, not -1, so the component step still sees the corners as
          // determined.
          SM_free(std::exchange(g->corners, nullptr));
          SM_free(std::exchange(g->corner_convexity, nullptr));
        }
      }
    } else {
      int n_concave = 0;
      if (OPTCRV_ask_corners_of_curve_on_sheet(sheet_tag, curve_tag, g->curve_geom, s, tols, &g->n_corners,
                                               &g->corners, &n_concave, concave.out()) != 0)
        OPTCRV_RAISE("The call to OPTCRV_ask_corners_of_curve_on_sheet failed.");
      if (g->n_corners > 0) {
        g->corner_convexity = gi_alloc<int>(g->n_corners);
        for (int i = 0; i < g->n_corners; ++i) {
          // Corners on a sheet count as convex unless their slot appears in the concave list.
          g->corner_convexity[i] = 1;
          for (int j = 0; j < n_concave; ++j)
            if (concave[j] == g->corners[i]) g->corner_convexity[i] = 0;
        }
      }
      concave.reset();
    }
    if (want_straights) {
      double longest = 0.0;
      int index = -1, failed = 0;
      ARC_SPLINE_ask_straights_from_breaks(tols, g->curve_geom, s, &g->n_straights, &g->straights, &longest, &index,
                                           &failed);
      if (failed) OPTCRV_RAISE("The call to ARC_SPLINE_ask_straights_from_breaks failed.");
    }
    if (!want_singularities || mode == 0) {
      // Without a request for singularities the curve is divided at corners only, whatever the
      // mode.
      if (OPTCRV__ask_comps_on_corners(g) != 0) OPTCRV_RAISE("The call to OPTCRV__ask_comps_on_corners failed.");
    } else if (mode == 1 || mode == 2) {
      if (OPTCRV_break_into_comps_on_corners_and_singularities_txz(mode, singularity_angle, g) != 0)
        OPTCRV_RAISE("The call to OPTCRV_break_into_comps_on_corners_and_singularities_txz failed.");
      if (OPTCRV_break_into_horiz_vert_comps_all_singular_comps_txz(singularity_angle, g) != 0)
        OPTCRV_RAISE("The call to OPTCRV_break_into_horiz_vert_comps_all_singular_comps_txz failed.");
    } else {
      OPTCRV_RAISE("Unrecognizable value of break_for_corners_and_singularities.");
    }
    // Components are the tracers' units: a record without them is no use.
    if (g->n_comps < 1) OPTCRV_RAISE("The call to OPTCRV__ask_comps_on_corners failed.");
    if (unavailable_request) OPTCRV_RAISE("This request is not currently available.");
  }) != 0;
  if (code != 0) {
    // Frees the partly filled record with whatever it owns at this point; borrowed geometry and
    // samples are left alone.
    OPTCRV_free_global_info_of_curve(&g);
    return 1;
  }
  *record = g;
  return 0;
}

// Does nothing if components exist already. The return value is 0 even after a raise, so success
// shows in n_comps, which is written last and stays below 1 if the work breaks off.
int OPTCRV__ask_comps_on_corners(OPTCRV_global_info_of_curve_s* g) {
  if (g->n_comps > 0) return 0;
  VORN_REPORT_AND_CONTINUE({
    curvsamp_s* s = g->discrete_curve;
    const double triple[3] = {g->tols[0], g->tols[1], g->tols[6]};
    const double z[3] = {0.0, 0.0, 1.0};
    if (g->planarity == -1) g->planarity = static_cast<int>(gi_planarity(g, 0, s->last, &g->plane));
    if (g->n_corners < 0) OPTCRV_RAISE("The corners are not set.");
    optcrv_ode::free_comps(g);
    const int cap = g->n_corners + 1;
    g->comps = gi_alloc<int>(2 * cap);
    g->comp_planarity = gi_alloc<int>(cap);
    g->comp_planes = gi_alloc<PLN3_s>(cap);
    g->comp_singularity_flags = gi_alloc<int>(cap);
    for (int i = 0; i < cap; ++i) {
      // Corners strictly inside the curve give one component more than there are corners. If a
      // corner sits at an end fewer are filled, and the spare entries keep these values.
      g->comps[2 * i] = g->comps[2 * i + 1] = -1;
      g->comp_planarity[i] = -1;
      g->comp_planes[i] = PLN3_s{};
      g->comp_singularity_flags[i] = 0;
    }
    std::vector<int> bounds;
    if (g->n_corners == 0) {
      bounds = {0, s->last};
    } else {
      // The ends are added only where no corner sits on them, which avoids components of zero
      // length. Corners 10 and 25 with last = 40 give 0, 10, 25, 40 and so the components 0-10,
      // 10-25 and 25-40.
      if (g->corners[0] > 0) bounds.push_back(0);
      for (int i = 0; i < g->n_corners; ++i) bounds.push_back(g->corners[i]);
      if (g->corners[g->n_corners - 1] < s->last) bounds.push_back(s->last);
    }
    int n = 0;
    for (size_t i = 0; i + 1 < bounds.size(); ++i, ++n) {
      const int a = bounds[i], b = bounds[i + 1];
      g->comps[2 * n] = a;
      g->comps[2 * n + 1] = b;
      // Parts of a planar curve lie in its plane, so they take it over with planarity 1. Only the
      // parts of a non-planar curve are measured one by one; a curve without corners passes on its
      // own value.
      if (g->n_corners == 0 || g->planarity != 0) {
        g->comp_planarity[n] = g->n_corners == 0 ? g->planarity : 1;
        g->comp_planes[n] = g->plane;
      } else {
        g->comp_planarity[n] = static_cast<int>(gi_planarity(g, a, b, &g->comp_planes[n]));
      }
      int fail = 0;
      const bool parallel = OPTCRV_ask_if_curve_becomes_parallel_to_vec(z, g->curve_geom, s, a, b, triple, &fail);
      if (fail) OPTCRV_RAISE("The call to OPTCRV_ask_if_curve_becomes_parallel_to_vec failed.");
      if (parallel) {
        // Flag 2 marks a component that becomes parallel to the z axis somewhere; 0 means it does
        // not.
        g->comp_singularity_flags[n] = 2;
        if (g->comp_planarity[n] > 0) {
          const bool all = OPTCRV_ask_is_comp_parallel_to_z_axis(g->curve_geom, s, a, b, triple, &fail);
          if (fail) OPTCRV_RAISE("The call to OPTCRV_ask_is_comp_parallel_to_z_axis failed.");
          // A planar component parallel to z over its whole length is raised from flag 2 to 3, and
          // its planarity becomes 2.
          if (all) {
            g->comp_singularity_flags[n] = 3;
            g->comp_planarity[n] = 2;
          }
        }
      }
    }
    g->n_comps = n;
  });
  return 0;
}

bool OPTCRV_ask_if_global_info_has_sing_comp(const bool flags[3], const OPTCRV_global_info_of_curve_s* g) {
  if (!g) return false;
  for (int i = 0; i < g->n_comps; ++i) {
    const int f = g->comp_singularity_flags[i];
    // flags[0] to flags[2] select the singularity flags 1 to 3; a component with flag 0 never
    // matches.
    if (f >= 1 && f <= 3 && flags[f - 1]) return true;
  }
  return false;
}

// Returns the component holding the slot, or -1, with position 1 at its start, 2 at its end and 0
// between. A shared corner goes to the earlier component: with 0-10 and 10-25, slot 10 gives
// component 0 and position 2.
int OPTCRV_ask_global_info_comp_at_slot(const OPTCRV_global_info_of_curve_s* g, int slot, int* position) {
  *position = -1;
  if (!g) return -1;
  for (int i = 0; i < g->n_comps; ++i) {
    const int a = g->comps[2 * i], b = g->comps[2 * i + 1];
    if (slot < a || slot > b) continue;
    *position = slot == a ? 1 : slot == b ? 2 : 0;
    return i;
  }
  return -1;
}

// Returns 1 if the slot starts a selected component, 2 if it ends one, otherwise 0. Unselected
// components are passed over: if only 10-25 of 0-10 and 10-25 is selected, slot 10 gives component
// 1 and returns 1. The record must not be null.
int OPTCRV_ask_is_slot_an_end_pt_of_sing_comp(const bool flags[3], const OPTCRV_global_info_of_curve_s* g, int slot,
                                              int* comp, int* flag) {
  *comp = *flag = -1;
  for (int i = 0; i < g->n_comps; ++i) {
    const int f = g->comp_singularity_flags[i];
    if (!(f >= 1 && f <= 3 && flags[f - 1])) continue;
    const int end = slot == g->comps[2 * i] ? 1 : slot == g->comps[2 * i + 1] ? 2 : 0;
    if (end == 0) continue;
    *comp = i;
    *flag = f;
    return end;
  }
  return 0;
}

bool OPTCRV_ask_if_slot_is_in_sing_comp(const bool flags[3], const OPTCRV_global_info_of_curve_s* g, int slot,
                                        int* comp, int* flag, int* at_end) {
  *comp = *flag = -1;
  *at_end = 0;
  if (!g || g->n_comps <= 0) return false;
  for (int i = 0; i < g->n_comps; ++i) {
    const int f = g->comp_singularity_flags[i];
    if (!(f >= 1 && f <= 3 && flags[f - 1])) continue;
    *comp = i;
    *flag = f;
    *at_end = slot == g->comps[2 * i] || slot == g->comps[2 * i + 1] ? 1 : 0;
    return true;
  }
  return false;
}

// Drops a straight only when both its ends are breaks at which the curvatures on the two sides
// pass the check. The rest keep their order.
void OPTCRV_remove_straights_based_on_curvature(const double tols[3], int mode, OPTCRV_global_info_of_curve_s* g) {
  if (g->n_straights <= 0) return;
  curvsamp_s* s = g->discrete_curve;
  auto smooth = [&](int slot) {
    double left = 0.0, right = 0.0;
    int failure = 0;
    const bool same = OPTCRV_curvsamp_check_sided_curvatures(g->curve_geom, s, tols, mode, slot, &left, &right,
                                                              &failure);
    // A failed check counts as not smooth, so the straight is kept.
    return same && failure == 0;
  };
  int kept = 0;
  for (int i = 0; i < g->n_straights; ++i) {
    const int a = g->straights[2 * i], b = g->straights[2 * i + 1];
    const bool drop = s->breaks[a] > 0 && smooth(a) && s->breaks[b] > 0 && smooth(b);
    if (drop) continue;
    // Packing in place is safe because kept never runs ahead of i, and a and b were read
    // beforehand.
    g->straights[2 * kept] = a;
    g->straights[2 * kept + 1] = b;
    ++kept;
  }
  g->n_straights = kept;
  if (kept == 0) SM_free(std::exchange(g->straights, nullptr));
}

// The index is not checked: comp must lie between 0 and n_comps - 1.
int OPTCRV__ask_plane_of_comp(const OPTCRV_global_info_of_curve_s* g, int comp, PLN3_s* plane) {
  *plane = g->comp_planes[comp];
  return g->comp_planarity[comp];
}

// Returns -1 where there is no neighbour. On a periodic curve the ends wrap: with three
// components, 'l' of 0 is 2 and 'r' of 2 is 0. A single component is not its own neighbour.
int OPTCRV__ask_adjacent_comp(const OPTCRV_global_info_of_curve_s* g, int comp, char side) {
  const int n = g->n_comps;
  const bool periodic = OPTCRV_curvsamp_is_periodic(g->discrete_curve, 0, g->tols) != 0;
  if (side == 'l') return comp > 0 ? comp - 1 : (periodic && n > 1 ? n - 1 : -1);
  if (side == 'r') return comp < n - 1 ? comp + 1 : (periodic && n >= 2 ? 0 : -1);
  OPTCRV_RAISE("Unrecognizable value of what_side.");
  return -1;
}

int OPTCRV__ask_plane_of_adjacent_comp(const OPTCRV_global_info_of_curve_s* g, int comp, char side, int* adjacent,
                                       PLN3_s* plane) {
  *adjacent = OPTCRV__ask_adjacent_comp(g, comp, side);
  // Without a neighbour the plane is left unwritten, so adjacent has to be tested before plane is
  // used.
  if (*adjacent < 0) return -1;
  return OPTCRV__ask_plane_of_comp(g, *adjacent, plane);
}

}  // extern "C"
