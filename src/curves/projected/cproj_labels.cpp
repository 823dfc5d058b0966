// The output curves of a projected curve feature handed from its lookup
// entries to its curve track label table: chains joined into one curve each
// when the feature asks for it, every output labelled by where it came from
// (position in its entry, input curve, target), matched against the labels
// of the previous update so that an output keeps its tag and label, and the
// directions of the outputs kept.

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "curves/derived/join/crv_join.h"
#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_internal.h"
#include "curves/projected/cproj_postprocess.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/track_label.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/owned.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/crv_lst.h"
#include "shapes/curve_entities.h"
#include "vorn/CPROJ_arclen_feature_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::TRACK_curve_target_entity;
using Vorn::TRACK_label_table;
using Vorn::TRACK_target_entity;

namespace cproj_labels {
namespace {

constexpr int kOrientJoinedBit = 0x4000;   // record version: joined curves follow their chain
constexpr int kNoDirectionMatchBit = 0x8000;  // algorithm version: outputs keep the projection's direction
constexpr double kReverseMargin = 1e-10;

using TableHolder = Vorn::Owned<OM_object_t, OM_delete_object>;

// The library's own orderings and records keep the containers' code out of
// the library's exports.
struct LabelLess {
  bool operator()(int a, int b) const { return a < b; }
};
struct Tangent {
  double v[3];
};
struct Inputs {
  CPROJ_tag_set objects, others;
  bool operator==(const Inputs&) const = default;
};

TRACK_curve_target_entity* AsCurveTarget(TRACK_target_entity* t) {
  return t && OM_is_subclass(OM_ask_object_class(t), Vorn::TRACK_curve_target_entityClassId)
             ? static_cast<TRACK_curve_target_entity*>(t)
             : nullptr;
}

bool Alive(tag_t entity) { return entity && RM_is_entity(entity); }
bool Asleep(tag_t entity) { return Alive(entity) && RM_ask_sleep_state(entity) != 0; }
bool IsPoint(tag_t entity) { return RM_ask_entity_type(entity) == 2; }

void Link(FEATURE_RECORD* frec, tag_t curve) {
  if (Alive(curve) && es_dcurve_ask_num_links(curve) == 0) es_dcurve_create_link_rec(curve, CM_ask_eid_of_object(frec));
}

void UnlinkAndDrop(tag_t curve) {
  if (!curve) return;
  if (Alive(curve) && es_dcurve_ask_num_links(curve) > 0) es_dcurve_delete_link_rec(curve);
  UPDATE_log_entity_to_delete(curve);
}

// The joined curve reversed when it runs against the chain's first curve:
// the first curve's start lies farther along it than its middle.
void OrientAlongChain(tag_t first, tag_t joined) {
  const Vorn::CurveRecord a(evcrvu(first)), j(evcrvu(joined));
  double lim[2], start[6], middle[6], ts = 0.0, tm = 0.0, closest[3];
  if (!a || !j || evcrvp(a.get(), lim) != 0) return;
  if (evcrve(a.get(), 0, lim[0], start) != 0 || evcrve(a.get(), 0, 0.5 * (lim[0] + lim[1]), middle) != 0) return;
  if (EVC_ask_closest_point(j.get(), start, 1, &ts, closest) != 0) return;
  if (EVC_ask_closest_point(j.get(), middle, 1, &tm, closest) != 0) return;
  if (ts - tm > kReverseMargin) CURVE_reverse(joined);
}

// The target's output takes the old entity's tag: the old entity gets the
// new geometry and wakes, the new entity goes. False when it cannot (the
// old one is gone or is the same).
bool HandOver(FEATURE_RECORD* frec, TRACK_curve_target_entity* target, tag_t old) {
  const tag_t fresh = target ? target->Entity() : 0;
  if (!Alive(old) || !Alive(fresh) || old == fresh) return false;
  if (RM_replace_object_data(old, fresh) != 0) return false;
  if (RM_ask_sleep_state(old)) RM_set_sleep_state(old, false);
  if (es_dcurve_ask_num_links(fresh) > 0) es_dcurve_delete_link_rec(fresh);
  UPDATE_log_entity_to_delete(fresh);
  target->SetEntity(old);
  if (frec) Link(frec, old);
  return true;
}

// The origin a target of this feature records: its one origination's
// position in the lookup entry, input curve and target. Tables converted
// from older parts hold the position as the origination's index and the two
// tags alone.
struct Origin {
  int position = -1;
  tag_t input = 0, face = 0;
  bool operator==(const Origin&) const = default;
};

bool OriginOf(const TRACK_target_entity* t, bool older, Origin* origin) {
  if (!t || t->OriginationCount() != 1) return false;
  const Vorn::TRACK_origination* o = t->Origination(0);
  const std::vector<Vorn::TRACK_source_entity*> sources = o->Sources();
  const std::vector<tag_t> tags = o->SourceTags();
  if (tags.size() != 2 || sources.size() != (older ? 2u : 3u)) return false;
  if (older) {
    origin->position = o->Index();
  } else if (OM_is_subclass(OM_ask_object_class(sources[0]), Vorn::TRACK_int_source_entityClassId)) {
    origin->position = static_cast<const Vorn::TRACK_int_source_entity*>(sources[0])->Value();
  } else {
    return false;
  }
  origin->input = tags[0];
  origin->face = tags[1];
  return true;
}

// Targets of the new table that kept a previous label keep that target's
// output entity too, as do those whose origin a previous target of the older
// form records (they take its label); the previous outputs nothing carries
// on go at the end of the update.
void KeepPreviousOutputs(FEATURE_RECORD* frec, TRACK_label_table* fresh, TRACK_label_table* previous) {
  std::map<int, TRACK_target_entity*, LabelLess> by_label;
  for (TRACK_target_entity* t : previous->Targets())
    if (t->IsMatched()) by_label.emplace(t->Label(), t);
  std::vector<TRACK_target_entity*> older;
  for (TRACK_target_entity* t : previous->Targets()) {
    Origin o;
    if (!t->IsMatched() && OriginOf(t, true, &o)) older.push_back(t);
  }
  CPROJ_tag_set kept;
  for (TRACK_target_entity* t : fresh->Targets()) {
    auto* target = AsCurveTarget(t);
    if (!target) continue;
    TRACK_target_entity* before = nullptr;
    if (target->IsMatched()) {
      const auto found = by_label.find(target->Label());
      if (found != by_label.end()) before = found->second;
    } else if (Origin mine; OriginOf(target, false, &mine)) {
      for (TRACK_target_entity*& o : older) {
        Origin theirs;
        if (!o || !OriginOf(o, true, &theirs) || !(theirs == mine)) continue;
        before = o;
        target->SetLabel(o->Label());
        o = nullptr;
        break;
      }
    }
    if (before) HandOver(frec, target, before->OutputTag());
    kept.insert(target->Entity());
  }
  for (TRACK_target_entity* t : previous->Targets()) {
    const tag_t old = t->OutputTag();
    if (Alive(old) && !kept.count(old)) UnlinkAndDrop(old);
  }
}

// Every curve of the list that no target holds yet gets one of its own.
void TargetEach(FEATURE_RECORD* frec, TRACK_label_table* table, const std::vector<tag_t>& curves,
                const CPROJ_tag_set& placed) {
  for (tag_t c : curves)
    if (!placed.count(c)) CPROJ_add_origination_target(frec, table, c, 1, &c, false);
}

// Chains of the join list joined and targeted; the curves placed so far.
void JoinChains(FEATURE_RECORD* frec, Vorn::CPROJ_feature_parms* p, TRACK_label_table* table,
                const std::vector<tag_t>& list, CPROJ_tag_set* placed) {
  const double join_tolerance = p->tol * pxsfac[1];
  const double tolerances[2] = {join_tolerance, TOLER_ask_angular_tol()};
  int n1 = 0, n2 = 0;
  CRV_LST_loop_t *first = nullptr, *second = nullptr;
  CRV_LST_make_loops(list.data(), static_cast<int>(list.size()), 1, join_tolerance, &n1, &first, &n2, &second);
  struct Lists {
    CRV_LST_loop_t *a, *b;
    ~Lists() {
      CRV_LST_free_curve_list(a);
      CRV_LST_free_curve_list(b);
    }
  } lists{first, second};
  const bool orient = frec && (FREC_ask_frec_version(frec) & kOrientJoinedBit) != 0;
  for (CRV_LST_loop_t* group : {n1 > 0 ? first : nullptr, n2 > 0 ? second : nullptr}) {
    for (CRV_LST_loop_t* loop = group; loop; loop = loop->next) {
      int n = 0;
      Vorn::PoolArray<tag_t> chain;
      CRV_LST_get_eids_in_loop(loop, &n, chain.out());
      if (n == 0) continue;
      tag_t joined = 0;
      if (CRV_JOIN_create_joined_curve(n, chain.get(), p->join_type, tolerances, &joined, nullptr) != 0 || !joined) {
        for (int i = 0; i < n; ++i) CPROJ_add_origination_target(frec, table, chain[i], 1, &chain[i], false);
      } else {
        if (orient) OrientAlongChain(chain[0], joined);
        CPROJ_add_origination_target(frec, table, joined, n, chain.get(), true);
      }
      for (int i = 0; i < n; ++i) placed->insert(chain[i]);
    }
  }
}

// The lookup entries go once their outputs are labelled.
void EmptyLookupTable(Vorn::CPROJ_feature_parms* p) {
  const std::vector<Vorn::CPROJ_lookup_table*> entries = cproj_kit::Entries(p);
  OM_set_array_length(p, Vorn::CPROJ_feature_parms::lookup_tableAttId, 0);
  for (Vorn::CPROJ_lookup_table* e : entries) OM_delete_object(e);
}

// The tag sources a target's originations name: the objects, then the
// others (a target of edge references names no objects).
Inputs InputsOf(const TRACK_target_entity* target) {
  Vorn::ObjectHolder<Vorn::OM::Set> objects(OM_create_tag_set()), others(OM_create_tag_set());
  CPROJ_ask_input_objects_of_target(target, objects.get(), others.get());
  auto flat = [](const Vorn::OM::Set* set) {
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    OM_flatten_tag_set(set, &n, tags.out());
    return CPROJ_tag_set(tags.get(), tags.get() + n);
  };
  return {flat(objects.get()), flat(others.get())};
}

}  // namespace
}  // namespace cproj_labels

