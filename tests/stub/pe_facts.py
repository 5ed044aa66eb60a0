#!/usr/bin/env python3
"""Checks of a PE file, read here from the PE/COFF and resource formats
without any of the stub's own code (the oracle for what the build makes).

usage: pe_facts.py FILE CHECK [ARGS...]     exit 0 when the check holds,
                                            1 with the reason when not
  hardened          x64 GUI program: ASLR with high-entropy addresses, DEP,
                    relocations kept, no section writable and executable
  entropy MAX       every section's raw data below MAX bits per byte
  imports DLL...    imports only these DLLs (any case), no delay imports,
                    none of the functions that map or bind code by hand
  manifest          asInvoker, supportedOS Windows 7 to 11, per-monitor DPI
                    awareness, long paths, common controls 6
  resources TYPE... resource types present (numbers)
  version KEY=VALUE...  strings of the version block; FIXED=a.b.c.d is the
                    fixed part's file and product version
"""
import math
import struct
import sys
import xml.etree.ElementTree as ET


class Pe:
    def __init__(self, data):
        if data[:2] != b'MZ':
            raise ValueError('no MZ header')
        self.data = data
        pe = struct.unpack_from('<I', data, 0x3C)[0]
        if data[pe:pe + 4] != b'PE\0\0':
            raise ValueError('no PE signature')
        (self.machine, nsec, _, _, _, opt_size, self.characteristics) = struct.unpack_from('<HHIIIHH', data, pe + 4)
        opt = pe + 24
        self.magic = struct.unpack_from('<H', data, opt)[0]
        if self.magic != 0x20B:
            raise ValueError('not PE32+')
        self.subsystem, self.dll_characteristics = struct.unpack_from('<HH', data, opt + 68)
        count = struct.unpack_from('<I', data, opt + 108)[0]
        self.dirs = [struct.unpack_from('<II', data, opt + 112 + 8 * i) for i in range(min(count, 16))]
        self.sections = []
        table = opt + opt_size
        for i in range(nsec):
            name, vsize, va, rsize, rptr = struct.unpack_from('<8sIIII', data, table + 40 * i)
            flags = struct.unpack_from('<I', data, table + 40 * i + 36)[0]
            self.sections.append((name.rstrip(b'\0').decode('latin-1'), va, vsize, rptr, rsize, flags))

    def off(self, rva):
        for _, va, vsize, rptr, rsize, _ in self.sections:
            if va <= rva < va + max(vsize, rsize):
                if rva - va >= rsize:
                    raise ValueError('RVA %#x has no file bytes' % rva)
                return rptr + rva - va
        raise ValueError('RVA %#x in no section' % rva)

    def cstr(self, rva):
        at = self.off(rva)
        return self.data[at:self.data.index(b'\0', at)].decode('latin-1')

    def imports(self):
        """{dll: [function names]} of the import directory."""
        out = {}
        rva, size = self.dirs[1]
        at = self.off(rva) if size else 0
        while size:
            lookup, _, _, name, thunks = struct.unpack_from('<IIIII', self.data, at)
            if not name:
                break
            funcs = []
            t = self.off(lookup or thunks)
            while True:
                v = struct.unpack_from('<Q', self.data, t)[0]
                if not v:
                    break
                funcs.append('#%d' % (v & 0xFFFF) if v >> 63 else self.cstr((v & 0x7FFFFFFF) + 2))
                t += 8
            out[self.cstr(name)] = funcs
            at += 20
        return out

    def resources(self):
        """[(type, name, lang, bytes)] of the resource tree."""
        rva, size = self.dirs[2]
        if not size:
            return []
        root = self.off(rva)
        out = []

        def walk(at, path):
            named, ids = struct.unpack_from('<HH', self.data, root + at + 12)
            for k in range(named + ids):
                ident, target = struct.unpack_from('<II', self.data, root + at + 16 + 8 * k)
                key = ('name@%#x' % (ident & 0x7FFFFFFF)) if ident >> 31 else ident
                if target >> 31:
                    if len(path) >= 2:
                        raise ValueError('resource tree deeper than three levels')
                    walk(target & 0x7FFFFFFF, path + [key])
                else:
                    drva, dsize = struct.unpack_from('<II', self.data, root + target)
                    start = self.off(drva)
                    out.append((path[0], path[1], key, self.data[start:start + dsize]))
        walk(0, [])
        return out


