// The intersection curves in the rule language: a feature made from a rule
// instance and then edited and updated through its attributes, the refused
// values with their codes and texts, the comparison of set values, the
// parameters' own operations, and kernel failures during a creation from an
// instance leaving nothing behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "curve_samples/optcrv_edge.h"
#include "curves/derived/intersection/icurves_kbe.h"
#include "curves/derived/intersection/icurves_data.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/rule_value_fixtures.h"
#include "fixtures/teardown_check.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "shapes/dplane.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vorn/ICURVES_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::ICURVES_parms;
using Vorn::IM::Instance;
using Vorn::IM::InstanceValue;

namespace {

using fixtures::rule_error_raised_by;
using fixtures::rule_objects;
using fixtures::rule_tags;

// The cast is unchecked, so the record must be an intersection curves feature. The pointer stays
// with the record and the callers do not delete it.
ICURVES_parms* KbeParmsOf(FEATURE_RECORD* record) { return static_cast<ICURVES_parms*>(FREC_ask_parms(record)); }

// Copies the developed curves in the order the feature gives them and frees the returned array, so
// a caller can compare tags and order before and after an update.
std::vector<tag_t> KbeCurvesOf(FEATURE_RECORD* record) {
  int n = 0;
  tag_t* curves = nullptr;
  EXPECT_EQ(ICURVES_ask_developed_curves(record, &n, &curves), 0);
  std::vector<tag_t> out(curves, curves + n);
  SM_free(curves);
  return out;
}

// Evaluates the curve at its lower limit and returns the z found there. One point is enough for a
// cut by a horizontal plane. A curve that cannot be read gives -1e9, which fails a comparison with
// a real height instead of passing by chance.
double KbeHeightOf(tag_t curve) {
  Vorn::CurveRecord c(evcrvu(curve));
  double limits[2] = {0, 0}, p[3] = {0, 0, 0};
  if (!c || EVC_ask_curve_limits(c.get(), limits) != 0) return -1e9;
  evcrve(c.get(), 0, limits[0], p);
  return p[2];
}

// An empty vector gives an empty list, not null; the "no number" cases depend on that.
InstanceValue* Numbers(const std::vector<double>& numbers) {
  auto* list = Vorn::IM::ListInstanceValue::Create();
  for (double n : numbers) list->Append(Vorn::IM::NumberInstanceValue::Create(n));
  return list;
}

// The sets are passed on as they come, empty or with repeats, so that the code under test does the
// refusing or merging. The caller deletes the returned instance and does not delete the values set
// on it separately.
Instance* KbeInstance(const std::vector<tag_t>& set1, const std::vector<tag_t>& set2,
                      const std::vector<double>& tolerances) {
  Instance* instance = Instance::Create("wb_curve_intersection");
  instance->SetRuleValue("Set1_References", rule_objects(set1));
  instance->SetRuleValue("Set2_References", rule_objects(set2));
  instance->SetRuleValue("Tolerances", Numbers(tolerances));
  return instance;
}

class IcurvesKbe : public fixtures::MillimetrePart {
 protected:
  // The base fixture must have set up the part before the block is made in it. The feature class
  // is initialised here, before a test creates or edits a feature.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    ICURVES_init_method();
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  }
  // The features go first and the logged deletions are then carried out, both before the base
  // fixture's own teardown. Records whose tag no longer leads to an object are skipped.
  void TearDown() override {
    for (FEATURE_RECORD* f : made)
      if (TAG_ask_pointer_of_tag(f->GetTag())) CM_delete_frec(f);
    UPDATE_do_delete_no_update();
    MillimetrePart::TearDown();
  }
  // Makes a bare datum plane with its normal along z and no feature behind it. Tests that later
  // ask for the plane's reference use DatumFeaturePlaneZ instead.
  tag_t PlaneZ(double z) {
    const double o[3] = {0, 0, z}, m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return DPLANE_create_doubles(part, 1, o, m);
  }
  // A datum plane feature at height z: its datum plane entity.
  tag_t DatumFeaturePlaneZ(double z) {
    const double o[3] = {0, 0, z}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    FEATURE_RECORD* datum =
        fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
    // The tests look this plane's reference up with FREF_ask_fref_of_dplane, so it is created
    // here. The expectation does not stop the function, which is why the return handles a null
    // datum again and gives 0.
    EXPECT_NE(datum ? FREF_create_dplane_fref(datum) : nullptr, nullptr);
    return datum ? FREC_ask_body_eid_p(datum) : 0;
  }
  // Wraps the instance in a link that has no record yet and has the feature made from that link.
  // The link is deleted whether the creation returns or throws, while the instance stays with the
  // caller. A record enters the list for TearDown after a successful creation, so a refused one
  // adds nothing.
  FEATURE_RECORD* CreateFrom(Instance* instance) {
    auto* link = Vorn::KLINK_intersect_curve_featFactory::klink_intersect_curve_feat(instance, nullptr);
    FEATURE_RECORD* record = nullptr;
    try {
      record = ICURVES_parms_create_icurves_feat_for_klink(link);
    } catch (...) {  // the caller's raise check: the link goes first
      OM_delete_object(link);
      throw;
    }
    OM_delete_object(link);
    if (record) made.push_back(record);
    return record;
  }
  int FeatureCount() { return fixtures::feature_count(part, ICURVES_parms::ThisClassId); }

