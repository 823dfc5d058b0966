#pragma once
// Callback registry: named reasons, functions registered for a reason, and
// calls of every function of a reason in registration order.

#include "foundry/types.h"

extern "C" {
typedef struct CALLBACK_registered_fn_s CALLBACK_registered_fn_t;
// Called with the client data given at registration and the call data of CALLBACK_call_list.
typedef void (*CALLBACK_function_t)(void* clientData, void* callData);

// Number of the reason with this name; a name already known keeps its number.
int CALLBACK_add_reason(const char* name);
// Registration handle, or null when the function is null. Any reason number is accepted.
CALLBACK_registered_fn_t* CALLBACK_add_function(int reason, CALLBACK_function_t function, void* clientData);
// Withdraws a registration; an unknown or already removed handle is ignored.
void CALLBACK_remove_function(CALLBACK_registered_fn_t* handle);
// Calls every function of the reason with (client data, call data). A function
// added during the calls waits for the next call; one removed is skipped.
void CALLBACK_call_list(int reason, void* callData);

// For tests: functions registered now, and registrations ever made, for a reason.
int CALLBACK_ask_function_count(int reason);
int CALLBACK_ask_registration_count(int reason);
const char* CALLBACK_ask_reason_name(int reason);  // null for unnamed reasons
}
