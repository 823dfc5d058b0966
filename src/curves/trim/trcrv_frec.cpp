// The trim curve and curve length feature: its creation, the update that
// trims the string (and the bounding strings on request) and keeps the
// output tags, the trim of one string on working copies, and the methods the
// family registers with the feature core.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "curves/abc/abc_curves.h"
#include "curves/spline/bcurve_feature.h"
#include "curves/blend/blend_curve.h"
#include "curves/derived/on_surface/curve_on_surface.h"
#include "curves/derived/on_surface/dcurve_tools.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "curves/derived/derived_curve_services.h"
#include "curves/trim/trcrv_internal.h"
#include "curves/trim/trim_curves.h"
#include "docshape/extract_string.h"
#include "docshape/gen_vxtpad_order.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/modl.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "drafter/sketch.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "featurebase/so_parents.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_law_fix_up_links.h"
#include "ledger/undo.h"
#include "numerics/layouts.h"
#include "numerics/numeric_mode.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "shapes/curve_entities.h"
#include "shapes/dirr.h"
#include "shapes/plane_expressions.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"
#include "vorn/TRCRV_parms.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::TRCRV_parms;
using Vorn::Trcrv::EntityType;
using Vorn::Trcrv::IsFaceReference;

namespace {

constexpr const char* kFrecSource = "trcrv_frec";
// Reported for conditions the code itself rules out, such as a curve count that does not match,
// and returned when an undo mark fails without giving a code of its own.
constexpr int kInternal = 670156;
// These four are single bits tested against the number from FREC_ask_frec_version, so one record
// may carry several. A trim without a record counts as version 0, with none of the bits set.
constexpr int kSectionPointFlag = 0x8000;
constexpr int kTrimCurveFitFlag = 0x10000;
constexpr int kOrientFlag = 0x4000;
constexpr int kSuppressedOutputFlag = 0x2000;
// A level handed to BSRF_crvfit_version, not a bit of the record version like the flags above.
constexpr int kTrimCurveFitVersion = 90;
constexpr int kSolidFont = 1;
constexpr int kDashedFont = 2;

// Yields null for a null record, for a record without parameters and for parameters of another
// class, so callers need one test before they touch a TRCRV_parms field.
TRCRV_parms* ParmsOf(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), TRCRV_parms::ThisClassId) ? static_cast<TRCRV_parms*>(p) : nullptr;
}

CM_profile* ProfileOf(Vorn::OM::Object* o) {
  return o && OM_is_subclass(OM_ask_object_class(o), CM_profile::ThisClassId) ? static_cast<CM_profile*>(o) : nullptr;
}

using Vorn::Trcrv::Contains;
using Vorn::Trcrv::DropNulls;
using Vorn::Trcrv::HasEntities;
using Vorn::Trcrv::IsEdge;
using Vorn::Trcrv::SameBoundStrings;
using Vorn::Trcrv::StringCurves;
using Vorn::Trcrv::StringEntities;
constexpr auto Alive = &Vorn::Trcrv::IsLive;

// Types 1, 2 and 6 to 9 are the curve length family; 0, 3, 4, 5 and anything above 9 count as
// plain trims. The name, the transform, the part conversion and the input check branch on this.
bool IsLengthType(int type) { return type == 1 || type == 2 || (type >= 6 && type <= 9); }

// A record of a sketch: trims inside a sketch store their curves in
// output_string. No sketch feature records exist here but the sketch's own.
bool BelongsToSketch(FEATURE_RECORD* record) {
  const char* type = record ? FREC_ask_type(record) : nullptr;
  return type && std::strcmp(type, "SKETCH") == 0;
}

// Returns a copy, so callers may delete entities or resize the attribute while they walk the list.
// Null elements stay in it, which keeps each index equal to the stored position.
std::vector<tag_t> TagsOf(Vorn::OM::Object* o, Vorn::OM::AttributeId a) {
  std::vector<tag_t> out;
  const int n = o ? OM_vask_array_length(o, a) : 0;
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(o, a, i));
  return out;
}

// The order matters: TrcrvCheck pairs these arrays with its texts by index, and the loops over
// them run to a fixed 4. A new output array needs all of these changed together.
const Vorn::OM::AttributeId* OutputArrays() {
  static const Vorn::OM::AttributeId arrays[4] = {TRCRV_parms::output_stringAttId,
                                                  TRCRV_parms::trim_output_stringAttId,
                                                  TRCRV_parms::output_bound1AttId, TRCRV_parms::output_bound2AttId};
  return arrays;
}

// A curve some feature made (asked in the order the owners are tried).
bool OwnedByFeature(tag_t curve) {
  FEATURE_RECORD* owner = nullptr;
  DCRV_ask_feature_of_dcurve(curve, &owner);
  return owner || EXTRACT_is_string_curve(curve) || BCURVE_ask_frec_of_eid(curve) || ABC_ask_frec_of_eid(curve) ||
         COS_ask_frec_of_eid(curve) || CircularBlendCurveAskFeatureByEid(curve);
}

// Scratch memory of one operation goes with it.
class MemoryMark {
 public:
  MemoryMark() : m_mark(SM_set_mark()) {}
  ~MemoryMark() { SM_free_to_mark(m_mark); }
  MemoryMark(const MemoryMark&) = delete;
  MemoryMark& operator=(const MemoryMark&) = delete;

 private:
  int m_mark;
};

// The curve-fit version a trim of section inputs runs under, put back on
// every exit.
class CurveFitVersion {
 public:
  // Raises the level but does not lower it: with a current version of 70 the trim runs at 90, with
  // 95 nothing is changed and the destructor has nothing to put back.
  explicit CurveFitVersion(bool raise) : m_old(BSRF_crvfit_qur_vers()) {
    m_raised = raise && m_old < kTrimCurveFitVersion;
    if (m_raised) BSRF_crvfit_version(kTrimCurveFitVersion);
  }
  ~CurveFitVersion() {
    if (m_raised) BSRF_crvfit_version(m_old);
  }
  CurveFitVersion(const CurveFitVersion&) = delete;
  CurveFitVersion& operator=(const CurveFitVersion&) = delete;

 private:
  int m_old;
  bool m_raised = false;
};

// Puts the second bound into the first bound's place for a trim and back.
void ExchangeBounds(TRCRV_s* r) {
  std::swap(r->rt.items[1], r->rt.items[2]);
  std::swap(r->bound1_object, r->bound2_object);
  std::swap(r->bound1_point_owned, r->bound2_point_owned);
  std::swap(r->bound1_plane_owned, r->bound2_plane_owned);
  for (int k = 0; k < 3; ++k) {
    std::swap(r->bound1_point[k], r->bound2_point[k]);
    std::swap(r->bound1_help_point[k], r->bound2_help_point[k]);
  }
  std::swap(r->has_bound1_help_point, r->has_bound2_help_point);
  std::swap(r->region_point[0], r->region_point[1]);
}


// The reference entity of a string's view dependency: its first input, or
// the first parent curve of its section (an edge reference as its edge).
tag_t ViewReference(const TRCRV_s* r, int string, const std::vector<tag_t>& inputs) {
  // The section wins over the plain inputs when its first parent curve is set. With neither a
  // parent nor an input the result is 0, which makes CopyViewDependency do nothing.
  if (r->section[string]) {
    int n = 0;
    Vorn::PoolArray<tag_t> parents;
    TRCRV_ask_parent_curves_of_section(r->section[string], &n, parents.out());
    if (n > 0 && parents[0]) return parents[0];
  }
  return inputs.empty() ? 0 : inputs[0];
}

void CopyViewDependency(tag_t reference, const std::vector<tag_t>& outputs) {
  if (!reference) return;
  for (tag_t t : outputs)
    if (t && t != reference) TRCRV_copy_view_dependence(reference, t);
}

