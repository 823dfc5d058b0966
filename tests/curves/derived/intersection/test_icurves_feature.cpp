// The intersection curves feature on a block: creation, edit and update
// keeping the curves' tags and order when the plane moves, the refused
// values, kernel failures on creation and update leaving the part as it
// was, and the feature saved and read back in a new process that updates it.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "curve_samples/optcrv_edge.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "curves/derived/intersection/icurves_data.h"
#include "curves/derived/section/intsec.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/es_dcurve.h"
#include "docshape/section.h"
#include "docutil/px.h"
#include "featurebase/ref_queries.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "featurebase/lists.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "featurebase/track_tables.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/second_process.h"
#include "icurves_test_support.h"
#include "fixtures/teardown_check.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "shapes/plane.h"
#include "reckon/reint.h"
#include "shapes/dplane.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vorn/ICURVES_parms.h"
#include "visual/display.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"
#include "ledger/ki.h"

extern char** environ;

using Vorn::FEATURE_RECORD;
using Vorn::ICURVES_parms;

namespace {

// Environment variable that carries the saved part's path to the second process. The reading test
// skips itself when it is not set, so an ordinary run of the whole suite passes over it.
const char* const kIcurvesReadBackFile = "ICURVES_READ_BACK_FILE";

using icurves_test::CurvesOf;
using icurves_test::EndsOf;
using icurves_test::RecordOf;
using icurves_test::TurnOf;

// Summed arc length checks a whole section with one number: the 100 x 60 x 40 block cut level
// gives 2 * (100 + 60) = 320. The sum is blind to order and direction, so tests that care about
// those compare tags or TurnOf as well.
double TotalLength(const std::vector<tag_t>& curves) {
  double sum = 0.0;
  for (tag_t c : curves) sum += OPTCRV_ask_arc_length(nullptr, c);
  return sum;
}

// Height of the curve's start point.
double HeightOf(tag_t curve) {
  Vorn::CurveRecord c(evcrvu(curve));
  double limits[2] = {0, 0}, p[3] = {0, 0, 0};
  // The record is tested before its limits are asked. A curve that cannot be evaluated comes back
  // as -1e9, far from every height used here, so the caller's EXPECT_NEAR fails instead of passing
  // on a plausible 0.
  if (!c || EVC_ask_curve_limits(c.get(), limits) != 0) return -1e9;
  evcrve(c.get(), 0, limits[0], p);
  return p[2];
}

// Pool blocks, transient objects and kernel entities as they were.
void ExpectHoldingsAsBefore(const fixtures::Holdings& before) {
  // The caller takes its snapshot before the operation, then deletes what the operation made and
  // carries out the logged deletions before calling this. Otherwise a legitimate copy or feature
  // would count as a leftover.
  const fixtures::Holdings after = fixtures::holdings();
  EXPECT_EQ(after.pool_blocks, before.pool_blocks);
  EXPECT_EQ(after.transient_objects, before.transient_objects);
  EXPECT_EQ(after.kernel_entities, before.kernel_entities);
}

int IcurvesFeatureCount(tag_t part) { return fixtures::feature_count(part, ICURVES_parms::ThisClassId); }

// Every kernel call of an update failing in turn: the feature's curves stay
// as they were.
void ExpectFailingUpdatesKeepTheCurves(tag_t feature) {
  // Tags and order are noted before the first failure and compared once after the last, so damage
  // done by an earlier round still shows at the end. The comparison covers the list of curves, not
  // their geometry.
  const std::vector<tag_t> curves = CurvesOf(feature);
  // The lambda hands back the error noted on the record rather than the return value of
  // UPDATE_do_update, so a round counts as failed by what the feature itself reports.
  const int failed = fixtures::fail_each_kernel_call([&] {
    UPDATE_log_object_to_update(RecordOf(feature));
    UPDATE_do_update();
    return FREC_ask_error(RecordOf(feature));
  });
  // Without a failed round the comparison below would prove nothing, because the injected failures
  // would never have reached the update.
  EXPECT_GT(failed, 0);
  EXPECT_EQ(CurvesOf(feature), curves);
}

// Fixture of the block tests. It offers two kinds of plane, and the choice matters:
// DatumFeaturePlaneZ makes a feature with a face reference, so the plane has a time stamp and can
// be a parent, while PlaneZ makes a bare datum plane that belongs to no feature and has no
// reference.
class IcurvesFeature : public icurves_test::BlockPart {
 protected:
  // A datum plane feature at height z with its face reference: its datum
  // plane entity, the record in *record when asked.
  tag_t DatumFeaturePlaneZ(double z, FEATURE_RECORD** record = nullptr) {
    // The frame lists three axes one after another and the last is the plane's normal, here +z. In
    // the same layout {0, 1, 0, 0, 0, 1, 1, 0, 0} gives a plane facing +x.
    const double o[3] = {0, 0, z}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    FEATURE_RECORD* datum = fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
    // The checks are EXPECT because an ASSERT cannot be used in a function that returns a value. A
    // failed datum is returned as 0, which callers test before going on.
    EXPECT_NE(datum, nullptr);
    EXPECT_NE(datum ? FREF_create_dplane_fref(datum) : nullptr, nullptr);
    if (record) *record = datum;
    return datum ? FREC_ask_body_eid_p(datum) : 0;
  }
  // A feature of a datum plane at z = 20 (in *plane when asked) and the block.
  tag_t BlockFeature(tag_t* plane = nullptr) {
    // The data record takes the addresses of these two locals, so it has to be used up by Create
    // before the function returns.
    tag_t at = PlaneZ(20), body = block.body_entity;
    ICURVES_data_t data = PlaneAgainstBlock(&at, &body);
    tag_t feature = 0;
    EXPECT_EQ(Create(&data, &feature), 0);
    if (plane) *plane = at;
    return feature;
  }
  tag_t PlaneZ(double z) {
    const double o[3] = {0, 0, z}, m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const tag_t t = DPLANE_create_doubles(part, 1, o, m);
    EXPECT_NE(t, 0u);
    return t;
  }
  // A record of the plane (set 1) against the block (set 2).
  ICURVES_data_t PlaneAgainstBlock(tag_t* plane, tag_t* body) {
    // Tests that need faces, two entities or a collector overwrite type_2, count_2 or collector_2
    // in the returned record before creating the feature.
    return icurves_test::PlaneAgainst(plane, body, ICURVES_bodies);
  }
  // A feature is handed to Keep only when the creation succeeded. Tests whose feature is deleted
  // on the way call ICURVES_create_feature directly, so that no tag of a deleted record is
  // registered.
  int Create(ICURVES_data_t* data, tag_t* feature) {
    const int code = ICURVES_create_feature(data, feature);
    if (code == 0) Keep(*feature);
    return code;
  }

};

TEST_F(IcurvesFeature, PlaneAgainstBlockKeepsItsCurvesWhenThePlaneMoves) {
  tag_t plane = 0;
  const tag_t feature = BlockFeature(&plane);
  ASSERT_NE(feature, 0u);
  const std::vector<tag_t> curves = CurvesOf(feature);
  ASSERT_EQ(curves.size(), 4u);
  EXPECT_NEAR(TotalLength(curves), 2 * (100 + 60), 1e-6);
  for (tag_t c : curves) {
    EXPECT_NEAR(HeightOf(c), 20, 1e-9);
    // One link means that the curve belongs to this feature alone; a plain curve has none.
    EXPECT_EQ(es_dcurve_ask_num_links(c), 1);
  }
  EXPECT_EQ(ICURVES_validate_frec(RecordOf(feature)), 0);
  EXPECT_TRUE(TRACK_table_exists(FREC_ask_parms(RecordOf(feature))));
  // The labelling starts from the tracked curves, each with its inputs: the
  // side face alone, as a datum plane of no feature has no reference.
  auto labeling = reinterpret_cast<FMI_ask_labeling_entites_f>(
      FMI_ask_callback("ask_labeling_entites", ICURVES_parms::ThisClassId, nullptr));
  ASSERT_NE(labeling, nullptr);
  int n = 0;
  unsigned* entities = nullptr;
  Vorn::OM::Set** sets = nullptr;
  ASSERT_EQ(labeling(RecordOf(feature), &n, &entities, &sets), 0);
  // The callback returns parallel arrays: sets[i] holds the inputs of entities[i], in the order of
  // the feature's curves. The caller owns both arrays and every set in them, so the sets are
  // deleted first and the arrays freed afterwards.
  EXPECT_EQ(std::vector<tag_t>(entities, entities + n), curves);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(OM_sizeof_set(sets[i]), 1) << i;
    OM_delete_object(sets[i]);
  }
  SM_free(entities);
  SM_free(sets);

  // The plane moves up: the same curves, in the same order, at the new height.
  const double up[3] = {0, 0, 30};
  // Moving the plane changes the plane alone. The test logs the feature itself, and the update
  // then recomputes the curves in place.
  ASSERT_EQ(DPLANE_set_point(plane, up), 0);
  UPDATE_log_object_to_update(RecordOf(feature));
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(CurvesOf(feature), curves);
  for (tag_t c : curves) EXPECT_NEAR(HeightOf(c), 30, 1e-9);

  // Moved off the block: the update fails and the curves are kept.
  const double off[3] = {0, 0, 90};
  // The block is 40 high, so a plane at z = 90 passes above it and there is nothing to cut.
  ASSERT_EQ(DPLANE_set_point(plane, off), 0);
  UPDATE_log_object_to_update(RecordOf(feature));
  // The return value is left unread here; the reason for the failure is looked up on the feature's
  // record.
  UPDATE_do_update();
  EXPECT_EQ(FREC_ask_error(RecordOf(feature)), ICURVES_ERR_no_intersection);
}

