// The writer half of the compiled library cache: the image of the units one
// source added, written beside the source in one rename.
#include "vhdl/Qz0_c.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Qz0_shapes.h"

using namespace qz0;

namespace {

// Reads the order and the layout without a null check, so a kind must first pass
// child_order_fits_layout, as it does in write_tree. A child in a word the file order leaves out
// would be lost: for kind 1080, listing 5 to 8, a node in word 9 makes the result false.
bool unlisted_children_empty(const syntax_node* n) {
  const child_order* order = child_order_of(n->kind);
  const node_layout* layout = node_layout_of(n->kind);
  for (int w = 5; w <= 12; ++w)
    if (layout->words[w - 5] == word_role::child &&
        std::find(order->words.begin(), order->words.end(), int8_t(w)) == order->words.end() &&
        *static_cast<syntax_node* const*>(node_word_address(const_cast<syntax_node*>(n), w)))
      return false;
  return true;
}

// The order in which a symbol's owned parts follow it.
std::vector<int> symbol_word_order(vhdl_kind kind) {
  // Words named here go first and the rest follow in ascending order, so each of 5 to 13 appears
  // exactly once: a subprogram gives 6, 7, 8, 5, 9, 10, 11, 12, 13.
  std::vector<int> order;
  switch (kind) {
    case SK_SUBPROGRAM: order = {6, 7, 8, 5}; break;
    case SK_ENTITY: order = {9, 5, 6, 7, 8}; break;
    case SK_ARCHITECTURE: order = {7, 5, 6}; break;
    case SK_LIBRARY: order = {5, 7, 6}; break;
    case SK_COMPONENT: order = {8, 5, 6}; break;
    case SK_PACKAGE: order = {5, 6, 7}; break;
    case SK_CONFIGURATION: order = {6, 5}; break;
    default: break;
  }
  for (int w = 5; w <= 13; ++w)
    if (std::find(order.begin(), order.end(), w) == order.end()) order.push_back(w);
  return order;
}

// Only the four unit kinds listed carry the flag; every other kind counts as new and is therefore
// written out.
bool is_existing_unit(const vhdl_symbol* s) {
  switch (s->kind) {
    case SK_ENTITY: return s->entity.existing == 1;
    case SK_ARCHITECTURE: return s->architecture.existing == 1;
    case SK_PACKAGE: return s->package.existing == 1;
    case SK_CONFIGURATION: return s->configuration.existing == 1;
    default: return false;
  }
}

// Matches by address, not by name. The string returned becomes the whole path of a reference
// record marked as predefined.
const char* pseudo_type_name(const vhdl_symbol* s) {
  const vhdl_front_state& st = vhdl_state();
  if (!s) return nullptr;
  if (s == st.universal_integer) return "_universal_integer";
  if (s == st.universal_real) return "_universal_real";
  if (s == st.array_agg) return "_array_agg";
  return nullptr;
}

// Builds the whole image in memory. Objects are known by ids handed out on first sight, so a
// record may name an object whose own record comes later. Symbols named in passing are collected,
// and those that never got a record of their own are written as references by path at the end.
class cache_writer {
 public:
  cache_writer(vhdl_symbol* library, const char* source) : library_(library), source_(source) {}

  // The file image; false when a word cannot be stored in 32 bits.
  bool build(int32_t format_version) {
    // A source that is no regular file, or is larger than INT32_MAX bytes, is recorded with size
    // -1, which is stored as 0xFFFFFFFF.
    struct stat info {};
    int32_t size = file_info(source_, info) && info.st_size <= INT32_MAX ? int32_t(info.st_size) : -1;
    // Reserved first, so it is id 1. The header and the tree nodes use it, while the name's own
    // record follows only in write_file_name.
    file_name_id_ = fresh_id();
    record(TAG_FILE_HEADER, 1, 0, {uint32_t(format_version), kRecordRevision, file_name_id_, uint32_t(size)});
    for (library_name_cell* c = library_->library.used; c; c = c->next) string_record(TAG_USED_LIBRARY, c->name, 0);
    std::array<uint32_t, kSymbolWords> image{};
    image[0] = uint32_t(SK_LIBRARY);
    image[4] = uint32_t(library_->serial);
    // The units table gets its id here, before its record exists; write_table later looks up the
    // same address and so writes the same id.
    image[5] = id_of(library_->library.units);
    record(TAG_LIBRARY, 1, id_of(library_), image);
    written_.insert(library_);
    // Has to run before the table is written: write_table skips existing entities, so a new
    // architecture inside one would be dropped without a trace.
    if (adds_to_existing_entity()) return false;
    write_table(library_->library.units, true);
    // Must come after the table: only then is it settled which of the mentioned symbols have
    // records of their own.
    write_references();
    write_file_name();
    return representable_;
  }

