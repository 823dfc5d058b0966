// The silhouette flange family in the feature core: creation and editing
// from a working record, the parameters read back, the update body and its
// labels and the curve cache.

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
#include "foundry/referenced.h"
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
#include "surfaces/section/flange/sflange_method_internal.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "surfaces/section/flange/sflange_storage.h"
#include "surfaces/section/flange/sflange_surface.h"
#include "surfaces/section/flange/sflange_trim.h"
#include "vorn/MODL_law.h"
#include "vorn/SFLANGE_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "surfaces/section/flange/sflange_method_steps.h"

using namespace sflange_method;

namespace sflange_method_steps {

// Copies the plain options of the working record into the parameters. Expressions, profiles,
// collectors and laws are left to the callers, which store them in their own ways.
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
  // Without a reference direction the stored tag is cleared. The two editing functions write the
  // tag once more after this call.
  OM_set_tag(p, P::smart_dirAttId, d->ref_dir ? d->smart_dir : 0);
  OM_set_int(p, P::base_contAttId, d->base_cont);
  OM_set_int(p, P::flange_contAttId, d->flange_cont);
  OM_set_int(p, P::base_scaleAttId, d->base_scale);
  OM_set_int(p, P::flange_scaleAttId, d->flange_scale);
}

// i_data of n elements (curve count, section side, zeros) and r_data of 19
// (reference vector, flange direction, zeros).
void ResetCache(P* p, const SFLANGE_data_t* d, int n) {
  // n must be at least 2, for the two elements set below. The callers pass 12, 17 or 22; 17 and 22
  // leave room for three or four curve headers of five integers after the first two elements.
  OM_vset_array_length(p, P::i_dataAttId, n, 0);
  // The zero in element 2 matters: SFLANGE_apply_feature reads it as "no curve cached" and does
  // not trim.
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
  // Null references and references without a kernel face are dropped, so positions in the result
  // need not match those in the collector.
  for (int i = 0; i < n; ++i)
    if (const int face = refs[i] ? ASSO_ask_kv_tag_of_fref(refs[i]) : 0) out.push_back(face);
  return out;
}

