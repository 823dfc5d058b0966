// Target faces of global shaping grouped into edge-connected sets: two
// faces sharing an edge form one group, two apart two; bodies sew into one
// group or stay apart; the shared group builder; faces expanded and
// separated from bodies. The grouping leaves no sheet behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "datum_fixtures.h"
#include "docutil/px.h"
#include "document/es.h"
#include "foundry/memory.h"
#include "kernel_fixtures.h"
#include "sheets/shaping/overcrown_groups.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace {

class OvercrownGroups : public fixtures::MillimetrePart {
 protected:
  // Gives the entity of a named kernel face and makes one only when the lookup finds none. Asking
  // for the same face again, as the rows below do with the first block's top, therefore returns
  // the same tag.
  tag_t Face(const fixtures::KernelBody& b, const char* name) {
    tag_t entity = pxlook(b.face(name));
    if (!entity) { EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(b.face(name)), 2, &entity), 0); }
    return entity;
  }
  // The groups as vectors, the arrays freed.
  static std::vector<std::vector<tag_t>> Take(int n, int* sizes, tag_t** groups) {
    // Takes over the three levels of allocation, each group, the sizes and the outer array, and
    // copies the tags out before freeing them. The pointers passed in are dead afterwards.
    std::vector<std::vector<tag_t>> out;
    for (int g = 0; g < n; ++g) {
      out.emplace_back(groups[g], groups[g] + sizes[g]);
      SM_free(groups[g]);
    }
    SM_free(sizes);
    SM_free(groups);
    return out;
  }
};

