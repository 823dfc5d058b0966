// Datums on a path: creation on a block edge with its point, plane and
// ribbon axes, updates after the location changes, the location's
// conversions, path and orienting-face checks, axis moves between paths with
// and without ribbons, copy, deletion, the dialog services and an
// intersection point that follows an attached datum on a path.

#include <cstring>
#include <vector>

#include "datums/datum_on_path.h"
#include "datums/datum_path.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_versions.h"
#include "featurebase/fmi.h"
#include "featurebase/pattern_support.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "kernel_faults.h"
#include "onpath_fixture.h"
#include "shapes/daxis.h"
#include "vorn/AI_point_parms.h"
#include "vorn/AI_services.h"
#include "vorn/DOP_loc_by_point.h"
#include "vorn/DOP_location.h"
#include "vorn/DOP_normal_to_path.h"
#include "vorn/DOP_normal_to_vector.h"
#include "vorn/DOP_parms.h"
#include "vorn/DOP_services.h"
#include "vorn/DOP_ui_services.h"
#include "vorn/PDATUM_csys_evaluator.h"

using namespace onpath_tests;
using Vorn::DOP_parms;
using Vorn::FEATURE_RECORD;

namespace {

TEST_F(DatumOnPath, MadeOnABlockEdgeWithPointPlaneAndRibbonAxes) {
  // The edge runs along x from 0 to 100 at y = 0, z = 40, so 30 percent puts the datum at (30, 0,
  // 40).
  FEATURE_RECORD* record = AtPercent(Section({"top front"}), 30);
  ASSERT_NE(record, nullptr);
  DOP_parms* p = Parms(record);
  EXPECT_STREQ(FREC_ask_type(record), "DATUM_ON_PATH");
  EXPECT_TRUE(DOP_is_dop_frec(record));
  ExpectNear(At(p->point_on_path), {30, 0, 40});
  // The plane serves as the record's body, and the lookup on the next line goes the other way,
  // from a component back to its feature.
  EXPECT_EQ(FREC_ask_body_eid_p(record), p->plane);
  EXPECT_EQ(DOP_ask_frec_of_component(p->plane), record);
  double point[3], normal[3];
  DPLANE_ask_point(p->plane, point);
  DPLANE_ask_direction(p->plane, normal);
  ExpectNear({point[0], point[1], point[2]}, {30, 0, 40});
  // The absolute value is taken because either direction along the edge is a valid normal here;
  // what matters is that the plane stands square to the x axis.
  EXPECT_NEAR(std::fabs(normal[0]), 1.0, 1e-9);
  // The six slots are three pairs. Without orienting faces the first four are filled, with axis
  // indices 3 to 6 in slot order, and the last pair stays null.
  const std::vector<tag_t> axes = AxesOf(record);
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(axes[i], 0u) << i;
    EXPECT_EQ(Index(axes[i]), i + 3);
    EXPECT_NE(EREF_ask_eref_of_daxis(axes[i]), nullptr);
  }
  // The bitwise OR of two tags is zero only if both are null, so one check covers the pair.
  EXPECT_EQ(axes[4] | axes[5], 0u);
  // The feature was given a percentage, and the arc length is derived from it: 30 percent of 100
  // is 30.
  EXPECT_NEAR(EXP_ask_value_of_exp(p->ask_location()->ask_arc_length_expression()), 30.0, 1e-9);

