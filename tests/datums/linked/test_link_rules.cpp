// Linked datums made or edited from rule-language links, and linked datums
// that a part-module transfer brings back.

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "datums/datum_extract.h"
#include "datums/datum_extract_features.h"
#include "datums/datum_extract_kbe.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "kelp/klink.h"
#include "linked_fixture.h"
#include "curves/common/part_module_utils.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/DATUM_extract_parms.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

namespace linkedtest {
namespace {

using Vorn::FEATURE_RECORD;

// Drives linked datum records from rule-language links and through a part-module transfer. A link
// joins a rule instance to a record; the create function for planes or axes carries the rule
// values over to the record, and the logged calls show when the linking service was asked. The
// transfer tests add a fake utility object to the run-time registry, and its answer decides
// whether a linked plane becomes an ordinary constraint datum plane. Both the call log and the
// registry are shared state, so they have to be cleared at the right moments.
class LinkRules : public LinkedFeatureTest {
 protected:
  // The names of the rule-language calls since the last clear.
  static std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const Vorn::Kelp::Call& c : KLINK_TEST_ask_calls()) names.push_back(c.name);
    return names;
  }
  // Goes through the whole log so that the last match wins. Null means that no linking call was
  // logged, which the caller must check before using the result.
  static const Vorn::Kelp::Call* LastLinkingCall() {
    const Vorn::Kelp::Call* last = nullptr;
    for (const Vorn::Kelp::Call& c : KLINK_TEST_ask_calls())
      if (c.name == "TETHRA_create_for_klink2") last = &c;
    return last;
  }
};

