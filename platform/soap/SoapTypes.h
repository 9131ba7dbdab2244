#pragma once
// What the SOAP runtime carries: the remotable types (simple XML Schema types, enumerations by name,
// structs, arrays, date-times), the values read from or written to messages, and faults.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace soap {

inline constexpr char16_t kXsdNamespace[] = u"http://www.w3.org/2001/XMLSchema";

enum class SoapKind { String, Integer, Boolean, Double, DateTime, Enumeration, Struct, Array };

struct SoapType;

struct SoapField {
  std::u16string Name;
  const SoapType* Type = nullptr;
};

// A type as messages and WSDL name it. Simple types live in the XML Schema namespace; the others in
// the namespace they were registered with.
struct SoapType {
  SoapKind Kind = SoapKind::String;
  std::u16string Name;       // "string", "int", "dateTime"... or the remotable type's name
  std::u16string Namespace;  // kXsdNamespace for simple types
  std::int64_t Min = 0;      // Integer: the bounds a value must fall in
  std::int64_t Max = 0;
  std::vector<SoapField> Fields;       // Struct, in order
  const SoapType* Element = nullptr;   // Array
  std::vector<std::u16string> Values;  // Enumeration, names by ordinal
};

// The simple types, shared by every registry.
const SoapType* StringType();
const SoapType* BooleanType();
const SoapType* DoubleType();
const SoapType* DateTimeType();
// "byte", "unsignedByte", "short", "unsignedShort", "int", "unsignedInt", "long": the
// integer type of that XML Schema name; none for another name.
const SoapType* IntegerType(std::u16string_view AXsdName);

// An XML Schema dateTime: the fields as written, and the offset from UTC when one was given.
struct SoapDateTime {
  int Year = 1899, Month = 12, Day = 30, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
  bool HasOffset = false;
  int OffsetMinutes = 0;  // east of UTC

  // "2026-12-12T10:20:30.125+01:00" (milliseconds only when not 0, "Z" for a zero offset).
  std::u16string ToText() const;
  // False when the text is no valid dateTime (fields out of range included).
  static bool Parse(std::u16string_view AText, SoapDateTime& ADate);
  friend bool operator==(const SoapDateTime&, const SoapDateTime&) = default;
};

// A value of a remotable type. Struct fields follow their type's order; array items are the
// elements present.
struct SoapValue {
  SoapKind Kind = SoapKind::String;
  bool Nil = false;          // an absent struct (xsi:nil)
  std::u16string Text;       // String; Enumeration: the value's name
  std::int64_t Integer = 0;  // Integer; Enumeration: the ordinal
  bool Boolean = false;
  double Double = 0;
  SoapDateTime DateTime;
  std::vector<SoapValue> Items;  // Struct fields, Array elements

  // A blank value of the type (empty text, 0, first enumeration value, struct of blank fields,
  // empty array).
  static SoapValue Blank(const SoapType& AType);
};

enum class SoapFaultCode {
  Client,          // the request is at fault (1.2: Sender)
  Server,          // the service failed (1.2: Receiver)
  VersionMismatch  // the envelope is of another SOAP version
};

// A fault: raised by readers on a bad message, by services to answer with a fault. A fault naming
// the class of a registered remotable exception carries it in its detail.
class SoapFault : public std::exception {
 public:
  SoapFault(SoapFaultCode ACode, std::u16string AMessage, std::u16string AClassName = {});
  SoapFaultCode Code() const { return FCode; }
  const std::u16string& Message() const { return FMessage; }
  const std::u16string& ClassName() const { return FClassName; }
  const char* what() const noexcept override { return FWhat.c_str(); }

 private:
  SoapFaultCode FCode;
  std::u16string FMessage;
  std::u16string FClassName;
  std::string FWhat;
};

}  // namespace soap
