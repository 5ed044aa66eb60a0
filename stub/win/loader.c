/* The installer's outer program: it holds the stub program compressed
   (pack_stub.py), unpacks it into memory, binds it like the system loader
   would (relocations, imports, page protections) and runs it. This keeps
   the file small enough that the archive behind it starts within the
   first 64 KiB, where lhasa and bsdtar look for it. The unpacked program
   sees this file as its own (GetModuleFileName, resources, overlay). */
#include <windows.h>

extern const unsigned qsfx_image_size, qsfx_packed_size, qsfx_code_start, qsfx_code_end;
extern const unsigned char qsfx_packed[];

/* The bit reader lives on the stack: no writable section in this file. */
struct bits_in {
    const unsigned char* in;
    unsigned acc, left;
};

static unsigned bit(struct bits_in* b) {
    if (!b->left) {
        b->acc = *b->in++;
        b->left = 8;
    }
    return (b->acc >> --b->left) & 1;
}

static unsigned bits(struct bits_in* b, unsigned n) {
    unsigned v = 0;
    while (n--) v = (v << 1) | bit(b);
    return v;
}

static unsigned gamma(struct bits_in* b) {
    unsigned z = 0;
    while (!bit(b)) ++z;
    return (1u << z) | bits(b, z);
}

static void unpack(unsigned char* out, unsigned size) {
    struct bits_in b = {qsfx_packed, 0, 0};
    unsigned pos = 0;
    while (pos < size) {
        if (!bit(&b)) {
            out[pos++] = (unsigned char)bits(&b, 8);
        } else {
            unsigned off = ((gamma(&b) - 1) << 8) + bits(&b, 8) + 1;
            unsigned len = gamma(&b) + 2;
            while (len-- && pos < size) {
                out[pos] = out[pos - off];
                ++pos;
            }
        }
    }
}

/* The packer stored each call's target from the image start (the same
   function then gives the same bytes); back to relative to the next
   instruction, in the packer's walk. */
static void restore_calls(unsigned char* img) {
    for (unsigned i = qsfx_code_start; i + 5 <= qsfx_code_end;) {
        if (img[i] != 0xE8) {
            ++i;
            continue;
        }
        unsigned char* p = img + i + 1;
        unsigned v = p[0] | p[1] << 8 | p[2] << 16 | (unsigned)p[3] << 24;
        v -= i + 5;
        p[0] = (unsigned char)v, p[1] = (unsigned char)(v >> 8), p[2] = (unsigned char)(v >> 16), p[3] = (unsigned char)(v >> 24);
        i += 5;
    }
}

static void fail(void) {
    MessageBoxW(NULL, L"インストーラーが壊れています。", L"エラー", MB_OK | MB_ICONERROR);
    ExitProcess(2);
}

void loader_entry(void) {
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    unsigned char* img = VirtualAlloc(NULL, qsfx_image_size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!img) fail();
    unpack(img, qsfx_image_size);
    restore_calls(img);
    IMAGE_NT_HEADERS64* nt = (IMAGE_NT_HEADERS64*)(img + ((IMAGE_DOS_HEADER*)img)->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) fail();
    IMAGE_DATA_DIRECTORY* dir = nt->OptionalHeader.DataDirectory;

    ULONGLONG delta = (ULONGLONG)img - nt->OptionalHeader.ImageBase;
    IMAGE_DATA_DIRECTORY* rd = &dir[IMAGE_DIRECTORY_ENTRY_BASERELOC];
    for (unsigned at = 0; delta && at < rd->Size;) {
        IMAGE_BASE_RELOCATION* b = (IMAGE_BASE_RELOCATION*)(img + rd->VirtualAddress + at);
        if (b->SizeOfBlock < sizeof *b) break;
        WORD* e = (WORD*)(b + 1);
        for (unsigned i = 0; i < (b->SizeOfBlock - sizeof *b) / 2; ++i)
            if ((e[i] >> 12) == IMAGE_REL_BASED_DIR64) *(ULONGLONG*)(img + b->VirtualAddress + (e[i] & 0xFFF)) += delta;
        at += b->SizeOfBlock;
    }

    IMAGE_DATA_DIRECTORY* id = &dir[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (IMAGE_IMPORT_DESCRIPTOR* d = (IMAGE_IMPORT_DESCRIPTOR*)(img + id->VirtualAddress); id->Size && d->Name; ++d) {
        HMODULE m = LoadLibraryA((const char*)img + d->Name);
        if (!m) fail();
        ULONGLONG* names = (ULONGLONG*)(img + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        ULONGLONG* iat = (ULONGLONG*)(img + d->FirstThunk);
        for (; *names; ++names, ++iat) {
            const char* sym = IMAGE_SNAP_BY_ORDINAL64(*names) ? (const char*)(ULONG_PTR)IMAGE_ORDINAL64(*names)
                                                              : (const char*)img + (DWORD)*names + 2;
            FARPROC f = GetProcAddress(m, sym);
            if (!f) fail();
            *iat = (ULONGLONG)f;
        }
    }

    /* Code read-and-execute, constants read-only, data read-write. */
    DWORD old;
    VirtualProtect(img, nt->OptionalHeader.SizeOfHeaders, PAGE_READONLY, &old);
    IMAGE_SECTION_HEADER* s = IMAGE_FIRST_SECTION(nt);
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++s) {
        DWORD c = s->Characteristics;
        DWORD p = (c & IMAGE_SCN_MEM_EXECUTE) ? PAGE_EXECUTE_READ : (c & IMAGE_SCN_MEM_WRITE) ? PAGE_READWRITE : PAGE_READONLY;
        if (s->Misc.VirtualSize) VirtualProtect(img + s->VirtualAddress, s->Misc.VirtualSize, p, &old);
    }
    FlushInstructionCache(GetCurrentProcess(), img, qsfx_image_size);
    ((void (*)(void))(img + nt->OptionalHeader.AddressOfEntryPoint))();
    ExitProcess(2);
}
