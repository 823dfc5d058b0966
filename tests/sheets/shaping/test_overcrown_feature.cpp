// The global shaping feature and its builder on the top face of a block,
// shaped by base and control sheets: builders that keep their own settings,
// the height limit, creation with and without the die module (a failure
// leaves the part as it was), the outcome flags, the check codes and an
// edit through the builder.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "curve_entity_fixtures.h"
#include "datum_fixtures.h"
#include "docshape/dirr_conic.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/bref.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fref_label.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "numerics/scale.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "ledger/ki.h"
#include "sheets/shaping/overcrown.h"
#include "toolbox/toolbox.h"
#include "sheets/shaping/overcrown_die.h"
#include "reckon/law_shaping.h"
#include "shapes/dirr.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "vorn/LAW_SURF_PARMS.h"
#include "vorn/OVERCROWN_BLDR.h"
#include "vorn/OVERCROWN_tq4_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::OVERCROWN_BLDR;
using Vorn::System::LibraryCallbackRegistrant;
using OP = Vorn::OVERCROWN_feature_parms;

// A die module that answers the global-shaping call with a copy of the first
// face and the outcome flags it is told to report.
struct ShapingDie : Vorn::Part::DieModuleRoot {
  // Leaves both output arrays untouched and still returns 0, so a caller gets no centre from here.
  // The circle boundary test relies on that to show the centre being taken from the conic.
  int AskRegionCentre(int, const tag_t*, double, double*, double*) override { return 0; }
  bool OwnsBodyLinks(Vorn::OM::Object*) override { return false; }
  void AskFineFaceting(tag_t, double, bool* fine) override { *fine = false; }
  bool IsCurveFeature(Vorn::OM::Object*) override { return false; }
  bool RemoveParms(Vorn::OM::Object*, int*) override { return false; }
  // Plays the shaping call in four steps: log the arguments, hand back the preset flags, copy the
  // first face as a sheet, remember the sheet. The face is copied where it lies, so this module
  // can prove what was passed and stored but not that a shape is right.
  int DeformByLawSurface(int n, const tag_t* faces, void* law, const double tolerances[2], int flag, int current,
                         int*, tag_t* body) override {
    // The interface passes the law as an untyped pointer, so this cast holds only while callers
    // pass a LAW_SURF_s.
    auto* s = static_cast<LAW_SURF_s*>(law);
    // Logged before the failure return below, so a call that fails is still counted. Of the two
    // tolerances only the first is kept.
    calls.push_back({n, s->type, s->base, s->control, tolerances[0], flag, current});
    // The flags travel back inside the caller's own law structure, which is why a test has to set
    // outcome before it commits.
    for (int k = 0; k < 3; ++k) s->outcome[k] = outcome[k];
    int sheet = 0;
    // An empty face list or a failed copy returns 1 with body unwritten, although the outcome
    // flags have been filled in by then.
    if (n < 1 || KI_crshfa(static_cast<int>(faces[0]), &sheet) != 0) return 1;
    *body = static_cast<tag_t>(sheet);
    // Every sheet made here is remembered, both for TearDown to delete and for tests that ask
    // whether a sheet is still alive.
    made.push_back(sheet);
    return 0;
  }
  struct Call {
    int n, type;
    tag_t base, control;
    double distance_tol;
    int flag, current;
  };
  std::vector<Call> calls;
  std::vector<int> made;
  int outcome[3] = {0, 0, 0};
};

