// The projected curve in the rule language: features made from rule
// instances, every attribute read and set through them, the refused values
// with their codes and texts, the comparison of object lists, the rule text
// of the angle, the parameters' link and recreate hooks, and kernel failures
// during a creation from an instance leaving nothing behind.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_kbe.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "fixtures/rule_value_fixtures.h"
#include "fixtures/teardown_check.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "vorn/CPROJ_angvec_feature_parms.h"
#include "vorn/CPROJ_arclen_feature_parms.h"
#include "vorn/CPROJ_feature_parms.h"
#include "vorn/CPROJ_vector_feature_parms.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

using Vorn::CPROJ_feature_parms;
using Vorn::FEATURE_RECORD;
using Vorn::IM::Instance;
using Vorn::IM::InstanceValue;

namespace {

using fixtures::rule_error_raised_by;
using fixtures::rule_objects;
using fixtures::rule_tags;

CPROJ_feature_parms* KbeParmsOf(FEATURE_RECORD* record) {
  return static_cast<CPROJ_feature_parms*>(FREC_ask_parms(record));
}

std::vector<tag_t> KbeOutputs(FEATURE_RECORD* record) {
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  CPROJ_ask_developed_curves(record, &n, curves.out());
  return std::vector<tag_t>(curves.get(), curves.get() + n);
}

double KbeLength(tag_t curve) {
  Vorn::CurveRecord c(curve ? evcrvu(curve) : nullptr);
  double lim[2], length = -1.0;
  if (!c || evcrvp(c.get(), lim) != 0 || ev_crv_length(c.get(), lim, &length) != 0) return -1.0;
  return length;
}

bool KbeEnds(tag_t curve, double a[3], double b[3]) {
  Vorn::CurveRecord c(curve ? evcrvu(curve) : nullptr);
  double lim[2];
  return c && evcrvp(c.get(), lim) == 0 && evcrve(c.get(), 0, lim[0], a) == 0 && evcrve(c.get(), 0, lim[1], b) == 0;
}

InstanceValue* Name(const char* text) { return Vorn::IM::NameInstanceValue::Create(text); }
InstanceValue* Vector(double x, double y, double z) {
  const double v[3] = {x, y, z};
  return Vorn::IM::VectorInstanceValue::Create(v);
}
InstanceValue* Number(double n) { return Vorn::IM::NumberInstanceValue::Create(n); }

// What a rule instance names for one creation.
struct KbeInputs {
  std::vector<tag_t> references, targets;
  const char* method = "Along_Vector";
  const char* multiplicity = "One_Side";
  double vector[3] = {0, 0, -1};
  std::vector<tag_t> point_line;
  const char* arc_option = "Both_X_And_Y";
  double x_vector[3] = {1, 0, 0};
  double angle = 0;
};

Instance* KbeInstance(const KbeInputs& in) {
  Instance* instance = Instance::Create("wb_curve_projection");
  instance->SetRuleValue("References", rule_objects(in.references));
  instance->SetRuleValue("Plane_Of_Projection", rule_objects(in.targets));
  instance->SetRuleValue("Projection_Method", Name(in.method));
  instance->SetRuleValue("Multiplicity", Name(in.multiplicity));
  instance->SetRuleValue("Projection_Vector", Vector(in.vector[0], in.vector[1], in.vector[2]));
  instance->SetRuleValue("Projection_Point_Line", rule_objects(in.point_line));
  instance->SetRuleValue("Arc_Length_Option", Name(in.arc_option));
  instance->SetRuleValue("X_Vector", Vector(in.x_vector[0], in.x_vector[1], in.x_vector[2]));
  instance->SetRuleValue("Angle_To_Vector", Number(in.angle));
  return instance;
}

class CprojKbe : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    CPROJ_init_method();
  }
  void TearDown() override {
    for (FEATURE_RECORD* f : made)
      if (TAG_ask_pointer_of_tag(f->GetTag())) CM_delete_frec(f);
    UPDATE_do_delete_no_update();
    MillimetrePart::TearDown();
  }
  tag_t Line(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double ends[6] = {x0, y0, z0, x1, y1, z1};
    tag_t line = 0;
    EXPECT_EQ(ES_create_line_in_part(part, ends, &line), 0);
    return line;
  }
  tag_t Point(double x, double y, double z) {
    const double at[3] = {x, y, z};
    tag_t point = 0;
    EXPECT_EQ(ES_create_point(at, &point), 0);
    return point;
  }
  tag_t PlaneZ(double z) {
    const double origin[3] = {0, 0, z}, matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    tag_t plane = 0;
    EXPECT_EQ(ES_create_plane(part, origin, matrix, &plane), 0);
    return plane;
  }
  tag_t DatumPlaneZ(double z) {
    const double o[3] = {0, 0, z}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    FEATURE_RECORD* datum =
        fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
    EXPECT_NE(datum ? FREF_create_dplane_fref(datum) : nullptr, nullptr);
    return datum ? FREC_ask_body_eid_p(datum) : 0;
  }
  FEATURE_RECORD* CreateFrom(Instance* instance) {
    auto* link = Vorn::KLINK_projection_curve_featFactory::klink_projection_curve_feat(instance, nullptr);
    FEATURE_RECORD* record = nullptr;
    try {
      record = CPROJ_feature_parms_create_cproj_feat_for_klink(link);
    } catch (...) {  // the caller's raise check: the link goes first
      OM_delete_object(link);
      throw;
    }
    OM_delete_object(link);
    if (record) made.push_back(record);
    return record;
  }
  FEATURE_RECORD* CreateFrom(const KbeInputs& in) {
    Vorn::ObjectHolder<Instance> instance(KbeInstance(in));
    return CreateFrom(instance.get());
  }
  int FeatureCount() { return fixtures::feature_count(part, CPROJ_feature_parms::ThisClassId); }

  std::vector<FEATURE_RECORD*> made;
};

