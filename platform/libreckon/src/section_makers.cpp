// The conic section makers of both families, the tangent surfaces, the clay
// sweeper and the swoop, on the sectional-sweep engine.

#include <algorithm>
#include <cmath>
#include <memory>

#include "face_set.h"
#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/bsurface_ops.h"
#include "reckon/law_fit.h"
#include "reckon/section_surface.h"
#include "section_forms.h"
#include "section_stations.h"

using namespace reckon_detail;
using reckon_detail::sections::V;
using reckon_detail::sections::kPi;
using reckon_detail::sections::unit_of;
using Vorn::Math::cross;
using Vorn::Math::dot;
using Vorn::Math::length;
using Vorn::Sweep::SectionLayout;
using Vorn::Sweep::Station;

namespace reckon_detail {
const EVC_law_services_s& law_services();
}

namespace {

// Shared by the whole process: bs_pre_scale_soft sets it and it stays set for later calls.
// ConicSource reads it in family 2, methods 4 and 8, where it lets reals[2] and reals[3] shape the
// end derivatives.
int g_pre_scale_soft = 0;


// Curves each method reads (bit i: curves[i]), and whether it reads the
// first and second seed sheet.
struct MethodUse {
  // Curves that must be present; 0x1f asks for curves 0 to 4. Optional ones are left out of the
  // mask, so conic_sweep does not insist on them: curve 3 of family 2 method 9 and curve 1 of
  // family 1 method 15.
  int curves;
  int sheets;  // bit 0 sheet 1, bit 1 sheet 2
};

// A method accepted here also needs its case in ConicSource::layout and in family_1 or family_2.
// False becomes status 9 in conic_sweep.
bool method_use(int family, int method, MethodUse& use) {
  if (family == 1) {
    switch (method) {
      case 1: case 2: case 3: use = {0x1f, 0}; return true;
      case 4: use = {0x0f, 0}; return true;
      case 5: use = {0x07, 0}; return true;
      case 6: use = {0x0f, 0}; return true;
      case 7: case 8: use = {0x07, 0}; return true;
      case 9: use = {0x3f, 0}; return true;
      case 10: use = {0x1f, 0}; return true;
      case 11: use = {0x03, 0}; return true;
      case 12: use = {0x0f, 0}; return true;
      case 15: use = {0x01, 0}; return true;
      default: return false;
    }
  }
  if (family == 2) {
    switch (method) {
      case 1: use = {0x07, 3}; return true;
      case 2: use = {0x03, 3}; return true;
      case 3: use = {0x0f, 3}; return true;
      case 4: case 8: use = {0x03, 3}; return true;
      case 9: use = {0x07, 3}; return true;
      case 5: case 11: use = {0x01, 1}; return true;
      case 7: use = {0x03, 1}; return true;
      default: return false;
    }
  }
  return false;
}

// Without a spine these methods take their stations from curves[0], and the other curves are set
// up by parameter.
bool spine_optional(int family, int method) { return family == 2 && (method == 4 || method == 8 || method == 9); }

// The sections of one conic maker call.
class ConicSource : public Vorn::Sweep::SectionSource {
 public:
  // The walls, curves, reals and ints are borrowed and must outlive the source; conic_sweep keeps
  // the walls on its stack during the sweep.
  ConicSource(const Vorn::Sweep::ConicArgs& a, FaceSet* walls[2], bool by_parameter)
      : m_a(a), m_by_parameter(by_parameter) {
    m_walls[0] = walls[0];
    m_walls[1] = walls[1];
    for (int i = 0; i < 6; ++i)
      if (a.curves[i]) m_cross[i].init(a.curves[i], by_parameter && i > 0);
    m_tol = a.tolerances[0];
  }

  // The layout is fixed for the whole surface, so the section filled for a method must have
  // exactly the pole count given here. Family 1 method 11, for example, ends in arc_section with
  // five poles, matching arc_layout(false).
  SectionLayout layout() const override {
    using namespace sections;
    if (m_a.family == 1) {
      switch (m_a.method) {
        case 7: case 8: case 11: return arc_layout(false);
        case 12: return hermite_layout(3);
        case 15: return arc_layout(true);
        default: return shoulder_layout(m_a.form);
      }
    }
    switch (m_a.method) {
      case 4: case 9: return hermite_layout(3);
      case 8: return hermite_layout(5);
      case 5: case 7: return arc_layout(false);
      case 11: return line_layout();
      default: return shoulder_layout(m_a.form);
    }
  }

  // Returns 0 or a status: 1 for a law that is required but not given, 4 for geometry that admits
  // no section, 5 for a failed law or a rho out of range, 6 for a wall that gives no nearest
  // point, 9 for an unknown method. Statuses from Crossing::at are passed on as they come.
  int section(const Station& st, double* poles, double* weights) override {
    return m_a.family == 1 ? family_1(st, poles, weights) : family_2(st, poles, weights);
  }

  const SectionRecord& record() const { return m_record; }

 private:
  int point(int i, const Station& st, V& p) {
    // Without a spine the station's origin itself stands for the point of curve 0, so no crossing
    // is computed for it.
    if (i == 0 && m_by_parameter) {
      p = sections::vec(st.origin);
      return 0;
    }
    return m_cross[i].at(st, p);
  }

  // Unit direction from the end point towards the slope curve's point.
  int slope(int i, const Station& st, const V& end, V& t) {
    V q;
    if (const int rc = point(i, st, q)) return rc;
    // unit_of returns the zero vector when the two points coincide, and that leaves no direction.
    t = unit_of(q - end);
    return length(t) > 0.0 ? 0 : 4;
  }

