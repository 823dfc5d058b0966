// The intersection curves feature: its creation, edit and read record and
// the feature methods; its update recomputes the curves and keeps the tag of
// every curve whose pair of inputs still meets, pair by pair in the order of
// the tracking table.

#include "curves/derived/intersection/icurves_methods_support.h"

namespace icurves_feature {

// The feature's curves: entities of a curve type only (a part from outside
// may name anything there; what is no curve is no output of this feature).
std::vector<tag_t> IcurvesDevelopedCurves(ICURVES_parms* p) {
  // The tags are copied out in the order of the output attribute, so a caller can loop over the
  // result while it drops curves or empties the attribute.
  std::vector<tag_t> out;
  for (tag_t t : IcurvesTagsOf(p, ICURVES_parms::output_icurvesAttId)) {
    // Null tags and tags of entities that are gone are passed over before the type is asked.
    if (!t || !RM_is_entity(t)) continue;
    const int type = RM_ask_entity_type(t);
    if (type == RM_type_line || type == RM_type_arc || type == RM_type_conic || type == RM_type_spline)
      out.push_back(t);
  }
  return out;
}

// Takes one output curve away: its link record goes first, where it has one, then the curve is
// logged for deletion rather than deleted on the spot. A tag that is no longer an entity is left
// alone, so calling this for a curve already gone does no harm.
void IcurvesDropCurve(tag_t curve) {
  if (!RM_is_entity(curve)) return;
  if (es_dcurve_ask_num_links(curve) > 0) es_dcurve_delete_link_rec(curve);
  UPDATE_log_entity_to_delete(curve);
}

// The evaluator's curve reinterpolation for one update: a rebuild refit sets
// mode 4 with its degree and segments, the reinterpolation refit mode 1; the
// setting in force before comes back on every exit.
class IcurvesReinterpolation {
 public:
  // The setting in force is saved before anything is set, because the destructor writes it back
  // whatever the refit method was. A method other than 1 or 2 leaves the evaluator as it stands.
  // For method 2 with degree 5 and 20 segments the integers passed are {4, 5, 20}; for method 1
  // they are fixed at {1, 1, 0}.
  explicit IcurvesReinterpolation(const ICURVES_update_data_t& data) {
    kfp_ask_reint_version(&m_saved);
    const double reals[2] = {data.distance_tolerance, 0.0};
    if (data.refit_method == 2) {
      const int ints[3] = {4, data.maximum_degree, data.maximum_segments};
      kfp_crv_reint_set(ints, reals);
    } else if (data.refit_method == 1) {
      const int ints[3] = {1, 1, 0};
      kfp_crv_reint_set(ints, reals);
    }
  }
  ~IcurvesReinterpolation() { kfp_crv_reint_set(m_saved.ints, m_saved.reals); }
  // Not copyable: each copy would write the saved setting back at its own end, the first of them
  // while the update is still computing.
  IcurvesReinterpolation(const IcurvesReinterpolation&) = delete;
  IcurvesReinterpolation& operator=(const IcurvesReinterpolation&) = delete;

 private:
  // The setting found at construction; it must stay unchanged until the destructor hands it back.
  KFP_reint_t m_saved{};
};

// One recomputation: reads the inputs, computes the curves, orients them, matches them with the
// curves of the last run, deals with those no longer wanted, and writes the output list and links.
// IcurvesApply and IcurvesCopy both come through here, each inside a firewall. A nonzero answer is
// an error code; an empty result is no error here, and both callers test for it afterwards.
int IcurvesUpdateBody(FEATURE_RECORD* record, int mode) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return ICURVES_ERR_no_usable_input;
  // Records without this version bit skip the step, and further down they are matched through the
  // legacy path too.
  if (FREC_ask_frec_version(record) & kIcurvesKeyedMatching) icurves::renew_direction_references(record, mode);
  IcurvesUpdateInput in;
  if (const int code = IcurvesReadUpdateData(record, p, &in)) return code;
  // Lives to the end of the function, so the refit setting covers the computation below and is put
  // back on the early return from the link loop as well.
  const IcurvesReinterpolation reinterpolation(in.data);
  IcurvesComputed made;
  Vorn::TagSetHolder report;
  ICURVES_create_optimized_icurves(&in.data, &made.count, &made.refs1, &made.refs2, &made.curves, report.get());
  std::vector<bool> reported;
  // Membership in the report is noted by position before the next call, which gets the computed
  // curves by pointer and may change them. Entry i of reported belongs to curve i from here on.
  for (int i = 0; i < made.count; ++i) reported.push_back(OM_is_member_of_set(report.get(), made.curves[i]) != 0);
  IcurvesMakePartCurves(&made);
  IcurvesOrient(record, p, made, reported, in.data);
  // keys, result and the two reference arrays run in parallel: index i names the same curve in
  // each, and both ways of matching rely on that.
  std::vector<IcurvesKey> keys;
  for (int i = 0; i < made.count; ++i) keys.push_back(IcurvesKeyOf(made.refs1[i], made.refs2[i]));
  // The old output has to be read before the attribute is emptied below; it serves the matching
  // and then the search for curves left over.
  const std::vector<tag_t> previous = IcurvesDevelopedCurves(p);
  std::vector<tag_t> result(made.curves, made.curves + made.count);
  // The tags have been copied to result by now, so made is marked as having handed its curves
  // over.
  made.handed = true;
  if (FREC_ask_frec_version(record) & kIcurvesKeyedMatching) {
    // Without a table there is nothing to match against: the new curves are entered in computed
    // order first, and the mapping is told that this is the first time.
    const bool first_time = !TRACK_table_exists(p);
    if (first_time)
      for (int i = 0; i < made.count; ++i) IcurvesTrack(p, keys[i], result[i]);
    IcurvesMapCurves(record, p, result, keys, previous, first_time, true);
  } else {
    // The legacy path uses the old table for matching, throws it away and builds it again from
    // result, so that the new table names the tags that were finally kept. Deleting it before the
    // matching would lose the old pairs.
    if (TRACK_table_exists(p)) {
      IcurvesMapLegacy(p, result, keys, previous);
      TRACK_delete_table(p);
    }
    for (int i = 0; i < made.count; ++i) IcurvesTrack(p, keys[i], result[i]);
  }
  // Old curves that result doesn't hold are surplus. With previous {A, B, C} and result {A, D}, A
  // stays while B and C are dropped; in mode 999 B and C are only put to sleep and remain
  // entities.
  for (tag_t old : previous) {
    if (IcurvesHolds(result, old)) continue;
    if (mode == 999) {
      RM_set_sleep_state(old, true);
      continue;
    }
    IcurvesDropCurve(old);
  }
  // The list is rebuilt from nothing, in the order of result, so no surplus tag stays in it.
  OM_set_array_length(p, ICURVES_parms::output_icurvesAttId, 0);
  const tag_t feature = CM_ask_eid_of_object(record);
  for (tag_t curve : result) {
    IcurvesAppendTag(p, ICURVES_parms::output_icurvesAttId, curve);
    // A curve kept from the last run still has its link to the feature; only a curve without one
    // gets a link, which avoids a second record on the same curve.
    if (es_dcurve_ask_num_links(curve) == 0)
      if (const int code = es_dcurve_create_link_rec(curve, feature)) return code;
  }
  return 0;
}

