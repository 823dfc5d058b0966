// Constraint datums driven from rule-language instances: the lists of
// "Constraints" read back, creation and editing from an instance, and the
// rule errors of bad lists and alternates.

#include <gtest/gtest.h>

#include <string>

#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_fixed.h"
#include "datums/datum_methods.h"
#include "featurebase/feature_record.h"
#include "fixtures/constr_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "foundry/errors.h"
#include "kelp/klink.h"
#include "numerics/scale.h"
#include "shapes/dplane.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

namespace {

using Vorn::FEATURE_RECORD;
using namespace Vorn::IM;

class ConstraintKbe : public fixtures::ConstraintBlockPart {
 protected:
  void TearDown() override {
    for (auto it = made.rbegin(); it != made.rend(); ++it) OM_delete_object(*it);
    ConstraintBlockPart::TearDown();
  }

  // One "Constraints" element: kind, geometry, optional value name, value and flag.
  static ListInstanceValue* Element(const char* kind, tag_t geometry, const char* value_name = nullptr,
                                    double value = 0, int extra = -1) {
    ListInstanceValue* e = ListInstanceValue::Create();
    e->Append(NameInstanceValue::Create(kind));
    e->Append(ObjectInstanceValue::Create(1, &geometry));
    if (value_name) {
      e->Append(NameInstanceValue::Create(value_name));
      e->Append(NumberInstanceValue::Create(value));
      if (extra >= 0) e->Append(NumberInstanceValue::Create(extra));
    }
    return e;
  }
  Instance* PlaneInstance(std::initializer_list<ListInstanceValue*> elements) {
    Instance* instance = Instance::Create("wb_relative_datum_plane");
    ListInstanceValue* list = ListInstanceValue::Create();
    for (ListInstanceValue* e : elements) list->Append(e);
    instance->SetRuleValue("Constraints", list);
    made.push_back(instance);
    return instance;
  }
  Vorn::KLINK_relative_dplane_feat* Link(Instance* instance) {
    auto* link = Vorn::KLINK_relative_dplane_featFactory::klink_relative_dplane_feat(instance, nullptr);
    made.push_back(link);
    return link;
  }
  // The rule error text of a creation that is refused; empty when it is not.
  std::string Refusal(Instance* instance) {
    try {
      DPLANE_CONSTR_PARMS_create_dplane_feat_for_klink(Link(instance));
    } catch (const Vorn::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), KLINK_ERR_rule);
      const std::string text = e.askText();
      e.endHandling();
      return text;
    }
    return "";
  }

  std::vector<OM_object_t*> made;
};

TEST_F(ConstraintKbe, OffsetPlaneFromAnInstanceReadsBack) {
  Instance* instance = PlaneInstance({Element("Offset", Face("top"), "Offset", 5, 0)});
  FEATURE_RECORD* record = DPLANE_CONSTR_PARMS_create_dplane_feat_for_klink(Link(instance));
  ASSERT_NE(record, nullptr);
  double p[3];
  DPLANE_ask_point(FREC_ask_body_eid_p(record), p);
  EXPECT_NEAR(p[2], 45, 1e-9);

  auto* parms = static_cast<Vorn::DPLANE_CONSTR_PARMS*>(record->parms);
  EXPECT_STREQ(parms->ask_kbe_class_name(), "wb_relative_datum_plane");
  ListInstanceValue* read = ListInstanceValue::Create();
  made.push_back(read);
  ASSERT_EQ(parms->ask_kbe_attribute_value(DFK_get_token("Constraints"), read), 0);
  ASSERT_EQ(read->Count(), 1);
  auto* one = dynamic_cast<ListInstanceValue*>(read->Item(0));
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->Count(), 5);
  EXPECT_EQ(dynamic_cast<NameInstanceValue*>(one->Item(0))->Text(), "Offset");
  EXPECT_EQ(dynamic_cast<ObjectInstanceValue*>(one->Item(1))->Tags().at(0), Face("top"));
  EXPECT_EQ(dynamic_cast<NameInstanceValue*>(one->Item(2))->Text(), "Offset");
  EXPECT_NEAR(dynamic_cast<NumberInstanceValue*>(one->Item(3))->Value(), 5, 1e-12);

  BooleanInstanceValue* flip = BooleanInstanceValue::Create(true);
  made.push_back(flip);
  ASSERT_EQ(parms->ask_kbe_attribute_value(DFK_get_token("Reverse_Direction"), flip), 0);
  EXPECT_FALSE(flip->Value());
  // Reverse_Direction cannot be written: nothing changes, success reported.
  BooleanInstanceValue* on = BooleanInstanceValue::Create(true);
  made.push_back(on);
  EXPECT_EQ(parms->set_kbe_attribute_value(DFK_get_token("Reverse_Direction"), on), 0);
  DPLANE_ask_point(FREC_ask_body_eid_p(record), p);
  EXPECT_NEAR(p[2], 45, 1e-9);

  // Writing "Constraints" edits the feature from its link's instance.
  Vorn::OM::Object* link = parms->create_klink(instance);
  ASSERT_NE(link, nullptr);
  made.push_back(link);
  instance->SetRuleValue("Constraints", [&] {
    ListInstanceValue* list = ListInstanceValue::Create();
    list->Append(Element("Offset", Face("top"), "Offset", 12, 0));
    return list;
  }());
  EXPECT_EQ(parms->set_kbe_attribute_value(DFK_get_token("Constraints"), read), 0);
  DPLANE_ask_point(FREC_ask_body_eid_p(record), p);
  EXPECT_NEAR(p[2], 52, 1e-9);
}

