// The arc of a circular blend: its constraints, the solve (with move and
// evaluate for an existing feature), the variable cylinder direction and the
// chain that ends in the blend cylinder.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "curves/abc/abc_solve_internal.h"
#include "curves/abc/abc_curves.h"
#include "curves/blend/blend_steps.h"
#include "curves/projected/cproj.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "docshape/curve_copy.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "numerics/lsfit.h"
#include "numerics/layouts.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "shapes/curve_abc.h"
#include "shapes/curve_entities.h"
#include "shapes/dplane.h"
#include "vxengine/vx.h"


namespace blend {

namespace {

using blend::Services;

// Radius option 2 needs the full five records: a tangent and a point for each curve, and the
// radius. The other options use four. The arrays of records, pointers and saved tags share this
// size.
constexpr int kMaxBlendConstraints = 5;
constexpr const char* kNoMoveFlag = "CircularBlendCurve_DontUseMoveAndEvaluate";
constexpr const char* kShowGuessFlag = "CircularBlendCurve_ShowInitialGuess";

[[noreturn]] void RaiseArc(int code, const char* text) { ERROR_raise("ModlCurve_CircularBlendCurveServices", __LINE__, code, "%s", text); }

// The level is tested first, so the debug flags have no effect when checking is off.
bool Checking(const char* flag) { return MACH__checking_level > 0 && RDEBUG_ask_flag(flag, 0) != 0; }

void EndPoints(Services* s, double e1[3], double e2[3]) {
  Vorn::Math::Point3 a{0, 0, 0}, b{0, 0, 0};
  s->GetOutputCurveEndPoints(&a, &b);
  e1[0] = a.x, e1[1] = a.y, e1[2] = a.z;
  e2[0] = b.x, e2[1] = b.y, e2[2] = b.z;
}
// The caller takes over the allocated record. A help point goes into the second half of help_data,
// elements 3 to 5, with help type 2. Without one the record keeps the help settings of the
// initialiser.
CURVE_ABC_constraint_s* NewRecord(int type, tag_t object, int slot, int group, const double* help) {
  auto* c = static_cast<CURVE_ABC_constraint_s*>(SM_alloc(sizeof(CURVE_ABC_constraint_s)));
  ABC_init_constraint(c);
  c->type = static_cast<CURVE_ABC_constraint_type_t>(type);
  c->object = object;
  c->project = true;
  c->slot = slot;
  c->group = group;
  if (help) {
    c->help_type = 2;
    Vorn::Math::copy(help, c->help_data + 3);
  }
  return c;
}
// From version 7501 a tangent carries its help point in both halves, marked as type 3. The first
// half is copied from the second, so this has to run after the help points are filled in.
void BothHelpPoints(Services* s, CURVE_ABC_constraint_s** list, int count) {
  if (s->m_algorithmVersion < 7501) return;
  for (int i = 0; i < count; ++i)
    if (list[i]->type == ABC_CONSTR_TANGENT) {
      list[i]->help_type = 3;
      Vorn::Math::copy(list[i]->help_data + 3, list[i]->help_data);
    }
}
// The six values are a point and a normal. They are preset to the origin and the z axis before the
// plane data is asked for.
void PlaneOf(Services* s, double plane[6]) {
  plane[0] = plane[1] = plane[2] = plane[3] = plane[4] = 0.0;
  plane[5] = 1.0;
  blend::GetPlaneData(s, plane);
}
// Snapshot of an arc so that a failed solve can be undone. If the data could not be read in full,
// ok stays false and Restore leaves the arc alone.
struct ArcBackup {
  double values[6];
  double matrix[9];
  bool ok = false;
  void Take(tag_t arc) { ok = ES_ask_data_of_arc(arc, values) == 0 && ES_ask_matrix_values_of_entity(arc, matrix) == 0; }
  void Restore(tag_t arc) const {
    if (ok) ES_edit_arc(arc, values, matrix);
  }
};
// A fixed direction may use move and evaluate from version 7501, a variable direction (option 1)
// from the current version on. The debug flag switches it off for both.
bool MoveAndEvaluateAllowed(Services* s) {
  const int v = s->m_algorithmVersion;
  const bool allowed = (v >= 7501 && s->m_directionOption != 1) || (s->m_directionOption == 1 && v >= blend::kCurrentVersion);
  return allowed && !Checking(kNoMoveFlag);
}
// Accepts a solved arc and copies its data into the feature, together with the axes and origin of
// the plane it was solved on. The next move and evaluate uses those as the old frame, so arc and
// plane must be stored at the same moment.
void StoreSolvedArc(Services* s, tag_t arc) {
  double values[6], m[9];
  ES_ask_data_of_arc(arc, values);
  if (values[5] < 1e-10) RaiseArc(674300, "Circular blend curve solution failed, arcData[5] = 0.0 ");
  // Angles 0 and 2 pi would describe a full circle, which has no distinct ends to blend between,
  // so it counts as a failed solve like a vanishing radius.
  if (std::fabs(values[1] - values[0] - 2.0 * M_PI) <= 1e-10) RaiseArc(674300, "Solved arc included angle is 2PI.");
  ES_ask_matrix_values_of_entity(arc, m);
  std::copy_n(values, 2, s->m_solvedArcAngle);
  std::copy_n(values + 2, 4, s->m_solvedArcCenterRadius);
  std::copy_n(m, 9, s->m_solvedArcMatrix);
  const Vorn::Math::Orientation plane = blend::PlaneFrame(s);
  double origin[3];
  DPLANE_ask_point(s->m_planeTag, origin);
  Vorn::Math::copy(plane.x(), s->m_oldPlaneXYAxis);
  Vorn::Math::copy(plane.y(), s->m_oldPlaneXYAxis + 3);
  Vorn::Math::copy(origin, s->m_oldPlaneOrigin);
}

}  // namespace

// The constraint records of a solve, held until it ends.
using HeldConstraints = Vorn::PoolArray<CURVE_ABC_constraint_s>[kMaxBlendConstraints];

// Builds the records for the chosen radius option. Their order matters beyond this method, because
// UpdateHelpPointsOfConstraints addresses them by index. Apart from the radius, group 0 belongs to
// curve 1 and group 1 to curve 2.
static void CreateConstraint(Services* s, HeldConstraints& held, CURVE_ABC_constraint_s* list[kMaxBlendConstraints],
                             int* count) {
  double e1[3], e2[3], q[3] = {0, 0, 0};
  EndPoints(s, e1, e2);
  if (s->m_newPointOnCurve) ES_ask_coordinates_of_point(s->m_newPointOnCurve, q);
  const tag_t c1 = s->m_newCurve1, c2 = s->m_newCurve2;
  *count = 0;
  // The holder takes the record at once, so an error raised later still finds it owned, while list
  // gives the solver plain pointers in the same order.
  auto add = [&](CURVE_ABC_constraint_s* c) {
    held[*count].reset(c);
    list[(*count)++] = c;
    return c;
  };
  if (s->m_radiusOption == 2) {
    const double radius = blend::ValueOf(s->m_radius);
    if (radius < 1e-10) RaiseArc(674318, "Radius is  < 0, Error from ModlCurve::CircularBlendCurveServices::CreateConstraint.");
    add(NewRecord(ABC_CONSTR_TANGENT, c1, 0, 0, e1));
    add(NewRecord(ABC_CONSTR_POINT, c1, 0, 0, e1));
    add(NewRecord(ABC_CONSTR_TANGENT, c2, 1, 1, e2));
    add(NewRecord(ABC_CONSTR_POINT, c2, 1, 1, e2));
    CURVE_ABC_constraint_s* r = add(NewRecord(ABC_CONSTR_RADIUS, 0, 2, 0, nullptr));
    r->value = radius;
    if (s->m_radius) {
      if (const char* text = EXP_ask_exp_str_of_exp(static_cast<EXP_expression_t*>(s->m_radius))) {
        // strncpy writes no terminator when the text fills the field, so the last byte is set by
        // hand and a long expression is cut off.
        std::strncpy(r->value_text, text, sizeof r->value_text - 1);
        r->value_text[sizeof r->value_text - 1] = '\0';
      }
    }
  } else if (s->m_radiusOption == 0) {
    // The arc passes through the point on curve 1 here, so curve 1 adds a tangent but no point
    // record of its own. Curve 2 keeps both.
    CURVE_ABC_constraint_s* p = add(NewRecord(ABC_CONSTR_POINT, s->m_newPointOnCurve, 0, 0, nullptr));
    Vorn::Math::copy(q, p->location);
    // Older versions use the through point itself as the help point and later ones the stored end
    // point. Changing this choice could move existing features to another solution.
    add(NewRecord(ABC_CONSTR_TANGENT, c1, 2, 0, s->m_algorithmVersion < blend::kCurrentVersion ? q : e1));
    add(NewRecord(ABC_CONSTR_TANGENT, c2, 1, 1, e2));
    add(NewRecord(ABC_CONSTR_POINT, c2, 1, 1, e2));
  } else {
    // The mirror case: the through point lies on curve 2, and curve 1 has both a tangent and a
    // point record.
    add(NewRecord(ABC_CONSTR_TANGENT, c1, 0, 0, e1));
    add(NewRecord(ABC_CONSTR_POINT, c1, 0, 0, e1));
    CURVE_ABC_constraint_s* p = add(NewRecord(ABC_CONSTR_POINT, s->m_newPointOnCurve, 1, 1, nullptr));
    Vorn::Math::copy(q, p->location);
    add(NewRecord(ABC_CONSTR_TANGENT, c2, 2, 1, s->m_algorithmVersion < blend::kCurrentVersion ? q : e2));
  }
  BothHelpPoints(s, list, *count);
}

static void UpdateHelpPointsOfConstraints(Services* s, CURVE_ABC_constraint_s** list, int count, const double p1[3],
                                          const double p2[3]) {
  // Falls back to help type 2 with the point in the second half. BothHelpPoints then has to run
  // again to bring the tangents of newer versions back to type 3.
  auto set = [&](int i, const double* p) {
    if (i >= count) return;
    list[i]->help_type = 2;
    Vorn::Math::copy(p, list[i]->help_data + 3);
  };
  // The indices left out are the records without a help point: 4 is the radius under option 2, 0
  // the through point under option 0, and 2 the through point otherwise.
  switch (s->m_radiusOption) {
    case 2: set(0, p1), set(1, p1), set(2, p2), set(3, p2); break;
    case 0: set(1, p1), set(2, p2), set(3, p2); break;
    default: set(0, p1), set(1, p1), set(3, p2); break;
  }
  BothHelpPoints(s, list, count);
}

// The objects onto the arc plane; their own tags kept in saved.
static void ProjectConstraintAndHelpDataOnNewPlane(Services* s, CURVE_ABC_constraint_s** list, int count,
                                                   tag_t saved[]) {
  double plane[6];
  PlaneOf(s, plane);
  for (int i = 0; i < count; ++i) {
    CURVE_ABC_constraint_s* c = list[i];
    // Zero means there is nothing to put back, as for the radius record, which has no object. The
    // own tag is saved once its projection exists, so an error halfway leaves a state that
    // UnProjectConstraint can undo.
    saved[i] = 0;
    if (c->object) {
      const tag_t p = ABC_project_entity_on_supp_plane(c->object, RM_ask_entity_type(c->object), plane, false);
      if (!p)
        RaiseArc(674300,
                 "Circular blend curve solution failed, Error from "
                 "ModlCurve::CircularBlendCurveServices::ProjectConstraintAndHelpDataOnNewPlane.");
      RM_condemn_entity(p);
      saved[i] = c->object;
      c->object = p;
    }
    int status = 0;
    if (c->help_type == 2) CPROJ_point_vec_plane(c->help_data + 3, plane, plane + 3, 1, c->help_data + 3, &status);
    else if (c->help_type == 3 && s->m_algorithmVersion > 7500)
      CPROJ_point_vec_plane(c->help_data, plane, plane + 3, 1, c->help_data, &status);
  }
}

// Gives the records their own objects back and logs the projections for deletion. Zeroing the
// saved tag makes a second call harmless. Without that, a second call would take the restored
// object for a projection and log it for deletion.
static void UnProjectConstraint(CURVE_ABC_constraint_s** list, int count, tag_t saved[]) {
  for (int i = 0; i < count; ++i) {
    if (!saved[i]) continue;
    tag_t projection = list[i]->object;
    list[i]->object = saved[i];
    saved[i] = 0;
    if (projection) UPDATE_log_entity_to_delete(projection);
  }
}

// Solves from the last arc and the frame of the plane it was solved on, with the records still on
// their own objects. A nonzero result leaves the arc with its former data, and the caller goes on
// to the projected solve.
static int SolveConstraintsWithMoveAndEvaluate(Services* s, CURVE_ABC_constraint_s** list, int count) {
  if (s->m_mode == 1) return 674300;
  const tag_t arc = blend::GetLastSolvedArc(s);
  if (!arc || !blend::CheckInitialGuess(arc)) return 674300;
  ArcBackup backup;
  backup.Take(arc);
  const Vorn::Owned<Vorn::OM_tag_map, OM_delete_object> map(s->CreateMap());
  if (!map) return 674300;
  // The old plane: its axes, the normal, its origin.
  Vorn::Math::Frame old;
  // These values come from the last StoreSolvedArc. The normal is not stored but rebuilt as x
  // cross y, which gives a right-handed frame.
  Vorn::Math::copy(s->m_oldPlaneXYAxis, old.x());
  Vorn::Math::copy(s->m_oldPlaneXYAxis + 3, old.y());
  Vorn::Math::cross(old.x(), old.y(), old.z());
  Vorn::Math::copy(s->m_oldPlaneOrigin, old.origin);
  double frame[12];
  old.store(frame);
  // A failure that ends by the house rule is reported and answered.
  const int result = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    return ABC_solve_using_cs2(count, list, map.get(), s->m_planeTag, frame, arc, true, s->m_arcFlipped, false, 0,
                               false, false,
                               s->m_algorithmVersion >= blend::kCurrentVersion ? s->m_distanceTolerance : 0.0);
  });
  if (result != 0)
    RDEBUG_print_message("\n Failed to solve constraints using Move and Evaluate with error = %d\n", result);
  if (result != 0) backup.Restore(arc);
  return result;
}

