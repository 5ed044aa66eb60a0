// Feeds arbitrary bytes to the profile-file reader, as a load of a damaged or
// foreign file would. Besides crashes and hangs it checks that what the reader
// makes of any input is written back in a form that reads the same.
#include "outside/ProfileFile.h"

#include <cstddef>
#include <cstdint>

namespace {

const char* const kSections[] = {"FILE", "SET", "CLASS", "GROUP", "TELOP", "PACK"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ProfileFile file;
    file.setText(ProfileText::Decode(bytes));
    for (const char* section : kSections) {
        (void)file.ReadSection(QString::fromLatin1(section));
        (void)file.ReadValue(QString::fromLatin1(section), QStringLiteral("NAME"));
    }
    // Both CP932 converters must take any bytes.
    (void)ProfileText::DecodeCp932Iconv(bytes);

    const QByteArray written = file.toBytes();
    ProfileFile again;
    again.setText(ProfileText::Decode(written));
    if (again.toBytes() != written)
        __builtin_trap();
    return 0;
}
