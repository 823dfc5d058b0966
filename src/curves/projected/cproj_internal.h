#pragma once
// Pieces shared by the projected-curve post-processing modules (library
// only, not exported).

#include <set>
#include <string>

#include "foundry/types.h"

// Ordered text keys. The library's own ordering keeps the set's code out of
// the library's exports.
struct CPROJ_text_less {
  bool operator()(const std::string& a, const std::string& b) const { return a.compare(b) < 0; }
};
using CPROJ_text_set = std::set<std::string, CPROJ_text_less>;

// A line entity of the work part from point - extent * unit to point +
// extent * unit; 0 when none is made (a raised failure is reported). The
// caller logs it for deletion.
tag_t CPROJ_make_line_along(const Vorn::Math::Point3& point, const Vorn::Math::Vector3& unit, double extent);
