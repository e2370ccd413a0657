package p is
  type int_file is file of integer;
  type text_file is file of string;
end p;
