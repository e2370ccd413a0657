package p is
  type int_ptr is access integer;
  type vec_ptr is access bit_vector;
end p;
use work.p.all;
entity e is end e;
architecture a of e is
begin
  process
    variable ip : int_ptr;
    variable vp : vec_ptr;
  begin
    ip := new integer;
    ip := new integer'(5);
    vp := new bit_vector(0 to 3);
    vp := new bit_vector'("0101");
    ip := null;
    ip.all := 3;
    vp.all(0) := '1';
    deallocate(ip);
    wait;
  end process;
end a;
