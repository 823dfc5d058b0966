// The solve of a constraint system: residuals of the constraints over the
// free geometry and the contact parameters, minimised by damped
// Gauss-Newton steps that change the geometry as little as possible, from
// the closed-form answer where the system has one.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "cs2_store.h"
#include "numerics/dense.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"

namespace Vorn {
namespace Drafter {

namespace {

double Norm2(const double* a) { return std::sqrt(Math::dot2(a, a)); }

// A short list kept in place up to N entries, on the heap beyond.
template <class T, size_t N>
class Small {
 public:
  Small() = default;
  Small(const Small&) = delete;
  Small& operator=(const Small&) = delete;
  void push_back(const T& v) {
    if (size_ == cap_) Grow();
    data_[size_++] = v;
  }
  void assign(size_t n, const T& v) {
    while (cap_ < n) Grow();
    for (size_t i = 0; i < n; ++i) data_[i] = v;
    size_ = n;
  }
  size_t size() const { return size_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }

 private:
  void Grow() {
    std::unique_ptr<T[]> bigger(new T[2 * cap_]);
    std::copy(data_, data_ + size_, bigger.get());
    heap_ = std::move(bigger);
    data_ = heap_.get();
    cap_ *= 2;
  }
  T inline_[N] = {};
  std::unique_ptr<T[]> heap_;
  T* data_ = inline_;
  size_t size_ = 0, cap_ = N;
};

// A vector of doubles over storage the solve hands out: sized within its
// room, swapped by exchanging storage.
class Buf {
 public:
  void Bind(double* storage, size_t room) { data_ = storage, room_ = room, size_ = 0; }
  size_t size() const { return size_; }
  double& operator[](size_t i) { return data_[i]; }
  const double& operator[](size_t i) const { return data_[i]; }
  double* data() { return data_; }
  const double* data() const { return data_; }
  const double* begin() const { return data_; }
  const double* end() const { return data_ + size_; }
  void clear() { size_ = 0; }
  void push_back(double v) { data_[size_++] = v; }
  void append(const double* from, size_t n) {
    std::copy(from, from + n, data_ + size_);
    size_ += n;
  }
  void assign(size_t n, double v) {
    std::fill(data_, data_ + n, v);
    size_ = n;
  }
  void copy_from(const Buf& o) {
    std::copy(o.data_, o.data_ + o.size_, data_);
    size_ = o.size_;
  }
  void swap(Buf& o) {
    std::swap(data_, o.data_);
    std::swap(room_, o.room_);
    std::swap(size_, o.size_);
  }

 private:
  double* data_ = nullptr;
  size_t room_ = 0, size_ = 0;
};

// The unknowns: free geometry first (point 2, line 4, arc 5), then one
// contact parameter per constraint that needs one.
struct Layout {
  Small<int, 8> geomOffset;  // -1 for fixed geometry
  Small<int, 16> conOffset;  // -1 without contact parameter
  int size = 0;
};

int Width(const Shape& g) {
  switch (g.kind) {
    case Kind::point: return 2;
    case Kind::line: return 4;
    case Kind::arc: return 5;
    default: return 0;
  }
}

void Load(const Shape& g, double* x) {
  switch (g.kind) {
    case Kind::point: x[0] = g.p[0], x[1] = g.p[1]; break;
    case Kind::line: x[0] = g.a[0], x[1] = g.a[1], x[2] = g.b[0], x[3] = g.b[1]; break;
    case Kind::arc: x[0] = g.c[0], x[1] = g.c[1], x[2] = g.r, x[3] = g.ts, x[4] = g.te; break;
    default: break;
  }
}

void Store(Shape& g, const double* x) {
  switch (g.kind) {
    case Kind::point: g.p[0] = x[0], g.p[1] = x[1]; break;
    case Kind::line: g.a[0] = x[0], g.a[1] = x[1], g.b[0] = x[2], g.b[1] = x[3]; break;
    case Kind::arc: g.c[0] = x[0], g.c[1] = x[1], g.r = x[2], g.ts = x[3], g.te = x[4]; break;
    default: break;
  }
}

// A geometry as it stands for x (free ones read from x).
Shape Current(const System& s, const Layout& l, int i, const Buf& x) {
  Shape g = s.geoms[i];
  if (l.geomOffset[i] >= 0) Store(g, &x[l.geomOffset[i]]);
  return g;
}

// Point and derivative of a fixed curve at parameter t: lines and arcs
// are taken whole (unbounded, full circle), other curves within their range.
void CurveAt(const System& s, const Shape& g, double t, double P[2], double D[2]) {
  switch (g.kind) {
    case Kind::line:
      P[0] = g.a[0] + t * (g.b[0] - g.a[0]), P[1] = g.a[1] + t * (g.b[1] - g.a[1]);
      D[0] = g.b[0] - g.a[0], D[1] = g.b[1] - g.a[1];
      return;
    case Kind::arc:
      P[0] = g.c[0] + g.r * std::cos(t), P[1] = g.c[1] + g.r * std::sin(t);
      D[0] = -g.r * std::sin(t), D[1] = g.r * std::cos(t);
      return;
    case Kind::curve: {
      double u = std::clamp(t, g.range[0], g.range[1]);
      double e[6];
      evcrve(g.record, 1, u, e);
      ToFrame(s.frame, e, P);
      const double* f = &s.frame.x[0];
      D[0] = e[3] * f[0] + e[4] * f[1] + e[5] * f[2];
      D[1] = e[3] * s.frame.y[0] + e[4] * s.frame.y[1] + e[5] * s.frame.y[2];
      return;
    }
    default:
      P[0] = g.p[0], P[1] = g.p[1], D[0] = D[1] = 0.0;
  }
}

// The parameter of the fixed curve nearest a 2D point.
double NearestParameter(const System& s, const Shape& g, const double q[2]) {
  switch (g.kind) {
    case Kind::line: {
      const double d[2] = {g.b[0] - g.a[0], g.b[1] - g.a[1]};
      const double w[2] = {q[0] - g.a[0], q[1] - g.a[1]};
      const double dd = Math::dot2(d, d);
      return dd > 0.0 ? Math::dot2(w, d) / dd : 0.0;
    }
    case Kind::arc: return std::atan2(q[1] - g.c[1], q[0] - g.c[0]);
    case Kind::curve: {
      double p[3], t = 0.0, foot[3];
      ToModel(s.frame, q, p);
      EVC_ask_closest_point(g.record, p, 1, &t, foot);
      return t;
    }
    default: return 0.0;
  }
}

// A constraint argument: a vertex of a geometry, or a geometry.
struct Side {
  int geom = -1;
  int vertex = -1;  // -1: the geometry itself
};

Side SideOf(System& s, tag_t t) {
  Side side;
  if (const Vertex* v = VertexOf(t)) {
    for (size_t i = 0; i < s.geoms.size(); ++i)
      if (s.geoms[i].entity == v->geom) side.geom = static_cast<int>(i), side.vertex = v->index;
    return side;
  }
  for (size_t i = 0; i < s.geoms.size(); ++i)
    if (s.geoms[i].entity == t) side.geom = static_cast<int>(i);
  if (side.geom >= 0 && s.geoms[side.geom].kind == Kind::point) side.vertex = 0;
  return side;
}

bool PointLike(const Side& side) { return side.vertex >= 0; }

struct Problem {
  System& s;
  Layout layout;
  Small<Side, 16> a, b;  // per constraint
  bool drag = false;
  // Residuals per constraint as the last All counted them: a constraint
  // gives as many for any x.
  mutable Small<int, 16> counts;
  mutable struct {
    int geom = -1;
    double t = 0.0, P[2] = {}, D[2] = {};
    double norm = -1.0;  // |D| once asked; -1 before
  } last;

