// The intersection curves feature: its creation, edit and read record, the
// load of its inputs, and the feature methods; its update recomputes the
// curves and keeps the tag of every curve whose pair of inputs still meets,
// pair by pair in the order of the tracking table.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <vector>

#include "curves/derived/intersection/icurves_data.h"
#include "curves/fit/curve_fit_parms.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "docutil/line_extent.h"
#include "curves/derived/intersection/icurves_direction_refs.h"
#include "curves/derived/intersection/icurves_internal.h"
#include "curves/derived/section/intsec.h"
#include "shapes/curve_entities.h"
#include "foundry/check.h"
#include "laws/modl_refit.h"
#include "presets/presets.h"
#include "reckon/rebuild.h"
#include "reckon/reint.h"
#include "shapes/plane_expressions.h"
#include "docshape/modl.h"
#include "docshape/section.h"
#include "docutil/px.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "docshape/mod_ui_face_dir.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/lists.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "featurebase/track_tables.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "ledger/undo.h"
#include "numerics/layouts.h"
#include "numerics/mtx4_rotation.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "docutil/curve_entity.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "shapeutil/optimization_data.h"
#include "visual/display.h"
#include "vxengine/vx.h"
#include "vorn/FEATURE_CURVE_PARMS.h"
#include "vorn/ICURVES_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::ICURVES_parms;

namespace {

constexpr const char* kIcurvesMethodsSource = "icurves_methods";
constexpr double kIcurvesMinTolerance = 1e-10;

ICURVES_parms* IcurvesParmsOf(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), ICURVES_parms::ThisClassId) ? static_cast<ICURVES_parms*>(p)
                                                                            : nullptr;
}

// The attributes of one set.
struct IcurvesSetAttributes {
  Vorn::OM::AttributeId type, frefs, bref, planes, collector;
  int newer_code;
};
const IcurvesSetAttributes& IcurvesSetOf(int set) {
  static const IcurvesSetAttributes one{ICURVES_parms::ents1_typeAttId, ICURVES_parms::frefs1AttId,
                                 ICURVES_parms::bref1AttId, ICURVES_parms::plane1AttId,
                                 ICURVES_parms::face_collector1AttId, ICURVES_ERR_set1_newer};
  static const IcurvesSetAttributes two{ICURVES_parms::ents2_typeAttId, ICURVES_parms::frefs2AttId,
                                 ICURVES_parms::bref2AttId, ICURVES_parms::plane2AttId,
                                 ICURVES_parms::face_collector2AttId, ICURVES_ERR_set2_newer};
  return set == 1 ? one : two;
}

Vorn::OM::Object* IcurvesBrefOf(ICURVES_parms* p, int set) { return set == 1 ? p->bref1 : p->bref2; }
tag_t IcurvesCollectorOf(ICURVES_parms* p, int set) { return set == 1 ? p->face_collector1 : p->face_collector2; }

std::vector<OM_object_t*> IcurvesPointersOf(ICURVES_parms* p, Vorn::OM::AttributeId attribute) {
  std::vector<OM_object_t*> out;
  const int n = OM_vask_array_length(p, attribute);
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_pointer_elem(p, attribute, i));
  return out;
}

std::vector<tag_t> IcurvesTagsOf(ICURVES_parms* p, Vorn::OM::AttributeId attribute) {
  std::vector<tag_t> out;
  const int n = OM_vask_array_length(p, attribute);
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(p, attribute, i));
  return out;
}

void IcurvesAppendPointer(ICURVES_parms* p, Vorn::OM::AttributeId attribute, OM_object_t* value) {
  const int n = OM_vask_array_length(p, attribute);
  OM_set_array_length(p, attribute, n + 1);
  OM_set_pointer_elem(p, attribute, n, value);
}

void IcurvesAppendTag(ICURVES_parms* p, Vorn::OM::AttributeId attribute, tag_t value) {
  const int n = OM_vask_array_length(p, attribute);
  OM_set_array_length(p, attribute, n + 1);
  OM_set_tag_elem(p, attribute, n, value);
}

// A section collector's inputs: the solid bodies it stands for and its face
// references.
struct IcurvesCollectorInputs {
  Vorn::SC_collector* collector = nullptr;
  std::vector<tag_t> bodies;
  std::vector<OM_object_t*> faces;
};
IcurvesCollectorInputs IcurvesCollectorContents(tag_t collector) {
  IcurvesCollectorInputs out;
  OM_object_t* o = collector ? TAG_ask_pointer_of_tag_checked(collector) : nullptr;
  if (!o || !OM_is_subclass(o->GetClassId(), Vorn::SC_collectorClassId)) return out;
  out.collector = static_cast<Vorn::SC_collector*>(o);
  int n = 0;
  Vorn::PoolArray<tag_t> inputs;
  SC_collector_ask_inputs(out.collector, &n, inputs.out());
  for (int i = 0; i < n; ++i) {
    OM_object_t* input = TAG_ask_pointer_of_tag_checked(inputs[i]);
    if (!input) continue;
    if (OM_is_subclass(input->GetClassId(), Vorn::FACE_REFERENCE::ThisClassId))
      out.faces.push_back(input);
    else
      out.bodies.push_back(inputs[i]);
  }
  return out;
}

// A collector of bodies only stands for its bodies (several from version
// flag 0x1000 on, else one).
bool IcurvesCollectorOfBodies(FEATURE_RECORD* record, const IcurvesCollectorInputs& in) {
  return in.collector && !in.bodies.empty() && in.faces.empty() &&
         ((FREC_ask_frec_version(record) & 0x1000) != 0 || in.bodies.size() == 1);
}

// A later input than the feature: the creating feature of the entity comes
// after it in the history.
bool IcurvesIsNewer(FEATURE_RECORD* input, int stamp) {
  return input && stamp > 0 && FREC_search_greater_time_stamp(input, stamp);
}

// Stores the set's type and its references.
int IcurvesLoadInputSet(FEATURE_RECORD* record, int set, int type, int count, const tag_t* entities) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  const IcurvesSetAttributes& a = IcurvesSetOf(set);
  const int stamp = FREC_ask_time_stamp(record);
  OM_set_int(p, a.type, type);
  if (type == ICURVES_datum_planes) {
    if (count > 0 && entities[0]) {
      if (IcurvesIsNewer(frec_by_eid(entities[0]), stamp)) return a.newer_code;
      OM_set_array_length(p, a.frefs, 0);
      if (Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_dplane(entities[0]))
        IcurvesAppendPointer(p, a.frefs, fref);
      else  // a datum plane of no datum feature is held itself
        IcurvesAppendTag(p, a.planes, entities[0]);
    }
  } else if (type == ICURVES_bodies) {
    if (count > 0 && entities[0]) {
      OM_object_t* bref = BREF_ask_bref_of_eidbody(entities[0]);
      if (!bref) {
        // Without a body reference the body's faces stand for it.
        const int body = static_cast<int>(ES_solid_ask_kernvex_tag(entities[0]));
        int n = 0;
        Vorn::PoolArray<int> faces;
        if (!body || VX_BODY_ask_faces(body, &n, faces.out()) != 0 || n == 0) return ICURVES_ERR_no_usable_input;
        OM_set_int(p, a.type, ICURVES_faces);
        for (int i = 0; i < n; ++i)
          if (Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_face(faces[i])) IcurvesAppendPointer(p, a.frefs, fref);
        return 0;
      }
      if (IcurvesIsNewer(BREF_ask_root_frec_of_bref(bref), stamp)) return a.newer_code;
      Vorn::OM::SetReferencedObject(p, a.bref, bref);
      if (!IcurvesCollectorOf(p, set)) BREF_add_usedby_frec_to_bref(bref, record);
    }
  } else if (type == ICURVES_faces) {
    for (int i = 0; i < count; ++i) {
      Vorn::CM_reference* ref = nullptr;
      const tag_t kernel = entities[i] ? ES_solid_ask_kernvex_tag(entities[i]) : 0;
      if (kernel) ref = FREF_ask_fref_of_face(static_cast<int>(kernel));
      if (!ref && entities[i]) ref = ASSO_lookup_into_eid_ref_map(entities[i]);
      if (!ref) continue;
      if (IcurvesIsNewer(FREF_ask_frec_of_fref(static_cast<Vorn::FACE_REFERENCE*>(ref)), stamp)) return a.newer_code;
      IcurvesAppendPointer(p, a.frefs, ref);
    }
  }
  return 0;
}

