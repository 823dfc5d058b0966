// Datum planes on a path section: the path's validity, its inputs, its
// linearity, and the frames of the path coordinate-system evaluator at a
// position, through a point or about an axis.

#include <cmath>

#include "foundry/error_kit.h"
#include "numerics/vec3.h"
#include "datums/datum_path.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "shapes/dirr_axis_queries.h"
#include "datums/solver/solver_internal.h"
#include "vorn/PDATUM_csys_evaluator.h"

namespace constr_solver {

namespace {

using Vorn::PDATUM_csys_evaluator;

// Answers questions about a path section and computes plane frames on it. A frame request turns
// the slot's section into an evaluator, applies the orientation that frenet_subtype calls for,
// finds a position from a point or a stored value, and evaluates origin and normal there. Raised
// errors are caught and land in err, which is written on failure only, so callers set it to 0
// first and check it before using a frame. The exported functions validate a section, hand out its
// curves and test it for linearity; a tag that is null or of another class counts as no section.
Vorn::SC_section* section_of(tag_t tag) {
  OM_object_t* o = tag == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(tag);
  return o != nullptr && OM_ask_object_class(o) == Vorn::SC_section::ThisClassId ? static_cast<Vorn::SC_section*>(o)
                                                                                  : nullptr;
}

// Point and direction of an orienting geometry: a direction or axis object,
// else the line of a linear geometry.
bool orientation_of(const Record& r, tag_t tag, double point[3], double vector[3]) {
  if (ask_direction_object(tag, point, vector)) return true;
  // Both calls must return 0; a point without a direction falls through to the line of the
  // geometry.
  if (AXIS_ask_point(tag, point) == 0 && AXIS_ask_direction(tag, vector) == 0) return true;
  double p2[3];
  int kind = 0, err = 0;
  CONSTR_MNGMT__ask_geometry_data(tag, r.within_modeling, point, p2, vector, &kind, &err);
  return err == 0;
}

// The evaluator normal to the slot's path, deleted with the holder.
struct PathEvaluator {
  PDATUM_csys_evaluator* e = nullptr;
  explicit PathEvaluator(const Slot& s) {
    // A tag that is no section leaves e null and so raises the same error as a factory that
    // returns nothing. No evaluator exists at that point, so none is left undeleted.
    if (Vorn::SC_section* section = section_of(s.geom_tag))
      e = Vorn::PDATUM_csys_evaluatorFactory::normal_to_path(section);
    if (e == nullptr) ERROR_raise(__FILE__, __LINE__, kErrUnsolved, "no path evaluator for the section");
  }
  ~PathEvaluator() {
    if (e != nullptr) OM_delete_object(e);
  }
  // A copy would delete the same evaluator twice.
  PathEvaluator(const PathEvaluator&) = delete;
  PathEvaluator& operator=(const PathEvaluator&) = delete;
};

void frame_at(PDATUM_csys_evaluator* e, double fraction, P3* origin, V3* normal, MTX3_s* matrix) {
  // Evaluates into locals, so the caller's origin and normal stay untouched if the evaluator
  // raises. The matrix is built from the normal alone.
  P3 o;
  V3 z;
  e->evaluate(fraction, &o, &z, nullptr, nullptr);
  *origin = o;
  *normal = z;
  init_z(d3(&z), matrix);
}

// The first evaluator parameter at which the path passes p; false when none.
bool first_parameter_at(PDATUM_csys_evaluator* e, const double p[3], double* t) {
  P3 at{p[0], p[1], p[2]};
  int n = 0;
  Vorn::PoolArray<double> params;
  e->all_parameters_at_point_in_space(&at, false, &n, params.out());
  // A path may pass the point more than once; the first entry is taken. With no entry, t is left
  // as it was.
  if (n <= 0) return false;
  *t = params.get()[0];
  return true;
}

// Runs body; a raised error is reported and lands in err.
template <class Body>
void caught(int* err, Body&& body) {
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    body();
    return 0;
  });
  // Code 0 leaves err alone, so an error the body stored itself before returning early survives.
  if (code != 0) *err = code;
}

void trace_input(const char* label, const double* point, const char* name) {
  if (!trace_on("DATUM_DOP_SOLVER")) return;
  ERROR_lprintf("%s", label);
  if (point != nullptr) CONSTR_MNGMT_dump_point_vector(true, name, point);
}

}  // namespace

