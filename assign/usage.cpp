/*
 * Prints the command-line help by expanding one fixed layout into records and sending them to the
 * console one at a time, in order. The layout is built on the first call and kept for later ones.
 */
#include "assign/usage.h"

#include "common/formats/record_layout.h"

namespace assign {

// The adjacent literals join into a single layout string. A slash outside the quotes ends a
// record, while the one in 'w/o' is plain text. The 24 breaks therefore give 25 records, the count
// the header states, so an added line changes that number too.
void write_usage(common::Console& console) {
  // The usage text is a layout of literal text and record breaks only.
  static const common::Layout usage(
      "(/"
      "'Use: Quorvel InFile MechID OutFile, where'/"
      "/"
      "'InFile      ... Full path name of primary input file, which is either:'/"
      "'  InFile.OBX  ... Profile data processed by Marvolin containing'/"
      "'                  compositions in terms of compounds in Ombrex'/"
      "'  anything else . Parameter input file (see below)'/"
      "'MechID      ... ID of the mechanism.'/"
      "'OutFile     ... Output file name (w/o extension).'/"
      "/"
      "'Program parameters in the input file (InFile) can be:'/"
      "/"
      "'IN=ProfCompFile SARid  ... Full path name of the input file and the'/"
      "'                   categorization system used (SARid) (e.g., S40 or CA).'/"
      "'                   More than one can be used to process multiple files.'/"
      "'UNKN UnknFile  ... Full path name of a file giving compounds in a mixture'/"
      "'                   to assign model species to unknokwn mixtures (optional)'/"
      "/"
      "'NOASN NoAsnFile .. Full path name of a file giving compounds in the mixture to'/"
      "'                   assign model species to unassigned compound (optional)'/"
      "/"
      "'Output files are:'/"
      "'OutFile.GSP    ... Assignments of model species to profiles (GSPRO file)'/"
      "'OutFile.CSV    ... Listing of profiles processed and summary information'/"
      "'ProfCompFile.OBX . Profiles in terms of compounds (if SARid used)')");
  // The value list is empty because the layout has no fields to fill.
  for (const std::string& record : usage.write({})) console.out(record);
}

}  // namespace assign