// The apply method: runs the update body and then judges its result. The firewall turns an error
// raised inside into a returned code. The refit and empty-result checks come after the body
// because they look at what it has just made.
int IcurvesApply(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  return Vorn::Error::firewall(kIcurvesMethodsSource, __LINE__, [&]() -> int {
    // A suppressed feature answers success without computing. The test has to be here because the
    // class is registered to be applied even when suppressed.
    if (SUP_ask_suppress_frec(record)) return 0;
    if (!MODL_REDEF_check_frec_timestamp(record)) return ICURVES_ERR_timestamp;
    if (const int code = IcurvesUpdateBody(record, mode)) return code;
    ICURVES_parms* p = IcurvesParmsOf(record);
    // Mode 1 skips the refit status. Of the output types, 2 asks the rebuild for its status and 3
    // the least squares fit; other values report nothing.
    if (mode != 1) {
      // The refit's warnings go with the feature.
      char text[] = "Intersection: Edit";
      if (p->out_quintic_type == 2) bc_rebuild_check_status(1, text, 0, record);
      if (p->out_quintic_type == 3) Vorn::Brenfold::LsqCurveFitStatus::GetStatus()->CheckResult(text, 0, record);
    }
    // By now the old curves that found no match have been dealt with, so this error leaves a
    // feature with an empty output list.
    if (IcurvesDevelopedCurves(p).empty()) return ICURVES_ERR_no_intersection;
    // Reported only once the lines exist: the feature has its curves and carries this code as
    // well. ICURVES_validate_frec answers the same code after it has turned such lines into plain
    // ones.
    if (mode != 1 && mode != 999 && p->ents1_type == ICURVES_datum_planes && p->ents2_type == ICURVES_datum_planes)
      return ICURVES_ERR_two_datum_planes;
    return 0;
  });
}

// The update's call: the curves computed again (creation applied already).
int IcurvesCreateBodyOfUpdate(FEATURE_RECORD* record, int mode, int* body) {
  // The feature yields curves and no body, hence the zero. Whatever mode comes in, other than 1,
  // the curves are computed in mode 2, so the branch for mode 999 is not reached this way.
  if (body) *body = 0;
  return mode == 1 ? 0 : IcurvesApply(record, 2, 0, 0, nullptr);
}

int IcurvesAskName(FEATURE_RECORD*, char** name) {
  // The caller gets a copy of its own to free; IcurvesCreateBody holds it in a PoolArray.
  if (name) *name = SM_string_copy("INTERSECTION_CURVES");
  return 0;
}

int IcurvesDelete(FEATURE_RECORD* record) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return 0;
  // Inputs are released first, then the curves are dropped, and only then is the output list
  // emptied, since the loop takes its curves from that list. The tracking table goes last.
  IcurvesClearInputSet(record, 1);
  IcurvesClearInputSet(record, 2);
  for (tag_t curve : IcurvesDevelopedCurves(p)) IcurvesDropCurve(curve);
  OM_set_array_length(p, ICURVES_parms::output_icurvesAttId, 0);
  TRACK_delete_table(p);
  return 0;
}

int IcurvesHighlight(FEATURE_RECORD* record, bool on) {
  if (ICURVES_parms* p = IcurvesParmsOf(record))
    for (tag_t curve : IcurvesDevelopedCurves(p)) on ? DSS_HILT_highlight_object(curve) : DSS_HILT_unhighlight_object(curve);
  return 0;
}

int IcurvesPostLoad(FEATURE_RECORD* record, int) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return 0;
  const tag_t feature = CM_ask_eid_of_object(record);
  // Puts back missing links after a load. Curves that already have one are passed over, so running
  // this twice adds nothing.
  for (tag_t curve : IcurvesDevelopedCurves(p))
    if (RM_is_entity(curve) && es_dcurve_ask_num_links(curve) == 0) es_dcurve_create_link_rec(curve, feature);
  return 0;
}

int IcurvesAskChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return 0;
  // The caller may pass a set to be added to or a null one, which is created here; the pointer to
  // it must not be null itself.
  if (!*children) *children = OM_create_tag_set();
  for (tag_t curve : IcurvesDevelopedCurves(p)) OM_insert_into_tag_set(*children, curve);
  return 0;
}

// Collects what the feature depends on, set by set: the parents of the collector, then either the
// root feature of the body reference or the features behind the face references together with the
// plane objects. Both input sets add to the same result.
int IcurvesAskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* set) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p || !set) return 0;
  for (int s = 1; s <= 2; ++s) {
    if (Vorn::SC_collector* collector = IcurvesCollectorContents(IcurvesCollectorOf(p, s)).collector)
      SC_collector_ask_parents(collector, set);
    // A body reference settles the set: its face references and planes are not asked, even where
    // the body has no root feature to insert.
    if (OM_object_t* bref = IcurvesBrefOf(p, s)) {
      if (FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(bref)) OM_insert_into_set(set, root);
      continue;
    }
    for (OM_object_t* o : IcurvesPointersOf(p, IcurvesSetOf(s).frefs))
      if (o)
        if (FEATURE_RECORD* f = FREF_ask_frec_of_fref(static_cast<Vorn::FACE_REFERENCE*>(o)))
          OM_insert_into_set(set, f);
    // Planes go in as objects themselves, not through a feature that made them.
    for (tag_t plane : IcurvesTagsOf(p, IcurvesSetOf(s).planes))
      if (OM_object_t* o = plane ? TAG_ask_pointer_of_tag(plane) : nullptr) OM_insert_into_set(set, o);
  }
  return 0;
}

// The user-interface expressions of the plane objects of set 1, then set 2.
int IcurvesAskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return 0;
  for (int set = 1; set <= 2; ++set)
    for (tag_t plane : IcurvesTagsOf(p, IcurvesSetOf(set).planes))
      if (IcurvesIsPlaneObject(plane)) PLANE_ask_ui_exp(plane, exps, names, count);
  return 0;
}

