// Automation classes of plane objects: "PlaneCollection" makes them,
// "IPlane" asks and changes them. The journaled tables record each call.

#include <cmath>

#include "automation_call.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "geom.h"
#include "numerics/mtx3.h"
#include "scribe/interfaces.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"

namespace {

using Vorn::PLANE;
using namespace Vorn::Shapes;
using shapes_automation::Table;

// Exposes plane creation and the reversed flag to automation through two call tables, one for the
// collection and one for a single plane. Each method runs its work as a lambda inside Call, under
// the method's name, and returns a SHAPES_ERR code or 0. The geometry itself is left to the C
// functions for planes, and both tables exist in a journaled and an unjournaled instance,
// registered together.
class PlaneCollectionTable final : public Table<Vorn::JAM::PlaneCollection_Interface> {
 public:
  explicit PlaneCollectionTable(bool journaled) : Table(journaled, "PlaneCollection") {}
  unsigned Signature() const override { return 0x504c4e43; }
  int CreatePlaneOfFeature(tag_t part, tag_t feature, tag_t* plane) override {
    return Call("CreatePlane", [&]() -> int {
      const tag_t entity = FREC_ask_body_eid(feature);
      double origin[3], matrix[9];
      // Just the datum plane's present point and matrix are taken over, so the new plane holds no
      // reference to the feature.
      if (DPLANE_ask_point(entity, origin) != 0 || DPLANE_ask_matrix(entity, matrix) != 0) return SHAPES_ERR_not_dplane;
      *plane = PLANE_create_doubles(part, 1, origin, matrix);
      return *plane != NULL_TAG ? 0 : SHAPES_ERR_degenerate;
    });
  }
  int CreatePlane(tag_t part, const double origin[3], const double normal[3], int option, tag_t* plane) override {
    return Call("CreatePlane", [&]() -> int {
      double matrix[9];
      // Null pointers are ruled out before h099 derives the matrix from the normal.
      if (!origin || !normal || h099(normal, matrix) != 0) return SHAPES_ERR_degenerate;
      *plane = PLANE_create_doubles(part, option, origin, matrix);
      return *plane != NULL_TAG ? 0 : SHAPES_ERR_degenerate;
    });
  }
};

class PlaneTable final : public Table<Vorn::JAM::IPlane_Interface> {
 public:
  explicit PlaneTable(bool journaled) : Table(journaled, "IPlane") {}
  unsigned Signature() const override { return 0x49504c4e; }
  int IsReversed(tag_t plane, logical* reversed) override {
    return Call("IsReversed", [&]() -> int {
      // Needed because PLANE_ask_reversed answers false for a tag that is no plane.
      if (!PLANE_is_plane(plane)) return SHAPES_ERR_not_plane;
      *reversed = PLANE_ask_reversed(plane);
      return 0;
    });
  }
  int SetReversed(tag_t plane, logical reversed) override {
    return Call("SetReversed", [&] { return PLANE_set_reversed(plane, reversed); });
  }
  int Update(tag_t plane, int) override {
    return Call("Update", [&] { return PLANE_is_plane(plane) ? 0 : static_cast<int>(SHAPES_ERR_not_plane); });
  }
};

// The tables stand above the initializers that take their addresses, since objects in one source
// file are constructed in order of definition.
PlaneCollectionTable g_collection_journaled(true), g_collection(false);
PlaneTable g_plane_journaled(true), g_plane(false);
const Vorn::JAM::ClassInitializer g_collection_class("PlaneCollection", &g_collection_journaled, &g_collection);
const Vorn::JAM::ClassInitializer g_plane_class("IPlane", &g_plane_journaled, &g_plane);

}  // namespace
