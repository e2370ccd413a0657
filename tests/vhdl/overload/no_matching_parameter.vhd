-- No f takes a time.
entity no_matching_parameter is end;
architecture a of no_matching_parameter is
  function f(a : integer) return integer is begin return a; end;
  function f(a : bit) return boolean is begin return a = '1'; end;
  signal s : bit;
begin
  process (s)
    variable t : time;
    variable r : integer;
  begin
    r := f(t);
  end process;
end;
