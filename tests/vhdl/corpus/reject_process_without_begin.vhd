entity e is end e;
architecture a of e is
begin
  process
    wait;
  end process;
end a;
