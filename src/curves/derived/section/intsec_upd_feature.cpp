// Section curve update: entries of vanished inputs dropped, every input cut
// again by every plane, and entry by entry the old curves keep their tags by
// taking the geometry of the new curve that coincides with them or lies
// nearest; the rest are deleted or added. The work lists and the curve
// re-interpolation are restored on every exit.

#include <algorithm>
#include <vector>

#include "curves/derived/section/section_curve.h"
#include "curves/derived/section/intsec.h"
#include "document/es.h"
#include "document/rm.h"
#include "docutil/crvanl_record.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "intsec_internal.h"
#include "shapes/curve_entities.h"
#include "vorn/INTSEC_parallel_parms.h"
#include "vorn/INTSEC_perpcrv_parms.h"
#include "vorn/INTSEC_radial_parms.h"
#include "vxengine/vx.h"

using Vorn::FEATURE_RECORD;
using Vorn::INTSEC_lookup_table;
using Vorn::INTSEC_parms;

namespace {

constexpr int kPositionalVersionFlag = 0x800;

Vorn::FACE_REFERENCE* AsFaceReference(tag_t tag) {
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return o && OM_ask_object_class(o) == Vorn::FACE_REFERENCE::ThisClassId ? static_cast<Vorn::FACE_REFERENCE*>(o)
                                                                         : nullptr;
}

// A stored reference that still resolves to live geometry: its entity.
bool Resolves(tag_t tag, tag_t* entity) {
  int kernel = 0;
  INTSEC_om_tag_ask_kvtag_and_wbeid(tag, &kernel, entity);
  return kernel && *entity && INTSEC_ask_alive_state(*entity);
}

// The plane input of the generated plane types: the stored reference.
tag_t GeneratedPlaneInput(INTSEC_parms* p) {
  const int cls = p->GetClassId();
  if (cls == Vorn::INTSEC_parallel_parms::ThisClassId) return static_cast<Vorn::INTSEC_parallel_parms*>(p)->base_plane;
  if (cls == Vorn::INTSEC_radial_parms::ThisClassId) return static_cast<Vorn::INTSEC_radial_parms*>(p)->base_axis;
  if (cls == Vorn::INTSEC_perpcrv_parms::ThisClassId) return static_cast<Vorn::INTSEC_perpcrv_parms*>(p)->curve;
  return 0;
}

tag_t SelectedPlaneInput(tag_t plane) {
  if (RM_ask_entity_type(plane) == RM_type_datum_plane)
    if (Vorn::FACE_REFERENCE* f = FREF_ask_fref_of_dplane(plane)) return CM_ask_eid_of_object(f);
  return plane;
}

std::vector<tag_t> DistinctEntryTags(INTSEC_parms* p, Vorn::OM::AttributeId attribute) {
  std::vector<tag_t> out;
  for (int i = 0; i < intsec::EntryCount(p); ++i)
    if (INTSEC_lookup_table* e = intsec::EntryAt(p, i)) {
      const tag_t t = OM_ask_tag(e, attribute);
      if (t && !intsec::Holds(out, t)) out.push_back(t);
    }
  return out;
}

// Removes every entry whose attribute holds tag, with its curves.
void RemoveEntriesWith(INTSEC_parms* p, Vorn::OM::AttributeId attribute, tag_t tag) {
  for (int i = intsec::EntryCount(p) - 1; i >= 0; --i) {
    INTSEC_lookup_table* e = intsec::EntryAt(p, i);
    if (!e || OM_ask_tag(e, attribute) != tag) continue;
    INTSEC_lookup_table_remove_curves(e);
    intsec::RemoveEntryAt(p, i);
  }
}

std::vector<tag_t> EntityRefsOf(FEATURE_RECORD* record, INTSEC_parms* p) {
  std::vector<tag_t> out;
  for (tag_t body : intsec::TagsOf(p, INTSEC_parms::bodiesAttId)) {
    tag_t entity = 0;
    if (!body || !Resolves(body, &entity)) continue;
    if (p->join_type != 0) {
      if (!intsec::Holds(out, body)) out.push_back(body);
      continue;
    }
    int n = 0;
    Vorn::PoolArray<tag_t> frefs;
    INTSEC_get_fref0_of_bref(body, record, &n, frefs.out());
    for (int i = 0; i < n; ++i) {
      tag_t face = 0;
      if (Resolves(frefs[i], &face) && !intsec::Holds(out, frefs[i])) out.push_back(frefs[i]);
    }
  }
  for (tag_t t : intsec::TagsOf(p, INTSEC_parms::entitiesAttId)) {
    tag_t entity = 0;
    if (t && Resolves(t, &entity) && !intsec::Holds(out, t)) out.push_back(t);
  }
  return out;
}

std::vector<tag_t> PlaneRefsOf(INTSEC_parms* p, const INTSEC_data_s& data) {
  std::vector<tag_t> out;
  if (data.plane_type != INTSEC_selected_planes) {
    if (const tag_t t = GeneratedPlaneInput(p)) out.push_back(t);
    return out;
  }
  for (tag_t t : intsec::TagsOf(p, INTSEC_parms::planesAttId))
    if (t && INTSEC_plane_ref_is_current(t)) {
      out.push_back(t);
      out.push_back(SelectedPlaneInput(t));
    }
  return out;
}

// The old curve takes the new curve's geometry and keeps its tag; a
// B-curve taking a B-curve keeps its curve-analysis display.
void TakeData(tag_t old_curve, tag_t new_curve) {
  const bool splines =
      RM_ask_entity_type(old_curve) == RM_type_spline && RM_ask_entity_type(new_curve) == RM_type_spline;
  CRVANL_CA_record_t analysis{};
  logical analysed = false;
  if (splines) CRVANL_read_CARecord(old_curve, &analysis, &analysed);
  RM_replace_object_data(old_curve, new_curve);
  if (analysed) CRVANL_write_CARecord(old_curve, &analysis);
}


// The new curves of one entry, searched by their middle points along the
// axis where those spread most: a coincident curve has its middle within
// 1e-10 on that axis, and the matching distance is never less than the
// middles' distance there, so the searches look only near the old curve.
class NewCurves {
 public:
  explicit NewCurves(const std::vector<tag_t>& curves) : m_points(curves.size()), m_valid(curves.size(), false),
                                                          m_taken(curves.size(), false) {
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    for (size_t k = 0; k < curves.size(); ++k) {
      m_valid[k] = intsec::PointsOf(curves[k], &m_points[k]);
      if (!m_valid[k]) continue;
      m_order.push_back(static_cast<int>(k));
      for (int i = 0; i < 3; ++i) {
        if (m_points[k].m[i] < low[i]) low[i] = m_points[k].m[i];
        if (m_points[k].m[i] > high[i]) high[i] = m_points[k].m[i];
      }
    }
    for (int i = 1; i < 3; ++i)
      if (high[i] - low[i] > high[m_axis] - low[m_axis]) m_axis = i;
    const int axis = m_axis;
    const std::vector<intsec::CurvePoints>& points = m_points;
    std::sort(m_order.data(), m_order.data() + m_order.size(),
              [&](int a, int b) { return points[a].m[axis] < points[b].m[axis]; });
    for (int k : m_order) m_keys.push_back(m_points[static_cast<size_t>(k)].m[m_axis]);
  }

