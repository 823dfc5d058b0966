// "Features.OvercrownBuilder" and the global shaping edit utility: the
// zero-tag setters, values passed unchanged, the height limit, the owner's
// names, the test print's order, and the utility's journaled settings, its
// refusals that leave the caller's record whole, and a commit on the block's
// top face shaped by two sheets.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "automation/Features_OvercrownBuilder_Interface.h"
#include "automation/overcrown_edit.h"
#include "datum_fixtures.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/module_roots.h"
#include "document/part.h"
#include "feature_fixtures.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/property.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "ledger/ki.h"
#include "scribe/jam.h"
#include "scribe/jam_journal.h"
#include "scribe/jam_record.h"
#include "scribe/property_mapper.h"
#include "sheets/shaping/overcrown.h"
#include "vorn/LAW_SURF_PARMS.h"
#include "vorn/OVERCROWN_BLDR.h"
#include "vorn/OVERCROWN_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace automation_tests {
namespace {

using Vorn::FEATURE_RECORD;
using Vorn::LAW_SURF_PARMS;
using Vorn::OVERCROWN_BLDR;
using Vorn::System::LibraryCallbackRegistrant;
namespace P = Vorn::Property;

// A die module that shapes by copying the first target face.
struct CopyingDie : Vorn::Part::DieModuleRoot {
  // This override and the next three only answer 0 or false, AskFineFaceting through its output
  // argument. DeformByLawSurface is the one that does work.
  int AskRegionCentre(int, const tag_t*, double, double*, double*) override { return 0; }
  bool OwnsBodyLinks(Vorn::OM::Object*) override { return false; }
  void AskFineFaceting(tag_t, double, bool* fine) override { *fine = false; }
  bool IsCurveFeature(Vorn::OM::Object*) override { return false; }
  bool RemoveParms(Vorn::OM::Object*, int*) override { return false; }
  // Returns 0 with the new sheet in *body, or 1 with *body untouched when there is no face or the
  // copy fails. n is tested first, so faces[0] is not read from an empty array. The surface and
  // the tolerances are ignored, so the tests show that a commit goes through, not what shape it
  // gives.
  int DeformByLawSurface(int n, const tag_t* faces, void*, const double*, int, int, int*, tag_t* body) override {
    int sheet = 0;
    if (n < 1 || KI_crshfa(static_cast<int>(faces[0]), &sheet) != 0) return 1;
    *body = static_cast<tag_t>(sheet);
    // Remembered because TearDown deletes these bodies together with the others.
    made.push_back(sheet);
    return 0;
  }
  std::vector<int> made;
};

// Sets up a block in a millimetre part and hands out the builders, records and sheets a test
// needs. Each helper enters what it makes in a vector, and TearDown releases it from there, so
// tests can stop at any point. The one thing a test has to enter itself is the feature record that
// a successful commit creates.
class OvercrownAutomation : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    OVERCROWN_init_method();
    JAMX_journal_clear();
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
    Root(block.kernel.body, block.body_entity);
    top = ASSO_ask_wb_eid_of_fref(block.face("top"));
    // Record uses this tag as its target face, so with a tag of 0 the tests below would fail for
    // the wrong reason.
    ASSERT_NE(top, 0u);
  }
  void TearDown() override {
    // Runs after every test of the fixture, so a call left open in the journal fails the test that
    // left it, also on the refused and failing paths.
    EXPECT_EQ(Vorn::JAM::OpenDepth(), 0);
    // Done for every test, including those that registered nothing. die is a member of the fixture
    // and must not stay registered once the fixture is gone.
    LibraryCallbackRegistrant::UnregisterInterface("die", "module_root");
    for (OVERCROWN_BLDR* b : builders) OM_delete_object(b);
    for (OVERCROWN_s* r : records) {
      SM_free(r->faces);
      // After a successful edit parms is null, because the feature has taken the object. Deleting
      // it only when it is still there avoids deleting it twice.
      if (r->law_surf.parms) OM_delete_object(r->law_surf.parms);
    }
    std::vector<int> bodies = sheets;
    bodies.insert(bodies.end(), die.made.begin(), die.made.end());
    // The bodies are asked for in a loop of their own, before any feature record is deleted, since
    // the question needs a live record. The bodies themselves go last, when no record refers to
    // them any more.
    for (tag_t f : features)
      if (auto* r = Vorn::OM::TagAs<FEATURE_RECORD>(f)) bodies.push_back(FREC_ask_tool_body(r));
    for (tag_t f : features)
      if (auto* r = Vorn::OM::TagAs<FEATURE_RECORD>(f)) CM_delete_frec(r);
    for (int body : bodies) Vorn::DeleteScratchEntity(body);
    JAMX_journal_clear();
    fixtures::MillimetrePart::TearDown();
  }

  // Gives a kernel body a root feature record in the part, and a reference that ties together
  // record, body and entity. The law surface parameters take such references as base and control,
  // not bare tags.
  Vorn::BREF* Root(int body, tag_t entity) {
    FEATURE_RECORD* root = nullptr;
    EXPECT_EQ(FREC_create_frec(0, &root), 0);
    EXPECT_EQ(CM_include_frec(root, false), 0);
    Vorn::BREF* bref = BREF_create_bref();
    BREF_add_frec_to_bref(bref, root);
    BREF_set_kvtag_of_bref(bref, body);
    BREF_set_wbeid_of_bref(bref, entity);
    // The tag is kept and not the pointer, so TearDown can look the record up again and skip it if
    // it no longer exists.
    features.push_back(root->GetTag());
    return bref;
  }
  // A 100 x 60 sheet at height z, referenced as a body entity.
  Vorn::BREF* Sheet(double z, tag_t* entity) {
    // The kernel is given metres while z comes in millimetres: 0.1 by 0.06 is the 100 x 60 sheet,
    // and Sheet(45) lies at 0.045.
    const VX_VECTOR_s corners[4] = {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.06, 0}, {0, 0.06, 0}};
    const VX_AXIS2_sf_s at{{0, 0, z / 1000}, {0, 0, 1}, {1, 0, 0}};
    int sheet = 0;
    EXPECT_EQ(VX_BODY_create_sheet_planar(4, corners, &at, &sheet), 0);
    sheets.push_back(sheet);
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(sheet), 0, entity), 0);
    return Root(sheet, *entity);
  }
  // A builder of a new feature, its data initialised through the journal.
  tag_t Builder() {
    OVERCROWN_BLDR* b = Vorn::OVERCROWN_BLDRFactory::object(nullptr);
    EXPECT_NE(b, nullptr);
    // Entered before the calls that follow, so the builder is deleted by TearDown even when one of
    // them fails.
    builders.push_back(b);
    b->init_feature();
    const tag_t tag = OM_ask_object_tag(b);
    // This call is journaled. Tests that compare journal names therefore take the journal's size
    // after Builder has returned and start from there.
    EXPECT_EQ(XJA_OVERCROWN_BUILDER_init_data(tag), 0);
    return tag;
  }
  // A record of a feature still to be created, with parameters of its own.
  OVERCROWN_s* Record(int law_type) {
    auto* r = new OVERCROWN_s;
    // owned frees the struct itself when the fixture is destroyed. records holds the same pointers
    // for TearDown, which runs earlier and releases the face array and the parameters inside.
    owned.emplace_back(r);
    records.push_back(r);
    // The type goes into the record and into its law surface, and the two must agree. The tests
    // use 1 for shaping by two surfaces, 0 for shaping by function and 3 for a type that sends
    // only the common settings.
    r->control_type = law_type;
    r->operation_type = 1;
    r->output_type = 0;
    r->num_faces = 1;
    // Allocated with SM_alloc because TearDown releases it with SM_free.
    r->faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    r->faces[0] = top;
    r->law_surf.type = law_type;
    r->law_surf.distance_tol = 0.01;
    r->law_surf.angle_tol = 0.5;
    r->law_surf.reverse_normal = 1;
    r->law_surf.parms = static_cast<LAW_SURF_PARMS*>(CM_create_object(Vorn::LAW_SURF_PARMSClassId));
    return r;
  }
  // The names of the journal's top-level records from the first on.
  std::vector<std::string> Names(size_t first = 0) const {
    std::vector<std::string> out;
    const auto& j = Vorn::JAM::Journal();
    for (size_t i = first; i < j.size(); ++i) out.push_back(j[i].journal_name);
    return out;
  }
  int Features() const { return fixtures::feature_count(part, Vorn::OVERCROWN_feature_parms::ThisClassId); }
  // The raised code of the utility, 0 when it returned.
  int Edit(tag_t builder, OVERCROWN_s* record) {
    // The utility reports failure by raising an error. The firewall catches it and turns it into a
    // code, so the checks after a failed edit still run.
    return Vorn::Error::firewall("test", __LINE__, [&] { return JAUTL_OVERCROWN_edit_overcrown_feature(builder, record); });
  }

  fixtures::ReferencedBody block;
  tag_t top = 0;
  std::vector<OVERCROWN_BLDR*> builders;
  std::vector<OVERCROWN_s*> records;
  std::vector<std::unique_ptr<OVERCROWN_s>> owned;
  std::vector<tag_t> features;
  std::vector<int> sheets;
  CopyingDie die;
};

