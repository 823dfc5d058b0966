// Intersection points: creation with their axes, updates that keep the
// chosen crossing, preview crossings and their choice, motion, copy,
// deletion, parents and checks.

#include <cstring>
#include <string>
#include <vector>

#include "document/es.h"
#include "document/rm.h"
#include "featureapp/pem_ls.h"
#include "featurebase/cmcp.h"
#include "featurebase/fmi.h"
#include "foundry/check.h"
#include "foundry/holders.h"
#include "ledger/undo.h"
#include "onpath_fixture.h"
#include "shapes/daxis.h"
#include "vorn/AI_axes_parms.h"
#include "vorn/AI_point_data.h"
#include "vorn/AI_point_parms.h"
#include "vorn/AI_services.h"
#include "vorn/PDATUM_point_state.h"
#include "vxplus/algorithm_version.h"

using namespace onpath_tests;
using Vorn::AI_point_parms;
using Vorn::FEATURE_RECORD;

namespace {

// The cast is unchecked, so the record must hold intersection point parms. For the plane's record
// the tests call FREC_ask_parms directly.
AI_point_parms* Parms(FEATURE_RECORD* record) { return static_cast<AI_point_parms*>(FREC_ask_parms(record)); }

// A failed read is reported by EXPECT because the fatal ASSERT form needs a function returning
// void. The test then goes on with whatever the array holds, which starts as zeros.
std::vector<double> PointOf(tag_t point) {
  double at[3] = {0, 0, 0};
  EXPECT_EQ(ES_ask_coordinates_of_point(point, at), 0);
  return {at[0], at[1], at[2]};
}

// The code array is handed over to the caller, so it is copied into the vector before SM_free.
// With no warnings the count stays 0 and the range is empty, even if the pointer is still null.
std::vector<int> Warnings(FEATURE_RECORD* record) {
  int n = 0;
  int* codes = nullptr;
  UPDATE_ask_update_warnings(OM_ask_object_tag(record), &n, &codes);
  std::vector<int> out(codes, codes + n);
  SM_free(codes);
  return out;
}

using IntersectionPoint = OnPathPart;

TEST_F(IntersectionPoint, CreatedOnAnEdgeWithAxesForBothRibbons) {
  FEATURE_RECORD* record = nullptr;
  // The null state means no crossing was chosen beforehand. That is enough here, since a single
  // straight edge along x meets the plane x = 30 once, at (30, 0, 40).
  ASSERT_EQ(AI_point_create_frec(Section({"top front"}), PlaneAt(30), nullptr, &record), 0);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(FREC_ask_type(record), "ASSOCIATIVE_INTERSECTION");
  EXPECT_TRUE(IsFrecIntersectionPoint(record));
  AI_point_parms* p = Parms(record);
  ExpectNear(PointOf(p->point_on_rail), {30, 0, 40});
  EXPECT_EQ(AI_point_ask_frec_of_component(p->point_on_rail), record);
  tag_t axes[4] = {0, 0, 0, 0};
  ASSERT_EQ(p->ask_tangent_normal_axes(axes), 4);
  for (int i = 0; i < 4; ++i) {
    int index = 0;
    DAXIS_ask_axis_index(axes[i], &index);
    // The axes come in pairs, one pair per ribbon, with the tangent before the normal. The
    // expected indices for i = 0 to 3 are therefore 1, 2, 1, 2.
    EXPECT_EQ(index, i % 2 + 1);
    logical fixed = false;
    DAXIS_ask_fixed_flag(axes[i], &fixed);
    EXPECT_TRUE(fixed);
    double s[3], e[3];
    DAXIS_ask_end_points(axes[i], s, e);
    ExpectNear({s[0], s[1], s[2]}, {30, 0, 40});
    // Every axis lies in the cutting plane x = 30 and has its reference.
    EXPECT_NEAR(e[0], 30, 1e-9);
    EXPECT_NE(EREF_ask_eref_of_daxis(axes[i]), nullptr);
  }
  // Creation without a state stores none. An update does store one, as the tests that run
  // FMI_invoke_create_body show.
  EXPECT_EQ(Parms(record)->ask_point_state(), nullptr);
}

TEST_F(IntersectionPoint, UpdateFollowsTheChosenCrossingAndWarnsWhenItIsGone) {
  // The closed loop of four edges meets a plane across x twice, at y = 0 and at y = 60, so the
  // choice between crossings matters here, unlike on a single edge.
  Vorn::SC_section* square = Square();
  const tag_t face = PlaneAt(30);
  // Choose the crossing on the back edge (y = 60) through the preview services.
  FEATURE_RECORD* record = nullptr;
  {
    // The preview has no record and no transform. Rail and face both have to be set before
    // ui_create, which finds the crossings that are counted and indexed below.
    Vorn::AI_services* preview = Vorn::AI_servicesFactory::Create(nullptr, nullptr);
    preview->set_rail(square);
    preview->set_placement_face(face);
    ASSERT_EQ(preview->ui_create(), 0);
    ASSERT_EQ(preview->ask_ai_point_data(nullptr), 2);
    int back = 0;
    // The order of the crossings is not assumed. The back one is recognised by y, with 30 lying
    // halfway between the edges at 0 and 60.
    for (int i = 0; i < 2; ++i)
      if (preview->ask_nth_ai_point_data(i)->ask_pt_loc().y > 30) back = i;
    // With two crossings the valid indices are 0 and 1, so 2 is the first one refused. The refused
    // set must leave pt_index at -1, which means nothing is chosen yet.
    EXPECT_EQ(raised_code([&] { preview->ask_nth_ai_point_data(2); }), FOUNDRY_ERR_INDEX_RANGE);
    EXPECT_EQ(raised_code([&] { preview->set_pt_index(2, false); }), FOUNDRY_ERR_INDEX_RANGE);
    EXPECT_EQ(preview->pt_index, -1);
    preview->set_pt_index(back, false);
    EXPECT_EQ(preview->ask_pt_index(), back);
    // The chosen crossing reaches the feature only through the preview's point state, so the
    // feature is made before the preview is deleted. The updates further down run without the
    // preview.
    ASSERT_EQ(AI_point_create_frec(square, face, preview->ask_point_state(), &record), 0);
    OM_delete_object(preview);
  }
  AI_point_parms* p = Parms(record);
  ExpectNear(PointOf(p->point_on_rail), {30, 60, 40});

  // At x = 70 the loop is again crossed at y = 0 and y = 60. Landing on y = 60 shows that the
  // update follows the stored choice and does not just take one of the crossings.
  MovePlane(70);
  int body = 0;
  EXPECT_EQ(FMI_invoke_create_body(record, 2, &body), 0);
  ExpectNear(PointOf(p->point_on_rail), {70, 60, 40});
  ASSERT_NE(p->ask_point_state(), nullptr);
  tag_t axes[4] = {0, 0, 0, 0};
  ASSERT_EQ(p->ask_tangent_normal_axes(axes), 4);
  double s[3], e[3];
  DAXIS_ask_end_points(axes[0], s, e);
  ExpectNear({s[0], s[1], s[2]}, {70, 60, 40});

  // Off the rail: a warning, the point out of date and where it was.
  MovePlane(150);
  // A lost crossing is not an error of the update: the call still returns 0, and the loss shows
  // only in the warning and the out of date flag.
  EXPECT_EQ(FMI_invoke_create_body(record, 2, &body), 0);
  EXPECT_EQ(Warnings(record), std::vector<int>{AI_WARN_no_crossing});
  EXPECT_TRUE(RM_ask_out_of_date_state(p->point_on_rail));
  ExpectNear(PointOf(p->point_on_rail), {70, 60, 40});
  // The choice has to survive the failed update. Back at x = 20 the point returns to the y = 60
  // side and the out of date flag is cleared.
  MovePlane(20);
  EXPECT_EQ(FMI_invoke_create_body(record, 2, &body), 0);
  EXPECT_FALSE(RM_ask_out_of_date_state(p->point_on_rail));
  ExpectNear(PointOf(p->point_on_rail), {20, 60, 40});
}

TEST_F(IntersectionPoint, FailedCreationLeavesNothingBehind) {
  Vorn::SC_section* rail = Section({"top front"});
  const tag_t face = PlaneAt(150);
  // The baselines are taken after the rail and the plane are made, so whatever those calls add
  // does not count as left behind by the failed creation.
  const int marks = UNDO_WB_ask_mark_count();
  int records = 0;
  Vorn::PoolArray<FEATURE_RECORD*> before;
  FREC_ask_frecs_of_part(part, &records, before.out());
  // A non-null starting value makes the later null check meaningful: creation must clear the
  // output itself when it fails. The pointer is never dereferenced.
  FEATURE_RECORD* record = reinterpret_cast<FEATURE_RECORD*>(1);
  EXPECT_EQ(AI_point_create_frec(rail, face, nullptr, &record), AI_ERR_no_crossing);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(UNDO_WB_ask_mark_count(), marks);
  int after = 0;
  Vorn::PoolArray<FEATURE_RECORD*> now;
  FREC_ask_frecs_of_part(part, &after, now.out());
  EXPECT_EQ(after, records);
}

TEST_F(IntersectionPoint, PreviewCodesOfRailsThatDoNotCross) {
  struct Row {
    const char* what;
    bool with_rail;
    double plane;
    // Zero in this column does not mean success. It stands for any failure code, and the loop then
    // only requires a nonzero result.
    int code;
  };
  const Row rows[] = {{"no rail", false, 30, AI_ERR_no_rail}, {"misses the plane", true, 150, 0}};
  for (const Row& row : rows) {
    Vorn::AI_services* preview = Vorn::AI_servicesFactory::Create(nullptr, nullptr);
    if (row.with_rail) preview->set_rail(Section({"top front"}));
    preview->set_placement_face(PlaneAt(row.plane));
    const int code = preview->ui_create();
    if (row.code)
      EXPECT_EQ(code, row.code) << row.what;
    else
      EXPECT_NE(code, 0) << row.what;
    // A null output asks for the count alone. After a failed ui_create the preview must hold no
    // crossings.
    EXPECT_EQ(preview->ask_ai_point_data(nullptr), 0) << row.what;
    OM_delete_object(preview);
  }
}

TEST_F(IntersectionPoint, MotionMovesThePointAndTheAxes) {
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(AI_point_create_frec(Section({"top front"}), PlaneAt(30), nullptr, &record), 0);
  AI_point_parms* p = Parms(record);
  // Without a transform apply_motion succeeds and leaves the point in place.
  Vorn::AI_services* identity = Vorn::AI_servicesFactory::Create(record, nullptr);
  EXPECT_EQ(identity->apply_motion(), 0);
  OM_delete_object(identity);
  ExpectNear(PointOf(p->point_on_rail), {30, 0, 40});

  // The matrix is stored row by row with the translation in the last column, so element 11 moves z
  // by 5 and takes the point from z = 40 to z = 45.
  double up[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 5, 0, 0, 0, 1};
  Vorn::AI_services* moved = Vorn::AI_servicesFactory::Create(record, up);
  EXPECT_EQ(moved->apply_motion(), 0);
  OM_delete_object(moved);
  ExpectNear(PointOf(p->point_on_rail), {30, 0, 45});
  tag_t axes[4] = {0, 0, 0, 0};
  ASSERT_EQ(p->ask_tangent_normal_axes(axes), 4);
  double s[3], e[3];
  // No update runs between the motion and this check, so apply_motion itself has to carry the axes
  // along. The last of the four is sampled.
  DAXIS_ask_end_points(axes[3], s, e);
  ExpectNear({s[0], s[1], s[2]}, {30, 0, 45});
}

TEST_F(IntersectionPoint, CopyHasItsOwnPointRailAndAxes) {
  FEATURE_RECORD* source = nullptr;
  ASSERT_EQ(AI_point_create_frec(Section({"top front"}), PlaneAt(30), nullptr, &source), 0);
  // The copied point takes the first attribute record of the point.
  const ES_APATT_record_t records[2] = {{0x5u, {1, 2, 3}}, {0x8u, {0, 0, 0}}};
  for (const ES_APATT_record_t& r : records) ASSERT_EQ(ES_write_APATTRecord(Parms(source)->point_on_rail, &r), 0);
  Vorn::CMCP_closure closure;
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(source, &closure, &copy), 0);
  AI_point_parms* sp = Parms(source);
  AI_point_parms* cp = Parms(copy);
  EXPECT_NE(cp->point_on_rail, sp->point_on_rail);
  ExpectNear(PointOf(cp->point_on_rail), {30, 0, 40});
  ASSERT_EQ(ES_count_APATTRecord(cp->point_on_rail), 1);
  ES_APATT_record_t kept{};
  ASSERT_EQ(ES_read_APATTRecord(cp->point_on_rail, 0, &kept), 0);
  EXPECT_EQ(std::memcmp(&kept, &records[0], sizeof kept), 0);
  EXPECT_NE(cp->rail, sp->rail);
  // The closure maps no tags, so the copy keeps referring to the source's placement face, while
  // the rail, point and axes are its own.
  EXPECT_EQ(cp->placement_face, sp->placement_face);
  tag_t theirs[4] = {0, 0, 0, 0}, ours[4] = {0, 0, 0, 0};
  ASSERT_EQ(sp->ask_tangent_normal_axes(theirs), 4);
  ASSERT_EQ(cp->ask_tangent_normal_axes(ours), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(ours[i], theirs[i]);
    Vorn::EDGE_REFERENCE* eref = EREF_ask_eref_of_daxis(ours[i]);
    ASSERT_NE(eref, nullptr);
    FEATURE_RECORD *first = nullptr, *second = nullptr;
    EREF_ask_frecs_of_eref(eref, &first, &second);
    // The reference of each copied axis must name the copy as its first feature, not the source.
    EXPECT_EQ(first, copy);
  }
  // The copy updates alone.
  MovePlane(60);
  int body = 0;
  // Both features share the moved face, but only the copy is updated. Its point goes to x = 60
  // while the source's stays at x = 30.
  EXPECT_EQ(FMI_invoke_create_body(copy, 2, &body), 0);
  ExpectNear(PointOf(cp->point_on_rail), {60, 0, 40});
  ExpectNear(PointOf(sp->point_on_rail), {30, 0, 40});