// A plane object (the feature's own), not a datum plane entity held for
// want of a face reference.
bool IcurvesIsPlaneObject(tag_t t) {
  return t && RM_is_object(t) && OM_is_subclass(OM_ask_object_class(TAG_ask_pointer_of_tag(t)), Vorn::PLANEClassId);
}

// Empties the inputs of a set; its plane objects are logged for deletion
// (a datum plane held itself is the user's and stays).
void IcurvesClearInputSet(FEATURE_RECORD* record, int set) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  const IcurvesSetAttributes& a = IcurvesSetOf(set);
  OM_set_array_length(p, a.frefs, 0);
  for (tag_t plane : IcurvesTagsOf(p, a.planes))
    if (IcurvesIsPlaneObject(plane)) UPDATE_log_entity_to_delete(plane);
  OM_set_array_length(p, a.planes, 0);
  if (OM_object_t* bref = IcurvesBrefOf(p, set)) {
    BREF_remove_usedby_frec_of_bref(bref, record);
    Vorn::OM::SetReferencedObject(p, a.bref, static_cast<OM_object_t*>(nullptr));
  }
}

// The refit choice: method 2 keeps the rebuild degree and segments, method
// 3 the curve-fit options with the tolerance in kernel units.
void IcurvesStoreRefit(ICURVES_parms* p, const ICURVES_data_t* data) {
  if (data->refit_method == 2) {
    Vorn::FEATURE_CURVE_PARMS* parms = p;
    bc_rebuild_set_parm(bc_rebuild_option_data_s{data->maximum_degree, data->maximum_segments}, &parms);
  } else if (data->refit_method == 3) {
    Vorn::Brenfold::CurveFitParms fit(p);
    fit.SetIsAdvancedFit(data->advanced_fit != 0);
    fit.SetFitMethod(static_cast<Vorn::Brenfold::CurveFitParms::FitMethod>(data->fit_method));
    fit.SetIsAlignShape(data->align_shape != 0);
    fit.SetDegree(data->degree);
    fit.SetSegments(data->segments);
    fit.SetMinimumDegree(data->minimum_degree);
    fit.SetMaximumDegree(data->maximum_degree);
    fit.SetMaximumSegments(data->maximum_segments);
    fit.SetTolerance(std::fabs(data->distance_tolerance) * pxsfac[0]);
  }
}

// The stored refit choice into a record of either kind; other methods take
// the customer defaults when asked to.
template <class Record>
void IcurvesReadRefit(ICURVES_parms* p, Record* data, bool defaults) {
  data->refit_method = p->out_quintic_type;
  if (p->out_quintic_type == 2) {
    bc_rebuild_option_data_s options{data->maximum_degree, data->maximum_segments};
    if (bc_rebuild_ask_parm(&options, p) == 0) {
      data->maximum_degree = options.degree;
      data->maximum_segments = options.segments;
    }
  } else if (p->out_quintic_type == 3) {
    const Vorn::Brenfold::CurveFitParms fit(p);
    data->fit_method = fit.GetFitMethod();
    data->advanced_fit = fit.GetIsAdvancedFit();
    data->align_shape = fit.GetIsAlignShape();
    data->minimum_degree = fit.GetMinimumDegree();
    data->maximum_degree = fit.GetMaximumDegree();
    data->maximum_segments = fit.GetMaximumSegments();
    data->degree = fit.GetDegree();
    data->segments = fit.GetSegments();
  } else if (defaults) {
    data->maximum_degree = modl_prefs_rebuild_ask_max_degree();
    data->maximum_segments = modl_prefs_rebuild_ask_max_segments();
  }
}

// The parameters' optimisation factors, created when asked; null when there
// are none.
Vorn::ModlUtils::OptimizationData* IcurvesOptimizationData(ICURVES_parms* p, bool create) {
  Vorn::OM::Object* o = p->GetOptimizationData(create);
  return o && OM_is_subclass(o->GetClassId(), Vorn::ModlUtils::OptimizationData::ThisClassId)
             ? static_cast<Vorn::ModlUtils::OptimizationData*>(o)
             : nullptr;
}

// The factors of the parameters (0 and 0 when they have none).
void IcurvesReadFactors(ICURVES_parms* p, double* distance_factor, double* angle_factor) {
  const Vorn::ModlUtils::OptimizationData* o = IcurvesOptimizationData(p, false);
  *distance_factor = o ? o->GetDistanceToleranceFactor() : 0.0;
  *angle_factor = o ? o->GetAngleToleranceFactor() : 0.0;
}

int IcurvesLoadParms(FEATURE_RECORD* record, const ICURVES_data_t* data) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  const double tolerance = std::fabs(data->distance_tolerance);
  if (!(tolerance > kIcurvesMinTolerance)) return ICURVES_ERR_bad_tolerance;
  if (data->type_1 < 0 || data->type_1 > ICURVES_planes || data->type_2 < 0 || data->type_2 > ICURVES_planes)
    return ICURVES_ERR_no_usable_input;
  OM_set_real(p, ICURVES_parms::wbtolAttId, tolerance);
  const tag_t old_collectors[2] = {p->face_collector1, p->face_collector2};
  const tag_t collectors[2] = {data->collector_1, data->collector_2};
  for (int set = 1; set <= 2; ++set) {
    const int type = set == 1 ? data->type_1 : data->type_2;
    const int count = collectors[set - 1] ? 0 : (set == 1 ? data->count_1 : data->count_2);
    const tag_t* entities = set == 1 ? data->entities_1 : data->entities_2;
    if (const int code = IcurvesLoadInputSet(record, set, type, count, entities)) return code;
    if (type == ICURVES_datum_planes || type == ICURVES_planes)
      for (int i = 0; i < count; ++i)
        if (IcurvesIsPlaneObject(entities[i]))
          IcurvesAppendTag(p, IcurvesSetOf(set).planes, entities[i]);
  }
  OM_set_int(p, ICURVES_parms::out_quintic_typeAttId, data->refit_method);
  IcurvesStoreRefit(p, data);
  for (int set = 1; set <= 2; ++set) {
    Vorn::OM::SetReferencedObject(p, IcurvesSetOf(set).collector, collectors[set - 1]);
    // The face references mirror a collector's.
    const IcurvesCollectorInputs in = IcurvesCollectorContents(collectors[set - 1]);
    if (in.collector && OM_vask_array_length(p, IcurvesSetOf(set).frefs) == 0)
      for (OM_object_t* face : in.faces) IcurvesAppendPointer(p, IcurvesSetOf(set).frefs, face);
    const tag_t old = old_collectors[set - 1];
    if (old && old != collectors[0] && old != collectors[1]) UPDATE_log_entity_to_delete(old);
  }
  if (std::fabs(data->distance_tolerance_factor) > kIcurvesMinTolerance &&
      std::fabs(data->angle_tolerance_factor) > kIcurvesMinTolerance) {
    Vorn::ModlUtils::OptimizationData* o = IcurvesOptimizationData(p, true);
    if (!o) return ICURVES_ERR_no_usable_input;
    o->SetDistanceToleranceFactor(data->distance_tolerance_factor);
    o->SetAngleToleranceFactor(data->angle_tolerance_factor);
  }
  OM__log(p);
  p->m_angleTolerance = data->angle_tolerance;
  p->m_useTolForImprint = data->use_tolerance_for_imprint;
  return 0;
}

// The update record of the feature; its arrays are held by the vectors.
struct IcurvesUpdateInput {
  ICURVES_update_data_t data{};
  std::vector<int> entities[2];
  std::vector<tag_t> planes[2];
};

