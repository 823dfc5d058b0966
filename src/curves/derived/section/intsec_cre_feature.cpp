// Section curve feature creation: the record filled from the parameters,
// the persistent reference of an entity, a new feature made from a record
// under an undo mark, its first computation and its lookup entries, and the
// queries on its output curves.

#include <string_view>
#include <vector>

#include "curves/derived/section/section_curve.h"
#include "curves/derived/section/intsec.h"
#include "docutil/px.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "intsec_internal.h"
#include "laws/modl_refit.h"
#include "ledger/undo.h"
#include "visual/display.h"
#include "vorn/INTSEC_parallel_parms.h"
#include "vorn/INTSEC_perpcrv_parms.h"
#include "vorn/INTSEC_radial_parms.h"
#include "vorn/INTSEC_selected_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::INTSEC_lookup_table;
using Vorn::INTSEC_parms;

namespace {

// Turns section parameters into a feature record and, when that feature is computed, into curves
// plus a table saying which object and plane gave which curves. INTSEC_create_feature builds and
// applies the record under an undo mark, then starts an update. INTSEC_create_intsec_feature goes
// the other way: it reads the stored parameters back into a run record, makes planes and curves,
// and writes lookup entries. The two share the parms object, where creation stores persistent
// references and computation resolves them to entities. The curve queries and the display read
// only the lookup table, so they find nothing until the entries exist.
constexpr const char* kIntsecCreateSource = "intsec_cre_feature";

// The class picked here is what INTSEC_parms_to_data later tests to recover the plane type, so the
// two must agree. A value outside the three computed families falls to the selected-planes class.
int ClassOfPlaneType(int plane_type) {
  switch (plane_type) {
    case INTSEC_parallel_planes:
      return Vorn::INTSEC_parallel_parms::ThisClassId;
    case INTSEC_radial_planes:
      return Vorn::INTSEC_radial_parms::ThisClassId;
    case INTSEC_curve_normal_planes:
      return Vorn::INTSEC_perpcrv_parms::ThisClassId;
    default:
      return Vorn::INTSEC_selected_parms::ThisClassId;
  }
}

// The stored inputs that pass the filler's test: a non-null tag whose
// entity is there and alive.
bool UsableObject(tag_t tag, tag_t* entity) {
  *entity = 0;
  if (!tag) return false;
  INTSEC_om_tag_ask_wbeid(tag, entity);
  return *entity && INTSEC_ask_alive_state(*entity);
}

// Steps 1 to 6 of a creation: a code for a refusal, a raise for a failure.
int CreateBody(INTSEC_data_s* data, FEATURE_RECORD** made) {
  // From here on *made is set, so a later refusal leaves a half-filled record behind; the caller
  // is the one that deletes it.
  if (const int code = CM_create_frec(ClassOfPlaneType(data->plane_type), made)) return code;
  FEATURE_RECORD* record = *made;
  auto* parms = static_cast<INTSEC_parms*>(FREC_ask_parms_of_frec(record));
  OM_set_int(parms, INTSEC_parms::version_numAttId, data->version);
  OM_set_real(parms, INTSEC_parms::tolAttId, data->tol);
  OM_set_int(parms, INTSEC_parms::join_typeAttId, data->join_type);
  OM_set_int(parms, INTSEC_parms::out_quintic_typeAttId, data->out_curve_type);
  // Degree and segments are stored only for output type 2. INTSEC_parms_to_data asks for them
  // under the same condition.
  if (data->out_curve_type == 2) {
    Vorn::FEATURE_CURVE_PARMS* curve_parms = parms;
    bc_rebuild_set_parm(bc_rebuild_option_data_s{data->rebuild_degree, data->rebuild_segments}, &curve_parms);
  }
  int error = 0;
  INTSEC_load_object_om_tags(record, parms, nullptr, data->objects, data->num_objects, &error);
  if (error) return error;
  // The loader gets the address of a copy, so data->num_planes keeps the caller's value whatever
  // it writes there.
  int planes = data->num_planes;
  INTSEC_load_plane_tags(data, data->planes, &planes, parms, &error);
  if (error) return error;
  // Applied last, once the scalars and both sets of references are in the parms.
  return CM_apply_frec(record, true);
}

// The lookup entries of one object: one per plane pass.
int EntriesOfObject(FEATURE_RECORD* record, INTSEC_parms* parms, const INTSEC_data_s& data, int count, int passes,
                    const std::vector<tag_t>& plane_tags, tag_t entity, tag_t tag) {
  // Passes count from 1 because results number their planes from 1, while plane_tags counts from
  // 0: pass 3 takes plane_tags[2]. The first failing entry ends the loop.
  for (int j = 1; j <= passes; ++j) {
    INTSEC_lookup_table* entry = nullptr;
    int error = 0;
    INTSEC_create_lookup_entry(record, parms, data.plane_type, data.result_list, count, entity, tag,
                               plane_tags[static_cast<size_t>(j - 1)], j, &entry, &error);
    if (error) return error;
  }
  return 0;
}

}  // namespace

