entity e is
  port (clk : in bit);
  attribute pin : integer;
  attribute pin of clk : signal is 12;
  attribute pin of e : entity is 0;
end e;
architecture a of e is
  attribute note : string;
  attribute note of a : architecture is "main";
  signal s, t : bit;
  attribute keep : boolean;
  attribute keep of s, t : signal is true;
  attribute keep of others : signal is false;
  type colour is (red, green);
  attribute code : integer;
  attribute code of red : literal is 1;
  attribute code of colour : type is 2;
  attribute note of all : constant is "none";
  function f (x : integer) return integer;
  attribute note of f [integer return integer] : function is "f";
  function f (x : integer) return integer is begin return x; end f;
  function "+" (a, b : bit) return bit;
  attribute note of "+" : function is "plus";
  function "+" (a, b : bit) return bit is begin return a or b; end "+";
  component c end component;
  attribute note of c : component is "c";
  attribute note of lab : label is "lab";
begin
  lab : block begin end block;
end a;
