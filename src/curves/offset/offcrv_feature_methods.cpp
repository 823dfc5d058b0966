// The offset curve feature's methods (apply, check, delete, parents,
// expressions, labeling, transform, part conversion, post load, copy and
// replace) and the exported queries on offset curve features.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "curves/fit/curve_fit_parms.h"
#include "curves/offset/offcrv.h"
#include "curves/offset/offcrv_internal.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/cmp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile_update.h"
#include "foundry/services.h"
#include "reckon/curve.h"
#include "featurebase/so_parents.h"
#include "foundry/check.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/mtx4.h"
#include "numerics/vec.h"
#include "foundry/containers.h"
#include "featurebase/cmcp.h"
#include "numerics/numeric_mode.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_of_entity.h"
#include "reckon/entity.h"
#include "reckon/rebuild.h"
#include "shapes/dirr.h"
#include "toolbox/toolbox.h"
#include "vorn/MODL_law.h"
#include "vorn/OFFCRV_feature_parms.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::OFFCRV_feature_parms;
using P = Vorn::OFFCRV_feature_parms;
namespace math = Vorn::Math;
using namespace offcrv;

// Connects the offset curve feature to the feature framework: OFFCRV_init_method registers the
// file-local methods under the parameter class id, and they are then called with a feature record.
// They work on the parameter object that ParmsOf finds for the record and typically return early
// when there is none. The shared state is that object's input profile, its output curves, and the
// first and last index arrays, which run parallel to the outputs and name the inputs behind each
// one. Applying rebuilds through offcrv_apply_update, declared here. Copy and replace let the
// parent class work first, then restore where the profile starts and which way it runs.
int offcrv_apply_update(FEATURE_RECORD* record, int update_type);

namespace {

constexpr const char* kSource = "offcrv_feature_methods";



// Edges are not among these types, so a caller that accepts edges, such as Check, has to test for
// them as well.
bool IsCurveType(tag_t t) {
  const int type = RM_ask_entity_type(t);
  return type == RM_type_line || type == RM_type_arc || type == RM_type_conic || type == RM_type_spline;
}

// Only the references are dropped. The curves stay, so OFFCRV_delete_parms walks the list and logs
// them for deletion before it calls this.
void ClearOutputs(OFFCRV_feature_parms* p) {
  OM_vset_array_length(p, P::offset_curvesAttId, 0, 0);
}

// The links come off while the parameters still refer to the profile, and the reference is cleared
// before the profile is deleted, so the parameters never point at a deleted object. Without a
// profile nothing happens.
void ReleaseProfile(FEATURE_RECORD* record, OFFCRV_feature_parms* p) {
  if (CM_profile* profile = ProfileOf(p)) {
    CMP_fix_up_links(CMP_link_detach, record, profile);
    Vorn::OM::SetReferencedSubObject(p, P::input_curvesAttId, nullptr);
    CMP_delete_profile_and_collectors(1, record, profile);
  }
}

// --- apply -------------------------------------------------------------------------

int ApplyFeature(FEATURE_RECORD* record, int update_type, int, int, Vorn::OM::Set*) {
  // Read before cu0008 can change the mode, since this is the value that Restore writes back.
  const int kept = cu0007();
  OFFCRV_instance_s* current = CurrentInstance();
  if (update_type != 1 ||
      (current && current->copy_type == OFFCRV_copy_type_replace && current->input_curve_option == 3))
    cu0008(1);
  // The curve mode goes back however the apply ends.
  struct Restore {
    int mode;
    ~Restore() { cu0008(mode); }
  } restore{kept};
  return Vorn::Error::firewall(
      kSource, __LINE__,
      [&] {
        // The parameters are fetched after the update, so out_quintic_type is the value the update
        // left. The fit status is looked at only for a successful update of type 2, and a failed
        // update returns its own code untouched.
        const int result = offcrv_apply_update(record, update_type);
        OFFCRV_feature_parms* p = ParmsOf(record);
        if (result == 0 && update_type == 2 && p) {
          if (p->out_quintic_type == 2) bc_rebuild_check_status(1, "Offset Curve: Edit", 0, record);
          if (p->out_quintic_type == 3)
          {
            // A local array gives CheckResult a writable copy of the text.
            char text[] = "Offset Curve: Edit";
            Vorn::Brenfold::LsqCurveFitStatus::GetStatus()->CheckResult(text, 0, record);
          }
        }
        return result;
      },
      kOffcrvPolicy);
}

// The update's call: the offsets built again (the creation applied already).
int CreateBody(FEATURE_RECORD* record, int mode, int* body) {
  if (body) *body = 0;
  // A record whose parameters were removed (no input string left) has
  // nothing to build.
  if (mode == 1 || !ProfileOf(ParmsOf(record))) return 0;
  // Update type 2 makes ApplyFeature switch to curve mode 1 and look at the fit status afterwards.
  // The body output stays 0, because the results of this feature are curves.
  return ApplyFeature(record, 2, 0, 0, nullptr);
}

int AskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("OFFSET_CURVE");
  return 0;
}