// Removing the parameters through the curve features' dispatch: the record
// goes, its curves stay as plain curves where they were.
TEST_F(IcurvesFeature, RemovedParametersLeavePlainCurves) {
  tag_t plane = PlaneZ(20), body = block.body_entity;
  ICURVES_data_t data = PlaneAgainstBlock(&plane, &body);
  tag_t feature = 0;
  ASSERT_EQ(ICURVES_create_feature(&data, &feature), 0);
  const std::vector<tag_t> curves = CurvesOf(feature);
  ASSERT_EQ(curves.size(), 4u);
  FEATURE_RECORD* record = RecordOf(feature);
  // The function takes an array of records, so the address of the single pointer serves as an
  // array of one. The record is deleted by the call and the pointer must not be used afterwards;
  // the feature's tag can still be looked up, and resolves to null.
  ASSERT_EQ(ECP_remove_parms(1, &record), 0);
  EXPECT_EQ(TAG_ask_pointer_of_tag(feature), nullptr);
  for (tag_t c : curves) {
    ASSERT_TRUE(RM_is_entity(c));
    EXPECT_EQ(es_dcurve_ask_num_links(c), 0);
    EXPECT_NEAR(HeightOf(c), 20, 1e-9);
  }
  EXPECT_NEAR(TotalLength(curves), 2 * (100 + 60), 1e-6);
  // The curves outlive their feature and now belong to nothing that would take them away, so the
  // test logs them for deletion itself.
  for (tag_t c : curves) UPDATE_log_entity_to_delete(c);
  UPDATE_do_update();
}

