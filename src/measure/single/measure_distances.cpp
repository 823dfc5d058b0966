// Single-measure distances: the kernel sides of the objects, minimum,
// maximum (plane, axis and general) and clearance distances.

#include <algorithm>
#include <cmath>
#include <vector>

#include "docutil/px_distance.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "measure/measure_utils.h"
#include "measure/single_measure.h"
#include "measure_single_internal.h"
#include "numerics/mtx4.h"
#include "numerics/vec3.h"
#include "reckon/box_curve.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/curve_entities.h"
#include "tessel/facet.h"
#include "tessel/facet_distance.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_wire.h"

using namespace Vorn::Measure;
using Vorn::ScratchEntities;
namespace Error = Vorn::Error;
namespace M = Vorn::Math;

namespace {

// Finds the pair of points, one on each object, that realises a minimum, maximum or clearance
// distance; callers get the points, not the length. Inputs and outputs are in part units, while
// the kernel works in its own, so values are scaled on the way in and back on the way out. Each
// object or bare point becomes a kernel side, with temporary geometry collected in a scratch list
// that must outlive the query. Facet bodies and components take separate routes before the kernel
// is tried. Farthest points are often found as nearest points to a helper sheet placed well beyond
// the object.
constexpr int kDistPoint = 2, kDistLine = 3, kDistPlane = 46, kComponent = 63, kDistSolid = 70, kDistFacet = 139, kDistPolygon = 31,
              kDistDatumAxis = 196, kDistDatumPlane = 197, kDistComponentSet = 204;

// Gives -1 for a null tag or a failed query, so a bare point, passed with a null object, matches
// none of the type constants.
int TypeOf(tag_t t, int* subtype = nullptr) {
  int type = -1, sub = -1;
  if (!t || RM_ask_entity_type_and_subtype(t, &type, &sub) != 0) return -1;
  if (subtype) *subtype = sub;
  return type;
}

bool IsPlane(tag_t t) { return TypeOf(t) == kDistPlane || TypeOf(t) == kDistDatumPlane; }
// A line counts as an axis only with subtype 2; other lines are measured as ordinary curves.
bool IsAxis(tag_t t) {
  int sub = 0;
  const int type = TypeOf(t, &sub);
  return type == kDistDatumAxis || (type == kDistLine && sub == 2);
}

// Half the side of the square that stands in for an unbounded plane, so the sheet is 20000 units
// wide. It is scaled to kernel units where it is used.
constexpr double kPlaneReach = 1.0e4;  // part units

// The result's two points, part units.
void Points(const double r[7], double s, double out1[3], double out2[3]) {
  // r[0] is the distance, r[1] to r[3] the point on the first side and r[4] to r[6] the point on
  // the second. s is kernel units per part unit: with s = 0.001, a coordinate of 0.025 becomes 25.
  for (int i = 0; i < 3; ++i) out1[i] = r[1 + i] / s, out2[i] = r[4 + i] / s;
}

// A sheet of the plane through p (kernel units) normal to n, q to each side.
int PlaneSheet(const double p[3], const double n[3], double q, Vorn::ScratchEntities* made, int* sheet) {
  // Returns 0 or the kernel's code. Both the plane and the sheet end up in made, so the sheet is
  // usable only as long as that list lives.
  VX_PLANE_sf_s sf{};
  sf.basis_set.location = {p[0], p[1], p[2]};
  sf.basis_set.axis = {n[0], n[1], n[2]};
  int plane = 0;
  if (int code = VX_PLANE_create(&sf, &plane)) return code;
  // Recorded at once, so that the plane is not lost if making the sheet fails.
  made->add(plane);
  const VX_UVBOX_s box = {{-q, -q, q, q}};
  if (int code = VX_SURF_make_sheet_body(plane, box, sheet)) return code;
  made->add(*sheet);
  return 0;
}

}  // namespace

