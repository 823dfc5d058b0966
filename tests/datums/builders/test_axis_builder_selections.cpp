// The datum axis builder's selections: the inferred choice from picked
// objects, two faces, the axis of a curve or face and the vector on a curve
// with its location, each solved from faces, edges and curves of a part;
// their refusals; the builder's own objects going with it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datums/datum_builders.h"
#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "featurebase/select_object_list.h"
#include "fixtures/constr_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/teardown_check.h"
#include "foundry/memory.h"
#include "shapes/curve_entities.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "shapeutil/on_path.h"
#include "vorn/DATUM_AXIS_BUILDER.h"

namespace {

using Vorn::DATUM_AXIS_BUILDER;
using Vorn::FEATURE_RECORD;
using Vorn::Math::Point3;

// The block is 100 x 60 x 40 with a corner at the origin; a cylinder of
// radius 10 and height 30 stands on (200, 0, 0).
class AxisBuilderSelections : public fixtures::ConstraintBlockPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ConstraintBlockPart::SetUp());
    fixtures::Placement at;
    at.origin[0] = 200;
    cylinder = fixtures::reference_body(fixtures::make_cylinder(10, 30, fixtures::kMillimetre, at));
  }
  void TearDown() override {
    for (DATUM_AXIS_BUILDER* b : builders) OM_delete_object(b);
    UPDATE_do_delete_no_update();
    ConstraintBlockPart::TearDown();
  }

  DATUM_AXIS_BUILDER* Builder(FEATURE_RECORD* record = nullptr) {
    tag_t tag = 0;
    EXPECT_EQ(DATUM_create_axis_builder(part, record != nullptr ? OM_ask_object_tag(record) : 0, &tag), 0);
    auto* b = static_cast<DATUM_AXIS_BUILDER*>(TAG_ask_pointer_of_tag(tag));
    if (b != nullptr) builders.push_back(b);
    return b;
  }

  // Solid face and edge entities, as a selection gives them.
  tag_t FaceEntity(const char* name) { return FREF_ask_wb_eid_of_fref(block.face(name)); }
  tag_t EdgeEntity(const char* name) { return EREF_ask_wb_eid_of_eref(block.edge(name)); }
  tag_t CylinderSide() { return FREF_ask_wb_eid_of_fref(cylinder.face("side")); }

  static tag_t Point(double x, double y, double z) {
    const double p[3] = {x, y, z};
    tag_t t = 0;
    EXPECT_EQ(ES_create_point(p, &t), 0);
    return t;
  }
  tag_t Direction(double x, double y, double z) {
    const double at[3] = {0, 0, 0}, v[3] = {x, y, z};
    return DIRR_create_doubles(part, 1, at, v);
  }
  // Quarter circle of radius 50 about (0, 0, 80) in a plane parallel to XY,
  // from (50, 0, 80) to (0, 50, 80).
  tag_t Arc() {
    const double values[6] = {0.0, M_PI / 2, 0.0, 0.0, 80.0, 50.0};
    const double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return ARC__create(part, 1, values, rows);
  }

  static const CONSTR_MNGMT_data_t& Record(DATUM_AXIS_BUILDER* b) { return Vorn::datum_builder_data(b)->constraint_data; }

  // The solved axis: the unit direction and the start point.
  static void Axis(DATUM_AXIS_BUILDER* b, double u[3], double s[3]) {
    Point3 p, q;
    b->GetEndPoints(&p, &q);
    const double d[3] = {q.x - p.x, q.y - p.y, q.z - p.z};
    const double length = std::sqrt(fixtures::dot(d, d));
    ASSERT_GT(length, 0);
    for (int i = 0; i < 3; ++i) u[i] = d[i] / length;
    s[0] = p.x, s[1] = p.y, s[2] = p.z;
  }

  // The axis is parallel to want (either way) and passes through the point.
  static void ExpectAxis(DATUM_AXIS_BUILDER* b, const double want[3], const double through[3]) {
    double u[3] = {0, 0, 0}, s[3] = {0, 0, 0};
    ASSERT_NO_FATAL_FAILURE(Axis(b, u, s));
    EXPECT_NEAR(std::fabs(fixtures::dot(u, want)), 1.0, 1e-9);
    const double w[3] = {through[0] - s[0], through[1] - s[1], through[2] - s[2]};
    const double along = fixtures::dot(w, u);
    const double off[3] = {w[0] - along * u[0], w[1] - along * u[1], w[2] - along * u[2]};
    EXPECT_NEAR(std::sqrt(fixtures::dot(off, off)), 0.0, 1e-6);
  }

  fixtures::ReferencedBody cylinder;
  std::vector<DATUM_AXIS_BUILDER*> builders;
};

