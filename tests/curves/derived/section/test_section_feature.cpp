// The section curves feature: the record's defaults, the parameter check,
// creation refusals leaving nothing behind (records, pool blocks, work
// lists, the re-interpolation setting), kernel failures on a creation, the
// lookup entries made from results and kept across updates (tags kept,
// curves added and removed), references and parents, remove parameters,
// and a feature saved and read back in a fresh process that updates it.
// Results are written to the run's "CSDATA" list here the way the
// sectioning writes them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "curves/derived/section/section_curve.h"
#include "curves/derived/section/intsec.h"
#include "datum_fixtures.h"
#include "document/part.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "docutil/crvanl_record.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/second_process.h"
#include "fixtures/teardown_check.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/work_lists.h"
#include "numerics/scale.h"
#include "reckon/reint.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"
#include "featurebase/references.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vorn/INTSEC_lookup_table.h"
#include "vorn/INTSEC_parallel_parms.h"
#include "vorn/INTSEC_perpcrv_parms.h"
#include "vorn/INTSEC_radial_parms.h"
#include "vorn/INTSEC_selected_parms.h"
#include "vxengine/vx.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::INTSEC_lookup_table;
using Vorn::INTSEC_parms;

// Environment variables that carry the path of a saved part to a second process. The reading tests
// skip themselves when their variable is absent, and each has its own, so a file is read by the
// test written for it.
const char* const kSectionReadBackFile = "INTSEC_READ_BACK_FILE";
const char* const kSectionKindsReadBackFile = "INTSEC_KINDS_READ_BACK_FILE";

// Counts the records in the file whose parameters are of INTSEC_parms or a class derived from it,
// so one test serves all plane kinds. Records without parameters are passed over.
int SectionFeatureCount(OM_file_t* file) {
  int n = 0;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
    Vorn::FEATURE_PARMS* p = FREC_ask_parms(static_cast<FEATURE_RECORD*>(o));
    if (p && OM_is_subclass(p->GetClassId(), INTSEC_parms::ThisClassId)) ++n;
  }
  return n;
}

// Returns a copy of the tags in stored order. Tests hold on to it across an update and compare, so
// both the tags and their order matter.
std::vector<tag_t> EntryCurves(INTSEC_lookup_table* e) {
  std::vector<tag_t> out;
  for (int i = 0; i < OM_vask_array_length(e, INTSEC_lookup_table::output_curvesAttId); ++i)
    out.push_back(OM_ask_tag_elem(e, INTSEC_lookup_table::output_curvesAttId, i));
  return out;
}

// Parameter 0 is the start of the curve; the tests read it to learn in which sense a curve runs.
void StartOf(tag_t curve, double p[3]) { fixtures::curve_at(curve, 0.0, p); }

// A "CSDATA" list with results (entity, plane number, curve) written as the
// sectioning writes them.
struct Results {
  struct Row {
    tag_t entity;
    int plane;
    tag_t curve;
  };
  // Numbers the rows from 1 and writes an integer and a real record for each, so the two stay in
  // step. The list has a fixed name, so one Results must be gone before the next is built; the two
  // helpers below ensure that by keeping theirs local.
  explicit Results(const std::vector<Row>& rows) {
    EXPECT_EQ(wf100("CSDATA", 4, 5), 0);
    EXPECT_EQ(wf120("CSDATA", &list), 0);
    int number = 0;
    for (const Row& r : rows) {
      // The order is the layout the lookup code reads: running number, entity, kind, plane number,
      // curve. Tags are stored as plain integers.
      const int ints[INTSEC_result_ints] = {++number, static_cast<int>(r.entity), INTSEC_result_kind_curve, r.plane,
                                            static_cast<int>(r.curve)};
      const double reals[INTSEC_result_reals] = {};
      wf222(list, INTSEC_result_ints, ints);
      wf223(list, INTSEC_result_reals, reals);
    }
    count = number;
  }
  // Releases the list and its name even when an assertion leaves a test early, which the work-list
  // counts compared by other tests depend on.
  ~Results() {
    wf130(list);
    wf110("CSDATA");
  }
  int list = 0;
  int count = 0;
};

// The cast holds for records created with one of the INTSEC parameter classes, which is how the
// tests here make them.
INTSEC_parms* ParmsOfRecord(FEATURE_RECORD* r) { return static_cast<INTSEC_parms*>(FREC_ask_parms_of_frec(r)); }

// An entry of the record made from the results (the object is its own
// reference); *error its code.
INTSEC_lookup_table* MakeEntry(FEATURE_RECORD* record, int plane_type, const std::vector<Results::Row>& rows,
                               tag_t object, tag_t plane, int index, int* error) {
  // The results live just for the call: the entry keeps the curve tags it picked and not the list.
  Results made(rows);
  INTSEC_lookup_table* entry = nullptr;
  INTSEC_create_lookup_entry(record, ParmsOfRecord(record), plane_type, made.list, made.count, object, object, plane,
                             index, &entry, error);
  return entry;
}

// The entry of the object and plane updated from the results; the code.
int UpdateEntry(FEATURE_RECORD* record, int plane_type, const std::vector<Results::Row>& rows, tag_t object,
                tag_t plane, int index) {
  Results again(rows);
  // Defaults apart from the plane kind and the result list. Planes and objects are not set here,
  // since the object, the plane and its index are passed beside the data.
  INTSEC_data_s data;
  INTSEC_init_data(&data, nullptr);
  data.plane_type = plane_type;
  data.result_list = again.list;
  // Starts at -1, so a call that never writes its code cannot be taken for a success.
  int error = -1;
  INTSEC_update_lookup_entry(record, ParmsOfRecord(record), &data, again.count, object, object, plane, index, &error);
  return error;
}

// The plane kinds through a 100 x 60 x 40 block and the length of their
// curves.
struct PlaneKind {
  const char* what;
  int plane_type;
  double length;
};
// The lengths are perimeters of the cuts. A plane z = constant gives 2 * (100 + 60) = 320; the
// radial ones give 2 * (100 + 40) = 280 along y = 30 and 2 * (60 + 40) = 200 along x = 50; a plane
// normal to x gives 200. The order is relied on: features are created in it, and the reading test
// matches its class array to it by index.
const PlaneKind kPlaneKinds[4] = {
    {"parallel planes z = 10, 20, 30", INTSEC_parallel_planes, 3 * 320.0},
    {"the selected plane z = 20", INTSEC_selected_planes, 320.0},
    {"radial planes at 0 and 90 degrees about the centre", INTSEC_radial_planes, 280.0 + 200.0},
    {"planes normal to a line at x = 10 and x = 90", INTSEC_curve_normal_planes, 2 * 200.0},
};

// Pool blocks, transient objects, kernel entities and work lists as they
// were, and the re-interpolation setting off.
void ExpectAsBefore(const fixtures::Holdings& before) {
  // Compares against a snapshot the caller took before the operation. The setting is compared with
  // zero instead of the snapshot, so callers must start with it off.
  const fixtures::Holdings after = fixtures::holdings();
  EXPECT_EQ(after.pool_blocks, before.pool_blocks);
  EXPECT_EQ(after.transient_objects, before.transient_objects);
  EXPECT_EQ(after.kernel_entities, before.kernel_entities);
  EXPECT_EQ(after.work_lists, before.work_lists);
  KFP_reint_t reint;
  kfp_ask_reint_version(&reint);
  EXPECT_EQ(reint.ints[0], 0);
}

