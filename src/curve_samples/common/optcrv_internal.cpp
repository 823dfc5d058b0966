// Owners and helpers shared by the discrete curve toolkit.

#include "curve_samples/common/optcrv_internal.h"

#include "curve_samples/optcrv_sample.h"
#include "reckon/entity.h"

namespace optcrv {

void free_sample(curvsamp_s* s) { OPTCRV_curvsamp_free(s, 0); }

CurveTag::~CurveTag() { EVM_free_wb_curve(&m_t); }

void CurveTag::reset(tag_t t) {
  EVM_free_wb_curve(&m_t);
  m_t = t;
}

void CurveTags::clear() {
  for (tag_t& t : tags) EVM_free_wb_curve(&t);
  tags.clear();
}

double mm(double millimetres) { return OPTCRV_convert_mm_to_part_units(millimetres); }

}  // namespace optcrv
