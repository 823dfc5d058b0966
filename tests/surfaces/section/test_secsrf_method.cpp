// The section surface feature methods: expressions with their names, the
// check's messages, the part conversion of older parts and of kind 26, the
// swoop's frame under a transform, deletion links and the roll-back answer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "featurebase/fmi.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "laws/modl_law_rd_ini.h"
#include "secsrf_fixture.h"
#include "surfaces/section/secsrf_create.h"
#include "vorn/SFLANGE_feature_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::SECSRF_feature_parms;

namespace {

// Builds section records of chosen kinds, sets their parameters by attribute id and drives the
// feature methods through the FMI_invoke calls. SetUp runs SECSRF_init_method once the base
// fixture stands, before a test invokes a method. Two helpers turn what a method returns into
// plain string vectors, so a test compares names or messages, and their order, in one expectation.
// The other tests read the outcome back from the parameter object or from the set handed to the
// call.
class SectionMethods : public secsrf_test::SectionPart {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp doesn't stop this function by itself; the macro returns
    // here, so the methods aren't initialised on a half-built part.
    ASSERT_NO_FATAL_FAILURE(secsrf_test::SectionPart::SetUp());
    SECSRF_init_method();
  }
  // The call hands back two parallel arrays. The name strings and both arrays are freed here,
  // while the expressions are left alone because they still belong to the part.
  std::vector<std::string> Names(FEATURE_RECORD* r) {
    Vorn::EXP_expression** exps = nullptr;
    char** names = nullptr;
    int n = 0;
    EXPECT_EQ(FMI_invoke_ask_exps_as_class(r, SECSRF_feature_parms::ThisClassId, &exps, &names, &n), 0);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(names[i]);
      SM_free(names[i]);
    }
    SM_free(names);
    SM_free(exps);
    return out;
  }
  // Messages carry the record's address, which changes from run to run. The address is printed
  // with the same %p format and its first occurrence in a message replaced by R, so the expected
  // texts can be literals with &R.
  std::vector<std::string> Messages(FEATURE_RECORD* r, int* code) {
    Vorn::OM::OM_check_control_s control;
    *code = FMI_invoke_check(r, &control);
    std::vector<std::string> out;
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(r));
    for (const auto& m : control.messages) {
      std::string text = m.text;
      const size_t at = text.find(address);
      if (at != std::string::npos) text.replace(at, std::strlen(address), "R");
      out.push_back(text);
    }
    return out;
  }
};

TEST_F(SectionMethods, ExpressionNames) {
  FEATURE_RECORD* r = Record(5);
  Vorn::OM::SetReferencedObject(Parms(r), SECSRF_feature_parms::tolerance_expAttId, Exp("0.01"));
  OM_set_int(Parms(r), SECSRF_feature_parms::rho_defn_methodAttId, 1);
  SetRho(r, "0.3");
  EXPECT_EQ(Names(r), (std::vector<std::string>{"Tolerance", "Constant rho"}));
  FEATURE_RECORD* e = Record(25);
  Vorn::EXP_expression* exps[2] = {Exp("10"), Exp("10")};
  double values[4] = {10, 10, 0, 0};
  int error = -1;
  Vorn::MODL_law* law = MODL_law_mk_smp_pm(1, exps, values, &error);
  ASSERT_EQ(error, 0);
  Vorn::OM::SetReferencedSubObject(Parms(e), SECSRF_feature_parms::radius_law_parmAttId, law);
  const std::vector<std::string> names = Names(e);
  ASSERT_FALSE(names.empty());
  // rfind with start position 0 can match only at the front, so this is a prefix test; the rest of
  // the name is left open.
  EXPECT_EQ(names[0].rfind("Length Law: ", 0), 0u) << names[0];
}