  fixtures::ReferencedBody block;
  // Features for TearDown to delete. A test that deletes a feature by other means clears this
  // list, so that the record is not looked at again.
  std::vector<FEATURE_RECORD*> made;
};

// A datum plane against the block, the block named twice and two tolerances:
// the feature cuts the four sides at the plane with the first tolerance;
// read through the rule attributes, then moved to another plane and
// updated through them.
TEST_F(IcurvesKbe, CreatedFromAnInstanceThenEditedThroughItsAttributes) {
  // The plane the edit moves to is older than the feature (a newer input
  // fails the update's time-stamp check).
  const tag_t plane = DatumFeaturePlaneZ(20), higher = DatumFeaturePlaneZ(30), body = block.body_entity;
  // The repeated body and the second tolerance are deliberate: the checks below show that neither
  // changes the result.
  Instance* instance = KbeInstance({plane}, {body, body}, {0.01, 5.0});
  FEATURE_RECORD* record = CreateFrom(instance);
  OM_delete_object(instance);
  ASSERT_NE(record, nullptr);
  ICURVES_parms* p = KbeParmsOf(record);
  EXPECT_DOUBLE_EQ(p->wbtol, 0.01);
  // The 5.0 given as second tolerance is not taken as the angle tolerance, which comes from the
  // system setting.
  EXPECT_DOUBLE_EQ(p->m_angleTolerance, TOLER_ask_angular_tol());
  std::vector<tag_t> curves = KbeCurvesOf(record);
  ASSERT_EQ(curves.size(), 4u);
  double length = 0;
  for (tag_t c : curves) length += OPTCRV_ask_arc_length(nullptr, c);
  // The plane at z = 20 cuts the 100 by 60 outline once: 100 + 60 + 100 + 60 = 320. Had the
  // repeated body been intersected twice, there would be eight curves and a length of 640.
  EXPECT_NEAR(length, 2 * (100 + 60), 1e-6);

  const unsigned set1 = DFK_ask_token("Set1_References"), set2 = DFK_ask_token("Set2_References");
  const unsigned tolerances = DFK_ask_token("Tolerances");
  // Each attribute read through the rule.
  auto* read1 = Vorn::IM::ListInstanceValue::Create();
  // The caller creates the list and the call fills it. The lists are kept to the end of the test
  // because the second one is written back and also supplies the faces for the equality cases.
  ASSERT_EQ(p->ask_kbe_attribute_value(set1, read1), 0);
  const std::vector<tag_t> first = rule_tags(read1);
  ASSERT_EQ(first.size(), 1u);
  // An instance is given entities, but the attribute reads back references: the tag here is that
  // of the plane's reference, not of the plane.
  EXPECT_EQ(first[0], OM_ask_object_tag(FREF_ask_fref_of_dplane(plane)));
  auto* read2 = Vorn::IM::ListInstanceValue::Create();
  ASSERT_EQ(p->ask_kbe_attribute_value(set2, read2), 0);
  EXPECT_EQ(rule_tags(read2).size(), 6u) << "the block stands as its six faces";
  auto* read3 = Vorn::IM::ListInstanceValue::Create();
  ASSERT_EQ(p->ask_kbe_attribute_value(tolerances, read3), 0);
  int n = 0;
  Vorn::PoolArray<double> numbers;
  ASSERT_EQ(KLINK_ask_numbers_of_rule(read3, &n, numbers.out()), 0);
  ASSERT_EQ(n, 6);
  // One stored tolerance reads back as six numbers. The first is the feature's own 0.01; the other
  // five are taken from the running system, so the test does not repeat their values.
  const double expected[6] = {0.01,
                              srfc1[1],
                              20 * srfc1[0],
                              EQ_ask_number_tolerance(),
                              EQ_ask_length_tolerance(),
                              EQ_ask_length_squared_tolerance()};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(numbers[i], expected[i]) << i;

  // Each set written back as it was read keeps the feature; a new plane and
  // tolerance move the curves with the update.
  EXPECT_EQ(p->set_kbe_attribute_value(set2, read2), 0);
  // The set was given as a body but is held as faces, and writing the six face references back
  // must not change that type.
  EXPECT_EQ(p->ents2_type, ICURVES_faces);
  const tag_t higher_ref = OM_ask_object_tag(FREF_ask_fref_of_dplane(higher));
  InstanceValue* moved = rule_objects({higher_ref, higher_ref});
  // Edits take references, so the new plane is passed by its reference and not by its entity.
  EXPECT_EQ(p->set_kbe_attribute_value(set1, moved), 0);
  EXPECT_EQ(p->ents1_type, ICURVES_datum_planes);
  EXPECT_EQ(OM_vask_array_length(p, ICURVES_parms::frefs1AttId), 1) << "a repeated reference counts once";
  InstanceValue* tighter = Numbers({0.02});
  // A list with one number is enough for an edit, although reading gives six. The stored tolerance
  // changes at once, before the update below.
  EXPECT_EQ(p->set_kbe_attribute_value(tolerances, tighter), 0);
  EXPECT_DOUBLE_EQ(p->wbtol, 0.02);
  // Setting attributes changes the parameters; the curves follow when the logged feature is
  // updated.
  UPDATE_log_object_to_update(record);
  UPDATE_do_update();
  EXPECT_EQ(FREC_ask_error(record), 0);
  const std::vector<tag_t> after = KbeCurvesOf(record);
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after, curves) << "the curves keep their tags";
  for (tag_t c : after) EXPECT_NEAR(KbeHeightOf(c), 30.0, 1e-6);

  // Equality in any order; rule text without a collector.
  Vorn::KLINK_intersect_curve_feat* link =
      Vorn::KLINK_intersect_curve_featFactory::klink_intersect_curve_feat(nullptr, record);
  const tag_t f1 = rule_tags(read2)[0], f2 = rule_tags(read2)[1], f3 = rule_tags(read2)[2];
  // The pair {f1, f1} and {f1, f2} has equal sizes, and each member of the first is in the second,
  // yet f2 is missing from the first. A comparison by size and one-way membership would wrongly
  // call them equal.
  struct Equal {
    std::vector<tag_t> a, b;
    bool equal;
  } equal_cases[] = {
      {{f1, f2}, {f2, f1}, true},  {{f1, f2}, {f1}, false}, {{f1, f2}, {f1, f3}, false},
      {{f1, f1}, {f1, f2}, false}, {{}, {}, true},
  };
  for (const Equal& e : equal_cases) {
    // Both values are built anew for each case, so equality has to come from the tags they hold
    // and not from being the same object.
    InstanceValue* a = rule_objects(e.a);
    InstanceValue* b = rule_objects(e.b);
    EXPECT_EQ(ICURVES_parms_is_equal(link, set2, a, b), e.equal) << e.a.size() << " " << e.b.size();
    OM_delete_object(a);
    OM_delete_object(b);
  }
  EXPECT_EQ(ICURVES_parms_ask_rule_text(link, "root:icurves", set1), nullptr);
  OM_delete_object(link);
  // The setters did not take over the values handed to them, so the written values are deleted
  // here together with the ones read.
  for (InstanceValue* v : std::vector<InstanceValue*>{read1, read2, read3, moved, tighter}) OM_delete_object(v);
}

