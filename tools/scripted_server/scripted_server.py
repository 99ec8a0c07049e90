#!/usr/bin/env python3
"""A scripted game server for testing the client over loopback.

It listens on 127.0.0.1, and for each connection of the scenario sends the key message
(00 00 01 00 kk) first, then plays the scenario's steps: expect a request with given fields,
send messages, close, wait. Every message it receives is logged in readable form. It exits
with status 1 as soon as the client does something the scenario does not expect, 0 when
every step was played, 2 when the scenario or the command line is wrong.

Wire format, as the game servers speak it: a 4-byte header (u16 opcode, u16 body length,
little-endian) and the body. Every message but the key message is scrambled: the opcode
bytes and the body bytes, in order, become c[i] = p[i] + L + k + c[i-1] (mod 256, c[-1] = 0),
where L is the low byte of the total size and k the session key; the length stays plain.

Scenario file (JSON):

    {"connections": [{"key": 16, "steps": [STEP, ...]}, ...]}
    or, for one connection: {"key": 16, "steps": [STEP, ...]}

"key" is optional; without it a key is picked at random. A top-level "launcher": true serves
the launcher instead: no key message, nothing scrambled in either direction, "key" steps refused. A top-level "receive_buffer" (bytes)
makes the server's socket buffer small, so that a client's sends back up quickly. A top-level "replay": true
serves people rather than tests: the client may close (or reset) the connection at any step, which ends that
connection without failure, and after the last connection the scenario starts again with the next one, until
the server is stopped. A key under which one of the
connection's messages would scramble to opcode bytes 00 00 (the key message's mark) is
never picked, and a given one is refused.

Named listeners: {"listeners": [{"name": "login", "connections": [...]}, {"name": "channel", ...}]}
serves several ports in one run, each with its own connections (or "key" and "steps"), played at the
same time; top-level options apply to all. One line "LISTENING <port> <name>" is printed per listener
(the unnamed form prints "LISTENING <port>"), then "READY". A field value "$port:<name>" stands for
the port of the listener of that name, so a message can name a port the server listens on.

Steps:
    {"send": [MSG, ...]}                 all messages in one write
    {"send_part": [MSG, ...], "from": a, "to": b}
                                         bytes a..b-1 of the same scrambled stream
    {"raw": "hex"}                       bytes as they are, nothing scrambled
    {"key": k}                           a further key message; later messages use k
    {"expect": MSG}                      the next request must match MSG
    {"expect_close": true}               the client must end the connection (no reset)
A connection's "tolerate": [MSG, ...] lists requests that may come at any point before an
"expect" or "expect_close" step (a keep-alive, say); they are logged and skipped.
A tolerated MSG or a rule's "when" with "any_body": true matches its opcode whatever the body.
A connection's "respond": [{"when": MSG, "send": [MSG, ...]}, ...] answers requests by rule, for
people and long runs: a request matching a rule's "when" at any point before an "expect" or
"expect_close" step is logged, the rule's messages are sent in one write, and the step goes on
waiting. The first matching rule answers. A request that matches the awaited "expect" is that
step's, even when a rule or the tolerated list would take it.
A rule may also start timers when it answers: "timed": [{"after": s, "send": [MSG, ...]},
{"after": s, "every": p, "turns": [[MSG, ...], ...]}, ...]. "send" goes out once, s seconds
after the request; "turns" goes out s seconds after it and then every p seconds, one list a
time, in turn, starting over after the last. A rule's timers start at its first answer on the
connection only, unless a timer has "each": true: that one starts at every answer (a felled
monster coming back after each death, say). Timers end with the connection, or earlier at a
rule with "end_timers": true: when it answers, every timer running on the connection ends and
each rule's timers start again at its next answer (the world's timers end at a logout and start
again with the next world entry).
In a rule's "send", a VALUE of {"echo": i} takes the value of the i-th field (from 0) of the
request that the rule answers, as its "when" reads it (a chat line sent back, a typed name). A
timer's messages echo the request whose answer started the timer.
In an "expect" step or a rule's "when", a VALUE of {"bind": "name"} matches any value and keeps it
under that name for the rest of the connection, or until a later request binds it again (the
character the client enters with, say). A connection's
"bindings": {"name": {"value": {"other": VALUE, ...}, ...}} keeps further values along with
a value kept under that name (the character's own name and level). A VALUE of {"var": "name"},
in a rule's "when" or in a message sent, stands for the value kept under that name; a "when"
naming a value not kept yet matches nothing. A kept text goes into a message as hex: its field
is "strhex".
A rule's "after": n makes it count the requests its "when" matches and answer only every n-th
of them (the n-th, the 2n-th, ...); the others go on to the later rules (a death after the
third hit, say).
    {"close": true}                      end the connection from this side
    {"wait": seconds}
    {"mark": "text"}                     logs "mark <text>": a test waits for it to know how far
                                         the scenario has played
    {"gate": "path"}                     waits until the file exists (a test opens the gate when
                                         the client is ready for what follows), at most the
                                         server's time-out, answering and letting pass requests
                                         as before an "expect"; any other request fails; logs
                                         "gate <name> opened" with the step's "name", if any

MSG: {"opcode": 17409 or "0x4401", "fields": [[TYPE, VALUE], ...]} or {"opcode": .., "body": "hex"}.
TYPE: u8, u16, u32, u64 (little-endian), str (u16 length counting a final zero, the text,
a zero byte; the text is taken byte for byte from code points 0-255), strhex (the same with
the text given in hex), bytes (hex, no length). In "expect", a VALUE of null matches any
value of that type; the body must hold exactly the listed fields.
"""

