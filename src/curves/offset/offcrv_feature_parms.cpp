// Parameters of the offset curve feature: the input check, the rule
// language's link services, names, tolerance, navigator folders, labeling
// scheme and the map of a copy's output curves.

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "curves/offset/offcrv.h"
#include "curves/offset/offset_curves.h"
#include "document/es.h"
#include "featurebase/cmp.h"
#include "foundry/referenced.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "vorn/MODL_law.h"
#include "document/rm.h"
#include "featureapp/pem_ls.h"
#include "featurebase/datum_services.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "shapes/dirr.h"
#include "vorn/OFFCRV_feature_parms.h"
#include "curves/offset/offcrv_kbe_internal.h"

using Vorn::OFFCRV_feature_parms;
using Vorn::IM::InstanceValue;
using offcrv_kbe::OffcrvEvalPlaneOrientation;
using offcrv_kbe::OffcrvInstanceOf;
using offcrv_kbe::OffcrvIsFeature;
using offcrv_kbe::OffcrvParmsOfLink;
using offcrv_kbe::OffcrvProfileOfRule;
using offcrv_kbe::OffcrvProfileRefs;
using offcrv_kbe::OffcrvRaisePlaneOrientation;
using offcrv_kbe::OffcrvRuleMethod;
using offcrv_kbe::OffcrvRuleName;
using offcrv_kbe::OffcrvRuleNumberText;
using offcrv_kbe::OffcrvRuleValue;
using offcrv_kbe::OffcrvTableApplies;
using offcrv_kbe::OffcrvTableValue;
using offcrv_kbe::OffcrvValueAs;
using offcrv_kbe::OffcrvValueOfName;
using offcrv_kbe::g_offcrv_class_name;
using offcrv_kbe::g_offcrv_table;
using offcrv_kbe::g_offcrv_tokens;
using offcrv_kbe::kDraftAngle;
using offcrv_kbe::kOffcrvMethods;
using offcrv_kbe::kOffcrvSides;
using offcrv_kbe::kOffcrvTrims;
using offcrv_kbe::kOffcrvTypes;
using offcrv_kbe::kOffsetAxisVector;
using offcrv_kbe::kOffsetDistance;
using offcrv_kbe::kOffsetMethod;
using offcrv_kbe::kOffsetSide;
using offcrv_kbe::kOffsetType;
using offcrv_kbe::kPlaneOrientation;
using offcrv_kbe::kTolerances;
using offcrv_kbe::kTrimOption;