// What one attribute reads as: the name, the vector, the number or the tags.
struct Read {
  std::string name;
  double v[3] = {0, 0, 0};
  double number = 0;
  std::vector<tag_t> tags;
};
Read ReadAttribute(CPROJ_feature_parms* p, const char* attribute, int kind) {
  InstanceValue* value = nullptr;
  const double zero[3] = {0, 0, 0};
  switch (kind) {
    case KLINK_KIND_name:
      value = Vorn::IM::NameInstanceValue::Create("");
      break;
    case KLINK_KIND_vector:
      value = Vorn::IM::VectorInstanceValue::Create(zero);
      break;
    case KLINK_KIND_number:
      value = Vorn::IM::NumberInstanceValue::Create(0);
      break;
    default:
      value = Vorn::IM::ListInstanceValue::Create();
      break;
  }
  Read r;
  EXPECT_EQ(p->ask_kbe_attribute_value(DFK_get_token(attribute), value), 0) << attribute;
  if (auto* n = dynamic_cast<Vorn::IM::NameInstanceValue*>(value)) r.name = n->Text();
  if (auto* v = dynamic_cast<Vorn::IM::VectorInstanceValue*>(value))
    for (int i = 0; i < 3; ++i) r.v[i] = v->Value()[i];
  if (auto* n = dynamic_cast<Vorn::IM::NumberInstanceValue*>(value)) r.number = n->Value();
  if (dynamic_cast<Vorn::IM::ListInstanceValue*>(value)) r.tags = rule_tags(value);
  OM_delete_object(value);
  return r;
}

// A feature among the targets stands for the body of its topmost body
// reference: a feature whose sheet is known only through that reference is
// projected onto.
TEST_F(CprojKbe, AFeatureTargetIsTheBodyOfItsTopmostReference) {
  const fixtures::ReferencedBody sheet = fixtures::reference_body(fixtures::make_bspline_sheet(20, 0));
  FEATURE_RECORD* maker = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::FEATURE_PARMS::ThisClassId, &maker), 0);
  ASSERT_EQ(CM_include_frec(maker, false), 0);
  made.push_back(maker);
  ASSERT_TRUE(FREC_is_a_feat_frec(maker));
  ASSERT_EQ(FREC_ask_body_eid_p(maker), 0u) << "the feature names no body of its own";
  Vorn::BREF* bref = BREF_create_bref();
  BREF_add_frec_to_bref(bref, maker);
  BREF_set_kvtag_of_bref(bref, sheet.kernel.body);
  BREF_set_wbeid_of_bref(bref, sheet.body_entity);
  KbeInputs in;
  in.references = {Line(5, 5, 10, 15, 5, 10)};
  in.targets = {maker->GetTag()};
  FEATURE_RECORD* record = CreateFrom(in);
  ASSERT_NE(record, nullptr);
  const std::vector<tag_t> outputs = KbeOutputs(record);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_NEAR(KbeLength(outputs[0]), 10.0, 1e-6);
}

