// Removing the parameters of curve features: each family lets go of its
// inputs and outputs, the record goes and the features using it drop their
// links to it.

#include <algorithm>
#include <vector>

#include "curves/abc/abc_curves.h"
#include "curves/spline/bcurve_feature.h"
#include "curves/blend/blend_curve.h"
#include "curves/offset/offcrv.h"
#include "curves/derived/bridge/bridge_curve.h"
#include "curves/derived/length/curve_length.h"
#include "curves/derived/on_surface/curve_on_surface.h"
#include "curves/derived/on_surface/dcurve_tools.h"
#include "curves/derived/helix/helix.h"
#include "curves/derived/isocline/isocline.h"
#include "curves/derived/mirror/mirror_crv.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "curves/derived/section/section_curve.h"
#include "curves/derived/intersection/icurves_data.h"
#include "curves/offset/ocf/ocf.h"
#include "curves/projected/cproj_cmb.h"
#include "curves/projected/cproj_feature.h"
#include "curves/trim/trim_curves.h"
#include "curves/wrap/wrap_curves.h"
#include "curves/virtual/virtual_curves.h"
#include "curves/text/text_feature.h"
#include "docshape/extract_curve.h"
#include "docshape/extract_point.h"
#include "document/module_roots.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featureapp/non_associative_entity_collector.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "featurebase/section_links.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "kelp/kbl.h"
#include "kelp/klink.h"
#include "laws/modl_law_method.h"
#include "vorn/BCURVE_feature_parms.h"
#include "vorn/BRIDGECRV_feature_parms.h"
#include "vorn/CPROJ_CMB_feature_parms.h"
#include "vorn/CPROJ_feature_parms.h"
#include "vorn/CRV_JOIN_feature_parms.h"
#include "vorn/CURVELENGTH_parms.h"
#include "vorn/HELIX_feature_parms.h"
#include "vorn/ICURVES_parms.h"
#include "vorn/OCF_feature_parms.h"
#include "vorn/INTSEC_parms.h"
#include "vorn/ISOCLINE_feature_parms.h"
#include "vorn/ModlCurve/IsoparametricCurvesParms.h"
#include "vorn/MIRROR_CRV_feature_parms.h"
#include "vorn/OFFCRV_feature_parms.h"
#include "vorn/SPLINE_LAW_feature_parms.h"
#include "vorn/TRCRV_parms.h"

using Vorn::FEATURE_RECORD;

