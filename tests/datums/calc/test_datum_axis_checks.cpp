// Validity checks of datum axes: edge axes, axes of features and of axial
// faces, in a millimetre part. The host's feature services (direction
// expressions, placements, instance masters) are played by this program in
// place of the platform's, which have no such features to answer for.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "datums/datum_axis_checks.h"
#include "datum_fixtures.h"
#include "document/part.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"
#include "vorn/TRANSFORM.h"

namespace {

// A struct around the array, since a bare array cannot be copied, returned or held as a map value.
struct Vec {
  double v[3];
};

// What the host would know of each feature: its direction expressions (by
// made-up expression tags), its placement and, for an instance, its master.
struct HostFeatures {
  // First and second direction expression of a feature. A record with no entry is answered with
  // two zero tags.
  std::map<Vorn::FEATURE_RECORD*, std::pair<tag_t, tag_t>> axes;
  // A tag that is asked for must be entered here unless it is listed in failing, because the
  // lookup uses at(), which throws on an unknown key.
  std::map<tag_t, Vec> directions;
  std::map<tag_t, int> failing;  // direction expression -> code
  std::map<Vorn::FEATURE_RECORD*, Vec> translations;
  std::map<Vorn::FEATURE_RECORD*, bool> quarter_turn_about_z;
  std::map<Vorn::FEATURE_RECORD*, Vorn::FEATURE_RECORD*> masters;
};
// One object shared by the C functions below and by the tests, made on first use. It outlives each
// test, which is why the fixture empties it.
HostFeatures& host() {
  static HostFeatures h;
  return h;
}

}  // namespace

extern "C" {
// Returns 0 for an unknown feature too, so the caller can recognise a missing direction just by
// its zero tag. C linkage lets the code under test reach these functions by their plain names.
int get_axis_tags(Vorn::FEATURE_RECORD* record, tag_t axes[2]) {
  auto it = host().axes.find(record);
  axes[0] = it == host().axes.end() ? 0 : it->second.first;
  axes[1] = it == host().axes.end() ? 0 : it->second.second;
  return 0;
}
int get_direction_values(tag_t direction, double values[3]) {
  // Failures are looked up first. The caller then gets the code while its values stay untouched,
  // even if a direction is entered for the same tag.
  if (auto f = host().failing.find(direction); f != host().failing.end()) return f->second;
  const Vec v = host().directions.at(direction);
  for (int i = 0; i < 3; ++i) values[i] = v.v[i];
  return 0;
}
// The matrix is stored by rows, so the translation sits in elements 3, 7 and 11. The two int
// arguments are ignored.
void cm_eval_transform(Vorn::FEATURE_RECORD* record, int, int, double m[16]) {
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) m[i] = identity[i];
  // The index operator adds a false entry for a record it has not met, which reads as not turned.
  if (host().quarter_turn_about_z[record]) {
    // x -> y, y -> -x, acting on column vectors.
    m[0] = 0, m[1] = -1, m[4] = 1, m[5] = 0;
  }
  // The translation must have no effect on an axis direction. Tests that set (5, 6, 7) would show
  // it if it leaked into the result.
  if (auto t = host().translations.find(record); t != host().translations.end()) {
    m[3] = t->second.v[0], m[7] = t->second.v[1], m[11] = t->second.v[2];
  }
}
// Null for an instance with no master entered, which the orphan case relies on.
Vorn::FEATURE_RECORD* ui_get_master_feature(Vorn::FEATURE_RECORD* instance) {
  auto it = host().masters.find(instance);
  return it == host().masters.end() ? nullptr : it->second;
}
}  // extern "C"

