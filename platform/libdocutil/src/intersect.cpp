// Face intersections: the faces are copied into sheets and imprinted on each
// other; the edges the imprint leaves on the first copy are the curves. A
// curve meets a face through the kernel's curve-surface intersection, kept
// where it lies on the face.

#include <cmath>
#include <memory>
#include <vector>

#include "docutil/crv.h"
#include "docutil/px.h"
#include "document/es.h"
#include "foundry/errors.h"
#include "kernel_class.h"
#include "ledger/ki.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

// Scratch bodies and curves, deleted however the call ends unless kept.
using Scratch = Vorn::ScratchEntities;

// Kernel face of a solid face entity, or the tag itself when it is a kernel face.
int kernel_face(tag_t tag) {
  if (tag_t k = ES_solid_ask_kernvex_tag(tag); k != 0 && ES_solid_is_a_face(tag)) return static_cast<int>(k);
  if (tag >= (1u << 30)) return 0;
  return docutil_detail::live_kernel_class(static_cast<int>(tag)) == VX_CLASS_face ? static_cast<int>(tag) : 0;
}

// Free B-curves of the edges, bounded by them, as a new tag list.
int curves_of_edges(const std::vector<int>& edges, int* n_curves, int* list) {
  double precision = 0.0;
  VX_SESSION_ask_precision(&precision);
  Scratch made;
  for (int edge : edges) {
    int curve = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s interval{0, 0};
    logical sense = true;
    if (int code = VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &interval, &sense)) return code;
    int bounded = 0;
    logical exact = false;
    if (int code = VX_CURVE_make_bcurve(curve, interval, false, false, precision, &bounded, &exact)) return code;
    made.add(bounded);
  }
  int handle = 0;
  if (int code = KI_crlist(KI_list_tag_c, &handle)) return code;
  if (!made.entities().empty()) {
    if (int code = KI_pttgli(handle, 0, static_cast<int>(made.entities().size()), made.entities().data())) {
      KI_delist(handle);
      return code;
    }
  }
  *n_curves = static_cast<int>(made.entities().size());
  *list = handle;
  made.release();
  return 0;
}

// Imprints the tool sheet on the target sheet; the new edges of the target.
int imprint_edges(int target, int tool, std::vector<int>* edges) {
  VX_BODY_imprint_body_o_s options = VX_BODY_imprint_body_o_m;
  VX_imprint_r_s imprint{};
  if (int code = VX_BODY_imprint_body(target, tool, &options, &imprint)) return code;
  edges->assign(imprint.target_edges, imprint.target_edges + imprint.n_target_edges);
  VX_imprint_r_f(&imprint);
  return 0;
}

// --- a curve and a face -----------------------------------------------------

using Vorn::CurveRecord;

struct SurfFree {
  void operator()(SURF* s) const { evsrff(s); }
};

// What the curve is searched against: a face within its boundary, or the
// unbounded plane of a plane or datum plane entity (origin and rows X, Y, Z
// in part units).
struct FaceTarget {
  int face = 0;
  double origin[3] = {0, 0, 0};
  Vorn::Math::Orientation frame = {};
};

bool TargetOf(tag_t object, FaceTarget* t) {
  if ((t->face = kernel_face(object)) != 0) return true;
  if (!RM_is_entity(object)) return false;
  const int type = RM_ask_entity_type(object);
  if (type != RM_type_plane && type != RM_type_datum_plane) return false;
  double normal[3];
  return ES_ask_plane_data(object, t->origin, normal) == 0 && ES_ask_matrix_values_of_entity(object, t->frame.m) == 0;
}