TEST_F(OvercrownGroups, FacesSharingAnEdgeFormOneGroup) {
  const fixtures::KernelBody blocks[2] = {
      fixtures::make_block(100, 60, 40),
      fixtures::make_block(10, 10, 10, fixtures::kMillimetre, fixtures::Placement{{200, 0, 0}})};
  // Counted after the blocks exist, so any difference at the end is a body or sheet that the
  // grouping left behind.
  const int entities_before = VXP_entity_count();
  struct Face_ {
    int block;
    const char* name;
  };
  struct Row {
    const char* what;
    std::vector<Face_> faces;
    // Largest first, because the order in which groups are returned is not fixed and the sizes
    // found are sorted that way before comparing. In the last row the first block's top and left
    // share an edge and the second block's top stands alone, giving 2, 1.
    std::vector<size_t> sizes;
  } rows[] = {
      {"top and front share an edge", {{0, "top"}, {0, "front"}}, {2}},
      {"top and bottom lie apart", {{0, "top"}, {0, "bottom"}}, {1, 1}},
      {"three of which two touch", {{0, "top"}, {1, "top"}, {0, "left"}}, {2, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<tag_t> faces;
    for (const Face_& f : row.faces) faces.push_back(Face(blocks[f.block], f.name));
    int n = 0;
    int* sizes = nullptr;
    tag_t** groups = nullptr;
    ASSERT_EQ(OVERCROWN_group_faces(static_cast<int>(faces.size()), faces.data(), 0.0254, &n, &sizes, &groups), 0);
    const auto got = Take(n, sizes, groups);
    ASSERT_EQ(got.size(), row.sizes.size());
    std::vector<size_t> got_sizes;
    size_t total = 0;
    for (const auto& g : got) got_sizes.push_back(g.size()), total += g.size();
    std::sort(got_sizes.begin(), got_sizes.end(), std::greater<>());
    EXPECT_EQ(got_sizes, row.sizes);
    EXPECT_EQ(total, faces.size());
  }
  EXPECT_EQ(VXP_entity_count(), entities_before);
}

TEST_F(OvercrownGroups, BodiesGroupOnlyWhenTheySewIntoOne) {
  // Sheets of the top and the front of one block (they touch) and of the
  // top of another block far off.
  const fixtures::KernelBody a = fixtures::make_block(10, 10, 10);
  const fixtures::KernelBody b = fixtures::make_block(10, 10, 10, fixtures::kMillimetre,
                                                      fixtures::Placement{{50, 0, 0}});
  std::vector<int> sheets;
  // Copies a face into a sheet body of its own. Two such sheets from one block no longer share an
  // edge, they only meet along it, so they can form a group only by being sewn.
  auto sheet_of = [&](int face) {
    int sheet = 0;
    EXPECT_EQ(VX_FACE_make_sheet_body(1, &face, &sheet), 0);
    sheets.push_back(sheet);
    return es7000(sheet);
  };
  const tag_t touching[2] = {sheet_of(a.face("top")), sheet_of(a.face("front"))};
  // Uses the first sheet a second time, so the grouping must not consume or change the bodies it
  // was given.
  const tag_t apart[2] = {touching[0], sheet_of(b.face("top"))};
  int n = 0;
  int* sizes = nullptr;
  tag_t** groups = nullptr;
  ASSERT_EQ(OVERCROWN_group_bodies(2, touching, 0.0254, &n, &sizes, &groups), 0);
  EXPECT_EQ(Take(n, sizes, groups).size(), 1u);
  ASSERT_EQ(OVERCROWN_group_bodies(2, apart, 0.0254, &n, &sizes, &groups), 0);
  EXPECT_EQ(Take(n, sizes, groups).size(), 2u);
  const tag_t* bodies = apart;
  // A single body has nothing to sew with and still has to come back as a group of one.
  ASSERT_EQ(OVERCROWN_group_bodies(1, bodies, 0.0254, &n, &sizes, &groups), 0);
  EXPECT_EQ(Take(n, sizes, groups).size(), 1u);
  VX_ENTITY_delete(static_cast<int>(sheets.size()), sheets.data());
}

TEST_F(OvercrownGroups, TheSharedGroupBuilder) {
  int n = 0;
  int* sizes = nullptr;
  int** groups = nullptr;
  OVERCROWN_add_to_group(7, false, &n, &sizes, &groups);  // the first value opens a group
  // False adds to the last group and true opens a new one. The values 7, 8 and 9 thus end as the
  // groups 7, 8 and 9 alone.
  OVERCROWN_add_to_group(8, false, &n, &sizes, &groups);
  OVERCROWN_add_to_group(9, true, &n, &sizes, &groups);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(sizes[0], 2);
  EXPECT_EQ(sizes[1], 1);
  EXPECT_EQ(groups[0][1], 8);
  EXPECT_EQ(groups[1][0], 9);
  // Called only to free the arrays, which are laid out like those of the other groupings. The
  // returned vectors are dropped.
  Take(n, sizes, reinterpret_cast<tag_t**>(groups));
}

TEST_F(OvercrownGroups, FacesOfItemsAndTheirSeparation) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  // The top face is listed by itself and is also part of the body, so the count of 7 below shows
  // that a face reached twice is kept twice.
  const tag_t items[2] = {Face(block, "top"), es7000(block.body)};
  int n = 0;
  tag_t* faces = nullptr;
  ASSERT_EQ(OVERCROWN_ask_faces(2, items, &n, &faces), 0);
  EXPECT_EQ(n, 7);  // the face, then the body's six
  EXPECT_EQ(faces[0], items[0]);
  SM_free(faces);
  int nf = 0, nb = 0;
  tag_t *f = nullptr, *b = nullptr;
  ASSERT_EQ(OVERCROWN_separate_faces(2, items, &nf, &f, &nb, &b), 0);
  // Separating sorts the items without expanding them: the body stays one entry and its six faces
  // are not added to the face list.
  EXPECT_EQ(nf, 1);
  EXPECT_EQ(nb, 1);
  EXPECT_EQ(b[0], items[1]);
  SM_free(f);
  SM_free(b);
  // The pointer still holds the array freed above, so an empty list must overwrite it with null
  // and not just leave it alone.
  ASSERT_EQ(OVERCROWN_ask_faces(0, items, &n, &faces), 0);
  EXPECT_EQ(faces, nullptr);
}

}  // namespace
