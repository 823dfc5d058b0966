#pragma once
// A millimetre part with a cylinder of radius 10 about z (height 30), a
// conical sheet (base radius 5 at z = 0, half angle 30 degrees, apex below)
// and the datum planes that touch them, for the wrap and unwrap feature.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "curves/wrap/wrap_curves.h"
#include "docutil/px.h"
#include "document/es.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vorn/WRAP_UNWRAP_feature_parms.h"

namespace wrap_test {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = 10, kHeight = 30;
constexpr double kConeBase = 5, kAlpha = kPi / 6, kConeHeight = 20;
// The cone's apex: it widens upwards from it.
inline const double kApex[3] = {0, 0, -kConeBase / std::tan(kAlpha)};
// The touching generator (up and out from the apex) and the normal of the
// plane along it.
inline const double kGenerator[3] = {std::sin(kAlpha), 0, std::cos(kAlpha)};
inline const double kConeNormal[3] = {std::cos(kAlpha), 0, -std::sin(kAlpha)};

// The point at distance rho from the apex and angle phi from the touching
// generator in the cone's tangent plane.
inline void ConePlanePoint(double rho, double phi, double out[3]) {
  for (int i = 0; i < 3; ++i)
    out[i] = kApex[i] + rho * (std::cos(phi) * kGenerator[i] + std::sin(phi) * (i == 1 ? 1.0 : 0.0));
}

inline std::vector<tag_t> Outputs(Vorn::FEATURE_RECORD* r) {
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  WRAP_ask_output_curves(r, &n, curves.out());
  return std::vector<tag_t>(curves.get(), curves.get() + n);
}

inline double TotalLength(const std::vector<tag_t>& curves) {
  double total = 0;
  for (tag_t c : curves) total += fixtures::curve_length(c);
  return total;
}

// The largest deviation of the curves' samples from what the predicate
// measures (0 on the expected set).
template <class Distance>
double Deviation(const std::vector<tag_t>& curves, Distance distance, int samples = 40) {
  double worst = 0;
  for (tag_t c : curves)
    for (int i = 0; i <= samples; ++i) {
      double p[3];
      fixtures::curve_at(c, static_cast<double>(i) / samples, p);
      worst = std::fmax(worst, distance(p));
    }
  return worst;
}

inline int WrapFeatureCount(tag_t part) {
  return fixtures::feature_count(part, Vorn::WRAP_UNWRAP_feature_parms::ThisClassId);
}

class WrapPart : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    WRAP_init_method();
    cylinder = fixtures::reference_body(fixtures::make_cylinder(kRadius, kHeight));
    cylinder_faces = OwnFaces(cylinder.kernel);
    cone = fixtures::reference_body(fixtures::make_cone(kConeBase, kAlpha, kConeHeight));
    cone_faces = OwnFaces(cone.kernel);
    const double o[3] = {kRadius, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    tangent_record = fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
    ASSERT_NE(tangent_record, nullptr);
    tangent = FREC_ask_body_eid_p(tangent_record);
    double cone_point[3];
    ConePlanePoint(10, 0, cone_point);
    const double cone_frame[9] = {0, 1, 0, kGenerator[0], kGenerator[1], kGenerator[2],
                                  kConeNormal[0], kConeNormal[1], kConeNormal[2]};
    cone_record =
        fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", cone_point, cone_frame);
    ASSERT_NE(cone_record, nullptr);
    cone_tangent = FREC_ask_body_eid_p(cone_record);
  }
  void TearDown() override {
    OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
    for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
      if (!OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORD::ThisClassId)) continue;
      if (WRAP_frec_is_a_wrap(static_cast<Vorn::FEATURE_RECORD*>(o)))
        CM_delete_frec(static_cast<Vorn::FEATURE_RECORD*>(o));
    }
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }

  // The part's own entity of each named face.
  std::map<std::string, tag_t> OwnFaces(const fixtures::KernelBody& body) {
    std::map<std::string, tag_t> faces = fixtures::face_entities(body);
    for (auto& [name, face] : faces)
      if (const tag_t own = pxlook(static_cast<int>(ES_solid_ask_kernvex_tag(face)))) face = own;
    return faces;
  }

  // A record wrapping (type 0) or unwrapping (1) the curves on the faces.
  WRAP_data_t Data(std::vector<tag_t>& faces, tag_t plane, std::vector<tag_t>& curves, int type,
                   const char* cut = "180") {
    WRAP_data_t d{};
    d.wrap_face_count = static_cast<int>(faces.size());
    d.wrap_faces = faces.data();
    d.tangent = plane;
    d.curve_count = static_cast<int>(curves.size());
    d.curves = curves.data();
    d.type = type;
    std::snprintf(d.cut_line_angle, sizeof d.cut_line_angle, "%s", cut);
    d.distance_tolerance = 0.001;
    d.angle_tolerance = 0.05;
    return d;
  }

  tag_t Line(double ax, double ay, double az, double bx, double by, double bz) {
    const double a[3] = {ax, ay, az}, b[3] = {bx, by, bz};
    return fixtures::line_entity(part, a, b);
  }

  tag_t Side() { return cylinder_faces.at("side"); }
  tag_t ConeSide() { return cone_faces.at("surface"); }

  fixtures::ReferencedBody cylinder, cone;
  std::map<std::string, tag_t> cylinder_faces, cone_faces;
  Vorn::FEATURE_RECORD* tangent_record = nullptr;
  Vorn::FEATURE_RECORD* cone_record = nullptr;
  tag_t tangent = 0, cone_tangent = 0;
};

}  // namespace wrap_test