// Two datum planes: validation stretches the line across the block and
// removes the parameters, so the record goes and its line stays plain.
TEST_F(IcurvesFeature, TwoDatumPlanesValidateToAPlainLineAcrossThePart) {
  tag_t plane = PlaneZ(20);
  // This plane faces +x at x = 30. Together with the plane at z = 20 it gives a line along y
  // through (30, y, 20), which is why x and z are fixed below and y alone shows the stretch.
  const double o[3] = {30, 0, 0}, m[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  tag_t other = DPLANE_create_doubles(part, 1, o, m);
  ASSERT_NE(other, 0u);
  ICURVES_data_t data = icurves_test::PlaneAgainst(&plane, &other, ICURVES_datum_planes);
  tag_t feature = 0;
  ASSERT_EQ(ICURVES_create_feature(&data, &feature), 0);
  const std::vector<tag_t> curves = CurvesOf(feature);
  ASSERT_EQ(curves.size(), 1u);
  // A nonzero code is the expected outcome here. Validation reports the two planes and deletes the
  // record in the same call, so a pointer to the record taken earlier would dangle.
  EXPECT_EQ(ICURVES_validate_frec(RecordOf(feature)), ICURVES_ERR_two_datum_planes);
  EXPECT_EQ(TAG_ask_pointer_of_tag(feature), nullptr) << "the record is deleted";
  ASSERT_TRUE(RM_is_entity(curves[0]));
  EXPECT_EQ(es_dcurve_ask_num_links(curves[0]), 0);
  double ends[6] = {0, 0, 0, 0, 0, 0};
  ASSERT_EQ(ES_ask_coordinates_of_line(curves[0], ends), 0);
  // The start point lies in ends[0..2] and the end point in ends[3..5], so k and k + 2 are the x
  // and z of either end.
  for (int k : {0, 3}) {
    EXPECT_NEAR(ends[k], 30, 1e-9);
    EXPECT_NEAR(ends[k + 2], 20, 1e-9);
  }
  // Centred on the block, as long as its diagonal.
  const double diagonal = std::sqrt(100.0 * 100 + 60 * 60 + 40 * 40);
  // The diagonal is sqrt(10000 + 3600 + 1600), about 123.29. Centred at y = 30, half of the
  // block's 60, the line runs from about -31.64 to 91.64; the absolute value leaves its direction
  // open.
  EXPECT_NEAR(std::fabs(ends[4] - ends[1]), diagonal, 1e-6);
  EXPECT_NEAR((ends[1] + ends[4]) / 2, 30, 1e-6);
  EXPECT_EQ(IcurvesFeatureCount(part), 0);
  UPDATE_log_entity_to_delete(curves[0]);
  UPDATE_do_update();
}

TEST_F(IcurvesFeature, EditToAnotherPlaneAndReadBack) {
  tag_t plane = PlaneZ(20), body = block.body_entity;
  ICURVES_data_t data = PlaneAgainstBlock(&plane, &body);
  data.distance_tolerance = -0.02;  // stored as its size
  tag_t feature = 0;
  ASSERT_EQ(Create(&data, &feature), 0);
  const std::vector<tag_t> curves = CurvesOf(feature);
  ASSERT_EQ(curves.size(), 4u);

  ICURVES_data_t read;
  // The record is initialised before it is read into. The read allocates entities_1 and
  // entities_2, and the caller frees them.
  ICURVES_init_data(&read);
  ASSERT_EQ(ICURVES_read_parms(feature, &read), 0);
  EXPECT_DOUBLE_EQ(read.distance_tolerance, 0.02);
  EXPECT_EQ(read.type_1, ICURVES_datum_planes);
  ASSERT_EQ(read.count_1, 1);
  EXPECT_EQ(read.entities_1[0], plane);
  EXPECT_EQ(read.type_2, ICURVES_faces) << "the block's faces stand for it";
  EXPECT_EQ(read.count_2, 6);
  EXPECT_EQ(read.feature, feature);

  // Edited to a plane at z = 10: the curves of the same faces keep their tags.
  tag_t lower = PlaneZ(10);
  // The array that came from the read is edited in place and the same record goes back in, so
  // everything else, such as the six faces of set 2, stays as it was stored.
  read.entities_1[0] = lower;
  // This stores the new parameters and the update that follows computes the curves. Unlike after a
  // moved plane, the test logs nothing itself.
  ASSERT_EQ(ICURVES_update_feature(&read, feature), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(CurvesOf(feature), curves);
  for (tag_t c : curves) EXPECT_NEAR(HeightOf(c), 10, 1e-9);
  SM_free(read.entities_1);
  SM_free(read.entities_2);
}

TEST_F(IcurvesFeature, RefusedValuesLeaveNoFeature) {
  // A zero tag stands for a missing body: set 2 then has an entry but nothing usable in it.
  tag_t plane = PlaneZ(20), body = block.body_entity, none = 0;
  struct Case {
    const char* what;
    double tolerance;
    tag_t* set_2;
    int code;
  } cases[] = {
      {"zero tolerance", 0.0, &body, ICURVES_ERR_bad_tolerance},
      {"tolerance at 1e-11", 1e-11, &body, ICURVES_ERR_bad_tolerance},
      {"no body", 0.01, &none, ICURVES_ERR_no_usable_input},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fixtures::Holdings before = fixtures::holdings();
    ICURVES_data_t data = PlaneAgainstBlock(&plane, c.set_2);
    data.distance_tolerance = c.tolerance;
    // The tag starts at 1 so that the 0 expected afterwards proves that the refused creation
    // cleared it, not that it was never written.
    tag_t feature = 1;
    EXPECT_EQ(Create(&data, &feature), c.code);
    EXPECT_EQ(feature, 0u);
    EXPECT_EQ(IcurvesFeatureCount(part), 0);
    // The refusal must also give back what was allocated before the bad value was noticed. The
    // snapshot is taken inside the loop, so a leftover is charged to the case that made it.
    EXPECT_EQ(fixtures::holdings().pool_blocks, before.pool_blocks);
    EXPECT_EQ(fixtures::holdings().kernel_entities, before.kernel_entities);
  }
  // A plane off the block gives no curves: the creation fails whole.
  tag_t high = PlaneZ(90);
  // This input is well formed and fails later than the values above, in the computation itself: at
  // z = 90 the plane misses a block that is 40 high.
  ICURVES_data_t data = PlaneAgainstBlock(&high, &body);
  tag_t feature = 0;
  EXPECT_EQ(Create(&data, &feature), ICURVES_ERR_no_intersection);
  EXPECT_EQ(IcurvesFeatureCount(part), 0);
}

TEST_F(IcurvesFeature, RefitChoicesAreKeptAndReadBack) {
  struct Case {
    int method, maximum_degree, maximum_segments, degree, segments, minimum_degree, fit_method;
    logical advanced, align;
  } cases[] = {
      {2, 5, 3, 7, 1, 3, 0, false, false},  // rebuild: degree and segments
      {3, 6, 4, 5, 2, 2, 1, true, true},    // curve fit: every option
  };
  // Both refits make the block's four section lines.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    tag_t plane = PlaneZ(20), body = block.body_entity;
    ICURVES_data_t data = PlaneAgainstBlock(&plane, &body);
    // The fields of one case differ on purpose where they could be confused. In the rebuild row
    // the maximum degree is 5 and the degree 7, the maximum segments 3 and the segments 1, so a
    // swapped pair would read back wrong.
    data.refit_method = c.method;
    data.maximum_degree = c.maximum_degree;
    data.maximum_segments = c.maximum_segments;
    data.degree = c.degree;
    data.segments = c.segments;
    data.minimum_degree = c.minimum_degree;
    data.fit_method = c.fit_method;
    data.advanced_fit = c.advanced;
    data.align_shape = c.align;
    tag_t feature = 0;
    ASSERT_EQ(Create(&data, &feature), 0);
    EXPECT_EQ(CurvesOf(feature).size(), 4u);
    // Refitted curves are approximations, so length and height are compared more loosely here than
    // for the exact section lines of the other tests.
    EXPECT_NEAR(TotalLength(CurvesOf(feature)), 2 * (100 + 60), 1e-3);
    for (tag_t curve : CurvesOf(feature)) EXPECT_NEAR(HeightOf(curve), 20, 1e-6);
    ICURVES_data_t read;
    ICURVES_init_data(&read);
    ASSERT_EQ(ICURVES_read_parms(feature, &read), 0);
    // The two arrays can go before the comparisons because the fields checked below are plain
    // values inside the record.
    SM_free(read.entities_1);
    SM_free(read.entities_2);
    EXPECT_EQ(read.refit_method, c.method);
    EXPECT_EQ(read.maximum_degree, c.maximum_degree);
    EXPECT_EQ(read.maximum_segments, c.maximum_segments);
    // For method 2 the test asks nothing of the other options. The method and the two maxima above
    // are compared for both refits, and the remaining fields have to survive for method 3.
    if (c.method == 3) {
      EXPECT_EQ(read.degree, c.degree);
      EXPECT_EQ(read.segments, c.segments);
      EXPECT_EQ(read.minimum_degree, c.minimum_degree);
      EXPECT_EQ(read.fit_method, c.fit_method);
      EXPECT_EQ(read.advanced_fit, c.advanced);
      EXPECT_EQ(read.align_shape, c.align);
    }
    // An update refits the same curves.
    const std::vector<tag_t> curves = CurvesOf(feature);
    // The version stays as the creation left it and no input moves, so the update has to find the
    // same curves again from refitted geometry alone.
    UPDATE_log_object_to_update(RecordOf(feature));
    EXPECT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(CurvesOf(feature), curves);
  }
}

// The reinterpolation setting seen at an injected kernel failure.
KFP_reint_t g_seen_reinterpolation{};
// These are globals because the error handler is a plain function that receives the kernel's error
// and nothing of the test. The flag stays set once mode 4 has been seen and must be cleared before
// a new search.
bool g_seen_rebuild = false;
void NoteReinterpolation(const VX_ERROR_s* error) {
  // Errors other than the injected one are passed over, so a failure that the computation provokes
  // and handles itself cannot overwrite the captured setting.
  if (!error || error->code != fixtures::kInjectedKernelFailure) return;
  kfp_ask_reint_version(&g_seen_reinterpolation);
  if (g_seen_reinterpolation.ints[0] == 4) g_seen_rebuild = true;
}

// A rebuild refit sets the evaluator's reinterpolation to mode 4 with its
// degree and segments while the update computes; whichever kernel call
// fails, the caller's setting is back afterwards.
TEST_F(IcurvesFeature, TheUpdateSetsTheReinterpolationAndPutsItBack) {
  tag_t plane = PlaneZ(20), body = block.body_entity;
  ICURVES_data_t data = PlaneAgainstBlock(&plane, &body);
  data.refit_method = 2;
  data.maximum_degree = 5;
  data.maximum_segments = 3;
  tag_t feature = 0;
  ASSERT_EQ(Create(&data, &feature), 0);
  // The caller's setting is chosen to differ from the rebuild's in every value compared: mode 1
  // against 4, then 1 and 0 against 5 and 3, and tolerance 0.5 against 0.01. Whichever of the two
  // is in force can be told at a glance.
  const int callers[3] = {1, 1, 0};
  const double tolerance[2] = {0.5, 0.0};
  kfp_crv_reint_set(callers, tolerance);
  g_seen_rebuild = false;
  int failed = 0;
  // The failure is moved one kernel call further each round until it falls where the rebuild
  // setting is in force. The handler can look at the setting only at a failure, and 400 rounds
  // bound the search.
  for (int k = 1; k <= 400 && !g_seen_rebuild; ++k) {
    SCOPED_TRACE(k);
    UPDATE_log_object_to_update(RecordOf(feature));
    VXP_set_error_handler(NoteReinterpolation);
    VXT_fail_call(k, fixtures::kInjectedKernelFailure);
    const int code = UPDATE_do_update();
    // The injection is switched off and the regular handler put back before anything is checked,
    // so that the queries below and the next round's preparation do not run into the planted
    // failure.
    VXT_fail_call(0, 0);
    KI_install_error_handler();
    if (code != 0 || FREC_ask_error(RecordOf(feature)) != 0) ++failed;
    KFP_reint_t now{};
    kfp_ask_reint_version(&now);
    // Checked after every round, whether the update failed or not, because the setting has to be
    // restored on the error paths as well as on the normal one.
    EXPECT_EQ(now.ints[0], 1);
    EXPECT_EQ(now.ints[1], 1);
    EXPECT_EQ(now.ints[2], 0);
    EXPECT_EQ(now.reals[0], 0.5);
  }
  // If the flag were never set, the checks inside the loop would have watched failures outside the
  // rebuild only, and the captured values below would mean nothing.
  ASSERT_TRUE(g_seen_rebuild) << "no failing kernel call inside the computation";
  EXPECT_GT(failed, 0);
  EXPECT_EQ(g_seen_reinterpolation.ints[1], 5);
  EXPECT_EQ(g_seen_reinterpolation.ints[2], 3);
  EXPECT_DOUBLE_EQ(g_seen_reinterpolation.reals[0], 0.01);
  // The setting is not tied to this feature or part and would outlive the test, so it is put back
  // to zeros for whatever runs next.
  const int none[3] = {0, 0, 0};
  const double zero[2] = {0.0, 0.0};
  kfp_crv_reint_set(none, zero);
  // The feature recovers on a clean update.
  UPDATE_log_object_to_update(RecordOf(feature));
  EXPECT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(CurvesOf(feature).size(), 4u);
}

TEST_F(IcurvesFeature, DeletedParentsCheckAndCollectorContents) {
  tag_t plane = 0;
  const tag_t feature = BlockFeature(&plane);
  ASSERT_NE(feature, 0u);
  FEATURE_RECORD* record = RecordOf(feature);
  auto* p = static_cast<ICURVES_parms*>(FREC_ask_parms(record));
  // Runs the feature's own check and copies the texts out, because the messages belong to the
  // local control object and go with it.
  auto messages = [&] {
    Vorn::OM::OM_check_control_s control;
    FMI_invoke_check(record, &control);
    std::vector<std::string> out;
    for (const auto& m : control.messages) out.push_back(m.text);
    return out;
  };
  EXPECT_TRUE(messages().empty());
  // The plane goes as a parent: it leaves set 1 and stays itself.
  const int c = ICURVES_parms::ThisClassId;
  auto delete_with_parent =
      reinterpret_cast<FMI_delete_with_parent_f>(FMI_ask_callback("delete_with_parent", c, nullptr));
  ASSERT_NE(delete_with_parent, nullptr);
  Vorn::OM::Set* set = OM_create_tag_set();
  OM_insert_into_tag_set(set, plane);
  // Starts as true so that the false expected below proves that the callback wrote its answer.
  bool remove = true;
  // The third argument decides between asking and doing. With false the plane stays in plane1;
  // with true the same call takes it out.
  EXPECT_EQ(delete_with_parent(record, set, false, &remove), 0);
  EXPECT_FALSE(remove);
  EXPECT_EQ(OM_vask_array_length(p, ICURVES_parms::plane1AttId), 1) << "not asked: nothing changes";
  EXPECT_EQ(delete_with_parent(record, set, true, &remove), 0);
  OM_delete_object(set);
  // Set 1 can be held in either of two arrays: plane1 for a bare datum plane and frefs1 for
  // references. Both must be empty, which is the very state the check complains about next.
  EXPECT_EQ(OM_vask_array_length(p, ICURVES_parms::plane1AttId) + OM_vask_array_length(p, ICURVES_parms::frefs1AttId), 0);
  EXPECT_TRUE(DPLANE_is_dplane(plane));
  std::vector<std::string> found = messages();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].find("frefs1 and plane1 both are empty"), std::string::npos) << found[0];
  EXPECT_NE(found[0].find("INTERSECTION_CURVES"), std::string::npos) << found[0];
  // A collector's contents become the set's face references.
  auto populate =
      reinterpret_cast<FMI_populate_parms_from_sc_f>(FMI_ask_callback("populate_parms_from_sc", c, nullptr));
  ASSERT_NE(populate, nullptr);
  ASSERT_GT(OM_vask_array_length(p, ICURVES_parms::frefs2AttId), 0);
  unsigned int face_ref = OM_ask_pointer_elem(p, ICURVES_parms::frefs2AttId, 0)->GetTag();
  // No collector object is needed: the attribute id face_collector1AttId names the set to fill. A
  // face reference borrowed from set 2 lands in frefs1, which gives set 1 an input again and
  // silences the check.
  EXPECT_EQ(populate(record, nullptr, ICURVES_parms::face_collector1AttId, p, 1, &face_ref, 0, nullptr), 0);
  ASSERT_EQ(OM_vask_array_length(p, ICURVES_parms::frefs1AttId), 1);
  EXPECT_EQ(OM_ask_pointer_elem(p, ICURVES_parms::frefs1AttId, 0)->GetTag(), face_ref);
  EXPECT_TRUE(messages().empty());
}