// Removes a stored output: its links (with link_outputs) and the entity.
void DropOutput(tag_t t, bool links) {
  // Tags that no longer lead to an object are passed over, so calling this on a stale list does no
  // harm. The link record goes before the entity is logged for deletion.
  if (!t || !TAG_ask_pointer_of_tag(t)) return;
  if (links && es_dcurve_ask_num_links(t) > 0) es_dcurve_delete_link_rec(t);
  if (RM_is_entity(t)) UPDATE_log_entity_to_delete(t);
}

void EmptyOutputs(TRCRV_parms* p, Vorn::OM::AttributeId a) {
  for (tag_t t : TagsOf(p, a)) DropOutput(t, true);
  OM_set_array_length(p, a, 0);
}

// The new curves take over the stored entities position by position, so
// their tags survive the update; extra stored entries go, extra new ones
// are linked to the feature.
void StoreOutputs(FEATURE_RECORD* record, TRCRV_parms* p, Vorn::OM::AttributeId a, const std::vector<tag_t>& fresh,
                  bool link_outputs) {
  // Example: with A, B, C stored and X, Y fresh, A takes the data of X, B takes that of Y, C is
  // dropped, and the array ends as A, B. Anything that refers to A or B stays attached to the same
  // tag.
  const std::vector<tag_t> stored = TagsOf(p, a);
  const bool sketch = BelongsToSketch(record);
  const tag_t eid = record ? CM_ask_eid_of_object(record) : 0;
  std::vector<tag_t> result;
  for (size_t i = 0; i < fresh.size(); ++i) {
    const tag_t curve = fresh[i];
    const tag_t old = i < stored.size() ? stored[i] : 0;
    // The data is taken over only when both sides exist, differ, and the stored entity is alive. A
    // trim that hands back the stored curve itself falls through and is simply kept.
    if (old && old != curve && Alive(old) && curve) {
      // The fresh curve loses its view dependence and its link before its data moves into the
      // stored entity. FinishOutputs has set that dependence earlier.
      ES_set_view_dependent(curve, false);
      if (es_dcurve_ask_num_links(curve) > 0) es_dcurve_delete_link_rec(curve);
      if (RM_replace_object_data(old, curve) != 0) Vorn::Trcrv::RaiseQuietKernelFailure();
      // A stored output may have been put to sleep; it now carries the new result and has to be
      // awake.
      if (RM_ask_sleep_state(old)) RM_set_sleep_state(old, false);
      if (!sketch) UPDATE_log_entity_to_update(old);
      result.push_back(old);
      continue;
    }
    // Reached when the stored entity is dead or there is no new curve for this position.
    if (old && old != curve) DropOutput(old, link_outputs);
    // A curve already stored at this position is not linked a second time, and without a feature
    // id there is nothing to link to.
    if (curve && link_outputs && eid && curve != old) {
      if (const int code = es_dcurve_create_link_rec(curve, eid))
        ERROR_raise(kFrecSource, __LINE__, code, "%s", "Cannot link an output curve to its feature.");
      // TRCRV_create_frec shows the inputs dashed, so a new output is set to solid whatever font
      // it came with; its colour and width stay.
      int color = 0, font = 0, width = 0;
      ES_ask_display_atts(curve, &color, &font, &width);
      ES_change_color_font_width(curve, color, kSolidFont, width);
    }
    result.push_back(curve);
  }
  // The trim gave fewer curves than last time; the surplus stored ones would otherwise remain
  // without a place in the array.
  for (size_t i = fresh.size(); i < stored.size(); ++i) DropOutput(stored[i], link_outputs);
  OM_set_array_length(p, a, static_cast<int>(result.size()));
  for (size_t i = 0; i < result.size(); ++i) {
    OM_set_tag_elem(p, a, static_cast<int>(i), result[i]);
    if (result[i]) DSS_REGEN_regen_object(result[i]);
  }
}

// The outputs of a bound or the string, as the update stores them.
void FinishOutputs(TRCRV_s* r, int string, const std::vector<tag_t>& inputs, std::vector<tag_t>& outputs,
                   bool keep_state, bool unblank) {
  const int version = r->frec ? FREC_ask_frec_version(r->frec) : 0;
  // OrientOutputs pairs outputs with inputs by index, so it has to run before DropNulls closes the
  // gaps. It applies to section strings of records that carry the orient bit but not the curve fit
  // bit.
  if (r->section[string] && (version & kOrientFlag) && !(version & kTrimCurveFitFlag)) Vorn::Trcrv::OrientOutputs(inputs, outputs);
  DropNulls(outputs);
  if (unblank && !keep_state)
    for (tag_t t : outputs) ES_write_blank_status(t, false);
  CopyViewDependency(ViewReference(r, string, inputs), outputs);
}

// Profiles stored again with string 1's new direction.
int StoreProfilesAgain(TRCRV_s* r, TRCRV_parms* p) { return TRCRV_write_parms(r, p); }

