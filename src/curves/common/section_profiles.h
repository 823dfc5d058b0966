#pragma once
// Profiles whose curves come from their section builders: the sections a
// profile holds, a new profile of sections, and the profile's references
// taken again from its sections' output.

#include <vector>

#include "featurebase/profile.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class SC_section;
}  // namespace Vorn

namespace section_profiles {

// The sections among the profile's builders, in order.
std::vector<Vorn::SC_section*> sections_of(Vorn::CM_profile* profile);

// The section's output curves in loop order as its inputs give them now
// (evaluated afresh: an input gone drops out), and whether each runs
// reversed; false when the section answers a code.
bool outputs_of(Vorn::SC_section* section, std::vector<tag_t>* curves, std::vector<logical>* reversed = nullptr);

// A new profile of the sections' output curves in order, holding the
// sections as its builders (joining tolerance as given); null when a section
// has no output or the profile cannot be made.
Vorn::CM_profile* new_profile(const std::vector<tag_t>& sections, Vorn::FEATURE_RECORD* record, double tolerance);

// The profile's references become its sections' output in order (logged);
// the references added and dropped are appended to the lists when given. 0
// without sections; CMP_ERR_no_strings (nothing changed) when the sections
// give no curve.
int rebuild(Vorn::CM_profile* profile, std::vector<tag_t>* added = nullptr, std::vector<tag_t>* dropped = nullptr);

}  // namespace section_profiles
