// Offset-in-face records and services: the algorithm-version map, severe
// codes, canonical direction vectors, track matching and piece numbering,
// release of aliased lists and deep copies, the parameters' checks and
// conversions, the debug log kept inside the debug directory, the curve
// conversion without the repair add-on and the reference of a string.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "curvefab/aocs.h"
#include "curves/offset/ocf/ocf.h"
#include "datum_fixtures.h"
#include "docshape/section.h"
#include "document/env.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "foundry/check.h"
#include "foundry/debug_files.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "shapes/dirr.h"
#include "vorn/OCF_feature_parms.h"
#include "vorn/OCF_strings.h"
#include "vorn/OCF_track.h"
#include "vxengine/vx.h"
#include "vxplus/algorithm_version.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::OCF_feature_parms;
using Vorn::OCF_track;

// Version numbers are a lookup, not a formula: 2 gives 8000 while 3 gives 3001, so the results do
// not rise with the input. Values outside 0 to 10, here -1 and 42, get the same 8000 as version
// 10.
TEST(OcfRecords, AlgorithmVersionsAndSevereCodes) {
  const int table[][2] = {{0, 2000}, {1, 3000}, {2, 8000}, {3, 3001}, {4, 4000}, {5, 5000}, {6, 6000},
                          {7, 7000}, {8, 7500}, {9, 7510}, {10, 8000}, {-1, 8000}, {42, 8000}};
  // The mapping must only answer the question; the session's algorithm version is read before and
  // after to show that it is not switched on the way.
  const int before = AlgorithmVersionGet();
  for (const auto& row : table) EXPECT_EQ(MapOCFAlgorithmVersion(row[0]), row[1]) << row[0];
  EXPECT_EQ(AlgorithmVersionGet(), before);
  // The four codes sit on the edges of the severe range: 1 and 999 are inside it, 0 and 1000 just
  // outside.
  EXPECT_FALSE(OCF_is_severe_error(0));
  EXPECT_TRUE(OCF_is_severe_error(1));
  EXPECT_TRUE(OCF_is_severe_error(999));
  EXPECT_FALSE(OCF_is_severe_error(1000));
}

// Runs of equal parents are numbered 0, 1, ..., the last of a run -1; a
// trailing run with the first record's parents is numbered with the first.
TEST(OcfRecords, PieceNumbering) {
  struct Row {
    std::vector<int> parents;
    std::vector<int> pieces;
  };
  // In the last row the trailing 1, 1 continues the run of the first record, so the count starts
  // at the fourth record with 0, goes on with 1 and ends at the first record with -1. In the
  // second row all records form one run, which has no last piece and simply counts 0, 1, 2.
  const Row rows[] = {
      {{1, 1, 1, 2}, {0, 1, -1, 0}},
      {{1, 1, 1}, {0, 1, 2}},
      {{1}, {0}},
      {{1, 2, 3, 1, 1}, {-1, 0, 0, 0, 1}},
  };
  for (const Row& row : rows) {
    std::vector<OCF_track_data_s*> tracks;
    for (int p : row.parents) {
      auto* t = new OCF_track_data_s;
      t->parent_curves[0] = static_cast<tag_t>(p);
      tracks.push_back(t);
    }
    OCF_renumber_pieces(&tracks);
    std::vector<int> got;
    for (OCF_track_data_s* t : tracks) got.push_back(t->piece);
    EXPECT_EQ(got, row.pieces);
    // Deletes the records and empties the vector too, so the piece numbers have to be collected
    // before this call.
    OCF_delete_track_data(&tracks);
    EXPECT_TRUE(tracks.empty());
  }
}

// A record whose constant list is its active list is freed once; a result
// copy has its own curves and transitions and no expression.
class OcfRecordCopies : public fixtures::MillimetrePart {};

