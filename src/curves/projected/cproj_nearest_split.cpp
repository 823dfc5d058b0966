// Splitting of projected curves for the nearest selection: at the crossings
// of the input curve with the target face, at the lines along the
// projection vector through the ends of all output curves, and at the
// crossings with the other targets.

#include <vector>

#include "curves/projected/cproj_curve_tools.h"
#include "curves/projected/cproj_nearest.h"
#include "datums/datum_queries.h"
#include "docshape/intersect.h"
#include "docutil/crv_length.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featureapp/isocline_curves.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "presets/presets.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace {

// Cuts working-list entries in two passes of one pattern: gather cut points for an entry, hand
// them to CPROJ_split_curve_at_points, and list the pieces under the entry's target and input
// curve. The first pass cuts by the entry's own target face and, for multiplicity 1, drops pieces
// by side; the second cuts by lines and targets drawn from the whole list. Replaced curves and
// helper geometry are logged for deletion, and an entry without cut points passes through
// unchanged. The output list must be a different object from the input list, which is still being
// read while it is written.
Vorn::FACE_REFERENCE* CprojFrefOf(tag_t tag) {
  return static_cast<Vorn::FACE_REFERENCE*>(TAG_ask_pointer_of_tag_of_class(tag, Vorn::FACE_REFERENCE::ThisClassId));
}

bool CprojIsSolidFace(tag_t tag) {
  int type = 0, subtype = 0;
  return RM_ask_entity_type_and_subtype(tag, &type, &subtype) == 0 && type == RM_type_solid &&
         subtype == RM_solid_face;
}

// The kernel face of a face reference, a solid face entity or a kernel face.
int CprojKernelFace(tag_t face) {
  // The order of the tests matters: a tag that is neither a face reference nor a solid face is
  // taken to be a kernel tag already and returned as it is. A face reference may yield 0, which
  // callers have to check.
  if (Vorn::FACE_REFERENCE* fref = CprojFrefOf(face)) return ASSO_ask_kv_tag_of_fref(fref);
  if (CprojIsSolidFace(face)) return static_cast<int>(ES_solid_ask_kernvex_tag(face));
  return static_cast<int>(face);
}

// The working-list entries of the pieces, or the entry itself when there
// is none; the cut curve is logged for deletion.
void CprojReplaceByPieces(const CPROJ_project_curve_s& entry, int n, const tag_t* pieces,
                          std::vector<CPROJ_project_curve_s>& out) {
  // Without pieces the entry keeps its curve, so that curve must not be logged for deletion.
  if (n <= 0) {
    out.push_back(entry);
    return;
  }
  for (int i = 0; i < n; ++i) out.push_back({entry.target, entry.input_curve, pieces[i]});
  UPDATE_log_entity_to_delete(entry.output_curve);
}

}  // namespace

namespace {

int CprojIntersectFaceAndCurve(tag_t face, tag_t curve, std::vector<Point3>& points) {
  // A face reference without a kernel face means no crossings and is a success; any other face
  // that resolves to 0 or to an unknown kernel entity is an error below.
  if (CprojFrefOf(face) && !CprojKernelFace(face)) return 0;
  const int kernel_face = CprojKernelFace(face);
  logical known = false;
  if (!kernel_face || Vorn::Error::KernelCode([&] { return VX_ENTITY_is(kernel_face, &known); }) != 0 || !known)
    return CPROJ_ERR_curve_not_loaded;
  const Vorn::CurveRecord record(EVC_initialize(curve));
  if (!record) return CPROJ_ERR_curve_not_loaded;
  return Vorn::Error::KernelCode([&]() -> int {
    int error = 0;
    BCURVE_DATA* data = em0960(record.get(), 1, &error);
    if (!data) return CPROJ_ERR_curve_not_loaded;
    Vorn::ScratchEntity kernel_curve;
    const int converted = kfp_bcurve_to_kernel(data, kernel_curve.out());
    // Called before converted is tested, so that data is handed back whether or not the conversion
    // worked.
    ev0952(data);
    if (converted != 0) return converted;
    VX_INTERVAL_s interval{};
    if (VX_CURVE_ask_interval(kernel_curve.get(), &interval) != 0)
      ERROR_raise(__FILE__, __LINE__, 670387, "VX_CURVE_ask_interval failed.");
    int surface = 0;
    if (VX_FACE_ask_surf(kernel_face, &surface) != 0) return 670387;
    int n = 0;
    Vorn::KernelArray<VX_VECTOR_s> hits;
    Vorn::KernelArray<VX_UV_s> uvs;
    Vorn::KernelArray<double> parameters;
    Vorn::KernelArray<int> types;
    if (VX_SURF_intersect_curve(surface, kernel_curve.get(), interval, &n, hits.out(), uvs.out(), parameters.out(),
                                types.out()) != 0)
      return 670387;
    if (n <= 0) return 0;
    // The intersection runs against the face's whole surface, so hits beyond the face's boundary
    // turn up too; this array marks the ones to keep.
    std::vector<int> inside(static_cast<size_t>(n), 1);
    const VX_FACE_contains_vectors_o_s options = VX_FACE_contains_vectors_o_m;
    if (VX_FACE_contains_vectors(kernel_face, &options, n, uvs.get(), inside.data()) != 0) return 670387;
    // The containment test above needs the kernel's own coordinates, so the scaling by pxsfac[1]
    // is applied only to the points handed out.
    for (int i = 0; i < n; ++i)
      if (inside[static_cast<size_t>(i)])
        points.push_back(Point3{hits.get()[i].x * pxsfac[1], hits.get()[i].y * pxsfac[1], hits.get()[i].z * pxsfac[1]});
    return 0;
  });
}

}  // namespace

