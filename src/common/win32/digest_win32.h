// Digests through the system's cryptography (CNG), with the functions Windows has had since Vista.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

namespace plemora {

class Digest {
public:
    // `algorithm`: BCRYPT_MD5_ALGORITHM, BCRYPT_SHA256_ALGORITHM, ...
    explicit Digest(const wchar_t* algorithm);
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    bool Add(const void* bytes, size_t size);
    // Lower-case hexadecimal; empty when any step failed.
    std::string FinishHex();

private:
    void* algorithm_ = nullptr;
    void* hash_ = nullptr;
    bool ok_ = false;
};

}  // namespace plemora