  Vorn::OM::Set* children = nullptr;
  EXPECT_EQ(FMI_invoke_ask_rm_children(record, &children), 0);
  // The holder takes the set over, so the test has no delete call for it, even if an ASSERT
  // further down returns early.
  Vorn::TagSetHolder owned(children);
  // Six is the number of datums found above: one point, one plane and four axes.
  EXPECT_EQ(OM_sizeof_set(children), 6);
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = 0;
  EXPECT_EQ(FMI_invoke_ask_exps_as_class(record, DOP_parms::ThisClassId, &exps, &names, &count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(names[0], "Arclength");
  EXPECT_STREQ(names[1], "Percentage");
  // The strings and both arrays belong to the caller. The expressions in exps do not: they still
  // drive the feature and are left alone.
  for (int i = 0; i < 2; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);
}

TEST_F(DatumOnPath, UpdateFollowsTheDrivingExpression) {
  FEATURE_RECORD* record = AtPercent(Section({"top front"}), 30);
  DOP_parms* p = Parms(record);
  Vorn::DOP_location* location = p->ask_location();
  // Edits the expression first and then runs the body method, which carries the new value into the
  // datums: 70 percent of 100 gives x = 70 and an arc length of 70.
  ASSERT_EQ(EXP_edit_exp(part, location->ask_arc_percentage_expression(), "70"), 0);
  int body = 0;
  EXPECT_EQ(FMI_invoke_create_body(record, 2, &body), 0);
  ExpectNear(At(p->point_on_path), {70, 0, 40});
  EXPECT_NEAR(EXP_ask_value_of_exp(location->ask_arc_length_expression()), 70.0, 1e-9);
  double s[3], e[3];
  // The axes must move with the point, so the first one has to start at the new location too.
  DAXIS_ask_end_points(AxesOf(record)[0], s, e);
  ExpectNear({s[0], s[1], s[2]}, {70, 0, 40});

  // The arc length drives once the flag says so; the percentage follows.
  location->set_parent_flag(1);
  // With flag 1 the arc length drives and the percentage is locked, as it is now a result. Editing
  // the length to 20 gives 20 / 100 = 20 percent after the update.
  EXPECT_TRUE(EXP_is_locked(location->ask_arc_percentage_expression()));
  ASSERT_EQ(EXP_edit_exp(part, location->ask_arc_length_expression(), "20"), 0);
  EXPECT_EQ(FMI_invoke_create_body(record, 2, &body), 0);
  EXPECT_NEAR(EXP_ask_value_of_exp(location->ask_arc_percentage_expression()), 20.0, 1e-9);
  ExpectNear(At(p->point_on_path), {20, 0, 40});
}

TEST_F(DatumOnPath, ArcLengthsNearTheEndsConvertOrRaise) {
  Vorn::PDATUM_csys_evaluator* along = Along(Section({"top front"}));  // 100 long, tolerance 0.01
  struct Row {
    double length;
    int code;
    double percent;
  };
  // Just past the end, 100.001 is accepted and becomes exactly 100 percent, while 100.003 raises,
  // so the limit is tighter than the path tolerance of 0.01. Before the start, -5e-9 passes and
  // keeps its small negative value instead of becoming 0, while -2e-8 raises.
  const Row rows[] = {{100.001, 0, 100.0},
                      {100.003, DOP_ERR_past_end, 0},
                      {-5e-9, 0, -5e-9},
                      {-2e-8, DOP_ERR_past_end, 0}};
  for (const Row& row : rows) {
    Vorn::DOP_location* location = nullptr;
    // The factory reports errors by raising, in which case the assignment never happens and
    // location stays null. That is why the percentage is read and the location deleted only in the
    // rows that expect success.
    EXPECT_EQ(raised_code([&] { location = Vorn::DOP_locationFactory::arc_length(Value(row.length), along); }),
              row.code)
        << row.length;
    if (row.code == 0 && location) {
      EXPECT_NEAR(EXP_ask_value_of_exp(location->ask_arc_percentage_expression()), row.percent, 1e-12) << row.length;
      OM_delete_object(location);
    }
  }
  // An empty path has no length to measure against.
  Vorn::PDATUM_csys_evaluator* empty = Along(Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5));
  // A length of 0 is within range on a real path, so the error can come only from the missing
  // path.
  EXPECT_EQ(raised_code([&] { Vorn::DOP_locationFactory::arc_length(Value(0.0), empty); }), PDATUM_ERR_empty_path);
}

TEST_F(DatumOnPath, ParentFlagsOfScalarAndThroughPointLocations) {
  Vorn::PDATUM_csys_evaluator* along = Along(Section({"top front"}));
  Vorn::DOP_location* scalar = Vorn::DOP_locationFactory::arc_percent(Value(40), along);
  // Flag 0 is refused for a location made from a number, since there is no point to follow. The
  // refused call must leave the flag at 2, the percentage, as the next line checks.
  EXPECT_EQ(raised_code([&] { scalar->set_parent_flag(0); }), DOP_ERR_scalar_location);
  EXPECT_EQ(scalar->ask_parent_flag(), 2);
  OM_delete_object(scalar);

  // The point lies off the edge, at y = 10 and z = 45 against 0 and 40. The nearest place on the
  // edge is x = 25, so length and percentage both become 25.
  const double xyz[3] = {25, 10, 45};
  tag_t point = NULL_TAG;
  ASSERT_EQ(ES_create_point(xyz, &point), 0);
  Vorn::DOP_loc_by_point* through =
      Vorn::DOP_loc_by_pointFactory::loc_by_point(point, 0.5, nullptr, nullptr, along);
  EXPECT_NEAR(EXP_ask_value_of_exp(through->ask_arc_length_expression()), 25.0, 1e-6);
  EXPECT_NEAR(EXP_ask_value_of_exp(through->ask_arc_percentage_expression()), 25.0, 1e-6);
  // Flag 1 frees the arc length for editing. Flag 0 gives control back to the point, and then both
  // expressions are locked because both are results.
  through->set_parent_flag(1);
  EXPECT_FALSE(EXP_is_locked(through->ask_arc_length_expression()));
  through->set_parent_flag(0);
  EXPECT_TRUE(EXP_is_locked(through->ask_arc_length_expression()));
  EXPECT_TRUE(EXP_is_locked(through->ask_arc_percentage_expression()));
  OM_delete_object(through);
}

TEST_F(DatumOnPath, UpdateChecksThePathAndTheOrientation) {
  // Two edges that do not touch make two loops, two that share a block corner make one loop with a
  // kink, and no edges make an empty path. These are told apart by different codes.
  struct Row {
    const char* what;
    std::vector<const char*> edges;
    int code;
  };
  const Row rows[] = {{"two loops", {"top front", "bottom back"}, DOP_ERR_path_loops},
                      {"a corner", {"top front", "top right"}, DOP_ERR_not_smooth},
                      {"no loop", {}, DOP_ERR_empty_path}};
  for (const Row& row : rows) {
    // A fresh, valid feature is made for each row so that an earlier failed update cannot
    // influence the next one.
    FEATURE_RECORD* record = AtPercent(Section({"top front"}), 50);
    Vorn::SC_section* path = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    for (const char* edge : row.edges) SC_section_add_input(path, Tag(block.edge(edge)));
    // The section is evaluated after its inputs are added and before the feature takes it, so the
    // update checks the finished loops.
    SC_section_evaluate(path);
    Parms(record)->set_path(path);
    int body = 0;
    EXPECT_EQ(FMI_invoke_create_body(record, 2, &body), row.code) << row.what;
  }
  // A vector orientation without its vector from algorithm version 6000 on.
  for (const int version : {7000, 5500}) {
    FEATURE_RECORD* record = AtPercent(Section({"top front"}), 50);
    Parms(record)->set_orientation(Vorn::DOP_normal_to_vectorFactory::from_vector(NULL_TAG));
    FREC_set_algorithm_version(record, version);
    int body = 0;
    // The same feature setup runs under two versions: 7000 is checked and fails, 5500 lies below
    // 6000 and must still update without an error.
    EXPECT_EQ(FMI_invoke_create_body(record, 2, &body), version >= 6000 ? DOP_ERR_no_direction : 0) << version;
  }
  // Relative to faces without faces, or with none in the collector.
  FEATURE_RECORD* record = AtPercent(Section({"top front"}), 50);
  // This record is reused to the end of the test and its settings add up. Method 1 without a
  // collector gives one code; once an empty collector is set, the missing faces give another.
  Parms(record)->SetOrientingMethod(1);
  int body = 0;
  EXPECT_EQ(FMI_invoke_create_body(record, 2, &body), DOP_ERR_no_orienting_faces);
  Parms(record)->SetOrientingFaces(Vorn::SC_collectorFactory::object(part));
  EXPECT_EQ(FMI_invoke_create_body(record, 2, &body), DOP_ERR_empty_orienting_faces);
  // A local update skips the checks.
  CM_TEST_set_local_update(true);
  EXPECT_EQ(FMI_invoke_create_body(record, 2, &body), 0);
}

TEST_F(DatumOnPath, OrientingFacesGiveTheOrientingPair) {
  Vorn::SC_collector* faces = TopFace();
  ASSERT_NE(faces, nullptr);
  FEATURE_RECORD* record = AtPercent(Section({"top front"}), 50, 1, faces);
  ASSERT_NE(record, nullptr);
  const std::vector<tag_t> axes = AxesOf(record);
  // Orienting faces reverse the slot pattern of the default method: the first four slots stay null
  // and the last pair is filled, with axis indices 1 and 2.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(axes[i], 0u) << i;
  ASSERT_NE(axes[4], 0u);
  ASSERT_NE(axes[5], 0u);
  EXPECT_EQ(Index(axes[4]), 1);
  EXPECT_EQ(Index(axes[5]), 2);
  int body = 0;
  EXPECT_EQ(FMI_invoke_create_body(record, 2, &body), 0);
  // Faces of two bodies that do not meet form no one quilt.
  fixtures::ReferencedBody apart = fixtures::reference_body(fixtures::make_block(10, 10, 10, fixtures::kMillimetre, fixtures::Placement{{500, 0, 0}}));
  // The face goes into the collector the record already uses, so the next update sees it without
  // setting the faces again. The second block is placed at x = 500, well away from the first.
  ASSERT_EQ(SC_collector_add_input(faces, Tag(apart.face("top"))), 0);
  EXPECT_EQ(FMI_invoke_create_body(record, 2, &body), DOP_ERR_bad_orienting_faces);
}

TEST_F(DatumOnPath, AxesOnAPathWithoutFacesAndMovesBetweenPaths) {
  // Start and end of a line at y = -20, z = 10, clear of the block, so no face borders it and no
  // ribbon axes can be formed.
  const double ends[6] = {0, -20, 10, 100, -20, 10};
  tag_t line = NULL_TAG;
  ASSERT_EQ(ES_create_line_in_part(part, ends, &line), 0);
  Vorn::SC_section* bare = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(bare, line), 0);
  tag_t axes[6];
  // Without faces just the first pair is made, with indices 1 and 2, in contrast to the indices 3
  // to 6 found on a block edge.
  DOP_create_datums(Along(bare), 0.5, nullptr, nullptr, axes, 0, false);
  ASSERT_NE(axes[0], 0u);
  EXPECT_EQ(Index(axes[0]), 1);
  EXPECT_EQ(Index(axes[1]), 2);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(axes[i], 0u);

