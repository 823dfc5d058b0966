// Skin parameter queries by kind, swept orientation and scaling records,
// profile objects from selections, planarity and bounded-plane conditions,
// the pending-edit stash, the dialog's change detection and the transform of
// absolute directions and points.

#include <cmath>
#include <cstring>
#include <algorithm>
#include <utility>
#include <vector>

#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/cmp.h"
#include "featurebase/profile_update.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "numerics/layouts.h"
#include "reckon/law_fit.h"
#include "surfaces/freeform/skin_internal.h"
#include "vorn/FF_BOUNDED_PLANE_PARMS.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::SKIN_PARMS;

namespace {

// Source name given to ERROR_raise along with the line.
constexpr const char* kFunctionsSource = "skin_functions";

using skin::StringSnapshots;

// --- the stash ------------------------------------------------------------------
// Packed behind the kind's N parameters: M, the M parameters, 5, then per
// selection: the string count; per string its flags, its curve count and
// curves, its direction count and directions; the alignment count, the
// indices and each parameter as two 32-bit halves. Tags do not survive a
// part file (reading makes new objects), so curves are packed as the file
// identifiers of their objects and found again in the record's file.

int FileIdentifier(tag_t tag) { return tag ? static_cast<int>(TAG_ask_sub_file_id_of_tag(tag)) : 0; }

// The objects of the record's file, (file identifier, tag) in identifier order.
using FileTags = std::vector<std::pair<int, tag_t>>;
// Lists the file's objects for FileTag. A null record or one without a file gives an empty list,
// in which no curve is found.
FileTags FileObjects(FEATURE_RECORD* record) {
  FileTags objects;
  OM_file_t* file = record ? OM_ask_file_of_object(record) : nullptr;
  if (!file) return objects;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    const tag_t tag = OM_ask_object_tag(o);
    objects.emplace_back(static_cast<int>(TAG_ask_sub_file_id_of_tag(tag)), tag);
  }
  // Over raw pointers: iterator comparisons of the standard library would
  // be exported.
  std::pair<int, tag_t>* first = objects.data();
  std::sort(first, first + objects.size(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return objects;
}

// Binary search, valid only on the order that FileObjects sorts into. Returns 0 for an identifier
// that is absent, which Usable then rejects.
tag_t FileTag(const FileTags& objects, int identifier) {
  const std::pair<int, tag_t>* first = objects.data();
  const std::pair<int, tag_t>* last = first + objects.size();
  const auto* it = std::lower_bound(first, last, identifier,
                                    [](const std::pair<int, tag_t>& a, int id) { return a.first < id; });
  return it != last && it->first == identifier ? it->second : 0;
}

// Flattens a selection into integers. One string with flags 0, curves a and b, both of direction
// 1, and no alignment gives 1, 0, 2, a, b, 2, 1, 1, 0. The stash packs by file identifier; copies
// and comparisons within the session pass false and keep the tags.
void PackSelection(const CMP_profile_s& s, std::vector<int>& out, bool by_file = true) {
  out.push_back(s.num_strings);
  for (int i = 0; i < s.num_strings; ++i) {
    const CMP_STRING_s& str = s.strings[i];
    out.push_back(str.flags);
    out.push_back(str.num_curves);
    for (int k = 0; k < str.num_curves; ++k)
      out.push_back(by_file ? FileIdentifier(str.curves[k]) : static_cast<int>(str.curves[k]));
    const int nd = str.directions ? str.num_curves : 0;
    out.push_back(nd);
    for (int k = 0; k < nd; ++k) out.push_back(str.directions[k]);
  }
  // Alignment is packed only when both of its arrays exist, so the count agrees with what follows
  // it.
  const int na = (s.align_index && s.align_parms) ? s.num_align : 0;
  out.push_back(na);
  for (int k = 0; k < na; ++k) out.push_back(s.align_index[k]);
  for (int k = 0; k < na; ++k) {
    int halves[2];
    // The bits of the double are copied, not its rounded value, so reading the halves back in the
    // same order restores it exactly.
    std::memcpy(halves, &s.align_parms[k], sizeof halves);
    out.push_back(halves[0]);
    out.push_back(halves[1]);
  }
}

// Reads the packed record checked whole: every count non-negative and no
// longer than what remains. False (nothing made) for a record that does not
// read back.
class StashReader {
 public:
  // Keeps a reference, so the vector must outlive the reader.
  explicit StashReader(const std::vector<int>& data) : m_data(data) {}
  // At the end of the data it returns false and leaves the value untouched.
  bool take(int* value) {
    if (m_at >= m_data.size()) return false;
    *value = m_data[m_at++];
    return true;
  }
  // Reads a count and checks that n items of at least per_item integers still fit, before the
  // caller sizes a vector by it. With 10 integers left, a count of 4 at 3 each needs 12 and is
  // refused.
  bool count(int* n, int per_item = 1) {
    if (!take(n) || *n < 0) return false;
    return static_cast<size_t>(*n) * static_cast<size_t>(per_item) <= m_data.size() - m_at;
  }
  // Tells a record that was used up from one with integers left over.
  bool done() const { return m_at == m_data.size(); }

 private:
  const std::vector<int>& m_data;
  size_t m_at = 0;
};

// A curve that still names an object the update keeps.
bool Usable(tag_t tag) {
  return tag != 0 && TAG_ask_pointer_of_tag(tag) != nullptr && !UPDATE_is_entity_logged_to_delete(tag);
}

// One string in packed form. The curves are file identifiers or tags, depending on how it was
// packed; directions is empty or as long as curves.
struct StashString {
  int flags = 0;
  std::vector<int> curves, directions;
};
struct StashSelection {
  std::vector<StashString> strings;
  std::vector<int> align_index;
  std::vector<double> align_parms;
};

// Mirrors PackSelection step by step, so a change of layout has to be made in both. After a false
// return the selection may be partly filled and is not to be used.
bool ReadSelection(StashReader& r, StashSelection& s) {
  int n = 0;
  // A string takes at least three integers: its flags, its curve count and its direction count.
  if (!r.count(&n, 3)) return false;
  s.strings.resize(static_cast<size_t>(n));
  for (StashString& str : s.strings) {
    int nc = 0, nd = 0;
    if (!r.take(&str.flags) || !r.count(&nc)) return false;
    str.curves.resize(static_cast<size_t>(nc));
    // The results of take need no test here, since count has already shown that the integers are
    // there.
    for (int& c : str.curves) r.take(&c);
    if (!r.count(&nd) || (nd != 0 && nd != nc)) return false;
    str.directions.resize(static_cast<size_t>(nd));
    for (int& d : str.directions) r.take(&d);
  }
  int na = 0;
  // Three integers per alignment: one index and the two halves of its parameter.
  if (!r.count(&na, 3)) return false;
  s.align_index.resize(static_cast<size_t>(na));
  for (int& a : s.align_index) r.take(&a);
  s.align_parms.resize(static_cast<size_t>(na));
  for (double& p : s.align_parms) {
    int halves[2] = {0, 0};
    r.take(&halves[0]);
    r.take(&halves[1]);
    std::memcpy(&p, halves, sizeof p);
  }
  return true;
}

// The selection rebuilt from its packed form, purged of curves that are gone;
// with objects, the packed curves are file identifiers found among them.
void BuildSelection(const StashSelection& s, CMP_profile_s* out, const FileTags* objects = nullptr) {
  CMP_create_cmp_profile(out);
  const int n = static_cast<int>(s.strings.size());
  // The zeroed allocation matters: a string that receives no curves below keeps null arrays and a
  // count of 0.
  out->strings = n ? static_cast<CMP_STRING_s*>(SM_calloc(static_cast<size_t>(n), sizeof(CMP_STRING_s))) : nullptr;
  out->num_strings = n;
  for (int i = 0; i < n; ++i) {
    const StashString& src = s.strings[static_cast<size_t>(i)];
    CMP_STRING_s& dst = out->strings[i];
    dst.flags = src.flags;
    std::vector<std::pair<int, int>> kept;
    for (size_t k = 0; k < src.curves.size(); ++k) {
      tag_t tag = static_cast<tag_t>(src.curves[k]);
      if (objects) tag = FileTag(*objects, src.curves[k]);
      // A curve and its direction are kept or dropped together, so the two arrays stay in step.
      // Where no directions were packed, 1 is used.
      if (Usable(tag)) kept.emplace_back(static_cast<int>(tag), src.directions.empty() ? 1 : src.directions[k]);
    }
    // A string that lost all its curves stays in its place, so the number and order of the strings
    // are those that were packed.
    if (kept.empty()) continue;
    dst.curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * kept.size()));
    dst.directions = static_cast<int*>(SM_alloc(sizeof(int) * kept.size()));
    for (size_t k = 0; k < kept.size(); ++k) {
      dst.curves[k] = static_cast<tag_t>(kept[k].first);
      dst.directions[k] = kept[k].second;
    }
    dst.num_curves = static_cast<int>(kept.size());
  }
  const int na = static_cast<int>(s.align_index.size());
  // Alignment entries are taken over as packed, whatever curves were dropped above.
  if (na > 0) {
    out->align_index = static_cast<int*>(SM_alloc(sizeof(int) * na));
    out->align_parms = static_cast<double*>(SM_alloc(sizeof(double) * na));
    for (int k = 0; k < na; ++k) {
      out->align_index[k] = s.align_index[static_cast<size_t>(k)];
      out->align_parms[k] = s.align_parms[static_cast<size_t>(k)];
    }
    out->num_align = na;
  }
}