void CONSTR_MNGMT__frenet_thru_point(Record* r, int* err, int path_slot, int orient_slot, const double point[3],
                                     P3* origin, V3* normal, MTX3_s* matrix) {
  trace_input("\n\nDATUM_DOP_SOLVER (FRENET_THRU_POINT): input:\n", point, "point");
  caught(err, [&] {
    PathEvaluator path(r->cst_data[path_slot]);
    path.e->SetAllowNonTangentPath(true);
    const int sub = r->cst_data[path_slot].frenet_subtype;
    // These defaults, the origin and the z direction, only fill the variables; the setters below
    // run only when oriented is true.
    double q[3] = {0, 0, 0}, v[3] = {0, 0, 1};
    const bool oriented = orient_slot >= 0 && orientation_of(*r, r->cst_data[orient_slot].geom_tag, q, v);
    P3 at{q[0], q[1], q[2]};
    V3 dir{v[0], v[1], v[2]};
    // Subtype 9 needs no orientation. Subtypes 13, 14 and 15 each need an orienting slot that
    // yields a direction; 13 with orient_slot -1, for example, ends in an error.
    if (sub == 9) {
    } else if ((sub == 13 || sub == 14 || sub == 15) && oriented) {
      if (sub == 13) path.e->set_normal_to_vector(&dir);
      if (sub == 14) path.e->set_normal_to_plane(&dir);
      if (sub == 15) path.e->set_revolve(&at, &dir);
    } else {
      *err = kErrUnsolved;
    }
    double t = 0;
    // A point off the path ends here, before origin, normal and matrix are written.
    if (!first_parameter_at(path.e, point, &t)) {
      *err = kErrUnsolved;
      return;
    }
    frame_at(path.e, t, origin, normal, matrix);
  });
}

void CONSTR_MNGMT__frenet_parameter_at_point(Record* r, int* err, int path_slot, const double point[3],
                                             double* parameter) {
  const int sub = r->cst_data[path_slot].frenet_subtype;
  // Accepts 9 and 13 to 18, so 12 is refused before an evaluator is built. No orientation is
  // applied, since only the position on the path is wanted.
  if (sub != 9 && (sub < 13 || sub > 18)) {
    *err = kErrUnsolved;
    return;
  }
  caught(err, [&] {
    PathEvaluator path(r->cst_data[path_slot]);
    path.e->SetAllowNonTangentPath(true);
    if (!first_parameter_at(path.e, point, parameter)) *err = kErrUnsolved;
  });
}

void CONSTR_MNGMT__frenet_parallel_to_vector_or_thru_axis(Record* r, int* err, int path_slot, int orient_slot,
                                                          P3* origin, V3* normal, MTX3_s* matrix) {
  trace_input("\n\nDATUM_DOP_SOLVER (FRENET_PARALLEL_TO_VECTOR or FRENET_THRU_AXIS): input:\n", nullptr, nullptr);
  caught(err, [&] {
    const Slot& s = r->cst_data[path_slot];
    PathEvaluator path(s);
    double q[3] = {0, 0, 0}, v[3] = {0, 0, 1};
    const bool oriented = orient_slot >= 0 && orientation_of(*r, r->cst_data[orient_slot].geom_tag, q, v);
    P3 at{q[0], q[1], q[2]};
    V3 dir{v[0], v[1], v[2]};
    // Subtype 12 revolves about the axis and needs both root and direction; subtype 11 uses the
    // direction only.
    if (s.frenet_subtype == 12 && oriented)
      path.e->set_revolve(&at, &dir);
    else if (s.frenet_subtype == 11 && oriented)
      path.e->set_normal_to_plane(&dir);
    else
      *err = kErrUnsolved;
    if (trace_on("DATUM_DOP_SOLVER")) {
      CONSTR_MNGMT_dump_point_vector(true, "     axis_root", q);
      CONSTR_MNGMT_dump_point_vector(false, "axis_direction", v);
      ERROR_lprintf("\n");
    }
    double value = s.cst_value;
    // A negative stored value defers to the expression if there is one; a value of zero or more is
    // used even when an expression is attached.
    if (s.exp_tag != NULL_TAG && value < 0) value = EXP_ask_value_of_exp_tag(s.exp_tag);
    double f = 0;
    // The evaluator takes a fraction of the path. As a percentage, 25 gives 0.25; as a length, 30
    // on a path of 120 gives 0.25 too.
    if (s.frenet_parm_type != 0) {
      f = value * 0.01;
    } else {
      const double length = path.e->get_path_length();
      // No position along a path without length.
      if (!(length > 1e-10)) {
        *err = kErrUnsolved;
        return;
      }
      f = value / length;
    }
    // Measures from the other end, turning 0.25 into 0.75. It comes after the conversion to a
    // fraction, so it serves percentages and lengths alike.
    if (s.attr2 != 0) f = 1.0 - f;
    frame_at(path.e, f, origin, normal, matrix);
  });
}