TEST_F(OvercrownAutomation, ZeroTagsAreRefusedByTheRegionAndDirectionSettersOnly) {
  const tag_t b = Builder();
  // 77, 78 and 79 are only marks, since the setters take any tag but 0. They show later whether a
  // zero was refused or stored: the direction must still be 77, while the control surface goes
  // from 79 to 0.
  ASSERT_EQ(XJA_OVERCROWN_BUILDER_set_direction(b, 77), 0);
  ASSERT_EQ(XJA_OVERCROWN_BUILDER_set_stretch_direction(b, 78), 0);
  ASSERT_EQ(XJA_OVERCROWN_BUILDER_set_control_surface(b, 79), 0);
  struct Case {
    const char* name;
    int (*set)(tag_t, tag_t);
    int (*get)(tag_t, tag_t*);
    int code;
    tag_t after;
  } cases[] = {
      {"BoundarySection", XJA_OVERCROWN_BUILDER_set_boundary_section, XJA_OVERCROWN_BUILDER_get_boundary_section,
       3520001, 0},
      {"PointInFormingRegion", XJA_OVERCROWN_BUILDER_set_point_in_forming_region,
       XJA_OVERCROWN_BUILDER_get_point_in_forming_region, 3520001, 0},
      {"Direction", XJA_OVERCROWN_BUILDER_set_direction, XJA_OVERCROWN_BUILDER_get_direction, 3520001, 77},
      {"StretchDirection", XJA_OVERCROWN_BUILDER_set_stretch_direction, XJA_OVERCROWN_BUILDER_get_stretch_direction,
       3520001, 78},
      {"ControlSurface", XJA_OVERCROWN_BUILDER_set_control_surface, XJA_OVERCROWN_BUILDER_get_control_surface, 0, 0},
      {"BaseSurface", XJA_OVERCROWN_BUILDER_set_base_surface, XJA_OVERCROWN_BUILDER_get_base_surface, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.set(b, 0), c.code);
    // The refused call is journaled with its code.
    const Vorn::JAM::CallRecord& r = Vorn::JAM::Journal().back();
    EXPECT_EQ(r.journal_name, c.name);
    EXPECT_EQ(r.code, c.code);
    // Starts at a value no case expects. With 0 here, a getter that wrote nothing would pass in
    // the cases where 0 is the right answer.
    tag_t value = 12345;
    EXPECT_EQ(c.get(b, &value), 0);
    EXPECT_EQ(value, c.after);
  }
}

