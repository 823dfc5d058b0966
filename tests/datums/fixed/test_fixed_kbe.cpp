// Rule-language binding of fixed datums: attribute tables, getters and
// setters, forwarding to the body entity, and creation from an instance.

#include <string>
#include <vector>

#include "datums/datum_fixed.h"
#include "document/es.h"
#include "fixed_fixture.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "kelp/klink.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/ABS_DPLANE_PARMS.h"

using namespace fixed_tests;
using Vorn::FEATURE_RECORD;
using namespace Vorn::IM;

namespace {

// The order is part of the test: row i of a table is compared with entry i here and with entry i
// of kKinds, for the axis and the plane alike. A new attribute needs an entry in both arrays and a
// new count in the table test.
const char* const kNames[] = {"Thru_Point", "Direction", "Color", "Layer", "Font", "Width", "Suppress?",
                              "Reference_Sets"};
// Attributes with the same value type share a number: Color and Layer, set from integers below,
// are both 2, and Font and Width, set from names, are both 3.
const int kKinds[] = {5, 6, 2, 2, 3, 3, 1, 0};

// Attributes are addressed by token, not by name, in the tables and in the getters and setters.
unsigned T(const char* name) { return DFK_get_token(name); }

// Owns a rule value for one call.
template <class V>
struct Value {
  // The wrapper is the sole owner of this object. Do not copy a wrapper, since both destructors
  // would delete the same value.
  V* value;
  explicit Value(V* v) : value(v) {}
  // Deleting here releases the value even when a failed ASSERT returns from the test early.
  ~Value() { OM_delete_object(value); }
  V* operator->() const { return value; }
};

// Gives each test a fresh axis and plane through the same origin, along with their parameter
// objects. The tests then drive the parameters through the rule-language calls and compare them
// with the body entity.
class FixedKbe : public FixedPart {
 protected:
  void SetUp() override {
    // The base set-up comes first because the datums are created in the part it prepares. If an
    // ASSERT below fails, gtest skips the test body, so the tests can use the four pointers
    // without checking them.
    FixedPart::SetUp();
    ASSERT_EQ(ABS_DAXIS_create_frec(kOrigin, kEnd, &axis), 0);
    ASSERT_EQ(ABS_DPLANE_create_frec(kOrigin, kIdentity, &plane), 0);
    axisParms = static_cast<Vorn::ABS_DAXIS_PARMS*>(FREC_ask_parms(axis));
    planeParms = static_cast<Vorn::ABS_DPLANE_PARMS*>(FREC_ask_parms(plane));
  }

  static constexpr double kOrigin[3] = {1, 2, 3};
  // The end lies 10 above the origin in z. That length tells a stored span from a unit direction
  // in the tests below.
  static constexpr double kEnd[3] = {1, 2, 13};
  FEATURE_RECORD* axis = nullptr;
  FEATURE_RECORD* plane = nullptr;
  Vorn::ABS_DAXIS_PARMS* axisParms = nullptr;
  Vorn::ABS_DPLANE_PARMS* planeParms = nullptr;
};

}  // namespace

TEST_F(FixedKbe, TablesListTheirRowsThenTheFeatureCoreAppendsItsOwn) {
  using AskTable = void (*)(int*, unsigned int**, int**);
  for (AskTable ask : {AskTable(ABS_DAXIS_PARMS_ask_kbe_attributes), AskTable(ABS_DPLANE_PARMS_ask_kbe_attributes)}) {
    int count = 0;
    unsigned int* tokens = nullptr;
    int* kinds = nullptr;
    // The function allocates both arrays and the caller frees them with SM_free, in this loop and
    // again for the full table.
    ask(&count, &tokens, &kinds);
    // This has to be an ASSERT, because the loop below reads eight elements from each array.
    ASSERT_EQ(count, 8);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(tokens[i], T(kNames[i])) << kNames[i];
      EXPECT_EQ(kinds[i], kKinds[i]) << kNames[i];
    }
    SM_free(tokens);
    SM_free(kinds);
  }
  int count = 0;
  unsigned int* tokens = nullptr;
  int* kinds = nullptr;
  // Asked through the base type, the parameters return the full table. The token for Suppress?
  // then occurs twice, at index 6 from the datum's own rows and at index 8 from the feature core,
  // so a token is not a unique key in it.
  Vorn::FEATURE_PARMS* parms = axisParms;
  parms->ask_kbe_attributes(&count, &tokens, &kinds);
  ASSERT_EQ(count, 9);
  EXPECT_EQ(tokens[0], T("Thru_Point"));
  EXPECT_EQ(tokens[8], T("Suppress?"));
  EXPECT_EQ(kinds[8], KLINK_KIND_boolean);
  SM_free(tokens);
  SM_free(kinds);
}

