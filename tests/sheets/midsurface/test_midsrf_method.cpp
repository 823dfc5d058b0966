// The face-pair midsurface feature on the block: creation, pairs added and
// updated into one trimmed sheet, the report, the feature methods and the
// material callback.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/lists.h"
#include "featurebase/references.h"
#include "foundry/callback.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/debug_files.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "featurebase/board.h"
#include "midsurface_fixture.h"
#include "scribe/jam_journal.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_def_feature.h"
#include "sheets/midsurface/midsrf_auto.h"
#include "sheets/midsurface/midsrf.h"
#include "sheets/midsurface/midsrf_material_callback.h"
#include "sheets/midsurface/midsrf_method.h"
#include "vorn/MIDSRF_feature_parms.h"
#include "vxengine/vx.h"

namespace midsurface_tests {
namespace {

using Vorn::FEATURE_RECORD;
using Vorn::MIDSRF_feature_parms;

// Runs the midsurface feature on a block from creation to its trimmed sheet, then checks the
// report, the deletion links, the checks and the material lookup. A typical test makes a
// midsurface record, makes a pair record, adds the pair to the midsurface and calls the trim; the
// resulting sheet is read from the pair, not from the midsurface. The fixture first ties the block
// to a body reference and a root feature, which the midsurface uses to reach its solid. Tags of
// created records are gathered in creation order so that teardown can hand them on in reverse.
class MidsurfaceFeature : public SheetsPart {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp only returns from that function; the macro stops this one
    // too, before it uses the block.
    ASSERT_NO_FATAL_FAILURE(SheetsPart::SetUp());
    // Both feature types are initialised before a record of either is created.
    FACEPAIR_DEF_init_method();
    MIDSRF_init_method();
    // The block's body reference with its root feature.
    ASSERT_EQ(FREC_create_frec(0, &root), 0);
    ASSERT_EQ(CM_include_frec(root, false), 0);
    // One reference carries the root record, the kernel body and the body's entity. Tests later
    // swap its body or drop its user to provoke errors.
    bref = BREF_create_bref();
    BREF_add_frec_to_bref(bref, root);
    BREF_set_kvtag_of_bref(bref, block.body);
    BREF_set_wbeid_of_bref(bref, referenced.body_entity);
  }
  void TearDown() override {
    // Records go latest first: pairs before the midsurface, the root last.
    for (auto it = made.rbegin(); it != made.rend(); ++it) records.push_back(*it);
    // The tags must be in the base class's list before its TearDown runs.
    records.push_back(root->GetTag());
    SheetsPart::TearDown();
  }
  FEATURE_RECORD* Midsurface(int method = 0) {
    FEATURE_RECORD* m = nullptr;
    // Starting at -1 makes the check below fail if creation leaves the status unwritten.
    int status = -1;
    MIDSRF_create_frec(block.body, &m, method, 0, &status);
    EXPECT_NE(m, nullptr);
    EXPECT_EQ(status, 0);
    if (m) made.push_back(m->GetTag());
    return m;
  }
  FEATURE_RECORD* Pair(const std::string& s1, const std::string& s2, int method = 0) {
    FEATURE_RECORD* p = nullptr;
    int status = 0;
    // Each side gets a list of one face as well as that same face by itself. A null record is not
    // registered for teardown but is still returned, so the caller has to check it where that
    // matters.
    FACEPAIR_DEF_create_frec(Faces({s1}), Faces({s2}), Face(s1), Face(s2), 0.04, 1, 0, method, 0, &p, &status, 0);
    EXPECT_EQ(status, 0);
    if (p) made.push_back(p->GetTag());
    return p;
  }
  // The cast is unchecked, so m must be a midsurface record.
  static MIDSRF_feature_parms* Parms(FEATURE_RECORD* m) { return static_cast<MIDSRF_feature_parms*>(FREC_ask_parms(m)); }
  // From m² to mm²: the block's 0.1 x 0.06 m section is 0.006, which becomes 6000.
  static double AreaMm2(int body) { return Props(body).amount * 1e6; }

