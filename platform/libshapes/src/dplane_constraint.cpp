// Datum planes defined by plane constraints.

#include "shapes/dplane_constraint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "curve_internal.h"
#include "document/es.h"
#include "document/so.h"
#include "foundry/memory.h"
#include "geom.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/planarity.h"
#include "reckon/surface.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"

namespace Vorn {

// Builds datum planes from lists of constraints and computes them again from the stored
// constraints. DPLANE_create_constraint copies the caller's list into a definition object,
// EntriesOf reads it back in slot order, and Solve reduces the entries to an origin and a unit
// normal. FrameOf completes the normal to a matrix, and DPLANE_create_doubles makes the entity to
// which the definition is then attached. EvaluatePlane runs the same Solve later, but uses the
// plane's current matrix to hold its orientation steady. The remaining functions turn stored
// constraints back into the caller's record format or list the objects they refer to.
int DPLANE_CONSTRAINT_parmsClassId = 0;
int& DPLANE_CONSTRAINT_parms::ThisClassId = DPLANE_CONSTRAINT_parmsClassId;
OM::AttributeId DPLANE_CONSTRAINT_parms::constraintsAttId;

OM::Object* DPLANE_CONSTRAINT_parms::Create(void* memory, int type, void* context) {
  return memory ? new (memory) DPLANE_CONSTRAINT_parms(type, context) : nullptr;
}
// The length is read from the attribute on each call, so it follows the array as
// DPLANE_create_constraint grows it.
int DPLANE_CONSTRAINT_parms::ConstraintCount() const { return OM_vask_array_length(this, constraintsAttId); }
CONSTRAINT* DPLANE_CONSTRAINT_parms::GetConstraint(int index) const {
  return static_cast<CONSTRAINT*>(OM_ask_pointer_elem(this, constraintsAttId, index));
}

}  // namespace Vorn

using namespace Vorn;
using namespace Vorn::Shapes;

namespace {

// The normal may have any length while it is being gathered; it is a unit vector once Solve has
// returned true.
struct PlaneFit {
  double origin[3] = {};
  double normal[3] = {};
};

bool PointOf(tag_t t, double p[3]) { return ES_ask_coordinates_of_point(t, p) == 0; }

// Fills ends with the start point and then the end point, trying a line, a datum axis and last a
// general curve that proves to be straight. The evaluator curve is released whether or not it was
// straight.
bool StraightOf(tag_t t, double ends[6]) {
  if (ES_ask_coordinates_of_line(t, ends) == 0) return true;
  if (DAXIS_ask_end_points(t, ends, ends + 3) == 0) return true;
  OZ_CURVE_struct_s* c = evcrvu(t);
  if (!c) return false;
  double d[3];
  const bool ok = EVC_ask_line_data(c, ends, ends + 3, d) == 0;
  evcrvf(c);
  return ok;
}

// The vector runs from start to end and is not normalised: a line from (0,0,0) to (0,0,5) gives
// (0,0,5). Solve brings it to unit length, and a line drawn the other way gives the opposite
// normal.
bool DirectionOf(tag_t t, double d[3]) {
  if (DIRR_ask_direction(t, d) == 0) return true;
  double ends[6];
  if (!StraightOf(t, ends)) return false;
  for (int i = 0; i < 3; ++i) d[i] = ends[3 + i] - ends[i];
  return true;
}

// Tries a datum plane, then a plane object, then the surface behind the tag, where just the planar
// kind is accepted. The normal of a matrix is its Z row.
bool FlatOf(tag_t t, PlaneFit* f) {
  double m[9];
  if ((DPLANE_ask_point(t, f->origin) == 0 && DPLANE_ask_matrix(t, m) == 0) ||
      (PLANE_ask_point(t, f->origin) == 0 && PLANE_ask_matrix(t, m) == 0)) {
    Copy(Orientation::of(m).z(), f->normal);
    return true;
  }
  SURF* s = evsrfu_01(t);
  if (!s) return false;
  bool ok = false;
  // The kind tells which structure data points to, so it must be tested before the cast.
  if (s->kind == SURF_PLANE && s->data) {
    const auto* a = static_cast<const SURF_analytic_s*>(s->data);
    Copy(a->origin, f->origin);
    Copy(a->z_axis, f->normal);
    ok = true;
  }
  // Origin and axis have to be copied out before this, since they are read through the surface's
  // own data.
  evsrff(s);
  return ok;
}

// Plane of a planar curve (its samples within 1e-6 of one plane).
bool CurvePlaneOf(tag_t t, PlaneFit* f) {
  OZ_CURVE_struct_s* c = evcrvu(t);
  if (!c) return false;
  const bool ok = EVC_classify_curve_plane(c, 1e-6, f->origin, f->normal) == EVC_PLANE_planar;
  evcrvf(c);
  // The normal is normalised in place, and a normal too short for that counts as no plane.
  return ok && unit(f->normal, kZeroLength, f->normal);
}

// Flat copy of one stored constraint, so that sorting does not disturb the order kept in the
// definition object. Which part of help is used depends on helpType.
struct Entry {
  int kind;
  tag_t object;
  int slot;
  int helpType;
  double help[6];
};

std::vector<Entry> EntriesOf(const DPLANE_CONSTRAINT_parms* p) {
  std::vector<Entry> out;
  for (int i = 0; i < p->ConstraintCount(); ++i) {
    const CONSTRAINT* c = p->GetConstraint(i);
    Entry e{c->type, c->object, c->slot, c->helpType, {}};
    c->GetHelpData(e.help);
    out.push_back(e);
  }
  // Solve takes its origin from the first point, so order matters. The stable sort keeps entries
  // of equal slot in stored order: slots 2, 1, 1 become the two 1s as they were listed, then the
  // 2.
  std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.slot < b.slot; });
  return out;
}