namespace Vorn {
namespace Measure {

// Describes the latest JAUTL_SINGLE_MEASURE_ask_minimum_dist call, which clears it on entry and
// sets it when facets or inexact component data gave the answer.
bool g_approximate = false;
// Filled by the distance between two facet bodies. The minimum query does not clear it, so after
// another kind of pair it still holds an earlier figure.
double g_accuracy = 0.0;

// Multiply by this to enter kernel units, divide to return. It follows the current work part, so
// both directions of one measurement must happen under the same work part.
double PartToKernel() {
  double k2p = 1.0, p2k = 1.0;
  PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), &k2p, &p2k);
  return p2k;
}

// Describes an object, or the bare point when the object is null, in kernel units. False means
// that neither is usable. The side may refer to geometry held by made, so made has to live until
// the side is no longer needed.
bool SideOf(tag_t object, const double* point, PX_distance_object_t* side, ScratchEntities* made) {
  *side = PX_distance_object_t{};
  if (!object) {
    if (!point) return false;
    side->kind = PX_distance_point;
    for (int i = 0; i < 3; ++i) side->point[i] = point[i] * PartToKernel();
    return true;
  }
  int curve = 0;
  const bool ok = PX_distance_object_of_entity(object, side, &curve);
  // Added before the result is looked at, so a curve made for the side is kept track of on failure
  // too.
  made->add(curve);
  if (ok || !IsPlane(object)) return ok;
  // A plane is measured as a square sheet around its origin, far wider
  // than the part's models.
  double p[3], n[3];
  // The plane query is tried first, and the datum plane queries run only if it fails, so one test
  // serves both kinds.
  if (ES_ask_plane_data(object, p, n) != 0 && (DPLANE_ask_point(object, p) != 0 || DPLANE_ask_direction(object, n) != 0))
    return false;
  const double s = PartToKernel();
  double k[3];
  M::scale(p, s, k);
  int sheet = 0;
  if (!M::unit(n, 1e-10, n) || PlaneSheet(k, n, kPlaneReach * s, made, &sheet) != 0) return false;
  side->kind = PX_distance_topology;
  side->tag = sheet;
  return true;
}

// The side as topology: a point becomes the body of one vertex, a curve a
// wire body; 0 when the side has neither.
int TopologyOf(const PX_distance_object_t& side, ScratchEntities* made) {
  // Existing topology is passed through as it is; bodies built for a point or a curve belong to
  // made.
  if (side.kind == PX_distance_topology) return side.tag;
  if (side.kind == PX_distance_point) {
    int point = 0, body = 0;
    const VX_VECTOR_s v = {side.point[0], side.point[1], side.point[2]};
    if (VX_POINT_create(&v, &point) != 0) return 0;
    made->add(point);
    if (VX_POINT_make_minimum_body(point, &body) != 0) return 0;
    return made->add(body);
  }
  if (side.kind == PX_distance_curve) {
    // The wire covers the curve's whole interval, so the side is measured over its full extent.
    VX_INTERVAL_s iv{};
    int body = 0;
    if (VX_CURVE_ask_interval(side.tag, &iv) != 0) return 0;
    if (VX_CURVE_make_wire_body_2(1, &side.tag, &iv, 1e-6, &body, nullptr) != 0) return 0;
    return made->add(body);
  }
  return 0;
}

}  // namespace Measure
}  // namespace Vorn

