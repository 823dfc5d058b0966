// The journal as text: one statement a line (docs/journal-format.md).
// Loading trusts nothing of the file: every count, id and number is checked
// and a damaged file leaves the journal as it was.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "scribe/jam.h"
#include "scribe/jam_journal.h"
#include "scribe_state.h"

namespace Vorn::JAM::detail {

namespace {

const char* const kKinds[] = {"tag", "tags", "ptr", "ptrs", "enum", "int", "double",
                              "doubles", "logical", "string", "utf8", "struct", "structs"};
const char* const kDirections[] = {"in", "result", "out"};
const char* const kCallKinds[] = {"method", "get", "set"};
constexpr long long kMaxCount = 10000000;

// Appends the text quoted, escapes where needed.
void QuoteTo(std::string& out, const std::string& s) {
  out += '"';
  size_t plain = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c != '\\' && c != '"' && c >= 0x20 && c != 0x7f) continue;
    out.append(s, plain, i - plain);
    plain = i + 1;
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  out.append(s, plain, std::string::npos);
  out += '"';
}

std::string Quote(const std::string& s) {
  std::string out;
  QuoteTo(out, s);
  return out;
}

std::string Real(double d) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", d);
  return text;
}

std::string Ref(long long id) { return id > 0 ? "@" + std::to_string(id) : "0"; }

void Define(std::string& out, int id, std::set<int>& defined) {
  if (id <= 0 || !defined.insert(id).second) return;
  const ObjectEntry* e = Entry(id);
  if (e == nullptr || e->how == "result") return;
  if (e->how == "known" && !e->collection.empty()) {
    Define(out, e->owner, defined);
    out += "obj " + Ref(id) + " find " + Quote(e->collection) + " " + Ref(e->owner) + " " + Quote(e->identifier) + "\n";
  } else if (e->how == "known") {
    out += "obj " + Ref(id) + " known " + Quote(e->cls) + " " + Quote(e->identifier) + "\n";
  } else {
    out += "obj " + Ref(id) + " unknown " + (e->pointer ? "ptr " : "tag ") + Quote(e->cls) + "\n";
  }
}

bool IsObject(ArgKind k) { return k == ArgKind::Tag || k == ArgKind::Tags || k == ArgKind::Ptr || k == ArgKind::Ptrs; }

std::string Value(const Argument& a) {
  if (a.direction != Direction::In && !a.read) return "unset";
  std::string v;
  auto list = [&](auto&& each, size_t n) {
    std::string s = "[";
    for (size_t i = 0; i < n; ++i) s += " " + each(i);
    return s + " ]";
  };
  switch (a.kind) {
    case ArgKind::Tag:
    case ArgKind::Ptr:
      return Ref(a.ints.empty() ? 0 : a.ints[0]);
    case ArgKind::Tags:
    case ArgKind::Ptrs:
      return std::to_string(a.ints.size()) + " " + list([&](size_t i) { return Ref(a.ints[i]); }, a.ints.size());
    case ArgKind::Enum:
    case ArgKind::Int:
      return std::to_string(a.ints.empty() ? 0 : a.ints[0]);
    case ArgKind::Logical:
      return !a.ints.empty() && a.ints[0] != 0 ? "true" : "false";
    case ArgKind::Double:
      return Real(a.doubles.empty() ? 0.0 : a.doubles[0]);
    case ArgKind::String:
    case ArgKind::Utf8:
      return a.null_text ? "null" : Quote(a.text);
    case ArgKind::Struct:
      return list([&](size_t i) { return Real(a.doubles[i]); }, a.doubles.size());
    case ArgKind::Doubles:
      return std::to_string(a.doubles.size()) + " " +
             list([&](size_t i) { return Real(a.doubles[i]); }, a.doubles.size());
    case ArgKind::Structs: {
      const long long per = a.ints.empty() ? 0 : a.ints[0];
      const size_t n = per > 0 ? a.doubles.size() / static_cast<size_t>(per) : 0;
      return std::to_string(n) + " " + std::to_string(per) + " " +
             list([&](size_t i) { return Real(a.doubles[i]); }, a.doubles.size());
    }
  }
  return v;
}

}  // namespace