// One update runs through a local TRCRV_s: read the stored parameters, settle the bounds, check
// that the sections still have curves, trim string 0, store its outputs, then do the same for the
// bounding strings if asked. The return value is 0 or the code for lost sketch outputs; other
// failures are raised and turned into a code by UnderMarks in TRCRV_apply_parms.
int UpdateBody(FEATURE_RECORD* record, TRCRV_parms* p, bool keep_state, bool link_outputs) {
  TRCRV_s r;
  TRCRV_init_trcrv_appl_data(&r);
  // The record's strings and results go with this scope.
  struct Release {
    // A destructor does the release because ERROR_raise can leave this function at many points
    // below.
    TRCRV_s* r;
    ~Release() { TRCRV_free_trcrv_appl_data(r); }
  } release{&r};
  r.frec = record;
  const int version = record ? FREC_ask_frec_version(record) : 0;
  if (const int code = TRCRV_read_parms(p, keep_state, &r, false))
    ERROR_raise(kFrecSource, __LINE__, code, "%s", "Error from TRCRV_read_parms.");
  // A bound picked as a point of a section is that point.
  for (int b = 1; b <= 2; ++b) {
    tag_t point = 0;
    Vorn::OM::Object* o = r.section[b] ? TAG_ask_pointer_of_tag(r.section[b]) : nullptr;
    // Three things must hold: the object is an SC_section, it reports a point, and that point is
    // not null. Otherwise the bound object that was read stays in place.
    if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::SC_section::ThisClassId) &&
        TRCRV_section_contains_point(static_cast<Vorn::SC_section*>(o), &point) && point)
      (b == 1 ? r.bound1_object : r.bound2_object) = point;
  }
  if (const int code = TRCRV_get_vectors(&r))
    ERROR_raise(kFrecSource, __LINE__, code, "%s", "Error from TRCRV_get_vectors.");
  // Indexed by string: 670704 for the string to trim, 670702 for the first bound, 670703 for the
  // second, so the caller can tell which pick was lost.
  static const int gone[3] = {670704, 670702, 670703};
  for (int s = 0; s < TRCRV_STRING_COUNT; ++s) {
    if (!r.section[s]) continue;
    int n = 0;
    Vorn::PoolArray<tag_t> left;
    // The version bit decides whether the section's own curves or their parent curves are tested
    // for life.
    if (version & kSuppressedOutputFlag)
      TRCRV_ask_curves_of_section(r.section[s], &n, left.out());
    else
      TRCRV_ask_parent_curves_of_section(r.section[s], &n, left.out());
    // One live curve is enough to go on. A section that returns no curves at all leaves this false
    // and raises as well.
    bool any = false;
    for (int i = 0; i < n; ++i) any = any || Alive(left[i]);
    if (!any) ERROR_raise(kFrecSource, __LINE__, gone[s], "%s", "All curves of a section are gone.");
  }

  // The string to trim.
  const std::vector<tag_t> inputs = StringEntities(&r, 0);
  std::vector<tag_t> outputs = Vorn::Trcrv::TrimString(&r, 0, 0);
  // The point data objects the search chose are the feature's now.
  const struct {
    Vorn::OM::Object* made;
    Vorn::OM::AttributeId a;
  } point_data[2] = {{r.bound1_int_point_data, TRCRV_parms::m_bound1IntPointDataAttId},
                     {r.bound2_int_point_data, TRCRV_parms::m_bound2IntPointDataAttId}};
  for (const auto& d : point_data) {
    Vorn::OM::Object* stored = OM_ask_pointer(p, d.a);
    // When the search kept the stored object there is nothing to do; going on would delete the
    // object still in use.
    if (stored == d.made) continue;
    // The new reference goes in before the old object is deleted, so the parameters do not point
    // at a deleted object in between. A null result clears the attribute and still removes the old
    // object.
    Vorn::OM::SetReferencedSubObject(p, d.a, d.made);
    if (stored) OM_delete_object(stored);
  }
  FinishOutputs(&r, 0, inputs, outputs, keep_state, false);
  int result = 0;
  if (BelongsToSketch(record)) {
    // The code is remembered and not raised, so the remaining curves are still stored. With 3
    // inputs and 2 outputs the update finishes, returns this code, and TRCRV_apply_parms keeps its
    // result.
    if (outputs.size() < inputs.size()) result = TRCRV_ERR_sketch_lost_outputs;
    StoreOutputs(record, p, TRCRV_parms::output_stringAttId, outputs, link_outputs);
  } else {
    StoreOutputs(record, p, TRCRV_parms::trim_output_stringAttId, outputs, link_outputs);
  }
  if (const int code = TRCRV_write_help_points(&r, p))
    ERROR_raise(kFrecSource, __LINE__, code, "%s", "Cannot store the help points.");

  // Bounding strings are trimmed only on request and only with length_mode 0. Emptying both arrays
  // removes what an earlier update stored while the option was on.
  if (!r.bound_trim || r.length_mode != 0) {
    EmptyOutputs(p, TRCRV_parms::output_bound1AttId);
    EmptyOutputs(p, TRCRV_parms::output_bound2AttId);
    return result;
  }
  if (HasEntities(&r, 1) && SameBoundStrings(&r)) {
    // One bounding string meets the string at both trim locations.
    const TRCRV_region_point_t saved_region = r.region_point[2];
    r.region_point[2] = r.region_point[0];
    // The help points of the first trim become the two point bounds of this one, so the bounding
    // string is cut where it met the string.
    Vorn::Math::copy(r.bound1_help_point, r.bound1_point);
    Vorn::Math::copy(r.bound2_help_point, r.bound2_point);
    r.bound1_point_owned = r.bound2_point_owned = 1;
    // The stored direction of string 1 carries the region between updates: -1 starts the trim with
    // region 1, any other value with region 0.
    r.trim_region = CMP_RT_ask_direction(&r.rt, 1) == -1 ? 1 : 0;
    const std::vector<tag_t> bound_inputs = StringEntities(&r, 1);
    // Mode 3 takes the curves of string 1 but cuts them with the two-bound trim, where modes 1 and
    // 2 use the single-bound one.
    std::vector<tag_t> bound_outputs = Vorn::Trcrv::TrimString(&r, 3, 1);
    r.region_point[2] = saved_region;
    FinishOutputs(&r, 1, bound_inputs, bound_outputs, keep_state, true);
    StoreOutputs(record, p, TRCRV_parms::output_bound1AttId, bound_outputs, link_outputs);
    // Both bounds are the same string, so its result is stored once, under the first bound.
    EmptyOutputs(p, TRCRV_parms::output_bound2AttId);
    // If the trim left another region than it began with, the direction is turned to match.
    // Starting from direction 1 and region 0, a trim that ends with region 1 stores -1, and the
    // next update then starts with region 1. An update that keeps its state skips this.
    if (!keep_state) {
      const int direction = CMP_RT_ask_direction(&r.rt, 1);
      if (direction == 1 && r.trim_region == 1) CMP_RT_set_direction(&r.rt, 1, -1);
      if (direction == -1 && r.trim_region == 0) CMP_RT_set_direction(&r.rt, 1, 1);
      if (const int code = StoreProfilesAgain(&r, p))
        ERROR_raise(kFrecSource, __LINE__, code, "%s", "Cannot store the bounding string again.");
    }
    return result;
  }
  for (int b = 1; b <= 2; ++b) {
    const Vorn::OM::AttributeId a = b == 1 ? TRCRV_parms::output_bound1AttId : TRCRV_parms::output_bound2AttId;
    // A bound given as a point or plane has no curves to trim, so its array is emptied.
    if (!HasEntities(&r, b)) {
      EmptyOutputs(p, a);
      continue;
    }
    // The cut on a bounding string is made at the help point found while trimming string 0. This
    // is why the bounds come after it.
    if (b == 1) {
      Vorn::Math::copy(r.bound1_help_point, r.bound1_point);
      r.bound1_point_owned = 1;
    } else {
      Vorn::Math::copy(r.bound2_help_point, r.bound2_point);
      r.bound2_point_owned = 1;
    }
    const std::vector<tag_t> bound_inputs = StringEntities(&r, b);
    std::vector<tag_t> bound_outputs = Vorn::Trcrv::TrimString(&r, b, b);
    FinishOutputs(&r, b, bound_inputs, bound_outputs, keep_state, true);
    StoreOutputs(record, p, a, bound_outputs, link_outputs);
  }
  return result;
}

// --- the family's methods ----------------------------------------------

int TrcrvAskName(FEATURE_RECORD* record, char** name) {
  // The string is allocated with SM_string_copy and belongs to the caller, as TRCRV_create_frec
  // shows by freeing it. A record without our parameters is named as a trim.
  TRCRV_parms* p = ParmsOf(record);
  if (name) *name = SM_string_copy(p && IsLengthType(p->type) ? "CURVE_LENGTH" : "TRIM_CURVE");
  return 0;
}

// The owning feature goes in beside the object, so a dependency on a curve is also a dependency on
// the feature that made it.
void InsertObjectAndOwner(Vorn::OM::Set* set, tag_t t) {
  OM_insert_into_tag_set(set, t);
  if (FEATURE_RECORD* f = MODL_ask_feature_of_rm_entity(t)) OM_insert_into_set(set, f);
}

int TrcrvAskParents(FEATURE_RECORD* record, int mode, Vorn::OM::Set* set) {
  TRCRV_parms* p = ParmsOf(record);
  if (!p || !set) return 0;
  for (Vorn::OM::Object* o : {p->string_to_trim, p->bound1_string, p->bound2_string})
    if (CM_profile* profile = ProfileOf(o)) MODL_law_cmp_dependency(profile, mode, set);
  for (int b = 1; b <= 2; ++b) {
    const tag_t t = b == 1 ? p->bound1_object : p->bound2_object;
    if (!t) continue;
    // A face reference is tested first because it is not asked for an entity type; its feature
    // comes from the reference itself.
    if (IsFaceReference(t)) {
      OM_insert_into_tag_set(set, t);
      OM_insert_into_set(set, FREF_ask_frec_of_fref(Vorn::OM::TagAs<Vorn::FACE_REFERENCE>(t)));
    } else if (EntityType(t) == RM_type_point && RM_ask_condemned_state(t)) {
      if (SO_is_so(t)) SO_ask_parents_1(t, 0, record, set);
      if (b == 2) OM_insert_into_tag_set(set, t);
    } else {
      InsertObjectAndOwner(set, t);
    }
  }
  for (int d = 1; d <= 2; ++d) {
    const tag_t t = d == 1 ? p->bound1_direct : p->bound2_direct;
    if (!t || !SO_is_so(t)) continue;
    OM_insert_into_tag_set(set, t);
    if (d == 2) SO_ask_parents_1(t, 0, record, set);
  }
  return 0;
}

int TrcrvAskChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  if (!children) return 0;
  // The set is made even when the record has no usable parameters, so a caller that passes an
  // empty pointer gets a valid set back.
  if (!*children) *children = OM_create_tag_set();
  TRCRV_parms* p = ParmsOf(record);
  if (!p) return 0;
  for (int k = 0; k < 4; ++k)
    for (tag_t t : TagsOf(p, OutputArrays()[k]))
      if (t && TAG_ask_pointer_of_tag(t)) OM_insert_into_tag_set(*children, t);
  return 0;
}

// Marks this feature as deleted when one of its parents is in the deleted set. A record already in
// the set returns at once, which also stops repeated visits. Its outputs are dropped only when
// flag is set.
int TrcrvProcessDeleteLinks(FEATURE_RECORD* record, bool flag, Vorn::OM::Set* deleted) {
  if (!record || !deleted || OM_is_member_of_set(deleted, record->GetTag())) return 0;
  Vorn::TagSetHolder parents;
  TrcrvAskParents(record, 0, parents.get());
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(parents.get(), &n, tags.out());
  bool hit = false;
  for (int i = 0; i < n && !hit; ++i) hit = OM_is_member_of_set(deleted, tags[i]);
  if (!hit) return 0;
  OM_insert_into_set(deleted, record);
  if (!flag) return 0;
  if (TRCRV_parms* p = ParmsOf(record))
    for (int k = 0; k < 4; ++k) EmptyOutputs(p, OutputArrays()[k]);
  return 0;
}

int TrcrvDelete(FEATURE_RECORD* record) { return TRCRV_delete_parms(record, FREC_ask_parms(record), 1); }

int TrcrvPostLoad(FEATURE_RECORD* record, int) {
  TRCRV_parms* p = ParmsOf(record);
  if (!p) return 0;
  const tag_t eid = CM_ask_eid_of_object(record);
  // Links again the live outputs that have no link record after loading; those that are linked are
  // left alone, so repeating the call adds nothing.
  for (int k = 0; k < 4; ++k)
    for (tag_t t : TagsOf(p, OutputArrays()[k]))
      if (Alive(t) && es_dcurve_ask_num_links(t) == 0) es_dcurve_create_link_rec(t, eid);
  return 0;
}

int TrcrvFixCorruption(FEATURE_RECORD* record) {
  TRCRV_parms* p = ParmsOf(record);
  if (!p) return 0;
  for (int k = 0; k < 4; ++k) {
    // A tag counts as lost when it is null or leads to no object. The array is rewritten only if
    // some were lost: of four tags with one lost, three remain, in their old order.
    std::vector<tag_t> tags = TagsOf(p, OutputArrays()[k]);
    const size_t before = tags.size();
    for (size_t i = tags.size(); i-- > 0;)
      if (!tags[i] || !TAG_ask_pointer_of_tag(tags[i])) tags[i] = 0;
    DropNulls(tags);
    if (tags.size() == before) continue;
    OM_set_array_length(p, OutputArrays()[k], static_cast<int>(tags.size()));
    for (size_t i = 0; i < tags.size(); ++i) OM_set_tag_elem(p, OutputArrays()[k], static_cast<int>(i), tags[i]);
  }
  return 0;
}

int TrcrvCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  TRCRV_parms* p = ParmsOf(record);
  if (!p) return 0;
  static const char* const texts[4] = {
      "FREC %p does not have a valid curve in output string",
      "FREC %p does not have a valid curve in trim output string",
      "FREC %p does not have a valid curve in output bound 1 string",
      "FREC %p does not have a valid curve in output bound 2 string"};
  // A null tag is the one thing tested here. The first one found is reported with the text of its
  // array and ends the check.
  for (int k = 0; k < 4; ++k)
    for (tag_t t : TagsOf(p, OutputArrays()[k]))
      if (!t) {
        OM_check_message(control, texts[k], static_cast<void*>(record));
        return 5;
      }
  return 0;
}

int TrcrvAskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  // The three results are cleared before this, so a record of another class gives an empty answer
  // and not stale pointers.
  TRCRV_parms* p = ParmsOf(record);
  if (!p) return 0;
  std::vector<Vorn::EXP_expression*> e;
  std::vector<std::string> n;
  // Gathers in two parallel lists the length expression first, then the expressions of plane
  // bounds. They are copied at the end to SM memory, because the count is not known earlier.
  if (p->arc_length) {
    e.push_back(static_cast<Vorn::EXP_expression*>(p->arc_length));
    n.push_back("Arc Length");
  }
  for (tag_t t : {p->bound1_object, p->bound2_object}) {
    if (!t || IsFaceReference(t) || EntityType(t) != RM_type_plane) continue;
    int k = 0;
    Vorn::EXP_expression** pe = nullptr;
    char** pn = nullptr;
    PLANE_ask_ui_exp(t, &pe, &pn, &k);
    for (int i = 0; i < k; ++i) {
      e.push_back(pe[i]);
      // The name is copied before its memory is freed on the next line; a missing name becomes an
      // empty string, so the two lists stay in step.
      n.push_back(pn[i] ? pn[i] : "");
      SM_free(pn[i]);
    }
    SM_free(pe);
    SM_free(pn);
  }
  if (e.empty()) return 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(e.size() * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(e.size() * sizeof(char*)));
  // The arrays and each name are allocated separately and become the caller's to free. The
  // expressions are the live ones, not copies.
  for (size_t i = 0; i < e.size(); ++i) {
    (*exps)[i] = e[i];
    (*names)[i] = SM_string_copy(n[i].c_str());
  }
  *count = static_cast<int>(e.size());
  return 0;
}

// Homogeneous image of a point; the divisor is kept at least 1e-19 in size.
void TransformPoint(const double m[16], const double p[3], double out[3]) {
  const Vorn::Math::Placement placement = Vorn::Math::Placement::of(m);
  // The matrix is row by row, with elements 12 to 15 as its last row. For 0, 0, 0, 2 there, w is 2
  // and the placed point is halved.
  double w = m[12] * p[0] + m[13] * p[1] + m[14] * p[2] + m[15];
  // The sign is kept when a tiny divisor is replaced, and an exact zero becomes +1e-19, so the
  // division below cannot be by zero.
  if (std::fabs(w) < 1e-19) w = w < 0.0 ? -1e-19 : 1e-19;
  placement.apply_point(p, out);
  Vorn::Math::scale(out, 1.0 / w, out);
}

void MovePoint(tag_t point, const double m[16]) {
  double at[3], to[3];
  // A null tag, or an entity whose coordinates cannot be read, is left as it is without an error.
  if (!point || ES_ask_coordinates_of_point(point, at) != 0) return;
  TransformPoint(m, at, to);
  ES_edit_point(point, to);
}

int TrcrvTransform(bool, FEATURE_RECORD* record, double m[16]) {
  TRCRV_parms* p = ParmsOf(record);
  if (!p) return 0;
  Vorn::Math::Orientation linear;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) linear.row(i)[j] = m[4 * i + j];
  // A rigid motion leaves a curve length unchanged, so only a matrix that changes lengths needs
  // this branch, and only for length types.
  if (IsLengthType(p->type) && !linear.is_orthonormal()) {
    const double r0 = Vorn::Math::length(linear.row(0));
    const double r1 = Vorn::Math::length(linear.row(1));
    const double r2 = Vorn::Math::length(linear.row(2));
    // A length can follow the transform only if the three rows agree within 1e-10. Scaling by 2,
    // 1, 1 gives row lengths 2, 1, 1, so the parameters are removed, the user is told, and -1 is
    // returned before any point or direction is moved.
    if (std::fabs(r0 - r1) > 1e-10 || std::fabs(r0 - r2) > 1e-10 || std::fabs(r1 - r2) > 1e-10) {
      FEATURE_RECORD* records[1] = {record};
      ECP_remove_parms(1, records);
      const char* lines[2] = {"Curve will become unparameterized.", "Parametric curve converted to spline."};
      const mtWarningButtons_t ok{1, 0};
      mtWarningDialog("Parametric Curve", 2, lines, &ok);
      return -1;
    }
    // Uniform scaling multiplies the length: with a factor of 2, a length of 10 is stored as 20.
    // The expression receives the computed value, replacing whatever formula it held.
    if (auto* exp = static_cast<EXP_expression_t*>(p->arc_length))
      EXP_edit_exp(CONTEXT_ask_work_part(), exp, EXP_format_value(EXP_ask_value_of_exp(exp) * r0));
  }
  MovePoint(p->bound1_int_point, m);
  MovePoint(p->bound2_int_point, m);
  // Smart objects are left out, as are points that are not condemned; the remaining condemned
  // points are moved here.
  for (tag_t t : {p->bound1_object, p->bound2_object})
    if (t && !IsFaceReference(t) && EntityType(t) == RM_type_point && RM_ask_condemned_state(t) && !SO_is_so(t))
      MovePoint(t, m);
  if (p->bound1_direct && !SO_is_so(p->bound1_direct)) {
    double v[3];
    if (DIRR_ask_direction(p->bound1_direct, v) == 0) {
      linear.apply(v, v);
      DIRR_set_direction(p->bound1_direct, v);
    }
  }
  return 0;
}