TEST_F(OvercrownAutomation, ValuesPassUnchangedAndTheHeightKeepsItsLimit) {
  const tag_t b = Builder();
  // No enumeration is range checked.
  EXPECT_EQ(XJA_OVERCROWN_BUILDER_set_operator_operation_type(b, static_cast<JA_OVERCROWN_BUILDER_operation_type>(7)),
            0);
  JA_OVERCROWN_BUILDER_operation_type op{};
  EXPECT_EQ(XJA_OVERCROWN_BUILDER_get_operator_operation_type(b, &op), 0);
  EXPECT_EQ(static_cast<int>(op), 7);
  EXPECT_EQ(XJA_OVERCROWN_BUILDER_set_distance_tolerance(b, 0.01), 0);
  EXPECT_EQ(XJA_OVERCROWN_BUILDER_set_angular_tolerance(b, 0.5), 0);
  double d = 0, a = 0;
  EXPECT_EQ(XJA_OVERCROWN_BUILDER_get_distance_tolerance(b, &d), 0);
  EXPECT_EQ(XJA_OVERCROWN_BUILDER_get_angular_tolerance(b, &a), 0);
  EXPECT_DOUBLE_EQ(d, 0.01);
  EXPECT_DOUBLE_EQ(a, 0.5);
  // The target faces come back as a new array of the caller's.
  const tag_t faces[3] = {top, 11, 12};
  // Like the operation type, the tags are not checked: 11 and 12 need not name faces to be stored
  // and returned.
  EXPECT_EQ(XJA_OVERCROWN_BUILDER_set_target_faces(b, 3, faces), 0);
  int count = 0;
  tag_t* got = nullptr;
  EXPECT_EQ(XJA_OVERCROWN_BUILDER_get_target_faces(b, &count, &got), 0);
  ASSERT_EQ(count, 3);
  // The address has to differ because the result is passed to SM_free, which must not be given the
  // test's own array.
  EXPECT_NE(got, faces);
  EXPECT_EQ(std::vector<tag_t>(got, got + 3), std::vector<tag_t>(faces, faces + 3));
  SM_free(got);
  // A height of 1024 characters is refused and the one before kept.
  EXPECT_EQ(XJA_OVERCROWN_BUILDER_set_height(b, "12.5"), 0);
  EXPECT_EQ(XJA_OVERCROWN_BUILDER_set_height(b, std::string(1024, '1').c_str()), OVERCROWN_ERR_height_too_long);
  char* h = nullptr;
  EXPECT_EQ(XJA_OVERCROWN_BUILDER_get_height(b, &h), 0);
  EXPECT_STREQ(h, "12.5");
  SM_free(h);
  // A tag that names no builder.
  EXPECT_EQ(XJA_OVERCROWN_BUILDER_init_data(0), 3520011);
}

