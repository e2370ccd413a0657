// The compiled library cache: what a library holds after reading its cache
// equals what it held when the cache was written (a dump through the
// record schema), the stale rules, compiled-only sources, the merge of a
// later file, hostile caches (every truncation, byte flips), the atomic
// write, and an independent reader of the format in Python.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "mini_standard.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Qz0_c.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                std::streamsize(bytes.size()));
}

void set_age(const std::string& path, int seconds_from_now) {
  fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(seconds_from_now));
}

// A canonical text of everything a library's table reaches, through the
// record schema: symbols by key, their words by role, trees node by node.
class Dumper {
 public:
  std::string library(vhdl_symbol* lib) {
    out_.str("");
    table(lib->library.units, 0);
    return out_.str();
  }

 private:
  std::ostringstream out_;
  std::map<const scope_table*, int> tables_;

  static std::string symbol_name(const vhdl_symbol* s) {
    if (!s) return "nil";
    return std::string(s->name ? s->name : "?") + "/" + std::to_string(s->kind);
  }

  void indent(int depth) { out_ << std::string(std::size_t(depth) * 2, ' '); }

  void table(scope_table* t, int depth) {
    if (!t) {
      out_ << "nil\n";
      return;
    }
    auto [it, added] = tables_.try_emplace(t, int(tables_.size()));
    out_ << "table#" << it->second << "\n";
    if (!added) return;
    std::map<std::string, vhdl_symbol*> sorted;
    symtab_foreach(
        t,
        [](const char* key, vhdl_symbol* s, void* arg) {
          (*static_cast<std::map<std::string, vhdl_symbol*>*>(arg))[key] = s;
          return 0;
        },
        &sorted);
    for (auto& [key, s] : sorted) symbol(key, s, depth + 1);
  }

  void symbol(const std::string& key, vhdl_symbol* s, int depth) {
    indent(depth);
    out_ << key << " = " << symbol_name(s) << " serial " << s->serial << " homograph "
         << symbol_name(s->homograph) << "\n";
    for (attr_cell* a = s->attributes; a; a = a->next) {
      indent(depth + 1);
      out_ << "attribute " << symbol_name(a->attribute) << "\n";
      tree(a->value, depth + 2);
    }
    if (const symbol_layout* layout = symbol_layout_of(s))
      for (int w = 5; w <= 13; ++w) word(symbol_word_address(s, w), layout->words[w - 5], w, depth + 1);
    for (enum_encoding* e = enum_encoding_of(s); e; e = e->next) {
      indent(depth + 1);
      out_ << "encoding " << e->width << " " << e->position << " " << e->one_hot << " " << symbol_name(e->literal)
           << " " << symbol_name(e->type) << "\n";
      tree(e->value, depth + 2);
    }
  }

  void word(void* a, word_role role, int w, int depth) {
    if (role == word_role::none || role == word_role::block) return;
    indent(depth);
    out_ << "w" << w << " ";
    switch (role) {
      case word_role::child:
        out_ << "tree\n";
        tree(*static_cast<syntax_node**>(a), depth + 1);
        return;
      case word_role::list:
        for (type_list* c = *static_cast<type_list**>(a); c; c = c->next) out_ << symbol_name(c->symbol) << " ";
        break;
      case word_role::text: out_ << '"' << (*static_cast<char**>(a) ? *static_cast<char**>(a) : "nil") << '"'; break;
      case word_role::names:
        for (library_name_cell* c = *static_cast<library_name_cell**>(a); c; c = c->next) out_ << c->name << " ";
        break;
      case word_role::entries:
        for (group_template_entry* e = *static_cast<group_template_entry**>(a); e; e = e->next)
          out_ << e->class_kind << ":" << e->box << " ";
        break;
      case word_role::symbol: out_ << symbol_name(*static_cast<vhdl_symbol**>(a)); break;
      case word_role::table: table(*static_cast<scope_table**>(a), depth); return;
      case word_role::value: out_ << *static_cast<int32_t*>(a); break;
      case word_role::halves:
        out_ << static_cast<half_pair*>(a)->low << "," << static_cast<half_pair*>(a)->high;
        break;
      case word_role::ref: out_ << "ref " << static_cast<ref_word*>(a)->value; break;
      default: break;
    }
    out_ << "\n";
  }

