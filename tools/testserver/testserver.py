#!/usr/bin/env python3
"""Brunvalder's test web server.

Plays the program's web server for tests and local runs, on 127.0.0.1 only:

  /api/relay.php   the relay for internet games (open, join, io, leave)
  /api/lobby.php   the internet lobby list (list) and listings (host, close)
  /api/treff.php   the lobby chat meeting point (ping, wer, lesen, sagen); the
                   online list's lines are name, place, the SHA-256 of the
                   player's id (hex) and version
  /updates/...     the update manifest "latest.txt" and update packages

It binds a free port (or --port), prints "PORT <n>" on standard output and
writes the number to --port-file when given. It stops by itself after --idle
seconds without a request and when the process that started it ends.

Tests steer it through /_test/...:
  POST /_test/fault   JSON {"path": "/api/treff.php", "a": "lesen", "mode": ..., "times": 1}
                      ("peer": n narrows a relay fault to one participant's requests)
                      modes: status (code, body), reply (status, body or body_hex, headers,
                      no_length: the body ends with the connection),
                      stall (seconds), refuse, nothttp, raw (data or data_hex: the whole
                      reply, status line included), truncate (body, missing),
                      oversize (size), trickle (size, interval), redirect (location),
                      delay (seconds, then the normal reply),
                      hold (the normal reply once the test releases it)
  POST /_test/release lets every held request and every hold fault still waiting go on
  POST /_test/reset   forgets faults, files, rooms, listings, chat and the log
  PUT  /_test/file?name=latest.txt   serves the body as /updates/latest.txt
  GET  /_test/log     the requests seen, as JSON; ?format=text gives one line each:
                      "METHOD /path?query<TAB>user agent<TAB>form body"
  GET  /_test/state   rooms, listings, players and chat lines, as JSON

Standard library only.
"""

import argparse
import hashlib
import http.server
import json
import os
import re
import secrets
import socket
import struct
import sys
import threading
import time
import urllib.parse

FRAME_CONTROL = 128
FRAME_HEADER = struct.Struct("<BHI")
MAX_REQUEST_BODY = 64 * 1024 * 1024
MAX_REPLY_FRAMES = 32 * 1024 * 1024
MAX_QUEUED_BYTES = 64 * 1024 * 1024
MAX_WAIT_MS = 5000
MAX_PEERS = 64
CHAT_KEEP = 100
CHAT_MAX_CHARS = 200
NAME_MAX_CHARS = 40
FILE_NAME = re.compile(r"^[A-Za-z0-9._-]+$")


def clean_field(text, limit):
    """One TAB-free line of at most `limit` code points."""
    text = "".join(" " if (ord(c) < 32 or 127 <= ord(c) < 160) else c for c in text)
    return text.strip()[:limit]


def frame(kind, peer, payload):
    return FRAME_HEADER.pack(kind, peer, len(payload)) + payload


def split_frames(body):
    """(kind, peer, payload) of every frame; None when the body ends inside one."""
    frames, offset = [], 0
    while offset < len(body):
        if len(body) - offset < FRAME_HEADER.size:
            return None
        kind, peer, length = FRAME_HEADER.unpack_from(body, offset)
        start = offset + FRAME_HEADER.size
        if start + length > len(body):
            return None
        frames.append((kind, peer, body[start:start + length]))
        offset = start + length
    return frames


class Refused(Exception):
    """A request the server turns down: status and reason ("fehler=...")."""

    def __init__(self, status, reason):
        super().__init__(reason)
        self.status = status
        self.reason = reason


class Peer:
    def __init__(self, token):
        self.token = token
        self.queue = []
        self.queued = 0
        self.seen = time.monotonic()

    def push(self, data):
        if self.queued + len(data) > MAX_QUEUED_BYTES:
            return False
        self.queue.append(data)
        self.queued += len(data)
        return True

    def take(self, limit):
        out, size = [], 0
        # The first frame goes even when it alone passes the limit, so that
        # one large frame cannot hold up the queue for good.
        while self.queue and (not out or size + len(self.queue[0]) <= limit):
            data = self.queue.pop(0)
            out.append(data)
            size += len(data)
        self.queued -= size
        return b"".join(out)


