// Section surface creation and editing: the working record filled from the
// parameters and written into them, the creation of a feature with its
// body, and the body of a feature's parameters.

#include <algorithm>
#include <cstring>
#include <vector>

#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "docshape/refit.h"
#include "laws/modl_refit.h"
#include "numerics/scale.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_create.h"
#include "surfaces/section/secsrf_internal.h"
#include "vorn/MODL_law.h"
#include "vorn/MODL_refit_data.h"
#include "vorn/SECSRF_feature_parms.h"
#include "vxengine/vx_owners.h"

using Vorn::CM_profile;
using Vorn::FACE_REFERENCE;
using Vorn::FEATURE_RECORD;
using Vorn::MODL_law;
using Vorn::SECSRF_feature_parms;
using P = Vorn::SECSRF_feature_parms;

namespace {

constexpr const char* kCreateMark = "Create Section Surface";
constexpr const char* kEditMark = "Edit Section Surface";

// The result has n copied elements followed by extra ones the count leaves out: one real 2.0 with
// two extras of 0.5 gives {2.0, 0.5, 0.5}. With n = 0 the source is not read, so it may be null. T
// must be plain data, since the memory is raw.
template <class T>
T* PoolCopy(const T* from, int n, int extra, T fill) {
  T* out = static_cast<T*>(SM_alloc(sizeof(T) * static_cast<size_t>(n + extra)));
  for (int i = 0; i < n; ++i) out[i] = from[i];
  for (int i = 0; i < extra; ++i) out[n + i] = fill;
  return out;
}

bool RefitOn(const REBUILD_data_s* r) { return r && (r->u_method != 0 || r->v_method != 0); }

const char* RefitDistanceText(const REBUILD_data_s* r) {
  return r && r->tolerance_texts && r->tolerance_texts[0] ? r->tolerance_texts[0] : nullptr;
}

// The face set's references, kernel faces and entity tags into the record
// (the record owns the arrays before they are filled).
void PopulateFaces(const P* p, int set, SECSRF_data_t* d) {
  // Faces that cannot be resolved are dropped from faces and tags but keep their slot in refs. Of
  // three references whose second has no face, refs has three entries, faces and tags hold the
  // first and third, and found is 2; an index into one is no index into the other.
  const int n = secsrf::FaceCount(p, set);
  if (n < 1) return;
  FACE_REFERENCE**& refs = set == 1 ? d->face_refs_1 : d->face_refs_2;
  int*& faces = set == 1 ? d->faces_1 : d->faces_2;
  int*& tags = set == 1 ? d->face_tags_1 : d->face_tags_2;
  int& found = set == 1 ? d->face_count_1 : d->face_count_2;
  refs = static_cast<FACE_REFERENCE**>(SM_alloc(sizeof(FACE_REFERENCE*) * n));
  faces = static_cast<int*>(SM_alloc(sizeof(int) * n));
  tags = static_cast<int*>(SM_alloc(sizeof(int) * n));
  found = 0;
  for (int i = 0; i < n; ++i) {
    auto* ref = dynamic_cast<FACE_REFERENCE*>(secsrf::Face(p, set, i));
    refs[i] = ref;
    int target = 0, face = 0;
    if (ref) {
      FREF_ask_top_target_of_fref(ref, &target);
      FREF_ask_face_of_fref_1(ref, 1, target, &face);
    }
    if (!face) continue;
    faces[found] = face;
    tags[found] = static_cast<int>(FREF_ask_wb_eid_of_fref(ref));
    ++found;
  }
}

// Retires a profile the parameters no longer hold: links taken back, then
// deleted with its collectors unless one of them is shared.
void RetireProfile(FEATURE_RECORD* record, CM_profile* profile) {
  if (!profile) return;
  CMP_fix_up_links(2, record, profile);
  bool shared = false;
  for (int i = 0; i < OM_vask_array_length(profile, CM_profile::collectorsAttId); ++i)
    if (Vorn::OM::Object* c = TAG_ask_pointer_of_tag(OM_ask_tag_elem(profile, CM_profile::collectorsAttId, i)))
      shared = shared || OM_count_referencing_top_objects(c, 0) > 1;
  if (shared) {
    // One shared collector spares them all: the list is emptied first so that deleting the profile
    // cannot reach them through it.
    OM_vset_array_length(profile, CM_profile::collectorsAttId, 0, 0);
    CMP_delete_profile(0, record, profile);
  } else {
    CMP_delete_profile_and_collectors(0, record, profile);
  }
}

// Does nothing for a law that is absent or the very one being kept, so an edit that passes the
// same law back does not free it.
void RetireLaw(FEATURE_RECORD* record, P* p, const Vorn::OM::AttributeId& attribute, MODL_law* keep) {
  auto* law = Vorn::OM::AskPointerAs<MODL_law>(p, attribute);
  if (!law || law == keep) return;
  // Detached before it is freed, so the parameters do not point at a dead law.
  Vorn::OM::SetReferencedSubObject(p, attribute, nullptr);
  MODL_law_fix_up_links(2, record, law);
  MODL_law_pm_free(law);
}

// The record's laws stored: each loses its own spine, which becomes the
// spine candidate when no earlier law gave one.
CM_profile* StoreLaw(FEATURE_RECORD* record, P* p, const Vorn::OM::AttributeId& attribute, MODL_law* law,
                     CM_profile* candidate) {
  if (!law) {
    if (OM_ask_pointer(p, attribute)) Vorn::OM::SetReferencedSubObject(p, attribute, nullptr);
    return candidate;
  }
  // The law's spine is taken off even when a candidate exists; only the first one found is handed
  // back.
  if (auto* spine = Vorn::OM::AskPointerAs<CM_profile>(law, Vorn::MODL_law::spineAttId)) {
    Vorn::OM::SetReferencedSubObject(law, Vorn::MODL_law::spineAttId, nullptr);
    if (!candidate) candidate = spine;
  }
  if (OM_ask_pointer(p, attribute) != law) Vorn::OM::SetReferencedSubObject(p, attribute, law);
  MODL_law_fix_up_links(1, record, law);
  return candidate;
}

// Face references of object tags of faces; 670077 for one without.
int StoreFaces(P* p, const Vorn::OM::AttributeId& attribute, int count, const int* tags) {
  // All tags are resolved before the attribute is touched, so one bad tag returns with the old
  // references still in place. A count of 0 empties the list.
  std::vector<Vorn::OM::Object*> refs;
  for (int i = 0; i < count; ++i) {
    const tag_t face = tags ? ES_solid_ask_kernvex_tag(static_cast<tag_t>(tags[i])) : 0;
    FACE_REFERENCE* ref = face ? FREF_ask_fref_of_face(static_cast<int>(face)) : nullptr;
    if (!ref) return SECSRF_ERR_no_fref;
    refs.push_back(ref);
  }
  OM_vset_array_length(p, attribute, 0, 0);
  if (!refs.empty()) OM_set_pointers(p, attribute, 0, static_cast<int>(refs.size()), refs.data());
  return 0;
}

// Holds at most one collector; tag 0 leaves the list empty.
void StoreCollector(P* p, const Vorn::OM::AttributeId& attribute, tag_t collector) {
  OM_vset_array_length(p, attribute, 0, 0);
  if (collector) OM_set_tag_elem(p, attribute, 0, collector);
}

// Checks of a record before it is written: the kind and the face sets its
// family needs.
int CheckRecord(const SECSRF_data_t* d) {
  // Both callers run these checks before they set an undo mark, so a bad record is turned away
  // with nothing changed.
  if (!secsrf::IsKnownKind(d->create_method)) return SECSRF_ERR_bad_input;
  const int kind = d->create_method;
  const bool faces_needed = secsrf::IsFilletKind(kind) || secsrf::IsFlangeKind(kind) || secsrf::IsTangentKind(kind);
  // A law extension measured against a direction (i0 = 0) has no base faces.
  const bool by_vector = kind == SECSRF_KIND_law_extension && d->face_count_1 == 0 &&
                         (d->smart_dir || (d->i_values && d->i_count > 0 && d->i_values[0] == 0));
  // A collector stands in for listed faces, so a count of 0 is fine when one is given. The second
  // set follows the same rule, but only for fillet kinds.
  if (faces_needed && !by_vector && d->face_count_1 < 1 && !d->tangent_collector_1) return SECSRF_ERR_no_faces_1;
  if (secsrf::IsFilletKind(kind) && d->face_count_2 < 1 && !d->tangent_collector_2) return SECSRF_ERR_no_faces_2;
  // Six is also the cap that SECSRF_populate_parm and FillRecord apply when they fill profiles.
  if (d->curve_count < 0 || d->curve_count > 6) return SECSRF_ERR_bad_input;
  return 0;
}

}  // namespace

