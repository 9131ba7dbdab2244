/*
 * Builds the messages of the exception base and raises operating-system failures. The constructors
 * here go through SetMessage, which keeps the UTF-16 message and its UTF-8 copy in step.
 */
#include "foundation/support/Exception.h"

#include <cerrno>
#include <cstring>

#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(Exception_RS_ErreurSysteme_DS, u"(0x%0:.8x) : %1:s");

Exception::Exception(String AMessage) { SetMessage(std::move(AMessage)); }

Exception::Exception(std::u16string_view AFormat, TArgs AArgs) { SetMessage(Format(AFormat, AArgs)); }

Exception::Exception(const TResourceString& AChaine) { SetMessage(AChaine.Texte()); }

Exception::Exception(const TResourceString& AChaine, TArgs AArgs) { SetMessage(Format(AChaine.Texte(), AArgs)); }

void Exception::SetMessage(String AMessage) {
  FMessage = std::move(AMessage);
  // Converted now because what() is noexcept and hands out a pointer, which needs a stored string
  // behind it.
  FWhat = Utf8Encode(FMessage);
}

String SysErrorMessage(int ACode) {
  char buf[256];
  // GNU strerror_r returns the text, which may or may not be in buf.
  const char* texte = strerror_r(ACode, buf, sizeof buf);
  return Utf8Decode(texte);
}

void RaiseLastOSError(int ACode, std::u16string_view AContexte) {
  // Read before any other call, since building the text could change errno. Zero counts as a given
  // code.
  if (ACode < 0) ACode = errno;
  String texte = Format(Exception_RS_ErreurSysteme_DS.Texte(), {ACode, SysErrorMessage(ACode)});
  if (!AContexte.empty()) texte = String(AContexte) + u" " + texte;
  EOSError e(texte);
  e.ErrorCode = ACode;
  throw e;
}
