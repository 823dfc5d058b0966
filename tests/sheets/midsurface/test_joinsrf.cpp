// The join face feature: faces split apart joined back on planar,
// cylindrical and B-spline walls, body mode merging a body's redundant
// topology, the codes of inputs it refuses, its methods and tolerances, and
// every kernel call of a join failed in turn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/kernel_fixtures.h"
#include "fixtures/second_process.h"
#include "foundry/file.h"
#include "featurebase/pattern_support.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/ustring.h"
#include "docutil/bsurface_join.h"
#include "sheets/midsurface/joinsrf.h"
#include "vorn/JOINSRF_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint.h"

namespace joinsrf_tests {

using Vorn::FEATURE_RECORD;
using Vorn::JOINSRF_feature_parms;

// Each wall is a body with one face that a plane cuts in two, and the join has to undo that cut.
// JoinFace builds the wall with Split, which also gives it a root feature and a body entity, and
// Create then runs the join on the pieces' entities and keeps the new record for tear-down.
// Results are judged by face count, body check and the mass amount measured before the cut. The
// later tests save a record for a second process to read and update, and repeat a join while its
// kernel calls fail.
struct Wall {
  const char* name;
  fixtures::KernelBody (*make)();
  const char* face;
  VX_VECTOR_s at, normal, ref;  // the plane that splits the face (kernel units)
};

// The third vector lies in the cutting plane, at right angles to its normal. The block is cut at x
// = 50 mm and the B-spline sheet at x = 25 mm; the cylinder's plane contains the z axis and stands
// at 45 degrees between x and y.
const Wall kWalls[] = {
    {"plane", [] { return fixtures::make_block(100, 60, 40); }, "top", {0.05, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    {"cylinder", [] { return fixtures::make_rounded_sheet(20, 30, 40); }, "round", {0, 0, 0},
     {0.7071067811865476, -0.7071067811865476, 0}, {0, 0, 1}},
    {"B-surface", [] { return fixtures::make_bspline_sheet(50, 5); }, "surface", {0.025, 0, 0}, {1, 0, 0}, {0, 1, 0}},
};

// Copies the tags so that the kernel's array can be freed here. The order is the kernel's own, and
// tests that compare two of these lists rely on it as well as on the tags.
std::vector<int> FacesOf(int body) {
  int n = 0, *f = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, &f), 0);
  std::vector<int> out(f, f + n);
  VX_MEMORY_free(f);
  return out;
}

// Tells whether a face's box fits in the given one, with 1e-7 m of slack for rounding. Against the
// flat box of a block's top, at z = 0.04, a side wall that starts at z = 0 is rejected.
bool Within(int face, const VX_BOX_s& box) {
  VX_BOX_s b{};
  EXPECT_EQ(VX_TOPOL_find_box(face, &b), 0);
  for (int k = 0; k < 3; ++k)
    if (b.coord[k] < box.coord[k] - 1e-7 || b.coord[k + 3] > box.coord[k + 3] + 1e-7) return false;
  return true;
}

class JoinFace : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    JOINSRF_init_method();
  }
  void TearDown() override {
    // Records go newest first, so a join is deleted before the root feature of the body it works
    // on. They are looked up by tag because a record may already be gone, in which case the
    // pointer is null and it is skipped.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
      if (auto* r = static_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(*it))) CM_delete_frec(r);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  // The wall's body with its body entity, reference and root feature; its
  // face split in two by the wall's plane. The pieces' entities.
  std::vector<tag_t> Split(const Wall& w) {
    // The members hold only the latest wall: a second call replaces the body, its entity and its
    // amount.
    kb = w.make();
    FEATURE_RECORD* root = nullptr;
    EXPECT_EQ(FREC_create_frec(0, &root), 0);
    EXPECT_EQ(CM_include_frec(root, false), 0);
    records.push_back(root->GetTag());
    EXPECT_EQ(ES_create_solid_entity(CONTEXT_ask_work_part(), static_cast<tag_t>(kb.body), 0, &body_entity), 0);
    // The reference ties together the root feature, the kernel body and the body entity, so that
    // the body belongs to a feature in the part before a join is made on it.
    Vorn::BREF* bref = BREF_create_bref();
    BREF_add_frec_to_bref(bref, root);
    BREF_set_kvtag_of_bref(bref, kb.body);
    BREF_set_wbeid_of_bref(bref, body_entity);
    VX_BOX_s box{};
    // The box and the amount are measured before the imprint. Afterwards the face is in two
    // pieces, and this box is what tells those pieces from the other faces, some of which the
    // plane splits as well.
    EXPECT_EQ(VX_TOPOL_find_box(kb.face(w.face), &box), 0);
    amount = fixtures::mass_amount({kb.body});
    const VX_PLANE_sf_s sf{{w.at, w.normal, w.ref}};
    int plane = 0;
    EXPECT_EQ(VX_PLANE_create(&sf, &plane), 0);
    VX_BODY_imprint_plane_o_s options = VX_BODY_imprint_plane_o_m;
    EXPECT_EQ(VX_BODY_imprint_plane_2(kb.body, plane, &options, nullptr), 0);
    VX_ENTITY_delete(1, &plane);
    std::vector<tag_t> pieces;
    for (int f : FacesOf(kb.body))
      if (Within(f, box)) pieces.push_back(Entity(f));
    EXPECT_EQ(pieces.size(), 2u);
    return pieces;
  }
  tag_t Entity(int face) {
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(CONTEXT_ask_work_part(), static_cast<tag_t>(face), RM_solid_face, &e), 0);
    return e;
  }
  // The pi method's status; a new feature's record is kept for tear-down.
  int Create(std::vector<tag_t> entities, double distance = 0.01, double angle = 0.5) {
    double tols[2] = {distance, angle};
    unsigned id = 0;
    int status = -1;
    JOINSRF_pi_method(static_cast<int>(entities.size()), entities.data(), tols, &id, &status);
    // Success must come with a record and failure with id 0. On failure the feature member keeps
    // its earlier value, so tests that loop set it to null between rounds.
    if (status == 0) {
      EXPECT_NE(id, 0u);
      feature = static_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(id));
      if (feature) records.push_back(id);
    } else {
      EXPECT_EQ(id, 0u);
    }
    return status;
  }
  // Needs a feature from a successful Create.
  JOINSRF_feature_parms* Parms() { return static_cast<JOINSRF_feature_parms*>(FREC_ask_parms(feature)); }

  fixtures::KernelBody kb;
  tag_t body_entity = 0;
  double amount = 0;
  FEATURE_RECORD* feature = nullptr;
  std::vector<tag_t> records;
};

