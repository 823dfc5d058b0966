#pragma once
// Helpers shared by the constraint-datum solver tests: a millimetre part in
// millimetre part units, point entities, constraint records of geometry with
// the kinds left to the solver, the solved plane or axis of a record, and the
// error log since a line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/datum_constr_solver.h"
#include "fixtures/datum_fixtures.h"

namespace solver_tests {

// The millimetre work part of MillimetrePart with part units in millimetres.
class MillimetreUnitsPart : public fixtures::MillimetrePart {
 protected:
  void SetUp() override;
};

// A new point entity at (x, y, z) in part units; the test fails when it is
// refused.
tag_t Point(double x, double y, double z);

// A record of the geometry in slot order, kinds left to the solver.
CONSTR_MNGMT_data_t Record(std::vector<tag_t> tags, int version = 65536);

// A face of the kind and attribute and a point on it (method 13).
CONSTR_MNGMT_data_t FacePointRecord(tag_t face, tag_t point, int kind, int attribute, int version);

// The plane at degrees to a face about one of its edges (method 20); attr2
// is the second attribute of the face's slot.
CONSTR_MNGMT_data_t FaceAngleRecord(tag_t face, tag_t edge, double degrees, int attr2 = 0);

// A frenet plane record (method 21) on the path of the class at the value;
// second, when given, fills the second slot with its class.
CONSTR_MNGMT_data_t FrenetRecord(tag_t path, int path_class, double value, tag_t second = NULL_TAG,
                                 int second_class = 0);

struct Plane {
  double origin[3] = {0, 0, 0};
  double normal[3] = {0, 0, 0};
  MTX3_s matrix{};
  int status = 0;
  int error = -1;
};

struct Axis {
  double start[3] = {0, 0, 0};
  double end[3] = {0, 0, 0};
  int status = 0;
  int error = -1;
};

// The record's plane (axis) through the exported evaluation; with ask the
// solver first fills in the kinds.
Plane SolvePlane(CONSTR_MNGMT_data_t* data, bool ask = true);
Axis SolveAxis(CONSTR_MNGMT_data_t* data, bool ask = true);

// The plane of a frenet record through the solver's own routine.
Plane SolveFrenet(CONSTR_MNGMT_data_t* data);

// The error log lines from first on, joined.
std::string LogSince(int first);

}  // namespace solver_tests
