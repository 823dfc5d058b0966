#pragma once
// The hidden normal projection's create-body method, registered with the
// projected curve family (library only, not exported).

#include "featurebase/feature_record.h"
#include "foundry/types.h"

namespace Vorn {
class CPROJ_feature_parms;
}

// Body 0; the re-projection of a hidden normal projection (DoApply without
// suppressed features), 0 for any other parameters.
int cproj_hidden_create_body(Vorn::FEATURE_RECORD* frec, int mode, int* body);

// Output type 1 of a hidden projection: an output that is neither a spline
// nor a point is replaced by a spline joined of it alone, and the replaced
// curve is logged for deletion. Any other output or parameters: untouched.
// 0 or the join's failure code (the output unchanged).
int cproj_hidden_spline_output(Vorn::FEATURE_RECORD* frec, Vorn::CPROJ_feature_parms* parms, tag_t* output);

// The plane of the kernel face's surface (point in part units, unit normal)
// onto which a hidden projection projects; false when the surface has no
// location and axis (a kernel failure raises).
bool cproj_hidden_face_plane(int kernel_face, double plane_data[6]);