  const std::vector<uint8_t>& bytes() const { return out_; }

 private:
  vhdl_symbol* library_;
  std::string source_;
  std::vector<uint8_t> out_;
  // Keyed by address and shared by symbols, nodes, tables, lists and strings, so an id is unique
  // across the file whatever it stands for.
  std::unordered_map<const void*, uint32_t> ids_;
  uint32_t next_id_ = 1;
  uint32_t file_name_id_ = 0;
  bool file_name_written_ = false;
  // Once false it stays false. Writing carries on, but build then returns false and the bytes are
  // not saved.
  bool representable_ = true;
  std::unordered_set<const vhdl_symbol*> written_;
  std::unordered_set<const scope_table*> tables_written_;
  std::vector<const vhdl_symbol*> mentioned_;
  std::unordered_map<const vhdl_symbol*, std::vector<const char*>> paths_;
  bool paths_built_ = false;

  // For records with no object in memory behind them: the file name, and the strings and pairs of
  // reference paths. Counting starts at 1 because 0 stands for a null pointer.
  uint32_t fresh_id() { return next_id_++; }

  // An architecture that this file gave an entity of an earlier file has no
  // place in the cache's records: such a file is analysed every time.
  bool adds_to_existing_entity() {
    for (auto& [key, unit] : table_entries(library_->library.units)) {
      if (unit->kind != SK_ENTITY || !is_existing_unit(unit)) continue;
      for (auto& [name, inner] : table_entries(unit->entity.scope))
        if (inner->kind == SK_ARCHITECTURE && !is_existing_unit(inner)) return true;
    }
    return false;
  }

  // Safe to call before or after the object's record is written, since the first call fixes the id
  // and later ones return it.
  uint32_t id_of(const void* object) {
    if (!object) return 0;
    auto [it, added] = ids_.try_emplace(object, next_id_);
    if (added) ++next_id_;
    return it->second;
  }

  uint32_t mention(const vhdl_symbol* symbol) {
    if (!symbol) return 0;
    // Has to be tested before id_of, which would add the symbol. A symbol that got its id through
    // id_of alone is not collected, so id_of suits only symbols that are written themselves.
    bool first = !ids_.count(symbol);
    uint32_t id = id_of(symbol);
    if (first) mentioned_.push_back(symbol);
    return id;
  }

  // Lowest byte first whatever the host's byte order: the check word 1234 (0x4D2) becomes D2 04 00
  // 00.
  void word(uint32_t w) {
    for (int i = 0; i < 4; ++i) out_.push_back(uint8_t(w >> (8 * i)));
  }

  // The size is the caller's count, not the payload's length: bytes for strings and symbol names,
  // nodes for a tree, 1 for single records.
  template <typename Words>
  void record(uint32_t tag, uint32_t size, uint32_t id, const Words& payload) {
    word(tag);
    word(size);
    word(id);
    word(kCheckWord);
    for (uint32_t w : payload) word(w);
  }
  // A braced list cannot deduce the template's parameter, hence this overload. The explicit
  // template argument selects the template; a plain call would come back here forever.
  void record(uint32_t tag, uint32_t size, uint32_t id, std::initializer_list<uint32_t> payload) {
    record<std::initializer_list<uint32_t>>(tag, size, id, payload);
  }

