/*
 * Dumps the analysis in two passes over the symbol tables. The first walks down from a starting
 * table or library and gives each symbol it reaches a dotted path and each table an owner path.
 * The second writes the text, printing every reference through those paths, so naming must finish
 * before writing starts. Tables and symbols form a graph that may share or loop, so both passes
 * keep sets of what they have visited.
 */
#pragma once
// A canonical text of what the analysis holds: every library of the
// library level with its design units, every symbol of every table in the
// order of its key, each kind word as the schema says (trees as their
// expression text and their structure, symbols as paths of keys from the
// library level, numbers as numbers), and no address. Two analyses of the
// same sources, however they were loaded, give the same text.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/MemManage.h"
#include "vhdl/Kinds_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace librarydump {

// Serves one dump: the visited sets are never cleared, so a second call on the same object would
// print only back references.
class Dumper {
 public:
  // Every library known at the library level (scope level 1).
  std::string libraries() {
    scope_table* level = vhdl_state().scope_slots[1];
    if (!level) return "";
    // Names the whole level, not just the libraries, so that references to its other symbols also
    // resolve to paths.
    name_table(level, "");
    std::string out;
    for (const auto& [key, symbol] : sorted(level))
      if (symbol->kind == SK_LIBRARY) write_symbol(out, symbol, key, 0);
    return out;
  }

  // One library symbol and what it holds.
  std::string library(vhdl_symbol* library) {
    if (!library) return "";
    std::string key = lower(library->name ? library->name : "");
    // No enclosing table is walked here, so the library's own path is entered by hand. Symbols
    // that cannot be reached from it print in the "?" form of path_of.
    paths_[library] = key;
    name_symbol_words(library, key);
    std::string out;
    write_symbol(out, library, key, 0);
    return out;
  }

 private:
  static std::string lower(std::string s) {
    // The unsigned cast keeps bytes above 127 from turning negative.
    for (char& c : s) c = char(vhdl_fold_lower(static_cast<unsigned char>(c)));
    return s;
  }

  static std::vector<std::pair<std::string, vhdl_symbol*>> sorted(scope_table* table) {
    std::vector<std::pair<std::string, vhdl_symbol*>> entries;
    // The lambda captures nothing so that it can be passed as a plain function pointer; the vector
    // travels through the void argument instead.
    symtab_foreach(
        table,
        [](const char* key, vhdl_symbol* s, void* arg) {
          static_cast<std::vector<std::pair<std::string, vhdl_symbol*>>*>(arg)->emplace_back(key, s);
          return 0;
        },
        &entries);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
  }

  // First pass: a path for every symbol and an owner for every table.
  void name_table(scope_table* table, const std::string& prefix) {
    // The table is marked before the descent, which ends cycles; a table reached twice keeps its
    // first prefix.
    if (!table || !named_tables_.insert(table).second) return;
    table_paths_[table] = prefix.empty() ? "<level>" : prefix;
    for (const auto& [key, symbol] : sorted(table)) {
      std::string path = prefix.empty() ? key : prefix + "." + key;
      if (!paths_.count(symbol)) paths_[symbol] = path;
    }
    // A second loop, so that all symbols of this table have paths before any nested table is
    // walked. A symbol held both here and deeper thus keeps the shorter path, "a.x" rather than
    // "a.b.x".
    for (const auto& [key, symbol] : sorted(table))
      name_symbol_words(symbol, prefix.empty() ? key : prefix + "." + key);
  }

  void name_symbol_words(vhdl_symbol* symbol, const std::string& path) {
    const symbol_layout* layout = symbol_layout_of(symbol);
    // Tables of an imported symbol are not walked, so nothing gets its path through the import.
    if (!layout || symbol->kind == SK_IMPORTED) return;
    bool first = true;  // the first table of a symbol is its own declarations
    for (int w = 0; w < SYMBOL_KIND_WORDS; ++w) {
      if (layout->words[w] != word_role::table) continue;
      // Kind words are numbered from 5. With table words 6 and 9, a symbol "work.p" names its
      // tables "work.p" and "work.p#9". A null first table still uses up the plain path, so the
      // names depend on the layout and not on the contents.
      name_table(*static_cast<scope_table**>(symbol_word_address(symbol, w + 5)),
                 first ? path : path + "#" + std::to_string(w + 5));
      first = false;
    }
  }

