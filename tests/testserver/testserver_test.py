"""The test web server itself: the relay's server side, the lobby, the meeting
point, the steering addresses and how the server ends by itself."""

import hashlib
import os
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "testserver", "testserver.py")
HEADER = struct.Struct("<BHI")


def start(*options):
    proc = subprocess.Popen([sys.executable, SCRIPT, "--idle", "60", "--parent-pid", str(os.getpid()), *options],
                            stdout=subprocess.PIPE, text=True)
    line = proc.stdout.readline()
    assert line.startswith("PORT "), line
    return proc, f"http://127.0.0.1:{int(line.split()[1])}"


def poll_until(done, limit=20.0):
    """True as soon as done() holds; the limit only ends a wait that failed."""
    until = time.monotonic() + limit
    while not done():
        if time.monotonic() > until:
            return done()
        time.sleep(0.01)
    return True


def frames(*items):
    return b"".join(HEADER.pack(kind, peer, len(data)) + data for kind, peer, data in items)


def split(body):
    out, offset = [], 0
    while offset < len(body):
        kind, peer, length = HEADER.unpack_from(body, offset)
        out.append((kind, peer, body[offset + 7:offset + 7 + length]))
        offset += 7 + length
    return out


class Client:
    def __init__(self, base):
        self.base = base

    def call(self, method, path, body=b"", headers=None, form=None):
        if form is not None:
            body = urllib.parse.urlencode(form).encode()
            headers = dict(headers or {}, **{"Content-Type": "application/x-www-form-urlencoded"})
        req = urllib.request.Request(self.base + path, data=body if method != "GET" else None, method=method,
                                     headers=headers or {})
        try:
            with urllib.request.urlopen(req, timeout=10) as r:
                return r.status, r.read()
        except urllib.error.HTTPError as e:
            return e.code, e.read()

    def text(self, *args, **kwargs):
        status, body = self.call(*args, **kwargs)
        return status, body.decode()

    def values(self, text):
        return dict(line.split("=", 1) for line in text.splitlines() if "=" in line)


class ServerCase(unittest.TestCase):
    options = ()

    def setUp(self):
        self.proc, base = start(*self.options)
        self.c = Client(base)

    def tearDown(self):
        self.proc.terminate()
        self.proc.wait()
        self.proc.stdout.close()

    # Relay helpers.
    def open_room(self):
        status, text = self.c.text("POST", "/api/relay.php?a=open")
        self.assertEqual(status, 200)
        v = self.c.values(text)
        return v["raum"], v["token"]

    def join(self, room):
        status, text = self.c.text("POST", f"/api/relay.php?a=join&raum={room}")
        self.assertEqual(status, 200, text)
        v = self.c.values(text)
        return int(v["peer"]), v["token"]

    def io(self, room, peer, token, body=b"", wait=0):
        q = f"/api/relay.php?a=io&raum={room}&peer={peer}" + (f"&wait={wait}" if wait else "")
        status, reply = self.c.call("POST", q, body, {"X-Token": token, "Content-Type": "application/octet-stream"})
        self.assertEqual(status, 200, reply)
        return split(reply)