  explicit Problem(System& system) : s(system) {
    int n = 0;
    for (const Geom& g : s.geoms) {
      layout.geomOffset.push_back(g.fixed ? -1 : n);
      if (!g.fixed) n += Width(g);
    }
    for (Con& c : s.cons) {
      a.push_back(SideOf(s, c.a));
      b.push_back(SideOf(s, c.b));
      c.hasS = NeedsParameter(c, a.back(), b.back());
      layout.conOffset.push_back(c.hasS ? n : -1);
      if (c.hasS) ++n;
    }
    layout.size = n;
  }

  bool FreeGeom(int i) const { return i >= 0 && !s.geoms[i].fixed; }

  bool NeedsParameter(const Con& c, const Side& sa, const Side& sb) const {
    if (c.type == CS2_CON_tangent) return true;
    if (c.type != CS2_CON_coincident) return false;
    // A point against a fixed curve slides along it.
    if (PointLike(sa) && !PointLike(sb) && sb.geom >= 0 && !FreeGeom(sb.geom)) return true;
    if (PointLike(sb) && !PointLike(sa) && sa.geom >= 0 && !FreeGeom(sa.geom)) return true;
    return false;
  }

  // CurveAt for geometry i as it stands, g, and |D| when norm is asked. A
  // fixed geometry keeps the last answer for the same parameter:
  // differencing along the other unknowns of a constraint asks for it again
  // and again.
  void At(int i, const Shape& g, double t, double P[2], double D[2], double* norm = nullptr) const {
    if (FreeGeom(i)) {
      CurveAt(s, g, t, P, D);
      if (norm) *norm = Norm2(D);
      return;
    }
    if (last.geom != i || std::memcmp(&last.t, &t, sizeof t) != 0) {
      CurveAt(s, g, t, last.P, last.D);
      last.geom = i, last.t = t, last.norm = -1.0;
    }
    P[0] = last.P[0], P[1] = last.P[1], D[0] = last.D[0], D[1] = last.D[1];
    if (norm) {
      if (last.norm < 0.0) last.norm = Norm2(last.D);
      *norm = last.norm;
    }
  }

  void PointOf(const Buf& x, const Side& side, double P[2]) const {
    const Shape g = Current(s, layout, side.geom, x);
    VertexPoint(g, side.vertex, P);
  }

  // The directions of the two lines of a parallel or angle constraint, their
  // lengths, and the cosine and sine of the angle asked between them.
  struct Turn {
    double dO[2], dC[2];
    double nO, nC, n;
    double cs = 1.0, sn = 0.0;
    double Residual() const { return (Math::cross2(dO, dC) * cs - Math::dot2(dO, dC) * sn) / n; }
  };

  Turn TurnOf(const Buf& x, const Con& c, const Side& sa, const Side& sb) const {
    const Shape o = Current(s, layout, sa.geom, x);
    const Shape g = Current(s, layout, sb.geom, x);
    Turn t;
    t.dO[0] = o.b[0] - o.a[0], t.dO[1] = o.b[1] - o.a[1];
    t.dC[0] = g.b[0] - g.a[0], t.dC[1] = g.b[1] - g.a[1];
    t.nO = Norm2(t.dO), t.nC = Norm2(t.dC), t.n = t.nO * t.nC;
    if (c.type == CS2_CON_angle) {
      const double angle = c.value * M_PI / 180.0;
      t.cs = std::cos(angle), t.sn = std::sin(angle);
    }
    return t;
  }

