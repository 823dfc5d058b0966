// The kernel error road and the list-based kernel interface.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "teardown_check.h"
#include "ledger/ki.h"
#include "ledger_fixture.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace {

using ledgertest::RaisedCode;
using ledgertest::kFrame;


// Returns the tag of a point that has just been deleted, a sure way to make KI_delent fail with
// 68.
int DeadTag() {
  int point = 0;
  VX_VECTOR_s at{0, 0, 0};
  EXPECT_EQ(VX_POINT_create(&at, &point), 0);
  EXPECT_EQ(VX_ENTITY_delete(1, &point), 0);
  return point;
}

using ledgertest::Tags;

// Copies a list of reals and deletes it, the counterpart of Tags(). Each handle can be drained
// once, and an empty list skips the read because it has no position 1.
std::vector<double> Reals(int list) {
  int n = 0;
  EXPECT_EQ(KI_colist(list, &n), 0);
  std::vector<double> v(static_cast<size_t>(n));
  if (n) {
    EXPECT_EQ(KI_gtrlli(list, 1, n, v.data()), 0);
  }
  EXPECT_EQ(KI_delist(list), 0);
  return v;
}

// Loading the platform installs no handler: a kernel failure comes back as
// its code until the host installs one. The check runs in a fresh process.
TEST(KernelErrorHandler, OnlyTheHostInstallsIt) {
  // The threadsafe style starts the test program afresh for the child process, so a handler that
  // other tests installed in this process is not present there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const int code = KI_delent(DeadTag());
        KI_install_error_handler();
        const int raised = RaisedCode([] { KI_delent(DeadTag()); });
        std::exit(code == 68 && raised == 820068 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

class KernelErrors : public ::testing::Test {
 protected:
  // Installs the handler before each test, so these tests do not depend on the order they run in.
  void SetUp() override { KI_install_error_handler(); }
};

// A hit list names the codes that the next kernel-interface call may return instead of raising.
// The test shows that the list lasts for one such call, whether that call succeeds, returns a
// listed code or raises.
TEST_F(KernelErrors, RaisedUnlessOnTheHitListOfTheRunningCall) {
  int dead = DeadTag();
  int cls = 0;
  // A plain kernel call: the handler raises 820000 + n.
  EXPECT_EQ(RaisedCode([&] { VX_ENTITY_ask_class(dead, &cls); }), 820000 + VX_ERROR_not_an_entity);
  EXPECT_EQ(RaisedCode([&] { KI_delent(dead); }), 820068);

  const int hit[] = {68};
  KI_error_set_hit_list(1, hit);
  int code = -1;
  // Code 68 is on the list, so the call returns it unchanged. Raised, the same failure carries
  // 820000 + 68 = 820068.
  EXPECT_EQ(RaisedCode([&] { code = KI_delent(dead); }), 0);
  EXPECT_EQ(code, 68);
  // The list ended with that call.
  EXPECT_EQ(RaisedCode([&] { KI_delent(dead); }), 820068);

  // A list of other codes does not cover it, and ends even when the call raises.
  const int other[] = {1014, 915};
  KI_error_set_hit_list(2, other);
  EXPECT_EQ(RaisedCode([&] { KI_delent(dead); }), 820068);
  // List calls are kernel-interface calls too: they end an announced list.
  KI_error_set_hit_list(1, hit);
  int length = -1;
  // This call succeeds and has no use for the list, yet it uses it up, so the deletion after it
  // raises again.
  EXPECT_EQ(KI_colist(0, &length), 0);
  EXPECT_EQ(RaisedCode([&] { KI_delent(dead); }), 820068);
  // The variable-argument form takes the codes one after another and ends at the 0, so 0 itself
  // cannot be listed.
  KI_error_vset_hit_list(1014, 68, 0);
  EXPECT_EQ(RaisedCode([&] { code = KI_delent(dead); }), 0);
  EXPECT_EQ(code, 68);
  EXPECT_EQ(RaisedCode([&] { KI_delent(dead); }), 820068);
}

TEST_F(KernelErrors, InjectedKernelFailureInsideAKernelInterfaceCall) {
  int body = 0;
  ASSERT_EQ(VX_BODY_create_solid_block(0.01, 0.01, 0.01, &kFrame, &body), 0);
  int type = -1;
  // Makes the first kernel call from here on fail with the given code, which happens inside
  // KI_enbyty.
  VXT_fail_call(1, VX_ERROR_partition_mismatch);
  EXPECT_EQ(RaisedCode([&] { KI_enbyty(body, &type); }), 821086);
  const int hit[] = {VX_ERROR_partition_mismatch};
  KI_error_set_hit_list(1, hit);
  VXT_fail_call(1, VX_ERROR_partition_mismatch);
  int code = 0;
  EXPECT_EQ(RaisedCode([&] { code = KI_enbyty(body, &type); }), 0);
  // Ends the injection, so that the later calls of this test and of others run normally.
  VXT_fail_call(0, 0);
  EXPECT_EQ(code, VX_ERROR_partition_mismatch);
  // A failed query sets its output to 0, so the starting value of -1 does not survive.
  EXPECT_EQ(type, 0);
  EXPECT_TRUE(KI_is_kernvex_error(821086));
  EXPECT_EQ(KI_enbyty(body, &type), 0);
  EXPECT_EQ(type, VX_BODY_type_solid_c);
  EXPECT_EQ(KI_delent(body), 0);
}

TEST_F(KernelErrors, MildErrorsReturnWhileIgnored) {
  VX_PLANE_sf_s plane{kFrame};
  int surf = 0;
  ASSERT_EQ(VX_PLANE_create(&plane, &surf), 0);
  // The plane is z = 0 and this point lies half a metre above it, so there are no parameters to
  // give for it.
  const double off[3] = {0.0, 0.0, 0.5};
  double u = 0, v = 0;
  EXPECT_EQ(RaisedCode([&] { KI_enpaps(surf, off, &u, &v); }), 820000 + VX_ERROR_not_on_surf);
  KI__set_ignore_mild_errors(true);
  int code = -1;
  EXPECT_EQ(RaisedCode([&] { code = KI_enpaps(surf, off, &u, &v); }), 0);
  EXPECT_EQ(code, VX_ERROR_not_on_surf);
  // Serious errors are raised all the same.
  EXPECT_EQ(RaisedCode([&] { KI_delent(DeadTag()); }), 820068);
  // The setting holds until it is turned off, unlike a hit list, and would otherwise reach into
  // later tests.
  KI__set_ignore_mild_errors(false);
  const int hit[] = {915};
  KI_error_set_hit_list(1, hit);
  // With the setting off, the error returns only because 915 is on the hit list announced for this
  // call.
  EXPECT_EQ(KI_enpaps(surf, off, &u, &v), VX_ERROR_not_on_surf);
  EXPECT_EQ(KI_delent(surf), 0);
}

TEST_F(KernelErrors, KernelCodeRange) {
  struct Row {
    int code;
    bool kernel;
  } rows[] = {{0, false}, {820000, false}, {820001, true}, {821086, true}, {829999, true},
              {830000, false}, {670156, false}, {915, false}};
  // The rows test both ends of the range: 820000 stands for no kernel code and is out, 820001 and
  // 829999 are in, and 830000 is out. A bare 915, without the offset, is not recognised.
  for (const Row& r : rows) EXPECT_EQ(KI_is_kernvex_error(r.code), r.kernel) << r.code;
}

TEST(KernelInterfaceLists, PositionsCountFromOneAndZeroAppends) {
  int list = 0;
  ASSERT_EQ(KI_crlist(KI_list_int_c, &list), 0);
  const int a[] = {10, 20};
  const int b[] = {30};
  EXPECT_EQ(KI_ptinli(list, 0, 2, a), 0);
  EXPECT_EQ(KI_ptinli(list, 0, 1, b), 0);
  // The list holds 10, 20, 30 at this point. Three items put at position 2 replace 20 and 30 and
  // add 41 at the end, which gives four.
  const int c[] = {21, 31, 41};
  EXPECT_EQ(KI_ptinli(list, 2, 3, c), 0);  // overwrites from 2 and grows
  int n = 0;
  EXPECT_EQ(KI_colist(list, &n), 0);
  EXPECT_EQ(n, 4);
  int got[4] = {};
  EXPECT_EQ(KI_gtinli(list, 1, 4, got), 0);
  EXPECT_EQ(std::vector<int>(got, got + 4), (std::vector<int>{10, 21, 31, 41}));
  int pos = -1;
  EXPECT_EQ(KI_srchil(list, 31, &pos), 0);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(KI_srchil(list, 99, &pos), 0);
  // Not finding the value is no error: the code is 0 and the position is 0, which no item can have
  // because positions count from 1.
  EXPECT_EQ(pos, 0);

  struct Bad {
    int position, count;
  } reads[] = {{0, 1}, {5, 1}, {4, 2}, {-1, 1}, {1, -1}};
  // The list has four items. Positions 0, 5 and -1 are outside it, two items from position 4 would
  // need a fifth, and a negative count is refused too.
  for (const Bad& r : reads) {
    int out[2] = {-7, -7};
    EXPECT_EQ(KI_gtinli(list, r.position, r.count, out), KI_ERROR_bad_position) << r.position << "," << r.count;
    EXPECT_EQ(out[0], -7);  // nothing written
  }
  // Position 5 would still append to the four items; 6 would leave a gap, so the call is refused
  // and the length stays 4.
  EXPECT_EQ(KI_ptinli(list, 6, 1, b), KI_ERROR_bad_position);  // beyond the end + 1
  EXPECT_EQ(KI_colist(list, &n), 0);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(KI_delist(list), 0);
  EXPECT_EQ(KI_delist(list), KI_ERROR_not_a_list);
  EXPECT_EQ(KI_colist(list, &n), KI_ERROR_not_a_list);
  // Handle 0 counts as an empty list and not as a bad one, so a caller can ask the length of a
  // list that was never made.
  EXPECT_EQ(KI_colist(0, &n), 0);
  EXPECT_EQ(n, 0);
}

TEST(KernelInterfaceLists, TypesAndRealItems) {
  int bad = 5;
  EXPECT_EQ(KI_crlist(10004, &bad), KI_ERROR_wrong_type);
  // The refused call clears the handle, so the 5 put there before cannot be mistaken for a list.
  EXPECT_EQ(bad, 0);
  int reals = 0, tags = 0;
  ASSERT_EQ(KI_crlist(KI_list_real_c, &reals), 0);
  ASSERT_EQ(KI_crlist(KI_list_tag_c, &tags), 0);
  const double box[6] = {0, 0, 0, 1, 2, 3};
  EXPECT_EQ(KI_ptrlli(reals, 0, 6, box), 0);
  double got[2] = {};
  // Reads two items from position 5, that is box[4] and box[5], the values 2 and 3.
  EXPECT_EQ(KI_gtrlli(reals, 5, 2, got), 0);
  EXPECT_EQ(got[0], 2.0);
  EXPECT_EQ(got[1], 3.0);
  int item = 0;
  // A list keeps the item type it was made with, and reading, writing or searching it as another
  // type is refused without conversion.
  EXPECT_EQ(KI_gttgli(reals, 1, 1, &item), KI_ERROR_wrong_type);
  EXPECT_EQ(KI_ptrlli(tags, 0, 1, box), KI_ERROR_wrong_type);
  EXPECT_EQ(KI_srchil(reals, 1, &item), KI_ERROR_wrong_type);
  const int t[] = {5, 6};
  EXPECT_EQ(KI_pttgli(tags, 0, 2, t), 0);
  EXPECT_EQ(KI_gttgli(tags, 2, 1, &item), 0);
  EXPECT_EQ(item, 6);
  EXPECT_EQ(KI_delist(reals), 0);
  EXPECT_EQ(delist(tags), 0);
}

// List handles and kernel tags are both plain ints, and KI_delent takes either. Their values must
// therefore not overlap, or deleting a list could delete a body.
TEST(KernelInterfaceLists, HandlesNeverNameEntities) {
  int body = 0;
  ASSERT_EQ(VX_BODY_create_solid_block(0.01, 0.01, 0.01, &kFrame, &body), 0);
  int list = 0;
  ASSERT_EQ(KI_crlist(KI_list_tag_c, &list), 0);
  logical is = true;
  EXPECT_EQ(VX_ENTITY_is(list, &is), 0);
  EXPECT_FALSE(is);
  EXPECT_NE(list, body);
  EXPECT_GT(list, 0);
  // The upper limit keeps handles apart from object-manager tags in the same way.
  EXPECT_LT(list, 1 << 30);  // below the object-manager tags
  int entities = VXP_entity_count();
  EXPECT_EQ(KI_delent(list), 0);  // the list goes, no entity does
  EXPECT_EQ(VXP_entity_count(), entities);
  int length = 0;
  EXPECT_EQ(KI_colist(list, &length), KI_ERROR_not_a_list);
  EXPECT_EQ(KI_delent(body), 0);
  logical alive = true;
  VX_ENTITY_is(body, &alive);
  EXPECT_FALSE(alive);
}

// A 20 x 10 x 5 mm block and a cylinder of radius 10 mm, in metres.
class KernelInterfaceQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(VX_BODY_create_solid_block(0.02, 0.01, 0.005, &kFrame, &block), 0);
    ASSERT_EQ(VX_BODY_create_solid_cyl(0.01, 0.02, &kFrame, &cyl), 0);
  }
  void TearDown() override {
    int tags[2] = {block, cyl};
    // The bodies made in SetUp go first, so that expect_back() sees only what the test body itself
    // left behind.
    EXPECT_EQ(VX_ENTITY_delete(2, tags), 0);
    check.expect_back();
  }
  // A member, so it is constructed before SetUp runs and takes its counts before the two bodies
  // exist.
  fixtures::TearDownCheck check;
  // Finds the face of a body nearest to a point by passing all its faces to the closest-point
  // call. The point need not lie on the face: x = -0.001 beside the block picks the face at x = 0.
  // Gives 0 if no face comes back. The lists made on the way are deleted here.
  int FaceAt(int body, double x, double y, double z) {
    int face_list = 0;
    EXPECT_EQ(KI_idcoen(body, VX_CLASS_face, &face_list), 0);
    const double p[3] = {x, y, z};
    double foot[3], d = -1;
    int result = 0, params = 0, tokens = 0;
    EXPECT_EQ(KI_clpten(face_list, p, 0, nullptr, nullptr, foot, &d, &result, &params, &tokens), 0);
    EXPECT_EQ(KI_delist(face_list), 0);
    KI_delist(params);
    KI_delist(tokens);
    std::vector<int> found = Tags(result);
    return found.empty() ? 0 : found[0];
  }
  int block = 0, cyl = 0;
};

