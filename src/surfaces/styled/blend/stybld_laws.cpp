// Styled blend laws: slots to stored and run-time laws and back, the drag
// chord curve, the cross-section options of the surface maker and the
// end-condition laws.

#include "surfaces/styled/blend/stybld_laws.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "shapes/dplane.h"
#include "vorn/MODL_law.h"

using Vorn::MODL_law;

namespace {

// Turns the dialog's law slots into stored laws or registered run-time laws, and stored laws back
// into slots. Slots 0 and 1 are the tube radii, 2 and 3 depth and skew, and 4 and 5 the depth and
// skew used when the effective shape control is 4. A slot of law type 4 takes its run-time id from
// the shared data record, so STYBLD_create_drag_chord_curve has to run before
// STYBLD_make_dynamic_runtime_laws, and that before STYBLD__get_scale_data reads the ids. Run-time
// records are freed here once registered; callers keep the ids.
struct RunTimeLaw {
  MODL_law_r_data* rd = nullptr;
  // Registering does not take the record over, so it is freed here on error returns too. A pointer
  // in it that belongs to a caller has to be taken out first.
  ~RunTimeLaw() { MODL_law_rd_free(rd); }
};

// A law's transient form, freed with its remaining arrays.
struct TransientLaw {
  MODL_law_t_data* td = static_cast<MODL_law_t_data*>(SM_calloc(1, sizeof(MODL_law_t_data)));
  // Arrays handed on to a caller must be null in td before this runs, as STYBLD__ask_law_points
  // arranges.
  ~TransientLaw() { MODL_law_td_free(td); }
};

MODL_law* StoredSlotLaw(STYBLD_data_s* d, int slot) {
  switch (slot) {
    case 0: return d->tube_law[0];
    case 1: return d->tube_law[1];
    case 2: return d->depth_law;
    case 3: return d->skew_law;
    case 4: return d->depth_law_4;
    case 5: return d->skew_law_4;
    default: return nullptr;
  }
}

// Registers a run-time record; the id, or 0 with the error.
int RegisterLaw(MODL_law_r_data* rd, int* error) {
  *error = 0;
  if (!rd) {
    *error = 1;
    return 0;
  }
  const int id = MODL_law_rd_ini(rd, error);
  // An id of 0 without a reported error still counts as a failure, so callers can rely on the
  // error alone.
  if (id == 0 && *error == 0) *error = 1;
  return id;
}

// A simple run-time law of a slot's values, each times factor: law type by
// slot type; 0 with the law or STYBLD_ERR_law_type.
int SimpleSlotLaw(const STYBLD_data_ui_t* d, int slot, double factor, bool radius, RunTimeLaw* out) {
  const STYBLD_law_slots_s& s = d->laws;
  // Radii come with factor 1.0 and stay lengths; depth and skew come with 0.01, which makes
  // fractions of percentages, for example 50 into 0.5.
  const double start = s.law_start[slot] * factor, end = s.law_end[slot] * factor, peak = s.law_peak[slot] * factor;
  // A radius law's factor is 1.0, so its slope and position need their own 0.01: a position of 25
  // becomes 0.25. Depth and skew get the same from the factor.
  const double slope = s.law_slope[slot] * 0.01, position = s.law_position[slot] * 0.01;
  double v[4] = {0.5, 0.5, 0.5, 0.5};
  int type = 0;
  switch (d->law_type[slot]) {
    case 4:
      // A tube of type 4 is refused because its id comes from the stored law. Depth and skew fall
      // through to a constant of the start value, which STYBLD__get_scale_data drops when it takes
      // the stored law's id instead.
      if (radius) return STYBLD_ERR_law_type;
      [[fallthrough]];
    case 0: type = 1, v[0] = v[1] = start; break;
    case 1: type = 2, v[0] = start, v[1] = end; break;
    case 2: type = 11, v[0] = start, v[1] = peak, v[2] = end, v[3] = radius ? position : s.law_position[slot] * factor; break;
    case 3:
    case 5:
      type = d->law_type[slot] == 3 ? 12 : 13;
      v[0] = start, v[1] = end;
      v[2] = radius ? slope : s.law_slope[slot] * factor;
      v[3] = radius ? position : s.law_position[slot] * factor;
      break;
    default: return STYBLD_ERR_law_type;
  }
  int error = 0;
  out->rd = MODL_law_mk_smp_rd(type, nullptr, v, &error);
  // A record that comes back along with an error is already in out and is freed with it.
  return error != 0 || !out->rd ? STYBLD_ERR_law_not_made : 0;
}

// The depth or skew law of a slot: the end-condition law of the ends when an
// adjacent blend sets them, else the slot's simple law in fractions.
int DepthOrSkewLaw(const STYBLD_data_ui_t* d, int slot, bool adjacent, const double (*ends)[3], const double* tolerances,
             RunTimeLaw* out) {
  if (!adjacent) return SimpleSlotLaw(d, slot, 0.01, false, out);
  // Length 1.0 lets the law run over 0 to 1, so the end derivatives apply without scaling.
  out->rd = STYBLD__end_shape_law_data(ends[0], ends[1], 1.0, tolerances);
  return out->rd ? 0 : STYBLD_ERR_law_not_made;
}

int RegisterLawOrFail(RunTimeLaw* law, int* id) {
  int error = 0;
  *id = RegisterLaw(law->rd, &error);
  return error != 0 ? STYBLD_ERR_law_not_made : 0;
}

// A stored law through its points: the law type code, the point values and
// parameters, and for code 8 the point kinds.
MODL_law* CreateBlendLawObject(int code, int n, const double* values, const double* params, const int* kinds) {
  MODL_law_t_data* td = MODL_law_cre_new_td(code);
  if (!td) return nullptr;
  // The new law's own point arrays make way for ones of n points.
  SM_free(td->params);
  SM_free(td->values);
  SM_free(td->exps);
  td->n_points = n;
  td->params = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(n)));
  td->values = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(n)));
  // The zeroed array leaves the points without expressions: they carry plain numbers.
  td->exps = static_cast<Vorn::EXP_expression**>(SM_calloc(static_cast<size_t>(n), sizeof(Vorn::EXP_expression*)));
  for (int i = 0; i < n; ++i) td->params[i] = params[i], td->values[i] = values[i];
  // Kinds come with code 8 alone: {1, 3} for a constant law and {2, 3} for one running from start
  // to end. Codes 11 and 12 pass null.
  if (kinds) {
    if (td->type == 8) SM_free(td->point_types);
    td->point_types = static_cast<int*>(SM_alloc(sizeof(int) * static_cast<size_t>(n)));
    for (int i = 0; i < n; ++i) td->point_types[i] = kinds[i];
  }
  auto* law = static_cast<MODL_law*>(CM_create_object(Vorn::MODL_lawClassId));
  MODL_law_td_2_pm(td, law);
  return law;
}

