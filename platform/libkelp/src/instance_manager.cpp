// The rule model of the instance manager: rules by name chain, static or
// dynamic, and the instances connected to them.

#include <map>
#include <string>

#include "foundry/memory.h"
#include "kelp/kbl.h"
#include "kelp_state.h"

struct KBL_rule_s {
  std::string chain, parent, name, ruleClass, text;
  bool dynamic = false;
  Vorn::OM::Object* instance = nullptr;
};

namespace Vorn {
namespace IM {

class InstanceManager {
 public:
  std::map<std::string, KBL_rule_s> rules;  // by full name chain
};

}  // namespace IM
}  // namespace Vorn

namespace {

using Vorn::IM::InstanceManager;

InstanceManager& TheManager() {
  static InstanceManager manager;
  return manager;
}

std::string Chain(const char* parent, const char* name) {
  const std::string p = parent ? parent : "";
  return p.empty() ? std::string(name) : p + ":" + name;
}

char* CopyOf(const std::string& text) {
  auto* out = static_cast<char*>(SM_alloc(text.size() + 1));
  text.copy(out, text.size());
  out[text.size()] = '\0';
  return out;
}

// The instance's chain in this library's state; the rule it names must
// still hold the instance.
std::string& ChainOf(Vorn::OM::Object* instance) { return Vorn::Kelp::state().payloads[instance].nameChain; }

void Disconnect(KBL_rule_s& rule) {
  auto found = rule.instance ? Vorn::Kelp::state().payloads.find(rule.instance) : Vorn::Kelp::state().payloads.end();
  if (found != Vorn::Kelp::state().payloads.end() && found->second.nameChain == rule.chain)
    found->second.nameChain.clear();
  rule.instance = nullptr;
}

int CreateRule(InstanceManager* manager, const char* parent, const char* name, const char* rule_class,
               const char* text, Vorn::OM::Object* instance, bool dynamic) {
  if (!manager || !name || !*name) return KBL_ERR_bad_name;
  const std::string chain = Chain(parent, name);
  auto old = manager->rules.find(chain);
  if (old != manager->rules.end()) {
    Disconnect(old->second);
    manager->rules.erase(old);
  }
  KBL_rule_s& rule = manager->rules[chain];
  rule.chain = chain;
  rule.parent = parent ? parent : "";
  rule.name = name;
  rule.ruleClass = rule_class ? rule_class : "";
  rule.text = text ? text : "";
  rule.dynamic = dynamic;
  if (instance) {
    KLINK_disconnect(instance);
    rule.instance = instance;
    ChainOf(instance) = chain;
  }
  return 0;
}

}  // namespace

extern "C" {

InstanceManager* IM_ask_instance_manager(Vorn::OM::Object*) { return &TheManager(); }

int KBL_separate_name_chain(const char* chain, char** parent, char** own) {
  *parent = nullptr;
  *own = nullptr;
  const std::string c = chain ? chain : "";
  if (c.empty()) return KBL_ERR_bad_name;
  const size_t at = c.rfind(':');
  *parent = CopyOf(at == std::string::npos ? std::string() : c.substr(0, at));
  *own = CopyOf(at == std::string::npos ? c : c.substr(at + 1));
  return 0;
}

int KBL_create_static_rule(InstanceManager* manager, const char* parent, const char* name, const char* rule_class,
                           const char* text, Vorn::OM::Object* instance) {
  return CreateRule(manager, parent, name, rule_class, text, instance, false);
}

int KBL_create_dynamic_rule(InstanceManager* manager, const char* parent, const char* name, const char* rule_class,
                            const char* text, Vorn::OM::Object* instance) {
  return CreateRule(manager, parent, name, rule_class, text, instance, true);
}

KBL_rule_t* KBL_ask_rule(InstanceManager* manager, const char* chain) {
  if (!manager || !chain) return nullptr;
  auto it = manager->rules.find(chain);
  return it == manager->rules.end() ? nullptr : &it->second;
}

KBL_rule_t* KBL_ask_rule_of_instance(InstanceManager* manager, Vorn::OM::Object* instance) {
  if (!instance) return nullptr;
  auto found = Vorn::Kelp::state().payloads.find(instance);
  if (found == Vorn::Kelp::state().payloads.end() || found->second.nameChain.empty()) return nullptr;
  KBL_rule_t* rule = KBL_ask_rule(manager, found->second.nameChain.c_str());
  return rule && rule->instance == instance ? rule : nullptr;
}

bool KBL_is_dynamic(const KBL_rule_t* rule) { return rule && rule->dynamic; }
const char* KBL_ask_rule_class(const KBL_rule_t* rule) { return rule ? rule->ruleClass.c_str() : nullptr; }
const char* KBL_ask_rule_text(const KBL_rule_t* rule) { return rule ? rule->text.c_str() : nullptr; }

const char* KBL_ask_name_chain_of_instance(Vorn::OM::Object* instance) {
  static const std::string kNone;
  if (!instance) return kNone.c_str();
  auto found = Vorn::Kelp::state().payloads.find(instance);
  return found == Vorn::Kelp::state().payloads.end() ? kNone.c_str() : found->second.nameChain.c_str();
}

int KBL_wb_delete_rule(InstanceManager* manager, const char* chain, const char* rule_class, const char* own, int,
                       int) {
  KBL_rule_t* rule = KBL_ask_rule(manager, chain);
  if (!rule || (own && rule->name != own) || (rule_class && *rule_class && rule->ruleClass != rule_class))
    return KBL_ERR_no_rule;
  if (!rule->dynamic) return KBL_ERR_not_dynamic;
  Disconnect(*rule);
  const std::string key = rule->chain;
  manager->rules.erase(key);
  return 0;
}

void KLINK_disconnect(Vorn::OM::Object* instance) {
  if (!instance) return;
  auto found = Vorn::Kelp::state().payloads.find(instance);
  if (found == Vorn::Kelp::state().payloads.end() || found->second.nameChain.empty()) return;
  if (KBL_rule_t* rule = KBL_ask_rule(&TheManager(), found->second.nameChain.c_str()))
    if (rule->instance == instance) rule->instance = nullptr;
  found->second.nameChain.clear();
}

}  // extern "C"
