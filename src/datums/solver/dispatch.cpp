// Front of the solver: the registered function tables, the exported entry
// points, the plane and axis evaluations, and the rule-table solver's own
// ask-constraint, alternates, constraint-list and filter functions.

#include <cmath>

#include "numerics/vec3.h"
#include "document/exp.h"
#include "foundry/errors.h"
#include "datums/solver/rows.h"
#include "datums/solver/solver_internal.h"

namespace constr_solver {

namespace {

// The active solvers, shared by all exported entry points below. They start out empty and are
// filled by value through the two register functions.
CONSTR_MNGMT_plane_functions_t g_plane = {};
CONSTR_MNGMT_axis_functions_t g_axis = {};

// A diagnostic only: it does nothing while the checking level is zero, and its callers do not
// branch on the outcome.
void check(bool ok, const char* text) {
  if (MACH__checking_level > 0 && !ok) ERROR_assertion_failed(__FILE__, __LINE__, "%s", text);
}

// Solving before the host registered a solver uses the rule-table solver.
void ensure_registered() {
  // One missing evaluate function is enough to register the rule-table solver for both planes and
  // axes, which also replaces a table that was already filled.
  if (g_plane.evaluate == nullptr || g_axis.evaluate == nullptr) CONSTR_MNGMT_init_wb_solver();
}

// A refused record is reported, not passed as solved: -1 with 670309.
int refused(int* err) {
  *err = kErrUnsolved;
  return kInvalid;
}

// Classifies the record, finds a rule row for it and solves that row, normally on a prepared copy
// so that the caller's geometry stays as given. Undefined geometry ends with kErrUnsolved and
// kInvalid.
int plane_evaluate(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  if (!kinds_valid(*r)) return refused(err);
  CONSTR_MNGMT__classify_geometry(r);
  auto missing = [&]() {
    if (trace_on("DATUM_UPDATE"))
      ERROR_note(__FILE__, __LINE__,
                 "Some geometry tags are NULTAG or constraint type cannot be defined (Error handled. NO PR!)!");
    *err = kErrUnsolved;
    return kInvalid;
  };
  if (CONSTR_MNGMT__has_undefined_geometry(*r)) return missing();
  const PlaneRow* row = nullptr;
  Record copy;
  if (references_only(*r)) {
    // The prepared copy would equal the record; a row that only reads it
    // solves the record itself.
    row = find_plane_row(*r);
    // This shortcut is limited to rows that only read, because here the solver is handed the
    // caller's own record.
    if (row != nullptr && plane_row_reads_only(*row, *r)) return solve_plane_row(row, r, origin, normal, matrix, err);
    copy_record(*r, &copy);
  } else {
    copy_record(*r, &copy);
    use_references(&copy);
    // Tested again because use_references may have changed the geometry in the copy. The row is
    // likewise looked up from the copy, not from the caller's record.
    if (CONSTR_MNGMT__has_undefined_geometry(copy)) return missing();
    row = find_plane_row(copy);
  }
  const int status = solve_plane_row(row, &copy, origin, normal, matrix, err);
  // The copy is about to be dropped, so the results the caller needs are carried back: whether an
  // existing frame was kept, and the face found for each slot. The exported evaluation reads the
  // first to decide whether to flip.
  r->kept_existing_frame = copy.kept_existing_frame;
  for (int i = 0; i < r->num_csts && i < kSlots; ++i) r->cst_data[i].face_tag = copy.cst_data[i].face_tag;
  return status;
}

// An axis takes at most two geometries and two constraints; more are refused as unsolved.
// Undefined geometry has its own error code here, unlike for planes. The solve works on a copy,
// and nothing is carried back from it.
int axis_evaluate(Record* r, P3* start, P3* end, int* err) {
  if (r->num_geom > 2 || r->num_csts > 2 || !kinds_valid(*r)) return refused(err);
  CONSTR_MNGMT__classify_geometry(r);
  if (CONSTR_MNGMT__has_undefined_geometry(*r)) {
    *err = kErrAxisGeometry;
    return kInvalid;
  }
  Record copy;
  copy_record(*r, &copy);
  use_references(&copy);
  if (CONSTR_MNGMT__has_undefined_geometry(copy)) {
    *err = kErrAxisGeometry;
    return kInvalid;
  }
  return solver_axis_solve(&copy, start, end, err);
}

// The values are bit masks that plane_ask_filter joins with a bitwise or: 14 and 8 give 14, while
// 63 already covers both. Kinds not listed allow no selection.
int plane_filter_of_kind(int kind) {
  switch (kind) {
    case kUndefined:
    case kCoincident:
      return 63;
    case kPerpendicular:
      return 14;
    case kParallel:
    case kCenter:
    case kTangent:
    case kDistance:
    case kAngle:
      return 8;
    default:
      return 0;
  }
}

// Filled by position, so the order must follow the fields of the structure: constraint,
// alternates, constraint list, filter, evaluate.
const CONSTR_MNGMT_plane_functions_t kPlaneSolver = {solver_plane_ask_constraint, solver_plane_ask_alt_constraints,
                                                     solver_plane_ask_cst_list, plane_ask_filter, plane_evaluate};
const CONSTR_MNGMT_axis_functions_t kAxisSolver = {solver_axis_ask_constraint, solver_axis_ask_alt_constraints,
                                                   solver_axis_ask_cst_list, solver_axis_ask_filter, axis_evaluate};

}  // namespace

// --- the rule-table solver's registered functions -----------------------------------------

int solver_plane_ask_constraint(Record* r) {
  if (r->num_geom <= 0 || r->num_geom > 3) return 0;
  CONSTR_MNGMT__classify_geometry(r);
  int row = -1;
  if (traverse_plane_constraint_table(*r, &row) == kSolved) {
    int n = 0;
    // The row index only has meaning in the table for this record's version, so the same version
    // must be used to fetch the rows.
    PlaneRow* rows = plane_table(r->wb_version, &n);
    if (rows[row].ask_constraint != nullptr) rows[row].ask_constraint(r);
  } else if (r->num_geom == 1) {
    Slot& s = r->cst_data[0];
    switch (s.geom_type) {
      case kPoint:
      case kLinear:
      case kAxis:
      case kPlanarCurve:
        s.cst_type = kCoincident;
        break;
      case kFace:
        s.cst_type = CONSTR_MNGMT__is_planar_geometry(s) ? kDistance : kCoincident;
        break;
      case kDirection:
        s.cst_type = kPerpendicular;
        break;
      case kSection:
        s.cst_type = kFrenet;
        s.cst_attribute = 1;
        s.frenet_subtype = 1;
        // Solver_plane_ask_alt_constraints tests for this method number and then hands the record
        // to the Frenet alternates.
        r->method_type = 21;
        break;
      case kCurve:
        s.cst_type = kFrenet;
        break;
      default:
        s.cst_type = kUndefined;
    }
  }
  r->num_csts = r->num_geom;
  return 1;
}

// Lists other ways to constrain the same geometry, from the rule row if there is one, then from
// the Frenet method, then by a swap for a single geometry. Planar faces, points and other single
// types have no swap.
int solver_plane_ask_alt_constraints(Record* r, int* count, Record* alternates) {
  *count = 0;
  int row = -1;
  if (traverse_plane_constraint_table(*r, &row) == kSolved) {
    int n = 0;
    PlaneRow* rows = plane_table(r->wb_version, &n);
    if (rows[row].ask_alt_constraints != nullptr) rows[row].ask_alt_constraints(r, count, alternates);
  } else if (r->method_type == 21) {
    solver_plane_frenet_alt(r, count, alternates);
  } else if (r->num_geom == 1) {
    const Slot& s = r->cst_data[0];
    Record a;
    // The alternate starts from an initialized record and takes over only the slot and the
    // modeling flag; other settings, such as the offset, have to be added by the caller.
    CONSTR_MNGMT_init_data(&a);
    a.num_geom = a.num_csts = 1;
    a.cst_data[0] = s;
    a.within_modeling = r->within_modeling;
    if (s.geom_type == kLinear || s.geom_type == kAxis) {
      // The swap goes both ways: a coincident line offers perpendicular with method 7, and a line
      // of another kind offers coincident with method 2. Curved faces do the same with tangent and
      // method 11.
      const bool coincident = s.cst_type == kCoincident;
      a.cst_data[0].cst_type = coincident ? kPerpendicular : kCoincident;
      a.method_type = coincident ? 7 : 2;
      alternates[(*count)++] = a;
    } else if (s.geom_type == kFace && !CONSTR_MNGMT__is_planar_geometry(s)) {
      const bool coincident = s.cst_type == kCoincident;
      a.cst_data[0].cst_type = coincident ? kTangent : kCoincident;
      a.method_type = coincident ? 11 : 2;
      alternates[(*count)++] = a;
    }
  }
  return *count > 0 ? 1 : 0;
}

// Writes the kinds a user may choose next and returns 1 if there are some. The array has no size
// argument; the longest list, for an empty record, takes seven entries.
int solver_plane_ask_cst_list(Record* r, int* count, int* kinds) {
  check(kinds != nullptr, "cst_list != NULL");
  *count = 0;
  auto add = [&](int k) { kinds[(*count)++] = k; };
  if (r->num_geom <= 0) {
    for (int k : {kCoincident, kParallel, kPerpendicular, kCenter, kTangent, kDistance, kAngle}) add(k);
  } else if (r->num_geom == 1) {
    // This writes the geometry types into the record, so callers that must keep theirs unchanged
    // pass a copy.
    CONSTR_MNGMT__classify_geometry(r);
    const Slot& s = r->cst_data[0];
    switch (s.geom_type) {
      case kPoint:
        for (int k : {kCoincident, kParallel, kPerpendicular, kTangent}) add(k);
        break;
      case kLinear:
      case kAxis:
        for (int k : {kCoincident, kParallel, kPerpendicular, kTangent, kAngle}) add(k);
        break;
      case kFace:
        for (int k : {kCoincident, kParallel, kPerpendicular}) add(k);
        // The current kind of the face shapes the end of the list: coincident adds angle and
        // tangent, tangent adds only tangent, and other kinds add center and tangent.
        if (s.cst_type == kCoincident) {
          add(kAngle);
          add(kTangent);
        } else if (s.cst_type == kTangent) {
          add(kTangent);
        } else {
          add(kCenter);
          add(kTangent);
        }
        break;
      case kDirection:
        add(kCoincident);
        break;
      default:
        break;
    }
  } else if (r->cst_data[0].geom_type == kPoint && r->cst_data[1].geom_type == kPoint) {
    // Reached with two or more geometries. When the first two are points, coincident is the one
    // kind on offer.
    add(kCoincident);
  }
  return *count > 0 ? 1 : 0;
}

// Tells which geometry may be selected next. An empty record goes by the next kind alone, two
// points accept a further point, and a full record accepts nothing.
int plane_ask_filter(Record* r, int next_kind) {
  int result = 0;
  if (r->num_geom <= 0) {
    result = plane_filter_of_kind(next_kind);
  } else if (r->num_geom == 2) {
    result = r->cst_data[0].geom_type == kPoint && r->cst_data[1].geom_type == kPoint &&
                     (next_kind == kUndefined || next_kind == kCoincident)
                 ? kPoint
                 : 0;
  } else if (r->num_geom == 1) {
    if (r->cst_data[0].geom_type == kCurve) {
      result = kPoint;
    } else if (next_kind != kUndefined) {
      result = plane_filter_of_kind(next_kind);
    } else {
      int kinds[CONSTR_MNGMT_MAX_ALTERNATES], n = 0;
      // Asking for the list classifies the record, so it runs on a copy. The filters of the listed
      // kinds are then joined: a point lists coincident, parallel, perpendicular and tangent,
      // giving 63, 8, 14 and 8, which join to 63.
      Record copy = *r;
      solver_plane_ask_cst_list(&copy, &n, kinds);
      for (int i = 0; i < n; ++i) result |= plane_filter_of_kind(kinds[i]);
    }
  }
  if (trace_on("DATUM_WB_SOLVER"))
    ERROR_lprintf(
        "    DATUM_WB_SOLVER: plane_ask_filter  num_geom [ %d ] geom [ %d %d %d ] cst_type [ %s %s %s ] geom_type [ %d "
        "%d %d] next_cst_type [ %s ] - returning filter [ %d ]\n",
        r->num_geom, static_cast<int>(r->cst_data[0].geom_tag), static_cast<int>(r->cst_data[1].geom_tag),
        static_cast<int>(r->cst_data[2].geom_tag), CONSTR_MNGMT__ask_cst_type_str(r->cst_data[0].cst_type),
        CONSTR_MNGMT__ask_cst_type_str(r->cst_data[1].cst_type), CONSTR_MNGMT__ask_cst_type_str(r->cst_data[2].cst_type),
        r->cst_data[0].geom_type, r->cst_data[1].geom_type, r->cst_data[2].geom_type,
        CONSTR_MNGMT__ask_cst_type_str(next_kind), result);
  return result;
}

// Lets a matching rule row set the kinds, then fills the last slot by its geometry type if that is
// still undefined. Returns 1 only when no slot is left undefined.
int solver_axis_ask_constraint(Record* r) {
  if (r->num_geom < 1 || r->num_geom > 2 || r->num_csts < 0 || r->num_csts > 2) return 0;
  CONSTR_MNGMT__classify_geometry(r);
  int row = -1;
  if (traverse_axis_constraint_table(*r, &row) == kSolved) {
    int n = 0;
    const AxisRow* rows = axis_table(&n);
    if (rows[row].ask_constraint != nullptr) rows[row].ask_constraint(r);
  }
  int undefined = 0;
  for (int i = 0; i < r->num_geom; ++i)
    if (r->cst_data[i].cst_type == kUndefined) ++undefined;
  // Records of two geometries below version 4096 get no defaults: undefined kinds stay so and the
  // answer is 0.
  if (undefined == 0 || (r->num_geom == 2 && r->wb_version < 4096)) {
    r->num_csts = r->num_geom;
    return undefined == 0 ? 1 : 0;
  }
  const int last = r->num_geom - 1;
  Slot& s = r->cst_data[last];
  const bool alone = r->num_geom == 1;
  int kind = kUndefined;
  switch (s.geom_type) {
    case kPoint:
      kind = kCoincident;
      if (!alone) {
        Slot& other = r->cst_data[0];
        if (other.geom_type == kLinear || other.geom_type == kAxis || other.geom_type == kFace) {
          // The earlier slot is set to parallel even if it had a kind, but the counter drops only
          // if it had none. A line and a point, both undefined, go from 2 to 1 here and to 0
          // below, so the record is complete.
          if (other.cst_type == kUndefined) --undefined;
          other.cst_type = kParallel;
        }
      }
      break;
    case kLinear:
    case kAxis:
      kind = alone ? kCoincident : kParallel;
      break;
    case kFace:
      // Planar faces are accepted in either position; axial faces and spheres only when they are
      // the sole geometry.
      if (CONSTR_MNGMT__is_planar_geometry(s) ||
          (alone && (CONSTR_MNGMT__is_axial_geometry(s) || CONSTR_MNGMT__is_sphere_geometry(s.geom_tag))))
        kind = kCoincident;
      break;
    case kDirection:
      kind = kParallel;
      break;
    case kCurve:
      if (alone) {
        kind = kFrenet;
        s.cst_attribute = 1;
      }
      break;
    default:
      break;
  }
  // The counter must be adjusted before the next line assigns the kind, since both test for the
  // undefined state.
  if (s.cst_type == kUndefined && kind != kUndefined) --undefined;
  if (s.cst_type == kUndefined) s.cst_type = kind;
  r->num_csts = r->num_geom;
  return undefined <= 0 ? 1 : 0;
}

// Alternates for an axis come only from the matching rule row; without a row, or with a row that
// has no such function, the count stays zero.
int solver_axis_ask_alt_constraints(Record* r, int* count, Record* alternates) {
  *count = 0;
  int row = -1;
  if (traverse_axis_constraint_table(*r, &row) == kSolved) {
    int n = 0;
    const AxisRow* rows = axis_table(&n);
    if (rows[row].ask_alt_constraints != nullptr) rows[row].ask_alt_constraints(r, count, alternates);
  }
  return *count > 0 ? 1 : 0;
}

int solver_axis_ask_cst_list(Record* r, int* count, int* kinds) {
  check(kinds != nullptr, "cst_list != NULL");
  *count = 0;
  if (r->num_geom <= 0) {
    kinds[(*count)++] = kCoincident;
    kinds[(*count)++] = kParallel;
    kinds[(*count)++] = kPerpendicular;
  } else if (r->num_geom == 1) {
    kinds[(*count)++] = kCoincident;
    // A single point that is already coincident can be completed by a direction, so parallel and
    // perpendicular are added. The geometry type is read as it stands; no classification is done
    // here.
    if (r->cst_data[0].geom_type == kPoint && r->cst_data[0].cst_type == kCoincident) {
      kinds[(*count)++] = kParallel;
      kinds[(*count)++] = kPerpendicular;
    }
  }
  return *count == 0 ? 1 : 0;
}

// The next kind is ignored; the choice rests on the geometry already present. A coincident face
// asks for another face, a parallel or perpendicular one for a point, and two geometries accept
// nothing more.
int solver_axis_ask_filter(Record* r, int /*next_kind*/) {
  if (r->num_geom <= 0) return 63;
  if (r->num_geom != 1) return 0;
  const Slot& s = r->cst_data[0];
  switch (s.geom_type) {
    case kPoint:
      return 63;
    case kLinear:
    case kAxis:
    case kDirection:
      return kPoint;
    case kFace:
      if (s.cst_type == kCoincident) return kFace;
      if (s.cst_type == kParallel || s.cst_type == kPerpendicular) return kPoint;
      return 0;
    default:
      return 0;
  }
}

}  // namespace constr_solver

