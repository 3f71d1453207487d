#pragma once
// One entry of a record's field table: the key written to the progress file and the member it
// holds. C++ has no reflection, so each record type lists its fields once, in declaration order,
// and both reading and writing walk that list.
#include <variant>

// `min` and `max` are the valid range: a stored value outside it is replaced by the nearest one
// inside, with a warning, as a value of the wrong type is.
template <class T>
struct PersistField {
  const char* name;
  std::variant<int T::*, float T::*> member;
  double min;
  double max;
};