// Sets up a block of 100 x 60 x 40 whose top face lies at z = 40, a base sheet at 40 and a control
// sheet at 45, so the two surfaces are 5 apart over the whole face. Each of the three bodies gets
// a root feature, and those roots are what a shaping feature can name as its parents.
class GlobalShaping : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    OVERCROWN_init_method();
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
    Root(block.kernel.body, block.body_entity);
    // Builders take entity tags, not face references, so the reference is resolved once here. A
    // zero tag would make the target of nearly every test meaningless, hence the fatal check.
    top = ASSO_ask_wb_eid_of_fref(block.face("top"));
    ASSERT_NE(top, 0u);
    // The order of these calls fixes the order of the roots in features: block first, then base,
    // then control. The parents test indexes the list on that basis.
    base = Sheet(40);
    control = Sheet(45);
  }
  void TearDown() override {
    // The registry may hold a pointer to the die member of this fixture, so the entry has to go
    // before the fixture is destroyed.
    LibraryCallbackRegistrant::UnregisterInterface("die", "module_root");
    for (OVERCROWN_BLDR* b : builders) OM_delete_object(b);
    // The bodies are gathered before any record is deleted, because a tool body can be asked only
    // of a living record. Sheets from the fixture and from the die module join the same list.
    std::vector<int> bodies = sheets;
    bodies.insert(bodies.end(), die.made.begin(), die.made.end());
    // Features are kept as tags, so one that was deleted during the test no longer resolves to a
    // record and is skipped instead of being followed as a dangling pointer.
    for (tag_t f : features)
      if (auto* r = Vorn::OM::TagAs<FEATURE_RECORD>(f)) bodies.push_back(FREC_ask_tool_body(r));
    // The list runs from front to back, and Commit puts new features at the front, so a shaping
    // feature is deleted before the roots it refers to.
    for (tag_t f : features)
      if (auto* r = Vorn::OM::TagAs<FEATURE_RECORD>(f)) CM_delete_frec(r);
    // The bodies go last, once no record in the list refers to them any more.
    for (int body : bodies) Vorn::DeleteScratchEntity(body);
    fixtures::MillimetrePart::TearDown();
  }

  // A root feature holding a body reference of the body and its entity.
  void Root(int body, tag_t entity) {
    // The record is included in the part first, then linked to the body through a reference that
    // stores the kernel body and its entity side by side. Both are set so that the body can be
    // traced to its root from either one.
    FEATURE_RECORD* root = nullptr;
    ASSERT_EQ(FREC_create_frec(0, &root), 0);
    ASSERT_EQ(CM_include_frec(root, false), 0);
    Vorn::BREF* bref = BREF_create_bref();
    BREF_add_frec_to_bref(bref, root);
    BREF_set_kvtag_of_bref(bref, body);
    BREF_set_wbeid_of_bref(bref, entity);
    // Appended at the end, behind whatever Commit has put at the front, so a root is deleted after
    // the features built on it.
    features.push_back(root->GetTag());
  }
  // A sheet 100 x 60 at height z, as a referenced body entity.
  tag_t Sheet(double z) {
    // The kernel works in metres: 0.1 x 0.06 is 100 x 60 mm, and z is divided by 1000 below, so
    // Sheet(45) lies at 0.045.
    const VX_VECTOR_s corners[4] = {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.06, 0}, {0, 0.06, 0}};
    const VX_AXIS2_sf_s at{{0, 0, z / 1000}, {0, 0, 1}, {1, 0, 0}};
    int sheet = 0;
    EXPECT_EQ(VX_BODY_create_sheet_planar(4, corners, &at, &sheet), 0);
    // Recorded before the entity is made, so the body is still deleted in TearDown if the entity
    // call fails.
    sheets.push_back(sheet);
    tag_t entity = 0;
    EXPECT_EQ(ES_create_solid_entity(CONTEXT_ask_work_part(), static_cast<tag_t>(sheet), 0, &entity), 0);
    Root(sheet, entity);
    return entity;
  }
  void Register() {
    // Tests call this themselves. One that does not runs without the recording module, which is
    // how the missing module case is produced.
    LibraryCallbackRegistrant::RegisterInterface("die", "module_root", static_cast<Vorn::Part::DieModuleRoot*>(&die));
  }
  OVERCROWN_BLDR* Builder() {
    OVERCROWN_BLDR* b = Vorn::OVERCROWN_BLDRFactory::object(nullptr);
    EXPECT_NE(b, nullptr);
    // The fixture owns the builder from here on and deletes it in TearDown, so tests must not
    // delete it themselves.
    builders.push_back(b);
    return b;
  }
  // A builder set up to shape the top face by the base and control sheets.
  OVERCROWN_BLDR* BySurfaces() {
    OVERCROWN_BLDR* b = Builder();
    // init_feature comes first because it puts the builder into creating mode; init_data alone
    // leaves it in editing mode. Since init_data resets the settings, every setter has to follow
    // it.
    b->init_feature();
    b->init_data();
    // Control type 1 shapes by the distance between two surfaces. Other tests use 0 for a boundary
    // region and 3 for a reference point with a height.
    b->set_operator_control_type(1);
    b->set_target_faces(1, &top);
    b->set_base_surface(base);
    b->set_control_surface(control);
    return b;
  }
  FEATURE_RECORD* Commit(OVERCROWN_BLDR* b, int expected) {
    // Starts as a non-null dummy, so the null check below passes only if commit_feature really
    // wrote to it.
    FEATURE_RECORD* out = reinterpret_cast<FEATURE_RECORD*>(1);
    EXPECT_EQ(b->commit_feature(&out), expected);
    EXPECT_EQ(out, nullptr);  // while creating, the feature comes through get_feature_record
    FEATURE_RECORD* made = nullptr;
    b->get_feature_record(&made);
    // Goes in at the front so that it is deleted before its parents. This moves the roots up by
    // one: after a single commit the block's root is at index 1 and the control sheet's at 3.
    if (made) features.insert(features.begin(), made->GetTag());
    return made;
  }
  // Counts the shaping features in the part, which lets a test show that a failed or undone
  // creation left none behind.
  int Features() const { return fixtures::feature_count(part, OP::ThisClassId); }

  fixtures::ReferencedBody block;
  tag_t top = 0, base = 0, control = 0;
  std::vector<OVERCROWN_BLDR*> builders;
  std::vector<tag_t> features;
  std::vector<int> sheets;
  ShapingDie die;
};

