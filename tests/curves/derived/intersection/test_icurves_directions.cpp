// Direction references of the intersection curves: a face or a collector
// used against its direction turns the curves, and the senses are kept by
// updates, copies, replaced parents, part conversion and a save read back
// in another process.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "curves/derived/intersection/icurves_data.h"
#include "curves/derived/section/intsec.h"
#include "docshape/mod_ui_face_dir.h"
#include "docshape/section.h"
#include "docutil/px.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/datum_services.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "featurebase/help_direction.h"
#include "featurebase/references.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/second_process.h"
#include "icurves_test_support.h"
#include "foundry/containers.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "reckon/curve.h"
#include "shapes/dplane.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vorn/ICURVES_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::HELPDIR;
using Vorn::ICURVES_parms;

namespace icurves_directions {
namespace {

const char* const kDirectionsReadBackFile = "ICURVES_DIRECTIONS_READ_BACK_FILE";

using icurves_test::CurvesOf;
using icurves_test::EndsOf;
using icurves_test::RecordOf;
using icurves_test::TurnOf;

ICURVES_parms* ParmsOf(tag_t feature) { return static_cast<ICURVES_parms*>(FREC_ask_parms(RecordOf(feature))); }

// Entry kinds of the help directions.
constexpr int kCollector2 = 2;
constexpr int kFaces1 = 4;
constexpr int kFaces2 = 8;

std::vector<HELPDIR*> EntriesOf(ICURVES_parms* p) {
  std::vector<HELPDIR*> out;
  for (int i = 0, n = OM_vask_array_length(p, ICURVES_parms::direction_referenceAttId); i < n; ++i)
    out.push_back(static_cast<HELPDIR*>(OM_ask_pointer_elem(p, ICURVES_parms::direction_referenceAttId, i)));
  return out;
}

HELPDIR* FaceEntry(ICURVES_parms* p, tag_t face, int kind) {
  for (HELPDIR* h : EntriesOf(p))
    if (h && h->face == face && (h->flags & kind)) return h;
  return nullptr;
}

HELPDIR* CollectorEntry(ICURVES_parms* p, int kind) {
  for (HELPDIR* h : EntriesOf(p))
    if (h && h->face && (h->flags & kind)) return h;
  return nullptr;
}

// Gives the collector entry (made when missing) the face and the sense.
void SetCollectorEntry(ICURVES_parms* p, int kind, tag_t face, int sense) {
  HELPDIR* h = CollectorEntry(p, kind);
  if (!h) {
    h = static_cast<HELPDIR*>(OM_create_object(HELPDIR::ThisClassId));
    OM_set_int(h, HELPDIR::flagsAttId, kind);
    const int n = OM_vask_array_length(p, ICURVES_parms::direction_referenceAttId);
    OM_set_array_length(p, ICURVES_parms::direction_referenceAttId, n + 1);
    OM_set_pointer_elem(p, ICURVES_parms::direction_referenceAttId, n, h);
  }
  OM_set_tag(h, HELPDIR::faceAttId, face);
  OM_set_int(h, HELPDIR::senseAttId, sense);
}

std::vector<tag_t> CollectorFaces(tag_t collector) {
  int n = 0;
  tag_t* inputs = nullptr;
  SC_collector_ask_inputs(static_cast<Vorn::SC_collector*>(TAG_ask_pointer_of_tag(collector)), &n, &inputs);
  std::vector<tag_t> out(inputs, inputs + n);
  SM_free(inputs);
  return out;
}

int CountOfKind(ICURVES_parms* p, int kind) {
  int n = 0;
  for (HELPDIR* h : EntriesOf(p)) n += h && h->flags == kind ? 1 : 0;
  return n;
}

std::vector<int> TurnsOf(const std::vector<tag_t>& curves) {
  std::vector<int> out;
  for (tag_t c : curves) out.push_back(TurnOf(c));
  return out;
}

// Whether the (straight) curve lies in the plane of the face.
bool LiesOn(tag_t curve, tag_t face) {
  double s[3], e[3], point[3], normal[3];
  EndsOf(curve, s, e);
  if (MOD_UI_get_face_dir_at_mid_point(face, point, normal) != 0) return false;
  double d = 0.0;
  for (int i = 0; i < 3; ++i) d += (0.5 * (s[i] + e[i]) - point[i]) * normal[i];
  return std::fabs(d) < 1e-6;
}

// The curves that run clockwise (against the crossed normals).
std::vector<tag_t> Clockwise(const std::vector<tag_t>& curves) {
  std::vector<tag_t> out;
  for (tag_t c : curves)
    if (TurnOf(c) < 0) out.push_back(c);
  return out;
}

void Update(tag_t feature) {
  UPDATE_log_object_to_update(RecordOf(feature));
  ASSERT_EQ(UPDATE_do_update(), 0);
  ASSERT_EQ(FREC_ask_error(RecordOf(feature)), 0);
}

// Turns the face's entry of set 2 the other way.
void ReverseFace(ICURVES_parms* p, tag_t face) {
  HELPDIR* h = FaceEntry(p, face, kFaces2);
  ASSERT_NE(h, nullptr);
  OM_set_int(h, HELPDIR::senseAttId, -h->sense);
}

class IcurvesDirections : public icurves_test::BlockPart {
 protected:
  void TearDown() override {
    CMCP_clear_object_pick_points();
    BlockPart::TearDown();
  }
  // The datum plane entity of a new datum plane feature at z = 20.
  tag_t DatumPlane() {
    const double o[3] = {0, 0, 20}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    FEATURE_RECORD* datum = fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
    EXPECT_NE(datum, nullptr);
    EXPECT_NE(datum ? FREF_create_dplane_fref(datum) : nullptr, nullptr);
    return datum ? FREC_ask_body_eid_p(datum) : 0;
  }
  tag_t Collector(const std::vector<const char*>& faces) {
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
    for (const char* f : faces) EXPECT_EQ(SC_collector_add_input(c, block.face(f)->GetTag()), 0);
    return c->GetTag();
  }
  tag_t Create(ICURVES_data_t* data) {
    tag_t feature = 0;
    EXPECT_EQ(ICURVES_create_feature(data, &feature), 0);
    if (feature) Keep(feature);
    return feature;
  }
  // The datum plane against the block's body.
  tag_t BodyFeature() {
    tag_t plane = DatumPlane(), body = block.body_entity;
    ICURVES_data_t data = icurves_test::PlaneAgainst(&plane, &body, ICURVES_bodies);
    return Create(&data);
  }
  // The datum plane against a collector of the front and back faces.
  tag_t CollectorFeature() {
    tag_t plane = DatumPlane();
    ICURVES_data_t data = icurves_test::PlaneAgainst(&plane, nullptr, ICURVES_faces);
    data.collector_2 = Collector({"front", "back"});
    return Create(&data);
  }

};

// The creation notes every face of both sets with its direction; a face of
// the block turned the other way reverses its curve alone, and the update
// after that, a copy and a save read back in another process keep it so.
TEST_F(IcurvesDirections, AReversedFaceTurnsItsCurveThroughUpdatesCopiesAndSaves) {
  const tag_t feature = BodyFeature();
  ASSERT_NE(feature, 0u);
  ICURVES_parms* p = ParmsOf(feature);
  EXPECT_EQ(CountOfKind(p, kFaces1), 1);
  EXPECT_EQ(CountOfKind(p, kFaces2), 6);
  for (HELPDIR* h : EntriesOf(p)) {
    EXPECT_EQ(h->sense, 1);
    EXPECT_EQ(h->algorithm_version, 1);
  }
  const std::vector<tag_t> curves = CurvesOf(feature);
  ASSERT_EQ(curves.size(), 4u);
  EXPECT_TRUE(Clockwise(curves).empty());

  const tag_t front = block.face("front")->GetTag();
  ReverseFace(p, front);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    Update(feature);
    EXPECT_EQ(CurvesOf(feature), curves);
    const std::vector<tag_t> turned = Clockwise(CurvesOf(feature));
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_TRUE(LiesOn(turned[0], front));
    EXPECT_EQ(FaceEntry(p, front, kFaces2)->sense, -1);
  }
  // Turning it once more brings the face back.
  ReverseFace(p, front);
  Update(feature);
  EXPECT_TRUE(Clockwise(CurvesOf(feature)).empty());
  ReverseFace(p, front);
  Update(feature);