  int rho_at(const Station& st, double& rho) {
    // A law in ints[0] comes first, then the constant 0.5 of rho_method 4, then reals[0]. With
    // reals null rho is 0, which shoulder_section refuses with 5.
    const int law = m_a.ints ? m_a.ints[0] : 0;
    if (law) return law_at(law, st.normalised, rho) ? 0 : 5;
    if (m_a.rho_method == 4) {
      rho = 0.5;
      return 0;
    }
    rho = m_a.reals ? m_a.reals[0] : 0.0;
    return 0;
  }

  // Law of ints[k] at the station; false when there is none (missing is
  // set) or it fails (status 5 in rc).
  bool int_law(int k, const Station& st, double& value, int& rc) {
    // Callers must look at rc after a false result. An optional law keeps its default when rc is
    // 0, while a required one turns that case into status 1.
    rc = 0;
    const int id = m_a.ints ? m_a.ints[k] : 0;
    if (!id) return false;
    if (!law_at(id, st.normalised, value)) {
      rc = 5;
      return false;
    }
    return true;
  }

  // Wall normal at p and the wall's tangent in the station plane.
  int wall(int w, const Station& st, const V& p, V& normal, V& tangent, FaceSet::Near* near = nullptr) {
    FaceSet::Near nn{};
    const double q[3] = {p.x, p.y, p.z};
    if (!m_walls[w] || !m_walls[w]->nearest(q, nn)) return 6;
    normal = sections::vec(nn.normal);
    // Perpendicular to both normals, so it lies in the wall and in the station plane at once. Its
    // sign follows the face normal and means nothing yet: callers turn it with away or against the
    // chord, or use it only as a line. It vanishes where the wall is parallel to the station
    // plane.
    tangent = unit_of(cross(sections::vec(st.normal), normal));
    if (!(length(tangent) > 0.0)) return 4;
    if (near) *near = nn;
    return 0;
  }

  // Turns the wall tangent away from the wall: a step along it must leave
  // the wall's faces.
  V away(int w, const V& p, const V& t) {
    // The probe is long against the tolerance so that noise in the projection does not decide.
    // With a tolerance of 0.01 the step is 0.1, and a foot nearer than 0.0001 means the point is
    // still on the wall, so the tangent is reversed.
    const double step = std::max(10.0 * m_tol, 1e-6);
    const V q = p + t * step;
    const double qq[3] = {q.x, q.y, q.z};
    FaceSet::Near nn{};
    if (m_walls[w] && m_walls[w]->nearest(qq, nn) && nn.distance < 1e-3 * step) return t * -1.0;
    return t;
  }

  int shoulder(const V& p0, const V& apex, const V& p2, double rho, double* poles, double* weights) {
    // The rho is noted before shoulder_section checks it, so the reported range covers a refused
    // value too.
    m_record.rho_seen(rho);
    return sections::shoulder_section(m_a.form, p0, apex, p2, rho, poles, weights);
  }