TEST_F(FixedKbe, PointAndDirectionReadTheStoredPlacement) {
  // Both values start as (1, 0, 0), the first three numbers of the identity. That differs from the
  // expected results, so a getter that reported success without writing would be caught.
  Value<PointInstanceValue> point(PointInstanceValue::Create(kIdentity));
  Value<VectorInstanceValue> direction(VectorInstanceValue::Create(kIdentity));
  ASSERT_EQ(axisParms->ask_kbe_attribute_value(T("Thru_Point"), point.value), 0);
  ASSERT_EQ(axisParms->ask_kbe_attribute_value(T("Direction"), direction.value), 0);
  // The axis direction is the second point minus the origin: 13 - 3 = 10 in z, handed out at full
  // length.
  const double span[3] = {0, 0, 10};
  ExpectNear(point->Value(), kOrigin, 3, "axis point");
  ExpectNear(direction->Value(), span, 3, "axis direction, not unit");
  // The value still holds (0, 0, 10) from the axis, so reading (0, 0, 1) proves that the plane
  // wrote its own normal.
  ASSERT_EQ(planeParms->ask_kbe_attribute_value(T("Direction"), direction.value), 0);
  ExpectNear(direction->Value(), kIdentity + 6, 3, "plane normal");
  // A value of the wrong kind.
  EXPECT_EQ(axisParms->ask_kbe_attribute_value(T("Direction"), point.value), KLINK_ERR_bad_value);
}

TEST_F(FixedKbe, AxisThruPointKeepsTheSecondPointSoTheAxisTurns) {
  const double moved[3] = {11, 2, 3};
  Value<PointInstanceValue> point(PointInstanceValue::Create(moved));
  // The origin moves by 10 in x while the second point stays at (1, 2, 13). The span changes from
  // (0, 0, 10) to (-10, 0, 10), so this is a turn and not a shift of the whole axis.
  ASSERT_EQ(axisParms->set_kbe_attribute_value(T("Thru_Point"), point.value), 0);
  ExpectNear(axisParms->origin, moved, 3, "origin");
  ExpectNear(axisParms->point, kEnd, 3, "point kept");
  double s[3], e[3];
  DAXIS_ask_end_points(FREC_ask_body_eid_p(axis), s, e);
  ExpectNear(s, moved, 3, "entity start");
  ExpectNear(e, kEnd, 3, "entity end");
}

TEST_F(FixedKbe, DirectionIsMadeUnitFromTheOrigin) {
  const double along[3] = {0, 4, 0};
  Value<VectorInstanceValue> direction(VectorInstanceValue::Create(along));
  ASSERT_EQ(axisParms->set_kbe_attribute_value(T("Direction"), direction.value), 0);
  // The vector (0, 4, 0) is reduced to (0, 1, 0) and added to the origin (1, 2, 3), giving (1, 3,
  // 3). The axis had a length of 10 before and has a length of 1 afterwards.
  const double end[3] = {1, 3, 3};
  ExpectNear(axisParms->point, end, 3, "point");
  double s[3], e[3];
  DAXIS_ask_end_points(FREC_ask_body_eid_p(axis), s, e);
  ExpectNear(e, end, 3, "entity end");

  ASSERT_EQ(planeParms->set_kbe_attribute_value(T("Direction"), direction.value), 0);
  const double unit[3] = {0, 1, 0};
  ExpectNear(planeParms->matrix + 6, unit, 3, "plane normal row");
  double n[3], m[9];
  DPLANE_ask_direction(FREC_ask_body_eid_p(plane), n);
  DPLANE_ask_matrix(FREC_ask_body_eid_p(plane), m);
  ExpectNear(n, unit, 3, "entity normal");
  // The new normal needs X and Y rows to match. Comparing all nine numbers shows that the whole
  // frame was stored in the parameters and not just the normal row.
  ExpectNear(m, planeParms->matrix, 9, "entity frame");

  const double to[3] = {4, 5, 6};
  Value<PointInstanceValue> point(PointInstanceValue::Create(to));
  ASSERT_EQ(planeParms->set_kbe_attribute_value(T("Thru_Point"), point.value), 0);
  double p[3];
  DPLANE_ask_point(FREC_ask_body_eid_p(plane), p);
  ExpectNear(p, to, 3, "entity point");
  ExpectNear(planeParms->point, to, 3, "stored point");
}