// --- check ---------------------------------------------------------------------------

int Check(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  OFFCRV_feature_parms* p = ParmsOf(record);
  if (!p) return 0;
  const unsigned stamp = static_cast<unsigned>(FREC_ask_time_stamp(record));
  // The message is itself the format string, so it may hold one %u for the tag; messages without
  // it ignore the argument. The lambda returns the error code, which lets each test report and
  // leave in one statement.
  auto fail = [&](const char* what, tag_t tag = 0) {
    char text[256];
    std::snprintf(text, sizeof text, what, tag);
    OM_check_message_with_severity(control, record, Vorn::OM::AttributeId(), 5,
                                   "Feature record &%p, OFFSET_CURVE(%u) %s", static_cast<void*>(record), stamp, text);
    return OFFCRV_ERR_check;
  };
  const std::vector<tag_t> first = TagsOf(p, P::first_indexAttId), last = TagsOf(p, P::last_indexAttId);
  const size_t n = first.size(), m = OM_vask_array_length(p, P::offset_curvesAttId);
  const bool suppressed = SUP_ask_suppress_frec(record);
  // A suppressed feature may have no outputs, but any outputs it does have must still match the
  // index arrays in length.
  if (m == 0 && !suppressed) return fail("no offset curves produced for this feature");
  if (m != 0 && (n == 0 || n != last.size() || n != m)) return fail("inconsistent offcrv index length");
  const std::vector<tag_t> inputs = CurveListOf(ProfileOf(p));
  // Methods 2 and 3 are checked as one chain, so they need exactly one zero in the last array;
  // other methods need one zero for each input. Three inputs with method 0 need three zeros, and
  // the same inputs with method 3 need one. A rough offset is excused from this count.
  const bool single = p->offset_method == 2 || p->offset_method == 3;
  const size_t k = single ? 1 : inputs.size();
  size_t zeros = 0;
  for (tag_t t : last) zeros += t == 0;
  const bool rough = p->rough_offset == 1;
  if (zeros != k && !suppressed && !rough) return fail("invalid offcrv last index, not enough zeros");
  if (!suppressed) {
    // A rough offset can have fewer outputs than inputs, so no more inputs are looked up than
    // there are outputs: 2 outputs from 5 inputs means only the first 2 inputs are checked.
    const size_t check = rough ? std::min(m, k) : k;
    for (size_t i = 0; i < check && i < inputs.size(); ++i) {
      bool found = false;
      // The whole array is searched because an input need not sit at its own position in it.
      for (tag_t f : first) found = found || f == inputs[i];
      if (!found) return fail("input curve tag %u not found in index array", inputs[i]);
    }
  }
  // An input passes if it is a CM object, a curve, an edge, or no RM entity at all. Only an RM
  // entity of some other kind fails, and this holds for suppressed features too.
  for (size_t i = 0; i < k && i < inputs.size(); ++i)
    if (!CMP_ask_cm_object(inputs[i]) && !IsCurveType(inputs[i]) && !RM_is_entity_an_edge(inputs[i]) &&
        RM_is_entity(inputs[i]))
      return fail("input curve tag %u is not a curve or edge", inputs[i]);
  if (suppressed) return 0;
  const size_t span = single || rough ? std::min<size_t>(1, n) : n;
  int run = 0;
  // A zero in the last array ends a run. The slots {a, b, 0, c, 0} pass with runs of 2 and 1,
  // while {a, b, c, 0} fails at the third slot. With a single chain or a rough offset only the
  // first slot is looked at.
  for (size_t i = 0; i < span; ++i) {
    run = last[i] ? run + 1 : 0;
    if (run > 2) return fail("invalid offcrv last index, more than 2 consecutive non-zero slots");
  }
  return 0;
}

// --- delete, children, parents, expressions -------------------------------------------

int Delete(FEATURE_RECORD* record) { return OFFCRV_delete_parms(true, record); }

// Lets a deletion spread to this feature: the record joins the deleted set when its law or its
// profile is reported as dependent on what is being deleted. Records already in the set, and
// records with a klink, are not tested.
int ProcessDeleteLinks(FEATURE_RECORD* record, bool clear, Vorn::OM::Set* deleted) {
  if (MACH__checking_level > 0 && !deleted) ERROR_assertion_failed(kSource, __LINE__, "delete_objects != NULL");
  OFFCRV_feature_parms* p = ParmsOf(record);
  if (!p || !deleted) return 0;
  if (!OM_is_member_of_set(deleted, record->GetTag()) && !KLINK_ask_klink_of_object(record)) {
    const bool law = p->law && MODL_law_is_dep_del(static_cast<Vorn::MODL_law*>(p->law), 1, deleted);
    const bool profile = ProfileOf(p) && MODL_law_is_cmp_dep_del(ProfileOf(p), 1, deleted);
    if (law || profile) OM_insert_into_set(deleted, record);
  }
  // Membership is asked again here, so a record added just above has its index arrays emptied in
  // the same call.
  if (clear && OM_is_member_of_set(deleted, record->GetTag())) {
    OM_vset_array_length(p, P::first_indexAttId, 0, 0);
    OM_vset_array_length(p, P::last_indexAttId, 0, 0);
  }
  return 0;
}

