#pragma once
// Intersection points and datums on a path over the edges of a 100 x 60 x 40
// block, with placement planes x = const as fixed datum plane features.

#include <cmath>
#include <vector>

#include "datums/datum_intersection_point.h"
#include "datums/datum_on_path.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/update.h"
#include "featurebase/feature_versions.h"
#include "featurebase/references.h"
#include "fixtures/vector_checks.h"
#include "section_fixtures.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "vorn/DOP_location.h"
#include "vorn/DOP_normal_to_path.h"
#include "vorn/DOP_parms.h"
#include "vorn/PDATUM_csys_evaluator.h"

namespace onpath_tests {

using fixtures::ExpectNear;
using fixtures::raised_code;
using Vorn::DOP_parms;
using Vorn::FEATURE_RECORD;

class OnPathPart : public section_tests::BlockPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(section_tests::BlockPart::SetUp());
    AI_point_init_method();
  }

  // The face reference of a fixed datum plane x = at (normal x).
  tag_t PlaneAt(double at) {
    const double origin[3] = {at, 30, 20}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    plane_record = fixtures::datum_plane_record(Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", origin, frame);
    return OM_ask_object_tag(FREF_create_dplane_fref(plane_record));
  }

  void MovePlane(double at) {
    const double origin[3] = {at, 30, 20};
    DPLANE_set_point(FREC_ask_body_eid_p(plane_record), origin);
  }

  Vorn::SC_section* Square() { return Section({"top front", "top right", "top back", "top left"}); }

  Vorn::FEATURE_RECORD* plane_record = nullptr;
};

// Datums on a path over the block: features normal to a path at a
// percentage, evaluators deleted with the test.
class DatumOnPath : public OnPathPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OnPathPart::SetUp());
    DOP_init_method();
  }
  void TearDown() override {
    for (OM_object_t* e : evaluators) OM_delete_object(e);
    CM_TEST_set_local_update(false);
    OnPathPart::TearDown();
  }

  Vorn::EXP_expression* Value(double value) {
    Vorn::EXP_expression* e = nullptr;
    EXPECT_EQ(EXP_create_system_exp(part, EXP_format_value(value), &e), 0);
    return e;
  }

  Vorn::PDATUM_csys_evaluator* Along(Vorn::SC_section* path) {
    Vorn::PDATUM_csys_evaluator* e = Vorn::PDATUM_csys_evaluatorFactory::normal_to_path(path);
    evaluators.push_back(e);
    return e;
  }

  // A feature normal to the path at a percentage of it.
  FEATURE_RECORD* AtPercent(Vorn::SC_section* path, double percent, int method = 0, Vorn::SC_collector* faces = nullptr) {
    Vorn::DOP_location* location = Vorn::DOP_locationFactory::arc_percent(Value(percent), Along(path));
    FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(DOP_create_frec(path, Vorn::DOP_normal_to_pathFactory::orientation(), location,
                              static_cast<JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type>(method), faces, false,
                              &record),
              0);
    return record;
  }

  // A collector of the block's top face: orienting faces of its top edges.
  Vorn::SC_collector* TopFace() {
    Vorn::SC_collector* faces = Vorn::SC_collectorFactory::object(part);
    return SC_collector_add_input(faces, Tag(block.face("top"))) == 0 ? faces : nullptr;
  }

  static DOP_parms* Parms(FEATURE_RECORD* record) { return static_cast<DOP_parms*>(FREC_ask_parms(record)); }

  static std::vector<double> At(tag_t point) {
    double xyz[3] = {0, 0, 0};
    ES_ask_coordinates_of_point(point, xyz);
    return {xyz[0], xyz[1], xyz[2]};
  }

  static std::vector<tag_t> AxesOf(FEATURE_RECORD* record) {
    tag_t a[6];
    Parms(record)->ask_tangent_normal_axes(a, a + 2, a + 4);
    return {a, a + 6};
  }

  static int Index(tag_t axis) {
    int index = 0;
    DAXIS_ask_axis_index(axis, &index);
    return index;
  }

  std::vector<OM_object_t*> evaluators;
};

}  // namespace onpath_tests
