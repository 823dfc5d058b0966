// Parameter classes of the bridge curve feature: the part-navigator folders
// of the inputs and the carry-over of parameters when the shape kind
// changes class.

#include <vector>

#include "browsetree/partnav.h"
#include "curves/derived/bridge/brdgcrv_internal.h"
#include "document/exp.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "vorn/BRIDGECRV_conic_parms.h"
#include "vorn/BRIDGECRV_curv_ends_parms.h"
#include "vorn/BRIDGECRV_curv_peak_parms.h"
#include "vorn/BRIDGECRV_feature_parms.h"
#include "vorn/BRIDGECRV_inherit_parms.h"
#include "vorn/BRIDGECRV_shape_parms.h"
#include "vorn/BRIDGECRV_tang_ends_parms.h"
#include "vorn/BRIDGECRV_tang_peak_parms.h"

using Vorn::OM::AttributeId;

namespace bridgecrv_parms {

// Builds the part-navigator folders for the inputs of a bridge curve and carries parameters from
// an old parameter object to a new one when the shape kind changes class. The conversion in
// BRIDGECRV_feature_parms takes over the common values, while the conic, inherit and shape
// conversions drop what the old kind held and set up their own controls. version_mask decides the
// form of the inputs: below 50 they are profiles linked to the feature record, from 50 on they are
// tags. Expressions that are taken over are cleared in the old object first, so two parameter
// objects do not hold the same one.
constexpr const char* kParmsSource = "bridgecrv_feature_parms_definitions";

// Subclasses count as a match and null gives false, so callers need no null test of their own. The
// const_cast is needed because the class query is made with a non-const pointer.
bool is_class(const Vorn::OM::Object* object, int class_id) {
  return object && OM_is_subclass(OM_ask_object_class(const_cast<Vorn::OM::Object*>(object)), class_id);
}

// Detaches an expression attribute and deletes the expression.
void drop_expression(Vorn::OM::Object* object, Vorn::OM::AttributeId attribute) {
  auto* exp = Vorn::OM::AskPointerAs<EXP_expression_t>(object, attribute);
  if (!exp) return;
  // The attribute is cleared before the deletion, so the object does not point at a deleted
  // expression in between.
  OM_set_pointer(object, attribute, nullptr);
  EXP_delete_exp(exp);
}

void set_new_expression(Vorn::OM::Object* object, Vorn::OM::AttributeId attribute, const char* text) {
  EXP_expression_t* exp = nullptr;
  const int code = EXP_create_system_exp(CONTEXT_ask_work_part(), text, &exp);
  // Success is judged by the pointer, not by the code. Without an expression the returned code is
  // raised, or EXP_ERR_bad_exp when that code is 0.
  if (!exp) ERROR_raise(bridgecrv_parms::kParmsSource, __LINE__, code ? code : EXP_ERR_bad_exp, "Failed to create expression");
  OM_set_pointer(object, attribute, exp);
}

// The ends kinds (tangent and curvature ends) against the peak kinds.
int shape_group(const Vorn::OM::Object* object) {
  if (bridgecrv_parms::is_class(object, Vorn::BRIDGECRV_tang_ends_parmsClassId) || bridgecrv_parms::is_class(object, Vorn::BRIDGECRV_curv_ends_parmsClassId))
    return 1;
  if (bridgecrv_parms::is_class(object, Vorn::BRIDGECRV_tang_peak_parmsClassId) || bridgecrv_parms::is_class(object, Vorn::BRIDGECRV_curv_peak_parmsClassId))
    return 2;
  // Null and other classes end here. Two zeros do not mean the same kind, which is why the shape
  // conversion also tests for a group other than 0.
  return 0;
}

// A tag of 0, or one that resolves to no object, adds nothing; the folder is created after that
// test so that no empty folder appears.
void add_folder(Vorn::OM::Object* navigator, tag_t object, const char* label, const char* key) {
  Vorn::OM::Object* o = object ? TAG_ask_pointer_of_tag(object) : nullptr;
  if (!o) return;
  if (const PARTNAV_folder_t folder = PARTNAV_create_folder(navigator, 0, label, key))
    PARTNAV_add_objects_to_folder(navigator, folder, 1, &o);
}

// A folder of the input objects of a profile, when it holds any.
void add_profile_folder(Vorn::OM::Object* navigator, Vorn::OM::Object* profile, const char* label, const char* key) {
  const Vorn::OM::TagVla* gref = profile ? static_cast<Vorn::CM_profile*>(profile)->gref : nullptr;
  if (!gref) return;
  // The objects are collected before the folder is made, because tags that no longer resolve are
  // skipped. Three tags of which one gives null make a folder of two objects; if none resolves,
  // there is no folder.
  std::vector<Vorn::OM::Object*> objects;
  for (int i = 0; i < gref->Length(); ++i)
    if (Vorn::OM::Object* o = TAG_ask_pointer_of_tag(gref->Value(i))) objects.push_back(o);
  if (objects.empty()) return;
  if (const PARTNAV_folder_t folder = PARTNAV_create_folder(navigator, 0, label, key))
    PARTNAV_add_objects_to_folder(navigator, folder, static_cast<int>(objects.size()), objects.data());
}

// A copy of a profile of the old object, linked to the record.
Vorn::OM::Object* profile_copy(Vorn::OM::Object* profile, Vorn::FEATURE_RECORD* record) {
  // Null in gives null out, so a missing curve profile stays missing in the new parameters.
  if (!profile) return nullptr;
  Vorn::CM_profile* copy = CMP_copy_cm_profile(static_cast<Vorn::CM_profile*>(profile));
  if (copy) CMP_fix_up_links(CMP_link_attach, record, copy);
  return copy;
}

// The old object's template profile goes (records below version 50).
void drop_shape_profile(Vorn::OM::Object* from, Vorn::FEATURE_RECORD* record) {
  auto* profile = Vorn::OM::AskPointerAs<Vorn::CM_profile>(from, Vorn::BRIDGECRV_inherit_parms::shape_curveAttId);
  if (!profile) return;
  // The order matters: the links between record and profile are undone while the profile still
  // exists, then the attribute is cleared, and the deletion comes last.
  CMP_fix_up_links(CMP_link_detach, record, profile);
  OM_set_pointer(from, Vorn::BRIDGECRV_inherit_parms::shape_curveAttId, nullptr);
  CMP_delete_profile(0, record, profile);
}

}  // namespace bridgecrv_parms