TEST_F(GlobalShaping, EachBuilderKeepsItsOwnSettingsAndInitDataResetsThemAll) {
  OVERCROWN_BLDR* a = Builder();
  OVERCROWN_BLDR* b = Builder();
  a->init_feature();
  a->init_data();
  b->init_feature();
  b->init_data();
  // Only the first builder is changed. Settings shared between builders would show up when the
  // second one is asked below.
  a->set_operator_operation_type(1);
  a->set_stretch_direction(77);
  a->set_reverse_normal(1);
  a->set_distance_tolerance(0.25);
  a->set_operator_control_type(1);
  // The starting values differ from the expected defaults, so a getter that writes nothing fails
  // the check instead of passing by luck.
  int value = -1;
  tag_t t = 1;
  b->get_operator_operation_type(&value);
  EXPECT_EQ(value, 0);
  b->get_stretch_direction(&t);
  EXPECT_EQ(t, 0u);
  b->get_operator_control_type(&value);
  EXPECT_EQ(value, 0);
  // A new use of the same builder starts again from the defaults.
  a->init_data();
  a->get_stretch_direction(&t);
  EXPECT_EQ(t, 0u);
  a->get_reverse_normal(&value);
  EXPECT_EQ(value, 0);
  a->get_operator_operation_type(&value);
  EXPECT_EQ(value, 0);
  double d = 0;
  a->get_distance_tolerance(&d);
  // Compared with the session's tolerance and not a literal, because that is where the default is
  // taken from.
  EXPECT_DOUBLE_EQ(d, srfc1[0]);
  char* h = nullptr;
  // The height comes back as an allocated string that the caller has to free.
  a->get_height(&h);
  EXPECT_STREQ(h, "1.0");
  SM_free(h);
}

TEST_F(GlobalShaping, AHeightOf1024CharactersIsRefusedNeverCut) {
  OVERCROWN_BLDR* b = Builder();
  b->init_feature();
  b->init_data();
  // With its terminator the first string takes 1024 bytes and the second 1025, so the two lie on
  // either side of the limit.
  const std::string longest(1023, '1'), too_long(1024, '2');
  EXPECT_EQ(b->set_height(longest.c_str()), 0);
  EXPECT_EQ(b->set_height(too_long.c_str()), OVERCROWN_ERR_height_too_long);
  char* h = nullptr;
  b->get_height(&h);
  // The refused call must leave the earlier height whole, neither cleared nor replaced by the
  // first 1023 characters of the longer text.
  EXPECT_EQ(std::string(h), longest);
  SM_free(h);
}

TEST_F(GlobalShaping, SettersOfTheBoundaryAndReferencePointKeepWhatIsSet) {
  OVERCROWN_BLDR* b = Builder();
  // Editing mode without a feature: no parameters object, the point query
  // leaves the caller's value.
  b->init_data();
  tag_t point = 99;
  b->get_point_in_forming_region(&point);
  EXPECT_EQ(point, 99u);
  b->init_feature();
  b->init_data();
  // A face tag serves as the point here, since the test only asks whether the stored tag comes
  // back.
  b->set_point_in_forming_region(top);
  b->get_point_in_forming_region(&point);
  EXPECT_EQ(point, top);
  // With a reference point the centre and default direction stay as they are.
  b->set_center_point();
  b->set_default_direction();
  // Begins at a value that is neither zero nor a real result, so the zero read back must have been
  // written by the getter. The section below starts at 3 for the same reason.
  tag_t direction = 5;
  b->get_direction(&direction);
  EXPECT_EQ(direction, 0u);
  tag_t section = 3;
  b->get_boundary_section(&section);
  EXPECT_EQ(section, 0u);
  b->set_boundary_section(0);  // the one already stored: nothing to convert
  int count = -1;
  tag_t* items = nullptr;
  b->set_target_faces(1, &top);
  b->get_target_faces(&count, &items);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(items[0], top);
  SM_free(items);
}

TEST_F(GlobalShaping, ACircleBoundaryGivesTheRegionItsCentreAndItsAxis) {
  // The die module's analysis answers nothing: the conic gives both.
  Register();
  const double centre[3] = {50, 30, 40};
  // A full circle of radius 20 in the plane of the top face, centred on it, so the expected centre
  // and an axis along z are known exactly.
  const tag_t circle = fixtures::arc_entity(part, centre, 20, 0, 2 * M_PI);
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(section, circle), 0);
  OVERCROWN_BLDR* b = Builder();
  b->init_feature();
  b->init_data();
  b->set_operator_control_type(0);
  b->set_boundary_section(OM_ask_object_tag(section));
  tag_t got = 0;
  b->get_boundary_section(&got);
  EXPECT_EQ(got, OM_ask_object_tag(section));
  // The centre is set before the direction, and that order decides the outcome: the point made
  // here is what keeps the next call from deriving a direction.
  b->set_center_point();
  b->set_default_direction();
  tag_t point = 0, direction = 0;
  b->get_point_in_forming_region(&point);
  ASSERT_NE(point, 0u);
  double at[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(point, at), 0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[k], centre[k], 1e-9) << k;
  // A reference point now exists: no default direction is derived.
  b->get_direction(&direction);
  EXPECT_EQ(direction, 0u);
  // The circle's axis, asked directly.
  const tag_t axis = DIRR_create_axis_of_conic(0, 1, circle, false);
  double v[3];
  ASSERT_EQ(DIRR_ask_direction(axis, v), 0);
  // The absolute value accepts an axis pointing up or down, as only its line is being tested.
  EXPECT_NEAR(std::fabs(v[2]), 1.0, 1e-9);
  EXPECT_EQ(DIRR_create_axis_of_conic(0, 1, fixtures::line_entity(part, centre, at), false), 0u);
}

