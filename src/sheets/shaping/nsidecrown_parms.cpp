// The n-sided surface feature's working record: read from the feature,
// refreshed after an edit, written back, and the creation of a feature.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "ledger/undo.h"
#include "reckon/curve.h"
#include "reckon/law_fit.h"
#include "sheets/shaping/nsidecrown.h"
#include "shapes/dirr.h"
#include "surfaces/freeform/skin.h"
#include "vorn/NSIDECROWN_feature_parms.h"

namespace nsidecrown_parms {
namespace {

using P = Vorn::NSIDECROWN_feature_parms;
constexpr const char* kSource = "nsidecrown_parms.cpp";

// Starting from zero lets a partly filled record be freed, since its pointers are null and its
// counts 0.
void* Zeroed(size_t size) {
  void* block = SM_alloc(size);
  std::memset(block, 0, size);
  return block;
}

P* ParmsOf(Vorn::FEATURE_RECORD* frec) {
  return frec ? Vorn::OM::ObjectAs<P>(FREC_ask_parms(frec)) : nullptr;
}

Vorn::EXP_expression* Tolerance(P* p, int i) { return Vorn::OM::AskPointerElemAs<Vorn::EXP_expression>(p, P::tolerance_expAttId, i); }

void FreeCurves(NCROWN_data_t* d) {
  if (d->loop_curve) evcrvf(d->loop_curve);
  if (d->spine_curve) evcrvf(d->spine_curve);
  // The count must still be the one control_curves was allocated with, so this has to run before
  // num_control_curves changes. The count itself is left alone, because Curves allocates by it
  // right afterwards.
  for (int i = 0; i < d->num_control_curves && d->control_curves; ++i)
    if (d->control_curves[i]) evcrvf(d->control_curves[i]);
  SM_free(d->control_curves);
  SM_free(d->loop_curves);
  // The pointers are nulled so that a later call, such as the one from NSIDECROWN_free_data, does
  // not free the same curves twice.
  d->loop_curve = d->spine_curve = nullptr;
  d->control_curves = nullptr;
  d->loop_curves = nullptr;
  d->num_loop_curves = 0;
}

// The profile as one evaluator curve: by its sections from version 60, else
// by the profile's curves (retried once with the third option cleared).
OZ_CURVE_struct_s* ProfileCurve(Vorn::FEATURE_RECORD* frec, Vorn::CM_profile* profile, const NCROWN_data_t* d,
                                bool retry, int* n_tags, tag_t** tags) {
  if (!profile) return nullptr;
  int error = 0;
  if (d->algorithm_version >= 60) {
    int n = 0;
    unsigned* t = nullptr;
    OZ_CURVE_struct_s* c = SKIN_cnvt_sec_profile_p(frec, profile, d->tolerances, d->algorithm_version, tags ? 1 : 0,
                                                   &n, &t, &error);
    if (c && error == 0) {
      // With tags wanted, the array passes to the caller and is released later by FreeCurves.
      // Spine and control curves ask for none, so it is freed here.
      if (tags) {
        *n_tags = n;
        *tags = t;
      } else {
        SM_free(t);
      }
      return c;
    }
    // A curve that comes with an error is not used. Both results are freed and control falls
    // through to the conversion by the profile's curves, so a failed section conversion is not yet
    // an error.
    SM_free(t);
    if (c) evcrvf(c);
  }
  int options[5] = {0, 2, 1, 0, 0};
  error = 0;
  OZ_CURVE_struct_s* c = CMP_cnvt_profile_2_ev_crv(frec, profile, options, d->tolerances, &error);
  if ((error || !c) && retry) {
    if (c) evcrvf(c);
    options[2] = 0;
    error = 0;
    c = CMP_cnvt_profile_2_ev_crv(frec, profile, options, d->tolerances, &error);
  }
  // After this a non-null result means success, which is the only test that Curves makes.
  if (error && c) {
    evcrvf(c);
    c = nullptr;
  }
  return c;
}

// Steps shared by reading and refreshing: loop, spine, control curves and
// the relief of the loop error. Answers the loop error alone, or with all
// set the first of the three.
int Curves(Vorn::FEATURE_RECORD* frec, NCROWN_data_t* d, bool all) {
  FreeCurves(d);
  int error = 0;
  d->loop_curve = ProfileCurve(frec, d->loop_profile, d, true, &d->num_loop_curves, &d->loop_curves);
  if (!d->loop_curve) error = NSIDECROWN_ERR_loop;
  int spine_error = 0;
  if (d->spine_profile) {
    d->spine_curve = ProfileCurve(frec, d->spine_profile, d, false, nullptr, nullptr);
    if (!d->spine_curve) spine_error = NSIDECROWN_ERR_spine;
  }
  if (d->num_control_curves > 0) {
    d->control_curves = static_cast<OZ_CURVE_struct_s**>(
        Zeroed(sizeof(OZ_CURVE_struct_s*) * static_cast<size_t>(d->num_control_curves)));
    for (int i = 0; i < d->num_control_curves; ++i) {
      d->control_curves[i] = ProfileCurve(frec, d->control_profiles[i], d, false, nullptr, nullptr);
      // The loop goes on after a failure, so the remaining control curves are still built. The
      // first error is kept: if the spine and a control curve both fail, NSIDECROWN_ERR_spine
      // remains.
      if (!d->control_curves[i] && !spine_error) spine_error = NSIDECROWN_ERR_control;
    }
  }
  if (error == NSIDECROWN_ERR_loop && d->num_loop_curves > 1 && d->i_values[2] == 2 && d->i_values[3] == 1 &&
      d->i_values[4] == 0)
    error = 0;
  // With all false, as NSIDECROWN_update_poped_parm calls it, a failed spine or control curve
  // shows only as a null pointer in the record.
  if (all && !error) error = spine_error;
  return error;
}

void ReadDirection(NCROWN_data_t* d) {
  double v[3];
  // Without a smart_dir, or when its direction cannot be found, the first three r_values stay as
  // they were, so the stored vector serves.
  if (d->smart_dir && DIRR_ask_direction(d->smart_dir, v) == 0)
    for (int k = 0; k < 3; ++k) d->r_values[k] = v[k];
}

}  // namespace
}  // namespace nsidecrown_parms

