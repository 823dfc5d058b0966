// The face blend parameters: defaults, array and range errors, the version
// lift, identity, expressions and their names, checks and the conversion of
// an old chord length.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afb_part.h"
#include "datum_fixtures.h"
#include "document/exp.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "kernel_fixtures.h"
#include "featurebase/fmi.h"
#include "foundry/check.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_law_rd_ini.h"
#include "vorn/MODL_law.h"
#include "vorn/ModlFeature/AFBParms.h"
#include "vorn/ModlFeature/AFBTrimObject.h"
#include "vorn/ModlFeature/AFBWashoutObject.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::ModlFeature::AFBParms;
using Vorn::ModlFeature::AFBTrimObject;
using Vorn::ModlFeature::AFBWashoutObject;

// Fixture for the parameter tests. Parms() and Exp() are inherited from AfbPart; the helpers here
// add sub-objects, two-point laws and the capture of raised error codes. A test works on the
// parameter object directly or, when it needs the feature's entry points, takes the record through
// Parms(&r) and calls the FMI_invoke functions on it.
class AfbParmsTest : public afbtest::AfbPart {
 protected:
  // Creates the object by its class id and casts it to T. An object that a test does not hand to a
  // parameter object has to be deleted by that test.
  template <class T>
  T* Sub() {
    return Vorn::OM::ObjectAs<T>(CM_create_object(T::ThisClassId));
  }
  // A two-point linear law over the expressions.
  Vorn::MODL_law* Law(Vorn::EXP_expression* a, Vorn::EXP_expression* b) {
    // The two arrays run in parallel: values[i] is the current value of exps[i], read once before
    // the law is built.
    Vorn::EXP_expression* exps[2] = {a, b};
    const double values[2] = {EXP_ask_value_of_exp(a), EXP_ask_value_of_exp(b)};
    int error = 0;
    Vorn::MODL_law* law = MODL_law_mk_smp_pm(2, exps, values, &error);
    EXPECT_EQ(error, 0);
    return law;
  }
  // Raises the code, or fails the test.
  template <class F>
  int RaisedCode(F&& f) {
    // Only the foundry exception is caught, so another exception type still escapes and fails the
    // test. The code is copied out before endHandling() finishes with the exception. If nothing is
    // raised, the failure is recorded and 0 returned, and the test goes on.
    try {
      f();
    } catch (Vorn::Error::Exception& e) {  // the raised code is what the test reads
      const int code = e.askCode();
      e.endHandling();
      return code;
    }
    ADD_FAILURE() << "nothing raised";
    return 0;
  }
};

TEST_F(AfbParmsTest, NewObjectsHoldTheirTableDefaults) {
  AFBParms* p = Parms();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetUDegree(), 5);
  EXPECT_EQ(p->GetVDegree(), 5);
  EXPECT_FALSE(p->GetIsDerivedFrec());
  EXPECT_EQ(p->GetMaxTrackIndex(), 0);
  EXPECT_EQ(p->GetAlgorithmVersion(), 0);
  EXPECT_EQ(p->GetNumLeftFaces(), 0);
  EXPECT_EQ(p->GetNumRightFaces(), 0);
  EXPECT_EQ(p->GetNumTools(), 0);
  EXPECT_FALSE(p->is_a_meta_feature());
  AFBTrimObject* t = Sub<AFBTrimObject>();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->GetUseFaceCapBlend());
  EXPECT_TRUE(t->GetUsePlaneCapBlend());
  EXPECT_FALSE(t->GetReverseTrimDirection());
  AFBWashoutObject* w = Sub<AFBWashoutObject>();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->GetCreateWashout());
  EXPECT_EQ(w->GetStartPosition(), 0.0);
  EXPECT_EQ(w->GetEndPosition(), 0.0);
  // Neither object was attached to p, so the test deletes both itself.
  OM_delete_object(t);
  OM_delete_object(w);
}

