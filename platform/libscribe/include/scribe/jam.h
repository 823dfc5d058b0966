#pragma once
// The journaling manager: the registry of automation interfaces by journal
// class name, the declared journal types, and the journal of recorded calls
// with their objects, arguments and results (scribe/jam_record.h), which can
// be saved, loaded and replayed (scribe/jam_journal.h).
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

// The manager's own codes; only those of the control range are claimed by
// JAM_had_exception (with the codes a test adds, JAMX_claim_code).
enum JAM_error_e {
  JAM_ERR_claimed_stop = 3599001,         // a replay stop asked for by the user or a test
  JAM_ERR_no_automation_class = 3599002,  // no implementation registered under the name
  JAM_ERR_attribute_not_set = 3599003,    // named attribute unknown or its text unreadable
  JAM_ERR_no_replay_callback = 3599004,   // no call of this signature seen, or class unknown
  JAM_ERR_unbalanced_call = 3599005,      // journal file damaged, or recording out of order
  JAM_ERR_replay_differs = 3599006,       // a replayed call's code differs from the recorded one
  JAM_ERR_unresolved_object = 3599007,    // an object of the record cannot be found at replay
};

typedef struct JAM_type_class_s JAM_type_class_s;
typedef struct JAM_type_enum_s JAM_type_enum_s;
typedef struct JAM_type_struct_s JAM_type_struct_s;

typedef enum JAM_method_type_t { JAM_METHOD = 0, JAM_PROPERTY_GETTER = 1, JAM_PROPERTY_SETTER = 2 } JAM_method_type_t;

// A journaled call is open (its wrapper has started and not yet ended),
// whether or not the journal is paused.
logical JAM_is_in_wrapped_call(void);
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
  // A table registered under the name (not a stub).
  static bool IsRegistered(const char* class_name);

 private:
  const char* name_;
  IJAInterface* previous_journaled_ = nullptr;
  IJAInterface* previous_unjournaled_ = nullptr;
};

// While any pause is held, calls run but nothing of them is stored (no
// record, no child, no object binding). As a scope object it holds one pause.
class JournalPauser {
 public:
  JournalPauser() { AddPause(); }
  ~JournalPauser() { RemovePause(); }
  JournalPauser(const JournalPauser&) = delete;
  JournalPauser& operator=(const JournalPauser&) = delete;
  static void AddPause();
  // Below 0 is ignored.
  static void RemovePause();
  static int PauseCount();
};

}  // namespace Vorn::JAM

#include "scribe/jam_declare.h"
#include "scribe/jam_record.h"
