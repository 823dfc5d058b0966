// Older constructed-surface features become section surfaces: the kind from
// the old type and subtype, the rho setting, the tolerance expression, and
// profiles of the old curve tags.

#include <vector>

#include "docshape/ss_parms.h"
#include "document/exp.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_create.h"
#include "surfaces/section/secsrf_internal.h"
#include "vorn/MODL_law.h"
#include "vorn/SECSRF_feature_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::SECSRF_feature_parms;
using Vorn::SS_PARMS;

namespace {

// The kind of an old type and subtype, 0 for a subtype the old feature
// never had.
int KindOf(int type, int subtype) {
  // The table index is the subtype less one: subtype 9 of type 1 gives kind 11 and subtype 10
  // gives 12. Kinds 9, 10 and 13 are skipped here because the other table holds them.
  static const int general[10] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12};
  static const int fillet[3] = {9, 10, 13};
  if (type == 1) return subtype >= 1 && subtype <= 10 ? general[subtype - 1] : 0;
  // Every type other than 1 is read as a fillet, so type 2 with subtype 3 gives kind 13.
  return subtype >= 1 && subtype <= 3 ? fillet[subtype - 1] : 0;
}

// The curve goes through a temporary selection that is reset before it is filled and freed once
// the profile has been made from it. The caller attaches the returned profile and fixes its links.
Vorn::CM_profile* ProfileOf(tag_t curve, int role, int reversed, double tolerance, FEATURE_RECORD* record) {
  CMP_profile_s selection;
  CMP_reset_cmp_profile(&selection);
  SECSRF_profile_from_curve(curve, role, reversed, tolerance, &selection);
  Vorn::CM_profile* profile = CMP_set_cm_from_cmp(&selection, 0, 0, record, tolerance, 1);
  CMP_free_cmp_profile(&selection);
  return profile;
}

// The reference is cleared before the expression is deleted, so the owner at no moment points at a
// deleted object. An empty attribute is left alone.
void DropExpression(Vorn::OM::Object* owner, const Vorn::OM::AttributeId& attribute) {
  auto* e = Vorn::OM::AskPointerAs<Vorn::EXP_expression>(owner, attribute);
  if (!e) return;
  Vorn::OM::SetReferencedObject(owner, attribute, nullptr);
  EXP_delete_exp(e);
}

}  // namespace