  // The first remaining curve (by position) that coincides with a; -1.
  int FirstCoincident(const intsec::CurvePoints& a, bool* reversed) {
    int best = -1;
    const double x = a.m[m_axis];
    for (size_t at = LowerBound(x - 2e-10); at < m_keys.size() && m_keys[at] <= x + 2e-10; ++at) {
      const int k = m_order[at];
      bool r = false;
      if (m_taken[static_cast<size_t>(k)] || (best >= 0 && k > best)) continue;
      if (intsec::Coincide(a, m_points[static_cast<size_t>(k)], &r)) best = k, *reversed = r;
    }
    return best;
  }

  // The remaining curve nearest to a (the earliest of equals); -1 when none
  // is left. An old curve that cannot be evaluated takes the first left.
  int Nearest(const intsec::CurvePoints* a, int* reversed) {
    *reversed = 0;
    if (!a) {
      for (size_t k = 0; k < m_taken.size(); ++k)
        if (!m_taken[k]) return static_cast<int>(k);
      return -1;
    }
    int best = -1;
    double best_distance = 0.0;
    const double x = a->m[m_axis];
    auto consider = [&](size_t at) {
      const int k = m_order[at];
      if (m_taken[static_cast<size_t>(k)]) return;
      int r = 0;
      const double d = intsec::PairDistance(*a, m_points[static_cast<size_t>(k)], &r);
      if (best < 0 || d < best_distance || (d == best_distance && k < best)) best = k, best_distance = d, *reversed = r;
    };
    const size_t start = LowerBound(x);
    for (size_t at = start; at < m_keys.size(); ++at) {
      if (best >= 0 && m_keys[at] - x > best_distance) break;
      consider(at);
    }
    for (size_t at = start; at-- > 0;) {
      if (best >= 0 && x - m_keys[at] > best_distance) break;
      consider(at);
    }
    if (best >= 0) return best;
    // Only curves that cannot be evaluated are left: the first of them.
    for (size_t k = 0; k < m_taken.size(); ++k)
      if (!m_taken[k] && !m_valid[k]) return static_cast<int>(k);
    return -1;
  }