// Tries move and evaluate first where it is allowed, then a solve on the plane with projected
// objects, and in mode 2 a last attempt from a fresh guess. The arc entity stays the same
// throughout and only its data changes.
static void SolveConstraint(Services* s, CURVE_ABC_constraint_s** list, int count) {
  const double tol = s->m_algorithmVersion < blend::kCurrentVersion ? 0.0 : s->m_distanceTolerance;
  const tag_t arc = blend::GetLastSolvedArc(s);
  if (Checking(kShowGuessFlag)) ERROR_lprintf("initial guess arc %u\n", arc);
  // Versions before the current one take this path during an update only, so an edit outside an
  // update goes straight to the projected solve.
  if (s->m_mode == 2 && MoveAndEvaluateAllowed(s) && (s->m_algorithmVersion >= blend::kCurrentVersion || UPDATE_is_in_update()) &&
      SolveConstraintsWithMoveAndEvaluate(s, list, count) == 0) {
    StoreSolvedArc(s, arc);
    return;
  }
  // The zeros let the handler below call UnProjectConstraint even when the very first projection
  // fails.
  tag_t saved[kMaxBlendConstraints] = {};
  ArcBackup backup;
  backup.Take(arc);
  try {
    ProjectConstraintAndHelpDataOnNewPlane(s, list, count, saved);
    // In mode 2 the arc still lies where it was last solved, so it is carried to the present plane
    // before it can serve as a guess.
    if (s->m_mode == 2) blend::ApplyTransformationToLastSolvedArc(s);
    static const double kNoFrame[12] = {};
    // Starting from the failure code sends a degenerate guess the same way as a failed solve: to
    // the fresh guess in mode 2, to the error otherwise.
    int result = 674300;
    if (blend::CheckInitialGuess(arc)) {
      result = ABC_solve_using_cs2(count, list, nullptr, s->m_planeTag, kNoFrame, arc, false, s->m_arcFlipped, false, 0,
                                   false, false, tol);
    } else if (MACH__checking_level > 0) {
      ERROR_lprintf("\nInitial guess is degenerate, initial guess radius <= 0.0\n");
    }
    if (result != 0 && s->m_mode == 2) {
      tag_t fresh = 0;
      bool flipped = false;
      blend::CreateInitialGuessFromCurrentInputs(s, &fresh, &flipped);
      if (fresh) {
        result = ABC_solve_using_cs2(count, list, nullptr, s->m_planeTag, kNoFrame, fresh, false, flipped, false, 0,
                                     false, false, tol);
        if (result == 0) {
          double values[6], m[9];
          ES_ask_data_of_arc(fresh, values);
          ES_ask_matrix_values_of_entity(fresh, m);
          // The fresh arc is temporary. Its data moves into the lasting arc, whose tag other
          // entities may hold, before it is logged for deletion.
          ES_edit_arc(arc, values, m);
          blend::SetArcFlipped(s, arc);
        }
        UPDATE_log_entity_to_delete(fresh);
      }
    }
    UnProjectConstraint(list, count, saved);
    if (result != 0) {
      if (MACH__checking_level > 0) ERROR_lprintf("CS2 can not solve constraints.\n");
      RaiseArc(674300, "Circular blend curve solution failed, Error from ModlCurve::CircularBlendCurveServices::SolveConstraint.");
    }
    StoreSolvedArc(s, arc);
    // The constraints get their own objects back and the arc its data before
    // the error goes on.
  } catch (Vorn::Error::Exception&) {
    UnProjectConstraint(list, count, saved);
    backup.Restore(arc);
    throw;
  }
}