TEST_F(FixedKbe, ZeroDirectionIsRefusedAndChangesNothing) {
  // The vector is not exactly zero. A length of 1e-12 is still too short to be turned into a unit
  // direction and counts as zero.
  const double zero[3] = {0, 0, 1e-12};
  Value<VectorInstanceValue> direction(VectorInstanceValue::Create(zero));
  EXPECT_EQ(axisParms->set_kbe_attribute_value(T("Direction"), direction.value), DATUM_FIXED_ERR_zero_direction);
  EXPECT_EQ(planeParms->set_kbe_attribute_value(T("Direction"), direction.value), DATUM_FIXED_ERR_zero_direction);
  // Each setter must refuse before it writes. Parameters and entities are compared with their
  // starting placement, so a change to just one side would show.
  ExpectNear(axisParms->point, kEnd, 3, "axis point");
  double s[3], e[3], m[9];
  DAXIS_ask_end_points(FREC_ask_body_eid_p(axis), s, e);
  ExpectNear(e, kEnd, 3, "axis entity");
  ExpectNear(planeParms->matrix, kIdentity, 9, "plane matrix");
  DPLANE_ask_matrix(FREC_ask_body_eid_p(plane), m);
  ExpectNear(m, kIdentity, 9, "plane entity");

  // Moving the origin onto the second point would leave no axis either.
  Value<PointInstanceValue> point(PointInstanceValue::Create(kEnd));
  // The code differs from the one above: the given value is a valid point, and it is the resulting
  // axis, with both points at (1, 2, 13), that cannot exist.
  EXPECT_EQ(axisParms->set_kbe_attribute_value(T("Thru_Point"), point.value), DATUM_ERR_no_entity);
  ExpectNear(axisParms->origin, kOrigin, 3, "axis origin");
}

TEST_F(FixedKbe, DisplayAttributesAreForwardedToTheEntity) {
  const tag_t entity = FREC_ask_body_eid_p(plane);
  Value<IntegerInstanceValue> color(IntegerInstanceValue::Create(6));
  Value<IntegerInstanceValue> layer(IntegerInstanceValue::Create(41));
  Value<NameInstanceValue> font(NameInstanceValue::Create("DASHED"));
  Value<NameInstanceValue> width(NameInstanceValue::Create("THICK"));
  ASSERT_EQ(planeParms->set_kbe_attribute_value(T("Color"), color.value), 0);
  ASSERT_EQ(planeParms->set_kbe_attribute_value(T("Layer"), layer.value), 0);
  ASSERT_EQ(planeParms->set_kbe_attribute_value(T("Font"), font.value), 0);
  ASSERT_EQ(planeParms->set_kbe_attribute_value(T("Width"), width.value), 0);
  int c = 0, f = 0, w = 0, l = 0;
  // Reading from the entity shows that the attributes really reached it. The entity keeps font and
  // width as numbers: DASHED arrives as 2 and THICK as 1.
  ES_ask_display_atts(entity, &c, &f, &w);
  ES_ask_entity_layer(entity, &l);
  EXPECT_EQ(c, 6);
  EXPECT_EQ(f, 2);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(l, 41);

  Value<IntegerInstanceValue> read(IntegerInstanceValue::Create(0));
  ASSERT_EQ(planeParms->ask_kbe_attribute_value(T("Color"), read.value), 0);
  EXPECT_EQ(read->Value(), 6);
  Value<NameInstanceValue> name(NameInstanceValue::Create(""));
  ASSERT_EQ(planeParms->ask_kbe_attribute_value(T("Font"), name.value), 0);
  // The getter translates back, from the entity's number 2 to the name that was set.
  EXPECT_EQ(name->Text(), "DASHED");

  Value<NameInstanceValue> unknown(NameInstanceValue::Create("WAVY"));
  // A font name without a number is refused before the entity is touched, so the font read next is
  // still 2 from DASHED.
  EXPECT_EQ(planeParms->set_kbe_attribute_value(T("Font"), unknown.value), KLINK_ERR_bad_value);
  ES_ask_display_atts(entity, &c, &f, &w);
  EXPECT_EQ(f, 2);
}

