// Section curve tools: the record's defaults, references of a feature turned
// into entities and kernel tags, the inputs written into the parameters,
// their check and removal, the inputs behind a curve, and the comparison of
// two curves that the update's matching uses.

#include <cmath>
#include <vector>

#include "curves/derived/section/section_curve.h"
#include "curves/derived/section/intsec.h"
#include "datums/datum_queries.h"
#include "docutil/plane_sections.h"
#include "docutil/px.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/work_lists.h"
#include "instances/occ.h"
#include "intsec_internal.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/reint.h"
#include "shapes/curve_entities.h"
#include "vorn/INTSEC_parallel_parms.h"
#include "vorn/INTSEC_perpcrv_parms.h"
#include "vorn/INTSEC_radial_parms.h"
#include "vorn/INTSEC_selected_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::INTSEC_lookup_table;
using Vorn::INTSEC_parms;

namespace intsec {

// Takes a copy of the array with order and null tags kept, so element i of the result is element i
// of the attribute. INTSEC_check_parms depends on the nulls being visible, and INTSEC_remove_parms
// can change the object while it walks the copy.
std::vector<tag_t> TagsOf(const OM_object_t* owner, Vorn::OM::AttributeId attribute) {
  std::vector<tag_t> tags;
  const int n = OM_vask_array_length(owner, attribute);
  tags.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) tags.push_back(OM_ask_tag_elem(owner, attribute, i));
  return tags;
}

// The length is set first so that each index written exists. An empty vector empties the
// attribute.
void SetTags(OM_object_t* owner, Vorn::OM::AttributeId attribute, const std::vector<tag_t>& tags) {
  OM_set_array_length(owner, attribute, static_cast<int>(tags.size()));
  for (size_t i = 0; i < tags.size(); ++i) OM_set_tag_elem(owner, attribute, static_cast<int>(i), tags[i]);
}

void AppendTag(OM_object_t* owner, Vorn::OM::AttributeId attribute, tag_t tag) {
  // The old length, read before the array grows, is also the index of the new last element.
  const int n = OM_vask_array_length(owner, attribute);
  OM_set_array_length(owner, attribute, n + 1);
  OM_set_tag_elem(owner, attribute, n, tag);
}

bool Holds(const std::vector<tag_t>& tags, tag_t tag) {
  for (tag_t t : tags)
    if (t == tag) return true;
  return false;
}

// Gives null for a null record, for a record without parameters and for parameters of another
// feature, so callers need a single test. Subclasses are accepted, which lets the parallel,
// radial, curve-normal and selected variants through.
INTSEC_parms* ParmsOf(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms_of_frec(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), INTSEC_parms::ThisClassId) ? static_cast<INTSEC_parms*>(p) : nullptr;
}

// The index must lie below EntryCount. Callers test the result, as an element may hold no entry.
INTSEC_lookup_table* EntryAt(INTSEC_parms* parms, int index) {
  return Vorn::OM::AskPointerElemAs<INTSEC_lookup_table>(parms, INTSEC_parms::lookup_tableAttId, index);
}

int EntryCount(INTSEC_parms* parms) { return parms ? OM_vask_array_length(parms, INTSEC_parms::lookup_tableAttId) : 0; }

// The entry is the table's own: taken out, it is deleted.
void RemoveEntryAt(INTSEC_parms* parms, int index) {
  // The entry has to be fetched before the element is removed; afterwards the same index would
  // give the next entry, and that one would be deleted.
  INTSEC_lookup_table* entry = EntryAt(parms, index);
  OM_remove_elems(parms, INTSEC_parms::lookup_tableAttId, index, 1);
  if (entry) OM_delete_object(entry);
}

void DropCurve(tag_t curve) {
  // Null tags and tags that are no longer entities are passed over, so a list with stale curves
  // can be handed in one by one.
  if (!curve || !RM_is_entity(curve)) return;
  // The link to the feature goes first, then the curve is woken and logged for deletion. A curve
  // without a link record skips the first step.
  if (es_dcurve_ask_num_links(curve) > 0) es_dcurve_delete_link_rec(curve);
  RM_set_sleep_state(curve, false);
  UPDATE_log_entity_to_delete(curve);
}

std::vector<Result> ReadResults(int list, int length) {
  std::vector<Result> out;
  if (list <= 0 || length <= 0) return out;
  wf243(list);
  for (int i = 0; i < length; ++i) {
    PS_result_t read{};
    // A failed read ends the loop and keeps what was read before it, so the result may hold fewer
    // elements than length.
    if (ps018(list, &read) != 0) break;
    Result r;
    r.number = read.number;
    r.entity = read.object;
    r.kind = read.kind;
    r.plane = read.plane;
    r.curve = read.result;
    for (int k = 0; k < 6; ++k) r.points[k] = read.points[k];
    out.push_back(r);
  }
  return out;
}