// Normal containing the point P and the line from P to the foot on a curve
// with the tangent there, or the normal n of a flat object.
bool ThroughFoot(const Entry& e, const double P[3], double normal[3]) {
  double help[3];
  // With help type 2 or 3 the help point is the second triple; with the others it is the first.
  Copy(e.helpType == 2 || e.helpType == 3 ? e.help + 3 : e.help, help);
  PlaneFit flat;
  if (FlatOf(e.object, &flat)) {
    // The vector from P to the help point is flattened into the flat object, and the result is
    // square to it and to the flat's normal. With P at the origin, flat normal (0,0,1) and help
    // (3,0,4), k is 4, d becomes (3,0,0) and the normal is (0,1,0).
    double d[3] = {help[0] - P[0], help[1] - P[1], help[2] - P[2]};
    const double k = dot(d, flat.normal);
    for (int i = 0; i < 3; ++i) d[i] -= k * flat.normal[i];
    // A help point straight above or at P leaves no direction within the flat object, so an
    // arbitrary perpendicular of its normal stands in.
    if (!(dot(d, d) > kZeroLength * kZeroLength)) VEC3_ask_perpendicular(flat.normal, d);
    cross(flat.normal, d, normal);
    return unit(normal, kZeroLength, normal);
  }
  OZ_CURVE_struct_s* c = evcrvu(e.object);
  if (!c) return false;
  double t = 0.0, foot[3], out[6];
  // The parameter found here is passed on to evcrve, which puts the position in out[0..2] and the
  // tangent in out[3..5].
  EVC_ask_closest_point(c, P, 1, &t, foot);
  evcrve(c, 1, t, out);
  evcrvf(c);
  const double* tangent = out + 3;
  const double pf[3] = {foot[0] - P[0], foot[1] - P[1], foot[2] - P[2]};
  cross(pf, tangent, normal);
  // This fails when P lies on the curve or when the line to the foot runs along the tangent. The
  // fallback normal is still square to the tangent, so the plane contains it, but the turn about
  // the tangent is arbitrary.
  if (unit(normal, kZeroLength, normal)) return true;
  double perp[3];
  VEC3_ask_perpendicular(tangent, perp);
  cross(tangent, perp, normal);
  return unit(normal, kZeroLength, normal);
}