// Fills the run record from stored parameters and returns 0 or a code. On INTSEC_ERR_bad_step the
// record is only partly filled: the version, tolerance and plane type are set, but the object and
// plane arrays are still the ones passed in.
int INTSEC_parms_to_data(INTSEC_parms* parms, INTSEC_data_s* data, INTSEC_perpcrv_data_s* perp) {
  data->associative = 1;
  data->version = parms->version_num;
  // Join types 1 to 3 pass through and anything else becomes 0, no join; a stored 4 gives 0.
  data->join_type = parms->join_type >= 1 && parms->join_type <= 3 ? parms->join_type : 0;
  data->faceted_seen = 0;
  data->tol = parms->tol;
  data->out_curve_type = parms->out_quintic_type;
  bc_rebuild_option_data_s rebuild{7, 1};
  // The defaults are set again here because a failed query may already have written into rebuild.
  // For output types other than 2 the query is not made at all.
  if (data->out_curve_type != 2 || bc_rebuild_ask_parm(&rebuild, parms) != 0) rebuild = {7, 1};
  data->rebuild_degree = rebuild.degree;
  data->rebuild_segments = rebuild.segments;
  const int cls = parms->GetClassId();
  if (cls == Vorn::INTSEC_parallel_parms::ThisClassId) {
    auto* p = static_cast<Vorn::INTSEC_parallel_parms*>(parms);
    data->plane_type = INTSEC_parallel_planes;
    if (!p->base_plane) return INTSEC_ERR_bad_step;
    INTSEC_om_tag_ask_wbeid(p->base_plane, &data->base_plane);
    data->step_dist = p->step_dist;
    data->start_dist = p->start_dist;
    data->end_dist = p->end_dist;
  } else if (cls == Vorn::INTSEC_radial_parms::ThisClassId) {
    auto* p = static_cast<Vorn::INTSEC_radial_parms*>(parms);
    data->plane_type = INTSEC_radial_planes;
    data->base_axis = p->base_axis;
    data->base_point = p->base_point;
    data->step_angle = p->step_angle;
    data->start_angle = p->start_angle;
    data->end_angle = p->end_angle;
  } else if (cls == Vorn::INTSEC_perpcrv_parms::ThisClassId) {
    auto* p = static_cast<Vorn::INTSEC_perpcrv_parms*>(parms);
    data->plane_type = INTSEC_curve_normal_planes;
    if (!p->curve) return INTSEC_ERR_bad_step;
    // perp may be null: the curve-normal values are then dropped, but a missing curve has already
    // been refused above.
    if (perp) {
      INTSEC_om_tag_ask_wbeid(p->curve, &perp->curve);
      perp->direction = p->direction;
      perp->space_meth = p->space_meth >= 1 && p->space_meth <= 4 ? p->space_meth : 0;
      perp->perp_meth = p->perp_meth >= 1 && p->perp_meth <= 3 ? p->perp_meth : 0;
      perp->num_points = p->num_points;
      perp->start_pct = p->start_pct;
      perp->end_pct = p->end_pct;
      perp->ratio = p->ratio;
      perp->chord_tol = p->chord_tol;
      perp->increment = p->increment;
      perp->plane = p->plane;
    }
  } else {
    data->plane_type = INTSEC_selected_planes;
  }
  // Bodies come before single entities, and references that no longer lead to a live entity are
  // left out. The array can therefore be shorter than the two stored lists together.
  std::vector<tag_t> objects;
  for (Vorn::OM::AttributeId attribute : {INTSEC_parms::bodiesAttId, INTSEC_parms::entitiesAttId})
    for (tag_t t : intsec::TagsOf(parms, attribute)) {
      tag_t entity = 0;
      if (UsableObject(t, &entity)) objects.push_back(entity);
    }
  // The old arrays are freed here and further down, so the record must come in initialised, with
  // pointers that SM_free may take.
  SM_free(data->objects);
  data->objects = nullptr;
  data->num_objects = static_cast<int>(objects.size());
  if (!objects.empty()) {
    data->objects = static_cast<tag_t*>(SM_alloc(objects.size() * sizeof(tag_t)));
    for (size_t i = 0; i < objects.size(); ++i) data->objects[i] = objects[i];
  }
  SM_free(data->planes);
  data->planes = nullptr;
  data->num_planes = 0;
  if (data->plane_type == INTSEC_selected_planes) {
    const std::vector<tag_t> planes = intsec::TagsOf(parms, INTSEC_parms::planesAttId);
    // One extra slot keeps the size above zero when no planes are stored. The array is sized for
    // all stored references, but num_planes counts the current ones: five stored with two out of
    // date gives room for six and a count of 3.
    data->planes = static_cast<tag_t*>(SM_alloc((planes.size() + 1) * sizeof(tag_t)));
    for (tag_t t : planes) {
      if (!t || !INTSEC_plane_ref_is_current(t)) continue;
      INTSEC_ask_parent_entity(t, &data->planes[data->num_planes++]);
    }
  }
  // These counts start at zero because the run adds to them; INTSEC_create_intsec_feature adds the
  // number of computed planes to num_plane_records.
  data->plane_reals = data->num_plane_reals = data->num_plane_records = 0;
  return 0;
}

