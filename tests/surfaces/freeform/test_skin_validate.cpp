// Validation of new skin inputs: one row per rule in the order they are
// tested, where an earlier rule wins, and the spine rules of a curve mesh
// on real strings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "featurebase/profile.h"
#include "skin_fixture.h"
#include "surfaces/freeform/skin.h"
#include "vorn/SKIN_PARMS.h"

namespace skin_tests {
namespace {

// A selection of n strings without curves, the flags per string (a short
// list: the rest 0), with k alignment points when k > 0.
struct Strings {
  // Flags past the end of the list are 0, so Strings(2, {kPoint, 0}) and Strings(2, {kPoint})
  // build the same selection. For n = 0 the string pointer is null, but the selection itself still
  // exists.
  explicit Strings(int n, std::vector<int> flags = {}, int k = 0) : strings(static_cast<size_t>(n)) {
    for (size_t i = 0; i < strings.size(); ++i) strings[i].flags = i < flags.size() ? flags[i] : 0;
    selection.num_strings = n;
    selection.strings = strings.empty() ? nullptr : strings.data();
    // Each alignment point gets index 1 and parameter 0.0, and k is the total for the selection
    // rather than a count per string.
    index.assign(static_cast<size_t>(k), 1);
    parms.assign(static_cast<size_t>(k), 0.0);
    selection.num_align = k;
    selection.align_index = k ? index.data() : nullptr;
    selection.align_parms = k ? parms.data() : nullptr;
  }
  // A copy is rebuilt from the counts and flags, because a memberwise copy would leave selection
  // pointing into the vectors of the source. Row holds its Strings by value, so each table entry
  // passes through here or is built in place. Anything beyond counts and flags would be lost, so a
  // new field set on a Strings must be carried over here too.
  Strings(const Strings& other) : Strings(other.selection.num_strings, Flags(other), other.selection.num_align) {}
  static std::vector<int> Flags(const Strings& s) {
    std::vector<int> f;
    for (const CMP_STRING_s& x : s.strings) f.push_back(x.flags);
    return f;
  }
  // These three vectors own the storage that selection points into, so they must not be resized
  // once the constructor has run.
  std::vector<CMP_STRING_s> strings;
  std::vector<int> index;
  std::vector<double> parms;
  CMP_profile_s selection{};
};

constexpr int kPoint = SKIN_STRING_point;

struct Row {
  const char* rule;
  // As the row labels show, 1 is swept, 2 a curve mesh, 3 through curves, 4 ruled and 5 a bounded
  // plane.
  int kind;
  // Some rules change with the version: orientation method 6 asks for a string at version 0 and
  // for a law at version 1.
  int version;
  // The meaning of a position depends on the kind. For swept, [3] is the orientation method and
  // [4] the scaling method; for through curves, [0] is the alignment, [1] the patch type and [3]
  // the degree. Missing trailing values count as 0.
  std::vector<int> params;
  Strings sections, guides, orientation, scaling, spine;
  // A bit mask, so 3 gives both laws.
  int laws;  // 1 orientation law, 2 scaling law
  // The expected error, 0 when the input is accepted.
  int code;
};

class SkinValidation : public SkinPart {
 protected:
  // The check has no argument for kind or version, so both reach it through this record. The
  // record's own parameters stay 0; the ones under test are passed separately.
  Vorn::FEATURE_RECORD* RecordOf(int kind, int version) {
    ParmsSpec spec;
    spec.cls = Vorn::SKIN_PARMSClassId;
    spec.method = kind;
    spec.params = std::vector<int>(8, 0);
    spec.version = version;
    return RecordOwning(Parms(spec));
  }
  // params is taken by value because the check may write to it; the row keeps its values and the
  // caller does not see the change.
  int Check(Vorn::FEATURE_RECORD* record, std::vector<int> params, const CMP_profile_s* sections,
            const CMP_profile_s* guides, const CMP_profile_s* orientation, const CMP_profile_s* scaling,
            const CMP_profile_s* spine, int laws) {
    params.resize(8, 0);
    // Only whether a law is given is read.
    static int stand_in[2];
    // Bit 1 fills the orientation slot and bit 2 the scaling slot. The pointers are non-null but
    // refer to plain ints, so they must never be dereferenced as laws.
    Vorn::MODL_law* const given[2] = {laws & 1 ? reinterpret_cast<Vorn::MODL_law*>(&stand_in[0]) : nullptr,
                                      laws & 2 ? reinterpret_cast<Vorn::MODL_law*>(&stand_in[1]) : nullptr};
    const double tolerances[3] = {0.01, 0.5, 0.01};
    // No row expects -1, so a check that returned without setting the error would fail the row.
    int error = -1;
    SKIN_check_new_parms(record, params.data(), tolerances, sections, guides, orientation, scaling, spine, given,
                         &error);
    return error;
  }
};

TEST_F(SkinValidation, FirstBrokenRuleInRuleOrder) {
  // A missing input is an empty selection, not a null pointer.
  const Strings none(0), one(1), two(2), three(3), four(4);
  // Each failing row is meant to satisfy the rules tested before its own. The first row lacks both
  // section and guide and must report 670991, while the swept row with one section and no guide
  // reports 670992. For orientation 6, a law does not replace the string at version 0, nor a
  // string the law at version 1: both give 670995.
  const Row rows[] = {
      // sections
      {"swept without section nor guide: sections first", 1, 90, {}, none, none, none, none, none, 0, 670991},
      {"mesh without primary", 2, 90, {}, none, two, none, none, none, 0, 670996},
      {"mesh with one primary and one cross", 2, 90, {}, one, one, none, none, none, 0, 671017},
      {"bounded plane of two strings", 5, 90, {}, two, none, none, none, none, 0, 671002},
      {"ruled of three sections", 4, 90, {1}, three, none, none, none, none, 0, 670983},
      {"ruled of one section", 4, 90, {1}, one, none, none, none, none, 0, 671003},
      {"through curves of two sections, patch 2 degree 3", 3, 90, {1, 2, 2, 3}, two, none, none, none, none, 0, 671004},
      // guides
      {"swept without guide", 1, 90, {}, one, none, none, none, none, 0, 670992},
      {"mesh without cross", 2, 90, {}, two, none, none, none, none, 0, 670997},
      {"mesh with one cross", 2, 90, {}, two, one, none, none, none, 0, 671018},
      {"swept with four guides", 1, 90, {}, one, four, none, none, none, 0, 671025},
      // swept orientation
      {"orientation by curve without string", 1, 90, {0, 0, 0, 3}, one, one, none, none, none, 0, 670995},
      {"orientation by curve with two strings", 1, 90, {0, 0, 0, 3}, one, one, two, none, none, 0, 671014},
      {"orientation by curve with two guides", 1, 90, {0, 0, 0, 3}, one, two, one, none, none, 0, 671015},
      {"orientation 6, version 0, no string", 1, 0, {0, 0, 0, 6}, one, one, none, none, none, 1, 670995},
      {"orientation 6, version 1, no law", 1, 1, {0, 0, 0, 6}, one, one, one, none, none, 0, 670995},
      {"orientation 6, version 1, law with two guides", 1, 1, {0, 0, 0, 6}, one, two, two, none, none, 1, 671015},
      {"orientation string for method 4", 1, 90, {0, 0, 0, 4}, one, one, one, none, none, 0, 671012},
      // other kinds' orientation strings
      {"mesh orientation string, version 2", 2, 2, {10}, two, two, one, none, none, 0, 671383},
      {"through-curves orientation string, no template", 3, 90, {1, 1}, two, none, one, none, none, 0, 671383},
      {"ruled orientation string", 4, 90, {1}, two, none, one, none, none, 0, 671383},
      {"through-curves two template strings", 3, 90, {1, 11}, two, none, two, none, none, 0, 671384},
      // swept scaling
      {"scaling by curve without string", 1, 90, {0, 0, 0, 1, 3}, one, one, none, none, none, 0, 670994},
      {"scaling by curve with two strings", 1, 90, {0, 0, 0, 1, 3}, one, one, none, two, none, 0, 671013},
      {"scaling by curve with two guides", 1, 90, {0, 0, 0, 1, 3}, one, two, none, one, none, 0, 671016},
      {"scaling 5, version 1, no law", 1, 1, {0, 0, 0, 1, 5}, one, one, none, one, none, 1, 670994},
      {"scaling string for method 1", 1, 90, {0, 0, 0, 1, 1}, one, one, none, one, none, 0, 671011},
      // other kinds' scaling strings
      {"through-curves scaling string", 3, 90, {1, 11}, two, none, none, one, none, 0, 671383},
      {"mesh two cross templates", 2, 90, {10}, two, two, none, two, none, 0, 671384},
      // spine
      {"bounded plane with spine", 5, 90, {}, one, none, none, none, one, 0, 671010},
      {"two spines", 4, 90, {1}, two, none, none, none, two, 0, 671009},
      {"swept spine with one guide, no curve methods", 1, 90, {0, 0, 0, 1, 1}, one, one, none, none, one, 0, 671010},
      {"ruled spine without spine alignment", 4, 90, {1, 0, 2}, two, none, none, none, one, 0, 671010},
      {"through curves aligned by spine without spine", 3, 90, {5, 1, 2}, two, none, none, none, none, 0, 670993},
      // end-point alignment
      {"alignment 6 without points", 3, 90, {6, 1}, two, none, none, none, none, 0, 670988},
      {"alignment 6 with a point section", 3, 90, {6, 1}, Strings(2, {0, kPoint}, 2), none, none, none, none, 0,
       671006},
      // point sections
      {"mesh point in the middle", 2, 90, {}, Strings(3, {0, kPoint, 0}), two, none, none, none, 0, 671007},
      {"mesh point last", 2, 90, {}, Strings(3, {0, 0, kPoint}), two, none, none, none, 0, 0},
      {"ruled point second", 4, 90, {1}, Strings(2, {0, kPoint}), none, none, none, none, 0, 671008},
      {"ruled point first, alignment 2", 4, 90, {2}, Strings(2, {kPoint, 0}), none, none, none, none, 0, 0},
      {"ruled point first, alignment 3", 4, 90, {3}, Strings(2, {kPoint, 0}), none, none, none, none, 0, 671022},
      {"through curves point in the middle", 3, 90, {1, 1}, Strings(3, {0, kPoint, 0}), none, none, none, none, 0, 0},
      // valid inputs
      {"swept by law, version 1", 1, 1, {0, 0, 0, 6, 6}, one, one, three, three, none, 3, 0},
      {"through curves with template", 3, 90, {1, 11}, two, none, one, none, none, 0, 0},
      {"alignment 6 with two points each", 3, 90, {6, 1}, Strings(2, {}, 2), none, none, none, none, 0, 0},
  };
  for (const Row& row : rows) {
    // Several rows share a code, 671010 for example, so the label is what identifies a failing
    // row.
    SCOPED_TRACE(row.rule);
    Vorn::FEATURE_RECORD* record = RecordOf(row.kind, row.version);
    EXPECT_EQ(Check(record, row.params, &row.sections.selection, &row.guides.selection, &row.orientation.selection,
                    &row.scaling.selection, &row.spine.selection, row.laws),
              row.code);
  }
}

// Patch 1 of a through-curves feature zeroes the degree and status it is
// handed (the rows query's side effect), and needs two sections.
TEST_F(SkinValidation, PatchOneResetsTheRowsItIsHanded) {
  Vorn::FEATURE_RECORD* record = RecordOf(3, 90);
  const Strings none(0), one(1), two(2);
  // Here [1] = 1 is the patch, [3] = 3 the degree and [4] = 1 the status.
  std::vector<int> params = {1, 1, 2, 3, 1, 0, 0, 0};
  const double tolerances[3] = {0.01, 0.5, 0.01};
  Vorn::MODL_law* const laws[2] = {nullptr, nullptr};
  int error = -1;
  // Called directly, since Check works on a copy and would hide the writes to params.
  SKIN_check_new_parms(record, params.data(), tolerances, &one.selection, &none.selection, &none.selection,
                       &none.selection, &none.selection, laws, &error);
  EXPECT_EQ(error, 671004);
  // The reset happens even though the input was rejected for having one section.
  EXPECT_EQ(params[3], 0);
  EXPECT_EQ(params[4], 0);
  // error still holds 671004 here, so the 0 expected below also shows that success is written out.
  SKIN_check_new_parms(record, params.data(), tolerances, &two.selection, &none.selection, &none.selection,
                       &none.selection, &none.selection, laws, &error);
  EXPECT_EQ(error, 0);
}

// A curve mesh's spine must run along the normal of the planar end
// primaries: rings about a vertical axis take a vertical spine, not one
// across them.
TEST_F(SkinValidation, MeshSpineAgainstTheEndPrimaries) {
  Vorn::FEATURE_RECORD* record = RecordOf(2, 90);
  CMP_profile_s* primaries = Selection(Rings(2, 10));
  // The spine from a to up runs (0, 0, 60), straight along the axis; the one to across runs (50,
  // 0, 10), mostly sideways.
  const double a[3] = {50, 30, 0}, up[3] = {50, 30, 60}, across[3] = {100, 30, 10};
  const double b[3] = {40, 0, 10}, c[3] = {40, 60, 30};
  // Two cross strings are needed, as a single one would already stop at 671018. They follow the
  // same segment in opposite directions.
  CMP_profile_s* cross = Selection({StringSpec{{Line(b, c)}, CMP_STRING_open}, StringSpec{{Line(c, b)}, CMP_STRING_open}});
  const Strings none(0);
  struct Case {
    const char* what;
    const double* end;
    int code;
  } cases[] = {{"along the normal", up, 0}, {"across", across, 671019}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Inside the loop c is the case, hiding the point c above.
    CMP_profile_s* spine = Selection({StringSpec{{Line(a, c.end)}, CMP_STRING_open}});
    // Only the spine differs between the two cases, so its direction alone decides between 0 and
    // 671019.
    EXPECT_EQ(Check(record, {}, primaries, cross, &none.selection, &none.selection, spine, 0), c.code);
  }
}

}  // namespace
}  // namespace skin_tests