// The Jacobian of n x c in the plane normal n, row by row: the matrix of
// x -> x x c with n x D added to every column of its row.
static void ComputeJacobianMatrix(const double n[3], const double c[3], const double D[3], double J[9]) {
  double nD[3];
  Vorn::Math::cross(n, D, nD);
  // For c = (0, 0, 2) the rows are (0, 2, 0), (-2, 0, 0) and (0, 0, 0). With n = (0, 0, 1) and D =
  // (1, 0, 0), n x D is (0, 1, 0), so the middle row becomes (-1, 1, 1).
  const double K[9] = {0, c[2], -c[1], -c[2], 0, c[0], c[1], -c[0], 0};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) J[3 * r + k] = K[3 * r + k] + nD[r];
}

// Looks for the plane whose normal is parallel to the cross product of the curve tangents at the
// contact points. Each round solves the arc on the present plane, measures the tangents there and
// turns the plane by a Newton step on n x c = 0.
static void SolveConstraintVariableDirection(Services* s, CURVE_ABC_constraint_s** list, int count) {
  double n[3];
  DPLANE_ask_direction(s->m_planeTag, n);
  // The sine of half a degree, about 0.0087, decides whether the tangents are too nearly parallel.
  // The normal has to agree with their cross product ten times more closely.
  const double sinHalf = std::sin(0.5 * M_PI / 180.0);
  for (int iteration = 0;; ++iteration) {
    // Rounds 0 to 24 solve, so the error comes after 25 complete attempts.
    if (iteration == 25) RaiseArc(674319, "Newton rapson algorithm did not converged after 25 iterations, so quiting");
    if (s->m_algorithmVersion >= blend::kCurrentVersion && iteration == 0 && s->m_mode == 2)
      blend::UpdateOldCurveAndPoint(s);
    SolveConstraint(s, list, count);
    // After the first solve there is a real arc to start from. Mode 2 makes the following rounds
    // carry it along with the turned plane, and allows the fresh guess as a fallback.
    OM_set_int(s, Services::m_modeAttId, 2);
    if (s->m_algorithmVersion >= blend::kCurrentVersion) blend::UpdateOldCurveAndPoint(s);
    double d1[9], d2[9];
    blend::GetDerivativesAtContactPoint(s, d1, d2);
    const double* T1 = d1 + 3;
    const double* T2 = d2 + 3;
    if (VEC3_is_parallel(T1, T2, sinHalf))
      RaiseArc(674319, "The tangents at the contact point are parallele, so variable plane normal can not be computed");
    double c[3];
    Vorn::Math::cross(T1, T2, c);
    DPLANE_ask_direction(s->m_planeTag, n);
    // The test stands after the solve and before the next turn, so on return the arc belongs to
    // the plane as it now is.
    if (VEC3_is_parallel(n, c, 0.1 * sinHalf)) return;
    // The first three values of each derivative array are the contact point itself, which becomes
    // the new help point.
    UpdateHelpPointsOfConstraints(s, list, count, d1, d2);
    double rhs[3], D[3], a[3], b[3];
    // The residual is n x c, and c x n is its negative, which is what the Newton equation needs on
    // its right side.
    Vorn::Math::cross(c, n, rhs);
    // By the product rule, the derivative of T1 x T2 is T1 x S2 + S1 x T2, where S1 and S2 are the
    // second derivatives at offset 6.
    Vorn::Math::cross(T1, d2 + 6, a);
    Vorn::Math::cross(d1 + 6, T2, b);
    Vorn::Math::sum(a, b, D);
    double J[9];
    ComputeJacobianMatrix(n, c, D, J);
    const double det = J[0] * (J[4] * J[8] - J[5] * J[7]) - J[1] * (J[3] * J[8] - J[5] * J[6]) +
                       J[2] * (J[3] * J[7] - J[4] * J[6]);
    // A nearly singular matrix gives no usable step, so the cross product of the tangents is taken
    // directly as the next normal.
    if (std::fabs(det) > 1e-10) {
      double delta[3];
      if (SOLVE_lu_solver(3, J, 1, rhs, delta) != 0)
        RaiseArc(674319, "Function SOLVE_lu_solver() returned error. Singular jacobian matrix");
      Vorn::Math::sum(n, delta, n);
    } else {
      Vorn::Math::copy(c, n);
    }
    if (Vorn::Math::dot(n, n) > 1e-20) VEC3_unitize(n, 1e-12, nullptr, n);
    blend::TurnPlane(s, n);
  }
}