// Fixes the order in which the five selections are stashed: a different order here would assign
// the selections of an existing stash wrongly. The index must be 0 to 4.
CMP_profile_s* SelectionAt(SKIN_selections_s* s, int i) {
  CMP_profile_s* all[5] = {&s->sections, &s->guides, &s->orientation, &s->scaling, &s->spine};
  return all[i];
}

// A deep copy by packing and rebuilding, so the copy shares no arrays with its source and is freed
// on its own.
void CopySelection(const CMP_profile_s& from, CMP_profile_s* to) {
  std::vector<int> packed;
  PackSelection(from, packed, false);
  StashReader r(packed);
  StashSelection s;
  // The result can be ignored, because the integers were packed a few lines above in the layout
  // expected here.
  ReadSelection(r, s);
  BuildSelection(s, to);
}

// Equal packed forms mean equal strings, flags, curves, directions and alignment. Alignment
// parameters are compared bit by bit, without a tolerance.
bool SameSelection(const CMP_profile_s& a, const CMP_profile_s& b) {
  std::vector<int> pa, pb;
  PackSelection(a, pa, false);
  PackSelection(b, pb, false);
  return pa == pb;
}

// Dialog start values, one set per process.
struct StartValues {
  // True while selections holds copies that have to be freed.
  bool saved = false;
  double tolerances[3] = {0, 0, 0};
  std::vector<int> params;
  SKIN_selections_s selections{};
};
StartValues& Start() {
  static StartValues values;
  return values;
}

