// The silhouette flange family in the feature core: registration, creation
// and editing from a working record, the parameters read back, the update
// body and its labels, the curve cache and the smaller feature callbacks.

#include "foundry/referenced.h"
#include "surfaces/section/flange/sflange_method.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "docshape/modl.h"
#include "docshape/section.h"
#include "docutil/px.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/cmerr.h"
#include "featurebase/edge_labels.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "featurebase/profile_update.h"
#include "featurebase/references.h"
#include "featurebase/so_parents.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "shapes/dirr.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_seed.h"
#include "surfaces/section/secsrf_sewing.h"
#include "surfaces/section/flange/sflange_body.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "surfaces/section/flange/sflange_storage.h"
#include "surfaces/section/flange/sflange_surface.h"
#include "surfaces/section/flange/sflange_trim.h"
#include "vorn/MODL_law.h"
#include "vorn/SFLANGE_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::MODL_law;
using Vorn::OM::AttributeId;
using P = Vorn::SFLANGE_feature_parms;

namespace {

using Vorn::Error::KernelCode;

constexpr const char* kName = "SIL_FLANGE";

P* ParmsOf(FEATURE_RECORD* record) {
  OM_object_t* o = record ? FREC_ask_parms(record) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), P::ThisClassId) ? static_cast<P*>(o) : nullptr;
}

tag_t PartOf(FEATURE_RECORD* record) {
  const tag_t part = record ? PART_ask_part_of_object(OM_ask_object_tag(record)) : 0;
  return part ? part : CONTEXT_ask_work_part();
}

CM_profile* Control(P* p, int i) {
  if (!p || i >= OM_vask_array_length(p, P::control_curvesAttId)) return nullptr;
  return Vorn::OM::AskPointerElemAs<CM_profile>(p, P::control_curvesAttId, i);
}

MODL_law* LawAt(P* p, const AttributeId& a) { return Vorn::OM::AskPointerAs<MODL_law>(p, a); }

Vorn::EXP_expression* ExpAt(P* p, const AttributeId& a) {
  return Vorn::OM::AskPointerAs<Vorn::EXP_expression>(p, a);
}

double ExpValue(P* p, const AttributeId& a) {
  Vorn::EXP_expression* e = ExpAt(p, a);
  return e ? EXP_ask_value_of_exp(e) : 0.0;
}

// The laws in the order length, angle, radius, with their record slots.
struct LawSlot {
  const AttributeId* attribute;
  MODL_law* SFLANGE_data_t::*law;
  int SFLANGE_data_t::*id;
};
const LawSlot kLaws[3] = {{&P::length_lawAttId, &SFLANGE_data_t::length_law, &SFLANGE_data_t::length_law_id},
                          {&P::angle_lawAttId, &SFLANGE_data_t::angle_law, &SFLANGE_data_t::angle_law_id},
                          {&P::radius_lawAttId, &SFLANGE_data_t::radius_law, &SFLANGE_data_t::radius_law_id}};

// The four expressions, in the order radius, gap, distance and angle tolerance.
struct ExpSlot {
  const AttributeId* attribute;
  char* SFLANGE_data_t::*text;
  double SFLANGE_data_t::*value;
};
const ExpSlot kExps[4] = {
    {&P::radius_expAttId, &SFLANGE_data_t::radius_exp_name, &SFLANGE_data_t::radius},
    {&P::gap_expAttId, &SFLANGE_data_t::gap_exp_name, &SFLANGE_data_t::gap},
    {&P::distance_tol_expAttId, &SFLANGE_data_t::distance_tol_exp_name, &SFLANGE_data_t::distance_tol},
    {&P::angle_tol_expAttId, &SFLANGE_data_t::angle_tol_exp_name, &SFLANGE_data_t::angle_tol}};

void SetInts(P* p, const SFLANGE_data_t* d) {
  OM_set_int(p, P::flange_typeAttId, d->flange_type);
  OM_set_int(p, P::ref_dirAttId, d->ref_dir);
  OM_set_int(p, P::flip_dirAttId, d->flip_dir);
  OM_set_int(p, P::flip_sideAttId, d->flip_side);
  OM_set_int(p, P::output_typeAttId, d->output_type);
  OM_set_int(p, P::mergeAttId, d->merge);
  OM_set_int(p, P::trimAttId, d->trim);
  OM_set_int(p, P::extendAttId, d->extend);
  OM_set_int(p, P::loft_methodAttId, d->loft_method);
  OM_set_tag(p, P::smart_dirAttId, d->ref_dir ? d->smart_dir : 0);
  OM_set_int(p, P::base_contAttId, d->base_cont);
  OM_set_int(p, P::flange_contAttId, d->flange_cont);
  OM_set_int(p, P::base_scaleAttId, d->base_scale);
  OM_set_int(p, P::flange_scaleAttId, d->flange_scale);
}

// i_data of n elements (curve count, section side, zeros) and r_data of 19
// (reference vector, flange direction, zeros).
void ResetCache(P* p, const SFLANGE_data_t* d, int n) {
  OM_vset_array_length(p, P::i_dataAttId, n, 0);
  for (int i = 0; i < n; ++i) OM_set_int_elem(p, P::i_dataAttId, i, 0);
  OM_set_int_elem(p, P::i_dataAttId, 0, d->curve_count);
  OM_set_int_elem(p, P::i_dataAttId, 1, d->section_side);
  OM_vset_array_length(p, P::r_dataAttId, 19, 0);
  for (int i = 0; i < 19; ++i) OM_set_real_elem(p, P::r_dataAttId, i, 0.0);
  for (int i = 0; i < 3; ++i) {
    OM_set_real_elem(p, P::r_dataAttId, i, d->ref_vector[i]);
    OM_set_real_elem(p, P::r_dataAttId, 3 + i, d->flange_direction[i]);
  }
}

// The kernel faces of a collector's face references.
std::vector<int> KernelFaces(tag_t collector) {
  std::vector<int> out;
  auto* c = collector ? dynamic_cast<Vorn::SC_collector*>(TAG_ask_pointer_of_tag(collector)) : nullptr;
  if (!c) return out;
  int n = 0;
  Vorn::PoolArray<Vorn::FACE_REFERENCE*> refs;
  if (SC_collector_ask_face_refs(c, &n, refs.out()) != 0 || !refs) return out;
  for (int i = 0; i < n; ++i)
    if (const int face = refs[i] ? ASSO_ask_kv_tag_of_fref(refs[i]) : 0) out.push_back(face);
  return out;
}

int* CopyInts(const std::vector<int>& v) {
  int* out = static_cast<int*>(SM_alloc(sizeof(int) * (v.size() + 1)));
  std::memcpy(out, v.data(), sizeof(int) * v.size());
  return out;
}

// The profile brought up to date with the tolerances (d/2, 0, d/2, d/2),
// retried from version 40 with d first; 0 or the failure's code.
int UpdateProfile(FEATURE_RECORD* record, CM_profile* profile, double d, int version) {
  if (version >= 40) {
    const double section[3] = {d, 0.0, d};
    CMP_set_section_tolerances(profile, section);
  }
  const double tolerances[4] = {d / 2, 0.0, d / 2, d / 2};
  int error = 0;
  int code = CMP_update_frec_profile(true, 1, record, profile, 0, tolerances, 4, 0, 0, &error);
  if (code == 0) code = error;
  if (code != 0 && version >= 40) {
    const double retry[4] = {d, 0.0, d / 2, d / 2};
    error = 0;
    code = CMP_update_frec_profile(true, 1, record, profile, 0, retry, 4, 0, 0, &error);
    if (code == 0) code = error;
  }
  return code;
}