namespace {

using Vorn::FEATURE_RECORD;

class DatumAxisChecks : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
    // The maps are keyed by record address. Emptying them keeps a new record from inheriting the
    // entries of an earlier test's record at the same address.
    host() = HostFeatures{};
  }
  void TearDown() override {
    // Cleared before the base tears down, so the maps hold no record pointers from then on.
    host() = HostFeatures{};
    MillimetrePart::TearDown();
  }

  // A bare record. The tests describe it through its type string, its entries in host() and, for
  // swept bodies, its version.
  FEATURE_RECORD* Feature(const char* type) {
    FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(FREC_create_frec(0, &record), 0);
    FREC_set_type(record, type);
    return record;
  }

  // Gives the feature its direction expressions.
  void Directions(FEATURE_RECORD* record, Vec first, Vec second = {{0, 0, 0}}) {
    // Tags are handed out in pairs from 101, so the first feature gets 101 and 102 and the next
    // 103 and 104. They are never 0, which means no direction.
    const tag_t a = next_exp++, b = next_exp++;
    host().directions[a] = first;
    host().directions[b] = second;
    host().axes[record] = {a, b};
  }

  // A reference to the kernel face, made by the feature.
  Vorn::FACE_REFERENCE* FaceOf(FEATURE_RECORD* record, int face) {
    // The running number gives each reference its own label, even when several belong to one
    // record.
    const FREF_face_label_s_t label = {record, 1, next_label++};
    Vorn::FACE_REFERENCE* fref = FREF_create_fref(&label);
    // Binds the reference to a real kernel face. The label alone would leave it unresolved.
    ASSO_set_kv_tag_of_fref(fref, face);
    return fref;
  }

  tag_t next_exp = 101;
  int next_label = 0;
};

TEST_F(DatumAxisChecks, EdgeAxisErrors) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  const EREF_edge_label_s_t nowhere = {nullptr, nullptr, 7, 7, 0};
  struct Case {
    const char* what;
    Vorn::EDGE_REFERENCE* eref;
    int code;
  } cases[] = {
      {"a straight edge", block.edge("top front"), 0},
      {"a full circle", cyl.edge("top circle"), 670301},
      {"a reference bound to nothing", EREF_create_eref(&nowhere), 670305},
      {"no reference", nullptr, 670305},
  };
  // Not const, because the check takes the address of the reference pointer.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    int failure = -1;
    check_edg_daxis_validity(&c.eref, &failure);
    EXPECT_EQ(failure, c.code);
  }
}

TEST_F(DatumAxisChecks, AxialFacesWithoutFeature) {
  // The axis is turned to +y and moved off the origin, so a default z axis or a point at the
  // origin would fail.
  const fixtures::Placement at{.origin = {10, 20, 5}, .axis = {0, 1, 0}, .ref = {0, 0, 1}};
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50, fixtures::kMillimetre, at));
  auto cone = fixtures::reference_body(fixtures::make_cone(30, 0.3, 40, fixtures::kMillimetre, at));
  auto sphere = fixtures::reference_body(fixtures::make_sphere(15, fixtures::kMillimetre, at));
  auto torus = fixtures::reference_body(fixtures::make_torus(40, 5, fixtures::kMillimetre, at));
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  // A label bound to no face. That is reported as 670269, apart from 670306 for a face that
  // resolves but has no axis.
  const FREF_face_label_s_t nowhere = {nullptr, 3, 3};
  const double on_axis[3] = {10, 20, 5}, along_y[3] = {0, 1, 0};
  struct Case {
    const char* what;
    Vorn::FACE_REFERENCE* fref;
    int code;
  } cases[] = {
      {"cylinder", cyl.face("side"), 0},
      {"cone", cone.face("surface"), 0},
      {"sphere", sphere.face("surface"), 0},
      {"torus", torus.face("surface"), 0},
      {"plane", block.face("top"), 670306},
      {"unresolved", FREF_create_fref(&nowhere), 670269},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    double point[3], direction[3];
    int failure = -1;
    check_cyl_daxis_validity(&c.fref, point, direction, &failure);
    EXPECT_EQ(failure, c.code);
    if (c.code != 0) continue;
    // In millimetres: a point on the placement's axis, the axis direction.
    const double off[3] = {point[0] - on_axis[0], point[1] - on_axis[1], point[2] - on_axis[2]};
    // The axis runs along y through (10, 20, 5), so the distance from it is made up of the x and z
    // offsets. The y offset is left free, as any point of the axis will do.
    EXPECT_NEAR(std::hypot(off[0], off[2]), 0.0, 1e-9);
    EXPECT_VEC_NEAR(direction, along_y, 1e-9);
  }
}

