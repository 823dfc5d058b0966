// The associative line and arc features: creation, update, answers by
// curve kind, edit, delete, parents, expressions and the part file.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "abc/abc_fixture.h"
#include "browsetree/partnav.h"
#include "datums/datum_constr.h"
#include "docshape/extract_point.h"
#include "docshape/section.h"
#include "document/so_sections.h"
#include "foundry/holders.h"
#include "kernel_fixtures.h"
#include "scribe/interfaces.h"
#include "scribe/jam.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/exp.h"
#include "document/so.h"
#include "document/shortest_path_services.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_parms.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "featurebase/pattern_support.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "shapes/curve_entities.h"
#include "shapes/curve_extract.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "shapes/point.h"
#include "featureapp/support_plane.h"
#include "document/part.h"
#include "curves/common/part_module_utils.h"
#include "foundry/check.h"
#include "foundry/services.h"
#include "toolbox/toolbox.h"
#include "vorn/ABC_feature_parms.h"

namespace abc_tests {
namespace {

// Adds feature helpers to the part fixture. Each one follows the same path: build the input curve
// or recipe, create the feature, then turn the returned tag into its record. They check with
// EXPECT, so after a failure they still return and the test must check the record itself.
class AbcFeature : public AbcPart {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp returns from that function alone; the wrapper stops this
    // one as well.
    ASSERT_NO_FATAL_FAILURE(AbcPart::SetUp());
    ABC_init_method();
  }

  // The cast is not checked, so the tag must be that of a feature. A tag returned for a plain
  // curve would be read as the wrong type.
  Vorn::FEATURE_RECORD* Record(tag_t eid) { return static_cast<Vorn::FEATURE_RECORD*>(CM_ask_object_of_eid(eid)); }

  // A line feature through two point entities.
  Vorn::FEATURE_RECORD* LineFeature(tag_t a, tag_t b, tag_t* line = nullptr) {
    // The recipe is released when this returns; the feature and its curve stay in the part and
    // follow a and b.
    RecipeHolder r(0, 0, xy);
    r.Add(ABC_CONSTR_POINT, a, 0);
    r.Add(ABC_CONSTR_POINT, b, 1);
    // Without this the creation below makes a plain curve and returns the curve's tag, which
    // Record() could not use.
    r->associative = true;
    EXPECT_EQ(ABC_get_solved_geom(r.recipe), 0);
    tag_t eid = 0;
    EXPECT_EQ(ABC_create_curve_and_frec(r.recipe, part, 1, nullptr, nullptr, &eid), 0);
    Vorn::FEATURE_RECORD* record = Record(eid);
    if (line) *line = ABC_ask_curve(record);
    return record;
  }

  Vorn::FEATURE_RECORD* ArcFeature(double radius) {
    // A full circle about the origin. The centre is a bare location and not a point entity, so the
    // radius is the one expression the feature owns.
    RecipeHolder r(1, 1, xy);
    r.AddLocation(0, 0, 0, 0);
    r.Add(ABC_CONSTR_RADIUS, 0, 1, radius);
    r->full_circle = 1;
    r->associative = true;
    EXPECT_EQ(ABC_get_solved_geom(r.recipe), 0);
    tag_t eid = 0;
    EXPECT_EQ(ABC_create_curve_and_frec(r.recipe, part, 1, nullptr, nullptr, &eid), 0);
    return Record(eid);
  }

  // A point feature where the curve meets the face, the one nearest the help point.
  Vorn::FEATURE_RECORD* FaceCurvePointFeature(tag_t face, tag_t curve, const double help[3], tag_t* point = nullptr) {
    // The smart point is created first and the feature is then built around it, unlike the line
    // and arc, which come from a recipe.
    const tag_t p = POINT_create_surface_curve(part, 1, face, curve, help);
    EXPECT_NE(p, 0u);
    if (point) *point = p;
    tag_t eid = 0;
    // Starts at -1 so that a call that never sets the error fails the check.
    int error = -1;
    ABC_create_frec(p, &eid, &error);
    EXPECT_EQ(error, 0);
    return Record(eid);
  }

  // Takes over a string from the feature methods, copies it and frees it. Null reads as an empty
  // string.
  std::string Text(char* owned) {
    std::string s = owned ? owned : "";
    SM_free(owned);
    return s;
  }
};

TEST_F(AbcFeature, LineFollowsItsPointsThroughTheFeatureUpdate) {
  const tag_t a = Point(0, 0, 0), b = Point(10, 0, 0);
  tag_t line = 0;
  Vorn::FEATURE_RECORD* record = LineFeature(a, b, &line);
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(ABC_is_abc_frec(record));
  EXPECT_STREQ(FREC_ask_type(record), "LINE");
  EXPECT_EQ(ABC_ask_frec_of_eid(line), record);
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(line), record) << "the feature that made the line";
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(a), nullptr) << "a point of no feature";
  // The edit moves the end from the X axis to the Y axis, so both its x and its y must change on
  // the same line entity.
  const double moved[3] = {0, 7, 0};
  ASSERT_EQ(ES_edit_point(b, moved), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  double ends[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(line, ends), 0);
  const double expected[6] = {0, 0, 0, 0, 7, 0};
  ExpectNear(ends, expected, 6);
  EXPECT_EQ(FREC_ask_error(record), 0);
}

// An update leaves neither the line nor its feature logged, so the next
// update has nothing to evaluate; a real parent edit still moves the line.
TEST_F(AbcFeature, AnUpdateAfterAnUpdateEvaluatesNothing) {
  const tag_t a = Point(0, 0, 0), b = Point(10, 0, 0);
  tag_t line = 0;
  Vorn::FEATURE_RECORD* record = LineFeature(a, b, &line);
  ASSERT_NE(record, nullptr);
  // The second round shows that an idle update in between does not cut the line off from its
  // point. Each y differs from the one before, so each edit is a real change.
  for (double y : {3.0, 5.0}) {
    SCOPED_TRACE(y);
    const double moved[3] = {10, y, 0};
    ASSERT_EQ(ES_edit_point(b, moved), 0);
    ASSERT_EQ(UPDATE_do_update(), 0);
    EXPECT_TRUE(UPDATE_is_entity_updated(record->GetTag()));
    double ends[6];
    ASSERT_EQ(ES_ask_coordinates_of_line(line, ends), 0);
    // ends holds x, y, z of the start and then of the end, so index 4 is the end's y.
    EXPECT_NEAR(ends[4], y, 1e-9);
    EXPECT_FALSE(UPDATE_is_entity_logged(line));
    EXPECT_FALSE(UPDATE_is_object_logged(record));
    ASSERT_EQ(UPDATE_do_update(), 0);
    // The updated marks describe the latest update alone: the record was marked after the first
    // one and must not be after this idle one.
    EXPECT_FALSE(UPDATE_is_entity_updated(record->GetTag()));
    EXPECT_FALSE(UPDATE_is_entity_updated(line));
  }
}

