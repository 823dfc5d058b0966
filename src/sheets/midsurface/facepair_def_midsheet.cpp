// The midsheet of a computed pair's defining faces, and the half-offset copy
// of its side 1.

#include <cmath>

#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "sheets/midsurface/facepair_internal.h"
#include "sheets/midsurface/facepair_midsheet.h"
#include "sheets/midsurface/midsrf_analytic.h"
#include "sheets/midsurface/midsrf_auto.h"
#include "sheets/midsurface/midsrf_fit.h"
#include "sheets/midsurface/midsrf_offset_sheet.h"
#include "sheets/midsurface/midsrf_pair_sheets.h"
#include "vxengine/vx.h"
#include "vxengine/vx_check.h"
#include "vxengine/vx_neutral_sheet.h"
#include "vxengine/vx_offset_2.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_rectangle_nabox.h"
#include "vxplus/local_ops.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;

namespace {

// The sheet check: a sheet with faults is deleted.
bool Checked(int* sheet) {
  // True needs both a check that ran and a count of zero faults. Otherwise the handle is zeroed
  // along with the deletion, which is how FACEPAIR_create_midsheet sees that it must try the next
  // construction.
  VX_TOPOL_check_o_s options = VX_TOPOL_check_o_m;
  options.max_faults = 10;
  int n = 0;
  Vorn::KernelArray<VX_check_fault_s> faults;
  if (KernelCode([&] { return VX_BODY_check(*sheet, &options, &n, faults.out()); }) == 0 && n == 0) return true;
  Vorn::DeleteScratchEntity(*sheet);
  *sheet = 0;
  return false;
}

// Measures the first face alone and gives 0.0 on any failure, so a sheet that cannot be measured
// loses to one with a real area.
double FirstFaceArea(int sheet) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (KernelCode([&] { return VX_BODY_ask_faces(sheet, &n, faces.out()); }) || n < 1) return 0.0;
  VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  options.mass = 14004;
  options.c_of_g = 14006;
  VX_mass_props_r_s props{};
  const int face = faces.get()[0];
  return KernelCode([&] { return VX_TOPOL_eval_mass_props(1, &face, 0.2, &options, &props); }) ? 0.0 : props.amount;
}

// Compares component by component and respects sign: (0,0,1) and (0,0,-1) differ by 2 and do not
// agree, which is why ByKind tests the reversed direction separately.
bool Agree(const double a[3], const double b[3], double tolerance) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a[i] - b[i]) > tolerance) return false;
  return true;
}

// The projection takes two points on the line, so the direction is added to p to get the second
// one.
bool NearLine(const double point[3], const double p[3], const double d[3], double tolerance) {
  double along[3], foot[3];
  M::sum(p, d, along);
  FACEPAIR_DEF_project_on_line(point, p, along, foot);
  return M::distance(point, foot) <= tolerance;
}

// Step 4 of the midsheet: the pair's kind decides the analytic builder.
bool ByKind(int face1, int face2, int body, int* sheet) {
  double p1[3], d1[3], r1 = 0, a1 = 0, p2[3], d2[3], r2 = 0, a2 = 0;
  int error = 0;
  // Kind 1 goes to the planar builder, 2 to the cylinder builder and 4 to the cone builders. Any
  // other kind returns false and leaves the sheet to the later constructions.
  const int kind = FACEPAIR_classify_pair(face1, face2, p1, d1, &r1, &a1, p2, d2, &r2, &a2, &error);
  if (kind == 1) {
    double low[3], high[3], centre[3];
    FACEPAIR_DEF_find_bounding_box(face1, face2, low, high, 0);
    for (int i = 0; i < 3; ++i) centre[i] = 0.5 * (low[i] + high[i]);
    const int faces[2] = {face1, face2};
    VX_NABOX_sf_s nabox{};
    // The tight box is optional: if the kernel cannot find it, the planar builder gets a null
    // pointer and still has the centre and the diagonal length.
    const bool boxed = KernelCode([&] { return VX_TOPOL_find_nabox(2, faces, &nabox); }) == 0;
    return FACEPAIR_make_planar_planar_midsheet(p1, d1, p2, d2, body, sheet, centre, M::distance(low, high),
                                                boxed ? &nabox : nullptr);
  }
  if (kind == 2) return FACEPAIR_make_cylinder_cylinder_midsheet(p1, d1, p2, d2, r1, r2, face1, face2, sheet);
  if (kind != 4) return false;
  bool made = false;
  // Cones are built only when they share an axis: directions equal or opposite within 0.05 per
  // component, and the second point within 0.005 of the first axis.
  if (Agree(d1, d2, 0.05) && NearLine(p2, p1, d1, 0.005))
    made = FACEPAIR_make_cone_cone_midsheet(true, p1, d1, p2, d2, r1, r2, a1, a2, face1, face2, sheet);
  double opposite[3];
  M::scale(d2, -1.0, opposite);
  if (!made && Agree(d1, opposite, 0.05) && NearLine(p2, p1, d1, 0.005)) {
    if (std::fabs(a1 - a2) >= 0.001) {
      made = FACEPAIR_make_cone_cone_midsheet(false, p1, d1, p2, d2, r1, r2, a1, a2, face1, face2, sheet);
    } else {
      // With opposite axes and nearly equal angles a cylinder is built instead. Radius 2 is
      // reduced by its change over the distance between the points, then averaged with radius 1:
      // r1 = 10, r2 = 14, tan = 0.1 and distance 20 give 0.5 * (14 - 2 + 10) = 11.
      const double r = 0.5 * (r2 - std::tan(a2) * M::distance(p1, p2) + r1);
      made = FACEPAIR_make_cylinder_cylinder_midsheet(p1, d1, p2, d2, r, r, face1, face2, sheet);
    }
  }
  return made;
}

}  // namespace