  void bytes_of(const char* text, std::size_t n) { out_.insert(out_.end(), text, text + n); }

  void string_record(uint32_t tag, const char* text, uint32_t id) {
    const char* t = text ? text : "";
    // The count includes the closing zero, so "abc" has size 4. No padding follows, so the next
    // record may start at any byte offset.
    std::size_t n = std::strlen(t) + 1;
    record(tag, uint32_t(n), id, {});
    bytes_of(t, n);
  }

  uint32_t string_of(const char* text) {
    // A null text yields id 0 and no record, whereas string_record turns null into an empty
    // string.
    if (!text) return 0;
    uint32_t id = id_of(text);
    string_record(TAG_STRING, text, id);
    return id;
  }

  uint32_t type_list_of(const type_list* list) {
    uint32_t head = id_of(list);
    for (const type_list* c = list; c; c = c->next)
      record(TAG_LIST_CELL, 1, id_of(c), {mention(c->symbol), id_of(c->next)});
    return head;
  }

  // A 32-bit image of one kind word; owned parts of a symbol go out first.
  uint32_t kind_word(void* address, word_role role) {
    // Writes no record itself, only the id or value. The records behind those ids come before the
    // image for a tree's texts and lists, but after it for a symbol's owned parts.
    switch (role) {
      case word_role::none:
      case word_role::block: return 0;
      case word_role::child: return id_of(*static_cast<syntax_node**>(address));
      case word_role::list: return id_of(*static_cast<type_list**>(address));
      case word_role::text: return id_of(*static_cast<char**>(address));
      case word_role::names: return id_of(*static_cast<library_name_cell**>(address));
      case word_role::entries: return id_of(*static_cast<group_template_entry**>(address));
      case word_role::symbol: return mention(*static_cast<vhdl_symbol**>(address));
      case word_role::table: return id_of(*static_cast<scope_table**>(address));
      case word_role::value: return uint32_t(*static_cast<int32_t*>(address));
      case word_role::halves: {
        // Records name their halves as they like: copied as two 16-bit numbers.
        int16_t h[2];
        // The first half lands in the low 16 bits. The casts through uint16_t stop a negative half
        // from spreading its sign: 3 and -1 give 0xFFFF0003.
        std::memcpy(h, address, sizeof h);
        return uint32_t(uint16_t(h[0])) | uint32_t(uint16_t(h[1])) << 16;
      }
      case word_role::ref: {
        // Callers have passed the role through serial_role, so the words known to hold symbols
        // went the symbol way. What is left must fit 32 signed bits, or the whole cache is given
        // up.
        intptr_t v = static_cast<ref_word*>(address)->value;
        if (v < INT32_MIN || v > INT32_MAX) representable_ = false;
        return uint32_t(int32_t(v));
      }
    }
    return 0;
  }

  // Once, before the first tree (or at the end when there is none).
  void write_file_name() {
    if (file_name_written_) return;
    file_name_written_ = true;
    string_record(TAG_FILE_NAME, source_.c_str(), file_name_id_);
  }

  // ---- Trees

  template <typename Visit>
  static void preorder(const syntax_node* root, Visit visit) {
    // An explicit stack keeps long chains of next from using call depth. Pushing in reverse makes
    // the visit order node, bits, children in file order, then next. The root must not be null.
    std::vector<const syntax_node*> stack{root};
    while (!stack.empty()) {
      const syntax_node* n = stack.back();
      stack.pop_back();
      // Runs before the child order is dereferenced, so the first pass of write_tree checks the
      // kind before it is relied on.
      visit(n);
      if (n->next) stack.push_back(n->next);
      const child_order* order = child_order_of(n->kind);
      // Zero entries only end the list and are skipped. For kind 1035, with order 6, 5, word 5 is
      // pushed first and so word 6 is visited first.
      for (std::size_t k = order->words.size(); k-- > 0;)
        if (int8_t w = order->words[k])
          if (auto* c = *static_cast<syntax_node* const*>(node_word_address(const_cast<syntax_node*>(n), w)))
            stack.push_back(c);
      if (n->bits) stack.push_back(n->bits);
    }
  }