// The destructor frees the two arrays, so their pointers must be set from the start.
// INTSEC_init_data makes them null, which covers a record that is dropped before anything was
// loaded.
LocalRecord::LocalRecord() { INTSEC_init_data(&data, &perp); }

LocalRecord::~LocalRecord() {
  SM_free(data.objects);
  SM_free(data.planes);
  // Swapping with an empty vector gives the memory back at once, which clear() need not do.
  std::vector<tag_t>().swap(data.result_tags);
}

// Opens the three work lists of a run and puts their handles into the caller's record. The record
// is kept by pointer and must outlive this object, since the destructor reads the handles from it.
RunLists::RunLists(INTSEC_data_s* data) : m_data(data) {
  const char* names[3] = {"ENTTYS", "PLANES", "CSDATA"};
  const int a[3] = {0, 0, 4}, b[3] = {0, 0, 5};
  int* handles[3] = {&data->object_list, &data->plane_list, &data->result_list};
  m_ok = true;
  for (int i = 0; i < 3; ++i) {
    *handles[i] = 0;
    // A list that cannot be made leaves its handle at 0 and clears m_ok, but the loop goes on, so
    // that all three handles have a defined value for the destructor.
    if (wf100(names[i], a[i], b[i]) != 0 || wf120(names[i], handles[i]) != 0) m_ok = false;
  }
}

RunLists::~RunLists() {
  const char* names[3] = {"ENTTYS", "PLANES", "CSDATA"};
  int* handles[3] = {&m_data->object_list, &m_data->plane_list, &m_data->result_list};
  for (int i = 0; i < 3; ++i) {
    // Only a positive handle stands for an open list. The name is released in either case, and the
    // handle goes back to 0 so that the record keeps no number of a closed list.
    if (*handles[i] > 0) wf130(*handles[i]);
    wf110(names[i]);
    *handles[i] = 0;
  }
}

// Sets the rebuild options for the curves made while this object lives: type 2 passes the record's
// degree and segments, type 1 fixed values, and other types set nothing.
ReintScope::ReintScope(const INTSEC_data_s* data) {
  const double reals[2] = {data->tol, 0.0};
  if (data->out_curve_type == 2) {
    const int ints[3] = {4, data->rebuild_degree, data->rebuild_segments};
    kfp_crv_reint_set(ints, reals);
  } else if (data->out_curve_type == 1) {
    const int ints[3] = {1, 1, 0};
    kfp_crv_reint_set(ints, reals);
  }
}

ReintScope::~ReintScope() {
  // The options are set to zeros, not to what they were before. Nested scopes would therefore lose
  // the outer one's options when the inner one ends.
  const int ints[3] = {0, 0, 0};
  const double reals[2] = {0.0, 0.0};
  kfp_crv_reint_set(ints, reals);
}

// Samples a curve at its start, end and parameter middle, and takes the derivative at the middle.
// On false, some of the output may already be written and must not be used.
bool PointsOf(tag_t curve, CurvePoints* out) {
  Vorn::CurveRecord c(evcrvu(curve));
  double limits[2] = {0, 0};
  if (!c || EVC_ask_curve_limits(c.get(), limits) != 0) return false;
  // With limits 2 and 6 the span is 4, so the curve is evaluated at 2, 6 and 4.
  const double t0 = limits[0], span = limits[1] - limits[0];
  double buf[6] = {};
  if (evcrve(c.get(), 0, t0, buf) != 0) return false;
  for (int i = 0; i < 3; ++i) out->s[i] = buf[i];
  if (evcrve(c.get(), 0, t0 + span, buf) != 0) return false;
  for (int i = 0; i < 3; ++i) out->e[i] = buf[i];
  if (evcrve(c.get(), 1, t0 + span / 2, buf) != 0) return false;
  // Evaluated with one derivative, the buffer holds the point in elements 0 to 2 and the
  // derivative in 3 to 5.
  for (int i = 0; i < 3; ++i) out->m[i] = buf[i], out->dm[i] = buf[3 + i];
  return true;
}

bool Same(const double a[3], const double b[3]) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  // Squared lengths are compared, which saves the root: 1e-20 corresponds to a distance of 1e-10.
  return dx * dx + dy * dy + dz * dz <= 1e-20;
}

bool Coincide(const CurvePoints& a, const CurvePoints& b, bool* reversed) {
  *reversed = false;
  // Equal ends are not enough. Two half circles from (1,0,0) to (-1,0,0) share both ends, but
  // their middles (0,1,0) and (0,-1,0) differ, so they do not coincide.
  if (Same(a.s, b.s)) return Same(a.e, b.e) && Same(a.m, b.m);
  if (!Same(a.s, b.e)) return false;
  *reversed = Same(a.e, b.s) && Same(a.m, b.m);
  // Reversed is set only on a full match, so here the flag and the answer are the same value.
  return *reversed;
}