namespace {

// Turns curve features into plain geometry, one record at a time. RemoveByFamily takes the first
// family test that matches and cuts the record from its curves. The record is then either logged
// for deletion, with its children, smart objects and rule unlinked, or deleted at once.
// ECP_remove_parms_with_flags drives these steps, stops at the first nonzero family code and ends
// with an update if asked; the other removal entries lead into it. The connect and disconnect
// entries take a separate path: they splice a curve into or out of the input profiles of dependent
// features and log the changed ones, leaving the update to the caller.
constexpr const char* kEcpSource = "ecp_external";

// Subclasses of cls match too. A class id of 0 matches nothing, which matters where the id comes
// from a lookup by name, as for the circular blend. A record without parms gives false, so a true
// result means the parms pointer can be cast without a null test.
bool ParmsAre(FEATURE_RECORD* record, int cls) {
  Vorn::FEATURE_PARMS* p = FREC_ask_parms_of_frec(record);
  return p && cls != 0 && OM_IsSubClass(p->GetClassId(), cls);
}

// A curve kept as a plain curve: its smart-object definition goes.
void MakePlain(tag_t curve) {
  // A zero tag, or a curve that is no smart object, is left as it is, so callers may pass whatever
  // tag the record held.
  if (curve && SO_is_so(curve)) SO_delete_parms(curve);
}

// What one removal asks once: the application module roots that may own
// curve features and the collector of entities made dumb (each may be null).
struct Owners {
  Vorn::Part::DieModuleRoot* die;
  Vorn::Part::ShipModuleRoot* ship;
  Vorn::Part::AerosmModuleRoot* aerosm;
  Vorn::ModlFeature::NonAssociativeEntityCollector* collector;
};

Owners AskOwners() {
  // The roots are those of the work part, whatever part the records belong to.
  const tag_t part = CONTEXT_ask_work_part();
  return {Vorn::Part::AskDieModuleRoot(part), Vorn::Part::AskShipModuleRoot(part),
          Vorn::Part::AskAerosmModuleRoot(part), Vorn::ModlFeature::NonAssociativeEntityCollector::GetInstance()};
}

// The family's own routine; the code of a family that answers one.
int RemoveByFamily(FEATURE_RECORD* record, bool update, const Owners& owners) {
  // The order of the tests is part of the behaviour: the first match returns, so moving a test can
  // hand a record to another family's routine.
  if (MODL_law_frec_is_spline_law(record)) return MODL_law_remove_parms(record);
  if (EXTRACT_is_curve_frec(record)) {
    // The extracted curve stays as it is, a plain curve the record lets go of.
    Vorn::FEATURE_PARMS* p = FREC_ask_parms_of_frec(record);
    // The tag is taken before make_extract_dumb, so letting go of the curve below does not depend
    // on what that call leaves in the parms.
    const tag_t curve = EXTRACT_curve_ask_curve(p);
    p->make_extract_dumb();
    if (curve) CM_remove_tag_from_object(record, curve);
    return 0;
  }
  if (ParmsAre(record, Vorn::EXTRACT_point_parmsClassId)) {
    // The linked point stays where it is, a plain point the record lets go of.
    auto* p = static_cast<Vorn::EXTRACT_point_parms*>(FREC_ask_parms_of_frec(record));
    const tag_t point = EXTRACT_ask_child_point(p);
    p->make_extract_dumb();
    if (point) CM_remove_tag_from_object(record, point);
    return 0;
  }
  int claimed_code = 0;
  // The result says whether the die root claimed the record, and claimed_code how the removal
  // went. A claimed record ends here even with code 0; a declined one goes on to the tests below.
  if (owners.die && owners.die->RemoveParms(record, &claimed_code)) return claimed_code;
  if (BCURVE_is_bcurve_frec(record)) {
    auto* p = static_cast<Vorn::BCURVE_feature_parms*>(FREC_ask_parms_of_frec(record));
    // Copied before the attribute is set to 0; read afterwards, it would be 0 and MakePlain would
    // do nothing.
    const tag_t curve = p->bcurve;
    OM_set_tag(p, Vorn::BCURVE_feature_parms::bcurveAttId, 0);
    MakePlain(curve);
    return 0;
  }
  // The comma form discards whatever the routine returns and answers 0, here and in the lines
  // below that use it. Such a family cannot stop the caller's loop through a code.
  if (COS_is_cos_frec(record)) return COS_remove_parms(record), 0;
  if (ParmsAre(record, Vorn::BRIDGECRV_feature_parmsClassId)) return BRDGCRV_remove_parms(record);
  if (ParmsAre(record, Vorn::ICURVES_parms::ThisClassId)) return ICURVES_remove_parms(record);
  if (ParmsAre(record, Vorn::INTSEC_parms::ThisClassId)) return INTSEC_remove_parms(0, record), 0;
  if (ParmsAre(record, Vorn::MIRROR_CRV_feature_parmsClassId)) return MIRROR_CRV_remove_parms(0, record);
  if (ParmsAre(record, Vorn::HELIX_feature_parmsClassId)) return PCRV_helix_remove_parms(record);
  if (ParmsAre(record, Vorn::ISOCLINE_feature_parms::ThisClassId)) return ISOCLINE_remove_parms(record);
  if (WRAP_frec_is_a_wrap(record)) return WRAP_remove_parms(record);
  if (ParmsAre(record, Vorn::OFFCRV_feature_parmsClassId)) return OFFCRV_delete_parms(false, record);
  if (ParmsAre(record, Vorn::CURVELENGTH_parmsClassId)) return CURVELENGTH_delete_parms(false, record), 0;
  if (ParmsAre(record, Vorn::TRCRV_parmsClassId)) return TRCRV_delete_parms(record, FREC_ask_parms(record), 0);
  if (ParmsAre(record, Vorn::CPROJ_CMB_feature_parmsClassId)) return CPROJ_CMB_remove_parms(record, false), 0;
  if (ParmsAre(record, Vorn::CPROJ_feature_parms::ThisClassId)) return CPROJ_remove_parms(0, record), 0;
  if (VirtualCurve_is_curve_frec(record)) return VirtualCurve_remove_parms(record), 0;
  if (ParmsAre(record, Vorn::OCF_feature_parms::ThisClassId)) return OCF_remove_parms(record);
  if (ABC_is_abc_frec(record)) {
    MakePlain(ABC_ask_curve(record));
    return 0;
  }
  if (TTG_is_text_feature(record)) return TTG_remove_feature_parms(record), 0;
  if (ParmsAre(record, OM_ask_class_id_of_name("Vorn::ModlCurve::CircularBlendCurveParms")))
    return CircularBlendCurve__remove_param(record);
  // The ship and aerosm roots are asked after the curve families, unlike the die root: a record
  // that matches a test above never reaches them, even if they own it.
  if (owners.ship && owners.ship->OwnsFeature(record)) return owners.ship->RemoveParms(record), 0;
  if (owners.aerosm && owners.aerosm->OwnsFeature(record)) return owners.aerosm->RemoveParms(record), 0;
  if (ParmsAre(record, Vorn::ModlCurve::IsoparametricCurvesParms::ThisClassId)) {
    static_cast<Vorn::ModlCurve::IsoparametricCurvesParms*>(FREC_ask_parms_of_frec(record))
        ->ClearOutputCurvesReferences();
    return 0;
  }
  // Any other family: it drops its links to its parents (with the update)
  // or to itself.
  Vorn::TagSetHolder set(OM_create_tag_set());
  // The set names what counts as deleted for the call below: the parents when an update follows,
  // otherwise the record itself.
  if (update)
    FMI_invoke_ask_parents(record, 1, set.get());
  else
    OM_insert_into_set(set.get(), record);
  FMI_invoke_process_delete_links(record, true, set.get());
  return 0;
}

// The feature records that depend on the record drop their sections' and
// collectors' links to it; each is logged for update.
void ReleaseChildren(FEATURE_RECORD* record) {
  int n = 0;
  Vorn::PoolArray<FEATURE_RECORD*> children;
  // The children are collected before a link is dropped, since dropping links changes who depends
  // on the record.
  CM_ask_children_by_class(record, FEATURE_RECORD::ThisClassId, &n, children.out());
  Vorn::TagSetHolder gone(OM_create_tag_set());
  // One set serves all the children. The section and collector handlers can add a holder left
  // empty to the deleted set they are given, so it may grow beyond the record during the loop.
  OM_insert_into_set(gone.get(), record);
  for (int i = 0; i < n; ++i) {
    FREC_process_delete_links_on_section(children[i], gone.get(), true);
    FREC_process_delete_links_on_sc(children[i], gone.get(), true);
    // Logged whether or not a link was dropped.
    UPDATE_log_entity_to_update(children[i]->GetTag());
  }
}

// The input profiles of a feature that curves are spliced into: the
// offset and join curves' inputs, both inputs of a combined projection.
std::vector<Vorn::CM_profile*> InputProfiles(FEATURE_RECORD* record) {
  std::vector<Vorn::CM_profile*> out;
  Vorn::FEATURE_PARMS* p = FREC_ask_parms_of_frec(record);
  auto add = [&out](Vorn::OM::Object* o) {
    // A null input or one of another class is skipped. A combined projection with first_curves set
    // and second_curves null thus gives one profile; a family not listed below gives none.
    if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::CM_profile::ThisClassId))
      out.push_back(static_cast<Vorn::CM_profile*>(o));
  };
  if (ParmsAre(record, Vorn::OFFCRV_feature_parmsClassId)) {
    add(static_cast<Vorn::OFFCRV_feature_parms*>(p)->input_curves);
  } else if (ParmsAre(record, Vorn::CRV_JOIN_feature_parmsClassId)) {
    add(static_cast<Vorn::CRV_JOIN_feature_parms*>(p)->input_curves);
  } else if (ParmsAre(record, Vorn::CPROJ_CMB_feature_parmsClassId)) {
    add(static_cast<Vorn::CPROJ_CMB_feature_parms*>(p)->first_curves);
    add(static_cast<Vorn::CPROJ_CMB_feature_parms*>(p)->second_curves);
  }
  return out;
}

