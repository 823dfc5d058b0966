// The legacy construction of offset curves made before the current one: the
// input string and the settings handed to the legacy offset engine, its
// outputs read back from the work lists "OFFCVI" and "OFFCVT" into the
// feature with their input curves, old output tags kept where the input
// pair matches; and the two callbacks the engine reports through.

#include <cmath>
#include <vector>

#include "curves/offset/bc_remove_loops.h"
#include "curves/offset/offcrv.h"
#include "curves/offset/offcrv_internal.h"
#include "curves/offset/offcrv_v13.h"
#include "docutil/offset_utils.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "foundry/work_lists.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "numerics/wcs.h"
#include "reckon/entity.h"
#include "visual/display.h"
#include "vorn/OFFCRV_feature_parms.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::OFFCRV_feature_parms;
using P = Vorn::OFFCRV_feature_parms;

namespace offcrv_v13 {
namespace {

using namespace offcrv;

// These names tie a run to the two engine callbacks: WorkLists creates its lists under them and
// RunList looks for them again, so both sides must use these constants.
constexpr const char* kInputList = "OFFCVI";
constexpr const char* kOutputList = "OFFCVT";

// Builds an independent copy of the global list, so the result stays valid after the list is
// cleared or loaded again.
std::vector<tag_t> LegacyList() { return {acom.curves.tags, acom.curves.tags + acom.curves.count}; }

void LoadLegacyList(const std::vector<tag_t>& curves) {
  d7390();
  for (tag_t c : curves) d7391(c);
}

// The legacy curve list as it was, put back on every exit.
class LegacyListKeeper {
 public:
  // The copy is taken at construction, so a keeper must exist before Setup runs, because Setup
  // loads the list with the string's curves.
  LegacyListKeeper() : m_saved(LegacyList()) {}
  ~LegacyListKeeper() { LoadLegacyList(m_saved); }
  // A copy would carry its own destructor and load the saved list a second time, possibly in the
  // middle of a later run.
  LegacyListKeeper(const LegacyListKeeper&) = delete;
  LegacyListKeeper& operator=(const LegacyListKeeper&) = delete;

