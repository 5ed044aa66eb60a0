#include "document/SetupText.h"

#include "control_text.h"
#include "text.h"

#include <string>

namespace SetupText {

namespace {

std::string Utf8(QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

Kind KindOf(const QString& key)
{
    switch (qsfx::setup_kind(qsfx::setup_key(Utf8(key)))) {
    case qsfx::SetupKind::Text: return Kind::Text;
    case qsfx::SetupKind::Flags: return Kind::Flags;
    case qsfx::SetupKind::Presence: return Kind::Presence;
    case qsfx::SetupKind::ClassFields: return Kind::ClassFields;
    case qsfx::SetupKind::GroupFields: return Kind::GroupFields;
    case qsfx::SetupKind::Unknown: break;
    }
    return Kind::Unknown;
}

int TextSlot(const QString& key)
{
    static_assert(qsfx::kSetupTextKeys == kTextKeys);
    const int place = qsfx::setup_key(Utf8(key));
    return qsfx::setup_kind(place) == qsfx::SetupKind::Text ? place : -1;
}

QString DollarKey(const QString& key, const QString& value)
{
    const QString piece = key + u'=' + value;
    const qsizetype dollar = piece.indexOf(u'$');
    if (dollar < 0)
        return {};
    const std::string line = Utf8(QStringView(piece).sliced(dollar));
    return FromUtf8(qsfx::split_entry(line).key);
}

QString Trimmed(QStringView text)
{
    const std::string utf8 = Utf8(text);
    return FromUtf8(qsfx::trim(utf8));
}

quint16 FlagBits(QStringView value)
{
    return qsfx::flag_bits(Utf8(value));
}

Number LeadingNumber(QStringView text)
{
    const qsfx::LeadingWhole w = qsfx::leading_whole(Utf8(text));
    Number n;
    n.digits = w.digits;
    if (w.fits)
        n.whole = qint64(w.value);
    return n;
}

std::array<QString, 4> Fields(QStringView value, qsizetype* count)
{
    const std::string utf8 = Utf8(value);
    std::string_view parts[4];
    const size_t n = qsfx::setup_fields(utf8, parts);
    if (count)
        *count = qsizetype(n);
    return {FromUtf8(parts[0]), FromUtf8(parts[1]), FromUtf8(parts[2]), FromUtf8(parts[3])};
}

} // namespace SetupText
