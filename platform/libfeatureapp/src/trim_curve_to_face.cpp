// A curve on a face's surface cut to the face: where the kernel gives the
// curve's image in the face's parameter space, it is cut against the face's
// boundary curves there; otherwise the curve is sampled, each sample placed
// on the surface and classified against the face, and every change between
// in and out located by bisection. Each stretch in the face becomes a
// B-curve over its interval. A stretch's ends are exact within the kernel's
// boundary tolerance.

#include "featureapp/trim_curve_to_face.h"

#include <vector>

#include "ledger/ki.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_curves.h"

namespace {

constexpr int kSamples = 32;
constexpr int kBisections = 32;
constexpr double kFitTolerance = 1e-8;  // kernel units

struct FaceTest {
  int face = 0;
  int surf = 0;
  int curve = 0;
  // The point at t: *in when in the face or on its boundary. Answers 0 or
  // the kernel's code.
  int inside(double t, bool* in) const {
    VX_VECTOR_s p{};
    if (const int c = VX_CURVE_eval(curve, t, 0, &p)) return c;
    VX_UV_s uv{};
    if (const int c = VX_SURF_parameterise_vector(surf, &p, &uv)) return c;
    VX_FACE_contains_vectors_o_s options = VX_FACE_contains_vectors_o_m;
    options.report_boundary = false;  // in or on is all that counts
    int topol = 0;
    if (const int c = VX_FACE_contains_vectors(face, &options, 1, &uv, &topol)) return c;
    *in = topol != 0;
    return 0;
  }
};

// Each stretch longer than a trace of the curve's span becomes a B-curve
// piece in the list; 99 when none does.
int MakePieces(int curve, const std::vector<VX_INTERVAL_s>& stretches, double span, int list) {
  const double tiny = span * 1e-9;
  int made = 0;
  for (const VX_INTERVAL_s& s : stretches) {
    if (s.high - s.low <= tiny) continue;
    int piece = 0;
    logical exact = false;
    if (const int c = VX_CURVE_make_bcurve(curve, s, false, false, kFitTolerance, &piece, &exact)) return c;
    KI_pttgli(list, 0, 1, &piece);
    ++made;
  }
  return made ? 0 : 99;
}

}  // namespace

extern "C" int SRFCRV_trim_curve_to_face(int curve, int face, int /*option*/, int list, int /*version*/) {
  FaceTest test;
  test.face = face;
  test.curve = curve;
  if (const int c = VX_FACE_ask_surf(face, &test.surf)) return c;
  VX_INTERVAL_s range{};
  if (const int c = VX_CURVE_ask_interval(curve, &range)) return c;
  const double span = range.high - range.low;
  std::vector<VX_INTERVAL_s> stretches;
  // A curve of the face's surface is cut in the face's parameter space; any
  // other is placed on the surface sample by sample.
  int n_found = 0;
  VX_INTERVAL_s* found = nullptr;
  const int cut = VX_FACE_find_curve_stretches(face, curve, range, &n_found, &found);
  if (cut == 0) {
    stretches.assign(found, found + n_found);
    VX_MEMORY_free(found);
    return MakePieces(curve, stretches, span, list);
  }
  if (cut != VX_ERROR_not_on_surf) return cut;
  std::vector<double> t(kSamples + 1);
  std::vector<char> in(kSamples + 1);
  // The samples are placed first and classified against the face at once.
  std::vector<VX_UV_s> uvs(kSamples + 1);
  for (int i = 0; i <= kSamples; ++i) {
    t[i] = i == kSamples ? range.high : range.low + span * i / kSamples;
    VX_VECTOR_s p{};
    if (const int c = VX_CURVE_eval(curve, t[i], 0, &p)) return c;
    if (const int c = VX_SURF_parameterise_vector(test.surf, &p, &uvs[i])) return c;
  }
  {
    VX_FACE_contains_vectors_o_s options = VX_FACE_contains_vectors_o_m;
    options.report_boundary = false;
    std::vector<int> topols(kSamples + 1, 0);
    if (const int c = VX_FACE_contains_vectors(face, &options, kSamples + 1, uvs.data(), topols.data())) return c;
    for (int i = 0; i <= kSamples; ++i) in[i] = topols[i] != 0;
  }
  // Where the point enters or leaves the face between samples i - 1 and i.
  auto locate = [&](int i, double* at) -> int {
    double a = t[i - 1], b = t[i];
    for (int k = 0; k < kBisections; ++k) {
      const double m = 0.5 * (a + b);
      bool im = false;
      if (const int c = test.inside(m, &im)) return c;
      if (im == static_cast<bool>(in[i - 1])) a = m; else b = m;
    }
    *at = 0.5 * (a + b);
    return 0;
  };
  double start = range.low;
  bool open = in[0];
  for (int i = 1; i <= kSamples; ++i) {
    if (in[i] == in[i - 1]) continue;
    double at = 0.0;
    if (const int c = locate(i, &at)) return c;
    if (open) stretches.push_back({start, at});
    else start = at;
    open = in[i];
  }
  if (open) stretches.push_back({start, range.high});
  return MakePieces(curve, stretches, span, list);
}
