// The wrap parameters and the working record: inputs stored from a create or
// edit record and cleared again, read into the working record with their
// time-stamp checks, and the computed curves matched with the stored
// outputs so that their tags last across updates.

#include <cmath>
#include <cstring>
#include <vector>

#include "curves/wrap/wrap_internal.h"
#include "datums/datum_queries.h"
#include "docshape/gen_vxtpad.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/px.h"
#include "featurebase/cmp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "shapes/dplane.h"
#include "surfaces/freeform/skin.h"
#include "visual/display.h"
#include "vorn/WRAP_UNWRAP_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using P = Vorn::WRAP_UNWRAP_feature_parms;

using Vorn::WrapFeature::IsFamilyCode;
using Vorn::WrapFeature::ObjectOf;

namespace {



// Null for an empty element or one that is not a face reference. Callers keep that null in their
// lists, because positions are used later to name the face an output came from.
Vorn::FACE_REFERENCE* FaceReferenceAt(P* p, int i) {
  OM_object_t* o = OM_ask_pointer_elem(p, P::wrap_facesAttId, i);
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCE::ThisClassId)
             ? static_cast<Vorn::FACE_REFERENCE*>(o)
             : nullptr;
}

// The face collector's faces as face references, in the collector's order.
std::vector<Vorn::FACE_REFERENCE*> CollectorFaces(P* p) {
  // Empty when the parameters have no face collector or the tag is of another class.
  std::vector<Vorn::FACE_REFERENCE*> out;
  auto* collector = ObjectOf<Vorn::SC_collector>(p->m_faceCollector);
  if (!collector) return out;
  int n = 0;
  Vorn::PoolArray<int> faces;
  SC_collector_ask_faces(collector, &n, faces.out());
  // A face number of 0 becomes a null entry and is not skipped, so the positions remain those of
  // the collector.
  for (int i = 0; i < n; ++i) out.push_back(faces[i] ? FREF_ask_fref_of_face(faces[i]) : nullptr);
  return out;
}

// The wrap faces as references: the stored list, else the collector's.
std::vector<Vorn::FACE_REFERENCE*> WrapFaceReferences(P* p) {
  std::vector<Vorn::FACE_REFERENCE*> out;
  const int n = OM_vask_array_length(p, P::wrap_facesAttId);
  for (int i = 0; i < n; ++i) out.push_back(FaceReferenceAt(p, i));
  // The stored list wins as soon as it has an element, even a null one: two elements of which one
  // is null give two entries, and the collector is not asked.
  return n > 0 ? out : CollectorFaces(p);
}

// A missing record or a stamp of 0 or below counts as not newer, so inputs that belong to no
// feature pass this test.
bool IsNewer(FEATURE_RECORD* input, int stamp) {
  return input && stamp > 0 && FREC_search_greater_time_stamp(input, stamp);
}

// The text goes through "%s", so a percent sign in it is printed and not read as a format.
[[noreturn]] void Raise(int code, const char* text) { ERROR_raise(__FILE__, __LINE__, code, "%s", text); }

// Null when there is no expression or the object is of another class. StoreInputs then makes a new
// one, and WRAP__read_params takes the angle as 0.
EXP_expression_t* CutLineExp(P* p) {
  Vorn::OM::Object* o = p->cut_line_angle;
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::EXP_expressionClassId)
             ? static_cast<EXP_expression_t*>(o)
             : nullptr;
}

// The expanded input list: a solid face stands for its edges, in its place.
std::vector<tag_t> ExpandedCurves(const WRAP_data_t* data) {
  // For example, the inputs c1, a face with four edges and c2 give six entries: c1, the four
  // edges, c2. StoreInputs makes one profile for each entry, so this order becomes the order of
  // the stored profiles. Edges without an entity are left out.
  std::vector<tag_t> out;
  out.reserve(data->curve_count + 100);
  for (int i = 0; i < data->curve_count; ++i) {
    const tag_t input = data->curves[i];
    if (!Vorn::WrapFeature::IsSolidFace(input)) {
      out.push_back(input);
      continue;
    }
    int n = 0;
    Vorn::PoolArray<Vorn::EDGE_REFERENCE*> erefs;
    CMP_get_eref_from_selected(CMP_RULE_face_edges, input, &n, erefs.out());
    for (int e = 0; e < n; ++e)
      if (const tag_t edge = erefs[e] ? EREF_ask_wb_eid_of_eref(erefs[e]) : 0) out.push_back(edge);
  }
  return out;
}

}  // namespace

