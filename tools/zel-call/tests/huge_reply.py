"""zel-call against a daemon whose reply announces a length the client will not hold.

    python3 huge_reply.py ZEL_CALL

For each announced length (2^64-1, 10^14, 2^32*1000 bytes) a stand-in on a
Unix socket in a private folder answers with that Content-Length and keeps the
connection open; zel-call must print the call's failure, "reading response: ",
well within the client's 10 s timeout, and exit 0. The exit code is the number
of failed cases.
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

LENGTHS = {"2^64-1": 2**64 - 1, "10^14": 10**14, "2^32*1000": 2**32 * 1000}


def serve(listener, reply, stop):
    listener.settimeout(0.2)
    conns = []
    while not stop.is_set():
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            continue
        conn.settimeout(5)
        head = b""
        while b"\r\n\r\n" not in head:
            got = conn.recv(4096)
            if not got:
                break
            head += got
        conn.sendall(reply)
        conns.append(conn)  # held open: only the length may end the call
    for conn in conns:
        conn.close()


def main(zel_call):
    failed = 0
    folder = tempfile.mkdtemp(prefix="zel-call-huge-")
    try:
        os.chmod(folder, 0o700)
        for name, length in LENGTHS.items():
            path = os.path.join(folder, "zel.sock")
            if os.path.exists(path):
                os.unlink(path)
            listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            listener.bind(path)
            listener.listen(4)
            stop = threading.Event()
            reply = b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n{" % length
            server = threading.Thread(target=serve, args=(listener, reply, stop))
            server.start()
            began = time.time()
            try:
                run = subprocess.run([zel_call, "--socket", path, "list_peers"], capture_output=True,
                                     text=True, timeout=20)
                took = time.time() - began
                out = run.stdout.strip()
                ok = (run.returncode == 0 and out.startswith('error: {"kind":"DaemonOffline"')
                      and "reading response: " in out and took < 5)
                detail = f"exit {run.returncode} after {took:.1f} s: {out or run.stderr.strip()}"
            except subprocess.TimeoutExpired:
                ok, detail = False, "no outcome within 20 s"
            finally:
                stop.set()
                server.join()
                listener.close()
            print(("ok  " if ok else "FAIL") + f" a reply announcing {name} bytes fails the call: {detail}")
            failed += not ok
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return failed


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
