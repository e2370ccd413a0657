// The reader half of the compiled library cache: every record checked before
// the units it holds enter the library.
#include "vhdl/Qz0_c.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Namecmp_c.h"
#include "vhdl/Qz0_shapes.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

using namespace qz0;

namespace {

constexpr std::size_t kHeaderBytes = 16;
// A cache of the standard library is a few hundred kilobytes; anything far
// beyond is not one of ours.
constexpr long long kMaxCacheBytes = 64ll << 20;

bool is_symbol_kind(vhdl_kind k) {
  return k == NK_ALIAS || k == SK_RECORD_ELEMENT || k == SK_ENUM_LITERAL || k == SK_USER_ATTRIBUTE ||
         (k >= SK_GROUP_TEMPLATE && k <= SK_IMPORTED);
}

// Serves references whose flag is 1. Three names are held directly in the front-end state; any
// other is looked up in the attribute table, and without that table the result is null, which
// resolve_reference treats as unresolved.
vhdl_symbol* predefined_symbol(const char* name) {
  const vhdl_front_state& st = vhdl_state();
  if (std::strcmp(name, "_universal_integer") == 0) return st.universal_integer;
  if (std::strcmp(name, "_universal_real") == 0) return st.universal_real;
  if (std::strcmp(name, "_array_agg") == 0) return st.array_agg;
  return st.attribute_table ? symtab_lookup(st.attribute_table, name, false) : nullptr;
}

// Strictly later, with nanoseconds as the tie-break: 10 s 5 ns is newer than 10 s 4 ns. Equal
// stamps are not newer, so a cache stamped at the same instant as its source is still accepted.
bool newer(const struct stat& a, const struct stat& b) {
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
  return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

// Why a read gave up: stale caches are re-analysed; a compiled-only source
// turns each into its report.
enum class read_fault {
  none,
  empty,            // -1
  version,          // -2
  missing_library,  // -3
  stale_dependency, // -4
  check_word,
  unexpected_tag,
  node_tree,
  map_failed,
  unresolved,       // a reference found nothing
};

enum class object_type : uint8_t { string, symbol, table, list_cell, entry, node, pair, encoding, attr };

// What one identity of the file stands for. Index UINT32_MAX marks a symbol that this read did not
// create: it has no raw words and may not become a member of a table.
struct cache_object {
  object_type type;
  void* pointer;
  uint32_t index;      // into the raw-word store of its type
  bool claimed;        // owned parts: taken by exactly one owner
  bool tree_root;
};

struct bad_cache {
  read_fault fault;
};

// Works in four stages: parse makes the objects and keeps their raw words, resolve turns
// identities into pointers, check_merge looks for clashes, and commit hands the result over. Only
// the first three refuse a cache, so the library's unit table is untouched when a read is given
// up. The stores are not cleared, so an object serves one read.
class cache_reader {
 public:
  cache_reader(vhdl_symbol* library, std::string source, std::string cache, int32_t version, bool compiled_only,
               bool first_file)
      : library_(library), source_(std::move(source)), cache_(std::move(cache)), version_(version),
        compiled_only_(compiled_only), first_file_(first_file), used_before_(library->library.used) {}

  ~cache_reader() {
    if (!committed_) discard();
  }

  read_fault run(const std::vector<uint8_t>& bytes) {
    data_ = bytes.data();
    size_ = bytes.size();
    try {
      parse();
      resolve();
      check_merge();
      commit();
    } catch (const bad_cache& bad) {
      return bad.fault;
    }
    return read_fault::none;
  }

 private:
  vhdl_symbol* library_;
  std::string source_, cache_;
  int32_t version_;
  bool compiled_only_, first_file_;
  library_name_cell* used_before_;  // library clauses of the read add in front of it
  bool committed_ = false;
  const uint8_t* data_ = nullptr;
  std::size_t size_ = 0, at_ = 0;

  // The pointers are not owned through this map. discard walks the stores below, so a new object
  // goes into its store before enter is called, where a repeated identity throws.
  std::unordered_map<uint32_t, cache_object> map_;
  std::vector<std::array<uint32_t, kSymbolWords>> symbol_words_;
  std::vector<vhdl_symbol*> symbols_;
  std::vector<std::array<uint32_t, kNodeWords>> node_words_;
  std::vector<syntax_node*> nodes_;
  std::vector<std::vector<uint32_t>> table_members_;
  std::vector<scope_table*> tables_;
  // Seven words fit the largest of these records, the encoding; shorter ones are padded with
  // zeros. The three cell vectors grow together, so one index serves them all.
  std::vector<std::array<uint32_t, 7>> cell_words_;  // lists, entries, pairs, encodings, attributes
  std::vector<void*> cells_;
  std::vector<object_type> cell_types_;
  std::vector<char*> strings_;
  struct reference {
    uint32_t id, flag, path;
  };
  std::vector<reference> references_;
  std::vector<std::string> used_;
  uint32_t library_table_id_ = 0;
  int32_t library_serial_ = 0;
  uint32_t file_name_id_ = 0;
  char* file_name_ = nullptr;  // owned by the file-name node
  syntax_node* file_node_ = nullptr;
  std::vector<enum_encoding*> encodings_;
  bool any_record_ = false;
  bool header_seen_ = false;

  [[noreturn]] static void fail(read_fault f) { throw bad_cache{f}; }

  // ---- Bytes

  std::size_t left() const { return size_ - at_; }

  // Built byte by byte, so the host's byte order and the alignment do not matter: bytes 10 27 00
  // 00 give 0x2710, which is 10000.
  uint32_t next_word() {
    if (left() < 4) fail(read_fault::check_word);
    uint32_t w = uint32_t(data_[at_]) | uint32_t(data_[at_ + 1]) << 8 | uint32_t(data_[at_ + 2]) << 16 |
                 uint32_t(data_[at_ + 3]) << 24;
    at_ += 4;
    return w;
  }

  template <std::size_t N>
  std::array<uint32_t, N> next_words() {
    if (left() < N * 4) fail(read_fault::check_word);
    std::array<uint32_t, N> words{};
    for (uint32_t& w : words) w = next_word();
    return words;
  }

  // The size counts the terminating zero, so "abc" is stored with size 4. Size 0 is refused first
  // because the last byte is looked up at size - 1. The result must reach an owner before anything
  // else can throw.
  char* next_string(uint32_t size) {
    if (size == 0 || size > left() || data_[at_ + size - 1] != 0) fail(read_fault::check_word);
    char* text = static_cast<char*>(mem_alloc_array(size, 1));
    std::memcpy(text, data_ + at_, size);
    at_ += size;
    return text;
  }

  // ---- Objects

  void enter(uint32_t id, object_type type, void* pointer, uint32_t index) {
    if (id == 0 || !map_.try_emplace(id, cache_object{type, pointer, index, false, false}).second)
      fail(read_fault::map_failed);
  }

  // Callers cast the stored void pointer without a further test, so an identity of the wrong type
  // has to end here.
  cache_object& object(uint32_t id, object_type type) {
    auto it = map_.find(id);
    if (it == map_.end() || it->second.type != type) fail(read_fault::map_failed);
    return it->second;
  }

  // An owned part: one owner only, so nothing is freed twice.
  void* claim(uint32_t id, object_type type) {
    if (id == 0) return nullptr;
    cache_object& o = object(id, type);
    if (o.claimed) fail(read_fault::map_failed);
    o.claimed = true;
    return o.pointer;
  }

  // For words that may name the same object from many places. Nothing is marked, so ownership of a
  // symbol is settled separately, in fill_table.
  void* shared(uint32_t id, object_type type) { return id ? object(id, type).pointer : nullptr; }

  uint32_t add_cell(uint32_t id, object_type type, void* cell, const std::array<uint32_t, 7>& words) {
    cells_.push_back(cell);
    cell_types_.push_back(type);
    cell_words_.push_back(words);
    enter(id, type, cell, uint32_t(cells_.size() - 1));
    return uint32_t(cells_.size() - 1);
  }

  // ---- Parsing

  void parse() {
    // The check word is tested before the tag, and the first record must be the file header, so
    // the version is settled before other records are interpreted. A file without bytes never
    // enters the loop and counts as empty.
    while (left() > 0) {
      if (left() < kHeaderBytes) fail(read_fault::check_word);
      auto header = next_words<4>();
      if (header[3] != kCheckWord) fail(read_fault::check_word);
      if (!any_record_ && header[0] != TAG_FILE_HEADER) fail(read_fault::unexpected_tag);
      any_record_ = true;
      parse_record(header[0], header[1], header[2]);
    }
    if (!any_record_) fail(read_fault::empty);
  }

  void parse_record(uint32_t tag, uint32_t size, uint32_t id) {
    switch (tag) {
      case TAG_STRING: {
        char* text = next_string(size);
        strings_.push_back(text);
        enter(id, object_type::string, text, 0);
        return;
      }
      case TAG_FILE_NAME: return parse_file_name(size, id);
      case TAG_SYMBOL: return parse_symbol(size, id);
      case TAG_TABLE: return parse_table(size, id);
      case TAG_LIST_CELL: return parse_cell<2>(size, id, object_type::list_cell, 0);
      case TAG_TEMPLATE_ENTRY: return parse_cell<3>(size, id, object_type::entry, sizeof(group_template_entry));
      case TAG_TREE: return parse_tree(size, id);
      // Only noted here, since the name pairs of its path may come later in the file;
      // resolve_reference looks the symbol up after the parse. The second word repeats the
      // record's identity and must match it.
      case TAG_REFERENCE: {
        auto w = next_words<3>();
        if (size != 1 || w[1] != id) fail(read_fault::map_failed);
        references_.push_back({id, w[0], w[2]});
        return;
      }
      case TAG_FILE_HEADER: return parse_file_header();
      case TAG_LIBRARY: return parse_library(id);
      case TAG_NAME_PAIR: return parse_cell<2>(size, id, object_type::pair, sizeof(library_name_cell));
      case TAG_ENCODING: return parse_cell<7>(size, id, object_type::encoding, sizeof(enum_encoding));
      case TAG_USED_LIBRARY: return parse_used_library(size);
      case TAG_ATTRIBUTE: return parse_cell<3>(size, id, object_type::attr, sizeof(attr_cell));
      default: fail(read_fault::unexpected_tag);
    }
  }

  // A record of N words that becomes one cell of the given size.
  template <std::size_t N>
  void parse_cell(uint32_t size, uint32_t id, object_type type, std::size_t cell_size) {
    auto w = next_words<N>();
    if (size != 1) fail(read_fault::unexpected_tag);
    std::array<uint32_t, 7> words{};
    std::copy(w.begin(), w.end(), words.begin());
    // List cells are the type lists' own (freed by type_list_free).
    void* cell = type == object_type::list_cell ? type_list_new(nullptr) : mem_alloc_array(1, cell_size);
    add_cell(id, type, cell, words);
  }

  void parse_file_header() {
    if (header_seen_) fail(read_fault::unexpected_tag);
    header_seen_ = true;
    auto w = next_words<4>();
    if (w[0] != uint32_t(version_) || w[1] != kRecordRevision) fail(read_fault::version);
    // The last word is the size of the source text: with 5120 recorded and 5121 bytes on disk the
    // cache is refused, even if the time stamps raised no doubt. A recorded -1 skips the test, as
    // does a compiled-only source.
    if (compiled_only_ || int32_t(w[3]) == -1) return;
    struct stat info {};
    if (!file_info(source_, info) || info.st_size != off_t(int32_t(w[3]))) fail(read_fault::version);
  }

  void parse_file_name(uint32_t size, uint32_t id) {
    if (file_name_id_) fail(read_fault::unexpected_tag);
    file_name_ = next_string(size);
    file_name_id_ = id;
    // The file-name node owns the name that the trees' nodes carry.
    vhdl_front_state& s = vhdl_state();
    file_node_ = node_create(NK_CONSTANT, nullptr, 0);
    file_node_->file_name = file_name_;
    // The node stays on this list even when the read fails, so the name is kept out of strings_,
    // where discard would free it. Linking comes before enter, which may throw.
    file_node_->next = s.file_name_nodes;
    s.file_name_nodes = file_node_;
    enter(id, object_type::string, file_name_, 0);
    // No word of the file can now claim the name as its own text, and the orphan test in resolve
    // passes it over.
    map_.at(id).claimed = true;
  }

  void parse_used_library(uint32_t size) {
    // Copied and released at once, so none of the failures below has to free it.
    char* text = next_string(size);
    std::string name = text;
    mem_release(text);
    if (!is_basic_identifier(name.c_str())) fail(read_fault::unexpected_tag);
    used_.push_back(name);
    vhdl_symbol* used = find_library(name.c_str());
    if (!used) {
      vhdl_front_state& s = vhdl_state();
      // At scope level 1 an unknown library is brought in through a library clause; at another
      // level it counts as missing.
      if (s.scope_level == 1) {
        syntax_node* clause = node_create(NK_UNDEFINED, nullptr, 0);
        clause->text.text = save_string(name.c_str());
        library_clause(clause);
      }
      used = find_library(name.c_str());
    }
    if (!used) fail(read_fault::missing_library);
    if (compiled_only_ || used == library_ || !used->library.source) return;
    // A cache written for the used library after this one makes this one stale, since its
    // references were made against the earlier state. The test is skipped when either file cannot
    // be examined.
    struct stat own {}, theirs {};
    if (file_info(cache_, own) && file_info(compiled_library_file(used->library.source), theirs) &&
        newer(theirs, own))
      fail(read_fault::stale_dependency);
  }

  static vhdl_symbol* find_library(const char* name) {
    scope_table* libraries = known_libraries();
    vhdl_symbol* s = libraries ? symtab_lookup(libraries, name, false) : nullptr;
    return s && s->kind == SK_LIBRARY ? s : nullptr;
  }

  void parse_library(uint32_t id) {
    auto w = next_words<kSymbolWords>();
    // The record maps onto the given library instead of a new symbol, so it may bring no homograph
    // (word 2) and no attributes (word 3). Word 5 must name the unit table, and a nonzero
    // library_table_id_ means a second library record.
    if (library_table_id_ || w[0] != uint32_t(SK_LIBRARY) || w[2] || w[3] || !w[5]) fail(read_fault::map_failed);
    enter(id, object_type::symbol, library_, UINT32_MAX);
    map_.at(id).claimed = true;  // the given library, in no table of the file
    library_table_id_ = w[5];
    library_serial_ = int32_t(w[4]);
  }

  void parse_symbol(uint32_t size, uint32_t id) {
    auto w = next_words<kSymbolWords>();
    if (!is_symbol_kind(vhdl_kind(w[0]))) fail(read_fault::unexpected_tag);
    char* name = next_string(size);
    auto* s = static_cast<vhdl_symbol*>(mem_alloc_array(1, sizeof(vhdl_symbol)));
    // Kind, serial and class are set now, while the other words wait in symbol_words_ because they
    // may name objects that come later. resolve_symbol passes this symbol to symbol_layout_of, so
    // these fields must be in place by then.
    s->kind = vhdl_kind(w[0]);
    s->name = name;
    s->serial = int32_t(w[4]);
    if (s->kind == SK_TYPE || s->kind == SK_SUBTYPE) s->scalar.type_class = int32_t(w[5]);
    symbols_.push_back(s);
    symbol_words_.push_back(w);
    enter(id, object_type::symbol, s, uint32_t(symbols_.size() - 1));
  }

  void parse_table(uint32_t size, uint32_t id) {
    // Dividing avoids overflow: a size of 0x40000001 times 4 would wrap to 4 in 32 bits. The test
    // also bounds the vector before it is allocated.
    if (size > left() / 4) fail(read_fault::check_word);
    std::vector<uint32_t> members(size);
    for (uint32_t& m : members) m = next_word();
    scope_table* table = symtab_new();
    tables_.push_back(table);
    table_members_.push_back(std::move(members));
    enter(id, object_type::table, table, uint32_t(tables_.size() - 1));
  }

  // Pre-order images: a nonzero node word means its child's image follows.
  void parse_tree(uint32_t count, uint32_t id) {
    if (count == 0 || count > left() / (kNodeWords * 4)) fail(read_fault::node_tree);
    if (!file_name_id_) fail(read_fault::node_tree);
    struct slot {
      syntax_node** link;
      uint32_t id;
    };
    syntax_node* root = nullptr;
    // Holds the links that still wait for a node, the next one to fill at the back. Because it
    // replaces recursion, a long list or deep tree does not use up the call stack.
    std::vector<slot> pending{{&root, id}};
    for (uint32_t i = 0; i < count; ++i) {
      if (pending.empty()) fail(read_fault::node_tree);
      slot target = pending.back();
      pending.pop_back();
      auto w = next_words<kNodeWords>();
      if (!child_order_fits_layout(vhdl_kind(w[2]))) fail(read_fault::node_tree);
      const child_order* order = child_order_of(vhdl_kind(w[2]));
      if (w[0] != file_name_id_) fail(read_fault::map_failed);
      syntax_node* n = new_node(vhdl_kind(w[2]), int32_t(w[1]));
      nodes_.push_back(n);
      node_words_.push_back(w);
      enter(target.id, object_type::node, n, uint32_t(nodes_.size() - 1));
      *target.link = n;
      // The stack reverses what is pushed, so next goes in first and bits last. For a node with
      // bits, two children and a next, the images that follow are the bits subtree, the first
      // child's, the second child's, then the next node.
      if (w[3]) pending.push_back({&n->next, w[3]});
      for (int k = int(order->words.size()) - 1; k >= 0; --k) {
        int word = order->words[std::size_t(k)];
        if (word && w[std::size_t(word)])
          pending.push_back({static_cast<syntax_node**>(node_word_address(n, word)), w[std::size_t(word)]});
      }
      if (w[4]) pending.push_back({&n->bits, w[4]});
    }
    // Links still waiting when the count runs out mean a truncated tree; surplus images fail at
    // the top of the loop. Only the first node is marked as root, so claim_root cannot give an
    // inner node a second parent.
    if (!pending.empty()) fail(read_fault::node_tree);
    map_.at(id).tree_root = true;
  }

  syntax_node* new_node(vhdl_kind kind, int32_t line) {
    syntax_node* n = node_create(kind, file_name_, line);
    if (kind == NK_1081) {  // created with texts of its own; the cache brings them
      mem_release(n->w1081.w10);
      mem_release(n->w1081.w11);
    }
    // With all words zero, a non-null child field can only come from the pre-order walk, which is
    // what resolve_node tests. The texts above are released first because this step loses their
    // pointers.
    std::memset(n->raw, 0, sizeof n->raw);
    return n;
  }

  // ---- Resolution

  void resolve() {
    if (!header_seen_ || !library_table_id_) fail(read_fault::unexpected_tag);
    // The order matters. Pairs are linked first because references read their paths through them;
    // references follow because nodes, symbols and cells look up the identities they add. Tables
    // are filled after that, so a referenced symbol listed as a member is found and refused.
    for (auto& [id, o] : map_)
      if (o.type == object_type::pair) resolve_pair(o);
    for (const reference& r : references_) resolve_reference(r);
    for (std::size_t i = 0; i < nodes_.size(); ++i) resolve_node(nodes_[i], node_words_[i]);
    for (std::size_t i = 0; i < symbols_.size(); ++i) resolve_symbol(symbols_[i], symbol_words_[i]);
    for (auto& [id, o] : map_) resolve_cell(o);
    for (std::size_t i = 0; i < tables_.size(); ++i) fill_table(tables_[i], table_members_[i]);
    // Called for its check alone: it throws unless the library's table word names a table record.
    // In the loop below, symbols are left to check_merge, and inner nodes pass because their tree
    // holds them.
    object(library_table_id_, object_type::table);
    // Everything a writer writes has an owner; an orphan is not our file.
    for (auto& [id, o] : map_)
      if (!o.claimed && o.type != object_type::symbol && o.type != object_type::table)
        if (o.type != object_type::node || o.tree_root) fail(read_fault::map_failed);
  }

  void resolve_pair(cache_object& o) {
    const auto& w = cell_words_[o.index];
    auto* cell = static_cast<library_name_cell*>(o.pointer);
    // Claiming gives each pair at most one predecessor. The head must be claimed as well by
    // whoever uses the chain, so a chain walked from its head cannot loop.
    cell->name = static_cast<char*>(claim(w[0], object_type::string));
    cell->next = static_cast<library_name_cell*>(claim(w[1], object_type::pair));
    if (!cell->name) fail(read_fault::map_failed);
  }

  void resolve_reference(const reference& r) {
    std::vector<std::string> names;
    auto* head = static_cast<library_name_cell*>(claim(r.path, object_type::pair));
    for (library_name_cell* c = head; c; c = c->next) names.emplace_back(c->name);
    if (names.size() > 256) fail(read_fault::map_failed);
    if (names.empty()) fail(read_fault::map_failed);
    // With flag 1 only the first name counts. Otherwise a path such as ieee, std_logic_1164,
    // std_ulogic starts at the known libraries and goes down one scope per name.
    vhdl_symbol* found = r.flag == 1 ? predefined_symbol(names[0].c_str()) : follow_path(names);
    if (!found) unresolved(names);
    if (map_.count(r.id)) fail(read_fault::map_failed);
    // The symbol belongs elsewhere, so it is entered as claimed and without an index: fill_table
    // refuses it as a member, and as it is not in symbols_, discard does not free it.
    map_.emplace(r.id, cache_object{object_type::symbol, found, UINT32_MAX, true, false});
  }

  vhdl_symbol* follow_path(const std::vector<std::string>& names) {
    vhdl_symbol* s = find_library(names[0].c_str());
    if (!s) {
      if (!compiled_only_) fail(read_fault::unresolved);
      msg_print_s("library %s;", names[0].c_str());
      msg_print_s(" missing in %s\\n", source_.c_str());
      msg_internal_error("analyzer should have found this error", nullptr);
    }
    for (std::size_t k = 1; s && k < names.size(); ++k) {
      // For a first file, commit replaces this library's unit table, so a path into it would end
      // at symbols of the table being replaced. A later file is merged into that table and may
      // look there.
      if (s == library_ && first_file_) return nullptr;
      scope_table* scope = inner_scope(s);
      s = scope ? symtab_lookup(scope, names[k].c_str(), false) : nullptr;
      // The source named what it refers to through a use clause or a
      // selected name, either of which marks the package used; STANDARD's
      // names are visible without either.
      if (s && s->kind == SK_PACKAGE && s->package.scope != vhdl_state().scope_slots[0]) s->package.used = 1;
    }
    return s;
  }

  // Both ways out throw, so resolve_reference continues only with a symbol. The report shows at
  // most two names: ieee, std_logic_1164, std_ulogic appears as ieee.std_logic_1164.
  void unresolved(const std::vector<std::string>& names) {
    if (!compiled_only_) fail(read_fault::unresolved);
    std::string text = names.size() > 1 ? names[0] + "." + names[1] : names[0];
    msg_error_s(0, 203, text.c_str(), file_node_);
    fail(read_fault::unresolved);
  }

  // Stores one raw word in the field at address, as its role says. Roles that own their target go
  // through claim or claim_root, so a second word naming the same object fails; symbols and tables
  // may be named repeatedly. In the pointer roles 0 becomes null.
  void resolve_word(void* address, word_role role, uint32_t w) {
    switch (role) {
      case word_role::none:
      case word_role::block: return;
      case word_role::child: *static_cast<void**>(address) = claim_root(w); return;
      case word_role::list: *static_cast<void**>(address) = claim(w, object_type::list_cell); return;
      case word_role::text: *static_cast<void**>(address) = claim(w, object_type::string); return;
      case word_role::names: *static_cast<void**>(address) = claim(w, object_type::pair); return;
      case word_role::entries: *static_cast<void**>(address) = claim(w, object_type::entry); return;
      case word_role::symbol: *static_cast<void**>(address) = shared(w, object_type::symbol); return;
      case word_role::table:
        // The table of a later file is merged away, so nothing may keep it.
        if (w && w == library_table_id_ && !first_file_) fail(read_fault::map_failed);
        *static_cast<void**>(address) = shared(w, object_type::table);
        return;
      case word_role::value: *static_cast<int32_t*>(address) = int32_t(w); return;
      case word_role::halves: {
        // The low half comes first: 0x00020001 gives 1, then 2.
        const int16_t h[2] = {int16_t(w & 0xFFFF), int16_t(w >> 16)};
        std::memcpy(address, h, sizeof h);
        return;
      }
      case word_role::ref: static_cast<ref_word*>(address)->value = int32_t(w); return;
    }
  }

  void* claim_root(uint32_t id) {
    if (id == 0) return nullptr;
    if (!object(id, object_type::node).tree_root) fail(read_fault::map_failed);
    return claim(id, object_type::node);
  }

  void resolve_node(syntax_node* n, const std::array<uint32_t, kNodeWords>& w) {
    const node_layout* layout = node_layout_of(n->kind);
    for (int k = 5; k <= 12; ++k) {
      word_role role = serial_role(layout->words[k - 5], n->kind, k, true);
      if (role == word_role::child) {  // placed by the pre-order walk; a child word must say so
        // Both sides are reduced to present or absent. A nonzero word beside a null field names a
        // child that the walk did not place, so the record contradicts itself.
        if (!w[std::size_t(k)] != !*static_cast<syntax_node**>(node_word_address(n, k)))
          fail(read_fault::node_tree);
        continue;
      }
      resolve_word(node_word_address(n, k), role, w[std::size_t(k)]);
    }
  }

  void resolve_symbol(vhdl_symbol* s, const std::array<uint32_t, kSymbolWords>& w) {
    s->homograph = static_cast<vhdl_symbol*>(shared(w[2], object_type::symbol));
    s->attributes = static_cast<attr_cell*>(claim(w[3], object_type::attr));
    // Words 5 to 13 take their roles from layout entries 0 to 8. Without a layout the role is none
    // and resolve_word leaves the field alone.
    const symbol_layout* layout = symbol_layout_of(s);
    for (int k = 5; k <= 13; ++k) {
      word_role role = layout ? serial_role(layout->words[k - 5], s->kind, k, false) : word_role::none;
      resolve_word(symbol_word_address(s, k), role, w[std::size_t(k)]);
    }
  }

  void resolve_cell(cache_object& o) {
    if (o.type == object_type::string || o.type == object_type::symbol || o.type == object_type::table ||
        o.type == object_type::node || o.type == object_type::pair)
      return;
    const auto& w = cell_words_[o.index];
    switch (o.type) {
      case object_type::list_cell: {
        auto* c = static_cast<type_list*>(o.pointer);
        c->symbol = static_cast<vhdl_symbol*>(shared(w[0], object_type::symbol));
        c->next = static_cast<type_list*>(claim(w[1], object_type::list_cell));
        return;
      }
      case object_type::entry: {
        auto* e = static_cast<group_template_entry*>(o.pointer);
        e->class_kind = int32_t(w[0]);
        e->box = int32_t(w[1]);
        e->next = static_cast<group_template_entry*>(claim(w[2], object_type::entry));
        return;
      }
      case object_type::attr: {
        auto* a = static_cast<attr_cell*>(o.pointer);
        a->attribute = static_cast<vhdl_symbol*>(shared(w[0], object_type::symbol));
        a->value = static_cast<syntax_node*>(claim_root(w[1]));
        a->next = static_cast<attr_cell*>(claim(w[2], object_type::attr));
        return;
      }
      case object_type::encoding: {
        auto* e = static_cast<enum_encoding*>(o.pointer);
        e->value = static_cast<syntax_node*>(claim_root(w[0]));
        e->width = int32_t(w[1]);
        e->position = int32_t(w[2]);
        e->one_hot = int32_t(w[3]);
        e->literal = static_cast<vhdl_symbol*>(shared(w[4], object_type::symbol));
        e->type = static_cast<vhdl_symbol*>(shared(w[5], object_type::symbol));
        e->next = static_cast<enum_encoding*>(claim(w[6], object_type::encoding));
        // A cell with a type is the head of its list. The order in which map_ is visited does not
        // matter: if a list has already claimed this cell, the test below fails, and if a list
        // comes later, its claim finds the cell taken.
        if (e->type) {
          // The encoding table owns a head; no list may reach it as well.
          if (o.claimed || (e->type->kind != SK_TYPE && e->type->kind != SK_SUBTYPE)) fail(read_fault::map_failed);
          o.claimed = true;
          encodings_.push_back(e);
        }
        return;
      }
      default: return;
    }
  }

  void fill_table(scope_table* table, const std::vector<uint32_t>& members) {
    for (uint32_t id : members) {
      cache_object& o = object(id, object_type::symbol);
      if (o.claimed || o.index == UINT32_MAX) fail(read_fault::map_failed);  // one table per symbol
      o.claimed = true;
      auto* s = static_cast<vhdl_symbol*>(o.pointer);
      char* key = vhdl_name_key(s->name);
      // Two members whose names give the same key are refused, so neither can hide the other. This
      // key is not in the table yet and must be released before the throw; discard frees the keys
      // already inserted.
      if (hash_table_lookup(table->symbols, key)) {
        mem_release(key);
        fail(read_fault::map_failed);
      }
      hash_table_insert_absent(table->symbols, key, s);
    }
  }

  // A later file's units must not take the place of units already there.
  void check_merge() {
    // The symbol half of the orphan test: a symbol made by this read must be a member of some
    // table. Referenced symbols and the library itself have no index and are skipped.
    for (auto& [id, o] : map_)
      if (o.type == object_type::symbol && o.index != UINT32_MAX && !o.claimed) fail(read_fault::map_failed);
    std::unordered_set<const vhdl_symbol*> encoded;
    // A type takes one encoding: it may have none installed yet, and two heads of this file may
    // not share it. This has to be known before commit, which undoes nothing.
    for (enum_encoding* e : encodings_)
      if (enum_encoding_of(e->type) || !encoded.insert(e->type).second) fail(read_fault::map_failed);
    if (first_file_) return;
    scope_table* read = static_cast<scope_table*>(object(library_table_id_, object_type::table).pointer);
    scope_table* existing = library_->library.units;
    if (!existing) fail(read_fault::map_failed);
    for (auto& [key, symbol] : table_entries(read))
      if (symtab_lookup(existing, symbol->name, false)) fail(read_fault::map_failed);
  }

  // ---- Commit or discard

  void commit() {
    // Each test that can refuse the cache is behind us, and this lookup already succeeded in
    // resolve, so the changes below need no way back.
    scope_table* read = static_cast<scope_table*>(object(library_table_id_, object_type::table).pointer);
    vhdl_front_state& s = vhdl_state();
    for (scope_table* t : tables_) {
      // The table of a later file is freed further down; registering it would leave a dangling
      // pointer in the registry.
      if (t == read && !first_file_) continue;
      t->registered_next = s.registry;
      s.registry = t;
    }
    if (first_file_) {
      library_->library.units = read;
    } else {
      // The symbols move under newly made keys, because the old keys are freed with the table they
      // came in. check_merge has already ruled out a name that is present.
      for (auto& [key, symbol] : table_entries(read))
        hash_table_insert_absent(library_->library.units->symbols, vhdl_name_key(symbol->name), symbol);
      hash_table_foreach(read->symbols, [](void* key, void*, void*) { mem_release(key); return 2; }, nullptr);
      hash_table_free(read->symbols);
      mem_release(read);
    }
    for (enum_encoding* e : encodings_) enum_encoding_install(e->type, e);
    library_->serial = library_serial_;
    set_used_libraries();
    // The path cells of the references go now.
    for (const reference& r : references_)
      for (auto* c = static_cast<library_name_cell*>(map_.at(r.path).pointer); c;) {
        library_name_cell* next = c->next;
        mem_release(c->name);
        mem_release(c);
        c = next;
      }
    committed_ = true;
  }

  void set_used_libraries() {
    // tail points at the link to fill next, which keeps the names in file order. The old list is
    // then freed whole, including cells that library clauses added during this read.
    library_name_cell* head = nullptr;
    library_name_cell** tail = &head;
    for (const std::string& name : used_) {
      *tail = static_cast<library_name_cell*>(mem_alloc_array(1, sizeof(library_name_cell)));
      (*tail)->name = save_string(name.c_str());
      tail = &(*tail)->next;
    }
    for (library_name_cell* c = library_->library.used; c;) {
      library_name_cell* next = c->next;
      mem_release(c->name);
      mem_release(c);
      c = next;
    }
    library_->library.used = head;
  }

  // Frees what was read, shallowly: every part is an object of its own here.
  void discard() {
    // Removes the cells added during the read, back to the head that was there at construction.
    // The null test ends the loop if that head is not met.
    while (library_->library.used && library_->library.used != used_before_) {
      library_name_cell* c = library_->library.used;
      library_->library.used = c->next;
      mem_release(c->name);
      mem_release(c);
    }
    for (scope_table* t : tables_) {
      hash_table_foreach(t->symbols, [](void* key, void*, void*) { mem_release(key); return 2; }, nullptr);
      hash_table_free(t->symbols);
      mem_release(t);
    }
    for (vhdl_symbol* sym : symbols_) {
      mem_release(sym->name);
      mem_release(sym);
    }
    for (syntax_node* n : nodes_) {
      // Links are cut first so that node_dispose has nothing to follow: each child and next node
      // has its own entry in nodes_ and would otherwise be freed twice. List cells are cut below
      // for the same reason.
      n->next = n->bits = nullptr;
      std::memset(n->raw, 0, sizeof n->raw);
      node_dispose(n);
    }
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      if (cell_types_[i] != object_type::list_cell) {
        mem_release(cells_[i]);
        continue;
      }
      static_cast<type_list*>(cells_[i])->next = nullptr;
      type_list_free(static_cast<type_list*>(cells_[i]));
    }
    for (char* t : strings_) mem_release(t);
  }
};

bool read_file(const std::string& path, std::vector<uint8_t>& bytes) {
  struct stat info {};
  if (!file_info(path, info) || info.st_size > kMaxCacheBytes) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes.resize(std::size_t(info.st_size));
  // Reads the size reported earlier, then asks for one more byte: a file that shrank gives a short
  // count, and one that grew does not give EOF. An empty file succeeds here and is refused by
  // parse.
  std::size_t n = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
  bool ok = n == bytes.size() && std::fgetc(f) == EOF;
  std::fclose(f);
  return ok;
}

// The reports of a compiled-only source whose cache does not fit.
void report_compiled_fault(read_fault fault, const std::string& cache) {
  switch (fault) {
    case read_fault::empty:
    case read_fault::version:
    case read_fault::missing_library:
    case read_fault::stale_dependency: msg_error_s(0, 89, cache.c_str(), nullptr); return;
    case read_fault::check_word: msg_internal_error("Corrupted binary library", nullptr);
    case read_fault::unexpected_tag: msg_internal_error("unexpected data in library file", nullptr);
    case read_fault::node_tree: msg_internal_error("Corrupted binary library node tree", nullptr);
    case read_fault::map_failed: msg_internal_error("binary library map failed", nullptr);
    // Nothing is printed for an unresolved reference because the reader reported it when it had
    // the names at hand.
    case read_fault::unresolved:
    case read_fault::none: return;
  }
}

}  // namespace

