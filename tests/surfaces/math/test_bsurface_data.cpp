// B-surface data sub-objects: records and math-library surfaces stored and
// given back, resets, weights, periodicity from the knots, and a save and
// read of the part file, weighted and not.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "datum_fixtures.h"
#include "featurebase/feature_record.h"
#include "foundry/file.h"
#include "foundry/om.h"
#include "foundry/owned.h"
#include "reckon/bsurface_ops.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "vorn/ModlSurface/BSurfaceData.h"
#include "vorn/SPLINE_LAW_feature_parms.h"

namespace {

using Vorn::ModlMath::BSplineSurface;
using Vorn::ModlMath::ControlPolyhedron;
using Vorn::ModlMath::KnotVector;
using Vorn::ModlSurface::BSurfaceData;
using Vorn::ModlSurface::BSurfaceDataFactory;
using Record = Vorn::Owned<BSURF_DATA, ev4350>;

using BSurfaceDataTest = fixtures::MillimetrePart;

// A 4 x 3 net, cubic by quadratic, weighted when asked.
BSplineSurface StoredNet(bool rational) {
  const double weight_step = 0.25;
  ControlPolyhedron::Grid points(3, std::vector<std::vector<double>>(4));
  std::vector<std::vector<double>> weights;
  if (rational) weights.assign(3, std::vector<double>(4));
  for (int iv = 0; iv < 3; ++iv)
    for (int iu = 0; iu < 4; ++iu) {
      points[iv][iu] = {5.0 * iu, 3.0 * iv + 0.5 * iu, 0.2 * iu * iv};
      if (rational) weights[iv][iu] = 1.0 + weight_step * ((iu + 2 * iv) % 3);
    }
  return BSplineSurface(KnotVector(3, {0, 0, 0, 0, 1, 1, 1, 1}), KnotVector(2, {0, 0, 0, 2, 2, 2}),
                        ControlPolyhedron(points, weights));
}

void ExpectSame(const BSplineSurface& a, const BSplineSurface& b) {
  EXPECT_EQ(a.getUKnotVector().getKnots(), b.getUKnotVector().getKnots());
  EXPECT_EQ(a.getVKnotVector().getKnots(), b.getVKnotVector().getKnots());
  EXPECT_EQ(a.isRational(), b.isRational());
  EXPECT_EQ(a.getControlPolyhedron().getWeights(), b.getControlPolyhedron().getWeights());
  for (int iv = 0; iv < 3; ++iv)
    for (int iu = 0; iu < 4; ++iu)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(a.getControlPolyhedron().getControlPoint(iu, iv)[c], b.getControlPolyhedron().getControlPoint(iu, iv)[c],
                    1e-14);
}

// Stored and given back as math-library surfaces and as records; resets
// empty the object and keep the periodic flags.
TEST_F(BSurfaceDataTest, KeepsASurface) {
  BSurfaceData* stored = BSurfaceDataFactory::Create();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetNumberOfUKnots(), 0);
  BSplineSurface* back = nullptr;
  stored->GetBSplineSurface(&back);
  EXPECT_EQ(back, nullptr);
  for (bool rational : {false, true}) {
    SCOPED_TRACE(rational);
    BSplineSurface s = StoredNet(rational);
    stored->SetBSplineSurface(&s);
    EXPECT_EQ(stored->GetUDimension(), 4);
    EXPECT_EQ(stored->GetVOrder(), 3);
    EXPECT_EQ(stored->GetNumberOfControlVertices(), 48);
    EXPECT_EQ(stored->GetUControlVerticesNumber(), 4);
    EXPECT_FALSE(stored->IsUPeriodic());
    // Pole (iu 1, iv 2) starts at 4 (iv nu + iu).
    const double w = rational ? 1.0 + 0.25 * ((1 + 4) % 3) : 1.0;
    EXPECT_NEAR(stored->GetControlVertexCoordinate(4 * (2 * 4 + 1) + 3), w, 1e-15);
    EXPECT_NEAR(stored->GetControlVertexCoordinate(4 * (2 * 4 + 1)), 5.0 * w, 1e-15);
    stored->GetBSplineSurface(&back);
    ASSERT_NE(back, nullptr);
    ExpectSame(s, *back);
    delete back;
    BSURF_DATA* raw = nullptr;
    stored->GetBSurfData(&raw);
    const Record record(raw);
    ASSERT_TRUE(record);
    BSurfaceData* copy = BSurfaceDataFactory::Create();
    copy->SetBSurfData(record.get());
    copy->GetBSplineSurface(&back);
    ASSERT_NE(back, nullptr);
    ExpectSame(s, *back);
    delete back;
    OM_delete_object(copy);
  }
  // A periodic flag stays through a reset.
  Record periodic(Vorn::ModlSurface::TqSurfaceFactory::Create(StoredNet(false)));
  periodic->periodic_v = 1;
  stored->SetBSurfData(periodic.get());
  EXPECT_TRUE(stored->IsVPeriodic());
  stored->SetBSurfData(nullptr);
  EXPECT_EQ(stored->GetUDimension(), 0);
  EXPECT_EQ(stored->GetNumberOfVKnots(), 0);
  EXPECT_TRUE(stored->IsVPeriodic());
  stored->GetBSplineSurface(&back);
  EXPECT_EQ(back, nullptr);
  BSURF_DATA* none = nullptr;
  stored->GetBSurfData(&none);
  EXPECT_EQ(none, nullptr);
  stored->SetBSplineSurface(nullptr);
  EXPECT_EQ(stored->GetNumberOfControlVertices(), 0);
  OM_delete_object(stored);
}

