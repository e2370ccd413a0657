/*
 * Stores VHDL source texts for packages of vector operators, analyses them on demand and rewrites
 * operator nodes of a syntax tree into calls of their functions. Two entry points, one for array
 * operands and one for integer and one-hot operands, run the same tree walk, which finishes
 * children before their parent. An operator that needs a package goes through a choice of package,
 * a cached load of its scope and the building of the call; many operators with constant operands
 * become shifts, extensions or constants instead. The package cache, the load counts, the change
 * flag and the current memo are file-wide state that the walks share.
 */
#include "elaborate/Oppack_c.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "elaborate/Eval_c.h"
#include "frame/ErrorMsg_c.h"
#include "vhdl/Exprtype_c.h"
#include "vhdl/Front_state_h.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Width_c.h"
#include "vhdl/library_c.h"

// Typecheck_c's; its header's operator_name would clash with ours.
vhdl_symbol* array_aggregate_type();

namespace {

// ---- The stored packages ----------------------------------------------------------
// They are analysed in built-in mode: operators are the predefined ones and
// a bit literal would take the character type, so the bodies write 0 as a
// variable left at its default ("nought") and 1 as its complement.

const char kUnsigned[] = R"vhdl(package unsigned is
  attribute macro : string;
  attribute width : integer;
  attribute width1 : integer;
  attribute width2 : integer;
  attribute width3 : integer;

  procedure eql_p (DataA, DataB : in bit_vector; LT, EQ, GT : out bit);
  procedure lss_p (DataA, DataB : in bit_vector; LT, EQ, GT : out bit);
  procedure gtr_p (DataA, DataB : in bit_vector; LT, EQ, GT : out bit);
  attribute macro of eql_p : procedure is "_EQL_U";
  attribute macro of lss_p : procedure is "_LSS_U";
  attribute macro of gtr_p : procedure is "_GTR_U";

  function "=" (size : integer; a, b : bit_vector) return boolean;
  function "/=" (size : integer; a, b : bit_vector) return boolean;
  function "<=" (size : integer; a, b : bit_vector) return boolean;
  function ">=" (size : integer; a, b : bit_vector) return boolean;
  function ">" (size : integer; a, b : bit_vector) return boolean;
  function "<" (size : integer; a, b : bit_vector) return boolean;

  function array_index (a_index, a_size, a_ele, lo, hi : integer; a : bit_vector; b : bit_vector)
    return bit_vector;

  procedure mux_p (DataA, DataB : in bit_vector; Sel : in bit; Res : out bit_vector);
  procedure muw_p (Data : in bit_vector; Sel : in bit_vector; Res : out bit);
  procedure rom_p (Sel : in bit_vector; DummyC : in bit_vector; Res : out bit_vector);
  attribute macro of mux_p : procedure is "_MUX_U";
  attribute macro of muw_p : procedure is "_MUW_U";
  attribute macro of rom_p : procedure is "_ROM_U";
  function mux (size : integer; DataA, DataB : bit_vector; Sel : bit) return bit_vector;
  function muw (size, size_sel : integer; Data : bit_vector; Sel : bit_vector) return bit;
  function rom (size_out, size, id : integer; Sel : bit_vector) return bit_vector;

  procedure sll_p (DataA, DataB, DummyC, DummyD : in bit_vector; Sum : out bit_vector);
  procedure srl_p (DataA, DataB, DummyC, DummyD : in bit_vector; Sum : out bit_vector);
  procedure sla_p (DataA, DataB, DummyC, DummyD : in bit_vector; Sum : out bit_vector);
  procedure sra_p (DataA, DataB, DummyC, DummyD : in bit_vector; Sum : out bit_vector);
  procedure rol_p (DataA, DataB, DummyC, DummyD : in bit_vector; Sum : out bit_vector);
  procedure ror_p (DataA, DataB, DummyC, DummyD : in bit_vector; Sum : out bit_vector);
  attribute macro of sll_p : procedure is "_SLL_U";
  attribute macro of srl_p : procedure is "_SRL_U";
  attribute macro of sla_p : procedure is "_SLA_U";
  attribute macro of sra_p : procedure is "_SRA_U";
  attribute macro of rol_p : procedure is "_ROL_U";
  attribute macro of ror_p : procedure is "_ROR_U";
  function "sll" (s1, s2, s3, s4 : integer; a : bit_vector; b : bit_vector) return bit_vector;
  function "srl" (s1, s2, s3, s4 : integer; a : bit_vector; b : bit_vector) return bit_vector;
  function "sla" (s1, s2, s3, s4 : integer; a : bit_vector; b : bit_vector) return bit_vector;
  function "sra" (s1, s2, s3, s4 : integer; a : bit_vector; b : bit_vector) return bit_vector;
  function "rol" (s1, s2, s3, s4 : integer; a : bit_vector; b : bit_vector) return bit_vector;
  function "ror" (s1, s2, s3, s4 : integer; a : bit_vector; b : bit_vector) return bit_vector;
end unsigned;

package body unsigned is
  -- The macro procedures stand for operator instances: no body of theirs
  -- is ever elaborated.
  procedure eql_p (DataA, DataB : in bit_vector; LT, EQ, GT : out bit) is
  begin
    null;
  end eql_p;
  procedure lss_p (DataA, DataB : in bit_vector; LT, EQ, GT : out bit) is
  begin
    null;
  end lss_p;
  procedure gtr_p (DataA, DataB : in bit_vector; LT, EQ, GT : out bit) is
  begin
    null;
  end gtr_p;

  function "=" (size : integer; a, b : bit_vector) return boolean is
    variable nought : bit;
    variable lt, eq, gt : bit;
  begin
    eql_p(a, b, lt, eq, gt);
    return eq = (not nought);
  end "=";
  function "/=" (size : integer; a, b : bit_vector) return boolean is
    variable nought : bit;
    variable lt, eq, gt : bit;
  begin
    eql_p(a, b, lt, eq, gt);
    return eq = nought;
  end "/=";
  function "<" (size : integer; a, b : bit_vector) return boolean is
    variable nought : bit;
    variable lt, eq, gt : bit;
  begin
    lss_p(a, b, lt, eq, gt);
    return lt = (not nought);
  end "<";
  function ">=" (size : integer; a, b : bit_vector) return boolean is
    variable nought : bit;
    variable lt, eq, gt : bit;
  begin
    lss_p(a, b, lt, eq, gt);
    return lt = nought;
  end ">=";
  function ">" (size : integer; a, b : bit_vector) return boolean is
    variable nought : bit;
    variable lt, eq, gt : bit;
  begin
    gtr_p(a, b, lt, eq, gt);
    return gt = (not nought);
  end ">";
  function "<=" (size : integer; a, b : bit_vector) return boolean is
    variable nought : bit;
    variable lt, eq, gt : bit;
  begin
    gtr_p(a, b, lt, eq, gt);
    return gt = nought;
  end "<=";

