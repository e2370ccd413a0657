#pragma once
// In-memory text files: lines stored NUL-terminated one after another, without
// line ends, in a chain of 1024-byte blocks; a line may run across a block
// boundary. Written by appending, read back line by line from the start.
#include <cstdint>
#include <cstdio>
#include <string>

constexpr int VFILE_BLOCK_SIZE = 1024;

struct vfile_block {
  char data[VFILE_BLOCK_SIZE];
  vfile_block* next;
};

struct virtual_file_type {
  vfile_block* first_block;  // nil when empty
  char* write_pos;           // where the next character goes, in the last block
  vfile_block* last_block;
  char* read_pos;            // nil = start
  vfile_block* read_block;   // block of read_pos; nil = first block
  std::int32_t bytes_used;   // terminators included
  std::int32_t capacity;     // 1024 x blocks; negative: the blocks are not this file's
  std::int32_t line_ended;   // the last append ended its line
  std::int32_t has_dc;       // the text carries .optimize blocks
};

virtual_file_type* vfile_create();
void vfile_add_block(virtual_file_type* file);
// Appends text to the current line; end = 1 terminates the line. A leading
// blank is dropped when the previous append ended its line.
void vfile_append(virtual_file_type* file, const char* text, int end);
// Copies the next line into *buffer (grown in steps of 256 bytes; the caller
// keeps *capacity with its buffer, reset to 0 when *buffer is nil). *length
// is the line length + 1. 0, or -1 at the end (or for a nil file).
int vfile_read_line(virtual_file_type* file, char** buffer, int* length, int* capacity);
// vfile_read_line for a caller that keeps buffer and capacity together.
int vfile_get_line(virtual_file_type* file, char** buffer, int* capacity);
// The next line as a string: 0, or -1 at the end.
int vfile_get_line(virtual_file_type* file, std::string& line);
// Appends second's text to first and frees second; callers use the result.
virtual_file_type* vfile_concat(virtual_file_type* first, virtual_file_type* second);
virtual_file_type* vfile_dup(virtual_file_type* file);
void vfile_free(virtual_file_type* file);
int vfile_has_dc(virtual_file_type* file);
void vfile_set_has_dc(virtual_file_type* file, int has_dc);
// Size measure of BLIF text for progress shares.
int vfile_term_count(virtual_file_type* file);
// 1 when the first two lines begin with "." and the third is "1 1"; the read
// position goes back to the start.
int vfile_is_lone_buffer(virtual_file_type* file);

// Debugging aids; nothing in a run calls them.
void vfile_trace(virtual_file_type* file);
void vfile_trace_tagged(virtual_file_type* file, const char* tag);
void dump_vfile(virtual_file_type* file, std::FILE* out = stdout);
