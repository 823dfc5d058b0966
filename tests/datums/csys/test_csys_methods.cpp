// Feature methods of datum coordinate systems: the update, motion, copy,
// parents and children, deletion, repair, conversion of older parts and the
// inquire listing.

#include <cstring>
#include <string>

#include "csys_fixture.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "featurebase/cmcp.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"

using namespace csys_tests;
using Vorn::FEATURE_RECORD;

namespace {

// Normal expected of the XY plane. It holds for kTurned, whose Z runs along z, and stays valid
// after a move along z.
const double kZ[3] = {0, 0, 1};

// Turns a quarter about z, then moves by (5, 0, 0): a placement.
constexpr double kQuarter[16] = {0, -1, 0, 5, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Counts the coordinate systems that will remain. The walk starts from 0 and ends when the next
// entity is 0. Systems logged for deletion can still turn up in it, so they are skipped.
int CsysCount(tag_t part) {
  int n = 0;
  for (tag_t e = RM_next_entity_of_type(part, RM_type_csys, 0); e; e = RM_next_entity_of_type(part, RM_type_csys, e))
    if (!UPDATE_is_object_logged_to_delete(TAG_ask_pointer_of_tag(e))) ++n;
  return n;
}

// Kept at file scope because BaseParents is installed as a plain function and can't capture a
// test's locals. Fill it before the method is invoked.
std::vector<tag_t> g_base_parents;

// Stands in for the base class's parents method and offers one entry for each tag in
// g_base_parents. The array passes to the caller, which frees it with
// CMCP_free_cmcp_parent_select_array.
int BaseParents(FEATURE_RECORD*, CMCP_parent_select_c** parents, int* count) {
  *count = static_cast<int>(g_base_parents.size());
  *parents = static_cast<CMCP_parent_select_c*>(SM_alloc(*count * sizeof **parents));
  // The allocated entries are initialised first; the loop then sets only the tag and the label.
  CMCP_init_cmcp_parent_select_array(*parents, *count);
  for (int i = 0; i < *count; ++i) {
    (*parents)[i].tag = g_base_parents[i];
    std::strcpy((*parents)[i].label, "Plane");
  }
  return 0;
}

// Looks for the text inside single lines, so its position and what surrounds it don't matter, but
// text split over two lines is not found.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

TEST_F(CsysPart, UpdateReplacesComponentsFromTheXform) {
  FEATURE_RECORD* record = Fixed();
  Vorn::DATUM_CSYS_PARMS* p = Parms(record);
  const tag_t xform = CSYSTEM_ask_xform(p->csys);
  // Row-major 4x4 with the translation in the last column: 7 along z, which takes the origin from
  // (10, 20, 30) to (10, 20, 37).
  const double up[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 7, 0, 0, 0, 1};
  ASSERT_EQ(XFORM_transform(xform, up), 0);
  // Starts at -1 so that the 0 checked below must have been written by the call.
  int body = -1;
  // Transforming the xform is only half the change. The components are expected on the new frame
  // once the feature's update has run.
  EXPECT_EQ(FMI_invoke_create_body(record, 0, &body), 0);
  EXPECT_EQ(body, 0);
  const double origin[3] = {10, 20, 37}, x[3] = {0, 1, 0};
  double at[3];
  ES_ask_coordinates_of_point(p->origin, at);
  EXPECT_VEC_NEAR(at, origin, 1e-9);
  ExpectAxis(p->axis[0], origin, x);
  ExpectPlane(p->plane[0], origin, kZ);
  EXPECT_TRUE(Warnings(record).empty());

  // Suppressed: the system sleeps and nothing moves.
  ASSERT_EQ(XFORM_transform(xform, up), 0);
  // The xform has already moved another 7, to z = 44. An origin still at 37 therefore shows that
  // the suppressed update left the components alone.
  OM_set_int(record, FEATURE_RECORD::suppressedAttId, 1);
  EXPECT_EQ(FMI_invoke_create_body(record, 0, &body), 0);
  EXPECT_TRUE(RM_ask_sleep_state(p->csys));
  ES_ask_coordinates_of_point(p->origin, at);
  EXPECT_VEC_NEAR(at, origin, 1e-9);
}

TEST_F(CsysPart, UpdateWarnsOfAnAsleepReference) {
  FEATURE_RECORD* record = OnPlanes();
  RM_set_sleep_state(planes[1], true);
  int body = 0;
  // The sleeping plane does not make the update fail: it returns 0 and the problem is reported
  // only through the record's warnings, as exactly one code.
  EXPECT_EQ(FMI_invoke_create_body(record, 0, &body), 0);
  EXPECT_EQ(Warnings(record), std::vector<int>{DATUM_CSYS_WARN_out_of_date});
}

// Covers the two ways a motion reaches the components. A smart system is moved and then updated,
// while a plain one has no definition to update from, so the motion call alone must move the
// system and its components.
TEST_F(CsysPart, MotionMovesTheSystemAndItsComponents) {
  struct Row {
    const char* what;
    bool smart;
  };
  for (const Row row : {Row{"smart", true}, Row{"plain", false}}) {
    FEATURE_RECORD* record = Fixed();
    Vorn::DATUM_CSYS_PARMS* p = Parms(record);
    SCOPED_TRACE(row.what);
    // Removing the definition turns the smart system that Fixed made into a plain one, with its
    // frame unchanged.
    if (!row.smart) SO_delete_parms(p->csys);
    double motion[16];
    std::copy(kQuarter, kQuarter + 16, motion);
    EXPECT_EQ(FMI_invoke_transform_geometry(false, record, motion), 0);
    int body = 0;
    // The plain row skips the update on purpose: running it would hide whether the motion itself
    // moved the components.
    if (row.smart) {
      EXPECT_EQ(FMI_invoke_create_body(record, 0, &body), 0);
    }
    // (10, 20, 30) turned to (-20, 10, 30), then moved; X (0, 1, 0) turns to (-1, 0, 0).
    const double origin[3] = {-15, 10, 30}, x[3] = {-1, 0, 0};
    double at[3], csys_origin[3];
    ES_ask_coordinates_of_point(p->origin, at);
    EXPECT_VEC_NEAR(at, origin, 1e-9);
    ExpectAxis(p->axis[0], origin, x);
    // Plane 1 is the one normal to X, so the turned X serves as its expected normal.
    ExpectPlane(p->plane[1], origin, x);
    if (!row.smart) {
      ES_ask_csys_origin(p->csys, csys_origin);
      EXPECT_VEC_NEAR(csys_origin, origin, 1e-9);
    }
  }
}

// The copy must match its source in geometry but share no tags with it. A shared system, xform or
// component would let a change to one feature reach the other.
TEST_F(CsysPart, CopyHasItsOwnSystemComponentsAndReferences) {
  FEATURE_RECORD* source = Fixed();
  const Vorn::DATUM_CSYS_PARMS* sp = Parms(source);
  Vorn::CMCP_closure closure;
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(source, &closure, &copy), 0);
  const Vorn::DATUM_CSYS_PARMS* cp = Parms(copy);
  ASSERT_NE(cp, nullptr);
  EXPECT_NE(cp->csys, sp->csys);
  // The xform is compared too, because a new system standing on the source's xform would still
  // move with the source.
  EXPECT_NE(CSYSTEM_ask_xform(cp->csys), CSYSTEM_ask_xform(sp->csys));
  EXPECT_TRUE(CSYSTEM_ask_datum_csys_flag(cp->csys));
  const double origin[3] = {10, 20, 30};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(cp->plane[i], sp->plane[i]);
    EXPECT_NE(cp->axis[i], sp->axis[i]);
    int index = 0;
    DAXIS_ask_axis_index(cp->axis[i], &index);
    EXPECT_EQ(index, i + 1);
    // Goes from the copied plane through its reference back to the owning record, so a reference
    // still bound to the source would be caught here.
    Vorn::FACE_REFERENCE* fref = DATUM_CSYS_ask_fref_of_dplane(cp->plane[i]);
    ASSERT_NE(fref, nullptr);
    EXPECT_EQ(FREF_ask_frec_of_fref(fref), copy);
  }
  ExpectPlane(cp->plane[0], origin, kZ);
  // The copy moves alone.
  double motion[16];
  std::copy(kQuarter, kQuarter + 16, motion);
  EXPECT_EQ(FMI_invoke_transform_geometry(false, copy, motion), 0);
  double at[3];
  // Reads the source's xform directly, so no update is needed to see whether the copy's motion
  // reached it.
  XFORM_ask_point(CSYSTEM_ask_xform(sp->csys), at);
  EXPECT_VEC_NEAR(at, origin, 1e-9);
}