TEST_F(JoinFace, JoinsSplitFacesBackIntoOneOnEachWallKind) {
  for (const Wall& w : kWalls) {
    SCOPED_TRACE(w.name);
    const std::vector<tag_t> pieces = Split(w);
    ASSERT_EQ(pieces.size(), 2u);
    const size_t split = FacesOf(kb.body).size();
    // The kernel tag of the first piece is noted now because that face has to survive the join and
    // carry the merged surface.
    const int kept = static_cast<int>(ES_solid_ask_kernvex_tag(pieces[0]));
    // Each face given twice: the repeats are dropped.
    ASSERT_EQ(Create({pieces[0], pieces[1], pieces[0], pieces[1]}), 0);
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(FacesOf(kb.body).size(), split - 1);
    EXPECT_EQ(fixtures::check_body(kb.body), "");
    EXPECT_NEAR(fixtures::mass_amount({kb.body}), amount, 1e-6 * amount);
    logical alive = false;
    ASSERT_EQ(VX_ENTITY_is(kept, &alive), 0);
    EXPECT_TRUE(alive) << "the first face stays";
    int surf = 0, cls = 0;
    ASSERT_EQ(VX_FACE_ask_surf(kept, &surf), 0);
    ASSERT_EQ(VX_ENTITY_ask_class(surf, &cls), 0);
    // The joined face lies on a B-surface on every wall, including the plane and the cylinder.
    EXPECT_EQ(cls, VX_CLASS_bsurf);
    // The record keeps the four faces as given, repeats included, although the join itself works
    // on two.
    EXPECT_EQ(Parms()->nfref, 4);
    EXPECT_EQ(Parms()->algorithm_version, 1);
    EXPECT_EQ(Parms()->c_type, 1);
    EXPECT_STREQ(FREC_ask_type(feature), "JOIN_FACE");
    // Cleared so that the null check in the next round cannot pass on this wall's feature.
    feature = nullptr;
  }
}