  void tree(syntax_node* n, int depth) {
    for (; n; n = n->next) {
      indent(depth);
      out_ << "node " << n->kind << " line " << n->line << "\n";  // the file name is the cache's own
      if (n->bits) {
        indent(depth + 1);
        out_ << "bits\n";
        tree(n->bits, depth + 2);
      }
      if (const node_layout* layout = node_layout_of(n->kind))
        for (int w = 5; w <= 12; ++w) {
          word_role role = layout->words[w - 5];
          bool holds_symbol = (n->kind == NK_ATTRIBUTE && w == 8) || (n->kind == NK_INSTANCE && w == 5) ||
                              (n->kind == NK_LEAVE && w == 5) ||
                              (n->kind == NK_SPECIFICATION && w == 6) || (n->kind == NK_EMPTY_VALUE && w == 7);
          if (role == word_role::ref && holds_symbol) role = word_role::symbol;
          word(node_word_address(n, w), role, w, depth + 1);
        }
    }
  }
};

class Qz0 : public ministd::Standard {
 protected:
  void SetUp() override {
    Standard::SetUp();
    // Memory-backed when there is such a folder: the hostile test rewrites
    // its cache thousands of times, and a disk flushes each truncated file.
    std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string name = base + "/qz0testXXXXXX";
    dir_ = mkdtemp(name.data());
    scope_pop();  // the library level is the current one, as while a library loads
    // Library std holds package standard, whose table is level 0.
    std_library_ = library_symbol("std");
    vhdl_symbol* standard = symtab_lookup(std_library_->library.units, "standard", true);
    standard->kind = SK_PACKAGE;
    standard->package.scope = std_;
    source_ = file("mylib.vhd", "-- the source of the cached library\n");
    lib_ = library_symbol("mylib");
    add_used(lib_, "std");
    vhdl_state().current_library = lib_;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    Standard::TearDown();
  }