int AskParents(FEATURE_RECORD* record, int mode, Vorn::OM::Set* set) {
  OFFCRV_feature_parms* p = ParmsOf(record);
  if (!p || !set) return 0;
  // The three direction slots are optional. For each one in use, both the smart object and its
  // parent features go into the set, so a change to either can be traced to this feature.
  for (tag_t so : {p->axis_vector, p->reference_direction, p->offset_direction}) {
    if (!so || !SO_is_so(so)) continue;
    OM_insert_into_tag_set(set, so);
    // A separate set collects the parents of one smart object; its members are then added to the
    // caller's set.
    Vorn::TagSetHolder parents(OM_create_tag_set());
    SO_ask_parent_frecs_1(so, true, record, parents.get());
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    OM_flatten_tag_set(parents.get(), &n, tags.out());
    for (int i = 0; i < n; ++i) OM_insert_into_tag_set(set, tags[i]);
  }
  if (CM_profile* profile = ProfileOf(p)) MODL_law_cmp_dependency(profile, mode, set);
  if (p->law) MODL_law_dependency(static_cast<Vorn::MODL_law*>(p->law), mode, set);
  return 0;
}

// Returns two parallel arrays, where names[i] labels exps[i]. They are allocated before the
// parameters are looked up, so the caller receives both even when the count is zero.
int AskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *count = 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(3 * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(3 * sizeof(char*)));
  OFFCRV_feature_parms* p = ParmsOf(record);
  if (!p) return 0;
  auto add = [&](Vorn::OM::Object* exp, const char* name) {
    // Missing expressions are skipped without using a slot, so the arrays have no gaps.
    if (!exp) return;
    (*exps)[*count] = static_cast<Vorn::EXP_expression*>(exp);
    (*names)[*count] = static_cast<char*>(SM_alloc(1024));
    std::snprintf((*names)[*count], 1024, "%s", name);
    ++*count;
  };
  // Each method exposes only the expressions it uses. Methods 0 and 3 keep their distance in
  // different fields but show it under the same name. For method 2 the law fills in the list
  // itself, working on the same arrays and count.
  switch (p->offset_method) {
    case 0: add(p->distance, "Distance"); break;
    case 3: add(p->offset_value, "Distance"); break;
    case 1:
      add(p->draft_height, "Draft Height");
      add(p->draft_angle, "Draft Angle");
      break;
    case 2:
      if (auto* law = static_cast<Vorn::MODL_law*>(p->law)) law->ModlLawAskUIExps(exps, names, count);
      break;
    default: break;
  }
  return 0;
}

// A set is created only when the caller passes none; otherwise the outputs are added to the
// caller's set. Zero slots are skipped, since PostLoad can leave them in the array.
int AskChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  OFFCRV_feature_parms* p = ParmsOf(record);
  if (!p) return 0;
  if (!*children) *children = OM_create_tag_set();
  for (tag_t c : TagsOf(p, P::offset_curvesAttId))
    if (c) OM_insert_into_tag_set(*children, c);
  return 0;
}

// Appends to the caller's arrays, so the count is an input as well as an output. Each output curve
// is paired with the set of inputs it came from.
int AskLabelingEntities(FEATURE_RECORD* record, int* count, unsigned int** entities, Vorn::OM::Set*** sets) {
  OFFCRV_feature_parms* p = ParmsOf(record);
  if (!p) return 0;
  const std::vector<tag_t> outs = TagsOf(p, P::offset_curvesAttId), first = TagsOf(p, P::first_indexAttId),
                           last = TagsOf(p, P::last_indexAttId);
  if (outs.size() != first.size()) return 0;
  // With a count of 2 and 3 outputs, both arrays grow to 5 slots. Zero outputs are skipped later,
  // so the final count can be lower than the allocated length. At least one slot is always
  // requested, which avoids a reallocation to size zero.
  const size_t grown = *count + outs.size();
  *entities = static_cast<unsigned*>(SM_realloc(*entities, (grown ? grown : 1) * sizeof(unsigned)));
  *sets = static_cast<Vorn::OM::Set**>(SM_realloc(*sets, (grown ? grown : 1) * sizeof(Vorn::OM::Set*)));
  for (size_t i = 0; i < outs.size(); ++i) {
    if (!outs[i]) continue;
    Vorn::OM::Set* from = OM_create_tag_set();
    if (first[i]) OM_insert_into_tag_set(from, first[i]);
    // The set holds one source when the last index is zero and can hold two otherwise. The bound
    // is tested here because only the first array was compared with the outputs in length. The set
    // passes to the caller and is not freed here.
    if (i < last.size() && last[i]) OM_insert_into_tag_set(from, last[i]);
    (*entities)[*count] = outs[i];
    (*sets)[*count] = from;
    ++*count;
  }
  return 0;
}

int UiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  OFFCRV_feature_parms* p = ParmsOf(record);
  if (!p) return OFFCRV_ERR_no_parms;
  CM_profile* profile = ProfileOf(p);
  if (!profile) return OFFCRV_ERR_ui_no_profile;
  // A profile with a section builder lists its own parents; any other profile goes through the
  // parent class's method. The later calls receive the same list and count.
  int code = CMP_has_section_builder(1, &profile)
                 ? CMP_ask_section_ui_parents("Curve", 0, false, profile, 4, 5, 111, parents, count)
                 : FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, parents, count);
  if (p->law && code == 0)
    code = MODL_law_ask_section_ui_parents(0, static_cast<Vorn::MODL_law*>(p->law), 4, 5, 103, parents, count);
  // The axis is shown for method 3 only, the method for which Copy also insists on having one.
  if (p->offset_method == 3 && p->axis_vector && CMCP_IsValidSoToExposeInUi(p->axis_vector))
    CMCP_ask_so_ui_parents(p->axis_vector, record->GetTag(), true, "Direction", false, -1, -1, parents, count);
  return code;
}

// --- transform, part conversion, post load --------------------------------------------

int TransformGeometry(bool move_smart_objects, FEATURE_RECORD* record, double matrix[16]) {
  OFFCRV_feature_parms* p = ParmsOf(record);
  if (!p) return 0;
  double s = 1.0;
  bool uniform = true;
  if (!MTX4_is_ortho_normal(matrix)) {
    const double* r = matrix;
    // The scale is the length of each axis row of the 3x3 part. A matrix with 2, 2, 2 on its
    // diagonal gives s = 2 and is uniform; with 2, 2, 3 the third length differs by 1 and it is
    // not. An orthonormal matrix skips this and keeps s = 1.
    s = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    const double s2 = std::sqrt(r[4] * r[4] + r[5] * r[5] + r[6] * r[6]);
    const double s3 = std::sqrt(r[8] * r[8] + r[9] * r[9] + r[10] * r[10]);
    uniform = std::fabs(s2 - s) <= kZeroTol && std::fabs(s3 - s) <= kZeroTol;
  }
  if (p->offset_method == 2) {
    // A law can take only one scale factor, so a non-uniform scale turns the result into plain
    // curves. OFFCRV_remove_parms ends by deleting the record, so neither p nor record may be used
    // after it, and the method must return here.
    if (!uniform) {
      OFFCRV_remove_parms(record);
      const char* lines[2] = {"Curve will become unparameterized.", "Parametric curve converted to regular curve."};
      mtWarningDialog("Parametric Curve", 2, lines, nullptr);
      return -1;
    }
    if (p->law) MODL_law_scale_pm(static_cast<Vorn::MODL_law*>(p->law), 3, s);
  }
  if (move_smart_objects) {
    if (p->offset_direction) SO_transform(p->offset_direction, matrix);
    if (p->reference_direction) SO_transform(p->reference_direction, matrix);
  }
  return 0;
}

// The offset direction of a linear profile, from where its first output lies.
void CreateLinearDirection(FEATURE_RECORD* record, OFFCRV_feature_parms* p) {
  double reference[3] = {0, 0, 1}, point[3], tangent[3], normal[3], side[3];
  int direction = 1;
  // The normal from this call is the fallback. It stays in use when there is no first output, when
  // no point is found on it, or when the measured offset does not fit the branches below.
  OFFCRV_compute_vectors_profile(ProfileOf(p), record, reference, &direction, point, tangent, normal, side);
  const std::vector<tag_t> outs = TagsOf(p, P::offset_curvesAttId);
  double q[3], t = 0.0;
  int found = 0;
  if (!outs.empty() && outs[0]) em0150(outs[0], point, &t, q, &found);
  if (found) {
    double along[3], unit[3], length = 0.0;
    math::difference(q, point, along);
    const double d = math::length(along);
    // An offset of almost zero length has no direction to read, so it leaves the fallback normal
    // in place.
    if (d > kZeroTol && VEC3_unitize(along, kZeroTol, &length, unit) == 0) {
      // The measured distance must agree with the expression before it is trusted as the offset.
      // The normal is then tangent cross offset: tangent (1,0,0) and offset (0,1,0) give (0,0,1),
      // and a negative side_direction flips the offset first, giving (0,0,-1).
      if (p->offset_method == 0 && std::fabs(ExpValue(p->distance) - d) <= kZeroTol) {
        if (p->side_direction < 0) math::scale(unit, -1.0, unit);
        math::cross(tangent, unit, normal);
      } else if (p->offset_method == 1) {
        const double a = ExpValue(p->draft_angle), h = ExpValue(p->draft_height);
        // Without a draft angle the output lies straight along the normal, so the measured
        // direction is the normal itself, turned round for a negative height.
        if (std::fabs(a) <= kZeroTol) {
          math::copy(unit, normal);
          if (h < 0.0) math::scale(normal, -1.0, normal);
        } else {
          // Turns the measured direction about the tangent by an angle in degrees, to take the
          // draft out of it. The factor converts degrees to radians.
          auto rotated = [&](double angle, double out[3]) {
            double rot[9];
            MTX3_rot_about_axis(angle * 0.01745329251994328, tangent, rot);
            const Vorn::Math::Orientation m = Vorn::Math::Orientation::of(rot);
            m.apply(unit, out);
            if (h < 0.0) math::scale(out, -1.0, out);
          };
          double r[3], w[3];
          // The draft may lean either way about the tangent, so +a is tried first. A side vector
          // is built from that trial normal, and -a is used instead if its sign test against the
          // measured direction fails.
          rotated(a, r);
          math::cross(r, tangent, w);
          VEC3_unitize(w, kZeroTol, &length, w);
          if (p->side_direction < 0) math::scale(w, -1.0, w);
          if (math::dot(w, unit) * p->side_direction < 0.0) rotated(-a, r);
          math::copy(r, normal);
        }
      }
    }
  }
  double unit_normal[3], length = 0.0;
  // A normal too short to unitize leaves offset_direction unset.
  if (VEC3_unitize(normal, kZeroTol, &length, unit_normal) == 0)
    OM_set_tag(p, P::offset_directionAttId, NewDirection(record, unit_normal));
}