class RelayTest(ServerCase):
    def test_open_and_join_announce_the_joiner_to_the_host(self):
        room, host = self.open_room()
        self.assertRegex(room, r"^[0-9a-f]{16}$")
        p1, t1 = self.join(room)
        p2, t2 = self.join(room)
        self.assertEqual((p1, p2), (1, 2))
        self.assertNotEqual(t1, t2)
        self.assertEqual(self.io(room, 0, host), [(128, 1, b"join"), (128, 2, b"join")])
        self.assertEqual(self.io(room, 0, host), [])

    def test_frames_travel_between_host_and_joiners_marked_with_their_sender(self):
        room, host = self.open_room()
        p1, t1 = self.join(room)
        p2, t2 = self.join(room)
        self.io(room, 0, host)
        self.assertEqual(self.io(room, p1, t1, frames((0, 0, b"hallo"), (8, 0, b"\x01\x00\x00\x00"))), [])
        self.io(room, p2, t2, frames((2, 0, b"xyz"), (0, 1, b"an peer 1, nicht erlaubt")))
        self.assertEqual(self.io(room, 0, host),
                         [(0, 1, b"hallo"), (8, 1, b"\x01\x00\x00\x00"), (2, 2, b"xyz")])
        self.io(room, 0, host, frames((5, p1, b"snap"), (0, p2, b""), (0, 9, b"niemand")))
        self.assertEqual(self.io(room, p1, t1), [(5, 0, b"snap")])
        self.assertEqual(self.io(room, p2, t2), [(0, 0, b"")])

    def test_a_waiting_exchange_is_held_until_frames_arrive_or_the_wait_ends(self):
        room, host = self.open_room()
        p1, t1 = self.join(room)
        self.io(room, 0, host)
        # With nothing to hand on, the wait ends with an empty reply.
        self.assertEqual(self.io(room, p1, t1, wait=200), [])

        # An exchange already waiting is handed what the host sends meanwhile.
        import threading
        got = []
        t = threading.Thread(target=lambda: got.extend(self.io(room, p1, t1, wait=5000)))
        t.start()
        self.assertTrue(poll_until(lambda: any("&wait=5000\t" in line for line in
                                               self.c.text("GET", "/_test/log?format=text")[1].splitlines())))
        self.assertEqual(got, [], "still waiting")
        self.io(room, 0, host, frames((0, p1, b"jetzt")))
        t.join()
        self.assertEqual(got, [(0, 0, b"jetzt")])
        self.assertEqual(self.io(room, p1, t1), [], "handed on once")

    def test_refuses_bad_tokens_rooms_and_frames(self):
        room, host = self.open_room()
        p1, t1 = self.join(room)
        cases = [
            (f"/api/relay.php?a=io&raum={room}&peer=0", b"", {"X-Token": t1}, 403, b"fehler=Nicht berechtigt"),
            (f"/api/relay.php?a=io&raum={room}&peer=7", b"", {"X-Token": t1}, 403, b"fehler=Nicht berechtigt"),
            (f"/api/relay.php?a=io&raum={room}&peer=x", b"", {"X-Token": t1}, 400, b"fehler=Ung"),
            ("/api/relay.php?a=io&raum=0000000000000000&peer=0", b"", {"X-Token": host}, 404, b"fehler=Raum nicht gefunden"),
            ("/api/relay.php?a=join&raum=nix", b"", {}, 404, b"fehler=Raum nicht gefunden"),
            (f"/api/relay.php?a=io&raum={room}&peer=0", b"\x00\x01", {"X-Token": host}, 400, b"fehler=Unvollst"),
            (f"/api/relay.php?a=io&raum={room}&peer=0", frames((0, 1, b"abc"))[:-1], {"X-Token": host}, 400, b"fehler="),
            (f"/api/relay.php?a=io&raum={room}&peer=1", frames((128, 0, b"leave")), {"X-Token": t1}, 400, b"fehler=Steuer"),
            ("/api/relay.php?a=fliegen", b"", {}, 400, b"fehler=Unbekannte Aktion"),
        ]
        for path, body, headers, status, reason in cases:
            with self.subTest(path=path, body=body):
                got, text = self.c.call("POST", path, body, headers)
                self.assertEqual(got, status)
                self.assertTrue(text.startswith(reason), text)
        got, _ = self.c.call("GET", "/api/relay.php?a=open")
        self.assertEqual(got, 405)
        # A refused exchange delivered nothing.
        self.assertEqual(self.io(room, 0, host), [(128, 1, b"join")])

    def test_leaving_tells_the_others_and_a_gone_host_closes_the_room(self):
        room, host = self.open_room()
        p1, t1 = self.join(room)
        p2, t2 = self.join(room)
        self.io(room, 0, host)
        status, _ = self.c.call("POST", f"/api/relay.php?a=leave&raum={room}&peer={p1}", b"", {"X-Token": t1})
        self.assertEqual(status, 200)
        self.assertEqual(self.io(room, 0, host), [(128, 1, b"leave")])
        status, _ = self.c.call("POST", f"/api/relay.php?a=leave&raum={room}&peer=0", b"", {"X-Token": host})
        self.assertEqual(status, 200)
        self.assertEqual(self.io(room, p2, t2), [(128, 0, b"leave")])
        status, text = self.c.call("POST", f"/api/relay.php?a=join&raum={room}")
        self.assertEqual((status, text), (410, b"fehler=Spiel beendet"))


