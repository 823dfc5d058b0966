// Skin features from rule-language instances: through-curves, curve-mesh
// and swept features made and updated from an instance's attributes and
// read back through their classes; template and "Constrained" errors, which
// leave the part as it was.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "docshape/klink_skin_links.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "fixtures/kernel_faults.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "skin_fixture.h"
#include "surfaces/freeform/skin_rules.h"
#include "vorn/SKIN_PARMS.h"

namespace skin_tests {
namespace klink {
namespace {

using Vorn::FEATURE_RECORD;
using Vorn::IM::InstanceValue;

// Drives the through-curves, curve-mesh and swept feature functions with rule-language instances
// built in memory and checks the records they return. Small helpers make single values that nest
// into lists; a test collects them as name and value pairs, Linked sets them on an instance and
// wraps it in a link, and the feature function takes that link with 1 to create or 0 to update a
// given record. Results are read back through the parameter class. Failing calls run inside
// RaisedBy, between two dumps of the store; the link is made before the first dump, so that it is
// in both.
InstanceValue* Name(const char* text) { return Vorn::IM::NameInstanceValue::Create(text); }
InstanceValue* Integer(int v) { return Vorn::IM::IntegerInstanceValue::Create(v); }
InstanceValue* Truth(bool v) { return Vorn::IM::BooleanInstanceValue::Create(v); }
InstanceValue* Objects(const std::vector<tag_t>& t) {
  return Vorn::IM::ObjectInstanceValue::Create(static_cast<int>(t.size()), t.data());
}
// Points and vectors are separate value classes, so whoever reads the result must cast to the
// class chosen by the flag here.
InstanceValue* Triple(bool point, double x, double y, double z) {
  const double v[3] = {x, y, z};
  if (point) return Vorn::IM::PointInstanceValue::Create(v);
  return Vorn::IM::VectorInstanceValue::Create(v);
}
// No items gives an empty list, which is not the same as leaving a rule out: the swept test
// depends on an empty "Guide" being present.
InstanceValue* List(std::initializer_list<InstanceValue*> items) {
  auto* list = Vorn::IM::ListInstanceValue::Create();
  for (InstanceValue* i : items) list->Append(i);
  return list;
}
// A string value: its flow name, then one object value per curve.
InstanceValue* String(const std::vector<tag_t>& curves, const char* flow = "Forward") {
  auto* list = Vorn::IM::ListInstanceValue::Create();
  list->Append(Name(flow));
  // Each curve gets an object value of its own, so a string of two curves is a list of three
  // items: the flow name and two single-curve values.
  for (tag_t t : curves) list->Append(Objects({t}));
  return list;
}
// Takes only the curves of each spec; its flags are not passed on, and every string gets the
// default "Forward" flow. No specs gives an empty list.
InstanceValue* Strings(const std::vector<StringSpec>& specs) {
  auto* list = Vorn::IM::ListInstanceValue::Create();
  for (const StringSpec& s : specs) list->Append(String(s.curves));
  return list;
}
InstanceValue* Tolerances() {
  return List({Vorn::IM::NumberInstanceValue::Create(0.01), Vorn::IM::NumberInstanceValue::Create(0.5),
               Vorn::IM::NumberInstanceValue::Create(0.01)});
}

// The code and text of a raised error; -1 when the call returned.
struct Raised {
  int code = -1;
  std::string text;
};
// Catches only the program's own exception class, so anything else escapes and fails the test. A
// call that returns normally leaves the code at -1 and the text empty.
Raised RaisedBy(const std::function<void()>& call) {
  Raised r;
  try {
    call();
  } catch (Vorn::Error::Exception& e) {  // the error under test
    // Code and text are copied out before endHandling, while the exception is still being handled.
    r.code = e.askCode();
    r.text = e.what();
    e.endHandling();
  }
  return r;
}

// The index counts from zero; the through-curves test finds the degree at index 3.
int Param(FEATURE_RECORD* record, int i) {
  return OM_ask_int_elem(FREC_ask_parms(record), Vorn::SKIN_PARMS::paramsAttId, i);
}

class KlinkFeatures : public SkinPart {
 protected:
  // The held objects go before the base class takes the part down. Linked stores a link ahead of
  // its instance, so the link is deleted first, while the instance it was made from still exists.
  void TearDown() override {
    for (Vorn::OM::Object* o : held) OM_delete_object(o);
    held.clear();
    SkinPart::TearDown();
  }
  // An instance of the class with the rule values, and its link; both
  // deleted at tear-down.
  template <class Link>
  Link* Linked(Link* (*maker)(Vorn::OM::Object*, Vorn::OM::Object*), const char* cls,
               const std::vector<std::pair<const char*, InstanceValue*>>& rules, Vorn::IM::Instance** out) {
    Vorn::IM::Instance* instance = Vorn::IM::Instance::Create(cls);
    // From here on the test leaves the values to the instance, since tear-down deletes only the
    // link and the instance. A value that is taken out of the rules before this point has to be
    // deleted by hand.
    for (const auto& r : rules) instance->SetRuleValue(r.first, r.second);
    Link* link = maker(instance, nullptr);
    held.push_back(link);
    held.push_back(instance);
    *out = instance;
    return link;
  }
  // Adds the record's tag to the fixture's feature list and passes null through, so it can wrap a
  // creation that may yield nothing. Updates are not wrapped, because they answer a record that is
  // already listed.
  FEATURE_RECORD* Kept(FEATURE_RECORD* record) {
    if (record) features.push_back(record->GetTag());
    return record;
  }
  // An attribute of the record's parameters as the rule class answers it.
  std::string Attr(FEATURE_RECORD* record, const char* name) {
    // The empty name is the place the class writes its answer to, and the holder frees it on
    // return. If the value is not a name, the result is "?", which matches no expected text.
    const Vorn::ObjectHolder<InstanceValue> value(Name(""));
    EXPECT_EQ(FREC_ask_parms(record)->ask_kbe_attribute_value(DFK_get_token(name), value.get()), 0) << name;
    auto* n = dynamic_cast<Vorn::IM::NameInstanceValue*>(value.get());
    return n ? n->Text() : "?";
  }
  // The curves of the record's sections (guides) as the class lists them.
  int StringCount(FEATURE_RECORD* record, const char* name) {
    // The class fills this empty list, and only its top-level entries are counted, not what is
    // nested in them.
    const Vorn::ObjectHolder<InstanceValue> value(Vorn::IM::ListInstanceValue::Create());
    EXPECT_EQ(FREC_ask_parms(record)->ask_kbe_attribute_value(DFK_get_token(name), value.get()), 0) << name;
    return static_cast<Vorn::IM::ListInstanceValue*>(value.get())->Count();
  }
  std::vector<Vorn::OM::Object*> held;
};

using ThruLink = Vorn::KLINK_thru_curve_feat;
using MeshLink = Vorn::KLINK_curve_mesh_feat;

// "Section" has to stay the first pair, because the update test removes it by position. Each call
// makes new values, so one result serves one instance.
std::vector<std::pair<const char*, InstanceValue*>> ThruRules(const std::vector<StringSpec>& sections,
                                                              int degree = 2) {
  return {{"Section", Strings(sections)}, {"Alignment", Name("Parameter")}, {"Patch", Name("Multiple")},
          {"Degree", Integer(degree)},         {"Status", Name("Open")},         {"Tolerances", Tolerances()},
          {"Body_Type", Name("Sheet")}};
}

TEST_F(KlinkFeatures, ThroughCurvesMadeAndUpdatedFromAnInstance) {
  Vorn::IM::Instance* instance = nullptr;
  ThruLink* link =
      Linked(&Vorn::KLINK_thru_curve_featFactory::klink_thru_curve_feat, "wb_thru_curve", ThruRules(Rings(4, 0), 3), &instance);
  // The first argument 1 with a null record asks for a new feature; the updates below pass 0 and
  // the existing record, and must answer that same record.
  FEATURE_RECORD* record = Kept(FF_THRU_CURVE_PARMS_cre_klink_feat(1, nullptr, link));
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(FREC_ask_type(record), "THRU_CURVE");
  EXPECT_EQ(Attr(record, "Alignment"), "Parameter");
  EXPECT_EQ(Attr(record, "Patch"), "Multiple");
  EXPECT_EQ(StringCount(record, "Section"), 4);
  EXPECT_EQ(Param(record, 3), 3);
  // An update without "Section" keeps the feature's sections and takes the
  // new degree.
  Vorn::IM::Instance* update = nullptr;
  std::vector<std::pair<const char*, InstanceValue*>> rules = ThruRules({});
  // Even without sections the rules hold a "Section" pair with an empty list. It is removed
  // altogether so that the update sees no such rule, and the value is deleted first because the
  // pair holds only a raw pointer.
  OM_delete_object(rules.front().second);
  rules.erase(rules.begin());
  for (auto& r : rules)
    if (std::string(r.first) == "Degree") {
      OM_delete_object(r.second);
      r.second = Integer(2);
    }
  ThruLink* again = Linked(&Vorn::KLINK_thru_curve_featFactory::klink_thru_curve_feat, "wb_thru_curve", rules, &update);
  EXPECT_EQ(FF_THRU_CURVE_PARMS_cre_klink_feat(0, record, again), record);
  EXPECT_EQ(StringCount(record, "Section"), 4);
  EXPECT_EQ(Param(record, 3), 2);
  // A suppressed feature is answered as it is.
  SUP_set_suppress_frec(record, 1);
  Vorn::IM::Instance* later = nullptr;
  ThruLink* third =
      Linked(&Vorn::KLINK_thru_curve_featFactory::klink_thru_curve_feat, "wb_thru_curve", {{"Degree", Integer(3)}}, &later);
  // The link asks for degree 3 while the feature now has 2, so an update that did run in spite of
  // the suppression would show as a difference between the dumps.
  const std::string before = fixtures::dump_all();
  EXPECT_EQ(FF_THRU_CURVE_PARMS_cre_klink_feat(0, record, third), record);
  EXPECT_EQ(fixtures::dump_all(), before);
  SUP_set_suppress_frec(record, 0);
}

// Alignment by angles passes the point, and the point moved by the
// direction.
TEST_F(KlinkFeatures, AnglesAlignmentTakesPointAndDirection) {
  auto rules = ThruRules(Rings(3, 0));
  for (auto& r : rules)
    if (std::string(r.first) == "Alignment") {
      OM_delete_object(r.second);
      r.second = Name("Angles");
    }
  rules.emplace_back("Direction", Triple(false, 0, 0, 1));
  // The point moved by the direction is (1+0, 2+0, 3+1) = (1, 2, 4). The two triples differ only
  // in the last number, so that is the one that tells them apart below.
  rules.emplace_back("Point", Triple(true, 1, 2, 3));
  Vorn::IM::Instance* instance = nullptr;
  ThruLink* link = Linked(&Vorn::KLINK_thru_curve_featFactory::klink_thru_curve_feat, "wb_thru_curve", rules, &instance);
  FEATURE_RECORD* record = Kept(FF_THRU_CURVE_PARMS_cre_klink_feat(1, nullptr, link));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Attr(record, "Alignment"), "Angles");
  const auto triple = [&](const char* name, bool point) {
    // Starts from zeros, so an attribute the class does not write cannot pass for the expected
    // numbers. The flag must fit the attribute, since it also picks the static cast below.
    const Vorn::ObjectHolder<InstanceValue> value(Triple(point, 0, 0, 0));
    EXPECT_EQ(FREC_ask_parms(record)->ask_kbe_attribute_value(DFK_get_token(name), value.get()), 0) << name;
    const double* v = point ? static_cast<Vorn::IM::PointInstanceValue*>(value.get())->Value()
                            : static_cast<Vorn::IM::VectorInstanceValue*>(value.get())->Value();
    // Copies the three numbers, because the pointer leads into a value that the holder frees when
    // the lambda returns.
    return std::vector<double>(v, v + 3);
  };
  // The stored data (1, 2, 3, 1, 2, 4): the class answers the first half as
  // "Direction" and the second as "Point".
  EXPECT_EQ(triple("Direction", false), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(triple("Point", true), (std::vector<double>{1, 2, 4}));
}

// Templates the creation method does not allow, and "Constrained" lists of
// another length than the slots, raise and change nothing.
TEST_F(KlinkFeatures, TemplateAndConstrainedErrorsChangeNothing) {
  // Made once, ahead of the loop, so these curves are in the dump before each call as well as in
  // the one after it.
  const StringSpec a = Ring(70), b = Ring(80);
  struct Case {
    const char* what;
    const char* creation;
    std::vector<tag_t> templ;
    // Zero would add an empty list, whereas -1 adds no "Constrained" rule at all.
    int constrained;  // entries of the "Constrained" list, -1 for none
    int code;
    // The three template cases raise the same outer code, so only the text of the inner error
    // tells which check refused them.
    int decoded;  // the code whose text the error carries, 0 for none
  } cases[] = {
      {"user template of two curves", "User_Template", {a.curves[0], b.curves[0]}, -1, KLINK_ERR_feature_failed, 671384},
      {"user template of none", "User_Template", {}, -1, KLINK_ERR_feature_failed, 670041},
      {"system template with a curve", "System_Template", {a.curves[0]}, -1, KLINK_ERR_feature_failed, 671383},
      {"one constrained entry for two slots", "None", {}, 1, KLINK_ERR_rule, 0},
      {"three constrained entries for two slots", "None", {}, 3, KLINK_ERR_rule, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<const char*, InstanceValue*>> rules = ThruRules(Rings(3, 0));
    rules.emplace_back("Creation_Method", Name(c.creation));
    // The case with no curves leaves the rule out instead of passing an empty object value, so it
    // tests a user template that was never given.
    if (!c.templ.empty()) rules.emplace_back("User_Template", Objects(c.templ));
    if (c.constrained >= 0) {
      auto* list = Vorn::IM::ListInstanceValue::Create();
      for (int j = 0; j < c.constrained; ++j) list->Append(List({Name("Tangency")}));
      rules.emplace_back("Constrained", list);
    }
    Vorn::IM::Instance* instance = nullptr;
    ThruLink* link = Linked(&Vorn::KLINK_thru_curve_featFactory::klink_thru_curve_feat, "wb_thru_curve", rules, &instance);
    const std::string before = fixtures::dump_all();
    // Declared outside the lambda so that a feature made against expectation can still be listed
    // for cleanup; when the call raises, it stays null.
    FEATURE_RECORD* made = nullptr;
    const Raised r = RaisedBy([&] { made = FF_THRU_CURVE_PARMS_cre_klink_feat(1, nullptr, link); });
    Kept(made);
    EXPECT_EQ(r.code, c.code);
    if (c.decoded) {
      EXPECT_NE(r.text.find(ERROR_decode(c.decoded)), std::string::npos) << r.text;
    }
    EXPECT_EQ(fixtures::dump_all(), before);
  }
  // Two entries without faces are two unconstrained slots.
  std::vector<std::pair<const char*, InstanceValue*>> rules = ThruRules(Rings(3, 0));
  // Three sections have two slots, and two entries match them, so the same kind of list that
  // failed above with one or three entries is accepted here.
  rules.emplace_back("Constrained", List({List({Name("Tangency")}), List({Name("Tangency")})}));
  Vorn::IM::Instance* instance = nullptr;
  ThruLink* link = Linked(&Vorn::KLINK_thru_curve_featFactory::klink_thru_curve_feat, "wb_thru_curve", rules, &instance);
  EXPECT_NE(Kept(FF_THRU_CURVE_PARMS_cre_klink_feat(1, nullptr, link)), nullptr);
}

// A creation that fails after its target was made current puts the part's
// current body reference back.
TEST_F(KlinkFeatures, FailedCreationPutsTheCurrentTargetBack) {
  Vorn::BREF* bref = BREF_create_bref();
  held.push_back(bref);
  BREF_set_kvtag_of_bref(bref, block.body);
  // Fixes the starting state: with no current reference before the call, the final check for null
  // shows that the earlier state came back.
  BREF_set_current_bref(nullptr);
  std::vector<std::pair<const char*, InstanceValue*>> rules = ThruRules(Rings(3, 0));
  // Naming the user template method without a "User_Template" rule makes the creation fail, as in
  // the table of template errors. The target and operation rules are there so that a body
  // reference is involved before that happens.
  rules.emplace_back("Creation_Method", Name("User_Template"));
  rules.emplace_back("Target", Objects({static_cast<tag_t>(block.body)}));
  rules.emplace_back("Operation", Name("Unite"));
  Vorn::IM::Instance* instance = nullptr;
  ThruLink* link = Linked(&Vorn::KLINK_thru_curve_featFactory::klink_thru_curve_feat, "wb_thru_curve", rules, &instance);
  FEATURE_RECORD* made = nullptr;
  const Raised r = RaisedBy([&] { made = FF_THRU_CURVE_PARMS_cre_klink_feat(1, nullptr, link); });
  Kept(made);
  EXPECT_EQ(r.code, KLINK_ERR_feature_failed);
  EXPECT_EQ(BREF_ask_current_bref(0), nullptr);
}

TEST_F(KlinkFeatures, CurveMeshUpdateKeepsItsCrossStrings) {
  // The four corners lie at height 40 and are shared: the primaries run along x at y = 0 and y =
  // 60, and the crosses join their ends at x = 0 and x = 100, so every primary meets every cross.
  const double p0[3] = {0, 0, 40}, p1[3] = {100, 0, 40}, q0[3] = {0, 60, 40}, q1[3] = {100, 60, 40};
  const StringSpec s1{{Line(p0, p1)}, 0}, s2{{Line(q0, q1)}, 0};
  const StringSpec c1{{Line(p0, q0)}, 0}, c2{{Line(p1, q1)}, 0}, c3{{Line(p0, q1)}, 0};
  (void)c3;
  // A null argument leaves the rule out, which is how an update says that the feature's own
  // strings are to stay.
  const auto rules = [](InstanceValue* primary, InstanceValue* cross) {
    std::vector<std::pair<const char*, InstanceValue*>> r = {
        {"Emphasis", Name("Both")}, {"Tolerances", Tolerances()}, {"Body_Type", Name("Sheet")},
        {"Spline_Points?", Truth(false)}};
    if (primary) r.emplace_back("Primary", primary);
    if (cross) r.emplace_back("Cross", cross);
    return r;
  };
  Vorn::IM::Instance* instance = nullptr;
  MeshLink* link = Linked(&Vorn::KLINK_curve_mesh_featFactory::klink_curve_mesh_feat, "wb_curve_mesh",
                          rules(Strings({s1, s2}), Strings({c1, c2})), &instance);
  FEATURE_RECORD* record = Kept(FF_CURVE_MESH_PARMS_cre_klink_feat(1, nullptr, link));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Attr(record, "Emphasis"), "Both");
  // Three primaries, no "Cross": the crosses stay the feature's two.
  const double m0[3] = {0, 30, 40}, m1[3] = {100, 30, 40};
  // Lies at y = 30, halfway between the other two, with its ends on both crosses. It is listed in
  // the middle below, so the primaries run in the order y = 0, 30, 60.
  const StringSpec s3{{Line(m0, m1)}, 0};
  Vorn::IM::Instance* update = nullptr;
  MeshLink* again = Linked(&Vorn::KLINK_curve_mesh_featFactory::klink_curve_mesh_feat, "wb_curve_mesh",
                           rules(Strings({s1, s3, s2}), nullptr), &update);
  EXPECT_EQ(FF_CURVE_MESH_PARMS_cre_klink_feat(0, record, again), record);
  EXPECT_EQ(StringCount(record, "Primary"), 3);
  EXPECT_EQ(StringCount(record, "Cross"), 2);
  // A curve-mesh update with a "Constrained" list for slots the feature
  // does not constrain is rejected.
  Vorn::IM::Instance* constrained = nullptr;
  // Gives neither primaries nor crosses, so the strings stay as they are and the "Constrained"
  // list is the only thing added to the common rules.
  auto r = rules(nullptr, nullptr);
  r.emplace_back("Constrained", List({List({Name("Tangency")})}));
  MeshLink* third = Linked(&Vorn::KLINK_curve_mesh_featFactory::klink_curve_mesh_feat, "wb_curve_mesh", r, &constrained);
  const std::string before = fixtures::dump_all();
  EXPECT_EQ(RaisedBy([&] { FF_CURVE_MESH_PARMS_cre_klink_feat(0, record, third); }).code, KLINK_ERR_rule);
  EXPECT_EQ(fixtures::dump_all(), before);
}

TEST_F(KlinkFeatures, SweptGuidesFromAnInstance) {
  const double b[3] = {60, 30, 0}, b_top[3] = {60, 30, 60};
  const double d[3] = {40, 30, 0}, d_top[3] = {40, 30, 60};
  const StringSpec g1{{Line(b, b_top)}, 0}, g2{{Line(d, d_top)}, 0};
  // Builds new values on each call, because every instance in this test needs a set of its own.
  const auto rules = [&](InstanceValue* guides) {
    std::vector<std::pair<const char*, InstanceValue*>> r = {
        {"Section", Strings({Ring(0)})}, {"Alignment", Name("Parameter")}, {"Tolerances", Tolerances()},
        {"Body_Type", Name("Sheet")}};
    if (guides) r.emplace_back("Guide", guides);
    return r;
  };
  // An empty "Guide" on a creation.
  Vorn::IM::Instance* instance = nullptr;
  Vorn::KLINK_swept_feat* link =
      Linked(&Vorn::KLINK_swept_featFactory::klink_swept_feat, "wb_swept", rules(List({})), &instance);
  const std::string before = fixtures::dump_all();
  // A creation has no earlier guides to fall back on, so the empty list is a rule error here,
  // while the update at the end accepts the same list and keeps the two guides.
  const Raised none = RaisedBy([&] { FF_SWEPT_PARMS_cre_klink_feat(1, nullptr, link); });
  EXPECT_EQ(none.code, KLINK_ERR_rule);
  EXPECT_NE(none.text.find("No Guide Specified"), std::string::npos) << none.text;
  EXPECT_EQ(fixtures::dump_all(), before);
  // Two guides: made, and an update with an empty "Guide" keeps them.
  Vorn::IM::Instance* two = nullptr;
  // The variable is reused, but the earlier link is still in the held list and is deleted at
  // tear-down.
  link = Linked(&Vorn::KLINK_swept_featFactory::klink_swept_feat, "wb_swept", rules(Strings({g1, g2})), &two);
  FEATURE_RECORD* record = Kept(FF_SWEPT_PARMS_cre_klink_feat(1, nullptr, link));
  ASSERT_NE(record, nullptr);
  // A swept record answers the type name "SKIN", unlike the through-curves record, which has a
  // type name of its own.
  EXPECT_STREQ(FREC_ask_type(record), "SKIN");
  EXPECT_EQ(StringCount(record, "Guide"), 2);
  Vorn::IM::Instance* update = nullptr;
  link = Linked(&Vorn::KLINK_swept_featFactory::klink_swept_feat, "wb_swept", rules(List({})), &update);
  EXPECT_EQ(FF_SWEPT_PARMS_cre_klink_feat(0, record, link), record);
  EXPECT_EQ(StringCount(record, "Guide"), 2);
}

}  // namespace
}  // namespace klink
}  // namespace skin_tests