// The smart point of a point feature where a line meets a face marks itself
// changed each time it is evaluated; the update that evaluates it must spend
// that, or every later update runs the point and its feature again.
TEST_F(AbcFeature, APointFeatureOnAFaceSettlesAfterItsUpdate) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  tag_t top = 0;
  ASSERT_EQ(ES_create_solid_entity(part, block.face("top"), 2, &top), 0);
  tag_t line = 0;
  // The line runs straight up through the block and crosses the top face at z = 40.
  const double ends[6] = {50, 30, 0, 50, 30, 100};
  ASSERT_EQ(ES_create_line_in_part(part, ends, &line), 0);
  const double help[3] = {50, 30, 40};
  tag_t point = 0;
  Vorn::FEATURE_RECORD* record = FaceCurvePointFeature(top, line, help, &point);
  ASSERT_NE(record, nullptr);
  // Creating the feature already evaluates the point, and that must not leave it waiting for an
  // update.
  EXPECT_FALSE(UPDATE_is_entity_logged(point));
  for (double x : {20.0, 70.0}) {
    SCOPED_TRACE(x);
    // Both x values stay inside the face, which is 100 wide, so the moved line still meets it and
    // the point has a solution.
    const double moved[6] = {x, 30, 0, x, 30, 100};
    ASSERT_EQ(ES_edit_line(line, moved), 0);
    ASSERT_EQ(UPDATE_do_update(), 0);
    EXPECT_TRUE(UPDATE_is_entity_updated(point));
    EXPECT_TRUE(UPDATE_is_entity_updated(record->GetTag()));
    double at[3];
    ASSERT_EQ(ES_ask_coordinates_of_point(point, at), 0);
    const double expected[3] = {x, 30, 40};
    ExpectNear(at, expected, 3);
    EXPECT_FALSE(UPDATE_is_entity_logged(point));
    EXPECT_FALSE(UPDATE_is_object_logged(record));
    ASSERT_EQ(UPDATE_do_update(), 0);
    EXPECT_FALSE(UPDATE_is_entity_updated(point));
    EXPECT_FALSE(UPDATE_is_entity_updated(record->GetTag()));
  }
}

TEST_F(AbcFeature, AnswersByCurveKind) {
  Vorn::FEATURE_RECORD* line = LineFeature(Point(0, 0, 0), Point(1, 0, 0));
  Vorn::FEATURE_RECORD* arc = ArcFeature(4.0);
  struct Case {
    Vorn::FEATURE_RECORD* record;
    const char *prefix, *journal, *icon;
    int mask;
    const char* info;
  };
  for (const Case& c : {Case{line, "Line", "Features.AssociativeLine", "line_wendpts", 1, "type 3 subtype 0"},
                        Case{arc, "Arc", "Features.AssociativeArc", "arc_by_3points", 4, "type 5 subtype 0"}}) {
    // Clears the listing first, since the check below compares all of it and the line's text would
    // still be there on the second pass.
    TBX_TEST_reset();
    ABC_inquire_curve(c.record);
    EXPECT_EQ(TBX_TEST_ask_listing(), std::vector<std::string>{c.info});
    Vorn::FEATURE_PARMS* p = FREC_ask_parms(c.record);
    EXPECT_EQ(Text(p->ask_name_prefix()), c.prefix);
    EXPECT_EQ(Text(p->ask_journal_class_name()), c.journal);
    const char* icon = nullptr;
    p->ask_icon(&icon);
    EXPECT_STREQ(icon, c.icon);
    Vorn::ModlFeature::PatternSupportModes modes;
    // A value that neither kind answers with, so a method that leaves the mode alone is noticed.
    modes.mode = 77;
    p->CanFeatureBePatterned(modes);
    EXPECT_EQ(modes.mode, c.mask);
    int category = 0;
    p->ask_category(&category);
    EXPECT_EQ(category, 1);
    EXPECT_TRUE(p->is_curve_frec());
  }
}

TEST_F(AbcFeature, DeleteLogsTheCurveAndLeavesALineName) {
  tag_t line = 0;
  Vorn::FEATURE_RECORD* record = LineFeature(Point(0, 0, 0), Point(1, 0, 0), &line);
  // The record itself outlives this call. Its curve is cleared at once, while the line entity is
  // just logged and goes with the next update.
  ASSERT_EQ(FMI_invoke_delete(record), 0);
  EXPECT_EQ(ABC_ask_curve(record), 0u);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(line));
  char* name = nullptr;
  FMI_invoke_ask_name(record, &name);
  EXPECT_EQ(Text(name), "LINE");
  // The prefix is read from the curve, which is gone, so the general name comes back instead of
  // "Line". The feature name above does not depend on the curve.
  EXPECT_EQ(Text(FREC_ask_parms(record)->ask_name_prefix()), "Associative Basic Curve");
}

TEST_F(AbcFeature, ParentsStartWithTheCurve) {
  const tag_t a = Point(0, 0, 0), b = Point(3, 0, 0);
  tag_t line = 0;
  Vorn::FEATURE_RECORD* record = LineFeature(a, b, &line);
  Vorn::OM::Set* set = OM_create_tag_set();
  ASSERT_EQ(FMI_invoke_ask_parents(record, 1, set), 0);
  int n = 0;
  tag_t* tags = nullptr;
  OM_flatten_tag_set(set, &n, &tags);
  ASSERT_GE(n, 3);
  // The order counts for the curve, which must come first; the points and the support plane are
  // checked for membership alone.
  EXPECT_EQ(tags[0], line);
  EXPECT_TRUE(OM_is_member_of_set(set, a));
  EXPECT_TRUE(OM_is_member_of_set(set, b));
  EXPECT_TRUE(OM_is_member_of_set(set, xy));
  // The flattened array and the set belong to the caller and are released separately. The tags in
  // them are not affected.
  SM_free(tags);
  OM_delete_object(set);
}