TEST_F(KernelInterfaceQueries, ConnectedAndSingleEntities) {
  EXPECT_EQ(Tags([&] { int l = 0; EXPECT_EQ(KI_idcoen(block, VX_CLASS_face, &l), 0); return l; }()).size(), 6u);
  int n = 0, *edges = nullptr;
  ASSERT_EQ(VX_BODY_ask_edges(block, &n, &edges), 0);
  // The tag is copied out first, because the array is freed on the next line.
  int edge = edges[0];
  VX_MEMORY_free(edges);
  int list = 0;
  ASSERT_EQ(KI_idcoen(edge, VX_CLASS_vertex, &list), 0);
  EXPECT_EQ(Tags(list).size(), 2u);
  ASSERT_EQ(KI_idcoen(edge, VX_CLASS_fin, &list), 0);
  std::vector<int> fins = Tags(list);
  // An edge of a solid block joins two faces and has one fin for each. The face of either fin must
  // therefore be among the faces of the edge.
  ASSERT_EQ(fins.size(), 2u);
  ASSERT_EQ(KI_idcoen(edge, VX_CLASS_face, &list), 0);
  std::vector<int> faces = Tags(list);
  int face_of_fin = 0;
  ASSERT_EQ(KI_idscen(fins[0], VX_CLASS_face, &face_of_fin), 0);
  EXPECT_NE(std::find(faces.begin(), faces.end(), face_of_fin), faces.end());
  int surf = 0, expected = 0, sense = -1;
  ASSERT_EQ(KI_idscen(face_of_fin, KI_CLASS_surface_c, &surf), 0);
  ASSERT_EQ(VX_FACE_ask_surf(face_of_fin, &expected), 0);
  EXPECT_EQ(surf, expected);
  ASSERT_EQ(KI_idsoff(face_of_fin, &surf, &sense), 0);
  // The surface comes out the same by three roads: from the face as a connected entity, from the
  // kernel directly, and together with its sense.
  EXPECT_EQ(surf, expected);
  EXPECT_TRUE(sense == 0 || sense == 1);
  int none = 7;
  EXPECT_EQ(KI_idscen(block, KI_CLASS_surface_c, &none), KI_ERROR_wrong_type);
  EXPECT_EQ(none, 0);

  int type = 0;
  ASSERT_EQ(KI_enbyty(block, &type), 0);
  EXPECT_EQ(type, VX_BODY_type_solid_c);
  ASSERT_EQ(KI_enedty(edge, &type), 0);
  EXPECT_EQ(type, KI_EDGE_open_c);
  int sheet = 0;
  // A sheet made from one face has no neighbour across its edges, so an edge that was open in the
  // block is laminar here. The sheet is a new body, and the test has to delete it.
  ASSERT_EQ(KI_crshfa(face_of_fin, &sheet), 0);
  ASSERT_EQ(KI_enbyty(sheet, &type), 0);
  EXPECT_EQ(type, VX_BODY_type_sheet_c);
  ASSERT_EQ(KI_idcoen(sheet, VX_CLASS_edge, &list), 0);
  std::vector<int> sheet_edges = Tags(list);
  ASSERT_FALSE(sheet_edges.empty());
  ASSERT_EQ(KI_enedty(sheet_edges[0], &type), 0);
  EXPECT_EQ(type, KI_EDGE_laminar_c);
  EXPECT_EQ(KI_delent(sheet), 0);
}