// Builds planes, lines, records and whole section features for the tests. Records made through the
// helpers are noted in one vector that TearDown deletes; a test that makes a record itself has to
// add it there.
class SectionFeature : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    // Needed before a record of these classes is applied or asked anything through the feature
    // callbacks, and done again by the tests of the reading process, which do not use this
    // fixture.
    INTSEC_init_method();
  }
  void TearDown() override {
    for (FEATURE_RECORD* r : records)
      if (TAG_ask_pointer_of_tag(r->GetTag())) CM_delete_frec(r);
    records.clear();
    // Carries out the pending deletions without updating, while the part still exists.
    UPDATE_do_delete_no_update();
    MillimetrePart::TearDown();
  }
  tag_t Line(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
    return fixtures::line_entity(part, a, b);
  }
  // The matrix is the identity, so the plane is normal to z and passes through (0, 0, z).
  tag_t PlaneZ(double z) {
    const double o[3] = {0, 0, z}, m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return DPLANE_create_doubles(part, 1, o, m);
  }
  // A parallel-planes record with the objects loaded, not applied.
  FEATURE_RECORD* ParallelRecord(const std::vector<tag_t>& objects, tag_t base_plane) {
    FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(CM_create_frec(Vorn::INTSEC_parallel_parms::ThisClassId, &record), 0);
    if (!record) return nullptr;
    // Noted at once, so the record is deleted even if a later step here fails.
    records.push_back(record);
    FREC_set_type(record, "SECTION_CURVES");
    auto* p = static_cast<INTSEC_parms*>(FREC_ask_parms_of_frec(record));
    int error = -1;
    // The null stands where an edit passes the parameters the feature had before; a new record has
    // none.
    INTSEC_load_object_om_tags(record, p, nullptr, objects.data(), static_cast<int>(objects.size()), &error);
    EXPECT_EQ(error, 0);
    INTSEC_data_s data;
    INTSEC_init_data(&data, nullptr);
    data.plane_type = INTSEC_parallel_planes;
    data.base_plane = base_plane;
    // Distances are measured from the base plane: with the base at z = 0 the planes are z = 10, 20
    // and 30.
    data.step_dist = 10, data.start_dist = 10, data.end_dist = 30;
    int n = 0;
    INTSEC_load_plane_tags(&data, nullptr, &n, p, &error);
    EXPECT_EQ(error, 0);
    return record;
  }
  // A parallel record over the line (0, 0, -50) to (0, 0, 50), its base plane
  // at z = base, with one entry holding one curve.
  struct OneEntry {
    FEATURE_RECORD* record = nullptr;
    // An entry names its plane by the reference tag in plane_ref, which is kept apart from the tag
    // of the plane itself; the tests need both, since some calls answer with one and some with the
    // other.
    tag_t object = 0, plane = 0, plane_ref = 0, curve = 0;
  };
  // Runs no sectioning: the curve is an ordinary line handed to the entry through a result row.
  // The plane's reference is asked first because the entry stores it. If the record could not be
  // made, error stays -1 and the expectation reports it.
  OneEntry OneEntryRecord(double base) {
    OneEntry r;
    r.object = Line(0, 0, -50, 0, 0, 50);
    r.plane = PlaneZ(base);
    r.record = ParallelRecord({r.object}, r.plane);
    r.curve = Line(0, 0, 10, 10, 0, 10);
    INTSEC_entity_ask_om_tag(r.plane, &r.plane_ref);
    int error = -1;
    if (r.record) MakeEntry(r.record, INTSEC_parallel_planes, {{r.object, 1, r.curve}}, r.object, r.plane_ref, 1, &error);
    EXPECT_EQ(error, 0);
    return r;
  }
  static INTSEC_parms* ParmsOf(FEATURE_RECORD* r) { return static_cast<INTSEC_parms*>(FREC_ask_parms_of_frec(r)); }
  // A section feature of a 100 x 60 x 40 block by the planes z = start to
  // end by 10; null (a failure noted) when its creation fails.
  FEATURE_RECORD* BlockSection(double start, double end) {
    // A body cut by one plane gives four lines, one for each side face: 10 to 30 is three planes
    // and 12 curves, 20 to 20 is one plane and 4 curves.
    const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
    const fixtures::ReferencedBody body = fixtures::reference_body(block);
    fixtures::face_entities(block);  // an associative section keeps curves on faces with entities
    // The data points at this local array, so it has to outlive the create call.
    tag_t bodies[1] = {body.body_entity};
    INTSEC_data_s data;
    INTSEC_init_data(&data, nullptr);
    data.plane_type = INTSEC_parallel_planes;
    data.num_objects = 1, data.objects = bodies, data.base_plane = PlaneZ(0);
    data.step_dist = 10, data.start_dist = start, data.end_dist = end;
    FEATURE_RECORD* record = nullptr;
    int error = -1;
    INTSEC_create_feature(&data, &record, &error);
    EXPECT_EQ(error, 0);
    if (record) records.push_back(record);
    return record;
  }
  // One feature of each plane kind (kPlaneKinds, in order) through a
  // 100 x 60 x 40 block, and the base plane of the parallel planes.
  struct EveryKind {
    tag_t base = 0;
    std::vector<FEATURE_RECORD*> records;
  };
  // All four features cut the same block and share one base plane. Callers check that four records
  // came back, because the loop stops at the first creation that fails.
  EveryKind EveryPlaneKind() {
    EveryKind out;
    const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
    const fixtures::ReferencedBody body = fixtures::reference_body(block);
    fixtures::face_entities(block);  // an associative section keeps curves on faces with entities
    tag_t bodies[1] = {body.body_entity};
    out.base = PlaneZ(0);
    tag_t at20 = PlaneZ(20);
    // The axis stands at the block's centre (50, 30) and the point lies from it along x, so angle
    // 0 is the plane y = 30 and angle 90 the plane x = 50.
    const double centre[3] = {50, 30, 0}, up[3] = {0, 0, 1}, side[3] = {100, 30, 0};
    const tag_t axis = DIRR_create_doubles(part, 0, centre, up);
    tag_t point = 0;
    EXPECT_EQ(ES_create_point(side, &point), 0);
    // The defaults ask for 2 points with the last at 100 percent, so the planes sit at the ends of
    // this line, x = 10 and x = 90.
    const tag_t spine = Line(10, 30, 20, 90, 30, 20);
    for (const PlaneKind& k : kPlaneKinds) {
      INTSEC_data_s data;
      INTSEC_perpcrv_data_s perp;
      INTSEC_init_data(&data, &perp);
      // The inputs of all kinds are filled in on each pass and the plane type alone tells them
      // apart, so a creation that read another kind's fields would show up as a wrong length.
      data.plane_type = k.plane_type;
      data.num_objects = 1, data.objects = bodies;
      data.base_plane = out.base;
      data.step_dist = 10, data.start_dist = 10, data.end_dist = 30;
      data.num_planes = 1, data.planes = &at20;
      data.base_axis = axis, data.base_point = point;
      data.step_angle = 90, data.start_angle = 0, data.end_angle = 90;
      perp.curve = spine;
      data.perp_data = &perp;
      FEATURE_RECORD* record = nullptr;
      int error = -1;
      INTSEC_create_feature(&data, &record, &error);
      EXPECT_EQ(error, 0) << k.what;
      if (!record) break;
      records.push_back(record);
      // Kept twice: the fixture's vector is for deletion, this one gives the order of kPlaneKinds.
      out.records.push_back(record);
    }
    return out;
  }
  // The array belongs to the caller and is freed here after copying. The order is kept, so
  // comparing two results also compares the order of the curves.
  static std::vector<tag_t> SectionCurves(FEATURE_RECORD* r) {
    int n = 0;
    tag_t* curves = nullptr;
    INTSEC_ask_curves(r, &n, &curves);
    std::vector<tag_t> out(curves, curves + n);
    SM_free(curves);
    return out;
  }

  std::vector<FEATURE_RECORD*> records;
};

TEST_F(SectionFeature, RecordDefaults) {
  INTSEC_data_s data;
  // Wrong values first, so the expectations prove that the initialiser overwrites a used
  // structure.
  data.num_objects = 5, data.join_type = 2, data.step_dist = 7, data.tol = -1;
  INTSEC_perpcrv_data_s perp{};
  INTSEC_init_data(&data, &perp);
  EXPECT_EQ(data.associative, 1);
  EXPECT_EQ(data.num_objects, 0);
  EXPECT_EQ(data.join_type, 0);
  EXPECT_DOUBLE_EQ(data.tol, srfc1[0]);
  EXPECT_EQ(data.plane_type, INTSEC_selected_planes);
  EXPECT_DOUBLE_EQ(data.step_dist, 1.0);
  EXPECT_DOUBLE_EQ(data.end_dist, 2.0);
  EXPECT_DOUBLE_EQ(data.step_angle, 10.0);
  EXPECT_DOUBLE_EQ(data.end_angle, 20.0);
  EXPECT_EQ(perp.direction, 1);
  EXPECT_EQ(perp.num_points, 2);
  EXPECT_DOUBLE_EQ(perp.end_pct, 100.0);
  EXPECT_DOUBLE_EQ(perp.vector[2], 1.0);
  EXPECT_EQ(INTSEC_latest_version(), 2000);
}

// The parameter check's codes, case by case.
TEST_F(SectionFeature, ParameterCheckCodes) {
  const tag_t line = Line(0, 0, 0, 10, 0, 0), plane = PlaneZ(5);
  // A fresh, empty parameter object for each case, so nothing set for one case reaches the next.
  auto make = [&](int cls) {
    FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(CM_create_frec(cls, &r), 0);
    records.push_back(r);
    return ParmsOf(r);
  };
  // Writes the tags straight into the attribute without the loading calls, which makes states such
  // as a null plane or the same body twice possible.
  auto set = [](INTSEC_parms* p, Vorn::OM::AttributeId a, std::vector<tag_t> tags) {
    OM_set_array_length(p, a, static_cast<int>(tags.size()));
    for (size_t i = 0; i < tags.size(); ++i) OM_set_tag_elem(p, a, static_cast<int>(i), tags[i]);
  };
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const fixtures::ReferencedBody body = fixtures::reference_body(block);
  struct Case {
    const char* what;
    int cls;
    std::vector<tag_t> bodies, entities, planes;
    // The base plane or the curve, depending on the class; unused for selected planes, which come
    // in the planes array.
    tag_t generating;
    int code;
  } cases[] = {
      {"selected, valid", Vorn::INTSEC_selected_parms::ThisClassId, {}, {line}, {plane}, 0, 0},
      {"selected, no plane", Vorn::INTSEC_selected_parms::ThisClassId, {}, {line}, {}, 0, INTSEC_ERR_bad_step},
      {"selected, null plane", Vorn::INTSEC_selected_parms::ThisClassId, {}, {line}, {0}, 0, INTSEC_ERR_bad_step},
      {"no objects", Vorn::INTSEC_selected_parms::ThisClassId, {}, {}, {plane}, 0, INTSEC_ERR_bad_step},
      {"duplicate bodies", Vorn::INTSEC_selected_parms::ThisClassId, {body.body_entity, body.body_entity}, {}, {plane},
       0, INTSEC_ERR_bad_step},
      {"parallel, no base plane", Vorn::INTSEC_parallel_parms::ThisClassId, {}, {line}, {}, 0, INTSEC_ERR_bad_step},
      {"parallel, valid", Vorn::INTSEC_parallel_parms::ThisClassId, {}, {line}, {}, plane, 0},
      {"normal planes on a line", Vorn::INTSEC_perpcrv_parms::ThisClassId, {}, {line}, {}, line, 0},
      {"normal planes on a plane", Vorn::INTSEC_perpcrv_parms::ThisClassId, {}, {line}, {}, plane,
       INTSEC_ERR_bad_step},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    INTSEC_parms* p = make(c.cls);
    set(p, INTSEC_parms::bodiesAttId, c.bodies);
    set(p, INTSEC_parms::entitiesAttId, c.entities);
    set(p, INTSEC_parms::planesAttId, c.planes);
    if (c.cls == Vorn::INTSEC_parallel_parms::ThisClassId)
      OM_set_tag(p, Vorn::INTSEC_parallel_parms::base_planeAttId, c.generating);
    // The same slot filled with a line passes and filled with a datum plane is refused, so the
    // check looks at what kind of entity the tag names and not just whether there is one.
    if (c.cls == Vorn::INTSEC_perpcrv_parms::ThisClassId)
      OM_set_tag(p, Vorn::INTSEC_perpcrv_parms::curveAttId, c.generating);
    EXPECT_EQ(INTSEC_check_parms(p), c.code);
  }
}

