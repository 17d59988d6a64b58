#!/usr/bin/env python3
"""Checks src/ against its layers (src/layers.txt): no file includes a file of a higher
layer, and the parts of the folders (each folder's files of one layer) include each other
without a cycle. Prints every fault and exits 1 when there is one."""

import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def glob_regex(pattern):
    return re.compile("^" + re.escape(pattern).replace(r"\*", "[^/]*") + "$")


def read_layers():
    order, rules = [], []
    with open(os.path.join(ROOT, "layers.txt"), encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            layer, *patterns = line.split()
            if layer == "layers":
                order = patterns
            else:
                rules.append((layer, glob_regex(patterns[0])))
    return order, rules


def sources():
    for folder, _, names in os.walk(ROOT):
        for name in names:
            if name.endswith((".cpp", ".h", ".h.in")):
                yield os.path.relpath(os.path.join(folder, name), ROOT)


def resolve(path, header, known):
    # As the compiler looks: beside the including file, then from src/ (a generated
    # header stands for its template).
    for candidate in (os.path.join(os.path.dirname(path), header), header):
        candidate = os.path.normpath(candidate)
        for name in (candidate, candidate + ".in"):
            if name in known:
                return name
    return None


def cycles(edges):
    """The strongly connected parts of more than one node (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in edges.get(node, ()):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            part = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                part.append(member)
                if member == node:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return found


def main():
    order, rules = read_layers()
    faults = []
    layer_of = {}
    for path in sorted(sources()):
        layer = next((layer for layer, rule in rules if rule.match(path.removesuffix(".in"))), None)
        if layer is None:
            faults.append(f"{path}: no layer in src/layers.txt matches it")
        else:
            layer_of[path] = layer

    def part(path):
        return f"{path.split('/')[0]} ({layer_of[path]})"

    edges, example = {}, {}
    for path in sorted(layer_of):
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            headers = INCLUDE.findall(f.read())
        for header in headers:
            target = resolve(path, header, layer_of)
            if target is None:
                continue
            if order.index(layer_of[target]) > order.index(layer_of[path]):
                faults.append(f"{path}: includes {header} of the higher layer {layer_of[target]}"
                              f" (it is in {layer_of[path]})")
            if part(target) != part(path):
                edges.setdefault(part(path), set()).add(part(target))
                example.setdefault((part(path), part(target)), f"{path} includes {header}")

    for members in cycles(edges):
        faults.append("an include cycle between " + ", ".join(members) + ":")
        for source in members:
            for target in sorted(edges.get(source, ())):
                if target in members:
                    faults.append(f"    {example[(source, target)]}")

    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{len(layer_of)} files in {len(order)} layers, no upward include, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
