#!/usr/bin/env python3
"""Loopback HTTP and HTTPS server for the Windows network tests.

  http_test_server.py start DIR   start in the background; writes DIR/ports.txt ("HTTP HTTPS") and DIR/server.pid
  http_test_server.py stop DIR    stop it

Every request is appended to DIR/requests.log as: method path, then the header lines, then a blank line.
"""
import http.server, os, signal, socketserver, ssl, subprocess, sys, threading, time

PAGES = {
    "/404": (404, "Not Found", [], b"nothing here"),
    "/cookies": (200, "OK", [("Set-Cookie", "a=1; path=/"), ("Set-Cookie", "b=2")], b"ok"),
    "/redirect": (302, "Found", [("Location", "/landing")], b""),
    "/landing": (200, "OK", [], b"landed"),
    "/utf8": (200, "OK", [("Content-Type", "text/html")],
              '<html><head><meta http-equiv="Content-Type" content="text/html; charset=utf-8"></head>中文页面</html>'.encode()),
    "/gbk": (200, "OK", [], "<html>没有声明字符集</html>".encode("gbk")),
    "/jianying/index.json": (200, "OK", [("Content-Type", "application/json")], '{"版本":"5.7","说明":"x"}'.encode()),
    "/tongzhi": (200, "OK", [], b"ok"),
    "/tongzhi-down": (503, "Service Unavailable", [], b"down"),
    "/tool/ffprobe.exe": (200, "OK", [("Content-Type", "application/octet-stream")], b"abc"),
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self):
        with open(os.path.join(self.server.folder, "requests.log"), "a", encoding="utf-8") as log:
            log.write(f"{self.command} {self.path}\n{self.headers.as_string().strip()}\n\n")

    def do_GET(self):
        self.record()
        path = self.path.split("?")[0]
        if path == "/slow":
            time.sleep(8)
        if path == "/echo" or path == "/slow":
            body = (self.command + " " + self.path + "\n" + self.headers.as_string()).encode()
            status, reason, headers = 200, "OK", []
        else:
            status, reason, headers, body = PAGES.get(path, (404, "Not Found", [], b""))
        self.send_response(status, reason)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    do_POST = do_GET


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def serve(folder):
    plain = Server(("127.0.0.1", 0), Handler)
    secure = Server(("127.0.0.1", 0), Handler)
    for s in (plain, secure):
        s.folder = folder
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    threading.Thread(target=secure.serve_forever, daemon=True).start()
    with open(os.path.join(folder, "ports.txt"), "w") as f:
        f.write(f"{plain.server_address[1]} {secure.server_address[1]}")
    plain.serve_forever()


def main():
    command, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    pid_file, ports = os.path.join(folder, "server.pid"), os.path.join(folder, "ports.txt")
    if command == "start":
        for stale in (ports, os.path.join(folder, "requests.log")):
            if os.path.exists(stale):
                os.remove(stale)
        child = subprocess.Popen([sys.executable, __file__, "serve", folder], start_new_session=True,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(pid_file, "w") as f:
            f.write(str(child.pid))
        for _ in range(100):
            if os.path.exists(ports):
                return 0
            time.sleep(0.1)
        return 1
    if command == "serve":
        serve(folder)
    if command == "stop" and os.path.exists(pid_file):
        try:
            os.kill(int(open(pid_file).read()), signal.SIGTERM)
        except ProcessLookupError:
            pass
        os.remove(pid_file)
    return 0


if __name__ == "__main__":
    sys.exit(main())