// The profile's curves joined into one curve within d, or null.
OZ_CURVE_struct_s* ProfileCurve(FEATURE_RECORD* record, CM_profile* profile, double d) {
  const double tolerances[4] = {d / 2, 0.0, d / 2, d / 2};
  PROFILE_CURVES curves{};
  int error = 0;
  CMP_assign_skin_profile(record, profile, 2, tolerances, &curves, &error);
  OZ_CURVE_struct_s* out = nullptr;
  if (error == 0 && curves.num_curves > 0) out = convert_profile_2_cv(&curves, d, &error);
  PROFILE_CURVES_free(&curves);
  return error == 0 ? out : nullptr;
}

void FreeRecord(SFLANGE_data_t** data) {
  MODL_law_cancel(0);
  SFLANGE_init_api_data(1, data);
}

// The face reference of a base face (a kernel face), null when none.
Vorn::CM_reference* BaseFaceReference(int face) {
  const tag_t entity = pxlook(face);
  return entity ? ASSO_lookup_into_eid_ref_map(entity) : nullptr;
}

// The untouched bodies of the root features behind the base faces are kept
// before the faces are trimmed: the root of the body a face lies in, and
// those of the bodies of the face reference's owner.
void SFLANGE_save_base_pristine_bodies(const SFLANGE_data_t* d) {
  const auto save = [](Vorn::BREF* bref) {
    FEATURE_RECORD* root = bref ? BREF_ask_root_frec_of_bref(bref) : nullptr;
    if (root && FREC_can_optimize_pristine_body(root)) FREC_save_pristine_body(root);
  };
  for (int i = 0; i < d->base_face_count; ++i) {
    Vorn::CM_reference* reference = BaseFaceReference(d->base_faces[i]);
    if (!reference || !OM_is_subclass(OM_ask_object_class(reference), Vorn::FACE_REFERENCEClassId)) continue;
    save(CM_reference_ask_bref(reference));
    FEATURE_RECORD* owner = FREF_ask_frec_of_fref(static_cast<Vorn::FACE_REFERENCE*>(reference));
    if (!owner) continue;
    int n = 0;
    Vorn::PoolArray<Vorn::BREF*> brefs;
    FREC_ask_brefs(owner, &n, brefs.out());
    for (int k = 0; k < n; ++k) save(brefs.get()[k]);
  }
  pxebul(nullptr);
}

// The features that own the base faces are modified by this one; with a
// non-zero mode the features it modified before and no longer does are
// let go.
void SFLANGE_set_modifying_frecs(FEATURE_RECORD* record, const SFLANGE_data_t* d, int mode) {
  std::vector<FEATURE_RECORD*> owners;
  for (int i = 0; i < d->base_face_count; ++i) {
    Vorn::CM_reference* reference = BaseFaceReference(d->base_faces[i]);
    Vorn::BREF* bref = reference ? CM_reference_ask_top_bref(reference, record) : nullptr;
    FEATURE_RECORD* latest = bref ? BREF_ask_latest_frec_of_bref(bref, record) : nullptr;
    if (latest && latest != record && std::find(owners.begin(), owners.end(), latest) == owners.end())
      owners.push_back(latest);
  }
  if (mode != 0) {
    int n = 0;
    Vorn::PoolArray<FEATURE_RECORD*> modified;
    FREC_ask_modified_frecs(record, &n, modified.out());
    for (int i = 0; i < n; ++i) {
      FEATURE_RECORD* other = modified.get()[i];
      const auto at = std::find(owners.begin(), owners.end(), other);
      if (at != owners.end())
        owners.erase(at);
      else
        FREC_delete_modifying_frec(record, other);
    }
  }
  for (FEATURE_RECORD* other : owners) FREC_add_modifying_frec(record, other);
}

// The base faces trimmed along the cached edge curve (the apex curve when
// there is none), keeping the side away from the flange-side curve, and
// the faces' features recorded as modified by this one. A failure leaves
// faces and records as they were. 0, SFLANGE_ERR_read or SFLANGE_ERR_trim.
int TrimBaseFaces(FEATURE_RECORD* record, int mode) {
  struct Reading {
    SFLANGE_data_t* d = nullptr;
    ~Reading() { FreeRecord(&d); }
  } reading;
  int error = 0;
  SFLANGE_populate_parms(record, 2, &reading.d, &error);
  if (error != 0 || !reading.d) return SFLANGE_ERR_read;
  const SFLANGE_data_t* d = reading.d;
  const BCURVE_DATA* edge = d->edge_curve ? d->edge_curve : d->apex_curve;
  const Vorn::CurveRecord a(edge ? EVC_create_bcurve(BCEV_copy(edge)) : nullptr);
  const Vorn::CurveRecord b(d->end_curve ? EVC_create_bcurve(BCEV_copy(d->end_curve)) : nullptr);
  int mark = 0;
  if (CMERR_set_temp_undo_mark(&mark, "SFLANGE_trim_base_faces") != 0) return SFLANGE_ERR_trim;
  SFLANGE_save_base_pristine_bodies(d);
  SFLANGE_set_modifying_frecs(record, d, mode);
  int* bodies = nullptr;
  int n = 0;
  const double tolerance = d->distance_tol;
  const int code = SFLANGE_trim_base_faces(d->base_faces, d->base_face_count, a.get(), b.get(), 0,
                                           d->base_scale > 0, &tolerance, &bodies, &n);
  SM_free(bodies);
  if (code != 0) {
    CMERR_undo_and_delete_mark(&mark, "SFLANGE_trim_base_faces");
    return SFLANGE_ERR_trim;
  }
  UNDO_WB_delete_mark(mark, "SFLANGE_trim_base_faces");
  return 0;
}

// A run-time law on the curve as spine; its id, 0 with *code on failure.
int RuntimeLaw(MODL_law* law, OZ_CURVE_struct_s* spine, int* code) {
  int error = 0;
  MODL_law_r_data* run = MODL_law_pm_2_rd(law, &error);
  int id = 0;
  if (run && error == 0) {
    OZ_CURVE_struct_s* own = run->spine;
    run->spine = spine;
    id = MODL_law_rd_ini(run, &error);
    run->spine = own;
  }
  MODL_law_rd_free(run);
  if (id == 0 && *code == 0) *code = error ? error : SFLANGE_ERR_law_register;
  return id;
}

// The side of a face's edges: the neighbour across the first edge on it.
int NeighbourFace(int face, int side) { return SFLANGE_ask_neighbour_face(face, side); }

// The body's faces row by row (see SFLANGE_label_body); the kernel's order
// when the walk does not meet every face.
std::vector<int> OrderFaces(const std::vector<int>& faces) {
  const size_t n = faces.size();
  int f = faces[0];
  for (int side : {1, 3})
    for (size_t k = 0; k + 1 < n; ++k) {
      const int next = NeighbourFace(f, side);
      if (!next) break;
      f = next;
    }
  std::vector<int> out;
  const int first_corner = f;
  int corner = f;
  while (out.size() <= n) {
    int at = corner;
    do {
      out.push_back(at);
      at = NeighbourFace(at, 4);
    } while (at && at != corner && out.size() <= n);
    corner = NeighbourFace(corner, 2);
    if (!corner || corner == first_corner) break;
  }
  return out.size() == n ? out : faces;
}