extern "C" {

int OFFCRV_feature_parms_check_input_eids(int count, const tag_t* entities, tag_t* first) {
  for (int i = 0; i < count; ++i) {
    const tag_t e = entities[i];
    bool ok = false;
    bool plain = true;
    if (OffcrvIsFeature(e)) {
      int category = 0;
      if (Vorn::FEATURE_PARMS* parms = FREC_ask_parms(Vorn::OM::TagAs<Vorn::FEATURE_RECORD>(e)))
        parms->ask_category(&category);
      ok = category == 1 || category == 2;
      plain = false;
    } else {
      int type = 0, subtype = 0;
      if (e && RM_ask_entity_type_and_subtype(e, &type, &subtype) == 0) {
        switch (type) {
          case 1: case 2: case 3: case 5: case 6: case 9: ok = true; break;
          case 134: ok = true; plain = false; break;
          case 70: ok = subtype == 2 || subtype == 3; plain = subtype != 2; break;
          default: break;
        }
      }
    }
    if (!ok) return OFFCRV_ERR_bad_input;
    if (i == 0 && first) *first = plain ? e : 0;
  }
  return 0;
}

void OFFCRV_feature_parms_ask_kbe_attributes(Vorn::KLINK_feat* link, int* count, unsigned** tokens, int** kinds) {
  OFFCRV_feature_parms* p = OffcrvParmsOfLink(link);
  if (!p || !OffcrvRuleMethod(p->offset_method)) return;
  KLINK_ask_tokens(&g_offcrv_table);
  KLINK_ask_attributes(&g_offcrv_table, count, tokens, kinds);
}

const char* OFFCRV_feature_parms_ask_rule_text(Vorn::KLINK_feat* link, unsigned token) {
  OFFCRV_feature_parms* p = OffcrvParmsOfLink(link);
  if (!p) return nullptr;
  if (token == DFK_get_token("Offset_Distance")) {
    Vorn::OM::Object* exp = p->offset_method == 0   ? p->distance
                            : p->offset_method == 1 ? p->draft_height
                            : p->offset_method == 3 ? p->offset_value
                                                    : nullptr;
    return exp ? KLINK_ask_rule_text_of_exp(exp) : nullptr;
  }
  if (token == DFK_get_token("Draft_Angle") && p->offset_method == 1 && p->draft_angle)
    return KLINK_ask_rule_text_of_exp(p->draft_angle);
  return nullptr;
}

bool OFFCRV_feature_parms_is_equal(Vorn::KLINK_feat*, unsigned token, InstanceValue* first, InstanceValue* second) {
  if (token != DFK_get_token("String_To_Offset")) return false;
  int n1 = 0, n2 = 0;
  Vorn::PoolArray<tag_t> a, b;
  if (KLINK_get_eids_from_input_list(first, &n1, a.out()) != 0) return false;
  if (KLINK_get_eids_from_input_list(second, &n2, b.out()) != 0) return false;
  if (n1 != n2) return false;
  std::vector<tag_t> set;
  for (int i = 0; i < n1; ++i) {
    bool seen = false;
    for (tag_t t : set) seen = seen || t == a[i];
    if (!seen) set.push_back(a[i]);
  }
  for (int i = 0; i < n2; ++i) {
    size_t k = 0;
    while (k < set.size() && set[k] != b[i]) ++k;
    if (k == set.size()) return false;
    set.erase(set.begin() + static_cast<long>(k));
  }
  return set.empty();
}


// The feature a rule instance asks for: its options, distance, tolerance,
// input string, axis and plane checked and turned into a working record.
Vorn::FEATURE_RECORD* OFFCRV_feature_parms_create_offcrv_feat_for_klink(Vorn::KLINK_feat* link) {
  Vorn::OM::Object* instance = link ? link->ask_instance() : nullptr;
  KLINK_ask_tokens(&g_offcrv_table);
  OFFCRV_instance_s in{};
  in.side_direction = OffcrvValueOfName(kOffcrvSides, OffcrvRuleName(instance, g_offcrv_tokens[kOffsetSide]).c_str(),
                                        instance, g_offcrv_tokens[kOffsetSide],
                                        "Unable to create CURVE OFFSET: Invalid Offset-Side");
  const std::string method = OffcrvRuleName(instance, g_offcrv_tokens[kOffsetMethod]);
  const std::string type = OffcrvRuleName(instance, g_offcrv_tokens[kOffsetType]);
  in.offset_method = OffcrvValueOfName(kOffcrvMethods, method.c_str(), instance, g_offcrv_tokens[kOffsetMethod],
                                       "Unable to create CURVE OFFSET: Invalid Offset-Method");
  in.rough_offset = OffcrvValueOfName(kOffcrvTypes, type.c_str(), instance, g_offcrv_tokens[kOffsetType],
                                      "Unable to create CURVE OFFSET: Invalid Offset-Type");
  if (in.offset_method == 3 && in.rough_offset == 1)
    KLINK_error_raise(OFFCRV_ERR_rule_input, instance, g_offcrv_tokens[kOffsetType],
                      "Unable to create CURVE OFFSET: Rough_Offset is not allowed with 3D-Axial-Offset Method");
  const std::string distance = OffcrvRuleNumberText(instance, g_offcrv_tokens[kOffsetDistance]);
  const std::string angle = OffcrvRuleNumberText(instance, g_offcrv_tokens[kDraftAngle]);
  char zero[32];
  std::snprintf(zero, sizeof zero, "%g", 0.0);
  const double d = std::atof(distance.c_str()), a = std::atof(angle.c_str());
  auto put = [&](char* text, double* v, bool mine, const std::string& given, double value) {
    std::snprintf(text, 1024, "%s", mine ? given.c_str() : zero);
    *v = mine ? value : 0.0;
  };
  put(in.distance_text, &in.distance_value, in.offset_method == 0, distance, d);
  put(in.draft_height_text, &in.draft_height_value, in.offset_method == 1, distance, d);
  put(in.offset_value_text, &in.offset_value, in.offset_method == 3, distance, d);
  put(in.draft_angle_text, &in.draft_angle_value, in.offset_method == 1, angle, a);
  const std::string trim = OffcrvRuleName(instance, g_offcrv_tokens[kTrimOption]);
  in.trim_method = OffcrvValueOfName(kOffcrvTrims, trim.c_str(), instance, g_offcrv_tokens[kTrimOption],
                                     "Unable to create CURVE OFFSET: Invalid Trim-Option");
  if (in.rough_offset == 1 && in.trim_method == 0)
    KLINK_error_raise(OFFCRV_ERR_rule_input, instance, g_offcrv_tokens[kTrimOption],
                      "Unable to create CURVE OFFSET: Trim-Option of NONE is not allowed with Rough-Offset");
  {
    OffcrvRuleValue tolerances(instance, g_offcrv_tokens[kTolerances]);
    int n = 0;
    Vorn::PoolArray<double> numbers;
    if (tolerances.value) KLINK_ask_numbers_of_rule(tolerances.value, &n, numbers.out());
    if (n < 1)
      KLINK_error_raise_on_n_values(instance, g_offcrv_tokens[kTolerances],
                                    "Need atleast one number in the Tolerances list");
    const double t = numbers[0];
    if (t < -1e-10)
      KLINK_error_raise(OFFCRV_ERR_tolerance, instance, g_offcrv_tokens[kTolerances], "Unable to create CURVE OFFSET");
    in.offset_tolerance = std::fabs(t) > 1e-10 ? t : 1e-10;
  }
  in.copy_count = 1;
  in.copy_type = OFFCRV_copy_type_copy;
  in.string_tolerance = TOLER_ask_distance_tol();
  CMP_reset_cmp_profile(&in.working_profile);
  in.link_status = CMP_link_attach;
  in.update_after_create = 1;
  in.owns_inputs = 1;
  in.out_quintic_type = 1;
  if (const int code = OFFCRV_validate_input(&in))
    ERROR_raise("offcrv_feature_parms", __LINE__, code, "Unable to create CURVE OFFSET: Set of Inputs Invalid");
  in.input_profile = OffcrvProfileOfRule(instance, nullptr, in.offset_method, true, nullptr);
  if (in.offset_method == 3) {
    const unsigned token = g_offcrv_tokens[kOffsetAxisVector];
    OffcrvRuleValue axis(instance, token);
    InstanceValue* first = axis.value;
    if (auto* list = OffcrvValueAs<Vorn::IM::ListInstanceValue>(axis.value))
      first = list->Count() > 0 ? list->Item(0) : nullptr;
    auto fail = [&](const char* text, bool count) {
      CMP_delete_profile_and_collectors(1, nullptr, in.input_profile);
      if (count) KLINK_error_raise_on_n_values(instance, token, text);
      KLINK_error_raise(OFFCRV_ERR_rule_input, instance, token, text);
    };
    if (!first) fail("Need atleast one vector input in the Offset-Axis-Vector list", true);
    auto* vector = OffcrvValueAs<Vorn::IM::VectorInstanceValue>(first);
    if (!vector) fail("Unable to create CURVE OFFSET: Invalid Offset-Axis-Vector input ", false);
    double length = 0.0, unit[3];
    if (VEC3_unitize(vector->Value(), 1e-10, &length, unit) != 0)
      fail("Unable to create CURVE OFFSET: Offset-Axis-Vector is Invalid ", false);
    const std::vector<tag_t> refs = OffcrvProfileRefs(in.input_profile);
    const double origin[3] = {0, 0, 0};
    in.axis_direction = DIRR_create_doubles(refs.empty() ? 0 : refs[0], 0, origin, unit);
  }
  const int vectors = OFFCRV_compute_vectors_profile(in.input_profile, nullptr, in.reference_direction,
                                                     &in.offset_curve_direction, in.start_point, in.start_tangent,
                                                     in.plane_normal, in.side_vector);
  if (vectors == OFFCRV_ERR_linear) {
    if (const int code =
            OffcrvEvalPlaneOrientation(instance, nullptr, g_offcrv_tokens[kPlaneOrientation], &in))
      OffcrvRaisePlaneOrientation(code, instance, g_offcrv_tokens[kPlaneOrientation], true, in.input_profile);
  } else if (vectors != 0 && !(vectors == OFFCRV_ERR_no_plane && in.offset_method == 3)) {
    CMP_delete_profile_and_collectors(1, nullptr, in.input_profile);
    ERROR_raise("offcrv_feature_parms", __LINE__, vectors, "Unable to create CURVE OFFSET");
  }
  Vorn::FEATURE_RECORD* record = nullptr;
  if (const int code = OFFCRV_create_frec(&in, &record)) {
    if (in.input_profile) CMP_delete_profile_and_collectors(1, nullptr, in.input_profile);
    ERROR_raise("offcrv_feature_parms", __LINE__, code, "Unable to create CURVE OFFSET");
  }
  // The base class's rules the instance gives.
  if (auto* p = dynamic_cast<OFFCRV_feature_parms*>(FREC_ask_parms(record))) {
    int n = 0;
    Vorn::PoolArray<unsigned> tokens;
    Vorn::PoolArray<int> kinds;
    p->FEATURE_CURVE_PARMS::ask_kbe_attributes(&n, tokens.out(), kinds.out());
    for (int i = 0; i < n; ++i) {
      OffcrvRuleValue v(instance, tokens[i]);
      if (v.value) p->FEATURE_CURVE_PARMS::set_kbe_attribute_value(tokens[i], v.value);
    }
  }
  return record;
}

}  // extern "C"

