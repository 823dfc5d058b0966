// Section curve parameters: their operations, deleted references and
// parents, the faces behind a curve, navigator folders; the planes normal
// to a curve and the tag search.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "curve_entity_fixtures.h"
#include "curves/derived/section/intsec.h"
#include "datum_fixtures.h"
#include "docutil/crv_spacing.h"
#include "document/es.h"
#include "document/rm.h"
#include "featurebase/delete_stubs.h"
#include "featurebase/feature_record.h"
#include "feature_fixtures.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/work_lists.h"
#include "shapes/dirr.h"
#include "vorn/INTSEC_lookup_table.h"
#include "vorn/INTSEC_parallel_parms.h"
#include "vorn/INTSEC_perpcrv_parms.h"
#include "vorn/INTSEC_radial_parms.h"
#include "vorn/INTSEC_selected_parms.h"

namespace {

using Vorn::INTSEC_parms;

// Fixture for the parameter tests. It keeps the feature records that Parms creates, so a test
// works with bare parameter pointers and leaves the deletion to TearDown.
class SectionParms : public fixtures::MillimetrePart {
 protected:
  // The records go first, while the part set up by the base fixture still exists; the base
  // teardown therefore comes last. The navigator's recorded folders are reset so they don't reach
  // the next test.
  void TearDown() override {
    for (Vorn::FEATURE_RECORD* r : records) CM_delete_frec(r);
    records.clear();
    PARTNAV_TEST_reset();
    fixtures::MillimetrePart::TearDown();
  }

  // Creates a feature record of the given class and hands back its parameters. The record stays in
  // the list until TearDown, so callers must not delete it. A failed creation is reported without
  // stopping the test and gives null, which is why callers assert on the result before using it.
  INTSEC_parms* Parms(int classId) {
    Vorn::FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(CM_create_frec(classId, &record), 0);
    if (!record) return nullptr;
    records.push_back(record);
    return static_cast<INTSEC_parms*>(FREC_ask_parms(record));
  }

  tag_t Line(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
    return fixtures::line_entity(part, a, b);
  }

  // Sizes the array before filling it, because the elements are set by index. An earlier content
  // of another length is replaced, and an empty vector leaves an array of length zero.
  static void SetTags(OM_object_t* owner, Vorn::OM::AttributeId attribute, const std::vector<tag_t>& tags) {
    OM_set_array_length(owner, attribute, static_cast<int>(tags.size()));
    for (size_t i = 0; i < tags.size(); ++i) OM_set_tag_elem(owner, attribute, static_cast<int>(i), tags[i]);
  }
  // Returns a copy, so a result taken before a deletion does not follow later changes to the
  // attribute.
  static std::vector<tag_t> Tags(const OM_object_t* owner, Vorn::OM::AttributeId attribute) {
    std::vector<tag_t> tags;
    for (int i = 0; i < OM_vask_array_length(owner, attribute); ++i) tags.push_back(OM_ask_tag_elem(owner, attribute, i));
    return tags;
  }

