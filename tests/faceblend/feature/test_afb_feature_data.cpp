// The face blend's feature data: defaults, records, what destruction frees,
// the transfer to and from the parameters, and the engine's inputs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "afb_part.h"
#include "datum_fixtures.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/update.h"
#include "fixtures/curve_entity_fixtures.h"
#include "faceblend/afb_feature_data.h"
#include "faceblend/sheet/afb_blend_creator.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "kernel_fixtures.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "faceblend/afb_utility.h"
#include "reckon/curve.h"
#include "shapes/plane.h"
#include "vorn/MODL_law.h"
#include "vorn/ModlFeature/AFBParms.h"
#include "vorn/ModlFeature/AFBWashoutObject.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::ModlFeature::AFBParms;
using namespace Vorn::ModlSurface;
using namespace Vorn::ModlMath;

// The flag counts only when the call itself returned 0, so a query that fails reads as not alive,
// the same as a tag that no longer names an entity.
bool Alive(int tag) {
  logical is = false;
  return VX_ENTITY_is(tag, &is) == 0 && is;
}

// Builds registered laws by id for the tests below. A returned id stays registered until
// MODL_law_id_free is called on it or a feature data holding it is destroyed, so a test that keeps
// an id to itself has to free it.
class AfbFeatureDataTest : public afbtest::AfbPart {
 protected:
  // A registered constant law of the value.
  int ConstantLawId(double value) { return LinearLawId(value, value); }
  // A registered law from one value to the other (constant when equal).
  int LinearLawId(double from, double to) {
    double values[2] = {from, to};
    Vorn::EXP_expression* exps[2] = {nullptr, nullptr};
    int error = 0;
    // Equal ends pass a count of 1, which makes the constant law; different ends pass 2 for the
    // linear one. ConstantLawId(2) arrives as {2, 2} and uses the first value alone, while
    // LinearLawId(5, 10) uses both. The expressions stay null, so the numbers stand by themselves.
    MODL_law_r_data* rd = MODL_law_mk_smp_rd(from == to ? 1 : 2, exps, values, &error);
    EXPECT_NE(rd, nullptr);
    const int id = MODL_law_rd_ini(rd, &error);
    // The read data can go as soon as the law is registered: callers go on working with the id
    // alone.
    MODL_law_rd_free(rd);
    EXPECT_NE(id, 0);
    return id;
  }
};

TEST_F(AfbFeatureDataTest, ADefaultDataHoldsItsDefaults) {
  AFBFeatureData d;
  EXPECT_EQ(d.GetSectionShape(), AFB_cross_section_tangent_magnitude);
  EXPECT_EQ(d.GetTrimBlendOption(), AFB_trim_option_3);
  EXPECT_EQ(d.GetMinimumEdgeLength(), 0.01);
  EXPECT_EQ(d.GetSharpEdgeAngle(), 179.9);
  EXPECT_EQ(d.GetRhoValue(), 0.6);
  EXPECT_EQ(d.GetWashoutAngle(), 5.0);
  EXPECT_EQ(d.GetVDegree(), 5);
  EXPECT_EQ(d.GetUDegree(), 0);
  EXPECT_EQ(d.GetRightContinuity(), 1);
  EXPECT_EQ(d.GetLeftContinuity(), 0);
  EXPECT_TRUE(d.GetIsSameLawTransition());
  EXPECT_TRUE(d.GetUseBodyCopy());
  EXPECT_TRUE(d.GetIsPreview());
  EXPECT_EQ(d.GetVersion(), 90);
  // The distance tolerance is held in kernel units, hence the part's factor on the session value.
  // The angle tolerance below takes no factor, being a plain angle that the engine set-up later
  // turns into radians.
  EXPECT_EQ(d.GetG0Tolerance(), srfc1[0] * pxsfac[0]);
  EXPECT_EQ(d.GetG1Tolerance(), srfc1[1]);
  EXPECT_EQ(d.GetG2Tolerance(), 0.1);
  EXPECT_NE(d.GetBlendCreator(), nullptr);
  // Starts away from the origin, so that a call answering 0 without writing the point would show.
  Vorn::Math::Point3 start{1, 1, 1};
  EXPECT_EQ(d.GetBlendStart(start), 0);
  EXPECT_EQ(start.x, 0.0);
}

