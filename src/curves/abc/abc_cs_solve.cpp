// The tangent methods: working copies of the constrained objects on the
// support plane, an initial curve near the expected answer, the
// constraint-system run and the read-back into the recipe.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "curves/abc/abc_solve_internal.h"
#include "curves/abc/abc_temporaries.h"
#include "curves/projected/cproj.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "drafter/sketch.h"
#include "featureapp/support_plane.h"
#include "featurebase/feature_record.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/arcui.h"
#include "shapes/curve_entities.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"

namespace vm = Vorn::Math;
using abc_temps::Temporaries;

namespace {

constexpr int kMax = 10;

bool Coincide(const double* a, const double* b) { return vm::distance2(a, b) <= 1e-20; }

void Project(const double plane[6], const double n[3], double p[3]) {
  int s = 0;
  CPROJ_point_vec_plane(p, plane, n, 1, p, &s);
}

// A temporary arc entity of arc values and a matrix in the entity convention.
tag_t TempArc(tag_t part, const double arc[6], const double columns[9]) {
  tag_t m = 0, a = 0;
  if (ES_create_matrix_in_part(part, columns, &m) != 0) return 0;
  ES_create_arc_in_part_condemn(part, arc, m, &a);
  OM_delete_object(TAG_ask_pointer_of_tag(m));
  return a;
}

void ArcStart(const double arc[6], const double columns[9], double p[3]) {
  const vm::Orientation frame = vm::Orientation::of(columns).transposed();
  const double *x = frame.x(), *y = frame.y();
  double c[3];
  frame.apply_transpose(arc + 2, c);
  for (int i = 0; i < 3; ++i) p[i] = c[i] + arc[5] * (std::cos(arc[0]) * x[i] + std::sin(arc[0]) * y[i]);
}

// An entity matrix (axes as columns) whose axes make an orthonormal frame.
bool ColumnsMakeFrame(const double columns[9]) { return vm::Orientation::of(columns).transposed().is_orthonormal(); }

// The previous arc of the recipe (unextended span): a point whose angle
// about the centre falls outside the span by more than 1e-10 becomes the
// point at the middle of the span.
void ThirdPointOnPreviousArc(const CURVE_ABC_create_data_s* r, double p[3]) {
  const vm::Orientation frame = vm::Orientation::of(r->arc_matrix);
  double local[3];
  frame.apply(p, local);
  const double s = r->unextended_start, e = r->unextended_end;
  double a = std::atan2(local[1] - r->geometry[1], local[0] - r->geometry[0]);
  while (a < s) a += 2.0 * M_PI;
  while (a >= s + 2.0 * M_PI) a -= 2.0 * M_PI;
  if (a <= e + 1e-10 || a >= s + 2.0 * M_PI - 1e-10) return;
  const double m = 0.5 * (s + e), radius = r->geometry[5];
  const double at[3] = {r->geometry[0] + radius * std::cos(m), r->geometry[1] + radius * std::sin(m), r->geometry[2]};
  frame.apply_transpose(at, p);
}

}  // namespace