int TrcrvPartConvert(FEATURE_RECORD* record, int version) {
  TRCRV_parms* p = ParmsOf(record);
  if (p && IsLengthType(p->type) && version <= 2048) FREC_set_type(record, "CURVE_LENGTH");
  return 0;
}

std::vector<tag_t> ProfileTags(Vorn::OM::Object* o) {
  CM_profile* profile = ProfileOf(o);
  return profile ? TagsOf(profile, CM_profile::grefAttId) : std::vector<tag_t>{};
}

// Run before each update. Length types and records without our parameters pass at once, and the
// latter are then refused by TRCRV_apply_parms. For the rest it wants at least one bound and no
// entity that serves both as bound and as part of the string.
int TRCRV__check_frec(FEATURE_RECORD* record) {
  TRCRV_parms* p = ParmsOf(record);
  if (!p || IsLengthType(p->type)) return 0;
  if (p->m_bound1Collector || p->m_bound2Collector) return 690030;
  if (!MODL_REDEF_check_frec_timestamp(record)) return 680029;
  const std::vector<tag_t> b1 = ProfileTags(p->bound1_string), b2 = ProfileTags(p->bound2_string);
  if (b1.empty() && b2.empty() && !p->bound1_object && !p->bound2_object) return TRCRV_ERR_no_bound;
  // The string's references, and the curves they stand for.
  std::vector<tag_t> members = ProfileTags(p->string_to_trim);
  // The profile is also expanded into entities, so a bound is recognised in the string whether it
  // was stored as a reference or as the curve itself. If the expansion fails, the references alone
  // are compared.
  if (CM_profile* profile = ProfileOf(p->string_to_trim)) {
    CMP_RT_s one{};
    CMP_RT_init(&one, 1);
    if (CMP_RT_from_om(&one, true, &profile, record) == 0) {
      for (int i = 0; i < one.items[0].num_entities; ++i) members.push_back(one.items[0].entities[i]);
      CMP_RT_free(&one);
    }
  }
  std::vector<tag_t> bounds = b1;
  for (tag_t t : b2) bounds.push_back(t);
  for (tag_t t : {p->bound1_object, p->bound2_object})
    if (t) bounds.push_back(t);
  for (tag_t t : bounds)
    if (t && Contains(members, t)) return TRCRV_ERR_bound_in_string;
  return 0;
}

int TrcrvApply(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  if (const int code = TRCRV__check_frec(record)) return code;
  // The numerics mode word is 1 for the update and goes back after it.
  struct NumericMode {
    // Member initialisers run before the constructor body, so the old mode is read before it is
    // set to 1.
    int old = cu0007();
    NumericMode() { cu0008(1); }
    ~NumericMode() { cu0008(old); }
  } numeric_mode;
  return TRCRV_apply_parms(record, ParmsOf(record), mode == 2, true);
}

// The update queue rebuilds a feature through create-body in update mode.
int TrcrvCreateBody(FEATURE_RECORD* record, int mode, int* body) {
  if (body) *body = 0;
  // Modes other than 2 report success without building anything. With mode 2 the work is that of
  // TrcrvApply, so both entry points follow the same checks.
  return mode == 2 ? TrcrvApply(record, 2, 0, 0, nullptr) : 0;
}

// The copy makes outputs of its own: the source's stay the source's.
int ReleaseCopiedOutputs(FEATURE_RECORD* copy, int code) {
  // The arrays are shortened without deleting anything, because the copied tags still name the
  // source's curves; EmptyOutputs here would remove those.
  if (TRCRV_parms* q = code == 0 ? ParmsOf(copy) : nullptr)
    for (int k = 0; k < 4; ++k) OM_set_array_length(q, OutputArrays()[k], 0);
  return code;
}

int TrcrvCopy(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  TRCRV_parms* p = ParmsOf(source);
  CM_profile* profile = p ? ProfileOf(p->string_to_trim) : nullptr;
  if (!profile || profile->check() != 0) return TRCRV_ERR_no_string;
  CM_profile* const profiles[1] = {profile};
  // Without a section builder the general method of FEATURE_PARMS does the whole copy. Naming that
  // class keeps the call from coming back to this method.
  if (!CMP_has_section_builder(1, profiles))
    return ReleaseCopiedOutputs(copy, FMI_invoke_copy_as_class(source, Vorn::FEATURE_PARMS::ThisClassId, closure, copy));
  int code = 0;
  if (!FREC_ask_parms_of_frec(copy)) {
    assign_feature_record(0, 0, static_cast<Vorn::FEATURE_PARMS*>(CM_create_object(TRCRV_parms::ThisClassId)), &copy,
                          &code);
    if (code) return code;
  }
  // Bounds given by sections are copied as sections; their points follow.
  const tag_t saved[2] = {p->bound1_object, p->bound2_object};
  // The source itself is changed for the length of the copy: a cleared bound object is not
  // followed by CMCP_copy_subobject, and the section carries the bound instead.
  if (p->bound1_section) OM_set_tag(p, TRCRV_parms::bound1_objectAttId, 0);
  if (p->bound2_section) OM_set_tag(p, TRCRV_parms::bound2_objectAttId, 0);
  // The firewall turns a raised error into a code, so the two lines that restore the source's
  // bounds run in the failing case too. They must stay ahead of the test of code.
  code = Vorn::Error::firewall(kFrecSource, __LINE__,
                               [&] { return CMCP_copy_subobject(FREC_ask_parms_of_frec(copy), closure); });
  OM_set_tag(p, TRCRV_parms::bound1_objectAttId, saved[0]);
  OM_set_tag(p, TRCRV_parms::bound2_objectAttId, saved[1]);
  if (code) return code;
  if (TRCRV_parms* q = ParmsOf(copy)) {
    for (int b = 1; b <= 2; ++b) {
      // The copy's bound object is looked up again from its own copied section, so it refers to
      // the copy's point and not to the source's.
      const tag_t section = b == 1 ? q->bound1_section : q->bound2_section;
      Vorn::OM::Object* o = section ? TAG_ask_pointer_of_tag(section) : nullptr;
      tag_t point = 0;
      if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::SC_section::ThisClassId) &&
          TRCRV_section_contains_point(static_cast<Vorn::SC_section*>(o), &point))
        OM_set_tag(q, b == 1 ? TRCRV_parms::bound1_objectAttId : TRCRV_parms::bound2_objectAttId, point);
    }
  }
  return ReleaseCopiedOutputs(copy, 0);
}