int IcurvesReadSet(FEATURE_RECORD* record, ICURVES_parms* p, int set, IcurvesUpdateInput* in) {
  int type = set == 1 ? p->ents1_type : p->ents2_type;
  std::vector<int>& entities = in->entities[set - 1];
  std::vector<tag_t>& planes = in->planes[set - 1];
  const IcurvesCollectorInputs collected = IcurvesCollectorContents(IcurvesCollectorOf(p, set));
  if (IcurvesCollectorOfBodies(record, collected)) {
    type = ICURVES_bodies;
    for (tag_t body : collected.bodies)
      if (const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(body))) entities.push_back(kernel);
  } else if (collected.collector && (type == ICURVES_faces || type == ICURVES_bodies)) {
    // The faces the collector resolves to (those that still do).
    type = ICURVES_faces;
    int n = 0;
    Vorn::PoolArray<int> faces;
    SC_collector_ask_faces(collected.collector, &n, faces.out());
    for (int i = 0; i < n; ++i)
      if (faces[i]) entities.push_back(faces[i]);
  } else if (type == ICURVES_bodies) {
    OM_object_t* bref = IcurvesBrefOf(p, set);
    const int body = bref ? BREF_ask_kvtag_of_bref(BREF_ask_top_bref_of_bref(bref, record)) : 0;
    if (body) entities.push_back(body);
  } else if (type == ICURVES_faces) {
    for (OM_object_t* o : IcurvesPointersOf(p, IcurvesSetOf(set).frefs)) {
      int face = 0;
      if (o) FREF_ask_face_of_fref_1(static_cast<Vorn::FACE_REFERENCE*>(o), 0, 0, &face);
      if (face) entities.push_back(face);
    }
  } else if (type == ICURVES_datum_planes || type == ICURVES_planes) {
    for (OM_object_t* o : IcurvesPointersOf(p, IcurvesSetOf(set).frefs))
      if (o)
        if (const tag_t plane = FREF_ask_wb_eid_of_fref(static_cast<Vorn::FACE_REFERENCE*>(o))) planes.push_back(plane);
    for (tag_t plane : IcurvesTagsOf(p, IcurvesSetOf(set).planes))
      if (plane) planes.push_back(plane);
    // Ascending, each plane once (on the raw array: no iterator templates).
    tag_t* first = planes.data();
    std::sort(first, first + planes.size());
    planes.resize(static_cast<size_t>(std::unique(first, first + planes.size()) - first));
  }
  const bool plane_set = type == ICURVES_datum_planes || type == ICURVES_planes;
  const int count = static_cast<int>(plane_set ? planes.size() : entities.size());
  if (count == 0) return ICURVES_ERR_no_usable_input;
  ICURVES_update_data_t& d = in->data;
  (set == 1 ? d.type_1 : d.type_2) = type;
  (set == 1 ? d.count_1 : d.count_2) = count;
  (set == 1 ? d.entities_1 : d.entities_2) = entities.empty() ? nullptr : entities.data();
  (set == 1 ? d.planes_1 : d.planes_2) = planes.empty() ? nullptr : planes.data();
  return 0;
}

int IcurvesReadUpdateData(FEATURE_RECORD* record, ICURVES_parms* p, IcurvesUpdateInput* in) {
  ICURVES_init_update_data(&in->data);
  in->data.distance_tolerance = p->wbtol;
  for (int set = 1; set <= 2; ++set)
    if (const int code = IcurvesReadSet(record, p, set, in)) return code;
  IcurvesReadRefit(p, &in->data, false);
  IcurvesReadFactors(p, &in->data.distance_tolerance_factor, &in->data.angle_tolerance_factor);
  in->data.angle_tolerance = p->m_angleTolerance;
  in->data.use_tolerance_for_imprint = p->m_useTolForImprint;
  return 0;
}

// Start, end and middle of a curve (part units), and its tangent there.
struct IcurvesCurvePoints {
  double start[3] = {0, 0, 0}, end[3] = {0, 0, 0}, middle[2][3] = {{0, 0, 0}, {0, 0, 0}};
};
IcurvesCurvePoints IcurvesPointsOf(tag_t curve) {
  IcurvesCurvePoints out;
  Vorn::CurveRecord c(evcrvu(curve));
  double limits[2] = {0, 0};
  if (!c || EVC_ask_curve_limits(c.get(), limits) != 0) return out;
  evcrve(c.get(), 0, limits[0], out.start);
  evcrve(c.get(), 0, limits[1], out.end);
  evcrve(c.get(), 1, 0.5 * (limits[0] + limits[1]), out.middle[0]);
  return out;
}

// The distance of two curves: ends and middles, the second taken the way
// its tangent runs with the first's.
double IcurvesCurveDistance(const IcurvesCurvePoints& a, const IcurvesCurvePoints& b) {
  using Vorn::Math::distance;
  const double mid = distance(a.middle[0], b.middle[0]);
  if (Vorn::Math::dot(a.middle[1], b.middle[1]) >= 0.0)
    return distance(a.start, b.start) + distance(a.end, b.end) + mid;
  return distance(a.start, b.end) + distance(a.end, b.start) + mid;
}

using IcurvesCurveData = Vorn::BCurveData;

using IcurvesKey = std::pair<tag_t, tag_t>;

IcurvesKey IcurvesKeyOf(Vorn::CM_reference* ref1, Vorn::CM_reference* ref2) {
  return {ref1 ? ref1->GetTag() : 0, ref2 ? ref2->GetTag() : 0};
}

// The computation's results, freed at scope exit; the curves that are not
// handed on are logged for deletion.
struct IcurvesComputed {
  int count = 0;
  Vorn::CM_reference** refs1 = nullptr;
  Vorn::CM_reference** refs2 = nullptr;
  unsigned* curves = nullptr;
  bool handed = false;
  IcurvesComputed() = default;
  IcurvesComputed(const IcurvesComputed&) = delete;
  IcurvesComputed& operator=(const IcurvesComputed&) = delete;
  ~IcurvesComputed() {
    if (!handed)
      for (int i = 0; i < count; ++i) {
        tag_t curve = curves[i];
        if (curve && RM_is_entity(curve)) UPDATE_log_entity_to_delete(curve);
        else if (curve) EVM_free_wb_curve(&curve);
      }
    SM_free(refs1);
    SM_free(refs2);
    SM_free(curves);
  }
};

bool IcurvesHolds(const std::vector<tag_t>& tags, tag_t t) {
  for (tag_t held : tags)
    if (held == t) return true;
  return false;
}

// The computed curves as curve entities of the work part.
void IcurvesMakePartCurves(IcurvesComputed* made) {
  for (int i = 0; i < made->count; ++i)
    if (made->curves[i]) made->curves[i] = icurves::part_curve(made->curves[i]);
}

// Version flags of the feature record that choose the update's roads.
constexpr int kIcurvesKeyedMatching = 0x400;    // key-based matching (else the legacy one)
constexpr int kIcurvesGreedyMatching = 0x10000;  // several curves of a key paired by distance

int IcurvesPlace(const std::vector<tag_t>& tags, tag_t t) {
  for (size_t i = 0; i < tags.size(); ++i)
    if (tags[i] == t) return static_cast<int>(i);
  return -1;
}

// The curves the feature's table tracks under the key.
std::vector<tag_t> IcurvesTracked(ICURVES_parms* p, const IcurvesKey& key) {
  const tag_t k[2] = {key.first, key.second};
  int count = 0;
  Vorn::PoolArray<tag_t> tracked;
  TRACK_ask_tracked_tags(p, 2, k, &count, tracked.out());
  return std::vector<tag_t>(tracked.get(), tracked.get() + count);
}

void IcurvesTrack(ICURVES_parms* p, const IcurvesKey& key, tag_t curve) {
  const tag_t k[2] = {key.first, key.second};
  TRACK_add_to_table(p, 2, k, curve);
}

// The member of the candidates closest to the curve (the first of equals),
// -1 for none.
int IcurvesClosest(tag_t curve, const std::vector<tag_t>& candidates) {
  const IcurvesCurvePoints a = IcurvesPointsOf(curve);
  int best = -1;
  double best_distance = 0.0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const double d = IcurvesCurveDistance(a, IcurvesPointsOf(candidates[i]));
    if (best < 0 || d < best_distance) best = static_cast<int>(i), best_distance = d;
  }
  return best;
}

// The distinct keys in curve order, with the places of their curves.
struct IcurvesKeyGroups {
  std::vector<IcurvesKey> keys;
  std::vector<std::vector<int>> places;
};
IcurvesKeyGroups IcurvesGroupKeys(const std::vector<IcurvesKey>& keys) {
  IcurvesKeyGroups out;
  for (size_t i = 0; i < keys.size(); ++i) {
    size_t at = 0;
    while (at < out.keys.size() && out.keys[at] != keys[i]) ++at;
    if (at == out.keys.size()) {
      out.keys.push_back(keys[i]);
      out.places.emplace_back();
    }
    out.places[at].push_back(static_cast<int>(i));
  }
  return out;
}

// The old curve takes the new one's geometry in the result (and in the
// mapped list); false when the part refuses it.
bool IcurvesTakeOverIn(std::vector<tag_t>& result, std::vector<tag_t>* mapped, tag_t old_curve, tag_t new_curve) {
  if (RM_replace_object_data(old_curve, new_curve) != 0) return false;
  for (tag_t& t : result)
    if (t == new_curve) t = old_curve;
  if (mapped)
    for (tag_t& t : *mapped)
      if (t == new_curve) t = old_curve;
  return true;
}

