// The flange's working record (its reset values, a base sheet deleted with
// it unless already gone, nothing left after a free) and its parameter
// class's names and navigator folders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "datum_fixtures.h"
#include "docshape/section.h"
#include "feature_fixtures.h"
#include "featurebase/pattern_support.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kernel_fixtures.h"
#include "surfaces/section/flange/sflange_data.h"
#include "vorn/SFLANGE_feature_parms.h"
#include "vxengine/vx.h"

using Vorn::SFLANGE_feature_parms;

namespace {

// Exercises the flange's working record through its one init call, and its parameter class through
// the names, pattern mode and navigator folders it reports. The fixture remembers the parameter
// objects it creates and deletes them before the base class tears down the part they were made in.
// Folder checks read what the navigator test recorder captured, flattened to text. The record test
// needs no such object and walks one record through creation, reset and release.
class SflangeParms : public fixtures::MillimetrePart {
 protected:
  SFLANGE_feature_parms* Parms() {
    auto* p = static_cast<SFLANGE_feature_parms*>(CM_create_object(SFLANGE_feature_parms::ThisClassId));
    made.push_back(p);
    return p;
  }
  void TearDown() override {
    for (SFLANGE_feature_parms* p : made) OM_delete_object(p);
    fixtures::MillimetrePart::TearDown();
  }
  static std::vector<std::string> Folders(SFLANGE_feature_parms* p) {
    // The recorder is shared between calls, so it is cleared before use, or folders from an
    // earlier call would be counted again, and once more afterwards to leave nothing behind.
    PARTNAV_TEST_reset();
    p->get_navigator_substructure(p);
    std::vector<std::string> names;
    for (const auto& f : PARTNAV_TEST_ask_folders())
      names.push_back(f.name + "/" + std::to_string(f.objects.size()));
    PARTNAV_TEST_reset();
    return names;
  }
  std::vector<SFLANGE_feature_parms*> made;
};

TEST_F(SflangeParms, ResetRecordAndItsLife) {
  SFLANGE_data_t* d = nullptr;
  // The first argument picks the action: 1 frees the record and nulls the pointer, 0 allocates one
  // when the pointer is null and otherwise resets the existing one in place.
  SFLANGE_init_api_data(1, &d);
  EXPECT_EQ(d, nullptr) << "no record, nothing freed";
  SFLANGE_init_api_data(0, &d);
  ASSERT_NE(d, nullptr);
  // Integer and real fields are widened to double to share one table. Exact comparison is fine, as
  // the expected values are small whole numbers.
  const struct {
    const char* what;
    double value, expected;
  } rows[] = {
      {"merge", double(d->merge), 1},           {"loft method", double(d->loft_method), 11},
      {"ref_dir", double(d->ref_dir), 2},       {"version", double(d->algorithm_version), 90},
      {"start on edge", double(d->start_on_edge), 1}, {"end on edge", double(d->end_on_edge), 1},
      {"spine range", d->spine_range[1] - d->spine_range[0], 1}, {"used range", d->used_range[1], 1},
      {"flange type", double(d->flange_type), 0}, {"radius", d->radius, 0},
      {"fit mode", double(d->fit_mode), 0},      {"output type", double(d->output_type), 0},
  };
  for (const auto& row : rows) EXPECT_EQ(row.value, row.expected) << row.what;
  // A reset keeps the two tolerances and frees what the record held; the
  // base sheet goes with it while it lives, and a sheet already deleted is
  // left alone.
  d->distance_tol = 0.02;
  d->angle_tol = 0.5;
  d->radius = 3;
  // The string and the array come from the SM allocator because the record takes them over and
  // frees them on reset.
  d->radius_exp_name = SM_string_copy("r=3");
  d->base_faces = static_cast<int*>(SM_alloc(2 * sizeof(int)));
  d->base_face_count = 2;
  // A bystander: it is never given to the record, so it must outlive both the reset and the free.
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  const int alive = fixtures::make_block(5, 5, 5).body;
  d->base_sheet = alive;
  SFLANGE_init_api_data(0, &d);
  // Starts true so that the false expected below can only come from the query.
  logical is = true;
  ASSERT_EQ(VX_ENTITY_is(alive, &is), 0);
  EXPECT_FALSE(is) << "the base sheet is deleted with the record";
  EXPECT_EQ(d->radius, 0);
  EXPECT_EQ(d->radius_exp_name, nullptr);
  EXPECT_EQ(d->base_faces, nullptr);
  EXPECT_DOUBLE_EQ(d->distance_tol, 0.02);
  EXPECT_DOUBLE_EQ(d->angle_tol, 0.5);
  d->base_sheet = alive;  // gone already
  // Gives the final free something to release besides the stale sheet tag.
  d->gap_exp_name = SM_string_copy("2");
  SFLANGE_init_api_data(1, &d);
  EXPECT_EQ(d, nullptr);
  // The flag is still false from the earlier query, so true here is a fresh answer.
  ASSERT_EQ(VX_ENTITY_is(block.body, &is), 0);
  EXPECT_TRUE(is) << "other bodies stay";
}

TEST_F(SflangeParms, NamesIconAndPatterns) {
  SFLANGE_feature_parms* p = Parms();
  // Ownership differs between the three strings: the journal name is held by a PoolArray, the
  // prefix is freed by hand, and the icon name is only borrowed and must not be freed.
  Vorn::PoolArray<char> journal(p->ask_journal_class_name());
  EXPECT_STREQ(journal.get(), "Features.SilhouetteFlange");
  char* prefix = p->ask_name_prefix();
  EXPECT_STREQ(prefix, "Silhouette Flange");
  SM_free(prefix);
  const char* icon = nullptr;
  p->ask_icon(&icon);
  EXPECT_STREQ(icon, "silhouette_flange");
  // Zeroed first, so the mode checked below was written by the call.
  Vorn::ModlFeature::PatternSupportModes modes{};
  p->CanFeatureBePatterned(modes);
  EXPECT_EQ(modes.mode, 1030);
}

// Base faces always show, even without faces; reference faces only when the
// collector gives some; the reference vector only with a method and an
// object.
TEST_F(SflangeParms, NavigatorFolders) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  SFLANGE_feature_parms* p = Parms();
  // Neither collector is set yet, and the base folder still appears with a count of 0.
  EXPECT_EQ(Folders(p), (std::vector<std::string>{"Base Faces/0"}));
  Vorn::SC_collector* base = Vorn::SC_collectorFactory::object(part);
  ASSERT_EQ(SC_collector_add_input(base, block.face("top")->GetTag()), 0);
  Vorn::SC_collector* empty = Vorn::SC_collectorFactory::object(part);
  OM_set_tag(p, SFLANGE_feature_parms::base_collectorAttId, base->GetTag());
  OM_set_tag(p, SFLANGE_feature_parms::ref_collectorAttId, empty->GetTag());
  // The direction object is set while the method is still unset, so the next check shows that the
  // object alone brings up no vector folder.
  OM_set_tag(p, SFLANGE_feature_parms::smart_dirAttId, block.face("front")->GetTag());
  EXPECT_EQ(Folders(p), (std::vector<std::string>{"Base Faces/1"})) << "no method, no reference vector";
  OM_set_int(p, SFLANGE_feature_parms::ref_dirAttId, 1);
  // The object holds this collector by tag, so a face added now shows up without setting the
  // attribute again. The folder comparison also fixes their order: base, reference faces, vector.
  ASSERT_EQ(SC_collector_add_input(empty, block.face("front")->GetTag()), 0);
  EXPECT_EQ(Folders(p), (std::vector<std::string>{"Base Faces/1", "Reference Faces/1", "Reference Vector/1"}));
}

}  // namespace
