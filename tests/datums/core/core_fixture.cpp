/*
 * Builds the millimetre part that the datum tests work in, along with the records they start from.
 * SetUp makes the part current and hooks AskParents to the datum parameter class, so the parents
 * of a datum are whatever the test has put in g_parents. The maps and g_raise_for are globals that
 * outlast a test, so SetUp empties them before each one. Plane and Axis build a record in a fixed
 * order, and the fixed datums add their parameters on top.
 */
#include "core_fixture.h"

#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_parms.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "vorn/DATUM_PARMS.h"

namespace datum_tests {

std::map<Vorn::FEATURE_RECORD*, std::vector<OM_object_t*>> g_parents;
std::map<Vorn::FEATURE_RECORD*, int> g_parent_queries;
Vorn::FEATURE_RECORD* g_raise_for = nullptr;

namespace {

// The query is counted before it can raise, so failed queries count too. A record without an entry
// in g_parents gets an empty one from the map lookup and so has no parents.
int AskParents(Vorn::FEATURE_RECORD* record, int, Vorn::OM::Set* parents) {
  ++g_parent_queries[record];
  if (record == g_raise_for) ERROR_raise(__FILE__, __LINE__, 670001, "parents unavailable");
  for (OM_object_t* parent : g_parents[record]) OM_insert_into_set(parents, parent);
  return 0;
}

}  // namespace

void DatumPart::SetUp() {
  KI_install_error_handler();  // as the host does at start-up
  ASSERT_EQ(PART_create("datums", PART_units_millimetres, &part), 0);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  FMA_set_without_kv_tag(Vorn::DATUM_PARMS::ThisClassId, true);
  FMI_set_ask_parents(Vorn::DATUM_PARMS::ThisClassId, AskParents);
  g_parents.clear();
  g_parent_queries.clear();
  g_raise_for = nullptr;
  check.watch_writes();
}

void DatumPart::TearDown() {
  // Cleared before the pending deletions run, so that a parents query made during them cannot
  // raise.
  g_raise_for = nullptr;
  UPDATE_do_delete_no_update();
  fixtures::delete_kernel_bodies(first_body);
  check.expect_back();
}

// The record comes first because the plane is created with its tag, and it is included only once
// its type and body are set.
Vorn::FEATURE_RECORD* DatumPart::Plane(int classId, const char* type, const double origin[3], const double matrix[9]) {
  Vorn::FEATURE_RECORD* record = nullptr;
  EXPECT_EQ(CM_create_frec(classId, &record), 0);
  FREC_set_type(record, type);
  tag_t plane = DPLANE_create_doubles(OM_ask_object_tag(record), 0, origin, matrix);
  EXPECT_NE(plane, 0u);
  FREC_set_body_eid(record, plane);
  EXPECT_EQ(CM_include_frec(record, false), 0);
  return record;
}

Vorn::FEATURE_RECORD* DatumPart::Axis(int classId, const char* type, const double start[3], const double end[3]) {
  Vorn::FEATURE_RECORD* record = nullptr;
  EXPECT_EQ(CM_create_frec(classId, &record), 0);
  FREC_set_type(record, type);
  tag_t axis = DAXIS_create_doubles(OM_ask_object_tag(record), 0, start, end);
  EXPECT_NE(axis, 0u);
  FREC_set_body_eid(record, axis);
  EXPECT_EQ(CM_include_frec(record, false), 0);
  return record;
}

Vorn::FEATURE_RECORD* DatumPart::FixedPlane(const double origin[3], const double matrix[9]) {
  Vorn::FEATURE_RECORD* record = Plane(Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", origin, matrix);
  auto* parms = static_cast<Vorn::ABS_DPLANE_PARMS*>(FREC_ask_parms(record));
  for (int i = 0; i < 3; ++i) parms->point[i] = origin[i];
  for (int i = 0; i < 9; ++i) parms->matrix[i] = matrix[i];
  return record;
}

Vorn::FEATURE_RECORD* DatumPart::FixedAxis(const double start[3], const double end[3]) {
  Vorn::FEATURE_RECORD* record = Axis(Vorn::ABS_DAXIS_PARMS::ThisClassId, "ABSOLUTE_DATUM_AXIS", start, end);
  auto* parms = static_cast<Vorn::ABS_DAXIS_PARMS*>(FREC_ask_parms(record));
  for (int i = 0; i < 3; ++i) {
    // The second parameter is the end point itself, not a direction.
    parms->origin[i] = start[i];
    parms->point[i] = end[i];
  }
  return record;
}

// Unlike the datums, this record is not included in the part.
Vorn::FEATURE_RECORD* DatumPart::BodyFeature(int body) {
  Vorn::FEATURE_RECORD* record = nullptr;
  EXPECT_EQ(CM_create_frec(Vorn::FEATURE_PARMS::ThisClassId, &record), 0);
  FREC_set_type(record, "BLOCK");
  FREC_set_tool_body(record, body);
  return record;
}

}  // namespace datum_tests