TEST_F(AfbFeatureDataTest, WashoutRecordsSayWhichFormLocatesThem) {
  AFBWashoutData w;
  EXPECT_EQ(w.GetEndPosition(), 1.0);
  EXPECT_EQ(w.GetStartPosition(), 0.0);
  EXPECT_TRUE(w.IsToUseRelative());
  // The form set last decides: a point turns the relative form off, and a position set afterwards
  // turns it on again.
  w.SetStartPoint({1, 2, 3});
  EXPECT_FALSE(w.IsToUseRelative());
  w.SetEndPosition(0.8);
  EXPECT_TRUE(w.IsToUseRelative());
}

TEST_F(AfbFeatureDataTest, DestructionKeepsTrimmedPreviewWallsOnly) {
  const struct {
    // The wall bodies are deleted when they are copies, unless the data is a preview whose walls
    // were trimmed. So {preview, trimmed, copies} survives, dropping either of the first two flags
    // deletes both bodies, and without copies the bodies are not the data's to delete.
    bool preview, trimmed, copies, kept;
  } cases[] = {{true, true, true, true}, {true, false, true, false}, {false, true, true, false},
               {false, false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.preview << c.trimmed << c.copies);
    const fixtures::KernelBody left = fixtures::make_block(10, 10, 10);
    const fixtures::KernelBody right = fixtures::make_block(5, 5, 5);
    {
      // The inner scope ends the data's life before the bodies are asked about, since its
      // destructor is what is under test.
      AFBFeatureData d;
      d.SetIsPreview(c.preview);
      d.SetIsWallTrimmed(c.trimmed);
      d.SetUseBodyCopy(c.copies);
      d.m_leftWallBodies = {left.body};
      d.m_rightWallBodies = {right.body};
    }
    EXPECT_EQ(Alive(left.body), c.kept);
    EXPECT_EQ(Alive(right.body), c.kept);
  }
}

// Each law id the data holds is freed alone: laws registered by others live on.
TEST_F(AfbFeatureDataTest, DestructionFreesItsOwnLawIdsOnly) {
  const int other = ConstantLawId(2);
  const int ids[4] = {ConstantLawId(3), ConstantLawId(4), ConstantLawId(5), ConstantLawId(6)};
  {
    AFBFeatureData d;
    d.SetBaseRadiusLawId(ids[0]);
    d.SetCenterRadiusLawId(ids[1]);
    d.SetChordLengthLawId(ids[2]);
    d.SetCenterChordLengthLawId(ids[3]);
  }
  // A freed id answers type -1, while a live constant law answers 1. The law in other was handed
  // to no data, so it must still answer 1 and is freed by the test itself.
  for (int id : ids) EXPECT_EQ(MODL_law_id_type(id), -1);
  EXPECT_EQ(MODL_law_id_type(other), 1);
  MODL_law_id_free(other);
}

TEST_F(AfbFeatureDataTest, TrimObjectRecordsAndTheirTags) {
  AFBFeatureData d;
  d.SetNumberOfTrimObjects(2);
  std::vector<AFBTrimObjectData*> records;
  d.GetTrimObjects(records);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->GetTrimPlane(), 0u);
  // Any number serves as a tag here, because the question is answered by comparing it with the
  // tags the records hold.
  records[1]->SetOriginPoint(77);
  EXPECT_TRUE(d.IsTrimObjectAlive(77));
  EXPECT_FALSE(d.IsTrimObjectAlive(78));
  // Unset fields hold 0, as the trim plane above shows, yet asking for 0 must not match them: 0
  // means no object.
  EXPECT_FALSE(d.IsTrimObjectAlive(0));
  d.SetNumberOfTrimObjects(0);
  EXPECT_FALSE(d.IsTrimObjectAlive(77));
}

