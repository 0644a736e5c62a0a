! Runs numeric edit descriptors through the Fortran run-time library so that
! our own routines can be checked against an independent implementation.
!
! Reads cases from standard input, one a line, and writes one result line per
! case to standard output:
!
!   W <desc> <hex>          ->  W <desc> <hex> |<text written>|
!   R <desc> |<field>|      ->  R <desc> <hex> |<field>|   (or ERR for <hex>)
!
! <hex> is the 32-bit pattern of a REAL(4). Writing uses ROUND='COMPATIBLE'
! (halfway cases away from zero); reading uses BLANK='NULL' (blanks ignored).
! <desc> is Fw.d or 1PEw.d; for reading, the field is the w characters after
! the first bar.
program edit_descriptor_table
  implicit none
  character(len=256) :: line
  character(len=16) :: desc
  character(len=8) :: hex
  character(len=64) :: field
  character(len=32) :: fmt
  integer(4) :: bits
  real(4) :: value
  integer :: ios, bar, w

  do
    read (*, '(A)', iostat=ios) line
    if (ios /= 0) exit
    if (len_trim(line) == 0) cycle
    desc = next_word(line(3:))
    w = field_width(desc)
    if (line(1:1) == 'W') then
      hex = line(4 + len_trim(desc):11 + len_trim(desc))
      read (hex, '(Z8)') bits
      value = transfer(bits, value)
      fmt = '(RC,' // trim(desc) // ')'
      field = ' '
      write (field(1:w), fmt) value
      write (*, '(A)') 'W ' // trim(desc) // ' ' // hex // ' |' // field(1:w) // '|'
    else if (line(1:1) == 'R') then
      bar = index(line, '|')
      field = line(bar + 1:bar + w)
      fmt = '(BN,' // trim(desc) // ')'
      read (field(1:w), fmt, iostat=ios) value
      if (ios == 0) then
        bits = transfer(value, bits)
        write (hex, '(Z8.8)') bits
      else
        hex = 'ERR'
      end if
      write (*, '(A)') 'R ' // trim(desc) // ' ' // trim(hex) // ' |' // field(1:w) // '|'
    end if
  end do

contains

  function next_word(text) result(word)
    character(len=*), intent(in) :: text
    character(len=16) :: word
    integer :: i
    i = index(text, ' ')
    word = text(1:i - 1)
  end function next_word

  ! w of Fw.d or 1PEw.d.
  integer function field_width(d)
    character(len=*), intent(in) :: d
    integer :: letter, point
    letter = scan(d, 'FE')
    point = index(d, '.')
    read (d(letter + 1:point - 1), *) field_width
  end function field_width

end program edit_descriptor_table