TEST_F(AxisBuilderSelections, InferredFromPickedObjects) {
  const tag_t a = Point(10, 20, 0), b = Point(10, 20, 30), c = Point(30, 30, 40);
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  const double slant[3] = {0, 0.6, 0.8};
  const tag_t vector = Direction(0, 3, 4);
  const tag_t datum_axis = [&] {
    const double s[3] = {0, 0, 0}, e[3] = {100, 0, 0};
    return DAXIS_create_doubles(part, 1, s, e);
  }();
  const double origin[3] = {0, 0, 0}, on_top_front[3] = {0, 0, 40}, axis_centre[3] = {200, 0, 0};
  const double arc_start[3] = {50, 0, 80}, at_a[3] = {10, 20, 0}, at_c[3] = {30, 30, 40};
  struct Case {
    const char* what;
    std::vector<tag_t> objects;
    int method;
    const double* direction;
    const double* through;
  };
  const Case cases[] = {
      {"two faces meet in their edge", {FaceEntity("top"), FaceEntity("front")}, 1, x, on_top_front},
      {"a linear edge", {EdgeEntity("front left")}, 2, z, origin},
      {"a cylinder's axis", {CylinderSide()}, 2, z, axis_centre},
      {"two points", {a, b}, 8, z, at_a},
      // A point and a datum axis: along the given vector, not the datum axis.
      {"a datum axis and a point", {datum_axis, c}, 7, slant, at_c},
      {"a point and a face", {c, FaceEntity("top")}, 7, slant, at_c},
      {"a point and a direction", {c, Direction(1, 0, 0)}, 7, x, at_c},
      // An arc alone: its tangent at the location (its start).
      {"a curve", {Arc()}, 3, y, arc_start},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DATUM_AXIS_BUILDER* builder = Builder();
    ASSERT_NE(builder, nullptr);
    builder->SetType(0);
    builder->SetVector(vector);
    for (tag_t t : k.objects) builder->GetObjects()->Add(t);
    EXPECT_EQ(builder->CheckConstraintDataStatus(), 1);
    EXPECT_EQ(builder->validate_nothrow(), 0);
    int error = -1;
    builder->UpdateInferredConstraintData(&error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(Record(builder).method_type, k.method);
    ExpectAxis(builder, k.direction, k.through);
  }
}

// Committed straight from the picked faces, without a preview first.
TEST_F(AxisBuilderSelections, InferredCommittedWithoutPreview) {
  DATUM_AXIS_BUILDER* b = Builder();
  b->SetType(0);
  b->GetObjects()->Add(FaceEntity("top"));
  b->GetObjects()->Add(FaceEntity("right"));
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(b->commit(&record), 0);
  ASSERT_NE(record, nullptr);
  double d[3];
  DAXIS_ask_direction(FREC_ask_body_eid_p(record), d);
  const double y[3] = {0, 1, 0};
  EXPECT_NEAR(std::fabs(fixtures::dot(d, y)), 1.0, 1e-9);
  DATUM_AXIS_BUILDER* again = Builder(record);
  EXPECT_EQ(again->GetType(), 1);
}

TEST_F(AxisBuilderSelections, InferredRefusesWhatMakesNoAxis) {
  const tag_t p = Point(1, 2, 3);
  const struct {
    const char* what;
    std::vector<tag_t> objects;
  } cases[] = {
      {"nothing", {}},
      {"a planar face alone", {FaceEntity("top")}},
      {"a point alone", {p}},
      {"a face and a direction", {FaceEntity("top"), Direction(1, 0, 0)}},
      {"three points", {p, Point(4, 5, 6), Point(7, 8, 9)}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    DATUM_AXIS_BUILDER* builder = Builder();
    builder->SetType(0);
    for (tag_t t : k.objects) builder->GetObjects()->Add(t);
    EXPECT_EQ(builder->CheckConstraintDataStatus(), -1);
    int error = -1;
    builder->UpdateInferredConstraintData(&error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Record(builder).num_geom, 0);
    builder->ConvertBuilderDataToInferredConstraintData();
    EXPECT_EQ(Record(builder).num_geom, 0);
  }
}

// Each choice with its selection missing is refused with 671387 and its
// status is invalid; with it the status is valid.
TEST_F(AxisBuilderSelections, MissingSelectionsAreRefused) {
  DATUM_AXIS_BUILDER* b = Builder();
  const tag_t top = FaceEntity("top");
  b->SetType(1);
  b->GetObject1()->SetValue(top);
  EXPECT_EQ(b->validate_nothrow(), 671387);
  EXPECT_EQ(b->CheckConstraintDataStatus(), -1);
  b->GetObject2()->SetValue(FaceEntity("front"));
  EXPECT_EQ(b->validate_nothrow(), 0);
  EXPECT_EQ(b->CheckConstraintDataStatus(), 1);

  b->SetType(2);
  EXPECT_EQ(b->validate_nothrow(), 671387);
  EXPECT_EQ(b->CheckConstraintDataStatus(), -1);
  b->GetCurveOrFace()->SetValue(CylinderSide());
  EXPECT_EQ(b->validate_nothrow(), 0);
  EXPECT_EQ(b->CheckConstraintDataStatus(), 1);

  b->SetType(3);
  b->SetCurveOrientation(0);
  EXPECT_EQ(b->validate_nothrow(), 671387);
  b->GetCurve()->SetValue(EdgeEntity("top front"));
  EXPECT_EQ(b->validate_nothrow(), 0);
  EXPECT_EQ(b->CheckConstraintDataStatus(), 1);
  // Perpendicular or parallel to an object needs the object.
  for (int orientation : {3, 4}) {
    b->SetCurveOrientation(orientation);
    EXPECT_EQ(b->validate_nothrow(), 671387) << orientation;
    EXPECT_EQ(b->CheckConstraintDataStatus(), -1) << orientation;
  }
  b->GetOrientationObject()->SetValue(top);
  EXPECT_EQ(b->validate_nothrow(), 0);
  EXPECT_EQ(b->CheckConstraintDataStatus(), 1);
  b->SetCurveOrientation(5);
  EXPECT_EQ(b->CheckConstraintDataStatus(), -1);

  // A cleared selection is missing again.
  b->SetType(1);
  b->GetObject2()->SetValue(0);
  EXPECT_EQ(b->validate_nothrow(), 671387);
  // The record takes whichever face is there.
  b->ConvertBuilderDataToRegularConstraintData();
  EXPECT_EQ(Record(b).num_geom, 1);
  b->GetObject1()->SetValue(0);
  b->GetObject2()->SetValue(FaceEntity("front"));
  b->ConvertBuilderDataToRegularConstraintData();
  ASSERT_EQ(Record(b).num_geom, 1);
  EXPECT_EQ(Record(b).cst_data[0].geom_type, CONSTR_MNGMT_GEOM_FACE);
  EXPECT_EQ(Record(b).cst_data[0].cst_type, CONSTR_MNGMT_CONSTR_COINCIDENT);
}

TEST_F(AxisBuilderSelections, TwoFacesCommittedAndReadBack) {
  DATUM_AXIS_BUILDER* b = Builder();
  b->SetType(1);
  b->GetObject1()->SetValue(FaceEntity("top"));
  b->GetObject2()->SetValue(FaceEntity("right"));
  int error = -1;
  b->UpdateRegularConstraintData(&error);
  ASSERT_EQ(error, 0);
  const double y[3] = {0, 1, 0}, edge[3] = {100, 0, 40};
  ExpectAxis(b, y, edge);
  tag_t preview = 0;
  b->preview_datum_axis(&preview);
  EXPECT_NE(preview, 0u);
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(b->commit(&record), 0);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(FREC_ask_type(record), "DATUM_AXIS");
  // The builder goes; the committed axis, made from its preview, stays.
  builders.pop_back();
  OM_delete_object(b);
  UPDATE_do_delete_no_update();
  const tag_t axis = FREC_ask_body_eid_p(record);
  ASSERT_TRUE(RM_is_entity(axis));
  double d[3];
  DAXIS_ask_direction(axis, d);
  EXPECT_NEAR(std::fabs(fixtures::dot(d, y)), 1.0, 1e-9);

  DATUM_AXIS_BUILDER* again = Builder(record);
  EXPECT_EQ(again->GetType(), 1);
  EXPECT_NE(again->GetObject1()->GetValue(), 0u);
  EXPECT_NE(again->GetObject2()->GetValue(), 0u);
  EXPECT_EQ(again->validate_nothrow(), 0);
}

TEST_F(AxisBuilderSelections, AxisOfACurveOrFace) {
  const double z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
  const double centre[3] = {200, 0, 0}, front_edge[3] = {0, 0, 40};
  const struct {
    const char* what;
    tag_t selection;
    int geometry;
    const double* direction;
    const double* through;
  } cases[] = {
      {"a cylinder", CylinderSide(), CONSTR_MNGMT_GEOM_FACE, z, centre},
      {"a linear edge", EdgeEntity("top front"), CONSTR_MNGMT_GEOM_LINEAR, x, front_edge},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    DATUM_AXIS_BUILDER* b = Builder();
    b->SetType(2);
    b->GetCurveOrFace()->SetValue(k.selection);
    int error = -1;
    b->UpdateRegularConstraintData(&error);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(Record(b).num_geom, 1);
    EXPECT_EQ(Record(b).cst_data[0].geom_type, k.geometry);
    EXPECT_EQ(Record(b).cst_data[0].cst_type, CONSTR_MNGMT_CONSTR_COINCIDENT);
    ExpectAxis(b, k.direction, k.through);
    FEATURE_RECORD* record = nullptr;
    ASSERT_EQ(b->commit(&record), 0);
    DATUM_AXIS_BUILDER* again = Builder(record);
    EXPECT_EQ(again->GetType(), 2);
    EXPECT_EQ(again->GetCurveOrFace()->GetValue(), Record(again).cst_data[0].geom_tag);
  }
}

TEST_F(AxisBuilderSelections, VectorOnACurveAtItsLocation) {
  DATUM_AXIS_BUILDER* b = Builder();
  const tag_t arc = Arc();
  b->SetType(3);
  b->SetCurveOrientation(0);
  b->GetCurve()->SetValue(arc);
  // Halfway along the quarter circle, in percent of its length.
  Vorn::OnPathDimBuilder* location = b->GetArcLength();
  ASSERT_NE(location, nullptr);
  ASSERT_NE(location->GetExp(), nullptr);
  location->SetPath(arc);
  location->SetPercent(true);
  ASSERT_EQ(EXP_edit_exp(part, location->GetExp(), "50"), 0);
  int error = -1;
  b->UpdateRegularConstraintData(&error);
  ASSERT_EQ(error, 0);
  const CONSTR_MNGMT_cst_data_t& slot = Record(b).cst_data[0];
  EXPECT_EQ(slot.cst_type, CONSTR_MNGMT_CONSTR_FRENET);
  EXPECT_EQ(slot.cst_attribute, 1);
  EXPECT_EQ(slot.frenet_parm_type, 1);
  EXPECT_NEAR(slot.cst_value, 50, 1e-12);
  EXPECT_STREQ(slot.cst_str, "50");
  EXPECT_EQ(slot.exp_tag, OM_ask_object_tag(location->GetExp()));
  const double r = 50 / std::sqrt(2.0);
  const double middle[3] = {r, r, 80}, tangent[3] = {-M_SQRT1_2, M_SQRT1_2, 0};
  ExpectAxis(b, tangent, middle);

  // Perpendicular to the block's top: the curve slot projects, the face
  // follows as a perpendicular constraint, and the axis is vertical.
  b->SetCurveOrientation(3);
  b->GetOrientationObject()->SetValue(FaceEntity("top"));
  b->UpdateRegularConstraintData(&error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(Record(b).num_geom, 2);
  EXPECT_EQ(Record(b).cst_data[0].cst_attribute, 7);
  EXPECT_EQ(Record(b).cst_data[1].cst_type, CONSTR_MNGMT_CONSTR_PERPENDICULAR);
  EXPECT_EQ(Record(b).cst_data[1].geom_type, CONSTR_MNGMT_GEOM_FACE);
  const double z[3] = {0, 0, 1};
  ExpectAxis(b, z, middle);

  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(b->commit(&record), 0);
  ASSERT_NE(record, nullptr);
  DATUM_AXIS_BUILDER* again = Builder(record);
  EXPECT_EQ(again->GetType(), 3);
  EXPECT_EQ(again->GetCurveOrientation(), 3);
  EXPECT_EQ(again->GetCurve()->GetValue(), arc);
  EXPECT_NE(again->GetOrientationObject()->GetValue(), 0u);
  EXPECT_EQ(again->GetArcLength()->AskPath(), arc);
  EXPECT_TRUE(again->GetArcLength()->IsPercent());
}

// An on-curve axis on a path section: the section's curve is made when the
// path is evaluated (until then the choice has no curve), and the commit
// solves on it.
TEST_F(AxisBuilderSelections, OnCurvePathSection) {
  DATUM_AXIS_BUILDER* b = Builder();
  ASSERT_NE(b->GetSection(), nullptr);
  EXPECT_TRUE(SC_section_is_empty(b->GetSection()));
  b->SetType(3);
  b->SetCurveOrientation(0);
  EXPECT_EQ(b->validate_nothrow(), 671387);
  ASSERT_EQ(SC_section_add_input(b->GetSection(), OM_ask_object_tag(block.edge("top front"))), 0);
  EXPECT_EQ(b->validate_nothrow(), 671387);
  FEATURE_RECORD* record = nullptr;
  EXPECT_EQ(b->commit(&record), 671387);
  EXPECT_EQ(record, nullptr);
  ASSERT_EQ(JAX_DATUM_AXIS_BUILDER_evaluate_path(b, OM_ask_object_tag(b->GetSection())), 0);
  EXPECT_NE(b->m_smartCompositeCurve, 0u);
  EXPECT_EQ(b->validate_nothrow(), 0);
  ASSERT_EQ(b->commit(&record), 0);
  ASSERT_NE(record, nullptr);
  double d[3];
  DAXIS_ask_direction(FREC_ask_body_eid_p(record), d);
  const double x[3] = {1, 0, 0};
  EXPECT_NEAR(std::fabs(fixtures::dot(d, x)), 1.0, 1e-9);
  // A builder for the feature follows the same path.
  DATUM_AXIS_BUILDER* again = Builder(record);
  EXPECT_EQ(again->GetType(), 3);
  EXPECT_EQ(again->m_smartCompositeCurve, b->m_smartCompositeCurve);
  EXPECT_EQ(again->GetSection(), b->GetSection());
}

// A builder given selections, a location and a section, evaluated and
// previewed, leaves nothing once deleted: its lists, location, expression
// and section go with it.
TEST_F(AxisBuilderSelections, DeletedBuilderLeavesNothing) {
  const tag_t arc = Arc();
  const tag_t top = FaceEntity("top"), front = FaceEntity("front");
  UPDATE_do_delete_no_update();
  const fixtures::Holdings before = fixtures::holdings();
  tag_t tag = 0;
  ASSERT_EQ(DATUM_create_axis_builder(part, 0, &tag), 0);
  auto* b = static_cast<DATUM_AXIS_BUILDER*>(TAG_ask_pointer_of_tag(tag));
  ASSERT_NE(b, nullptr);
  const tag_t exp = OM_ask_object_tag(b->GetArcLength()->GetExp());
  const tag_t section = OM_ask_object_tag(b->GetSection());
  b->SetType(0);
  b->GetObjects()->Add(top);
  b->GetObjects()->Add(front);
  int error = 0;
  b->UpdateInferredConstraintData(&error);
  EXPECT_EQ(error, 0);
  b->SetType(3);
  b->GetCurve()->SetValue(arc);
  b->GetArcLength()->SetPath(arc);
  b->UpdateRegularConstraintData(&error);
  EXPECT_EQ(error, 0);
  tag_t preview = 0;
  b->preview_datum_axis(&preview);
  ASSERT_NE(preview, 0u);
  OM_delete_object(b);
  UPDATE_do_delete_no_update();
  EXPECT_FALSE(RM_is_entity(preview));
  EXPECT_EQ(TAG_ask_pointer_of_tag(exp), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(section), nullptr);
  const fixtures::Holdings after = fixtures::holdings();
  EXPECT_EQ(after.pool_blocks, before.pool_blocks);
  EXPECT_EQ(after.transient_objects, before.transient_objects);
  EXPECT_EQ(after.kernel_entities, before.kernel_entities);
  EXPECT_EQ(after.lists, before.lists);
}

// The preview axis lies on the solved axis whatever its direction, an edge
// picked as the solid's edge or as its reference alike.
TEST_F(AxisBuilderSelections, PreviewLiesOnTheSolvedAxis) {
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  const double corner[3] = {0, 0, 40}, edge[3] = {100, 0, 40};
  struct Case {
    const char* what;
    int type;
    tag_t first, second;
    const double* direction;
    const double* through;
  };
  const Case cases[] = {
      {"two faces", 1, FaceEntity("top"), FaceEntity("right"), y, edge},
      {"solid edge", 3, EdgeEntity("top front"), 0, x, corner},
      {"edge reference", 3, OM_ask_object_tag(block.edge("top front")), 0, x, corner},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DATUM_AXIS_BUILDER* b = Builder();
    b->SetType(k.type);
    if (k.type == 1) {
      b->GetObject1()->SetValue(k.first);
      b->GetObject2()->SetValue(k.second);
    } else {
      b->SetCurveOrientation(0);
      b->GetCurve()->SetValue(k.first);
    }
    int error = -1;
    b->UpdateRegularConstraintData(&error);
    ASSERT_EQ(error, 0);
    tag_t preview = 0;
    b->preview_datum_axis(&preview);
    ASSERT_NE(preview, 0u);
    double s[3], e[3];
    DAXIS_ask_end_points(preview, s, e);
    const double d[3] = {e[0] - s[0], e[1] - s[1], e[2] - s[2]};
    const double length = std::sqrt(fixtures::dot(d, d));
    ASSERT_GT(length, 0);
    EXPECT_NEAR(std::fabs(fixtures::dot(d, k.direction)) / length, 1.0, 1e-9);
    const double w[3] = {k.through[0] - s[0], k.through[1] - s[1], k.through[2] - s[2]};
    const double along = fixtures::dot(w, k.direction);
    const double off[3] = {w[0] - along * k.direction[0], w[1] - along * k.direction[1],
                           w[2] - along * k.direction[2]};
    EXPECT_NEAR(std::sqrt(fixtures::dot(off, off)), 0.0, 1e-6);
    // The slot keeps its own geometry.
    EXPECT_EQ(Record(b).cst_data[0].geom_tag, k.first);
  }
}

}  // namespace

namespace {

// The automation layer's selections of an on-curve axis name the displayed
// edge where they hold the feature's snapshot of it.
TEST_F(AxisBuilderSelections, JournalSelectionsNameTheEdgeOfASnapshot) {
  Vorn::EDGE_REFERENCE* edge = block.edge("top front");
  DATUM_AXIS_BUILDER* b = Builder();
  b->SetType(3);
  b->SetCurveOrientation(0);
  b->GetCurve()->SetValue(OM_ask_object_tag(edge));
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(b->commit(&record), 0);
  ASSERT_NE(record, nullptr);
  const tag_t snapshot = EREF_find_curve_snapshot(edge, record);
  ASSERT_NE(snapshot, 0u);
  const tag_t shown = EdgeEntity("top front");

  DATUM_AXIS_BUILDER* again = Builder(record);
  again->GetCurve()->SetValue(snapshot);
  again->GetArcLength()->SetPath(snapshot);
  EXPECT_EQ(again->GetJAAssocEntityForOnCurveVector(), again->GetCurve());
  EXPECT_EQ(again->GetCurve()->GetValue(), shown);
  EXPECT_EQ(again->GetJAAssocEntityForOnPathDim(), again->GetArcLength());
  EXPECT_EQ(again->GetArcLength()->AskPath(), shown);
  // Any other curve stays as it is.
  const tag_t arc = Arc();
  again->GetCurve()->SetValue(arc);
  again->GetJAAssocEntityForOnCurveVector();
  EXPECT_EQ(again->GetCurve()->GetValue(), arc);
}

}  // namespace
