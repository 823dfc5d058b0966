// Law-controlled extensions: the far-side evaluators over the extension
// record, the two extension makers on the sweep engine, and their
// process-wide settings.

#include "reckon/law_extension.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "face_set.h"
#include "numerics/vec3.h"
#include "reckon/law_fit.h"
#include "section_forms.h"
#include "section_stations.h"

using namespace reckon_detail;
using reckon_detail::sections::V;
using reckon_detail::sections::kPi;
using reckon_detail::sections::unit_of;
using reckon_detail::sections::vec;
using Vorn::Math::cross;
using Vorn::Math::dot;
using Vorn::Math::length;

// These checks pin the record's byte offsets at compile time. Adding, removing or resizing a
// member that moves a later one stops the build here instead of shifting the fields for code that
// relies on the layout.
static_assert(offsetof(EVM_surf_law_extension_s, seed_sheet) == 12, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, base) == 24, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, spine) == 32, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, direction) == 40, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, length) == 64, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, length_law) == 72, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, angle) == 80, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, angle_law) == 88, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, side) == 92, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, law_range) == 96, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, tolerances) == 112, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, tolerance_5) == 136, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, first_approx) == 144, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, value_152) == 152, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, pointer_160) == 160, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, near_side) == 176, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, second_length_law) == 180, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, prepared) == 184, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, constant_normal) == 188, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, plane) == 192, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, joint_ratio) == 248, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, segments) == 256, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, type8) == 264, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, type8_linear) == 265, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, full_base) == 272, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, full_length) == 280, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, spine_lengths) == 288, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, laws_flag_2) == 312, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, second_length) == 320, "extension record layout");
static_assert(offsetof(EVM_surf_law_extension_s, spine_sample) == 328, "extension record layout");
// The total size is pinned too, which catches a member added at the end.
static_assert(sizeof(EVM_surf_law_extension_s) == 336, "extension record layout");

namespace {


// Settings shared by the whole process and read without a lock. The version is only stored and
// handed back; g_smart changes how a reference direction is used, and g_faces, when not empty,
// replaces the sheet a call names.
int g_smart_version = 0;
int g_smart = 0;
std::vector<tag_t> g_faces;


// One extension as the evaluators see it.
struct Extension {
  // Borrowed, like spine and faces: whoever fills the record must keep them alive while it is
  // used.
  const OZ_CURVE_struct_s* base = nullptr;
  double t0 = 0.0, t1 = 1.0;
  const OZ_CURVE_struct_s* spine = nullptr;
  double s0 = 0.0, s1 = 1.0;
  int mode = 3;
  double constant_length = 0.0;
  // A law number of 0 means no law, and the constant beside it applies.
  int length_law = 0;
  double second_length = 0.0;
  int second_law = 0;
  // In degrees, as are the values of the angle law.
  double angle = 0.0;
  int angle_law = 0;
  bool has_dir = false;
  V dir{0, 0, 0};  // mode 3 the reference direction; modes 0 to 2 the far-side direction
  const FaceSet* faces = nullptr;
  bool side = false;
  bool smart = false;
  // Law parameters at the start and end of the base curve; not used when there is a spine.
  double range[2] = {0.0, 1.0};
  double tol = 0.01;
  // 0 until the first point needs it. Kept afterwards, so that all points of one extension leave
  // the faces on the same side.
  mutable double away = 0.0;  // sign of the face tangent across the curve
  // Last foot on the spine, the starting guess for the next search. point() is const yet changes
  // these members, so one Extension must not be evaluated from two threads at once.
  mutable double spine_t = 0.0;
  mutable bool has_spine_t = false;

  // The laws {length, second length}, the angle law, the side flag and the
  // distance tolerance of a maker's call.
  void set_laws(const int laws[2], int angle, int side_flag, double tolerance) {
    // The call's angle parameter hides the angle member here; it is the law number and goes to
    // angle_law.
    length_law = laws[0];
    second_law = laws[1];
    angle_law = angle;
    side = side_flag == 1;
    smart = g_smart != 0;
    tol = tolerance;
  }

  // 0, or 1 (bad record) for a curve without a range, 2 for a spine without one.
  int init(const OZ_CURVE_struct_s* c, const OZ_CURVE_struct_s* s) {
    base = c;
    spine = s;
    double lim[2];
    // The negated comparison refuses a NaN range as well as an empty one, so the divisions by t1 -
    // t0 in point() are sound.
    if (!c || evcrvp(c, lim) != 0 || !(lim[1] > lim[0])) return 1;
    t0 = lim[0];
    t1 = lim[1];
    if (s) {
      if (evcrvp(s, lim) != 0 || !(lim[1] > lim[0])) return 2;
      s0 = lim[0];
      s1 = lim[1];
    }
    return 0;
  }