  int family_2(const Station& st, double* poles, double* weights) {
    using namespace sections;
    const V n = vec(st.normal);
    V p0, p2, n0, t0, n2, t2, apex;
    int rc = point(0, st, p0);
    if (rc) return rc;
    FaceSet::Near near0{};
    // All methods of this family start on the first sheet, so its normal and tangent are found
    // before the choice of method.
    if ((rc = wall(0, st, p0, n0, t0, &near0))) return rc;
    switch (m_a.method) {
      case 1: case 2: case 3: {
        if ((rc = point(1, st, p2)) || (rc = wall(1, st, p2, n2, t2))) return rc;
        // The wall tangents count as lines here, so they need no turning first. Parallel tangents
        // have no apex and end the section with 4.
        if (!apex_of(p0, t0, p2, t2, apex)) return 4;
        double rho = 0.0;
        if (m_a.method == 2) {
          if ((rc = rho_at(st, rho))) return rc;
        } else if (m_a.method == 1) {
          V s;
          if ((rc = point(2, st, s))) return rc;
          if (!rho_through(p0, apex, p2, s, rho)) return 4;
        } else {
          V h1, h2;
          if ((rc = point(2, st, h1)) || (rc = point(3, st, h2))) return rc;
          if (!rho_tangent_to(p0, apex, p2, h1, h2, rho)) return 4;
        }
        return shoulder(p0, apex, p2, rho, poles, weights);
      }
      case 4: case 8: case 9: {
        FaceSet::Near near2{};
        if ((rc = point(1, st, p2)) || (rc = wall(1, st, p2, n2, t2, &near2))) return rc;
        const V chord = p2 - p0;
        const double c = length(chord);
        if (!(c > 0.0)) return 4;
        // Both tangents must point the way the section travels, from p0 to p2, because the Hermite
        // forms take t2 as the derivative on arrival and not as a direction back from p2.
        if (dot(t0, chord) < 0.0) t0 = t0 * -1.0;
        if (dot(t2, chord) < 0.0) t2 = t2 * -1.0;
        double a = c, b = c;
        if (m_a.method == 9) {
          V x0, x1;
          if ((rc = point(2, st, x0))) return rc;
          x1 = x0;
          if (m_cross[3].valid() && (rc = point(3, st, x1))) return rc;
          // The cubic places its inner pole a third of the derivative away from the end, so three
          // times the distance to the guide point puts the pole just as far from p0 as that point.
          // Without curve 3 the same guide point serves both ends.
          a = 3.0 * length(x0 - p0);
          b = 3.0 * length(x1 - p2);
          if (!(a > 0.0) || !(b > 0.0)) return 4;
        } else if (g_pre_scale_soft && m_a.reals) {
          const double depth = m_a.reals[2] != 0.0 ? m_a.reals[2] : 0.5;
          const double skew = m_a.reals[3] != 0.0 ? m_a.reals[3] : 0.5;
          // The default depth and skew of 0.5 give a = b = c, the lengths used without the
          // scaling. A larger skew moves strength from the end to the start while a + b stays 4
          // depth c: skew 0.75 at depth 0.5 gives 1.5 c and 0.5 c.
          a = 4.0 * depth * skew * c;
          b = 4.0 * depth * (1.0 - skew) * c;
          if (!(a > 0.0) || !(b > 0.0)) return 4;
        }
        if (m_a.method == 8) {
          const double k0[3] = {t0.x, t0.y, t0.z}, k2[3] = {t2.x, t2.y, t2.z};
          // The second derivative normal to the wall is the curvature times the squared speed,
          // hence a * a and b * b. The Near records must come from the same feet as p0 and p2,
          // which is why wall hands them out.
          const double c0 = m_walls[0]->normal_curvature(near0, k0);
          const double c2 = m_walls[1]->normal_curvature(near2, k2);
          hermite_quintic(p0, t0 * a, n0 * (a * a * c0), p2, t2 * b, n2 * (b * b * c2), poles, weights);
        } else {
          hermite_cubic(p0, t0 * a, p2, t2 * b, poles, weights);
        }
        return 0;
      }
      case 5: {
        double r = 0.0, angle = 90.0;
        // The radius law is required; the angle law is optional and leaves 90 degrees when absent.
        if (!int_law(1, st, r, rc)) return rc ? rc : 1;
        if (!int_law(2, st, angle, rc) && rc) return rc;
        if (!(r > 0.0) || !(std::fabs(angle) > 1e-9) || !(std::fabs(angle) < 360.0)) return 4;
        t0 = away(0, p0, t0);
        // The arc lies in the station plane, so the wall normal is first projected into it. t0 is
        // perpendicular to both normals and therefore to nn, as arc_section requires of its two
        // directions.
        V nn = unit_of(n0 - n * dot(n0, n));
        if (!(length(nn) > 0.0)) return 4;
        // A negative angle moves the centre to the other side of the wall and is then swept by its
        // size, and direction -1 does the same. An angle of -90 with direction -1 thus gives the
        // same arc as 90 with direction 1.
        const double s = (m_a.direction == -1 ? -1.0 : 1.0) * (angle < 0.0 ? -1.0 : 1.0);
        const V centre = p0 + nn * (s * r);
        m_record.radius_seen(r);
        return arc_section(centre, unit_of(p0 - centre), t0, r, std::fabs(angle) * kPi / 180.0, false, poles,
                           weights);
      }
      case 7: {
        if ((rc = point(1, st, p2))) return rc;
        // With the tangent turned towards p2 the arc from arc_tangent_end is at most a half
        // circle; the opposite tangent would give the long way round.
        if (dot(t0, p2 - p0) < 0.0) t0 = t0 * -1.0;
        return arc_tangent_end(p0, t0, p2, poles, weights);
      }
      case 11: {
        double len = 0.0, angle = 0.0;
        if (!int_law(1, st, len, rc)) return rc ? rc : 1;
        if (!int_law(2, st, angle, rc) && rc) return rc;
        // A negative length is accepted and runs the line to the opposite side of p0.
        if (!(std::fabs(len) > 0.0)) return 4;
        t0 = away(0, p0, t0);
        const double a = angle * kPi / 180.0, s = m_a.direction == -1 ? -1.0 : 1.0;
        // An angle of 0 continues the wall along its tangent. At 90 degrees the line stands along
        // the wall normal, or against it with direction -1.
        line_section(p0, p0 + (t0 * std::cos(a) + n0 * (s * std::sin(a))) * len, poles, weights);
        return 0;
      }
      default:
        return 9;
    }
  }

