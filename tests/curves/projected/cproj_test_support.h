#pragma once
// Helpers of the projected curve tests: a tag set read back as curves with
// their ends and lengths, the settings record of one projection, and one run
// of a projection for the kernel-failure loops, point and vector checks, and
// curve entities logged for deletion at tear-down.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "curves/projected/cproj.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "document/update.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/types.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace cproj_test {

struct CurveFacts {
  double start[3];
  double end[3];
  double length;
};

// The curves of a set, deleted with it.
class Outputs {
 public:
  Outputs() : m_set(OM_create_tag_set()) {}
  ~Outputs() { clear(); OM_delete_object(m_set); }
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;
  Vorn::OM::Set* set() { return m_set; }
  std::vector<tag_t> tags() const {
    int n = 0;
    tag_t* t = nullptr;
    OM_flatten_tag_set(m_set, &n, &t);
    std::vector<tag_t> out(t, t + n);
    SM_free(t);
    return out;
  }
  int count() const { return static_cast<int>(tags().size()); }
  // Ends (start before end by x, then y, then z) and length of each curve.
  std::vector<CurveFacts> facts() const {
    std::vector<CurveFacts> out;
    for (tag_t c : tags()) {
      OZ_CURVE_struct_s* r = evcrvu(c);
      if (!r) continue;
      double lim[2] = {0, 0};
      CurveFacts f{};
      evcrvp(r, lim);
      evcrve(r, 0, lim[0], f.start);
      evcrve(r, 0, lim[1], f.end);
      ev_crv_length(r, lim, &f.length);
      evcrvf(r);
      if (std::lexicographical_compare(f.end, f.end + 3, f.start, f.start + 3)) std::swap(f.start, f.end);
      out.push_back(f);
    }
    return out;
  }
  double total() const {
    double sum = 0.0;
    for (const CurveFacts& f : facts()) sum += f.length;
    return sum;
  }
  // Deletes the curves (free curves at once, part entities through the
  // update's deletion) and empties the set.
  void clear() {
    for (tag_t c : tags()) {
      if (TAG_ask_pointer_of_tag_checked(c))
        UPDATE_log_entity_to_delete(c);
      else
        EVM_free_wb_curve(&c);
    }
    OM_delete_object(m_set);
    m_set = OM_create_tag_set();
  }

 private:
  Vorn::OM::Set* m_set;
};

inline CPROJ_data_s record(int type, const double vector[3] = nullptr, int multiplicity = 1, int version = 80) {
  CPROJ_data_s d;
  CPROJ_init_data(&d);
  d.projection_type = type;
  d.multiplicity = multiplicity;
  d.algorithm_version = version;
  if (vector)
    for (int k = 0; k < 3; ++k) d.proj_vec[k] = vector[k];
  if (!(d.distance_tolerance > 0)) d.distance_tolerance = srfc1[0];
  return d;
}

inline void expect_point(const double* got, std::initializer_list<double> want, double tol, const char* what) {
  int k = 0;
  for (double w : want) EXPECT_NEAR(got[k++], w, tol) << what << " coordinate " << k - 1;
}

// A millimetre part with a 100 x 60 x 40 mm block at the origin and a
// radius 10, 40 mm cylinder standing at x = 300, clear of it.
class BlockAndCylinder : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    block = fixtures::make_block(100, 60, 40);
    fixtures::Placement at;
    at.origin[0] = 300;
    cylinder = fixtures::make_cylinder(10, 40, fixtures::kMillimetre, at);
  }
  tag_t Line(std::initializer_list<double> a, std::initializer_list<double> b) {
    std::vector<double> p(a), q(b);
    return fixtures::line_entity(part, p.data(), q.data());
  }

  fixtures::KernelBody block, cylinder;
};

// The raised code, else the projection's non-zero result, else 1 when it
// made nothing; 0 with the curves it made in *out.
inline int run_for_code(const std::function<int(Vorn::OM::Set*, int*)>& projection, std::vector<tag_t>* out) {
  const Vorn::TagSetHolder set;
  int count = 0, result = 0;
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] { result = projection(set.get(), &count); },
                                         {Vorn::Error::passes_severe, Vorn::Error::reports_none});
  if (code != 0) return code;
  if (result != 0) return result;
  if (count == 0) return 1;
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(set.get(), &n, tags.out());
  out->assign(tags.get(), tags.get() + n);
  return 0;
}

inline void ExpectPoint(const Vorn::Math::Point3& p, double x, double y, double z, double tol = 1e-7) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
  EXPECT_NEAR(p.z, z, tol);
}

inline void ExpectVector(const Vorn::Math::Vector3& v, double x, double y, double z, double tol = 1e-7) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

// A line of the part, deleted at tear-down.
inline tag_t LoggedLine(tag_t part, Vorn::Math::Point3 a, Vorn::Math::Point3 b) {
  const tag_t t = fixtures::line_entity(part, &a.x, &b.x);
  UPDATE_log_entity_to_delete(t);
  return t;
}

// An arc of the radius about the centre (in z = centre.z) between the angles
// in radians, deleted at tear-down.
inline tag_t LoggedArc(tag_t part, Vorn::Math::Point3 centre, double radius, double a0, double a1) {
  const tag_t t = fixtures::arc_entity(part, &centre.x, radius, a0, a1);
  UPDATE_log_entity_to_delete(t);
  return t;
}

}  // namespace cproj_test