// Replaces a stored law of the record; one it made and nothing holds is
// deleted rather than left behind.
void ReplaceStoredLaw(MODL_law** slot, MODL_law* law) {
  // The comparison with law keeps a call with the object already in the slot from deleting what
  // the slot goes on holding.
  if (*slot && *slot != law && !OM_ask_owner(*slot)) OM_delete_object(*slot);
  *slot = law;
}

void FillStoredLaw(MODL_law** slot, MODL_law* law) {
  if (*slot) {
    // A filled slot wins. The new law is then deleted unless something owns it, since no slot
    // would refer to it.
    if (law && !OM_ask_owner(law)) OM_delete_object(law);
    return;
  }
  *slot = law;
}

OZ_CURVE_struct_s* DragChordBound(BSURF_DATA* bs, double u) {
  BCURVE_DATA* bc = em0918(bs, 1, u);
  if (!bc) return nullptr;
  OZ_CURVE_struct_s* c = ev09p1(bc);
  // The curve takes the B-curve data over, so the data is freed here only when no curve was made.
  if (!c) ev0952(bc);
  return c;
}

double BoundLength(const OZ_CURVE_struct_s* c) {
  // The curve's range is a start and a length, not two ends: {2, 3} stands for the interval from 2
  // to 5.
  const double range[2] = {c->range[0], c->range[0] + c->range[1]};
  double length = 0.0;
  // A length that cannot be computed counts as 0, so the other boundary is preferred if it has a
  // length.
  return ev_crv_length(c, range, &length) == 0 ? length : 0.0;
}

void DropCurve(OZ_CURVE_struct_s** c) {
  if (*c) evcrvf(*c);
  *c = nullptr;
}

}  // namespace