// Refused creations: the code comes back and nothing of the feature is left
// (no record, no pool block, no work list, the re-interpolation reset).
TEST_F(SectionFeature, RefusedCreationsLeaveNothing) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const fixtures::ReferencedBody body = fixtures::reference_body(block);
  tag_t bodies[1] = {body.body_entity};
  // Planes far from the block: normal to a line along x at x = 400..410,
  // parallel ones at z = 1010..1030.
  tag_t line = Line(400, 500, 0, 410, 500, 0);
  // With the distances 10 to 30 used below, the planes lie at z = 1010 to 1030, while the block
  // ends at z = 40.
  tag_t base = PlaneZ(1000);
  struct Case {
    const char* what;
    int plane_type;
    int objects;
    tag_t base_plane;
    double step;
    int out_type;
    int code;
  } cases[] = {
      {"no objects", INTSEC_selected_planes, 0, 0, 1, 0, INTSEC_ERR_no_objects},
      {"no selected plane", INTSEC_selected_planes, 1, 0, 1, 0, INTSEC_ERR_no_objects},
      {"parallel without base plane", INTSEC_parallel_planes, 1, 0, 10, 0, INTSEC_ERR_no_objects},
      {"parallel step of no size", INTSEC_parallel_planes, 1, base, 1e-12, 0, INTSEC_ERR_bad_step},
      {"radial without axis", INTSEC_radial_planes, 1, 0, 10, 0, INTSEC_ERR_planes_failed},
      {"parallel planes cutting nothing", INTSEC_parallel_planes, 1, base, 10, 2, INTSEC_ERR_no_objects},
      {"normal planes cutting nothing", INTSEC_curve_normal_planes, 1, 0, 10, 1, INTSEC_ERR_no_objects},
  };
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken afresh for each case, so a leak is reported under the case that caused it.
    const fixtures::Holdings before = fixtures::holdings();
    const int lists = WF_ask_list_count();
    INTSEC_data_s data;
    INTSEC_perpcrv_data_s perp;
    INTSEC_init_data(&data, &perp);
    data.plane_type = c.plane_type;
    data.num_objects = c.objects;
    data.objects = bodies;
    data.base_plane = c.base_plane;
    data.step_dist = c.step, data.start_dist = 10, data.end_dist = 30;
    data.out_curve_type = c.out_type;
    perp.curve = line;
    data.perp_data = &perp;
    // A non-null value that is never followed: finding null afterwards proves that a refused
    // creation clears the caller's pointer. The error starts at 0 for a like reason, as no case
    // here succeeds.
    FEATURE_RECORD* record = reinterpret_cast<FEATURE_RECORD*>(1);
    int error = 0;
    INTSEC_create_feature(&data, &record, &error);
    EXPECT_EQ(error, c.code);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(SectionFeatureCount(file), 0);
    EXPECT_EQ(WF_ask_list_count(), lists);
    EXPECT_EQ(fixtures::holdings().pool_blocks, before.pool_blocks);
    EXPECT_EQ(fixtures::holdings().kernel_entities, before.kernel_entities);
    KFP_reint_t reint;
    kfp_ask_reint_version(&reint);
    // Checked after each refusal because a setting left on would carry over into whatever is
    // created next.
    EXPECT_EQ(reint.ints[0], 0);
  }
}

// Each plane kind through the 100 x 60 x 40 mm block (a corner at the
// origin): the curves' total length, each linked to its feature; the
// parallel feature updated after its base plane moved keeps its tags.
TEST_F(SectionFeature, CreatesEachPlaneKindThroughTheBlock) {
  const EveryKind made = EveryPlaneKind();
  ASSERT_EQ(made.records.size(), 4u);
  for (size_t i = 0; i < made.records.size(); ++i) {
    SCOPED_TRACE(kPlaneKinds[i].what);
    FEATURE_RECORD* record = made.records[i];
    const std::vector<tag_t> curves = SectionCurves(record);
    double total = 0;
    for (tag_t t : curves) {
      total += fixtures::curve_length(t);
      // One link is the link to the feature that made the curve; a second would mean that another
      // feature claims it as well.
      EXPECT_EQ(es_dcurve_ask_num_links(t), 1);
    }
    EXPECT_NEAR(total, kPlaneKinds[i].length, 1e-6);
    if (kPlaneKinds[i].plane_type != INTSEC_parallel_planes) continue;
    // Raising the base by 5 moves the planes to z = 15, 25 and 35. They still cut the 40 high
    // block in the same three rectangles, so each old curve has a counterpart and no tag has a
    // reason to change.
    const double higher[3] = {0, 0, 5};
    ASSERT_EQ(DPLANE_set_point(made.base, higher), 0);
    // The feature is logged explicitly and then updated; the same pair of calls is used wherever a
    // test wants the sectioning to run again.
    UPDATE_log_object_to_update(record);
    ASSERT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(SectionCurves(record), curves) << "the moved planes keep the curve tags";
    const double back[3] = {0, 0, 0};
    ASSERT_EQ(DPLANE_set_point(made.base, back), 0);
    UPDATE_log_object_to_update(record);
    ASSERT_EQ(UPDATE_do_update(), 0);
  }
}

// A copy of a section feature: its curves are its own, it updates without
// touching the source's, and deleting it leaves the source whole.
TEST_F(SectionFeature, ACopyHasCurvesOfItsOwn) {
  // Three planes with four curves each, hence the 12 below.
  FEATURE_RECORD* record = BlockSection(10, 30);
  ASSERT_NE(record, nullptr);
  const std::vector<tag_t> source = SectionCurves(record);
  ASSERT_EQ(source.size(), 12u);
  // Holds the map from source tags to copied tags for one copy operation.
  Vorn::CMCP_closure closure;
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(record, &closure, &copy), 0);
  ASSERT_NE(copy, nullptr);
  records.push_back(copy);
  // Read before the copy is included and updated, so the comparison after the update shows that
  // the copied curves are reused and not replaced by new ones.
  const std::vector<tag_t> copied = SectionCurves(copy);
  ASSERT_EQ(copied.size(), 12u);
  ASSERT_EQ(CM_include_frec(copy, false), 0);
  UPDATE_log_object_to_update(copy);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(SectionCurves(copy), copied) << "the copy's update keeps its curves";
  double total = 0;
  for (tag_t c : copied) {
    // Compares tags: a copy that shared even one curve would let its own update or deletion alter
    // the source.
    EXPECT_EQ(std::find(source.begin(), source.end(), c), source.end()) << "a curve of the source";
    EXPECT_EQ(es_dcurve_ask_num_links(c), 1);
    total += fixtures::curve_length(c);
  }
  EXPECT_NEAR(total, 3 * 320.0, 1e-6);
  for (tag_t c : source) EXPECT_EQ(es_dcurve_ask_num_links(c), 1);
  ASSERT_EQ(CM_delete_frec(copy), 0);
  UPDATE_do_delete_no_update();
  // Deleting the copy must leave the source with the same list, and the loop after it checks that
  // the curves still exist as entities.
  EXPECT_EQ(SectionCurves(record), source);
  for (tag_t c : source) EXPECT_TRUE(RM_is_entity(c));
}

// A copy maps a referenced feature to the feature of the copy of its first
// face reference: an older part's selected plane held as a datum feature
// becomes, in the copy, the datum feature whose plane the paste maps to.
TEST_F(SectionFeature, ACopyMapsReferencedFeaturesThroughTheirFaceReferences) {
  // Two parallel datum planes 10 apart with the same orientation; they are told apart below by
  // their record tags.
  const double low[3] = {0, 0, 0}, high[3] = {0, 0, 10}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  FEATURE_RECORD* datums[2] = {
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", low, frame),
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", high, frame)};
  ASSERT_NE(datums[0], nullptr);
  ASSERT_NE(datums[1], nullptr);
  Vorn::FACE_REFERENCE* faces[2] = {FREF_create_dplane_fref(datums[0]), FREF_create_dplane_fref(datums[1])};
  ASSERT_NE(faces[0], nullptr);
  ASSERT_NE(faces[1], nullptr);
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::INTSEC_selected_parms::ThisClassId, &record), 0);
  records.push_back(record);
  FREC_set_type(record, "SECTION_CURVES");
  auto* p = static_cast<INTSEC_parms*>(FREC_ask_parms_of_frec(record));
  const tag_t object = Line(0, 0, -50, 0, 0, 50);
  int error = -1;
  INTSEC_load_object_om_tags(record, p, nullptr, &object, 1, &error);
  ASSERT_EQ(error, 0);
  // The tag of the datum feature is written into the attribute directly, which gives the form this
  // test is about: a plane held as a feature record.
  OM_set_array_length(p, INTSEC_parms::planesAttId, 1);
  OM_set_tag_elem(p, INTSEC_parms::planesAttId, 0, datums[0]->GetTag());
  Vorn::CMCP_closure closure;
  // Maps the first plane's face reference to the second's and says nothing of the features
  // themselves. The copy can therefore reach datums[1] just by going from the held feature to its
  // face reference, through the map, and back to a feature.
  OM_insert_into_tag_map(closure.TagMap(), faces[0]->GetTag(), faces[1]->GetTag());
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(record, &closure, &copy), 0);
  ASSERT_NE(copy, nullptr);
  records.push_back(copy);
  INTSEC_parms* copied = ParmsOf(copy);
  ASSERT_EQ(OM_vask_array_length(copied, INTSEC_parms::planesAttId), 1);
  EXPECT_EQ(OM_ask_tag_elem(copied, INTSEC_parms::planesAttId, 0), datums[1]->GetTag());
  EXPECT_EQ(OM_ask_tag_elem(p, INTSEC_parms::planesAttId, 0), datums[0]->GetTag()) << "the source keeps its own";
}

