// What a line of a parameter file between profiles is: the one reading of the
// grammar, which the input walk and the read-ahead of the files a primary
// input names (named_files) both take, so that the two never disagree.
#pragma once

#include <string>
#include <string_view>

#include "common/formats/profile_file.h"
#include "common/numbers/list_form.h"

namespace assign {

// Whether the line, padded with blanks, begins with `word` (the keywords
// "INPUT=" and "MULTI-PROF ").
bool starts_with_padded(std::string_view line, std::string_view word);

enum class ParameterLineKind {
  kComment,    // first character a blank or "!"
  kSeparator,  // first character "."
  kInput,      // "INPUT=": the pre-processor's argument text follows
  kHeader,     // "MULTI-PROF ", the header line of a pre-processor's file
  kProfile,    // any other line: a profile line
};

struct ParameterLine {
  ParameterLineKind kind = ParameterLineKind::kComment;
  // kInput: the text after "INPUT=", without trailing blanks; a view of the
  // line.
  std::string_view argument_text;
  // kProfile: the profile name and, when asked for, the file named.
  common::ProfileName profile;
  // The first file name the line gives (a profile line's file, a word of an
  // "INPUT=" line) that holds a byte no file name can hold
  // (common::unnameable_byte); empty when none does. Such a line names no
  // file: it is an error of the line, before anything is opened or deleted.
  std::string unnameable;

  // A profile line that names a file of its own.
  bool names_file() const {
    return kind == ParameterLineKind::kProfile && !profile.file_name.empty() &&
           profile.file_name[0] != ' ';
  }
};

// Reads a line between profiles; `with_file`: a profile line's field 2 is a
// file name (a line of the primary input).
ParameterLine classify_parameter_line(std::string_view line, bool with_file);

// The message for a file name that no file can have: " Illegal file name = "
// and the name, its unsafe bytes shown as a location line shows them.
common::ListLine unnameable_file_line(std::string_view name);

}  // namespace assign
