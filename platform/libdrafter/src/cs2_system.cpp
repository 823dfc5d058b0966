// Constraint systems: their geometry, vertices and constraints, and the C
// entry points. A system lives only while its caller solves with it, so it
// is a plain record; its vertices and constraints are plain records too,
// under tags the object manager never issues (its tags lie below 2^31 and
// kernel tags are positive ints), which no object or entity can have.
// Callers read the contact a helped constraint settled on through
// CS2_ask_help_data.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "cs2_store.h"
#include "drafter/cs2_offset.h"
#include "drafter/cs2_trim.h"
#include "drafter/sketch_cproj.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/rm.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"

namespace Vorn {

// The class ids start at 0. The ThisClassId members below are references to these plain ints, so a
// value stored under either name is seen through both.
int CS2_constraintClassId = 0;
int CS2_helped_constraintClassId = 0;
int& CS2_constraint::ThisClassId = CS2_constraintClassId;
int& CS2_helped_constraint::ThisClassId = CS2_helped_constraintClassId;
OM::AttributeId CS2_helped_constraint::has_help_pointAttId, CS2_helped_constraint::help_pointAttId,
    CS2_helped_constraint::has_help_parameterAttId, CS2_helped_constraint::help_parameterAttId;

// Constructs in storage the caller supplies and allocates nothing itself; null storage gives null
// back. The helped variant below follows the same rule.
OM::Object* CS2_constraint::Create(void* memory, int type, void* context) {
  return memory ? new (memory) CS2_constraint(type, context) : nullptr;
}
OM::Object* CS2_helped_constraint::Create(void* memory, int type, void* context) {
  return memory ? new (memory) CS2_helped_constraint(type, context) : nullptr;
}

namespace Drafter {

namespace {

// The systems are held by pointer, so a System* stays valid while others are added or deleted.
// Pointers to elements of a system's own lists have no such guarantee: adding to or erasing from
// the list can invalidate them.
std::vector<std::unique_ptr<System>>& Systems() {
  static std::vector<std::unique_ptr<System>> systems;
  return systems;
}
// Tag of the active system, 0 when there is none. CS2_delete_cs resets it when that system goes.
tag_t g_active = 0;

// Deleted systems, emptied, for the next ones: their lists keep their room.
std::vector<std::unique_ptr<System>>& Spare() {
  // CS2_delete_cs puts at most four systems here, already reset, and CS2_create_cs takes them from
  // the back.
  static std::vector<std::unique_ptr<System>> spare;
  return spare;
}

// A tag for a system, a vertex or a constraint without help data.
tag_t NewPlainTag() {
  // Tags run upward from kFirst and start again at kFirst after kLast has been handed out. The
  // range leaves out 0, which the code here uses for "no tag".
  constexpr tag_t kFirst = 0x80000001u, kLast = 0xFFFF0000u;
  static tag_t next = kFirst;
  const tag_t t = next;
  next = next == kLast ? kFirst : next + 1;
  return t;
}
// Called at the end of each CS2_drag_geom step; null means no display call.
CS2_display_fn_t g_display = nullptr;

using Vorn::Math::dot;

// Searches every system, since a constraint tag does not tell which system it belongs to. The
// pointer leads into that system's list and is good until the list changes; system is left
// untouched when nothing is found.
Con* ConOf(tag_t con, System** system) {
  for (auto& s : Systems())
    for (Con& c : s->cons)
      if (c.tag == con) {
        if (system) *system = s.get();
        return &c;
      }
  return nullptr;
}

// The geometry of an entity in whichever system holds it first.
Geom* AnyGeomOf(tag_t entity, System** system = nullptr) {
  // An entity may be held by several systems, each with its own shape and status. The answer comes
  // from the earliest one in the list.
  for (auto& s : Systems())
    if (Geom* g = GeomOf(s.get(), entity)) {
      if (system) *system = s.get();
      return g;
    }
  return nullptr;
}

// Reads an entity's shape into frame coordinates. Arcs and lines in the
// frame's plane are kept exactly; other curves are evaluated through their
// record.
bool ReadShape(System& s, Geom& g) {
  const int type = RM_ask_entity_type(g.entity);
  if (type == RM_type_point) {
    double p[3];
    if (ES_ask_coordinates_of_point(g.entity, p) != 0) return false;
    g.kind = Kind::point;
    ToFrame(s.frame, p, g.p);
    return true;
  }
  if (type == RM_type_line) {
    // A line entity's ends, as its curve record gives them (from the start
    // by 0 and 1 times the delta), without making the record; a line too
    // short for a direction stays with the record.
    double ends[6], d[3];
    // A failed query, or a delta whose length is not finite or not above 1e-12, falls through to
    // the curve record further down.
    if (ES_ask_coordinates_of_line(g.entity, ends) == 0) {
      for (int i = 0; i < 3; ++i) d[i] = ends[3 + i] - ends[i];
      const double n = std::sqrt(dot(d, d));
      if (n > 1e-12 && std::isfinite(n)) {
        double start[3], end[3];
        for (int i = 0; i < 3; ++i) start[i] = ends[i] + 0.0 * d[i], end[i] = ends[i] + 1.0 * d[i];
        g.kind = Kind::line;
        ToFrame(s.frame, start, g.a);
        ToFrame(s.frame, end, g.b);
        return true;
      }
    }
  }
  if (type == RM_type_arc) {
    // An arc entity in the frame's plane from its values and the axes in
    // its matrix's columns, as its curve record gives them; an arc its
    // record would refuse, or with axes not orthonormal, goes through the
    // record.
    double v[6], m[9];
    // As used below, v[0] and v[1] are the start and end angles, v[2] to v[4] the centre in the
    // arc's own axes, and v[5] the radius.
    if (ES_ask_data_of_arc(g.entity, v) == 0 && ES_ask_matrix_values_of_entity(g.entity, m) == 0 && v[5] > 0.0 &&
        v[1] > v[0]) {
      // Entity matrices hold the arc's axes as columns.
      const Math::Orientation axes = Math::Orientation::of(m).transposed();
      const double* X = axes.x();
      const double* Y = axes.y();
      double z[3];
      Math::cross(X, Y, z);
      const double zz = dot(z, s.frame.z);
      // X and Y must be unit and perpendicular, and the arc's normal must run along the frame
      // normal or against it. A tilted arc fails here and ends as Kind::curve through its record.
      if (std::fabs(dot(X, X) - 1.0) <= 1e-12 && std::fabs(dot(Y, Y) - 1.0) <= 1e-12 && std::fabs(dot(X, Y)) <= 1e-12 &&
          std::fabs(std::fabs(zz) - 1.0) < 1e-9) {
        double centre[3];
        // The centre is stored in the arc's own axes, so it is turned into model coordinates
        // before ToFrame can take it. Write does the reverse with apply.
        axes.apply_transpose(v + 2, centre);
        g.kind = Kind::arc;
        ToFrame(s.frame, centre, g.c);
        g.r = v[5];
        g.sense = zz > 0 ? 1 : -1;
        const bool full = std::fabs(v[1] - v[0] - 2 * M_PI) <= 1e-9;
        // Angles are measured from the arc's X axis, so the frame angle of that axis is added.
        // With X along the frame's y, xa is pi/2, and a counter-clockwise arc from 0 to pi/2 gets
        // ts = pi/2 and te = pi. With X along the frame's x and the normal reversed, the same arc
        // gets ts = 0 and te = -pi/2.
        const double xa = std::atan2(dot(X, s.frame.y), dot(X, s.frame.x));
        // A span within 1e-9 of a full turn is set to exactly 2 pi, so a full circle keeps no
        // rounding gap.
        const double e = full ? v[0] + 2 * M_PI : v[0] + (v[1] - v[0]);
        g.ts = xa + g.sense * v[0];
        g.te = xa + g.sense * e;
        return true;
      }
    }
  }
  // From here the record is owned by this function. The line and arc branches free it once their
  // values are copied; the curve branches pass it to g.record, to be freed later by FreeRecord.
  OZ_CURVE_struct_s* c = evcrvu(g.entity);
  if (!c) return false;
  double start[3], end[3], dir[3];
  EVC_arc_data_s arc;
  bool ok = true;
  if (EVC_ask_line_data(c, start, end, dir) == 0) {
    g.kind = Kind::line;
    ToFrame(s.frame, start, g.a);
    ToFrame(s.frame, end, g.b);
    evcrvf(c);
  } else if (EVC_ask_arc_data(c, &arc) == 0) {
    double z[3] = {arc.x_axis[1] * arc.y_axis[2] - arc.x_axis[2] * arc.y_axis[1],
                   arc.x_axis[2] * arc.y_axis[0] - arc.x_axis[0] * arc.y_axis[2],
                   arc.x_axis[0] * arc.y_axis[1] - arc.x_axis[1] * arc.y_axis[0]};
    const double zz = dot(z, s.frame.z);
    // Normals that are neither parallel nor opposite mean the arc is not a circle in frame
    // coordinates, so it is kept as a general curve.
    if (std::fabs(std::fabs(zz) - 1.0) < 1e-9) {
      g.kind = Kind::arc;
      ToFrame(s.frame, arc.centre, g.c);
      g.r = arc.radius;
      g.sense = zz > 0 ? 1 : -1;
      // The frame angle of the arc's x axis; angles run with the sense.
      const double xa = std::atan2(dot(arc.x_axis, s.frame.y), dot(arc.x_axis, s.frame.x));
      const double e = arc.full_circle ? arc.start_angle + 2 * M_PI : arc.end_angle;
      g.ts = xa + g.sense * arc.start_angle;
      g.te = xa + g.sense * e;
      evcrvf(c);
    } else {
      g.kind = Kind::curve;
      g.record = c;
    }
  } else {
    g.kind = Kind::curve;
    g.record = c;
  }
  if (g.kind == Kind::curve) {
    g.recordSequence = SM_ask_block_sequence(g.record);
    // When the range cannot be read the result is false but g.record is still set. The caller must
    // therefore run FreeRecord after a failure too, as CS2_add_geom and ReadFresh do.
    ok = evcrvp(g.record, g.range) == 0;
  }
  return ok;
}

// Reads an entity and records the type it now holds, whichever way its
// shape was read.
bool Read(System& s, Geom& g) {
  const bool ok = ReadShape(s, g);
  // The type is worked out after the shape, because TypeOf depends on the kind that ReadShape has
  // just set.
  g.type = TypeOf(g.kind, g.entity);
  return ok;
}

// A number of 0 means there is nothing to compare with, and the record counts as live. Otherwise
// the block must still carry the number noted when it was read.
bool RecordLive(const Shape& g) {
  return g.record && (g.recordSequence == 0 || SM_ask_block_sequence(g.record) == g.recordSequence);
}

void FreeRecord(Geom& g) {
  // A record whose number no longer matches is only forgotten. Its block is not this system's to
  // free any more.
  if (RecordLive(g)) evcrvf(g.record);
  g.record = nullptr;
  g.recordSequence = 0;
}

// The entity's geometry as the system would read it now, into fresh (whose
// record the caller frees); false when it cannot be read.
bool ReadFresh(System& s, const Geom& g, Geom& fresh) {
  // The entity has to be set first, since Read finds out everything else from it.
  fresh.entity = g.entity;
  if (Read(s, fresh)) return true;
  FreeRecord(fresh);
  return false;
}

// Re-reads a geometry's shape from its entity. A geometry that cannot be
// read, or whose type changed, keeps the shape it has; false then.
bool Reread(System& s, Geom& g) {
  Geom fresh;
  if (!ReadFresh(s, g, fresh)) return false;
  // A change of type needs other vertices and may rule out constraints, so it is left to
  // CS2_xg_adjust_geoms_and_cons.
  if (fresh.type != g.type) {
    FreeRecord(fresh);
    return false;
  }
  // The old record goes before the slice copy overwrites its pointer. The copy then hands fresh's
  // record to g; Geom has no destructor that frees it, so fresh must not be passed to FreeRecord
  // afterwards. Tag, vertices, fixed flag and status stay as they were.
  FreeRecord(g);
  static_cast<Shape&>(g) = static_cast<const Shape&>(fresh);
  g.sense = fresh.sense;
  return true;
}

// Contacts on a geometry or its vertices start afresh at the next solve.
void RestartContacts(System& s, const Geom& g) {
  // The test for 0 matters: removed vertices leave 0 in the list and one-sided constraints have b
  // = 0, so without it those two would match each other.
  auto on = [&](tag_t t) {
    return t && (t == g.entity || std::find(g.vertices, g.vertices + g.vertexCount, t) != g.vertices + g.vertexCount);
  };
  for (Con& c : s.cons)
    if (on(c.a) || on(c.b)) c.sInitialised = false;
}

// Vertex places: a line's start and end, an arc's centre, start and end, a
// point's point.
enum class Place { point, start, end, centre };
// Gives a vertex index its meaning for a kind, so that vertices can be matched across kinds: index
// 0 is the start of a line but the centre of an arc, whose start is index 1.
Place PlaceOf(Kind kind, int index) {
  switch (kind) {
    case Kind::point: return Place::point;
    case Kind::line: return index == 0 ? Place::start : Place::end;
    case Kind::arc: return index == 0 ? Place::centre : index == 1 ? Place::start : Place::end;
    default: return Place::point;
  }
}
int VertexCountOf(Kind kind) {
  // General curves get no vertices, so constraints reach them only through the entity tag.
  return kind == Kind::point ? 1 : kind == Kind::line ? 2 : kind == Kind::arc ? 3 : 0;
}

// Whether a constraint can hold on the geometry of its sides as they now are.
bool Holds(System& s, const Con& c) {
  // Vertices give none: only coincidences take them.
  const Geom* a = GeomOf(&s, c.a);
  const Geom* b = GeomOf(&s, c.b);
  // Coincident and fixed constraints fall to the default and pass. The check reads the kinds
  // currently held, so a replacement geometry must already be in place when it is called.
  switch (c.type) {
    case CS2_CON_tangent: return a && b && a->kind != Kind::point && b->kind != Kind::point;
    case CS2_CON_radius:
    case CS2_CON_diameter: return a && a->kind == Kind::arc;
    case CS2_CON_parallel:
    case CS2_CON_angle: return a && b && a->kind == Kind::line && b->kind == Kind::line;
    default: return true;
  }
}

// Writes a free geometry back to its entity.
int Write(System& s, const Geom& g) {
  switch (g.kind) {
    case Kind::point: {
      double p[3];
      ToModel(s.frame, g.p, p);
      return ES_edit_point(g.entity, p);
    }
    case Kind::line: {
      double ends[6];
      ToModel(s.frame, g.a, ends);
      ToModel(s.frame, g.b, ends + 3);
      return LINE_set_end_points(g.entity, ends);
    }
    // The angles are brought to 0 <= lo < 2 pi with hi above lo by at most one turn. A clockwise
    // arc with ts = 0 and te = -pi/2 becomes lo = 0 and hi = pi/2 about the reversed normal. Equal
    // angles become a full circle, and the 1e-12 slack keeps a full circle from being reduced to
    // nothing by rounding.
    case Kind::arc: {
      // Frame axes of the arc: X, then Y and Z by the sense; angles in it.
      Math::Orientation axes;
      // The frame's x axis becomes the arc's zero direction, so frame angles can be written
      // without an offset even if the entity had another X axis when it was read. Scaling both Y
      // and Z by the sense keeps the axes right-handed.
      Math::copy(s.frame.x, axes.x());
      Math::scale(s.frame.y, g.sense, axes.y());
      Math::scale(s.frame.z, g.sense, axes.z());
      // Clockwise arcs run counter-clockwise about the reversed normal, where
      // every frame angle changes sign.
      double lo = g.sense > 0 ? g.ts : -g.ts, hi = g.sense > 0 ? g.te : -g.te;
      while (hi <= lo) hi += 2 * M_PI;
      while (hi - lo > 2 * M_PI + 1e-12) hi -= 2 * M_PI;
      while (lo < 0) lo += 2 * M_PI, hi += 2 * M_PI;
      while (lo >= 2 * M_PI) lo -= 2 * M_PI, hi -= 2 * M_PI;
      double c[3];
      ToModel(s.frame, g.c, c);
      double values[6] = {lo, hi, 0.0, 0.0, 0.0, std::fabs(g.r)};
      // Fills values[2] to values[4] with the centre in the arc's own axes, the form in which
      // ReadShape takes it back.
      axes.apply(c, values + 2);
      // Entity matrices hold the axes as columns.
      double m[9];
      axes.transposed().store(m);
      return ES_edit_arc(g.entity, values, m);
    }
    default:
      // General curves are not moved by the system, so there is nothing to write and this counts
      // as success.
      return 0;
  }
}

}  // namespace

System* SystemOf(tag_t cs) {
  if (!cs) return nullptr;
  for (auto& s : Systems())
    if (s->tag == cs) return s.get();
  return nullptr;
}

// Accepts a null system, which lets callers chain it after SystemOf and sort out the error later.
// The pointer leads into geoms and may dangle once a geometry is added or removed.
Geom* GeomOf(System* s, tag_t entity) {
  if (!s) return nullptr;
  for (Geom& g : s->geoms)
    if (g.entity == entity) return &g;
  return nullptr;
}

// Vertex tags are looked up across all systems. The pointer leads into the owning list, and
// CS2_remove_vertex relies on that to work out the position to erase.
const Vertex* VertexOf(tag_t vertex, System** system) {
  if (!vertex) return nullptr;
  for (auto& s : Systems())
    for (const Vertex& v : s->vertices)
      if (v.tag == vertex) {
        if (system) *system = s.get();
        return &v;
      }
  return nullptr;
}

int TypeOf(Kind kind, tag_t entity) {
  switch (kind) {
    case Kind::point: return CS2_GEOM_point;
    case Kind::line: return CS2_GEOM_line;
    case Kind::arc: return CS2_GEOM_arc;
    default: break;
  }
  // Only general curves ask the entity for its type; anything other than a conic or a spline is
  // reported as a plain curve.
  const int type = RM_ask_entity_type(entity);
  return type == RM_type_conic ? CS2_GEOM_conic : type == RM_type_spline ? CS2_GEOM_spline : CS2_GEOM_curve;
}

// The distance from the frame's plane is dropped. With origin (1, 2, 0) and the model's x and y as
// axes, (4, 6, 5) gives (3, 4), and ToModel turns that into (4, 6, 0).
void ToFrame(const CS2_csys_t& f, const double p[3], double out[2]) {
  const double d[3] = {p[0] - f.origin[0], p[1] - f.origin[1], p[2] - f.origin[2]};
  const double u = dot(d, f.x), v = dot(d, f.y);
  out[0] = u, out[1] = v;
}

// p is read again for every coordinate written, so out must not overlap it.
void ToModel(const CS2_csys_t& f, const double p[2], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = f.origin[i] + p[0] * f.x[i] + p[1] * f.y[i];
}

}  // namespace Drafter
}  // namespace Vorn

