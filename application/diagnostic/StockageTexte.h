#pragma once
// Text storages: where the diagnostic loggers send their text. TNilStorage drops it,
// TUTF8StreamStorage writes it as UTF-8 into a stream it does not own (CR LF line breaks),
// TMemStreamStorage does the same into a memory stream of its own, TDualStorage sends every
// operation to two storages it does not own (first, then second) and TDbgStorage owns a memory
// storage and a nil storage and keeps a pending line ending. Main thread.
#include <memory>

#include "foundation/support/Stream.h"
#include "foundation/support/Types.h"

class TTextStorage {
 public:
  virtual ~TTextStorage() = default;
  virtual void clear() = 0;
  virtual void ad(const String& ATexte) = 0;
  // One blank.
  virtual void ad_() = 0;
  // A line break.
  virtual void adln() = 0;
};

class TNilStorage : public TTextStorage {
 public:
  void clear() override {}
  void ad(const String&) override {}
  void ad_() override {}
  void adln() override {}
};

class TUTF8StreamStorage : public TTextStorage {
 public:
  explicit TUTF8StreamStorage(TStream* AStream) : FStream(AStream) {}
  // Truncates the stream to size 0.
  void clear() override;
  // The text's UTF-8 bytes; nothing for an empty text.
  void ad(const String& ATexte) override;
  void ad_() override;
  // CR LF.
  void adln() override;
  TStream* Stream() const { return FStream; }

 protected:
  TStream* FStream;
};

class TMemStreamStorage : public TUTF8StreamStorage {
 public:
  TMemStreamStorage() : TUTF8StreamStorage(nullptr) { FStream = &FMemoire; }
  TMemoryStream& Memoire() { return FMemoire; }
  // What was written, decoded from UTF-8.
  String Texte() const;

 private:
  TMemoryStream FMemoire;
};

class TDualStorage : public TTextStorage {
 public:
  TDualStorage(TTextStorage* AStorage1, TTextStorage* AStorage2) : FStorage1(AStorage1), FStorage2(AStorage2) {}
  void clear() override;
  void ad(const String& ATexte) override;
  void ad_() override;
  void adln() override;

 protected:
  TTextStorage* FStorage1;
  TTextStorage* FStorage2;
};

class TDbgStorage : public TDualStorage {
 public:
  TDbgStorage();
  // Writes the pending line ending to both storages and empties it, then the line break.
  void adln() override;
  void SetLineEnd(const String& AFin) { FLineEnd = AFin; }
  const String& LineEnd() const { return FLineEnd; }
  // What the memory storage holds.
  String Texte() const;

 private:
  std::unique_ptr<TMemoryStream> FMemStream;
  std::unique_ptr<TUTF8StreamStorage> FMemoire;
  std::unique_ptr<TNilStorage> FNil;
  String FLineEnd;
};