  // Without a point nothing is copied.
  const int failures = CMCP_ask_paste_failure_count();
  // The tag is kept because the parms lose it on the next line and get it back at the end of the
  // test.
  const tag_t point = sp->point_on_rail;
  sp->set_point_on_rail(NULL_TAG);
  FEATURE_RECORD* none = nullptr;
  // The refusal shows in three places: a nonzero code, a null copy and a higher paste failure
  // count.
  EXPECT_NE(CMCP_copy_feature(source, &closure, &none), 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_GT(CMCP_ask_paste_failure_count(), failures);
  sp->set_point_on_rail(point);
}

TEST_F(IntersectionPoint, DeleteQueuesRailPointAndAxes) {
  FEATURE_RECORD* record = nullptr;
  Vorn::SC_section* rail = Section({"top front"});
  ASSERT_EQ(AI_point_create_frec(rail, PlaneAt(30), nullptr, &record), 0);
  AI_point_parms* p = Parms(record);
  // Point and axis tags are read before the delete, which clears them from the parms. They can
  // still be turned into pointers afterwards because the objects are only queued for deletion.
  const tag_t point = p->point_on_rail;
  tag_t axes[4] = {0, 0, 0, 0};
  ASSERT_EQ(p->ask_tangent_normal_axes(axes), 4);
  EXPECT_EQ(FMI_invoke_delete(record), 0);
  EXPECT_EQ(p->rail, nullptr);
  EXPECT_EQ(p->point_on_rail, 0u);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(rail));
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(TAG_ask_pointer_of_tag(point)));
  for (tag_t axis : axes) EXPECT_TRUE(UPDATE_is_object_logged_to_delete(TAG_ask_pointer_of_tag(axis)));
  tag_t none[4];
  // Only the count is read here, as the array is never initialised.
  EXPECT_EQ(p->ask_tangent_normal_axes(none), 0);
}