// The class's table and operations: three attributes ahead of the base's,
// the names, the tolerance, the link class, the navigator's two folders and
// the recreate hooks of a linked feature.
TEST_F(IcurvesKbe, TheParametersAnswerAsTheirClass) {
  const tag_t plane = PlaneZ(20), body = block.body_entity;
  Instance* instance = KbeInstance({plane}, {body}, {0.01});
  FEATURE_RECORD* record = CreateFrom(instance);
  ASSERT_NE(record, nullptr);
  ICURVES_parms* p = KbeParmsOf(record);
  int count = 0;
  unsigned* tokens = nullptr;
  int* kinds = nullptr;
  // Both arrays come back for the caller to free. The pointers are reset before the next call
  // reuses them.
  ICURVES_parms_ask_kbe_attributes(&count, &tokens, &kinds);
  ASSERT_EQ(count, 3);
  const char* names[3] = {"Set1_References", "Set2_References", "Tolerances"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tokens[i], DFK_ask_token(names[i])) << names[i];
  SM_free(tokens);
  SM_free(kinds);
  tokens = nullptr;
  kinds = nullptr;
  int all = 0;
  p->ask_kbe_attributes(&all, &tokens, &kinds);
  // The full list holds more than the class's own three attributes, and the first token shows that
  // the class's own come first.
  EXPECT_GT(all, 3);
  ASSERT_GE(all, 3);
  EXPECT_EQ(tokens[0], DFK_ask_token("Set1_References"));
  SM_free(tokens);
  SM_free(kinds);

  EXPECT_STREQ(p->ask_kbe_class_name(), "wb_curve_intersection");
  char* journal = p->ask_journal_class_name();
  EXPECT_STREQ(journal, "Features.IntersectionCurve");
  SM_free(journal);
  char* prefix = p->ask_name_prefix();
  EXPECT_STREQ(prefix, "Intersection Curves");
  SM_free(prefix);
  double tolerance = 0;
  // With nowhere to put the tolerance the answer is false, although the feature has one.
  EXPECT_FALSE(p->ask_distance_tolerance_if_exists(nullptr));
  EXPECT_TRUE(p->ask_distance_tolerance_if_exists(&tolerance));
  EXPECT_DOUBLE_EQ(tolerance, 0.01);
  EXPECT_TRUE(p->update_distance_tolerance(0.03));
  EXPECT_DOUBLE_EQ(p->wbtol, 0.03);

  // The curves lie on the block's side faces.
  const std::vector<tag_t> curves = KbeCurvesOf(record);
  ASSERT_FALSE(curves.empty());
  std::vector<tag_t> faces;
  p->GetUnderlyingFacesOfCurve(curves[0], faces);
  EXPECT_FALSE(faces.empty());

  // Clears what the navigator recorded earlier, so the folders read below come from this call
  // alone.
  PARTNAV_TEST_reset();
  p->get_navigator_substructure(record);
  std::vector<std::string> folders;
  // Each folder is flattened to name/icon/count. The second set must show 6 objects, the faces of
  // the block that was given as one body.
  for (const Vorn::Navigator::Folder& f : PARTNAV_TEST_ask_folders())
    folders.push_back(f.name + "/" + f.icon + "/" + std::to_string(f.objects.size()));
  EXPECT_NE(std::find(folders.begin(), folders.end(), "Second Set/intersect_face2_lc/6"), folders.end());
  PARTNAV_TEST_reset();

  Vorn::OM::Object* link = p->create_klink(instance);
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(OM_is_subclass(OM_ask_object_class(link), Vorn::KLINK_intersect_curve_feat::ThisClassId));
  // Asking twice gives the same link, so the single deletion further down is enough.
  EXPECT_EQ(p->create_klink(instance), link) << "the record's own link is found again";
  KLINK_TEST_clear_calls();
  // The three stages together must log two calls on the feature's children, the cleaning before
  // the adopting. Other recorded calls are filtered out.
  p->process_output_during_recreate(1);
  p->process_output_during_recreate(2);
  p->process_output_during_recreate(3);
  std::vector<std::string> hooks;
  for (const Vorn::Kelp::Call& c : KLINK_TEST_ask_calls())
    if (c.name.find("feature_children") != std::string::npos) hooks.push_back(c.name + ":" + c.text);
  EXPECT_EQ(hooks, (std::vector<std::string>{"KLINK_clean_feature_children_links:",
                                             "KLINK_adopt_feature_children:Output_Curve"}));
  OM_delete_object(link);
  KLINK_TEST_clear_calls();
  // With the link deleted, the same stage must log nothing at all, so the calls are not filtered
  // here.
  p->process_output_during_recreate(1);
  EXPECT_TRUE(KLINK_TEST_ask_calls().empty()) << "a feature no instance drives has nothing to clean";
  OM_delete_object(instance);
}

