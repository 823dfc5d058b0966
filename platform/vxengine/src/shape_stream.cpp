// A full walk over an OCCT binary shape set (format version 4, written
// without meshes) before OCCT's own reader sees it. That reader trusts its
// input: indices into its tables, counts it allocates for and the words it
// reads into fixed buffers are not checked in a release build. So every
// table index is checked against the table, every count against the bytes
// left, every enumeration against its range, and the geometry against what
// its constructors demand; a record of any other kind is refused.
//
// Layout, as the writer lays it out (integers little-endian, reals IEEE 754):
//   "\nOpen CASCADE Topology V4, (c) Open Cascade\n"
//   "Locations <n>\n"   per location: 1 and a 3x4 matrix (12 reals), or 2 and
//                       (earlier location, power) pairs ended by 0
//   "Curve2ds <n>\n", "Curves <n>\n"      curve records
//   "Polygon3D 0\n", "PolygonOnTriangulations 0\n"
//   "Surfaces <n>\n"                      surface records
//   "Triangulations 0\n"
//   "\nTShapes <n>\n"   per shape: its type, its geometry, 7 flags, then its
//                       sub-shapes (orientation, n + 1 - index, location)
//                       ended by '*'

#include "shape_stream.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "numerics/vec3.h"

namespace vx {
namespace {

struct Refused {};
[[noreturn]] void refuse() { throw Refused{}; }

constexpr unsigned kMaxDegree = 25;  // of OCCT's Bezier and B-spline geometry
constexpr int kMaxNesting = 16;      // trimmed, offset, swept geometry on geometry
constexpr double kTiny = 1e-12;

// Shape types: compound 0, compsolid 1, solid 2, shell 3, face 4, wire 5,
// edge 6, vertex 7. Bit p of kParents[c] is set when a shape of type c may be
// put in one of type p.
constexpr unsigned kParents[8] = {
    1u << 0,
    1u << 0,
    1u << 0 | 1u << 1,
    1u << 0 | 1u << 2,
    1u << 0 | 1u << 3,
    1u << 0 | 1u << 4,
    1u << 0 | 1u << 2 | 1u << 5,
    1u << 0 | 1u << 2 | 1u << 4 | 1u << 6,
};

class Scan {
 public:
  Scan(const char* data, size_t size)
      : m_p(reinterpret_cast<const unsigned char*>(data)), m_end(m_p + size) {}

  size_t left() const { return static_cast<size_t>(m_end - m_p); }

  void literal(const char* text) {
    size_t n = std::strlen(text);
    if (left() < n || std::memcmp(m_p, text, n) != 0) refuse();
    m_p += n;
  }

  // "<word> <n>\n" with n in decimal, each of the n records at least
  // `minBytes` long.
  uint32_t counted(const char* word, size_t minBytes) {
    literal(word);
    literal(" ");
    uint64_t n = 0;
    int digits = 0;
    while (left() && *m_p >= '0' && *m_p <= '9' && digits < 10) {
      n = n * 10 + (*m_p++ - '0');
      ++digits;
    }
    literal("\n");
    if (digits == 0 || n > left() / minBytes) refuse();
    return static_cast<uint32_t>(n);
  }

  unsigned byte() {
    if (!left()) refuse();
    return *m_p++;
  }
  bool flag() {
    unsigned b = byte();
    if (b > 1) refuse();
    return b == 1;
  }
  unsigned u16() {
    unsigned lo = byte();
    return lo | byte() << 8;
  }
  int32_t i32() {
    if (left() < 4) refuse();
    uint32_t v = m_p[0] | m_p[1] << 8 | m_p[2] << 16 | static_cast<uint32_t>(m_p[3]) << 24;
    m_p += 4;
    return static_cast<int32_t>(v);
  }
  // An index into a table of n entries, from 1 (from 0 when `none` is allowed).
  int32_t index(int32_t n, bool none = false) {
    int32_t i = i32();
    if (i < (none ? 0 : 1) || i > n) refuse();
    return i;
  }
  double real() {
    if (left() < 8) refuse();
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(m_p[i]) << (8 * i);
    m_p += 8;
    double d;
    std::memcpy(&d, &v, sizeof d);
    // OCCT writes its infinity (2e100) for unbounded ranges; no other real
    // lies beyond kLargestStoredReal.
    if (!std::isfinite(d) || (std::fabs(d) > kLargestStoredReal && std::fabs(d) != 2e100)) refuse();
    // Nor does it write a subnormal: one is damage, and the geometry
    // algorithms fail on it half way.
    if (std::fpclassify(d) == FP_SUBNORMAL) refuse();
    return d;
  }
  void reals(int n) {
    for (int i = 0; i < n; ++i) real();
  }
  double positive_or_zero() {
    double d = real();
    if (d < 0) refuse();
    return d;
  }
  // Room for n records of `bytes` each, before anything is made for them.
  void room(uint64_t n, uint64_t bytes) {
    if (bytes && n > left() / bytes) refuse();
  }