extern "C" {

// Tries one construction after another until *sheet is set. The caller must initialise *sheet,
// since it is read on entry. The return value does not tell whether a sheet exists: the last two
// constructions can leave one and still return false, so test *sheet as well.
bool FACEPAIR_create_midsheet(Vorn::FEATURE_RECORD* record, const int defining[2], int count2, const int* faces2,
                              int* sheet) {
  Vorn::FACEPAIR_parms* p = Vorn::Midsurface::PairParmsOf(record);
  const int method = p ? p->create_method : 0;
  const int version = record ? FREC_ask_frec_version(record) : 0;
  const int face1 = defining[0], face2 = defining[1];
  if (!*sheet && method == 0) {
    MIDSRF_cre_analytic_body(pxsfac[0] * srfc1[0], srfc1[1], face1, face2, sheet);
    if (*sheet) return true;
  }
  // This tolerance decides whether the two sides count as a constant offset. A null record has
  // version 0 and so gets 0.025.
  double tolerance = 0.1;
  if (version < 8192)
    tolerance = 0.025;
  else if (FACEPAIR_DEF_zero_tolerant_midplanes(version))
    tolerance = 0.01;
  int surf1 = 0, surf2 = 0, body = 0;
  if (KernelCode([&] { return VX_FACE_ask_surf(face1, &surf1); }) ||
      KernelCode([&] { return VX_FACE_ask_surf(face2, &surf2); }) ||
      KernelCode([&] { return VX_FACE_ask_body(face1, &body); }))
    return false;
  bool made = false;
  if (method == 1) {
    // A failed analytic build is reported; the road goes on.
    Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
      made = ByKind(face1, face2, body, sheet);
      return 0;
    });
  }
  // From this version on, the shape of face 1 can override the value chosen above: periodic in
  // either direction gives 0.25, not periodic with more than two side 2 faces gives 0.5. Otherwise
  // the earlier value stands.
  if (version >= 32768) {
    int up = 0, vp = 0;
    if (KernelCode([&] { return VX_FACE_is_periodic(face1, &up, &vp); }) == 0) {
      if (up == VX_PARAM_periodic_no_c && vp == VX_PARAM_periodic_no_c) {
        if (count2 > 2) tolerance = 0.5;
      } else {
        tolerance = 0.25;
      }
    }
  }
  // An analytic sheet that fails the check skips the constant offset branch, because that is the
  // else of this test, and goes straight to the neutral sheet below.
  if (made && *sheet) {
    if (Checked(sheet)) return true;
    made = false;
  } else if (!*sheet) {
    double half = 0.0;
    if (FACEPAIR_DEF_are_faces_constant_offset(face1, count2, faces2, tolerance, &half)) {
      // The distance found is half the wall, so 1.5 is recorded as a thickness of 3. It stays
      // recorded even if the offset sheets then fail.
      Vorn::Midsurface::SetAverageThickness(record, 2 * half);
      int a = 0, b = 0;
      const bool ma = FACEPAIR_DEF_create_offset_sheet(face1, -half, &a);
      const bool mb = FACEPAIR_DEF_create_offset_sheet(face2, -half, &b);
      if (ma && mb) {
        // Both faces are offset by the same half distance and one result is kept. Sheet b wins
        // only if its first face is larger by at least 1e-10, so equal areas keep a. The loser is
        // deleted here, before the check, so that it cannot leak.
        const bool second = FirstFaceArea(b) >= FirstFaceArea(a) + 1e-10;
        Vorn::DeleteScratchEntity(second ? a : b);
        *sheet = second ? b : a;
        if (Checked(sheet)) return true;
      } else {
        Vorn::DeleteScratchEntity(ma ? a : b);
      }
    }
  }
  // Reached with an empty handle when no earlier construction worked or the check deleted its
  // sheet. The kernel's code is ignored because *sheet alone decides whether the last builder
  // runs.
  if (!*sheet) {
    KernelCode([&] { return VX_FACE_make_neutral_sheet(face1, face2, 0.0, sheet, nullptr); });
    if (*sheet) return made;
  }
  if (!*sheet) MIDSRF_cre_body(version, 2, pxsfac[0] * srfc1[0], srfc1[1], face1, face2, sheet);
  return made;
}