// The through point has to come first, because the constraint records carry its tag and its
// coordinates.
void GetCylinderRadiusCenter(Services* s) {
  CreateContactPointOnCurve(s);
  HeldConstraints held;
  CURVE_ABC_constraint_s* list[kMaxBlendConstraints] = {};
  int count = 0;
  CreateConstraint(s, held, list, &count);
  if (s->m_directionOption == 1) SolveConstraintVariableDirection(s, list, count);
  else SolveConstraint(s, list, count);
}

// Runs the whole chain in the order its data needs: the plane, the arc solved on it, the height
// and seam from the contact points, the centre, and then the body.
void CreateCylinder(Services* s) {
  CreateDatumPlane(s);
  GetCylinderRadiusCenter(s);
  ComputeCylinderHeightSeamVectorAndTangentsSign(s);
  double centre[3];
  GetCylinderBodyCenter(s, centre);
  double f0 = 1.0, f1 = 1.0;
  PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), &f1, &f0);  // kernel-to-part comes first
  // The height is passed in kernel units but the centre in part units. CreateCylinderBody scales
  // the centre itself, so scaling it here as well would apply the factor twice.
  const int body = CreateCylinderBody(s, s->m_cylinderHeight * f0, centre);
  const int previous = static_cast<int>(s->m_kernvexCylinder);
  // The new body is stored before the old one is deleted. If creation raises an error, the feature
  // still holds its previous cylinder.
  OM_set_tag(s, Services::m_kernvexCylinderAttId, static_cast<tag_t>(body));
  if (previous) VX_ENTITY_delete(1, &previous);
}

}  // namespace blend