TEST_F(AfbFeatureDataTest, PopulatingWithoutWallsStillCopiesEveryOption) {
  FEATURE_RECORD* r = nullptr;
  AFBParms* p = Parms(&r);
  ASSERT_NE(p, nullptr);
  p->SetRhoValue(0.4);
  p->SetSegmentationOption(2);
  p->SetAlgorithmVersion(80);
  AFBFeatureData d;
  // The missing walls are reported in the result but do not stop the copying, so a caller can get
  // this code and still have a data filled with the record's options. The version is taken as
  // stored here, 80, and is not raised to the current one.
  EXPECT_EQ(d.PopulateParmsData(r), 4015300);  // neither side: the left code
  EXPECT_EQ(d.GetRhoValue(), 0.4);
  EXPECT_EQ(d.GetSegmentationOption(), AFB_segmentation_2);
  EXPECT_EQ(d.GetVersion(), 80);
}

TEST_F(AfbFeatureDataTest, ToleranceAndEdgeLengthRoundTripThroughUnits) {
  FEATURE_RECORD* r = nullptr;
  AFBParms* p = Parms(&r);
  ASSERT_NE(p, nullptr);
  p->SetG0Tolerance(0.001);
  p->SetMinimumEdgeLength(0.5);
  // Inch-like factors make the conversion visible: 0.001 becomes 0.001 * 25.4 = 0.0254 and 0.5
  // becomes 12.7 on the way in, and the push has to multiply by the inverse to get both back.
  ASSERT_EQ(pxsfac_set(25.4, 1 / 25.4), 0);
  AFBFeatureData d;
  // The result is left unchecked because a record without walls answers a code even though the
  // values are copied.
  d.PopulateParmsData(r);
  EXPECT_DOUBLE_EQ(d.GetG0Tolerance(), 0.0254);
  EXPECT_DOUBLE_EQ(d.GetMinimumEdgeLength(), 12.7);
  // Spoils the stored tolerance, so that finding 0.001 again proves the push wrote it.
  p->SetG0Tolerance(7);
  EXPECT_EQ(d.PushDataToParms(r), 0);
  // The factors are shared by the whole process, so they are put back before the test ends.
  ASSERT_EQ(pxsfac_set_part_units(0), 0);
  EXPECT_DOUBLE_EQ(p->GetG0Tolerance(), 0.001);
  EXPECT_DOUBLE_EQ(p->GetMinimumEdgeLength(), 0.5);
}

TEST_F(AfbFeatureDataTest, AnOldChordLengthComesFromItsLawAndPushesBackAsCurrent) {
  FEATURE_RECORD* r = nullptr;
  AFBParms* p = Parms(&r);
  ASSERT_NE(p, nullptr);
  Vorn::EXP_expression* exps[2] = {Exp("4"), Exp("6")};
  const double values[2] = {4, 6};
  int error = 0;
  p->SetChordLengthLawParms(MODL_law_mk_smp_pm(2, exps, values, &error));
  // The version has to be in place before the record is read: below 90 the chord length is taken
  // from the law's first expression, here the one for 4, and the parameter's own chord length
  // field is not what decides.
  p->SetAlgorithmVersion(80);
  AFBFeatureData old;
  old.PopulateParmsData(r);
  EXPECT_EQ(old.GetChordLength(), exps[0]);
  old.SetBlendCrossSharpEdges(false);
  EXPECT_EQ(old.PushDataToParms(r), 0);
  EXPECT_TRUE(p->GetBlendAcrossSharpEdges());  // below 90 always true
  EXPECT_EQ(p->GetChordLength(), exps[0]);
  // The push also raises the stored version, so every later read takes the chord length from its
  // own field. That is why the push must write the field as well: otherwise the length would be
  // lost with the change of version.
  EXPECT_EQ(p->GetAlgorithmVersion(), 90);
  AFBFeatureData now;
  now.PopulateParmsData(r);
  EXPECT_EQ(now.GetVersion(), 90);
  EXPECT_EQ(now.GetChordLength(), exps[0]);  // written by the old push
  // Clears the field while the law is still stored. A record at version 90 must then give no chord
  // length instead of falling back to the law's first expression.
  p->SetChordLength(nullptr);
  AFBFeatureData current;
  current.PopulateParmsData(r);
  EXPECT_EQ(current.GetChordLength(), nullptr);
}