extern "C" {

void NSIDECROWN_free_data(NCROWN_data_t* d) {
  if (!d) return;
  nsidecrown_parms::FreeCurves(d);
  // Only the arrays are freed from here on. The profiles and marrow references they point to are
  // the feature's own objects and stay.
  SM_free(d->control_profiles);
  SM_free(d->tangent_kv_faces);
  SM_free(d->tangent_faces);
  SM_free(d->tolerance_texts);
  SM_free(d->marrow_brefs);
  SM_free(d);
}

void NSIDECROWN_populate_parm(Vorn::FEATURE_RECORD* frec, NCROWN_data_t** data, int* error) {
  using namespace nsidecrown_parms;
  *error = 0;
  P* p = ParmsOf(frec);
  if (!p || !data) {
    *error = NSIDECROWN_ERR_no_body;
    return;
  }
  // A null record is allocated and an existing one is refilled. Its old arrays are freed on the
  // way, so a record passed in must have been zeroed or filled before. It stays allocated after an
  // error from Curves, and the caller frees it.
  if (!*data) *data = static_cast<NCROWN_data_t*>(Zeroed(sizeof(NCROWN_data_t)));
  NCROWN_data_t* d = *data;
  // Version and tolerances are read before Curves runs, since ProfileCurve chooses its method by
  // the version and passes the tolerances to the conversion.
  d->algorithm_version = OM_ask_byte(p, P::algorithm_versionAttId);
  SM_free(d->tolerance_texts);
  d->tolerance_texts = static_cast<char(*)[1024]>(Zeroed(2 * 1024));
  for (int i = 0; i < 2; ++i) {
    Vorn::EXP_expression* e = Tolerance(p, i);
    const char* text = e ? EXP_ask_exp_str_of_exp(e) : nullptr;
    // Text beyond 1023 characters is cut off. A missing expression reads as "0" with the value
    // 0.0.
    std::snprintf(d->tolerance_texts[i], 1024, "%s", text ? text : "0");
    d->tolerances[i] = e ? EXP_ask_value_of_exp(e) : 0.0;
  }
  FreeCurves(d);
  SM_free(d->tangent_kv_faces);
  SM_free(d->tangent_faces);
  SM_free(d->control_profiles);
  d->tangent_kv_faces = nullptr;
  d->tangent_faces = nullptr;
  d->control_profiles = nullptr;
  d->tangent_face_collector = 0;
  // The stored arrays may be shorter or longer than the record's. With 6 integers stored, elements
  // 6 to 8 start as 0; with 12 stored, min keeps the first 9.
  std::memset(d->i_values, 0, sizeof d->i_values);
  std::memset(d->r_values, 0, sizeof d->r_values);
  d->create_method = OM_ask_int(p, P::create_methodAttId);
  const int ni = std::min(9, OM_vask_array_length(p, P::i_valuesAttId));
  for (int i = 0; i < ni; ++i) d->i_values[i] = OM_ask_int_elem(p, P::i_valuesAttId, i);
  const int nr = std::min(11, OM_vask_array_length(p, P::r_valuesAttId));
  for (int i = 0; i < nr; ++i) d->r_values[i] = OM_ask_real_elem(p, P::r_valuesAttId, i);

  const int nf = OM_vask_array_length(p, P::tangent_facesAttId);
  d->num_tangent_faces = 0;
  if (nf > 0) {
    d->tangent_kv_faces = static_cast<int*>(Zeroed(sizeof(int) * static_cast<size_t>(nf)));
    d->tangent_faces = static_cast<tag_t*>(Zeroed(sizeof(tag_t) * static_cast<size_t>(nf)));
    // The two arrays are filled in step and without gaps, since the count advances only for a
    // reference that leads to a face. If the second of four does not, the count is 3 and slots 0
    // to 2 are used.
    for (int i = 0; i < nf; ++i) {
      auto* fref = Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, P::tangent_facesAttId, i);
      if (!fref) continue;
      int target = 0, face = 0;
      FREF_ask_top_target_of_fref(fref, &target);
      if (!target) continue;
      FREF_ask_face_of_fref_1(fref, 1, target, &face);
      if (!face) continue;
      d->tangent_kv_faces[d->num_tangent_faces] = face;
      d->tangent_faces[d->num_tangent_faces++] = ASSO_ask_wb_eid_of_fref(fref);
    }
  }
  d->smart_dir = OM_ask_tag(p, P::smart_dirAttId);
  // This must follow the reading of r_values, which would otherwise overwrite the direction.
  ReadDirection(d);
  d->loop_profile = Vorn::OM::AskPointerAs<Vorn::CM_profile>(p, P::loop_curveAttId);
  d->spine_profile = Vorn::OM::AskPointerAs<Vorn::CM_profile>(p, P::spine_curveAttId);
  d->num_control_curves = OM_vask_array_length(p, P::control_curvesAttId);
  if (d->num_control_curves > 0) {
    d->control_profiles = static_cast<Vorn::CM_profile**>(
        Zeroed(sizeof(Vorn::CM_profile*) * static_cast<size_t>(d->num_control_curves)));
    for (int i = 0; i < d->num_control_curves; ++i)
      d->control_profiles[i] = Vorn::OM::AskPointerElemAs<Vorn::CM_profile>(p, P::control_curvesAttId, i);
  }
  *error = Curves(frec, d, true);
  d->tangent_face_collector = OM_ask_tag(p, P::tangent_face_collectorAttId);
  // Element 7 carries the algorithm version and replaces whatever was stored there.
  d->i_values[7] = d->algorithm_version;
  d->marrow_algorithm = OM_ask_byte(p, P::marrow_algorithmAttId);
  SM_free(d->marrow_brefs);
  d->marrow_brefs = nullptr;
  // A length other than two leaves marrow_brefs null, which NSIDECROWN_set_parms writes back as an
  // empty array.
  if (OM_vask_array_length(p, P::marrow_brefAttId) == 2) {
    d->marrow_brefs = static_cast<Vorn::BREF**>(Zeroed(2 * sizeof(Vorn::BREF*)));
    for (int i = 0; i < 2; ++i) d->marrow_brefs[i] = Vorn::OM::AskPointerElemAs<Vorn::BREF>(p, P::marrow_brefAttId, i);
  }
}

