#!/usr/bin/env python3
"""Checks a compiled library cache (.qz0) from the format's tables alone:
record framing, tags and payload sizes, one file header first, pre-order
node counts of every tree, unique identities and that every identity a
record names resolves to a record of the right tag. Exit 0 when valid,
1 with the first fault on standard error."""
import struct
import sys

CHECK = 1234
FIXED = {3: None, 4: 8, 5: 12, 7: 12, 8: 16, 9: 56, 10: 8, 11: 28, 13: 12}
STRING_TAGS = {1, 12, 14}


def kinds(*spans):
    out = set()
    for s in spans:
        out.update(range(s[0], s[1] + 1) if isinstance(s, tuple) else [s])
    return out


CHILDREN = []
def rule(words, *spans):
    CHILDREN.append((kinds(*spans), words))

rule([5, 6], 258, (262, 264), 266, 270, (272, 276), 279, 281, (386, 391), 1008, 1009, 1015, (1020, 1025),
     1031, 1036, 1037, 1043, (1048, 1051), 1055, 1057, (1075, 1078))
# A Reverse node's second word is the element width less one, a number.
rule([5], (1010, 1012), 1014, 1016, 1017, 1019, 1028, 1033, 1042, 1068, 1082)
rule([5, 6, 7], 267, 1013, 1046, 1071, 1074)
rule([5, 6, 7, 8], 1018, 1045, 1066, 1080)
rule([5, 6, 7, 8, 9], 1064, 1065, 1067, 1081)
rule([5, 7], 1027)
rule([6], 1029, 1047, 1069, 1079)
rule([6, 5], 1035)
rule([6, 7], 2086)
rule([8, 9, 10, 7], 1038)
rule([8, 7, 9], 1039)
rule([7, 6, 5, 8, 9], 1040)
rule([5, 6, 8], 1041)
rule([6, 7, 8, 9, 10], 1044)
rule([7, 8, 5, 6], 1053)
rule([6, 8, 9, 11], 1054)
rule([], (1001, 1003), 1026, 1030, 1032, 1034, 1052, 1056, 1070, 1072, 2084)

OPERATORS = kinds(258, (262, 264), 266, 270, (272, 276), 279, 281, (386, 391), 1008, 1009, 1015, (1020, 1025),
                  1031, 1036, 1037, 1043, (1048, 1051), 1055, 1057, 1068, (1075, 1078))
LIST_WORDS = [(kinds(258, (262, 264), 266, 270, (272, 276), 279, 281, (386, 391), (1022, 1025), 1049, 1055,
                     1008, 1009, 1015, 1036, 1037, 1043, 1048, 1057, 1068, (1075, 1078)), [7]),
              (kinds(1001, 1019), [11]),
              (kinds((1010, 1012), 1014, 1016, 1017, 1028, 1033, 1082), [6, 12])]
STRING_WORDS = [(kinds(1032, 1034), [5]), (kinds(1081), [10, 11])]

# Pointer words of symbols by kind (types by their class word 5):
# T table, R tree, S symbol, L list cell, E group entry, P name pair, X string.
OBJECTS = kinds(2015, 2016, (2076, 2083), 2094)
SYMBOL_WORDS = {
    1003: {5: 'S', 6: 'R', 7: 'S'},
    2055: {5: 'S'},
    2074: {5: 'E'},
    2075: {6: 'L'},
    2085: {5: 'R', 6: 'T', 7: 'R', 8: 'R', 9: 'S'},
    2086: {5: 'T'},
    2087: {5: 'R', 6: 'R', 7: 'R', 8: 'R', 9: 'T'},
    2088: {5: 'R', 6: 'R', 7: 'T', 9: 'X'},
    2089: {5: 'T', 6: 'P', 7: 'X'},
    2090: {5: 'R', 6: 'R', 7: 'S', 8: 'T', 9: 'S'},
    2091: {5: 'T', 6: 'T', 7: 'R', 9: 'S'},
    2092: {5: 'R', 6: 'T', 7: 'S', 8: 'S'},
}
TYPE_WORDS = {
    2000: {8: 'T', 12: 'S'},
    2001: {6: 'S', 7: 'S', 12: 'S'},
    2002: {6: 'R', 7: 'R', 11: 'L', 12: 'S'},
    2004: {6: 'R', 7: 'R', 12: 'S'},
    2005: {6: 'R', 7: 'R', 12: 'S'},
    2006: {6: 'R', 7: 'R', 12: 'S'},
}
WANT = {'T': {3}, 'S': {2, 7, 9}, 'L': {4}, 'E': {5}, 'P': {10}, 'X': {1}}


class Fault(Exception):
    pass


def children_of(kind):
    for ks, words in CHILDREN:
        if kind in ks:
            return words
    raise Fault('node kind %d is not in the table' % kind)


def words_of(table, kind):
    return [w for ks, ws in table if kind in ks for w in ws]