TEST_F(IcurvesFeature, SectionCollectorsStandForTheirSets) {
  // Builds a collector in the test's part from tags. It returns a tag because the creation data
  // refers to collectors by tag; type_2 has to say separately what kind of input the collector
  // holds.
  auto collector_of = [&](std::vector<tag_t> inputs) {
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
    for (tag_t t : inputs) EXPECT_EQ(SC_collector_add_input(c, t), 0);
    return c->GetTag();
  };
  struct Case {
    const char* what;
    int type;
    std::vector<tag_t> inputs;
    size_t curves;
    double total;
    int read_type;
  } cases[] = {
      {"the body", ICURVES_bodies, {block.body_entity}, 4, 2 * (100 + 60), ICURVES_bodies},
      {"two faces", ICURVES_faces, {block.face("front")->GetTag(), block.face("back")->GetTag()}, 2, 200, ICURVES_faces},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tag_t plane = PlaneZ(20), none = 0;
    // Set 2 gets an empty entity on purpose, so the curves can come from the collector alone. The
    // front and back faces are 100 wide each and give 200; the whole body gives 320.
    ICURVES_data_t data = PlaneAgainstBlock(&plane, &none);
    data.type_2 = c.type;
    data.collector_2 = collector_of(c.inputs);
    tag_t feature = 0;
    ASSERT_EQ(Create(&data, &feature), 0);
    EXPECT_EQ(CurvesOf(feature).size(), c.curves);
    EXPECT_NEAR(TotalLength(CurvesOf(feature)), c.total, 1e-6);
    // Both start at 1 so that the 0 for the unused first collector is seen to be written.
    tag_t collectors[2] = {1, 1};
    ICURVES_ask_collectors(feature, collectors);
    EXPECT_EQ(collectors[0], 0u);
    EXPECT_EQ(collectors[1], data.collector_2);
    ICURVES_data_t read;
    ICURVES_init_data(&read);
    ASSERT_EQ(ICURVES_read_parms(feature, &read), 0);
    EXPECT_EQ(read.type_2, c.read_type);
    EXPECT_EQ(read.collector_2, data.collector_2);
    // A body given through a collector reads back as that one body. The same block given directly
    // without a body reference is held by its faces and reads back as six of them.
    if (c.read_type == ICURVES_bodies) {
      ASSERT_EQ(read.count_2, 1);
      EXPECT_EQ(read.entities_2[0], block.body_entity);
    } else {
      EXPECT_EQ(read.count_2, 2);
    }
    SM_free(read.entities_1);
    SM_free(read.entities_2);
  }
}

TEST_F(IcurvesFeature, FaceReferencesConvertIntoACollector) {
  tag_t plane = PlaneZ(20);
  tag_t faces[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    int face = 0;
    // The reference first yields the kernel's face and pxlook then yields the tag of that face,
    // which is what the entity arrays of the creation data take.
    FREF_ask_face_of_fref_1(block.face(i == 0 ? "left" : "right"), 0, 0, &face);
    faces[i] = pxlook(face);
    ASSERT_NE(faces[i], 0u);
  }
  ICURVES_data_t data = PlaneAgainstBlock(&plane, faces);
  data.type_2 = ICURVES_faces;
  data.count_2 = 2;
  tag_t feature = 0;
  ASSERT_EQ(Create(&data, &feature), 0);
  ASSERT_EQ(CurvesOf(feature).size(), 2u);
  const std::vector<tag_t> curves = CurvesOf(feature);
  // Conversion moves the set from single references into a collector without being asked to
  // compute. The update below must then recognise the same two faces and keep the tags of the
  // curves made before.
  EXPECT_EQ(ICURVES_convert_to_collector(RecordOf(feature)), 0);
  tag_t collectors[2] = {0, 0};
  ICURVES_ask_collectors(feature, collectors);
  ASSERT_NE(collectors[1], 0u);
  int n = 0;
  tag_t* inputs = nullptr;
  SC_collector_ask_inputs(static_cast<Vorn::SC_collector*>(TAG_ask_pointer_of_tag(collectors[1])), &n, &inputs);
  EXPECT_EQ(n, 2);
  SM_free(inputs);
  UPDATE_log_object_to_update(RecordOf(feature));
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(CurvesOf(feature), curves);
  // The left and right faces are 60 wide, so the two lines make 120.
  EXPECT_NEAR(TotalLength(CurvesOf(feature)), 2 * 60, 1e-6);
}

// Two blocks side by side: a plane cuts their front faces in two lines that
// meet end to end in line. With both optimisation factors set they come
// back as one curve; the factors are stored, read back and rolled back with
// the parameters by an undo mark.
TEST_F(IcurvesFeature, NeighboursInLineMergeWhenTheFactorsAreSet) {
  fixtures::Placement at;
  // The second block starts where the first ends: along the front faces the lines run from x = 0
  // to 100 and from 100 to 200, both at y = 0 and z = 20. They share a point and a direction, so
  // they can merge.
  at.origin[0] = 100;
  const fixtures::ReferencedBody next =
      fixtures::reference_body(fixtures::make_block(100, 60, 40, fixtures::kMillimetre, at));
  tag_t faces[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    int face = 0;
    FREF_ask_face_of_fref_1((i == 0 ? block : next).faces.at("front"), 0, 0, &face);
    faces[i] = pxlook(face);
    ASSERT_NE(faces[i], 0u);
  }
  struct Case {
    const char* what;
    double distance_factor, angle_factor;
    size_t curves;
    double stored[2];
  } cases[] = {
      {"no factors", 0.0, 0.0, 2, {0.0, 0.0}},
      {"one factor only", 1.0, 0.0, 2, {0.0, 0.0}},
      {"both factors", 2.0, 3.0, 1, {2.0, 3.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tag_t plane = PlaneZ(20);
    ICURVES_data_t data = PlaneAgainstBlock(&plane, faces);
    data.type_2 = ICURVES_faces;
    data.count_2 = 2;
    data.distance_tolerance_factor = c.distance_factor;
    data.angle_tolerance_factor = c.angle_factor;
    tag_t feature = 0;
    ASSERT_EQ(Create(&data, &feature), 0);
    const std::vector<tag_t> curves = CurvesOf(feature);
    // A single factor counts as none: it gives two curves and is stored as 0, 0. Merging changes
    // the number of curves but never the length, which stays 200 in each case.
    EXPECT_EQ(curves.size(), c.curves);
    EXPECT_NEAR(TotalLength(curves), 200, 1e-6);
    for (tag_t curve : curves) EXPECT_NEAR(HeightOf(curve), 20, 1e-9);
    ICURVES_data_t read;
    ICURVES_init_data(&read);
    ASSERT_EQ(ICURVES_read_parms(feature, &read), 0);
    EXPECT_DOUBLE_EQ(read.distance_tolerance_factor, c.stored[0]);
    EXPECT_DOUBLE_EQ(read.angle_tolerance_factor, c.stored[1]);
    SM_free(read.entities_1);
    SM_free(read.entities_2);
    // The update keeps the merged curve.
    UPDATE_log_object_to_update(RecordOf(feature));
    ASSERT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(CurvesOf(feature), curves);
  }

  // An edit that sets the factors on a feature without them, rolled back.
  tag_t plane = PlaneZ(20);
  ICURVES_data_t data = PlaneAgainstBlock(&plane, faces);
  data.type_2 = ICURVES_faces;
  data.count_2 = 2;
  tag_t feature = 0;
  ASSERT_EQ(Create(&data, &feature), 0);
  auto* p = static_cast<ICURVES_parms*>(FREC_ask_parms(RecordOf(feature)));
  // The factors live in an object of their own beside the parameters. Null here means that none
  // was made, so the undo below has to remove that object again and not just zero its numbers.
  ASSERT_EQ(p->GetOptimizationData(false), nullptr);
  // The mark is set before the edit so that the undo covers both the new factors and the merged
  // curve the update made from them.
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "factors", nullptr);
  ASSERT_NE(mark, 0);
  data.distance_tolerance_factor = 1.0;
  data.angle_tolerance_factor = 1.0;
  ASSERT_EQ(ICURVES_update_feature(&data, feature), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(CurvesOf(feature).size(), 1u);
  ASSERT_NE(p->GetOptimizationData(false), nullptr);
  // The same p is read before and after, so the undo has to restore the parameters object in
  // place: the optimisation object is gone and the two separate curves are back.
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "factors"), 0);
  EXPECT_EQ(UNDO_WB_delete_mark(mark, "factors"), 0);
  EXPECT_EQ(p->GetOptimizationData(false), nullptr);
  EXPECT_EQ(CurvesOf(feature).size(), 2u);
}

