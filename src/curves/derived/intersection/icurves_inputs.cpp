// The intersection curves feature's inputs: their load into the parameters,
// their removal, the refit choice and the update record read from them.

#include "curves/derived/intersection/icurves_methods_support.h"

namespace icurves_feature {

// The class check makes the downcast valid: a null record, a record without parameters or one with
// parameters of another class gives null.
ICURVES_parms* IcurvesParmsOf(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), ICURVES_parms::ThisClassId) ? static_cast<ICURVES_parms*>(p)
                                                                            : nullptr;
}

// Maps a set number to its attributes and error code, so the other functions need no branch for
// each attribute. The two tables are built once and live as long as the program, so the reference
// may be kept. Any number other than 1 selects set 2.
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

// Null elements are kept, so positions match the attribute and callers test each pointer. The
// result is a copy, which stays intact when the attribute is emptied or extended.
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

// Grows the array by one and fills the new last slot, so stored order is call order. Duplicates
// are not filtered.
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

// Splits a collector's inputs into face references, kept as objects, and everything else, kept as
// tags under bodies. A null collector in the result means that the tag was zero or no collector;
// empty lists alone do not say that.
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
  // One face among the inputs is enough to make this false. Two bodies without the version flag
  // also give false, and IcurvesReadSet then asks the collector for its faces instead.
  return in.collector && !in.bodies.empty() && in.faces.empty() &&
         ((FREC_ask_frec_version(record) & 0x1000) != 0 || in.bodies.size() == 1);
}

// A later input than the feature: the creating feature of the entity comes
// after it in the history.
bool IcurvesIsNewer(FEATURE_RECORD* input, int stamp) {
  // Without a creating feature, or with a stamp of 0 or less, nothing counts as newer and the
  // input is accepted.
  return input && stamp > 0 && FREC_search_greater_time_stamp(input, stamp);
}