// Entries of the on-plane and curve-plane kinds settle the result at once, whatever else was
// gathered. Otherwise the first point becomes the origin, and the normal comes from the help
// entry, else from the last direction or parallel curve plane, else from three points. False means
// that the entries do not fix a plane.
bool Solve(const std::vector<Entry>& entries, PlaneFit* f) {
  std::vector<std::array<double, 3>> points;
  bool haveNormal = false;
  double normal[3] = {0, 0, 0};
  const Entry* foot = nullptr;
  for (const Entry& e : entries) {
    switch (e.kind) {
      case ABC_CONSTR_POINT: {
        // Six reals, because a straight object delivers both its ends. One line and one point off
        // it are therefore enough for a plane.
        double p[6];
        if (PointOf(e.object, p)) {
          points.push_back({p[0], p[1], p[2]});
        } else if (StraightOf(e.object, p)) {
          points.push_back({p[0], p[1], p[2]});
          points.push_back({p[3], p[4], p[5]});
        } else {
          return false;
        }
        break;
      }
      case ABC_CONSTR_NORMAL:
        if (!DirectionOf(e.object, normal)) return false;
        haveNormal = true;
        break;
      case ABC_CONSTR_ON_PLANE:
        return FlatOf(e.object, f) && unit(f->normal, kZeroLength, f->normal);
      case ABC_CONSTR_CURVE_PLANE:
        return CurvePlaneOf(e.object, f);
      case ABC_CONSTR_PARALLEL_CURVE_PLANE: {
        PlaneFit c;
        if (!CurvePlaneOf(e.object, &c)) return false;
        Copy(c.normal, normal);
        haveNormal = true;
        break;
      }
      case ABC_CONSTR_PLANE_HELP:
        // Kept for later, since ThroughFoot needs the first point and that may sit in a later
        // slot.
        foot = &e;
        break;
      default:
        break;
    }
  }
  // The cases left all need a point for the origin; a normal alone does not place the plane.
  if (points.empty()) return false;
  Copy(points[0].data(), f->origin);
  if (foot) {
    if (!ThroughFoot(*foot, points[0].data(), normal)) return false;
    haveNormal = true;
  }
  if (haveNormal) return unit(normal, kZeroLength, f->normal);
  // The first three points that span a plane.
  for (size_t i = 1; i < points.size(); ++i)
    for (size_t j = i + 1; j < points.size(); ++j) {
      const double a[3] = {points[i][0] - points[0][0], points[i][1] - points[0][1], points[i][2] - points[0][2]};
      const double b[3] = {points[j][0] - points[0][0], points[j][1] - points[0][1], points[j][2] - points[0][2]};
      double n[3];
      cross(a, b, n);
      // The squared cross product equals the product of the squared lengths times the squared
      // sine, so the limit is a sine of about 1e-10 at any model size. For (0,0,0), (1,0,0),
      // (2,0,0), (0,1,0) the first pair is collinear and skipped, and the pair of second and
      // fourth points gives (0,0,1). Coincident points fail because both sides are zero.
      if (dot(n, n) > 1e-20 * dot(a, a) * dot(b, b) && unit(n, kZeroLength, f->normal)) return true;
    }
  return false;
}

// Frame around the normal: the X axis of the old frame (when there is one)
// kept in the plane when it still lies out of the normal's line, else the
// default frame.
Orientation FrameOf(const Orientation* old, const double* n) {
  double x[3];
  if (old) Vorn::Math::add_scaled(old->x(), -dot(old->x(), n), n, x);
  Orientation m;
  // The test of old comes first, so x is not read when it was not computed.
  if (!old || !unit(x, kZeroLength, x)) {
    MTX3_init_z(n, m.m);
    return m;
  }
  Copy(x, m.x());
  Copy(n, m.z());
  // Z cross X gives a right-handed frame: n = (0,0,1) and x = (1,0,0) yield (0,1,0).
  cross(n, x, m.y());
  return m;
}