TEST_F(IcurvesFeature, EveryMatchingRoadKeepsTheCurvesWhenThePlaneMoves) {
  struct Case {
    const char* road;
    int version;
  } cases[] = {{"key-based", 0x400}, {"key-based, greedy", 0x400 | 0x10000}, {"legacy", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    tag_t plane = PlaneZ(20), body = block.body_entity;
    ICURVES_data_t data = PlaneAgainstBlock(&plane, &body);
    tag_t feature = 0;
    ASSERT_EQ(Create(&data, &feature), 0);
    // The version on the record selects how new curves are matched to old ones. It is changed
    // after the creation, so the four curves start out the same in each case and only the updates
    // go along the road under test.
    OM_set_int(RecordOf(feature), FEATURE_RECORD::versionAttId, c.version);
    const std::vector<tag_t> curves = CurvesOf(feature);
    ASSERT_EQ(curves.size(), 4u);
    // Two moves are made because the second update has to match against the tracking table that
    // the first one rebuilt. A road that lost its table would pass at 30 and fail at 10.
    for (double z : {30.0, 10.0}) {
      const double at[3] = {0, 0, z};
      ASSERT_EQ(DPLANE_set_point(plane, at), 0);
      UPDATE_log_object_to_update(RecordOf(feature));
      ASSERT_EQ(UPDATE_do_update(), 0);
      EXPECT_EQ(CurvesOf(feature), curves) << z;
      for (tag_t curve : curves) EXPECT_NEAR(HeightOf(curve), z, 1e-9);
      EXPECT_TRUE(TRACK_table_exists(FREC_ask_parms(RecordOf(feature))));
    }
  }
}

TEST_F(IcurvesFeature, TwoCurvesOfOneKeyPairByDistanceOnlyInNewerFeatures) {
  // Two previous curves tracked under one key (the front and back lines) and
  // two new lines under it, the first near the back line: the greedy road
  // pairs by distance, the older one by position.
  struct Case {
    int version;
    bool by_distance;
  } cases[] = {{0x400, false}, {0x400 | 0x10000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    tag_t plane = PlaneZ(20), body = block.body_entity;
    ICURVES_data_t data = PlaneAgainstBlock(&plane, &body);
    tag_t feature = 0;
    ASSERT_EQ(Create(&data, &feature), 0);
    FEATURE_RECORD* record = RecordOf(feature);
    OM_set_int(record, FEATURE_RECORD::versionAttId, c.version);
    tag_t front = 0, back = 0;
    for (tag_t curve : CurvesOf(feature)) {
      Vorn::CurveRecord r(evcrvu(curve));
      double limits[2] = {0, 0}, mid[3] = {0, 0, 0};
      ASSERT_EQ(EVC_ask_curve_limits(r.get(), limits), 0);
      evcrve(r.get(), 0, 0.5 * (limits[0] + limits[1]), mid);
      // The curves are told apart by their middles: (50, 0) is the front line and (50, 60) the
      // back line. The left and right lines have their middles at x = 0 and 100 and match neither.
      if (std::fabs(mid[0] - 50) < 1e-6 && std::fabs(mid[1]) < 1e-6) front = curve;
      if (std::fabs(mid[0] - 50) < 1e-6 && std::fabs(mid[1] - 60) < 1e-6) back = curve;
    }
    ASSERT_NE(front, 0u);
    ASSERT_NE(back, 0u);
    Vorn::CM_reference* key[2] = {block.face("left"), block.face("right")};
    auto* p = FREC_ask_parms(record);
    // The table of the creation goes first, or its own keys would remain beside the artificial
    // one. Both curves are then entered under one key, front before back, and that order is what
    // pairing by position follows.
    TRACK_delete_table(p);
    const tag_t k[2] = {key[0]->GetTag(), key[1]->GetTag()};
    TRACK_add_to_table(p, 2, k, front);
    TRACK_add_to_table(p, 2, k, back);
    // The first new line lies 1 above the old back line and 60 away in y from the front one; the
    // second lies 2 above the front line. By distance the result is back, front; by position it is
    // front, back.
    const double near_back[6] = {0, 60, 21, 100, 60, 21}, near_front[6] = {0, 0, 22, 100, 0, 22};
    tag_t lines[2] = {0, 0};
    ASSERT_EQ(ES_create_line_in_part(part, near_back, &lines[0]), 0);
    ASSERT_EQ(ES_create_line_in_part(part, near_front, &lines[1]), 0);
    Vorn::CM_reference* refs1[2] = {key[0], key[0]};
    Vorn::CM_reference* refs2[2] = {key[1], key[1]};
    tag_t* mapped = nullptr;
    // The call writes the surviving tags over the entries of lines and also returns them in an
    // array that the caller frees. The old curves take the new geometry, so the new lines' own
    // tags are no longer in use afterwards.
    ASSERT_EQ(ICURVES_map_int_curves(record, 2, refs1, refs2, lines, false, true, &mapped), 0);
    ASSERT_NE(mapped, nullptr);
    const std::vector<tag_t> expected = c.by_distance ? std::vector<tag_t>{back, front} : std::vector<tag_t>{front, back};
    EXPECT_EQ(std::vector<tag_t>(lines, lines + 2), expected);
    EXPECT_EQ(std::vector<tag_t>(mapped, mapped + 2), expected);
    SM_free(mapped);
    // Whichever old curve is chosen, the first slot has the first new line's height 21 and the
    // second slot 22. This shows that the geometry follows the slot while the tags follow the
    // pairing.
    EXPECT_NEAR(HeightOf(expected[0]), 21, 1e-9);
    EXPECT_NEAR(HeightOf(expected[1]), 22, 1e-9);
    int n = 0;
    tag_t* tracked = nullptr;
    TRACK_ask_tracked_tags(p, 2, k, &n, &tracked);
    EXPECT_EQ(n, 2) << "the rebuilt table tracks both under the key";
    SM_free(tracked);
    UPDATE_do_update();
  }
}

TEST_F(IcurvesFeature, SameCurveTestTurnsARunningBackCurve) {
  struct Case {
    double ends[6];
    int same;
    bool reversed;
  } cases[] = {
      {{0, 0, 0, 10, 0, 0}, 1, false},
      {{10, 0, 0, 0, 0, 0}, 1, true},
      {{0, 0, 0, 10, 1, 0}, 0, false},
  };
  // Each case is compared with this line from x = 0 to 10. The second case is the same line drawn
  // backwards, and the third ends 1 aside in y and so is a different curve.
  const double base[6] = {0, 0, 0, 10, 0, 0};
  tag_t a = 0;
  ASSERT_EQ(ES_create_line_in_part(part, base, &a), 0);
  for (const Case& c : cases) {
    tag_t b = 0;
    ASSERT_EQ(ES_create_line_in_part(part, c.ends, &b), 0);
    int same = -1;
    // The test has a side effect: when the second curve runs against the first, it is turned in
    // place. For the line drawn from 10 to 0 the start read below is therefore 0, while the first
    // curve stays as the reference for all cases.
    EXPECT_EQ(INTSEC_same_curve(static_cast<int>(a), static_cast<int>(b), &same), 0);
    EXPECT_EQ(same, c.same);
    Vorn::CurveRecord r(evcrvu(b));
    double limits[2] = {0, 0}, start[3] = {0, 0, 0};
    ASSERT_EQ(EVC_ask_curve_limits(r.get(), limits), 0);
    evcrve(r.get(), 0, limits[0], start);
    EXPECT_NEAR(start[0], c.reversed ? 0.0 : c.ends[0], 1e-12);
    UPDATE_log_entity_to_delete(b);
  }
  UPDATE_log_entity_to_delete(a);
  UPDATE_do_update();
}

TEST_F(IcurvesFeature, AnInputFeatureMovedAfterItFailsTheTimeStampCheck) {
  FEATURE_RECORD* datum = nullptr;
  // The plane must come from a datum plane feature here: a bare datum plane has no record whose
  // time stamp could be compared with this feature's.
  tag_t plane = DatumFeaturePlaneZ(20, &datum), body = block.body_entity;
  ASSERT_NE(plane, 0u);
  ICURVES_data_t data = PlaneAgainstBlock(&plane, &body);
  tag_t feature = 0;
  ASSERT_EQ(Create(&data, &feature), 0);
  EXPECT_EQ(CurvesOf(feature).size(), 4u);
  // An update in the proper order has to succeed first. The error found later can then be put down
  // to the new time stamp, as nothing else has changed.
  UPDATE_log_object_to_update(RecordOf(feature));
  EXPECT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(FREC_ask_error(RecordOf(feature)), 0);
  // The datum plane's feature now comes after the intersection curves.
  FREC_set_time_stamp(datum);
  UPDATE_log_object_to_update(RecordOf(feature));
  UPDATE_do_update();
  EXPECT_EQ(FREC_ask_error(RecordOf(feature)), ICURVES_ERR_timestamp);
  EXPECT_EQ(CurvesOf(feature).size(), 4u) << "the curves stay";
}

TEST_F(IcurvesFeature, CurvesRunAlongTheCrossOfTheNormalsOrAllReversedInNewerFeatures) {
  tag_t plane = DatumFeaturePlaneZ(20), body = block.body_entity;
  ASSERT_NE(plane, 0u);
  ICURVES_data_t data = PlaneAgainstBlock(&plane, &body);
  tag_t feature = 0;
  ASSERT_EQ(Create(&data, &feature), 0);
  // Key-based road: the plane's normal (+z) across each side's outward
  // normal, so the four lines run anticlockwise.
  const std::vector<tag_t> curves = CurvesOf(feature);
  ASSERT_EQ(curves.size(), 4u);
  // For the front face, with outward normal -y, the cross +z x -y is +x, and for the right face +z
  // x +x is +y. Going on round the block gives an anticlockwise loop seen from above.
  for (tag_t c : curves) EXPECT_EQ(TurnOf(c), 1);

  // The computation's own directions, for the report-set road: no edge
  // reported and a plane set first, so every curve is reversed.
  std::vector<int> faces;
  for (const char* name : {"front", "back", "left", "right", "top", "bottom"}) faces.push_back(block.kernel.face(name));
  ICURVES_update_data_t update;
  ICURVES_init_update_data(&update);
  update.distance_tolerance = 0.01;
  update.type_1 = ICURVES_datum_planes;
  update.count_1 = 1;
  update.planes_1 = &plane;
  update.type_2 = ICURVES_faces;
  update.count_2 = static_cast<int>(faces.size());
  // The computation takes the kernel's own faces instead of references. The top and bottom faces
  // are passed too, but a plane at z = 20 does not cut them, so four curves are still expected.
  update.entities_2 = faces.data();
  int n = 0;
  Vorn::CM_reference **r1 = nullptr, **r2 = nullptr;
  unsigned* raw = nullptr;
  // Called directly, the computation returns curves that no feature owns, before any matching or
  // orientation by the feature. Their turns are noted while they exist and compared by index with
  // the feature's curves further down.
  ICURVES_create_icurves(&update, &n, &r1, &r2, &raw, nullptr);
  ASSERT_EQ(n, 4);
  std::vector<int> raw_turns;
  for (int i = 0; i < n; ++i) raw_turns.push_back(TurnOf(raw[i]));
  for (int i = 0; i < n; ++i) {
    // The free function takes the address of a tag, so a local copy is passed. The three arrays
    // are freed separately after the curves.
    tag_t c = raw[i];
    EVM_free_wb_curve(&c);
  }
  SM_free(r1);
  SM_free(r2);
  SM_free(raw);
  OM_set_int(RecordOf(feature), FEATURE_RECORD::versionAttId, 0x400 | 0x10000);
  UPDATE_log_object_to_update(RecordOf(feature));
  ASSERT_EQ(UPDATE_do_update(), 0);
  const std::vector<tag_t> after = CurvesOf(feature);
  ASSERT_EQ(after.size(), 4u);
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(TurnOf(after[i]), -raw_turns[i]) << i;
}

// A datum plane touching a cylinder's side along a line: the inputs'
// normals are parallel there, so a newer feature turns the plane's normal by
// the angle tolerance about the direction they are expected to run along
// (+z here: the plane's point lies off the cylinder's in y) and the line
// runs down for a positive tolerance, up for a negative one.
TEST_F(IcurvesFeature, TouchingInputsAreTurnedByTheAngleTolerance) {
  fixtures::Placement at;
  at.origin[0] = 200;
  const fixtures::ReferencedBody cylinder =
      fixtures::reference_body(fixtures::make_cylinder(10, 40, fixtures::kMillimetre, at));
  // The cylinder's axis stands at x = 200 with radius 10, so a plane facing +x at x = 210 touches
  // it along one vertical line. The frame's last three numbers are that normal.
  const double o[3] = {210, -50, 20}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  struct Case {
    double angle;
    bool down;
  } cases[] = {{0.5, true}, {-0.5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    FEATURE_RECORD* datum =
        fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
    ASSERT_NE(datum, nullptr);
    ASSERT_NE(FREF_create_dplane_fref(datum), nullptr);
    tag_t plane = FREC_ask_body_eid_p(datum), body = cylinder.body_entity;
    ICURVES_data_t data = PlaneAgainstBlock(&plane, &body);
    data.angle_tolerance = c.angle;
    tag_t feature = 0;
    ASSERT_EQ(Create(&data, &feature), 0);
    ASSERT_EQ(CurvesOf(feature).size(), 1u);
    // Normals at the curve's middle (0x4000).
    OM_set_int(RecordOf(feature), FEATURE_RECORD::versionAttId, 0x400 | 0x4000 | 0x10000);
    // The second pass starts from a curve that is already oriented. An orientation that merely
    // flipped the existing curve would pass once and be undone by the second update.
    for (int pass = 0; pass < 2; ++pass) {
      UPDATE_log_object_to_update(RecordOf(feature));
      ASSERT_EQ(UPDATE_do_update(), 0);
      const std::vector<tag_t> curves = CurvesOf(feature);
      ASSERT_EQ(curves.size(), 1u);
      double s[3], e[3];
      EndsOf(curves[0], s, e);
      EXPECT_NEAR(s[0], 210, 1e-6);
      EXPECT_NEAR(std::fabs(e[2] - s[2]), 40, 1e-6);
      // The line spans the cylinder's height of 40 either way, so the sign of e[2] - s[2] is what
      // tells the two angles apart: 0.5 runs down and -0.5 runs up.
      EXPECT_EQ(e[2] < s[2], c.down) << "pass " << pass;
    }
    if (c.angle < 0) continue;
    // The orientation's queries among the failing calls.
    ExpectFailingUpdatesKeepTheCurves(feature);
  }
}

TEST_F(IcurvesFeature, ACopyComputesCurvesOfItsOwn) {
  const tag_t feature = BlockFeature();
  ASSERT_NE(feature, 0u);
  const std::vector<tag_t> curves = CurvesOf(feature);
  Vorn::CMCP_closure closure;
  FEATURE_RECORD* copy = nullptr;
  // The closure is empty, so no input is mapped to another one and the copy works on the same
  // plane and block as its source.
  ASSERT_EQ(CMCP_copy_feature(RecordOf(feature), &closure, &copy), 0);
  ASSERT_NE(copy, nullptr);
  const std::vector<tag_t> copied = CurvesOf(copy->GetTag());
  ASSERT_EQ(copied.size(), 4u);
  for (tag_t c : copied) {
    // The copy cuts the same inputs and its curves coincide with the source's, so sharing can be
    // seen from the tags but not from the geometry.
    EXPECT_FALSE(std::find(curves.begin(), curves.end(), c) != curves.end()) << "a curve of the source";
    EXPECT_EQ(es_dcurve_ask_num_links(c), 1);
  }
  EXPECT_NEAR(TotalLength(copied), 2 * (100 + 60), 1e-6);
  EXPECT_EQ(CurvesOf(feature), curves);
  // The copy was never handed to Keep, so the test deletes it and then carries out the logged
  // deletions.
  CM_delete_frec(copy);
  UPDATE_do_delete_no_update();
}

// Every kernel call of a copy failing in turn: a copy that fails leaves no
// curve, kernel entity or pool block behind and its source keeps its curves.
TEST_F(IcurvesFeature, KernelFailuresOnCopyLeaveNothingBehind) {
  const tag_t feature = BlockFeature();
  ASSERT_NE(feature, 0u);
  const std::vector<tag_t> curves = CurvesOf(feature);
  ASSERT_EQ(curves.size(), 4u);
  // A clean copy is run once to count its kernel calls, which bounds the rounds below. An ASSERT
  // inside the lambda leaves the lambda alone, so the count is tested separately afterwards.
  const long calls = fixtures::count_kernel_calls([&] {
    Vorn::CMCP_closure closure;
    FEATURE_RECORD* copy = nullptr;
    ASSERT_EQ(CMCP_copy_feature(RecordOf(feature), &closure, &copy), 0);
    CM_delete_frec(copy);
    UPDATE_do_delete_no_update();
  });
  ASSERT_GT(calls, 0);
  fixtures::Holdings before{};
  int failed = 0, code = 0;
  FEATURE_RECORD* copy = nullptr;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, [&](long) { before = fixtures::holdings(); },
      [&] {
        Vorn::CMCP_closure closure;
        // Cleared in every round, so that a failed copy cannot leave the previous round's deleted
        // record in the pointer.
        copy = nullptr;
        code = CMCP_copy_feature(RecordOf(feature), &closure, &copy);
      },
      [&](long) {
        // An injected failure does not have to fail the copy. When the copy still succeeds it must
        // have all four curves, and it is deleted so that both outcomes end in the same state.
        if (code == 0) {
          EXPECT_EQ(CurvesOf(copy->GetTag()).size(), 4u);
          CM_delete_frec(copy);
        } else {
          ++failed;
        }
        // Deletions are only logged until this call. It has to come before the holdings are
        // compared, or objects waiting to be deleted would count as left behind.
        UPDATE_do_delete_no_update();
        EXPECT_EQ(CurvesOf(feature), curves);
        ExpectHoldingsAsBefore(before);
      });
  EXPECT_GT(failed, 0);
}

// A smart plane object against the block: the feature's expressions are
// the plane's offset; highlighting and children cover every curve; after a
// load, curves that lost their link to the feature get it back.
TEST_F(IcurvesFeature, PlaneObjectExpressionsHighlightChildrenAndPostLoad) {
  const double o[3] = {0, 0, 10}, m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXP_expression_t* offset = Exp("10");
  ASSERT_NE(offset, nullptr);
  tag_t plane = PLANE_create_smart(part, 1, Vorn::PLANE_CONSTR_parmsClassId, o, m, 5,
                                   OM_ask_object_tag(offset), false);
  ASSERT_NE(plane, 0u);
  tag_t body = block.body_entity;
  ICURVES_data_t data = PlaneAgainstBlock(&plane, &body);
  data.type_1 = ICURVES_planes;
  tag_t feature = 0;
  ASSERT_EQ(Create(&data, &feature), 0);
  FEATURE_RECORD* record = RecordOf(feature);
  const std::vector<tag_t> curves = CurvesOf(feature);
  ASSERT_EQ(curves.size(), 4u);

  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = 0;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(record, ICURVES_parms::ThisClassId, &exps, &names, &count), 0);
  ASSERT_EQ(count, 1);
  // The entry is the plane's own expression and not a copy, so the arrays and the name strings are
  // freed while the expression itself is left alone.
  EXPECT_EQ(exps[0], offset);
  EXPECT_STREQ(names[0], "Plane Offset");
  for (int i = 0; i < count; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);

  for (const bool on : {true, false}) {
    ASSERT_EQ(FMI_invoke_highlight(record, on), 0);
    for (tag_t c : curves) EXPECT_EQ(DISP_TEST_is_highlighted(c), on);
  }
  Vorn::OM::Set* children = nullptr;
  ASSERT_EQ(FMI_invoke_ask_rm_children(record, &children), 0);
  ASSERT_NE(children, nullptr);
  for (tag_t c : curves) EXPECT_TRUE(OM_is_member_of_set(children, c));
  OM_delete_object(children);

  // One of the four links is removed to imitate a curve that arrives without it. After the
  // callback every curve has exactly one link, so the missing one was made and the other three
  // were not doubled.
  es_dcurve_delete_link_rec(curves[1]);
  ASSERT_EQ(es_dcurve_ask_num_links(curves[1]), 0);
  auto post_load =
      reinterpret_cast<FMI_post_load_f>(FMI_ask_callback("post_load", ICURVES_parms::ThisClassId, nullptr));
  ASSERT_NE(post_load, nullptr);
  ASSERT_EQ(post_load(record, 0), 0);
  for (tag_t c : curves) {
    ASSERT_EQ(es_dcurve_ask_num_links(c), 1);
    EXPECT_EQ(es_dcurve_ask_link_rec(c, 0), record);
  }
}

TEST_F(IcurvesFeature, DeletedLinksReplacedParentsAndDialogParents) {
  tag_t plane = DatumFeaturePlaneZ(20), none = 0;
  ASSERT_NE(plane, 0u);
  Vorn::SC_collector* collector = Vorn::SC_collectorFactory::object(part);
  ASSERT_EQ(SC_collector_add_input(collector, block.face("front")->GetTag()), 0);
  ICURVES_data_t data = PlaneAgainstBlock(&plane, &none);
  data.type_2 = ICURVES_faces;
  data.collector_2 = collector->GetTag();
  tag_t feature = 0;
  ASSERT_EQ(Create(&data, &feature), 0);
  FEATURE_RECORD* record = RecordOf(feature);
  auto* p = static_cast<ICURVES_parms*>(FREC_ask_parms(record));
  ASSERT_EQ(CurvesOf(feature).size(), 1u);

  // The dialog's parents: the datum plane, then the collector.
  CMCP_parent_select_c* parents = nullptr;
  int count = 0;
  // The list comes in the order of the sets: the plane of set 1 first, then set 2 with its
  // collector as one entry, not as the faces inside it.
  ASSERT_EQ(FMI_invoke_ui_parents(record, &parents, &count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(parents[0].tag, plane);
  EXPECT_STREQ(parents[0].label, "Datum Plane");
  EXPECT_EQ(parents[1].tag, collector->GetTag());
  EXPECT_STREQ(parents[1].label, "Face");
  EXPECT_EQ(parents[1].selection[0], 32895);
  CMCP_free_cmcp_parent_select_array(parents, count);

  // The collector's face: the front face, its middle and outward direction.
  auto imported = reinterpret_cast<FMI_ask_imp_collector_entity_f>(
      FMI_ask_callback("ask_imp_collector_entity", ICURVES_parms::ThisClassId, nullptr));
  ASSERT_NE(imported, nullptr);
  tag_t face = 0;
  double point[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
  EXPECT_EQ(imported(record, collector->GetTag(), &face, point, direction), 0);
  EXPECT_NE(face, 0u);
  // The front face lies at y = 0, so that coordinate is fixed. The direction is compared by size
  // only, which leaves its sign open.
  EXPECT_NEAR(point[1], 0, 1e-9);
  EXPECT_NEAR(std::fabs(direction[1]), 1, 1e-9);

  // Deleted links: the collector among the deleted objects takes the
  // feature along; without deleting nothing of the feature changes.
  Vorn::OM::Set* deleted = OM_create_tag_set();
  OM_insert_into_tag_set(deleted, collector->GetTag());
  OM_insert_into_tag_set(deleted, block.face("front")->GetTag());
  // With false the call only reports: the feature's tag is added to the deleted set, while frefs2
  // still has its entry. With true it drops the reference, leaving set 2 without faces.
  EXPECT_EQ(FMI_invoke_process_delete_links(record, false, deleted), 0);
  EXPECT_TRUE(OM_is_member_of_set(deleted, feature));
  EXPECT_EQ(OM_vask_array_length(p, ICURVES_parms::frefs2AttId), 1);
  EXPECT_EQ(FMI_invoke_process_delete_links(record, true, deleted), 0);
  EXPECT_EQ(OM_vask_array_length(p, ICURVES_parms::frefs2AttId), 0);
  OM_delete_object(deleted);

  // Replaced parents: the collector now holds the back face, and the set's
  // face references follow it.
  Vorn::SC_collector* other = Vorn::SC_collectorFactory::object(part);
  ASSERT_EQ(SC_collector_add_input(other, block.face("back")->GetTag()), 0);
  Vorn::OM_tag_map* map = OM_create_tag_map();
  OM_insert_into_tag_map(map, collector->GetTag(), other->GetTag());
  EXPECT_EQ(FMI_invoke_replace_parents_as_class(record, ICURVES_parms::ThisClassId, map), 0);
  OM_delete_object(map);
  EXPECT_EQ(p->face_collector2, other->GetTag());
  // frefs2 was emptied just before, so the single entry cannot be an old reference mapped to a new
  // one. It has to be filled from the contents of the new collector.
  ASSERT_EQ(OM_vask_array_length(p, ICURVES_parms::frefs2AttId), 1);
  EXPECT_EQ(OM_ask_pointer_elem(p, ICURVES_parms::frefs2AttId, 0), block.face("back"));
  EXPECT_EQ(p->ents2_type, ICURVES_faces);
  UPDATE_log_object_to_update(record);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const std::vector<tag_t> back = CurvesOf(feature);
  ASSERT_EQ(back.size(), 1u);
  double s[3], e[3];
  EndsOf(back[0], s, e);
  EXPECT_NEAR(s[1], 60, 1e-9);
}

// A body with a body reference is held as that reference (not as its
// faces): the feature uses it, follows its root feature, cuts its body, and
// lets go of it when the root goes (the feature itself stays: only a deleted
// collector takes it along).
TEST_F(IcurvesFeature, ABodyWithAReferenceIsHeldAsItsBody) {
  FEATURE_RECORD* root = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &root), 0);
  ASSERT_EQ(CM_include_frec(root, false), 0);
  // The reference is put together by hand from the root feature, the kernel body and the body
  // entity. It must exist before the feature is created, because without it the block would be
  // held by its six faces.
  Vorn::BREF* bref = BREF_create_bref();
  BREF_add_frec_to_bref(bref, root);
  BREF_set_kvtag_of_bref(bref, block.kernel.body);
  BREF_set_wbeid_of_bref(bref, block.body_entity);
  tag_t plane = PlaneZ(20), body = block.body_entity;
  ICURVES_data_t data = PlaneAgainstBlock(&plane, &body);
  tag_t feature = 0;
  ASSERT_EQ(Create(&data, &feature), 0);
  FEATURE_RECORD* record = RecordOf(feature);
  auto* p = static_cast<ICURVES_parms*>(FREC_ask_parms(record));
  EXPECT_EQ(p->ents2_type, ICURVES_bodies);
  EXPECT_EQ(OM_ask_pointer(p, ICURVES_parms::bref2AttId), bref);
  EXPECT_EQ(OM_vask_array_length(p, ICURVES_parms::frefs2AttId), 0);
  // The use is recorded on the reference as well as in the feature's bref2. The two have to change
  // together, which is why both are checked again after each call on deleted links.
  EXPECT_TRUE(BREF_is_bref_usedby_frec(bref, record));
  EXPECT_NEAR(TotalLength(CurvesOf(feature)), 2 * (100 + 60), 1e-6);

  Vorn::TagSetHolder parents;
  ASSERT_EQ(FMI_invoke_ask_parents(record, 0, parents.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), OM_ask_object_tag(root)));
  CMCP_parent_select_c* ui = nullptr;
  int count = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(record, &ui, &count), 0);
  bool body_parent = false;
  // The entry is searched for by tag and label, so the test does not depend on where the body
  // stands among the parents.
  for (int i = 0; i < count; ++i) body_parent = body_parent || (ui[i].tag == block.body_entity && std::string(ui[i].label) == "Body");
  CMCP_free_cmcp_parent_select_array(ui, count);
  EXPECT_TRUE(body_parent);

  // The plane moves: the body is cut again through its reference.
  const double up[3] = {0, 0, 30};
  ASSERT_EQ(DPLANE_set_point(plane, up), 0);
  UPDATE_log_object_to_update(record);
  ASSERT_EQ(UPDATE_do_update(), 0);
  for (tag_t c : CurvesOf(feature)) EXPECT_NEAR(HeightOf(c), 30, 1e-9);

  // The root deleted: asked only, nothing changes; really, the feature stops
  // using the body.
  Vorn::TagSetHolder deleted;
  // The root goes in as the deleted object, not the reference: the feature has to find its way
  // from bref2 to the root feature to notice that its body is affected.
  OM_insert_into_set(deleted.get(), root);
  EXPECT_EQ(FMI_invoke_process_delete_links(record, false, deleted.get()), 0);
  EXPECT_TRUE(BREF_is_bref_usedby_frec(bref, record));
  EXPECT_EQ(OM_ask_pointer(p, ICURVES_parms::bref2AttId), bref);
  EXPECT_EQ(FMI_invoke_process_delete_links(record, true, deleted.get()), 0);
  EXPECT_FALSE(OM_is_member_of_set(deleted.get(), feature));
  EXPECT_FALSE(BREF_is_bref_usedby_frec(bref, record));
  EXPECT_EQ(OM_ask_pointer(p, ICURVES_parms::bref2AttId), nullptr);
}