TEST_F(GlobalShaping, SectionProfilesCarryTheFlagsAndFlowOfTheirCurves) {
  // The points a, b and c lie in the plane z = 40 and up stands 40 above c, so a chain that runs
  // on to up leaves the plane and loses the coplanar flag.
  const double a[3] = {0, 0, 40}, b[3] = {100, 0, 40}, c[3] = {100, 60, 40}, up[3] = {100, 60, 80};
  struct Case {
    const char* what;
    std::vector<tag_t> curves;
    // When false the profile gains the flag 2, while the flow entries of the curves stay as they
    // were: the reversed row still expects 0 for both lines.
    bool forward;
    // The sum of the flags: one line gives 4 + 8 + 16 + 64 + 256 + 2048 = 2396, the reversed pair
    // 2 + 4 + 8 + 16 + 64 + 256 = 350. The three lines in space trade 8 for 4096 and come to 4436.
    int flags;
    std::vector<int> flow;  // 1 where the curve runs against the profile's sense
  } cases[] = {
      // 4 always, 8 coplanar, 16 continuous, 64 profile type 1, 256 lines or arcs, 2048 along one line.
      {"one line", {fixtures::line_entity(part, a, b)}, true, 4 | 8 | 16 | 64 | 256 | 2048, {0}},
      {"two lines in a plane, reversed", {fixtures::line_entity(part, a, b), fixtures::line_entity(part, b, c)}, false,
       2 | 4 | 8 | 16 | 64 | 256, {0, 0}},
      {"the second line against the chain", {fixtures::line_entity(part, a, b), fixtures::line_entity(part, c, b)},
       true, 4 | 8 | 16 | 64 | 256, {0, 1}},
      {"three lines in space", {fixtures::line_entity(part, a, b), fixtures::line_entity(part, b, c),
                                fixtures::line_entity(part, c, up)}, true, 4 | 16 | 64 | 256 | 4096, {0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    for (tag_t t : k.curves) ASSERT_EQ(SC_section_add_input(section, t), 0);
    double tols[2] = {0.01, 0.5};
    // Made, then filled anew over stale flows.
    Vorn::CM_profile* profile = nullptr;
    // The first pass makes the profile and the second hands the same object back to be filled
    // again. Both must give identical flags, curves and flows.
    for (bool reuse : {false, true}) {
      SCOPED_TRACE(reuse);
      ASSERT_EQ(Overcrown_build_cm_profile_from_section_builder(OM_ask_object_tag(section), k.forward, true, tols,
                                                                 reuse, 1, &profile),
                0);
      ASSERT_NE(profile, nullptr);
      EXPECT_EQ(profile->flags, k.flags);
      EXPECT_EQ(OM_vask_array_length(profile, Vorn::CM_profile::grefAttId), static_cast<int>(k.curves.size()));
      EXPECT_EQ(OM_ask_tag_elem(profile, Vorn::CM_profile::collectorsAttId, 0), OM_ask_object_tag(section));
      std::vector<int> flow;
      for (int i = 0; i < OM_vask_array_length(profile, Vorn::CM_profile::gref_flowAttId); ++i)
        flow.push_back(OM_ask_int_elem(profile, Vorn::CM_profile::gref_flowAttId, i));
      EXPECT_EQ(flow, k.flow);
      // Five entries of 1 are longer than any chain in the table and wrong for most of its curves,
      // so the second pass has to shorten the array as well as overwrite it.
      OM_set_array_length(profile, Vorn::CM_profile::gref_flowAttId, 5);
      for (int i = 0; i < 5; ++i) OM_set_int_elem(profile, Vorn::CM_profile::gref_flowAttId, i, 1);
    }
    OM_delete_object(profile);
  }
  Vorn::CM_profile* none = nullptr;
  double tols[2] = {0.01, 0.5};
  // No section is not an error: the call returns 0 and makes no profile.
  EXPECT_EQ(Overcrown_build_cm_profile_from_section_builder(0, true, true, tols, false, 1, &none), 0);
  EXPECT_EQ(none, nullptr);
}

TEST_F(GlobalShaping, TheGuideFlowFollowsTheChain) {
  const double a[3] = {0, 0, 40}, b[3] = {100, 0, 40}, c[3] = {100, 60, 40};
  const tag_t ab = fixtures::line_entity(part, a, b), cb = fixtures::line_entity(part, c, b);
  const tag_t ba = fixtures::line_entity(part, b, a), bc = fixtures::line_entity(part, b, c);
  struct Case {
    const char* what;
    std::vector<tag_t> curves;
    bool reversed;
    // Here 1 means along the chain and -1 against it, unlike the profile's flow, which uses 0 and
    // 1. For ba followed by bc the joint is b, so the chain runs a, b, c and the first line
    // opposes it, giving -1, 1. Reversing the chain flips every sign.
    std::vector<int> flow;
  } cases[] = {
      {"both forward", {ab, bc}, false, {1, 1}},
      {"the second against the chain", {ab, cb}, false, {1, -1}},
      {"the first against the chain", {ba, bc}, false, {-1, 1}},
      {"a reversed chain", {ab, bc}, true, {-1, -1}},
  };
  for (const Case& k : cases) {
    int* flow = nullptr;
    ASSERT_EQ(CMP_ask_guide_flow(static_cast<int>(k.curves.size()), k.curves.data(), false, k.reversed, 0.01, &flow), 0)
        << k.what;
    EXPECT_EQ(std::vector<int>(flow, flow + k.curves.size()), k.flow) << k.what;
    SM_free(flow);
  }
  // Starts non-null to show that the failing call clears the output, so a caller may free it or
  // test it without a special case.
  int* none = reinterpret_cast<int*>(1);
  EXPECT_EQ(CMP_ask_guide_flow(0, nullptr, false, false, 0.01, &none), CMP_ERR_no_strings);
  EXPECT_EQ(none, nullptr);
}

TEST_F(GlobalShaping, WithoutTheDieModuleNothingIsCreated) {
  // Register is left out on purpose. The count taken here must be the same after the refused
  // commit.
  const int before = Features();
  OVERCROWN_BLDR* b = BySurfaces();
  EXPECT_EQ(Commit(b, OVERCROWN_ERR_no_module), nullptr);
  EXPECT_EQ(Features(), before);
}

TEST_F(GlobalShaping, TheDieModuleShapesTheTargetsAndTheFeatureReadsBack) {
  Register();
  OVERCROWN_BLDR* b = BySurfaces();
  FEATURE_RECORD* frec = Commit(b, 0);
  ASSERT_NE(frec, nullptr);
  ASSERT_FALSE(die.calls.empty());
  // The last call is the one examined, since a commit may ask the module more than once and the
  // final answer is what the feature keeps.
  EXPECT_EQ(die.calls.back().n, 1);
  EXPECT_EQ(die.calls.back().type, 1);
  EXPECT_EQ(die.calls.back().base, base);
  EXPECT_EQ(die.calls.back().control, control);
  EXPECT_EQ(die.calls.back().current, 1);
  EXPECT_NE(FREC_ask_tool_body(frec), 0);
  EXPECT_TRUE(FREC_ask_frec_version(frec) & 2);
  char* name = nullptr;
  ASSERT_EQ(FMI_invoke_ask_name(frec, &name), 0);
  EXPECT_STREQ(name, "GLOBAL_SHAPING");
  SM_free(name);

  OVERCROWN_s read;
  // Reading fills the structure with data the caller has to release: the face array and the law's
  // contents are freed separately at the end.
  ASSERT_EQ(OVERCROWN_read_frec(false, frec, &read), 0);
  EXPECT_EQ(read.frec, frec);
  EXPECT_EQ(read.control_type, 1);
  EXPECT_EQ(read.law_surf.base, base);
  EXPECT_EQ(read.law_surf.control, control);
  // Fatal on a mismatch, because the next line reads the first element.
  ASSERT_EQ(read.num_faces, 1);
  EXPECT_EQ(read.faces[0], top);
  SM_free(read.faces);
  LAW_SURF_free_data(&read.law_surf);
}

TEST_F(GlobalShaping, AnUnparameterisedResultIsLoggedForDeletion) {
  // The first outcome flag reports a result without parameters. It is set before the commit
  // because the module copies it out during the call.
  die.outcome[0] = 1;
  Register();
  const int before = Features();
  // The final update deleted the record it was logged for, with its sheet.
  EXPECT_EQ(Commit(BySurfaces(), 0), nullptr);
  EXPECT_EQ(Features(), before);
  // Makes the index below valid and shows that the sheet was really made before it disappeared.
  ASSERT_EQ(die.made.size(), 1u);
  // Starts as true, so the check at the end passes only if the kernel reported the body dead.
  logical alive = true;
  EXPECT_EQ(VX_ENTITY_is(die.made[0], &alive), 0);
  EXPECT_FALSE(alive);
}

TEST_F(GlobalShaping, TheCheckNamesWhatTheFeatureLacks) {
  Register();
  FEATURE_RECORD* frec = Commit(BySurfaces(), 0);
  ASSERT_NE(frec, nullptr);
  EXPECT_EQ(FMI_invoke_check(frec, nullptr), 0);
  auto* p = Vorn::OM::ObjectAs<OP>(FREC_ask_parms(frec));
  ASSERT_NE(p, nullptr);
  Vorn::LAW_SURF_PARMS* law = p->ask_law_surf();
  ASSERT_NE(law, nullptr);
  // These references are saved before the cases overwrite them, so that the parameters can be made
  // whole again at the end.
  OM_object_t* fref = OM_ask_pointer_elem(p, OP::frefsAttId, 0);
  OM_object_t* control_ref = OM_ask_pointer(law, Vorn::LAW_SURF_PARMS::controlAttId);
  OM_object_t* base_ref = OM_ask_pointer(law, Vorn::LAW_SURF_PARMS::baseAttId);
  struct Case {
    const char* what;
    std::function<void()> change;
    int code;
  } cases[] = {
      {"a face twice", [&] { OM_set_array_length(p, OP::frefsAttId, 2), OM_set_pointer_elem(p, OP::frefsAttId, 1, fref); },
       OVERCROWN_ERR_duplicate_face},
      {"no control", [&] { OM_set_array_length(p, OP::frefsAttId, 1), OM_set_pointer(law, Vorn::LAW_SURF_PARMS::controlAttId, nullptr); },
       OVERCROWN_ERR_no_control},
      {"no base", [&] { OM_set_pointer(law, Vorn::LAW_SURF_PARMS::baseAttId, nullptr); }, OVERCROWN_ERR_no_base},
      {"a region type without region", [&] { OM_set_int(law, Vorn::LAW_SURF_PARMS::typeAttId, 0); },
       OVERCROWN_ERR_no_region},
      {"a point type", [&] { OM_set_int(law, Vorn::LAW_SURF_PARMS::typeAttId, 3); }, 0},
      {"no targets", [&] { OM_set_array_length(p, OP::frefsAttId, 0); }, OVERCROWN_ERR_no_targets},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(FMI_invoke_check(frec, nullptr), c.code) << c.what;
  }
  // Put back what the feature's deletion undoes.
  OM_set_int(law, Vorn::LAW_SURF_PARMS::typeAttId, 1);
  OM_set_pointer(law, Vorn::LAW_SURF_PARMS::baseAttId, base_ref);
  OM_set_pointer(law, Vorn::LAW_SURF_PARMS::controlAttId, control_ref);
  // The array gets its length back before the element is stored, as the last case left it empty.
  OM_set_array_length(p, OP::frefsAttId, 1);
  OM_set_pointer_elem(p, OP::frefsAttId, 0, fref);
}

TEST_F(GlobalShaping, ItsParentsAreItsFacesAndSurfacesAndTheirDeletionTakesItAlong) {
  Register();
  FEATURE_RECORD* frec = Commit(BySurfaces(), 0);
  ASSERT_NE(frec, nullptr);
  Vorn::ObjectHolder<Vorn::OM::Set> parents(OM_create_tag_set());
  ASSERT_EQ(FMI_invoke_ask_parents(frec, 1, parents.get()), 0);
  // The top face's reference and the roots of both sheets.
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), OM_ask_object_tag(block.face("top"))));
  // After the commit the list holds the feature at 0, the block's root at 1, the base sheet's at 2
  // and the control sheet's at 3.
  const tag_t control_root = features[3];
  for (size_t i : {size_t{2}, size_t{3}})
    EXPECT_TRUE(OM_is_member_of_set(parents.get(), features[i])) << i;
  // Deleting the control sheet's root takes the feature along.
  Vorn::ObjectHolder<Vorn::OM::Set> doomed(OM_create_tag_set());
  // Only the parent is put in the set. The feature must add itself when its links are processed.
  OM_insert_into_tag_set(doomed.get(), control_root);
  ASSERT_EQ(FMI_invoke_process_delete_links(frec, false, doomed.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(doomed.get(), frec->GetTag()));
  // The height is its one expression only for a law with a height.
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = -1;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(frec, OP::ThisClassId, &exps, &names, &count), 0);
  EXPECT_EQ(count, 0);
  SM_free(exps);
  SM_free(names);
}