  int family_1(const Station& st, double* poles, double* weights) {
    using namespace sections;
    const V n = vec(st.normal);
    V p[6];
    int rc = 0;
    switch (m_a.method) {
      case 1: {
        // Curves 0 and 4 are the ends and curves 1 to 3 the inner points, in the order in which
        // the section passes them.
        for (int i = 0; i < 5; ++i)
          if ((rc = point(i, st, p[i]))) return rc;
        V apex;
        double rho = 0.0;
        if (!conic_five_points(p, n, apex, rho)) return 4;
        return shoulder(p[0], apex, p[4], rho, poles, weights);
      }
      case 2: {
        V t0, apex;
        // Curve 1 gives only the starting slope, so p[1] stays unset and the conic runs from p[0]
        // through p[2] and p[3] to p[4].
        if ((rc = point(0, st, p[0])) || (rc = slope(1, st, p[0], t0))) return rc;
        for (int i = 2; i < 5; ++i)
          if ((rc = point(i, st, p[i]))) return rc;
        double rho = 0.0;
        if (!conic_four_points_slope(p[0], t0, p[2], p[3], p[4], n, apex, rho)) return 4;
        return shoulder(p[0], apex, p[4], rho, poles, weights);
      }
      case 3: case 6: case 9: case 12: {
        V t0, t2, apex;
        // These four share the frame of two ends, curves 0 and 2, with a slope curve for each, 1
        // and 3. They differ only in what fixes the shape between: a point, a rho, a tangent line
        // or, for method 12, the chord length as derivative.
        if ((rc = point(0, st, p[0])) || (rc = slope(1, st, p[0], t0)) || (rc = point(2, st, p[2])) ||
            (rc = slope(3, st, p[2], t2)))
          return rc;
        if (m_a.method == 12) {
          const V chord = p[2] - p[0];
          const double c = length(chord);
          if (!(c > 0.0)) return 4;
          // Only the cubic needs directed tangents; apex_of, used by the other three, works with
          // whole lines.
          if (dot(t0, chord) < 0.0) t0 = t0 * -1.0;
          if (dot(t2, chord) < 0.0) t2 = t2 * -1.0;
          hermite_cubic(p[0], t0 * c, p[2], t2 * c, poles, weights);
          return 0;
        }
        if (!apex_of(p[0], t0, p[2], t2, apex)) return 4;
        double rho = 0.0;
        if (m_a.method == 3) {
          if ((rc = point(4, st, p[4]))) return rc;
          if (!rho_through(p[0], apex, p[2], p[4], rho)) return 4;
        } else if (m_a.method == 6) {
          if ((rc = rho_at(st, rho))) return rc;
        } else {
          if ((rc = point(4, st, p[4])) || (rc = point(5, st, p[5]))) return rc;
          if (!rho_tangent_to(p[0], apex, p[2], p[4], p[5], rho)) return 4;
        }
        return shoulder(p[0], apex, p[2], rho, poles, weights);
      }
      case 4: case 5: case 10: {
        // Here curve 1 is the far end and curve 2 the apex itself, so the calls below pass p[2]
        // before p[1].
        if ((rc = point(0, st, p[0])) || (rc = point(1, st, p[1])) || (rc = point(2, st, p[2]))) return rc;
        double rho = 0.0;
        if (m_a.method == 4) {
          if ((rc = point(3, st, p[3]))) return rc;
          if (!rho_through(p[0], p[2], p[1], p[3], rho)) return 4;
        } else if (m_a.method == 5) {
          if ((rc = rho_at(st, rho))) return rc;
        } else {
          if ((rc = point(3, st, p[3])) || (rc = point(4, st, p[4]))) return rc;
          if (!rho_tangent_to(p[0], p[2], p[1], p[3], p[4], rho)) return 4;
        }
        return shoulder(p[0], p[2], p[1], rho, poles, weights);
      }
      case 7: {
        V t0;
        if ((rc = point(0, st, p[0])) || (rc = slope(1, st, p[0], t0)) || (rc = point(2, st, p[2]))) return rc;
        // Turned towards the end point, so that the arc is no more than a half circle.
        if (dot(t0, p[2] - p[0]) < 0.0) t0 = t0 * -1.0;
        return arc_tangent_end(p[0], t0, p[2], poles, weights);
      }
      case 8: {
        for (int i = 0; i < 3; ++i)
          if ((rc = point(i, st, p[i]))) return rc;
        return arc_three_points(p[0], p[1], p[2], poles, weights);
      }
      case 11: {
        if ((rc = point(0, st, p[0])) || (rc = point(1, st, p[1]))) return rc;
        double r = 0.0;
        // ints[1] must name a radius law, as no default radius exists; without one the status is
        // 1.
        if (!int_law(1, st, r, rc)) return rc ? rc : 1;
        const V chord = p[1] - p[0];
        const double c = length(chord);
        // The circle must be wider than the chord. A radius of exactly half the chord is refused
        // too, so a half circle cannot be made here.
        if (!(c > 0.0) || !(r > 0.5 * c)) return 4;
        // Distance of the centre from the middle of the chord. For radius 5 and chord 6 it is 4.
        const double h = std::sqrt(r * r - 0.25 * c * c);
        const V centre = (p[0] + p[1]) * 0.5 + unit_of(cross(n, chord)) * h;
        const V x = unit_of(p[0] - centre);
        V y = cross(n, x);
        const V e = p[1] - centre;
        double sweep = std::atan2(dot(e, y), dot(e, x));
        // atan2 stays within half a turn, so its size is the shorter arc. A negative turn is
        // measured about the reversed y, because arc_section takes positive sweeps only.
        if (sweep < 0.0) {
          y = y * -1.0;
          sweep = -sweep;
        }
        m_record.radius_seen(r);
        return arc_section(centre, x, y, r, sweep, false, poles, weights);
      }
      case 15: {
        if ((rc = point(0, st, p[0]))) return rc;
        V x;
        double r = 0.0;
        // A radius law wins over curve 1. Without a law the distance to the point of curve 1 is
        // the radius, and with neither the section has no size and returns 1. Curve 1 also sets
        // where the circle starts.
        const bool has_r = int_law(1, st, r, rc);
        if (rc) return rc;
        if (m_cross[1].valid()) {
          if ((rc = point(1, st, p[1]))) return rc;
          x = unit_of((p[1] - p[0]) - n * dot(p[1] - p[0], n));
          if (!has_r) r = length(p[1] - p[0]);
        } else {
          if (!has_r) return 1;
          // With no curve to start from, the circle begins perpendicular to a coordinate axis that
          // is not near the station normal.
          const V trial = std::fabs(n.x) < 0.7 ? V{1, 0, 0} : V{0, 1, 0};
          x = unit_of(cross(n, trial));
        }
        if (!(length(x) > 0.0)) return 4;
        m_record.radius_seen(r);
        // The sweep of 0 is not read, since the full circle is asked for.
        return arc_section(p[0], x, cross(n, x), r, 0.0, true, poles, weights);
      }
      default:
        return 9;
    }
  }