TEST_F(AfbFeatureDataTest, AWashoutNotWantedLeavesNoObject) {
  FEATURE_RECORD* r = nullptr;
  AFBParms* p = Parms(&r);
  ASSERT_NE(p, nullptr);
  auto* w = Vorn::OM::ObjectAs<Vorn::ModlFeature::AFBWashoutObject>(
      CM_create_object(Vorn::ModlFeature::AFBWashoutObject::ThisClassId));
  w->SetCreateWashout(true);
  w->SetStartPosition(0.2);
  p->SetStartWashout(w);
  AFBFeatureData d;
  d.PopulateParmsData(r);
  ASSERT_NE(d.GetStartWashout(), nullptr);
  EXPECT_TRUE(d.GetStartWashout()->GetIsUserWashoutPoint());
  EXPECT_EQ(d.GetStartWashout()->GetStartPosition(), 0.2);
  // Switching the washout off in the data must reach the record as a missing object, not as a
  // stored one with its flag cleared.
  d.GetStartWashout()->SetCreateWashout(false);
  EXPECT_EQ(d.PushDataToParms(r), 0);
  EXPECT_EQ(p->GetStartWashout(), nullptr);
}

// The engine's inputs: enumerations mapped, the angle tolerance in radians,
// the tangent line's law constant in kernel units; without walls the
// kernel blend is refused and nothing is made.
TEST_F(AfbFeatureDataTest, EngineInputsFromTheData) {
  // Several stored values can share one engine value: trim options 3 and 5 both give Extended, and
  // segmentations 3 and 7 both give ByEdgeLength. Alignment 4 gives RollingBall.
  const struct {
    int trim, segmentation, alignment;
    AfbTrimAndSewOptions::TrimType engineTrim;
    AfbSegmentation::SegmentationType engineSegmentation;
    AfbSectionOrientation::OrientationType engineOrientation;
  } cases[] = {{2, 1, 1, AfbTrimAndSewOptions::Type2, AfbSegmentation::Segmentation1, AfbSectionOrientation::Spine},
               {3, 3, 2, AfbTrimAndSewOptions::Extended, AfbSegmentation::ByEdgeLength,
                AfbSectionOrientation::Vector},
               {5, 7, 4, AfbTrimAndSewOptions::Extended, AfbSegmentation::ByEdgeLength,
                AfbSectionOrientation::RollingBall}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trim);
    AFBFeatureData d;
    d.SetTrimBlendOption(AFB_trim_options(c.trim));
    d.SetSegmentationOption(AFB_segmentation_type(c.segmentation));
    d.SetSectionAlignment(AFB_section_alignment_type(c.alignment));
    // Given in degrees: 0.5 * pi / 180 is the 0.0087266 expected of the engine below.
    d.SetG1Tolerance(0.5);
    d.SetBaseRadiusLawId(ConstantLawId(5));
    d.SetEndTangentMagnitude(Exp("2.5"));
    std::vector<int> bodies, transition;
    // The refusal comes after the engine has been given its inputs, which is what lets the checks
    // below read them from the creator although no body was made.
    EXPECT_EQ(d.CreateBodies2(bodies, transition), 4015326);
    EXPECT_TRUE(bodies.empty());
    const AfbBlendCreator* e = d.GetBlendCreator();
    EXPECT_EQ(e->GetTrimAndSewOptions()->AskTrimOption(), c.engineTrim);
    EXPECT_EQ(e->GetSegmentation()->GetSegmentationType(), c.engineSegmentation);
    EXPECT_EQ(e->GetSectionOrientation()->AskOrientationType(), c.engineOrientation);
    EXPECT_EQ(e->GetTolerance()->GetG1Tol(), 0.00872664625997164);
    double value = 0;
    ASSERT_NE(e->GetTangentLine()->AskLaw(), nullptr);
    EXPECT_TRUE(e->GetTangentLine()->AskLaw()->CheckConstant(&value));
    // The law was registered as 5 in part units and the engine holds it scaled, 0.005 with the
    // millimetre factor of 0.001.
    EXPECT_DOUBLE_EQ(value, 5 * pxsfac[0]);
    double magnitudes[2] = {};
    e->GetCrossSection()->GetTangentMagnitude(magnitudes);
    EXPECT_EQ(magnitudes[0], 1.0);  // no start expression
    EXPECT_EQ(magnitudes[1], 2.5);
    EXPECT_TRUE(e->GetWalls()->ToTrimOriginal() == false);  // a preview keeps the originals
  }
}