// Frees the copies only when some are held, so repeated calls do no harm. The tolerances keep
// their old numbers, which are not read while saved is false.
void ForgetStart() {
  StartValues& s = Start();
  if (s.saved) skin_free_selections(&s.selections);
  s.saved = false;
  s.params.clear();
}

}  // namespace

// Replaces curves by a snapshot of each curve of the string for this record. All must succeed: the
// first failure returns false and may leave a partial list. An empty string is false as well.
bool skin::StringSnapshots(FEATURE_RECORD* record, const CMP_STRING_s& string, std::vector<tag_t>& curves) {
  curves.clear();
  for (int i = 0; i < string.num_curves; ++i) {
    int e = 0;
    const tag_t c = CMP_ask_curve_snapshot(string.curves[i], record, false, -1.0, &e);
    if (e != 0 || c == 0) return false;
    curves.push_back(c);
  }
  return !curves.empty();
}

extern "C" {

// --- sizes and positions
int SKIN_ask_param_size(int kind) {
  // Number of integers a kind itself owns, indexed by kind; entry 0 is filler. The count also
  // marks where a stash begins in the parameter array: for kind 3, entries 0 to 6 are parameters
  // and a stash starts at 7.
  static const int sizes[] = {0, 8, 4, 7, 7, 1, 0, 1};
  return kind >= 1 && kind <= 7 ? sizes[kind] : 0;
}

int SKIN_ask_exp_size(int kind) {
  // Only kinds 1, 3 and 4 carry expressions: eight for the first, six for the others.
  static const int sizes[] = {0, 8, 0, 6, 6, 0, 0, 0};
  return kind >= 1 && kind <= 7 ? sizes[kind] : 0;
}

// The position goes into *index, or -1 for a kind without alignment; the return value says which.
// SKIN_ask_fit_index works the same way.
int SKIN_ask_alignment_index(int kind, int* index) {
  *index = (kind == 1 || kind == 3 || kind == 4) ? 0 : -1;
  return *index >= 0;
}

int SKIN_ask_fit_index(int kind, int* index) {
  *index = kind == 1 ? 1 : (kind == 3 || kind == 4) ? 2 : -1;
  return *index >= 0;
}

// The two cap labels lie next to each other, so the first position determines the second: kind 1
// gives 6 and 7. For a kind without labels index[0] is -1 and index[1] is not written.
int SKIN_ask_cap_label_index(int kind, int index[2]) {
  int first = -1;
  switch (kind) {
    case 1: first = 6; break;
    case 2: first = 1; break;
    case 3:
    case 4: first = 5; break;
    case 5:
    case 7: first = 0; break;
    default: break;
  }
  index[0] = first;
  if (first < 0) return 0;
  index[1] = first + 1;
  return 1;
}

// Takes two steps, the position for the kind and then the value stored there. The code is -1 when
// the kind has no alignment.
int SKIN_ask_alignment_method(SKIN_PARMS* parms, int* code) {
  int index = -1;
  *code = SKIN_ask_alignment_index(skin::Kind(parms), &index) ? skin::Param(parms, index) : -1;
  return *code != -1;
}

// Blending applies between sections, so a swept skin with a single section reports none, whatever
// its parameter 2 holds.
int SKIN_ask_blend_method(SKIN_PARMS* parms, int* code) {
  *code = (skin::Kind(parms) == 1 && skin::SectionCount(parms) > 1) ? skin::Param(parms, 2) : -1;
  return *code != -1;
}

// The result is a mask: 1 for the first law, 2 for the second, 3 for both. The laws argument may
// be null if the mask is enough; otherwise both entries are cleared first, so early returns leave
// nulls.
int SKIN_ask_law_exist(SKIN_PARMS* parms, Vorn::MODL_law* laws[2]) {
  if (laws) laws[0] = laws[1] = nullptr;
  if (skin::Kind(parms) != 1 || skin::Version(parms) == 0) return 0;
  const int n = skin::LawCount(parms);
  if (n == 0) return 0;
  // A one-entry array holds the first law only: the second is missing.
  Vorn::MODL_law* first = skin::Law(parms, 0);
  Vorn::MODL_law* second = n > 1 ? skin::Law(parms, 1) : nullptr;
  if (laws) laws[0] = first, laws[1] = second;
  return (first ? 1 : 0) + (second ? 2 : 0);
}

int SKIN_ask_body_type(SKIN_PARMS* parms) { return (skin::Sense(parms) & SKIN_SENSE_solid) ? 1 : 0; }

// A tolerance above 1e-6 gives method 2 for any code. Below that the code decides: 1e-7 with code
// 6 gives 1, while 0.001 with code 6 gives 2.
int SKIN_ask_fit_method(double tolerance, int code) {
  if (tolerance > 1e-6) return 2;
  return (code == 1 || code == 6 || code == 7) ? 1 : 2;
}

int SKIN_ask_point_section(int a, int b) {
  if (a == 4) return 1;
  if (a == 2 && b == 1) return 1;
  if (a == 0 && b == 6) return 1;
  // This pair also depends on the curve fit version in force, so the same arguments can give
  // different answers under different versions.
  if (a == 3 && b == 1 && BSRF_crvfit_qur_vers() >= 60) return 1;
  return 0;
}

int SKIN_ask_first_as_last_section(int a, int b) { return ((a == 1 || a == 2) && b == a) ? 1 : 0; }

// More than one guide is enough by itself. A single guide needs method 3 for orientation or
// scaling, the method that takes its input from a curve string.
int SKIN_ask_swept_spine_condition(int guides, int orientation, int scaling) {
  if (guides > 1) return 1;
  return (guides == 1 && (orientation == 3 || scaling == 3)) ? 1 : 0;
}

// Gives the permitted range of rows for the method in params[1]. It also changes its input: method
// 1 sets params[3] and params[4] to zero, so the array needs at least five entries. For methods 2
// and 3, params[3] = 3 gives the range 4 to 150.
void SKIN_ask_max_min_rows(int* params, int* maximum, int* minimum) {
  switch (params[1]) {
    case 1:
      params[3] = params[4] = 0;
      *minimum = 2;
      *maximum = 25;
      break;
    case 2:
    case 3:
      *minimum = params[3] + 1;
      *maximum = 150;
      break;
    case 4:
      *minimum = 4;
      *maximum = 150;
      break;
    default:
      *minimum = *maximum = 0;
      break;
  }
}

// --- swept orientation and scaling
int SKIN_ask_orientation_method(SKIN_PARMS* parms, CM_profile* orient, skin_method_list* out) {
  // Allocated ahead of the decision and then either handed over in out->string or freed. A string
  // handed over belongs to the caller, who releases it with skin_free_method_list.
  auto* string = static_cast<CMP_STRING_s*>(SM_calloc(1, sizeof(CMP_STRING_s)));
  *out = skin_method_list{};
  out->method = skin::Param(parms, 3);
  // Which expressions count depends on the method: 2 and 5 read slots 0 to 2, while 6 reads slots
  // 0 and 1 and takes a curve string as well.
  if (out->method == 2 || out->method == 5)
    for (int i = 0; i < 3; ++i) out->values[i] = skin::ExpValue(parms, i);
  if (out->method == 6) out->values[0] = skin::ExpValue(parms, 0), out->values[1] = skin::ExpValue(parms, 1);
  if ((out->method == 3 || out->method == 6) && orient) {
    CMP_set_string_from_cm(string, orient, 1);
    out->string = string;
  } else {
    SM_free(string);
  }
  return 1;
}

// The method comes as an argument here and is not read from the parameters. Scaling expressions
// begin at slot 3, behind the three of orientation, so method 4 reads slots 3 to 5.
int SKIN_ask_scaling_method(SKIN_PARMS* parms, CM_profile* scale, int method, int law_kind, skin_method_list* out) {
  *out = skin_method_list{};
  out->method = method;
  // For other methods or law kinds the field stays 0.
  if (method == 2 && (law_kind == 1 || law_kind == 2)) out->law_kind = law_kind;
  if (method == 1) out->values[0] = skin::ExpValue(parms, 3);
  if (method == 2 || method == 5) out->values[0] = skin::ExpValue(parms, 3), out->values[1] = skin::ExpValue(parms, 4);
  if (method == 4)
    for (int i = 0; i < 3; ++i) out->values[i] = skin::ExpValue(parms, 3 + i);
  if ((method == 3 || method == 5) && scale) {
    // The list itself is local; its strings pointer leaves in out->string and becomes the caller's
    // to free.
    CMP_string_list_s list{};
    CMP_create_string_list(1, 30, &list);
    CMP_set_string_from_cm(list.strings, scale, 1);
    out->string = list.strings;
  }
  return 0;
}

// Frees the arrays before the string that points to them, then clears the pointer, so a second
// call returns at once.
void skin_free_method_list(skin_method_list* list) {
  if (!list || !list->string) return;
  SM_free(list->string->curves);
  SM_free(list->string->directions);
  SM_free(list->string);
  list->string = nullptr;
}

// --- profile objects from selections
CM_profile* SKIN_PARMS_set_cm_from_cmp(const CMP_profile_s* selection, SKIN_PARMS* parms, FEATURE_RECORD* record,
                                       double tolerance, int string) {
  int align = 0;
  // A failed query leaves -1 in align, which is turned back into 0 for kinds without alignment.
  if (!SKIN_ask_alignment_method(parms, &align)) align = 0;
  return CMP_set_cm_from_cmp(selection, align, skin::Kind(parms), record, tolerance, string);
}

void SKIN_create_profile_objects(const SKIN_selections_s* s, double tolerance, FEATURE_RECORD* record,
                                 SKIN_PARMS* parms) {
  // Sets the array to the number of strings, so a shorter selection leaves no old profiles at the
  // end. The string number passed on counts from 1.
  const auto fill = [&](const CMP_profile_s& selection, const Vorn::OM::AttributeId& attribute) {
    OM_set_array_length(parms, attribute, selection.num_strings);
    for (int i = 0; i < selection.num_strings; ++i)
      OM_set_pointer_elem(parms, attribute, i, SKIN_PARMS_set_cm_from_cmp(&selection, parms, record, tolerance, i + 1));
  };
  fill(s->sections, SKIN_PARMS::profileAttId);
  fill(s->guides, SKIN_PARMS::trajectoryAttId);
  // Orientation, scaling and spine take one profile, made from the first string. An empty
  // selection writes null, which on an edit clears the profile used before.
  const auto single = [&](const CMP_profile_s& selection, const Vorn::OM::AttributeId& attribute) {
    OM_set_pointer(parms, attribute,
                   selection.num_strings > 0 ? SKIN_PARMS_set_cm_from_cmp(&selection, parms, record, tolerance, 1)
                                             : nullptr);
  };
  single(s->orientation, SKIN_PARMS::orientAttId);
  single(s->scaling, SKIN_PARMS::scaleAttId);
  single(s->spine, SKIN_PARMS::spineAttId);
}

// --- planarity and the bounded-plane boundary
int SKIN_set_plane_tol_condition(FEATURE_RECORD* record, CMP_profile_s* selection, double tolerance) {
  // Written as a negation so that a tolerance that is not a number is refused along with the small
  // ones.
  if (!(tolerance > 1e-7) || !selection) return 0;
  // Tests at half the tolerance unless that falls to 1e-7 or less: 0.01 is tested at 0.005, but
  // 1.5e-7 is tested as it stands.
  const double test = tolerance / 2.0 > 1e-7 ? tolerance / 2.0 : tolerance;
  int result = 1;
  std::vector<tag_t> curves;
  for (int i = 0; i < selection->num_strings; ++i) {
    CMP_STRING_s& s = selection->strings[i];
    // The flag stores an earlier positive test, so such a string costs nothing here. The loop runs
    // on after a string that fails, so the others are still flagged.
    if (s.flags & CMP_STRING_planar) continue;
    if (!StringSnapshots(record, s, curves)) continue;
    if (CMP_ask_curves_coplanar_tol(static_cast<int>(curves.size()), curves.data(), test) == 1)
      s.flags |= CMP_STRING_planar;
    else
      result = 0;
  }
  return result;
}

void SKIN_set_plane_tol_cm_condit(FEATURE_RECORD* record, CM_profile* profile, double tolerance) {
  if (!profile) return;
  // Works on a temporary selection built from the profile, because the test sets its flags there.
  // The profile is written only if it does not carry the flag yet.
  CMP_profile_s selection{};
  CMP_create_cmp_profile(&selection);
  if (CMP_set_cmp_from_cm(&selection, profile) == 0 && SKIN_set_plane_tol_condition(record, &selection, tolerance) == 1 &&
      !(profile->flags & CMP_STRING_planar))
    // The profile's flag word is a stored attribute: the write is logged.
    OM_set_int(profile, CM_profile::flagsAttId, profile->flags | CMP_STRING_planar);
  CMP_free_cmp_profile(&selection);
}

// Checks the boundary of a bounded plane, which is the first string alone. An absent or empty
// selection is no error. Coplanarity is tested before closure, so a string that fails both reports
// not coplanar.
void SKIN_ask_bplane_condition(FEATURE_RECORD* record, CMP_profile_s* selection, int* error) {
  *error = 0;
  if (!selection || selection->num_strings < 1) return;
  CMP_STRING_s& s = selection->strings[0];
  if (!(s.flags & CMP_STRING_planar)) {
    std::vector<tag_t> curves;
    if (!StringSnapshots(record, s, curves)) {
      *error = SKIN_ERR_string_failed;
      return;
    }
    if (CMP_ask_curves_coplanar_tol(static_cast<int>(curves.size()), curves.data(), 9.999999999999999e-6) != 1) {
      *error = SKIN_ERR_not_coplanar;
      return;
    }
    // The flag stays on the caller's selection, so a later call with it skips the snapshots and
    // the test.
    s.flags |= CMP_STRING_planar;
  }
  if (s.flags & CMP_STRING_open) *error = SKIN_ERR_open_boundary;
}

// --- the pending-edit stash
int SKIN_do_new_parms(int operation, FEATURE_RECORD* record, int* params, SKIN_selections_s* selections) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  if (!p) return 0;
  // The first n entries belong to the kind; whatever lies behind them is the stash. The operations
  // rest on this: 1 writes a stash, 2 reads and removes it, 4 reads and keeps it, 3 asks whether
  // the lengths differ.
  const int n = SKIN_ask_param_size(skin::Kind(p));
  const int length = skin::ParamCount(p);
  switch (operation) {
    case 1: {
      std::vector<int> packed;
      // For kind 2 with five empty selections the record is 4, four parameters, 5 and ten zeros.
      // That is 16 integers, so the array grows from 4 entries to 20. The first four keep their
      // values in force.
      packed.push_back(n);
      for (int i = 0; i < n; ++i) packed.push_back(params[i]);
      packed.push_back(5);
      for (int i = 0; i < 5; ++i) PackSelection(*SelectionAt(selections, i), packed);
      // A stash already present is removed first, so the new one starts directly behind the
      // parameters.
      if (length > n) OM_remove_elems(p, SKIN_PARMS::paramsAttId, n, length - n);
      OM_set_array_length(p, SKIN_PARMS::paramsAttId, n + static_cast<int>(packed.size()));
      for (size_t i = 0; i < packed.size(); ++i)
        OM_set_int_elem(p, SKIN_PARMS::paramsAttId, n + static_cast<int>(i), packed[i]);
      return 1;
    }
    case 2:
    case 4: {
      // Without a stash the result is 0 and the caller's arrays are left as they were.
      if (length <= n) return 0;
      std::vector<int> data;
      for (int i = n; i < length; ++i) data.push_back(skin::Param(p, i));
      // The record is read whole before anything is handed out: a count that
      // runs past the record, a parameter count beyond the caller's room or
      // a selection count other than 5 refuses it.
      StashReader r(data);
      int m = 0, five = 0;
      std::vector<int> values;
      // A smaller m is accepted and fills just the first m entries of params; a larger one would
      // run past the caller's array.
      if (!r.count(&m) || m > n) ERROR_raise(kFunctionsSource, __LINE__, SKIN_ERR_bad_stash, "%s", "bad parameter edit");
      values.resize(static_cast<size_t>(m));
      for (int& v : values) r.take(&v);
      StashSelection read[5];
      if (!r.take(&five) || five != 5) ERROR_raise(kFunctionsSource, __LINE__, SKIN_ERR_bad_stash, "%s", "bad parameter edit");
      for (StashSelection& s : read)
        if (!ReadSelection(r, s)) ERROR_raise(kFunctionsSource, __LINE__, SKIN_ERR_bad_stash, "%s", "bad parameter edit");
      if (!r.done()) ERROR_raise(kFunctionsSource, __LINE__, SKIN_ERR_bad_stash, "%s", "bad parameter edit");
      for (int i = 0; i < m; ++i) params[i] = values[static_cast<size_t>(i)];
      // Built once for all five selections, since it walks through the whole file.
      const FileTags objects = FileObjects(record);
      for (int i = 0; i < 5; ++i) BuildSelection(read[i], SelectionAt(selections, i), &objects);
      // Removal comes last, after the selections have been rebuilt from the record.
      if (operation == 2) OM_remove_elems(p, SKIN_PARMS::paramsAttId, n, length - n);
      return 1;
    }
    case 3:
      return length != n ? 1 : 0;
    default:
      return 1;
  }
}