// Returns NULL_TAG without touching err when the tag is no section or the section has no curves.
tag_t section_first_curve(Record* r, tag_t section_tag, int* err) {
  Vorn::SC_section* section = section_of(section_tag);
  if (section == nullptr) return NULL_TAG;
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  SC_section_ask_output_curves(section, &n, curves.out(), nullptr);
  if (n <= 0) return NULL_TAG;
  const tag_t first = curves.get()[0];
  // An edge reference is resolved through the record, which must therefore be initialised; other
  // curves are returned as they are.
  if (!is_edge_reference(first)) return first;
  return CONSTR_MNGMT_get_wb_eid(r, first, err);
}

}  // namespace constr_solver

using constr_solver::Record;

extern "C" {

// Both outputs are optional and are reset first, so a failed validation leaves curve at NULL_TAG
// and only code tells the reason.
bool CONSTR_MNGMT_has_valid_SC_section(tag_t section, tag_t* curve, int* code) {
  if (curve != nullptr) *curve = NULL_TAG;
  if (code != nullptr) *code = 0;
  Vorn::SC_section* s = constr_solver::section_of(section);
  int validation = Vorn::PDATUM_csys_evaluator::ValidatePath(s);
  // A path with corners still counts as valid, and code stays 0 for it.
  if (validation == PDATUM_ERR_path_not_smooth) validation = 0;
  if (validation != 0) {
    if (code != nullptr) *code = validation;
    const char* text = validation == PDATUM_ERR_no_path          ? "SO Plane on path: Path is not defined"
                       : validation == PDATUM_ERR_path_no_curves ? "SO Plane on path: Path is empty"
                       : validation == PDATUM_ERR_path_loops     ? "SO Plane on path: Path contains multiple loops"
                                                                 : "Path validation failed";
    ERROR_note(__FILE__, __LINE__, "%s", text);
    return false;
  }
  if (curve != nullptr) {
    Record r;
    CONSTR_MNGMT_init_data(&r);
    int err = 0;
    *curve = constr_solver::section_first_curve(&r, section, &err);
    // A curve that cannot be resolved does not make the section invalid: the result is still true,
    // so callers have to test the curve as well.
    if (err != 0) *curve = NULL_TAG;
  }
  return true;
}

void CONSTR_MNGMT_extract_SC_section_inputs(tag_t section, tag_t** inputs, int* count) {
  *inputs = nullptr;
  *count = 0;
  Vorn::SC_section* s = constr_solver::section_of(section);
  if (s == nullptr) return;
  // The curve array passes straight to the caller, with edge references left unresolved, unlike in
  // section_first_curve.
  SC_section_ask_output_curves(s, count, inputs, nullptr);
}

bool CONSTR_MNGMT_is_linear_SC_section(tag_t tag) {
  if (constr_solver::section_of(tag) == nullptr) return false;
  tag_t curve = NULL_TAG;
  // The curve test is needed because a valid section may still come back without a curve.
  if (!CONSTR_MNGMT_has_valid_SC_section(tag, &curve, nullptr) || curve == NULL_TAG) return false;
  Record r;
  CONSTR_MNGMT_init_data(&r);
  // The linearity test takes the whole record, so the version is fixed here, after the
  // initialisation that would otherwise decide it.
  r.wb_version = 8192;
  return constr_solver::CONSTR_MNGMT__is_linear_geometry(curve, r);
}

}  // extern "C"