  Vorn::CMCP_closure closure;
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(RecordOf(feature), &closure, &copy), 0);
  ASSERT_NE(copy, nullptr);
  auto* c = static_cast<ICURVES_parms*>(FREC_ask_parms(copy));
  EXPECT_EQ(CountOfKind(c, kFaces2), 6);
  ASSERT_NE(FaceEntry(c, front, kFaces2), nullptr);
  EXPECT_EQ(FaceEntry(c, front, kFaces2)->sense, -1);
  const std::vector<tag_t> copied = Clockwise(CurvesOf(copy->GetTag()));
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_TRUE(LiesOn(copied[0], front));
  CM_delete_frec(copy);
  UPDATE_do_delete_no_update();

  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("icurves_dirs_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status = fixtures::run_tests_in_second_process("IcurvesDirectionsReadBack.InANewProcess",
                                                           kDirectionsReadBackFile, path.string(), false);
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

TEST(IcurvesDirectionsReadBack, InANewProcess) {
  const char* path = std::getenv(kDirectionsReadBackFile);
  if (!path) GTEST_SKIP() << "run by IcurvesDirections.AReversedFaceTurnsItsCurveThroughUpdatesCopiesAndSaves";
  ICURVES_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, ICURVES_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  auto* p = static_cast<ICURVES_parms*>(FREC_ask_parms(saved.feature));
  tag_t reversed = 0;
  for (HELPDIR* h : EntriesOf(p))
    if (h->sense < 0) reversed = h->face;
  ASSERT_NE(reversed, 0u) << "the reversed face came back";
  for (int pass = 0; pass < 2; ++pass) {
    UPDATE_log_object_to_update(saved.feature);
    ASSERT_EQ(UPDATE_do_update(), 0);
    const std::vector<tag_t> turned = Clockwise(CurvesOf(saved.feature->GetTag()));
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_TRUE(LiesOn(turned[0], reversed));
  }
}

// A collector used against its direction reverses every curve of the set,
// in the key-based road (its faces' normals turn) and in the report-set road
// (the collectors' senses multiply), and the update keeps the sense; so
// does a copy in the key-based road.
TEST_F(IcurvesDirections, ACollectorOfReversedSenseReversesEveryCurve) {
  for (int version : {0x400, 0x400 | 0x10000}) {
    SCOPED_TRACE(version);
    const tag_t feature = CollectorFeature();
    ASSERT_NE(feature, 0u);
    OM_set_int(RecordOf(feature), FEATURE_RECORD::versionAttId, version);
    Update(feature);
    const std::vector<tag_t> curves = CurvesOf(feature);
    ASSERT_EQ(curves.size(), 2u);
    const std::vector<int> turns = TurnsOf(curves);
    ICURVES_parms* p = ParmsOf(feature);
    const std::vector<tag_t> members = CollectorFaces(p->face_collector2);
    ASSERT_EQ(members.size(), 2u);
    SetCollectorEntry(p, kCollector2, members[1], -1);
    for (int pass = 0; pass < 2; ++pass) {
      Update(feature);
      EXPECT_EQ(CurvesOf(feature), curves);
      const std::vector<int> now = TurnsOf(curves);
      for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i], -turns[i]) << "pass " << pass << " curve " << i;
      const HELPDIR* e = CollectorEntry(p, kCollector2);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->sense, -1);
      EXPECT_EQ(e->face, members[1]) << "the entry stays on its face";
    }
    // The edit dialog's imported face is the entry's face.
    tag_t face = 0;
    double at[3], along[3];
    auto imported = reinterpret_cast<FMI_ask_imp_collector_entity_f>(
        FMI_ask_callback("ask_imp_collector_entity", ICURVES_parms::ThisClassId, nullptr));
    ASSERT_NE(imported, nullptr);
    ASSERT_EQ(imported(RecordOf(feature), p->face_collector2, &face, at, along), 0);
    EXPECT_EQ(face, FREF_ask_wb_eid_of_fref(static_cast<Vorn::FACE_REFERENCE*>(TAG_ask_pointer_of_tag(members[1]))));

    // A copy sharing the collector (the closure maps none) keeps the
    // reversal in the key-based road through face entries of its members.
    if (version & 0x10000) continue;
    Vorn::CMCP_closure closure;
    FEATURE_RECORD* copy = nullptr;
    ASSERT_EQ(CMCP_copy_feature(RecordOf(feature), &closure, &copy), 0);
    ASSERT_NE(copy, nullptr);
    auto* c = static_cast<ICURVES_parms*>(FREC_ask_parms(copy));
    ASSERT_EQ(c->face_collector2, p->face_collector2);
    for (tag_t m : members) {
      const HELPDIR* h = FaceEntry(c, m, kFaces2);
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->sense, -1);
    }
    const std::vector<int> copied = TurnsOf(CurvesOf(copy->GetTag()));
    ASSERT_EQ(copied.size(), turns.size());
    for (size_t i = 0; i < copied.size(); ++i) EXPECT_EQ(copied[i], -turns[i]) << "copied curve " << i;
    CM_delete_frec(copy);
    UPDATE_do_delete_no_update();
  }
}

