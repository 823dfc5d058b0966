// The sketch intersection curve's parameters: accessors, names, parents,
// checks, the initial loop, deletion and removal, the faces under an
// output curve and the mapping of output curves to a copy's.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "drafter/sketch_cproj.h"
#include "drafter/sketches.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/sketch.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/pattern_support.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "sketch/intersection/intersection_curve_internal.h"
#include "vorn/DOP_location.h"
#include "vorn/DOP_parms.h"
#include "vorn/Sketch/IntersectionCurveParms.h"

namespace Vorn {
namespace Sketch {

namespace intersection_curve {

// Holds the inputs and settings of an intersection curve and answers for them when its feature is
// checked, deleted, patterned or copied. Output curves and their faces are read from track label
// tables, where a target carries an output tag and originations that list source tags; TableOf,
// OutputCurves and FacesOf are the shared way in. Two such tables exist, the current output and
// the loop at the initial location, and deletion treats them differently. For a copied feature,
// SetOutputCurveMap pairs old curves with new ones, first by common face and then by position.
TRACK_label_table* TableOf(IntersectionCurveParms* parms) {
  return parms ? OM::ObjectAs<TRACK_label_table>(parms->get_curve_track_label_table()) : nullptr;
}

// Gives one entry per target, in table order, with NULL_TAG for a target that is null, so
// positions match the table and readers must expect null tags. No table gives an empty list.
std::vector<tag_t> OutputCurves(TRACK_label_table* table) {
  std::vector<tag_t> out;
  if (!table) return out;
  for (TRACK_target_entity* t : table->Targets()) out.push_back(t ? t->OutputTag() : NULL_TAG);
  return out;
}

// Merges the source tags of the originations in first-seen order and drops repeats: lists {7, 9}
// and {9, 4} give {7, 9, 4}. A null target gives an empty list.
std::vector<tag_t> FacesOf(const TRACK_target_entity* target) {
  std::vector<tag_t> faces;
  if (!target) return faces;
  for (int i = 0; i < target->OriginationCount(); ++i)
    if (const TRACK_origination* o = target->Origination(i))
      for (tag_t f : o->SourceTags(0))
        if (std::find(faces.begin(), faces.end(), f) == faces.end()) faces.push_back(f);
  return faces;
}

IntersectionCurveParms* ParmsOf(FEATURE_RECORD* record) {
  return record ? OM::ObjectAs<IntersectionCurveParms>(FREC_ask_parms(record)) : nullptr;
}

// Pairs two ordered lists from both ends inwards and leaves the middle of the longer one unpaired.
// Equal lengths pair one to one, and an empty list gives no pairs. Pairs are appended to out,
// always with the member of a first.
void PairByHalves(const std::vector<tag_t>& a, const std::vector<tag_t>& b, std::vector<std::pair<tag_t, tag_t>>* out) {
  const size_t na = a.size(), nb = b.size();
  if (na == nb) {
    for (size_t i = 0; i < na; ++i) out->push_back({a[i], b[i]});
  } else if (na < nb) {
    // The two halves add up to na, with the odd one in front. For na = 3 and nb = 5, h1 is 2 and
    // h2 is 1, giving a0-b0, a1-b1 and a2-b4, while b2 and b3 stay out.
    const size_t h1 = (na + 1) / 2, h2 = na / 2;
    for (size_t i = 0; i < h1; ++i) out->push_back({a[i], b[i]});
    for (size_t i = 0; i < h2; ++i) out->push_back({a[h1 + i], b[nb - h2 + i]});
  } else {
    // The mirror case: na = 5 and nb = 2 give a0-b0 and a4-b1.
    const size_t h1 = (nb + 1) / 2, h2 = nb / 2;
    for (size_t i = 0; i < h1; ++i) out->push_back({a[i], b[i]});
    for (size_t i = 0; i < h2; ++i) out->push_back({a[na - h2 + i], b[h1 + i]});
  }
}

}  // namespace intersection_curve

namespace {

using intersection_curve::FacesOf;
using intersection_curve::OutputCurves;
using intersection_curve::TableOf;

// The length includes the closing zero, so memcpy ends the copy properly. The text must not be
// null.
char* Copy(const char* text) {
  const size_t n = std::strlen(text) + 1;
  char* out = static_cast<char*>(SM_alloc_persistent(n));
  std::memcpy(out, text, n);
  return out;
}

template <class T>
void SetPlain(IntersectionCurveParms* p, T* member, T value) {
  // The object is logged before the member changes, and the flag keeps a logged object from being
  // logged again. Plain members should be set through here and not assigned directly.
  if (!(p->GetOmFlags() & OM::ObjectFlagLogged)) OM__log(p);
  *member = value;
}

}  // namespace

char* IntersectionCurveParms::ask_journal_class_name() { return Copy("SketchIntersectionCurve"); }
void IntersectionCurveParms::ask_icon(const char** icon) { *icon = "intersect_curve"; }
char* IntersectionCurveParms::ask_name_prefix() { return Copy("Intersection Curve"); }

// This host keeps no owning feature of a feature: nothing to ask.
bool IntersectionCurveParms::AllowEditInNoHistory() { return false; }

void IntersectionCurveParms::SetFaceCollector(SC_collector* c) { OM::SetReferencedObject(this, m_faceCollectorAttId, c); }
SC_collector* IntersectionCurveParms::GetFaceCollector() const {
  return OM::AskPointerAs<SC_collector>(this, m_faceCollectorAttId);
}
void IntersectionCurveParms::SetPlacementFace(FACE_REFERENCE* f) {
  OM::SetReferencedObject(this, m_placementFaceAttId, f);
}
FACE_REFERENCE* IntersectionCurveParms::GetPlacementFace() const {
  return OM::AskPointerAs<FACE_REFERENCE>(this, m_placementFaceAttId);
}
// The cast is needed because T is deduced from both the member and the value, and the two must
// agree.
void IntersectionCurveParms::SetJoinOption(bool v) { SetPlain(this, &m_joinOption, logical(v)); }
bool IntersectionCurveParms::GetJoinOption() const { return m_joinOption; }
void IntersectionCurveParms::SetFillHoleOption(bool v) { SetPlain(this, &m_fillHole, logical(v)); }
bool IntersectionCurveParms::GetFillHoleOption() const { return m_fillHole; }
// Reals are written by attribute id and need no SetPlain; the getter reads the member itself.
void IntersectionCurveParms::SetDistTolerance(double v) { OM_set_real(this, m_distToleranceAttId, v); }
double IntersectionCurveParms::GetDistTolerance() const { return m_distTolerance; }
void IntersectionCurveParms::SetAngTolerance(double v) { OM_set_real(this, m_angToleranceAttId, v); }
double IntersectionCurveParms::GetAngTolerance() const { return m_angTolerance; }
void IntersectionCurveParms::SetCurveFitOption(int v) { SetPlain(this, &m_curveFitOption, v); }
int IntersectionCurveParms::GetCurveFitOption() const { return m_curveFitOption; }
void IntersectionCurveParms::SetParameterAtInitialLocation(double v) {
  OM_set_real(this, m_parameterAtInitialLocationAttId, v);
}
double IntersectionCurveParms::GetParameterAtInitialLocation() const { return m_parameterAtInitialLocation; }
void IntersectionCurveParms::SetParameterAtOldLocation(double v) { OM_set_real(this, m_parameterAtOldLocationAttId, v); }
double IntersectionCurveParms::GetParameterAtOldLocation() const { return m_parameterAtOldLocation; }
TRACK_label_table* IntersectionCurveParms::GetLoopAtInitialLocation() const {
  return OM::AskPointerAs<TRACK_label_table>(this, m_initialLoopDataAttId);
}

// The plane is kept as six reals, origin in 0 to 2 and normal in 3 to 5: origin (1,2,3) with
// normal (0,0,1) is stored as 1, 2, 3, 0, 0, 1. The getter relies on the same layout, so change
// both together.
void IntersectionCurveParms::SetPlaneAtInitialLocation(PLN3_s plane) {
  for (int i = 0; i < 3; ++i) {
    OM_set_real_elem(this, m_planeAtInitialLocationAttId, i, plane.origin[i]);
    OM_set_real_elem(this, m_planeAtInitialLocationAttId, 3 + i, plane.normal[i]);
  }
}

void IntersectionCurveParms::GetPlaneAtInitialLocation(PLN3_s* plane) const {
  for (int i = 0; i < 3; ++i)
    plane->origin[i] = m_planeAtInitialLocation[i], plane->normal[i] = m_planeAtInitialLocation[3 + i];
}

// Replaces the stored loop and disposes of the old one together with its curves; null just clears
// it. The table passed in must not be the one already held, since that one is deleted first.
void IntersectionCurveParms::SetLoopAtInitialLocation(TRACK_label_table* table) {
  if (TRACK_label_table* old = GetLoopAtInitialLocation()) {
    // The curves are listed while the old table still exists, and the pointer is cleared before
    // the table is deleted so that it never refers to a deleted object.
    for (tag_t curve : OutputCurves(old))
      if (curve) UPDATE_log_entity_to_delete(curve);
    OM_set_pointer(this, m_initialLoopDataAttId, nullptr);
    OM_delete_object(old);
  }
  if (table) OM::SetReferencedSubObject(this, m_initialLoopDataAttId, table);
}

int IntersectionCurveParms::GetName(char** name) {
  *name = SM_string_copy("Intersection Curve");
  return 0;
}

// Reports the face reference with the feature that owns it, and the collector with its own
// parents. An input that is not set is skipped.
int IntersectionCurveParms::GetParents(int, OM::Set* set) {
  if (FACE_REFERENCE* face = GetPlacementFace()) {
    OM_insert_into_tag_set(set, OM_ask_object_tag(face));
    if (FEATURE_RECORD* owner = FREF_ask_frec_of_fref(face)) OM_insert_into_tag_set(set, OM_ask_object_tag(owner));
  }
  if (SC_collector* collector = GetFaceCollector()) {
    OM_insert_into_tag_set(set, OM_ask_object_tag(collector));
    SC_collector_ask_parents(collector, set);
  }
  return 0;
}

int IntersectionCurveParms::ProcessDeleteLinks(bool process, OM::Set* deleted) {
  FACE_REFERENCE* face = GetPlacementFace();
  SC_collector* collector = GetFaceCollector();
  // Losing either input takes the owning feature along, whatever the value of process. The tables
  // are then left alone, as the whole feature is going.
  if ((face && deleted->IsMember(face)) || (collector && deleted->IsMember(collector))) {
    if (OM::Object* owner = OM_ask_owner(this)) deleted->Insert(owner);
    return 0;
  }
  if (!process) return 0;
  // The feature survives here, so both tables, the output and the initial loop, drop their links
  // to deleted objects before their tracking data is cleaned up.
  for (TRACK_label_table* table : {TableOf(this), GetLoopAtInitialLocation()}) {
    if (!table) continue;
    table->ProcessDeleteLinks(deleted);
    table->cleanup_tracking_data();
  }
  return 0;
}

int IntersectionCurveParms::AskRmChildren(OM::Set** set) {
  // A set passed in is added to; otherwise one is created, so the caller gets a set even when
  // there are no curves. Curves of the initial loop are not reported.
  if (!*set) *set = OM_create_tag_set();
  for (tag_t curve : OutputCurves(TableOf(this)))
    if (curve) OM_insert_into_tag_set(*set, curve);
  return 0;
}

int IntersectionCurveParms::Check(OM::OM_check_control_s* control) {
  int result = 0;
  if (!GetPlacementFace()) {
    OM_check_message(control, " Intersection Curve Parms: &%p has no placement face.\n", static_cast<void*>(this));
    // No return yet, so that a missing collector is reported in the same run. The result is 0 only
    // when both inputs are present.
    result = 5;
  }
  if (!GetFaceCollector()) {
    OM_check_message(control, " Intersection Curve Parms: &%p has no faces to intersect.\n",
                     static_cast<void*>(this));
    return 5;
  }
  return result;
}

void IntersectionCurveParms::DeleteParms(int mode) {
  if (SC_collector* collector = GetFaceCollector()) UPDATE_log_object_to_delete(collector);
  // The collector and the initial loop go in every mode; the mode decides only what becomes of the
  // output curves and their table.
  SetLoopAtInitialLocation(nullptr);
  if (mode == 1) {
    std::vector<tag_t> curves = OutputCurves(TableOf(this));
    if (curves.empty()) return;
    int n = 0;
    PoolArray<tag_t> systems;
    // Only the first curve is asked, and its answer decides for the whole list. Exactly one system
    // means the curves are released from it and kept; none or several means they are deleted.
    CS2_ask_assoc_cs(curves[0], &n, systems.out());
    if (n == 1) {
      // The curves stay as plain sketch geometry.
      CS2_delink_geom_from_cs(systems[0], curves.data(), static_cast<int>(curves.size()), true);
    } else {
      for (tag_t c : curves)
        if (c) UPDATE_log_entity_to_delete(c);
    }
  } else if (mode == 0) {
    if (OM::Object* table = get_curve_track_label_table()) {
      // Detached first, so the parameters do not point at a deleted table. The output curves
      // themselves are not touched in this mode.
      set_curve_track_label_table(nullptr);
      OM_delete_object(table);
    }
  }
}

// Appends to faces without clearing it. The source tags are face references, and one that does not
// resolve to a model face is left out.
void IntersectionCurveParms::GetUnderlyingFacesOfCurve(tag_t curve, std::vector<tag_t>& faces) {
  TRACK_label_table* table = TableOf(this);
  if (!table) return;
  for (TRACK_target_entity* t : table->Targets()) {
    if (!t || t->OutputTag() != curve) continue;
    for (tag_t ref : FacesOf(t)) {
      auto* fref = OM::TagAs<FACE_REFERENCE>(ref);
      if (const tag_t face = fref ? FREF_ask_wb_eid_of_fref(fref) : NULL_TAG) faces.push_back(face);
    }
    // The first target with this output tag settles the answer; later ones are not read.
    return;
  }
}

// Adds one entry in any case, with NULL_TAG when there is no collector. An owner displayed as
// "Curve A" gives the text "Face set for Curve A"; without an owner the text is empty.
void IntersectionCurveParms::AskPatternReusableParents(std::vector<PatternDataReuse>& out) const {
  std::string text = "Face set for";
  auto* owner = OM::ObjectAs<FEATURE_RECORD>(OM_ask_owner(this));
  if (owner) {
    PoolArray<char> name(FREC_ask_displayed_name(owner));
    text += " ";
    text += name.get() ? name.get() : "";
  } else {
    text.clear();
  }
  SC_collector* collector = GetFaceCollector();
  out.push_back({collector ? OM_ask_object_tag(collector) : NULL_TAG, text, 2});
}

// Fills map with pairs of source curve and target curve. The source parameters and map are
// required, while second and the target may be missing, in which case the steps that need them are
// skipped.
void IntersectionCurveParms::SetOutputCurveMap(FEATURE_RECORD* source, OM_tag_map* map, OM_tag_map* second,
                                               FEATURE_RECORD* target) {
  IntersectionCurveParms* from = intersection_curve::ParmsOf(source);
  IntersectionCurveParms* to = intersection_curve::ParmsOf(target);
  if (!from || !map) return;
  TRACK_label_table* sourceTable = TableOf(from);
  TRACK_label_table* targetTable = TableOf(to);
  const std::vector<tag_t> sourceCurves = OutputCurves(sourceTable), targetCurves = OutputCurves(targetTable);
  // Old entries go before new pairs are made, since a leftover one would be picked up by the
  // lookup in the last loop.
  if (targetTable) {
    for (tag_t c : sourceCurves) OM_delete_from_tag_map(map, c);
    if (second)
      for (tag_t c : targetCurves) OM_delete_from_tag_map(second, c);
  }
  // A sketch on a path (the sketch of the curves): the copy starts where
  // the copy of its path datum is.
  const tag_t sketch = SKET_ask_parent_sketch(sourceCurves.empty() ? NULL_TAG : sourceCurves[0]);
  FEATURE_RECORD* dop = nullptr;
  if (sketch) SKET_ask_slave_dop(sketch, &dop, nullptr);
  if (dop && to) {
    auto* mapped = OM::TagAs<FEATURE_RECORD>(OM_lookup_in_tag_map(map, OM_ask_object_tag(dop)));
    auto* parms = mapped ? OM::ObjectAs<DOP_parms>(FREC_ask_parms(mapped)) : nullptr;
    DOP_location* location = parms ? parms->ask_location() : nullptr;
    if (EXP_expression* e = location ? location->ask_arc_percentage_expression() : nullptr) {
      // The expression is a percentage and the parameter a fraction: 25 becomes 0.25. Both
      // locations get the same value, so the copy starts with no difference between them.
      const double at = 0.01 * EXP_ask_value_of_exp(e);
      to->SetParameterAtInitialLocation(at);
      to->SetParameterAtOldLocation(at);
    }
  }
  // Comes after the path parameters, which are set even when the target has no output table yet.
  if (!targetTable) return;
  std::vector<tag_t> matchedSource, matchedTarget;
  if (SC_collector* collector = from->GetFaceCollector()) {
    int n = 0;
    PoolArray<tag_t> faces;
    SC_collector_ask_inputs(collector, &n, faces.out());
    for (int i = 0; i < n; ++i) {
      // The map must already lead from a source face to its copy; a face without one cannot match
      // curves and is passed over.
      const tag_t g = OM_lookup_in_tag_map(map, faces[i]);
      if (!g) continue;
      tag_t a = NULL_TAG, b = NULL_TAG;
      // Takes the first source curve that came from this face, then below the first target curve
      // that came from the face's copy. Both must be found for a pair.
      for (TRACK_target_entity* t : sourceTable ? sourceTable->Targets() : std::vector<TRACK_target_entity*>{}) {
        const std::vector<tag_t> f = FacesOf(t);
        if (std::find(f.begin(), f.end(), faces[i]) != f.end()) {
          a = t->OutputTag();
          break;
        }
      }
      for (TRACK_target_entity* t : targetTable->Targets()) {
        const std::vector<tag_t> f = FacesOf(t);
        if (std::find(f.begin(), f.end(), g) != f.end()) {
          b = t->OutputTag();
          break;
        }
      }
      if (!a || !b) continue;
      matchedSource.push_back(a);
      matchedTarget.push_back(b);
      OM_insert_into_tag_map(map, a, b);
    }
  }
  // What no face could match is paired by position, so both lists keep table order and leave out
  // null tags. With 5 source curves of which 2 matched, 3 go on to PairByHalves.
  std::vector<tag_t> restA, restB;
  for (tag_t c : sourceCurves)
    if (c && std::find(matchedSource.begin(), matchedSource.end(), c) == matchedSource.end()) restA.push_back(c);
  for (tag_t c : targetCurves)
    if (c && std::find(matchedTarget.begin(), matchedTarget.end(), c) == matchedTarget.end()) restB.push_back(c);
  std::vector<std::pair<tag_t, tag_t>> pairs;
  intersection_curve::PairByHalves(restA, restB, &pairs);
  for (const auto& [a, b] : pairs) OM_insert_into_tag_map(map, a, b);
  // Runs once all pairs are in the map, so curves paired by either way pass their reference state
  // on to their copies. Unpaired curves are skipped.
  for (tag_t c : sourceCurves) {
    const tag_t mapped = c ? OM_lookup_in_tag_map(map, c) : NULL_TAG;
    if (mapped && SKET_is_reference(0, c)) SKET_set_reference_state(0, &mapped, 1, true);
  }
}

}  // namespace Sketch
}  // namespace Vorn
