// Stand-in for the combinational cycle cutting until its unit lands; the
// real definition replaces this one at link time.
struct network_record;
__attribute__((weak)) int network_cut_cycles(network_record*) { return 1; }