// Refused instances: the code, the attribute and the creation text, and no
// feature made.
TEST_F(IcurvesKbe, RefusedInstancesRaiseTheirCodesAndMakeNothing) {
  const tag_t plane = PlaneZ(20), other_plane = PlaneZ(30), body = block.body_entity;
  const fixtures::ReferencedBody second = fixtures::reference_body(fixtures::make_block(10, 10, 10));
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  const tag_t line = fixtures::line_entity(part, a, b);
  const unsigned set1 = DFK_get_token("Set1_References"), set2 = DFK_get_token("Set2_References");
  const unsigned tolerances = DFK_get_token("Tolerances");
  // Token 0 marks a refusal that belongs to no single attribute: both sets are acceptable alone,
  // and the intersection itself cannot be made. The plane at z = 500, for instance, is a valid
  // first set but misses a block 40 high. A tolerance of 1e-10 is already refused as zero.
  struct Case {
    const char* what;
    std::vector<tag_t> set1, set2;
    std::vector<double> tolerances;
    int code;
    unsigned token;
  } cases[] = {
      {"zero tolerance", {plane}, {body}, {0.0}, ICURVES_KBE_ERR_zero_tolerance, tolerances},
      {"negative tolerance", {plane}, {body}, {-1.0}, ICURVES_KBE_ERR_negative_tolerance, tolerances},
      {"tolerance at the limit", {plane}, {body}, {1e-10}, ICURVES_KBE_ERR_zero_tolerance, tolerances},
      {"no number", {plane}, {body}, {}, KLINK_ERR_value_count, tolerances},
      {"empty first set", {}, {body}, {0.01}, ICURVES_KBE_ERR_empty_set1, set1},
      {"empty second set", {plane}, {}, {0.01}, ICURVES_KBE_ERR_empty_set2, set2},
      {"two bodies", {body, second.body_entity}, {plane}, {0.01}, ICURVES_KBE_ERR_bad_set1, set1},
      {"a body and a plane", {plane}, {plane, body}, {0.01}, ICURVES_KBE_ERR_bad_set2, set2},
      {"a curve", {plane}, {line}, {0.01}, ICURVES_KBE_ERR_bad_set2, set2},
      {"two plane sets", {plane}, {other_plane}, {0.01}, ICURVES_ERR_two_datum_planes, 0},
      {"planes that never meet the block", {PlaneZ(500)}, {body}, {0.01}, ICURVES_ERR_no_intersection, 0},
  };
  const int before = FeatureCount();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Instance* instance = KbeInstance(k.set1, k.set2, k.tolerances);
    const fixtures::RaisedRuleError r = rule_error_raised_by([&] { CreateFrom(instance); });
    EXPECT_EQ(r.code, k.code);
    EXPECT_EQ(r.token, k.token);
    // A wrong count of numbers carries its own text about the list; the other refusals carry the
    // general creation text.
    const char* text = k.code != KLINK_ERR_value_count ? "Unable to create CURVE INTERSECTION"
                                                       : "Need atleast one number in the Tolerances list";
    EXPECT_NE(r.text.find(text), std::string::npos) << r.text;
    EXPECT_EQ(FeatureCount(), before);
    OM_delete_object(instance);
  }
}