  FEATURE_RECORD* root = nullptr;
  Vorn::BREF* bref = nullptr;
  std::vector<tag_t> made;
};

// Counts the edges that bound the sheet on one side only, summed over all boundary loops. A single
// rectangular face gives 4; an untrimmed or split sheet could give another number.
int Laminar(int sheet) {
  int n = 0;
  Vorn::PoolArray<VX_EDGE_array_s> loops;
  EXPECT_EQ(VX_BODY_find_laminar_edges(sheet, &n, loops.out()), 0);
  int edges = 0;
  for (int i = 0; loops && i < n; ++i) {
    // Each loop has an edge array of its own besides the outer array, so each gets its own holder.
    Vorn::PoolArray<int> held(loops[i].edges);
    edges += loops[i].n_edges;
  }
  return edges;
}

TEST_F(MidsurfaceFeature, CreatedEmptyWithAConstantTolerance) {
  FEATURE_RECORD* m = Midsurface(2);
  ASSERT_NE(m, nullptr);
  MIDSRF_feature_parms* p = Parms(m);
  EXPECT_EQ(MIDSRF_ask_facepair_count(m), 0);
  EXPECT_EQ(p->thickness, nullptr);
  // The tolerance expression exists from creation on, while the thickness stays null until a text
  // is set.
  auto* tol = Vorn::OM::ObjectAs<Vorn::EXP_expression>(p->distol_exp);
  ASSERT_NE(tol, nullptr);
  EXPECT_GT(EXP_ask_value_of_exp(tol), 0.0);
  EXPECT_EQ(MIDSRF_ask_create_method(m), 2);
  EXPECT_STREQ(FREC_ask_type(m), "MIDSRF");
  EXPECT_TRUE(BREF_is_bref_usedby_frec(bref, m));
  EXPECT_EQ(MIDSRF_midsrf_trim(m), 0) << "no pairs: nothing to do";
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  // Starting at -1 keeps an unwritten count from passing for a real one.
  int n = -1;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(m, Vorn::MIDSRF_feature_parmsClassId, &exps, &names, &n), 0);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(names[0], "Distance Toler");
  MIDSRF_set_thickness(p, "40");
  // The caller frees each name and then both arrays; the expressions themselves still belong to
  // the feature and are not freed.
  SM_free(names[0]);
  SM_free(names);
  SM_free(exps);
  // Asked again now that a thickness exists: it comes second, so the tolerance keeps index 0.
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(m, Vorn::MIDSRF_feature_parmsClassId, &exps, &names, &n), 0);
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(names[1], "Thickness");
  for (int i = 0; i < n; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);
  MIDSRF_set_thickness(p, "");
  EXPECT_EQ(p->thickness, nullptr) << "an empty text deletes the thickness";
  // Deleting a thickness that is already gone must be harmless.
  MIDSRF_set_thickness(p, "");
  EXPECT_EQ(p->thickness, nullptr);
}

