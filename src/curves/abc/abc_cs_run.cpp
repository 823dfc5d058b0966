// One solve of a line or arc against recipe constraints in a temporary
// two-dimensional constraint system on the support plane.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "curves/abc/abc_temporaries.h"
#include "curves/abc/abc_solve_internal.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "docshape/curve_copy.h"
#include "drafter/cs2.h"
#include "drafter/sketch.h"
#include "featureapp/support_plane.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/mtx4.h"
#include "numerics/plane.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "scribe/sketch_interfaces.h"
#include "shapes/curve_entities.h"
#include "vxplus/algorithm_version.h"

namespace vm = Vorn::Math;

namespace {

// A solve with more constraints than this returns 1 before anything is created.
constexpr int kMaxConstraints = 10;

// The text is passed as an argument to a fixed format, so a percent sign in it has no effect.
[[noreturn]] void Raise(int line, int code, const char* text) { ERROR_raise("abc_cs_run", line, code, "%s", text); }

bool IsArc(tag_t t) { return RM_ask_entity_type(t) == RM_type_arc; }

// Of the raised failures that end a run, those of the constraint system
// itself are reported.
bool IsSystemFailure(int code) { return code >= 1715001 && code <= 1719999; }

// The tangent's other solution, through the sketcher's automation class.
int SwitchTangent(tag_t tangent) {
  auto* table = dynamic_cast<Vorn::JAM::SketchTangentConstraint_Interface*>(
      Vorn::JAM::ClassInitializer::GetUnjournalledInterface("SketchTangentConstraint"));
  return table ? table->SwitchToAlternate(tangent) : JAM_ERR_no_automation_class;
}

// The vertices the system put on a geometry, as it first gave them.
struct Vertices {
  tag_t geom = 0;
  const tag_t* list = nullptr;  // the system's array, held by the run
  int count = 0;
  // The index is not checked. Callers compare it with count first.
  tag_t operator[](size_t i) const { return list[i]; }
};

// The constraint system and what the run put into it; released on every path
// (the vertex arrays after the system).
struct Run {
  struct Asked {
    tag_t geom = 0;
    Vorn::PoolArray<tag_t> list;
    int count = 0;
    Vertices view() const { return {geom, list.get(), count}; }
  };
  tag_t cs = 0;
  tag_t previous = 0;
  std::vector<tag_t> fixed;  // geometry added and fixed
  tag_t curve = 0;
  bool curveAdded = false;
  std::vector<Asked> asked;  // each geometry's vertices, asked once
  // The curve is taken out before the system is deleted, and only if it was really added. The
  // previously active system comes back even if creating the new one failed.
  ~Run() {
    if (cs) {
      if (curveAdded) CS2_remove_geom(cs, curve);
      CS2_delete_cs(cs);
    }
    CS2_activate_cs(previous);
  }
  // A geometry's vertices: nothing removes them before the run's end.
  Vertices VerticesOf(tag_t geom) {
    // Asking once keeps the indices stable: constraints choose vertices by position, so later
    // steps must see the same order as the first.
    for (const Asked& a : asked)
      if (a.geom == geom) return a.view();
    Asked a;
    a.geom = geom;
    CS2_ask_assoc_vertex(geom, &a.count, a.list.out());
    asked.push_back(std::move(a));
    // The view points to the pooled array and not into the vector, so adding further entries does
    // not disturb it.
    return asked.back().view();
  }
  void RemoveVertices(tag_t geom) {
    const Vertices v = VerticesOf(geom);
    for (int i = 0; i < v.count; ++i) CS2_remove_vertex(v.list[i]);
  }
  // A geometry the system replaced has new vertices: asked again when needed.
  void Forget(tag_t geom) {
    for (auto it = asked.begin(); it != asked.end(); ++it)
      if (it->geom == geom) {
        // The erase invalidates the iterator, so the function leaves at once. There is at most one
        // entry for each geometry.
        asked.erase(it);
        return;
      }
  }
};

// The members of a run the system solves rather than refers to: the curve,
// its vertices and the system's axes. The test takes a geometry alone, so
// the run it asks about is set while the system reads its references.
struct MemberScope {
  // One value for each thread. A nested scope remembers the outer one in previous and puts it back
  // when it ends, so scopes must end in reverse order of their creation.
  static thread_local const MemberScope* current;
  tag_t cs, curve;
  const tag_t* vertices;
  int count;
  MemberScope(tag_t system, tag_t solved, const tag_t* list, int n)
      : cs(system), curve(solved), vertices(list), count(n), previous(current) {
    current = this;
  }
  ~MemberScope() { current = previous; }
  MemberScope(const MemberScope&) = delete;
  MemberScope& operator=(const MemberScope&) = delete;
  // Passed to the system as a plain function. Outside any scope, and for a null tag, it accepts
  // nothing.
  static bool Accepts(tag_t geom) {
    const MemberScope* m = current;
    if (!m || !geom) return false;
    return geom == m->curve || std::find(m->vertices, m->vertices + m->count, geom) != m->vertices + m->count ||
           CS2__geom_is_cs_axis(m->cs, geom);
  }