TEST_F(CsysPart, ScaledSystemIsNotCopied) {
  FEATURE_RECORD* source = Fixed(kTurned, 2.0);
  // Both counts are taken beforehand because they are running totals: the checks below compare the
  // change, not absolute values.
  const int systems = CsysCount(part);
  const int failures = CMCP_ask_paste_failure_count();
  Vorn::CMCP_closure closure;
  closure.SetSource(source);
  FEATURE_RECORD* copy = nullptr;
  // The copy method is called directly on an empty record, with the closure's source set by hand,
  // so that its own error code can be checked.
  ASSERT_EQ(CM_create_frec(Vorn::DATUM_CSYS_PARMS::ThisClassId, &copy), 0);
  EXPECT_EQ(DATUM_CSYS__copy(source, &closure, copy), DATUM_CSYS_ERR_copy_failed);
  EXPECT_EQ(CMCP_ask_paste_failure_count(), failures + 1);
  // What the copy made goes with it.
  EXPECT_EQ(CsysCount(part), systems);
}

TEST_F(CsysPart, ParentsChildrenAndUiParents) {
  FEATURE_RECORD* record = OnPlanes();
  const Vorn::DATUM_CSYS_PARMS* p = Parms(record);
  Vorn::TagSetHolder parents;
  EXPECT_EQ(FMI_invoke_ask_parents(record, 0, parents.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), p->csys));
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), CSYSTEM_ask_xform(p->csys)));

  Vorn::OM::Set* children = nullptr;
  EXPECT_EQ(FMI_invoke_ask_rm_children(record, &children), 0);
  Vorn::TagSetHolder owned(children);
  // Seven is the origin point, three planes and three axes. The system itself is reported as a
  // parent, so it must not be among the children.
  EXPECT_EQ(OM_sizeof_set(children), 7);
  EXPECT_FALSE(OM_is_member_of_set(children, p->csys));

  // Of the parameters' selectable objects the system and its components are
  // outputs; a parent of the base class gets its label prefixed.
  g_base_parents = {p->csys, p->axis[0], planes[2]};
  FMI_set_ui_parents(Vorn::FEATURE_PARMS::ThisClassId, BaseParents);
  CMCP_parent_select_c* entries = nullptr;
  int count = 0;
  EXPECT_EQ(FMI_invoke_ui_parents(record, &entries, &count), 0);
  // The base method is taken out again before the assertions. A failing ASSERT returns from the
  // test at once and would otherwise leave it installed for later tests.
  FMI_set_ui_parents(Vorn::FEATURE_PARMS::ThisClassId, nullptr);
  // Three tags were offered. The system and the axis are the feature's own outputs and drop out,
  // which leaves only the datum plane.
  ASSERT_EQ(count, 1);
  EXPECT_EQ(entries[0].tag, planes[2]);
  EXPECT_STREQ(entries[0].label, "Entity for Plane");
  CMCP_free_cmcp_parent_select_array(entries, count);
}