int EvaluatePlane(tag_t plane, OM_object_t* object) {
  PlaneFit f;
  if (!Solve(EntriesOf(static_cast<DPLANE_CONSTRAINT_parms*>(object)), &f)) return DPLANE_ERR_no_plane;
  double raw[9];
  if (DPLANE_ask_matrix(plane, raw) != 0) return DPLANE_ERR_no_plane;
  const Orientation old = Orientation::of(raw);
  // A stored matrix that is not orthonormal is no guide for orientation; then the normal is not
  // flipped and FrameOf falls back to the default frame.
  const bool square = old.is_orthonormal(kUnitTolerance);
  // The sign of a solved normal can depend on the order of points or the sense of a line. Flipping
  // it towards the old Z keeps the plane from turning over: with old Z (0,0,1), a solved (0,0,-1)
  // is stored as (0,0,1).
  if (dot(old.z(), f.normal) < 0.0 && square)
    for (double& v : f.normal) v = -v;
  const Orientation m = FrameOf(square ? &old : nullptr, f.normal);
  // The point is written after the matrix has been accepted, so a refused matrix leaves the old
  // origin in place.
  if (int code = DPLANE_set_matrix(plane, m.m)) return code;
  return DPLANE_set_point(plane, f.origin);
}

// Reports each referenced object once, in slot order, leaving out null tags. The array comes from
// SM_alloc, and with no objects it is null with a count of 0.
int PlaneParents(tag_t, OM_object_t* object, int, int* count, tag_t** parents) {
  std::vector<tag_t> tags;
  for (const Entry& e : EntriesOf(static_cast<DPLANE_CONSTRAINT_parms*>(object)))
    if (e.object && std::find(tags.begin(), tags.end(), e.object) == tags.end()) tags.push_back(e.object);
  *count = static_cast<int>(tags.size());
  *parents = tags.empty() ? nullptr : static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
  std::copy(tags.begin(), tags.end(), *parents ? *parents : nullptr);
  return 0;
}

void Record(const CONSTRAINT* c, CURVE_ABC_constraint_s* r) {
  // Clearing the record first leaves zeros in the fields that have no stored counterpart.
  std::memset(r, 0, sizeof *r);
  r->type = static_cast<CURVE_ABC_constraint_type_t>(c->type);
  r->object = c->object;
  r->slot = c->slot;
  r->help_type = c->helpType;
  c->GetHelpData(r->help_data);
  r->curve_reference = true;
}

}  // namespace

namespace Vorn {
namespace Shapes {

// Call this after the class id has been assigned, since its value is read here and starts as 0.
void RegisterPlaneConstraintMethods() {
  const SO_class_methods_t methods = {EvaluatePlane, PlaneParents, nullptr, nullptr};
  SO_register_parms_class(DPLANE_CONSTRAINT_parmsClassId, &methods);
}

}  // namespace Shapes
}  // namespace Vorn

