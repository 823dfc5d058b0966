// The feature methods of the constrained through-curves feature, reached
// through the feature core's dispatch: name, body (suppressed or not, every
// kernel call failing in turn), parents, deleted inputs (a pruned face, a
// lost collector, dumbified), part conversion and the dialog's parents.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "docshape/section.h"
#include "document/update.h"
#include "featurebase/boolean.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "skin_fixture.h"
#include "surfaces/freeform/skin_constr.h"
#include "surfaces/freeform/skin_dialog.h"
#include "vorn/FF_THRU_CURVE_PARMS.h"
#include "vorn/SKIN_CONSTR_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace skin_tests {
namespace {

using C = Vorn::SKIN_CONSTR_feature_parms;
using Vorn::FEATURE_RECORD;

class ConstrainedMethods : public ConstrainedPart {
 protected:
  void SetUp() override {
    ConstrainedPart::SetUp();
    SKIN_CONSTR_init_method();
  }
  // A through-curves feature from the top back edge to a line 40 mm further
  // and 20 mm lower, tangent to the top face.
  FEATURE_RECORD* Create() {
    SKIN_selections_s s{};
    StringSpec far;
    far.curves = {far_line};
    far.flags = CMP_STRING_open;
    const double along[3] = {1, 0, 0};
    FillSelection(s.sections, {Edge("top back", along), far});
    for (CMP_profile_s* p : {&s.guides, &s.spine, &s.orientation, &s.scaling}) CMP_create_cmp_profile(p);
    const Vorn::UString tols[3] = {"0.01", "0.5", "0.01"};
    const Vorn::UString exps[6] = {"0", "0", "0", "0", "0", "0"};
    int params[7] = {1, 1, 2, 3, 0, 0, 0};
    unsigned faces[1] = {entities["top"]};
    int counts[2] = {1, 0}, types[2] = {1, 0};
    double factors[2] = {1.0, 1.0};
    int error = -1;
    unsigned solid = 0;
    FEATURE_RECORD* record = nullptr;
    SKIN_CONSTR_create_frec(3, 0, tols, params, exps, &s.sections, &s.guides, &s.spine, &s.orientation, &s.scaling,
                            0, faces, counts, types, 0, factors, 4, nullptr, &solid, &record, &error);
    skin_free_selections(&s);
    EXPECT_EQ(error, 0);
    if (record) features.push_back(record->GetTag());
    return record;
  }
  static C* Constr(FEATURE_RECORD* record) { return static_cast<C*>(FREC_ask_parms(record)); }
};

TEST_F(ConstrainedMethods, NameAndBodyThroughTheCore) {
  FEATURE_RECORD* record = Create();
  ASSERT_NE(record, nullptr);
  char* name = nullptr;
  EXPECT_EQ(FMI_invoke_ask_name(record, &name), 0);
  EXPECT_STREQ(name, "THRU_CURVE");
  SM_free(name);
  // The body is built, made the tool body, and left where it was made (the
  // record has the identity placement).
  int body = 0;
  ASSERT_EQ(FMI_invoke_create_body(record, 0, &body), 0);
  ASSERT_NE(body, 0);
  EXPECT_EQ(FREC_ask_tool_body(record), body);
  EXPECT_GT(Amount(body), 100 * 40 * 0.99);
  // Suppressed: no body, and no failure.
  SUP_set_suppress_frec(record, 1);
  body = -1;
  EXPECT_EQ(FMI_invoke_create_body(record, 0, &body), 0);
  EXPECT_EQ(body, 0);
  SUP_set_suppress_frec(record, 0);
}

TEST_F(ConstrainedMethods, BodyWithEveryKernelCallFailingInTurn) {
  FEATURE_RECORD* record = Create();
  ASSERT_NE(record, nullptr);
  const int failed = FailEachCall([&] {
    int body = 0;
    return FMI_invoke_create_body(record, 0, &body);
  });
  EXPECT_GT(failed, 0);
}

TEST_F(ConstrainedMethods, ParentsHoldTheConstraintFacesAndCollector) {
  FEATURE_RECORD* record = Create();
  ASSERT_NE(record, nullptr);
  C* p = Constr(record);
  Vorn::ObjectHolder<Vorn::OM::Set> parents(OM_create_tag_set());
  EXPECT_EQ(FMI_invoke_ask_parents(record, 0, parents.get()), 0);
  OM_object_t* face = OM_ask_pointer_elem(p, C::frefAttId, 0);
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), OM_ask_object_tag(face)));
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), OM_ask_tag_elem(p, C::constraint_collectorsAttId, 0)));
}