// Adds the distances of the middles and of the paired ends. For a from (0,0,0) to (2,0,0) and b
// from (2,1,0) to (0,1,0) the middle derivatives oppose each other, so a's start is paired with
// b's end, and the result is 1 + 1 + 1 = 3 with reversed set to 1.
double PairDistance(const CurvePoints& a, const CurvePoints& b, int* reversed) {
  const double dot = a.dm[0] * b.dm[0] + a.dm[1] * b.dm[1] + a.dm[2] * b.dm[2];
  *reversed = (dot < 0.0 || std::isnan(dot)) ? 1 : 0;
  return Vorn::Math::distance(a.m, b.m) + (*reversed ? Vorn::Math::distance(a.s, b.e) + Vorn::Math::distance(a.e, b.s)
                                         : Vorn::Math::distance(a.s, b.s) + Vorn::Math::distance(a.e, b.e));
}

OM_object_t* BrefOf(tag_t tag) {
  // The class must be exactly BREF. Tag 0 and tags of other objects give null, which callers use
  // to try the next kind of reference.
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return o && OM_ask_object_class(o) == Vorn::BREF::ThisClassId ? o : nullptr;
}

OM_object_t* BodyBrefOf(tag_t tag) {
  // The bodies array may hold a body's reference or the body entity itself. The reference is tried
  // first, then looked up from the entity; a body without one gives null.
  if (OM_object_t* bref = BrefOf(tag)) return bref;
  return tag && RM_is_entity(tag) ? BREF_ask_bref_of_eidbody(tag) : nullptr;
}

}  // namespace intsec

namespace {

constexpr const char* kIntsecToolsSource = "intsec_tools";

// Compares the exact class and does not accept subclasses, unlike the test in ParmsOf.
bool IsA(OM_object_t* o, int classId) { return o && OM_ask_object_class(o) == classId; }

Vorn::FACE_REFERENCE* AsFref(tag_t tag) {
  OM_object_t* o = TAG_ask_pointer_of_tag(tag);
  return IsA(o, Vorn::FACE_REFERENCE::ThisClassId) ? static_cast<Vorn::FACE_REFERENCE*>(o) : nullptr;
}

Vorn::EDGE_REFERENCE* AsEref(tag_t tag) {
  OM_object_t* o = TAG_ask_pointer_of_tag(tag);
  return IsA(o, Vorn::EDGE_REFERENCE::ThisClassId) ? static_cast<Vorn::EDGE_REFERENCE*>(o) : nullptr;
}

bool IsSolidBody(tag_t entity) {
  int type = 0, subtype = 0;
  // A failed type query counts as not a solid body.
  return RM_ask_entity_type_and_subtype(entity, &type, &subtype) == 0 && type == RM_type_solid &&
         subtype == RM_solid_body;
}

// The kernel tag of a stored reference, for the "still there" tests.
int KernelOf(tag_t tag) {
  int kernel = 0;
  tag_t entity = 0;
  INTSEC_om_tag_ask_kvtag_and_wbeid(tag, &kernel, &entity);
  return kernel;
}

// The plane-defining tags of the parameters, preset for the parents query.
void PlaneInputsOf(INTSEC_parms* p, tag_t tags[2], int* plane_type) {
  // The tags array must be zeroed by the caller, because selected planes leave it alone and
  // parallel planes fill just the first element. The parallel base plane is resolved to its
  // entity, while the radial and curve-normal tags are passed on as stored.
  const int cls = p->GetClassId();
  if (cls == Vorn::INTSEC_parallel_parms::ThisClassId) {
    *plane_type = INTSEC_parallel_planes;
    INTSEC_om_tag_ask_wbeid(static_cast<Vorn::INTSEC_parallel_parms*>(p)->base_plane, &tags[0]);
  } else if (cls == Vorn::INTSEC_radial_parms::ThisClassId) {
    *plane_type = INTSEC_radial_planes;
    tags[0] = static_cast<Vorn::INTSEC_radial_parms*>(p)->base_axis;
    tags[1] = static_cast<Vorn::INTSEC_radial_parms*>(p)->base_point;
  } else if (cls == Vorn::INTSEC_perpcrv_parms::ThisClassId) {
    *plane_type = INTSEC_curve_normal_planes;
    tags[0] = static_cast<Vorn::INTSEC_perpcrv_parms*>(p)->curve;
    tags[1] = static_cast<Vorn::INTSEC_perpcrv_parms*>(p)->plane;
  } else {
    *plane_type = INTSEC_selected_planes;
  }
}

bool IsSectionClass(int cls) {
  // Only the four concrete classes pass. Parameters of the plain base class get through ParmsOf
  // but are refused here.
  return cls == Vorn::INTSEC_parallel_parms::ThisClassId || cls == Vorn::INTSEC_radial_parms::ThisClassId ||
         cls == Vorn::INTSEC_perpcrv_parms::ThisClassId || cls == Vorn::INTSEC_selected_parms::ThisClassId;
}

}  // namespace