def entropy(b):
    if not b:
        return 0.0
    counts = [0] * 256
    for x in b:
        counts[x] += 1
    return -sum(c / len(b) * math.log2(c / len(b)) for c in counts if c)


def version_strings(block):
    """(strings, file version, product version) of a VS_VERSIONINFO block."""
    def node(at):
        length, vlen, vtype = struct.unpack_from('<HHH', block, at)
        end = at + 6
        while block[end:end + 2] != b'\0\0':
            end += 2
        key = block[at + 6:end].decode('utf-16-le')
        value = (end + 2 + 3) & ~3
        return length, vlen, vtype, key, value

    length, vlen, _, key, value = node(0)
    if key != 'VS_VERSION_INFO' or length != len(block) or vlen != 52:
        raise ValueError('not a version block: %r, %d of %d bytes' % (key, length, len(block)))
    sig, _, fms, fls, pms, pls = struct.unpack_from('<IIIIII', block, value)
    if sig != 0xFEEF04BD:
        raise ValueError('fixed part without its signature')
    strings = {}
    at = (value + 52 + 3) & ~3
    while at < length:
        clen, _, _, ckey, cval = node(at)
        if clen == 0:
            raise ValueError('a child of length 0')
        if ckey == 'StringFileInfo':
            t = cval
            while t < at + clen:
                tlen, _, _, _, tval = node(t)
                s = tval
                while s < t + tlen:
                    slen, svlen, stype, skey, sval = node(s)
                    if stype != 1 or sval + 2 * svlen > s + slen:
                        raise ValueError('string %s overruns its structure' % skey)
                    text = block[sval:sval + 2 * svlen].decode('utf-16-le')
                    strings[skey] = text.split('\0', 1)[0]
                    s = (s + slen + 3) & ~3
                t = (t + tlen + 3) & ~3
        at = (at + clen + 3) & ~3

    def dotted(ms, ls):
        return '%d.%d.%d.%d' % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    return strings, dotted(fms, fls), dotted(pms, pls)


# Windows takes these from System32 whatever the search path (KnownDLLs);
# COMCTL32 version 6 comes from the side-by-side store through the manifest.
def check_imports(pe, allowed):
    allowed = {a.upper() for a in allowed}
    problems = []
    for dll, funcs in pe.imports().items():
        if dll.upper() not in allowed:
            problems.append('imports %s' % dll)
        bad = [f for f in funcs if f in ('VirtualAlloc', 'VirtualProtect', 'LoadLibraryA', 'LoadLibraryW',
                                         'LoadLibraryExA', 'WriteProcessMemory', 'FlushInstructionCache')]
        if bad:
            problems.append('%s: %s' % (dll, ', '.join(bad)))
    if len(pe.dirs) > 13 and pe.dirs[13][1]:
        problems.append('has delay imports')
    return problems