  std::vector<Vorn::FEATURE_RECORD*> records;
};

TEST_F(SectionParms, OwnOperations) {
  INTSEC_parms* p = Parms(Vorn::INTSEC_selected_parmsClassId);
  ASSERT_NE(p, nullptr);
  // The journal name and the name prefix are released by the caller, here through PoolArray and
  // SM_free; the icon is only pointed at and is not freed.
  Vorn::PoolArray<char> journal(p->ask_journal_class_name());
  EXPECT_STREQ(journal.get(), "Features.SectionCurve");
  const char* icon = nullptr;
  p->ask_icon(&icon);
  EXPECT_STREQ(icon, "section_curve");
  char* prefix = p->ask_name_prefix();
  EXPECT_STREQ(prefix, "Section Curves");
  SM_free(prefix);
  // Before a tolerance has been set the answer is false, and a null output pointer is accepted in
  // that case.
  EXPECT_FALSE(p->ask_distance_tolerance_if_exists(nullptr));
  EXPECT_TRUE(p->update_distance_tolerance(0.025));
  double tol = 0;
  EXPECT_TRUE(p->ask_distance_tolerance_if_exists(&tol));
  EXPECT_EQ(tol, 0.025);
  EXPECT_FALSE(p->can_replace_references(p, INTSEC_parms::bodiesAttId));
}

TEST_F(SectionParms, DeletedObjectLeavesTheFirstOfItsEntriesOnly) {
  INTSEC_parms* p = Parms(Vorn::INTSEC_selected_parmsClassId);
  ASSERT_NE(p, nullptr);
  const tag_t a = Line(0, 0, 0, 10, 0, 0), b = Line(0, 5, 0, 10, 5, 0), c = Line(0, 9, 0, 10, 9, 0);
  // The repeated a and the b shared between both arrays are the point of the setup. Deleting a
  // turns {a, b, a, c} into {b, a, c}: the array closes up, so c moves from index 3 to index 2.
  SetTags(p, INTSEC_parms::entitiesAttId, {a, b, a, c});
  SetTags(p, INTSEC_parms::planesAttId, {b});
  OM_delete_object(TAG_ask_pointer_of_tag(a));
  // The first a is gone from the objects; the selected plane's entry stays.
  const std::vector<tag_t> entities = Tags(p, INTSEC_parms::entitiesAttId);
  ASSERT_EQ(entities.size(), 3u);
  EXPECT_EQ(entities[0], b);
  EXPECT_EQ(entities[2], c);
  // Now b leaves the objects, taking them from three entries to two, while the planes array keeps
  // its length of one although its entry was deleted.
  OM_delete_object(TAG_ask_pointer_of_tag(b));
  EXPECT_EQ(Tags(p, INTSEC_parms::planesAttId).size(), 1u);
  EXPECT_EQ(Tags(p, INTSEC_parms::entitiesAttId).size(), 2u);
}

TEST_F(SectionParms, DeletedParentsByWhatIsLeft) {
  const tag_t o1 = Line(0, 0, 0, 10, 0, 0), o2 = Line(0, 5, 0, 10, 5, 0), plane = Line(0, 9, 0, 10, 9, 0);
  // The answer is true when no object is left, or when there were planes and none of them is left.
  // Having no planes from the start is not a loss: {o1, o2} without planes and with o1 deleted
  // still answers false.
  struct Case {
    const char* what;
    std::vector<tag_t> entities, planes, deleted;
    bool answer;
  } cases[] = {
      {"nothing to section", {}, {}, {}, true},
      {"every object deleted", {o1, o2}, {plane}, {o1, o2}, true},
      {"one object left, no planes", {o1, o2}, {}, {o1}, false},
      {"one object left, every plane deleted", {o1, o2}, {plane}, {o1, plane}, true},
      {"objects and planes left", {o1, o2}, {plane}, {o2}, false},
  };
  for (const Case& c : cases) {
    // Fresh parameters for each case keep the arrays of the previous case out of the result.
    INTSEC_parms* p = Parms(Vorn::INTSEC_parallel_parmsClassId);
    ASSERT_NE(p, nullptr);
    SetTags(p, INTSEC_parms::entitiesAttId, c.entities);
    SetTags(p, INTSEC_parms::planesAttId, c.planes);
    // The deletion is only announced through the stub; the lines themselves stay alive, so the
    // same three tags can serve all cases.
    Vorn::CM_STUB_PARMS stub;
    stub.deletedParentTags = c.deleted;
    EXPECT_EQ(p->has_deleted_parents(&stub), c.answer) << c.what;
  }
}

TEST_F(SectionParms, FacesBehindACurveInTableOrder) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  INTSEC_parms* p = Parms(Vorn::INTSEC_selected_parmsClassId);
  ASSERT_NE(p, nullptr);
  const tag_t shared = Line(0, 0, 20, 100, 0, 20), other = Line(0, 60, 20, 100, 60, 20);
  // One row of the lookup table: an input object and the curves that came from it. The shared
  // curve is listed under front, left and the body, and in the left row it comes second, so a
  // search of the first output alone would miss it.
  struct Entry {
    tag_t input;
    std::vector<tag_t> outputs;
  } entries[] = {{OM_ask_object_tag(block.face("front")), {shared}},
                 {OM_ask_object_tag(block.face("back")), {other}},
                 {OM_ask_object_tag(block.face("left")), {other, shared}},
                 {block.body_entity, {shared}}};
  OM_set_array_length(p, INTSEC_parms::lookup_tableAttId, 4);
  for (int i = 0; i < 4; ++i) {
    // Each row is an object of its own, hung into the table by pointer at index i. That index sets
    // the order in which the faces are expected back.
    auto* e = static_cast<Vorn::INTSEC_lookup_table*>(OM_create_object(Vorn::INTSEC_lookup_tableClassId));
    OM_set_pointer_elem(p, INTSEC_parms::lookup_tableAttId, i, e);
    OM_set_tag(e, Vorn::INTSEC_lookup_table::input_entityAttId, entries[i].input);
    SetTags(e, Vorn::INTSEC_lookup_table::output_curvesAttId, entries[i].outputs);
  }
  // The 77 already in the vector shows that the call appends. Three entries result: 77, front and
  // left. Back is absent because its row lists only the other curve, and the body's row is passed
  // over because its input is not a face.
  std::vector<tag_t> faces = {77};
  p->GetUnderlyingFacesOfCurve(shared, faces);
  ASSERT_EQ(faces.size(), 3u);
  // The table is keyed by the tag of the face reference, but the answer holds the entity the
  // reference stands for, hence the conversion.
  EXPECT_EQ(faces[1], FREF_ask_wb_eid_of_fref(block.face("front")));
  EXPECT_EQ(faces[2], FREF_ask_wb_eid_of_fref(block.face("left")));
  faces.clear();
  p->GetUnderlyingFacesOfCurve(Line(0, 0, 0, 1, 1, 1), faces);
  EXPECT_TRUE(faces.empty());
}