// A deleted face of a slot whose collector stays is pruned; a deleted
// collector loses the feature an input: the feature goes with it, or
// becomes a body feature without history when the core dumbifies.
TEST_F(ConstrainedMethods, DeletedInputs) {
  struct Case {
    const char* what;
    bool collector;
    bool dumbify;
    bool deleted;
    const char* type;
  } cases[] = {
      {"a face of the slot", false, false, false, "THRU_CURVE"},
      {"the slot's collector", true, false, true, "THRU_CURVE"},
      {"the collector, dumbified", true, true, false, "UNPARAMETERIZED_FEATURE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vorn::UndoMark<UNDO_WB_invisible> mark("Delete links");
    FEATURE_RECORD* record = Create();
    ASSERT_NE(record, nullptr);
    C* p = Constr(record);
    const tag_t collector = OM_ask_tag_elem(p, C::constraint_collectorsAttId, 0);
    const tag_t face = OM_ask_object_tag(OM_ask_pointer_elem(p, C::frefAttId, 0));
    Vorn::ObjectHolder<Vorn::OM::Set> deleted(OM_create_tag_set());
    OM_insert_into_tag_set(deleted.get(), c.collector ? collector : face);
    const bool previous = DELETE_CM_set_dumbify_feature(c.dumbify);
    EXPECT_EQ(FMI_invoke_process_delete_links(record, true, deleted.get()), 0);
    DELETE_CM_set_dumbify_feature(previous);
    EXPECT_EQ(static_cast<bool>(OM_is_member_of_set(deleted.get(), record->GetTag())), c.deleted);
    EXPECT_STREQ(FREC_ask_type(record), c.type);
    if (!c.collector) {
      EXPECT_EQ(OM_vask_array_length(p, C::frefAttId), 0);
      EXPECT_EQ(OM_ask_int_elem(p, C::numfAttId, 0), 0);
    }
  }
}

// Two new-body features from the same curves and the same top face share
// their inputs but depend on each other in nothing: deleting either one,
// in either order, leaves the other with its body and its constraints.
TEST_F(ConstrainedMethods, DeletingOneOfTwoOnTheSameInputsKeepsTheOther) {
  for (int gone : {0, 1}) {
    SCOPED_TRACE(gone);
    Vorn::UndoMark<UNDO_WB_invisible> mark("Two features");
    FEATURE_RECORD* records[2] = {Create(), Create()};
    ASSERT_NE(records[0], nullptr);
    ASSERT_NE(records[1], nullptr);
    FEATURE_RECORD* kept = records[1 - gone];
    const tag_t kept_tag = kept->GetTag(), gone_tag = records[gone]->GetTag();
    const int body = FREC_ask_tool_body(kept);
    ASSERT_EQ(CM_delete_frec(records[gone]), 0);
    UPDATE_do_delete_no_update();
    EXPECT_EQ(TAG_ask_pointer_of_tag(gone_tag), nullptr);
    ASSERT_EQ(TAG_ask_pointer_of_tag(kept_tag), kept) << "the other feature stays";
    EXPECT_STREQ(FREC_ask_type(kept), "THRU_CURVE");
    EXPECT_EQ(FREC_ask_tool_body(kept), body);
    logical alive = false;
    EXPECT_EQ(VX_ENTITY_is(body, &alive), 0);
    EXPECT_TRUE(alive);
    C* p = Constr(kept);
    EXPECT_EQ(OM_ask_int_elem(p, C::numfAttId, 0), 1);
    EXPECT_NE(OM_ask_pointer_elem(p, C::frefAttId, 0), nullptr);
    EXPECT_NE(OM_ask_tag_elem(p, C::constraint_collectorsAttId, 0), 0u);
    EXPECT_EQ(UPDATE_do_update(), 0);
  }
}

TEST_F(ConstrainedMethods, PartConversion) {
  struct Case {
    int part_version;
    int algorithm;
    int expected;
  } cases[] = {{42, 45, 32}, {43, 45, 45}, {42, 39, 39}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.part_version << " " << c.algorithm);
    Vorn::UndoMark<UNDO_WB_invisible> mark("Convert");
    FEATURE_RECORD* record = Create();
    ASSERT_NE(record, nullptr);
    OM_set_byte(Constr(record), Vorn::SKIN_PARMS::algorithm_versionAttId, static_cast<unsigned char>(c.algorithm));
    EXPECT_EQ(FMI_invoke_part_convert(record, c.part_version), 0);
    EXPECT_EQ(Constr(record)->algorithm_version, c.expected);
  }
  // An object of the base class becomes the concrete through-curves class,
  // its constraints moved.
  FEATURE_RECORD* record = Create();
  ASSERT_NE(record, nullptr);
  C* concrete = Constr(record);
  auto* base = static_cast<C*>(CM_create_object(Vorn::SKIN_CONSTR_feature_parmsClassId));
  ASSERT_NE(base, nullptr);
  skin_constr_move_constraints(concrete, base);
  OM_set_pointer(record, FEATURE_RECORD::parmsAttId, base);
  OM_delete_object(concrete);
  const tag_t collector = OM_ask_tag_elem(base, C::constraint_collectorsAttId, 0);
  EXPECT_EQ(FMI_invoke_part_convert(record, 90), 0);
  C* made = Constr(record);
  EXPECT_EQ(OM_ask_object_class(made), Vorn::FF_THRU_CURVE_PARMSClassId);
  EXPECT_EQ(OM_ask_tag_elem(made, C::constraint_collectorsAttId, 0), collector);
  EXPECT_EQ(OM_ask_int_elem(made, C::ctypeAttId, 0), 1);
  EXPECT_EQ(OM_ask_int_elem(made, C::numfAttId, 0), 1);
}