  std::string path_of(const vhdl_symbol* symbol) const {
    if (!symbol) return "-";
    auto it = paths_.find(symbol);
    if (it != paths_.end()) return it->second;
    // A symbol the first pass did not reach is shown by name and kind number, never by address.
    return std::string("?") + (symbol->name ? symbol->name : "") + ":" + std::to_string(symbol->kind);
  }

  std::string table_of(const scope_table* table) const {
    if (!table) return "-";
    auto it = table_paths_.find(table);
    return it != table_paths_.end() ? "@" + it->second : "@?";
  }

  static std::string halves(const void* word) {
    const auto* h = static_cast<const half_pair*>(word);
    return std::to_string(h->low) + "/" + std::to_string(h->high);
  }

  static std::string value(const void* word) { return std::to_string(*static_cast<const int32_t*>(word)); }

  std::string symbols(const type_list* list) const {
    std::string s = "[";
    for (const type_list* c = list; c; c = c->next) s += (c == list ? "" : " ") + path_of(c->symbol);
    return s + "]";
  }

  // A tree: its expression text, then its structure in pre-order.
  std::string tree(const syntax_node* list) const {
    std::string s;
    for (const syntax_node* n = list; n; n = n->next) {
      char* text = expr_text(n);
      s += (n == list ? "" : " ; ") + std::string("\"") + text + "\" " + structure(n);
      // The expression text belongs to the caller and is released once copied.
      mem_release(text);
    }
    return s;
  }

  std::string structure(const syntax_node* n) const {
    if (!n) return "-";
    std::string s = "(" + std::string(token_name(n->kind)) + ":" + std::to_string(n->kind) + "@" +
                    std::to_string(n->line);
    if (n->bits) s += " bits=" + chain(n->bits);
    if (const node_layout* layout = node_layout_of(n->kind)) {
      for (int w = 0; w < NODE_KIND_WORDS; ++w) {
        const void* word = node_word_address(const_cast<syntax_node*>(n), w + 5);
        // Recurses through word_text and chain. Passing true leaves out the expression text of
        // children, which the outermost tree has already given.
        std::string item = word_text(layout->words[w], word, true);
        if (!item.empty()) s += " " + std::to_string(w + 5) + "=" + item;
      }
    }
    return s + ")";
  }

  std::string chain(const syntax_node* list) const {
    std::string s = "{";
    for (const syntax_node* n = list; n; n = n->next) s += (n == list ? "" : " ") + structure(n);
    return s + "}";
  }

  // The text of one kind word; "" for a word that holds nothing.
  std::string word_text(word_role role, const void* word, bool in_node) const {
    // Meaningful only for the pointer roles; value and halves read the word again in their own
    // type.
    const void* pointer = *static_cast<void* const*>(word);
    switch (role) {
      case word_role::none:
      case word_role::block: return "";
      case word_role::child:
        if (!pointer) return "";
        return in_node ? chain(static_cast<const syntax_node*>(pointer)) : tree(static_cast<const syntax_node*>(pointer));
      case word_role::list: return pointer ? symbols(static_cast<const type_list*>(pointer)) : "";
      case word_role::text: return pointer ? "'" + std::string(static_cast<const char*>(pointer)) + "'" : "";
      case word_role::names: {
        std::string s = "{";
        for (auto* c = static_cast<const library_name_cell*>(pointer); c; c = c->next)
          s += std::string(s.size() > 1 ? " " : "") + (c->name ? c->name : "");
        return pointer ? s + "}" : "";
      }
      case word_role::entries: {
        std::string s = "<";
        // Class 3 with a box followed by class 4 without gives "<3+box 4 >".
        for (auto* e = static_cast<const group_template_entry*>(pointer); e; e = e->next)
          s += std::to_string(e->class_kind) + (e->box ? "+box " : " ");
        return pointer ? s + ">" : "";
      }
      case word_role::symbol: return pointer ? path_of(static_cast<const vhdl_symbol*>(pointer)) : "";
      case word_role::table: return pointer ? table_of(static_cast<const scope_table*>(pointer)) : "";
      // A zero is still printed, as "5=0" for instance, while null pointers leave no item.
      case word_role::value: return value(word);
      case word_role::halves: return halves(word);
      // Tells only that the pointer is set, since its address would differ between runs.
      case word_role::ref: return pointer ? "set" : "";
    }
    return "";
  }