// The side code of an open edge from the surface parameters of its middle
// point: -3 / -4 at u 0 / 1, -1 / -2 at v 0 / 1, else 0.
int SideCode(int face, int edge) {
  int curve = 0, curve_class = 0, surface = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s interval{};
  logical sense = true;
  if (KernelCode([&] { return VX_EDGE_ask_geometry(edge, true, &curve, &curve_class, ends, &interval, &sense); }) != 0 ||
      !curve || KernelCode([&] { return VX_FACE_ask_surf(face, &surface); }) != 0)
    return 0;
  VX_VECTOR_s mid{};
  if (KernelCode([&] { return VX_CURVE_eval(curve, 0.5 * (interval.low + interval.high), 0, &mid); }) != 0) return 0;
  int result = 0;
  VX_range_1_r_s range{};
  if (KernelCode([&] { return VX_GEOM_range_vector(surface, &mid, nullptr, &result, &range); }) != 0 ||
      result != VX_range_result_found_c)
    return 0;
  const double u = range.end.parameters[0], v = range.end.parameters[1];
  if (std::fabs(u) < 0.001) return -3;
  if (std::fabs(1.0 - u) < 0.001) return -4;
  if (std::fabs(v) < 0.001) return -1;
  if (std::fabs(1.0 - v) < 0.001) return -2;
  return 0;
}

// The first section builder of a profile, 0 without one.
tag_t FirstCollector(const CM_profile* profile) {
  return profile && OM_vask_array_length(profile, CM_profile::collectorsAttId) > 0
             ? OM_ask_tag_elem(profile, CM_profile::collectorsAttId, 0)
             : 0;
}

// The edited record's first profile in place of the stored control profile
// (nothing changes when it is the same one). The old one is unlinked and
// deleted, with its section builders when by_sections and the new profile
// stands on other builders; beside a parent the record's profile is deleted too.
void ReplaceControl(FEATURE_RECORD* record, P* p, SFLANGE_data_t* d, bool by_sections) {
  CM_profile* old = Control(p, 0);
  CM_profile* now = d->profiles ? d->profiles[0] : nullptr;
  if (d->flange_type == 0 && old && old == now) return;
  if (old) {
    CMP_fix_up_links(2, record, old);
    OM_set_pointer_elem(p, P::control_curvesAttId, 0, nullptr);
    OM_vset_array_length(p, P::control_curvesAttId, 0, 0);
    if (by_sections && FirstCollector(old) != FirstCollector(now))
      CMP_delete_profile_and_collectors(0, record, old);
    else
      CMP_delete_profile(0, record, old);
  }
  if (d->flange_type == 0 && now) {
    OM_vset_array_length(p, P::control_curvesAttId, 1, 0);
    OM_set_pointer_elem(p, P::control_curvesAttId, 0, now);
    CMP_fix_up_links(1, record, now);
  } else if (d->flange_type != 0 && old && now) {
    CMP_delete_profile(0, record, now);
    d->profiles[0] = nullptr;
  }
}

// Each law the record changed swapped into the parameters.
void SwapLaws(FEATURE_RECORD* record, P* p, SFLANGE_data_t* d) {
  for (const LawSlot& l : kLaws) {
    MODL_law* was = LawAt(p, *l.attribute);
    MODL_law* law = d->*l.law;
    if (was == law) continue;
    if (was) {
      MODL_law_fix_up_links(2, record, was);
      Vorn::OM::SetReferencedSubObject(p, *l.attribute, nullptr);
      MODL_law_feat_swap_law(record, was, law);
    }
    Vorn::OM::SetReferencedSubObject(p, *l.attribute, law);
    if (law) MODL_law_fix_up_links(3, record, law);
  }
}

}  // namespace