void WriteRecord(std::string& out, const CallRecord& r, int& number, std::set<int>& defined) {
  if (r.has_this) Define(out, r.this_id, defined);
  for (const Argument& a : r.arguments)
    if (IsObject(a.kind) && a.direction == Direction::In)
      for (long long id : a.ints) Define(out, static_cast<int>(id), defined);
  out += "call ";
  out += std::to_string(++number);
  out += ' ';
  out += kCallKinds[r.kind >= 0 && r.kind <= 2 ? r.kind : 0];
  out += ' ';
  QuoteTo(out, r.class_name);
  out += ' ';
  QuoteTo(out, r.journal_name);
  out += '\n';
  if (r.attribute != 0) out += "attr " + std::to_string(r.attribute) + "\n";
  if (!r.java_name.empty() || !r.java_signature.empty())
    out += "java " + Quote(r.java_name) + " " + Quote(r.java_signature) + "\n";
  if (!r.substitution.empty()) out += "subst " + Quote(r.substitution) + "\n";
  if (r.has_this) {
    out += r.this_is_ptr ? "this ptr " : "this tag ";
    out += Ref(r.this_id);
    out += '\n';
  }
  for (const Argument& a : r.arguments) {
    out += kDirections[static_cast<int>(a.direction)];
    out += ' ';
    out += kKinds[static_cast<int>(a.kind)];
    out += ' ';
    QuoteTo(out, a.type);
    out += ' ';
    QuoteTo(out, a.name);
    out += ' ';
    out += Value(a);
    out += '\n';
    if (IsObject(a.kind) && a.direction != Direction::In)
      for (long long id : a.ints) defined.insert(static_cast<int>(id));
  }
  for (int id : r.destroyed) out += "destroy " + Ref(id) + "\n";
  for (const auto& assoc : r.associated) out += "assoc " + Ref(assoc.first) + " " + Quote(assoc.second) + "\n";
  for (const CallRecord& child : r.children) WriteRecord(out, child, number, defined);
  if (r.protocol_error != 0) out += "error " + std::to_string(r.protocol_error) + "\n";
  out += r.abandoned ? "end abandoned " : "end ";
  out += std::to_string(r.code);
  out += '\n';
}

}  // namespace Vorn::JAM::detail

using namespace Vorn::JAM;
using namespace Vorn::JAM::detail;

namespace {

using namespace std::literals;

// Splits a line into tokens; quoted tokens keep a leading '"' marker and
// their unescaped text. False for a malformed quote or escape. The strings
// of the list are reused from line to line.
bool Tokens(const std::string& line, std::vector<std::string>& out) {
  size_t n = 0;
  auto next = [&]() -> std::string& {
    if (n == out.size()) out.emplace_back();
    return out[n++];
  };
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    if (line[i] != '"') {
      size_t j = line.find(' ', i);
      if (j == std::string::npos) j = line.size();
      next().assign(line, i, j - i);
      i = j;
      continue;
    }
    std::string& text = next();
    text.assign(1, '"');
    ++i;
    bool closed = false;
    while (i < line.size()) {
      // The run up to the next quote or escape in one piece.
      size_t j = line.find_first_of("\\\"", i);
      if (j == std::string::npos) j = line.size();
      text.append(line, i, j - i);
      i = j;
      if (i >= line.size()) break;
      char c = line[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (i >= line.size()) return false;
      char e = line[i++];
      if (e == '\\' || e == '"') {
        text += e;
      } else if (e == 'n') {
        text += '\n';
      } else if (e == 't') {
        text += '\t';
      } else if (e == 'x' && i + 2 <= line.size() && std::isxdigit(static_cast<unsigned char>(line[i])) &&
                 std::isxdigit(static_cast<unsigned char>(line[i + 1]))) {
        const char hex[3] = {line[i], line[i + 1], '\0'};
        text += static_cast<char>(std::strtol(hex, nullptr, 16));
        i += 2;
      } else {
        return false;
      }
    }
    if (!closed || (i < line.size() && line[i] != ' ')) return false;
  }
  out.resize(n);
  return true;
}

struct Loader {
  std::vector<CallRecord> journal;
  std::vector<ObjectEntry> objects;
  std::map<long long, int> ids;  // file id -> new id
  std::vector<CallRecord*> open;
  std::set<std::string> known;  // classes checked and declared
  int failure = 0;

  bool Fail(int code = JAM_ERR_unbalanced_call) {
    if (failure == 0) failure = code;
    return false;
  }

