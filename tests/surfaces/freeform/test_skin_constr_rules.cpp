// Constraint collectors of the through-curves feature made from face-list
// rules: created from the selected faces, edited in place (the rules or the
// inputs replaced, whichever the collector was built from) and undone,
// following the face of the rule's entity on update, made from the stored
// faces of older parts, and read back by a second process.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "fixtures/feature_fixtures.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "skin_fixture.h"
#include "surfaces/freeform/skin_constr.h"
#include "vorn/FF_THRU_CURVE_PARMS.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace skin_tests {
namespace {

using C = Vorn::SKIN_CONSTR_feature_parms;
using Vorn::FEATURE_RECORD;

constexpr char kReadBackFile[] = "BRENFOLD_CONSTR_RULES_FILE";
constexpr double kAlongEdge[3] = {1, 0, 0}, kZ[3] = {0, 0, 1};

Vorn::SC_collector* CollectorOf(tag_t tag) {
  return static_cast<Vorn::SC_collector*>(static_cast<OM_object_t*>(TAG_ask_pointer_of_tag(tag)));
}

// What a collector holds: its rules and inputs, and what it answers.
struct Held {
  std::vector<Vorn::SC_rule*> rules;
  std::vector<tag_t> inputs;
  std::vector<OM_object_t*> faces;
};
Held HeldBy(tag_t tag) {
  Held h;
  Vorn::SC_collector* c = CollectorOf(tag);
  if (!c) return h;
  int n = 0;
  Vorn::PoolArray<Vorn::SC_rule*> rules;
  EXPECT_EQ(SC_collector_ask_rules(c, &n, rules.out()), 0);
  for (int i = 0; i < n; ++i) h.rules.push_back(rules[i]);
  Vorn::PoolArray<tag_t> inputs;
  EXPECT_EQ(SC_collector_ask_inputs(c, &n, inputs.out()), 0);
  for (int i = 0; i < n; ++i) h.inputs.push_back(inputs[i]);
  Vorn::PoolArray<Vorn::FACE_REFERENCE*> frefs;
  SC_collector_ask_face_refs(c, &n, frefs.out());
  for (int i = 0; i < n; ++i) h.faces.push_back(frefs[i]);
  return h;
}

std::vector<tag_t> RuleInputs(const Vorn::SC_rule* rule) {
  std::vector<tag_t> v;
  for (int i = 0; i < rule->Count(); ++i) v.push_back(rule->Input(i));
  return v;
}

// Unit normal of the sheet's one face at the point (kernel units).
VX_VECTOR_s SheetNormalAt(int sheet, const VX_VECTOR_s& at) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  EXPECT_EQ(VX_BODY_ask_faces(sheet, &n, faces.out()), 0);
  if (n != 1) {
    ADD_FAILURE() << n << " faces";
    return {};
  }
  int surf = 0;
  logical forward = true;
  VX_UV_s uv{};
  EXPECT_EQ(VX_FACE_ask_oriented_surf(faces[0], &surf, &forward), 0);
  EXPECT_EQ(VX_SURF_parameterise_vector(surf, &at, &uv), 0);
  VX_VECTOR_s p{}, normal{};
  EXPECT_EQ(VX_SURF_eval_with_normal(surf, uv, 0, 0, false, &p, &normal), 0);
  if (!forward) normal = VX_VECTOR_s{-normal.x, -normal.y, -normal.z};
  return normal;
}

// |cos| of the angle between the sheet's normal in the middle of the top
// back edge and the direction.
double Alignment(FEATURE_RECORD* record, const double direction[3]) {
  const VX_VECTOR_s n = SheetNormalAt(FREC_ask_tool_body(record), VX_VECTOR_s{50e-3, 60e-3, 40e-3});
  return std::fabs(n.x * direction[0] + n.y * direction[1] + n.z * direction[2]);
}

