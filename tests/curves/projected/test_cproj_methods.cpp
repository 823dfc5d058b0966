// The projected curve family's feature methods beyond the update: the
// conversion of an older part's table entries, the copy, the labelling
// entities, the faces from a collector, the edit dialog's parents, the
// corruption fix-up and the debug flags.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "cproj_feature_fixture.h"
#include "curves/projected/cproj_feature.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "featurebase/lists.h"
#include "fixtures/datum_fixtures.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "schema/edit_ui_invoker.h"
#include "schema/schema_support.h"
#include "vorn/CPROJ_feature_parms.h"
#include "vorn/CPROJ_lookup_table.h"
#include "vorn/CPROJ_point_feature_parms.h"
#include "vorn/CPROJ_table_entry.h"

using Vorn::CPROJ_feature_parms;
using Vorn::FEATURE_RECORD;

namespace cproj_methods_test {

std::vector<tag_t> Outputs(FEATURE_RECORD* record) { return cproj_test::FeatureOutputs(record); }
CPROJ_feature_parms* ParmsOf(FEATURE_RECORD* record) { return cproj_test::FeatureParms(record); }

// The method is named by a string, so nothing checks that F is the signature registered under it;
// each caller has to pair the two itself. The null third argument means the owning class is not
// asked for, unlike in the edit dialog test.
template <class F>
F Callback(const char* method) {
  return reinterpret_cast<F>(FMI_ask_callback(method, CPROJ_feature_parms::ThisClassId, nullptr));
}

class CprojMethods : public cproj_test::FeatureFixture {
 protected:
  tag_t Line(double y) { return LineAt(y); }
  // Hides the fixture's Create, which takes the filled data, so the call below has to name
  // FeatureFixture. The direction (0, 0, -1) is set for every type, and a point is passed only by
  // a projection that needs one; otherwise proj_entity is 0.
  FEATURE_RECORD* Create(std::vector<tag_t> curves, std::vector<tag_t> targets, int type = CPROJ_along_vector,
                         tag_t point = 0) {
    CPROJ_data_s data = Along(0, 0, -1);
    data.projection_type = type;
    data.proj_entity = point;
    return FeatureFixture::Create(curves, targets, data);
  }
  // For a record that did not come from Create, such as the copy made by CMCP_copy_feature.
  void Forget(FEATURE_RECORD* record) { Keep(record); }
};

TEST_F(CprojMethods, InitRegistersTheDebugFlagsOff) {
  for (const char* flag : {"CPROJ_xml_VX_BODY_imprint_curves_normal", "CPROJ_xml_VX_BODY_imprint_curves_vector",
                           "CPROJ_xml_VX_FACE_imprint_cus_vec"}) {
    // The registration count is checked apart from the value, so that a flag reading 0 is also
    // seen to be a registered one.
    EXPECT_GT(RDEBUG_ask_registration_count(flag), 0) << flag;
    EXPECT_EQ(RDEBUG_ask_flag(flag, 0), 0) << flag;
  }
  EXPECT_STREQ(ERROR_decode(1800001), "Curve to be projected is degenerate");
  for (const char* method : {"part_convert", "copy", "ask_labeling_entites", "populate_parms_from_sc", "ui_parents",
                             "fix_corruption"})
    EXPECT_NE(FMI_ask_callback(method, CPROJ_feature_parms::ThisClassId, nullptr), nullptr) << method;
}

// Stands in for the dialog. It answers 31 and writes 7, two different values, so the test can tell
// that the return code and the out parameter each come back through the hook unchanged.
struct RecordingInvoker : Vorn::ModlFeatureUI::IEditUIInvoker {
  int Invoke(FEATURE_RECORD* record, int* out) override {
    seen = record;
    *out = 7;
    return 31;
  }
  FEATURE_RECORD* seen = nullptr;
};

// The family's edit-dialog hook is the named C function, inherited by every
// subclass; it calls the invoker registered for the base class, and answers
// a code when none is.
TEST(CprojEditDialog, TheNamedHookCallsTheRegisteredInvoker) {
  // The lookup runs once for the base class and once for the point subclass. Both must give the
  // base class as owner, which shows that the subclass inherits the hook and has no registration
  // of its own.
  for (int id : {CPROJ_feature_parms::ThisClassId, Vorn::CPROJ_point_feature_parms::ThisClassId}) {
    int owner = 0;
    EXPECT_EQ(FMI_ask_callback("do_edit_dialog", id, &owner),
              reinterpret_cast<FMI_callback_t>(&CPROJ_feature_parms_do_edit_dialog));
    EXPECT_EQ(owner, CPROJ_feature_parms::ThisClassId);
  }
  // 3 is a marker: with no invoker registered the hook returns its code and must leave the
  // caller's value alone. This has to run before the registration below.
  int out = 3;
  EXPECT_EQ(CPROJ_feature_parms_do_edit_dialog(nullptr, &out), BRENFOLD_ERR_NO_EDIT_DIALOG);
  EXPECT_EQ(out, 3);
  RecordingInvoker invoker;
  // The key joins the two type names with '#'. What typeid's name() returns depends on the
  // compiler, so the key is built here at run time and not written out as a literal.
  const std::string key =
      std::string(typeid(CPROJ_feature_parms).name()) + "#" + typeid(Vorn::ModlFeatureUI::IEditUIInvoker).name();
  Vorn::System::LibraryCallbackRegistrant::RegisterInterface(
      "libeditpanels", key.c_str(), static_cast<Vorn::ModlFeatureUI::IEditUIInvoker*>(&invoker));
  auto* record = reinterpret_cast<FEATURE_RECORD*>(&invoker);  // passed on, never read
  EXPECT_EQ(CPROJ_feature_parms_do_edit_dialog(record, &out), 31);
  EXPECT_EQ(invoker.seen, record);
  EXPECT_EQ(out, 7);
  // The invoker is a local object, so its registration must not outlive this test. The checks
  // since the registration are EXPECTs, which do not return early, so a failed one still reaches
  // this line.
  Vorn::System::LibraryCallbackRegistrant::UnregisterInterface("libeditpanels", key.c_str());
}

// An older part's node list of table entries becomes lookup entries; parts
// of version 43 and below turn those into labels of the older form. Either
// way the outputs keep their tags, and a later update keeps them too.
TEST_F(CprojMethods, PartConversionMovesTheOldTable) {
  // The two versions lie on either side of the limit: 45 is above 43 and keeps lookup entries, 40
  // is below and ends with labels and an empty lookup table.
  for (const int version : {45, 40}) {
    SCOPED_TRACE(version);
    const tag_t a = Line(0), b = Line(5), plane = PlaneZ(0);
    FEATURE_RECORD* f = Create({a, b}, {plane});
    ASSERT_NE(f, nullptr);
    const std::vector<tag_t> outputs = Outputs(f);
    ASSERT_EQ(outputs.size(), 2u);
    CPROJ_feature_parms* p = ParmsOf(f);
    // The outputs as an older part held them: table entries and no labels.
    Vorn::CM_LIST* list = nullptr;
    // The origins are read while the feature still has its label table; the labels are deleted
    // only after this loop. Each origin becomes one entry with a single output, so the two curves
    // on one plane give two entries.
    for (const CPROJ_origination_s& o : cproj_test::FeatureOrigins(f)) {
      auto* old = static_cast<Vorn::CPROJ_table_entry*>(OM_create_object(Vorn::CPROJ_table_entry::ThisClassId));
      OM_set_tag(old, Vorn::CPROJ_table_entry::input_curveAttId, o.input_curve);
      OM_set_tag(old, Vorn::CPROJ_table_entry::input_faceAttId, o.input_face);
      OM_set_array_length(old, Vorn::CPROJ_table_entry::output_curvesAttId, 1);
      OM_set_tag_elem(old, Vorn::CPROJ_table_entry::output_curvesAttId, 0, o.output_curve);
      // Adding at the tail keeps the order of the origins, which the check of the first lookup
      // entry against curve a relies on.
      CM_add_node_to_tail(&list, old);
    }
    OM_object_t* labels = p->get_curve_track_label_table();
    // The table is detached before it is deleted, so the parameters never point at a deleted
    // object.
    p->set_curve_track_label_table(nullptr);
    OM_delete_object(labels);
    OM_set_pointer(p, CPROJ_feature_parms::look_upAttId, list);
    ASSERT_EQ(FMI_invoke_part_convert(f, version), 0);
    // The old list must be gone from the parameters in both cases, whichever form the entries were
    // turned into.
    EXPECT_EQ(OM_ask_pointer(p, CPROJ_feature_parms::look_upAttId), nullptr);
    EXPECT_EQ(Outputs(f), outputs);
    if (version > 43) {
      ASSERT_EQ(OM_vask_array_length(p, CPROJ_feature_parms::lookup_tableAttId), 2);
      auto* first =
          static_cast<Vorn::CPROJ_lookup_table*>(OM_ask_pointer_elem(p, CPROJ_feature_parms::lookup_tableAttId, 0));
      EXPECT_EQ(first->input_curve, a);
      EXPECT_EQ(first->input_face, plane);
    } else {
      EXPECT_EQ(OM_vask_array_length(p, CPROJ_feature_parms::lookup_tableAttId), 0);
      // The pair holds the target first and the input curve second, so the second output must lead
      // back to the plane and b.
      EXPECT_EQ(cproj_test::FeatureParentsOf(f, outputs[1]), std::make_pair(plane, b));
    }
    // The conversion itself does not show that its result can be used. Logging the feature makes
    // the next update run on the converted data, and the outputs must keep their tags and parents
    // through it.
    UPDATE_log_object_to_update(f);
    ASSERT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(Outputs(f), outputs);
    EXPECT_EQ(cproj_test::FeatureParentsOf(f, outputs[0]), std::make_pair(plane, a));
  }
}

// A copy holds the inputs and none of the source's outputs; a point
// projection whose point the copy does not map is refused.
TEST_F(CprojMethods, CopyKeepsTheSourceOutputsToItself) {
  const tag_t plane = PlaneZ(0);
  FEATURE_RECORD* f = Create({Line(0)}, {plane});
  ASSERT_NE(f, nullptr);
  const std::vector<tag_t> outputs = Outputs(f);
  ASSERT_EQ(outputs.size(), 1u);
  Vorn::CMCP_closure closure;
  FEATURE_RECORD* copy = nullptr;
  // The closure is empty, so no input is mapped to another object. The copy is still made and
  // refers to the source's own plane, whereas the point projection below is refused under the same
  // condition.
  ASSERT_EQ(CMCP_copy_feature(f, &closure, &copy), 0);
  ASSERT_NE(copy, nullptr);
  Forget(copy);
  CPROJ_feature_parms* c = ParmsOf(copy);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(OM_ask_tag_elem(c, CPROJ_feature_parms::facesAttId, 0), plane);
  EXPECT_EQ(OM_vask_array_length(c, CPROJ_feature_parms::lookup_tableAttId), 0) << "no shared outputs";
  EXPECT_EQ(c->get_curve_track_label_table(), nullptr) << "no shared labels";
  EXPECT_EQ(cproj_test::FeatureOrigins(f).size(), 1u) << "the source keeps its labels";
  // A single link shows that the copy did not attach itself to the source's output.
  EXPECT_EQ(es_dcurve_ask_num_links(outputs[0]), 1);
  ASSERT_EQ(CM_delete_frec(copy), 0);
  UPDATE_do_delete_no_update();
  EXPECT_TRUE(RM_is_entity(outputs[0])) << "deleting the copy leaves the source's output";

  const double at[3] = {20, 0, -50};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(at, &point), 0);
  FEATURE_RECORD* toward = Create({Line(3)}, {plane}, CPROJ_toward_point, point);
  ASSERT_NE(toward, nullptr);
  Vorn::CMCP_closure unmapped;
  FEATURE_RECORD* refused = nullptr;
  // The refusal is told by the code, and the result pointer stays null, so there is no record to
  // hand to Forget.
  EXPECT_EQ(CMCP_copy_feature(toward, &unmapped, &refused), 671254);
  EXPECT_EQ(refused, nullptr);
}