  Vorn::Sweep::ConicArgs m_a;
  bool m_by_parameter;
  FaceSet* m_walls[2] = {nullptr, nullptr};
  Crossing m_cross[6];
  double m_tol = 0.01;
  // Grows as sections are made, so its ranges mean something only after the sweep has run.
  SectionRecord m_record;
};

// Ranges that were not seen leave their entries in area untouched, so a conic does not overwrite
// the radius entries, nor an arc those of rho.
void report_record(const SectionRecord& r, double* area) {
  if (!area) return;
  if (r.has_radius) {
    area[BSRF_AREA_RADIUS_MIN] = r.radius[0];
    area[BSRF_AREA_RADIUS_MAX] = r.radius[1];
  }
  if (r.has_rho) {
    area[BSRF_AREA_RHO_MIN] = r.rho[0];
    area[BSRF_AREA_RHO_MAX] = r.rho[1];
  }
}

}  // namespace

namespace Vorn {
namespace Sweep {

BSURF_DATA* conic_sweep(const ConicArgs& a, int* status, double* area) {
  int dummy = 0;
  if (!status) status = &dummy;
  *status = 0;
  MethodUse use{};
  if (!method_use(a.family, a.method, use)) {
    *status = 9;
    return nullptr;
  }
  if (!(a.tolerances[0] > 0.0) || a.form < 0 || a.form > 2) {
    *status = 1;
    return nullptr;
  }
  // Required curves are checked before anything is built, so the sections may read them without a
  // test of their own.
  for (int i = 0; i < 6; ++i)
    if ((use.curves >> i & 1) && !a.curves[i]) {
      *status = 1;
      return nullptr;
    }
  if (!a.spine && !spine_optional(a.family, a.method)) {
    *status = 2;
    return nullptr;
  }
  // The face sets are declared ahead of the source, which keeps pointers to them, and so outlive
  // it.
  FaceSet walls[2];
  FaceSet* w[2] = {nullptr, nullptr};
  for (int k = 0; k < 2; ++k) {
    // A sheet that the method does not read is ignored, even when a tag is given for it.
    if (!(use.sheets >> k & 1)) continue;
    const tag_t sheet = tag_t(a.sheets[k]);
    if (!sheet) {
      *status = 1;
      return nullptr;
    }
    if (walls[k].add(1, &sheet) != 0 || walls[k].empty()) {
      *status = 6;
      return nullptr;
    }
    w[k] = &walls[k];
  }
  Stations stations;
  // With a spine null, curves[0] drives the stations; the call above has made sure that only
  // methods allowing this come so far.
  if (stations.init(a.spine, a.curves[0]) != 0) {
    *status = 2;
    return nullptr;
  }
  ConicSource source(a, w, a.spine == nullptr);
  BSURF_DATA* out = sweep_and_report(stations, source, a.tolerances[0], status, area);
  // Has to follow the sweep, because the record is filled by the section calls.
  report_record(source.record(), area);
  return out;
}

BSURF_DATA* conic_maker(int served, ConicArgs args, const OZ_CURVE_struct_s* const curves[6],
                        const double tolerances[2], int* status, BCURVE_DATA** bcurve, double* area) {
  int dummy = 0;
  if (!status) status = &dummy;
  if (bcurve) *bcurve = nullptr;
  // served is the family the calling entry point handles; any other family gets status 9 before
  // the pointers are examined.
  if (args.family != served) {
    *status = 9;
    return nullptr;
  }
  if (!curves || !tolerances) {
    *status = 1;
    return nullptr;
  }
  // args is a copy, so filling in the curves and tolerances does not touch the caller's structure.
  for (int i = 0; i < 6; ++i) args.curves[i] = curves[i];
  args.tolerances[0] = tolerances[0];
  args.tolerances[1] = tolerances[1];
  return conic_sweep(args, status, area);
}

}  // namespace Sweep
}  // namespace Vorn

namespace {

// A source of straight or arc sections leaving the faces tangentially.
class TangentSource : public Vorn::Sweep::SectionSource {
 public:
  // The faces and the ints are kept by reference and must live until the sweep is done.
  TangentSource(const OZ_CURVE_struct_s* curve, FaceSet& faces, int mode, const int* ints, double tol)
      : m_faces(faces), m_mode(mode), m_ints(ints), m_tol(tol) {
    m_cross.init(curve, false);
  }
  SectionLayout layout() const override {
    // Mode 0 makes lines; modes 1 and 2 make arcs that bend to opposite sides of the faces.
    return m_mode == 0 ? sections::line_layout() : sections::arc_layout(false);
  }
  int section(const Station& st, double* poles, double* weights) override {
    using namespace sections;
    V p0;
    if (const int rc = m_cross.at(st, p0)) return rc;
    const double q[3] = {p0.x, p0.y, p0.z};
    FaceSet::Near nn{};
    if (!m_faces.nearest(q, nn)) return 6;
    const V n = vec(st.normal), n0 = vec(nn.normal);
    V t0 = unit_of(cross(n, n0));
    if (!(length(t0) > 0.0)) return 4;
    // The same probe as ConicSource::away, taken against the whole face set: if a short step along
    // the tangent still lies on the faces, the section must leave the other way.
    const double step = std::max(10.0 * m_tol, 1e-6);
    const V pr = p0 + t0 * step;
    const double qq[3] = {pr.x, pr.y, pr.z};
    FaceSet::Near probe{};
    if (m_faces.nearest(qq, probe) && probe.distance < 1e-3 * step) t0 = t0 * -1.0;
    const int radius_law = m_ints ? m_ints[1] : 0, angle_law = m_ints ? m_ints[2] : 0;
    // Without a radius law the size is the distance from the station's origin to the curve point,
    // so the spine then controls how far the surface reaches. Lines default to the tangent
    // direction and arcs to a quarter turn.
    double size = length(vec(st.origin) - p0), angle = m_mode == 0 ? 0.0 : 90.0;
    if (radius_law && !law_at(radius_law, st.normalised, size)) return 5;
    if (angle_law && !law_at(angle_law, st.normalised, angle)) return 5;
    if (!(size > 0.0)) return 4;
    if (m_mode == 0) {
      const double a = angle * kPi / 180.0;
      line_section(p0, p0 + (t0 * std::cos(a) + n0 * std::sin(a)) * size, poles, weights);
      return 0;
    }
    // The arc needs its centre in the station plane, so the part of the face normal along the
    // station normal is taken out.
    const V nn0 = unit_of(n0 - n * dot(n0, n));
    if (!(length(nn0) > 0.0)) return 4;
    // Mode 2 and a negative angle each switch the side of the centre, and together they cancel.
    // The size of the angle is checked by arc_section, which refuses 0 and a full turn with 4.
    const double s = (m_mode == 2 ? -1.0 : 1.0) * (angle < 0.0 ? -1.0 : 1.0);
    const V centre = p0 + nn0 * (s * size);
    return arc_section(centre, unit_of(p0 - centre), t0, size, std::fabs(angle) * kPi / 180.0, false, poles,
                       weights);
  }