// A null set or null object counts as not found, so IcurvesRemoveInputs can run over empty slots,
// and with no set at all when every input is to go.
bool IcurvesInSet(const Vorn::OM::Set* set, const OM_object_t* o) {
  return set && o && OM_is_member_of_set(set, o->GetTag());
}

// Removes the inputs found in the set (every input with all): removed face
// references and planes leave the tracking table, a removed body reference
// takes the whole table with it, removed plane objects are logged for
// deletion. Without remove, the inputs found are only set to null.
void IcurvesRemoveInputs(FEATURE_RECORD* record, const Vorn::OM::Set* set, bool remove, bool all) {
  // The record must have parameters: nothing here tests p, and both callers in this file check it
  // before they call.
  ICURVES_parms* p = IcurvesParmsOf(record);
  for (int s = 1; s <= 2; ++s) {
    const IcurvesSetAttributes& a = IcurvesSetOf(s);
    const std::vector<OM_object_t*> frefs = IcurvesPointersOf(p, a.frefs);
    // Runs from the back because removing an element moves the later ones down. With elements 1
    // and 2 of four to go, 2 is removed first and 1 keeps its index; going forward, the old
    // element 2 would slip into place 1 and be missed.
    for (int i = static_cast<int>(frefs.size()) - 1; i >= 0; --i) {
      const bool in = IcurvesInSet(set, frefs[i]);
      if (all || (in && remove)) {
        // The table is keyed by the tag of the reference, so the entry is deleted while the
        // reference is still at hand.
        if (frefs[i]) TRACK_delete_refd_entry(p, frefs[i]->GetTag());
        OM_remove_elems(p, a.frefs, i, 1);
      } else if (in) {
        // The slot stays, holding null, so the other references keep their positions.
        // ICURVES_convert_to_collector squeezes such empty slots out later.
        OM_set_pointer_elem(p, a.frefs, i, nullptr);
      }
    }
    if (OM_object_t* bref = IcurvesBrefOf(p, s)) {
      // The body counts as found when either its reference or the root feature behind it is in the
      // set.
      const bool in = IcurvesInSet(set, bref) || IcurvesInSet(set, BREF_ask_root_frec_of_bref(bref));
      if (all || (in && remove)) {
        // The record is taken off the reference's list of users before the pointer is cleared;
        // afterwards the parameters no longer lead to the reference.
        BREF_remove_usedby_frec_of_bref(bref, record);
        Vorn::OM::SetReferencedObject(p, a.bref, static_cast<OM_object_t*>(nullptr));
        TRACK_delete_table(p);
      } else if (in) {
        Vorn::OM::SetReferencedObject(p, a.bref, static_cast<OM_object_t*>(nullptr));
      }
    }
    // Planes are held as tags rather than pointers, so membership is tested on the tag directly.
    // The loop runs from the back for the same reason as the one above.
    const std::vector<tag_t> planes = IcurvesTagsOf(p, a.planes);
    for (int i = static_cast<int>(planes.size()) - 1; i >= 0; --i) {
      const bool in = set && planes[i] && OM_is_member_of_set(set, planes[i]);
      if (!all && !in) continue;
      if (all || remove) {
        // Only a tag that IcurvesIsPlaneObject accepts is logged for deletion; any other plane
        // just leaves the list and the table.
        if (IcurvesIsPlaneObject(planes[i])) UPDATE_log_entity_to_delete(planes[i]);
        if (planes[i]) TRACK_delete_refd_entry(p, planes[i]);
        OM_remove_elems(p, a.planes, i, 1);
      } else {
        OM_set_tag_elem(p, a.planes, i, 0);
      }
    }
  }
}

int IcurvesDeleteWithParent(FEATURE_RECORD* record, Vorn::OM::Set* set, bool flag, bool* remove) {
  // The answer is false in each case: this method never asks for the feature itself to go, it only
  // takes the lost inputs out, and that only with the flag set.
  if (remove) *remove = false;
  if (flag && IcurvesParmsOf(record)) IcurvesRemoveInputs(record, set, true, false);
  return 0;
}

// A section collector's contents become the face references of its set.
int IcurvesPopulateFromCollector(FEATURE_RECORD* record, Vorn::SC_collector*, Vorn::OM::AttributeId attribute,
                                 Vorn::OM::Object*, int count1, unsigned int* tags1, int, unsigned int*) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return 0;
  int set = 0;
  if (attribute == ICURVES_parms::face_collector1AttId) set = 1;
  if (attribute == ICURVES_parms::face_collector2AttId) set = 2;
  // An attribute that is neither of the two face collectors leaves the parameters untouched.
  if (set == 0) return 0;
  const Vorn::OM::AttributeId frefs = IcurvesSetOf(set).frefs;
  // The old references go before the new ones are added, so a collector with no contents leaves
  // the set empty. Null tags and tags without an object are skipped.
  OM_set_array_length(p, frefs, 0);
  for (int i = 0; i < count1; ++i)
    if (OM_object_t* o = tags1 && tags1[i] ? TAG_ask_pointer_of_tag(tags1[i]) : nullptr) IcurvesAppendPointer(p, frefs, o);
  return 0;
}

// Stub collectors and empty sets; the answer is the number of messages.
int IcurvesCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return 0;
  // The control may already hold messages from other checks, so the answer is a difference: 3
  // before and 5 after gives 2. Without a control it is 0.
  const size_t before = control ? control->messages.size() : 0;
  const char* class_name = OM_ask_class_name(p->GetClassId());
  for (int set = 1; set <= 2; ++set) {
    const IcurvesSetAttributes& a = IcurvesSetOf(set);
    const tag_t collector = IcurvesCollectorOf(p, set);
    // A tag that is set but leads to no object is the stub case; a set with no collector at all is
    // not reported here.
    OM_object_t* object = collector ? TAG_ask_pointer_of_tag_checked(collector) : nullptr;
    if (collector && !object)
      OM_check_message_with_severity(control, p, a.collector, 5, "face_collector%d of object %p of class %s is of invalid class %s",
                                     set, static_cast<void*>(p), class_name, "stub");
    // Face references and planes are looked at together: one entry in either list is enough, even
    // if that entry is null.
    if (OM_vask_array_length(p, a.frefs) == 0 && OM_vask_array_length(p, a.planes) == 0)
      OM_check_message_with_severity(control, p, a.frefs, 1, "frefs%d and plane%d both are empty for object %p of class %s for feature %s",
                                     set, set, static_cast<void*>(p), class_name, FREC_ask_type(record));
  }
  return control ? static_cast<int>(control->messages.size() - before) : 0;
}

