// The "ScalarCollection" and "PointCollection" automation classes: scalars
// following an expression, and points of three scalars, absolute or in a
// coordinate system. The journaled tables record each call.

#include <cmath>

#include "automation_call.h"
#include "document/es.h"
#include "scribe/object_collections.h"
#include "shapes/entity.h"
#include "shapes/point.h"
#include "shapes/scalar.h"

namespace {

using shapes_automation::Table;

class ScalarCollectionTable final : public Table<Vorn::JAM::ScalarCollection_Interface> {
 public:
  explicit ScalarCollectionTable(bool journaled) : Table(journaled, "ScalarCollection") {}
  unsigned Signature() const override { return 0x5343414cu; }
  int CreateScalarExpression(tag_t expression, int option, int update_option, tag_t* scalar) override {
    return Call("CreateScalarExpression", [&]() -> int {
      if (!scalar) return SHAPES_ERR_null_argument;
      const tag_t made = SCALAR_create_exp(0, update_option, expression, option);
      if (!made) return SHAPES_ERR_bad_expression;
      *scalar = made;
      return 0;
    });
  }
  int CreateScalar(double value, int option, int update_option, tag_t* scalar) override {
    return Call("CreateScalar", [&]() -> int {
      if (!scalar) return SHAPES_ERR_null_argument;
      const tag_t made = SCALAR_create_double(0, update_option, value, option);
      if (!made) return std::isfinite(value) ? SHAPES_ERR_bad_value : SHAPES_ERR_not_finite;
      *scalar = made;
      return 0;
    });
  }
};

class PointCollectionTable final : public Table<Vorn::JAM::PointCollection_Interface> {
 public:
  explicit PointCollectionTable(bool journaled) : Table(journaled, "PointCollection") {}
  unsigned Signature() const override { return 0x504f494eu; }
  int CreatePoint(tag_t csys, tag_t x, tag_t y, tag_t z, int update_option, tag_t* point) override {
    return Call("CreatePoint", [&]() -> int {
      if (!point) return SHAPES_ERR_null_argument;
      const tag_t scalars[3] = {x, y, z};
      for (tag_t s : scalars)
        if (!SCALAR_is_scalar(s)) return SHAPES_ERR_not_scalar;
      const tag_t made = csys ? POINT_create_csys_3_scalars(0, update_option, csys, scalars)
                              : POINT_create_three_scalars(0, update_option, scalars);
      if (!made) return csys ? SHAPES_ERR_not_csys : SHAPES_ERR_degenerate;
      *point = made;
      return 0;
    });
  }
  int CreatePointOnCurve(tag_t curve, tag_t parameter, int update_option, tag_t* point) override {
    return Call("CreatePointOnCurve", [&]() -> int {
      return point ? Made(POINT_create_on_curve(0, update_option, curve, parameter), SHAPES_ERR_no_curve, point)
                   : SHAPES_ERR_null_argument;
    });
  }
  int CreatePointOnSurface(tag_t face, tag_t u, tag_t v, int update_option, tag_t* point) override {
    return Call("CreatePointOnSurface", [&]() -> int {
      return point ? Made(POINT_create_on_surf(0, update_option, face, u, v), SHAPES_ERR_no_surface, point)
                   : SHAPES_ERR_null_argument;
    });
  }
  int CreatePointAt(tag_t part, const double coordinates[3], tag_t* point) override {
    return Call("CreatePointAt", [&]() -> int {
      if (!point || !coordinates) return SHAPES_ERR_null_argument;
      if (!std::isfinite(coordinates[0]) || !std::isfinite(coordinates[1]) || !std::isfinite(coordinates[2]))
        return SHAPES_ERR_not_finite;
      tag_t made = 0;
      if (int code = ES_create_point_in_part(part, coordinates, &made)) return code;
      *point = made;
      return 0;
    });
  }

 private:
  static int Made(tag_t made, int failure, tag_t* point) {
    if (!made) return failure;
    *point = made;
    return 0;
  }
};

ScalarCollectionTable g_scalars_journaled(true), g_scalars(false);
PointCollectionTable g_points_journaled(true), g_points(false);
const Vorn::JAM::ClassInitializer g_scalars_class("ScalarCollection", &g_scalars_journaled, &g_scalars);
const Vorn::JAM::ClassInitializer g_points_class("PointCollection", &g_points_journaled, &g_points);

}  // namespace