TEST_F(AfbParmsTest, IndexPastTheEndRaisesAndTheLastTrimObjectReads) {
  AFBParms* p = Parms();
  ASSERT_NE(p, nullptr);
  // A new parameter object has no right faces or tools, so index 0 is already one past the end.
  EXPECT_EQ(RaisedCode([&] { p->GetRightFace(0); }), FOUNDRY_ERR_INDEX_RANGE);
  EXPECT_EQ(RaisedCode([&] { p->GetTool(0); }), FOUNDRY_ERR_INDEX_RANGE);
  AFBTrimObject* a = Sub<AFBTrimObject>();
  AFBTrimObject* b = Sub<AFBTrimObject>();
  // Filling index 0 and then 1 makes the count 2. The last valid index is therefore 1, while 2 and
  // -1 both raise.
  p->SetTrimObject(0, a);
  p->SetTrimObject(1, b);
  const int n = p->GetNumberOfTrimObjects();
  ASSERT_EQ(n, 2);
  EXPECT_EQ(p->GetTrimObject(n - 1), b);
  EXPECT_EQ(RaisedCode([&] { p->GetTrimObject(n); }), FOUNDRY_ERR_INDEX_RANGE);
  EXPECT_EQ(RaisedCode([&] { p->GetTrimObject(-1); }), FOUNDRY_ERR_INDEX_RANGE);
}

TEST_F(AfbParmsTest, ATrackIndexBelowZeroRaisesAndKeepsTheStoredOne) {
  AFBParms* p = Parms();
  ASSERT_NE(p, nullptr);
  p->SetMaxTrackIndex(7);
  // The range check has to come before the store: after the raise, the 7 set above must still be
  // there.
  EXPECT_EQ(RaisedCode([&] { p->SetMaxTrackIndex(-1); }), FOUNDRY_ERR_ATTRIBUTE_RANGE);
  EXPECT_EQ(p->GetMaxTrackIndex(), 7);
}

TEST_F(AfbParmsTest, VersionsBelowTheCurrentOneAreLifted) {
  AFBParms* p = Parms();
  ASSERT_NE(p, nullptr);
  // 90 is the floor. 89 and 90 test both sides of it, while 95 and 200 show that a higher version
  // is not pulled down. 200 would turn negative in a signed char, so it also guards the unsigned
  // comparison.
  const struct {
    unsigned char stored, after;
  } cases[] = {{0, 90}, {60, 90}, {89, 90}, {90, 90}, {95, 95}, {200, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.stored));
    p->SetAlgorithmVersion(c.stored);
    // The result is true even when the stored version was already high enough, so it does not tell
    // whether anything changed.
    EXPECT_TRUE(p->UpdateParmsVersion());
    EXPECT_EQ(p->GetAlgorithmVersion(), c.after);
  }
}

TEST_F(AfbParmsTest, IdentityOfTheFamily) {
  FEATURE_RECORD* r = nullptr;
  AFBParms* p = Parms(&r);
  ASSERT_NE(p, nullptr);
  char* name = nullptr;
  EXPECT_EQ(FMI_invoke_ask_name(r, &name), 0);
  EXPECT_STREQ(name, "AESTHETIC_BLEND");
  // The name and the journal name are handed over to the caller and freed with SM_free; the icon
  // is a const string and is left alone.
  SM_free(name);
  char* journal = p->ask_journal_class_name();
  EXPECT_STREQ(journal, "Features.AestheticFaceBlend");
  SM_free(journal);
  const char* icon = nullptr;
  p->ask_icon(&icon);
  EXPECT_STREQ(icon, "aesthetic_face_blend");
  int body = 7;
  EXPECT_EQ(FMI_invoke_create_body(r, 2, &body), 0);
  Vorn::OM::Set* set = OM_create_tag_set();
  EXPECT_EQ(p->GetParents(nullptr, 0, set), 670314);
  OM_delete_object(set);
}

// Parallel lists: names[i] labels exps[i], in the order the feature reports them.
struct Named {
  std::vector<std::string> names;
  std::vector<Vorn::EXP_expression*> exps;
};