// Deleted objects: with deleting, the inputs among them are removed;
// without, nothing changes. A collector among them takes the feature along.
int IcurvesProcessDeleteLinks(FEATURE_RECORD* record, bool deleting, Vorn::OM::Set* deleted) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p || !deleted) return 0;
  if (deleting) IcurvesRemoveInputs(record, deleted, true, false);
  // This part runs whether or not deleting is set. The record goes into the caller's own set,
  // which is how the caller learns that the feature has to go too.
  for (int set = 1; set <= 2; ++set)
    if (const tag_t collector = IcurvesCollectorOf(p, set))
      if (OM_is_member_of_set(deleted, collector)) OM_insert_into_set(deleted, record);
  return 0;
}

// After the references moved: a set with a collector takes its face
// references from it; a set of face references is of datum planes (type 3)
// when its first names a datum plane, else of faces.
void IcurvesSettleSets(ICURVES_parms* p) {
  // Called by IcurvesReplaceParents and IcurvesCopy once their collectors are in place, because
  // the face references are rebuilt from the collectors here.
  for (int set = 1; set <= 2; ++set) {
    const IcurvesSetAttributes& a = IcurvesSetOf(set);
    const IcurvesCollectorInputs in = IcurvesCollectorContents(IcurvesCollectorOf(p, set));
    if (in.collector) {
      // The collector decides alone: older references are thrown away, and a collector without
      // faces leaves the list empty. In that case the type below is not touched.
      OM_set_array_length(p, a.frefs, 0);
      for (OM_object_t* face : in.faces) IcurvesAppendPointer(p, a.frefs, face);
    }
    const std::vector<OM_object_t*> frefs = IcurvesPointersOf(p, a.frefs);
    if (frefs.empty() || !frefs[0]) continue;
    const int type = set == 1 ? p->ents1_type : p->ents2_type;
    // Bodies chosen through a collector also show up as faces in the list, so without this line
    // their type would be overwritten with faces.
    if (type == ICURVES_bodies && in.collector) continue;
    // (Datum features hold a kernel tag here too, so the datum plane itself
    // tells the kinds apart.)
    const tag_t datum = FREF_ask_wb_eid_of_fref(static_cast<Vorn::FACE_REFERENCE*>(frefs[0]));
    // The first reference speaks for the whole set. If it names a datum plane, the type becomes
    // datum planes even where it was faces before, and the other way round.
    OM_set_int(p, a.type, datum && DPLANE_is_dplane(datum) ? ICURVES_datum_planes : ICURVES_faces);
  }
}

int IcurvesReplaceParents(FEATURE_RECORD* record, Vorn::OM_tag_map* map) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return 0;
  // The directions are noted while the old parents are still in place; after the base method has
  // run, the references they were taken on may have been exchanged.
  const icurves::NotedDirections noted = icurves::note_directions(p);
  if (const int code = FMI_invoke_replace_parents_as_class(record, Vorn::FEATURE_CURVE_PARMS::ThisClassId, map))
    return code;
  // The sets are settled before the directions are carried over, so that the directions meet the
  // final references and types.
  IcurvesSettleSets(p);
  if (FREC_ask_frec_version(record) & kIcurvesKeyedMatching) icurves::carry_directions(p, noted, map, false);
  return 0;
}

// A copy holds its own curves: the parameters are copied, collectors the
// copy cannot share are made anew, the source's curves leave the copy, and
// the copy computes its own.
int IcurvesCopy(FEATURE_RECORD* record, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  if (!IcurvesParmsOf(record) || !copy) return ICURVES_ERR_no_usable_input;
  return Vorn::Error::firewall(kIcurvesMethodsSource, __LINE__, [&]() -> int {
    // Taken from the source record, before the copy exists with parameters; the same notes are
    // carried to the copy further down.
    const icurves::NotedDirections noted = icurves::note_directions(IcurvesParmsOf(record));
    // The parameters as the curve features' base copies them.
    if (const int code = FMI_invoke_copy_as_class(record, Vorn::FEATURE_CURVE_PARMS::ThisClassId, closure, copy))
      return code;
    ICURVES_parms* c = IcurvesParmsOf(copy);
    if (!c) return ICURVES_ERR_no_usable_input;
    for (int set = 1; set <= 2; ++set) {
      const IcurvesCollectorInputs in = IcurvesCollectorContents(IcurvesCollectorOf(c, set));
      // A collector that arrives with neither faces nor bodies is replaced by a fresh one in the
      // work part. If none can be made, the tag is set to zero and the set counts as having no
      // collector.
      if (in.collector && in.faces.empty() && in.bodies.empty()) {
        Vorn::SC_collector* fresh = Vorn::SC_collectorFactory::object(CONTEXT_ask_work_part());
        Vorn::OM::SetReferencedObject(c, IcurvesSetOf(set).collector, fresh ? fresh->GetTag() : tag_t{0});
      }
    }
    // Has to follow the replacement above, since it fills the face references from whichever
    // collector the copy now holds.
    IcurvesSettleSets(c);
    if (FREC_ask_frec_version(copy) & kIcurvesKeyedMatching)
      icurves::carry_directions(c, noted, closure ? closure->TagMap() : nullptr, true);
    // The copied list names the source's curves, so it is emptied without dropping them. With list
    // and table both gone, the update body finds no previous curves and treats the result as all
    // new; left in place, the source's curves would be matched, and the unmatched ones deleted.
    OM_set_array_length(c, ICURVES_parms::output_icurvesAttId, 0);
    TRACK_delete_table(c);
    // The base copy took over the body references, so the copy has to be listed as one of their
    // users, as IcurvesRemoveInputs takes the record off that list again.
    for (int set = 1; set <= 2; ++set)
      if (OM_object_t* bref = IcurvesBrefOf(c, set)) BREF_add_usedby_frec_to_bref(bref, copy);
    // The curves are computed under a mark of their own: a failure takes
    // back every entity the computation made.
    int code = 0;
    {
      Vorn::UndoMark<UNDO_WB_invisible> mark("ICURVES_copy");
      if (!mark.is_set()) return mark.error() ? mark.error() : ICURVES_ERR_no_usable_input;
      // A firewall of its own turns a raised error into a code here; otherwise it would leave for
      // the outer firewall and the clearing below would be skipped.
      code = Vorn::Error::firewall(kIcurvesMethodsSource, __LINE__, [&] { return IcurvesUpdateBody(copy, 2); });
      if (code == 0 && IcurvesDevelopedCurves(c).empty()) code = ICURVES_ERR_no_intersection;
      // Without this call the mark rolls the computation back at the end of the block. An empty
      // result counts as failure, so it is rolled back too.
      if (code == 0) mark.keep();
    }
    if (code != 0) {
      // The copy goes without its methods: the curves it made go first.
      for (tag_t curve : IcurvesDevelopedCurves(c)) IcurvesDropCurve(curve);
      OM_set_array_length(c, ICURVES_parms::output_icurvesAttId, 0);
      TRACK_delete_table(c);
    }
    return code;
  });
}