TEST_F(OcfRecordCopies, AliasedListsAndDeepCopies) {
  // Baseline for the leak check: the later counts are compared with it, so entities already in the
  // part do not matter.
  const int entities = VXP_entity_count();
  OCF_appl_data_s* d = OCF_create_appl_data();
  EXPECT_EQ(d->trim_method, 2);
  EXPECT_EQ(d->algorithm_version, 10);
  EXPECT_DOUBLE_EQ(d->string_tol, d->distance_tol);
  d->constant_data_sets = d->data_sets;
  OCF_data_set_s* set = OCF_create_data_set();
  OCF_result_curves_s* r = OCF_create_result_curves();
  EXPECT_NEAR(r->distance, 25.4, 1e-12);
  for (int i = 0; i < 3; ++i) {
    // Three parallel lines along x at z = 0, 0.01 and 0.02, each a separate entity that the record
    // will own.
    const VX_LINE_sf_s sf{{0, 0, 0.01 * i}, {1, 0, 0}};
    int line = 0;
    ASSERT_EQ(VX_LINE_create(&sf, &line), 0);
    r->curves.push_back(line);
    r->tracks.push_back(new OCF_track_data_s);
  }
  r->transitions = static_cast<int*>(SM_alloc(3 * sizeof(int)));
  for (int i = 0; i < 3; ++i) r->transitions[i] = i;
  r->expression = Exp("5");
  set->results.push_back(r);
  d->data_sets->push_back(set);
  OCF_appl_data_s* copy = nullptr;
  ASSERT_EQ(OCF_copy_appl_data(d, &copy), 0);
  ASSERT_EQ(copy->data_sets->size(), 1u);
  // The alias is not carried over: the copy has one list under data_sets and null here.
  EXPECT_EQ(copy->constant_data_sets, nullptr);
  const OCF_result_curves_s* c = (*copy->data_sets)[0]->results[0];
  ASSERT_EQ(c->curves.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Different tags show that the curves themselves were duplicated; sharing them would make the
    // two releases below delete the same lines twice.
    EXPECT_NE(c->curves[i], r->curves[i]);
    EXPECT_EQ(c->transitions[i], i);
  }
  EXPECT_EQ(c->expression, nullptr);
  EXPECT_EQ((*copy->data_sets)[0]->projection, nullptr);
  // Three original lines plus three copied ones; the records themselves add no entities.
  EXPECT_EQ(VXP_entity_count(), entities + 6);
  // Releasing the contents leaves the outer structure allocated, so SM_free follows. The set and
  // its results were handed to d by the push_back calls and need no release of their own.
  for (OCF_appl_data_s* x : {d, copy}) {
    OCF_free_appl_data(x);
    SM_free(x);
  }
  EXPECT_EQ(VXP_entity_count(), entities);
}

// Canonical directions: normalised, the largest component (x first on ties)
// made positive.
TEST_F(OcfRecordCopies, CanonicalDirectionVectors) {
  struct Row {
    double in[3], out[3];
  };
  // For (0, -2, 1) the length is 2.236 and y is the largest component, so the signs flip: 2 /
  // 2.236 = 0.894 and -1 / 2.236 = -0.447. For (1, -1, 0) the tie goes to x, which is already
  // positive, so y stays negative.
  for (const Row& row : {Row{{0, -2, 1}, {0, 0.894427191, -0.447213595}}, Row{{1, -1, 0}, {0.707106781, -0.707106781, 0}},
                         Row{{-3, 0, 0}, {1, 0, 0}}}) {
    const double origin[3] = {0, 0, 0};
    const tag_t dir = DIRR_create_doubles(part, 0, origin, row.in);
    ASSERT_NE(dir, 0u);
    Vorn::Math::Vector3 v{0, 0, 0};
    ASSERT_TRUE(OCF_get_vector_data(true, true, dir, &v));
    EXPECT_NEAR(v.x, row.out[0], 1e-8);
    EXPECT_NEAR(v.y, row.out[1], 1e-8);
    EXPECT_NEAR(v.z, row.out[2], 1e-8);
  }
  // Starting from ones makes it visible that a null direction not only returns false but also
  // clears the output.
  Vorn::Math::Vector3 v{1, 1, 1};
  EXPECT_FALSE(OCF_get_vector_data(true, true, 0, &v));
  EXPECT_EQ(v.x, 0.0);
}

// Parents match in either order; an expression and an index must agree.
TEST_F(OcfRecordCopies, TrackMatching) {
  std::vector<OCF_track*> tracks;
  Vorn::EXP_expression* e = Exp("10");
  const tag_t pairs[3][2] = {{0, 7}, {7, 0}, {7, 8}};
  for (int i = 0; i < 3; ++i) {
    auto* t = static_cast<OCF_track*>(CM_create_object(OCF_track::ThisClassId));
    t->parent_curves[0] = pairs[i][0];
    t->parent_curves[1] = pairs[i][1];
    t->offset_exp = e;
    t->index = 0;
    t->output_curve = static_cast<tag_t>(100 + i);
    tracks.push_back(t);
  }
  // This key fits both of the first two tracks, (0, 7) reversed and (7, 0) as it stands. The first
  // in the list wins, giving 100, even though the second has the same order.
  const tag_t key[2] = {7, 0};
  tag_t out = 0;
  OCF_get_matching(3, tracks.data(), key, e, 0, &out);
  EXPECT_EQ(out, 100u);
  // No track has index 1, and out still holds 100 from the call before, so the 0 shows that a
  // failed search resets it.
  OCF_get_matching(3, tracks.data(), key, e, 1, &out);
  EXPECT_EQ(out, 0u);
  const tag_t both[2] = {8, 7};
  OCF_get_matching(3, tracks.data(), both, e, 0, &out);
  EXPECT_EQ(out, 102u);
  EXPECT_TRUE(tracks[0]->is_empty() == false);
  // Emptiness hangs on the expression: the parents and the index are still set when the track
  // starts to count as empty.
  tracks[0]->offset_exp = nullptr;
  EXPECT_TRUE(tracks[0]->is_empty());
  for (OCF_track* t : tracks) OM_delete_object(t);
}