// All values are read from the old object before its expressions are dropped and the object itself
// is deleted. The new object is hung on the record last, when it is filled. The return is 0, or
// SECSRF_ERR_bad_input with nothing changed.
extern "C" int SECSRF_from_consrf(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* parms = record ? FREC_ask_parms(record) : nullptr;
  if (!parms || !OM_is_subclass(OM_ask_object_class(parms), SS_PARMS::ThisClassId)) return SECSRF_ERR_bad_input;
  auto* old = static_cast<SS_PARMS*>(parms);
  const int kind = KindOf(old->type, old->subtype);
  if (!kind) return SECSRF_ERR_bad_input;  // the old object stays as it was
  auto* p = static_cast<SECSRF_feature_parms*>(CM_create_object(SECSRF_feature_parms::ThisClassId));
  OM_set_int(p, SECSRF_feature_parms::create_methodAttId, kind);
  OM_set_int(p, SECSRF_feature_parms::polynomial_cubic_statusAttId, old->section_type);
  OM_set_int(p, SECSRF_feature_parms::make_solidAttId, 1);
  const tag_t work = CONTEXT_ask_work_part();
  // Stays 0 for a kind that has no rho.
  int method = 0;
  if (secsrf::HasRhoKind(kind)) {
    // Both numbers are read now because their expressions are deleted further down.
    const double start = secsrf::ExpValue(old->ss1val), end = secsrf::ExpValue(old->ss2val);
    if (old->rho_method == 1) {
      // A constant rho gets a new expression made from the start value alone; the old expression
      // cannot be handed over, as it is dropped below.
      EXP_expression_t* e = nullptr;
      if (EXP_create_system_exp(work, EXP_format_value(start), &e) == 0)
        Vorn::OM::SetReferencedObject(p, SECSRF_feature_parms::const_rho_expAttId, e);
      method = 1;
    } else if (old->rho_method == 2 || old->rho_method == 3) {
      // The old method number goes on as the law type, with start and end in the first two slots:
      // 0.3 and 0.6 give {0.3, 0.6, 0, 0}. Methods 2 and 3 both become method 5.
      double values[4] = {start, end, 0.0, 0.0};
      int error = 0;
      if (Vorn::MODL_law* law = MODL_law_mk_smp_pm(old->rho_method, nullptr, values, &error)) {
        Vorn::OM::SetReferencedSubObject(p, SECSRF_feature_parms::rho_law_parmAttId, law);
        MODL_law_fix_up_links(1, record, law);
      }
      method = 5;
    } else {
      method = 4;
    }
  }
  OM_set_int(p, SECSRF_feature_parms::rho_defn_methodAttId, method);
  // The tolerance expression is moved, not copied: the old reference is cleared first, and the
  // expression is left out of the deletions below because the new object now uses it.
  Vorn::OM::Object* tolerance = old->ss1tol;
  Vorn::OM::SetReferencedObject(old, SS_PARMS::ss1tolAttId, nullptr);
  Vorn::OM::SetReferencedObject(p, SECSRF_feature_parms::tolerance_expAttId, tolerance);
  const double t = secsrf::ExpValue(tolerance);
  const int n = OM_vask_array_length(old, SS_PARMS::curvesAttId);
  OM_vset_array_length(p, SECSRF_feature_parms::control_curvesAttId, n, 0);
  for (int i = 0; i < n; ++i) {
    Vorn::CM_profile* c = ProfileOf(OM_ask_tag_elem(old, SS_PARMS::curvesAttId, i), 1, 0, t, record);
    OM_set_pointer_elem(p, SECSRF_feature_parms::control_curvesAttId, i, c);
    CMP_fix_up_links(1, record, c);
  }
  if (old->spine) {
    Vorn::CM_profile* spine = ProfileOf(old->spine, 2, old->spine_dir, t, record);
    Vorn::OM::SetReferencedSubObject(p, SECSRF_feature_parms::spine_curveAttId, spine);
    CMP_fix_up_links(1, record, spine);
  }
  // Only the first two face references have a place in the new object, one tangent face each.
  if (old->type == 2) {
    const int faces = OM_vask_array_length(old, SS_PARMS::face_refsAttId);
    if (faces > 0) Vorn::OM::SetReferencedObject(p, SECSRF_feature_parms::tangent_face_1AttId, OM_ask_pointer_elem(old, SS_PARMS::face_refsAttId, 0));
    if (faces > 1) Vorn::OM::SetReferencedObject(p, SECSRF_feature_parms::tangent_face_2AttId, OM_ask_pointer_elem(old, SS_PARMS::face_refsAttId, 1));
  }
  FREC_set_type(record, "SECTION_SURF");
  for (const Vorn::OM::AttributeId* a : {&SS_PARMS::face_refsAttId, &SS_PARMS::edge_refsAttId, &SS_PARMS::ss1refAttId,
                                         &SS_PARMS::dir1AttId, &SS_PARMS::ss2refAttId, &SS_PARMS::dir2AttId})
    OM_vset_array_length(old, *a, 0, 0);
  // ss1tol is missing from this list on purpose, since its expression lives on in the new object.
  for (const Vorn::OM::AttributeId* a :
       {&SS_PARMS::ss2tolAttId, &SS_PARMS::ss3tolAttId, &SS_PARMS::ss1valAttId, &SS_PARMS::ss2valAttId, &SS_PARMS::thickAttId})
    DropExpression(old, *a);
  // The pointers are collected before the array is emptied, since they could not be found
  // afterwards, and the expressions are deleted only when the array no longer refers to them.
  std::vector<Vorn::EXP_expression*> rdata;
  for (int i = 0; i < OM_vask_array_length(old, SS_PARMS::rdataAttId); ++i)
    rdata.push_back(Vorn::OM::AskPointerElemAs<Vorn::EXP_expression>(old, SS_PARMS::rdataAttId, i));
  OM_vset_array_length(old, SS_PARMS::rdataAttId, 0, 0);
  for (Vorn::EXP_expression* e : rdata)
    if (e) EXP_delete_exp(e);
  // The old object must not be used after this call; the record's slot is then free for the new
  // one.
  FREC_delete_parms_of_frec(record);
  Vorn::OM::SetReferencedSubObject(record, FEATURE_RECORD::parmsAttId, p);
  return 0;
}
