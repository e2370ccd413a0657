#include "frame/ErrorMsg_c.h"

#include <cstdarg>
#include <cstring>
#include <vector>

#include "Console.h"
#include "frame/Chars.h"
#include "frame/MessageSink.h"
#include "frame/Netsmith.h"
#include "frame/Processes.h"
#include "frame/syEnvironment.h"
#include "frame/syTermination.h"

const message_entry message_table[] = {
    {1, "Unexpected end of file."},
    {2, "Syntax error near \"%s\"."},
    {3, "Syntax error near '%s'."},
    {4, "Based literal format is incorrect."},
    {5, "Unexpected non-graphic character found."},
    {6, "An identifier may not begin with the special character '%s'."},
    {7, "Unable to open file '%s'."},
    {8, "A%s must not contain a new line character."},
    {9, "A%s must not contain a CR character."},
    {10, "A%s must not contain a non-graphic character."},
    {11, "A bit string must not contain a new line character."},
    {12, "Bit string delimiters do not match."},
    {13, "Illegal binary value '%s' in bit string."},
    {14, "A Bit string must not have '_' as its first element."},
    {15, "A bit string must not contain consecutive under bars '__'."},
    {16, "A bit string must not have '_' as its last element."},
    {17, "Illegal octal value '%s' in bit string."},
    {18, "Illegal hex value '%s' in bit string."},
    {19, "Based literal contains illegal character '%s'."},
    {20, "Literal Base must not be greater than 16."},
    {21, "Literal Base must not be less than 2."},
    {22, "Illegal literal format, missing 'E'."},
    {23, "A number must not contain '_%s'."},
    {24, "A number must not have '%s' as its last character."},
    {25, "An identifier may not contain consecutive under bars \"__\"."},
    {26, "An identifier may not contain a '%s'."},
    {27, "An identifier may not have '_' as its last character."},
    {28, "A character literal must not contain a non-graphic character."},
    {29, "'%s': unknown command option '%s'."},
    {30, "Unable to create a temporary file."},
    {31, "Unable to open a temporary file."},
    {32, "Unable to write to a temporary file."},
    {34, "Disk is full"},
    {37, "Unable to locate DLL file '%s'."},
    {80, "Illegal to mix VHDL and BLIF files in input files."},
    {81, "BLIF input must be in one file."},
    {82, "Unable find package 'standard' in the file 'std.vhd'."},
    {83, "Entity '%s' does not exist in the design."},
    {84, "Architecture '%s' does not exist in the design."},
    {85, "Input file and output file have the same name."},
    {86, "Incorrect version of library STD."},
    {87, "Incorrect version of library VENNICK."},
    {89, "Install error, file %s is incorrect version."},
    {100, "A %s '%s' is used in an expression as a primary, expected a signal, a variable, or a constant."},
    {101, "'%s' has not been declared as a %s."},
    {102, "Mode conflict associating actual '%s' with formal '%s'."},
    {103, "No actual is specified for generic '%s'."},
    {104, "Port '%s' has mode IN, is unconnected and has no explicit default value."},
    {105, "Port '%s' has mode %s has a type that is unconstrained and may not be unconnected."},
    {106, "Block specification must be an Architecture, Block label, or Generate label."},
    {107, "'%s' is not an Entity."},
    {108, "'%s' is not a Type or Subtype."},
    {109, "A Return statement in a procedure must not return an expression."},
    {110, "A Return statement in a function must return an expression."},
    {111, "Operator function has too few parameters."},
    {112, "Operator function has too many parameters."},
    {113, "Cannot type convert a NULL, an aggregate, or a string literal."},
    {114, "'%s' has no Architecture named '%s'."},
    {115, "'%s' is already declared as a %s."},
    {116, "Name at end of %s does not match %s name."},
    {117, "Block configuration must be an Architecture."},
    {119, "Unable to determine the range of a non-scalar type."},
    {120, "Illegal subtype constraint."},
    {121, "'%s' is not an array."},
    {123, "Attempt to select element of an object whose type is not a record."},
    {124, "'%s' does not conform to declaration in package."},
    {125, "'%s' is not a Physical Unit."},
    {126, "%s '%s' may not be a prefix for .ALL."},
    {127, "Physical unit prefix must be a number."},
    {128, "Range is not within the range of the base type."},
    {129, "Illegal NULL in expression, NULL must be in a simple assignment."},
    {130, "Others must be the last choice in a selected signal assignment."},
    {131, "Others must be the last choice in a case statement."},
    {132, "Others must be the only choice in a selected alternative."},
    {133, "Others must be the only choice in a case alternative."},
    {134, "The label at end of the %s does not match %s label."},
    {135, "An Exit statement must be within a loop statement."},
    {136, "An Exit statement specifies a label that is not a Loop label."},
    {137, "A Next statement specifies a label that is not a Loop label."},
    {138, "A Return statement must be within a Function or Procedure."},
    {139, "A passive process may not contain a signal assignment."},
    {140, "Process has a sensitivity list and a wait statement."},
    {141, "Illegal NULL in concurrent signal assignment."},
    {142, "Missing block guard expression or signal 'guard'."},
    {143, "'guard' is not a signal."},
    {144, "Signal 'guard' is not type 'boolean'."},
    {145, "Target of un-guarded assignment is guarded."},
    {146, "'%s' is not a Procedure."},
    {147, "Positional association must not follow named association."},
    {148, "Attribute '%s has not been declared."},
    {149, "Attribute '%s' is not defined for object '%s'."},
    {150, "Prefix for attribute 'base must be a type or subtype."},
    {151, "Attribute '%s must not have a parameter."},
    {152, "Attribute 'base must be the prefix of another attribute."},
    {153, "Attribute '%s may not have a parameter if the prefix is a scalar type."},
    {154, "Prefix of attribute '%s must be a discrete type."},
    {155, "Attribute '%s must have a parameter."},
    {156, "Prefix of attribute '%s must be an architecture or block label."},
    {157, "Signal attribute prefix is not a signal."},
    {158, "In an aggregate positional associations must occur before named associations."},
    {159, "Choice Others must only occur once in an aggregate."},
    {160, "Choice Others must be last element of an aggregate."},
    {161, "Choice Others must be the only choice in an aggregate element association."},
    {162, "Unable to %s library file '%s'."},
    {163, "'%s' is a %s and not a %s."},
    {164, "'%s' is not a user defined attribute."},
    {165, "Subtype has more dimensions than base type."},
    {166, "Subtype index is incompatible with base type index."},
    {167, "Base type of subtype must not be a record."},
    {168, "Base type for index constraint must be an array."},
    {169, "Base type of subtype must be an unconstrained array."},
    {170, "'%s' was declared outside of the function in which it is used."},
    {171, "A function may not contain a wait statement."},
    {172, "A function must be completed by a return statement."},
    {173, "The subtype indication given in the full declaration of '%s' must conform to that given in the deferred constant declaration."},
    {174, "Range of a physical type must be an integer."},
    {175, "Subprogram declaration '%s', does not have a corresponding body."},
    {176, "Deferred constant declaration '%s', is not declared in a package body."},
    {177, "Return statement must be within a Function or Procedure."},
    {178, "Next statement must be within a Loop statement."},
    {179, "Reserved word UNAFFECTED may only appear as a waveform in a concurrent signal assignment."},
    {180, "Attempt to assign to a port with mode IN."},
    {181, "Attempt to assign to a port with mode LINKAGE."},
    {182, "Attempt to assign to implicit signal 'guard'."},
    {183, "Attempt to assign to an alias of a port with mode IN."},
    {184, "Attempt to assign to an alias of a port with mode LINKAGE."},
    {185, "A %s cannot be the target of a Signal assignment statement."},
    {186, "A %s cannot be the target of a Variable assignment statement."},
    {187, "Expected a static expression, %s '%s' is illegal here."},
    {188, "Signal '%s' is not readable as it has mode OUT."},
    {189, "'%s' is not a static signal name."},
    {190, "Enumerated type contains duplicate element '%s'."},
    {191, "Array type is not constrained."},
    {192, "Function parameter must be mode IN."},
    {193, "Package Body with no Package of same name."},
    {194, "Unable to determine type of array index."},
    {195, "Array must have an index constraint."},
    {196, "Prefix of a selected name cannot be a slice name."},
    {197, "Formal '%s' in port map does not exist in port declaration."},
    {198, "Only the last entry in a group template declaration can include a <>."},
    {199, "VHDL to Edif converter accepts structural VHDL style only"},
    {200, "Value of when expression is outside range of values of selected expression."},
    {201, "Value of when expression is outside range of values of case expression."},
    {202, "Operands have types that are incompatible with the operator \"%s\"."},
    {203, "'%s' has not been declared."},
    {204, "Operands of '%s' have incompatible types."},
    {205, "Parameter associated with formal '%s' must be a Variable."},
    {206, "Parameter associated with formal '%s' must be a Signal."},
    {207, "Formal parameter '%s' and its actual parameter have incompatible types."},
    {208, "Block guard expression must be type boolean."},
    {209, "Range of an integer type declaration must be some integer type."},
    {210, "Unable to determine type of attribute prefix."},
    {211, "Prefix of attribute '%s must not be a record."},
    {212, "Parameter of an array attribute must be a universal integer."},
    {213, "Operand has a type that is incompatible with the operator \"%s\"."},
    {214, "Exponent is negative, left operand must be a floating point type."},
    {215, "No parameter associated with formal parameter '%s'."},
    {216, "There are more actual parameters than formal parameters."},
    {217, "Expected a Procedure and not a Function."},
    {218, "Expected a Function and not a Procedure."},
    {219, "Function returns an incompatible type."},
    {220, "No procedure definition matches '%s'."},
    {221, "No function definition matches '%s'."},
    {222, "No actual associated with formal '%s'."},
    {223, "More than one association specified for formal parameter '%s'."},
    {224, "The aggregate has an incompatible type in this context."},
    {225, "The string has an incompatible type in this context."},
    {226, "The bit string has an incompatible type in this context."},
    {227, "The direction of the slice is not the same as the direction of the prefix."},
    {228, "Unable to resolve overloaded procedure '%s'."},
    {230, "Prefix of attribute '%s must be a scalar type."},
    {231, "Prefix of attribute '%s must be an array."},
    {232, "Attribute parameter value exceeds dimensionallity of array."},
    {233, "An If statement condition expression must be type boolean."},
    {234, "Wait until expression must be type boolean."},
    {235, "Select expression must be an integer type, enumerated type, or an array."},
    {236, "Case expression must be an integer type, enumerated type, or an array."},
    {237, "Select expression must not be a multi dimensional array."},
    {238, "Case expression must not be a multi dimensional array."},
    {239, "Unable to determine type of With expression from context."},
    {240, "Unable to determine type of Case expression from context."},
    {241, "The type of a With expression must be locally static."},
    {242, "The type of a Case expression must be locally static."},
    {243, "Loop range must be an integer type or an enumerated type."},
    {244, "Assert condition must be type 'boolean'."},
    {245, "Assert severity must be type 'severity_level'."},
    {246, "Assert report must be type 'string'."},
    {247, "Shift or Rotate right operand must be type 'integer'."},
    {248, "Unable to resolve overloaded function '%s'."},
    {249, "Others is illegal here because aggregate is associated with an unconstrained array."},
    {250, "Record aggregate contains too many elements."},
    {251, "Others must represent at least one element."},
    {252, "Others represents choices of record elements of different types."},
    {253, "Record aggregate contains unknown named association."},
    {254, "Operands of %s have incompatible lengths."},
    {255, "Array %s index value %s is out of range of the bounds %s."},
    {256, "Duplicate association in array aggregate, it is a duplicate of association on line %s."},
    {257, "Duplicate choice in selected signal assignment, it is a duplicate of choice on line %s."},
    {258, "Duplicate choice in case statement, it is a duplicate of choice on line %s."},
    {259, "Choice Others is required when selected signal assignment expression is a universal integer."},
    {260, "Choice Others is required when case statement expression is a universal integer."},
    {261, "Missing choice in selected signal assignment."},
    {262, "Missing choice in case statement."},
    {263, "The value of the choice is outside the range of array elements."},
    {264, "Elements of an array aggregate must be either all positional or all named."},
    {265, "Too few elements in array aggregate."},
    {266, "Too few elements in string."},
    {267, "Too few elements in bit string."},
    {268, "Too many elements in array aggregate."},
    {269, "Too many elements in string."},
    {270, "Too many elements in bit string."},
    {271, "Value assigned to target is outside range of values in target subtype."},
    {272, "Too many elements in record aggregate."},
    {273, "The actual signal associated with a signal parameter must be denoted by a static signal name."},
    {274, "Aggregate type must be array or record."},
    {275, "Parameter of attribute 'succ equals prefix'base'high."},
    {276, "Parameter of attribute 'pred equals prefix'base'low."},
    {277, "Parameter of attribute 'leftof equals prefix'base'left."},
    {278, "Parameter of attribute 'rightof equals prefix'base'right."},
    {279, "Parameter of attribute 'val is too large."},
    {280, "Parameter of attribute 'val is too small."},
    {281, "Subtype range is not within the range of the base type."},
    {282, "too many choices in case statement."},
    {283, "Select expression is an array which must be of a character type."},
    {284, "Case expression is an array which must be of a character type."},
    {285, "Unable to determine type of array."},
    {286, "Attempt to index non-array."},
    {287, "Array index has an incompatible type."},
    {288, "Array index must be a scalar type."},
    {289, "A Next statement condition expression must be type boolean."},
    {290, "An Exit statement condition expression must be type boolean."},
    {291, "A While loop condition expression must be type boolean."},
    {292, "Unable to resolve the types of the operands of \"%s\"."},
    {293, "Too few elements in Group"},
    {294, "Too many elements in Group"},
    {295, "The prefix of a signature must be a subprogram or enumeration literal."},
    {296, "The signature does not match the %s profile."},
    {297, "A is signature required here because %s is overloaded."},
    {400, "Signal '%s' has multiple drivers."},
    {401, "No Block label matches configuration label '%s'."},
    {402, "No component matches Configuration for '%s'."},
    {403, "Generate range is unconstrained."},
    {404, "Component has more than one binding."},
    {405, "Next or Exit is not inside loop with matching label."},
    {406, "The array index is illegal for a null array."},
    {407, "The array index is out of the range of the array."},
    {408, "Design contains no entity."},
    {420, "Result of \"%s\" exceeds maximum possible value."},
    {421, "Result of \"%s\" exceeds minimum possible value."},
    {422, "Divide by zero."},
    {430, "%s '%s' was not declared as static."},
    {431, "Unconstrained range in CASE statement choice."},
    {432, "Selected prefix is not a record."},
    {434, "%s '%s' value is non-constant."},
    {435, "Generic value illegal for its type."},
    {436, "Constant value illegal for its type."},
    {437, "Expected signal, variable, or constant but not a %s."},
    {438, "Loop range is unconstrained."},
    {439, "Loop '%s' needs more iterations than elaboration unrolls."},
    {440, "Subprogram call actual parameter is an unconstrained array."},
    {441, "Actual parameter associated with OUT formal parameter '%s' is an expression."},
    {442, "Function '%s' has no return statement."},
    {443, "Statement unreachable."},
    {450, "Expected a static expression here."},
    {451, "Named association missing from record aggregate."},
    {452, "Named association missing from array aggregate."},
    {453, "Record aggregate has missing element(s)."},
    {454, "%s '%s' has a type that is an unconstrained array."},
    {460, "Combinational Feedback using variable '%s'."},
    {461, "Combinational Feedback using signal '%s'."},
    {470, "Constraint: Unexpected use of %s, unable to infer a tristate."},
    {500, "Constraint: A Wait statement may only be the first statement in a Process."},
    {501, "Constraint: Process contains more than one Wait statement."},
    {502, "Constraint: Formal part may not be a function call, indexed name, or selected name."},
    {503, "Constraint: Signal attribute '%s is not supported."},
    {504, "Constraint: WAIT statement in a procedure is not allowed."},
    {505, "Constraint: Expected a static expression, %s '%s' is not allowed here."},
    {506, "Constraint: Expected a static expression, Constant '%s' is not static."},
    {507, "Constraint: \"**\" is supported only for constant operands."},
    {508, "Constraint: Assign to array element must have constant array index."},
    {509, "Constraint: Array slice must have constant range."},
    {510, "Constraint: Recursive Hierarchy instantiation."},
    {511, "Constraint: Recursive Subprogram call '%s'."},
    {512, "Constraint: Literal value exceeds maximum positive value."},
    {513, "Constraint: Literal value exceeds minimum negative value."},
    {514, "Constraint: Literal fractional part truncated."},
    {515, "Constraint: Attribute 'event is misused in this process, some combinational logic depends upon the 'event."},
    {516, "Constraint: Attribute 'stable is misused in this process, some combinational logic depends upon the 'stable."},
    {517, "Constraint: Access types are not supported."},
    {518, "Constraint: File types are not supported."},
    {519, "Constraint: File Declaration is not supported."},
    {520, "Constraint: Allocator New is not supported."},
    {521, "Constraint: Waveform truncated."},
    {524, "Constraint: Attribute '%s parameter is non-constant."},
    {525, "WARNING: Signal '%s' must be in the Process sensitivity list, or it is an input to a flip-flop that was not inferred because the flip-flop is incorrectly specified."},
    {526, "WARNING: Flip-flop '%s' has missing set or reset."},
    {527, "Constraint: Shared Variable Declaration is not supported."},
    {528, "Constraint: An operator symbol (\"%s\") is not suported here."},
    {529, "Constraint: Design contains no top level Output, Buffer, or Inout ports."},
    {530, "Constraint: Hierarchy name must not contain a whitespace."},
    {532, "Constraint: A%s operator may not have an argument that contains metalogic value 'U','W','X', or '-'."},
    {533, "Constraint: '%s' is global and has not been declared in a package."},
    {534, "Constraint: Clock expression contains a clock edge attribute but contains no clock level signal name."},
    {535, "Constraint: Latch '%s' has no latch type, it cannot be written as Verilog."},
    {536, "Constraint: Latch '%s' has no latch type, it cannot be written for a programmable-logic device."},
    {537, "WARNING: Macro '%s' was not generated: its program ended with an exit status other than 0."},
    {538, "Constraint: Macro '%s' cannot be generated: %s."},
    {539, "Constraint: The %s '%s' cannot be written to the Altera side files."},
    {600, "Enum_encoding string may only contain the characters '0' '1' 'Z' '-' 'M' or ' ', or the strings \"one hot\" or \"gray\"."},
    {601, "Each encoding in Enum_encoding must have the same number of characters."},
    {602, "Enum_encoding may only be applied to an enumerated type."},
    {603, "Enum_encoding must follow the enumerated type declaration."},
    {604, "Too few encodings specified in Enum_encoding."},
    {605, "Too many encodings specified in Enum_encoding."},
    {606, "Enum_encoding may not be applied to a subtype of an enumerated type."},
    {607, "User attribute Critical may only be applied to a Signal."},
    {608, "'%s' has a type which is not locally static, a design unit with 'foreign' attribute must have ports with locally static types."},
    {609, "A design unit with 'foreign' attribute may only have ports with mode IN or OUT."},
    {700, "NOTE: Signal '%s' is used but not assigned and is driven by its default value."},
    {701, "NOTE: Port '%s' is not assigned and is driven by its default value."},
    {702, "NOTE: Signal '%s' is assigned but is not used."},
    {703, "NOTE: Port '%s' is not used."},
    {0, ""},
};

