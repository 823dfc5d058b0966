// Marks, errors, the host's error handler and fault injection.

#include <algorithm>
#include <stdexcept>

#include "vx_test_util.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

using namespace vxtest;
using fixtures::KernelBody;

namespace {

int translate(int body, double dx) {
  VX_TRANSF_sf_s m{{{1, 0, 0, dx}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  int t = 0;
  EXPECT_EQ(VX_TRANSF_create(&m, &t), 0);
  int code = VX_BODY_transform(body, t, 1e-8);
  remove(t);
  return code;
}

double low_x(int tag) {
  VX_BOX_s b{};
  EXPECT_EQ(VX_TOPOL_find_box(tag, &b), 0);
  return b.coord[0];
}

// Boxes are kept with their entities: a move in place and a goto that undoes
// it each give the box of the shape then held, for a body and its face.
TEST(Marks, BoxesFollowMovesAndGotos) {
  KernelBody blk = fixtures::make_block(10, 10, 10);
  const int top = blk.face("top");
  ASSERT_NEAR(low_x(blk.body), 0.0, 1e-12);
  ASSERT_NEAR(low_x(top), 0.0, 1e-12);
  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  ASSERT_EQ(translate(blk.body, 0.5), 0);
  EXPECT_NEAR(low_x(blk.body), 0.5, 1e-12);
  EXPECT_NEAR(low_x(top), 0.5, 1e-12);
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  EXPECT_NEAR(low_x(blk.body), 0.0, 1e-12);
  EXPECT_NEAR(low_x(top), 0.0, 1e-12);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  remove(blk.body);
}

VX_VECTOR_s extreme_of(int face, VX_VECTOR_s a, VX_VECTOR_s b, VX_VECTOR_s c) {
  VX_VECTOR_s p{};
  EXPECT_EQ(VX_FACE_find_extreme(face, &a, &b, &c, &p), 0);
  return p;
}

// Extremes are kept with their face, for the last directions asked: a move
// in place and a goto that undoes it each give the extreme of the shape then
// held, and more direction sets than are kept still answer each their own.
TEST(Marks, ExtremesFollowMovesAndGotos) {
  KernelBody c = fixtures::make_cylinder(10, 30);
  const int side = c.face("side");
  const VX_VECTOR_s up{0, 0, 1}, down{0, 0, -1}, x{1, 0, 0}, y{0, 1, 0}, ny{0, -1, 0};
  struct Ask {
    VX_VECTOR_s a, b, c;
    VX_VECTOR_s at_rest;
  };
  const Ask asks[] = {{up, x, y, {0.010, 0, 0.030}}, {down, x, ny, {0.010, 0, 0.0}}, {x, up, y, {0.010, 0, 0.030}}};
  for (int round = 0; round < 2; ++round)
    for (const Ask& k : asks) EXPECT_VEC_NEAR(extreme_of(side, k.a, k.b, k.c), k.at_rest, 1e-9);
  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  ASSERT_EQ(translate(c.body, 0.5), 0);
  for (const Ask& k : asks) {
    const VX_VECTOR_s moved{k.at_rest.x + 0.5, k.at_rest.y, k.at_rest.z};
    EXPECT_VEC_NEAR(extreme_of(side, k.a, k.b, k.c), moved, 1e-9);
  }
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  for (const Ask& k : asks) EXPECT_VEC_NEAR(extreme_of(side, k.a, k.b, k.c), k.at_rest, 1e-9);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  remove(c.body);
}

TEST(Marks, GotoRestoresTheExactState) {
  KernelBody keep = fixtures::make_block(10, 10, 10);
  KernelBody gone = fixtures::make_block(5, 5, 5);
  int copy = 0;
  ASSERT_EQ(VX_ENTITY_copy(keep.body, &copy), 0);
  int surf_before = 0;
  ASSERT_EQ(VX_FACE_ask_surf(keep.face("top"), &surf_before), 0);
  const std::string before = VXP_dump_state();
  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  // Changes of every kind: a move in place, a deletion, creations, lazily made geometry.
  ASSERT_EQ(translate(keep.body, 0.5), 0);
  remove(gone.body);
  KernelBody made = fixtures::make_cylinder(3, 3);
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(keep.face("bottom"), &surf), 0);
  ASSERT_NE(VXP_dump_state(), before);
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  EXPECT_EQ(VXP_dump_state(), before);
  EXPECT_NEAR(low_x(keep.body), 0.0, 1e-12);
  EXPECT_TRUE(alive(gone.body));
  EXPECT_TRUE(alive(gone.face("top")));
  EXPECT_FALSE(alive(made.body));
  EXPECT_FALSE(alive(made.face("side")));
  EXPECT_FALSE(alive(surf));
  EXPECT_EQ(fixtures::check_body(keep.body), "");
  // The mark survives its goto and can be used again.
  logical is = false;
  ASSERT_EQ(VX_MARK_is(mark, &is), 0);
  EXPECT_TRUE(is);
  ASSERT_EQ(translate(copy, 0.1), 0);
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  EXPECT_EQ(VXP_dump_state(), before);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  ASSERT_EQ(VX_MARK_is(mark, &is), 0);
  EXPECT_FALSE(is);
  // Tags are never reused: what is made now gets a tag above everything forgotten.
  KernelBody later = fixtures::make_block(1, 1, 1);
  EXPECT_GT(later.body, made.body);
  int del[4] = {keep.body, gone.body, copy, later.body};
  EXPECT_EQ(VX_ENTITY_delete(4, del), 0);
}

TEST(Marks, NestedMarksAndMerging) {
  KernelBody a = fixtures::make_block(10, 10, 10);
  KernelBody b = fixtures::make_block(10, 10, 10);
  int m1 = 0, m2 = 0;
  ASSERT_EQ(VX_MARK_create(&m1), 0);
  ASSERT_EQ(translate(a.body, 1.0), 0);
  ASSERT_EQ(VX_MARK_create(&m2), 0);
  ASSERT_EQ(translate(b.body, 2.0), 0);
  ASSERT_EQ(translate(a.body, 4.0), 0);
  // Going to the outer mark undoes both and drops the inner one.
  ASSERT_EQ(VX_MARK_goto(m1), 0);
  EXPECT_NEAR(low_x(a.body), 0.0, 1e-12);
  EXPECT_NEAR(low_x(b.body), 0.0, 1e-12);
  logical is = true;
  ASSERT_EQ(VX_MARK_is(m2, &is), 0);
  EXPECT_FALSE(is);
  EXPECT_EQ(VX_MARK_goto(m2), VX_ERROR_bad_mark);
  EXPECT_EQ(VX_MARK_delete(m2), VX_ERROR_bad_mark);
  ASSERT_EQ(VX_MARK_is(m1, &is), 0);
  EXPECT_TRUE(is);
  // Deleting the inner mark merges its journal: the outer goto still undoes all.
  ASSERT_EQ(translate(a.body, 1.0), 0);
  ASSERT_EQ(VX_MARK_create(&m2), 0);
  ASSERT_EQ(translate(b.body, 2.0), 0);
  ASSERT_EQ(VX_MARK_delete(m2), 0);
  EXPECT_NEAR(low_x(b.body), 2.0, 1e-12);
  ASSERT_EQ(VX_MARK_goto(m1), 0);
  EXPECT_NEAR(low_x(a.body), 0.0, 1e-12);
  EXPECT_NEAR(low_x(b.body), 0.0, 1e-12);
  // Going to an inner mark keeps the outer one and what came before the inner.
  ASSERT_EQ(translate(a.body, 1.0), 0);
  ASSERT_EQ(VX_MARK_create(&m2), 0);
  ASSERT_EQ(translate(b.body, 2.0), 0);
  ASSERT_EQ(VXP_mark_goto(m2), 0);
  EXPECT_NEAR(low_x(a.body), 1.0, 1e-12);
  EXPECT_NEAR(low_x(b.body), 0.0, 1e-12);
  EXPECT_TRUE(VXP_mark_is(m1));
  ASSERT_EQ(VX_MARK_delete(m1), 0);
  ASSERT_EQ(VX_MARK_delete(m2), 0);
  EXPECT_EQ(VX_MARK_goto(1 << 29), VX_ERROR_bad_mark);
  int del[2] = {a.body, b.body};
  EXPECT_EQ(VX_ENTITY_delete(2, del), 0);
}

// Geometry made by a first query grows the body's list of sub-entities, which
// the journal keeps as the list's former length; mixed with whole changes of
// the body, nested marks and merging, going back still restores the exact state.
TEST(Marks, GeometryOfFirstQueriesRollsBackInEveryMix) {
  enum Step { Query, Move, Mark, Merge };
  const std::vector<std::vector<Step>> cases = {
      {Query},
      {Query, Move, Query},
      {Move, Query},
      {Query, Mark, Move, Query, Merge},
      {Move, Mark, Query, Merge},
      {Query, Mark, Query, Merge, Query},
      {Mark, Query, Merge, Move},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    KernelBody b = fixtures::make_block(10, 20, 30);
    int n = 0;
    int* array = nullptr;
    ASSERT_EQ(VX_BODY_ask_edges(b.body, &n, &array), 0);
    const std::vector<int> edges = take(n, array);
    ASSERT_EQ(VX_BODY_ask_faces(b.body, &n, &array), 0);
    const std::vector<int> faces = take(n, array);
    ASSERT_EQ(VX_BODY_ask_vertices(b.body, &n, &array), 0);
    const std::vector<int> vertices = take(n, array);
    const std::string before = VXP_dump_state();
    int outer = 0;
    ASSERT_EQ(VX_MARK_create(&outer), 0);
    std::vector<int> inner;
    size_t next = 0;
    for (Step step : cases[c]) {
      int geometry = 0;
      switch (step) {
        case Query:
          ASSERT_EQ(VX_EDGE_ask_curve(edges[next], &geometry), 0);
          ASSERT_EQ(VX_FACE_ask_surf(faces[next], &geometry), 0);
          {
            // Once attached, the oriented query reads the same surface.
            int surf = 0;
            logical sense = false;
            ASSERT_EQ(VX_FACE_ask_oriented_surf(faces[next], &surf, &sense), 0);
            EXPECT_EQ(surf, geometry) << "case " << c;
          }
          ASSERT_EQ(VX_VERTEX_ask_point(vertices[next], &geometry), 0);
          ++next;
          break;
        case Move:
          ASSERT_EQ(translate(b.body, 0.5), 0);
          break;
        case Mark:
          inner.push_back(0);
          ASSERT_EQ(VX_MARK_create(&inner.back()), 0);
          break;
        case Merge:
          ASSERT_EQ(VX_MARK_delete(inner.back()), 0);
          inner.pop_back();
          break;
      }
    }
    ASSERT_NE(VXP_dump_state(), before) << "case " << c;
    ASSERT_EQ(VX_MARK_goto(outer), 0);
    EXPECT_EQ(VXP_dump_state(), before) << "case " << c;
    EXPECT_EQ(fixtures::check_body(b.body), "") << "case " << c;
    // The rolled-back surface is not handed out again: the query attaches anew.
    int surf = 0, cls = 0;
    logical sense = false;
    ASSERT_EQ(VX_FACE_ask_oriented_surf(faces[0], &surf, &sense), 0);
    ASSERT_NE(surf, 0);
    EXPECT_EQ(VX_ENTITY_ask_class(surf, &cls), 0) << "case " << c;
    EXPECT_EQ(cls, VX_CLASS_plane) << "case " << c;
    ASSERT_EQ(VX_MARK_delete(outer), 0);
    remove(b.body);
  }
}

TEST(Marks, CopyMadeBeforeTheMarkStaysUnchanged) {
  VX_VECTOR_s sq[4] = {{0, 0, 0}, {0.01, 0, 0}, {0.01, 0.01, 0}, {0, 0.01, 0}};
  VX_AXIS2_sf_s fr = frame();
  int sheet = 0, copy = 0;
  ASSERT_EQ(VX_BODY_create_sheet_planar(4, sq, &fr, &sheet), 0);
  ASSERT_EQ(VX_ENTITY_copy(sheet, &copy), 0);
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(copy, &n, &faces), 0);
  std::vector<int> copy_faces = take(n, faces);
  double prec_before = 0;
  int* edges = nullptr;
  ASSERT_EQ(VX_BODY_ask_edges(copy, &n, &edges), 0);
  std::vector<int> copy_edges = take(n, edges);
  ASSERT_EQ(VX_EDGE_ask_precision(copy_edges[0], &prec_before), 0);
  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  VX_TRANSF_sf_s m{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}};
  int t = 0;
  ASSERT_EQ(VX_TRANSF_create(&m, &t), 0);
  ASSERT_EQ(VX_BODY_transform(sheet, t, 1e-8), 0);
  VX_mass_props_r_s mp{};
  int sheets[1] = {sheet};
  ASSERT_EQ(VX_TOPOL_eval_mass_props(1, sheets, 0.99, nullptr, &mp), 0);
  EXPECT_NEAR(mp.amount, 4e-4, 1e-12);
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  ASSERT_EQ(VX_TOPOL_eval_mass_props(1, sheets, 0.99, nullptr, &mp), 0);
  EXPECT_NEAR(mp.amount, 1e-4, 1e-12);
  ASSERT_EQ(VX_BODY_ask_faces(copy, &n, &faces), 0);
  EXPECT_EQ(take(n, faces), copy_faces);
  double prec_after = 0;
  ASSERT_EQ(VX_EDGE_ask_precision(copy_edges[0], &prec_after), 0);
  EXPECT_EQ(prec_after, prec_before);
  int copies[1] = {copy};
  ASSERT_EQ(VX_TOPOL_eval_mass_props(1, copies, 0.99, nullptr, &mp), 0);
  EXPECT_NEAR(mp.amount, 1e-4, 1e-12);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  int del[2] = {sheet, copy};
  EXPECT_EQ(VX_ENTITY_delete(2, del), 0);
}

