// The thicken feature on the block: new bodies and Booleans in closed form,
// the labels of the result, the status codes of construct and trial, and
// the kernel error conversion.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "featurebase/bref.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "thicken_fixture.h"
#include "vxengine/vx.h"

namespace thicken_tests {
namespace {

// Thickens sheets of known size and compares the outcome with figures worked out by hand: area
// times thickness, face counts, box heights, reference tags and status codes. In the tests on the
// block a sheet comes from the fixture, Request wraps it, construct or the trial takes the
// request, and BodyOf leads from the feature tag to the kernel body. Construct also lists the
// feature so that TearDown can delete it. The conversion test at the end needs no part and so no
// fixture.
constexpr double kZ[3] = {0, 0, 1}, kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0};

class Thicken : public ThickenPart {
 protected:
  // Constructs the request; the feature is deleted at tear-down.
  int Construct(THICKEN_SHEET_s* request, tag_t* feature) {
    unsigned made = 0;
    const int status = THICKEN_SHEET_construct(request, &made);
    *feature = made;
    if (made) features.push_back(made);
    return status;
  }
};

TEST_F(Thicken, NewBodiesFromPlatesInClosedForm) {
  struct Row {
    const char* what;
    double z;
    const char *first, *second;
    double z0, z1, volume;
  };
  // The box runs from z plus the second offset to z plus the first, and the volume is 6000 mm^2
  // times their difference. For 3 and -2 at z = 40 that is 38 to 43 and 6000 * 5 = 30000.
  const Row rows[] = {
      {"the top face by 5 and 0", 40, "5", "0", 40, 45, 30000},
      {"the top face by 3 and -2", 40, "3", "-2", 38, 43, 30000},
      {"the mid sheet by 20 and -20", 20, "20", "-20", 0, 40, 240000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const double at[3] = {0, 0, row.z};
    const Sheet sheet = Plate(at, kZ, kX, 100, 60);
    THICKEN_SHEET_s request = Request(sheet, row.first, row.second);
    tag_t feature = 0;
    ASSERT_EQ(Construct(&request, &feature), THICKEN_SHEET_ok);
    const int body = BodyOf(feature);
    ASSERT_NE(body, 0);
    EXPECT_NE(body, block.body);
    EXPECT_NEAR(Amount(body), row.volume, 1e-6 * row.volume);
    // Two big faces, and one side face for each of the four edges of the rectangle.
    EXPECT_EQ(FaceCount(body), 6);
    const std::vector<double> box = Box(body);
    EXPECT_NEAR(box[2], row.z0, 1e-6);
    EXPECT_NEAR(box[5], row.z1, 1e-6);
    EXPECT_NEAR(Amount(sheet.body), 6000, 1e-6) << "the input sheet is left as it was";
    EXPECT_NEAR(Amount(block.body), 240000, 1e-3) << "a new body leaves the block";
    Release(&request);
  }
}

// Both big faces carry the reference the copy face was labelled with; the
// four side faces the references of the four top edges of the sheet.
TEST_F(Thicken, FacesOfTheResultNameTheInputFacesAndEdges) {
  const Sheet sheet = TopSheet();
  THICKEN_SHEET_s request = Request(sheet, "5", "0");
  tag_t feature = 0;
  ASSERT_EQ(Construct(&request, &feature), THICKEN_SHEET_ok);
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(feature));
  const int body = BodyOf(feature);
  int n = 0, *faces = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(body, &n, &faces), 0);
  std::vector<int> values;
  for (int i = 0; i < n; ++i) {
    FREF_face_label_s_t label{};
    ASSERT_EQ(FREF_ask_face_label_of_face(faces[i], &label), 0) << "face " << i << " is labelled";
    EXPECT_EQ(label.frec, record);
    EXPECT_EQ(label.sub, 0);
    values.push_back(label.label);
  }
  VX_MEMORY_free(faces);
  int face_refs = 0, edge_refs = 0;
  std::vector<int> edges_named, faces_named;
  for (int v : values) {
    // The label value is the tag of a reference object; the class that object casts to tells a big
    // face from a side face.
    Vorn::OM::Object* o = TAG_ask_pointer_of_tag(static_cast<tag_t>(v));
    if (Vorn::OM::ObjectAs<Vorn::FACE_REFERENCE>(o)) ++face_refs, faces_named.push_back(v);
    if (auto* eref = Vorn::OM::ObjectAs<Vorn::EDGE_REFERENCE>(o)) {
      ++edge_refs;
      edges_named.push_back(ASSO_ask_kv_tag_of_eref(eref));
    }
  }
  EXPECT_EQ(face_refs, 2);
  EXPECT_EQ(edge_refs, 4);
  ASSERT_EQ(faces_named.size(), 2u);
  EXPECT_EQ(faces_named[0], faces_named[1]) << "both big faces name the one mapped reference";
  // std::unique only drops equal neighbours, so the tags are sorted first; an end that does not
  // move means no duplicate.
  std::sort(edges_named.begin(), edges_named.end());
  EXPECT_EQ(std::unique(edges_named.begin(), edges_named.end()), edges_named.end()) << "four different edges";
  for (int e : edges_named) {
    int owner = 0;
    // The block has edges at the same places as the copied sheet, so the owner is what tells the
    // two apart.
    EXPECT_EQ(VX_EDGE_ask_body(e, &owner), 0);
    EXPECT_EQ(owner, sheet.body) << "an edge of the input sheet";
  }
  Release(&request);
}