// Equal weights (2.0 everywhere, or within 1e-10 of the first) give a
// non-rational surface of the homogeneous points divided by them; the
// periodicity comes from the knots, not the flags.
TEST_F(BSurfaceDataTest, WeightsAndPeriodicity) {
  BSplineSurface flat = StoredNet(false);
  Record record(Vorn::ModlSurface::TQBsplineSurfaceFactory().CreateAbsBsplineSurface(&flat));
  for (int i = 0; i < 12; ++i)
    for (int c = 0; c < 4; ++c) record->poles[4 * i + c] *= 2.0;
  record->poles[4 * 5 + 3] += 0.5e-10;
  BSurfaceData* stored = BSurfaceDataFactory::Create();
  stored->SetBSurfData(record.get());
  BSplineSurface* back = nullptr;
  stored->GetBSplineSurface(&back);
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->isRational());
  EXPECT_NEAR(back->getControlPolyhedron().getControlPoint(3, 0)[0], 15.0, 1e-9);
  delete back;
  // A wrapped-pole sequence reads back periodic although no flag says so.
  ControlPolyhedron::Grid points(2, std::vector<std::vector<double>>(6));
  for (int iv = 0; iv < 2; ++iv)
    for (int iu = 0; iu < 6; ++iu) points[iv][iu] = {std::cos(iu * 2.0), std::sin(iu * 2.0), 1.0 * iv};
  BSplineSurface closed(KnotVector(3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6}, 2), KnotVector(1, {0, 0, 1, 1}),
                        ControlPolyhedron(points));
  stored->SetBSplineSurface(&closed);
  EXPECT_EQ(stored->GetUControlVerticesNumber(), 3);
  OM_set_int(stored, BSurfaceData::m_uPeriodicAttId, 0);
  stored->GetBSplineSurface(&back);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getUKnotVector().getPeriodicity(), 2);
  EXPECT_EQ(back->getVKnotVector().getPeriodicity(), -1);
  delete back;
  OM_delete_object(stored);
}

// Two surfaces, one weighted, kept in a feature's parameters, go to the part
// file and come back the same.
TEST_F(BSurfaceDataTest, SavedAndReadBack) {
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::SPLINE_LAW_feature_parmsClassId, &record), 0);
  auto* parms = static_cast<Vorn::SPLINE_LAW_feature_parms*>(FREC_ask_parms_of_frec(record));
  BSplineSurface plain = StoredNet(false), weighted = StoredNet(true);
  BSurfaceData* a = BSurfaceDataFactory::Create();
  BSurfaceData* b = BSurfaceDataFactory::Create();
  a->SetBSplineSurface(&plain);
  b->SetBSplineSurface(&weighted);
  // The law slots stand in for an owner of surface data: declared so, as the
  // reader holds a pointer to the classes its attribute names.
  static const char* const surface[] = {"Vorn::ModlSurface::BSurfaceData"};
  OM_declare_also_referenced(Vorn::SPLINE_LAW_feature_parms::x_lawAttId, 1, surface);
  OM_declare_also_referenced(Vorn::SPLINE_LAW_feature_parms::y_lawAttId, 1, surface);
  Vorn::OM::SetReferencedSubObject(parms, Vorn::SPLINE_LAW_feature_parms::x_lawAttId, a);
  Vorn::OM::SetReferencedSubObject(parms, Vorn::SPLINE_LAW_feature_parms::y_lawAttId, b);
  const std::string path = ::testing::TempDir() + "/bsurface-" + std::to_string(::getpid()) + ".prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(record), path.c_str()), 0);
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &file), 0);
  std::remove(path.c_str());
  BSurfaceData *read_a = nullptr, *read_b = nullptr;
  for (OM_object_t* o : Vorn::OM::FileObjects(file))
    if (OM_ask_object_class(o) == Vorn::FEATURE_RECORDClassId && o != record)
      if (auto* p = static_cast<Vorn::SPLINE_LAW_feature_parms*>(
              FREC_ask_parms_of_frec(static_cast<Vorn::FEATURE_RECORD*>(o)))) {
        read_a = static_cast<BSurfaceData*>(static_cast<Vorn::OM::Object*>(p->x_law));
        read_b = static_cast<BSurfaceData*>(static_cast<Vorn::OM::Object*>(p->y_law));
      }
  ASSERT_NE(read_a, nullptr);
  ASSERT_NE(read_b, nullptr);
  EXPECT_NE(read_a, a);
  BSplineSurface* back = nullptr;
  read_a->GetBSplineSurface(&back);
  ASSERT_NE(back, nullptr);
  ExpectSame(plain, *back);
  delete back;
  read_b->GetBSplineSurface(&back);
  ASSERT_NE(back, nullptr);
  ExpectSame(weighted, *back);
  delete back;
  for (OM_object_t* o : Vorn::OM::FileObjects(file))
    if (OM_ask_object_class(o) == Vorn::FEATURE_RECORDClassId) CM_delete_frec(static_cast<Vorn::FEATURE_RECORD*>(o));
  CM_delete_frec(record);
}

}  // namespace