// The change epoch moves with every change of the table (creation, a move,
// the surface a first query attaches, a goto, deletion) and with nothing
// else: reads, marks made and dropped, and failed calls that changed nothing.
TEST(Marks, ChangeEpochMovesWithEveryChangeAndOnlyThen) {
  uint64_t seen = VXP_ask_change_epoch();
  auto moved = [&seen]() {
    const uint64_t now = VXP_ask_change_epoch();
    const bool changed = now != seen;
    seen = now;
    return changed;
  };
  const VX_AXIS2_sf_s basis = frame();
  int body = 0, n = 0, *faces = nullptr;
  ASSERT_EQ(VX_BODY_create_solid_block(0.01, 0.01, 0.01, &basis, &body), 0);
  EXPECT_TRUE(moved()) << "creation";
  ASSERT_EQ(VX_BODY_ask_faces(body, &n, &faces), 0);
  ASSERT_GT(n, 0);
  const int top = faces[0];
  VX_MEMORY_free(faces);
  EXPECT_FALSE(moved()) << "faces listed";
  int surf = 0, again = 0, cls = 0;
  logical same = true;
  ASSERT_EQ(VX_FACE_ask_surf(top, &surf), 0);
  EXPECT_TRUE(moved()) << "surface attached by the first query";
  ASSERT_EQ(VX_FACE_ask_oriented_surf(top, &again, &same), 0);
  ASSERT_EQ(VX_FACE_ask_surf(top, &again), 0);
  EXPECT_EQ(again, surf);
  ASSERT_EQ(VX_ENTITY_ask_class(surf, &cls), 0);
  low_x(top);
  EXPECT_FALSE(moved()) << "reads";
  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  EXPECT_FALSE(moved()) << "a mark made";
  ASSERT_EQ(translate(body, 0.5), 0);
  EXPECT_TRUE(moved()) << "a move";
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  EXPECT_TRUE(moved()) << "goto";
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  EXPECT_FALSE(moved()) << "a mark dropped";
  EXPECT_NE(VX_ENTITY_ask_class(0, &cls), 0);
  EXPECT_FALSE(moved()) << "a failed read";
  remove(body);
  EXPECT_TRUE(moved()) << "deletion";
}