  void write_tree(const syntax_node* root) {
    if (!root) return;
    uint32_t count = 0;
    // Two passes are needed because the node images stand back to back under one header. The first
    // checks the nodes, counts them for that header and sends out their strings and lists, which
    // could not stand between images.
    preorder(root, [&](const syntax_node* n) {
      if (!child_order_fits_layout(n->kind)) msg_internal_error("Unknown type in node tree", n);
      if (!unlisted_children_empty(n)) representable_ = false;
      ++count;
      const node_layout* layout = node_layout_of(n->kind);
      for (int w = 5; w <= 12; ++w) {
        void* a = node_word_address(const_cast<syntax_node*>(n), w);
        switch (layout->words[w - 5]) {
          case word_role::text: string_of(*static_cast<char**>(a)); break;
          case word_role::list: type_list_of(*static_cast<type_list**>(a)); break;
          default: break;
        }
      }
    });
    write_file_name();
    record(TAG_TREE, count, id_of(root), {});
    // Must walk exactly as the first pass did, or the count in the header would not match the
    // images.
    preorder(root, [&](const syntax_node* n) { node_image(n); });
  }

  // An image is 13 bare words with no header and no id of its own. The node's id appears in the
  // tree header for the root, otherwise in the word of the node that points to it.
  void node_image(const syntax_node* n) {
    const node_layout* layout = node_layout_of(n->kind);
    std::array<uint32_t, kNodeWords> image{};
    image[0] = file_name_id_;
    image[1] = uint32_t(n->line);
    image[2] = uint32_t(n->kind);
    image[3] = id_of(n->next);
    image[4] = id_of(n->bits);
    for (int w = 5; w <= 12; ++w)
      image[std::size_t(w)] = kind_word(node_word_address(const_cast<syntax_node*>(n), w),
                                        serial_role(layout->words[w - 5], n->kind, w, true));
    for (uint32_t v : image) word(v);
  }

  // ---- Symbols and tables

  void write_table(scope_table* table, bool library_level) {
    // Marked before its symbols are walked, so a nested table that leads back here ends the
    // recursion, and a table reached twice is written once.
    if (!table || !tables_written_.insert(table).second) return;
    std::vector<vhdl_symbol*> symbols;
    for (auto& [key, symbol] : table_entries(table)) {
      // Skipped units are left out of the count and the id list too. As they are never marked
      // written, any mention of one ends as a reference.
      if (library_level && is_existing_unit(symbol)) continue;
      symbols.push_back(symbol);
      write_symbol(symbol);
    }
    // The table's record follows the records of all its symbols; its size is their number and its
    // payload their ids.
    word(TAG_TABLE);
    word(uint32_t(symbols.size()));
    word(id_of(table));
    word(kCheckWord);
    for (vhdl_symbol* s : symbols) word(id_of(s));
  }

  void write_symbol(vhdl_symbol* s) {
    // Marked first, so that mentions of this symbol, even from its own parts, yield no reference
    // record.
    written_.insert(s);
    std::array<uint32_t, kSymbolWords> image{};
    image[0] = uint32_t(s->kind);
    image[2] = mention(s->homograph);
    image[3] = id_of(s->attributes);
    image[4] = uint32_t(s->serial);
    const symbol_layout* layout = symbol_layout_of(s);
    for (int w = 5; w <= 13; ++w) {
      // A symbol without a layout keeps zeros in words 5 to 13 and ends after its attributes. Word
      // 1 is zero for every symbol.
      word_role role = layout ? serial_role(layout->words[w - 5], s->kind, w, false) : word_role::none;
      image[std::size_t(w)] = kind_word(symbol_word_address(s, w), role);
    }
    const char* name = s->name ? s->name : "";
    std::size_t n = std::strlen(name) + 1;
    // The size covers the name alone, not the 14 image words before it: a three-letter name gives
    // size 4 in a record of 16 + 56 + 4 = 76 bytes.
    record(TAG_SYMBOL, uint32_t(n), id_of(s), image);
    bytes_of(name, n);
    for (attr_cell* a = s->attributes; a; a = a->next) {
      // The value's tree goes before the attribute record that names it; a null value writes
      // nothing and leaves id 0.
      write_tree(a->value);
      record(TAG_ATTRIBUTE, 1, id_of(a), {mention(a->attribute), id_of(a->value), id_of(a->next)});
    }
    if (!layout) return;
    // The plain layout role is enough here: serial_role only turns ref into symbol, and
    // write_owned ignores both.
    for (int w : symbol_word_order(s->kind)) write_owned(s, w, layout->words[w - 5]);
    if (type_is_enum(s) && enum_encoding_of(s)) write_encoding(s);
  }