  void Take(int k) { m_taken[static_cast<size_t>(k)] = true; }

 private:
  size_t LowerBound(double x) const {
    size_t lo = 0, hi = m_keys.size();
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (m_keys[mid] < x)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }

  std::vector<intsec::CurvePoints> m_points;
  std::vector<bool> m_valid, m_taken;
  std::vector<int> m_order;
  std::vector<double> m_keys;
  int m_axis = 0;
};

}  // namespace

void INTSEC_ask_lookup_entry(FEATURE_RECORD* record, INTSEC_parms* p, INTSEC_data_s* data, int results, tag_t entity,
                             tag_t reference, tag_t plane_input, int plane_number, INTSEC_lookup_table** entry,
                             bool* created, int* error) {
  *entry = nullptr;
  *created = false;
  *error = 0;
  for (int i = 0; i < intsec::EntryCount(p); ++i) {
    INTSEC_lookup_table* e = intsec::EntryAt(p, i);
    if (e && e->input_entity == reference && e->input_plane == plane_input) {
      *entry = e;
      return;
    }
  }
  INTSEC_create_lookup_entry(record, p, data->plane_type, data->result_list, results, entity, reference, plane_input,
                             plane_number, entry, error);
  *created = true;
}

namespace {

// Tags handed to a caller that frees them with SM_free; null for none.
void HandOut(const std::vector<tag_t>& tags, int* count, tag_t** out) {
  *count = static_cast<int>(tags.size());
  *out = nullptr;
  if (tags.empty()) return;
  *out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()));
  for (size_t i = 0; i < tags.size(); ++i) (*out)[i] = tags[i];
}

// Removes the entries whose attribute names a tag the current references
// lack; the first error stops.
void CheckRefs(FEATURE_RECORD* record, const std::vector<tag_t>& current, Vorn::OM::AttributeId attribute,
               void (*remove)(FEATURE_RECORD*, tag_t, int*), int* error) {
  *error = 0;
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p) return;
  for (tag_t t : DistinctEntryTags(p, attribute)) {
    if (intsec::Holds(current, t)) continue;
    remove(record, t, error);
    if (*error) return;
  }
}

}  // namespace

void INTSEC_get_entity_refs(FEATURE_RECORD* record, int* count, tag_t** tags) {
  INTSEC_parms* p = intsec::ParmsOf(record);
  HandOut(p ? EntityRefsOf(record, p) : std::vector<tag_t>{}, count, tags);
}

void INTSEC_get_plane_refs(FEATURE_RECORD* record, const INTSEC_data_s* data, int* count, tag_t** tags) {
  INTSEC_parms* p = intsec::ParmsOf(record);
  HandOut(p && data ? PlaneRefsOf(p, *data) : std::vector<tag_t>{}, count, tags);
}

void INTSEC_ask_old_input_entities(FEATURE_RECORD* record, int* count, tag_t** tags) {
  INTSEC_parms* p = intsec::ParmsOf(record);
  HandOut(p ? DistinctEntryTags(p, INTSEC_lookup_table::input_entityAttId) : std::vector<tag_t>{}, count, tags);
}

void INTSEC_ask_old_input_planes(FEATURE_RECORD* record, int* count, tag_t** tags) {
  INTSEC_parms* p = intsec::ParmsOf(record);
  HandOut(p ? DistinctEntryTags(p, INTSEC_lookup_table::input_planeAttId) : std::vector<tag_t>{}, count, tags);
}

void INTSEC_check_entity_refs(FEATURE_RECORD* record, int* error) {
  INTSEC_parms* p = intsec::ParmsOf(record);
  CheckRefs(record, p ? EntityRefsOf(record, p) : std::vector<tag_t>{}, INTSEC_lookup_table::input_entityAttId,
            INTSEC_rm_entity_table_entry, error);
}

void INTSEC_check_plane_refs(FEATURE_RECORD* record, const INTSEC_data_s* data, int* error) {
  INTSEC_parms* p = intsec::ParmsOf(record);
  CheckRefs(record, p && data ? PlaneRefsOf(p, *data) : std::vector<tag_t>{}, INTSEC_lookup_table::input_planeAttId,
            INTSEC_rm_plane_table_entry, error);
}