using namespace cproj_labels;

extern "C" {

void CPROJ_sort_proj_curves(double tolerance, int* count, tag_t** curves, int* error) {
  if (error) *error = 0;
  if (!count || !curves || *count <= 0 || !*curves) {
    if (error) *error = CPROJ_ERR_no_chain;
    return;
  }
  if (*count == 1 || IsPoint((*curves)[0])) return;
  int n1 = 0, n2 = 0;
  CRV_LST_loop_t *first = nullptr, *second = nullptr;
  if (CRV_LST_make_loops(*curves, *count, 1, tolerance, &n1, &first, &n2, &second) != 0) {
    if (error) *error = CPROJ_ERR_no_chain;
    return;
  }
  if (n1 + n2 == 0) {
    if (error) *error = CPROJ_ERR_no_chain;
  } else if (n1 + n2 == 1) {
    int n = 0;
    tag_t* chain = nullptr;
    CRV_LST_get_eids_in_loop(n1 ? first : second, &n, &chain);
    SM_free(*curves);
    *curves = chain;
    *count = n;
  }
  CRV_LST_free_curve_list(first);
  CRV_LST_free_curve_list(second);
}

void CPROJ_add_origination_target(FEATURE_RECORD* frec, TRACK_label_table* table, tag_t output, int count,
                                  const tag_t* curves, bool log_for_delete) {
  if (!table || !output) return;
  Vorn::CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec);
  TableHolder made(OM_create_object(Vorn::TRACK_curve_target_entityClassId));
  auto* target = static_cast<TRACK_curve_target_entity*>(made.get());
  target->SetEntity(output);
  for (int i = 0; i < count && curves; ++i) {
    tag_t input = 0, face = 0;
    int position = 0;
    CPROJ_find_lookup_entry_of_output(p, curves[i], &input, &face, &position);
    auto* origination = static_cast<Vorn::TRACK_origination*>(OM_create_object(Vorn::TRACK_originationClassId));
    target->AddOrigination(origination);
    origination->AddIntSource(position);
    origination->AddTagSource(input);
    origination->AddTagSource(face);
  }
  table->Append(static_cast<TRACK_target_entity*>(made.release()));
  if (log_for_delete)
    for (int i = 0; i < count && curves; ++i) UnlinkAndDrop(curves[i]);
}