class Room:
    def __init__(self):
        self.peers = {0: Peer(secrets.token_hex(16))}
        self.next_peer = 1
        self.host_gone = False


class State:
    def __init__(self, args):
        self.args = args
        self.cond = threading.Condition()
        self.reset()
        self.last_activity = time.monotonic()

    def reset(self):
        for fault in getattr(self, "held", []):
            fault["released"] = True  # held requests go on
        self.rooms = {}
        self.listings = {}  # client id -> dict, in listing order
        self.presence = {}  # client id -> dict
        self.lines = []
        self.next_line = 1
        self.next_listing = 1
        self.files = {}
        self.faults = []
        self.held = []  # hold faults taken by a request
        self.log = []

    # ---- relay (called with the lock held) ----

    def room(self, query):
        room = self.rooms.get(query.get("raum", ""))
        if room is None:
            raise Refused(404, "fehler=Raum nicht gefunden")
        return room

    def peer(self, room, query, headers):
        try:
            number = int(query.get("peer", ""))
        except ValueError:
            raise Refused(400, "fehler=Ungültige Teilnehmernummer")
        peer = room.peers.get(number)
        if peer is None or headers.get("X-Token", "") != peer.token:
            raise Refused(403, "fehler=Nicht berechtigt")
        peer.seen = time.monotonic()
        return number, peer

    def relay_open(self):
        room_id = secrets.token_hex(8)
        room = Room()
        self.rooms[room_id] = room
        return f"raum={room_id}\ntoken={room.peers[0].token}\n"

    def relay_join(self, query):
        room = self.room(query)
        if room.host_gone:
            raise Refused(410, "fehler=Spiel beendet")
        if len(room.peers) >= MAX_PEERS or room.next_peer > 65535:
            raise Refused(409, "fehler=Raum ist voll")
        number = room.next_peer
        room.next_peer += 1
        peer = Peer(secrets.token_hex(16))
        room.peers[number] = peer
        room.peers[0].push(frame(FRAME_CONTROL, number, b"join"))
        self.cond.notify_all()
        return f"peer={number}\ntoken={peer.token}\n"

    def relay_deliver(self, room, sender, body):
        frames = split_frames(body)
        if frames is None:
            raise Refused(400, "fehler=Unvollständiger Rahmen")
        for kind, target, payload in frames:
            if kind & FRAME_CONTROL:
                raise Refused(400, "fehler=Steuerrahmen sind dem Server vorbehalten")
        for kind, target, payload in frames:
            if sender == 0:
                dest = room.peers.get(target) if target != 0 else None
                if dest is not None:
                    dest.push(frame(kind, 0, payload))
            elif target == 0 and not room.host_gone:
                room.peers[0].push(frame(kind, sender, payload))
        if frames:
            self.cond.notify_all()

    def relay_io(self, query, headers, body):
        room = self.room(query)
        number, peer = self.peer(room, query, headers)
        try:
            wait_ms = min(max(int(query.get("wait", "0")), 0), MAX_WAIT_MS)
        except ValueError:
            raise Refused(400, "fehler=Ungültige Wartezeit")
        self.relay_deliver(room, number, body)
        deadline = time.monotonic() + wait_ms / 1000.0
        while not peer.queue and self.rooms.get(query.get("raum")) is room:
            left = deadline - time.monotonic()
            if left <= 0:
                break
            self.cond.wait(left)
            peer.seen = time.monotonic()
        return peer.take(MAX_REPLY_FRAMES)

    def drop_peer(self, room_id, room, number):
        """A participant leaves (or is given up): the others hear of it."""
        room.peers.pop(number, None)
        if number == 0:
            room.host_gone = True
            for peer in room.peers.values():
                peer.push(frame(FRAME_CONTROL, 0, b"leave"))
            for listing_id in [k for k, v in self.listings.items() if v["raum"] == room_id]:
                del self.listings[listing_id]
        elif 0 in room.peers:
            room.peers[0].push(frame(FRAME_CONTROL, number, b"leave"))
        if not room.peers:
            del self.rooms[room_id]
        self.cond.notify_all()

    def relay_leave(self, query, headers):
        room = self.room(query)
        number, _ = self.peer(room, query, headers)
        self.drop_peer(query["raum"], room, number)
        return "ok\n"

    # ---- internet lobby ----

    def lobby_list(self):
        now = time.monotonic()
        out = []
        for listing in self.listings.values():
            if now - listing["updated"] > self.args.listing_ttl:
                continue
            out.append("\t".join([str(listing["n"]), listing["raum"], listing["name"], listing["karte"],
                                  str(listing["spieler"]), str(listing["max"]), listing["version"]]))
        return "".join(line + "\n" for line in out)

    def lobby_post(self, form):
        action = form.get("a", "")
        client = form.get("id", "")
        if not client or len(client) > 64:
            raise Refused(400, "fehler=Ungültige Kennung")
        if action == "close":
            self.listings.pop(client, None)
            return "ok\n"
        if action != "host":
            raise Refused(400, "fehler=Unbekannte Aktion")
        room = self.rooms.get(form.get("raum", ""))
        if room is None or room.host_gone:
            raise Refused(404, "fehler=Raum nicht gefunden")
        try:
            players, places = int(form.get("spieler", "")), int(form.get("max", ""))
        except ValueError:
            raise Refused(400, "fehler=Ungültige Spielerzahl")
        if not (0 <= players <= places <= 64):
            raise Refused(400, "fehler=Ungültige Spielerzahl")
        listing = self.listings.get(client) or {"n": self.next_listing}
        if client not in self.listings:
            self.next_listing += 1
        listing.update({"raum": form["raum"], "name": clean_field(form.get("name", ""), NAME_MAX_CHARS),
                        "karte": clean_field(form.get("karte", ""), 60), "spieler": players, "max": places,
                        "version": clean_field(form.get("version", ""), 20), "updated": time.monotonic()})
        self.listings[client] = listing
        return "ok\n"

    # ---- meeting point ----

    def online(self):
        now = time.monotonic()
        return sum(1 for p in self.presence.values() if now - p["seen"] <= self.args.presence_ttl)

    def treff(self, action, query, form):
        if action == "ping":
            client = form.get("id", "")
            if not client or len(client) > 64:
                raise Refused(400, "fehler=Ungültige Kennung")
            entry = self.presence.get(client) or {"since": time.monotonic()}
            entry.update({"name": clean_field(form.get("name", ""), NAME_MAX_CHARS) or "Gast",
                          "tag": hashlib.sha256(client.encode("utf-8")).hexdigest(),
                          "ort": clean_field(form.get("ort", ""), 10), "version": clean_field(form.get("version", ""), 20),
                          "seen": time.monotonic()})
            self.presence[client] = entry
            return f"online={self.online()}\n"
        if action == "wer":
            now = time.monotonic()
            players = sorted((p for p in self.presence.values() if now - p["seen"] <= self.args.presence_ttl),
                             key=lambda p: p["since"])
            # The third field tells players apart without showing their ids:
            # the SHA-256 of the id, which each client can match to its own.
            return f"online={len(players)}\n" + "".join(
                f"{p['name']}\t{p['ort']}\t{p['tag']}\t{p['version']}\n" for p in players)
        if action == "lesen":
            seit = query.get("seit", "0")
            if not seit.isdigit():
                raise Refused(400, "fehler=Ungültiger Wert für seit")
            since = int(seit)
            lines = "".join(f"{l['id']}\t{l['time']}\t{l['name']}\t{l['text']}\n" for l in self.lines if l["id"] > since)
            return f"online={self.online()}\n" + lines
        if action == "sagen":
            text = clean_field(form.get("text", ""), CHAT_MAX_CHARS + 1)
            if not text:
                raise Refused(400, "fehler=Leere Nachricht")
            if len(text) > CHAT_MAX_CHARS:
                raise Refused(400, "fehler=Nachricht zu lang")
            name = clean_field(form.get("name", ""), NAME_MAX_CHARS) or "Gast"
            self.lines.append({"id": self.next_line, "time": int(time.time()), "name": name, "text": text})
            self.next_line += 1
            del self.lines[:-CHAT_KEEP]
            return "ok\n"
        raise Refused(400, "fehler=Unbekannte Aktion")

    # ---- housekeeping ----

    def expire(self):
        now = time.monotonic()
        for room_id, room in list(self.rooms.items()):
            for number, peer in list(room.peers.items()):
                if now - peer.seen > self.args.peer_timeout and room_id in self.rooms:
                    self.drop_peer(room_id, room, number)

    def snapshot(self):
        return {
            "rooms": {rid: {"peers": sorted(r.peers), "host_gone": r.host_gone} for rid, r in self.rooms.items()},
            "listings": [{k: v for k, v in l.items() if k != "updated"} | {"id": cid} for cid, l in self.listings.items()],
            "players": [{"id": cid, "name": p["name"], "ort": p["ort"], "version": p["version"]}
                        for cid, p in self.presence.items()],
            "lines": self.lines,
        }


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "BrunvalderTest/1"

    def log_message(self, fmt, *args):
        if self.server.state.args.verbose:
            sys.stderr.write("testserver: " + (fmt % args) + "\n")

    # ---- plumbing ----

    def read_body(self):
        try:
            length = int(self.headers.get("Content-Length", "0"))
        except ValueError:
            length = -1
        if length < 0 or length > MAX_REQUEST_BODY:
            raise Refused(413, "fehler=Anfrage zu groß")
        return self.rfile.read(length) if length else b""

    def send(self, status, body, content_type="text/plain; charset=utf-8", headers=(), length=None):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        try:
            self.wfile.write(body)
            self.wfile.flush()
        except OSError:
            self.close_connection = True

    def drop_connection(self):
        """Closes the socket at once with a reset, without a reply."""
        self.close_connection = True
        try:
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        except OSError:
            pass

    def record(self, path, query, body, form):
        entry = {"method": self.command, "path": path, "query": query, "raw_query": urllib.parse.urlsplit(self.path).query,
                 "body_length": len(body), "body": body.decode("utf-8", "replace") if form is not None else "",
                 "headers": {k: v for k, v in self.headers.items() if k in ("User-Agent", "X-Token", "Content-Type")},
                 "time": time.time()}
        if form is not None:
            entry["form"] = form
        state = self.server.state
        with state.cond:
            state.log.append(entry)
            del state.log[:-2000]
            state.last_activity = time.monotonic()

    def take_fault(self, path, query):
        state = self.server.state
        with state.cond:
            for fault in state.faults:
                if fault.get("path") != path:
                    continue
                # "a" and "peer" pick an action and a relay participant.
                if any(key in fault and str(fault[key]) != query.get(key) for key in ("a", "peer")):
                    continue
                if fault.get("times", 1) > 0:
                    fault["times"] = fault.get("times", 1) - 1
                    if fault["times"] == 0:
                        state.faults.remove(fault)
                return fault
        return None

    def sleep(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end and not self.server.stopping:
            time.sleep(min(0.05, max(end - time.monotonic(), 0)))

    def misbehave(self, fault):
        """True when the fault replaced the normal reply."""
        mode = fault.get("mode", "status")
        if mode == "delay":
            self.sleep(float(fault.get("seconds", 1)))
            return False
        if mode == "hold":
            state = self.server.state
            with state.cond:
                state.held.append(fault)
                while not fault.get("released") and not self.server.stopping:
                    state.cond.wait(0.05)
            return False
        if mode == "status":
            self.send(int(fault.get("code", 500)), fault.get("body", "fehler=Testfehler"))
        elif mode == "reply":
            body = fault.get("body", "")
            if "body_hex" in fault:
                body = bytes.fromhex(fault["body_hex"])
            if isinstance(body, str):
                body = body.encode("utf-8")
            if fault.get("no_length"):
                # The body runs until the connection closes.
                self.close_connection = True
                self.send_response(int(fault.get("status", 200)))
                self.send_header("Connection", "close")
                self.end_headers()
                self.wfile.write(body)
            else:
                self.send(int(fault.get("status", 200)), body, headers=fault.get("headers", []))
        elif mode == "stall":
            self.sleep(float(fault.get("seconds", 60)))
            self.drop_connection()
        elif mode == "refuse":
            self.drop_connection()
        elif mode == "nothttp":
            self.close_connection = True
            self.wfile.write(b"\x00\x13\x37 kein HTTP \xff\xfe\r\n\r\n")
        elif mode == "raw":
            # The whole reply as given, status line and headers included.
            self.close_connection = True
            self.wfile.write(bytes.fromhex(fault["data_hex"]) if "data_hex" in fault else fault.get("data", "").encode())
        elif mode == "truncate":
            body = fault.get("body", "online=3\n").encode("utf-8")
            if "body_hex" in fault:
                body = bytes.fromhex(fault["body_hex"])
            self.send(200, body, length=len(body) + int(fault.get("missing", 100)))
            self.close_connection = True
        elif mode == "oversize":
            size = int(fault.get("size", 11 * 1024 * 1024))
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            chunk = b"x" * 65535 + b"\n"
            try:
                while size > 0 and not self.server.stopping:
                    piece = chunk[:min(size, len(chunk))]
                    self.wfile.write(piece)
                    size -= len(piece)
            except OSError:
                self.close_connection = True
        elif mode == "trickle":
            size = int(fault.get("size", 1000))
            interval = float(fault.get("interval", 0.2))
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            try:
                for _ in range(size):
                    if self.server.stopping:
                        break
                    self.wfile.write(b"a")
                    self.wfile.flush()
                    self.sleep(interval)
            except OSError:
                pass
            self.close_connection = True
        elif mode == "redirect":
            self.send(int(fault.get("code", 302)), "", headers=[("Location", fault["location"])])
        else:
            self.send(500, f"fehler=Unbekannter Testfehler {mode}")
        return True

    # ---- dispatch ----

    def do_GET(self):
        self.handle_any()

    def do_POST(self):
        self.handle_any()

    def do_PUT(self):
        self.handle_any()

    def handle_any(self):
        url = urllib.parse.urlsplit(self.path)
        path = url.path
        query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        state = self.server.state
        try:
            body = self.read_body()
            form = None
            if self.headers.get("Content-Type", "").startswith("application/x-www-form-urlencoded"):
                form = dict(urllib.parse.parse_qsl(body.decode("utf-8", "replace"), keep_blank_values=True))
            if path.startswith("/_test/"):
                return self.control(path, query, body)
            self.record(path, query, body, form)
            fault = self.take_fault(path, query if form is None or "a" in query else form)
            if fault is not None and self.misbehave(fault):
                return
            form = form or {}
            with state.cond:
                if path == "/api/relay.php":
                    if self.command != "POST":
                        raise Refused(405, "fehler=Nur POST")
                    action = query.get("a")
                    if action == "open":
                        reply = state.relay_open()
                    elif action == "join":
                        reply = state.relay_join(query)
                    elif action == "io":
                        data = state.relay_io(query, self.headers, body)
                        reply = None
                    elif action == "leave":
                        reply = state.relay_leave(query, self.headers)
                    else:
                        raise Refused(400, "fehler=Unbekannte Aktion")
                elif path == "/api/lobby.php":
                    if self.command == "GET" and query.get("a") == "list":
                        reply = state.lobby_list()
                    elif self.command == "POST":
                        reply = state.lobby_post(form)
                    else:
                        raise Refused(400, "fehler=Unbekannte Aktion")
                elif path == "/api/treff.php":
                    reply = state.treff(query.get("a", ""), query, form)
                elif path.startswith("/updates/"):
                    name = path[len("/updates/"):]
                    if name in state.files:
                        data, reply = state.files[name], None
                    elif state.args.updates and FILE_NAME.match(name) and \
                            os.path.isfile(os.path.join(state.args.updates, name)):
                        with open(os.path.join(state.args.updates, name), "rb") as f:
                            data, reply = f.read(), None
                    else:
                        raise Refused(404, "fehler=Datei nicht gefunden")
                else:
                    raise Refused(404, "fehler=Unbekannte Adresse")
            if reply is None:
                kind = "application/octet-stream" if not path.endswith(".txt") else "text/plain; charset=utf-8"
                self.send(200, data, content_type=kind)
            else:
                self.send(200, reply)
        except Refused as r:
            self.send(r.status, r.reason)

    def control(self, path, query, body):
        state = self.server.state
        with state.cond:
            state.last_activity = time.monotonic()
            if path == "/_test/fault":
                fault = json.loads(body.decode("utf-8"))
                state.faults.append(fault)
                reply = "ok\n"
            elif path == "/_test/release":
                for fault in state.faults + state.held:
                    if fault.get("mode") == "hold":
                        fault["released"] = True
                state.held = []
                state.cond.notify_all()
                reply = "ok\n"
            elif path == "/_test/reset":
                state.reset()
                state.cond.notify_all()
                reply = "ok\n"
            elif path == "/_test/file":
                state.files[query["name"]] = body
                reply = "ok\n"
            elif path == "/_test/log" and query.get("format") == "text":
                # One line per request: method, path and query, user agent, form body.
                reply = "".join(f"{e['method']} {e['path']}{'?' if e['raw_query'] else ''}{e['raw_query']}\t"
                                f"{e['headers'].get('User-Agent', '')}\t{e['body']}\n" for e in state.log)
            elif path == "/_test/log":
                reply = json.dumps(state.log)
            elif path == "/_test/state":
                reply = json.dumps(state.snapshot())
            else:
                raise Refused(404, "fehler=Unbekannte Steueradresse")
        self.send(200, reply, content_type="application/json" if reply.startswith(("[", "{")) else "text/plain")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = False
    stopping = False

    def handle_error(self, request, client_address):
        # Clients that hang up (time-outs in tests) are expected, not news.
        if self.state.args.verbose or not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)