int* CopyInts(const std::vector<int>& v) {
  // One element more than needed, so that an empty list still asks for a non-zero size. The extra
  // element is not set, and the caller has to know the length.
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
  // For d = 0.01 the first try runs with (0.005, 0, 0.005, 0.005) and the retry with (0.01, 0,
  // 0.005, 0.005): only the first tolerance is loosened.
  const double tolerances[4] = {d / 2, 0.0, d / 2, d / 2};
  int error = 0;
  int code = CMP_update_frec_profile(true, 1, record, profile, 0, tolerances, 4, 0, 0, &error);
  // A failure can come back as the return value or through the error argument; the return value
  // wins, and the argument counts only when the call itself returned 0.
  if (code == 0) code = error;
  if (code != 0 && version >= 40) {
    const double retry[4] = {d, 0.0, d / 2, d / 2};
    // Cleared so that the error of the first try is not taken for one of the retry.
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
  // A profile without curves is not an error here: the joining is skipped and the caller gets
  // null.
  if (error == 0 && curves.num_curves > 0) out = convert_profile_2_cv(&curves, d, &error);
  // Released on success and failure alike; the zero-initialised struct makes it well defined even
  // when nothing was assigned.
  PROFILE_CURVES_free(&curves);
  return error == 0 ? out : nullptr;
}

void FreeRecord(SFLANGE_data_t** data) {
  // The laws go first, then the record. The destructors of Reading and Update call this too,
  // possibly with *data still null when the reading stopped early.
  MODL_law_cancel(0);
  SFLANGE_init_api_data(1, data);
}

// The face reference of a base face (a kernel face), null when none.
Vorn::CM_reference* BaseFaceReference(int face) {
  // Two lookups in a row: kernel face to entity, entity to reference. Either can come up empty,
  // and callers must expect null.
  const tag_t entity = pxlook(face);
  return entity ? ASSO_lookup_into_eid_ref_map(entity) : nullptr;
}

// The untouched bodies of the root features behind the base faces are kept
// before the faces are trimmed: the root of the body a face lies in, and
// those of the bodies of the face reference's owner.
void SFLANGE_save_base_pristine_bodies(const SFLANGE_data_t* d) {
  // Takes a null body reference, so the loops below can pass on what they get. A root that cannot
  // be optimized is passed over.
  const auto save = [](Vorn::BREF* bref) {
    FEATURE_RECORD* root = bref ? BREF_ask_root_frec_of_bref(bref) : nullptr;
    if (root && FREC_can_optimize_pristine_body(root)) FREC_save_pristine_body(root);
  };
  for (int i = 0; i < d->base_face_count; ++i) {
    Vorn::CM_reference* reference = BaseFaceReference(d->base_faces[i]);
    // Besides leaving out other kinds of reference, this test is what makes the static_cast to
    // FACE_REFERENCE below valid.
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
  // Holds each owning feature once, however many base faces it has, and never the record itself,
  // which would otherwise be noted as modifying itself.
  std::vector<FEATURE_RECORD*> owners;
  for (int i = 0; i < d->base_face_count; ++i) {
    Vorn::CM_reference* reference = BaseFaceReference(d->base_faces[i]);
    Vorn::BREF* bref = reference ? CM_reference_ask_top_bref(reference, record) : nullptr;
    FEATURE_RECORD* latest = bref ? BREF_ask_latest_frec_of_bref(bref, record) : nullptr;
    if (latest && latest != record && std::find(owners.begin(), owners.end(), latest) == owners.end())
      owners.push_back(latest);
  }
  // Example: the record modified A and B before, and the faces now belong to B and C. B is struck
  // from owners as already recorded, A is let go, and the last loop adds C alone. With mode 0 the
  // earlier ones are not looked at and B and C are both added.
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
  // Frees the working record and cancels its laws on every way out of the function, early returns
  // included.
  struct Reading {
    SFLANGE_data_t* d = nullptr;
    ~Reading() { FreeRecord(&d); }
  } reading;
  int error = 0;
  SFLANGE_populate_parms(record, 2, &reading.d, &error);
  if (error != 0 || !reading.d) return SFLANGE_ERR_read;
  const SFLANGE_data_t* d = reading.d;
  const BCURVE_DATA* edge = d->edge_curve ? d->edge_curve : d->apex_curve;
  // The curves are built from copies, since the working record goes on owning its own curve data
  // until Reading frees it.
  const Vorn::CurveRecord a(edge ? EVC_create_bcurve(BCEV_copy(edge)) : nullptr);
  const Vorn::CurveRecord b(d->end_curve ? EVC_create_bcurve(BCEV_copy(d->end_curve)) : nullptr);
  int mark = 0;
  // The mark must come before the pristine bodies are saved and the modified features recorded, so
  // that undoing it takes back these as well as the trimming.
  if (CMERR_set_temp_undo_mark(&mark, "SFLANGE_trim_base_faces") != 0) return SFLANGE_ERR_trim;
  SFLANGE_save_base_pristine_bodies(d);
  SFLANGE_set_modifying_frecs(record, d, mode);
  int* bodies = nullptr;
  int n = 0;
  const double tolerance = d->distance_tol;
  const int code = SFLANGE_trim_base_faces(d->base_faces, d->base_face_count, a.get(), b.get(), 0,
                                           d->base_scale > 0, &tolerance, &bodies, &n);
  // The list of bodies is not used here, but it has to be freed whether or not the trim worked.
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
    // The caller's curve is only lent to the run-time data. The spine it had is put back before
    // MODL_law_rd_free, so that the caller's curve is not released with the law.
    run->spine = spine;
    id = MODL_law_rd_ini(run, &error);
    run->spine = own;
  }
  MODL_law_rd_free(run);
  // A code set earlier is kept, so a caller that makes several laws in a row ends with the first
  // failure. An id of 0 without an error becomes SFLANGE_ERR_law_register.
  if (id == 0 && *code == 0) *code = error ? error : SFLANGE_ERR_law_register;
  return id;
}

// The side of a face's edges: the neighbour across the first edge on it.
int NeighbourFace(int face, int side) { return SFLANGE_ask_neighbour_face(face, side); }

// The body's faces row by row (see SFLANGE_label_body); the kernel's order
// when the walk does not meet every face.
std::vector<int> OrderFaces(const std::vector<int>& faces) {
  // The list must not be empty, as the walk starts at faces[0]; SFLANGE_label_body calls this for
  // two or more faces only.
  const size_t n = faces.size();
  int f = faces[0];
  // Finds the starting corner: first across side 1 (low u) as far as it goes, then across side 3
  // (low v). At most n - 1 steps are made per side, so a ring of faces that closes on itself
  // cannot hold the walk forever.
  for (int side : {1, 3})
    for (size_t k = 0; k + 1 < n; ++k) {
      const int next = NeighbourFace(f, side);
      if (!next) break;
      f = next;
    }
  std::vector<int> out;
  const int first_corner = f;
  int corner = f;
  // A row runs across side 4 (rising v) and the next row starts across side 2 (rising u) of the
  // row's first face. For two rows of three faces the order is the three faces at low u by rising
  // v, then the three at high u.
  while (out.size() <= n) {
    int at = corner;
    // The row ends at an open side or when it is back at its first face. The size test lets the
    // list reach n + 1 and no more, which is enough for the comparison at the end to reject it.
    do {
      out.push_back(at);
      at = NeighbourFace(at, 4);
    } while (at && at != corner && out.size() <= n);
    corner = NeighbourFace(corner, 2);
    if (!corner || corner == first_corner) break;
  }
  // A walk that met too few or too many faces is thrown away as a whole, so each listed face still
  // gets one label.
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
  // The middle is taken in the parameter of the edge's curve, which keeps clear of the corners,
  // where two sides would match.
  if (KernelCode([&] { return VX_CURVE_eval(curve, 0.5 * (interval.low + interval.high), 0, &mid); }) != 0) return 0;
  int result = 0;
  VX_range_1_r_s range{};
  if (KernelCode([&] { return VX_GEOM_range_vector(surface, &mid, nullptr, &result, &range); }) != 0 ||
      result != VX_range_result_found_c)
    return 0;
  const double u = range.end.parameters[0], v = range.end.parameters[1];
  // The parameters are compared with 0 and 1 themselves, not with the bounds of the face. u =
  // 0.0004 gives -3 and u = 0.9995 gives -4. u is tested before v, so it decides when both are
  // close. A point near none of the four gives 0, which SFLANGE_label_body treats as a failure.
  if (std::fabs(u) < 0.001) return -3;
  if (std::fabs(1.0 - u) < 0.001) return -4;
  if (std::fabs(v) < 0.001) return -1;
  if (std::fabs(1.0 - v) < 0.001) return -2;
  return 0;
}

// The edited record's first profile in place of the stored control profile
// (nothing changes when it is the same one). The old one is unlinked and
// deleted, with its section builders when by_sections and the new profile
// stands on other builders; beside a parent the record's profile is deleted too.
void ReplaceControl(FEATURE_RECORD* record, P* p, SFLANGE_data_t* d, bool by_sections) {
  CM_profile* old = Control(p, 0);
  CM_profile* now = d->profiles ? d->profiles[0] : nullptr;
  // With the same profile on both sides the steps below would unlink and delete the very profile
  // the record wants to keep.
  if (d->flange_type == 0 && old && old == now) return;
  if (old) {
    // The links are undone and the slot emptied before the profile is deleted, so the parameters
    // do not point at a deleted object in between.
    CMP_fix_up_links(2, record, old);
    OM_set_pointer_elem(p, P::control_curvesAttId, 0, nullptr);
    OM_vset_array_length(p, P::control_curvesAttId, 0, 0);
    if (by_sections && FirstCollector(old) != FirstCollector(now))
      CMP_delete_profile_and_collectors(0, record, old);
    else
      CMP_delete_profile(0, record, old);
  }
  // Only type 0 carries a control profile of its own. The array goes back to length 1 here after
  // it was cut to 0 above, and the links are made once the profile is in its slot.
  if (d->flange_type == 0 && now) {
    OM_vset_array_length(p, P::control_curvesAttId, 1, 0);
    OM_set_pointer_elem(p, P::control_curvesAttId, 0, now);
    CMP_fix_up_links(1, record, now);
  } else if (d->flange_type != 0 && old && now) {
    CMP_delete_profile(0, record, now);
    // Cleared so that the working record no longer refers to the profile just deleted.
    d->profiles[0] = nullptr;
  }
}

// Each law the record changed swapped into the parameters.
void SwapLaws(FEATURE_RECORD* record, P* p, SFLANGE_data_t* d) {
  // Goes through the law slots by table, pairing a stored attribute with a member of the working
  // record. An unchanged law is skipped and keeps its links.
  for (const LawSlot& l : kLaws) {
    MODL_law* was = LawAt(p, *l.attribute);
    MODL_law* law = d->*l.law;
    if (was == law) continue;
    if (was) {
      // The old law is unlinked and taken out of its slot before the swap. When the record brings
      // no law, law is null and the slot stays empty.
      MODL_law_fix_up_links(2, record, was);
      Vorn::OM::SetReferencedSubObject(p, *l.attribute, nullptr);
      MODL_law_feat_swap_law(record, was, law);
    }
    Vorn::OM::SetReferencedSubObject(p, *l.attribute, law);
    if (law) MODL_law_fix_up_links(3, record, law);
  }
}

}  // namespace sflange_method_steps