// A replaced collector keeps the entry's sense, turned when the pick point
// says the new collector was picked from the other side; a replaced face
// likewise.
TEST_F(IcurvesDirections, ReplacedParentsCarryTheirSenses) {
  struct Case {
    int side;
    int sense;
  } cases[] = {{0, -1}, {1, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.side);
    CMCP_clear_object_pick_points();
    const tag_t feature = CollectorFeature();
    ASSERT_NE(feature, 0u);
    ICURVES_parms* p = ParmsOf(feature);
    const tag_t old_collector = p->face_collector2;
    const std::vector<tag_t> members = CollectorFaces(old_collector);
    ASSERT_EQ(members.size(), 2u);
    SetCollectorEntry(p, kCollector2, members[0], -1);
    const tag_t other = Collector({"back", "front"});
    const double picked[3] = {0, 0, 0};
    CMCP_set_object_pick_point(old_collector, other, picked, k.side, 0);
    Vorn::OM_tag_map* map = OM_create_tag_map();
    OM_insert_into_tag_map(map, old_collector, other);
    EXPECT_EQ(FMI_invoke_replace_parents_as_class(RecordOf(feature), ICURVES_parms::ThisClassId, map), 0);
    OM_delete_object(map);
    EXPECT_EQ(p->face_collector2, other);
    const HELPDIR* e = CollectorEntry(p, kCollector2);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->sense, k.sense);
    EXPECT_EQ(e->face, members[0]) << "the same face, now the new collector's second";
  }
  // Faces without a collector: a mapped face takes the old one's sense.
  const tag_t feature = BodyFeature();
  ASSERT_NE(feature, 0u);
  ICURVES_parms* p = ParmsOf(feature);
  const tag_t front = block.face("front")->GetTag();
  ReverseFace(p, front);
  Vorn::OM_tag_map* map = OM_create_tag_map();
  OM_insert_into_tag_map(map, front, front);
  EXPECT_EQ(FMI_invoke_replace_parents_as_class(RecordOf(feature), ICURVES_parms::ThisClassId, map), 0);
  OM_delete_object(map);
  EXPECT_EQ(FaceEntry(p, front, kFaces2)->sense, -1);
}