  // Residuals of one constraint into out (at most 3); their count.
  int Residuals(const Buf& x, size_t k, double* out) const {
    const Con& c = s.cons[k];
    const Side& sa = a[k];
    const Side& sb = b[k];
    if (sa.geom < 0 || (c.type != CS2_CON_radius && c.type != CS2_CON_diameter && sb.geom < 0)) return 0;
    const double t = c.hasS ? x[layout.conOffset[k]] : 0.0;
    int count = 0;
    switch (c.type) {
      case CS2_CON_fixed:
        return count;
      case CS2_CON_coincident: {
        if (PointLike(sa) && PointLike(sb)) {
          double P[2], Q[2];
          PointOf(x, sa, P);
          PointOf(x, sb, Q);
          out[count++] = P[0] - Q[0];
          out[count++] = P[1] - Q[1];
          return count;
        }
        const Side& pt = PointLike(sa) ? sa : sb;
        const Side& cv = PointLike(sa) ? sb : sa;
        double P[2];
        PointOf(x, pt, P);
        const Shape g = Current(s, layout, cv.geom, x);
        if (!FreeGeom(cv.geom)) {
          double O[2], D[2];
          At(cv.geom, g, t, O, D);
          out[count++] = P[0] - O[0];
          out[count++] = P[1] - O[1];
        } else if (g.kind == Kind::line) {
          const double d[2] = {g.b[0] - g.a[0], g.b[1] - g.a[1]};
          const double w[2] = {P[0] - g.a[0], P[1] - g.a[1]};
          const double n = Norm2(d);
          out[count++] = n > 0.0 ? Math::cross2(d, w) / n : Norm2(w);
        } else if (g.kind == Kind::arc) {
          const double w[2] = {P[0] - g.c[0], P[1] - g.c[1]};
          out[count++] = Norm2(w) - g.r;
        }
        return count;
      }
      case CS2_CON_tangent: {
        const Shape curve = Current(s, layout, sa.geom, x);
        const Shape object = Current(s, layout, sb.geom, x);
        double O[2], D[2], nd;
        At(sb.geom, object, t, O, D, &nd);
        if (curve.kind == Kind::line) {
          const double d[2] = {curve.b[0] - curve.a[0], curve.b[1] - curve.a[1]};
          const double n = Norm2(d);
          if (c.bound >= 0) {
            double V[2];
            VertexPoint(curve, c.bound, V);
            out[count++] = V[0] - O[0];
            out[count++] = V[1] - O[1];
          } else {
            const double w[2] = {O[0] - curve.a[0], O[1] - curve.a[1]};
            out[count++] = n > 0.0 ? Math::cross2(d, w) / n : Norm2(w);
          }
          out[count++] = n > 0.0 && nd > 0.0 ? Math::cross2(d, D) / (n * nd) : 0.0;
        } else if (curve.kind == Kind::arc) {
          if (c.bound >= 0) {
            double V[2];
            VertexPoint(curve, c.bound, V);
            out[count++] = V[0] - O[0];
            out[count++] = V[1] - O[1];
            const double w[2] = {V[0] - curve.c[0], V[1] - curve.c[1]};
            out[count++] = nd > 0.0 && curve.r != 0.0 ? Math::dot2(w, D) / (std::fabs(curve.r) * nd) : 0.0;
          } else {
            const double w[2] = {O[0] - curve.c[0], O[1] - curve.c[1]};
            const double nw = Norm2(w);
            out[count++] = nw - curve.r;
            out[count++] = nw > 0.0 && nd > 0.0 ? Math::dot2(w, D) / (nw * nd) : 0.0;
          }
        }
        return count;
      }
      case CS2_CON_radius:
      case CS2_CON_diameter: {
        const Shape g = Current(s, layout, sa.geom, x);
        out[count++] = (c.type == CS2_CON_diameter ? 2.0 : 1.0) * g.r - c.value;
        return count;
      }
      case CS2_CON_parallel:
      case CS2_CON_angle: {
        const Turn t = TurnOf(x, c, sa, sb);
        out[count++] = t.n > 0.0 ? t.Residual() : 0.0;
        return count;
      }
      default:
        return count;
    }
  }