// The feature records of the curve's part that use the curve, in history
// order.
std::vector<FEATURE_RECORD*> DependentFeatures(tag_t curve) {
  std::vector<FEATURE_RECORD*> out;
  OM_object_t* object = TAG_ask_pointer_of_tag(curve);
  if (!object) return out;
  int n = 0;
  Vorn::PoolArray<OM_object_t*> users;
  OM_ask_referencing_top_objects(object, FEATURE_RECORD::ThisClassId, &n, users.out());
  // Copied out because the pool array ends with this function.
  for (int i = 0; i < n; ++i) out.push_back(static_cast<FEATURE_RECORD*>(users[i]));
  // Only -1 counts as before. Records that compare equal must give false both ways, as std::sort
  // requires.
  std::sort(out.data(), out.data() + out.size(),
            [](FEATURE_RECORD* a, FEATURE_RECORD* b) { return FREC_sort_frecs(a, b) == -1; });
  return out;
}

// Each dependent feature whose inputs changed is logged for update. Wrap
// features splice their own input lists.
template <typename Splice, typename WrapSplice>
void SpliceDependents(tag_t curve, Splice splice, WrapSplice wrap_splice) {
  // The list is built in full before the first splice, so references changed by a splice do not
  // disturb the loop.
  for (FEATURE_RECORD* record : DependentFeatures(curve)) {
    bool changed = false;
    if (WRAP_frec_is_a_wrap(record))
      wrap_splice(record, &changed);
    else
      for (Vorn::CM_profile* profile : InputProfiles(record)) splice(profile, &changed);
    // One flag covers all profiles of the record, so a combined projection changed in both inputs
    // is logged once.
    if (changed) UPDATE_log_entity_to_update(record->GetTag());
  }
}