  // Four ribbon axes on the edge; on the bare line the left pair goes to sleep.
  Vorn::PDATUM_csys_evaluator* edge = Along(Section({"top front"}));
  tag_t moved[6];
  DOP_create_datums(edge, 0.5, nullptr, nullptr, moved, 0, false);
  for (int i = 0; i < 4; ++i) ASSERT_NE(moved[i], 0u);
  // The tags are saved because the move works on the caller's array. Comparing them afterwards
  // shows that the axes are moved in place, not replaced by new ones.
  const tag_t kept[4] = {moved[0], moved[1], moved[2], moved[3]};
  DOP_move_datums(NULL_TAG, NULL_TAG, moved, Along(bare), 0.5, 0, false);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(moved[i], kept[i]);
  EXPECT_FALSE(RM_ask_sleep_state(moved[0]));
  // The second pair has no place on a path without faces. It is put to sleep rather than dropped,
  // so its tags remain in the array.
  EXPECT_TRUE(RM_ask_sleep_state(moved[2]));
  double s[3], e[3];
  DAXIS_ask_end_points(moved[0], s, e);
  // Half of the line from x = 0 to x = 100 is x = 50.
  ExpectNear({s[0], s[1], s[2]}, {50, -20, 10});

  // All asleep: they move and stay asleep.
  for (int i = 0; i < 4; ++i) RM_set_sleep_state(moved[i], true);
  // The edge has room for both pairs, but a set that is wholly asleep must not be woken by the
  // move. The position still follows: 0.25 of 100 is x = 25.
  DOP_move_datums(NULL_TAG, NULL_TAG, moved, edge, 0.25, 0, false);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(RM_ask_sleep_state(moved[i]));
  DAXIS_ask_end_points(moved[0], s, e);
  ExpectNear({s[0], s[1], s[2]}, {25, 0, 40});
  // These axes were made directly and belong to no feature, so the test logs them for deletion
  // itself, skipping the null slots.
  for (tag_t a : axes) if (a) UPDATE_log_entity_to_delete(a);
  for (tag_t a : moved) if (a) UPDATE_log_entity_to_delete(a);
}