TEST_F(SectionParms, NavigatorFoldersBaseFirst) {
  const tag_t axis = Line(0, 0, 0, 0, 0, 10), point = Line(5, 0, 0, 5, 0, 1), object = Line(0, 0, 0, 9, 9, 0);
  INTSEC_parms* p = Parms(Vorn::INTSEC_radial_parmsClassId);
  ASSERT_NE(p, nullptr);
  // The null tag after the object must not reach the folder, which is checked below to hold
  // exactly one tag.
  SetTags(p, INTSEC_parms::entitiesAttId, {object, 0});
  OM_set_tag(p, Vorn::INTSEC_radial_parms::base_axisAttId, axis);
  OM_set_tag(p, Vorn::INTSEC_radial_parms::base_pointAttId, point);
  PARTNAV_TEST_reset();
  p->get_navigator_substructure(p);
  // Name and icon are joined into one string so a single comparison covers both, along with the
  // number and order of the folders.
  std::vector<std::string> names;
  for (const auto& f : PARTNAV_TEST_ask_folders()) names.push_back(f.name + "/" + f.icon);
  const std::vector<std::string> expected = {"Objects To Section/section_targetbody", "Radial Axis/planes_radial_axis",
                                             "Radial Plane Point/planes_radial_point"};
  EXPECT_EQ(names, expected);
  ASSERT_EQ(PARTNAV_TEST_ask_folders()[0].tags.size(), 1u);
  EXPECT_EQ(PARTNAV_TEST_ask_folders()[0].tags[0], object);
}