using namespace constr_solver;

extern "C" {

void CONSTR_MNGMT_init_wb_solver(void) {
  // The rule tables are sorted before the solver is registered, so the first lookup through an
  // entry point finds them in order.
  CONSTR_MNGMT__sort_plane_tables();
  CONSTR_MNGMT__plane_register_solver(&kPlaneSolver);
  CONSTR_MNGMT__axis_register_solver(&kAxisSolver);
}

// The table is copied, so the caller's structure need not outlive the call. A null argument leaves
// the current solver in place. The function for alternates may be null, which its entry point
// treats as no alternates.
int CONSTR_MNGMT__plane_register_solver(const CONSTR_MNGMT_plane_functions_t* functions) {
  check(functions != nullptr, "functions != NULL");
  check(functions != nullptr && functions->ask_constraint != nullptr, "functions->ask_constraint!= NULL");
  check(functions != nullptr && functions->evaluate != nullptr, "functions->evaluate!= NULL");
  if (functions != nullptr) g_plane = *functions;
  return 0;
}

int CONSTR_MNGMT__axis_register_solver(const CONSTR_MNGMT_axis_functions_t* functions) {
  check(functions != nullptr, "functions != NULL");
  check(functions != nullptr && functions->ask_constraint != nullptr, "functions->ask_constraint!= NULL");
  check(functions != nullptr && functions->evaluate != nullptr, "functions->evaluate!= NULL");
  if (functions != nullptr) g_axis = *functions;
  return 0;
}

int CONSTR_MNGMT_plane_ask_constraint(CONSTR_MNGMT_data_t* data) {
  ensure_registered();
  check(data != nullptr, "data");
  return g_plane.ask_constraint(data);
}

int CONSTR_MNGMT_axis_ask_constraint(CONSTR_MNGMT_data_t* data) {
  ensure_registered();
  check(data != nullptr, "data");
  return g_axis.ask_constraint(data);
}

int CONSTR_MNGMT_plane_ask_alt_constraints(CONSTR_MNGMT_data_t* data, int* count, CONSTR_MNGMT_data_t* alternates) {
  ensure_registered();
  *count = 0;
  if (g_plane.ask_alt_constraints == nullptr) return 0;
  return g_plane.ask_alt_constraints(data, count, alternates);
}

int CONSTR_MNGMT_axis_ask_alt_constraints(CONSTR_MNGMT_data_t* data, int* count, CONSTR_MNGMT_data_t* alternates) {
  ensure_registered();
  *count = 0;
  if (g_axis.ask_alt_constraints == nullptr) return 0;
  return g_axis.ask_alt_constraints(data, count, alternates);
}

int CONSTR_MNGMT_plane_ask_valid_constraints(CONSTR_MNGMT_data_t* data, int* count, int* kinds) {
  ensure_registered();
  return g_plane.ask_cst_list(data, count, kinds);
}

int CONSTR_MNGMT_axis_ask_valid_constraints(CONSTR_MNGMT_data_t* data, int* count, int* kinds) {
  ensure_registered();
  return g_axis.ask_cst_list(data, count, kinds);
}

int CONSTR_MNGMT_plane_ask_filter(CONSTR_MNGMT_data_t* data, int next_kind) {
  ensure_registered();
  return g_plane.ask_filter(data, next_kind);
}

int CONSTR_MNGMT_axis_ask_filter(CONSTR_MNGMT_data_t* data, int next_kind) {
  ensure_registered();
  return g_axis.ask_filter(data, next_kind);
}

// Runs the registered solver without the flip, then applies the flip and the offset itself, so
// that a registered solver need not handle either. After an error neither is applied.
int CONSTR_MNGMT_plane_evaluate(CONSTR_MNGMT_data_t* data, Vorn::Math::Point3* origin, Vorn::Math::Vector3* normal,
                                MTX3_s* matrix, int* error) {
  ensure_registered();
  check(data != nullptr, "data");
  const bool flip = data->flip;
  // The flip flag is hidden from the solver and put back right after the call, before the error
  // test, so the caller's record keeps it on failure too.
  data->flip = false;
  *error = 0;
  const int status = g_plane.evaluate(data, origin, normal, matrix, error);
  data->flip = flip;
  if (*error != 0) return status;
  // A kept existing frame is left as it is. Otherwise the normal is negated, x stays, and y is
  // rebuilt as normal cross x to keep the frame right-handed: normal (0,0,1) with x (1,0,0)
  // becomes normal (0,0,-1) with y (0,-1,0).
  if (flip && !data->kept_existing_frame) {
    double* n = d3(normal);
    for (int i = 0; i < 3; ++i) n[i] = -n[i];
    double x[3], y[3];
    Vorn::Math::copy(matrix->m, x);
    Vorn::Math::cross(n, x, y);
    init_x_y_z(x, y, n, matrix);
  }
  if (data->offset_data.offset_exp != NULL_TAG)
    CONSTR_MNGMT_adjust_plane_origin_for_offset(true, data->offset_data.offset_exp,
                                                data->offset_data.offset_reversed, flip, *normal, *origin, origin);
  return status;
}

int CONSTR_MNGMT_axis_evaluate(CONSTR_MNGMT_data_t* data, Vorn::Math::Point3* start, Vorn::Math::Point3* end,
                               int* error) {
  ensure_registered();
  check(data != nullptr, "data");
  *error = 0;
  return g_axis.evaluate(data, start, end, error);
}

// Moves the origin along the normal by the value of the expression. With no expression, or a value
// within 1e-10 of zero, the output is not written, so it must already hold the origin. The origin
// is passed by value, so the output may be the same point.
void CONSTR_MNGMT_adjust_plane_origin_for_offset(bool sign, tag_t expression, bool reversed, bool flip,
                                                 Vorn::Math::Vector3 normal, Vorn::Math::Point3 origin,
                                                 Vorn::Math::Point3* out) {
  if (expression == NULL_TAG) return;
  double d = EXP_ask_value_of_exp_tag(expression);
  if (std::fabs(d) <= 1e-10) return;
  // A flip cancels out against a normal that was already negated. For a value of 5 and normal
  // (0,0,1), flipping gives normal (0,0,-1) and distance -5, so the origin still moves to z plus
  // 5.
  if (reversed != flip) d = -d;
  if (!sign) d = -d;
  out->x = origin.x + d * normal.x;
  out->y = origin.y + d * normal.y;
  out->z = origin.z + d * normal.z;
}

// Puts the suggested constraints in entry 0 and the alternates after it, leaving the input record
// alone. The argument n is the capacity of the array; below 1 the count is zero.
void CONSTR_MNGMT_plane_ask_constraints_all(CONSTR_MNGMT_data_t* data, int* count, CONSTR_MNGMT_data_t* alternates,
                                            int n) {
  for (int i = 0; i < n; ++i) CONSTR_MNGMT_init_data(&alternates[i]);
  *count = 0;
  if (n < 1) return;
  alternates[0] = *data;
  // Kinds already chosen are cleared first, so that the suggestion depends on the geometry and not
  // on an earlier choice.
  for (int i = 0; i < alternates[0].num_geom && i < kSlots; ++i) {
    alternates[0].cst_data[i].cst_type = kUndefined;
    alternates[0].cst_data[i].cst_attribute = 0;
    alternates[0].cst_data[i].frenet_subtype = 0;
  }
  CONSTR_MNGMT_plane_ask_constraint(&alternates[0]);
  int more = 0;
  // The alternates function is not told the capacity, so it is called only if the array has room
  // for the maximum number after entry 0. A smaller array gets the main suggestion alone and a
  // count of 1.
  if (n >= 1 + CONSTR_MNGMT_MAX_ALTERNATES)
    CONSTR_MNGMT_plane_ask_alt_constraints(&alternates[0], &more, alternates + 1);
  *count = more + 1;
  // Alternates may be built from freshly initialized records, which lack the caller's offset, so
  // it is copied into each returned entry.
  for (int i = 0; i < *count; ++i) alternates[i].offset_data = data->offset_data;
}

}  // extern "C"
