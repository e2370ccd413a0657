package p is
  type int_file is file of integer;
  file f1 : int_file;
  file f2 : int_file is "data.bin";
  file f3 : int_file open write_mode is "out.bin";
end p;