// One entry of the edit dialog's parents.
void IcurvesAddUiParent(CMCP_parent_select_c** parents, int* count, tag_t object, const char* label,
                        Vorn::FEATURE_RECORD* record) {
  // Appends to the caller's array and its count. The entry is flagged when the object lies in
  // another part than the record; an object that can't be reached leaves the flag as it is.
  CMCP_parent_select_c* entry = CMCP_append_ui_parent(parents, count, object, label);
  OM_object_t* o = TAG_ask_pointer_of_tag_checked(object);
  if (o && CM_ask_cm_part_of_object(o) != CM_ask_cm_part_of_object(record)) entry->partFlag = 3;
}

// The edit dialog's parents: per set the collector ("Face"), the datum
// plane of a single face reference ("Datum Plane") or the body ("Body"),
// then its plane objects ("Plane"); 671619 when a set has none of them.
int IcurvesUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  // Collector, single face reference, body and planes are tried in that order, and the first that
  // applies names the set. Two face references without a collector, for instance, fall through to
  // the body and then the planes. The loop stops after the first set that gives an error.
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p || !parents || !count) return 0;
  *parents = nullptr;
  *count = 0;
  int code = 0;
  for (int set = 1; set <= 2 && code == 0; ++set) {
    const IcurvesSetAttributes& a = IcurvesSetOf(set);
    const std::vector<OM_object_t*> frefs = IcurvesPointersOf(p, a.frefs);
    if (const tag_t collector = IcurvesCollectorOf(p, set)) {
      IcurvesAddUiParent(parents, count, collector, "Face", record);
      // The entry just appended is the last one, so it is fetched by the count rather than through
      // an address taken before the append.
      CMCP_parent_select_c& entry = (*parents)[*count - 1];
      entry.selection[0] = 32895;
      entry.selection[1] = 48;
      entry.selection[2] = 4;
      entry.collectorClass = SC_ask_sc_class(collector);
    } else if (frefs.size() == 1 && frefs[0]) {
      // Without a collector a lone face reference is accepted only for a datum plane; a reference
      // to anything else gives the error.
      const tag_t datum = FREF_ask_wb_eid_of_fref(static_cast<Vorn::FACE_REFERENCE*>(frefs[0]));
      if (datum && DPLANE_is_dplane(datum))
        IcurvesAddUiParent(parents, count, datum, "Datum Plane", record);
      else
        code = 671619;
    } else if (OM_object_t* bref = IcurvesBrefOf(p, set)) {
      IcurvesAddUiParent(parents, count, BREF_ask_wbeid_of_bref(bref), "Body", record);
    } else if (IcurvesTagsOf(p, a.planes).empty()) {
      code = 671619;
    }
    for (tag_t plane : IcurvesTagsOf(p, a.planes))
      if (plane) IcurvesAddUiParent(parents, count, plane, DPLANE_is_dplane(plane) ? "Datum Plane" : "Plane", record);
  }
  if (code != 0) {
    // The result is all or nothing: entries of a good first set are freed when the second one
    // fails, and the caller gets a null array with count 0.
    CMCP_free_cmcp_parent_select_array(*parents, *count);
    *parents = nullptr;
    *count = 0;
  }
  return code;
}

// The collector's face the feature's direction was taken on (the face of
// its direction entry among its members): identifier, point and direction
// at its middle.
int IcurvesImportedCollectorEntity(FEATURE_RECORD* record, tag_t collector, tag_t* face, double point[3],
                                   double direction[3]) {
  if (face) *face = 0;
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!collector || !face) return 0;
  // Stays zero when the collector is not one of this feature's own; the face is then chosen
  // without a starting point.
  tag_t start = 0;
  if (p && collector == p->face_collector1) start = icurves::collector_entry(p, icurves::kDirCollector1).face;
  if (p && collector == p->face_collector2) start = icurves::collector_entry(p, icurves::kDirCollector2).face;
  const tag_t chosen = icurves::collector_imported_face(collector, start);
  auto* fref = static_cast<Vorn::FACE_REFERENCE*>(chosen ? TAG_ask_pointer_of_tag_checked(chosen) : nullptr);
  // The method answers 0 in every case, so the caller has to look at the face: it stays 0 when no
  // reference was found or no direction could be had at the middle.
  if (fref && MOD_UI_get_face_dir_at_mid_point(chosen, point, direction) == 0) *face = FREF_ask_wb_eid_of_fref(fref);
  return 0;
}

int IcurvesAskLabelingEntities(FEATURE_RECORD* record, int* count, unsigned int** entities, Vorn::OM::Set*** sets) {
  *count = 0;
  *entities = nullptr;
  // The set array is optional, while count and entities must be given. All results are cleared
  // first, so a record without parameters answers with nothing.
  if (sets) *sets = nullptr;
  ICURVES_parms* p = IcurvesParmsOf(record);
  return p ? TRACK_ask_labeling_entites(p, count, entities, sets) : 0;
}

// Part conversion: older parts hold their inputs as references only.
int IcurvesPartConvert(FEATURE_RECORD* record, int version) {
  // The version limits are inclusive and build on each other: a part of version 40 gets both the
  // collectors and the new error code, one of version 44 only the error code. The body reference
  // check further down runs for each version.
  if (version <= 41) ICURVES_convert_to_collector(record);
  // Older parts said "imprint failed" where both sets lay on one body.
  if (version <= 46 && FREC_ask_error(record) == 820545) FREC_set_error(record, ICURVES_ERR_same_body);
  // A body reference slot holding anything but a body reference is cleared;
  // a feature-core list left there that nothing else holds goes.
  if (ICURVES_parms* p = IcurvesParmsOf(record))
    for (int set = 1; set <= 2; ++set) {
      OM_object_t* held = IcurvesBrefOf(p, set);
      // The held object is judged by its class name, not by the slot it sits in. An object whose
      // class has no name is cleared like any other stranger.
      const char* name = held ? OM_ask_class_name(held->GetClassId()) : nullptr;
      if (!held || (name && std::strcmp(name, "Vorn::BREF") == 0)) continue;
      Vorn::OM::SetReferencedObject(p, IcurvesSetOf(set).bref, static_cast<OM_object_t*>(nullptr));
      // The count is taken after the slot was cleared, so this feature's own reference is no
      // longer in it and zero means that nobody else needs the list.
      if (OM_is_subclass(held->GetClassId(), Vorn::CM_LISTClassId) && OM_count_referencing_top_objects(held, 0) == 0)
        CM_delete_node_list(static_cast<Vorn::CM_LIST*>(held));
    }
  return 0;
}

