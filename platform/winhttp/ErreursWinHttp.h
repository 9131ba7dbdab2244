#pragma once
// The WinHTTP error codes the client calls raise, from the failures of curl, and their texts in
// French as the system's message table gives them (empty for a code it has no text for).
#include <cstdint>
#include <string>

constexpr std::uint32_t ERROR_WINHTTP_MEMOIRE_INSUFFISANTE = 8;  // ERROR_NOT_ENOUGH_MEMORY
constexpr std::uint32_t ERROR_WINHTTP_TIMEOUT = 12002;
constexpr std::uint32_t ERROR_WINHTTP_INTERNAL_ERROR = 12004;
constexpr std::uint32_t ERROR_WINHTTP_INVALID_URL = 12005;
constexpr std::uint32_t ERROR_WINHTTP_UNRECOGNIZED_SCHEME = 12006;
constexpr std::uint32_t ERROR_WINHTTP_NAME_NOT_RESOLVED = 12007;
constexpr std::uint32_t ERROR_WINHTTP_OPERATION_CANCELLED = 12017;
constexpr std::uint32_t ERROR_WINHTTP_INCORRECT_HANDLE_STATE = 12019;
constexpr std::uint32_t ERROR_WINHTTP_CANNOT_CONNECT = 12029;
constexpr std::uint32_t ERROR_WINHTTP_CONNECTION_ERROR = 12030;
constexpr std::uint32_t ERROR_WINHTTP_RESEND_REQUEST = 12032;
constexpr std::uint32_t ERROR_WINHTTP_SECURE_INVALID_CA = 12045;
constexpr std::uint32_t ERROR_WINHTTP_INVALID_SERVER_RESPONSE = 12152;
constexpr std::uint32_t ERROR_WINHTTP_INVALID_HEADER = 12153;
constexpr std::uint32_t ERROR_WINHTTP_SECURE_FAILURE = 12175;
constexpr std::uint32_t ERROR_WINHTTP_AUTO_PROXY_SERVICE_ERROR = 12178;
constexpr std::uint32_t ERROR_WINHTTP_CLIENT_CERT_NO_PRIVATE_KEY = 12185;
constexpr std::uint32_t ERROR_WINHTTP_CLIENT_CERT_NO_ACCESS_PRIVATE_KEY = 12186;

// The WinHTTP code of a curl result (CURLcode as an int; CURLE_OK gives 0).
std::uint32_t WinHttpCodeDeCurl(int ACodeCurl);
// The system's text of a WinHTTP code, empty when it has none.
std::string WinHttpTexteErreurSysteme(std::uint32_t ACode);