// The index counts from 1 and belongs to the first match: 4 is found at 1 although it also stands
// at 3. Without a match, the index is set to 0.
TEST(SectionTools, EntityInArray) {
  const tag_t tags[] = {4, 9, 4};
  int index = -1;
  EXPECT_TRUE(INTSEC_entity_in_array(4, 3, tags, &index));
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(INTSEC_entity_in_array(9, 3, tags, &index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(INTSEC_entity_in_array(5, 3, tags, &index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(INTSEC_entity_in_array(4, 0, tags, &index));
}

// Adds a work list to the parameter fixture. The planes are written to that list as records and
// read back from it, so a test sees what was stored and not just the returned count.
class PlanesNormalToACurve : public SectionParms {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp returns from that function alone; the wrapper stops this
    // one too, before a list is made without a part.
    ASSERT_NO_FATAL_FAILURE(SectionParms::SetUp());
    list = wf103("PLANES", 0, 0);
    ASSERT_GT(list, 0);
  }
  void TearDown() override {
    wf110("PLANES");
    SectionParms::TearDown();
  }
  // The planes made: origin and normal of each record.
  std::vector<std::array<double, 6>> Planes(tag_t curve, int method, int points, double start, double end,
                                            double ratio = 1.0, double increment = 1.0, int direction = 1) {
    int count = 0;
    const double chord = 0.01;
    // Called before writing and again before reading. The records are still there after the second
    // call, so it sets the reading position back to the start of the list and does not empty it.
    wf243(list);
    INTSEC_perp_to_curve(&curve, &direction, &method, &points, &start, &end, &ratio, &chord, &increment, false, &list,
                         &count);
    // The point count is passed by address and can be changed by the call. With the increment
    // method it goes in as 0 and must come back equal to the number of planes, 5 in the case with
    // increment 25.
    EXPECT_EQ(count, points);
    std::vector<std::array<double, 6>> planes;
    wf243(list);
    for (int i = 0; i < count; ++i) {
      // A plane record is twelve doubles: the origin in 0 to 2 and the normal in 9 to 11. The
      // values between them are not passed on.
      double r[12];
      EXPECT_EQ(wf213(list, 12, r), 0);
      planes.push_back({r[0], r[1], r[2], r[9], r[10], r[11]});
    }
    return planes;
  }
  int list = 0;
};

TEST_F(PlanesNormalToACurve, SpacingAlongALine) {
  // Start and end are percentages of the curve. On a line of length 100 from the origin they equal
  // the x values, so the expected positions can be read straight off the cases.
  const tag_t line = Line(0, 0, 0, 100, 0, 0);
  // For the geometric case, three gaps grow by ratio 2 over 70: g + 2g + 4g = 70 gives g = 10, so
  // the points lie at 0, 10, 30 and 70. Limits given as 80 and 20 are put in ascending order, and
  // a ratio of 5 changes nothing for equal parameters.
  struct Case {
    const char* what;
    int method, points;
    double start, end, ratio, increment;
    std::vector<double> xs;
  } cases[] = {
      {"equal arc lengths", CRV_SPACING_equal_arc_length, 3, 0, 100, 1, 1, {0, 50, 100}},
      {"part of the length", CRV_SPACING_equal_arc_length, 2, 80, 20, 1, 1, {20, 80}},
      {"geometric, ratio 2", CRV_SPACING_geometric, 4, 0, 70, 2, 1, {0, 10, 30, 70}},
      {"ratio only for the geometric method", CRV_SPACING_equal_parameter, 3, 0, 100, 5, 1, {0, 50, 100}},
      {"increments", CRV_SPACING_increment, 0, 0, 100, 1, 25, {0, 25, 50, 75, 100}},
  };
  for (const Case& c : cases) {
    const auto planes = Planes(line, c.method, c.points, c.start, c.end, c.ratio, c.increment);
    ASSERT_EQ(planes.size(), c.xs.size()) << c.what;
    for (size_t i = 0; i < planes.size(); ++i) {
      EXPECT_NEAR(planes[i][0], c.xs[i], 1e-6) << c.what << " " << i;
      EXPECT_NEAR(planes[i][3], 1.0, 1e-9) << c.what;
    }
  }
  // Against the curve: the same points, the normals turned.
  const auto back = Planes(line, CRV_SPACING_equal_arc_length, 2, 0, 100, 1, 1, -1);
  ASSERT_EQ(back.size(), 2u);
  // The order is reversed as well: with direction -1 the first plane lies at the line's far end.
  EXPECT_NEAR(back[0][0], 100, 1e-6);
  EXPECT_NEAR(back[0][3], -1.0, 1e-9);
}

TEST_F(PlanesNormalToACurve, ArcEdgeAndAsleepCurve) {
  // A quarter arc of radius 10: the normals follow its tangent.
  const double centre[3] = {0, 0, 0};
  const tag_t arc = fixtures::arc_entity(part, centre, 10.0, 0.0, M_PI / 2);
  const auto planes = Planes(arc, CRV_SPACING_equal_arc_length, 3, 0, 100);
  ASSERT_EQ(planes.size(), 3u);
  // The middle plane lies at 45 degrees. The tangent there is (-sin, cos), so its x part is about
  // -0.707; at the end, at 90 degrees, the tangent is (-1, 0) and its y part vanishes.
  EXPECT_NEAR(planes[1][0], 10 * std::cos(M_PI / 4), 1e-6);
  EXPECT_NEAR(planes[1][3], -std::sin(M_PI / 4), 1e-6);
  EXPECT_NEAR(planes[2][4], 0.0, 1e-6);
  // An edge is followed through a curve of its own that does not outlive the call.
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t top_front = EREF_ask_wb_eid_of_eref(block.edge("top front"));
  const auto along = Planes(top_front, CRV_SPACING_equal_arc_length, 2, 0, 100);
  ASSERT_EQ(along.size(), 2u);
  // The absolute values leave the edge's own direction open: it may run along x either way, but
  // its two ends must be 100 apart.
  EXPECT_NEAR(std::fabs(along[0][3]), 1.0, 1e-9);
  EXPECT_NEAR(std::fabs(along[1][0] - along[0][0]), 100.0, 1e-6);
  // An asleep curve gives none.
  RM_set_sleep_state(arc, true);
  // The function is called directly because the Planes helper expects the count to equal the
  // points, and here it must be 0. Starting from 7 shows that the call itself writes the zero.
  int count = 7, method = 0, points = 3, direction = 1;
  double start = 0, end = 100, ratio = 1, chord = 0.01, step = 1;
  INTSEC_perp_to_curve(&arc, &direction, &method, &points, &start, &end, &ratio, &chord, &step, false, &list, &count);
  EXPECT_EQ(count, 0);
  RM_set_sleep_state(arc, false);
}

TEST(CurveSpacing, RefusedValues) {
  int count = 3;
  double* par = nullptr;
  double* pts = nullptr;
  double* tans = nullptr;
  // Method 9 and, below, an increment of 0 are refused as bad values although the curve is null
  // too, so the values are checked before the curve. Only with good values does the null curve
  // become the reported error.
  EXPECT_EQ(CRV_create_pts_and_tans(0, 1, 9, 0, 100, 1, 0.1, 1, &count, &par, &pts, &tans), CRV_SPACING_ERR_bad_value);
  EXPECT_EQ(CRV_create_pts_and_tans(0, 1, CRV_SPACING_increment, 0, 100, 1, 0.1, 0, &count, &par, &pts, &tans),
            CRV_SPACING_ERR_bad_value);
  EXPECT_EQ(CRV_create_pts_and_tans(0, 1, CRV_SPACING_equal_arc_length, 0, 100, 1, 0.1, 1, &count, &par, &pts, &tans),
            CRV_SPACING_ERR_no_curve);
  // The count began at 3, so the refusal resets it; with no array returned there is nothing to
  // free.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(pts, nullptr);
}

}  // namespace

namespace {

// Plane sets of a run: parallel and radial steps, refused steps.
class SectionPlanes : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    data.plane_list = wf103("PLANES", 0, 0);
    ASSERT_GT(data.plane_list, 0);
  }
  void TearDown() override {
    wf110("PLANES");
    fixtures::MillimetrePart::TearDown();
  }
  // Origins and normals of the planes written.
  std::vector<std::array<double, 6>> Run(int* failure) {
    // If the call leaves the count untouched, -1 makes the reading loop run zero times, and the
    // result is empty.
    int count = -1;
    INTSEC_planes(&data, false, &count, failure);
    std::vector<std::array<double, 6>> planes;
    wf243(data.plane_list);
    for (int i = 0; i < count; ++i) {
      double r[12];
      EXPECT_EQ(wf213(data.plane_list, 12, r), 0);
      planes.push_back({r[0], r[1], r[2], r[9], r[10], r[11]});
    }
    return planes;
  }
  // Input for Run. Changes stay in effect between runs of one test, so later steps set just the
  // values that differ.
  INTSEC_data_s data;
};

TEST_F(SectionPlanes, ParallelPlanesAtWholeSteps) {
  data.plane_type = INTSEC_parallel_planes;
  const double base[12] = {0, 0, 5, 1, 0, 0, 0, 1, 0, 0, 0, 2};  // a normal of any length
  for (int i = 0; i < 12; ++i) data.base_plane_record[i] = base[i];
  // Planes lie at whole multiples of the step from the base plane, not from the start: -20 to -5
  // holds the offsets -20 and -10, giving z = -15 and -5 from base z 5. The order of the limits
  // and the sign of the step don't matter. Limits missing a multiple by 0.005 still include it, by
  // 0.02 they don't. Between 3 and 7 there is no multiple, which is an empty result and not a
  // failure.
  struct Case {
    double step, start, end;
    std::vector<double> zs;
  } cases[] = {{10, 0, 30, {5, 15, 25, 35}},   {10, 30, 0, {5, 15, 25, 35}},   {-10, 0, 30, {5, 15, 25, 35}},
               {10, 0.005, 29.995, {5, 15, 25, 35}}, {10, 0.02, 29.98, {15, 25}}, {10, -20, -5, {-15, -5}},
               {10, 3, 7, {}}};
  for (const Case& c : cases) {
    data.step_dist = c.step;
    data.start_dist = c.start;
    data.end_dist = c.end;
    int failure = -1;
    const auto planes = Run(&failure);
    EXPECT_EQ(failure, 0);
    ASSERT_EQ(planes.size(), c.zs.size()) << c.start << " " << c.end;
    for (size_t i = 0; i < planes.size(); ++i) {
      EXPECT_NEAR(planes[i][2], c.zs[i], 1e-9);
      // The normal of length 2 must not scale the distance either: a step of 10 moves z from 5 to
      // 15, not to 25.
      EXPECT_EQ(planes[i][5], 2.0);  // the base orientation, unchanged
    }
  }
  // A base plane entity gives its own origin and axes.
  const double origin[3] = {0, 0, 0}, rows[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  // The entity takes precedence over the record, which still holds z = 5 and a normal along z. The
  // third row is the normal, here x, so the third plane lies at x = 2 * 25 = 50.
  ASSERT_EQ(ES_create_plane(part, origin, rows, &data.base_plane), 0);
  data.step_dist = 25;
  data.start_dist = 0;
  data.end_dist = 50;
  int failure = -1;
  const auto planes = Run(&failure);
  ASSERT_EQ(planes.size(), 3u);
  EXPECT_NEAR(planes[2][0], 50, 1e-9);
  EXPECT_NEAR(planes[2][3], 1, 1e-9);
}

TEST_F(SectionPlanes, RefusedStepsWriteNothing) {
  data.plane_type = INTSEC_parallel_planes;
  data.base_plane_record[11] = 1;
  // Steps this close to zero count as zero, whatever their sign.
  for (double step : {0.0, 1e-11, -1e-12}) {
    data.step_dist = step;
    data.end_dist = 30;
    int failure = 0;
    EXPECT_TRUE(Run(&failure).empty());
    EXPECT_EQ(failure, INTSEC_ERR_bad_step) << step;
  }
  // A usable step can still be refused for the range it has to cover: 1e6 / 1e-3 would mean about
  // 1e9 planes.
  data.step_dist = 1e-3;
  data.end_dist = 1e6;
  int failure = 0;
  EXPECT_TRUE(Run(&failure).empty());
  EXPECT_EQ(failure, INTSEC_ERR_bad_step);
  // An unknown plane type is raised as an error and does not come back through the failure
  // argument.
  data.plane_type = 7;
  EXPECT_NE(fixtures::raised_code([&] { Run(&failure); }), 0);
}

TEST_F(SectionPlanes, RadialPlanesAboutAnAxis) {
  data.plane_type = INTSEC_radial_planes;
  const double p[3] = {0, 0, 0}, d[3] = {0, 0, 1}, q[3] = {10, 0, 0};
  // The axis is z through the origin and the base point lies on x, so angle 0 is the plane through
  // both and the angles, in degrees, turn from there.
  data.base_axis = DIRR_create_doubles(part, 0, p, d);
  ASSERT_EQ(ES_create_point(q, &data.base_point), 0);
  data.step_angle = 10;
  data.start_angle = 0;
  data.end_angle = 20;
  int failure = -1;
  const auto planes = Run(&failure);
  EXPECT_EQ(failure, 0);
  ASSERT_EQ(planes.size(), 3u);
  for (size_t k = 0; k < planes.size(); ++k) {
    // Each plane holds the axis; its normal turns with the base point.
    const double a = 10.0 * static_cast<double>(k) * M_PI / 180.0;
    EXPECT_NEAR(planes[k][5], 0.0, 1e-9);
    // The base point's direction turned by a is (cos a, sin a). A zero product with the normal
    // means the plane contains that direction, whichever way the normal points.
    EXPECT_NEAR(std::fabs(planes[k][3] * std::cos(a) + planes[k][4] * std::sin(a)), 0.0, 1e-9) << k;
    EXPECT_NEAR(std::hypot(planes[k][3], planes[k][4]), 1.0, 1e-9);
  }
  // A base point on the axis builds no plane.
  const double on[3] = {0, 0, 7};
  ASSERT_EQ(ES_create_point(on, &data.base_point), 0);
  EXPECT_TRUE(Run(&failure).empty());
  EXPECT_EQ(failure, INTSEC_ERR_base_point_on_axis);
}

TEST_F(SectionPlanes, PlanesNormalToTheRunsCurve) {
  const double a[3] = {0, 0, 0}, b[3] = {0, 40, 0};
  // Zero-initialised, so the start percentage and the method not set below are 0. The run data
  // holds a pointer to this local, which means later changes to it take effect in the next Run
  // without being assigned again.
  INTSEC_perpcrv_data_s perp{};
  perp.curve = fixtures::line_entity(part, a, b);
  perp.direction = 1;
  perp.num_points = 5;
  perp.end_pct = 100;
  perp.ratio = 1;
  perp.chord_tol = 0.01;
  perp.increment = 1;
  data.plane_type = INTSEC_curve_normal_planes;
  data.perp_data = &perp;
  int failure = -1;
  const auto planes = Run(&failure);
  ASSERT_EQ(planes.size(), 5u);
  // Five points on a length of 40 are 10 apart, so the fourth lies at y = 30.
  EXPECT_NEAR(planes[3][1], 30, 1e-6);
  EXPECT_NEAR(planes[3][4], 1, 1e-9);
  // Along a derived curve: the curve projected along the method's vector
  // onto the plane of its point.
  const double c[3] = {0, 40, 20};
  // The curve now climbs to z = 20. Projected along z onto the plane z = -5 it becomes a level
  // line of length 40, so the fourth plane is again at y = 30 with its normal exactly along y; on
  // the unprojected curve the normal would tilt towards z.
  perp.curve = fixtures::line_entity(part, a, c);
  perp.perp_meth = 1;
  perp.point[0] = perp.point[1] = 0, perp.point[2] = -5;
  perp.vector[0] = perp.vector[1] = 0, perp.vector[2] = 1;
  const auto derived = Run(&failure);
  ASSERT_EQ(derived.size(), 5u);
  EXPECT_NEAR(derived[3][1], 30, 1e-6);
  EXPECT_NEAR(derived[3][2], -5, 1e-6);
  EXPECT_NEAR(derived[3][4], 1, 1e-9);
  // A zero vector gives no derived curve: no planes.
  perp.vector[2] = 0;
  EXPECT_TRUE(Run(&failure).empty());
}

}  // namespace