// With section builders the dialog lists them and the constraint
// collector; without, the feature core's own listing stands.
TEST_F(ConstrainedMethods, DialogParentsListTheConstraintCollector) {
  FEATURE_RECORD* record = Create();
  ASSERT_NE(record, nullptr);
  C* p = Constr(record);
  const tag_t collector = OM_ask_tag_elem(p, C::constraint_collectorsAttId, 0);
  CMCP_parent_select_c* parents = nullptr;
  int count = 0;
  EXPECT_EQ(FMI_invoke_ui_parents(record, &parents, &count), 0);
  for (int i = 0; i < count; ++i) EXPECT_STRNE(parents[i].label, "Constraint Face");
  CMCP_free_cmcp_parent_select_array(parents, count);
  parents = nullptr;
  count = 0;
  // A section builder on the first section.
  Vorn::SC_section* builder = Vorn::SC_sectionFactory::object(part, 0.01, 0.01, 0.5);
  ASSERT_NE(builder, nullptr);
  auto* first = static_cast<Vorn::CM_profile*>(OM_ask_pointer_elem(p, C::profileAttId, 0));
  OM_set_array_length(first, Vorn::CM_profile::collectorsAttId, 1);
  OM_set_tag_elem(first, Vorn::CM_profile::collectorsAttId, 0, OM_ask_object_tag(builder));
  EXPECT_EQ(FMI_invoke_ui_parents(record, &parents, &count), 0);
  int found = 0;
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(parents[i].label, "Constraint Face") != 0) continue;
    ++found;
    EXPECT_EQ(parents[i].tag, collector);
    EXPECT_EQ(parents[i].selection[0], 63);
    EXPECT_EQ(parents[i].selection[1], 16);
    EXPECT_EQ(parents[i].selection[2], 1);
    EXPECT_NE(parents[i].partFlag, 3) << "the collector is in the feature's part";
  }
  EXPECT_EQ(found, 1);
  CMCP_free_cmcp_parent_select_array(parents, count);
}

// A copy holds the constraint faces its collectors give, and passes the
// concrete class's copy check.
TEST_F(ConstrainedMethods, CopyKeepsTheConstraints) {
  Vorn::UndoMark<UNDO_WB_invisible> mark("Copy");
  FEATURE_RECORD* record = Create();
  ASSERT_NE(record, nullptr);
  Vorn::CMCP_closure closure;
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(record, &closure, &copy), 0);
  ASSERT_NE(copy, nullptr);
  C* made = Constr(copy);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, Constr(record));
  EXPECT_EQ(OM_ask_object_class(made), Vorn::FF_THRU_CURVE_PARMSClassId);
  EXPECT_EQ(OM_ask_int_elem(made, C::numfAttId, 0), 1);
  EXPECT_EQ(OM_ask_int_elem(made, C::ctypeAttId, 0), 1);
  EXPECT_EQ(OM_ask_pointer_elem(made, C::frefAttId, 0), OM_ask_pointer_elem(Constr(record), C::frefAttId, 0));
}

}  // namespace
}  // namespace skin_tests