namespace Vorn::WrapFeature {

// The section's curves (the input object of each member).
std::vector<tag_t> SectionCurves(tag_t section_tag, bool raise) {
  // Empty for a tag that is not a section. With raise set a failing evaluation is raised; without
  // it the caller gets the curves that were returned, possibly none.
  std::vector<tag_t> out;
  auto* section = ObjectOf<Vorn::SC_section>(section_tag);
  if (!section) return out;
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  const int code = SC_section_ask_output_curves(section, &n, curves.out(), nullptr);
  if (code != 0 && raise) ERROR_raise(__FILE__, __LINE__, code, "Problem evaluating section");
  // The count is held at 0 or above, since a negative one would put the end of the range before
  // its start.
  out.assign(curves.get(), curves.get() + (n > 0 ? n : 0));
  return out;
}

// An evaluator curve of a curve entity, an edge or an edge reference.
OZ_CURVE_struct_s* CurveRecordOf(tag_t tag) {
  // An edge reference has to be resolved to its present edge first; other tags go to the evaluator
  // as they are. The caller owns the result and frees it with evcrvf.
  if (auto* eref = ObjectOf<Vorn::EDGE_REFERENCE>(tag)) {
    const int edge = CMP_ask_edge_of_eref(eref);
    return edge ? evcrvu(static_cast<tag_t>(edge)) : nullptr;
  }
  return evcrvu(tag);
}

// The class test admits wrap and unwrap parameters alike, as both are subclasses, and turns away a
// null record, one without parameters and those of other features.
WRAP_UNWRAP_feature_parms* ParmsOf(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* parms = record ? FREC_ask_parms(record) : nullptr;
  if (!parms || !OM_is_subclass(OM_ask_object_class(parms), P::ThisClassId)) return nullptr;
  return static_cast<P*>(parms);
}

bool IsSolidFace(tag_t object) {
  int type = 0, subtype = 0;
  return object && RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == RM_type_solid &&
         subtype == RM_solid_face;
}

bool IsDatumPlane(tag_t object) {
  int type = 0, subtype = 0;
  return object && RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == RM_type_datum_plane;
}

// Three outcomes must be told apart: no target body raises, no face on that body returns 0, and a
// face without an entity raises. A caller therefore has to handle 0 itself.
tag_t FaceEntityOf(FACE_REFERENCE* fref, int code) {
  int target = 0;
  FREF_ask_top_target_of_fref(fref, &target);
  if (!target) Raise(code, "NULL body_tag");
  int face = 0;
  FREF_ask_face_of_fref_1(fref, 0, target, &face);
  if (!face) return 0;
  const tag_t entity = pxlook(face);
  if (!entity) Raise(code, "NULL target_tag");
  return entity;
}

// One entry per element, null where the object is missing or of another class, so index i fits
// both input_curves and the tags of InputCurveTags. Null parameters give an empty list.
std::vector<CM_profile*> Profiles(WRAP_UNWRAP_feature_parms* p) {
  std::vector<CM_profile*> out;
  const int n = p ? OM_vask_array_length(p, P::input_curvesAttId) : 0;
  for (int i = 0; i < n; ++i) {
    OM_object_t* o = OM_ask_pointer_elem(p, P::input_curvesAttId, i);
    out.push_back(o && OM_is_subclass(OM_ask_object_class(o), CM_profile::ThisClassId) ? static_cast<CM_profile*>(o)
                                                                                       : nullptr);
  }
  return out;
}

tag_t FirstCurveOf(const CM_profile* profile) {
  return profile && OM_vask_array_length(profile, CM_profile::grefAttId) > 0
             ? OM_ask_tag_elem(profile, CM_profile::grefAttId, 0)
             : 0;
}

// A null reference gives tag 0 and keeps its place, because output_face_indices of the working
// record count over this same list.
std::vector<tag_t> InputFaceTags(WRAP_UNWRAP_feature_parms* p) {
  std::vector<tag_t> out;
  for (FACE_REFERENCE* fref : WrapFaceReferences(p)) out.push_back(fref ? fref->GetTag() : 0);
  return out;
}

// The section is asked only when there are no profiles at all. It is asked without raising, so a
// section that fails gives an incomplete list here and the matching or check goes on with it.
std::vector<tag_t> InputCurveTags(WRAP_UNWRAP_feature_parms* p) {
  std::vector<tag_t> out;
  const std::vector<CM_profile*> profiles = Profiles(p);
  for (CM_profile* profile : profiles) out.push_back(FirstCurveOf(profile));
  return profiles.empty() ? SectionCurves(p->m_curveCollector, false) : out;
}

// The later elements of the lists move down by one, so a caller dropping several outputs has to go
// from the highest index to the lowest.
void DropOutput(WRAP_UNWRAP_feature_parms* p, int i) {
  const tag_t curve = OM_ask_tag_elem(p, P::output_curvesAttId, i);
  if (curve && RM_is_entity(curve)) {
    // The link record goes first, while the curve is still an ordinary entity, and only then is
    // the curve logged for deletion.
    if (es_dcurve_ask_num_links(curve) > 0) es_dcurve_delete_link_rec(curve);
    UPDATE_log_entity_to_delete(curve);
  }
  p->RemoveOutputCurveElems(i, 1);
  // Each name list is tested against its own length, since it may be shorter than the list of
  // outputs.
  if (i < OM_vask_array_length(p, P::which_faceAttId)) p->RemoveWhichFaceElems(i, 1);
  if (i < OM_vask_array_length(p, P::which_curveAttId)) p->RemoveWhichCurveElems(i, 1);
}

// Empties the stored inputs but leaves the outputs, the tolerances, the expression and both
// collectors as they are.
void ClearInputs(FEATURE_RECORD* record, WRAP_UNWRAP_feature_parms* p) {
  const std::vector<CM_profile*> profiles = Profiles(p);
  // The profiles are held in a local copy and the list is emptied first, so the parameters do not
  // refer to a profile while it is being deleted.
  p->RemoveInputCurvesElems(0, static_cast<int>(profiles.size()));
  for (CM_profile* profile : profiles) {
    if (!profile) continue;
    CMP_fix_up_links(CMP_link_detach, record, profile);
    CMP_delete_profile(1, record, profile);
  }
  p->RemoveWrapFaceElems(0, OM_vask_array_length(p, P::wrap_facesAttId));
  p->SetTangentFace(nullptr);
  p->SetTangentDatumPlane(0);
}

// Selects the single curve and makes profile number 1 from it; the numbers count from 1, as in
// StoreInputs. The selection is freed whether or not a profile came out, and null tells the caller
// that either step failed.
CM_profile* ProfileOfCurve(FEATURE_RECORD* record, tag_t curve) {
  CMP_profile_s selection{};
  CMP_reset_cmp_profile(&selection);
  CMP_create_cmp_profile(&selection);
  const int flag = 1;
  CM_profile* profile = nullptr;
  if (CMP_set_cmp_from_tags(1, &curve, &flag, &selection) == 0)
    profile = CMP_set_cm_from_cmp(&selection, 0, 0, record, 0.01 * srfc1[0], 1);
  CMP_free_cmp_profile(&selection);
  return profile;
}

// Faces and profiles are appended to what the lists already hold, so inputs that are to be
// replaced must be cleared with ClearInputs beforehand. A raise part of the way leaves the
// elements stored so far in the parameters.
int StoreInputs(FEATURE_RECORD* record, WRAP_UNWRAP_feature_parms* p, const WRAP_data_t* data) {
  const std::vector<tag_t> curves = ExpandedCurves(data);
  for (int i = 0; i < data->wrap_face_count; ++i) {
    FACE_REFERENCE* fref = FREF_ask_fref_of_face(static_cast<int>(ES_solid_ask_kernvex_tag(data->wrap_faces[i])));
    if (!fref) Raise(WRAP_ERR_wrap_face_missing, "Wrap/Unwrap input wrap face is missing.");
    // Writing at the present length appends: with two faces stored, the next one goes to index 2.
    p->SetWrapFace(OM_vask_array_length(p, P::wrap_facesAttId), fref);
  }
  // A tangent that is neither a solid face nor a datum plane stores nothing. If the parameters
  // then have no tangent at all, WRAP__read_params raises WRAP_ERR_tangent_missing.
  if (IsSolidFace(data->tangent)) {
    FACE_REFERENCE* fref = FREF_ask_fref_of_face(static_cast<int>(ES_solid_ask_kernvex_tag(data->tangent)));
    if (!fref) Raise(WRAP_ERR_tangent_missing, "Wrap/Unwrap tangent face missing.");
    p->SetTangentFace(fref);
  } else if (IsDatumPlane(data->tangent)) {
    p->SetTangentDatumPlane(data->tangent);
  }
  // One profile per curve, each chained within a hundredth of the modelling
  // tolerance.
  CMP_profile_s selection{};
  CMP_reset_cmp_profile(&selection);
  CMP_create_cmp_profile(&selection);
  // Frees the selection on the way out, also when one of the raises below leaves the function.
  struct SelectionHolder {
    CMP_profile_s* s;
    ~SelectionHolder() { CMP_free_cmp_profile(s); }
  } held{&selection};
  // One flag for each curve, all 1, the same value ProfileOfCurve passes for its single curve.
  const std::vector<int> flags(curves.size(), 1);
  if (!curves.empty() && CMP_set_cmp_from_tags(static_cast<int>(curves.size()), curves.data(), flags.data(),
                                               &selection) != 0)
    Raise(WRAP_ERR_no_profile, "Cannot get profile of input data type.");
  for (size_t i = 0; i < curves.size(); ++i) {
    // Profile numbers start at 1, so curve 0 asks for profile 1 and the last of six curves for
    // profile 6.
    CM_profile* profile =
        CMP_set_cm_from_cmp(&selection, 0, 0, record, 0.01 * srfc1[0], static_cast<int>(i) + 1);
    if (!profile) Raise(WRAP_ERR_no_profile, "Cannot get profile of input data type.");
    p->SetInputCurves(OM_vask_array_length(p, P::input_curvesAttId), profile);
    // Attached after the profile is stored; ClearInputs and WrapProcessDeleteLinks undo this with
    // a detach before they delete a profile.
    CMP_fix_up_links(CMP_link_attach, record, profile);
  }
  p->update_distance_tolerance(data->distance_tolerance);
  p->SetAngleTolerance(data->angle_tolerance);
  int code = 0;
  // An existing expression is edited in place, so the feature keeps the same expression object
  // across edits; only a record without one gets a new system expression in the default angle
  // unit.
  if (EXP_expression_t* exp = CutLineExp(p)) {
    code = EXP_edit_exp(CONTEXT_ask_work_part(), exp, data->cut_line_angle);
  } else {
    EXP_expression_t* made = nullptr;
    code = EXP_create_sys_exp_with_units(CONTEXT_ask_work_part(), data->cut_line_angle,
                                         UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_angle), &made);
    if (made) p->SetCutLineAngle(made);
  }
  // WRAP__update_params sorts the new curves only for a version above 1, so records stored here
  // get the sorted order.
  p->SetAlgorithmVersion(3);
  return code;
}

}  // namespace Vorn::WrapFeature

