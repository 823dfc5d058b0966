// The combined projection's outputs: old curves taking over new ones and the
// labels of the made curves.

#include "curves/projected/cproj_cmb_steps.h"

namespace cproj_cmb_steps {

// The old curve keeps its tag and takes the new curve's geometry (kept in
// its former direction from version 2 on); false when it cannot.
bool cproj_cmb_take_over(const CPROJ_CMB_data_s* d, tag_t old, tag_t made, const double* before) {
  if (!old || !RM_is_entity(old) || old == made) return false;
  if (d->algorithm_version >= 2 && before) cproj_cmb_keep_direction(made, before);
  // Between splines the old curve's analysis display survives.
  const bool splines = RM_ask_entity_type(old) == RM_type_spline && RM_ask_entity_type(made) == RM_type_spline;
  CRVANL_CA_record_t analysis{};
  logical analysed = false;
  if (splines) CRVANL_read_CARecord(old, &analysis, &analysed);
  if (RM_replace_object_data(old, made) != 0) return false;
  if (analysed) CRVANL_write_CARecord(old, &analysis);
  UPDATE_unlog_entity(old, false);
  if (RM_ask_sleep_state(old)) RM_set_sleep_state(old, false);
  return true;
}

// The new curves take over the feature's previous outputs in order: old
// tags stay with the new geometry; old curves without successor go (670417
// when another object still uses one); new curves beyond the old count join
// the table.
int cproj_cmb_replace_outputs(CPROJ_CMB_data_s* d, int n, tag_t* curves) {
  Vorn::CPROJ_CMB_feature_parms* p = cproj_cmb::ParmsOf(d->frec);
  if (!p) return 0;
  const tag_t eid = d->frec->GetTag();
  int old_count = 0;
  Vorn::PoolArray<tag_t> old;
  CPROJ_CMB_read_curves(d->frec, &old_count, old.out());
  cproj_cmb::ConvertTagMap(p);
  TRACK_label_table* table = cproj_cmb::TableOf(p);
  if (old_count > 0 && !table) {
    table = static_cast<TRACK_label_table*>(OM_create_object(Vorn::TRACK_label_tableClassId));
    for (int k = 0; k < old_count; ++k) cproj_cmb_add_label(table, old[k], 0, 0, 0);
    cproj_cmb::SetTable(p, table);
    OM_set_array_length(p, Vorn::CPROJ_CMB_feature_parms::combined_curveAttId, 0);
  }
  if (!table) {
    table = static_cast<TRACK_label_table*>(OM_create_object(Vorn::TRACK_label_tableClassId));
    cproj_cmb::SetTable(p, table);
  }
  int code = 0;
  for (int k = 0; k < old_count; ++k) {
    const tag_t was = old[k];
    if (!was || !RM_is_entity(was)) {
      cproj_cmb_remove_label(table, was);
      continue;
    }
    if (k >= n) {
      cproj_cmb_remove_label(table, was);
      if (es_dcurve_ask_num_links(was) != 0) es_dcurve_delete_link_rec(was);
      if (OM_count_referencing_top_objects(TAG_ask_pointer_of_tag(was), 0) > 1) {
        code = CPROJ_CMB_ERR_still_used;
        continue;
      }
      UPDATE_log_entity_to_delete(was);
      continue;
    }
    double before[3];
    const bool noted = cproj_cmb_middle_derivative(was, before);
    if (cproj_cmb_take_over(d, was, curves[k], noted ? before : nullptr)) curves[k] = was;
    cproj_cmb_link(curves[k], eid);
  }
  if (old_count > 0 && d->out_quintic_type == 2) bc_rebuild_check_status(1, "COMBINED PROJECTION: Edit", 0, d->frec);
  for (int k = old_count; k < n; ++k) {
    cproj_cmb_add_label(table, curves[k], 0, 0, 0);
    cproj_cmb_link(curves[k], eid);
  }
  return code;
}

// Labels the new table afresh, matched against the stored one when given.
void cproj_cmb_run_labelling(FEATURE_RECORD* frec, TRACK_label_table* fresh, TRACK_label_table* current) {
  CmbTableHolder matcher(OM_create_object(Vorn::TRACK_match_makerClassId));
  if (current) current->PrepareForMatching();
  const std::unique_ptr<Vorn::TRACK_labeling_manager> manager(Vorn::TRACK_labeling_managerFactory::object(
      fresh, current, static_cast<Vorn::TRACK_match_maker*>(matcher.get())));
  manager->SetExactMatchForOneToOneTarget(true);
  manager->Run(frec);
}

// The labelled outputs join the feature: an output whose origin matches a
// stored output's takes over that output's tag (the old tag gets the new
// geometry); stored outputs without an origin (outputs of older parts) take
// the unmatched new outputs in order; stored outputs left over lose their
// link and go. The stored table then holds the new targets. outputs gets
// the feature's output curves in table order.
void cproj_cmb_apply_labels(CPROJ_CMB_data_s* d, CmbTableHolder& made, std::vector<tag_t>* outputs) {
  Vorn::CPROJ_CMB_feature_parms* p = cproj_cmb::ParmsOf(d->frec);
  auto* fresh = static_cast<TRACK_label_table*>(made.get());
  if (!p || !fresh) return;
  const tag_t eid = d->frec->GetTag();
  cproj_cmb::ConvertTagMap(p);
  TRACK_label_table* current = cproj_cmb::TableOf(p);
  if (current) {
    struct Stored {
      tag_t curve;
      int label;
      bool origin, noted, taken;
      double middle[3];
    };
    std::vector<Stored> stored;
    for (TRACK_target_entity* t : current->Targets()) {
      Stored s{t->OutputTag(), t->Label(), false, false, false, {0, 0, 0}};
      tag_t in1 = 0, in2 = 0;
      cproj_cmb::InputsOfLabel(t, &in1, &in2);
      s.origin = in1 != 0 || in2 != 0;
      s.noted = s.curve && RM_is_entity(s.curve) && cproj_cmb_middle_derivative(s.curve, s.middle);
      stored.push_back(s);
    }
    cproj_cmb_run_labelling(d->frec, fresh, current);
    const std::vector<TRACK_target_entity*> targets = fresh->Targets();
    std::vector<bool> placed(targets.size(), false);
    auto take = [&](Stored& s, size_t f) {
      auto* target = static_cast<Vorn::TRACK_curve_target_entity*>(targets[f]);
      // A stored curve that cannot take the new geometry goes below.
      s.taken = s.curve == target->Entity() ||
                cproj_cmb_take_over(d, s.curve, target->Entity(), s.noted ? s.middle : nullptr);
      if (s.taken) target->SetEntity(s.curve);
      placed[f] = true;
    };
    for (size_t f = 0; f < targets.size(); ++f) {
      if (!targets[f]->IsMatched()) continue;
      for (Stored& s : stored)
        if (!s.taken && s.origin && s.label == targets[f]->Label()) {
          take(s, f);
          break;
        }
    }
    size_t next = 0;
    for (Stored& s : stored) {
      if (s.taken || s.origin || !s.curve || !RM_is_entity(s.curve)) continue;
      while (next < targets.size() && (placed[next] || targets[next]->IsMatched())) ++next;
      if (next == targets.size()) break;
      if (s.label > 0) targets[next]->SetLabel(s.label);
      take(s, next);
    }
    for (const Stored& s : stored) {
      if (s.taken || !s.curve || !RM_is_entity(s.curve)) continue;
      if (es_dcurve_ask_num_links(s.curve) != 0) es_dcurve_delete_link_rec(s.curve);
      UPDATE_log_entity_to_delete(s.curve);
    }
    current->TakeOverLabels(fresh);
    made.reset();
    for (int i = current->Count() - 1; i >= 0; --i) {
      const tag_t curve = current->Target(i)->OutputTag();
      if (!curve || !RM_is_entity(curve))
        current->RemoveTarget(i);
      else
        cproj_cmb_link(curve, eid);
    }
  } else {
    for (TRACK_target_entity* t : fresh->Targets()) cproj_cmb_link(t->OutputTag(), eid);
    cproj_cmb_run_labelling(d->frec, fresh, nullptr);
    cproj_cmb::SetTable(p, made.release());
  }
  outputs->clear();
  if (TRACK_label_table* table = cproj_cmb::TableOf(p))
    for (TRACK_target_entity* t : table->Targets()) outputs->push_back(t->OutputTag());
}

// A label for each output curve from the tracked imprint: the two input
// curves it came from and how many outputs before it came from the same.
void cproj_cmb_label_outputs(const CmbOrigins& origins, const std::vector<tag_t>& curves, TRACK_label_table* table) {
  CmbMap<std::pair<tag_t, tag_t>, int> seen;
  for (tag_t curve : curves) {
    std::pair<tag_t, tag_t> inputs{0, 0};
    const auto edge = origins.curve_edge.find(curve);
    if (edge != origins.curve_edge.end()) {
      const auto found = origins.edge_inputs.find(edge->second);
      if (found != origins.edge_inputs.end()) inputs = found->second;
    }
    const auto earlier = seen.emplace(inputs, 0).first;
    cproj_cmb_add_label(table, curve, inputs.first, inputs.second, earlier->second++);
  }
}

// The input curve a tracked source of the imprint came from: a face of a
// sheet, or an edge of one (then the first of its faces swept from a wire
// edge).
tag_t cproj_cmb_source_input(const CmbOrigins& origins, int source, int source_class) {
  int face = 0;
  if (source_class == VX_CLASS_face) {
    face = source;
  } else if (source_class == VX_CLASS_edge) {
    int n = 0;
    Vorn::KernelArray<int> faces;
    if (VX_EDGE_ask_faces(source, &n, faces.out()) == 0)
      for (int i = 0; i < n && !face; ++i)
        if (origins.face_wire.count(faces[i])) face = faces[i];
  }
  const auto wire = origins.face_wire.find(face);
  if (wire == origins.face_wire.end()) return 0;
  const auto input = origins.wire_input.find(wire->second);
  return input == origins.wire_input.end() ? 0 : input->second;
}

}  // namespace cproj_cmb_steps
