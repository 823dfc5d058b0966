#pragma once
// Curves a plane section of a body makes: deleted when the step that made
// them ends by an error, and those a join took retired; the mark a section
// runs under.

#include <utility>
#include <vector>

#include "document/rm.h"
#include "document/update.h"
#include "foundry/error_kit.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "reckon/entity.h"

namespace intsec_body {

// A curve made here deleted: an entity with its kernel curve, or a bare
// kernel curve.
void IntsecDeleteCurve(tag_t curve);

// Curves a join took: an entity sleeps until the update ends; a curve that
// is no entity, which nothing else knows, goes now.
void IntsecRetireJoined(const std::vector<tag_t>& taken);

// once handed on.
class IntsecMadeCurves {
 public:
  IntsecMadeCurves() = default;
  ~IntsecMadeCurves() {
    for (tag_t t : m_curves) IntsecDeleteCurve(t);
  }
  IntsecMadeCurves(const IntsecMadeCurves&) = delete;
  IntsecMadeCurves& operator=(const IntsecMadeCurves&) = delete;
  void add(tag_t t) {
    if (t) m_curves.push_back(t);
  }
  const std::vector<tag_t>& curves() const { return m_curves; }
  std::vector<tag_t> release() { return std::exchange(m_curves, {}); }

 private:
  std::vector<tag_t> m_curves;
};

// The plane surface through the point (kernel units): a point the kernel

// Curve entities made so far: deleted when the section fails without an
// undo mark to take them back.
struct IntsecSectionCurves {
  std::vector<tag_t> tags;
  bool keep = false;
  ~IntsecSectionCurves() {
    if (keep) return;
    for (size_t i = tags.size(); i-- > 0;)
      if (OM_object_t* o = TAG_ask_pointer_of_tag(tags[i])) OM_delete_object(o);
  }
};

// A mark the section runs under: the visible "section body" one when asked
// for, else an invisible one; both are rolled back when the section fails.
// A removal the kernel refuses once is tried again, so that no mark stays.
class IntsecSectionMark {
 public:
  IntsecSectionMark(bool with_undo, const char* name) : m_name(name) {
    int error = 0;
    m_mark = UNDO_WB_set_mark(with_undo ? UNDO_WB_visible : UNDO_WB_invisible, name, &error);
    if (error != 0) m_mark = 0;
    if (m_mark != 0 && with_undo) UNDO_WB_set_mark_importance(m_mark, name);
  }
  ~IntsecSectionMark() {
    if (m_mark == 0) return;
    const Vorn::Error::CatchPolicy ends_here{Vorn::Error::passes_nothing};
    if (!m_keep)
      Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] { return UNDO_WB_undo_to_mark(m_mark, m_name); },
                                       ends_here);
    for (int attempt = 0; attempt < 2 && UNDO_WB_ask_mark_exist(m_mark); ++attempt)
      Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] { return UNDO_WB_delete_mark(m_mark, m_name); },
                                       ends_here);
  }
  IntsecSectionMark(const IntsecSectionMark&) = delete;
  IntsecSectionMark& operator=(const IntsecSectionMark&) = delete;
  void keep() { m_keep = true; }

 private:
  const char* m_name;
  int m_mark = 0;
  bool m_keep = false;
};

}  // namespace intsec_body