// One user-interface entry of a section.
void SectionEntry(FEATURE_RECORD* record, tag_t section, const char* label, bool point_owned,
                  std::vector<CMCP_parent_select_c>& out) {
  // The fields are set after the init and triple calls, so the values given here stand over
  // whatever those calls stored. A label too long for its array is cut and still terminated.
  CMCP_parent_select_c e;
  CMCP_init_cmcp_parent_select(&e);
  CMCP_ask_triple_of_tag(section, &e);
  e.tag = section;
  std::snprintf(e.label, sizeof e.label, "%s", label);
  if (PART_ask_part_of_object(section) != PART_ask_part_of_object(record->GetTag())) e.selection[2] = 3;
  e.flag = 1;
  e.collectorClass = SC_ask_sc_class(section);
  e.selection[0] = point_owned ? 8 : 5;
  e.selection[1] = point_owned ? 1 : 239;
  out.push_back(e);
}

// Builds the list from two sources: one entry for each section of this feature, then the entries
// the general method finds with those sections hidden. The own entries come first, and the result
// array belongs to the caller.
int TrcrvUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  *parents = nullptr;
  *count = 0;
  TRCRV_parms* p = ParmsOf(record);
  if (!p) return TRCRV_ERR_no_parms;
  CM_profile* profile = ProfileOf(p->string_to_trim);
  if (!profile) return TRCRV_ERR_no_string;
  CM_profile* const profiles[3] = {profile, ProfileOf(p->bound1_string), ProfileOf(p->bound2_string)};
  if (!CMP_has_section_builder(3, profiles))
    return FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, parents, count);
  TRCRV_s r;
  TRCRV_init_trcrv_appl_data(&r);
  r.frec = record;
  const int read = TRCRV_read_parms(p, true, &r, false);
  std::vector<CMCP_parent_select_c> own;
  if (read == 0) {
    static const char* const labels[3] = {"Curve To Trim", "First Bounding Object", "Second Bounding Object"};
    const bool owned[3] = {false, r.bound1_point_owned != 0, r.bound2_point_owned != 0};
    for (int s = 0; s < 3; ++s)
      if (r.section[s]) SectionEntry(record, r.section[s], labels[s], owned[s], own);
  }
  // The own entries were copied by value, so the record can be released here, before the test of
  // read, and is freed on both ways out.
  TRCRV_free_trcrv_appl_data(&r);
  if (read) return read;
  // The base list without what the own entries stand for, put back after.
  struct Detached {
    TRCRV_parms* p;
    // Holds what was detached so that the destructor can put it back. Null values are skipped in
    // both directions; the two lists must keep the order given in Objects and Tags.
    Vorn::OM::Object* objects[5];
    tag_t tags[4];
    explicit Detached(TRCRV_parms* q) : p(q) {
      const Vorn::OM::AttributeId* o = Objects();
      const Vorn::OM::AttributeId* t = Tags();
      for (int i = 0; i < 5; ++i) {
        objects[i] = OM_ask_pointer(p, o[i]);
        if (objects[i]) Vorn::OM::SetReferencedSubObject(p, o[i], nullptr);
      }
      for (int i = 0; i < 4; ++i) {
        tags[i] = OM_ask_tag(p, t[i]);
        if (tags[i]) OM_set_tag(p, t[i], 0);
      }
    }
    ~Detached() {
      const Vorn::OM::AttributeId* o = Objects();
      const Vorn::OM::AttributeId* t = Tags();
      for (int i = 0; i < 5; ++i)
        if (objects[i]) Vorn::OM::SetReferencedSubObject(p, o[i], objects[i]);
      for (int i = 0; i < 4; ++i)
        if (tags[i]) OM_set_tag(p, t[i], tags[i]);
    }
    static const Vorn::OM::AttributeId* Objects() {
      static const Vorn::OM::AttributeId a[5] = {TRCRV_parms::string_to_trimAttId, TRCRV_parms::bound1_stringAttId,
                                                 TRCRV_parms::bound2_stringAttId,
                                                 TRCRV_parms::m_bound1IntPointDataAttId,
                                                 TRCRV_parms::m_bound2IntPointDataAttId};
      return a;
    }
    static const Vorn::OM::AttributeId* Tags() {
      static const Vorn::OM::AttributeId a[4] = {TRCRV_parms::bound1_sectionAttId, TRCRV_parms::bound2_sectionAttId,
                                                 TRCRV_parms::bound1_objectAttId, TRCRV_parms::bound2_objectAttId};
      return a;
    }
  };
  CMCP_parent_select_c* base = nullptr;
  int n_base = 0;
  int code = 0;
  {
    // The inner scope ends the detached state before code is looked at, so the feature is whole
    // again on each return below.
    const Detached detached(p);
    code = FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, &base, &n_base);
  }
  if (code) return code;
  const int total = static_cast<int>(own.size()) + n_base;
  if (total == 0) return 0;
  *parents = static_cast<CMCP_parent_select_c*>(SM_alloc(sizeof(CMCP_parent_select_c) * total));
  for (size_t i = 0; i < own.size(); ++i) (*parents)[i] = own[i];
  for (int i = 0; i < n_base; ++i) (*parents)[own.size() + i] = base[i];
  SM_free(base);
  *count = total;
  return 0;
}

}  // namespace

namespace Vorn::Trcrv {

bool IsFaceReference(tag_t t) {
  Vorn::OM::Object* o = t ? TAG_ask_pointer_of_tag(t) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCEClassId);
}

// Gives 0 for a null tag and for a failed query, so callers can compare the result with a type
// directly.
int EntityType(tag_t t) {
  int type = 0, subtype = 0;
  return t && RM_ask_entity_type_and_subtype(t, &type, &subtype) == 0 ? type : 0;
}

bool IsEdge(tag_t t) {
  int type = 0, subtype = 0;
  return t && RM_ask_entity_type_and_subtype(t, &type, &subtype) == 0 && type == RM_type_solid && subtype == 3;
}

// The tests build on each other: a tag that leads to no object ends the chain before the entity
// manager is asked about it.
bool IsLive(tag_t t) { return t && TAG_ask_pointer_of_tag(t) && RM_is_entity(t) && RM_ask_alive_state(t); }

bool HasEntities(const TRCRV_s* r, int string) {
  // The count is tested before the item is read, so a profile set with fewer strings than asked
  // for reads as empty.
  return r->rt.items && r->rt.count > string && r->rt.items[string].num_entities > 0;
}

namespace {
template <int Visibility>
int UnderUndoMark(const char* name, const char* source, const std::function<int()>& body, int kept) {
  // Declared before the undo mark, so it is destroyed after it: the scratch memory is released
  // once the mark has finished.
  const MemoryMark memory;
  Vorn::UndoMark<Visibility> mark(name);
  if (!mark.is_set()) {
    ERROR_note(source, __LINE__, "Failed to set mark = code %d", mark.error());
    // A mark can fail and still report 0. The internal code stands in for it, so the caller does
    // not take the failure for success.
    return mark.error() ? mark.error() : kInternal;
  }
  const int code = Vorn::Error::firewall(source, __LINE__, body);
  // The changes are kept on success and for the single extra code in kept; a kept of 0 means there
  // is no such code.
  if (code == 0 || (kept != 0 && code == kept)) mark.keep();
  return code;
}
}  // namespace

// Visibility is a template argument of the undo mark and has to be fixed at compile time, so the
// run-time flag picks between two instances here. The body may raise errors; they come back as
// codes.
int UnderMarks(const char* name, bool visible, const char* source, const std::function<int()>& body, int kept) {
  return visible ? UnderUndoMark<UNDO_WB_visible>(name, source, body, kept)
                 : UnderUndoMark<UNDO_WB_invisible>(name, source, body, kept);
}

void AppendResults(TRCRV_s* r, const std::vector<tag_t>& curves) {
  if (curves.empty()) return;
  // num_result_curves must match the array before the call; the count then grows with each tag
  // written. An empty list returns early and leaves the array as it is.
  const int n = r->num_result_curves + static_cast<int>(curves.size());
  r->result_curves = static_cast<tag_t*>(SM_realloc(r->result_curves, sizeof(tag_t) * n));
  for (tag_t t : curves) r->result_curves[r->num_result_curves++] = t;
}

