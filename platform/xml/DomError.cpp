#include "platform/xml/DomError.h"

#include <atomic>

#include "platform/xml/DomInternal.h"

namespace {
std::atomic<DomErrorRaiser> GRaiser{nullptr};

const char16_t* NomGenre(DomErrorKind AKind) {
  switch (AKind) {
    case DomErrorKind::None: return u"no error";
    case DomErrorKind::Parse: return u"malformed XML";
    case DomErrorKind::DtdProhibited: return u"document type declarations are not accepted";
    case DomErrorKind::FileRead: return u"file cannot be read";
    case DomErrorKind::FileWrite: return u"file cannot be written";
    case DomErrorKind::XPath: return u"invalid XPath selection";
    case DomErrorKind::InvalidName: return u"invalid XML name";
    case DomErrorKind::WrongDocument: return u"node of another document";
    case DomErrorKind::Hierarchy: return u"node cannot be inserted there";
    case DomErrorKind::UnsupportedEncoding: return u"unsupported encoding";
    case DomErrorKind::NullNode: return u"no node";
    case DomErrorKind::InvalidOperation: return u"operation not allowed on this node";
  }
  return u"XML error";
}

std::u16string Nombre(int AValeur) {
  std::string s = std::to_string(AValeur);
  return std::u16string(s.begin(), s.end());
}
}  // namespace

std::u16string DomErrorInfo::describe() const {
  std::u16string s = NomGenre(kind);
  if (!reason.empty()) s += u": " + reason;
  std::u16string ou = source;
  if (line > 0) ou += (ou.empty() ? u"" : u", ") + std::u16string(u"line ") + Nombre(line);
  if (column > 0) ou += (ou.empty() ? u"" : u", ") + std::u16string(u"column ") + Nombre(column);
  if (!ou.empty()) s += u" (" + ou + u")";
  return s;
}

DomError::DomError(DomErrorInfo AInfo) : std::runtime_error(DomU8(AInfo.describe())), FInfo(std::move(AInfo)) {}

void DomSetErrorRaiser(DomErrorRaiser ARaiser) { GRaiser.store(ARaiser); }

void DomRaise(DomErrorInfo AInfo) {
  if (DomErrorRaiser r = GRaiser.load()) r(AInfo);
  throw DomError(std::move(AInfo));
}

void DomRaiseKind(DomErrorKind AKind, std::u16string AReason, std::u16string ASource) {
  DomErrorInfo info;
  info.kind = AKind;
  info.reason = std::move(AReason);
  info.source = std::move(ASource);
  DomRaise(std::move(info));
}