  // Tells whether the near side leaves the base curve at all.
  bool has_second() const { return second_law != 0 || second_length != 0.0; }

  // Point of the far (or near) side at t: 0, 3 a law fails, 4 no direction.
  int point(double t, bool near, V& out) const {
    // Works in three steps: the law parameter and tangent from the base curve or the spine, then
    // the lengths, then the direction. The far point is the base point plus direction times
    // length, the near point lies the opposite way.
    double d[6];
    if (evcrve(base, 1, t, d) != 0) return 4;
    const V c = vec(d);
    V tangent = unit_of(vec(d + 3));
    // Linear from the curve's range to the law's: with t from 0 to 2 and range {0, 10}, t = 0.5
    // gives 2.5.
    double s = range[0] + (range[1] - range[0]) * (t - t0) / (t1 - t0);
    if (spine) {
      // The first search starts at the proportional place on the spine, later ones at the previous
      // foot, which keeps neighbouring points on the same stretch of a spine that comes close to
      // itself.
      double ts = has_spine_t ? spine_t : s0 + (s1 - s0) * (t - t0) / (t1 - t0), foot[3];
      int found = 0;
      if (em0157(spine, d, ts, &ts, foot, &found) != 0) return 4;
      spine_t = ts;
      has_spine_t = true;
      // Along a spine the law parameter is the foot's fraction of the spine's range, 0 to 1, and
      // replaces the value computed above.
      s = (ts - s0) / (s1 - s0);
      double sd[6];
      if (evcrve(spine, 1, ts, sd) != 0) return 4;
      tangent = unit_of(vec(sd + 3));
    }
    // Only the angle's frame needs the tangent; a constant direction does not.
    if (mode == 3 && !(length(tangent) > 0.0)) return 4;
    double len = constant_length, len2 = second_length;
    if (length_law && !law_at(length_law, s, len)) return 3;
    // The near side uses the second law, else the second constant, else the same length as the far
    // side, which makes the extension symmetric.
    if (near) {
      if (second_law) {
        if (!law_at(second_law, s, len2)) return 3;
      } else if (second_length == 0.0) {
        len2 = len;
      }
    }
    V dirn;
    if (mode != 3) {
      dirn = dir;
    } else {
      double a = angle;
      if (angle_law && !law_at(angle_law, s, a)) return 3;
      a *= kPi / 180.0;
      V b0, b1;
      if (has_dir) {
        // The direction's part along the tangent is removed, so that angles are measured in the
        // plane across the curve. The smart setting keeps the direction as given.
        b0 = smart ? dir : unit_of(dir - tangent * dot(dir, tangent));
        if (!(length(b0) > 0.0)) return 4;
        b1 = unit_of(cross(tangent, b0));
      } else {
        FaceSet::Near nn{};
        // Without a reference direction the nearest face sets the frame: its normal is b1, and b0
        // lies in the face's tangent plane, across the curve.
        if (!faces || !faces->nearest(d, nn)) return 4;
        b1 = vec(nn.normal);
        b0 = unit_of(cross(tangent, b1));
        if (!(length(b0) > 0.0)) return 4;
        if (away == 0.0) {
          // A small step along b0 tells which side the faces are on. With tol = 0.01 the step is
          // 0.1, and a probe closer than 0.0001 to a face means b0 runs into the faces, so it is
          // reversed.
          const double step = std::max(10.0 * tol, 1e-6);
          const V q = c + b0 * step;
          const double qq[3] = {q.x, q.y, q.z};
          FaceSet::Near probe{};
          away = faces->nearest(qq, probe) && probe.distance < 1e-3 * step ? -1.0 : 1.0;
        }
        b0 = b0 * away;
      }
      // At 0 and 180 degrees exactly the reference itself.
      const double ca = std::fabs(a) < 1e-15 ? 1.0 : std::fabs(std::fabs(a) - kPi) < 1e-15 ? -1.0 : std::cos(a);
      // Setting the sine to exactly 0 removes the tiny leftover of sin(pi), which would tilt a
      // long extension off the reference.
      const double sa = std::fabs(a) < 1e-15 || std::fabs(std::fabs(a) - kPi) < 1e-15 ? 0.0 : std::sin(a);
      // Angle 0 follows b0 and 90 degrees follows b1; the side flag reverses the sense of the
      // angle, not the direction at 0.
      dirn = b0 * ca + b1 * ((side ? -1.0 : 1.0) * sa);
    }
    out = near ? c - dirn * len2 : c + dirn * len;
    return 0;
  }

