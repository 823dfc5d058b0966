// Offset-in-face queries: the faces of a collector or body, the body of a
// curve or section, datum planes, sections and their outputs, the reference
// point and the default offset.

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

namespace {

// A kernel body of a solid entity's faces, when it has one.
int OcfKernelOfEntity(tag_t entity) { return entity ? static_cast<int>(ES_solid_ask_kernvex_tag(entity)) : 0; }

}  // namespace

extern "C" {

// Only face references among the collector's inputs count; other kinds are passed over. The return
// code is 0 in all cases, so a caller learns from the count that nothing was found, and the array
// is then null. Otherwise it comes from SM_alloc and is the caller's to free.
int OCF_get_faces(Vorn::SC_collector* collector, int* count, int** faces) {
  *count = 0;
  *faces = nullptr;
  if (!collector) return 0;
  int n = 0;
  Vorn::PoolArray<tag_t> inputs;
  SC_collector_ask_inputs(collector, &n, inputs.out());
  std::vector<int> out;
  for (int i = 0; i < n; ++i) {
    OM_object_t* o = TAG_ask_pointer_of_tag(inputs[i]);
    if (!o || !OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCE::ThisClassId)) continue;
    int face = 0;
    FREF_ask_face_of_fref_1(static_cast<Vorn::FACE_REFERENCE*>(o), 0, 0, &face);
    // A reference that resolves to no kernel face leaves 0 here and is dropped, so the count can
    // be lower than the number of inputs.
    if (face) out.push_back(face);
  }
  if (out.empty()) return 0;
  *count = static_cast<int>(out.size());
  *faces = static_cast<int*>(SM_alloc(out.size() * sizeof(int)));
  std::copy(out.begin(), out.end(), *faces);
  return 0;
}

// An entity without a kernel body gives OCF_ERR_no_kernel_body and leaves both outputs unwritten,
// so a caller sets them beforehand or tests the code. A failing kernel call is raised, not
// returned.
int OCF_ask_body_faces(tag_t body, int* count, int** faces) {
  const int kernel = OcfKernelOfEntity(body);
  if (!kernel) return OCF_ERR_no_kernel_body;
  ocf::Kernel(VX_BODY_ask_faces(kernel, count, faces), "VX_BODY_ask_faces");
  return 0;
}

// The first input that leads to a body decides, in the collector's order; the bodies of later
// inputs are not compared with it.
tag_t OCF_get_face_collector_body(Vorn::SC_collector* collector) {
  if (!collector) return 0;
  int n = 0;
  Vorn::PoolArray<tag_t> inputs;
  SC_collector_ask_inputs(collector, &n, inputs.out());
  for (int i = 0; i < n; ++i) {
    OM_object_t* o = TAG_ask_pointer_of_tag(inputs[i]);
    if (!o) continue;
    if (OM_is_subclass(OM_ask_object_class(o), Vorn::CM_reference::ThisClassId)) {
      // A reference without a bref, or whose bref gives no body, does not end the search: the loop
      // goes on to the next input.
      if (OM_object_t* bref = CM_reference_ask_bref(static_cast<Vorn::CM_reference*>(o)))
        if (const tag_t body = BREF_ask_wbeid_of_bref(bref)) return body;
    } else if (ES_solid_is_a_body(inputs[i])) {
      return inputs[i];
    }
  }
  return 0;
}

// The body is found only through a CM_reference. A null tag, a dead tag or an object of another
// class leaves the output at 0, which is the sole sign of failure.
void OCF_infer_body(tag_t curve, tag_t* body) {
  *body = 0;
  OM_object_t* o = curve ? TAG_ask_pointer_of_tag(curve) : nullptr;
  if (!o) return;
  if (OM_is_subclass(OM_ask_object_class(o), Vorn::CM_reference::ThisClassId)) {
    if (OM_object_t* bref = CM_reference_ask_bref(static_cast<Vorn::CM_reference*>(o)))
      *body = BREF_ask_wbeid_of_bref(bref);
  }
}