extern "C" {

// The caller gets a copy and frees it with SM_free, as SFLANGE_set_parms does.
int SFLANGE_ask_name(FEATURE_RECORD*, char** name) {
  *name = SM_string_copy(sflange_method_steps::kName);
  return 0;
}

// Writes the curves of the last update into i_data and r_data. Without a start curve nothing is
// touched and the cache stays as it was.
void SFLANGE_store_curve_data(FEATURE_RECORD* record, const SFLANGE_data_t* d) {
  P* p = FlangeParmsOf(record);
  if (!p || !d || !d->start_curve) return;
  // Two leading integers plus five per curve: 2 + 3 * 5 = 17 for start, end and apex curve, 2 + 4
  // * 5 = 22 with the edge curve.
  const int n = d->base_cont >= 1 && d->base_scale >= 1 && d->edge_curve ? 22 : 17;
  BCURVE_DATA* curves[4] = {d->start_curve, nullptr, nullptr, nullptr};
  // From version 40 on the alternative end curve is cached in place of the end curve when there is
  // one.
  curves[1] = d->algorithm_version >= 40 && d->alt_end_curve ? d->alt_end_curve : d->end_curve;
  curves[2] = d->apex_curve;
  if (n == 22) curves[3] = d->edge_curve;
  int ints[4][5] = {};
  double* doubles[4] = {nullptr, nullptr, nullptr, nullptr};
  for (int k = 0; k < 4; ++k)
    if (curves[k]) SFLANGE_convert_bc_2_data(0, &curves[k], ints[k], &doubles[k]);
  // The curve count and the section side live in the first two elements and are not recomputed
  // here, so they are saved before the array is resized.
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
  // The reals follow the two vectors without gaps. With 20 reals for the start curve it fills 6 to
  // 25 and the next curve begins at 26, so a reader has to add up the counts in order. A missing
  // curve has count 0 and takes no room.
  int at = 6;
  for (int k = 0; k < 4; ++k) {
    for (int j = 0; doubles[k] && j < ints[k][4]; ++j) OM_set_real_elem(p, P::r_dataAttId, at++, doubles[k][j]);
    SM_free(doubles[k]);
  }
}

// Fills the parameters of a newly made record. It returns at the first failure with the record
// half filled; SFLANGE_create_frec takes that back through its undo mark.
int SFLANGE_set_parms(SFLANGE_data_t* d, FEATURE_RECORD* record) {
  P* p = FlangeParmsOf(record);
  if (!p || !d) return SFLANGE_ERR_read;
  char* name = nullptr;
  SFLANGE_ask_name(record, &name);
  FREC_set_type(record, name);
  SM_free(name);
  OM_set_int(p, P::algorithm_versionAttId, d->algorithm_version);
  const tag_t part = PartOf(record);
  for (const ExpSlot& e : kExps) {
    // The user's text is preferred, so a formula survives; the plain value is formatted only when
    // there is no text.
    const char* text = d->*e.text ? d->*e.text : EXP_format_value(d->*e.value);
    EXP_expression_t* made = nullptr;
    if (const int code = EXP_create_system_exp(part, text, &made)) return code;
    Vorn::OM::SetReferencedObject(p, *e.attribute, made);
  }
  // Read back from the expression made in the loop above, so it has to come after it.
  const double tolerance = ExpValue(p, P::distance_tol_expAttId);
  CM_profile* stored = nullptr;
  OM_vset_array_length(p, P::control_curvesAttId, d->flange_type == 0 ? 1 : 0, 0);
  if (d->flange_type == 0 && d->curve_count != 0 && d->profiles && d->profiles[0]) {
    // The profile goes through a selection and is stored from there for this record, so the
    // parameters do not take d->profiles[0] itself. The selection is freed before the code is
    // looked at, on failure too.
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
  // Written for the types with a parent only; type 0 leaves the attribute alone.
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
    // Registration needs the stored profile as spine; for a flange with a parent there is none and
    // the laws are just stored and linked.
    if (stored) {
      int error = 0;
      MODL_law_sp_regist(law, stored, &error);
      result = error;
    }
  }
  sflange_method_steps::SetInts(p, d);
  const int n = d->base_cont >= 1 && d->base_scale >= 1 ? 22 : 17;
  // ResetCache has to precede SFLANGE_store_curve_data, which keeps the two leading integers it
  // finds. If the record has no start curve, the zeroed cache remains.
  sflange_method_steps::ResetCache(p, d, n);
  SFLANGE_store_curve_data(record, d);
  return result;
}

// Recomputes surface and body from the stored parameters. *data is handed to the caller, who frees
// it on failure as well; in SFLANGE_create_body the Update struct does so.
int SFLANGE_update_body(FEATURE_RECORD* record, int mode, int* body, SFLANGE_data_t** data) {
  *body = 0;
  // A suppressed feature answers 0 with *body at 0, so callers must tell "no body" from "failed"
  // by looking at both.
  if (SUP_is_feature_suppressed(record) && !SUP_is_edu_suppressed_frec(record)) return 0;
  P* p = FlangeParmsOf(record);
  if (!p) return SFLANGE_ERR_read;
  // The profile is brought up to date before the parameters are read from the record. A flange
  // with no control profile skips this.
  if (CM_profile* control = Control(p, 0)) {
    const double d = ExpValue(p, P::distance_tol_expAttId);
    if (sflange_method_steps::UpdateProfile(record, control, d, p->algorithm_version) != 0) return SFLANGE_ERR_read;
  }
  int error = 0;
  SFLANGE_populate_parms(record, mode, data, &error);
  if (error != 0) return SFLANGE_ERR_read;
  SFLANGE_data_t* d = *data;
  int mark = 0;
  // Set after the profile update and the reading, so undoing this mark covers the surface, the
  // body and the curve cache but not the updated profile.
  if (const int code = CMERR_set_temp_undo_mark(&mark, "SFLANGE_update_body")) return code;
  const bool tube = d->output_type == 1;
  int code = 0;
  BSURF_DATA* surface = tube ? SFLANGE_create_tube(d, &code) : SFLANGE_update_flange(d, &code);
  // The raw code means different things for a tube and a flange, so the decoder is told which of
  // the two was built.
  if (code != 0) code = SFLANGE_error_decode(d, tube, code);
  if (surface) {
    if (code == 0) {
      const double tolerances[2] = {d->distance_tol, 0.0};
      int made = 0, failure = 0;
      SFLANGE_cre_body_from_bs(surface, tolerances, &made, d->algorithm_version, &failure);
      // A call that reports no failure but makes no body counts as a failure as well.
      if (failure != 0 || made == 0)
        code = SFLANGE_ERR_body;
      else
        *body = made;
    }
    ev4350(surface);
    // The cache is written only after a body was made, so the curves in it belong to the body that
    // is handed out.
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

// Runs the update, makes the result the record's tool body and labels it. A suppressed feature
// passes through with code 0 and no body, and its present tool body is left alone.
int SFLANGE_create_body(FEATURE_RECORD* record, int mode, int* body) {
  *body = 0;
  FREC_set_sign(record, 1);
  // The laws are cancelled and the record freed also when an exception passes.
  struct Update {
    SFLANGE_data_t* d = nullptr;
    ~Update() { sflange_method_steps::FreeRecord(&d); }
  } update;
  // A labelling that fails leaves the record with the body it had.
  Vorn::UndoMark<UNDO_WB_invisible> mark("SFLANGE_create_body");
  if (!mark.is_set()) return mark.error();
  int made = 0;
  int code = SFLANGE_update_body(record, 0, &made, &update.d);
  if (code == 0 && made != 0) {
    const int previous = FREC_ask_tool_body(record);
    logical alive = false;
    // The old tool body goes only if it is another body than the new one and still exists in the
    // kernel. The result of the deletion is not looked at.
    if (previous && previous != made && VX_ENTITY_is(previous, &alive) == 0 && alive)
      Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &previous); });
    FREC_set_tool_body(record, made);
    // Labelling follows the stored algorithm version, so a flange of an older version keeps its
    // older way of numbering.
    code = SFLANGE_label_body(record, made, nullptr, FlangeParmsOf(record)->algorithm_version);
    if (code == 0 && mode <= 1) FREC_set_frec_version(record, 2);
    if (code == 0) *body = made;
  }
  // Kept only on success; otherwise the changes since the mark are taken back, the new tool body
  // included.
  if (code == 0) mark.keep();
  return code;
}