class RelayTimeoutTest(ServerCase):
    # Long enough that the host, calling every 0.2 s, is not taken for silent
    # on a busy machine.
    options = ("--peer-timeout", "3")

    def test_silent_participants_leave(self):
        room, host = self.open_room()
        p1, t1 = self.join(room)
        deadline = time.monotonic() + 20
        got = []
        while time.monotonic() < deadline and (128, 1, b"leave") not in got:
            got += self.io(room, 0, host)
            time.sleep(0.2)
        self.assertIn((128, 1, b"leave"), got)
        status, _ = self.c.call("POST", f"/api/relay.php?a=io&raum={room}&peer=1", b"", {"X-Token": t1})
        self.assertEqual(status, 403)


class LobbyTest(ServerCase):
    # Long enough that a listing is still there for the next request on a
    # busy machine.
    options = ("--listing-ttl", "3")

    def test_listings_of_open_rooms_are_listed_renewed_and_closed(self):
        room, host = self.open_room()
        form = {"a": "host", "id": "c1", "raum": room, "name": "Anna\tB", "karte": "Tal", "spieler": "2", "max": "4",
                "version": "0.1.0"}
        self.assertEqual(self.c.text("POST", "/api/lobby.php", form=form), (200, "ok\n"))
        self.assertEqual(self.c.text("GET", "/api/lobby.php?a=list"), (200, f"1\t{room}\tAnna B\tTal\t2\t4\t0.1.0\n"))
        form["spieler"] = "3"
        self.c.text("POST", "/api/lobby.php", form=form)
        self.assertEqual(self.c.text("GET", "/api/lobby.php?a=list")[1], f"1\t{room}\tAnna B\tTal\t3\t4\t0.1.0\n")
        self.assertEqual(self.c.text("POST", "/api/lobby.php", form={"a": "close", "id": "c1"}), (200, "ok\n"))
        self.assertEqual(self.c.text("GET", "/api/lobby.php?a=list"), (200, ""))

    def test_refuses_unknown_rooms_and_bad_counts_and_forgets_stale_listings(self):
        room, host = self.open_room()
        base = {"a": "host", "id": "c1", "raum": room, "name": "A", "karte": "", "spieler": "1", "max": "2",
                "version": "0.1.0"}
        cases = [
            (dict(base, raum="0123456789abcdef"), 404, "fehler=Raum nicht gefunden"),
            (dict(base, spieler="x"), 400, "fehler=Ungültige Spielerzahl"),
            (dict(base, spieler="3", max="2"), 400, "fehler=Ungültige Spielerzahl"),
            (dict(base, id=""), 400, "fehler=Ungültige Kennung"),
            (dict(base, a="mach"), 400, "fehler=Unbekannte Aktion"),
        ]
        for form, status, reason in cases:
            with self.subTest(form=form):
                self.assertEqual(self.c.text("POST", "/api/lobby.php", form=form), (status, reason))
        self.c.text("POST", "/api/lobby.php", form=base)
        self.assertEqual(len(self.c.text("GET", "/api/lobby.php?a=list")[1].splitlines()), 1)
        # Not renewed, it is left out once its time is up.
        self.assertTrue(poll_until(lambda: self.c.text("GET", "/api/lobby.php?a=list")[1] == ""))

    def test_a_gone_host_takes_its_listing_along(self):
        room, host = self.open_room()
        self.c.text("POST", "/api/lobby.php", form={"a": "host", "id": "c1", "raum": room, "name": "A", "karte": "K",
                                                    "spieler": "1", "max": "2", "version": "0.1.0"})
        self.c.call("POST", f"/api/relay.php?a=leave&raum={room}&peer=0", b"", {"X-Token": host})
        self.assertEqual(self.c.text("GET", "/api/lobby.php?a=list")[1], "")