  // Point and derivatives by t (differences of the point).
  int eval(double t, bool near, int nderiv, double* out) const {
    // Lets rounding through at the ends and clamps it away; anything further out is status 2.
    if (t < t0 - 1e-8 || t > t1 + 1e-8) return 2;
    t = std::clamp(t, t0, t1);
    V p;
    if (const int rc = point(t, near, p)) return rc;
    sections::put(p, out);
    if (nderiv <= 0) return 0;
    const double h = (t1 - t0) * 1e-5;
    // The three samples must stay inside the range, so near an end their centre moves inwards. On
    // a range of 0 to 2, h is 0.00002 and the derivatives given for t = 0 are those at 0.00002.
    const double a = std::clamp(t, t0 + h, t1 - h);
    V pm, pc, pp;
    int rc = 0;
    // The first sample that fails ends the chain, and its status is returned. The point itself is
    // already in out by then.
    if ((rc = point(a - h, near, pm)) || (rc = point(a, near, pc)) || (rc = point(a + h, near, pp))) return rc;
    sections::put((pp - pm) * (0.5 / h), out + 3);
    if (nderiv >= 2) sections::put((pp - pc * 2.0 + pm) * (1.0 / (h * h)), out + 6);
    return 0;
  }
};

// 0, or the evaluator's status, for an extension read from the record.
int from_record(const EVM_surf_law_extension_s* ext, bool with_spine, FaceSet& faces, Extension& x) {
  // Besides reading the fields it chooses the source of the direction: the plane's for modes other
  // than 3, else the reference direction, else the process-wide faces, else the seed sheet. x
  // keeps a pointer to faces, so the caller's FaceSet must live as long as x.
  if (!ext || !ext->base) return 1;
  if (with_spine && !ext->spine) return 1;
  if (x.init(ext->base, with_spine ? ext->spine : nullptr) != 0) return 1;
  x.mode = ext->mode;
  x.constant_length = ext->length;
  x.length_law = ext->length_law;
  x.second_length = ext->second_length;
  x.second_law = ext->second_length_law;
  x.angle = ext->angle;
  x.angle_law = ext->angle_law;
  // Any non-zero value counts here, while set_laws takes 1 alone.
  x.side = ext->side != 0;
  x.smart = g_smart != 0;
  x.range[0] = ext->law_range[0];
  x.range[1] = ext->law_range[1];
  // Equal ends would give the laws one single parameter along the whole curve, so 0 to 1 is used
  // instead.
  if (!(x.range[1] != x.range[0])) {
    x.range[0] = 0.0;
    x.range[1] = 1.0;
  }
  x.tol = ext->tolerances[0] > 0.0 ? ext->tolerances[0] : 0.01;
  if (x.mode != 3) {
    x.dir = unit_of(vec(ext->plane + 3));
    if (!(length(x.dir) > 0.0)) return 4;
    return 0;
  }
  const V r = vec(ext->direction);
  // A direction this short counts as not given, and the faces decide.
  if (length(r) > 1e-10) {
    x.has_dir = true;
    x.dir = unit_of(r);
    return 0;
  }
  if (!g_faces.empty()) {
    if (faces.add(int(g_faces.size()), g_faces.data()) != 0) return 4;
  } else if (ext->seed_sheet) {
    const tag_t sheet = tag_t(ext->seed_sheet);
    if (faces.add(1, &sheet) != 0) return 4;
  }
  if (faces.empty()) return 4;
  x.faces = &faces;
  return 0;
}

// Line sections from the near side (the base curve without a second
// length) to the far side.
class ExtensionSource : public Vorn::Sweep::SectionSource {
 public:
  // Keeps only a reference, so x must outlive the source.
  explicit ExtensionSource(const Extension& x) : m_x(x) {}
  Vorn::Sweep::SectionLayout layout() const override { return sections::line_layout(); }
  int section(const Vorn::Sweep::Station& st, double* poles, double* weights) override {
    V near, far;
    // The far side comes first, and any failure there skips the near side.
    int rc = m_x.point(st.s, false, far);
    if (rc == 0) {
      if (m_x.has_second()) {
        rc = m_x.point(st.s, true, near);
      } else {
        double d[3];
        rc = evcrve(m_x.base, 0, st.s, d) == 0 ? 0 : 6;
        near = vec(d);
      }
    }
    // Turns the status of point() into that of the makers: 5 for a law that fails, 6 for other
    // trouble with the geometry.
    if (rc == 3) return 5;
    if (rc != 0) return 6;
    sections::line_section(near, far, poles, weights);
    return 0;
  }