// Brings older features up to date in independent steps. The first two depend on the version; the
// last one applies to any feature that has no reference direction.
int PartConvert(FEATURE_RECORD* record, int version) {
  OFFCRV_feature_parms* p = ParmsOf(record);
  if (!p) return 0;
  // An existing direction is never overwritten. Suppressed features are left out, since the
  // direction is measured from an output curve they may not have.
  if (version < 32 && ProfileOf(p) && OFFCRV_is_linear_cm_profile(ProfileOf(p), record) && !p->offset_direction &&
      !SUP_ask_suppress_frec(record))
    CreateLinearDirection(record, p);
  if (version == 34 || version == 35) {
    // Order 6 means degree 5, a quintic curve. One output of another order is enough to leave the
    // type alone. Outputs without B-curve data do not count against it, so a list with no such
    // data also gets type 1.
    bool all_quintic = true;
    for (tag_t c : TagsOf(p, P::offset_curvesAttId)) {
      BCURVE_DATA* data = c ? ev091u(c) : nullptr;
      if (data) {
        all_quintic = all_quintic && data->order == 6;
        ev0952(data);
      }
    }
    if (all_quintic) OM_set_int(p, P::out_quintic_typeAttId, 1);
  }
  if (!p->reference_direction) {
    const double z[3] = {0, 0, 1};
    OM_set_tag(p, P::reference_directionAttId, NewDirection(record, z));
  }
  return 0;
}

// Restores the links from profile, outputs and law to the record after loading. An output that
// already has a link keeps it and gets no second one.
int PostLoad(FEATURE_RECORD* record, int) {
  OFFCRV_feature_parms* p = ParmsOf(record);
  if (!p) return 0;
  if (CM_profile* profile = ProfileOf(p)) CMP_fix_up_links(CMP_link_relink, record, profile);
  const tag_t eid = CM_ask_eid_of_object(record);
  const int n = OM_vask_array_length(p, P::offset_curvesAttId);
  for (int i = 0; i < n; ++i) {
    const tag_t c = OM_ask_tag_elem(p, P::offset_curvesAttId, i);
    if (c && RM_is_entity(c) && IsCurveType(c)) {
      if (es_dcurve_ask_num_links(c) == 0) es_dcurve_create_link_rec(c, eid);
    } else if (c) {
      // The slot is zeroed and not removed, so the outputs stay parallel to the first and last
      // index arrays. Code that walks the outputs must therefore expect zero tags.
      OM_set_tag_elem(p, P::offset_curvesAttId, i, 0);
    }
  }
  if (p->law) MODL_law_fix_up_links(3, record, static_cast<Vorn::MODL_law*>(p->law));
  return 0;
}

// --- copy and replace ---------------------------------------------------------------------

std::vector<tag_t> RefsOfProfile(CM_profile* profile) {
  // The order matters to the callers, which take the first entry as the start of the profile. A
  // null profile gives an empty list.
  std::vector<tag_t> out;
  const int n = profile ? OM_vask_array_length(profile, CM_profile::grefAttId) : 0;
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(profile, CM_profile::grefAttId, i));
  return out;
}

// Touches only the reversed bit, and writes the attribute only when the value changes.
void SetReversed(CM_profile* profile, bool reversed) {
  const int flags = reversed ? (profile->flags | CMP_PROFILE_reversed) : (profile->flags & ~CMP_PROFILE_reversed);
  if (flags != profile->flags) OM_set_int(profile, CM_profile::flagsAttId, flags);
}