TEST_F(FixedKbe, ReferenceSetsReadSucceedsAndLeavesTheValueAlone) {
  Value<ListInstanceValue> list(ListInstanceValue::Create());
  // The entry is a marker: a count of 1 after the read shows that the list was neither cleared nor
  // added to.
  list->Append(NameInstanceValue::Create("kept"));
  EXPECT_EQ(axisParms->ask_kbe_attribute_value(T("Reference_Sets"), list.value), 0);
  EXPECT_EQ(list->Count(), 1);
  // Writing is accepted as well, so a rule that carries this attribute does not stop with an
  // error.
  EXPECT_EQ(axisParms->set_kbe_attribute_value(T("Reference_Sets"), list.value), 0);
}

TEST_F(FixedKbe, SuppressTrueTouchesOnlyTheFeatureFalseCopiesSuppressChildren) {
  Instance* instance = Instance::Create("wb_datum_axis");
  instance->SetRuleValue("Suppress_Children?", BooleanInstanceValue::Create(true));
  // The link ties the feature to the instance that holds Suppress_Children?. It has to be in place
  // before Suppress? is set to false, which takes its blanking from that rule.
  Vorn::OM::Object* link = axisParms->create_klink(instance);
  ASSERT_NE(link, nullptr);
  const tag_t entity = FREC_ask_body_eid_p(axis);

  Value<BooleanInstanceValue> on(BooleanInstanceValue::Create(true));
  ASSERT_EQ(axisParms->set_kbe_attribute_value(T("Suppress?"), on.value), 0);
  EXPECT_TRUE(SUP_is_feature_actually_suppressed(axis));
  // Suppressing works on the feature alone: the entity is not blanked, although Suppress_Children?
  // is already true.
  EXPECT_FALSE(ES_is_blanked(entity));
  Value<BooleanInstanceValue> read(BooleanInstanceValue::Create(false));
  ASSERT_EQ(axisParms->ask_kbe_attribute_value(T("Suppress?"), read.value), 0);
  EXPECT_TRUE(read->Value());

  Value<BooleanInstanceValue> off(BooleanInstanceValue::Create(false));
  ASSERT_EQ(axisParms->set_kbe_attribute_value(T("Suppress?"), off.value), 0);
  EXPECT_FALSE(SUP_is_feature_actually_suppressed(axis));
  // Setting false does two things: it unsuppresses the feature and copies Suppress_Children? to
  // the entity's blanking. As that rule is true here, the active datum ends up hidden.
  EXPECT_TRUE(ES_is_blanked(entity));
  OM_delete_object(link);
  OM_delete_object(instance);
}

TEST_F(FixedKbe, CreateKlinkReusesTheRecordsLinkForItsInstance) {
  Instance* instance = Instance::Create("wb_datum_plane");
  Vorn::OM::Object* link = planeParms->create_klink(instance);
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(OM_is_subclass(OM_ask_object_class(link), Vorn::KLINK_dplane_feat::ThisClassId));
  // A second call for the same instance must return the same object. That is also why a single
  // delete of the link is enough below.
  EXPECT_EQ(planeParms->create_klink(instance), link);
  OM_delete_object(link);
  OM_delete_object(instance);
}