// Builds the record step by step: create, name, version, parameters, include, apply. Only a failed
// creation is returned as a code; later failures are raised and reach ICURVES_create_feature
// through its firewall, where the open mark takes the half-made record back.
int IcurvesCreateBody(ICURVES_data_t* data, FEATURE_RECORD** made) {
  if (const int code = CM_create_frec(ICURVES_parms::ThisClassId, made)) return code;
  FEATURE_RECORD* record = *made;
  data->feature = 0;
  Vorn::PoolArray<char> name;
  IcurvesAskName(record, name.out());
  FREC_set_type(record, name.get());
  // The version must stand before the apply at the end, because the update body picks its way of
  // matching from the version bits.
  FREC_set_frec_version(record, 0x400);
  if (const int code = IcurvesLoadParms(record, data))
    ERROR_raise(kIcurvesMethodsSource, __LINE__, code, "Error code %d from load_icurves_parms", code);
  // The parameters are loaded before the record is included and applied, since applying computes
  // the curves from them.
  if (const int code = CM_include_frec(record, 0))
    ERROR_raise(kIcurvesMethodsSource, __LINE__, code, "Error code %d from CM_include_frec", code);
  if (const int code = CM_apply_frec(record, 0))
    ERROR_raise(kIcurvesMethodsSource, __LINE__, code, "Error code %d from CM_apply_frec", code);
  return 0;
}

}  // namespace icurves_feature

using namespace icurves_feature;

extern "C" {

int ICURVES_create_feature(ICURVES_data_t* data, tag_t* feature) {
  // The tag is zero until everything has succeeded, so a caller never sees the tag of a feature
  // that was rolled back.
  if (feature) *feature = 0;
  if (!data || !feature) return ICURVES_ERR_no_usable_input;
  Vorn::UndoMark<UNDO_WB_invisible> mark("ICURVES_create_feature");
  if (!mark.is_set()) return mark.error() ? mark.error() : ICURVES_ERR_no_usable_input;
  FEATURE_RECORD* made = nullptr;
  int code = Vorn::Error::firewall(kIcurvesMethodsSource, __LINE__, [&] { return IcurvesCreateBody(data, &made); });
  // The update runs under the mark too: a feature whose update fails is not
  // made (a failed update deletes nothing, so the curves of both runs would
  // stay).
  if (code == 0)
    code = Vorn::Error::firewall(kIcurvesMethodsSource, __LINE__, [] { return UPDATE_do_update_no_message(); });
  // The update may finish without an error of its own while the feature carries one; that counts
  // as a failed creation too.
  if (code == 0) code = FREC_ask_error(made);
  if (code != 0) return code;
  mark.keep();
  *feature = made->GetTag();
  return 0;
}

int ICURVES_update_feature(ICURVES_data_t* data, tag_t feature) {
  // A zero tag, or a tag whose object is not a feature record, ends in a null record, and the call
  // is refused before a mark is set.
  auto* record = feature ? dynamic_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(feature)) : nullptr;
  if (!data || !IcurvesParmsOf(record)) return ICURVES_ERR_no_usable_input;
  Vorn::UndoMark<UNDO_WB_invisible> mark("ICURVES_update_feature");
  if (!mark.is_set()) return mark.error() ? mark.error() : ICURVES_ERR_no_usable_input;
  const int code = Vorn::Error::firewall(kIcurvesMethodsSource, __LINE__, [&] {
    // Both sets are emptied before the new data is loaded, so no old input is left beside the new
    // ones. If loading fails, the mark is not kept and the old inputs come back.
    IcurvesClearInputSet(record, 1);
    IcurvesClearInputSet(record, 2);
    if (const int loaded = IcurvesLoadParms(record, data))
      ERROR_raise(kIcurvesMethodsSource, __LINE__, loaded, "Error code %d from load_icurves_parms", loaded);
    // The curves are not recomputed here. The record is only logged, and the caller's next update
    // does the work.
    UPDATE_log_object_to_update(record);
  });
  if (code == 0) mark.keep();
  return code;
}

int ICURVES_read_parms(tag_t feature, ICURVES_data_t* data) {
  auto* record = feature ? dynamic_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(feature)) : nullptr;
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!data || !p) return ICURVES_ERR_no_usable_input;
  // The entity arrays are the caller's (SM_free).
  data->distance_tolerance = p->wbtol;
  data->type_1 = p->ents1_type;
  data->type_2 = p->ents2_type;
  data->feature = feature;
  data->collector_1 = p->face_collector1;
  data->collector_2 = p->face_collector2;
  for (int set = 1; set <= 2; ++set) {
    std::vector<tag_t> entities;
    const int type = set == 1 ? p->ents1_type : p->ents2_type;
    const std::vector<OM_object_t*> frefs = IcurvesPointersOf(p, IcurvesSetOf(set).frefs);
    const IcurvesCollectorInputs collected = IcurvesCollectorContents(IcurvesCollectorOf(p, set));
    // Tested before the stored type, because a set of bodies may be stored as faces:
    // ICURVES_convert_to_collector does so when it converts a body. The caller is given the bodies
    // and the matching type.
    if (IcurvesCollectorOfBodies(record, collected)) {
      (set == 1 ? data->type_1 : data->type_2) = ICURVES_bodies;
      for (tag_t body : collected.bodies)
        if (body) entities.push_back(body);
    } else if (type == ICURVES_datum_planes) {
      // The datum plane is taken from the first face reference if there is one, otherwise from the
      // first plane, and then only if it is not of the plane class.
      const std::vector<tag_t> planes = IcurvesTagsOf(p, IcurvesSetOf(set).planes);
      if (!frefs.empty() && frefs[0]) {
        if (const tag_t t = FREF_ask_wb_eid_of_fref(static_cast<Vorn::FACE_REFERENCE*>(frefs[0])))
          entities.push_back(t);
      } else if (!planes.empty() && planes[0] && !OM_is_subclass(OM_ask_object_class(TAG_ask_pointer_of_tag(planes[0])), Vorn::PLANEClassId)) {
        entities.push_back(planes[0]);
      }
    } else if (type == ICURVES_bodies && IcurvesBrefOf(p, set)) {
      if (const tag_t t = BREF_ask_wbeid_of_bref(IcurvesBrefOf(p, set))) entities.push_back(t);
    } else if (type == ICURVES_faces) {
      // Each reference is resolved to its kernel face and from there to the entity. References
      // that lead to no face are left out, so the count can be smaller than the number of
      // references: three references with one lost give 2.
      for (OM_object_t* o : frefs) {
        int face = 0;
        if (o) FREF_ask_face_of_fref_1(static_cast<Vorn::FACE_REFERENCE*>(o), 0, 0, &face);
        if (face)
          if (const tag_t t = pxlook(face)) entities.push_back(t);
      }
    }
    // A set without entities gives a null array and count 0, and nothing has to be freed for it.
    tag_t* array = nullptr;
    if (!entities.empty()) {
      array = static_cast<tag_t*>(SM_alloc(entities.size() * sizeof(tag_t)));
      for (size_t i = 0; i < entities.size(); ++i) array[i] = entities[i];
    }
    (set == 1 ? data->count_1 : data->count_2) = static_cast<int>(entities.size());
    (set == 1 ? data->entities_1 : data->entities_2) = array;
  }
  IcurvesReadRefit(p, data, true);
  IcurvesReadFactors(p, &data->distance_tolerance_factor, &data->angle_tolerance_factor);
  data->angle_tolerance = p->m_angleTolerance;
  data->use_tolerance_for_imprint = p->m_useTolForImprint;
  return 0;
}