void OCF_infer_body_for_section(Vorn::SC_section* section, tag_t* body) {
  *body = 0;
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  Vorn::PoolArray<logical> reversed;
  if (!section || SC_section_ask_output_curves(section, &n, curves.out(), reversed.out()) != 0) return;
  // The loop ends at the first output curve that has a body, so curves without one, such as those
  // that are no references, are skipped.
  for (int i = 0; i < n && !*body; ++i) OCF_infer_body(curves[i], body);
}

// True only for a collector with exactly one input, so a datum plane picked together with a face
// is not reported. The plane output may be null, as when OCF_update_AOCS_options needs just the
// yes or no.
bool OCF_is_datum_plane(Vorn::SC_collector* collector, tag_t* plane) {
  if (plane) *plane = 0;
  if (!collector) return false;
  int n = 0;
  Vorn::PoolArray<tag_t> inputs;
  SC_collector_ask_inputs(collector, &n, inputs.out());
  if (n != 1) return false;
  OM_object_t* o = TAG_ask_pointer_of_tag(inputs[0]);
  tag_t entity = inputs[0];
  if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCE::ThisClassId)) {
    tag_t dplane = 0;
    // A datum plane can come in as a face reference. Its own tag then takes the place of the
    // reference's tag, because the entity type test below has to see the plane itself.
    if (DATUM_is_a_datum_fref(static_cast<Vorn::FACE_REFERENCE*>(o), &dplane) && dplane) entity = dplane;
  }
  if (!RM_is_entity(entity) || RM_ask_entity_type(entity) != RM_type_datum_plane) return false;
  if (plane) *plane = entity;
  return true;
}

// The point is returned in kernel units. The normal is a direction and is not scaled. A null plane
// gives zeros for both.
void OCF_get_plane_data(tag_t plane, double point[3], double normal[3]) {
  for (int i = 0; i < 3; ++i) point[i] = normal[i] = 0.0;
  if (!plane) return;
  DPLANE_ask_direction(plane, normal);
  DPLANE_ask_point(plane, point);
  for (int i = 0; i < 3; ++i) point[i] *= ocf::ToKernel();
}

Vorn::SC_section* OCF_create_section(int count, const tag_t* tags, double first, double second, double third) {
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(CONTEXT_ask_work_part(), first, second, third);
  if (!section) return nullptr;
  for (int i = 0; i < count; ++i) SC_section_add_input(section, tags[i]);
  return section;
}

// A section of several loops counts as open, even when each loop is closed by itself.
bool OCF_section_is_closed(Vorn::SC_section* section) {
  if (!section) return false;
  int n = 0;
  Vorn::PoolArray<Vorn::SC_loop*> loops;
  if (SC_section_ask_loops(section, &n, loops.out()) != 0 || n != 1) return false;
  return loops[0]->IsClosed();
}

void OCF_section_ask_output_entities(Vorn::SC_section* section, int* count, tag_t** curves, bool** reversed) {
  *count = 0;
  *curves = nullptr;
  *reversed = nullptr;
  if (!section) return;
  int n = 0;
  Vorn::PoolArray<tag_t> c;
  Vorn::PoolArray<logical> r;
  // A failed query and an empty section look the same to the caller: count 0 and two null arrays.
  // Otherwise both arrays pass to the caller.
  if (SC_section_ask_output_curves(section, &n, c.out(), r.out()) != 0 || n == 0) return;
  *count = n;
  *curves = c.release();
  *reversed = static_cast<bool*>(SM_alloc(n * sizeof(bool)));
  // The section reports its flags as logical while the caller gets bool, so they are converted one
  // by one into a block of their own.
  for (int i = 0; i < n; ++i) (*reversed)[i] = r[i] != 0;
}

// Both points are in part units; the search itself runs in kernel units over all curves of the
// result at once. The nearest point is written only when true is returned.
bool offset_ask_reference_point(OCF_result_curves_s* result, const double point[3], double nearest[3]) {
  if (!result || result->curves.empty()) return false;
  const VX_VECTOR_s p{point[0] * ocf::ToKernel(), point[1] * ocf::ToKernel(), point[2] * ocf::ToKernel()};
  int found = 0;
  VX_range_1_r_s r{};
  ocf::Kernel(VX_GEOM_range_array_vector(static_cast<int>(result->curves.size()), result->curves.data(), &p, nullptr,
                                         &found, &r),
              "VX_GEOM_range_array_vector");
  if (found != VX_range_result_found_c) return false;
  nearest[0] = r.end.vector.x * ocf::ToPart();
  nearest[1] = r.end.vector.y * ocf::ToPart();
  nearest[2] = r.end.vector.z * ocf::ToPart();
  return true;
}

