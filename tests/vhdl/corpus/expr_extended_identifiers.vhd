entity \my entity\ is
  port (\in\ : in bit; \Out Port\ : out bit);
end \my entity\;
architecture \arch 1\ of \my entity\ is
  signal \a\\b\ : bit;
begin
  \a\\b\ <= \in\;
  \Out Port\ <= \a\\b\;
end \arch 1\;