def check_hardened(pe):
    p = []
    if pe.machine != 0x8664:
        p.append('machine %#x, not x64' % pe.machine)
    if pe.subsystem != 2:
        p.append('subsystem %d, not Windows GUI' % pe.subsystem)
    if pe.characteristics & 0x0001:
        p.append('relocations stripped')
    if not pe.characteristics & 0x0002:
        p.append('not marked executable')
    for bit, what in ((0x20, 'high-entropy ASLR'), (0x40, 'ASLR (dynamic base)'), (0x100, 'DEP (NX compatible)')):
        if not pe.dll_characteristics & bit:
            p.append('no ' + what)
    rva, size = pe.dirs[5]
    if not size:
        p.append('no base relocations')
    else:
        at, end = pe.off(rva), pe.off(rva) + size
        while at < end:
            page, block = struct.unpack_from('<II', pe.data, at)
            if block < 8:
                p.append('a relocation block of %d bytes' % block)
                break
            for k in range((block - 8) // 2):
                kind = struct.unpack_from('<H', pe.data, at + 8 + 2 * k)[0] >> 12
                if kind not in (0, 10):
                    p.append('relocation of type %d at page %#x' % (kind, page))
            at += block
    for name, _, _, _, _, flags in pe.sections:
        if flags & 0x20000000 and flags & 0x80000000:
            p.append('section %s writable and executable' % name)
    return p


OS_IDS = {'{35138b9a-5d96-4fbd-8e2d-a2440225f93a}': 'Windows 7', '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}': 'Windows 8',
          '{1f676c76-80e1-4239-95bb-83d0f6d0da78}': 'Windows 8.1',
          '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}': 'Windows 10 and 11'}


def check_manifest(pe):
    found = [r for r in pe.resources() if r[0] == 24]
    if len(found) != 1:
        return ['%d manifests' % len(found)]
    root = ET.fromstring(found[0][3])
    local = {}
    for e in root.iter():
        local.setdefault(e.tag.split('}')[-1], []).append(e)
    p = []
    levels = [e.get('level') for e in local.get('requestedExecutionLevel', [])]
    if levels != ['asInvoker']:
        p.append('execution level %s' % levels)
    ids = {e.get('Id', '').lower() for e in local.get('supportedOS', [])}
    if ids != set(OS_IDS):
        p.append('supportedOS: missing %s, unknown %s' % (
            sorted(OS_IDS[i] for i in set(OS_IDS) - ids), sorted(ids - set(OS_IDS))))
    texts = {tag: [(e.text or '').strip() for e in local.get(tag, [])] for tag in
             ('dpiAware', 'dpiAwareness', 'longPathAware')}
    if texts['dpiAware'] != ['true/pm'] or texts['dpiAwareness'] != ['PerMonitorV2']:
        p.append('DPI awareness %s %s' % (texts['dpiAware'], texts['dpiAwareness']))
    if texts['longPathAware'] != ['true']:
        p.append('long-path awareness %s' % texts['longPathAware'])
    cc = [e for e in local.get('assemblyIdentity', []) if e.get('name') == 'Microsoft.Windows.Common-Controls']
    if len(cc) != 1 or cc[0].get('version') != '6.0.0.0' or cc[0].get('publicKeyToken') != '6595b64144ccf1df':
        p.append('common controls 6 not asked for')
    return p


def check_version(pe, wanted):
    blocks = [r[3] for r in pe.resources() if r[0] == 16]
    if len(blocks) != 1:
        return ['%d version blocks' % len(blocks)]
    strings, fixed_file, fixed_product = version_strings(blocks[0])
    p = []
    for w in wanted:
        key, value = w.split('=', 1)
        if key == 'FIXED':
            if (fixed_file, fixed_product) != (value, value):
                p.append('fixed versions %s, %s, not %s' % (fixed_file, fixed_product, value))
        elif strings.get(key) != value:
            p.append('%s is %r, not %r' % (key, strings.get(key), value))
    return p


def main():
    path, check, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    pe = Pe(open(path, 'rb').read())
    if check == 'hardened':
        problems = check_hardened(pe)
    elif check == 'entropy':
        problems = ['%s: %.2f bits per byte' % (s[0], entropy(pe.data[s[3]:s[3] + s[4]]))
                    for s in pe.sections if entropy(pe.data[s[3]:s[3] + s[4]]) >= float(args[0])]
    elif check == 'imports':
        problems = check_imports(pe, args)
    elif check == 'manifest':
        problems = check_manifest(pe)
    elif check == 'resources':
        have = {r[0] for r in pe.resources()}
        problems = ['no resource of type %s' % t for t in args if int(t) not in have]
    elif check == 'version':
        problems = check_version(pe, args)
    else:
        problems = ['unknown check ' + check]
    for line in problems:
        print('  ' + line)
    return 1 if problems else 0


if __name__ == '__main__':
    try:
        sys.exit(main())
    except (OSError, ValueError, struct.error, ET.ParseError) as e:
        print('  unreadable: %s' % e)
        sys.exit(1)
