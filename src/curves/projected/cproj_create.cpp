// Creation of a projected curve feature, the lookup entry that files the
// outputs of one input on one target, the list of a feature's output curves
// and the expansion of selected entities into curves and references.

#include <cmath>
#include <cstring>
#include <vector>

#include "curves/fit/curve_fit_parms.h"
#include "curves/derived/on_surface/dcurve_tools.h"
#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_hidden_internal.h"
#include "curves/projected/cproj_internal.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/px.h"
#include "drafter/sketch.h"
#include "drafter/sketches.h"
#include "featurebase/track_label.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/bref.h"
#include "featurebase/references.h"
#include "featurebase/ref_queries.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "laws/modl_refit.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "vorn/CPROJ_angvec_feature_parms.h"
#include "vorn/CPROJ_arclen_feature_parms.h"
#include "vorn/CPROJ_hidden_normal_parms.h"
#include "vorn/CPROJ_line_feature_parms.h"
#include "vorn/CPROJ_normal_feature_parms.h"
#include "vorn/CPROJ_point_feature_parms.h"
#include "vorn/CPROJ_vector_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using cproj_kit::As;
using Vorn::CPROJ_feature_parms;
using Vorn::FEATURE_RECORD;

namespace {

constexpr const char* kCreateSource = "cproj_create";
// A raised error with this code is reported to the caller as CPROJ_ERR_degenerate instead of the
// general failure.
constexpr int kDegenerateCurve = 1800001;

// The class chosen here decides which branch of CprojStoreClassMembers later runs. A projection
// type without a case of its own gets the normal projection parameters.
int CprojClassOf(int projection_type) {
  switch (projection_type) {
    case CPROJ_toward_point: return Vorn::CPROJ_point_feature_parms::ThisClassId;
    case CPROJ_along_vector: return Vorn::CPROJ_vector_feature_parms::ThisClassId;
    case CPROJ_angle_to_vector: return Vorn::CPROJ_angvec_feature_parms::ThisClassId;
    case CPROJ_toward_line: return Vorn::CPROJ_line_feature_parms::ThisClassId;
    case CPROJ_equal_arc_length: return Vorn::CPROJ_arclen_feature_parms::ThisClassId;
    case CPROJ_hidden_normal: return Vorn::CPROJ_hidden_normal_parms::ThisClassId;
    default: return Vorn::CPROJ_normal_feature_parms::ThisClassId;
  }
}

// Entity types a feature takes as input curves.
bool CprojIsCurveType(int type) {
  return type == 2 || type == 3 || type == 5 || type == 6 || type == 9 || type == 134 || type == 205;
}

// Of the solid entities only faces and edges pass; a body is refused as a curve input. An entity
// whose type cannot be read is refused too.
bool CprojIsAcceptedInput(tag_t entity) {
  int type = 0, subtype = 0;
  if (RM_ask_entity_type_and_subtype(entity, &type, &subtype) != 0) return false;
  return CprojIsCurveType(type) || (type == 70 && (subtype == RM_solid_face || subtype == RM_solid_edge));
}

// The values the parameters' attributes register; a creation outside them
// makes nothing.
int CprojCheckValues(const CPROJ_data_s* data, const double* tolerance) {
  // The tolerance pointer is tested before it is read, and the finite test also turns away NaN.
  // The limit applies to the scaled value that will be stored, so zero and negative tolerances
  // fail. The arc length option is checked only for the projection type that stores it; for the
  // others its value does not matter. A multiplicity of 0 or 3, for instance, ends the creation
  // before any object exists.
  const bool ok = data->multiplicity >= 1 && data->multiplicity <= 2 && data->out_quintic_type >= 0 &&
                  data->out_quintic_type <= 3 && data->join_type >= 0 && data->join_type <= 3 &&
                  (data->projection_type != CPROJ_equal_arc_length || (data->arcl_opt >= 0 && data->arcl_opt <= 4)) &&
                  tolerance && std::isfinite(*tolerance) && *tolerance * pxsfac[0] >= 1e-19;
  return ok ? 0 : FOUNDRY_ERR_BAD_ATTRIBUTE;
}

// Output types 0 and 1 store no fit settings; type 2 stores a rebuild degree and segment count,
// and type 3 a full set of fit parameters.
void CprojStoreFit(CPROJ_feature_parms* p, const CPROJ_data_s* data, double tolerance) {
  if (data->out_quintic_type == 2) {
    // The call takes the address of a base class pointer, so it gets a local one and p itself
    // cannot be redirected.
    Vorn::FEATURE_CURVE_PARMS* base = p;
    bc_rebuild_set_parm(bc_rebuild_option_data_s{data->degree, data->segments}, &base);
  } else if (data->out_quintic_type == 3) {
    using Fit = Vorn::Brenfold::CurveFitParms;
    Fit fit(p);
    fit.SetIsAdvancedFit(data->advanced_fit);
    fit.SetFitMethod(static_cast<Fit::FitMethod>(data->fit_method));
    fit.SetIsAlignShape(data->align_shape);
    // The same record members play different parts by method. Methods 0 and 2 fix the degree,
    // taken from minimum_degree, and the segment count. Method 1 fixes the degree and allows up to
    // 999 segments, ignoring the record's count. Method 3 gives a degree range and an upper
    // segment limit: minimum_degree 3, degree 5 and segments 20 allow degrees 3 to 5 with at most
    // 20 segments. Other methods get no degree or segment settings.
    switch (data->fit_method) {
      case 0:
      case 2:
        fit.SetDegree(data->minimum_degree);
        fit.SetSegments(data->segments);
        break;
      case 1:
        fit.SetDegree(data->minimum_degree);
        fit.SetMaximumSegments(999);
        break;
      case 3:
        fit.SetMinimumDegree(data->minimum_degree);
        fit.SetMaximumDegree(data->degree);
        fit.SetMaximumSegments(data->segments);
        break;
      default: break;
    }
    // Scaled by the same factor as the feature's own tolerance, so the two stored values agree.
    fit.SetTolerance(tolerance * pxsfac[0]);
  }
}

// The members of the parameter class from the record; 0 or the angle
// expression's status.
int CprojStoreClassMembers(CPROJ_feature_parms* p, const CPROJ_data_s* data, int spline_mode) {
  // Copies a three-component vector into an array attribute element by element.
  auto vec3 = [](Vorn::OM::Object* o, Vorn::OM::AttributeId a, const double v[3]) {
    for (int i = 0; i < 3; ++i) OM_set_real_elem(o, a, i, v[i]);
  };
  // At most one branch runs, picked by the class the parameters were created with. The record's
  // proj_entity is shared: it is the point for a point projection, the line for a line projection
  // and the point of an arc length projection. Normal projection parameters match no branch and
  // need nothing more.
  if (auto* q = As<Vorn::CPROJ_point_feature_parms>(p)) {
    OM_set_tag(q, Vorn::CPROJ_point_feature_parms::proj_pntAttId, data->proj_entity);
  } else if (auto* q = As<Vorn::CPROJ_line_feature_parms>(p)) {
    OM_set_tag(q, Vorn::CPROJ_line_feature_parms::proj_lineAttId, data->proj_entity);
  } else if (auto* q = As<Vorn::CPROJ_vector_feature_parms>(p)) {
    OM_set_tag(q, Vorn::CPROJ_vector_feature_parms::proj_vectorAttId, data->proj_vector);
    vec3(q, Vorn::CPROJ_vector_feature_parms::proj_vecAttId, data->proj_vec);
    OM_set_logical(q, Vorn::CPROJ_vector_feature_parms::m_nearestPointOptionAttId, data->nearest_option);
  } else if (auto* q = As<Vorn::CPROJ_angvec_feature_parms>(p)) {
    OM_set_tag(q, Vorn::CPROJ_angvec_feature_parms::proj_vectorAttId, data->proj_vector);
    vec3(q, Vorn::CPROJ_angvec_feature_parms::proj_vecAttId, data->proj_vec);
    // The angle is kept as an expression made in the work part from the caller's text. If the text
    // yields no expression, the status is returned and the attribute stays unset; the creation's
    // undo mark then takes back what was made so far.
    EXP_expression_t* angle = nullptr;
    const int code = EXP_create_sys_exp_with_units(CONTEXT_ask_work_part(), data->angle_text,
                                                   UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_angle), &angle);
    if (code != 0) return code;
    OM_set_pointer(q, Vorn::CPROJ_angvec_feature_parms::angle_expAttId, angle);
  } else if (auto* q = As<Vorn::CPROJ_arclen_feature_parms>(p)) {
    OM_set_tag(q, Vorn::CPROJ_arclen_feature_parms::proj_vectorAttId, data->proj_vector);
    vec3(q, Vorn::CPROJ_arclen_feature_parms::proj_vecAttId, data->proj_vec);
    OM_set_tag(q, Vorn::CPROJ_arclen_feature_parms::x_vectorAttId, data->x_vector);
    vec3(q, Vorn::CPROJ_arclen_feature_parms::xvecAttId, data->xvec);
    OM_set_tag(q, Vorn::CPROJ_arclen_feature_parms::proj_pntAttId, data->proj_entity);
    OM_set_int(q, Vorn::CPROJ_arclen_feature_parms::arcl_optAttId, data->arcl_opt);
  } else if (auto* q = As<Vorn::CPROJ_hidden_normal_parms>(p)) {
    OM_set_int(q, Vorn::CPROJ_hidden_normal_parms::spline_modeAttId, spline_mode);
  }
  return 0;
}

