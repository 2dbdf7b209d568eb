! Reference writes and reads for the I/O benchmark, called from C++.
module gfortran_io
  use iso_c_binding
  implicit none
contains
  function cname(name, n) result(s)
    character(kind=c_char), intent(in) :: name(*)
    integer(c_int), value :: n
    character(len=n) :: s
    integer :: k
    do k = 1, n
      s(k:k) = name(k)
    end do
  end function

  subroutine gf_write_e(name, nlen, v, n) bind(C, name='gf_write_e')
    character(kind=c_char), intent(in) :: name(*)
    integer(c_int), value :: nlen, n
    real(c_float), intent(in) :: v(n)
    integer :: k
    open(41, file=cname(name, nlen), status='replace')
    do k = 1, n, 10
      write(41, '(10(E12.5,1X))') v(k:min(k + 9, n))
    end do
    close(41)
  end subroutine

  subroutine gf_write_i(name, nlen, v, n) bind(C, name='gf_write_i')
    character(kind=c_char), intent(in) :: name(*)
    integer(c_int), value :: nlen, n
    integer(c_int), intent(in) :: v(n)
    integer :: k
    open(41, file=cname(name, nlen), status='replace')
    do k = 1, n, 20
      write(41, '(20(I5,1X))') v(k:min(k + 19, n))
    end do
    close(41)
  end subroutine

  subroutine gf_read_e(name, nlen, v, n) bind(C, name='gf_read_e')
    character(kind=c_char), intent(in) :: name(*)
    integer(c_int), value :: nlen, n
    real(c_float), intent(out) :: v(n)
    integer :: k
    open(41, file=cname(name, nlen), status='old')
    do k = 1, n, 10
      read(41, *) v(k:min(k + 9, n))
    end do
    close(41)
  end subroutine

  subroutine gf_read_i(name, nlen, v, n) bind(C, name='gf_read_i')
    character(kind=c_char), intent(in) :: name(*)
    integer(c_int), value :: nlen, n
    integer(c_int), intent(out) :: v(n)
    integer :: k
    open(41, file=cname(name, nlen), status='old')
    do k = 1, n, 20
      read(41, *) v(k:min(k + 19, n))
    end do
    close(41)
  end subroutine

  subroutine gf_read_cards(name, nlen, n) bind(C, name='gf_read_cards')
    character(kind=c_char), intent(in) :: name(*)
    integer(c_int), value :: nlen, n
    character(len=1) :: card(132)
    real :: v(16)
    integer :: k
    open(41, file=cname(name, nlen), status='old')
    do k = 1, n
      read(41, '(132A1)') card
      backspace(41)
      read(41, *) v
    end do
    close(41)
  end subroutine

  subroutine gf_read_lines(name, nlen, n) bind(C, name='gf_read_lines')
    character(kind=c_char), intent(in) :: name(*)
    integer(c_int), value :: nlen, n
    character(len=132) :: line
    integer :: k
    open(41, file=cname(name, nlen), status='old')
    do k = 1, n
      read(41, '(A)') line
    end do
    close(41)
  end subroutine
end module
