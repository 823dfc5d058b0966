// Recursive descent over the formula text. One pass both checks and
// evaluates; with no lookup it only collects names.

#include "formula.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "document/exp.h"

namespace Vorn {
namespace Doc {

namespace {

bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

class Reader {
 public:
  Reader(const std::string& text, const std::function<bool(const std::string&, double*)>* lookup,
         std::vector<std::string>* names)
      : m_text(text), m_lookup(lookup), m_names(names) {}

  int Run(double* value) {
    double v = Sum();
    Skip();
    if (m_code == 0 && m_pos != m_text.size()) m_code = EXP_ERR_syntax;
    if (m_code == 0 && m_lookup && !std::isfinite(v)) m_code = EXP_ERR_not_finite;
    if (m_code == 0 && value) *value = v;
    return m_code;
  }

 private:
  void Skip() {
    while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
  }
  bool Take(char c) {
    Skip();
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }
  void Fail(int code) {
    if (m_code == 0) m_code = code;
  }

  double Sum() {
    double v = Product();
    while (m_code == 0) {
      if (Take('+')) v += Product();
      else if (Take('-')) v -= Product();
      else break;
    }
    return v;
  }

  double Product() {
    double v = Unary();
    while (m_code == 0) {
      if (Take('*')) v *= Unary();
      else if (Take('/')) {
        double d = Unary();
        if (m_lookup && d == 0.0) Fail(EXP_ERR_not_finite);
        else v = m_lookup ? v / d : v;
      } else break;
    }
    return v;
  }

  double Unary() {
    if (++m_depth > 200) {  // keeps hostile nesting off the stack
      Fail(EXP_ERR_syntax);
      return 0.0;
    }
    double v;
    if (Take('-')) v = -Unary();
    else if (Take('+')) v = Unary();
    else v = Primary();
    --m_depth;
    return v;
  }

  double Primary() {
    Skip();
    if (m_pos >= m_text.size()) {
      Fail(EXP_ERR_syntax);
      return 0.0;
    }
    char c = m_text[m_pos];
    if (c == '(') {
      ++m_pos;
      double v = Sum();
      if (!Take(')')) Fail(EXP_ERR_syntax);
      return v;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return Number();
    if (IdentStart(c)) {
      size_t start = m_pos;
      while (m_pos < m_text.size() && IdentChar(m_text[m_pos])) ++m_pos;
      std::string name = m_text.substr(start, m_pos - start);
      if (m_names) {
        bool seen = false;
        for (const std::string& n : *m_names) seen = seen || n == name;
        if (!seen) m_names->push_back(name);
      }
      double v = 0.0;
      if (m_lookup && !(*m_lookup)(name, &v)) Fail(EXP_ERR_unknown_name);
      return v;
    }
    Fail(EXP_ERR_syntax);
    return 0.0;
  }

  double Number() {
    size_t start = m_pos;
    size_t digits = 0;
    while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos, ++digits;
    if (m_pos < m_text.size() && m_text[m_pos] == '.') {
      ++m_pos;
      while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos, ++digits;
    }
    if (digits == 0) {
      Fail(EXP_ERR_syntax);
      return 0.0;
    }
    if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
      size_t e = m_pos + 1;
      if (e < m_text.size() && (m_text[e] == '+' || m_text[e] == '-')) ++e;
      if (e < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[e]))) {
        m_pos = e;
        while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
      } else {
        Fail(EXP_ERR_syntax);
        return 0.0;
      }
    }
    return std::strtod(m_text.substr(start, m_pos - start).c_str(), nullptr);
  }

  const std::string& m_text;
  const std::function<bool(const std::string&, double*)>* m_lookup;
  std::vector<std::string>* m_names;
  size_t m_pos = 0;
  int m_code = 0;
  int m_depth = 0;
};

}  // namespace

int ParseFormula(const std::string& text, std::vector<std::string>* names) {
  return Reader(text, nullptr, names).Run(nullptr);
}

int EvaluateFormula(const std::string& text, const std::function<bool(const std::string&, double*)>& lookup,
                    double* value) {
  return Reader(text, &lookup, nullptr).Run(value);
}

std::string RenameInFormula(const std::string& text, const std::string& from, const std::string& to) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      // A number, exponent included, so that "1e5" never reads as a name.
      size_t j = i;
      while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) ++j;
      if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
        size_t k = j + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        if (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) {
          j = k;
          while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        }
      }
      out.append(text, i, j - i);
      i = j;
    } else if (IdentStart(c)) {
      size_t j = i;
      while (j < text.size() && IdentChar(text[j])) ++j;
      std::string name = text.substr(i, j - i);
      out += name == from ? to : name;
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

bool IsNumberFormula(const std::string& text) {
  std::vector<std::string> names;
  if (ParseFormula(text, &names) != 0 || !names.empty()) return false;
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i >= text.size()) return false;
  char* end = nullptr;
  std::strtod(text.c_str() + i, &end);
  if (end == text.c_str() + i) return false;
  while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
  return *end == '\0';
}

bool IsIdentifier(const std::string& name) {
  if (name.empty() || !IdentStart(name[0])) return false;
  for (char c : name)
    if (!IdentChar(c)) return false;
  return true;
}

}  // namespace Doc
}  // namespace Vorn