// Key-based matching: under each key the previous curves take the new ones'
// geometry (by distance with the greedy flag when a key has several, else
// by position), the previous curves left over take a new curve that shares
// an input or else the closest; with rebuild the table is entered anew.
// The result's tags are replaced; the mapped list comes back.
std::vector<tag_t> IcurvesMapCurves(FEATURE_RECORD* record, ICURVES_parms* p, std::vector<tag_t>& result,
                                    const std::vector<IcurvesKey>& keys, const std::vector<tag_t>& previous,
                                    bool first_time, bool rebuild) {
  const bool greedy = (FREC_ask_frec_version(record) & kIcurvesGreedyMatching) != 0;
  const IcurvesKeyGroups groups = IcurvesGroupKeys(keys);
  std::vector<std::vector<tag_t>> kept(groups.keys.size());  // what the table is to track afterwards
  std::vector<tag_t> mapped;
  auto alive_old = [&](tag_t t) { return t && RM_is_entity(t) && IcurvesHolds(previous, t); };
  for (size_t g = 0; g < groups.keys.size(); ++g) {
    std::vector<tag_t> old_curves, new_curves;
    for (tag_t t : IcurvesTracked(p, groups.keys[g]))
      if (first_time || (alive_old(t) && !IcurvesHolds(result, t))) old_curves.push_back(t);
    for (int place : groups.places[g]) new_curves.push_back(result[place]);
    if (first_time) old_curves = new_curves;
    if (!first_time && greedy && (old_curves.size() > 1 || new_curves.size() > 1)) {
      while (!old_curves.empty() && !new_curves.empty()) {
        size_t o = 0, n = 0;
        if (old_curves.size() >= 2) {
          o = static_cast<size_t>(IcurvesClosest(new_curves[0], old_curves));
        } else {
          n = static_cast<size_t>(IcurvesClosest(old_curves[0], new_curves));
        }
        const tag_t old_curve = old_curves[o], new_curve = new_curves[n];
        const bool taken = IcurvesTakeOverIn(result, nullptr, old_curve, new_curve);
        kept[g].push_back(taken ? old_curve : new_curve);
        mapped.push_back(taken ? old_curve : new_curve);
        old_curves.erase(old_curves.begin() + static_cast<long>(o));
        new_curves.erase(new_curves.begin() + static_cast<long>(n));
      }
      for (tag_t t : new_curves) mapped.push_back(t);
      continue;
    }
    for (size_t j = 0; j < new_curves.size(); ++j) {
      tag_t curve = new_curves[j];
      if (j < old_curves.size()) {
        if (first_time || IcurvesTakeOverIn(result, nullptr, old_curves[j], curve)) curve = old_curves[j];
      }
      if (!first_time) kept[g].push_back(curve);
      mapped.push_back(curve);
    }
  }
  if (first_time) return mapped;
  // Previous curves left over: a new curve sharing one of their inputs, else
  // the closest one left.
  std::vector<tag_t> left_new;
  for (tag_t t : result)
    if (!IcurvesHolds(previous, t)) left_new.push_back(t);
  for (tag_t old_curve : previous) {
    if (left_new.empty()) break;
    if (!alive_old(old_curve) || IcurvesHolds(result, old_curve)) continue;
    int count = 0;
    Vorn::PoolArray<tag_t> refs;
    TRACK_ask_refd_tags(p, old_curve, &count, refs.out());
    std::vector<tag_t> candidates;
    for (tag_t t : left_new) {
      const IcurvesKey& key = keys[static_cast<size_t>(IcurvesPlace(result, t))];
      for (int r = 0; r < count && r < 2; ++r)
        if (refs[r] && (refs[r] == key.first || refs[r] == key.second)) {
          candidates.push_back(t);
          break;
        }
    }
    const std::vector<tag_t>& from = candidates.empty() ? left_new : candidates;
    const tag_t new_curve = from[static_cast<size_t>(IcurvesClosest(old_curve, from))];
    if (!IcurvesTakeOverIn(result, &mapped, old_curve, new_curve)) continue;
    for (std::vector<tag_t>& k : kept)
      for (tag_t& t : k)
        if (t == new_curve) t = old_curve;
    left_new.erase(left_new.begin() + IcurvesPlace(left_new, new_curve));
  }
  if (rebuild) {
    TRACK_delete_table(p);
    for (size_t g = 0; g < groups.keys.size(); ++g)
      for (tag_t t : kept[g])
        if (IcurvesHolds(result, t)) IcurvesTrack(p, groups.keys[g], t);
  }
  return mapped;
}

// Reverses a new curve in place; a reversal the kernel refuses fails the
// update (a curve left the wrong way round would be reported as made).
void IcurvesReverse(tag_t curve) {
  if (const int code = CURVE_reverse(curve))
    ERROR_raise(kIcurvesMethodsSource, __LINE__, code, "icurves: reversal of a curve failed");
}

// Reverses the second curve when its chord runs against the first's.
void IcurvesOrientByChord(tag_t reference, tag_t curve) {
  const IcurvesCurvePoints a = IcurvesPointsOf(reference), b = IcurvesPointsOf(curve);
  double ca[3], cb[3];
  Vorn::Math::difference(a.end, a.start, ca);
  Vorn::Math::difference(b.end, b.start, cb);
  if (Vorn::Math::dot(ca, cb) < 0.0) IcurvesReverse(curve);
}

// Pairs old curves with new ones: the same curve first (turned to run the
// same way), else the closest; each new curve is oriented by its chord and
// its geometry taken over.
void IcurvesPairLegacy(std::vector<tag_t>& result, const std::vector<tag_t>& old_curves, std::vector<tag_t> new_curves) {
  std::vector<tag_t> unpaired;
  for (tag_t old_curve : old_curves) {
    int found = -1;
    for (size_t j = 0; j < new_curves.size() && found < 0; ++j) {
      int same = 0;
      INTSEC_same_curve(static_cast<int>(old_curve), static_cast<int>(new_curves[j]), &same);
      if (same) found = static_cast<int>(j);
    }
    if (found < 0) {
      unpaired.push_back(old_curve);
      continue;
    }
    const tag_t new_curve = new_curves[static_cast<size_t>(found)];
    new_curves.erase(new_curves.begin() + found);
    IcurvesOrientByChord(old_curve, new_curve);
    IcurvesTakeOverIn(result, nullptr, old_curve, new_curve);
  }
  for (tag_t old_curve : unpaired) {
    if (new_curves.empty()) break;
    const int at = IcurvesClosest(old_curve, new_curves);
    const tag_t new_curve = new_curves[static_cast<size_t>(at)];
    new_curves.erase(new_curves.begin() + at);
    IcurvesOrientByChord(old_curve, new_curve);
    IcurvesTakeOverIn(result, nullptr, old_curve, new_curve);
  }
}

// The legacy matching of features without the key-based flag: under each
// key with previous curves, equal counts pair by the same-curve test and
// distance, other counts by position; then the previous curves left over
// with the new ones left over.
void IcurvesMapLegacy(ICURVES_parms* p, std::vector<tag_t>& result, const std::vector<IcurvesKey>& keys,
                      const std::vector<tag_t>& previous) {
  const IcurvesKeyGroups groups = IcurvesGroupKeys(keys);
  for (size_t g = 0; g < groups.keys.size(); ++g) {
    std::vector<tag_t> old_curves, new_curves;
    for (tag_t t : IcurvesTracked(p, groups.keys[g]))
      if (t && RM_is_entity(t) && IcurvesHolds(previous, t) && !IcurvesHolds(result, t)) old_curves.push_back(t);
    if (old_curves.empty()) continue;
    for (int place : groups.places[g]) new_curves.push_back(result[place]);
    if (old_curves.size() == new_curves.size()) {
      IcurvesPairLegacy(result, old_curves, new_curves);
    } else {
      for (size_t j = 0; j < old_curves.size() && j < new_curves.size(); ++j) {
        IcurvesOrientByChord(old_curves[j], new_curves[j]);
        IcurvesTakeOverIn(result, nullptr, old_curves[j], new_curves[j]);
      }
    }
  }
  std::vector<tag_t> old_left, new_left;
  for (tag_t t : previous)
    if (t && RM_is_entity(t) && !IcurvesHolds(result, t)) old_left.push_back(t);
  for (tag_t t : result)
    if (!IcurvesHolds(previous, t)) new_left.push_back(t);
  IcurvesPairLegacy(result, old_left, new_left);
}

