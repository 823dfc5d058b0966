#pragma once
// Intersection points and datums on a path over the edges of a 100 x 60 x 40
// block, with placement planes x = const as fixed datum plane features.

#include "datum_intersection_point.h"
#include "document/update.h"
#include "featurebase/references.h"
#include "section_fixtures.h"
#include "shapes/dplane.h"
#include "vorn/ABS_DPLANE_PARMS.h"

namespace onpath_tests {

using fixtures::raised_code;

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

}  // namespace onpath_tests