// The fixed length is in kernel units. With a ToPart factor of 1000 the result is 25.4.
double OCF_ask_default_offset(void) { return 0.0254 * ocf::ToPart(); }

// Looks at the middle of each projected piece and takes a quarter of the room its face leaves in
// the offset direction. The smallest value wins, with 0.0254 in kernel units as upper limit. Room
// of 0.04 gives 0.01; room of 0.2 gives 0.05, which leaves 0.0254 in place.
double OCF_ask_default_offset_1(OCF_data_set_s* data_set) {
  const OCF_projected_string_s* p = data_set ? data_set->projection : nullptr;
  if (!p || p->count == 0) return OCF_ask_default_offset();
  // Side 1 reads the arrays at index 0, any other value at index 1.
  const int side = data_set->side == 1 ? 0 : 1;
  double v = 0.0254;
  const double tol = ocf::DistanceTolMetres();
  for (int i = 0; i < p->count; ++i) {
    const int curve = p->side_curves[side] ? p->side_curves[side][i] : 0;
    const int face = p->faces[side] ? p->faces[side][i] : 0;
    if (!curve || !face) continue;
    VX_INTERVAL_s iv{};
    ocf::Kernel(VX_CURVE_ask_interval(curve, &iv), "VX_CURVE_ask_interval");
    VX_VECTOR_s at, tangent;
    ocf::Kernel(VX_CURVE_eval_with_tangent(curve, 0.5 * (iv.low + iv.high), &at, &tangent), "VX_CURVE_eval");
    // Turning the tangent for index 1 turns the cross product below as well, so the room is
    // measured on the other side of the curve.
    if (side == 1) tangent = VX_VECTOR_s{-tangent.x, -tangent.y, -tangent.z};
    int found = 0;
    VX_range_1_r_s r{};
    ocf::Kernel(VX_TOPOL_range_vector(face, &at, nullptr, &found, &r), "VX_TOPOL_range_vector");
    if (found != VX_range_result_found_c) continue;
    int surf = 0;
    logical same = true;
    ocf::Kernel(VX_FACE_ask_oriented_surf(face, &surf, &same), "VX_FACE_ask_oriented_surf");
    VX_VECTOR_s pts[3], n{};
    ocf::Kernel(VX_SURF_eval_with_normal(surf, VX_UV_s{r.end.parameters[0], r.end.parameters[1]}, 0, 0, false, pts,
                                         &n),
                "VX_SURF_eval_with_normal");
    Vorn::Math::Vector3 nn{n.x, n.y, n.z}, t{tangent.x, tangent.y, tangent.z}, d{0, 0, 0};
    // The evaluated normal belongs to the surface; a face of opposite sense needs it turned to get
    // the face normal.
    if (!same) nn = -nn;
    Vorn::Math::unit(t, 1e-14, &t);
    // A normal parallel to the tangent gives no offset direction, so the piece has no say in the
    // result.
    if (!Vorn::Math::unit(Vorn::Math::cross(nn, t), 1e-14, &d)) continue;
    const VX_VECTOR_s d1{d.x, d.y, d.z}, d2{nn.x, nn.y, nn.z}, d3{t.x, t.y, t.z};
    VX_VECTOR_s e{};
    ocf::Kernel(VX_FACE_find_extreme(face, &d1, &d2, &d3, &e), "VX_FACE_find_extreme");
    // Only the part of the distance that lies along d counts, not the straight distance to the
    // extreme point.
    const double candidate =
        std::fabs((at.x - e.x) * d.x + (at.y - e.y) * d.y + (at.z - e.z) * d.z) * 0.25;
    v = std::min(v, candidate);
    // A face that ends at the curve would give a default near zero. With a tolerance of 1e-5, a
    // candidate of 2e-6 becomes 1e-4.
    if (v < tol) v = 10.0 * tol;
  }
  return v * ocf::ToPart();
}

}  // extern "C"