TEST_F(OvercrownAutomation, TheOwnerByEitherNameAndTheTestPrintInItsOrder) {
  const tag_t b = Builder();
  P::Owner* owner = Vorn::JAM::PropertyMapper::OwnerOf("Features.OvercrownBuilder");
  ASSERT_NE(owner, nullptr);
  // The owner works on the object, the automation calls on its tag, so the test needs both.
  Vorn::OM::Object* object = Vorn::OM::TagAs<OVERCROWN_BLDR>(b);
  P::Integer reverse;
  reverse.SetValue(1);
  // The odd spelling is deliberate: case and underscores are ignored, and the write shows up in
  // the journal as the setter's own call, ReverseNormal.
  owner->SetOneProperty(object, "REVERSE_normal", reverse);
  EXPECT_EQ(Vorn::JAM::Journal().back().journal_name, "ReverseNormal");
  int value = 0;
  EXPECT_EQ(XJA_OVERCROWN_BUILDER_get_reverse_normal(b, &value), 0);
  EXPECT_EQ(value, 1);
  ASSERT_EQ(XJA_OVERCROWN_BUILDER_set_angular_tolerance(b, 0.5), 0);
  std::unique_ptr<P::Value> angle = owner->GetOneProperty(object, "angular_tolerance");
  ASSERT_NE(angle, nullptr);
  ASSERT_EQ(angle->GetKind(), P::Kind::Double);
  EXPECT_DOUBLE_EQ(static_cast<P::Double&>(*angle).GetDouble(), 0.5);
  // The value is made without a table of names, so it carries just the number 1, which has to
  // arrive as the solid output type.
  P::Enum solid(nullptr);
  solid.SetValue(1);
  owner->SetOneProperty(object, "OperatorOutputType", solid);
  JA_OVERCROWN_BUILDER_output_type output{};
  EXPECT_EQ(XJA_OVERCROWN_BUILDER_get_operator_output_type(b, &output), 0);
  EXPECT_EQ(output, JA_OVERCROWN_BUILDER_output_type_solid);
  P::List list;
  owner->GetAllProperties(object, list);
  // Index 14 is the last of the builder's own fifteen properties. More may follow, so the count is
  // checked only from below.
  ASSERT_GE(list.Count(), 15);
  EXPECT_EQ(list.NameAt(0), "OperatorOperationType");
  EXPECT_EQ(list.NameAt(14), "AngularTolerance");
  // A name of none of the fifteen goes to the feature builder's owner: nothing.
  EXPECT_EQ(owner->GetOneProperty(object, "SetCenterPoint"), nullptr);

  const size_t journaled = Vorn::JAM::Journal().size();
  JAMX_test_print_begin();
  JAMX_test_print_object("Features.OvercrownBuilder", const_cast<tag_t*>(&b), "builder");
  JAMX_test_print_end();
  const std::string text = JAMX_test_print_text();
  const char* order[] = {"GetOperatorOperationType", "GetDirection", "GetHeight", "GetReverseNormal",
                         "GetBaseSurface", "GetAngularTolerance", "FeatureBuilder"};
  size_t at = 0;
  for (const char* name : order) {
    // Each search starts where the last name was found. A name that occurs only earlier in the
    // text is therefore not found, which makes this a check of the order and not just of presence.
    const size_t found = text.find(name, at);
    ASSERT_NE(found, std::string::npos) << name << "\n" << text;
    at = found;
  }
  EXPECT_EQ(Vorn::JAM::Journal().size(), journaled);  // printing journals nothing
}