// The defaults of planes normal to a curve.
static void INTSEC_init_perp_data(INTSEC_perpcrv_data_s* perp) {
  if (!perp) return;
  perp->curve = 0;
  perp->direction = 1;
  perp->space_meth = 0;
  perp->num_points = 2;
  perp->start_pct = 0.0;
  // Start and end are percentages, so 0 to 100 covers the whole curve.
  perp->end_pct = 100.0;
  perp->ratio = 1.0;
  perp->chord_tol = srfc1[0];
  perp->increment = 1.0;
  perp->perp_meth = 0;
  perp->plane = 0;
  // The default point is the origin and the default vector (0, 0, 1).
  for (int i = 0; i < 3; ++i) perp->point[i] = 0.0, perp->vector[i] = i == 2 ? 1.0 : 0.0;
}

// The defaults of the record's planes, those normal to a curve included.
static void INTSEC_init_plane_data(INTSEC_data_s* data, INTSEC_perpcrv_data_s* perp) {
  data->num_planes = 0;
  // The pointer is overwritten without being freed, so a record that already owns a planes array
  // has to release it before it is set up again.
  data->planes = nullptr;
  data->plane_reals = data->num_plane_reals = data->num_plane_records = 0;
  data->plane_type = INTSEC_selected_planes;
  data->base_plane = 0;
  data->step_dist = 1.0, data->start_dist = 0.0, data->end_dist = 2.0;
  data->base_axis = data->base_point = 0;
  data->step_angle = 10.0, data->start_angle = 0.0, data->end_angle = 20.0;
  INTSEC_init_perp_data(perp);
}

// Tells whether the plane inputs come from an occurrence, by a rule that depends on the plane
// type. The sectioned objects are not looked at.
logical INTSEC_data_in_occurrence(const INTSEC_data_s* data) {
  switch (data->plane_type) {
    case INTSEC_selected_planes:
      // One occurrence among the selected planes is enough; null tags are skipped.
      for (int i = 0; i < data->num_planes; ++i)
        if (data->planes[i] && OCC_is_occurrence(data->planes[i])) return true;
      return false;
    case INTSEC_parallel_planes:
      return OCC_is_occurrence(data->base_plane);
    case INTSEC_radial_planes:
      // Both axis and point must be occurrences. If only one of them is, the answer is false.
      return OCC_is_occurrence(data->base_axis) && OCC_is_occurrence(data->base_point);
    case INTSEC_curve_normal_planes:
      return data->perp_data && OCC_is_occurrence(data->perp_data->curve);
    default:
      ERROR_raise("intsec_tools", __LINE__, INTSEC_ERR_bad_step, "Invalid parms type");
  }
  return false;
}

// Fills a record with defaults before use. With a null record, the defaults for planes normal to a
// curve are still set, so those can be initialised alone.
void INTSEC_init_data(INTSEC_data_s* data, INTSEC_perpcrv_data_s* perp) {
  if (!data) {
    INTSEC_init_perp_data(perp);
    return;
  }
  data->associative = 1;
  data->num_objects = 0;
  data->objects = nullptr;
  data->join_type = 0;
  data->faceted_seen = 0;
  data->tol = srfc1[0];
  // Zero means no list is open, which is what the destructor of RunLists tests for.
  data->object_list = data->plane_list = data->result_list = 0;
  data->in_occurrence = 0;
  INTSEC_init_plane_data(data, perp);
}

int INTSEC_latest_version(void) { return 2000; }

// Tries body, face and edge references in turn and gives the entity behind the one that fits. A
// tag that is none of these is returned unchanged, so entities may be passed in as well.
void INTSEC_ask_parent_entity(tag_t tag, tag_t* entity) {
  if (OM_object_t* bref = intsec::BrefOf(tag))
    *entity = BREF_ask_wbeid_of_bref(bref);
  else if (Vorn::FACE_REFERENCE* f = AsFref(tag))
    *entity = FREF_ask_wb_eid_of_fref(f);
  else if (Vorn::EDGE_REFERENCE* e = AsEref(tag))
    *entity = EREF_ask_wb_eid_of_eref(e);
  else
    *entity = tag;
}

void INTSEC_om_tag_ask_wbeid(tag_t tag, tag_t* entity) {
  *entity = 0;
  INTSEC_ask_parent_entity(tag, entity);
}