// The arguments of one creation, bundled for the body that runs inside the error firewall. The
// arrays and the data record still belong to the caller and are only read. The tolerance is in the
// caller's units; scaling happens when it is stored.
struct CreateInput {
  int curve_count;
  const tag_t* curves;
  tag_t section;
  int face_count;
  const tag_t* faces;
  tag_t face_collector;
  int spline_mode;
  double tolerance;
  const CPROJ_data_s* data;
};

// Steps 2 to 9 of the creation: the record, its parameters, the apply and
// the update. 0 or the first failure.
int CprojCreateBody(const CreateInput& in, FEATURE_RECORD** made) {
  // The record is handed to the caller's variable as soon as it exists, so made may be set even
  // when a later step fails. CPROJ_create_feature therefore passes it on only after full success.
  if (const int code = CM_create_frec(CprojClassOf(in.data->projection_type), made)) return code;
  FEATURE_RECORD* record = *made;
  FREC_set_type(record, "CPROJ");
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(record);
  if (!p) return CPROJ_ERR_no_parms;
  // A section takes precedence: when one is given, the individual curves are not looked at.
  if (in.section) {
    OM_set_tag(p, CPROJ_feature_parms::sectionAttId, in.section);
  } else {
    // Zero tags and unsuitable entities are dropped and the rest close up. Four curves of which
    // one is 0 and one is a solid body give an array of length 2.
    std::vector<tag_t> refs;
    for (int i = 0; i < in.curve_count; ++i) {
      if (!in.curves[i] || !CprojIsAcceptedInput(in.curves[i])) continue;
      tag_t ref = 0;
      CPROJ_entity_ask_om_tag(in.curves[i], &ref);
      refs.push_back(ref);
    }
    OM_set_array_length(p, CPROJ_feature_parms::curvesAttId, static_cast<int>(refs.size()));
    for (size_t i = 0; i < refs.size(); ++i)
      OM_set_tag_elem(p, CPROJ_feature_parms::curvesAttId, static_cast<int>(i), refs[i]);
  }
  if (in.face_collector) OM_set_tag(p, CPROJ_feature_parms::face_collectorAttId, in.face_collector);
  // Targets are stored by their original index, without closing up. If the second of three has no
  // reference, slots 0 and 2 are set and slot 1 is passed over.
  OM_set_array_length(p, CPROJ_feature_parms::facesAttId, in.face_count);
  for (int i = 0; i < in.face_count; ++i) {
    tag_t ref = 0;
    CPROJ_entity_ask_om_tag(in.faces[i], &ref);
    if (!ref) continue;
    // A body target also has the new record entered as a user of its body reference; faces and
    // other targets need no such entry here.
    if (RM_ask_entity_type(in.faces[i]) == 70 && RM_ask_entity_subtype(in.faces[i]) == RM_solid_body)
      if (OM_object_t* bref = BREF_ask_bref_of_eidbody(in.faces[i])) BREF_add_usedby_frec_to_bref(bref, record);
    OM_set_tag_elem(p, CPROJ_feature_parms::facesAttId, i, ref);
  }
  OM_set_real(p, CPROJ_feature_parms::tolAttId, in.tolerance * pxsfac[0]);
  // A new feature starts at the latest algorithm version. The attribute is a single byte, so
  // version numbers must stay below 256.
  OM_set_byte(p, CPROJ_feature_parms::algorithm_versionAttId, static_cast<unsigned char>(CPROJ_latest_version()));
  OM_set_int(p, CPROJ_feature_parms::join_typeAttId, in.data->join_type);
  OM_set_int(p, CPROJ_feature_parms::multiplicityAttId, in.data->multiplicity);
  OM_set_int(p, CPROJ_feature_parms::out_quintic_typeAttId, in.data->out_quintic_type);
  OM_set_logical(p, CPROJ_feature_parms::m_gapOptionAttId, in.data->gap_option);
  OM_set_real(p, CPROJ_feature_parms::m_bridgedGapSizeAttId, in.data->bridged_gap_size);
  OM_set_real(p, CPROJ_feature_parms::m_angularTolAttId, in.data->angular_tolerance);
  // The fit settings and the members of the specific class must be in place before the record is
  // applied, which is why the apply is the last step.
  CprojStoreFit(p, in.data, in.tolerance);
  if (const int code = CprojStoreClassMembers(p, in.data, in.spline_mode)) return code;
  return CM_apply_frec(record, true);
}

}  // namespace

