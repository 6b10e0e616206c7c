// The loopback HTTP and HTTPS server that ctest starts for the Windows tests (http_test_server.py).
#pragma once
#include <fstream>
#include <string>
#include <string_view>

#include "temp_folder.h"

namespace plemora::testing {

struct ServerPorts {
    int http = 0, https = 0;
};

inline ServerPorts LoopbackPorts() {
    std::ifstream in(ToFsPath(HostPathForWine(PLEMORA_HTTP_SERVER_DIR "/ports.txt")));
    ServerPorts ports;
    in >> ports.http >> ports.https;
    return ports;
}

inline std::string Http(std::string_view path) {
    return "http://127.0.0.1:" + std::to_string(LoopbackPorts().http) + std::string(path);
}

// Every request the server has received: "METHOD path", the header lines, a blank line.
inline std::string RequestLog() { return ReadBytes(HostPathForWine(PLEMORA_HTTP_SERVER_DIR "/requests.log")); }

}  // namespace plemora::testing
