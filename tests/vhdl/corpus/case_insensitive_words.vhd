ENTITY E IS
  PORT (A : IN BIT; Y : OUT BIT);
END ENTITY E;
Architecture Rtl Of E Is
Begin
  Y <= Not A;
End Architecture Rtl;