extern "C" {

// Options 0 and 1 defer to shape_control; any other option overrides it, so option 4 gives 4
// whatever shape_control holds.
int STYBLD__effective_shape_control(const STYBLD_data_ui_t* d) {
  return d->shape_control_option != 0 && d->shape_control_option != 1 ? d->shape_control_option : d->shape_control;
}

// The outputs are cleared first, so a null law returns 0 with nothing to free. On a return of 1
// the arrays belong to the caller.
int STYBLD__ask_law_points(MODL_law* law, int* type, int* count, double** parameters, int** kinds, double** values,
                           Vorn::EXP_expression*** expressions) {
  *count = 0;
  *parameters = *values = nullptr;
  *kinds = nullptr;
  if (expressions) *expressions = nullptr;
  if (type) *type = 0;
  if (!law) return 0;
  TransientLaw t;
  MODL_law_pm_2_td(law, t.td);
  if (type) *type = t.td->type;
  *count = t.td->n_points;
  *parameters = t.td->params;
  *values = t.td->values;
  *kinds = t.td->point_types;
  // The moved pointers are cleared because the destructor of t would otherwise free arrays the
  // caller now owns.
  t.td->params = t.td->values = nullptr;
  t.td->point_types = nullptr;
  // When the caller does not ask for the expressions, their array stays in td and is freed with
  // it.
  if (expressions) {
    *expressions = t.td->exps;
    t.td->exps = nullptr;
  }
  return 1;
}

int STYBLD_create_law_array_from_parm(MODL_law* law, int* count, double** parameters, int** kinds, double** values,
                                      Vorn::EXP_expression*** expressions) {
  return STYBLD__ask_law_points(law, nullptr, count, parameters, kinds, values, expressions);
}

MODL_law_r_data* STYBLD_make_type_8_rd(int count, const double* parameters, const double* values, double scale,
                                       const int* kinds, OZ_CURVE_struct_s* spine, int* error) {
  auto* rd = static_cast<MODL_law_r_data*>(SM_calloc(1, sizeof(MODL_law_r_data)));
  rd->type = 8;
  rd->scale = scale;
  rd->tolerances[0] = TOLER_ask_distance_tol();
  rd->tolerances[1] = TOLER_ask_angular_tol();
  // The spine is borrowed. Whoever frees the record has to clear this pointer first, as
  // STYBLD_create_runtime_law_by_parms does.
  rd->spine = spine;
  rd->n_points = count;
  if (count > 0) {
    const size_t n = static_cast<size_t>(count);
    rd->params = static_cast<double*>(SM_alloc(sizeof(double) * n));
    rd->values = static_cast<double*>(SM_alloc(sizeof(double) * n));
    rd->point_types = static_cast<int*>(SM_alloc(sizeof(int) * n));
    std::memcpy(rd->params, parameters, sizeof(double) * n);
    std::memcpy(rd->values, values, sizeof(double) * n);
    // Without kinds the points get kind 0, the kind that STYBLD_create_runtime_law_by_parms leaves
    // out when it reads a stored law.
    for (size_t i = 0; i < n; ++i) rd->point_types[i] = kinds ? kinds[i] : 0;
  }
  if (error) *error = 0;
  return rd;
}

int STYBLD_create_runtime_law_by_parms(MODL_law* law, OZ_CURVE_struct_s* spine, int is_length, int* law_id) {
  int n = 0;
  Vorn::PoolArray<double> params, values;
  Vorn::PoolArray<int> kinds;
  Vorn::PoolArray<Vorn::EXP_expression*> exps;
  if (!STYBLD_create_law_array_from_parm(law, &n, params.out(), kinds.out(), values.out(), exps.out())) return 0;
  std::vector<double> p, v;
  std::vector<int> k;
  // Points of kind 0 are dropped: kinds {1, 0, 3} keep the first and third point. A law without
  // kinds keeps none and fails the count test below.
  for (int i = 0; kinds && i < n; ++i)
    if (kinds[i] != 0) {
      p.push_back(params[i]);
      // Depth and skew values are percentages, so 50 becomes 0.5; radii are lengths and stay as
      // they are.
      v.push_back(is_length ? values[i] : values[i] * 0.01);
      k.push_back(kinds[i]);
    }
  // A law needs at least two points. As with the other failures here, law_id is left unchanged.
  if (p.size() <= 1) return 0;
  int error = 0;
  MODL_law_r_data* rd =
      STYBLD_make_type_8_rd(static_cast<int>(p.size()), p.data(), v.data(), law->GetScale(), k.data(), spine, &error);
  int e = 0;
  const int id = rd && error == 0 ? RegisterLaw(rd, &e) : 0;
  if (rd) {
    rd->spine = nullptr;  // the caller's
    MODL_law_rd_free(rd);
  }
  if (id == 0) return 0;
  *law_id = id;
  return 1;
}

// Success is 0 and failure -2, whereas STYBLD_create_runtime_law_by_parms returns 1 for success
// and 0 for failure; callers that choose between the two have to convert.
int STYBLD_law_parms_to_ids(MODL_law* law, OZ_CURVE_struct_s* spine, int* law_id) {
  if (!law) return -2;
  int error = 0;
  RunTimeLaw r;
  r.rd = MODL_law_pm_2_rd(law, &error);
  if (!r.rd || error != 0) return -2;
  // The second value of a type 12 law is its slope, which STYBLD__create_slot_law stores as a
  // percentage: 25 is registered as 0.25.
  if (r.rd->type == 12 && r.rd->n_points >= 2 && r.rd->values) r.rd->values[1] *= 0.01;
  // The caller's spine is lent for the registration only. The record's own pointer goes back
  // before any return below, so freeing the record does not free the caller's curve.
  OZ_CURVE_struct_s* own = r.rd->spine;
  r.rd->spine = spine;
  const int id = RegisterLaw(r.rd, &error);
  r.rd->spine = own;
  if (error != 0) return -2;
  *law_id = id;
  return 0;
}

int STYBLD_make_dynamic_runtime_radius_law(STYBLD_data_s* data, int wall) {
  if (wall != 1 && wall != 2) return 0;
  // An adjacent blend edge at either end leaves nothing to convert here, which counts as success.
  if (data->start_adjacent.edge || data->end_adjacent.edge) return 1;
  if (!data->ext_center_crv) return 0;
  const STYBLD_data_ui_t* d = data->dialog;
  // With both_walls set, wall 2 shares wall 1's id, so wall 1 has to be converted first.
  if (wall == 2 && d->both_walls) {
    data->tube_law_id[1] = data->tube_law_id[0];
    return 1;
  }
  const int slot = wall - 1;
  // Other law types need no stored law: STYBLD__tube_radius_law builds them from the dialog's
  // values.
  if (d->law_type[slot] != 4) return 1;
  MODL_law* law = data->tube_law[slot];
  if (!law) return 0;
  // From algorithm version 60 on the stored law is converted as a whole; before that a law is
  // rebuilt from its points of nonzero kind.
  if (data->algorithm_version >= 60)
    return STYBLD_law_parms_to_ids(law, data->ext_center_crv, &data->tube_law_id[slot]) == 0 ? 1 : 0;
  return STYBLD_create_runtime_law_by_parms(law, data->ext_center_crv, 1, &data->tube_law_id[slot]);
}

int STYBLD__tube_radius_law(STYBLD_data_s* data, int tube, int* law_id) {
  *law_id = 0;
  if (tube != 1 && tube != 2) return STYBLD_ERR_law_type;
  const int slot = tube - 1;
  // A type 4 radius is not built here: the id is the one STYBLD_make_dynamic_runtime_radius_law
  // left in the record, so that call has to come first.
  if (data->dialog->law_type[slot] == 4) {
    *law_id = data->tube_law_id[slot];
    return 0;
  }
  RunTimeLaw law;
  if (const int code = SimpleSlotLaw(data->dialog, slot, 1.0, true, &law)) return code;
  return RegisterLawOrFail(&law, law_id);
}

int STYBLD_make_dynamic_runtime_laws(STYBLD_data_s* data) {
  OZ_CURVE_struct_s* spine = data->drag_chord_crv;
  if (!spine) return 0;
  const STYBLD_data_ui_t* d = data->dialog;
  // Brings the two converters' different return codes to one bool; a missing stored law is a
  // failure.
  auto convert = [&](MODL_law* law, int32_t* id) {
    if (!law) return false;
    if (data->algorithm_version >= 60) return STYBLD_law_parms_to_ids(law, spine, id) == 0;
    return STYBLD_create_runtime_law_by_parms(law, spine, 0, id) == 1;
  };
  // With a minimum radius mode the depth law is not converted, and the skew law of slot 3 is the
  // one that counts, even under shape control 4.
  if (d->min_radius_mode != 0) {
    if (d->law_type[3] != 4) return 1;
    return convert(data->skew_law, &data->skew_law_id) ? 1 : 0;
  }
  if (STYBLD__effective_shape_control(d) == 4) {
    // The type of slot 4 speaks for slot 5 as well, because STYBLD__get_scale_data copies it
    // there.
    if (d->law_type[4] != 4) return 1;
    if (!convert(data->depth_law_4, &data->depth_law_id)) return 0;
    return convert(data->skew_law_4, &data->skew_law_id) ? 1 : 0;
  }
  // Depth and skew are judged separately: a depth of another type does not keep a type 4 skew from
  // being converted.
  if (d->law_type[2] == 4 && !convert(data->depth_law, &data->depth_law_id)) return 0;
  if (d->law_type[3] != 4) return 1;
  return convert(data->skew_law, &data->skew_law_id) ? 1 : 0;
}

void STYBLD__laws_to_dialog(STYBLD_data_s* data) {
  if (data->algorithm_version < 60) return;
  STYBLD_data_ui_t* d = data->dialog;
  const int first = STYBLD__effective_shape_control(d) == 4 ? 4 : 2;
  for (int slot = first; slot <= first + 1; ++slot) {
    MODL_law* law = StoredSlotLaw(data, slot);
    if (d->law_type[slot] != 4 || !law) continue;
    int type = 0, n = 0;
    Vorn::PoolArray<double> params, values;
    Vorn::PoolArray<int> kinds;
    if (!STYBLD__ask_law_points(law, &type, &n, params.out(), kinds.out(), values.out(), nullptr) || !values) continue;
    STYBLD_law_slots_s& s = d->laws;
    // These laws have three points: start, peak or slope, and end. The middle parameter becomes a
    // percentage again, so 0.3 is shown as 30. A law that fits neither this branch nor the next
    // leaves its slot at type 4.
    if ((type == 11 || type == 12) && n >= 3 && params) {
      d->law_type[slot] = type == 11 ? 2 : 3;
      s.law_start[slot] = values[0];
      (type == 11 ? s.law_peak : s.law_slope)[slot] = values[1];
      s.law_end[slot] = values[2];
      s.law_position[slot] = params[1] * 100.0;
    } else if (type == 8 && n == 2 && kinds && (kinds[0] == 1 || kinds[0] == 2)) {
      d->law_type[slot] = kinds[0] == 1 ? 0 : 1;
      s.law_start[slot] = values[0];
      s.law_end[slot] = values[1];
    }
  }
}

MODL_law* STYBLD__create_slot_law(STYBLD_data_s* data, double factor, int slot) {
  if (slot < 0 || slot >= STYBLD_LAW_SLOTS) return nullptr;
  const STYBLD_data_ui_t* d = data->dialog;
  const STYBLD_law_slots_s& s = d->laws;
  const double start = s.law_start[slot] * factor, end = s.law_end[slot] * factor;
  // The position is a percentage and the law parameter runs from 0 to 1: 40 with factor 1.0 gives
  // 0.4.
  const double position = s.law_position[slot] * factor * 0.01;
  switch (d->law_type[slot]) {
    case 0:
    case 5: {
      const double v[2] = {start, start}, p[2] = {0.0, 1.0};
      const int k[2] = {1, 3};
      return CreateBlendLawObject(8, 2, v, p, k);
    }
    case 1: {
      const double v[2] = {start, end}, p[2] = {0.0, 1.0};
      const int k[2] = {2, 3};
      return CreateBlendLawObject(8, 2, v, p, k);
    }
    case 2: {
      const double v[3] = {start, s.law_peak[slot] * factor, end}, p[3] = {0.0, position, 1.0};
      return CreateBlendLawObject(11, 3, v, p, nullptr);
    }
    case 3: {
      // The slope goes in as the dialog has it, without the factor; STYBLD_law_parms_to_ids
      // applies the 0.01 when the law is registered.
      const double v[3] = {start, s.law_slope[slot], end}, p[3] = {0.0, position, 1.0};
      return CreateBlendLawObject(12, 3, v, p, nullptr);
    }
    // Type 4 has no values in the dialog to build from, so the caller has to cope with null.
    default: return nullptr;
  }
}

MODL_law* STYBLD__create_constant_law(double value) {
  // The same points and kinds as a constant slot law: a value of 50 gives 50 at parameters 0 and
  // 1.
  const double v[2] = {value, value}, p[2] = {0.0, 1.0};
  const int k[2] = {1, 3};
  return CreateBlendLawObject(8, 2, v, p, k);
}

void CreateLawParms(STYBLD_data_s* data) {
  const STYBLD_data_ui_t* d = data->dialog;
  if (!data->tube_law[0]) {
    data->tube_law[0] = STYBLD__create_slot_law(data, 1.0, 0);
    // With both_walls set, a slot that yields no law gets a constant radius of 10 instead of
    // staying empty.
    if (!data->tube_law[0] && d->both_walls) data->tube_law[0] = STYBLD__create_constant_law(10.0);
  }
  if (!data->tube_law[1]) {
    // With both_walls set, the constant serves just to fill the slot: the run-time conversion
    // gives wall 2 the id of wall 1 and does not read this law.
    if (d->both_walls)
      data->tube_law[1] = STYBLD__create_constant_law(10.0);
    else if (d->law_type[1] != 4)
      data->tube_law[1] = STYBLD__create_slot_law(data, 1.0, 1);
  }
  const int shape = STYBLD__effective_shape_control(d);
  // The pair of laws in use is filled only where it is empty, so existing laws survive. The other
  // pair is replaced by constants on each call, 100 for slots 4 and 5 and 50 for slots 2 and 3.
  if (shape == 2 || shape == 3) {
    if (!data->depth_law) FillStoredLaw(&data->depth_law, STYBLD__create_slot_law(data, 1.0, 2));
    if (!data->skew_law) FillStoredLaw(&data->skew_law, STYBLD__create_slot_law(data, 1.0, 3));
    ReplaceStoredLaw(&data->depth_law_4, STYBLD__create_constant_law(100.0));
    ReplaceStoredLaw(&data->skew_law_4, STYBLD__create_constant_law(100.0));
  } else {
    if (!data->depth_law_4) FillStoredLaw(&data->depth_law_4, STYBLD__create_slot_law(data, 1.0, 4));
    if (!data->skew_law_4) FillStoredLaw(&data->skew_law_4, STYBLD__create_slot_law(data, 1.0, 5));
    ReplaceStoredLaw(&data->depth_law, STYBLD__create_constant_law(50.0));
    ReplaceStoredLaw(&data->skew_law, STYBLD__create_constant_law(50.0));
  }
}

void STYBLD_create_drag_chord_curve(STYBLD_data_s* data) {
  // A state of -1 asks for a rebuild. Otherwise the two boundary curves already there are kept.
  if (data->drag_chord_state != -1 && data->drag_chord_bounds[0] && data->drag_chord_bounds[1]) return;
  OZ_CURVE_struct_s** bounds = data->drag_chord_bounds;
  // The chord curve may be one of the boundaries rather than a copy. Clearing that alias first
  // keeps the same curve from being freed twice.
  if (data->drag_chord_crv == bounds[0] || data->drag_chord_crv == bounds[1]) data->drag_chord_crv = nullptr;
  DropCurve(&data->drag_chord_crv);
  DropCurve(&bounds[0]);
  DropCurve(&bounds[1]);
  const SURF* surface = data->surfaces[0];
  if (!surface || surface->kind != SURF_BSURF || !surface->data) return;
  auto* bs = static_cast<BSURF_DATA*>(surface->data);
  // These knots bound the valid u range. With order 4, 4 poles and knots {0, 0, 0, 0, 1, 1, 1, 1}
  // they are knots 3 and 4, that is 0 and 1.
  bounds[0] = DragChordBound(bs, bs->knots_u[bs->order_u - 1]);
  bounds[1] = DragChordBound(bs, bs->knots_u[bs->num_poles_u]);
  // Leaving early does not touch the state, and a missing boundary makes the next call try again.
  if (!bounds[0] || !bounds[1]) return;
  if (data->algorithm_version >= 60) {
    OZ_CURVE_struct_s* mean = ev_copy_curve(bounds[0]);
    if (!mean) return;
    auto* m = static_cast<BCURVE_DATA*>(mean->data);
    const auto* other = static_cast<const BCURVE_DATA*>(bounds[1]->data);
    // Poles lie four doubles apart. The coordinates are averaged and the fourth entry stays that
    // of the first boundary; x values of 2 and 6 give 4.
    for (int i = 0; i < m->num_poles && i < other->num_poles; ++i)
      for (int c = 0; c < 3; ++c) m->poles[4 * i + c] = 0.5 * (m->poles[4 * i + c] + other->poles[4 * i + c]);
    data->drag_chord_crv = mean;
  } else {
    // Here the chord curve shares the longer boundary instead of owning a copy; equal lengths
    // choose the second.
    data->drag_chord_crv = BoundLength(bounds[0]) > BoundLength(bounds[1]) ? bounds[0] : bounds[1];
  }
  data->drag_chord_state = 0;
}

int STYBLD__get_scale_data(STYBLD_data_s* data, int* num_sides, int* section, int* bridge_sign, STYBLD_law_ids* laws,
                           double* plane) {
  STYBLD_data_ui_t* d = data->dialog;
  for (int i = 0; i < 2; ++i) bridge_sign[i] = d->bridge_direction[i] ? -1 : 1;
  section[3] = 0;
  laws->depth_law_id = laws->skew_law_id = 0;
  // The raised stiffness is written back to the dialog, so a stiffness of 0 reaches section[0]
  // only for algorithm versions below 40.
  if (data->algorithm_version >= 40 && d->stiffness == 0) d->stiffness = 1;
  const bool adjacent_face = data->start_adjacent.blend_face || data->end_adjacent.blend_face;
  const bool adjacent_edge = data->start_adjacent.edge || data->end_adjacent.edge;
  const int shape = STYBLD__effective_shape_control(d);
  if (data->wall2_is_datum_plane) {
    const tag_t dplane = data->wall2_faces ? data->wall2_faces[0] : 0;
    // With a datum plane, plane holds a point in its first three entries and the unit normal in
    // the next three.
    DPLANE_ask_point(dplane, plane);
    DPLANE_ask_direction(dplane, plane + 3);
    Vorn::Math::unit(plane + 3, 1e-10, plane + 3);
    if (d->reverse_normal_2) Vorn::Math::scale(plane + 3, -1.0, plane + 3);
    section[2] = data->tangent_crv2 ? 1 : 2;
  } else {
    section[2] = 0;
    // Without a datum plane the first entry carries the minimum radius, or 0, and the others are
    // not written.
    plane[0] = 0.0;
    if (d->min_radius_mode == 1) section[3] = adjacent_face ? 11 : 1;
    if (d->min_radius_mode == 2) section[3] = adjacent_face ? 12 : 2;
    if (d->min_radius_mode != 0) plane[0] = d->min_radius;
    // Shape control 4 overrides the code set by the minimum radius mode, so this test has to stay
    // last.
    if (shape == 4) section[3] = 3;
  }
  STYBLD_cont_options_t c1, c2;
  STYBLD_convert_continuity(d->continuity[0], &c1);
  STYBLD_convert_continuity(d->continuity[1], &c2);
  *num_sides = c1 == 0 && c2 == 0 ? 1 : 2;
  if (data->wall2_is_datum_plane && (c1 == 0 || (c1 == 1 && c2 == 0))) return STYBLD_ERR_continuity;
  // Rows are wall 1's continuity and columns wall 2's: 0 with 1 gives 3, and 1 with 0 gives 4. The
  // middle entry is not read, since 1 with 1 takes the stiffness.
  static const int kTypes[3][3] = {{-1, 3, 5}, {4, 0, 7}, {6, 8, 2}};
  if (c1 == 1 && c2 == 1) {
    if (d->stiffness < 0 || d->stiffness > 2) return STYBLD_ERR_stiffness;
    section[0] = d->stiffness;
  } else {
    section[0] = kTypes[c1][c2];
  }
  section[1] = 3;
  const double tolerances[2] = {d->distance_tol, d->angle_tol};
  // A minimum radius without an adjacent blend face needs no depth law, and its id stays 0.
  if (d->min_radius_mode == 0 || adjacent_face) {
    const int slot = shape == 4 && d->min_radius_mode == 0 ? 4 : 2;
    RunTimeLaw law;
    const int code = DepthOrSkewLaw(d, slot, adjacent_edge, data->depth_ends, tolerances, &law);
    if (code == STYBLD_ERR_law_type) return code;
    // The stored law's id is taken before the other failure code is looked at, so a type 4 slot
    // does not fail because its fallback law could not be made.
    if (d->law_type[slot] == 4 && d->min_radius_mode == 0) {
      laws->depth_law_id = data->depth_law_id;
    } else {
      if (code != 0) return code;
      if (const int failed = RegisterLawOrFail(&law, &laws->depth_law_id)) return failed;
    }
  }
  int slot = 3;
  if (shape == 4) {
    slot = 5;
    // Skew follows the depth slot's law type under shape control 4; the change stays in the
    // dialog.
    d->law_type[5] = d->law_type[4];
  }
  if (d->law_type[slot] == 4) {
    laws->skew_law_id = data->skew_law_id;
    return 0;
  }
  RunTimeLaw law;
  if (const int code = DepthOrSkewLaw(d, slot, adjacent_edge, data->skew_ends, tolerances, &law)) return code;
  return RegisterLawOrFail(&law, &laws->skew_law_id);
}

MODL_law_r_data* STYBLD__end_shape_law_data(const double* start, const double* end, double length,
                                            const double* tolerances) {
  // Written as a negated comparison so that a length that is not a number is refused too.
  if (!(length >= 1e-12)) return nullptr;
  // Each end holds a value, a first and a second derivative.
  const double a = start[0], b = end[0];
  double y[6];
  y[0] = a;
  // On a quintic Bezier the first derivative at the start is 5(y1 - y0) and the second 20(y2 - 2y1
  // + y0), hence 0.2 and 0.05. A value of 1 with derivatives 0.5 and 0 gives y1 = 1.1 and y2 =
  // 1.2. The end mirrors this, with the sign of the first derivative turned.
  y[1] = a + 0.2 * start[1];
  y[2] = 2.0 * y[1] - a + 0.05 * start[2];
  y[5] = b;
  y[4] = b - 0.2 * end[1];
  y[3] = 2.0 * y[4] - b + 0.05 * end[2];
  double poles[6][4];
  for (int i = 0; i < 6; ++i) {
    // Evenly spaced x values make x equal to the curve parameter times length, so the curve is the
    // graph of the law.
    poles[i][0] = 0.2 * i * length;
    poles[i][1] = y[i];
    poles[i][2] = 0.0;
    poles[i][3] = 1.0;
  }
  const double knots[12] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1};
  BCURVE_DATA* bc = STYBLD_create_bcurve(6, 12, 0, 0, knots, poles);
  OZ_CURVE_struct_s* curve = bc ? ev09p1(bc) : nullptr;
  if (!curve) {
    if (bc) ev0952(bc);
    return nullptr;
  }
  auto* rd = static_cast<MODL_law_r_data*>(SM_calloc(1, sizeof(MODL_law_r_data)));
  rd->type = 7;
  rd->law_cv = curve;
  rd->scale = 1.0;
  rd->tolerances[0] = tolerances[0];
  rd->tolerances[1] = tolerances[1];
  rd->algorithm_version = 90;
  return rd;
}