// An old part's feature holds entries of no kind on its faces; once its
// inputs are converted into collectors, its update replaces them by
// collector entries of the faces' majority sense and the curves follow.
TEST_F(IcurvesDirections, ConvertedInputsTakeTheMajorityOfTheirFacesSenses) {
  struct Case {
    int senses[2];
    int collector_sense;
  } cases[] = {{{-1, -1}, -1}, {{1, -1}, -1}, {{1, 1}, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.senses[0] << " " << k.senses[1]);
    tag_t plane = DatumPlane(), faces[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      int face = 0;
      FREF_ask_face_of_fref_1(block.face(i == 0 ? "front" : "back"), 0, 0, &face);
      faces[i] = pxlook(face);
    }
    ICURVES_data_t data = icurves_test::PlaneAgainst(&plane, faces, ICURVES_faces);
    data.count_2 = 2;
    const tag_t feature = Create(&data);
    ASSERT_NE(feature, 0u);
    const std::vector<tag_t> curves = CurvesOf(feature);
    ASSERT_EQ(curves.size(), 2u);
    const std::vector<int> turns = TurnsOf(curves);
    // The entries an old part brings: no kind, the senses of the case.
    ICURVES_parms* p = ParmsOf(feature);
    std::vector<tag_t> set_2;
    for (int i = 0, n = OM_vask_array_length(p, ICURVES_parms::frefs2AttId); i < n; ++i)
      set_2.push_back(OM_ask_pointer_elem(p, ICURVES_parms::frefs2AttId, i)->GetTag());
    ASSERT_EQ(set_2.size(), 2u);
    for (HELPDIR* h : EntriesOf(p)) OM_set_int(h, HELPDIR::flagsAttId, 0);
    for (HELPDIR* h : EntriesOf(p))
      for (int i = 0; i < 2; ++i)
        if (h->face == set_2[static_cast<size_t>(i)]) OM_set_int(h, HELPDIR::senseAttId, k.senses[i]);
    EXPECT_EQ(ICURVES_convert_to_collector(RecordOf(feature)), 0);
    ASSERT_NE(p->face_collector1, 0u);
    ASSERT_NE(p->face_collector2, 0u);
    Update(feature);
    EXPECT_EQ(CountOfKind(p, 0), 0) << "entries of no kind are gone";
    const HELPDIR* e = CollectorEntry(p, kCollector2);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->sense, k.collector_sense);
    EXPECT_EQ(CurvesOf(feature), curves);
    const std::vector<int> now = TurnsOf(curves);
    for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i], k.collector_sense * turns[i]) << i;
  }
}

