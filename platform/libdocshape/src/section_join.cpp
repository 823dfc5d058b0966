// Loops of sections joined into one curve.

#include "docshape/section_join.h"

#include <vector>

#include "docshape/curve_copy.h"
#include "docshape/gen_vxtpad.h"
#include "document/es.h"
#include "document/part.h"
#include "foundry/om.h"
#include "reckon/entity.h"
#include "section_internal.h"

namespace {

// The member curves of a join: temporaries made for it are deleted with the
// holder, the section's own curve entities stay.
class SectionJoinPieces {
 public:
  ~SectionJoinPieces() {
    for (tag_t t : made_) OM_delete_object(TAG_ask_pointer_of_tag(t));
  }
  void Add(tag_t t, bool made) {
    tags_.push_back(t);
    if (made) made_.push_back(t);
  }
  const std::vector<tag_t>& Tags() const { return tags_; }

 private:
  std::vector<tag_t> tags_, made_;
};

}  // namespace

extern "C" {

int SC_loop_ask_joined_curve(const Vorn::SC_loop* loop, double distance, tag_t* curve) {
  *curve = 0;
  Vorn::SC_section* section = docshape::OwningSection(loop);
  if (!section || loop->Count() == 0) return DOCSHAPE_ERR_input_gone;
  const tag_t part = PART_ask_part_of_object(OM_ask_object_tag(section));
  const double to_kernel = docshape::PartToKernel(section);
  SectionJoinPieces pieces;
  for (int i = 0; i < loop->Count(); ++i) {
    docshape::MemberGeometry m;
    if (!docshape::ResolveMember(loop, i, to_kernel, &m)) return DOCSHAPE_ERR_input_gone;
    tag_t piece = 0;
    if (m.entity) {
      pieces.Add(m.entity, false);
      continue;
    }
    if (m.edge) {
      if (ES_create_solid_entity(part, m.edge, RM_solid_edge, &piece) != 0) return DOCSHAPE_ERR_input_gone;
    } else {
      double ends[6];
      for (int k = 0; k < 3; ++k) ends[k] = m.start[k] / to_kernel, ends[3 + k] = m.end[k] / to_kernel;
      if (ES_create_line_in_part(part, ends, &piece) != 0) return DOCSHAPE_ERR_input_gone;
    }
    pieces.Add(piece, true);
  }
  const std::vector<tag_t>& tags = pieces.Tags();
  if (tags.size() == 1) {
    *curve = GEN_VXTPAD_curve_copy(tags[0]);
  } else {
    // The join is a free kernel curve: the caller gets an entity of it.
    tag_t joined = 0;
    if (GEN_VXTPAD_combine_curves(static_cast<int>(tags.size()), tags.data(), 11, distance, &joined) == 0 && joined) {
      *curve = GEN_VXTPAD_curve_copy(joined);
      EVM_free_wb_curve(&joined);
    }
  }
  return *curve ? 0 : DOCSHAPE_ERR_input_gone;
}

}  // extern "C"
