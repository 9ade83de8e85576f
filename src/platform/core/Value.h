// A small tagged value: the argument of a button bound to an operation, and a stored field value.
#pragma once

#include <string>
#include <variant>

namespace ak {

using Value = std::variant<std::monostate, bool, int, float, std::string>;

inline bool valueIsEmpty(const Value& v) {
    return std::holds_alternative<std::monostate>(v);
}

}  // namespace ak