TEST_F(OvercrownAutomation, TheUtilityRefusesMissingSurfacesAndTheCallerKeepsItsParameters) {
  tag_t control = 0;
  Vorn::BREF* control_ref = Sheet(45, &control);
  struct Case {
    const char* what;
    bool with_control;
    int code;
    std::vector<std::string> sent;  // after the first seven settings
  } cases[] = {
      {"no base", true, OVERCROWN_ERR_no_base, {"ControlSurface"}},
      {"neither surface", false, OVERCROWN_ERR_no_control, {}},
  };
  // Neither case gets as far as CommitFeature. With a control but no base, the control is sent
  // before the missing base is noticed; with neither, it is the control that is reported and no
  // surface is sent. The control is thus looked at first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t b = Builder();
    OVERCROWN_s* r = Record(1);
    if (c.with_control) OM_set_pointer(r->law_surf.parms, LAW_SURF_PARMS::controlAttId, control_ref);
    // Taken after Builder, so the journaled init_data is not among the names compared.
    const size_t first = Vorn::JAM::Journal().size();
    // Kept to show that the record still points to the same object afterwards, not to a
    // replacement.
    LAW_SURF_PARMS* parms = r->law_surf.parms;
    EXPECT_EQ(Edit(b, r), c.code);
    std::vector<std::string> sent = {"OperatorOperationType", "OperatorControlType", "OperatorOutputType",
                                     "SetTargetFaces", "ReverseNormal", "DistanceTolerance", "AngularTolerance"};
    sent.insert(sent.end(), c.sent.begin(), c.sent.end());
    EXPECT_EQ(Names(first), sent);
    // The settings reached the builder; the record is the caller's as it was.
    double a = 0;
    EXPECT_EQ(XJA_OVERCROWN_BUILDER_get_angular_tolerance(b, &a), 0);
    EXPECT_DOUBLE_EQ(a, 0.5);
    EXPECT_EQ(r->law_surf.parms, parms);
    EXPECT_EQ(r->frec, nullptr);
    // The reference belongs to the sheet, which both cases share, so it is taken out before
    // TearDown deletes the parameters.
    OM_set_pointer(r->law_surf.parms, LAW_SURF_PARMS::controlAttId, nullptr);
  }
}