bool Contains(const std::vector<tag_t>& tags, tag_t t) {
  for (tag_t u : tags)
    if (u == t) return true;
  return false;
}

void DropNulls(std::vector<tag_t>& tags) {
  // Packs in place and keeps the order: 5, 0, 7 becomes 5, 7. Positions shift, so work that pairs
  // entries by index has to come first.
  size_t k = 0;
  for (tag_t t : tags)
    if (t) tags[k++] = t;
  tags.resize(k);
}

std::vector<tag_t> StringEntities(TRCRV_s* r, int string) {
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  // Failure raises an error and does not return an empty list, so an empty result means that the
  // string really has no entities.
  if (const int code = TRCRV_profile_ask_rm_entities(r, string, false, &n, tags.out()))
    ERROR_raise(kFrecSource, __LINE__, code, "%s", "All curves of a section are gone.");
  return std::vector<tag_t>(tags.get(), tags.get() + n);
}

std::vector<tag_t> StringCurves(const TRCRV_s* r, int string) {
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  CMP_RT_ask_curves(&r->rt, string, 0, &n, tags.out());
  return std::vector<tag_t>(tags.get(), tags.get() + n);
}

// The two numbers must fit together: 0 with 0, 1 with 1, 2 with 2, and 3 with string 1.
// TRCRV_do_trim derives the string again from which and raises if the count of curves differs.
std::vector<tag_t> TrimString(TRCRV_s* r, int which, int string) {
  std::vector<tag_t> curves = StringCurves(r, string);
  int n = 0;
  Vorn::PoolArray<tag_t> out;
  TRCRV_do_trim(r, which, static_cast<int>(curves.size()), curves.data(), &n, out.out());
  return std::vector<tag_t>(out.get(), out.get() + n);
}

bool SameBoundStrings(TRCRV_s* r) {
  const std::vector<tag_t> a = StringEntities(r, 1), b = StringEntities(r, 2);
  // Order does not matter, so A, B and B, A are the same string. Two empty strings are not, which
  // keeps a feature without bounding curves out of the shared branch of UpdateBody.
  if (a.empty() || a.size() != b.size()) return false;
  for (tag_t t : a)
    if (!Contains(b, t)) return false;
  return true;
}

void OrientOutputs(const std::vector<tag_t>& inputs, std::vector<tag_t>& outputs) {
  // Evaluates the curve at the middle of its parameter range. The result array holds the point in
  // its first three values and the first derivative in the next three.
  auto middle_derivative = [](tag_t curve, double d[3]) {
    const Vorn::CurveRecord c(evcrvu(curve));
    double limits[2], e[6];
    if (!c || EVC_ask_curve_limits(c.get(), limits) != 0 || evcrve(c.get(), 1, 0.5 * (limits[0] + limits[1]), e) != 0)
      return false;
    Vorn::Math::copy(e + 3, d);
    return true;
  };
  for (size_t i = 0; i < outputs.size() && !inputs.empty(); ++i) {
    // Outputs beyond the inputs are compared with the last input: with 2 inputs and 4 outputs the
    // pairs are 0-0, 1-1, 2-1, 3-1. The loop condition rules out an empty list, for which size
    // minus 1 would wrap around.
    const tag_t input = inputs[std::min(i, inputs.size() - 1)];
    if (!outputs[i] || !input || IsEdge(input)) continue;
    // A curve is turned when the two derivatives point against each other: (1, 0, 0) and (-2, 0,
    // 0) give -2 and reverse it. At right angles the product is about 0, and the small tolerance
    // leaves such a curve alone.
    double a[3], b[3];
    if (middle_derivative(input, a) && middle_derivative(outputs[i], b) && Vorn::Math::dot(a, b) < -1e-10)
      CURVE_reverse(outputs[i]);
  }
}

}  // namespace Vorn::Trcrv

extern "C" {

// Cuts one string: it makes working copies, puts them in chain order, moves a lone second bound
// into first place if needed, and calls the trim of the string or of a bound. Modes 0 and 3 use
// both bounds on string 0 or 1; modes 1 and 2 cut bounding string 1 or 2. The resulting array
// becomes the caller's.
void TRCRV_do_trim(TRCRV_s* r, int which, int count, tag_t* curves, int* out_count, tag_t** out_curves) {
  if (out_count) *out_count = 0;
  if (out_curves) *out_curves = nullptr;
  if (!r || !out_count || !out_curves || which < 0 || which > 3) return;
  const int version = r->frec ? FREC_ask_frec_version(r->frec) : 0;
  const CurveFitVersion fit(r->section[0] && ((version & kTrimCurveFitFlag) || !r->frec));
  const int string = which == 3 ? 1 : which;
  const std::vector<tag_t> entities = StringEntities(r, string);
  // The entities and curves are walked with the same index below, so lists of different length
  // would pair the wrong ones.
  if (static_cast<int>(entities.size()) != count)
    ERROR_raise(kFrecSource, __LINE__, kInternal, "%s", "Number of rm entities and curves not equal");
  if (count == 0) return;

  // Working copies; a trim in place works on the plain curves themselves.
  Vorn::PoolArray<tag_t> work(static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * count)));
  // Cleared first, because the guard below walks all entries, including those not yet reached when
  // a copy fails.
  for (int i = 0; i < count; ++i) work[i] = 0;
  // Copies made here go unless the trim ends.
  struct Copies {
    tag_t* tags;
    // An entry equal to its input is a curve worked on in place and not a copy, so the guard does
    // not remove it.
    int n;
    const tag_t* originals;
    bool done = false;
    ~Copies() {
      if (done) return;
      for (int i = 0; i < n; ++i)
        if (tags[i] && tags[i] != originals[i] && RM_is_entity(tags[i])) Vorn::Trcrv::RemoveCurve(tags[i]);
    }
  } copies{work.get(), count, curves};
  for (int i = 0; i < count; ++i) {
    const tag_t c = curves[i];
    const bool edge = IsEdge(entities[i]) || IsEdge(c);
    // Edges are copied in every case. A plain curve is used directly only with input_action 3, and
    // then only if it is no sketch member, no feature made it, and the string has no section.
    bool copy = true;
    if (r->input_action == 3 && !edge)
      copy = SKET_ask_sketch_of_member(c) != 0 || OwnedByFeature(c) || r->section[0] != 0;
    work[i] = copy ? TRCRV_curve_copy(c) : c;
    if (!work[i]) Vorn::Trcrv::RaiseQuietKernelFailure();
    if (!work[i]) ERROR_raise(kFrecSource, __LINE__, kInternal, "%s", "Cannot copy a curve to trim.");
    // A copy of an edge gets the solid font, with its colour and width unchanged.
    if (copy && edge) {
      int color = 0, font = 0, width = 0;
      ES_ask_display_atts(work[i], &color, &font, &width);
      ES_change_color_font_width(work[i], color, kSolidFont, width);
    }
  }

  // The copies in chain order.
  int* sense = nullptr;
  tag_t replacement = 0;
  tag_t* chain = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * count));
  int* reversed = static_cast<int*>(SM_alloc(sizeof(int) * count));
  for (int i = 0; i < count; ++i) {
    chain[i] = work[i];
    reversed[i] = 0;
  }
  // The chain arrays may grow in the cut: they are the pool's until handed out.
  struct Chain {
    // Holds the addresses of the two variables and not their values, since the trim may exchange
    // the arrays for larger ones.
    tag_t** curves;
    int** reversed;
    ~Chain() {
      SM_free(*curves);
      SM_free(*reversed);
    }
  } held{&chain, &reversed};
  // A single curve needs no ordering. If ordering fails or gives no senses, the reversed flags
  // remain 0.
  if (count > 1 && GEN_VXTPAD_order_curves(r->distance_tol, count, chain, 0, &sense, &replacement) == 0 && sense) {
    for (int i = 0; i < count; ++i) reversed[i] = sense[i];
    SM_free(sense);
    if (replacement) {
      UPDATE_log_entity_to_delete(chain[0]);
      chain[0] = replacement;
      // The flag is flipped because the replacement runs the other way from the curve it stands in
      // for.
      reversed[0] = reversed[0] ? 0 : 1;
    }
  }
  // From here the chain belongs to the cut, which may change its tags, so the guard covers just
  // the copying and ordering above.
  copies.done = true;

  // Section inputs with only a second bound trim as if it were the first.
  const bool first_absent = !r->bound1_object && !r->bound1_point_owned && !HasEntities(r, 1);
  const bool second_present = r->bound2_object || r->bound2_point_owned || HasEntities(r, 2);
  const bool exchange = which != 1 && which != 2 && r->section[0] &&
                        ((version & kSectionPointFlag) || !r->derive_region) && first_absent && second_present;
  if (exchange) ExchangeBounds(r);
  // The exchange is undone however the trim ends.
  struct Undo {
    // Runs after a raised error too, so the caller finds each bound in its own place, including
    // any help point the trim wrote while they were swapped.
    TRCRV_s* r;
    bool on;
    ~Undo() {
      if (on) ExchangeBounds(r);
    }
  } undo{r, exchange};
  int n = count;
  if (which == 1 || which == 2)
    TRCRV_trim_bound(r, which, &n, &chain, &reversed);
  else
    TRCRV_trim(r, &n, &chain, &reversed);
  *out_count = n;
  *out_curves = chain;
  // Passes ownership to the caller: the guard now finds null here and frees just the reversed
  // flags.
  chain = nullptr;
}