// A centre-law section: the tangent line's law and the centre law are made
// compatible (one knot vector), each still its values.
TEST_F(AfbFeatureDataTest, CentreLawAndTangentLineLawShareTheirKnots) {
  AFBFeatureData d;
  d.SetSectionShape(AFB_cross_section_center_law);
  // The ends differ on purpose, since equal ends would register a constant law instead of a linear
  // one.
  d.SetBaseRadiusLawId(LinearLawId(5, 10));
  d.SetCenterRadiusLawId(LinearLawId(1, 2));
  std::vector<int> bodies, transition;
  // The result is not looked at, as there are no walls to blend; the call is made for the engine
  // set-up that runs before the refusal.
  d.CreateBodies2(bodies, transition);
  const AfbBlendCreator* e = d.GetBlendCreator();
  const AfbLaw* line = e->GetTangentLine()->AskLaw();
  const AfbLaw* centre = e->GetCrossSection()->AskCenterRadiusLaw();
  ASSERT_NE(line, nullptr);
  ASSERT_NE(centre, nullptr);
  const VX_LAW_sf_s a = line->AskLaw(), b = centre->AskLaw();
  ASSERT_GT(a.n_vertices, 0);
  EXPECT_EQ(a.degree, b.degree);
  ASSERT_EQ(a.n_knots, b.n_knots);
  for (int i = 0; i < a.n_knots; ++i) {
    EXPECT_DOUBLE_EQ(a.knot[i], b.knot[i]);
    EXPECT_EQ(a.knot_mult[i], b.knot_mult[i]);
  }
  EXPECT_TRUE(centre->IsLawPositive());
  // The law from 5 to 10 in kernel units at its ends.
  EXPECT_NEAR(a.vertex[0], 5 * pxsfac[0], 1e-12);
  // Vertices lie flat in one array, vertex_dim numbers to each, so the last one starts at
  // (n_vertices - 1) * vertex_dim. With the millimetre factor the ends are 0.005 and 0.01.
  EXPECT_NEAR(a.vertex[(a.n_vertices - 1) * a.vertex_dim], 10 * pxsfac[0], 1e-12);
}

}  // namespace

namespace {

// The kernel plane of a plane object faces against it; a given point moves
// its origin onto the plane along the normal; no plane gives none.
TEST_F(AfbFeatureDataTest, KernelPlanesOfPlanesFaceTheOtherWay) {
  EXPECT_EQ(AFBFeatureData::CreateVXPlaneFromWBPlane(0, 0), 0);
  const double origin[3] = {0, 0, 10};
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t plane = PLANE_create_doubles(0, 0, origin, frame);
  ASSERT_NE(plane, 0u);
  // Lies 40 above the plane z = 10. Moved along the normal it lands on (3, 4, 10), which is
  // (0.003, 0.004, 0.01) in kernel units.
  const double at[3] = {3, 4, 50};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(at, &point), 0);
  const struct {
    tag_t origin;
    VX_VECTOR_s location;
  } cases[] = {{0, {0, 0, 0.01}}, {point, {0.003, 0.004, 0.01}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.origin);
    const int made = AFBFeatureData::CreateVXPlaneFromWBPlane(plane, c.origin);
    ASSERT_NE(made, 0);
    VX_PLANE_sf_s sf{};
    ASSERT_EQ(VX_PLANE_ask(made, &sf), 0);
    EXPECT_NEAR(sf.basis_set.location.x, c.location.x, 1e-12);
    EXPECT_NEAR(sf.basis_set.location.y, c.location.y, 1e-12);
    EXPECT_NEAR(sf.basis_set.location.z, c.location.z, 1e-12);
    // The frame's normal is +z, so the kernel axis must be -z. The reference direction has to stay
    // perpendicular to the turned axis, which the zero dot product below checks.
    EXPECT_NEAR(sf.basis_set.axis.z, -1.0, 1e-12);
    const VX_VECTOR_s& z = sf.basis_set.axis;
    const VX_VECTOR_s& x = sf.basis_set.ref_direction;
    EXPECT_NEAR(z.x * x.x + z.y * x.y + z.z * x.z, 0.0, 1e-12);
    VX_ENTITY_delete(1, &made);
  }
}

