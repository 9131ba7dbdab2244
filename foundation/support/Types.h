#pragma once
// Basic value types shared by every subsystem.
#include <cstdint>
#include <string>
#include <vector>

using Integer = std::int32_t;
using LongInt = std::int32_t;
using Cardinal = std::uint32_t;
using LongWord = std::uint32_t;
using ShortInt = std::int8_t;
using SmallInt = std::int16_t;
using Byte = std::uint8_t;
using Word = std::uint16_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using HRESULT = std::int32_t;

// Program text: UTF-16, as the stored files and the wire carry it.
using String = std::u16string;
using TBytes = std::vector<std::uint8_t>;

// Days since 1899-12-30, local time; the fraction is the time of day.
using TDateTime = double;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