// Version flags of the orientation roads.
constexpr int kIcurvesBodyCollectors = 0x1000;  // also: the substitute point is (x, 0, 0)
constexpr int kIcurvesMidPointNormals = 0x4000;
constexpr int kIcurvesPlaneFallback = 0x8000;

// The set (1, 2) a reference of a curve belongs to, 0 for none.
int IcurvesSetOfRef(ICURVES_parms* p, Vorn::CM_reference* ref) {
  if (!ref) return 0;
  for (int set = 1; set <= 2; ++set)
    for (OM_object_t* o : IcurvesPointersOf(p, IcurvesSetOf(set).frefs))
      if (o == ref) return set;
  return 0;
}

// Unit normal of an input at the point (part units): a datum plane's face
// reference its plane's, a solid face reference its face's there; without a
// reference the set's first plane with the fall-back flag. False when none.
bool IcurvesNormalAt(int version, Vorn::CM_reference* ref, tag_t plane, const double point[3], double normal[3]) {
  double at[3] = {point[0], point[1], point[2]};
  if (!(version & kIcurvesMidPointNormals)) {
    // Older features take their normals at a substitute point.
    at[1] = at[2] = 0.0;
    if (!(version & kIcurvesBodyCollectors)) at[0] = 0.0;
  }
  double n[3] = {0, 0, 0};
  bool made = false;
  if (ref && OM_is_subclass(ref->GetClassId(), Vorn::FACE_REFERENCE::ThisClassId)) {
    const tag_t datum = FREF_ask_wb_eid_of_fref(static_cast<Vorn::FACE_REFERENCE*>(ref));
    if (datum && DPLANE_is_dplane(datum)) {
      made = DPLANE_ask_direction(datum, n) == 0;
    } else {
      double uv[2] = {0, 0};
      made = MODL_ask_face_parm(ref->GetTag(), at, uv) == 0 &&
             MODL_ask_face_props(ref->GetTag(), uv, nullptr, nullptr, n, nullptr) == 0;
    }
  } else if (!ref && (version & kIcurvesPlaneFallback) && plane) {
    made = (DPLANE_is_dplane(plane) && DPLANE_ask_direction(plane, n) == 0) ||
           (IcurvesIsPlaneObject(plane) && PLANE_ask_direction(plane, n) == 0);
  }
  if (!made || Vorn::Math::dot(n, n) <= 1e-20) return false;
  return Vorn::Math::unit(n, 1e-10, normal);
}

// A kernel query of the orientation: a refusal raises its code.
void IcurvesKernel(int code) {
  if (code != 0) ERROR_raise(kIcurvesMethodsSource, __LINE__, 820000 + code, "icurves: orientation query refused");
}

// The tangent of an edge reference's fin at the middle of its edge, along
// the fin; false when the reference has no fin.
bool IcurvesFinTangent(Vorn::CM_reference* ref, double tangent[3]) {
  const int fin = EREF_ask_fin_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(ref));
  if (!fin) return false;
  int curve = 0, curve_class = 0;
  VX_VECTOR_s ends[2], point, along;
  VX_INTERVAL_s interval{0, 0};
  logical sense = true;
  IcurvesKernel(VX_FIN_ask_geometry(fin, true, &curve, &curve_class, ends, &interval, &sense));
  if (!curve) return false;
  IcurvesKernel(VX_CURVE_eval_with_tangent(curve, 0.5 * (interval.low + interval.high), &point, &along));
  const double s = sense ? 1.0 : -1.0;
  tangent[0] = s * along.x;
  tangent[1] = s * along.y;
  tangent[2] = s * along.z;
  return true;
}

bool IcurvesIsEdgeRef(Vorn::CM_reference* ref) {
  return ref && OM_is_subclass(ref->GetClassId(), Vorn::EDGE_REFERENCE::ThisClassId);
}

// A point of an input (part units): a face's surface at the middle of its
// parameter box, a datum plane's or plane object's point, else the origin.
void IcurvesPointOfInput(Vorn::CM_reference* ref, tag_t plane, double point[3]) {
  point[0] = point[1] = point[2] = 0.0;
  if (ref && OM_is_subclass(ref->GetClassId(), Vorn::FACE_REFERENCE::ThisClassId)) {
    auto* fref = static_cast<Vorn::FACE_REFERENCE*>(ref);
    const tag_t datum = FREF_ask_wb_eid_of_fref(fref);
    if (datum && DPLANE_is_dplane(datum)) {
      DPLANE_ask_point(datum, point);
      return;
    }
    int face = 0;
    FREF_ask_face_of_fref_1(fref, 0, 0, &face);
    if (!face) return;
    int surf = 0;
    VX_UVBOX_s box{};
    IcurvesKernel(VX_FACE_ask_surf(face, &surf));
    IcurvesKernel(VX_FACE_find_uvbox(face, &box));
    const VX_UV_s uv{0.5 * (box.param[0] + box.param[2]), 0.5 * (box.param[1] + box.param[3])};
    VX_VECTOR_s at{};
    IcurvesKernel(VX_SURF_eval(surf, uv, 0, 0, false, &at));
    point[0] = at.x * pxsfac[1];
    point[1] = at.y * pxsfac[1];
    point[2] = at.z * pxsfac[1];
  } else if (!ref && plane) {
    if (DPLANE_is_dplane(plane))
      DPLANE_ask_point(plane, point);
    else if (IcurvesIsPlaneObject(plane))
      PLANE_ask_point(plane, point);
  }
}

// The direction two touching inputs are expected to run along: the normal
// of the plane through the two lines from a point of each input along its
// normal there; zero when the lines make no plane.
void IcurvesExpectedDirection(int version, Vorn::CM_reference* ref1, tag_t plane_1, Vorn::CM_reference* ref2,
                              tag_t plane_2, double direction[3]) {
  direction[0] = direction[1] = direction[2] = 0.0;
  double p1[3], p2[3], n1[3], n2[3];
  IcurvesPointOfInput(ref1, plane_1, p1);
  IcurvesPointOfInput(ref2, plane_2, p2);
  if (!IcurvesNormalAt(version, ref1, plane_1, p1, n1) || !IcurvesNormalAt(version, ref2, plane_2, p2, n2)) return;
  double between[3], across[3];
  Vorn::Math::difference(p2, p1, between);
  Vorn::Math::cross(n1, between, across);
  if (Vorn::Math::dot(across, across) <= 1e-20) return;
  Vorn::Math::unit(across, 1e-10, direction);
}

// A reported curve of a newer feature: along its edge reference's fin, or,
// for inputs that touch, along (set-1 normal turned by the angle tolerance
// about the expected direction) x set-2 normal. Curves of crossing inputs,
// and those whose normals cannot be had, keep their direction.
void IcurvesOrientReported(int version, ICURVES_parms* p, tag_t curve, Vorn::CM_reference* ref1,
                           Vorn::CM_reference* ref2, tag_t plane_1, tag_t plane_2) {
  const IcurvesCurvePoints at = IcurvesPointsOf(curve);
  for (Vorn::CM_reference* ref : {ref1, ref2}) {
    if (!IcurvesIsEdgeRef(ref)) continue;
    double tangent[3];
    if (!IcurvesFinTangent(ref, tangent)) continue;
    if (Vorn::Math::dot(tangent, at.middle[1]) < -1e-10) IcurvesReverse(curve);
    return;
  }
  const int set_of_1 = IcurvesSetOfRef(p, ref1);
  if (IcurvesSetOfRef(p, ref2) == 1 && set_of_1 != 1) std::swap(ref1, ref2);
  double n1[3], n2[3], across[3];
  if (!IcurvesNormalAt(version, ref1, plane_1, at.middle[0], n1) ||
      !IcurvesNormalAt(version, ref2, plane_2, at.middle[0], n2))
    return;
  Vorn::Math::cross(n1, n2, across);
  if (Vorn::Math::dot(across, across) > 1e-20) return;
  double d[3];
  IcurvesExpectedDirection(version, ref1, plane_1, ref2, plane_2, d);
  double m[16], turned[3];
  MTX4_rotation(p->m_angleTolerance, at.middle[0], d, m);
  Vorn::Math::RowMotion::of(m).apply_vector(n1, turned);
  Vorn::Math::cross(turned, n2, across);
  if (Vorn::Math::dot(at.middle[1], across) < -1e-10) IcurvesReverse(curve);
}