extern "C" {

// Sets up *data before the parameters are checked, so the caller must release it with
// SECSRF_init_api_data(1, data) on error as well, as Held does in SECSRF_make_body.
void SECSRF_populate_parm(FEATURE_RECORD* record, int, SECSRF_data_t** data, int* error) {
  *error = 0;
  SECSRF_init_api_data(0, data);
  SECSRF_data_t* d = *data;
  P* p = secsrf::ParmsOf(record);
  if (!p) {
    *error = SECSRF_ERR_bad_input;
    return;
  }
  d->create_method = p->create_method;
  d->section_type = p->polynomial_cubic_status;
  d->make_solid = p->make_solid;
  d->direction = p->direction_indicator;
  d->rho_method = p->rho_defn_method;
  d->algorithm_version = p->algorithm_version;
  // Only method 1 takes rho from an expression; both its text, copied for the record, and its
  // current value are kept.
  if (d->rho_method == 1 && p->const_rho_exp) {
    auto* e = static_cast<Vorn::EXP_expression*>(p->const_rho_exp);
    d->rho_exp_text = SM_string_copy(EXP_ask_exp_str_of_exp(e));
    d->rho = EXP_ask_value_of_exp(e);
  }
  d->spine_profile = secsrf::Spine(p);
  d->distance_tolerance = secsrf::ExpValue(p->tolerance_exp);
  if (p->tolerance_exp)
    d->tolerance_exp_text = SM_string_copy(EXP_ask_exp_str_of_exp(static_cast<Vorn::EXP_expression*>(p->tolerance_exp)));
  d->curve_count = std::min(6, secsrf::ControlCount(p));
  for (int i = 0; i < d->curve_count; ++i) d->profiles[i] = secsrf::Control(p, i);
  d->rho_law = secsrf::RhoLaw(p);
  d->radius_law = secsrf::RadiusLaw(p);
  d->angle_law = secsrf::AngleLaw(p);
  std::vector<int> ints;
  for (int i = 0; i < secsrf::IntCount(p); ++i) ints.push_back(secsrf::IntValue(p, i));
  d->i_count = static_cast<int>(ints.size());
  // The copies carry spare elements that i_count and r_count leave out, so SECSRF_set_parms does
  // not write them back.
  d->i_values = PoolCopy(ints.data(), d->i_count, 1, 0);
  std::vector<double> reals;
  for (int i = 0; i < secsrf::RealCount(p); ++i) reals.push_back(secsrf::RealValue(p, i));
  d->r_count = static_cast<int>(reals.size());
  d->r_values = PoolCopy(reals.data(), d->r_count, 2, 0.5);
  // The angle tolerance travels as the last real: kinds 16 and 21 store 18 values and then the
  // tolerance, hence 19 and index 18, as FillRecord lays them out. A refit further down overrides
  // it.
  if ((d->create_method == 16 || d->create_method == 21) && d->r_count == 19) d->angle_tolerance = reals[18];
  if (d->create_method == 22 && d->r_count > 0) d->angle_tolerance = reals.back();
  d->tangent_collector_1 = secsrf::Collector(p, 1, 0);
  d->tangent_collector_2 = secsrf::Collector(p, 2, 0);
  // Law extensions older than version 60 with i_values[3] = 1 work on all faces of the sheets, not
  // just the referenced ones.
  const bool all_sheet_faces =
      d->create_method == SECSRF_KIND_law_extension && secsrf::IntValue(p, 3) == 1 && d->algorithm_version < 60;
  if (all_sheet_faces && secsrf::FaceCount(p, 1) > 0) {
    PopulateFaces(p, 1, d);
    int n = 0;
    int* faces = nullptr;
    if (SECSRF_find_all_faces_of_sheets(record, d->face_count_1, d->face_refs_1, &n, &faces)) {
      // Only faces_1 and its count change; references and tags still describe the faces that were
      // picked.
      SM_free(d->faces_1);
      d->faces_1 = faces;
      d->face_count_1 = n;
    } else {
      SM_free(faces);
    }
  } else {
    PopulateFaces(p, 1, d);
  }
  PopulateFaces(p, 2, d);
  // Matches the by-vector case in CheckRecord: a direction is taken only when i_values[0] is 0 and
  // no face was found, so this must follow PopulateFaces.
  if (d->create_method == SECSRF_KIND_law_extension && secsrf::IntValue(p, 0) == 0 && d->face_count_1 == 0)
    d->smart_dir = p->smart_dir;
  if (p->do_refit) {
    MODL_refit_populate_parm(static_cast<Vorn::MODL_refit_data*>(p->do_refit), &d->refit);
    // Angle and curvature tolerances come from the refit, while the distance tolerance goes the
    // other way, from the feature's expression into the refit.
    if (d->refit) {
      d->angle_tolerance = d->refit->angle_tolerance;
      d->curvature_tolerance = d->refit->curvature_tolerance;
      d->refit->distance_tolerance = d->distance_tolerance;
    }
  }
  d->record = record;
}

// An error return may come after some attributes are written; nothing is put back here, and both
// callers run it under an undo mark kept only on success. With editing set, old profiles and laws
// are retired before the new ones are stored.
void SECSRF_set_parms(FEATURE_RECORD* record, int editing, SECSRF_data_t* d, int* error) {
  *error = 0;
  P* p = secsrf::ParmsOf(record);
  if (!p || !d) {
    *error = SECSRF_ERR_bad_input;
    return;
  }
  OM_set_int(p, P::polynomial_cubic_statusAttId, d->section_type);
  OM_set_int(p, P::rho_defn_methodAttId, d->rho_method);
  OM_set_int(p, P::direction_indicatorAttId, d->direction);
  OM_set_int(p, P::create_methodAttId, d->create_method);
  OM_set_int(p, P::make_solidAttId, d->make_solid);
  const tag_t part = CONTEXT_ask_work_part();
  const char* tolerance_text = RefitOn(d->refit) && RefitDistanceText(d->refit) ? RefitDistanceText(d->refit)
                                                                                  : d->tolerance_exp_text;
  // A new feature without a text gets its number formatted into an expression. An edit without a
  // text leaves the expression alone, even if distance_tolerance differs.
  if (!editing || !p->tolerance_exp) {
    EXP_expression_t* e = nullptr;
    if ((*error = EXP_create_const(part, tolerance_text ? tolerance_text : EXP_format_value(d->distance_tolerance), &e)))
      return;
    Vorn::OM::SetReferencedObject(p, P::tolerance_expAttId, e);
  } else if (tolerance_text) {
    if ((*error = EXP_edit_exp(part, static_cast<Vorn::EXP_expression*>(p->tolerance_exp), tolerance_text))) return;
  }
  if (d->rho_method == 1) {
    const char* text = d->rho_exp_text ? d->rho_exp_text : EXP_format_value(d->rho);
    if (editing && p->const_rho_exp) {
      if ((*error = EXP_edit_exp(part, static_cast<Vorn::EXP_expression*>(p->const_rho_exp), text))) return;
    } else {
      EXP_expression_t* e = nullptr;
      if ((*error = EXP_create_system_exp(part, text, &e))) return;
      Vorn::OM::SetReferencedObject(p, P::const_rho_expAttId, e);
    }
  }
  if (editing) {
    // A curve_count of 0 means the control curves are left alone, not removed.
    if (d->curve_count > 0)
      for (int i = secsrf::ControlCount(p) - 1; i >= 0; --i) {
        CM_profile* old = secsrf::Control(p, i);
        // A profile that is passed in again survives, even at another position: old {A, B} and new
        // {B, C} retire only A. The slot is cleared before the profile is deleted.
        if (!old || std::find(d->profiles, d->profiles + d->curve_count, old) != d->profiles + d->curve_count) continue;
        OM_set_pointer_elem(p, P::control_curvesAttId, i, nullptr);
        RetireProfile(record, old);
      }
    RetireLaw(record, p, P::radius_law_parmAttId, d->radius_law);
    RetireLaw(record, p, P::angle_law_parmAttId, d->angle_law);
    RetireLaw(record, p, P::rho_law_parmAttId, d->rho_law);
    if (CM_profile* spine = secsrf::Spine(p); spine && spine != d->spine_profile) {
      Vorn::OM::SetReferencedSubObject(p, P::spine_curveAttId, nullptr);
      RetireProfile(record, spine);
    }
    if (!d->tangent_collector_1 && secsrf::CollectorCount(p, 1) > 0) OM_set_tag_elem(p, P::tangent_collectors_1AttId, 0, 0);
    if (!d->tangent_collector_2 && secsrf::CollectorCount(p, 2) > 0) OM_set_tag_elem(p, P::tangent_collectors_2AttId, 0, 0);
  }
  // The call order sets the priority: a radius law's spine beats an angle law's, and that beats a
  // rho law's. An explicit spine_profile beats them all below.
  CM_profile* candidate = nullptr;
  candidate = StoreLaw(record, p, P::radius_law_parmAttId, d->radius_law, candidate);
  candidate = StoreLaw(record, p, P::angle_law_parmAttId, d->angle_law, candidate);
  candidate = StoreLaw(record, p, P::rho_law_parmAttId, d->rho_law, candidate);
  if (d->curve_count > 0) {
    OM_vset_array_length(p, P::control_curvesAttId, d->curve_count, 0);
    for (int i = 0; i < d->curve_count; ++i) {
      if (secsrf::Control(p, i) != d->profiles[i]) OM_set_pointer_elem(p, P::control_curvesAttId, i, d->profiles[i]);
      CMP_fix_up_links(1, record, d->profiles[i]);
    }
  }
  CM_profile* spine = d->spine_profile ? d->spine_profile : candidate;
  if (secsrf::Spine(p) != spine) Vorn::OM::SetReferencedSubObject(p, P::spine_curveAttId, spine);
  CMP_fix_up_links(1, record, spine);
  if ((*error = StoreFaces(p, P::tangent_faces_1AttId, d->face_count_1, d->face_tags_1))) return;
  if ((*error = StoreFaces(p, P::tangent_faces_2AttId, d->face_count_2, d->face_tags_2))) return;
  StoreCollector(p, P::tangent_collectors_1AttId, d->tangent_collector_1);
  StoreCollector(p, P::tangent_collectors_2AttId, d->tangent_collector_2);
  // The call is given only the feature, so the collectors have to be stored in it first.
  if (d->tangent_collector_1 || d->tangent_collector_2) SECSRF_faces_from_collectors(record);
  OM_set_tag(p, P::smart_dirAttId, d->smart_dir);
  OM_vset_array_length(p, P::i_valuesAttId, d->i_count, 0);
  for (int i = 0; i < d->i_count; ++i) OM_set_int_elem(p, P::i_valuesAttId, i, d->i_values[i]);
  OM_vset_array_length(p, P::r_valuesAttId, d->r_count > 0 ? d->r_count : 0, 0);
  for (int i = 0; i < d->r_count; ++i) OM_set_real_elem(p, P::r_valuesAttId, i, d->r_values[i]);
  // The version is stored in one byte, so it must stay within 0 to 255.
  OM_set_byte(p, P::algorithm_versionAttId, static_cast<unsigned char>(d->algorithm_version));
  if (d->refit) {
    auto* refit = static_cast<Vorn::MODL_refit_data*>(p->do_refit);
    const bool had = refit != nullptr;
    // had tells MODL_refit_set_parm whether refit already points to an object; only a newly made
    // one needs attaching. Without refit data in the record, the stored refit is untouched.
    MODL_refit_set_parm(d->refit, had ? 1 : 0, &refit);
    if (!had) Vorn::OM::SetReferencedSubObject(p, P::do_refitAttId, refit);
  }
}

// result may be null; a local array then takes the values, so the builders have somewhere to
// write.
int SECSRF_make_body(FEATURE_RECORD* record, int mode, int* body, double result[12]) {
  *body = 0;
  if (result) std::fill(result, result + 12, 0.0);
  P* p = secsrf::ParmsOf(record);
  if (!p) return SECSRF_ERR_bad_input;
  secsrf::ClearPreviewMode();
  secsrf::CurveFitVersion raised(p->algorithm_version >= 60 ? p->algorithm_version : 0);
  // Frees the working record on each way out, also when an exception passes through.
  struct Held {
    SECSRF_data_t* data = nullptr;
    ~Held() { SECSRF_init_api_data(1, &data); }
  } held;
  int error = 0;
  bool label = true;
  // A return in this block leaves only the block, so the test of error below still runs. Law
  // extensions from version 70 on skip the labelling, and versions below 60 go to the legacy
  // builder.
  VORN_WITH_SITE({
    SECSRF_populate_parm(record, 0, &held.data, &error);
    if (error) return;
    if (p->algorithm_version >= 70 && p->create_method == SECSRF_KIND_law_extension) label = false;
    double area[12] = {};
    *body = p->algorithm_version >= 60 ? SECSRF_cre_secsrf_body(held.data, result ? result : area, &error)
                                       : SECSRF__cre_legacy_body(held.data, result ? result : area, &error);
  });
  if (error) {
    // A body may exist although an error was reported; it is deleted so that it does not stay
    // behind.
    Vorn::DeleteScratchEntity(*body);
    *body = 0;
    return error;
  }
  // The multi-patch extension's failure, its surface made the single way;
  // then the refits that missed their tolerance.
  const REBUILD_data_s* refit = held.data ? held.data->refit : nullptr;
  // These are messages, not failures: the body stays and the return value does not change. The
  // extension's status is logged only in mode 0, with v_method 3 and a positive law_ext_status.
  if (p->algorithm_version >= 63 && refit && refit->v_method != 0) {
    if (mode == 0 && p->create_method == SECSRF_KIND_law_extension && refit->v_method == 3 &&
        held.data->law_ext_status > 0)
      FREC_log_diagnostic(record, held.data->law_ext_status, ERROR_decode(800025), false, 1);
    MODL_refit_log_warning_to_frec(refit, record, mode != 0, mode == 0);
  }
  if (*body && label) return SECSRF_label_body(record, *body, mode);
  return 0;
}

// Alters the caller's record: make_solid is cleared for a law extension, algorithm_version becomes
// 90 and record is set to the new feature. The output *record stays null on any error.
void SECSRF_create_frec_2(SECSRF_data_t* d, FEATURE_RECORD** record, double result[12], int* error) {
  *error = 0;
  if (record) *record = nullptr;
  if (result) std::fill(result, result + 12, 0.0);
  if (!d) {
    *error = SECSRF_ERR_bad_input;
    return;
  }
  if ((*error = CheckRecord(d))) return;
  Vorn::UndoMark<UNDO_WB_visible> mark(kCreateMark);
  if (!mark.is_set()) {
    *error = mark.error();
    return;
  }
  FEATURE_RECORD* made = nullptr;
  *error = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    if (const int code = CM_create_frec(P::ThisClassId, &made)) return code;
    char* type = nullptr;
    // The kind is written ahead of SECSRF_set_parms because SECSRF_ask_name is given only the
    // feature, and the type name is needed first.
    OM_set_int(FREC_ask_parms(made), P::create_methodAttId, d->create_method);
    SECSRF_ask_name(made, &type);
    FREC_set_type(made, type);
    SM_free(type);
    if (d->create_method == SECSRF_KIND_law_extension) d->make_solid = 0;
    d->algorithm_version = 90;
    d->record = made;
    int code = 0;
    SECSRF_set_parms(made, 0, d, &code);
    if (code) return code;
    return CM_apply_frec(made, true);
  });
  if (*error) return;
  // The mark is kept before the update runs, and only a creation that ended with 0 gets this far.
  mark.keep();
  if (record) *record = made;
  UPDATE_do_update_no_message();
}