extern "C" {

int SFLANGE_ask_name(FEATURE_RECORD*, char** name) {
  *name = SM_string_copy(kName);
  return 0;
}

void SFLANGE_store_curve_data(FEATURE_RECORD* record, const SFLANGE_data_t* d) {
  P* p = ParmsOf(record);
  if (!p || !d || !d->start_curve) return;
  const int n = d->base_cont >= 1 && d->base_scale >= 1 && d->edge_curve ? 22 : 17;
  BCURVE_DATA* curves[4] = {d->start_curve, nullptr, nullptr, nullptr};
  curves[1] = d->algorithm_version >= 40 && d->alt_end_curve ? d->alt_end_curve : d->end_curve;
  curves[2] = d->apex_curve;
  if (n == 22) curves[3] = d->edge_curve;
  int ints[4][5] = {};
  double* doubles[4] = {nullptr, nullptr, nullptr, nullptr};
  for (int k = 0; k < 4; ++k)
    if (curves[k]) SFLANGE_convert_bc_2_data(0, &curves[k], ints[k], &doubles[k]);
  std::vector<int> keep = {0, 0};
  if (OM_vask_array_length(p, P::i_dataAttId) >= 2)
    keep = {OM_ask_int_elem(p, P::i_dataAttId, 0), OM_ask_int_elem(p, P::i_dataAttId, 1)};
  OM_vset_array_length(p, P::i_dataAttId, n, 0);
  for (int i = 0; i < n; ++i) OM_set_int_elem(p, P::i_dataAttId, i, i < 2 ? keep[i] : 0);
  int reals = 6;
  for (int k = 0; k < 4; ++k)
    if (2 + 5 * k + 4 < n) {
      for (int j = 0; j < 5; ++j) OM_set_int_elem(p, P::i_dataAttId, 2 + 5 * k + j, ints[k][j]);
      reals += ints[k][4];
    }
  OM_vset_array_length(p, P::r_dataAttId, reals, 0);
  for (int i = 0; i < 3; ++i) {
    OM_set_real_elem(p, P::r_dataAttId, i, d->ref_vector[i]);
    OM_set_real_elem(p, P::r_dataAttId, 3 + i, d->flange_direction[i]);
  }
  int at = 6;
  for (int k = 0; k < 4; ++k) {
    for (int j = 0; doubles[k] && j < ints[k][4]; ++j) OM_set_real_elem(p, P::r_dataAttId, at++, doubles[k][j]);
    SM_free(doubles[k]);
  }
}

int SFLANGE_set_parms(SFLANGE_data_t* d, FEATURE_RECORD* record) {
  P* p = ParmsOf(record);
  if (!p || !d) return SFLANGE_ERR_read;
  char* name = nullptr;
  SFLANGE_ask_name(record, &name);
  FREC_set_type(record, name);
  SM_free(name);
  OM_set_int(p, P::algorithm_versionAttId, d->algorithm_version);
  const tag_t part = PartOf(record);
  for (const ExpSlot& e : kExps) {
    const char* text = d->*e.text ? d->*e.text : EXP_format_value(d->*e.value);
    EXP_expression_t* made = nullptr;
    if (const int code = EXP_create_system_exp(part, text, &made)) return code;
    Vorn::OM::SetReferencedObject(p, *e.attribute, made);
  }
  const double tolerance = ExpValue(p, P::distance_tol_expAttId);
  CM_profile* stored = nullptr;
  OM_vset_array_length(p, P::control_curvesAttId, d->flange_type == 0 ? 1 : 0, 0);
  if (d->flange_type == 0 && d->curve_count != 0 && d->profiles && d->profiles[0]) {
    CMP_profile_s selection;
    CMP_reset_cmp_profile(&selection);
    int code = CMP_create_cmp_profile(&selection);
    if (code == 0) code = CMP_set_cmp_from_cm(&selection, d->profiles[0]);
    if (code == 0) stored = CMP_set_cm_from_cmp(&selection, 0, 0, record, tolerance, 1);
    CMP_free_cmp_profile(&selection);
    if (code != 0) return code;
    if (stored) {
      OM_set_pointer_elem(p, P::control_curvesAttId, 0, stored);
      CMP_fix_up_links(1, record, stored);
    }
  }
  OM_set_tag(p, P::base_collectorAttId, d->base_collector);
  if (d->ref_collector) OM_set_tag(p, P::ref_collectorAttId, d->ref_collector);
  if (d->flange_type != 0) OM_set_pointer(p, P::parent_frecAttId, d->parent_frec);
  int result = 0;
  for (const LawSlot& l : kLaws) {
    MODL_law* law = d->*l.law;
    if (!law) {
      Vorn::OM::SetReferencedSubObject(p, *l.attribute, nullptr);
      continue;
    }
    // The law runs along the control profile, not a spine of its own.
    if (auto* spine = Vorn::OM::AskPointerAs<CM_profile>(law, MODL_law::spineAttId)) {
      Vorn::OM::SetReferencedSubObject(law, MODL_law::spineAttId, nullptr);
      CMP_delete_profile(0, record, spine);
    }
    Vorn::OM::SetReferencedSubObject(p, *l.attribute, law);
    MODL_law_fix_up_links(1, record, law);
    if (stored) {
      int error = 0;
      MODL_law_sp_regist(law, stored, &error);
      result = error;
    }
  }
  SetInts(p, d);
  const int n = d->base_cont >= 1 && d->base_scale >= 1 ? 22 : 17;
  ResetCache(p, d, n);
  SFLANGE_store_curve_data(record, d);
  return result;
}

void SFLANGE_populate_parms(FEATURE_RECORD* record, int mode, SFLANGE_data_t** data, int* error) {
  const bool keep_on_failure = *error == -1;
  *error = 0;
  SFLANGE_init_api_data(0, data);
  SFLANGE_data_t* d = *data;
  P* p = ParmsOf(record);
  int e = 0;
  auto fail = [&](int code) {
    if (e == 0) e = code;
  };
  if (!p) {
    fail(SFLANGE_ERR_bad_parent);
  } else {
    for (const ExpSlot& x : kExps) {
      Vorn::EXP_expression* exp = ExpAt(p, *x.attribute);
      const char* text = exp ? EXP_ask_exp_str_of_exp(exp) : nullptr;
      SM_free(d->*x.text);
      d->*x.text = SM_string_copy(text ? text : "");
      d->*x.value = exp ? EXP_ask_value_of_exp(exp) : 0.0;
    }
    const double tol = d->distance_tol;
    d->algorithm_version = p->algorithm_version;
    d->flange_type = p->flange_type;
    CM_profile* control = d->flange_type == 0 && mode == 0 ? Control(p, 0) : nullptr;
    for (const LawSlot& l : kLaws) {
      d->*l.law = LawAt(p, *l.attribute);
      if (!control || !(d->*l.law)) continue;
      if (d->algorithm_version >= 40) {
        const double zero = 0.0;
        MODL_law_set_tolerances(d->*l.law, &tol, &zero, &tol, &tol);
      }
      int err = 0;
      d->*l.id = MODL_law_sp_regist(d->*l.law, control, &err);
      if (d->*l.id == 0 || err != 0) fail(SFLANGE_ERR_law_register);
    }
    const int controls = std::min(2, OM_vask_array_length(p, P::control_curvesAttId));
    d->profiles = static_cast<CM_profile**>(SM_calloc(2, sizeof(CM_profile*)));
    int count = 0;
    for (int i = 0; i < controls; ++i) {
      CM_profile* profile = Control(p, i);
      if (!profile) continue;
      if (mode == 0) {
        const int code = UpdateProfile(record, profile, tol, d->algorithm_version);
        if (code != 0 && d->algorithm_version >= 40) {
          fail(SFLANGE_ERR_profile);
          break;
        }
        if (code != 0) fail(code);
      }
      d->curves[i] = ProfileCurve(record, profile, tol);
      if (!d->curves[i]) fail(SFLANGE_ERR_profile);
      d->profiles[i] = profile;
      ++count;
    }
    d->curve_count = count;
    d->base_collector = p->base_collector;
    const std::vector<int> base = KernelFaces(p->base_collector);
    if (base.empty()) fail(SFLANGE_ERR_no_base_face);
    if (!base.empty()) {
      d->base_faces = CopyInts(base);
      d->base_face_count = static_cast<int>(base.size());
    }
    d->ref_collector = p->ref_collector;
    if (p->ref_collector) {
      const std::vector<int> ref = KernelFaces(p->ref_collector);
      if (ref.empty()) fail(SFLANGE_ERR_no_ref_face);
      if (!ref.empty()) {
        d->ref_faces = CopyInts(ref);
        d->ref_face_count = static_cast<int>(ref.size());
      }
    }
    SFLANGE_data_t* parent = nullptr;
    if (d->flange_type != 0) {
      auto* parent_frec = static_cast<FEATURE_RECORD*>(p->parent_frec);
      if (!parent_frec || !ParmsOf(parent_frec)) {
        fail(SFLANGE_ERR_bad_parent);
      } else {
        d->parent_frec = parent_frec;
        // A parent is read in mode 2 only, which reads no parent of its own.
        if (mode != 2) {
          int parent_error = -1;
          SFLANGE_populate_parms(parent_frec, 2, &parent, &parent_error);
          if (parent_error != 0) fail(parent_error);
          if (parent && !parent->start_curve) {
            fail(SFLANGE_ERR_read);
          } else if (parent && controls == 0) {
            d->parent_curve = EVC_create_bcurve(BCEV_copy(parent->start_curve));
            d->curves[0] = EVC_create_bcurve(parent->start_curve);
            parent->start_curve = nullptr;
            d->curve_count = 1;
            if (parent->end_curve) {
              d->curves[1] = EVC_create_bcurve(parent->end_curve);
              parent->end_curve = nullptr;
              d->curve_count = 2;
            }
          }
          if (parent) {
            d->parent_radius_law = parent->radius_law;
            d->parent_radius_law_id = parent->radius_law_id;
          }
        }
      }
    }
    if (d->curves[0]) {
      if (!control)
        for (const LawSlot& l : kLaws)
          if (MODL_law* law = d->*l.law) d->*l.id = RuntimeLaw(law, d->curves[0], &e);
      if (d->base_face_count > 0) {
        const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
          if (d->base_face_count > 1)
            SECSRF__redefine_seed_face(d->curves[0], d->base_face_count, d->base_faces, tol, d->algorithm_version);
          int flipped = 0;
          return d->algorithm_version < 60
                     ? SECSRF__mk_sewed_sheet(d->base_face_count, d->base_faces, 0.45 * tol, &d->base_sheet, &flipped)
                     : SECSRF_mk_sewed_sheet_ver(d->base_face_count, d->base_faces, 0.45 * tol, &d->base_sheet,
                                                 &flipped, d->algorithm_version);
        });
        if (code != 0) {
          fail(SFLANGE_ERR_sewing);
          d->base_sheet = 0;
        }
      }
      if (d->base_sheet) {
        const OZ_CURVE_struct_s* c = d->curves[0];
        double point[3];
        if (evcrve(c, 0, c->range[0] + 0.5 * c->range[1], point) == 0 &&
            SECSRF_compare_nor_flip(point, d->base_face_count, d->base_faces, d->base_sheet))
          fail(KI_negent(d->base_sheet));
      }
    } else if (mode != 2) {
      fail(SFLANGE_ERR_no_control_curve);
    }
    d->ref_dir = p->ref_dir;
    d->flip_dir = p->flip_dir;
    d->flip_side = p->flip_side;
    d->output_type = p->output_type;
    d->merge = p->merge;
    d->trim = p->trim;
    d->extend = p->extend;
    d->loft_method = p->loft_method;
    d->smart_dir = p->smart_dir;
    d->base_cont = p->base_cont;
    d->flange_cont = p->flange_cont;
    d->base_scale = p->base_scale;
    d->flange_scale = p->flange_scale;
    const int ni = std::min(22, OM_vask_array_length(p, P::i_dataAttId));
    std::vector<int> ints(22, 0);
    for (int i = 0; i < ni; ++i) ints[i] = OM_ask_int_elem(p, P::i_dataAttId, i);
    d->section_side = ints[1];
    const int nr = OM_vask_array_length(p, P::r_dataAttId);
    for (int i = 0; i < 3 && nr >= 6; ++i) {
      d->ref_vector[i] = OM_ask_real_elem(p, P::r_dataAttId, i);
      d->flange_direction[i] = OM_ask_real_elem(p, P::r_dataAttId, 3 + i);
    }
    if (mode == 2) {
      int at = 6;
      auto read = [&](int first, BCURVE_DATA** slot) {
        const int count = ints[first + 4];
        if (count <= 0 || at + count > nr) return;
        std::vector<double> values(count);
        for (int i = 0; i < count; ++i) values[i] = OM_ask_real_elem(p, P::r_dataAttId, at + i);
        at += count;
        double* pointer = values.data();
        SFLANGE_convert_bc_2_data(1, slot, &ints[first], &pointer);
      };
      if (ints[2] > 0) {
        read(2, &d->start_curve);
        read(7, &d->end_curve);
      }
      if (ints[12] > 0) read(12, &d->apex_curve);
      if (ni == 22 && ints[17] > 0) read(17, &d->edge_curve);
    }
    if (d->smart_dir) {
      double v[3] = {0, 0, 0};
      if (DIRR_ask_direction(d->smart_dir, v) == 0) {
        const double l = Vorn::Math::length(v);
        for (int i = 0; i < 3 && l > 0; ++i) d->ref_vector[i] = v[i] / l;
      }
    }
    if (parent) {
      d->parent_flip_dir = parent->flip_dir;
      d->parent_flip_side = parent->flip_side;
      d->parent_ref_dir = parent->ref_dir;
      d->parent_section_side = parent->section_side;
      d->parent_radius = parent->radius;
      for (int i = 0; i < 3; ++i) d->parent_flange_direction[i] = parent->flange_direction[i];
      if (d->flange_type == 1 && d->ref_dir == 4)
        for (int i = 0; i < 3; ++i) d->ref_vector[i] = parent->ref_vector[i];
      SFLANGE_init_api_data(1, &parent);
    }
  }
  *error = e;
  if (e != 0 && !keep_on_failure) FreeRecord(data);
}

