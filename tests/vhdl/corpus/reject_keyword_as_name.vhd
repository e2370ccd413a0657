entity begin is end;
