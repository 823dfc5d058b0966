// Offset in faces: the run record and its data sets, projections, faces and
// results (creation, deep copy, release), track matching, the options refresh
// and the law function; the faces, bodies and sections of a run and the
// default offsets.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <set>

#include "curvefab/aocs.h"
#include "curvefab/diagnostics.h"
#include "curves/offset/ocf/ocf_internal.h"
#include "curves/offset/variable_distance_function.h"
#include "datums/datum_queries.h"
#include "docshape/section.h"
#include "docutil/bcurve_read.h"
#include "document/es.h"
#include "document/exp.h"
#include "docutil/px.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "presets/presets.h"
#include "reckon/bcurve_entity.h"
#include "reckon/entity.h"
#include "shapes/dirr.h"
#include "shapes/dirr_axis_queries.h"
#include "shapes/dplane.h"
#include "vorn/OCF_feature_parms.h"
#include "vorn/OCF_strings.h"
#include "vorn/OCF_track.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

using Vorn::OCF_feature_parms;
using Vorn::OCF_strings;
using Vorn::OCF_track;

namespace ocf {

// Null stands both for a missing record and for parameters of another feature class. The count
// functions below accept that null and return 0, so a loop over strings or tracks simply does not
// run.
OCF_feature_parms* ParmsOf(Vorn::FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms_of_frec(record) : nullptr;
  if (!p || !OM_is_subclass(p->GetClassId(), OCF_feature_parms::ThisClassId)) return nullptr;
  return static_cast<OCF_feature_parms*>(p);
}

int StringCount(const OCF_feature_parms* p) { return p ? OM_vask_array_length(p, OCF_feature_parms::stringsAttId) : 0; }
OCF_strings* StringAt(const OCF_feature_parms* p, int i) {
  return Vorn::OM::AskPointerElemAs<OCF_strings>(p, OCF_feature_parms::stringsAttId, i);
}
int TrackCount(const OCF_feature_parms* p) {
  return p ? OM_vask_array_length(p, OCF_feature_parms::track_tableAttId) : 0;
}
OCF_track* TrackAt(const OCF_feature_parms* p, int i) {
  return Vorn::OM::AskPointerElemAs<OCF_track>(p, OCF_feature_parms::track_tableAttId, i);
}
// Empty entries are kept as null pointers, so an index here equals the index in the track table
// and users test each pointer.
std::vector<OCF_track*> Tracks(const OCF_feature_parms* p) {
  std::vector<OCF_track*> out;
  for (int i = 0; i < TrackCount(p); ++i) out.push_back(TrackAt(p, i));
  return out;
}
int DistanceCount(const OCF_strings* s) { return s ? OM_vask_array_length(s, OCF_strings::offset_distancesAttId) : 0; }
Vorn::EXP_expression* DistanceAt(const OCF_strings* s, int j) {
  return Vorn::OM::AskPointerElemAs<Vorn::EXP_expression>(s, OCF_strings::offset_distancesAttId, j);
}
// The flag array may be shorter than the distance array; a distance without a flag counts as not
// flipped.
bool FlipAt(const OCF_strings* s, int j) {
  return j < OM_vask_array_length(s, OCF_strings::flip_flagsAttId) && OM_ask_int_elem(s, OCF_strings::flip_flagsAttId, j);
}

// Turns a kernel return code into a raised error, so the code after such a call can rely on its
// outputs. The number is shifted to stay apart from other codes: kernel code 5 is raised as
// 820005.
void Kernel(int code, const char* what) {
  if (code) ERROR_raise(__FILE__, __LINE__, 820000 + code, "%s failed with kernel code %d", what, code);
}

// Tries three sources in turn: the edge behind an edge reference, kernel data found for the
// entity, and a kernel curve generated from its B-curve data. If none works, the error is raised
// instead of returning 0. An edge reference that fails does not go on to the other two.
int KernelCurveOf(tag_t curve) {
  OM_object_t* o = TAG_ask_pointer_of_tag(curve);
  if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::EDGE_REFERENCE::ThisClassId)) {
    int edge = 0;
    EREF_ask_edge_of_eref_1(static_cast<Vorn::EDGE_REFERENCE*>(o), 0, 0, &edge);
    int c = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s iv{};
    logical sense = true;
    if (edge && VX_EDGE_ask_geometry(edge, true, &c, &cls, ends, &iv, &sense) == 0 && c) {
      int b = 0;
      logical exact = false;
      Kernel(VX_CURVE_make_bcurve(c, iv, false, false, 1e-7, &b, &exact), "VX_CURVE_make_bcurve");
      // The curve under an edge can run against the edge. The result has to follow the edge, so it
      // is reversed, and the forward curve is released on return.
      if (!sense) {
        const Vorn::ScratchEntity forward(b);
        return ReversedCopy(forward.get());
      }
      return b;
    }
    ERROR_raise(__FILE__, __LINE__, OCF_ERR_kernel_curve, "Unexpected error creating kernvex curve from wb curve");
  }
  if (const int kv = PX_get_kv_curve_data_of_wb_eid(curve)) return kv;
  const Vorn::BCurveData data(bc_jnt_1(curve));
  if (data) {
    if (const int kv = static_cast<int>(BC_generate_eid(nullptr, data.get(), 0))) return kv;
  }
  ERROR_raise(__FILE__, __LINE__, OCF_ERR_kernel_curve, "Unexpected error creating kernvex curve from wb curve");
}