  // The derivatives of constraint k's residuals (rows from row on, of an
  // m x n Jacobian J zeroed before) in closed form, for the residuals above
  // over points, lines and arcs; false for what only differences give (a
  // free object of a tangent, other curves), leaving J as it was.
  bool Derivatives(const Buf& x, size_t k, size_t row, size_t n, Buf& J) const {
    const Con& c = s.cons[k];
    const Side& sa = a[k];
    const Side& sb = b[k];
    if (sa.geom < 0 || (c.type != CS2_CON_radius && c.type != CS2_CON_diameter && sb.geom < 0)) return true;
    auto at = [&](size_t r, int column) -> double& { return J[(row + r) * n + column]; };
    // Adds g . dV/du to row r for every unknown u of vertex side.vertex of
    // the geometry of side (nothing for fixed geometry).
    auto vertex = [&](size_t r, const Side& side, double gx, double gy) {
      if (!FreeGeom(side.geom)) return;
      const Geom& g = s.geoms[side.geom];
      const int off = layout.geomOffset[side.geom];
      switch (g.kind) {
        case Kind::point:
          at(r, off) += gx, at(r, off + 1) += gy;
          return;
        case Kind::line: {
          const int o = off + (side.vertex == 1 ? 2 : 0);
          at(r, o) += gx, at(r, o + 1) += gy;
          return;
        }
        case Kind::arc: {
          at(r, off) += gx, at(r, off + 1) += gy;
          if (side.vertex <= 0) return;
          const int ao = off + (side.vertex == 1 ? 3 : 4);
          const double t = x[ao], R = x[off + 2];
          const double ct = std::cos(t), st = std::sin(t);
          at(r, off + 2) += gx * ct + gy * st;
          at(r, ao) += R * (gy * ct - gx * st);
          return;
        }
        default: return;
      }
    };
    // Adds g . d(end)/du for a line's start (0) or end (1), or an arc's centre.
    auto end = [&](size_t r, int geom, int which, double gx, double gy) {
      if (!FreeGeom(geom)) return;
      const int o = layout.geomOffset[geom] + 2 * which;
      at(r, o) += gx, at(r, o + 1) += gy;
    };
    auto radius = [&](size_t r, int geom, double v) {
      if (FreeGeom(geom)) at(r, layout.geomOffset[geom] + 2) += v;
    };
    const int tc = c.hasS ? layout.conOffset[k] : -1;
    const double t = c.hasS ? x[tc] : 0.0;
    auto kindOf = [&](int geom) { return s.geoms[geom].kind; };
    // A fixed line or arc at t: point, derivative and its derivative.
    auto object = [&](int geom, const Shape& g, double O[2], double D[2], double DD[2]) {
      At(geom, g, t, O, D);
      if (g.kind == Kind::line) DD[0] = DD[1] = 0.0;
      else DD[0] = g.c[0] - O[0], DD[1] = g.c[1] - O[1];
    };
    // Gradients of the distance-like residual of a point Q from a line
    // from A to B (d = B - A, w = Q - A) as the residuals define it.
    auto lineDistance = [](const double d[2], const double w[2], double gd[2], double gw[2]) {
      const double n = Norm2(d);
      if (n > 0.0) {
        const double r = Math::cross2(d, w) / n;
        gd[0] = w[1] / n - r * d[0] / (n * n), gd[1] = -w[0] / n - r * d[1] / (n * n);
        gw[0] = -d[1] / n, gw[1] = d[0] / n;
      } else {
        const double nw = Norm2(w);
        gd[0] = gd[1] = 0.0;
        gw[0] = nw > 0.0 ? w[0] / nw : 0.0, gw[1] = nw > 0.0 ? w[1] / nw : 0.0;
      }
    };
    switch (c.type) {
      case CS2_CON_fixed:
        return true;
      case CS2_CON_coincident: {
        if (PointLike(sa) && PointLike(sb)) {
          vertex(0, sa, 1, 0), vertex(1, sa, 0, 1);
          vertex(0, sb, -1, 0), vertex(1, sb, 0, -1);
          return true;
        }
        // Two curves: an end of one as the residuals read it, by differences.
        if (!PointLike(sa) && !PointLike(sb)) return false;
        const Side& pt = PointLike(sa) ? sa : sb;
        const Side& cv = PointLike(sa) ? sb : sa;
        const Kind kind = kindOf(cv.geom);
        if (kind != Kind::line && kind != Kind::arc) return kind != Kind::curve;
        if (!FreeGeom(cv.geom) && tc < 0) return false;
        double P[2];
        PointOf(x, pt, P);
        const Shape g = Current(s, layout, cv.geom, x);
        if (!FreeGeom(cv.geom)) {
          double O[2], D[2], DD[2];
          object(cv.geom, g, O, D, DD);
          vertex(0, pt, 1, 0), vertex(1, pt, 0, 1);
          at(0, tc) -= D[0], at(1, tc) -= D[1];
        } else if (kind == Kind::line) {
          const double d[2] = {g.b[0] - g.a[0], g.b[1] - g.a[1]};
          const double w[2] = {P[0] - g.a[0], P[1] - g.a[1]};
          double gd[2], gw[2];
          lineDistance(d, w, gd, gw);
          vertex(0, pt, gw[0], gw[1]);
          end(0, cv.geom, 1, gd[0], gd[1]);
          end(0, cv.geom, 0, -gd[0] - gw[0], -gd[1] - gw[1]);
        } else {
          const double w[2] = {P[0] - g.c[0], P[1] - g.c[1]};
          const double nw = Norm2(w);
          const double u[2] = {nw > 0.0 ? w[0] / nw : 0.0, nw > 0.0 ? w[1] / nw : 0.0};
          vertex(0, pt, u[0], u[1]);
          end(0, cv.geom, 0, -u[0], -u[1]);
          radius(0, cv.geom, -1.0);
        }
        return true;
      }
      case CS2_CON_tangent: {
        if (FreeGeom(sb.geom) || tc < 0) return false;
        const Kind okind = kindOf(sb.geom), ckind = kindOf(sa.geom);
        if (okind != Kind::line && okind != Kind::arc) return false;
        if (ckind != Kind::line && ckind != Kind::arc) return true;
        const Shape curve = Current(s, layout, sa.geom, x);
        double O[2], D[2], DD[2];
        object(sb.geom, s.geoms[sb.geom], O, D, DD);
        const double nd = Norm2(D);
        // A quotient q = e / (k |D|) changes along D by de/dD / (k |D|) - q D / |D|^2.
        const Side whole{sa.geom, c.bound};
        if (ckind == Kind::line) {
          const double d[2] = {curve.b[0] - curve.a[0], curve.b[1] - curve.a[1]};
          const double n = Norm2(d);
          size_t r = 0;
          if (c.bound >= 0) {
            vertex(0, whole, 1, 0), vertex(1, whole, 0, 1);
            at(0, tc) -= D[0], at(1, tc) -= D[1];
            r = 2;
          } else {
            const double w[2] = {O[0] - curve.a[0], O[1] - curve.a[1]};
            double gd[2], gw[2];
            lineDistance(d, w, gd, gw);
            end(0, sa.geom, 1, gd[0], gd[1]);
            end(0, sa.geom, 0, -gd[0] - gw[0], -gd[1] - gw[1]);
            at(0, tc) += Math::dot2(gw, D);
            r = 1;
          }
          if (n > 0.0 && nd > 0.0) {
            const double q = Math::cross2(d, D) / (n * nd);
            const double gd[2] = {D[1] / (n * nd) - q * d[0] / (n * n), -D[0] / (n * nd) - q * d[1] / (n * n)};
            const double gD[2] = {-d[1] / (n * nd) - q * D[0] / (nd * nd), d[0] / (n * nd) - q * D[1] / (nd * nd)};
            end(r, sa.geom, 1, gd[0], gd[1]);
            end(r, sa.geom, 0, -gd[0], -gd[1]);
            at(r, tc) += Math::dot2(gD, DD);
          }
          return true;
        }
        // An arc.
        if (c.bound >= 0) {
          double V[2];
          VertexPoint(curve, c.bound, V);
          vertex(0, whole, 1, 0), vertex(1, whole, 0, 1);
          at(0, tc) -= D[0], at(1, tc) -= D[1];
          const double R = std::fabs(curve.r);
          if (nd > 0.0 && curve.r != 0.0) {
            const double w[2] = {V[0] - curve.c[0], V[1] - curve.c[1]};
            const double q = Math::dot2(w, D) / (R * nd);
            const double gw[2] = {D[0] / (R * nd), D[1] / (R * nd)};
            const double gD[2] = {w[0] / (R * nd) - q * D[0] / (nd * nd), w[1] / (R * nd) - q * D[1] / (nd * nd)};
            vertex(2, whole, gw[0], gw[1]);
            end(2, sa.geom, 0, -gw[0], -gw[1]);
            radius(2, sa.geom, -q / curve.r);
            at(2, tc) += Math::dot2(gD, DD);
          }
          return true;
        }
        const double w[2] = {O[0] - curve.c[0], O[1] - curve.c[1]};
        const double nw = Norm2(w);
        const double u[2] = {nw > 0.0 ? w[0] / nw : 0.0, nw > 0.0 ? w[1] / nw : 0.0};
        end(0, sa.geom, 0, -u[0], -u[1]);
        radius(0, sa.geom, -1.0);
        at(0, tc) += Math::dot2(u, D);
        if (nw > 0.0 && nd > 0.0) {
          const double q = Math::dot2(w, D) / (nw * nd);
          const double gw[2] = {D[0] / (nw * nd) - q * w[0] / (nw * nw), D[1] / (nw * nd) - q * w[1] / (nw * nw)};
          const double gD[2] = {w[0] / (nw * nd) - q * D[0] / (nd * nd), w[1] / (nw * nd) - q * D[1] / (nd * nd)};
          end(1, sa.geom, 0, -gw[0], -gw[1]);
          at(1, tc) += Math::dot2(gw, D) + Math::dot2(gD, DD);
        }
        return true;
      }
      case CS2_CON_radius:
      case CS2_CON_diameter:
        radius(0, sa.geom, c.type == CS2_CON_diameter ? 2.0 : 1.0);
        return true;
      case CS2_CON_parallel:
      case CS2_CON_angle: {
        const Turn t = TurnOf(x, c, sa, sb);
        if (!(t.n > 0.0)) return true;
        const double *dO = t.dO, *dC = t.dC;
        const double nO = t.nO, nC = t.nC, n = t.n, cs = t.cs, sn = t.sn;
        const double q = t.Residual();
        const double gO[2] = {(cs * dC[1] - sn * dC[0]) / n - q * dO[0] / (nO * nO),
                              (-cs * dC[0] - sn * dC[1]) / n - q * dO[1] / (nO * nO)};
        const double gC[2] = {(-cs * dO[1] - sn * dO[0]) / n - q * dC[0] / (nC * nC),
                              (cs * dO[0] - sn * dO[1]) / n - q * dC[1] / (nC * nC)};
        end(0, sa.geom, 1, gO[0], gO[1]);
        end(0, sa.geom, 0, -gO[0], -gO[1]);
        end(0, sb.geom, 1, gC[0], gC[1]);
        end(0, sb.geom, 0, -gC[0], -gC[1]);
        return true;
      }
      default:
        return true;
    }
  }

