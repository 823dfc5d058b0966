#pragma once
// The parameter reads the silhouette flange's feature methods share: its
// parameter object, part, control profiles, laws and expressions.

#include "document/exp.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/referenced.h"
#include "surfaces/section/flange/sflange_data.h"
#include "vorn/MODL_law.h"
#include "vorn/SFLANGE_feature_parms.h"

namespace sflange_method {

using P = Vorn::SFLANGE_feature_parms;
using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::MODL_law;
using Vorn::OM::AttributeId;

inline P* FlangeParmsOf(FEATURE_RECORD* record) {
  OM_object_t* o = record ? FREC_ask_parms(record) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), P::ThisClassId) ? static_cast<P*>(o) : nullptr;
}

inline tag_t PartOf(FEATURE_RECORD* record) {
  const tag_t part = record ? PART_ask_part_of_object(OM_ask_object_tag(record)) : 0;
  return part ? part : CONTEXT_ask_work_part();
}

inline CM_profile* Control(P* p, int i) {
  if (!p || i >= OM_vask_array_length(p, P::control_curvesAttId)) return nullptr;
  return Vorn::OM::AskPointerElemAs<CM_profile>(p, P::control_curvesAttId, i);
}

inline MODL_law* LawAt(P* p, const AttributeId& a) { return Vorn::OM::AskPointerAs<MODL_law>(p, a); }

inline Vorn::EXP_expression* ExpAt(P* p, const AttributeId& a) {
  return Vorn::OM::AskPointerAs<Vorn::EXP_expression>(p, a);
}

inline double ExpValue(P* p, const AttributeId& a) {
  Vorn::EXP_expression* e = ExpAt(p, a);
  return e ? EXP_ask_value_of_exp(e) : 0.0;
}

// The laws in the order length, angle, radius, with their record slots.
struct LawSlot {
  const AttributeId* attribute;
  MODL_law* SFLANGE_data_t::*law;
  int SFLANGE_data_t::*id;
};

inline const LawSlot kLaws[3] = {{&P::length_lawAttId, &SFLANGE_data_t::length_law, &SFLANGE_data_t::length_law_id},
                          {&P::angle_lawAttId, &SFLANGE_data_t::angle_law, &SFLANGE_data_t::angle_law_id},
                          {&P::radius_lawAttId, &SFLANGE_data_t::radius_law, &SFLANGE_data_t::radius_law_id}};

// The four expressions, in the order radius, gap, distance and angle tolerance.
struct ExpSlot {
  const AttributeId* attribute;
  char* SFLANGE_data_t::*text;
  double SFLANGE_data_t::*value;
};

inline const ExpSlot kExps[4] = {
    {&P::radius_expAttId, &SFLANGE_data_t::radius_exp_name, &SFLANGE_data_t::radius},
    {&P::gap_expAttId, &SFLANGE_data_t::gap_exp_name, &SFLANGE_data_t::gap},
    {&P::distance_tol_expAttId, &SFLANGE_data_t::distance_tol_exp_name, &SFLANGE_data_t::distance_tol},
    {&P::angle_tol_expAttId, &SFLANGE_data_t::angle_tol_exp_name, &SFLANGE_data_t::angle_tol}};

// The first section builder of a profile, 0 without one.
inline tag_t FirstCollector(const CM_profile* profile) {
  return profile && OM_vask_array_length(profile, CM_profile::collectorsAttId) > 0
             ? OM_ask_tag_elem(profile, CM_profile::collectorsAttId, 0)
             : 0;
}

}  // namespace sflange_method