class TreffTest(ServerCase):
    def test_presence_lines_and_the_online_list(self):
        ping = {"id": "a" * 32, "name": "Anna", "version": "0.1.0", "ort": "menue"}
        self.assertEqual(self.c.text("POST", "/api/treff.php?a=ping", form=ping), (200, "online=1\n"))
        self.c.text("POST", "/api/treff.php?a=ping", form=dict(ping, id="b" * 32, name="Bo\tb", ort="spiel"))
        tag = {c: hashlib.sha256((c * 32).encode()).hexdigest() for c in "ab"}
        self.assertEqual(self.c.text("GET", "/api/treff.php?a=wer")[1],
                         f"online=2\nAnna\tmenue\t{tag['a']}\t0.1.0\nBo b\tspiel\t{tag['b']}\t0.1.0\n")
        for text in ("Hallo", "Grüße\nan alle"):
            self.assertEqual(self.c.text("POST", "/api/treff.php?a=sagen", form={"id": "x", "name": "Anna", "text": text}),
                             (200, "ok\n"))
        status, text = self.c.text("GET", "/api/treff.php?a=lesen&seit=0")
        lines = text.splitlines()
        self.assertEqual(lines[0], "online=2")
        self.assertEqual([l.split("\t")[::2] for l in lines[1:]], [["1", "Anna"], ["2", "Anna"]])
        self.assertEqual([l.split("\t")[3] for l in lines[1:]], ["Hallo", "Grüße an alle"])
        self.assertEqual(self.c.text("GET", "/api/treff.php?a=lesen&seit=1")[1].count("\n"), 2)

    def test_refuses_empty_long_and_bad_requests(self):
        cases = [
            ("POST", "/api/treff.php?a=sagen", {"id": "x", "name": "A", "text": "  \t "}, 400, "fehler=Leere Nachricht"),
            ("POST", "/api/treff.php?a=sagen", {"id": "x", "name": "A", "text": "ä" * 201}, 400, "fehler=Nachricht zu lang"),
            ("POST", "/api/treff.php?a=ping", {"id": "", "name": "A"}, 400, "fehler=Ungültige Kennung"),
            ("GET", "/api/treff.php?a=lesen&seit=-1", None, 400, "fehler=Ungültiger Wert für seit"),
            ("GET", "/api/treff.php?a=tanzen", None, 400, "fehler=Unbekannte Aktion"),
        ]
        for method, path, form, status, reason in cases:
            with self.subTest(path=path, form=form):
                self.assertEqual(self.c.text(method, path, form=form), (status, reason))
        self.assertEqual(self.c.text("POST", "/api/treff.php?a=sagen", form={"id": "x", "name": "A", "text": "ä" * 200})[0],
                         200)


