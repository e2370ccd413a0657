entity e1 is end entity e1;
entity e2 is end e2;
entity e3 is end entity;