extern "C" int ABC_solve_with_constraint_system(CURVE_ABC_create_data_s* r) {
  Temporaries temps;
  vm::Orientation frame;
  double plane[6];
  ABC_SUPPORT_PLANE_ask_matrix(r->support_plane, frame.m);
  ABC_SUPPORT_PLANE_ask_point(r->support_plane, plane);
  vm::copy(frame.z(), plane + 3);
  const double* N = frame.z();
  std::vector<CURVE_ABC_constraint_s*> cs;
  cs.reserve(kMax);
  for (LL_ptr_element_t* e = r->constraints ? r->constraints->head : nullptr; e; e = e->next)
    if (e->value) cs.push_back(static_cast<CURVE_ABC_constraint_s*>(e->value));
  if (cs.size() > kMax) return 1;
  // The objects as they came, restored on every path.
  std::vector<tag_t> entry;
  entry.reserve(cs.size());
  for (auto* c : cs) entry.push_back(c->object);
  struct Restore {
    std::vector<CURVE_ABC_constraint_s*>& cs;
    std::vector<tag_t>& entry;
    ~Restore() {
      for (size_t i = 0; i < cs.size(); ++i) cs[i]->object = entry[i];
    }
  } restore{cs, entry};
  // Each constrained object's working copy, once per object.
  std::vector<std::pair<tag_t, tag_t>> copies;
  copies.reserve(cs.size());
  auto copyOf = [&](tag_t object) {
    for (const auto& [o, c] : copies)
      if (o == object) return c;
    return tag_t{0};
  };

  // First pass: tangents and the point constraints not at a tangent's slot.
  std::vector<int> tangentSlots;
  std::vector<tag_t> tangentObjects;
  for (auto* c : cs)
    if (c->type == ABC_CONSTR_TANGENT) tangentSlots.push_back(c->slot), tangentObjects.push_back(c->object);
  int otherPoints = 0, otherPointSlot = -1;
  for (auto* c : cs)
    if (c->type == ABC_CONSTR_POINT &&
        std::find(tangentSlots.begin(), tangentSlots.end(), c->slot) == tangentSlots.end())
      ++otherPoints, otherPointSlot = c->slot;
  double radius = 0.0;
  int radiusSlot = -1, freeSlot = -1;
  double S[3] = {}, E[3] = {}, A[3][3] = {};
  const double L = r->solve_state == 0 ? std::max(vm::distance(r->geometry, r->geometry + 3), 1e-12) : 1.0;
  bool failed = false;
  auto guess = [&](int slot, const double p[3]) {
    if (r->curve_kind == 0) vm::copy(p, slot == 0 ? S : E);
    else if (slot >= 0 && slot <= 2) vm::copy(p, A[slot]);
  };
  // Second pass: working copies.
  for (auto* c : cs) {
    if (r->project_all) c->project = true;
    if (c->type == ABC_CONSTR_RADIUS || c->type == ABC_CONSTR_DIAMETER) {
      radius = c->type == ABC_CONSTR_RADIUS ? c->value : c->value / 2.0;
      radiusSlot = c->slot;
      continue;
    }
    if (c->project && !(c->type >= ABC_CONSTR_PARALLEL_X && c->type <= ABC_CONSTR_PARALLEL_Z) &&
        c->type != ABC_CONSTR_ANGLE) {
      Project(plane, N, c->help_data);
      Project(plane, N, c->help_data + 3);
    }
    if (!c->object) {
      double p[3];
      vm::copy(c->location, p);
      if (c->project) Project(plane, N, p);
      tag_t t = 0;
      ABC_ES_create_point_in_part_condemn(r->work_part, p, &t, r->condemned_copies);
      temps.Add(t);
      c->object = t;
      guess(c->slot, p);
      freeSlot = c->slot;
      continue;
    }
    if (tag_t mapped = copyOf(c->object)) {
      c->object = mapped;
      continue;
    }
    const tag_t original = c->object;
    const int type = RM_ask_entity_type(original);
    if (type == RM_type_point) {
      double p[3];
      ES_ask_coordinates_of_point(original, p);
      // The point itself serves while it needs no projection.
      tag_t t = original;
      if (c->project) {
        Project(plane, N, p);
        ABC_ES_create_point_in_part_condemn(r->work_part, p, &t, r->condemned_copies);
        temps.Add(t);
      }
      copies.emplace_back(original, t);
      c->object = t;
      guess(c->slot, p);
      continue;
    }
    tag_t work = 0;
    if (type == RM_type_datum_axis) {
      double ends[6];
      DAXIS_ask_end_points(original, ends, ends + 3);
      work = LINE__create(r->work_part, -1, ends);
      for (tag_t& t : tangentObjects)
        if (t == original) t = work;
    } else if (type == RM_type_direction) {
      double d[3], ends[6] = {0, 0, 0, 0, 0, 0};
      DIRR_ask_direction(original, d);
      for (int i = 0; i < 3; ++i) ends[3 + i] = 5 * d[i];
      work = LINE__create(r->work_part, -1, ends);
    } else {
      work = original;  // the object itself serves while it needs no projection
    }
    if (work != original) temps.Add(work);
    const bool planar = c->project || (c->type >= ABC_CONSTR_PARALLEL_X && c->type <= ABC_CONSTR_PARALLEL_Z) ||
                        c->type == ABC_CONSTR_ANGLE;
    if (planar) {
      const tag_t projected = ABC_project_entity_on_supp_plane(work, RM_ask_entity_type(work), plane, r->condemned_copies);
      if (!projected) {
        failed = true;
        break;
      }
      temps.Add(projected);
      work = projected;
    }
    ABC_set_conic_pref(work);
    copies.emplace_back(original, work);
    c->object = work;
    // Guesses of curve constraints.
    if (c->type >= ABC_CONSTR_PARALLEL_X && c->type <= ABC_CONSTR_PARALLEL_Z) {
      double ends[6], d[3], u[3];
      ES_ask_coordinates_of_line(work, ends);
      vm::difference(ends + 3, ends, d);
      VEC3_unitize(d, EQ_ask_length_tolerance(), nullptr, u);
      vm::add_scaled(S, L, u, E);
    } else if (c->type == ABC_CONSTR_ANGLE) {
      double ends[6], d[3], u[3], l[6];
      ES_ask_coordinates_of_line(work, ends);
      vm::difference(ends + 3, ends, d);
      VEC3_unitize(d, EQ_ask_length_tolerance(), nullptr, u);
      ABC_eval_line_thro_pt_angle_to_vec(S, u, false, N, c->value * M_PI / 180.0, l);
      vm::difference(l + 3, l, d);
      VEC3_unitize(d, EQ_ask_length_tolerance(), nullptr, u);
      vm::add_scaled(S, L, u, E);
    } else if (c->type == ABC_CONSTR_TANGENT || c->type == ABC_CONSTR_NORMAL) {
      double h[3];
      if (ABC_get_help_data_from_constraint(c, h) == 0) {
        if (c->project) Project(plane, N, h);
        guess(c->slot, h);
      }
    }
  }
  const bool arc = r->curve_kind == 1;
  const int tangents = static_cast<int>(tangentSlots.size());
  // Three tangents: a third-slot guess off the previous arc's span moves to
  // the middle of that span.
  if (!failed && arc && tangents == 3 && !r->alternate_requested &&
      vm::Orientation::of(r->arc_matrix).is_orthonormal())
    ThirdPointOnPreviousArc(r, A[2]);
  bool drag = false;
  // Two tangents and a third point: start from the feet and a point towards
  // the tangents' intersection.
  if (!failed && arc && !r->alternate_requested && tangents == 2 && otherPoints == 1 && otherPointSlot == 2 &&
      !(r->has_through_point && r->help_point_off_arc)) {
    double T0[3], T1[3], X[3];
    if (SKET_get_closest_point_on_curve(tangentObjects[0], A[2], T0) == 0 &&
        SKET_get_closest_point_on_curve(tangentObjects[1], A[2], T1) == 0 &&
        SKET_get_intxn_point(tangentObjects[0], tangentObjects[1], A[2], X)) {
      double M[3], d[3];
      for (int i = 0; i < 3; ++i) M[i] = (T0[i] + T1[i]) / 2;
      const double h = vm::distance(T0, T1) / 2;
      vm::difference(X, M, d);
      VEC3_unitize(d, 1e-12, nullptr, d);
      vm::copy(T0, A[0]);
      vm::copy(T1, A[1]);
      vm::add_scaled(M, h, d, A[2]);
      for (auto& p : A) Project(plane, N, p);
      for (auto* c : cs) {
        if (c->slot == 0) vm::copy(T0, c->help_data), vm::copy(T0, c->help_data + 3);
        if (c->slot == 1) vm::copy(T1, c->help_data), vm::copy(T1, c->help_data + 3);
      }
      drag = true;
    }
  }
  tag_t initial = 0;
  bool hint = false;
  int result = failed ? 1 : 0;
  double w[3] = {0, 0, 0}, Lc = 0.0;
  bool same01 = false, same02 = false, same12 = false;
  if (!failed && !arc) {
    if (r->solve_state == 0 && vm::distance(S, E) <= r->distance_tolerance)
      vm::copy(r->geometry, S), vm::copy(r->geometry + 3, E);
    if (r->solve_state == -1 && r->limits_enabled && vm::distance(S, E) <= r->distance_tolerance) {
      for (auto* c : cs) {
        if (c->type != ABC_CONSTR_TANGENT) continue;
        const int type = RM_ask_entity_type(c->object);
        if (!(type == RM_type_line || type == RM_type_arc || type == RM_type_conic || type == RM_type_spline ||
              RM_is_entity_an_edge(c->object)))
          continue;
        double h[3];
        if (ABC_get_help_data_from_constraint(c, h) != 0) continue;
        const Vorn::CurveRecord rec(evcrvu(c->object));
        if (!rec) continue;
        double t = 0.0, e[6], u[3];
        EVC_ask_closest_point(rec.get(), h, 1, &t, S);
        evcrve(rec.get(), 1, t, e);
        VEC3_unitize(e + 3, 1e-10, nullptr, u);
        double a[3], b[3];
        ABC_SUPPORT_PLANE_ask_corner_points(r->support_plane, a, b);
        double len = vm::distance(a, b);
        if (len < 1e-10) len = 1.0;
        vm::add_scaled(S, len, u, E);
        break;
      }
    }
    if (vm::distance(S, E) <= r->distance_tolerance) return ABC_ERR_zero_line;
    double ends[6];
    vm::copy(S, ends);
    vm::copy(E, ends + 3);
    // Discarded on every path before the solve returns, so it is never
    // condemned for an update to delete.
    initial = LINE__create(r->work_part, 0, ends);
    temps.Add(initial);
  } else if (!failed && r->arc_kind == 1) {
    vm::Frame supportFrame;
    frame.store(supportFrame.axes);
    vm::copy(plane, supportFrame.origin);
    double twelve[12], values[6];
    supportFrame.store(twelve);
    if (ABC_ask_arc_data_from_center_and_start(A[0], A[1], twelve, values) != 0) return 1;
    double columns[9];
    frame.transposed().store(columns);
    initial = TempArc(r->work_part, values, columns);
    temps.Add(initial);
    double start[3];
    ArcStart(values, columns, start);
    r->arc_reversed = vm::distance(start, A[1]) > EQ_ask_length_tolerance();
    for (auto* c : cs) c->slot = c->slot == 0 ? 3 : c->slot == 1 ? 0 : c->slot;
  } else if (!failed) {
    double values[6], columns[9];
    bool fullCircle = r->full_circle != 0;
    const int s = freeSlot;
    bool radiusPath = radiusSlot >= 0;
    if (s >= 0 && s <= 2 && (Coincide(A[s], A[(s + 1) % 3]) || Coincide(A[s], A[(s + 2) % 3])) && !radiusPath)
      result = 1;
    if (result == 0 && !radiusPath) {
      same01 = Coincide(A[0], A[1]) && !Coincide(A[0], A[2]);
      same02 = Coincide(A[0], A[2]) && !Coincide(A[0], A[1]);
      same12 = Coincide(A[1], A[2]) && !Coincide(A[0], A[1]);
      bool replaced = false;
      if (((same02 || same12) && (r->solve_state == 0 || (r->has_through_point && r->help_point_off_arc))) ||
          (tangents >= 3 && r->help_point_off_arc && (r->solve_state == 0 || r->has_through_point))) {
        double Q[3] = {0, 0, 0};
        if (r->has_through_point) {
          vm::copy(r->through_point, Q);
        } else if (r->solve_state == 0) {
          CURVE_ABC_rubberband_data_s rb;
          std::memcpy(&rb, r->geometry, sizeof rb);
          ABC_abc_eval_mid_point_on_arc(&rb, plane, N, A[0], A[1], Q);
        }
        if (!Coincide(Q, A[0]) && !Coincide(Q, A[1])) vm::copy(Q, A[2]), replaced = true;
      }
      if (same01) {
        double d[3];
        vm::difference(A[0], A[2], d);
        vm::cross(d, N, w);
        VEC3_unitize(w, 1e-10, nullptr, w);
        Lc = vm::distance(A[0], A[2]);
        if ((r->solve_state == 0 && std::fabs(Lc - 2 * r->geometry[5]) <= 1e-10) || r->has_through_point) {
          double mid[3];
          for (int i = 0; i < 3; ++i) mid[i] = (A[0][i] + A[2][i]) / 2;
          vm::add_scaled(mid, Lc / 2, w, A[1]);
        } else {
          vm::add_scaled(A[1], Lc, w, A[1]);
        }
      } else if (!replaced && (same02 || same12)) {
        double d[3];
        if (same02) vm::difference(A[0], A[1], d);
        else vm::difference(A[1], A[0], d);
        vm::cross(d, N, w);
        VEC3_unitize(w, 1e-10, nullptr, w);
        Lc = vm::distance(A[0], A[1]);
        vm::add_scaled(A[2], Lc, w, A[2]);
      }
      if (ARCUI_ask_arc_three_points(A[0], A[1], A[2], columns, values) != 0) result = 1;
    }
    if (result == 0 && radiusPath) {
      const double* P = radiusSlot == 0 ? A[1] : A[0];
      const double* Q0 = radiusSlot == 2 ? A[1] : A[2];
      if (r->solve_state == 0) {
        // A re-solve starts from the previous arc, through the two points
        // when none of them is a free location.
        values[0] = r->geometry[3], values[1] = r->geometry[4];
        vm::copy(r->geometry, values + 2);
        values[5] = r->geometry[5];
        vm::Orientation::of(r->arc_matrix).transposed().store(columns);
        if (r->complement != r->flip) {
          ABC_get_complement_arc_data(&values[0], &values[1]);
          r->arc_reversed = !r->arc_reversed;
        }
        if (s == -1 &&
            ABC_get_unextended_arc(values, columns, P, Q0, r->arc_reversed, plane, false) != 0) {
          double own[9];
          frame.transposed().store(own);
          bool differs = false;
          for (int i = 0; i < 9; ++i) differs = differs || std::fabs(own[i] - columns[i]) > 1e-10;
          double again[6];
          std::copy_n(values, 6, again);
          if (differs && ABC_get_unextended_arc(again, own, P, Q0, r->arc_reversed, plane, false) == 0) {
            std::copy_n(again, 6, values);
            std::copy_n(own, 9, columns);
          }
        }
        if (std::fabs(values[1] - values[0] - 2.0 * M_PI) <= 2 * EQ_ask_length_tolerance())
          fullCircle = same01 = true;
      } else {
        double Q[3];
        vm::copy(Q0, Q);
        if (vm::distance(P, Q) > 2 * radius) {
          double d[3];
          vm::difference(Q, P, d);
          VEC3_unitize(d, 1e-12, nullptr, d);
          vm::add_scaled(P, 1.5 * radius, d, Q);
        }
        frame.transposed().store(columns);
        if (ARCUI_ask_arc_two_points_radius(P, Q, Q, radius, columns, false, values) != 0) result = 1;
      }
    }
    if (result == 0 && !ColumnsMakeFrame(columns)) result = 1;
    if (result == 0) {
      if (fullCircle) values[1] = values[0] + 2 * M_PI - 2 * TOLER_ask_angular_tol() * M_PI / 180.0;
      initial = TempArc(r->work_part, values, columns);
      temps.Add(initial);
      double start[3];
      ArcStart(values, columns, start);
      if (radiusSlot < 0 || r->solve_state == -1) {
        hint = vm::distance(start, A[0]) > vm::distance(start, A[1]);
        r->arc_reversed = hint;
      } else {
        hint = r->arc_reversed;
      }
    }
  }
  if (result == 0 && !initial) result = 1;
  const double tolerance = [&] {
    auto* record = r->frec ? dynamic_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(r->frec)) : nullptr;
    return !record || (FREC_ask_algorithm_version(record) & 0x10000) ? r->distance_tolerance : 0.0;
  }();
  auto solve = [&](bool alternate, int index, bool dragging) {
    return ABC_solve_using_cs2(static_cast<int>(cs.size()), cs.data(), nullptr, r->support_plane, nullptr, initial,
                               false, hint, alternate, index, dragging, false, tolerance);
  };
  // The solve, with the requested alternate; an alternate outside the
  // table, or one the system cannot meet, gives the default and 1720039.
  auto solveWithAlternate = [&] {
    int index = -1;
    if (r->alternate_index >= 0 && r->alternate_index < r->alternate_count && r->alternate_index < kMax)
      index = r->alternate_constraint[r->alternate_index];
    if (index >= static_cast<int>(cs.size())) index = -1;
    const bool alternate = r->alternate_requested && index >= 0;
    if (r->alternate_requested && index < 0) r->alternate_result = 1720039;
    int code = solve(alternate, index, drag);
    if (alternate) {
      if (code == 1720039) {
        code = solve(false, -1, false);
        r->alternate_result = 1720039;
      } else if (code == 0) {
        r->alternate_result = 0;
      }
    }
    return code;
  };
  if (result == 0) result = solveWithAlternate();
  // Retry with the third point on the other side of the chord.
  if (result != 0 && arc && r->arc_kind == 0 && radiusSlot < 0 && (same01 || same02 || same12)) {
    if (same01) vm::add_scaled(A[1], -2 * Lc, w, A[1]);
    else vm::add_scaled(A[2], -2 * Lc, w, A[2]);
    double values[6], columns[9];
    result = 1;
    if (ARCUI_ask_arc_three_points(A[0], A[1], A[2], columns, values) == 0 && ColumnsMakeFrame(columns)) {
      initial = TempArc(r->work_part, values, columns);
      temps.Add(initial);
      double start[3];
      ArcStart(values, columns, start);
      hint = vm::distance(start, A[1]) < vm::distance(start, A[0]);
      r->arc_reversed = hint;
      result = initial ? solveWithAlternate() : 1;
    }
  }
  if (arc && r->arc_kind == 1)
    for (auto* c : cs) c->slot = c->slot == 3 ? 0 : c->slot == 0 ? 1 : c->slot;
  if (result != 0) return result;
  if (!arc) {
    double ends[6];
    ES_ask_coordinates_of_line(initial, ends);
    if (vm::distance(ends, ends + 3) <= r->distance_tolerance) return 1;
    std::copy_n(ends, 6, r->geometry);
    if (r->solve_state == -1) r->solve_state = 0;
    return 0;
  }
  double values[6], columns[9];
  ES_ask_data_of_arc(initial, values);
  ES_ask_matrix_values_of_entity(initial, columns);
  if (values[5] < r->distance_tolerance) return -1;
  r->geometry[0] = values[2], r->geometry[1] = values[3], r->geometry[2] = values[4];
  r->geometry[3] = values[0], r->geometry[4] = values[1], r->geometry[5] = values[5];
  r->unextended_start = values[0];
  r->unextended_end = values[1];
  std::copy_n(columns, 9, r->arc_matrix);
  std::vector<CURVE_ABC_constraint_s*> arr(cs.begin(), cs.end());
  bool off = false;
  ABC_is_tangent_help_pt_off_curve(initial, static_cast<int>(arr.size()), arr.data(), &off);
  r->help_point_off_arc = off;
  return 0;
}