void NSIDECROWN_update_poped_parm(Vorn::FEATURE_RECORD* frec, NCROWN_data_t* d, int* error) {
  using namespace nsidecrown_parms;
  *error = 0;
  if (!d) return;
  const tag_t part = CONTEXT_ask_work_part();
  for (int i = 0; d->tolerance_texts && i < 2; ++i) EXP_ask_value_of_exp_str(part, d->tolerance_texts[i], &d->tolerances[i]);
  // The kernel tags are looked up again from tangent_faces, because an update may have replaced
  // the faces they named.
  for (int i = 0; i < d->num_tangent_faces; ++i)
    d->tangent_kv_faces[i] = static_cast<int>(ES_solid_ask_kernvex_tag(d->tangent_faces[i]));
  ReadDirection(d);
  *error = Curves(frec, d, false);
  d->i_values[7] = d->algorithm_version;
}

void NSIDECROWN_set_parms(Vorn::FEATURE_RECORD* frec, NCROWN_data_t* d, int mode, int* error) {
  using namespace nsidecrown_parms;
  *error = 0;
  P* p = ParmsOf(frec);
  if (!p || !d) {
    *error = NSIDECROWN_ERR_no_body;
    return;
  }
  // Every face reference is found before anything is written.
  std::vector<Vorn::FACE_REFERENCE*> frefs;
  for (int i = 0; i < d->num_tangent_faces; ++i) {
    const tag_t kernel = d->tangent_faces ? ES_solid_ask_kernvex_tag(d->tangent_faces[i]) : 0;
    Vorn::FACE_REFERENCE* f = kernel ? FREF_ask_fref_of_face(static_cast<int>(kernel)) : nullptr;
    if (!f) {
      *error = NSIDECROWN_ERR_no_face_reference;
      return;
    }
    frefs.push_back(f);
  }
  const tag_t part = CONTEXT_ask_work_part();
  for (int i = 0; i < 2; ++i) {
    const char* text = d->tolerance_texts ? d->tolerance_texts[i] : "0";
    Vorn::EXP_expression* e = Tolerance(p, i);
    // Mode 0 makes new expressions even where some exist; other modes edit what is there and
    // create only what is missing. An error on the second tolerance comes after the first was
    // written, so the caller needs a way to undo, as NSIDECROWN_create_frec has with its mark.
    if (mode == 0 || !e) {
      EXP_expression_t* made = nullptr;
      if ((*error = EXP_create_const(part, text, &made)) != 0) return;
      OM_set_pointer_elem(p, P::tolerance_expAttId, i, made);
    } else if ((*error = EXP_edit_exp(part, e, text)) != 0) {
      return;
    }
  }
  OM_set_int(p, P::create_methodAttId, d->create_method);
  // Only mode 2 deletes replaced profiles. The pointers are compared because a profile that the
  // record still uses must survive to be attached again below. The attribute is cleared before its
  // profile is deleted.
  if (mode == 2) {
    auto* old_loop = Vorn::OM::AskPointerAs<Vorn::CM_profile>(p, P::loop_curveAttId);
    auto* old_spine = Vorn::OM::AskPointerAs<Vorn::CM_profile>(p, P::spine_curveAttId);
    if (old_loop && old_loop != d->loop_profile) {
      OM_set_pointer(p, P::loop_curveAttId, nullptr);
      CMP_fix_up_links(CMP_link_detach, frec, old_loop);
      CMP_delete_profile_and_collectors(2, frec, old_loop);
    }
    if (old_spine && old_spine != d->spine_profile) {
      OM_set_pointer(p, P::spine_curveAttId, nullptr);
      CMP_fix_up_links(CMP_link_detach, frec, old_spine);
      CMP_delete_profile_and_collectors(2, frec, old_spine);
    }
  }
  OM_set_pointer(p, P::loop_curveAttId, d->loop_profile);
  CMP_fix_up_links(CMP_link_attach, frec, d->loop_profile);
  OM_set_pointer(p, P::spine_curveAttId, d->spine_profile);
  if (d->spine_profile) CMP_fix_up_links(CMP_link_attach, frec, d->spine_profile);
  OM_set_array_length(p, P::control_curvesAttId, d->num_control_curves);
  for (int i = 0; i < d->num_control_curves; ++i)
    if (d->control_profiles && d->control_profiles[i]) {
      OM_set_pointer_elem(p, P::control_curvesAttId, i, d->control_profiles[i]);
      CMP_fix_up_links(CMP_link_attach, frec, d->control_profiles[i]);
    }
  OM_set_tag(p, P::tangent_face_collectorAttId, d->tangent_face_collector);
  // Without tangent faces element 1 is cleared, unless element 0 is 0 and element 3 is 1. So 0 and
  // 1 keep it, while 0 and 2 clear it. The change is made in the caller's record too, and must
  // come before i_values is written.
  if (d->num_tangent_faces == 0 && (d->i_values[0] != 0 || d->i_values[3] != 1)) d->i_values[1] = 0;
  OM_set_array_length(p, P::tangent_facesAttId, static_cast<int>(frefs.size()));
  for (size_t i = 0; i < frefs.size(); ++i) OM_set_pointer_elem(p, P::tangent_facesAttId, static_cast<int>(i), frefs[i]);
  OM_set_tag(p, P::smart_dirAttId, d->smart_dir);
  OM_set_array_length(p, P::i_valuesAttId, 9);
  for (int i = 0; i < 9; ++i) OM_set_int_elem(p, P::i_valuesAttId, i, d->i_values[i]);
  OM_set_array_length(p, P::r_valuesAttId, 11);
  for (int i = 0; i < 11; ++i) OM_set_real_elem(p, P::r_valuesAttId, i, d->r_values[i]);
  // The version is kept in one byte, so it must lie between 0 and 255.
  OM_set_byte(p, P::algorithm_versionAttId, static_cast<unsigned char>(d->algorithm_version & 0xff));
  OM_set_byte(p, P::marrow_algorithmAttId, static_cast<unsigned char>(d->marrow_algorithm & 0xff));
  OM_set_array_length(p, P::marrow_brefAttId, d->marrow_brefs ? 2 : 0);
  for (int i = 0; d->marrow_brefs && i < 2; ++i) OM_set_pointer_elem(p, P::marrow_brefAttId, i, d->marrow_brefs[i]);
}

