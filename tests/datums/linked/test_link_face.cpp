// Update notification of face placement parameters.

#include <gtest/gtest.h>

#include "foundry/om.h"
#include "linked_fixture.h"
#include "vorn/LINK_FACE_PARMS.h"

namespace linkedtest {
namespace {

// Hands notify_on_update a change of face_ref2 and checks the propagate flag it leaves: the flag
// is cleared when the changed object is the stored second face, and otherwise keeps the value it
// came in with.
TEST_F(LinkedTest, LinkFaceNotifyStopsOnlyForSecondFace) {
  auto* parms = static_cast<Vorn::LINK_FACE_PARMS*>(OM_create_object(Vorn::LINK_FACE_PARMSClassId));
  auto* face2 = static_cast<Vorn::OM::MethodicObject*>(OM_create_object(Vorn::LINK_FACE_PARMSClassId));
  auto* other = static_cast<Vorn::OM::MethodicObject*>(OM_create_object(Vorn::LINK_FACE_PARMSClassId));
  ASSERT_TRUE(parms && face2 && other);
  parms->face_ref2 = face2;
  struct Case {
    Vorn::OM::MethodicObject* changed;
    logical before, after;
  } cases[] = {{face2, true, false}, {other, true, true}, {other, false, false}, {nullptr, true, true}};
  for (const Case& c : cases) {
    // Seeding both values matters: {other, false} must stay false, so an unrelated change does not
    // switch propagation back on.
    logical propagate = c.before;
    parms->notify_on_update(nullptr, Vorn::LINK_FACE_PARMS::face_ref2AttId, c.changed, 0, &propagate);
    EXPECT_EQ(propagate, c.after);
  }
  parms->face_ref2 = nullptr;
  OM_delete_object(parms);
  OM_delete_object(face2);
  OM_delete_object(other);
}

}  // namespace
}  // namespace linkedtest