TEST_F(JoinFace, BodyModeMergesTheBodysRedundantTopology) {
  Split(kWalls[0]);
  // The cutting plane runs through the whole block: top, bottom, front and back are each split,
  // and 6 + 4 = 10.
  ASSERT_EQ(FacesOf(kb.body).size(), 10u);
  ASSERT_EQ(Create({body_entity}), 0);
  // A count of -1 marks body mode, where the single reference stands for the body and not for a
  // face.
  EXPECT_EQ(Parms()->nfref, -1);
  EXPECT_EQ(OM_vask_array_length(Parms(), JOINSRF_feature_parms::frefAttId), 1);
  EXPECT_EQ(FacesOf(kb.body).size(), 6u);
  EXPECT_EQ(fixtures::check_body(kb.body), "");
  // Nothing is left to merge: success for older records, 674944 with the
  // version bit.
  EXPECT_EQ(FMI_invoke_apply_feature(feature, 1, 0, 0, nullptr), 0);
  FREC_set_frec_version(feature, 0x1000);
  EXPECT_EQ(FMI_invoke_apply_feature(feature, 1, 0, 0, nullptr), JOINSRF_ERR_nothing_to_merge);
}

TEST_F(JoinFace, RefusedJoinsLeaveNothingBehind) {
  const std::vector<tag_t> pieces = Split(kWalls[0]);
  const tag_t bottom = Entity(kb.face("bottom"));
  const std::vector<int> faces = FacesOf(kb.body);
  struct Case {
    const char* name;
    std::vector<tag_t> entities;
    int status;
  };
  // The repeated face leaves a single one once repeats are dropped. A top piece and the bottom
  // share no edge, and the front meets the top at a right angle, far beyond the angle tolerance.
  const Case cases[] = {
      {"one face twice", {pieces[0], pieces[0]}, JOINSRF_ERR_no_faces},
      {"faces apart", {pieces[0], bottom}, JOINSRF_ERR_no_reference},
      {"faces at an angle", {pieces[0], Entity(kb.face("front"))}, JOINSRF_ERR_tangent_break},
      {"no entities", {}, JOINSRF_ERR_no_faces},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = records.size();
    EXPECT_EQ(Create(c.entities), c.status);
    EXPECT_EQ(records.size(), before);
    // Tags and order are compared, not just the number, so a face that was replaced by an equal
    // one would show.
    EXPECT_EQ(FacesOf(kb.body), faces);
  }
}

// The join answering a surface whose normal runs against the face: the
// check finds the sense fault and the tweak attaches it the other way; a
// join answering success without a surface joins nothing (875175), with
// the body as it was.
TEST_F(JoinFace, TheSenseIsRetriedAndAJoinWithoutASurfaceFails) {
  for (const Wall& w : kWalls) {
    SCOPED_TRACE(w.name);
    const std::vector<tag_t> pieces = Split(w);
    ASSERT_EQ(pieces.size(), 2u);
    const std::vector<int> split = FacesOf(kb.body);
    // The fault stays set until it is cleared with zeros, which has to happen before the next join
    // that is meant to succeed.
    JOIN_BSURFT_fault(1, JOIN_BSURFT_no_surface);
    EXPECT_EQ(Create({pieces[0], pieces[1]}), JOINSRF_ERR_join_failed);
    JOIN_BSURFT_fault(0, 0);
    EXPECT_EQ(FacesOf(kb.body), split);
    EXPECT_EQ(fixtures::check_body(kb.body), "");
    // The kernel calls of an ordinary join are counted as a yardstick. The turned surface ends in
    // the same final body, so only a higher count shows that a second attempt was made.
    long calls = VXT_call_count();
    EXPECT_EQ(Create({pieces[0], pieces[1]}), 0);
    const long plain = VXT_call_count() - calls;
    // A fresh split, joined with the turned surface: a second attempt.
    const std::vector<tag_t> again = Split(w);
    ASSERT_EQ(again.size(), 2u);
    const size_t faces = FacesOf(kb.body).size();
    JOIN_BSURFT_fault(1, JOIN_BSURFT_reversed);
    calls = VXT_call_count();
    EXPECT_EQ(Create({again[0], again[1]}), 0);
    const long retried = VXT_call_count() - calls;
    JOIN_BSURFT_fault(0, 0);
    EXPECT_GT(retried, plain) << "the other sense was not tried";
    EXPECT_EQ(FacesOf(kb.body).size(), faces - 1);
    EXPECT_EQ(fixtures::check_body(kb.body), "");
    EXPECT_NEAR(fixtures::mass_amount({kb.body}), amount, 1e-6 * amount);
    feature = nullptr;
  }
}

