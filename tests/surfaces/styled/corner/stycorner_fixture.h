#pragma once
// The styled corner fixture: the 100 x 60 x 40 mm block with quarter-cylinder
// blend sheets along the three edges of its corner at (100, 0, 40), and the
// corner record over them with what its caller frees.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "document/es.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "surfaces/styled/corner/stycorner_data.h"
#include "vxengine/vx.h"

namespace stycorner_test {

constexpr double kHalfPi = 1.5707963267948966;

struct V3 {
  double x, y, z;
};

inline void ExpectAt(const double* p, V3 e, double tol, const char* what) {
  EXPECT_NEAR(p[0], e.x, tol) << what;
  EXPECT_NEAR(p[1], e.y, tol) << what;
  EXPECT_NEAR(p[2], e.z, tol) << what;
}

class CornerPart : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    block = fixtures::make_block(100, 60, 40);
    top_face = block.face("top");
  }

  void TearDown() override {
    // The curve entities the bridges logged for deletion.
    UPDATE_do_delete_no_update();
    for (STYCORNER_data_t* d : records) FreeRecord(d);
    records.clear();
    for (Vorn::FEATURE_RECORD* r : frecs) CM_delete_frec(r);
    frecs.clear();
    for (int e : made) {
      logical alive = false;
      VX_ENTITY_is(e, &alive);
      if (alive) {
        EXPECT_EQ(VX_ENTITY_delete(1, &e), 0);
      }
    }
    fixtures::MillimetrePart::TearDown();
  }

  // Quarter-cylinder sheet of radius r (mm) about the axis through the
  // point, from the reference direction a quarter turn on, over the length
  // along the axis; its face entity.
  int QuarterCylinder(V3 at, V3 axis, V3 ref, double r, double length) {
    const double s = fixtures::kMillimetre;
    VX_CYL_sf_s sf{{{at.x * s, at.y * s, at.z * s}, {axis.x, axis.y, axis.z}, {ref.x, ref.y, ref.z}}, r * s};
    int cyl = 0, sheet = 0;
    EXPECT_EQ(VX_CYL_create(&sf, &cyl), 0);
    made.push_back(cyl);
    EXPECT_EQ(VX_SURF_make_sheet_body(cyl, VX_UVBOX_s{{0.0, 0.0, kHalfPi, length * s}}, &sheet), 0);
    made.push_back(sheet);
    return FaceEntity(sheet);
  }

  // A planar sheet over the box in the plane's own parameters (mm).
  int PlaneSheet(V3 at, V3 normal, V3 ref, double u0, double v0, double u1, double v1) {
    const double s = fixtures::kMillimetre;
    const VX_PLANE_sf_s sf{{{at.x * s, at.y * s, at.z * s}, {normal.x, normal.y, normal.z}, {ref.x, ref.y, ref.z}}};
    int plane = 0, sheet = 0;
    EXPECT_EQ(VX_PLANE_create(&sf, &plane), 0);
    made.push_back(plane);
    EXPECT_EQ(VX_SURF_make_sheet_body(plane, VX_UVBOX_s{{u0 * s, v0 * s, u1 * s, v1 * s}}, &sheet), 0);
    made.push_back(sheet);
    return sheet;
  }

  int FaceEntity(int sheet) {
    int n = 0, *faces = nullptr;
    EXPECT_EQ(VX_BODY_ask_faces(sheet, &n, &faces), 0);
    EXPECT_EQ(n, 1);
    fixtures::KernelBody body;
    body.body = sheet;
    body.faces["face"] = n > 0 ? faces[0] : 0;
    VX_MEMORY_free(faces);
    return static_cast<int>(fixtures::face_entities(body)["face"]);
  }

  // Blends along the top front edge (radius 5), the top right edge (5) and
  // the front right edge (vertical, radius side_radius).
  int TopFront() { return QuarterCylinder({0, 5, 35}, {1, 0, 0}, {0, 0, 1}, 5, 100); }
  int TopRight() { return QuarterCylinder({95, 0, 35}, {0, 1, 0}, {0, 0, 1}, 5, 60); }
  int FrontRight(double r) { return QuarterCylinder({100 - r, r, 0}, {0, 0, 1}, {0, -1, 0}, r, 40); }
  int BackRight() { return QuarterCylinder({95, 55, 0}, {0, 0, 1}, {1, 0, 0}, 5, 40); }
  int FrontLeft() { return QuarterCylinder({5, 5, 0}, {0, 0, 1}, {-1, 0, 0}, 5, 40); }

  STYCORNER_data_t* Record(int b0, int b1, int b2, int version = 75) {
    auto* d = static_cast<STYCORNER_data_t*>(SM_calloc(1, sizeof(STYCORNER_data_t)));
    records.push_back(d);
    d->version = version;
    d->blends[0].face = b0;
    d->blends[1].face = b1;
    d->blends[2].face = b2;
    d->num_base_faces = 1;
    d->base_faces = &top_face;
    d->base_body = block.body;
    d->dist_tol = srfc1[0];
    d->angle_tol = srfc1[1];
    return d;
  }

  // Side continuities, curve options of end magnitudes 1 and tolerance
  // 0.01 mm, full accuracy, three sides until the top curve says otherwise.
  static void CurveSettings(STYCORNER_data_t* d, int continuity) {
    for (int& c : d->side_continuity) c = continuity;
    for (STYCORNER_CURVE_OPTION_s& o : d->curve_options) {
      o.type = 1;
      o.start_magnitude = o.end_magnitude = 1.0;
      o.depth = o.skew = 0.5;
      o.tolerance = 0.01;
    }
    for (STYCORNER_TRIMCURVE_s& t : d->trimcurves) t.option.tolerance = 0.01;
    d->accurate = 1;
    d->num_sides = 3;
  }

  // What the caller frees: every curve the record names, once.
  static void FreeRecord(STYCORNER_data_t* d) {
    std::set<OZ_CURVE_struct_s*> curves;
    auto vertex = [&](const STYCORNER_VERTEX_s& v) {
      curves.insert(v.curve_a);
      curves.insert(v.curve_b);
    };
    for (const STYCORNER_VERTEX_s& v : d->vertexes) vertex(v);
    for (const STYCORNER_OPEN_VRTX_s& o : d->open_vertexes) curves.insert(o.curve);
    for (const STYCORNER_TRIMCURVE_s& t : d->trimcurves) {
      curves.insert(t.ovrtx.curve);
      vertex(t.vertex);
      curves.insert(t.curve);
    }
    curves.insert(d->topcurve.start.curve);
    curves.insert(d->topcurve.end.curve);
    curves.insert(d->topcurve.curve);
    vertex(d->bottomcurve.start);
    vertex(d->bottomcurve.end);
    curves.insert(d->bottomcurve.curve);
    for (const STYCORNER_ISOCURVE_s& i : d->isocurves) curves.insert(i.curve);
    for (OZ_CURVE_struct_s* c : curves)
      if (c) evcrvf(c);
    SM_free(d);
  }

  fixtures::KernelBody block;
  int top_face = 0;
  std::vector<int> made;
  std::vector<STYCORNER_data_t*> records;
  std::vector<Vorn::FEATURE_RECORD*> frecs;
};

}  // namespace stycorner_test