// The feature's face-label table: the entries naming objects being deleted
// go when the feature itself stays.
TEST_F(GlobalShaping, ItsLabelTableLosesTheEntriesOfDeletedObjects) {
  Register();
  FEATURE_RECORD* frec = Commit(BySurfaces(), 0);
  ASSERT_NE(frec, nullptr);
  auto* p = Vorn::OM::ObjectAs<Vorn::OVERCROWN_tq4_feature_parms>(FREC_ask_parms(frec));
  ASSERT_NE(p, nullptr);
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  // Two separate line objects between the same points: only their tags matter, one to survive and
  // one to be listed as deleted.
  const tag_t kept = fixtures::line_entity(part, a, b), doomed_line = fixtures::line_entity(part, b, a);
  p->SetOneLabel(0, FREF_label_create(kept, 1, 0));
  p->SetOneLabel(1, FREF_label_create(doomed_line, 2, 0));
  // Labels 1 and 2 are taken, so 3 is the next one free. It must still be 3 after the deletion, so
  // that a number once given out is not used again.
  p->SetNextLabel(3);
  Vorn::ObjectHolder<Vorn::OM::Set> doomed(OM_create_tag_set());
  OM_insert_into_tag_set(doomed.get(), doomed_line);
  // With true the feature is to stay, so it trims its table and keeps out of the set; the parents
  // test passes false and finds the feature in it.
  ASSERT_EQ(FMI_invoke_process_delete_links(frec, true, doomed.get()), 0);
  EXPECT_FALSE(OM_is_member_of_set(doomed.get(), frec->GetTag()));
  int n = 0;
  Vorn::OM::Object** labels = nullptr;
  ASSERT_EQ(p->GetLabelTable(&n, &labels), 0);
  ASSERT_EQ(n, 1);
  auto* entry = Vorn::OM::ObjectAs<Vorn::FREF_label>(labels[0]);
  // Frees only the returned array. The entry itself belongs to the table and is still read below.
  SM_free(labels);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->reference, kept);
  EXPECT_EQ(p->GetNextLabel(), 3);
  p->RemoveLabel(0);
  EXPECT_EQ(OM_vask_array_length(p, Vorn::OVERCROWN_tq4_feature_parms::label_tableAttId), 0);
}