// Original wall faces give their bodies once each in first-met order, and
// the bodies their references, left side first, each once.
TEST_F(AfbFeatureDataTest, OriginalWallsGiveTheirBodiesAndReferencesOnce) {
  std::vector<fixtures::KernelBody> blocks;
  std::vector<Vorn::BREF*> brefs;
  for (int i = 0; i < 3; ++i) {
    blocks.push_back(fixtures::make_block(10 + i, 10, 10));
    brefs.push_back(BREF_create_bref());
    ASSERT_NE(brefs.back(), nullptr);
    // Ties the reference to its body by the kernel tag; the lookup from wall faces to references
    // relies on this link.
    BREF_set_kvtag_of_bref(brefs.back(), blocks.back().body);
  }
  AFBFeatureData d;
  // Block 1 comes twice on the left, and block 0 is on both sides, so duplicates within a side and
  // across the sides are both covered.
  d.SetLeftWallOriginalFaces({blocks[1].face("top"), blocks[0].face("top"), blocks[1].face("left")});
  d.SetRightWallOriginalFaces({blocks[0].face("front"), blocks[2].face("front")});
  std::vector<int> bodies;
  d.GetLeftWallOriginalBodies(bodies);
  EXPECT_EQ(bodies, (std::vector<int>{blocks[1].body, blocks[0].body}));
  // The list starts with an entry already in it. The answer must begin with the left side's
  // bodies, 1 then 0, so the old content has to be dropped and not added to.
  std::vector<Vorn::BREF*> found{brefs[2]};
  d.GetBrefsOfOriginalWallBodies(found);
  EXPECT_EQ(found, (std::vector<Vorn::BREF*>{brefs[1], brefs[0], brefs[2]}));
}

// The data's own test before an update: the spine section of a spine
// alignment (one tangent continuous curve) and solid walls that would be
// trimmed.
TEST_F(AfbFeatureDataTest, CheckDataNamesWhatTheBlendCannotUse) {
  // The polyline runs along (10, 0) and then along (10, 10), a turn of 45 degrees at b, far beyond
  // the 0.5 degree tolerance the rows are checked with. The line from a straight to c has no such
  // corner.
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, c[3] = {20, 10, 0};
  // One curve of two lines at a right angle.
  Vorn::CurveRecord ab(EVC_create_line(a, b)), bc(EVC_create_line(b, c));
  OZ_CURVE_struct_s* pieces[2] = {ab.get(), bc.get()};
  const tag_t polyline = AFBUtility::JoinCurves(2, pieces, 0.01, 90);
  ASSERT_NE(polyline, 0u);
  auto sectionOf = [&](std::vector<tag_t> inputs) {
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    for (tag_t t : inputs) EXPECT_EQ(SC_section_add_input(section, t), 0);
    return OM_ask_object_tag(section);
  };
  const fixtures::KernelBody solid = fixtures::make_block(10, 10, 10);
  const int top = solid.face("top");
  Vorn::ScratchEntity sheet;
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &top, sheet.out()), 0);
  struct Row {
    const char* what;
    int alignment;
    tag_t spine;
    bool trim;
    int body;
    int code;
  } rows[] = {
      {"rolling ball, nothing trimmed", 0, 0, false, solid.body, 0},
      {"spine alignment without a section", 1, 0, false, 0, 4015303},
      {"a section of two curves", 1, sectionOf({fixtures::line_entity(part, a, b), fixtures::line_entity(part, b, c)}),
       false, 0, 4015305},
      {"one curve with a corner", 1, sectionOf({polyline}), false, 0, 4015306},
      {"one smooth curve", 1, sectionOf({fixtures::line_entity(part, a, c)}), false, 0, 0},
      {"a solid wall trimmed", 0, 0, true, solid.body, 4015307},
      {"a sheet wall trimmed", 0, 0, true, sheet.get(), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    AFBFeatureData d;
    d.SetSectionAlignment(AFB_section_alignment_type(row.alignment));
    d.SetParameterSpine(row.spine);
    d.SetG1Tolerance(0.5);
    d.SetTrimInputFaces(row.trim);
    // The body is put straight into the list of original bodies, without faces. A row with body 0
    // leaves the list empty, so its result depends on the spine section alone.
    if (row.body) d.m_rightWallOriginalBodies = {row.body};
    EXPECT_EQ(d.CheckData(), row.code);
  }
  tag_t joined = polyline;
  UPDATE_delete_objects_immediately(1, &joined);
}

