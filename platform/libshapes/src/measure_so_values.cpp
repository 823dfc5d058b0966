// Values of the measure smart objects, from the kernel: minimum and local
// distances by its range queries, the maximum by its largest range,
// projected distances and clearances by the objects' extreme points along
// the direction, lengths, areas and mass properties by its mass
// properties, radii by the circle or cylinder, angles by the objects'
// directions. The kernel works in its units; values come back in part units.

#include <algorithm>
#include <cmath>
#include <vector>

#include "docutil/px.h"
#include "docutil/px_distance.h"
#include "document/es.h"
#include "document/part.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "geom.h"
#include "instances/cset.h"
#include "instances/occ.h"
#include "foundry/memory.h"
#include "local_geometry.h"
#include "measure_so_internal.h"
#include "numerics/vec3.h"
#include "shapes/smart.h"
#include "smart_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace Vorn;
using namespace Vorn::Shapes;

namespace {

// Turns a measure's definition into a number by asking the kernel. MeasureValue is the centre:
// GeosOf resolves the defining objects to Geo records in kernel units, the definition's class
// picks a branch, and the branch divides its result by the part-to-kernel scale. The helpers
// before it stay in kernel units, so the conversion happens once, at the end. Curves and bodies
// made for a measurement belong to scratch holders, which must live until the kernel queries on
// them are done. MassValues and AreaValue take kernel tags directly, so they also serve callers
// without a measure.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;
// Counts steps, not points: Extent runs from 0 to 64 inclusive, giving 65 points with both ends of
// the interval among them.
constexpr int kCurveSamples = 64;

// What an object is to the kernel: a point (kernel units), a topology or a
// curve made for the measurement (deleted with the record).
struct Geo {
  // The kind tells which field counts: p for Point, tag for Topol and Curve. None stays on entries
  // whose defining object is 0.
  enum Kind { None, Point, Topol, Curve } kind = None;
  double p[3] = {0, 0, 0};
  int tag = 0;
  // Filled for Curve alone. The tag of a topology belongs to the model and must not be put here,
  // or it would be deleted with the record.
  ScratchEntity scratch;
};

// Part lengths are multiplied by this and kernel lengths divided by it. With a factor of 0.001, a
// kernel distance of 0.025 comes back as 25.
double PartToKernel(tag_t so) {
  double k2p = 1.0, p2k = 1.0;
  PART_ask_kv_scale_factors(PART_ask_part_of_object(so), &k2p, &p2k);
  return p2k;
}

// Face and edge references lead to their kernel tag through the ASSO calls, other entities through
// their own tag. 0 means there is no topology, and GeoOf goes on to points and curves.
int KernelOf(tag_t object) {
  if (auto* fref = Find<FACE_REFERENCE>(object)) return ASSO_ask_kv_tag_of_fref(fref);
  if (auto* eref = Find<EDGE_REFERENCE>(object)) return ASSO_ask_kv_tag_of_eref(eref);
  if (RM_is_entity(object)) return static_cast<int>(ES_solid_ask_kernvex_tag(object));
  return 0;
}

// The object as the kernel sees it; false when it has no geometry here.
bool GeoOf(tag_t object, double scale, Geo* g) {
  double xyz[3];
  if (const int k = KernelOf(object)) {
    g->kind = Geo::Topol;
    g->tag = k;
    return true;
  }
  if (ES_ask_entity_type(object) == RM_type_point && PointCoordinates(object, xyz)) {
    g->kind = Geo::Point;
    // Point coordinates come in part units and are scaled here, so that they can be compared with
    // topologies, which are in kernel units already.
    for (int i = 0; i < 3; ++i) g->p[i] = xyz[i] * scale;
    return true;
  }
  const int curve = RM_is_entity(object) ? pxcvpr(object) : 0;
  if (!curve) return false;
  // The new curve is handed to the holder at once, so it is deleted with the record on whatever
  // path the measurement ends.
  g->scratch.reset(curve);
  g->kind = Geo::Curve;
  g->tag = curve;
  return true;
}

VX_VECTOR_s Vec(const double* p) { return {p[0], p[1], p[2]}; }

// Expects a resolved record: a kind of None would be passed on as a curve with tag 0. The callers
// get here only after GeoOf has succeeded.
PX_distance_object_t SideOf(const Geo& g) {
  PX_distance_object_t o{};
  o.kind = g.kind == Geo::Point ? PX_distance_point : g.kind == Geo::Topol ? PX_distance_topology : PX_distance_curve;
  Copy(g.p, o.point);
  o.tag = g.tag;
  return o;
}

// Nearest points of two objects (kernel units).
int Nearest(const Geo& a, const Geo& b, double pa[3], double pb[3], double* d) {
  const PX_distance_object_t sa = SideOf(a), sb = SideOf(b);
  // Layout of the answer: r[0] is the distance, r[1] to r[3] the point on a, r[4] to r[6] the
  // point on b.
  double r[7];
  const int code = PX_distance_objects(&sa, &sb, r);
  // Having no distance is a normal outcome and becomes the measure's own code; other kernel codes
  // pass through unchanged.
  if (code == PX_ERR_no_distance) return SHAPES_ERR_not_measured;
  if (code) return code;
  *d = r[0];
  Copy(r + 1, pa);
  Copy(r + 4, pb);
  return 0;
}

// The largest and smallest of x.d over the object (kernel units).
int Extent(const Geo& g, const double d[3], double* lo, double* hi) {
  *lo = 1e300, *hi = -1e300;
  // Widens the range by one point. The range starts inverted, so the first point sets both ends.
  auto take = [&](const double* p) {
    const double s = Math::dot(p, d);
    *lo = std::min(*lo, s), *hi = std::max(*hi, s);
  };
  if (g.kind == Geo::Point) {
    take(g.p);
    return 0;
  }
  std::vector<int> faces, edges;
  int cls = 0;
  if (g.kind == Geo::Topol) {
    if (int code = VX_ENTITY_ask_class(g.tag, &cls)) return code;
    if (cls == VX_CLASS_body) {
      KernelArray<int> f, e;
      int nf = 0, ne = 0;
      if (int code = VX_BODY_ask_faces(g.tag, &nf, f.out())) return code;
      if (int code = VX_BODY_ask_edges(g.tag, &ne, e.out())) return code;
      faces.assign(f.get(), f.get() + nf);
      edges.assign(e.get(), e.get() + ne);
    } else if (cls == VX_CLASS_face) {
      faces.push_back(g.tag);
    } else if (cls == VX_CLASS_edge) {
      edges.push_back(g.tag);
    } else if (cls == VX_CLASS_vertex) {
      int point = 0;
      VX_VECTOR_s v{};
      if (int code = VX_VERTEX_ask_point(g.tag, &point)) return code;
      if (int code = VX_POINT_ask(point, &v)) return code;
      const double p[3] = {v.x, v.y, v.z};
      take(p);
      return 0;
    }
  }
  // The extreme search finds the farthest point along one direction, so each face is searched
  // along d for the largest value and against d for the smallest.
  const VX_VECTOR_s dirs[2] = {{d[0], d[1], d[2]}, {-d[0], -d[1], -d[2]}};
  // Tie-breaking directions of the face extremes: any two across d.
  double a[3], b[3];
  // The seed must not be nearly parallel to d, or the cross product would vanish. It is the x axis
  // unless d lies mostly along x, then the y axis: d = (1,0,0) takes seed (0,1,0), giving a =
  // (0,0,1) and b = (0,-1,0).
  const double seed[3] = {std::fabs(d[0]) < 0.9 ? 1.0 : 0.0, std::fabs(d[0]) < 0.9 ? 0.0 : 1.0, 0.0};
  cross(d, seed, a);
  unit(a, kZeroLength, a);
  cross(d, a, b);
  const VX_VECTOR_s va = Vec(a), vb = Vec(b);
  for (int face : faces)
    for (const VX_VECTOR_s& dir : dirs) {
      VX_VECTOR_s p{};
      if (int code = VX_FACE_find_extreme(face, &dir, &va, &vb, &p)) return code;
      const double q[3] = {p.x, p.y, p.z};
      take(q);
    }
  std::vector<int> curves;
  for (int edge : edges) {
    int curve = 0;
    if (int code = VX_EDGE_ask_curve(edge, &curve)) return code;
    // An edge may have no curve; it then adds nothing, without failing the measure.
    if (curve) curves.push_back(curve);
  }
  if (g.kind == Geo::Curve) curves.push_back(g.tag);
  for (int curve : curves) {
    VX_INTERVAL_s iv{};
    if (int code = VX_CURVE_ask_interval(curve, &iv)) return code;
    for (int i = 0; i <= kCurveSamples; ++i) {
      VX_VECTOR_s p{};
      if (int code = VX_CURVE_eval(curve, iv.low + (iv.high - iv.low) * i / kCurveSamples, 0, &p))
        return code;
      const double q[3] = {p.x, p.y, p.z};
      take(q);
    }
  }
  // If no point was taken the range is still inverted, which means that nothing was measured.
  return *lo <= *hi ? 0 : SHAPES_ERR_not_measured;
}

// A made curve is measured over its interval, a topology by its mass properties, whose amount is
// the length for an edge. Points are refused.
int Length(const Geo& g, double* length) {
  if (g.kind == Geo::Curve) {
    VX_INTERVAL_s iv{};
    if (int code = VX_CURVE_ask_interval(g.tag, &iv)) return code;
    return VX_CURVE_find_length(g.tag, iv, length);
  }
  if (g.kind != Geo::Topol) return SHAPES_ERR_no_curve;
  const VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s props{};
  if (int code = VX_TOPOL_eval_mass_props(1, &g.tag, 0.99, &options, &props)) return code;
  *length = props.amount;
  return 0;
}

// Radius of curvature of a curve at its middle.
int CurveRadius(int curve, double* radius) {
  VX_INTERVAL_s iv{};
  if (int code = VX_CURVE_ask_interval(curve, &iv)) return code;
  // Evaluation with two derivatives fills three vectors: position, first and second derivative.
  VX_VECTOR_s p[3];
  if (int code = VX_CURVE_eval(curve, 0.5 * (iv.low + iv.high), 2, p)) return code;
  const double d1[3] = {p[1].x, p[1].y, p[1].z}, d2[3] = {p[2].x, p[2].y, p[2].z};
  double c[3];
  cross(d1, d2, c);
  // The radius is |d1| cubed over |d1 x d2|. A circle of radius 2 run by angle has both
  // derivatives of length 2 and a cross product of 4, so 8 / 4 = 2.
  const double k = Math::length(c), s = Math::length(d1);
  // A straight curve has no radius, and its cross product of 0 would be divided by. The negated
  // test also catches a NaN.
  if (!(k > 1e-30)) return SHAPES_ERR_not_measured;
  *radius = s * s * s / k;
  return 0;
}

// Accepts a made curve, a cylindrical face or a circular edge. Other surfaces and edge curves are
// refused, whereas a made curve of any shape gives its radius at the middle.
int Radius(const Geo& g, double* radius) {
  if (g.kind == Geo::Curve) return CurveRadius(g.tag, radius);
  if (g.kind != Geo::Topol) return SHAPES_ERR_no_curve;
  int cls = 0;
  if (int code = VX_ENTITY_ask_class(g.tag, &cls)) return code;
  if (cls == VX_CLASS_face) {
    int surf = 0, surf_class = 0;
    if (int code = VX_FACE_ask_surf(g.tag, &surf)) return code;
    if (int code = VX_ENTITY_ask_class(surf, &surf_class)) return code;
    if (surf_class != VX_CLASS_cyl) return SHAPES_ERR_not_measured;
    VX_CYL_sf_s cyl{};
    if (int code = VX_CYL_ask(surf, &cyl)) return code;
    *radius = cyl.radius;
    return 0;
  }
  if (cls != VX_CLASS_edge) return SHAPES_ERR_no_curve;
  int curve = 0, curve_class = 0;
  if (int code = VX_EDGE_ask_curve(g.tag, &curve)) return code;
  if (!curve) return SHAPES_ERR_no_curve;
  if (int code = VX_ENTITY_ask_class(curve, &curve_class)) return code;
  if (curve_class != VX_CLASS_circle) return SHAPES_ERR_not_measured;
  // A circle has the same curvature everywhere, so the radius at the middle is the circle's
  // radius.
  return CurveRadius(curve, radius);
}

struct Objects {
  // Same order and length as ObjectsOf, so branches can use the index of a defining object here.
  std::vector<Geo> geo;
  bool missing = false;  // a defining object is 0: nothing is measured
};

int GeosOf(tag_t so, const SCALAR_parms* p, Objects* out) {
  const double scale = PartToKernel(so);
  const std::vector<tag_t> objects = ObjectsOf(p);
  out->geo.resize(objects.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    // A missing object does not end the loop: a later object without geometry still makes the
    // whole call answer SHAPES_ERR_not_measured.
    if (!objects[i]) {
      out->missing = true;
      continue;
    }
    if (!GeoOf(objects[i], scale, &out->geo[i])) return SHAPES_ERR_not_measured;
  }
  // A definition without objects is treated like one with a missing object, which also keeps the
  // branches from reading geo[0] of an empty list.
  if (objects.empty()) out->missing = true;
  return 0;
}

// Expects unit vectors. Option 0 gives the inner angle and option 1 the rest of the full turn:
// perpendicular directions give 90 or 270.
double AngleOf(const double a[3], const double b[3], int option) {
  // Rounding can push the dot product of unit vectors just past 1, where acos would give NaN.
  const double c = std::clamp(Math::dot(a, b), -1.0, 1.0);
  const double inner = std::acos(c) * kDegrees;
  return option % 2 == 1 ? 360.0 - inner : inner;
}

// All topologies go to the kernel in one call, so the result is for them together, in kernel
// units.
int MassProps(const std::vector<int>& topols, VX_mass_props_r_s* props) {
  const VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  return VX_TOPOL_eval_mass_props(static_cast<int>(topols.size()), topols.data(), 0.99, &options, props);
}

// Appends to faces without clearing it, so the faces of several bodies end up in one list.
int FacesOfBodies(const std::vector<int>& bodies, std::vector<int>* faces) {
  for (int body : bodies) {
    KernelArray<int> f;
    int n = 0;
    if (int code = VX_BODY_ask_faces(body, &n, f.out())) return code;
    faces->insert(faces->end(), f.get(), f.get() + n);
  }
  return 0;
}

// Leaves out points and curves. Callers compare the size with that of geo to notice an object that
// is not a topology.
std::vector<int> Topols(const Objects& o) {
  std::vector<int> out;
  for (const Geo& g : o.geo)
    if (g.kind == Geo::Topol) out.push_back(g.tag);
  return out;
}

}  // namespace