int SFLANGE_update_body(FEATURE_RECORD* record, int mode, int* body, SFLANGE_data_t** data) {
  *body = 0;
  if (SUP_is_feature_suppressed(record) && !SUP_is_edu_suppressed_frec(record)) return 0;
  P* p = ParmsOf(record);
  if (!p) return SFLANGE_ERR_read;
  if (CM_profile* control = Control(p, 0)) {
    const double d = ExpValue(p, P::distance_tol_expAttId);
    if (UpdateProfile(record, control, d, p->algorithm_version) != 0) return SFLANGE_ERR_read;
  }
  int error = 0;
  SFLANGE_populate_parms(record, mode, data, &error);
  if (error != 0) return SFLANGE_ERR_read;
  SFLANGE_data_t* d = *data;
  int mark = 0;
  if (const int code = CMERR_set_temp_undo_mark(&mark, "SFLANGE_update_body")) return code;
  const bool tube = d->output_type == 1;
  int code = 0;
  BSURF_DATA* surface = tube ? SFLANGE_create_tube(d, &code) : SFLANGE_update_flange(d, &code);
  if (code != 0) code = SFLANGE_error_decode(d, tube, code);
  if (surface) {
    if (code == 0) {
      const double tolerances[2] = {d->distance_tol, 0.0};
      int made = 0, failure = 0;
      SFLANGE_cre_body_from_bs(surface, tolerances, &made, d->algorithm_version, &failure);
      if (failure != 0 || made == 0)
        code = SFLANGE_ERR_body;
      else
        *body = made;
    }
    ev4350(surface);
    if (code == 0) SFLANGE_store_curve_data(record, d);
  }
  if (code != 0) {
    *body = 0;
    CMERR_undo_and_delete_mark(&mark, "SFLANGE_update_body");
  } else {
    UNDO_WB_delete_mark(mark, "SFLANGE_update_body");
  }
  return code;
}

int SFLANGE_create_body(FEATURE_RECORD* record, int mode, int* body) {
  *body = 0;
  FREC_set_sign(record, 1);
  // The laws are cancelled and the record freed also when an exception passes.
  struct Update {
    SFLANGE_data_t* d = nullptr;
    ~Update() { FreeRecord(&d); }
  } update;
  // A labelling that fails leaves the record with the body it had.
  Vorn::UndoMark<UNDO_WB_invisible> mark("SFLANGE_create_body");
  if (!mark.is_set()) return mark.error();
  int made = 0;
  int code = SFLANGE_update_body(record, 0, &made, &update.d);
  if (code == 0 && made != 0) {
    const int previous = FREC_ask_tool_body(record);
    logical alive = false;
    if (previous && previous != made && VX_ENTITY_is(previous, &alive) == 0 && alive)
      KernelCode([&] { return VX_ENTITY_delete(1, &previous); });
    FREC_set_tool_body(record, made);
    code = SFLANGE_label_body(record, made, nullptr, ParmsOf(record)->algorithm_version);
    if (code == 0 && mode <= 1) FREC_set_frec_version(record, 2);
    if (code == 0) *body = made;
  }
  if (code == 0) mark.keep();
  return code;
}

int SFLANGE_apply_feature(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  P* p = ParmsOf(record);
  if (!p) return SFLANGE_ERR_read;
  // The trim follows the flange's own body and its curve cache: an update
  // applies after both are made; a creation applies before and trims once
  // they are (SFLANGE_create_frec).
  const int tool = FREC_ask_tool_body(record);
  logical alive = false;
  if (tool != 0)
    if (const int code = KernelCode([&] { return VX_ENTITY_is(tool, &alive); })) return code;
  const bool made = tool != 0 && alive;
  if (p->trim && made && OM_vask_array_length(p, P::i_dataAttId) >= 17 && OM_ask_int_elem(p, P::i_dataAttId, 2) > 0)
    if (const int code = TrimBaseFaces(record, mode)) return code;
  if (const int code = FREC_delete_feature_tag(record)) return code;
  // A refused union keeps the body as the record's tool body.
  const int code = BOOLEAN_new_body(record, mode);
  if (code == 0) FREC_set_tool_body(record, 0);
  return code;
}

int SFLANGE_ask_neighbour_face(int face, int side) {
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (KernelCode([&] { return VX_FACE_ask_edges(face, &n, edges.out()); }) != 0) return 0;
  for (int i = 0; i < n; ++i) {
    if (SFLANGE_ask_edge_side(face, edges[i]) != side) continue;
    int m = 0;
    Vorn::KernelArray<int> faces;
    if (KernelCode([&] { return VX_EDGE_ask_faces(edges[i], &m, faces.out()); }) != 0) return 0;
    for (int k = 0; k < m; ++k)
      if (faces[k] != face) return faces[k];
    return 0;
  }
  return 0;
}

