// The exchange of the wrap parameters with the wrap builder, the clean-up of
// outputs whose input left the collectors, and the curves the builder makes
// without a feature.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/wrap/wrap_internal.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/rm.h"
#include "docutil/px.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "featurebase/select_object_list.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "shapes/dplane.h"
#include "vorn/ModlFeatureJA/WrapBuilder.h"
#include "vorn/WRAP_UNWRAP_feature_parms.h"

using Vorn::ModlFeatureJA::WrapBuilder;
using P = Vorn::WRAP_UNWRAP_feature_parms;
namespace W = Vorn::WrapFeature;

using Vorn::WrapFeature::IsFamilyCode;
using Vorn::WrapFeature::ObjectOf;

namespace {


// FromBuilder passes the 0 of an unset builder member straight on to the collector setters.
tag_t TagOf(Vorn::OM::Object* o) { return o ? o->GetTag() : 0; }

// The object selected in the builder's plane selection; 0 for none.
tag_t SelectedPlane(WrapBuilder* b) {
  auto* list = ObjectOf<Vorn::SELECT_OBJECT_list>(b->m_plane);
  return list ? list->GetValue() : 0;
}

// Whether a which_face or which_curve entry still names something.
bool Resolves(tag_t tag) {
  // References are tried before plain entities, and their answer is final: a reference that is not
  // solid, or whose face or edge comes back as 0, does not resolve, whatever RM_is_entity would
  // say of its tag.
  if (!tag) return false;
  if (auto* fref = ObjectOf<Vorn::FACE_REFERENCE>(tag)) {
    int face = 0, target = 0;
    if (!FREF_is_solid_fref(fref)) return false;
    FREF_ask_face_on_top_target(fref, &face, &target);
    return face != 0;
  }
  if (auto* eref = ObjectOf<Vorn::EDGE_REFERENCE>(tag)) {
    int edge = 0, target = 0;
    if (!EREF_is_solid_eref(eref)) return false;
    EREF_ask_edge_on_top_target(eref, &edge, &target);
    return edge != 0;
  }
  return RM_is_entity(tag);
}

// Every output whose tag in the attribute is not among the given ones goes,
// from the last to the first.
void RemoveOutputsNotIn(P* p, Vorn::OM::AttributeId which, int n, const tag_t* tags) {
  // Outputs and the entries of which are paired by index. The length of which is asked again at
  // each step, so an output past its end counts as tag 0.
  for (int i = OM_vask_array_length(p, P::output_curvesAttId) - 1; i >= 0; --i) {
    const tag_t t = i < OM_vask_array_length(p, which) ? OM_ask_tag_elem(p, which, i) : 0;
    // The given tags are the ones to keep. With entries 7, 9, 7 and the one tag 7, only output 1
    // goes; with null tags or n of 0, every output goes.
    if (!tags || std::find(tags, tags + n, t) == tags + n) W::DropOutput(p, i);
  }
}

// Point and unit normal of a plane object in part units: a solid planar
// face, a datum plane or a plane object. False when it gives none.
bool PlaneOf(tag_t plane, double point[3], double normal[3]) {
  double n[3] = {0, 0, 0};
  if (W::IsSolidFace(plane)) {
    // The reference is only looked up here, not made, so a solid face without one gives no plane.
    Vorn::FACE_REFERENCE* fref = FREF_find_fref_of_face(static_cast<int>(ES_solid_ask_kernvex_tag(plane)));
    if (!fref) return false;
    int face = 0, kind = 0, error = 0;
    double p[3], r1 = 0, r2 = 0;
    if (get_face_ref_data(fref, &face, p, n, &r1, &r2, &kind, &error) != 0 || error != 0) return false;
    // Only the face's point is scaled to part units. The normal is a direction and is unitized
    // below.
    Vorn::Math::scale(p, pxsfac[1], point);
  } else if (W::IsDatumPlane(plane)) {
    if (DPLANE_ask_point(plane, point) != 0 || DPLANE_ask_direction(plane, n) != 0) return false;
  } else if (ES_ask_plane_data(plane, point, n) != 0) {
    return false;
  }
  double length = 0;
  VEC3_unitize(n, 1e-10, &length, normal);
  return length > 1e-10;
}

// Fills the working record from the builder and runs the computation on it. An early false leaves
// the record partly filled; the caller releases it on every path.
bool BuildCurves(WrapBuilder* b, WRAP_work_data_t* work) {
  work->distance_tolerance = b->m_distanceTolerance;
  work->angle_tolerance = b->m_angleTolerance;
  work->algorithm_version = 3;
  auto* collector = ObjectOf<Vorn::SC_collector>(b->m_faces);
  if (!collector) return false;
  int nfaces = 0;
  Vorn::PoolArray<int> faces;
  SC_collector_ask_faces(collector, &nfaces, faces.out());
  if (nfaces <= 0) return false;
  work->face_count = nfaces;
  work->face_refs = static_cast<Vorn::FACE_REFERENCE**>(SM_alloc(sizeof(Vorn::FACE_REFERENCE*) * nfaces));
  // A zero face keeps its slot as null, so the indices of face_refs still match the collector's
  // faces.
  for (int i = 0; i < nfaces; ++i) work->face_refs[i] = faces[i] ? FREF_ask_fref_of_face(faces[i]) : nullptr;

  // The selected object wins over the specified plane, the same order FromBuilder uses.
  tag_t plane = SelectedPlane(b);
  if (!plane) plane = b->m_specifyPlane;
  if (!plane || !PlaneOf(plane, work->plane_point, work->plane_normal)) return false;

  const std::vector<tag_t> curves = W::SectionCurves(TagOf(b->m_curves), false);
  if (curves.empty()) return false;
  work->curve_count = static_cast<int>(curves.size());
  work->curves = static_cast<OZ_CURVE_struct_s**>(SM_alloc(sizeof(OZ_CURVE_struct_s*) * curves.size()));
  // A curve without a record stays as a null slot, which both computations skip, so the input
  // index handed on with each output still points into this list.
  for (size_t i = 0; i < curves.size(); ++i) work->curves[i] = W::CurveRecordOf(curves[i]);

  auto* exp = ObjectOf<Vorn::EXP_expression>(b->m_cutLineAngle);
  // The expression holds degrees and the record takes radians: 90 becomes about 1.5708. Without an
  // expression the angle is 0.
  work->cut_line_angle = (exp ? EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(exp)) : 0.0) * M_PI / 180.0;
  // Type 0 wraps and any other value unwraps. Neither computation uses its feature argument, so
  // null will do.
  if (b->m_type == 0) {
    WRAP__wrap_curves(nullptr, work);
  } else {
    WRAP__unwrap_curves(nullptr, work);
  }
  // The computations return nothing and skip inputs that give no curve, so the output count alone
  // tells success.
  return work->output_count > 0;
}

}  // namespace