  std::string file(const std::string& leaf, const std::string& text) {
    std::string path = dir_ + "/" + leaf;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  vhdl_symbol* library_symbol(const char* name) {
    vhdl_symbol* lib = symtab_lookup(library_, name, true);
    lib->kind = SK_LIBRARY;
    lib->library.units = symtab_new_registered();
    return lib;
  }
  static void add_used(vhdl_symbol* lib, const char* name) {
    auto* cell = static_cast<library_name_cell*>(mem_alloc_array(1, sizeof(library_name_cell)));
    cell->name = save_string(name);
    library_name_cell** tail = &lib->library.used;
    while (*tail) tail = &(*tail)->next;
    *tail = cell;
  }

  syntax_node* node(vhdl_kind k, int line = 7) { return node_create(k, source_.c_str(), line); }

  vhdl_symbol* declare(scope_table* t, const char* name, vhdl_kind kind, vhdl_symbol* type = nullptr) {
    vhdl_symbol* s = symtab_lookup(t, name, true);
    s->kind = kind;
    s->object.type = type;
    return s;
  }

  // A package with one of most things a library holds: an enumeration type
  // with an encoding, a record, an array subtype, constants with values, a
  // function with parameters and a body, a homograph, an attribute, an alias,
  // a group template and an entity with an architecture.
  vhdl_symbol* build_package(vhdl_symbol* lib, const char* name) {
    vhdl_symbol* pkg = declare(lib->library.units, name, SK_PACKAGE);
    pkg->package.scope = symtab_new_registered();
    pkg->package.library = lib;
    pkg->serial = 3;
    scope_table* t = pkg->package.scope;

    vhdl_symbol* state = enumeration(t, "state", {"idle", "run", "stop"});
    enum_encoding* head = nullptr;
    enum_encoding** tail = &head;
    int position = 0;
    for (type_list* c = state->scalar.literals; c; c = c->next, ++position) {
      auto* e = static_cast<enum_encoding*>(mem_alloc_array(1, sizeof(enum_encoding)));
      e->value = int_constant(position * 2 + 1, nullptr);
      e->width = 2;
      e->position = position;
      e->literal = c->symbol;
      *tail = e;
      tail = &e->next;
    }
    head->type = state;
    enum_encoding_install(state, head);

    vhdl_symbol* rec = declare(t, "pair", SK_TYPE);
    rec->record.type_class = TC_RECORD;
    rec->record.elements = symtab_new_registered();
    rec->record.base = rec;
    declare(rec->record.elements, "hi", SK_RECORD_ELEMENT, integer_);
    vhdl_symbol* lo = declare(rec->record.elements, "lo", SK_RECORD_ELEMENT, state);
    lo->object.init = name_of(state->scalar.literals->symbol);

    vhdl_symbol* word = declare(t, "word", SK_SUBTYPE);
    word->array.type_class = TC_ARRAY;
    word->array.index = natural_;
    word->array.element = boolean_;
    word->array.base = bit_vector_;
    word->array.low = 0;
    word->array.high = 7;

    vhdl_symbol* k = declare(t, "k", SK_CONSTANT, integer_);
    k->object.init = binary(TK_PLUS, int_constant(40, nullptr), int_constant(2, nullptr));
    k->object.init->op.candidates = type_list_new(integer_);
    k->object.init->op.candidates->next = type_list_new(natural_);
    k->object.mode_flavour = -3;
    k->object.w8_low = 12;
    k->object.low_bit = -1;
    k->object.high_bit = 31;

    declare(t, "u", SK_CONSTANT, vhdl_state().universal_integer);  // a pseudo type: a predefined reference
    vhdl_symbol* msg = declare(t, "msg", SK_CONSTANT, character_);
    msg->object.init = node(NK_STRING_NODE, 9);
    msg->object.init->text.text = save_string("hello \"cache\"");
    msg->object.init->bits = node(NK_CONSTANT, 9);
    msg->object.init->bits->constant.value = 1;
    msg->object.init->bits->next = node(NK_CONSTANT, 10);

    vhdl_symbol* f = declare(t, "f", SK_SUBPROGRAM);
    f->subprogram.scope = symtab_new_registered();
    f->subprogram.result_type = integer_;
    f->subprogram.flags.low = 1;
    f->subprogram.flags.high = 17;
    f->subprogram.codes.high = 264;
    vhdl_symbol* a = declare(f->subprogram.scope, "a", SK_CONSTANT_PARAMETER, integer_);
    a->object.mode_flavour = MODE_IN;
    syntax_node* d = node(NK_DECLARATION);
    d->declaration.symbol = a;
    f->subprogram.parameters = d;
    syntax_node* ret = node(NK_RETURN, 11);
    ret->assign.target = binary(TK_STAR, name_of(a), attribute(name_of(natural_), "high"));
    ret->assign.target->op.resolved = integer_;
    syntax_node* call = node(NK_FCALL, 12);
    call->call.callee = f;
    call->call.arguments = name_of(k);
    call->call.candidates = type_list_new(f);
    ret->assign.value = call;
    f->subprogram.body = ret;
    vhdl_symbol* g = declare(t, "$$1$f", SK_SUBPROGRAM);
    g->subprogram.result_type = boolean_;
    f->homograph = g;
    g->homograph = f;  // the chain may come back round

    vhdl_symbol* keep = declare(t, "keep", SK_USER_ATTRIBUTE, boolean_);
    auto* cell = static_cast<attr_cell*>(mem_alloc_array(1, sizeof(attr_cell)));
    cell->attribute = keep;
    cell->value = name_of(boolean_->scalar.literals->next->symbol);
    k->attributes = cell;

    vhdl_symbol* alias = declare(t, "kk", NK_ALIAS);
    alias->alias.denoted = k;
    alias->alias.expression = name_of(k);
    alias->alias.w7.symbol = integer_;

    vhdl_symbol* tmpl = declare(t, "pins", SK_GROUP_TEMPLATE);
    tmpl->group_template.entries = group_template_entry_new(SK_SIGNAL, 0);
    tmpl->group_template.entries->next = group_template_entry_new(SK_CONSTANT, 1);
    vhdl_symbol* grp = declare(t, "both", SK_GROUP);
    grp->group.constituents = type_list_new(k);
    grp->group.constituents->next = type_list_new(msg);
    return pkg;
  }

  vhdl_symbol* build_entity(vhdl_symbol* lib, const char* name) {
    vhdl_symbol* e = declare(lib->library.units, name, SK_ENTITY);
    e->entity.scope = symtab_new_registered();
    vhdl_symbol* port = declare(e->entity.scope, "x", SK_SIGNAL, boolean_);
    port->object.mode_flavour = MODE_OUT;
    vhdl_symbol* arch = declare(e->entity.scope, "rtl", SK_ARCHITECTURE);
    arch->architecture.scope = symtab_new_registered();
    arch->architecture.w9 = save_string("rtl text");
    syntax_node* aspect = node(NK_ENTITY_ASPECT, 20);
    aspect->aspect.entity = e;
    aspect->aspect.architecture = arch;
    e->entity.architectures = aspect;
    syntax_node* assign = node(TK_LE, 21);
    assign->op.left = name_of(port);
    assign->op.right = unary(NK_NOT, name_of(boolean_->scalar.literals->symbol));
    arch->architecture.declarations = assign;
    return e;
  }

  syntax_node* name_of(vhdl_symbol* s) {
    syntax_node* n = node(NK_STATE);
    n->name.symbol = s;
    n->name.high_bit = n->name.low_bit = -1;
    return n;
  }

  // Reads the cache into the library as a fresh first file; the table it
  // had stays registered (freed with the state).
  int32_t reload(vhdl_symbol* lib, const std::string& source, int first_file = 1) {
    if (first_file) lib->library.units = symtab_new_registered();
    return library_cache_read(lib, source.c_str(), QZ0_FORMAT_VERSION, first_file);
  }

  std::string dump(vhdl_symbol* lib) { return Dumper().library(lib); }

  std::string cache() const { return compiled_library_file(source_.c_str()); }

  std::string dir_, source_;
  vhdl_symbol *std_library_ = nullptr, *lib_ = nullptr;
};

TEST(Qz0Names, CacheFileNameAndCompiledOnlySources) {
  EXPECT_EQ(compiled_library_file("/lib/vhdl_lib/ieee.vhd"), "/lib/vhdl_lib/ieee.qz0");
  EXPECT_EQ(compiled_library_file("x.tar.vhd"), "x.tar.qz0");
  EXPECT_EQ(compiled_library_file("noext"), "noext.qz0");
  EXPECT_EQ(compiled_library_file("/a.b/std"), "/a.qz0");  // the only point lies in a folder name
  EXPECT_TRUE(is_compiled_only_source("/l/NUM_BIT.VHD"));
  EXPECT_TRUE(is_compiled_only_source("c:\\l\\num_std.vhd"));
  EXPECT_FALSE(is_compiled_only_source("/l/num_bit.vhd.bak"));
  EXPECT_FALSE(is_compiled_only_source("/l/ieee.vhd"));
}

TEST_F(Qz0, RoundTripGivesTheSameLibrary) {
  build_package(lib_, "p");
  build_entity(lib_, "top");
  std::string before = dump(lib_);
  library_cache_write(lib_, source_.c_str(), nullptr, QZ0_FORMAT_VERSION);
  ASSERT_TRUE(fs::exists(cache()));
  ASSERT_EQ(reload(lib_, source_), 0);
  std::string after = dump(lib_);
  // The trees carry the source's name from the cache's one file-name record.
  EXPECT_EQ(after, before);
  vhdl_symbol* p = symtab_lookup(lib_->library.units, "p", false);
  ASSERT_NE(p, nullptr);
  vhdl_symbol* k = symtab_lookup(p->package.scope, "k", false);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(std::string(k->object.init->file_name), source_);
  EXPECT_NE(after.find("encoding 2 2 0 stop/2016 nil"), std::string::npos) << after;
  // The reloaded library makes a cache that reloads the same once more.
  library_cache_write(lib_, source_.c_str(), nullptr, QZ0_FORMAT_VERSION);
  ASSERT_EQ(reload(lib_, source_), 0);
  EXPECT_EQ(dump(lib_), before);
}

// One node of every kind the store knows, chained in one tree: the file's
// child order covers each of them.
TEST_F(Qz0, EveryNodeKindGoesThrough) {
  vhdl_symbol* p = build_package(lib_, "p");
  syntax_node* chain = nullptr;
  int kinds = 0;
  for (vhdl_kind k = 0; k <= 2200; ++k)
    if (node_layout_of(k)) {
      chain = node_list_append(chain, node(k, k));
      ++kinds;
    }
  declare(p->package.scope, "all_kinds", SK_CONSTANT, integer_)->object.init = chain;
  EXPECT_GT(kinds, 90);
  std::string before = dump(lib_);
  try {
    library_cache_write(lib_, source_.c_str(), nullptr, QZ0_FORMAT_VERSION);
  } catch (const ELongJmpException&) {
    FAIL() << sink_.text;
  }
  ASSERT_EQ(reload(lib_, source_), 0);
  EXPECT_EQ(dump(lib_), before);
}

TEST_F(Qz0, UsedLibrariesComeBackInOrder) {
  add_used(lib_, "ieee");
  build_package(lib_, "p");
  library_cache_write(lib_, source_.c_str(), nullptr, QZ0_FORMAT_VERSION);
  // An absent library is declared (and loaded) by a library clause.
  ASSERT_EQ(symtab_lookup(library_, "ieee", false), nullptr);
  ASSERT_EQ(reload(lib_, source_), 0);
  vhdl_symbol* ieee = symtab_lookup(library_, "ieee", false);
  ASSERT_NE(ieee, nullptr);
  EXPECT_EQ(ieee->kind, SK_LIBRARY);
  std::string names;
  for (library_name_cell* c = lib_->library.used; c; c = c->next) names += std::string(c->name) + " ";
  EXPECT_EQ(names, "std ieee ");
}

// Each row spoils the cache or its surroundings in one way; none may be used.
TEST_F(Qz0, StaleCachesAreNotUsed) {
  build_package(lib_, "p");
  std::string clean = dump(lib_);
  library_cache_write(lib_, source_.c_str(), nullptr, QZ0_FORMAT_VERSION);
  const std::vector<uint8_t> good = slurp(cache());
  std::string std_source = file("std.vhd", "-- std\n");
  std_library_->library.source = save_string(std_source.c_str());
  auto patch_word = [&](std::size_t offset, uint32_t value) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[offset + std::size_t(i)] = uint8_t(value >> (8 * i));
    spit(cache(), b);
  };
  struct row {
    const char* what;
    std::function<void()> spoil;
  };
  const std::vector<row> rows = {
      {"source newer than the cache", [&] { set_age(source_, 100); }},
      {"source size changed", [&] {
         std::ofstream(source_, std::ios::app) << "-- grown\n";
         set_age(source_, -100);
       }},
      {"a used library's cache is newer", [&] {
         spit(compiled_library_file(std_source.c_str()), {1});
         set_age(compiled_library_file(std_source.c_str()), 100);
       }},
      {"version word", [&] { patch_word(16, 15); }},
      {"written with an earlier record layout", [&] { patch_word(20, 0); }},
      {"check word", [&] { patch_word(12, 1235); }},
      {"empty cache", [&] { spit(cache(), {}); }},
      {"no cache", [&] { fs::remove(cache()); }},
      {"cache is a folder", [&] { fs::remove(cache()), fs::create_directory(cache()); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    spit(cache(), good);
    set_age(cache(), 0);
    std::string text = "-- the source of the cached library\n";
    std::ofstream(source_, std::ios::trunc) << text;
    set_age(source_, -100);
    fs::remove(compiled_library_file(std_source.c_str()));
    ASSERT_EQ(reload(lib_, source_), 0);  // the unspoilt cache is good
    r.spoil();
    scope_table* before = symtab_new_registered();
    lib_->library.units = before;
    EXPECT_EQ(library_cache_read(lib_, source_.c_str(), QZ0_FORMAT_VERSION, 1), 1);
    EXPECT_EQ(lib_->library.units, before);
    EXPECT_EQ(hash_table_count(before->symbols), 0);
    fs::remove_all(cache());
  }
  // A reader of another format version does not take it either.
  spit(cache(), good);
  EXPECT_EQ(library_cache_read(lib_, source_.c_str(), 15, 1), 1);
  // A user file is never given to the cache reader by the manager; without a
  // library symbol there is nothing to fill.
  EXPECT_EQ(library_cache_read(nullptr, source_.c_str(), QZ0_FORMAT_VERSION, 1), 1);
}

TEST_F(Qz0, CompiledOnlySourcesIgnoreAgeAndMustHaveACache) {
  build_package(lib_, "p");
  std::string before = dump(lib_);
  std::string source = file("num_bit.vhd", "-- compiled only\n");
  library_cache_write(lib_, source.c_str(), nullptr, QZ0_FORMAT_VERSION);
  set_age(source, 100);
  std::ofstream(source, std::ios::app) << "-- grown\n";
  ASSERT_EQ(reload(lib_, source), 0);
  EXPECT_EQ(dump(lib_), before);
  fs::remove(source);  // only the cache is installed
  EXPECT_EQ(reload(lib_, source), 0);
  // Nor does a newer cache of a library it uses count.
  std::string std_source = file("std.vhd", "-- std\n");
  std_library_->library.source = save_string(std_source.c_str());
  spit(compiled_library_file(std_source.c_str()), {1});
  set_age(compiled_library_file(std_source.c_str()), 100);
  EXPECT_EQ(reload(lib_, source), 0);

  std::string cache_file = compiled_library_file(source.c_str());
  const std::vector<uint8_t> good = slurp(cache_file);
  struct row {
    const char* what;
    std::vector<uint8_t> bytes;
    bool present;
    const char* printed;
  };
  std::vector<uint8_t> version = good, check = good, cut(good.begin(), good.begin() + 100);
  version[16] = 15;
  check[12] = 0;
  const std::vector<row> rows = {
      {"missing", {}, false, "Unable to read (compiled) library file"},
      {"empty", {}, true, "is incorrect version."},
      {"version", version, true, "is incorrect version."},
      {"check word", check, true, "Corrupted binary library"},
      {"cut", cut, true, "Corrupted binary library"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    fs::remove(cache_file);
    if (r.present) spit(cache_file, r.bytes);
    forget_reports();
    std::string text = run_end_text([&] { reload(lib_, source); });
    EXPECT_TRUE(printed(r.printed)) << text;
  }
}

// A second file of an alias entry adds its units to the same table, and its
// cache holds only what it added.
TEST_F(Qz0, LaterFileMergesIntoTheLibrary) {
  vhdl_symbol* p = build_package(lib_, "p");
  library_cache_write(lib_, source_.c_str(), nullptr, QZ0_FORMAT_VERSION);
  p->package.existing = 1;
  build_package(lib_, "q");
  build_entity(lib_, "top");
  std::string second = file("second.vhd", "-- second file\n");
  library_cache_write(lib_, second.c_str(), nullptr, QZ0_FORMAT_VERSION);
  p->package.existing = 0;
  std::string both = dump(lib_);
  std::size_t first_size = slurp(cache()).size();
  EXPECT_LT(slurp(compiled_library_file(second.c_str())).size(), first_size * 2);

  ASSERT_EQ(reload(lib_, source_), 0);
  EXPECT_EQ(hash_table_count(lib_->library.units->symbols), 1);
  ASSERT_EQ(reload(lib_, second, 0), 0);
  EXPECT_EQ(hash_table_count(lib_->library.units->symbols), 3);
  EXPECT_EQ(dump(lib_), both);
  // Read again, the later file's units would take the place of its own: stale.
  EXPECT_EQ(reload(lib_, second, 0), 1);
  EXPECT_EQ(dump(lib_), both);
}

// Every cut of a valid cache and a spread of flipped bytes: the read gives
// the library or says stale, and leaves nothing behind (the sanitizer build
// checks the memory).
TEST_F(Qz0, HostileCachesLoadOrAreStale) {
  build_package(lib_, "p");
  build_entity(lib_, "top");
  std::string clean = dump(lib_);
  library_cache_write(lib_, source_.c_str(), nullptr, QZ0_FORMAT_VERSION);
  const std::vector<uint8_t> good = slurp(cache());
  for (std::size_t n = 0; n < good.size(); ++n) {
    spit(cache(), std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)));
    scope_table* before = symtab_new_registered();
    lib_->library.units = before;
    ASSERT_EQ(library_cache_read(lib_, source_.c_str(), QZ0_FORMAT_VERSION, 1), 1) << "cut at " << n;
    ASSERT_EQ(lib_->library.units, before);
  }
  int loaded = 0, stale = 0;
  for (std::size_t at = 0; at < good.size(); at += 5) {
    for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
      std::vector<uint8_t> bad = good;
      bad[at] ^= flip;
      spit(cache(), bad);
      int32_t r = reload(lib_, source_);
      ASSERT_TRUE(r == 0 || r == 1);
      if (r == 0) {
        ++loaded;
        dump(lib_);  // whatever loaded is whole enough to walk
      } else {
        ++stale;
      }
    }
  }
  EXPECT_GT(stale, 0);
  EXPECT_GT(loaded, 0);  // flips of plain values load, with other values
  spit(cache(), good);
  ASSERT_EQ(reload(lib_, source_), 0);
  EXPECT_EQ(dump(lib_), clean);
}

