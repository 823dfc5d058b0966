// The global shaping edit utility in the older build: the builder's class
// keeps its interface tables there (the utility fetches the journaled one
// by name), so the record's settings and the commit are journaled and a
// commit by two sheets makes the feature, as in the standard build. The
// other classes of the older frame keep none.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "automation/Features_OvercrownBuilder_Interface.h"
#include "automation/overcrown_edit.h"
#include "datum_fixtures.h"
#include "document/es.h"
#include "document/module_roots.h"
#include "feature_fixtures.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "kernel_fixtures.h"
#include "ledger/ki.h"
#include "scribe/jam.h"
#include "scribe/jam_journal.h"
#include "scribe/jam_record.h"
#include "sheets/shaping/overcrown.h"
#include "vorn/LAW_SURF_PARMS.h"
#include "vorn/OVERCROWN_BLDR.h"
#include "vorn/OVERCROWN_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::LAW_SURF_PARMS;
using Vorn::OVERCROWN_BLDR;
using Vorn::System::LibraryCallbackRegistrant;

// A die module that shapes by copying the first target face.
struct CopyingDie : Vorn::Part::DieModuleRoot {
  // This and the next four overrides give fixed, neutral answers; only the deforming call does any
  // work.
  int AskRegionCentre(int, const tag_t*, double, double*, double*) override { return 0; }
  bool OwnsBodyLinks(Vorn::OM::Object*) override { return false; }
  void AskFineFaceting(tag_t, double, bool* fine) override { *fine = false; }
  bool IsCurveFeature(Vorn::OM::Object*) override { return false; }
  bool RemoveParms(Vorn::OM::Object*, int*) override { return false; }
  // The law surface arguments are ignored, so a test sees whether the commit reaches the module,
  // not whether the shape is right. With no faces, or when the kernel cannot copy the face, it
  // returns 1 and leaves the body unset.
  int DeformByLawSurface(int n, const tag_t* faces, void*, const double*, int, int, int*, tag_t* body) override {
    int sheet = 0;
    if (n < 1 || KI_crshfa(static_cast<int>(faces[0]), &sheet) != 0) return 1;
    *body = static_cast<tag_t>(sheet);
    // Each sheet handed out is remembered, as TearDown deletes it through this list.
    made.push_back(sheet);
    return 0;
  }
  std::vector<int> made;
};

// Sets up what a commit by two sheets needs: a block whose top face is the target, sheets for the
// base and control surfaces, a builder and a settings record. Root gives each body a root feature
// and a body reference. Everything created is listed in the members, and the order in TearDown
// relies on those lists.
class OvercrownEditOlderFrame : public fixtures::MillimetrePart {
 protected:
  // The block is 100 x 60 x 40, so its top face lies at z 40. The tests use that face as the
  // target, hence the check that its tag is not null.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    OVERCROWN_init_method();
    JAMX_journal_clear();
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
    Root(block.kernel.body, block.body_entity);
    top = ASSO_ask_wb_eid_of_fref(block.face("top"));
    ASSERT_NE(top, 0u);
  }
  // Builders go first, then what the settings record still holds. Tool bodies are asked for while
  // the feature records exist, then the records are deleted, and the kernel bodies last.
  void TearDown() override {
    EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
    LibraryCallbackRegistrant::UnregisterInterface("die", "module_root");
    for (OVERCROWN_BLDR* b : builders) OM_delete_object(b);
    if (record) {
      SM_free(record->faces);
      // A successful commit takes the parameters and leaves null here; after a failed or missing
      // commit they still belong to the test and are deleted.
      if (record->law_surf.parms) OM_delete_object(record->law_surf.parms);
    }
    std::vector<int> bodies = sheets;
    bodies.insert(bodies.end(), die.made.begin(), die.made.end());
    for (tag_t f : features)
      if (auto* r = Vorn::OM::TagAs<FEATURE_RECORD>(f)) bodies.push_back(FREC_ask_tool_body(r));
    for (tag_t f : features)
      if (auto* r = Vorn::OM::TagAs<FEATURE_RECORD>(f)) CM_delete_frec(r);
    for (int body : bodies) Vorn::DeleteScratchEntity(body);
    JAMX_journal_clear();
    fixtures::MillimetrePart::TearDown();
  }
  // Links a body to a new root feature through a body reference, which is returned for use as a
  // base or control surface. The feature's tag is kept for TearDown.
  Vorn::BREF* Root(int body, tag_t entity) {
    FEATURE_RECORD* root = nullptr;
    EXPECT_EQ(FREC_create_frec(0, &root), 0);
    EXPECT_EQ(CM_include_frec(root, false), 0);
    Vorn::BREF* bref = BREF_create_bref();
    BREF_add_frec_to_bref(bref, root);
    BREF_set_kvtag_of_bref(bref, body);
    BREF_set_wbeid_of_bref(bref, entity);
    features.push_back(root->GetTag());
    return bref;
  }
  // A 100 x 60 sheet at height z, referenced as a body entity.
  Vorn::BREF* Sheet(double z) {
    // The kernel works in metres and the part in millimetres: 0.1 is 100 mm, and a height of 45
    // becomes 0.045.
    const VX_VECTOR_s corners[4] = {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.06, 0}, {0, 0.06, 0}};
    const VX_AXIS2_sf_s at{{0, 0, z / 1000}, {0, 0, 1}, {1, 0, 0}};
    int sheet = 0;
    EXPECT_EQ(VX_BODY_create_sheet_planar(4, corners, &at, &sheet), 0);
    sheets.push_back(sheet);
    tag_t entity = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(sheet), 0, &entity), 0);
    return Root(sheet, entity);
  }
  // A builder of a new feature, its data initialised through the journal.
  tag_t Builder() {
    OVERCROWN_BLDR* b = Vorn::OVERCROWN_BLDRFactory::object(nullptr);
    EXPECT_NE(b, nullptr);
    // Listed before it is initialised, so TearDown deletes the builder even if the journaled call
    // reports an error.
    builders.push_back(b);
    b->init_feature();
    const tag_t tag = OM_ask_object_tag(b);
    EXPECT_EQ(XJA_OVERCROWN_BUILDER_init_data(tag), 0);
    return tag;
  }
  // A by-surface record of a feature still to be created.
  OVERCROWN_s* BySurfaces() {
    // The fixture owns the record and the caller borrows the pointer, which a second call would
    // invalidate. The face array comes from SM_alloc because TearDown releases it with SM_free.
    record = std::make_unique<OVERCROWN_s>();
    OVERCROWN_s* r = record.get();
    r->control_type = 1;
    r->operation_type = 1;
    r->output_type = 0;
    r->num_faces = 1;
    r->faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    r->faces[0] = top;
    r->law_surf.type = 1;
    r->law_surf.distance_tol = 0.01;
    r->law_surf.angle_tol = 0.5;
    r->law_surf.reverse_normal = 1;
    r->law_surf.parms = static_cast<LAW_SURF_PARMS*>(CM_create_object(Vorn::LAW_SURF_PARMSClassId));
    return r;
  }
  // The firewall's result is returned, so the test can compare the edit's outcome with 0.
  int Edit(tag_t builder, OVERCROWN_s* r) {
    return Vorn::Error::firewall("test", __LINE__, [&] { return JAUTL_OVERCROWN_edit_overcrown_feature(builder, r); });
  }
  int Features() const { return fixtures::feature_count(part, Vorn::OVERCROWN_feature_parms::ThisClassId); }

  fixtures::ReferencedBody block;
  tag_t top = 0;
  std::vector<OVERCROWN_BLDR*> builders;
  std::unique_ptr<OVERCROWN_s> record;
  std::vector<tag_t> features;
  std::vector<int> sheets;
  CopyingDie die;
};