// A vector projection made from an instance: its output, every attribute
// read back, then new inputs and values set through the attributes and
// taken up by the update.
TEST_F(CprojKbe, AVectorProjectionMadeFromAnInstanceIsReadAndEditedThroughItsAttributes) {
  const tag_t line = Line(0, 0, 10, 10, 0, 10), longer = Line(0, 5, 10, 20, 5, 10);
  const tag_t plane = PlaneZ(0);
  KbeInputs in;
  in.references = {line, line};
  in.targets = {plane};
  in.vector[2] = -4;
  FEATURE_RECORD* record = CreateFrom(in);
  ASSERT_NE(record, nullptr);
  CPROJ_feature_parms* p = KbeParmsOf(record);
  ASSERT_TRUE(OM_is_subclass(p->GetClassId(), Vorn::CPROJ_vector_feature_parms::ThisClassId));
  EXPECT_EQ(p->algorithm_version, CPROJ_latest_version());
  EXPECT_EQ(OM_vask_array_length(p, CPROJ_feature_parms::curvesAttId), 1) << "a repeated input counts once";
  std::vector<tag_t> outputs = KbeOutputs(record);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_NEAR(KbeLength(outputs[0]), 10.0, 1e-9);

  struct Expect {
    const char* attribute;
    int kind;
    const char* name;
    double v[3];
    std::vector<tag_t> tags;
  } reads[] = {
      {"References", KLINK_KIND_list, "", {}, {line}},
      {"Plane_Of_Projection", KLINK_KIND_list, "", {}, {plane}},
      {"Projection_Method", KLINK_KIND_name, "Along_Vector", {}, {}},
      {"Multiplicity", KLINK_KIND_name, "One_Side", {}, {}},
      {"Projection_Vector", KLINK_KIND_vector, "", {0, 0, -1}, {}},
      {"Projection_Point_Line", KLINK_KIND_list, "", {}, {}},
      {"Arc_Length_Option", KLINK_KIND_name, "None", {}, {}},
      {"X_Vector", KLINK_KIND_vector, "", {1, 0, 0}, {}},
      {"Angle_To_Vector", KLINK_KIND_number, "", {}, {}},
  };
  for (const Expect& e : reads) {
    SCOPED_TRACE(e.attribute);
    const Read r = ReadAttribute(p, e.attribute, e.kind);
    EXPECT_EQ(r.name, e.name);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(r.v[i], e.v[i]);
    EXPECT_EQ(r.tags, e.tags);
    EXPECT_EQ(r.number, 0.0);
  }

  // Sets: the vector unitised, both sides, a longer input; the method and
  // the values of other classes change nothing.
  struct Set {
    const char* attribute;
    InstanceValue* value;
  } sets[] = {
      {"Projection_Vector", Vector(0, 0, 3)},
      {"Multiplicity", Name("Both_Sides")},
      {"References", rule_objects({longer})},
      {"Projection_Method", Name("Towards_A_Point")},
      {"Projection_Point_Line", rule_objects({})},
      {"Arc_Length_Option", Name("Nonsense")},
      {"X_Vector", Vector(0, 0, 0)},
      {"Angle_To_Vector", Number(120)},
  };
  for (const Set& s : sets) {
    EXPECT_EQ(p->set_kbe_attribute_value(DFK_get_token(s.attribute), s.value), 0) << s.attribute;
    OM_delete_object(s.value);
  }
  auto* q = static_cast<Vorn::CPROJ_vector_feature_parms*>(p);
  EXPECT_DOUBLE_EQ(q->proj_vec[2], 1.0);
  EXPECT_EQ(p->multiplicity, 2);
  EXPECT_EQ(ReadAttribute(p, "Projection_Method", KLINK_KIND_name).name, "Along_Vector");
  UPDATE_log_object_to_update(record);
  UPDATE_do_update();
  EXPECT_EQ(FREC_ask_error(record), 0);
  outputs = KbeOutputs(record);
  ASSERT_EQ(outputs.size(), 1u);
  double a[3], b[3];
  ASSERT_TRUE(KbeEnds(outputs[0], a, b));
  EXPECT_NEAR(KbeLength(outputs[0]), 20.0, 1e-9);
  EXPECT_NEAR(a[1], 5.0, 1e-9);
  EXPECT_NEAR(a[2], 0.0, 1e-9);
  EXPECT_NEAR(b[2], 0.0, 1e-9);
}

// In an inch part the instance's lengths are inches: the output's length
// reads in inches and the modelling tolerance is stored in kernel units.
TEST_F(CprojKbe, AnInchPartKeepsItsUnits) {
  tag_t inch = 0;
  ASSERT_EQ(PART_create("cproj_kbe_inch", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(inch)), 0);
  {
    const double ends[6] = {0, 0, 1, 2, 0, 1}, origin[3] = {0, 0, 0}, matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    tag_t line = 0, plane = 0;
    ASSERT_EQ(ES_create_line_in_part(inch, ends, &line), 0);
    ASSERT_EQ(ES_create_plane(inch, origin, matrix, &plane), 0);
    KbeInputs in;
    in.references = {line};
    in.targets = {plane};
    FEATURE_RECORD* record = CreateFrom(in);
    ASSERT_NE(record, nullptr);
    const std::vector<tag_t> outputs = KbeOutputs(record);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_NEAR(KbeLength(outputs[0]), 2.0, 1e-9);
    EXPECT_NEAR(KbeParmsOf(record)->tol, srfc1[0] * 0.0254, 1e-15);
    ASSERT_EQ(CM_delete_frec(record), 0);
    made.clear();
    UPDATE_do_delete_no_update();
  }
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(part)), 0);
}