TEST_F(KernelInterfaceQueries, BoxesAndTolerance) {
  double box[6];
  ASSERT_EQ(KI_enbxen(block, box), 0);
  // The box holds the lowest corner followed by the highest. The block starts at the origin, so
  // its upper corner equals its sizes in metres.
  const double expected[6] = {0, 0, 0, 0.02, 0.01, 0.005};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[i], expected[i], 1e-7) << i;
  double tol = 0;
  ASSERT_EQ(KI_oumodp(KI_MODP_linear_tolerance_c, &tol), 0);
  EXPECT_GT(tol, 0.0);
  EXPECT_LT(tol, 1e-5);
  EXPECT_EQ(KI_oumodp(2, &tol), KI_ERROR_wrong_type);
}

TEST_F(KernelInterfaceQueries, MassPropertiesAsLists) {
  // The 20 x 10 x 5 mm block: volume, mass, periphery, centre, inertia.
  const int tokens[3] = {KI_MASS_amount_c, KI_MASS_centre_c, KI_MASS_inertia_c};
  int lists[5] = {0, 0, 0, 0, 0};
  const int before = KI_ask_list_count();
  ASSERT_EQ(KI_masspr(block, 3, tokens, 0.0, lists), 0);
  // Three tokens give five lists. The amounts fill the first three with one value each, the centre
  // has three coordinates and the inertia is a 3 x 3 matrix.
  const int lengths[5] = {1, 1, 1, 3, 9};
  for (int i = 0; i < 5; ++i) {
    int n = 0;
    ASSERT_EQ(KI_colist(lists[i], &n), 0) << i;
    EXPECT_EQ(n, lengths[i]) << i;
  }
  double volume = 0, centre[3] = {0, 0, 0};
  ASSERT_EQ(KI_gtrlli(lists[0], 1, 1, &volume), 0);
  ASSERT_EQ(KI_gtrlli(lists[3], 1, 3, centre), 0);
  // The product is 1e-6 cubic metres, so the bound of 1e-15 is a relative error of one part in a
  // thousand million.
  EXPECT_NEAR(volume, 0.02 * 0.01 * 0.005, 1e-15);
  // The centre lies at half of each size: 0.01 of 0.02 in x, and 0.0025 of 0.005 in z.
  EXPECT_NEAR(centre[0], 0.01, 1e-9);
  EXPECT_NEAR(centre[2], 0.0025, 1e-9);
  for (int l : lists) EXPECT_EQ(KI_delist(l), 0);
  EXPECT_EQ(KI_ask_list_count(), before);
  // Unknown tokens and accuracies are refused and make no list.
  const int unknown[1] = {14099};
  EXPECT_EQ(KI_masspr(block, 1, unknown, 0.0, lists), KI_ERROR_wrong_type);
  EXPECT_EQ(KI_masspr(block, 3, tokens, 1.5, lists), KI_ERROR_wrong_type);
  // The two refused calls are compared with the count taken before the first one, so a half-made
  // set of lists would show.
  EXPECT_EQ(KI_ask_list_count(), before);
}

