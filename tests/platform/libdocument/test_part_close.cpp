// Closing a part: what it owns goes, the session's other parts stay.

#include <string>

#include "doc_fixture.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/introspect.h"
#include "foundry/journal.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

using namespace Vorn;
using doctest::DocTest;

namespace {

struct StoreCounts {
  int objects = OM_ask_live_object_count();
  int kernel = VXP_entity_count();
  int lists = KI_ask_list_count();
  int blocks = SM_ask_block_count();
};

int make_block() {
  const VX_AXIS2_sf_s at = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int body = 0;
  EXPECT_EQ(VX_BODY_create_solid_block(0.01, 0.02, 0.03, &at, &body), 0);
  return body;
}

bool kernel_alive(int entity) {
  logical alive = false;
  return VX_ENTITY_is(entity, &alive) == 0 && alive;
}

// What the closed part held: a body with its body and face entities, an
// expression, a node; a node of the fixture's part points at the expression.
struct Contents {
  tag_t part = 0;
  int body = 0;
  tag_t body_entity = 0, face_entity = 0;
  EXP_expression* exp = nullptr;
  tag_t exp_tag = 0, node = 0;
};

Contents fill(tag_t new_part) {
  Contents c;
  c.part = new_part;
  c.body = make_block();
  EXPECT_EQ(ES_create_solid_entity(c.part, static_cast<tag_t>(c.body), RM_solid_body, &c.body_entity), 0);
  int n = 0, *faces = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(c.body, &n, &faces), 0);
  if (n > 0) {
    EXPECT_EQ(ES_create_solid_entity(c.part, static_cast<tag_t>(faces[0]), RM_solid_face, &c.face_entity), 0);
  }
  SM_free(faces);
  EXPECT_EQ(EXP_create_system_exp(c.part, "3", &c.exp), 0);
  c.exp_tag = c.exp ? c.exp->GetTag() : 0;
  c.node = doctest::MakeNode(1)->GetTag();
  return c;
}

// A part closes only while no mark is open: these tests run without the
// check's mark over the test.
class PartClose : public DocTest {
 protected:
  void SetUp() override {
    doctest::RegisterClasses();
    part = MakePart(PART_units_millimetres);
  }
  Contents fill_new_part() { return fill(MakePart(PART_units_inches)); }
};

TEST_F(PartClose, FreesWhatThePartOwnsAndLeavesTheOtherParts) {
  EXP_expression* kept = Exp("kept", "7");
  const int kept_body = make_block();
  tag_t kept_entity = 0;
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kept_body), RM_solid_body, &kept_entity), 0);
  DT_NODE* user = doctest::MakeNode(2);  // in the fixture's part
  const StoreCounts before;

  Contents c = fill_new_part();
  ASSERT_NE(c.exp, nullptr);
  OM_set_pointer(user, DT_NODE::expAttId, c.exp);
  int mark = 0;
  ASSERT_EQ(OM_journal_set_mark(&mark), 0);
  EXP_expression* late = nullptr;
  ASSERT_EQ(EXP_create_system_exp(c.part, "4", &late), 0);
  const tag_t late_tag = late->GetTag();
  // Under an open mark a roll-back would need the part: nothing closes.
  EXPECT_EQ(PART_close(c.part), PART_ERR_marks_open);
  EXPECT_EQ(PART_ask_units(c.part), PART_units_inches);
  EXPECT_TRUE(kernel_alive(c.body));
  EXPECT_EQ(EXP_ask_value_of_exp(c.exp), 3.0);
  ASSERT_EQ(OM_journal_delete_mark(mark), 0);
  UNDO_WB_mark_t undo = UNDO_WB_set_mark(UNDO_WB_visible, "Edit", nullptr);
  ASSERT_NE(undo, 0);
  EXPECT_EQ(PART_close(c.part), PART_ERR_marks_open);
  ASSERT_EQ(UNDO_WB_delete_mark(undo, nullptr), 0);

  ASSERT_EQ(PART_close(c.part), 0);
  const StoreCounts after;
  EXPECT_EQ(after.objects, before.objects);
  EXPECT_EQ(after.kernel, before.kernel);
  EXPECT_EQ(after.lists, before.lists);
  EXPECT_EQ(after.blocks, before.blocks);
  // Its tags answer as gone, the part as no part.
  for (tag_t t : {c.part, c.body_entity, c.face_entity, c.exp_tag, c.node, late_tag})
    EXPECT_EQ(TAG_ask_pointer_of_tag_checked(t), nullptr) << t;
  EXPECT_FALSE(kernel_alive(c.body));
  EXPECT_EQ(PART_ask_units(c.part), -1);
  EXPECT_EQ(CONTEXT_set_work_part(c.part), PART_ERR_no_part);
  EXPECT_EQ(PART_close(c.part), PART_ERR_no_part);
  // The work part was the closed one: the part opened before it takes over.
  EXPECT_EQ(CONTEXT_ask_work_part(), part);
  EXPECT_EQ(OM_ask_current_file(), OM_ask_file_of_object(kept));
  EXPECT_EQ(user->exp, nullptr);
  // The other part is whole and still works.
  EXPECT_EQ(EXP_ask_value_of_exp(kept), 7.0);
  EXPECT_TRUE(kernel_alive(kept_body));
  EXPECT_EQ(PART_ask_part_of_object(kept_entity), part);
  EXP_expression* more = nullptr;
  EXPECT_EQ(EXP_create_system_exp(part, "5", &more), 0);
  EXPECT_EQ(PART_ask_part_of_object(more ? more->GetTag() : 0u), part);
  int body = kept_body;
  EXPECT_EQ(VX_ENTITY_delete(1, &body), 0);
}

TEST_F(PartClose, ClosingAnotherPartKeepsTheWorkPart) {
  Contents c = fill_new_part();
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(PART_close(c.part), 0);
  EXPECT_EQ(CONTEXT_ask_work_part(), part);
  EXPECT_FALSE(kernel_alive(c.body));
  EXPECT_EQ(PART_close(0), PART_ERR_no_part);
  EXP_expression* e = Exp("x", "1");
  EXPECT_EQ(PART_close(e->GetTag()), PART_ERR_no_part);  // not a part
  EXPECT_EQ(EXP_ask_value_of_exp(e), 1.0);
}

TEST_F(PartClose, TheLastPartClosedLeavesNoWorkPart) {
  const tag_t exp = Exp("x", "1")->GetTag();
  ASSERT_EQ(PART_close(part), 0);
  EXPECT_EQ(CONTEXT_ask_work_part(), 0u);
  EXPECT_EQ(OM_ask_current_file(), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag_checked(exp), nullptr);
  // A new part becomes the work part, as the first part of a session does.
  tag_t next = 0;
  ASSERT_EQ(PART_create("next", PART_units_millimetres, &next), 0);
  EXPECT_EQ(CONTEXT_ask_work_part(), next);
  part = next;
}

}  // namespace