  // Writes the records behind the ids that kind_word put into the symbol's image, so a role that
  // gives an id for an owned part there needs its case here.
  void write_owned(vhdl_symbol* s, int w, word_role role) {
    void* a = symbol_word_address(s, w);
    switch (role) {
      case word_role::child: write_tree(*static_cast<syntax_node**>(a)); break;
      case word_role::list: type_list_of(*static_cast<type_list**>(a)); break;
      case word_role::text: string_of(*static_cast<char**>(a)); break;
      case word_role::table: write_table(*static_cast<scope_table**>(a), false); break;
      case word_role::entries:
        for (group_template_entry* e = *static_cast<group_template_entry**>(a); e; e = e->next)
          record(TAG_TEMPLATE_ENTRY, 1, id_of(e), {uint32_t(e->class_kind), uint32_t(e->box), id_of(e->next)});
        break;
      case word_role::names: write_pairs(*static_cast<library_name_cell**>(a)); break;
      default: break;
    }
  }

  // Pairs last first, each after its string.
  void write_pairs(const library_name_cell* cells) {
    // Reversed so that a pair's successor is already in the file when the pair names it. For a
    // then b: string b, pair b with next 0, string a, pair a.
    std::vector<const library_name_cell*> order;
    for (const library_name_cell* c = cells; c; c = c->next) order.push_back(c);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      uint32_t text = string_of((*it)->name);
      record(TAG_NAME_PAIR, 1, id_of(*it), {text, id_of((*it)->next)});
    }
  }