class ConstraintRules : public ConstrainedPart {
 protected:
  void SetUp() override {
    ConstrainedPart::SetUp();
    SKIN_CONSTR_init_method();
  }
  void Selections(SKIN_selections_s* s) {
    StringSpec far;
    far.curves = {far_line};
    far.flags = CMP_STRING_open;
    FillSelection(s->sections, {Edge("top back", kAlongEdge), far});
    for (CMP_profile_s* p : {&s->guides, &s->spine, &s->orientation, &s->scaling}) CMP_create_cmp_profile(p);
  }
  // The first slot tangent to the named faces, the last free.
  struct Slots {
    std::vector<unsigned> faces;
    int counts[2] = {0, 0}, types[2] = {0, 0};
  };
  Slots FirstSlot(const std::vector<std::string>& names) {
    Slots slots;
    for (const std::string& name : names) slots.faces.push_back(entities[name]);
    slots.counts[0] = static_cast<int>(names.size());
    slots.types[0] = names.empty() ? 0 : 1;
    return slots;
  }
  // A new-body through-curves feature from the top back edge to a line 40 mm
  // further and 20 mm lower, its first slot tangent to the named faces.
  FEATURE_RECORD* Create(const std::vector<std::string>& first_slot) {
    SKIN_selections_s s{};
    Selections(&s);
    Slots slots = FirstSlot(first_slot);
    int error = -1;
    unsigned solid = 0;
    FEATURE_RECORD* record = nullptr;
    SKIN_CONSTR_create_frec(3, 0, tols, params, exps, &s.sections, &s.guides, &s.spine, &s.orientation, &s.scaling,
                            0, slots.faces.data(), slots.counts, slots.types, 0, factors, 4, nullptr, &solid, &record,
                            &error);
    skin_free_selections(&s);
    EXPECT_EQ(error, 0);
    if (record) features.push_back(record->GetTag());
    return record;
  }
  // The first slot's faces edited in place to the named ones; the code.
  int Edit(FEATURE_RECORD* record, const std::vector<std::string>& first_slot) {
    SKIN_selections_s s{};
    Selections(&s);
    Slots slots = FirstSlot(first_slot);
    int error = -1;
    SKIN_CONSTR_edit_frec(record, 3, tols, params, exps, &s.sections, &s.guides, &s.spine, &s.orientation, &s.scaling,
                          slots.faces.data(), slots.counts, slots.types, 0, factors, 4, nullptr, &error);
    skin_free_selections(&s);
    return error;
  }
  // The slot's collector replaced by one of face-reference inputs, as parts
  // of older releases of this library hold them.
  tag_t InputCollector(FEATURE_RECORD* record, const std::string& face) {
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(PART_ask_part_of_object(record->GetTag()));
    EXPECT_EQ(SC_collector_add_input(c, referenced.face(face)->GetTag()), 0);
    C* p = Constr(record);
    const tag_t old = OM_ask_tag_elem(p, C::constraint_collectorsAttId, 0);
    OM_set_tag_elem(p, C::constraint_collectorsAttId, 0, OM_ask_object_tag(c));
    OM_delete_object(TAG_ask_pointer_of_tag(old));
    return OM_ask_object_tag(c);
  }
  static C* Constr(FEATURE_RECORD* record) { return static_cast<C*>(FREC_ask_parms(record)); }
  static tag_t SlotCollector(FEATURE_RECORD* record) {
    return OM_ask_tag_elem(Constr(record), C::constraint_collectorsAttId, 0);
  }

  const Vorn::UString tols[3] = {"0.01", "0.5", "0.01"};
  const Vorn::UString exps[6] = {"0", "0", "0", "0", "0", "0"};
  int params[7] = {1, 1, 2, 3, 0, 0, 0};
  double factors[2] = {1.0, 1.0};
};

// Selected faces become one face-list rule over their entities in a
// collector of the work part; the unused slot has none.
TEST_F(ConstraintRules, CreatedCollectorsHoldOneFaceListRule) {
  FEATURE_RECORD* record = Create({"top"});
  ASSERT_NE(record, nullptr);
  const Held h = HeldBy(SlotCollector(record));
  ASSERT_EQ(h.rules.size(), 1u);
  EXPECT_EQ(OM_ask_object_class(h.rules[0]), Vorn::SC_FACEClassId);
  EXPECT_EQ(h.rules[0]->Kind(), Vorn::SC_FACE::kFaceList);
  EXPECT_EQ(RuleInputs(h.rules[0]), std::vector<tag_t>{entities["top"]});
  EXPECT_TRUE(h.inputs.empty());
  EXPECT_EQ(h.faces, std::vector<OM_object_t*>{referenced.face("top")});
  EXPECT_EQ(PART_ask_part_of_object(SlotCollector(record)), part);
  EXPECT_EQ(OM_ask_tag_elem(Constr(record), C::constraint_collectorsAttId, 1), 0u);
  EXPECT_NEAR(Alignment(record, kZ), 1.0, 1e-6);
}