void skin_free_selections(SKIN_selections_s* selections) {
  // Frees what the five selections hold, not the struct itself.
  if (!selections) return;
  for (int i = 0; i < 5; ++i) CMP_free_cmp_profile(SelectionAt(selections, i));
}

void skin_ask_cmp_from_cm(FEATURE_RECORD* record, double tolerances[3], int* params, SKIN_selections_s* selections,
                          int* error) {
  *error = 0;
  SKIN_PARMS* p = skin::ParmsOf(record);
  // The lines below use p without another test, so they rely on ERROR_raise not returning.
  if (!p) ERROR_raise(kFunctionsSource, __LINE__, 0, "%s", "New parms not been saved");
  // The tolerances come from the stored expressions in either case, as a stash does not contain
  // them.
  for (int i = 0; i < 3; ++i) tolerances[i] = skin::Tol(p, i);
  const int n = SKIN_ask_param_size(skin::Kind(p));
  const int length = skin::ParamCount(p);
  // Exactly n entries means no edit is pending, so parameters and selections come from the stored
  // profiles. A kind without parameters does not pass this test.
  if (length == n && n != 0) {
    for (int i = 0; i < n; ++i) params[i] = skin::Param(p, i);
    const auto many = [](CMP_profile_s* out, int count, const std::function<CM_profile*(int)>& at) {
      CMP_create_cmp_profile(out);
      if (count == 0) return;
      out->strings = static_cast<CMP_STRING_s*>(SM_calloc(static_cast<size_t>(count), sizeof(CMP_STRING_s)));
      out->num_strings = count;
      // A null profile leaves its string zeroed but in place, so string numbers still match
      // profile positions.
      for (int i = 0; i < count; ++i)
        if (CM_profile* c = at(i)) CMP_set_string_from_cm(&out->strings[i], c, 1);
    };
    many(&selections->sections, skin::SectionCount(p), [&](int i) { return skin::Section(p, i); });
    many(&selections->guides, skin::GuideCount(p), [&](int i) { return skin::Guide(p, i); });
    many(&selections->spine, skin::Spine(p) ? 1 : 0, [&](int) { return skin::Spine(p); });
    many(&selections->orientation, skin::Orient(p) ? 1 : 0, [&](int) { return skin::Orient(p); });
    many(&selections->scaling, skin::Scale(p) ? 1 : 0, [&](int) { return skin::Scale(p); });
    return;
  }
  if (length > n) {
    // Operation 4 leaves the stash on the record, so the pending values can be asked for again.
    SKIN_do_new_parms(4, record, params, selections);
    return;
  }
  ERROR_raise(kFunctionsSource, __LINE__, 0, "%s", "New parms not been saved");
}

