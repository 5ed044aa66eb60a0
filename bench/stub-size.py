#!/usr/bin/env python3
"""Where the installer stub's bytes go, from the linker's map.

usage: bench/stub-size.py [MAP] [--top N] [--objects OBJ...]
       bench/stub-size.py --build [BUILD_DIR] [--top N]

With a map (the stub's cross build writes quorin-sfx.map beside its
objects) it prints the output sections, then the input sections summed per
file and per function. --build makes a cross build of its own with one
object per source (not the shipped single translation unit, whose map has
one object only), so the per-file table names our sources; the function
table of the shipped map is the one to compare against.
The shipped build has no section per function, so its map cannot name
them; --objects gives their sizes from the objects' symbol tables instead
(the distance from each symbol to the next in its section).
"""
import os
import re
import subprocess
import sys
from collections import defaultdict

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def build(out):
    src = os.path.join(TOP, 'stub', 'win')
    core = os.path.join(TOP, 'stub', 'core')
    os.makedirs(out, exist_ok=True)
    # The version block the main build makes, with the host's compiler.
    tool = os.path.join(out, 'make_version_block')
    block = os.path.join(out, 'version_block.bin')
    subprocess.run(['c++', '-std=c++20', '-I', core, os.path.join(TOP, 'stub', 'make_version_block.cpp'),
                    os.path.join(core, 'version_block.cpp'), os.path.join(core, 'pe_certificate.cpp'), '-o', tool],
                   check=True)
    subprocess.run([tool, block, '0'], check=True)
    subprocess.run(['cmake', '-S', src, '-B', out, '-G', 'Ninja',
                    '-DCMAKE_TOOLCHAIN_FILE=' + os.path.join(TOP, 'cmake', 'mingw-w64-x86_64.cmake'),
                    '-DCMAKE_BUILD_TYPE=MinSizeRel', '-DQUORIN_SOURCE_DIR=' + TOP,
                    '-DQUORIN_SFX_OUTPUT_DIR=' + out, '-DQSFX_UNITY=OFF', '-DQSFX_VERSION_BLOCK=' + block],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(['cmake', '--build', out, '-j', '4', '--target', 'quorin-sfx'], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(out, 'quorin-sfx.map')


def demangle(names):
    try:
        r = subprocess.run(['c++filt'], input='\n'.join(names), capture_output=True, text=True, check=True)
        out = r.stdout.split('\n')
        return out[:len(names)] if len(out) >= len(names) else names
    except (OSError, subprocess.CalledProcessError):
        return names


def short_file(path):
    m = re.search(r'([^/]+\.a)\(([^)]+)\)$', path)
    if m:
        return m.group(1)   # a library: its members summed
    m = re.search(r'\.dir/(.*)\.obj$', path)
    if m:
        return m.group(1).replace('__/', '../')
    return os.path.basename(path)


def parse(map_path):
    outputs = []          # (name, size)
    inputs = []           # (output section, input section, size, file)
    text = open(map_path, encoding='utf-8', errors='replace').read()
    text = text[text.find('Linker script and memory map'):]
    lines = text.split('\n')
    current = None
    pending = None
    for line in lines:
        m = re.match(r'^(\.\w+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)', line)
        if m:
            current = m.group(1)
            outputs.append((current, int(m.group(3), 16)))
            pending = None
            continue
        if current is None or current.startswith('.debug'):
            continue
        m = re.match(r'^ (\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$', line)
        if m:
            inputs.append((current, m.group(1), int(m.group(3), 16), m.group(4)))
            pending = None
            continue
        m = re.match(r'^ (\S+)$', line)
        if m:
            pending = m.group(1)
            continue
        m = re.match(r'^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$', line)
        if m and pending:
            inputs.append((current, pending, int(m.group(2), 16), m.group(3)))
        pending = None
    return outputs, inputs


def part_of(sec, path):
    """Which part of the stub an input section belongs to."""
    if re.search(r'\.a\(', path):
        return 'imports' if re.search(r'\.(idata|rdata)\$?', sec) and 'lib' in path else 'runtime'
    if '.res' in path or sec.startswith('.rsrc'):
        return 'resources'
    if 'lha/src/decode' in path or '$_ZN3lha' in sec or '$_ZNK3lha' in sec:
        return 'lha decode'
    if 'stub/core' in path:
        return 'core'
    if '$_ZNSt' in sec or '$_ZSt' in sec or '$_ZNKSt' in sec or '$_ZNSs' in sec or '$_ZNSbIw' in sec:
        return 'libstdc++ templates'
    return 'glue and core' if 'Unity' in path else 'glue'


def parts(inputs):
    out = defaultdict(int)
    for _, sec, size, path in inputs:
        if size and sec != '*fill*':
            out[part_of(sec, path)] += size
    return out


def object_symbols(objs):
    """Sizes of the functions and objects in the plain .text/.rdata/.data/.bss
    sections of COFF objects, from the distance between their symbols."""
    rows = defaultdict(int)
    for obj in objs:
        out = None
        for tool in ('x86_64-w64-mingw32-objdump', 'objdump'):
            try:
                out = [subprocess.run([tool, flag, obj], capture_output=True, text=True, check=True).stdout
                       for flag in ('-h', '-t')]
                break
            except (OSError, subprocess.CalledProcessError):
                continue
        if out is None:
            continue
        sections = {}   # COFF section number (1-based) -> (name, size)
        for line in out[0].split('\n'):
            m = re.match(r'^\s*(\d+)\s+(\S+)\s+([0-9a-f]+)\s', line)
            if m:
                sections[int(m.group(1)) + 1] = (m.group(2), int(m.group(3), 16))
        at = defaultdict(dict)   # section number -> {address: first name there}
        for line in out[1].split('\n'):
            m = re.match(r'^\[\s*\d+\]\(sec\s+(\d+)\).*\(scl\s+(\d+)\).*0x([0-9a-f]+) (\S+)$', line)
            if not m or m.group(2) not in ('2', '3'):   # external or static
                continue
            sec, addr, name = int(m.group(1)), int(m.group(3), 16), m.group(4)
            sname = sections.get(sec, ('', 0))[0]
            if sname in ('.text', '.rdata', '.data', '.bss') and name != sname:
                at[sec].setdefault(addr, name)
        for sec, names in at.items():
            sname, ssize = sections[sec]
            addrs = sorted(names)
            for a, b in zip(addrs, addrs[1:] + [ssize]):
                rows[(sname, names[a])] += b - a
    keys = list(rows)
    names = demangle([k[1] for k in keys])
    return [(f'{k[0]:7s} {n[:110]}', rows[k]) for k, n in zip(keys, names)]


def table(title, rows, top):
    total = sum(v for _, v in rows)
    print(f'\n{title} (total {total} bytes)')
    for name, v in sorted(rows, key=lambda r: -r[1])[:top]:
        print(f'{v:8d}  {100.0 * v / total if total else 0:5.1f}%  {name}')


def main(argv):
    top = 25
    if '--top' in argv:
        i = argv.index('--top')
        top = int(argv[i + 1])
        del argv[i:i + 2]
    objs = []
    if '--objects' in argv:
        i = argv.index('--objects')
        objs = argv[i + 1:]
        del argv[i:]
    if argv and argv[0] == '--build':
        map_path = build(argv[1] if len(argv) > 1 else os.path.join(TOP, 'build', 'stub-size'))
    elif argv:
        map_path = argv[0]
    else:
        sys.exit(__doc__)
    outputs, inputs = parse(map_path)
    print(f'map: {map_path}')
    print('\nsections')
    for name, size in outputs:
        if size and not name.startswith('.debug'):
            print(f'{size:8d}  {name}')

    per_file = defaultdict(int)
    per_func = defaultdict(int)
    for out, sec, size, path in inputs:
        if not size or sec == '*fill*':
            continue
        per_file[f'{out:7s} {short_file(path)}'] += size
        m = re.match(r'^\.(?:text|rdata|data|bss)\$(.+)$', sec)
        if m:
            per_func[(out, m.group(1))] += size
    table('per file', list(per_file.items()), top)
    table('per part', list(parts(inputs).items()), top)
    keys = list(per_func)
    names = demangle([k[1] for k in keys])
    rows = [(f'{k[0]:7s} {n[:110]}', per_func[k]) for k, n in zip(keys, names)]
    table('per function or object', rows, top)
    if objs:
        table("per function or object, from the objects' symbols", object_symbols(objs), top)


if __name__ == '__main__':
    main(sys.argv[1:])
