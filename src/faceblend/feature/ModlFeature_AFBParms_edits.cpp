// The face blend's feature methods that edit or copy: expressions and their
// names, checks, part conversion, deletion, copy and derive, the collectors'
// output and the navigator folders.

#include <algorithm>
#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/so.h"
#include "document/update.h"
#include "faceblend/feature/afb_parms_internal.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/meta_features.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vorn/MODL_law.h"
#include "vorn/ModlFeature/AFBTrimObject.h"
#include "vorn/ModlFeature/AFBWashoutObject.h"

namespace Vorn::ModlFeature {

using afb::InSet;
using afb::ParmsOf;

namespace {

// Appends the entries of a law's expressions; the law's arrays are released.
void AppendLawExps(MODL_law* law, std::vector<EXP_expression*>& exps, std::vector<std::string>& names) {
  // A law that is absent adds nothing, so callers can pass their getters' results untested.
  if (!law) return;
  EXP_expression** e = nullptr;
  char** n = nullptr;
  int count = 0;
  MODL_law_ask_pm_exp(law, &e, &n, &count);
  for (int i = 0; i < count; ++i) {
    exps.push_back(e[i]);
    // An expression without a name gets an empty string, so exps and names keep the same length
    // and index.
    names.emplace_back(n && n[i] ? n[i] : "");
    if (n) SM_free(n[i]);
  }
  // Only the arrays are released; the expressions belong to the law and go on living in exps.
  SM_free(e);
  SM_free(n);
}

void Rename(std::vector<std::string>& names, size_t from, const char* format) {
  // Renames the tail that starts at from and counts from 1. With from = 2, four names and the
  // format "Base Radius %d", entries 2 and 3 become "Base Radius 1" and "Base Radius 2".
  for (size_t i = from; i < names.size(); ++i) {
    char* text = SM_sprintf(format, int(i - from + 1));
    names[i] = text;
    SM_free(text);
  }
}

// Gives the caller's arrays: SM memory, each name its own string.
void HandOut(const std::vector<EXP_expression*>& exps, const std::vector<std::string>& names,
             EXP_expression*** outExps, char*** outNames, int* count) {
  const int n = int(exps.size());
  *count = n;
  *outExps = nullptr;
  *outNames = nullptr;
  // An empty list gives two null arrays and count 0, with no allocation for the caller to release.
  if (n == 0) return;
  *outExps = static_cast<EXP_expression**>(SM_alloc(sizeof(EXP_expression*) * n));
  *outNames = static_cast<char**>(SM_alloc(sizeof(char*) * n));
  for (int i = 0; i < n; ++i) {
    (*outExps)[i] = exps[i];
    (*outNames)[i] = SM_string_copy(names[i].c_str());
  }
}

// Whether the copy's side is reversed against the source's: the pick point
// service answers for a pair of collectors, planes or faces.
bool ReversalOf(tag_t source, tag_t copy, bool* reversed) {
  // When the service cannot answer, false is returned and *reversed keeps its old value, so
  // callers must test the result before they use it.
  double point[3] = {0, 0, 0};
  int side = 0, flag = 0;
  if (!CMCP_ask_object_pick_point(source, copy, point, &side, &flag)) return false;
  *reversed = flag == 1;
  return true;
}

}  // namespace

// --- expressions ---------------------------------------------------------

int AFBParms::AskLawParmsExps(MODL_law* law, EXP_expression*** exps, char*** names, int* count) {
  // Without a law the caller's arrays stay exactly as they were. Otherwise they are replaced by
  // longer ones, so old pointers into them are no longer valid.
  if (!law) return 0;
  std::vector<EXP_expression*> e(*exps, *exps + *count);
  std::vector<std::string> n;
  for (int i = 0; i < *count; ++i) n.emplace_back((*names)[i] ? (*names)[i] : "");
  AppendLawExps(law, e, n);
  // The names were copied into n above, so the old strings and arrays can go before HandOut
  // allocates the new ones. Freeing them earlier would leave the copy reading released memory.
  for (int i = 0; i < *count; ++i) SM_free((*names)[i]);
  SM_free(*exps);
  SM_free(*names);
  HandOut(e, n, exps, names, count);
  return 0;
}

int AFBParms::AskExps(FEATURE_RECORD*, EXP_expression*** exps, char*** names, int* count) {
  std::vector<EXP_expression*> e;
  std::vector<std::string> n;
  auto law = [&](MODL_law* l, const char* format) {
    // The size before the append marks where this law's names start, so the numbering restarts for
    // each law. If the base law gives two entries, the next law starts at from = 2 and its first
    // name ends in 1 again.
    const size_t from = e.size();
    AppendLawExps(l, e, n);
    Rename(n, from, format);
  };
  auto single = [&](EXP_expression* x, const char* name) {
    // Expressions that are not set are left out altogether; the list has no empty places.
    if (!x) return;
    e.push_back(x);
    n.emplace_back(name);
  };
  law(GetBaseRadiusLawParms(), "Base Radius %d");
  law(GetCenterRadiusLawParms(), "Center Radius %d");
  // The single chord length belongs to versions below 90. The chord length laws are asked in every
  // version and add nothing when absent.
  if (m_algorithmVersion < 90) single(GetChordLength(), "Chord Length");
  law(GetChordLengthLawParms(), "Chord Length %d");
  law(GetCenterChordLengthLawParms(), "Center Radius %d");
  if (m_algorithmVersion >= 90) {
    single(GetStartTangentMagnitude(), "Start Tangent Magnitude");
    single(GetEndTangentMagnitude(), "End Tangent Magnitude");
  }
  // The scaling factor shows up only while its washout is switched on; a switched off washout
  // keeps the expression but does not list it.
  if (AFBWashoutObject* w = GetStartWashout(); w && w->m_createWashout)
    single(w->GetScalingFactor(), "Start Washout Scaling");
  if (AFBWashoutObject* w = GetEndWashout(); w && w->m_createWashout)
    single(w->GetScalingFactor(), "End Washout Scaling");
  HandOut(e, n, exps, names, count);
  return 0;
}

// --- check -------------------------------------------------------------------

int AFBParms::Check(FEATURE_RECORD*, OM::OM_check_control_s* control) {
  // Findings reach the caller through control; the method's own result is 0 in every case.
  auto refs = [&](OM::AttributeId attribute) { OM_check_referenced_objects(this, attribute, control, 0, 5); };
  // As the messages below show, 0 stands for rolling ball, 1 for spine curve and 2 for vector
  // alignment.
  const int alignment = m_sectionAlignmentMethod;
  if (alignment == 1) refs(m_spineCurveAttId);
  // A missing vector is reported with 5, a reference that is merely not needed with 4.
  if (alignment == 2 && !m_smartVector)
    OM_check_message_with_severity(control, this, m_smartVectorAttId, 5, "No vector for vector alignment method.");
  // A leftover spine curve is reported but not removed. The message depends on the method in use,
  // because both other methods can do without the curve.
  if (alignment != 1 && m_spineCurve)
    OM_check_message_with_severity(control, this, m_spineCurveAttId, 4,
                                   alignment != 0 ? "AFBParms::m_spineCurve is not needed for Vector Alignment."
                                                  : "AFBParms::m_spineCurve is not needed for Rolling Ball Alignment.");
  if (alignment != 2 && m_smartVector)
    OM_check_message_with_severity(
        control, this, m_smartVectorAttId, 4,
        alignment != 0 ? "AFBParms::m_smartVector is not needed for Spine Curve Alignment."
                       : "AFBParms::m_smartVector is not needed for Rolling Ball Alignment.");
  refs(m_baseRadiusLawParmsAttId);
  refs(m_centerRadiusLawParmsAttId);
  // The same split at 90 as in AskExps: below it the one chord length expression, from it on the
  // laws and the tangent magnitudes.
  if (m_algorithmVersion < 90) {
    refs(m_chordLengthAttId);
  } else {
    refs(m_chordLengthLawParmsAttId);
    refs(m_centerChordLengthLawParmsAttId);
    refs(m_startTangentMagnitudeAttId);
    refs(m_endTangentMagnitudeAttId);
  }
  return 0;
}

// --- part conversion ---------------------------------------------------------

// An old part's constant chord length becomes the chord length law: the
// constant law of that length (a law of two points running to 0 would taper
// the chord away).
int AFBParms::FMIPartConvert(FEATURE_RECORD* record, int version) {
  // Works on the parameters of the record passed in, which need not be this object.
  AFBParms* p = ParmsOf(record);
  if (!p) return 0;
  EXP_expression* chord = p->GetChordLength();
  // Conversion applies to parts below version 49 with tangent line method 1 and a chord length.
  // Version 48 is converted, 49 is left alone, and so is a feature already converted, since its
  // chord length is gone.
  if (version >= 49 || p->m_tangentLineMethod != 1 || !chord) return 0;
  OM_set_pointer(p, m_chordLengthAttId, nullptr);
  // One expression with one value gives the constant law. The local pointer keeps the expression
  // at hand although the attribute no longer refers to it.
  EXP_expression* exps[1] = {chord};
  const double values[1] = {EXP_ask_value_of_exp(chord)};
  int error = 0;
  MODL_law_t_data* td = MODL_law_smp_td(1, exps, values, &error);
  if (!td) return 0;
  // These fields must be set before MODL_law_td_2_pm, which releases td.
  td->record = record;
  td->algorithm_version = p->m_algorithmVersion;
  auto* law = OM::ObjectAs<MODL_law>(CM_create_object(MODL_law::ThisClassId));
  if (!law) {
    // No law took td over, so it is freed here.
    MODL_law_td_free(td);
    return 0;
  }
  MODL_law_td_2_pm(td, law);  // frees the record
  p->SetChordLengthLawParms(law);
  return 0;
}

// --- deletion ---------------------------------------------------------------

int AFBParms::DeleteParms(FEATURE_RECORD* record) {
  // Each slot is cleared through its setter before the array shrinks to length 0. The count is
  // passed in by value, so the loop bound does not move.
  auto faces = [&](int n, void (AFBParms::*set)(int, OM::Object*), void (AFBParms::*length)(int),
                   OM::AttributeId id) {
    for (int i = 0; i < n; ++i) (this->*set)(i, nullptr);
    (this->*length)(0);
    OM_set_array_length(this, id, 0);
  };
  auto collector = [&](tag_t& member, OM::AttributeId id) {
    // The collector may already be on the delete list through another route; the test keeps it
    // from being logged twice. The tag is cleared either way.
    if (member && !UPDATE_is_entity_logged_to_delete(member)) UPDATE_log_entity_to_delete(member);
    OM_set_tag(this, id, 0);
  };
  faces(GetNumLeftFaces(), &AFBParms::SetLeftFace, &AFBParms::SetNumLeftFaces, m_leftFacesAttId);
  collector(m_leftFaceCollector, m_leftFaceCollectorAttId);
  faces(GetNumRightFaces(), &AFBParms::SetRightFace, &AFBParms::SetNumRightFaces, m_rightFacesAttId);
  collector(m_rightFaceCollector, m_rightFaceCollectorAttId);
  if (m_spineCurve) {
    if (!UPDATE_is_object_logged_to_delete(m_spineCurve)) UPDATE_log_object_to_delete(m_spineCurve);
    SetSpineCurve(nullptr);
  }
  for (int i = 0; i < GetNumTools(); ++i)
    if (BREF* tool = GetTool(i)) {
      // The link from the tool back to the record goes first, while GetTool still returns the
      // tool; then the slot is emptied. The array is shortened only after the loop, so the indices
      // hold.
      BREF_remove_meta_frec_of_bref(tool, record);
      SetTool(i, nullptr);
    }
  SetNumTools(0);
  auto law = [&](MODL_law* l, void (AFBParms::*set)(OM::Object*)) {
    if (!l) return;
    // The order matters: links are fixed up while the law is still attached, then the parameters
    // let go of it, and only then is it freed, so no member points to released memory.
    MODL_law_fix_up_links(2, record, l);
    (this->*set)(nullptr);
    MODL_law_pm_free(l);
  };
  law(GetBaseRadiusLawParms(), &AFBParms::SetBaseRadiusLawParms);
  law(GetCenterRadiusLawParms(), &AFBParms::SetCenterRadiusLawParms);
  law(GetChordLengthLawParms(), &AFBParms::SetChordLengthLawParms);
  law(GetCenterChordLengthLawParms(), &AFBParms::SetCenterChordLengthLawParms);
  SetChordLength(nullptr);
  SetMinimumRadius(nullptr);
  SetStartTangentMagnitude(nullptr);
  SetEndTangentMagnitude(nullptr);
  auto washout = [&](AFBWashoutObject* w, void (AFBParms::*set)(OM::Object*)) {
    if (!w) return;
    // The same pattern as for the laws: drop the expression link, detach the object from the
    // parameters, delete it last. The setter passed in only serves to choose between the two
    // attributes.
    w->SetScalingFactor(nullptr);
    OM_set_pointer(this, set == &AFBParms::SetStartWashout ? m_startWashoutAttId : m_endWashoutAttId, nullptr);
    OM_delete_object(w);
  };
  washout(GetStartWashout(), &AFBParms::SetStartWashout);
  washout(GetEndWashout(), &AFBParms::SetEndWashout);
  return 0;
}

int AFBParms::ProcessDeleteLinks(FEATURE_RECORD* record, bool apply, OM::Set* deleted) {
  if (!record || !deleted) return 0;
  // Two cases. While the record is not in the set, this finds out whether a lost input forces the
  // record to go too. Once it is in the set, the other branch cleans up the faces and label
  // tables.
  if (!InSet(deleted, record->GetTag())) {
    auto claim = [&](tag_t collector, void (AFBParms::*clear)(tag_t)) {
      if (!InSet(deleted, collector)) return;
      // The record joins the set even when apply is false, so a dry run reports the same
      // consequence; only the clearing of links waits for apply.
      OM_insert_into_set(deleted, record);
      if (apply) (this->*clear)(0);
    };
    claim(m_leftFaceCollector, &AFBParms::SetLeftFaceCollector);
    claim(m_rightFaceCollector, &AFBParms::SetRightFaceCollector);
    // Losing the spine curve does not take the feature along; the link is cleared and the record
    // stays out of the set.
    if (m_spineCurve && InSet(deleted, m_spineCurve) && apply) SetSpineCurve(nullptr);
    for (int i = 0; i < GetNumberOfTrimObjects(); ++i) {
      AFBTrimObject* t = GetTrimObject(i);
      if (!t) continue;
      if (t->m_trimFaceCollector) {
        if (InSet(deleted, t->m_trimFaceCollector)) {
          OM_insert_into_set(deleted, record);
          if (apply) t->SetTrimFaceCollector(0);
        }
      } else if (t->m_trimPlane) {
        // A lost trim plane is cleared without claiming the record, unlike a lost face or edge
        // collector. A plane for which SO_is_so holds is left in place.
        if (!SO_is_so(t->m_trimPlane) && InSet(deleted, t->m_trimPlane) && apply) t->SetTrimPlane(0);
      } else if (t->m_trimEdgeCollector && InSet(deleted, t->m_trimEdgeCollector)) {
        OM_insert_into_set(deleted, record);
        if (apply) t->SetTrimEdgeCollector(0);
      }
    }
    if (apply && m_sewAllFaces)
      for (int i = GetNumTools() - 1; i >= 0; --i) {
        BREF* tool = GetTool(i);
        if (tool && BREF_is_body_valid_wrt_frec(record, tool, deleted)) {
          OM_remove_elems(this, m_toolsAttId, i, 1);
          BREF_remove_meta_frec_of_bref(tool, record);
          FREC_log_bref_features_to_update(record, tool);
        }
      }
    return 0;
  }
  if (!apply) return 0;
  // Runs from the end because removing an element shifts the later ones down. With faces 1 and 2
  // of four to go, an upward loop would remove 1, find the old 2 in its place and step past it.
  auto drop = [&](int n, FACE_REFERENCE* (AFBParms::*face)(int) const, OM::AttributeId id) {
    for (int i = n - 1; i >= 0; --i)
      if (InSet(deleted, (this->*face)(i))) OM_remove_elems(this, id, i, 1);
  };
  drop(GetNumLeftFaces(), &AFBParms::GetLeftFace, m_leftFacesAttId);
  drop(GetNumRightFaces(), &AFBParms::GetRightFace, m_rightFacesAttId);
  for (TRACK_label_table* table : {GetFaceTrackLabelTable(), GetEdgeTrackLabelTable()})
    if (table) {
      // The table drops its links to deleted objects first and is then made ready for matching
      // again with what remains.
      table->ProcessDeleteLinks(deleted);
      table->PrepareForMatching();
    }
  return 0;
}

int AFBParms::DeleteWithParents(FEATURE_RECORD*, OM::Set* set, bool apply, bool* deleted) {
  // The feature never asks to be deleted here: the answer is false, and the only effect is that
  // tools in the set leave the array. That happens when sewing is on and apply is set.
  if (deleted) *deleted = false;
  if (apply && m_sewAllFaces && set)
    for (int i = GetNumTools() - 1; i >= 0; --i)
      if (InSet(set, GetTool(i))) OM_remove_elems(this, m_toolsAttId, i, 1);
  return 0;
}

// --- copy and derive ---------------------------------------------------------

int AFBParms::CopyFrec(FEATURE_RECORD*, CMCP_closure* closure, FEATURE_RECORD* copy) {
  // The copy must already carry face blend parameters; the subobjects are filled in by the closure
  // afterwards.
  AFBParms* c = ParmsOf(copy);
  if (!c) return afb::kNoRecord;
  const int code = CMCP_copy_subobject(c, closure);
  if (code != 0) return code;
  // The tables of the copy are prepared again, since they came over with the rest of the
  // subobjects.
  for (TRACK_label_table* table : {c->GetFaceTrackLabelTable(), c->GetEdgeTrackLabelTable()})
    if (table) table->PrepareForMatching();
  // One variable serves all the queries below. ReversalOf writes it only when it succeeds, and
  // each setter runs only after success, so a failed query cannot pass on the answer of an earlier
  // one.
  bool reversed = false;
  if (m_leftFaceCollector && c->m_leftFaceCollector &&
      ReversalOf(m_leftFaceCollector, c->m_leftFaceCollector, &reversed))
    c->SetReverseLeftNormal(reversed);
  if (m_rightFaceCollector && c->m_rightFaceCollector &&
      ReversalOf(m_rightFaceCollector, c->m_rightFaceCollector, &reversed))
    c->SetReverseRightNormal(reversed);
  // The smaller count bounds the loop, since GetTrimObject raises past the end of either array.
  const int n = std::min(GetNumberOfTrimObjects(), c->GetNumberOfTrimObjects());
  for (int i = 0; i < n; ++i) {
    AFBTrimObject* s = GetTrimObject(i);
    AFBTrimObject* t = c->GetTrimObject(i);
    if (!s || !t) continue;
    bool ok = false;
    // The face collector with its cap flag goes first, and the plane is tried only if that pair is
    // not in use. With neither, ok stays false and the copied direction remains.
    if (t->m_trimFaceCollector && t->m_useFaceCapBlend)
      ok = ReversalOf(s->m_trimFaceCollector, t->m_trimFaceCollector, &reversed);
    else if (t->m_trimPlane && t->m_usePlaneCapBlend)
      ok = ReversalOf(s->m_trimPlane, t->m_trimPlane, &reversed);
    if (ok) t->SetReverseTrimDirection(reversed);
  }
  return 0;
}

int AFBParms::DeriveFrec(FEATURE_RECORD* source, FEATURE_RECORD* derived, CMCP_closure* closure) {
  // The derive step of the general parameters class runs first; the code below relies on it having
  // given the derived record its parameters.
  const int code = FMI_invoke_derive_as_class(source, FEATURE_PARMSClassId, derived, closure);
  if (code != 0) return code;
  AFBParms* d = ParmsOf(derived);
  if (!d) return afb::kNoRecord;
  d->SetIsDerivedFrec(true);
  MODL_law* base = GetBaseRadiusLawParms();
  SC_section* spine = base ? base->GetSmartSpinePointsSpine() : nullptr;
  // Only rolling ball alignment, value 0, gets a stored direction, and only if the base radius law
  // supplies a spine.
  if (m_sectionAlignmentMethod == 0 && spine) {
    int n = 0;
    PoolArray<tag_t> curves;
    PoolArray<logical> reversed;
    SC_section_ask_output_curves(spine, &n, curves.out(), reversed.out());
    if (n > 0 && curves.get()) {
      CurveRecord curve(evcrvu(curves.get()[0]));
      double limits[2] = {0, 0}, point[6] = {0, 0, 0, 0, 0, 0};
      // Evaluates the first spine curve at its lower limit with one derivative. point[0..2] then
      // holds the position and point[3..5] the tangent, which is the part used below.
      if (curve.get() && evcrvp(curve.get(), limits) == 0 && evcrve(curve.get(), 1, limits[0], point) == 0) {
        const double* m = closure ? closure->Motion() : nullptr;
        double dir[3] = {point[3], point[4], point[5]};
        // The closure's motion turns the tangent. Indices 3, 7 and 11 onwards are left out,
        // because a direction is rotated but not moved. A tangent of (1, 0, 0) becomes (m[0],
        // m[1], m[2]). Without a motion the tangent is used as it is.
        if (m)
          for (int j = 0; j < 3; ++j) dir[j] = point[3] * m[j] + point[4] * m[4 + j] + point[5] * m[8 + j];
        double unit[3] = {0, 0, 0};
        // The direction is stored only if Math::unit succeeds within the length tolerance;
        // otherwise the derived feature keeps what it had.
        if (Math::unit(dir, EQ_ask_length_tolerance(), unit)) d->SetDerivedSpineDir(unit);
      }
    }
  }
  const bool same = AreFaceCollectorsIdentical(m_leftFaceCollector, d->m_leftFaceCollector) &&
                    AreFaceCollectorsIdentical(m_rightFaceCollector, d->m_rightFaceCollector);
  // Both sides must match for kSameCollectors. That nonzero value is an answer about the
  // collectors, not a failure; the derived record is complete by then.
  return same ? afb::kSameCollectors : 0;
}

// --- collector output ---------------------------------------------------------

int AFBParms::PopulateParmsFromSC(FEATURE_RECORD*, SC_collector*, OM::AttributeId attribute, OM::Object*, int count1,
                                  unsigned* tags1, int, unsigned*) {
  OM::AttributeId faces;
  int current = 0;
  // The attribute tells which collector has new output and so which face array is rewritten. Other
  // attributes are ignored with result 0.
  if (attribute == m_leftFaceCollectorAttId) {
    faces = m_leftFacesAttId;
    current = GetNumLeftFaces();
  } else if (attribute == m_rightFaceCollectorAttId) {
    faces = m_rightFacesAttId;
    current = GetNumRightFaces();
  } else {
    return 0;
  }
  // A collector without output empties the face array, so no faces of an earlier selection stay
  // behind.
  if (count1 <= 0 || !tags1) {
    OM_set_array_length(this, faces, 0);
    return 0;
  }
  std::vector<OM_object_t*> objects(count1);
  // The output comes as tags while the face arrays hold pointers, so each tag is resolved first.
  for (int i = 0; i < count1; ++i) objects[i] = TAG_ask_pointer_of_tag(tags1[i]);
  OM_replace_pointer_elems(this, faces, 0, current, objects.data());
  OM_set_array_length(this, faces, count1);
  return 0;
}

// --- navigator ---------------------------------------------------------------

void AFBParms::implement_get_navigator_substructure(OM::Object* navigator) {
  auto folder = [&](OM::Object* object, const char* name, const char* type) {
    // An input that is not set gets no folder at all, so the tree shows no empty entries.
    if (!object) return;
    const PARTNAV_folder_t f = PARTNAV_create_folder(navigator, 0, name, type);
    PARTNAV_add_objects_to_folder(navigator, f, 1, &object);
  };
  // Collectors and the vector are tags and have to be resolved, with 0 mapped to null for the test
  // in folder; the spine curve is already a pointer. The order of the calls is the order in which
  // the folders are created.
  folder(m_leftFaceCollector ? TAG_ask_pointer_of_tag(m_leftFaceCollector) : nullptr, "Left Wall", "Face Collector");
  folder(m_rightFaceCollector ? TAG_ask_pointer_of_tag(m_rightFaceCollector) : nullptr, "Right Wall",
         "Face Collector");
  folder(m_spineCurve, "Spine Curve", "Section");
  folder(m_smartVector ? TAG_ask_pointer_of_tag(m_smartVector) : nullptr, "Vector", "Vector");
}

}  // namespace Vorn::ModlFeature