// Builds a new B-curve with the same shape and range but opposite direction. The given curve is
// not changed, and the caller owns the result.
int ReversedCopy(int curve) {
  VX_INTERVAL_s iv{};
  Kernel(VX_CURVE_ask_interval(curve, &iv), "VX_CURVE_ask_interval");
  int b = 0;
  logical exact = false;
  // Converting first gives poles and knots to work on, whatever kind of curve was passed. The
  // converted curve is temporary and goes with its holder.
  Kernel(VX_CURVE_make_bcurve(curve, iv, false, false, 1e-7, &b, &exact), "VX_CURVE_make_bcurve");
  Vorn::ScratchEntity held(b);
  VX_BCURVE_sf_s sf{};
  Kernel(VX_BCURVE_ask(b, &sf), "VX_BCURVE_ask");
  // Poles in reverse order; knots mirrored.
  const int dim = sf.vertex_dim;
  // Poles are swapped in pairs from both ends with all their coordinates. Of 5 poles, 0 and 4
  // change places, then 1 and 3, and pole 2 stays.
  for (int i = 0; i < sf.n_vertices / 2; ++i)
    for (int k = 0; k < dim; ++k) std::swap(sf.vertex[i * dim + k], sf.vertex[(sf.n_vertices - 1 - i) * dim + k]);
  // The multiplicities must be turned round together with the knots, since each belongs to the
  // knot at the same index.
  std::reverse(sf.knot_mult, sf.knot_mult + sf.n_knots);
  const double a = sf.knot[0], z = sf.knot[sf.n_knots - 1];
  std::reverse(sf.knot, sf.knot + sf.n_knots);
  // Mirroring keeps the knots ascending and the range unchanged. Knots 0, 1, 3 are reversed to 3,
  // 1, 0 and become 0, 2, 3. The end values were saved beforehand because the array is
  // overwritten.
  for (int i = 0; i < sf.n_knots; ++i) sf.knot[i] = a + z - sf.knot[i];
  // The arrays go also when the creation raises.
  const Vorn::PoolArray<double> vertex(sf.vertex), knot(sf.knot);
  const Vorn::PoolArray<int> mult(sf.knot_mult);
  int reversed = 0;
  Kernel(VX_BCURVE_create(&sf, &reversed), "VX_BCURVE_create");
  return reversed;
}

double DistanceTolMetres() { return TOLER_ask_distance_tol() * pxsfac[0]; }

// The flag is looked up only while checking is switched on; at level 0 the answer is false
// whatever the flag says.
bool Flag(const char* name) { return MACH__checking_level > 0 && RDEBUG_ask_flag(name, 1) != 0; }
bool IsSevere(int code) { return OCF_is_severe_error(code); }
// Lengths and points are multiplied by this factor on the way to the kernel and by ToPart on the
// way back. Directions and curve parameters are not scaled.
double ToKernel() { return pxsfac[0]; }
double ToPart() { return pxsfac[1]; }

// Severe errors pass without asking the general rule; any other code is left to that rule.
bool Passes(int code) { return OCF_is_severe_error(code) || Vorn::Error::passes_house(code); }

// The face array and the record come from different allocators, so each is released in its own
// way. The vector is emptied, which leaves no dangling pointers in it.
void FreeTracks(std::vector<OCF_track_data_s*>& tracks) {
  for (OCF_track_data_s* t : tracks) {
    if (!t) continue;
    SM_free(t->faces);
    delete t;
  }
  tracks.clear();
}