  static bool Int(const char* t, size_t size, long long* v) {
    if (size == 0 || t[0] == '"' || size > 20) return false;
    char* end = nullptr;
    errno = 0;
    *v = std::strtoll(t, &end, 10);
    return errno == 0 && *end == '\0';
  }
  static bool Int(const std::string& t, long long* v) { return Int(t.c_str(), t.size(), v); }
  static bool Real(const std::string& t, double* v) {
    if (t.empty() || t[0] == '"') return false;
    char* end = nullptr;
    *v = std::strtod(t.c_str(), &end);
    return *end == '\0' && std::isfinite(*v);
  }
  static bool Quoted(const std::string& t, std::string* v) {
    if (t.empty() || t[0] != '"') return false;
    v->assign(t, 1, std::string::npos);
    return true;
  }

  // Declares the class and its bases that an initializer knows (a class's
  // own initialiser only names its base).
  void Declare(const std::string& name) {
    std::string c = name;
    for (int depth = 0; !c.empty() && depth < 64 && known.count(c) == 0; ++depth) {
      if (!Vorn::JAM::FileInitializer::IsKnown(c.c_str())) break;
      Vorn::JAM::FileInitializer::Initialize(c.c_str());
      known.insert(c);
      c = Vorn::JAM::BaseName(JAM_lookup_or_create_class(c.c_str()));
    }
  }

  int NewId(ObjectEntry e, long long file_id) {
    e.id = static_cast<int>(objects.size()) + 1;
    e.bound = false;
    e.value = 0;
    objects.push_back(e);
    ids[file_id] = e.id;
    return e.id;
  }
  // An id in the file: 0, or @k defined before (inputs) or now (results).
  bool Ref(const std::string& t, bool defines, const std::string& cls, bool pointer, long long* id) {
    if (t == "0"sv) {
      *id = 0;
      return true;
    }
    long long k = 0;
    if (t.size() < 2 || t[0] != '@' || !Int(t.c_str() + 1, t.size() - 1, &k) || k <= 0) return false;
    auto it = ids.find(k);
    if (it != ids.end()) {
      // An object goes only where its class fits: never one record as another's.
      const ObjectEntry& e = objects[it->second - 1];
      if (!cls.empty() && !e.cls.empty() && (e.pointer != pointer || !Vorn::JAM::RelatedClasses(e.cls.c_str(), cls.c_str())))
        return false;
      *id = it->second;
      return true;
    }
    if (!defines) return false;
    ObjectEntry e;
    e.cls = cls;
    e.pointer = pointer;
    *id = NewId(e, k);
    return true;
  }

  bool List(const std::vector<std::string>& t, size_t at, long long count, std::vector<std::string>* items) {
    if (count < 0 || count > kMaxCount) return false;
    if (t.size() != at + static_cast<size_t>(count) + 2 || t[at] != "["sv || t.back() != "]"sv) return false;
    items->assign(t.begin() + static_cast<long>(at) + 1, t.end() - 1);
    return true;
  }