TEST_F(DatumOnPath, CopyHasDatumsOfItsOwnAtTheSameLocation) {
  FEATURE_RECORD* source = AtPercent(Section({"top front"}), 40);
  // The copied point takes the first attribute record of the point.
  const ES_APATT_record_t records[2] = {{0x3u, {4, 5, 6}}, {0x10u, {0, 0, 0}}};
  // Both records are written to the source point before the copy is made; the copied point must
  // end up with one record, equal to the first.
  for (const ES_APATT_record_t& r : records) ASSERT_EQ(ES_write_APATTRecord(Parms(source)->point_on_path, &r), 0);
  Vorn::CMCP_closure closure;
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(source, &closure, &copy), 0);
  DOP_parms* sp = Parms(source);
  DOP_parms* cp = Parms(copy);
  EXPECT_NE(cp->plane, sp->plane);
  EXPECT_NE(cp->point_on_path, sp->point_on_path);
  ASSERT_EQ(ES_count_APATTRecord(cp->point_on_path), 1);
  ES_APATT_record_t kept{};
  ASSERT_EQ(ES_read_APATTRecord(cp->point_on_path, 0, &kept), 0);
  EXPECT_EQ(std::memcmp(&kept, &records[0], sizeof kept), 0);
  EXPECT_NE(cp->path, sp->path);
  // The copy needs an expression and a path of its own. With a shared expression, the edit to 60
  // below would move the source as well.
  EXPECT_NE(cp->ask_location()->ask_arc_percentage_expression(), sp->ask_location()->ask_arc_percentage_expression());
  ExpectNear(At(cp->point_on_path), {40, 0, 40});
  EXPECT_EQ(FREC_ask_body_eid_p(copy), cp->plane);
  // The copy's location is its own.
  ASSERT_EQ(EXP_edit_exp(part, cp->ask_location()->ask_arc_percentage_expression(), "60"), 0);
  int body = 0;
  EXPECT_EQ(FMI_invoke_create_body(copy, 2, &body), 0);
  ExpectNear(At(cp->point_on_path), {60, 0, 40});
  // The source is updated after the copy's edit on purpose: it has to stay at 40 even when it is
  // computed again.
  EXPECT_EQ(FMI_invoke_create_body(source, 2, &body), 0);
  ExpectNear(At(sp->point_on_path), {40, 0, 40});
}