// Set-2 face entries follow their faces before an update only in features
// of the report-set road; older ones keep them as they are.
TEST_F(IcurvesDirections, SetTwoFaceEntriesAreRenewedOnlyInNewerFeatures) {
  for (int version : {0x400, 0x400 | 0x10000}) {
    SCOPED_TRACE(version);
    const tag_t feature = BodyFeature();
    ASSERT_NE(feature, 0u);
    OM_set_int(RecordOf(feature), FEATURE_RECORD::versionAttId, version);
    ICURVES_parms* p = ParmsOf(feature);
    const tag_t front = block.face("front")->GetTag();
    HELPDIR* h = FaceEntry(p, front, kFaces2);
    ASSERT_NE(h, nullptr);
    const double stale[3] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) OM_set_real_elem(h, HELPDIR::originAttId, i, stale[i]);
    OM_set_int(h, HELPDIR::senseAttId, -1);
    Update(feature);
    h = FaceEntry(p, front, kFaces2);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->sense, -1) << "the sense is kept";
    const bool renewed = h->origin[0] != stale[0] || h->origin[1] != stale[1] || h->origin[2] != stale[2];
    EXPECT_EQ(renewed, (version & 0x10000) != 0);
  }
}

// Each kernel call of a creation over a collector fails in turn: no
// feature, help direction, pool block or kernel entity is left.
TEST_F(IcurvesDirections, KernelFailuresOnCreationLeaveNoDirections) {
  tag_t plane = DatumPlane();
  const tag_t collector = Collector({"front", "back"});
  auto create = [&] {
    ICURVES_data_t data = icurves_test::PlaneAgainst(&plane, nullptr, ICURVES_faces);
    data.collector_2 = collector;
    tag_t feature = 0;
    const int code = ICURVES_create_feature(&data, &feature);
    return fixtures::Creation{code, feature ? RecordOf(feature) : nullptr};
  };
  const long calls = fixtures::count_kernel_calls([&] {
    const fixtures::Creation made = create();
    ASSERT_EQ(made.code, 0);
    EXPECT_EQ(CountOfKind(static_cast<ICURVES_parms*>(FREC_ask_parms(made.feature)), kFaces2), 2);
    CM_delete_frec(made.feature);
    UPDATE_do_delete_no_update();
  });
  ASSERT_GT(calls, 0);
  const int failed = fixtures::failed_creations_leave_nothing(
      calls, create, [&] { return fixtures::feature_count(part, ICURVES_parms::ThisClassId); });
  EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace icurves_directions