// The curve as searched: a line or a circle extended when asked (the line
// across the kernel's whole space, the arc to its circle); any other curve
// over its own range.
struct Searched {
  CurveRecord record;
  bool line = false;
  double start[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
  double length = 0.0;  // of the record's range, part units
};

bool SearchedOf(tag_t curve, bool extend, Searched* s) {
  CurveRecord given(evcrvu(curve));
  if (!given) return false;
  double end[3];
  if (EVC_ask_line_data(given.get(), s->start, end, s->direction) == 0) {
    s->line = true;
    s->length = h301(s->start, end);
    s->record = std::move(given);
    return true;
  }
  EVC_arc_data_s arc;
  if (extend && EVC_ask_arc_data(given.get(), &arc) == 0) {
    s->record.reset(EVC_create_arc(arc.centre, arc.x_axis, arc.y_axis, arc.radius, arc.start_angle,
                                   arc.start_angle + 2.0 * M_PI));
    return static_cast<bool>(s->record);
  }
  s->record = std::move(given);
  return true;
}

// The kernel curve of the searched curve and the interval to search.
int KernelCurveOf(const Searched& s, bool extend, Scratch* made, int* curve, VX_INTERVAL_s* bounds) {
  if (s.line) {
    const double k = pxsfac[0];
    VX_LINE_sf_s sf{};
    sf.position = VX_VECTOR_s{s.start[0] * k, s.start[1] * k, s.start[2] * k};
    sf.direction = VX_VECTOR_s{s.direction[0], s.direction[1], s.direction[2]};
    if (int code = VX_LINE_create(&sf, curve)) return code;
    made->add(*curve);
    if (extend) return VX_CURVE_ask_interval(*curve, bounds);
    *bounds = VX_INTERVAL_s{0.0, s.length * k};
    return 0;
  }
  int error = 0;
  BCURVE_DATA* data = em0960(s.record.get(), 1, &error);
  if (!data) return VX_ERROR_wrong_class;
  const int code = kfp_bcurve_to_kernel(data, curve);
  ev0952(data);
  if (code) return code;
  made->add(*curve);
  return VX_CURVE_ask_interval(*curve, bounds);
}

// The hit nearest the help point of the curve (extended when asked) and the
// face; 1 when they do not meet.
int CurveFaceHit(tag_t curve, tag_t object, const double help[3], bool extend, double point[3], double* t,
                 double uv[2]) {
  if (!help || !point) return VX_ERROR_bad_value;
  return Vorn::Error::KernelCode([&]() -> int {
    FaceTarget target;
    Searched searched;
    if (!TargetOf(object, &target) || !SearchedOf(curve, extend, &searched)) return VX_ERROR_wrong_class;
    Scratch made;
    int surf = 0;
    if (target.face) {
      if (int code = VX_FACE_ask_surf(target.face, &surf)) return code;
    } else {
      if (int code = pxplsu(target.origin, target.frame.z(), &surf)) return code;
      made.add(surf);
    }
    int kernel_curve = 0;
    VX_INTERVAL_s bounds{0, 0};
    if (int code = KernelCurveOf(searched, extend, &made, &kernel_curve, &bounds)) return code;
    Vorn::SurfaceCurveHits hits;
    if (int code = VX_SURF_intersect_curve(surf, kernel_curve, bounds, &hits.n, hits.points.out(),
                                           hits.uvs.out(), hits.params.out(), hits.types.out()))
      return code;
    std::vector<int> on(hits.n > 0 ? hits.n : 1, 1);
    if (target.face && hits.n > 0) {
      const VX_FACE_contains_vectors_o_s options = VX_FACE_contains_vectors_o_m;
      if (int code = VX_FACE_contains_vectors(target.face, &options, hits.n, hits.uvs.get(), on.data())) return code;
    }
    int best = -1;
    double nearest = HUGE_VAL;
    for (int i = 0; i < hits.n; ++i) {
      if (!on[i]) continue;
      const double p[3] = {hits.points[i].x * pxsfac[1], hits.points[i].y * pxsfac[1], hits.points[i].z * pxsfac[1]};
      const double d[3] = {p[0] - help[0], p[1] - help[1], p[2] - help[2]};
      const double distance = Vorn::Math::dot(d, d);
      if (distance < nearest) {
        nearest = distance;
        best = i;
        point[0] = p[0], point[1] = p[1], point[2] = p[2];
      }
    }
    if (best < 0) return 1;
    if (t) {
      double foot[3];
      if (searched.line) {
        double limits[2];
        evcrvp(searched.record.get(), limits);
        const double s = hits.params[best] * pxsfac[1];
        *t = searched.length > 0.0 ? limits[0] + (limits[1] - limits[0]) * s / searched.length : limits[0];
      } else if (EVC_ask_closest_point(searched.record.get(), point, 1, t, foot) != 0) {
        *t = 0.0;
      }
    }
    if (uv) {
      if (target.face) {
        // The parameters of the face's surface record (the kernel's, scaled).
        std::unique_ptr<SURF, SurfFree> record(EVC_surface_of_kernel_tag(target.face));
        const double su = record ? record->scale[0] : 1.0, sv = record ? record->scale[1] : 1.0;
        uv[0] = hits.uvs[best].u * su;
        uv[1] = hits.uvs[best].v * sv;
      } else {
        const double d[3] = {point[0] - target.origin[0], point[1] - target.origin[1], point[2] - target.origin[2]};
        uv[0] = Vorn::Math::dot(d, target.frame.x());
        uv[1] = Vorn::Math::dot(d, target.frame.y());
      }
    }
    return 0;
  });
}

}  // namespace

extern "C" {

int PX_intersect_edge_and_face(tag_t curve, tag_t face, const double help[3], double point[3], double* t,
                               double uv[2]) {
  return CurveFaceHit(curve, face, help, false, point, t, uv);
}

int CRV_int_ext_curve_and_face(tag_t curve, tag_t face, const double help[3], double point[3], double* t,
                               double uv[2]) {
  return CurveFaceHit(curve, face, help, true, point, t, uv);
}

int PX_int_face_and_face(tag_t first, tag_t second, int n_options, const int* options, int* n_curves,
                         int* curves) {
  if (!n_curves || !curves || n_options != 0) return VX_ERROR_bad_value;
  *n_curves = 0;
  *curves = 0;
  const int a = kernel_face(first), b = kernel_face(second);
  if (a == 0 || b == 0) return VX_ERROR_wrong_class;
  Scratch sheets;
  int target = 0, tool = 0;
  if (int code = VX_FACE_make_sheet_body(1, &a, &target)) return code;
  sheets.add(target);
  if (int code = VX_FACE_make_sheet_body(1, &b, &tool)) return code;
  sheets.add(tool);
  std::vector<int> edges;
  if (int code = imprint_edges(target, tool, &edges)) return code;
  return curves_of_edges(edges, n_curves, curves);
}

int PX_int_face_and_surf(tag_t face, int surface, int n_options, const int* options, int* n_curves, int* curves) {
  if (!n_curves || !curves || n_options != 0) return VX_ERROR_bad_value;
  *n_curves = 0;
  *curves = 0;
  const int f = kernel_face(face);
  if (f == 0) return VX_ERROR_wrong_class;
  int n_points = 0, points = 0, kinds = 0;
  if (int code = KI_insufa(surface, f, 0, nullptr, nullptr, &n_points, &points, n_curves, curves, &kinds)) return code;
  KI_delist(points);
  KI_delist(kinds);
  return 0;
}

}  // extern "C"