using namespace bridgecrv_parms;

namespace Vorn {

char* BRIDGECRV_feature_parms::ask_journal_class_name() { return SM_string_copy("Features.BridgeCurve"); }
char* BRIDGECRV_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Bridge Curve"); }

bool BRIDGECRV_feature_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  // The only false answer is for a missing output pointer; the tolerance itself is a plain member
  // that is present in each bridge curve.
  if (!tolerance) return false;
  *tolerance = distance_tol;
  return true;
}

bool BRIDGECRV_feature_parms::update_distance_tolerance(double tolerance) {
  OM_set_real(this, distance_tolAttId, tolerance);
  return true;
}

EXP_expression* BRIDGECRV_feature_parms::ask_matchparm1_exp() { return static_cast<EXP_expression*>(matchparm1_exp); }
// This is the value the folders and conversions compare with 50 to choose between profiles and
// tags.
int BRIDGECRV_feature_parms::bridge_ask_vesrion() { return version_mask; }
tag_t BRIDGECRV_feature_parms::get_bridge_curve() { return bridge_curve; }

EXP_expression* BRIDGECRV_shape_parms::ask_shape_control1_exp() {
  return static_cast<EXP_expression*>(shape_control1_exp);
}
EXP_expression* BRIDGECRV_shape_parms::ask_shape_control2_exp() {
  return static_cast<EXP_expression*>(shape_control2_exp);
}
EXP_expression* BRIDGECRV_conic_parms::ask_conic_rho_exp() { return static_cast<EXP_expression*>(conic_rho_exp); }

void BRIDGECRV_feature_parms::implement_get_navigator_substructure(OM::Object* navigator) {
  // Below version 50 the inputs are the objects of the two profiles.
  if (version_mask < 50) {
    add_profile_folder(navigator, curve1, "First Curve", "bridge_curve1");
    add_profile_folder(navigator, curve2, "Second Curve", "bridge_curve2");
    return;
  }
  // From version 50 on the inputs are single tags, with index 0 for the first curve and 1 for the
  // second.
  add_folder(navigator, input_obj[0], "First Curve", "bridge_curve1");
  add_folder(navigator, input_obj[1], "Second Curve", "bridge_curve2");
}

