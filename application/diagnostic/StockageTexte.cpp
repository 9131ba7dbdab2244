/*
 * Turns text into UTF-8 bytes in a stream, and sends the same operations to two storages at once.
 * The debug storage builds on both: its dual base writes to a memory storage and to a nil one, and
 * its text is decoded back from the memory stream.
 */
#include "application/diagnostic/StockageTexte.h"

#include "foundation/support/String.h"

void TUTF8StreamStorage::clear() {
  // Both steps matter: the next write must start at offset 0 of the emptied stream.
  FStream->SetSize(0);
  FStream->SetPosition(0);
}

void TUTF8StreamStorage::ad(const String& ATexte) {
  if (ATexte.empty()) return;
  const std::string octets = Utf8Encode(ATexte);
  FStream->WriteBuffer(octets.data(), static_cast<Int64>(octets.size()));
}

void TUTF8StreamStorage::ad_() { FStream->WriteBuffer(" ", 1); }

void TUTF8StreamStorage::adln() { FStream->WriteBuffer("\r\n", 2); }

namespace {
String TexteMemoire(const TMemoryStream& AMemoire) {
  const TBytes& octets = AMemoire.Bytes();
  return Utf8Decode(std::string_view(reinterpret_cast<const char*>(octets.data()), octets.size()));
}
}  // namespace

String TMemStreamStorage::Texte() const { return TexteMemoire(FMemoire); }

void TDualStorage::clear() {
  FStorage1->clear();
  FStorage2->clear();
}

void TDualStorage::ad(const String& ATexte) {
  FStorage1->ad(ATexte);
  FStorage2->ad(ATexte);
}

void TDualStorage::ad_() {
  FStorage1->ad_();
  FStorage2->ad_();
}

void TDualStorage::adln() {
  FStorage1->adln();
  FStorage2->adln();
}

// The base is built before the members, so it gets null pointers first and the real ones in the
// body. The stream is declared before the storage that writes into it, and so outlives it.
TDbgStorage::TDbgStorage()
    : TDualStorage(nullptr, nullptr),
      FMemStream(std::make_unique<TMemoryStream>()),
      FMemoire(std::make_unique<TUTF8StreamStorage>(FMemStream.get())),
      FNil(std::make_unique<TNilStorage>()) {
  FStorage1 = FMemoire.get();
  FStorage2 = FNil.get();
}

void TDbgStorage::adln() {
  if (!FLineEnd.empty()) {
    // Taken out before it is written, so it serves for one line: with "!" pending, ad("a") and two
    // adln give "a!", a break, then a second break.
    const String fin = std::move(FLineEnd);
    FLineEnd.clear();
    TDualStorage::ad(fin);
  }
  TDualStorage::adln();
}

String TDbgStorage::Texte() const { return TexteMemoire(*FMemStream); }
