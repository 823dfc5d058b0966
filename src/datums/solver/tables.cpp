// The rule tables of the solver: two plane tables chosen by version (sorted
// once per process) and the axis table, the row lookup, the completion test
// and the solves that hand a prepared record to a row.

#include <algorithm>
#include <cstdlib>

#include "foundry/errors.h"
#include "numerics/mtx3.h"
#include "datums/solver/rows.h"
#include "datums/solver/solver_internal.h"

namespace constr_solver {

namespace {

// Picks the solver for a datum plane or axis from the classes of the geometry in a record, then
// runs it. The record's classes are sorted descending and compared slot by slot, as bit masks,
// with rows in ascending geometry count, so plane_table sorts the plane tables before it hands one
// out. The lookup remembers its last result for each row type. When no row fits, a record without
// constraints gets its old values back; otherwise the solve reports it unsolved and asks the
// completion test whether more geometry could lead to a row, apart from one plane method with a
// solver of its own.
PlaneRow g_plane_current[] = {
    {1, {kPoint}, solver_plane_point_constr, solver_plane_point_alt, solver_plane_point_solve},
    {1, {kFace}, solver_plane_face_constr, nullptr, solver_plane_face_solve},
    {1, {kPlane}, solver_plane_face_constr, nullptr, solver_plane_face_solve},
    {1, {kCurve}, solver_plane_curve_constr, solver_plane_frenet_alt, solver_plane_curve_solve},
    {1, {kLinear}, solver_plane_curve_constr, solver_plane_linear_alt, solver_plane_curve_solve},
    {1, {kAxis}, solver_plane_axis_constr, nullptr, solver_plane_axis_solve},
    {1, {kCsys}, solver_plane_csys_constr, nullptr, CONSTR_MNGMT_solver_plane_csys},
    {2,
     {kPoint, kPoint},
     solver_plane_point_point_constr,
     solver_plane_point_point_alt,
     CONSTR_MNGMT_solver_plane_two_points},
    {2, {kCurve, kFace}, solver_plane_curve_face_constr, nullptr, solver_plane_curve_solve},
    {2, {kCurve, kPlane}, solver_plane_curve_face_constr, nullptr, solver_plane_curve_solve},
    {2, {kCurve, kLinear}, solver_plane_curve_linear_constr, nullptr, solver_plane_curve_solve},
    {2, {kCurve, kPoint}, solver_plane_curve_point_constr, nullptr, solver_plane_curve_point_solve},
    {2, {kCurve, kDirection}, solver_plane_curve_direction_constr, nullptr, solver_plane_curve_solve},
    {2, {kCurve, kAxis}, solver_plane_curve_linear_constr, nullptr, solver_plane_curve_solve},
    {2,
     {kAxis, kAxis},
     solver_plane_linear_linear_constr,
     solver_plane_linear_linear_alt,
     CONSTR_MNGMT_solver_plane_linear_linear},
    {2, {kFace, kPoint}, solver_plane_face_point_constr, solver_plane_face_point_alt, solver_plane_face_point_solve},
    {2, {kPlane, kPoint}, solver_plane_face_point_constr, solver_plane_face_point_alt, solver_plane_face_point_solve},
    {2, {kFace, kFace}, solver_plane_face_face_constr, solver_plane_face_face_alt, solver_plane_face_face_solve},
    {2, {kPlane, kFace}, solver_plane_face_face_constr, solver_plane_face_face_alt, solver_plane_face_face_solve},
    {2, {kPlane, kPlane}, solver_plane_face_face_constr, solver_plane_face_face_alt, solver_plane_face_face_solve},
    {2, {kPoint, kDirection}, solver_plane_point_direction_constr, nullptr, CONSTR_MNGMT_solver_plane_pt_dir},
    {2, {kAxis, kFace}, solver_plane_face_axis_constr, solver_plane_face_axis_alt, solver_plane_face_axis_solve},
    {2, {kAxis, kPlane}, solver_plane_face_axis_constr, solver_plane_face_axis_alt, solver_plane_face_axis_solve},
    {2,
     {kAxis, kPoint},
     solver_plane_linear_point_constr,
     solver_plane_linear_point_alt,
     solver_plane_linear_point_solve},
    {2,
     {kLinear, kLinear},
     solver_plane_linear_linear_constr,
     solver_plane_linear_linear_alt,
     CONSTR_MNGMT_solver_plane_linear_linear},
    {2, {kLinear, kFace}, solver_plane_face_linear_constr, solver_plane_face_axis_alt, solver_plane_face_linear_solve},
    {2, {kLinear, kPlane}, solver_plane_face_linear_constr, solver_plane_face_axis_alt, solver_plane_face_linear_solve},
    {2,
     {kAxis, kLinear},
     solver_plane_linear_linear_constr,
     solver_plane_linear_linear_alt,
     CONSTR_MNGMT_solver_plane_linear_linear},
    {2,
     {kLinear, kPoint},
     solver_plane_linear_point_constr,
     solver_plane_linear_point_alt,
     solver_plane_linear_point_solve},
    {2, {kPlanarCurve, kPoint}, nullptr, nullptr, CONSTR_MNGMT_solver_plane_thro_pt_par_to_planar_crv},
    {2, {kNormalTarget, kPoint}, nullptr, nullptr, CONSTR_MNGMT_solver_plane_thro_pt_normal_to_crv_or_surf},
    {3, {kPoint, kPoint, kPoint}, solver_plane_three_points_constr, nullptr, CONSTR_MNGMT_solver_plane_three_points},
    {3, {kFace, kPoint, kFace}, solver_plane_face_point_face_constr, nullptr, solver_plane_face_point_face_solve},
};

// Searched in place of g_plane_current for a wb_version below 2048. The two tables are
// independent, so a rule wanted for both needs a row in each, and the same classes may be handled
// differently: {kLinear} has solver_plane_frenet_alt here and solver_plane_linear_alt there. Rows
// must stay distinct within a table after their classes are sorted; {kPoint, kFace} added beside
// {kFace, kPoint} would be raised as identical by compare_rows.
PlaneRow g_plane_older[] = {
    {1, {kFace}, solver_plane_face_constr, nullptr, solver_plane_face_solve},
    {1, {kCurve}, solver_plane_curve_constr, solver_plane_frenet_alt, solver_plane_curve_solve},
    {1, {kLinear}, solver_plane_curve_constr, solver_plane_frenet_alt, solver_plane_curve_solve},
    {1, {kPlanarCurve}, nullptr, nullptr, CONSTR_MNGMT_solver_plane_of_curve},
    {2, {kCurve, kFace}, solver_plane_curve_face_constr, nullptr, solver_plane_curve_solve},
    {2, {kCurve, kLinear}, solver_plane_curve_linear_constr, nullptr, solver_plane_curve_solve},
    {2, {kCurve, kPoint}, solver_plane_curve_point_constr, nullptr, solver_plane_curve_point_solve},
    {2, {kCurve, kDirection}, solver_plane_curve_direction_constr, nullptr, solver_plane_curve_solve},
    {2, {kCurve, kAxis}, solver_plane_curve_linear_constr, nullptr, solver_plane_curve_solve},
    {2, {kAxis, kAxis}, solver_plane_linear_linear_constr, nullptr, CONSTR_MNGMT_solver_plane_linear_linear},
    {2, {kFace, kPoint}, solver_plane_face_point_constr, solver_plane_face_point_alt, solver_plane_face_point_solve},
    {2, {kFace, kFace}, solver_plane_face_face_constr, solver_plane_face_face_alt, solver_plane_face_face_solve},
    {2, {kPoint, kDirection}, solver_plane_point_direction_constr, nullptr, CONSTR_MNGMT_solver_plane_pt_dir},
    {2, {kAxis, kFace}, solver_plane_face_axis_constr, solver_plane_face_axis_alt, solver_plane_face_axis_solve},
    {2, {kAxis, kPoint}, solver_plane_linear_point_constr, nullptr, solver_plane_linear_point_solve},
    {2, {kLinear, kLinear}, solver_plane_linear_linear_constr, nullptr, CONSTR_MNGMT_solver_plane_linear_linear},
    {2, {kLinear, kFace}, solver_plane_face_linear_constr, solver_plane_face_axis_alt, solver_plane_face_linear_solve},
    {2, {kAxis, kLinear}, solver_plane_linear_linear_constr, nullptr, CONSTR_MNGMT_solver_plane_linear_linear},
    {2,
     {kLinear, kPoint},
     solver_plane_linear_point_constr,
     solver_plane_linear_point_alt,
     solver_plane_linear_point_solve},
    {2, {kPlanarCurve, kPoint}, nullptr, nullptr, CONSTR_MNGMT_solver_plane_thro_pt_par_to_planar_crv},
    {2, {kNormalTarget, kPoint}, nullptr, nullptr, CONSTR_MNGMT_solver_plane_thro_pt_normal_to_crv_or_surf},
    {3, {kPoint, kPoint, kPoint}, solver_plane_three_points_constr, nullptr, CONSTR_MNGMT_solver_plane_three_points},
};

// Unlike the plane tables, this one is const and is searched exactly as written. Rows must
// therefore stand in ascending geometry count, since the search gives up at the first larger
// count, and the classes within a row must be in descending order to line up with the sorted
// classes of a record. Where two rows fit the same record, the earlier one wins.
const AxisRow g_axis[] = {
    {1, {kFace}, solver_axis_face_constr, nullptr, solver_axis_face_solve},
    {1, {kLinear}, solver_axis_linear_constr, nullptr, CONSTR_MNGMT_solver_axis_linear},
    {1, {kAxis}, solver_axis_linear_constr, nullptr, CONSTR_MNGMT_solver_axis_linear},
    {1, {kCurve}, solver_axis_curve_constr, solver_axis_frenet_alt, solver_axis_curve_solve},
    {2, {kPoint, kPoint}, solver_axis_point_point_constr, solver_axis_point_point_alt, CONSTR_MNGMT_solver_axis_2po},
    {2, {kDirection, kPoint}, solver_axis_point_constr, nullptr, solver_axis_direction_point_solve},
    {2, {kLinear, kPoint}, solver_axis_point_constr, nullptr, solver_axis_linear_point_solve},
    {2, {kAxis, kPoint}, solver_axis_point_constr, nullptr, solver_axis_linear_point_solve},
    {2, {kFace, kPoint}, solver_axis_face_point_constr, nullptr, solver_axis_face_point_solve},
    {2, {kFace, kFace}, solver_axis_face_face_constr, nullptr, CONSTR_MNGMT_solver_axis_2pl},
    {2, {kPlane, kFace}, solver_axis_face_face_constr, nullptr, CONSTR_MNGMT_solver_axis_2pl},
    {2, {kPlane, kPlane}, solver_axis_face_face_constr, nullptr, CONSTR_MNGMT_solver_axis_2pl},
    {2, {kCurve, kLinear}, solver_axis_curve_linear_constr, nullptr, solver_axis_curve_solve},
    {2, {kCurve, kAxis}, solver_axis_curve_linear_constr, nullptr, solver_axis_curve_solve},
    {2, {kCurve, kFace}, solver_axis_curve_face_constr, nullptr, solver_axis_curve_solve},
    {2, {kPlane, kCurve}, solver_axis_curve_face_constr, nullptr, solver_axis_curve_solve},
    {2, {kCurve, kPoint}, solver_axis_curve_point_constr, nullptr, solver_axis_curve_point_solve},
};

// Takes the array by reference so that the length comes from its type. A plain row pointer, such
// as the one plane_table returns, does not compile here.
template <class Row, size_t N>
constexpr int count_of(Row (&)[N]) {
  return static_cast<int>(N);
}

// Orders rows by geometry count and then by class from slot 0, both ascending. The classes inside
// each row must already be sorted, otherwise one pair written in two orders would pass as two
// different rules.
int compare_rows(const void* a, const void* b) {
  const auto* r = static_cast<const PlaneRow*>(a);
  const auto* s = static_cast<const PlaneRow*>(b);
  if (r->num_geom != s->num_geom) return r->num_geom < s->num_geom ? -1 : 1;
  // Only the slots in use are compared; the zero padding behind them adds nothing to the count.
  for (int j = 0; j < r->num_geom; ++j)
    if (r->geom_type[j] != s->geom_type[j]) return r->geom_type[j] < s->geom_type[j] ? -1 : 1;
  // Reached when the count and the used classes all agree. The choice between two such rows would
  // depend on where qsort happens to leave them, so the clash is raised as an internal error.
  ERROR_internal(__FILE__, __LINE__, "Identical constraints");
}

void sort_table(PlaneRow* rows, int n) {
  // Classes within the rows go first because compare_rows reads them slot by slot. A row written
  // as masks {1, 4, 0} becomes {4, 1, 0}, the same form record_classes gives a record that holds
  // these two classes in either order.
  for (int i = 0; i < n; ++i) sort3_desc(rows[i].geom_type);
  std::qsort(rows, static_cast<size_t>(n), sizeof(PlaneRow), compare_rows);
}

// Kinds of the record, padded and sorted descending.
void record_kinds(const Record& r, int kinds[3]) {
  // Kinds are counted by num_csts, whereas the classes are counted by num_geom, so the two lists
  // of one record can differ in length.
  for (int j = 0; j < 3; ++j) kinds[j] = j < r.num_csts ? r.cst_data[j].cst_type : -1;
  sort3_desc(kinds);
}

// Classes of the record, padded and sorted descending.
void record_classes(const Record& r, int classes[3]) {
  // Zero has no bit set and so can never match a row, and positive masks sort ahead of it, which
  // leaves the real classes in the first num_geom slots. Geometry past the third is not copied;
  // the search turns such a record away by its count.
  for (int j = 0; j < 3; ++j) classes[j] = j < r.num_geom ? r.cst_data[j].geom_type : 0;
  sort3_desc(classes);
}

// The plane trace lists the kinds searched for; the axis trace only the classes.
template <class Row>
int traverse_rows(const Row* rows, int n, const Record& r, const int classes[3], int* row, bool plane, bool trace) {
  if (trace && plane) {
    int kinds[3];
    record_kinds(r, kinds);
    ERROR_lprintf(
        "    DATUM_WB_SOLVER: searching for constraint with num_geom [ %d ] cst_type [ %s %s %s ] geom_type [ %d %d "
        "%d]\n",
        r.num_geom, CONSTR_MNGMT__ask_cst_type_str(kinds[0]), CONSTR_MNGMT__ask_cst_type_str(kinds[1]),
        CONSTR_MNGMT__ask_cst_type_str(kinds[2]), classes[0], classes[1], classes[2]);
  } else if (trace) {
    ERROR_lprintf("    DATUM_WB_SOLVER: searching for constraint with num_geom [ %d ]  geom_type [ %d %d %d]\n",
                  r.num_geom, classes[0], classes[1], classes[2]);
  }
  *row = -1;
  if (r.num_geom <= 0) return kInvalid;
  for (int i = 0; i < n; ++i) {
    const Row& candidate = rows[i];
    if (trace && plane)
      ERROR_lprintf("    DATUM_WB_SOLVER: cst_table_plane_s[ %d ] num_geom [ %d ] geom_type [ %d %d %d]\n", i,
                    candidate.num_geom, candidate.geom_type[0], candidate.geom_type[1], candidate.geom_type[2]);
    else if (trace)
      ERROR_lprintf("    DATUM_WB_SOLVER: cst_table_Axis[ %d ] num_geom [ %d ]  geom_type [ %d %d %d]\n", i,
                    candidate.num_geom, candidate.geom_type[0], candidate.geom_type[1], candidate.geom_type[2]);
    // The first larger count ends the search. A record with two geometries skips the rows of one,
    // tests the rows of two and stops at the first row of three, so a row placed out of order
    // behind that point would not be found.
    if (candidate.num_geom > r.num_geom) return kInvalid;
    if (candidate.num_geom < r.num_geom) continue;
    bool match = true;
    // One shared bit in each slot is enough. Classes {6, 1} fit a row {4, 1}, since 6 & 4 is 4 and
    // 1 & 1 is 1, but not a row {8, 1}, since 6 & 8 is 0. The index stays below 3 because the
    // counts are equal here and no row has more than three geometries.
    for (int j = 0; j < r.num_geom && match; ++j) match = (classes[j] & candidate.geom_type[j]) != 0;
    if (match) {
      if (trace) ERROR_lprintf("DATUM_WB_SOLVER:    solver found\n");
      *row = i;
      // The first fit is taken, so when a mask has several bits the row order decides. In the
      // sorted plane tables that favours the row with the lower classes, compared from slot 0.
      return kSolved;
    }
  }
  return kInvalid;
}

// The row last found in a table, by the count and sorted classes it was
// found for: a table does not change once sorted, so neither does the row.
template <class Row>
struct LastRow {
  // The table address keeps results of the two plane tables apart. Null equals no table, so a
  // fresh entry cannot be taken for a hit.
  const Row* rows = nullptr;
  int num_geom = 0;
  int classes[3] = {0, 0, 0};
  int row = -1;
  // A failed search is remembered as well, with row -1, so asking again for classes that fit
  // nothing does not repeat the search.
  int status = kInvalid;
};

// Only the count and the classes choose the row; the search itself runs
// again when they differ from the last search's, and always while tracing.
template <class Row>
int traverse(const Row* rows, int n, const Record& r, int* row, bool plane) {
  int classes[3];
  record_classes(r, classes);
  const bool trace = trace_on("DATUM_WB_SOLVER");
  // There is one entry for each Row type, kept between calls. Lookups in the current and the older
  // plane table share it and displace each other's result.
  static LastRow<Row> last;
  if (!trace && last.rows == rows && last.num_geom == r.num_geom && last.classes[0] == classes[0] &&
      last.classes[1] == classes[1] && last.classes[2] == classes[2]) {
    *row = last.row;
    return last.status;
  }
  const int status = traverse_rows(rows, n, r, classes, row, plane, trace);
  last = LastRow<Row>{rows, r.num_geom, {classes[0], classes[1], classes[2]}, *row, status};
  return status;
}

// Decides whether a record could still grow into some row. The answer is kNotYet as soon as a row
// with at least as many geometries has, for each geometry of the record, a class that shares a bit
// with it. Geometries are not paired off with slots: two points are both covered by the single
// kPoint of {kFace, kPoint}. A record without geometry passes on the first row.
template <class Row>
int can_complete(const Row* rows, int n, const Record& r) {
  for (int i = 0; i < n; ++i) {
    if (rows[i].num_geom < r.num_geom) continue;
    bool all = true;
    for (int g = 0; g < r.num_geom && all; ++g) {
      bool any = false;
      for (int j = 0; j < rows[i].num_geom; ++j) any = any || (r.cst_data[g].geom_type & rows[i].geom_type[j]) != 0;
      all = any;
    }
    if (all) return kNotYet;
  }
  return kInvalid;
}

}  // namespace

// Sorts both tables in place on the first call and does nothing afterwards. Row indices mean
// positions after this sort, not the order written above, so no index or row pointer may be taken
// before it has run.
void CONSTR_MNGMT__sort_plane_tables() {
  static bool sorted = false;
  if (sorted) return;
  sort_table(g_plane_current, count_of(g_plane_current));
  sort_table(g_plane_older, count_of(g_plane_older));
  sorted = true;
}

// Sorting here frees callers from any call order of their own. The limit is exclusive: version
// 2047 gets the older table, 2048 the current one. The pointer leads into the shared table, so
// writing classes or counts through it would upset the sort order and make the remembered row
// stale.
PlaneRow* plane_table(int wb_version, int* count) {
  CONSTR_MNGMT__sort_plane_tables();
  if (wb_version < 2048) {
    *count = count_of(g_plane_older);
    return g_plane_older;
  }
  *count = count_of(g_plane_current);
  return g_plane_current;
}

const AxisRow* axis_table(int* count) {
  *count = count_of(g_axis);
  return g_axis;
}

// The result points into the shared table, or is null when no row fits, and can go straight to
// solve_plane_row, which accepts null.
const PlaneRow* find_plane_row(const Record& r) {
  if (trace_on("DATUM_WB_SOLVER")) ERROR_lprintf("DATUM_WB_SOLVER: traverse_plane_constraint_table()\n");
  int n = 0, row = -1;
  const PlaneRow* rows = plane_table(r.wb_version, &n);
  return traverse(rows, n, r, &row, true) == kSolved ? rows + row : nullptr;
}

// Index form of find_plane_row. The subtraction holds because plane_table gives the same table
// again for the same wb_version; n is there only to satisfy the call.
int traverse_plane_constraint_table(const Record& r, int* row) {
  const PlaneRow* found = find_plane_row(r);
  int n = 0;
  *row = found != nullptr ? static_cast<int>(found - plane_table(r.wb_version, &n)) : -1;
  return found != nullptr ? kSolved : kInvalid;
}

int traverse_axis_constraint_table(const Record& r, int* row) {
  *row = -1;
  // A record with invalid kinds is turned away before the search and its trace, with row already
  // set to -1.
  if (!kinds_valid(r)) return kInvalid;
  if (trace_on("DATUM_WB_SOLVER")) ERROR_lprintf("DATUM_WB_SOLVER: traverse_axis_constraint_table()\n");
  int n = 0;
  const AxisRow* rows = axis_table(&n);
  return traverse(rows, n, r, row, false);
}

int solver_plane_can_complete(const Record& r) {
  // Three geometries are still accepted, as the largest plane rows have three.
  if (r.num_geom > 3 || !kinds_valid(r)) return kInvalid;
  int n = 0;
  const PlaneRow* rows = plane_table(r.wb_version, &n);
  return can_complete(rows, n, r);
}

int solver_axis_can_complete(const Record& r) {
  // Axis rows have at most two geometries, so a record with three is refused here although the
  // plane test would go on to its table.
  if (r.num_geom >= 3 || !kinds_valid(r)) return kInvalid;
  int n = 0;
  const AxisRow* rows = axis_table(&n);
  return can_complete(rows, n, r);
}

// Passes the row on even when it is null, so the fallbacks for a missing row live in
// solve_plane_row alone.
int solver_plane_solve(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  return solve_plane_row(find_plane_row(*r), r, origin, normal, matrix, err);
}

// Expects the row that find_plane_row gives for this same record. If the solver returns anything
// but kSolved, err becomes kErrUnsolved, whatever the solver had put there.
int solve_plane_row(const PlaneRow* row, Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  int status = kInvalid;
  if (row != nullptr) {
    status = row->cst_solver(r, origin, normal, matrix, err);
  } else if (r->method_type == 21 && r->num_geom > 0) {
    // A table row takes precedence. This solver is reached only when no row was found, the record
    // has geometry and its method_type is 21.
    status = CONSTR_MNGMT_solver_plane_frenet(r, origin, normal, matrix, err);
  } else {
    if (trace_on("DATUM_WB_SOLVER")) ERROR_lprintf("No solver found - using existing values of datum plane\n");
    // Constraints that fit no rule must not pass for the old plane, so the outputs stay untouched.
    // The status then tells a record that may still be completed, kNotYet, from one that cannot,
    // kInvalid.
    if (r->num_csts != 0) {
      *err = kErrUnsolved;
      return solver_plane_can_complete(*r);
    }
    *err = 0;
    // Without constraints the plane stays where it was. The stored matrix is returned as it is,
    // without the ortho-normal test below.
    std::memcpy(d3(origin), r->old_origin, sizeof r->old_origin);
    std::memcpy(d3(normal), r->old_normal, sizeof r->old_normal);
    std::memcpy(matrix->m, r->old_matrix, sizeof r->old_matrix);
    return kSolved;
  }
  // The matrix is normalized only after a solve that also left err at 0; a solved status with an
  // error keeps the solver's matrix unchanged.
  if (status != kSolved)
    *err = kErrUnsolved;
  else if (*err == 0 && !MTX3_is_ortho_normal(matrix->m))
    MTX3_ortho_normalize(matrix->m);
  return status;
}

int solver_axis_solve(Record* r, P3* start, P3* end, int* err) {
  int row = -1;
  if (traverse_axis_constraint_table(*r, &row) == kSolved) {
    int n = 0;
    const AxisRow* rows = axis_table(&n);
    const int status = rows[row].cst_solver(r, start, end, err);
    // From wb_version 4096 on, a row that answers kNotYet keeps the err it set itself. At 4095 the
    // same answer gives kErrUnsolved, as does any other unsolved status at either version.
    if (status != kSolved && !(status == kNotYet && r->wb_version >= 4096)) *err = kErrUnsolved;
    return status;
  }
  if (trace_on("DATUM_WB_SOLVER")) ERROR_lprintf("No solver found - using existing values of datum axis\n");
  // As for planes, the old axis is given back only when there are no constraints at all; otherwise
  // start and end are not written.
  if (r->num_csts != 0) {
    *err = kErrUnsolved;
    return solver_axis_can_complete(*r);
  }
  *err = 0;
  std::memcpy(d3(start), r->old_axis_start, sizeof r->old_axis_start);
  std::memcpy(d3(end), r->old_axis_end, sizeof r->old_axis_end);
  return kSolved;
}

}  // namespace constr_solver