 private:
  const Extension& m_x;
};

// The extension of x swept along its base curve; statuses of the makers.
BSURF_DATA* build(Extension& x, const double tolerances[2], int* status) {
  Vorn::Sweep::Stations stations;
  if (stations.init(nullptr, x.base) != 0) {
    *status = 6;
    return nullptr;
  }
  // A length that is zero everywhere makes no sheet.
  bool some = false;
  // Tries the length at five parameters, the ends and the quarters between them. For a range {0,
  // 8} these are 0, 2, 4, 6 and 8; one length above the tolerance is enough.
  for (int k = 0; k <= 4 && !some; ++k) {
    const double s = x.range[0] + (x.range[1] - x.range[0]) * k / 4.0;
    double len = x.constant_length;
    if (x.length_law && !law_at(x.length_law, s, len)) {
      *status = 5;
      return nullptr;
    }
    some = std::fabs(len) > tolerances[0];
  }
  // With a second length the near side can still give the sheet a width, so zero on the far side
  // is allowed then.
  if (!some && !x.has_second()) {
    *status = 5;
    return nullptr;
  }
  ExtensionSource source(x);
  BSURF_DATA* out = sweep_and_report(stations, source, tolerances[0], status, nullptr);
  return out;
}

bool plane_direction(const double plane[6], V& dir) {
  if (!plane) return false;
  const V n = vec(plane + 2);
  if (!(length(n) > 1e-10)) return false;
  dir = unit_of(n);
  return true;
}

}  // namespace