using namespace Vorn;
using namespace Vorn::Drafter;

namespace {

// Adds the constraint without checking its sides or value; the entry points do that before
// calling. When given, help must point to six doubles. The new constraint has status 0 and no
// contact, and helped decides whether CS2_ask_help_data will answer for it.
int NewConstraint(System* s, int type, tag_t a, tag_t b, int help_type, const double* help, double value,
                  bool helped, tag_t* out) {
  if (out) *out = 0;
  if (!s) return CS2_ERR_bad_system;
  Con c;
  c.tag = NewPlainTag();
  c.type = type;
  c.a = a;
  c.b = b;
  c.helpType = help_type;
  if (help) std::memcpy(c.help, help, sizeof c.help);
  c.value = value;
  c.helped = helped;
  s->cons.push_back(c);
  if (out) *out = c.tag;
  return 0;
}

bool Known(System* s, tag_t t) { return VertexOf(t) || GeomOf(s, t); }

}  // namespace

void Vorn::Drafter::RefreshRecords(System& s) {
  // Removal is put off until the loop is done, because CS2_remove_geom erases from the list being
  // walked. It also takes the constraints on the lost entity, so callers must not keep Geom or Con
  // pointers across this function.
  std::vector<tag_t> unreadable;
  for (Geom& g : s.geoms)
    if (g.record && !RecordLive(g)) {
      // The pointer is cleared without freeing, as the memory already belongs to someone else.
      // Read then makes a new record and notes its number.
      g.record = nullptr;
      g.recordSequence = 0;
      if (!Read(s, g) || (g.kind == Kind::curve && !g.record)) unreadable.push_back(g.entity);
    }
  // An entity that is gone leaves the system.
  for (tag_t t : unreadable) CS2_remove_geom(s.tag, t);
}

