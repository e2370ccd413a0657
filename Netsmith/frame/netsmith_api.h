/* The exported functions of the Netsmith library, for callers that bind
   them by name. Length-prefixed strings are 256-byte buffers: byte 0 holds
   the length (at most 255), the characters follow, no NUL is written. */
#ifndef NETSMITH_API_H
#define NETSMITH_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char NetsmithShortString[256];

/* Receives each numbered report of a run: kind "[Error]", "[Warning]" or
   "[Hint]", the text, the line (-1 without a position) and the file name. */
typedef void (*ErrorMessageCallback)(const char* kind, const char* msg, int32_t line, const char* file_name);

/* Turns the caller's parameter string into a command line; the result must
   stay valid until the run has split it. */
typedef const char* (*InterpretParametersCallback)(const char* params);

/* The caller's string list, as a table of its operations. */
typedef struct NetsmithStringList {
  void* self;
  void (*set_sorted)(void* self, int sorted);
  void (*add)(void* self, const char* text);
} NetsmithStringList;

#define NETSMITH_EXPORT __attribute__((visibility("default")))

NETSMITH_EXPORT void qzNetsmith_SetCallback_ErrorMesssage(ErrorMessageCallback callback);
NETSMITH_EXPORT unsigned char qzNetsmithIsIOBuffersVisible(int32_t index);
NETSMITH_EXPORT void qzNetsmith_SetCallback_InterpretParameters(InterpretParametersCallback callback);
NETSMITH_EXPORT void qzNetsmithGetOutputFileNameDefaultExtension(const unsigned char* vendor, const unsigned char* family,
                                                                 unsigned char* ext);
NETSMITH_EXPORT int32_t qzNetsmithGetDevlistIndex(const unsigned char* vendor, const unsigned char* family);
NETSMITH_EXPORT void qzNetsmithGetFamilyFromIndex(int32_t index, unsigned char* family);
NETSMITH_EXPORT void qzNetsmithGetVendorFromIndex(int32_t index, unsigned char* vendor);
NETSMITH_EXPORT void qzVHDLGetVendorAndFamilyStrings(NetsmithStringList* list);
/* One synthesis run: 1 success, 0 failure or no interpret-parameters
   callback. Params is overwritten with "DesignName=<name>" when that is
   shorter than its text after the run, else emptied. */
NETSMITH_EXPORT int32_t qzNetsmith(char* params);
/* One synthesis run from a ready command line: 1 success, 0 failure. */
NETSMITH_EXPORT int32_t WinMain(const char* cmd_line);

#ifdef __cplusplus
}
#endif

#endif