// Creation (mode 1) asks the linking service first, editing (any other mode)
// last; either way the instance's "Suppress?" reaches the record.
TEST_F(LinkRules, RuleValuesReachTheRecordInBothModes) {
  struct Case {
    int mode;
    bool plane;
    bool linkingFirst;
  } cases[] = {{1, true, true}, {0, true, false}, {1, false, true}, {2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    FEATURE_RECORD* record = c.plane ? DATUM_plane_extract_create(LinkedCopy(Plane(kOrigin, kZ)))
                                     : DATUM_axis_extract_create(LinkedCopy(Axis(kStart, kEnd)));
    ASSERT_NE(record, nullptr);
    Vorn::IM::Instance* instance = Vorn::IM::Instance::Create(c.plane ? "wb_extract_datum_plane" : "wb_extract_datum_axis");
    instance->SetRuleValue("Suppress?", Vorn::IM::BooleanInstanceValue::Create(true));
    FEATURE_RECORD* filled = nullptr;
    // Building the record may log calls of its own. Clearing here keeps them out, so that the
    // first and last names belong to the link and the create call.
    KLINK_TEST_clear_calls();
    if (c.plane) {
      auto* link = Vorn::KLINK_extract_dplaneFactory::klink(instance, record);
      filled = KLINK_extract_dplane_create(c.mode, record, link);
      OM_delete_object(link);
    } else {
      auto* link = Vorn::KLINK_extract_daxisFactory::klink(instance, record);
      filled = KLINK_extract_daxis_create(c.mode, record, link);
      OM_delete_object(link);
    }
    EXPECT_EQ(filled, record);
    EXPECT_TRUE(SUP_is_feature_actually_suppressed(record));
    EXPECT_EQ(RM_ask_sleep_state(FREC_ask_body_eid_p(record)), 1);
    std::vector<std::string> names = CallNames();
    // front() and back() are undefined on an empty vector, so this has to stop the test.
    ASSERT_FALSE(names.empty());
    // Together these two checks also demand more than one logged call: with a single entry, front
    // and back would be the same and one of the expectations would fail.
    EXPECT_EQ(names.front() == "TETHRA_create_for_klink2", c.linkingFirst);
    EXPECT_EQ(names.back() == "TETHRA_create_for_klink2", !c.linkingFirst);
    const Vorn::Kelp::Call* linking = LastLinkingCall();
    ASSERT_NE(linking, nullptr);
    // The linking service receives the mode and then the kind of datum. A mode other than 1 goes
    // out as 0, so the case with mode 2 expects 0 as its first token.
    const std::vector<unsigned> modeAndKind = {c.linkingFirst ? 1u : 0u, unsigned(TETHRA_create_linked_datum)};
    EXPECT_EQ(linking->tokens, modeAndKind);
    OM_delete_object(instance);
  }
}

// The links are crossed on purpose: the plane link holds the axis record and the reverse. The
// instance asks for suppression, so a record that stays unsuppressed shows that the refusal came
// before any rule value was applied. A null record is refused in the same way, by a null result.
TEST_F(LinkRules, RecordsOfAnotherKindAreRefused) {
  FEATURE_RECORD* plane = DATUM_plane_extract_create(LinkedCopy(Plane(kOrigin, kZ)));
  FEATURE_RECORD* axis = DATUM_axis_extract_create(LinkedCopy(Axis(kStart, kEnd)));
  Vorn::IM::Instance* instance = Vorn::IM::Instance::Create("wb_extract_datum_plane");
  instance->SetRuleValue("Suppress?", Vorn::IM::BooleanInstanceValue::Create(true));
  auto* planeLink = Vorn::KLINK_extract_dplaneFactory::klink(instance, axis);
  auto* axisLink = Vorn::KLINK_extract_daxisFactory::klink(instance, plane);
  EXPECT_EQ(KLINK_extract_dplane_create(0, axis, planeLink), nullptr);
  EXPECT_EQ(KLINK_extract_daxis_create(1, plane, axisLink), nullptr);
  EXPECT_EQ(KLINK_extract_dplane_create(1, nullptr, planeLink), nullptr);
  EXPECT_FALSE(SUP_is_feature_suppressed(plane));
  EXPECT_FALSE(SUP_is_feature_suppressed(axis));
  OM_delete_object(planeLink);
  OM_delete_object(axisLink);
  OM_delete_object(instance);
}

TEST_F(LinkRules, RefusedValuesAndMissingInstancesRaise) {
  FEATURE_RECORD* record = DATUM_plane_extract_create(LinkedCopy(Plane(kOrigin, kZ)));
  Vorn::IM::Instance* instance = Vorn::IM::Instance::Create("wb_extract_datum_plane");
  // The rule expects a logical, and an integer is not converted, even though 1 would read as true.
  instance->SetRuleValue("Suppress?", Vorn::IM::IntegerInstanceValue::Create(1));
  auto* link = Vorn::KLINK_extract_dplaneFactory::klink(instance, record);
  try {
    KLINK_extract_dplane_create(0, record, link);
    ADD_FAILURE() << "a number for a logical rule was taken";
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), KLINK_ERR_bad_value);
  }
  // The exception must leave the record as it was, not half updated.
  EXPECT_FALSE(SUP_is_feature_suppressed(record));
  OM_delete_object(link);

  // A link without an instance: nothing to read, unless checking.
  auto* bare = Vorn::KLINK_extract_dplaneFactory::klink(nullptr, record);
  EXPECT_EQ(KLINK_extract_dplane_create(0, record, bare), record);
  const int saved = MACH__checking_level;
  // The checking level is global, so it is restored below. EXPECT_THROW catches whatever the call
  // throws, which means the restoring line is reached in either case.
  MACH__checking_level = 1;
  EXPECT_THROW(KLINK_extract_dplane_create(0, record, bare), Vorn::Error::Exception);
  MACH__checking_level = saved;
  OM_delete_object(bare);
  OM_delete_object(instance);
}

// The part-module utilities the document host registers at run time.
class FakePartModuleUtils : public Vorn::ModlFeature::IPartModuleUtils {
 public:
  // Keeps the arguments and counts the calls, so a test can tell "asked and refused" from "not
  // asked at all".
  bool IsRepatriated(Vorn::OM::Object* top, Vorn::OM::Object* target) override {
    ++calls;
    lastTop = top;
    lastTarget = target;
    return answer;
  }
  bool answer = true;
  int calls = 0;
  Vorn::OM::Object* lastTop = nullptr;
  Vorn::OM::Object* lastTarget = nullptr;
};