TEST(Errors, FailedCallsChangeNothingAndAreRecorded) {
  KernelBody b = fixtures::make_block(10, 10, 10);
  const std::string before = VXP_dump_state();
  ASSERT_EQ(VX_ERROR_clear_last(), 0);
  VX_ERROR_s e{};
  ASSERT_EQ(VX_ERROR_ask_last(&e), 0);
  EXPECT_EQ(e.code, 0);
  // A delete list with a dead tag deletes nothing.
  int dead = 0;
  VX_VECTOR_s p{0, 0, 0};
  ASSERT_EQ(VX_POINT_create(&p, &dead), 0);
  remove(dead);
  const std::string with_dead = VXP_dump_state();
  int list[2] = {b.body, dead};
  EXPECT_EQ(VX_ENTITY_delete(2, list), VX_ERROR_not_an_entity);
  EXPECT_TRUE(alive(b.body));
  EXPECT_EQ(VXP_dump_state(), with_dead);
  ASSERT_EQ(VX_ERROR_ask_last(&e), 0);
  EXPECT_EQ(e.code, VX_ERROR_not_an_entity);
  EXPECT_STREQ(e.function, "VX_ENTITY_delete");
  ASSERT_EQ(VX_ERROR_clear_last(), 0);
  ASSERT_EQ(VX_ERROR_ask_last(&e), 0);
  EXPECT_EQ(e.code, 0);
  (void)before;
  remove(b.body);
}