 private:
  Crossing m_cross;
  FaceSet& m_faces;
  int m_mode;
  const int* m_ints;
  double m_tol;
};

// Conics from the start to the end curve with the crown point as shoulder.
class ClaySource : public Vorn::Sweep::SectionSource {
 public:
  explicit ClaySource(const OZ_CURVE_struct_s* const curves[6]) {
    for (int i = 0; i < 3; ++i) m_cross[i].init(curves[i], false);
  }
  SectionLayout layout() const override { return sections::shoulder_layout(0); }
  int section(const Station& st, double* poles, double* weights) override {
    V p0, p2, k;
    int rc = 0;
    // Curve 0 is the start, curve 1 the end and curve 2 the crown.
    if ((rc = m_cross[0].at(st, p0)) || (rc = m_cross[1].at(st, p2)) || (rc = m_cross[2].at(st, k))) return rc;
    const V mid = (p0 + p2) * 0.5;
    // A crown at the middle of the chord would put all three poles on one line, so it is refused
    // along with a chord of no length.
    if (!(length(p2 - p0) > 0.0) || !(length(k - mid) > 0.0)) return 4;
    // With rho 0.5 the shoulder lies halfway from the middle of the chord to the apex, so doubling
    // the crown's offset makes the section pass through the crown. A crown 3 above the chord needs
    // an apex 6 above it.
    return sections::shoulder_section(0, p0, mid + (k - mid) * 2.0, p2, 0.5, poles, weights);
  }

 private:
  Crossing m_cross[3];
};

// The swoop's sections across its frame.
class SwoopSource : public Vorn::Sweep::SectionSource {
 public:
  SwoopSource(const V& y, const V& z, double length, double width, double height, double rho, double taper)
      : m_y(y), m_z(z), m_length(length), m_width(width), m_height(height), m_rho(rho), m_taper(taper) {}
  SectionLayout layout() const override { return sections::shoulder_layout(0); }
  int section(const Station& st, double* poles, double* weights) override {
    const V o = sections::vec(st.origin);
    // Half the width, running linearly from the full width at the start to taper times it at the
    // end. A width of 10 with taper 0.5 goes from 5 to 2.5 on each side.
    const double w = 0.5 * m_width * (1.0 + (m_taper - 1.0) * st.normalised);
    const V p0 = o - m_y * w, p2 = o + m_y * w;
    // The shoulder rises rho times the apex height, so the apex is set at height / rho for the
    // shoulder to reach the height. Height 2 with rho 0.5 needs an apex at 4.
    return sections::shoulder_section(0, p0, o + m_z * (m_height / m_rho), p2, m_rho, poles, weights);
  }

