entity e is end;