TEST_F(Thicken, BooleansWithTheBlock) {
  struct Row {
    const char* what;
    double origin[3];
    const double *normal, *ref;
    double a, b;
    const char *first, *second;
    int type, status;
    double block_volume;  // after a Boolean that succeeds
  };
  // The unite adds 6000 * 5, so 240000 becomes 270000. The far sheet lies 100 mm above the top
  // face and touches nothing. The subtracted slab fills x from 49 to 51 and reaches past the block
  // in y (-10 to 70) and z (-10 to 50), so it would cut the block in two.
  const Row rows[] = {
      {"unite on the top", {0, 0, 40}, kZ, kX, 100, 60, "5", "0", 1, THICKEN_SHEET_ok, 270000},
      {"a far sheet united misses", {0, 0, 140}, kZ, kX, 100, 60, "5", "0", 1, THICKEN_SHEET_boolean_no_body, 0},
      {"a slab across subtracted splits", {50, -10, -10}, kX, kY, 80, 60, "1", "-1", 2, THICKEN_SHEET_boolean_split, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Sheet sheet = Plate(row.origin, row.normal, row.ref, row.a, row.b);
    THICKEN_SHEET_s request = Request(sheet, row.first, row.second);
    request.boolean_type = row.type;
    request.target_body = referenced.body_entity;
    tag_t feature = 0;
    // Measured anew in each row, because the rows share one block: after the first it holds
    // 270000, and the two refusals must keep that figure.
    const double before = Amount(block.body);
    EXPECT_EQ(Construct(&request, &feature), row.status);
    // A refused Boolean leaves the block as it was.
    const double expected = row.status == THICKEN_SHEET_ok ? row.block_volume : before;
    EXPECT_NEAR(Amount(block.body), expected, 1e-6 * expected);
    if (row.status != THICKEN_SHEET_ok) {
      EXPECT_EQ(feature, 0u) << "nothing made";
    }
    Release(&request);
  }
}

TEST_F(Thicken, StatusCodesOfTheTrial) {
  const Sheet sheet = TopSheet();
  std::string long_text(THICKEN_SHEET_text_size, '1');
  struct Row {
    const char* what;
    tag_t body;
    const char *first, *second;
    double tolerance;
    int status;
  };
  // The tolerances 0.6 and 0.4 bracket the limit for a thickness of 5. The last row has a
  // tolerance of 0, yet its status names the equal offsets.
  const Row rows[] = {
      {"a good thicken", sheet.entity, "5", "0", 0.01, THICKEN_SHEET_ok},
      {"tolerance 0.6 against 5 and 0", sheet.entity, "5", "0", 0.6, THICKEN_SHEET_bad_tolerance},
      {"tolerance 0.4 against 5 and 0", sheet.entity, "5", "0", 0.4, THICKEN_SHEET_ok},
      {"a solid given", referenced.body_entity, "5", "0", 0.01, THICKEN_SHEET_not_sheet},
      {"a bad expression", sheet.entity, "5 +", "0", 0.01, THICKEN_SHEET_bad_offset},
      {"no thickness", sheet.entity, "2", "2", 0.0, THICKEN_SHEET_bad_offset},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    THICKEN_SHEET_s request = Request(sheet, row.first, row.second, row.tolerance);
    // Set after Request, so that a row can hand in the block's solid entity in place of the
    // sheet's.
    request.sheet_body = row.body;
    EXPECT_EQ(THICKEN_SHEET_check_operable(&request), row.status);
    Release(&request);
  }
  // A text that fills its field is refused whole.
  THICKEN_SHEET_s request = Request(sheet, "5", "0");
  // The last byte is overwritten too, so the field has no terminating null to stop at.
  std::memset(request.first_offset, '1', sizeof request.first_offset);
  EXPECT_EQ(THICKEN_SHEET_check_operable(&request), THICKEN_SHEET_bad_offset);
  unsigned made = 0;
  EXPECT_EQ(THICKEN_SHEET_construct(&request, &made), THICKEN_SHEET_bad_offset);
  EXPECT_EQ(made, 0u);
  EXPECT_NEAR(Amount(sheet.body), 6000, 1e-6) << "the trial leaves the sheet";
}

TEST(ThickenCodes, KernelErrorsConvert) {
  // Several codes share one converted value, and 670441 converts to itself with true. The last row
  // has no conversion: it answers false and the code comes back unchanged.
  const struct {
    int code, converted;
    bool done;
  } rows[] = {
      {670441, 670441, true}, {820900, 670441, true}, {821075, 670441, true},  {825019, 670441, true},
      {825112, 670441, true}, {820939, 671350, true}, {821043, 670440, true},  {821072, 670281, true},
      {825111, 670281, true}, {821086, 821086, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    // Starts at 0, so the last row shows that the code is written out even when the answer is
    // false.
    int converted = 0;
    EXPECT_EQ(THICKEN_SHEET_convert_kernel_error(row.code, &converted), row.done);
    EXPECT_EQ(converted, row.converted);
  }
}

}  // namespace
}  // namespace thicken_tests