// Refused edits: the code, the attribute and the text, and the parameters
// as they were.
TEST_F(CprojKbe, RefusedEditsRaiseTheirCodesAndKeepTheParameters) {
  const tag_t line = Line(0, 0, 10, 10, 0, 10), plane = PlaneZ(0);
  KbeInputs in;
  in.references = {line};
  in.targets = {plane};
  FEATURE_RECORD* record = CreateFrom(in);
  ASSERT_NE(record, nullptr);
  CPROJ_feature_parms* p = KbeParmsOf(record);
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t face = FREF_ask_wb_eid_of_fref(block.face("top"));
  const tag_t point = Point(1, 2, 3);
  struct Case {
    const char* what;
    const char* attribute;
    InstanceValue* value;
    int code;
    const char* text;
  } cases[] = {
      {"no reference", "References", rule_objects({}), KLINK_ERR_value_count,
       "Need atleast one input in the References list"},
      {"a plane as input", "References", rule_objects({plane}), CPROJ_KBE_ERR_bad_curve,
       "Unable to edit CURVE PROJECTION"},
      {"a face as input", "References", rule_objects({line, face}), CPROJ_KBE_ERR_bad_curve,
       "Unable to edit CURVE PROJECTION"},
      {"no target", "Plane_Of_Projection", rule_objects({}), KLINK_ERR_value_count,
       "Need atleast one input in the Plane_Of_Projection list"},
      {"a line as target", "Plane_Of_Projection", rule_objects({plane, line}), CPROJ_KBE_ERR_bad_target,
       "Unable to edit CURVE PROJECTION"},
      {"a point as target", "Plane_Of_Projection", rule_objects({point}), CPROJ_KBE_ERR_bad_target,
       "Unable to edit CURVE PROJECTION"},
      {"three sides", "Multiplicity", Name("Three_Sides"), CPROJ_KBE_ERR_bad_value, "Unable to edit CURVE PROJECTION"},
      {"zero vector", "Projection_Vector", Vector(0, 0, 0), CPROJ_KBE_ERR_zero_vector,
       "Unable to edit CURVE PROJECTION"},
      {"vector at the tolerance", "Projection_Vector", Vector(1e-10, 0, 0), CPROJ_KBE_ERR_zero_vector,
       "Unable to edit CURVE PROJECTION"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const fixtures::RaisedRuleError r =
        rule_error_raised_by([&] { p->set_kbe_attribute_value(DFK_get_token(k.attribute), k.value); });
    EXPECT_EQ(r.code, k.code);
    EXPECT_EQ(r.token, DFK_get_token(k.attribute));
    EXPECT_NE(r.text.find(k.text), std::string::npos) << r.text;
    EXPECT_EQ(p->multiplicity, 1);
    auto* q = static_cast<Vorn::CPROJ_vector_feature_parms*>(p);
    EXPECT_DOUBLE_EQ(q->proj_vec[2], -1.0);
    EXPECT_EQ(ReadAttribute(p, "References", KLINK_KIND_list).tags, std::vector<tag_t>{line});
    EXPECT_EQ(ReadAttribute(p, "Plane_Of_Projection", KLINK_KIND_list).tags, std::vector<tag_t>{plane});
    OM_delete_object(k.value);
  }

  // Targets that pass: a datum plane becomes its reference, a solid body
  // stays itself.
  const tag_t datum = DatumPlaneZ(-5);
  InstanceValue* targets = rule_objects({datum, block.body_entity, datum});
  EXPECT_EQ(p->set_kbe_attribute_value(DFK_get_token("Plane_Of_Projection"), targets), 0);
  OM_delete_object(targets);
  const tag_t datum_ref = OM_ask_object_tag(FREF_ask_fref_of_dplane(datum));
  EXPECT_EQ(ReadAttribute(p, "Plane_Of_Projection", KLINK_KIND_list).tags,
            (std::vector<tag_t>{datum_ref, block.body_entity}));
}

// Each projection class answers the attributes of its own members: the
// method name, the point or line, the angle; the vector and x vector of
// classes without them read as their defaults and ignore a set.
TEST_F(CprojKbe, EachClassAnswersItsOwnMembers) {
  const tag_t line = Line(0, -5, 10, 0, 5, 10), plane = PlaneZ(0);
  const tag_t point = Point(0, 0, -20), axis = Line(-50, 0, -20, 50, 0, -20);
  struct Case {
    const char* method;
    std::vector<tag_t> point_line;
    double angle;
    double vector_z;  // read back
  } cases[] = {
      {"Along_Face_Normal", {}, 0, 1},
      {"Towards_A_Point", {point}, 0, 1},
      {"Towards_A_Line", {axis}, 0, 1},
      {"Angle_To_Vector", {}, 30, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    KbeInputs in;
    in.references = {line};
    in.targets = {plane};
    in.method = c.method;
    in.point_line = c.point_line;
    in.angle = c.angle;
    FEATURE_RECORD* record = CreateFrom(in);
    ASSERT_NE(record, nullptr);
    CPROJ_feature_parms* p = KbeParmsOf(record);
    EXPECT_FALSE(KbeOutputs(record).empty());
    EXPECT_EQ(ReadAttribute(p, "Projection_Method", KLINK_KIND_name).name, c.method);
    EXPECT_EQ(ReadAttribute(p, "Projection_Point_Line", KLINK_KIND_list).tags, c.point_line);
    EXPECT_DOUBLE_EQ(ReadAttribute(p, "Angle_To_Vector", KLINK_KIND_number).number, c.angle);
    InstanceValue* sideways = Vector(1, 0, 0);
    EXPECT_EQ(p->set_kbe_attribute_value(DFK_get_token("Projection_Vector"), sideways), 0);
    OM_delete_object(sideways);
    const Read v = ReadAttribute(p, "Projection_Vector", KLINK_KIND_vector);
    EXPECT_DOUBLE_EQ(v.v[2], c.angle != 0 ? 0.0 : c.vector_z) << "only the angle class keeps a vector";
  }
}

// The angle: 90 and -90 refused at edit, 89.999 edits the expression in
// place; its rule text comes from the expression, others have none.
TEST_F(CprojKbe, TheAngleIsCheckedAndEditedInPlace) {
  const tag_t line = Line(0, 0, 10, 10, 0, 10), plane = PlaneZ(0);
  KbeInputs in;
  in.references = {line};
  in.targets = {plane};
  in.method = "Angle_To_Vector";
  in.angle = 30;
  FEATURE_RECORD* record = CreateFrom(in);
  ASSERT_NE(record, nullptr);
  auto* q = static_cast<Vorn::CPROJ_angvec_feature_parms*>(KbeParmsOf(record));
  ASSERT_NE(q->angle_exp, nullptr);
  OM_object_t* expression = q->angle_exp;
  const unsigned angle = DFK_get_token("Angle_To_Vector");
  for (double refused : {90.0, -90.0, 135.0}) {
    InstanceValue* v = Number(refused);
    const fixtures::RaisedRuleError r = rule_error_raised_by([&] { q->set_kbe_attribute_value(angle, v); });
    EXPECT_EQ(r.code, CPROJ_KBE_ERR_bad_value) << refused;
    EXPECT_EQ(r.token, angle);
    EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(q->angle_exp)), 30.0);
    OM_delete_object(v);
  }
  InstanceValue* v = Number(89.999);
  EXPECT_EQ(q->set_kbe_attribute_value(angle, v), 0);
  OM_delete_object(v);
  EXPECT_EQ(q->angle_exp, expression) << "the expression is edited, not replaced";
  EXPECT_NEAR(EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(q->angle_exp)), 89.999, 1e-9);

  Vorn::KLINK_projection_curve_feat* link =
      Vorn::KLINK_projection_curve_featFactory::klink_projection_curve_feat(nullptr, record);
  KLINK_TEST_clear_calls();
  EXPECT_EQ(CPROJ_feature_parms_ask_rule_text(link, angle), nullptr) << "no rule wrote the expression";
  EXPECT_EQ(CPROJ_feature_parms_ask_rule_text(link, DFK_get_token("References")), nullptr);
  int asked = 0;
  for (const Vorn::Kelp::Call& c : KLINK_TEST_ask_calls())
    if (c.name == "KLINK_ask_rule_text_of_exp") {
      ++asked;
      EXPECT_EQ(c.tags, std::vector<tag_t>{OM_ask_object_tag(expression)});
    }
  EXPECT_EQ(asked, 1) << "only the angle asks its expression";
  OM_delete_object(link);
}

