/*
 * Builds constraint records for the solver tests and runs them through the solver. Record starts
 * from the library's initialised data and fills in tags, counts and version; the face helpers add
 * classes, kinds and a method, so their records can be solved without an ask. The Solve functions
 * copy the outputs into plain arrays that the tests compare. Points are created in the current
 * work part, so SetUp must have run first.
 */
#include "solver_fixture.h"

#include "document/es.h"
#include "foundry/errors.h"
#include "numerics/scale.h"

namespace solver_tests {

namespace {

using PlaneEntry = int (*)(CONSTR_MNGMT_data_t*, Vorn::Math::Point3*, Vorn::Math::Vector3*, MTX3_s*, int*);

// Takes the entry point as a parameter because the general and the Frenet solver share one
// signature. Origin and normal are copied even after a refusal, so check status or error before
// using them.
Plane Solved(PlaneEntry entry, CONSTR_MNGMT_data_t* data) {
  Plane p;
  Vorn::Math::Point3 o;
  Vorn::Math::Vector3 n;
  p.status = entry(data, &o, &n, &p.matrix, &p.error);
  p.origin[0] = o.x, p.origin[1] = o.y, p.origin[2] = o.z;
  p.normal[0] = n.x, p.normal[1] = n.y, p.normal[2] = n.z;
  return p;
}

}  // namespace

void MillimetreUnitsPart::SetUp() {
  // A failed base SetUp ends this one too, so the unit factor is not set without a part.
  ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
  ASSERT_EQ(pxsfac_set_part_units(0), 0);
}

tag_t Point(double x, double y, double z) {
  const double p[3] = {x, y, z};
  tag_t point = 0;
  EXPECT_EQ(ES_create_point(p, &point), 0);
  return point;
}

CONSTR_MNGMT_data_t Record(std::vector<tag_t> tags, int version) {
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  data.num_geom = data.num_csts = static_cast<int>(tags.size());
  // Only the tags are filled in; classes and kinds stay as initialised until an ask or the caller
  // sets them.
  for (size_t i = 0; i < tags.size(); ++i) data.cst_data[i].geom_tag = tags[i];
  data.wb_version = version;
  return data;
}

CONSTR_MNGMT_data_t FacePointRecord(tag_t face, tag_t point, int kind, int attribute, int version) {
  CONSTR_MNGMT_data_t r = Record({face, point}, version);
  r.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_FACE;
  r.cst_data[0].cst_type = kind;
  r.cst_data[0].cst_attribute = attribute;
  r.cst_data[1].geom_type = CONSTR_MNGMT_GEOM_POINT;
  r.cst_data[1].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
  r.method_type = 13;
  return r;
}

CONSTR_MNGMT_data_t FaceAngleRecord(tag_t face, tag_t edge, double degrees, int attr2) {
  CONSTR_MNGMT_data_t r = Record({face, edge});
  r.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_FACE;
  r.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_ANGLE;
  r.cst_data[0].cst_value = degrees;
  r.cst_data[0].attr2 = attr2;
  r.cst_data[1].geom_type = CONSTR_MNGMT_GEOM_LINEAR;
  r.cst_data[1].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
  r.method_type = 20;
  return r;
}

CONSTR_MNGMT_data_t FrenetRecord(tag_t path, int path_class, double value, tag_t second, int second_class) {
  CONSTR_MNGMT_data_t r;
  CONSTR_MNGMT_init_data(&r);
  r.wb_version = 65536;
  r.method_type = 21;
  // Without a second tag the record has one constraint, the path alone.
  r.num_geom = r.num_csts = second == NULL_TAG ? 1 : 2;
  CONSTR_MNGMT_cst_data_t& s = r.cst_data[0];
  s.geom_tag = path;
  s.geom_type = path_class;
  s.cst_type = CONSTR_MNGMT_CONSTR_FRENET;
  s.cst_value = value;
  if (second != NULL_TAG) {
    r.cst_data[1].geom_tag = second;
    r.cst_data[1].geom_type = second_class;
  }
  return r;
}

Plane SolvePlane(CONSTR_MNGMT_data_t* data, bool ask) {
  // The ask may rewrite the record, so pass false for one whose kinds were set by hand.
  if (ask) CONSTR_MNGMT_plane_ask_constraint(data);
  return Solved(CONSTR_MNGMT_plane_evaluate, data);
}

Axis SolveAxis(CONSTR_MNGMT_data_t* data, bool ask) {
  if (ask) CONSTR_MNGMT_axis_ask_constraint(data);
  Axis a;
  Vorn::Math::Point3 s, e;
  a.status = CONSTR_MNGMT_axis_evaluate(data, &s, &e, &a.error);
  a.start[0] = s.x, a.start[1] = s.y, a.start[2] = s.z;
  a.end[0] = e.x, a.end[1] = e.y, a.end[2] = e.z;
  return a;
}

// Calls the Frenet solver directly, bypassing the dispatch in the plane evaluation.
Plane SolveFrenet(CONSTR_MNGMT_data_t* data) { return Solved(CONSTR_MNGMT_solver_plane_frenet, data); }

std::string LogSince(int first) {
  std::string text;
  // Lines are joined as they are, with no separator added.
  for (int i = first; i < ERROR_ask_log_count(); ++i) text += ERROR_ask_log_line(i);
  return text;
}

}  // namespace solver_tests
