/*
 * Wraps one CNG hash from creation to hexadecimal text. The constructor opens the provider and the
 * hash, Add feeds bytes in any number of calls, and FinishHex closes the calculation. ok_ records
 * the first failure, after which Add hashes nothing more and FinishHex returns an empty string.
 */
#include "common/win32/digest_win32.h"

#include <bcrypt.h>

#include <vector>

namespace plemora {

Digest::Digest(const wchar_t* algorithm) {
    BCRYPT_ALG_HANDLE provider = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    ok_ = BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&provider, algorithm, nullptr, 0)) &&
          BCRYPT_SUCCESS(BCryptCreateHash(provider, &hash, nullptr, 0, nullptr, 0, 0));
    // Stored even after a failure, so that the destructor closes a provider whose hash could not
    // be created.
    algorithm_ = provider;
    hash_ = hash;
}

Digest::~Digest() {
    // The hash goes before the provider it was created from.
    if (hash_) BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(hash_));
    if (algorithm_) BCryptCloseAlgorithmProvider(static_cast<BCRYPT_ALG_HANDLE>(algorithm_), 0);
}

bool Digest::Add(const void* bytes, size_t size) {
    const auto* at = static_cast<const unsigned char*>(bytes);
    while (ok_ && size > 0) {
        // The length parameter is a 32-bit ULONG, so larger input goes in pieces of at most 1 GiB:
        // 2.5 GiB takes three rounds.
        const ULONG chunk = static_cast<ULONG>(size < (1u << 30) ? size : (1u << 30));
        ok_ = BCRYPT_SUCCESS(BCryptHashData(static_cast<BCRYPT_HASH_HANDLE>(hash_), const_cast<PUCHAR>(at), chunk, 0));
        at += chunk;
        size -= chunk;
    }
    return ok_;
}

std::string Digest::FinishHex() {
    DWORD length = 0;
    ULONG got = 0;
    if (!ok_ || !BCRYPT_SUCCESS(BCryptGetProperty(static_cast<BCRYPT_HASH_HANDLE>(hash_), BCRYPT_HASH_LENGTH,
                                                  reinterpret_cast<PUCHAR>(&length), sizeof length, &got, 0))) {
        return {};
    }
    std::vector<unsigned char> digest(length);
    // Finishing uses up the hash, so one Digest yields one result.
    ok_ = BCRYPT_SUCCESS(BCryptFinishHash(static_cast<BCRYPT_HASH_HANDLE>(hash_), digest.data(), length, 0));
    if (!ok_) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char b : digest) hex += {kHex[b >> 4], kHex[b & 15]};
    return hex;
}

}  // namespace plemora
