// Profiles whose curves come from their section builders.

#include "curves/common/section_profiles.h"

#include <algorithm>

#include "docshape/section.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "foundry/om.h"

using Vorn::CM_profile;
using Vorn::SC_section;

namespace section_profiles {

namespace {

// Ties a profile to the section builders stored in its collectors attribute and keeps its curve
// references equal to what those sections put out. Building a profile evaluates the sections,
// joins their curves and then stores the section tags; rebuilding reads those tags back and
// evaluates again. The order of the sections therefore fixes the order of the references in both
// directions.
SC_section* SectionOfTag(tag_t tag) {
  return tag ? dynamic_cast<SC_section*>(TAG_ask_pointer_of_tag(tag)) : nullptr;
}

std::vector<tag_t> RefsOf(CM_profile* profile) {
  std::vector<tag_t> out;
  const int n = OM_vask_array_length(profile, CM_profile::grefAttId);
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(profile, CM_profile::grefAttId, i));
  return out;
}

bool Holds(const std::vector<tag_t>& tags, tag_t t) { return std::find(tags.begin(), tags.end(), t) != tags.end(); }

}  // namespace

std::vector<SC_section*> sections_of(CM_profile* profile) {
  std::vector<SC_section*> out;
  // A null profile counts as having no builders, and builders that are not sections are skipped,
  // so positions in the result need not match the attribute's indices.
  const int n = profile ? OM_vask_array_length(profile, CM_profile::collectorsAttId) : 0;
  for (int i = 0; i < n; ++i)
    if (SC_section* s = SectionOfTag(OM_ask_tag_elem(profile, CM_profile::collectorsAttId, i))) out.push_back(s);
  return out;
}

bool outputs_of(SC_section* section, std::vector<tag_t>* curves, std::vector<logical>* reversed) {
  logical has_output = false;
  int n = 0;
  Vorn::PoolArray<tag_t> c;
  if (!section || SC_section_ask_builder_result(section, &has_output, &n, c.out()) != 0) return false;
  curves->assign(c.get(), c.get() + n);
  if (!reversed) return true;
  // The senses of the members just evaluated.
  int m = 0;
  Vorn::PoolArray<logical> r;
  // Senses are only usable if they pair one to one with the curves, hence the count check. By this
  // point curves has already been filled, so a caller must not read it as valid after a false
  // answer.
  if (SC_section_ask_output_curves(section, &m, nullptr, r.out()) != 0 || m != n) return false;
  reversed->assign(r.get(), r.get() + m);
  return true;
}

CM_profile* new_profile(const std::vector<tag_t>& sections, Vorn::FEATURE_RECORD* record, double tolerance) {
  std::vector<tag_t> curves;
  for (tag_t s : sections) {
    std::vector<tag_t> out;
    if (!outputs_of(SectionOfTag(s), &out) || out.empty()) return nullptr;
    curves.insert(curves.end(), out.begin(), out.end());
  }
  if (curves.empty()) return nullptr;
  CMP_profile_s selection{};
  CMP_create_cmp_profile(&selection);
  std::vector<int> starts(curves.size(), 0);
  // Only the first curve is marked as a start: sections giving 2 and 3 curves yield the flags 1,
  // 0, 0, 0, 0.
  starts[0] = 1;
  const int code = CMP_set_cmp_from_tags(static_cast<int>(curves.size()), curves.data(), starts.data(), &selection);
  CM_profile* made = code == 0 ? CMP_set_cm_from_cmp(&selection, 0, 0, record, tolerance, 1) : nullptr;
  // The selection is released on success and failure alike, before the result is tested.
  CMP_free_cmp_profile(&selection);
  if (!made) return nullptr;
  OM_set_array_length(made, CM_profile::collectorsAttId, static_cast<int>(sections.size()));
  for (size_t i = 0; i < sections.size(); ++i)
    OM_set_tag_elem(made, CM_profile::collectorsAttId, static_cast<int>(i), sections[i]);
  return made;
}

int rebuild(CM_profile* profile, std::vector<tag_t>* added, std::vector<tag_t>* dropped) {
  const std::vector<SC_section*> sections = sections_of(profile);
  if (sections.empty()) return 0;
  std::vector<tag_t> now;
  for (SC_section* s : sections) {
    std::vector<tag_t> out;
    if (outputs_of(s, &out)) now.insert(now.end(), out.begin(), out.end());
  }
  if (now.empty()) return CMP_ERR_no_strings;
  // The old references are copied out before the array is overwritten, since both comparison loops
  // need them. Going from a, b, c to c, b, d reports d as added and a as dropped; a mere change of
  // order rewrites the array but reports nothing.
  const std::vector<tag_t> before = RefsOf(profile);
  if (now == before) return 0;
  OM_set_array_length(profile, CM_profile::grefAttId, static_cast<int>(now.size()));
  for (size_t i = 0; i < now.size(); ++i) OM_set_tag_elem(profile, CM_profile::grefAttId, static_cast<int>(i), now[i]);
  for (tag_t t : now)
    if (added && !Holds(before, t)) added->push_back(t);
  for (tag_t t : before)
    if (dropped && !Holds(now, t)) dropped->push_back(t);
  return 0;
}

}  // namespace section_profiles
