// Faces split apart joined again by detaching their geometry, merging them
// and attaching one surface: a block's top (plane), a quarter cylinder and a
// B-spline sheet; the body check catches a surface attached inside out.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "vxengine/vx_testing.h"
#include "kernel_fixtures.h"
#include "vx_test_util.h"
#include "vxengine/vx.h"
#include "vxengine/vx_check.h"
#include "vxengine/vx_face_geometry.h"
#include "vxengine/vx_imprint.h"

namespace facegeomtest {

using vxtest::faces_of;

// One body to cut and put together again: make builds it, face names the face to split, and at,
// normal and ref place the cutting plane in metres. Split does the cut and keeps a copy of the
// face's surface, Merge joins the two pieces, and the tests attach the copy to the face that
// stays.
struct Case {
  const char* name;
  fixtures::KernelBody (*make)();
  const char* face;
  VX_VECTOR_s at, normal, ref;
};

const Case kCases[] = {
    {"plane", [] { return fixtures::make_block(100, 60, 40); }, "top", {0.05, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    {"cylinder", [] { return fixtures::make_rounded_sheet(20, 30, 40); }, "round", {0, 0, 0}, {0.7071067811865476, -0.7071067811865476, 0}, {0, 0, 1}},
    {"B-surface", [] { return fixtures::make_bspline_sheet(50, 5); }, "surface", {0.025, 0, 0}, {1, 0, 0}, {0, 1, 0}},
};

// A box holds its low corner in 0 to 2 and its high corner in 3 to 5, and 1e-7 allows for
// rounding. A piece of the block's top, flat at z = 0.04, passes, while a side face reaching down
// to z = 0 fails at k = 2.
bool Inside(const VX_BOX_s& in, const VX_BOX_s& box) {
  for (int k = 0; k < 3; ++k)
    if (in.coord[k] < box.coord[k] - 1e-7 || in.coord[k + 3] > box.coord[k + 3] + 1e-7) return false;
  return true;
}

// A body whose face was split in two by a plane, a free copy of that face's
// surface and its sense, and the two pieces.
struct Split {
  fixtures::KernelBody kb;
  int surface = 0;
  // The sense of the surface in the face before the cut. VX_FACE_attach_geom takes the opposite
  // flag: !along puts the surface back the right way round, along turns it inside out.
  logical along = true;
  std::vector<int> pieces;
  size_t faces_split = 0;
  double amount = 0;
  explicit Split(const Case& c) : kb(c.make()) {
    const int face = kb.face(c.face);
    int surf = 0;
    EXPECT_EQ(VX_FACE_ask_oriented_surf(face, &surf, &along), 0);
    // The copy belongs to no face, so it outlasts the detaching of the pieces and can be handed to
    // the merged face.
    EXPECT_EQ(VX_ENTITY_copy(surf, &surface), 0);
    VX_BOX_s box{};
    EXPECT_EQ(VX_TOPOL_find_box(face, &box), 0);
    amount = fixtures::mass_amount({kb.body});
    const VX_PLANE_sf_s sf{{c.at, c.normal, c.ref}};
    int plane = 0;
    EXPECT_EQ(VX_PLANE_create(&sf, &plane), 0);
    VX_BODY_imprint_plane_o_s options = VX_BODY_imprint_plane_o_m;
    EXPECT_EQ(VX_BODY_imprint_plane_2(kb.body, plane, &options, nullptr), 0);
    vxtest::remove(plane);
    const std::vector<int> faces = faces_of(kb.body);
    faces_split = faces.size();
    for (int f : faces) {
      VX_BOX_s b{};
      EXPECT_EQ(VX_TOPOL_find_box(f, &b), 0);
      // The imprint is given the whole body and may split other faces too, so only faces within
      // the old face's box count as its pieces.
      if (Inside(b, box)) pieces.push_back(f);
    }
  }
  // An attached surface goes with its body, so the body is removed first and the surface only if
  // it is still there, as when it was never attached or the attach was rolled back.
  ~Split() {
    vxtest::remove(kb.body);
    if (vxtest::alive(surface)) vxtest::remove(surface);
  }
  // Detaches and merges the pieces; the face that stays.
  int Merge() {
    // Both pieces must have lost their geometry before the merge; with only one detached it
    // removes nothing. The first piece keeps its tag and the second goes, and the face that stays
    // has no surface until one is attached.
    for (int f : pieces) EXPECT_EQ(VX_FACE_detach_geom(f), 0);
    int removed = 0;
    EXPECT_EQ(VX_BODY_merge_detached(kb.body, &removed), 0);
    EXPECT_EQ(removed, 1);
    return pieces.front();
  }
  std::vector<VX_check_fault_s> Faults() {
    const VX_TOPOL_check_o_s o = VX_TOPOL_check_o_m;
    int n = 0;
    VX_check_fault_s* f = nullptr;
    EXPECT_EQ(VX_BODY_check(kb.body, &o, &n, &f), 0);
    std::vector<VX_check_fault_s> out(f, f + n);
    VX_MEMORY_free(f);
    return out;
  }
};

TEST(FaceGeometry, PiecesJoinUnderOneSurfaceOnEachKind) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Split s(c);
    ASSERT_EQ(s.pieces.size(), 2u);
    const int face = s.Merge();
    logical detached = false;
    ASSERT_EQ(VX_FACE_is_detached(face, &detached), 0);
    EXPECT_TRUE(detached);
    EXPECT_EQ(VX_BODY_mend_geom(s.kb.body, nullptr, nullptr), VX_ERROR_bad_value) << "mended while detached";
    ASSERT_EQ(VX_FACE_attach_geom(face, s.surface, !s.along), 0);
    int surf = 0;
    ASSERT_EQ(VX_FACE_ask_surf(face, &surf), 0);
    EXPECT_EQ(surf, s.surface) << "the surface became the face's";
    int n = 0, *edges = nullptr;
    ASSERT_EQ(VX_BODY_mend_geom(s.kb.body, &n, &edges), 0);
    VX_MEMORY_free(edges);
    EXPECT_TRUE(s.Faults().empty());
    EXPECT_EQ(fixtures::check_body(s.kb.body), "");
    EXPECT_EQ(faces_of(s.kb.body).size(), s.faces_split - 1);
    EXPECT_TRUE(vxtest::alive(face));
    EXPECT_FALSE(vxtest::alive(s.pieces[1]));
    EXPECT_NEAR(fixtures::mass_amount({s.kb.body}), s.amount, 1e-6 * s.amount);
  }
}

TEST(FaceGeometry, InsideOutSurfaceIsAnOrientationFault) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Split s(c);
    const int face = s.Merge();
    ASSERT_EQ(VX_FACE_attach_geom(face, s.surface, s.along), 0);
    const std::vector<VX_check_fault_s> faults = s.Faults();
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                            [](const VX_check_fault_s& f) { return f.state == VX_check_fault_orientation_c; }));
  }
}

