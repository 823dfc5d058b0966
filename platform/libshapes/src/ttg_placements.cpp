// Placements of the text engine's characters along a base curve: arc
// lengths of the curve, the plane it lies in, and one frame per character.

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "shapes/ttg.h"
#include "ttg_internal.h"

namespace {

constexpr const char* kTtgPlaceSource = "ttg_placements";

[[noreturn]] void TtgPlaceFail(const char* what) { ERROR_raise(kTtgPlaceSource, __LINE__, TTG_ERR_glyph, "%s", what); }

// Arc length of a curve by five-point Gauss-Legendre rules on equal
// parameter steps, and its inverse by bisection and Newton steps.
class TtgArcLength {
 public:
  explicit TtgArcLength(const OZ_CURVE_struct_s* curve) : m_curve(curve) {
    if (!curve || evcrvp(curve, m_limits) != 0 || !(m_limits[1] > m_limits[0])) TtgPlaceFail("the base curve has no range");
    m_s.assign(kSteps + 1, 0.0);
    static const double x[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                0.9061798459386640};
    static const double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                                0.2369268850561891};
    const double h = (m_limits[1] - m_limits[0]) / kSteps;
    for (int i = 0; i < kSteps; ++i) {
      const double a = m_limits[0] + i * h;
      double sum = 0.0;
      for (int k = 0; k < 5; ++k) sum += w[k] * Speed(a + 0.5 * h * (x[k] + 1.0));
      m_s[i + 1] = m_s[i] + 0.5 * h * sum;
    }
    if (!(m_s.back() > 1e-12)) TtgPlaceFail("the base curve has no length");
  }
  double Length() const { return m_s.back(); }
  double Start() const { return m_limits[0]; }
  double End() const { return m_limits[1]; }
  double Speed(double t) const {
    double d[6];
    if (evcrve(m_curve, 1, t, d) != 0) TtgPlaceFail("the base curve cannot be evaluated");
    return Vorn::Math::length(d + 3);
  }
  // Arc length from the start to t (inside the range).
  double At(double t) const {
    const double h = (m_limits[1] - m_limits[0]) / kSteps;
    const int i = std::clamp(static_cast<int>((t - m_limits[0]) / h), 0, kSteps - 1);
    const double a = m_limits[0] + i * h;
    static const double x[3] = {-0.7745966692414834, 0.0, 0.7745966692414834};
    static const double w[3] = {0.5555555555555556, 0.8888888888888888, 0.5555555555555556};
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) sum += w[k] * Speed(a + 0.5 * (t - a) * (x[k] + 1.0));
    return m_s[static_cast<size_t>(i)] + 0.5 * (t - a) * sum;
  }
  // The parameter at arc length s (0 .. Length()).
  double ParameterAt(double s) const {
    const auto it = std::upper_bound(m_s.begin(), m_s.end(), s);
    const int i = std::clamp(static_cast<int>(it - m_s.begin()) - 1, 0, kSteps - 1);
    const double h = (m_limits[1] - m_limits[0]) / kSteps;
    double lo = m_limits[0] + i * h, hi = lo + h;
    const double span = m_s[static_cast<size_t>(i) + 1] - m_s[static_cast<size_t>(i)];
    double t = span > 0 ? lo + (s - m_s[static_cast<size_t>(i)]) / span * h : lo;
    for (int k = 0; k < 30; ++k) {
      const double f = At(t) - s, v = Speed(t);
      if (std::fabs(f) <= 1e-13 * (1.0 + Length())) return t;
      if (f > 0) hi = t; else lo = t;
      double next = v > 1e-300 ? t - f / v : 0.5 * (lo + hi);
      if (!(next >= lo && next <= hi)) next = 0.5 * (lo + hi);
      if (std::fabs(next - t) <= 1e-15 * (1.0 + std::fabs(t))) return next;
      t = next;
    }
    return t;
  }
  // Point and unit tangent at arc length s; beyond the ends along the end tangents.
  void PointAt(double s, double point[3], double tangent[3]) const {
    const double sc = std::clamp(s, 0.0, Length());
    const double t = sc <= 0.0 ? m_limits[0] : sc >= Length() ? m_limits[1] : ParameterAt(sc);
    double d[6];
    if (evcrve(m_curve, 1, t, d) != 0) TtgPlaceFail("the base curve cannot be evaluated");
    if (!Vorn::Math::unit(d + 3, 1e-300, tangent)) TtgPlaceFail("the base curve has no tangent");
    for (int k = 0; k < 3; ++k) point[k] = d[k] + (s - sc) * tangent[k];
  }

 private:
  static constexpr int kSteps = 256;
  const OZ_CURVE_struct_s* m_curve;
  double m_limits[2] = {0, 0};
  std::vector<double> m_s;
};