extern "C" {

// Answers the tag a feature should store for an entity. Solid bodies, faces and edges and entities
// of type 197 are replaced by their reference objects, while curves and other entities stand for
// themselves. A zero or dead tag gives 0 at once, without the sketch fallback at the end.
void CPROJ_entity_ask_om_tag(tag_t entity, tag_t* om_tag) {
  if (!om_tag) return;
  *om_tag = 0;
  if (!entity || !RM_is_object(entity)) return;
  tag_t result = entity;
  int type = 0, subtype = 0;
  if (RM_ask_entity_type_and_subtype(entity, &type, &subtype) == 0) {
    if (type == 70) {
      const Vorn::RM_entity* e = RM_ask_entity_of_tag(entity, 0);
      // With no kernel tag the reference lookups are skipped, and the result falls to 0.
      const int kernel = e ? static_cast<int>(e->kernelTag) : 0;
      if (subtype == RM_solid_body) {
        OM_object_t* bref = BREF_ask_bref_of_eidbody(entity);
        result = bref ? OM_ask_object_tag(bref) : 0;
      } else if (subtype == RM_solid_face) {
        Vorn::FACE_REFERENCE* fref = kernel ? FREF_find_fref_of_face(kernel) : nullptr;
        result = fref ? fref->GetTag() : 0;
      } else if (subtype == RM_solid_edge) {
        Vorn::EDGE_REFERENCE* eref = kernel ? EREF_find_eref_of_edge(kernel) : nullptr;
        result = eref ? eref->GetTag() : 0;
      }
    } else if (type == 197) {
      Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_dplane(entity);
      result = fref ? fref->GetTag() : 0;
    }
  }
  // Nothing to refer to: the face the active sketch lies on stands in.
  if (!result)
    if (const tag_t sketch = SKET_ask_active_sketch())
      result = RPO_ask_link_face_of_frec(MODL_ask_feature_of_rm_entity(sketch), 0);
  *om_tag = result;
}

// Turns a selection into a flat list of curve and edge tags, in selection order. Entities that are
// zero, unreadable or of an unsuitable type are skipped without an error, and a null array gives
// an empty list. Duplicates are kept: two selected faces that share an edge list that edge twice.
void CPROJ_expand_curves(tag_t* entities, int count, tag_t** curves, int* curve_count) {
  std::vector<tag_t> out;
  for (int i = 0; i < count && entities; ++i) {
    const tag_t e = entities[i];
    if (!e) continue;
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(e, &type, &subtype) != 0) continue;
    if (CprojIsCurveType(type)) {
      tag_t ref = 0;
      CPROJ_entity_ask_om_tag(e, &ref);
      if (!ref) continue;
      int n = 0;
      Vorn::PoolArray<tag_t> expanded;
      // One selected curve can stand for several, so the reference is expanded and each result is
      // added. A failed expansion skips this entity only.
      if (DCRV_expand_curve_ref(ref, true, &n, expanded.out()) != 0) continue;
      for (int k = 0; k < n; ++k) out.push_back(expanded[k]);
    } else if (type == 70 && subtype == RM_solid_face) {
      const Vorn::RM_entity* entity = RM_ask_entity_of_tag(e, 0);
      int n = 0;
      Vorn::KernelArray<int> edges;
      // A face contributes its boundary edges. Kernel edges for which pxlook finds no entity are
      // left out, so a face with four edges may add fewer than four tags.
      if (entity && entity->kernelTag && VX_FACE_ask_edges(static_cast<int>(entity->kernelTag), &n, edges.out()) == 0)
        for (int k = 0; k < n; ++k)
          if (const tag_t edge = pxlook(edges[k])) out.push_back(edge);
    } else if (type == 70 && subtype == RM_solid_edge) {
      out.push_back(e);
    }
  }
  cproj_kit::HandOut(out, curve_count, curves);
}

