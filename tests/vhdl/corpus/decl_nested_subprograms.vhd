entity e is end e;
architecture a of e is
  function outer (x : integer) return integer is
    function inner (y : integer) return integer is
    begin
      return y + 1;
    end inner;
    procedure bump (variable v : inout integer) is
    begin
      v := inner(v);
    end bump;
    variable t : integer := x;
  begin
    bump(t);
    return t;
  end outer;
  constant k : integer := outer(1);
begin
end a;