int SFLANGE_ask_edge_side(int face, int edge) {
  logical is_box = false;
  VX_UVBOX_s box{};
  if (KernelCode([&] { return VX_FACE_is_uvbox(face, &is_box, &box); }) != 0 || !is_box) return -1;
  const double u_low = box.param[0], v_low = box.param[1], u_high = box.param[2], v_high = box.param[3];
  int surface = 0, curve = 0, curve_class = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s interval{};
  logical sense = true;
  VX_PARAM_sf_s params[2];
  if (KernelCode([&] { return VX_FACE_ask_surf(face, &surface); }) != 0 ||
      KernelCode([&] { return VX_SURF_ask_params(surface, params); }) != 0 ||
      KernelCode([&] { return VX_EDGE_ask_geometry(edge, true, &curve, &curve_class, ends, &interval, &sense); }) != 0)
    return -1;
  auto degenerate = [](const VX_PARAM_sf_s& q) {
    return q.s_bound == VX_PARAM_bound_degenerate_c || q.e_bound == VX_PARAM_bound_degenerate_c;
  };
  if ((degenerate(params[0]) || degenerate(params[1])) && curve) {
    const double t[2] = {interval.low + 0.2 * (interval.high - interval.low),
                         interval.low + 0.8 * (interval.high - interval.low)};
    for (int k = 0; k < 2; ++k)
      if (KernelCode([&] { return VX_CURVE_eval(curve, t[k], 0, &ends[k]); }) != 0) return -1;
  }
  double uv[2][2];
  for (int k = 0; k < 2; ++k) {
    int result = 0;
    VX_range_1_r_s range{};
    if (KernelCode([&] { return VX_GEOM_range_vector(surface, &ends[k], nullptr, &result, &range); }) != 0 ||
        result != VX_range_result_found_c)
      return -1;
    uv[k][0] = range.end.parameters[0];
    uv[k][1] = range.end.parameters[1];
  }
  auto periodic = [](const VX_PARAM_sf_s& q) {
    return q.periodic == VX_PARAM_periodic_yes_c || q.periodic == VX_PARAM_periodic_seamless_c;
  };
  const double v_side = std::fabs(uv[0][1] - v_low) < std::fabs(uv[0][1] - v_high) ? 3 : 4;
  if (periodic(params[0])) return static_cast<int>(v_side);
  if (!periodic(params[1])) {
    const double tol = 1e-6 * pxsfac[0];
    const bool u_moves = std::fabs(uv[0][0] - uv[1][0]) >= tol, v_moves = std::fabs(uv[0][1] - uv[1][1]) >= tol;
    if (u_moves && v_moves) return -1;
    if (u_moves) return static_cast<int>(v_side);
    if (!v_moves) return -1;
  }
  return std::fabs(uv[0][0] - u_low) < std::fabs(uv[0][0] - u_high) ? 1 : 2;
}

int SFLANGE_label_body(FEATURE_RECORD* record, int body, const int*, int version) {
  int n = 0;
  Vorn::KernelArray<int> listed;
  if (KernelCode([&] { return VX_BODY_ask_faces(body, &n, listed.out()); }) != 0) return SFLANGE_ERR_label;
  std::vector<int> faces(listed.get(), listed.get() + n);
  if (n == 0) return 0;
  if (n > 1 && version >= 90) faces = OrderFaces(faces);
  int code = 0;
  const int caught = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    for (int i = 0; i < n; ++i) {
      const int number = version >= 90 ? i + 1 : 1;
      const FREF_face_label_s_t label{record, number, 0};
      FREF_set_face_label_of_face(faces[i], &label);
      int m = 0;
      Vorn::KernelArray<int> edges;
      if (KernelCode([&] { return VX_FACE_ask_edges(faces[i], &m, edges.out()); }) != 0) continue;
      for (int k = 0; k < m; ++k) {
        int count = 0;
        Vorn::KernelArray<int> edge_faces;
        if (KernelCode([&] { return VX_EDGE_ask_faces(edges[k], &count, edge_faces.out()); }) != 0 || count != 1)
          continue;
        const int side = SideCode(faces[i], edges[k]);
        if (side == 0) {
          ERROR_note(__FILE__, __LINE__, "%s", ERROR_decode(SFLANGE_ERR_label));
          code = SFLANGE_ERR_label;
          return code;
        }
        const EREF_edge_label_s_t label{record, record, number, side, 0};
        EREF_set_edge_label_of_edge(edges[k], &label);
      }
    }
    return 0;
  });
  if (caught != 0 && code == 0) {
    CMERR_print_error(caught);
    code = SFLANGE_ERR_label;
  }
  return code;
}

int SFLANGE_create_frec(SFLANGE_data_t* data, FEATURE_RECORD** record) {
  *record = nullptr;
  if (!data) return SFLANGE_ERR_read;
  const int memory = SM_set_mark();
  int error = 0;
  const int mark = UNDO_WB_set_mark(1, "SFLANGE_create_frec", &error);
  if (error != 0 || mark == 0) {
    SM_free_to_mark(memory);
    ERROR_note(__FILE__, __LINE__, "Failed to set mark = code %d", error);
    return error ? error : UNDO_ERR_bad_mark;
  }
  FEATURE_RECORD* made = nullptr;
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    if (const int c = CM_create_frec(P::ThisClassId, &made)) return c;
    if (const int c = SFLANGE_set_parms(data, made)) return c;
    if (const int c = CM_include_frec(made, true)) return c;
    if (const int c = CM_apply_frec(made, true)) return c;
    // The feature core applies before it makes the body: the base faces are
    // trimmed once the body and its curve cache are there.
    return ParmsOf(made)->trim ? TrimBaseFaces(made, 1) : 0;
  });
  if (code != 0) {
    int m = mark;
    CMERR_undo_and_delete_mark(&m, "SFLANGE_create_frec");
  } else {
    UNDO_WB_delete_to_mark(mark, "SFLANGE_create_frec");
    *record = made;
  }
  // Laws registered on the control profile hold memory of the mark: a
  // creation that stopped before its update still has them registered.
  MODL_law_cancel(0);
  SM_free_to_mark(memory);
  return code;
}

int SFLANGE_edit_frec(SFLANGE_data_t* d, FEATURE_RECORD* record) {
  P* p = ParmsOf(record);
  if (!p || !d) return SFLANGE_ERR_read;
  const tag_t part = PartOf(record);
  for (const ExpSlot& e : kExps)
    if (Vorn::EXP_expression* exp = ExpAt(p, *e.attribute)) EXP_edit_exp(part, exp, EXP_format_value(d->*e.value));
  ReplaceControl(record, p, d, true);
  SetInts(p, d);
  OM_set_tag(p, P::smart_dirAttId, d->smart_dir);
  ResetCache(p, d, 12);
  const tag_t base = p->base_collector;
  OM_set_tag(p, P::base_collectorAttId, d->base_collector);
  if (base && d->base_collector && base != d->base_collector) UPDATE_log_entity_to_delete(base);
  const tag_t ref = p->ref_collector;
  OM_set_tag(p, P::ref_collectorAttId, d->ref_collector);
  if (ref && d->ref_collector && ref != d->ref_collector) UPDATE_log_entity_to_delete(ref);
  OM_set_pointer(p, P::parent_frecAttId, d->flange_type != 0 ? d->parent_frec : nullptr);
  SwapLaws(record, p, d);
  OM_set_int(p, P::algorithm_versionAttId, 90);
  OM_set_int(p, P::loft_methodAttId, d->loft_method);
  UPDATE_log_object_to_update(record);
  return 0;
}

int SFLANGE_modify_parms(SFLANGE_data_t* d, FEATURE_RECORD* record) {
  P* p = ParmsOf(record);
  if (!p || !d) return SFLANGE_ERR_read;
  const tag_t part = PartOf(record);
  for (const ExpSlot& e : kExps) {
    Vorn::EXP_expression* exp = ExpAt(p, *e.attribute);
    if (!exp) continue;
    double value = 0.0;
    const char* text = d->*e.text ? d->*e.text : "";
    if (const int code = EXP_ask_value_of_exp_str(part, text, &value)) {
      CMERR_print_error(code);
      return code;
    }
    if (std::fabs(value - EXP_ask_value_of_exp(exp)) > 1e-10) EXP_edit_exp(part, exp, EXP_format_value(value));
  }
  ReplaceControl(record, p, d, false);
  SetInts(p, d);
  OM_set_tag(p, P::smart_dirAttId, d->smart_dir);
  ResetCache(p, d, 12);
  if (p->base_collector != d->base_collector) {
    if (p->base_collector) UPDATE_log_entity_to_delete(p->base_collector);
    OM_set_tag(p, P::base_collectorAttId, d->base_collector);
  }
  if (d->flange_type != 0 && d->parent_frec) OM_set_pointer(p, P::parent_frecAttId, d->parent_frec);
  SwapLaws(record, p, d);
  OM_set_int(p, P::algorithm_versionAttId, d->algorithm_version);
  return 0;
}