namespace Vorn {

OM::Object* OFFCRV_feature_parms::GetInputCurves() const { return input_curves; }

void OFFCRV_feature_parms::ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  int code = 0;
  if (OffcrvTableApplies(this, &code)) {
    KLINK_ask_tokens(&g_offcrv_table);
    KLINK_ask_attributes(&g_offcrv_table, count, tokens, kinds);
  } else if (code) {
    KLINK_error_raise(code, OffcrvInstanceOf(this), 0, "");
  }
  FEATURE_CURVE_PARMS::ask_kbe_attributes(count, tokens, kinds);
}

int OFFCRV_feature_parms::ask_kbe_attribute_value(unsigned int token, OM::Object* value) {
  bool base = false;
  const int code = OffcrvTableValue(this, KLINK_ask_attribute_value, token, value, &base);
  return base ? FEATURE_CURVE_PARMS::ask_kbe_attribute_value(token, value) : code;
}

int OFFCRV_feature_parms::set_kbe_attribute_value(unsigned int token, OM::Object* value) {
  bool base = false;
  const int code = OffcrvTableValue(this, KLINK_set_attribute_value, token, value, &base);
  return base ? FEATURE_CURVE_PARMS::set_kbe_attribute_value(token, value) : code;
}

const char* OFFCRV_feature_parms::ask_kbe_class_name() {
  g_offcrv_class_name =
      OffcrvRuleMethod(offset_method) ? "wb_curve_offset" : FEATURE_CURVE_PARMS::ask_kbe_class_name();
  return g_offcrv_class_name;
}