// Starts from the entity itself and replaces it where a reference is called for. Bodies and datum
// planes without a reference keep their own tag, but a solid face or edge without one gives 0, so
// callers must expect a null result.
void INTSEC_entity_ask_om_tag(tag_t entity, tag_t* tag) {
  *tag = entity;
  if (!entity || !RM_is_entity(entity)) return;
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(entity, &type, &subtype);
  if (type == RM_type_solid) {
    if (subtype == RM_solid_body) {
      // A body is held by its body reference; one without stands for itself.
      if (OM_object_t* bref = BREF_ask_bref_of_eidbody(entity)) *tag = CM_ask_eid_of_object(bref);
    } else if (subtype == RM_solid_face) {
      const int face = static_cast<int>(ES_solid_ask_kernvex_tag(entity));
      Vorn::FACE_REFERENCE* f = face ? FREF_find_fref_of_face(face) : nullptr;
      *tag = f ? CM_ask_eid_of_object(f) : 0;
    } else if (subtype == RM_solid_edge) {
      const int edge = static_cast<int>(ES_solid_ask_kernvex_tag(entity));
      Vorn::CM_reference* e = edge ? EREF_find_eref_of_edge(edge) : nullptr;
      // An edge has a second chance through the entity-to-reference map; a face has none.
      if (!e) e = ASSO_lookup_into_eid_ref_map(entity);
      *tag = e ? CM_ask_eid_of_object(e) : 0;
    }
    return;
  }
  if (type == RM_type_datum_plane)
    if (Vorn::FACE_REFERENCE* f = FREF_ask_fref_of_dplane(entity)) *tag = CM_ask_eid_of_object(f);
}

// Looks for the face's reference through its entity first, and directly by the face when there is
// no entity or the entity gives no reference.
Vorn::FACE_REFERENCE* INTSEC_ask_fref_from_face(int face) {
  if (!face) return nullptr;
  const tag_t entity = pxlook(face);
  tag_t ref = 0;
  if (entity) INTSEC_entity_ask_om_tag(entity, &ref);
  if (!ref) return FREF_find_fref_of_face(face);
  OM_object_t* o = TAG_ask_pointer_of_tag(ref);
  // The class is checked before the cast because INTSEC_entity_ask_om_tag can hand back something
  // other than a face reference, such as the entity's own tag.
  return o && OM_ask_object_class(o) == Vorn::FACE_REFERENCE::ThisClassId ? static_cast<Vorn::FACE_REFERENCE*>(o)
                                                                           : nullptr;
}

