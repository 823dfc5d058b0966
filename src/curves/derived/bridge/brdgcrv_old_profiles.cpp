// Bridge curve records below version 50: the two ends and the template curve
// are kept in profiles (curve1, curve2, shape_curve), read into and written
// from the record's run-time profile set.

#include <algorithm>
#include <utility>

#include "curves/derived/bridge/brdgcrv_internal.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_law_fix_up_links.h"
#include "reckon/curve.h"
#include "reckon/law_fit.h"
#include "surfaces/freeform/skin.h"
#include "vorn/BRIDGECRV_feature_parms.h"
#include "vorn/BRIDGECRV_inherit_parms.h"

using Vorn::BRIDGECRV_feature_parms;
using Vorn::BRIDGECRV_inherit_parms;
using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::OM::AttributeId;

namespace brdgcrv {

namespace {

// Moves the two ends and the template curve between stored profiles and the record's run-time set
// of three strings, where slots 0 and 1 are the ends and slot 2 is the template. Reading empties
// the set, fills each slot from its profile, then derives an entity tag and a loaded curve per
// slot. Storing builds new profiles from the set first and swaps them in only when every one was
// made, so a failure leaves the old ones attached. The dependency queries walk the same three
// profiles without touching the record.
bool is_inherit(const Vorn::OM::Object* p) {
  return p && OM_is_subclass(OM_ask_object_class(const_cast<Vorn::OM::Object*>(p)), Vorn::BRIDGECRV_inherit_parmsClassId);
}

CM_profile* profile_at(Vorn::OM::Object* owner, AttributeId attribute) {
  return Vorn::OM::AskPointerAs<CM_profile>(owner, attribute);
}

// The three profiles of a parameter object: ends 0 and 1, the template.
void profiles_of(BRIDGECRV_feature_parms* p, CM_profile* out[3]) {
  out[0] = profile_at(p, BRIDGECRV_feature_parms::curve1AttId);
  out[1] = profile_at(p, BRIDGECRV_feature_parms::curve2AttId);
  // The template attribute belongs to the inherit class alone, so the class is tested before it is
  // asked for; other kinds get null, which the callers skip.
  out[2] = is_inherit(p) ? profile_at(p, BRIDGECRV_inherit_parms::shape_curveAttId) : nullptr;
}

// A string's check code as the feature reports it.
int mapped_code(int string, int code) {
  // Only the last three digits count as a reason. Code 2001 gives reason 1 and reports an empty
  // profile whichever string it is; code 2000 gives 0, and the string index picks the code.
  const int reason = code % 1000;
  if (reason != 0) return BRDGCRV_ERR_profile_empty;
  return string == 0 ? BRDGCRV_ERR_profile_1 : string == 1 ? BRDGCRV_ERR_order : BRDGCRV_ERR_profile_3;
}

}  // namespace

void old_profiles_prepare(BRDGCRV_s* rec) {
  // Releasing first lets a record be read again without leaking the strings of the previous read.
  old_profiles_free(rec);
  rec->old_profiles.items = static_cast<CMP_RT_item_s*>(SM_alloc(3 * sizeof(CMP_RT_item_s)));
  CMP_RT_init(&rec->old_profiles, 3);
}

void old_profiles_free(BRDGCRV_s* rec) {
  CMP_RT_s& set = rec->old_profiles;
  // The items may be the set's own embedded storage, which was not allocated: then only the
  // strings are freed, not the room. Clearing the pointer and count afterwards makes a second call
  // do nothing.
  if (set.items && set.items != &set.storage) {
    CMP_RT_free(&set);
    SM_free(set.items);
  } else if (set.items) {
    CMP_RT_free(&set);
  }
  set.items = nullptr;
  set.count = 0;
}

void remove_profile(Vorn::OM::Object* owner, AttributeId attribute, FEATURE_RECORD* feature) {
  CM_profile* profile = owner ? profile_at(owner, attribute) : nullptr;
  if (!profile) return;
  // The links are detached while the profile still exists, and the attribute is cleared before the
  // deletion so that the owner does not point at a deleted profile.
  CMP_fix_up_links(CMP_link_detach, feature, profile);
  OM_set_pointer(owner, attribute, nullptr);
  CMP_delete_profile(0, feature, profile);
}

int read_old_profiles(BRIDGECRV_feature_parms* p, FEATURE_RECORD* feature, bool flag, BRDGCRV_s* rec) {
  old_profiles_prepare(rec);
  rec->old_profiles.tolerances[0] = p->distance_tol;
  rec->old_profiles.tolerances[1] = p->angle_tol;
  CM_profile* profiles[3];
  profiles_of(p, profiles);
  for (int k = 0; k < 3; ++k) {
    if (!profiles[k]) continue;
    CMP_RT_s one{};
    CMP_RT_init(&one, 1);
    if (const int code = CMP_RT_from_om(&one, flag, &profiles[k], feature)) {
      CMP_RT_free(&one);
      ERROR_raise(kBrdgcrvSource, __LINE__, code, "%s", ERROR_decode(code));
    }
    // The string moves into the record's set and an empty item takes its place, so the strings
    // have one owner and the local set needs no freeing.
    rec->old_profiles.items[k] = std::exchange(one.storage, CMP_RT_item_s{0, nullptr, 1, 0});
  }
  // The first entity of each string is the end object (the template for
  // the third), then the first curve of its profile stands for it.
  tag_t* tags[3] = {&rec->end_object[0], &rec->end_object[1], &rec->shape_curve_tag};
  OZ_CURVE_struct_s** curves[3] = {&rec->end_curve[0], &rec->end_curve[1], &rec->shape_curve};
  int result = 0;
  for (int k = 0; k < 3; ++k) {
    const CMP_RT_item_s& string = rec->old_profiles.items[k];
    *tags[k] = string.num_entities > 0 ? string.entities[0] : 0;
    // A slot without an entity or a profile keeps whatever curve the record already had; its tag
    // has been set above, to 0 for an empty string.
    if (!*tags[k] || !profiles[k]) continue;
    if (rec->version > 0) {
      PROFILE_CURVES listed{};
      int error = 0;
      SKIN_assign_skin_profile_p(feature, profiles[k], &listed, &error);
      // When the listing fails or is empty, the string's first entity stays as the tag.
      if (error == 0 && listed.num_curves > 0 && listed.curves[0]) *tags[k] = listed.curves[0];
      PROFILE_CURVES_free(&listed);
    }
    const tag_t entity = prototype_entity(*tags[k]);
    if (is_dead_edge(entity)) continue;
    // The earlier curve is released before the pointer is overwritten. A dead edge skips this, so
    // its tag is set but its old curve stays.
    evcrvf(*curves[k]);
    *curves[k] = load_curve(entity, rec->version);
  }
  // Both ends need curves; a symmetric curvature peak has none at its second.
  const bool symmetric = rec->method_type == BRDGCRV_CURV_PEAK && p->reference_point2;
  // The error is returned only after every slot was handled, so the record is filled as far as
  // possible even then.
  for (int k = 0; k < 2; ++k)
    if (rec->old_profiles.items[k].num_entities == 0 && !(k == 1 && symmetric)) result = BRDGCRV_ERR_read;
  return result;
}

int store_old_profiles(FEATURE_RECORD* feature, BRIDGECRV_feature_parms* p, BRDGCRV_s* rec) {
  const CMP_RT_s& set = rec->old_profiles;
  // Only a set with its own allocated room for at least two strings can be stored; this is checked
  // before anything is made.
  if (!set.items || set.items == &set.storage || set.count < 2) return BRDGCRV_ERR_profile_1;
  const bool inherit = is_inherit(p);
  const int strings = inherit ? 3 : 2;
  if (inherit && set.count < 3) return BRDGCRV_ERR_profile_3;
  const CMP_RT_check_s check{0, 1};
  CM_profile* made[3] = {nullptr, nullptr, nullptr};
  auto drop_made = [&] {
    for (CM_profile*& m : made) {
      if (m) CMP_delete_profile(0, feature, m);
      m = nullptr;
    }
  };
  for (int k = 0; k < strings; ++k) {
    // The second profile stays null for a symmetric bridge, and the swap below then clears that
    // attribute.
    if (k == 1 && rec->symmetry_kind) continue;
    CMP_RT_s one{};
    CMP_RT_init(&one, 1);
    // The copy only borrows the string, which still belongs to the record's set, so it is not
    // freed here.
    one.storage = set.items[k];
    one.tolerances[0] = rec->distance_tol;
    one.tolerances[1] = rec->angle_tol;
    const int code = CMP_RT_to_om(&one, &check, feature, &made[k]);
    if (code) {
      drop_made();
      return mapped_code(k, code);
    }
  }
  const AttributeId attributes[3] = {BRIDGECRV_feature_parms::curve1AttId, BRIDGECRV_feature_parms::curve2AttId,
                                     BRIDGECRV_inherit_parms::shape_curveAttId};
  // Nothing on the parameter object changes before this point. Each old profile goes before its
  // successor is set, and links are attached last.
  for (int k = 0; k < strings; ++k) {
    remove_profile(p, attributes[k], feature);
    OM_set_pointer(p, attributes[k], made[k]);
    if (made[k]) CMP_fix_up_links(CMP_link_attach, feature, made[k]);
  }
  return 0;
}

void old_profile_parents(BRIDGECRV_feature_parms* p, Vorn::OM::Set* set) {
  CM_profile* profiles[3];
  profiles_of(p, profiles);
  for (CM_profile* profile : profiles)
    if (profile) MODL_law_cmp_dependency(profile, 0, set);
}

bool old_profiles_deleted(BRIDGECRV_feature_parms* p, Vorn::OM::Set* deleted) {
  CM_profile* profiles[3];
  profiles_of(p, profiles);
  for (CM_profile* profile : profiles)
    if (profile && MODL_law_is_cmp_dep_del(profile, 0, deleted)) return true;
  return false;
}

}  // namespace brdgcrv
