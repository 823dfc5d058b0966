#pragma once
// State of the rule-language library, shared by its sources.

#include <cstdarg>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "kelp/klink.h"

namespace Vorn {
namespace Kelp {

// What an object keeps beside itself.
struct Payload {
  int kind = -1;                             // a string value's kind when not the default
  std::string text;                          // name and string values
  std::vector<OM::Object*> items;            // list items, owned
  std::vector<tag_t> tags;                   // object values
  unsigned classToken = 0;                   // instance
  std::string nameChain;                     // instance: its place in the rule model, "" none
  std::map<unsigned, OM::Object*> rules;     // instance rule values, owned
  OM::Object* instance = nullptr;            // link
  OM::Object* record = nullptr;              // link
  bool hasSource = false;                    // link source
  std::string file, object, fromPath, toPath;
};

struct State {
  std::map<const void*, Payload> payloads;
  std::map<const OM::Object*, KLINK_feat*> links;  // record -> its link
  std::map<std::string, unsigned> tokens;
  std::deque<std::string> names;  // token - 1 -> its name (texts never move)
  std::vector<Call> calls;
};

State& state();

// A call logged for tests; the caller fills its arguments.
inline Call& LogCall(const char* name) {
  Call call;
  call.name = name;
  state().calls.push_back(std::move(call));
  return state().calls.back();
}
// The text of a printf-style format and its arguments ("" for no format).
std::string FormatV(const char* format, va_list args);

inline tag_t TagOf(const OM::Object* object) { return object != nullptr ? OM_ask_object_tag(object) : NULL_TAG; }

}  // namespace Kelp
}  // namespace Vorn
