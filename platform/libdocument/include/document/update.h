#pragma once
// The update queue: objects logged to update, changed objects, objects logged
// for deletion, and the run that recomputes everything that depends on them.
//
// Classes take part by registering an update function (and optionally their
// parents and an order key); lookup walks the class chain, so a base class's
// registration serves its subclasses. An object depends on its parents and on
// every object it refers to through object-manager references (a feature whose
// parameters point at an expression depends on that expression). A run finds
// the dependants of an object through the objects that refer to it, so a
// registered parent must be referred to by the object or by an object it refers
// to (at any depth); objects no logged object reaches are never asked. The run
// visits the dependants of the logged objects parents first, ties broken by the
// order key and then by tag. The logs are object-manager data: an undo mark
// rolls them back with everything else.

#include "foundry/om.h"

extern "C" {

typedef struct UPDATE_class_methods_s {
  // Recomputes the object; 0 or a code, which stops the run. Required.
  int (*update)(tag_t object);
  // Parents the object depends on, in an SM_alloc'ed array the queue frees; may be null.
  int (*ask_parents)(tag_t object, int* count, tag_t** parents);
  // Sort key among objects with no order between them (a history time stamp); may be null.
  long long (*ask_order)(tag_t object);
} UPDATE_class_methods_t;

enum UPDATE_error_e {
  UPDATE_ERR_bad_class = 1300001,  // class not registered, or no update function
  UPDATE_ERR_reentered = 1300002,  // UPDATE_do_update called from inside an update
  UPDATE_ERR_cycle = 1300003,      // dependants form a cycle: nothing recomputed
};

// Registers (or replaces) a class's methods. Codes: 0; UPDATE_ERR_bad_class.
int UPDATE_register_class(int class_id, const UPDATE_class_methods_t* methods);
// Removes a registration (a no-op when absent).
void UPDATE_unregister_class(int class_id);
// Methods for entities of the type that are of the plain entity class (made
// by the entity services) and carry a definition; entities of a registered
// class, and plain ones without a definition, are not affected. Codes: 0;
// UPDATE_ERR_bad_class for missing methods.
int UPDATE_register_plain_smart_type(int entity_type, const UPDATE_class_methods_t* methods);
void UPDATE_unregister_plain_smart_type(int entity_type);

// Runs the update: every logged or changed object and everything depending on
// it, parents first; objects a callback logs meanwhile join the run when not
// yet visited (an object already visited stays logged for the next update).
// Then everything logged for deletion is deleted, condemned entities that were
// not uncondemned are discarded (unless an object other than an entity holds
// one: a feature's parameters keep their own) and the logs are cleared. Codes: 0; the first
// failing update function's code; UPDATE_ERR_reentered; UPDATE_ERR_cycle.
// Raised errors pass through unchanged. After a failure (a code, a cycle or a
// raised error) nothing is deleted, and the failed objects, what depends on
// them and the changes that led to them leave the logs, so a later update
// does not meet the same failure again; the rest stays logged. Inside an undo
// mark the caller's roll-back brings the logs back as they were. A user abort
// or a severe error (ERROR_should_be_reraised) leaves all the work logged.
// While updates are locked nothing runs and the answer is 0.
int UPDATE_do_update(void);
int UPDATE_do_update_no_message(void);
int UPDATE_do_update_hidden(void);
// Deletes what is logged for deletion and the condemned entities; no recompute.
void UPDATE_do_delete_no_update(void);
// Deletes the objects now; they leave every log (to update, changed, to
// delete, condemned).
void UPDATE_delete_objects_immediately(int count, const tag_t* objects);
// Runs the update when anything is logged; its code.
int UPDATE_check_empty_list(void);
// Blocks (true) or allows updates; answers the previous state.
logical UPDATE_lock(logical lock);
logical UPDATE_is_in_update(void);
logical UPDATE_is_update_in_progress(void);

// Logging is idempotent. Objects are logged by the tag of their top object;
// null objects and tag 0 are ignored.
void UPDATE_log_object_to_update(OM_object_t* object);
void UPDATE_log_object_to_be_updated(OM_object_t* object);
void UPDATE_log_entity_to_update(tag_t entity);
void UPDATE_log_object_changed(OM_object_t* object);
void UPDATE_log_entity_changed(tag_t entity);
void UPDATE_log_entity_to_delete(tag_t entity);
void UPDATE_log_entity_to_be_deleted(tag_t entity);
void UPDATE_log_object_to_delete(OM_object_t* object);
void UPDATE_log_object_to_be_deleted(OM_object_t* object);
// Removes a tag from the update and changed logs (the flag is not used).
void UPDATE_unlog_entity(tag_t entity, logical flag);

logical UPDATE_is_entity_logged(tag_t entity);  // to update or changed
logical UPDATE_is_object_logged(OM_object_t* object);
logical UPDATE_is_entity_logged_to_delete(tag_t entity);
logical UPDATE_is_object_logged_to_delete(OM_object_t* object);
// Recomputed by the running or the last finished update.
logical UPDATE_is_entity_updated(tag_t entity);

// Non-fatal problems of an object during the update; kept per object until the
// next update starts.
void UPDATE_log_update_warning(OM_object_t* object, int code);
void UPDATE_log_update_failure(OM_object_t* object, int code, int reserved, const char* title, const char* text,
                               logical flag, void* data);
// Warning and failure codes logged for the object, in order; caller frees with SM_free.
void UPDATE_ask_update_warnings(tag_t object, int* count, int** codes);
// Application data of an object for its update (none here).
void* UPDATE_ask_app_data(OM_object_t* object);

}  // extern "C"

// --- unlogging a deletion ----------------------------------------------------
extern "C" {
// Takes an entity off the log of what is deleted at the end of the update
// (a curve that keeps living after all); nothing when it is not logged.
void UPDATE_unlog_entity_to_delete(tag_t entity);
}