// Adds the shape curve's folder and not those of the two input curves. The version test picks the
// attribute that is in use: the tag from 50 on, the profile below.
void BRIDGECRV_inherit_parms::implement_get_navigator_substructure(OM::Object* navigator) {
  if (version_mask >= 50)
    add_folder(navigator, shape_curve_tag, "Shape Curve", "bridge_shapecurve");
  else
    add_profile_folder(navigator, shape_curve, "Shape Curve", "bridge_shapecurve");
}

// Carries over what the shape kinds have in common. Pointers to expressions are moved, profiles
// are copied, and tags and numbers are simply set again, so the old object loses its expressions
// but keeps its profiles.
void BRIDGECRV_feature_parms::implement_convert_parms(FEATURE_PARMS* from, FEATURE_RECORD* fromRecord,
                                                      FEATURE_RECORD* toRecord) {
  (void)fromRecord;
  // The source must be a bridge curve parameter object, since the cast below is unchecked. The
  // class name is replaced by an empty text when it is null, as it goes into a %s.
  if (!bridgecrv_parms::is_class(from, BRIDGECRV_feature_parmsClassId))
    ERROR_internal(bridgecrv_parms::kParmsSource, __LINE__, "Can't convert from type %s",
                   OM_ask_class_name(OM_ask_object_class(from)) ? OM_ask_class_name(OM_ask_object_class(from)) : "");
  auto* old = static_cast<BRIDGECRV_feature_parms*>(from);
  // The record is switched to the new parameters before the profile copies are linked to it. A
  // null toRecord leaves this step out.
  if (toRecord) OM_set_pointer(toRecord, FEATURE_RECORD::parmsAttId, this);
  OM_set_real(this, distance_tolAttId, old->distance_tol);
  OM_set_real(this, angle_tolAttId, old->angle_tol);
  OM_set_real(this, string_tolAttId, old->string_tol);
  for (AttributeId a : {matchparm1_expAttId, matchparm2_expAttId, matchparm11_expAttId, matchparm21_expAttId,
                        min_radiusAttId, angle1AttId, angle2AttId}) {
    // Each pointer is read, cleared in the old object and then set here. The same expression lives
    // on, and later removal of the old object's attributes cannot reach it.
    OM_object_t* exp = OM_ask_pointer(old, a);
    OM_set_pointer(old, a, nullptr);
    OM_set_pointer(this, a, exp);
  }
  if (old->version_mask < 50) {
    OM_set_pointer(this, curve1AttId, profile_copy(old->curve1, toRecord));
    OM_set_pointer(this, curve2AttId, profile_copy(old->curve2, toRecord));
  }
  OM_set_tag(this, bridge_curveAttId, old->bridge_curve);
  OM_set_tag(this, reference_point1AttId, old->reference_point1);
  OM_set_tag(this, reference_point2AttId, old->reference_point2);
  // The version is kept as it was, so a feature stays on its side of the limit: 49 goes on with
  // profiles and 50 with tags.
  OM_set_byte(this, version_maskAttId, old->version_mask);
  // Index 0 and 1 are the two ends of the bridge, in the same order as input_obj.
  for (int i = 0; i < 2; ++i) {
    OM_set_tag_elem(this, input_objAttId, i, old->input_obj[i]);
    OM_set_tag_elem(this, point_dir_tagAttId, i, old->point_dir_tag[i]);
    OM_set_int_elem(this, end_constr_typeAttId, i, old->end_constr_type[i]);
    OM_set_int_elem(this, end_dir_optionAttId, i, old->end_dir_option[i]);
    OM_set_tag_elem(this, perp_face_tagAttId, i, old->perp_face_tag[i]);
  }
  OM_set_int(this, min_rad_typeAttId, old->min_rad_type);
  OM_set_logical(this, associativityAttId, old->associativity);
  OM_set_tag(this, face_collectorAttId, old->face_collector);
  OM_set_int(this, out_quintic_typeAttId, old->out_quintic_type);
}