tag_t Vorn::Drafter::AddConstraint(System& s, int type, tag_t a, tag_t b) {
  // The result stays 0 if no constraint is made.
  tag_t con = 0;
  NewConstraint(&s, type, a, b, 0, nullptr, 0.0, false, &con);
  return con;
}

extern "C" {

// These are also the values CS2_create_cs uses when it is given no preferences.
int CS2_ask_cs_prefs(CS2_prefs_t* prefs) {
  if (!prefs) return CS2_ERR_bad_system;
  prefs->value[0] = 1e-5;
  prefs->value[1] = 1e-7;
  std::memset(prefs->flag, 1, sizeof prefs->flag);
  return 0;
}

int CS2_create_cs(const CS2_prefs_t* prefs, tag_t, const double x[3], const double y[3], const double origin[3],
                  tag_t* cs) {
  if (cs) *cs = 0;
  double z[3];
  Vorn::Math::cross(x, y, z);
  // The axes must be unit and perpendicular, because ToFrame uses plain dot products as
  // coordinates. The test is on squared lengths: an axis of length 1 + 1e-9 gives about 2e-9 and
  // is refused. On refusal nothing is created and *cs stays 0.
  if (std::fabs(dot(x, x) - 1) > 1e-9 || std::fabs(dot(y, y) - 1) > 1e-9 || std::fabs(dot(x, y)) > 1e-9)
    return CS2_ERR_bad_frame;
  std::unique_ptr<System> s;
  // A spare system needs no clearing here, since CS2_delete_cs reset it before storing it.
  if (auto& spare = Spare(); !spare.empty()) {
    s = std::move(spare.back());
    spare.pop_back();
  } else {
    s = std::make_unique<System>();
    // Room for a curve solved against a few objects.
    s->geoms.reserve(8);
    s->cons.reserve(16);
    s->vertices.reserve(16);
  }
  s->tag = NewPlainTag();
  for (int i = 0; i < 3; ++i) {
    s->frame.origin[i] = origin[i];
    s->frame.x[i] = x[i];
    s->frame.y[i] = y[i];
    s->frame.z[i] = z[i];
  }
  if (prefs) s->prefs = *prefs;
  else CS2_ask_cs_prefs(&s->prefs);
  // The tag has to be read before the system is moved into the list, which leaves s null.
  if (cs) *cs = s->tag;
  Systems().push_back(std::move(s));
  return 0;
}

void CS2_delete_cs(tag_t cs) {
  auto& all = Systems();
  auto it = std::find_if(all.begin(), all.end(), [&](const auto& s) { return s->tag == cs; });
  if (!cs || it == all.end()) return;
  System& s = **it;
  // Records are freed while the geometry list still exists; clearing the list would only drop the
  // pointers.
  for (Geom& g : s.geoms) FreeRecord(g);
  if (g_active == cs) g_active = 0;
  if (auto& spare = Spare(); spare.size() < 4) {
    // Every field as new but the lists' room.
    std::vector<Geom> geoms;
    std::vector<Con> cons;
    std::vector<Vertex> vertices;
    // The lists are swapped out so that the assignment of a new System cannot discard their
    // storage. They are emptied and swapped back afterwards, which keeps their capacity for the
    // next system.
    geoms.swap(s.geoms), cons.swap(s.cons), vertices.swap(s.vertices);
    s = System{};
    geoms.clear(), cons.clear(), vertices.clear();
    s.geoms.swap(geoms), s.cons.swap(cons), s.vertices.swap(vertices);
    spare.push_back(std::move(*it));
  }
  // If the system went to the spares this entry is now a null pointer; otherwise erasing it
  // destroys the system. Either way a System* kept from before no longer stands for this tag.
  all.erase(it);
}

// Stores the tag without looking it up. Passing 0 leaves no system active.
void CS2_activate_cs(tag_t cs) { g_active = cs; }
tag_t CS2_ask_active_cs(void) { return g_active; }

int CS2_ask_cs_csys_data(tag_t cs, CS2_csys_t* frame) {
  System* s = SystemOf(cs);
  if (!s || !frame) return CS2_ERR_bad_system;
  *frame = s->frame;
  return 0;
}

int CS2_add_geom(tag_t cs, tag_t geom) {
  System* s = SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  // Adding an entity twice succeeds and changes nothing: its shape is not read again and its
  // vertices keep their tags.
  if (GeomOf(s, geom)) return 0;
  Geom g;
  g.entity = geom;
  if (!Read(*s, g)) {
    FreeRecord(g);
    return CS2_ERR_bad_geometry;
  }
  g.vertexCount = VertexCountOf(g.kind);
  for (int i = 0; i < g.vertexCount; ++i) {
    g.vertices[i] = NewPlainTag();
    // The vertex tag is stored twice, here and in the geometry's own list. CS2_remove_vertex and
    // CS2_xg_adjust_geoms_and_cons have to keep both in step.
    s->vertices.push_back({g.vertices[i], geom, i});
  }
  // The copy in the list takes over the curve record, so the local g must not free it.
  s->geoms.push_back(g);
  return 0;
}

int CS2_remove_geom(tag_t cs, tag_t geom) {
  System* s = SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  // This iterator stays valid through the loop below, which erases constraints and leaves the
  // geometry list alone.
  auto it = std::find_if(s->geoms.begin(), s->geoms.end(), [&](const Geom& g) { return g.entity == geom; });
  if (it == s->geoms.end()) return CS2_ERR_bad_geometry;
  // Constraints on it or on its live vertices go with it; the vertices
  // stay until removed.
  auto on = [&](tag_t t) {
    return t && (t == geom || std::find(it->vertices, it->vertices + it->vertexCount, t) != it->vertices + it->vertexCount);
  };
  // A constraint goes if either of its sides is affected. Vertices that stay behind make
  // CS2_ask_coords_of_vertex return an error until CS2_remove_vertex takes them out.
  for (auto c = s->cons.begin(); c != s->cons.end();) {
    if (on(c->a) || on(c->b)) {
      c = s->cons.erase(c);
    } else {
      ++c;
    }
  }
  FreeRecord(*it);
  s->geoms.erase(it);
  // Without this, an entity added again later would be fixed by a debt left over from its earlier
  // stay.
  s->refix.erase(std::remove(s->refix.begin(), s->refix.end(), geom), s->refix.end());
  return 0;
}

int CS2_util_fully_fix(tag_t cs, tag_t geom, bool, int* count, tag_t** constraints) {
  if (count) *count = 0;
  if (constraints) *constraints = nullptr;
  System* s = SystemOf(cs);
  Geom* g = GeomOf(s, geom);
  // GeomOf gives null for a missing system as well, so s decides which of the two errors is
  // returned.
  if (!g) return s ? CS2_ERR_bad_geometry : CS2_ERR_bad_system;
  // The flag keeps CS2_synchronize_cs from writing the entity and CS2_init_drag_geom from dragging
  // it. The constraint added below gives callers a tag for the fixing.
  g->fixed = true;
  tag_t con = 0;
  NewConstraint(s, CS2_CON_fixed, geom, 0, 0, nullptr, 0.0, false, &con);
  if (count) *count = 1;
  if (constraints) {
    *constraints = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    (*constraints)[0] = con;
  }
  return 0;
}

int CS2_ask_assoc_vertex(tag_t geom, int* count, tag_t** vertices) {
  *count = 0;
  *vertices = nullptr;
  for (auto& s : Systems())
    for (Geom& g : s->geoms)
      if (g.entity == geom && g.vertexCount > 0) {
        // Removed vertices are left out and the rest keep their order. An arc whose centre vertex
        // was removed gives two tags, start then end. With none left, the count is 0 and the array
        // null.
        tag_t live[3];
        int n = 0;
        for (int i = 0; i < g.vertexCount; ++i)
          if (g.vertices[i]) live[n++] = g.vertices[i];
        *count = n;
        if (n == 0) return 0;
        *vertices = static_cast<tag_t*>(SM_alloc(n * sizeof(tag_t)));
        std::copy(live, live + n, *vertices);
        return 0;
      }
  return 0;
}

int CS2_ask_coords_of_vertex(tag_t vertex, double xyz[3]) {
  System* s = nullptr;
  const Vertex* v = VertexOf(vertex, &s);
  // A vertex can outlive its geometry, so finding the vertex is not enough. The position is
  // computed from the shape now held, and so follows every solve.
  Geom* g = v ? GeomOf(s, v->geom) : nullptr;
  if (!g) return CS2_ERR_bad_geometry;
  double p[2];
  VertexPoint(*g, v->index, p);
  ToModel(s->frame, p, xyz);
  return 0;
}

int CS2_remove_vertex(tag_t vertex) {
  System* s = nullptr;
  const Vertex* v = VertexOf(vertex, &s);
  if (!v) return CS2_ERR_bad_geometry;
  if (Geom* g = GeomOf(s, v->geom)) {
    // The slot is set to 0 rather than closed up, because a vertex's index tells its place: moving
    // an arc's end into slot 1 would make it the start.
    for (int i = 0; i < g->vertexCount; ++i)
      if (g->vertices[i] == vertex) g->vertices[i] = 0;
  }
  // The position comes from the pointer difference, so it must be computed before the erase, after
  // which v is no longer valid.
  s->vertices.erase(s->vertices.begin() + (v - s->vertices.data()));
  return 0;
}

int CS2_ask_geom_type(tag_t cs, tag_t curve) {
  // For a held geometry the kind the system read decides, even if the entity has changed since.
  if (const Geom* g = GeomOf(SystemOf(cs), curve)) return TypeOf(g->kind, g->entity);
  switch (RM_ask_entity_type(curve)) {  // not held: the type its entity would be read as
    case RM_type_point: return CS2_GEOM_point;
    case RM_type_line: return CS2_GEOM_line;
    case RM_type_arc: return CS2_GEOM_arc;
    case RM_type_conic: return CS2_GEOM_conic;
    case RM_type_spline: return CS2_GEOM_spline;
    default: return 0;
  }
}

int CS2_ask_geom_status(tag_t geom) {
  Geom* g = AnyGeomOf(geom);
  // A geometry in no system gives 0, the same as one that has not been solved yet.
  return g ? g->status : 0;
}

bool CS2__geom_is_cs_axis(tag_t, tag_t) { return false; }

// Nodes are simply geometry tags, which is why CS2_ask_node_direction can look its node up as an
// entity.
tag_t CS2_agnode(tag_t geom) { return geom; }

int CS2_ask_node_direction(tag_t node, double direction[2]) {
  Geom* g = AnyGeomOf(node);
  if (!g || g->kind != Kind::line) return CS2_ERR_bad_geometry;
  // Gives the unit direction from start to end in frame coordinates: from (1, 1) to (4, 5) the
  // difference is (3, 4), the length 5 and the result (0.6, 0.8).
  const double d[2] = {g->b[0] - g->a[0], g->b[1] - g->a[1]};
  const double n = std::hypot(d[0], d[1]);
  // A line without length gives the frame's x direction and still succeeds. Written this way, the
  // test also catches a NaN length.
  if (!(n > 0.0)) {
    direction[0] = 1.0, direction[1] = 0.0;
    return 0;
  }
  direction[0] = d[0] / n, direction[1] = d[1] / n;
  return 0;
}

// Leaves the origin out, as a direction does not depend on it: (1, 0) gives the frame's x axis
// wherever the frame lies.
void CS2__transform_vector(const CS2_csys_t* f, const double v[2], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = v[0] * f->x[i] + v[1] * f->y[i];
}

void CS2_util_transform_point(const CS2_csys_t* f, bool to_frame, const double in[3], double out[3]) {
  if (to_frame) {
    double p[2];
    ToFrame(*f, in, p);
    const double d[3] = {in[0] - f->origin[0], in[1] - f->origin[1], in[2] - f->origin[2]};
    // The height above the frame's plane, which ToFrame leaves out. All reading of in is finished
    // before out[0] and out[1] are written, so the two may be the same array in this direction.
    out[2] = dot(d, f->z);
    out[0] = p[0], out[1] = p[1];
  } else {
    ToModel(*f, in, out);
  }
}

int CS2_ask_coords_of_circle(tag_t arc, double centre[3], double first[3], double second[3]) {
  System* s = nullptr;
  Geom* g = AnyGeomOf(arc, &s);
  if (!g || g->kind != Kind::arc) return CS2_ERR_bad_geometry;
  double p[2];
  ToModel(s->frame, g->c, centre);
  // Vertices 1 and 2 of an arc are its start and end, so first and second follow the arc's own
  // direction.
  VertexPoint(*g, 1, p);
  ToModel(s->frame, p, first);
  VertexPoint(*g, 2, p);
  ToModel(s->frame, p, second);
  return 0;
}

int CS2_create_coincident_con(tag_t cs, tag_t a, tag_t b, unsigned char help_type, const double help[6], bool,
                              tag_t* con) {
  System* s = SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  if (!Known(s, a) || !Known(s, b)) return CS2_ERR_bad_constraint;
  // Marked as helped, so CS2_evaluate_cs records where the contact ended.
  return NewConstraint(s, CS2_CON_coincident, a, b, help_type, help, 0.0, true, con);
}

int CS2_create_tangent_con(tag_t cs, tag_t curve, tag_t object, unsigned char help_type, const double help[6], bool,
                           tag_t* con) {
  System* s = SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  Geom* c = GeomOf(s, curve);
  Geom* o = GeomOf(s, object);
  // Both sides must be geometry of this system. A vertex tag is refused too, since GeomOf does not
  // find it.
  if (!c || !o || c->kind == Kind::point || o->kind == Kind::point) return CS2_ERR_bad_constraint;
  return NewConstraint(s, CS2_CON_tangent, curve, object, help_type, help, 0.0, true, con);
}

int CS2_create_radius_con(tag_t cs, int, tag_t curve, tag_t, double value, tag_t, bool, tag_t* con) {
  System* s = SystemOf(cs);
  Geom* g = GeomOf(s, curve);
  if (!s) return CS2_ERR_bad_system;
  // The negated comparison refuses NaN as well as zero and negative values.
  if (!g || g->kind != Kind::arc || !(value > 0.0)) return CS2_ERR_bad_constraint;
  return NewConstraint(s, CS2_CON_radius, curve, 0, 0, nullptr, value, false, con);
}

int CS2_create_diameter_con(tag_t cs, int, tag_t curve, tag_t, double value, tag_t, bool, tag_t* con) {
  System* s = SystemOf(cs);
  Geom* g = GeomOf(s, curve);
  if (!s) return CS2_ERR_bad_system;
  if (!g || g->kind != Kind::arc || !(value > 0.0)) return CS2_ERR_bad_constraint;
  // The diameter is stored as given, not halved; the constraint type tells how the value is meant.
  return NewConstraint(s, CS2_CON_diameter, curve, 0, 0, nullptr, value, false, con);
}

int CS2_create_parallel_con(tag_t cs, tag_t object, tag_t curve, tag_t* con) {
  System* s = SystemOf(cs);
  Geom* o = GeomOf(s, object);
  Geom* g = GeomOf(s, curve);
  if (!s) return CS2_ERR_bad_system;
  if (!o || !g || o->kind != Kind::line || g->kind != Kind::line) return CS2_ERR_bad_constraint;
  // The order of the sides is kept: object becomes a and curve becomes b.
  return NewConstraint(s, CS2_CON_parallel, object, curve, 0, nullptr, 0.0, false, con);
}

int CS2_create_angle_con(tag_t cs, tag_t object, tag_t curve, tag_t, double degrees, tag_t, bool, tag_t* con) {
  System* s = SystemOf(cs);
  Geom* o = GeomOf(s, object);
  Geom* g = GeomOf(s, curve);
  if (!s) return CS2_ERR_bad_system;
  if (!o || !g || o->kind != Kind::line || g->kind != Kind::line) return CS2_ERR_bad_constraint;
  // The angle is stored as passed, without conversion or reduction to one turn.
  return NewConstraint(s, CS2_CON_angle, object, curve, 0, nullptr, degrees, false, con);
}

int CS2__delete_con(tag_t con) {
  System* s = nullptr;
  Con* c = ConOf(con, &s);
  if (!c) return CS2_ERR_bad_constraint;
  // The index comes from the pointer into the list. Other Con pointers into this system may be
  // stale after the erase.
  s->cons.erase(s->cons.begin() + (c - s->cons.data()));
  return 0;
}
int CS2_delete_con(tag_t con) { return CS2__delete_con(con); }

int CS2_ask_con_status(tag_t con, int* status) {
  Con* c = ConOf(con, nullptr);
  if (!c) return CS2_ERR_bad_constraint;
  if (status) *status = c->status;
  return 0;
}

bool CS2_con_exist(tag_t cs, tag_t a, tag_t b, int type, tag_t* con) {
  if (con) *con = 0;
  System* s = SystemOf(cs);
  if (!s) return false;
  for (const Con& c : s->cons)
    if (c.type == type && ((c.a == a && c.b == b) || (c.a == b && c.b == a))) {
      if (con) *con = c.tag;
      return true;
    }
  return false;
}

int CS2_ask_help_data(tag_t con, int* has_help_point, double help_point[6], int* has_help_parameter,
                      double help_parameter[2]) {
  Con* c = ConOf(con, nullptr);
  // Radius, parallel and other constraints made without help data are refused. For a helped one
  // the values are zero until CS2_evaluate_cs has run.
  if (!c || !c->helped) return CS2_ERR_bad_constraint;
  if (has_help_point) *has_help_point = c->hasHelpPoint;
  if (help_point) std::memcpy(help_point, c->helpPoint, sizeof c->helpPoint);
  if (has_help_parameter) *has_help_parameter = c->hasHelpParameter;
  if (help_parameter) std::memcpy(help_parameter, c->helpParameter, sizeof c->helpParameter);
  return 0;
}

int CS2_ask_con_types_of_con(tag_t con, int* type) {
  Con* c = ConOf(con, nullptr);
  // Offset and trim constraints are kept outside the systems, so they are tried only when no
  // system knows the tag.
  if (!c && Vorn::CS2_offset_constraint_of(con)) {
    if (type) *type = CS2_CON_offset;
    return 0;
  }
  if (!c && Vorn::CS2_trim_constraint_of(con)) {
    if (type) *type = CS2_CON_trim;
    return 0;
  }
  if (!c) return CS2_ERR_bad_constraint;
  if (type) *type = c->type;
  return 0;
}

int CS2_ask_assoc_geom(tag_t con, int* count, tag_t** geoms) {
  *count = 0;
  *geoms = nullptr;
  Con* c = ConOf(con, nullptr);
  if (!c) return CS2_ERR_bad_constraint;
  std::vector<tag_t> out;
  // A side of 0 is left out: a radius constraint gives one tag, a tangent two.
  for (tag_t t : {c->a, c->b})
    if (t) out.push_back(t);
  *count = static_cast<int>(out.size());
  if (!out.empty()) {
    *geoms = static_cast<tag_t*>(SM_alloc(out.size() * sizeof(tag_t)));
    std::copy(out.begin(), out.end(), *geoms);
  }
  return 0;
}

void CS2_set_ap_con_type_of_con(tag_t con, int type) {
  if (Con* c = ConOf(con, nullptr)) c->apType = type;
  // Trim constraints keep the type in their own attribute, and CS2_ask_ap_con_type_of_con reads it
  // from there first.
  if (Vorn::CS2_trim_constraint* t = Vorn::CS2_trim_constraint_of(con))
    OM_set_int(t, Vorn::CS2_trim_constraint::ap_typeAttId, type);
}
int CS2_ask_ap_con_type_of_con(tag_t con) {
  if (const Vorn::CS2_trim_constraint* t = Vorn::CS2_trim_constraint_of(con)) return t->ap_type;
  Con* c = ConOf(con, nullptr);
  return c ? c->apType : 0;
}

int CS2_switch_tangent_alternate(tag_t con) {
  System* s = nullptr;
  Con* c = ConOf(con, &s);
  if (!c || c->type != CS2_CON_tangent) return CS2_ERR_bad_constraint;
  Geom* curve = GeomOf(s, c->a);
  Geom* object = GeomOf(s, c->b);
  // Needs the contact of an earlier solve, since that contact tells which of the two solutions is
  // current. Only the held shapes change here; the entities follow when CS2_synchronize_cs writes
  // them.
  if (!curve || !object || !c->sInitialised) return CS2_ERR_no_alternate;
  // The other solution lies mirrored across the line from the object's
  // centre (a circle) or along it (a line) through the other constrained
  // point of the curve: the contact and the curve are reflected there.
  double anchor[2], axisPoint[2], axisDir[2];
  if (curve->kind == Kind::line) {
    // The end not bound by the tangency is the one to hold in place: with bound 0 that is vertex
    // 1, otherwise vertex 0.
    VertexPoint(*curve, c->bound == 0 ? 1 : 0, anchor);
  } else {
    anchor[0] = curve->c[0], anchor[1] = curve->c[1];
  }
  if (object->kind == Kind::arc) {
    axisPoint[0] = object->c[0], axisPoint[1] = object->c[1];
    // The axis passes through the anchor and the circle's centre, so the reflection leaves both
    // where they are and maps the circle onto itself.
    axisDir[0] = anchor[0] - axisPoint[0], axisDir[1] = anchor[1] - axisPoint[1];
  } else if (object->kind == Kind::line) {
    axisPoint[0] = object->a[0], axisPoint[1] = object->a[1];
    axisDir[0] = object->b[0] - object->a[0], axisDir[1] = object->b[1] - object->a[1];
  } else {
    return CS2_ERR_no_alternate;
  }
  const double n = std::hypot(axisDir[0], axisDir[1]);
  // An anchor on the circle's centre, or an object line without length, gives no axis to reflect
  // across.
  if (!(n > 0.0)) return CS2_ERR_no_alternate;
  axisDir[0] /= n, axisDir[1] /= n;
  // Reflects by doubling the part along the axis and subtracting the whole. With the axis along x
  // through the origin, (3, 4) has k = 3 and becomes (3, -4).
  auto mirror = [&](double* p) {
    const double d[2] = {p[0] - axisPoint[0], p[1] - axisPoint[1]};
    const double k = Math::dot2(d, axisDir);
    p[0] = axisPoint[0] + 2 * k * axisDir[0] - d[0];
    p[1] = axisPoint[1] + 2 * k * axisDir[1] - d[1];
  };
  if (curve->kind == Kind::line) {
    mirror(curve->a);
    mirror(curve->b);
  } else if (curve->kind == Kind::arc) {
    double s0[2], s1[2];
    // The arc's ends are taken before its centre is reflected, because VertexPoint computes them
    // from the centre and the old angles.
    VertexPoint(*curve, 1, s0);
    VertexPoint(*curve, 2, s1);
    mirror(curve->c);
    mirror(s0);
    mirror(s1);
    curve->ts = std::atan2(s0[1] - curve->c[1], s0[0] - curve->c[0]);
    curve->te = std::atan2(s1[1] - curve->c[1], s1[0] - curve->c[0]);
    // A reflection reverses the direction of travel, so the sense flips while start and end keep
    // their roles.
    curve->sense = -curve->sense;
    // atan2 gives angles in one turn about 0, so the end may land on the wrong side of the start.
    // Counter-clockwise, ts = 3pi/4 and te = -3pi/4 becomes te = 5pi/4, a quarter turn or pi/2
    // further on.
    if (curve->sense > 0) {
      while (curve->te <= curve->ts) curve->te += 2 * M_PI;
    } else {
      while (curve->te >= curve->ts) curve->te -= 2 * M_PI;
    }
  }
  double contact[2], dummy[2];
  (void)dummy;
  // On a circle the contact moves with the reflection, so its angle is computed anew for the next
  // solve to start from. On a line the axis is the line itself, the contact stays in place and
  // c->s remains right.
  if (object->kind == Kind::arc) {
    contact[0] = object->c[0] + object->r * std::cos(c->s);
    contact[1] = object->c[1] + object->r * std::sin(c->s);
    mirror(contact);
    c->s = std::atan2(contact[1] - object->c[1], contact[0] - object->c[0]);
  } else {
    const double t = c->s;
    contact[0] = object->a[0] + t * (object->b[0] - object->a[0]);
    contact[1] = object->a[1] + t * (object->b[1] - object->a[1]);
  }
  // Other contact parameters restart from the reflected curve.
  for (Con& other : s->cons)
    if (&other != c && other.type != CS2_CON_fixed) other.sInitialised = false;
  return 0;
}

int CS2_evaluate_cs(tag_t cs) {
  System* s = SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  // Must come before the solve, which reads curve shapes through their records. It may also remove
  // geometry and constraints.
  RefreshRecords(*s);
  const bool ok = Solve(*s);
  // Where each helped constraint's contact ended.
  for (Con& c : s->cons) {
    if (!c.helped) continue;
    double contact[3] = {0, 0, 0};
    int has = 0;
    if (c.hasS) {
      // The curve the contact runs on: for a coincidence, the side that is no point.
      Geom* onA = GeomOf(s, c.a);
      // A point side is either a vertex or a point geometry. If a is one, the contact parameter
      // belongs to the curve on side b; otherwise it belongs to a.
      const bool aIsPoint = VertexOf(c.a) || (onA && onA->kind == Kind::point);
      Geom* fixedGeom = c.type == CS2_CON_tangent || aIsPoint ? GeomOf(s, c.b) : onA;
      if (fixedGeom) {
        double p2[2];
        if (fixedGeom->kind == Kind::line) {
          // On a line the parameter is a fraction of its length: from (0, 0) to (10, 0), 0.25
          // gives (2.5, 0).
          p2[0] = fixedGeom->a[0] + c.s * (fixedGeom->b[0] - fixedGeom->a[0]);
          p2[1] = fixedGeom->a[1] + c.s * (fixedGeom->b[1] - fixedGeom->a[1]);
          ToModel(s->frame, p2, contact);
        } else if (fixedGeom->kind == Kind::arc) {
          p2[0] = fixedGeom->c[0] + fixedGeom->r * std::cos(c.s);
          p2[1] = fixedGeom->c[1] + fixedGeom->r * std::sin(c.s);
          ToModel(s->frame, p2, contact);
        } else if (fixedGeom->record) {
          double e[3];
          // The parameter is held to the curve's range so the record is not evaluated beyond its
          // ends. The record is in model coordinates, so the point is not passed through ToModel.
          evcrve(fixedGeom->record, 0, std::fmin(std::fmax(c.s, fixedGeom->range[0]), fixedGeom->range[1]), e);
          std::memcpy(contact, e, sizeof contact);
        }
        has = c.type == CS2_CON_tangent ? 3 : 2;
      }
    } else if (c.type == CS2_CON_coincident) {
      const Geom* first = GeomOf(s, c.a);  // the point is a vertex or a point geometry, on either side
      const tag_t pointTag = VertexOf(c.a) || (first && first->kind == Kind::point) ? c.a : c.b;
      // Without a contact parameter the point's own position is reported.
      if (VertexOf(pointTag)) CS2_ask_coords_of_vertex(pointTag, contact);
      else if (Geom* g = GeomOf(s, pointTag); g && g->kind == Kind::point) ToModel(s->frame, g->p, contact);
      has = GeomOf(s, c.b) && GeomOf(s, c.b)->kind != Kind::point && !VertexOf(c.b) ? 1 : 0;
    }
    c.hasHelpPoint = has;
    // The same point fills both halves of the six values, whatever has is. All helped constraints
    // are updated, even when the solve did not succeed.
    for (int i = 0; i < 3; ++i) c.helpPoint[i] = c.helpPoint[3 + i] = contact[i];
    c.hasHelpParameter = 0;
  }
  return ok ? 0 : CS2_ERR_not_solved;
}

int CS2_synchronize_cs(tag_t cs, int mode, void*, void*) {
  System* s = SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  for (Geom& g : s->geoms) {
    if (mode == 1) {
      if (!g.fixed)
        if (int code = Write(*s, g)) return code;
    } else {
      // The result is not used: a geometry that cannot be read, or has changed type, keeps its old
      // shape and the call still succeeds.
      Reread(*s, g);
    }
  }
  // With shapes read anew, old contact parameters may lie far from the current geometry, so every
  // contact starts over.
  if (mode == 0)
    for (Con& c : s->cons) c.sInitialised = false;
  return 0;
}

int CS2_reread_geom(tag_t cs, tag_t geom) {
  System* s = SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  Geom* g = GeomOf(s, geom);
  if (!g) return CS2_ERR_bad_geometry;
  // Contacts restart only if the shape was really replaced. A refused reread keeps both shape and
  // contacts, and the call still returns 0.
  if (Reread(*s, *g)) RestartContacts(*s, *g);
  return 0;
}

int CS2_synchronize_cs_ref_member(tag_t cs, CS2_member_test_fn_t test, tag_t curve) {
  System* s = SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  for (Geom& g : s->geoms)
    if (g.entity != curve && !(test && test(g.entity)) && Reread(*s, g)) RestartContacts(*s, g);
  return 0;
}

int CS2_xg_ask_all_type_changed_geoms(tag_t cs, CS2_member_test_fn_t test, int* count, tag_t** geoms) {
  if (count) *count = 0;
  if (geoms) *geoms = nullptr;
  System* s = SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  std::vector<tag_t> changed;
  for (const Geom& g : s->geoms) {
    if (test && test(g.entity)) continue;
    Geom fresh;
    // An entity that cannot be read is not reported as changed, and ReadFresh has already released
    // its record.
    if (!ReadFresh(*s, g, fresh)) continue;
    if (fresh.type != g.type) changed.push_back(g.entity);
    // The reading served only to compare types, so its record is freed whether or not the type
    // differed. The held geometry is left as it was.
    FreeRecord(fresh);
  }
  if (count) *count = static_cast<int>(changed.size());
  if (geoms && !changed.empty()) {
    *geoms = static_cast<tag_t*>(SM_alloc(changed.size() * sizeof(tag_t)));
    std::copy(changed.begin(), changed.end(), *geoms);
  }
  return 0;
}

int CS2_xg_adjust_geoms_and_cons(tag_t cs, int count, const tag_t* geoms) {
  System* s = SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  if (count > 0 && !geoms) return CS2_ERR_bad_geometry;
  for (int i = 0; i < count; ++i) {
    Geom* g = GeomOf(s, geoms[i]);
    if (!g) continue;
    Geom fresh;
    if (!ReadFresh(*s, *g, fresh)) continue;
    // Tags that are not held, cannot be read or have kept their type are passed over, so the list
    // may contain more than the changed ones.
    if (fresh.type == g->type) {
      FreeRecord(fresh);
      continue;
    }
    // The new geometry: its shape, new vertices, the old state otherwise.
    fresh.status = g->status;
    fresh.vertexCount = VertexCountOf(fresh.kind);
    tag_t moved[3] = {};  // the new vertex of each old one's place, 0 when none
    for (int k = 0; k < fresh.vertexCount; ++k) {
      fresh.vertices[k] = NewPlainTag();
      s->vertices.push_back({fresh.vertices[k], fresh.entity, k});
    }
    // Pairs vertices by place, not index. From line to arc, old 0 (start) goes to new 1 and old 1
    // (end) to new 2, and nothing maps to the new centre. From arc to line, the old centre finds
    // no partner and stays 0.
    for (int k = 0; k < g->vertexCount; ++k)
      for (int n = 0; n < fresh.vertexCount; ++n)
        if (PlaceOf(g->kind, k) == PlaceOf(fresh.kind, n)) moved[k] = fresh.vertices[n];
    // The old tags are needed after *g is overwritten. The record pointer in this copy is dead
    // after the next steps and must not be used.
    const Geom old = *g;
    const bool wasFixed = g->fixed;
    FreeRecord(*g);
    *g = fresh;
    // The fixing is dropped for now and noted in refix below; CS2_xg_apply_cs2_created_cons sets
    // it again.
    g->fixed = false;
    // The old vertices leave with the old geometry; constraints on them go
    // to the new vertex of the same place.
    auto oldIndex = [&](tag_t t) {
      for (int k = 0; k < old.vertexCount; ++k)
        if (t && t == old.vertices[k]) return k;
      return -1;
    };
    // Only old tags go. The new vertices pushed above are in the same list and must stay.
    s->vertices.erase(std::remove_if(s->vertices.begin(), s->vertices.end(),
                                     [&](const Vertex& v) { return oldIndex(v.tag) >= 0; }),
                      s->vertices.end());
    for (auto c = s->cons.begin(); c != s->cons.end();) {
      const bool onGeom = c->a == old.entity || c->b == old.entity;
      bool onVertex = false, gone = false;
      for (tag_t* side : {&c->a, &c->b})
        if (const int k = oldIndex(*side); k >= 0) {
          // The side is switched to the new vertex at once. A place without a successor puts 0
          // there, but gone then has the constraint erased.
          onVertex = true;
          gone = gone || !moved[k];
          *side = moved[k];
        }
      if (!onGeom && !onVertex) {
        ++c;
        continue;
      }
      // A constraint leaves if it was the old fixing, if its vertex has no successor, or if the
      // new kind cannot carry it, such as a radius on what is now a line.
      if ((onGeom && c->type == CS2_CON_fixed) || gone || !Holds(*s, *c)) {
        c = s->cons.erase(c);
        continue;
      }
      // The contact parameter and bound vertex refer to the old shape and would mislead the next
      // solve.
      c->sInitialised = false;
      c->hasS = false;
      c->bound = -1;
      ++c;
    }
    // The entity is listed once even if its type changes again before the fixing is restored.
    if (wasFixed && std::find(s->refix.begin(), s->refix.end(), old.entity) == s->refix.end())
      s->refix.push_back(old.entity);
  }
  return 0;
}

int CS2_xg_apply_cs2_created_cons(tag_t cs) {
  System* s = SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  for (tag_t entity : s->refix)
    if (Geom* g = GeomOf(s, entity)) {
      // Restores both halves of a fixing, the flag and the constraint. Clearing the list
      // afterwards makes a second call add nothing.
      g->fixed = true;
      NewConstraint(s, CS2_CON_fixed, entity, 0, 0, nullptr, 0.0, false, nullptr);
    }
  s->refix.clear();
  return 0;
}

void CS2_reg_display_function(CS2_display_fn_t fn) { g_display = fn; }

int CS2_init_drag_geom(tag_t cs, tag_t geom) {
  System* s = SystemOf(cs);
  Geom* g = GeomOf(s, geom);
  // Only a free point can be dragged, since the drag target below is built from the point's
  // coordinates.
  if (!g || g->fixed || g->kind != Kind::point) return s ? CS2_ERR_bad_geometry : CS2_ERR_bad_system;
  s->dragging = geom;
  s->dragActive = false;
  return 0;
}

int CS2_drag_geom(tag_t cs, int, const double delta[2]) {
  System* s = SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  // The dragged entity is looked up at every step, so one removed since the drag began gives an
  // error instead of a stale pointer.
  Geom* g = GeomOf(s, s->dragging);
  if (!g) return CS2_ERR_not_dragging;
  // The delta is in frame coordinates and counts from where the last solve left the point: a point
  // at (1, 1) moved by (2, 0) aims for (3, 1). g must not be used after RefreshRecords, which can
  // erase geometry.
  s->dragTarget[0] = g->p[0] + delta[0];
  s->dragTarget[1] = g->p[1] + delta[1];
  s->dragActive = true;
  RefreshRecords(*s);
  const bool ok = Solve(*s);
  // The pull lasts for this one solve; left on, it would also act in a later CS2_evaluate_cs.
  s->dragActive = false;
  // The display is called even when the solve failed, with the geometry as the solve left it.
  if (g_display) g_display(cs);
  return ok ? 0 : CS2_ERR_not_solved;
}

int CS2_exit_drag_geom(tag_t cs) {
  System* s = SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  // Ends the drag without moving anything back: the point stays where the last step put it.
  s->dragging = 0;
  s->dragActive = false;
  return 0;
}

}  // extern "C"