int SFLANGE_apply_feature(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  P* p = FlangeParmsOf(record);
  if (!p) return SFLANGE_ERR_read;
  // The trim follows the flange's own body and its curve cache: an update
  // applies after both are made; a creation applies before and trims once
  // they are (SFLANGE_create_frec).
  const int tool = FREC_ask_tool_body(record);
  logical alive = false;
  if (tool != 0)
    if (const int code = Vorn::Error::KernelCode([&] { return VX_ENTITY_is(tool, &alive); })) return code;
  const bool made = tool != 0 && alive;
  // 17 is the shortest cache with curve headers and element 2 is the first integer of the start
  // curve's header. After an edit the cache has 12 zeroed elements behind the first two values, so
  // the trim waits until an update has filled it again.
  if (p->trim && made && OM_vask_array_length(p, P::i_dataAttId) >= 17 && OM_ask_int_elem(p, P::i_dataAttId, 2) > 0)
    if (const int code = sflange_method_steps::TrimBaseFaces(record, mode)) return code;
  // Done after the trim, so a failed trim returns with the feature tag still in place.
  if (const int code = FREC_delete_feature_tag(record)) return code;
  // A refused union keeps the body as the record's tool body.
  const int code = BOOLEAN_new_body(record, mode);
  // After a successful boolean step the record has no separate tool body any more.
  if (code == 0) FREC_set_tool_body(record, 0);
  return code;
}

