/*
 * Holds the banner and the option help as two ready-to-print strings, with no code to build them.
 * Being inline, each is one shared object however many sources include the header.
 */
#pragma once
// The banner and usage text of a run, typed from the table of texts.

inline const char* const kBanner =
    "VENNICK VHDL Logic Compiler 3.5.0.2 (28/Mar/02)\n"
    "Netsmith logic synthesis for programmable logic.\n"
    "Provided as is, without warranty of any kind.\n";

// Adjacent literals join into one string, so each line carries its own newline, the last included.
// Blanks, even those before a newline, are part of the text.
inline const char* const kUsage =
    "usage   :   qzvhdl <options> <files>\n"
    "options :\n"
    "  -a         Analyze only.\n"
    "  -e name    Elaborate design root <entity> or <entity(<architecture>)>\n"
    "  -d name    Overrides part_name attribute\n"
    "  -f vendor  Vendor output :\n"
    "             actel | atmelpld | altera | amd | lattice | lucent ] :\n"
    "  -m         Enable module generation.\n"
    "  -g file    Log file.\n"
    "  -o file    Output file name.\n"
    "  -h         Hierarchy, no IO buffer insertion\n"
    "  -p #       Part legal values depend upon -f vendor\n"
    "  -u #       Automatic clock buffer insertion limit\n"
    "  -l libname file_list       Library alias\n"
    "  -x #       Window exit strategy 0 , 1, 2. [ default : 0 ] \n"
    "  -z #       OptimiZe level 0,3,5 \n"
    "files   :    VHDL files, in the order that they are to be analyzed.\n";