TEST_F(DatumOnPath, DeleteQueuesWhatTheFeatureMade) {
  Vorn::SC_section* path = Section({"top front"});
  FEATURE_RECORD* record = AtPercent(path, 40);
  DOP_parms* p = Parms(record);
  // The tags are read before the delete, which clears the path in the parameters and the body of
  // the record, so they could not be relied on afterwards.
  const tag_t point = p->point_on_path, plane = p->plane;
  const std::vector<tag_t> axes = AxesOf(record);
  EXPECT_EQ(FMI_invoke_delete(record), 0);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(path));
  // Deletion is queued, not done at once, so the tags still lead to live objects that can be
  // looked up in the log. The first and last of the four filled axis slots stand for the axes.
  for (tag_t t : {point, plane, axes[0], axes[3]}) EXPECT_TRUE(UPDATE_is_object_logged_to_delete(TAG_ask_pointer_of_tag(t)));
  EXPECT_EQ(FREC_ask_body_eid_p(record), 0u);
  EXPECT_EQ(p->path, nullptr);
}

TEST_F(DatumOnPath, APatternMayReuseThePathAlone) {
  Vorn::SC_section* path = Section({"top front"});
  FEATURE_RECORD* record = AtPercent(path, 40);
  const Vorn::FEATURE_PARMS* parms = FREC_ask_parms(record);
  // The list starts with an unrelated entry to show that the method appends: entry 0 must survive
  // and the path must follow it as entry 1.
  std::vector<Vorn::PatternDataReuse> parents{{77, "kept", 2}};
  parms->AskPatternReusableParents(parents);
  ASSERT_EQ(parents.size(), 2u);
  EXPECT_EQ(parents[0].object, 77u);
  EXPECT_EQ(parents[1].object, OM_ask_object_tag(path));
  EXPECT_EQ(parents[1].description, "");
  EXPECT_EQ(parents[1].mode, 1);
  // Once deleted the datum has no path to offer.
  EXPECT_EQ(FMI_invoke_delete(record), 0);
  parents.clear();
  parms->AskPatternReusableParents(parents);
  // The list was cleared first, so it stays empty only if the method adds nothing once the path is
  // gone.
  EXPECT_TRUE(parents.empty());
}

