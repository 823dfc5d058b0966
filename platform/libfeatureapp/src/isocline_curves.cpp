// Isocline curves of a face, traced by the kernel's isocline imprint on a
// sheet copy of the face; the new edges become curve entities (as traced,
// B-curves of degree at most 5, or rebuilt with the re-interpolation setting's degree
// and segments) and the copy goes.

#include "featureapp/isocline_curves.h"

#include <vector>

#include "docutil/curve_entity.h"
#include "docutil/shortest_path_curves.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/rebuild.h"
#include "reckon/reint.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"

namespace {

// Spans an output of type 1 may take to come within the tolerance.
constexpr int kIsoclineQuinticSpans = 64;

// The curve entity of a traced curve by the output type: 0 as traced; 1 a
// B-curve of degree at most 5 within the tolerance; 2 rebuilt with the maximum degree
// and segments of the re-interpolation setting (its status is the rebuild's
// last status). 0 when none is made.
tag_t IsoclineOutputCurve(const OZ_CURVE_struct_s* record, int output_type, double tolerance) {
  if (output_type == 1 || output_type == 2) {
    int degree = 5, segments = kIsoclineQuinticSpans;
    if (output_type == 2) {
      KFP_reint_t setting{};
      kfp_ask_reint_version(&setting);
      const bool rebuild = setting.ints[0] == 4 && setting.ints[1] > 0 && setting.ints[2] > 0;
      degree = rebuild ? setting.ints[1] : 7;
      segments = rebuild ? setting.ints[2] : 1;
    }
    BC_rebuild_s report{};
    const Vorn::BCurveData data(bc_rebuild_a_curve(record, degree, segments, tolerance, 0.0, &report));
    return data ? k0990c(data.get()) : 0;
  }
  tag_t curve = 0;
  int failed = 0;
  kcrvev(record, &curve, &failed);
  return curve;
}

}  // namespace

extern "C" void SRFCRV_create_isocline_curves(tag_t face, const VX_VECTOR_s* direction, double angle,
                                              double tolerance, int output_type, int /*version*/, tag_t** curves,
                                              int* count, int* error) {
  if (curves) *curves = nullptr;
  if (count) *count = 0;
  if (error) *error = 0;
  int kernel_face = static_cast<int>(face);
  int type = 0, subtype = 0;
  if (RM_ask_entity_type_and_subtype(face, &type, &subtype) == 0)
    kernel_face = type == RM_type_solid && subtype == RM_solid_face ? static_cast<int>(ES_solid_ask_kernvex_tag(face))
                                                                     : 0;
  std::vector<tag_t> made;
  const int code = Vorn::Error::KernelCode([&]() -> int {
    logical known = false;
    if (!direction || !kernel_face || VX_ENTITY_is(kernel_face, &known) != 0 || !known) return VX_ERROR_bad_value;
    const VX_FACE_make_sheet_bodies_o_s sheet_options = {2, true, false, 23981, 23991};
    int n_bodies = 0;
    Vorn::KernelArray<int> bodies;
    if (const int c = VX_FACE_make_sheet_bodies(1, &kernel_face, &sheet_options, &n_bodies, bodies.out(), nullptr))
      return c;
    Vorn::ScratchEntities sheets;
    for (int i = 0; i < n_bodies; ++i) sheets.add(bodies.get()[i]);
    for (int i = 0; i < n_bodies; ++i) {
      int n_faces = 0;
      Vorn::KernelArray<int> faces;
      if (const int c = VX_BODY_ask_faces(bodies.get()[i], &n_faces, faces.out())) return c;
      const VX_FACE_imprint_cus_isoclin_o_s options = VX_FACE_imprint_cus_isoclin_o_m;
      int n_edges = 0;
      Vorn::KernelArray<int> edges;
      if (const int c = VX_FACE_imprint_cus_isoclin(n_faces, faces.get(), direction, angle, tolerance * pxsfac[0],
                                                    &options, &n_edges, edges.out()))
        return c;
      const double tolerances[2] = {tolerance > 0.0 ? tolerance : srfc1[0], srfc1[1]};
      for (int e = 0; e < n_edges; ++e) {
        // The edge's kernel curve goes on every path (a failed delete is
        // tried again by the owner).
        tag_t free_curve = 0;
        const int got = kfp_kv_edge(edges.get()[e], tolerances, &free_curve);
        const Vorn::ScratchEntity held(static_cast<int>(free_curve));
        if (got != 0 || !free_curve) continue;
        const Vorn::CurveRecord record(evcrvu(free_curve));
        const tag_t curve = record ? IsoclineOutputCurve(record.get(), output_type, tolerances[0]) : 0;
        if (curve) made.push_back(curve);
      }
    }
    return 0;
  });
  if (code != 0) {
    // Nothing is handed out on failure.
    if (error) *error = code;
    for (tag_t t : made) UPDATE_delete_objects_immediately(1, &t);
    return;
  }
  if (count) *count = static_cast<int>(made.size());
  if (curves && !made.empty()) {
    *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * made.size()));
    for (size_t i = 0; i < made.size(); ++i) (*curves)[i] = made[i];
  }
}
