#pragma once
// Owners of what the platform hands out to be released: arrays and strings of
// the SM_ pool, object-manager tag sets, and marks of a journal. Each releases
// at scope exit, also when an error is raised through it; none is copied.

#include <cstddef>
#include <utility>

#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "foundry/owned.h"

namespace Vorn {

// A block of the SM_ pool, freed with SM_free: `PoolArray<tag_t> tags;
// OM_flatten_tag_set(set, &n, tags.out());`.
template <class T>
using PoolArray = Owned<T, SM_free>;

// An object of the object manager made for a step, deleted at scope exit
// unless released to whoever keeps it: `ObjectHolder<Quilt> quilt(made);`.
template <class T>
void DeleteHeldObject(T* object) {
  if (object) OM_delete_object(object);
}
template <class T>
using ObjectHolder = Owned<T, DeleteHeldObject<T>>;

// An object-manager tag set, new and empty or handed out by a call, deleted
// at scope exit.
class TagSetHolder {
 public:
  TagSetHolder() : m_set(OM_create_tag_set()) {}
  explicit TagSetHolder(OM::Set* set) : m_set(set) {}
  ~TagSetHolder() {
    if (m_set) OM_delete_object(m_set);
  }
  TagSetHolder(const TagSetHolder&) = delete;
  TagSetHolder& operator=(const TagSetHolder&) = delete;

  OM::Set* get() const { return m_set; }

 private:
  OM::Set* m_set;
};

// A mark of a journal, held for a scope: at its end the journal goes back to
// the mark, unless keep() was called, and the mark is removed. Journal gives
//   static int set(const char* name, int* error);  // the mark, 0 when refused
//   static void roll_back(int mark, const char* name);
//   static void remove(int mark, const char* name);
// ledger/undo.h gives undo marks (UndoMark).
template <class Journal>
class MarkHolder {
 public:
  explicit MarkHolder(const char* name) : m_name(name) { m_mark = Journal::set(name, &m_error); }
  // Raises nothing, as it may run while an error passes: a roll-back or
  // removal that fails is reported and ends here.
  ~MarkHolder() {
    if (m_mark == 0) return;
    const Error::CatchPolicy ends_here{Error::passes_nothing};
    if (!m_keep) Error::report_and_continue(__FILE__, __LINE__, [&] { Journal::roll_back(m_mark, m_name); }, ends_here);
    Error::report_and_continue(__FILE__, __LINE__, [&] { Journal::remove(m_mark, m_name); }, ends_here);
  }
  MarkHolder(const MarkHolder&) = delete;
  MarkHolder& operator=(const MarkHolder&) = delete;

  // The mark was set: 0 error and a mark.
  bool is_set() const { return m_mark != 0 && m_error == 0; }
  int error() const { return m_error; }
  int mark() const { return m_mark; }
  // What changed since the mark stays when the mark goes.
  void keep() { m_keep = true; }

 private:
  const char* m_name;
  int m_mark = 0;
  int m_error = 0;
  bool m_keep = false;
};

}  // namespace Vorn