// An equal arc-length projection made from an instance: its own attributes
// read and set, and the values it refuses at edit.
TEST_F(CprojKbe, AnArcLengthProjectionKeepsItsOwnAttributes) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 100, 50));
  const tag_t top = FREF_ask_wb_eid_of_fref(block.face("top"));
  const tag_t line = Line(20, 40, 100, 70, 40, 100), point = Point(50, 50, 100), other = Point(40, 40, 100);
  KbeInputs in;
  in.references = {line};
  in.targets = {top};
  in.method = "Equal_Arclength";
  in.point_line = {point};
  in.arc_option = "First_X_Then_Y";
  in.x_vector[0] = 2;
  FEATURE_RECORD* record = CreateFrom(in);
  ASSERT_NE(record, nullptr);
  CPROJ_feature_parms* p = KbeParmsOf(record);
  auto* q = static_cast<Vorn::CPROJ_arclen_feature_parms*>(p);
  const std::vector<tag_t> outputs = KbeOutputs(record);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_NEAR(KbeLength(outputs[0]), 50.0, 1e-6);
  EXPECT_EQ(ReadAttribute(p, "Projection_Method", KLINK_KIND_name).name, "Equal_Arclength");
  EXPECT_EQ(ReadAttribute(p, "Arc_Length_Option", KLINK_KIND_name).name, "First_X_Then_Y");
  EXPECT_DOUBLE_EQ(ReadAttribute(p, "X_Vector", KLINK_KIND_vector).v[0], 1.0) << "stored unitised";
  EXPECT_DOUBLE_EQ(ReadAttribute(p, "Projection_Vector", KLINK_KIND_vector).v[2], -1.0);
  EXPECT_EQ(ReadAttribute(p, "Projection_Point_Line", KLINK_KIND_list).tags, std::vector<tag_t>{point});

  // Every option name sets its value.
  const char* options[5] = {"Both_X_And_Y", "First_X_Then_Y", "First_Y_Then_X", "X_Only", "Y_Only"};
  for (int i = 0; i < 5; ++i) {
    InstanceValue* v = Name(options[i]);
    EXPECT_EQ(p->set_kbe_attribute_value(DFK_get_token("Arc_Length_Option"), v), 0);
    OM_delete_object(v);
    EXPECT_EQ(q->arcl_opt, i);
    EXPECT_EQ(ReadAttribute(p, "Arc_Length_Option", KLINK_KIND_name).name, options[i]);
  }
  InstanceValue* y = Vector(0, 3, 0);
  EXPECT_EQ(p->set_kbe_attribute_value(DFK_get_token("X_Vector"), y), 0);
  OM_delete_object(y);
  EXPECT_DOUBLE_EQ(q->xvec[1], 1.0);
  InstanceValue* moved = rule_objects({other, line});
  EXPECT_EQ(p->set_kbe_attribute_value(DFK_get_token("Projection_Point_Line"), moved), 0);
  OM_delete_object(moved);
  EXPECT_EQ(q->proj_pnt, other) << "the first entry is the point";

  const tag_t datum = DatumPlaneZ(-5);
  struct Case {
    const char* what;
    const char* attribute;
    InstanceValue* value;
    int code;
    const char* text;
  } cases[] = {
      {"a datum plane as target", "Plane_Of_Projection", rule_objects({top, datum}), CPROJ_KBE_ERR_bad_target,
       "Unable to edit CURVE PROJECTION: Arc-Length Projection only allowed on a face"},
      {"a body as target", "Plane_Of_Projection", rule_objects({block.body_entity}), CPROJ_KBE_ERR_bad_target,
       "Arc-Length Projection only allowed on a face"},
      {"an option of no name", "Arc_Length_Option", Name("Z_Only"), CPROJ_KBE_ERR_bad_value,
       "Unable to edit CURVE PROJECTION"},
      {"a zero x vector", "X_Vector", Vector(0, 0, 0), CPROJ_KBE_ERR_bad_value, "Unable to edit CURVE PROJECTION"},
      {"a line for the point", "Projection_Point_Line", rule_objects({line}), CPROJ_KBE_ERR_bad_value,
       "Unable to edit CURVE PROJECTION"},
      {"no point", "Projection_Point_Line", rule_objects({}), KLINK_ERR_value_count,
       "Need atleast one input in the Projection_Point_Line list"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const fixtures::RaisedRuleError r =
        rule_error_raised_by([&] { p->set_kbe_attribute_value(DFK_get_token(k.attribute), k.value); });
    EXPECT_EQ(r.code, k.code);
    EXPECT_EQ(r.token, DFK_get_token(k.attribute));
    EXPECT_NE(r.text.find(k.text), std::string::npos) << r.text;
    EXPECT_EQ(q->arcl_opt, 4);
    EXPECT_DOUBLE_EQ(q->xvec[1], 1.0);
    EXPECT_EQ(q->proj_pnt, other);
    EXPECT_EQ(OM_vask_array_length(p, CPROJ_feature_parms::facesAttId), 1);
    OM_delete_object(k.value);
  }
}