import argparse
import json
import os
import random
import select
import socket
import struct
import sys
import threading
import time

HEADER_SIZE = 4
MAX_BODY = 4092
# The listeners play at the same time and share the log.
LOG_LOCK = threading.Lock()


class ScenarioError(Exception):
    """The scenario file cannot be played."""


class ClientError(Exception):
    """The client did something the scenario does not expect."""


class ClientGone(ClientError):
    """The client ended the connection where the scenario did not expect it."""


# ---- wire format -------------------------------------------------------------

def scramble_stream(plain, total, key):
    """Scrambles the opcode-and-body sequence of one message."""
    out = bytearray()
    previous = 0
    for byte in plain:
        value = (byte + total + key + previous) & 0xFF
        out.append(value)
        previous = value
    return bytes(out)


def unscramble_stream(scrambled, total, key):
    out = bytearray()
    previous = 0
    for byte in scrambled:
        out.append((byte - total - key - previous) & 0xFF)
        previous = byte
    return bytes(out)


def encode_message(opcode, body, key):
    """The wire bytes of one scrambled message."""
    if len(body) > MAX_BODY:
        raise ScenarioError("a body of %d bytes does not fit a message" % len(body))
    total = len(body) + HEADER_SIZE
    plain = bytes([opcode & 0xFF, (opcode >> 8) & 0xFF]) + body
    if key is None:
        return plain[:2] + struct.pack("<H", len(body)) + body
    scrambled = scramble_stream(plain, total & 0xFF, key)
    return scrambled[:2] + struct.pack("<H", len(body)) + scrambled[2:]


def decode_message(header, scrambled_body, key):
    """Opcode and plain body of one received message."""
    length = struct.unpack("<H", header[2:4])[0]
    total = length + HEADER_SIZE
    if key is None:
        return header[0] | (header[1] << 8), scrambled_body
    plain = unscramble_stream(header[:2] + scrambled_body, total & 0xFF, key)
    return plain[0] | (plain[1] << 8), plain[2:]


def key_message(key):
    return bytes([0, 0, 1, 0, key & 0xFF])


# ---- fields -----------------------------------------------------------------

# The ports of the named listeners, filled once they are bound.
LISTENER_PORTS = {}
PORT_PREFIX = "$port:"


def resolve(value):
    """A "$port:<name>" value becomes that listener's port."""
    if isinstance(value, str) and value.startswith(PORT_PREFIX):
        name = value[len(PORT_PREFIX):]
        if name not in LISTENER_PORTS:
            raise ScenarioError("no listener named %r" % name)
        return LISTENER_PORTS[name]
    return value


def parse_number(value, what):
    value = resolve(value)
    if isinstance(value, int):
        return value
    if isinstance(value, str):
        try:
            return int(value, 0)
        except ValueError:
            pass
    raise ScenarioError("%s: not a number: %r" % (what, value))


def text_bytes(kind, value):
    if kind == "strhex":
        return bytes.fromhex(value)
    try:
        return value.encode("latin-1")
    except UnicodeEncodeError as error:
        raise ScenarioError("str %r: characters above 255: use strhex" % value) from error


