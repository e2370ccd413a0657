-- The target's type chooses between results.
entity result_type_from_context is end;
architecture a of result_type_from_context is
  function f(a : integer) return integer is begin return a; end;
  function f(a : integer) return bit is begin return '0'; end;
  signal s : bit;
begin
  process (s)
    variable r : integer;
  begin
    r := f(1);
  end process;
end;