  -- Each index bit from the top halves the window: a 1 moves its upper
  -- half down. The data comes a_size bits wide; the chosen element ends in
  -- the low a_ele + 1 bits, which the caller keeps.
  function array_index (a_index, a_size, a_ele, lo, hi : integer; a : bit_vector; b : bit_vector)
    return bit_vector is
    variable w : bit_vector(a'length - 1 downto 0) := a;
    variable y : bit_vector(b'length - 1 downto 0) := b;
    variable half : integer := a'length;
    variable s : bit;
  begin
    for i in 1 to b'length loop
      half := half / 2;
      s := y(b'length - i);
      for k in 0 to a'length - 1 loop
        exit when k >= half;
        w(k) := (w(k + half) and s) or (w(k) and not s);
      end loop;
    end loop;
    return w;
  end array_index;

  procedure mux_p (DataA, DataB : in bit_vector; Sel : in bit; Res : out bit_vector) is
  begin
    null;
  end mux_p;
  procedure muw_p (Data : in bit_vector; Sel : in bit_vector; Res : out bit) is
  begin
    null;
  end muw_p;
  procedure rom_p (Sel : in bit_vector; DummyC : in bit_vector; Res : out bit_vector) is
  begin
    null;
  end rom_p;

  function mux (size : integer; DataA, DataB : bit_vector; Sel : bit) return bit_vector is
    variable r : bit_vector(DataA'length - 1 downto 0);
  begin
    mux_p(DataA, DataB, Sel, r);
    return r;
  end mux;
  function muw (size, size_sel : integer; Data : bit_vector; Sel : bit_vector) return bit is
    variable r : bit;
  begin
    muw_p(Data, Sel, r);
    return r;
  end muw;
  -- The table number travels as the high bound of a dummy vector.
  function rom (size_out, size, id : integer; Sel : bit_vector) return bit_vector is
    variable r : bit_vector(size_out downto 0);
    variable table : bit_vector(id downto 0);
  begin
    rom_p(Sel, table, r);
    return r;
  end rom;

  procedure sll_p (DataA, DataB, DummyC, DummyD : in bit_vector; Sum : out bit_vector) is
  begin
    null;
  end sll_p;
  procedure srl_p (DataA, DataB, DummyC, DummyD : in bit_vector; Sum : out bit_vector) is
  begin
    null;
  end srl_p;
  procedure sla_p (DataA, DataB, DummyC, DummyD : in bit_vector; Sum : out bit_vector) is
  begin
    null;
  end sla_p;
  procedure sra_p (DataA, DataB, DummyC, DummyD : in bit_vector; Sum : out bit_vector) is
  begin
    null;
  end sra_p;
  procedure rol_p (DataA, DataB, DummyC, DummyD : in bit_vector; Sum : out bit_vector) is
  begin
    null;
  end rol_p;
  procedure ror_p (DataA, DataB, DummyC, DummyD : in bit_vector; Sum : out bit_vector) is
  begin
    null;
  end ror_p;

  -- The shifts: s1 and s2 the operands' high indexes, s3 and s4 carried
  -- by the dummy vectors' bounds.
  function "sll" (s1, s2, s3, s4 : integer; a : bit_vector; b : bit_vector) return bit_vector is
    variable r : bit_vector(s1 downto 0);
    variable c : bit_vector(s3 downto s3);
    variable d : bit_vector(s4 downto 0);
  begin
    sll_p(a, b, c, d, r);
    return r;
  end "sll";
  function "srl" (s1, s2, s3, s4 : integer; a : bit_vector; b : bit_vector) return bit_vector is
    variable r : bit_vector(s1 downto 0);
    variable c : bit_vector(s3 downto s3);
    variable d : bit_vector(s4 downto 0);
  begin
    srl_p(a, b, c, d, r);
    return r;
  end "srl";
  function "sla" (s1, s2, s3, s4 : integer; a : bit_vector; b : bit_vector) return bit_vector is
    variable r : bit_vector(s1 downto 0);
    variable c : bit_vector(s3 downto s3);
    variable d : bit_vector(s4 downto 0);
  begin
    sla_p(a, b, c, d, r);
    return r;
  end "sla";
  function "sra" (s1, s2, s3, s4 : integer; a : bit_vector; b : bit_vector) return bit_vector is
    variable r : bit_vector(s1 downto 0);
    variable c : bit_vector(s3 downto s3);
    variable d : bit_vector(s4 downto 0);
  begin
    sra_p(a, b, c, d, r);
    return r;
  end "sra";
  function "rol" (s1, s2, s3, s4 : integer; a : bit_vector; b : bit_vector) return bit_vector is
    variable r : bit_vector(s1 downto 0);
    variable c : bit_vector(s3 downto s3);
    variable d : bit_vector(s4 downto 0);
  begin
    rol_p(a, b, c, d, r);
    return r;
  end "rol";
  function "ror" (s1, s2, s3, s4 : integer; a : bit_vector; b : bit_vector) return bit_vector is
    variable r : bit_vector(s1 downto 0);
    variable c : bit_vector(s3 downto s3);
    variable d : bit_vector(s4 downto 0);
  begin
    ror_p(a, b, c, d, r);
    return r;
  end "ror";
end unsigned;
)vhdl";

// This text breaks off inside the package body, so it is no unit of its own: the common functions
// and then the logic text, which closes the body, must follow. The five functions from add_carry
// on are declared here because the signed arithmetic bodies call them through a use clause.
const char kUnsignedArithHead[] = R"vhdl(package unsigned_arith is
  function MINUS (size : integer; a : bit_vector) return bit_vector;
  function "+" (size : integer; a, b : bit_vector) return bit_vector;
  function "-" (size : integer; a, b : bit_vector) return bit_vector;
  function "*" (size : integer; a, b : bit_vector) return bit_vector;
  function "/" (size : integer; a, b : bit_vector) return bit_vector;
  function "rem" (size : integer; a, b : bit_vector) return bit_vector;
  function "mod" (size : integer; a, b : bit_vector) return bit_vector;
  function "abs" (size : integer; a : bit_vector) return bit_vector;
  -- What the signed packages build on.
  function add_carry (size : integer; a, b : bit_vector; cin : bit) return bit_vector;
  function uminus (size : integer; a : bit_vector) return bit_vector;
  function umul (size : integer; a, b : bit_vector) return bit_vector;
  function udiv (size : integer; a, b : bit_vector) return bit_vector;
  function urem (size : integer; a, b : bit_vector) return bit_vector;
end unsigned_arith;

package body unsigned_arith is
)vhdl";

// Declares macros for sum, difference and product, while division, rem, mod and abs have none and
// take the bit-level bodies of the common text. The helpers add_carry, uminus, umul, udiv and urem
// are not declared here, so in this package they stay private to the body.
const char kUnsignedArithAluHead[] = R"vhdl(package unsigned_arith_alu is
  attribute macro : string;
  attribute width : integer;
  procedure add_p (DataA, DataB : in bit_vector; Sum : out bit_vector);
  procedure sub_p (DataA, DataB : in bit_vector; Sum : out bit_vector);
  procedure mul_p (DataA, DataB : in bit_vector; Sum : out bit_vector);
  attribute macro of add_p : procedure is "_ADD_U";
  attribute macro of sub_p : procedure is "_SUB_U";
  attribute macro of mul_p : procedure is "_MUL_U";
  function "+" (size : integer; a, b : bit_vector) return bit_vector;
  function "-" (size : integer; a, b : bit_vector) return bit_vector;
  function "*" (size : integer; a, b : bit_vector) return bit_vector;
  function "/" (size : integer; a, b : bit_vector) return bit_vector;
  function "rem" (size : integer; a, b : bit_vector) return bit_vector;
  function "mod" (size : integer; a, b : bit_vector) return bit_vector;
  function "abs" (size : integer; a : bit_vector) return bit_vector;
end unsigned_arith_alu;

package body unsigned_arith_alu is
)vhdl";

// Bodies shared by both unsigned packages. umul adds shifted copies of a: for 3 * 3 in two bits it
// adds 0011 and 0110 to get 1001. divide tries one subtraction per quotient bit: for 7 / 2 in
// three bits the partial remainder 0001 is below 2 and gives 0, then 0011 becomes 0001 and gives 1
// twice, so the quotient is 011 and the remainder 1. The trial is one bit wider than the partial
// remainder, and that top bit tells whether the subtraction went through.
const char kUnsignedArithCommon[] = R"vhdl(
  -- The bodies size their locals by the operands' lengths, which the
  -- operator map makes equal (size + 1 bits).

  -- Ripple carry over the operands' bits; the top bit is the carry out.
  function add_carry (size : integer; a, b : bit_vector; cin : bit) return bit_vector is
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable y : bit_vector(a'length - 1 downto 0) := b;
    variable s : bit_vector(a'length downto 0);
    variable c : bit := cin;
  begin
    for i in 0 to a'length - 1 loop
      s(i) := x(i) xor y(i) xor c;
      c := (x(i) and y(i)) or (c and (x(i) xor y(i)));
    end loop;
    s(a'length) := c;
    return s;
  end add_carry;

  function uminus (size : integer; a : bit_vector) return bit_vector is
    variable nought : bit;
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable r : bit_vector(a'length - 1 downto 0);
    variable c : bit := (not nought);
    variable t : bit;
  begin
    for i in 0 to a'length - 1 loop
      t := not x(i);
      r(i) := t xor c;
      c := t and c;
    end loop;
    return r;
  end uminus;

  function umul (size : integer; a, b : bit_vector) return bit_vector is
    variable nought : bit;
    variable y : bit_vector(b'length - 1 downto 0) := b;
    variable shifted : bit_vector(2 * a'length - 1 downto 0);
    variable partial : bit_vector(2 * a'length - 1 downto 0);
    variable product : bit_vector(2 * a'length - 1 downto 0);
    variable s : bit_vector(2 * a'length downto 0);
  begin
    shifted(a'length - 1 downto 0) := a;
    for i in 0 to b'length - 1 loop
      for k in 0 to 2 * a'length - 1 loop
        partial(k) := shifted(k) and y(i);
      end loop;
      s := add_carry(size, product, partial, nought);
      product := s(2 * a'length - 1 downto 0);
      for k in 2 * a'length - 1 downto 1 loop
        shifted(k) := shifted(k - 1);
      end loop;
      shifted(0) := nought;
    end loop;
    return product;
  end umul;

  -- Restoring division from the top bit down: the quotient where
  -- quotient is 1, the remainder where it is 0. A divisor of zero gives all
  -- ones and the dividend.
  function divide (size : integer; a, b : bit_vector; quotient : bit) return bit_vector is
    variable nought : bit;
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable y : bit_vector(b'length - 1 downto 0) := b;
    variable d : bit_vector(a'length downto 0);
    variable nd : bit_vector(a'length downto 0);
    variable partial : bit_vector(a'length downto 0);
    variable trial : bit_vector(a'length + 1 downto 0);
    variable q : bit_vector(a'length - 1 downto 0);
    variable r : bit_vector(a'length - 1 downto 0);
    variable keep : bit;
  begin
    for i in 0 to a'length loop
      exit when i >= y'length;
      d(i) := y(i);
    end loop;
    nd := not d;
    for i in a'length - 1 downto 0 loop
      for k in a'length downto 1 loop
        partial(k) := partial(k - 1);
      end loop;
      partial(0) := x(i);
      trial := add_carry(size, partial, nd, not nought);
      keep := not trial(a'length + 1);  -- a borrow keeps the partial remainder
      for k in 0 to a'length loop
        partial(k) := (trial(k) and not keep) or (partial(k) and keep);
      end loop;
      q(i) := not keep;
    end loop;
    for i in 0 to a'length - 1 loop
      r(i) := (q(i) and quotient) or (partial(i) and not quotient);
    end loop;
    return r;
  end divide;

  function udiv (size : integer; a, b : bit_vector) return bit_vector is
    variable nought : bit;
  begin
    return divide(size, a, b, not nought);
  end udiv;

  function urem (size : integer; a, b : bit_vector) return bit_vector is
    variable nought : bit;
  begin
    return divide(size, a, b, nought);
  end urem;

  function "/" (size : integer; a, b : bit_vector) return bit_vector is
  begin
    return udiv(size, a, b);
  end "/";

  function "rem" (size : integer; a, b : bit_vector) return bit_vector is
  begin
    return urem(size, a, b);
  end "rem";

  function "mod" (size : integer; a, b : bit_vector) return bit_vector is
  begin
    return urem(size, a, b);
  end "mod";

  function "abs" (size : integer; a : bit_vector) return bit_vector is
  begin
    return a;
  end "abs";
)vhdl";

// Bit-level bodies, and the end of the package body, so it must be the last text of its list. The
// difference comes out one bit wider than its operands: 2 - 5 in three bits adds 010, 010 and 1 to
// 101 without a carry, the top bit is inverted to 1, and 1101 reads as -3 in two's complement.
const char kUnsignedArithLogic[] = R"vhdl(
  function MINUS (size : integer; a : bit_vector) return bit_vector is
  begin
    return uminus(size, a);
  end MINUS;

  function "+" (size : integer; a, b : bit_vector) return bit_vector is
    variable nought : bit;
  begin
    return add_carry(size, a, b, nought);
  end "+";

  -- a plus not b plus 1; the top bit is the borrow.
  function "-" (size : integer; a, b : bit_vector) return bit_vector is
    variable nought : bit;
    variable y : bit_vector(b'length - 1 downto 0) := not b;
    variable s : bit_vector(a'length downto 0) := add_carry(size, a, y, (not nought));
  begin
    s(a'length) := not s(a'length);
    return s;
  end "-";

  function "*" (size : integer; a, b : bit_vector) return bit_vector is
  begin
    return umul(size, a, b);
  end "*";
end unsigned_arith;
)vhdl";

// Bodies that hand the operands to the macro procedures, and the end of the package body. Results
// are sized by the length of a alone: one bit more for sum and difference, twice as many for the
// product. Callers that retype the call's result rely on these widths.
const char kUnsignedArithMacros[] = R"vhdl(
  procedure add_p (DataA, DataB : in bit_vector; Sum : out bit_vector) is
  begin
    null;
  end add_p;
  procedure sub_p (DataA, DataB : in bit_vector; Sum : out bit_vector) is
  begin
    null;
  end sub_p;
  procedure mul_p (DataA, DataB : in bit_vector; Sum : out bit_vector) is
  begin
    null;
  end mul_p;

  -- The macro's operands are the actuals as they stand; the result is a
  -- carry wider than a.
  function "+" (size : integer; a, b : bit_vector) return bit_vector is
    variable s : bit_vector(a'length downto 0);
  begin
    add_p(a, b, s);
    return s;
  end "+";

  function "-" (size : integer; a, b : bit_vector) return bit_vector is
    variable s : bit_vector(a'length downto 0);
  begin
    sub_p(a, b, s);
    return s;
  end "-";

  function "*" (size : integer; a, b : bit_vector) return bit_vector is
    variable p : bit_vector(2 * a'length - 1 downto 0);
  begin
    mul_p(a, b, p);
    return p;
  end "*";
end unsigned_arith_alu;
)vhdl";

// The use clause for std.unsigned supplies the macro procedures, which is why that package has to
// be analysed first. With sign bits that differ the sign decides: for -1 < 1 in three bits d is 1
// and the result is the sign bit of a, so true. The shifts compute both directions and pick one by
// the amount's sign bit: an amount of 111 is negated to 001, so "sll" by it yields the right shift
// by one.
const char kSigned[] = R"vhdl(package signed is
  function "<=" (size : integer; a, b : bit_vector) return boolean;
  function ">=" (size : integer; a, b : bit_vector) return boolean;
  function ">" (size : integer; a, b : bit_vector) return boolean;
  function "<" (size : integer; a, b : bit_vector) return boolean;
  function "sll" (s1, s2, s3, s4, s5, s6 : integer; a : bit_vector; b : bit_vector) return bit_vector;
  function "srl" (s1, s2, s3, s4, s5, s6 : integer; a : bit_vector; b : bit_vector) return bit_vector;
  function "sla" (s1, s2, s3, s4, s5, s6 : integer; a : bit_vector; b : bit_vector) return bit_vector;
  function "sra" (s1, s2, s3, s4, s5, s6 : integer; a : bit_vector; b : bit_vector) return bit_vector;
  function "rol" (s1, s2, s3, s4, s5, s6 : integer; a : bit_vector; b : bit_vector) return bit_vector;
  function "ror" (s1, s2, s3, s4, s5, s6 : integer; a : bit_vector; b : bit_vector) return bit_vector;
end signed;

package body signed is
  use std.unsigned.all;

  -- The operands come sign-extended to one width (size + 1 bits).
  function MINUS (size : integer; a : bit_vector) return bit_vector is
    variable nought : bit;
    variable x : bit_vector(a'length - 1 downto 0) := not a;
    variable r : bit_vector(a'length - 1 downto 0);
    variable c : bit := (not nought);
  begin
    for i in 0 to a'length - 1 loop
      r(i) := x(i) xor c;
      c := x(i) and c;
    end loop;
    return r;
  end MINUS;

  -- Different sign bits decide by the sign of a; equal ones by the
  -- unsigned comparison (both negative compare as their negations swapped,
  -- which the two's complement words already do). Each function calls its
  -- macro itself: a static operand handed on to a helper reaches the macro
  -- without its bits.
  function "<=" (size : integer; a, b : bit_vector) return boolean is
    variable nought : bit;
    variable lt, eq, gt : bit;
    variable d : bit;
  begin
    gtr_p(a, b, lt, eq, gt);
    d := a(a'left) xor b(b'left);
    return ((d and a(a'left)) or (not d and not gt)) = (not nought);
  end "<=";

  function ">" (size : integer; a, b : bit_vector) return boolean is
    variable nought : bit;
    variable lt, eq, gt : bit;
    variable d : bit;
  begin
    gtr_p(a, b, lt, eq, gt);
    d := a(a'left) xor b(b'left);
    return ((d and b(b'left)) or (not d and gt)) = (not nought);
  end ">";

  function ">=" (size : integer; a, b : bit_vector) return boolean is
    variable nought : bit;
    variable lt, eq, gt : bit;
    variable d : bit;
  begin
    lss_p(a, b, lt, eq, gt);
    d := a(a'left) xor b(b'left);
    return ((d and b(b'left)) or (not d and not lt)) = (not nought);
  end ">=";

  function "<" (size : integer; a, b : bit_vector) return boolean is
    variable nought : bit;
    variable lt, eq, gt : bit;
    variable d : bit;
  begin
    lss_p(a, b, lt, eq, gt);
    d := a(a'left) xor b(b'left);
    return ((d and a(a'left)) or (not d and lt)) = (not nought);
  end "<";

  -- A negative amount (its sign bit set) shifts the other way by its
  -- negation's low s5 + 1 bits; otherwise the low s6 + 1 bits count.
  function "sll" (s1, s2, s3, s4, s5, s6 : integer; a : bit_vector; b : bit_vector) return bit_vector is
    variable y : bit_vector(s2 downto 0) := b;
    variable n : bit_vector(s5 downto 0) := MINUS(s5, y);
    variable p : bit_vector(s6 downto 0) := y(s6 downto 0);
    variable c : bit_vector(s3 downto s3);
    variable d : bit_vector(s4 downto 0);
    variable l, r, res : bit_vector(s1 downto 0);
    variable negative : bit := y(s2);
  begin
    sll_p(a, p, c, d, l);
    srl_p(a, n, c, d, r);
    for i in 0 to s1 loop
      res(i) := (r(i) and negative) or (l(i) and not negative);
    end loop;
    return res;
  end "sll";
  function "srl" (s1, s2, s3, s4, s5, s6 : integer; a : bit_vector; b : bit_vector) return bit_vector is
    variable y : bit_vector(s2 downto 0) := b;
    variable n : bit_vector(s5 downto 0) := MINUS(s5, y);
    variable p : bit_vector(s6 downto 0) := y(s6 downto 0);
    variable c : bit_vector(s3 downto s3);
    variable d : bit_vector(s4 downto 0);
    variable l, r, res : bit_vector(s1 downto 0);
    variable negative : bit := y(s2);
  begin
    srl_p(a, p, c, d, l);
    sll_p(a, n, c, d, r);
    for i in 0 to s1 loop
      res(i) := (r(i) and negative) or (l(i) and not negative);
    end loop;
    return res;
  end "srl";
  function "sla" (s1, s2, s3, s4, s5, s6 : integer; a : bit_vector; b : bit_vector) return bit_vector is
    variable y : bit_vector(s2 downto 0) := b;
    variable n : bit_vector(s5 downto 0) := MINUS(s5, y);
    variable p : bit_vector(s6 downto 0) := y(s6 downto 0);
    variable c : bit_vector(s3 downto s3);
    variable d : bit_vector(s4 downto 0);
    variable l, r, res : bit_vector(s1 downto 0);
    variable negative : bit := y(s2);
  begin
    sla_p(a, p, c, d, l);
    sra_p(a, n, c, d, r);
    for i in 0 to s1 loop
      res(i) := (r(i) and negative) or (l(i) and not negative);
    end loop;
    return res;
  end "sla";
  function "sra" (s1, s2, s3, s4, s5, s6 : integer; a : bit_vector; b : bit_vector) return bit_vector is
    variable y : bit_vector(s2 downto 0) := b;
    variable n : bit_vector(s5 downto 0) := MINUS(s5, y);
    variable p : bit_vector(s6 downto 0) := y(s6 downto 0);
    variable c : bit_vector(s3 downto s3);
    variable d : bit_vector(s4 downto 0);
    variable l, r, res : bit_vector(s1 downto 0);
    variable negative : bit := y(s2);
  begin
    sra_p(a, p, c, d, l);
    sla_p(a, n, c, d, r);
    for i in 0 to s1 loop
      res(i) := (r(i) and negative) or (l(i) and not negative);
    end loop;
    return res;
  end "sra";
  function "rol" (s1, s2, s3, s4, s5, s6 : integer; a : bit_vector; b : bit_vector) return bit_vector is
    variable y : bit_vector(s2 downto 0) := b;
    variable n : bit_vector(s5 downto 0) := MINUS(s5, y);
    variable p : bit_vector(s6 downto 0) := y(s6 downto 0);
    variable c : bit_vector(s3 downto s3);
    variable d : bit_vector(s4 downto 0);
    variable l, r, res : bit_vector(s1 downto 0);
    variable negative : bit := y(s2);
  begin
    rol_p(a, p, c, d, l);
    ror_p(a, n, c, d, r);
    for i in 0 to s1 loop
      res(i) := (r(i) and negative) or (l(i) and not negative);
    end loop;
    return res;
  end "rol";
  function "ror" (s1, s2, s3, s4, s5, s6 : integer; a : bit_vector; b : bit_vector) return bit_vector is
    variable y : bit_vector(s2 downto 0) := b;
    variable n : bit_vector(s5 downto 0) := MINUS(s5, y);
    variable p : bit_vector(s6 downto 0) := y(s6 downto 0);
    variable c : bit_vector(s3 downto s3);
    variable d : bit_vector(s4 downto 0);
    variable l, r, res : bit_vector(s1 downto 0);
    variable negative : bit := y(s2);
  begin
    ror_p(a, p, c, d, l);
    rol_p(a, n, c, d, r);
    for i in 0 to s1 loop
      res(i) := (r(i) and negative) or (l(i) and not negative);
    end loop;
    return res;
  end "ror";
end signed;
)vhdl";

// Ends right after the body is opened, so that the common text can begin with its use clause and
// make the unsigned helpers visible to the functions that follow. The logic text supplies the
// closing line.
const char kSignedArithHead[] = R"vhdl(package signed_arith is
  function "+" (size : integer; a, b : bit_vector) return bit_vector;
  function "-" (size : integer; a, b : bit_vector) return bit_vector;
  function "*" (size : integer; a, b : bit_vector) return bit_vector;
  function "/" (size : integer; a, b : bit_vector) return bit_vector;
  function "rem" (size : integer; a, b : bit_vector) return bit_vector;
  function "mod" (size : integer; a, b : bit_vector) return bit_vector;
  function "abs" (size : integer; a : bit_vector) return bit_vector;
end signed_arith;

package body signed_arith is
)vhdl";

// Only sum and difference have macros here. The product, the divisions and abs still come from the
// common text, which works through std.unsigned_arith, so this package depends on that one despite
// its own macros.
const char kSignedArithAluHead[] = R"vhdl(package signed_arith_alu is
  attribute macro : string;
  attribute width : integer;
  procedure add_p (DataA, DataB : in bit_vector; Sum : out bit_vector);
  procedure sub_p (DataA, DataB : in bit_vector; Sum : out bit_vector);
  attribute macro of add_p : procedure is "_ADD_S";
  attribute macro of sub_p : procedure is "_SUB_S";
  function "+" (size : integer; a, b : bit_vector) return bit_vector;
  function "-" (size : integer; a, b : bit_vector) return bit_vector;
  function "*" (size : integer; a, b : bit_vector) return bit_vector;
  function "/" (size : integer; a, b : bit_vector) return bit_vector;
  function "rem" (size : integer; a, b : bit_vector) return bit_vector;
  function "mod" (size : integer; a, b : bit_vector) return bit_vector;
  function "abs" (size : integer; a : bit_vector) return bit_vector;
end signed_arith_alu;

package body signed_arith_alu is
)vhdl";

// Works on magnitudes and puts the sign back afterwards. For -7 and 3 the unsigned remainder is 1;
// "rem" gives it the dividend's sign, -1, and "mod" sees a nonzero value whose sign differs from
// the divisor's and adds 3, giving 2. The most negative word is its own negation, 1000 in four
// bits, but umul, udiv and urem read it without sign as 8, which is the right magnitude.
const char kSignedArithCommon[] = R"vhdl(  use std.unsigned_arith.all;

  -- The operands come sign-extended to one width (size + 1 bits).

  -- a negated where s is 1: (a xor s) + s.
  function negate_when (size : integer; a : bit_vector; s : bit) return bit_vector is
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable r : bit_vector(a'length - 1 downto 0);
    variable c : bit := s;
    variable t : bit;
  begin
    for i in 0 to a'length - 1 loop
      t := x(i) xor s;
      r(i) := t xor c;
      c := t and c;
    end loop;
    return r;
  end negate_when;

  function magnitude (size : integer; a : bit_vector) return bit_vector is
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable s : bit := x(a'length - 1);
  begin
    return negate_when(size, x, s);
  end magnitude;

  function "*" (size : integer; a, b : bit_vector) return bit_vector is
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable y : bit_vector(b'length - 1 downto 0) := b;
    variable mx : bit_vector(a'length - 1 downto 0) := magnitude(size, a);
    variable my : bit_vector(b'length - 1 downto 0) := magnitude(size, b);
    variable p : bit_vector(2 * a'length - 1 downto 0) := umul(size, mx, my);
  begin
    return negate_when(size, p, x(x'length - 1) xor y(y'length - 1));
  end "*";

  -- The quotient of the magnitudes, truncated toward zero.
  function "/" (size : integer; a, b : bit_vector) return bit_vector is
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable y : bit_vector(b'length - 1 downto 0) := b;
    variable mx : bit_vector(a'length - 1 downto 0) := magnitude(size, a);
    variable my : bit_vector(b'length - 1 downto 0) := magnitude(size, b);
    variable q : bit_vector(a'length - 1 downto 0) := udiv(size, mx, my);
  begin
    return negate_when(size, q, x(x'length - 1) xor y(y'length - 1));
  end "/";

  -- The remainder takes the dividend's sign.
  function "rem" (size : integer; a, b : bit_vector) return bit_vector is
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable y : bit_vector(b'length - 1 downto 0) := b;
    variable mx : bit_vector(a'length - 1 downto 0) := magnitude(size, a);
    variable my : bit_vector(b'length - 1 downto 0) := magnitude(size, b);
    variable r : bit_vector(a'length - 1 downto 0) := urem(size, mx, my);
  begin
    return negate_when(size, r, x(x'length - 1));
  end "rem";

  -- The modulus takes the divisor's sign: a nonzero remainder of the other
  -- sign gets the divisor added.
  function "mod" (size : integer; a, b : bit_vector) return bit_vector is
    variable nought : bit;
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable y : bit_vector(b'length - 1 downto 0) := b;
    variable mx : bit_vector(a'length - 1 downto 0) := magnitude(size, a);
    variable my : bit_vector(b'length - 1 downto 0) := magnitude(size, b);
    variable r : bit_vector(a'length - 1 downto 0) := urem(size, mx, my);
    variable s : bit_vector(a'length - 1 downto 0) := negate_when(size, r, x(x'length - 1));
    variable t : bit_vector(a'length downto 0) := add_carry(size, s, y, nought);
    variable nonzero : bit := nought;
    variable fix : bit;
    variable m : bit_vector(a'length - 1 downto 0);
  begin
    for i in 0 to a'length - 1 loop
      nonzero := nonzero or s(i);
    end loop;
    fix := nonzero and (s(s'length - 1) xor y(y'length - 1));
    for i in 0 to a'length - 1 loop
      m(i) := (t(i) and fix) or (s(i) and not fix);
    end loop;
    return m;
  end "mod";

  function "abs" (size : integer; a : bit_vector) return bit_vector is
  begin
    return magnitude(size, a);
  end "abs";
)vhdl";

// The extra top bit makes the result exact where the sum leaves the operands' range. For -4 + -1
// in three bits, 100 + 111 gives 011 with carry 1; carry xor 1 xor 1 is 1, and 1011 is -5. In the
// difference y already holds the complement of b, so its top bit is the sign bit that was really
// added.
const char kSignedArithLogic[] = R"vhdl(
  -- Bit size + 1 is the carry out xor the operands' sign bits: the sign
  -- of the exact sum.
  function "+" (size : integer; a, b : bit_vector) return bit_vector is
    variable nought : bit;
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable y : bit_vector(b'length - 1 downto 0) := b;
    variable s : bit_vector(a'length downto 0) := add_carry(size, x, y, nought);
  begin
    s(a'length) := s(a'length) xor x(x'length - 1) xor y(y'length - 1);
    return s;
  end "+";

  function "-" (size : integer; a, b : bit_vector) return bit_vector is
    variable nought : bit;
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable y : bit_vector(b'length - 1 downto 0) := not b;
    variable s : bit_vector(a'length downto 0) := add_carry(size, x, y, (not nought));
  begin
    s(a'length) := s(a'length) xor x(x'length - 1) xor y(y'length - 1);
    return s;
  end "-";
end signed_arith;
)vhdl";

// Macro bodies for sum and difference plus the closing line of the body. The other operators must
// not appear here, since the common text placed before it already defines them.
const char kSignedArithMacros[] = R"vhdl(
  procedure add_p (DataA, DataB : in bit_vector; Sum : out bit_vector) is
  begin
    null;
  end add_p;
  procedure sub_p (DataA, DataB : in bit_vector; Sum : out bit_vector) is
  begin
    null;
  end sub_p;

  function "+" (size : integer; a, b : bit_vector) return bit_vector is
    variable s : bit_vector(a'length downto 0);
  begin
    add_p(a, b, s);
    return s;
  end "+";

  function "-" (size : integer; a, b : bit_vector) return bit_vector is
    variable s : bit_vector(a'length downto 0);
  begin
    sub_p(a, b, s);
    return s;
  end "-";
end signed_arith_alu;
)vhdl";

// The orderings share one scan: 0010 < 0100 meets bit 2 first, which is clear in a, so the result
// is true. With in_b set an equal pair also counts, which gives "<=", and ">" is "<" with the
// operands exchanged. Two codes without a set bit share none, so they compare as unequal. In
// array_index the data moves down one element per index bit, so with index 0100 the third element
// stands in the low bits when the 1 is met.
const char kOneHot[] = R"vhdl(package one_hot is
  function "=" (size : integer; a, b : bit_vector) return boolean;
  function "/=" (size : integer; a, b : bit_vector) return boolean;
  function "<=" (size : integer; a, b : bit_vector) return boolean;
  function ">=" (size : integer; a, b : bit_vector) return boolean;
  function ">" (size : integer; a, b : bit_vector) return boolean;
  function "<" (size : integer; a, b : bit_vector) return boolean;
  function array_index (a_index, a_ele, wid : integer; a : bit_vector; b : bit_vector) return bit_vector;
end one_hot;

package body one_hot is
  -- Equal codes share their one bit.
  function same (size : integer; a, b : bit_vector) return bit is
    variable nought : bit;
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable y : bit_vector(b'length - 1 downto 0) := b;
    variable r : bit := nought;
  begin
    for i in 0 to size loop
      exit when i >= x'length or i >= y'length;
      r := r or (x(i) and y(i));
    end loop;
    return r;
  end same;

  -- Scans from the top and decides at the first bit set in either code:
  -- which says whether that bit is set in a (wanted 1) or not (wanted 0)
  -- and in b.
  function scan (size : integer; a, b : bit_vector; in_a, in_b : bit) return bit is
    variable nought : bit;
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable y : bit_vector(b'length - 1 downto 0) := b;
    variable found, r, hit : bit := nought;
  begin
    for i in size downto 0 loop
      next when i >= x'length or i >= y'length;
      hit := (x(i) or y(i)) and not found;
      r := r or (hit and ((in_a and x(i)) or (in_b and y(i)) or
                          (not in_a and not in_b and not x(i))));
      found := found or x(i) or y(i);
    end loop;
    return r;
  end scan;

  function "=" (size : integer; a, b : bit_vector) return boolean is
    variable nought : bit;
  begin
    return same(size, a, b) = (not nought);
  end "=";
  function "/=" (size : integer; a, b : bit_vector) return boolean is
    variable nought : bit;
  begin
    return same(size, a, b) = nought;
  end "/=";
  function "<=" (size : integer; a, b : bit_vector) return boolean is
    variable nought : bit;
  begin
    return scan(size, a, b, nought, (not nought)) = (not nought);
  end "<=";
  function ">=" (size : integer; a, b : bit_vector) return boolean is
    variable nought : bit;
  begin
    return scan(size, a, b, (not nought), nought) = (not nought);
  end ">=";
  function "<" (size : integer; a, b : bit_vector) return boolean is
    variable nought : bit;
  begin
    return scan(size, a, b, nought, nought) = (not nought);
  end "<";
  function ">" (size : integer; a, b : bit_vector) return boolean is
    variable nought : bit;
  begin
    return scan(size, b, a, nought, nought) = (not nought);
  end ">";

  -- Steps through the index bits from 0; the slice at the 1 bit is the
  -- result (in the low a_ele + 1 bits, which the caller keeps), the data
  -- moving down one slice per step.
  function array_index (a_index, a_ele, wid : integer; a : bit_vector; b : bit_vector) return bit_vector is
    variable nought : bit;
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable y : bit_vector(b'length - 1 downto 0) := b;
    variable r : bit_vector(a'length - 1 downto 0);
  begin
    for i in 0 to b'length - 1 loop
      for k in 0 to a_ele loop
        exit when k >= a'length;
        r(k) := r(k) or (x(k) and y(i));
      end loop;
      for k in 0 to a'length - 1 loop
        exit when k + a_ele + 1 >= a'length;
        x(k) := x(k + a_ele + 1);
      end loop;
      for k in 0 to a'length - 1 loop
        next when k + a_ele + 1 < a'length;
        x(k) := nought;
      end loop;
    end loop;
    return r;
  end array_index;
end one_hot;
)vhdl";

// Each package is a list of texts ending with an empty one; the arithmetic
// packages share the texts of their common functions.
const char* const kUnsignedLines[] = {kUnsigned, ""};
// The order matters because the texts are joined as they stand: the head opens the body, the
// common part fills it and the last part closes it.
const char* const kUnsignedArithLines[] = {kUnsignedArithHead, kUnsignedArithCommon, kUnsignedArithLogic, ""};
const char* const kUnsignedArithAluLines[] = {kUnsignedArithAluHead, kUnsignedArithCommon, kUnsignedArithMacros, ""};
const char* const kSignedLines[] = {kSigned, ""};
// The signed pair is built like the unsigned one, with one common text between two different heads
// and endings, so a change to the common text reaches both packages.
const char* const kSignedArithLines[] = {kSignedArithHead, kSignedArithCommon, kSignedArithLogic, ""};
const char* const kSignedArithAluLines[] = {kSignedArithAluHead, kSignedArithCommon, kSignedArithMacros, ""};
const char* const kOneHotLines[] = {kOneHot, ""};

// ---- Cache and loading ----------------------------------------------------------

constexpr const char* kNames[PKG_COUNT] = {"unsigned", "unsigned_arith", "unsigned_arith_alu", "signed",
                                           "signed_arith", "signed_arith_alu", "one_hot"};
// Indexed by the same package number as kNames and kDependency. A new package needs an entry at
// the same position in the three tables, or a name would be loaded with another package's text.
const char* const* const kLines[PKG_COUNT] = {kUnsignedLines,   kUnsignedArithLines,    kUnsignedArithAluLines,
                                              kSignedLines,     kSignedArithLines,      kSignedArithAluLines,
                                              kOneHotLines};
// What each package uses, analysed first.
constexpr int32_t kDependency[PKG_COUNT] = {PKG_NONE, PKG_NONE, PKG_NONE, PKG_UNSIGNED,
                                            PKG_UNSIGNED_ARITH, PKG_UNSIGNED_ARITH, PKG_NONE};

// The scope of each analysed package, null until its first successful load.
// load_predefined_package fills the entry through a reference, and later requests are answered
// from here without another analysis.
scope_table* g_cache[PKG_COUNT];
// Counts how often predefined_package went past the cache and began a load. It is raised before
// the analysis starts and is reset together with the cache.
int32_t g_loads[PKG_COUNT];
// Off until set_mux_inference turns it on. The setting is held here for callers to query; the
// operator lowering below does not look at it.
bool g_mux_inference;
// Tells that an operator by a constant was replaced without necessarily making a package call.
// take_place and power_of_two_node set it, and the vector entry point clears it before its walk.
bool g_changed;

// The scope stack, the current library and the built-in mode as they were,
// put back also when the analysis ends the run.
class front_state_kept {
 public:
  front_state_kept() : s_(vhdl_state()) {
    level_ = s_.scope_level;
    // Saves the slots from 0 to the current level, with a second bound so that a level beyond the
    // array cannot write past it. The loop in the destructor uses the same bounds, so it reads
    // back just the slots that were stored.
    for (int32_t k = 0; k <= level_ && k < SCOPE_STACK_LEVELS; ++k) slots_[std::size_t(k)] = s_.scope_slots[k];
    library_ = s_.current_library;
    visible_ = s_.library_visible;
    builtin_mode_ = s_.builtin_mode;
    builtin_position_ = s_.builtin_position;
    builtin_file_ = s_.builtin_file;
    builtin_line_ = s_.builtin_line;
  }
  // Runs on the normal way out and also while an exception passes through, so an analysis that
  // fails inside load_predefined_package still leaves the caller's scopes and library in place.
  ~front_state_kept() {
    s_.scope_level = level_;
    for (int32_t k = 0; k <= level_ && k < SCOPE_STACK_LEVELS; ++k) s_.scope_slots[k] = slots_[std::size_t(k)];
    s_.current_library = library_;
    s_.library_visible = visible_;
    s_.builtin_mode = builtin_mode_;
    s_.builtin_position = builtin_position_;
    s_.builtin_file = builtin_file_;
    s_.builtin_line = builtin_line_;
  }
  // Copying is ruled out because a second object would write the saved values back once more,
  // perhaps after the state has moved on.
  front_state_kept(const front_state_kept&) = delete;
  front_state_kept& operator=(const front_state_kept&) = delete;

 private:
  // A reference, not a copy: the destructor has to write into the very state that the constructor
  // read.
  vhdl_front_state& s_;
  int32_t level_;
  std::array<scope_table*, SCOPE_STACK_LEVELS> slots_{};
  vhdl_symbol* library_;
  visible_cell* visible_;
  int32_t builtin_mode_, builtin_position_, builtin_line_;
  const char* builtin_file_;
};

// Looks for "std" in the table at scope level 1, where the libraries are entered. A missing table,
// a missing name and a symbol of another kind all give null, which load_predefined_package reports
// as an internal error.
vhdl_symbol* std_library() {
  scope_table* libraries = vhdl_state().scope_slots[1];
  vhdl_symbol* s = libraries ? symtab_lookup(libraries, "std", false) : nullptr;
  return s && s->kind == SK_LIBRARY ? s : nullptr;
}

}  // namespace

const char* operator_package_name(int32_t package) {
  return package >= 0 && package < PKG_COUNT ? kNames[package] : "";
}

// A number outside the range gets a list that holds just the terminator, so a caller can loop over
// the result without testing it first.
const char* const* operator_package_lines(int32_t package) {
  static const char* const kEmpty[] = {""};
  return package >= 0 && package < PKG_COUNT ? kLines[package] : kEmpty;
}

// Joins the texts of a list into one source. It stops at the empty terminator or at a null entry,
// and a null list gives an empty string.
std::string operator_package_source(const char* const* lines) {
  std::string text;
  for (; lines && *lines && **lines; ++lines) {
    for (const char* c = *lines; *c; ++c) {
      // A backslash followed by the letter n becomes a real line break, so the four characters a,
      // backslash, n, b come out as three. Looking at c[1] stays inside the text, because the last
      // character is followed by the terminating zero.
      if (c[0] == '\\' && c[1] == 'n') {
        text += '\n';
        ++c;
      } else {
        text += *c;
      }
    }
  }
  return text;
}

std::string operator_package_source(int32_t package) { return operator_package_source(operator_package_lines(package)); }

// Analyses a text as a package of library std and stores its scope in cell. A filled cell is
// returned at once, so repeated calls cost nothing and name and lines are then ignored. The caller
// keeps the cell, which lets packages outside the table here be loaded in the same way.
scope_table* load_predefined_package(scope_table*& cell, const char* name, const char* const* lines) {
  if (cell) return cell;
  vhdl_front_state& s = vhdl_state();
  vhdl_symbol* library = std_library();
  if (!library) msg_internal_error("Error: cant find predefined operations", nullptr);
  std::string text = operator_package_source(lines);
  vhdl_symbol* package = nullptr;
  {
    // From here to the closing brace the front end works in a borrowed state. The object must be
    // made before the assignments below, or the values it puts back would be the changed ones.
    front_state_kept kept;
    // Analysis may be asked for in the middle of a design unit, with its scopes still open. Going
    // back to level 1 analyses the package at library level, not inside the scopes of the tree
    // that is being rewritten.
    s.scope_level = 1;
    s.current_library = library;
    s.builtin_mode = 1;
    s.builtin_position = 1;
    s.builtin_file = name;
    s.builtin_line = 0;
    library_load_text(name, text.data(), text.size(), nullptr, nullptr);
    package = library->library.units ? symtab_lookup(library->library.units, name, false) : nullptr;
  }
  // The three conditions cover an analysis that declared nothing, a name that belongs to something
  // else and a package without a scope. The lines after it use the package without another test,
  // so they rely on this call not returning.
  if (!package || package->kind != SK_PACKAGE || !package->package.scope)
    msg_internal_error("Error: cant find predefined operations", nullptr);
  package->package.used = 0;
  // Stored last, so a load that ends in an error leaves the cell empty and not half valid.
  cell = package->package.scope;
  return cell;
}

// Gives the scope of a package, analysing it on the first request. Null is returned for a number
// outside the table, which covers callers that pass on a choice of no package only if PKG_NONE
// lies outside it too, so test the result.
scope_table* predefined_package(int32_t package) {
  if (package < 0 || package >= PKG_COUNT) return nullptr;
  if (g_cache[package]) return g_cache[package];
  // The dependency comes first because the package's body names it in a use clause. Asking for
  // PKG_SIGNED_ARITH, for instance, loads PKG_UNSIGNED_ARITH before it. A dependency that is
  // cached already returns at once and is not counted again.
  if (kDependency[package] != PKG_NONE) predefined_package(kDependency[package]);
  ++g_loads[package];
  return load_predefined_package(g_cache[package], kNames[package], kLines[package]);
}

int32_t predefined_package_loads(int32_t package) {
  return package >= 0 && package < PKG_COUNT ? g_loads[package] : 0;
}

// Empties the cache and the counts, so that the next request analyses the text again. The scopes
// are not freed here, and calls built earlier keep pointing at the old function symbols.
void forget_predefined_packages() {
  for (int32_t k = 0; k < PKG_COUNT; ++k) {
    g_cache[k] = nullptr;
    g_loads[k] = 0;
  }
}

void set_mux_inference(int32_t on) { g_mux_inference = on != 0; }
bool mux_inference() { return g_mux_inference; }

// ---- The choice ------------------------------------------------------------------

namespace {

// A range test, which holds as long as the six shift and rotate keywords stay next to each other
// in the enumeration, from KW_SLL to KW_ROR.
bool is_shift(vhdl_kind k) { return k >= KW_SLL && k <= KW_ROR; }
bool is_ordering(vhdl_kind k) { return k == TK_LT || k == TK_LE || k == TK_GT || k == TK_GE; }
bool is_comparison(vhdl_kind k) { return is_ordering(k) || k == TK_EQ || k == TK_NE; }
bool is_division(vhdl_kind k) { return k == TK_SLASH || k == NK_MOD || k == NK_REM; }
// Covers the operators with two operands only. Negation and abs keep their operand elsewhere in
// the node and are recognised by is_unary.
bool is_arithmetic(vhdl_kind k) {
  return k == TK_PLUS || k == TK_MINUS || k == TK_STAR || is_division(k) || k == TK_POWER;
}

// The operator's name as the packages declare it.
const char* operator_name(vhdl_kind k) {
  // These strings are looked up in the package scopes, so they must match the declarations in the
  // texts above. Negation is found as the plain function MINUS, since "-" there takes two
  // operands. "**" has a name for messages but no function in the packages, and other kinds give
  // an empty name.
  switch (k) {
    case TK_PLUS: return "+";
    case TK_MINUS: return "-";
    case TK_STAR: return "*";
    case TK_SLASH: return "/";
    case TK_POWER: return "**";
    case NK_MOD: return "mod";
    case NK_REM: return "rem";
    case NK_ABS: return "abs";
    case NK_MINUS: return "MINUS";
    case TK_EQ: return "=";
    case TK_NE: return "/=";
    case TK_LT: return "<";
    case TK_LE: return "<=";
    case TK_GT: return ">";
    case TK_GE: return ">=";
    case KW_SLL: return "sll";
    case KW_SRL: return "srl";
    case KW_SLA: return "sla";
    case KW_SRA: return "sra";
    case KW_ROL: return "rol";
    case KW_ROR: return "ror";
    case NK_ARRAY_INDEX: return "array_index";
    default: return "";
  }
}

}  // namespace

// Picks a package from the operator, the operand class and what is constant. The tests run from
// special to general: a class that has no function of its own for an operator falls through to the
// unsigned choices further down. The result may name no package, and the caller has to check for
// that.
operator_choice choose_operator_function(vhdl_kind op, operand_class operands, bool left_constant,
                                         bool right_constant, bool left_one, bool right_one, bool signed_amount) {
  const char* name = operator_name(op);
  bool any_constant = left_constant || right_constant;
  // A shift looks at the signedness of its amount alone, because a negative amount reverses the
  // direction; whether the shifted word is signed plays no part.
  if (is_shift(op)) return {signed_amount ? PKG_SIGNED : PKG_UNSIGNED, name};
  if (operands == OPERANDS_ONE_HOT) {
    // The one-hot package has comparisons and indexing. Another operator on one-hot operands goes
    // on to the unsigned rules below.
    if (is_comparison(op) || op == NK_ARRAY_INDEX) return {PKG_ONE_HOT, name};
  }
  if (operands == OPERANDS_SIGNED) {
    // With a constant operand the bit-level package is taken, whose gates can be simplified around
    // the known bits; with two variable operands the package with macros is taken.
    if (op == TK_PLUS || op == TK_MINUS || op == TK_STAR || is_division(op))
      return {any_constant ? PKG_SIGNED_ARITH : PKG_SIGNED_ARITH_ALU, name};
    if (op == NK_ABS) return {PKG_SIGNED_ARITH, name};
    // Signed "=" and "/=" are not caught here and end in the unsigned package, which is right
    // because two's complement words of one width are equal exactly when their bits are.
    if (is_ordering(op)) return {PKG_SIGNED, name};
  }
  if (op == TK_STAR || is_division(op) || op == NK_ABS)
    return {any_constant ? PKG_UNSIGNED_ARITH : PKG_UNSIGNED_ARITH_ALU, name};
  // Traced through the condition below: a + 3 has a constant other than 1 and takes the bit-level
  // package, while a + 1, 1 + a and a - 1 take the macro package. 1 - a is bit-level in spite of
  // its 1, since a constant on the left of a difference makes no counter.
  if (op == TK_PLUS || op == TK_MINUS) {
    // Adding or subtracting the constant 1 keeps the macro form (counters).
    bool logic = (left_constant && (op == TK_MINUS || !left_one)) || (right_constant && !right_one);
    return {logic ? PKG_UNSIGNED_ARITH : PKG_UNSIGNED_ARITH_ALU, name};
  }
  if (is_comparison(op)) return {PKG_UNSIGNED, name};
  if (op == NK_MINUS) return {PKG_UNSIGNED_ARITH, name};
  if (op == NK_ARRAY_INDEX) return {PKG_UNSIGNED, name};
  // Reached by "**" and by kinds that are no operators; complex_operator_function turns this
  // result into an internal error.
  return {PKG_NONE, name};
}

// ---- Rewriting operator nodes -----------------------------------------------------

namespace {

// Nodes of these kinds hold their operand in unary.operand instead of op.left and op.right, so
// code that takes operands out of a node has to ask this first.
bool is_unary(vhdl_kind k) { return k == NK_MINUS || k == NK_ABS; }

// What one lowering walk has learnt of its operands: an untyped operator
// takes its left operand's type, so a long operand chain would otherwise be
// walked down again at every operator. Nodes are forgotten before they are
// freed.
struct operand_memo {
  std::unordered_map<const syntax_node*, vhdl_symbol*> types;
  std::unordered_map<const syntax_node*, bool> reads;
  // The keys are node addresses. An entry left behind after its node is freed could be found again
  // for a new node at the same address and give it a wrong type.
  void forget(const syntax_node* x) {
    types.erase(x);
    reads.erase(x);
  }
};
// Set by lowering::list for the length of a walk and null at other times. With no memo,
// operand_type and reads compute their answers afresh.
operand_memo* g_memo = nullptr;

// Goes down the left operands until it meets a remembered node or one whose type is its own, then
// records that type for the whole path. In ((a + b) + c) + d the walk handles the inner sums
// first, so each outer sum finds its left operand after one step and a long chain costs linear
// time.
vhdl_symbol* operand_type(const syntax_node* x) {
  if (!g_memo) return type_symbol(x);
  std::vector<const syntax_node*> path;
  vhdl_symbol* t = nullptr;
  for (;;) {
    if (auto hit = g_memo->types.find(x); hit != g_memo->types.end()) {
      t = hit->second;
      break;
    }
    path.push_back(x);
    if (!type_is_left_operands(x) || !x->op.left) {
      t = type_symbol(x);
      break;
    }
    x = x->op.left;
  }
  for (const syntax_node* p : path) g_memo->types[p] = t;
  return t;
}

// A null operand, a missing type and a width of 0 or less all count as 1, so the high indexes
// derived as width minus 1 do not become negative.
int32_t operand_width(const syntax_node* x) {
  vhdl_symbol* t = x ? operand_type(x) : nullptr;
  int32_t w = t ? width_type(t) : 0;
  return w > 0 ? w : 1;
}

bool is_signed_type(const syntax_node* x) {
  vhdl_symbol* t = x ? operand_type(x) : nullptr;
  return t && width_twos_comp(t);
}

bool is_one_hot_type(const syntax_node* x) {
  vhdl_symbol* t = x ? operand_type(x) : nullptr;
  return t && width_is_one_hot(t);
}

// The codes of an enumeration's positions lo to hi, or none when one is
// not a plain number (metalogic, or wider than a word).
std::vector<int64_t> enum_codes(vhdl_symbol* type, int32_t lo, int32_t hi) {
  std::vector<int64_t> codes;
  for (int32_t p = lo; p <= hi; ++p) {
    // The position is made a typed constant first and then translated to its code. The code is a
    // node of its own and is released below on both outcomes.
    syntax_node* code = width_get_enum_enc(type, typed_constant(p, type, nullptr));
    bool plain = code && code->kind == NK_CONSTANT && !code->bits && !code->constant.special;
    // The detour through an unsigned word keeps a 32-bit code whose top bit is set positive in the
    // 64-bit result, so it can serve as an index.
    if (plain) codes.push_back(uint32_t(code->constant.value));
    node_release(code);
    // A single unusable code drops the whole list, so callers read an empty result as having no
    // codes to work with.
    if (!plain) return {};
  }
  return codes;
}

// A constant array's elements placed at their index's codes (the element
// of position k from the lowest at codes[k]; codes no literal has hold
// 0s), or nil for an array that is not constant.
syntax_node* entries_by_code(const syntax_node* array, const std::vector<int64_t>& codes, int32_t ew,
                             int32_t code_bits, const source_position* at) {
  // Splits a copy of the array into single bits and joins them again in code order. With one-bit
  // elements, codes 0 and 2 and two code bits, the result holds element 0, a 0, element 1 and a 0
  // from the lowest bit up. The array passed in stays the caller's and is left unchanged.
  std::vector<syntax_node*> bits;
  for (syntax_node* b = bitblast(node_dup(array)); b;) {
    // The bits hang together through their bits links. Each is cut loose before it is stored, so
    // that it can be copied and released alone without taking the rest along.
    syntax_node* rest = b->bits;
    b->bits = nullptr;
    bits.push_back(b);
    b = rest;
  }
  std::vector<int32_t> element_at(std::size_t(1) << code_bits, -1);
  // The number of bits has to match the elements exactly and each must be a constant. Otherwise
  // the function gives up, and the caller leaves the index expression as it is.
  bool ok = bits.size() == codes.size() * std::size_t(ew);
  for (const syntax_node* b : bits) ok = ok && b->kind == NK_CONSTANT;
  for (std::size_t k = 0; ok && k < codes.size(); ++k) {
    // A code that does not fit in code_bits would fall outside the table, so it makes the whole
    // placement fail.
    ok = codes[k] < int64_t(element_at.size());
    if (ok) element_at[std::size_t(codes[k])] = int32_t(k);
  }
  syntax_node* chain = nullptr;
  syntax_node** tail = &chain;
  // The value of ok cannot change any more once this loop starts, so a nil result never leaves a
  // partly built chain behind.
  for (std::size_t c = 0; ok && c < element_at.size(); ++c)
    for (int32_t i = 0; i < ew; ++i) {
      int32_t k = element_at[c];
      *tail = k < 0 ? bit_constant(0, nullptr) : node_dup(bits[std::size_t(k) * std::size_t(ew) + std::size_t(i)]);
      (*tail)->file_name = at->file_name;
      (*tail)->line = at->line;
      tail = &(*tail)->bits;
    }
  for (syntax_node* b : bits) node_release(b);
  return ok ? bitpack(chain) : nullptr;
}

// One word of value 1, also through a type conversion or an extension.
bool is_plain_one(const syntax_node* x) {
  // The two node kinds keep their value in different places: a conversion in op.right, an
  // extension in op.left, whose op.right is the width. For a value of several chained nodes the
  // first must be 1 and the others 0.
  while (x && (x->kind == NK_CONVERSION || x->kind == NK_ZXT || x->kind == NK_SXT))
    x = x->kind == NK_CONVERSION ? x->op.right : x->op.left;
  if (!x || x->kind != NK_CONSTANT || x->constant.special) return false;
  for (const syntax_node* b = x->bits; b; b = b->bits)
    if (b->kind != NK_CONSTANT || b->constant.value != 0) return false;
  return x->constant.value == 1;
}

// The constant 1: a literal, or a static operand whose value is 1 (the
// operands come in value order).
bool is_constant_one(syntax_node* x) {
  // The cheap test on the node itself comes first. Only a static expression that is not a literal
  // 1 is evaluated, and the value made for it is disposed of again.
  if (is_plain_one(x)) return true;
  if (!x || !is_static_expr_quiet(x)) return false;
  syntax_node* value = eval_static_value(x, false);
  bool one = is_plain_one(value);
  node_dispose(value);
  return one;
}

bool is_array_operand(const syntax_node* x) {
  vhdl_symbol* t = x ? operand_type(x) : nullptr;
  return t && type_is_array(t);
}

// The bits of an array operand when its length is known: a constrained
// type's width, else a literal's own bits (0 when neither).
int32_t known_width(const syntax_node* x) {
  // A result of 0 means that the length is unknown, not that the array is empty. Callers must test
  // for it before they compare lengths.
  vhdl_symbol* t = x ? operand_type(x) : nullptr;
  if (!t || !type_is_array(t)) return 0;
  const vhdl_symbol* root = t;
  while (root->array.base && root->array.base != root) root = root->array.base;
  // The type counts as constrained when its index differs from that of its root type. The
  // comparison is by pointer: an open subtype still shares the root's index object. The general
  // aggregate type has no length of its own and is left to the literal test below.
  if (t != array_aggregate_type() && t->array.index != root->array.index) return std::max(width_type(t), 0);
  while (x && !x->next && (x->kind == NK_QUALIFIED || (x->kind == TK_ARROW && !x->op.left))) x = x->op.right;
  return x && x->kind == NK_CONSTANT ? chain_bits(x, nullptr, 0, nullptr, nullptr) : 0;
}

// The widths of two array operands whose lengths are known.
bool array_widths(const syntax_node* left, const syntax_node* right, int32_t& wl, int32_t& wr) {
  // Both widths are written in either case, with 0 for an unknown one, and the result is true only
  // when both are known. A missing right operand therefore gives false.
  wl = known_width(left);
  wr = right ? known_width(right) : 0;
  return wl > 0 && wr > 0;
}

}  // namespace

namespace {

// An operand of an ascending array type reaches the package function
// reversed (left element highest) and typed as the descending array of its
// length, so that the function's copies of it are not reversed again.
syntax_node* descending(syntax_node* x) {
  // Leaves operands that are no arrays, or that descend already, as they are. A changed operand
  // may come back as another node, so callers must store the result in place of the one they
  // passed.
  vhdl_symbol* t = type_symbol(x);
  if (!t || (t->kind != SK_TYPE && t->kind != SK_SUBTYPE) || !type_is_array(t) || !type_is_ascending_array(t))
    return x;
  vhdl_symbol* element = type_element(t);
  // An operand of an open type (a qualified literal) has its own length.
  int32_t element_width = std::max(element ? width_type(element) : 1, 1);
  // The length counts elements, not bits: eight bits of two-bit elements make a length of 4 and
  // the new range 3 downto 0. When the length is unknown no such type can be formed and the
  // operand stays.
  int32_t length = known_width(x) / element_width;
  if (length <= 0) return x;
  vhdl_front_state& f = vhdl_state();
  // The new type needs a table to be entered in. Temporaries are kept apart from the user's
  // scopes, in a table made when it is first needed, which is popped again even if making the type
  // throws.
  if (!f.temporaries) f.temporaries = symtab_new_registered();
  scope_push_table(f.temporaries);
  vhdl_symbol* down = nullptr;
  try {
    down = make_constrained_array(length - 1, KW_DOWNTO, 0, x, type_base(t) ? type_base(t) : t, element, nullptr);
  } catch (...) {
    scope_pop();
    throw;
  }
  scope_pop();
  if (x->kind == TK_AMPERSAND) {  // its elements are joined in value order already
    // The node stays but its type changes, so what the memo holds about it has to go first.
    if (g_memo) g_memo->forget(x);
    x->op.resolved = down;
    return x;
  }
  // A qualified or parenthesised literal that is read in order already
  // (the statement pass reverses ascending literals) is that reversal.
  syntax_node** inner = &x;
  // Looks through qualifications and parentheses for the value itself, stopping at a node that
  // belongs to a list. inner points at the link and not at the node, so the value can be taken out
  // below.
  while (!(*inner)->next && ((*inner)->kind == NK_QUALIFIED || ((*inner)->kind == TK_ARROW && !(*inner)->op.left)) &&
         (*inner)->op.right)
    inner = &(*inner)->op.right;
  if (inner != &x && (*inner)->kind == NK_REVERSE) {
    syntax_node* r = *inner;
    *inner = nullptr;
    // The wrappers around the reversal are released at once, not at the end of the walk, so the
    // memo must forget the outer one before its address becomes free.
    if (g_memo) g_memo->forget(x);
    node_release(x);
    x = r;
  }
  if (x->kind != NK_REVERSE) {  // not yet read in order
    syntax_node* r = node_new_at(NK_REVERSE, x);
    // Reversal works by whole elements: for elements of two bits this is 1, and the order of the
    // two bits within an element is kept.
    r->reverse.width_less_one = std::max(element ? width_type(element) : 1, 1) - 1;
    r->reverse.operand = x;
    x = r;
  }
  // Typing the reversal as descending tells later readers that its bits are in value order, so
  // descending called again on it returns it unchanged.
  x->reverse.resolved = down;
  return x;
}

}  // namespace

// Replaces an operator node by a call of its package function and returns the call, which takes
// over the node's links to the next node and to its bits. The node is freed at once and the
// operands pass to the call, so a caller must not use node afterwards. A forced value of 0 or more
// overrides the operand class read from the types, which matters when operands were retyped as
// plain bit vectors.
syntax_node* complex_operator_function(syntax_node* node, syntax_node* left, syntax_node* right,
                                       bool right_constant, bool left_constant, const source_position* at,
                                       int32_t forced) {
  vhdl_kind op = vhdl_kind(node->kind);
  bool signed_operands = is_signed_type(left) || is_signed_type(right);
  operand_class operands = forced >= 0                                      ? operand_class(forced)
                           : signed_operands                                 ? OPERANDS_SIGNED
                           : is_one_hot_type(left) || is_one_hot_type(right) ? OPERANDS_ONE_HOT
                                                                             : OPERANDS_UNSIGNED;
  operator_choice choice = choose_operator_function(op, operands, left_constant, right_constant,
                                                    is_constant_one(left), is_constant_one(right),
                                                    is_shift(op) && is_signed_type(right));
  std::string missing = std::string("No function defined for operator \"") + operator_name(op) + "\"";
  if (choice.package == PKG_NONE) msg_internal_error(missing.c_str(), at);
  scope_table* scope = predefined_package(choice.package);
  vhdl_symbol* function = scope ? symtab_lookup(scope, choice.function, false) : nullptr;
  if (!function || function->kind != SK_SUBPROGRAM) msg_internal_error(missing.c_str(), at);

  // Measured before descending may replace the operands below, so the sizes describe them as the
  // choice of function saw them.
  int32_t wl = operand_width(left), wr = right ? operand_width(right) : 0;
  std::vector<int32_t> sizes;
  if (is_shift(op)) {
    // The order follows the parameters s1 to s4 of the stored functions. An 8-bit word shifted by
    // a 3-bit amount gives 7, 2, 0, 2, and the signed package, which also takes s5 and s6, gets 2
    // and 2 in addition.
    sizes = {wl - 1, wr - 1, 0, wr - 1};
    if (choice.package == PKG_SIGNED) sizes.insert(sizes.end(), {wr - 1, wr - 1});
  } else {
    // One size serves both operands and is taken from the wider one: widths of 8 and 5 give 7.
    sizes = {std::max(wl, wr) - 1};
  }
  // A comparison returns boolean whatever its operands are; other operators keep the type that the
  // node had.
  vhdl_symbol* result = is_comparison(op) ? vhdl_state().boolean_type : type_symbol(node);
  left = descending(left);
  if (right) right = descending(right);

  syntax_node* call = node_new_at(NK_FCALL, node);
  call->call.callee = function;
  call->call.w8.symbol = result;
  call->call.w9.value = 1;
  node_list_appender arguments(call->call.arguments);
  // The sizes come before the operands because the package functions declare them first, and the
  // arguments carry no names that could put them right.
  for (int32_t size : sizes) arguments.add(int_constant(size, node));
  if (is_unary(op)) {
    // The operands are taken out of the node here and below because the node is disposed of at the
    // end; still attached, they would go with it while the call refers to them.
    node->unary.operand = nullptr;
  } else {
    node->op.left = nullptr;
    node->op.right = nullptr;
  }
  arguments.add(left);
  if (right) arguments.add(right);
  // Moves the node's place in its list to the call and then clears the link, so that disposing of
  // the node does not reach its neighbours. The bits link is moved for the same reason.
  call->next = node->next;
  node->next = nullptr;
  call->bits = node->bits;
  node->bits = nullptr;
  node_dispose(node);
  return call;
}

// Wraps the expression, which then belongs to the new node. The result type is not set here, so a
// caller that needs one fills in op.resolved.
syntax_node* build_sign_extension(syntax_node* expression, int32_t width) {
  syntax_node* n = node_new_at(NK_SXT, expression);
  n->op.left = expression;
  n->op.right = int_constant(width, expression);
  return n;
}

// Also serves to cut a value: with a width below the operand's the low bits remain. As with sign
// extension, the caller sets the result type.
syntax_node* build_zero_extension(syntax_node* expression, int32_t width) {
  syntax_node* n = node_new_at(NK_ZXT, expression);
  n->op.left = expression;
  n->op.right = int_constant(width, expression);
  return n;
}

// ---- The walk ------------------------------------------------------------------

namespace {

bool is_static(const syntax_node* x) { return x && is_static_expr_quiet(x); }

// The value of a one-word constant operand, or -1.
int64_t small_constant(const syntax_node* x) {
  while (x && x->kind == NK_CONVERSION) x = x->op.right;
  if (!x) return -1;
  // Here -1 stands for no usable value, so a real constant -1 looks the same. That does not
  // disturb by_constant, which acts on 0, 1 and powers of two and leaves other values to the
  // packages.
  if (x->kind == NK_CONSTANT) return x->constant.special || x->bits ? -1 : x->constant.value;
  if (!is_static_expr_quiet(x)) return -1;
  // A literal or an aggregate of constants: its value as one word.
  syntax_node* value = main_eval(const_cast<syntax_node*>(x), 0);
  int64_t v = value && value->kind == NK_CONSTANT && !value->constant.special && !value->bits && !value->next
                  ? value->constant.value : -1;
  node_release(value);
  return v;
}

// Declared ahead because by_power_of_two needs it before the definition further down.
vhdl_symbol* bit_vector_of(int32_t width, const source_position* at);

// k for a value 2^k (k >= 1), else -1.
int32_t power_of_two(int64_t v) {
  // v & (v - 1) clears the lowest set bit, so it is 0 just when one bit is set: 8 gives 3, while 6
  // & 5 is 4 and gives -1. The value 1 is refused as well, because its shift count would be 0 and
  // callers treat it separately.
  if (v < 2 || (v & (v - 1)) != 0) return -1;
  int32_t k = 0;
  while ((int64_t(1) << k) != v) ++k;
  return k;
}

// A node of the kind over the operands, typed.
syntax_node* typed_node(vhdl_kind kind, syntax_node* left, syntax_node* right, vhdl_symbol* type,
                        const syntax_node* at) {
  syntax_node* n = node_new_at(kind, at);
  n->op.left = left;
  n->op.right = right;
  n->op.resolved = type;
  return n;
}

// The node gets its result type straight away, which sets it apart from the two build functions
// above. Used with a smaller width, it cuts x to its low bits.
syntax_node* extended(vhdl_kind kind, syntax_node* x, int32_t width, vhdl_symbol* type) {
  return typed_node(kind, x, int_constant(width, x), type, x);
}

syntax_node* shifted(vhdl_kind kind, syntax_node* x, int32_t count, vhdl_symbol* type) {
  return typed_node(kind, x, int_constant(count, x), type, x);
}

// "*" by 2^k shifts left, "/" shifts right, "mod" and "rem" keep the low k
// bits: on vectors of `width` bits read without sign, the result typed.
syntax_node* by_power_of_two(vhdl_kind k, syntax_node* x, int32_t count, int32_t width, vhdl_symbol* type) {
  // The operand is widened before the left shift, so the bits moved up are not lost if width has
  // room for them. With 13 and a count of 2 the three lines give 52, 3 and 1; the last cuts 1101
  // to its low two bits and extends them again.
  if (k == TK_STAR) return shifted(NK_SL0, extended(NK_ZXT, x, width, type), count, type);
  if (k == TK_SLASH) return shifted(NK_SR0, x, count, type);
  return extended(NK_ZXT, extended(NK_ZXT, x, count, bit_vector_of(count, x)), width, type);
}

// Whether the value reads signals or variables (what the statement pass
// could not fold).
bool reads_signals(const syntax_node* x) {
  // Searches the expression for a name of a signal, signal parameter or variable. A named constant
  // does not count, so an expression may be free of signals without being a literal.
  return node_any(x, [](const syntax_node* n) {
    const vhdl_symbol* s = n->kind == NK_STATE ? n->name.symbol : nullptr;
    return s && (s->kind == SK_SIGNAL || s->kind == SK_SIGNAL_PARAMETER || s->kind == SK_VARIABLE);
  });
}

// reads_signals, remembered for operands outside lists.
bool reads(const syntax_node* x) {
  // An operand that is linked to a next node is examined anew and not remembered, as are operands
  // outside a walk. After an operator is replaced, operator_node enters the answer for the new
  // node itself.
  if (!g_memo || !x || x->next) return reads_signals(x);
  auto hit = g_memo->reads.find(x);
  if (hit != g_memo->reads.end()) return hit->second;
  bool r = reads_signals(x);
  g_memo->reads[x] = r;
  return r;
}

bool is_integer_operand(const syntax_node* x) {
  vhdl_symbol* t = x ? operand_type(x) : nullptr;
  return t && (t->kind == SK_TYPE || t->kind == SK_SUBTYPE) && type_is_integer(t);
}

// A bit_vector(width - 1 downto 0) among the temporaries.
vhdl_symbol* bit_vector_of(int32_t width, const source_position* at) {
  // A width of 8 gives the range 7 downto 0. The table of temporaries is pushed around the call so
  // that the type is entered there, and it is popped on the normal path and on an exception alike.
  vhdl_front_state& f = vhdl_state();
  if (!f.temporaries) f.temporaries = symtab_new_registered();
  scope_push_table(f.temporaries);
  vhdl_symbol* t = nullptr;
  try {
    t = make_constrained_array(width - 1, KW_DOWNTO, 0, at, f.bit_vector_type, type_element(f.bit_vector_type),
                               nullptr);
  } catch (...) {
    scope_pop();
    throw;
  }
  scope_pop();
  return t;
}

// An integer operand as the vector of its bits, extended to the width: by
// its sign bit when its range holds negative numbers.
// The value of a constant operand of one word.
bool signed_value(const syntax_node* x, int64_t& v) {
  while (x && x->kind == NK_CONVERSION) x = x->op.right;
  // Reports success apart from the value, so -1 can be told from a missing constant, unlike in
  // small_constant. v is left untouched when the result is false.
  if (!x || x->kind != NK_CONSTANT || x->constant.special || x->bits) return false;
  v = x->constant.value;
  return true;
}

syntax_node* integer_bits(syntax_node* x, int32_t width, bool signed_operation) {
  vhdl_symbol* t = type_symbol(x);
  int64_t v = 0;
  // A constant is judged by its own value and another operand by its type. Sign extension is used
  // only if the operation is signed too; index_node passes false, so an index is extended with 0
  // bits.
  bool negative = signed_value(x, v) ? v < 0 : t && width_twos_comp(t);
  syntax_node* n = signed_operation && negative ? build_sign_extension(x, width) : build_zero_extension(x, width);
  n->op.resolved = bit_vector_of(width, x);
  return n;
}

// The values an integer operand may take.
struct interval {
  // Both ends belong to the interval. They are kept in 64 bits so that sums and products of two
  // 32-bit values can be formed without overflow before they are clamped.
  int64_t low, high;
};

constexpr interval kIntegers{-(int64_t(1) << 31), (int64_t(1) << 31) - 1};

// Cuts a computed range to that of a 32-bit integer. A range that lies wholly outside collapses to
// the nearest end.
interval clamped(int64_t low, int64_t high) {
  return {std::clamp(low, kIntegers.low, kIntegers.high), std::clamp(high, kIntegers.low, kIntegers.high)};
}

// The smallest interval that contains both, including the gap between them if they do not touch.
interval join(interval a, interval b) { return {std::min(a.low, b.low), std::max(a.high, b.high)}; }

// The largest absolute value in the interval: 5 for -5 to 3, and 7 for 2 to 7. Negating the lowest
// integer is harmless in 64 bits.
int64_t magnitude_of(interval a) { return std::max(-a.low, a.high); }

// What an integer operation gives of operands in a and b (b unused for a
// negation or abs). Intermediate values are of the whole integer type, so
// the range comes from the operands, not from the subtype analysis gave.
interval result_range(vhdl_kind k, interval a, interval b) {
  switch (k) {
    case TK_PLUS: return clamped(a.low + b.low, a.high + b.high);
    // The ends cross over, since the smallest difference takes the largest subtrahend: 0 to 15
    // minus 0 to 15 gives -15 to 15.
    case TK_MINUS: return clamped(a.low - b.high, a.high - b.low);
    case TK_STAR: {
      // With signs involved the extremes may come from any pair of ends. For -2 to 3 times 4 to 5
      // the products are -8, -10, 12 and 15, so the range is -10 to 15.
      int64_t p[] = {a.low * b.low, a.low * b.high, a.high * b.low, a.high * b.high};
      return clamped(*std::min_element(p, p + 4), *std::max_element(p, p + 4));
    }
    case NK_MINUS: return clamped(-a.high, -a.low);
    case NK_ABS:
      // If 0 lies in the range it is the smallest result; otherwise the end nearer to 0 is. So -5
      // to -2 gives 2 to 5, and -5 to 3 gives 0 to 5.
      return clamped(a.low <= 0 && a.high >= 0 ? 0 : std::min(std::abs(a.low), std::abs(a.high)), magnitude_of(a));
    case TK_SLASH: {
      if (b.low == b.high && b.low != 0) {
        // For a fixed divisor the ends of the dividend give the ends of the quotient, in reverse
        // order for a negative divisor: -7 to 9 divided by -3 gives 2 and -3, which are sorted
        // below. C++ truncates toward zero, as the stored division does.
        int64_t x = a.low / b.low, y = a.high / b.low;
        return clamped(std::min(x, y), std::max(x, y));
      }
      // A varying divisor can make the quotient no larger than the dividend in magnitude. The two
      // flags then say which signs can occur: 0 to 10 divided by 1 to 3 has no negative case and
      // gives 0 to 10.
      int64_t m = magnitude_of(a);
      bool negative = (a.low < 0 && b.high > 0) || (a.high > 0 && b.low < 0);
      bool positive = (a.high > 0 && b.high > 0) || (a.low < 0 && b.low < 0);
      return clamped(negative ? -m : 0, positive ? m : 0);
    }
    case NK_REM: {
      // The dividend's sign, less than the divisor in magnitude.
      int64_t m = std::max<int64_t>(magnitude_of(b) - 1, 0);
      // For -7 to 9 and a divisor of 1 to 4, m is 3 and the range is -3 to 3. A dividend smaller
      // than that narrows it further: 0 to 2 stays 0 to 2.
      return {a.low < 0 ? std::max(a.low, -m) : 0, a.high > 0 ? std::min(a.high, m) : 0};
    }
    case NK_MOD: {
      // The divisor's sign.
      int64_t m = std::max<int64_t>(magnitude_of(b) - 1, 0);
      // Only the divisor matters here: one of 1 to 4 gives 0 to 3 even for a negative dividend.
      return {b.low < 0 ? -m : 0, b.high > 0 ? m : 0};
    }
    default: return kIntegers;
  }
}

// Bits that hold every value of r: two's complement when it has negative
// values.
int32_t bits_for(interval r) {
  // Starts at one bit and grows to 32 at most. 0 to 15 needs 4 bits and 0 to 16 needs 5; -8 to 7
  // needs 4 and -15 to 15 needs 5.
  int32_t w = 1;
  if (r.low < 0)
    while (w < 32 && (r.low < -(int64_t(1) << (w - 1)) || r.high > (int64_t(1) << (w - 1)) - 1)) ++w;
  else
    while (w < 32 && r.high >= (int64_t(1) << w)) ++w;
  return w;
}

// One walk over a tree. list drives it and calls operator_node for a node once its children are
// done; that method handles vector operators itself or passes integer and index nodes on,
// depending on the mode given to the constructor. Replaced nodes gather in garbage_ and live as
// long as the object, so an object serves a single walk and the tree must not refer to discarded
// nodes.
class lowering {
 public:
  explicit lowering(bool integers) : integers_(integers) {}
  lowering(const lowering&) = delete;
  lowering& operator=(const lowering&) = delete;
  ~lowering() {
    for (syntax_node* n : garbage_) node_dispose(n);
  }
  bool calls = false;

  // Children first, without recursion: long operand chains cost no
  // stack. A slot is visited again once what hangs below it is done.
  void list(syntax_node*& head) {
    struct memo_scope {
      // The memo that was current before is remembered and put back by the destructor, so leaving
      // the walk by an exception does not leave g_memo pointing into a destroyed object.
      operand_memo* kept = g_memo;
      explicit memo_scope(operand_memo* m) { g_memo = m; }
      ~memo_scope() { g_memo = kept; }
    } scope(&memo_);
    // Holds addresses of links instead of nodes, so that a replacement can be stored where the
    // parent or the list refers to it. The flag tells whether the children were pushed already.
    std::vector<std::pair<syntax_node**, bool>> stack;
    auto push_list = [&stack](syntax_node** l) {
      // The last element is pushed last and so handled first. This order is needed: the link to an
      // element lies inside its predecessor, which must still be part of the tree when the link is
      // rewritten.
      for (syntax_node** s = l; *s; s = &(*s)->next) stack.push_back({s, false});
    };
    push_list(&head);
    while (!stack.empty()) {
      syntax_node** slot = stack.back().first;
      // Second visit: what was pushed above this entry is finished, so operator_node sees operands
      // that are lowered already and may replace the node through its slot.
      if (stack.back().second) {
        stack.pop_back();
        operator_node(*slot);
        continue;
      }
      // Marked before the children are pushed, since pushing may move the stack's storage; slot
      // was copied above for the same reason.
      stack.back().second = true;
      syntax_node* n = *slot;
      if ((n->kind == TK_ASSIGN || n->kind == NK_REGISTER_STATEMENT || n->kind == NK_RETURN) && n->assign.target)
        targets_.push_back(n->assign.target);
      if (n->bits) push_list(&n->bits);
      if (n->kind == NK_FCALL) {
        // Of a call only the arguments are walked. A call made by this walk is not walked itself,
        // because it appears after its operands were done.
        push_list(&n->call.arguments);
        continue;
      }
      // Names, constants and types hold no operators to lower, so the walk ends at them.
      if (n->kind == NK_STATE || n->kind == NK_CONSTANT || n->kind == SK_TYPE) continue;
      const node_layout* layout = node_layout_of(vhdl_kind(n->kind));
      if (!layout) continue;
      // The layout table says which words of the node hold children, so this loop needs no case
      // for each kind. The cast gives the address of the word itself, which then serves as a slot.
      for (int w = 0; w < NODE_KIND_WORDS; ++w)
        if (layout->words[w] == word_role::child) push_list(reinterpret_cast<syntax_node**>(&n->raw[w]));
    }
  }

 private:
  // False for the walk over array operands, true for the one over integers, one-hot codes and
  // indexes. The two modes touch different operators, so both walks are needed to lower a tree in
  // full.
  bool integers_;

  // Assignment targets: an indexed target stays a name.
  std::vector<const syntax_node*> targets_;
  operand_memo memo_;
  // Nodes replaced during the walk are freed after it, so that no new node
  // takes the address of one the memo knows.
  std::vector<syntax_node*> garbage_;
  // Whether the last integer operator read signals (-1: not looked at).
  int32_t last_reads_ = -1;
  // The values each lowered integer operation may take.
  std::unordered_map<const syntax_node*, interval> ranges_;

  // Takes ownership until the walk ends. Callers first detach what lives on, such as the next link
  // and operands that were moved elsewhere, as disposal would take it along.
  void discard(syntax_node* n) { garbage_.push_back(n); }

  // A parenthesised operand (kept as an association without a formal) as
  // the value inside, so that it is read as that value.
  void unparenthesise(syntax_node*& slot) {
    // Loops for nested parentheses, so ((a)) becomes a. The value inside inherits the link to the
    // next node, and the emptied wrapper is discarded.
    while (slot && slot->kind == TK_ARROW && !slot->op.left && slot->op.right) {
      syntax_node* arrow = slot;
      slot = arrow->op.right;
      slot->next = arrow->next;
      arrow->op.right = nullptr;
      arrow->next = nullptr;
      discard(arrow);
    }
  }

  // A static operand as its value, when that is one word.
  syntax_node* folded(syntax_node* x) {
    int64_t v = 0;
    // Nothing is done for a missing operand, one in a list, one that is a constant already or one
    // that is not static. The same node then comes back, so the caller can store the result
    // without a test.
    if (!x || x->next || signed_value(x, v) || !is_static(x)) return x;
    syntax_node* value = main_eval(x, 0);
    if (!value || !is_simple_constant(value) || value->next) {
      node_release(value);
      return x;
    }
    // A value without a type takes that of the expression it replaces, since the range and
    // signedness tests that follow read the type.
    if (!value->constant.type) value->constant.type = type_symbol(x);
    memo_.reads[value] = false;
    discard(x);
    return value;
  }

  // The package call that replaces the operator node (which it frees).
  syntax_node* package_call(syntax_node* n, syntax_node* left, syntax_node* right, bool rc, bool lc,
                            int32_t forced = -1) {
    // complex_operator_function frees n at once instead of leaving it to garbage_, so the memo
    // entries have to go before the call.
    memo_.forget(n);
    return complex_operator_function(n, left, right, rc, lc, n, forced);
  }

  // Looks at one node whose children are finished and leaves it, replaces it through slot or
  // reports an error. In vector mode the steps build on each other: lengths are read first, then
  // operands are put in value order and brought to a common length, and only then are they tested
  // for being static.
  void operator_node(syntax_node*& slot) {
    syntax_node* n = slot;
    vhdl_kind k = vhdl_kind(n->kind);
    if (integers_ && (k == NK_ARRAY_INDEX || k == NK_1045) && !n->index.right && n->index.left &&
        reads(n->index.left) && std::find(targets_.begin(), targets_.end(), n) == targets_.end()) {
      // Reached in integer mode for a single index that reads signals. A node recorded as an
      // assignment target is kept out, because a call cannot be assigned to.
      index_node(slot);
      return;
    }
    if (k == NK_SXT || k == NK_ZXT) {
      // The width of an extension fixes the size of its result, so it has to be known here.
      if (n->op.right && !is_static(n->op.right)) msg_internal_error("Can only extend by constant", n);
      return;
    }
    bool unary = is_unary(k);
    if (!unary && !is_arithmetic(k) && !is_comparison(k) && !is_shift(k)) return;
    if (!unary) {
      unparenthesise(n->op.left);
      unparenthesise(n->op.right);
    }
    syntax_node* left = unary ? n->unary.operand : n->op.left;
    syntax_node* right = unary ? nullptr : n->op.right;
    if (integers_) {
      auto scalar = [](const syntax_node* x) { return is_integer_operand(x) || is_one_hot_type(x); };
      if (left && scalar(left) && (unary || scalar(right))) {
        // integer_node reports through last_reads_ whether the operands read signals. Clearing it
        // to -1 first tells a fresh answer from an old one; the answer is then entered for the new
        // node, which saves walking down the chain again at the next operator.
        last_reads_ = -1;
        integer_node(slot);
        // What replaces the operator reads what it read.
        if (last_reads_ >= 0 && !slot->next) memo_.reads[slot] = last_reads_ != 0;
      }
      // In integer mode an operator over other operands stays for the vector walk.
      return;
    }
    if (!left || !(is_array_operand(left) || (right && is_array_operand(right)))) return;
    // Lengths before the operands are put in value order (which retypes
    // literals of open types).
    int32_t wl = 0, wr = 0;
    bool widths = right && array_widths(left, right, wl, wr);
    if (widths && wl != wr && (k == TK_EQ || k == TK_NE)) {
      // Arrays of different lengths are never equal.
      syntax_node* c = boolean_constant(k == TK_NE, n);
      c->next = n->next;
      n->next = nullptr;
      slot = c;
      discard(n);
      return;
    }
    // The operands of a shift are not reordered here; complex_operator_function calls descending
    // when the shift becomes a call.
    if (!is_shift(k)) {
      // A one-element literal may stand folded to its element: a vector
      // of one element again.
      auto as_vector = [](syntax_node* x) {
        // Only a constant that has a type which is neither array nor integer counts as such an
        // element. It is extended to one bit under a vector type, so the code after this sees an
        // array on both sides.
        bool element = x->kind == NK_CONSTANT && type_symbol(x) && !is_array_operand(x) && !is_integer_operand(x);
        return element ? extended(NK_ZXT, x, 1, bit_vector_of(1, x)) : x;
      };
      // Every use below reads the operands in value order.
      left = descending(as_vector(left));
      if (unary) n->unary.operand = left;
      else n->op.left = left;
      if (right) right = n->op.right = descending(as_vector(right));
    }
    // Arrays of different lengths order from their left elements, the
    // shorter one first when it is a prefix: its value gets low 0 bits to
    // the other's length and the comparison turns to the one that sends a
    // prefix the right way.
    if (widths && wl != wr && is_ordering(k)) {
      bool left_short = wl < wr;
      int32_t w = std::max(wl, wr);
      syntax_node*& shorter = left_short ? n->op.left : n->op.right;
      // A reference into the node is used, so the lengthened operand lands on the right side by
      // itself. Multiplying by a power of two here means appending 0 bits: "10" against four bits
      // becomes 1000.
      shorter = by_power_of_two(TK_STAR, shorter, w - std::min(wl, wr), w, bit_vector_of(w, shorter));
      // "10" < "1000" must hold because a prefix comes first, yet both read 1000 after padding, so
      // "<" becomes "<=". With the short operand on the right, "1000" <= "10" must fail and "<="
      // becomes "<". Both the node's kind and k change, as the code below uses k.
      if (left_short && k == TK_LT) n->kind = k = TK_LE;
      if (left_short && k == TK_GE) n->kind = k = TK_GT;
      if (!left_short && k == TK_LE) n->kind = k = TK_LT;
      if (!left_short && k == TK_GT) n->kind = k = TK_GE;
      left = n->op.left;
      right = n->op.right;
    }
    // A sum or a difference runs over the left operand's length: the
    // right one is cut or extended to it.
    if ((k == TK_PLUS || k == TK_MINUS) && right && is_array_operand(right)) {
      int32_t wl = operand_width(left);
      if (operand_width(right) != wl) right = n->op.right = extended(NK_ZXT, right, wl, bit_vector_of(wl, right));
    }
    // Tested after the operands have taken their final form, since a padded or reversed operand is
    // a new node.
    bool lc = is_static(left), rc = right && is_static(right);
    if (k == TK_POWER) {
      // Powers are accepted when both operands are static; such a node is left in place without a
      // call.
      if (!lc || !rc) msg_error(0, 507, n);
      return;
    }
    if (is_shift(k)) {
      // A shift by a static amount is mere wiring and stays an operator; only a varying amount
      // needs a shifter from the package.
      if (!rc) replace(slot, lc, rc);
      return;
    }
    if ((k == TK_STAR || is_division(k)) && (rc || (k == TK_STAR && lc)) && !(lc && rc)) {
      // A product may have its constant on either side, a division only on the right. When
      // by_constant declines, the operator goes on to the package below.
      if (by_constant(slot, rc ? right : left, rc ? left : right)) return;
    }
    if (k == TK_EQ || k == TK_NE) {
      if (!right || !type_symbol(right)) msg_internal_error("No type in complex equaltiy operator", n);
      int32_t w = std::max(operand_width(left), operand_width(right));
      // Comparing with a constant, or over one or two bits, takes few gates, so no comparator is
      // called for.
      if (lc || rc || w < 3) return;  // stays a gate-level comparison
      replace(slot, lc, rc);
      return;
    }
    if ((k == TK_PLUS || k == TK_MINUS) && lc && rc && operand_width(n) < 32) return;
    // An operator whose operands are all static is left as it stands, since its value can be
    // worked out without hardware.
    if (unary ? lc : lc && rc) return;
    replace(slot, lc, rc);
  }

  // The values an integer operand may take: a constant its own, a lowered
  // operation what its operands allow, anything else its type's range.
  interval range_of(const syntax_node* x) {
    while (x && x->kind == TK_ARROW && !x->op.left) x = x->op.right;  // parentheses
    int64_t v = 0;
    if (signed_value(x, v)) return {v, v};
    auto hit = ranges_.find(x);
    // A lowered operation appears as the extension made by integer_back, whose recorded range is
    // tighter than that of its type. That keeps the width of the next operator small.
    if (hit != ranges_.end() && (x->kind == NK_SXT || x->kind == NK_ZXT)) return hit->second;
    vhdl_symbol* t = operand_type(x);
    if (!t || (t->kind != SK_TYPE && t->kind != SK_SUBTYPE) || !type_is_integer(t)) return kIntegers;
    // The left bound of a descending range is the larger one, so the two are sorted.
    int64_t l = type_left(t), r = type_right(t);
    return {std::min(l, r), std::max(l, r)};
  }

  // An operand as a vector of the width, extended by its sign bit when it
  // may be negative.
  syntax_node* operand_bits(syntax_node* x, int32_t width) {
    int64_t v = 0;
    // The value is cut to width bits in two's complement: -3 at four bits is -3 & 15, which is 13
    // or 1101. The mask is skipped at 32 bits, where the word is taken as it is.
    if (signed_value(x, v)) {
      // A folded constant may carry fewer bits than its value needs: its
      // bits are written out at the width.
      syntax_node* c = int_constant(int32_t(width < 32 ? v & ((int64_t(1) << width) - 1) : v), x);
      c->constant.high_bit = width - 1;
      c->constant.type = bit_vector_of(width, x);
      discard(x);
      return c;
    }
    bool negative = range_of(x).low < 0;
    syntax_node* n = negative ? build_sign_extension(x, width) : build_zero_extension(x, width);
    n->op.resolved = bit_vector_of(width, x);
    return n;
  }

  // value, w bits, read back as a 32-bit integer of the range.
  syntax_node* integer_back(syntax_node* value, interval r, vhdl_symbol* type) {
    // The choice follows the range, not the type: a result that can be negative has its sign in
    // the top bit of value and must be sign-extended, while another one would be misread that way.
    syntax_node* back = r.low < 0 ? build_sign_extension(value, 32) : build_zero_extension(value, 32);
    back->op.resolved = type ? type : vhdl_state().integer_type;
    // Kept for the operator above: the sum of two operands of 0 to 15 is known as 0 to 30 there,
    // even if its type is the whole integer type.
    ranges_[back] = r;
    return back;
  }

  // Integer arithmetic and comparisons that read signals: the operands as
  // vectors of one width that holds them and the result (two's complement
  // when any may be negative), the result back as a 32-bit integer. Codes
  // of one-hot types compare as they are.
  void integer_node(syntax_node*& slot) {
    // Lowers one integer operator: fold constant operands, divert one-hot codes, find the ranges,
    // derive a common width, then choose between bit comparison, shift and package call. It calls
    // itself once for signed orderings against a constant.
    syntax_node* n = slot;
    vhdl_kind k = vhdl_kind(n->kind);
    bool unary = is_unary(k);
    syntax_node* left = unary ? n->unary.operand : n->op.left;
    syntax_node* right = unary ? nullptr : n->op.right;
    // Constant here means that no signal or variable is read, which takes in more than literals.
    // If neither operand reads one, the operator is left alone.
    bool lc = !reads(left), rc = right && !reads(right);
    last_reads_ = !lc || (right && !rc);
    if (unary ? lc : lc && rc) return;
    if (k == TK_POWER) {
      msg_error(0, 507, n);
      return;
    }
    // A constant operand counts by its value ("x / (-3)" is no 32-bit
    // division).
    if (!unary) {
      // Folding comes before the ranges are taken, because a literal gives an exact range and can
      // be recognised as a power of two.
      if (lc) left = n->op.left = folded(n->op.left);
      if (rc) right = n->op.right = folded(n->op.right);
    }
    if (!is_arithmetic(k) && !is_comparison(k) && !unary) return;
    if (is_one_hot_type(left) || (right && is_one_hot_type(right))) {
      one_hot_node(slot, lc, rc);
      return;
    }
    if (is_ordering(k) && (lc || rc) && (range_of(left).low < 0 || range_of(right).low < 0)) {
      // A signed ordering with a constant operand compares the exact
      // difference with 0: the stored signed comparison misreads a
      // constant operand other than 0.
      n->op.left = typed_node(TK_MINUS, left, right, vhdl_state().integer_type, n);
      n->op.right = int_constant(0, n);
      // The difference just built is lowered first, so x < 5 becomes x - 5 < 0 with its left side
      // already a vector result. As a difference is no ordering, this goes one level deep. For x
      // of -8 to 7 the left side is then known as -13 to 2.
      integer_node(n->op.left);
      left = n->op.left;
      right = n->op.right;
      lc = false;
      rc = true;
      // The inner call has written its own answer here, so the value for this operator is set
      // again.
      last_reads_ = 1;
    }
    interval a = range_of(left), b = right ? range_of(right) : a;
    interval r = is_comparison(k) ? join(a, b) : result_range(k, a, b);
    // The width has to hold both operands and the result, so the three ranges are merged. For a
    // difference of two operands of 0 to 15 the result spans -15 to 15, and the width is 5 bits
    // although each operand fits in 4.
    interval all = join(join(a, b), r);
    bool any_signed = all.low < 0;
    // A signed operation gets two bits at least, one of them for the sign, even where one bit
    // could hold the range.
    int32_t width = std::max(bits_for(all), any_signed ? 2 : 1);
    if ((k == TK_EQ || k == TK_NE) && (lc || rc || width < 3)) {
      // Stays a comparison of bits, of operands of one width.
      n->op.left = operand_bits(left, width);
      n->op.right = operand_bits(right, width);
      return;
    }
    int64_t v = 0;
    // The constant may be the left operand only for a product, which can be turned round; a power
    // of two divided by x is no shift.
    syntax_node* constant = rc ? right : k == TK_STAR && lc ? left : nullptr;
    int32_t count = constant && signed_value(constant, v) ? power_of_two(v) : -1;
    // "mod" may use the low bits for negative values too: -3 mod 4 is 1, and 1101 ends in 01.
    // "rem" would have to give -3 there, so it takes this way only when nothing is negative.
    if (count > 0 && (k == TK_STAR || k == TK_SLASH || k == NK_MOD || (k == NK_REM && !any_signed))) {
      power_of_two_node(slot, constant == right ? left : right, count, width, any_signed, r);
      return;
    }
    // Taken off before the node is replaced, as it belongs on the outermost new node and not on
    // the call inside it.
    syntax_node* next = n->next;
    n->next = nullptr;
    if (unary) n->unary.operand = operand_bits(left, width);
    else {
      n->op.left = operand_bits(left, width);
      n->op.right = operand_bits(right, width);
    }
    // Read now because package_call frees the node.
    vhdl_symbol* result = type_symbol(n);
    // The call reads the operands as bit vectors of the signedness of the
    // operation.
    // Sums, differences and products of naturals stay unsigned (counters
    // are recognised there): their low bits are the two's complement result.
    bool signed_operation = any_signed && !((k == TK_PLUS || k == TK_MINUS || k == TK_STAR) && a.low >= 0 && b.low >= 0);
    // The class is forced, since the operands are now plain bit vectors that no longer show their
    // signedness. A difference of two naturals is called as unsigned although its result may be
    // negative.
    syntax_node* call = package_call(n, unary ? n->unary.operand : n->op.left, unary ? nullptr : n->op.right, rc, lc,
                                     signed_operation ? OPERANDS_SIGNED : OPERANDS_UNSIGNED);
    calls = true;
    if (is_comparison(k)) {
      call->next = next;
      slot = call;
      return;
    }
    // The widths repeat what the package functions return: twice the operand width for a product,
    // one bit more for a sum or difference, the operand width for the rest.
    call->call.w8.symbol = bit_vector_of(k == TK_STAR ? 2 * width : k == TK_PLUS || k == TK_MINUS ? width + 1 : width, call);
    syntax_node* value = call;
    // Drops the carry or borrow bit. For 2 - 5 at five bits the low bits are 11101, which
    // integer_back reads as -3 by sign extension.
    if (k == TK_PLUS || k == TK_MINUS) {
      // The width holds the result: the bits above it add nothing.
      value = build_zero_extension(call, width);
      value->op.resolved = bit_vector_of(width, call);
    }
    syntax_node* back = integer_back(value, r, result);
    back->next = next;
    slot = back;
  }

  // By a constant 2^k: "*" shifts left, "/" right (a negative dividend
  // gets 2^k - 1 added first, so the quotient truncates toward zero),
  // "mod" keeps the low k bits, as "rem" does for naturals. The width
  // holds the operand and the result.
  void power_of_two_node(syntax_node*& slot, syntax_node* x, int32_t count, int32_t width, bool any_signed,
                         interval r) {
    syntax_node* n = slot;
    vhdl_kind k = vhdl_kind(n->kind);
    // The operand that is kept leaves the node before the node is discarded; the constant goes
    // with the node.
    if (x == n->op.left) n->op.left = nullptr;
    else n->op.right = nullptr;
    syntax_node* bits = operand_bits(x, width);
    syntax_node* value;
    if (any_signed && k == TK_SLASH) {
      // The bias: the sign bit in each of the low k bits.
      syntax_node* spread = shifted(KW_SRA, node_dup(bits), width - 1, bit_vector_of(width, n));
      // spread is all sign bits, and shifting it right by width - count leaves them in the low
      // count places. For -7 / 4 at four bits the bias is 0011; 1001 + 0011 is 1100, and the
      // arithmetic shift by two gives 1111, which is -1. Without the bias it would give -2.
      syntax_node* bias = shifted(NK_SR0, spread, width - count, bit_vector_of(width, n));
      // Made only to be handed on: complex_operator_function takes both operands out of it and
      // frees it, so it must not be used after the next statement.
      syntax_node* plus = typed_node(TK_PLUS, bits, bias, bit_vector_of(width, n), n);
      syntax_node* sum = complex_operator_function(plus, bits, bias, false, false, n, OPERANDS_UNSIGNED);
      // The function returns a carry bit above the sum. The call is typed with it, and the
      // extension below cuts it off before the sign bit is shifted in.
      sum->call.w8.symbol = bit_vector_of(width + 1, n);
      calls = true;
      value = shifted(KW_SRA, extended(NK_ZXT, sum, width, bit_vector_of(width, n)), count, bit_vector_of(width, n));
    } else {
      // Left for products, for divisions without negative values and for the low bits that "mod"
      // and "rem" keep.
      value = by_power_of_two(k, bits, count, width, bit_vector_of(width, n));
    }
    syntax_node* back = integer_back(value, r, type_symbol(n));
    back->next = n->next;
    n->next = nullptr;
    discard(n);
    slot = back;
    // Set here because a plain shift makes no call, so the calls flag alone would not show that
    // the tree has changed.
    g_changed = true;
  }

  // An element chosen by an index that reads signals: the array's
  // elements from the lowest index up (indexes below the lowest made room
  // for), selected by the index's bits.
  void index_node(syntax_node*& slot) {
    // Turns an element chosen by a varying index into a call of array_index. Until the first
    // release or type change it may still return and leave the node as it was. After that, data
    // and select replace the prefix and index, and the result is cut to the width of one element.
    syntax_node* n = slot;
    syntax_node* prefix = n->index.prefix;
    syntax_node* index = n->index.left;
    vhdl_symbol* type = prefix ? type_symbol(prefix) : nullptr;
    if (!type || !type_is_array(type)) return;
    vhdl_symbol* range = type_index(type);
    vhdl_symbol* element = type_element(type);
    int32_t ew = element ? width_type(element) : 0;
    int32_t length = width_type(type);
    if (!range || ew <= 0 || length <= 0) msg_internal_error("bit siz", n);
    // The bounds are sorted, because the range may run in either direction.
    int32_t lo = std::min(type_left(range), type_right(range)), hi = std::max(type_left(range), type_right(range));
    bool one_hot = is_one_hot_type(index);
    vhdl_symbol* index_type = operand_type(index);
    bool enumerated = index_type && (index_type->kind == SK_TYPE || index_type->kind == SK_SUBTYPE) &&
                      type_is_enum(index_type);
    // A range with negative indexes is left alone, as is an index of a type that has no position
    // or code to select by.
    if (lo < 0 || (!one_hot && !enumerated && !is_integer_operand(index))) return;
    // An enumeration's index bits are its codes: where they are not the
    // positions (one bit per position for one-hot codes), the elements
    // move to their codes.
    syntax_node* by_code = nullptr;
    int32_t code_bits = enumerated ? operand_width(index) : 0;
    if (enumerated) {
      std::vector<int64_t> codes = enum_codes(index_type, lo, hi);
      bool positions = !codes.empty();
      for (std::size_t k = 0; k < codes.size(); ++k) {
        int64_t p = lo + int64_t(k);
        // Compares each code with what the position implies: p itself, or a single 1 at bit p for
        // one-hot codes. Positions 0 to 3 expect 0, 1, 2, 3 or 1, 2, 4, 8. The limit on p keeps
        // the shift within 64 bits.
        positions = positions && codes[k] == (one_hot ? (p < 62 ? int64_t(1) << p : -1) : p);
      }
      // One-hot codes wider than a word keep their positions' order.
      if (!positions && !(one_hot && codes.empty())) {
        one_hot = false;
        // From here on the table has an entry for every value of the code, 2 to the power of
        // code_bits in number, so the code width is limited to 16. A one-hot code is then read as
        // a plain binary number.
        if (codes.empty() || code_bits <= 0 || code_bits > 16) return;
        by_code = entries_by_code(prefix, codes, ew, code_bits, n);
        // The elements can be moved only when the array is constant; otherwise the node stays
        // untouched.
        if (!by_code) return;
        by_code->constant.type = bit_vector_of(ew << code_bits, n);
        // The rearranged table starts at index 0 and covers every code, so the bounds and the
        // length are set to match it.
        lo = 0;
        hi = (1 << code_bits) - 1;
        length = ew << code_bits;
      }
    }
    // An object holds its lowest index lowest in either direction. A
    // constant's bits are in that order already: typed descending, the
    // inlined call takes them as they are rather than reversed.
    if (prefix->kind == NK_CONSTANT && type_is_ascending_array(type)) prefix->constant.type = bit_vector_of(length, n);
    syntax_node* data = prefix;
    if (by_code) {
      // The rearranged copy takes the place of the array, so the old one is released and its link
      // is cleared.
      node_release(prefix);
      n->index.prefix = nullptr;
      data = by_code;
    }
    // Room for the indexes below the lowest one. An array of 2 to 5 with 4-bit elements holds 16
    // bits; 8 more make 24, and after the shift by 8 below, index 2 finds its element at bits 8 to
    // 11.
    int32_t wide = length + lo * ew;
    if (lo > 0)
      data = shifted(NK_SL0, extended(NK_ZXT, data, wide, bit_vector_of(wide, n)), lo * ew, bit_vector_of(wide, n));
    // A one-hot index has one bit per position. A binary one gets as many bits as the highest
    // index needs, counted up in the loop below: 3 for a highest index of 5.
    int32_t index_bits = one_hot ? operand_width(index) : 1;
    while (!one_hot && index_bits < 31 && (int64_t(1) << index_bits) <= hi) ++index_bits;
    // An enumeration's index keeps its full code width, so a code is not cut even if the array is
    // short.
    if (enumerated) index_bits = std::max(index_bits, code_bits);
    syntax_node* select = one_hot || enumerated ? extended(NK_ZXT, index, index_bits, bit_vector_of(index_bits, n))
                                                : integer_bits(index, index_bits, false);
    operator_choice choice = choose_operator_function(NK_ARRAY_INDEX, one_hot ? OPERANDS_ONE_HOT : OPERANDS_UNSIGNED,
                                                      false, false, false, false, false);
    scope_table* scope = predefined_package(choice.package);
    vhdl_symbol* function = scope ? symtab_lookup(scope, choice.function, false) : nullptr;
    if (!function || function->kind != SK_SUBPROGRAM)
      msg_internal_error("No function defined for operator \"array_index\"", n);
    std::vector<int32_t> sizes;
    // The data is filled up to a full power of two of elements, because the function halves it
    // once per index bit. With 3 index bits and 4-bit elements that is 32 bits.
    int32_t room = int32_t(std::min<int64_t>(int64_t(ew) << index_bits, 1 << 30));
    if (one_hot) {
      sizes = {index_bits, ew - 1, wide - 1};
    } else {
      // The order must match the integer parameters of array_index in the unsigned package; the
      // one-hot version above takes three others, and its data is not filled up.
      sizes = {index_bits, room, ew - 1, lo, hi};
      data = extended(NK_ZXT, data, room, bit_vector_of(room, n));
    }
    syntax_node* call = node_new_at(NK_FCALL, n);
    call->call.callee = function;
    call->call.w8.symbol = bit_vector_of(one_hot ? wide : room, n);
    call->call.w9.value = 1;
    node_list_appender arguments(call->call.arguments);
    for (int32_t size : sizes) arguments.add(int_constant(size, n));
    arguments.add(data);
    arguments.add(select);
    // Both now belong to the call, so they are taken off before the node is discarded.
    n->index.prefix = nullptr;
    n->index.left = nullptr;
    // The function returns a vector as long as its data, with the chosen element in the low bits,
    // so the result is cut to ew bits under the element's type.
    syntax_node* value = extended(NK_ZXT, call, ew, n->index.result_type ? n->index.result_type : element);
    value->next = n->next;
    n->next = nullptr;
    value->bits = n->bits;
    n->bits = nullptr;
    discard(n);
    slot = value;
    calls = true;
  }

  // One-hot codes: "=" and "/=" with a constant or narrow operand stay
  // comparisons of bits marked one-hot (a shared 1 bit decides); the others
  // go to the one-hot package.
  void one_hot_node(syntax_node*& slot, bool lc, bool rc) {
    syntax_node* n = slot;
    vhdl_kind k = vhdl_kind(n->kind);
    // Arithmetic on one-hot codes is not replaced here.
    if (!is_comparison(k)) return;
    int32_t width = std::max(operand_width(n->op.left), operand_width(n->op.right));
    if ((k == TK_EQ || k == TK_NE) && (lc || rc || width < 3)) {
      // Marks the comparison so that it is read as a test for a shared 1 bit, and keeps the
      // operands as they are.
      n->op.w10.low = int16_t(MATCH_FLAG);
      return;
    }
    for (syntax_node** operand : {&n->op.left, &n->op.right}) {
      *operand = build_zero_extension(*operand, width);
      (*operand)->op.resolved = bit_vector_of(width, n);
    }
    syntax_node* next = n->next;
    n->next = nullptr;
    // The extensions above gave the operands plain vector types, so the one-hot class has to be
    // forced or the unsigned package would be chosen.
    syntax_node* call = package_call(n, n->op.left, n->op.right, rc, lc, OPERANDS_ONE_HOT);
    call->next = next;
    slot = call;
    calls = true;
  }

  // For operands that are passed on unchanged. The operands need not be detached first, and the
  // call takes over the node's links, as complex_operator_function does both.
  void replace(syntax_node*& slot, bool lc, bool rc) {
    syntax_node* n = slot;
    bool unary = is_unary(vhdl_kind(n->kind));
    syntax_node* left = unary ? n->unary.operand : n->op.left;
    syntax_node* right = unary ? nullptr : n->op.right;
    slot = package_call(n, left, right, rc, lc);
    calls = true;
  }

  // "*", "/", "mod", "rem" by the constant 0 or 1; false when the
  // operator stays for its package.
  bool by_constant(syntax_node*& slot, syntax_node* constant, syntax_node* other) {
    syntax_node* n = slot;
    vhdl_kind k = vhdl_kind(n->kind);
    // A result of -1 for no usable value fails the tests below and leads to the return of false.
    int64_t v = small_constant(constant);
    if (int32_t count = power_of_two(v); count > 0) {
      if (other == n->op.left) n->op.left = nullptr;
      else n->op.right = nullptr;
      // array_arith's widths: the product twice the left operand's.
      int32_t width = operand_width(n->op.left ? n->op.left : other) * (k == TK_STAR ? 2 : 1);
      // The width is that of the left operand, doubled for a product; the fallback to other covers
      // the case where the left operand was just detached. By this point a factor of 8 has become
      // a shift by 3.
      syntax_node* value = by_power_of_two(k, other, count, width, bit_vector_of(width, n));
      return take_place(slot, n, value);
    }
    // Powers of two from 2 upwards are done, so 0 and 1 are left to handle; a constant such as 3
    // goes to the package.
    if (v != 0 && v != 1) return false;
    // Reports a divisor of 0. If the call returns, the code goes on and puts the constant 0 in the
    // operator's place.
    if (v == 0 && k != TK_STAR) msg_error(0, 422, n);
    syntax_node* value;
    // A product with 0 is 0, and so is a remainder of a division by 1. What is left after this is
    // multiplying or dividing by 1, where the other operand is the result.
    if (v == 0 || k == NK_MOD || k == NK_REM) {
      value = typed_constant(0, type_symbol(n), n);
    } else {
      // The other operand, its bits as the result's.
      if (other == n->op.left) n->op.left = nullptr;
      else n->op.right = nullptr;
      value = other;
    }
    return take_place(slot, n, value);
  }

  // value stands where n stood; n is freed when the walk ends.
  bool take_place(syntax_node*& slot, syntax_node* n, syntax_node* value) {
    // The new value inherits the place in the list. The old node is unlinked and freed later, so
    // operands that live on in value must have been detached from it before.
    value->next = n->next;
    n->next = nullptr;
    discard(n);
    slot = value;
    g_changed = true;
    return true;
  }
};

}  // namespace

// Lowers the operators on arrays. The walk may replace the first node, so use the returned tree
// and not the pointer passed in. *calls is overwritten with true or false, and a null tree comes
// back as null with no calls.
syntax_node* lower_vector_operators(syntax_node* tree, bool* calls) {
  lowering walk(false);
  g_changed = false;
  if (tree) walk.list(tree);
  if (calls) *calls = walk.calls;
  return tree;
}

// The same walk in integer mode, over integer and one-hot operands and varying indexes. It does
// not clear the change flag, so that flag is meaningful after the vector walk that reset it.
syntax_node* lower_integer_operators(syntax_node* tree, bool* calls) {
  lowering walk(true);
  if (tree) walk.list(tree);
  if (calls) *calls = walk.calls;
  return tree;
}

// Read this after lower_vector_operators and before another walk: a later walk can clear or set
// the flag again.
bool lower_vector_operators_changed() { return g_changed; }