TEST_F(MidsurfaceFeature, ThePairOfTheBlockUpdatesIntoTheMidSheet) {
  FEATURE_RECORD* m = Midsurface();
  FEATURE_RECORD* pair = Pair("top", "bottom");
  ASSERT_NE(pair, nullptr);
  int status = -1;
  MIDSRF_add_facepair_frec(m, pair, &status);
  EXPECT_EQ(status, 0);
  EXPECT_LT(FREC_sort_frecs(pair, m), 0) << "the pair comes before its midsurface";
  FEATURE_RECORD* back = nullptr;
  FACEPAIR_ask_midsrf_frec(pair, &back);
  EXPECT_EQ(back, m);
  // The pair must have been added by now, since the trim works on the midsurface's own pairs and
  // returns 0 without work when there are none.
  ASSERT_EQ(MIDSRF_midsrf_trim(m), 0);
  EXPECT_EQ(MIDSRF_ask_facepair_count(m), 1);
  int sheet = 0;
  FACEPAIR_ask_midsurface(pair, &sheet);
  ASSERT_NE(sheet, 0);
  EXPECT_NEAR(AreaMm2(sheet), 6000.0, 1e-6);
  EXPECT_NEAR(Props(sheet).c_of_g.z, 0.02, 1e-9);
  // Four boundary edges together with 6000 mm² show that the sheet was cut to the block's 100 x 60
  // outline.
  EXPECT_EQ(Laminar(sheet), 4);
  EXPECT_NEAR(FACEPAIR_ask_average_thickness(pair), 0.04, 1e-9);
  int partition = 0;
  ASSERT_EQ(VX_ENTITY_ask_partition(sheet, &partition), 0);
  EXPECT_EQ(partition, BREF_ask_partition_of_bref(BREF_ask_bref_of_frec(pair))) << "given back to the pair";

  Vorn::CM_LIST* list = nullptr;
  MIDSRF_get_facepair_frecs(m, &list);
  EXPECT_EQ(CM_LIST_ask_count(list), 1);
  // Frees the list's nodes; the pair record is used again below.
  CM_delete_node_list(list);

  // The report: one block per pair, areas in square part units.
  Vorn::PoolArray<char> dir(CFI_create_private_directory("midsrf_report_"));
  // The string built next must not be given a null pointer.
  ASSERT_NE(dir.get(), nullptr);
  const std::string file = std::string(dir.get()) + "/report.txt";
  ASSERT_EQ(MIDSRF_midsrf_report(file.c_str(), m), 0);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string dashes(52, '-');
  // The time stamp differs between runs, so it is read from the pair instead of being written into
  // the expected text.
  const std::string expected = dashes + "\nMidsurface FacePair(" + std::to_string(FREC_ask_time_stamp(pair)) +
                               ")\nSide One Faces: 1, Side Two Faces: 1\nNumber of laminar edges 4\nAreas of faces\n"
                               "6000.00000\n" +
                               dashes + "\n";
  EXPECT_EQ(text.str(), expected);
  // The file goes first because rmdir removes only an empty directory.
  std::remove(file.c_str());
  ::rmdir(dir.get());

  // The material of the sheet is the block's.
  tag_t entity = 0;
  // The sheet needs an entity, stored on the pair's reference, before the lookups below can name
  // it by entity.
  log_wb_solid(&sheet, &entity);
  BREF_set_wbeid_of_bref(BREF_ask_bref_of_frec(pair), entity);
  unsigned* sheets = nullptr;
  int n = 0;
  MIDSRF_ask_midsrf_sheet_bodies(referenced.body_entity, &n, &sheets);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(sheets[0], entity);
  SM_free(sheets);
  // Registration comes before the call list is run, as the answer is expected from this callback.
  MIDSRF_register_material_callback();
  MIDSRF_material_query_s q{entity, 0, 0};
  CALLBACK_call_list(CALLBACK_add_reason(MIDSRF_REASON_MATERIAL_QUERY), &q);
  EXPECT_EQ(q.answered, 1);
  EXPECT_EQ(q.solid, referenced.body_entity);
  // A face of the sheet leads back to its pair; the block's faces do not.
  int n_faces = 0;
  Vorn::PoolArray<int> faces;
  ASSERT_EQ(VX_BODY_ask_faces(sheet, &n_faces, faces.out()), 0);
  // Exactly one face is required before faces[0] is read.
  ASSERT_EQ(n_faces, 1);
  Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_face(faces[0]);
  ASSERT_NE(fref, nullptr);
  EXPECT_EQ(MIDSRF_GetFacePairFeatureRecordFromMidFace(FREF_ask_wb_eid_of_fref(fref)), pair);
  Vorn::FACE_REFERENCE* top = FREF_ask_fref_of_face(Face("top"));
  EXPECT_EQ(MIDSRF_GetFacePairFeatureRecordFromMidFace(FREF_ask_wb_eid_of_fref(top)), nullptr);
  // Another update lends and gives back the same sheet: its entity stays a
  // midsurface.
  ASSERT_EQ(MIDSRF_midsrf_trim(m), 0);
  int again = 0;
  FACEPAIR_ask_midsurface(pair, &again);
  EXPECT_EQ(again, sheet);
  EXPECT_TRUE(MIDSRF_midsurface_is_a(entity));
  // The other two fields start non-zero, so the zeros expected afterwards show that the callback
  // cleared them.
  MIDSRF_material_query_s none{referenced.body_entity, 7, 1};
  CALLBACK_call_list(CALLBACK_add_reason(MIDSRF_REASON_MATERIAL_QUERY), &none);
  EXPECT_EQ(none.answered, 0) << "the solid itself is no midsurface";
  EXPECT_EQ(none.solid, 0u);
}