// On failure *record stays null and *error is non-zero. Success is reported for the creation only:
// the update that follows passes no code back through *error.
void INTSEC_create_feature(INTSEC_data_s* data, FEATURE_RECORD** record, int* error) {
  *error = 0;
  if (record) *record = nullptr;
  if (!data || !record) {
    *error = INTSEC_ERR_no_objects;
    return;
  }
  Vorn::UndoMark<UNDO_WB_invisible> mark("INTSEC_create_feature");
  // A mark that failed without a code of its own still has to give a non-zero error, hence the
  // fallback.
  if (!mark.is_set()) {
    *error = mark.error() ? mark.error() : INTSEC_ERR_no_objects;
    return;
  }
  // Declared outside the lambda so that the clean-up below can see the record even when CreateBody
  // did not finish.
  FEATURE_RECORD* made = nullptr;
  *error = Vorn::Error::firewall(kIntsecCreateSource, __LINE__, [&] { return CreateBody(data, &made); });
  if (*error) {
    // The record goes now too, so that none is left when the roll-back
    // itself fails.
    if (made && TAG_ask_pointer_of_tag(made->GetTag())) CM_delete_frec(made);
    return;
  }
  // Without this the creation would be rolled back on return. It comes before the update, so the
  // new feature is already settled when the update runs.
  mark.keep();
  *record = made;
  UPDATE_do_update_no_message();
}

// Computes the feature: parameters to run record, planes, curves, then one lookup entry per object
// and pass. Each stage needs what the one before left in data, so the order is fixed.
void INTSEC_create_intsec_feature(INTSEC_parms* parms, FEATURE_RECORD* record, int* error) {
  *error = 0;
  intsec::LocalRecord local;
  INTSEC_data_s& data = local.data;
  if (const int code = INTSEC_parms_to_data(parms, &data, &local.perp)) {
    *error = code;
    return;
  }
  data.perp_data = &local.perp;
  intsec::RunLists lists(&data);
  if (!lists.ok()) {
    *error = INTSEC_ERR_no_objects;
    return;
  }
  // Selected planes give one pass each, a computed family one pass for all its planes. With two
  // objects, three selected planes make six entries, while ten parallel planes make two.
  int passes = data.num_planes;
  if (data.plane_type != INTSEC_selected_planes) {
    int count = 0, status = 0;
    INTSEC_planes(&data, true, &count, &status);
    // A base point on the axis is reported as a general plane failure; other codes go out
    // unchanged.
    if (status != 0) {
      *error = status == INTSEC_ERR_base_point_on_axis ? INTSEC_ERR_planes_failed : status;
      return;
    }
    data.num_plane_records += count;
    passes = 1;
  }
  intsec::ReintScope reint(&data);
  int count = 0;
  INTSEC_curves(&data, &count);
  // One persistent tag per pass, to be stored as the entry's input plane. For a computed family it
  // is the object the planes derive from: base plane, axis or curve.
  std::vector<tag_t> plane_tags(static_cast<size_t>(passes > 0 ? passes : 0), 0);
  for (int j = 0; j < passes; ++j) {
    tag_t& t = plane_tags[static_cast<size_t>(j)];
    switch (data.plane_type) {
      case INTSEC_parallel_planes:
        INTSEC_entity_ask_om_tag(data.base_plane, &t);
        break;
      case INTSEC_radial_planes:
        t = data.base_axis;
        break;
      case INTSEC_curve_normal_planes:
        INTSEC_entity_ask_om_tag(local.perp.curve, &t);
        break;
      default:
        t = j < OM_vask_array_length(parms, INTSEC_parms::planesAttId)
                ? OM_ask_tag_elem(parms, INTSEC_parms::planesAttId, j)
                : 0;
    }
  }
  // A run without curves is an error, and it is caught before any lookup entry is written.
  if (count <= 0) {
    *error = INTSEC_ERR_no_objects;
    return;
  }
  Vorn::TagSetHolder set;
  for (tag_t body : intsec::TagsOf(parms, INTSEC_parms::bodiesAttId)) {
    if (!body) continue;
    tag_t entity = 0;
    INTSEC_ask_parent_entity(body, &entity);
    // Without joining, a body is broken down into its face references, which join the single
    // entities in the set, so its curves are recorded face by face. With joining, the body gets
    // its own entries here.
    if (data.join_type == 0) {
      int n = 0;
      Vorn::PoolArray<tag_t> frefs;
      INTSEC_get_fref0_of_bref(body, record, &n, frefs.out());
      for (int i = 0; i < n; ++i) OM_insert_into_tag_set(set.get(), frefs[i]);
    } else if ((*error = EntriesOfObject(record, parms, data, count, passes, plane_tags, entity, body)) != 0) {
      return;
    }
  }
  for (tag_t t : intsec::TagsOf(parms, INTSEC_parms::entitiesAttId)) OM_insert_into_tag_set(set.get(), t);
  int n = 0;
  Vorn::PoolArray<tag_t> members;
  OM_flatten_tag_set(set.get(), &n, members.out());
  for (int i = 0; i < n; ++i) {
    if (!members[i]) continue;
    tag_t entity = 0;
    // The stored tag is the persistent reference, but results name the parent entity, so both are
    // needed: one to store, one to match.
    INTSEC_ask_parent_entity(members[i], &entity);
    if ((*error = EntriesOfObject(record, parms, data, count, passes, plane_tags, entity, members[i])) != 0) return;
  }
  // Must follow the entries, since the display finds its curves through the lookup table.
  INTSEC_display_feature(record);
}