// The spine section's two lines become one kernel B-curve from end to end;
// the joined curve made on the way does not stay.
TEST_F(AfbFeatureDataTest, TheParameterSpineJoinsTheSectionsCurves) {
  AFBFeatureData d;
  // No section set means no spine, answered as 0 and not as an error.
  EXPECT_EQ(d.CreateVXParameterSpine(), 0);
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, c[3] = {30, 0, 0};
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_NE(section, nullptr);
  ASSERT_EQ(SC_section_add_input(section, fixtures::line_entity(part, a, b)), 0);
  ASSERT_EQ(SC_section_add_input(section, fixtures::line_entity(part, b, c)), 0);
  d.SetParameterSpine(OM_ask_object_tag(section));
  d.SetG0Tolerance(0.01 * pxsfac[0]);
  d.SetG1Tolerance(0.5);
  const int spine = d.CreateVXParameterSpine();
  ASSERT_NE(spine, 0);
  VX_VECTOR_s ends[2];
  ASSERT_TRUE(fixtures::curve_ends(spine, ends));
  // The direction of the joined curve is not fixed, so the ends are sorted by x before comparing.
  // The two lines cover 0 to 30 mm, hence 0.03 in kernel units.
  const double xs[2] = {std::min(ends[0].x, ends[1].x), std::max(ends[0].x, ends[1].x)};
  EXPECT_NEAR(xs[0], 0.0, 1e-9);
  EXPECT_NEAR(xs[1], 0.03, 1e-9);
  VX_INTERVAL_s range{};
  ASSERT_EQ(VX_CURVE_ask_interval(spine, &range), 0);
  ASSERT_GT(range.high, range.low);
  VX_VECTOR_s middle{};
  // The ends alone would not notice a curve that bulges between them, so the middle of the
  // parameter range must lie on the x axis too.
  ASSERT_EQ(VX_CURVE_eval(spine, 0.5 * (range.low + range.high), 0, &middle), 0);
  EXPECT_NEAR(std::hypot(middle.y, middle.z), 0.0, 1e-9);
  VX_ENTITY_delete(1, &spine);
}

}  // namespace

namespace {

// The sheet is a new body beside the one the face belongs to, and whoever asks for it has to
// delete it.
int SheetOf(int face) {
  int sheet = 0;
  EXPECT_EQ(VX_FACE_make_sheet_body(1, &face, &sheet), 0);
  return sheet;
}

// Answers 0 when the body has no faces or the query gave no array, so callers never index an empty
// list.
int FirstFace(int body) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, faces.out()), 0);
  return faces.get() && n > 0 ? faces.get()[0] : 0;
}

// The face's normal at the middle of its box, as the face points.
VX_VECTOR_s Normal(int face) {
  VX_UVBOX_s box{};
  int surf = 0;
  logical along = true;
  EXPECT_EQ(VX_FACE_find_uvbox(face, &box), 0);
  EXPECT_EQ(VX_FACE_ask_oriented_surf(face, &surf, &along), 0);
  VX_VECTOR_s point{}, normal{};
  // The box holds low u, low v, high u, high v, so the middle pairs entries 0 with 2 and 1 with 3.
  const VX_UV_s uv{0.5 * (box.param[0] + box.param[2]), 0.5 * (box.param[1] + box.param[3])};
  EXPECT_EQ(VX_SURF_eval_with_normal(surf, uv, 0, 0, false, &point, &normal), 0);
  // The evaluation gives the surface's normal. Where the face is oriented against its surface,
  // that has to be turned round to be the face's.
  return along ? normal : VX_VECTOR_s{-normal.x, -normal.y, -normal.z};
}

