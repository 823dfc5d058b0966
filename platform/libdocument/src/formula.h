#pragma once
// Formula reading and evaluation: numbers, names, + - * /, unary signs and
// parentheses, usual precedence, left to right.

#include <functional>
#include <string>
#include <vector>

namespace Vorn {
namespace Doc {

// Names in order of first use; 0 or EXP_ERR_syntax.
int ParseFormula(const std::string& text, std::vector<std::string>* names);
// Value of the formula, names resolved through lookup (false: unknown name).
// Codes: 0; EXP_ERR_syntax; EXP_ERR_unknown_name; EXP_ERR_not_finite.
int EvaluateFormula(const std::string& text, const std::function<bool(const std::string&, double*)>& lookup,
                    double* value);
// The formula with every use of the name `from` replaced by `to`.
std::string RenameInFormula(const std::string& text, const std::string& from, const std::string& to);
// The formula is one number, optionally signed.
bool IsNumberFormula(const std::string& text);
bool IsIdentifier(const std::string& name);

}  // namespace Doc
}  // namespace Vorn
