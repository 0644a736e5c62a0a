#include "assign/csv_summary.h"

namespace assign {

CsvSummary::CsvSummary(const std::string& path, std::string_view mech_id,
                       std::string_view in_file, std::string_view gspro_name)
    : file_(common::RecordWriter::create(path)) {
  file_->write(std::string("Mech:,").append(mech_id));
  file_->write(std::string("Input:,").append(in_file));
  file_->write(std::string("Output:,").append(gspro_name));
  file_->write("");
  file_->write("Profile,Msg,InputWt,AsnFrc,UNRfrc,NVfrc,NOAfrc,UNKfrc,nVOCfrc,Compounds,Asn's");
}

}  // namespace assign