// Two squares side by side on the left become one sheet whose first face
// points as it did, also when the second square faced the other way; the
// right side, one sheet, is left alone.
TEST_F(AfbFeatureDataTest, EachWallsSheetsAreSewnKeepingTheFirstFacesNormal) {
  fixtures::Placement beside;
  // Puts the second square at x = 50 to 100, so the two tops meet along one edge and sew to a
  // sheet of 100 by 60 mm, the 0.006 square metres checked below.
  beside.origin[0] = 50;
  const fixtures::KernelBody a = fixtures::make_block(50, 60, 40), b = fixtures::make_block(50, 60, 40, 0.001, beside);
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped);
    const int first = SheetOf(a.face("top")), second = SheetOf(b.face("top")), right = SheetOf(a.face("front"));
    if (flipped) { ASSERT_EQ(KI_negent(second), 0); }
    // Taken before the sewing, because the input sheets may not be there to ask afterwards.
    const VX_VECTOR_s before = Normal(FirstFace(first));
    AFBFeatureData d;
    // Without copies the data works on the given sheets themselves. That is why the right wall
    // must come back under its own tag, and why deleting the results is left to the test.
    d.SetUseBodyCopy(false);
    d.SetG0Tolerance(1e-5);
    d.SetLeftWallOriginalFaces({FirstFace(first), FirstFace(second)});
    d.SetRightWallOriginalFaces({FirstFace(right)});
    ASSERT_EQ(d.CreateVXBlendSurfaceData(), 0);
    std::vector<int> left, rightBodies;
    d.GetLeftWallBodies(left);
    d.GetRightWallBodies(rightBodies);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(rightBodies, std::vector<int>{right});
    EXPECT_NEAR(fixtures::mass_amount({left[0]}), 0.1 * 0.06, 1e-12);
    std::vector<int> faces;
    d.GetLeftWallFaces(faces);
    const VX_VECTOR_s after = Normal(faces[0]);
    // A positive dot product means the first face still points to the same side. In the flipped
    // round it is the second square that has to turn, not the first.
    EXPECT_GT(before.x * after.x + before.y * after.y + before.z * after.z, 0.0);
    // Both left sheets have become one body, so together with the right sheet there are two to
    // delete, not three.
    for (int body : {left[0], right}) VX_ENTITY_delete(1, &body);
  }
}

}  // namespace

namespace {

// A stored law without a run-time law or a law spine runs along the spine
// section; with neither, a constant law still runs (it needs no spine) and
// any other stops the engine set-up with 671128.
TEST_F(AfbFeatureDataTest, ALawWithoutItsSpineRunsAlongTheSpineSection) {
  const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0};
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_NE(section, nullptr);
  ASSERT_EQ(SC_section_add_input(section, fixtures::line_entity(part, a, b)), 0);
  const struct {
    bool alongSection;
    int type;  // 1 constant, 2 linear
    int raised;
  } rows[] = {{true, 1, 0}, {false, 1, 0}, {false, 2, 671128}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.alongSection << " " << row.type);
    AFBFeatureData d;
    d.SetG0Tolerance(0.01 * pxsfac[0]);
    d.SetG1Tolerance(0.5);
    if (row.alongSection) d.SetParameterSpine(OM_ask_object_tag(section));
    // Both values are 5 also for the linear row: what stops that law is its type, even though it
    // would give the same radius everywhere.
    const double values[2] = {5, 5};
    int error = 0;
    Vorn::MODL_law* law = MODL_law_mk_smp_pm(row.type, nullptr, values, &error);
    ASSERT_EQ(error, 0);
    d.SetBaseRadiusLawParms(law);
    std::vector<int> bodies, transition;
    // The failure is raised out of the call and not returned, so the code is caught here, with 0
    // for a call that raised nothing. The returned refusal for missing walls is ignored.
    const int raised = fixtures::raised_code([&] { d.CreateBodies2(bodies, transition); });
    EXPECT_EQ(raised, row.raised);
    if (row.raised == 0) {
      double value = 0;
      ASSERT_NE(d.GetBlendCreator()->GetTangentLine()->AskLaw(), nullptr);
      EXPECT_TRUE(d.GetBlendCreator()->GetTangentLine()->AskLaw()->CheckConstant(&value));
      EXPECT_DOUBLE_EQ(value, 5 * pxsfac[0]);
    }
    // The law belongs to the test, so it is taken out of the data before it is freed; the data
    // lives on to the end of the loop body and must not be left holding a freed law.
    d.SetBaseRadiusLawParms(nullptr);
    MODL_law_pm_free(law);
  }
}

}  // namespace