 private:
  std::vector<tag_t> m_saved;
};

// The run's two work lists, freed on every exit.
struct WorkLists {
  // A handle of 0 means that the list was not made by this object, and the destructor passes over
  // it.
  int inputs = 0, outputs = 0;
  bool made() const { return inputs > 0 && outputs > 0; }
  WorkLists() {
    // If either name is already in use, both handles stay 0. made() is then false, and the
    // destructor leaves the other run's lists alone.
    if (wf140(kInputList) || wf140(kOutputList)) return;  // another run holds them
    inputs = wf103(kInputList, 1, 1);
    outputs = wf103(kOutputList, 1, 1);
  }
  // Each handle is tested by itself: when the first list was made and the second failed, made() is
  // false but the first one still has to be freed.
  ~WorkLists() {
    if (inputs > 0) wf131(inputs);
    if (outputs > 0) wf131(outputs);
  }
  WorkLists(const WorkLists&) = delete;
  WorkLists& operator=(const WorkLists&) = delete;
};

struct StringVectors {
  double point[3] = {0, 0, 0}, tangent[3] = {0, 0, 0}, normal[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
};

// The normal of the string: k7521's for a straight one (result 1395069),
// else the negated planar normal (0).
int StringNormal(const std::vector<tag_t>& curves, StringVectors* v) {
  // The +Z start value is not negated when CMP_find_planar_normal reports no normal, because the
  // sign change below depends on its result.
  v->normal[0] = v->normal[1] = 0.0;
  v->normal[2] = 1.0;
  // A straight string lies in infinitely many planes, so its curves alone fix no normal. The
  // linear code tells Setup this; Setup clears it when the feature supplies a direction and
  // otherwise returns it as the error.
  if (JoinedIsStraight(curves)) {
    k7521(v->point, v->tangent, v->normal);
    return OFFCRV_ERR_linear;
  }
  double point[3];
  // The sign decides the side on which the offset direction lies. With a planar normal (0,0,1) and
  // tangent (1,0,0), the negated normal (0,0,-1) gives normal x tangent = (0,-1,0), to the right
  // of travel seen from the tip of the planar normal.
  if (CMP_find_planar_normal(static_cast<int>(curves.size()), curves.data(), v->normal, point))
    for (double& c : v->normal) c = -c;
  return 0;
}

// The start vectors of the string (the first curve at its end when the
// string has several curves and runs reversed), the legacy list loaded with
// it.
int StringVectorsOf(const std::vector<tag_t>& curves, int sense, StringVectors* v) {
  const int n = static_cast<int>(curves.size());
  // The count is tested first because curves[0] is read just below; an empty string gets the same
  // code as one that is not planar.
  if (n == 0 || !CMP_ask_curves_coplanar(n, curves.data())) return OFFCRV_ERR_no_plane;
  // With three curves and sense -1, the first curve is read at its end. A single curve is read at
  // its start whatever the sense.
  if (!StartOf(curves[0], n > 1 && sense != 1 ? -1 : 1, v->point, v->tangent)) return OFFCRV_ERR_no_plane;
  // Loaded after the checks, so a string rejected above leaves the global list untouched. Setup
  // later reads the same list to look for splines.
  LoadLegacyList(curves);
  double length = 0.0;
  VEC3_unitize(v->tangent, kZeroTol, &length, v->tangent);
  const int result = StringNormal(curves, v);
  VEC3_unitize(v->normal, kZeroTol, &length, v->normal);
  // Both factors are made unit length first, so the direction is a unit vector when they are
  // perpendicular.
  Vorn::Math::cross(v->normal, v->tangent, v->direction);
  return result;
}

// Turns the feature's parameters into the engine's settings and returns 0 or an error code. On
// success the global list holds the string and inputs holds the profile's own curves in string
// order, which StoreOutput needs to name the sources.
int Setup(FEATURE_RECORD* record, OFFCRV_feature_parms* p, std::vector<tag_t>* inputs) {
  StringVectors v;
  if (CM_profile* profile = ProfileOf(p)) {
    // Update and relink come before the sense and the curves are read, so that both describe the
    // updated profile.
    if (const int error = UpdateFrecProfile(record, profile, p->string_tol)) return error;
    CMP_fix_up_links(CMP_link_relink, record, profile);
    const int sense = (CMP_ask_profile_sense(profile, p->string_tol) & CMP_PROFILE_reversed) ? -1 : 1;
    *inputs = CurveListOf(profile);
    // The engine works on snapshots, while inputs keeps the original tags. A curve without a
    // snapshot stands for itself, so both lists have the same length and order.
    std::vector<tag_t> snapshots;
    for (tag_t c : *inputs) {
      int snapshot_error = 0;
      const tag_t s = CMP_ask_curve_snapshot(c, record, false, -1.0, &snapshot_error);
      if (snapshot_error) return snapshot_error;
      snapshots.push_back(s ? s : c);
    }
    int result = StringVectorsOf(snapshots, sense, &v);
    // For a straight string the given offset direction takes the place of the normal, and the
    // in-plane direction must be computed again from it. With tangent (1,0,0) and given direction
    // (0,0,1) it becomes (0,1,0).
    if (result == OFFCRV_ERR_linear && p->offset_direction) {
      DirectionOf(p->offset_direction, v.normal);
      double length = 0.0;
      VEC3_unitize(v.normal, kZeroTol, &length, v.normal);
      Vorn::Math::cross(v.normal, v.tangent, v.direction);
      result = 0;
    }
    if (result) return result;
  }
  Settings s;
  for (int i = 0; i < 3; ++i) {
    s.normal[i] = v.normal[i];
    s.direction[i] = v.direction[i];
    // The side point lies off the string's start on the wanted side: start (2,0,0), direction
    // (0,1,0) and side_direction -1 give (2,-1,0).
    s.side_point[i] = v.point[i] + p->side_direction * v.direction[i];
  }
  s.tolerance = p->offset_tolerance;
  s.trim_method = p->trim_method;
  s.offset_method = p->offset_method;
  s.distance = ExpValue(p->distance);
  s.draft_height = ExpValue(p->draft_height);
  s.draft_angle = ExpValue(p->draft_angle);
  // When there is a profile, the global list now holds the snapshots loaded by StringVectorsOf, so
  // the types tested are those of the curves the engine gets.
  for (tag_t c : LegacyList()) s.any_spline = s.any_spline || RM_ask_entity_type(c) == RM_type_spline;
  FillRecord(s);
  return 0;
}

// Reads count tags from the list's current position, so the leading count must have been read
// already. A failed read gives an empty vector, which the caller detects by comparing its size
// with count.
std::vector<tag_t> ReadTags(int list, int count) {
  std::vector<int> values(count > 0 ? count : 0);
  if (count > 0 && wf212(list, count, values.data()) != 0) return {};
  std::vector<tag_t> tags;
  for (int v : values) tags.push_back(static_cast<tag_t>(v));
  return tags;
}

void DeleteCurves(const std::vector<tag_t>& curves) {
  for (tag_t c : curves)
    if (RM_is_entity(c)) UPDATE_log_entity_to_delete(c);
}

// The order within a pair does not matter: (7,9) matches (9,7). An output with a single source is
// stored as (7,0).
bool SamePair(tag_t f1, tag_t l1, tag_t f2, tag_t l2) { return (f1 == f2 && l1 == l2) || (f1 == l2 && l1 == f2); }

// The first and last input of each output, from the plain offsets listed.
void SourcesOf(const std::vector<tag_t>& outputs, const std::vector<tag_t>& plain, const std::vector<tag_t>& inputs,
               std::vector<tag_t>* first, std::vector<tag_t>* last) {
  // An output found in the plain list comes from one input; one between two plain offsets joins
  // two inputs. With inputs {p,q}, plain {a,b} and outputs {a,x,b,y}, the pairs are a (p,0), x
  // (p,q), b (q,0) and y (q,p), where y closes the string.
  const size_t t = outputs.size(), i_count = plain.size();
  first->assign(t, 0);
  last->assign(t, 0);
  // Here outputs and inputs correspond one to one. Indexing inputs by k relies on the count check
  // in StoreOutput, which ensures that there are as many inputs as outputs in this case.
  if (i_count == 0 || i_count == t) {
    for (size_t k = 0; k < t; ++k) (*first)[k] = inputs[k];
    return;
  }
  (*first)[0] = inputs[0];
  size_t e = 0;  // the current input, 0-based
  // c is the next plain offset awaited, and 0 once they are used up. From then on a joining piece
  // wraps round to inputs[0] instead of reading past the last input.
  tag_t c = i_count > 1 ? plain[1] : 0;
  for (size_t k = 1; k < t; ++k) {
    if (c != 0 && c == outputs[k]) {
      (*first)[k] = inputs[e + 1];
      ++e;
      c = e + 1 < i_count ? plain[e + 1] : 0;
    } else {
      (*first)[k] = inputs[e];
      (*last)[k] = c == 0 ? inputs[0] : inputs[e + 1];
    }
  }
}

int StoreOutput(FEATURE_RECORD* record, OFFCRV_feature_parms* p, const std::vector<tag_t>& inputs,
                const WorkLists& lists) {
  d7390();
  wf243(lists.inputs);
  wf243(lists.outputs);
  int i_count = 0, t_count = 0;
  // A count that cannot be read becomes 0, and without outputs the check below ends in the join
  // error.
  if (wf212(lists.outputs, 1, &t_count) != 0) t_count = 0;
  if (wf212(lists.inputs, 1, &i_count) != 0) i_count = 0;
  const int n = static_cast<int>(inputs.size());
  std::vector<tag_t> outputs = ReadTags(lists.outputs, t_count);
  // More plain offsets than inputs fit no input string either.
  const std::vector<tag_t> plain = ReadTags(lists.inputs, i_count);
  // For two inputs, 2 plain offsets with 3 outputs pass, as do 0 plain with 2 outputs; 0 plain
  // with 3 outputs fail. Past this check inputs is not empty, which SourcesOf needs for inputs[0].
  if (t_count <= 0 || (i_count != 0 && i_count != n) || (i_count == 0 && t_count != n) ||
      static_cast<int>(outputs.size()) != t_count || static_cast<int>(plain.size()) != i_count) {
    DeleteCurves(outputs);
    return OFFCRV_ERR_join;
  }
  std::vector<tag_t> first, last;
  SourcesOf(outputs, plain, inputs, &first, &last);
  // Old outputs with the same input pair (in either order) take the new
  // data and keep their tags.
  const tag_t eid = CM_ask_eid_of_object(record);
  // The stored tags are copied before the attribute arrays are emptied further down. Source lists
  // shorter than the outputs are padded with 0, so that one index serves all three.
  const std::vector<tag_t> old = TagsOf(p, P::offset_curvesAttId);
  std::vector<tag_t> old_first = TagsOf(p, P::first_indexAttId), old_last = TagsOf(p, P::last_indexAttId);
  while (old_first.size() < old.size()) old_first.push_back(0);
  while (old_last.size() < old.size()) old_last.push_back(0);
  std::vector<bool> reused(old.size(), false);
  for (size_t k = 0; k < outputs.size(); ++k) {
    bool kept = false;
    for (size_t j = 0; j < old.size(); ++j) {
      // A first source of 0 means unknown or already matched, and such an entry is never compared.
      if (!old_first[j] || !SamePair(old_first[j], old_last[j], first[k], last[k])) continue;
      // The search goes on after a hit, so further old outputs with this pair are cleared too.
      // With two old (5,0) entries and one new, the first live one keeps its tag and the other is
      // deleted below.
      old_first[j] = old_last[j] = 0;
      if (kept || !RM_is_entity(old[j])) continue;
      RM_replace_object_data(old[j], outputs[k]);
      outputs[k] = old[j];
      reused[j] = kept = true;
    }
    // A curve that took over an old tag is not linked again; only one with a new tag gets a link
    // to the feature here.
    if (!kept) es_dcurve_create_link_rec(outputs[k], eid);
  }
  // Live old outputs that no new curve took over are removed, their link record before the curve
  // itself.
  for (size_t j = 0; j < old.size(); ++j) {
    if (reused[j] || !RM_is_entity(old[j])) continue;
    if (es_dcurve_ask_num_links(old[j]) != 0) es_dcurve_delete_link_rec(old[j]);
    UPDATE_log_entity_to_delete(old[j]);
  }
  // All three arrays restart at length 0 and grow together, so element k of each describes the
  // same output.
  OM_vset_array_length(p, P::offset_curvesAttId, 0, 0);
  OM_vset_array_length(p, P::first_indexAttId, 0, 0);
  OM_vset_array_length(p, P::last_indexAttId, 0, 0);
  for (size_t k = 0; k < outputs.size(); ++k) {
    // Loops are removed before the curve is regenerated and before Direction reads the outputs.
    // The cleaned data goes into the existing curve, so the tag chosen above stays.
    if (RM_ask_entity_type(outputs[k]) == RM_type_spline) {
      tag_t cleaned = 0;
      int status = 0;
      OFFCRV_v13_remove_loops(outputs[k], &cleaned, &status);
      if (cleaned && cleaned != outputs[k]) RM_replace_object_data(outputs[k], cleaned);
    }
    const int at = static_cast<int>(k);
    OM_vset_array_length(p, P::offset_curvesAttId, at + 1, 0);
    OM_set_tag_elem(p, P::offset_curvesAttId, at, outputs[k]);
    DSS_REGEN_regen_object(outputs[k]);
    OM_vset_array_length(p, P::first_indexAttId, at + 1, 0);
    OM_set_tag_elem(p, P::first_indexAttId, at, first[k]);
    OM_vset_array_length(p, P::last_indexAttId, at + 1, 0);
    OM_set_tag_elem(p, P::last_indexAttId, at, last[k]);
  }
  OM_set_int(p, P::offset_curve_directionAttId, Direction(outputs));
  return 0;
}

// The named work list's handle when both lists of a run exist, else 0.
int RunList(const char* name) {
  // Both lists must exist, so a callback arriving when no run has made its lists gets 0 and does
  // nothing.
  if (!name || !wf140(kInputList) || !wf140(kOutputList)) return 0;
  return wf142(name);
}

}  // namespace
}  // namespace offcrv_v13

extern "C" {

int OFFCRV_apply_v13(FEATURE_RECORD* record) {
  using namespace offcrv_v13;
  if (record && SUP_ask_suppress_frec(record)) return 0;
  OFFCRV_feature_parms* p = ParmsOf(record);
  if (!p) return OFFCRV_ERR_no_parms;
  // Declared first and so destroyed last: the work lists are freed before the global curve list is
  // put back, on the early returns as well.
  const LegacyListKeeper keep;
  std::vector<tag_t> inputs;
  if (const int code = Setup(record, p, &inputs)) return code;
  // The lists must exist before Run, because the callbacks write to nothing unless RunList finds
  // both of them.
  const WorkLists lists;
  if (!lists.made()) return OFFCRV_ERR_join;
  const int status = Run();
  FreeWorkCurves(false);
  // This is the code a failed Run reports; the stored outputs are then left as they were, since
  // StoreOutput is not called.
  int result = OFFCRV_ERR_join;
  if (status == 0) result = StoreOutput(record, p, inputs, lists);
  FreeWorkCurves(true);
  return result;
}

void offcrv_ftn_save_tags(const char* name) {
  using namespace offcrv_v13;
  const int list = RunList(name);
  if (!list) return;
  const std::vector<tag_t> curves = LegacyList();
  // The list's layout is the count followed by the tags, so curves 41 and 42 are written as 2, 41,
  // 42. StoreOutput and the replace callback read it back in that order.
  std::vector<int> values{static_cast<int>(curves.size())};
  for (tag_t c : curves) values.push_back(static_cast<int>(c));
  wf243(list);
  wf222(list, static_cast<int>(values.size()), values.data());
}

void offcrv_ftn_replace_tags(const char* name, tag_t old_tag, tag_t new_tag) {
  using namespace offcrv_v13;
  const int list = RunList(name);
  if (!list) return;
  wf243(list);
  int count = 0;
  if (wf212(list, 1, &count) != 0 || count <= 0) return;
  std::vector<int> values(count);
  if (wf212(list, count, values.data()) != 0) return;
  // Only the first match is changed. If the old tag is absent, the same values are written back.
  for (int& v : values)
    if (static_cast<tag_t>(v) == old_tag) {
      v = static_cast<int>(new_tag);
      break;
    }
  wf243(list);
  // Steps past the count, which does not change, so that the tags overwrite the tags: 3, 11, 12,
  // 13 with 12 replaced by 20 becomes 3, 11, 20, 13.
  wf232(list, 1);
  wf222(list, count, values.data());
}

void OFFCRV_v13_register_callbacks(void) {
  using Vorn::System::LibraryCallbackRegistrant;
  // The cast drops the function's signature, so the compiler cannot notice if a callback's
  // parameters stop matching what the library calls.
  LibraryCallbackRegistrant::RegisterInterface("libbrenfold", "offcrv_ftn_save_tags",
                                               reinterpret_cast<void*>(&offcrv_ftn_save_tags));
  LibraryCallbackRegistrant::RegisterInterface("libbrenfold", "offcrv_ftn_replace_tags",
                                               reinterpret_cast<void*>(&offcrv_ftn_replace_tags));
}

}  // extern "C"
