// The law surface's working record and its stored parameters.

#include "laws/law_surf_methods.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "document/es.h"
#include "document/es_copy.h"
#include "document/exp.h"
#include "document/module_roots.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/edge_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/host_features.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "laws/definitions/law_internal.h"
#include "ledger/ki.h"
#include "laws/modl_law_fix_up_links.h"
#include "numerics/scale.h"
#include "visual/display.h"
#include "tessel/facet.h"
#include "visual/tolerances.h"
#include "vorn/LAW_SURF_PARMS.h"
#include "vorn/MODL_law.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "foundry/error_kit.h"

using Vorn::CM_profile;
using Vorn::LAW_SURF_PARMS;
using Vorn::MODL_law;

namespace {

// Moves a law surface's data between a plain working record and a persistent parameter object, and
// keeps that object's references in order. A record is started by LAW_SURF_init_data with defaults
// or filled by LAW_SURF_read_parms from stored parameters; LAW_SURF_populate_parms validates it
// and writes it back, and LAW_SURF_free_data releases what it holds. The type field steers most
// paths: 0 uses a region, a height and an optional law, 1 uses base and control bodies, and 3 uses
// a reference point and a height. Used-by links for the bodies are made separately, by
// LAW_SURF_fix_up_links. The remaining functions copy, facet, scale and label geometry without
// needing stored parameters.
constexpr int kAlgorithmVersion = 7;
constexpr int kPointType = 2;

CM_profile* RegionOf(const LAW_SURF_PARMS* p) { return static_cast<CM_profile*>(p->region); }
MODL_law* LawOf(const LAW_SURF_PARMS* p) { return static_cast<MODL_law*>(p->law); }
Vorn::EXP_expression* HeightOf(const LAW_SURF_PARMS* p) { return Vorn::laws::AsExpression(p->height); }

// The zero test comes first, so the entity type is not asked for an unset tag.
bool IsPoint(tag_t t) { return t != 0 && ES_ask_entity_type(t) == kPointType; }

// Points the section back at its one built-in slot after the free. Because items then points
// inside the record itself, a bytewise copy of a LAW_SURF_s would still refer to the source's
// slot.
void FreeSection(LAW_SURF_s* s) {
  CMP_RT_free(&s->section);
  s->section.count = 1;
  s->section.items = &s->section.storage;
}

// Clears the height and deletes its expression.
void DeleteHeight(LAW_SURF_PARMS* p) {
  Vorn::EXP_expression* h = HeightOf(p);
  if (!h) return;
  // The reference goes first, so the parameters do not point at an expression that has been
  // deleted.
  Vorn::OM::SetReferencedObject(p, LAW_SURF_PARMS::heightAttId, static_cast<Vorn::OM::Object*>(nullptr));
  EXP_delete_exp(h);
}

// Takes the record off the users of both body references before clearing the pointers, since the
// pointer is what leads to the reference here. The body references themselves are not deleted.
void ClearBodies(LAW_SURF_PARMS* p, Vorn::FEATURE_RECORD* record) {
  for (Vorn::OM::AttributeId a : {LAW_SURF_PARMS::baseAttId, LAW_SURF_PARMS::controlAttId}) {
    if (OM_object_t* bref = OM_ask_pointer(p, a)) BREF_remove_usedby_frec_of_bref(bref, record);
    OM_set_pointer(p, a, nullptr);
  }
}

// Region and law are taken down in the same order: unlink from the record, detach from the
// parameters, then free. Freeing earlier would leave an attribute pointing at a dead object.
// LAW_SURF_populate_parms passes false for with_collectors and so spares the collectors;
// LAW_SURF_delete passes true.
void DeleteRegionAndLaw(LAW_SURF_PARMS* p, Vorn::FEATURE_RECORD* record, bool with_collectors) {
  if (CM_profile* region = RegionOf(p)) {
    CMP_fix_up_links(2, record, region);
    Vorn::OM::SetReferencedSubObject(p, LAW_SURF_PARMS::regionAttId, nullptr);
    if (with_collectors)
      CMP_delete_profile_and_collectors(1, record, region);
    else
      CMP_delete_profile(1, record, region);
  }
  if (MODL_law* law = LawOf(p)) {
    MODL_law_fix_up_links(2, record, law);
    Vorn::OM::SetReferencedSubObject(p, LAW_SURF_PARMS::lawAttId, nullptr);
    MODL_law_pm_free(law);
  }
}

// Creates or edits the height expression of the parameters.
int WriteHeight(LAW_SURF_PARMS* p, const std::string& text) {
  const tag_t part = CONTEXT_ask_work_part();
  // An existing expression is edited in place, so its identity survives a change of height. Only a
  // missing one is created, and it is attached only if creation succeeds.
  if (Vorn::EXP_expression* h = HeightOf(p)) return EXP_edit_exp(part, h, text.c_str());
  Vorn::EXP_expression* h = nullptr;
  if (const int rc =
          EXP_create_sys_exp_with_units(part, text.c_str(), UNIT_ask_default_unit_obj_for_measure(0), &h))
    return rc;
  Vorn::OM::SetReferencedObject(p, LAW_SURF_PARMS::heightAttId, h);
  return 0;
}

// Turns a caller's mode into the status used by the link functions. Modes 1 and 2 pass through, 3
// becomes 4, and anything else, such as 0 or 7, becomes 1, which adds links.
int LinkStatus(int mode) {
  switch (mode) {
    case 1:
    case 2:
      return mode;
    case 3:
      return 4;
    default:
      return 1;
  }
}

// Kernel body of a body entity with exactly one face, else 0.
int SingleFaceBody(tag_t entity) {
  const int body = static_cast<int>(ES_solid_ask_kernvex_tag(entity));
  int n = 0;
  Vorn::KernelArray<int> faces;
  // A zero body is caught before the kernel is asked. No body, a failed query and a face count
  // other than one all give the same 0, which LAW_SURF_populate_parms reports as a base or control
  // error.
  if (body == 0 || VX_BODY_ask_faces(body, &n, faces.out()) != 0) return 0;
  return n == 1 ? body : 0;
}

template <class T>
T* Alloc(int n) {
  // A count of zero or less still requests one element, so an empty result is also an array the
  // caller has to free.
  return static_cast<T*>(SM_calloc(n > 0 ? n : 1, sizeof(T)));
}

}  // namespace