def encode_fields(fields):
    body = bytearray()
    for field in fields:
        if not isinstance(field, list) or len(field) != 2:
            raise ScenarioError("a field is [TYPE, VALUE]: %r" % (field,))
        kind, value = field
        if value is None:
            raise ScenarioError("a message to send needs every value: %r" % (field,))
        if kind in ("u8", "u16", "u32", "u64"):
            width = {"u8": 1, "u16": 2, "u32": 4, "u64": 8}[kind]
            number = parse_number(value, kind)
            if not 0 <= number < (1 << (8 * width)):
                raise ScenarioError("%s out of range: %d" % (kind, number))
            body += number.to_bytes(width, "little")
        elif kind in ("str", "strhex"):
            text = text_bytes(kind, value)
            body += struct.pack("<H", len(text) + 1) + text + b"\x00"
        elif kind == "bytes":
            body += bytes.fromhex(value)
        else:
            raise ScenarioError("unknown field type %r" % kind)
    return bytes(body)


def message_body(message):
    if "body" in message:
        return bytes.fromhex(message["body"])
    return encode_fields(message.get("fields", []))


def message_opcode(message):
    if "opcode" not in message:
        raise ScenarioError("a message needs an opcode: %r" % (message,))
    opcode = parse_number(message["opcode"], "opcode")
    if not 0 <= opcode <= 0xFFFF:
        raise ScenarioError("opcode out of range: %r" % opcode)
    return opcode


def describe_body(body):
    return " ".join("%02x" % b for b in body) if body else "(empty)"


def field_values(fields, body, kept=None):
    """The values of the listed fields in the body (numbers and text bytes); None when the body
    does not match them."""
    values = []
    ok, _ = match_fields(fields, body, values, kept)
    return values if ok else None


def is_echo(value):
    return isinstance(value, dict) and set(value) == {"echo"} and isinstance(value["echo"], int)


def is_var(value):
    return isinstance(value, dict) and set(value) == {"var"} and isinstance(value["var"], str)


def is_bind(value):
    return isinstance(value, dict) and set(value) == {"bind"} and isinstance(value["bind"], str)


def with_echoes(message, values, kept=None):
    """The message with each {"echo": i} value replaced by the request's i-th value and each
    {"var": name} by the value kept under that name (None, or nothing kept: a stand-in of the
    field's type, for checks made before any request)."""
    fields = message.get("fields")
    if not fields or not any(isinstance(f, list) and len(f) == 2 and (is_echo(f[1]) or is_var(f[1]))
                             for f in fields):
        return message
    resolved = []
    for kind, value in fields:
        if is_echo(value) or is_var(value):
            if is_var(value):
                got = (kept or {}).get(value["var"])
            else:
                index = value["echo"]
                got = values[index] if values is not None and 0 <= index < len(values) else None
            if kind in ("str", "strhex") and isinstance(got, str):
                kind, value = "strhex", got
            elif kind in ("str", "strhex"):
                text = got if isinstance(got, bytes) else b""
                kind, value = "strhex", text.hex()
            elif kind == "bytes":
                value = got.hex() if isinstance(got, bytes) else ""
            else:
                value = got if isinstance(got, int) else 0
        resolved.append([kind, value])
    return dict(message, fields=resolved)


def match_fields(fields, body, values=None, kept=None):
    """Reads the body as the listed fields; returns (ok, readable text). The values read are
    appended to `values` when it is a list; `kept` holds the values a {"var": name} names."""
    at = 0
    shown = []
    for kind, wanted in fields:
        if is_bind(wanted):
            wanted = None
        elif is_var(wanted):
            name = wanted["var"]
            wanted = (kept or {}).get(name)
            if wanted is None:
                shown.append("%s <%s not kept yet>" % (kind, name))
                return False, ", ".join(shown)
            if kind in ("str", "strhex"):
                kind, wanted = "strhex", wanted.hex() if isinstance(wanted, bytes) else wanted
        if kind in ("u8", "u16", "u32", "u64"):
            width = {"u8": 1, "u16": 2, "u32": 4, "u64": 8}[kind]
            if at + width > len(body):
                shown.append("%s <missing>" % kind)
                return False, ", ".join(shown)
            got = int.from_bytes(body[at:at + width], "little")
            at += width
            if values is not None:
                values.append(got)
            shown.append("%s %d" % (kind, got))
            if wanted is not None and got != parse_number(wanted, kind):
                shown[-1] += " (expected %s)" % wanted
                return False, ", ".join(shown)
        elif kind in ("str", "strhex"):
            if at + 2 > len(body):
                shown.append("str <missing>")
                return False, ", ".join(shown)
            count = struct.unpack("<H", body[at:at + 2])[0]
            at += 2
            if count < 1 or at + count > len(body) or body[at + count - 1] != 0:
                shown.append("str <bad length %d>" % count)
                return False, ", ".join(shown)
            text = body[at:at + count - 1]
            at += count
            if values is not None:
                values.append(bytes(text))
            shown.append("str %r" % text.decode("latin-1"))
            if wanted is not None and text != text_bytes(kind, wanted):
                shown[-1] += " (expected %r)" % wanted
                return False, ", ".join(shown)
        elif kind == "bytes":
            expected = bytes.fromhex(wanted) if wanted is not None else None
            width = len(expected) if expected is not None else len(body) - at
            got = body[at:at + width]
            at += len(got)
            if values is not None:
                values.append(bytes(got))
            shown.append("bytes %s" % describe_body(got))
            if expected is not None and got != expected:
                return False, ", ".join(shown)
        else:
            raise ScenarioError("unknown field type %r" % kind)
    if at != len(body):
        shown.append("%d bytes more than expected" % (len(body) - at))
        return False, ", ".join(shown)
    return True, ", ".join(shown)