TEST_F(KernelInterfaceQueries, EdgeAndCurveData) {
  int n = 0, *edges = nullptr;
  ASSERT_EQ(VX_BODY_ask_edges(cyl, &n, &edges), 0);
  std::vector<int> all(edges, edges + n);
  VX_MEMORY_free(edges);
  bool saw_circle = false, saw_line = false;
  // Goes over all edges of the cylinder and checks them by curve class. The flags make sure that
  // both kinds occurred, since otherwise the checks inside a branch could be passed over in
  // silence.
  for (int edge : all) {
    int curve = 0, cls = 0, sense = -1;
    double s[3], e[3], t[2];
    ASSERT_EQ(KI_ougeef(edge, 1, &curve, &cls, s, e, t, &sense), 0);
    double centre[3], v1[3], v2[3];
    ASSERT_EQ(KI_outcur(curve, s, e, centre, v1, v2), 0);
    if (cls == VX_CLASS_circle) {
      saw_circle = true;
      EXPECT_NEAR(centre[0], 0.0, 1e-9);
      EXPECT_NEAR(centre[1], 0.0, 1e-9);
      // The cylinder stands on the origin and is 0.02 high, so a circle lies either at z = 0 or at
      // z = 0.02.
      EXPECT_TRUE(std::fabs(centre[2]) < 1e-9 || std::fabs(centre[2] - 0.02) < 1e-9);
      EXPECT_NEAR(std::fabs(v1[2]), 1.0, 1e-9);  // unit normal along the axis
      // For a circle the second vector runs from the centre to the curve, so its length is the
      // radius of 0.01 and not 1.
      EXPECT_NEAR(std::hypot(v2[0], v2[1]), 0.01, 1e-9);
      double interval[2];
      int tokens = 0;
      ASSERT_EQ(KI_encupa(curve, interval, &tokens), 0);
      int position = 0;
      ASSERT_EQ(KI_srchil(tokens, KI_PARAM_periodic_c, &position), 0);
      // The token is the first in the list, and positions count from 1; 0 would mean that the
      // curve is not periodic.
      EXPECT_EQ(position, 1);
      EXPECT_NEAR(interval[1] - interval[0], 2 * M_PI, 1e-9);
      EXPECT_EQ(KI_delent(tokens), 0);
      int type = 0;
      ASSERT_EQ(KI_enedty(edge, &type), 0);
      EXPECT_TRUE(type == KI_EDGE_closed_c || type == KI_EDGE_ring_c);
    } else if (cls == VX_CLASS_line) {
      saw_line = true;
      EXPECT_NEAR(std::fabs(v1[2]), 1.0, 1e-9);
      EXPECT_NEAR(std::fabs(e[2] - s[2]), 0.02, 1e-9);
      // A line is parametrised by length, so the parameter range equals the distance between the
      // ends, here the cylinder's height.
      EXPECT_NEAR(std::fabs(t[1] - t[0]), 0.02, 1e-9);
      // A line has no centre; the call gives its start point in that place.
      for (int i = 0; i < 3; ++i) EXPECT_EQ(centre[i], s[i]);
    }
  }
  EXPECT_TRUE(saw_circle);
  EXPECT_TRUE(saw_line);
}