TEST_F(OvercrownAutomation, AnotherLawTypeSendsTheCommonSettingsThenCommits) {
  // Without the die module the commit fails; its code is raised.
  const tag_t b = Builder();
  // Type 3 has no settings of its own, so the commit follows directly after the seven common ones.
  OVERCROWN_s* r = Record(3);
  const size_t first = Vorn::JAM::Journal().size();
  EXPECT_EQ(Edit(b, r), OVERCROWN_ERR_no_module);
  EXPECT_EQ(Names(first),
            (std::vector<std::string>{"OperatorOperationType", "OperatorControlType", "OperatorOutputType",
                                      "SetTargetFaces", "ReverseNormal", "DistanceTolerance", "AngularTolerance",
                                      "CommitFeature"}));
  EXPECT_EQ(Vorn::JAM::Journal().back().code, OVERCROWN_ERR_no_module);
  // A failed commit must leave the parameters with the caller; TearDown then deletes them.
  EXPECT_NE(r->law_surf.parms, nullptr);
  EXPECT_EQ(Features(), 0);
  // A null record is refused before anything is sent.
  const size_t before = Vorn::JAM::Journal().size();
  EXPECT_EQ(Edit(b, nullptr), 3520001);
  EXPECT_EQ(Vorn::JAM::Journal().size(), before);
}

TEST_F(OvercrownAutomation, AByFunctionRecordSendsItsRegionSettings) {
  const tag_t b = Builder();
  OVERCROWN_s* r = Record(0);
  r->law_surf.transition_type = 2;
  Vorn::EXP_expression* height = Exp("7.5");
  Vorn::OM::SetReferencedObject(r->law_surf.parms, LAW_SURF_PARMS::heightAttId, height);
  // The face's tag serves as the reference point, so the forming point is set, while boundary
  // section and direction stay 0.
  Vorn::OM::SetReferencedObject(r->law_surf.parms, LAW_SURF_PARMS::reference_pointAttId, top);
  const size_t first = Vorn::JAM::Journal().size();
  EXPECT_EQ(Edit(b, r), LAW_SURF_ERR_region);  // the commit finds no region
  const std::vector<std::string> names = Names(first);
  // Seven common settings, five for the region and the commit make 13. The comparison below skips
  // the first seven.
  ASSERT_EQ(names.size(), 13u);
  EXPECT_EQ(std::vector<std::string>(names.begin() + 7, names.end()),
            (std::vector<std::string>{"Height", "BoundarySection", "PointInFormingRegion", "Direction",
                                      "OperatorTransitionType", "CommitFeature"}));
  char* h = nullptr;
  EXPECT_EQ(XJA_OVERCROWN_BUILDER_get_height(b, &h), 0);
  EXPECT_STREQ(h, "7.5");
  SM_free(h);
  // Section and direction 0 were refused, the forming point taken.
  const auto& j = Vorn::JAM::Journal();
  // Height is at first + 7, so 8, 9 and 10 are section, forming point and direction. The refused
  // ones do not stop the utility: it goes on to the commit, and only the commit's failure is
  // raised.
  EXPECT_EQ(j[first + 8].code, 3520001);
  EXPECT_EQ(j[first + 9].code, 0);
  EXPECT_EQ(j[first + 10].code, 3520001);
  JA_OVERCROWN_BUILDER_transition_type t{};
  EXPECT_EQ(XJA_OVERCROWN_BUILDER_get_operator_transition_type(b, &t), 0);
  EXPECT_EQ(t, JA_OVERCROWN_BUILDER_transition_type_law_curve);
  // The expression is the test's own and is deleted on the next line, so the parameters must let
  // go of it first. The cast is needed because the function is called with objects and with tags,
  // and a bare nullptr would not say which is meant.
  Vorn::OM::SetReferencedObject(r->law_surf.parms, LAW_SURF_PARMS::heightAttId,
                                static_cast<Vorn::OM::Object*>(nullptr));
  EXP_delete_exp(height);
}