// An edit in place gives the collector the new faces in place of what it
// was built from, never beside it; the same faces keep it as it is; undo
// brings the old rule or inputs back.
TEST_F(ConstraintRules, InPlaceEditReplacesRulesOrInputs) {
  for (const bool from_rules : {true, false}) {
    SCOPED_TRACE(from_rules ? "built from rules" : "built from inputs");
    Vorn::UndoMark<UNDO_WB_invisible> outer("Rows");
    FEATURE_RECORD* record = Create({"top"});
    ASSERT_NE(record, nullptr);
    const tag_t collector = from_rules ? SlotCollector(record) : InputCollector(record, "top");
    const Held before = HeldBy(collector);
    ASSERT_EQ(before.faces, std::vector<OM_object_t*>{referenced.face("top")});

    // The same faces: the collector and its rule stay.
    ASSERT_EQ(Edit(record, {"top"}), 0);
    EXPECT_EQ(SlotCollector(record), collector);
    const Held same = HeldBy(collector);
    EXPECT_EQ(same.rules, before.rules);
    EXPECT_EQ(same.inputs, before.inputs);

    int error = 0;
    const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "Edit", &error);
    ASSERT_EQ(Edit(record, {"back"}), 0);
    EXPECT_EQ(SlotCollector(record), collector);
    const Held after = HeldBy(collector);
    EXPECT_EQ(after.faces, std::vector<OM_object_t*>{referenced.face("back")}) << "only the new face";
    EXPECT_EQ(OM_ask_int_elem(Constr(record), C::numfAttId, 0), 1);
    if (from_rules) {
      ASSERT_EQ(after.rules.size(), 1u);
      EXPECT_EQ(after.rules[0]->Kind(), Vorn::SC_FACE::kFaceList);
      EXPECT_EQ(RuleInputs(after.rules[0]), std::vector<tag_t>{referenced.face("back")->GetTag()});
      EXPECT_TRUE(after.inputs.empty());
    } else {
      EXPECT_TRUE(after.rules.empty());
      EXPECT_EQ(after.inputs, std::vector<tag_t>{referenced.face("back")->GetTag()});
    }

    ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "Edit"), 0);
    UNDO_WB_delete_mark(mark, "Edit");
    const Held undone = HeldBy(collector);
    EXPECT_EQ(undone.faces, before.faces);
    EXPECT_EQ(undone.inputs, before.inputs);
    ASSERT_EQ(undone.rules.size(), before.rules.size());
    if (from_rules) {
      EXPECT_EQ(RuleInputs(undone.rules[0]), std::vector<tag_t>{entities["top"]});
    }
  }
}

// An edit that empties the slot drops its collector; one that fills an
// empty slot makes a collector of one rule owned by the feature's part.
TEST_F(ConstraintRules, EditEmptiesOrFillsASlot) {
  FEATURE_RECORD* record = Create({});
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(SlotCollector(record), 0u);
  ASSERT_EQ(Edit(record, {"top"}), 0);
  const tag_t made = SlotCollector(record);
  ASSERT_NE(made, 0u);
  const Held h = HeldBy(made);
  ASSERT_EQ(h.rules.size(), 1u);
  EXPECT_EQ(RuleInputs(h.rules[0]), std::vector<tag_t>{referenced.face("top")->GetTag()});
  EXPECT_EQ(PART_ask_part_of_object(made), part);
  ASSERT_EQ(Edit(record, {}), 0);
  EXPECT_EQ(SlotCollector(record), 0u);
  UPDATE_do_delete_no_update();
  EXPECT_EQ(TAG_ask_pointer_of_tag(made), nullptr);
}

// The top face entity is rebound to the face of a block tilted about the
// top back edge (as a rebuilt parent leaves it): the rule follows it and the
// updated sheet is tangent to the tilted face, while a collector of the old
// face's reference keeps the sheet on the old face.
TEST_F(ConstraintRules, UpdateFollowsTheRulesFace) {
  const double angle = 10.0 * M_PI / 180.0, c = std::cos(angle), s = std::sin(angle);
  fixtures::Placement tilted;
  const double y_axis[3] = {0, c, s}, z_axis[3] = {0, -s, c};
  for (int k = 0; k < 3; ++k) {
    tilted.origin[k] = (k == 1 ? 60.0 : k == 2 ? 40.0 : 0.0) - 60.0 * y_axis[k] - 40.0 * z_axis[k];
    tilted.axis[k] = z_axis[k];
  }
  const fixtures::KernelBody other = fixtures::make_block(100, 60, 40, fixtures::kMillimetre, tilted);
  const int old_top = static_cast<int>(ES_solid_ask_kernvex_tag(entities["top"]));
  for (const bool from_rules : {true, false}) {
    SCOPED_TRACE(from_rules ? "rule over the face entity" : "input of the face's reference");
    Vorn::UndoMark<UNDO_WB_invisible> mark("Rows");
    FEATURE_RECORD* record = Create({"top"});
    ASSERT_NE(record, nullptr);
    if (!from_rules) InputCollector(record, "top");
    ASSERT_EQ(ES_solid_set_kernvex_tag(entities["top"], static_cast<tag_t>(other.face("top"))), 0);
    UPDATE_log_object_to_update(record);
    ASSERT_EQ(Update(), 0);
    const int face = ASSO_ask_kv_tag_of_fref(
        static_cast<Vorn::FACE_REFERENCE*>(OM_ask_pointer_elem(Constr(record), C::frefAttId, 0)));
    EXPECT_EQ(face, from_rules ? other.face("top") : old_top);
    EXPECT_NEAR(Alignment(record, from_rules ? z_axis : kZ), 1.0, 1e-6);
    if (from_rules) {
      EXPECT_LT(Alignment(record, kZ), 0.999);
    }
    ASSERT_EQ(ES_solid_set_kernvex_tag(entities["top"], static_cast<tag_t>(old_top)), 0);
  }
}

