package p is
  type distance is range 0 to 1000000
    units
      um;
      mm = 1000 um;
      cm = 10 mm;
      m = 100 cm;
    end units;
  type weight is range 0 to 1E9
    units
      g;
      kg = 1000 g;
    end units weight;
  constant d : distance := 5 mm;
  constant e : distance := cm;
end p;