TEST_F(MidsurfaceFeature, UpdatesWithoutWorkAndWithoutASolid) {
  FEATURE_RECORD* m = Midsurface();
  FEATURE_RECORD* pair = Pair("top", "bottom");
  int status = 0;
  MIDSRF_add_facepair_frec(m, pair, &status);
  SUP_set_suppress_frec(m, 1);
  EXPECT_EQ(MIDSRF_midsrf_trim(m), 0) << "suppressed";
  SUP_set_suppress_frec(m, 0);
  // The solid replaced by a sheet.
  int sheet = 0;
  FACEPAIR_ask_midsurface(pair, &sheet);
  BREF_set_kvtag_of_bref(bref, sheet);
  EXPECT_EQ(MIDSRF_midsrf_trim(m), MIDSRF_ERR_no_solid);
  // Puts the solid back so that teardown finds the reference as SetUp left it.
  BREF_set_kvtag_of_bref(bref, block.body);
}

TEST_F(MidsurfaceFeature, CheckReportsBadPairsAndAMissingUser) {
  FEATURE_RECORD* m = Midsurface();
  FEATURE_RECORD* pair = Pair("top", "bottom");
  int status = 0;
  MIDSRF_add_facepair_frec(m, pair, &status);
  // The same control serves both checks. It is still empty after the first, so the single message
  // found later comes from the second.
  Vorn::OM::OM_check_control_s control;
  FMI_invoke_check(m, &control);
  EXPECT_TRUE(control.messages.empty());
  // Breaks the link from one side only: the reference forgets its user while the midsurface record
  // remains.
  BREF_remove_usedby_frec_of_bref(bref, m);
  EXPECT_EQ(FMI_invoke_check(m, &control), 1);
  ASSERT_EQ(control.messages.size(), 1u);
  EXPECT_NE(control.messages[0].text.find("not found in BREF reference"), std::string::npos);
}

TEST_F(MidsurfaceFeature, DeletionLinks) {
  FEATURE_RECORD* m = Midsurface();
  FEATURE_RECORD* top = Pair("top", "bottom");
  FEATURE_RECORD* side = Pair("left", "right");
  int status = 0;
  MIDSRF_add_facepair_frec(m, top, &status);
  MIDSRF_add_facepair_frec(m, side, &status);
  // The set is created and deleted by the test; the call only fills it with parents.
  Vorn::OM::Set* parents = OM_create_tag_set();
  FMI_invoke_ask_parents(m, 0, parents);
  EXPECT_TRUE(OM_is_member_of_set(parents, top->GetTag()));
  EXPECT_TRUE(OM_is_member_of_set(parents, root->GetTag())) << "the solid's root feature";
  OM_delete_object(parents);
  // One pair deleted with the links cut leaves the midsurface.
  Vorn::OM::Set* deleted = OM_create_tag_set();
  OM_insert_into_set(deleted, side);
  // The true argument cuts links: the midsurface drops from two pairs to one, and the removed pair
  // no longer leads back to it.
  FMI_invoke_process_delete_links(m, true, deleted);
  EXPECT_EQ(MIDSRF_ask_facepair_count(m), 1);
  FEATURE_RECORD* back = nullptr;
  FACEPAIR_ask_midsrf_frec(side, &back);
  EXPECT_EQ(back, nullptr);
  OM_delete_object(deleted);
  // The solid's reference deleted takes the midsurface and its pairs.
  deleted = OM_create_tag_set();
  OM_insert_into_set(deleted, bref);
  // Here the set is also an output. It goes in holding only the body reference and comes back with
  // the midsurface and its remaining pair added, while false leaves the pair count at 1.
  FMI_invoke_process_delete_links(m, false, deleted);
  EXPECT_TRUE(OM_is_member_of_set(deleted, m->GetTag()));
  EXPECT_TRUE(OM_is_member_of_set(deleted, top->GetTag()));
  EXPECT_EQ(MIDSRF_ask_facepair_count(m), 1) << "links kept without cut";
  OM_delete_object(deleted);
}