// The smart objects that name the record drop it.
void ReleaseSmartObjects(FEATURE_RECORD* record) {
  int n = 0;
  Vorn::PoolArray<OM_object_t*> users;
  // Asked once, before removals alter the references. Users that are not smart objects keep
  // theirs.
  OM_ask_referencing_top_objects(record, Vorn::RM_displayable_entityClassId, &n, users.out());
  for (int i = 0; i < n; ++i)
    if (SO_is_so(OM_ask_object_tag(users[i]))) CM_remove_tag_from_object(users[i], record->GetTag());
}

// The unlink's status, and whether the instance had no rule.
int UnlinkFromRules(FEATURE_RECORD* record, bool* no_rule) {
  *no_rule = false;
  Vorn::KLINK_feat* link = KLINK_ask_klink_of_object(record);
  // A record with no link or no instance has nothing to unlink and counts as success.
  Vorn::OM::Object* instance = link ? link->ask_instance() : nullptr;
  if (!instance) return 0;
  Vorn::PoolArray<char> parent, own;
  // Both names are taken while the instance is still connected; they are needed after
  // KLINK_disconnect below.
  KBL_separate_name_chain(KBL_ask_name_chain_of_instance(instance), parent.out(), own.out());
  Vorn::IM::InstanceManager* manager = IM_ask_instance_manager(record);
  KBL_rule_t* rule = KBL_ask_rule_of_instance(manager, instance);
  if (!rule) {
    *no_rule = true;
    // The caller uses no_rule to choose a fixed text for this status instead of a decoded one.
    return ECP_ERR_child_list_rule;
  }
  // A dynamic rule can simply be deleted. Otherwise the instance is disconnected and a dynamic
  // rule of the same name, with class nullDesign, is created under the parent.
  if (KBL_is_dynamic(rule))
    return KBL_wb_delete_rule(manager, KBL_ask_name_chain_of_instance(instance), KBL_ask_rule_class(rule), own.get(),
                              KBL_use_dynamic_rules, 1);
  KLINK_disconnect(instance);
  return KBL_create_dynamic_rule(manager, parent.get(), own.get(), "Child", "{ Class, nullDesign, }", nullptr);
}

}  // namespace

