// The solving driver of associative lines and arcs: the closed-form
// methods, the arc orientation kept between solves, complement and flip,
// and the limits.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "curves/abc/abc_curves.h"
#include "curves/abc/abc_temporaries.h"
#include "curves/abc/abc_solve_internal.h"
#include "curves/projected/cproj.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "featureapp/support_plane.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "shapes/arcui.h"
#include "shapes/curve_entities.h"
#include "shapes/daxis.h"

namespace vm = Vorn::Math;

namespace {

// One support plane in the several layouts its users take: point and normal together in six for
// projections, twelve values in frame for the centre constructions, and the matrix with its axes
// as rows.
struct Plane {
  double point[3];
  double normal[3];
  vm::Orientation matrix;
  double six[6];
  double frame[12];  // X axis, Y axis, normal, origin
};

// On false the structure may be partly filled and must not be used.
bool ReadPlane(tag_t support, Plane* p) {
  if (ABC_SUPPORT_PLANE_ask_point(support, p->point) || ABC_SUPPORT_PLANE_ask_matrix(support, p->matrix.m))
    return false;
  // The normal is the matrix's Z row, so all layouts agree on the side the plane faces.
  vm::copy(p->matrix.z(), p->normal);
  vm::copy(p->point, p->six);
  vm::copy(p->normal, p->six + 3);
  vm::Frame frame;
  p->matrix.store(frame.axes);
  vm::copy(p->point, frame.origin);
  frame.store(p->frame);
  return true;
}

// List order is kept, because the centre-and-start method takes the first two entries and
// CompleteLine looks at the types of the first two. The pointers still belong to the recipe, so a
// change of slot or object through them changes the recipe itself.
std::vector<CURVE_ABC_constraint_s*> Constraints(const CURVE_ABC_create_data_s* r) {
  std::vector<CURVE_ABC_constraint_s*> out;
  for (LL_ptr_element_t* e = r->constraints ? r->constraints->head : nullptr; e; e = e->next)
    if (e->value) out.push_back(static_cast<CURVE_ABC_constraint_s*>(e->value));
  return out;
}

// The point of a point constraint, projected onto the plane when asked.
void ReadPoint(const CURVE_ABC_create_data_s* r, const Plane& pl, const CURVE_ABC_constraint_s* c, double p[3]) {
  // A bare location is used as it stands, even when projection is asked for.
  if (!c->object) {
    vm::copy(c->location, p);
    return;
  }
  if (r->project_all || c->project) {
    const tag_t copyTag = ABC_project_entity_on_supp_plane(c->object, RM_type_point, pl.six, r->condemned_copies);
    if (copyTag && ES_ask_coordinates_of_point(copyTag, p) == 0) {
      // Just the coordinates are needed, so the projected copy goes as soon as they are read.
      abc_temps::Discard(copyTag);
      return;
    }
    if (copyTag) abc_temps::Discard(copyTag);
  }
  // Reached without projection or after a failed one: the object's own point is used, and the
  // stored location if that cannot be read either.
  if (ES_ask_coordinates_of_point(c->object, p) != 0) vm::copy(c->location, p);
}

bool IsPoint(const CURVE_ABC_constraint_s* c) { return c->type == ABC_CONSTR_POINT; }

// Reference line of an angle constraint, on the support plane when asked.
int ReferenceDirection(const CURVE_ABC_create_data_s* r, const Plane& pl, const CURVE_ABC_constraint_s* c,
                       double dir[3]) {
  tag_t line = c->object;
  tag_t temporary = 0;
  const int type = RM_ask_entity_type(line);
  if (type == RM_type_datum_axis) {
    double ends[6];
    if (DAXIS_ask_end_points(line, ends, ends + 3)) return ABC_ERR_support_plane;
    // The axis is replaced by a temporary line so that both branches below can work on a line
    // entity.
    temporary = line = LINE__create(r->work_part, -1, ends);
  }
  double ends[6];
  int code = 0;
  if (r->project_all || c->project) {
    const tag_t projected = ABC_project_entity_on_supp_plane(line, RM_ask_entity_type(line) == RM_type_solid
                                                                        ? RM_type_solid
                                                                        : RM_type_line,
                                                             pl.six, r->condemned_copies);
    // The projection must come back as a line; a result of another type is an error, but is still
    // discarded below.
    if (!projected || RM_ask_entity_type(projected) != RM_type_line || ES_ask_coordinates_of_line(projected, ends))
      code = ABC_ERR_support_plane;
    if (projected) abc_temps::Discard(projected);
  } else {
    const Vorn::CurveRecord rec(evcrvu(line));
    double d[3];
    if (!rec || EVC_ask_line_data(rec.get(), ends, ends + 3, d) != 0) code = ABC_ERR_support_plane;
  }
  // Failures above set code instead of returning, so the temporary line is dropped on both
  // outcomes.
  if (temporary) abc_temps::Discard(temporary);
  if (code == 0) vm::difference(ends + 3, ends, dir);
  return code;
}

// endFlag tells that the given point sits in a slot other than 0, and offset is then the solved
// line's start-to-end vector, which CompleteLine uses to shift the line.
struct LineResult {
  double line[6] = {};
  bool endFlag = false;
  double offset[3] = {};
};

// Finds the line before limits are applied. A nonzero code goes straight back to the caller, and
// CompleteLine is not run.
int SolveLine(CURVE_ABC_create_data_s* r, const Plane& pl, CURVE_ABC_method_t method,
              const std::vector<CURVE_ABC_constraint_s*>& cs, LineResult* out) {
  double* line = out->line;
  switch (method) {
    case ABC_METHOD_LINE_POINT_POINT:
      for (auto* c : cs)
        if (IsPoint(c)) ReadPoint(r, pl, c, c->slot == 0 ? line : line + 3);
      return 0;
    case ABC_METHOD_LINE_ANGLE: {
      const CURVE_ABC_constraint_s *point = nullptr, *angle = nullptr;
      // Found by type, so the order of the two constraints does not matter here.
      for (auto* c : cs) {
        if (IsPoint(c)) point = c;
        if (c->type == ABC_CONSTR_ANGLE) angle = c;
      }
      if (!point || !angle) return ABC_ERR_support_plane;
      double p[3], dir[3];
      ReadPoint(r, pl, point, p);
      out->endFlag = point->slot != 0;
      if (int code = ReferenceDirection(r, pl, angle, dir)) return code;
      // The constraint holds degrees and the evaluation gets radians: 90 becomes pi/2.
      ABC_eval_line_thro_pt_angle_to_vec(p, dir, out->endFlag, pl.normal, angle->value * M_PI / 180.0, line);
      break;
    }
    case ABC_METHOD_LINE_PARALLEL_X:
    case ABC_METHOD_LINE_PARALLEL_Y:
    case ABC_METHOD_LINE_PARALLEL_Z: {
      const CURVE_ABC_constraint_s *point = nullptr, *other = nullptr;
      for (auto* c : cs) (IsPoint(c) ? point : other) = c;
      if (!point || !other) return ABC_ERR_support_plane;
      double p[3], dir[3];
      ReadPoint(r, pl, point, p);
      out->endFlag = point->slot != 0;
      if (DIRR_vector_of(other->object, dir) != 0) return ABC_ERR_support_plane;
      if (r->project_all || other->project) {
        // A direction has no entity to project, so a temporary line along it through the point is
        // projected and the direction is read back from the result.
        double along[6];
        ABC_line_along_vector(p, dir, out->endFlag, along);
        const tag_t temp = LINE__create(r->work_part, -1, along);
        const tag_t projected = temp ? ABC_project_entity_on_supp_plane(temp, RM_type_line, pl.six, r->condemned_copies) : 0;
        double ends[6];
        // The coordinates are read before the discards, and ok is tested after them, so a failed
        // projection leaves no temporary behind.
        const bool ok = projected && ES_ask_coordinates_of_line(projected, ends) == 0;
        if (temp) abc_temps::Discard(temp);
        if (projected) abc_temps::Discard(projected);
        if (!ok) return ABC_ERR_support_plane;
        vm::difference(ends + 3, ends, dir);
      }
      ABC_line_along_vector(p, dir, out->endFlag, line);
      break;
    }
    case ABC_METHOD_LINE_NORMAL:
      return ABC_evaluate_line_thru_pt_normal_to_ent(r, line);
    default:
      // The constraint system leaves its result in the recipe's geometry, from where it is copied
      // for the limit handling.
      if (int code = ABC_solve_with_constraint_system(r)) return code;
      std::copy_n(r->geometry, 6, line);
      return 0;
  }
  if (out->endFlag) vm::difference(line + 3, line, out->offset);
  return 0;
}

// Local arc: start, end, centre in the frame, radius, with its matrix in the
// entity convention (columns X, Y, Z).
struct ArcResult {
  double arc[6] = {};
  double matrix[9] = {};
};

// The recipe keeps the centre first, then the angles, then the radius: a local arc of {0, pi/2, 5,
// 6, 0, 3} is stored as {5, 6, 0, 0, pi/2, 3}. The matrix turns from columns into rows.
// ArcFromRecipe is the inverse.
void StoreArc(CURVE_ABC_create_data_s* r, const ArcResult& a) {
  r->geometry[0] = a.arc[2];
  r->geometry[1] = a.arc[3];
  r->geometry[2] = a.arc[4];
  r->geometry[3] = a.arc[0];
  r->geometry[4] = a.arc[1];
  r->geometry[5] = a.arc[5];
  const vm::Orientation rows = vm::Orientation::of(a.matrix).transposed();
  MTX3_init_x_y_z(rows.x(), rows.y(), rows.z(), r->arc_matrix);
}

// The arc's point at its start angle differs from p.
bool StartsElsewhere(const CURVE_ABC_create_data_s* r, const double p[3]) {
  // The point is evaluated from the recipe, so StoreArc must have run first.
  double q[3];
  ABC_abc_eval_point_on_arc(r, r->geometry[3], q, nullptr);
  // The distance is squared, so the bound corresponds to 1e-10.
  return vm::distance2(p, q) > 1e-20;
}

// Moves the centre from slot 0 to 3 and the start from 1 to 0 for the centre constructions, then
// back. The slots belong to the recipe's constraints, so each call with true needs its matching
// call with false.
void Renumber(std::vector<CURVE_ABC_constraint_s*>& cs, bool toSolve) {
  for (auto* c : cs) {
    if (toSolve) {
      if (c->slot == 0) c->slot = 3;
      else if (c->slot == 1) c->slot = 0;
    } else {
      if (c->slot == 0) c->slot = 1;
      else if (c->slot == 3) c->slot = 0;
    }
  }
}

// Point constraints without object get temporary points for the centre
// constructions; undone afterwards.
std::vector<CURVE_ABC_constraint_s*> TemporaryPoints(CURVE_ABC_create_data_s* r, std::vector<CURVE_ABC_constraint_s*>& cs,
                                                     size_t count) {
  std::vector<CURVE_ABC_constraint_s*> given;
  for (size_t i = 0; i < cs.size() && i < count; ++i) {
    auto* c = cs[i];
    // Constraints with an object of their own are not listed, so the undo step cannot discard a
    // real point.
    if (IsPoint(c) && !c->object) {
      ABC_ES_create_point_in_part_condemn(r->work_part, c->location, &c->object, r->condemned_copies);
      given.push_back(c);
    }
  }
  return given;
}
void DropTemporaryPoints(const std::vector<CURVE_ABC_constraint_s*>& given) {
  for (auto* c : given) {
    abc_temps::Discard(c->object);
    // With the object back at zero, the constraint is again defined by its location.
    c->object = 0;
  }
}

// Solves the arc without limits and stores it in the recipe, with arc_reversed telling whether it
// starts away from the given start point. CompleteArc then compares that flag with the requested
// sense.
int SolveArc(CURVE_ABC_create_data_s* r, const Plane& pl, CURVE_ABC_method_t method,
             std::vector<CURVE_ABC_constraint_s*>& cs, ArcResult* a, bool* written) {
  pl.matrix.transposed().store(a->matrix);
  switch (method) {
    case ABC_METHOD_ARC_THREE_POINTS: {
      double p[3][3] = {};
      for (auto* c : cs)
        if (IsPoint(c) && c->slot >= 0 && c->slot <= 2) ReadPoint(r, pl, c, p[c->slot]);
      if (int code = ARCUI_ask_arc_three_points(p[0], p[1], p[2], a->matrix, a->arc)) return code;
      StoreArc(r, *a);
      // The constructed arc may begin at the other end of the given points; its start is compared
      // with the point of slot 0 to find out.
      r->arc_reversed = StartsElsewhere(r, p[0]);
      return 0;
    }
    case ABC_METHOD_ARC_POINTS_RADIUS: {
      double A[3] = {}, B[3] = {}, radius = 0.0;
      const double* start = nullptr;
      for (auto* c : cs) {
        if (IsPoint(c) && c->slot == 0) ReadPoint(r, pl, c, A), start = A;
        else if (IsPoint(c)) ReadPoint(r, pl, c, B);
        else if (c->type == ABC_CONSTR_RADIUS) radius = c->value;
        else if (c->type == ABC_CONSTR_DIAMETER) radius = c->value / 2.0;
      }
      const double d = vm::distance(A, B);
      // Two points can be at most a diameter apart: with radius 5, a distance of 10 passes as a
      // half circle and 10.1 fails. Coinciding points fail as well, since they fix no arc.
      if (d >= 2.0 * radius + 1e-10 || d <= r->distance_tolerance) return ABC_ERR_points_radius;
      // When exactly one of complement and flip is set, the kept angles are turned to the
      // complement first, because the help point is calculated from the recipe.
      if (r->complement != r->flip) {
        r->arc_reversed = !r->arc_reversed;
        ABC_get_complement_arc_data(&r->geometry[3], &r->geometry[4]);
      }
      double help[3];
      ABC_calculate_help_pt_for_ppr(r, A, B, radius, help);
      if (int code = ARCUI_ask_arc_two_points_radius(A, B, help, radius, a->matrix, false, a->arc)) return code;
      if (r->alternate_requested) {
        double centre[3], other[3];
        // The centre is held in the arc's frame, while A, B and the help points are not, so it is
        // turned back before the other solution is sought.
        vm::Orientation::of(a->matrix).transposed().apply_transpose(a->arc + 2, centre);
        if (ABC_get_help_pt_for_altn_ppr(A, B, a->arc[0], a->arc[1], radius, centre, other) == 0) {
          // The second construction starts from the plane's matrix again, not from the one handed
          // to the first. If no other help point is found, the first arc stands.
          pl.matrix.transposed().store(a->matrix);
          if (int code = ARCUI_ask_arc_two_points_radius(A, B, other, radius, a->matrix, false, a->arc)) return code;
        }
      }
      StoreArc(r, *a);
      // Without a point in slot 0 there is nothing to compare, and the arc counts as not reversed.
      r->arc_reversed = start && StartsElsewhere(r, A);
      return 0;
    }
    case ABC_METHOD_ARC_CENTER_START: {
      // This copies pointers, so the renumbering still reaches the recipe's own constraints.
      std::vector<CURVE_ABC_constraint_s*> two(cs.begin(), cs.begin() + std::min<size_t>(2, cs.size()));
      if (two.size() < 2) return ABC_ERR_no_centre;
      Renumber(two, true);
      std::vector<CURVE_ABC_constraint_s*> temps = TemporaryPoints(r, two, 2);
      int code = ABC_calculate_arc_from_center_and_start(two.data(), a->arc, pl.frame);
      double start[3] = {};
      // Slot 0 means the start here because the slots are still renumbered; the read also has to
      // come before the temporary points are dropped.
      for (auto* c : two)
        if (c->slot == 0) ReadPoint(r, pl, c, start);
      Renumber(two, false);
      DropTemporaryPoints(temps);
      // The code is tested after slots and objects are restored, so a failed construction leaves
      // the constraints as they were.
      if (code) return code;
      StoreArc(r, *a);
      r->arc_reversed = StartsElsewhere(r, start);
      return 0;
    }
    case ABC_METHOD_ARC_CENTER_RADIUS: {
      Renumber(cs, true);
      std::vector<CURVE_ABC_constraint_s*> temps = TemporaryPoints(r, cs, cs.size());
      int code = ABC_calculate_arc_from_center_and_radius(cs.data(), static_cast<int>(cs.size()), a->arc, pl.frame);
      Renumber(cs, false);
      if (code == 0) {
        StoreArc(r, *a);
        // Needs the stored arc, and runs while the temporary points are still attached to their
        // constraints.
        ABC_check_arc_flipped_for_cen_rad(r);
      }
      DropTemporaryPoints(temps);
      if (code == 0) *written = true;
      return code;
    }
    default: {
      if (int code = ABC_solve_with_constraint_system(r)) return code;
      a->arc[0] = r->geometry[3];
      a->arc[1] = r->geometry[4];
      vm::copy(r->geometry, a->arc + 2);
      a->arc[5] = r->geometry[5];
      // The solve leaves the entity convention; the recipe keeps rows.
      const vm::Orientation rows = vm::Orientation::of(r->arc_matrix).transposed();
      rows.store(r->arc_matrix);
      rows.transposed().store(a->matrix);
      *written = true;
      return 0;
    }
  }
}

void ArcFromRecipe(const CURVE_ABC_create_data_s* r, ArcResult* a) {
  a->arc[0] = r->geometry[3];
  a->arc[1] = r->geometry[4];
  vm::copy(r->geometry, a->arc + 2);
  a->arc[5] = r->geometry[5];
  vm::Orientation::of(r->arc_matrix).transposed().store(a->matrix);
}

// A half turn about X: the arc stays in place but is run through the other way, and the frame
// stays right-handed because two axes change sign.
void FlipLocal(ArcResult* a) {
  // Y and Z axes (matrix columns) reversed: angles and frame coordinates follow.
  vm::Orientation rows = vm::Orientation::of(a->matrix).transposed();
  vm::scale(rows.y(), -1.0, rows.y());
  vm::scale(rows.z(), -1.0, rows.z());
  rows.transposed().store(a->matrix);
  // Start and end swap as they change sign: 30 to 90 degrees becomes -90 to -30, and the loop
  // below lifts this to 270 to 330.
  const double s = a->arc[0], e = a->arc[1];
  a->arc[0] = -e;
  a->arc[1] = -s;
  a->arc[3] = -a->arc[3];
  a->arc[4] = -a->arc[4];
  while (a->arc[0] < 0.0) a->arc[0] += 2.0 * M_PI, a->arc[1] += 2.0 * M_PI;
}

// Value and text are written together so that they cannot disagree.
void WriteValue(CURVE_ABC_limit_s& l, double v) {
  l.value = v;
  ABC_convert_real_2_string(v, l.value_text);
}

// Settles the arc's sense, then complement, then limits, working on a local copy that is stored at
// the end. A failed solve comes here too, so the unextended angles are recorded before its code is
// returned.
int CompleteArc(CURVE_ABC_create_data_s* r, CURVE_ABC_method_t method, int code, bool requested,
                std::vector<CURVE_ABC_constraint_s*>& cs, const Plane& pl, const double* kept) {
  r->unextended_start = r->geometry[3];
  r->unextended_end = r->geometry[4];
  ArcResult a;
  ArcFromRecipe(r, &a);
  // The sense is enforced in solve state 0 alone; in state -1 the sense the solver found is kept,
  // and the state moves to 0 below for later solves.
  if (code == 0 && r->solve_state == 0 && requested != r->arc_reversed) {
    FlipLocal(&a);
    r->arc_reversed = requested;
    StoreArc(r, a);
    // The flip changed the stored angles, so the unextended ones are taken again.
    r->unextended_start = r->geometry[3];
    r->unextended_end = r->geometry[4];
  }
  if (code) return code;
  // The complement is applied to the local arc, after the unextended angles were saved, so those
  // still describe the arc before it.
  if (r->complement) {
    r->arc_reversed = !r->arc_reversed;
    ABC_get_complement_arc_data(&a.arc[0], &a.arc[1]);
  }
  if (r->solve_state == -1) r->solve_state = 0;
  CURVE_ABC_limit_s& s = r->limits[0];
  CURVE_ABC_limit_s& e = r->limits[1];
  // Limits are degrees counted from the arc's start: an arc from 30 to 120 degrees gives an end
  // value of 90.
  const double sweep = (a.arc[1] - a.arc[0]) * 180.0 / M_PI;
  if (!r->limits_enabled) {
    WriteValue(s, 0.0);
    WriteValue(e, sweep);
  } else {
    // Option 2 follows the solved geometry, so its value is refreshed at each solve with limits
    // on.
    if (s.option == 2) WriteValue(s, 0.0);
    if (e.option == 2) WriteValue(e, sweep);
  }
  if (r->full_circle) {
    const double values[2] = {0.0, 360.0};
    const int codes[2] = {0, 0};
    ABC_extend_arc_by_angle(a.arc, values, codes, r->arc_reversed);
  } else if (r->limits_enabled) {
    int codes[2] = {s.option == 1 || s.option == 2 ? -1 : 0, e.option == 1 || e.option == 2 ? -1 : 0};
    // Option and value are changed in the recipe itself, so later solves see an end of 45 degrees
    // with option 0.
    if (r->arc_kind == 1 && e.option == 2) {
      e.option = 0;
      codes[1] = 0;
      WriteValue(e, 45.0);
    }
    double values[2] = {s.value, e.value};
    if (r->flip) {
      // With flip, limits of 10 and 90 are passed on as -10 and 270. Just the local values change;
      // the recipe keeps 10 and 90.
      if (codes[0] == 0) values[0] = -values[0];
      if (codes[1] == 0) values[1] = 360.0 - values[1];
    }
    ABC_extend_arc_by_angle(a.arc, values, codes, r->arc_reversed);
    if (s.option == 1 || e.option == 1) {
      unsigned tags[2] = {s.object, e.object};
      int status[2] = {s.limit_status, e.limit_status};
      double help[2][2] = {{s.help[0], s.help[1]}, {e.help[0], e.help[1]}};
      double got[2] = {s.value, e.value};
      const vm::Orientation rows = vm::Orientation::of(a.matrix).transposed();
      Vorn::Math::Point3 ps{s.limit_point[0], s.limit_point[1], s.limit_point[2]};
      Vorn::Math::Point3 pe{e.limit_point[0], e.limit_point[1], e.limit_point[2]};
      const int lc = ABC_extend_arc_by_limiting_entity(
          static_cast<int>(cs.size()), cs.data(), a.arc, rows, r->support_plane, r->arc_kind == 1, method,
          r->arc_reversed, got, help, tags, status, s.limit_flag_a, e.limit_flag_a, &s.limit_flag_b, &ps,
          &e.limit_flag_b, &pe, 0);
      if (lc) {
        // The geometry and matrix from before the solve come back, since the solve has already
        // overwritten both.
        std::copy_n(kept, 6, r->geometry);
        std::copy_n(kept + 6, 9, r->arc_matrix);
        return lc;
      }
      for (int k = 0; k < 2; ++k) {
        CURVE_ABC_limit_s& l = r->limits[k];
        l.limit_status = status[k];
        l.help[0] = help[k][0];
        l.help[1] = help[k][1];
        // Values that do not come from a limiting object stay as entered.
        if (l.option == 1) WriteValue(l, got[k]);
      }
      s.limit_point[0] = ps.x, s.limit_point[1] = ps.y, s.limit_point[2] = ps.z;
      e.limit_point[0] = pe.x, e.limit_point[1] = pe.y, e.limit_point[2] = pe.z;
    }
  }
  (void)pl;
  StoreArc(r, a);
  return 0;
}

int CompleteLine(CURVE_ABC_create_data_s* r, CURVE_ABC_method_t method, LineResult& lr,
                 std::vector<CURVE_ABC_constraint_s*>& cs, const Plane& pl, const double* kept) {
  double* line = lr.line;
  CURVE_ABC_limit_s& s = r->limits[0];
  CURVE_ABC_limit_s& e = r->limits[1];
  // Both tests are ranges over the method enumeration, so they depend on the order of its values.
  const bool direct = method >= ABC_METHOD_LINE_ANGLE && method <= ABC_METHOD_LINE_PARALLEL_Z;
  const bool tangent = method >= ABC_METHOD_LINE_TANGENT_PARALLEL_X && method <= ABC_METHOD_LINE_TANGENT_ANGLE;
  if (r->limits_enabled) {
    if (method == ABC_METHOD_LINE_TANGENT || method == ABC_METHOD_LINE_NORMAL) {
      double through[6];
      // Worked on in a copy, because the unextended line serves just for the comparison of end
      // points. If the ends differ, an end with option 2 is fixed at the present length.
      std::copy_n(line, 6, through);
      ABC_get_unextended_line(static_cast<int>(cs.size()), cs.data(), nullptr, pl.frame, through);
      if (vm::distance(through + 3, line + 3) > r->distance_tolerance && e.option == 2) {
        e.option = 0;
        WriteValue(e, vm::distance(line, line + 3));
      }
    }
    if (s.option == 2 && direct && cs.size() >= 2) {
      // With the direction constraint first and the point second, the start moves to option 0, so
      // its stored value survives instead of being reset to zero below. This depends on the order
      // of the constraint list.
      const int k0 = cs[0]->type;
      if ((k0 == ABC_CONSTR_ANGLE || (k0 >= ABC_CONSTR_PARALLEL_X && k0 <= ABC_CONSTR_PARALLEL_Z)) &&
          cs[1]->type == ABC_CONSTR_POINT)
        s.option = 0;
    }
    int codes[2];
    codes[0] = s.option == 1 || (s.option == 2 && !direct) ? -1 : 0;
    if (e.option == 2 && (direct || tangent)) e.option = 0;
    codes[1] = e.option == 1 || e.option == 2 ? -1 : 0;
    if (s.option == 2) WriteValue(s, 0.0);
    // Two limits both near zero would shrink the line to a point, so the end takes the solved
    // length instead.
    if (e.option == 2 || (std::fabs(e.value) <= 1e-10 && std::fabs(e.value - s.value) <= 1e-10))
      WriteValue(e, vm::distance(line, line + 3));
    const double values[2] = {s.value, e.value};
    ABC_extend_line_by_dist(line, values, codes, line);
    if (direct && lr.endFlag) {
      // The shift puts the line's old start where its old end was, so the limits count from that
      // end: with an offset of 10 along the line, an extent from 0 to 25 becomes 10 to 35.
      vm::sum(line, lr.offset, line);
      vm::sum(line + 3, lr.offset, line + 3);
    }
    if (s.option == 1 || e.option == 1) {
      // A limit that does not use an object passes tag 0, even if an object is still stored in it.
      unsigned tags[2] = {s.option == 1 ? s.object : 0u, e.option == 1 ? e.object : 0u};
      double help[2][2] = {{s.help[0], s.help[1]}, {e.help[0], e.help[1]}};
      int status[2] = {0, 0};
      double got[2] = {s.value, e.value}, out[6];
      const int lc = ABC_extend_line_by_limiting_entity(line, tags, help, out, status,
                                                        static_cast<int>(r->support_plane), got);
      if (lc) {
        // A solve through the constraint system has already changed the recipe's geometry, so the
        // earlier line is put back.
        std::copy_n(kept, 6, r->geometry);
        return lc;
      }
      for (int k = 0; k < 2; ++k) {
        CURVE_ABC_limit_s& l = r->limits[k];
        l.limit_status = status[k];
        l.help[0] = help[k][0];
        l.help[1] = help[k][1];
        if (l.option == 1) {
          WriteValue(l, got[k]);
          // Index 0 replaces the start and index 1 the end; an end without a limiting object keeps
          // its place from the extension above.
          vm::copy(out + 3 * k, line + 3 * k);
        }
      }
    }
  } else {
    WriteValue(s, 0.0);
    // When the end value is to be kept, it may differ from the line's length, and just its text is
    // renewed.
    if (!r->keep_end_value) WriteValue(e, vm::distance(line, line + 3));
    else ABC_convert_real_2_string(e.value, e.value_text);
  }
  if (r->solve_state == -1) r->solve_state = 0;
  std::copy_n(line, 6, r->geometry);
  const double tol = r->distance_tolerance;
  // The line is already stored when this is tested. Squares are compared: with a tolerance of
  // 0.001, a length of 0.0005 gives 2.5e-7 against 1e-6 and is reported as zero.
  return vm::distance2(line, line + 3) <= tol * tol ? ABC_ERR_zero_line : 0;
}

}  // namespace