TEST_F(GlobalShaping, AnEditThroughTheBuilderRewritesTheFeature) {
  Register();
  const tag_t higher = Sheet(48);
  FEATURE_RECORD* frec = Commit(BySurfaces(), 0);
  ASSERT_NE(frec, nullptr);
  OVERCROWN_BLDR* edit = Builder();
  // init_feature is not called here, which leaves the builder in editing mode until edit_feature
  // loads the existing feature into it.
  edit->init_data();
  ASSERT_EQ(edit->edit_feature(frec), 0);
  tag_t got = 0;
  edit->get_control_surface(&got);
  // Shows that the settings were loaded from the feature before one of them is replaced.
  EXPECT_EQ(got, control);
  edit->set_control_surface(higher);
  FEATURE_RECORD* out = nullptr;
  // An edit returns the edited record through the argument, whereas a creation leaves it null. The
  // Commit helper expects null and so cannot be used here.
  ASSERT_EQ(edit->commit_feature(&out), 0);
  EXPECT_EQ(out, frec);
  // The update is run explicitly before the checks, so that the last call to the module is the one
  // made with the new control sheet.
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(die.calls.back().control, higher);
  OVERCROWN_s read;
  ASSERT_EQ(OVERCROWN_read_frec(false, frec, &read), 0);
  EXPECT_EQ(read.law_surf.control, higher);
  SM_free(read.faces);
  LAW_SURF_free_data(&read.law_surf);
}