// Every kernel call of a paste (a copy and its update, under the paste's
// undo mark) failing in turn: the paste is undone to nothing, the lists,
// the setting and every block and entity as before.
TEST_F(SectionFeature, KernelFailuresOnAPasteLeaveNothing) {
  // A single plane keeps the number of kernel calls small, and the test repeats the whole paste
  // once for each of them.
  FEATURE_RECORD* record = BlockSection(20, 20);
  ASSERT_NE(record, nullptr);
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  int code = 0, mark = 0;
  // Stops at the first nonzero code, so code always tells how the whole paste ended. The closure
  // is local, which gives each run an empty tag map.
  auto paste = [&] {
    Vorn::CMCP_closure closure;
    FEATURE_RECORD* copy = nullptr;
    code = CMCP_copy_feature(record, &closure, &copy);
    if (code == 0) code = CM_include_frec(copy, false);
    if (code == 0) {
      UPDATE_log_object_to_update(copy);
      code = UPDATE_do_update();
    }
  };
  ASSERT_EQ(CMERR_set_undo_mark(&mark, "Paste"), 0);
  // Counted under a mark that is then undone, so the counted run and the failing runs start from
  // the same part and make the same calls up to the failure.
  const long calls = fixtures::count_kernel_calls(paste);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
  ASSERT_GT(calls, 0);
  fixtures::Holdings before{};
  int failed = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure,
      [&](long) {
        // The snapshot comes before the mark, so whatever the mark holds has to be gone again when
        // the two are compared.
        before = fixtures::holdings();
        EXPECT_EQ(CMERR_set_undo_mark(&mark, "Paste"), 0);
      },
      paste,
      [&](long) {
        failed += code != 0;
        // Undone after a success as well, since a tolerated failure leaves a finished copy. Either
        // way one section feature, the source, should remain.
        EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
        EXPECT_EQ(SectionFeatureCount(file), 1);
        ExpectAsBefore(before);
      });
  EXPECT_GT(failed, 0);
  // The source was read by each paste and must still have the four curves of its one plane.
  EXPECT_EQ(SectionCurves(record).size(), 4u);
}

// Every kernel call of a creation failing in turn: a code comes back and
// the part is as it was.
TEST_F(SectionFeature, KernelFailuresOnCreationLeaveThePartAsItWas) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const fixtures::ReferencedBody body = fixtures::reference_body(block);
  fixtures::face_entities(block);  // an associative section keeps curves on faces with entities
  tag_t bodies[1] = {body.body_entity};
  // Created once outside the lambda, so the plane belongs to the state before and is not counted
  // against a creation.
  const tag_t base = PlaneZ(0);
  auto create = [&](int* error) {
    INTSEC_data_s data;
    INTSEC_init_data(&data, nullptr);
    data.plane_type = INTSEC_parallel_planes;
    data.num_objects = 1, data.objects = bodies, data.base_plane = base;
    data.step_dist = 10, data.start_dist = 10, data.end_dist = 30;
    FEATURE_RECORD* record = nullptr;
    INTSEC_create_feature(&data, &record, error);
    return record;
  };
  // Deletes the record and carries the deletion out at once, so the holdings are back to their
  // start before the next comparison. A null record, from a creation that failed, is accepted.
  auto drop = [&](FEATURE_RECORD* record) {
    if (!record) return;
    CM_delete_frec(record);
    UPDATE_do_delete_no_update();
  };
  int first = 0;
  // The counted feature is dropped inside the counted run, so calls also covers its deletion. In
  // the highest numbers the injected failure may then not be reached by a creation alone, which
  // ends in the branch for error 0.
  const long calls = fixtures::count_kernel_calls([&] { drop(create(&first)); });
  ASSERT_GT(calls, 0);
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  fixtures::Holdings before{};
  int lists = 0, error = 0, failed = 0;
  FEATURE_RECORD* made = nullptr;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure,
      [&](long) {
        before = fixtures::holdings();
        lists = WF_ask_list_count();
      },
      [&] { made = create(&error); },
      [&](long) {
        // Both outcomes lead to the same check: a finished feature is dropped first, a failed one
        // must have left neither a record nor a pointer.
        if (error == 0) {
          drop(made);  // the failed call was one the creation tolerates
        } else {
          ++failed;
          EXPECT_EQ(made, nullptr);
          EXPECT_EQ(SectionFeatureCount(file), 0);
        }
        EXPECT_EQ(WF_ask_list_count(), lists);
        ExpectAsBefore(before);
      });
  EXPECT_GT(failed, 0);
}

// Every kernel call of an update failing in turn: the update answers a
// code, and the work lists and the re-interpolation setting are as before.
TEST_F(SectionFeature, KernelFailuresOnUpdateRestoreListsAndSetting) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const fixtures::ReferencedBody body = fixtures::reference_body(block);
  fixtures::face_entities(block);  // an associative section keeps curves on faces with entities
  // The planes at z = 1010 to 1030 miss the block, so even the undisturbed update ends in
  // INTSEC_ERR_no_objects. That is why a nonzero code can be demanded below for each failed call,
  // tolerated or not.
  FEATURE_RECORD* record = ParallelRecord({body.body_entity}, PlaneZ(1000));
  ASSERT_NE(record, nullptr);
  OM_set_int(ParmsOf(record), INTSEC_parms::out_quintic_typeAttId, 2);
  // Applies the feature directly instead of through the update queue, so the code of the apply
  // itself comes back.
  auto update = [&] { return FMI_invoke_apply_feature(record, 2, 0, 0, nullptr); };
  const long calls = fixtures::count_kernel_calls([&] { EXPECT_EQ(update(), INTSEC_ERR_no_objects); });
  ASSERT_GT(calls, 0);
  int lists = 0, code = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, [&](long) { lists = WF_ask_list_count(); }, [&] { code = update(); },
      [&](long) {
        EXPECT_NE(code, 0);
        EXPECT_EQ(WF_ask_list_count(), lists);
        KFP_reint_t reint;
        kfp_ask_reint_version(&reint);
        EXPECT_EQ(reint.ints[0], 0);
      });
}