// The profile's start after a copy or replace: the image c of the old first
// curve g comes first, and the chain runs as it ran (direction delta).
int ProfileStart(FEATURE_RECORD* record, OFFCRV_feature_parms* p, tag_t g, int delta, Vorn::OM_tag_map* map) {
  CM_profile* profile = ProfileOf(p);
  if (!profile) return 0;
  // A curve that is not in the map was not replaced, so it stands for itself.
  tag_t c = map && g ? OM_lookup_in_tag_map(map, g) : 0;
  if (!c) c = g;
  double pick[3];
  int side = 0, flag = 0;
  // A side of 1 means the image runs against the old curve, so the direction flips: delta 1 with
  // side 1 gives -1, and the profile is marked reversed.
  if (g && CMCP_ask_object_pick_point(g, c, pick, &side, &flag)) SetReversed(profile, (side == 1 ? -delta : delta) == -1);
  // The references are read after this update, because it can change them. Reading them earlier
  // would reorder an outdated list.
  if (const int error = UpdateFrecProfile(record, profile, p->string_tol)) return error;
  std::vector<tag_t> refs = RefsOfProfile(profile);
  if (refs.size() <= 1) return 0;
  struct Ends {
    double a[3], b[3];
  };
  std::vector<Ends> ends;
  for (tag_t r : refs) {
    const tag_t curve = CMP_ask_curve_snapshot(r, record, false, p->string_tol, nullptr);
    const Vorn::CurveRecord rec(curve ? evcrvu(curve) : nullptr);
    double lim[2];
    Ends e{};
    // Without the end points of every curve the order cannot be judged, so the references stay as
    // the update left them and this is not an error.
    if (!rec || evcrvp(rec.get(), lim) != 0 || evcrve(rec.get(), 0, lim[0], e.a) != 0 ||
        evcrve(rec.get(), 0, lim[1], e.b) != 0)
      return 0;
    ends.push_back(e);
  }
  // Squared, because it is compared with squared distances.
  const double e2 = p->string_tol * p->string_tol;
  auto near = [&](const double* point, size_t i) {
    return math::distance2(point, ends[i].a) <= e2 || math::distance2(point, ends[i].b) <= e2;
  };
  // On raw pointers: the vector forms export library symbols.
  auto reverse = [&] {
    std::reverse(refs.data(), refs.data() + refs.size());
    std::reverse(ends.data(), ends.data() + ends.size());
  };
  const bool open = (CMP_ask_profile_sense(profile, p->string_tol) & CMP_PROFILE_open) != 0;
  const size_t n = refs.size();
  // The value n means that c is not among the references.
  size_t at = n;
  for (size_t i = 0; i < n; ++i)
    if (refs[i] == c) at = i;
  // A closed chain can start anywhere, so it is rotated until c is first: {A, B, C, D} with c = C
  // becomes {C, D, A, B}. The end points rotate with the references, so index i means the same
  // curve in both lists.
  if (!open) {
    if (refs[0] != c) {
      if (at == n) return 0;
      std::rotate(refs.data(), refs.data() + at, refs.data() + n);
      std::rotate(ends.data(), ends.data() + at, ends.data() + n);
    }
  } else if (at == n - 1) {
    reverse();
  } else if (at > 0 && at < n) {
    // For c inside an open chain, look at the end through which the chain leaves it: b when
    // running forward, a when reversed. If that end touches the previous curve, the list runs the
    // wrong way. If it touches neither neighbour, the list is left alone.
    const double* end = delta == 1 ? ends[at].b : ends[at].a;
    if (near(end, at - 1))
      reverse();
    else if (!near(end, at + 1))
      return 0;
  }
  // List order and direction must agree: running forward, the first curve has to meet the second
  // at its b end. If it meets it at a, the order is turned round, and if an open chain still
  // starts with a meeting at a, the direction flag changes too. The next branch mirrors this for
  // delta -1. At least two references exist here, so index 1 is valid.
  if (delta == 1 && near(ends[0].a, 1)) {
    reverse();
    if (open && near(ends[0].a, 1)) {
      SetReversed(profile, true);
      delta = -1;
    }
  } else if (delta == -1 && near(ends[0].b, 1)) {
    reverse();
    if (open && near(ends[0].b, 1)) {
      SetReversed(profile, false);
      delta = 1;
    }
  } else {
    SetReversed(profile, delta == -1);
  }
  // Writing starts only after all the early returns, so a chain that could not be ordered keeps
  // its references. Slots that already hold the right tag are not written.
  for (size_t i = 0; i < n; ++i)
    if (OM_ask_tag_elem(profile, CM_profile::grefAttId, static_cast<int>(i)) != refs[i])
      OM_set_tag_elem(profile, CM_profile::grefAttId, static_cast<int>(i), refs[i]);
  return 0;
}