// The record's link when it has one (given the instance when it lacks one);
// else a link the rule service makes for the record.
OM::Object* OFFCRV_feature_parms::create_klink(OM::Object* instance) {
  OM::Object* record = OM_ask_owner(this);
  if (!record) return nullptr;
  if (KLINK_feat* link = KLINK_ask_klink_of_object(record)) return link;
  OM::Object* link = KLINK_create_wb_feature(record, instance);
  if (!link && OffcrvRuleMethod(offset_method))
    link = KLINK_offset_curve_featFactory::klink_offset_curve_feat(instance, record);
  return link;
}

logical OFFCRV_feature_parms::can_replace_references(OM::Object* object, OM::AttributeId) {
  return object && OM_is_an_owner(this, object);
}

char* OFFCRV_feature_parms::ask_journal_class_name() { return SM_string_copy("Features.OffsetCurve"); }

char* OFFCRV_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Offset Curve"); }

bool OFFCRV_feature_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  *tolerance = offset_tolerance;
  return true;
}

bool OFFCRV_feature_parms::update_distance_tolerance(double tolerance) {
  OM_set_real(this, offset_toleranceAttId, tolerance);
  return true;
}

EXP_expression* OFFCRV_feature_parms::ask_distance() { return static_cast<EXP_expression*>(distance); }
EXP_expression* OFFCRV_feature_parms::ask_draft_height() { return static_cast<EXP_expression*>(draft_height); }
EXP_expression* OFFCRV_feature_parms::ask_draft_angle() { return static_cast<EXP_expression*>(draft_angle); }
EXP_expression* OFFCRV_feature_parms::ask_offset_value() { return static_cast<EXP_expression*>(offset_value); }

void OFFCRV_feature_parms::process_output_during_recreate(int mode) {
  OM::Object* record = OM_ask_owner(this);
  if (!record || !KLINK_is_object_instantiated(record)) return;
  if (mode == 1) KLINK_clean_feature_children_links(record);
  if (mode == 2) KLINK_adopt_feature_children(KLINK_ask_klink_of_object(record), "Output_Curve");
}