TEST_F(IntersectionPoint, ParentsChildrenStateAndCheck) {
  FEATURE_RECORD* record = nullptr;
  Vorn::SC_section* rail = Section({"top front"});
  const tag_t face = PlaneAt(30);
  ASSERT_EQ(AI_point_create_frec(rail, face, nullptr, &record), 0);
  AI_point_parms* p = Parms(record);

  Vorn::TagSetHolder parents;
  EXPECT_EQ(FMI_invoke_ask_parents(record, 0, parents.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), face));
  // The parents include the feature that owns the placement face as well as the face itself.
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), OM_ask_object_tag(plane_record)));
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), OM_ask_object_tag(rail)));

  Vorn::OM::Set* children = nullptr;
  EXPECT_EQ(FMI_invoke_ask_rm_children(record, &children), 0);
  // The holder takes over the returned set, so it is released when the test ends, even after a
  // fatal assertion.
  Vorn::TagSetHolder owned(children);
  EXPECT_EQ(OM_sizeof_set(children), 5);

  CMCP_parent_select_c* entries = nullptr;
  int count = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(record, &entries, &count), 0);
  ASSERT_GE(count, 1);
  EXPECT_STREQ(entries[0].label, "Rail");
  EXPECT_EQ(entries[0].tag, OM_ask_object_tag(rail));
  EXPECT_EQ(entries[0].selection[0], 239);
  EXPECT_EQ(entries[0].selection[2], 4);
  CMCP_free_cmcp_parent_select_array(entries, count);
  EXPECT_EQ(p->rail, rail);  // set aside and back
  EXPECT_EQ(p->placement_face, face);

  // The labelling scheme learns that the point comes from the placement face;
  // a feature of another family adds nothing.
  Vorn::PEM_ls scheme;
  // The call takes the address of a pointer to the scheme, hence this variable. Entries add up in
  // the one scheme across calls, which is why the size must still be 1 after the plane's feature
  // is asked.
  Vorn::PEM_ls* handed = &scheme;
  EXPECT_EQ(p->ask_labeling_scheme(&handed), 0);
  ASSERT_EQ(scheme.Entries().size(), 1u);
  EXPECT_EQ(scheme.Entries()[0].parents, std::vector<tag_t>{face});
  EXPECT_EQ(scheme.Entries()[0].entity, p->point_on_rail);
  EXPECT_EQ(scheme.Entries()[0].label, 0);
  EXPECT_EQ(FREC_ask_parms(plane_record)->ask_labeling_scheme(&handed), 0);
  EXPECT_EQ(scheme.Entries().size(), 1u);
  // The lists have lengths 1, 0 and 1. Unequal lists are refused as a whole, so no partial entry
  // may be added.
  EXPECT_EQ(scheme.AddTrackingData(std::vector<std::vector<tag_t>>{{face}}, {}, std::vector<int>{0}),
            FEATAPP_ERR_unequal_lists);
  EXPECT_EQ(scheme.Entries().size(), 1u);

  // Handing back the held state keeps it.
  int body = 0;
  // The feature was created without a state, so an update has to run first to give it one.
  ASSERT_EQ(FMI_invoke_create_body(record, 2, &body), 0);
  Vorn::PDATUM_point_state* state = p->ask_point_state();
  ASSERT_NE(state, nullptr);
  // The setter replaces the held object, so being given that same object must not delete it.
  // Otherwise the parms would keep a dangling pointer.
  p->set_point_state(state);
  EXPECT_TRUE(OM_valid_pointer(state));
  EXPECT_EQ(p->ask_point_state(), state);

  Vorn::OM::OM_check_control_s control;
  EXPECT_EQ(FMI_invoke_check(record, &control), 0);
  p->set_rail(nullptr);
  // The same control is used for both checks, so a single message at the end also shows that the
  // check with a rail added none.
  EXPECT_EQ(FMI_invoke_check(record, &control), 5);
  ASSERT_EQ(control.messages.size(), 1u);
  EXPECT_NE(control.messages[0].text.find("has no section"), std::string::npos);
  p->set_rail(rail);
}

