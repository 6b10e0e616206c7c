#include <windows.h>
#include <bcrypt.h>
#include <urlmon.h>
#include <wininet.h>

#include <vector>

#include "batch/probe_tool.h"
#include "common/win32/wide.h"

namespace plemora {
namespace {

class Win32Downloader final : public Downloader {
public:
    bool Download(std::string_view address, std::string_view targetFile) override {
        const std::wstring url = Wide(address);
        DeleteUrlCacheEntryW(url.c_str());  // never a stale cached copy
        return SUCCEEDED(URLDownloadToFileW(nullptr, url.c_str(), Wide(targetFile).c_str(), 0, nullptr));
    }

    std::string Sha256OfFile(std::string_view path) override {
        HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (file == INVALID_HANDLE_VALUE) return {};
        BCRYPT_ALG_HANDLE algorithm = nullptr;
        BCRYPT_HASH_HANDLE hash = nullptr;
        std::string hex;
        if (BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) &&
            BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0))) {
            std::vector<unsigned char> buffer(1 << 16);
            DWORD read = 0;
            bool ok = true;
            while (ok && ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) && read > 0) {
                ok = BCRYPT_SUCCESS(BCryptHashData(hash, buffer.data(), read, 0));
            }
            unsigned char digest[32];
            if (ok && BCRYPT_SUCCESS(BCryptFinishHash(hash, digest, sizeof digest, 0))) {
                static constexpr char kHex[] = "0123456789abcdef";
                for (unsigned char b : digest) hex += {kHex[b >> 4], kHex[b & 15]};
            }
        }
        if (hash) BCryptDestroyHash(hash);
        if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
        CloseHandle(file);
        return hex;
    }
};

}  // namespace

Downloader& SystemDownloader() {
    static Win32Downloader downloader;
    return downloader;
}

}  // namespace plemora