 private:
  const MemberScope* previous;
};
thread_local const MemberScope* MemberScope::current = nullptr;

// Geometry of source copied onto target: coordinates for points, curve data
// otherwise.
void TakeGeometry(tag_t target, tag_t source) {
  // A null tag on either side does nothing, so a backup that could not be made is passed over when
  // geometry is restored.
  if (!target || !source || target == source) return;
  if (RM_ask_entity_type(target) == RM_type_point) {
    double p[3];
    if (ES_ask_coordinates_of_point(source, p) == 0) ES_edit_point(target, p);
    return;
  }
  const tag_t fresh = GEN_VXTPAD_curve_copy(source);
  if (fresh) {
    // The data is replaced under the target's existing tag, so the constraint system and the
    // constraints that refer to the target keep a valid reference.
    RM_replace_object_data(target, fresh);
    abc_temps::Discard(fresh);
  }
}

// The backup is condemned, so it does not stay in the part for good. The result is 0 when the
// object cannot be read or copied.
tag_t BackupOf(tag_t object) {
  if (RM_ask_entity_type(object) == RM_type_point) {
    double p[3];
    tag_t t = 0;
    if (ES_ask_coordinates_of_point(object, p) == 0) ES_create_point_in_part_condemn(PART_ask_part_of_object(object), p, &t);
    return t;
  }
  const tag_t t = GEN_VXTPAD_curve_copy(object);
  if (t) RM_condemn_entity(t);
  return t;
}

// Copies solved against in move mode: each constrained object's working
// copy (or its projection), moved from the old plane onto the support plane.
struct MoveRun {
  bool on = false;
  double packed[16] = {};
  // True means that the geometry stays where it is; Move and MovePoint then do nothing.
  bool identity = true;
  struct Entry {
    tag_t object;
    // Together with object this is the key: one object used both projected and unprojected has two
    // entries that share a working copy.
    bool project;
    tag_t copy;    // the object's working copy (the object when it has none)
    tag_t fixed;   // what the system holds: the copy or its projection
    tag_t source;  // where its current geometry comes from
  };
  std::vector<Entry> entries;
  std::vector<std::pair<tag_t, tag_t>> backups;  // copy, backup
  std::vector<tag_t> temporaries;
  std::vector<std::pair<CURVE_ABC_constraint_s*, std::vector<double>>> savedHelp;