  // The unknowns of the dragged point while a drag pulls it; -1 otherwise.
  int DragOffset() const {
    if (!drag || !s.dragActive) return -1;
    for (size_t i = 0; i < s.geoms.size(); ++i)
      if (s.geoms[i].entity == s.dragging && layout.geomOffset[i] >= 0) return layout.geomOffset[i];
    return -1;
  }

  // Every residual for x into out (its storage reused); each constraint's
  // count of them into counts.
  void All(const Buf& x, Buf& out) const {
    out.clear();
    counts.assign(s.cons.size(), 0);
    double r[3];
    for (size_t k = 0; k < s.cons.size(); ++k) {
      const int count = Residuals(x, k, r);
      counts[k] = count;
      out.append(r, count);
    }
    if (const int off = DragOffset(); off >= 0) {
      out.push_back(x[off] - s.dragTarget[0]);
      out.push_back(x[off + 1] - s.dragTarget[1]);
    }
  }

  // The unknowns the residuals of constraint k read, each once: a side that
  // is a vertex reads that vertex's unknowns in a coincidence, any other side
  // its geometry's; then the contact parameter.
  int Columns(size_t k, int* out) const {
    const Con& c = s.cons[k];
    int count = 0;
    auto add = [&](int column) {
      if (std::find(out, out + count, column) == out + count) out[count++] = column;
    };
    for (const Side* side : {&a[k], &b[k]}) {
      if (!FreeGeom(side->geom)) continue;
      const Geom& g = s.geoms[side->geom];
      const int off = layout.geomOffset[side->geom];
      if (c.type == CS2_CON_coincident && side->vertex >= 0) {
        if (g.kind == Kind::line && side->vertex == 1) {
          add(off + 2), add(off + 3);  // a line's end
        } else {
          add(off), add(off + 1);  // a point, a line's start, an arc's centre
          if (g.kind == Kind::arc && side->vertex > 0) add(off + 2), add(off + (side->vertex == 1 ? 3 : 4));
        }
      } else {
        for (int i = 0; i < Width(g); ++i) add(off + i);
      }
    }
    if (c.hasS) add(layout.conOffset[k]);
    return count;
  }
};

double MaxAbs(const Buf& v) {
  double m = 0.0;
  for (double e : v) m = std::max(m, std::fabs(e));
  return m;
}

double SumSq(const Buf& v) {
  double m = 0.0;
  for (double e : v) m += e * e;
  return m;
}

// Buffers of the steps of one solve, reused from iteration to iteration:
// room for n unknowns and m residuals, on the stack for small systems.
struct Work {
  Buf x, f, J, A, g, gs, B, d, xn, fn, xp, L, column, R;
  Work(size_t n, size_t m) {
    const size_t need = 7 * n + 3 * m + m * n + 4 * n * n;
    double* at = need <= sizeof local / sizeof local[0] ? local : (heap.reset(new double[need]), heap.get());
    for (Buf* b : {&x, &g, &gs, &d, &xn, &xp, &column}) b->Bind(at, n), at += n;
    for (Buf* b : {&f, &fn}) b->Bind(at, m), at += m;
    for (Buf* b : {&A, &B, &L, &R}) b->Bind(at, n * n), at += n * n;
    J.Bind(at, m * n);
  }
  double local[1024];
  std::unique_ptr<double[]> heap;
};

// The Jacobian of the residuals, m rows of x.size() values, after an All:
// in closed form where Derivatives has one, else by central differences. A
// residual changes only with the unknowns its constraint reads, so each
// constraint is differenced along those alone; every other entry is the
// zero a difference along it gives.
void Jacobian(const Problem& p, const Buf& x, size_t m, Buf& J, Buf& xp) {
  const size_t n = x.size();
  J.assign(m * n, 0.0);
  xp.copy_from(x);
  size_t row = 0;
  int columns[11];
  double fp[3], fm[3];
  for (size_t k = 0; k < p.s.cons.size() && row < m; ++k) {
    const int count = p.counts[k];
    if (count == 0) continue;
    if (p.Derivatives(x, k, row, n, J)) {
      row += count;
      continue;
    }
    const int used = p.Columns(k, columns);
    for (int c = 0; c < used; ++c) {
      const int j = columns[c];
      const double h = 1e-7 * std::max(1.0, std::fabs(x[j]));
      xp[j] = x[j] + h;
      p.Residuals(xp, k, fp);
      xp[j] = x[j] - h;
      p.Residuals(xp, k, fm);
      xp[j] = x[j];
      for (int e = 0; e < count && row + e < m; ++e) J[(row + e) * n + j] = (fp[e] - fm[e]) / (2 * h);
    }
    row += count;
  }
  if (const int off = p.DragOffset(); off >= 0) {
    for (int i = 0; i < 2 && row < m; ++i, ++row) {
      J[row * n + off + i] = 1.0;
    }
  }
}

// J^T J of an m x n Jacobian into A, and -J^T f into g when f is given.
// A row adds only its nonzero entries: each sum runs over the rows in the
// same order as over all of them, the zero terms left out change nothing,
// and the lower triangle is the upper one mirrored. With an entry of J or f
// that is not finite everything is summed, so that it spreads as before.
void Normal(const Buf& J, size_t m, int n, Buf& A, const Buf* f = nullptr, Buf* g = nullptr) {
  A.assign(static_cast<size_t>(n) * n, 0.0);
  if (g) g->assign(n, 0.0);
  double* a = A.data();
  int nz[64];
  bool sparse = n <= 64;
  for (size_t k = 0; sparse && k < m * n; ++k) sparse = std::isfinite(J[k]);
  for (size_t k = 0; sparse && g && k < m; ++k) sparse = std::isfinite((*f)[k]);
  if (!sparse) {
    for (int i = 0; i < n; ++i)
      for (int j = i; j < n; ++j) {
        double v = 0.0;
        for (size_t k = 0; k < m; ++k) v += J[k * n + i] * J[k * n + j];
        a[i * n + j] = a[j * n + i] = v;
      }
    if (g)
      for (int i = 0; i < n; ++i)
        for (size_t k = 0; k < m; ++k) (*g)[i] -= J[k * n + i] * (*f)[k];
    return;
  }
  for (size_t k = 0; k < m; ++k) {
    const double* row = J.data() + k * n;
    int count = 0;
    for (int i = 0; i < n; ++i)
      if (row[i] != 0.0) nz[count++] = i;
    for (int p = 0; p < count; ++p) {
      const int i = nz[p];
      const double ri = row[i];
      for (int q = p; q < count; ++q) a[i * n + nz[q]] += ri * row[nz[q]];
      if (g) (*g)[i] -= ri * (*f)[k];
    }
  }
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) a[j * n + i] = a[i * n + j];
}

// Levenberg-Marquardt from x; the damping keeps steps short, so an
// under-defined system stays near where it started.
void Minimise(const Problem& p, Work& w) {
  Buf& x = w.x;
  const int n = static_cast<int>(x.size());
  if (n == 0) return;
  double lambda = 1e-6;
  Buf &f = w.f, &A = w.A, &g = w.g, &B = w.B, &d = w.d, &xn = w.xn, &fn = w.fn;
  p.All(x, f);
  double cost = SumSq(f);
  for (int iter = 0; iter < 200 && MaxAbs(f) > 1e-13; ++iter) {
    const size_t m = f.size();
    Jacobian(p, x, m, w.J, w.xp);
    Normal(w.J, m, n, A, &f, &g);
    bool improved = false;
    while (lambda < 1e12) {
      B.copy_from(A);
      for (int i = 0; i < n; ++i) B[i * n + i] += lambda * (1.0 + A[i * n + i]);
      w.gs.copy_from(g);
      // B d = g by the LU with partial pivoting; only an exactly vanishing
      // pivot (below 1e-300) counts as singular.
      if (!Vorn::Math::lu_solve_system(n, B.data(), 1, w.gs.data(), Vorn::Math::PivotTolerance{0.0, 1e-300})) {
        lambda *= 10;
        continue;
      }
      d.copy_from(w.gs);
      xn.copy_from(x);
      for (int i = 0; i < n; ++i) xn[i] += d[i];
      p.All(xn, fn);
      const double cn = SumSq(fn);
      if (cn < cost) {
        x.swap(xn), f.swap(fn), cost = cn;
        lambda = std::max(lambda / 5, 1e-12);
        improved = true;
        break;
      }
      lambda *= 4;
    }
    if (!improved) break;
  }
}

// Whether J^T J (A, n x n) surely has full rank as Rank counts it: its
// smallest eigenvalue, at least 1 / |L^-1|^2 for its Cholesky factor L,
// stands far above the share of its largest (at most |A|) that Rank takes
// for zero, and above what rounding moves Rank's eigenvalues by. Without a
// factor, or nearer that share, the answer is no.
bool SurelyFullRank(const Buf& A, int n, Buf& L, Buf& column) {
  L.assign(static_cast<size_t>(n) * n, 0.0);
  double size = 0.0;
  for (int i = 0; i < n * n; ++i) size += A[i] * A[i];
  size = std::sqrt(size);
  for (int i = 0; i < n * n; ++i) L[i] = A[i];
  if (!Vorn::Math::cholesky_factor(n, L.data(), n - 1, 0.0)) return false;
  // The squares of L^-1, a column at a time by forward substitution.
  double inverse = 0.0;
  column.assign(n, 0.0);
  for (int c = 0; c < n; ++c)
    for (int i = c; i < n; ++i) {
      double v = i == c ? 1.0 : 0.0;
      for (int k = c; k < i; ++k) v -= L[i * n + k] * column[k];
      column[i] = v / L[i * n + i];
      inverse += column[i] * column[i];
    }
  return std::isfinite(inverse) && 1.0 / inverse > 1e-12 * size;
}

// Rank of J by the eigenvalues of J^T J (cyclic Jacobi rotations); A is
// overwritten.
int Rank(Buf& A, int n) {
  for (int sweep = 0; sweep < 60; ++sweep) {
    double off = 0.0;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) off += A[i * n + j] * A[i * n + j];
    if (off < 1e-30) break;
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) {
        const double apq = A[p * n + q];
        if (std::fabs(apq) < 1e-300) continue;
        const double theta = (A[q * n + q] - A[p * n + p]) / (2 * apq);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (int k = 0; k < n; ++k) {
          const double akp = A[k * n + p], akq = A[k * n + q];
          A[k * n + p] = c * akp - s * akq;
          A[k * n + q] = s * akp + c * akq;
        }
        for (int k = 0; k < n; ++k) {
          const double apk = A[p * n + k], aqk = A[q * n + k];
          A[p * n + k] = c * apk - s * aqk;
          A[q * n + k] = s * apk + c * aqk;
        }
      }
  }
  double top = 0.0;
  for (int i = 0; i < n; ++i) top = std::max(top, std::fabs(A[i * n + i]));
  int rank = 0;
  for (int i = 0; i < n; ++i)
    if (std::fabs(A[i * n + i]) > 1e-14 * std::max(top, 1e-300)) ++rank;
  return rank;
}

