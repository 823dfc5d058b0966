// Plane cuts of a sectioning run into "CSDATA" records: curves meet the
// plane surface through the kernel's curve-surface intersection, faces
// through the list interface's surface-face intersection.

#include "docutil/plane_sections.h"

#include <cmath>
#include <vector>

#include "docutil/px.h"
#include "document/es.h"
#include "document/rm.h"
#include "foundry/work_lists.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Scratch = Vorn::ScratchEntities;

// A plane record's origin and normal.
struct PlaneRecord {
  double origin[3];
  double normal[3];
};

// Each record is twelve numbers, of which the first three are the origin and the last three the
// normal. Success means exactly n_planes entries were added to an empty vector, which is why
// callers index up to n_planes without a further check.
int read_planes(int plane_list, int n_planes, std::vector<PlaneRecord>* planes) {
  if (int code = wf243(plane_list)) return code;
  for (int i = 0; i < n_planes; ++i) {
    double record[12];
    if (int code = wf213(plane_list, 12, record)) return code;
    planes->push_back({{record[0], record[1], record[2]}, {record[9], record[10], record[11]}});
  }
  return 0;
}

// A free kernel curve of a curve entity over its whole range.
int kernel_curve_of(tag_t curve, Scratch* made, int* kernel, VX_INTERVAL_s* bounds) {
  const Vorn::CurveRecord record(evcrvu(curve));
  if (!record) return VX_ERROR_wrong_class;
  int error = 0;
  BCURVE_DATA* data = em0960(record.get(), 1, &error);
  if (!data) return VX_ERROR_wrong_class;
  const int code = kfp_bcurve_to_kernel(data, kernel);
  // Released before the code is tested, so the data is freed on failure too.
  ev0952(data);
  if (code) return code;
  // The new curve goes to the caller's Scratch, not a local one, because the caller goes on using
  // it after this returns.
  made->add(*kernel);
  return VX_CURVE_ask_interval(*kernel, bounds);
}

// A point entity at each crossing of the kernel curve over the bounds with
// the plane, each written as a record under the object.
int cut_curve(int kernel, VX_INTERVAL_s bounds, tag_t object, int plane_number, const PlaneRecord& plane,
              int result_list, int* count) {
  // Holds just this plane's surface; the curve being cut stays with the caller and serves the next
  // plane.
  Scratch made;
  int surface = 0;
  if (int code = pxplsu(plane.origin, plane.normal, &surface)) return code;
  made.add(surface);
  Vorn::SurfaceCurveHits hits;
  if (int code = VX_SURF_intersect_curve(surface, kernel, bounds, &hits.n, hits.points.out(),
                                         hits.uvs.out(), hits.params.out(), hits.types.out()))
    return code;
  double precision = 0.0;
  VX_SESSION_ask_precision(&precision);
  std::vector<double> kept;  // part-unit points already written
  for (int i = 0; i < hits.n; ++i) {
    // pxsfac[1] takes kernel lengths to part units, and pxsfac[0] takes them back for the
    // comparison below.
    const double p[3] = {hits.points[i].x * pxsfac[1], hits.points[i].y * pxsfac[1], hits.points[i].z * pxsfac[1]};
    bool seen = false;
    for (size_t k = 0; k + 2 < kept.size() && !seen; k += 3) {
      const double d[3] = {p[0] - kept[k], p[1] - kept[k + 1], p[2] - kept[k + 2]};
      // Hits closer than ten times the session precision count as one, measured in kernel units. A
      // precision of 1e-8 merges points within 1e-7, such as a closed curve's seam found at both
      // ends of its range.
      seen = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) * pxsfac[0] <= 10.0 * precision;
    }
    if (seen) continue;
    kept.insert(kept.end(), p, p + 3);
    tag_t point = 0;
    if (int code = ES_create_point(p, &point)) return code;
    // A point has no extent, so both halves of the six coordinates hold the same position.
    PS_result_t r{*count + 1, object, PS_result_point, plane_number, point, {p[0], p[1], p[2], p[0], p[1], p[2]}};
    if (int code = ps019(result_list, &r)) return code;
    // Raised only once the record is written, so the numbers have no gaps and run on from plane to
    // plane. The count is never zeroed here: the caller supplies its starting value.
    ++*count;
  }
  return 0;
}

// A curve entity (part units) of a free kernel curve; 0 when it has no data.
tag_t curve_entity_of(int kernel) {
  // The kernel tag is passed directly as a curve tag, so kernel curves are read the same way as
  // part curves.
  const Vorn::CurveRecord record(evcrvu(static_cast<tag_t>(kernel)));
  if (!record) return 0;
  int error = 0;
  BCURVE_DATA* data = em0960(record.get(), 1, &error);
  if (!data) return 0;
  const tag_t t = BC_generate_eid(nullptr, data, 0);
  ev0952(data);
  return t;
}

}  // namespace