// Operation 1 stores the start values, 3 discards them, and other values compare the arguments
// with them. There is one set per process, so a second dialog's start replaces the first one's.
void skin_ask_update_status(int operation, FEATURE_RECORD* record, const double tolerances[3],
                                         const int* params, SKIN_selections_s* selections, int* changed) {
  *changed = 0;
  SKIN_PARMS* p = skin::ParmsOf(record);
  StartValues& start = Start();
  if (operation == 1) {
    ForgetStart();
    std::memcpy(start.tolerances, tolerances, sizeof start.tolerances);
    // The kind's own parameters, as many as it has.
    const int n = p ? SKIN_ask_param_size(skin::Kind(p)) : 0;
    // Copies as many parameters as the kind has; without a parameter object the count is 0 and
    // nothing is read.
    start.params.assign(params, params + n);
    for (int i = 0; i < 5; ++i) CopySelection(*SelectionAt(selections, i), SelectionAt(&start.selections, i));
    start.saved = true;
    return;
  }
  if (operation == 3) {
    ForgetStart();
    return;
  }
  // With nothing saved there is nothing to compare, and *changed stays 0.
  if (!start.saved || !p) return;
  const int kind = skin::Kind(p);
  int fit = -1;
  const bool fit_changed = SKIN_ask_fit_index(kind, &fit) && fit < static_cast<int>(start.params.size()) &&
                           params[fit] != start.params[static_cast<size_t>(fit)];
  bool tol_changed = false;
  // Differences up to 1e-6 are taken as equal: 0.001 against 0.0010005 is no change, 0.001 against
  // 0.002 is one.
  for (int i = 0; i < 3; ++i) tol_changed = tol_changed || std::fabs(tolerances[i] - start.tolerances[i]) > 1e-6;
  bool param_changed = false;
  // Runs over the saved count, so params must have at least as many entries as it had at operation
  // 1.
  for (size_t i = 0; i < start.params.size(); ++i) param_changed = param_changed || params[i] != start.params[i];
  bool strings_changed = false;
  for (int i = 0; i < 5; ++i)
    strings_changed = strings_changed || !SameSelection(*SelectionAt(selections, i), *SelectionAt(&start.selections, i));
  if (fit_changed || tol_changed || param_changed || strings_changed) {
    // The first change found also discards the start values. Further comparisons then report no
    // change until operation 1 saves a new set.
    ForgetStart();
    *changed = 1;
  }
}