// Side is 1 or 2 for low or high u and 3 or 4 for low or high v, as SFLANGE_ask_edge_side numbers
// them. 0 stands for an open side, for no edge on that side and for a kernel failure alike.
int SFLANGE_ask_neighbour_face(int face, int side) {
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_edges(face, &n, edges.out()); }) != 0) return 0;
  for (int i = 0; i < n; ++i) {
    if (SFLANGE_ask_edge_side(face, edges[i]) != side) continue;
    int m = 0;
    Vorn::KernelArray<int> faces;
    if (Vorn::Error::KernelCode([&] { return VX_EDGE_ask_faces(edges[i], &m, faces.out()); }) != 0) return 0;
    for (int k = 0; k < m; ++k)
      if (faces[k] != face) return faces[k];
    // The first edge on the side decides: if it has no other face, further edges on the same side
    // are not tried.
    return 0;
  }
  return 0;
}

// Finds which side of the face's parameter box an edge lies on, from the surface parameters of two
// points of the edge. -1 means that no side can be named, for instance because the face is not a
// parameter box.
int SFLANGE_ask_edge_side(int face, int edge) {
  logical is_box = false;
  VX_UVBOX_s box{};
  if (Vorn::Error::KernelCode([&] { return VX_FACE_is_uvbox(face, &is_box, &box); }) != 0 || !is_box) return -1;
  const double u_low = box.param[0], v_low = box.param[1], u_high = box.param[2], v_high = box.param[3];
  int surface = 0, curve = 0, curve_class = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s interval{};
  logical sense = true;
  VX_PARAM_sf_s params[2];
  if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_surf(face, &surface); }) != 0 ||
      Vorn::Error::KernelCode([&] { return VX_SURF_ask_params(surface, params); }) != 0 ||
      Vorn::Error::KernelCode([&] { return VX_EDGE_ask_geometry(edge, true, &curve, &curve_class, ends, &interval, &sense); }) != 0)
    return -1;
  auto degenerate = [](const VX_PARAM_sf_s& q) {
    return q.s_bound == VX_PARAM_bound_degenerate_c || q.e_bound == VX_PARAM_bound_degenerate_c;
  };
  // Where a surface degenerates to a point, one of its parameters is not determined there. The
  // ends are therefore replaced by points 20 and 80 percent along the edge: 2 and 8 for an
  // interval from 0 to 10.
  if ((degenerate(params[0]) || degenerate(params[1])) && curve) {
    const double t[2] = {interval.low + 0.2 * (interval.high - interval.low),
                         interval.low + 0.8 * (interval.high - interval.low)};
    for (int k = 0; k < 2; ++k)
      if (Vorn::Error::KernelCode([&] { return VX_CURVE_eval(curve, t[k], 0, &ends[k]); }) != 0) return -1;
  }
  double uv[2][2];
  for (int k = 0; k < 2; ++k) {
    int result = 0;
    VX_range_1_r_s range{};
    if (Vorn::Error::KernelCode([&] { return VX_GEOM_range_vector(surface, &ends[k], nullptr, &result, &range); }) != 0 ||
        result != VX_range_result_found_c)
      return -1;
    uv[k][0] = range.end.parameters[0];
    uv[k][1] = range.end.parameters[1];
  }
  auto periodic = [](const VX_PARAM_sf_s& q) {
    return q.periodic == VX_PARAM_periodic_yes_c || q.periodic == VX_PARAM_periodic_seamless_c;
  };
  // The nearer v bound, judged by the first point alone. It is used only where the edge is taken
  // to run along u.
  const double v_side = std::fabs(uv[0][1] - v_low) < std::fabs(uv[0][1] - v_high) ? 3 : 4;
  // On a surface closed in u the edges that count are those at the ends of v, so u is not
  // compared.
  if (periodic(params[0])) return static_cast<int>(v_side);
  // The coordinate that stays constant names the side. In a box from 0 to 1, points (0, 0) and (1,
  // 0) move in u with v at 0, which gives 3; points (1, 0) and (1, 1) move in v with u at 1, which
  // gives 2. An edge that moves in both, or in neither, has no side.
  if (!periodic(params[1])) {
    const double tol = 1e-6 * pxsfac[0];
    const bool u_moves = std::fabs(uv[0][0] - uv[1][0]) >= tol, v_moves = std::fabs(uv[0][1] - uv[1][1]) >= tol;
    if (u_moves && v_moves) return -1;
    if (u_moves) return static_cast<int>(v_side);
    if (!v_moves) return -1;
  }
  // Reached when v alone moves or when the surface is periodic in v; the nearer u bound decides.
  return std::fabs(uv[0][0] - u_low) < std::fabs(uv[0][0] - u_high) ? 1 : 2;
}