# ---- scenario ---------------------------------------------------------------

def load_connections(data, what):
    if "connections" in data:
        connections = data["connections"]
    else:
        connections = [data]
    if not isinstance(connections, list) or not connections:
        raise ScenarioError("%s has no connection" % what)
    for connection in connections:
        if not isinstance(connection, dict) or not isinstance(connection.get("steps"), list):
            raise ScenarioError("a connection needs a list of steps")
        bindings = connection.get("bindings", {})
        if not isinstance(bindings, dict) or not all(
                isinstance(table, dict) and all(isinstance(kept, dict) for kept in table.values())
                for table in bindings.values()):
            raise ScenarioError("\"bindings\" is {\"name\": {\"value\": {\"other\": VALUE, ...}, ...}, ...}")
        rules = connection.get("respond", [])
        if not isinstance(rules, list) or not all(
                isinstance(rule, dict) and "when" in rule and isinstance(rule.get("send"), list) for rule in rules):
            raise ScenarioError("\"respond\" is a list of {\"when\": MSG, \"send\": [MSG, ...]}")
        for rule in rules:
            if not isinstance(rule.get("end_timers", False), bool):
                raise ScenarioError("a rule's \"end_timers\" is true or false")
            count = rule.get("after", 1)
            if not isinstance(count, int) or isinstance(count, bool) or count < 1:
                raise ScenarioError("a rule's \"after\" is a count from 1")
            for timer in rule.get("timed", []):
                if not valid_timer(timer):
                    raise ScenarioError("a timer is {\"after\": s, \"send\": [MSG, ...]} or "
                                        "{\"after\": s, \"every\": p, \"turns\": [[MSG, ...], ...]}, "
                                        "\"each\" being true or false")
    return connections


def valid_timer(timer):
    if not isinstance(timer, dict) or not isinstance(timer.get("after"), (int, float)) or timer["after"] < 0:
        return False
    if not isinstance(timer.get("each", False), bool):
        return False
    if "every" in timer:
        turns = timer.get("turns")
        return (isinstance(timer["every"], (int, float)) and timer["every"] > 0 and isinstance(turns, list) and turns
                and all(isinstance(turn, list) for turn in turns))
    return isinstance(timer.get("send"), list)


def timer_messages(rule):
    """Every message a rule's timers may send."""
    messages = []
    for timer in rule.get("timed", []):
        messages += timer.get("send", [])
        for turn in timer.get("turns", []):
            messages += turn
    return messages


def load_scenario(path):
    """The listeners of the scenario as (name or None, connections), and its top-level options."""
    try:
        with open(path, "r", encoding="utf-8") as handle:
            data = json.load(handle)
    except (OSError, ValueError) as error:
        raise ScenarioError("cannot read %s: %s" % (path, error)) from error
    if not isinstance(data, dict):
        raise ScenarioError("the scenario is a JSON object")
    if "listeners" in data:
        entries = data["listeners"]
        if not isinstance(entries, list) or not entries:
            raise ScenarioError("\"listeners\" is a list of listeners")
        listeners = []
        for entry in entries:
            name = entry.get("name") if isinstance(entry, dict) else None
            if not isinstance(name, str) or not name or " " in name:
                raise ScenarioError("a listener needs a name without blanks")
            if any(name == known for known, _ in listeners):
                raise ScenarioError("two listeners named %r" % name)
            listeners.append((name, load_connections(entry, "listener %r" % name)))
    else:
        listeners = [(None, load_connections(data, "the scenario"))]
    options = {
        "receive_buffer": data.get("receive_buffer"),
        "launcher": bool(data.get("launcher")),
        "replay": bool(data.get("replay")),
    }
    return listeners, options