class PartModuleRepatriation : public LinkRules {
 protected:
  void SetUp() override {
    LinkRules::SetUp();
    // The registry entry is found by library name and this key; registering and unregistering must
    // use the same pair.
    key = typeid(Vorn::ModlFeature::IPartModuleUtils).name();
  }
  void TearDown() override {
    // The registry holds a pointer to utils, a member of this fixture, so the entry has to go
    // before the fixture is destroyed.
    Vorn::System::LibraryCallbackRegistrant::UnregisterInterface("libdochost", key.c_str());
    LinkRules::TearDown();
  }
  void Register() {
    Vorn::System::LibraryCallbackRegistrant::RegisterInterface(
        "libdochost", key.c_str(), static_cast<Vorn::ModlFeature::IPartModuleUtils*>(&utils));
  }
  // A link from the part module to a plane that a constraint datum feature owns.
  FEATURE_RECORD* ModuleLink(bool fromPartModule) {
    tag_t source = Plane(kOrigin, kZ);
    ConstraintPlane(source);
    FEATURE_RECORD* link = DATUM_plane_extract_create(LinkedCopy(source));
    ParmsOf(link)->SetFromPartModule(fromPartModule);
    return link;
  }
  std::string key;
  FakePartModuleUtils utils;
};

// The module is asked only when it is registered, the link comes from the part module, the mode is
// 1 and there is a target. Any one of these missing gives zero calls. A negative answer gives one
// call and leaves the link as it was.
TEST_F(PartModuleRepatriation, OnlyWhenTheModuleSaysSo) {
  struct Case {
    const char* name;
    bool registered, answer, fromPartModule;
    int mode;
    bool target;
    int calls;
    bool repatriated;
  } cases[] = {
      {"repatriated", true, true, true, 1, true, 1, true},
      {"module absent", false, true, true, 1, true, 0, false},
      {"module says no", true, false, true, 1, true, 1, false},
      {"not from the part module", true, true, false, 1, true, 0, false},
      {"other transfer", true, true, true, 2, true, 0, false},
      {"no target", true, true, true, 1, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.registered) Register();
    // Assigning a new value resets the counters in place; the object keeps its address, so the
    // pointer registered just above remains valid.
    utils = FakePartModuleUtils{};
    utils.answer = c.answer;
    FEATURE_RECORD* link = ModuleLink(c.fromPartModule);
    Vorn::PartModule_xfer_s xfer;
    xfer.mode = c.mode;
    xfer.target = c.target ? OM_ask_object_tag(link) : NULL_TAG;
    // Asked before the transfer, because a repatriated record ends up with parameters of another
    // class.
    OM_object_t* top = OM_ask_top_object(ParmsOf(link));
    DATUM_extract_fixup_part_module_xfer(ParmsOf(link), &xfer);
    EXPECT_EQ(utils.calls, c.calls);
    if (c.calls) {
      EXPECT_EQ(utils.lastTop, top);
      EXPECT_EQ(utils.lastTarget, TAG_ask_pointer_of_tag(xfer.target));
    }
    EXPECT_STREQ(FREC_ask_type(link), c.repatriated ? "DATUM_PLANE" : "EXTRACT_DATUM_PLANE");
    EXPECT_EQ(DATUM_is_plane_extract(link), !c.repatriated);
    if (c.repatriated) {
      EXPECT_TRUE(OM_is_subclass(OM_ask_object_class(FREC_ask_parms(link)), Vorn::DPLANE_CONSTR_PARMSClassId));
      EXPECT_EQ(RM_ask_got_dumb_state(FREC_ask_body_eid_p(link)), 0);
    }
    // Without this the "module absent" case would still find the module registered by the case
    // before it. The call also runs when nothing was registered, so a missing entry has to be
    // accepted.
    Vorn::System::LibraryCallbackRegistrant::UnregisterInterface("libdochost", key.c_str());
  }
  // Null parameters together with a null transfer must be accepted without a crash.
  DATUM_extract_fixup_part_module_xfer(nullptr, nullptr);
}

}  // namespace
}  // namespace linkedtest