// True means that *sheet is a half-offset copy of side 1. False has two meanings: with *sheet set,
// the kernel's neutral sheet was made instead; with 0, nothing was made.
bool FACEPAIR_DEF_make_half_offset_sheet(bool skip, Vorn::FEATURE_RECORD* record, int count1, const int* faces1,
                                         int count2, const int* faces2, int* sheet) {
  *sheet = 0;
  const double tolerance = TOLER_ask_distance_tol() * pxsfac[0];
  if (count1 < 1 || !faces1) return false;
  if (!skip) {
    int first = 0;
    // The neutral sheet is tried only if the side 1 faces lie on one surface, judged by equal
    // tags. A single face passes without entering the loop.
    bool shared = KernelCode([&] { return VX_FACE_ask_surf(faces1[0], &first); }) == 0;
    for (int i = 1; i < count1 && shared; ++i) {
      int s = 0;
      shared = KernelCode([&] { return VX_FACE_ask_surf(faces1[i], &s); }) == 0 && s == first;
    }
    if (shared) {
      int status = 1;
      const VX_FACE_make_neutral_sheet_2_o_s options = VX_FACE_make_neutral_sheet_2_o_m;
      if (KernelCode([&] {
            return VX_FACE_make_neutral_sheet_2(count1, faces1, count2, faces2, &options, &status, sheet);
          }) == 0 &&
          *sheet)
        return false;
      *sheet = 0;
    }
    // Parallel planes need no half offset.
    bool planes = true;
    double n0[3] = {0, 0, 0};
    for (int i = 0; i < count1 && planes; ++i) {
      int surface = 0, sense = 0, kind = 0;
      double point[3], normal[3], r = 0, a = 0;
      // A face whose surface cannot be read counts as not planar, so the half offset goes ahead.
      planes = KI_idsoff(faces1[i], &surface, &sense) == 0 &&
               KI_outsur(surface, &kind, point, normal, &r, &a) == 0 && kind == 4001;
      if (!planes) break;
      if (i == 0)
        M::copy(normal, n0);
      else
        planes = std::fabs(M::dot(normal, n0)) >= 0.999;
    }
    if (planes) return false;
  }
  int copy = FACEPAIR_DEF_copy_faces_as_sheet(record, count1, faces1);
  if (!copy) return false;
  double t = 0.0;
  // The return value is the number of thicknesses kept. With at least one, the average is brought
  // to kernel scale by pxsfac[0]; with none, the measured distance between the face sets replaces
  // it and is used unscaled.
  if (FACEPAIR_DEF_average_thickness(count1, faces1, count2, faces2, &t) >= 1)
    t *= pxsfac[0];
  else
    MIDSRF_measure_face_set_distance(count1, faces1, count2, faces2, &t);
  Vorn::Midsurface::SetAverageThickness(record, t);
  int n = 0;
  Vorn::KernelArray<int> faces;
  KernelCode([&] { return VX_BODY_ask_faces(copy, &n, faces.out()); });
  VX_BODY_offset_2_o_s options = VX_BODY_offset_2_o_m;
  options.n_faces = n;
  // The options only point into the array held by faces, which must therefore live until the
  // offset call returns.
  options.faces = faces.get();
  options.offset_step = 18340;
  options.offset_type = 22151;
  options.update = GetLocalOpsUpdateOptionFromAlgorithmVersion(record);
  VX_TOPOL_track_r_s tracking{};
  VX_TOPOL_local_r_s result{};
  // The copy itself is offset by half the thickness against its normals: a thickness of 4 gives
  // -2.
  const int code =
      KernelCode([&] { return VX_BODY_offset_2(copy, -0.5 * t, tolerance, &options, &tracking, &result); });
  // Two things must hold, since the call can return without an error while the local operation
  // reports a bad status. The status is read before the result structure is freed below.
  const bool done = code == 0 && result.status == VX_local_status_ok_c;
  VX_TOPOL_track_r_f(&tracking);
  VX_TOPOL_local_r_f(&result);
  // A failed half offset gives no sheet: a copy offset by less, or not at
  // all, is no mid sheet.
  if (!done) {
    Vorn::DeleteScratchEntity(copy);
    return false;
  }
  *sheet = copy;
  return true;
}

}  // extern "C"