// The hidden normal projection takes faces and edges as inputs, stored as
// their references; a target list naming a feature takes the feature's body.
TEST_F(CprojKbe, HiddenNormalInputsAndFeatureTargetsAreStoredAsReferences) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t face = FREF_ask_wb_eid_of_fref(block.face("top"));
  const tag_t line = Line(0, 0, 10, 10, 0, 10), plane = PlaneZ(0);
  CPROJ_data_s data;
  CPROJ_init_data(&data);
  data.projection_type = CPROJ_hidden_normal;
  tag_t curves[1] = {line}, targets[1] = {plane};
  double tolerance = 0.01;
  FEATURE_RECORD* record = nullptr;
  int code = -1;
  CPROJ_create_feature(1, curves, 0, 1, targets, 0, 0, &tolerance, &data, &record, &code);
  ASSERT_EQ(code, 0);
  ASSERT_NE(record, nullptr);
  made.push_back(record);
  CPROJ_feature_parms* p = KbeParmsOf(record);
  EXPECT_EQ(ReadAttribute(p, "Projection_Method", KLINK_KIND_name).name, "Hidden_Face_Normal");
  InstanceValue* inputs = rule_objects({line, face});
  EXPECT_EQ(p->set_kbe_attribute_value(DFK_get_token("References"), inputs), 0);
  OM_delete_object(inputs);
  EXPECT_EQ(ReadAttribute(p, "References", KLINK_KIND_list).tags,
            (std::vector<tag_t>{line, OM_ask_object_tag(block.face("top"))}));

  // A datum plane feature in the target list stands for its datum plane.
  const double o[3] = {0, 0, -5}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  FEATURE_RECORD* datum = fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
  ASSERT_NE(datum, nullptr);
  ASSERT_NE(FREF_create_dplane_fref(datum), nullptr);
  InstanceValue* feature = rule_objects({datum->GetTag()});
  EXPECT_EQ(p->set_kbe_attribute_value(DFK_get_token("Plane_Of_Projection"), feature), 0);
  OM_delete_object(feature);
  EXPECT_EQ(ReadAttribute(p, "Plane_Of_Projection", KLINK_KIND_list).tags,
            std::vector<tag_t>{OM_ask_object_tag(FREF_ask_fref_of_dplane(FREC_ask_body_eid_p(datum)))});
}