// Zero means that there is no entity, so callers can pass unset members and list entries without
// testing them.
void DeleteGeometry(int entity) {
  if (entity) Vorn::DeleteScratchEntity(entity);
}

}  // namespace ocf

namespace {

using ocf::DeleteGeometry;


void FreeCurves(std::vector<int>& curves) {
  for (int c : curves) DeleteGeometry(c);
  curves.clear();
}

// Releases what the projection holds and resets it to an empty record. The record itself remains,
// and OCF_free_data_set deletes it afterwards.
void FreeProjection(OCF_projected_string_s* p) {
  if (!p) return;
  for (int i = 0; i < p->count; ++i) {
    if (p->kernel_curves) DeleteGeometry(p->kernel_curves[i]);
    // Both sides can share one kernel curve. The second entry is cleared first, so that the curve
    // is deleted once and not twice.
    if (p->side_curves[0] && p->side_curves[1] && p->side_curves[1][i] == p->side_curves[0][i])
      p->side_curves[1][i] = 0;
    if (p->side_curves[1]) DeleteGeometry(p->side_curves[1][i]);
    if (p->side_curves[0]) DeleteGeometry(p->side_curves[0][i]);
  }
  SM_free(p->kernel_curves);
  SM_free(p->source_curves);
  SM_free(p->faces[0]);
  SM_free(p->faces[1]);
  SM_free(p->side_curves[0]);
  SM_free(p->side_curves[1]);
  *p = OCF_projected_string_s{};
}

// The pointer is taken by reference and set to null, so the owner cannot use or free the list
// again.
void FreeList(OCF_data_set_list*& list) {
  if (!list) return;
  for (OCF_data_set_s* d : *list) {
    // This call only empties the data set; the object needs its own delete.
    OCF_free_data_set(d);
    delete d;
  }
  delete list;
  list = nullptr;
}

// Kernel curves, tracks, texts and diagnostics are duplicated, so source and copy can be freed
// independently. The section is shared between both, and the projection is not carried over.
OCF_data_set_s* CopyDataSet(const OCF_data_set_s* from) {
  auto* d = OCF_create_data_set();
  d->section = from->section;
  d->side = from->side;
  d->source_filter = from->source_filter;
  d->state = from->state;
  for (OCF_result_curves_s* r : from->results) {
    OCF_result_curves_s* c = OCF_create_result_curves();
    d->results.push_back(c);
    c->state = r->state;
    c->distance = r->distance;
    c->direction = r->direction;
    c->expression_text = r->expression_text ? SM_string_copy(r->expression_text) : nullptr;
    for (int k : r->curves) {
      int copy = 0;
      // Each data set deletes its curves when freed, so the copy needs entities of its own and not
      // the same numbers.
      ocf::Kernel(VX_ENTITY_copy(k, &copy), "VX_ENTITY_copy");
      c->curves.push_back(copy);
    }
    for (OCF_track_data_s* t : r->tracks) {
      OCF_track_data_s* tc = nullptr;
      OCF_copy_track_data(t, &tc);
      c->tracks.push_back(tc);
    }
    if (r->transitions) {
      // Transitions hold one value per curve. At least one element is allocated, so a result
      // without curves still gets a block.
      const size_t n = std::max<size_t>(r->curves.size(), 1);
      c->transitions = static_cast<int*>(SM_alloc(n * sizeof(int)));
      std::memcpy(c->transitions, r->transitions, r->curves.size() * sizeof(int));
    }
    c->needs_post = r->needs_post;
    c->raw_saved = r->raw_saved;
    for (int k : r->saved_curves) {
      int copy = 0;
      // An unset saved curve stays 0 in the copy, which keeps the entries in their places.
      if (k) ocf::Kernel(VX_ENTITY_copy(k, &copy), "VX_ENTITY_copy");
      c->saved_curves.push_back(copy);
    }
    for (OCF_track_data_s* t : r->saved_tracks) {
      OCF_track_data_s* tc = nullptr;
      OCF_copy_track_data(t, &tc);
      c->saved_tracks.push_back(tc);
    }
    if (r->diagnostics) {
      c->diagnostics = new csf::DiagnosticData;
      c->diagnostics->Add(*r->diagnostics);
    }
  }
  return d;
}

OCF_data_set_list* CopyList(const OCF_data_set_list* from) {
  auto* list = new OCF_data_set_list;
  for (const OCF_data_set_s* d : *from) list->push_back(CopyDataSet(d));
  return list;
}

// The order of the two parents does not matter: a key of (7, 9) matches parents (9, 7).
bool ParentsMatch(const tag_t key[2], const tag_t parents[2]) {
  auto has = [&](tag_t t) { return parents[0] == t || parents[1] == t; };
  return has(key[0]) && has(key[1]);
}


}  // namespace

