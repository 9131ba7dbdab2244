#pragma once
// Exceptions: one base carrying its class information and a UTF-16 message, so an exception can be
// named, serialised and re-raised with its own type by another part of the program.
#include <exception>
#include <string>

#include "foundation/support/ClassInfo.h"
#include "foundation/support/Format.h"
#include "foundation/support/Types.h"

class TResourceString;

class Exception : public TObject, public std::exception {
  DECLARE_CLASS(Exception, TObject)

 public:
  Exception() = default;
  explicit Exception(String AMessage);
  explicit Exception(const char16_t* AMessage) : Exception(String(AMessage)) {}
  Exception(std::u16string_view AFormat, TArgs AArgs);
  explicit Exception(const TResourceString& AChaine);
  Exception(const TResourceString& AChaine, TArgs AArgs);

  const String& Message() const { return FMessage; }
  void SetMessage(String AMessage);
  const char* what() const noexcept override { return FWhat.c_str(); }

  // Throws a copy of this exception with its own dynamic type.
  [[noreturn]] virtual void Raise() const { throw *this; }
  // A heap copy with its own dynamic type.
  virtual Exception* Clone() const { return new Exception(*this); }

 private:
  String FMessage;
  std::string FWhat;
};

// Declares the members of an exception class: class information, inherited constructors,
// re-raise and copy with the right type.
#define DECLARE_EXCEPTION_MEMBERS(T, TParent)                 \
  DECLARE_CLASS(T, TParent)                                   \
 public:                                                      \
  using TParent::TParent;                                     \
  T() = default;                                              \
  [[noreturn]] void Raise() const override { throw *this; }   \
  Exception* Clone() const override { return new T(*this); }  \
                                                              \
 private:

#define DECLARE_EXCEPTION(T, TParent)       \
  class T : public TParent {                \
    DECLARE_EXCEPTION_MEMBERS(T, TParent)   \
  };

DECLARE_EXCEPTION(EAbort, Exception)
DECLARE_EXCEPTION(EConvertError, Exception)
DECLARE_EXCEPTION(ERangeError, Exception)
DECLARE_EXCEPTION(EIntfCastError, Exception)
DECLARE_EXCEPTION(EInvalidCast, Exception)
DECLARE_EXCEPTION(EInvalidOperation, Exception)
DECLARE_EXCEPTION(EInvalidPointer, Exception)
DECLARE_EXCEPTION(EListError, Exception)
DECLARE_EXCEPTION(EArgumentException, Exception)
DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
DECLARE_EXCEPTION(ENotSupportedException, Exception)
DECLARE_EXCEPTION(EAssertionFailed, Exception)
DECLARE_EXCEPTION(EMathError, Exception)
DECLARE_EXCEPTION(EOverflow, EMathError)
DECLARE_EXCEPTION(EInvalidOp, EMathError)
DECLARE_EXCEPTION(EZeroDivide, EMathError)
DECLARE_EXCEPTION(EStreamError, Exception)
DECLARE_EXCEPTION(EFilerError, EStreamError)
DECLARE_EXCEPTION(EReadError, EFilerError)
DECLARE_EXCEPTION(EWriteError, EFilerError)
DECLARE_EXCEPTION(EFOpenError, EStreamError)
DECLARE_EXCEPTION(EFCreateError, EStreamError)

// An operating-system failure: errno and the system's text.
class EOSError : public Exception {
  DECLARE_EXCEPTION_MEMBERS(EOSError, Exception)
 public:
  int ErrorCode = 0;
};

// Raises EOSError for errno (or the code given) with the system text in the program's form
// "(0x%0:.8x) : %1:s", after AContexte when one is given.
[[noreturn]] void RaiseLastOSError(int ACode = -1, std::u16string_view AContexte = {});
// The system text of an error code.
String SysErrorMessage(int ACode);