// Deleting what a section follows takes the features built on the section's
// composite curve with it once the section is left with nothing: a line
// normal to the curve, and a point where the curve meets a face.
TEST_F(AbcFeature, DeletedSectionInputsTakeFeaturesOnTheirCompositeCurve) {
  auto* curves = dynamic_cast<Vorn::JAM::CurveCollection_Interface*>(
      Vorn::JAM::ClassInitializer::GetUnjournalledInterface("CurveCollection"));
  ASSERT_NE(curves, nullptr);
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  tag_t top = 0;
  ASSERT_EQ(ES_create_solid_entity(part, block.face("top"), 2, &top), 0);
  // Makes vertical lines at one place, x = 50 and y = 30, so that two of them can form a chain and
  // the first crosses the top face.
  auto line = [&](double z0, double z1) {
    const double ends[6] = {50, 30, z0, 50, 30, z1};
    tag_t t = 0;
    EXPECT_EQ(ES_create_line_in_part(part, ends, &t), 0);
    return t;
  };
  struct Case {
    const char* name;
    bool point;  // the point on the face, else the normal line
    bool joined;  // the section follows a second line as well
    bool deleted;
  };
  const Case cases[] = {
      {"normal line", false, false, true},
      {"normal line, the section keeps a line", false, true, false},
      {"point on the face", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own line, section and composite curve, so the delete set of one case says
    // nothing about the next.
    const tag_t first = line(0, 100);
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    ASSERT_EQ(SC_section_add_input(section, first), 0);
    // The second line continues the first from z = 100 to 150. With the first deleted the section
    // still has an input, so neither it nor the feature may go.
    if (c.joined) { ASSERT_EQ(SC_section_add_input(section, line(100, 150)), 0); }
    tag_t composite = 0;
    ASSERT_EQ(curves->CreateSmartCompositeCurve(part, OM_ask_object_tag(section), 1, 0.01, &composite), 0);
    EXPECT_EQ(SO_ask_section_of_so(composite), OM_ask_object_tag(section));
    // The composite curve must lead back to its section for the deletion to be passed on; it has
    // no collector to go through.
    EXPECT_EQ(SO_ask_collector_of_so(composite), 0u);
    Vorn::FEATURE_RECORD* record = nullptr;
    if (c.point) {
      const double help[3] = {50, 30, 40};
      record = FaceCurvePointFeature(top, composite, help);
    } else {
      RecipeHolder r(0, 0, xy);
      r.Add(ABC_CONSTR_POINT, Point(3, 30, 20), 0);
      r.Add(ABC_CONSTR_NORMAL, composite, 1);
      r->associative = true;
      ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
      tag_t eid = 0;
      ASSERT_EQ(ABC_create_curve_and_frec(r.recipe, part, 1, nullptr, nullptr, &eid), 0);
      record = Record(eid);
    }
    ASSERT_NE(record, nullptr);
    Vorn::TagSetHolder deleted;
    // The set is both input and output: it starts with the deleted line, and the call adds what
    // has to go with it.
    OM_insert_into_tag_set(deleted.get(), first);
    ASSERT_EQ(FMI_invoke_process_delete_links(record, false, deleted.get()), 0);
    // The section and the feature share one expected value, as they must go together or stay
    // together.
    EXPECT_EQ(OM_is_member_of_set(deleted.get(), OM_ask_object_tag(section)), c.deleted);
    EXPECT_EQ(OM_is_member_of_set(deleted.get(), record->GetTag()), c.deleted);
  }
}

int LinesOfPart(tag_t part) {
  // Counts the line entities of the part. The tag array comes back owned by the caller and is
  // freed unread.
  int n = 0;
  tag_t* lines = nullptr;
  ES_ask_entities_of_type(part, RM_type_line, &n, &lines);
  SM_free(lines);
  return n;
}

TEST_F(AbcFeature, EditKeepsTheCurveTagWidthAndViews) {
  tag_t line = 0;
  Vorn::FEATURE_RECORD* record = LineFeature(Point(0, 0, 0), Point(5, 0, 0), &line);
  ES_write_width(line, 3);
  // Plain numbers stand in for the view tags, as the test just compares the list that comes back
  // with the one put in.
  const tag_t views[2] = {7001, 7002};
  for (tag_t v : views) ASSERT_EQ(ES_VDG_make_dependent(line, v), 0);
  ASSERT_EQ(ES_set_view_dependent(line, true), 0);
  // Counted before the edit, because the edit solves into a new line that exists beside the old
  // one for a while.
  const int lines = LinesOfPart(part);
  RecipeHolder r(0, 0, xy);
  r.AddLocation(0, 1, 1, 0);
  r.AddLocation(1, 9, 1, 0);
  // Naming the feature in the recipe ties the solved geometry to an existing record, which the
  // edit call then changes in place of making a second one.
  r->frec = record->GetTag();
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  ASSERT_EQ(ABC_edit_curve_and_frec(r.recipe, part, 1, nullptr, nullptr), 0);
  // Others may refer to the line by its tag, so the edit has to bring the new geometry to the old
  // entity. Its width, views and view dependence are attached to that entity and are checked for
  // the same reason.
  EXPECT_EQ(ABC_ask_curve(record), line);
  int width = 0;
  ES_ask_line_width(line, &width);
  EXPECT_EQ(width, 3);
  int n = 0;
  tag_t* kept = nullptr;
  ASSERT_EQ(ES_VDG_ask_all_views(line, &n, &kept), 0);
  EXPECT_EQ(std::vector<tag_t>(kept, kept + n), std::vector<tag_t>(views, views + 2));
  SM_free(kept);
  EXPECT_TRUE(ES_is_view_dependent(line));
  double ends[6];
  ES_ask_coordinates_of_line(line, ends);
  const double expected[6] = {1, 1, 0, 9, 1, 0};
  ExpectNear(ends, expected, 6);
  ASSERT_EQ(UPDATE_do_update(), 0);
  ES_ask_coordinates_of_line(line, ends);
  // Checked again after the update, which evaluates the curve from its edited definition: this
  // would bring back the old ends if only the line had been changed.
  ExpectNear(ends, expected, 6);
  // The spent new curve leaves the part with the update.
  EXPECT_EQ(LinesOfPart(part), lines);
}

TEST_F(AbcFeature, RadiusExpressionDrivesTheArc) {
  Vorn::FEATURE_RECORD* record = ArcFeature(4.0);
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = 0;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(record, Vorn::ABC_feature_parms::ThisClassId, &exps, &names, &count), 0);
  // The centre is a location and the circle is closed, so neither adds an expression and the
  // radius is alone.
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(names[0], "Radius");
  ASSERT_EQ(EXP_edit_exp(part, exps[0], "6.5"), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  double arc[6];
  ASSERT_EQ(ES_ask_data_of_arc(ABC_ask_curve(record), arc), 0);
  // The arc's data holds its start and end angles in the first two places and the radius in the
  // last.
  EXPECT_NEAR(arc[5], 6.5, 1e-12);
  EXPECT_NEAR(arc[1] - arc[0], 2 * M_PI, 1e-9);
  // A uniform scale of 2.5 scales the radius expression, keeping its value exact.
  const double scale[16] = {2.5, 0, 0, 0, 0, 2.5, 0, 0, 0, 0, 2.5, 0, 0, 0, 0, 1};
  double m[16];
  // The transform call takes a matrix that is not const, so it is given a copy.
  std::memcpy(m, scale, sizeof m);
  ASSERT_EQ(FMI_invoke_transform_geometry(true, record, m), 0);
  EXPECT_STREQ(EXP_ask_exp_str_of_exp(exps[0]), "(6.5)*2.5");
  // 6.5 * 2.5 is 16.25, which a double holds exactly. The text keeps the old expression and
  // multiplies it, so the user's input is not replaced by a number.
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(exps[0]), 16.25);
  // The caller frees each name and both arrays, but not the expressions in exps, which belong to
  // the part.
  for (int i = 0; i < count; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);
}