void INTSEC_get_fref0_of_bref(tag_t body, FEATURE_RECORD* record, int* count, tag_t** frefs) {
  *count = 0;
  *frefs = nullptr;
  std::vector<tag_t> out;
  auto keep = [&](Vorn::FACE_REFERENCE* f) {
    if (!f) return;
    // Each reference reduced to its base reference: its label's sub-face 0.
    FREF_face_label_s_t label{};
    FREF_ask_face_label_of_fref(f, &label);
    if (label.frec && label.sub != 0) {
      label.sub = 0;
      if (Vorn::FACE_REFERENCE* base = FREF_ask_fref_of_face_label(&label)) f = base;
    }
    const tag_t t = CM_ask_eid_of_object(f);
    if (t && !intsec::Holds(out, t)) out.push_back(t);
  };
  int kernel = 0;
  if (OM_object_t* bref = intsec::BrefOf(body)) {
    // The faces the records contributing to the body before this feature
    // made: those they list and those carrying their labels.
    int n_records = 0;
    Vorn::PoolArray<FEATURE_RECORD*> records;
    BREF_ask_all_cont_frecs_of_bref_1(bref, &n_records, records.out());
    int n_frefs = 0;
    Vorn::PoolArray<OM_object_t*> of_body;
    BREF_ask_frefs_of_bref(bref, &n_frefs, of_body.out());
    for (int r = 0; r < n_records; ++r) {
      FEATURE_RECORD* contributor = records[r];
      if (!contributor || (record && FREC_sort_frecs(contributor, record) >= 0)) continue;
      Vorn::TagSetHolder listed;
      FREC_traverse_frefs_of_frec(contributor, listed.get());
      int n = 0;
      Vorn::PoolArray<tag_t> tags;
      OM_flatten_tag_set(listed.get(), &n, tags.out());
      for (int i = 0; i < n; ++i) keep(AsFaceReference(tags[i]));
      for (int i = 0; i < n_frefs; ++i) {
        auto* f = AsFaceReference(of_body[i] ? OM_ask_object_tag(of_body[i]) : 0);
        if (f && FREF_ask_frec_of_fref(f) == contributor) keep(f);
      }
    }
    kernel = out.empty() ? BREF_ask_kvtag_of_bref(bref) : 0;
  } else {
    kernel = RM_is_entity(body) ? static_cast<int>(ES_solid_ask_kernvex_tag(body)) : 0;
  }
  // A body no record made faces for: the references of its kernel faces.
  if (kernel) {
    int n = 0;
    Vorn::PoolArray<int> faces;
    if (VX_BODY_ask_faces(kernel, &n, faces.out()) == 0)
      for (int i = 0; i < n; ++i) keep(FREF_find_fref_of_face(faces[i]));
  }
  if (out.empty()) return;
  *frefs = static_cast<tag_t*>(SM_alloc(out.size() * sizeof(tag_t)));
  for (size_t i = 0; i < out.size(); ++i) (*frefs)[i] = out[i];
  *count = static_cast<int>(out.size());
}

void INTSEC_rm_entity_table_entry(FEATURE_RECORD* record, tag_t reference, int* error) {
  *error = 0;
  if (INTSEC_parms* p = intsec::ParmsOf(record)) RemoveEntriesWith(p, INTSEC_lookup_table::input_entityAttId, reference);
}

void INTSEC_rm_plane_table_entry(FEATURE_RECORD* record, tag_t plane_input, int* error) {
  *error = 0;
  if (INTSEC_parms* p = intsec::ParmsOf(record)) RemoveEntriesWith(p, INTSEC_lookup_table::input_planeAttId, plane_input);
}

void INTSEC_rm_body_table_entries(FEATURE_RECORD* record, tag_t body, int* error) {
  *error = 0;
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p) return;
  if (p->join_type != 0) {
    RemoveEntriesWith(p, INTSEC_lookup_table::input_entityAttId, body);
    return;
  }
  // The entries of the body's faces: every face reference of its body
  // reference, or of the faces a body without one has.
  if (OM_object_t* bref = intsec::BrefOf(body)) {
    int n = 0;
    Vorn::PoolArray<OM_object_t*> frefs;
    BREF_ask_frefs_of_bref(bref, &n, frefs.out());
    for (int i = 0; i < n; ++i)
      if (frefs[i]) RemoveEntriesWith(p, INTSEC_lookup_table::input_entityAttId, CM_ask_eid_of_object(frefs[i]));
    return;
  }
  int n = 0;
  Vorn::PoolArray<tag_t> frefs;
  INTSEC_get_fref0_of_bref(body, record, &n, frefs.out());
  for (int i = 0; i < n; ++i) RemoveEntriesWith(p, INTSEC_lookup_table::input_entityAttId, frefs[i]);
}