// One entry per output curve: it comes from its first input curve and, when
// it has one, its second.
int OFFCRV_feature_parms::ask_labeling_scheme(PEM_ls** scheme) {
  if (!scheme || !*scheme) return 0;
  const int n = OM_vask_array_length(this, offset_curvesAttId);
  const int nf = OM_vask_array_length(this, first_indexAttId);
  const int nl = OM_vask_array_length(this, last_indexAttId);
  std::vector<std::vector<tag_t>> parents;
  std::vector<tag_t> curves;
  std::vector<int> labels;
  for (int i = 0; i < n; ++i) {
    std::vector<tag_t> from;
    from.push_back(i < nf ? OM_ask_tag_elem(this, first_indexAttId, i) : 0);
    if (const tag_t last = i < nl ? OM_ask_tag_elem(this, last_indexAttId, i) : 0) from.push_back(last);
    parents.push_back(from);
    curves.push_back(OM_ask_tag_elem(this, offset_curvesAttId, i));
    labels.push_back(0);
  }
  (*scheme)->AddTrackingData(parents, curves, labels);
  return 0;
}

void OFFCRV_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  if (input_curves) {
    if (PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, "Input String", "insect"))
      for (tag_t t : OffcrvProfileRefs(input_curves))
        if (OM::Object* o = TAG_ask_pointer_of_tag(t)) PARTNAV_add_object_to_folder(node, folder, o);
  }
  if (axis_vector) {
    if (PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, "Axis Vector", "vector"))
      if (OM::Object* o = TAG_ask_pointer_of_tag(axis_vector)) PARTNAV_add_object_to_folder(node, folder, o);
  }
}

}  // namespace Vorn

// Output curves of a feature matched with those of its copy: first with
// first, last with last, inner curves by position.

namespace {

Vorn::OFFCRV_feature_parms* OffcrvMapParms(Vorn::FEATURE_RECORD* record) {
  return record ? dynamic_cast<Vorn::OFFCRV_feature_parms*>(FREC_ask_parms(record)) : nullptr;
}

std::vector<tag_t> OffcrvMapOutputs(Vorn::OFFCRV_feature_parms* p) {
  std::vector<tag_t> out;
  const int n = OM_vask_array_length(p, Vorn::OFFCRV_feature_parms::offset_curvesAttId);
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(p, Vorn::OFFCRV_feature_parms::offset_curvesAttId, i));
  return out;
}

// -1 for a reversed input string, else 1.
int OffcrvMapDirection(Vorn::OFFCRV_feature_parms* p) {
  const auto* profile = static_cast<const Vorn::CM_profile*>(p->input_curves);
  return profile && (profile->flags & 2) ? -1 : 1;
}

}  // namespace

extern "C" void OFFCRV_set_output_curve_flip(Vorn::FEATURE_RECORD* record, Vorn::OM_tag_map* map,
                                             Vorn::OM_tag_map* reverse, Vorn::FEATURE_RECORD* other) {
  Vorn::OFFCRV_feature_parms* from = OffcrvMapParms(record);
  Vorn::OFFCRV_feature_parms* to = OffcrvMapParms(other);
  if (!from || !to || !map) return;
  if (from->input_curves && OM_vask_array_length(from->input_curves, Vorn::CM_profile::collectorsAttId) > 0) return;
  const std::vector<tag_t> old_curves = OffcrvMapOutputs(from);
  const std::vector<tag_t> new_curves = OffcrvMapOutputs(to);
  for (tag_t t : old_curves)
    if (t) OM_delete_from_tag_map(map, t);
  if (reverse)
    for (tag_t t : new_curves)
      if (t) OM_delete_from_tag_map(reverse, t);
  if (old_curves.empty() || new_curves.empty()) return;
  std::vector<std::pair<tag_t, tag_t>> pairs = {{old_curves.front(), new_curves.front()}};
  if (old_curves.size() > 1 && new_curves.size() > 1) {
    pairs.emplace_back(old_curves.back(), new_curves.back());
    for (size_t i = 1; i + 1 < old_curves.size() && i + 1 < new_curves.size(); ++i)
      pairs.emplace_back(old_curves[i], new_curves[i]);
  }
  const bool flipped = OffcrvMapDirection(from) != OffcrvMapDirection(to);
  const double origin[3] = {0, 0, 0};
  for (const auto& [o, n] : pairs) {
    if (!o || !n) continue;
    OM_replace_in_tag_map(map, o, n);
    if (reverse) OM_replace_in_tag_map(reverse, n, o);
    if (flipped) CMCP_set_object_pick_point(o, n, origin, 1, 0);
  }
}

namespace Vorn {

void OFFCRV_feature_parms::SetOutputCurveMap(FEATURE_RECORD* record, OM_tag_map* map, OM_tag_map* reverse,
                                             FEATURE_RECORD* other) {
  OFFCRV_set_output_curve_flip(record, map, reverse, other);
}

}  // namespace Vorn