TEST_F(Qz0, ExternalSymbolsNeedAPath) {
  vhdl_symbol* p = build_package(lib_, "p");
  // bit lives in a table that only a use clause makes visible: no path.
  declare(p->package.scope, "b", SK_CONSTANT, bit_);
  std::string text = run_end_text([&] { library_cache_write(lib_, source_.c_str(), nullptr, QZ0_FORMAT_VERSION); });
  EXPECT_NE(text.find("cant find external symbol"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(cache()));
}

// A cache that cannot be written fails nothing: the library came from its
// text. The first one of a run is a note in the log, the others are quiet.
TEST_F(Qz0, ACacheThatCannotBeWrittenIsOneNoteAndNoReport) {
  build_package(lib_, "p");
  library_cache_write(lib_, source_.c_str(), nullptr, QZ0_FORMAT_VERSION);
  std::vector<uint8_t> old = slurp(cache());
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  msg_set_log(log);
  int notes = msg_note_count();
  // A cache name taken by a folder: the rename fails, nothing is left over.
  std::string blocked = file("blocked.vhd", "--\n");
  fs::create_directory(compiled_library_file(blocked.c_str()));
  fs::create_directory(compiled_library_file(blocked.c_str()) + "/inside");
  library_cache_write(lib_, blocked.c_str(), nullptr, QZ0_FORMAT_VERSION);
  // A folder that does not exist: the temporary cannot be created.
  library_cache_write(lib_, (dir_ + "/none/x.vhd").c_str(), nullptr, QZ0_FORMAT_VERSION);
  msg_set_log(nullptr);
  std::rewind(log);
  std::string logged;
  for (int c; (c = std::fgetc(log)) != EOF;) logged += char(c);
  std::fclose(log);
  EXPECT_EQ(msg_report_count(), 0);
  EXPECT_EQ(msg_note_count(), notes + 1);
  std::string note = "NOTE: Compiled library cache '" + compiled_library_file(blocked.c_str()) +
                     "' not written (Is a directory); the library is analysed from its source.";
  std::string unwrapped;
  for (std::size_t i = 0; i < logged.size(); ++i) {
    if (logged.compare(i, 7, "\r\n     ") == 0) {  // the message unit's line breaks
      unwrapped += ' ';
      i += 6;
      continue;
    }
    unwrapped += logged[i];
  }
  EXPECT_NE(unwrapped.find(note), std::string::npos) << logged;
  EXPECT_EQ(unwrapped.find("none/x.qz0"), std::string::npos) << logged;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    ++files;
    EXPECT_EQ(entry.path().string().find(".qz0."), std::string::npos) << entry.path();
  }
  EXPECT_EQ(files, 4);  // mylib.vhd, mylib.qz0, blocked.vhd, blocked.qz0/
  EXPECT_EQ(slurp(cache()), old);
}