// Checks the arguments, then builds and updates the feature under an undo mark, so the caller gets
// either a finished feature or an unchanged part. On failure *frec stays null and ifail, if given,
// holds the code.
void CPROJ_create_feature(int curve_count, tag_t* curves, tag_t section, int face_count, tag_t* faces,
                          tag_t face_collector, int spline_mode, double* tolerance, CPROJ_data_s* data,
                          FEATURE_RECORD** frec, int* ifail) {
  int failure = 0;
  if (frec) *frec = nullptr;
  // The output pointer is cleared before these checks, so even a refused call leaves it defined.
  // The value check follows only when data is known to exist.
  if (!data || !frec || (curve_count > 0 && !curves) || (face_count > 0 && !faces) || curve_count < 0 ||
      face_count < 0)
    failure = CPROJ_ERR_no_output;
  if (!failure) failure = CprojCheckValues(data, tolerance);
  if (failure) {
    if (ifail) *ifail = failure;
    return;
  }
  // Reading through the tolerance pointer is possible here because CprojCheckValues has already
  // refused a null one.
  const CreateInput in{curve_count, curves, section, face_count, faces, face_collector, spline_mode, *tolerance, data};
  // The default partition takes the new kernel work; the caller's comes back on every exit.
  const Vorn::CurrentPartitionScope partition;
  UNDO_KV_set_current_partition(UNDO_KV_ask_default_partition());
  Vorn::UndoMark<UNDO_WB_invisible> mark("CPROJ_create_feature");
  // Without a mark a failure could not be rolled back, so nothing is built.
  if (!mark.is_set()) {
    if (ifail) *ifail = mark.error() ? mark.error() : CPROJ_ERR_no_output;
    return;
  }
  FEATURE_RECORD* made = nullptr;
  Vorn::Error::CatchPolicy policy;
  policy.passes = Vorn::Error::passes_house;
  // Tells a code returned by the body from an error raised inside it, since the firewall delivers
  // both as a plain number. The flag is set only once the body has returned.
  bool answered = false;
  int code = Vorn::Error::firewall(kCreateSource, __LINE__, [&] {
    const int body = CprojCreateBody(in, &made);
    answered = true;
    return body;
  }, policy);
  const bool raised = !answered;
  // Codes returned by the body go through unchanged, CPROJ_ERR_no_parms for example. Raised errors
  // are reduced to two: 1800001 becomes CPROJ_ERR_degenerate and anything else
  // CPROJ_ERR_no_output.
  if (raised) code = code == kDegenerateCurve ? CPROJ_ERR_degenerate : CPROJ_ERR_no_output;
  // A kernel failure raised by the update (its deletions too) comes back as
  // its code, the part rolled back with the mark.
  if (code == 0)
    code = Vorn::Error::firewall(kCreateSource, __LINE__, [] { return UPDATE_do_update_no_message(); }, policy);
  if (code != 0) {
    // The mark rolls the part back: no record, entry or expression is left.
    if (ifail) *ifail = code;
    return;
  }
  // The mark is released only after both the body and the update have succeeded; an earlier
  // release would leave a half-built feature in the part when the update fails.
  mark.keep();
  *frec = made;
  if (ifail) *ifail = 0;
}

}  // extern "C"