  void write_encoding(vhdl_symbol* type) {
    std::vector<const enum_encoding*> entries;
    for (const enum_encoding* e = enum_encoding_of(type); e; e = e->next) entries.push_back(e);
    // Last entry first, each after its value's tree. Only the list's head, which is written last,
    // carries the type; the others have 0 there.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      const enum_encoding* e = *it;
      write_tree(e->value);
      record(TAG_ENCODING, 1, id_of(e),
             {id_of(e->value), uint32_t(e->width), uint32_t(e->position), uint32_t(e->one_hot), mention(e->literal),
              e == entries.front() ? mention(e->type) : 0u, id_of(e->next)});
    }
  }

  // ---- References

  void build_paths() {
    paths_built_ = true;
    // Tables already walked are not entered again, which ends cycles and leaves a symbol with the
    // first path found to it.
    std::unordered_set<const scope_table*> seen;
    std::vector<const char*> path;
    auto walk = [&](auto& self, scope_table* table) -> void {
      if (!table || !seen.insert(table).second) return;
      for (auto& [key, symbol] : table_entries(table)) {
        // A path is only of use if looking up each name leads back to the same symbol. One hidden
        // by another of its name is passed over, along with its inner scope.
        if (symtab_lookup(table, symbol->name, false) != symbol) continue;
        path.push_back(symbol->name);
        paths_.try_emplace(symbol, path);
        self(self, inner_scope(symbol));
        path.pop_back();
      }
    };
    scope_table* libraries = known_libraries();
    // The libraries' own table counts as seen, so no inner scope can lead the walk back into it.
    if (!libraries || !seen.insert(libraries).second) return;
    for (auto& [key, library] : table_entries(libraries)) {
      if (library->kind != SK_LIBRARY) continue;
      path.push_back(library->name);
      paths_.try_emplace(library, path);
      walk(walk, library->library.units);
      path.pop_back();
    }
  }

  void write_references() {
    for (std::size_t i = 0; i < mentioned_.size(); ++i) {
      const vhdl_symbol* s = mentioned_[i];
      // Mentioned early but written later as part of this library, so its id already has a record.
      if (written_.count(s)) continue;
      const char* pseudo = pseudo_type_name(s);
      // Predefined means one of the three pseudo types or a symbol the attribute table finds under
      // its name. Its path is that single name, and the scope walk is not needed.
      bool predefined = pseudo || (s->name && vhdl_state().attribute_table &&
                                   symtab_lookup(vhdl_state().attribute_table, s->name, false) == s);
      std::vector<const char*> path;
      if (predefined) {
        path.push_back(pseudo ? pseudo : s->name);
      } else {
        // The walk covers every known library, so it is put off until a first symbol needs it and
        // done once per writer.
        if (!paths_built_) build_paths();
        auto found = paths_.find(s);
        if (found == paths_.end()) {
          msg_print_s("symbol name %s \n", s->name ? s->name : "");
          msg_internal_error("cant find external symbol", nullptr);
        }
        path = found->second;
      }
      // The extra 0 at the end closes the chain. Ids are reserved front to back, then pairs are
      // written back to front: with two names and next id 40, pairs are 40 and 41; string 42 and
      // pair 41 {42, 0} go out, then string 43 and pair 40 {43, 41}.
      std::vector<uint32_t> pair_ids(path.size() + 1, 0);
      for (std::size_t k = 0; k < path.size(); ++k) pair_ids[k] = fresh_id();
      for (std::size_t k = path.size(); k-- > 0;) {
        uint32_t text = fresh_id();
        string_record(TAG_STRING, path[k], text);
        record(TAG_NAME_PAIR, 1, pair_ids[k], {text, pair_ids[k + 1]});
      }
      // The id is the one mention gave out, so words already written with it now resolve to this
      // path.
      record(TAG_REFERENCE, 1, ids_.at(s), {predefined ? 1u : 0u, ids_.at(s), pair_ids[0]});
    }
  }
};

// Writes the image under a temporary name in the cache's folder and renames
// it into place; on failure the temporary is gone and the error number says
// why.
int write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Kept in the same folder because rename cannot cross file systems. mkstemp overwrites the six X
  // in place, hence the writable buffer.
  std::string temporary = path + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return errno;
  // mkstemp creates the file for its owner alone; this lets other users read the cache.
  int error = fchmod(fd, 0644) == 0 ? 0 : errno;
  for (std::size_t done = 0; !error && done < bytes.size();) {
    // A write may take only part of the bytes, so the loop goes on from where it stopped. An
    // interrupted call is repeated, and a zero result becomes an error so that the loop cannot
    // spin.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    else if (n == 0) error = ENOSPC;
    else done += std::size_t(n);
  }
  // Closing can report a late write error, so it is checked before the rename; an earlier error is
  // kept as the cause.
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error) ::unlink(temporary.c_str());
  return error;
}

}  // namespace

void library_cache_write(vhdl_symbol* library, const char* source, const source_position*,
                         int32_t format_version) {
  if (!library || !source) return;
  std::string cache = compiled_library_file(source);
  cache_writer writer(library, source);
  // A word the format cannot hold leaves no cache: the source is analysed
  // again next time.
  if (!writer.build(format_version)) return;
  int error = write_file_atomically(cache, writer.bytes());
  // The run has its library from the text and needs no cache: one note,
  // however many caches cannot be written.
  if (!error || vhdl_state().cache_not_written) return;
  // Set on the first failure and kept in the front end's state, so it holds across calls for
  // different libraries.
  vhdl_state().cache_not_written = 1;
  std::string note = "NOTE: Compiled library cache '" + cache + "' not written (" + std::strerror(error) +
                     "); the library is analysed from its source.";
  msg_note_lines(note.c_str(), 1);
}
