// Trims inside a sketch: the trim constraint of the sketch's constraint
// system that owns a record-less trim parameter object. The sketch curves
// are trimmed in place; untrimmed copies of them, asleep, are the cache the
// constraint trims again from when the sketch changes.

#include <algorithm>
#include <vector>

#include "curves/trim/trcrv_internal.h"
#include "curves/trim/trim_curves.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "drafter/cs2.h"
#include "drafter/cs2_offset.h"
#include "drafter/cs2_trim.h"
#include "drafter/sketch.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "numerics/layouts.h"
#include "numerics/wcs.h"
#include "document/so.h"
#include "document/part.h"
#include "vorn/TRCRV_parms.h"

using Vorn::CM_profile;
using Vorn::CS2_trim_constraint;
using Vorn::FEATURE_RECORD;
using Vorn::TRCRV_parms;

namespace trcrv_sketch_con {

// Keeps sketch curves trimmed through a trim constraint that owns a parameter object. In those
// parameters output_string lists the live sketch curves and string_to_trim holds their untrimmed
// copies, matched by index. Creation makes the copies before the first trim; later services
// refresh the copies from the curves, give the curves their untrimmed data back, or trim again.
// Removal runs in a set order: geometry is restored and bounds are released while the constraint
// still reaches its parameters, and only then is the link cut and the object deleted. Entities are
// mostly logged for deletion first and removed by a later call.
constexpr const char* kTscSource = "trcrv_sketch_con";

// Null when the tag is not a trim constraint or its parameters have been detached. The services
// below test for this or pass the null on to helpers that accept it.
TRCRV_parms* TscParms(tag_t con) {
  CS2_trim_constraint* c = Vorn::CS2_trim_constraint_of(con);
  return c ? Vorn::OM::AskPointerAs<TRCRV_parms>(c, CS2_trim_constraint::trim_parmsAttId) : nullptr;
}

// A null object reads as an empty list, so lookups can be nested without a test at each level.
std::vector<tag_t> TscTags(const Vorn::OM::Object* o, Vorn::OM::AttributeId a) {
  std::vector<tag_t> out;
  const int n = o ? OM_vask_array_length(o, a) : 0;
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(o, a, i));
  return out;
}

CM_profile* TscProfile(TRCRV_parms* p, Vorn::OM::AttributeId a) {
  return p ? Vorn::OM::AskPointerAs<CM_profile>(p, a) : nullptr;
}

std::vector<tag_t> TscProfileEntities(TRCRV_parms* p, Vorn::OM::AttributeId a) {
  return TscTags(TscProfile(p, a), CM_profile::grefAttId);
}

// The count is given even when out is null. An empty list gives a null array, otherwise the array
// comes from SM_alloc.
void TscPublish(const std::vector<tag_t>& tags, int* n, tag_t** out) {
  if (n) *n = static_cast<int>(tags.size());
  if (!out) return;
  *out = nullptr;
  if (tags.empty()) return;
  *out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()));
  std::copy(tags.begin(), tags.end(), *out);
}

// A copy of the curve for the cache or from it: out of view-dependent
// display and without link records.
tag_t TscPreparedCopy(tag_t curve) {
  const tag_t copy = TRCRV_curve_copy(curve);
  if (!copy) return 0;
  ES_set_view_dependent(copy, false);
  if (es_dcurve_ask_num_links(copy) > 0) es_dcurve_delete_link_rec(copy);
  return copy;
}

// The curve takes the data of a prepared copy of source; its tag stays.
void TscGiveData(tag_t curve, tag_t source) {
  // A curve that is no longer live is left alone, so lists that still name it can be passed in
  // whole.
  if (!curve || !source || !Vorn::Trcrv::IsLive(curve)) return;
  // The data comes from a fresh copy, so source stays intact and can serve again.
  const tag_t copy = TscPreparedCopy(source);
  if (!copy) return;
  // A copy whose data could not be handed over is logged for deletion, so it does not stay behind
  // in the part.
  if (RM_replace_object_data(curve, copy) != 0) UPDATE_log_entity_to_delete(copy);
  // The replacement may leave the curve asleep; a sketch member is woken, other curves keep their
  // state.
  if (RM_ask_sleep_state(curve) && SKET_ask_sketch_of_member(curve)) RM_set_sleep_state(curve, false);
}