extern "C" {

// Fills the working record from the parameters and raises when an input is missing or newer than
// the record. Positions are kept throughout: entry i of face_refs and of curves belongs to entry i
// of InputFaceTags and InputCurveTags, which is how an output finds its inputs again in
// WRAP__update_params.
int WRAP__read_params(FEATURE_RECORD* record, Vorn::WRAP_UNWRAP_feature_parms* p, WRAP_work_data_t* work,
                      int* code) {
  using namespace Vorn::WrapFeature;
  *code = 0;
  const int stamp = FREC_ask_time_stamp(record);
  work->distance_tolerance = p->distance_tol;
  work->angle_tolerance = p->angle_tol;
  work->algorithm_version = p->algorithm_version;

  const std::vector<Vorn::FACE_REFERENCE*> faces = WrapFaceReferences(p);
  // An input made after this record cannot be computed before it, so a face whose feature has a
  // later time stamp is refused. Null references pass and keep their place.
  for (Vorn::FACE_REFERENCE* fref : faces)
    if (fref && IsNewer(FREF_ask_frec_of_fref(fref), stamp))
      Raise(WRAP_ERR_newer_wrap_face, "Newer time stamp on input wrap face.");
  work->face_count = static_cast<int>(faces.size());
  // One element more than needed, so the request is not for zero bytes when there are no faces.
  work->face_refs = static_cast<Vorn::FACE_REFERENCE**>(SM_alloc(sizeof(Vorn::FACE_REFERENCE*) * (faces.size() + 1)));
  for (size_t i = 0; i < faces.size(); ++i) work->face_refs[i] = faces[i];

  double normal[3] = {0, 0, 0};
  // A stored tangent face takes precedence; the datum plane is looked at only without one.
  if (auto* tangent = static_cast<Vorn::FACE_REFERENCE*>(p->tangent_face)) {
    int face = 0, kind = 0, error = 0;
    double point[3], r1 = 0, r2 = 0;
    if (get_face_ref_data(tangent, &face, point, normal, &r1, &r2, &kind, &error) != 0 || error != 0)
      Raise(WRAP_ERR_tangent_missing, "Wrap/Unwrap tangent face missing.");
    // The face's point is multiplied by pxsfac[1], while the datum plane branch uses its point as
    // it is returned.
    Vorn::Math::scale(point, pxsfac[1], work->plane_point);
    if (IsNewer(FREF_ask_frec_of_fref(tangent), stamp))
      Raise(WRAP_ERR_newer_tangent, "Newer time stamp on tangent planar face.");
  } else {
    const tag_t plane = p->tangent_datum_plane;
    // Reached when neither a tangent face nor a plane is stored; the computation cannot go on
    // without a plane.
    if (!plane) Raise(WRAP_ERR_tangent_missing, "NULL face_tag");
    if (IsDatumPlane(plane)) {
      DPLANE_ask_point(plane, work->plane_point);
      DPLANE_ask_direction(plane, normal);
      FEATURE_RECORD* feature = DATUM_ask_frec_of_datum_entity(plane);
      // A datum plane that belongs to no feature is refused with the same code as one with a newer
      // time stamp, which the wording of the message covers.
      if (!feature || IsNewer(feature, stamp))
        Raise(WRAP_ERR_newer_tangent, "Newer time stamp on tangent datum plane or bad datum plane.");
    } else if (ES_ask_plane_data(plane, work->plane_point, normal) != 0) {
      Raise(WRAP_ERR_tangent_missing, "NULL face_tag");
    }
  }
  double length = 0.0;
  VEC3_unitize(normal, 1e-10, &length, work->plane_normal);

  const std::vector<CM_profile*> profiles = Profiles(p);
  std::vector<OZ_CURVE_struct_s*> curves;
  // Frees the evaluator curves collected so far if something below raises. Once the working record
  // has taken them over, kept is set and this holder leaves them alone.
  struct Held {
    std::vector<OZ_CURVE_struct_s*>* c;
    bool kept = false;
    ~Held() {
      if (!kept)
        for (OZ_CURVE_struct_s* r : *c) evcrvf(r);
    }
  } held{&curves};
  for (CM_profile* profile : profiles) {
    const int n = profile ? OM_vask_array_length(profile, CM_profile::grefAttId) : 0;
    // Every curve of a profile is tested, not just the first one that names it, since a newer
    // curve anywhere in the chain makes the input unusable.
    for (int i = 0; i < n; ++i)
      if (!CMP_check_time_stamp(OM_ask_tag_elem(profile, CM_profile::grefAttId, i), record))
        Raise(WRAP_ERR_newer_curve, "Newer time stamp on input curve.");
    PROFILE_CURVES pc{};
    int error = 0;
    SKIN_assign_skin_profile(record, profile, &pc, &error);
    if (error != 0) {
      // Freed before the raise, which does not return, so the release further down would not be
      // reached.
      PROFILE_CURVES_free(&pc);
      const char* text = ERROR_decode(error);
      Raise(error, text ? text : "");
    }
    OZ_CURVE_struct_s* joined = nullptr;
    if (pc.num_curves > 0) {
      int converted = 0;
      // The profile's curves are joined into one within the distance tolerance, so a profile of
      // three segments still counts as one input curve.
      joined = convert_profile_2_cv(&pc, work->distance_tolerance, &converted);
      // A nonzero conversion result means the joined curve is not to be used; it is freed and the
      // profile's entry stays null.
      if (converted != 0 && joined) {
        evcrvf(joined);
        joined = nullptr;
      }
    }
    PROFILE_CURVES_free(&pc);
    // Added even when null. Leaving it out would shift the later curves, and their outputs would
    // be stored under the wrong input: without entry 1, curve 2 would be taken for curve 1.
    curves.push_back(joined);
  }
  // Without profiles the curves come from the section, one entry for each member in the section's
  // order, and here a failing section is raised.
  if (profiles.empty())
    for (tag_t curve : SectionCurves(p->m_curveCollector, true)) curves.push_back(CurveRecordOf(curve));
  work->curve_count = static_cast<int>(curves.size());
  work->curves = static_cast<OZ_CURVE_struct_s**>(SM_alloc(sizeof(OZ_CURVE_struct_s*) * (curves.size() + 1)));
  for (size_t i = 0; i < curves.size(); ++i) work->curves[i] = curves[i];
  // Set only after the array is filled, with nothing in between that could raise; from here on the
  // working record owns the curves.
  held.kept = true;

  EXP_expression_t* exp = CutLineExp(p);
  // The expression holds degrees and the working record radians: 90 becomes about 1.5708.
  work->cut_line_angle = (exp ? EXP_ask_value_of_exp(exp) : 0.0) * M_PI / 180.0;
  return 0;
}

// Replaces the stored outputs with the computed ones and reuses old curves where it can, so
// objects that refer to an output's tag keep it. New curves go first to the old output of the same
// face and input curve, then to any old curve still unused, and only then become outputs of their
// own. Old curves left over are deleted.
int WRAP__update_params(FEATURE_RECORD* record, WRAP_work_data_t* work) {
  using namespace Vorn::WrapFeature;
  P* p = ParmsOf(record);
  if (!p) return WRAP_ERR_check_failed;
  struct MemoryMark {
    int mark = SM_set_mark();
    ~MemoryMark() { SM_free_to_mark(mark); }
  } memory;
  return Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    Vorn::UndoMark<UNDO_WB_invisible> mark("Update wrapping curve feature");
    // Nothing has been changed yet at this point, so the code can be returned at once; Apply then
    // logs the computed curves for deletion.
    if (!mark.is_set()) {
      ERROR_note(__FILE__, __LINE__, "Failed to set mark = code %d", mark.error());
      return mark.error();
    }
    const std::vector<tag_t> face_tags = InputFaceTags(p);
    const std::vector<tag_t> curve_tags = InputCurveTags(p);
    // One output with its names: the curve, the tag of its face and the tag of its input curve, in
    // that order. The braces below depend on the order of these members.
    struct Output {
      tag_t curve, face, input;
    };
    std::vector<Output> fresh;
    for (int i = 0; i < work->output_count; ++i) {
      const int f = work->output_face_indices[i], c = work->output_curve_indices[i];
      // An index outside the input lists gives the name 0. Such an output can match only an old
      // one that has 0 in the same place.
      fresh.push_back({work->output_curves[i], f >= 0 && f < static_cast<int>(face_tags.size()) ? face_tags[f] : 0,
                       c >= 0 && c < static_cast<int>(curve_tags.size()) ? curve_tags[c] : 0});
    }
    std::vector<Output> old;
    const int stored = OM_vask_array_length(p, P::output_curvesAttId);
    for (int i = 0; i < stored; ++i) {
      // Gives 0 where a name list is shorter than the outputs, so uneven stored lists are read
      // without running past their end.
      auto at = [&](Vorn::OM::AttributeId a) { return i < OM_vask_array_length(p, a) ? OM_ask_tag_elem(p, a, i) : 0; };
      old.push_back({OM_ask_tag_elem(p, P::output_curvesAttId, i), at(P::which_faceAttId), at(P::which_curveAttId)});
    }
    // The old outputs now live only in the local list, and the three stored lists are rebuilt from
    // empty by append, which keeps them equally long.
    p->SetOutputCurveCount(0);
    p->SetWhichFaceCount(0);
    p->SetWhichCurveCount(0);

    // Sorting changes the order in which outputs are stored and in which unmatched curves take old
    // tags. With a single curve there is nothing to sort.
    if (work->algorithm_version > 1 && fresh.size() > 1) {
      std::vector<tag_t> tags;
      for (const Output& o : fresh) tags.push_back(o.curve);
      int n_groups = 0;
      Vorn::PoolArray<int> counts;
      Vorn::PoolArray<tag_t*> groups;
      if (GEN_VXTPAD__sort_curves(static_cast<int>(tags.size()), tags.data(), work->distance_tolerance, &n_groups,
                                  counts.out(), groups.out()) == 0) {
        std::vector<Output> ordered;
        for (int g = 0; g < n_groups; ++g) {
          // The groups hold only tags, so each is looked up among the new outputs to get its face
          // and input back. Groups {c, a} and {b} turn a, b, c into c, a, b.
          for (int k = 0; k < counts[g]; ++k)
            for (const Output& o : fresh)
              if (o.curve == groups[g][k]) {
                ordered.push_back(o);
                break;
              }
          // Each group is an array of its own and is freed once its tags have been copied.
          SM_free(groups[g]);
        }
        // The sorted list is taken only when it has as many entries as before; if a curve was lost
        // in the grouping, the unsorted order stays and no output is dropped.
        if (ordered.size() == fresh.size()) fresh = ordered;
      }
    }

    auto append = [&](tag_t curve, const Output& o) {
      // The length is read once, before the first list grows, so the curve and its two names go to
      // the same index.
      const int n = OM_vask_array_length(p, P::output_curvesAttId);
      p->SetOutputCurve(n, curve);
      p->SetWhichFace(n, o.face);
      p->SetWhichCurve(n, o.input);
      DSS_REGEN_regen_object(curve);
    };
    // The old curve takes the new geometry and keeps its tag.
    auto take_over = [&](Output& old_one, const Output& o) {
      RM_replace_object_data(old_one.curve, o.curve);
      // The new curve may have been logged during the computation. It has given its data to the
      // old one, so its own entry is taken out and the old curve is logged for update instead.
      if (UPDATE_is_entity_logged(o.curve)) UPDATE_unlog_entity(o.curve, false);
      UPDATE_log_entity_to_update(old_one.curve);
      append(old_one.curve, o);
      // Zeroed to mark it as used: a second new curve with the same names cannot take it again,
      // and the final loop does not delete it.
      old_one = {0, 0, 0};
    };
    std::vector<const Output*> unmatched;
    for (const Output& o : fresh) {
      Output* match = nullptr;
      // The first unused old output with the same face and input matches. If one pair gives two
      // curves, the first new one takes the first old one and the second takes the next.
      for (Output& q : old)
        if (q.curve && q.face == o.face && q.input == o.input) {
          match = &q;
          break;
        }
      // A stored tag whose curve no longer exists cannot take new geometry, so that output waits
      // with the unmatched ones.
      if (match && RM_is_entity(match->curve)) {
        take_over(*match, o);
      } else {
        unmatched.push_back(&o);
      }
    }
    // For example, take old A (f1, c1), B (f1, c2), C (f2, c1) and new X (f1, c1), Y (f3, c1). X
    // goes into A by name, Y finds no match and goes into B, the first one unused, and C is
    // deleted below.
    size_t next = 0;
    for (const Output* o : unmatched) {
      while (next < old.size() && !(old[next].curve && RM_is_entity(old[next].curve))) ++next;
      if (next < old.size()) {
        take_over(old[next], *o);
      } else {
        // Only a curve that is new to the feature needs a link record; a reused one has kept its
        // own.
        es_dcurve_create_link_rec(o->curve, record->GetTag());
        append(o->curve, *o);
      }
    }
    for (const Output& q : old) {
      // Skips the outputs that were taken over, whose curve is now 0, and tags whose curve is
      // already gone.
      if (!q.curve || !RM_is_entity(q.curve)) continue;
      if (es_dcurve_ask_num_links(q.curve) > 0) es_dcurve_delete_link_rec(q.curve);
      UPDATE_log_entity_to_delete(q.curve);
    }
    // Reached only when matching, storing and logging have all run through without a raise.
    mark.keep();
    return 0;
  });
}

}  // extern "C"