def watch(server, args):
    """Ends the server when it idles too long or its starter is gone."""
    state = server.state
    parent = os.getppid()
    while True:
        time.sleep(0.25)
        gone = os.getppid() != parent
        if args.parent_pid:
            try:
                os.kill(args.parent_pid, 0)
            except ProcessLookupError:
                gone = True
            except PermissionError:
                pass
        with state.cond:
            state.expire()
            idle = time.monotonic() - state.last_activity > args.idle
        if gone or idle:
            server.stopping = True
            with state.cond:
                state.cond.notify_all()
            server.shutdown()
            return


def main():
    parser = argparse.ArgumentParser(description="Brunvalder's test web server (127.0.0.1 only).")
    parser.add_argument("--port", type=int, default=0, help="port to bind; 0 picks a free one")
    parser.add_argument("--port-file", help="file that receives the port number")
    parser.add_argument("--updates", help="folder served under /updates/")
    parser.add_argument("--idle", type=float, default=300.0, help="seconds without a request before stopping")
    parser.add_argument("--parent-pid", type=int, default=0, help="stop when this process ends")
    parser.add_argument("--peer-timeout", type=float, default=30.0, help="relay participants silent this long leave")
    parser.add_argument("--listing-ttl", type=float, default=60.0, help="seconds a lobby listing stays without renewal")
    parser.add_argument("--presence-ttl", type=float, default=90.0, help="seconds a ping counts as online")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()

    server = Server(("127.0.0.1", args.port), Handler)
    server.state = State(args)
    port = server.server_address[1]
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write(f"{port}\n")
        os.replace(tmp, args.port_file)
    print(f"PORT {port}", flush=True)
    threading.Thread(target=watch, args=(server, args), daemon=True).start()
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