 private:
  const unsigned char* m_p;
  const unsigned char* m_end;
};

Vorn::Math::Vector3 vector3(Scan& s) {
  Vorn::Math::Vector3 v{s.real(), s.real(), s.real()};
  return v;
}

void direction3(Scan& s) {
  if (Vorn::Math::length(vector3(s)) < kTiny) refuse();
}

// Location, main direction, x and y directions: the main and x directions
// must make a frame.
void axes3(Scan& s) {
  vector3(s);
  const Vorn::Math::Vector3 main = vector3(s), x = vector3(s);
  vector3(s);
  const double lm = Vorn::Math::length(main), lx = Vorn::Math::length(x);
  if (lm < kTiny || lx < kTiny || Vorn::Math::length(Vorn::Math::cross(main, x)) < kTiny * lm * lx) refuse();
}

void direction2(Scan& s) {
  double x = s.real(), y = s.real();
  if (std::hypot(x, y) < kTiny) refuse();
}

void axes2(Scan& s) {
  s.reals(2);
  double xx = s.real(), xy = s.real(), yx = s.real(), yy = s.real();
  if (std::hypot(xx, xy) < kTiny || std::hypot(yx, yy) < kTiny || std::fabs(xx * yy - xy * yx) < kTiny) refuse();
}

void weights(Scan& s, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i)
    if (s.real() <= kTiny) refuse();
}

// Poles of `dim` reals each, with a weight after each when rational.
void poles(Scan& s, uint64_t n, int dim, bool rational) {
  s.room(n, 8u * static_cast<unsigned>(dim + (rational ? 1 : 0)));
  for (uint64_t i = 0; i < n; ++i) {
    s.reals(dim);
    if (rational) weights(s, 1);
  }
}

// Knots (increasing) with their multiplicities; answers the number of poles
// they give, which is what OCCT's B-spline constructors check.
uint64_t knots(Scan& s, int32_t count, unsigned degree, bool periodic) {
  if (count < 2) refuse();
  s.room(static_cast<uint64_t>(count), 12);
  double previous = 0;
  uint64_t sum = 0;
  int32_t first = 0, last = 0;
  for (int32_t i = 0; i < count; ++i) {
    double k = s.real();
    int32_t m = s.i32();
    if (i > 0 && k - previous <= 1e-300 + 2.3e-16 * std::fabs(previous)) refuse();
    previous = k;
    if (m < 1 || static_cast<unsigned>(m) > degree + 1) refuse();
    if (i > 0 && i < count - 1 && static_cast<unsigned>(m) > degree) refuse();
    if (i == 0) first = m;
    if (i == count - 1) last = m;
    sum += static_cast<uint64_t>(m);
  }
  if (periodic) {
    if (first != last || static_cast<unsigned>(first) > degree) refuse();
    return sum - static_cast<uint64_t>(last);
  }
  return sum - degree - 1;
}

unsigned degree(Scan& s) {
  unsigned d = s.u16();
  if (d < 1 || d > kMaxDegree) refuse();
  return d;
}

void bspline_curve(Scan& s, int dim) {
  bool rational = s.flag(), periodic = s.flag();
  unsigned d = degree(s);
  int32_t n = s.i32(), nk = s.i32();
  if (n < 2) refuse();
  poles(s, static_cast<uint64_t>(n), dim, rational);
  if (knots(s, nk, d, periodic) != static_cast<uint64_t>(n)) refuse();
}

void bezier_curve(Scan& s, int dim) {
  bool rational = s.flag();
  poles(s, degree(s) + 1u, dim, rational);
}

void trim(Scan& s) {
  double u1 = s.real(), u2 = s.real();
  if (!(u1 < u2)) refuse();
}

void curve2d(Scan& s, int depth) {
  if (depth > kMaxNesting) refuse();
  switch (s.byte()) {
    case 1:  // line: point, direction
      s.reals(2);
      direction2(s);
      return;
    case 2:  // circle: axes, radius
      axes2(s);
      s.positive_or_zero();
      return;
    case 3: {  // ellipse: axes, major and minor radius
      axes2(s);
      double major = s.positive_or_zero(), minor = s.positive_or_zero();
      if (minor > major) refuse();
      return;
    }
    case 5:  // hyperbola: axes, major and minor radius
      axes2(s);
      s.positive_or_zero();
      s.positive_or_zero();
      return;
    case 4:  // parabola: axes, focal length
      axes2(s);
      s.positive_or_zero();
      return;
    case 6: bezier_curve(s, 2); return;
    case 7: bspline_curve(s, 2); return;
    case 8:  // trimmed: parameters, basis
      trim(s);
      curve2d(s, depth + 1);
      return;
    case 9:  // offset: distance, basis
      s.real();
      curve2d(s, depth + 1);
      return;
    default: refuse();
  }
}

void curve3d(Scan& s, int depth) {
  if (depth > kMaxNesting) refuse();
  switch (s.byte()) {
    case 1:  // line: point, direction
      vector3(s);
      direction3(s);
      return;
    case 2:  // circle: axes, radius
      axes3(s);
      s.positive_or_zero();
      return;
    case 3: {  // ellipse
      axes3(s);
      double major = s.positive_or_zero(), minor = s.positive_or_zero();
      if (minor > major) refuse();
      return;
    }
    case 5:  // hyperbola
      axes3(s);
      s.positive_or_zero();
      s.positive_or_zero();
      return;
    case 4:  // parabola
      axes3(s);
      s.positive_or_zero();
      return;
    case 6: bezier_curve(s, 3); return;
    case 7: bspline_curve(s, 3); return;
    case 8:
      trim(s);
      curve3d(s, depth + 1);
      return;
    case 9:  // offset: distance, reference direction, basis
      s.real();
      direction3(s);
      curve3d(s, depth + 1);
      return;
    default: refuse();
  }
}

void surface(Scan& s, int depth) {
  if (depth > kMaxNesting) refuse();
  switch (s.byte()) {
    case 1: axes3(s); return;  // plane
    case 2:                    // cylinder: axes, radius
    case 4:                    // sphere
      axes3(s);
      s.positive_or_zero();
      return;
    case 3: {  // cone: axes, radius, semi-angle
      axes3(s);
      s.positive_or_zero();
      double angle = std::fabs(s.real());
      if (angle < kTiny || angle > M_PI / 2 - kTiny) refuse();
      return;
    }
    case 5:  // torus: axes, major and minor radius
      axes3(s);
      s.positive_or_zero();
      s.positive_or_zero();
      return;
    case 6:  // extrusion: direction, basis curve
      direction3(s);
      curve3d(s, depth + 1);
      return;
    case 7:  // revolution: axis point and direction, basis curve
      vector3(s);
      direction3(s);
      curve3d(s, depth + 1);
      return;
    case 8: {  // Bezier
      bool ur = s.flag(), vr = s.flag();
      unsigned ud = degree(s), vd = degree(s);
      poles(s, static_cast<uint64_t>(ud + 1) * (vd + 1), 3, ur || vr);
      return;
    }
    case 9: {  // B-spline
      bool ur = s.flag(), vr = s.flag(), up = s.flag(), vp = s.flag();
      unsigned ud = degree(s), vd = degree(s);
      int32_t nu = s.i32(), nv = s.i32(), nuk = s.i32(), nvk = s.i32();
      if (nu < 2 || nv < 2) refuse();
      poles(s, static_cast<uint64_t>(nu) * static_cast<uint64_t>(nv), 3, ur || vr);
      if (knots(s, nuk, ud, up) != static_cast<uint64_t>(nu)) refuse();
      if (knots(s, nvk, vd, vp) != static_cast<uint64_t>(nv)) refuse();
      return;
    }
    case 10:  // trimmed: u1, u2, v1, v2, basis
      trim(s);
      trim(s);
      surface(s, depth + 1);
      return;
    case 11:  // offset: distance, basis
      s.real();
      surface(s, depth + 1);
      return;
    default: refuse();
  }
}

struct Tables {
  int32_t locations = 0, curves2d = 0, curves = 0, surfaces = 0;
};

void locations(Scan& s, Tables& t) {
  t.locations = static_cast<int32_t>(s.counted("Locations", 5));
  for (int32_t i = 1; i <= t.locations; ++i) {
    unsigned kind = s.byte();
    if (kind == 1) {
      double m[12];
      for (double& v : m) v = s.real();
      double det = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
                   m[2] * (m[4] * m[9] - m[5] * m[8]);
      if (std::fabs(det) < kTiny) refuse();
    } else if (kind == 2) {
      // A product of earlier locations, each to a power.
      for (int32_t l = s.i32(); l != 0; l = s.i32()) {
        if (l < 1 || l >= i) refuse();
        int32_t power = s.i32();
        if (power < -(1 << 16) || power > (1 << 16)) refuse();
      }
    } else {
      refuse();
    }
  }
}

void vertex(Scan& s, const Tables& t) {
  s.positive_or_zero();  // tolerance
  s.reals(3);
  for (unsigned kind = s.byte(); kind != 0; kind = s.byte()) {
    switch (kind) {
      case 1:  // on a curve: parameter, curve
        s.real();
        s.index(t.curves);
        break;
      case 2:  // on a curve on a surface: parameter, curve, surface
        s.real();
        s.index(t.curves2d);
        s.index(t.surfaces);
        break;
      case 3:  // on a surface: u, v, surface
        s.reals(2);
        s.index(t.surfaces);
        break;
      default: refuse();
    }
    s.index(t.locations, true);
  }
}

void continuity(Scan& s) {
  if (s.byte() > 6) refuse();  // C0 ... CN
}

void edge(Scan& s, const Tables& t) {
  s.positive_or_zero();  // tolerance
  s.flag();              // same parameter
  s.flag();              // same range
  s.flag();              // degenerated
  for (unsigned kind = s.byte(); kind != 0; kind = s.byte()) {
    switch (kind) {
      case 1:  // 3-D curve, location, range
        s.index(t.curves);
        s.index(t.locations, true);
        s.reals(2);
        break;
      case 2:  // curve on a surface
      case 3:  // both curves on a closed surface, and their continuity
        s.index(t.curves2d);
        if (kind == 3) {
          s.index(t.curves2d);
          continuity(s);
        }
        s.index(t.surfaces);
        s.index(t.locations, true);
        s.reals(2);
        break;
      case 4:  // regularity between two surfaces
        continuity(s);
        s.index(t.surfaces);
        s.index(t.locations, true);
        s.index(t.surfaces);
        s.index(t.locations, true);
        break;
      default: refuse();  // meshes
    }
  }
}

void face(Scan& s, const Tables& t) {
  s.flag();              // natural restriction
  s.positive_or_zero();  // tolerance
  s.index(t.surfaces);
  s.index(t.locations, true);
  if (s.byte() != 0) refuse();  // a mesh
}

void shapes(Scan& s, const Tables& t) {
  s.literal("\n");
  const int32_t n = static_cast<int32_t>(s.counted("TShapes", 9));
  std::vector<unsigned char> types;
  types.reserve(static_cast<size_t>(n));
  for (int32_t i = 1; i <= n; ++i) {
    unsigned type = s.byte();
    switch (type) {
      case 4: face(s, t); break;
      case 6: edge(s, t); break;
      case 7: vertex(s, t); break;
      default:
        if (type > 7) refuse();
        break;
    }
    for (int f = 0; f < 7; ++f) s.flag();
    for (unsigned orientation = s.byte(); orientation != '*'; orientation = s.byte()) {
      if (orientation > 3) refuse();
      // Sub-shapes come before the shapes made of them; n + 1 - index is stored.
      int32_t back = s.i32();
      if (back <= n - (i - 1) || back > n) refuse();
      unsigned sub = types[static_cast<size_t>(n - back)];
      if (!(kParents[sub] & (1u << type))) refuse();
      s.index(t.locations, true);
    }
    types.push_back(static_cast<unsigned char>(type));
  }
}

}  // namespace

bool shape_stream_is_sound(const char* data, size_t size) {
  try {
    Scan s(data, size);
    Tables t;
    s.literal("\nOpen CASCADE Topology V4, (c) Open Cascade\n");
    locations(s, t);
    t.curves2d = static_cast<int32_t>(s.counted("Curve2ds", 33));
    for (int32_t i = 0; i < t.curves2d; ++i) curve2d(s, 0);
    t.curves = static_cast<int32_t>(s.counted("Curves", 49));
    for (int32_t i = 0; i < t.curves; ++i) curve3d(s, 0);
    if (s.counted("Polygon3D", 1) != 0 || s.counted("PolygonOnTriangulations", 1) != 0) return false;
    t.surfaces = static_cast<int32_t>(s.counted("Surfaces", 97));
    for (int32_t i = 0; i < t.surfaces; ++i) surface(s, 0);
    if (s.counted("Triangulations", 1) != 0) return false;
    shapes(s, t);
    return s.left() == 0;
  } catch (const Refused&) {  // the reader's own refusal of a malformed stream
    return false;
  }
}

}  // namespace vx