TEST_F(KernelInterfaceQueries, SurfacePointsAndParameters) {
  // The point is 10 mm outside the side and at half height, so the side is nearer than either end
  // face.
  int side = FaceAt(cyl, 0.02, 0.0, 0.01);
  ASSERT_NE(side, 0);
  int surf = 0, sense = 0;
  ASSERT_EQ(KI_idsoff(side, &surf, &sense), 0);
  double ranges[4];
  int u_tokens = 0, v_tokens = 0;
  ASSERT_EQ(KI_ensupa(surf, ranges, &u_tokens, &v_tokens), 0);
  int pos = 0;
  ASSERT_EQ(KI_srchil(u_tokens, KI_PARAM_periodic_c, &pos), 0);
  // The first parameter runs around the cylinder and repeats; the second runs along the axis and
  // does not.
  EXPECT_EQ(pos, 1);
  ASSERT_EQ(KI_srchil(v_tokens, KI_PARAM_periodic_c, &pos), 0);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(KI_delent(u_tokens), 0);
  EXPECT_EQ(KI_delent(v_tokens), 0);

  const double on[3] = {0.0, 0.01, 0.005};
  double u = 0, v = 0;
  ASSERT_EQ(KI_enpaps(surf, on, &u, &v), 0);
  // Room for five vectors of three values. The point is the first, at r[0] to r[2], and the normal
  // is the last, at r[12] to r[14], so r[13] is its y component.
  double r[5 * 3];
  ASSERT_EQ(KI_enpops(surf, u, v, 1, 1, 1, r), 0);
  EXPECT_NEAR(r[0], on[0], 1e-9);
  EXPECT_NEAR(r[1], on[1], 1e-9);
  EXPECT_NEAR(r[2], on[2], 1e-9);
  // The absolute value is taken because the normal may point inwards or outwards, depending on the
  // surface.
  EXPECT_NEAR(std::fabs(r[13]), 1.0, 1e-9);  // normal is radial, along y here

  double foot[3], uv[2];
  int status = -1;
  const double out[3] = {0.0, 0.03, 0.01};
  const int not_found[] = {1014};
  KI_error_set_hit_list(1, not_found);
  ASSERT_EQ(KI_clptfa(side, out, 0, nullptr, nullptr, foot, uv, &status), 0);
  EXPECT_NEAR(foot[1], 0.01, 1e-7);
  EXPECT_NEAR(foot[2], 0.01, 1e-7);
  // Status 1 means that the foot lies inside the face: the point is level with z = 0.01, halfway
  // up.
  EXPECT_EQ(status, 1);
  // At z = 0.05 the point is above the 0.02 high cylinder, so the closest point stops at the rim
  // and does not run on along the surface.
  const double above[3] = {0.0, 0.03, 0.05};
  ASSERT_EQ(KI_clptfa(side, above, 0, nullptr, nullptr, foot, uv, &status), 0);
  EXPECT_NEAR(foot[2], 0.02, 1e-7);
  EXPECT_EQ(status, 0);  // on the top circle
}