// The vertex a tangent binds: the free end vertex nearest its help point.
void BindTangents(System& s, Problem& p) {
  // Three vertices at most per geometry.
  Small<bool, 24> taken;
  taken.assign(3 * s.geoms.size(), false);
  for (size_t k = 0; k < s.cons.size(); ++k) {
    const Con& c = s.cons[k];
    if (c.type != CS2_CON_coincident) continue;
    for (const Side* side : {&p.a[k], &p.b[k]})
      if (side->geom >= 0 && side->vertex >= 0 && !s.geoms[side->geom].fixed) taken[3 * side->geom + side->vertex] = true;
  }
  for (size_t k = 0; k < s.cons.size(); ++k) {
    Con& c = s.cons[k];
    if (c.type != CS2_CON_tangent || c.sInitialised) continue;
    const Side& cv = p.a[k];
    if (cv.geom < 0 || p.b[k].geom < 0) continue;
    const Geom& g = s.geoms[cv.geom];
    double help[2];
    bool haveHelp = c.helpType != 0;
    if (haveHelp) ToFrame(s.frame, c.helpType == 2 ? c.help + 3 : c.help, help);
    int best = -1;
    double bestD = 1e300;
    const int first = g.kind == Kind::arc ? 1 : 0;
    for (int v = first; v < g.vertexCount; ++v) {
      if (taken[3 * cv.geom + v]) continue;
      double P[2];
      VertexPoint(g, v, P);
      const double d = haveHelp ? std::hypot(P[0] - help[0], P[1] - help[1]) : 0.0;
      if (d < bestD) bestD = d, best = v;
    }
    // Without a help point a tangent binds no vertex.
    c.bound = haveHelp ? best : -1;
    if (best >= 0 && haveHelp) taken[3 * cv.geom + best] = true;
  }
}

