#pragma once
// std::bit_cast for toolchains whose standard library lacks it (the web build's); the compiler
// builtin behind it is in both GCC and Clang.
namespace engine {

template <class To, class From>
constexpr To bitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "bitCast needs types of one size");
  return __builtin_bit_cast(To, from);
}

}  // namespace engine
