#pragma once

#include <utility>
#include <variant>

namespace lb {

// A refusal on its way into an Expected: `return refused(Reason::NotEnough);`.
template <typename Refusal> struct Refused {
    Refusal why;
};

template <typename Refusal> Refused<Refusal> refused(Refusal why)
{
    return {std::move(why)};
}

// What a routine gives back when saying no is an ordinary answer (a card without
// enough, a server not joined): the value, or the refusal in its place. ActionError stays
// the one exception, for what stops the user's action outright.
template <typename T, typename Refusal> class [[nodiscard]] Expected {
public:
    Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Expected(Refused<Refusal> refusal) : state_(std::in_place_index<1>, std::move(refusal.why)) {}

    bool hasValue() const { return state_.index() == 0; }
    explicit operator bool() const { return hasValue(); }
    // Only when hasValue().
    const T &value() const { return std::get<0>(state_); }
    const T &operator*() const { return value(); }
    const T *operator->() const { return &value(); }
    // Only when !hasValue().
    const Refusal &refusal() const { return std::get<1>(state_); }

private:
    std::variant<T, Refusal> state_;
};

} // namespace lb