// Entries made from results, then updated: coincident and nearest curves
// keep their tags, a new curve is added with its link, a lost one goes.
TEST_F(SectionFeature, LookupEntriesKeepTagsAcrossUpdates) {
  const tag_t object = Line(0, 0, -50, 0, 0, 50), plane = PlaneZ(0);
  FEATURE_RECORD* record = ParallelRecord({object}, plane);
  ASSERT_NE(record, nullptr);
  INTSEC_parms* p = ParmsOf(record);
  const tag_t feature = CM_ask_eid_of_object(record);
  const tag_t c1 = Line(0, 0, 10, 10, 0, 10), c2 = Line(0, 0, 20, 10, 0, 20);
  const tag_t other = Line(5, 5, 5, 6, 6, 6);
  tag_t plane_ref = 0;
  INTSEC_entity_ask_om_tag(plane, &plane_ref);
  {
    int error = -1;
    INTSEC_lookup_table* entry =
        MakeEntry(record, INTSEC_parallel_planes, {{object, 1, c1}, {object, 2, c2}, {other, 1, other}}, object,
                  plane_ref, 1, &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(entry, nullptr);
    // The row of the other entity is left out. The rows for planes 1 and 2 both go into the entry
    // with index 1: for parallel planes the plane number does not filter, unlike the selected
    // planes tested further down.
    EXPECT_EQ(EntryCurves(entry), (std::vector<tag_t>{c1, c2}));
    EXPECT_EQ(entry->input_entity, object);
    EXPECT_EQ(entry->input_plane, plane_ref);
    EXPECT_EQ(es_dcurve_ask_num_links(c1), 1);
    int n = 0;
    INTSEC_ask_num_curves(record, &n);
    EXPECT_EQ(n, 2);
  }
  // Update: c1 comes back reversed, c2 moved up by 5, and a third curve.
  const tag_t n1 = Line(10, 0, 10, 0, 0, 10), n2 = Line(0, 0, 25, 10, 0, 25), n3 = Line(0, 0, 30, 10, 0, 30);
  // n2 is listed before n1 on purpose, so matching by position would pair the curves wrongly.
  ASSERT_EQ(UpdateEntry(record, INTSEC_parallel_planes, {{object, 1, n2}, {object, 2, n1}, {object, 3, n3}}, object,
                        plane_ref, 1),
            0);
  ASSERT_EQ(OM_vask_array_length(p, INTSEC_parms::lookup_tableAttId), 1);
  auto* entry = static_cast<INTSEC_lookup_table*>(OM_ask_pointer_elem(p, INTSEC_parms::lookup_tableAttId, 0));
  // Old curves keep their places in the entry and a new curve that matched none is added after
  // them.
  EXPECT_EQ(EntryCurves(entry), (std::vector<tag_t>{c1, c2, n3}));
  double s[3];
  // n1 runs from x = 10 to x = 0; taken over by c1, it still has to start at x = 0.
  StartOf(c1, s);
  EXPECT_NEAR(s[0], 0.0, 1e-9) << "the reversed new curve takes the old sense";
  // The tag is the old one but the geometry is that of n2, now at z = 25.
  StartOf(c2, s);
  EXPECT_NEAR(s[2], 25.0, 1e-9);
  EXPECT_EQ(es_dcurve_ask_num_links(n3), 1);
  EXPECT_EQ(es_dcurve_ask_link_rec(n3, 0), record);
  // Update: only one curve, near c2: c2 keeps its tag, c1 and n3 go.
  const tag_t n4 = Line(0, 0, 26, 10, 0, 26);
  ASSERT_EQ(UpdateEntry(record, INTSEC_parallel_planes, {{object, 1, n4}}, object, plane_ref, 1), 0);
  EXPECT_EQ(EntryCurves(entry).size(), 1u);
  const tag_t kept = EntryCurves(entry)[0];
  // Accepts c1 or c2 as the survivor, but not n3. The loop that follows then expects the ones that
  // lost out to have no link left.
  EXPECT_TRUE(kept == c1 || kept == c2);
  for (tag_t gone : {c1, n3}) {
    if (gone == kept) continue;
    EXPECT_EQ(es_dcurve_ask_num_links(gone), 0);
  }
  // Whichever tag was kept must carry the geometry of n4.
  StartOf(kept, s);
  EXPECT_NEAR(s[2], 26.0, 1e-9);
  (void)feature;
}

// A B-curve kept by the update keeps its curve-analysis display; a line
// has none to keep.
TEST_F(SectionFeature, AKeptBCurveKeepsItsAnalysisDisplay) {
  const tag_t object = Line(0, 0, -50, 0, 0, 50), plane = PlaneZ(0);
  FEATURE_RECORD* record = ParallelRecord({object}, plane);
  ASSERT_NE(record, nullptr);
  tag_t plane_ref = 0;
  INTSEC_entity_ask_om_tag(plane, &plane_ref);
  // The same three poles come again at z = 12 below, so the update has just one candidate and must
  // reuse this tag.
  const tag_t spline = fixtures::bezier_entity({{0, 0, 10}, {5, 4, 10}, {10, 0, 10}});
  int error = -1;
  INTSEC_lookup_table* entry = MakeEntry(record, INTSEC_parallel_planes, {{object, 1, spline}}, object, plane_ref, 1,
                                         &error);
  ASSERT_EQ(error, 0);
  // Values set by hand, so that finding them again cannot be mistaken for defaults: the comb is
  // shown with density 25.
  const CRVANL_CA_record_t shown = {CRVANL_show_comb, 25, 1.5, 0.0, 1.0};
  ASSERT_EQ(CRVANL_write_CARecord(spline, &shown), 0);
  const tag_t moved = fixtures::bezier_entity({{0, 0, 12}, {5, 4, 12}, {10, 0, 12}});
  ASSERT_EQ(UpdateEntry(record, INTSEC_parallel_planes, {{object, 1, moved}}, object, plane_ref, 1), 0);
  ASSERT_EQ(EntryCurves(entry), std::vector<tag_t>{spline});
  double s[3];
  // Shows that the geometry did change to z = 12; without that, a kept display would prove little.
  StartOf(spline, s);
  EXPECT_NEAR(s[2], 12.0, 1e-9);
  // Zeroed before reading, so the values checked must come from the stored record.
  CRVANL_CA_record_t kept{};
  logical found = false;
  ASSERT_EQ(CRVANL_read_CARecord(spline, &kept, &found), 0);
  EXPECT_TRUE(found);
  EXPECT_EQ(kept.shown, CRVANL_show_comb);
  EXPECT_EQ(kept.comb_density, 25);
  UPDATE_log_entity_to_delete(spline);
}

// With the positional flag and as many curves as before, each keeps its
// place; results of another entity or another plane of selected planes
// stay out.
TEST_F(SectionFeature, PositionalUpdateAndSelectedPlaneNumbers) {
  const tag_t object = Line(0, 0, -50, 0, 0, 50), plane = PlaneZ(0);
  FEATURE_RECORD* record = ParallelRecord({object}, plane);
  ASSERT_NE(record, nullptr);
  // Set before the update, which reads the flag from the record's version when it decides how to
  // match.
  FREC_set_frec_version(record, 0x800);
  INTSEC_parms* p = ParmsOf(record);
  const tag_t c1 = Line(0, 0, 10, 10, 0, 10), c2 = Line(0, 0, 20, 10, 0, 20);
  {
    const std::vector<Results::Row> rows = {{object, 1, c1}, {object, 1, c2}};
    int error = -1;
    EXPECT_EQ(EntryCurves(MakeEntry(record, INTSEC_selected_planes, rows, object, plane, 1, &error)),
              (std::vector<tag_t>{c1, c2}));
    // No row has plane number 2, so this entry is empty: for selected planes a row is taken only
    // when its number equals the entry's index. The entry itself remains, which the length of 2
    // below confirms.
    EXPECT_TRUE(EntryCurves(MakeEntry(record, INTSEC_selected_planes, rows, object, plane, 2, &error)).empty())
        << "an entry with no curve is kept too";
    EXPECT_EQ(OM_vask_array_length(p, INTSEC_parms::lookup_tableAttId), 2);
  }
  // Chosen so that the two rules disagree. By distance c1 at z = 10 would take n2 at z = 11; by
  // position it takes n1 at z = 40, and c2 takes n2, which also runs backwards.
  const tag_t n1 = Line(0, 0, 40, 10, 0, 40), n2 = Line(10, 0, 11, 0, 0, 11);
  // The third row belongs to plane 2 and must be left out before counting; if it were counted,
  // there would be three new curves for two old ones and the positional rule would not apply.
  ASSERT_EQ(UpdateEntry(record, INTSEC_selected_planes,
                        {{object, 1, n1}, {object, 1, n2}, {object, 2, Line(0, 0, 3, 1, 0, 3)}}, object, plane, 1),
            0);
  auto* entry = static_cast<INTSEC_lookup_table*>(OM_ask_pointer_elem(p, INTSEC_parms::lookup_tableAttId, 0));
  EXPECT_EQ(EntryCurves(entry), (std::vector<tag_t>{c1, c2}));
  double s[3];
  StartOf(c1, s);
  EXPECT_NEAR(s[2], 40.0, 1e-9) << "position, not distance, decides";
  StartOf(c2, s);
  EXPECT_NEAR(s[0], 0.0, 1e-9) << "reversed to the old sense";
}

// The matching on a mixed set (copies, reversed copies, moved curves and
// extra ones, shuffled) gives what the plain rule gives: each old curve in
// order takes the first coincident new curve, then each one left the
// nearest new curve left (the earliest of equals), in the old sense.
TEST_F(SectionFeature, MatchingFollowsThePlainRule) {
  // A straight segment stands for a curve on the test's side: ends and middle are all that the
  // rule looks at.
  struct Seg {
    double a[3], b[3];
  };
  auto mid = [](const Seg& g, double m[3]) {
    for (int i = 0; i < 3; ++i) m[i] = (g.a[i] + g.b[i]) / 2;
  };
  auto dist = [](const double* p, const double* q) {
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
  };
  // A fixed seed gives the same segments on each run, so a mismatch can be reproduced. The
  // unsigned arithmetic wraps by definition, and the values lie between 0.00 and 99.99.
  unsigned seed = 12345;
  auto rnd = [&]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 10000) / 100.0;
  };
  std::vector<Seg> old_segs, new_segs;
  for (int i = 0; i < 40; ++i) old_segs.push_back({{rnd(), rnd(), rnd()}, {rnd(), rnd(), rnd()}});
  for (int i = 0; i < 40; ++i) {
    // 17 and 40 have no common factor, so the 40 steps visit each old segment once in a scattered
    // order: 0, 17, 34, 11 and so on.
    Seg g = old_segs[static_cast<size_t>((i * 17) % 40)];
    // The remainder by 4 decides the kind: 0 is an exact copy, 1 a reversed copy, 2 and 3 have
    // both ends moved by up to about 5 in each coordinate. Every eighth segment is then replaced
    // by an unrelated one, which leaves 10 copies, 10 reversed, 15 moved and 5 extra.
    if (i % 4 == 1) std::swap(g.a, g.b);
    if (i % 4 >= 2)
      for (int k = 0; k < 3; ++k) g.a[k] += rnd() / 20, g.b[k] += rnd() / 20;
    if (i % 8 == 7) g = {{rnd(), rnd(), rnd()}, {rnd(), rnd(), rnd()}};
    new_segs.push_back(g);
  }
  // The plain rule on the segments.
  std::vector<int> take(old_segs.size(), -1);
  std::vector<bool> flip(old_segs.size(), false), used(new_segs.size(), false);
  // Compares the squared distance with 1e-20, that is, points within 1e-10 count as the same.
  auto same = [](const double* p, const double* q) {
    const double d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= 1e-20;
  };
  for (size_t i = 0; i < old_segs.size(); ++i)
    for (size_t k = 0; k < new_segs.size(); ++k) {
      if (used[k]) continue;
      const Seg &o = old_segs[i], &n = new_segs[k];
      double mo[3], mn[3];
      mid(o, mo), mid(n, mn);
      const bool fwd = same(o.a, n.a) && same(o.b, n.b) && same(mo, mn);
      // A reversed match is considered just where the starts differ, so a pair that fits both ways
      // counts as running forwards and is not flipped.
      const bool rev = !same(o.a, n.a) && same(o.a, n.b) && same(o.b, n.a) && same(mo, mn);
      if (!fwd && !rev) continue;
      take[i] = static_cast<int>(k), flip[i] = rev, used[k] = true;
      // The first coincident new segment wins, and being marked as used it is out of reach for
      // later old ones.
      break;
    }
  // Runs after the first pass is complete. Otherwise an old segment without a twin could take a
  // new one that coincides exactly with an old segment further on.
  for (size_t i = 0; i < old_segs.size(); ++i) {
    if (take[i] >= 0) continue;
    int best = -1;
    double best_d = 0;
    bool best_rev = false;
    for (size_t k = 0; k < new_segs.size(); ++k) {
      if (used[k]) continue;
      const Seg &o = old_segs[i], &n = new_segs[k];
      double mo[3], mn[3];
      mid(o, mo), mid(n, mn);
      // The sign of the dot product of the two directions settles the sense first; the distance is
      // then measured between the ends that correspond in that sense.
      double dot = 0;
      for (int c = 0; c < 3; ++c) dot += (o.b[c] - o.a[c]) * (n.b[c] - n.a[c]);
      const bool rev = dot < 0;
      const double d = dist(mo, mn) + (rev ? dist(o.a, n.b) + dist(o.b, n.a) : dist(o.a, n.a) + dist(o.b, n.b));
      // Strictly smaller, so the earliest of several equally near segments is kept.
      if (best < 0 || d < best_d) best = static_cast<int>(k), best_d = d, best_rev = rev;
    }
    if (best < 0) break;
    take[i] = best, flip[i] = best_rev, used[static_cast<size_t>(best)] = true;
  }

  const tag_t object = Line(0, 0, -50, 0, 0, 50), plane = PlaneZ(0);
  FEATURE_RECORD* record = ParallelRecord({object}, plane);
  ASSERT_NE(record, nullptr);
  INTSEC_parms* p = ParmsOf(record);
  auto line_of = [&](const Seg& g) { return fixtures::line_entity(part, g.a, g.b); };
  std::vector<Results::Row> rows;
  std::vector<tag_t> old_curves;
  // The curve is created and stored before the row reads it back from the end of the vector, so
  // rows and old_curves share the index of old_segs.
  for (const Seg& g : old_segs) old_curves.push_back(line_of(g)), rows.push_back({object, 1, old_curves.back()});
  int error = -1;
  MakeEntry(record, INTSEC_parallel_planes, rows, object, plane, 1, &error);
  rows.clear();
  // The rows follow new_segs, so an index in take means the same curve here and in the plain rule.
  for (const Seg& g : new_segs) rows.push_back({object, 1, line_of(g)});
  ASSERT_EQ(UpdateEntry(record, INTSEC_parallel_planes, rows, object, plane, 1), 0);
  for (size_t i = 0; i < old_segs.size(); ++i) {
    SCOPED_TRACE(i);
    // There are as many new segments as old ones and each is used once, so every old one must have
    // found a partner.
    ASSERT_GE(take[i], 0);
    const Seg& n = new_segs[static_cast<size_t>(take[i])];
    double s[3], e[3];
    fixtures::curve_at(old_curves[i], 0.0, s);
    fixtures::curve_at(old_curves[i], 1.0, e);
    // The update rewrites the old curves in place. If the partner ran the other way, the old
    // curve's start must now lie at the partner's end, and its end at the partner's start.
    EXPECT_LT(dist(s, flip[i] ? n.b : n.a), 1e-9);
    EXPECT_LT(dist(e, flip[i] ? n.a : n.b), 1e-9);
  }
  auto* entry = static_cast<INTSEC_lookup_table*>(OM_ask_pointer_elem(p, INTSEC_parms::lookup_tableAttId, 0));
  // With 40 old and 40 new curves nothing is left over: the entry holds the old tags in their old
  // order, none added and none lost.
  EXPECT_EQ(EntryCurves(entry), old_curves);
}