// Parts written before the slots had collectors: the stored faces become a
// face-list rule over their references in a collector of the record's part.
TEST_F(ConstraintRules, StoredFacesOfOlderPartsBecomeARule) {
  FEATURE_RECORD* record = Create({"top"});
  ASSERT_NE(record, nullptr);
  C* p = Constr(record);
  skin_constr_delete_collectors(record);
  UPDATE_do_delete_no_update();
  skin_constr_convert_faces_to_collectors(record);
  ASSERT_EQ(OM_vask_array_length(p, C::constraint_collectorsAttId), 2);
  const tag_t made = SlotCollector(record);
  const Held h = HeldBy(made);
  ASSERT_EQ(h.rules.size(), 1u);
  EXPECT_EQ(RuleInputs(h.rules[0]), std::vector<tag_t>{referenced.face("top")->GetTag()});
  EXPECT_TRUE(h.inputs.empty());
  EXPECT_EQ(PART_ask_part_of_object(made), part);
  EXPECT_EQ(OM_ask_tag_elem(p, C::constraint_collectorsAttId, 1), 0u);
  UPDATE_log_object_to_update(record);
  ASSERT_EQ(Update(), 0);
  EXPECT_NEAR(Alignment(record, kZ), 1.0, 1e-6);
}

// The read-back process: the collector comes back in the form it was saved
// in (the file name says which), answers the top face and updates.
TEST(ConstraintRulesReadBack, InANewProcess) {
  const char* path = std::getenv(kReadBackFile);
  if (!path) GTEST_SKIP() << "run by ConstraintRules.SavedAndReadBackInANewProcess";
  const bool from_rules = std::string(path).find("rules") != std::string::npos;
  SKIN_CONSTR_init_method();
  const fixtures::SavedFeature saved = ReadSavedFeatureUnderNewKernelTags(path, Vorn::FF_THRU_CURVE_PARMSClassId);
  ASSERT_NE(saved.feature, nullptr);
  FEATURE_RECORD* record = saved.feature;
  auto* p = static_cast<C*>(FREC_ask_parms(record));
  const Held h = HeldBy(OM_ask_tag_elem(p, C::constraint_collectorsAttId, 0));
  EXPECT_EQ(h.rules.size(), from_rules ? 1u : 0u);
  EXPECT_EQ(h.inputs.size(), from_rules ? 0u : 1u);
  ASSERT_EQ(h.faces.size(), 1u);
  EXPECT_EQ(h.faces[0], OM_ask_pointer_elem(p, C::frefAttId, 0));
  const int before = FREC_ask_tool_body(record);
  UPDATE_log_object_to_update(record);
  ASSERT_EQ(Update(), 0);
  EXPECT_NE(FREC_ask_tool_body(record), before) << "rebuilt";
  EXPECT_NEAR(Alignment(record, kZ), 1.0, 1e-6);
  DeleteReadBackGeometry(saved.file, record);
}

TEST_F(ConstraintRules, SavedAndReadBackInANewProcess) {
  for (const bool from_rules : {true, false}) {
    SCOPED_TRACE(from_rules ? "rules" : "inputs");
    Vorn::UndoMark<UNDO_WB_invisible> mark("Rows");
    FEATURE_RECORD* record = Create({"top"});
    ASSERT_NE(record, nullptr);
    if (!from_rules) InputCollector(record, "top");
    EXPECT_EQ(SaveAndReadBackInASecondProcess(part, from_rules ? "constr_rules" : "constr_inputs",
                                              "ConstraintRulesReadBack.InANewProcess", kReadBackFile),
              0)
        << "the reading process failed";
  }
}

}  // namespace
}  // namespace skin_tests