TEST_F(IcurvesFeature, PartConversionClearsABodySlotHoldingAList) {
  const tag_t feature = BlockFeature();
  ASSERT_NE(feature, 0u);
  FEATURE_RECORD* record = RecordOf(feature);
  auto* p = static_cast<ICURVES_parms*>(FREC_ask_parms(record));
  Vorn::CM_LIST* list = nullptr;
  CM_add_int_node_to_tail(&list, 7);
  ASSERT_NE(list, nullptr);
  // The tag is noted while the list exists. The conversion deletes the list, so afterwards its
  // pointer must not be followed, and the tag is what can still be looked up.
  const tag_t list_tag = list->GetTag();
  Vorn::OM::SetReferencedObject(p, ICURVES_parms::bref1AttId, static_cast<OM_object_t*>(list));
  FREC_set_error(record, 820545);
  EXPECT_EQ(FMI_invoke_part_convert(record, 46), 0);
  EXPECT_EQ(OM_ask_pointer(p, ICURVES_parms::bref1AttId), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag_checked(list_tag), nullptr) << "the list nothing holds goes";
  // The conversion also translates the stored error: 820545 goes in and ICURVES_ERR_same_body is
  // read back.
  EXPECT_EQ(FREC_ask_error(record), ICURVES_ERR_same_body);
  // The error was planted by the test and describes no real failure, so it is cleared before the
  // fixture tears the part down.
  FREC_set_error(record, 0);
}