TEST_F(KernelInterfaceQueries, ClosestOfAListReportsBoundaries) {
  int faces = 0;
  ASSERT_EQ(KI_idcoen(block, VX_CLASS_face, &faces), 0);
  // The block's top is at z = 0.005 and its right side at x = 0.02. The first point is 0.007 -
  // 0.005 = 0.002 above the top; the second is 0.005 beyond the side and 0.002 above, so its
  // nearest point lies on the edge between the two faces.
  struct Row {
    double p[3];
    double distance;
    bool boundary;
  } rows[] = {
      {{0.01, 0.005, 0.007}, 0.002, false},  // above the top face
      {{0.025, 0.005, 0.007}, std::hypot(0.005, 0.002), true},  // nearest the top right edge
  };
  for (const Row& r : rows) {
    double foot[3], d = 0;
    int result = 0, params = 0, tokens = 0;
    ASSERT_EQ(KI_clpten(faces, r.p, 0, nullptr, nullptr, foot, &d, &result, &params, &tokens), 0);
    EXPECT_NEAR(d, r.distance, 1e-7);
    ASSERT_NE(result, 0);
    EXPECT_EQ(Tags(result).size(), 1u);
    EXPECT_EQ(Reals(params).size(), 2u);
    int pos = 0;
    ASSERT_EQ(KI_srchil(tokens, KI_CLPTEN_on_boundary_c, &pos), 0);
    // The token is present only when the foot lies on a boundary, so its position doubles as a yes
    // or no.
    EXPECT_EQ(pos != 0, r.boundary);
    EXPECT_EQ(KI_delist(tokens), 0);
  }
  EXPECT_EQ(KI_delist(faces), 0);
}

