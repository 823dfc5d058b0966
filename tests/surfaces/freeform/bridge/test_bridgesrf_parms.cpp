// The bridge surface's parameter class: reference and value checks by
// version, the range check, the option integers, names and navigator
// folders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "document/exp.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "skin_fixture.h"
#include "surfaces/freeform/bridge/bridge.h"
#include "vorn/BRIDGESRF_feature_parms.h"

namespace skin_tests {
namespace {

using B = Vorn::BRIDGESRF_feature_parms;

// These tests build bridge parameter objects directly, without a feature record, and check their
// validation, option integers, names and navigator folders. Bridge makes an object of a given
// algorithm version, and Faces and Values then fill its references and expressions. The objects
// are not in the fixture's feature list, so each test deletes its own.
class BridgeParms : public SkinPart {
 protected:
  // The version is stored in one byte, so it must lie within 0 to 255. The tests use 75 for an old
  // feature and 90 for a new one.
  B* Bridge(int version) {
    auto* p = static_cast<B*>(CM_create_object(Vorn::BRIDGESRF_feature_parmsClassId));
    OM_set_byte(p, B::algorithm_versionAttId, static_cast<unsigned char>(version));
    return p;
  }
  // Each array gets the length of its own list, so a test can store one face with two edges. A
  // second call on the same object replaces the earlier references.
  void Faces(B* p, std::vector<std::string> faces, std::vector<std::string> edges) {
    OM_set_array_length(p, B::frefAttId, static_cast<int>(faces.size()));
    for (size_t i = 0; i < faces.size(); ++i) OM_set_pointer_elem(p, B::frefAttId, static_cast<int>(i), referenced.face(faces[i]));
    OM_set_array_length(p, B::erefAttId, static_cast<int>(edges.size()));
    for (size_t i = 0; i < edges.size(); ++i) OM_set_pointer_elem(p, B::erefAttId, static_cast<int>(i), referenced.edge(edges[i]));
  }
  // Writes from element 0 onwards and, unlike Faces, leaves the array's length as the new object
  // has it.
  void Values(B* p, const Vorn::OM::AttributeId& a, std::vector<const char*> texts) {
    for (size_t i = 0; i < texts.size(); ++i) OM_set_pointer_elem(p, a, static_cast<int>(i), Exp(texts[i]));
  }
};

// Edge i must belong to face i. "front left" is not an edge of "bottom", so that pair is refused
// with 670178 at version 90 but accepted at version 75. Too few faces give 670077 and too few
// edges 670178.
TEST_F(BridgeParms, ReferencesCheckedFromVersion90) {
  struct Row {
    const char* what;
    int version;
    std::vector<std::string> faces, edges;
    int answer;
  } rows[] = {
      {"edges of their faces", 90, {"top", "bottom"}, {"top front", "bottom back"}, 0},
      {"side faces too", 90, {"top", "bottom", "front"}, {"top front", "bottom back", "front left"}, 0},
      {"an edge of another face", 90, {"top", "bottom"}, {"top front", "front left"}, 670178},
      {"an edge of another face, old feature", 75, {"top", "bottom"}, {"top front", "front left"}, 0},
      {"one face", 90, {"top"}, {"top front", "bottom back"}, 670077},
      {"one edge", 90, {"top", "bottom"}, {"top front"}, 670178},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    B* p = Bridge(r.version);
    Faces(p, r.faces, r.edges);
    EXPECT_EQ(BRIDGESRF_validate_references(p), r.answer);
    OM_delete_object(p);
  }
  EXPECT_EQ(BRIDGESRF_validate_face_edge_references(referenced.face("top"), nullptr), 670178);
  EXPECT_EQ(BRIDGESRF_validate_face_edge_references(nullptr, referenced.edge("top front")), 670077);
}

// The four ranges are two start and end pairs in percent, so 100.0001 is just past the limit. Zero
// is accepted as an offset and as a drag factor, and a negative drag factor is refused only for
// the newer version.
TEST_F(BridgeParms, ValuesAndRanges) {
  struct Row {
    const char* what;
    int version;
    std::vector<const char*> offsets, ranges, drags;
    int answer;
  } rows[] = {
      {"all in range", 90, {"0", "5"}, {"0", "100", "20", "80"}, {"0", "1"}, 0},
      {"a range past 100", 90, {"0", "5"}, {"0", "100.0001", "20", "80"}, {"1", "1"}, 800000},
      {"a negative offset", 90, {"-1", "5"}, {"0", "100", "20", "80"}, {"1", "1"}, 800000},
      {"a negative drag", 90, {"0", "0"}, {"0", "100", "20", "80"}, {"1", "-0.5"}, 800000},
      {"a negative drag, old feature", 75, {"0", "0"}, {"0", "100", "20", "80"}, {"1", "-0.5"}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    B* p = Bridge(r.version);
    Values(p, B::m_offsetValueExpAttId, r.offsets);
    Values(p, B::m_rangeExpAttId, r.ranges);
    Values(p, B::m_dragFactorExpAttId, r.drags);
    EXPECT_EQ(BRIDGESRF_validate_values(p), r.answer);
    OM_delete_object(p);
  }
  // Each pair is checked by itself and its start may equal its end but not exceed it: 30 to 20
  // fails in the first pair, 60 to 50 in the second, while 20 to 20 and 10 to 10 pass.
  const double backwards[4] = {30, 20, 0, 100}, flat[4] = {20, 20, 10, 10}, second[4] = {0, 100, 60, 50};
  EXPECT_EQ(BRIDGESRF_validate_edge_range(backwards), 800004);
  EXPECT_EQ(BRIDGESRF_validate_edge_range(flat), 0);
  EXPECT_EQ(BRIDGESRF_validate_edge_range(second), 800004);
}

TEST_F(BridgeParms, OptionIntegersTolerancesAndNames) {
  B* p = Bridge(90);
  EXPECT_EQ(p->GetIDataCount(), 0);
  p->SetIDataCount(6);
  p->SetIData(2, 1);
  EXPECT_EQ(p->GetIData(2), 1);
  p->SetIData(6, 1);
  EXPECT_EQ(p->GetIDataCount(), 7) << "the next element appends";
  // With 7 integers stored, writing is allowed up to index 7, which would append, and reading up
  // to index 6. Writing at 8 would leave a gap, so it throws, and neither refused call changes the
  // count.
  EXPECT_ANY_THROW(p->SetIData(8, 1));
  EXPECT_ANY_THROW(p->GetIData(7));
  EXPECT_EQ(p->GetIDataCount(), 7);

  Values(p, B::tolsAttId, {"0.02", "0.5"});
  double tolerance = 0;
  // A null output pointer is answered with false, although a tolerance is stored.
  EXPECT_FALSE(p->ask_distance_tolerance_if_exists(nullptr));
  EXPECT_TRUE(p->ask_distance_tolerance_if_exists(&tolerance));
  EXPECT_DOUBLE_EQ(tolerance, 0.02);

  char* journal = p->ask_journal_class_name();
  char* prefix = p->ask_name_prefix();
  EXPECT_STREQ(journal, "Features.BridgeSurface");
  EXPECT_STREQ(prefix, "Bridge Surface");
  // Both names are handed over to the caller, who frees them with SM_free.
  SM_free(journal);
  SM_free(prefix);
  OM_delete_object(p);
}

TEST_F(BridgeParms, NavigatorFolders) {
  B* p = Bridge(90);
  Faces(p, {"top", "bottom"}, {"top front", "bottom back"});
  // The folder list is shared by all calls, so it is emptied before each one. Without the second
  // reset, the first folder and the three new ones would add up to four.
  PARTNAV_TEST_reset();
  p->get_navigator_substructure(p);
  ASSERT_EQ(PARTNAV_TEST_ask_folders().size(), 1u);
  EXPECT_EQ(PARTNAV_TEST_ask_folders()[0].name, "Primary Faces");
  EXPECT_EQ(PARTNAV_TEST_ask_folders()[0].icon, "bridge_sheet_faces_1_lc");
  // The folder holds the tags of the reference objects, in the order in which the faces were
  // stored.
  EXPECT_EQ(PARTNAV_TEST_ask_folders()[0].tags,
            (std::vector<tag_t>{referenced.face("top")->GetTag(), referenced.face("bottom")->GetTag()}));
  // Side faces and a first side string.
  Faces(p, {"top", "bottom", "front", "back"}, {"top front", "bottom back", "front left", "back left"});
  const double a[3] = {0, 0, 0}, b[3] = {0, 60, 0};
  const tag_t line = Line(a, b);
  // The profile is stored as the first side string, but the folder must list the line inside it
  // and not the profile itself.
  Vorn::OM::SetReferencedSubObject(p, B::cmp1AttId, fixtures::curve_profile({line}));
  PARTNAV_TEST_reset();
  p->get_navigator_substructure(p);
  const std::vector<Vorn::Navigator::Folder>& folders = PARTNAV_TEST_ask_folders();
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[1].name, "Side Faces");
  EXPECT_EQ(folders[1].tags.size(), 2u);
  EXPECT_EQ(folders[2].name, "First Side String");
  EXPECT_EQ(folders[2].icon, "bridge_sheet_curve_1_lc");
  EXPECT_EQ(folders[2].tags, std::vector<tag_t>{line});
  PARTNAV_TEST_reset();
  OM_delete_object(p);
}

}  // namespace
}  // namespace skin_tests