  // Returns the object itself when it has no entry. The solve uses this to tell whether an object
  // has been entered yet.
  tag_t Substitute(tag_t object, bool project) const {
    for (const Entry& e : entries)
      if (e.object == object && e.project == project) return e.fixed;
    return object;
  }
  void Move(tag_t* t) const {
    if (!identity && t && *t) em2000(t, packed);
  }
  void MovePoint(double p[3]) const {
    if (identity) return;
    // The result goes through a separate array, because the point is both input and output.
    double q[3];
    vm::PackedTransform::of(packed).apply_point(p, q);
    vm::copy(q, p);
  }
  // The list holds projections and backups. They are discarded after the constraint system is
  // gone, since it is destroyed first.
  ~MoveRun() {
    for (tag_t t : temporaries) abc_temps::Discard(t);
  }
};

void CurvePointAtHelp(tag_t object, const double help[3], double tangent[3], double foot[3]) {
  const Vorn::CurveRecord c(evcrvu(object));
  // If the object has no curve the tangent stays zero and the foot is the help point itself, so
  // both outputs are set in every case.
  tangent[0] = tangent[1] = tangent[2] = 0.0;
  vm::copy(help, foot);
  if (!c) return;
  double t = 0.0, e[6];
  EVC_ask_closest_point(c.get(), help, 1, &t, foot);
  // The evaluation gives the position in values 0 to 2 and the first derivative in 3 to 5, which
  // is brought to unit length.
  evcrve(c.get(), 1, t, e);
  VEC3_unitize(e + 3, 1e-10, nullptr, tangent);
}

// The help data each helped constraint settled on.
int ReadHelpBack(int count, CURVE_ABC_constraint_s* constraints[], const std::vector<tag_t>& cons, tag_t curve) {
  // Writes the system's help points back into the caller's constraints, so that the next solve
  // starts from this solution. Constraints without an entry in the system, or without help data,
  // are left as they are.
  for (int i = 0; i < count; ++i) {
    const tag_t con = cons[i];
    int hasPoint = 0, parameters = 0;
    double point[6], parameter[2];
    if (!con || CS2_ask_help_data(con, &hasPoint, point, &parameters, parameter) != 0) continue;
    int status = 0;
    CS2_ask_con_status(con, &status);
    // A constraint with help data that is not satisfied ends the read with 3, and the solve fails.
    if (status != 0) return 3;
    CURVE_ABC_constraint_s* c = constraints[i];
    const int old = c->help_type;
    // The value works as two bits: 1 for the point on the curve, 2 for the point on the object, 3
    // for both. A constraint that had type 3 before keeps it, with a single returned point copied
    // into both halves.
    switch (hasPoint) {
      case 1:
        vm::copy(point, c->help_data);
        if (old == 3) vm::copy(point, c->help_data + 3);
        c->help_type = old == 3 ? 3 : 1;
        break;
      case 2:
        vm::copy(point + 3, c->help_data + 3);
        if (old == 3) vm::copy(point + 3, c->help_data);
        c->help_type = old == 3 ? 3 : 2;
        break;
      case 3:
        std::copy_n(point, 6, c->help_data);
        c->help_type = 3;
        break;
      default:
        c->help_type = 0;
        break;
    }
    // Help parameters: the first on the curve, the second on the object.
    if (parameters >= 1 && parameters <= 3) {
      // The parameters use the same two bits. With parameters 2 the object's curve is evaluated,
      // the point goes to values 3 to 5 and the type becomes 2, or, if it was 3 before, the point
      // fills both halves and the type stays 3.
      double at[2][3];
      bool got[2] = {false, false};
      for (int k = 0; k < 2; ++k) {
        const Vorn::CurveRecord rec(parameters & (1 << k) ? evcrvu(k == 0 ? curve : c->object) : nullptr);
        if (!rec) continue;
        evcrve(rec.get(), 0, parameter[k], at[k]);
        got[k] = true;
      }
      if (parameters == 3) {
        for (int k = 0; k < 2; ++k)
          if (got[k]) vm::copy(at[k], c->help_data + 3 * k);
        c->help_type = 3;
      } else if (got[parameters - 1]) {
        const int k = parameters - 1;
        vm::copy(at[k], c->help_data + 3 * k);
        if (old == 3) vm::copy(at[k], c->help_data + 3 * (1 - k));
        c->help_type = old == 3 ? 3 : parameters;
      }
    }
    int type = 0;
    CS2_ask_con_types_of_con(con, &type);
    // A coincident constraint that came in with its help on the object should go out that way too.
    // If the system answered otherwise, the position of its first associated geometry is taken
    // instead.
    if (old == 2 && c->help_type != 2 && type == CS2_CON_coincident) {
      int n = 0;
      Vorn::PoolArray<tag_t> geoms;
      CS2_ask_assoc_geom(con, &n, geoms.out());
      if (n > 0) {
        double p[3];
        if (CS2_ask_coords_of_vertex(geoms[0], p) == 0) {
          vm::copy(p, c->help_data + 3);
          c->help_type = 2;
        }
      }
    }
  }
  return 0;
}

}  // namespace