TEST_F(OvercrownAutomation, ACommitByTwoSheetsCreatesTheFeatureAndTakesTheParameters) {
  LibraryCallbackRegistrant::RegisterInterface("die", "module_root", static_cast<Vorn::Part::DieModuleRoot*>(&die));
  tag_t base = 0, control = 0;
  Vorn::BREF* base_ref = Sheet(40, &base);
  Vorn::BREF* control_ref = Sheet(45, &control);
  const tag_t b = Builder();
  OVERCROWN_s* r = Record(1);
  OM_set_pointer(r->law_surf.parms, LAW_SURF_PARMS::baseAttId, base_ref);
  OM_set_pointer(r->law_surf.parms, LAW_SURF_PARMS::controlAttId, control_ref);
  const int before = Features();
  EXPECT_EQ(Edit(b, r), 0);
  ASSERT_NE(r->frec, nullptr);
  // Put at the front because TearDown deletes in this order: the new feature has to go before the
  // roots of the sheets it was built from.
  features.insert(features.begin(), r->frec->GetTag());
  EXPECT_EQ(r->law_surf.parms, nullptr);
  EXPECT_EQ(Features(), before + 1);
  EXPECT_EQ(Vorn::JAM::Journal().back().journal_name, "CommitFeature");
  EXPECT_EQ(Vorn::JAM::Journal().back().code, 0);
  // Reads the settings back from the feature itself. Base and control come out as the entity tags
  // that Sheet returned, although they went in as references.
  OVERCROWN_s read;
  ASSERT_EQ(OVERCROWN_read_frec(false, r->frec, &read), 0);
  EXPECT_EQ(read.law_surf.base, base);
  EXPECT_EQ(read.law_surf.control, control);
  EXPECT_EQ(read.operation_type, 1);
  // The read allocated these, and read is not in records, so TearDown would not release them.
  SM_free(read.faces);
  LAW_SURF_free_data(&read.law_surf);
}

// Each kernel call of a good edit failing in turn: the utility raises a
// code, no feature is left and the caller's record keeps its parameters; a
// run the failure did not stop made its feature.
TEST_F(OvercrownAutomation, KernelFaultsDuringTheEditLeaveTheRecordWhole) {
  LibraryCallbackRegistrant::RegisterInterface("die", "module_root", static_cast<Vorn::Part::DieModuleRoot*>(&die));
  tag_t base = 0, control = 0;
  Vorn::BREF* base_ref = Sheet(40, &base);
  Vorn::BREF* control_ref = Sheet(45, &control);
  tag_t b = 0;
  OVERCROWN_s* r = nullptr;
  // Every run needs a new builder and a new record, because a successful edit has taken the
  // parameters of the last one. The two sheets are shared by all runs. The argument is ignored and
  // is there only for the form the fault helper calls.
  auto prepare = [&](long) {
    b = Builder();
    r = Record(1);
    OM_set_pointer(r->law_surf.parms, LAW_SURF_PARMS::baseAttId, base_ref);
    OM_set_pointer(r->law_surf.parms, LAW_SURF_PARMS::controlAttId, control_ref);
  };
  int code = -1, made = 0;
  auto edit = [&] { code = Edit(b, r); };
  auto check = [&](long) {
    if (code == 0) {
      ASSERT_NE(r->frec, nullptr);
      features.insert(features.begin(), r->frec->GetTag());
      EXPECT_EQ(r->law_surf.parms, nullptr);
      ++made;
    } else {
      EXPECT_EQ(r->frec, nullptr);
      EXPECT_NE(r->law_surf.parms, nullptr);
    }
    // Features of successful runs stay in the part until TearDown, so the total has to equal made
    // after each run. If the first run made one and a failing run left a half-made one, this would
    // read 2 against 1.
    EXPECT_EQ(Features(), made);
  };
  prepare(0);
  // The first run has no faults and only counts the kernel calls. It is a real edit all the same,
  // so its code must be 0, and check has to record its feature before the failing runs begin.
  const long calls = fixtures::count_kernel_calls(edit);
  ASSERT_EQ(code, 0);
  check(0);
  ASSERT_GT(calls, 0);
  fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, prepare, edit, check);
}

}  // namespace
}  // namespace automation_tests