// Points are appended, not cleared first. A null face or curve adds none and counts as success.
int CPROJ_intersect_face_and_curve(tag_t face, tag_t curve, std::vector<Point3>& points) {
  if (!face || !curve) return 0;
  // A raised failure ends here as its code, but the kernel's interval
  // failure, which the callers pass on.
  static const Vorn::Error::CatchPolicy policy{
      [](int code) { return code == 670387 || Vorn::Error::passes_house(code); }, nullptr, nullptr, 0};
  return Vorn::Error::firewall(
      __FILE__, __LINE__, [&] { return CprojIntersectFaceAndCurve(face, curve, points); }, policy);
}

int CPROJ_create_face_isoclines(tag_t face, const double vector[3], std::vector<tag_t>& curves) {
  curves.clear();
  if (!face || !vector) return 0;
  int preference = 0;
  cdUIaskoutput_quintic(0, &preference);
  const VX_VECTOR_s direction{vector[0], vector[1], vector[2]};
  tag_t* made = nullptr;
  int count = 0, error = 0;
  // The results live outside the lambda, so curves made before a failure are still known after it.
  // They are returned along with the error code, and the caller must log them for deletion in that
  // case too.
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    const tag_t kernel_face = static_cast<tag_t>(CprojKernelFace(face));
    SRFCRV_create_isocline_curves(kernel_face, &direction, 0.0, srfc1[0] / 10.0, preference, 1, &made, &count,
                                  &error);
    return error;
  });
  const Vorn::PoolArray<tag_t> held(made);
  for (int i = 0; i < count && made; ++i)
    if (made[i]) curves.push_back(made[i]);
  return code;
}

// Each curve in the list gives at most one point, the place of its minimum distance, and only when
// that distance is below srfc1[0]. The point stored is the one on the curve to be split, not the
// one on the other curve.
int CPROJ_find_touch_points(const std::vector<tag_t>& curves, tag_t curve, std::vector<Point3>& points) {
  points.clear();
  if (!curve) return 0;
  int status = 0;
  for (tag_t other : curves) {
    double distance = 1e19, on_curve[3], on_other[3];
    status = MEASUREMENT_UTIL_get_minimum_distance(curve, other, &distance, on_curve, on_other);
    if (status == 0 && distance < srfc1[0]) points.push_back(Point3{on_curve[0], on_curve[1], on_curve[2]});
  }
  return status;
}

// Adds both ends of each curve unless a stored point lies within the distance tolerance. Curves
// A-B and B-C thus give A, B and C, and later three lines instead of four. Points already in the
// list take part in the comparison.
int CPROJ_collect_end_points(const std::vector<tag_t>& curves, std::vector<Point3>& points) {
  const double tol = TOLER_ask_distance_tol();
  auto stored = [&](const Point3& p) {
    for (const Point3& q : points)
      if (Vorn::Math::distance(p, q) <= tol) return true;
    return false;
  };
  for (tag_t curve : curves) {
    const Vorn::CurveRecord record(EVC_initialize(curve));
    // One curve that cannot be evaluated fails the whole collection; points found before it stay
    // in the list.
    if (!record) return CPROJ_ERR_curve_not_loaded;
    double limits[2] = {0.0, 1.0}, s[6], e[6];
    EVC_ask_curve_limits(record.get(), limits);
    evcrve(record.get(), 0, limits[0], s);
    evcrve(record.get(), 0, limits[1], e);
    const Point3 start{s[0], s[1], s[2]}, end{e[0], e[1], e[2]};
    if (points.empty()) {
      points.push_back(start);
      points.push_back(end);
      continue;
    }
    if (!stored(start)) points.push_back(start);
    if (!stored(end)) points.push_back(end);
  }
  return 0;
}