TEST_F(KernelInterfaceQueries, RayFireHitsInRayOrder) {
  const double origin[3] = {0.01, 0.005, -0.01};
  // The direction has length 2 on purpose: it need not be a unit vector, and the hit points must
  // not be scaled by it.
  const double up[3] = {0.0, 0.0, 2.0};
  int n = 0, points = 0, faces = 0, topols = 0;
  ASSERT_EQ(KI_rayfir(block, 0, 2, origin, up, &n, &points, &faces, &topols), 0);
  ASSERT_EQ(n, 2);
  std::vector<double> xyz = Reals(points);
  ASSERT_EQ(xyz.size(), 6u);
  // The points come as one flat list of x, y, z, so indexes 2 and 5 are the two heights. The ray
  // starts 10 mm below the block and meets the bottom before the top.
  EXPECT_NEAR(xyz[2], 0.0, 1e-9);
  EXPECT_NEAR(xyz[5], 0.005, 1e-9);
  std::vector<int> hit_faces = Tags(faces);
  EXPECT_EQ(hit_faces.size(), 2u);
  EXPECT_EQ(Tags(topols), hit_faces);  // interior hits

  // The kernel names face geometry on first asking; after that a ray leaves nothing behind.
  int entities = VXP_entity_count();
  // The third argument limits the number of hits. With 1 the ray keeps the nearest, the bottom
  // face that came first above.
  ASSERT_EQ(KI_rayfir(block, 0, 1, origin, up, &n, &points, &faces, &topols), 0);
  EXPECT_EQ(VXP_entity_count(), entities);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Tags(faces), std::vector<int>{hit_faces[0]});
  EXPECT_EQ(KI_delist(points), 0);
  EXPECT_EQ(KI_delist(topols), 0);

  const double away[3] = {0.0, 0.0, -1.0};
  // A ray pointing away is not an error: the code is 0 with no hits, and the lists are still
  // cleared up.
  ASSERT_EQ(KI_rayfir(block, 0, 1, origin, away, &n, &points, &faces, &topols), 0);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(Tags(faces).empty());
  KI_delist(points);
  KI_delist(topols);
}

// Each kernel call of a ray fire fails in turn, raised through the host's
// handler: what the call made for itself goes (the fixture counts it), and
// a failure it absorbs leaves the same hits.
TEST_F(KernelInterfaceQueries, RayFireLeavesNothingWhenAKernelCallFails) {
  KI_install_error_handler();
  const double origin[3] = {0.01, 0.005, -0.01}, up[3] = {0.0, 0.0, 1.0};
  int n = 0, points = 0, faces = 0, topols = 0;
  const long start = VXT_call_count();
  ASSERT_EQ(KI_rayfir(block, 0, 2, origin, up, &n, &points, &faces, &topols), 0);
  // The number of kernel calls in an undisturbed run sets the length of the loop, so each of them
  // is made to fail once.
  const long calls = VXT_call_count() - start;
  ASSERT_EQ(n, 2);
  const std::vector<double> hits = Reals(points);
  KI_delist(faces);
  KI_delist(topols);
  bool raised = false;
  for (long k = 1; k <= calls; ++k) {
    // Keeps -1 when the call raises, so a raise and a returned error both skip the comparison of
    // hits.
    int code = -1;
    VXT_fail_call(static_cast<int>(k), VX_ERROR_general_failure);
    raised |= RaisedCode([&] { code = KI_rayfir(block, 0, 2, origin, up, &n, &points, &faces, &topols); }) != 0;
    // Disarms the injection before anything else calls the kernel, in case the failure was not
    // used up.
    VXT_fail_call(0, 0);
    if (code != 0) continue;
    EXPECT_EQ(Reals(points), hits) << k;
    KI_delist(faces);
    KI_delist(topols);
  }
  // Without this, the loop would also pass if the injected failures never reached the caller.
  EXPECT_TRUE(raised);
}

}  // namespace