def check(data):
    at = 0
    ids = {}  # identity -> tag ("node" for node images)
    roots = set()
    needs = []  # (identity, wanted tags, what)
    first = True
    file_name = None
    trees = 0

    def define(ident, tag):
        if ident == 0 or ident in ids:
            raise Fault('identity %d defined twice or zero' % ident)
        ids[ident] = tag

    def need(ident, tags, what):
        if ident:
            needs.append((ident, tags, what))

    while at < len(data):
        if len(data) - at < 16:
            raise Fault('cut header at %d' % at)
        tag, size, ident, chk = struct.unpack_from('<4I', data, at)
        at += 16
        if chk != CHECK:
            raise Fault('check word at %d' % (at - 4))
        if first and tag != 8:
            raise Fault('the first record is not the file header')
        if not first and tag == 8:
            raise Fault('a second file header')
        first = False
        if tag in STRING_TAGS or tag == 2:
            fixed = 56 if tag == 2 else 0
            if size == 0 or len(data) - at < fixed + size or data[at + fixed + size - 1] != 0:
                raise Fault('bad string of tag %d at %d' % (tag, at))
            words = struct.unpack_from('<14I', data, at) if tag == 2 else ()
            at += fixed + size
            if tag == 14:
                if file_name is not None:
                    raise Fault('second file name')
                file_name = ident
            if tag != 12:
                define(ident, tag)
            if tag == 2:
                kind = words[0]
                need(words[2], {2, 7}, 'homograph')
                need(words[3], {13}, 'attributes')
                table = TYPE_WORDS.get(words[5], {}) if kind in (2084, 2095) else \
                    ({10: 'R', 12: 'S'} if kind in OBJECTS else SYMBOL_WORDS.get(kind, {}))
                for w, what in table.items():
                    if what == 'R':
                        need(words[w], {'root'}, 'tree of symbol word %d' % w)
                    else:
                        need(words[w], WANT[what], 'symbol word %d' % w)
            continue
        if tag == 6:
            if size == 0 or len(data) - at < size * 52:
                raise Fault('tree of %d nodes does not fit' % size)
            trees += 1
            pending = [ident]
            for _ in range(size):
                if not pending:
                    raise Fault('tree count too large at %d' % at)
                node_id = pending.pop()
                w = struct.unpack_from('<13I', data, at)
                at += 52
                define(node_id, 'node')
                if w[0] != file_name:
                    raise Fault('node file name is not the file-name record')
                order = children_of(w[2])
                follow = ([w[3]] if w[3] else []) + [w[c] for c in reversed(order) if w[c]] + ([w[4]] if w[4] else [])
                pending.extend(follow)
                for c in words_of(LIST_WORDS, w[2]):
                    need(w[c], {4}, 'list word %d of node %d' % (c, w[2]))
                for c in words_of(STRING_WORDS, w[2]):
                    need(w[c], {1}, 'string word %d of node %d' % (c, w[2]))
            if pending:
                raise Fault('tree count too small')
            roots.add(ident)
            continue
        if tag not in FIXED:
            raise Fault('unknown tag %d' % tag)
        length = size * 4 if tag == 3 else FIXED[tag]
        if tag != 3 and size != 1:
            raise Fault('size of tag %d is %d' % (tag, size))
        if len(data) - at < length:
            raise Fault('cut payload of tag %d' % tag)
        w = struct.unpack_from('<%dI' % (length // 4), data, at)
        at += length
        if tag == 8:
            if w[0] != 16:
                raise Fault('version %d' % w[0])
            need(w[2], {14}, 'source name')
            continue
        define(ident, tag)
        if tag == 3:
            for m in w:
                need(m, {2}, 'table member')
        elif tag == 4:
            need(w[0], {2, 7, 9}, 'list value')
            need(w[1], {4}, 'list next')
        elif tag == 5:
            need(w[2], {5}, 'entry next')
        elif tag == 7:
            if w[1] != ident or w[0] not in (0, 1) or not w[2]:
                raise Fault('reference %d' % ident)
            need(w[2], {10}, 'reference path')
        elif tag == 9:
            need(w[5], {3}, 'library table')
        elif tag == 10:
            need(w[0], {1}, 'pair string')
            need(w[1], {10}, 'pair next')
        elif tag == 11:
            need(w[0], {'root'}, 'encoding value')
            need(w[4], {2, 7}, 'encoding literal')
            need(w[5], {2, 7}, 'encoding type')
            need(w[6], {11}, 'encoding next')
        elif tag == 13:
            need(w[0], {2, 7}, 'attribute symbol')
            need(w[1], {'root'}, 'attribute value')
            need(w[2], {13}, 'attribute next')
    if first:
        raise Fault('empty file')
    for ident, tags, what in needs:
        tag = 'root' if ident in roots else ids.get(ident)
        if tag not in tags:
            raise Fault('%s: identity %d is %s' % (what, ident, tag))
    return len(ids), trees


def main():
    try:
        with open(sys.argv[1], 'rb') as f:
            objects, trees = check(f.read())
    except Fault as fault:
        print('qz0_check: %s' % fault, file=sys.stderr)
        return 1
    print('qz0_check: %d objects, %d trees' % (objects, trees))
    return 0


if __name__ == '__main__':
    sys.exit(main())