// --- transform of absolute references

}  // extern "C"

namespace {

// The first expressions of the absolute direction and of the two points of
// the parameters (three expressions each), -1 for none.
void SKIN_get_abs_refs(SKIN_PARMS* p, int* direction, int* point1, int* point2) {
  *direction = *point1 = *point2 = -1;
  const int kind = skin::Kind(p);
  if (kind == 1) {
    // Parameters 3 and 4 are the orientation and scaling methods. Both can refer to absolute
    // values at once: methods 5 and 4 give points at slots 0 and 3.
    const int o = skin::Param(p, 3), s = skin::Param(p, 4);
    if (o == 2 || o == 7) *direction = 0;
    if (o == 5) *point1 = 0;
    if (s == 4) *point2 = 3;
  } else if (kind == 3 || kind == 4) {
    // For these kinds parameter 0, the alignment method, decides: 3 uses one direction at slot 0,
    // 4 uses two points at slots 0 and 3.
    const int a = skin::Param(p, 0);
    if (a == 3) *direction = 0;
    if (a == 4) *point1 = 0, *point2 = 3;
  }
}

}  // namespace

extern "C" {

// Moves the absolute directions and points of a feature along with a transform by rewriting their
// expressions. Records without skin parameters and those of type "SS" are left alone. The result
// is 0 in each case.
int SKIN_xform_parms(int, FEATURE_RECORD* record, const double matrix[16]) {
  SKIN_PARMS* p = skin::ParmsOf(record);
  const char* type = record ? FREC_ask_type(record) : nullptr;
  if (!p || (type && std::strcmp(type, "SS") == 0)) return 0;
  int direction = -1, point1 = -1, point2 = -1;
  SKIN_get_abs_refs(p, &direction, &point1, &point2);
  const Vorn::Math::Placement placement = Vorn::Math::Placement::of(matrix);
  const tag_t part = CONTEXT_ask_work_part();
  // Writes three consecutive expressions and passes over empty slots. The text becomes the
  // formatted number, replacing whatever formula stood there.
  const auto edit = [&](int first, const double v[3]) {
    for (int i = 0; i < 3; ++i) {
      auto* e = Vorn::OM::AskPointerElemAs<EXP_expression_t>(p, SKIN_PARMS::expsAttId, first + i);
      if (e) EXP_edit_exp(part, e, EXP_format_value(v[i]));
    }
  };
  const auto read = [&](int first, double v[3]) {
    for (int i = 0; i < 3; ++i) v[i] = skin::ExpValue(p, first + i);
  };
  double v[3], out[3];
  if (direction >= 0) {
    // All three components are read before one is written, because each result can depend on all
    // of them.
    read(direction, v);
    // A direction has no position, so it goes through apply_vector, while the points below go
    // through apply_point.
    placement.apply_vector(v, out);
    edit(direction, out);
  }
  // Points are held in part units and move in part units.
  for (int first : {point1, point2}) {
    // A slot of -1 means that the method in use has no such point.
    if (first < 0) continue;
    read(first, v);
    placement.apply_point(v, out);
    edit(first, out);
  }
  return 0;
}

}  // extern "C"