// Solves the curve in place and returns 0, or a nonzero code. The objects are fixed first, then
// the curve is added and constrained, evaluated, switched to the alternate if asked, and
// synchronised. In move mode the constraints are laid on the moved copies and the current geometry
// is put in afterwards, so the solution develops from the old configuration.
int ABC_solve_using_cs2(int count, CURVE_ABC_constraint_s* constraints[], Vorn::OM_tag_map* copy_map,
                        unsigned support_plane, const double old_frame[12], unsigned curve, bool move_copies,
                        bool reversed_hint, bool alternate, int alternate_index, bool drag_third_point,
                        bool refresh_copies, double tolerance) {
  if (count < 0 || count > kMaxConstraints || !constraints) return 1;
  // The moved copies outlive the system that holds them.
  MoveRun mv;
  Run run;
  // Room for each constraint's object and the curve itself.
  run.asked.reserve(static_cast<size_t>(count) + 1);
  // Move mode needs the copies and the frame they lie on. If either is missing the run works
  // directly on the objects.
  mv.on = move_copies && copy_map && old_frame;
  run.previous = SKET_ask_cs_of_sketch(SKET_ask_active_sketch());
  run.curve = curve;
  double lineEnds[6] = {};
  const int curveType = RM_ask_entity_type(curve);
  const bool line = curveType == RM_type_line, arc = curveType == RM_type_arc;
  // Only move mode gives a degenerate line its former length back.
  if (line && move_copies) ES_ask_coordinates_of_line(curve, lineEnds);
  int result = 0;
  // Failures raised inside leave through this call, so the run and the moved copies are still
  // destroyed normally afterwards.
  result = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    CS2_prefs_t prefs;
    CS2_ask_cs_prefs(&prefs);
    prefs.flag[0] = prefs.flag[1] = 0;
    // The second preference is a hundredth of the first: a tolerance of 0.001 gives 0.001 and
    // 0.00001. At 1e-10 or below the system's own values stay.
    if (tolerance > 1e-10) {
      prefs.value[0] = tolerance;
      prefs.value[1] = tolerance * 0.01;
    }
    vm::Orientation frame;
    double origin[3];
    ABC_SUPPORT_PLANE_ask_matrix(support_plane, frame.m);
    ABC_SUPPORT_PLANE_ask_point(support_plane, origin);
    if (int code = CS2_create_cs(&prefs, CONTEXT_ask_work_part(), frame.x(), frame.y(), origin, &run.cs))
      Raise(__LINE__, code, "Failed to create cs");
    if (mv.on) {
      // The copies lie on the old plane: the rigid motion onto the support plane.
      const vm::Frame old = vm::Frame::of(old_frame);
      double oldPlane[6], newPlane[6];
      vm::copy(old.origin, oldPlane);
      vm::copy(old.z(), oldPlane + 3);
      vm::copy(origin, newPlane);
      vm::copy(frame.z(), newPlane + 3);
      double reversed[6];
      vm::copy(newPlane, reversed);
      for (int k = 3; k < 6; ++k) reversed[k] = -newPlane[k];
      const double tol = TOLER_ask_distance_tol();
      double motion[16];
      // Planes are compared, not axes: the same plane with a turned frame or an opposite normal
      // needs no motion. The transform is worked out only when both comparisons fail, and a
      // failure there counts as no motion as well.
      mv.identity = PLN3_is_equal(oldPlane, newPlane, tol, 1e-10) || PLN3_is_equal(oldPlane, reversed, tol, 1e-10) ||
                    MTX4_csys_to_csys(old.origin, old.x(), old.y(), origin, frame.x(), frame.y(), motion) != 0;
      if (!mv.identity) vm::PackedTransform::of_placement(vm::RowMotion::of(motion).placement()).store(mv.packed);
      for (int i = 0; i < count; ++i) {
        CURVE_ABC_constraint_s* c = constraints[i];
        const tag_t copyOf = c->object ? OM_lookup_in_tag_map(copy_map, c->object) : 0;
        if (refresh_copies && c->type == ABC_CONSTR_TANGENT && copyOf)
          UpdateDumbCurveForOverlapScenario(c->object, copyOf, tolerance);
        // The six values are saved before they are moved, so that a failed solve can give them
        // back.
        if (c->help_type) mv.savedHelp.emplace_back(c, std::vector<double>(c->help_data, c->help_data + 6));
      }
      for (int i = 0; i < count; ++i) {
        CURVE_ABC_constraint_s* c = constraints[i];
        const tag_t o = c->object;
        // An object already entered with the same project flag is done. Entering it again would
        // move its copy twice.
        if (!o || mv.Substitute(o, c->project) != o) continue;
        tag_t copyOf = OM_lookup_in_tag_map(copy_map, o);
        // An object without a copy stands for itself and gets no backup.
        if (!copyOf) copyOf = o;
        // Two entries can share one copy, so it is backed up once, before the first of them moves
        // it.
        if (copyOf != o &&
            std::find_if(mv.backups.begin(), mv.backups.end(), [&](const auto& b) { return b.first == copyOf; }) ==
                mv.backups.end())
          mv.backups.emplace_back(copyOf, BackupOf(copyOf));
        MoveRun::Entry e{o, c->project, copyOf, copyOf, o};
        if (c->project) {
          const tag_t projObject = ABC_project_entity_on_supp_plane(o, RM_ask_entity_type(o), newPlane, false);
          const tag_t projCopy = ABC_project_entity_on_supp_plane(copyOf, RM_ask_entity_type(copyOf), oldPlane, false);
          // Both projections are listed before they are checked, so that one of them is still
          // discarded when the other has failed.
          if (projObject) mv.temporaries.push_back(projObject);
          if (projCopy) mv.temporaries.push_back(projCopy);
          if (!projObject || !projCopy) Raise(__LINE__, 670380, "Failed to project entity on support plane");
          // The system is set up with the copy's projection on the old plane, which is then moved.
          // The object's projection on the new plane supplies the geometry later.
          e.fixed = projCopy;
          e.source = projObject;
        }
        mv.Move(&e.fixed);
        mv.entries.push_back(e);
      }
      for (int i = 0; i < count; ++i)
        if (constraints[i]->help_type) {
          // The help points lie on the old geometry and move with it, otherwise they would point
          // to the wrong place on the moved copies.
          mv.MovePoint(constraints[i]->help_data);
          mv.MovePoint(constraints[i]->help_data + 3);
        }
    }
    // Every object of the constraints, once, fixed.
    for (int i = 0; i < count; ++i) {
      const tag_t o = mv.on ? mv.Substitute(constraints[i]->object, constraints[i]->project) : constraints[i]->object;
      // Constraints without an object, such as a radius, are skipped, and an object shared by
      // several constraints is added once.
      if (!o || std::find(run.fixed.begin(), run.fixed.end(), o) != run.fixed.end()) continue;
      ABC_set_conic_pref(o);
      if (int code = CS2_add_geom(run.cs, o)) Raise(__LINE__, code, "Failed to add geom in cs");
      const int code = CS2_util_fully_fix(run.cs, o, true, nullptr, nullptr);
      if (code) {
        run.RemoveVertices(o);
        Raise(__LINE__, code, "Failed to add geom in cs");
      }
      // Entered after adding and fixing have both succeeded, so the list names geometry that is
      // completely in the system.
      run.fixed.push_back(o);
    }
    if (mv.on && !mv.identity) {
      // The curve was solved on the old plane too and takes the same motion, so that it still fits
      // the moved copies.
      tag_t moved = curve;
      mv.Move(&moved);
    }
    if (int code = CS2_add_geom(run.cs, curve)) Raise(__LINE__, code, "Failed to add geom in cs");
    run.curveAdded = true;
    // In an arc vertex 0 serves slot 3 and the ends follow at 1 and 2. In a line the ends are 0
    // and 1.
    const int offset = arc ? 1 : 0;
    const Vertices curveVertices = run.VerticesOf(curve);
    // Runs parallel to constraints; 0 means that the system holds nothing for that entry.
    std::vector<tag_t> cons(count, 0);
    tag_t thirdPoint = 0, thirdCon = 0;
    for (int i = 0; i < count; ++i) {
      CURVE_ABC_constraint_s* c = constraints[i];
      tag_t object = mv.on ? mv.Substitute(c->object, c->project) : c->object;
      int code = 0;
      tag_t con = 0;
      switch (c->type) {
        case ABC_CONSTR_POINT: {
          const int type = RM_ask_entity_type(object);
          // The point itself is remembered before object is replaced by its vertex, because the
          // drag needs its coordinates.
          if (type == RM_type_point && c->slot == 2) thirdPoint = object;
          if (type == RM_type_point) {
            const Vertices v = run.VerticesOf(object);
            if (v.count > 0) object = v[0];
          }
          const Vertices& v = curveVertices;
          // A point constraint on a curve needs a help point to choose the place on it. Without
          // one the help is declared to lie on the object; this changes the caller's constraint.
          if ((type == RM_type_arc || type == RM_type_conic || type == RM_type_spline) && c->help_type == 0)
            c->help_type = 2;
          tag_t vertex = 0;
          const size_t n = static_cast<size_t>(v.count);
          if (c->slot == 0) {
            // With three vertices slot 0 of an arc takes vertex 1, or vertex 2 when the hint says
            // the arc runs the other way. Slot 1 takes the opposite one. If there are fewer
            // vertices, the nearest available choice is used.
            size_t k = reversed_hint && arc ? offset + 1 : offset;
            if (k >= n) k = offset < static_cast<int>(n) ? offset : 0;
            vertex = n ? v[k] : 0;
          } else if (c->slot == 1) {
            size_t k = reversed_hint && arc ? offset : offset + 1;
            if (k >= n) k = 0;
            vertex = n ? v[k] : 0;
          } else if (c->slot == 3) {
            vertex = n ? v[0] : 0;
          }
          // Slot 2 ties the point to the curve as a whole and not to one of its vertices, so the
          // point may lie anywhere along it.
          if (c->slot == 2) {
            code = CS2_create_coincident_con(run.cs, object, curve, static_cast<unsigned char>(c->help_type),
                                             c->help_data, false, &con);
            thirdCon = con;
          } else if (vertex) {
            code = CS2_create_coincident_con(run.cs, vertex, object, static_cast<unsigned char>(c->help_type),
                                             c->help_data, false, &con);
          }
          break;
        }
        case ABC_CONSTR_TANGENT:
          code = CS2_create_tangent_con(run.cs, curve, object, static_cast<unsigned char>(c->help_type), c->help_data,
                                        false, &con);
          break;
        case ABC_CONSTR_RADIUS: code = CS2_create_radius_con(run.cs, 7, curve, 0, c->value, 0, false, &con); break;
        case ABC_CONSTR_DIAMETER: code = CS2_create_diameter_con(run.cs, 8, curve, 0, c->value, 0, false, &con); break;
        case ABC_CONSTR_PARALLEL_X:
        case ABC_CONSTR_PARALLEL_Y:
        case ABC_CONSTR_PARALLEL_Z: code = CS2_create_parallel_con(run.cs, object, curve, &con); break;
        case ABC_CONSTR_ANGLE: code = CS2_create_angle_con(run.cs, object, curve, 0, c->value, 0, false, &con); break;
        // Other kinds add nothing to the system, and their entry in cons stays 0.
        default: break;
      }
      if (code) Raise(__LINE__, code, "Failed to create constraint");
      cons[i] = con;
    }
    if (mv.on) {
      // The copies take the current geometry; the curve follows them. A copy
      // whose curve changed type is replaced in the system first.
      for (const MoveRun::Entry& e : mv.entries) TakeGeometry(e.fixed, e.source);
      // This scope must be open while the system calls Accepts, which reads the current run from
      // it.
      const MemberScope members(run.cs, curve, curveVertices.list, curveVertices.count);
      int changed = 0;
      Vorn::PoolArray<tag_t> geoms;
      result = CS2_xg_ask_all_type_changed_geoms(run.cs, MemberScope::Accepts, &changed, geoms.out());
      if (result == 0 && changed > 0) {
        result = CS2_xg_adjust_geoms_and_cons(run.cs, changed, geoms.get());
        if (result == 0) result = CS2_xg_apply_cs2_created_cons(run.cs);
        // The vertices noted for a replaced geometry are out of date, and the next request asks
        // for them again.
        for (int i = 0; i < changed; ++i) run.Forget(geoms[i]);
      }
      // Each step runs only if the one before returned 0, so the first failing code is the one
      // that is reported.
      if (result == 0) result = CS2_synchronize_cs_ref_member(run.cs, MemberScope::Accepts, curve);
      if (result == 0) result = CS2_synchronize_cs(run.cs, 0, nullptr, nullptr);
    }
    if (result == 0) result = CS2_evaluate_cs(run.cs);
    // An alternate at no constraint of the array cannot be met.
    if (result == 0 && alternate && (alternate_index < 0 || alternate_index >= count)) result = CS2_ERR_no_alternate;
    // The alternate: the tangency at that constraint switched to its other side.
    if (result == 0 && alternate && alternate_index >= 0 && alternate_index < count &&
        (arc || IsArc(constraints[alternate_index]->object))) {
      // A switch makes sense only from a complete solution. If any constraint is unsatisfied, the
      // tangent is not touched.
      bool all = true;
      for (tag_t con : cons) {
        int status = 0;
        if (con && CS2_ask_con_status(con, &status) == 0 && status != 0) all = false;
      }
      tag_t tangent = 0;
      if (all && CS2_con_exist(run.cs, curve, constraints[alternate_index]->object, CS2_CON_tangent, &tangent)) {
        result = SwitchTangent(tangent);
        if (result == 0) {
          // The switch can satisfy the tangent and break another constraint, so the system is
          // evaluated again and each constraint is checked. Any failure is reported as a missing
          // alternate.
          result = CS2_evaluate_cs(run.cs) == 0 ? 0 : CS2_ERR_no_alternate;
          for (tag_t con : cons) {
            int status = 0;
            if (con && CS2_ask_con_status(con, &status) == 0 && status != 0) result = CS2_ERR_no_alternate;
          }
        }
      }
    }
    if (result == 0) {
      // From algorithm version 8000 on, a curve that is not fully defined is an error. Lower
      // versions keep the result, so that their models still solve as before.
      if (AlgorithmVersionGet() >= 8000 && CS2_ask_geom_status(curve) != CS2_GEOM_fully_defined)
        result = 1715015;
    }
    if (result == 0) result = CS2_synchronize_cs(run.cs, 1, nullptr, nullptr);
    if (result == 0 && arc && thirdPoint && drag_third_point) {
      bool all = true;
      for (tag_t con : cons) {
        int status = 0;
        if (con && CS2_ask_con_status(con, &status) == 0 && status != 0) all = false;
      }
      if (all) {
        result = ABC_cs2_drag_arc_through_point(run.cs, curve, thirdPoint, thirdCon);
        // The drag deletes this constraint. Its entry is cleared so that ReadHelpBack does not ask
        // about it.
        for (int i = 0; i < count; ++i)
          if (cons[i] == thirdCon) cons[i] = 0;
      }
    }
    if (result == 0) result = ReadHelpBack(count, constraints, cons, curve);
    // A line that came out as a point gets its length back along the tangent.
    if (result == 0 && line) {
      // The line's ends as synchronised, from its vertices.
      double ends[6];
      // A line needs two vertices here. If they cannot be read, the ends come from the line
      // entity.
      if (curveVertices.count < 2 || CS2_ask_coords_of_vertex(curveVertices[0], ends) != 0 ||
          CS2_ask_coords_of_vertex(curveVertices[1], ends + 3) != 0)
        ES_ask_coordinates_of_line(curve, ends);
      if (vm::distance(ends, ends + 3) <= TOLER_ask_distance_tol()) {
        double a[3], b[3];
        ABC_SUPPORT_PLANE_ask_corner_points(support_plane, a, b);
        // In move mode this is the length measured before the solve; otherwise the distance
        // between two corner points of the support plane gives a visible size.
        const double L = move_copies ? vm::distance(lineEnds, lineEnds + 3) : vm::distance(a, b);
        CS2_csys_t csys;
        CS2_ask_cs_csys_data(run.cs, &csys);
        // The direction is two-dimensional, in the system's own axes, and starts as (1, 0). The
        // system's coordinate data turns it into a direction in space.
        double d2[2] = {1.0, 0.0}, d[3];
        CS2_ask_node_direction(CS2_agnode(curve), d2);
        CS2__transform_vector(&csys, d2, d);
        const CURVE_ABC_constraint_s* tangent = nullptr;
        for (int i = 0; i < count && !tangent; ++i)
          if (constraints[i]->type == ABC_CONSTR_TANGENT) tangent = constraints[i];
        double dir[3];
        vm::copy(d, dir);
        if (tangent) {
          double help[3], t[3], foot[3];
          // Without a usable help point the collapsed line's own position takes its place.
          if (ABC_get_help_data_from_constraint(tangent, help) != 0) vm::copy(ends, help);
          CurvePointAtHelp(tangent->object, help, t, foot);
          // The tangent of the touched curve must agree with the line's direction within one
          // degree, a sine of about 0.01745. It then replaces that direction, otherwise the solve
          // fails with 3.
          if (VEC3_is_parallel(t, d, std::sin(M_PI / 180.0))) vm::copy(t, dir);
          else result = 3;
        }
        if (result == 0) {
          // The start stays and the end moves: from (1, 2, 0) with length 5 along (1, 0, 0) the
          // end becomes (6, 2, 0).
          vm::add_scaled(ends, L, dir, ends + 3);
          LINE_set_end_points(curve, ends);
        }
      }
    }
    // The vertices go while the system still exists, since the run deletes it on leaving.
    run.RemoveVertices(curve);
    for (tag_t o : run.fixed) run.RemoveVertices(o);
    if (mv.on) {
      if (result == 0) {
        // The working copies now take the objects' present geometry, in their own place and
        // unprojected, ready to serve as the starting point of the next solve.
        for (const MoveRun::Entry& e : mv.entries)
          if (e.copy != e.object) TakeGeometry(e.copy, e.object);
        for (auto& b : mv.backups) mv.temporaries.push_back(b.second);
      } else {
        // After a failure the help values and copies go back to what they were, so a later attempt
        // starts from the same state.
        for (auto& h : mv.savedHelp) std::copy_n(h.second.data(), 6, h.first->help_data);
        for (auto& b : mv.backups) {
          TakeGeometry(b.first, b.second);
          mv.temporaries.push_back(b.second);
        }
      }
    }
    return result;
  }, {Vorn::Error::passes_house, IsSystemFailure});
  return result;
}