// An edit to another base plane and other distances: the record reads them
// back, and the update drops the old plane's entries with their curves
// before it sections (the new planes are far from the input: nothing is
// cut, 670461).
// New inputs replace the old ones.
TEST_F(SectionFeature, EditedPlanesAndInputs) {
  const OneEntry made = OneEntryRecord(0);
  ASSERT_NE(made.record, nullptr);
  FEATURE_RECORD* record = made.record;
  INTSEC_parms* p = ParmsOf(record);
  const tag_t other = PlaneZ(1000), c1 = made.curve;
  int error = -1;
  ASSERT_EQ(es_dcurve_ask_num_links(c1), 1);

  INTSEC_data_s edit;
  INTSEC_init_data(&edit, nullptr);
  edit.plane_type = INTSEC_parallel_planes;
  edit.base_plane = other;
  edit.step_dist = 5, edit.start_dist = -10, edit.end_dist = 20;  // far from the inputs
  int n = 0;
  // Loads the edit into the parameters the record already has, as an edit of the feature does; the
  // lookup entry of the old plane is still there at this point.
  INTSEC_load_plane_tags(&edit, nullptr, &n, p, &error);
  ASSERT_EQ(error, 0);
  const tag_t other_line = Line(1, 1, -50, 1, 1, 50);
  // The parameters are passed twice, as the ones to fill and as the ones that held the earlier
  // inputs.
  INTSEC_load_object_om_tags(record, p, p, &other_line, 1, &error);
  ASSERT_EQ(error, 0);
  {
    INTSEC_data_s read;
    INTSEC_perpcrv_data_s perp;
    INTSEC_init_data(&read, &perp);
    // The way back from the record to the data. It allocates the object and plane arrays, which
    // the caller frees.
    ASSERT_EQ(INTSEC_parms_to_data(p, &read, &perp), 0);
    EXPECT_EQ(read.plane_type, INTSEC_parallel_planes);
    EXPECT_EQ(read.base_plane, other);
    EXPECT_DOUBLE_EQ(read.step_dist, 5);
    EXPECT_DOUBLE_EQ(read.start_dist, -10);
    EXPECT_DOUBLE_EQ(read.end_dist, 20);
    ASSERT_EQ(read.num_objects, 1);
    EXPECT_EQ(read.objects[0], other_line);
    SM_free(read.objects);
    SM_free(read.planes);
  }
  // Taken after the arrays of the read-back are freed, so the pool count that follows concerns the
  // update alone.
  const fixtures::Holdings before = fixtures::holdings();
  const int lists = WF_ask_list_count();
  INTSEC_update_feature(record, &error);
  // The update fails for want of curves, yet the stale entry is gone: clearing entries whose
  // inputs changed does not depend on the sectioning succeeding.
  EXPECT_EQ(error, INTSEC_ERR_no_objects);
  EXPECT_EQ(OM_vask_array_length(p, INTSEC_parms::lookup_tableAttId), 0) << "the old plane's and input's entries go";
  EXPECT_EQ(es_dcurve_ask_num_links(c1), 0);
  EXPECT_EQ(WF_ask_list_count(), lists);
  EXPECT_EQ(fixtures::holdings().pool_blocks, before.pool_blocks);
  KFP_reint_t reint;
  kfp_ask_reint_version(&reint);
  EXPECT_EQ(reint.ints[0], 0);
}