extern "C" {

// The record is constructed inside an SM_alloc block. It is therefore given back in two steps,
// OCF_free_appl_data for the contents and SM_free for the block, never with delete.
OCF_appl_data_s* OCF_create_appl_data(void) {
  auto* d = new (SM_alloc(sizeof(OCF_appl_data_s))) OCF_appl_data_s;
  d->data_sets = new OCF_data_set_list;
  d->distance_tol = TOLER_ask_distance_tol();
  d->angle_tol = TOLER_ask_angular_tol();
  d->string_tol = d->distance_tol;
  int quintic = 1;
  // If the preference cannot be read, the record keeps the value it was constructed with.
  if (cdUIaskoutput_quintic(0, &quintic) == 0) d->out_quintic_type = quintic;
  d->options = new csf::AOCSOptions;
  d->options->ResetToDefault(true);
  d->max_degree = modl_prefs_rebuild_ask_max_degree();
  d->max_segments = modl_prefs_rebuild_ask_max_segments();
  return d;
}

// A null source gives a null copy and code 0. Data sets, the face sheet, options and caller data
// are duplicated, while the feature record, expressions, collector, law and vectors are shared
// with the source.
int OCF_copy_appl_data(OCF_appl_data_s* from, OCF_appl_data_s** copy) {
  *copy = nullptr;
  if (!from) return 0;
  OCF_appl_data_s* c = OCF_create_appl_data();
  // A failure part-way frees what the copy holds so far.
  struct Guard {
    OCF_appl_data_s* c;
    ~Guard() {
      if (!c) return;
      OCF_free_appl_data(c);
      SM_free(c);
    }
  } guard{c};
  c->frec = from->frec;
  c->offset_method = from->offset_method;
  c->trim_method = from->trim_method;
  c->extend_method = from->extend_method;
  c->cross_boundaries = from->cross_boundaries;
  c->spanning_option = from->spanning_option;
  c->distance_tol = from->distance_tol;
  c->angle_tol = from->angle_tol;
  c->string_tol = from->string_tol;
  c->out_quintic_type = from->out_quintic_type;
  c->algorithm_version = from->algorithm_version;
  c->join_type = from->join_type;
  c->max_degree = from->max_degree;
  c->max_segments = from->max_segments;
  c->offset_distance_type = from->offset_distance_type;
  // The new record starts with an empty list, so the copies are added to it directly.
  for (const OCF_data_set_s* d : *from->data_sets) c->data_sets->push_back(CopyDataSet(d));
  if (from->face_data) {
    c->face_data = OCF_create_face_data();
    c->face_data->body = from->face_data->body;
    c->face_data->face_collector = from->face_data->face_collector;
    c->face_data->sheet_state = from->face_data->sheet_state;
    if (from->face_data->sheet) {
      // The copy carries the faces' origin attributes (VX_ENTITY_copy_2).
      VX_ENTITY_copy_2_o_s o = VX_ENTITY_copy_2_o_m;
      int sheet = 0;
      ocf::Kernel(VX_ENTITY_copy_2(1, &from->face_data->sheet, &o, &sheet, nullptr), "VX_ENTITY_copy_2");
      c->face_data->sheet = sheet;
    }
  }
  // The constant and law lists may be the main list under another name. Such a list is not
  // duplicated here, as its data sets have been copied above.
  if (from->constant_data_sets && from->constant_data_sets != from->data_sets)
    c->constant_data_sets = CopyList(from->constant_data_sets);
  if (from->law_data_sets && from->law_data_sets != from->data_sets) c->law_data_sets = CopyList(from->law_data_sets);
  c->variable_law = from->variable_law;
  c->offset_normal_vector = from->offset_normal_vector;
  c->fillet_direction_vector = from->fillet_direction_vector;
  c->fillet_radius = from->fillet_radius;
  c->project_plane_normal = from->project_plane_normal;
  c->remove_self_intersection = from->remove_self_intersection;
  c->options_changed = from->options_changed;
  if (from->options) c->options->CopyFrom(*from->options);
  // This follows the options copy on purpose. Any function pointer brought over with the options
  // belongs to the source, and both branches replace or clear it. The law branch also needs the
  // copied tolerances and data sets, because the first section can serve as spine.
  if (c->variable_law) OCF_update_law_function_with_parm(c->variable_law, c);
  else OCF_clean_up_law_function(true, c);
  if (from->caller_data) c->caller_data = new OCF_caller_data_s(*from->caller_data);
  // From here on the caller owns the copy, so the guard must no longer free it.
  guard.c = nullptr;
  *copy = c;
  return 0;
}

// Releases all the record owns and leaves an empty one in the same block. A caller that allocated
// the block still has to pass it to SM_free, as the guard in OCF_copy_appl_data does.
void OCF_free_appl_data(OCF_appl_data_s* data) {
  if (!data) return;
  // A list that is the main list under another name is only forgotten here; freeing it as well
  // would release the same data sets twice.
  if (data->constant_data_sets == data->data_sets) data->constant_data_sets = nullptr;
  else if (data->law_data_sets == data->data_sets) data->law_data_sets = nullptr;
  if (data->law_data_sets == data->data_sets) data->law_data_sets = nullptr;
  FreeList(data->constant_data_sets);
  FreeList(data->law_data_sets);
  FreeList(data->data_sets);
  if (data->face_data) {
    DeleteGeometry(data->face_data->sheet);
    delete data->face_data;
    data->face_data = nullptr;
  }
  // The function is removed before the options are deleted, since the call also clears the pointer
  // to it inside them.
  OCF_clean_up_law_function(true, data);
  delete data->options;
  delete data->caller_data;
  // The block stays the caller's, as an empty record.
  data->~OCF_appl_data_s();
  new (data) OCF_appl_data_s;
}

OCF_data_set_s* OCF_create_data_set(void) { return new OCF_data_set_s; }

// Empties the data set but does not delete it; FreeList does that. The section is left alone, as
// the data set does not own it.
void OCF_free_data_set(OCF_data_set_s* data_set) {
  if (!data_set) return;
  for (OCF_result_curves_s* r : data_set->results) {
    OCF_free_result_curves(r);
    delete r;
  }
  data_set->results.clear();
  if (data_set->projection) {
    FreeProjection(data_set->projection);
    delete data_set->projection;
    data_set->projection = nullptr;
  }
}

OCF_face_data_s* OCF_create_face_data(void) { return new OCF_face_data_s; }

// A new result starts with the default offset in part units instead of zero.
OCF_result_curves_s* OCF_create_result_curves(void) {
  auto* r = new OCF_result_curves_s;
  r->distance = OCF_ask_default_offset();
  return r;
}

// Members are set to null or emptied as they are released, so the result can be filled again or
// freed a second time without harm. The object itself stays the caller's.
void OCF_free_result_curves(OCF_result_curves_s* result) {
  if (!result) return;
  SM_free(result->expression_text);
  result->expression_text = nullptr;
  SM_free(result->transitions);
  result->transitions = nullptr;
  FreeCurves(result->curves);
  FreeCurves(result->saved_curves);
  ocf::FreeTracks(result->tracks);
  ocf::FreeTracks(result->saved_tracks);
  delete result->diagnostics;
  result->diagnostics = nullptr;
}

// The face array is duplicated, but its numbers still name the same kernel faces. The source must
// not be null, and the return code is always 0.
int OCF_copy_track_data(OCF_track_data_s* from, OCF_track_data_s** copy) {
  auto* t = new OCF_track_data_s;
  t->parent_curves[0] = from->parent_curves[0];
  t->parent_curves[1] = from->parent_curves[1];
  t->piece = from->piece;
  t->face_count = from->face_count;
  if (from->face_count > 0) {
    t->faces = static_cast<int*>(SM_alloc(from->face_count * sizeof(int)));
    std::memcpy(t->faces, from->faces, from->face_count * sizeof(int));
  }
  *copy = t;
  return 0;
}

// Codes 1 and 999 are severe, 0 and 1000 are not. An error raised by Kernel, such as 820005, lies
// outside the range.
bool OCF_is_severe_error(int code) { return code >= 1 && code <= 999; }

// The result keeps ownership of the store that is handed out. Without create, null means that
// nothing has been recorded yet.
void OCF_get_diagnostic_data(OCF_result_curves_s* result, bool create, csf::DiagnosticData** out) {
  *out = nullptr;
  if (!result) return;
  if (create && !result->diagnostics) result->diagnostics = new csf::DiagnosticData;
  *out = result->diagnostics;
}

void OCF_add_diagnostic_data(OCF_result_curves_s* result, const csf::DiagnosticData* data) {
  // Empty data is turned away before a store is created, so a null store still means that there is
  // nothing to report.
  if (!result || !data || data->IsEmpty()) return;
  csf::DiagnosticData* store = nullptr;
  OCF_get_diagnostic_data(result, true, &store);
  store->Add(*data);
}

void OCF_clear_error_code(OCF_result_curves_s* result, int code) {
  if (result && result->diagnostics) result->diagnostics->Clear(code);
}

// Without destroy the emptied store remains, and pointers obtained earlier from
// OCF_get_diagnostic_data stay usable. With destroy they do not.
void OCF_clear_diagnostic_data(OCF_result_curves_s* result, bool destroy) {
  if (!result || !result->diagnostics) return;
  result->diagnostics->ClearAll();
  if (destroy) {
    delete result->diagnostics;
    result->diagnostics = nullptr;
  }
}

// Brings the values derived from the record's tags and expressions into the options. False means
// that something required is missing or unusable, but the remaining members are refreshed all the
// same. Without a record or options there is nothing to check and the answer is true.
bool OCF_update_AOCS_options(OCF_appl_data_s* data) {
  if (!data || !data->options) return true;
  csf::AOCSOptions& o = *data->options;
  // Any distance type other than 0 needs a law function, so the function has to be set up before
  // this call.
  bool valid = o.m_distanceType == 0 || o.m_distanceFunction != nullptr;
  o.m_datumPlane = data->face_data && data->face_data->face_collector &&
                   OCF_is_datum_plane(data->face_data->face_collector, nullptr);
  auto vector_of = [&](tag_t tag, csf::Vector3d* out) {
    Vorn::Math::Vector3 v{0, 0, 0};
    // On failure the vector is still written, as zero, so no value from an earlier refresh
    // survives.
    const bool ok = OCF_get_vector_data(true, true, tag, &v);
    *out = csf::Vector3d(v.x, v.y, v.z);
    if (!ok) valid = false;
  };
  // A vector that the current method does not use is reset, here and in the cases below, so it
  // cannot linger after a change of method.
  if (o.IsNormalToVector()) vector_of(data->offset_normal_vector, &o.m_normalVector);
  else o.m_normalVector = csf::Vector3d();
  if (o.IsMethodProjectedDistance()) vector_of(data->project_plane_normal, &o.m_projectionNormal);
  else o.m_projectionNormal = csf::Vector3d();
  // Method 1 has a direction of its own, method 3 borrows the normal of the projection plane, and
  // the others have none.
  if (o.m_filletMethod == 1) vector_of(data->fillet_direction_vector, &o.m_filletVector);
  else if (o.m_filletMethod == 3) vector_of(data->project_plane_normal, &o.m_filletVector);
  else o.m_filletVector = csf::Vector3d();
  if (o.m_filletMethod != 0) {
    if (data->fillet_radius) {
      o.m_filletRadius = EXP_ask_value_of_exp(data->fillet_radius) * ocf::ToKernel();
      // The sign is allowed, so a radius of -2 passes. Written this way round, the test rejects
      // zero and also a value that is not a number.
      if (!(std::fabs(o.m_filletRadius) > 1e-10)) valid = false;
    } else {
      o.m_filletRadius = 0.0;
      valid = false;
    }
  } else {
    o.m_filletVector = csf::Vector3d();
    o.m_filletRadius = 0.0;
  }
  o.m_changed = data->options_changed;
  return valid;
}

// Reads a direction from a DIRR object or, for any other class, from an axis. The output is zero
// whenever false is returned.
bool OCF_get_vector_data(bool normalize, bool canonical, tag_t tag, Vorn::Math::Vector3* out) {
  *out = Vorn::Math::Vector3{0, 0, 0};
  if (!tag) return false;
  OM_object_t* o = TAG_ask_pointer_of_tag(tag);
  if (!o) return false;
  double v[3] = {0, 0, 0};
  const int code = OM_is_subclass(OM_ask_object_class(o), Vorn::DIRR::ThisClassId) ? DIRR_ask_direction(tag, v)
                                                                                    : AXIS_ask_direction(tag, v);
  if (code != 0) return false;
  Vorn::Math::Vector3 d{v[0], v[1], v[2]};
  // A zero direction is an error only when a unit vector was asked for.
  if (normalize && !Vorn::Math::unit(d, 1e-14, &d)) return false;
  // Opposite directions are brought to one form by making the largest component positive: (0.6,
  // -0.8, 0) becomes (-0.6, 0.8, 0). On a tie the earlier axis decides.
  if (canonical) {
    int k = 0;
    const double a[3] = {std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};
    if (a[1] > a[k]) k = 1;
    if (a[2] > a[k]) k = 2;
    const double c = k == 0 ? d.x : k == 1 ? d.y : d.z;
    if (c < 0.0) d = -d;
  }
  *out = d;
  return true;
}

void OCF_vec3_to_vector3d(const Vorn::Math::Vector3* in, csf::Vector3d* out) { *out = csf::Vector3d(in->x, in->y, in->z); }
void OCF_vector3d_to_vec3(const csf::Vector3d* in, Vorn::Math::Vector3* out) { *out = Vorn::Math::Vector3{in->x, in->y, in->z}; }

// The options merely borrow the function that the record holds, so both pointers are cleared
// together. Without destroy the function is dropped and not deleted, which is right only if
// something else still owns it.
void OCF_clean_up_law_function(bool destroy, OCF_appl_data_s* data) {
  if (!data) return;
  if (data->options) data->options->m_distanceFunction = nullptr;
  if (destroy) delete static_cast<Vorn::ModlCurve::VariableDistanceFunction*>(data->distance_function);
  data->distance_function = nullptr;
}

// Replaces the record's law function. The old one is deleted first, so after a failure the record
// has none at all. Missing input is raised, whereas an error during construction comes back as the
// return code.
int OCF_update_law_function_with_data(bool flip, MODL_law_r_data* r_data, OCF_appl_data_s* data) {
  if (!r_data || !data) ERROR_raise(__FILE__, __LINE__, OCF_ERR_bad_law, "Bad law Data");
  OCF_clean_up_law_function(true, data);
  return Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    auto* f = new Vorn::ModlCurve::VariableDistanceFunction(r_data, true, data->distance_tol, data->angle_tol);
    (void)flip;
    data->distance_function = f;
    // The options get the same pointer as the record; the two must always change together.
    if (data->options) data->options->m_distanceFunction = f;
    return 0;
  });
}