// Drops the controls of the old kind, two expressions for a shape source or the template profile
// for an inherit source, and starts with a new rho expression. No version test is needed for the
// profile, as drop_shape_profile returns when the attribute is empty.
void BRIDGECRV_conic_parms::implement_convert_parms(FEATURE_PARMS* from, FEATURE_RECORD* fromRecord, FEATURE_RECORD*) {
  if (bridgecrv_parms::is_class(from, BRIDGECRV_shape_parmsClassId)) {
    drop_expression(from, BRIDGECRV_shape_parms::shape_control1_expAttId);
    drop_expression(from, BRIDGECRV_shape_parms::shape_control2_expAttId);
  } else if (bridgecrv_parms::is_class(from, BRIDGECRV_inherit_parmsClassId)) {
    drop_shape_profile(from, fromRecord);
  }
  set_new_expression(this, conic_rho_expAttId, "0.0");
}

void BRIDGECRV_inherit_parms::implement_convert_parms(FEATURE_PARMS* from, FEATURE_RECORD*, FEATURE_RECORD*) {
  if (bridgecrv_parms::is_class(from, BRIDGECRV_shape_parmsClassId)) {
    drop_expression(from, BRIDGECRV_shape_parms::shape_control1_expAttId);
    drop_expression(from, BRIDGECRV_shape_parms::shape_control2_expAttId);
  } else if (bridgecrv_parms::is_class(from, BRIDGECRV_conic_parmsClassId)) {
    drop_expression(from, BRIDGECRV_conic_parms::conic_rho_expAttId);
  }
  // The new object starts without a template profile; nothing is taken from the old kind for it.
  OM_set_pointer(this, shape_curveAttId, nullptr);
}

// Keeps the shape controls when old and new belong to the same group, and otherwise deletes the
// old kind's data and starts afresh. The common parameters are not touched here.
void BRIDGECRV_shape_parms::implement_convert_parms(FEATURE_PARMS* from, FEATURE_RECORD* fromRecord, FEATURE_RECORD*) {
  // The starting state for a source without usable shape controls: both expressions at 0.0 and
  // both reverse flags at 1.
  auto fresh = [&] {
    set_new_expression(this, shape_control1_expAttId, "0.0");
    set_new_expression(this, shape_control2_expAttId, "0.0");
    OM_set_int_elem(this, reverseAttId, 0, 1);
    OM_set_int_elem(this, reverseAttId, 1, 1);
  };
  if (bridgecrv_parms::is_class(from, BRIDGECRV_inherit_parmsClassId)) {
    if (static_cast<BRIDGECRV_feature_parms*>(from)->version_mask < 50) drop_shape_profile(from, fromRecord);
    fresh();
    return;
  }
  if (bridgecrv_parms::is_class(from, BRIDGECRV_conic_parmsClassId)) {
    drop_expression(from, BRIDGECRV_conic_parms::conic_rho_expAttId);
    fresh();
    return;
  }
  // A source that is none of the three shape kinds has nothing to drop here.
  if (!bridgecrv_parms::is_class(from, BRIDGECRV_shape_parmsClassId)) {
    fresh();
    return;
  }
  auto* old = static_cast<BRIDGECRV_shape_parms*>(from);
  OM_set_int_elem(this, reverseAttId, 0, old->reverse[0]);
  OM_set_int_elem(this, reverseAttId, 1, old->reverse[1]);
  // Tangent ends to curvature ends compares 1 with 1 and keeps the controls. Tangent ends to
  // tangent peak compares 1 with 2, so the controls restart at 0.0, although the reverse flags
  // copied above are kept.
  const int a = shape_group(from), b = shape_group(this);
  if (a != 0 && a == b) {
    for (AttributeId id : {shape_control1_expAttId, shape_control2_expAttId}) {
      OM_object_t* exp = OM_ask_pointer(from, id);
      OM_set_pointer(from, id, nullptr);
      OM_set_pointer(this, id, exp);
    }
    return;
  }
  drop_expression(from, shape_control1_expAttId);
  drop_expression(from, shape_control2_expAttId);
  set_new_expression(this, shape_control1_expAttId, "0.0");
  set_new_expression(this, shape_control2_expAttId, "0.0");
}

}  // namespace Vorn