TEST_F(JoinFace, MethodsNamesAndTolerances) {
  const std::vector<tag_t> pieces = Split(kWalls[0]);
  ASSERT_EQ(Create(pieces, 0.01, 0.5), 0);
  char* name = nullptr;
  ASSERT_EQ(FMI_invoke_ask_name(feature, &name), 0);
  // The feature's name and the prefix asked for below are different strings, JOIN_FACE and Join
  // Face. Both are allocated for the caller, who frees them.
  EXPECT_STREQ(name, "JOIN_FACE");
  SM_free(name);
  char* prefix = Parms()->ask_name_prefix();
  EXPECT_STREQ(prefix, "Join Face");
  SM_free(prefix);
  Vorn::OM::Set* parents = OM_create_tag_set();
  ASSERT_EQ(FMI_invoke_ask_parents(feature, 0, parents), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents, OM_ask_object_tag(OM_ask_pointer_elem(Parms(), JOINSRF_feature_parms::frefAttId, 0))));
  OM_delete_object(parents);
  Vorn::ModlFeature::PatternSupportModes modes;
  Parms()->CanFeatureBePatterned(modes);
  EXPECT_EQ(modes.mode, 66);
  double distance = 0;
  // Without a place to put the value the answer is false, even though the tolerance exists.
  EXPECT_FALSE(Parms()->ask_distance_tolerance_if_exists(nullptr));
  ASSERT_TRUE(Parms()->ask_distance_tolerance_if_exists(&distance));
  EXPECT_DOUBLE_EQ(distance, 0.01);
  // Only the distance expression changes.
  EXPECT_TRUE(Parms()->update_distance_tolerance(0.02));
  ASSERT_TRUE(Parms()->ask_distance_tolerance_if_exists(&distance));
  EXPECT_DOUBLE_EQ(distance, 0.02);
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(feature, JOINSRF_feature_parms::ThisClassId, &exps, &names, &n), 0);
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(names[0], "Distance Tolerance");
  EXPECT_STREQ(names[1], "Angle Tolerance");
  // Still 0.5 after the distance was changed to 0.02, so the update touched one expression only.
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(exps[1]), 0.5);
  // The names and both arrays are the caller's to free. The expressions are not freed here, as the
  // feature still uses them.
  for (int i = 0; i < n; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);
}

// Name of the environment variable that carries the saved part's path to the second process.
constexpr const char* kSavedJoin = "BRENFOLD_JOINSRF_READ_BACK";

// Read back in a new process, a record of the first algorithm version
// updates (its check is the older, lighter one) and keeps its version.
TEST(JoinFaceReadBack, InANewProcess) {
  // In an ordinary run the variable is not set and the test skips; it does its work only when the
  // test below starts it with a path.
  const char* path = std::getenv(kSavedJoin);
  if (!path) GTEST_SKIP() << "run by JoinFace.AVersionZeroRecordReadBackUpdates";
  // The new process has none of the fixture's set-up, so the join's method is registered here
  // before the part is read and updated.
  JOINSRF_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, JOINSRF_feature_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  auto* p = static_cast<JOINSRF_feature_parms*>(FREC_ask_parms(saved.feature));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->algorithm_version, 0);
  UPDATE_log_object_to_update(saved.feature);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(FREC_ask_error(saved.feature), 0);
  EXPECT_EQ(p->algorithm_version, 0);
  // The body is reached through the record's own face reference, since kernel tags noted by the
  // writing process cannot be relied on in this one.
  auto* first = static_cast<Vorn::FACE_REFERENCE*>(OM_ask_pointer_elem(p, JOINSRF_feature_parms::frefAttId, 0));
  int body = 0;
  ASSERT_EQ(VX_FACE_ask_body(ASSO_ask_kv_tag_of_fref(first), &body), 0);
  // The cut block had ten faces and joining the two top pieces leaves nine; bottom, front and back
  // stay split.
  EXPECT_EQ(FacesOf(body).size(), 9u);
  EXPECT_EQ(fixtures::check_body(body), "");
}

