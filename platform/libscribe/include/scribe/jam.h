#pragma once
// The journaling manager: the registry of automation interfaces by journal
// class name, and the record of journaled calls as they open and close.
//
// Each automation class offers two interface tables, journaled (its calls
// are recorded) and unjournaled. A class that nobody registered answers the
// stub table of its name, whose every operation returns
// JAM_ERR_no_automation_class. Registration is by a static ClassInitializer;
// the last one registered for a name wins.

#include <string>
#include <vector>

#include "foundry/types.h"

extern "C" {

enum JAM_error_e {
  JAM_ERR_no_automation_class = 3599002,  // no implementation registered under the name
  JAM_ERR_unbalanced_call = 3599005,      // a call closed that was not open
};

// A journaled call is open (its wrapper has started and not yet ended),
// whether or not the journal is paused.
logical JAM_is_in_wrapped_call(void);
// Opens a journaled call of the class with its journal name; a call opened
// while another is open becomes its child.
void JAM_start_call(const char* class_name, const char* journal_name);
// Closes the innermost open call with the code of the operation. Codes: 0;
// JAM_ERR_unbalanced_call when no call is open.
int JAM_end_call(int code);
// Tags the automatic test printing leaves out.
void JAM_exclude_from_autotest_print(tag_t tag);
logical JAM_is_excluded_from_autotest_print(tag_t tag);
}

namespace Vorn::JAM {

// Base of every interface table: slot 0 answers the class's signature.
class IJAInterface {
 public:
  virtual ~IJAInterface() = default;
  virtual unsigned Signature() const = 0;
};

// Registers the two interface tables of a journal class for the life of the
// object; the registration it replaced answers again when it goes (the
// registrations of one name end in the reverse order of their start). The
// tables are the registrant's.
class ClassInitializer {
 public:
  ClassInitializer(const char* class_name, IJAInterface* journaled, IJAInterface* unjournaled);
  ~ClassInitializer();
  ClassInitializer(const ClassInitializer&) = delete;
  ClassInitializer& operator=(const ClassInitializer&) = delete;

  // Never null: an unregistered name gives its stub table.
  static IJAInterface* GetJournalledInterface(const char* class_name);
  static IJAInterface* GetUnjournalledInterface(const char* class_name);

 private:
  const char* name_;
  IJAInterface* previous_journaled_ = nullptr;
  IJAInterface* previous_unjournaled_ = nullptr;
};

// While any pauser holds a pause, calls run but are not stored.
class JournalPauser {
 public:
  JournalPauser() { AddPause(); }
  ~JournalPauser() { RemovePause(); }
  JournalPauser(const JournalPauser&) = delete;
  JournalPauser& operator=(const JournalPauser&) = delete;
  static void AddPause();
  static void RemovePause();
};

// A stored top-level call and the calls made while it was open.
struct CallRecord {
  std::string class_name;
  std::string journal_name;
  int code = 0;
  bool closed = false;
  std::vector<CallRecord> children;
};

// The journal of this session: top-level calls in order.
const std::vector<CallRecord>& Journal();
void ClearJournal();

}  // namespace Vorn::JAM