tag_t TscSystemOfCurve(tag_t curve) {
  const tag_t sketch = SKET_ask_sketch_of_member(curve);
  return sketch ? SKET_ask_cs_of_sketch(sketch) : 0;
}

FEATURE_RECORD* TscSketchFeature(tag_t con) {
  const tag_t sketch = CS2_ask_sketch_of_trim_con(con);
  return sketch ? MODL_ask_feature_of_rm_entity(sketch) : nullptr;
}

// Whether a curve carries an offset constraint of its sketch.
bool TscIsOffsetCurve(tag_t curve) {
  int n = 0;
  Vorn::PoolArray<tag_t> cons;
  if (CS2_ask_assoc_con(curve, &n, cons.out()) != 0) return false;
  for (int i = 0; i < n; ++i)
    if (Vorn::CS2_offset_constraint_of(cons[i])) return true;
  return false;
}

// The bounding curves of both strings of the parameters, each followed by
// its bound object.
std::vector<tag_t> TscBoundList(TRCRV_parms* p, int bound) {
  // p must not be null here, because the bound object is read from it directly; callers test it
  // first.
  std::vector<tag_t> out = TscProfileEntities(p, bound == 1 ? TRCRV_parms::bound1_stringAttId : TRCRV_parms::bound2_stringAttId);
  const tag_t object = OM_ask_tag(p, bound == 1 ? TRCRV_parms::bound1_objectAttId : TRCRV_parms::bound2_objectAttId);
  if (object) out.push_back(object);
  // Edge references are replaced by the edges they stand for, so the list can be compared with
  // edge tags. A reference that gives no edge stays in the list as itself.
  for (tag_t& t : out)
    if (auto* eref = Vorn::OM::TagAs<Vorn::EDGE_REFERENCE>(t))
      if (const tag_t edge = EREF_ask_wb_eid_of_eref(eref)) t = edge;
  return out;
}

// The trim constraints whose parameters name the curve in output_string or
// in a bounding string.
std::vector<tag_t> TscConstraintsOf(tag_t curve) {
  // Every trim constraint that CS2_ask_trim_constraints gives is examined, so the cost grows with
  // their number. A constraint is listed once even if the curve is both trimmed and bounding in
  // it.
  std::vector<tag_t> out;
  int n = 0;
  Vorn::PoolArray<tag_t> cons;
  CS2_ask_trim_constraints(&n, cons.out());
  for (int i = 0; i < n; ++i) {
    TRCRV_parms* p = TscParms(cons[i]);
    if (!p) continue;
    const std::vector<tag_t> trimmed = TscTags(p, TRCRV_parms::output_stringAttId);
    const std::vector<tag_t> b1 = TscBoundList(p, 1), b2 = TscBoundList(p, 2);
    if (Vorn::Trcrv::Contains(trimmed, curve) || Vorn::Trcrv::Contains(b1, curve) || Vorn::Trcrv::Contains(b2, curve))
      out.push_back(cons[i]);
  }
  return out;
}

// Removes the first occurrence of the curve from a profile; true when it was there.
bool TscRemoveFromProfile(TRCRV_parms* p, Vorn::OM::AttributeId a, tag_t curve) {
  CM_profile* profile = TscProfile(p, a);
  // A missing profile gives an empty list and so returns false before profile is used.
  const std::vector<tag_t> entities = TscTags(profile, CM_profile::grefAttId);
  const auto it = std::find(entities.begin(), entities.end(), curve);
  if (it == entities.end()) return false;
  OM_remove_elems(profile, CM_profile::grefAttId, static_cast<int>(it - entities.begin()), 1);
  return true;
}

void TscLogDummy(tag_t con) {
  // The dummy is looked up before the constraint that names it is logged.
  if (const tag_t dummy = TRCRV_ask_dummy_spline_of_trim(con)) UPDATE_log_entity_to_delete(dummy);
  if (CS2_trim_constraint* c = Vorn::CS2_trim_constraint_of(con)) UPDATE_log_object_to_delete(c);
}