// Resolves a stored tag to a kernel tag and an entity. A kernel tag of 0 matters to callers:
// KernelOf uses it as the sign that the geometry behind a reference is not there at present.
void INTSEC_om_tag_ask_kvtag_and_wbeid(tag_t tag, int* kernel, tag_t* entity) {
  *kernel = 0;
  *entity = 0;
  if (!tag) return;
  if (OM_object_t* bref = intsec::BrefOf(tag)) {
    *kernel = BREF_ask_kvtag_of_bref(bref);
    *entity = BREF_ask_wbeid_of_bref(bref);
    return;
  }
  if (Vorn::FACE_REFERENCE* f = AsFref(tag)) {
    *entity = FREF_ask_wb_eid_of_fref(f);
    // A datum face is not looked up on a target body; its own tag serves as the kernel value, so
    // it counts as present.
    if (DATUM_is_a_datum_fref(f, nullptr)) {
      *kernel = static_cast<int>(tag);
      return;
    }
    // The kernel value stays 0 if no face is found on the top target, while the entity may still
    // be known.
    int face = 0, target = 0;
    FREF_ask_face_on_top_target(f, &face, &target);
    *kernel = face;
    return;
  }
  if (Vorn::EDGE_REFERENCE* e = AsEref(tag)) {
    *entity = EREF_ask_wb_eid_of_eref(e);
    int edge = 0, target = 0;
    EREF_ask_edge_on_top_target(e, &edge, &target);
    *kernel = edge;
    return;
  }
  // A body kept by its entity (a body no feature made has no reference):
  // its kernel body; any other tag stands for itself.
  if (!TAG_ask_pointer_of_tag(tag)) return;
  *entity = tag;
  *kernel = IsSolidBody(tag) ? static_cast<int>(ES_solid_ask_kernvex_tag(tag)) : static_cast<int>(tag);
}

logical INTSEC_ask_alive_state(tag_t entity) {
  // The entity test comes first, so the state queries run on entities only. A promoted entity
  // counts as alive too.
  return RM_is_entity(entity) && (RM_ask_alive_state(entity) || RM_ask_promoted_state(entity));
}

logical INTSEC_plane_ref_is_current(tag_t plane) {
  tag_t entity = plane;
  if (Vorn::FACE_REFERENCE* f = AsFref(plane)) entity = FREF_ask_wb_eid_of_fref(f);
  // A tag that leads to no entity has no state to ask for and is reported as current.
  if (!RM_is_entity(entity)) return true;
  return !RM_ask_out_of_date_state(entity) && !RM_ask_sleep_state(entity);
}

// Sorts the selected entities into bodies and others and carries over old references whose
// geometry is absent. Example: old bodies A, B, C and selection B, D, with A's kernel tag 0 and
// C's not. The result is B, D, A; D gains the feature as a user and C loses it.
void INTSEC_load_object_om_tags(FEATURE_RECORD* record, INTSEC_parms* parms, INTSEC_parms* old_parms,
                                const tag_t* entities, int count, int* error) {
  *error = 0;
  std::vector<tag_t> old_bodies, old_entities, bodies, others;
  if (old_parms) {
    old_bodies = intsec::TagsOf(old_parms, INTSEC_parms::bodiesAttId);
    old_entities = intsec::TagsOf(old_parms, INTSEC_parms::entitiesAttId);
  }
  for (int i = 0; i < count && entities; ++i) {
    tag_t ref = 0;
    INTSEC_entity_ask_om_tag(entities[i], &ref);
    if (!ref) continue;
    if (IsSolidBody(entities[i])) {
      // A body already among the old ones has been registered with the record before, so only
      // newcomers are added.
      if (record && !intsec::Holds(old_bodies, ref))
        if (OM_object_t* bref = BREF_ask_bref_of_eidbody(entities[i])) BREF_add_usedby_frec_to_bref(bref, record);
      bodies.push_back(ref);
    } else {
      others.push_back(ref);
    }
  }
  if (old_parms) {
    // An old body without a kernel body cannot be picked again, so its absence from the selection
    // does not count as a removal and it is kept.
    for (tag_t b : old_bodies)
      if (b && !KernelOf(b) && !intsec::Holds(bodies, b)) bodies.push_back(b);
    // This loop must follow the one above. Run earlier, it would unregister the feature from
    // bodies that are about to be carried over.
    for (tag_t b : old_bodies)
      if (record && !intsec::Holds(bodies, b))
        if (OM_object_t* o = intsec::BodyBrefOf(b)) BREF_remove_usedby_frec_of_bref(o, record);
    for (tag_t e : old_entities)
      if (e && !KernelOf(e) && !intsec::Holds(others, e)) others.push_back(e);
  }
  // With nothing to section the error is set before the arrays are written, so the stored bodies
  // and entities keep their old contents.
  if (bodies.empty() && others.empty()) {
    *error = INTSEC_ERR_no_objects;
    return;
  }
  intsec::SetTags(parms, INTSEC_parms::bodiesAttId, bodies);
  intsec::SetTags(parms, INTSEC_parms::entitiesAttId, others);
}