TEST_F(MidsurfaceFeature, AutomaticPairingOfTheBlock) {
  FEATURE_RECORD* m = Midsurface();
  // Only the 40 mm walls are thinner than 0.05 m: top and bottom pair, the
  // four sides bridge them.
  MIDSRF_auto_new(m, 0, 1, 0.05, nullptr);
  ASSERT_EQ(MIDSRF_ask_facepair_count(m), 1);
  auto* pair = Vorn::OM::AskPointerElemAs<FEATURE_RECORD>(Parms(m), MIDSRF_feature_parms::facepairsAttId, 0);
  ASSERT_NE(pair, nullptr);
  // This pair was created inside the automatic run, not by Pair(), so it must be registered by
  // hand. Added after the midsurface, it goes before it at teardown.
  made.push_back(pair->GetTag());
  Vorn::PoolArray<char> prefix(static_cast<Vorn::FACEPAIR_parms*>(FREC_ask_parms(pair))->ask_name_prefix());
  EXPECT_STREQ(prefix.get(), "Automatic Pair (Standard)");
  EXPECT_NEAR(FACEPAIR_ask_average_thickness(pair), 0.04, 1e-9);
  ASSERT_EQ(MIDSRF_midsrf_trim(m), 0);
  int sheet = 0;
  FACEPAIR_ask_midsurface(pair, &sheet);
  EXPECT_NEAR(AreaMm2(sheet), 6000.0, 1e-6);
  // A second run finds the pair it has and adds none.
  MIDSRF_auto_new(m, 0, 1, 0.05, nullptr);
  EXPECT_EQ(MIDSRF_ask_facepair_count(m), 1);
}

TEST_F(MidsurfaceFeature, EveryRoadKeepsTheBlocksSheet) {
  // Older records take the first-generation roads; Body pairs are imprinted
  // and cleaned instead of trimmed.
  const struct {
    // The flag selects the older road and the number is the method given to both the midsurface
    // and its pair. All five combinations must end in the same area and edge count.
    bool older;
    int method;
  } cases[] = {{false, 0}, {false, 1}, {false, 2}, {true, 0}, {true, 1}};
  for (const auto& c : cases) {
    // Names the running case in any failure message, since the checks below are shared.
    SCOPED_TRACE(testing::Message() << (c.older ? "older record, method " : "method ") << c.method);
    FEATURE_RECORD* m = Midsurface(c.method);
    // Version 0 makes a freshly created record count as an old one; it has to be set before the
    // trim that chooses the road.
    if (c.older) OM_set_int(m, FEATURE_RECORD::versionAttId, 0);
    FEATURE_RECORD* pair = Pair("top", "bottom", c.method);
    int status = 0;
    MIDSRF_add_facepair_frec(m, pair, &status);
    ASSERT_EQ(MIDSRF_midsrf_trim(m), 0);
    int sheet = 0;
    FACEPAIR_ask_midsurface(pair, &sheet);
    EXPECT_NEAR(AreaMm2(sheet), 6000.0, 1e-6);
    EXPECT_EQ(Laminar(sheet), 4);
  }
}

TEST_F(MidsurfaceFeature, TheUpdatePrintsTheFeatureAndItsPairsWhenTestPrinting) {
  FEATURE_RECORD* m = Midsurface();
  FEATURE_RECORD* pair = Pair("top", "bottom");
  int status = 0;
  MIDSRF_add_facepair_frec(m, pair, &status);
  // Printing has to be on before the trim and the text is copied out before it is switched off.
  JAMX_test_print_begin();
  ASSERT_EQ(MIDSRF_midsrf_trim(m), 0);
  const std::string text = JAMX_test_print_text();
  JAMX_test_print_end();
  // Only the labels are looked for, not their values or order; the whole text is shown when one is
  // absent.
  for (const char* expected : {"Midsurface_Feature_Record", "Number of Pairs", "FacePair_Feature_Record",
                               "Number of Faces on Side1", "Number of Faces in Sheet", "Number of laminar edges",
                               "Area of Midsheet"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

}  // namespace
}  // namespace midsurface_tests