extern "C" {

// Resets the record before a caller fills it: members not set below become zero or null. Returns 1
// for a null record.
int EVM_init_surf_law_extension(EVM_surf_law_extension_s* ext) {
  if (!ext) return 1;
  *ext = EVM_surf_law_extension_s{};
  // Mode 3 takes its direction from an angle; the other modes use a fixed one.
  ext->mode = 3;
  ext->laws_flag = 1;
  ext->laws_flag_2 = 1;
  ext->law_range[0] = 0.0;
  ext->law_range[1] = 1.0;
  ext->tolerances[0] = 0.01;
  ext->tolerances[1] = 0.5;
  ext->tolerances[2] = 0.01;
  ext->tolerance_5 = 0.05;
  return 0;
}

// Each call reads the record and gathers the faces afresh, so the side found by the probe is
// shared between the samples of one call but not between calls. Status 0 means out is filled.
int EVM_eval_far_side_of_linear_extension_surf(const EVM_surf_law_extension_s* ext, double t, int nderiv,
                                               double* out) {
  if (!out) return 1;
  FaceSet faces;
  Extension x;
  if (const int rc = from_record(ext, false, faces, x)) return rc;
  return x.eval(t, ext->near_side == 1, nderiv, out);
}

// As above, but the record must have a spine, which then supplies the law parameter and the
// tangent.
int EVM_eval_far_side_of_linear_extension_surf_along_spine(const EVM_surf_law_extension_s* ext, double t,
                                                           int nderiv, double* out) {
  if (!out) return 1;
  FaceSet faces;
  Extension x;
  if (const int rc = from_record(ext, true, faces, x)) return rc;
  return x.eval(t, ext->near_side == 1, nderiv, out);
}

// True only with a seed sheet and the constant-normal flag at 1, and then for mode 0, or for mode
// 3 with no angle law and an angle of zero. Under such an angle the extension follows its
// reference direction.
bool EVM_ask_whether_to_adjust_law_ext_bsurf_for_constant_normal_field(const EVM_surf_law_extension_s* ext) {
  if (!ext || !ext->seed_sheet || ext->constant_normal != 1) return false;
  if (ext->mode == 0) return true;
  return ext->mode == 3 && ext->angle_law == 0 && std::fabs(ext->angle) < 1e-10;
}

void BSRF_ext_law_set_smart(int version, int smart) {
  g_smart_version = version;
  g_smart = smart != 0 ? 1 : 0;
}

void BSRF_ext_law_ask_smart(int* version, int* smart) {
  if (version) *version = g_smart_version;
  if (smart) *smart = g_smart;
}

// Mode 1 replaces the list with a copy of the caller's tags, where a count of 0 empties it; mode 2
// clears it. Other modes, or a count without tags, give 1 and leave the list alone.
int e8023_set_f(int mode, int count, const tag_t* faces) {
  if (mode == 2) {
    g_faces.clear();
    return 0;
  }
  if (mode != 1 || count < 0 || (count > 0 && !faces)) return 1;
  g_faces.assign(faces, faces + count);
  return 0;
}

// Returns the count. The pointer leads into the list itself, so it holds only until the next
// e8023_set_f call.
int e8023_ask_f(const tag_t** faces) {
  if (faces) *faces = g_faces.empty() ? nullptr : g_faces.data();
  return int(g_faces.size());
}

BSURF_DATA* BSRF_law_exten_sheet(tag_t sheet, const OZ_CURVE_struct_s* curve, const OZ_CURVE_struct_s* spine,
                                 const double plane[6], int reserved, const void* reserved_ptr, const int laws[2],
                                 int angle_law, const double tolerances[2], int side, int* faces_used, int* status) {
  (void)reserved;
  (void)reserved_ptr;
  int dummy = 0;
  // Gives the writes below a target, so they need no null checks.
  if (!status) status = &dummy;
  *status = 0;
  if (faces_used) *faces_used = 0;
  if (!curve || !laws || !tolerances || !(tolerances[0] > 0.0)) {
    *status = 1;
    return nullptr;
  }
  Extension x;
  // Trouble with the base curve is reported as bad input, 1, and trouble with the spine as 6.
  if (const int rc = x.init(curve, spine)) {
    *status = rc == 1 ? 1 : 6;
    return nullptr;
  }
  FaceSet faces;
  // The process-wide faces come before the sheet, and they apply even when the call names no
  // sheet.
  if (!g_faces.empty()) {
    if (faces.add(int(g_faces.size()), g_faces.data()) != 0) {
      *status = 6;
      return nullptr;
    }
  } else if (sheet) {
    if (faces.add(1, &sheet) != 0) {
      *status = 6;
      return nullptr;
    }
  }
  x.set_laws(laws, angle_law, side, tolerances[0]);
  if (!faces.empty()) {
    x.faces = &faces;
  } else if (!sheet && plane_direction(plane, x.dir)) {
    x.has_dir = true;
  } else {
    *status = sheet ? 6 : 1;
    // A sheet that yields no faces is status 6; having neither faces nor a usable plane is bad
    // input, 1.
    return nullptr;
  }
  // The constant length stays 0 in this call, so a length law is required.
  if (!x.length_law) {
    *status = 1;
    return nullptr;
  }
  // Reported before the sweep, so the count is set even if the sweep then fails.
  if (faces_used) *faces_used = faces.size();
  return build(x, tolerances, status);
}

BSURF_DATA* BSRF_exten_angle_law(const SURF* seed, const OZ_CURVE_struct_s* curve, const OZ_CURVE_struct_s* spine,
                                 const double plane[6], const int laws[2], int angle_law,
                                 const double tolerances[2], int side, int* status) {
  int dummy = 0;
  if (!status) status = &dummy;
  *status = 0;
  if (!curve || !laws || !tolerances || !(tolerances[0] > 0.0) || !laws[0]) {
    *status = 1;
    return nullptr;
  }
  Extension x;
  if (const int rc = x.init(curve, spine)) {
    *status = rc == 1 ? 1 : 6;
    return nullptr;
  }
  FaceSet faces;
  // With a seed the direction comes from faces, the process-wide ones if there are some and the
  // seed surface otherwise. The plane is looked at only when there is no seed.
  if (seed) {
    if (!g_faces.empty() && faces.add(int(g_faces.size()), g_faces.data()) != 0) {
      *status = 6;
      return nullptr;
    }
    if (faces.empty()) faces.add_record(seed);
    x.faces = &faces;
  } else if (plane_direction(plane, x.dir)) {
    x.has_dir = true;
  } else {
    *status = 1;
    return nullptr;
  }
  // The laws are set after the direction source is chosen, but must be in place before build(),
  // which samples the length law at once.
  x.set_laws(laws, angle_law, side, tolerances[0]);
  return build(x, tolerances, status);
}

}  // extern "C"
