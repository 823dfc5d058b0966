// Isoparametric lines of a face: made on a copy of the face's surface, cut
// to the face, ordered along the line and turned into curve entities. All
// kernel geometry made on the way is deleted in one call at the end.

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "curves/derived/section/intsec_lists.h"
#include "curves/iso/isocrv_internal.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/px.h"
#include "featureapp/trim_curve_to_face.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "document/es.h"
#include "featurebase/references.h"
#include "vorn/ModlCurve/IsoparametricCurvesParms.h"

namespace {

// Builds groups of curve entities along the isoparametric lines of a face, one group for each
// line. IsoCurvesGroupsOnFace does the work: it spaces the values, and for each one a line is
// made, trimmed, sorted and converted. The one-direction and through-points functions turn their
// inputs into a range for it, and the feature's methods at the end feed those from its parameters.
// Kernel geometry made on the way is collected in one list, from which pieces still in use are
// struck before the rest is deleted.
constexpr const char* kIsoSource = "isocrv_construct";
// Kernel codes are raised with this base added, so kernel error 99 travels as 820099.
constexpr int kKernelBase = 820000;
// Also the answer for a line that misses the surface; it is the one answer that triggers a retry.
constexpr int kCannotCut = 99;
constexpr int kNotOnSurface = 915;
constexpr int kConvertFailed = 690027;
constexpr int kTrimListKind = 10003;
constexpr int kTrimVersion = 90;
constexpr int kRetries = 20;
// Each retry covers this share of the distance still left to the middle, so 20 retries move a line
// about 9.5 percent of the way.
constexpr double kRetryFraction = 0.005;
constexpr double kEndTolerance = 1e-10;

// Takes the base off again: 820915 becomes 915, while a plain 99 is left alone.
int IsoReduced(int code) { return code > kKernelBase ? code - kKernelBase : code; }

// The kernel's code of a call, whether the handler raised it or it came back.
template <class Call>
int IsoKernelCode(Call&& call) {
  return Vorn::Error::KernelCode(std::forward<Call>(call));
}

template <class Call>
void IsoKernel(const char* where, Call&& call) {
  if (const int code = IsoKernelCode(std::forward<Call>(call)))
    ERROR_raise(kIsoSource, __LINE__, kKernelBase + code, "%s: kernel error %d", where, code);
}

// Reports a failure without throwing, for cases where one line is lost but the run goes on.
void IsoReport(int code, const char* text) {
  Vorn::Error::Exception e(code, text, kIsoSource, __LINE__);
  e.report();
  e.endHandling();
}

// What all lines of one run share. The temps list belongs to IsoCurvesGroupsOnFace, which deletes
// whatever non-zero entries are left in it.
struct IsoLine {
  int face = 0;        // kernel face
  int surf = 0;        // the copy of its surface the lines are made on
  int direction = 1;
  double tolerance = 0.0;
  std::vector<int>* temps = nullptr;
};

// The pieces of the trimmed line into `pieces`; answers the trim's answer.
int IsoTrimLine(const IsoLine& line, int curve, std::vector<int>& pieces) {
  IntsecKernelList list(kTrimListKind);
  const int code = IsoKernelCode([&] { return SRFCRV_trim_curve_to_face(curve, line.face, 0, list.get(), kTrimVersion); });
  int n = 0;
  KI_colist(list.get(), &n);
  // The kernel list counts from 1.
  for (int i = 1; i <= n; ++i) {
    int piece = 0;
    if (KI_gttgli(list.get(), i, 1, &piece) == 0 && piece) {
      // Pieces are recorded even when the trim failed, so that they are deleted with the rest.
      line.temps->push_back(piece);
      if (code == 0) pieces.push_back(piece);
    }
  }
  if (code == 0 || code == kCannotCut) return code;
  const int reduced = IsoReduced(code);
  // These two codes cost only this line: it is reported, and the answer 0 with no pieces gives an
  // empty group.
  if (reduced == 5093 || reduced == 5035) {
    IsoReport(kKernelBase + reduced, "the iso line could not be cut to the face");
    return 0;
  }
  ERROR_raise(kIsoSource, __LINE__, kKernelBase + reduced, "SRFCRV_trim_curve_to_face: kernel error %d", reduced);
}

// Orders two or more pieces along the line by the surface parameter across
// the direction of their mid-points.
void IsoOrderPieces(const IsoLine& line, std::vector<int>& pieces) {
  if (pieces.size() < 2) return;
  std::vector<double> keys;
  for (int piece : pieces) {
    VX_INTERVAL_s t{};
    IsoKernel("VX_CURVE_ask_interval", [&] { return VX_CURVE_ask_interval(piece, &t); });
    VX_VECTOR_s p{};
    IsoKernel("VX_CURVE_eval", [&] { return VX_CURVE_eval(piece, (t.low + t.high) * 0.5, 0, &p); });
    VX_UV_s uv{};
    IsoKernel("VX_SURF_parameterise_vector", [&] { return VX_SURF_parameterise_vector(line.surf, &p, &uv); });
    // A line of direction 1 has constant u, so v is what changes along it; for direction 2 it is
    // the reverse.
    keys.push_back(line.direction == 1 ? uv.v : uv.u);
  }
  // An insertion sort that moves keys and pieces together. Pieces with equal keys keep their
  // order.
  for (size_t i = 1; i < pieces.size(); ++i)
    for (size_t j = i; j > 0 && keys[j] < keys[j - 1]; --j) {
      std::swap(keys[j], keys[j - 1]);
      std::swap(pieces[j], pieces[j - 1]);
    }
}

void IsoDropGroup(std::vector<tag_t>& group) {
  for (tag_t curve : group) UPDATE_log_entity_to_delete(curve);
  group.clear();
}

// The group of the line at the value; answers 0, 99 (retry), or the code
// that left the group empty.
int IsoMakeGroupAtValue(const IsoLine& line, double value, std::vector<tag_t>& group) {
  // A retry passes the same group again, so it has to start empty.
  group.clear();
  try {
    int curve = 0;
    const int code = IsoKernelCode([&] {
      return line.direction == 1 ? VX_SURF_make_curve_u_isoparam(line.surf, value, &curve)
                                 : VX_SURF_make_curve_v_isoparam(line.surf, value, &curve);
    });
    // Recorded before the code is looked at, so a curve that came with an error is deleted too.
    if (curve) line.temps->push_back(curve);
    // A value just off the surface is treated like a failed cut, which lets the caller try again
    // nearer the middle.
    if (code == kNotOnSurface) return kCannotCut;
    if (code) {
      // These codes are reported and leave the group empty. The caller reacts only to 99, so the
      // run continues with the next line.
      if (code == 10 || code == 120 || code == 532 || code == 999 || code == 1063) {
        IsoReport(kKernelBase + code, "the iso line could not be made");
        return code;
      }
      ERROR_raise(kIsoSource, __LINE__, kKernelBase + code, "iso line: kernel error %d", code);
    }
    if (!curve) return 0;
    std::vector<int> pieces;
    const int answer = IsoTrimLine(line, curve, pieces);
    if (answer == kCannotCut) return kCannotCut;
    IsoOrderPieces(line, pieces);
    {
      for (int piece : pieces) {
        tag_t entity = 0;
        int status = 0;
        pxtccu(piece, line.tolerance, &entity, &status);
        if (status != 0 || !entity) ERROR_raise(kIsoSource, __LINE__, kConvertFailed, "Error converting trim curve");
        group.push_back(entity);
        // A spline entity keeps the piece as its kernel curve.
        int type = 0, subtype = 0;
        // The piece must be struck from the temporaries, or the final deletion would take the
        // kernel curve away from the spline. Pieces behind other entity types stay in the list.
        if (RM_ask_entity_type_and_subtype(entity, &type, &subtype) == 0 && type == RM_type_spline)
          for (int& temp : *line.temps)
            if (temp == piece) temp = 0;
      }
    }
    return answer;
  } catch (Vorn::Error::Exception& e) {  // the line's curves go whatever the error, then the kit decides
    IsoDropGroup(group);
    Vorn::Error::CatchPolicy policy;
    policy.reports = [](int code) { return code == kConvertFailed; };
    // Reduced so that the caller's test for 99 also works on a code that carries the kernel base.
    return IsoReduced(Vorn::Error::end_here(e, kIsoSource, __LINE__, policy));
  }
}

}  // namespace

