// Knitting a skin solid with its target: a block standing on the target's
// top face qualifies by its bottom cap, a cap facing the same way or
// sections of plain curves do not; knitting makes one solid of both, a
// missing list changes nothing, and every kernel call failing in turn
// leaves both bodies as they were.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/es.h"
#include "docutil/px.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "skin_fixture.h"
#include "surfaces/freeform/skin.h"
#include "vorn/FF_THRU_CURVE_PARMS.h"
#include "vorn/SKIN_PARMS.h"
#include "vxengine/vx.h"

namespace skin_tests {
namespace {

using Vorn::SKIN_PARMS;

std::vector<int> Values(int list) {
  int n = 0;
  KI_colist(list, &n);
  std::vector<int> values(static_cast<size_t>(n));
  if (n > 0) KI_gttgli(list, 1, n, values.data());
  return values;
}

std::vector<int> Faces(int body) {
  int list = 0;
  KI_idcoen(body, 5004, &list);
  std::vector<int> faces = Values(list);
  KI_delist(list);
  return faces;
}

int BodyType(int body) {
  int type = 0;
  KI_enbyty(body, &type);
  return type;
}

int Position(int body, int face) {
  const std::vector<int> faces = Faces(body);
  for (size_t i = 0; i < faces.size(); ++i)
    if (faces[i] == face) return static_cast<int>(i) + 1;
  return 0;
}

class SkinKnitting : public SkinPart {
 protected:
  // A block 20 mm high on the target's top face (made inside the test's
  // mark) and a through-curves record whose first section lies on the top
  // face (its face and edge references) when on_faces, its first cap the
  // named face of the block.
  Vorn::FEATURE_RECORD* Record(const fixtures::KernelBody& skin, const char* cap, bool on_faces) {
    ParmsSpec spec;
    spec.cls = Vorn::FF_THRU_CURVE_PARMSClassId;
    spec.method = 3;
    spec.params = {1, 1, 2, 3, 0, Position(skin.body, skin.face(cap)), 0};
    spec.n_exps = 6;
    spec.sections = Rings(2, 40);
    SKIN_PARMS* p = Parms(spec);
    if (on_faces) {
      auto* first = static_cast<Vorn::CM_profile*>(OM_ask_pointer_elem(p, SKIN_PARMS::profileAttId, 0));
      std::vector<tag_t> refs = {OM_ask_object_tag(FREF_ask_fref_of_face(block.face("top")))};
      for (const char* e : {"top front", "top right", "top back", "top left"})
        refs.push_back(OM_ask_object_tag(EREF_ask_eref_of_edge(block.edge(e))));
      OM_set_array_length(first, Vorn::CM_profile::grefAttId, static_cast<int>(refs.size()));
      for (size_t i = 0; i < refs.size(); ++i)
        OM_set_tag_elem(first, Vorn::CM_profile::grefAttId, static_cast<int>(i), refs[i]);
    }
    Vorn::FEATURE_RECORD* record = RecordOwning(p);
    FREC_set_sign(record, 1);
    return record;
  }
  static fixtures::KernelBody Standing() {
    fixtures::Placement at;
    at.origin[2] = 40;
    return fixtures::make_block(100, 60, 20, fixtures::kMillimetre, at);
  }
};

TEST_F(SkinKnitting, ConditionByTheCapsFacingTheTarget) {
  Vorn::UndoMark<UNDO_WB_invisible> mark("Knit");
  const fixtures::KernelBody skin = Standing();
  struct Case {
    const char* what;
    const char* cap;
    bool on_faces;
    int result;
  } cases[] = {
      {"the bottom cap on the top face", "bottom", true, 1},
      {"a cap facing the same way", "top", true, 0},
      {"sections of plain curves", "bottom", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vorn::FEATURE_RECORD* record = Record(skin, c.cap, c.on_faces);
    int targets = -1, caps = -1;
    ASSERT_EQ(SKIN_ask_knitting_condition(record, block.body, skin.body, &targets, &caps), c.result);
    if (c.result == 0) {
      EXPECT_EQ(targets, 0);
      EXPECT_EQ(caps, 0);
      continue;
    }
    // One qualifying end is enough.
    EXPECT_EQ(Values(targets), std::vector<int>{block.face("top")});
    EXPECT_EQ(Values(caps), std::vector<int>{skin.face("bottom")});
    KI_delist(targets);
    KI_delist(caps);
  }
}

TEST_F(SkinKnitting, KnitsOneSolidOrChangesNothing) {
  Vorn::UndoMark<UNDO_WB_invisible> mark("Knit");
  const fixtures::KernelBody skin = Standing();
  Vorn::FEATURE_RECORD* record = Record(skin, "bottom", true);
  // A missing list: nothing happens, the other list is consumed.
  const std::string before = fixtures::dump_all();
  int targets = 0, caps = 0, result = -1, knitted = -1, error = -1;
  ASSERT_EQ(SKIN_ask_knitting_condition(record, block.body, skin.body, &targets, &caps), 1);
  EXPECT_EQ(SKIN_knit_bodies(block.body, skin.body, 0.01, 0, caps, &result, &knitted, &error), 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(knitted, 0);
  EXPECT_EQ(fixtures::dump_all(), before);
  KI_delist(targets);
  ASSERT_EQ(SKIN_ask_knitting_condition(record, block.body, skin.body, &targets, &caps), 1);
  ASSERT_EQ(SKIN_knit_bodies(block.body, skin.body, 0.01, targets, caps, &result, &knitted, &error), 1);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(knitted, 1);
  EXPECT_EQ(Values(result), std::vector<int>{block.body});
  KI_delist(result);
  EXPECT_EQ(BodyType(block.body), 5601);
  EXPECT_NEAR(Amount(block.body), 100.0 * 60 * 60, 1.0);
  EXPECT_EQ(FaceCount(block.body), 10);
  if (const tag_t entity = pxlook(block.body)) {
    EXPECT_EQ(es_solid_ask_entity_form(entity), 1);
  }
}

TEST_F(SkinKnitting, EveryKernelCallFailingInTurn) {
  const fixtures::KernelBody skin = Standing();
  Vorn::FEATURE_RECORD* record = Record(skin, "bottom", true);
  const int failed = FailEachCall([&] {
    int targets = 0, caps = 0, result = 0, knitted = 0, error = 0;
    if (!SKIN_ask_knitting_condition(record, block.body, skin.body, &targets, &caps)) return -1;
    const int done = SKIN_knit_bodies(block.body, skin.body, 0.01, targets, caps, &result, &knitted, &error);
    if (result) KI_delist(result);
    if (done) return 0;
    return error ? error : -1;
  });
  EXPECT_GT(failed, 0);
  int body = skin.body;
  VX_ENTITY_delete(1, &body);
}

}  // namespace
}  // namespace skin_tests