int CPROJ_create_projection_lines(const std::vector<Point3>& points, const double vector[3], double half_length,
                                  std::vector<tag_t>& lines) {
  Vector3 u;
  // The vector is unitized so that half_length is a true length. A null or near-zero vector is an
  // error, since the lines would have no direction.
  if (!vector || VEC3_unitize(vector, 1e-10, nullptr, Vorn::Math::xyz(u)) != 0) return CPROJ_ERR_zero_vector;
  const tag_t part = CONTEXT_ask_work_part();
  for (const Point3& p : points) {
    // Each line is centred on its point and reaches both ways: p = (1, 2, 3) with u = +Z and
    // half_length 10 runs from z = 13 to z = -7.
    const Point3 a = p + half_length * u, b = p - half_length * u;
    const double ends[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
    tag_t line = 0;
    ES_create_line_in_part(part, ends, &line);
    if (line) lines.push_back(line);
  }
  return 0;
}

int CPROJ_find_line_hits(tag_t curve, const std::vector<tag_t>& lines, std::vector<Point3>& points) {
  if (!curve) return 0;
  int status = 0;
  for (tag_t line : lines) {
    // A null tag ends the search rather than being skipped; CPROJ_create_projection_lines stores
    // no null tags.
    if (!line) break;
    double distance = 1e19, on_curve[3], on_line[3];
    status = MEASUREMENT_UTIL_get_minimum_distance(curve, line, &distance, on_curve, on_line);
    if (status == 0 && distance < srfc1[0]) points.push_back(Point3{on_curve[0], on_curve[1], on_curve[2]});
  }
  return status;
}

int CPROJ_split_at_target_crossings(const std::vector<CPROJ_project_curve_s>& curves, const CPROJ_data_s* data,
                                    std::vector<CPROJ_project_curve_s>& out) {
  const double side_tolerance = CPROJ_ask_side_tolerance(data);
  const Vector3 vector = data ? Vector3{data->proj_vec[0], data->proj_vec[1], data->proj_vec[2]} : Vector3{};
  for (const CPROJ_project_curve_s& entry : curves) {
    std::vector<Point3> cuts;
    tag_t face = 0;
    if (Vorn::FACE_REFERENCE* fref = CprojFrefOf(entry.target)) {
      // A datum leaves face at 0, so its entries get neither crossings nor isoclines and pass
      // through uncut.
      if (!DATUM_is_a_datum_fref(fref, nullptr)) face = entry.target;
    } else if (CprojIsSolidFace(entry.target)) {
      face = entry.target;
    }
    // A failed intersection counts as no crossings, and the isoclines can still supply cuts.
    if (face && CPROJ_intersect_face_and_curve(face, entry.input_curve, cuts) != 0) cuts.clear();
    std::vector<tag_t> isoclines;
    if (face && CPROJ_create_face_isoclines(face, data ? data->proj_vec : nullptr, isoclines) != 0) {
      // Cleared after logging, because the guard below would otherwise log the same curves a
      // second time.
      for (tag_t t : isoclines) UPDATE_log_entity_to_delete(t);
      isoclines.clear();
    }
    // The isocline curves are working geometry: logged for deletion on
    // every path.
    struct LogIsoclines {
      std::vector<tag_t>& curves;
      ~LogIsoclines() {
        for (tag_t t : curves) UPDATE_log_entity_to_delete(t);
      }
    } log_isoclines{isoclines};
    if (!isoclines.empty()) {
      std::vector<Point3> touches;
      if (CPROJ_find_touch_points(isoclines, entry.output_curve, touches) == 0)
        for (const Point3& p : touches) cuts.push_back(p);
    }
    if (cuts.empty()) {
      out.push_back(entry);
      continue;
    }
    int n = 0;
    tag_t* pieces = nullptr;
    const int split = CPROJ_split_curve_at_points(entry.output_curve, static_cast<int>(cuts.size()), cuts.data(), &n,
                                                  &pieces);
    const Vorn::PoolArray<tag_t> held(pieces);
    if (split != 0) return split;
    if (n <= 0) {
      out.push_back(entry);
      continue;
    }
    for (int i = 0; i < n; ++i) {
      // Without data, or with any multiplicity other than 1, both sides are wanted and every piece
      // is kept without a side test.
      if (!data || data->multiplicity != 1) {
        out.push_back({entry.target, entry.input_curve, pieces[i]});
        continue;
      }
      double distance = 0.0, angle = 0.0;
      if (const int code =
              CPROJ_ask_side_along_vector(pieces[i], entry.input_curve, vector, side_tolerance, &distance, &angle);
          code != 0) {
        // The pieces not yet handed on leave the part.
        for (int k = i; k < n; ++k) UPDATE_log_entity_to_delete(pieces[k]);
        return code;
      }
      // The limit belongs to the dropped side: a piece at 90 degrees goes, one at 120 stays.
      if (angle <= 90.0)
        UPDATE_log_entity_to_delete(pieces[i]);
      else
        out.push_back({entry.target, entry.input_curve, pieces[i]});
    }
    // Reached only when all pieces have been dealt with; the cut curve goes even if the side test
    // dropped every piece.
    UPDATE_log_entity_to_delete(entry.output_curve);
  }
  return 0;
}

int CPROJ_split_at_projection_lines(const std::vector<CPROJ_project_curve_s>& curves, const CPROJ_data_s* data,
                                    double extent, std::vector<CPROJ_project_curve_s>& out) {
  // Unlike the target pass, this one starts from an empty list, so results gathered earlier in out
  // are lost.
  out.clear();
  if (curves.empty()) return 0;
  std::vector<tag_t> outputs;
  for (const CPROJ_project_curve_s& c : curves) outputs.push_back(c.output_curve);
  std::vector<Point3> ends;
  if (CPROJ_collect_end_points(outputs, ends) != 0) return CPROJ_ERR_curve_not_loaded;
  // Crossings of every output curve with the targets it does not lie on.
  std::vector<tag_t> targets;
  // Targets are reduced to distinct ones, so that each curve is intersected with a given target
  // once, however many entries share it.
  for (const CPROJ_project_curve_s& c : curves) {
    bool seen = false;
    for (tag_t t : targets) seen = seen || t == c.target;
    if (!seen) targets.push_back(c.target);
  }
  std::vector<Point3> crossings;
  for (tag_t target : targets) {
    tag_t object = target;
    if (Vorn::FACE_REFERENCE* fref = CprojFrefOf(target)) {
      tag_t datum = 0;
      // The intersection needs the real object behind a face reference: the datum if there is one,
      // otherwise the kernel face. Other targets are used as they are.
      object = DATUM_is_a_datum_fref(fref, &datum) ? datum : static_cast<tag_t>(ASSO_ask_kv_tag_of_fref(fref));
    }
    int type = 0, subtype = 0;
    // Facets and references that resolve to nothing are skipped. An object whose type query fails
    // is not skipped, so it still reaches the intersection.
    if (!object || (RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == RM_type_facet)) continue;
    for (const CPROJ_project_curve_s& c : curves) {
      if (c.target == target) continue;
      int count = 0;
      INT_info_s* infos = nullptr;
      if (INT_object_object(c.output_curve, object, 1e-10, &count, &infos) == 0)
        for (int i = 0; i < count; ++i)
          if (infos[i].kind == 0) crossings.push_back(Point3{infos[i].point[0], infos[i].point[1], infos[i].point[2]});
      INT_free_info(infos, count);
    }
  }
  std::vector<tag_t> lines;
  // Without data the direction is zero and the line creation below reports CPROJ_ERR_zero_vector;
  // only an empty curve list succeeds without data.
  const double up[3] = {data ? data->proj_vec[0] : 0.0, data ? data->proj_vec[1] : 0.0,
                        data ? data->proj_vec[2] : 0.0};
  // The lines are working geometry: logged for deletion on every path.
  struct LogLines {
    std::vector<tag_t>& lines;
    ~LogLines() {
      for (tag_t t : lines) UPDATE_log_entity_to_delete(t);
    }
  } log_lines{lines};
  if (CPROJ_create_projection_lines(ends, up, extent, lines) != 0) return CPROJ_ERR_zero_vector;
  for (const CPROJ_project_curve_s& entry : curves) {
    std::vector<Point3> hits;
    // Lines were drawn through the ends of all curves, this one included, so its own ends normally
    // show up among the hits as well.
    CPROJ_find_line_hits(entry.output_curve, lines, hits);
    // Every curve receives the whole crossing list, including crossings found on other curves.
    for (const Point3& p : crossings) hits.push_back(p);
    if (hits.empty()) {
      out.push_back(entry);
      continue;
    }
    int n = 0;
    tag_t* pieces = nullptr;
    const int split =
        CPROJ_split_curve_at_points(entry.output_curve, static_cast<int>(hits.size()), hits.data(), &n, &pieces);
    const Vorn::PoolArray<tag_t> held(pieces);
    // Stops at the first failed split; out then holds only the entries handled so far.
    if (split != 0) return split;
    CprojReplaceByPieces(entry, n, pieces, out);
  }
  return 0;
}