TEST(FaceGeometry, RefusalsAndMarksLeaveTheBody) {
  Split s(kCases[0]);
  const std::vector<int> faces = faces_of(s.kb.body);
  int removed = -1;
  ASSERT_EQ(VX_BODY_merge_detached(s.kb.body, &removed), 0);
  EXPECT_EQ(removed, 0) << "nothing detached";
  EXPECT_EQ(VX_FACE_attach_geom(s.pieces[0], s.surface, false), VX_ERROR_bad_value);
  EXPECT_EQ(VX_FACE_detach_geom(s.kb.body), VX_ERROR_wrong_class);
  // One detached face has no neighbour to merge with.
  ASSERT_EQ(VX_FACE_detach_geom(s.pieces[0]), 0);
  ASSERT_EQ(VX_BODY_merge_detached(s.kb.body, &removed), 0);
  EXPECT_EQ(removed, 0);
  int mark = 0;
  // The mark is set with the first piece detached and the second not, so going back has to undo
  // the second detach, the merge and the attach, but not the first detach.
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  ASSERT_EQ(VX_FACE_detach_geom(s.pieces[1]), 0);
  ASSERT_EQ(VX_BODY_merge_detached(s.kb.body, &removed), 0);
  ASSERT_EQ(VX_FACE_attach_geom(s.pieces[0], s.surface, !s.along), 0);
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  EXPECT_EQ(faces_of(s.kb.body), faces);
  EXPECT_TRUE(vxtest::alive(s.surface));
  logical detached = true;
  ASSERT_EQ(VX_FACE_is_detached(s.pieces[1], &detached), 0);
  EXPECT_FALSE(detached);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  // A kernel failure inside the merge changes nothing.
  ASSERT_EQ(VX_FACE_detach_geom(s.pieces[1]), 0);
  // Both pieces are detached by now, so the merge has work to do when its first kernel call is
  // made to fail. The call with zeros ends the forced failure before the faces are compared.
  VXT_fail_call(1, VX_ERROR_general_failure);
  EXPECT_EQ(VX_BODY_merge_detached(s.kb.body, &removed), VX_ERROR_general_failure);
  VXT_fail_call(0, 0);
  EXPECT_EQ(faces_of(s.kb.body), faces);
}

}  // namespace facegeomtest