TEST_F(SectionMethods, CheckMessages) {
  FEATURE_RECORD* r = Record(7);
  SetCurves(r, 2);
  SetSpine(r);
  int code = -1;
  EXPECT_EQ(Messages(r, &code),
            (std::vector<std::string>{"SECSRF record &R control count does NOT match its create method 7"}));
  // A control count mismatch is reported as a message only: the check still returns 0, so a caller
  // has to read the messages too.
  EXPECT_EQ(code, 0);
  FEATURE_RECORD* f = Record(10);
  SetCurves(f, 2);
  SetSpine(f);
  SetFaces(f, 1, {"top"});
  OM_set_int(Parms(f), SECSRF_feature_parms::rho_defn_methodAttId, 1);
  EXPECT_EQ(Messages(f, &code),
            (std::vector<std::string>{"Feature record &R Tangent Faces 2 is NULL",
                                      "CONSTANT RHO SECSRF record &R does NOT have a CONSTANT RHO"}));
}

TEST_F(SectionMethods, PartConversion) {
  Block();
  FEATURE_RECORD* flange = Record(17);
  // The face goes into the single-valued attribute. Conversion must move it to element 0 of the
  // array attribute and leave the old field null.
  Vorn::OM::SetReferencedObject(Parms(flange), SECSRF_feature_parms::tangent_face_1AttId, block.face("top"));
  EXPECT_EQ(FMI_invoke_part_convert(flange, 31), 0);
  SECSRF_feature_parms* p = Parms(flange);
  ASSERT_EQ(OM_vask_array_length(p, SECSRF_feature_parms::tangent_faces_1AttId), 1);
  EXPECT_EQ(OM_ask_pointer_elem(p, SECSRF_feature_parms::tangent_faces_1AttId, 0), block.face("top"));
  EXPECT_EQ(p->tangent_face_1, nullptr);
  FEATURE_RECORD* silhouette = Record(26);
  EXPECT_EQ(FMI_invoke_part_convert(silhouette, 90), 0);
  // The parameters are asked from the record again because converting kind 26 changes their class.
  EXPECT_TRUE(OM_is_subclass(OM_ask_object_class(FREC_ask_parms(silhouette)), Vorn::SFLANGE_feature_parms::ThisClassId));
}

// A quarter turn about z and a move of 10 along x: the swoop's frame point
// moves, its directions turn and stay unit.
TEST_F(SectionMethods, SwoopFrameTransformed) {
  FEATURE_RECORD* r = Record(23);
  SECSRF_feature_parms* p = Parms(r);
  const double frame[12] = {1, 2, 3, 2, 0, 0, 0, 1, 0, 0, 0, 1};
  OM_vset_array_length(p, SECSRF_feature_parms::r_valuesAttId, 39, 0);
  for (int i = 0; i < 12; ++i) OM_set_real_elem(p, SECSRF_feature_parms::r_valuesAttId, i, frame[i]);
  // Row-major, with the move in the last column: x' = 10 - y, y' = x. The point (1, 2, 3) goes to
  // (8, 1, 3); the direction (2, 0, 0) turns to (0, 2, 0) and is scaled to (0, 1, 0), without the
  // move.
  double m[16] = {0, -1, 0, 10, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(FMI_invoke_transform_geometry(false, r, m), 0);
  const double expected[12] = {8, 1, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(OM_ask_real_elem(p, SECSRF_feature_parms::r_valuesAttId, i), expected[i], 1e-12) << i;
}

TEST_F(SectionMethods, DeletingTheOnlyFaceDeletesTheFeature) {
  FEATURE_RECORD* r = Record(10);
  SetCurves(r, 2);
  SetFaces(r, 1, {"top"});
  SetFaces(r, 2, {"front"});
  Vorn::ObjectHolder<Vorn::OM::Set> deleted(OM_create_tag_set());
  // The set is both input and output. While it is empty the record stays out; once the top face,
  // the only member of face set 1, is in it, the same call adds the record.
  EXPECT_EQ(FMI_invoke_process_delete_links(r, false, deleted.get()), 0);
  EXPECT_FALSE(deleted->IsMember(r));
  deleted->Insert(block.face("top"));
  EXPECT_EQ(FMI_invoke_process_delete_links(r, false, deleted.get()), 0);
  EXPECT_TRUE(deleted->IsMember(r));
  EXPECT_FALSE(SECSRF_should_rollback_to_previous_state(Record(16)));
  EXPECT_TRUE(SECSRF_should_rollback_to_previous_state(r));
}

}  // namespace