extern "C" {

// Returns the status without raising it, and does not tell the missing-rule case apart other than
// by its code.
int ECP_RemoveFrecFromKlink(FEATURE_RECORD* record) {
  bool no_rule = false;
  return record ? UnlinkFromRules(record, &no_rule) : 0;
}

// Answers 0 even when a tag is zero or no feature uses the curve; changed features are logged, not
// updated here.
int ECP_connect_curves(tag_t new_curve, tag_t curve) {
  if (!new_curve || !curve) return 0;
  SpliceDependents(
      curve,
      [&](Vorn::CM_profile* profile, bool* changed) { FREC_CURVES_connect_curves(profile, new_curve, curve, changed); },
      [&](FEATURE_RECORD* record, bool* changed) { WRAP_connect_curves(record, new_curve, curve, changed); });
  return 0;
}

int ECP_disconnect_curves(tag_t curve) {
  if (!curve) return 0;
  SpliceDependents(
      curve, [&](Vorn::CM_profile* profile, bool* changed) { FREC_CURVES_disconnect_curves(profile, curve, changed); },
      [&](FEATURE_RECORD* record, bool* changed) { WRAP_disconnect_curves(record, curve, changed); });
  return 0;
}

// On a family failure, records handled earlier stay removed and the update is skipped. An empty or
// null list skips the loop but still runs the update when asked.
int ECP_remove_parms_with_flags(int count, FEATURE_RECORD** records, logical update, logical log_for_delete) {
  int code = 0;
  const Owners owners = AskOwners();
  for (int i = 0; i < count && records && code == 0; ++i) {
    FEATURE_RECORD* record = records[i];
    // The pointer test must precede the parms query, which reads the record; a record in the list
    // may have gone with an earlier one.
    if (!record || !OM_valid_pointer(record) || !FREC_ask_parms_of_frec(record)) continue;
    if (owners.collector) {
      // Asked before RemoveByFamily, because the families clear the links that lead from the
      // record to its curves and points.
      owners.collector->AddCurvesAndPointsOfFeature(record);
      owners.collector->RemoveCachedSidIndices(record);
    }
    code = RemoveByFamily(record, update, owners);
    // A record whose family failed stays whole, and so do the rest.
    if (code != 0) break;
    // Logging leaves the record in place until an update runs; with update false that is left to
    // the caller. The other branch deletes at once, without the release steps.
    if (log_for_delete) {
      UPDATE_log_object_to_delete(record);
      ReleaseChildren(record);
      ReleaseSmartObjects(record);
      bool no_rule = false;
      if (const int status = UnlinkFromRules(record, &no_rule)) {
        const char* text = no_rule ? "TQ/RQ cannot modify child list rule" : ERROR_decode(status);
        // The decoded text may be null, and it goes through "%s" so that a percent sign in it is
        // not read as a format.
        ERROR_raise(kEcpSource, __LINE__, status, "%s", text ? text : "");
      }
    } else {
      FMI_invoke_delete(record);
    }
  }
  if (code != 0 || !update) return code;
  code = Vorn::Error::firewall(kEcpSource, __LINE__, [] {
    // Lives until the lambda returns, so it spans the whole update and ends even if the update
    // raises.
    const Vorn::UpdateUtils::UpdateLinkWarningsScope quiet(false);
    return UPDATE_do_update();
  });
  // Called from inside an update, the records go with that update.
  return code == UPDATE_ERR_reentered ? 0 : code;
}

int ECP_remove_parms(int count, FEATURE_RECORD** records) {
  return ECP_remove_parms_with_flags(count, records, true, true);
}

// An entity with no feature record is left alone, and the removal's code is dropped.
void ECP_make_dumb(tag_t entity) {
  if (!entity) return;
  FEATURE_RECORD* record = frec_by_eid(entity);
  if (record) ECP_remove_parms(1, &record);
}

void ecp_ftn_make_dumb(const tag_t* entity) {
  if (entity) ECP_make_dumb(*entity);
}

// Answers 0 for a helix or spline law record and 1 for everything else, leaving *curve untouched.
// The tag is not checked, so a 0 answer can come with a zero tag.
int ECP_ask_curve_tag(tag_t feature, tag_t* curve) {
  OM_object_t* object = feature ? TAG_ask_pointer_of_tag(feature) : nullptr;
  if (!object || !curve || !OM_is_subclass(OM_ask_object_class(object), FEATURE_RECORD::ThisClassId)) return 1;
  auto* record = static_cast<FEATURE_RECORD*>(object);
  if (ParmsAre(record, Vorn::HELIX_feature_parmsClassId)) {
    *curve = static_cast<Vorn::HELIX_feature_parms*>(FREC_ask_parms_of_frec(record))->helix_curve;
    return 0;
  }
  if (ParmsAre(record, Vorn::SPLINE_LAW_feature_parmsClassId)) {
    *curve = static_cast<Vorn::SPLINE_LAW_feature_parms*>(FREC_ask_parms_of_frec(record))->curve;
    return 0;
  }
  return 1;
}

bool ECP_is_parametric_curve_feature(FEATURE_RECORD* record) { return DCRV_is_developed_curve_feature(record) == 1; }

}  // extern "C"
