#include "text/said.h"

#include "text/say.h"
#include "pathsafe.h"

namespace lha {

// The English texts are those of status_text(), which the installer's own
// log keeps.
const char* status_said(Status s)
{
    switch (s) {
    case Status::Ok: return tr("ok");
    case Status::EndOfArchive: return tr("end of archive");
    case Status::Truncated: return tr("archive is truncated");
    case Status::BadHeader: return tr("damaged header");
    case Status::BadHeaderChecksum: return tr("header checksum mismatch");
    case Status::BadHeaderCrc: return tr("header CRC mismatch");
    case Status::NameTooLong: return tr("name too long");
    case Status::UnsupportedMethod: return tr("unsupported method");
    case Status::BadData: return tr("damaged compressed data");
    case Status::CrcMismatch: return tr("CRC mismatch");
    case Status::ReadError: return tr("read error");
    case Status::WriteError: return tr("write error");
    case Status::NotFound: return tr("no archive found");
    }
    return tr("unknown error");
}

// The installer says them in Japanese itself: the same words here.
const char* verdict_said(qsfx::PathVerdict v)
{
    return language() == Language::Japanese ? qsfx::verdict_text_ja(v) : qsfx::verdict_text(v);
}

}  // namespace lha