TEST_F(IntersectionPoint, AxesOfOneSideComeFirst) {
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(AI_point_create_frec(Section({"top front"}), PlaneAt(30), nullptr, &record), 0);
  AI_point_parms* p = Parms(record);
  const tag_t t2 = p->ask_axes2()->tangent_axis, n2 = p->ask_axes2()->normal_axis;
  const tag_t n1 = p->ask_axes1()->normal_axis;
  // One missing axis makes the whole side drop out: the tangent left on the first side is not
  // reported either. The second side then fills slots 0 and 1, so callers can't infer the side
  // from the position.
  p->ask_axes1()->set_normal_axis(NULL_TAG);
  tag_t tags[4] = {0, 0, 0, 0};
  EXPECT_EQ(p->ask_tangent_normal_axes(tags), 2);
  EXPECT_EQ(tags[0], t2);
  EXPECT_EQ(tags[1], n2);
  p->ask_axes1()->set_normal_axis(n1);
  // Hiding erases and sleeps; showing only wakes.
  p->ask_axes2()->hide_axes(true);
  EXPECT_TRUE(RM_ask_sleep_state(t2));
  p->ask_axes2()->hide_axes(false);
  EXPECT_FALSE(RM_ask_sleep_state(n2));
}

}  // namespace

namespace {

TEST_F(IntersectionPoint, UpdateWithBothRibbonsAndNoAxesByVersion) {
  // Older features make the missing axes again; newer ones leave them out.
  struct Row {
    int version;
    int axes;
  };
  // The cutoff lies somewhere between the two versions; these rows do not fix where.
  for (const Row row : {Row{5500, 4}, Row{7000, 0}}) {
    FEATURE_RECORD* record = nullptr;
    ASSERT_EQ(AI_point_create_frec(Section({"top front"}), PlaneAt(30), nullptr, &record), 0);
    AI_point_parms* p = Parms(record);
    // Both axis objects go while the rail keeps its two ribbons, so the update could make four
    // axes again. Whether it does depends on the record's version, which is set before the update.
    OM_delete_referenced_object(p, AI_point_parms::axes1AttId);
    OM_delete_referenced_object(p, AI_point_parms::axes2AttId);
    FREC_set_algorithm_version(record, row.version);
    int body = 0;
    EXPECT_EQ(FMI_invoke_create_body(record, 2, &body), 0);
    tag_t axes[4];
    EXPECT_EQ(p->ask_tangent_normal_axes(axes), row.axes) << row.version;
  }
  // Updating records of other versions must not leave their version in force for the session.
  EXPECT_EQ(AlgorithmVersionGet(), Vorn::VXPlus::kCurrentAlgorithmVersion);
}

}  // namespace