Named AskExps(FEATURE_RECORD* r) {
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int n = 0;
  EXPECT_EQ(FMI_invoke_ask_exps_as_class(r, AFBParms::ThisClassId, &exps, &names, &n), 0);
  Named out;
  for (int i = 0; i < n; ++i) {
    out.names.emplace_back(names[i]);
    out.exps.push_back(exps[i]);
    // The text has been copied into out, so the returned string can go. Each name and both arrays
    // are freed, but not the expressions, which the caller still compares by pointer.
    SM_free(names[i]);
  }
  SM_free(names);
  SM_free(exps);
  return out;
}

TEST_F(AfbParmsTest, ExpressionsAreNamedByGroupAndVersion) {
  FEATURE_RECORD* r = nullptr;
  AFBParms* p = Parms(&r);
  ASSERT_NE(p, nullptr);
  p->SetBaseRadiusLawParms(Law(Exp("5"), Exp("10")));
  p->SetCenterChordLengthLawParms(Law(Exp("1"), Exp("2")));
  Vorn::EXP_expression* chord = Exp("3.5");
  p->SetChordLength(chord);
  p->SetStartTangentMagnitude(Exp("1.5"));
  p->SetEndTangentMagnitude(Exp("2.5"));
  AFBWashoutObject* start = Sub<AFBWashoutObject>();
  start->SetCreateWashout(true);
  start->SetScalingFactor(Exp("0.5"));
  p->SetStartWashout(start);
  AFBWashoutObject* end = Sub<AFBWashoutObject>();
  end->SetScalingFactor(Exp("0.7"));  // not made: not listed
  p->SetEndWashout(end);

  // The feature stays the same between the two queries and only the version changes. At 90 the two
  // tangent magnitudes are listed and the chord length is left out; at 80 it is the other way
  // round. The center chord length law appears as "Center Radius" in both.
  p->SetAlgorithmVersion(90);
  Named now = AskExps(r);
  EXPECT_EQ(now.names, (std::vector<std::string>{"Base Radius 1", "Base Radius 2", "Center Radius 1",
                                                 "Center Radius 2", "Start Tangent Magnitude",
                                                 "End Tangent Magnitude", "Start Washout Scaling"}));
  p->SetAlgorithmVersion(80);
  Named old = AskExps(r);
  EXPECT_EQ(old.names, (std::vector<std::string>{"Base Radius 1", "Base Radius 2", "Chord Length",
                                                 "Center Radius 1", "Center Radius 2", "Start Washout Scaling"}));
  ASSERT_EQ(old.exps.size(), 6u);
  EXPECT_EQ(old.exps[2], chord);
}

TEST_F(AfbParmsTest, ChecksNameWhatTheAlignmentDoesNotNeed) {
  FEATURE_RECORD* r = nullptr;
  AFBParms* p = Parms(&r);
  ASSERT_NE(p, nullptr);
  // Runs the check with a fresh control each time and returns every message as severity and text.
  // Comparing the whole list means an unexpected extra message fails the test too.
  auto messages = [&] {
    Vorn::OM::OM_check_control_s control;
    EXPECT_EQ(FMI_invoke_check(r, &control), 0);
    std::vector<std::pair<int, std::string>> out;
    for (const auto& m : control.messages) out.emplace_back(m.severity, m.text);
    return out;
  };
  using Messages = std::vector<std::pair<int, std::string>>;
  // This case must come before SetSmartVector, because it depends on the vector still being unset.
  // Once set, the vector is what methods 0 and 1 report as not needed, with severity 4 instead of
  // 5.
  p->SetSectionAlignmentMethod(2);
  EXPECT_EQ(messages(), (Messages{{5, "No vector for vector alignment method."}}));
  const tag_t vector = Exp("1")->GetTag();  // any live object stands for the direction here
  p->SetSmartVector(vector);
  p->SetSectionAlignmentMethod(0);
  EXPECT_EQ(messages(), (Messages{{4, "AFBParms::m_smartVector is not needed for Rolling Ball Alignment."}}));
  p->SetSectionAlignmentMethod(1);
  EXPECT_EQ(messages(), (Messages{{4, "AFBParms::m_smartVector is not needed for Spine Curve Alignment."}}));
}