// The entities of the string to trim replaced one for one, in the caller's
// array (which a memory mark must not take).
void TscSetStringToTrim(TRCRV_s* r, const std::vector<tag_t>& tags) {
  // tags must not be longer than the entity array of item 0. TscCreate checks that the two counts
  // match before it relies on this.
  for (size_t i = 0; i < tags.size(); ++i) r->rt.items[0].entities[i] = tags[i];
}

// Steps 3 to 10 of a new trim constraint, under the caller's marks.
int TscCreate(TRCRV_s* r, bool update_now) {
  auto* p = Vorn::OM::ObjectAs<TRCRV_parms>(CM_create_object(TRCRV_parms::ThisClassId));
  if (!p) return TRCRV_ERR_no_parms;
  // Until release() below, held owns the parameters, so the early returns in between do not leave
  // them behind.
  Vorn::ObjectHolder<TRCRV_parms> held(p);
  const tag_t sketch = SKET_ask_active_sketch();
  if (!sketch) return SKET_ERR_no_active_sketch;
  const tag_t cs = SKET_ask_cs_of_sketch(sketch);
  const std::vector<tag_t> curves = Vorn::Trcrv::StringEntities(r, 0);
  if (curves.empty()) return TRCRV_ERR_no_string;
  // The string is rewritten in place below (a memory mark is set): the
  // curves must be its entities one for one.
  if (static_cast<size_t>(r->rt.items[0].num_entities) != curves.size()) return TRCRV_ERR_string_unusable;
  // Each curve is loaded into the sketch before its constraints and defining points are removed.
  for (tag_t c : curves) {
    if (const int code = SKET_load_geom(sketch, c)) return code;
    if (const int code = CS2_remove_cons_and_defining_points(c, 1)) return code;
  }
  std::vector<tag_t> bounds[2];
  for (int b = 1; b <= 2; ++b)
    for (tag_t t : Vorn::Trcrv::StringEntities(r, b)) {
      // The constraint is given the converted tags, which may differ from the ones selected as
      // bounds.
      tag_t converted = 0;
      if (const int code = SKET_convert_object(sketch, t, &converted)) return code;
      bounds[b - 1].push_back(converted);
    }
  // Only the deferred path takes a snapshot, and it does so before the parameters are written from
  // r.
  if (!update_now) {
    r->rt.snapshot = 0;
    if (const int code = CMP_RT_add_snapshot_to_profile(&r->rt, nullptr, r->frec)) return code;
  }
  if (const int code = TRCRV_write_parms(r, p)) return code;

  // The copies are taken while the curves are still untrimmed; they become the cache that later
  // trims start from.
  std::vector<tag_t> copies;
  for (tag_t c : curves) {
    const tag_t copy = TRCRV_curve_copy(c);
    if (!copy) return TRCRV_ERR_string_unusable;
    copies.push_back(copy);
  }
  tag_t dummy = 0, con = 0;
  if (const int code = CS2_create_trim_con(cs, CS2_CON_trim, static_cast<int>(curves.size()), curves.data(),
                                           static_cast<int>(bounds[0].size()), bounds[0].data(),
                                           static_cast<int>(bounds[1].size()), bounds[1].data(), &dummy, &con))
    return code;
  CS2_set_ap_con_type_of_con(con, CS2_AP_trim);
  // Ownership passes to the constraint here. p stays usable as a plain pointer, but must not be
  // deleted by this function any more.
  OM_set_pointer(Vorn::CS2_trim_constraint_of(con), CS2_trim_constraint::trim_parmsAttId, held.release());
  // Only the first curve is tested for an offset constraint; if it has one, the dummy is made
  // dependent on it.
  if (TscIsOffsetCurve(curves[0])) CS2__create_dependence_con(dummy, curves[0], nullptr);
  // The selected sketch curves are the ones the trim keeps changing.
  OM_set_array_length(p, TRCRV_parms::output_stringAttId, 0);
  for (size_t i = 0; i < curves.size(); ++i) OM_set_tag_elem(p, TRCRV_parms::output_stringAttId, static_cast<int>(i), curves[i]);
  // The copies become the string to trim: the cache.
  TscSetStringToTrim(r, copies);
  // This second write stores the copies as the string. The caller's array is put back before the
  // result is looked at, so r names its own curves again even when the write failed.
  const int written = TRCRV_write_parms(r, p);
  RM_set_sleep_state(dummy, true);
  for (tag_t c : copies) RM_set_sleep_state(c, true);
  TscSetStringToTrim(r, curves);
  if (written) ERROR_raise(kTscSource, __LINE__, written, "Cannot store the cached curves of the trim: %s", ERROR_decode(written));
  // Stored in r so that a later update can find the constraint to replace.
  r->sketch_trim_con = con;
  // The deferred path stops with the constraint and cache in place but no trim applied.
  if (!update_now) return 0;
  // A failed trim returns at once, so the system is deactivated and the sketch updated only after
  // a success.
  const int code = TRCRV_apply_parms(MODL_ask_feature_of_rm_entity(sketch), p, false, false);
  if (code != 0) return code;
  CS2_deactivate_cs(cs);
  UPDATE_do_delete_no_update();
  SKUTIL_update_sketch(sketch, 0);
  CS2_reread_spline(SKET_ask_cs_of_sketch(sketch), curves[0]);
  return 0;
}

}  // namespace trcrv_sketch_con