// Unlike creation, this stores algorithm_version as d carries it, so a record filled by
// SECSRF_populate_parm keeps the feature on its old version.
int SECSRF_edit_frec(FEATURE_RECORD* record, SECSRF_data_t* d) {
  if (!secsrf::ParmsOf(record) || !d) return SECSRF_ERR_bad_input;
  if (const int code = CheckRecord(d)) return code;
  Vorn::UndoMark<UNDO_WB_visible> mark(kEditMark);
  if (!mark.is_set()) return mark.error();
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    int error = 0;
    SECSRF_set_parms(record, 1, d, &error);
    if (error) return error;
    return CM_edit_body_of_frec(record);
  });
  if (code == 0) mark.keep();
  return code;
}

}  // extern "C"

namespace {

// The separate inputs as a working record: profile records become profiles
// (a record that yields none is skipped; kinds 20 and 22 then take one curve
// less), the reals sized by kind.
void FillRecord(int kind, int section_type, const char* tolerance, int rho_method, const char* rho, MODL_law* rho_law,
                MODL_law* radius_law, MODL_law* angle_law, CMP_profile_s* profiles, const unsigned* faces_1,
                int count_1, const unsigned* faces_2, int count_2, int direction, CM_profile* spine,
                const int* i_values, const double* r_values, REBUILD_data_s* refit, SECSRF_data_t* d) {
  // Expects a freshly initialised record: curves are added from curve_count on, and fields the
  // kind has no use for are mostly left alone. Texts are copied, while laws and spine are passed
  // on as the caller's own pointers.
  d->create_method = kind;
  d->section_type = section_type;
  d->rho_method = rho_method;
  d->direction = direction;
  d->tolerance_exp_text = tolerance ? SM_string_copy(tolerance) : nullptr;
  if (rho_method == 1 && rho) d->rho_exp_text = SM_string_copy(rho);
  if (rho_method == 5) d->rho_law = rho_law;
  if (kind == SECSRF_KIND_law_extension && rho_law) d->rho_law = rho_law;
  if (secsrf::HasRadiusLawKind(kind)) d->radius_law = radius_law;
  if (kind == 17 || kind == 25 || (kind == 18 && angle_law)) d->angle_law = angle_law;
  const double t = tolerance ? std::atof(tolerance) : d->distance_tolerance;
  const int want = SECSRF_get_curves_count(kind);
  if (kind != SECSRF_KIND_swoop && profiles) {
    // A profile that yields nothing leaves no hole: with three wanted and the second failing,
    // slots 0 and 1 hold the first and third.
    for (int i = 0; i < want && d->curve_count < 6; ++i)
      if (CM_profile* made = CMP_set_cm_from_cmp(&profiles[i], 0, 0, nullptr, t, 1))
        d->profiles[d->curve_count++] = made;
  }
  d->spine_profile = kind == SECSRF_KIND_swoop ? nullptr : spine;
  const bool faces = secsrf::IsFilletKind(kind) || secsrf::IsFlangeKind(kind) || secsrf::IsTangentKind(kind);
  if (faces && count_1 > 0 && faces_1) {
    // A single tag of class 2 is a collector rather than a face and goes to its own field.
    if (kind == SECSRF_KIND_law_extension && count_1 == 1 && SC_ask_sc_class(faces_1[0]) == 2) {
      d->tangent_collector_1 = faces_1[0];
    } else {
      d->face_tags_1 = PoolCopy(reinterpret_cast<const int*>(faces_1), count_1, 0, 0);
      d->face_count_1 = count_1;
    }
  } else if (kind == SECSRF_KIND_law_extension && count_1 > 0 && faces_1) {
    d->smart_dir = faces_1[0];
  }
  if ((secsrf::IsFilletKind(kind) || secsrf::IsTangentKind(kind)) && count_2 > 0 && faces_2) {
    d->face_tags_2 = PoolCopy(reinterpret_cast<const int*>(faces_2), count_2, 0, 0);
    d->face_count_2 = count_2;
  }
  d->i_count = kind == 16 || kind == 21 ? 4 : kind == 18 || kind == 19 || kind == 23 || kind == 24 ? 2 : kind == 25 ? 5 : 1;
  // Five zeros cover the largest count, kind 25's; the temporary vector lives until PoolCopy has
  // returned.
  d->i_values = PoolCopy(i_values ? i_values : std::vector<int>(5, 0).data(), d->i_count, 1, 0);
  std::vector<double> reals;
  const double angle = refit ? refit->angle_tolerance : srfc1[1];
  // r_values, when given, must hold 18 reals for kinds 16 and 21, 39 for 23, 2 for 24 and 8 for
  // 25. The angle tolerance is added last for 16 and 21, giving 19, and is the only real for 22.
  if (kind == 16 || kind == 21) {
    for (int i = 0; i < 18; ++i) reals.push_back(r_values ? r_values[i] : 0.0);
    reals.push_back(angle);
  } else if (kind == 22) {
    reals.push_back(angle);
  } else if (kind == 23 || kind == 24 || kind == 25) {
    const int n = kind == 23 ? 39 : kind == 24 ? 2 : 8;
    for (int i = 0; i < n; ++i) reals.push_back(r_values ? r_values[i] : 0.0);
  }
  d->r_count = static_cast<int>(reals.size());
  d->r_values = PoolCopy(reals.data(), d->r_count, 2, 0.5);
  if (refit) {
    REBUILD_data_s* copy = nullptr;
    REBUILD_init_api_data(0, &copy);
    *copy = *refit;
    // The copy is shallow, so these two pointers still lead to the caller's data; clearing them
    // keeps the record from sharing it. With no texts left, the tolerance comes from
    // tolerance_exp_text.
    copy->tolerance_texts = nullptr;
    copy->result = nullptr;
    d->refit = copy;
  }
}

}  // namespace

