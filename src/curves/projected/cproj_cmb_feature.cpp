// The combined curve projection feature: its methods in the feature core
// (update, delete, parents, children, copy, transform, part conversion and
// the check) and its creation from a filled working record.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "curves/projected/cproj_cmb.h"
#include "curves/projected/cproj_cmb_internal.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmerr.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "featurebase/track_label.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "laws/modl_law_fix_up_links.h"
#include "ledger/undo.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vorn/CPROJ_CMB_feature_parms.h"

using Vorn::CM_profile;
using Vorn::CPROJ_CMB_feature_parms;
using Vorn::FEATURE_RECORD;
using cproj_cmb::ProfileOf;

namespace {

constexpr const char* kCmbFeatureSource = "cproj_cmb_feature";
constexpr int kCmbFeatureInvalidFeature = 690000;
constexpr int kCmbCheckFailed = 5;

// The run-time strings of a record, freed on every way out.
struct CmbDataHolder {
  // Value-initialised, so the destructor can free the strings even when the record was never read
  // or the read stopped halfway.
  CPROJ_CMB_data_s data{};
  // Setting frec here makes cproj_cmb_compute run for a feature: it then writes its curves back to
  // the record's outputs instead of leaving loose curves, and reads the record's version bits.
  explicit CmbDataHolder(FEATURE_RECORD* frec) { data.frec = frec; }
  // The destructor frees the run-time strings, and copying is barred because two holders would
  // free the same strings twice.
  ~CmbDataHolder() { CPROJ_CMB_free_data(&data); }
  CmbDataHolder(const CmbDataHolder&) = delete;
  CmbDataHolder& operator=(const CmbDataHolder&) = delete;
};

// The index follows the same order as ProfileOf: 0 is the first string and any other value the
// second, so a loop over s can read a profile through one and clear its attribute through the
// other.
const Vorn::OM::AttributeId& CmbProfileAttribute(int string) {
  return string == 0 ? CPROJ_CMB_feature_parms::first_curvesAttId : CPROJ_CMB_feature_parms::second_curvesAttId;
}

// Recomputes the outputs from the record alone. The sections are rebuilt before the strings are
// checked, and both come before the record is read, so the computation sees current inputs. A
// suppressed feature answers 0 at once and its outputs stay untouched.
int cproj_cmb_apply(FEATURE_RECORD* frec, int mode, int, int, Vorn::OM::Set*) {
  if (SUP_ask_suppress_frec(frec)) return 0;
  if (const int code = cproj_cmb_rebuild_sections(frec)) return code;
  if (const int code = cproj_cmb_check_strings(frec)) return code;
  int code = 0;
  {
    // This block bounds the life of the holder: leaving it frees the strings, while code lives
    // outside and carries the result past it.
    CmbDataHolder holder(frec);
    Vorn::EXP_expression* toler = nullptr;
    code = CPROJ_CMB_read_frec(&holder.data, mode == 2, &toler);
    if (code == 0) {
      int n = 0;
      // The returned curve array is scratch and is dropped with the block. What lasts is what
      // cproj_cmb_compute has put into the record through holder.data.frec.
      Vorn::PoolArray<tag_t> curves;
      code = cproj_cmb_compute(&holder.data, holder.data.tolerance, &n, curves.out());
    }
  }
  // The strings are freed before a planarity failure is raised.
  if (code == CPROJ_CMB_ERR_not_planar_1) ERROR_raise(kCmbFeatureSource, __LINE__, code, "%s", "First string not planar");
  if (code == CPROJ_CMB_ERR_not_planar_2) ERROR_raise(kCmbFeatureSource, __LINE__, code, "%s", "Second string not planar");
  return code;
}

int cproj_cmb_apply_firewall(FEATURE_RECORD* frec, int mode, int a, int b, Vorn::OM::Set* set) {
  // The policy accepts the two planarity codes besides those that passes_house accepts, because
  // cproj_cmb_apply raises these two with their own texts and callers are to see them as such.
  const Vorn::Error::CatchPolicy planarity{[](int code) {
    return code == CPROJ_CMB_ERR_not_planar_1 || code == CPROJ_CMB_ERR_not_planar_2 ||
           Vorn::Error::passes_house(code);
  }};
  return Vorn::Error::firewall(kCmbFeatureSource, __LINE__, [&] { return cproj_cmb_apply(frec, mode, a, b, set); }, planarity);
}

// The part's update applies the feature.
int cproj_cmb_create_body(FEATURE_RECORD* frec, int mode, int* body) {
  // The feature yields curves and no solid, so the body answered is 0 in each mode. Mode 1 does no
  // work here; any other mode applies the feature, and always with mode 2.
  if (body) *body = 0;
  return mode == 1 ? 0 : cproj_cmb_apply_firewall(frec, 2, 0, 0, nullptr);
}

int cproj_cmb_ask_name(FEATURE_RECORD*, char** name) {
  // The name is a fresh copy that passes to the caller.
  if (name) *name = SM_string_copy("CPROJ_CMB");
  return 0;
}

// Output curves of the record, in table order.
struct CmbOutputs {
  int count = 0;
  Vorn::PoolArray<tag_t> curves;
  // This is a snapshot of the tags: later changes to the record's table do not show in it. The
  // destructor releases the tag array and leaves the curves themselves alone.
  explicit CmbOutputs(FEATURE_RECORD* frec) { CPROJ_CMB_read_curves(frec, &count, curves.out()); }
};

// Passing true also logs the output curves for deletion. With false, CPROJ_CMB_remove_parms would
// strip the parameters and leave the curves in the part without links.
int cproj_cmb_delete(FEATURE_RECORD* frec) {
  CPROJ_CMB_remove_parms(frec, true);
  return 0;
}

// Decides whether the feature must go along with the objects in the deleted set: it does when a
// single input curve belongs to a feature in the set, or when a profile depends on something in
// it. A feature already in the set is passed over, so its links are not handled twice.
int cproj_cmb_process_delete_links(FEATURE_RECORD* frec, bool deleting, Vorn::OM::Set* deleted) {
  CPROJ_CMB_feature_parms* p = cproj_cmb::ParmsOf(frec);
  if (!p || !deleted || OM_is_member_of_set(deleted, frec->GetTag())) return 0;
  bool hit = false;
  for (tag_t single : {p->first_curve, p->second_curve}) {
    FEATURE_RECORD* owner = single ? MODL_ask_feature_of_rm_entity(single) : nullptr;
    if (owner && OM_is_member_of_set(deleted, owner->GetTag())) hit = true;
  }
  // The profiles are asked only while nothing has been found yet, since one hit settles the
  // matter.
  for (int s = 0; s < 2 && !hit; ++s)
    if (CM_profile* profile = ProfileOf(p, s)) hit = MODL_law_is_cmp_dep_del(profile, 1, deleted) != 0;
  if (!hit) return 0;
  OM_insert_into_set(deleted, frec);
  // With deleting false the set merely grows and the part stays as it is. With true the output
  // curves lose their link records too, but the curves are not deleted here.
  if (deleting) {
    const CmbOutputs outputs(frec);
    for (int i = 0; i < outputs.count; ++i)
      if (outputs.curves[i] && RM_is_entity(outputs.curves[i]) && es_dcurve_ask_num_links(outputs.curves[i]) > 0)
        es_dcurve_delete_link_rec(outputs.curves[i]);
  }
  return 0;
}

int cproj_cmb_post_load(FEATURE_RECORD* frec, int) {
  CPROJ_CMB_feature_parms* p = cproj_cmb::ParmsOf(frec);
  if (!p) return 0;
  const CmbOutputs outputs(frec);
  for (int i = 0; i < outputs.count; ++i) {
    const tag_t curve = outputs.curves[i];
    // A link is made only where the curve has none, so loading a part whose links were stored does
    // not add a second one.
    if (curve && RM_is_entity(curve) && es_dcurve_ask_num_links(curve) == 0)
      es_dcurve_create_link_rec(curve, CM_ask_eid_of_object(frec));
  }
  // The profiles hold links to this feature as well; they are joined again in the same pass, and a
  // string without a profile is skipped.
  for (int s = 0; s < 2; ++s)
    if (CM_profile* profile = ProfileOf(p, s)) CMP_fix_up_links(CMP_link_relink, frec, profile);
  return 0;
}

int cproj_cmb_ask_parents(FEATURE_RECORD* frec, int mode, Vorn::OM::Set* parents) {
  CPROJ_CMB_feature_parms* p = cproj_cmb::ParmsOf(frec);
  if (!p || !parents) return 0;
  // Parents come from three places: the features that own the single input curves, whatever the
  // two profiles depend on, and the two direction objects. A single curve that no feature made
  // adds nothing.
  for (tag_t single : {p->first_curve, p->second_curve})
    if (FEATURE_RECORD* owner = single ? MODL_ask_feature_of_rm_entity(single) : nullptr)
      OM_insert_into_set(parents, owner);
  for (int s = 0; s < 2; ++s)
    if (CM_profile* profile = ProfileOf(p, s)) MODL_law_cmp_dependency(profile, mode, parents);
  OM_insert_into_tag_set(parents, p->first_proj_vector);
  OM_insert_into_tag_set(parents, p->second_proj_vector);
  return 0;
}

int cproj_cmb_ask_children(FEATURE_RECORD* frec, Vorn::OM::Set** children) {
  if (!children) return 0;
  // A caller may pass in a set that already has members; the outputs are added to it, and a new
  // set is made only when there is none.
  if (!*children) *children = OM_create_tag_set();
  const CmbOutputs outputs(frec);
  for (int i = 0; i < outputs.count; ++i) OM_insert_into_tag_set(*children, outputs.curves[i]);
  return 0;
}

// Appends to arrays the caller may already have filled, so several features can be gathered one
// after another. Without a table, or with an empty one, the arrays and the count stay as they
// were.
int cproj_cmb_ask_labelling_entities(FEATURE_RECORD* frec, int* count, unsigned int** entities,
                                     Vorn::OM::Set*** sets) {
  CPROJ_CMB_feature_parms* p = cproj_cmb::ParmsOf(frec);
  Vorn::TRACK_label_table* table = cproj_cmb::TableOf(p);
  if (!table || !count || !entities || !sets) return 0;
  const int n = table->Count();
  if (n <= 0) return 0;
  // With 3 entries on entry and 2 targets in the table the new arrays hold 5: the old ones keep
  // places 0 to 2 and the targets take 3 and 4.
  const int total = *count + n;
  auto* grown = static_cast<unsigned int*>(SM_alloc(sizeof(unsigned int) * total));
  auto* grown_sets = static_cast<Vorn::OM::Set**>(SM_alloc(sizeof(Vorn::OM::Set*) * total));
  for (int i = 0; i < *count; ++i) {
    grown[i] = (*entities)[i];
    // Only the pointer moves across, so freeing the old array below leaves the sets themselves
    // alive for the caller.
    grown_sets[i] = (*sets)[i];
  }
  for (int i = 0; i < n; ++i) {
    Vorn::TRACK_target_entity* target = table->Target(i);
    grown[*count + i] = target->OutputTag();
    // One set per output, holding the inputs it came from over all its originations. Zero tags are
    // left out, so an output labelled without inputs gets an empty set.
    grown_sets[*count + i] = OM_create_tag_set();
    for (int k = 0; k < target->OriginationCount(); ++k)
      for (tag_t source : target->Origination(k)->SourceTags())
        if (source) OM_insert_into_tag_set(grown_sets[*count + i], source);
  }
  // The old arrays go only now, after their contents have been taken over, and the caller's
  // pointers and count are changed together right after.
  SM_free(*entities);
  SM_free(*sets);
  *entities = grown;
  *sets = grown_sets;
  *count = total;
  return 0;
}

// The two curve chains first (section-based features), then the parents
// of the base class.
int cproj_cmb_ui_parents(FEATURE_RECORD* frec, CMCP_parent_select_c** parents, int* count) {
  // Answers the two chains as entries 0 and 1, followed by the entries of the base class. A record
  // that is not section based has no chains to show and gets the base class's list unchanged.
  if (!frec) ERROR_raise(kCmbFeatureSource, __LINE__, kCmbFeatureInvalidFeature, "%s", "Invalid feature tag");
  CPROJ_CMB_feature_parms* p = cproj_cmb::ParmsOf(frec);
  if (!p || !cproj_cmb::IsSectionBased(frec))
    return FMI_invoke_ui_parents_as_class(frec, Vorn::FEATURE_PARMS::ThisClassId, parents, count);
  // The section tags are copied out of the holder, because the strings they are read from are
  // freed at the end of the block. If the record cannot be read they stay 0 and the chains are
  // shown empty.
  tag_t sections[2] = {0, 0};
  {
    CmbDataHolder holder(frec);
    if (CPROJ_CMB_read_frec(&holder.data, false, nullptr) == 0)
      for (int s = 0; s < 2; ++s) sections[s] = holder.data.rt.items[s].section;
  }
  const tag_t part = PART_ask_part_of_object(frec->GetTag());
  const char* labels[2] = {"Curve Chain 1", "Curve Chain 2"};
  CMCP_parent_select_c own[2];
  for (int s = 0; s < 2; ++s) {
    CMCP_parent_select_c& e = own[s];
    CMCP_init_cmcp_parent_select(&e);
    if (sections[s]) CMCP_ask_triple_of_tag(sections[s], &e);
    // The tag is written after CMCP_ask_triple_of_tag, so the entry names the section itself, or 0
    // for a missing chain.
    e.tag = sections[s];
    std::snprintf(e.label, sizeof e.label, "%s", labels[s]);
    e.selection[0] = 239, e.selection[1] = 5, e.selection[2] = 1;
    e.collectorClass = sections[s] ? SC_ask_sc_class(sections[s]) : 0;
    // The flag is 3 only for a section that lies in another part than the feature; a section of
    // the same part, and a missing one, give 1.
    e.partFlag = sections[s] && PART_ask_part_of_object(sections[s]) != part ? 3 : 1;
  }
  // The base class sees no profiles: they are detached meanwhile.
  OM_object_t* profiles[2] = {p->first_curves, p->second_curves};
  OM_set_pointer(p, CPROJ_CMB_feature_parms::first_curvesAttId, nullptr);
  OM_set_pointer(p, CPROJ_CMB_feature_parms::second_curvesAttId, nullptr);
  CMCP_parent_select_c* base = nullptr;
  int n_base = 0;
  // The firewall turns a raised error into a code, so control reaches the lines that attach the
  // profiles again even when the base class fails. Without it the record could be left with no
  // input strings.
  const int code = Vorn::Error::firewall(kCmbFeatureSource, __LINE__, [&] {
    return FMI_invoke_ui_parents_as_class(frec, Vorn::FEATURE_PARMS::ThisClassId, &base, &n_base);
  });
  OM_set_pointer(p, CPROJ_CMB_feature_parms::first_curvesAttId, profiles[0]);
  OM_set_pointer(p, CPROJ_CMB_feature_parms::second_curvesAttId, profiles[1]);
  if (code != 0) {
    // Nothing has been handed over yet on this path, so both the own entries and the base entries
    // are freed with what they hold.
    for (CMCP_parent_select_c& e : own) CMCP_free_cmcp_parent_select(&e);
    CMCP_free_cmcp_parent_select_array(base, n_base);
    return code;
  }
  // The holder frees just the base array's block. The contents of its entries move into the joined
  // array by memcpy, so freeing them entry by entry here would leave the caller with dangling
  // pointers.
  const Vorn::PoolArray<CMCP_parent_select_c> base_block(base);
  const int total = 2 + n_base;
  auto* all = static_cast<CMCP_parent_select_c*>(SM_alloc(total * sizeof(CMCP_parent_select_c)));
  // The same holds for the two own entries: their contents now belong to the caller's array, and
  // that is why they are not freed on this path.
  for (int i = 0; i < 2; ++i) std::memcpy(&all[i], &own[i], sizeof(CMCP_parent_select_c));
  for (int i = 0; i < n_base; ++i) std::memcpy(&all[2 + i], &base[i], sizeof(CMCP_parent_select_c));
  *parents = all;
  *count = total;
  return 0;
}

int cproj_cmb_copy(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  // The parameters are copied whole (as the base class copies them) when
  // the copy has none of its own yet.
  CPROJ_CMB_feature_parms* own = cproj_cmb::ParmsOf(copy);
  // A copy that already has parameters gets their contents copied through the closure; otherwise
  // the base class makes them first. Either way the steps below work on the copy's parameters,
  // never on the source's.
  const int code = own ? CMCP_copy_subobject(own, closure)
                       : FMI_invoke_copy_as_class(source, Vorn::FEATURE_PARMS::ThisClassId, closure, copy);
  if (code != 0) return code;
  CPROJ_CMB_feature_parms* p = cproj_cmb::ParmsOf(copy);
  if (!p) return CPROJ_CMB_ERR_copy_strings;
  // The copy gets its outputs at its first update.
  cproj_cmb::SetTable(p, nullptr);
  OM_set_array_length(p, CPROJ_CMB_feature_parms::combined_curveAttId, 0);
  // Any failure of the string check is answered with the one copy code, so the caller does not
  // learn which string was at fault.
  return cproj_cmb_check_strings(copy) != 0 ? CPROJ_CMB_ERR_copy_strings : 0;
}

int cproj_cmb_transform(bool, FEATURE_RECORD* frec, double matrix[16]) {
  CPROJ_CMB_feature_parms* p = cproj_cmb::ParmsOf(frec);
  if (!p || !matrix) return 0;
  const struct {
    tag_t direction;
    int type;
    Vorn::OM::AttributeId vector;
  } strings[2] = {{p->first_proj_vector, p->first_projection_type, CPROJ_CMB_feature_parms::first_vectorAttId},
                  {p->second_proj_vector, p->second_projection_type, CPROJ_CMB_feature_parms::second_vectorAttId}};
  for (const auto& s : strings) {
    // A string that refers to a direction object has that object transformed; its stored vector is
    // not touched.
    if (s.direction) {
      SO_transform(s.direction, matrix);
      continue;
    }
    if (s.type == CPROJ_CMB_plane_normal) continue;
    double v[3];
    for (int k = 0; k < 3; ++k) v[k] = OM_ask_real_elem(p, s.vector, k);
    // Only the 3 by 3 part of the matrix is used: elements 3, 7 and 11 are left out, since a
    // direction does not move with a translation.
    double w[3] = {matrix[0] * v[0] + matrix[1] * v[1] + matrix[2] * v[2],
                   matrix[4] * v[0] + matrix[5] * v[1] + matrix[6] * v[2],
                   matrix[8] * v[0] + matrix[9] * v[1] + matrix[10] * v[2]};
    // The result is brought back to unit length because the matrix may scale. With matrix[10]
    // equal to 2, the vector (0, 0, 1) becomes (0, 0, 2) and is stored as (0, 0, 1). A result no
    // longer than 1e-10 is stored undivided, which avoids dividing by nearly zero.
    const double length = Vorn::Math::length(w);
    if (length > 1e-10)
      for (double& c : w) c /= length;
    for (int k = 0; k < 3; ++k) OM_set_real_elem(p, s.vector, k, w[k]);
  }
  return 0;
}

int cproj_cmb_check(FEATURE_RECORD* frec, Vorn::OM::OM_check_control_s* control) {
  // A suppressed feature passes unchecked, so missing outputs are not reported for it.
  if (SUP_is_feature_actually_suppressed(frec)) return 0;
  Vorn::FEATURE_PARMS* base = FREC_ask_parms(frec);
  // Missing parameters and parameters of another class are told apart, because ParmsOf is tested
  // only after the base parameters are known to exist.
  if (!base) {
    OM_check_message_with_severity(control, frec, Vorn::OM::AttributeId(), kCmbCheckFailed, "%s",
                                   "Combined Curve Projection feature has no parms.\n");
    return kCmbCheckFailed;
  }
  CPROJ_CMB_feature_parms* p = cproj_cmb::ParmsOf(frec);
  if (!p) {
    OM_check_message_with_severity(control, frec, Vorn::OM::AttributeId(), kCmbCheckFailed, "%s",
                                   "Invalid Combined Curve Projection parms class id");
    return kCmbCheckFailed;
  }
  if (const int code = cproj_cmb_check_strings(frec)) return code;
  // From here on a finding does not stop the check: a feature with neither curves nor table gets
  // both messages and a single failure code.
  int result = 0;
  const CmbOutputs outputs(frec);
  if (outputs.count == 0) {
    OM_check_message_with_severity(control, frec, Vorn::OM::AttributeId(), kCmbCheckFailed,
                                   "Feature record &%p, Combined Curve Projection(%u) no combined projection curves "
                                   "produced for this feature",
                                   static_cast<void*>(frec), static_cast<unsigned>(FREC_ask_time_stamp(frec)));
    result = kCmbCheckFailed;
  }
  if (!cproj_cmb::TableOf(p)) {
    OM_check_message_with_severity(control, frec, Vorn::OM::AttributeId(), kCmbCheckFailed,
                                   "Feature record &%p, Combined Curve Projection(%u) no track label table for this "
                                   "feature",
                                   static_cast<void*>(frec), static_cast<unsigned>(FREC_ask_time_stamp(frec)));
    result = kCmbCheckFailed;
  }
  return result;
}

// Order of a B-curve entity and its pole count; 0 and 0 for any other curve.
struct CmbBcurveShape {
  int order = 0, poles = 0;
  explicit CmbBcurveShape(tag_t curve) {
    const Vorn::CurveRecord c(curve ? evcrvu(curve) : nullptr);
    // A missing curve or one of another type leaves both numbers at 0, which the callers use as
    // the sign that there is no B-curve.
    if (!c || c->type != OZ_CURVE_BCURVE || !c->data) return;
    const auto* data = static_cast<const BCURVE_DATA*>(c->data);
    order = data->order;
    poles = data->num_poles;
  }
};

// Part conversion codes 34 and 35: whether the stored outputs show the
// quintic fit (every B-curve of order 6) and whether one B-curve output
// comes again through the exact path with as many poles. Nothing of the
// probe stays.
void CmbProbeOutputs(FEATURE_RECORD* frec, bool* fit, bool* exact) {
  *fit = true;
  *exact = false;
  int mark = 0;
  if (CMERR_set_temp_undo_mark(&mark, "temp mark") != 0) return;
  {
    const CmbOutputs outputs(frec);
    for (int i = 0; i < outputs.count; ++i) {
      const CmbBcurveShape shape(outputs.curves[i]);
      // Order is degree plus one, so the quintic fit shows as 6. A cubic output has order 4 and
      // rules the fit out, while order 0, no B-curve, says nothing either way.
      if (shape.order != 0 && shape.order != 6) *fit = false;
    }
    // The exact path makes one curve, so several outputs rule it out and the recomputation is not
    // tried. The pole count is taken now, before the computation can rewrite the stored output.
    const CmbBcurveShape only(outputs.count == 1 ? outputs.curves[0] : 0);
    if (only.poles > 0) {
      CmbDataHolder holder(frec);
      int n = 0;
      Vorn::PoolArray<tag_t> made;
      // The code is not used further: if the recomputation fails, exact simply stays false and
      // control still reaches the undo below.
      const int code = Vorn::Error::report_and_continue(kCmbFeatureSource, __LINE__, [&] {
        if (CPROJ_CMB_read_frec(&holder.data, true, nullptr) != 0) return;
        // For a feature, cproj_cmb_compute tries the exact path only when this version is not 0.
        // The 1 goes into the working data alone; the record's own value is left to
        // cproj_cmb_part_convert.
        holder.data.algorithm_version = 1;
        // A good return is not proof enough, since the computation falls back to the general path
        // when the exact one yields nothing. The flag asked next belongs to the latest
        // computation, so it must be read before another one runs.
        if (cproj_cmb_compute(&holder.data, holder.data.tolerance, &n, made.out()) != 0) return;
        *exact = CPROJ_CMB_ask_exact_result() && n == 1 && CmbBcurveShape(made[0]).poles == only.poles;
      });
      (void)code;
    }
  }
  // Undone after the block has closed, when the holders have already released their strings and
  // arrays.
  CMERR_undo_and_delete_mark(&mark, "temp mark");
}

int cproj_cmb_part_convert(FEATURE_RECORD* frec, int code) {
  CPROJ_CMB_feature_parms* p = cproj_cmb::ParmsOf(frec);
  if (!p) return 0;
  const Vorn::OM::AttributeId old = CPROJ_CMB_feature_parms::combined_curveAttId;
  const int n = OM_vask_array_length(p, old);
  cproj_cmb::ConvertTagMap(p);
  // Older records list their outputs in a plain array. They are moved into a label table only when
  // the record has none, so an existing table is not overwritten.
  if (!cproj_cmb::TableOf(p) && n > 0) {
    auto* table = static_cast<Vorn::TRACK_label_table*>(OM_create_object(Vorn::TRACK_label_tableClassId));
    for (int i = 0; i < n; ++i)
      if (const tag_t curve = OM_ask_tag_elem(p, old, i)) cproj_cmb::AddLabel(table, curve, 0, 0, 0);
    cproj_cmb::SetTable(p, table);
    // Emptied once the table has the curves, which keeps a second conversion from finding them
    // again.
    OM_set_array_length(p, old, 0);
  }
  auto* exp = static_cast<EXP_expression_t*>(p->toler);
  // Records without the version bit have the tolerance expression hidden here. CmbCreateBody sets
  // the bit, so features it makes keep whatever visibility the expression has.
  if (!(FREC_ask_frec_version(frec) & CPROJ_CMB_keep_tolerance_visibility) && exp && EXP_is_exp_visible(exp))
    EXP_set_exp_visibility(exp, false);
  // Codes 34 and 35 ('"' and '#'): the fit type and the exact path read
  // from what the feature made.
  if (code != '"' && code != '#') return 0;
  // The findings are written after the probe has been undone; written inside it, they would be
  // rolled back with everything else. Fit type 1 is the one that cproj_cmb_edge_curve rebuilds at
  // degree 5.
  bool fit = true, exact = false;
  CmbProbeOutputs(frec, &fit, &exact);
  if (fit) OM_set_int(p, CPROJ_CMB_feature_parms::out_quintic_typeAttId, 1);
  if (exact) OM_set_byte(p, CPROJ_CMB_feature_parms::algorithm_versionAttId, 1);
  return 0;
}

int CmbCreateBody(CPROJ_CMB_data_s* d, FEATURE_RECORD** made) {
  if (const int code = CM_create_frec(CPROJ_CMB_feature_parms::ThisClassId, made)) return code;
  FEATURE_RECORD* frec = *made;
  FREC_set_type(frec, "CPROJ_CMB");
  // The version bits must be in place before the feature is applied: the computation reads the
  // sorting bit from the record to decide whether the intersection edges are sorted.
  FREC_set_frec_version(frec, CPROJ_CMB_section_based | CPROJ_CMB_sorted_edges | CPROJ_CMB_keep_tolerance_visibility);
  // Any value but 0 lets the computation try the exact path for one curve against one curve. It is
  // set before the parameters are filled from the working record.
  d->algorithm_version = 2;
  if (const int code = CPROJ_CMB_populate_parms(d, frec)) return code;
  if (const int code = CM_include_frec(frec, true)) return code;
  // Applying works from the feature record and not from the working record, so the parameters have
  // to be filled and the record included first.
  if (const int code = CM_apply_frec(frec, true)) return code;
  // Inputs are blanked only after the feature has been computed. Deleting or replacing them is not
  // done here, as the new feature still depends on them.
  if (d->input_mode == CPROJ_CMB_blank_inputs) cproj_cmb_blank_inputs(d);
  return 0;
}

}  // namespace

