// Field lists of a dialog and the record it edits, each a tuple of references (std::tie) that names the shared
// members in one order: one list serves the fill, the write-back and the comparison, member by member. Each member
// takes the other side's value converted to its own type, as a plain assignment of the two would.
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace fieldlist {

// Stores value in field and tells whether that changed it.
template <class Field, class Value>
bool StoreField(Field& field, const Value& value)
{
    const Field old = field;
    field = static_cast<Field>(value);
    return field != old;
}

// Each member of to takes the value of its partner in from.
template <class To, class From>
void Assign(const To& to, const From& from)
{
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((std::get<I>(to) = static_cast<std::remove_cvref_t<std::tuple_element_t<I, To>>>(std::get<I>(from))), ...);
    }(std::make_index_sequence<std::tuple_size_v<To>>());
}

// As Assign; whether any member changed.
template <class To, class From>
bool Store(const To& to, const From& from)
{
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return (StoreField(std::get<I>(to), std::get<I>(from)) | ...);
    }(std::make_index_sequence<std::tuple_size_v<To>>());
}

// Whether any member differs from its partner, the two compared as the language compares their types.
template <class A, class B>
bool Differ(const A& a, const B& b)
{
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        const auto differs = [](const auto& x, const auto& y) {
            using Common = std::common_type_t<std::remove_cvref_t<decltype(x)>, std::remove_cvref_t<decltype(y)>>;
            return static_cast<Common>(x) != static_cast<Common>(y);
        };
        return (differs(std::get<I>(a), std::get<I>(b)) || ...);
    }(std::make_index_sequence<std::tuple_size_v<A>>());
}

} // namespace fieldlist