extern "C" {

bool JAUTL_SINGLE_MEASURE_ask_approximate(void) { return g_approximate; }
double JAUTL_SINGLE_MEASURE_ask_accuracy(void) { return g_accuracy; }

// Resets the matrix to identity and answers false for every object.
bool JAUTL_SINGLE_MEASURE_check_geom(tag_t, MTX4_s* matrix) {
  MTX4_init(matrix->m);
  return false;
}

// The box is the minimum corner followed by the maximum corner, in part units. Several paths
// return without writing it, even with code 0, so callers fill it beforehand. A point gives a box
// of zero size.
int JAUTL_SINGLE_MEASURE_find_bounding_box(tag_t object, const double* point, bool, double box[6]) {
  double xyz[3];
  if (!object || TypeOf(object) == kDistPoint) {
    const double* p = object ? (ES_ask_coordinates_of_point(object, xyz) == 0 ? xyz : nullptr) : point;
    if (p)
      for (int i = 0; i < 3; ++i) box[i] = box[3 + i] = p[i];
    return 0;
  }
  const int type = TypeOf(object);
  if (type == 3 || type == 5 || type == 6 || type == 9) {
    OZ_CURVE_struct_s* c = evcrvu(object);
    int count = 0;
    double b[12], extents[3];
    const int code = c ? BoxCurve(c, nullptr, &count, b, extents) : 1;
    evcrvf(c);
    if (code == 0)
      for (int k = 0; k < 3; ++k) {
        // b starts with the centre, followed by three vectors whose k components are summed. The
        // sum can be negative, hence the min and max: centre 5 with e = -2 still gives 3 to 7.
        const double e = b[3 + k] + b[6 + k] + b[9 + k];
        box[k] = std::min(b[k] - e, b[k] + e);
        box[3 + k] = std::max(b[k] - e, b[k] + e);
      }
    return 0;
  }
  if (type == kDistSolid) {
    const int k = static_cast<int>(ES_solid_ask_kernvex_tag(object));
    VX_BOX_s kb{};
    if (!k) return 1;
    if (int code = Error::KernelCode([&] { return VX_TOPOL_find_box(k, &kb); })) return code;
    const double s = PartToKernel();
    // The kernel box has the same corner order, so only the scale changes.
    for (int i = 0; i < 6; ++i) box[i] = kb.coord[i] / s;
    return 0;
  }
  return type == kDistFacet ? 1 : 0;
}

// Tries the routes in a fixed order: components, facet bodies, polygon bodies, the facet
// approximation, then the exact kernel distance. An earlier route must claim its types before a
// later one sees them. The points are meaningful only when the code is 0.
int JAUTL_SINGLE_MEASURE_ask_minimum_dist(tag_t object1, const double* point1, tag_t object2, const double* point2,
                                          bool exact, double out1[3], double out2[3]) {
  g_approximate = false;
  const int t1 = TypeOf(object1), t2 = TypeOf(object2);
  if (t1 == kDistComponentSet || t2 == kDistComponentSet || t1 == kComponent || t2 == kComponent) {
    const tag_t pair[2] = {object1, object2};
    double d = 0;
    tag_t closest[2];
    const int code = t1 == kDistComponentSet || t2 == kDistComponentSet
                         ? MEASURE_distance_between_component_sets(pair, true, exact, &d, closest, out1, out2)
                         : MEASURE_distance_between_components(pair, true, exact, &d, closest, out1, out2);
    // closest holds the objects that were actually nearest, so a facet body inside a component
    // marks the result as approximate even when an exact one was asked for.
    g_approximate = !exact || TypeOf(closest[0]) == kDistFacet || TypeOf(closest[1]) == kDistFacet;
    return code;
  }
  if (t1 == kDistFacet || t2 == kDistFacet) {
    // Facet bodies, or a facet body and a point: the facet distance.
    double r[7] = {0, 0, 0, 0, 0, 0, 0};
    // A bare point travels in the slot where its own result point is expected, so that side is
    // already filled when the facet routine runs.
    if (!object1 && point1) M::copy(point1, r + 1);
    if (!object2 && point2) M::copy(point2, r + 4);
    // A facet body pairs only with another facet body or a bare point; with any other object the
    // answer is MEASURE_ERR_facet, before a facet body is brought up to date.
    const bool sides = (t1 == kDistFacet || !object1) && (t2 == kDistFacet || !object2);
    const bool ok = sides && (t1 != kDistFacet || FACET_ensure_body_up_to_date_no_update(object1) == 0) &&
                    (t2 != kDistFacet || FACET_ensure_body_up_to_date_no_update(object2) == 0) &&
                    (t1 == kDistFacet && t2 == kDistFacet ? FACET_measure_distance(object1, object2, r, &g_accuracy) == 0
                                                  : FACET_measure_distance_with_transform(object1, object2, r, nullptr,
                                                                                          nullptr));
    if (!ok) return MEASURE_ERR_facet;
    g_approximate = true;
    // These coordinates are copied without scaling, unlike the kernel result further down.
    for (int i = 0; i < 3; ++i) out1[i] = r[1 + i], out2[i] = r[4 + i];
    return 0;
  }
  // No polygon bodies in this library: they are not measured.
  if (t1 == kDistPolygon || t2 == kDistPolygon) return MEASURE_ERR_facet;
  double result[7];
  double g1[3] = {0, 0, 0}, g2[3] = {0, 0, 0};
  if (point1) M::copy(point1, g1);
  if (point2) M::copy(point2, g2);
  // If the facet approximation is chosen but fails, control falls through to the kernel distance
  // instead of reporting an error.
  if (MEASURE_UTILS_use_facet_distance(exact, object1, object2) &&
      MEASURE_UTILS_ask_minimum_facet_distance(object1, g1, object2, g2, result)) {
    g_approximate = true;
    for (int i = 0; i < 3; ++i) out1[i] = result[1 + i], out2[i] = result[4 + i];
    return 0;
  }
  return Error::KernelCode([&] {
    // Lives inside the lambda so that the helper geometry lasts through the distance query and is
    // let go when the lambda ends.
    ScratchEntities made;
    PX_distance_object_t a, b;
    if (!SideOf(object1, point1, &a, &made) || !SideOf(object2, point2, &b, &made))
      return static_cast<int>(PX_ERR_no_distance);
    double r[7];
    if (int code = PX_distance_objects(&a, &b, r)) return code;
    Points(r, PartToKernel(), out1, out2);
    return 0;
  });
}

// Both points are zeroed first, and several failures return 0 with the points still at zero, so a
// zero code alone does not prove that a maximum was found.
int JAUTL_SINGLE_MEASURE_ask_maximum_dist(tag_t object1, const double* point1, const MTX4_s*, tag_t object2,
                                          const double* point2, const MTX4_s*, bool exact, double out1[3],
                                          double out2[3]) {
  for (int i = 0; i < 3; ++i) out1[i] = out2[i] = 0.0;
  const bool p1 = TypeOf(object1) == kDistPoint || (!object1 && point1), p2 = TypeOf(object2) == kDistPoint || (!object2 && point2);
  // A point has just one distance to a plane or to another point, so the maximum equals the
  // minimum and the simpler query answers it.
  if ((IsPlane(object1) && p2) || (IsPlane(object2) && p1) || (p1 && p2))
    return JAUTL_SINGLE_MEASURE_ask_minimum_dist(object1, point1, object2, point2, true, out1, out2);
  const double s = PartToKernel();
  return Error::KernelCode([&] {
    ScratchEntities made;
    // Plane and axis: the object's farthest point from the plane or axis,
    // found as its nearest point to a sheet far beyond it.
    const bool plane1 = IsPlane(object1), axis1 = !plane1 && IsAxis(object1);
    if (plane1 || IsPlane(object2) || axis1 || IsAxis(object2)) {
      // When both objects are planes or axes, the first one is the reference shape. The out
      // pointers are swapped along with the roles, so out1 still belongs to object1.
      const bool first = plane1 || axis1;
      const tag_t shape = first ? object1 : object2, other = first ? object2 : object1;
      const double* otherPoint = first ? point2 : point1;
      double* shapeOut = first ? out1 : out2;
      double* otherOut = first ? out2 : out1;
      double p[3], n[3];
      const bool isPlane = IsPlane(shape);
      if (isPlane ? (ES_ask_plane_data(shape, p, n) != 0 && (DPLANE_ask_point(shape, p) != 0 ||
                                                             DPLANE_ask_direction(shape, n) != 0))
                  : (DAXIS_ask_point(shape, p) != 0 || DAXIS_ask_direction(shape, n) != 0)) {
        double ends[6];
        if (isPlane || ES_ask_coordinates_of_line(shape, ends) != 0) return 0;
        // A line used as an axis is given by its midpoint and its end-to-end direction.
        for (int i = 0; i < 3; ++i) p[i] = 0.5 * (ends[i] + ends[3 + i]), n[i] = ends[3 + i] - ends[i];
      }
      if (!M::unit(n, 1e-10, n)) return 0;
      // Starts as the single point p because the box query leaves the box untouched for some
      // objects.
      double box[6] = {p[0], p[1], p[2], p[0], p[1], p[2]};
      JAUTL_SINGLE_MEASURE_find_bounding_box(other, otherPoint, true, box);
      // Twice the larger distance from p to the two box corners, in kernel units, which puts the
      // helper sheets beyond the object. With p at the origin, a box from (0, 0, 0) to (10, 0, 0)
      // and a scale of 1, reach is 20.
      const double reach = 2.0 * std::max(M::distance(p, box), M::distance(p, box + 3)) * s;
      // A facet body's point nearest one of the far planes P + qN, P - qN
      // (the second on a tie) is one of its vertices.
      if (isPlane && FACET_is_body(other)) {
        Vorn::PoolArray<double> vertices;
        const int count = FACET_ask_vertices_of_topology(other, vertices.out(), true);
        if (count <= 0) return 0;
        double high[3] = {}, low[3] = {}, most = -1e300, least = 1e300;
        for (int i = 0; i < count; ++i) {
          double v[3], d[3];
          // The vertices arrive in kernel units and are brought to part units so that they compare
          // with p.
          M::scale(vertices.get() + 3 * i, 1.0 / s, v);
          M::difference(v, p, d);
          const double along = M::dot(d, n);
          if (along > most) most = along, M::copy(v, high);
          if (along < least) least = along, M::copy(v, low);
        }
        // Compares the distances on the two sides of the plane. With most = 7 and least = -3 the
        // sum is 4, so the high vertex is farther; with 3 and -7 the low one is.
        const bool up = most + least > 0.0;
        M::copy(up ? high : low, otherOut);
        // Stepping back along the normal by the signed offset lands on the foot in the plane.
        M::add_scaled(otherOut, -(up ? most : least), n, shapeOut);
        return 0;
      }
      PX_distance_object_t side;
      if (!SideOf(other, otherPoint, &side, &made)) return 0;
      double kp[3];
      M::scale(p, s, kp);
      std::vector<int> sheets;
      if (isPlane) {
        // One sheet on each side is needed because the farthest point may lie on either side of
        // the plane.
        for (double sign : {1.0, -1.0}) {
          double c[3];
          M::add_scaled(kp, sign * reach, n, c);
          int sheet = 0;
          if (int code = PlaneSheet(c, n, reach, &made, &sheet)) return code;
          sheets.push_back(sheet);
        }
      } else {
        // The same idea for an axis: the point nearest to a cylinder wall around the whole object
        // is the one farthest from the axis.
        VX_CYL_sf_s cyl{};
        cyl.basis_set.location = {kp[0], kp[1], kp[2]};
        cyl.basis_set.axis = {n[0], n[1], n[2]};
        cyl.radius = reach;
        int surf = 0, sheet = 0;
        if (int code = VX_CYL_create(&cyl, &surf)) return code;
        made.add(surf);
        // u goes once round the cylinder; v runs twice the reach both ways along the axis from p,
        // so the wall extends past the object's ends.
        const VX_UVBOX_s uv = {{0.0, -2.0 * reach, 6.283185307, 2.0 * reach}};
        if (int code = VX_SURF_make_sheet_body(surf, uv, &sheet)) return code;
        sheets.push_back(made.add(sheet));
      }
      double best[7] = {1e300, 0, 0, 0, 0, 0, 0};
      for (int sheet : sheets) {
        PX_distance_object_t far{PX_distance_topology, {0, 0, 0}, sheet};
        double r[7];
        if (int code = PX_distance_objects(&side, &far, r)) return code;
        // The smaller gap to a far sheet means the larger distance from the shape. With reach 20
        // and extremes at +7 and -3, the gaps are 13 and 17, and 13 picks the point at +7. On a
        // tie the later sheet wins, as in the facet case.
        if (r[0] <= best[0]) std::copy(r, r + 7, best);
      }
      for (int i = 0; i < 3; ++i) otherOut[i] = best[1 + i] / s;
      // The foot on the plane or the axis.
      double v[3];
      M::difference(otherOut, p, v);
      const double along = M::dot(v, n);
      // For a plane the part along the normal is removed from the point; for an axis only the part
      // along it is kept, measured from p.
      for (int i = 0; i < 3; ++i) shapeOut[i] = isPlane ? otherOut[i] - along * n[i] : p[i] + along * n[i];
      return 0;
    }
    double g1[3] = {0, 0, 0}, g2[3] = {0, 0, 0}, result[7];
    if (point1) M::copy(point1, g1);
    if (point2) M::copy(point2, g2);
    if (MEASURE_UTILS_use_facet_distance(exact, object1, object2) &&
        MEASURE_UTILS_ask_maximum_facet_distance(object1, g1, object2, g2, result)) {
      for (int i = 0; i < 3; ++i) out1[i] = result[1 + i], out2[i] = result[4 + i];
      return 0;
    }
    PX_distance_object_t a, b;
    if (!SideOf(object1, point1, &a, &made) || !SideOf(object2, point2, &b, &made)) return 0;
    // The range query takes topology only, so points and curves are first turned into bodies.
    const int ta = TopologyOf(a, &made), tb = TopologyOf(b, &made);
    if (!ta || !tb) return 0;
    VX_range_o_s options = VX_range_o_m;
    options.range_type = VX_range_type_maximum_c;
    VX_range_r_s r{};
    int found = 0;
    if (int code = VX_TOPOL_range_array(1, &ta, 1, &tb, &options, &found, &r)) return code;
    if (found != VX_range_result_found_c) return 0;
    // end[0] belongs to the first array passed and end[1] to the second, matching object1 and
    // object2.
    out1[0] = r.end[0].vector.x / s, out1[1] = r.end[0].vector.y / s, out1[2] = r.end[0].vector.z / s;
    out2[0] = r.end[1].vector.x / s, out2[1] = r.end[1].vector.y / s, out2[2] = r.end[1].vector.z / s;
    return 0;
  });
}

// Takes each object's extreme points along the direction and returns the pair whose separation
// along it is least for mode 1, greatest otherwise. A direction without usable length, or an
// object with no kernel side, returns 0 and leaves the output points as the caller had them.
int JAUTL_SINGLE_MEASURE_ask_clearance_dist(int mode, tag_t object1, const double* point1, tag_t object2,
                                            const double* point2, bool exact, const double direction[3],
                                            double out1[3], double out2[3]) {
  double box1[6] = {0, 0, 0, 0, 0, 0}, box2[6] = {0, 0, 0, 0, 0, 0}, d[3];
  JAUTL_SINGLE_MEASURE_find_bounding_box(object1, point1, exact, box1);
  JAUTL_SINGLE_MEASURE_find_bounding_box(object2, point2, exact, box2);
  if (!M::unit(direction, 1e-10, d)) return 0;
  double c1[3], c2[3];
  for (int i = 0; i < 3; ++i) c1[i] = 0.5 * (box1[i] + box1[3 + i]), c2[i] = 0.5 * (box2[i] + box2[3 + i]);
  const double l1 = M::distance(box1, box1 + 3), l2 = M::distance(box2, box2 + 3);
  // Large enough to put both sheets outside both objects. For boxes spanning x = 0 to 2 and 5 to
  // 9, with direction x, the centres are 1 and 7, so f = 2 * 4 + 6 = 14 and the sheets stand at x
  // = 15 and x = -7.
  const double f = 2.0 * std::max(l1, l2) + M::distance(c1, c2);
  const double s = PartToKernel();
  return Error::KernelCode([&] {
    ScratchEntities made;
    PX_distance_object_t a, b;
    if (!SideOf(object1, point1, &a, &made) || !SideOf(object2, point2, &b, &made)) return 0;
    int sheets[2] = {0, 0};
    double centre[2][3];
    M::add_scaled(c1, f, d, centre[0]);
    M::add_scaled(c2, -f, d, centre[1]);
    for (int i = 0; i < 2; ++i) {
      double k[3];
      M::scale(centre[i], s, k);
      if (int code = PlaneSheet(k, d, f * s, &made, &sheets[i])) return code;
    }
    // Extreme points: a+ a- of the first object, b+ b- of the second.
    double ext[2][2][3];
    const PX_distance_object_t* sides[2] = {&a, &b};
    for (int o = 0; o < 2; ++o)
      for (int pl = 0; pl < 2; ++pl) {
        // Sheet 0 lies ahead along the direction, so its nearest point is the object's + extreme;
        // sheet 1 lies behind and gives the - extreme.
        PX_distance_object_t sheet{PX_distance_topology, {0, 0, 0}, sheets[pl]};
        double r[7];
        if (int code = PX_distance_objects(sides[o], &sheet, r)) return code;
        for (int i = 0; i < 3; ++i) ext[o][pl][i] = r[1 + i] / s;
      }
    const double* ap = ext[0][0];
    const double* am = ext[0][1];
    const double* bp = ext[1][0];
    const double* bm = ext[1][1];
    auto gap = [&](const double* x, const double* y) {
      double v[3];
      M::difference(x, y, v);
      return std::fabs(M::dot(v, d));
    };
    // Separations are measured along the direction only. With the extremes 0, 2 and 5, 9 they are
    // 3, 9, 5 and 7: mode 1 picks g1, the facing sides, and other modes pick g2, the outer sides.
    const double g1 = gap(bm, ap), g2 = gap(bp, am), g3 = gap(bm, am), g4 = gap(bp, ap);
    const bool least = mode == 1;
    // Strict comparison, so a tied candidate gives way to a later one. Dropping it loses nothing,
    // because some remaining gap is at least as good.
    auto beats = [&](double x, std::initializer_list<double> others) {
      for (double y : others)
        if (least ? !(x < y) : !(x > y)) return false;
      return true;
    };
    const double *first = nullptr, *second = nullptr;
    if (beats(g1, {g2, g3, g4})) {
      first = ap, second = bm;
    } else if (beats(g2, {g3, g4})) {
      first = am, second = bp;
    } else if (least ? g4 <= g3 : g3 <= g4) {
      first = ap, second = bp;
    } else {
      first = am, second = bm;
    }
    M::copy(first, out1);
    M::copy(second, out2);
    return 0;
  });
}

// Gives the signed range of the box's corners along the direction, with origin as zero; corners
// behind the origin count as negative. The direction is used as passed, so the offsets are lengths
// only when it is a unit vector.
void JAUTL_SINGLE_MEASURE_ask_plane_offsets(const double origin[3], const double direction[3], const double box[6],
                                            double* minimum, double* maximum) {
  *minimum = 1e300, *maximum = -1e300;
  for (int c = 0; c < 8; ++c) {
    // Each bit of c chooses the minimum or maximum for one axis, which covers all eight corners.
    // For c = 5 the corner is maximum x, minimum y, maximum z.
    const double corner[3] = {box[c & 1 ? 3 : 0], box[c & 2 ? 4 : 1], box[c & 4 ? 5 : 2]};
    double v[3];
    M::difference(corner, origin, v);
    const double t = M::dot(v, direction);
    *minimum = std::min(*minimum, t);
    *maximum = std::max(*maximum, t);
  }
}

}  // extern "C"