 private:
  V m_y, m_z;
  double m_length, m_width, m_height, m_rho, m_taper;
};

// Soft scaling with the depth and skew of each u row given by row_values
// (row index, number of rows, depth, skew): the shared body of the two
// scalers.
template <class RowValues>
int scale_soft_rows(const BSURF_DATA* bs, const int kinds[2], const int signs[2], const double values[6],
                    RowValues row_values, BSURF_DATA** scaled) {
  if (scaled) *scaled = nullptr;
  // Across v the surface must be one Bezier span of at least cubic degree. Only then are the end
  // derivatives fixed by the first and last pole pairs, and only then are poles 1 and nv - 2
  // different ones.
  if (!bs || !scaled || !values || bs->num_poles_v < 4 || bs->num_poles_v != bs->order_v) return 1;
  BSURF_DATA* out = nullptr;
  {
    // The shell only wraps the caller's data for the call. The rows are edited in the surface that
    // comes back, and the loop below does not write to bs.
    SURF shell{};
    shell.kind = SURF_BSURF;
    shell.data = const_cast<BSURF_DATA*>(bs);
    out = em4341(&shell, nullptr);
  }
  if (!out) return 1;
  // Keeping the curvature moves poles 2 and nv - 3 as well. From order 6 on these are separate
  // poles; at order 5 both would be the same pole.
  const bool curvature = kinds && kinds[0] != -1 && out->order_v >= 6;
  const int nv = out->num_poles_v, deg = out->order_v - 1;
  for (int i = 0; i < out->num_poles_u; ++i) {
    // Zero means not given, here and in the other entries of values.
    double depth = values[0] != 0.0 ? values[0] : 0.5, skew = values[1] != 0.0 ? values[1] : 0.5;
    if (!row_values(i, out->num_poles_u, &depth, &skew)) {
      ev4350(out);
      return 1;
    }
    // The mirroring comes before the overrides for the single ends, so values[3] and values[5] are
    // taken as they are, whatever the sign.
    if (signs && signs[0] == -1) skew = 1.0 - skew;
    const double d0 = values[2] != 0.0 ? values[2] : depth, s0 = values[3] != 0.0 ? values[3] : skew;
    const double d1 = values[4] != 0.0 ? values[4] : depth, s1 = values[5] != 0.0 ? values[5] : skew;
    // Poles are stored as four homogeneous doubles, with the nv poles of one u row next to each
    // other.
    double* row = out->poles + 4 * size_t(i) * size_t(nv);
    auto cart = [&](int j) {
      const double* h = row + 4 * j;
      return V{h[0] / h[3], h[1] / h[3], h[2] / h[3]};
    };
    // The weight stays as it was and the new Cartesian point is multiplied by it, so scaling moves
    // poles without changing weights.
    auto store = [&](int j, const V& p) {
      double* h = row + 4 * j;
      h[0] = p.x * h[3];
      h[1] = p.y * h[3];
      h[2] = p.z * h[3];
    };
    // All six are read before anything is stored, because the curvature terms need the old
    // positions of the poles that are about to move.
    const V p0 = cart(0), p1 = cart(1), p2 = cart(2), q0 = cart(nv - 1), q1 = cart(nv - 2), q2 = cart(nv - 3);
    const double chord = length(q0 - p0), l0 = deg * length(p1 - p0), l1 = deg * length(q0 - q1);
    // A row whose ends coincide or whose end derivative vanishes, as at a pole of the surface, has
    // no direction to scale and keeps its poles.
    if (!(chord > 0.0) || !(l0 > 0.0) || !(l1 > 0.0)) continue;
    // Ratio of the wanted derivative length, 4 d s chord, to the present one, degree times the
    // pole distance; with equal weights that is the true end derivative. It is the rule of
    // family_2 under pre-scaling: for depth and skew 0.5 the wanted length is the chord.
    const double f0 = 4.0 * d0 * s0 * chord / l0, f1 = 4.0 * d1 * (1.0 - s1) * chord / l1;
    const V n1 = p0 + (p1 - p0) * f0, m1 = q0 + (q1 - q0) * f1;
    if (curvature) {
      // Scaling the first derivative by f and the second difference by f squared leaves the end
      // curvature unchanged for equal weights. Solving P2 - 2 P1 + P0 for the new P2 gives this
      // expression.
      store(2, n1 * 2.0 - p0 + (p2 - p1 * 2.0 + p0) * (f0 * f0));
      store(nv - 3, m1 * 2.0 - q0 + (q2 - q1 * 2.0 + q0) * (f1 * f1));
    }
    store(1, n1);
    store(nv - 2, m1);
  }
  *scaled = out;
  return 0;
}

}  // namespace