// Converts the stored law in two stages, first to td and then to rd, and builds the function from
// the second. A null law leaves the present function untouched. Failures are raised.
void OCF_update_law_function_with_parm(Vorn::MODL_law* law, OCF_appl_data_s* data) {
  if (!law || !data) return;
  auto* td = static_cast<MODL_law_t_data*>(SM_calloc(1, sizeof(MODL_law_t_data)));
  MODL_law_pm_2_td(law, td);
  // A law without a spine runs along the first string: a profile of its
  // section, for the conversion only.
  Vorn::CM_profile* built = nullptr;
  OCF_data_set_s* first = data->data_sets && !data->data_sets->empty() ? data->data_sets->front() : nullptr;
  if (!td->spine && first && first->section) {
    const double tolerances[3] = {data->distance_tol, data->angle_tol, data->angle_tol};
    if (CMP_build_cm_profile_from_section_builder(first->section->GetTag(), false, false, tolerances, false, 2,
                                                  &built) != 0 ||
        !built) {
      // The spine and law curve are not td's to release, so they are detached before td is freed,
      // here and on the normal path below.
      td->spine = td->law_cv = nullptr;
      MODL_law_td_free(td);
      ERROR_raise(__FILE__, __LINE__, OCF_ERR_no_profile, "Cannot create profile curve!");
    }
    td->spine = built;
  }
  int error = 0;
  MODL_law_r_data* rd = MODL_law_td_2_rd(td, &error);
  // The temporary profile goes as soon as the conversion is over, before the error test, so a
  // failure does not leave it behind.
  if (built) CMP_delete_profile(1, nullptr, built);
  td->spine = td->law_cv = nullptr;
  MODL_law_td_free(td);
  if (error || !rd) {
    // Data can exist even though an error was reported; it has to be released before the raise.
    MODL_law_rd_free(rd);
    ERROR_raise(__FILE__, __LINE__, OCF_ERR_bad_law, "Bad law Data");
  }
  if (OCF_update_law_function_with_data(true, rd, data) != 0)
    ERROR_raise(__FILE__, __LINE__, OCF_ERR_bad_law, "Bad law Data");
}