int ICURVES_ask_collectors(tag_t feature, tag_t collectors[2]) {
  auto* record = feature ? dynamic_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(feature)) : nullptr;
  ICURVES_parms* p = IcurvesParmsOf(record);
  // Zeros stand for a tag that is no such feature as well as for a set without a collector; the
  // return value does not tell them apart.
  collectors[0] = p ? p->face_collector1 : 0;
  collectors[1] = p ? p->face_collector2 : 0;
  return 0;
}

int ICURVES_ask_developed_curves(FEATURE_RECORD* record, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return 0;
  // The array is allocated for the caller to free with SM_free; with no curves it stays null and
  // the count 0.
  const std::vector<tag_t> out = IcurvesDevelopedCurves(p);
  if (out.empty()) return 0;
  *curves = static_cast<tag_t*>(SM_alloc(out.size() * sizeof(tag_t)));
  for (size_t i = 0; i < out.size(); ++i) (*curves)[i] = out[i];
  *count = static_cast<int>(out.size());
  return 0;
}

int ICURVES_validate_frec(FEATURE_RECORD* record) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p || IcurvesDevelopedCurves(p).empty()) return ICURVES_ERR_no_intersection;
  // Other kinds of input are finished here with 0; what follows applies only when both sets are
  // datum planes.
  if (p->ents1_type != ICURVES_datum_planes || p->ents2_type != ICURVES_datum_planes) return 0;
  // The lines of two datum planes stay as plain lines reaching across the
  // part: the feature goes first, so that the update removing it does not
  // compute it again for its lines' change.
  const std::vector<tag_t> lines = IcurvesDevelopedCurves(p);
  FEATURE_RECORD* records[1] = {record};
  if (const int code = ECP_remove_parms(1, records)) return code;
  for (tag_t curve : lines) {
    double ends[6] = {0, 0, 0, 0, 0, 0};
    if (!RM_is_entity(curve) || ES_ask_coordinates_of_line(curve, ends) != 0) continue;
    // End minus start: a line from (1, 0, 0) to (3, 0, 0) has the direction (2, 0, 0). A line that
    // gives no coordinates or can't be extended keeps its ends, and the loop goes on with the next
    // one.
    const double direction[3] = {ends[3] - ends[0], ends[4] - ends[1], ends[5] - ends[2]};
    double extended[6] = {0, 0, 0, 0, 0, 0};
    if (k0314(ends, direction, extended) != 0) continue;
    if (const int code = LINE_set_end_points(curve, extended)) return code;
    DSS_REGEN_regen_object(curve);
  }
  // This code comes back even when all lines were extended; it tells the caller that the feature
  // is gone and plain lines are left.
  return ICURVES_ERR_two_datum_planes;
}

int ICURVES_remove_parms(FEATURE_RECORD* record) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return 0;
  // Unlike IcurvesDelete, this only cuts the links and leaves the curves standing. Emptying the
  // list afterwards keeps a later deletion of the record from finding and dropping them.
  for (tag_t curve : IcurvesDevelopedCurves(p))
    if (RM_is_entity(curve) && es_dcurve_ask_num_links(curve) > 0) es_dcurve_delete_link_rec(curve);
  OM_set_array_length(p, ICURVES_parms::output_icurvesAttId, 0);
  return 0;
}

int ICURVES_map_int_curves(FEATURE_RECORD* record, int count, Vorn::CM_reference** refs1, Vorn::CM_reference** refs2,
                           tag_t* curves, bool first_time, bool rebuild_table, tag_t** mapped) {
  if (mapped) *mapped = nullptr;
  ICURVES_parms* p = IcurvesParmsOf(record);
  // Null arrays are accepted only with a count of 0.
  if (!p || count < 0 || (count > 0 && (!refs1 || !refs2 || !curves))) return ICURVES_ERR_no_usable_input;
  return Vorn::Error::firewall(kIcurvesMethodsSource, __LINE__, [&] {
    std::vector<IcurvesKey> keys;
    for (int i = 0; i < count; ++i) keys.push_back(IcurvesKeyOf(refs1[i], refs2[i]));
    // The curves go in and come out through the caller's array: result is a working copy, and
    // after the mapping its entries are written back in place, so index i still belongs to
    // refs1[i] and refs2[i].
    std::vector<tag_t> result(curves, curves + count);
    const std::vector<tag_t> out =
        IcurvesMapCurves(record, p, result, keys, IcurvesDevelopedCurves(p), first_time, rebuild_table);
    for (int i = 0; i < count; ++i) curves[i] = result[static_cast<size_t>(i)];
    // The list returned by the mapping is handed over in memory the caller frees; with none to
    // return, mapped stays null.
    if (mapped && !out.empty()) {
      *mapped = static_cast<tag_t*>(SM_alloc(out.size() * sizeof(tag_t)));
      for (size_t i = 0; i < out.size(); ++i) (*mapped)[i] = out[i];
    }
    return 0;
  });
}