// "std/num_std.vhd" gives "std/num_std.qz0"; a null source gives just ".qz0".
std::string compiled_library_file(const char* source) {
  std::string path = source ? source : "";
  std::size_t dot = path.rfind('.');
  if (dot != std::string::npos) path.erase(dot);
  return path + ".qz0";
}

bool is_compiled_only_source(const char* source) {
  if (!source) return false;
  const char* leaf = source;
  for (const char* p = source; *p; ++p)
    if (*p == '/' || *p == '\\') leaf = p + 1;
  return vhdl_name_compare(leaf, "num_bit.vhd") == 0 || vhdl_name_compare(leaf, "num_std.vhd") == 0;
}

namespace {

// Loaded from text, ieee's std_ulogic becomes the run's std_ulogic type as
// it is declared; loaded from a cache it is bound here.
void bind_std_ulogic(vhdl_symbol* library) {
  // A library without the package, its scope or the type leaves the present binding as it was.
  if (!library->name || vhdl_name_compare(library->name, "ieee") != 0 || !library->library.units) return;
  vhdl_symbol* package = symtab_lookup(library->library.units, "std_logic_1164", false);
  if (!package || package->kind != SK_PACKAGE || !package->package.scope) return;
  vhdl_symbol* type = symtab_lookup(package->package.scope, "std_ulogic", false);
  if (type && type->kind == SK_TYPE) vhdl_state().std_ulogic_type = type;
}

}  // namespace