int TRCRV_apply_parms(FEATURE_RECORD* record, TRCRV_parms* p, bool keep_state, bool link_outputs) {
  if (!p) return TRCRV_ERR_no_parms;
  // A sketch that lost outputs keeps those that remain.
  return Vorn::Trcrv::UnderMarks(
      "TRCRV_apply_parms", false, kFrecSource, [&] { return UpdateBody(record, p, keep_state, link_outputs); },
      TRCRV_ERR_sketch_lost_outputs);
}

// Builds the feature under a visible undo mark: make the record, name it, write the parameters,
// apply it, and only then change the look of the inputs. On success r->frec holds the new record.
int TRCRV_create_frec(TRCRV_s* r) {
  if (!r) return TRCRV_ERR_no_string;
  const int code = Vorn::Trcrv::UnderMarks("TRCRV_create_frec", true, kFrecSource, [&] {
    FEATURE_RECORD* record = nullptr;
    if (const int c = CM_create_frec(TRCRV_parms::ThisClassId, &record)) return c;
    // Set before the steps below, which read the record from r; the name also has to wait until
    // the record exists.
    r->frec = record;
    char* name = nullptr;
    TrcrvAskName(record, &name);
    FREC_set_type(record, name);
    SM_free(name);
    TRCRV_parms* p = ParmsOf(record);
    // The cast gives this return the type int like the others, which the lambda needs to have one
    // return type.
    if (!p) return static_cast<int>(TRCRV_ERR_no_parms);
    if (r->section[0]) OM_set_byte(p, TRCRV_parms::versionAttId, 2);
    if (const int c = TRCRV_write_parms(r, p)) return c;
    if (const int c = CM_apply_frec(record, true)) return c;
    // The inputs show dashed; the profiles are blanked on request.
    for (int s = 0; s < TRCRV_STRING_COUNT; ++s) {
      // Bounding strings change their look only when they are trimmed too; otherwise they remain
      // ordinary curves to the user.
      if (s > 0 && !r->bound_trim) continue;
      for (tag_t t : StringEntities(r, s)) {
        if (!t || IsEdge(t)) continue;
        int color = 0, font = 0, width = 0;
        ES_ask_display_atts(t, &color, &font, &width);
        ES_change_color_font_width(t, color, kDashedFont, width);
        DSS_REGEN_regen_object(t);
      }
    }
    if (r->input_action == 1) {
      FREC_CURVES_blank_profile(ProfileOf(p->string_to_trim));
      if (r->bound_trim) {
        FREC_CURVES_blank_profile(ProfileOf(p->bound1_string));
        FREC_CURVES_blank_profile(ProfileOf(p->bound2_string));
      }
    }
    return 0;
  });
  // A failed creation does not keep its mark, so the caller must not be left with a pointer to
  // that record.
  if (code != 0) r->frec = nullptr;
  return code;
}

int TRCRV_ask_dependents(FEATURE_RECORD* record, TRCRV_parms* p, int* n_out, tag_t** out, int* n_b1, tag_t** b1,
                         int* n_b2, tag_t** b2) {
  // Each count and its array form a pair. All are cleared before the first error return, and a
  // pair with either pointer missing is left out at the end, so a caller may ask for some of the
  // lists.
  int* counts[3] = {n_out, n_b1, n_b2};
  tag_t** arrays[3] = {out, b1, b2};
  for (int i = 0; i < 3; ++i) {
    if (counts[i]) *counts[i] = 0;
    if (arrays[i]) *arrays[i] = nullptr;
  }
  if (!p) return TRCRV_ERR_no_parms;
  std::vector<tag_t> lists[3];
  lists[0] = TagsOf(p, TRCRV_parms::output_stringAttId);
  for (int b = 1; b <= 2; ++b) {
    CM_profile* profile = ProfileOf(b == 1 ? p->bound1_string : p->bound2_string);
    if (!profile) continue;
    CMP_RT_s one{};
    CMP_RT_init(&one, 1);
    // A bound that cannot be read leaves its list empty and does not fail the whole call.
    if (CMP_RT_from_om(&one, true, &profile, record) != 0) continue;
    // Edges as their edge references.
    for (int i = 0; i < one.items[0].num_entities; ++i) {
      tag_t t = one.items[0].entities[i];
      // An edge without a reference in the map is returned as the edge itself.
      if (IsEdge(t))
        if (Vorn::CM_reference* ref = ASSO_lookup_into_eid_ref_map(t)) t = ref->GetTag();
      lists[b].push_back(t);
    }
    CMP_RT_free(&one);
  }
  for (int i = 0; i < 3; ++i) {
    if (!counts[i] || !arrays[i] || lists[i].empty()) continue;
    *arrays[i] = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * lists[i].size()));
    for (size_t k = 0; k < lists[i].size(); ++k) (*arrays[i])[k] = lists[i][k];
    *counts[i] = static_cast<int>(lists[i].size());
  }
  return 0;
}

int TRCRV_init_method(void) {
  // The methods are registered under the class id of TRCRV_parms, so the feature core reaches the
  // functions above through this table and not by name. A new method takes effect once it is added
  // here.
  const int c = TRCRV_parms::ThisClassId;
  FMI_set_ask_parents(c, TrcrvAskParents);
  FMI_set_ask_name(c, TrcrvAskName);
  FMI_set_delete(c, TrcrvDelete);
  FMI_set_process_delete_links(c, TrcrvProcessDeleteLinks);
  FMI_set_apply_feature(c, TrcrvApply);
  FMI_set_create_body(c, TrcrvCreateBody);
  FMI_set_post_load(c, TrcrvPostLoad);
  FMI_set_ask_exps(c, TrcrvAskExps);
  FMI_set_check(c, TrcrvCheck);
  FMI_set_ask_rm_children(c, TrcrvAskChildren);
  FMI_set_transform_geometry(c, TrcrvTransform);
  FMI_set_part_convert(c, TrcrvPartConvert);
  FMA_set_apply_when_suppressed(c, false);
  FMA_set_without_kv_tag(c, true);
  FMI_set_ui_parents(c, TrcrvUiParents);
  FMI_set_fix_corruption(c, TrcrvFixCorruption);
  FMI_set_copy(c, TrcrvCopy);
  return 0;
}

}  // extern "C"
