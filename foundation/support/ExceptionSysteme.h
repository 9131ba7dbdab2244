#pragma once
// Exceptions that carry an operating-system error code and its text. Messages end with the forms
// "(0x%0:.8x) : %1:s" or "[0x%0:.8x] : %1:s": argument 0 is the code, argument 1 the system text.
#include <string_view>

#include "foundation/support/Exception.h"

Exception CreerExceptionSysteme(std::u16string_view AMessage, Integer ACode);
// The same with the calling thread's last error (errno).
Exception CreerExceptionDerniereErreur(std::u16string_view AMessage);