void CPROJ_create_lookup_entry(FEATURE_RECORD* frec, CPROJ_feature_parms* parms, tag_t input_curve,
                               tag_t input_face, const std::vector<tag_t>& outputs, Vorn::CPROJ_lookup_table** entry,
                               int* ifail) {
  // Both answers are optional and are reset first, so an early return leaves no stale values
  // behind.
  if (ifail) *ifail = 0;
  if (entry) *entry = nullptr;
  if (!parms) {
    if (ifail) *ifail = CPROJ_ERR_no_parms;
    return;
  }
  auto* e = static_cast<Vorn::CPROJ_lookup_table*>(OM_create_object(Vorn::CPROJ_lookup_table::ThisClassId));
  if (entry) *entry = e;
  OM_set_tag(e, Vorn::CPROJ_lookup_table::input_curveAttId, input_curve);
  OM_set_tag(e, Vorn::CPROJ_lookup_table::input_faceAttId, input_face);
  OM_set_array_length(e, Vorn::CPROJ_lookup_table::output_curvesAttId, static_cast<int>(outputs.size()));
  const bool hidden = cproj_kit::IsHidden(parms);
  const bool arclen = As<Vorn::CPROJ_arclen_feature_parms>(parms) != nullptr;
  for (size_t i = 0; i < outputs.size(); ++i) {
    tag_t out = outputs[i];
    // The output is passed by address because this step may exchange it for another curve. It
    // therefore runs first: direction, view dependence, the stored tag and the link must concern
    // the curve that is finally kept.
    if (const int code = cproj_hidden_spline_output(frec, parms, &out)) {
      // The entry joins no table: it goes with the failure.
      OM_delete_object(e);
      if (entry) *entry = nullptr;
      if (ifail) *ifail = code;
      return;
    }
    // Outputs are matched to the direction of their input curve, except for equal arc length
    // projections, which keep the direction they were computed with. The call takes addresses, so
    // a local copy of the input tag is passed.
    if (!arclen) {
      tag_t in = input_curve;
      CPROJ_match_curve_directions(frec, &in, &out);
    }
    cproj_kit::FollowViewDependence(input_curve, out);
    OM_set_tag_elem(e, Vorn::CPROJ_lookup_table::output_curvesAttId, static_cast<int>(i), out);
    if (hidden && frec) es_dcurve_create_link_rec(out, CM_ask_eid_of_object(frec));
  }
  // The entry is appended only after its outputs have gone through, which is why the failure
  // branch can delete it without touching the table. With two entries present, the length becomes
  // 3 and the new one goes to index 2.
  const int n = OM_vask_array_length(parms, CPROJ_feature_parms::lookup_tableAttId);
  OM_set_array_length(parms, CPROJ_feature_parms::lookup_tableAttId, n + 1);
  OM_set_pointer_elem(parms, CPROJ_feature_parms::lookup_tableAttId, n, e);
}