extern "C" {

BSURF_DATA* BSRF_cre_conic_bsurf(int family, int method, int cubic_status, const OZ_CURVE_struct_s* const curves[6],
                                 tag_t sheet_1, tag_t sheet_2, const OZ_CURVE_struct_s* spine, int direction,
                                 const double tolerances[2], int reserved, int rho_method, const double* reals,
                                 const int* ints, int* status, BCURVE_DATA** bcurve, double* area) {
  (void)reserved;
  // A direction other than -1 counts as 1. The curves and tolerances are missing here because
  // conic_maker fills them in after testing the pointers.
  const Vorn::Sweep::ConicArgs a{.family = family,
                                 .method = method,
                                 .form = cubic_status,
                                 .sheets = {int(sheet_1), int(sheet_2)},
                                 .spine = spine,
                                 .direction = direction == -1 ? -1 : 1,
                                 .rho_method = rho_method,
                                 .reals = reals,
                                 .ints = ints};
  // Family 1 here has no seed surfaces: its methods read only the curves.
  return Vorn::Sweep::conic_maker(family == 1 ? 1 : 2, a, curves, tolerances, status, bcurve, area);
}

BSURF_DATA* BSRF_cre_tan_to_bsurf(const OZ_CURVE_struct_s* curve, const OZ_CURVE_struct_s* spine, const void* reserved,
                                  int face_count, const tag_t* faces, int mode, int cubic_status, const int* ints,
                                  const double tolerances[2], int* status) {
  (void)reserved;
  (void)cubic_status;
  int dummy = 0;
  if (!status) status = &dummy;
  *status = 0;
  if (!curve || !tolerances || !(tolerances[0] > 0.0) || face_count < 1 || !faces || mode < 0 || mode > 2) {
    *status = 1;
    return nullptr;
  }
  if (!spine) {
    *status = 2;
    return nullptr;
  }
  // The source holds a reference to this set, so it must stay alive until sweep_and_report
  // returns.
  FaceSet set;
  if (set.add(face_count, faces) != 0 || set.empty()) {
    *status = 6;
    return nullptr;
  }
  Vorn::Sweep::Stations stations;
  if (stations.init(spine, nullptr) != 0) {
    *status = 2;
    return nullptr;
  }
  TangentSource source(curve, set, mode, ints, tolerances[0]);
  return sweep_and_report(stations, source, tolerances[0], status, nullptr);
}

BSURF_DATA* BSRF_cre_clay_sweeper(const OZ_CURVE_struct_s* const curves[6], const OZ_CURVE_struct_s* spine,
                                  const int* ints, const double tolerances[2], int* status) {
  (void)ints;
  int dummy = 0;
  if (!status) status = &dummy;
  *status = 0;
  // Only the first three of the six curves are read, so the others may be null.
  if (!curves || !curves[0] || !curves[1] || !curves[2] || !tolerances || !(tolerances[0] > 0.0)) {
    *status = 1;
    return nullptr;
  }
  Vorn::Sweep::Stations stations;
  if (!spine || stations.init(spine, nullptr) != 0) {
    *status = 2;
    return nullptr;
  }
  ClaySource source(curves);
  return sweep_and_report(stations, source, tolerances[0], status, nullptr);
}

BSURF_DATA* BSRF_cre_swoop_sf(const int ints[5], const double reals[14], const double shape[25], int* status) {
  (void)ints;
  int dummy = 0;
  if (!status) status = &dummy;
  *status = 0;
  if (!reals || !shape) {
    *status = 1;
    return nullptr;
  }
  using sections::vec;
  // reals holds the origin, the three axes, the length and the width in that order; shape starts
  // with height, rho and taper. A rho of zero means 0.5 and a taper of zero means 1. The axes need
  // not be unit vectors, but a zero axis is refused with 4.
  const V o = vec(reals), x = unit_of(vec(reals + 3)), y = unit_of(vec(reals + 6)), z = unit_of(vec(reals + 9));
  const double len = reals[12], width = reals[13], height = shape[0];
  const double rho = shape[1] != 0.0 ? shape[1] : 0.5, taper = shape[2] != 0.0 ? shape[2] : 1.0;
  if (!(length(x) > 0.0) || !(length(y) > 0.0) || !(length(z) > 0.0) || std::fabs(dot(x, y)) > 1e-6 ||
      std::fabs(dot(x, z)) > 1e-6 || !(len > 0.0) || !(width > 0.0) || !(height > 0.0) || !(taper > 0.0) ||
      !(rho > 0.0 && rho < 1.0)) {
    *status = 4;
    return nullptr;
  }
  const double start[3] = {o.x, o.y, o.z};
  const V e = o + x * len;
  const double end[3] = {e.x, e.y, e.z};
  // The spine is the straight line from the origin along x over the length. The holder stays in
  // scope until the sweep is over.
  Vorn::CurveRecord spine(EVC_create_line(start, end));
  Vorn::Sweep::Stations stations;
  if (!spine.get() || stations.init(spine.get(), nullptr) != 0) {
    *status = 4;
    return nullptr;
  }
  SwoopSource source(y, z, len, width, height, rho, taper);
  // The entry takes no tolerance, so one follows from the length: 0.002 for a length of 200, and
  // never under 0.000001.
  return sweep_and_report(stations, source, std::max(1e-6, 1e-5 * len), status, nullptr);
}

int bs_pre_scale_soft(const BSURF_DATA* bs, int mode, int value) {
  (void)bs;
  const int was = g_pre_scale_soft;
  // Modes other than 1 change nothing and only report the setting. The former value is returned,
  // so a caller can put it back afterwards.
  if (mode == 1) g_pre_scale_soft = value != 0 ? 1 : 0;
  return was;
}

int bs_scale_soft_c2(const BSURF_DATA* bs, int mode, const int kinds[2], int option, const int signs[2],
                     const double values[6], BSURF_DATA** scaled) {
  if (mode != 1 || option != 1) {
    if (scaled) *scaled = nullptr;
    return 1;
  }
  // Leaves depth and skew as values gave them, so all rows are scaled by the same rule.
  return scale_soft_rows(bs, kinds, signs, values, [](int, int, double*, double*) { return true; }, scaled);
}

int bs_scale_law_soft_c2(const BSURF_DATA* bs, int mode, const int kinds[2], int option, const int signs[2],
                         const int laws[2], const double values[6], BSURF_DATA** scaled) {
  const EVC_law_services_s& services = reckon_detail::law_services();
  // The law service is needed only when a law is really named; with laws null or both zero this
  // behaves like bs_scale_soft_c2.
  if (mode != 1 || option != 1 || (laws && (laws[0] != 0 || laws[1] != 0) && !services.law_value)) {
    if (scaled) *scaled = nullptr;
    return 1;
  }
  auto row_values = [&](int i, int rows, double* depth, double* skew) {
    // Rows are spread evenly over the law's range from 0 to 1: with five rows the third reads the
    // law at 0.5. A single row reads it at 0.
    const double s = rows > 1 ? double(i) / double(rows - 1) : 0.0;
    double* out[2] = {depth, skew};
    for (int k = 0; k < 2; ++k) {
      // A law replaces values[0] or values[1] for its row, but nonzero entries for the single ends
      // in values[2] to values[5] still take precedence over it.
      if (!laws || laws[k] == 0) continue;
      double v = 0.0;
      // One bad law value fails the whole call: scale_soft_rows then releases the partly scaled
      // surface and returns 1 with *scaled null.
      if (services.law_value(laws[k], s, &v) != 0 || !std::isfinite(v) || !(v > 0.0)) return false;
      *out[k] = v;
    }
    return true;
  };
  return scale_soft_rows(bs, kinds, signs, values, row_values, scaled);
}

}  // extern "C"
