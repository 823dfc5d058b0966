// Conic entities: made from conic records, read back as the same curve,
// reversed and moved in place.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/part.h"
#include "document/rm.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/bcurve_general.h"
#include "shapes/curve_entities.h"
#include "shapes_checks.h"
#include "smart_fixture.h"

using namespace shapestest;

namespace {

using ConicPart = SmartPart;

// The record of a curve entity, freed at the end of the scope.
struct Record {
  OZ_CURVE_struct_s* c;
  explicit Record(OZ_CURVE_struct_s* record) : c(record) {}
  explicit Record(tag_t entity) : c(evcrvu(entity)) {}
  ~Record() { evcrvf(c); }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  std::vector<double> Limits() const {
    double l[2] = {NAN, NAN};
    EXPECT_EQ(evcrvp(c, l), 0);
    return {l[0], l[1]};
  }
  // Point and first derivative at t.
  std::vector<double> At(double t) const {
    double e[6] = {NAN, NAN, NAN, NAN, NAN, NAN};
    EXPECT_EQ(evcrve(c, 1, t, e), 0);
    return {e, e + 6};
  }
};

void ExpectClose(const std::vector<double>& a, const std::vector<double>& b, double tol) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], tol) << "slot " << i;
}

struct Conic {
  const char* what;
  int kind;
  double size1, size2, t0, t1;
  int shape;  // EVC_ask_curve_type
};

// Conics in a tilted plane through (1, 2, 3); the record's axes are given
// scaled and not quite perpendicular, as the evaluator accepts them.
const Conic kConics[] = {
    {"ellipse arc", EVC_CONIC_ELLIPSE, 5, 2, 0.3, 2.5, EVC_TYPE_ELLIPSE},
    {"whole ellipse", EVC_CONIC_ELLIPSE, 4, 6, 0, 2 * M_PI, EVC_TYPE_ELLIPSE},
    {"parabola", EVC_CONIC_PARABOLA, 1.5, 0, -3, 2, EVC_TYPE_PARABOLA},
    {"hyperbola", EVC_CONIC_HYPERBOLA, 3, 2, -1, 0.5, EVC_TYPE_HYPERBOLA},
};
const double kCentre[3] = {1, 2, 3}, kAxis1[3] = {2, 0, 2}, kAxis2[3] = {0.1, 3, -0.1};

OZ_CURVE_struct_s* MakeRecord(const Conic& c) {
  return EVC_create_conic(c.kind, kCentre, kAxis1, kAxis2, c.size1, c.size2, c.t0, c.t1);
}

std::vector<double> Samples(const Conic& c) {
  std::vector<double> t;
  for (int i = 0; i <= 6; ++i) t.push_back(c.t0 + (c.t1 - c.t0) * i / 6);
  return t;
}

TEST_F(ConicPart, ConicRecordsMakeConicEntitiesThatReadAsTheSameCurve) {
  for (const Conic& c : kConics) {
    SCOPED_TRACE(c.what);
    Record source(MakeRecord(c));
    ASSERT_NE(source.c, nullptr);
    const tag_t conic = CURVE__create_from_record(part, source.c);
    ASSERT_TRUE(RM_is_entity(conic));
    EXPECT_EQ(RM_ask_entity_type(conic), RM_type_conic);
    EXPECT_EQ(RM_ask_entity_subtype(conic), c.kind);
    EXPECT_EQ(PART_ask_part_of_object(conic), part);
    Record read(conic);
    ASSERT_NE(read.c, nullptr);
    EXPECT_EQ(read.c->type, OZ_CURVE_CONIC);
    EXPECT_EQ(EVC_ask_curve_type(read.c), c.shape);
    EXPECT_EQ(EVC_is_curve_periodic(read.c), EVC_is_curve_periodic(source.c));
    ExpectClose(read.Limits(), {c.t0, c.t1}, 1e-15);
    for (double t : Samples(c)) ExpectClose(read.At(t), source.At(t), 1e-12);
  }
  // A trimmed record gives a conic over its own limits.
  Record arc(MakeRecord(kConics[0]));
  arc.c->range[0] = 1.0;
  arc.c->range[1] = 0.5;
  const tag_t trimmed = CURVE__create_from_record(part, arc.c);
  Record read(trimmed);
  ExpectClose(read.Limits(), {1.0, 1.5}, 1e-15);
  ExpectClose(read.At(1.2), arc.At(1.2), 1e-12);
}

// A conic reversed runs through the same points the other way; moved by a
// similarity it is the moved curve, a parabola's parameter scaled with it.
TEST_F(ConicPart, ConicEntitiesReverseAndMoveInPlace) {
  const double s = 2, shift[3] = {10, -4, 7};
  // A quarter turn about z, scaled by 2: rows of the linear part, the
  // translation, the scale.
  const double turn[16] = {0, -1, 0, 1, 0, 0, 0, 0, 1, shift[0], shift[1], shift[2], s, 0, 0, 0};
  const double shear[16] = {1, 0.5, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  auto moved = [&](const std::vector<double>& e) {
    return std::vector<double>{-s * e[1] + shift[0], s * e[0] + shift[1], s * e[2] + shift[2]};
  };
  for (const Conic& c : kConics) {
    SCOPED_TRACE(c.what);
    Record source(MakeRecord(c));
    tag_t conic = CURVE__create_from_record(part, source.c);
    ASSERT_NE(conic, 0u);
    {
      Mark mark;
      ASSERT_EQ(CURVE_reverse(conic), 0);
      ASSERT_TRUE(RM_is_entity(conic));
      Record back(conic);
      ExpectClose(back.Limits(), {-c.t1, -c.t0}, 1e-15);
      EXPECT_EQ(EVC_is_curve_periodic(back.c), EVC_is_curve_periodic(source.c));
      for (double t : Samples(c)) {
        const std::vector<double> e = source.At(t), r = back.At(-t);
        ExpectClose(r, {e[0], e[1], e[2], -e[3], -e[4], -e[5]}, 1e-12);
      }
      ASSERT_EQ(mark.Undo(), 0);
    }
    {
      Record undone(conic);
      for (double t : Samples(c)) ExpectClose(undone.At(t), source.At(t), 1e-12);
    }
    const tag_t before = conic;
    ASSERT_EQ(em2000(&conic, turn), 0);
    EXPECT_EQ(conic, before);
    Record after(conic);
    const double k = c.kind == EVC_CONIC_PARABOLA ? s : 1.0;
    ExpectClose(after.Limits(), {k * c.t0, k * c.t1}, 1e-12);
    for (double t : Samples(c)) {
      const std::vector<double> e = source.At(t), m = after.At(k * t);
      ExpectClose({m[0], m[1], m[2]}, moved(e), 1e-12);
      // The tangent turns with the curve.
      const std::vector<double> d = moved({e[3], e[4], e[5]});
      ExpectClose({m[3] * k, m[4] * k, m[5] * k}, {d[0] - shift[0], d[1] - shift[1], d[2] - shift[2]}, 1e-12);
    }
    // A shear would not leave a conic of the same kind in its frame: refused,
    // the entity as it was.
    EXPECT_EQ(em2000(&conic, shear), 1);
    Record kept(conic);
    ExpectClose(kept.At(k * c.t0), after.At(k * c.t0), 0.0);
  }
}

}  // namespace