const char* msg_text(int n) {
  if (n == 0) return "";
  for (const message_entry* e = message_table; e->number; ++e)
    if (e->number == n) return e->text;
  return "";
}

namespace {

struct MessageState {
  bool warning_flag = false, error_flag = false;
  bool collect = false;
  bool deferred = false;
  int collected_number = 0;
  std::string collected;
  // Host notifications of collected reports: sent when the collected text
  // is written, dropped with it.
  struct held_notification {
    std::string kind, text, file;
    int line;
    std::size_t offset;  // where the report starts in the collected text
  };
  std::vector<held_notification> held;
  bool verbose = false;
  int width = 80;
  std::FILE* log = nullptr;
  bool numbering = false;
  int notes = 0, warnings = 0;
  uint32_t run_clock = 0, phase_clock = 0, step_clock = 0;
};

MessageState g;

// Reports outside a run (unit tests of other units) count here.
int32_t g_spare_counter = 0, g_spare_stop = 0, g_spare_line_ended = 0;

int32_t& report_counter() { return run_environment ? run_environment->report_counter : g_spare_counter; }
int32_t& stop_on_report() { return run_environment ? run_environment->stop_on_report : g_spare_stop; }
int32_t& line_ended() { return run_environment ? run_environment->line_ended : g_spare_line_ended; }

void check_collect(int collect) {
  if (collect != 0 && collect != 1) msg_internal_error("warning error collect parameter", nullptr);
}

void msg_emit(const char* text, const source_position* pos, int n) {
  std::string out = msg_layout(text, pos, n, g.numbering, g.width);
  if (g.collect) {
    --report_counter();
    g.collected += out;
    g.collected_number = n;
  } else if (g.deferred) {
    g.collected += out;
  } else if (n < 700) {
    msg_output(out.c_str());
  } else {
    ++g.notes;
    log_write(out.c_str());
  }
}

void write_deferred() {
  g.deferred = false;
  std::string text = std::move(g.collected);
  g.collected.clear();
  msg_output(text.c_str());
}

void msg_check_stop(int n) {
  if (stop_on_report() && n != 525) msg_stop_on_errors();
  if (report_counter() > 10) msg_stop_on_errors();
}

void hold_notification(const char* text, const source_position* pos) {
  const char* kind = g.error_flag ? "[Error]" : g.warning_flag ? "[Warning]" : "[Hint]";
  g.held.push_back({kind, text ? text : "", pos && pos->file_name ? pos->file_name : "", pos ? pos->line : -1,
                    g.collected.size()});
  g.error_flag = g.warning_flag = false;
}

void send_held_notifications() {
  ErrorMessageCallback callback = error_message_callback();
  for (const MessageState::held_notification& h : g.held)
    if (callback) callback(h.kind.c_str(), h.text.c_str(), h.line, h.file.c_str());
  g.held.clear();
}

void msg_report(int collect, int n, const char* const* args, int count, const source_position* pos) {
  check_collect(collect);
  g.collect = collect == 1;
  std::vector<std::string> quoted;
  std::vector<const char*> argv;
  for (int i = 0; i < count; ++i) quoted.push_back(msg_quote_arg(args[i]));
  for (auto& q : quoted) argv.push_back(q.c_str());
  std::string text = msg_format(msg_text(n), argv.data(), count);
  msg_end_progress_line();
  ++report_counter();
  if (g.collect) hold_notification(text.c_str(), pos);
  else msg_notify_host(text.c_str(), pos);
  msg_emit(text.c_str(), pos, n);
  // A collected report waits for msg_flush_collected, which checks then.
  if (!g.collect) msg_check_stop(n);
  g.collect = false;
}

void warn(int collect, int n, const char* const* args, int count, const source_position* pos) {
  g.warning_flag = true;
  msg_report(collect, n, args, count, pos);
}

void error(int collect, int n, const char* const* args, int count, const source_position* pos) {
  g.error_flag = true;
  msg_report(collect, n, args, count, pos);
  if (collect == 0) msg_stop_on_errors();
}


// Splits at any of the separators; empty pieces are dropped.
std::vector<std::string> split_lines(const char* text, const char* separators) {
  std::vector<std::string> lines;
  std::string line;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (std::strchr(separators, *p)) {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += *p;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::string vformat(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out(n > 0 ? std::size_t(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, ap);
  va_end(ap);
  return out;
}

std::string msg_format(const char* format, const char* const* args, int count) {
  std::string out;
  int next = 0;
  for (const char* p = format ? format : ""; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (next < count && args[next]) out += args[next];
      ++next;
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

std::string msg_layout(const char* text, const source_position* pos, int n, bool numbering, int width) {
  std::string s;
  std::string body = text ? text : "";
  char number[32];
  if (pos && n != 0) {
    std::snprintf(number, sizeof number, numbering ? "16%03d" : "%03d", n);
    s = std::string(pos->file_name ? pos->file_name : "") + " line " + std::to_string(pos->line) + " # " + number +
        ": " + body + "\n";
  } else if (pos) {
    s = std::string(pos->file_name ? pos->file_name : "") + " line " + std::to_string(pos->line) + ": " + body + "\n";
  } else if (n != 0 && n != 704) {
    std::snprintf(number, sizeof number, numbering ? "16%03d" : "%03d", n);
    s = std::string("# ") + number + ": " + body + "\n";
  } else {
    s = body + "\n";
  }

  // Break at the last blank at or before the column that reaches the width,
  // and count the new line from the character after that blank, so that no
  // line runs past the width. A word longer than a line stays whole and the
  // line breaks at the blank after it. The last blank of the line is kept at
  // hand, so a long word costs one pass; a break rescans only the characters
  // after its blank, which hold no blank and so are rescanned once.
  constexpr std::size_t kNone = std::string::npos;
  int col = 1;
  std::size_t last_blank = kNone;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n') {
      col = 6;
      last_blank = kNone;
      continue;
    }
    if (s[i] == ' ') last_blank = i;
    if (col >= width && last_blank != kNone) {
      s[last_blank] = '\n';
      col = 6;
      i = last_blank;
      last_blank = kNone;
      continue;
    }
    ++col;
  }

  std::string out;
  out.reserve(s.size() + 16);
  for (std::size_t i = 0; i < s.size(); ++i) {
    out += s[i];
    if (s[i] == '\n' && i + 1 < s.size()) out += "     ";
  }
  return out;
}

std::string msg_quote_arg(const char* text) {
  if (!text) return "";
  if (std::strlen(text) == 2 && (text[0] == '#' || text[0] == '@'))
    return std::string("'") + char(char_to_upper(static_cast<unsigned char>(text[1]))) + "'";
  return text;
}

void log_write(const char* text) {
  if (!g.log || !text) return;
  bool written = true;
  for (const char* p = text; *p && written; ++p) {
    if (*p == '\n') written = std::fputc('\r', g.log) != EOF;
    written = written && std::fputc(*p, g.log) != EOF;
  }
  if (written && std::fflush(g.log) == 0) return;
  // A log that loses text ends the run as a full disk does; the report goes
  // to the other receivers only. The run's end closes the file.
  g.log = nullptr;
  msg_disk_full();
}

void msg_output(const char* text) {
  if (!text) return;
  log_write(text);
  sink_write(text);
  platform_console_write(text);
}

void msg_notify_host(const char* text, const source_position* pos) {
  if (ErrorMessageCallback callback = error_message_callback()) {
    const char* kind = g.error_flag ? "[Error]" : g.warning_flag ? "[Warning]" : "[Hint]";
    if (pos)
      callback(kind, text ? text : "", pos->line, pos->file_name ? pos->file_name : "");
    else
      callback(kind, text ? text : "", -1, "");
  }
  g.error_flag = g.warning_flag = false;
}

void msg_warning(int collect, int n, const source_position* pos) { warn(collect, n, nullptr, 0, pos); }

void msg_warning_s(int collect, int n, const char* a1, const source_position* pos) {
  const char* args[] = {a1};
  warn(collect, n, args, 1, pos);
}

void msg_warning_ss(int collect, int n, const char* a1, const char* a2, const source_position* pos) {
  const char* args[] = {a1, a2};
  warn(collect, n, args, 2, pos);
}

void msg_warning_sss(int collect, int n, const char* a1, const char* a2, const char* a3, const source_position* pos) {
  const char* args[] = {a1, a2, a3};
  warn(collect, n, args, 3, pos);
}

void msg_error(int collect, int n, const source_position* pos) { error(collect, n, nullptr, 0, pos); }

void msg_error_s(int collect, int n, const char* a1, const source_position* pos) {
  const char* args[] = {a1};
  error(collect, n, args, 1, pos);
}

void msg_error_ss(int collect, int n, const char* a1, const char* a2, const source_position* pos) {
  const char* args[] = {a1, a2};
  error(collect, n, args, 2, pos);
}

void msg_notice_s(int defer, int n, const char* a1, const source_position* pos) {
  if (defer == 1) g.deferred = true;
  std::string arg = msg_quote_arg(a1);
  const char* args[] = {arg.c_str()};
  std::string text = msg_format(msg_text(n), args, 1);
  if (n == 525 || n == 526) ++g.warnings;
  msg_emit(text.c_str(), pos, n);
}

void msg_flush_collected() {
  msg_end_progress_line();
  ++report_counter();
  std::string text = std::move(g.collected);
  g.collected.clear();
  send_held_notifications();
  msg_output(text.c_str());
  if (g.collected_number != 525) msg_check_stop(g.collected_number);
}

std::size_t msg_collected_mark() { return g.collected.size(); }

void msg_collected_discard(std::size_t mark) {
  if (g.collected.size() > mark) g.collected.resize(mark);
  while (!g.held.empty() && g.held.back().offset >= mark) g.held.pop_back();
}

void msg_error_lines(const char* text, int count) {
  for (const std::string& line : split_lines(text, "\r")) msg_emit(line.c_str(), nullptr, 0);
  report_counter() += count;
  msg_stop_on_errors();
}

void msg_note_lines(const char* text, int flag) {
  if (flag == 1) msg_end_progress_line();
  for (const std::string& line : split_lines(text, "\r\n")) msg_emit(line.c_str(), nullptr, 704);
  msg_stop_on_errors();
}

void msg_assert_report(const char* text, const source_position* pos, void*, int severity) {
  msg_emit(text, pos, 0);
  line_ended() = 1;
  if (severity >= 2) {
    ++report_counter();
    msg_stop_on_errors();
  }
}

void msg_internal_error(const char* text, const source_position* pos) {
  ++report_counter();
  std::string line = pos ? std::string(pos->file_name ? pos->file_name : "") + "(" + std::to_string(pos->line) +
                               ") Internal error : " + (text ? text : "") + "\n"
                         : std::string("Internal error: ") + (text ? text : "") + "\n";
  msg_output(line.c_str());
  terminate_run(1);
}

void msg_disk_full() {
  msg_emit(msg_text(34), nullptr, 34);
  terminate_run(1);
}

void Assert(bool condition, const char* unit, int line) {
  if (condition) [[likely]]
    return;
  source_position pos{unit, line};
  msg_internal_error("Assertion failure", &pos);
}

void msg_print(const char* text) { msg_output(text); }

void msg_print_s(const char* format, const char* text) {
  msg_output(vformat(format ? format : "%s", text ? text : "").c_str());
}

void msg_print_d(const char* format, int value) { msg_output(vformat(format ? format : "%d", value).c_str()); }

void msg_verbose_log(const char* text) {
  if (g.verbose) log_write(text);
}

void msg_restart_phase_clock() { g.phase_clock = tick_time_ms(); }
void msg_restart_step_clock() { g.step_clock = tick_time_ms(); }

void msg_print_phase_time() {
  std::string line = std::string(format_duration(tick_time_ms() - g.phase_clock)) + "\n";
  msg_output(line.c_str());
  msg_restart_phase_clock();
}

void msg_log_step_time() {
  std::string line = std::string(format_duration(tick_time_ms() - g.step_clock)) + "\n";
  log_write(line.c_str());
  msg_restart_step_clock();
}

void msg_print_duration(uint32_t milliseconds) {
  std::string line = std::string(format_duration(milliseconds)) + "\n";
  msg_output(line.c_str());
}

void msg_print_compile_time() { msg_print_s("compile time = %s\n", format_duration(tick_time_ms() - g.run_clock)); }

namespace {

void end_common() {
  line_ended() = 0;
  if (g.deferred) write_deferred();
}

}  // namespace

void msg_end_phase() {
  if (g.verbose && report_counter() == 0) msg_print_phase_time();
  end_common();
}

void msg_end_step() {
  if (g.verbose && report_counter() == 0) msg_log_step_time();
  end_common();
}

void msg_end_progress_line() {
  if (g.verbose && report_counter() == 0 && !g.collect && !line_ended()) msg_output("\n");
}

void msg_run_start() {
  g = MessageState{};
  g_spare_counter = g_spare_stop = g_spare_line_ended = 0;
}

void msg_setup(const SynthOptions& options) {
  g.verbose = options.verbose_a != 0;
  if (options.test_mode && options.analyze_only) g.verbose = false;
  g.width = options.message_width;
  g.log = options.log_file;
  g.numbering = options.edition == 10 || options.edition == 50 || options.edition == 60;
  g.run_clock = g.phase_clock = g.step_clock = tick_time_ms();
  g.collected.clear();
  g.held.clear();
  g.deferred = false;
  g.collect = false;
}

void msg_set_log(std::FILE* log) { g.log = log; }

void msg_print_totals() {
  if (g.notes == 1)
    msg_output("1 Note (see log file).\n");
  else if (g.notes > 1)
    msg_output(vformat("%d Notes (see log file).\n", g.notes).c_str());
  if (g.warnings == 1)
    msg_output("1 Warning.\n");
  else if (g.warnings > 1)
    msg_output(vformat("%d Warnings.\n", g.warnings).c_str());
}

void msg_stop_on_errors() {
  int counter = report_counter();
  if (counter == 0) return;
  if (g.deferred) write_deferred();
  msg_print_totals();
  std::string line = counter >= 11 ? vformat("More than %d Errors, exiting....\n", 10)
                     : counter == 1 ? std::string("1 Error, exiting....\n")
                                    : vformat("%d Errors, exiting....\n", counter);
  g.error_flag = true;
  msg_notify_host(line.c_str(), nullptr);
  msg_output(line.c_str());
  terminate_run(1);
}

int msg_line_width() { return g.width; }
int msg_note_count() { return g.notes; }
int msg_warning_count() { return g.warnings; }
int msg_report_count() { return report_counter(); }

bool msg_stop_on_report() { return stop_on_report() != 0; }
void msg_set_stop_on_report(bool on) { stop_on_report() = on ? 1 : 0; }