int ICURVES_convert_to_collector(FEATURE_RECORD* record) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return 0;
  for (int set = 1; set <= 2; ++set) {
    const IcurvesSetAttributes& a = IcurvesSetOf(set);
    const std::vector<OM_object_t*> frefs = IcurvesPointersOf(p, a.frefs);
    // Empty slots are squeezed out from the back, so the indices still to come stay valid.
    for (int i = static_cast<int>(frefs.size()) - 1; i >= 0; --i)
      if (!frefs[i]) OM_remove_elems(p, a.frefs, i, 1);
    const tag_t collector = IcurvesCollectorOf(p, set);
    // A collector tag that leads to no object is cleared, which lets the loop below make a new
    // collector for that set.
    if (collector && !TAG_ask_pointer_of_tag_checked(collector)) Vorn::OM::SetReferencedObject(p, a.collector, tag_t{0});
  }
  // A feature with both collectors is done here, so running this over a converted feature, or as
  // the repair method, makes no second pair.
  if (p->face_collector1 && p->face_collector2) return 0;
  Vorn::PART_part* part = CM_ask_cm_part_of_object(record);
  // New collectors belong to the record's own part; the work part stands in when the record has
  // none.
  const tag_t part_tag = part ? part->GetTag() : CONTEXT_ask_work_part();
  for (int set = 1; set <= 2; ++set) {
    const IcurvesSetAttributes& a = IcurvesSetOf(set);
    if (IcurvesCollectorOf(p, set)) continue;
    const int type = set == 1 ? p->ents1_type : p->ents2_type;
    if (type != ICURVES_bodies && type != ICURVES_faces && type != ICURVES_datum_planes) continue;
    Vorn::SC_collector* made = Vorn::SC_collectorFactory::object(part_tag);
    if (!made) continue;
    if (type == ICURVES_bodies) {
      // A collector of the body; the set becomes its faces.
      OM_object_t* bref = IcurvesBrefOf(p, set);
      const tag_t body = bref ? BREF_ask_wbeid_of_bref(bref) : 0;
      if (body) SC_collector_add_input(made, body);
      OM_set_array_length(p, a.frefs, 0);
      int n = 0;
      Vorn::PoolArray<int> faces;
      // The body's faces are asked from the kernel and each is turned into a face reference; faces
      // without a reference are left out.
      const int kernel = body ? static_cast<int>(ES_solid_ask_kernvex_tag(body)) : 0;
      if (kernel && VX_BODY_ask_faces(kernel, &n, faces.out()) == 0)
        for (int i = 0; i < n; ++i)
          if (Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_face(faces[i])) IcurvesAppendPointer(p, a.frefs, fref);
      // Released only now, after the body and its faces were read through it. From here the
      // collector holds the body and the set counts as faces.
      if (bref) {
        BREF_remove_usedby_frec_of_bref(bref, record);
        Vorn::OM::SetReferencedObject(p, a.bref, static_cast<OM_object_t*>(nullptr));
      }
      OM_set_int(p, a.type, ICURVES_faces);
    } else {
      // A collector of the face references it can hold (a datum plane's is
      // none of them).
      for (OM_object_t* o : IcurvesPointersOf(p, a.frefs))
        if (o && OM_is_subclass(o->GetClassId(), Vorn::FACE_REFERENCE::ThisClassId))
          SC_collector_add_input(made, o->GetTag());
    }
    Vorn::OM::SetReferencedObject(p, a.collector, made->GetTag());
  }
  return 0;
}

void ICURVES_init_method(void) {
  const int c = ICURVES_parms::ThisClassId;
  FMI_set_ask_parents(c, IcurvesAskParents);
  FMI_set_ask_exps(c, IcurvesAskExps);
  FMI_set_process_delete_links(c, IcurvesProcessDeleteLinks);
  FMI_set_delete(c, IcurvesDelete);
  // IcurvesApply computes on creation; the create-body method below answers 0 in mode 1, so the
  // curves are not computed twice there.
  FMI_set_apply_feature(c, IcurvesApply);
  FMI_set_create_body(c, IcurvesCreateBodyOfUpdate);
  FMI_set_ask_name(c, IcurvesAskName);
  FMI_set_highlight(c, IcurvesHighlight);
  FMI_set_post_load(c, IcurvesPostLoad);
  FMI_set_ask_rm_children(c, IcurvesAskChildren);
  FMI_set_copy(c, IcurvesCopy);
  FMI_set_ask_labeling_entites(c, IcurvesAskLabelingEntities);
  FMI_set_replace_parents(c, IcurvesReplaceParents);
  FMI_set_ui_parents(c, IcurvesUiParents);
  FMA_set_can_be_moved(c, false);
  FMA_set_without_kv_tag(c, true);
  FMA_set_use_new_recreate(c, true);
  FMA_set_update_on_wb_delete(c, false);
  FMA_set_can_be_suppressed(c, true);
  // Because of this setting the apply method is called for suppressed features too, and has to
  // test for suppression itself.
  FMA_set_apply_when_suppressed(c, true);
  FMA_set_can_be_reordered(c, true);
  FMA_set_can_be_inquired(c, true);
  FMI_set_populate_parms_from_sc(c, IcurvesPopulateFromCollector);
  FMI_set_part_convert(c, IcurvesPartConvert);
  FMI_set_ask_imp_collector_entity(c, IcurvesImportedCollectorEntity);
  // The conversion of older parts doubles as the repair: it drops null references and dead
  // collector tags and makes the missing collectors.
  FMI_set_fix_corruption(c, ICURVES_convert_to_collector);
  FMI_set_check(c, IcurvesCheck);
  FMI_set_delete_with_parent(c, IcurvesDeleteWithParent);
  // A datum plane stands where a plane is named.
  const char* const planes[] = {"Vorn::DPLANE"};
  OM_declare_also_referenced(ICURVES_parms::plane1AttId, 1, planes);
  OM_declare_also_referenced(ICURVES_parms::plane2AttId, 1, planes);
  RDEBUG_register_token("ICURVES_xml_VX_FACE_imprint_faces_2");
  RDEBUG_set_flag("ICURVES_xml_VX_FACE_imprint_faces_2", 0);
  RDEBUG_register_token("ICURVES_xml_VX_BODY_imprint_plane");
  RDEBUG_set_flag("ICURVES_xml_VX_BODY_imprint_plane", 0);
}

}  // extern "C"
