-- f is overloaded on its parameter type; a bit actual picks the second.
entity by_parameter_type is end;
architecture a of by_parameter_type is
  function f(a : integer) return integer is begin return a; end;
  function f(a : bit) return boolean is begin return a = '1'; end;
  signal s : bit;
begin
  process (s)
    variable b : bit;
    variable r : boolean;
  begin
    r := f(b);
  end process;
end;