// An old part's constant chord length becomes the constant law of that
// length (the two-point law running to 0 would taper the chord away).
TEST_F(AfbParmsTest, OldChordLengthBecomesItsConstantLaw) {
  FEATURE_RECORD* r = nullptr;
  AFBParms* p = Parms(&r);
  ASSERT_NE(p, nullptr);
  Vorn::EXP_expression* chord = Exp("3.5");
  p->SetTangentLineMethod(1);
  p->SetChordLength(chord);
  // 49 has to be tried before 48, since the conversion at 48 clears the chord length that the
  // first check reads.
  EXPECT_EQ(FMI_invoke_part_convert(r, 49), 0);  // new enough: nothing changes
  EXPECT_EQ(p->GetChordLength(), chord);
  EXPECT_EQ(p->GetChordLengthLawParms(), nullptr);
  EXPECT_EQ(FMI_invoke_part_convert(r, 48), 0);
  EXPECT_EQ(p->GetChordLength(), nullptr);
  Vorn::MODL_law* law = p->GetChordLengthLawParms();
  ASSERT_NE(law, nullptr);
  int type = -1;
  Vorn::EXP_expression* exps[4] = {};
  double values[4] = {};
  MODL_law_read_pm_type(law, &type, exps, values);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(values[0], 3.5);
  EXPECT_EQ(values[1], 3.5);
  // The law holds the same expression object, not a new one with an equal value.
  EXPECT_EQ(exps[0], chord);
  // The radius method keeps its chord length.
  FEATURE_RECORD* r2 = nullptr;
  // q is not given tangent line method 1. Version 10 is well below 49, so it is the method and not
  // the version that keeps the chord length here.
  AFBParms* q = Parms(&r2);
  q->SetChordLength(chord);
  EXPECT_EQ(FMI_invoke_part_convert(r2, 10), 0);
  EXPECT_EQ(q->GetChordLength(), chord);
}

// The bodies of the wall faces after the first become the tools of a
// feature that sews all faces, each once (walls on A, B, A, C: B and C).
TEST_F(AfbParmsTest, WallBodiesAfterTheFirstAreTheToolsOfASewingFeature) {
  FEATURE_RECORD* r = nullptr;
  AFBParms* p = Parms(&r);
  ASSERT_NE(p, nullptr);
  std::vector<fixtures::KernelBody> blocks;
  std::vector<Vorn::BREF*> brefs;
  for (int i = 0; i < 3; ++i) {
    blocks.push_back(fixtures::make_block(10 + i, 10, 10));
    Vorn::BREF* b = BREF_create_bref();
    ASSERT_NE(b, nullptr);
    // Ties each reference to its block's body. This must be done before SetToolBrefs, whose result
    // is compared with these same pointers.
    BREF_set_kvtag_of_bref(b, blocks.back().body);
    brefs.push_back(b);
  }
  auto fref = [&](int block, const char* face) { return FREF_ask_fref_of_face(blocks[block].face(face)); };
  // Left faces are read before right ones, giving A, B, A, C. A comes first and is left out, its
  // second appearance adds nothing, and B and C remain as tools 0 and 1.
  p->SetLeftFace(0, fref(0, "top"));
  p->SetLeftFace(1, fref(1, "top"));
  p->SetRightFace(0, fref(0, "front"));
  p->SetRightFace(1, fref(2, "front"));
  p->SetSewAllFaces(true);
  p->SetToolBrefs(r, false);
  ASSERT_EQ(p->GetNumTools(), 2);
  EXPECT_EQ(p->GetTool(0), brefs[1]);
  EXPECT_EQ(p->GetTool(1), brefs[2]);
  EXPECT_TRUE(p->is_a_meta_feature());
  Vorn::BREF** tools = nullptr;
  EXPECT_EQ(p->ask_tool_brefs_of_meta_frec(&tools), 2);
  // Only the returned array is freed; the references in it are still held by the parameters.
  SM_free(tools);
  p->SetSewAllFaces(false);
  // The tool list is rebuilt on each call, so the two tools from the sewing case must be gone and
  // not merely left unused.
  p->SetToolBrefs(r, false);
  EXPECT_EQ(p->GetNumTools(), 0);
}

}  // namespace