void NSIDECROWN_create_frec(NCROWN_data_t* d, Vorn::FEATURE_RECORD** frec, int* error) {
  using namespace nsidecrown_parms;
  *frec = nullptr;
  *error = 0;
  if (!d) {
    *error = NSIDECROWN_ERR_no_body;
    return;
  }
  Vorn::UndoMark<UNDO_WB_invisible> mark("Create N-Sided Surface");
  // Without a mark a failure could not be rolled back.
  if (!mark.is_set()) {
    *error = mark.error() ? mark.error() : NSIDECROWN_ERR_no_body;
    return;
  }
  Vorn::FEATURE_RECORD* made = nullptr;
  // Creation changes these two fields. On failure they are put back, so that the caller's record
  // has its old pass and version; on success it keeps 0 and 90.
  const int saved_pass = d->i_values[6];
  const int saved_version = d->algorithm_version;
  *error = Vorn::Error::firewall(kSource, __LINE__, [&]() -> int {
    if (const int c = CM_create_frec(P::ThisClassId, &made)) return c;
    FREC_set_type(made, "NSIDED_SURFACE");
    // Version 90 selects conversion by sections in ProfileCurve, the raised curve fit in
    // CreateBody and faces sorted along the curve in Label.
    d->algorithm_version = 90;
    d->i_values[6] = 0;
    int e = 0;
    NSIDECROWN_set_parms(made, d, 0, &e);
    // The parameters must be complete before the record is included and applied, because
    // CreateBody reads them back from the feature.
    if (e) return e;
    if (const int c = CM_include_frec(made, true)) return c;
    if (const int c = CM_apply_frec(made, true)) return c;
    return UPDATE_do_update_no_message();
  });
  if (*error == 0) {
    // The mark is kept, and the record handed out, only after each step has succeeded; otherwise
    // the caller's pointer stays null.
    mark.keep();
    *frec = made;
  } else {
    d->i_values[6] = saved_pass;
    d->algorithm_version = saved_version;
  }
}

}  // extern "C"