extern "C" {

// Returns 0 for a missing list, for constraints that fix no plane, and when the entity cannot be
// created. The definition is filled before solving because EntriesOf reads from it, so both later
// failures have to delete it again.
tag_t DPLANE_create_constraint(tag_t part, int update_option, const CURVE_ABC_plane_data_s* data,
                               OM_tag_map* reference_map) {
  if (!data || !data->constraints) return 0;
  auto* parms = static_cast<DPLANE_CONSTRAINT_parms*>(OM_create_object(DPLANE_CONSTRAINT_parmsClassId));
  int n = 0;
  for (LL_ptr_element_t* e = data->constraints->head; e; e = e->next) {
    const auto* c = static_cast<const CURVE_ABC_constraint_s*>(e->value);
    if (!c) continue;
    auto* k = static_cast<CONSTRAINT*>(OM_create_object(CONSTRAINTClassId));
    // The array grows by one just before the element is stored. Null list values were skipped
    // above, so n counts stored constraints and leaves no gaps.
    OM_vset_array_length(parms, DPLANE_CONSTRAINT_parms::constraintsAttId, n + 1, 0);
    OM_set_pointer_elem(parms, DPLANE_CONSTRAINT_parms::constraintsAttId, n++, k);
    OM_set_int(k, CONSTRAINT::typeAttId, c->type);
    // The map translates the tag when it has an entry for it; otherwise the caller's own tag is
    // kept.
    tag_t object = reference_map && c->object ? OM_lookup_in_tag_map(reference_map, c->object) : 0;
    OM_set_tag(k, CONSTRAINT::objectAttId, object ? object : c->object);
    OM_set_int(k, CONSTRAINT::slotAttId, c->slot);
    k->SetHelpData(c->help_type, c->help_data);
  }
  PlaneFit f;
  if (!Solve(EntriesOf(parms), &f)) {
    OM_delete_object(parms);
    return 0;
  }
  const Orientation m = FrameOf(nullptr, f.normal);
  const tag_t plane = DPLANE_create_doubles(part, update_option, f.origin, m.m);
  if (!plane) {
    OM_delete_object(parms);
    return 0;
  }
  // Attached last, once the entity exists; from here on the definition is no longer this
  // function's to delete.
  SO_set_parms(plane, parms);
  SO_set_update_option(plane, update_option);
  return plane;
}

// The outputs are cleared first, so an error leaves a count of 0 and a null array. Records follow
// the stored order, not the slot order that Solve uses, and a definition without constraints is a
// success with a null array.
int DPLANE_CONSTRAINT_ask_constraints(tag_t plane, int* count, CURVE_ABC_constraint_s** entries) {
  *count = 0;
  *entries = nullptr;
  OM_object_t* p = SO_ask_parms(plane);
  if (!p || !OM_is_subclass(p->GetClassId(), DPLANE_CONSTRAINT_parmsClassId)) return DPLANE_ERR_no_plane;
  const auto* parms = static_cast<const DPLANE_CONSTRAINT_parms*>(p);
  const int n = parms->ConstraintCount();
  *count = n;
  if (n) *entries = static_cast<CURVE_ABC_constraint_s*>(SM_alloc(n * sizeof(CURVE_ABC_constraint_s)));
  for (int i = 0; i < n; ++i) Record(parms->GetConstraint(i), &(*entries)[i]);
  return 0;
}

int DPLANE_CONSTRAINT_get_plane_data(OM::Object* object, CURVE_ABC_plane_data_s* data, OM_tag_map* map) {
  if (!object || !data || !OM_is_subclass(object->GetClassId(), DPLANE_CONSTRAINT_parmsClassId))
    return DPLANE_ERR_no_plane;
  const auto* parms = static_cast<const DPLANE_CONSTRAINT_parms*>(object);
  // An existing list is kept and added to; each record is a separate SM_alloc block that the list
  // points to.
  if (!data->constraints) data->constraints = LL_PTR_create();
  for (int i = 0; i < parms->ConstraintCount(); ++i) {
    auto* r = static_cast<CURVE_ABC_constraint_s*>(SM_alloc(sizeof(CURVE_ABC_constraint_s)));
    Record(parms->GetConstraint(i), r);
    LL_PTR_push(data->constraints, r);
    // Objects new to the map are entered as themselves, so a translation already present survives.
    if (map && r->object && !OM_lookup_in_tag_map(map, r->object)) OM_insert_into_tag_map(map, r->object, r->object);
  }
  return 0;
}

int DPLANE_CONSTRAINT_parms_get_end_points(tag_t plane, double c0[3], double c1[3], double c2[3], double c3[3]) {
  return DPLANE_ask_end_points(plane, c0, c1, c2, c3) == 0 ? 0 : DPLANE_ERR_no_plane;
}

}  // extern "C"