TEST_F(CsysPart, DeletedXformDropsTheDefinition) {
  FEATURE_RECORD* record = OnPlanes();
  const Vorn::DATUM_CSYS_PARMS* p = Parms(record);
  Vorn::TagSetHolder deleted;
  OM_insert_into_tag_set(deleted.get(), CSYSTEM_ask_xform(p->csys));
  // The same deleted set is passed in both calls, so only the flag differs: with false the
  // definition stays, with true it is removed and the record is logged.
  EXPECT_EQ(FMI_invoke_process_delete_links(record, false, deleted.get()), 0);
  EXPECT_TRUE(SO_is_so(p->csys));
  EXPECT_EQ(FMI_invoke_process_delete_links(record, true, deleted.get()), 0);
  EXPECT_FALSE(SO_is_so(p->csys));
  EXPECT_TRUE(UPDATE_is_object_logged(record));
}

TEST_F(CsysPart, DeleteHighlightAndRepair) {
  FEATURE_RECORD* record = Fixed();
  Vorn::DATUM_CSYS_PARMS* p = Parms(record);
  DISP_TEST_set_display(true);
  EXPECT_EQ(FMI_invoke_highlight(record, true), 0);
  EXPECT_TRUE(DISP_TEST_is_highlighted(p->csys));
  EXPECT_TRUE(DISP_TEST_is_highlighted(p->axis[2]));
  EXPECT_EQ(FMI_invoke_highlight(record, false), 0);
  EXPECT_FALSE(DISP_TEST_is_highlighted(p->plane[1]));
  DISP_TEST_set_display(false);

  // A lost system is rebuilt from the origin and the X and Y axes.
  const tag_t lost = p->csys;
  // Deleted directly, not logged for an update, so the record loses its system while the origin
  // and axes needed for the rebuild are still there.
  OM_delete_object(TAG_ask_pointer_of_tag(lost));
  EXPECT_EQ(DATUM_CSYS__fix_corruption(record), 0);
  ASSERT_NE(p->csys, lost);
  double origin[3];
  ES_ask_csys_origin(p->csys, origin);
  const double want[3] = {10, 20, 30};
  EXPECT_VEC_NEAR(origin, want, 1e-9);

  // The axis tag is saved first because deleting the feature sets the parameters' component tags
  // to 0.
  const tag_t axis = p->axis[0];
  EXPECT_EQ(FMI_invoke_delete(record), 0);
  // The tags are joined bit by bit, so the result is 0 only if all four were cleared.
  EXPECT_EQ(p->csys | p->origin | p->axis[0] | p->plane[2], 0u);
  // The component is only logged for deletion at this point, so its tag still leads to an object
  // that can be asked about.
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(TAG_ask_pointer_of_tag(axis)));
}