// Writes the plane inputs into the attributes of the class that belongs to the plane type, so
// parms must be of that class. An input without a reference gives an error before any attribute is
// written.
void INTSEC_load_plane_tags(const INTSEC_data_s* data, const tag_t* planes, int* count, INTSEC_parms* parms,
                            int* error) {
  *error = 0;
  switch (data->plane_type) {
    case INTSEC_parallel_planes: {
      tag_t ref = 0;
      INTSEC_entity_ask_om_tag(data->base_plane, &ref);
      if (!ref) {
        *error = INTSEC_ERR_no_objects;
        return;
      }
      OM_set_tag(parms, Vorn::INTSEC_parallel_parms::base_planeAttId, ref);
      OM_set_real(parms, Vorn::INTSEC_parallel_parms::step_distAttId, data->step_dist);
      OM_set_real(parms, Vorn::INTSEC_parallel_parms::start_distAttId, data->start_dist);
      OM_set_real(parms, Vorn::INTSEC_parallel_parms::end_distAttId, data->end_dist);
      return;
    }
    case INTSEC_radial_planes:
      // The axis and the point are stored as given, without the conversion to a reference that the
      // other plane types go through.
      OM_set_tag(parms, Vorn::INTSEC_radial_parms::base_axisAttId, data->base_axis);
      OM_set_tag(parms, Vorn::INTSEC_radial_parms::base_pointAttId, data->base_point);
      OM_set_real(parms, Vorn::INTSEC_radial_parms::step_angleAttId, data->step_angle);
      OM_set_real(parms, Vorn::INTSEC_radial_parms::start_angleAttId, data->start_angle);
      OM_set_real(parms, Vorn::INTSEC_radial_parms::end_angleAttId, data->end_angle);
      return;
    case INTSEC_curve_normal_planes: {
      using P = Vorn::INTSEC_perpcrv_parms;
      const INTSEC_perpcrv_data_s* perp = data->perp_data;
      tag_t ref = 0;
      // A missing record of curve data leaves ref at 0, so the next test catches it together with
      // a curve that has no reference.
      if (perp) INTSEC_entity_ask_om_tag(perp->curve, &ref);
      if (!ref) {
        *error = INTSEC_ERR_no_objects;
        return;
      }
      OM_set_tag(parms, P::curveAttId, ref);
      OM_set_int(parms, P::directionAttId, perp->direction);
      OM_set_int(parms, P::space_methAttId, perp->space_meth);
      OM_set_int(parms, P::perp_methAttId, perp->perp_meth);
      OM_set_int(parms, P::num_pointsAttId, perp->num_points);
      OM_set_real(parms, P::start_pctAttId, perp->start_pct);
      OM_set_real(parms, P::end_pctAttId, perp->end_pct);
      OM_set_real(parms, P::ratioAttId, perp->ratio);
      OM_set_real(parms, P::chord_tolAttId, perp->chord_tol);
      OM_set_real(parms, P::incrementAttId, perp->increment);
      OM_set_tag(parms, P::planeAttId, perp->plane);
      return;
    }
    default: {
      std::vector<tag_t> refs;
      // Planes without a reference are left out and count is lowered to match: of 4 planes with
      // one unresolved, 3 are stored and count becomes 3. A null array leads to the error below.
      for (int i = 0; planes && i < *count; ++i) {
        tag_t ref = 0;
        INTSEC_entity_ask_om_tag(planes[i], &ref);
        if (ref) refs.push_back(ref);
      }
      if (refs.empty()) {
        *error = INTSEC_ERR_no_objects;
        return;
      }
      intsec::SetTags(parms, INTSEC_parms::planesAttId, refs);
      *count = static_cast<int>(refs.size());
      return;
    }
  }
}

