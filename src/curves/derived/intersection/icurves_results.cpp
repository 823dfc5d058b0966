// The intersection curves' results: curves with their two references,
// discarded or handed over to the caller.

#include <utility>
#include <vector>

#include "curves/derived/intersection/icurves_internal.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/owned.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace icurves {

// --- results ----------------------------------------------------------------

Results::~Results() { discard(); }

Results::Results(Results&& other) noexcept
    : m_curves(std::move(other.m_curves)), m_refs1(std::move(other.m_refs1)), m_refs2(std::move(other.m_refs2)) {
  other.m_curves.clear();
}

Results& Results::operator=(Results&& other) noexcept {
  if (this != &other) {
    discard();
    m_curves = std::move(other.m_curves);
    m_refs1 = std::move(other.m_refs1);
    m_refs2 = std::move(other.m_refs2);
    other.m_curves.clear();
  }
  return *this;
}

void Results::add(tag_t curve, Vorn::CM_reference* ref1, Vorn::CM_reference* ref2) {
  m_curves.push_back(curve);
  m_refs1.push_back(ref1);
  m_refs2.push_back(ref2);
}

void Results::append(Results&& other) {
  for (int i = 0; i < other.count(); ++i) add(other.m_curves[i], other.m_refs1[i], other.m_refs2[i]);
  other.m_curves.clear();
  other.m_refs1.clear();
  other.m_refs2.clear();
}

void Results::discard() {
  // Part entities (lines) wait for the update's deletion; free kernel curves
  // have no object to log and go now.
  for (tag_t c : m_curves) {
    if (TAG_ask_pointer_of_tag_checked(c))
      UPDATE_log_entity_to_delete(c);
    else
      Vorn::DeleteScratchEntity(static_cast<int>(c));
  }
  m_curves.clear();
  m_refs1.clear();
  m_refs2.clear();
}

void Results::publish(int* count, Vorn::CM_reference*** refs1, Vorn::CM_reference*** refs2, unsigned** curves) {
  const int n = static_cast<int>(m_curves.size());
  *count = n;
  *refs1 = nullptr;
  *refs2 = nullptr;
  *curves = nullptr;
  if (n > 0) {
    *refs1 = static_cast<Vorn::CM_reference**>(SM_alloc(n * sizeof(Vorn::CM_reference*)));
    *refs2 = static_cast<Vorn::CM_reference**>(SM_alloc(n * sizeof(Vorn::CM_reference*)));
    *curves = static_cast<unsigned*>(SM_alloc(n * sizeof(unsigned)));
    for (int i = 0; i < n; ++i) {
      (*refs1)[i] = m_refs1[i];
      (*refs2)[i] = m_refs2[i];
      (*curves)[i] = m_curves[i];
    }
  }
  m_curves.clear();
  m_refs1.clear();
  m_refs2.clear();
}


}  // namespace icurves