TEST_F(FixedKbe, CreationFromAnInstancePlacesTheDatumAndTakesItsAttributes) {
  const double origin[3] = {10, 0, 0}, along[3] = {0, 0, 5};
  Instance* instance = Instance::Create("wb_datum_axis");
  instance->SetRuleValue("Thru_Point", PointInstanceValue::Create(origin));
  instance->SetRuleValue("Direction", VectorInstanceValue::Create(along));
  instance->SetRuleValue("Color", IntegerInstanceValue::Create(9));
  instance->SetRuleValue("Width", NameInstanceValue::Create("THIN"));
  // The two suppress rules are given opposite values, so the blanked entity checked below can be
  // traced to Suppress_Children? and not to Suppress?.
  instance->SetRuleValue("Suppress?", BooleanInstanceValue::Create(false));
  instance->SetRuleValue("Suppress_Children?", BooleanInstanceValue::Create(true));
  Vorn::KLINK_daxis_feat* link = Vorn::KLINK_daxis_featFactory::klink_daxis_feat(instance, nullptr);

  FEATURE_RECORD* record = ABS_DAXIS_PARMS_create_daxis_feat_for_klink(link);
  ASSERT_NE(record, nullptr);
  const tag_t entity = FREC_ask_body_eid_p(record);
  double s[3], e[3];
  DAXIS_ask_end_points(entity, s, e);
  // The direction (0, 0, 5) is made unit before it is added to the origin, so the end is at z = 1
  // and not at z = 5.
  const double end[3] = {10, 0, 1};
  ExpectNear(s, origin, 3, "start");
  ExpectNear(e, end, 3, "unit along the direction");
  int c = 0, f = 0, w = 0;
  ES_ask_display_atts(entity, &c, &f, &w);
  EXPECT_EQ(c, 9);
  EXPECT_EQ(w, 2);
  EXPECT_TRUE(ES_is_blanked(entity));  // Suppress_Children? of this instance

  // This instance sets just the point and the direction. The creation still has to succeed, so the
  // display and suppress rules are optional.
  Instance* planeInstance = Instance::Create("wb_datum_plane");
  planeInstance->SetRuleValue("Thru_Point", PointInstanceValue::Create(origin));
  planeInstance->SetRuleValue("Direction", VectorInstanceValue::Create(along));
  Vorn::KLINK_dplane_feat* planeLink = Vorn::KLINK_dplane_featFactory::klink_dplane_feat(planeInstance, nullptr);
  FEATURE_RECORD* planeRecord = ABS_DPLANE_PARMS_create_dplane_feat_for_klink(planeLink);
  ASSERT_NE(planeRecord, nullptr);
  double p[3], n[3];
  DPLANE_ask_point(FREC_ask_body_eid_p(planeRecord), p);
  DPLANE_ask_direction(FREC_ask_body_eid_p(planeRecord), n);
  const double up[3] = {0, 0, 1};
  ExpectNear(p, origin, 3, "plane point");
  ExpectNear(n, up, 3, "plane normal");
  // Both links are deleted before the instances they were made for, as in the other tests here.
  OM_delete_object(link);
  OM_delete_object(planeLink);
  OM_delete_object(instance);
  OM_delete_object(planeInstance);
}

TEST_F(FixedKbe, CreationFromAnInstanceIsRefusedWithItsMessage) {
  const double origin[3] = {0, 0, 0}, zero[3] = {0, 0, 0};
  struct Case {
    bool plane;
    bool withDirection;
    // A direction of zero length and a missing Direction rule are told apart by code, though both
    // axis rows expect the same text.
    int code;
    const char* text;
  } cases[] = {
      {true, true, DATUM_FIXED_ERR_zero_direction, "Unable to create DATUM PLANE"},
      {false, true, DATUM_FIXED_ERR_zero_direction, "Unable to create DATUM AXIS"},
      {false, false, KLINK_ERR_no_rule, "Unable to create DATUM AXIS"},
  };
  for (const Case& c : cases) {
    Instance* instance = Instance::Create(c.plane ? "wb_datum_plane" : "wb_datum_axis");
    // The point is supplied in all three rows, so the direction is what causes each refusal.
    instance->SetRuleValue("Thru_Point", PointInstanceValue::Create(origin));
    if (c.withDirection) instance->SetRuleValue("Direction", VectorInstanceValue::Create(zero));
    // The branches of the conditional yield different link classes, so one is cast to the common
    // base to give the expression a single type. The calls below cast back according to the same
    // flag.
    Vorn::OM::Object* link = c.plane
                                 ? static_cast<Vorn::OM::Object*>(
                                       Vorn::KLINK_dplane_featFactory::klink_dplane_feat(instance, nullptr))
                                 : Vorn::KLINK_daxis_featFactory::klink_daxis_feat(instance, nullptr);
    const int before = RecordCount();
    try {
      if (c.plane)
        ABS_DPLANE_PARMS_create_dplane_feat_for_klink(static_cast<Vorn::KLINK_dplane_feat*>(link));
      else
        ABS_DAXIS_PARMS_create_daxis_feat_for_klink(static_cast<Vorn::KLINK_daxis_feat*>(link));
      // Reached if the creation returns normally. ADD_FAILURE records the failure and carries on,
      // so the count check and the two deletes below still run.
      ADD_FAILURE() << c.text << ": no error raised";
    } catch (const Vorn::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), c.code) << c.text;
      // The text is searched for within the message, so the message may say more than the expected
      // words.
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
    // The exception must leave no record behind. This runs after the catch, so it covers a raised
    // error and a normal return alike.
    EXPECT_EQ(RecordCount(), before) << c.text;
    OM_delete_object(link);
    OM_delete_object(instance);
  }
}