namespace Vorn {

// The curves passed in are those whose outputs stay, not those to remove.
void WRAP_UNWRAP_feature_parms::RemoveOutputFromCurve(int n, tag_t* curves) {
  RemoveOutputsNotIn(this, which_curveAttId, n, curves);
}

void WRAP_UNWRAP_feature_parms::RemoveOutputFromFace(int n, tag_t* faces) {
  RemoveOutputsNotIn(this, which_faceAttId, n, faces);
}

void WRAP_UNWRAP_feature_parms::CleanupCurveCollector() {
  if (!ObjectOf<SC_section>(m_curveCollector)) return;
  std::vector<tag_t> curves = W::SectionCurves(m_curveCollector, false);
  // A section left with no curves passes n of 0, which drops every output; a collector that is no
  // section returned above with the outputs untouched.
  RemoveOutputFromCurve(static_cast<int>(curves.size()), curves.data());
}

// Choosing a datum plane clears the tangent face, and choosing a face clears the datum plane. With
// neither a selection nor a specified plane, both keep their stored values.
int WRAP_UNWRAP_feature_parms::FromBuilder(ModlFeatureJA::WrapBuilder* builder) {
  SetCurveCollector(TagOf(builder->m_curves));
  SetFaceCollector(TagOf(builder->m_faces));
  if (const tag_t selected = SelectedPlane(builder)) {
    if (W::IsSolidFace(selected)) {
      SetTangentDatumPlane(0);
      // A face picked as the plane always becomes the tangent face: the
      // reference is made when the face has none yet.
      const int face = static_cast<int>(ES_solid_ask_kernvex_tag(selected));
      FACE_REFERENCE* fref = FREF_find_fref_of_face(face);
      if (!fref) fref = FREF_ask_fref_of_face(face);
      if (fref) SetTangentFace(fref);
    } else {
      SetTangentFace(nullptr);
      SetTangentDatumPlane(selected);
    }
  } else if (builder->m_specifyPlane) {
    SetTangentFace(nullptr);
    SetTangentDatumPlane(builder->m_specifyPlane);
  }
  // An angle expression already in the record is kept; the builder's is taken only when there is
  // none.
  if (!cut_line_angle) SetCutLineAngle(builder->m_cutLineAngle);
  update_distance_tolerance(builder->m_distanceTolerance);
  SetAngleTolerance(builder->m_angleTolerance);
  // Only version 0 is raised to 3; any other stored version stays.
  if (algorithm_version == 0) SetAlgorithmVersion(3);
  // Dead entries are zeroed in place rather than removed, because RemoveOutputsNotIn matches them
  // to outputs by index.
  for (int i = 0; i < OM_vask_array_length(this, which_faceAttId); ++i)
    if (const tag_t t = OM_ask_tag_elem(this, which_faceAttId, i); t && !Resolves(t)) SetWhichFace(i, 0);
  for (int i = 0; i < OM_vask_array_length(this, which_curveAttId); ++i)
    if (const tag_t t = OM_ask_tag_elem(this, which_curveAttId, i); t && !Resolves(t)) SetWhichCurve(i, 0);
  return 0;
}

int WRAP_UNWRAP_feature_parms::ToBuilder(ModlFeatureJA::WrapBuilder* builder) {
  builder->SetCurves(ObjectOf<SC_section>(m_curveCollector));
  builder->SetFaces(ObjectOf<SC_collector>(m_faceCollector));
  OM_set_logical(builder, ModlFeatureJA::WrapBuilder::m_associativeAttId, true);
  builder->SetCutLineAngle(cut_line_angle);
  // This starting value stands when the record has no distance tolerance of its own.
  double distance = srfc1[0];
  ask_distance_tolerance_if_exists(&distance);
  OM_set_real(builder, ModlFeatureJA::WrapBuilder::m_distanceToleranceAttId, distance);
  OM_set_real(builder, ModlFeatureJA::WrapBuilder::m_angleToleranceAttId, angle_tol);
  OM_set_int(builder, ModlFeatureJA::WrapBuilder::m_typeAttId, GetType());
  auto* list = ObjectOf<SELECT_OBJECT_list>(builder->m_plane);
  // The tangent face goes before the datum plane. If its reference yields no face, the builder's
  // selection is left as it is.
  if (auto* fref = static_cast<FACE_REFERENCE*>(tangent_face)) {
    int face = 0, target = 0;
    FREF_ask_face_on_top_target(fref, &face, &target);
    if (list && face) list->SetValue(pxlook(face));
  } else if (W::IsDatumPlane(tangent_datum_plane)) {
    if (list) list->SetValue(tangent_datum_plane);
  } else {
    // Also reached when the stored plane is 0, which is then passed on as it is.
    builder->SetSpecifyPlane(tangent_datum_plane);
  }
  return 0;
}

}  // namespace Vorn

extern "C" {

// On success the caller owns the SM_alloc array in curves; on every false return the count is 0
// and the array null.
bool WRAP_BuildCurves(WrapBuilder* builder, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  if (!builder) return false;
  WRAP_work_data_t work{};
  // Declared outside the firewall, so the record outlives the computation and is released on each
  // return below.
  struct Free {
    WRAP_work_data_t* w;
    ~Free() { WRAP_free_work_data(w); }
  } free_work{&work};
  bool made = false;
  // The computations raise errors instead of returning them. A raise stops here before made is
  // set, so the function answers false.
  Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    Vorn::UndoMark<UNDO_WB_invisible> mark("WRAP_BuildCurves");
    if (!mark.is_set()) return mark.error();
    made = BuildCurves(builder, &work);
    // Reached whenever BuildCurves returns, even with false; a raise skips it and the mark ends
    // unkept.
    mark.keep();
    return 0;
  });
  if (!made) return false;
  *count = work.output_count;
  *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * work.output_count));
  // The tags are copied out because the record that holds them is released on return.
  for (int i = 0; i < work.output_count; ++i) (*curves)[i] = work.output_curves[i];
  return true;
}

}  // extern "C"