TEST_F(AbcFeature, ExpressionsOfAPlaneObjectSupportPlaneFollowTheCurvesOwn) {
  Vorn::FEATURE_RECORD* record = ArcFeature(4.0);
  auto* def = static_cast<Vorn::CURVE_ABC_parms*>(SO_ask_parms(ABC_ask_curve(record)));
  const double o[3] = {0, 0, 0}, m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t plane = PLANE_create_doubles(part, 1, o, m);
  // A plane object standing for an angle constraint with an offset.
  EXP_expression_t *angle = nullptr, *offset = nullptr;
  ASSERT_EQ(EXP_create_system_exp(part, "30", &angle), 0);
  ASSERT_EQ(EXP_create_system_exp(part, "2", &offset), 0);
  CONSTR_MNGMT_data_t data;
  // The data is read, changed in a few fields and written back, so the plane keeps its other
  // settings.
  ASSERT_EQ(PLANE__ask_data(plane, &data), 0);
  data.num_geom = 2;
  data.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
  // The first constraint has no expression and must be skipped. The angle of the second and the
  // plane's offset then follow the radius, which makes three.
  data.cst_data[0].exp_tag = 0;
  data.cst_data[1].cst_type = CONSTR_MNGMT_CONSTR_ANGLE;
  data.cst_data[1].exp_tag = OM_ask_object_tag(angle);
  data.offset_data.offset_allowed = true;
  data.offset_data.offset_exp = OM_ask_object_tag(offset);
  ASSERT_EQ(PLANE__set_data(plane, &data), 0);
  // Put straight into the curve's definition, so the listing has to find the plane through the
  // curve each time it is asked.
  def->SetSupportPlane(plane);
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = 0;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(record, Vorn::ABC_feature_parms::ThisClassId, &exps, &names, &count), 0);
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(names[0], "Radius");
  EXPECT_STREQ(names[1], "Angle");
  EXPECT_EQ(exps[1], angle);
  EXPECT_STREQ(names[2], "Plane Offset");
  EXPECT_EQ(exps[2], offset);
  for (int i = 0; i < count; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);
  // A plane made from values has none.
  def->SetSupportPlane(PLANE_create_doubles(part, 1, o, m));
  count = 0;
  exps = nullptr;
  names = nullptr;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(record, Vorn::ABC_feature_parms::ThisClassId, &exps, &names, &count), 0);
  // Just the radius is left, so the angle and offset above came from the plane and were not stored
  // in the feature.
  EXPECT_EQ(count, 1);
  for (int i = 0; i < count; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);
}