// Each output once, with its input curve and target.
TEST_F(CprojMethods, LabellingEntitiesAndCorruptionFixUp) {
  const tag_t a = Line(0), b = Line(5), plane = PlaneZ(0);
  FEATURE_RECORD* f = Create({a, b}, {plane});
  ASSERT_NE(f, nullptr);
  const std::vector<tag_t> outputs = Outputs(f);
  ASSERT_EQ(outputs.size(), 2u);
  auto labels = Callback<FMI_ask_labeling_entites_f>("ask_labeling_entites");
  ASSERT_NE(labels, nullptr);
  int n = 0;
  unsigned int* entities = nullptr;
  Vorn::OM::Set** sets = nullptr;
  // The call fills two parallel arrays: sets[i] holds the parents of entities[i]. For i = 0 that
  // is the first output with a and the plane. The caller owns the arrays and the sets in them.
  ASSERT_EQ(labels(f, &n, &entities, &sets), 0);
  ASSERT_EQ(n, 2);
  const tag_t inputs[2] = {a, b};
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(entities[i], outputs[i]);
    EXPECT_TRUE(sets[i]->IsMember(inputs[i]));
    EXPECT_TRUE(sets[i]->IsMember(plane));
    // Each set is deleted here, while the array that holds its pointer still exists; the arrays
    // are freed after the loop.
    OM_delete_object(sets[i]);
  }
  SM_free(entities);
  SM_free(sets);

  // A second link on an output goes; the first stays.
  FEATURE_RECORD* other = Create({Line(9)}, {plane});
  ASSERT_NE(other, nullptr);
  // Makes the damage to be repaired: the output of f gets a link to an unrelated feature, so its
  // count goes from 1 to 2. After the fix the one link left must be the one to f.
  ASSERT_EQ(es_dcurve_create_link_rec(outputs[0], CM_ask_eid_of_object(other)), 0);
  ASSERT_EQ(es_dcurve_ask_num_links(outputs[0]), 2);
  auto fix = Callback<FMI_fix_corruption_f>("fix_corruption");
  ASSERT_NE(fix, nullptr);
  ASSERT_EQ(fix(f), 0);
  EXPECT_EQ(es_dcurve_ask_num_links(outputs[0]), 1);
  EXPECT_EQ(es_dcurve_ask_link_rec(outputs[0], 0), f);
}