TEST(Errors, FaultInjectionFailsTheKthCall) {
  KernelBody b = fixtures::make_block(10, 10, 10);
  const std::string before = VXP_dump_state();
  VX_AXIS2_sf_s fr = frame();
  int made = 0;
  VXT_fail_call(1, VX_ERROR_general_failure);
  EXPECT_EQ(VX_BODY_create_solid_block(0.01, 0.01, 0.01, &fr, &made), VX_ERROR_general_failure);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(VXP_dump_state(), before);
  // The second call from now fails; the first succeeds.
  VXT_fail_call(2, 1234);
  int type = 0;
  EXPECT_EQ(VX_BODY_ask_type(b.body, &type), 0);
  double prec = 0;
  EXPECT_EQ(VX_SESSION_ask_precision(&prec), 1234);
  EXPECT_EQ(VX_SESSION_ask_precision(&prec), 0);
  VX_ERROR_s e{};
  ASSERT_EQ(VX_ERROR_ask_last(&e), 0);
  EXPECT_EQ(e.code, 1234);
  EXPECT_STREQ(e.function, "VX_SESSION_ask_precision");
  VXT_fail_call(0, 0);
  remove(b.body);
}

struct Raised : std::runtime_error {
  explicit Raised(int c) : std::runtime_error("kernel"), code(c) {}
  int code;
};