// Lists the output curves in table order. A null record or one of another type gives a count of 0
// and a null list.
extern "C" void CPROJ_ask_developed_curves(FEATURE_RECORD* frec, int* count, tag_t** curves) {
  if (count) *count = 0;
  if (curves) *curves = nullptr;
  const char* type = frec ? FREC_ask_type(frec) : nullptr;
  if (!type || std::strcmp(type, "CPROJ") != 0) return;
  // For output type 2 the first output found stands for the feature. Entries without outputs are
  // passed over: with entries holding 0, 3 and 2 curves the answer is the first curve of the
  // second entry, where other output types list five.
  const bool single = CPROJ_ask_output_type(frec) == 2;
  std::vector<tag_t> out;
  Vorn::CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec);
  const std::vector<Vorn::CPROJ_lookup_table*> entries = cproj_kit::Entries(p);
  for (Vorn::CPROJ_lookup_table* e : entries) {
    for (tag_t t : cproj_kit::Outputs(e)) {
      out.push_back(t);
      if (single) break;
    }
    if (single && !out.empty()) break;
  }
  // Without entries the outputs are the label table's, in label order.
  if (Vorn::TRACK_label_table* table = entries.empty() ? cproj_kit::LabelTable(p) : nullptr)
    for (Vorn::TRACK_target_entity* t : table->Targets()) out.push_back(t->OutputTag());
  cproj_kit::HandOut(out, count, curves);
}