extern "C" {

// Writes five integers and then six doubles. ps018 reads them back in this same order, so a change
// to one needs the same change in the other.
int ps019(int list, const PS_result_t* r) {
  if (!r) return WF_ERR_bad_argument;
  const int ints[5] = {r->number, static_cast<int>(r->object), r->kind, r->plane, static_cast<int>(r->result)};
  if (int code = wf222(list, 5, ints)) return code;
  return wf223(list, 6, r->points);
}

int ps018(int list, PS_result_t* r) {
  if (!r) return WF_ERR_bad_argument;
  int ints[5];
  if (int code = wf212(list, 5, ints)) return code;
  // The integer fields of r are filled only after both reads succeed.
  if (int code = wf213(list, 6, r->points)) return code;
  r->number = ints[0];
  r->object = static_cast<tag_t>(ints[1]);
  r->kind = ints[2];
  r->plane = ints[3];
  r->result = static_cast<tag_t>(ints[4]);
  return 0;
}

// Cuts one curve with a single plane given directly instead of through a list; plane_number goes
// into the records unchanged.
int ps101(tag_t curve, int plane_number, int result_list, const double origin[3], const double normal[3], int version,
          logical in_occurrence, int* count) {
  (void)version, (void)in_occurrence;
  Scratch made;
  int kernel = 0;
  VX_INTERVAL_s bounds{0, 0};
  if (int code = kernel_curve_of(curve, &made, &kernel, &bounds)) return code;
  const PlaneRecord plane{{origin[0], origin[1], origin[2]}, {normal[0], normal[1], normal[2]}};
  return cut_curve(kernel, bounds, curve, plane_number, plane, result_list, count);
}

int ps118(int plane_list, int result_list, tag_t curve, int n_planes, int version, logical in_occurrence, int* count) {
  (void)version, (void)in_occurrence;
  std::vector<PlaneRecord> planes;
  if (int code = read_planes(plane_list, n_planes, &planes)) return code;
  Scratch made;
  int kernel = 0;
  VX_INTERVAL_s bounds{0, 0};
  // Converted once, outside the loop, and cut by every plane in turn.
  if (int code = kernel_curve_of(curve, &made, &kernel, &bounds)) return code;
  // Plane numbers in the records start at 1, while the vector starts at 0.
  for (int i = 0; i < n_planes; ++i)
    if (int code = cut_curve(kernel, bounds, curve, i + 1, planes[i], result_list, count)) return code;
  return 0;
}

int ps122(int plane_list, int result_list, tag_t object, int n_planes, logical in_occurrence, int* count) {
  (void)in_occurrence;
  // An object that is not an edge, or an edge without a kernel tag or curve, is no error: it
  // returns 0 and leaves the count alone.
  if (!ES_solid_is_an_edge(object)) return 0;
  const int edge = static_cast<int>(ES_solid_ask_kernvex_tag(object));
  if (!edge) return 0;
  int curve = 0, cls = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s bounds{0, 0};
  logical sense = true;
  // This is the edge's own curve, not one made here, so it is not added to a Scratch. The bounds
  // limit the cut to the edge's part of the curve.
  if (int code = VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &bounds, &sense)) return code;
  if (!curve) return 0;
  std::vector<PlaneRecord> planes;
  if (int code = read_planes(plane_list, n_planes, &planes)) return code;
  for (int i = 0; i < n_planes; ++i)
    if (int code = cut_curve(curve, bounds, object, i + 1, planes[i], result_list, count)) return code;
  return 0;
}

}  // extern "C"

int ps130f(int associative, logical in_occurrence, int object_list, int plane_list, int result_list, int object_count,
           int n_planes, int result_number, int plane_type, int join_type, int faceted_seen, double tol, int* added,
           std::vector<tag_t>* result_tags) {
  (void)associative, (void)in_occurrence, (void)plane_type, (void)join_type, (void)faceted_seen, (void)tol;
  *added = 0;
  std::vector<tag_t> faces;
  if (int code = wf243(object_list)) return code;
  for (int i = 0; i < object_count; ++i) {
    tag_t object = 0;
    if (int code = wf215(object_list, 1, &object)) return code;
    // Objects other than faces, and faces without a kernel tag, are passed over silently.
    if (ES_solid_is_a_face(object) && ES_solid_ask_kernvex_tag(object)) faces.push_back(object);
  }
  if (faces.empty()) return 0;
  std::vector<PlaneRecord> planes;
  if (int code = read_planes(plane_list, n_planes, &planes)) return code;
  // result_number is the last number already used: with 4, the first two curves become records 5
  // and 6 and added ends at 2.
  int number = result_number;
  for (int i = 0; i < n_planes; ++i) {
    // One surface per plane, shared by all the faces and held for that pass of the loop.
    Scratch made;
    int surface = 0;
    if (int code = pxplsu(planes[i].origin, planes[i].normal, &surface)) return code;
    made.add(surface);
    for (tag_t face : faces) {
      const int kernel_face = static_cast<int>(ES_solid_ask_kernvex_tag(face));
      // points, curves and kinds receive list tags, not values. Only the curves are turned into
      // records.
      int n_points = 0, points = 0, n_curves = 0, curves = 0, kinds = 0;
      if (int code = KI_insufa(surface, kernel_face, 0, nullptr, nullptr, &n_points, &points, &n_curves, &curves,
                               &kinds))
        return code;
      std::vector<int> kernel(n_curves > 0 ? n_curves : 0);
      int code = n_curves > 0 ? KI_gttgli(curves, 1, n_curves, kernel.data()) : 0;
      // Takes the kernel curves before any return below, since the entities are built from
      // separate B-curve data.
      Scratch cut;
      for (int c : kernel) cut.add(c);
      // The lists are deleted before the code is looked at, so a failed read of the curves does
      // not leave them behind.
      for (int list : {points, curves, kinds})
        if (list) KI_delist(list);
      if (code) return code;
      for (int c : kernel) {
        const tag_t entity = curve_entity_of(c);
        // A curve without data is skipped before the number is raised, so the records stay
        // consecutively numbered.
        if (!entity) continue;
        // A curve record has no single point to give, so the plane's origin fills both halves of
        // the coordinates.
        PS_result_t r{number + 1, face, PS_result_curve, i + 1, entity,
                      {planes[i].origin[0], planes[i].origin[1], planes[i].origin[2], planes[i].origin[0],
                       planes[i].origin[1], planes[i].origin[2]}};
        if ((code = ps019(result_list, &r)) != 0) return code;
        ++number;
        ++*added;
        if (result_tags) result_tags->push_back(entity);
      }
    }
  }
  return 0;
}