void raise_handler(const VX_ERROR_s* e) { throw Raised(820000 + e->code); }

TEST(Errors, HandlerRaisesAfterTheStateIsRestored) {
  KernelBody b = fixtures::make_block(10, 10, 10);
  const std::string before = VXP_dump_state();
  VXP_set_error_handler(raise_handler);
  int code = 0;
  try {
    VXT_fail_call(1, 1086);
    int copy = 0;
    VX_ENTITY_copy(b.body, &copy);
  } catch (const Raised& r) {
    code = r.code;
  }
  VXP_set_error_handler(nullptr);
  EXPECT_EQ(code, 821086);
  EXPECT_EQ(VXP_dump_state(), before);
  remove(b.body);
}

TEST(Partitions, NewEntitiesGoIntoTheCurrentOne) {
  int first = VXP_ask_current_partition();
  int second = 0;
  ASSERT_EQ(VXP_partition_create(&second), 0);
  ASSERT_EQ(VXP_set_current_partition(second), 0);
  KernelBody b = fixtures::make_block(1, 1, 1);
  int part = 0;
  ASSERT_EQ(VX_ENTITY_ask_partition(b.face("top"), &part), 0);
  EXPECT_EQ(part, second);
  ASSERT_EQ(VXP_set_current_partition(first), 0);
  // Geometry asked for later lives with its body, not in the current partition.
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(b.face("top"), &surf), 0);
  ASSERT_EQ(VX_ENTITY_ask_partition(surf, &part), 0);
  EXPECT_EQ(part, second);
  ASSERT_EQ(VX_BODY_change_partition(b.body, first), 0);
  ASSERT_EQ(VX_ENTITY_ask_partition(surf, &part), 0);
  EXPECT_EQ(part, first);
  ASSERT_EQ(VX_ENTITY_ask_partition(b.edge("top front"), &part), 0);
  EXPECT_EQ(part, first);
  EXPECT_EQ(VX_BODY_change_partition(b.body, b.face("top")), VX_ERROR_wrong_class);
  EXPECT_EQ(VXP_set_current_partition(b.body), VX_ERROR_wrong_class);
  remove(b.body);
}

}  // namespace

