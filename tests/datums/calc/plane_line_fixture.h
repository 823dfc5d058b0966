#pragma once
// Millimetre part with datum axes, block, cylinder and quarter-cylinder sheet
// references for the plane checks and calculations through lines and points.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datum_fixtures.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vxengine/vx.h"

namespace plane_lines {

using fixtures::dot;

// The plane (origin, normal) is the plane through point with unit normal
// want, either sense; the normal need not be unit.
inline void expect_plane(const double* origin, const double* normal, const double* point, const double* want) {
  const double len = std::sqrt(dot(normal, normal));
  ASSERT_GT(len, 1e-9);
  EXPECT_NEAR(std::fabs(dot(normal, want)) / len, 1.0, 1e-9);
  const double d[3] = {origin[0] - point[0], origin[1] - point[1], origin[2] - point[2]};
  EXPECT_NEAR(dot(d, want), 0.0, 1e-9);
}

class PlaneLineTest : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    if (freeform_body) VX_ENTITY_delete(1, &freeform_body);
    for (int sheet : quarter_sheets) VX_ENTITY_delete(1, &sheet);
    MillimetrePart::TearDown();
  }

  // Reference of a new datum axis from start to end (part units).
  Vorn::EDGE_REFERENCE* DatumAxis(const double start[3], const double end[3]) {
    return fixtures::datum_axis_reference(Vorn::DATUM_AXIS_PARMS::ThisClassId, start, end);
  }

  // A datum plane record with the given version bits and datum parameters.
  Vorn::FEATURE_RECORD* Record(int version_bits, int algo_version, short dir_type = 1) {
    Vorn::FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(CM_create_frec(Vorn::DATUM_PLANE_PARMS::ThisClassId, &record), 0);
    FREC_set_type(record, "DATUM_PLANE");
    if (version_bits) FREC_set_frec_version(record, version_bits);
    auto* parms = static_cast<Vorn::DATUM_PLANE_PARMS*>(FREC_ask_parms(record));
    parms->algo_version = static_cast<unsigned char>(algo_version);
    parms->dir_type = dir_type;
    return record;
  }

  // Sheet on a quarter of a cylinder about z through the origin, from angle 0
  // (x axis) to 90 degrees and height 0 to h: edges "bottom arc", "top arc",
  // "start line" (x = r, y = 0) and "end line" (x = 0, y = r).
  fixtures::ReferencedBody QuarterCylinder(double r, double h) {
    const double k = fixtures::kMillimetre;
    VX_CYL_sf_s cyl{};
    cyl.basis_set.axis = {0, 0, 1};
    cyl.basis_set.ref_direction = {1, 0, 0};
    cyl.radius = r * k;
    int surf = 0;
    EXPECT_EQ(VX_CYL_create(&cyl, &surf), 0);
    fixtures::KernelBody kb;
    VX_UVBOX_s box{{0.0, 0.0, M_PI / 2, h * k}};
    EXPECT_EQ(VX_SURF_make_sheet_body(surf, box, &kb.body), 0);
    quarter_sheets.push_back(kb.body);
    EXPECT_EQ(VX_ENTITY_delete(1, &surf), 0);
    int n = 0, *edges = nullptr;
    EXPECT_EQ(VX_BODY_ask_edges(kb.body, &n, &edges), 0);
    for (int i = 0; i < n; ++i) {
      int curve = 0, cls = 0;
      VX_VECTOR_s ends[2];
      VX_INTERVAL_s interval;
      logical sense = true;
      EXPECT_EQ(VX_EDGE_ask_geometry(edges[i], false, &curve, &cls, ends, &interval, &sense), 0);
      const double z = (ends[0].z + ends[1].z) / 2 / k;
      if (cls == VX_CLASS_circle) kb.edges[z < h / 2 ? "bottom arc" : "top arc"] = edges[i];
      if (cls == VX_CLASS_line) kb.edges[ends[0].y < 0.5 * r * k ? "start line" : "end line"] = edges[i];
    }
    VX_MEMORY_free(edges);
    EXPECT_EQ(kb.edges.size(), 4u);
    return fixtures::reference_body(kb);
  }

  // Reference of a curved free-form edge: a boundary of the middle of a
  // bicubic patch with a bump, which runs over the bump. The sheet is
  // deleted at tear-down (its spline data would stay behind otherwise).
  Vorn::EDGE_REFERENCE* CurvedFreeformEdge() {
    const double k = fixtures::kMillimetre;
    double poles[48];
    for (int iu = 0; iu < 4; ++iu)
      for (int iv = 0; iv < 4; ++iv) {
        double* p = poles + 3 * (4 * iu + iv);
        p[0] = 50.0 * iu / 3 * k;
        p[1] = 50.0 * iv / 3 * k;
        p[2] = (iu == 1 || iu == 2) && (iv == 1 || iv == 2) ? 20 * k : 0.0;
      }
    int mult[2] = {4, 4};
    double knots[2] = {0.0, 1.0};
    VX_BSURF_sf_s sf{3, 3, 4, 4, 3, false, poles, VX_BSURF_form_unset_c, 2, 2, mult, mult, knots, knots,
                     VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                     VX_convexity_unset_c};
    int surf = 0, &body = freeform_body;
    EXPECT_EQ(VX_BSURF_create(&sf, &surf), 0);
    EXPECT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.25, 0.25, 0.75, 0.75}}, &body), 0);
    EXPECT_EQ(VX_ENTITY_delete(1, &surf), 0);
    int n = 0, *edges = nullptr;
    EXPECT_EQ(VX_BODY_ask_edges(body, &n, &edges), 0);
    EXPECT_GT(n, 0);
    const int edge = n > 0 ? edges[0] : 0;
    VX_MEMORY_free(edges);
    tag_t entity = 0;
    EXPECT_EQ(ES_create_solid_entity(part, body, 0, &entity), 0);
    int curve = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s interval;
    logical sense = true;
    EXPECT_EQ(VX_EDGE_ask_geometry(edge, false, &curve, &cls, ends, &interval, &sense), 0);
    EXPECT_TRUE(cls != VX_CLASS_line && cls != VX_CLASS_circle && cls != VX_CLASS_ellipse) << cls;
    return EREF_ask_eref_of_edge(edge);
  }

  int freeform_body = 0;
  std::vector<int> quarter_sheets;
};

}  // namespace plane_lines
