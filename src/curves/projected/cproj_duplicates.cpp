// Removal of repeated projected curves: entries with the same target, input
// curve and pair of end points (written with three decimals, in either
// order) keep only their first occurrence.

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "curves/projected/cproj_curve_tools.h"
#include "curves/projected/cproj_internal.h"
#include "curves/projected/cproj_postprocess.h"
#include "document/update.h"

namespace {

// Drops repeated projected curves by turning each entry into a text key and keeping an entry only
// when its key is new to a set. Rounding the end points to text makes nearly equal ends compare as
// equal: 1.0001 and 1.0004 both print as 1.000.
std::string CprojEndText(const Vorn::Math::Point3& p) {
  char text[64];
  std::snprintf(text, sizeof text, "%15.3f,%15.3f,%15.3f", p.x, p.y, p.z);
  return text;
}

std::string CprojDuplicateKey(const CPROJ_project_curve_s& entry, const std::string& a, const std::string& b) {
  // Any fixed order of the two texts will do; with it, a curve and its reverse get the same key.
  const std::string& greater = a > b ? a : b;
  const std::string& lesser = a > b ? b : a;
  char head[32];
  std::snprintf(head, sizeof head, "%10d,%10d,", static_cast<int>(entry.target), static_cast<int>(entry.input_curve));
  return head + greater + "," + lesser;
}

}  // namespace

int CPROJ_remove_duplicated_projected_curves(std::vector<CPROJ_project_curve_s>& curves, bool delete_duplicates) {
  if (curves.empty()) return 0;
  CPROJ_text_set seen;
  std::vector<CPROJ_project_curve_s> kept;
  kept.reserve(curves.size());
  for (const CPROJ_project_curve_s& entry : curves) {
    Vorn::Math::Point3 start, end;
    if (const int code =
            CPROJ_evaluate_curve_ends(entry.output_curve, &start, &end, nullptr, nullptr, nullptr, nullptr);
        code != 0)
      return code;
    if (seen.insert(CprojDuplicateKey(entry, CprojEndText(start), CprojEndText(end))).second) {
      kept.push_back(entry);
    } else if (delete_duplicates) {
      UPDATE_log_entity_to_delete(entry.output_curve);
    }
  }
  // The swap comes last, so when an evaluation fails the caller's list still holds its former
  // entries.
  curves.swap(kept);
  return 0;
}