extern "C" {

// Takes the feature's parameters apart: single curves, outputs, table, then profiles. The outputs
// are read before the table is cleared, as their tags could not be found afterwards. The flag
// decides whether the curves are logged for deletion or stay in the part.
void CPROJ_CMB_remove_parms(FEATURE_RECORD* frec, logical log_for_delete) {
  if (!frec) ERROR_raise(kCmbFeatureSource, __LINE__, kCmbFeatureInvalidFeature, "%s", "Invalid feature tag");
  CPROJ_CMB_feature_parms* p = cproj_cmb::ParmsOf(frec);
  if (!p) return;
  Vorn::OM::SetReferencedObject(p, CPROJ_CMB_feature_parms::first_curveAttId, tag_t{0});
  Vorn::OM::SetReferencedObject(p, CPROJ_CMB_feature_parms::second_curveAttId, tag_t{0});
  {
    const CmbOutputs outputs(frec);
    for (int i = outputs.count - 1; i >= 0; --i) {
      const tag_t curve = outputs.curves[i];
      if (!curve || !RM_is_entity(curve)) continue;
      // The link goes before the curve is logged, so a curve that stays in the part no longer
      // points to this feature.
      if (es_dcurve_ask_num_links(curve) != 0) es_dcurve_delete_link_rec(curve);
      if (log_for_delete) UPDATE_log_entity_to_delete(curve);
    }
  }
  cproj_cmb::SetTable(p, nullptr);
  OM_set_array_length(p, CPROJ_CMB_feature_parms::combined_curveAttId, 0);
  const bool section_based = cproj_cmb::IsSectionBased(frec);
  for (int s = 0; s < 2; ++s) {
    CM_profile* profile = ProfileOf(p, s);
    if (!profile) continue;
    // The links are detached while the profile still exists, and the reference is cleared before
    // the profile is deleted, so the parameters never point to a deleted profile.
    CMP_fix_up_links(CMP_link_detach, frec, profile);
    Vorn::OM::SetReferencedSubObject(p, CmbProfileAttribute(s), nullptr);
    if (section_based)
      CMP_delete_profile_and_collectors(1, frec, profile);
    else
      CMP_delete_profile(1, frec, profile);
  }
}

void CPROJ_CMB_init_method(void) {
  const int c = CPROJ_CMB_feature_parms::ThisClassId;
  // The guarded form is registered, not cproj_cmb_apply itself, so errors raised during an update
  // are handled under its catch policy. The methods are tied to the class id and take effect only
  // once this has run.
  FMI_set_apply_feature(c, cproj_cmb_apply_firewall);
  FMI_set_create_body(c, cproj_cmb_create_body);
  FMI_set_ask_name(c, cproj_cmb_ask_name);
  FMI_set_delete(c, cproj_cmb_delete);
  FMI_set_process_delete_links(c, cproj_cmb_process_delete_links);
  FMI_set_post_load(c, cproj_cmb_post_load);
  FMI_set_ask_parents(c, cproj_cmb_ask_parents);
  FMI_set_copy(c, cproj_cmb_copy);
  FMI_set_transform_geometry(c, cproj_cmb_transform);
  FMI_set_ask_rm_children(c, cproj_cmb_ask_children);
  FMI_set_part_convert(c, cproj_cmb_part_convert);
  FMA_set_can_remove_unused_refs(c, false);
  FMI_set_ui_parents(c, cproj_cmb_ui_parents);
  FMI_set_check(c, cproj_cmb_check);
  FMI_set_ask_labeling_entites(c, cproj_cmb_ask_labelling_entities);
}

// Creation is all or nothing: on success both the caller's pointer and d->frec name the new
// record, and on failure both are null and the part is rolled back.
int CPROJ_CMB_create_frec(CPROJ_CMB_data_s* d, FEATURE_RECORD** frec) {
  if (frec) *frec = nullptr;
  if (!d || !frec) return CPROJ_CMB_ERR_failed;
  // A record left over from an earlier use of the working data is dropped, so the creation starts
  // as a new feature.
  d->frec = nullptr;
  const int memory = SM_set_mark();
  int code = 0;
  {
    // A failure rolls the part back to the mark when the mark goes.
    Vorn::UndoMark<1> mark(nullptr);
    if (!mark.is_set()) {
      SM_free_to_mark(memory);
      ERROR_note(kCmbFeatureSource, __LINE__, "Failed to set mark = code %d", mark.error());
      return mark.error();
    }
    FEATURE_RECORD* made = nullptr;
    // The firewall makes a raised error come back as a code, so the undo mark and the memory mark
    // below are dealt with in the normal order.
    code = Vorn::Error::firewall(kCmbFeatureSource, __LINE__, [&] { return CmbCreateBody(d, &made); });
    if (code == 0) {
      // Keeping the mark stops the rollback at the end of the block; it is done before the record
      // is handed out.
      mark.keep();
      *frec = made;
      d->frec = made;
    } else {
      // The rollback takes the half-made record away, so the working data must not go on naming
      // it.
      d->frec = nullptr;
    }
  }
  // Pool memory is released after the undo mark has gone, so a rollback still finds it in place.
  SM_free_to_mark(memory);
  return code;
}

}  // extern "C"