  void write_symbol(std::string& out, vhdl_symbol* symbol, const std::string& key, int depth) {
    // Marked before its contents are written, so a symbol met again, even inside itself, becomes a
    // one-line "key = path".
    if (!written_.insert(symbol).second) {
      out += std::string(std::size_t(depth) * 2, ' ') + key + " = " + path_of(symbol) + "\n";
      return;
    }
    std::string pad(std::size_t(depth) * 2, ' ');
    out += pad + key + " " + token_name(symbol->kind) + ":" + std::to_string(symbol->kind) + " '" +
           (symbol->name ? symbol->name : "") + "' serial=" + std::to_string(symbol->serial);
    if (symbol->homograph) out += " homograph=" + path_of(symbol->homograph);
    for (const attr_cell* a = symbol->attributes; a; a = a->next)
      out += " attr(" + path_of(a->attribute) + "=" + tree(a->value) + ")";
    // Nested tables are collected and written after the line break, so that the symbol's own line
    // stays whole. For an imported symbol the line names the table but its contents are not
    // written.
    std::vector<scope_table*> tables;
    if (const symbol_layout* layout = symbol_layout_of(symbol)) {
      for (int w = 0; w < SYMBOL_KIND_WORDS; ++w) {
        void* word = symbol_word_address(symbol, w + 5);
        std::string item = word_text(layout->words[w], word, false);
        if (!item.empty()) out += " " + std::to_string(w + 5) + "=" + item;
        if (layout->words[w] == word_role::table && symbol->kind != SK_IMPORTED)
          if (auto* table = *static_cast<scope_table**>(word)) tables.push_back(table);
      }
    }
    out += "\n";
    for (scope_table* table : tables) write_table(out, table, depth + 1);
  }

  void write_table(std::string& out, scope_table* table, int depth) {
    // A table shared by several symbols is written under the first one only; the others still name
    // it on their own lines.
    if (!dumped_tables_.insert(table).second) return;
    std::string pad(std::size_t(depth) * 2, ' ');
    out += pad + table_of(table);
    for (visible_cell* c = table->visible; c; c = c->next) out += " use=" + table_of(c->table);
    out += "\n";
    // A library at depth 0 has its table header indented by 2 spaces and the symbols in it by 4.
    for (const auto& [key, symbol] : sorted(table)) write_symbol(out, symbol, key, depth + 1);
  }

  // Keyed by address for lookup only; the maps are never iterated, so address order cannot leak
  // into the text.
  std::map<const vhdl_symbol*, std::string> paths_;
  std::map<const scope_table*, std::string> table_paths_;
  // One set for each pass, since the writing pass must visit tables that naming has already
  // marked.
  std::set<const scope_table*> named_tables_, dumped_tables_;
  std::set<const vhdl_symbol*> written_;
};

// Must run while the analysis is still held; the returned string owns its text and stays valid
// after the library is freed.
inline std::string dump_libraries() { return Dumper().libraries(); }
inline std::string dump_library(vhdl_symbol* library) { return Dumper().library(library); }

}  // namespace librarydump
