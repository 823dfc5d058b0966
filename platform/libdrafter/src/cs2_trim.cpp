// Trim constraints of sketches: the constraint objects, their dummy spline
// and lookups, and the sketch services a trim runs on (loading, converting
// and unloading geometry, stripping a curve of its constraints).

#include "drafter/cs2_trim.h"

#include <algorithm>
#include <new>
#include <vector>

#include "cs2_store.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "drafter/sketch.h"
#include "drafter/sketches.h"
#include "featurebase/feature_record.h"
#include "featurebase/es_dcurve.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "sketch_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn {

// Builds trim constraints as OM objects and answers queries about them, and also edits the solver
// system that a sketch is attached to. Creation checks its input, makes a spline, fixes it in the
// sketch and then fills the object's attributes. The class registry is the shared state that later
// queries walk or search by tag. The sketch services work instead on the geoms and cons lists of a
// Drafter::System, reached from a sketch or a member of it. The class has to be registered before
// a constraint can be created, because creation goes through this class id.
int CS2_trim_constraintClassId = 0;
// Reference to the id above, so the value that registration writes through the plain int is also
// what the class sees.
int& CS2_trim_constraint::ThisClassId = CS2_trim_constraintClassId;
// The attribute table in registration.cpp passes the addresses of these ids; reads and writes
// through OM here depend on them being filled in.
OM::AttributeId CS2_trim_constraint::trim_parmsAttId, CS2_trim_constraint::dummy_splineAttId,
    CS2_trim_constraint::sketchAttId, CS2_trim_constraint::curvesAttId, CS2_trim_constraint::bound1AttId,
    CS2_trim_constraint::bound2AttId, CS2_trim_constraint::ap_typeAttId;

namespace cs2_trim {

using Registry = Drafter::MadeObjects<CS2_trim_constraint>;


// Both outputs are optional, and a null out pointer means no copy of the tags is made.
void Publish(const std::vector<tag_t>& tags, int* count, tag_t** out) {
  if (count) *count = static_cast<int>(tags.size());
  if (out) *out = Drafter::CopyOutTags(tags);
}

std::vector<tag_t> List(const OM::Object* o, OM::AttributeId a) {
  std::vector<tag_t> out;
  for (int i = 0; i < OM_vask_array_length(o, a); ++i) out.push_back(OM_ask_tag_elem(o, a, i));
  return out;
}

// Cuts the array to zero before refilling it, so a shorter new list leaves no old tags at the end.
// With n of 0 the tags pointer is never read and may be null.
void SetList(OM::Object* o, OM::AttributeId a, int n, const tag_t* tags) {
  OM_set_array_length(o, a, 0);
  for (int i = 0; i < n; ++i) OM_set_tag_elem(o, a, i, tags[i]);
}

// Whether a constraint names the geometry or one of its vertices.
bool Names(const Drafter::Con& c, const Drafter::Geom* g, tag_t geom) {
  // A zero tag never matches, so an unused side of a constraint is not mistaken for geometry. When
  // g is null only the tag itself is compared, not vertices.
  auto on = [&](tag_t t) {
    return t && (t == geom || (g && std::find(g->vertices, g->vertices + g->vertexCount, t) != g->vertices + g->vertexCount));
  };
  return on(c.a) || on(c.b);
}

// A spline entity in the sketch's plane from its origin along its X axis,
// one part unit long: the trim's stand-in, which the solver holds fixed.
int MakeDummySpline(const CS2_csys_t& frame, tag_t* spline) {
  // Two end points, scaled by pxsfac[0] to the units the kernel takes. With origin (2,0,0) and X
  // axis (1,0,0) the ends lie at 2 and 3 times that factor along X.
  double vertices[6];
  for (int i = 0; i < 3; ++i) {
    vertices[i] = frame.origin[i] * pxsfac[0];
    vertices[3 + i] = (frame.origin[i] + frame.x[i]) * pxsfac[0];
  }
  // A degree 1 curve with 2 vertices needs 2 + 1 + 1 = 4 knots counting repeats, which the two
  // distinct knots give with multiplicity 2 each. The full end multiplicity makes the curve start
  // and end on its vertices.
  int mults[2] = {2, 2};
  double knots[2] = {0.0, 1.0};
  VX_BCURVE_sf_s sf{};
  sf.degree = 1;
  sf.n_vertices = 2;
  sf.vertex_dim = 3;
  sf.vertex = vertices;
  sf.n_knots = 2;
  sf.knot_mult = mults;
  sf.knot = knots;
  ScratchEntity kernel;
  // Adding 820000 moves kernel codes into a range of their own, so kernel code 5 comes back as
  // 820005, while RM codes are returned unchanged.
  if (const int code = VX_BCURVE_create(&sf, kernel.out())) return 820000 + code;
  if (const int code = RM_create_entity(RM_type_spline, 0, spline)) return code;
  // Ownership of the kernel entity passes to the RM entity here. The release comes after
  // RM_create_entity has succeeded; until then the scratch holder keeps it.
  OM_set_tag(RM_ask_entity_of_tag(*spline, 0), RM_entity::kernelTagAttId, static_cast<tag_t>(kernel.release()));
  return 0;
}

}  // namespace cs2_trim