BCURVE_DATA* STYBLD_create_bcurve(int order, int num_knots, int rational, int flag, const double* knots,
                                  const double (*poles)[4]) {
  // The pole count follows from the knots: 12 knots at order 6 give 6 poles. Fewer poles than the
  // order are refused.
  const int n = num_knots - order;
  if (order < 1 || n < order || !knots || !poles) return nullptr;
  // The curve data keeps the arrays it is given, so the caller's are copied; the copies are freed
  // here only when ev091p fails.
  auto* k = static_cast<double*>(evallo(sizeof(double) * static_cast<size_t>(num_knots), "STYBLD_create_bcurve"));
  auto* p = static_cast<double*>(evallo(sizeof(double) * 4 * static_cast<size_t>(n), "STYBLD_create_bcurve"));
  if (!k || !p) {
    if (k) evfree(k, "STYBLD_create_bcurve");
    if (p) evfree(p, "STYBLD_create_bcurve");
    return nullptr;
  }
  std::memcpy(k, knots, sizeof(double) * static_cast<size_t>(num_knots));
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < 3; ++c) p[4 * i + c] = poles[i][c];
    // A curve that is not rational gets weights of 1 whatever the poles carry.
    p[4 * i + 3] = rational ? poles[i][3] : 1.0;
  }
  const int header[3] = {n, order, flag};
  BCURVE_DATA* bc = ev091p(header, k, p);
  if (!bc) {
    evfree(k, "STYBLD_create_bcurve");
    evfree(p, "STYBLD_create_bcurve");
  }
  return bc;
}

}  // extern "C"