TEST_F(IcurvesFeature, KernelFailuresOnCreationLeaveThePartAsItWas) {
  // A kernel that cannot go back to a face pair's mark fails the creation
  // (it once succeeded with the imprint and the fitted curves left behind).
  tag_t plane = PlaneZ(20), body = block.body_entity;
  // The successful run gives the number of calls to fail. It deletes its feature again so that the
  // failing rounds start from the same part as this one did.
  const long calls = fixtures::count_kernel_calls([&] {
    ICURVES_data_t data = PlaneAgainstBlock(&plane, &body);
    tag_t feature = 0;
    ASSERT_EQ(ICURVES_create_feature(&data, &feature), 0);
    CM_delete_frec(RecordOf(feature));
    UPDATE_do_delete_no_update();
  });
  ASSERT_GT(calls, 0);
  EXPECT_TRUE(DPLANE_is_dplane(plane)) << "deleting the feature keeps its datum plane";
  fixtures::Holdings before{};
  int failed = 0, code = 0;
  tag_t feature = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, [&](long) { before = fixtures::holdings(); },
      [&] {
        ICURVES_data_t data = PlaneAgainstBlock(&plane, &body);
        code = ICURVES_create_feature(&data, &feature);
      },
      [&](long) {
        if (code == 0) {
          // A call that failed after the computation, or one the fitter
          // recovers from: the curves are whole.
          const std::vector<tag_t> made = CurvesOf(feature);
          EXPECT_EQ(made.size(), 4u);
          EXPECT_NEAR(TotalLength(made), 2 * (100 + 60), 1e-6);
          CM_delete_frec(RecordOf(feature));
          UPDATE_do_delete_no_update();
        } else {
          ++failed;
          // The kernel's code, or the fitter's when it made no curve of it.
          EXPECT_TRUE(code == 820000 + fixtures::kInjectedKernelFailure || code == ICURVES_ERR_fit_failed) << code;
          EXPECT_EQ(feature, 0u);
          EXPECT_EQ(IcurvesFeatureCount(part), 0);
        }
        // Compared in both branches: a failed creation must have cleaned up by itself, while a
        // successful one is deleted above first. Without that deletion its curves would count as
        // leftovers.
        ExpectHoldingsAsBefore(before);
      });
  EXPECT_GT(failed, 0);
}

