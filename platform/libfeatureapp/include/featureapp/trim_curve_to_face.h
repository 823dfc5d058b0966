#pragma once
// A kernel curve cut to a kernel face.

extern "C" {
// Puts into the tag list (ledger/ki.h, type 10003) new kernel curves, one per
// stretch of the curve that lies in the face or on its boundary, in the
// curve's parameter order; the curve must lie on the face's surface. The
// option and version are accepted as callers pass them (0 and 90). Answers 0,
// 99 when no point of the curve is on the face (nothing put), or the
// kernel's code of a failed call (a failure the kernel's handler raises
// passes on; pieces already put stay in the list).
int SRFCRV_trim_curve_to_face(int curve, int face, int option, int list, int version);
}