// The debug log goes only to the debug directory: a path elsewhere is
// refused and its file left as it was.
TEST(OcfLog, OnlyInsideTheDebugDirectory) {
  // The process id in the names keeps test runs going on at the same time apart.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ocf-log-" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(dir);
  CFI_set_debug_directory(dir.c_str());
  const std::filesystem::path outside = dir.parent_path() / ("ocf-keep-" + std::to_string(getpid()) + ".log");
  {
    FILE* f = std::fopen(outside.c_str(), "w");
    std::fputs("keep me", f);
    std::fclose(f);
  }
  EXPECT_NE(OCF_set_log_file(outside.c_str()), 0);
  EXPECT_NE(OCF_set_log_file("../escape.log"), 0);
  // The text is seven bytes long; opening the file for writing would have cut it to zero even if
  // nothing was logged.
  EXPECT_EQ(std::filesystem::file_size(outside), 7u);
  EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "escape.log"));
  EXPECT_EQ(OCF_set_log_file("OCFtesting.log"), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "OCFtesting.log"));
  EXPECT_EQ(OCF_set_log_file(nullptr), 0);
  std::filesystem::remove(outside);
  std::filesystem::remove_all(dir);
  // The debug directory is process-wide state, so it is reset here and later tests do not inherit
  // a removed path.
  CFI_set_debug_directory(nullptr);
}

// Part conversion and post-load of older parts.
TEST_F(OcfRecordCopies, ConversionAndPostLoad) {
  OCF_init_method();
  FEATURE_RECORD* r = nullptr;
  ASSERT_EQ(CM_create_frec(OCF_feature_parms::ThisClassId, &r), 0);
  auto* p = static_cast<OCF_feature_parms*>(FREC_ask_parms_of_frec(r));
  ASSERT_NE(p, nullptr);
  struct Row {
    int version_in, part, trim, version_out, extend_out;
  };
  // Version 2 is raised to 4 while 1 and 10 stay. With trim method 1, part version 44 turns the
  // extend method from 0 to 1 and 45 does not, which pins the limit between them. One record
  // serves all rows, so each field is written again every time.
  for (const Row row : {Row{1, 50, 0, 1, 0}, Row{2, 50, 0, 4, 0}, Row{10, 44, 1, 10, 1}, Row{10, 45, 1, 10, 0}}) {
    OM_set_byte(p, OCF_feature_parms::algorithm_versionAttId, row.version_in);
    OM_set_int(p, OCF_feature_parms::trim_methodAttId, row.trim);
    OM_set_int(p, OCF_feature_parms::extend_methodAttId, 0);
    ASSERT_EQ(FMI_invoke_part_convert(r, row.part), 0);
    EXPECT_EQ(p->algorithm_version, row.version_out);
    EXPECT_EQ(p->extend_method, row.extend_out);
  }
  // Pieces of old parts: 5, 5, 5 becomes 0, 1, -1; 0, -1, -1 becomes 0, 1, -1.
  Vorn::EXP_expression* e = Exp("3");
  // All three tracks share parent 9 and one expression, so they form a single run. Unlike
  // OCF_renumber_pieces, which gives 0, 1, 2 for such a list, post-load ends the run with -1.
  for (const std::vector<int>& in : {std::vector<int>{5, 5, 5}, std::vector<int>{0, -1, -1}}) {
    OM_set_array_length(p, OCF_feature_parms::track_tableAttId, 0);
    for (int i = 0; i < 3; ++i) {
      auto* t = static_cast<OCF_track*>(CM_create_object(OCF_track::ThisClassId));
      // The table has to grow before the element is stored, since slot i does not exist until the
      // length is i + 1.
      OM_set_array_length(p, OCF_feature_parms::track_tableAttId, i + 1);
      OM_set_pointer_elem(p, OCF_feature_parms::track_tableAttId, i, t);
      OM_set_tag_elem(t, OCF_track::parent_curvesAttId, 0, 9);
      OM_set_pointer(t, OCF_track::offset_expAttId, e);
      OM_set_int(t, OCF_track::indexAttId, in[i]);
    }
    const auto post_load =
        reinterpret_cast<FMI_post_load_f>(FMI_ask_callback("post_load", OCF_feature_parms::ThisClassId, nullptr));
    ASSERT_NE(post_load, nullptr);
    ASSERT_EQ(post_load(r, 40), 0);
    std::vector<int> got;
    for (int i = 0; i < 3; ++i)
      got.push_back(static_cast<OCF_track*>(OM_ask_pointer_elem(p, OCF_feature_parms::track_tableAttId, i))->index);
    EXPECT_EQ(got, (std::vector<int>{0, 1, -1}));
  }
  CM_delete_frec(r);
  UPDATE_do_delete_no_update();
}

}  // namespace