TEST_F(DatumOnPath, DialogServicesKeepCandidatesInBounds) {
  Vorn::DOP_ui_services* ui = Vorn::DOP_ui_servicesFactory::Create(nullptr);
  // With no candidates index 0 is still accepted and 1 is not. With three candidates the valid
  // range is 0 to 2, so 3 throws for setting as well as for reading.
  EXPECT_NO_THROW(ui->set_thru_pt_index(0));
  EXPECT_THROW(ui->set_thru_pt_index(1), Vorn::Error::Exception);
  double params[3] = {0.1, 0.5, 0.9};
  ui->add_thru_pt_param(params, 3);
  EXPECT_EQ(ui->ask_num_thru_pts(), 3);
  EXPECT_NO_THROW(ui->set_thru_pt_index(2));
  EXPECT_THROW(ui->set_thru_pt_index(3), Vorn::Error::Exception);
  double got = 0;
  ui->ask_thru_pt_param(1, &got);
  EXPECT_EQ(got, 0.5);
  EXPECT_THROW(ui->ask_thru_pt_param(3, &got), Vorn::Error::Exception);
  // The call replaces the list instead of extending it: given a count of 0, it takes the number of
  // candidates from 3 to 0.
  ui->add_thru_pt_param(params, 0);
  EXPECT_EQ(ui->ask_num_thru_pts(), 0);
  // Destroyed with no preview it deletes nothing; with one the preview goes.
  const double xyz[3] = {1, 2, 3};
  tag_t preview = NULL_TAG;
  ES_create_point(xyz, &preview);
  // From here on the dialog services own the preview point, and destroying them logs it for
  // deletion.
  ui->set_pt_on_path(preview);
  OM_delete_object(ui);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(TAG_ask_pointer_of_tag(preview)));
}

TEST_F(DatumOnPath, AnAttachedDatumOnAPathDrivesAnIntersectionPointInALocalUpdate) {
  FEATURE_RECORD* dop = AtPercent(Section({"top front"}), 25);
  FEATURE_RECORD* point = nullptr;
  ASSERT_EQ(AI_point_create_frec(Section({"top back"}), PlaneAt(60), nullptr, &point), 0);
  auto* ai = static_cast<Vorn::AI_point_parms*>(FREC_ask_parms(point));
  // The rail is the edge at y = 60, z = 40, and the plane x = 60 cuts it at (60, 60, 40).
  ExpectNear(At(ai->point_on_rail), {60, 60, 40});
  Vorn::DOP_services* along = Vorn::DOP_servicesFactory::Create(dop);
  Vorn::AI_services* services = Vorn::AI_servicesFactory::Create(point, nullptr);
  // Attaching makes the datum on the path supply the cutting plane. It sits at 25 percent of the
  // front edge with its plane at x = 25, which meets the back edge at (25, 60, 40).
  services->attach_dop(along);
  CM_TEST_set_local_update(true);
  int out = 0;
  EXPECT_EQ(services->create_body(2, &out), 0);
  ExpectNear(At(ai->point_on_rail), {25, 60, 40});
  // The intersection services go first, since the datum services were attached to them and should
  // outlive them.
  OM_delete_object(services);
  OM_delete_object(along);
}

}  // namespace

namespace {

// A kernel call failing anywhere in the creation or update of a path datum
// comes back as a code with part and kernel as they were.
TEST_F(DatumOnPath, KernelFailuresInCreationAndUpdateLeaveNothingBehind) {
  Vorn::SC_section* rail = Section({"top back"});
  const tag_t face = PlaneAt(30);
  FEATURE_RECORD* point = nullptr;
  EXPECT_GT(fixtures::fail_each_kernel_call([&] { return AI_point_create_frec(rail, face, nullptr, &point); }), 0);
  // The record must exist after the runs with failures, so the creation has to succeed in the end
  // with the same inputs.
  ASSERT_NE(point, nullptr);
  // The plane moves from x = 30 to x = 70 outside the tested call, which gives the update a real
  // change to carry out; the final check expects the point at x = 70.
  MovePlane(70);
  EXPECT_GT(fixtures::fail_each_kernel_call([&] {
              int body = 0;
              return FMI_invoke_create_body(point, 2, &body);
            }),
            0);
  ExpectNear(At(static_cast<Vorn::AI_point_parms*>(FREC_ask_parms(point))->point_on_rail), {70, 60, 40});
  FEATURE_RECORD* dop = AtPercent(Section({"top front"}), 30);
  // Creation and edit stay outside the lambda so that failures strike the update alone. The final
  // position, 60 percent of 100, shows that the new value arrived despite the failed attempts.
  ASSERT_EQ(EXP_edit_exp(part, Parms(dop)->ask_location()->ask_arc_percentage_expression(), "60"), 0);
  EXPECT_GT(fixtures::fail_each_kernel_call([&] {
              int body = 0;
              return FMI_invoke_create_body(dop, 2, &body);
            }),
            0);
  ExpectNear(At(Parms(dop)->point_on_path), {60, 0, 40});
}

}  // namespace
