#pragma once
// A millimetre work part and relative datum plane records of one method:
// legacy parameters of class P (dir_type, algo_version) pointing through
// transform_tag to a transform whose parameters are of class M.
#include <gtest/gtest.h>

#include <cmath>

#include "datum_fixtures.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "shapes/dplane.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/TRANSFORM.h"

namespace plane_tests {

using fixtures::dot;
using fixtures::expect_frame;

// A kernel placement at (x, y, 0) with the standard axes.
inline fixtures::Placement at_x(double x, double y = 0) {
  fixtures::Placement at;
  at.origin[0] = x;
  at.origin[1] = y;
  return at;
}

template <class M>
struct MethodRecord {
  Vorn::FEATURE_RECORD* record = nullptr;
  OM_object_t* transform = nullptr;
  M* method = nullptr;
};

class PlaneMethodTest : public fixtures::MillimetrePart {
 protected:

  template <class P, class M>
  MethodRecord<M> Method(const char* type, short dir_type = 1, unsigned char algo_version = 0) {
    MethodRecord<M> out;
    EXPECT_EQ(CM_create_frec(P::ThisClassId, &out.record), 0);
    FREC_set_type(out.record, type);
    auto* parms = static_cast<Vorn::DATUM_PARMS*>(static_cast<OM_object_t*>(FREC_ask_parms(out.record)));
    parms->dir_type = dir_type;
    parms->algo_version = algo_version;
    out.transform = OM_create_object(Vorn::TRANSFORM::ThisClassId);
    OM_object_t* method = OM_create_object(M::ThisClassId);
    OM_set_pointer(out.transform, Vorn::TRANSFORM::parmsAttId, method);
    OM_set_pointer(parms, P::transform_tagAttId, out.transform);
    out.method = static_cast<M*>(method);
    return out;
  }

  // A datum plane entity with the frame as the record's body.
  tag_t GivePlane(Vorn::FEATURE_RECORD* record, const double origin[3], const double frame[9]) {
    const tag_t plane = DPLANE_create_doubles(OM_ask_object_tag(record), 0, origin, frame);
    EXPECT_NE(plane, 0u);
    FREC_set_body_eid(record, plane);
    return plane;
  }
};

}  // namespace plane_tests