class SteeringTest(ServerCase):
    def test_faults_count_down_and_files_and_the_log_are_served(self):
        self.c.call("POST", "/_test/fault", b'{"path": "/api/treff.php", "a": "wer", "mode": "status", "code": 503, '
                                            b'"body": "fehler=Wartung", "times": 2}')
        self.assertEqual(self.c.text("GET", "/api/treff.php?a=wer"), (503, "fehler=Wartung"))
        self.assertEqual(self.c.text("GET", "/api/treff.php?a=lesen")[0], 200)  # another action
        self.assertEqual(self.c.text("GET", "/api/treff.php?a=wer")[0], 503)
        self.assertEqual(self.c.text("GET", "/api/treff.php?a=wer")[0], 200)
        # A relay fault for one participant leaves the others' requests alone.
        self.c.call("POST", "/_test/fault", b'{"path": "/api/relay.php", "a": "io", "peer": 1, "mode": "status", '
                                            b'"code": 502}')
        self.assertEqual(self.c.text("POST", "/api/relay.php?a=io&raum=x&peer=0")[0], 404)  # no such room
        self.assertEqual(self.c.text("POST", "/api/relay.php?a=io&raum=x&peer=1")[0], 502)
        self.assertEqual(self.c.text("POST", "/api/relay.php?a=io&raum=x&peer=1")[0], 404)

        self.c.call("PUT", "/_test/file?name=latest.txt", b"version=0.2.0\n")
        self.assertEqual(self.c.text("GET", "/updates/latest.txt"), (200, "version=0.2.0\n"))
        self.assertEqual(self.c.text("GET", "/updates/../testserver.py")[0], 404)

        log = self.c.text("GET", "/_test/log?format=text")[1].splitlines()
        self.assertEqual([l.split("\t")[0] for l in log][-2:], ["GET /updates/latest.txt", "GET /updates/../testserver.py"])
        self.c.call("POST", "/_test/reset")
        self.assertEqual(self.c.text("GET", "/updates/latest.txt")[0], 404)

    def test_a_raw_fault_is_the_whole_reply(self):
        self.c.call("POST", "/_test/fault", b'{"path": "/api/treff.php", "mode": "raw", "data": "HTTP/9.9 200 OK\\r\\n\\r\\n"}')
        port = int(self.c.base.rsplit(":", 1)[1])
        with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
            s.sendall(b"GET /api/treff.php?a=wer HTTP/1.1\r\nHost: x\r\n\r\n")
            reply = b""
            while chunk := s.recv(4096):
                reply += chunk
        self.assertEqual(reply, b"HTTP/9.9 200 OK\r\n\r\n")

    def test_a_held_request_waits_until_the_test_releases_it(self):
        self.c.call("PUT", "/_test/file?name=latest.txt", b"version=0.2.0\n")
        self.c.call("POST", "/_test/fault", b'{"path": "/updates/latest.txt", "mode": "hold"}')
        replies = []
        reader = threading.Thread(target=lambda: replies.append(self.c.text("GET", "/updates/latest.txt")))
        reader.start()
        # The request is in (the log has it), and it stays unanswered.
        self.assertTrue(poll_until(lambda: "GET /updates/latest.txt" in self.c.text("GET", "/_test/log?format=text")[1]))
        reader.join(0.3)
        self.assertTrue(reader.is_alive())
        self.assertEqual(replies, [])
        self.c.call("POST", "/_test/release")
        reader.join(10)
        self.assertEqual(replies, [(200, "version=0.2.0\n")])
        # The fault was used up: the next request is answered at once.
        self.assertEqual(self.c.text("GET", "/updates/latest.txt"), (200, "version=0.2.0\n"))

    def test_serves_a_folder_of_updates(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "brunvalder-update-0.2.0.zip"), "wb") as f:
                f.write(b"PK\x03\x04 zip")
            proc, base = start("--updates", d)
            try:
                self.assertEqual(Client(base).call("GET", "/updates/brunvalder-update-0.2.0.zip"), (200, b"PK\x03\x04 zip"))
            finally:
                proc.terminate()
                proc.wait()
                proc.stdout.close()


class LifetimeTest(unittest.TestCase):
    def test_stops_when_idle_and_writes_its_port_file(self):
        with tempfile.TemporaryDirectory() as d:
            port_file = os.path.join(d, "port")
            proc = subprocess.Popen([sys.executable, SCRIPT, "--idle", "1", "--port-file", port_file],
                                    stdout=subprocess.DEVNULL)
            self.assertEqual(proc.wait(timeout=15), 0)
            with open(port_file) as f:
                self.assertGreater(int(f.read()), 0)

    def test_stops_when_its_starter_ends(self):
        # A starter that launches the server and ends at once.
        starter = subprocess.run(
            [sys.executable, "-c",
             "import subprocess,sys; p=subprocess.Popen([sys.executable, sys.argv[1], '--idle', '600'], "
             "stdout=subprocess.PIPE, text=True); print(p.pid); print(p.stdout.readline().strip())", SCRIPT],
            capture_output=True, text=True, timeout=30)
        pid_text, port_line = starter.stdout.split("\n")[:2]
        self.assertTrue(port_line.startswith("PORT "))
        pid = int(pid_text)
        def ended():
            try:
                with open(f"/proc/{pid}/stat") as f:
                    return f.read().rsplit(")", 1)[1].split()[0] == "Z"  # an unreaped end counts
            except FileNotFoundError:
                return True

        alive = not poll_until(ended)
        self.assertFalse(alive, "the server outlived its starter")


if __name__ == "__main__":
    unittest.main()