TEST_F(DatumAxisChecks, FeatureAxisByType) {
  // A component of the unit vector along (1, 1, 0). For CBORE_HOLE the direction is reversed to
  // (-r, -r, 0), and the quarter turn, which maps (x, y) to (-y, x), makes it (r, -r, 0).
  const double r = std::sqrt(0.5);
  // The type string decides three things: whether the direction is absolute or local, whether it
  // is reversed, and whether there is an axis at all. CYLINDER and CONE take the first direction
  // as it stands, a boss, slot or groove uses it in the feature's placement, and a hole or pocket
  // uses its opposite. BLOCK takes the cross product of its two directions, (1, 0, 0) x (0, 1, 0)
  // = (0, 0, 1).
  struct Case {
    const char* type;
    Vec first, second;
    bool placed;  // quarter turn about z and a translation
    int has_axis;
    Vec axis;
  } cases[] = {
      {"BLOCK", {{1, 0, 0}}, {{0, 1, 0}}, true, 1, {{0, 0, 1}}},  // absolute: placement ignored
      {"CYLINDER", {{0, 0, 2}}, {}, true, 1, {{0, 0, 1}}},
      {"CONE", {{3, 0, 0}}, {}, true, 1, {{1, 0, 0}}},
      {"SPHERE", {{0, 0, 1}}, {}, true, 1, {{0, 1, 0}}},          // local x, turned
      {"BOSS", {{1, 0, 0}}, {}, true, 1, {{0, 1, 0}}},
      {"SIMPLE HOLE", {{0, 0, 1}}, {}, false, 1, {{0, 0, -1}}},
      {"CBORE_HOLE", {{1, 1, 0}}, {}, true, 1, {{r, -r, 0}}},    // reversed, then turned
      {"RECT_POCKET", {{0, 1, 0}}, {}, false, 1, {{0, -1, 0}}},
      {"T_SLOTTED", {{0, 1, 0}}, {}, true, 1, {{-1, 0, 0}}},     // contains SLOT
      {"GROOVE_RING", {{0, 0, 1}}, {}, false, 1, {{0, 0, 1}}},
      {"BOSS_2", {{1, 0, 0}}, {}, false, 0, {}},                  // BOSS only as the whole type
      {"EXTRUDE", {{1, 0, 0}}, {}, false, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    FEATURE_RECORD* record = Feature(c.type);
    Directions(record, c.first, c.second);
    if (c.placed) {
      host().quarter_turn_about_z[record] = true;
      host().translations[record] = {{5, 6, 7}};
    }
    // None of these starting values is a valid answer, so an output left unwritten shows up.
    double axis[3] = {9, 9, 9};
    int has_axis = -1, failure = -1;
    get_feature_axis(record, axis, &has_axis, &failure);
    EXPECT_EQ(failure, 0);
    // Having no axis is an answer and not an error: failure stays 0 and the axis is then not
    // compared.
    EXPECT_EQ(has_axis, c.has_axis);
    if (c.has_axis) { EXPECT_VEC_NEAR(axis, c.axis.v, 1e-9); }
  }
}

TEST_F(DatumAxisChecks, FeatureAxisOfInstancesAndFailures) {
  // An instance reads its master's directions with its own placement, which
  // a block ignores.
  FEATURE_RECORD* master = Feature("BLOCK");
  Directions(master, {{0, 1, 0}}, {{0, 0, 1}});
  FEATURE_RECORD* instance = Feature("INSTANCE");
  host().masters[instance] = master;
  host().quarter_turn_about_z[instance] = true;
  double axis[3];
  int has_axis = -1, failure = -1;
  get_feature_axis(instance, axis, &has_axis, &failure);
  ASSERT_EQ(failure, 0);
  EXPECT_EQ(has_axis, 1);
  // The master's y x z gives x. The instance's quarter turn would carry that to y, so an unchanged
  // x shows the placement left out.
  const double x[3] = {1, 0, 0};
  EXPECT_VEC_NEAR(axis, x, 1e-9);

  FEATURE_RECORD* orphan = Feature("INSTANCE");
  // An instance without a master simply has no axis.
  get_feature_axis(orphan, axis, &has_axis, &failure);
  EXPECT_EQ(failure, 0);
  EXPECT_EQ(has_axis, 0);

  FEATURE_RECORD* cylinder = Feature("CYLINDER");
  Directions(cylinder, {{0, 0, 1}});
  // Directions has to run first, since it makes the tag that is set to fail here. The code must
  // come back unchanged.
  host().failing[host().axes[cylinder].first] = 1200007;
  get_feature_axis(cylinder, axis, &has_axis, &failure);
  EXPECT_EQ(failure, 1200007);

  // A null record is accepted and answered as a feature without an axis.
  get_feature_axis(nullptr, axis, &has_axis, &failure);
  EXPECT_EQ(failure, 0);
  EXPECT_EQ(has_axis, 0);
}

// The face supplies the axis line and the feature decides at most its sense. Each case puts a new
// record and reference on the same kernel face.
TEST_F(DatumAxisChecks, FaceAxisTakesTheFeatureSense) {
  auto cyl = fixtures::make_cylinder(20, 50);
  const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
  struct Case {
    const char* what;
    Vec feature_axis;
    const double* want;
  } cases[] = {
      {"feature axis against the face axis", {{0, 0, -1}}, down},
      {"feature axis along the face axis", {{0, 0, 1}}, up},
      // Cross product 1e-6: not parallel within 1e-7, the face keeps its own.
      {"feature axis slightly off", {{1e-6, 0, -1}}, up},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FEATURE_RECORD* record = Feature("CYLINDER");
    Directions(record, c.feature_axis);
    Vorn::FACE_REFERENCE* fref = FaceOf(record, cyl.face("side"));
    double point[3], direction[3];
    int failure = -1;
    get_axial_fref_data(&fref, point, direction, &failure);
    ASSERT_EQ(failure, 0);
    // Tight enough to tell the face's exact axis from the feature's in the last case, which is
    // 1e-6 off in x.
    EXPECT_VEC_NEAR(direction, c.want, 1e-12);
  }
}

// A planar face is normally refused with 670306. For a SWP104 record without the 0x20 bit it
// passes, and the plane's normal is returned as the direction.
TEST_F(DatumAxisChecks, NonAxialFacesOfSweptRecords) {
  auto block = fixtures::make_block(100, 60, 40);
  const double up[3] = {0, 0, 1};
  struct Case {
    const char* what;
    const char* type;
    int version_bits;
    int code;
  } cases[] = {
      {"a plane of an ordinary feature", "EXTRUDE", 0, 670306},
      {"a plane of a legacy swept body", "SWP104", 0, 0},
      {"the same with the strict version bit", "SWP104", 0x20, 670306},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FEATURE_RECORD* record = Feature(c.type);
    // With 0 the record keeps the version it was created with.
    if (c.version_bits) FREC_set_frec_version(record, c.version_bits);
    Vorn::FACE_REFERENCE* fref = FaceOf(record, block.face("top"));
    double point[3], direction[3];
    int failure = -1;
    check_cyl_dplane_validity(&fref, point, direction, &failure);
    EXPECT_EQ(failure, c.code);
    if (c.code == 0) { EXPECT_VEC_NEAR(direction, up, 1e-9); }
  }
}

TEST_F(DatumAxisChecks, FrenetAxisNeedsItsParameters) {
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::DATUM_AXIS_PARMS::ThisClassId, &record), 0);
  double point[3], direction[3];
  int failure = -1;
  // The record comes straight from creation, with no transform or method hung on it, and 670845
  // reports that.
  DATUM_chk_frenet_daxis_valid(record, point, direction, &failure);
  EXPECT_EQ(failure, 670845);
}

}  // namespace
