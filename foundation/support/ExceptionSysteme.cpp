/*
 * Builds exceptions whose arguments are a system error code, then the text SysErrorMessage gives
 * for it.
 */
#include "foundation/support/ExceptionSysteme.h"

#include <cerrno>

Exception CreerExceptionSysteme(std::u16string_view AMessage, Integer ACode) {
  return Exception(AMessage, {ACode, SysErrorMessage(ACode)});
}

Exception CreerExceptionDerniereErreur(std::u16string_view AMessage) { return CreerExceptionSysteme(AMessage, errno); }