// The first track with the same parents, expression and index supplies the curve. Expressions are
// compared by identity, so an equal value in another expression does not match. The result is 0
// when nothing matches.
void OCF_get_matching(int count, OCF_track** tracks, const tag_t parents[2], Vorn::EXP_expression* expression,
                      int index, tag_t* out) {
  *out = 0;
  for (int i = 0; i < count; ++i) {
    const OCF_track* t = tracks[i];
    if (!t || !ParentsMatch(parents, t->parent_curves)) continue;
    if (t->offset_exp != expression || t->index != index) continue;
    *out = t->output_curve;
    return;
  }
}

// Unlike OCF_get_matching, this ignores the index and gathers all curves of one expression between
// the parents.
void OCF_get_tracked_curves(OCF_feature_parms* parms, const tag_t parents[2], Vorn::EXP_expression* expression,
                            int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  std::vector<tag_t> out;
  for (OCF_track* t : ocf::Tracks(parms)) {
    if (!t || !t->output_curve || !ParentsMatch(parents, t->parent_curves) || t->offset_exp != expression) continue;
    // Several tracks can name the same curve; it is listed once, in the order of the table.
    if (std::find(out.begin(), out.end(), t->output_curve) == out.end()) out.push_back(t->output_curve);
  }
  if (out.empty()) return;
  *count = static_cast<int>(out.size());
  *curves = static_cast<tag_t*>(SM_alloc(out.size() * sizeof(tag_t)));
  std::copy(out.begin(), out.end(), *curves);
}