// Refused edits: the code and the edit text, and the parameters as they were.
TEST_F(IcurvesKbe, RefusedEditsKeepTheParameters) {
  const tag_t plane = DatumFeaturePlaneZ(20), body = block.body_entity;
  Instance* instance = KbeInstance({plane}, {body}, {0.01});
  FEATURE_RECORD* record = CreateFrom(instance);
  OM_delete_object(instance);
  ASSERT_NE(record, nullptr);
  ICURVES_parms* p = KbeParmsOf(record);
  const tag_t plane_ref = OM_ask_object_tag(FREF_ask_fref_of_dplane(plane));
  // A face reference taken from the stored second set, so that the mixed case below is refused for
  // its mixture and not for holding plain entities.
  const tag_t face_ref = OM_ask_object_tag(OM_ask_pointer_elem(p, ICURVES_parms::frefs2AttId, 0));
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  const tag_t line = fixtures::line_entity(part, a, b);
  const unsigned set1 = DFK_ask_token("Set1_References"), set2 = DFK_ask_token("Set2_References");
  const unsigned tolerances = DFK_ask_token("Tolerances");
  // In the list {0.0, 1.0} the first number decides, and the valid second one does not rescue it.
  // The line is refused because an edit expects references, not entities.
  struct Case {
    const char* what;
    unsigned token;
    InstanceValue* value;
    int code;
  } cases[] = {
      {"empty first set", set1, rule_objects({}), ICURVES_KBE_ERR_empty_set1},
      {"empty second set", set2, rule_objects({}), ICURVES_KBE_ERR_empty_set2},
      {"solid and sheet faces", set1, rule_objects({face_ref, plane_ref}), ICURVES_KBE_ERR_bad_set1},
      {"an entity, not a reference", set2, rule_objects({line}), ICURVES_KBE_ERR_bad_set2},
      {"negative tolerance", tolerances, Numbers({-1.0}), ICURVES_KBE_ERR_negative_tolerance},
      {"zero tolerance", tolerances, Numbers({0.0, 1.0}), ICURVES_KBE_ERR_zero_tolerance},
      {"no number", tolerances, Numbers({}), KLINK_ERR_value_count},
  };
  const int frefs1 = OM_vask_array_length(p, ICURVES_parms::frefs1AttId);
  const int frefs2 = OM_vask_array_length(p, ICURVES_parms::frefs2AttId);
  // The cases share one feature, so a refused edit that changed the parameters part of the way
  // would show in the checks that follow it.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const fixtures::RaisedRuleError r = rule_error_raised_by([&] { p->set_kbe_attribute_value(k.token, k.value); });
    EXPECT_EQ(r.code, k.code);
    EXPECT_EQ(r.token, k.token);
    const char* text = k.code != KLINK_ERR_value_count ? "Unable to edit CURVE INTERSECTION"
                                                       : "Need atleast one number in the Tolerances list";
    EXPECT_NE(r.text.find(text), std::string::npos) << r.text;
    EXPECT_EQ(OM_vask_array_length(p, ICURVES_parms::frefs1AttId), frefs1);
    EXPECT_EQ(OM_vask_array_length(p, ICURVES_parms::frefs2AttId), frefs2);
    EXPECT_EQ(p->ents1_type, ICURVES_datum_planes);
    EXPECT_DOUBLE_EQ(p->wbtol, 0.01);
    // A refused value still belongs to the test, which deletes it after the raise.
    OM_delete_object(k.value);
  }
}