void InitialiseParameters(System& s, Problem& p, Buf& x) {
  for (size_t k = 0; k < s.cons.size(); ++k) {
    Con& c = s.cons[k];
    if (!c.hasS) continue;
    const int off = p.layout.conOffset[k];
    if (c.sInitialised) {
      x[off] = c.s;
      continue;
    }
    // The fixed curve of the constraint and the point that seeds the contact.
    const Side& fixedSide = PointLike(p.a[k]) || c.type == CS2_CON_tangent ? p.b[k] : p.a[k];
    const Side& other = &fixedSide == &p.b[k] ? p.a[k] : p.b[k];
    if (fixedSide.geom < 0) continue;
    const Geom& g = s.geoms[fixedSide.geom];
    double seed[2] = {0, 0};
    if (c.helpType != 0) {
      ToFrame(s.frame, c.helpType == 2 ? c.help + 3 : c.help, seed);
    } else if (other.geom >= 0) {
      const Geom& o = s.geoms[other.geom];
      int v = other.vertex >= 0 ? other.vertex : (c.bound >= 0 ? c.bound : 0);
      if (o.kind == Kind::arc && other.vertex < 0 && c.bound < 0) {
        seed[0] = o.c[0], seed[1] = o.c[1];
      } else {
        VertexPoint(o, std::min<int>(v, o.vertexCount - 1), seed);
      }
    }
    x[off] = NearestParameter(s, g, seed);
    c.s = x[off];
    c.sInitialised = true;
  }
}