// Stores the set's type and its references.
int IcurvesLoadInputSet(FEATURE_RECORD* record, int set, int type, int count, const tag_t* entities) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  const IcurvesSetAttributes& a = IcurvesSetOf(set);
  const int stamp = FREC_ask_time_stamp(record);
  // The type is stored before the entities are looked at, and a nonzero return undoes nothing.
  // Faces are appended to what the set already holds, while a datum plane replaces the face
  // references.
  OM_set_int(p, a.type, type);
  if (type == ICURVES_datum_planes) {
    if (count > 0 && entities[0]) {
      // The age check comes before the array is emptied, so a datum plane that is too new leaves
      // the stored face references as they were.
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
        // Only the first entity is used for a body set. A body without a kernel tag, a failed
        // query and a body with no faces all end as no usable input.
        int n = 0;
        Vorn::PoolArray<int> faces;
        if (!body || VX_BODY_ask_faces(body, &n, faces.out()) != 0 || n == 0) return ICURVES_ERR_no_usable_input;
        // Overrides the body type stored above, because the set now holds face references and no
        // body reference; IcurvesReadSet would otherwise look for the body and find nothing.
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
      // The reference is looked up by kernel face first; the entity map is tried only when that
      // gives none. An entity that neither resolves is skipped without an error, so the set can
      // end up with fewer references than the count.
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
  // The tag is checked to be a live object before its class is read, so a stale tag gives false.
  return t && RM_is_object(t) && OM_is_subclass(OM_ask_object_class(TAG_ask_pointer_of_tag(t)), Vorn::PLANEClassId);
}

// Empties the inputs of a set; its plane objects are logged for deletion
// (a datum plane held itself is the user's and stays).
void IcurvesClearInputSet(FEATURE_RECORD* record, int set) {
  // The set's collector and its stored type are left as they are; only face references, planes and
  // the body reference go.
  ICURVES_parms* p = IcurvesParmsOf(record);
  const IcurvesSetAttributes& a = IcurvesSetOf(set);
  OM_set_array_length(p, a.frefs, 0);
  // The planes must be logged before their array is emptied, since the array is where their tags
  // come from.
  for (tag_t plane : IcurvesTagsOf(p, a.planes))
    if (IcurvesIsPlaneObject(plane)) UPDATE_log_entity_to_delete(plane);
  OM_set_array_length(p, a.planes, 0);
  if (OM_object_t* bref = IcurvesBrefOf(p, set)) {
    // The feature is taken off the body reference's users while the pointer is still known; after
    // the next line the parameters no longer lead to it.
    BREF_remove_usedby_frec_of_bref(bref, record);
    Vorn::OM::SetReferencedObject(p, a.bref, static_cast<OM_object_t*>(nullptr));
  }
}

// The refit choice: method 2 keeps the rebuild degree and segments, method
// 3 the curve-fit options with the tolerance in kernel units.
void IcurvesStoreRefit(ICURVES_parms* p, const ICURVES_data_t* data) {
  // Any other method stores no options here and leaves earlier ones untouched.
  if (data->refit_method == 2) {
    // The call takes the address of a base class pointer, hence the separate variable.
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
    // Only this copy of the tolerance is scaled. IcurvesLoadParms stores the same input unscaled
    // in wbtol, so the two values must not be interchanged.
    fit.SetTolerance(std::fabs(data->distance_tolerance) * pxsfac[0]);
  }
}

// The parameters' optimisation factors, created when asked; null when there
// are none.
Vorn::ModlUtils::OptimizationData* IcurvesOptimizationData(ICURVES_parms* p, bool create) {
  // The class is checked before the cast, so an object of another kind is reported as null, the
  // same as none. With create false a plain read adds nothing to the parameters.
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

// Tolerance and types are validated before the first write, so those errors leave the parameters
// unchanged. Later errors return midway: a failure in set 2 comes after set 1 has been stored. The
// order matters further down too, as the collectors are replaced only after both sets have been
// loaded.
int IcurvesLoadParms(FEATURE_RECORD* record, const ICURVES_data_t* data) {
  ICURVES_parms* p = IcurvesParmsOf(record);
  const double tolerance = std::fabs(data->distance_tolerance);
  // Written as a negated comparison so that a NaN tolerance is refused as well; a plain
  // less-or-equal test would let it through.
  if (!(tolerance > kIcurvesMinTolerance)) return ICURVES_ERR_bad_tolerance;
  if (data->type_1 < 0 || data->type_1 > ICURVES_planes || data->type_2 < 0 || data->type_2 > ICURVES_planes)
    return ICURVES_ERR_no_usable_input;
  OM_set_real(p, ICURVES_parms::wbtolAttId, tolerance);
  // Taken now because the collector attributes are overwritten below, and the old tags are still
  // needed to decide which collectors to delete.
  const tag_t old_collectors[2] = {p->face_collector1, p->face_collector2};
  const tag_t collectors[2] = {data->collector_1, data->collector_2};
  for (int set = 1; set <= 2; ++set) {
    const int type = set == 1 ? data->type_1 : data->type_2;
    // A collector takes precedence over listed entities: the count becomes 0, so only the set's
    // type is stored here and the references come from the collector later.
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
    // Filled only when the list is empty, so references already stored are neither doubled nor
    // replaced.
    if (in.collector && OM_vask_array_length(p, IcurvesSetOf(set).frefs) == 0)
      for (OM_object_t* face : in.faces) IcurvesAppendPointer(p, IcurvesSetOf(set).frefs, face);
    const tag_t old = old_collectors[set - 1];
    // An old collector is logged for deletion only if neither set uses it now. When sets with
    // collectors 5 and 6 are swapped to 6 and 5, both are still in use and both stay.
    if (old && old != collectors[0] && old != collectors[1]) UPDATE_log_entity_to_delete(old);
  }
  // Both factors must exceed the minimum in size; if just one does, neither is stored and factors
  // already there remain. The test uses absolute values, but the factors are stored with their
  // sign.
  if (std::fabs(data->distance_tolerance_factor) > kIcurvesMinTolerance &&
      std::fabs(data->angle_tolerance_factor) > kIcurvesMinTolerance) {
    Vorn::ModlUtils::OptimizationData* o = IcurvesOptimizationData(p, true);
    if (!o) return ICURVES_ERR_no_usable_input;
    o->SetDistanceToleranceFactor(data->distance_tolerance_factor);
    o->SetAngleToleranceFactor(data->angle_tolerance_factor);
  }
  // The two members below are assigned directly instead of through an OM setter, and the object is
  // logged ahead of that. Keep new direct assignments after this call.
  OM__log(p);
  p->m_angleTolerance = data->angle_tolerance;
  p->m_useTolForImprint = data->use_tolerance_for_imprint;
  return 0;
}

// Resolves one set to kernel entities or planes and enters them in the update record. The type
// reported can differ from the stored one, as a collector decides whether bodies or faces are
// delivered. The parameters are not changed.
int IcurvesReadSet(FEATURE_RECORD* record, ICURVES_parms* p, int set, IcurvesUpdateInput* in) {
  int type = set == 1 ? p->ents1_type : p->ents2_type;
  std::vector<int>& entities = in->entities[set - 1];
  std::vector<tag_t>& planes = in->planes[set - 1];
  const IcurvesCollectorInputs collected = IcurvesCollectorContents(IcurvesCollectorOf(p, set));
  if (IcurvesCollectorOfBodies(record, collected)) {
    type = ICURVES_bodies;
    // Bodies that have no kernel tag at the moment are passed over; only if none is left does the
    // set fail as unusable.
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
    // The body is read from the top reference found for this record, not straight from the stored
    // one. Both a missing reference and a missing body give 0, which adds nothing.
    const int body = bref ? BREF_ask_kvtag_of_bref(BREF_ask_top_bref_of_bref(bref, record)) : 0;
    if (body) entities.push_back(body);
  } else if (type == ICURVES_faces) {
    for (OM_object_t* o : IcurvesPointersOf(p, IcurvesSetOf(set).frefs)) {
      int face = 0;
      if (o) FREF_ask_face_of_fref_1(static_cast<Vorn::FACE_REFERENCE*>(o), 0, 0, &face);
      if (face) entities.push_back(face);
    }
  } else if (type == ICURVES_datum_planes || type == ICURVES_planes) {
    // Planes come from two places, matching how they are stored: face references of datum planes,
    // and planes held directly.
    for (OM_object_t* o : IcurvesPointersOf(p, IcurvesSetOf(set).frefs))
      if (o)
        if (const tag_t plane = FREF_ask_wb_eid_of_fref(static_cast<Vorn::FACE_REFERENCE*>(o))) planes.push_back(plane);
    for (tag_t plane : IcurvesTagsOf(p, IcurvesSetOf(set).planes))
      if (plane) planes.push_back(plane);
    // Ascending, each plane once (on the raw array: no iterator templates).
    tag_t* first = planes.data();
    // Sorting brings equal tags together, which std::unique needs: 9, 4, 9 becomes 4, 9, 9 and
    // then 4, 9. The resize cuts off the leftover tail.
    std::sort(first, first + planes.size());
    planes.resize(static_cast<size_t>(std::unique(first, first + planes.size()) - first));
  }
  const bool plane_set = type == ICURVES_datum_planes || type == ICURVES_planes;
  const int count = static_cast<int>(plane_set ? planes.size() : entities.size());
  // An empty set returns before the record is touched, so its type, count and pointers keep their
  // initial values.
  if (count == 0) return ICURVES_ERR_no_usable_input;
  // The record borrows the vectors' storage and owns nothing. The input object must outlive any
  // use of the record, and its vectors must not be changed after this point. The list that is not
  // used is given as null.
  ICURVES_update_data_t& d = in->data;
  (set == 1 ? d.type_1 : d.type_2) = type;
  (set == 1 ? d.count_1 : d.count_2) = count;
  (set == 1 ? d.entities_1 : d.entities_2) = entities.empty() ? nullptr : entities.data();
  (set == 1 ? d.planes_1 : d.planes_2) = planes.empty() ? nullptr : planes.data();
  return 0;
}

int IcurvesReadUpdateData(FEATURE_RECORD* record, ICURVES_parms* p, IcurvesUpdateInput* in) {
  // Initialising comes first, because everything after it fills in single fields that a later
  // reset would wipe out.
  ICURVES_init_update_data(&in->data);
  in->data.distance_tolerance = p->wbtol;
  // Stops at the first set that cannot be read; the record is then only partly filled and should
  // be used only after a return of 0.
  for (int set = 1; set <= 2; ++set)
    if (const int code = IcurvesReadSet(record, p, set, in)) return code;
  IcurvesReadRefit(p, &in->data, false);
  IcurvesReadFactors(p, &in->data.distance_tolerance_factor, &in->data.angle_tolerance_factor);
  in->data.angle_tolerance = p->m_angleTolerance;
  in->data.use_tolerance_for_imprint = p->m_useTolForImprint;
  return 0;
}

}  // namespace icurves_feature