  bool Argument(const std::vector<std::string>& t, CallRecord& r) {
    if (t.size() < 5) return false;
    Vorn::JAM::Argument a;
    int d = -1, k = -1;
    for (int i = 0; i < 3; ++i)
      if (t[0] == std::string_view(kDirections[i])) d = i;
    for (int i = 0; i < 13; ++i)
      if (t[1] == std::string_view(kKinds[i])) k = i;
    if (d < 0 || k < 0 || !Quoted(t[2], &a.type) || !Quoted(t[3], &a.name)) return false;
    a.direction = static_cast<Direction>(d);
    a.kind = static_cast<ArgKind>(k);
    const bool result = a.direction != Direction::In;
    const bool pointer = a.kind == ArgKind::Ptr || a.kind == ArgKind::Ptrs;
    if (result && t[4] == "unset"sv && t.size() == 5) {
      r.arguments.push_back(std::move(a));
      return true;
    }
    a.read = result;
    // The class of an object a result defines is declared now too, so that
    // its later uses as another class's object meet its bases.
    if (result && (a.kind == ArgKind::Tag || a.kind == ArgKind::Ptr || a.kind == ArgKind::Tags ||
                   a.kind == ArgKind::Ptrs))
      Declare(a.type);
    long long n = 0, id = 0;
    double x = 0;
    std::vector<std::string> items;
    switch (a.kind) {
      case ArgKind::Tag:
      case ArgKind::Ptr:
        if (t.size() != 5 || !Ref(t[4], result, a.type, pointer, &id)) return false;
        a.ints.push_back(id);
        break;
      case ArgKind::Tags:
      case ArgKind::Ptrs:
        if (!Int(t[4], &n) || !List(t, 5, n, &items)) return false;
        for (const std::string& item : items) {
          if (!Ref(item, result, a.type, pointer, &id)) return false;
          a.ints.push_back(id);
        }
        a.count = static_cast<int>(n);
        break;
      case ArgKind::Enum:
        if (t.size() > 6 || !Int(t[4], &n) || n < INT32_MIN || n > INT32_MAX) return false;
        if (t.size() == 6 && t[5][0] != '"') return false;
        a.ints.push_back(n);
        break;
      case ArgKind::Int:
        if (t.size() != 5 || !Int(t[4], &n) || n < INT32_MIN || n > INT32_MAX) return false;
        a.ints.push_back(n);
        break;
      case ArgKind::Logical:
        if (t.size() != 5 || (t[4] != "true"sv && t[4] != "false"sv)) return false;
        a.ints.push_back(t[4] == "true"sv ? 1 : 0);
        break;
      case ArgKind::Double:
        if (t.size() != 5 || !Real(t[4], &x)) return false;
        a.doubles.push_back(x);
        break;
      case ArgKind::String:
      case ArgKind::Utf8:
        if (t.size() != 5) return false;
        if (t[4] == "null"sv)
          a.null_text = true;
        else if (!Quoted(t[4], &a.text))
          return false;
        break;
      case ArgKind::Struct:
        // Exactly the doubles of the structure the type names.
        if (!List(t, 4, static_cast<long long>(t.size()) - 6, &items) || items.empty() ||
            static_cast<int>(items.size()) != Vorn::JAM::StructDoubles(JAM_lookup_struct(a.type.c_str())))
          return false;
        for (const std::string& item : items) {
          if (!Real(item, &x)) return false;
          a.doubles.push_back(x);
        }
        a.count = static_cast<int>(items.size());
        break;
      case ArgKind::Doubles:
      case ArgKind::Structs: {
        long long per = 1;
        size_t at = 5;
        if (!Int(t[4], &n)) return false;
        if (a.kind == ArgKind::Structs) {
          if (t.size() < 6 || !Int(t[5], &per) || per < 1 ||
              per != Vorn::JAM::StructDoubles(JAM_lookup_struct(a.type.c_str())))
            return false;
          at = 6;
          a.ints.push_back(per);
        }
        if (n < 0 || n > kMaxCount || !List(t, at, n * per, &items)) return false;
        for (const std::string& item : items) {
          if (!Real(item, &x)) return false;
          a.doubles.push_back(x);
        }
        a.count = static_cast<int>(n);
        break;
      }
    }
    r.arguments.push_back(std::move(a));
    return true;
  }