void TtgPlace(const TTG_client_data_t* client, const TTG_update_data_t* update, bool reversed,
              TTG_PL_char_placement_t* placements) {
  if (!client || !update || !placements) TtgPlaceFail("no client, update or placement record");
  const double L = update->text_length, H = update->text_height;
  if (!(L > 0.0) || !(H > 0.0)) TtgPlaceFail("the text length and height must be above 0");
  const double s_nat = client->font_string_length;
  if (!(s_nat > 0.0)) TtgPlaceFail("the laid-out text has no length");
  const TtgArcLength arc(update->base_curve);
  const double ta = std::clamp(update->anchor_parameter, arc.Start(), arc.End());
  const double sa = arc.At(ta);
  const double a = update->anchor_location_type == 1 ? 0.5 * L : update->anchor_location_type == 4 ? L : 0.0;
  const double sx = L / s_nat;
  const bool directed = Vorn::Math::length(update->char_direction) > 1e-12;
  TTG_PL_free_placements(placements);
  placements->reversed = reversed;
  if (client->num_chars <= 0) return;
  placements->frames = static_cast<TTG_PL_char_frame_t*>(SM_alloc(client->num_chars * sizeof(TTG_PL_char_frame_t)));
  placements->count = client->num_chars;
  for (int i = 0; i < client->num_chars; ++i) {
    const double u = client->chars[i].natural_position * sx - a;
    TTG_PL_char_frame_t& f = placements->frames[i];
    arc.PointAt(reversed ? sa - u : sa + u, f.origin, f.x_axis);
    if (reversed)
      for (double& c : f.x_axis) c = -c;
    double up[3];
    if (directed) {
      Vorn::Math::add_scaled(update->char_direction, -Vorn::Math::dot(update->char_direction, f.x_axis), f.x_axis, up);
    } else {
      Vorn::Math::cross(update->curve_plane_normal, f.x_axis, up);
    }
    if (!Vorn::Math::unit(up, 1e-9, f.y_axis)) TtgPlaceFail("the character direction runs along the curve");
    Vorn::Math::add_scaled(f.origin, update->char_offset, f.y_axis, f.origin);
  }
}

}  // namespace

extern "C" {

void TTG_PL_init_placements(TTG_PL_char_placement_t* placements) {
  if (placements) *placements = TTG_PL_char_placement_t{};
}

void TTG_PL_free_placements(TTG_PL_char_placement_t* placements) {
  if (!placements) return;
  SM_free(placements->frames);
  TTG_PL_init_placements(placements);
}

double TTG_get_adjusted_parameter(const OZ_CURVE_struct_s* curve, double percent, logical) {
  const TtgArcLength arc(curve);
  const double p = std::clamp(std::isfinite(percent) ? percent : 0.0, 0.0, 100.0);
  return arc.ParameterAt(p / 100.0 * arc.Length());
}

void TTG_PL_find_curve_plane_normal(TTG_update_data_t* update) {
  if (!update) TtgPlaceFail("no update record");
  const TtgArcLength arc(update->base_curve);
  constexpr int kSamples = 64;
  std::vector<std::array<double, 3>> p(kSamples + 1);
  double tangent[3], centre[3] = {0, 0, 0};
  for (int k = 0; k <= kSamples; ++k) {
    arc.PointAt(arc.Length() * k / kSamples, p[static_cast<size_t>(k)].data(), tangent);
    Vorn::Math::add_scaled(centre, 1.0 / (kSamples + 1), p[static_cast<size_t>(k)].data(), centre);
  }
  // The sum of the triangles' normals about the centre: zero for a line.
  double n[3] = {0, 0, 0};
  for (int k = 0; k < kSamples; ++k) {
    double a[3], b[3], c[3];
    Vorn::Math::difference(p[static_cast<size_t>(k)].data(), centre, a);
    Vorn::Math::difference(p[static_cast<size_t>(k) + 1].data(), centre, b);
    Vorn::Math::cross(a, b, c);
    Vorn::Math::sum(n, c, n);
  }
  double unit[3];
  const double tol = update->tolerances[0] > 0.0 ? update->tolerances[0] : 1e-6;
  if (!Vorn::Math::unit(n, 1e-12 * arc.Length() * arc.Length(), unit)) {
    // A straight curve: any plane through it; Z unless the line runs along Z.
    arc.PointAt(0.0, centre, tangent);
    const double z[3] = {0, 0, 1}, y[3] = {0, 1, 0};
    Vorn::Math::copy(std::fabs(Vorn::Math::dot(tangent, z)) > 1.0 - 1e-9 ? y : z, unit);
  } else {
    for (const auto& q : p) {
      double d[3];
      Vorn::Math::difference(q.data(), centre, d);
      if (std::fabs(Vorn::Math::dot(d, unit)) > tol) TtgPlaceFail("the base curve lies in no plane");
    }
  }
  Vorn::Math::copy(unit, update->curve_plane_normal);
}

void TTG_PL_create_placements(const TTG_client_data_t* client, const TTG_update_data_t* update,
                              TTG_PL_char_placement_t* placements) {
  TtgPlace(client, update, false, placements);
}

void TTG_PL_reverse_base_profile(const TTG_client_data_t* client, const TTG_update_data_t* update,
                                 TTG_PL_char_placement_t* placements) {
  if (!placements) TtgPlaceFail("no placement record");
  TtgPlace(client, update, !placements->reversed, placements);
}

void TTG_PL_reverse_char_direction(TTG_PL_char_placement_t* placements) {
  if (!placements) return;
  for (int i = 0; i < placements->count; ++i)
    for (double& c : placements->frames[i].y_axis) c = -c;
}

}  // extern "C"