void INTSEC_rm_incomplete_table_entries(FEATURE_RECORD* record) {
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p) return;
  for (int i = intsec::EntryCount(p) - 1; i >= 0; --i) {
    INTSEC_lookup_table* e = intsec::EntryAt(p, i);
    if (e && e->input_entity && e->input_plane) continue;
    INTSEC_lookup_table_remove_curves(e);
    intsec::RemoveEntryAt(p, i);
  }
}

void INTSEC_update_lookup_entry(FEATURE_RECORD* record, INTSEC_parms* parms, INTSEC_data_s* data, int results,
                                tag_t entity, tag_t reference, tag_t plane_input, int plane_number, int* error) {
  bool created = false;
  INTSEC_lookup_table* entry = nullptr;
  INTSEC_ask_lookup_entry(record, parms, data, results, entity, reference, plane_input, plane_number, &entry, &created,
                          error);
  if (created || *error || !entry) return;
  const std::vector<tag_t> old_curves = intsec::TagsOf(entry, INTSEC_lookup_table::output_curvesAttId);
  OM_set_array_length(entry, INTSEC_lookup_table::output_curvesAttId, 0);
  std::vector<tag_t> fresh;
  for (const intsec::Result& r : intsec::ReadResults(data->result_list, results))
    if (r.entity == entity && r.curve && (data->plane_type != INTSEC_selected_planes || r.plane == plane_number))
      fresh.push_back(r.curve);
  const size_t new_count = fresh.size();
  const tag_t feature = CM_ask_eid_of_object(record);
  if ((FREC_ask_frec_version(record) & kPositionalVersionFlag) && new_count == old_curves.size()) {
    for (size_t k = 0; k < new_count; ++k) {
      logical same = false;
      INTSEC_curves_coincide(old_curves[k], fresh[k], &same);
      if (!same) {
        int reversed = 0;
        double distance = 0.0;
        INTSEC_curve_pair_distance(old_curves[k], fresh[k], &reversed, &distance);
        if (reversed) CURVE_reverse(fresh[k]);
      }
      TakeData(old_curves[k], fresh[k]);
    }
    intsec::SetTags(entry, INTSEC_lookup_table::output_curvesAttId, old_curves);
    return;
  }
  // Each old curve takes the first new curve that coincides with it, then
  // each one left the nearest new curve left.
  std::vector<bool> matched(old_curves.size(), false);
  std::vector<intsec::CurvePoints> old_points(old_curves.size());
  std::vector<bool> old_valid(old_curves.size(), false);
  for (size_t i = 0; i < old_curves.size(); ++i) old_valid[i] = intsec::PointsOf(old_curves[i], &old_points[i]);
  NewCurves candidates(fresh);
  for (size_t i = 0; i < old_curves.size(); ++i) {
    bool reversed = false;
    const int k = old_valid[i] ? candidates.FirstCoincident(old_points[i], &reversed) : -1;
    if (k < 0) continue;
    if (reversed) CURVE_reverse(fresh[static_cast<size_t>(k)]);
    TakeData(old_curves[i], fresh[static_cast<size_t>(k)]);
    candidates.Take(k);
    fresh[static_cast<size_t>(k)] = 0;
    matched[i] = true;
  }
  for (size_t i = 0; i < old_curves.size(); ++i) {
    if (matched[i]) continue;
    int reversed = 0;
    const int k = candidates.Nearest(old_valid[i] ? &old_points[i] : nullptr, &reversed);
    if (k < 0) break;
    if (reversed) CURVE_reverse(fresh[static_cast<size_t>(k)]);
    TakeData(old_curves[i], fresh[static_cast<size_t>(k)]);
    candidates.Take(k);
    fresh[static_cast<size_t>(k)] = 0;
    matched[i] = true;
  }
  std::vector<tag_t> kept;
  kept.reserve(new_count);
  for (size_t i = 0; i < old_curves.size(); ++i) {
    if (matched[i])
      kept.push_back(old_curves[i]);
    else
      intsec::DropCurve(old_curves[i]);
  }
  for (size_t k = 0; k < new_count; ++k)
    if (fresh[k]) {
      kept.push_back(fresh[k]);
      es_dcurve_create_link_rec(fresh[k], feature);
    }
  intsec::SetTags(entry, INTSEC_lookup_table::output_curvesAttId, kept);
}