def scrambled_messages_ok(steps, key):
    """True when no message sent under the key in effect scrambles to opcode 00 00."""
    current = key
    for step in steps:
        if "key" in step and len(step) == 1:
            current = parse_number(step["key"], "key") & 0xFF
            continue
        for message in step.get("send", []) + step.get("send_part", []):
            wire = encode_message(message_opcode(message), message_body(message), current)
            if wire[0] == 0 and wire[1] == 0:
                return False
    return True


def kept_value_sets(connection):
    """Every set of values the connection's bindings may keep, and none kept."""
    sets = [None]
    for table in connection.get("bindings", {}).values():
        sets += list(table.values())
    return sets


def choose_key(connection, rng):
    # Rule answers go out under whichever key is in effect when their request comes, with
    # whichever values the connection keeps.
    answers = [
        with_echoes(m, None, kept) for rule in connection.get("respond", []) if isinstance(rule, dict)
        for m in rule.get("send", []) + timer_messages(rule) for kept in kept_value_sets(connection)
    ]
    steps = [{"send": answers}]
    for step in connection["steps"]:
        steps.append(step)
        if "key" in step and len(step) == 1:
            steps.append({"send": answers})
    if "key" in connection:
        key = parse_number(connection["key"], "key") & 0xFF
        if not scrambled_messages_ok(steps, key):
            raise ScenarioError("key %d scrambles a message to opcode 0" % key)
        return key
    candidates = list(range(256))
    rng.shuffle(candidates)
    for key in candidates:
        if scrambled_messages_ok(steps, key):
            return key
    raise ScenarioError("every key scrambles a message to opcode 0")