bool CPROJ_label_table_has_sleeping_target(int count, TRACK_target_entity* const* targets) {
  for (int i = 0; i < count && targets; ++i)
    if (targets[i] && Asleep(targets[i]->OutputTag())) return true;
  return false;
}

bool CPROJ_find_target_with_same_inputs(const TRACK_target_entity* target, int count,
                                        TRACK_target_entity* const* targets, int* index) {
  if (index) *index = -1;
  if (!target || !targets) return false;
  const auto mine = InputsOf(target);
  for (int j = 0; j < count; ++j) {
    if (!targets[j] || !Asleep(targets[j]->OutputTag()) || InputsOf(targets[j]) != mine) continue;
    if (index) *index = j;
    return true;
  }
  return false;
}

void CPROJ_merge_sleeping_targets(TRACK_label_table* table) {
  if (!table) return;
  const std::vector<TRACK_target_entity*> targets = table->Targets();
  const int n = static_cast<int>(targets.size());
  if (!CPROJ_label_table_has_sleeping_target(n, targets.data())) return;
  std::vector<bool> gone(targets.size(), false);
  for (int i = 0; i < n; ++i) {
    auto* target = AsCurveTarget(targets[i]);
    if (!target || gone[i] || target->IsExcludedFromMerge() || !Alive(target->Entity()) || Asleep(target->Entity()))
      continue;
    int j = -1;
    if (!CPROJ_find_target_with_same_inputs(target, n, targets.data(), &j) || j == i || gone[j]) continue;
    if (HandOver(nullptr, target, targets[j]->OutputTag())) gone[j] = true;
  }
  for (int i = n - 1; i >= 0; --i)
    if (gone[i]) table->RemoveTarget(i);
}

