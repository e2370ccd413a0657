// Stand-ins for the sweep and the cycle cutting until their units land;
// the real definitions replace these at link time.
struct network_record;
__attribute__((weak)) int network_sweep(network_record*) { return 0; }
__attribute__((weak)) int network_cut_cycles(network_record*) { return 1; }