TEST_F(IcurvesFeature, KernelFailuresOnUpdateKeepTheCurves) {
  tag_t plane = 0;
  const tag_t feature = BlockFeature(&plane);
  ASSERT_NE(feature, 0u);
  ASSERT_EQ(CurvesOf(feature).size(), 4u);
  ExpectFailingUpdatesKeepTheCurves(feature);
}

// The process that reads the part back (run by the test below): the feature
// and its curves came with the file, and an update after the plane moved
// keeps them.
TEST(IcurvesFeatureReadBack, InANewProcess) {
  const char* path = std::getenv(kIcurvesReadBackFile);
  if (!path) GTEST_SKIP() << "run by IcurvesFeature.SavedAndReadBackInANewProcess";
  // This process has created no feature, so the class's methods are registered explicitly before
  // the file is read and before an update needs them.
  ICURVES_init_method();
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path, &file), 0);
  // The plain feature and the one of a collector with a rebuild choice.
  FEATURE_RECORD *feature = nullptr, *collected = nullptr;
  tag_t part = 0;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (OM_is_subclass(OM_ask_object_class(o), OM_ask_class_id_of_name("Vorn::PART_part"))) part = OM_ask_object_tag(o);
    if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
    // A record may have no parameters, or parameters of another feature class, such as a datum
    // plane's. Both are passed over; the two features sought are then told apart by whether set 2
    // has a collector.
    Vorn::FEATURE_PARMS* p = FREC_ask_parms(static_cast<FEATURE_RECORD*>(o));
    if (!p || !OM_is_subclass(p->GetClassId(), ICURVES_parms::ThisClassId)) continue;
    (static_cast<ICURVES_parms*>(p)->face_collector2 ? collected : feature) = static_cast<FEATURE_RECORD*>(o);
  }
  ASSERT_NE(part, 0u);
  ASSERT_NE(feature, nullptr);
  ASSERT_NE(collected, nullptr);
  const std::vector<tag_t> front = CurvesOf(collected->GetTag());
  ASSERT_EQ(front.size(), 1u);
  ICURVES_data_t choice;
  ICURVES_init_data(&choice);
  ASSERT_EQ(ICURVES_read_parms(collected->GetTag(), &choice), 0);
  SM_free(choice.entities_1);
  SM_free(choice.entities_2);
  EXPECT_NE(choice.collector_2, 0u);
  EXPECT_EQ(choice.refit_method, 2);
  EXPECT_EQ(choice.maximum_degree, 5);
  EXPECT_EQ(choice.maximum_segments, 3);
  EXPECT_DOUBLE_EQ(choice.distance_tolerance_factor, 2.0);
  EXPECT_DOUBLE_EQ(choice.angle_tolerance_factor, 3.0);
  // The new process starts without a work part or units. Both are set from the part that was read
  // before anything is edited or updated.
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(part)), 0);
  const tag_t tag = feature->GetTag();
  const std::vector<tag_t> curves = CurvesOf(tag);
  ASSERT_EQ(curves.size(), 4u);
  EXPECT_NEAR(TotalLength(curves), 2 * (100 + 60), 1e-6);
  ICURVES_data_t read;
  ICURVES_init_data(&read);
  ASSERT_EQ(ICURVES_read_parms(tag, &read), 0);
  ASSERT_EQ(read.count_1, 1);
  const double up[3] = {0, 0, 25};
  // Both saved features were made with the same datum plane, so this one move also lifts the
  // collector's feature, whose curve is expected at 25 below without a move of its own.
  ASSERT_EQ(DPLANE_set_point(read.entities_1[0], up), 0);
  SM_free(read.entities_1);
  SM_free(read.entities_2);
  UPDATE_log_object_to_update(feature);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(CurvesOf(tag), curves);
  for (tag_t c : curves) EXPECT_NEAR(HeightOf(c), 25, 1e-9);
  // The second feature is logged and updated by itself after the first, so a failure can be
  // assigned to one of them.
  UPDATE_log_object_to_update(collected);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(CurvesOf(collected->GetTag()), front);
  EXPECT_NEAR(HeightOf(front[0]), 25, 1e-9);
  // The kernel geometry the file brought goes before the process ends.
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    Vorn::RM_entity* e = RM_ask_entity_of_tag(OM_ask_object_tag(o), 0);
    int kernel = e ? static_cast<int>(e->kernelTag) : 0;
    logical alive = false;
    // Deleting one kernel entity can take others with it, for example a body its faces. Each tag
    // is therefore asked for being alive before it is deleted.
    if (kernel && VX_ENTITY_is(kernel, &alive) == 0 && alive) VX_ENTITY_delete(1, &kernel);
  }
}

TEST_F(IcurvesFeature, SavedAndReadBackInANewProcess) {
  tag_t plane = 0;
  const tag_t feature = BlockFeature(&plane);
  ASSERT_NE(feature, 0u);
  Vorn::SC_collector* collector = Vorn::SC_collectorFactory::object(part);
  ASSERT_EQ(SC_collector_add_input(collector, block.face("front")->GetTag()), 0);
  tag_t none = 0, collected = 0;
  // This feature carries what the plain one lacks: a collector, a rebuild refit and both merge
  // factors. The reading process finds it by its collector and checks these values one by one.
  ICURVES_data_t with_collector = PlaneAgainstBlock(&plane, &none);
  with_collector.type_2 = ICURVES_faces;
  with_collector.collector_2 = collector->GetTag();
  with_collector.refit_method = 2;
  with_collector.maximum_degree = 5;
  with_collector.maximum_segments = 3;
  with_collector.distance_tolerance_factor = 2.0;
  with_collector.angle_tolerance_factor = 3.0;
  ASSERT_EQ(Create(&with_collector, &collected), 0);
  ASSERT_EQ(CurvesOf(collected).size(), 1u);
  // The process id in the name keeps test runs that go on at the same time from writing over each
  // other's file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("icurves_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status =
      fixtures::run_tests_in_second_process("IcurvesFeatureReadBack.InANewProcess", kIcurvesReadBackFile, path.string());
  // The file is removed before the status is judged, so it does not stay behind when the reading
  // process fails.
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

}  // namespace