extern "C" {

// Without a recipe, or for a curve kind above 1, nothing is done and the result is success.
int ABC_get_solved_geom(CURVE_ABC_create_data_s* r) {
  if (!r || r->curve_kind > 1) return 0;
  std::vector<CURVE_ABC_constraint_s*> cs = Constraints(r);
  Plane pl{};
  if (!ReadPlane(r->support_plane, &pl)) return ABC_ERR_support_plane;
  // Read before the solve, because SolveArc overwrites arc_reversed with the sense it finds.
  bool requested = r->arc_reversed;
  // CompleteArc toggles the flag for a complement, so the stored value is already toggled. Undoing
  // that here keeps repeated solves steady: stored true gives requested false, which is toggled
  // back to true.
  if (r->complement && !r->flip && r->solve_state == 0) requested = !r->arc_reversed;
  // Six geometry values, then the nine of the matrix, for the limit steps to restore when they
  // fail.
  double kept[15];
  std::copy_n(r->geometry, 6, kept);
  std::copy_n(r->arc_matrix, 9, kept + 6);
  const CURVE_ABC_method_t method = ABC_get_method(r);
  if (r->curve_kind == 0) {
    LineResult lr;
    if (int code = SolveLine(r, pl, method, cs, &lr)) return code;
    return CompleteLine(r, method, lr, cs, pl, kept);
  }
  ArcResult a;
  bool written = false;
  const int code = SolveArc(r, pl, method, cs, &a, &written);
  return CompleteArc(r, method, code, requested, cs, pl, kept);
}

}  // extern "C"