// The working record lives only for this call and is released whether or not the creation failed;
// errors come back through *error.
void SECSRF_create_frec(int kind, int section_type, const char* tolerance, int rho_method, const char* rho,
                        MODL_law* rho_law, MODL_law* radius_law, MODL_law* angle_law, CMP_profile_s* profiles,
                        const unsigned* faces_1, int count_1, const unsigned* faces_2, int count_2, int direction,
                        CM_profile* spine, const int* i_values, const double* r_values, REBUILD_data_s* refit,
                        FEATURE_RECORD** record, double result[12], int* error) {
  SECSRF_data_t* d = nullptr;
  SECSRF_init_api_data(0, &d);
  FillRecord(kind, section_type, tolerance, rho_method, rho, rho_law, radius_law, angle_law, profiles, faces_1,
             count_1, faces_2, count_2, direction, spine, i_values, r_values, refit, d);
  SECSRF_create_frec_2(d, record, result, error);
  SECSRF_init_api_data(1, &d);
}

void SECSRF_create_frec(int kind, int section_type, const Vorn::UString& tolerance, int rho_method,
                        const Vorn::UString& rho, MODL_law* rho_law, MODL_law* radius_law, MODL_law* angle_law,
                        CMP_profile_s* profiles, const unsigned* faces_1, int count_1, const unsigned* faces_2,
                        int count_2, int direction, CM_profile* spine, const int* i_values, const double* r_values,
                        REBUILD_data_s* refit, FEATURE_RECORD** record, double result[12], int* error) {
  SECSRF_create_frec(kind, section_type, tolerance.c_str(), rho_method, rho.c_str(), rho_law, radius_law, angle_law,
                     profiles, faces_1, count_1, faces_2, count_2, direction, spine, i_values, r_values, refit,
                     record, result, error);
}