void INTSEC_create_lookup_entry(FEATURE_RECORD* record, INTSEC_parms* parms, int plane_type, int list, int length,
                                tag_t object_entity, tag_t object_tag, tag_t plane_tag, int plane_index,
                                INTSEC_lookup_table** entry, int* error) {
  *error = 0;
  auto* made = static_cast<INTSEC_lookup_table*>(CM_create_object(INTSEC_lookup_table::ThisClassId));
  *entry = made;
  if (!made) return;
  OM_set_tag(made, INTSEC_lookup_table::input_entityAttId, object_tag);
  OM_set_tag(made, INTSEC_lookup_table::input_planeAttId, plane_tag);
  std::vector<tag_t> curves;
  // The range test relies on the enum running from selected planes to curve-normal planes. The
  // plane number is compared for selected planes only; for a computed family the single entry
  // takes the object's curves from all planes.
  if (plane_type >= INTSEC_selected_planes && plane_type <= INTSEC_curve_normal_planes)
    for (const intsec::Result& r : intsec::ReadResults(list, length))
      if (r.entity == object_entity && r.curve && (plane_type != INTSEC_selected_planes || r.plane == plane_index))
        curves.push_back(r.curve);
  intsec::SetTags(made, INTSEC_lookup_table::output_curvesAttId, curves);
  const tag_t feature = CM_ask_eid_of_object(record);
  // Links each output curve to the feature's tag, so the record must already have one.
  for (tag_t c : curves) es_dcurve_create_link_rec(c, feature);
  // Appends at the end: with four entries the length becomes 5 and the new one goes to index 4.
  const int n = intsec::EntryCount(parms);
  OM_set_array_length(parms, INTSEC_parms::lookup_tableAttId, n + 1);
  OM_set_pointer_elem(parms, INTSEC_parms::lookup_tableAttId, n, made);
}

// Adds up the output curves over the entries. A null record, one without parms or one of another
// type counts 0 and raises no error.
void INTSEC_ask_num_curves(FEATURE_RECORD* record, int* count) {
  *count = 0;
  const char* type = record ? FREC_ask_type(record) : nullptr;
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p || !type || std::string_view(type) != "SECTION_CURVES") return;
  for (int i = 0; i < intsec::EntryCount(p); ++i)
    if (INTSEC_lookup_table* e = intsec::EntryAt(p, i))
      *count += OM_vask_array_length(e, INTSEC_lookup_table::output_curvesAttId);
}

// The caller owns the array and must free it. When the record has parms the array is allocated
// even for a total of 0, so a non-null pointer does not mean there are curves; go by *count.
void INTSEC_ask_curves(FEATURE_RECORD* record, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  INTSEC_parms* p = intsec::ParmsOf(record);
  if (!p) return;
  int total = 0;
  INTSEC_ask_num_curves(record, &total);
  *curves = static_cast<tag_t*>(SM_alloc((static_cast<size_t>(total) + 1) * sizeof(tag_t)));
  // The total was counted in a separate walk, so both loops are bounded by it and cannot write
  // past the array.
  for (int i = 0; i < intsec::EntryCount(p) && *count < total; ++i)
    if (INTSEC_lookup_table* e = intsec::EntryAt(p, i))
      for (tag_t c : intsec::TagsOf(e, INTSEC_lookup_table::output_curvesAttId))
        if (*count < total) (*curves)[(*count)++] = c;
}

// Regenerates the display of each output curve; the holder frees the array from INTSEC_ask_curves.
void INTSEC_display_feature(FEATURE_RECORD* record) {
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  INTSEC_ask_curves(record, &n, curves.out());
  for (int i = 0; i < n; ++i)
    if (curves[i]) DSS_REGEN_regen_object(curves[i]);
}