int32_t library_cache_read(vhdl_symbol* library, const char* source, int32_t format_version, int32_t first_file) {
  if (!library || !source) return 1;
  bool compiled_only = is_compiled_only_source(source);
  std::string cache = compiled_library_file(source);
  struct stat cache_info {}, source_info {};
  if (!file_info(cache, cache_info)) {
    if (compiled_only) msg_error_ss(0, 162, "read (compiled)", cache.c_str(), nullptr);
    return 1;
  }
  // A source that cannot be examined is treated like one newer than its cache: the answer is 1 and
  // no cache byte is read.
  if (!compiled_only && (!file_info(source, source_info) || newer(source_info, cache_info))) return 1;
  std::vector<uint8_t> bytes;
  if (!read_file(cache, bytes)) {
    if (compiled_only) msg_error_ss(0, 162, "read (compiled)", cache.c_str(), nullptr);
    return 1;
  }
  scope_table* remembered = library->library.units;
  read_fault fault;
  {
    // The enclosing block ends the reader before the unit table is restored and the fault
    // reported, so discard has already run by then.
    cache_reader reader(library, source, cache, format_version, compiled_only, first_file != 0);
    fault = reader.run(bytes);
  }
  if (fault == read_fault::none) {
    bind_std_ulogic(library);
    return 0;
  }
  library->library.units = remembered;
  if (compiled_only) report_compiled_fault(fault, cache);
  return 1;
}