// Refused instances: the code, the attribute and the creation text, and no
// feature made.
TEST_F(CprojKbe, RefusedInstancesRaiseTheirCodesAndMakeNothing) {
  const tag_t line = Line(0, 0, 10, 10, 0, 10), plane = PlaneZ(0), point = Point(0, 0, 20);
  const tag_t datum = DatumPlaneZ(-5);
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t face = FREF_ask_wb_eid_of_fref(block.face("top"));
  const char* const create = "Unable to create CURVE PROJECTION";
  struct Case {
    const char* what;
    void (*change)(KbeInputs*, tag_t line, tag_t plane, tag_t point, tag_t datum, tag_t face);
    const char* attribute;
    int code;
    const char* text;
  } cases[] = {
      {"no reference", [](KbeInputs* in, tag_t, tag_t, tag_t, tag_t, tag_t) { in->references = {}; }, "References",
       KLINK_ERR_value_count, "Need atleast one input in the References list"},
      {"a face as input", [](KbeInputs* in, tag_t, tag_t, tag_t, tag_t, tag_t f) { in->references = {f}; },
       "References", CPROJ_KBE_ERR_bad_curve, create},
      {"no target", [](KbeInputs* in, tag_t, tag_t, tag_t, tag_t, tag_t) { in->targets = {}; }, "Plane_Of_Projection",
       KLINK_ERR_value_count, "Need atleast one input in the Plane_Of_Projection list"},
      {"a point as target", [](KbeInputs* in, tag_t, tag_t, tag_t p, tag_t, tag_t) { in->targets = {p}; },
       "Plane_Of_Projection", CPROJ_KBE_ERR_bad_target, create},
      {"hidden normal", [](KbeInputs* in, tag_t, tag_t, tag_t, tag_t, tag_t) { in->method = "Hidden_Face_Normal"; },
       "Projection_Method", CPROJ_KBE_ERR_bad_value, create},
      {"one and a half sides", [](KbeInputs* in, tag_t, tag_t, tag_t, tag_t, tag_t) { in->multiplicity = "Half"; },
       "Multiplicity", CPROJ_KBE_ERR_bad_value, create},
      {"zero vector", [](KbeInputs* in, tag_t, tag_t, tag_t, tag_t, tag_t) { in->vector[2] = 0; }, "Projection_Vector",
       CPROJ_KBE_ERR_zero_vector, create},
      {"point projection without a point",
       [](KbeInputs* in, tag_t, tag_t, tag_t, tag_t, tag_t) { in->method = "Towards_A_Point"; },
       "Projection_Point_Line", KLINK_ERR_value_count, "Need atleast one input in the Projection_Point_Line list"},
      {"a line for the point",
       [](KbeInputs* in, tag_t l, tag_t, tag_t, tag_t, tag_t) {
         in->method = "Towards_A_Point";
         in->point_line = {l};
       },
       "Projection_Point_Line", CPROJ_KBE_ERR_bad_value, create},
      {"a point for the line",
       [](KbeInputs* in, tag_t, tag_t, tag_t p, tag_t, tag_t) {
         in->method = "Towards_A_Line";
         in->point_line = {p};
       },
       "Projection_Point_Line", CPROJ_KBE_ERR_bad_value, create},
      {"angle of 90",
       [](KbeInputs* in, tag_t, tag_t, tag_t, tag_t, tag_t) {
         in->method = "Angle_To_Vector";
         in->angle = 90;
       },
       "Angle_To_Vector", CPROJ_KBE_ERR_bad_value, create},
      {"angle of -90",
       [](KbeInputs* in, tag_t, tag_t, tag_t, tag_t, tag_t) {
         in->method = "Angle_To_Vector";
         in->angle = -90;
       },
       "Angle_To_Vector", CPROJ_KBE_ERR_bad_value, create},
      {"arc length onto a datum plane",
       [](KbeInputs* in, tag_t, tag_t, tag_t p, tag_t d, tag_t) {
         in->method = "Equal_Arclength";
         in->targets = {d};
         in->point_line = {p};
       },
       "Plane_Of_Projection", CPROJ_KBE_ERR_bad_target,
       "Unable to create CURVE PROJECTION: Arc-Length Projection only allowed on a face"},
      {"arc length with a bad option",
       [](KbeInputs* in, tag_t, tag_t, tag_t p, tag_t, tag_t f) {
         in->method = "Equal_Arclength";
         in->targets = {f};
         in->point_line = {p};
         in->arc_option = "Z_Only";
       },
       "Arc_Length_Option", CPROJ_KBE_ERR_bad_value, create},
      {"arc length with a zero x vector",
       [](KbeInputs* in, tag_t, tag_t, tag_t p, tag_t, tag_t f) {
         in->method = "Equal_Arclength";
         in->targets = {f};
         in->point_line = {p};
         in->x_vector[0] = 0;
       },
       "X_Vector", CPROJ_KBE_ERR_bad_value, create},
      {"a plane the vector never reaches",
       [](KbeInputs* in, tag_t, tag_t, tag_t, tag_t, tag_t) {
         in->vector[0] = 1;
         in->vector[2] = 0;
       },
       nullptr, CPROJ_ERR_no_output, create},
  };
  const int before = FeatureCount();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    KbeInputs in;
    in.references = {line};
    in.targets = {plane};
    k.change(&in, line, plane, point, datum, face);
    const fixtures::RaisedRuleError r = rule_error_raised_by([&] { CreateFrom(in); });
    EXPECT_EQ(r.code, k.code);
    EXPECT_EQ(r.token, k.attribute ? DFK_get_token(k.attribute) : 0u);
    EXPECT_NE(r.text.find(k.text), std::string::npos) << r.text;
    EXPECT_EQ(FeatureCount(), before);
  }
}

