// The thicken tests' part: the block with its body reference, and sheets.

#include "thicken_fixture.h"

#include <cstring>

#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vxengine/vx.h"

namespace thicken_tests {

// Sets up the part the thicken tests share and makes the sheets and requests they start from. The
// kernel works in metres and the tests in millimetres, so lengths are divided by 1000 on the way
// in and box coordinates multiplied on the way out. The sheet makers end in Referenced, which
// notes the body in sheets. TearDown deletes those and the bodies of the listed features, so a
// test has to add what it constructs to features.
double Amount(int body) { return fixtures::body_amount_mm(body); }

int FaceCount(int body) { return fixtures::body_face_count(body); }

std::vector<double> Box(int body) {
  VX_BOX_s box{};
  EXPECT_EQ(VX_TOPOL_find_box(body, &box), 0);
  std::vector<double> out(6);
  for (int k = 0; k < 6; ++k) out[k] = box.coord[k] * 1000.0;
  return out;
}

void ThickenPart::SetUp() {
  ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
  THICKEN_SHEET_init_method();
  block = fixtures::make_block(100, 60, 40);
  referenced = fixtures::reference_body(block);
  // The block gets a record of its own, with a body reference that carries both the kernel body
  // and the body entity, the one a request names as its target.
  ASSERT_EQ(FREC_create_frec(0, &root), 0);
  ASSERT_EQ(CM_include_frec(root, false), 0);
  Vorn::BREF* bref = BREF_create_bref();
  BREF_add_frec_to_bref(bref, root);
  BREF_set_kvtag_of_bref(bref, block.body);
  BREF_set_wbeid_of_bref(bref, referenced.body_entity);
  BREF_set_current_bref(bref);
  check.watch_writes();
}

void ThickenPart::TearDown() {
  // Every body a feature holds is taken before any record goes.
  std::vector<int> bodies = sheets;
  for (tag_t f : features)
    if (auto* record = static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(f))) {
      bodies.push_back(FREC_ask_tool_body(record));
      bodies.push_back(BodyOf(f));
    }
  for (tag_t f : features)
    if (auto* record = static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(f))) CM_delete_frec(record);
  UPDATE_do_delete_no_update();
  for (int body : bodies) {
    logical alive = false;
    // The list can hold 0, the block after a Boolean, or a body that is already gone or noted
    // twice; the alive test keeps such a body from being deleted again.
    if (body && body != block.body && VX_ENTITY_is(body, &alive) == 0 && alive) VX_ENTITY_delete(1, &body);
  }
  fixtures::MillimetrePart::TearDown();
}

namespace {

Sheet Referenced(int body, std::vector<int>* sheets) {
  sheets->push_back(body);
  Sheet s;
  s.body = body;
  EXPECT_EQ(ES_create_solid_entity(CONTEXT_ask_work_part(), body, 0, &s.entity), 0);
  int n = 0, *faces = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, &faces), 0);
  s.faces.assign(faces, faces + n);
  VX_MEMORY_free(faces);
  for (int f : s.faces) EXPECT_NE(FREF_ask_fref_of_face(f), nullptr);
  return s;
}

}  // namespace

Sheet ThickenPart::TopSheet() {
  const int top = block.face("top");
  int body = 0;
  EXPECT_EQ(VX_FACE_make_sheet_body(1, &top, &body), 0);
  return Referenced(body, &sheets);
}

Sheet ThickenPart::Plate(const double origin[3], const double normal[3], const double ref[3], double a, double b) {
  // Only the origin and the side lengths are scaled; normal and ref are directions.
  const VX_AXIS2_sf_s at{{origin[0] / 1000, origin[1] / 1000, origin[2] / 1000},
                         {normal[0], normal[1], normal[2]},
                         {ref[0], ref[1], ref[2]}};
  const VX_VECTOR_s corners[4] = {{0, 0, 0}, {a / 1000, 0, 0}, {a / 1000, b / 1000, 0}, {0, b / 1000, 0}};
  int body = 0;
  EXPECT_EQ(VX_BODY_create_sheet_planar(4, corners, &at, &body), 0);
  return Referenced(body, &sheets);
}

Sheet ThickenPart::SlitPlate(double z, double slit) {
  // Half the width in metres: 0.1 mm gives 0.00005, so the slit runs from x = 49.95 to 50.05 mm.
  const double h = slit / 2000;
  // The outline goes along the front to the slit, up one side to y = 30 mm, across, down the other
  // and round the rest, so the slit is part of the one boundary.
  const VX_VECTOR_s p[8] = {{0, 0, 0},        {0.05 - h, 0, 0}, {0.05 - h, 0.03, 0}, {0.05 + h, 0.03, 0},
                            {0.05 + h, 0, 0}, {0.1, 0, 0},      {0.1, 0.06, 0},     {0, 0.06, 0}};
  const VX_AXIS2_sf_s at{{0, 0, z / 1000}, {0, 0, 1}, {1, 0, 0}};
  int body = 0;
  EXPECT_EQ(VX_BODY_create_sheet_planar(8, p, &at, &body), 0);
  return Referenced(body, &sheets);
}

THICKEN_SHEET_s ThickenPart::Request(const Sheet& sheet, const char* first, const char* second, double tolerance) {
  THICKEN_SHEET_s r;
  // Zeroing leaves the array pointers null and the Boolean and gash options off. It also keeps a
  // null in the last byte of each text, which strncpy would not add after a cut text.
  std::memset(&r, 0, sizeof r);
  r.sheet_body = sheet.entity;
  std::strncpy(r.first_offset, first, sizeof r.first_offset - 1);
  std::strncpy(r.second_offset, second, sizeof r.second_offset - 1);
  r.tolerance = tolerance;
  r.approximate_offset = true;
  return r;
}

int ThickenPart::BodyOf(tag_t feature) {
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(feature));
  Vorn::BREF* bref = record ? FREC_ask_bref(record) : nullptr;
  return bref ? BREF_ask_kvtag_of_bref(bref) : 0;
}

void ThickenPart::Release(THICKEN_SHEET_s* request) {
  SM_free(request->problems);
  SM_free(request->gashes);
  SM_free(request->removed);
  // Nulled so that a further Release does not free the same arrays twice.
  request->problems = request->gashes = request->removed = nullptr;
}

}  // namespace thicken_tests