// Orients the new curves: with the report-set flag, plane sets' curves all
// reversed when no edge was reported, else each reported curve on its own;
// with the key flag alone, each curve runs along (set-1 normal x set-2
// normal) at its middle. Curves whose normals cannot be had keep their
// direction.
void IcurvesOrient(FEATURE_RECORD* record, ICURVES_parms* p, const IcurvesComputed& made,
                   const std::vector<bool>& reported, const ICURVES_update_data_t& data) {
  const int version = FREC_ask_frec_version(record);
  const tag_t plane_1 = data.count_1 > 0 && data.planes_1 ? data.planes_1[0] : 0;
  const tag_t plane_2 = data.count_2 > 0 && data.planes_2 ? data.planes_2[0] : 0;
  if (version & kIcurvesGreedyMatching) {
    bool any = false;
    for (bool r : reported) any = any || r;
    if (!any && (data.type_1 == ICURVES_datum_planes || data.type_1 == ICURVES_planes))
      for (int i = 0; i < made.count; ++i) IcurvesReverse(made.curves[i]);
    if (any)
      for (int i = 0; i < made.count; ++i)
        if (reported[static_cast<size_t>(i)])
          IcurvesOrientReported(version, p, made.curves[i], made.refs1[i], made.refs2[i], plane_1, plane_2);
    // Collectors used against their directions of opposite senses.
    if (icurves::collector_sense(p, 1) * icurves::collector_sense(p, 2) < 0)
      for (int i = 0; i < made.count; ++i) IcurvesReverse(made.curves[i]);
    return;
  }
  if (!(version & kIcurvesKeyedMatching)) return;
  const double threshold = icurves::first_entry_is_collector_1(p) ? -1e-8 : 0.0;
  for (int i = 0; i < made.count; ++i) {
    Vorn::CM_reference *ref1 = made.refs1[i], *ref2 = made.refs2[i];
    const int set_of_1 = IcurvesSetOfRef(p, ref1);
    if (IcurvesSetOfRef(p, ref2) == 1 && (set_of_1 == 2 || ((version & kIcurvesPlaneFallback) && set_of_1 == 0)))
      std::swap(ref1, ref2);
    const IcurvesCurvePoints at = IcurvesPointsOf(made.curves[i]);
    double n1[3], n2[3], across[3];
    if (!IcurvesNormalAt(version, ref1, plane_1, at.middle[0], n1) ||
        !IcurvesNormalAt(version, ref2, plane_2, at.middle[0], n2)) {
      continue;
    }
    // Faces used against their directions turn their normals.
    if (icurves::is_reversed_face(p, ref1, 1)) Vorn::Math::scale(n1, -1.0, n1);
    if (icurves::is_reversed_face(p, ref2, 2)) Vorn::Math::scale(n2, -1.0, n2);
    Vorn::Math::cross(n1, n2, across);
    if (Vorn::Math::dot(at.middle[1], across) < threshold) IcurvesReverse(made.curves[i]);
  }
}

// The feature's curves: entities of a curve type only (a part from outside
// may name anything there; what is no curve is no output of this feature).
std::vector<tag_t> IcurvesDevelopedCurves(ICURVES_parms* p) {
  std::vector<tag_t> out;
  for (tag_t t : IcurvesTagsOf(p, ICURVES_parms::output_icurvesAttId)) {
    if (!t || !RM_is_entity(t)) continue;
    const int type = RM_ask_entity_type(t);
    if (type == RM_type_line || type == RM_type_arc || type == RM_type_conic || type == RM_type_spline)
      out.push_back(t);
  }
  return out;
}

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
  IcurvesReinterpolation(const IcurvesReinterpolation&) = delete;
  IcurvesReinterpolation& operator=(const IcurvesReinterpolation&) = delete;

 private:
  KFP_reint_t m_saved{};
};

int IcurvesUpdateBody(FEATURE_RECORD* record, int mode) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return ICURVES_ERR_no_usable_input;
  if (FREC_ask_frec_version(record) & kIcurvesKeyedMatching) icurves::renew_direction_references(record, mode);
  IcurvesUpdateInput in;
  if (const int code = IcurvesReadUpdateData(record, p, &in)) return code;
  const IcurvesReinterpolation reinterpolation(in.data);
  IcurvesComputed made;
  Vorn::TagSetHolder report;
  ICURVES_create_optimized_icurves(&in.data, &made.count, &made.refs1, &made.refs2, &made.curves, report.get());
  std::vector<bool> reported;
  for (int i = 0; i < made.count; ++i) reported.push_back(OM_is_member_of_set(report.get(), made.curves[i]) != 0);
  IcurvesMakePartCurves(&made);
  IcurvesOrient(record, p, made, reported, in.data);
  std::vector<IcurvesKey> keys;
  for (int i = 0; i < made.count; ++i) keys.push_back(IcurvesKeyOf(made.refs1[i], made.refs2[i]));
  const std::vector<tag_t> previous = IcurvesDevelopedCurves(p);
  std::vector<tag_t> result(made.curves, made.curves + made.count);
  made.handed = true;
  if (FREC_ask_frec_version(record) & kIcurvesKeyedMatching) {
    const bool first_time = !TRACK_table_exists(p);
    if (first_time)
      for (int i = 0; i < made.count; ++i) IcurvesTrack(p, keys[i], result[i]);
    IcurvesMapCurves(record, p, result, keys, previous, first_time, true);
  } else {
    if (TRACK_table_exists(p)) {
      IcurvesMapLegacy(p, result, keys, previous);
      TRACK_delete_table(p);
    }
    for (int i = 0; i < made.count; ++i) IcurvesTrack(p, keys[i], result[i]);
  }
  for (tag_t old : previous) {
    if (IcurvesHolds(result, old)) continue;
    if (mode == 999) {
      RM_set_sleep_state(old, true);
      continue;
    }
    IcurvesDropCurve(old);
  }
  OM_set_array_length(p, ICURVES_parms::output_icurvesAttId, 0);
  const tag_t feature = CM_ask_eid_of_object(record);
  for (tag_t curve : result) {
    IcurvesAppendTag(p, ICURVES_parms::output_icurvesAttId, curve);
    if (es_dcurve_ask_num_links(curve) == 0)
      if (const int code = es_dcurve_create_link_rec(curve, feature)) return code;
  }
  return 0;
}

int IcurvesApply(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  return Vorn::Error::firewall(kIcurvesMethodsSource, __LINE__, [&]() -> int {
    if (SUP_ask_suppress_frec(record)) return 0;
    if (!MODL_REDEF_check_frec_timestamp(record)) return ICURVES_ERR_timestamp;
    if (const int code = IcurvesUpdateBody(record, mode)) return code;
    ICURVES_parms* p = IcurvesParmsOf(record);
    if (mode != 1) {
      // The refit's warnings go with the feature.
      char text[] = "Intersection: Edit";
      if (p->out_quintic_type == 2) bc_rebuild_check_status(1, text, 0, record);
      if (p->out_quintic_type == 3) Vorn::Brenfold::LsqCurveFitStatus::GetStatus()->CheckResult(text, 0, record);
    }
    if (IcurvesDevelopedCurves(p).empty()) return ICURVES_ERR_no_intersection;
    if (mode != 1 && mode != 999 && p->ents1_type == ICURVES_datum_planes && p->ents2_type == ICURVES_datum_planes)
      return ICURVES_ERR_two_datum_planes;
    return 0;
  });
}

// The update's call: the curves computed again (creation applied already).
int IcurvesCreateBodyOfUpdate(FEATURE_RECORD* record, int mode, int* body) {
  if (body) *body = 0;
  return mode == 1 ? 0 : IcurvesApply(record, 2, 0, 0, nullptr);
}

int IcurvesAskName(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("INTERSECTION_CURVES");
  return 0;
}

int IcurvesDelete(FEATURE_RECORD* record) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return 0;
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
  for (tag_t curve : IcurvesDevelopedCurves(p))
    if (RM_is_entity(curve) && es_dcurve_ask_num_links(curve) == 0) es_dcurve_create_link_rec(curve, feature);
  return 0;
}

int IcurvesAskChildren(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return 0;
  if (!*children) *children = OM_create_tag_set();
  for (tag_t curve : IcurvesDevelopedCurves(p)) OM_insert_into_tag_set(*children, curve);
  return 0;
}

int IcurvesAskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* set) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p || !set) return 0;
  for (int s = 1; s <= 2; ++s) {
    if (Vorn::SC_collector* collector = IcurvesCollectorContents(IcurvesCollectorOf(p, s)).collector)
      SC_collector_ask_parents(collector, set);
    if (OM_object_t* bref = IcurvesBrefOf(p, s)) {
      if (FEATURE_RECORD* root = BREF_ask_root_frec_of_bref(bref)) OM_insert_into_set(set, root);
      continue;
    }
    for (OM_object_t* o : IcurvesPointersOf(p, IcurvesSetOf(s).frefs))
      if (o)
        if (FEATURE_RECORD* f = FREF_ask_frec_of_fref(static_cast<Vorn::FACE_REFERENCE*>(o)))
          OM_insert_into_set(set, f);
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

bool IcurvesInSet(const Vorn::OM::Set* set, const OM_object_t* o) {
  return set && o && OM_is_member_of_set(set, o->GetTag());
}

// Removes the inputs found in the set (every input with all): removed face
// references and planes leave the tracking table, a removed body reference
// takes the whole table with it, removed plane objects are logged for
// deletion. Without remove, the inputs found are only set to null.
void IcurvesRemoveInputs(FEATURE_RECORD* record, const Vorn::OM::Set* set, bool remove, bool all) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  for (int s = 1; s <= 2; ++s) {
    const IcurvesSetAttributes& a = IcurvesSetOf(s);
    const std::vector<OM_object_t*> frefs = IcurvesPointersOf(p, a.frefs);
    for (int i = static_cast<int>(frefs.size()) - 1; i >= 0; --i) {
      const bool in = IcurvesInSet(set, frefs[i]);
      if (all || (in && remove)) {
        if (frefs[i]) TRACK_delete_refd_entry(p, frefs[i]->GetTag());
        OM_remove_elems(p, a.frefs, i, 1);
      } else if (in) {
        OM_set_pointer_elem(p, a.frefs, i, nullptr);
      }
    }
    if (OM_object_t* bref = IcurvesBrefOf(p, s)) {
      const bool in = IcurvesInSet(set, bref) || IcurvesInSet(set, BREF_ask_root_frec_of_bref(bref));
      if (all || (in && remove)) {
        BREF_remove_usedby_frec_of_bref(bref, record);
        Vorn::OM::SetReferencedObject(p, a.bref, static_cast<OM_object_t*>(nullptr));
        TRACK_delete_table(p);
      } else if (in) {
        Vorn::OM::SetReferencedObject(p, a.bref, static_cast<OM_object_t*>(nullptr));
      }
    }
    const std::vector<tag_t> planes = IcurvesTagsOf(p, a.planes);
    for (int i = static_cast<int>(planes.size()) - 1; i >= 0; --i) {
      const bool in = set && planes[i] && OM_is_member_of_set(set, planes[i]);
      if (!all && !in) continue;
      if (all || remove) {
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
  if (set == 0) return 0;
  const Vorn::OM::AttributeId frefs = IcurvesSetOf(set).frefs;
  OM_set_array_length(p, frefs, 0);
  for (int i = 0; i < count1; ++i)
    if (OM_object_t* o = tags1 && tags1[i] ? TAG_ask_pointer_of_tag(tags1[i]) : nullptr) IcurvesAppendPointer(p, frefs, o);
  return 0;
}

// Stub collectors and empty sets; the answer is the number of messages.
int IcurvesCheck(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return 0;
  const size_t before = control ? control->messages.size() : 0;
  const char* class_name = OM_ask_class_name(p->GetClassId());
  for (int set = 1; set <= 2; ++set) {
    const IcurvesSetAttributes& a = IcurvesSetOf(set);
    const tag_t collector = IcurvesCollectorOf(p, set);
    OM_object_t* object = collector ? TAG_ask_pointer_of_tag_checked(collector) : nullptr;
    if (collector && !object)
      OM_check_message_with_severity(control, p, a.collector, 5, "face_collector%d of object %p of class %s is of invalid class %s",
                                     set, static_cast<void*>(p), class_name, "stub");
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
  for (int set = 1; set <= 2; ++set)
    if (const tag_t collector = IcurvesCollectorOf(p, set))
      if (OM_is_member_of_set(deleted, collector)) OM_insert_into_set(deleted, record);
  return 0;
}

// After the references moved: a set with a collector takes its face
// references from it; a set of face references is of datum planes (type 3)
// when its first names a datum plane, else of faces.
void IcurvesSettleSets(ICURVES_parms* p) {
  for (int set = 1; set <= 2; ++set) {
    const IcurvesSetAttributes& a = IcurvesSetOf(set);
    const IcurvesCollectorInputs in = IcurvesCollectorContents(IcurvesCollectorOf(p, set));
    if (in.collector) {
      OM_set_array_length(p, a.frefs, 0);
      for (OM_object_t* face : in.faces) IcurvesAppendPointer(p, a.frefs, face);
    }
    const std::vector<OM_object_t*> frefs = IcurvesPointersOf(p, a.frefs);
    if (frefs.empty() || !frefs[0]) continue;
    const int type = set == 1 ? p->ents1_type : p->ents2_type;
    if (type == ICURVES_bodies && in.collector) continue;
    // (Datum features hold a kernel tag here too, so the datum plane itself
    // tells the kinds apart.)
    const tag_t datum = FREF_ask_wb_eid_of_fref(static_cast<Vorn::FACE_REFERENCE*>(frefs[0]));
    OM_set_int(p, a.type, datum && DPLANE_is_dplane(datum) ? ICURVES_datum_planes : ICURVES_faces);
  }
}

int IcurvesReplaceParents(FEATURE_RECORD* record, Vorn::OM_tag_map* map) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return 0;
  const icurves::NotedDirections noted = icurves::note_directions(p);
  if (const int code = FMI_invoke_replace_parents_as_class(record, Vorn::FEATURE_CURVE_PARMS::ThisClassId, map))
    return code;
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
    const icurves::NotedDirections noted = icurves::note_directions(IcurvesParmsOf(record));
    // The parameters as the curve features' base copies them.
    if (const int code = FMI_invoke_copy_as_class(record, Vorn::FEATURE_CURVE_PARMS::ThisClassId, closure, copy))
      return code;
    ICURVES_parms* c = IcurvesParmsOf(copy);
    if (!c) return ICURVES_ERR_no_usable_input;
    for (int set = 1; set <= 2; ++set) {
      const IcurvesCollectorInputs in = IcurvesCollectorContents(IcurvesCollectorOf(c, set));
      if (in.collector && in.faces.empty() && in.bodies.empty()) {
        Vorn::SC_collector* fresh = Vorn::SC_collectorFactory::object(CONTEXT_ask_work_part());
        Vorn::OM::SetReferencedObject(c, IcurvesSetOf(set).collector, fresh ? fresh->GetTag() : tag_t{0});
      }
    }
    IcurvesSettleSets(c);
    if (FREC_ask_frec_version(copy) & kIcurvesKeyedMatching)
      icurves::carry_directions(c, noted, closure ? closure->TagMap() : nullptr, true);
    OM_set_array_length(c, ICURVES_parms::output_icurvesAttId, 0);
    TRACK_delete_table(c);
    for (int set = 1; set <= 2; ++set)
      if (OM_object_t* bref = IcurvesBrefOf(c, set)) BREF_add_usedby_frec_to_bref(bref, copy);
    // The curves are computed under a mark of their own: a failure takes
    // back every entity the computation made.
    int code = 0;
    {
      Vorn::UndoMark<UNDO_WB_invisible> mark("ICURVES_copy");
      if (!mark.is_set()) return mark.error() ? mark.error() : ICURVES_ERR_no_usable_input;
      code = Vorn::Error::firewall(kIcurvesMethodsSource, __LINE__, [&] { return IcurvesUpdateBody(copy, 2); });
      if (code == 0 && IcurvesDevelopedCurves(c).empty()) code = ICURVES_ERR_no_intersection;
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
  CMCP_parent_select_c* entry = CMCP_append_ui_parent(parents, count, object, label);
  OM_object_t* o = TAG_ask_pointer_of_tag_checked(object);
  if (o && CM_ask_cm_part_of_object(o) != CM_ask_cm_part_of_object(record)) entry->partFlag = 3;
}

// The edit dialog's parents: per set the collector ("Face"), the datum
// plane of a single face reference ("Datum Plane") or the body ("Body"),
// then its plane objects ("Plane"); 671619 when a set has none of them.
int IcurvesUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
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
      CMCP_parent_select_c& entry = (*parents)[*count - 1];
      entry.selection[0] = 32895;
      entry.selection[1] = 48;
      entry.selection[2] = 4;
      entry.collectorClass = SC_ask_sc_class(collector);
    } else if (frefs.size() == 1 && frefs[0]) {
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
  tag_t start = 0;
  if (p && collector == p->face_collector1) start = icurves::collector_entry(p, icurves::kDirCollector1).face;
  if (p && collector == p->face_collector2) start = icurves::collector_entry(p, icurves::kDirCollector2).face;
  const tag_t chosen = icurves::collector_imported_face(collector, start);
  auto* fref = static_cast<Vorn::FACE_REFERENCE*>(chosen ? TAG_ask_pointer_of_tag_checked(chosen) : nullptr);
  if (fref && MOD_UI_get_face_dir_at_mid_point(chosen, point, direction) == 0) *face = FREF_ask_wb_eid_of_fref(fref);
  return 0;
}

int IcurvesAskLabelingEntities(FEATURE_RECORD* record, int* count, unsigned int** entities, Vorn::OM::Set*** sets) {
  *count = 0;
  *entities = nullptr;
  if (sets) *sets = nullptr;
  ICURVES_parms* p = IcurvesParmsOf(record);
  return p ? TRACK_ask_labeling_entites(p, count, entities, sets) : 0;
}

// Part conversion: older parts hold their inputs as references only.
int IcurvesPartConvert(FEATURE_RECORD* record, int version) {
  if (version <= 41) ICURVES_convert_to_collector(record);
  // Older parts said "imprint failed" where both sets lay on one body.
  if (version <= 46 && FREC_ask_error(record) == 820545) FREC_set_error(record, ICURVES_ERR_same_body);
  // A body reference slot holding anything but a body reference is cleared;
  // a feature-core list left there that nothing else holds goes.
  if (ICURVES_parms* p = IcurvesParmsOf(record))
    for (int set = 1; set <= 2; ++set) {
      OM_object_t* held = IcurvesBrefOf(p, set);
      const char* name = held ? OM_ask_class_name(held->GetClassId()) : nullptr;
      if (!held || (name && std::strcmp(name, "Vorn::BREF") == 0)) continue;
      Vorn::OM::SetReferencedObject(p, IcurvesSetOf(set).bref, static_cast<OM_object_t*>(nullptr));
      if (OM_is_subclass(held->GetClassId(), Vorn::CM_LISTClassId) && OM_count_referencing_top_objects(held, 0) == 0)
        CM_delete_node_list(static_cast<Vorn::CM_LIST*>(held));
    }
  return 0;
}

int IcurvesCreateBody(ICURVES_data_t* data, FEATURE_RECORD** made) {
  if (const int code = CM_create_frec(ICURVES_parms::ThisClassId, made)) return code;
  FEATURE_RECORD* record = *made;
  data->feature = 0;
  Vorn::PoolArray<char> name;
  IcurvesAskName(record, name.out());
  FREC_set_type(record, name.get());
  FREC_set_frec_version(record, 0x400);
  if (const int code = IcurvesLoadParms(record, data))
    ERROR_raise(kIcurvesMethodsSource, __LINE__, code, "Error code %d from load_icurves_parms", code);
  if (const int code = CM_include_frec(record, 0))
    ERROR_raise(kIcurvesMethodsSource, __LINE__, code, "Error code %d from CM_include_frec", code);
  if (const int code = CM_apply_frec(record, 0))
    ERROR_raise(kIcurvesMethodsSource, __LINE__, code, "Error code %d from CM_apply_frec", code);
  return 0;
}

}  // namespace

extern "C" {

int ICURVES_create_feature(ICURVES_data_t* data, tag_t* feature) {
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
  if (code == 0) code = FREC_ask_error(made);
  if (code != 0) return code;
  mark.keep();
  *feature = made->GetTag();
  return 0;
}

int ICURVES_update_feature(ICURVES_data_t* data, tag_t feature) {
  auto* record = feature ? dynamic_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(feature)) : nullptr;
  if (!data || !IcurvesParmsOf(record)) return ICURVES_ERR_no_usable_input;
  Vorn::UndoMark<UNDO_WB_invisible> mark("ICURVES_update_feature");
  if (!mark.is_set()) return mark.error() ? mark.error() : ICURVES_ERR_no_usable_input;
  const int code = Vorn::Error::firewall(kIcurvesMethodsSource, __LINE__, [&] {
    IcurvesClearInputSet(record, 1);
    IcurvesClearInputSet(record, 2);
    if (const int loaded = IcurvesLoadParms(record, data))
      ERROR_raise(kIcurvesMethodsSource, __LINE__, loaded, "Error code %d from load_icurves_parms", loaded);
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
    if (IcurvesCollectorOfBodies(record, collected)) {
      (set == 1 ? data->type_1 : data->type_2) = ICURVES_bodies;
      for (tag_t body : collected.bodies)
        if (body) entities.push_back(body);
    } else if (type == ICURVES_datum_planes) {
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
      for (OM_object_t* o : frefs) {
        int face = 0;
        if (o) FREF_ask_face_of_fref_1(static_cast<Vorn::FACE_REFERENCE*>(o), 0, 0, &face);
        if (face)
          if (const tag_t t = pxlook(face)) entities.push_back(t);
      }
    }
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
  collectors[0] = p ? p->face_collector1 : 0;
  collectors[1] = p ? p->face_collector2 : 0;
  return 0;
}

int ICURVES_ask_developed_curves(FEATURE_RECORD* record, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return 0;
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
    const double direction[3] = {ends[3] - ends[0], ends[4] - ends[1], ends[5] - ends[2]};
    double extended[6] = {0, 0, 0, 0, 0, 0};
    if (k0314(ends, direction, extended) != 0) continue;
    if (const int code = LINE_set_end_points(curve, extended)) return code;
    DSS_REGEN_regen_object(curve);
  }
  return ICURVES_ERR_two_datum_planes;
}

int ICURVES_remove_parms(FEATURE_RECORD* record) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p) return 0;
  for (tag_t curve : IcurvesDevelopedCurves(p))
    if (RM_is_entity(curve) && es_dcurve_ask_num_links(curve) > 0) es_dcurve_delete_link_rec(curve);
  OM_set_array_length(p, ICURVES_parms::output_icurvesAttId, 0);
  return 0;
}

int ICURVES_map_int_curves(FEATURE_RECORD* record, int count, Vorn::CM_reference** refs1, Vorn::CM_reference** refs2,
                           tag_t* curves, bool first_time, bool rebuild_table, tag_t** mapped) {
  if (mapped) *mapped = nullptr;
  ICURVES_parms* p = IcurvesParmsOf(record);
  if (!p || count < 0 || (count > 0 && (!refs1 || !refs2 || !curves))) return ICURVES_ERR_no_usable_input;
  return Vorn::Error::firewall(kIcurvesMethodsSource, __LINE__, [&] {
    std::vector<IcurvesKey> keys;
    for (int i = 0; i < count; ++i) keys.push_back(IcurvesKeyOf(refs1[i], refs2[i]));
    std::vector<tag_t> result(curves, curves + count);
    const std::vector<tag_t> out =
        IcurvesMapCurves(record, p, result, keys, IcurvesDevelopedCurves(p), first_time, rebuild_table);
    for (int i = 0; i < count; ++i) curves[i] = result[static_cast<size_t>(i)];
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
    for (int i = static_cast<int>(frefs.size()) - 1; i >= 0; --i)
      if (!frefs[i]) OM_remove_elems(p, a.frefs, i, 1);
    const tag_t collector = IcurvesCollectorOf(p, set);
    if (collector && !TAG_ask_pointer_of_tag_checked(collector)) Vorn::OM::SetReferencedObject(p, a.collector, tag_t{0});
  }
  if (p->face_collector1 && p->face_collector2) return 0;
  Vorn::PART_part* part = CM_ask_cm_part_of_object(record);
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
      const int kernel = body ? static_cast<int>(ES_solid_ask_kernvex_tag(body)) : 0;
      if (kernel && VX_BODY_ask_faces(kernel, &n, faces.out()) == 0)
        for (int i = 0; i < n; ++i)
          if (Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_face(faces[i])) IcurvesAppendPointer(p, a.frefs, fref);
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
  FMA_set_apply_when_suppressed(c, true);
  FMA_set_can_be_reordered(c, true);
  FMA_set_can_be_inquired(c, true);
  FMI_set_populate_parms_from_sc(c, IcurvesPopulateFromCollector);
  FMI_set_part_convert(c, IcurvesPartConvert);
  FMI_set_ask_imp_collector_entity(c, IcurvesImportedCollectorEntity);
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