TEST_F(ConstraintKbe, InferredKindsAndCentrePlanes) {
  // Two opposite faces with their kinds left to the solver: the centre plane.
  Instance* instance = PlaneInstance({Element("Inferred", Face("top")), Element("Inferred", Face("bottom"))});
  FEATURE_RECORD* record = DPLANE_CONSTR_PARMS_create_dplane_feat_for_klink(Link(instance));
  ASSERT_NE(record, nullptr);
  double p[3];
  DPLANE_ask_point(FREC_ask_body_eid_p(record), p);
  EXPECT_NEAR(p[2], 20, 1e-9);
}

TEST_F(ConstraintKbe, BadListsAreRefusedWithTheirRuleErrors) {
  Instance* not_list = Instance::Create("wb_relative_datum_plane");
  not_list->SetRuleValue("Constraints", NameInstanceValue::Create("top"));
  made.push_back(not_list);
  EXPECT_EQ(Refusal(not_list), "Input is not in the form of a list");
  EXPECT_EQ(Refusal(PlaneInstance({})), "Insufficient data for constraints");
  EXPECT_EQ(Refusal(PlaneInstance({Element("Offset", Face("top")), Element("Offset", Face("top")),
                                   Element("Offset", Face("top")), Element("Offset", Face("top"))})),
            "Number of Constraints exceeds maximum of 3");
  EXPECT_EQ(Refusal(PlaneInstance({ListInstanceValue::Create()})), "Insufficient data for constraints");
  EXPECT_EQ(Refusal(PlaneInstance({Element("Sideways", Face("top"))})),
            "The selected constraints are not valid or not supported");
  // Faces at right angles have no centre plane, but the inferred kinds give a plane.
  EXPECT_EQ(Refusal(PlaneInstance({Element("Center", Face("top")), Element("Center", Face("front"))})), "");
  EXPECT_EQ(Refusal(PlaneInstance({Element("Coincident", NULL_TAG)})),
            "The selected constraints are not valid or not supported");
}

TEST_F(ConstraintKbe, AlternatesOfAPlaneOnACurve) {
  fixtures::ReferencedBody cylinder = fixtures::reference_body(fixtures::make_cylinder(20, 10));
  const tag_t circle = OM_ask_object_tag(cylinder.edge("top circle"));
  for (int alternate : {7, -1, 2}) {
    Instance* instance = PlaneInstance({Element("Point_on_Curve", circle, "%_Arc_Length", 25)});
    instance->SetRuleValue("Alternate_Solution", IntegerInstanceValue::Create(alternate));
    const std::string refusal = Refusal(instance);
    if (alternate == 7)
      EXPECT_EQ(refusal, "Alternate Solution has to be less than or equal to 6");
    else if (alternate < 0)
      EXPECT_EQ(refusal, "Alternate Solution has to be greater than or equal to 0");
    else
      EXPECT_EQ(refusal, "");
  }
}

}  // namespace