class Session:
    """One accepted connection and the steps played on it."""

    def __init__(self, sock, key, log, timeout, tolerated=(), rules=(), bindings=None):
        self.sock = sock
        self.key = key
        self.log = log
        self.timeout = timeout
        self.received = 0
        self.tolerated = list(tolerated)
        self.rules = list(rules)
        # The timers send from their own threads.
        self.send_lock = threading.Lock()
        self.timers = []
        self.closed = False
        # The rules whose timers have started.
        self.timed_rules = set()
        # Raised when a rule ends the timers: a timer of an earlier round sends nothing more.
        self.round = 0
        # Requests each rule's "when" matched so far, for "after".
        self.matched = [0] * len(self.rules)
        # Values kept by "bind" and the further values the bindings keep along with them.
        self.bindings = bindings or {}
        self.kept = {}

    def matches(self, message, opcode, body):
        if message_opcode(message) != opcode:
            return False
        if message.get("any_body"):
            return True
        if "body" in message:
            return body == bytes.fromhex(message["body"])
        return match_fields(message.get("fields", []), body, None, self.kept)[0]

    def keep_bound_values(self, fields, body):
        values = field_values(fields, body, self.kept) or []
        for (_, wanted), got in zip(fields, values):
            if not is_bind(wanted):
                continue
            name = wanted["bind"]
            self.kept[name] = got
            further = self.bindings.get(name, {}).get(str(got), {})
            self.kept.update(further)
            self.log("kept %s = %s%s" % (name, got, " and %s" % ", ".join(sorted(further)) if further else ""))

    def tolerates(self, opcode, body):
        return any(self.matches(message, opcode, body) for message in self.tolerated)

    def rule_for(self, opcode, body):
        for index, rule in enumerate(self.rules):
            if self.matches(rule["when"], opcode, body):
                self.matched[index] += 1
                if self.matched[index] % rule.get("after", 1) == 0:
                    return rule
        return None

    def read_request(self, what, wanted=None):
        """The next request that is not answered by a rule nor tolerated, unless it is the one
        wanted."""
        while True:
            got = self.read_message(what)
            if got is None or (wanted is not None and self.matches(wanted, *got)):
                return got
            opcode, body = got
            if not self.answer_or_tolerate(opcode, body):
                return got

    def answer_or_tolerate(self, opcode, body):
        """Answers a request by its rule or lets a tolerated one pass, logging it; False for
        any other request."""
        rule = self.rule_for(opcode, body)
        if rule is not None:
            self.log("recv 0x%04x (answered by rule), %d body bytes: %s" % (opcode, len(body), describe_body(body)))
            self.keep_bound_values(rule["when"].get("fields", []), body)
            values = field_values(rule["when"].get("fields", []), body, self.kept)
            messages = [with_echoes(m, values, self.kept) for m in rule["send"]]
            for m in messages:
                self.log("sent 0x%04x: %s" % (message_opcode(m), describe_body(message_body(m))))
            self.send_bytes(b"".join(encode_message(message_opcode(m), message_body(m), self.key) for m in messages))
            if rule.get("end_timers"):
                self.end_timers()
            first = id(rule) not in self.timed_rules
            self.timed_rules.add(id(rule))
            for timer in rule.get("timed", []):
                if first or timer.get("each"):
                    self.start_timer(timer, 0, values, self.round)
            return True
        if not self.tolerates(opcode, body):
            return False
        self.log("recv 0x%04x (tolerated), %d body bytes: %s" % (opcode, len(body), describe_body(body)))
        return True

    def wait_at_gate(self, path, index):
        """Waits for the file, answering and letting pass what the client sends meanwhile."""
        deadline = time.monotonic() + self.timeout if self.timeout > 0 else None
        while not os.path.exists(path):
            if deadline is not None and time.monotonic() > deadline:
                raise ClientError("the gate %s was never opened (step %d)" % (path, index))
            readable, _, _ = select.select([self.sock], [], [], 0.05)
            if not readable:
                continue
            got = self.read_message("the gate %s (step %d)" % (path, index))
            if got is None:
                raise ClientGone("the client closed at the gate %s (step %d)" % (path, index))
            opcode, body = got
            if not self.answer_or_tolerate(opcode, body):
                self.log("recv 0x%04x, %d body bytes: %s" % (opcode, len(body), describe_body(body)))
                raise ClientError("request 0x%04x came at the gate %s (step %d)" % (opcode, path, index))

    def send_bytes(self, data):
        try:
            with self.send_lock:
                self.sock.sendall(data)
        except (BrokenPipeError, ConnectionResetError) as error:
            raise ClientGone("the client went away while the server sent") from error

    def start_timer(self, timer, turn, values, round_started):
        delay = float(timer["after"]) if turn == 0 else float(timer["every"])
        with self.send_lock:
            if self.closed or round_started != self.round:
                return
            thread = threading.Timer(delay, self.fire_timer, args=(timer, turn, values, round_started))
            thread.daemon = True
            self.timers.append(thread)
            thread.start()

    def fire_timer(self, timer, turn, values, round_started):
        if "every" in timer:
            messages = timer["turns"][turn % len(timer["turns"])]
        else:
            messages = timer["send"]
        messages = [with_echoes(m, values, self.kept) for m in messages]
        try:
            with self.send_lock:
                if self.closed or round_started != self.round:
                    return
                for m in messages:
                    self.log("sent 0x%04x (timed): %s" % (message_opcode(m), describe_body(message_body(m))))
                self.sock.sendall(b"".join(encode_message(message_opcode(m), message_body(m), self.key)
                                           for m in messages))
        except OSError as error:
            self.log("timed send not made: %s" % error)
            return
        if "every" in timer:
            self.start_timer(timer, turn + 1, values, round_started)

    def end_timers(self):
        """Ends the running timers; every rule's timers start again at its next answer."""
        with self.send_lock:
            self.round += 1
            timers, self.timers = self.timers, []
            self.timed_rules.clear()
        for thread in timers:
            thread.cancel()
        self.log("timers ended")

    def stop_timers(self):
        with self.send_lock:
            self.closed = True
            timers, self.timers = self.timers, []
        for thread in timers:
            thread.cancel()

    def read_exactly(self, count, what):
        data = bytearray()
        # A time-out of 0 waits without limit.
        deadline = time.monotonic() + self.timeout if self.timeout > 0 else None
        while len(data) < count:
            if deadline is not None:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise ClientError("timed out waiting for %s" % what)
                self.sock.settimeout(left)
            else:
                self.sock.settimeout(None)
            try:
                chunk = self.sock.recv(count - len(data))
            except socket.timeout as error:
                raise ClientError("timed out waiting for %s" % what) from error
            except ConnectionResetError as error:
                raise ClientGone("the client reset the connection while %s was awaited" % what) from error
            if not chunk:
                if data:
                    raise ClientGone("the client closed in the middle of a message")
                return None
            data += chunk
        return bytes(data)

    def read_message(self, what):
        header = self.read_exactly(HEADER_SIZE, what)
        if header is None:
            return None
        length = struct.unpack("<H", header[2:4])[0]
        if length > MAX_BODY:
            raise ClientError("a request declares %d body bytes" % length)
        body = self.read_exactly(length, what) if length else b""
        if body is None:
            raise ClientError("the client closed in the middle of a message")
        opcode, plain = decode_message(header, body, self.key)
        self.received += 1
        return opcode, plain

    def play(self, steps):
        if self.key is not None:
            self.send_bytes(key_message(self.key))
            self.log("sent key message, key %d" % self.key)
        try:
            for index, step in enumerate(steps):
                self.play_step(index, step)
        finally:
            self.stop_timers()

    def play_step(self, index, step):
        if "send" in step or "send_part" in step:
            messages = step.get("send", step.get("send_part"))
            stream = b"".join(encode_message(message_opcode(m), message_body(m), self.key) for m in messages)
            if "send_part" in step:
                start = int(step.get("from", 0))
                end = int(step.get("to", len(stream)))
                stream = stream[start:end]
                self.log("sent bytes %d to %d of %d message(s)" % (start, end, len(messages)))
            else:
                for m in messages:
                    self.log("sent 0x%04x: %s" % (message_opcode(m), describe_body(message_body(m))))
            self.send_bytes(stream)
        elif "raw" in step:
            data = bytes.fromhex(step["raw"])
            self.log("sent raw bytes: %s" % describe_body(data))
            self.send_bytes(data)
        elif "key" in step:
            if self.key is None:
                raise ScenarioError("the launcher's messages have no key (step %d)" % index)
            self.key = parse_number(step["key"], "key") & 0xFF
            self.send_bytes(key_message(self.key))
            self.log("sent key message, key %d" % self.key)
        elif "expect" in step:
            wanted = step["expect"]
            opcode_wanted = message_opcode(wanted)
            got = self.read_request("request 0x%04x (step %d)" % (opcode_wanted, index), wanted)
            if got is None:
                raise ClientGone("the client closed before request 0x%04x (step %d)" % (opcode_wanted, index))
            opcode, body = got
            if "body" in wanted:
                ok = body == bytes.fromhex(wanted["body"])
                shown = describe_body(body)
            else:
                ok, shown = match_fields(wanted.get("fields", []), body, None, self.kept)
            self.log("recv 0x%04x, %d body bytes: %s [%s]" % (opcode, len(body), shown, describe_body(body)))
            if opcode != opcode_wanted:
                raise ClientError("expected request 0x%04x, got 0x%04x" % (opcode_wanted, opcode))
            if not ok:
                raise ClientError("request 0x%04x does not have the expected fields" % opcode)
            self.keep_bound_values(wanted.get("fields", []), body)
        elif "expect_close" in step:
            got = self.read_request("the client's end of the connection (step %d)" % index)
            if got is not None:
                opcode, body = got
                self.log("recv 0x%04x, %d body bytes: %s" % (opcode, len(body), describe_body(body)))
                raise ClientError("expected the client to close, got request 0x%04x" % opcode)
            self.log("the client closed the connection")
        elif "close" in step:
            self.sock.shutdown(socket.SHUT_WR)
            self.log("closed the connection")
        elif "wait" in step:
            time.sleep(float(step["wait"]))
        elif "mark" in step:
            self.log("mark %s" % step["mark"])
        elif "gate" in step:
            self.wait_at_gate(step["gate"], index)
            self.log("gate %s opened" % step.get("name", step["gate"]))
        else:
            raise ScenarioError("unknown step %d: %r" % (index, step))