// Labels the faces with a number and their open edges with that number and a side code. Stopping
// halfway leaves the labels set so far, which the undo mark in SFLANGE_create_body takes back.
int SFLANGE_label_body(FEATURE_RECORD* record, int body, const int*, int version) {
  int n = 0;
  Vorn::KernelArray<int> listed;
  if (Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(body, &n, listed.out()); }) != 0) return SFLANGE_ERR_label;
  std::vector<int> faces(listed.get(), listed.get() + n);
  if (n == 0) return 0;
  // From version 90 on the number depends on a face's place in the grid and not on the order in
  // which the kernel lists the faces.
  if (n > 1 && version >= 90) faces = sflange_method_steps::OrderFaces(faces);
  int code = 0;
  const int caught = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    for (int i = 0; i < n; ++i) {
      // Below version 90 the faces all share the number 1; from 90 on they count from 1 in the
      // order found above.
      const int number = version >= 90 ? i + 1 : 1;
      const FREF_face_label_s_t label{record, number, 0};
      FREF_set_face_label_of_face(faces[i], &label);
      int m = 0;
      Vorn::KernelArray<int> edges;
      if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_edges(faces[i], &m, edges.out()); }) != 0) continue;
      for (int k = 0; k < m; ++k) {
        int count = 0;
        Vorn::KernelArray<int> edge_faces;
        // An edge with two faces lies inside the sheet and gets no label here; only an edge with a
        // single face is open.
        if (Vorn::Error::KernelCode([&] { return VX_EDGE_ask_faces(edges[k], &count, edge_faces.out()); }) != 0 || count != 1)
          continue;
        const int side = sflange_method_steps::SideCode(faces[i], edges[k]);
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
  // When code is already set, the lambda itself noted the failure. What remains is an error caught
  // by the firewall, which is printed and turned into the labelling code.
  if (caught != 0 && code == 0) {
    CMERR_print_error(caught);
    code = SFLANGE_ERR_label;
  }
  return code;
}

