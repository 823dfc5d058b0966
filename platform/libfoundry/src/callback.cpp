// Callback registry: reasons by number, functions in registration order.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundry/callback.h"

struct CALLBACK_registered_fn_s {
  int reason;
  CALLBACK_function_t function;
  void* clientData;
  bool removed;
};

namespace {

// Reasons made by name start here, clear of the fixed numbers other libraries use.
constexpr int kFirstNamedReason = 1000;

struct Reason {
  std::vector<CALLBACK_registered_fn_s*> functions;  // registration order, removed ones dropped
  int registrations = 0;
};

struct Registry {
  std::map<int, Reason> reasons;
  std::map<std::string, int> names;
  std::map<int, std::string> nameOf;
  std::vector<std::unique_ptr<CALLBACK_registered_fn_s>> handles;  // handles stay valid for the session
  int nextReason = kFirstNamedReason;
};

Registry& Callbacks() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

extern "C" {

int CALLBACK_add_reason(const char* name) {
  Registry& r = Callbacks();
  std::string key = name ? name : "";
  auto it = r.names.find(key);
  if (it != r.names.end()) return it->second;
  int number = r.nextReason++;
  r.names[key] = number;
  r.nameOf[number] = key;
  r.reasons[number];
  return number;
}

CALLBACK_registered_fn_t* CALLBACK_add_function(int reason, CALLBACK_function_t function, void* clientData) {
  if (!function) return nullptr;
  Registry& r = Callbacks();
  r.handles.push_back(std::make_unique<CALLBACK_registered_fn_s>(CALLBACK_registered_fn_s{reason, function, clientData, false}));
  CALLBACK_registered_fn_s* handle = r.handles.back().get();
  Reason& entry = r.reasons[reason];
  entry.functions.push_back(handle);
  entry.registrations++;
  return handle;
}

void CALLBACK_remove_function(CALLBACK_registered_fn_t* handle) {
  if (!handle) return;
  Registry& r = Callbacks();
  bool known = false;
  for (const auto& h : r.handles) known = known || h.get() == handle;
  if (!known || handle->removed) return;
  handle->removed = true;
  auto& list = r.reasons[handle->reason].functions;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == handle) {
      list.erase(it);
      break;
    }
  }
}

void CALLBACK_call_list(int reason, void* callData) {
  Registry& r = Callbacks();
  auto it = r.reasons.find(reason);
  if (it == r.reasons.end()) return;
  std::vector<CALLBACK_registered_fn_s*> snapshot = it->second.functions;
  for (CALLBACK_registered_fn_s* h : snapshot)
    if (!h->removed) h->function(h->clientData, callData);
}

int CALLBACK_ask_function_count(int reason) {
  Registry& r = Callbacks();
  auto it = r.reasons.find(reason);
  return it == r.reasons.end() ? 0 : static_cast<int>(it->second.functions.size());
}

int CALLBACK_ask_registration_count(int reason) {
  Registry& r = Callbacks();
  auto it = r.reasons.find(reason);
  return it == r.reasons.end() ? 0 : it->second.registrations;
}

const char* CALLBACK_ask_reason_name(int reason) {
  Registry& r = Callbacks();
  auto it = r.nameOf.find(reason);
  return it == r.nameOf.end() ? nullptr : it->second.c_str();
}

}  // extern "C"
