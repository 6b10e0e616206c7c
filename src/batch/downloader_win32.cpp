/*
 * Fetches a web address into a file through the system's own download call, and computes a file's
 * SHA-256 by feeding it to a digest in 64 KiB pieces. The two jobs share no state. A download
 * leaves its error text for LastError, and the next download replaces that text.
 */
#include <windows.h>

#include <bcrypt.h>
#include <urlmon.h>
#include <wininet.h>

#include <vector>

#include "batch/probe_tool.h"
#include "common/win32/digest_win32.h"
#include "common/win32/handles.h"
#include "common/win32/system_error.h"
#include "common/win32/wide.h"

namespace plemora {
namespace {

class Win32Downloader final : public Downloader {
public:
    bool Download(std::string_view address, std::string_view targetFile) override {
        const std::wstring url = Wide(address);
        DeleteUrlCacheEntryW(url.c_str());  // never a stale cached copy
        const HRESULT result = URLDownloadToFileW(nullptr, url.c_str(), Wide(targetFile).c_str(), 0, nullptr);
        lastError_ = SUCCEEDED(result) ? std::string() : SystemErrorText(static_cast<DWORD>(result));
        return SUCCEEDED(result);
    }
    std::string LastError() override { return lastError_; }

    std::string Sha256OfFile(std::string_view path) override {
        // Sharing for reading alone makes the open fail while another handle has the file open for
        // writing; the result is then an empty string.
        const UniqueHandle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!file) return {};
        Digest sha256(BCRYPT_SHA256_ALGORITHM);
        std::vector<unsigned char> buffer(1 << 16);
        DWORD read = 0;
        bool ok = true;
        while (ok && ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) &&
               read > 0) {
            ok = sha256.Add(buffer.data(), read);
        }
        return ok ? sha256.FinishHex() : std::string();
    }

private:
    std::string lastError_;
};

}  // namespace

// Built on the first call and shared by all callers, so LastError tells of the latest download,
// whoever started it.
Downloader& SystemDownloader() {
    static Win32Downloader downloader;
    return downloader;
}

}  // namespace plemora
