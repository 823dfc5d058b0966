#pragma once
// Curvatures taken of a curve's projection onto a kernel section plane: the
// plane over a sample's box and holders for the plane and the projection
// record.

#include <memory>
#include <utility>

#include "foundry/memory.h"
#include "curve_samples/optcrv_sheet.h"
#include "curve_samples/optcrv_types.h"

namespace arcspl {

// A kernel sheet deleted at scope exit unless handed on; a failed delete is
// tried once more, since a sheet left behind is a leak nobody else sees.
class KernelSheet {
 public:
  KernelSheet() = default;
  ~KernelSheet() { reset(); }
  KernelSheet(const KernelSheet&) = delete;
  KernelSheet& operator=(const KernelSheet&) = delete;
  int get() const { return m_tag; }
  int release() { return std::exchange(m_tag, 0); }
  void reset(int tag = 0);

 private:
  int m_tag = 0;
};

// A projection record freed at scope exit unless released.
using ProjectionRecord = std::unique_ptr<OPTCRV_proj_curve_s, decltype(&SM_free)>;

// The sample's box enlarged by its diagonal, in kernel units. Raises 670156
// "The discrete curve is not available." without a sample.
void projection_box(curvsamp_s* sample, double box[6]);

// The section plane of a projection: a kernel sheet through the point (part
// units; the origin when null) across the normal, bounded by projection_box.
// Raises 670156 "The 1st call to GEN_VXTPAD_create_kv_plane failed.".
int projection_sheet(curvsamp_s* sample, const double point[3], const double normal[3]);

}  // namespace arcspl