namespace Vorn {
namespace Shapes {

int KernelTopolOf(tag_t object) { return KernelOf(object); }

// Needs two kernel queries: the bodies give volume, centroid and inertia, and their faces give the
// surface area.
int MassValues(const std::vector<int>& bodies, double scale, double values[8]) {
  // Cleared before the first return, so after a failure the caller reads zeros.
  for (int i = 0; i < 8; ++i) values[i] = 0.0;
  if (bodies.empty()) return SHAPES_ERR_not_measured;
  VX_mass_props_r_s solid{}, skin{};
  std::vector<int> faces;
  if (int code = MassProps(bodies, &solid)) return code;
  if (int code = FacesOfBodies(bodies, &faces)) return code;
  if (int code = faces.empty() ? SHAPES_ERR_not_measured : MassProps(faces, &skin)) return code;
  const double volume = solid.amount / (scale * scale * scale);
  const double mass = volume;  // unit density in part units
  // With unit density, inertia is a volume times a squared distance, so the scale goes in to the
  // fifth power.
  const double trace = (solid.inertia[0] + solid.inertia[4] + solid.inertia[8]) / std::pow(scale, 5);
  values[0] = skin.amount / (scale * scale);
  values[1] = volume;
  values[2] = mass;
  // The trace counts each squared distance from the centre twice, hence the 2: a trace of 400 and
  // a volume of 50 give sqrt(400 / 100) = 2. Without positive mass the answer is 0, which avoids
  // the division.
  values[3] = mass > 0.0 ? std::sqrt(trace / (2.0 * volume)) : 0.0;
  // Weight follows from the unit-density mass: a volume of 2 gives 19.6133.
  values[4] = mass * 9.80665;
  values[5] = solid.c_of_g.x / scale;
  values[6] = solid.c_of_g.y / scale;
  values[7] = solid.c_of_g.z / scale;
  return 0;
}

// A perimeter is divided by the scale once, an area by its square. With scale 0.001, a periphery
// of 0.1 gives 100 and an amount of 0.0006 gives 600. Several faces are measured together.
int AreaValue(const std::vector<int>& faces, double scale, int value_type, double* value) {
  if (faces.empty()) return SHAPES_ERR_not_measured;
  VX_mass_props_r_s props{};
  if (int code = MassProps(faces, &props)) return code;
  *value = value_type == 1 ? props.periphery / scale : props.amount / (scale * scale);
  return 0;
}

// The value is written only just before a branch answers 0, so an error leaves the caller's number
// as it was.
int MeasureValue(tag_t so, const SCALAR_parms* p, double* value) {
  Objects o;
  const bool sets = ParmsOfClass(p, SCALAR_dist_comp_sets_parmsClassId);
  // Component sets skip GeosOf and are checked only for being present; their bodies are gathered
  // in their own branch. That branch reads entries 0 and 1, so any other count is treated as
  // missing.
  if (sets) {
    for (tag_t t : ObjectsOf(p)) o.missing = o.missing || t == 0;
    if (ObjectsOf(p).size() != 2) o.missing = true;
  } else if (int code = GeosOf(so, p, &o)) {
    return code;
  }
  if (o.missing) return 0;
  const double scale = PartToKernel(so);
  const auto is = [&](int cls) { return ParmsOfClass(p, cls); };
  double pa[3], pb[3], d = 0.0;
  // Measures between two feet, not the smallest distance: each foot is the point of an object
  // nearest to its help point. Feet at (0,0,0) and (3,4,0) are 5 kernel units apart.
  if (is(SCALAR_local_dist_parmsClassId)) {
    auto* l = static_cast<const SCALAR_local_dist_parms*>(p);
    const tag_t help[2] = {l->point0, l->point1};
    double feet[2][3];
    for (int i = 0; i < 2; ++i) {
      Geo h;
      // A help point of 0 is an error here, unlike a defining object of 0, which leaves the value
      // alone.
      if (!help[i] || !GeoOf(help[i], scale, &h) || h.kind != Geo::Point) return SHAPES_ERR_not_point;
      double ph[3];
      if (int code = Nearest(h, o.geo[i], ph, feet[i], &d)) return code;
    }
    *value = Math::distance(feet[0], feet[1]) / scale;
    return 0;
  }
  if (is(SCALAR_projected_dist_parmsClassId)) {
    auto* pr = static_cast<const SCALAR_projected_dist_parms*>(p);
    double dir[3];
    if (!pr->dir || !SectionVector(pr->dir, dir)) return SHAPES_ERR_not_measured;
    if (pr->projection_type == 1 || pr->projection_type == 2) {
      double lo[2], hi[2];
      for (int i = 0; i < 2; ++i)
        if (int code = Extent(o.geo[i], dir, &lo[i], &hi[i])) return code;
      // Type 1 is the gap between the extents, type 2 their outer span. Extents 0 to 2 and 5 to 9
      // give 3 and 9. Taking the larger of both orders makes the sequence of the objects
      // irrelevant; overlapping extents give a negative gap, as 0 to 4 and 3 to 9 give -1.
      const double span = pr->projection_type == 1 ? std::max(lo[1] - hi[0], lo[0] - hi[1])
                                                   : std::max(hi[1] - lo[0], hi[0] - lo[1]);
      *value = span / scale;
      return 0;
    }
    // Other projection types take the vector between the nearest points and keep its size along
    // the direction: (3,4,0) along (1,0,0) gives 3.
    if (int code = Nearest(o.geo[0], o.geo[1], pa, pb, &d)) return code;
    double v[3];
    Math::difference(pb, pa, v);
    *value = std::fabs(Math::dot(v, dir)) / scale;
    return 0;
  }
  if (is(SCALAR_dist_comp_sets_parmsClassId)) {
    // The nearest bodies of the two sets' components; sets whose components
    // show no body here keep the value.
    std::vector<tag_t> bodies[2];
    for (int i = 0; i < 2; ++i) {
      const tag_t set = ObjectsOf(p)[i];
      // An entry that is not a component set stands for itself, so a set can be measured against a
      // single object.
      if (!CSET_is_cset(set)) {
        bodies[i].push_back(set);
        continue;
      }
      OM::Set* components = OM_create_tag_set();
      CSET_flatten(set, components);
      int n = 0;
      tag_t* tags = nullptr;
      OM_flatten_tag_set(components, &n, &tags);
      for (int k = 0; k < n; ++k)
        if (const tag_t proto = OCC_ask_prototype_of_occ(tags[k])) bodies[i].push_back(proto);
      // Both the flattened array and the temporary tag set belong to this loop and are released on
      // each pass.
      SM_free(tags);
      OM_delete_object(components);
    }
    if (bodies[0].empty() || bodies[1].empty()) return 0;
    double best = 1e300;
    for (tag_t x : bodies[0])
      for (tag_t y : bodies[1]) {
        Geo gx, gy;
        // An object without geometry, or a pair without a distance, is passed over; the other
        // pairs still count.
        if (!GeoOf(x, scale, &gx) || !GeoOf(y, scale, &gy)) continue;
        if (Nearest(gx, gy, pa, pb, &d) == 0) best = std::min(best, d);
      }
    // The starting value survives only when no pair could be measured.
    if (best == 1e300) return SHAPES_ERR_not_measured;
    *value = best / scale;
    return 0;
  }
  if (is(SCALAR_distance_parmsClassId)) {
    if (int code = Nearest(o.geo[0], o.geo[1], pa, pb, &d)) return code;
    *value = d / scale;
    return 0;
  }
  if (is(SCALAR_max_dist_parmsClassId)) {
    int ends[2] = {0, 0};
    // Holds the points and bodies made below. It must outlive the range query, which reads the
    // bodies.
    ScratchEntities made;
    for (int i = 0; i < 2; ++i) {
      const Geo& g = o.geo[i];
      if (g.kind == Geo::Topol) {
        ends[i] = g.tag;
      } else if (g.kind == Geo::Point) {
        // A point takes part as the body of one vertex.
        int point = 0, body = 0;
        const VX_VECTOR_s v = Vec(g.p);
        if (int code = VX_POINT_create(&v, &point)) return code;
        made.add(point);
        if (int code = VX_POINT_make_minimum_body(point, &body)) return code;
        ends[i] = made.add(body);
      } else {
        // The range query works on topologies, so a made curve cannot take part.
        return SHAPES_ERR_not_measured;
      }
    }
    VX_range_o_s options = VX_range_o_m;
    options.range_type = VX_range_type_maximum_c;
    VX_range_r_s r{};
    int result = 0;
    if (int code = VX_TOPOL_range_array(1, &ends[0], 1, &ends[1], &options, &result, &r)) return code;
    // The call can succeed without finding a range, so its result is tested apart from its code.
    if (result != VX_range_result_found_c) return SHAPES_ERR_not_measured;
    *value = r.distance / scale;
    return 0;
  }
  if (is(SCALAR_angle_parmsClassId)) {
    auto* a = static_cast<const SCALAR_angle_parms*>(p);
    const std::vector<tag_t> objects = ObjectsOf(p);
    double v[2][3];
    for (int i = 0; i < 2; ++i) {
      if (!SectionVector(objects[i], v[i])) return SHAPES_ERR_not_measured;
      // Reversing one direction turns an inner angle of 60 into 120; reversing both leaves it at
      // 60.
      if (a->qualifiers[i] == 3) Math::scale(v[i], -1.0, v[i]);  // measured from its end
    }
    *value = AngleOf(v[0], v[1], a->angle_option);
    return 0;
  }
  if (is(SCALAR_angle_3_pts_parmsClassId)) {
    auto* a = static_cast<const SCALAR_angle_3_pts_parms*>(p);
    if (o.geo.size() != 3) return SHAPES_ERR_not_measured;
    for (const Geo& g : o.geo)
      if (g.kind != Geo::Point) return SHAPES_ERR_not_point;
    double u[3], w[3], uu[3], ww[3];
    Math::difference(o.geo[1].p, o.geo[0].p, u);
    Math::difference(o.geo[2].p, o.geo[0].p, w);
    // A second or third point that coincides with the first gives no direction, and so no angle.
    if (!unit(u, kZeroLength, uu) || !unit(w, kZeroLength, ww)) return SHAPES_ERR_not_measured;
    *value = AngleOf(uu, ww, a->angle_option);
    return 0;
  }
  if (is(SCALAR_length_parmsClassId)) {
    double sum = 0.0;
    // The lengths add up, and one object without a length fails the whole sum.
    for (const Geo& g : o.geo) {
      double l = 0.0;
      if (int code = Length(g, &l)) return code;
      sum += l;
    }
    *value = sum / scale;
    return 0;
  }
  if (is(SCALAR_arc_radius_parmsClassId)) {
    double r = 0.0;
    if (int code = Radius(o.geo[0], &r)) return code;
    *value = r / scale;
    return 0;
  }
  if (is(SCALAR_area_property_parmsClassId)) {
    // A shorter list means that some object is a point or a made curve, which has no area.
    if (Topols(o).size() != o.geo.size()) return SHAPES_ERR_no_surface;
    return AreaValue(Topols(o), scale, static_cast<const MEASURE_obj_parms*>(p)->m_valueType, value);
  }
  if (is(SCALAR_mass_property_parmsClassId)) {
    // Value types 40 and 41 are the radius of gyration and the weight.
    const int type = static_cast<const MEASURE_obj_parms*>(p)->m_valueType;
    // The result is an index into the MassValues array: 0 to 4 are used as they stand, 40 becomes
    // 3 and 41 becomes 4.
    const int kind = type == 40 ? 3 : type == 41 ? 4 : type;
    // The upper bound keeps the centroid coordinates in slots 5 to 7 from being taken for a value.
    if (Topols(o).size() != o.geo.size() || kind < 0 || kind > 4) return SHAPES_ERR_not_measured;
    double values[8];
    if (int code = MassValues(Topols(o), scale, values)) return code;
    *value = values[kind];
    return 0;
  }
  // Reached when the definition is of none of the classes tested above.
  return SHAPES_ERR_wrong_definition;
}

}  // namespace Shapes
}  // namespace Vorn