// Every kernel call of a creation from an instance failing in turn: the
// kernel's code is raised, and no feature, entity, pool block or transient
// object is left.
TEST_F(IcurvesKbe, KernelFailuresDuringACreationLeaveNothing) {
  const tag_t plane = PlaneZ(20), body = block.body_entity;
  Instance* instance = KbeInstance({plane}, {body}, {0.01});
  // A run without faults gives the number of calls to fail in turn. It deletes its feature inside
  // the counted part, so kernel calls made by that deletion count too.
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
        // The feature is handed over in the returned record, so it must not stay in the list for
        // TearDown as well.
        made.clear();
        c.code = r.code;
        if (r.code == 0) {
          // A call the creation recovers from: the feature is whole.
          EXPECT_EQ(c.feature ? KbeCurvesOf(c.feature).size() : 0u, 4u);
        } else {
          // The injected failure arrives with 820000 added to the kernel's code. The fit may also
          // report the failure under its own code, which is accepted too.
          EXPECT_TRUE(r.code == 820000 + fixtures::kInjectedKernelFailure || r.code == ICURVES_ERR_fit_failed)
              << r.code;
        }
        return c;
      },
      [&] { return FeatureCount(); });
  // If every injected failure were recovered from, the clean-up after a failed creation would not
  // have been tested.
  EXPECT_GT(failed, 0);
  OM_delete_object(instance);
}

}  // namespace