void CPROJ_do_curve_labelling(FEATURE_RECORD* frec, TRACK_label_table** fresh) {
  Vorn::CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec);
  if (!p || !fresh || !*fresh) return;
  // The new table is ours until it is installed or emptied into the previous one.
  TableHolder owner(*fresh);
  const int bits = frec ? FREC_ask_algorithm_version(frec) : kNoDirectionMatchBit;
  TRACK_label_table* previous = cproj_kit::LabelTable(p);
  if (previous == *fresh) previous = nullptr;
  if (previous) previous->PrepareForMatching();
  const bool arclen = cproj_kit::As<Vorn::CPROJ_arclen_feature_parms>(p) != nullptr;
  const bool hidden = cproj_kit::IsHidden(p);
  const int version = p->algorithm_version;
  // The directions the previous outputs had, for the oldest features.
  std::map<tag_t, Tangent, CPROJ_tag_less> old_tangents;
  if (previous && (version <= 2 || arclen))
    for (TRACK_target_entity* t : previous->Targets()) {
      Tangent d{};
      const tag_t out = t->OutputTag();
      if (Alive(out) && !IsPoint(out) && cproj_kit::MidTangent(out, d.v)) old_tangents.emplace(out, d);
    }
  {
    TableHolder matcher(OM_create_object(Vorn::TRACK_match_makerClassId));
    const std::unique_ptr<Vorn::TRACK_labeling_manager> manager(Vorn::TRACK_labeling_managerFactory::object(
        *fresh, previous, static_cast<Vorn::TRACK_match_maker*>(matcher.get())));
    manager->SetExactMatchForOneToOneTarget(true);
    manager->Run(frec);
  }
  if (!previous) {
    for (TRACK_target_entity* t : (*fresh)->Targets()) Link(frec, t->OutputTag());
    p->set_curve_track_label_table(owner.release());
    return;
  }
  KeepPreviousOutputs(frec, *fresh, previous);
  previous->TakeOverLabels(*fresh);
  owner.reset();
  *fresh = nullptr;
  CPROJ_merge_sleeping_targets(previous);
  for (int i = previous->Count() - 1; i >= 0; --i) {
    TRACK_target_entity* t = previous->Target(i);
    const tag_t out = t ? t->OutputTag() : 0;
    if (!Alive(out)) {
      previous->RemoveTarget(i);
      continue;
    }
    if (Asleep(out)) {
      UnlinkAndDrop(out);
      previous->RemoveTarget(i);
      continue;
    }
    Link(frec, out);
    if (IsPoint(out)) continue;
    if (version > 2 && !arclen && !(bits & kNoDirectionMatchBit) && t->OriginationCount() == 1) {
      const std::vector<Vorn::TRACK_source_entity*> sources = t->Origination(0)->Sources();
      const std::vector<tag_t> tags = t->Origination(0)->SourceTags();
      if (sources.size() == 3 && !tags.empty()) {
        tag_t input = tags[0], output = out;
        CPROJ_match_curve_directions(frec, &input, &output);
      }
    } else if (version <= 2 && !hidden) {
      const auto old = old_tangents.find(out);
      double now[3];
      if (old != old_tangents.end() && cproj_kit::MidTangent(out, now) && Vorn::Math::dot(now, old->second.v) < 0.0)
        CURVE_reverse(out);
    }
  }
}