static int SFLANGE_copy(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  P* from = ParmsOf(source);
  if (!from || !copy) return SFLANGE_ERR_copy_parent;
  if (!FREC_ask_parms_of_frec(copy))
    Vorn::OM::SetReferencedSubObject(copy, FEATURE_RECORD::parmsAttId, CM_create_object(P::ThisClassId));
  const int code = CMCP_copy_subobject(FREC_ask_parms_of_frec(copy), closure);
  P* to = ParmsOf(copy);
  if (CM_profile* control = to ? Control(to, 0) : nullptr) {
    const tag_t builder = FirstCollector(control);
    if (builder && SC_ask_sc_class(builder) != 0) {
      const double tolerances[2] = {ExpValue(to, P::distance_tol_expAttId), ExpValue(to, P::angle_tol_expAttId)};
      CM_profile* slot = control;
      CMP_build_cm_profile_from_section_builder(builder, false, false, tolerances, false, 2, &slot);
    }
  }
  if (code != 0) return code;
  if (to && to->flange_type != 0 && !ParmsOf(static_cast<FEATURE_RECORD*>(to->parent_frec)))
    return SFLANGE_ERR_copy_parent;
  return 0;
}

static int SFLANGE_process_delete_links(FEATURE_RECORD* record, bool dumbify, Vorn::OM::Set* deleted) {
  P* p = ParmsOf(record);
  if (!p || !deleted || deleted->IsMember(record)) return 0;
  int level = 0;
  if (p->base_collector && deleted->IsMember(p->base_collector))
    level = 1;
  else if ((p->ref_collector && deleted->IsMember(p->ref_collector)) ||
           (p->parent_frec && deleted->IsMember(p->parent_frec)))
    level = 2;
  if (level == 0)
    for (int i = 0; i < OM_vask_array_length(p, P::control_curvesAttId) && level == 0; ++i)
      if (CM_profile* c = Control(p, i); c && MODL_law_is_cmp_dep_del(c, 1, deleted)) level = 1;
  if (level == 0 && p->smart_dir && SO_is_so(p->smart_dir)) {
    int n = 0;
    Vorn::PoolArray<tag_t> parents;
    CMCP_ask_so_ui_parents_2(p->smart_dir, OM_ask_object_tag(record), false, &n, parents.out());
    for (int i = 0; i < n && level == 0; ++i)
      if (parents[i] && deleted->IsMember(parents[i])) level = 2;
  }
  if (level == 0) return 0;
  if (level == 1 && dumbify && !SUP_is_feature_suppressed(record) && DELETE_CM_dumbify_feature()) {
    int error = 0;
    convert_to_brep_feature(record, &error);
    if (error == 0) return 0;
  }
  deleted->Insert(record);
  return 0;
}

int SFLANGE_ask_ui_parent_list(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  P* p = ParmsOf(record);
  if (!p) return 0;
  const tag_t part = PartOf(record);
  auto append = [&](const char* label, tag_t tag, bool collector) {
    *parents = static_cast<CMCP_parent_select_c*>(SM_realloc(*parents, (*count + 1) * sizeof(CMCP_parent_select_c)));
    CMCP_parent_select_c& e = (*parents)[*count];
    CMCP_init_cmcp_parent_select(&e);
    std::snprintf(e.label, sizeof e.label, "%s", label);
    e.tag = tag;
    if (collector) e.collectorClass = SC_ask_sc_class(tag);
    CMCP_ask_triple_of_tag(tag, &e);
    if (PART_ask_part_of_object(tag) != part) e.partFlag = 3;
    ++*count;
  };
  for (int i = 0; i < OM_vask_array_length(p, P::control_curvesAttId); ++i)
    if (CM_profile* c = Control(p, i))
      if (const int code = CMP_ask_section_ui_parents("Control curve", 0, false, c, 4, 5, 103, parents, count)) {
        CMCP_free_cmcp_parent_select_array(*parents, *count);
        *parents = nullptr;
        *count = 0;
        return code;
      }
  if (p->base_collector) append("Base Face", p->base_collector, true);
  if (p->parent_frec) append("Parent feature", OM_ask_object_tag(p->parent_frec), false);
  if (p->ref_collector) append("Reference Face", p->ref_collector, true);
  if (p->ref_dir != 0 && p->smart_dir && SO_is_so(p->smart_dir))
    CMCP_ask_so_ui_parents(p->smart_dir, OM_ask_object_tag(record), false, "Smart Vector", false, 0, 0, parents,
                           count);
  return 0;
}

int SFLANGE_ask_ui_parents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  // A list that fails is freed by the list itself.
  if (const int code = SFLANGE_ask_ui_parent_list(record, parents, count)) return code;
  const Vorn::SflangeParentsOut out(record);
  return 0;
}

int SFLANGE_detach_parents(FEATURE_RECORD* record, SFLANGE_parents_t* parents) {
  if (!parents) return SFLANGE_ERR_read;
  *parents = SFLANGE_parents_t{};
  P* p = ParmsOf(record);
  if (!p) return SFLANGE_ERR_read;
  parents->detached = 1;
  // Each parent is recorded before it leaves, so that a write that raises
  // part way puts back what had gone.
  struct PutBack {
    FEATURE_RECORD* record;
    SFLANGE_parents_t* parents;
    bool done = false;
    ~PutBack() {
      if (!done) SFLANGE_attach_parents(record, parents);
    }
  } put_back{record, parents};
  const int n = OM_vask_array_length(p, P::control_curvesAttId);
  parents->profiles = static_cast<CM_profile**>(SM_calloc(n > 0 ? n : 1, sizeof(CM_profile*)));
  parents->profile_count = n;
  for (int i = 0; i < n; ++i) {
    CM_profile* c = Control(p, i);
    const tag_t builder = c ? FirstCollector(c) : 0;
    if (!builder || SC_ask_sc_class(builder) == 0) continue;
    parents->profiles[i] = c;
    OM_set_pointer_elem(p, P::control_curvesAttId, i, nullptr);
  }
  parents->base_collector = p->base_collector;
  OM_set_tag(p, P::base_collectorAttId, 0);
  parents->ref_collector = p->ref_collector;
  OM_set_tag(p, P::ref_collectorAttId, 0);
  parents->parent_frec = static_cast<FEATURE_RECORD*>(p->parent_frec);
  OM_set_pointer(p, P::parent_frecAttId, nullptr);
  parents->smart_dir = p->smart_dir;
  OM_set_tag(p, P::smart_dirAttId, 0);
  put_back.done = true;
  return 0;
}

int SFLANGE_attach_parents(FEATURE_RECORD* record, SFLANGE_parents_t* parents) {
  if (!parents || !parents->detached) return 0;
  P* p = ParmsOf(record);
  if (!p) return SFLANGE_ERR_read;
  for (int i = 0; i < parents->profile_count; ++i)
    if (parents->profiles[i]) OM_set_pointer_elem(p, P::control_curvesAttId, i, parents->profiles[i]);
  if (parents->base_collector) OM_set_tag(p, P::base_collectorAttId, parents->base_collector);
  if (parents->ref_collector) OM_set_tag(p, P::ref_collectorAttId, parents->ref_collector);
  if (parents->parent_frec) OM_set_pointer(p, P::parent_frecAttId, parents->parent_frec);
  if (parents->smart_dir) OM_set_tag(p, P::smart_dirAttId, parents->smart_dir);
  SM_free(parents->profiles);
  *parents = SFLANGE_parents_t{};
  return 0;
}