// A free line with one end held at a fixed point and the other end bound
// by a tangent to a fixed circle has its two answers in closed form. The
// one nearest the start (ends and contact angle together) becomes the
// start when it is clearly the nearer, at most half as far as the other;
// the solve from there only checks it. False when the system is not such
// a line or no answer is clearly nearer.
bool SeedPointTangentLine(const System& s, const Problem& p, Buf& x) {
  int line = -1;
  for (size_t i = 0; i < s.geoms.size(); ++i) {
    if (s.geoms[i].fixed) continue;
    if (line >= 0 || s.geoms[i].kind != Kind::line) return false;
    line = static_cast<int>(i);
  }
  if (line < 0) return false;
  int tangent = -1, held = -1;
  for (size_t k = 0; k < s.cons.size(); ++k) {
    const Con& c = s.cons[k];
    if (c.type == CS2_CON_fixed) continue;
    if (c.type == CS2_CON_tangent && tangent < 0) {
      tangent = static_cast<int>(k);
      continue;
    }
    if (c.type == CS2_CON_coincident && held < 0) {
      held = static_cast<int>(k);
      continue;
    }
    return false;
  }
  if (tangent < 0 || held < 0) return false;
  const Con& t = s.cons[tangent];
  const int bound = t.bound;
  if (p.a[tangent].geom != line || p.a[tangent].vertex >= 0 || (bound != 0 && bound != 1) || !t.hasS) return false;
  const int circle = p.b[tangent].geom;
  if (circle < 0 || !s.geoms[circle].fixed || s.geoms[circle].kind != Kind::arc || !(s.geoms[circle].r > 0.0))
    return false;
  // The coincidence: the line's other end and a point of fixed geometry.
  const Side& ha = p.a[held];
  const Side& hb = p.b[held];
  if (!PointLike(ha) || !PointLike(hb)) return false;
  const Side& end = ha.geom == line ? ha : hb;
  const Side& at = ha.geom == line ? hb : ha;
  if (end.geom != line || end.vertex != 1 - bound || at.geom < 0 || at.geom == line || !s.geoms[at.geom].fixed)
    return false;
  double P[2];
  VertexPoint(s.geoms[at.geom], at.vertex, P);
  const Shape& g = s.geoms[circle];
  const double w[2] = {P[0] - g.c[0], P[1] - g.c[1]};
  const double d = Norm2(w);
  if (!(d > g.r * (1.0 + 1e-9)) || !std::isfinite(d)) return false;
  const double phi = std::atan2(w[1], w[0]), alpha = std::acos(g.r / d);
  const int off = p.layout.geomOffset[line], tc = p.layout.conOffset[tangent];
  const int bo = off + 2 * bound, eo = off + 2 * (1 - bound);
  double answer[2][3], far[2];
  for (int side = 0; side < 2; ++side) {
    const double root = phi + (side == 0 ? alpha : -alpha);
    const double angle = x[tc] + std::remainder(root - x[tc], 2 * M_PI);
    double* a = answer[side];
    a[0] = g.c[0] + g.r * std::cos(angle), a[1] = g.c[1] + g.r * std::sin(angle), a[2] = angle;
    const double e[5] = {a[0] - x[bo], a[1] - x[bo + 1], P[0] - x[eo], P[1] - x[eo + 1], angle - x[tc]};
    far[side] = 0.0;
    for (double v : e) far[side] += v * v;
  }
  const int near = far[1] < far[0] ? 1 : 0;
  if (!(far[near] <= 0.25 * far[1 - near])) return false;
  const double* best = answer[near];
  x[bo] = best[0], x[bo + 1] = best[1];
  x[eo] = P[0], x[eo + 1] = P[1];
  x[tc] = best[2];
  return true;
}

}  // namespace

bool Solve(System& s) {
  Problem p(s);
  BindTangents(s, p);
  // At most three residuals a constraint, and two of a drag.
  Work w(p.layout.size, 3 * s.cons.size() + 2);
  w.x.assign(p.layout.size, 0.0);
  for (size_t i = 0; i < s.geoms.size(); ++i)
    if (p.layout.geomOffset[i] >= 0) Load(s.geoms[i], &w.x[p.layout.geomOffset[i]]);
  InitialiseParameters(s, p, w.x);
  if (!s.dragActive) SeedPointTangentLine(s, p, w.x);
  if (s.dragActive) {
    p.drag = true;
    Minimise(p, w);
    p.drag = false;
  }
  Minimise(p, w);
  const Buf& x = w.x;
  for (size_t i = 0; i < s.geoms.size(); ++i)
    if (p.layout.geomOffset[i] >= 0) Store(s.geoms[i], &x[p.layout.geomOffset[i]]);
  for (size_t k = 0; k < s.cons.size(); ++k)
    if (s.cons[k].hasS) s.cons[k].s = x[p.layout.conOffset[k]];
  // Statuses and the freedom left.
  const double tol = s.prefs.value[0] > 0.0 ? s.prefs.value[0] : 1e-5;
  bool all = true;
  for (size_t k = 0; k < s.cons.size(); ++k) {
    double r[3];
    const int count = p.Residuals(x, k, r);
    double worst = 0.0;
    for (int e = 0; e < count; ++e) worst = std::max(worst, std::fabs(r[e]));
    s.cons[k].status = worst <= tol ? 0 : 1;
    all = all && s.cons[k].status == 0;
  }
  // A free end vertex held by a coincidence just where a tangent touches
  // its object makes a double root with the tangency: for the count of
  // freedom the tangent is bound to that vertex, which stands for its contact.
  Small<int, 16> unbound;
  unbound.assign(s.cons.size(), -2);
  for (size_t k = 0; all && k < s.cons.size(); ++k) {
    Con& c = s.cons[k];
    if (c.type != CS2_CON_tangent || c.bound >= 0 || !c.hasS) continue;
    const Side& cv = p.a[k];
    if (cv.geom < 0 || p.b[k].geom < 0 || !p.FreeGeom(cv.geom)) continue;
    const Geom& g = s.geoms[cv.geom];
    double O[2], D[2];
    CurveAt(s, s.geoms[p.b[k].geom], x[p.layout.conOffset[k]], O, D);
    for (size_t j = 0; j < s.cons.size() && c.bound < 0; ++j) {
      if (s.cons[j].type != CS2_CON_coincident) continue;
      for (const Side* v : {&p.a[j], &p.b[j]}) {
        if (v->geom != cv.geom || v->vertex < (g.kind == Kind::arc ? 1 : 0)) continue;
        double V[2];
        VertexPoint(g, v->vertex, V);
        if (std::hypot(V[0] - O[0], V[1] - O[1]) > tol) continue;
        unbound[k] = c.bound;
        c.bound = v->vertex;
        break;
      }
    }
  }
  const int n = p.layout.size;
  if (n > 0) {
    // The rank matters only when every constraint holds; fewer residuals
    // than unknowns leave it short of n without counting.
    int rank = 0;
    if (all) {
      p.All(x, w.f);
      const size_t m = w.f.size();
      if (m >= static_cast<size_t>(n)) {
        Jacobian(p, x, m, w.J, w.xp);
        Normal(w.J, m, n, w.A);
        if (SurelyFullRank(w.A, n, w.L, w.column)) {
          rank = n;
        } else {
          w.R.copy_from(w.A);
          rank = Rank(w.R, n);
        }
      }
    }
    for (size_t i = 0; i < s.geoms.size(); ++i) {
      Geom& g = s.geoms[i];
      if (g.fixed) {
        g.status = 0;
      } else {
        g.status = !all ? 1 : (rank >= n ? CS2_GEOM_fully_defined : 2);
      }
    }
  }
  for (size_t k = 0; k < s.cons.size(); ++k)
    if (unbound[k] != -2) s.cons[k].bound = unbound[k];
  return all;
}

}  // namespace Drafter
}  // namespace Vorn
