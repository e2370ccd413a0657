-- A named association to a formal that f does not have.
entity wrong_formal_name is end;
architecture a of wrong_formal_name is
  function f(a : integer) return integer is begin return a; end;
  signal s : bit;
begin
  process (s)
    variable r : integer;
  begin
    r := f(b => 1);
  end process;
end;