static int SFLANGE_ask_parents(FEATURE_RECORD* record, int mode, Vorn::OM::Set* set) {
  P* p = ParmsOf(record);
  if (!p || !set) return 0;
  if (p->parent_frec) set->Insert(p->parent_frec);
  for (int i = 0; i < OM_vask_array_length(p, P::control_curvesAttId); ++i)
    if (CM_profile* c = Control(p, i)) MODL_law_cmp_dependency(c, mode, set);
  for (const LawSlot& l : kLaws)
    if (MODL_law* law = LawAt(p, *l.attribute)) MODL_law_dependency(law, mode, set);
  if (p->smart_dir && SO_is_so(p->smart_dir)) SO_ask_parent_frecs_1(p->smart_dir, true, record, set);
  return 0;
}

// A reference direction hanging on a feature that comes after the flange
// would make the history run backwards: it loses its smart parameters.
static int SFLANGE_fix_corruption(FEATURE_RECORD* record) {
  P* p = ParmsOf(record);
  if (!p || !p->smart_dir || !SO_is_so(p->smart_dir)) return 0;
  const Vorn::TagSetHolder parents;
  SO_ask_parent_frecs_1(p->smart_dir, true, record, parents.get());
  int n = 0;
  Vorn::PoolArray<OM_object_t*> objects;
  OM_flatten_set(parents.get(), &n, objects.out());
  for (int i = 0; i < n; ++i) {
    auto* parent = static_cast<FEATURE_RECORD*>(objects[i]);
    if (parent && !MODL_check_eid_time_stamp(record, parent, 1)) {
      SO_delete_parms(p->smart_dir);
      break;
    }
  }
  return 0;
}

static int SFLANGE_delete_parms(FEATURE_RECORD* record) {
  P* p = ParmsOf(record);
  if (!p) return 0;
  FREC_delete_sections_of_frec(record);
  for (int i = OM_vask_array_length(p, P::control_curvesAttId) - 1; i >= 0; --i)
    if (CM_profile* c = Control(p, i)) {
      OM_set_pointer_elem(p, P::control_curvesAttId, i, nullptr);
      CMP_fix_up_links(2, record, c);
      CMP_delete_profile(0, record, c);
    }
  OM_vset_array_length(p, P::control_curvesAttId, 0, 0);
  for (const AttributeId* a : {&P::radius_lawAttId, &P::length_lawAttId, &P::angle_lawAttId})
    if (MODL_law* law = LawAt(p, *a)) {
      MODL_law_fix_up_links(2, record, law);
      Vorn::OM::SetReferencedSubObject(p, *a, nullptr);
      MODL_law_pm_free(law);
    }
  for (const ExpSlot& e : kExps) Vorn::OM::SetReferencedObject(p, *e.attribute, nullptr);
  return 0;
}

static int SFLANGE_post_load(FEATURE_RECORD* record, int) {
  P* p = ParmsOf(record);
  if (!p) return 0;
  for (int i = 0; i < OM_vask_array_length(p, P::control_curvesAttId); ++i)
    if (CM_profile* c = Control(p, i)) CMP_fix_up_links(4, record, c);
  for (const LawSlot& l : kLaws)
    if (MODL_law* law = LawAt(p, *l.attribute)) MODL_law_fix_up_links(3, record, law);
  return 0;
}

static int SFLANGE_ask_exps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  P* p = ParmsOf(record);
  if (!p) return 0;
  std::vector<Vorn::EXP_expression*> e;
  std::vector<char*> n;
  auto law_exps = [&](const AttributeId& a, const char* label) {
    MODL_law* law = LawAt(p, a);
    if (!law) return;
    Vorn::EXP_expression** x = nullptr;
    char** xn = nullptr;
    int k = 0;
    MODL_law_ask_pm_exp(law, &x, &xn, &k);
    for (int i = 0; i < k; ++i) {
      e.push_back(x[i]);
      n.push_back(SM_sprintf("%s %d", nat110(label), i + 1));
      SM_free(xn[i]);
    }
    SM_free(x);
    SM_free(xn);
  };
  law_exps(P::radius_lawAttId, "Radius");
  law_exps(P::length_lawAttId, "Length");
  law_exps(P::angle_lawAttId, "Angle");
  auto single = [&](const AttributeId& a, const char* label) {
    if (Vorn::EXP_expression* x = ExpAt(p, a)) {
      e.push_back(x);
      n.push_back(SM_string_copy(nat110(label)));
    }
  };
  if (p->flange_type != 0) single(P::gap_expAttId, "Gap");
  single(P::distance_tol_expAttId, "Distance Tolerance");
  single(P::angle_tol_expAttId, "Angle Tolerance");
  if (e.empty()) return 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(sizeof(Vorn::EXP_expression*) * e.size()));
  *names = static_cast<char**>(SM_alloc(sizeof(char*) * n.size()));
  for (size_t i = 0; i < e.size(); ++i) (*exps)[i] = e[i], (*names)[i] = n[i];
  *count = static_cast<int>(e.size());
  return 0;
}

static int SFLANGE_check(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  P* p = ParmsOf(record);
  if (!p) return 0;
  auto message = [&](const char* text) { OM_check_message(control, text, static_cast<void*>(record)); };
  if (!p->base_collector) {
    message("SFLANGE record &%p No base face collector");
    return 5;
  }
  if (p->flange_type != 0 && !p->parent_frec) {
    message("SFLANGE record &%p No parent feature");
    return 5;
  }
  auto ends = [](MODL_law* law, double values[2]) {
    int type = 0;
    Vorn::EXP_expression* x[8] = {};
    double v[8] = {};
    MODL_law_read_pm_type(law, &type, x, v);
    values[0] = v[0];
    values[1] = v[1];
    return type;
  };
  double v[2];
  if (MODL_law* law = LawAt(p, P::radius_lawAttId)) {
    if (ends(law, v) < 4 && (v[0] <= 1e-10 || v[1] <= 1e-10))
      message("SFLANGE record &%p RADIUS values are out of range");
  } else if (p->algorithm_version >= 40) {
    message("SFLANGE record &%p does NOT have a RADIUS law");
  }
  if (MODL_law* law = LawAt(p, P::length_lawAttId)) {
    if (ends(law, v) < 4 && p->output_type != 1 && (v[0] <= 1e-10 || v[1] <= 1e-10))
      message("SFLANGE record &%p LENGTH values are out of range");
  } else {
    message("SFLANGE record &%p does NOT have a LENGTH law");
  }
  if (MODL_law* law = LawAt(p, P::angle_lawAttId)) {
    if (ends(law, v) < 4 && p->output_type != 1 && !SECSRF_is_valid_angle(v))
      message("SFLANGE record &%p does NOT have a valid ANGLE law");
  } else {
    message("SFLANGE record &%p does NOT have an ANGLE law");
  }
  if (p->flange_type == 0 && !Control(p, 0)) message("SFLANGE record &%p does NOT have base curves");
  return 0;
}

void SFLANGE_init_method(void) {
  const int c = P::ThisClassId;
  FMI_set_create_body(c, SFLANGE_create_body);
  FMI_set_apply_feature(c, SFLANGE_apply_feature);
  FMI_set_ask_name(c, SFLANGE_ask_name);
  FMI_set_ask_parents(c, SFLANGE_ask_parents);
  FMI_set_delete(c, SFLANGE_delete_parms);
  FMI_set_post_load(c, SFLANGE_post_load);
  FMI_set_ask_exps(c, SFLANGE_ask_exps);
  FMI_set_check(c, SFLANGE_check);
  FMI_set_process_delete_links(c, SFLANGE_process_delete_links);
  FMI_set_ui_parents(c, SFLANGE_ask_ui_parents);
  FMI_set_copy(c, SFLANGE_copy);
  FMI_set_fix_corruption(c, SFLANGE_fix_corruption);
  FMA_set_can_be_instanced(c, false);
  FMA_set_can_be_converted(c, true);
  FMA_set_can_be_moved(c, false);
}

}  // extern "C"
