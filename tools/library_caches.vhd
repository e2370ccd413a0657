-- Loads every library of the library folder that a library clause can
-- load, so that the analysis writes their compiled caches.
library ieee;
library vennick;
library synopsys;
library vlbit;
library dataio;
entity library_caches is
end library_caches;