// Deleted inputs: a lost object or a lost base plane marks the feature for
// deletion, and with remove set the lost object's entries and curves go;
// an unrelated deletion leaves it.
TEST_F(SectionFeature, DeletedInputsMarkTheFeature) {
  const tag_t a = Line(0, 0, -50, 0, 0, 50), b = Line(5, 0, -50, 5, 0, 50), plane = PlaneZ(0);
  // The deleted entities are just named in a set and not really deleted, so the same lines and
  // plane serve all cases. The count of entries left is not looked at for cases that mark the
  // feature.
  struct Case {
    const char* what;
    std::vector<tag_t> deleted;
    bool marked;
    size_t entries_left;
  } cases[] = {
      {"nothing of it", {Line(9, 9, 9, 9, 9, 10)}, false, 2},
      {"one of two objects", {a}, false, 1},
      {"both objects", {a, b}, true, 0},
      {"the base plane", {plane}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FEATURE_RECORD* record = ParallelRecord({a, b}, plane);
    ASSERT_NE(record, nullptr);
    tag_t plane_ref = 0;
    INTSEC_entity_ask_om_tag(plane, &plane_ref);
    const tag_t ca = Line(0, 0, 1, 1, 0, 1), cb = Line(5, 0, 1, 6, 0, 1);
    int error = -1;
    // One entry for each object on the same plane, so losing one object must cost exactly one of
    // the two.
    MakeEntry(record, INTSEC_parallel_planes, {{a, 1, ca}}, a, plane_ref, 1, &error);
    MakeEntry(record, INTSEC_parallel_planes, {{b, 1, cb}}, b, plane_ref, 1, &error);
    Vorn::TagSetHolder set;
    for (tag_t t : c.deleted) {
      OM_insert_into_tag_set(set.get(), t);
      if (t == plane) OM_insert_into_tag_set(set.get(), plane_ref);  // the plane goes with its reference
    }
    // The set goes both ways: it brings in the deleted tags, and the callback adds the record's
    // own tag when the feature can no longer exist.
    ASSERT_EQ(FMI_invoke_process_delete_links(record, true, set.get()), 0);
    EXPECT_EQ(OM_is_member_of_set(set.get(), record->GetTag()), c.marked);
    if (c.marked) continue;
    EXPECT_EQ(static_cast<size_t>(OM_vask_array_length(ParmsOf(record), INTSEC_parms::lookup_tableAttId)),
              c.entries_left);
  }
}

// The inputs the entries name, against the feature's current references:
// entries of an object or plane no longer referenced go, the rest stay.
TEST_F(SectionFeature, EntriesOfInputsNoLongerReferencedGo) {
  const tag_t a = Line(0, 0, -50, 0, 0, 50), b = Line(5, 0, -50, 5, 0, 50), stale = Line(9, 0, -50, 9, 0, 50);
  const tag_t plane = PlaneZ(0), other_plane = PlaneZ(5);
  FEATURE_RECORD* record = ParallelRecord({a, b}, plane);
  ASSERT_NE(record, nullptr);
  tag_t plane_ref = 0, other_ref = 0;
  INTSEC_entity_ask_om_tag(plane, &plane_ref);
  INTSEC_entity_ask_om_tag(other_plane, &other_ref);
  int error = -1;
  // Three entries, each testing one thing: the first has current inputs, the second names an
  // object the record never had, the third has a current object on a plane that is not the
  // feature's.
  MakeEntry(record, INTSEC_parallel_planes, {{a, 1, Line(0, 0, 1, 1, 0, 1)}}, a, plane_ref, 1, &error);
  MakeEntry(record, INTSEC_parallel_planes, {{stale, 1, Line(9, 0, 1, 10, 0, 1)}}, stale, plane_ref, 1, &error);
  MakeEntry(record, INTSEC_parallel_planes, {{b, 1, Line(5, 0, 1, 6, 0, 1)}}, b, other_ref, 1, &error);
  // Wraps the calls that share this signature. The holder frees the array, and an empty answer has
  // to come with a null pointer.
  auto listed = [&](void (*ask)(FEATURE_RECORD*, int*, tag_t**)) {
    int n = -1;
    Vorn::PoolArray<tag_t> tags;
    ask(record, &n, tags.out());
    if (n == 0) {
      EXPECT_EQ(tags.get(), nullptr);
    }
    return std::vector<tag_t>(tags.get(), tags.get() + n);
  };
  EXPECT_EQ(listed(INTSEC_ask_old_input_entities), (std::vector<tag_t>{a, stale, b}));
  // Two entries name plane_ref but it is listed once; the order is that of first appearance among
  // the entries.
  EXPECT_EQ(listed(INTSEC_ask_old_input_planes), (std::vector<tag_t>{plane_ref, other_ref}));
  const std::vector<tag_t> refs = listed(INTSEC_get_entity_refs);
  EXPECT_TRUE(std::find(refs.begin(), refs.end(), a) != refs.end());
  EXPECT_TRUE(std::find(refs.begin(), refs.end(), stale) == refs.end());

  error = -1;
  INTSEC_check_entity_refs(record, &error);
  EXPECT_EQ(error, 0);
  // The entity check removes the stale object's entry alone. The one for b stays, although its
  // plane is outdated, because planes are the business of the separate check below.
  EXPECT_EQ(listed(INTSEC_ask_old_input_entities), (std::vector<tag_t>{a, b}));

  INTSEC_data_s data;
  INTSEC_init_data(&data, nullptr);
  // The plane check is told the plane kind through the data; nothing else in it is set beyond the
  // defaults.
  data.plane_type = INTSEC_parallel_planes;
  int n = 0;
  Vorn::PoolArray<tag_t> planes;
  INTSEC_get_plane_refs(record, &data, &n, planes.out());
  ASSERT_EQ(n, 1);
  EXPECT_EQ(planes[0], plane_ref);
  error = -1;
  INTSEC_check_plane_refs(record, &data, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(listed(INTSEC_ask_old_input_planes), (std::vector<tag_t>{plane_ref}));
  // The entry for b has now gone with its plane, which leaves the one whose object and plane are
  // both current.
  EXPECT_EQ(listed(INTSEC_ask_old_input_entities), (std::vector<tag_t>{a}));
}

TEST_F(SectionFeature, CurveComparison) {
  const tag_t a = Line(0, 0, 0, 10, 0, 0), b = Line(10, 0, 0, 0, 0, 0);
  logical same = false;
  // Not a pure question: when the curves coincide in opposite senses, the call reverses the second
  // one to match the first.
  INTSEC_curves_coincide(a, b, &same);
  EXPECT_TRUE(same);
  double s[3];
  StartOf(b, s);
  EXPECT_NEAR(s[0], 0.0, 1e-12) << "the second curve is reversed";
  const double centre[3] = {5, 0, 0};
  // A half circle of radius 5 about (5, 0, 0) from (10, 0) to (0, 0). It shares its ends with the
  // line but passes 5 away from the line's middle, so comparing ends alone would wrongly accept
  // it.
  const tag_t arc = fixtures::arc_entity(part, centre, 5, 0, M_PI);
  INTSEC_curves_coincide(a, arc, &same);
  EXPECT_FALSE(same) << "same ends, another middle";
  int reversed = -1;
  double distance = 0;
  const tag_t c = Line(10, 0, 1, 0, 0, 1);
  INTSEC_curve_pair_distance(a, c, &reversed, &distance);
  EXPECT_EQ(reversed, 1);
  // The curve lies 1 above the line and runs backwards. Once the ends are paired in reverse,
  // middle, start and end contribute 1 each, which makes 3; this is the measure the nearest match
  // uses.
  EXPECT_NEAR(distance, 3.0, 1e-9);
}

TEST_F(SectionFeature, ReferencesParentsAndRemovedParameters) {
  const OneEntry made = OneEntryRecord(0);
  ASSERT_NE(made.record, nullptr);
  FEATURE_RECORD* record = made.record;
  const tag_t object = made.object, plane = made.plane, plane_ref = made.plane_ref, c1 = made.curve;
  int n = 0;
  tag_t* tags = nullptr;
  ASSERT_EQ(INTSEC_ask_references(record, &n, &tags), 0);
  ASSERT_EQ(n, 2);
  // The planes are listed before the objects, and as the plane itself, not its reference tag.
  EXPECT_EQ(tags[0], plane);
  EXPECT_EQ(tags[1], object);
  SM_free(tags);
  // Nonzero presets, so that the values checked below are known to have been written.
  tag_t input = 0, planes[2] = {1, 1};
  int type = -1;
  // Looks the curve up among the entries' outputs and answers with the inputs of the entry that
  // has it, the plane as the stored reference.
  EXPECT_EQ(INTSEC_ask_section_curve_parents(record, c1, &input, &type, planes), 0);
  EXPECT_EQ(input, object);
  EXPECT_EQ(type, INTSEC_parallel_planes);
  EXPECT_EQ(planes[0], plane_ref);
  // The input line is no output of the feature, so the code is 2; the plane slot then holds the
  // base plane itself instead of an entry's reference.
  EXPECT_EQ(INTSEC_ask_section_curve_parents(record, object, &input, &type, planes), 2);
  EXPECT_EQ(planes[0], plane) << "preset with the base plane";
  Vorn::TagSetHolder parents;
  ASSERT_EQ(FMI_invoke_ask_parents(record, 0, parents.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), object));
  EXPECT_EQ(OM_sizeof_set(parents.get()), 2);
  CMCP_parent_select_c* ui = nullptr;
  int ui_count = 0;
  ASSERT_EQ(FREC_ask_ui_parents(record, &ui, &ui_count), 0);
  ASSERT_EQ(ui_count, 2);
  EXPECT_EQ(ui[0].tag, plane);
  EXPECT_STREQ(ui[0].label, "Base Plane");
  ASSERT_EQ(ui[0].tripleCount, 1);
  EXPECT_EQ(static_cast<SEL_filter_triple_t*>(ui[0].triples)[0].type, RM_type_datum_plane);
  EXPECT_EQ(ui[1].tag, object);
  EXPECT_STREQ(ui[1].label, "Entities") << "named by the parameter that holds it";
  // The array is freed with its count, after the last use of its labels and selection filters.
  CMCP_free_cmcp_parent_select_array(ui, ui_count);
  Vorn::TagSetHolder children;
  // The call takes the address of the set pointer; the holder still owns the set and releases it.
  Vorn::OM::Set* out = children.get();
  ASSERT_EQ(FMI_invoke_ask_rm_children(record, &out), 0);
  EXPECT_TRUE(OM_is_member_of_set(out, c1));
  // Remove parameters: the record goes, the curve stays a plain curve.
  ASSERT_EQ(ECP_remove_parms(1, &record), 0);
  // The record is no longer usable from here on, so the checks are on the curve: it exists and has
  // lost its link to the feature.
  EXPECT_TRUE(RM_is_entity(c1));
  EXPECT_EQ(es_dcurve_ask_num_links(c1), 0);
}

// A body that has a body reference is held as that reference: the feature
// uses it, cuts its body through it (and again after an edit), names its
// root feature as a parent, shows it to the dialog without its faces, and
// takes up its use again when the part is loaded.
TEST_F(SectionFeature, ABodyWithAReferenceIsSectionedThroughIt) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const fixtures::ReferencedBody body = fixtures::reference_body(block);
  fixtures::face_entities(block);
  FEATURE_RECORD* root = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &root), 0);
  ASSERT_EQ(CM_include_frec(root, false), 0);
  records.push_back(root);
  // Ties together the kernel body, its entity and the feature that made it. This has to exist
  // before the section is created, because the section looks for a reference when it stores the
  // body it was given.
  Vorn::BREF* bref = BREF_create_bref();
  BREF_add_frec_to_bref(bref, root);
  BREF_set_kvtag_of_bref(bref, block.body);
  BREF_set_wbeid_of_bref(bref, body.body_entity);
  tag_t bodies[1] = {body.body_entity};
  INTSEC_data_s data;
  INTSEC_init_data(&data, nullptr);
  data.plane_type = INTSEC_parallel_planes;
  const tag_t base = PlaneZ(0);
  data.num_objects = 1, data.objects = bodies, data.base_plane = base;
  data.step_dist = 10, data.start_dist = 10, data.end_dist = 30;
  FEATURE_RECORD* record = nullptr;
  int error = -1;
  INTSEC_create_feature(&data, &record, &error);
  ASSERT_EQ(error, 0);
  ASSERT_NE(record, nullptr);
  records.push_back(record);
  INTSEC_parms* p = ParmsOfRecord(record);
  ASSERT_EQ(OM_vask_array_length(p, INTSEC_parms::bodiesAttId), 1);
  // The data named the body entity, but what is stored is the reference. The reference in turn
  // knows the section as a user, which the next check reads.
  EXPECT_EQ(OM_ask_tag_elem(p, INTSEC_parms::bodiesAttId, 0), bref->GetTag());
  EXPECT_TRUE(BREF_is_bref_usedby_frec(bref, record));
  const std::vector<tag_t> curves = SectionCurves(record);
  double total = 0;
  for (tag_t t : curves) total += fixtures::curve_length(t);
  // Three planes through four side faces, and each plane's four lines add up to 2 * (100 + 60).
  EXPECT_EQ(curves.size(), 12u);
  EXPECT_NEAR(total, 3 * 2 * (100 + 60), 1e-6);

  Vorn::TagSetHolder parents;
  ASSERT_EQ(FMI_invoke_ask_parents(record, 0, parents.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), root->GetTag()));

  CMCP_parent_select_c* ui = nullptr;
  int ui_count = 0;
  ASSERT_EQ(FREC_ask_ui_parents(record, &ui, &ui_count), 0);
  std::vector<std::string> labels;
  bool face_shown = false;
  for (int i = 0; i < ui_count; ++i) {
    labels.push_back(ui[i].label);
    // The curves come from faces, and the entries name those faces as inputs, so the dialog could
    // list them; the loop looks for any of them among the tags shown.
    for (const auto& [name, fref] : body.faces) face_shown = face_shown || ui[i].tag == fref->GetTag();
  }
  CMCP_free_cmcp_parent_select_array(ui, ui_count);
  EXPECT_EQ(labels, (std::vector<std::string>{"Base Plane", "Bodies"}));
  EXPECT_FALSE(face_shown) << "the faces of a selected body are no parents of their own";

  // The planes move: the body is cut again through its reference.
  const double higher[3] = {0, 0, 5};
  ASSERT_EQ(DPLANE_set_point(base, higher), 0);
  UPDATE_log_object_to_update(record);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(SectionCurves(record), curves) << "the moved planes keep the curve tags";

  // Loading the part registers the use again.
  BREF_remove_usedby_frec_of_bref(bref, record);
  auto post_load = reinterpret_cast<FMI_post_load_f>(
      FMI_ask_callback("post_load", Vorn::INTSEC_parms::ThisClassId, nullptr));
  // Fatal, since the pointer is called on the next line.
  ASSERT_NE(post_load, nullptr);
  EXPECT_EQ(post_load(record, 0), 0);
  EXPECT_TRUE(BREF_is_bref_usedby_frec(bref, record));

  // A face of the body deleted: only its entries go, the body stays.
  {
    const tag_t front = body.face("front")->GetTag();
    // Counts the entries whose input is the given face. For a body the entries name its faces, not
    // the body, so each plane cutting a face adds one.
    auto entries_of = [&](tag_t input) {
      int n = 0;
      for (int i = 0; i < OM_vask_array_length(p, INTSEC_parms::lookup_tableAttId); ++i) {
        auto* e = static_cast<INTSEC_lookup_table*>(OM_ask_pointer_elem(p, INTSEC_parms::lookup_tableAttId, i));
        n += e && e->input_entity == input ? 1 : 0;
      }
      return n;
    };
    const int entries = OM_vask_array_length(p, INTSEC_parms::lookup_tableAttId);
    const int of_front = entries_of(front);
    // Without entries for the front face, the check that they are gone would hold for nothing.
    ASSERT_GT(of_front, 0);
    Vorn::TagSetHolder deleted;
    OM_insert_into_tag_set(deleted.get(), front);
    EXPECT_EQ(FMI_invoke_process_delete_links(record, true, deleted.get()), 0);
    EXPECT_FALSE(OM_is_member_of_set(deleted.get(), record->GetTag()));
    EXPECT_EQ(entries_of(front), 0);
    // Exactly the front face's entries are missing, so the other faces kept theirs, and the body
    // is still held although one of its faces is gone.
    EXPECT_EQ(OM_vask_array_length(p, INTSEC_parms::lookup_tableAttId), entries - of_front);
    EXPECT_EQ(OM_vask_array_length(p, INTSEC_parms::bodiesAttId), 1);
  }

  // The body's only feature deleted: the feature goes with it; asked only,
  // it keeps the body; removing, it lets go of the body.
  for (const bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "removing" : "asked only");
    // A new set for each pass: the callback adds the record to it, and a reused set would pass the
    // next check without any answer. Asking comes before removing, because removing empties the
    // body list that the first pass expects to find whole.
    Vorn::TagSetHolder deleted;
    OM_insert_into_set(deleted.get(), root);
    EXPECT_EQ(FMI_invoke_process_delete_links(record, remove, deleted.get()), 0);
    EXPECT_TRUE(OM_is_member_of_set(deleted.get(), record->GetTag()));
    EXPECT_EQ(OM_vask_array_length(p, INTSEC_parms::bodiesAttId), remove ? 0 : 1);
    EXPECT_EQ(BREF_is_bref_usedby_frec(bref, record), !remove);
  }
}