// What the records cannot hold leaves no cache, and no report: the source
// is analysed the next time.
TEST_F(Qz0, UnrepresentableContentWritesNoCache) {
  vhdl_symbol* p = build_package(lib_, "p");
  syntax_node* range = node(NK_RANGE);
  range->range.w9.pointer = range;  // a node address in a shared word
  declare(p->package.scope, "r", SK_CONSTANT, integer_)->object.init = range;
  library_cache_write(lib_, source_.c_str(), nullptr, QZ0_FORMAT_VERSION);
  EXPECT_FALSE(fs::exists(cache()));
  range->range.w9.value = KW_TO;
  // An inferred register's fifth child has no place in the file's order.
  syntax_node* reg = node(NK_INFERRED_REGISTER);
  reg->loop.w9 = int_constant(1, nullptr);
  declare(p->package.scope, "reg", SK_CONSTANT, integer_)->object.init = reg;
  library_cache_write(lib_, source_.c_str(), nullptr, QZ0_FORMAT_VERSION);
  EXPECT_FALSE(fs::exists(cache()));
  node_dispose(reg->loop.w9);
  reg->loop.w9 = nullptr;
  library_cache_write(lib_, source_.c_str(), nullptr, QZ0_FORMAT_VERSION);
  EXPECT_TRUE(fs::exists(cache()));

  // A later file that gives an architecture to an entity of the first.
  vhdl_symbol* top = build_entity(lib_, "top");
  top->entity.existing = 1;
  p->package.existing = 1;
  std::string second = file("second.vhd", "--\n");
  library_cache_write(lib_, second.c_str(), nullptr, QZ0_FORMAT_VERSION);
  EXPECT_FALSE(fs::exists(compiled_library_file(second.c_str())));
  EXPECT_TRUE(sink_.text.empty()) << sink_.text;
}

// The independent reader: framing, tags, sizes, pre-order counts and that
// every identity resolves, from the format's tables alone.
TEST_F(Qz0, IndependentReaderAcceptsTheCache) {
  build_package(lib_, "p");
  build_entity(lib_, "top");
  library_cache_write(lib_, source_.c_str(), nullptr, QZ0_FORMAT_VERSION);
  std::string script = std::string(TEST_DIR) + "/qz0_check.py";
  auto run = [&](const std::string& path) {
    std::vector<std::string> args = {"python3", script, path};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  int r = run(cache());
  if (r == -1 || r == 127) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(r, 0);
  std::vector<uint8_t> bad = slurp(cache());
  bad.resize(bad.size() - 5);
  spit(cache(), bad);
  EXPECT_EQ(run(cache()), 1);
}

}  // namespace