// Gives the 1 or -1 that ProfileStart expects as delta. A missing profile counts as forward.
int ProfileDirection(const OFFCRV_feature_parms* p) {
  const CM_profile* profile = ProfileOf(p);
  return profile && (profile->flags & CMP_PROFILE_reversed) ? -1 : 1;
}

int Copy(FEATURE_RECORD* record, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  OFFCRV_feature_parms* p = ParmsOf(record);
  CM_profile* profile = ProfileOf(p);
  if (!p || !profile || OM_vask_array_length(profile, CM_profile::grefAttId) == 0) return 0;
  const std::vector<tag_t> refs = [&] {
    std::vector<tag_t> out;
    const int n = OM_vask_array_length(profile, CM_profile::grefAttId);
    for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(profile, CM_profile::grefAttId, i));
    return out;
  }();
  // The references and the direction are taken from the source before the parent class copies, and
  // ProfileStart uses them to give the copy the same start and direction.
  const int delta = ProfileDirection(p);
  if (const int code = FMI_invoke_copy_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, closure, copy)) return code;
  if (OFFCRV_feature_parms* made = ParmsOf(copy))
    ProfileStart(copy, made, refs.empty() ? 0 : refs[0], delta, closure ? closure->TagMap() : nullptr);
  // Method 3 offsets along an axis, so without one the copy is reported as failed.
  if (p->offset_method == 3 && !p->axis_vector) return OFFCRV_ERR_copy;
  if (CMP_has_section_builder(1, &profile)) return 0;
  // For a profile without a section builder, one input with an image in the map is enough for
  // success. With no closure, or no mapped input, the copy is reported as failed.
  for (tag_t t : refs)
    if (closure && OM_lookup_in_tag_map(closure->TagMap(), t)) return 0;
  return OFFCRV_ERR_copy;
}

int ReplaceParents(FEATURE_RECORD* record, Vorn::OM_tag_map* map) {
  OFFCRV_feature_parms* p = ParmsOf(record);
  // The old first curve and the direction must be read before the parent class replaces the
  // references; afterwards the old curve may no longer be in the profile, and ProfileStart needs
  // it to find its image in the map.
  const std::vector<tag_t> refs = RefsOfProfile(ProfileOf(p));
  const int delta = p ? ProfileDirection(p) : 1;
  if (const int code = FMI_invoke_replace_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, map))
    return code;
  return p && !refs.empty() ? ProfileStart(record, p, refs[0], delta, map) : 0;
}

}  // namespace