TEST_F(AbcFeature, ASmartSupportPlaneListsItsOffsetAndStandsInItsFolderItself) {
  Vorn::FEATURE_RECORD* record = ArcFeature(4.0);
  auto* def = static_cast<Vorn::CURVE_ABC_parms*>(SO_ask_parms(ABC_ask_curve(record)));
  EXP_expression_t* offset = nullptr;
  ASSERT_EQ(EXP_create_system_exp(part, "1.5", &offset), 0);
  const double o[3] = {0, 0, 0}, m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // This plane is a smart object and carries its offset as a parent expression, unlike the plane
  // of the test before, whose offset sits in its constraint data.
  const tag_t plane =
      PLANE_create_smart(part, 1, Vorn::PLANE_parmsClassId, o, m, 0, OM_ask_object_tag(offset), false);
  ASSERT_NE(plane, 0);
  ASSERT_TRUE(SO_is_so(plane));
  def->SetSupportPlane(plane);
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = 0;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(record, Vorn::ABC_feature_parms::ThisClassId, &exps, &names, &count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(names[0], "Radius");
  EXPECT_STREQ(names[1], "Plane Offset");
  EXPECT_EQ(exps[1], offset);
  for (int i = 0; i < count; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);
  // Drops folders recorded by earlier calls, so the ones searched below belong to this record.
  PARTNAV_TEST_reset();
  static_cast<Vorn::ABC_feature_parms*>(FREC_ask_parms(record))->get_navigator_substructure(record);
  bool found = false;
  for (const Vorn::Navigator::Folder& f : PARTNAV_TEST_ask_folders())
    if (f.name == "Support Plane") {
      // Without the flag a listing that lacks the folder would pass, as the comparison inside the
      // loop would never run.
      found = true;
      EXPECT_EQ(f.tags, std::vector<tag_t>{plane});
    }
  EXPECT_TRUE(found);
}

TEST_F(AbcFeature, OnlyAUniformScaleScalesTheRadiusExpression) {
  struct Case {
    const char* name;
    double m[16];
    const char* text;
  };
  // A mirror and a rotation keep lengths, so the radius text must stay as it was. The scale by 3
  // is the one case that changes a length.
  const double c = std::cos(0.3), s = std::sin(0.3);
  const Case cases[] = {
      {"mirror", {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "2+1"},
      {"rotation", {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "2+1"},
      {"scale 3", {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1}, "(2+1)*3"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new arc for each case, because a transform can rewrite the radius expression.
    Vorn::FEATURE_RECORD* record = ArcFeature(3.0);
    Vorn::EXP_expression** exps = nullptr;
    char** names = nullptr;
    int count = 0;
    ASSERT_EQ(FMI_invoke_ask_exps_as_class(record, Vorn::ABC_feature_parms::ThisClassId, &exps, &names, &count), 0);
    ASSERT_EQ(count, 1);
    // A sum shows whether the brackets are written: (2+1)*3 is 9, while 2+1*3 would be 5.
    ASSERT_EQ(EXP_edit_exp(part, exps[0], "2+1"), 0);
    double m[16];
    std::memcpy(m, k.m, sizeof m);
    ASSERT_EQ(FMI_invoke_transform_geometry(true, record, m), 0);
    // The sum keeps its precedence inside the product.
    EXPECT_STREQ(EXP_ask_exp_str_of_exp(exps[0]), k.text);
    for (int i = 0; i < count; ++i) SM_free(names[i]);
    SM_free(names);
    SM_free(exps);
  }
}

// Tags and labels of a feature's UI parents; the entries are freed.
struct UiParent {
  tag_t tag;
  std::string label;
  std::vector<int> triples;  // type, subtype, detail of each triple
  // Compares tag, label and triples together, so a test can check a whole entry in one
  // expectation.
  bool operator==(const UiParent&) const = default;
};

std::vector<UiParent> UiParentsOf(Vorn::FEATURE_RECORD* record, bool* null_when_empty = nullptr) {
  CMCP_parent_select_c* list = nullptr;
  // Starts at -1, so an output the call never sets does not pass for an empty list, and the loop
  // below does not run.
  int count = -1;
  EXPECT_EQ(FMI_invoke_ui_parents(record, &list, &count), 0);
  // Has to be worked out before the array is freed. An empty result must have a count of zero and
  // no array at all.
  if (null_when_empty) *null_when_empty = count == 0 && list == nullptr;
  std::vector<UiParent> out;
  for (int i = 0; i < count; ++i) {
    const auto* t = static_cast<const SEL_filter_triple_t*>(list[i].triples);
    std::vector<int> triples;
    // The triples are laid out flat, three numbers each, so two triples give a vector of six.
    for (int k = 0; k < list[i].tripleCount; ++k) triples.insert(triples.end(), {t[k].type, t[k].subtype, t[k].detail});
    // The label is copied into a string here, so the result stays valid after the array is freed
    // below.
    out.push_back({list[i].tag, list[i].label, triples});
  }
  CMCP_free_cmcp_parent_select_array(list, count > 0 ? count : 0);
  return out;
}

// Gives a constraint of a smart curve another kind and object for the
// listing only, and puts the old ones back (the session updates later).
class ConstraintSwap {
 public:
  // Reads the present kind and object before it changes them. The curve must outlive the swap, as
  // the destructor writes through the same constraint.
  ConstraintSwap(tag_t curve, int index, int kind, tag_t object)
      : c_(static_cast<Vorn::CURVE_ABC_parms*>(SO_ask_parms(curve))->GetConstraint(index)),
        kind_(c_->GetType()),
        object_(c_->GetObject()) {
    c_->SetType(kind);
    c_->SetObject(object);
  }
  ~ConstraintSwap() {
    // Restores before the fixture's TearDown runs its update, which would otherwise evaluate the
    // curve with the borrowed constraint.
    c_->SetType(kind_);
    c_->SetObject(object_);
  }
  // A copy would put the old values back twice, the first time too early.
  ConstraintSwap(const ConstraintSwap&) = delete;
  ConstraintSwap& operator=(const ConstraintSwap&) = delete;

 private:
  // Must stay the first member: members are initialised in the order they are declared, and the
  // other two are read through this pointer.
  Vorn::CONSTRAINT* c_;
  int kind_;
  tag_t object_;
};

TEST_F(AbcFeature, UiParentsLabelPointsByPosition) {
  // Smart copies of plain points: each lists its source under the
  // label of its position.
  const tag_t a = Point(0, 0, 0), b = Point(4, 0, 0);
  std::vector<UiParent> got =
      UiParentsOf(LineFeature(POINT_create_extract(part, 1, a, 0), POINT_create_extract(part, 1, b, 0)));
  ASSERT_EQ(got.size(), 2u);
  // The entry names the plain point a, not the smart copy the line was built on.
  EXPECT_EQ(got[0].tag, a);
  EXPECT_EQ(got[0].label, "Start Point");
  EXPECT_EQ(got[1].tag, b);
  EXPECT_EQ(got[1].label, "End Point");
  // Plain points have nothing to reselect.
  EXPECT_TRUE(UiParentsOf(LineFeature(Point(0, 1, 0), Point(4, 1, 0))).empty());

  // An arc from its centre: the centre first, then the through point.
  const tag_t centre = Point(1, 1, 0), through = Point(4, 1, 0);
  // With arc kind 1 the first slot is the centre and the second a point on the arc, so the same
  // constraint kind gets other labels than on a line.
  RecipeHolder r(1, 1, xy);
  r.Add(ABC_CONSTR_POINT, POINT_create_extract(part, 1, centre, 0), 0);
  r.Add(ABC_CONSTR_POINT, POINT_create_extract(part, 1, through, 0), 1);
  r->full_circle = 1;
  r->associative = true;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  tag_t eid = 0;
  ASSERT_EQ(ABC_create_curve_and_frec(r.recipe, part, 1, nullptr, nullptr, &eid), 0);
  got = UiParentsOf(Record(eid));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].label, "Center Point");
  EXPECT_EQ(got[0].tag, centre);
  EXPECT_EQ(got[1].label, "Through Point");
  EXPECT_EQ(got[1].tag, through);
}

TEST_F(AbcFeature, UiParentsListATangentObjectOnceWithItsFilter) {
  tag_t line = 0;
  Vorn::FEATURE_RECORD* record = LineFeature(Point(0, 0, 0), Point(4, 0, 0), &line);
  const double arc[6] = {0, 2 * M_PI, 0, 5, 0, 2}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t circle = ARC__create(part, 1, arc, frame);
  // The circle is the tangent object and the start point at once.
  ConstraintSwap tangent(line, 0, ABC_CONSTR_TANGENT, circle);
  // Both constraints now hold the same object. It must be listed once, under the label of the
  // first, and not again as a point.
  ConstraintSwap point(line, 1, ABC_CONSTR_POINT, circle);
  const std::vector<UiParent> got = UiParentsOf(record);
  ASSERT_EQ(got.size(), 1u);
  // Three triples lie behind the nine numbers, so the object can be reselected as one of three
  // types.
  EXPECT_EQ(got[0], (UiParent{circle, "Tangent to Object", {5, -1, 0, 6, -1, 0, 9, -1, 0}}));
}

TEST_F(AbcFeature, UiParentsOfSmartObjects) {
  tag_t line = 0;
  Vorn::FEATURE_RECORD* record = LineFeature(Point(0, 0, 0), Point(4, 0, 0), &line);
  const double ends[6] = {0, 3, 0, 5, 3, 0};
  const tag_t source = LINE__create(part, 1, ends);
  const tag_t copy = CURVE_create_extract(part, 1, source, 0, -1, 0, 0.001);
  // Takes the place of the end point for this test, so the listing has one object to show and one
  // plain point to leave out.
  ConstraintSwap angle(line, 1, ABC_CONSTR_ANGLE, copy);
  // Shown in dialogs or internal, the smart copy stands for its source,
  // filtered as a line; the plain start point lists nothing.
  for (bool internal : {false, true}) {
    SO_set_internal(copy, internal);
    const std::vector<UiParent> got = UiParentsOf(record);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (UiParent{source, "Angle to Object", {3, -1, 0}}));
  }
}

TEST_F(AbcFeature, UiParentsOfAFeatureWithNothingToListAreNull) {
  bool null_when_empty = false;
  // This arc has a bare location and a radius, so none of its constraints refers to an object.
  EXPECT_TRUE(UiParentsOf(ArcFeature(3.0), &null_when_empty).empty());
  EXPECT_TRUE(null_when_empty);
}

TEST_F(AbcFeature, NavigatorFoldersOfALine) {
  Vorn::FEATURE_RECORD* record = LineFeature(Point(0, 0, 0), Point(2, 0, 0));
  PARTNAV_TEST_reset();
  auto* p = static_cast<Vorn::ABC_feature_parms*>(FREC_ask_parms(record));
  p->get_navigator_substructure(record);
  std::vector<std::string> names;
  for (const Vorn::Navigator::Folder& f : PARTNAV_TEST_ask_folders()) names.push_back(f.name);
  // One folder for each constraint in slot order, even when two have the same name, and the
  // support plane after them.
  EXPECT_EQ(names, (std::vector<std::string>{"Through", "Through", "Support Plane"}));
}

TEST_F(AbcFeature, NavigatorShowsTheSourceOfAnExtractedObject) {
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  tag_t source = 0;
  ASSERT_EQ(ES_create_line_in_part(part, ends, &source), 0);
  // A smart curve that follows source. The constraint below refers to this copy, so the listing
  // has to go one step further to reach the line itself.
  const tag_t extracted = CURVE_create_extract(part, 1, source, 0, -1, 0, 0.001);
  ASSERT_NE(extracted, 0u);
  const tag_t through = Point(3, 4, 0);
  RecipeHolder r(0, 0, xy);
  r.Add(ABC_CONSTR_POINT, through, 0);
  r.Add(ABC_CONSTR_NORMAL, extracted, 1);
  r->associative = true;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  tag_t eid = 0;
  ASSERT_EQ(ABC_create_curve_and_frec(r.recipe, part, 1, nullptr, nullptr, &eid), 0);
  Vorn::FEATURE_RECORD* record = Record(eid);
  PARTNAV_TEST_reset();
  FREC_ask_parms(record)->get_navigator_substructure(record);
  std::vector<std::pair<std::string, std::vector<tag_t>>> folders;
  for (const Vorn::Navigator::Folder& f : PARTNAV_TEST_ask_folders()) folders.emplace_back(f.name, f.tags);
  // Guards the two index accesses below; further folders are allowed and not compared.
  ASSERT_GE(folders.size(), 2u);
  EXPECT_EQ(folders[0], (std::pair<std::string, std::vector<tag_t>>{"Through", {through}}));
  // The extracted copy stands for the curve it extracts.
  EXPECT_EQ(folders[1], (std::pair<std::string, std::vector<tag_t>>{"Normal to", {source}}));
}

TEST_F(AbcFeature, CheckReportsAnInvalidUpdateOptionOrADanglingCurve) {
  struct Case {
    const char* name;
    int option;        // update option given to the curve (0: unchanged)
    bool deleteFirst;  // the feature is deleted (its curve cleared) first
    int status;
    size_t messages;
  } cases[] = {
      {"sound", 0, false, 0, 0},
      {"update option outside modelling", 2, false, 5, 1},
      {"deleted feature", 0, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tag_t line = 0;
    Vorn::FEATURE_RECORD* record = LineFeature(Point(0, 0, 0), Point(3, 0, 0), &line);
    if (c.option) SO_set_update_option(line, c.option);
    if (c.deleteFirst) { ASSERT_EQ(FMI_invoke_delete(record), 0); }
    Vorn::OM::OM_check_control_s control;
    EXPECT_EQ(FMI_invoke_check(record, &control), c.status);
    EXPECT_EQ(control.messages.size(), c.messages);
    // Sets option 1 again before the next case and before the update in TearDown.
    if (c.option) SO_set_update_option(line, 1);
  }
}

// Answers yes to each question and counts the calls, so a test can tell that the transfer did ask
// for this interface.
class RepatriatingUtils : public Vorn::ModlFeature::IPartModuleUtils {
 public:
  bool IsRepatriated(Vorn::OM::Object*, Vorn::OM::Object*) override {
    ++calls;
    return true;
  }
  int calls = 0;
};

TEST_F(AbcFeature, PartModuleFixUpNeverLeavesTheRecordWithoutParameters) {
  // The registry finds an interface by a string, here the type name of the interface and not that
  // of the class that implements it.
  const std::string key = typeid(Vorn::ModlFeature::IPartModuleUtils).name();
  RepatriatingUtils utils;
  Vorn::System::LibraryCallbackRegistrant::RegisterInterface(
      "libdochost", key.c_str(), static_cast<Vorn::ModlFeature::IPartModuleUtils*>(&utils));
  Vorn::FEATURE_RECORD* source = LineFeature(Point(0, 0, 0), Point(1, 0, 0));
  Vorn::FEATURE_RECORD* copy = LineFeature(Point(0, 1, 0), Point(1, 1, 0));
  auto* from = static_cast<Vorn::ABC_feature_parms*>(FREC_ask_parms(source));
  auto* to = static_cast<Vorn::ABC_feature_parms*>(FREC_ask_parms(copy));
  // Marks the source parameters as coming from a part module, which is the situation the fix-up is
  // written for.
  from->SetFromPartModule(true);
  Vorn::PartModule_xfer_s xfer;
  xfer.mode = 0;
  xfer.target = copy->GetTag();
  ABC_fixup_part_module_xfer(to, from, &xfer);
  // utils lives on the stack, so it is taken out of the registry before the test ends and the
  // pointer goes stale.
  Vorn::System::LibraryCallbackRegistrant::UnregisterInterface("libdochost", key.c_str());
  EXPECT_EQ(utils.calls, 1);
  // No linked point's parameters took their place here: the copied
  // parameters stay, and nothing is deleted under the running transfer.
  ASSERT_TRUE(OM_valid_pointer(to));
  EXPECT_EQ(FREC_ask_parms(copy), to);
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(to));
  ASSERT_EQ(UPDATE_do_update(), 0);
  // Checked again after the update, which would carry out a deletion that had been logged.
  EXPECT_EQ(FREC_ask_parms(copy), to);
}

// A point feature copied out of a part module lives on as a linked point:
// its point follows the source point through the part's transform, and the
// extract-point parameters take the record.
TEST_F(AbcFeature, PartModuleFixUpMakesTheCopiedPointALinkedPoint) {
  const std::string key = typeid(Vorn::ModlFeature::IPartModuleUtils).name();
  RepatriatingUtils utils;
  Vorn::System::LibraryCallbackRegistrant::RegisterInterface(
      "libdochost", key.c_str(), static_cast<Vorn::ModlFeature::IPartModuleUtils*>(&utils));
  const tag_t base = Point(1, 2, 3);
  // Makes a point feature on a smart copy of the given point, so each feature has a point of its
  // own that follows a plain one.
  auto feature = [&](tag_t of) {
    const tag_t point = POINT_create_extract(part, 1, of, 0);
    tag_t eid = 0;
    int error = -1;
    ABC_create_frec(point, &eid, &error);
    EXPECT_EQ(error, 0);
    return Record(eid);
  };
  Vorn::FEATURE_RECORD* source = feature(base);
  // The copy starts from (7, 7, 7), far from the source, so it can reach the source's place just
  // by being linked to it.
  Vorn::FEATURE_RECORD* copy = feature(Point(7, 7, 7));
  ASSERT_NE(source, nullptr);
  ASSERT_NE(copy, nullptr);
  auto* from = static_cast<Vorn::ABC_feature_parms*>(FREC_ask_parms(source));
  auto* to = static_cast<Vorn::ABC_feature_parms*>(FREC_ask_parms(copy));
  // Both tags are read now, because the fix-up deletes the parameters behind to and they cannot be
  // asked afterwards.
  const tag_t sourcePoint = from->ask_curve(), copyPoint = to->ask_curve();
  from->SetFromPartModule(true);
  Vorn::PartModule_xfer_s xfer;
  xfer.mode = 0;
  xfer.target = copy->GetTag();
  ABC_fixup_part_module_xfer(to, from, &xfer);
  Vorn::System::LibraryCallbackRegistrant::UnregisterInterface("libdochost", key.c_str());
  auto* linked = dynamic_cast<Vorn::EXTRACT_point_parms*>(FREC_ask_parms(copy));
  ASSERT_NE(linked, nullptr);
  // The point entity stays the same and just its definition changes, so whatever refers to its tag
  // is still right.
  EXPECT_EQ(EXTRACT_ask_child_point(linked), copyPoint);
  EXPECT_EQ(FREC_ask_body_eid_p(copy), copyPoint);
  EXPECT_TRUE(POINT_is_extracted_point(copyPoint));
  auto* link = dynamic_cast<Vorn::POINT_extract_parms*>(SO_ask_parms(copyPoint));
  ASSERT_NE(link, nullptr);
  // The link goes to the source feature's point and not to base. An edit of base therefore passes
  // through two smart points to reach the copy.
  EXPECT_EQ(link->point, sourcePoint);
  EXPECT_NE(link->xform, 0u);
  EXPECT_EQ(SO_ask_visibility_option(copyPoint), 1);
  EXPECT_TRUE(UPDATE_is_object_logged(copy));
  EXPECT_FALSE(OM_valid_pointer(to));
  // Works off the update the fix-up logged, so the edit below is tested from a settled state.
  ASSERT_EQ(UPDATE_do_update(), 0);
  // The linked point follows its source.
  const double moved[3] = {4, 5, 6};
  ASSERT_EQ(ES_edit_point(base, moved), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  double at[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(copyPoint, at), 0);
  // The copy lands exactly on the new place of base, so the transform in the link moves nothing
  // here.
  ExpectNear(at, moved, 3);
}

TEST_F(AbcFeature, ACopiedLineTakesTheSourcePlaneAndTheCurrentAxes) {
  const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0};
  // The line is parallel to a direction object along X, which is copied together with the curve
  // and should then be turned.
  const tag_t direction = DIRR_create_doubles(part, 1, origin, x);
  ASSERT_NE(direction, 0u);
  RecipeHolder r(0, 0, xy);
  r.Add(ABC_CONSTR_PARALLEL_X, direction, 0);
  r.AddLocation(1, 5, 5, 0);
  r->associative = true;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  tag_t eid = 0;
  ASSERT_EQ(ABC_create_curve_and_frec(r.recipe, part, 1, nullptr, nullptr, &eid), 0);
  Vorn::FEATURE_RECORD* record = Record(eid);
  const tag_t curve = ABC_ask_curve(record);
  // The copy has its own plane (turned away from the source's), direction
  // and curve.
  Vorn::CMCP_closure closure;
  tag_t plane = 0, copiedDirection = 0, copiedCurve = 0;
  // All copies go through one closure, which records what each source became. The copied curve can
  // therefore find the copied plane, as checked below.
  ASSERT_EQ(CMCP_copy_object(&closure, xy, &plane), 0);
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  // Turned so that the plane's matrix differs from the source's; otherwise the check after the
  // copy would pass with nothing done.
  ASSERT_EQ(DPLANE_set_matrix(plane, turned), 0);
  ASSERT_EQ(CMCP_copy_object(&closure, direction, &copiedDirection), 0);
  ASSERT_EQ(CMCP_copy_object(&closure, curve, &copiedCurve), 0);
  Vorn::CURVE_ABC_parms* def = static_cast<Vorn::CURVE_ABC_parms*>(SO_ask_parms(copiedCurve));
  ASSERT_NE(def, nullptr);
  ASSERT_EQ(def->GetSupportPlane(), plane);
  // The work coordinate system turns a quarter about Z before the copy.
  double wcsOrigin[3], wcs[9];
  WCS_ask_origin(wcsOrigin);
  WCS_ask_matrix(wcs);
  const double quarter[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // axes as columns: X along +y
  ASSERT_EQ(WCS_set(wcsOrigin, quarter), 0);
  Vorn::FEATURE_RECORD* copy = nullptr;
  // The result is kept and not asserted at once. A fatal failure here would return with the work
  // coordinate system still turned and disturb later tests.
  const int result = CMCP_copy_feature(record, &closure, &copy);
  double turnedWcs[9];
  WCS_ask_matrix(turnedWcs);
  double columns[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) columns[3 * i + j] = wcs[3 * j + i];
  WCS_set(wcsOrigin, columns);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(ABC_ask_curve(copy), copiedCurve);
  double m[9], source[9];
  ASSERT_EQ(ABC_SUPPORT_PLANE_ask_matrix(plane, m), 0);
  ASSERT_EQ(ABC_SUPPORT_PLANE_ask_matrix(xy, source), 0);
  // The plane has lost its own quarter turn and agrees with the source's plane again.
  ExpectNear(m, source, 9);
  double v[3];
  ASSERT_EQ(DIRR_ask_direction(copiedDirection, v), 0);
  // The first three numbers are the X axis in force during the copy, so the copied direction
  // follows the turned system while the source's stays along X.
  ExpectNear(v, turnedWcs, 3);
  ASSERT_EQ(DIRR_ask_direction(direction, v), 0);
  ExpectNear(v, x, 3);
}

// A copy that raises, with an error of the system or a foreign exception,
// passes it on and leaves the source its support plane, which the copy
// detaches while it runs when the plane's own parents stay behind.
TEST_F(AbcFeature, ARaisingCopyLeavesTheSourceItsSupportPlane) {
  // Starts without a support plane. It is inferred from the three points at z = 1, so it depends
  // on them and is itself a smart object.
  RecipeHolder r(1, 0, 0);
  r.Add(ABC_CONSTR_POINT, Point(0, 0, 1), 0);
  r.Add(ABC_CONSTR_POINT, Point(1, 0, 1), 1);
  r.Add(ABC_CONSTR_POINT, Point(0, 1, 1), 2);
  ASSERT_EQ(ABC_infer_plane(r.recipe, 0, 0), 0);
  r->associative = true;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  tag_t eid = 0;
  ASSERT_EQ(ABC_create_curve_and_frec(r.recipe, part, 1, nullptr, nullptr, &eid), 0);
  Vorn::FEATURE_RECORD* record = Record(eid);
  auto* def = static_cast<Vorn::CURVE_ABC_parms*>(SO_ask_parms(ABC_ask_curve(record)));
  ASSERT_NE(def, nullptr);
  const tag_t plane = def->GetSupportPlane();
  ASSERT_TRUE(SO_is_so(plane));
  // The parameter copy raises while the plane is detached; the copy method
  // it replaces is back at the end.
  struct CopyBack {
    // Declared before kept, whose initialiser writes the owning class into it through its address.
    // In the other order the 0 here would overwrite that.
    int owner = 0;
    FMI_callback_t kept = FMI_ask_callback("copy", Vorn::FEATURE_PARMSClassId, &owner);
    ~CopyBack() {
      // The method found may be inherited from another class. Then this class had none of its own,
      // and null puts that back instead of pinning the inherited one.
      FMI_set_copy(Vorn::FEATURE_PARMSClassId,
                   owner == Vorn::FEATURE_PARMSClassId ? reinterpret_cast<FMI_copy_f>(kept) : nullptr);
    }
  } const back;
  // Neither lambda captures anything, so both convert to plain function pointers. The return type
  // is spelled out because the bodies never return a value.
  const FMI_copy_f throwers[] = {[](Vorn::FEATURE_RECORD*, Vorn::CMCP_closure*, Vorn::FEATURE_RECORD*) -> int {
                                   ERROR_raise(__FILE__, __LINE__, 671254, "copy failed");
                                 },
                                 [](Vorn::FEATURE_RECORD*, Vorn::CMCP_closure*, Vorn::FEATURE_RECORD*) -> int {
                                   throw std::runtime_error("copy failed");
                                 }};
  for (FMI_copy_f thrower : throwers) {
    Vorn::CMCP_closure closure;
    Vorn::FEATURE_RECORD* bare = nullptr;
    // An empty record for the copy to fill. The copy method is called directly on it, so the test
    // has to delete it afterwards.
    ASSERT_EQ(FREC_create_frec(0, &bare), 0);
    FMI_set_copy(Vorn::FEATURE_PARMSClassId, thrower);
    const int code = fixtures::raised_code(
        [&] { FMI_invoke_copy_as_class(record, Vorn::ABC_feature_parms::ThisClassId, &closure, bare); });
    // The copy may have attached parameters before it raised, so these are removed ahead of the
    // record.
    FREC_delete_parms_of_frec(bare);
    OM_delete_object(bare);
    EXPECT_NE(code, 0);
    // Run once per kind of exception: restoring the plane for the system's own errors alone would
    // fail on the second pass.
    EXPECT_EQ(def->GetSupportPlane(), plane);
  }
}

TEST_F(AbcFeature, ConversionRepairsALineWhoseNormalObjectIsGone) {
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  tag_t target = 0;
  ASSERT_EQ(ES_create_line_in_part(part, ends, &target), 0);
  RecipeHolder r(0, 0, xy);
  r.Add(ABC_CONSTR_POINT, Point(3, 4, 0), 0);
  r.Add(ABC_CONSTR_NORMAL, target, 1);
  r->associative = true;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  tag_t eid = 0;
  ASSERT_EQ(ABC_create_curve_and_frec(r.recipe, part, 1, nullptr, nullptr, &eid), 0);
  Vorn::FEATURE_RECORD* record = Record(eid);
  const tag_t line = ABC_ask_curve(record);
  auto* def = static_cast<Vorn::CURVE_ABC_parms*>(SO_ask_parms(line));
  ASSERT_NE(def, nullptr);
  // Deletes the line directly and not through the feature's delete methods, so the constraint is
  // left holding a tag with nothing behind it.
  OM_delete_object(TAG_ask_pointer_of_tag(target));
  ASSERT_EQ(FMI_invoke_part_convert(record, 40), 0);
  // The normal constraint became a point constraint at the line's end.
  const Vorn::CONSTRAINT* c = def->GetConstraint(1);
  // With the target gone the direction can no longer be worked out. The end the line already has,
  // the foot (3, 0, 0) of the normal from (3, 4, 0), is kept as a point.
  EXPECT_EQ(c->GetType(), ABC_CONSTR_POINT);
  double at[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(c->GetObject(), at), 0);
  const double end[3] = {3, 0, 0};
  ExpectNear(at, end, 3);
  // An end fixed by a point needs no limit of its own.
  EXPECT_EQ(def->GetLimit(1), nullptr);
  ASSERT_EQ(UPDATE_do_update(), 0);
  // The new point must survive an update, as nothing but the constraint refers to it.
  EXPECT_TRUE(RM_is_object(c->GetObject()));
  double now[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(line, now), 0);
  // The same ends as before the conversion: the repair changes how the line is defined and not
  // where it is.
  const double expected[6] = {3, 4, 0, 3, 0, 0};
  ExpectNear(now, expected, 6);
}

TEST_F(AbcFeature, ConversionMakesAngleValuesAnglesOnExtractedCopies) {
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  tag_t reference = 0;
  ASSERT_EQ(ES_create_line_in_part(part, ends, &reference), 0);
  RecipeHolder r(0, 0, xy);
  r.Add(ABC_CONSTR_POINT, Point(1, 1, 0), 0);
  r.Add(ABC_CONSTR_ANGLE, reference, 1, 30.0);
  r->associative = true;
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  tag_t eid = 0;
  ASSERT_EQ(ABC_create_curve_and_frec(r.recipe, part, 1, nullptr, nullptr, &eid), 0);
  Vorn::FEATURE_RECORD* record = Record(eid);
  const tag_t line = ABC_ask_curve(record);
  auto* def = static_cast<Vorn::CURVE_ABC_parms*>(SO_ask_parms(line));
  ASSERT_NE(def, nullptr);
  // Taken before the conversion and read after it, which works because the constraint is changed
  // in place and not replaced.
  const Vorn::CONSTRAINT* c = def->GetConstraint(1);
  ASSERT_EQ(c->GetType(), ABC_CONSTR_ANGLE);
  ASSERT_EQ(FMI_invoke_part_convert(record, 40), 0);
  // The object is now a smart copy of the reference line, and the value an angle.
  const tag_t copy = c->GetObject();
  // The constraint referred to the line directly before. Now a smart copy stands between them, and
  // the copy follows the original.
  ASSERT_NE(copy, reference);
  auto* extract = dynamic_cast<Vorn::WireFrame::CurveExtractParms*>(SO_ask_parms(copy));
  ASSERT_NE(extract, nullptr);
  EXPECT_EQ(extract->curve, reference);
  ASSERT_NE(c->GetValue(), 0u);
  auto* e = static_cast<EXP_expression_t*>(TAG_ask_pointer_of_tag(c->GetValue()));
  // The value was made from a plain number, so its unit has to be set for the 30 to count as an
  // angle.
  EXPECT_EQ(EXP_ask_unit_type(e), UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_angle));
  // A second conversion keeps that copy.
  ASSERT_EQ(FMI_invoke_part_convert(record, 40), 0);
  // A second copy here would stack a copy on a copy with each conversion.
  EXPECT_EQ(c->GetObject(), copy);
  ASSERT_EQ(UPDATE_do_update(), 0);
}

TEST_F(AbcFeature, UnsuitableCurveMakesNoFeature) {
  const double ends[6] = {0, 0, 0, 1, 0, 0};
  tag_t plain = 0;
  ASSERT_EQ(ES_create_line_in_part(part, ends, &plain), 0);
  tag_t eid = 0;
  int error = 0;
  // The line is an ordinary entity without a curve definition, so there is nothing to build a
  // feature on.
  ABC_create_frec(plain, &eid, &error);
  EXPECT_EQ(error, ABC_ERR_not_abc_curve);
  EXPECT_EQ(eid, 0u);
  // A null tag is an accepted input and gives the same error as an unsuitable curve.
  ABC_create_frec(0, &eid, &error);
  EXPECT_EQ(error, ABC_ERR_not_abc_curve);
}

TEST_F(AbcFeature, NonAssociativeRecipeGivesAPlainCurve) {
  RecipeHolder r(0, 0, xy);
  r.AddLocation(0, 0, 0, 0);
  r.AddLocation(1, 4, 0, 0);
  ASSERT_EQ(ABC_get_solved_geom(r.recipe), 0);
  // Receives the tag of the curve itself here; an associative recipe would return that of a
  // feature in the same place.
  tag_t out = 0;
  ASSERT_EQ(ABC_create_curve_and_frec(r.recipe, part, 1, nullptr, nullptr, &out), 0);
  EXPECT_EQ(RM_ask_entity_type(out), RM_type_line);
  EXPECT_FALSE(SO_is_so(out));
  EXPECT_EQ(ABC_ask_frec_of_eid(out), nullptr);
}

TEST_F(AbcFeature, LineRoundTripsThroughThePartFile) {
  tag_t line = 0;
  LineFeature(Point(0, 0, 0), Point(8, 0, 0), &line);
  // The process id keeps test runs at the same time from writing over each other's file.
  const std::string path = ::testing::TempDir() + "/abc-line-" + std::to_string(::getpid()) + ".prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &file), 0);
  // The objects are in memory by now, and removing the file here leaves nothing behind if a later
  // check fails.
  std::remove(path.c_str());
  int lines = 0, definitions = 0, records = 0;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (OM_is_subclass(OM_ask_object_class(o), Vorn::WireFrame_LineClassId)) {
      ++lines;
      // The definition can be null for a line that is not smart, so it is tested before its class
      // is asked.
      OM_object_t* def = SO_ask_parms(OM_ask_object_tag(o));
      if (def && OM_is_subclass(OM_ask_object_class(def), Vorn::CURVE_ABC_parmsClassId))
        definitions += static_cast<Vorn::CURVE_ABC_parms*>(def)->ConstraintCount();
    }
    if (OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORD::ThisClassId) &&
        ABC_is_abc_frec(static_cast<Vorn::FEATURE_RECORD*>(o)))
      ++records;
  }
  EXPECT_EQ(lines, 1);
  // The sum of the constraints over all the lines read: two, one for each end point, which shows
  // that the definition came back with its contents.
  EXPECT_EQ(definitions, 2);
  EXPECT_EQ(records, 1);
}

}  // namespace
}  // namespace abc_tests