def self_test():
    """The known answers of the scramble (key 0x10)."""
    cases = [
        ("09440000", "1d750000"),
        ("1744010001", "2c8501009b"),
        ("07440c00030061620004030201026501", "278b0c00aece4fd1f115385a7b9d2243"),
    ]
    for plain_hex, wire_hex in cases:
        plain = bytes.fromhex(plain_hex)
        opcode = plain[0] | (plain[1] << 8)
        wire = encode_message(opcode, plain[4:], 0x10)
        if wire.hex() != wire_hex:
            print("scramble of %s gave %s, expected %s" % (plain_hex, wire.hex(), wire_hex), file=sys.stderr)
            return 1
        back_opcode, back_body = decode_message(wire[:4], wire[4:], 0x10)
        if back_opcode != opcode or back_body != plain[4:]:
            print("unscramble of %s did not give %s back" % (wire_hex, plain_hex), file=sys.stderr)
            return 1
    print("scramble known answers: ok")
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description="Scripted game server for client tests.")
    parser.add_argument("scenario", nargs="?", help="scenario file (JSON)")
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (0: any free port)")
    parser.add_argument("--log", help="append the log to this file as well")
    parser.add_argument("--timeout", type=float, default=10.0, help="seconds to wait for the client (0: no limit)")
    parser.add_argument("--seed", type=int, help="seed for the key choice")
    parser.add_argument("--self-test", action="store_true", help="check the scramble's known answers")
    args = parser.parse_args(argv)

    if args.self_test:
        return self_test()
    if not args.scenario:
        parser.print_usage(sys.stderr)
        return 2

    log_file = open(args.log, "a", encoding="utf-8") if args.log else None

    def log(text):
        line = "scripted_server: " + text
        with LOG_LOCK:
            print(line, file=sys.stderr, flush=True)
            if log_file and not log_file.closed:
                log_file.write(line + "\n")
                log_file.flush()

    try:
        listeners, options = load_scenario(args.scenario)
    except ScenarioError as error:
        log("scenario error: %s" % error)
        return 2

    sockets = []
    try:
        for index, (name, _) in enumerate(listeners):
            listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            sockets.append(listener)
            listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            if options["receive_buffer"]:
                # Set before listening so that accepted connections start with the small window.
                listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, int(options["receive_buffer"]))
            # --port names the first listener's port; the others take free ones.
            listener.bind(("127.0.0.1", args.port if index == 0 else 0))
            listener.listen(4)
            if name is not None:
                LISTENER_PORTS[name] = listener.getsockname()[1]

        # The keys are chosen once the ports that messages may carry are known.
        rng = random.Random(args.seed)
        keys = []
        for _, connections in listeners:
            if options["launcher"]:
                keys.append([None] * len(connections))
            else:
                keys.append([choose_key(connection, rng) for connection in connections])
    except ScenarioError as error:
        log("scenario error: %s" % error)
        for listener in sockets:
            listener.close()
        return 2

    for (name, _), listener in zip(listeners, sockets):
        port = listener.getsockname()[1]
        print("LISTENING %d %s" % (port, name) if name is not None else "LISTENING %d" % port, flush=True)
    print("READY", flush=True)

    results = [None] * len(listeners)

    def serve(index):
        name, connections = listeners[index]
        results[index] = serve_listener(sockets[index], connections, keys[index], options, args.timeout,
                                        log if name is None else (lambda text: log("%s: %s" % (name, text))))

    threads = [threading.Thread(target=serve, args=(index,), daemon=True) for index in range(len(listeners))]
    status = 0
    try:
        for thread in threads:
            thread.start()
        # Done when every listener is; a listener that fails ends the run at once.
        while any(thread.is_alive() for thread in threads):
            if any(result is not None and result != 0 for result in results):
                break
            time.sleep(0.05)
        failed = [result for result in results if result is not None and result != 0]
        if failed:
            status = max(failed)
        elif not options["replay"]:
            log("scenario complete")
    except KeyboardInterrupt:
        # Ctrl+C ends a server that replays for people; a test's server has not completed.
        log("stopped")
        status = 0 if options["replay"] else 1
    finally:
        for listener in sockets:
            listener.close()
        if log_file:
            with LOG_LOCK:
                log_file.close()
    return status


def serve_listener(listener, connections, keys, options, timeout, log):
    """Plays one listener's connections; its exit status."""
    try:
        number = 0
        while True:
            for connection, key in zip(connections, keys):
                number += 1
                listener.settimeout(timeout if timeout > 0 else None)
                try:
                    sock, peer = listener.accept()
                except socket.timeout:
                    raise ClientError("no connection %d within %.1f s" % (number, timeout))
                log("connection %d from %s:%d" % (number, peer[0], peer[1]))
                with sock:
                    try:
                        Session(sock, key, log, timeout, connection.get("tolerate", []), connection.get("respond", []),
                                connection.get("bindings")).play(connection["steps"])
                    except ClientGone as error:
                        if not options["replay"]:
                            raise
                        log("connection %d ended by the client: %s" % (number, error))
            if not options["replay"]:
                break
            log("scenario played; waiting for the next connection")
        log("listener done")
        return 0
    except ClientError as error:
        log("FAILED: %s" % error)
        return 1
    except ScenarioError as error:
        log("scenario error: %s" % error)
        return 2
    except OSError as error:
        log("FAILED: socket error: %s" % error)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