// Returns 0 when the parameters are complete, otherwise an error code. The plane inputs are tested
// first by class, then the objects, and last the selected planes.
int INTSEC_check_parms(INTSEC_parms* parms) {
  if (!parms) return INTSEC_ERR_bad_step;
  const int cls = parms->GetClassId();
  bool selected = false;
  if (cls == Vorn::INTSEC_parallel_parms::ThisClassId) {
    if (!static_cast<Vorn::INTSEC_parallel_parms*>(parms)->base_plane) return INTSEC_ERR_bad_step;
  } else if (cls == Vorn::INTSEC_perpcrv_parms::ThisClassId) {
    const tag_t curve = static_cast<Vorn::INTSEC_perpcrv_parms*>(parms)->curve;
    if (!curve) return INTSEC_ERR_bad_step;
    // The curve may be stored as an entity or as an edge reference. An edge given directly as an
    // entity is refused with a code of its own, and other entities must be a line, arc, conic or
    // spline.
    if (RM_is_entity(curve)) {
      int type = 0, subtype = 0;
      RM_ask_entity_type_and_subtype(curve, &type, &subtype);
      if (type == RM_type_solid && subtype == RM_solid_edge) return INTSEC_ERR_curve_is_edge;
      if (type != RM_type_line && type != RM_type_arc && type != RM_type_conic && type != RM_type_spline)
        return INTSEC_ERR_bad_step;
    } else if (!AsEref(curve)) {
      return INTSEC_ERR_bad_step;
    }
  } else if (cls == Vorn::INTSEC_radial_parms::ThisClassId) {
    if (!static_cast<Vorn::INTSEC_radial_parms*>(parms)->base_point) return INTSEC_ERR_bad_step;
  } else {
    // Whatever is not one of the three classes above is treated as holding selected planes.
    selected = true;
  }
  const std::vector<tag_t> bodies = intsec::TagsOf(parms, INTSEC_parms::bodiesAttId);
  const std::vector<tag_t> entities = intsec::TagsOf(parms, INTSEC_parms::entitiesAttId);
  for (size_t i = 0; i < bodies.size(); ++i) {
    if (!bodies[i]) return INTSEC_ERR_bad_step;
    // Each body is compared with those before it, so one listed twice is an error. The entities
    // below are tested for null only.
    for (size_t j = 0; j < i; ++j)
      if (bodies[j] == bodies[i]) return INTSEC_ERR_bad_step;
  }
  for (tag_t e : entities)
    if (!e) return INTSEC_ERR_bad_step;
  if (bodies.empty() && entities.empty()) return INTSEC_ERR_bad_step;
  if (selected) {
    // Only here are the planes required, because the other classes keep their plane inputs in
    // attributes of their own.
    const std::vector<tag_t> planes = intsec::TagsOf(parms, INTSEC_parms::planesAttId);
    if (planes.empty()) return INTSEC_ERR_bad_step;
    for (tag_t p : planes)
      if (!p) return INTSEC_ERR_bad_step;
  }
  return 0;
}

// Strips the parameters of inputs, planes and lookup entries, and unlinks the output curves from
// the feature. The parameters object itself stays.
void INTSEC_remove_parms(int delete_flag, FEATURE_RECORD* record) {
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p) return;
  // The feature is taken off the bodies' lists of users while the tags are still stored; once the
  // array is emptied there would be no way back to those references.
  for (tag_t b : intsec::TagsOf(p, INTSEC_parms::bodiesAttId))
    if (OM_object_t* o = intsec::BodyBrefOf(b)) BREF_remove_usedby_frec_of_bref(o, record);
  OM_set_array_length(p, INTSEC_parms::bodiesAttId, 0);
  OM_set_array_length(p, INTSEC_parms::entitiesAttId, 0);
  OM_set_array_length(p, INTSEC_parms::planesAttId, 0);
  // Entry 0 is handled on every pass because each removal moves the rest down. The removal sits
  // outside the null test, so an empty element cannot keep the loop going.
  while (intsec::EntryCount(p) > 0) {
    if (INTSEC_lookup_table* entry = intsec::EntryAt(p, 0)) {
      for (tag_t curve : intsec::TagsOf(entry, INTSEC_lookup_table::output_curvesAttId)) {
        // Curves without a link record are left alone, even if the flag asks for deletion.
        if (!curve || !RM_is_entity(curve) || es_dcurve_ask_num_links(curve) == 0) continue;
        es_dcurve_delete_link_rec(curve);
        // With any flag other than 1 the curves lose their link but remain in the part.
        if (delete_flag == 1) {
          RM_set_sleep_state(curve, false);
          UPDATE_log_entity_to_delete(curve);
        }
      }
    }
    intsec::RemoveEntryAt(p, 0);
  }
}