namespace {

// Curves of a plane z = height across one block face, each as (length, mid z).
struct Cut {
  int code = 0;
  std::vector<std::pair<double, double>> curves;
};

// Cuts a face with a horizontal plane, measures the resulting curves and deletes all it made, so
// that callers can compare entity counts before and after. With a box, the search is limited to
// that region.
Cut PlaneCut(int face, double height, const double* box = nullptr) {
  VX_PLANE_sf_s sf{{{0, 0, height}, {0, 0, 1}, {1, 0, 0}}};
  int plane = 0;
  EXPECT_EQ(VX_PLANE_create(&sf, &plane), 0);
  int box_list = 0;
  const int tokens[] = {KI_OPTION_box_c};
  int values[1] = {0};
  if (box) {
    EXPECT_EQ(KI_crlist(KI_list_real_c, &box_list), 0);
    EXPECT_EQ(KI_ptrlli(box_list, 0, 6, box), 0);
    // Option values are ints parallel to the tokens, so the six reals of the box go in as the
    // handle of a list.
    values[0] = box_list;
  }
  Cut cut;
  int n_points = 0, points = 0, n = 0, results = 0, kinds = 0;
  cut.code = KI_insufa(plane, face, box ? 1 : 0, tokens, values, &n_points, &points, &n, &results, &kinds);
  EXPECT_EQ(n_points, 0);
  // The curves are read one by one while the list still exists; Tags() further down deletes the
  // list, but not the curves in it, which are deleted here.
  for (int i = 1; i <= n; ++i) {
    int curve = 0;
    EXPECT_EQ(KI_gttgli(results, i, 1, &curve), 0);
    VX_INTERVAL_s t{};
    EXPECT_EQ(VX_CURVE_ask_interval(curve, &t), 0);
    double length = 0;
    EXPECT_EQ(VX_CURVE_find_length(curve, t, &length), 0);
    VX_VECTOR_s mid{};
    // Evaluates at the middle of the parameter range. The cut is straight and level, so the z
    // found there is that of the whole curve.
    EXPECT_EQ(VX_CURVE_eval(curve, 0.5 * (t.low + t.high), 0, &mid), 0);
    cut.curves.emplace_back(length, mid.z);
    EXPECT_EQ(KI_delent(curve), 0);
  }
  if (results) {
    EXPECT_EQ(Tags(results).size(), static_cast<size_t>(n));
  }
  if (kinds) {
    EXPECT_EQ(KI_delist(kinds), 0);
  }
  if (points) {
    EXPECT_EQ(KI_delist(points), 0);
  }
  if (box_list) {
    EXPECT_EQ(KI_delist(box_list), 0);
  }
  EXPECT_EQ(KI_delent(plane), 0);
  return cut;
}

TEST_F(KernelInterfaceQueries, PlaneAcrossAFace) {
  int left = FaceAt(block, -0.001, 0.005, 0.0025);  // the face at x = 0
  ASSERT_NE(left, 0);
  PlaneCut(left, 0.0025);  // names the face geometry once
  int entities = VXP_entity_count();
  Cut across = PlaneCut(left, 0.0025);
  EXPECT_EQ(VXP_entity_count(), entities);  // scratch bodies and results gone
  ASSERT_EQ(across.code, 0);
  ASSERT_EQ(across.curves.size(), 1u);
  // The face at x = 0 is 10 mm wide in y and 5 mm high. A cut at half height therefore gives one
  // line, 0.01 long at z = 0.0025.
  EXPECT_NEAR(across.curves[0].first, 0.01, 1e-7);
  EXPECT_NEAR(across.curves[0].second, 0.0025, 1e-9);

  EXPECT_TRUE(PlaneCut(left, 0.1).curves.empty());  // misses the face
  const double far_box[6] = {1, 1, 1, 2, 2, 2};
  // The plane still crosses the face, but the box is a metre away, so the crossing is left out and
  // the call gives no curves.
  EXPECT_TRUE(PlaneCut(left, 0.0025, far_box).curves.empty());
  // This box encloses the whole face with a margin of 1 mm, so the restriction must not lose the
  // curve.
  const double near_box[6] = {-0.001, -0.001, -0.001, 0.001, 0.011, 0.006};
  EXPECT_EQ(PlaneCut(left, 0.0025, near_box).curves.size(), 1u);
}

}  // namespace