// Needs no builder or record: registration is looked up by class name alone.
TEST_F(OvercrownEditOlderFrame, OnlyTheShapingBuilderKeepsItsInterfaceTables) {
  EXPECT_TRUE(Vorn::JAM::ClassInitializer::IsRegistered("Features.OvercrownBuilder"));
  for (const char* other : {"Features.DatumBuilder", "Features.DatumPlaneBuilder", "Features.AOCSBuilder",
                            "Features.SketchOnPathBuilder", "DatumAxisConstraint", "MeasureManager"})
    EXPECT_FALSE(Vorn::JAM::ClassInitializer::IsRegistered(other)) << other;
}

TEST_F(OvercrownEditOlderFrame, ACommitByTwoSheetsIsJournaledAndMakesTheFeature) {
  // Registered under the same two names that TearDown unregisters. The fixture owns the die, so
  // the entry must be gone before the fixture is.
  LibraryCallbackRegistrant::RegisterInterface("die", "module_root", static_cast<Vorn::Part::DieModuleRoot*>(&die));
  // The base sheet lies in the plane of the block's top face and the control sheet 5 above it.
  Vorn::BREF* base = Sheet(40);
  Vorn::BREF* control = Sheet(45);
  const tag_t b = Builder();
  OVERCROWN_s* r = BySurfaces();
  OM_set_pointer(r->law_surf.parms, LAW_SURF_PARMS::baseAttId, base);
  OM_set_pointer(r->law_surf.parms, LAW_SURF_PARMS::controlAttId, control);
  const int before = Features();
  // Taken after Builder, whose initialisation may journal calls of its own. Entries from this
  // index on belong to the edit.
  const size_t first = Vorn::JAM::Journal().size();
  ASSERT_EQ(Edit(b, r), 0);
  ASSERT_NE(r->frec, nullptr);
  // Put at the front because TearDown deletes in list order: the new feature has to go before the
  // root features of the block and sheets it was built on.
  features.insert(features.begin(), r->frec->GetTag());
  EXPECT_EQ(Features(), before + 1);
  EXPECT_EQ(r->law_surf.parms, nullptr) << "the builder's feature took the parameters";
  std::vector<std::string> names;
  const auto& journal = Vorn::JAM::Journal();
  for (size_t i = first; i < journal.size(); ++i) {
    names.push_back(journal[i].journal_name);
    EXPECT_EQ(journal[i].code, 0) << journal[i].journal_name;
  }
  // Comparing whole vectors fixes the order too, and fails on an extra entry: nine settings, then
  // the commit as the tenth.
  EXPECT_EQ(names, (std::vector<std::string>{"OperatorOperationType", "OperatorControlType", "OperatorOutputType",
                                             "SetTargetFaces", "ReverseNormal", "DistanceTolerance",
                                             "AngularTolerance", "BaseSurface", "ControlSurface", "CommitFeature"}));
  EXPECT_EQ(journal[first].class_name, "Features.OvercrownBuilder");
}

}  // namespace