namespace {

TEST(Marks, ImprintOnASheetRollsBack) {
  // A square sheet crossed by a block: the imprint splits its face; going back to
  // the mark gives back the one face, forgets the new edges and leaves a copy
  // made before the mark as it was.
  VX_VECTOR_s sq[4] = {{0, 0, 0}, {0.02, 0, 0}, {0.02, 0.02, 0}, {0, 0.02, 0}};
  VX_AXIS2_sf_s fr = frame({0, 0, 0.005});
  int sheet = 0, copy = 0;
  ASSERT_EQ(VX_BODY_create_sheet_planar(4, sq, &fr, &sheet), 0);
  ASSERT_EQ(VX_ENTITY_copy(sheet, &copy), 0);
  fixtures::Placement at;
  at.origin[0] = 10;
  at.origin[1] = -5;
  KernelBody tool = fixtures::make_block(30, 30, 10, fixtures::kMillimetre, at);
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(sheet, &n, &faces), 0);
  const int face = take(n, faces)[0];
  const std::string copy_dump_before = VXP_dump_state();
  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  VX_BODY_imprint_body_o_s o = VX_BODY_imprint_body_o_m;
  VX_imprint_r_s r{};
  ASSERT_EQ(VX_BODY_imprint_body(sheet, tool.body, &o, &r), 0);
  std::vector<int> new_edges(r.target_edges, r.target_edges + r.n_target_edges);
  VX_imprint_r_f(&r);
  ASSERT_FALSE(new_edges.empty());
  ASSERT_EQ(VX_BODY_ask_faces(sheet, &n, &faces), 0);
  std::vector<int> pieces = take(n, faces);
  EXPECT_EQ(pieces.size(), 2u);
  EXPECT_EQ(std::count(pieces.begin(), pieces.end(), face), 1);  // one piece keeps the tag
  EXPECT_EQ(fixtures::check_body(sheet), "");
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  ASSERT_EQ(VX_BODY_ask_faces(sheet, &n, &faces), 0);
  EXPECT_EQ(take(n, faces), std::vector<int>{face});
  for (int e : new_edges) EXPECT_FALSE(alive(e));
  EXPECT_EQ(VXP_dump_state(), copy_dump_before);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  int del[3] = {sheet, copy, tool.body};
  EXPECT_EQ(VX_ENTITY_delete(3, del), 0);
}

}  // namespace

namespace {

std::vector<double> edge_precisions(int body) {
  int n = 0;
  int* e = nullptr;
  EXPECT_EQ(VX_BODY_ask_edges(body, &n, &e), 0);
  std::vector<double> out;
  for (int edge : take(n, e)) {
    double p = 0;
    EXPECT_EQ(VX_EDGE_ask_precision(edge, &p), 0);
    out.push_back(p);
  }
  return out;
}

}  // namespace

// A sewing across a gap consumes one input and rebuilds the other; going back
// to a mark set before gives both exactly as they were, edge precisions
// included, and the whole table as it was.
TEST(Marks, SewingAcrossAGapRollsBackToTheSameInputs) {
  const VX_VECTOR_s left[4] = {{0, 0, 0}, {0.01, 0, 0}, {0.01, 0.01, 0}, {0, 0.01, 0}};
  const VX_VECTOR_s right[4] = {{0.01 + 4e-6, 0, 0}, {0.02, 0, 0}, {0.02, 0.01, 0}, {0.01 + 4e-6, 0.01, 0}};
  const VX_AXIS2_sf_s fr = frame();
  int in[2] = {0, 0};
  ASSERT_EQ(VX_BODY_create_sheet_planar(4, left, &fr, &in[0]), 0);
  ASSERT_EQ(VX_BODY_create_sheet_planar(4, right, &fr, &in[1]), 0);
  const std::vector<double> before[2] = {edge_precisions(in[0]), edge_precisions(in[1])};
  const std::string state = VXP_dump_state();
  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  int ns = 0, nu = 0, np = 0;
  int *sewn = nullptr, *unsewn = nullptr;
  VX_TOPOL_array_s* problems = nullptr;
  ASSERT_EQ(VX_BODY_sew_bodies(2, in, 1e-5, nullptr, &ns, &sewn, &nu, &unsewn, &np, &problems), 0);
  const std::vector<int> s = take(ns, sewn);
  take(nu, unsewn);
  for (int i = 0; i < np; ++i) VX_MEMORY_free(problems[i].topols);
  VX_MEMORY_free(problems);
  ASSERT_EQ(s.size(), 1u);
  ASSERT_EQ(nu, 0);
  EXPECT_EQ(edge_precisions(s[0]).size(), 7u);  // the two inner edges made one
  const std::vector<double> sewn_precisions = edge_precisions(s[0]);
  EXPECT_GT(*std::max_element(sewn_precisions.begin(), sewn_precisions.end()), 1e-6);
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  EXPECT_EQ(VXP_dump_state(), state);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(edge_precisions(in[k]), before[k]) << "input " << k;
    EXPECT_EQ(fixtures::check_body(in[k]), "") << "input " << k;
  }
  EXPECT_EQ(VX_ENTITY_delete(2, in), 0);
}