namespace Vorn {
namespace ModlCurve {

// Puts the second value on the chosen side of the first in a periodic direction. With period 360,
// 350 to 10 becomes 350 to 370, and switched, 10 to 350 becomes 10 to -10. Equal values give a
// full turn. The order of the two results carries the direction of the run, and without
// periodicity the switch has no effect here.
void IsoCurvesBetweenPointsRange(double a1, double a2, bool periodic, double period, bool switchDirection,
                                 double range[2]) {
  if (periodic) {
    if (!switchDirection && a2 <= a1) a2 += period;
    if (switchDirection && a1 <= a2) a2 -= period;
  }
  range[0] = a1;
  range[1] = a2;
}

// Tells whether a point in part units lies on the face and gives its surface parameters. Kernel
// errors read as not on the face, and uv is written only on success.
bool IsoPointOnFace(int kernel_face, const double point[3], double uv[2]) {
  int surf = 0;
  if (!kernel_face || IsoKernelCode([&] { return VX_FACE_ask_surf(kernel_face, &surf); })) return false;
  const VX_VECTOR_s p{point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
  VX_UV_s at{};
  if (IsoKernelCode([&] { return VX_SURF_parameterise_vector(surf, &p, &at); })) return false;
  const VX_FACE_contains_vectors_o_s options = VX_FACE_contains_vectors_o_m;
  int topol = 0;
  if (IsoKernelCode([&] { return VX_FACE_contains_vectors(kernel_face, &options, 1, &at, &topol); }) || !topol)
    return false;
  uv[0] = at.u;
  uv[1] = at.v;
  return true;
}

int IsoCurvesOneDirectionOnFace(int kernel_face, int placement, int direction, int count,
                                              bool spacingEnabled, double spacing, bool switchDirection,
                                              int n_points, const double (*points)[3], double tolerance,
                                              IsoCurveGroups& groups) {
  if (!kernel_face) return 0;
  bool useFaceRange = false;
  bool runSwitched = false;
  double range[2] = {0.0, 0.0};
  if (placement == 0) {
    useFaceRange = true;
    // Only the whole-face placement passes the switch on. Between two points it is already in the
    // order of the range, and passing it again would turn the run back.
    runSwitched = switchDirection;
  } else if (placement == 2) {
    if (n_points != 2 || !points) return 0;
    double uv1[2], uv2[2];
    // A point off the face gives no lines and no error, unlike the through-points function, which
    // raises 800041.
    if (!IsoPointOnFace(kernel_face, points[0], uv1) || !IsoPointOnFace(kernel_face, points[1], uv2)) return 0;
    const int d = direction == 1 ? 0 : 1;
    int surf = 0;
    VX_PARAM_sf_s params[2] = {};
    IsoKernel("VX_FACE_ask_surf", [&] { return VX_FACE_ask_surf(kernel_face, &surf); });
    IsoKernel("VX_SURF_ask_params", [&] { return VX_SURF_ask_params(surf, params); });
    const bool periodic = params[d].periodic == VX_PARAM_periodic_yes_c;
    IsoCurvesBetweenPointsRange(uv1[d], uv2[d], periodic, params[d].range.high - params[d].range.low,
                                switchDirection, range);
  }
  int made = 0, status = 0;
  // With spacing disabled, 0.0 asks for the lines to be spread evenly over the range.
  IsoCurvesGroupsOnFace(kernel_face, direction, useFaceRange, false, range, count, spacingEnabled ? spacing : 0.0,
                        runSwitched, tolerance, groups, made, status);
  if (status != 0) {
    // The groups made before the failure are still in the list, so their curves are marked for
    // deletion before the error is raised.
    for (auto& g : groups) IsoDropGroup(g);
    groups.clear();
    ERROR_raise(kIsoSource, __LINE__, 800040, "%s", ERROR_decode(800040));
  }
  return 0;
}

// Makes one line in each enabled direction through every point. The result is all or nothing: any
// failure drops the curves made for earlier points too.
int IsoCurvesThroughPointsOnFace(int kernel_face, bool uEnabled, bool vEnabled, int n_points,
                                           const double (*points)[3], double tolerance, IsoCurveGroups& groupsU,
                                           IsoCurveGroups& groupsV) {
  if (!kernel_face || n_points <= 0 || !points) return 0;
  // One group is set up for each point, so index i in either list belongs to point i even if its
  // line came out empty.
  if (uEnabled) groupsU.assign(n_points, {});
  if (vEnabled) groupsV.assign(n_points, {});
  for (int i = 0; i < n_points; ++i) {
    double uv[2];
    if (!IsoPointOnFace(kernel_face, points[i], uv)) {
      for (auto* side : {&groupsU, &groupsV})
        for (auto& g : *side) IsoDropGroup(g);
      ERROR_raise(kIsoSource, __LINE__, 800041, "%s", ERROR_decode(800041));
    }
    for (int direction = 1; direction <= 2; ++direction) {
      if (!(direction == 1 ? uEnabled : vEnabled)) continue;
      const double value = direction == 1 ? uv[0] : uv[1];
      const double range[2] = {value, value};
      IsoCurveGroups one;
      int made = 0, status = 0;
      auto drop = [&] {
        // Includes the groups of the line in progress, which have not yet been moved into either
        // side.
        for (auto* side : {&groupsU, &groupsV, &one})
          for (auto& g : *side) IsoDropGroup(g);
      };
      try {
        // Retries are off because they shift the line towards the middle of the face, away from
        // the point it has to pass through.
        IsoCurvesGroupsOnFace(kernel_face, direction, false, true, range, 1, 0.0, false, tolerance, one, made,
                              status);
      } catch (const Vorn::Error::Exception&) {  // the curves made so far go; the error passes on
        drop();
        throw;
      }
      if (status != 0) {
        drop();
        ERROR_raise(kIsoSource, __LINE__, 800040, "%s", ERROR_decode(800040));
      }
      if (one.size() == 1) (direction == 1 ? groupsU : groupsV)[i] = std::move(one[0]);
    }
  }
  return 0;
}

// Makes up to count lines over the face's range or the given one. Kernel failures inside the run
// end up in status, and groups finished before that stay in the output for the caller to keep or
// drop.
void IsoCurvesGroupsOnFace(int kernel_face, int direction, bool useFaceRange, bool noRetry, const double range[2],
                           int count, double spacingPercent, bool switchDirection, double tolerance,
                           IsoCurveGroups& groups, int& made, int& status) {
  made = 0;
  status = 0;
  groups.clear();
  const double rlo = std::min(range[0], range[1]);
  const double rhi = std::max(range[0], range[1]);
  std::vector<int> temps;
  try {
    VX_UVBOX_s box{};
    IsoKernel("VX_FACE_find_uvbox", [&] { return VX_FACE_find_uvbox(kernel_face, &box); });
    int surf = 0;
    IsoKernel("VX_FACE_ask_surf", [&] { return VX_FACE_ask_surf(kernel_face, &surf); });
    int copy = 0;
    IsoKernel("VX_ENTITY_copy", [&] { return VX_ENTITY_copy(surf, &copy); });
    temps.push_back(copy);
    VX_PARAM_sf_s params[2] = {};
    IsoKernel("VX_SURF_ask_params", [&] { return VX_SURF_ask_params(surf, params); });

    const VX_PARAM_sf_s& param = direction == 1 ? params[0] : params[1];
    double boxLow = direction == 1 ? box.param[0] : box.param[1];
    double boxHigh = direction == 1 ? box.param[2] : box.param[3];
    // A periodic direction runs on through its seam: only a bounded,
    // non-periodic end limits the run.
    const bool periodic = param.periodic == VX_PARAM_periodic_yes_c;
    auto clamp = [&](double& low, double& high) {
      if (periodic) return;
      // An end is pulled in only if the surface is bounded there; on an unbounded side the value
      // is left as it is.
      if (low < param.range.low && param.s_bound == VX_PARAM_bound_bounded_c) low = param.range.low;
      if (param.range.high < high && param.e_bound == VX_PARAM_bound_bounded_c) high = param.range.high;
    };
    clamp(boxLow, boxHigh);
    double low = useFaceRange ? boxLow : rlo;
    double high = useFaceRange ? boxHigh : rhi;
    clamp(low, high);
    double start = low, end = high;
    // A range given from high to low runs downwards. The switch below exchanges the ends once
    // more, so the two together cancel out.
    if (range[1] < range[0]) std::swap(start, end);
    // A single line needs no step, and leaving it at 0 avoids a division by zero. Five lines over
    // 0 to 10 are 2.5 apart. A spacing of 10 percent on a face box of 0 to 20 gives 2, whatever
    // range was chosen.
    double step = 0.0;
    if (count != 1)
      step = spacingPercent <= 0.0 ? (high - low) / (count - 1)
                                   : (std::max(boxLow, boxHigh) - std::min(boxLow, boxHigh)) * spacingPercent * 0.01;
    if (switchDirection) std::swap(start, end);
    const bool descends = end < start;
    // The step was worked out as a positive width, so a falling run needs its sign turned.
    if (descends && step > 0.0) step = -step;

    IsoLine line;
    line.face = kernel_face;
    line.surf = copy;
    line.direction = direction;
    line.tolerance = tolerance;
    line.temps = &temps;
    const double middle = (boxLow + boxHigh) * 0.5;
    double value = start;
    for (int i = 0; i < count; ++i, value += step) {
      // With a percentage spacing the count is only an upper limit: a step of 3 over 0 to 10 stops
      // after 0, 3, 6 and 9. The small tolerance keeps rounding in the summed steps from losing
      // the line at the end.
      if (descends ? value <= end - kEndTolerance : value >= end + kEndTolerance) break;
      std::vector<tag_t> group;
      int answer = IsoMakeGroupAtValue(line, value, group);
      double trial = value;
      for (int k = 0; !noRetry && answer == kCannotCut && k < kRetries; ++k) {
        // Works on a separate value, so the lines that follow keep their spacing.
        trial += (middle - trial) * kRetryFraction;
        answer = IsoMakeGroupAtValue(line, trial, group);
      }
      made += static_cast<int>(group.size());
      // Empty groups are added too, so the position in the list matches the number of the line.
      groups.push_back(std::move(group));
    }
  } catch (Vorn::Error::Exception& e) {  // the run's failure becomes its status; 903 ends here too, as 901
    Vorn::Error::CatchPolicy policy;
    policy.passes = [](int code) { return code != 903 && Vorn::Error::passes_house(code); };
    const int code = Vorn::Error::end_here(e, kIsoSource, __LINE__, policy);
    status = code == 903 ? 901 : IsoReduced(code);
  }
  std::vector<int> live;
  // Zeros mark pieces now kept by spline entities.
  for (int temp : temps)
    if (temp) live.push_back(temp);
  if (!live.empty()) {
    // Runs after a failure turned into a status as well, so the temporaries of a broken run are
    // also deleted.
    const int code = IsoReduced(IsoKernelCode([&] { return VX_ENTITY_delete(static_cast<int>(live.size()), live.data()); }));
    // These two codes are only reported; any other failure to delete is raised.
    if (code == 10 || code == 68)
      IsoReport(kKernelBase + code, "the temporary iso geometry could not be deleted");
    else if (code)
      ERROR_raise(kIsoSource, __LINE__, kKernelBase + code, "VX_ENTITY_delete: kernel error %d", code);
  }
}

}  // namespace ModlCurve
}  // namespace Vorn

// ---------------------------------------------------------------- the feature's construction

namespace Vorn {
namespace ModlCurve {

namespace {

// A null reference gives 0, which the one-direction and through-points functions take as nothing
// to do.
int IsoKernelFaceOf(FACE_REFERENCE* face) {
  int kernel_face = 0;
  if (face) FREF_ask_face_of_fref_1(face, 0, 0, &kernel_face);
  return kernel_face;
}

// The coordinates (part units) of the feature's point objects; false when
// one of them is no point.
bool IsoPointCoordinates(const IsoparametricCurvesParms* parms, std::vector<std::array<double, 3>>& at) {
  at.assign(parms->GetPointsLength(), {0.0, 0.0, 0.0});
  for (int i = 0; i < parms->GetPointsLength(); ++i)
    if (ES_ask_coordinates_of_point(parms->GetPoint(i), at[i].data()) != 0) return false;
  return true;
}

}  // namespace

void IsoparametricCurvesParms::CreateIsoCurvesGroups(FACE_REFERENCE* face, int direction, bool useFaceRange,
                                                     bool noRetry, const double range[2], int count,
                                                     double spacingPercent, bool switchDirection, double tolerance,
                                                     std::vector<std::vector<tag_t>>& groups, int& made,
                                                     int& status) const {
  IsoCurvesGroupsOnFace(IsoKernelFaceOf(face), direction, useFaceRange, noRetry, range, count, spacingPercent,
                        switchDirection, tolerance, groups, made, status);
}

int IsoparametricCurvesParms::CreateManyIsoparametricCurvesOneDirection(int direction, int count, bool spacingEnabled,
                                                                       double spacing, bool switchDirection,
                                                                       std::vector<std::vector<tag_t>>& groups) const {
  if (GetFacesLength() <= 0 || !GetFace(0)) return 0;
  std::vector<std::array<double, 3>> at;
  // A point that is no point object cannot be placed: no lines.
  if (m_placement == 2 && !IsoPointCoordinates(this, at)) return 0;
  // Each array holds three doubles in a row, so the vector can be read as rows of three.
  // Placements other than 2 have no coordinates and pass null.
  const auto* points = reinterpret_cast<const double(*)[3]>(at.empty() ? nullptr : at.data());
  IsoCurveGroups made;
  IsoCurvesOneDirectionOnFace(IsoKernelFaceOf(GetFace(0)), m_placement, direction, count, spacingEnabled, spacing,
                              switchDirection, static_cast<int>(at.size()), points, srfc1[0], made);
  // Handed over only after success, so an error leaves the caller's groups untouched.
  groups = std::move(made);
  return 0;
}

int IsoparametricCurvesParms::CreateIsoparametricCurvesThroughPoints(std::vector<std::vector<tag_t>>& groupsU,
                                                                    std::vector<std::vector<tag_t>>& groupsV,
                                                                    std::vector<tag_t>& points) const {
  if (GetFacesLength() <= 0 || !GetFace(0) || GetPointsLength() <= 0) return 0;
  std::vector<std::array<double, 3>> at;
  // A bad point object is an error here, while the one-direction method just makes no lines.
  if (!IsoPointCoordinates(this, at)) ERROR_raise(kIsoSource, __LINE__, 800041, "%s", ERROR_decode(800041));
  const auto* coordinates = reinterpret_cast<const double(*)[3]>(at.data());
  IsoCurveGroups u, v;
  IsoCurvesThroughPointsOnFace(IsoKernelFaceOf(GetFace(0)), m_isUEnabled, m_isVEnabled, static_cast<int>(at.size()),
                               coordinates, srfc1[0], u, v);
  groupsU = std::move(u);
  groupsV = std::move(v);
  // The feature's point objects are filled in last, so they are returned only when the
  // construction did not raise an error.
  GetPoints(points);
  return 0;
}

}  // namespace ModlCurve
}  // namespace Vorn