// The process that reads the part back (run by the test below): the entry
// and its curve came with the file, and an update of the entry keeps the tag.
TEST(SectionFeatureReadBack, InANewProcess) {
  const char* path = std::getenv(kSectionReadBackFile);
  if (!path) GTEST_SKIP() << "run by SectionFeature.SavedAndReadBackInANewProcess";
  INTSEC_init_method();
  // Opens the part and finds the one record of the class. No fixture is involved, since this
  // process works on a file and not on a new part.
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, INTSEC_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  FEATURE_RECORD* record = saved.feature;
  const tag_t part = saved.part;
  auto* p = static_cast<INTSEC_parms*>(FREC_ask_parms_of_frec(record));
  ASSERT_EQ(OM_vask_array_length(p, INTSEC_parms::lookup_tableAttId), 1);
  auto* entry = static_cast<INTSEC_lookup_table*>(OM_ask_pointer_elem(p, INTSEC_parms::lookup_tableAttId, 0));
  const std::vector<tag_t> curves = EntryCurves(entry);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(es_dcurve_ask_num_links(curves[0]), 1);
  // Five above the saved curve at z = 10. It is the one candidate, so the entry must keep its tag
  // and take the new height.
  const double a[3] = {0, 0, 15}, b[3] = {10, 0, 15};
  const tag_t moved = fixtures::line_entity(part, a, b);
  // The object and plane are taken from the entry as read back, so the match also shows that both
  // tags came through the file.
  ASSERT_EQ(UpdateEntry(record, INTSEC_parallel_planes, {{entry->input_entity, 1, moved}}, entry->input_entity,
                        entry->input_plane, 1),
            0);
  EXPECT_EQ(EntryCurves(entry), curves);
  double s[3];
  StartOf(curves[0], s);
  EXPECT_NEAR(s[2], 15.0, 1e-9);
  int error = -1;
  INTSEC_update_feature(record, &error);
  EXPECT_EQ(error, INTSEC_ERR_no_objects) << "planes that cut nothing";
  // The feature's inputs are unchanged, so its entries are not cleared first and the failed
  // sectioning leaves them alone; compare the edited feature above, whose entry goes because its
  // plane and object were replaced.
  EXPECT_EQ(EntryCurves(entry), curves) << "the curves are kept";
}

// Every plane kind read back: each feature of its class with its curves,
// updated in the reading process with their tags kept.
TEST(SectionFeatureReadBack, EveryPlaneKindInANewProcess) {
  const char* path = std::getenv(kSectionKindsReadBackFile);
  if (!path) GTEST_SKIP() << "run by SectionFeature.EveryPlaneKindSavedAndReadBack";
  INTSEC_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, INTSEC_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  // In the order of kPlaneKinds, because the index k is used for both.
  const int classes[4] = {Vorn::INTSEC_parallel_parms::ThisClassId, Vorn::INTSEC_selected_parms::ThisClassId,
                          Vorn::INTSEC_radial_parms::ThisClassId, Vorn::INTSEC_perpcrv_parms::ThisClassId};
  std::vector<FEATURE_RECORD*> found(4, nullptr);
  // The file is searched for each kind by its exact class, as the read helper returns a single
  // feature and the order of the objects in the file is not relied on.
  for (OM_object_t* o : Vorn::OM::FileObjects(saved.file)) {
    if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
    Vorn::FEATURE_PARMS* p = FREC_ask_parms(static_cast<FEATURE_RECORD*>(o));
    for (int k = 0; k < 4; ++k)
      if (p && p->GetClassId() == classes[k]) found[k] = static_cast<FEATURE_RECORD*>(o);
  }
  // Filled before the update, so the tags from the file can be compared with those after it.
  std::vector<std::vector<tag_t>> curves;
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(kPlaneKinds[k].what);
    ASSERT_NE(found[k], nullptr);
    int n = 0;
    tag_t* tags = nullptr;
    INTSEC_ask_curves(found[k], &n, &tags);
    curves.emplace_back(tags, tags + n);
    SM_free(tags);
    double total = 0;
    for (tag_t t : curves.back()) {
      total += fixtures::curve_length(t);
      EXPECT_EQ(es_dcurve_ask_num_links(t), 1);
    }
    EXPECT_NEAR(total, kPlaneKinds[k].length, 1e-6);
    // All four are logged during the loop and updated together after it, so the lengths above are
    // those that came with the file.
    UPDATE_log_object_to_update(found[k]);
  }
  ASSERT_EQ(UPDATE_do_update(), 0);
  for (int k = 0; k < 4; ++k) {
    int n = 0;
    tag_t* tags = nullptr;
    INTSEC_ask_curves(found[k], &n, &tags);
    EXPECT_EQ(std::vector<tag_t>(tags, tags + n), curves[k]) << kPlaneKinds[k].what;
    SM_free(tags);
  }
}

TEST_F(SectionFeature, EveryPlaneKindSavedAndReadBack) {
  // Fatal, because a file without one of the kinds would make the reading process fail for a
  // reason that belongs to creation.
  ASSERT_EQ(EveryPlaneKind().records.size(), 4u);
  // The process number in the name keeps runs that happen side by side from overwriting each
  // other's file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("intsec_kinds_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  // The part read stays open, with its block's kernel curves, until the
  // reading process ends: no leak check there.
  const int status = fixtures::run_tests_in_second_process("SectionFeatureReadBack.EveryPlaneKindInANewProcess",
                                                           kSectionKindsReadBackFile, path.string(), false);
  // Removed before the status is checked, so the file does not stay behind when the reading
  // process fails.
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

TEST_F(SectionFeature, SavedAndReadBackInANewProcess) {
  // Planes at z = 1010..1030, far from the line: they cut nothing.
  const OneEntry made = OneEntryRecord(1000);
  ASSERT_NE(made.record, nullptr);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("intsec_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  // Passes no last argument, unlike the test above, which turns the leak check off with false.
  const int status =
      fixtures::run_tests_in_second_process("SectionFeatureReadBack.InANewProcess", kSectionReadBackFile, path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

}  // namespace