// Faces from a collector come before the plane targets the feature held;
// any other attribute, or nothing at all, is an internal error.
TEST_F(CprojMethods, FacesFromACollectorAndTheDialogParents) {
  const tag_t plane = PlaneZ(0), other = PlaneZ(3);
  FEATURE_RECORD* f = Create({Line(0)}, {plane});
  ASSERT_NE(f, nullptr);
  auto populate = Callback<FMI_populate_parms_from_sc_f>("populate_parms_from_sc");
  ASSERT_NE(populate, nullptr);
  unsigned int given[1] = {other};
  ASSERT_EQ(populate(f, nullptr, CPROJ_feature_parms::face_collectorAttId, nullptr, 1, given, 0, nullptr), 0);
  CPROJ_feature_parms* p = ParmsOf(f);
  ASSERT_EQ(OM_vask_array_length(p, CPROJ_feature_parms::facesAttId), 2);
  EXPECT_EQ(OM_ask_tag_elem(p, CPROJ_feature_parms::facesAttId, 0), other);
  EXPECT_EQ(OM_ask_tag_elem(p, CPROJ_feature_parms::facesAttId, 1), plane);
  // Set only if populate returns. A raised error leaves the lambda before the assignment, so a
  // value still false shows that the call did not complete.
  bool answered = false;
  Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    populate(f, nullptr, CPROJ_feature_parms::curvesAttId, nullptr, 1, given, 0, nullptr);
    answered = true;
    return 0;
  }, {Vorn::Error::passes_nothing, Vorn::Error::reports_none});
  EXPECT_FALSE(answered) << "an internal error was raised";
  EXPECT_EQ(OM_vask_array_length(p, CPROJ_feature_parms::facesAttId), 2) << "nothing changed";

  // Without a section the generic parents of the feature stand.
  CMCP_parent_select_c* mine = nullptr;
  int mine_count = 0;
  CMCP_parent_select_c* generic = nullptr;
  int generic_count = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(f, &mine, &mine_count), 0);
  ASSERT_EQ(FMI_invoke_ui_parents_as_class(f, Vorn::FEATURE_PARMS::ThisClassId, &generic, &generic_count), 0);
  EXPECT_EQ(mine_count, generic_count);
  CMCP_free_cmcp_parent_select_array(mine, mine_count);
  CMCP_free_cmcp_parent_select_array(generic, generic_count);
}