// Makes the arc pass through the point by dragging: a temporary point is put on the middle of the
// arc, tied to it and pulled to the target, and the arc follows. The old constraint on the third
// point is deleted in the process, so the caller must drop its tag.
int ABC_cs2_drag_arc_through_point(tag_t cs, tag_t arc, tag_t point, tag_t third_con) {
  double P[3];
  if (ES_ask_coordinates_of_point(point, P) != 0) return 1;
  // The old tie to the third point would resist the drag, since that point is fixed.
  if (third_con) CS2__delete_con(third_con);
  double C[3], e1[3], e2[3];
  if (int code = CS2_ask_coords_of_circle(arc, C, e1, e2)) return code;
  CS2_csys_t csys;
  CS2_ask_cs_csys_data(cs, &csys);
  double mid[3], u[3], w[3];
  for (int i = 0; i < 3; ++i) mid[i] = (e1[i] + e2[i]) / 2;
  // The chord gives the direction and not the line from the centre to its midpoint, because in a
  // half circle these two points coincide.
  vm::difference(e1, mid, u);
  VEC3_unitize(u, 1e-12, nullptr, u);
  // The arc's own normal: its entity matrix's third column.
  double columns[9];
  ES_ask_matrix_values_of_entity(arc, columns);
  const vm::Orientation frame = vm::Orientation::of(columns).transposed();
  vm::cross(frame.z(), u, w);
  VEC3_unitize(w, 1e-12, nullptr, w);
  const double r = vm::distance(C, e2);
  double M[3];
  // This is the middle of the arc. With centre (0, 0), ends (1, 0) and (0, 1) and normal +Z, u is
  // (0.707, -0.707), w is (0.707, 0.707) and so is M. With the ends exchanged w turns round, which
  // gives the middle of the long arc.
  vm::add_scaled(C, r, w, M);
  tag_t dragged = 0;
  ABC_ES_create_point_in_part_condemn(CONTEXT_ask_work_part(), M, &dragged, true);
  int result = CS2_add_geom(cs, dragged);
  tag_t con = 0;
  double help[6];
  // Both halves of the help data hold the same point, so the place on the arc and the place of the
  // dragged point agree from the start.
  vm::copy(M, help);
  vm::copy(M, help + 3);
  if (result == 0) result = CS2_create_coincident_con(cs, dragged, arc, 2, help, false, &con);
  if (result == 0) {
    CS2_set_ap_con_type_of_con(con, 14);
    CS2_reg_display_function(nullptr);
    result = CS2_init_drag_geom(cs, dragged);
  }
  if (result == 0) {
    double pf[3], mf[3];
    CS2_util_transform_point(&csys, true, P, pf);
    CS2_util_transform_point(&csys, true, M, mf);
    // The drag is given as a shift in the plane of the system. If the target maps to (3, 1) and
    // the middle to (2, 1), it is (1, 0); a height above the plane is ignored.
    const double delta[2] = {pf[0] - mf[0], pf[1] - mf[1]};
    result = CS2_drag_geom(cs, 1, delta);
    // A drag that was started must be ended, whether or not the move itself succeeded.
    CS2_exit_drag_geom(cs);
  }
  if (result == 0) result = CS2_evaluate_cs(cs);
  if (result == 0) result = CS2_synchronize_cs(cs, 1, nullptr, nullptr);
  // Reached after success and after any failure since the point was made, so the temporary point
  // leaves the system before it is discarded.
  CS2_remove_geom(cs, dragged);
  abc_temps::Discard(dragged);
  return result;
}