using namespace trcrv_sketch_con;

extern "C" {

int TRCRV_create_sketch_parms(TRCRV_s* r, bool update_now) {
  if (!r) return TRCRV_ERR_no_string;
  const int code = Vorn::Trcrv::UnderMarks("TRCRV_create_sketch_parms", true, kTscSource,
                                           [&] { return TscCreate(r, update_now); });
  if (code == 0) return 0;
  // The code is still returned after the new system is made, so the caller sees the trim as failed
  // and finds the new system through new_cs_out. If preferences or system cannot be had, 670156
  // replaces it.
  if (code == 671327) {
    // The trim met several intersections: the part's systems are tidied and
    // a new system is made at the work coordinate system.
    CS2_deactivate_cs(SKET_ask_cs_of_sketch(SKET_ask_active_sketch()));
    CS2_tidy_part(CONTEXT_ask_work_part());
    CS2_prefs_t prefs;
    if (CS2_ask_cs_prefs(&prefs) != 0) {
      ERROR_note(kTscSource, __LINE__, "%s", "Unable to get cs2 prefs");
      return 670156;
    }
    tag_t cs = 0;
    const Vorn::Math::Orientation wcs = Vorn::Math::Orientation::of(acom.wcs_rows);
    if (CS2_create_cs(&prefs, CONTEXT_ask_work_part(), wcs.x(), wcs.y(), acom.wcs_origin, &cs) != 0) {
      ERROR_note(kTscSource, __LINE__, "%s", "Unable to create cs2");
      return 670156;
    }
    if (r->new_cs_out) *r->new_cs_out = static_cast<int>(cs);
  }
  return code;
}

// Replaces the constraint: the curves get their untrimmed data back, the old parameters go, and a
// new constraint is created from r without applying the trim.
int TRCRV_update_sketch_parms(TRCRV_s* r) {
  if (!r) return TRCRV_ERR_no_string;
  const tag_t con = r->sketch_trim_con;
  TRCRV_remove_trim_from_curves(con);
  // The dummy must be looked up before the parameters are deleted, since that deletion clears the
  // constraint's reference to it.
  const tag_t dummy = TRCRV_ask_dummy_spline_of_trim(con);
  TRCRV_delete_sketch_trim_parms(con);
  if (dummy) UPDATE_log_entity_to_delete(dummy);
  if (CS2_trim_constraint* c = Vorn::CS2_trim_constraint_of(con)) UPDATE_log_object_to_delete(c);
  const tag_t sketch = SKET_ask_active_sketch();
  // The system is looked up before creation and deactivated after it, whatever creation returned;
  // the result is still that of creation.
  const tag_t cs = sketch ? SKET_ask_cs_of_sketch(sketch) : 0;
  const int code = TRCRV_create_sketch_parms(r, false);
  if (cs) CS2_deactivate_cs(cs);
  UPDATE_do_delete_no_update();
  if (sketch) SKUTIL_update_sketch(sketch, 0);
  return code;
}

// A constraint without parameters has nothing to trim and counts as success.
int TRCRV_update_trim_con(tag_t con) {
  TRCRV_parms* p = TscParms(con);
  if (!p) return 0;
  return TRCRV_apply_parms(TscSketchFeature(con), p, false, false);
}

int TRCRV_update_trim_con_and_cache(tag_t con) {
  // The cache takes the curves' present shape first, because the trim that follows starts from the
  // cache.
  TRCRV_update_trim_cache(con);
  return TRCRV_update_trim_con(con);
}

// Copies from the sketch curves into the cache, the opposite way to TRCRV_restore_trimmed_curves.
// Slots without a curve or a cached copy are skipped.
void TRCRV_update_trim_cache(tag_t con) {
  TRCRV_parms* p = TscParms(con);
  int n = 0;
  Vorn::PoolArray<tag_t> trimmed, cached;
  TRCRV_ask_trim_curves(p, &n, trimmed.out(), cached.out());
  for (int i = 0; i < n; ++i) {
    if (!trimmed[i] || !cached[i]) continue;
    const tag_t copy = TscPreparedCopy(trimmed[i]);
    if (!copy) continue;
    // The state is noted before the replacement and put back after it, so a sleeping cache copy
    // does not appear in the sketch.
    const bool asleep = RM_ask_sleep_state(cached[i]);
    if (RM_replace_object_data(cached[i], copy) != 0) UPDATE_log_entity_to_delete(copy);
    RM_set_sleep_state(cached[i], asleep);
    // The system must read the changed geometry again, or it would go on with the old shape.
    if (const tag_t cs = TscSystemOfCurve(trimmed[i])) CS2_reread_geom(cs, cached[i]);
  }
}

// Gives the curves their untrimmed data through fresh copies, so the cache remains and the trim
// can be applied again.
void TRCRV_restore_trimmed_curves(tag_t con) {
  TRCRV_parms* p = TscParms(con);
  if (!p || !SKET_ask_cs_of_sketch(CS2_ask_sketch_of_trim_con(con))) return;
  int n = 0;
  Vorn::PoolArray<tag_t> trimmed, cached;
  TRCRV_ask_trim_curves(p, &n, trimmed.out(), cached.out());
  for (int i = 0; i < n; ++i) {
    TscGiveData(trimmed[i], cached[i]);
    if (const tag_t cs = TscSystemOfCurve(trimmed[i])) CS2_reread_geom(cs, trimmed[i]);
  }
}

// Ends the trim on the curves by using up the cache: the cached entities themselves supply the
// data, without a copy in between.
void TRCRV_remove_trim_from_curves(tag_t con) {
  TRCRV_parms* p = TscParms(con);
  if (!p) return;
  int n = 0;
  Vorn::PoolArray<tag_t> trimmed, cached;
  // The tags must be read before the profile goes, because without a profile the count comes back
  // as 0.
  TRCRV_ask_trim_curves(p, &n, trimmed.out(), cached.out());
  if (CM_profile* profile = TscProfile(p, TRCRV_parms::string_to_trimAttId)) {
    // The reference is cleared before the profile is deleted, so the parameters do not point at a
    // deleted object.
    Vorn::OM::SetReferencedSubObject(p, TRCRV_parms::string_to_trimAttId, nullptr);
    CMP_delete_profile(1, nullptr, profile);
  }
  for (int i = 0; i < n; ++i) {
    if (!trimmed[i] || !cached[i] || !Vorn::Trcrv::IsLive(trimmed[i])) continue;
    // The cached entity is prepared just as TscPreparedCopy prepares a copy, and woken, because
    // its data now becomes the visible curve.
    ES_set_view_dependent(cached[i], false);
    if (es_dcurve_ask_num_links(cached[i]) > 0) es_dcurve_delete_link_rec(cached[i]);
    RM_set_sleep_state(cached[i], false);
    if (RM_replace_object_data(trimmed[i], cached[i]) != 0) UPDATE_log_entity_to_delete(cached[i]);
    if (const tag_t cs = TscSystemOfCurve(trimmed[i])) CS2_reread_geom(cs, trimmed[i]);
  }
}

// Strips the constraint of its parameters but leaves the constraint and the dummy spline
// themselves to the caller.
void TRCRV_delete_sketch_trim_parms(tag_t con) {
  TRCRV_parms* p = TscParms(con);
  if (!p) return;
  if (TRCRV_is_trim_extracted(p)) TRCRV_restore_trimmed_curves(con);
  // The trimmed curves lose the constraints the trim stands behind.
  for (tag_t curve : TscTags(p, TRCRV_parms::output_stringAttId)) {
    if (!curve || SKET_cproj_curve(curve)) continue;
    const tag_t cs = TscSystemOfCurve(curve);
    int n = 0;
    Vorn::PoolArray<tag_t> cons;
    if (!cs || CS2__ask_assoc_con_of_geom(cs, curve, 0, 1, &n, cons.out()) != 0) continue;
    for (int i = 0; i < n; ++i) {
      int type = 0;
      // Only constraints of the defining type go; others on the curve are kept.
      if (CS2_ask_con_types_of_con(cons[i], &type) == 0 && type == CS2_CON_defining) CS2_delete_con(cons[i]);
    }
  }
  // c cannot be null here, since the parameters were reached through this same constraint.
  CS2_trim_constraint* c = Vorn::CS2_trim_constraint_of(con);
  if (const tag_t dummy = c->dummy_spline) {
    const tag_t cs = TscSystemOfCurve(dummy);
    int n = 0;
    Vorn::PoolArray<tag_t> on;
    if (cs && CS2_ask_cons_on_geom(cs, dummy, &n, on.out()) == 0)
      for (int i = 0; i < n; ++i) {
        int type = 0;
        // On the dummy it is the other way round: everything but the fixed constraints is deleted.
        if (CS2_ask_con_types_of_con(on[i], &type) == 0 && type != CS2_CON_fixed) CS2_delete_con(on[i]);
      }
  }
  OM_set_tag(c, CS2_trim_constraint::dummy_splineAttId, 0);
  // The entities are listed before their profile is deleted. After TRCRV_remove_trim_from_curves
  // the list is already empty, so entities used up there are not logged here.
  const std::vector<tag_t> cached = TscProfileEntities(p, TRCRV_parms::string_to_trimAttId);
  if (CM_profile* profile = TscProfile(p, TRCRV_parms::string_to_trimAttId); profile && !cached.empty()) {
    Vorn::OM::SetReferencedSubObject(p, TRCRV_parms::string_to_trimAttId, nullptr);
    CMP_delete_profile(1, nullptr, profile);
    for (tag_t t : cached)
      if (t && RM_is_entity(t)) UPDATE_log_entity_to_delete(t);
  }
  // This finds the parameters through the constraint, so it has to come before the pointer is
  // cleared. The object itself is deleted last.
  TRCRV_remove_trim_bounding_references(con);
  OM_set_pointer(c, CS2_trim_constraint::trim_parmsAttId, nullptr);
  OM_delete_object(p);
}

// Asks for the dummy first, because deleting the parameters clears it from the constraint. Dummy
// and constraint are only logged, and the last call carries the deletions out.
void TRCRV_delete_sketch_trim(tag_t con) {
  const tag_t dummy = TRCRV_ask_dummy_spline_of_trim(con);
  TRCRV_delete_sketch_trim_parms(con);
  if (dummy) UPDATE_log_entity_to_delete(dummy);
  if (CS2_trim_constraint* c = Vorn::CS2_trim_constraint_of(con)) UPDATE_log_object_to_delete(c);
  UPDATE_do_delete_no_update();
}

void TRCRV_remove_trim_bounding_references(tag_t con) {
  TRCRV_parms* p = TscParms(con);
  const tag_t sketch = CS2_ask_sketch_of_trim_con(con);
  if (!p || !sketch) return;
  // Outputs stay (mode 0): the sketch's curves are not the trim's to delete.
  TRCRV_delete_parms(MODL_ask_feature_of_rm_entity(sketch), p, 0);
}

// Takes one curve out of the trims that name it, as bound or as trimmed curve, and drops those
// trims that have nothing left to do.
void TRCRV_process_trim_constraint(tag_t curve) {
  if (!curve) return;
  std::vector<tag_t> marked;
  for (tag_t con : TscConstraintsOf(curve)) {
    TRCRV_parms* p = TscParms(con);
    bool from_bound = false;
    for (Vorn::OM::AttributeId a : {TRCRV_parms::bound1_stringAttId, TRCRV_parms::bound2_stringAttId})
      from_bound = TscRemoveFromProfile(p, a, curve) || from_bound;
    const bool bounds_left = !TscProfileEntities(p, TRCRV_parms::bound1_stringAttId).empty() ||
                             !TscProfileEntities(p, TRCRV_parms::bound2_stringAttId).empty();
    // When the last bounding curve goes, the trimmed curves return to their full shape while the
    // cache still exists.
    if (from_bound && !bounds_left) TRCRV_remove_trim_from_curves(con);
    const std::vector<tag_t> trimmed = TscTags(p, TRCRV_parms::output_stringAttId);
    const auto it = std::find(trimmed.begin(), trimmed.end(), curve);
    if (it != trimmed.end()) {
      // Output and cache are matched by index, so the same place is removed from both: taking the
      // second of A, B, C also takes the second copy, and the rest stay paired.
      const int i = static_cast<int>(it - trimmed.begin());
      OM_remove_elems(p, TRCRV_parms::output_stringAttId, i, 1);
      CM_profile* cache = TscProfile(p, TRCRV_parms::string_to_trimAttId);
      if (cache && i < OM_vask_array_length(cache, CM_profile::grefAttId)) {
        const tag_t copy = OM_ask_tag_elem(cache, CM_profile::grefAttId, i);
        OM_remove_elems(cache, CM_profile::grefAttId, i, 1);
        if (copy && RM_is_entity(copy)) UPDATE_log_entity_to_delete(copy);
      }
    }
    const int outputs = OM_vask_array_length(p, TRCRV_parms::output_stringAttId);
    bool any_trimmed = false;
    for (tag_t t : TscTags(p, TRCRV_parms::output_stringAttId)) any_trimmed = any_trimmed || Vorn::Trcrv::IsLive(t);
    // Single-object bounds count as none.
    if (outputs == 0 || !any_trimmed || !bounds_left) marked.push_back(con);
  }
  // The trims are dropped after the loop, once the curve has been taken out of each set of
  // parameters.
  for (tag_t con : marked) {
    TscLogDummy(con);
    TRCRV_remove_trim_bounding_references(con);
  }
}

// Checks the two bound objects and clears those whose feature is in deleted. With deleted null it
// only checks.
int TRCRV_update_trim_parms(tag_t con, Vorn::OM::Set* deleted) {
  TRCRV_parms* p = TscParms(con);
  if (!p) return 0;
  const struct {
    Vorn::OM::AttributeId a;
    const char* name;
  } bounds[2] = {{TRCRV_parms::bound1_objectAttId, "Bound1_object"}, {TRCRV_parms::bound2_objectAttId, "Bound2_object"}};
  for (const auto& b : bounds) {
    const tag_t object = OM_ask_tag(p, b.a);
    if (!object) continue;
    // The first bad object ends the check with 670156; a reference to the first bound cleared
    // before that stays cleared.
    if (!RM_is_entity(object)) {
      ERROR_note(kTscSource, __LINE__, " %s is not an Rm entity in constraint %u\n", b.name, con);
      return 670156;
    }
    const int type = RM_ask_entity_type(object);
    if (type != RM_type_datum_axis && type != RM_type_datum_plane) {
      ERROR_note(kTscSource, __LINE__, " %s %u of type %d in constraint %u is of wrong type\n", b.name, object, type, con);
      return 670156;
    }
    FEATURE_RECORD* owner = MODL_ask_feature_of_rm_entity(object);
    if (owner && deleted && deleted->IsMember(owner)) OM_set_tag(p, b.a, 0);
  }
  return 0;
}

tag_t TRCRV_ask_dummy_spline_of_trim(tag_t con) { return CS2_ask_dummy_spline_of_trim_con(con); }

// An unknown constraint gives a count of 0 and a null array.
void TRCRV_ask_trim_curves_of_con(tag_t con, int* n, tag_t** curves) {
  TscPublish(TscTags(TscParms(con), TRCRV_parms::output_stringAttId), n, curves);
}

void TRCRV_ask_cached_curves(tag_t con, int* n, tag_t** curves) {
  TscPublish(TscProfileEntities(TscParms(con), TRCRV_parms::string_to_trimAttId), n, curves);
}

void TRCRV_ask_boundary_curves(tag_t con, int* count1, tag_t** bound1, int* count2, tag_t** bound2) {
  // The test is needed because TscBoundList reads from p directly.
  TRCRV_parms* p = TscParms(con);
  TscPublish(p ? TscBoundList(p, 1) : std::vector<tag_t>{}, count1, bound1);
  TscPublish(p ? TscBoundList(p, 2) : std::vector<tag_t>{}, count2, bound2);
}

void TRCRV_ask_boundary_with_so(tag_t con, int* count1, tag_t** bound1, int* count2, tag_t** bound2) {
  // Both lists are published empty first, so the outputs are defined even when the constraint has
  // no parameters.
  TscPublish({}, count1, bound1);
  TscPublish({}, count2, bound2);
  TRCRV_parms* p = TscParms(con);
  if (!p) return;
  const tag_t dummy = TRCRV_ask_dummy_spline_of_trim(con);
  if (!SKET_ask_sketch_of_member(dummy))
    ERROR_internal(kTscSource, __LINE__, " Could not find sketch tag for dummy spline %u\n", dummy);
  // The sketcher's systems hold the bounding entities themselves: no smart
  // object stands for one, so each is its own.
  TRCRV_ask_boundary_curves(con, count1, bound1, count2, bound2);
}

// Being a bound is not enough: constraints that merely use the curve to trim others are passed
// over. The first match is returned, 0 if there is none.
tag_t TRCRV_ask_trim_con_of_curve(tag_t curve) {
  for (tag_t con : TscConstraintsOf(curve))
    if (Vorn::Trcrv::Contains(TscTags(TscParms(con), TRCRV_parms::output_stringAttId), curve)) return con;
  return 0;
}

logical TRCRV_is_trims_bounding_objects_so(tag_t curve) {
  // Only a curve that is itself trimmed has a constraint here; for any other the answer is false.
  const tag_t con = TRCRV_ask_trim_con_of_curve(curve);
  TRCRV_parms* p = TscParms(con);
  if (!p) return false;
  const tag_t sketch = CS2_ask_sketch_of_trim_con(con);
  for (int b = 1; b <= 2; ++b)
    for (tag_t t : TscBoundList(p, b)) {
      // One bound from outside the sketch is enough for true: an edge, a datum axis or plane, or a
      // curve that belongs to a different sketch.
      const int type = RM_ask_entity_type(t);
      if (Vorn::Trcrv::IsEdge(t) || type == RM_type_datum_axis || type == RM_type_datum_plane ||
          SKET_ask_sketch_of_member(t) != sketch)
        return true;
    }
  return false;
}

logical TRCRV_is_so_curve_in_trim_con(tag_t curve) {
  int n = 0;
  Vorn::PoolArray<tag_t> parents;
  if (!curve || SO_ask_parent_tags(curve, 0, &n, parents.out()) != 0) return false;
  for (int i = 0; i < n; ++i) {
    tag_t parent = parents[i];
    if (Vorn::Trcrv::IsEdge(parent))
      if (Vorn::EDGE_REFERENCE* eref = EREF_ask_eref_of_edge(static_cast<int>(ES_solid_ask_kernvex_tag(parent))))
        parent = OM_ask_object_tag(eref);
    if (!TscConstraintsOf(parent).empty()) return true;
  }
  return false;
}

logical TRCRV_is_trim_extracted(TRCRV_parms* p) {
  // Only the first trimmed curve is asked and speaks for the whole string. Null parameters give an
  // empty list and so false.
  const std::vector<tag_t> trimmed = TscTags(p, TRCRV_parms::output_stringAttId);
  return !trimmed.empty() && SKET_cproj_curve(trimmed[0]);
}

}  // extern "C"