// The class's table and hooks, and the comparison of object lists.
TEST_F(CprojKbe, TheTableLinkRecreateHooksAndEquality) {
  const tag_t line = Line(0, 0, 10, 10, 0, 10), other = Line(0, 1, 10, 10, 1, 10), plane = PlaneZ(0);
  KbeInputs in;
  in.references = {line};
  in.targets = {plane};
  Instance* instance = KbeInstance(in);
  FEATURE_RECORD* record = CreateFrom(instance);
  ASSERT_NE(record, nullptr);
  CPROJ_feature_parms* p = KbeParmsOf(record);
  EXPECT_STREQ(p->ask_kbe_class_name(), "wb_curve_projection");
  int count = 0;
  unsigned* tokens = nullptr;
  int* kinds = nullptr;
  CPROJ_feature_parms_ask_kbe_attributes(&count, &tokens, &kinds);
  const char* names[9] = {"References",        "Plane_Of_Projection",   "Projection_Method", "Multiplicity",
                          "Projection_Vector", "Projection_Point_Line", "Arc_Length_Option", "X_Vector",
                          "Angle_To_Vector"};
  const int expected_kinds[9] = {0, 0, 3, 3, 6, 0, 3, 6, 4};
  ASSERT_EQ(count, 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(tokens[i], DFK_ask_token(names[i])) << names[i];
    EXPECT_EQ(kinds[i], expected_kinds[i]) << names[i];
  }
  SM_free(tokens);
  SM_free(kinds);
  tokens = nullptr;
  kinds = nullptr;
  int all = 0;
  p->ask_kbe_attributes(&all, &tokens, &kinds);
  EXPECT_GT(all, 9) << "the base attributes follow";
  ASSERT_GE(all, 1);
  EXPECT_EQ(tokens[0], DFK_ask_token("References"));
  SM_free(tokens);
  SM_free(kinds);

  Vorn::OM::Object* link = p->create_klink(instance);
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(OM_is_subclass(OM_ask_object_class(link), Vorn::KLINK_projection_curve_feat::ThisClassId));
  EXPECT_EQ(p->create_klink(instance), link) << "the record's own link is found again";
  KLINK_TEST_clear_calls();
  for (int reason : {1, 2, 3}) p->process_output_during_recreate(reason);
  std::vector<std::string> hooks;
  for (const Vorn::Kelp::Call& c : KLINK_TEST_ask_calls())
    if (c.name.find("feature_children") != std::string::npos) hooks.push_back(c.name + ":" + c.text);
  EXPECT_EQ(hooks, (std::vector<std::string>{"KLINK_clean_feature_children_links:",
                                             "KLINK_adopt_feature_children:Output_Curve"}));

  struct Equal {
    std::vector<tag_t> a, b;
    bool equal;
  } equal_cases[] = {
      {{line, other}, {other, line}, true},
      {{line, other}, {line}, false},
      {{line, other}, {line, plane}, false},
      {{line, line}, {line, other}, false},
      {{}, {}, true},
  };
  for (const Equal& e : equal_cases) {
    InstanceValue* a = rule_objects(e.a);
    InstanceValue* b = rule_objects(e.b);
    EXPECT_EQ(CPROJ_feature_parms_is_equal(static_cast<Vorn::KLINK_projection_curve_feat*>(link),
                                           DFK_get_token("References"), a, b),
              e.equal)
        << e.a.size() << " " << e.b.size();
    OM_delete_object(a);
    OM_delete_object(b);
  }
  OM_delete_object(link);
  KLINK_TEST_clear_calls();
  p->process_output_during_recreate(1);
  EXPECT_TRUE(KLINK_TEST_ask_calls().empty()) << "a feature no instance drives has nothing to clean";
  OM_delete_object(instance);
}

// Every kernel call of a creation from an instance failing in turn: the
// kernel's code is raised, and no feature, entity, pool block or transient
// object is left.
TEST_F(CprojKbe, KernelFailuresDuringACreationLeaveNothing) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const tag_t line = Line(10, 10, 50, 30, 10, 50), top = FREF_ask_wb_eid_of_fref(block.face("top"));
  KbeInputs in;
  in.references = {line};
  in.targets = {top};
  Instance* instance = KbeInstance(in);
  const long calls = fixtures::count_kernel_calls([&] {
    FEATURE_RECORD* record = CreateFrom(instance);
    ASSERT_NE(record, nullptr);
    made.clear();
    CM_delete_frec(record);
    UPDATE_do_delete_no_update();
  });
  ASSERT_GT(calls, 0);
  const int failed = fixtures::failed_creations_leave_nothing(
      calls,
      [&] {
        fixtures::Creation c;
        const fixtures::RaisedRuleError r = rule_error_raised_by([&] { c.feature = CreateFrom(instance); });
        made.clear();
        c.code = r.code;
        if (r.code == 0) {
          // A call the creation recovers from: the feature is whole.
          EXPECT_EQ(c.feature ? KbeOutputs(c.feature).size() : 0u, 1u);
        } else {
          // The kernel's code, or "made nothing" where the update reported
          // the failed target and went on.
          EXPECT_TRUE(r.code == 820000 + fixtures::kInjectedKernelFailure || r.code == CPROJ_ERR_no_output) << r.code;
          EXPECT_EQ(r.token, 0u);
        }
        return c;
      },
      [&] { return FeatureCount(); });
  EXPECT_GT(failed, 0);
  OM_delete_object(instance);
}

}  // namespace