TEST_F(CsysPart, PointDirectionAndName) {
  FEATURE_RECORD* record = Fixed();
  double point[3], directions[6];
  int count = -1;
  EXPECT_EQ(FMI_invoke_ask_point(record, point), 0);
  const double origin[3] = {10, 20, 30}, xy[6] = {0, 1, 0, -1, 0, 0};
  EXPECT_VEC_NEAR(point, origin, 1e-9);
  // Two vectors come back in one array, three numbers each: X in the first three and Y in the
  // next, as in the first two rows of kTurned.
  EXPECT_EQ(DATUM_CSYS__ask_direction(record, directions, &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_VEC_NEAR(directions, xy, 1e-9);
  EXPECT_VEC_NEAR(directions + 3, xy + 3, 1e-9);
  // Setting the link flag is enough to change the name from the plain "DATUM_CSYS"; no source
  // system is needed.
  OM_set_logical(Parms(record), Vorn::DATUM_CSYS_PARMS::linked_csysAttId, true);
  char* name = nullptr;
  EXPECT_EQ(FMI_invoke_ask_name(record, &name), 0);
  EXPECT_STREQ(name, "LINKED_DATUM_CSYS");
  SM_free(name);
}

TEST_F(CsysPart, OldFeatureWithoutComponentsGetsThem) {
  FEATURE_RECORD* record = OnPlanes(false);
  Vorn::DATUM_CSYS_PARMS* p = Parms(record);
  // Scaling, layer and blanking are set away from what is expected of new components. The checks
  // after the conversion then show that scaling is switched on and that layer and blanking are
  // taken from the system.
  OM_set_logical(p, Vorn::DATUM_CSYS_PARMS::scaling_onAttId, false);
  ES_set_layer(p->csys, 42);
  ES_write_blank_status(p->csys, true);
  EXPECT_EQ(FMI_invoke_part_convert(record, 40), 0);
  ASSERT_NE(p->plane[0], 0u);
  EXPECT_TRUE(p->scaling_on);
  EXPECT_DOUBLE_EQ(DATUM_CSYS_ask_display_scale_factor(record), 2.8);
  for (tag_t c : {p->origin, p->plane[2], p->axis[1]}) {
    int layer = 0;
    ES_ask_entity_layer(c, &layer);
    EXPECT_EQ(layer, 42);
    EXPECT_TRUE(ES_is_blanked(c));
  }
  // The scale is read from an axis as well as from the record, since the conversion must bring
  // both to the same value.
  EXPECT_DOUBLE_EQ(DAXIS_ask_display_scale_factor(p->axis[0]), 2.8);
}

// An axis gets its number from the coordinate axis it lies along, whatever its sign: an end at (0,
// 0, -1) gives 3. If one axis is skewed, like (0, 0.6, 0.8), all three are numbered by position
// instead, so that same first axis gives 1.
TEST_F(CsysPart, OldAxesAreNumberedByDirection) {
  struct Row {
    const char* what;
    double ends[3][3];
    int indices[3];
  };
  const Row rows[] = {{"along axes", {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {3, 1, 2}},
                      {"one skewed", {{0, 0, -1}, {1, 0, 0}, {0, 0.6, 0.8}}, {1, 2, 3}}};
  for (const Row& row : rows) {
    FEATURE_RECORD* record = Fixed();
    Vorn::DATUM_CSYS_PARMS* p = Parms(record);
    const double o[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      // Each axis starts at the origin, so its end point is also its direction.
      DAXIS_set_end_points(p->axis[i], o, row.ends[i]);
      // Fixed makes axes that are already numbered 1 to 3. Setting them to 0 ensures that the
      // indices read below come from the conversion.
      DAXIS_set_axis_index(p->axis[i], 0);
    }
    EXPECT_EQ(FMI_invoke_part_convert(record, 50), 0);
    for (int i = 0; i < 3; ++i) {
      int index = 0;
      DAXIS_ask_axis_index(p->axis[i], &index);
      EXPECT_EQ(index, row.indices[i]) << row.what << " axis " << i;
    }
  }
}

TEST_F(CsysPart, InquireNamesTheDefinition) {
  struct Row {
    const char* what;
    FEATURE_RECORD* record;
    const char* type;
    const char* associative;
  };
  FEATURE_RECORD* plain = Fixed();
  // Without its definition this system must be listed as "Dynamic" and non-associative, while the
  // one on three planes keeps its type and its link.
  SO_delete_parms(Parms(plain)->csys);
  const Row rows[] = {{"three planes", OnPlanes(), "Three Planes", "Feature is associative"},
                      {"plain", plain, "Dynamic", "Feature is non-associative"}};
  for (const Row& row : rows) {
    // Cleared for each row, so that lines written for the previous feature can't satisfy the
    // searches.
    TBX_TEST_reset();
    EXPECT_EQ(DATUM_CSYS__inquire(row.record), 0);
    const std::vector<std::string>& lines = TBX_TEST_ask_listing();
    ASSERT_FALSE(lines.empty());
    // Only the units line has a fixed place, at the top; the other texts may stand anywhere in the
    // listing.
    EXPECT_EQ(lines[0], "Units: mm");
    EXPECT_TRUE(Contains(lines, std::string("CSYS definition type: ") + row.type)) << row.what;
    EXPECT_TRUE(Contains(lines, row.associative)) << row.what;
    EXPECT_TRUE(Contains(lines, "Scale Factor = 1.000000")) << row.what;
    // Both frames have Z along z, so one expected line serves both rows although their X and Y
    // axes differ.
    EXPECT_TRUE(Contains(lines, "Z-axis Vector (X,Y,Z) = (0.000000, 0.000000, 1.000000)")) << row.what;
  }
}

}  // namespace
