// The midsurface parameter classes: names, the face-pair midsurface's
// highlight through its pairs, and the user-defined midsurface's body,
// thickness limits, defining sheets and boundary curves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/es.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "midsurface_fixture.h"
#include "presets/presets.h"
#include "sheets/midsurface/facepair.h"
#include "vorn/FACEPAIR_DEF_parms.h"
#include "vorn/MIDSRF_feature_parms.h"
#include "vorn/MIDSRF_userdef_parms.h"

namespace midsurface_tests {
namespace {

using Vorn::FEATURE_RECORD;
using Vorn::MIDSRF_feature_parms;
using Vorn::MIDSRF_userdef_parms;

using MidsurfaceParms = BlockPart;

// Sets and reads the parameters of the face-pair and the user-defined midsurface features. Each
// test makes a record, casts its parameters to the class that matches the record's class id, and
// works through the setters and getters. Names come back as text the caller owns, which this
// helper copies and releases, turning null into an empty string. Arrays of tags are owned by the
// caller too, and pool holders release them.
std::string Text(char* owned) {
  Vorn::PoolArray<char> held(owned);
  return held.get() ? held.get() : "";
}

TEST_F(MidsurfaceParms, NamesOfBothFeatures) {
  FEATURE_RECORD* pairs = Record(Vorn::MIDSRF_feature_parmsClassId, "MIDSURFACE");
  FEATURE_RECORD* user = Record(Vorn::MIDSRF_userdef_parmsClassId, "MIDSURFACE_USERDEF");
  auto* p = static_cast<MIDSRF_feature_parms*>(FREC_ask_parms(pairs));
  auto* u = static_cast<MIDSRF_userdef_parms*>(FREC_ask_parms(user));
  EXPECT_EQ(Text(p->ask_journal_class_name()), "Features.MidSurfaceByFacePairs");
  EXPECT_EQ(Text(p->ask_name_prefix()), "Face Pair Midsurface");
  EXPECT_EQ(Text(u->ask_journal_class_name()), "Features.MidSurfaceUserDefined");
  EXPECT_EQ(Text(u->ask_name_prefix()), "User Defined Midsurface");
  const char* icon = nullptr;
  u->ask_icon(&icon);
  EXPECT_STREQ(icon, "midsurface");
}

TEST_F(MidsurfaceParms, HighlightGoesThroughEveryPairUnlessSuppressed) {
  FEATURE_RECORD* midsurface = Record(Vorn::MIDSRF_feature_parmsClassId, "MIDSURFACE");
  auto* m = static_cast<MIDSRF_feature_parms*>(FREC_ask_parms(midsurface));
  FEATURE_RECORD* a = DefPair({"top"}, {"bottom"});
  FEATURE_RECORD* b = DefPair({"left"}, {"right"});
  // The array gets its length first, since the two elements are then set by index.
  OM_vset_array_length(m, MIDSRF_feature_parms::facepairsAttId, 2, 0);
  OM_set_pointer_elem(m, MIDSRF_feature_parms::facepairsAttId, 0, a);
  OM_set_pointer_elem(m, MIDSRF_feature_parms::facepairsAttId, 1, b);
  DisplayRecorder display;
  display.Register();
  EXPECT_EQ(FMI_invoke_highlight(midsurface, true), 0);
  // Each pair has one face per side, and the side faces and the defining faces are recorded
  // separately, though here they are the same faces: 2 x (2 + 2) = 8.
  EXPECT_EQ(display.calls.size(), 8u) << "two pairs: two side faces and two defining faces each";
  display.calls.clear();
  SUP_set_suppress_frec(midsurface, 1);
  // Highlighting a suppressed midsurface still reports success; it just reaches no pair, so the
  // cleared recorder stays empty.
  EXPECT_EQ(FMI_invoke_highlight(midsurface, true), 0);
  EXPECT_TRUE(display.calls.empty());
  SUP_set_suppress_frec(midsurface, 0);
  // Unregistered while the recorder, a local of this test, still exists.
  display.Unregister();
}

TEST_F(MidsurfaceParms, ThicknessLimitsTakeIndicesZeroAndOne) {
  FEATURE_RECORD* user = Record(Vorn::MIDSRF_userdef_parmsClassId, "MIDSURFACE_USERDEF");
  auto* u = static_cast<MIDSRF_userdef_parms*>(FREC_ask_parms(user));
  Vorn::EXP_expression* low = Exp("1");
  Vorn::EXP_expression* high = Exp("5");
  u->SetThicknessLimits(0, low);
  u->SetThicknessLimits(1, high);
  EXPECT_EQ(u->GetThicknessLimits(0), low);
  EXPECT_EQ(u->GetThicknessLimits(1), high);
  // One index past the end and one before the start: both must raise the index error, and
  // returning normally counts as a failure.
  for (int bad : {2, -1}) {
    try {
      u->GetThicknessLimits(bad);
      ADD_FAILURE() << bad << " raised nothing";
    } catch (const Vorn::Error::Exception& e) {  // the index error is the answer
      EXPECT_EQ(e.askCode(), FOUNDRY_ERR_INDEX_RANGE);
    }
  }
  // Two different expressions are used so that a mix-up between the two thickness fields would
  // show.
  u->set_thickness(low);
  u->set_constant_thickness(high);
  EXPECT_EQ(u->ask_thickness(), low);
  EXPECT_EQ(u->ask_constant_thickness(), high);
}

TEST_F(MidsurfaceParms, DefiningSheetsAndBodyAreKeptByReference) {
  FEATURE_RECORD* user = Record(Vorn::MIDSRF_userdef_parmsClassId, "MIDSURFACE_USERDEF");
  auto* u = static_cast<MIDSRF_userdef_parms*>(FREC_ask_parms(user));
  const tag_t solid = referenced.body_entity;
  // Bodies are kept by their body references.
  auto referenced_entity = [](const fixtures::ReferencedBody& body) {
    // Ties the kernel body to its entity in a body reference. This has to exist before an entity
    // is given to the parameters, because they find the body through it.
    Vorn::BREF* bref = BREF_create_bref();
    BREF_set_kvtag_of_bref(bref, body.kernel.body);
    BREF_set_wbeid_of_bref(bref, body.body_entity);
    return bref;
  };
  ASSERT_NE(referenced_entity(referenced), nullptr);
  ASSERT_NE(BREF_ask_bref_of_eidbody(solid), nullptr);
  // A midsurface whose body was not set answers 0.
  EXPECT_EQ(u->ask_body(), 0u);
  u->set_body(solid);
  EXPECT_EQ(u->ask_body(), solid);

  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(30, 2);
  fixtures::ReferencedBody sheet_refs = fixtures::reference_body(sheet);
  referenced_entity(sheet_refs);
  const tag_t unreferenced = solid + 999999;  // no body, so no reference
  // One entry without a reference and one repeat, to tell the two filters apart. Four entries go
  // in: the sheet, the unknown tag, the solid and the sheet again.
  const tag_t given[] = {sheet_refs.body_entity, unreferenced, solid, sheet_refs.body_entity};
  u->set_def_sheet_bodies(4, given);
  // Asked with null, the call gives the number of stored entries, and the repeated sheet still
  // counts: 4 - 1 = 3.
  EXPECT_EQ(u->ask_def_sheet_bodies(nullptr), 3) << "the body without a reference is skipped";
  tag_t* bodies = nullptr;
  // Asked for the bodies themselves, it drops the repeat and keeps the order of first appearance,
  // so this count can be smaller than the one above. Don't size an array for the result by
  // assuming that both agree.
  ASSERT_EQ(u->ask_def_sheet_bodies(&bodies), 2) << "each body once";
  Vorn::PoolArray<tag_t> held(bodies);
  EXPECT_EQ(bodies[0], sheet_refs.body_entity);
  EXPECT_EQ(bodies[1], solid);
  // Giving no bodies empties the list.
  u->set_def_sheet_bodies(0, nullptr);
  EXPECT_EQ(u->ask_def_sheet_bodies(nullptr), 0);
}

TEST_F(MidsurfaceParms, BoundaryCurvesAreSetReadAndRemoved) {
  FEATURE_RECORD* user = Record(Vorn::MIDSRF_userdef_parmsClassId, "MIDSURFACE_USERDEF");
  auto* u = static_cast<MIDSRF_userdef_parms*>(FREC_ask_parms(user));
  // The pointer starts as a non-null dummy to prove that the getter writes null when there are no
  // curves.
  tag_t* curves = reinterpret_cast<tag_t*>(1);
  EXPECT_EQ(u->GetBoundaryCurves(&curves), 0);
  EXPECT_EQ(curves, nullptr);
  const tag_t given[] = {11, 12, 13, 14};
  u->SetBoundaryCurves(4, given);
  // Removes the entries at indices 1 and 2, which are 12 and 13; the outer two close up and keep
  // their order.
  u->RemoveBoundaryCurves(1, 2);
  ASSERT_EQ(u->GetBoundaryCurves(&curves), 2);
  Vorn::PoolArray<tag_t> held(curves);
  EXPECT_EQ(curves[0], 11u);
  EXPECT_EQ(curves[1], 14u);
}

}  // namespace
}  // namespace midsurface_tests