// The z range and area of a body (millimetres).
struct Extent {
  // The area starts at -1, a value no real body can have.
  double z_low = 0, z_high = 0, area = -1;
};
Extent ExtentOf(int body) {
  Extent e;
  VX_BOX_s box{};
  EXPECT_EQ(VX_TOPOL_find_box(body, &box), 0);
  // The box holds its low corner in entries 0 to 2 and its high corner in 3 to 5, in metres, so
  // entries 2 and 5 are the z limits.
  e.z_low = box.coord[2] * 1000;
  e.z_high = box.coord[5] * 1000;
  e.area = fixtures::body_amount_mm(body);
  return e;
}

// Runs the same fixture against the module that really shapes faces, so these tests can check
// geometry. The recording module is not registered here and its call list stays empty.
class ShapedByTheDieModule : public GlobalShaping {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GlobalShaping::SetUp());
    Vorn::Sheets::RegisterShapingDieModule(true);
  }
};

TEST_F(ShapedByTheDieModule, BaseAndControlSurfacesLiftTheFaceByTheirDistance) {
  FEATURE_RECORD* frec = Commit(BySurfaces(), 0);
  ASSERT_NE(frec, nullptr);
  const int body = FREC_ask_tool_body(frec);
  ASSERT_NE(body, 0);
  const Extent e = ExtentOf(body);
  // The sheets lie at 40 and 45, so the face at 40 rises by 5 everywhere. It stays flat, which is
  // why both limits are 45 and the area is still 100 x 60 = 6000.
  EXPECT_NEAR(e.z_low, 45, 1e-3);
  EXPECT_NEAR(e.z_high, 45, 1e-3);
  EXPECT_NEAR(e.area, 6000, 0.5);
}

TEST_F(ShapedByTheDieModule, ASolidAskedForAndASheetMadeKeepsTheSheetAndSaysSoOnce) {
  // Clears the recorded messages so that only those of this commit are counted. The second reset
  // keeps them from reaching later tests.
  TBX_TEST_reset();
  OVERCROWN_BLDR* b = BySurfaces();
  b->set_operator_output_type(1);
  FEATURE_RECORD* frec = Commit(b, 0);
  ASSERT_NE(frec, nullptr);
  int type = 0;
  ASSERT_EQ(VX_BODY_ask_type(FREC_ask_tool_body(frec), &type), 0);
  EXPECT_NE(type, VX_BODY_type_solid_c);
  auto* p = Vorn::OM::ObjectAs<OP>(FREC_ask_parms(frec));
  ASSERT_NE(p, nullptr);
  // The stored output type falls back from the requested 1 to 0, so the parameters agree with the
  // sheet that was really made.
  EXPECT_EQ(p->ask_law_surf()->object_type, 0);
  int shown = 0;
  for (const Vorn::Toolbox::Call& c : TBX_TEST_ask_calls())
    if (c.text.find("Solid body not created. Feature output as sheet body") != std::string::npos) ++shown;
  EXPECT_EQ(shown, 1);
  TBX_TEST_reset();
}

