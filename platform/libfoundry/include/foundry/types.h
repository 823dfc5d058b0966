#pragma once
// Basic types shared by every layer: tags, logicals, points.

#include <cstddef>
#include <cstdint>

typedef unsigned int tag_t;   // object-manager tag or kernel tag; 0 is none
#define NULL_TAG 0u
typedef bool logical;

namespace Vorn {
namespace Math {
struct Point3 {
  double x = 0.0, y = 0.0, z = 0.0;
};
struct Vector3 {
  double x = 0.0, y = 0.0, z = 0.0;
};
struct Point2 {
  double x = 0.0, y = 0.0;
};
struct Vector2 {
  double x = 0.0, y = 0.0;
};
}  // namespace Math
}  // namespace Vorn
