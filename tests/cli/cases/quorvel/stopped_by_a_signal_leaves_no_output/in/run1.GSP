an earlier GSPRO file