extern "C" {

// Overwrites the pointers without releasing what they held, so a record already in use must go
// through LAW_SURF_free_data first.
int LAW_SURF_init_data(LAW_SURF_s* s) {
  s->state = 1;
  s->type = 0;
  s->record = nullptr;
  s->parms = nullptr;
  s->n_temp_entities = s->n_temp_entities2 = s->n_aux_data = 0;
  s->temp_entities = s->temp_entities2 = nullptr;
  s->aux_data = nullptr;
  s->section.count = 1;
  // The section has to point at its own slot before CMP_RT_init is called on it below.
  s->section.items = &s->section.storage;
  s->section.storage = CMP_RT_item_s{0, nullptr, 1, 0};
  // The tolerances are copied from the globals at this moment; later changes to srfc1 do not reach
  // the record.
  s->distance_tol = srfc1[0];
  s->angle_tol = srfc1[1];
  CMP_RT_init(&s->section, 1);
  s->reference_point = s->deformation_direction = s->stretch_direction = 0;
  s->law = nullptr;
  s->base = s->control = 0;
  s->transition_type = s->stretch = s->object_type = s->reverse_normal = 0;
  // The height is kept as expression text and is evaluated only when it is validated or applied.
  s->height = "1.0";
  s->shape_control = 0.5;
  s->algorithm_version = kAlgorithmVersion;
  s->outcome[0] = s->outcome[1] = s->outcome[2] = 0;
  s->work_profile = nullptr;
  s->boundary_section = 0;
  s->shape_factor = 1.0;
  return 0;
}

// With null parameters it returns 0 and leaves the record untouched. Fields such as outcome,
// work_profile and shape_factor are not set here, so they keep what LAW_SURF_init_data or the
// caller gave them. A region that fails to load or to pass its check frees the record's data and
// returns the region error.
int LAW_SURF_read_parms(bool update_centre, Vorn::FEATURE_RECORD* record, LAW_SURF_PARMS* p, LAW_SURF_s* s) {
  if (!p) return 0;
  s->state = 2;
  s->record = record;
  s->parms = p;
  // These are cleared before anything can fail, because the error exits below call
  // LAW_SURF_free_data, which would otherwise act on stale counts and pointers.
  s->n_temp_entities = s->n_temp_entities2 = s->n_aux_data = 0;
  s->temp_entities = s->temp_entities2 = nullptr;
  s->aux_data = nullptr;
  s->law = nullptr;
  s->type = p->type;
  s->object_type = p->object_type;
  s->distance_tol = p->distance_tol;
  s->angle_tol = p->angle_tol;
  s->shape_control = p->shape_control;
  s->section.count = 1;
  s->section.items = &s->section.storage;
  s->section.storage = CMP_RT_item_s{0, nullptr, 1, 0};

  // Only a region law surface has a region to load; the others have none.
  CM_profile* region = RegionOf(p);
  // Type 0 goes through loading and checking even when its region is null; another type does so
  // only if a region is stored.
  const bool with_region = region != nullptr || s->type == 0;
  if (with_region && CMP_RT_from_om(&s->section, update_centre, &region, record) != 0) {
    LAW_SURF_free_data(s);
    return LAW_SURF_ERR_region;
  }
  s->reference_point = p->reference_point;
  const CMP_RT_check_s check{IsPoint(s->reference_point) ? 1 : 0, 2};
  if (with_region && CMP_RT_check(&s->section, &check) != 0) {
    LAW_SURF_free_data(s);
    return LAW_SURF_ERR_region;
  }
  s->deformation_direction = p->deformation_direction;
  s->stretch_direction = p->stretch_direction;
  s->stretch = p->stretch;
  s->algorithm_version = p->algorithm_version;
  // A user-defined centre is one that carries the host's string attribute
  // for it; this host keeps no string attributes on points or directions, so
  // none is user-defined and update_centre has nothing to move.

  const Vorn::EXP_expression* h = HeightOf(p);
  const char* text = h ? EXP_ask_exp_str_of_exp(const_cast<Vorn::EXP_expression*>(h)) : nullptr;
  // A missing expression reads back as "0.0". LAW_SURF_populate_parms refuses that height for type
  // 0 but accepts it for type 3.
  s->height = text ? text : "0.0";
  s->transition_type = p->transition_type;

  // The record owns this copy, and LAW_SURF_free_data releases it through LAW_SURF_free_law.
  s->law = LAW_SURF_transient_law(p);
  // The parameters store body references while the record holds entity tags;
  // LAW_SURF_populate_parms makes the opposite conversion.
  s->base = p->base ? BREF_ask_wbeid_of_bref(p->base) : 0;
  s->control = p->control ? BREF_ask_wbeid_of_bref(p->control) : 0;
  s->reverse_normal = p->reverse_normal;
  return 0;
}

// Builds a transient law from the stored one, or returns null if there is none. The caller owns
// the result and hands it to LAW_SURF_free_law.
MODL_law_t_data* LAW_SURF_transient_law(LAW_SURF_PARMS* p) {
  MODL_law* law = p ? LawOf(p) : nullptr;
  if (!law) return nullptr;
  auto* t = static_cast<MODL_law_t_data*>(SM_calloc(1, sizeof(MODL_law_t_data)));
  MODL_law_pm_2_td(law, t);
  // Both expression pointers are cleared before the copy and the free, so neither step works on
  // the stored law's expressions.
  t->param_exp = t->equation_exp = nullptr;
  MODL_law_t_data* copy = MODL_law_td_copy(t);
  // The profiles stay with the copy.
  t->spine = t->law_cv = nullptr;
  MODL_law_td_free(t);
  return copy;
}

int LAW_SURF_populate_parms(LAW_SURF_s* s) {
  // Everything that can fail is checked before the parameters change.
  const int stamp = s->record ? FREC_ask_time_stamp(s->record) : -1;
  const tag_t part = CONTEXT_ask_work_part();
  OM_object_t* brefs[2] = {nullptr, nullptr};
  // An unset reference point counts as a point centre; only a non-zero tag of another entity type
  // makes this false.
  const bool point_centre = s->reference_point == 0 || IsPoint(s->reference_point);
  CMP_RT_check_s check{};
  // For example, a point centre gives mode 2 with a record and 1 without, while a non-point centre
  // gives 1 with a record and 0 without.
  check.mode = point_centre ? (s->record ? 2 : 1) : (s->record ? 1 : 0);
  check.value = s->record ? 0 : 2;
  if (s->type == 1) {
    const tag_t entities[2] = {s->base, s->control};
    const int errors[2] = {LAW_SURF_ERR_base_faces, LAW_SURF_ERR_control_faces};
    for (int i = 0; i < 2; ++i) {
      // An unset body is allowed and leaves its slot in brefs null.
      if (entities[i] == 0) continue;
      const int body = SingleFaceBody(entities[i]);
      if (body == 0) return errors[i];
      brefs[i] = BREF_ask_bref_of_target(body);
      Vorn::FEATURE_RECORD* root = brefs[i] ? BREF_ask_root_frec_of_bref(brefs[i]) : nullptr;
      // The feature at the root of the body must come before this record, or the surface would
      // depend on something built later. Without a record there is no stamp to compare, so the
      // test is skipped.
      if (s->record && root && !FREC_search_lower_time_stamp(root, stamp)) return LAW_SURF_ERR_late_body;
    }
  } else if (s->type == 0 || s->type == 3) {
    if (s->type == 0) {
      if (const int rc = CMP_RT_check(&s->section, &check)) {
        // Code 1000 means a bad region only when the centre is not a point and a record exists;
        // otherwise it becomes the general region error. Code 1001 is a bad region in either case,
        // and other codes are returned unchanged.
        if (rc == 1000) return (!point_centre && s->record) ? LAW_SURF_ERR_bad_region : LAW_SURF_ERR_region;
        if (rc == 1001) return LAW_SURF_ERR_bad_region;
        return rc;
      }
    }
    double value = 0;
    if (const int rc = EXP_ask_value_of_exp_str(part, s->height.c_str(), &value)) return rc;
    // Type 0 refuses only a height near zero, so -5 passes and 0 fails. Type 3 refuses negative
    // heights, so 0 passes and -0.001 fails.
    if (s->type == 0 ? std::fabs(value) <= 1e-10 : value < -1e-10) return LAW_SURF_ERR_height;
  }

  LAW_SURF_PARMS* p = s->parms;
  if (p) {
    // On a change of type, the references belonging to the old type are dropped before the new
    // ones are written. This branches on the stored type, not the one in the record.
    if (p->type != s->type) {
      if (p->type != 0 && p->type != 3) {
        ClearBodies(p, s->record);
      } else {
        DeleteRegionAndLaw(p, s->record, false);
        Vorn::OM::SetReferencedObject(p, LAW_SURF_PARMS::reference_pointAttId, tag_t{0});
        Vorn::OM::SetReferencedObject(p, LAW_SURF_PARMS::deformation_directionAttId, tag_t{0});
        DeleteHeight(p);
      }
    } else if (p->type == 1) {
      // Old bodies are released even when the type stays 1, because only non-zero bodies are
      // written below; a body removed by the user would otherwise stay attached.
      ClearBodies(p, s->record);
    }
  } else {
    p = static_cast<LAW_SURF_PARMS*>(CM_create_object(Vorn::LAW_SURF_PARMSClassId));
    // Stored in the record at once, so the caller can still reach the new object if a later step
    // returns an error.
    s->parms = p;
  }

  OM_set_int(p, LAW_SURF_PARMS::object_typeAttId, s->object_type);
  OM_set_int(p, LAW_SURF_PARMS::typeAttId, s->type);
  OM_set_real(p, LAW_SURF_PARMS::shape_controlAttId, s->shape_control);
  OM_set_real(p, LAW_SURF_PARMS::distance_tolAttId, s->distance_tol);
  OM_set_real(p, LAW_SURF_PARMS::angle_tolAttId, s->angle_tol);
  OM_set_int(p, LAW_SURF_PARMS::stretchAttId, s->stretch);
  OM_set_int(p, LAW_SURF_PARMS::reverse_normalAttId, s->reverse_normal);
  // Version 0 stands for unset and becomes the current 7; other versions are kept, so existing
  // surfaces hold on to theirs. The value is stored in one byte.
  const int version = s->algorithm_version == 0 ? kAlgorithmVersion : s->algorithm_version;
  OM_set_byte(p, LAW_SURF_PARMS::algorithm_versionAttId, static_cast<unsigned char>(version));

  if (s->type == 1) {
    // Only the pointer is stored here. The record is entered as a user by LAW_SURF_fix_up_links.
    if (s->base) OM_set_pointer(p, LAW_SURF_PARMS::baseAttId, brefs[0]);
    if (s->control) OM_set_pointer(p, LAW_SURF_PARMS::controlAttId, brefs[1]);
    return 0;
  }
  if (s->type == 3) {
    Vorn::OM::SetReferencedObject(p, LAW_SURF_PARMS::reference_pointAttId, s->reference_point);
    return WriteHeight(p, s->height);
  }
  if (s->type != 0) return 0;

  OM_set_int(p, LAW_SURF_PARMS::transition_typeAttId, s->transition_type);
  Vorn::OM::SetReferencedObject(p, LAW_SURF_PARMS::reference_pointAttId, s->reference_point);
  CM_profile* region = nullptr;
  // The new region is built before the old one is removed, so a failure here returns with the old
  // region still attached.
  if (const int rc = CMP_RT_to_om(&s->section, &check, s->record, &region)) return rc;
  if (CM_profile* old = RegionOf(p)) {
    CMP_fix_up_links(2, s->record, old);
    Vorn::OM::SetReferencedSubObject(p, LAW_SURF_PARMS::regionAttId, nullptr);
    CMP_delete_profile(1, s->record, old);
  }
  Vorn::OM::SetReferencedSubObject(p, LAW_SURF_PARMS::regionAttId, region);
  Vorn::OM::SetReferencedObject(p, LAW_SURF_PARMS::deformation_directionAttId, s->deformation_direction);
  // A stretch direction is kept only while stretching is on and a direction is given. Otherwise
  // the old tag is read before the attribute is cleared, as it is still needed to log the entity
  // for deletion.
  if (s->stretch != 0 && s->stretch_direction != 0) {
    Vorn::OM::SetReferencedObject(p, LAW_SURF_PARMS::stretch_directionAttId, s->stretch_direction);
  } else if (const tag_t old = p->stretch_direction) {
    Vorn::OM::SetReferencedObject(p, LAW_SURF_PARMS::stretch_directionAttId, tag_t{0});
    UPDATE_log_entity_to_delete(old);
  }
  if (const int rc = WriteHeight(p, s->height)) return rc;
  if (s->law) {
    MODL_law* law = LawOf(p);
    // An existing law is updated in place and is already attached, so only a newly created one has
    // to be set on the parameters.
    const bool had = law != nullptr;
    LAW_SURF_create_update_law(s->record, s->law, &law);
    if (!had) Vorn::OM::SetReferencedSubObject(p, LAW_SURF_PARMS::lawAttId, law);
  } else if (MODL_law* law = LawOf(p)) {
    MODL_law_fix_up_links(2, s->record, law);
    Vorn::OM::SetReferencedSubObject(p, LAW_SURF_PARMS::lawAttId, nullptr);
    MODL_law_pm_free(law);
  }
  return 0;
}

// Writes just the tolerances and object type, without the checks or rebuilding of
// LAW_SURF_populate_parms. A record with no parameters is accepted and nothing is written.
int LAW_SURF_update_tols(LAW_SURF_s* s) {
  if (!s->parms) return 0;
  OM_set_real(s->parms, LAW_SURF_PARMS::distance_tolAttId, s->distance_tol);
  OM_set_real(s->parms, LAW_SURF_PARMS::angle_tolAttId, s->angle_tol);
  OM_set_int(s->parms, LAW_SURF_PARMS::object_typeAttId, s->object_type);
  return 0;
}

// Releases what the record holds but not the record itself or its stored parameters.
int LAW_SURF_free_data(LAW_SURF_s* s) {
  FreeSection(s);
  LAW_SURF_free_law(&s->law);
  LAW_SURF_free_topol_data(s);
  return 0;
}

void LAW_SURF_free_law(MODL_law_t_data** law) {
  if (!law || !*law) return;
  MODL_law_t_data* t = *law;
  // The profiles are deleted here only if the law knows its record, which CMP_delete_profile is
  // given. Their pointers are cleared so that MODL_law_td_free does not meet them again.
  if (t->record) {
    for (CM_profile** profile : {&t->spine, &t->law_cv}) {
      if (*profile) CMP_delete_profile(0, t->record, *profile);
      *profile = nullptr;
    }
  }
  MODL_law_td_free(t);
  *law = nullptr;
}

int LAW_SURF_free_topol_data(LAW_SURF_s* s) {
  if (s->n_temp_entities > 0 || s->n_temp_entities2 > 0) {
    // The entities are logged for deletion while the arrays naming them still exist. Resetting the
    // counts afterwards keeps a second call from logging them again.
    for (int i = 0; i < s->n_temp_entities; ++i) UPDATE_log_entity_to_delete(s->temp_entities[i]);
    for (int i = 0; i < s->n_temp_entities2; ++i) UPDATE_log_entity_to_delete(s->temp_entities2[i]);
  }
  SM_free(s->temp_entities);
  SM_free(s->temp_entities2);
  s->temp_entities = s->temp_entities2 = nullptr;
  s->n_temp_entities = s->n_temp_entities2 = 0;
  if (s->n_aux_data != 0) SM_free(s->aux_data);
  s->aux_data = nullptr;
  s->n_aux_data = 0;
  return 0;
}

// Fills the stored law from a transient one, creating it when *stored is null. It works from a
// copy, so the caller keeps ownership of the law passed in.
void LAW_SURF_create_update_law(Vorn::FEATURE_RECORD* record, const MODL_law_t_data* t, MODL_law** stored) {
  if (!t || !stored) return;
  MODL_law_t_data* copy = MODL_law_td_copy(t);
  int mode = 1;
  if (MODL_law* law = *stored) {
    // Both profiles are fetched before the loop body runs, so clearing one in the law does not
    // disturb the loop. Each is detached from the law before it is deleted.
    for (CM_profile* profile : {law->GetSpine(), law->GetLawCV()}) {
      if (!profile) continue;
      if (profile == law->GetSpine())
        law->SetSpine(nullptr);
      else
        law->SetLawCV(nullptr);
      CMP_delete_profile(0, record, profile);
    }
    // Mode 3 marks an update of an existing law, and 1 a new one.
    mode = 3;
  } else {
    *stored = static_cast<MODL_law*>(CM_create_object(Vorn::MODL_lawClassId));
  }
  MODL_law_td_2_pm(copy, *stored);
  // Links are fixed after the law has been filled, so they reflect its new contents.
  MODL_law_fix_up_links(mode, record, *stored);
}

void LAW_SURF_fix_up_links(int mode, Vorn::FEATURE_RECORD* record, LAW_SURF_PARMS* p) {
  if (!record || !p) return;
  const int status = LinkStatus(mode);
  CMP_fix_up_links(status, record, RegionOf(p));
  MODL_law_fix_up_links(status, record, LawOf(p));
  // If the die module owns the body links for this record, base and control are left to it. The
  // region and law links have already been handled by then.
  if (Vorn::Part::DieModuleRoot* root = Vorn::Part::AskDieModuleRoot(CONTEXT_ask_work_part()))
    if (root->OwnsBodyLinks(record)) return;
  for (Vorn::OM::AttributeId a : {LAW_SURF_PARMS::baseAttId, LAW_SURF_PARMS::controlAttId}) {
    OM_object_t* bref = OM_ask_pointer(p, a);
    if (!bref) continue;
    // Both adding statuses, 1 and 4, enter the record as a user, and 2 removes it. A call with
    // mode 3 arrives here as 4.
    if (status == 1 || status == 4)
      BREF_add_usedby_frec_to_bref(bref, record);
    else if (status == 2)
      BREF_remove_usedby_frec_of_bref(bref, record);
  }
}

// Detaches and deletes what the parameters refer to, then deletes the parameters last, so the
// pointer is invalid on return. The collectors go with the region here.
void LAW_SURF_delete(Vorn::FEATURE_RECORD* record, LAW_SURF_PARMS* p) {
  if (!p) return;
  DeleteRegionAndLaw(p, record, true);
  for (Vorn::OM::AttributeId a : {LAW_SURF_PARMS::baseAttId, LAW_SURF_PARMS::controlAttId}) {
    OM_object_t* bref = OM_ask_pointer(p, a);
    if (!bref) continue;
    Vorn::OM::OM__log(bref);
    BREF_remove_usedby_frec_of_bref(bref, record);
    OM_set_pointer(p, a, nullptr);
  }
  Vorn::OM::SetReferencedObject(p, LAW_SURF_PARMS::reference_pointAttId, tag_t{0});
  Vorn::OM::SetReferencedObject(p, LAW_SURF_PARMS::deformation_directionAttId, tag_t{0});
  DeleteHeight(p);
  OM_delete_object(p);
}

// Adds what the surface depends on to the caller's set without emptying it first.
void LAW_SURF_dependency(LAW_SURF_PARMS* p, int mode, Vorn::OM::Set* set) {
  if (!p || !set) return;
  if (const CM_profile* region = RegionOf(p)) {
    const int n = OM_vask_array_length(region, CM_profile::collectorsAttId);
    for (int i = 0; i < n; ++i) {
      const tag_t c = OM_ask_tag_elem(region, CM_profile::collectorsAttId, i);
      if (c != 0) Vorn::laws::AddSectionBuilderDependency(c, set);
    }
    if (p->reference_point) OM_insert_into_tag_set(set, p->reference_point);
  }
  MODL_law_dependency(LawOf(p), mode, set);
  // Bodies are represented by their root features rather than by the references themselves. That
  // gives LAW_SURF_check_time_stamp feature records it can compare.
  for (OM_object_t* bref : {p->base, p->control})
    if (bref)
      if (Vorn::FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(bref)) OM_insert_into_set(set, root);
}

// Gathers the dependencies and fails on the first feature that does not come before the record.
// Null parameters give an empty set and so succeed.
int LAW_SURF_check_time_stamp(LAW_SURF_PARMS* p, Vorn::FEATURE_RECORD* record) {
  if (!record) return 0;
  Vorn::TagSetHolder set;
  LAW_SURF_dependency(p, 0, set.get());
  int n = 0;
  tag_t* tags = nullptr;
  OM_flatten_tag_set(set.get(), &n, &tags);
  Vorn::PoolArray<tag_t> hold(tags);
  const int stamp = FREC_ask_time_stamp(record);
  for (int i = 0; i < n; ++i) {
    OM_object_t* o = TAG_ask_pointer_of_tag(tags[i]);
    // The set also holds entities that are not features, such as a reference point; these have no
    // stamp to compare and are passed over.
    if (!o || !OM_IsSubClass(OM_ask_object_class(o), Vorn::FEATURE_RECORDClassId)) continue;
    if (!FREC_search_lower_time_stamp(static_cast<Vorn::FEATURE_RECORD*>(o), stamp)) return LAW_SURF_ERR_late_parent;
  }
  return 0;
}

// Both arrays are allocated even when the count comes back as 0, so the caller has them to free in
// either case.
int LAW_SURF_expressions(LAW_SURF_PARMS* p, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = Alloc<Vorn::EXP_expression*>(1);
  *names = Alloc<char*>(1);
  *count = 0;
  Vorn::EXP_expression* h = p ? HeightOf(p) : nullptr;
  if (!h) return 0;
  (*exps)[0] = h;
  // The name is copied into its own allocation so the caller can free it. sizeof counts the
  // terminator, giving 7 bytes for six letters.
  static const char kName[] = "Height";
  (*names)[0] = static_cast<char*>(SM_alloc(sizeof kName));
  std::memcpy((*names)[0], kName, sizeof kName);
  *count = 1;
  return 0;
}

int LAW_SURF_copy_topol(int n, const tag_t* entities, tag_t** copies) {
  *copies = Alloc<tag_t>(n);
  // Each copy runs inside this bracket, which is closed by the normal end on success or by the
  // error end when a Vorn exception passes through.
  ES_begin_copy_to_layer();
  try {
    VORN_WITH_SITE({
      for (int i = 0; i < n; ++i) ES_copy_entity_onto_layer(entities[i], -1, &(*copies)[i]);
    });
    // The error passes on, and the copies made so far go with the copy
    // bracket: ending it deletes entities, which may raise, so no owner may.
  } catch (const Vorn::Error::Exception&) {
    ES_end_copy_to_layer_upon_error();
    throw;
  }
  ES_end_copy_to_layer_normal();
  return 0;
}

int LAW_SURF_create_facets(int n, const tag_t* faces, double tolerance, tag_t** facets) {
  *facets = Alloc<tag_t>(n);
  Vorn::Facet::Parameters parameters;
  FACET_ask_faceting_parms(&parameters);
  double shaded[3] = {0, 0, 0};
  DISPLAY_ask_shaded_tol(shaded);
  parameters.shadedDisplayQuality = true;
  const tag_t part = CONTEXT_ask_work_part();
  Vorn::Part::DieModuleRoot* root = Vorn::Part::AskDieModuleRoot(part);
  if (!root) ERROR_raise(__FILE__, __LINE__, LAW_SURF_ERR_no_module, "warning : expected module not found");
  int result = 0;
  for (int i = 0; i < n; ++i) {
    // Reset for each face, since a fine face may have lowered it on the previous pass. With
    // shaded[1] at 0.05 the limit is 5.0; a fine face with tolerance 0.1 brings it down to 1.0,
    // while tolerance 0.8 would give 8.0 and leaves it at 5.0.
    parameters.maxFacetSize = 100.0 * shaded[1];
    bool fine = false;
    root->AskFineFaceting(faces[i], tolerance, &fine);
    if (fine && 10.0 * tolerance < parameters.maxFacetSize) parameters.maxFacetSize = 10.0 * tolerance;
    tag_t body = 0;
    {
      // The inner block limits the temporary sheet to one face; the faceted body made from it is
      // used after the block ends.
      Vorn::ScratchEntity sheet;
      KI_crshfa(static_cast<int>(ES_solid_ask_kernvex_tag(faces[i])), sheet.out());
      strip_wb_body(sheet.get());
      result = FACET_facet_kernvex_body(part, sheet.get(), "", &parameters, &body);
    }
    ES_write_shaded(body, true);
    DSS_REGEN_regen_object(body);
    (*facets)[i] = body;
  }
  return result;
}

// Scales the body uniformly by the height about the reference point, changing it in place.
void LAW_SURF_apply_scale(const LAW_SURF_s* s, int* body) {
  double h = 0;
  EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), s->height.c_str(), &h);
  double c[3] = {0, 0, 0};
  ES_ask_coordinates_of_point(s->reference_point, c);
  // The point is brought to the kernel's scale, because the transform acts on a kernel body.
  for (double& v : c) v *= pxsfac[0];
  VX_TRANSF_sf_s sf{};
  for (int i = 0; i < 3; ++i) {
    sf.matrix[i][i] = h;
    // This translation keeps the centre fixed. With height 2 and centre x = 10 it is -10, so x =
    // 10 maps to 20 - 10 = 10 and x = 12 maps to 14.
    sf.matrix[i][3] = (1.0 - h) * c[i];
  }
  sf.matrix[3][3] = 1.0;
  Vorn::ScratchEntity transf;
  // If the transform cannot be created, the body is left as it was.
  if (VX_TRANSF_create(&sf, transf.out()) != 0) return;
  double precision = 0;
  VX_SESSION_ask_precision(&precision);
  VX_BODY_transform(*body, transf.get(), precision);
}