void CPROJ_join_output_curves(FEATURE_RECORD* frec) {
  Vorn::CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec);
  if (!p) return;
  TableHolder made(OM_create_object(Vorn::TRACK_label_tableClassId));
  auto* table = static_cast<TRACK_label_table*>(made.get());
  int n = 0;
  Vorn::PoolArray<tag_t> outputs;
  CPROJ_ask_lookup_output_curves(frec, &n, outputs.out());
  std::vector<tag_t> list;
  for (int i = 0; i < n; ++i) {
    tag_t c = outputs[i];
    if (!c) continue;
    if (IsPoint(c)) CPROJ_add_origination_target(frec, table, c, 1, &c, false);
    else list.push_back(c);
  }
  CPROJ_tag_set placed;
  if (!list.empty() && p->join_type != 0) {
    // A failed join labels the curves not yet placed one by one; the update goes on.
    VORN_REPORT_AND_CONTINUE({ JoinChains(frec, p, table, list, &placed); });
  }
  TargetEach(frec, table, list, placed);
  TRACK_label_table* fresh = static_cast<TRACK_label_table*>(made.release());
  CPROJ_do_curve_labelling(frec, &fresh);
  EmptyLookupTable(p);
}

}  // extern "C"

void CPROJ_get_origination_data(FEATURE_RECORD* frec, std::vector<CPROJ_origination_s>& records) {
  TRACK_label_table* table = cproj_kit::LabelTable(cproj_kit::ParmsOf(frec));
  if (!table) return;
  for (TRACK_target_entity* t : table->Targets()) {
    CPROJ_origination_s record;
    CPROJ_initialize_origination_data(&record);
    record.output_curve = t->OutputTag();
    for (int k = 0; k < t->OriginationCount(); ++k) {
      const std::vector<Vorn::TRACK_source_entity*> sources = t->Origination(k)->Sources();
      if (sources.size() != 3) continue;
      if (OM_is_subclass(OM_ask_object_class(sources[0]), Vorn::TRACK_int_source_entityClassId))
        record.origin_index = static_cast<unsigned>(static_cast<Vorn::TRACK_int_source_entity*>(sources[0])->Value());
      const std::vector<tag_t> tags = t->Origination(k)->SourceTags();
      if (tags.size() == 2) {
        record.input_curve = tags[0];
        record.input_face = tags[1];
      }
    }
    records.push_back(record);
  }
}
