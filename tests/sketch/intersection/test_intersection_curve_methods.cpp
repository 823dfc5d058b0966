// The sketch intersection curve's feature methods: create body and its
// face check, the dialog's parent, the corruption fix and the name.

#include <gtest/gtest.h>

#include "docshape/section.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/help_direction.h"
#include "foundry/containers.h"
#include "featurebase/track_label.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/memory.h"
#include "sketch/sketch_intersection_curve.h"
#include "vorn/Sketch/IntersectionCurveParms.h"

namespace {

using fixtures::raised_code;
using Vorn::FEATURE_RECORD;
using Vorn::Sketch::IntersectionCurveParms;

// Runs each test on a new feature record and a 100 x 60 x 40 block whose faces are picked by name.
// SetUp takes the parameters out of the record, so a change made through parms is what the calls
// on the record then see. Tests call the parameters directly or go through the FMI_invoke
// functions, which take the record. The class's init method runs once, before the first SetUp.
class IntersectionCurveMethods : public fixtures::MillimetrePart {
 protected:
  static void SetUpTestSuite() { Sketch_IntersectionCurve_init_method(); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
    ASSERT_EQ(CM_create_frec(IntersectionCurveParms::ThisClassId, &record), 0);
    parms = static_cast<IntersectionCurveParms*>(FREC_ask_parms(record));
  }
  // Makes a new collector on each call, so passing the result to SetFaceCollector replaces the
  // earlier faces instead of adding to them.
  Vorn::SC_collector* Faces(std::initializer_list<const char*> names) {
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
    for (const char* n : names) EXPECT_EQ(SC_collector_add_input(c, OM_ask_object_tag(block.face(n))), 0) << n;
    return c;
  }
  fixtures::ReferencedBody block;
  FEATURE_RECORD* record = nullptr;
  IntersectionCurveParms* parms = nullptr;
};

TEST_F(IntersectionCurveMethods, CreateBodyChecksTheFacesFirst) {
  // Starts at 7 so that the 0 below proves the call wrote it. With 1 as first argument a missing
  // collector is no error; with 2 it raises.
  int created = 7;
  EXPECT_EQ(parms->CreateBody(1, &created), 0);
  EXPECT_EQ(created, 0);
  // No collector: the failure goes on to the feature core.
  EXPECT_EQ(raised_code([&] { parms->CreateBody(2, &created); }), 670491);
  // Faces that do not touch: reported and answered.
  parms->SetFaceCollector(Faces({"top", "bottom"}));
  // Top and bottom are opposite faces and share no edge, while top and front meet in one, so the
  // next call succeeds.
  EXPECT_EQ(parms->CreateBody(2, &created), 670514);
  parms->SetFaceCollector(Faces({"top", "front"}));
  EXPECT_EQ(parms->CreateBody(2, &created), 0);
  // A collector without faces: answered, as it exists.
  parms->SetFaceCollector(Vorn::SC_collectorFactory::object(part));
  // The same code as for the missing collector, but returned here and raised there.
  EXPECT_EQ(parms->CreateBody(2, &created), 670491);
}

TEST_F(IntersectionCurveMethods, TheDialogSeesOneFaceCollectorParent) {
  CMCP_parent_select_c* parents = nullptr;
  int count = -1;
  ASSERT_EQ(FMI_invoke_ui_parents(record, &parents, &count), 0);
  EXPECT_EQ(count, 0);
  SM_free(parents);
  parms->SetFaceCollector(Faces({"top"}));
  ASSERT_EQ(FMI_invoke_ui_parents(record, &parents, &count), 0);
  EXPECT_EQ(count, 1);
  // The entry's own contents go first, then the array that holds it; the empty answer above needs
  // only the second step.
  CMCP_free_cmcp_parent_select(parents);
  SM_free(parents);
}

TEST_F(IntersectionCurveMethods, CorruptionIsClearedAndTheNameAnswered) {
  FREC_set_error(record, 671387);
  EXPECT_EQ(FMI_invoke_fix_corruption(record), 0);
  EXPECT_EQ(FREC_ask_error(record), 0);
  // The fix is selective: 671387 is reset to 0, but another code such as 5 must survive it.
  FREC_set_error(record, 5);
  FMI_invoke_fix_corruption(record);
  EXPECT_EQ(FREC_ask_error(record), 5);
  FREC_set_error(record, 0);
  char* name = nullptr;
  ASSERT_EQ(FMI_invoke_ask_name(record, &name), 0);
  EXPECT_STREQ(name, "Intersection Curve");
  SM_free(name);
}

TEST_F(IntersectionCurveMethods, TheHelpDirectionFollowsTheCollector) {
  parms->UpdateHelpDirData();
  EXPECT_EQ(OM_vask_array_length(parms, Vorn::FEATURE_PARMS::direction_referenceAttId), 0);
  Vorn::SC_collector* top = Faces({"top"});
  parms->SetFaceCollector(top);
  parms->UpdateHelpDirData();
  ASSERT_EQ(OM_vask_array_length(parms, Vorn::FEATURE_PARMS::direction_referenceAttId), 1);
  // Fetched once and used again after the collector is swapped, so the last check shows that this
  // same object was given a new face.
  auto* help = static_cast<Vorn::HELPDIR*>(OM_ask_pointer_elem(parms, Vorn::FEATURE_PARMS::direction_referenceAttId, 0));
  EXPECT_EQ(help->GetReferenceEntity(), OM_ask_object_tag(block.face("top")));
  // A copied collector: the help direction takes the copy's face.
  Vorn::SC_collector* front = Faces({"front"});
  Vorn::OM_tag_map* map = OM_create_tag_map();
  OM_insert_into_tag_map(map, OM_ask_object_tag(top), OM_ask_object_tag(front));
  // The map leads from the old collector's tag to the new one's; without that entry nothing would
  // link top to front.
  Sketch_IntersectionCurve_ModifyHelpDir(top, map, parms);
  EXPECT_EQ(help->GetReferenceEntity(), OM_ask_object_tag(block.face("front")));
  OM_delete_object(map);
}

}  // namespace