// Gives the open edges of face_b labels taken from the edges of face_a they lie nearest to,
// matching by midpoint. Edges for which no match is found keep their labels.
int LAW_SURF_label_edges(int flag, int face_a, int face_b) {
  int na = 0, nb = 0;
  Vorn::KernelArray<int> edges_a, edges_b;
  VX_FACE_ask_edges(face_a, &na, edges_a.out());
  VX_FACE_ask_edges(face_b, &nb, edges_b.out());
  for (int i = 0; i < nb; ++i) {
    const int edge = edges_b[i];
    int nf = 0;
    {
      Vorn::KernelArray<int> edge_faces;
      VX_EDGE_ask_faces(edge, &nf, edge_faces.out());
    }
    // Only an edge with a single adjacent face is a free boundary; edges shared between faces are
    // skipped.
    if (nf != 1) continue;
    EREF_edge_label_s_t label_b{};
    EREF_ask_edge_label_of_edge(edge, &label_b);
    int curve = 0, curve_class = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s interval{};
    logical sense = true;
    VX_EDGE_ask_geometry(edge, true, &curve, &curve_class, ends, &interval, &sense);
    if (curve == 0) continue;
    VX_VECTOR_s mid{};
    // The midpoint is taken in parameter, so an interval from 2 to 6 is evaluated at 4; it need
    // not be halfway along the length.
    VX_CURVE_eval(curve, 0.5 * (interval.low + interval.high), 0, &mid);
    VX_range_o_s options = VX_range_o_m;
    options.o_t_version = 2;
    options.end = VX_range_end_c;
    int result = 0;
    VX_range_1_r_s range{};
    if (VX_TOPOL_range_array_vector(na, edges_a.get(), &mid, &options, &result, &range) != 0 ||
        result != VX_range_result_found_c)
      continue;
    const int found = range.end.entity;
    bool of_a = false;
    // The entity found is accepted only if it is one of face_a's own edges, since its label is
    // read next.
    for (int k = 0; k < na && !of_a; ++k) of_a = edges_a[k] == found;
    if (!of_a) continue;
    EREF_edge_label_s_t label_a{};
    EREF_ask_edge_label_of_edge(found, &label_a);
    Vorn::EDGE_REFERENCE* eref = EREF_ask_eref_of_edge(found);
    // Both labels were read before this point, because the old label's feature fields are still
    // needed to build the new one.
    EREF_delete_edge_labels_of_edge(edge);
    if (flag) {
      EREF_label_set_label_of_edge(edge, label_b.frec1, 1, eref ? eref->GetTag() : 0);
    } else {
      EREF_edge_label_s_t label = label_a;
      // The label copied from face_a's edge keeps the feature fields of the edge being labelled,
      // so the edge still belongs to its own features.
      label.frec1 = label_b.frec1;
      label.frec2 = label_b.frec2;
      label.b = -CM_convert_ptr_to_int(eref);
      EREF_set_edge_label_of_edge(edge, &label);
    }
  }
  return 0;
}

}  // extern "C"