  bool Line(const std::vector<std::string>& t) {
    if (t.empty()) return true;
    const std::string& w = t[0];
    long long n = 0, id = 0;
    std::string a, b;
    if (w == "obj"sv) {
      if (t.size() < 4 || !open.empty() || t[1].size() < 2 || t[1][0] != '@' || !Int(t[1].c_str() + 1, t[1].size() - 1, &n) || n <= 0 ||
          ids.count(n) != 0)
        return false;
      ObjectEntry e;
      if (t[2] == "known"sv && t.size() == 5 && Quoted(t[3], &e.cls) && Quoted(t[4], &e.identifier)) {
        e.how = "known";
      } else if (t[2] == "find"sv && t.size() == 6 && Quoted(t[3], &e.collection) &&
                 Ref(t[4], false, "", false, &id) && Quoted(t[5], &e.identifier)) {
        e.how = "known";
        e.owner = static_cast<int>(id);
      } else if (t[2] == "unknown"sv && t.size() == 5 && (t[3] == "tag"sv || t[3] == "ptr"sv) && Quoted(t[4], &e.cls)) {
        e.how = "unknown";
        e.pointer = t[3] == "ptr"sv;
      } else {
        return false;
      }
      NewId(e, n);
      return true;
    }
    if (w == "call"sv) {
      if (t.size() != 5 || !Int(t[1], &n) || !Quoted(t[3], &a) || !Quoted(t[4], &b)) return false;
      int kind = -1;
      for (int i = 0; i < 3; ++i)
        if (t[2] == std::string_view(kCallKinds[i])) kind = i;
      if (kind < 0) return false;
      if (known.count(a) == 0) {
        if (!Vorn::JAM::FileInitializer::IsKnown(a.c_str())) return Fail(JAM_ERR_no_replay_callback);
        // Declared now, so that its bases are known to the class checks.
        Declare(a);
      }
      CallRecord r;
      r.class_name = a;
      r.journal_name = b;
      r.kind = kind;
      std::vector<CallRecord>& into = open.empty() ? journal : open.back()->children;
      into.push_back(std::move(r));
      open.push_back(&into.back());
      return true;
    }
    if (open.empty()) return false;
    CallRecord& r = *open.back();
    if (w == "attr"sv) return t.size() == 2 && Int(t[1], &n) && (r.attribute = static_cast<int>(n), true);
    if (w == "java"sv) return t.size() == 3 && Quoted(t[1], &r.java_name) && Quoted(t[2], &r.java_signature);
    if (w == "subst"sv) return t.size() == 2 && Quoted(t[1], &r.substitution);
    if (w == "this"sv) {
      // A record is only ever its own class's object; a tagged object (a
      // part) is the object of several collection classes.
      const bool ptr = t[1] == "ptr"sv;
      if (t.size() != 3 || (t[1] != "tag"sv && !ptr) || !Ref(t[2], false, ptr ? r.class_name : "", ptr, &id))
        return false;
      if (id != 0 && objects[static_cast<size_t>(id) - 1].pointer != ptr) return false;
      r.has_this = true;
      r.this_is_ptr = t[1] == "ptr"sv;
      r.this_id = static_cast<int>(id);
      return true;
    }
    if (w == "in"sv || w == "result"sv || w == "out"sv) return Argument(t, r);
    if (w == "destroy"sv) {
      if (t.size() != 2 || !Ref(t[1], false, "", true, &id) || id == 0) return false;
      r.destroyed.push_back(static_cast<int>(id));
      return true;
    }
    if (w == "assoc"sv) {
      if (t.size() != 3 || !Ref(t[1], false, "", true, &id) || !Quoted(t[2], &a)) return false;
      r.associated.emplace_back(static_cast<int>(id), a);
      return true;
    }
    if (w == "error"sv) return t.size() == 2 && Int(t[1], &n) && (r.protocol_error = static_cast<int>(n), true);
    if (w == "end"sv) {
      const bool abandoned = t.size() == 3 && t[1] == "abandoned"sv;
      if ((t.size() != 2 && !abandoned) || !Int(t.back(), &n) || n < INT32_MIN || n > INT32_MAX) return false;
      r.code = static_cast<int>(n);
      r.closed = true;
      r.abandoned = abandoned;
      open.pop_back();
      return true;
    }
    return false;
  }
};

}  // namespace

extern "C" {

int JAMX_journal_save(const char* path) {
  std::string out = "SCRIBE-JOURNAL 1\n";
  int number = 0;
  std::set<int> defined;
  for (const CallRecord& r : S().journal) WriteRecord(out, r, number, defined);
  std::ofstream file(path != nullptr ? path : "", std::ios::binary | std::ios::trunc);
  if (!file) return FOUNDRY_ERR_FILE_IO;
  file << out;
  file.close();
  return file ? 0 : FOUNDRY_ERR_FILE_IO;
}

int JAMX_journal_load(const char* path) {
  std::ifstream file(path != nullptr ? path : "", std::ios::binary);
  if (!file) return FOUNDRY_ERR_FILE_IO;
  std::string line;
  if (!std::getline(file, line) || line != "SCRIBE-JOURNAL 1"sv) return JAM_ERR_unbalanced_call;
  Loader loader;
  std::vector<std::string> tokens;
  while (std::getline(file, line)) {
    if (!line.empty() && line[0] == '#') continue;
    if (!Tokens(line, tokens) || !loader.Line(tokens)) return loader.failure != 0 ? loader.failure : JAM_ERR_unbalanced_call;
  }
  // A file that ends inside a record was cut short.
  if (!loader.open.empty() || file.bad()) return JAM_ERR_unbalanced_call;
  State& s = S();
  s.journal = std::move(loader.journal);
  s.objects = std::move(loader.objects);
  s.alive.clear();
  s.replayed_codes.clear();
  return 0;
}

char* JAMX_journal_record_text(int index) {
  const auto& journal = S().journal;
  if (index < 0 || index >= static_cast<int>(journal.size())) return nullptr;
  std::string out;
  int number = index;
  std::set<int> defined;
  WriteRecord(out, journal[index], number, defined);
  return SM_string_copy(out.c_str());
}

}  // extern "C"