// Keeps the old output curves alive across an update. The data of a new curve is moved into the
// matching old one, and the new track then points to the old tag, so whatever refers to that tag
// still finds its curve.
void OCF_track_match_and_replace_data(OCF_feature_parms* parms, int new_count, OCF_track** new_tracks,
                                      int old_count, OCF_track** old_tracks) {
  // Each old track gives its curve to one new track only.
  std::vector<bool> taken(old_count, false);
  for (int i = 0; i < new_count; ++i) {
    OCF_track* t = new_tracks[i];
    if (!t) continue;
    int match = -1;
    // With one track on each side and a join type other than 0, the pair is taken without
    // comparing parents, expression or index.
    if (new_count == 1 && old_count == 1 && parms->join_type != 0) {
      match = 0;
    } else {
      for (int k = 0; k < old_count; ++k) {
        const OCF_track* o = old_tracks[k];
        if (taken[k] || !o || !ParentsMatch(t->parent_curves, o->parent_curves)) continue;
        if (o->offset_exp != t->offset_exp || o->index != t->index) continue;
        match = k;
        break;
      }
    }
    if (match < 0 || !old_tracks[match]) continue;
    const tag_t d = old_tracks[match]->output_curve;
    const tag_t b = t->output_curve;
    // Nothing is to be done if a curve is missing, both tags are already the same or the old curve
    // no longer exists.
    if (!d || !b || d == b || !TAG_ask_pointer_of_tag(d)) continue;
    // The old track counts as used even if the replacement below fails; the new track then keeps
    // its own curve.
    taken[match] = true;
    es_dcurve_delete_link_rec(b);
    if (RM_replace_object_data(d, b) != 0) continue;
    OM_set_tag(t, OCF_track::output_curveAttId, d);
    // The list of offset curves runs parallel to the new tracks, so entry i has to follow the
    // change of tag.
    if (i < OM_vask_array_length(parms, OCF_feature_parms::offset_curvesAttId))
      OM_set_tag_elem(parms, OCF_feature_parms::offset_curvesAttId, i, d);
  }
}

// Detaches the string from its section and expressions and then disposes of them. The string
// object itself remains, with empty arrays.
void OCF_cleanup_string(OCF_strings* string, bool force) {
  if (!string) return;
  const tag_t section = string->curves_collector;
  // The link is cut before references are counted below, so that the string does not count as a
  // user of its own section.
  OM_set_tag(string, OCF_strings::curves_collectorAttId, 0);
  if (OM_object_t* s = section ? TAG_ask_pointer_of_tag(section) : nullptr) {
    // A section that other objects still use is kept unless force is set.
    if (force || OM_count_referencing_top_objects(s, 0) == 0) UPDATE_log_entity_to_be_deleted(section);
  }
  std::vector<Vorn::EXP_expression*> exps;
  // The expressions are collected first because the arrays are emptied next, and they are deleted
  // last, when the string no longer refers to them.
  for (int j = 0; j < ocf::DistanceCount(string); ++j) exps.push_back(ocf::DistanceAt(string, j));
  OM_set_array_length(string, OCF_strings::offset_distancesAttId, 0);
  OM_set_array_length(string, OCF_strings::flip_flagsAttId, 0);
  for (Vorn::EXP_expression* e : exps)
    if (e) EXP_delete_exp(e);
}

}  // extern "C"