// Makes the feature as one undoable step. *record stays null unless the whole of it succeeds.
int SFLANGE_create_frec(SFLANGE_data_t* data, FEATURE_RECORD** record) {
  *record = nullptr;
  if (!data) return SFLANGE_ERR_read;
  // What is allocated from here on is released in one go at the end, on success too, so nothing
  // from this stretch may be handed to the caller.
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
    // The order is fixed: the parameters must be stored before the record is included and applied,
    // and the trim reads the curve cache that exists only after the body was made.
    if (const int c = CM_create_frec(P::ThisClassId, &made)) return c;
    if (const int c = SFLANGE_set_parms(data, made)) return c;
    if (const int c = CM_include_frec(made, true)) return c;
    if (const int c = CM_apply_frec(made, true)) return c;
    // The feature core applies before it makes the body: the base faces are
    // trimmed once the body and its curve cache are there.
    return FlangeParmsOf(made)->trim ? sflange_method_steps::TrimBaseFaces(made, 1) : 0;
  });
  if (code != 0) {
    // The undo call takes a pointer to the mark, and mark itself is const.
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

// Changes a stored flange to match the working record and leaves the rebuilding to the update
// logged at the end.
int SFLANGE_edit_frec(SFLANGE_data_t* d, FEATURE_RECORD* record) {
  P* p = FlangeParmsOf(record);
  if (!p || !d) return SFLANGE_ERR_read;
  const tag_t part = PartOf(record);
  // The edit goes by the values of the working record; its expression texts are not used here,
  // unlike in SFLANGE_modify_parms.
  for (const ExpSlot& e : kExps)
    if (Vorn::EXP_expression* exp = ExpAt(p, *e.attribute)) EXP_edit_exp(part, exp, EXP_format_value(d->*e.value));
  sflange_method_steps::ReplaceControl(record, p, d, true);
  sflange_method_steps::SetInts(p, d);
  // SetInts has just written 0 where ref_dir is 0; this puts the record's tag back, so the chosen
  // vector is remembered while it is not in use.
  OM_set_tag(p, P::smart_dirAttId, d->smart_dir);
  // At 12 elements the cache is shorter than the 17 that SFLANGE_apply_feature asks for, so no
  // trim runs on the curves from before the edit.
  sflange_method_steps::ResetCache(p, d, 12);
  // Read before the attribute is overwritten. The old collector is logged for deletion only when a
  // different one takes its place.
  const tag_t base = p->base_collector;
  OM_set_tag(p, P::base_collectorAttId, d->base_collector);
  if (base && d->base_collector && base != d->base_collector) UPDATE_log_entity_to_delete(base);
  const tag_t ref = p->ref_collector;
  OM_set_tag(p, P::ref_collectorAttId, d->ref_collector);
  if (ref && d->ref_collector && ref != d->ref_collector) UPDATE_log_entity_to_delete(ref);
  OM_set_pointer(p, P::parent_frecAttId, d->flange_type != 0 ? d->parent_frec : nullptr);
  sflange_method_steps::SwapLaws(record, p, d);
  // An edited flange moves to version 90, whatever it had. Its next update therefore retries the
  // profile with a looser tolerance and numbers the faces row by row.
  OM_set_int(p, P::algorithm_versionAttId, 90);
  OM_set_int(p, P::loft_methodAttId, d->loft_method);
  UPDATE_log_object_to_update(record);
  return 0;
}

// Differs from SFLANGE_edit_frec in three ways that matter to a caller: it evaluates the
// expression texts, takes the algorithm version from the working record and logs no update for the
// feature.
int SFLANGE_modify_parms(SFLANGE_data_t* d, FEATURE_RECORD* record) {
  P* p = FlangeParmsOf(record);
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
    // Small differences do not touch the expression: with 5 stored and the text "10/2" nothing is
    // edited. When it is edited, the evaluated number is written and not the text.
    if (std::fabs(value - EXP_ask_value_of_exp(exp)) > 1e-10) EXP_edit_exp(part, exp, EXP_format_value(value));
  }
  // With false the old profile is deleted without its section builders, even if the new one stands
  // on others.
  sflange_method_steps::ReplaceControl(record, p, d, false);
  sflange_method_steps::SetInts(p, d);
  OM_set_tag(p, P::smart_dirAttId, d->smart_dir);
  sflange_method_steps::ResetCache(p, d, 12);
  // An unchanged collector is left alone, as logging it for deletion would remove the one still in
  // use. Here the old one is also logged when the record brings none.
  if (p->base_collector != d->base_collector) {
    if (p->base_collector) UPDATE_log_entity_to_delete(p->base_collector);
    OM_set_tag(p, P::base_collectorAttId, d->base_collector);
  }
  // The stored parent is replaced only when a type with a parent names one; otherwise it stays.
  if (d->flange_type != 0 && d->parent_frec) OM_set_pointer(p, P::parent_frecAttId, d->parent_frec);
  sflange_method_steps::SwapLaws(record, p, d);
  OM_set_int(p, P::algorithm_versionAttId, d->algorithm_version);
  return 0;
}

}  // extern "C"
