/*
 * Builds one console line in a single string, each append spacing itself by the kind of value
 * before it.
 */
#include "common/numbers/list_form.h"

#include "common/numbers/number_format.h"

namespace common {

void ListLine::separate(Last next) {
  // After a text, integer 5 follows eleven blanks: one from here, ten from its padding.
  if (last_ == Last::kNone || !(last_ == Last::kText && next == Last::kText)) line_.push_back(' ');
  last_ = next;
}

ListLine& ListLine::text(std::string_view t) {
  separate(Last::kText);
  line_.append(t);
  return *this;
}

ListLine& ListLine::integer(std::int64_t value) {
  separate(Last::kNumber);
  append_list_integer(line_, value);
  return *this;
}

ListLine& ListLine::real(float value) {
  separate(Last::kNumber);
  // A value in fixed form brings four trailing blanks of its own.
  append_list_real(line_, value);
  return *this;
}

}  // namespace common