TEST_F(JoinFace, AVersionZeroRecordReadBackUpdates) {
  const std::vector<tag_t> pieces = Split(kWalls[0]);
  std::vector<unsigned> faces;
  for (tag_t e : pieces) faces.push_back(static_cast<unsigned>(ES_solid_ask_kernvex_tag(e)));
  Vorn::UString distance("0.01"), angle("0.5");
  FEATURE_RECORD* made = nullptr;
  int status = -1;
  // The record is saved before its update applies it.
  ASSERT_EQ(JOINSRF_create_frec(0, 2, faces.data(), &distance, &angle, &made, &status), 0);
  ASSERT_NE(made, nullptr);
  records.push_back(made->GetTag());
  // Set before the part is written, so that the reading process finds a record of version 0. New
  // records get version 1.
  OM_set_byte(FREC_ask_parms(made), JOINSRF_feature_parms::algorithm_versionAttId, 0);
  // mkdtemp writes the folder's final name over the X's, so this must be a writable array.
  char folder[] = "/tmp/joinsrf_savedXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/join.prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(CONTEXT_ask_work_part())), path.c_str()), 0);
  const int child = fixtures::run_tests_in_second_process("JoinFaceReadBack.InANewProcess", kSavedJoin, path, false);
  // The folder is removed before the child's result is checked, so it goes whether or not the
  // child failed.
  std::filesystem::remove_all(folder);
  EXPECT_EQ(child, 0) << "the reading process failed";
}

TEST_F(JoinFace, EveryKernelFailureOfAJoinLeavesThePartAsItWas) {
  const std::vector<tag_t> pieces = Split(kWalls[0]);
  // The creation's calls, then every call of the tweak itself.
  EXPECT_GT(fixtures::fail_each_kernel_call([&] {
              double tols[2] = {0.01, 0.5};
              unsigned id = 0;
              int status = -1;
              // The lambda runs many times, so it starts from fresh variables and its own copy of
              // the entities on every run, and keeps an id only when the join succeeded.
              std::vector<tag_t> e = pieces;
              JOINSRF_pi_method(2, e.data(), tols, &id, &status);
              if (status == 0) records.push_back(id);
              return status;
            }),
            0);
  // The join that finally succeeded is deleted before a new wall is split, and its tag is dropped
  // so that tear-down does not look for it again.
  ASSERT_EQ(CM_delete_frec(static_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(records.back()))), 0);
  records.pop_back();
  const std::vector<tag_t> again = Split(kWalls[0]);
  std::vector<int> faces;
  for (tag_t e : again) faces.push_back(static_cast<int>(ES_solid_ask_kernvex_tag(e)));
  // The second round calls the join directly, without creating a feature, so that failures fall
  // inside the join itself. The call goes through the error firewall, whose result is what the
  // helper sees.
  const int failed = fixtures::fail_each_kernel_call([&] {
    double tols[2] = {0.01, 0.5};
    int kernel_error = 0;
    return Vorn::Error::firewall(__FILE__, __LINE__, [&] {
      return JOINSRF_join_faces(2, faces.data(), kb.body, tols, 1, &kernel_error);
    });
  });
  EXPECT_GT(failed, 10);
  // Nine faces mean that the join went through in the end, ten less one, so the failed attempts
  // before it left the pieces in a state that could still be joined.
  EXPECT_EQ(FacesOf(kb.body).size(), 9u);
  EXPECT_EQ(fixtures::check_body(kb.body), "");
}

}  // namespace joinsrf_tests