// Lists the plane inputs first, then bodies, then entities. The array comes from SM_alloc and
// passes to the caller; on an error it is null and count is 0.
int INTSEC_ask_references(FEATURE_RECORD* record, int* count, tag_t** tags) {
  *count = 0;
  *tags = nullptr;
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p) return INTSEC_ERR_bad_step;
  // The local record releases its arrays on every return below, early ones included.
  intsec::LocalRecord local;
  if (const int code = INTSEC_parms_to_data(p, &local.data, &local.perp)) return code;
  std::vector<tag_t> out;
  const int cls = p->GetClassId();
  if (cls == Vorn::INTSEC_parallel_parms::ThisClassId) {
    out.push_back(local.data.base_plane);
  } else if (cls == Vorn::INTSEC_radial_parms::ThisClassId) {
    out.push_back(local.data.base_axis);
    out.push_back(local.data.base_point);
  } else if (cls == Vorn::INTSEC_perpcrv_parms::ThisClassId) {
    auto* pp = static_cast<Vorn::INTSEC_perpcrv_parms*>(p);
    out.push_back(pp->curve);
    // The extra plane is optional and is listed only if set.
    if (pp->plane) out.push_back(pp->plane);
  } else {
    for (tag_t t : intsec::TagsOf(p, INTSEC_parms::planesAttId))
      if (t) out.push_back(t);
  }
  for (tag_t t : intsec::TagsOf(p, INTSEC_parms::bodiesAttId))
    if (t) out.push_back(t);
  for (tag_t t : intsec::TagsOf(p, INTSEC_parms::entitiesAttId))
    if (t) out.push_back(t);
  *tags = static_cast<tag_t*>(SM_alloc((out.size() + 1) * sizeof(tag_t)));
  // One element more than needed was allocated, so the request is not zero even for an empty list;
  // the spare element is not counted.
  for (size_t i = 0; i < out.size(); ++i) (*tags)[i] = out[i];
  *count = static_cast<int>(out.size());
  return 0;
}

// Finds the lookup entry that lists the curve and reports its input and plane. Returns 0 when
// found, 1 when the record holds no section curve parameters, 2 when no entry has the curve, and 3
// when the parameters could not be read.
int INTSEC_ask_section_curve_parents(FEATURE_RECORD* record, tag_t curve, tag_t* input, int* plane_type,
                                     tag_t tags[2]) {
  *input = 0;
  *plane_type = 0;
  tags[0] = tags[1] = 0;
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p || !IsSectionClass(p->GetClassId())) return 1;
  intsec::LocalRecord local;
  if (INTSEC_parms_to_data(p, &local.data, &local.perp) != 0) return 3;
  // Filled in before the search, so the plane type and the general plane inputs are there even
  // when the curve is not found and the answer is 2.
  PlaneInputsOf(p, tags, plane_type);
  const int n = intsec::EntryCount(p);
  for (int i = 0; i < n; ++i) {
    INTSEC_lookup_table* entry = intsec::EntryAt(p, i);
    if (!entry || !intsec::Holds(intsec::TagsOf(entry, INTSEC_lookup_table::output_curvesAttId), curve)) continue;
    INTSEC_ask_parent_entity(entry->input_entity, input);
    bool among = false;
    // Checks whether the entity found is one of the objects the feature sections. If it is not and
    // the input is a face reference, the face on the top target is tried instead.
    for (int k = 0; k < local.data.num_objects; ++k) among = among || local.data.objects[k] == *input;
    if (!among)
      if (Vorn::FACE_REFERENCE* f = AsFref(entry->input_entity)) {
        int face = 0, target = 0;
        FREF_ask_face_on_top_target(f, &face, &target);
        // The first answer is replaced only if the lookup finds an entity, so input does not fall
        // back to 0 here.
        if (const tag_t e = face ? pxlook(face) : 0) *input = e;
      }
    // The entry's own plane replaces the general input set by PlaneInputsOf; tags[1] keeps its
    // value, for example the radial point.
    tags[0] = entry->input_plane;
    return 0;
  }
  return 2;
}

// Compares start, middle and end of both curves. This is more than a query: when they match in
// opposite directions, b is reversed to run like a.
void INTSEC_curves_coincide(tag_t a, tag_t b, logical* flag) {
  *flag = false;
  intsec::CurvePoints pa, pb;
  if (!intsec::PointsOf(a, &pa) || !intsec::PointsOf(b, &pb)) return;
  bool reversed = false;
  *flag = intsec::Coincide(pa, pb, &reversed);
  if (*flag && reversed) CURVE_reverse(b);
}

void INTSEC_curve_pair_distance(tag_t a, tag_t b, int* reversed, double* distance) {
  *reversed = 0;
  *distance = 1e300;
  intsec::CurvePoints pa, pb;
  // A curve that cannot be evaluated keeps the distance at 1e300, so it loses against any real
  // pair when the smallest distance is sought.
  if (!intsec::PointsOf(a, &pa) || !intsec::PointsOf(b, &pb)) return;
  *distance = intsec::PairDistance(pa, pb, reversed);
}

void INTSEC_lookup_table_remove_curves(INTSEC_lookup_table* entry) {
  if (!entry) return;
  // The first curve is dropped and removed until none is left, as the rest move down each time.
  // The entry itself remains, with an empty list.
  while (OM_vask_array_length(entry, INTSEC_lookup_table::output_curvesAttId) > 0) {
    intsec::DropCurve(OM_ask_tag_elem(entry, INTSEC_lookup_table::output_curvesAttId, 0));
    OM_remove_elems(entry, INTSEC_lookup_table::output_curvesAttId, 0, 1);
  }
}