CS2_trim_constraint::CS2_trim_constraint(int memoryType, void* context)
    : TaggedObject(memoryType, context),
      trim_parms(nullptr),
      dummy_spline(0),
      sketch(0),
      curves(nullptr),
      bound1(nullptr),
      bound2(nullptr),
      ap_type(0) {
  // Enters the object in the registry that the queries below walk. The destructor takes it out
  // again, so the two calls must stay paired or the live list would hold a dangling pointer.
  cs2_trim::Registry::Add(this);
}

CS2_trim_constraint::~CS2_trim_constraint() {
  cs2_trim::Registry::Remove(this);
}

// Constructs in storage supplied by the caller and allocates nothing itself; null storage gives
// null.
OM::Object* CS2_trim_constraint::Create(void* memory, int type, void* context) {
  return memory ? new (memory) CS2_trim_constraint(type, context) : nullptr;
}

CS2_trim_constraint* CS2_trim_constraint_of(tag_t con) { return cs2_trim::Registry::OfTag(con); }

}  // namespace Vorn

using Vorn::CS2_trim_constraint;
namespace Drafter = Vorn::Drafter;

extern "C" {

int CS2_create_trim_con(tag_t cs, int type, int n_curves, const tag_t* curves, int n_bound1, const tag_t* bound1,
                        int n_bound2, const tag_t* bound2, tag_t* dummy_spline, tag_t* con) {
  // Outputs are cleared before any check, so each error return leaves them zero.
  if (dummy_spline) *dummy_spline = 0;
  if (con) *con = 0;
  Drafter::System* s = Drafter::SystemOf(cs);
  const tag_t sketch = SKET_ask_sketch_of_cs(cs);
  if (!s || !sketch) return CS2_ERR_bad_system;
  if (type != CS2_CON_trim || n_curves <= 0 || !curves) return CS2_ERR_bad_constraint;
  // All curves must already be in this system. Checking before the spline is made means a rejected
  // call has no entity to clean up.
  for (int i = 0; i < n_curves; ++i)
    if (!Drafter::GeomOf(s, curves[i])) return CS2_ERR_bad_geometry;
  tag_t spline = 0;
  if (const int code = Vorn::cs2_trim::MakeDummySpline(s->frame, &spline)) return code;
  if (const int code = SKET_add_and_fully_fix_geom(sketch, spline, true)) {
    // The spline entity already exists at this point, so a failed fix has to log it for deletion
    // before returning.
    UPDATE_log_entity_to_delete(spline);
    return code;
  }
  // The constraint is not added to the system's cons list here, so it is found through the
  // registry. The setters below leave trim_parms and ap_type at their constructor values.
  auto* c = static_cast<CS2_trim_constraint*>(OM_create_object(Vorn::CS2_trim_constraintClassId));
  OM_set_tag(c, CS2_trim_constraint::sketchAttId, sketch);
  OM_set_tag(c, CS2_trim_constraint::dummy_splineAttId, spline);
  Vorn::cs2_trim::SetList(c, CS2_trim_constraint::curvesAttId, n_curves, curves);
  // A null bound pointer is stored as an empty list, whatever its count says.
  Vorn::cs2_trim::SetList(c, CS2_trim_constraint::bound1AttId, bound1 ? n_bound1 : 0, bound1);
  Vorn::cs2_trim::SetList(c, CS2_trim_constraint::bound2AttId, bound2 ? n_bound2 : 0, bound2);
  if (dummy_spline) *dummy_spline = spline;
  if (con) *con = OM_ask_object_tag(c);
  return 0;
}

int CS2__create_dependence_con(tag_t dependent, tag_t on, tag_t* con) {
  if (con) *con = 0;
  Drafter::System* s = nullptr;
  const tag_t sketch = SKET_ask_sketch_of_member(dependent);
  if (sketch) s = Drafter::SystemOf(SKET_ask_cs_of_sketch(sketch));
  // The system comes from the dependent's sketch, and both geometries must be found in it.
  if (!s || !Drafter::GeomOf(s, dependent) || !Drafter::GeomOf(s, on)) return CS2_ERR_bad_geometry;
  const tag_t tag = Drafter::AddConstraint(*s, CS2_CON_dependence, dependent, on);
  if (con) *con = tag;
  return 0;
}

int CS2_remove_cons_and_defining_points(tag_t geom, int flag) {
  const tag_t sketch = SKET_ask_sketch_of_member(geom);
  Drafter::System* s = sketch ? Drafter::SystemOf(SKET_ask_cs_of_sketch(sketch)) : nullptr;
  Drafter::Geom* g = s ? Drafter::GeomOf(s, geom) : nullptr;
  if (!g) return CS2_ERR_bad_geometry;
  std::vector<tag_t> points;
  // Erasing returns the next iterator, so the loop advances by hand just for constraints that
  // stay. Defining points are noted before the erase, since the constraint's tags are gone
  // afterwards.
  for (auto c = s->cons.begin(); c != s->cons.end();) {
    if (!Vorn::cs2_trim::Names(*c, g, geom)) {
      ++c;
      continue;
    }
    // The other side of a coincidence that is a point geometry defines the curve.
    if (c->type == CS2_CON_coincident)
      for (tag_t t : {c->a, c->b}) {
        const Drafter::Geom* p = Drafter::GeomOf(s, t);
        if (p && t != geom && p->kind == Drafter::Kind::point) points.push_back(t);
      }
    c = s->cons.erase(c);
  }
  // The fixed flag is cleared along with the constraints, so the solver may move the geometry
  // again.
  g->fixed = false;
  if (!flag) return 0;
  // Runs after all the curve's constraints are gone, so they no longer count as holding a point. A
  // point coincident with lines L and M survives stripping L, because M's coincidence remains; a
  // point held just by a fixed constraint is removed.
  for (tag_t p : points) {
    const Drafter::Geom* pg = Drafter::GeomOf(s, p);
    const bool held = std::any_of(s->cons.begin(), s->cons.end(), [&](const Drafter::Con& c) {
      return c.type != CS2_CON_fixed && Vorn::cs2_trim::Names(c, pg, p);
    });
    if (!held) CS2_remove_geom(s->tag, p);
  }
  return 0;
}

int CS2_reread_spline(tag_t cs, tag_t spline) { return CS2_reread_geom(cs, spline); }

// Leaves the active system alone unless it is the one named, so a late call cannot switch off a
// different sketch's system.
void CS2_deactivate_cs(tag_t cs) {
  if (cs && CS2_ask_active_cs() == cs) CS2_activate_cs(0);
}

namespace {
// Counts calls to CS2_tidy_part, including those that find nothing to remove.
int g_tidy_count = 0;
}

void CS2_tidy_part(tag_t part) {
  ++g_tidy_count;
  // Geometry whose entity is gone leaves the systems of the part's sketches.
  for (tag_t sketch : Drafter::SketchesOfPart(part)) {
    Drafter::System* s = Drafter::SystemOf(SKET_ask_cs_of_sketch(sketch));
    if (!s) continue;
    // Tags are gathered first and removed afterwards, so the loop over geoms is not disturbed by
    // the removals.
    std::vector<tag_t> gone;
    for (const Drafter::Geom& g : s->geoms)
      if (!RM_is_entity(g.entity) || !RM_ask_alive_state(g.entity)) gone.push_back(g.entity);
    for (tag_t t : gone) CS2_remove_geom(s->tag, t);
  }
}

int CS2_ask_tidy_count(void) { return g_tidy_count; }

int CS2_ask_trim_constraints(int* count, tag_t** cons) {
  std::vector<tag_t> out;
  for (CS2_trim_constraint* c : Vorn::cs2_trim::Registry::Live()) out.push_back(OM_ask_object_tag(c));
  Vorn::cs2_trim::Publish(out, count, cons);
  return 0;
}

int CS2_ask_trim_cons_of_geom(tag_t geom, int* count, tag_t** cons) {
  std::vector<tag_t> out;
  // The break ends the search of one constraint's lists at the first hit, so a geometry in both
  // curves and bound1 reports that constraint once. A zero tag matches nothing and gives an empty
  // list.
  for (CS2_trim_constraint* c : Vorn::cs2_trim::Registry::Live())
    for (Vorn::OM::AttributeId a :
         {CS2_trim_constraint::curvesAttId, CS2_trim_constraint::bound1AttId, CS2_trim_constraint::bound2AttId}) {
      const std::vector<tag_t> list = Vorn::cs2_trim::List(c, a);
      if (geom && std::find(list.begin(), list.end(), geom) != list.end()) {
        out.push_back(OM_ask_object_tag(c));
        break;
      }
    }
  Vorn::cs2_trim::Publish(out, count, cons);
  return 0;
}

// Selects by number: 0 is the curves, 1 the first bound and 2 the second; 3 or -1 is refused with
// the outputs already cleared.
int CS2_ask_trim_con_list(tag_t con, int which, int* count, tag_t** tags) {
  if (count) *count = 0;
  if (tags) *tags = nullptr;
  CS2_trim_constraint* c = Vorn::CS2_trim_constraint_of(con);
  if (!c || which < 0 || which > 2) return CS2_ERR_bad_constraint;
  const Vorn::OM::AttributeId a = which == 0   ? CS2_trim_constraint::curvesAttId
                                  : which == 1 ? CS2_trim_constraint::bound1AttId
                                               : CS2_trim_constraint::bound2AttId;
  Vorn::cs2_trim::Publish(Vorn::cs2_trim::List(c, a), count, tags);
  return 0;
}

tag_t CS2_ask_dummy_spline_of_trim_con(tag_t con) {
  const CS2_trim_constraint* c = Vorn::CS2_trim_constraint_of(con);
  return c ? c->dummy_spline : 0;
}

tag_t CS2_ask_sketch_of_trim_con(tag_t con) {
  const CS2_trim_constraint* c = Vorn::CS2_trim_constraint_of(con);
  // The stored tag is tested at each query, so a tag that no longer names a sketch is reported as
  // 0.
  return c && SKET_is_sketch(c->sketch) ? c->sketch : 0;
}

int CS2_ask_cons_on_geom(tag_t cs, tag_t geom, int* count, tag_t** cons) {
  if (count) *count = 0;
  if (cons) *cons = nullptr;
  Drafter::System* s = Drafter::SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  // Geometry unknown to the system is not an error: g is then null and constraints are matched on
  // the tag alone, without its vertices.
  const Drafter::Geom* g = Drafter::GeomOf(s, geom);
  std::vector<tag_t> out;
  for (const Drafter::Con& c : s->cons)
    if (Vorn::cs2_trim::Names(c, g, geom)) out.push_back(c.tag);
  Vorn::cs2_trim::Publish(out, count, cons);
  return 0;
}

// Three cases: a non-member is added to the sketch and fixed, a member absent from the system is
// added to it, and a member already there is reread from its entity.
int SKET_load_geom(tag_t sketch, tag_t geom) {
  if (!SKET_is_sketch(sketch)) return SKET_ERR_no_sketch;
  if (SKET_ask_sketch_of_member(geom) != sketch) return SKET_add_and_fully_fix_geom(sketch, geom, false);
  const tag_t cs = SKET_ask_cs_of_sketch(sketch);
  Drafter::System* s = Drafter::SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  return Drafter::GeomOf(s, geom) ? CS2_reread_geom(cs, geom) : CS2_add_geom(cs, geom);
}

int SKET_convert_object(tag_t sketch, tag_t object, tag_t* converted) {
  if (converted) *converted = 0;
  if (!SKET_is_sketch(sketch)) return SKET_ERR_no_sketch;
  const tag_t cs = SKET_ask_cs_of_sketch(sketch);
  Drafter::System* s = Drafter::SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  // An object already in the system keeps its present constraints; a newly added one is fully
  // fixed so that solving does not move it.
  if (!Drafter::GeomOf(s, object)) {
    if (const int code = CS2_add_geom(cs, object)) return code;
    if (const int code = CS2_util_fully_fix(cs, object, true, nullptr, nullptr)) return code;
  }
  if (converted) *converted = object;
  return 0;
}

void SKET_unload_unconstrained_geom(tag_t sketch) {
  if (!SKET_is_sketch(sketch)) return;
  Drafter::System* s = Drafter::SystemOf(SKET_ask_cs_of_sketch(sketch));
  if (!s) return;
  std::vector<tag_t> free;
  for (const Drafter::Geom& g : s->geoms) {
    if (SKET_ask_sketch_of_member(g.entity) != sketch) continue;
    // A constraint on a vertex holds the whole curve. Unlike the point check in
    // CS2_remove_cons_and_defining_points, a fixed constraint counts here too.
    const bool held = std::any_of(s->cons.begin(), s->cons.end(),
                                  [&](const Drafter::Con& c) { return Vorn::cs2_trim::Names(c, &g, g.entity); });
    if (!held) free.push_back(g.entity);
  }
  for (tag_t t : free) CS2_remove_geom(s->tag, t);
}

// True when the feature that made the curve is a separate one owned by the sketch's own feature. A
// curve outside a sketch, or made by the sketch feature itself, gives false.
logical SKET_cproj_curve(tag_t curve) {
  const tag_t sketch = SKET_ask_sketch_of_member(curve);
  Vorn::FEATURE_RECORD* sketch_feature = sketch ? MODL_ask_feature_of_rm_entity(sketch) : nullptr;
  Vorn::FEATURE_RECORD* maker = sketch_feature ? MODL_ask_feature_of_rm_entity(curve) : nullptr;
  return maker && maker != sketch_feature && maker->ask_owning_feature() == sketch_feature;
}

}  // extern "C"