// Whether the feature's parents hold the object.
bool ParentsHold(FEATURE_RECORD* record, tag_t object) {
  // The holder owns the new set, so it needs no explicit deletion here. A failed call is only
  // recorded, and the answer then comes from whatever the set holds.
  Vorn::TagSetHolder parents(OM_create_tag_set());
  EXPECT_EQ(FMI_invoke_ask_parents(record, 0, parents.get()), 0);
  return OM_is_member_of_set(parents.get(), object);
}

// Features on one curve hang on the feature that made it, not on each
// other: deleting one keeps the other.
TEST_F(CprojMethods, FeaturesOnOneCurveDependOnItsMakerOnly) {
  const tag_t low = PlaneZ(-10);
  const tag_t plain = Line(0);
  FEATURE_RECORD* users[2] = {Create({plain}, {low}), Create({plain}, {low})};
  ASSERT_NE(users[0], nullptr);
  ASSERT_NE(users[1], nullptr);
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(plain), nullptr) << "a curve of no feature";
  EXPECT_TRUE(ParentsHold(users[1], plain));
  EXPECT_FALSE(ParentsHold(users[1], users[0]->GetTag()));
  // Tags are taken before the deletion, because a tag can still be looked up afterwards without
  // touching a record that may be gone.
  const tag_t kept = users[1]->GetTag(), kept_output = Outputs(users[1]).at(0);
  ASSERT_EQ(CM_delete_frec(users[0]), 0);
  UPDATE_do_delete_no_update();
  EXPECT_NE(TAG_ask_pointer_of_tag(kept), nullptr) << "the other user stays";
  EXPECT_TRUE(RM_is_entity(kept_output));
  EXPECT_TRUE(RM_is_entity(plain));

  FEATURE_RECORD* maker = Create({Line(5)}, {PlaneZ(0)});
  ASSERT_NE(maker, nullptr);
  // This output now serves as the input of two more features. Their parent must be the maker's
  // record, whereas for the plain line above, which no feature made, the parent was the curve
  // itself.
  const tag_t made = Outputs(maker).at(0);
  FEATURE_RECORD* on_made[2] = {Create({made}, {low}), Create({made}, {low})};
  ASSERT_NE(on_made[0], nullptr);
  ASSERT_NE(on_made[1], nullptr);
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(made), maker);
  EXPECT_TRUE(ParentsHold(on_made[1], maker->GetTag()));
  EXPECT_FALSE(ParentsHold(on_made[1], on_made[0]->GetTag()));
  const tag_t second = on_made[1]->GetTag();
  ASSERT_EQ(CM_delete_frec(on_made[0]), 0);
  UPDATE_do_delete_no_update();
  ASSERT_NE(TAG_ask_pointer_of_tag(second), nullptr) << "the other user stays";
  // Deleting one user must not take the curve away from the feature that made it.
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(made), maker);
}

}  // namespace cproj_methods_test