void INTSEC_update_intsec_feature(FEATURE_RECORD* record, INTSEC_parms* parms, INTSEC_data_s* data, int* error) {
  *error = 0;
  intsec::RunLists lists(data);
  if (!lists.ok()) {
    *error = INTSEC_ERR_no_objects;
    return;
  }
  if (data->plane_type != INTSEC_selected_planes) {
    int count = 0, status = 0;
    INTSEC_planes(data, false, &count, &status);
    if (status != 0) {
      *error = status == INTSEC_ERR_base_point_on_axis ? INTSEC_ERR_planes_failed : status;
      return;
    }
    data->num_plane_records += count;
  }
  int results = 0;
  INTSEC_curves(data, &results);
  if (results <= 0) {
    if (!SUP_ask_suppress_frec(record)) *error = INTSEC_ERR_no_objects;
    return;
  }
  const int passes = data->plane_type == INTSEC_selected_planes ? data->num_planes : 1;
  const std::vector<tag_t> stored_planes = intsec::TagsOf(parms, INTSEC_parms::planesAttId);
  std::vector<tag_t> plane_inputs;
  for (int j = 0; j < passes; ++j) {
    if (data->plane_type != INTSEC_selected_planes)
      plane_inputs.push_back(GeneratedPlaneInput(parms));
    else
      plane_inputs.push_back(j < static_cast<int>(stored_planes.size()) ? SelectedPlaneInput(stored_planes[j]) : 0);
  }
  auto each_plane = [&](tag_t entity, tag_t reference) {
    for (int j = 1; j <= passes && *error == 0; ++j)
      INTSEC_update_lookup_entry(record, parms, data, results, entity, reference,
                                 plane_inputs[static_cast<size_t>(j - 1)], j, error);
  };
  Vorn::TagSetHolder set;
  for (tag_t body : intsec::TagsOf(parms, INTSEC_parms::bodiesAttId)) {
    tag_t entity = 0;
    if (!body || !Resolves(body, &entity)) continue;
    if (data->join_type != 0) {
      each_plane(entity, body);
      if (*error) return;
      continue;
    }
    int n = 0;
    Vorn::PoolArray<tag_t> frefs;
    INTSEC_get_fref0_of_bref(body, record, &n, frefs.out());
    for (int i = 0; i < n; ++i) OM_insert_into_tag_set(set.get(), frefs[i]);
  }
  for (tag_t t : intsec::TagsOf(parms, INTSEC_parms::entitiesAttId)) OM_insert_into_tag_set(set.get(), t);
  int n = 0;
  Vorn::PoolArray<tag_t> members;
  OM_flatten_tag_set(set.get(), &n, members.out());
  for (int i = 0; i < n && *error == 0; ++i) {
    tag_t entity = 0;
    if (Resolves(members[i], &entity)) each_plane(entity, members[i]);
  }
}

void INTSEC_update_feature(FEATURE_RECORD* record, int* error) {
  *error = 0;
  INTSEC_parms* parms = intsec::ParmsOf(record);
  if (!parms) {
    *error = INTSEC_ERR_bad_step;
    return;
  }
  if (SUP_ask_suppress_frec(record)) return;
  intsec::LocalRecord local;
  INTSEC_data_s& data = local.data;
  INTSEC_rm_incomplete_table_entries(record);
  if ((*error = INTSEC_parms_to_data(parms, &data, &local.perp)) != 0) return;
  const bool no_plane_input = (data.plane_type == INTSEC_selected_planes && data.num_planes == 0) ||
                              (data.plane_type == INTSEC_parallel_planes && !data.base_plane) ||
                              (data.plane_type == INTSEC_radial_planes && !data.base_axis) ||
                              (data.plane_type == INTSEC_curve_normal_planes && !local.perp.curve);
  if (data.num_objects == 0 || no_plane_input) {
    *error = INTSEC_ERR_no_objects;
    return;
  }
  data.perp_data = &local.perp;
  // Entries of inputs that are gone go first; an error stops the update.
  INTSEC_check_entity_refs(record, error);
  if (*error) return;
  INTSEC_check_plane_refs(record, &data, error);
  if (*error) return;
  intsec::ReintScope reint(&data);
  INTSEC_update_intsec_feature(record, parms, &data, error);
}