TEST_F(ShapedByTheDieModule, AReferencePointAndHeightRaiseTheCentreAndHoldTheBoundary) {
  OVERCROWN_BLDR* b = Builder();
  b->init_feature();
  b->init_data();
  b->set_operator_control_type(3);
  b->set_target_faces(1, &top);
  const double centre[3] = {50, 30, 40};
  // The point is built from three scalars and placed at the middle of the top face, the spot
  // farthest from the boundary that has to stay put.
  const tag_t scalars[3] = {SCALAR_create_double(0, 1, centre[0], 0), SCALAR_create_double(0, 1, centre[1], 0),
                            SCALAR_create_double(0, 1, centre[2], 0)};
  b->set_point_in_forming_region(POINT_create_three_scalars(0, 1, scalars));
  const double up[3] = {0, 0, 1};
  b->set_direction(DIRR_create_doubles(0, 1, centre, up));
  // The height is passed as text, and the result is checked because a refused height would leave
  // the default of 1.0 in force.
  ASSERT_EQ(b->set_height("5"), 0);
  FEATURE_RECORD* frec = Commit(b, 0);
  ASSERT_NE(frec, nullptr);
  const int body = FREC_ask_tool_body(frec);
  ASSERT_NE(body, 0);
  const Extent e = ExtentOf(body);
  // The edges stay at 40 while the centre reaches 40 + 5 = 45. A bulged face is larger than the
  // flat one, so the area must exceed 6000.
  EXPECT_NEAR(e.z_low, 40, 0.02);
  EXPECT_NEAR(e.z_high, 45, 0.05);
  EXPECT_GT(e.area, 6000);
}

TEST_F(ShapedByTheDieModule, ARegionLawNeedsARegionAndEqualSurfacesLeaveTheFace) {
  // Calls the shaping routine directly with kernel faces, without a builder or a feature, so the
  // resulting sheets have to be tracked by the test.
  int faces[1] = {block.kernel.face("top")};
  RECKON_law_shape_s law{};
  law.kind = 0;
  law.direction[2] = 1;
  law.height = 5;
  law.distance_tol = 0.01;
  int made = 0, outcome[3] = {-1, -1, -1};
  // Kind 0 shapes inside a boundary and none has been given yet, so the input is refused and no
  // body is returned.
  EXPECT_EQ(RECKON_shape_faces_by_law(1, faces, &law, &made, outcome), RECKON_ERR_law_shape_input);
  EXPECT_EQ(made, 0);
  // A square region in the middle of the top rises by the height at its
  // centre; the top's edges stay.
  const double region[12] = {20, 0, 40, 80, 0, 40, 80, 60, 40, 20, 60, 40};
  law.n_boundary = 4;
  law.boundary = region;
  ASSERT_EQ(RECKON_shape_faces_by_law(1, faces, &law, &made, outcome), 0);
  ASSERT_NE(made, 0);
  sheets.push_back(made);
  EXPECT_EQ(outcome[0], 0);
  const Extent raised = ExtentOf(made);
  EXPECT_NEAR(raised.z_low, 40, 0.03);
  EXPECT_NEAR(raised.z_high, 45, 0.1);
  // The boundary is cleared before the same law is used again with surfaces. Its height of 5 stays
  // in place, so a result still at 40 also shows that kind 1 ignores the height.
  law.n_boundary = 0;
  law.boundary = nullptr;
  law.kind = 1;
  // One face serves as base and control, so the distance between them is zero everywhere and the
  // face must not move.
  law.base_face = faces[0];
  law.control_face = faces[0];
  ASSERT_EQ(RECKON_shape_faces_by_law(1, faces, &law, &made, outcome), 0);
  ASSERT_NE(made, 0);
  sheets.push_back(made);
  EXPECT_EQ(outcome[0], 0);
  EXPECT_NEAR(ExtentOf(made).z_high, 40, 1e-3);
}

TEST_F(ShapedByTheDieModule, KernelFaultsDuringCreationLeaveNothing) {
  auto create = [&]() {
    fixtures::Creation c;
    // Made directly and not through Builder, because this runs once for each injected fault and
    // the builder should be gone before the next try.
    OVERCROWN_BLDR* b = Vorn::OVERCROWN_BLDRFactory::object(nullptr);
    b->init_feature();
    b->init_data();
    b->set_operator_control_type(1);
    b->set_target_faces(1, &top);
    b->set_base_surface(base);
    b->set_control_surface(control);
    FEATURE_RECORD* out = nullptr;
    c.code = b->commit_feature(&out);
    // The feature has to be fetched before the builder is deleted, since the builder is the one
    // that hands it out.
    b->get_feature_record(&c.feature);
    OM_delete_object(b);
    // A creation that a failure did not stop (a retried deletion) hands its
    // sheet back here: deleting the record leaves the tool body to its caller.
    if (c.code == 0 && c.feature) {
      Vorn::DeleteScratchEntity(FREC_ask_tool_body(c.feature));
      // Clearing the tool body keeps the record from naming a body that has just been deleted.
      FREC_set_tool_body(c.feature, 0);
    }
    return c;
  };
  // A run without faults counts the kernel calls of one creation, which tells the fault run how
  // many places there are to fail. Its feature goes to the front of the list for TearDown.
  const long calls = fixtures::count_kernel_calls([&] {
    if (fixtures::Creation c = create(); c.feature) features.insert(features.begin(), c.feature->GetTag());
  });
  // With no calls counted the fault run would have nothing to try and would prove nothing.
  ASSERT_GT(calls, 0);
  EXPECT_GT(fixtures::failed_creations_leave_nothing(calls, create, [&] { return Features(); }), 0);
}

}  // namespace
