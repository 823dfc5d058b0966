// Automation classes of transforms and coordinate systems:
// "XformCollection" makes fixed xforms from a frame, "CoordinateSystemCollection"
// coordinate systems that follow an xform. The journaled tables record each
// call.

#include "automation_call.h"
#include "foundry/om.h"
#include "scribe/interfaces.h"
#include "scribe/sketch_object_interfaces.h"
#include "shapes/dirr.h"
#include "shapes/csystem.h"
#include "shapes/entity.h"
#include "shapes/xform.h"
#include "shapes/xform_placements.h"

namespace {

using shapes_automation::Table;

// Offers the creation of transforms and coordinate systems to automation callers through two
// tables of methods. Each creating method runs its body inside Call under its own name, checks the
// output pointer, calls the matching C function and turns a zero tag into an error code. The
// output tag is written on success alone. Both tables exist in a journaled and a plain instance,
// which are registered together under one class name.
class XformCollectionTable final : public Table<Vorn::JAM::XformCollectionPlacement_Interface> {
 public:
  explicit XformCollectionTable(bool journaled) : Table(journaled, "XformCollection") {}
  unsigned Signature() const override { return 0x58464d43; }
  int CreateXform(tag_t part, const double origin[3], const double matrix[9], int option, double scale,
                  tag_t* xform) override {
    return Call("CreateXform", [&]() -> int {
      if (!origin || !matrix || !xform) return SHAPES_ERR_null_argument;
      const Vorn::Math::Orientation axes = Vorn::Math::Orientation::of(matrix);
      // Takes just the X and Y axes from the matrix; Z follows from them, so a left-handed matrix
      // comes out right-handed.
      const tag_t made = XFORM_create_doubles(part, option, origin, axes.x(), axes.y(), scale);
      // The creator returns no reason, so a bad scale or a non-finite origin is reported as
      // degenerate too.
      if (!made) return SHAPES_ERR_degenerate;
      *xform = made;
      return 0;
    });
  }
  // Builds a transform that follows csys by way of an offset definition whose moving transform has
  // identity axes, zero origin and the requested scale. The scale therefore reaches the result
  // through that helper, not through the scale argument, which is passed as 0.
  int CreateXformAtCsys(tag_t part, tag_t csys, int option, double scale, tag_t* xform) override {
    return Call("CreateXformAtCsys", [&]() -> int {
      if (!xform) return SHAPES_ERR_null_argument;
      const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
      const tag_t identity = XFORM_create_doubles(part, option, origin, x, y, scale);
      if (!identity) return SHAPES_ERR_degenerate;
      const tag_t none[3] = {0, 0, 0};
      const tag_t made = XFORM_create_offset_xform(part, option, csys, 0, 0, none, 0, 0, identity);
      if (!made) {
        // The helper transform is of no use without the offset that refers to it, so it is deleted
        // here. On success it must live on, because the definition keeps its tag as an input.
        OM_delete_object(TAG_ask_pointer_of_tag(identity));
        return SHAPES_ERR_not_csys;
      }
      *xform = made;
      return 0;
    });
  }
  int CreateXformOnPlane(tag_t part, tag_t plane, tag_t x_direction, tag_t point, int option, double,
                         logical, logical reversed, tag_t* xform) override {
    return Call("CreateXformOnPlane", [&]() -> int {
      if (!xform) return SHAPES_ERR_null_argument;
      // The plane's normal becomes a direction object of its own, flipped on request, and serves
      // as the Z direction.
      const tag_t normal = DIRR_create_plane(part, option, plane, reversed);
      const tag_t made = normal ? XFORM_point_directions_create(part, option, plane, point, x_direction, normal) : 0;
      if (!made) {
        // Only the direction created above is deleted; the plane, point and X direction belong to
        // the caller.
        if (normal) OM_delete_object(TAG_ask_pointer_of_tag(normal));
        return SHAPES_ERR_degenerate;
      }
      *xform = made;
      return 0;
    });
  }
  int CreateXformFromPointDirections(tag_t part, tag_t point, tag_t x_direction, tag_t z_direction, int option,
                                     double, tag_t* xform) override {
    return Call("CreateXformFromPointDirections", [&]() -> int {
      if (!xform) return SHAPES_ERR_null_argument;
      // Passes 0 for the plane, unlike CreateXformOnPlane, so that point and directions alone
      // define the result.
      const tag_t made = XFORM_point_directions_create(part, option, 0, point, x_direction, z_direction);
      if (!made) return SHAPES_ERR_degenerate;
      *xform = made;
      return 0;
    });
  }
};

class CoordinateSystemCollectionTable final : public Table<Vorn::JAM::CoordinateSystemCollection_Interface> {
 public:
  explicit CoordinateSystemCollectionTable(bool journaled) : Table(journaled, "CoordinateSystemCollection") {}
  unsigned Signature() const override { return 0x43535943; }
  int CreateCoordinateSystem(tag_t part, tag_t xform, int option, tag_t* csys) override {
    return Call("CreateCoordinateSystem", [&]() -> int {
      if (!csys) return SHAPES_ERR_null_argument;
      // Tested separately so that a wrong tag can be told apart from a failed creation.
      if (!XFORM_is_xform(xform)) return SHAPES_ERR_not_xform;
      const tag_t made = CSYSTEM_xform_create(part, option, xform);
      if (!made) return SHAPES_ERR_degenerate;
      *csys = made;
      return 0;
    });
  }
};

// Defined before the initializers below, which take their addresses: objects in one source file
// are constructed in order of definition.
XformCollectionTable g_xforms_journaled(true), g_xforms(false);
CoordinateSystemCollectionTable g_systems_journaled(true), g_systems(false);
const Vorn::JAM::ClassInitializer g_xforms_class("XformCollection", &g_xforms_journaled, &g_xforms);
const Vorn::JAM::ClassInitializer g_systems_class("CoordinateSystemCollection", &g_systems_journaled, &g_systems);

}  // namespace