extern "C" {

void OFFCRV_init_method(void) {
  const int c = OFFCRV_feature_parms::ThisClassId;
  FMI_set_ask_parents(c, AskParents);
  FMI_set_ask_exps(c, AskExps);
  FMI_set_ask_name(c, AskName);
  FMI_set_delete(c, Delete);
  FMI_set_process_delete_links(c, ProcessDeleteLinks);
  FMI_set_apply_feature(c, ApplyFeature);
  FMI_set_post_load(c, PostLoad);
  FMI_set_part_convert(c, PartConvert);
  FMI_set_check(c, Check);
  FMI_set_transform_geometry(c, TransformGeometry);
  FMI_set_ask_rm_children(c, AskChildren);
  // A suppressed feature is not applied, which fits Check accepting one without outputs.
  FMA_set_apply_when_suppressed(c, false);
  FMA_set_can_remove_unused_refs(c, false);
  FMI_set_ask_labeling_entites(c, AskLabelingEntities);
  FMI_set_ui_parents(c, UiParents);
  FMI_set_copy(c, Copy);
  FMI_set_replace_parents(c, ReplaceParents);
  // The update of this host runs a feature through its create-body method.
  FMI_set_create_body(c, CreateBody);
  FMA_set_without_kv_tag(c, true);
  OFFCRV_v13_register_callbacks();
}

// The test is the presence of parameters, so a record whose parameters are gone answers false.
bool OFFCRV_frec_is_a_offset_curve(FEATURE_RECORD* record) { return ParmsOf(record) != nullptr; }

// Without parameters the call still returns 0, with a zero count and a null array, and leaves the
// direction untouched.
int OFFCRV_ask_offset_curves(FEATURE_RECORD* record, int* count, tag_t** curves, int* direction) {
  *count = 0;
  *curves = nullptr;
  OFFCRV_feature_parms* p = ParmsOf(record);
  if (!p) return 0;
  OFFCRV_ask_offset_curves_no_frec(p, count, curves);
  if (direction) *direction = p->offset_curve_direction;
  return 0;
}

// The vector is zeroed first, so it is defined even when 1 is returned to say that no direction is
// stored.
int OFFCRV_ask_linear_plane_normal(FEATURE_RECORD* record, double vector[3]) {
  OFFCRV_feature_parms* p = ParmsOf(record);
  vector[0] = vector[1] = vector[2] = 0.0;
  if (!p || !p->offset_direction) return 1;
  DirectionOf(p->offset_direction, vector);
  return 0;
}

// The array is allocated for the caller, who then owns it. With no inputs it stays null and the
// count stays zero.
void OFFCRV_ask_input_curves(OFFCRV_feature_parms* p, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  CM_profile* profile = ProfileOf(p);
  const int n = profile ? OM_vask_array_length(profile, CM_profile::grefAttId) : 0;
  if (n == 0) return;
  *curves = static_cast<tag_t*>(SM_alloc(n * sizeof(tag_t)));
  for (int i = 0; i < n; ++i) (*curves)[i] = OM_ask_tag_elem(profile, CM_profile::grefAttId, i);
  *count = n;
}

int OFFCRV_ask_profile_curves(FEATURE_RECORD* record, int* count, tag_t** curves, tag_t** sources) {
  *count = 0;
  *curves = nullptr;
  if (sources) *sources = nullptr;
  CM_profile* profile = ProfileOf(ParmsOf(record));
  std::vector<tag_t> plain;
  // Only plain curves are kept: CM objects, curves for which frec_by_eid finds a feature, and
  // sketch members are left out.
  for (tag_t c : CurveListOf(profile))
    if (!CMP_ask_cm_object(c) && !frec_by_eid(c) && !ES_find_sketch_of_member(c)) plain.push_back(c);
  if (plain.empty()) return 0;
  *curves = static_cast<tag_t*>(SM_alloc(plain.size() * sizeof(tag_t)));
  for (size_t i = 0; i < plain.size(); ++i) (*curves)[i] = plain[i];
  *count = static_cast<int>(plain.size());
  // Sources only for a profile built from sections.
  if (sources && !SectionsOf(profile).empty()) {
    *sources = static_cast<tag_t*>(SM_alloc(plain.size() * sizeof(tag_t)));
    // Filled in the order of the curves, so sources[i] belongs to curves[i].
    for (size_t i = 0; i < plain.size(); ++i) (*sources)[i] = SectionSourceOf(profile, plain[i]);
  }
  return 0;
}

int OFFCRV_blank_profile(FEATURE_RECORD* record) {
  CM_profile* profile = ProfileOf(ParmsOf(record));
  Vorn::TagSetHolder set(OM_create_tag_set());
  for (tag_t curve : CurveListOf(profile)) {
    const tag_t source = SectionSourceOf(profile, curve);
    // The section source is preferred to the profile's own curve. Several curves can share a
    // source; collecting in a set blanks it once.
    const tag_t c = source ? source : curve;
    if (!CMP_ask_cm_object(c)) OM_insert_into_tag_set(set.get(), c);
  }
  // The hidden curves are blanked one by one.
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(set.get(), &n, tags.out());
  for (int i = 0; i < n; ++i) ES_write_blank_status(tags[i], true);
  return 0;
}

// Takes the feature's data apart. The outputs are handled first, because ClearOutputs empties the
// list this loop reads. When log is false the output curves lose their links but are not logged
// for deletion.
int OFFCRV_delete_parms(bool log, FEATURE_RECORD* record) {
  OFFCRV_feature_parms* p = ParmsOf(record);
  if (!p) return 0;
  for (tag_t c : TagsOf(p, P::offset_curvesAttId)) {
    if (!c || !RM_is_entity(c)) continue;
    if (es_dcurve_ask_num_links(c) > 0) es_dcurve_delete_link_rec(c);
    if (log) UPDATE_log_entity_to_delete(c);
  }
  ClearOutputs(p);
  ReleaseProfile(record, p);
  if (auto* law = static_cast<Vorn::MODL_law*>(p->law)) {
    MODL_law_fix_up_links(2, record, law);
    Vorn::OM::SetReferencedSubObject(p, P::lawAttId, nullptr);
    std::vector<Vorn::EXP_expression*> exps;
    for (int i = 0; i < law->GetNumExpressions(); ++i)
      if (Vorn::EXP_expression* e = law->GetNthExpression(i)) {
        exps.push_back(e);
        // The expressions are taken out of the law before it is freed and are deleted only after
        // that, so the law never holds a deleted expression and freeing it cannot reach them.
        law->SetNthExpression(i, nullptr);
      }
    MODL_law_pm_free_with_section_builder(law);
    for (Vorn::EXP_expression* e : exps) EXP_delete_exp(e);
  }
  return 0;
}

// Turns the outputs into ordinary curves: their links go, but unlike OFFCRV_delete_parms it does
// not log them for deletion. The record is deleted at the end, so callers must not use it
// afterwards.
int OFFCRV_remove_parms(FEATURE_RECORD* record) {
  OFFCRV_feature_parms* p = ParmsOf(record);
  if (!p) return 0;
  ReleaseProfile(record, p);
  for (tag_t c : TagsOf(p, P::offset_curvesAttId))
    if (c && RM_is_entity(c) && es_dcurve_ask_num_links(c) > 0) es_dcurve_delete_link_rec(c);
  ClearOutputs(p);
  // The feature core deletes the record; its failure is answered.
  return CM_delete_frec(record);
}

}  // extern "C"
