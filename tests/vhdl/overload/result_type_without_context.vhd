-- f differs only in its result type; "=" gives no context to choose.
entity result_type_without_context is end;
architecture a of result_type_without_context is
  function f(a : integer) return integer is begin return a; end;
  function f(a : integer) return bit is begin return '0'; end;
  signal s : bit;
begin
  process (s)
    variable r : boolean;
  begin
    r := f(1) = f(1);
  end process;
end;
