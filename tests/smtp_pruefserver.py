#!/usr/bin/python3
"""A real SMTP server on loopback for the mail tests (aiosmtpd).

Writes one JSON line per event to --out: {"ereignis": "verbunden" | "getrennt" | "auth" | "nachricht" | "quit",
...}.
A message line holds the envelope, the decoded headers, the raw header lines of the message and of its
parts as they came (folded lines one by one), the body, the attachments (name and SHA-256), whether the
connection was encrypted and who was logged in. --bereit names a file written once the server
listens, holding its port.
"""
import argparse
import asyncio
import email
import email.header
import email.policy
import hashlib
import json
import os
import re
import ssl
import sys
import threading

from aiosmtpd.controller import UnthreadedController
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

p = argparse.ArgumentParser()
p.add_argument("--host", default="127.0.0.1")
p.add_argument("--port", type=int, default=0)
p.add_argument("--art", choices=["plain", "starttls", "implizit"], default="plain")
p.add_argument("--zert")
p.add_argument("--schluessel")
p.add_argument("--benutzer", default="")
p.add_argument("--passwort", default="")
p.add_argument("--verzoegerung", type=float, default=0, help="seconds before a message is answered")
p.add_argument("--langsam-an", action="append", default=[],
               help="only a message to this recipient waits --verzoegerung (repeatable; none: every message)")
p.add_argument("--quit-stumm", action="store_true", help="QUIT is never answered")
p.add_argument("--out", required=True)
p.add_argument("--bereit", required=True)
a = p.parse_args()

lock = threading.Lock()
out = open(a.out, "a", encoding="utf-8")


def schreibe(satz):
    with lock:
        out.write(json.dumps(satz, ensure_ascii=False) + "\n")
        out.flush()


def verschluesselt(server):
    return server._tls_protocol is not None or (
        server.transport is not None and server.transport.get_extra_info("sslcontext") is not None)


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.benutzer \
        and auth_data.password.decode() == a.passwort
    schreibe({"ereignis": "auth", "ok": ok, "tls": verschluesselt(server)})
    return AuthResult(success=ok, handled=False, auth_data=auth_data)


def kopfzeilen(roh):
    """The header lines of the message and of every MIME part, each folded line on its own."""
    zeilen, grenzen, im_kopf = [], set(), True
    for z in roh.split(b"\r\n"):
        if im_kopf:
            if z == b"":
                im_kopf = False
                continue
            zeilen.append(z.decode("utf-8", "replace"))
            m = re.search(rb'boundary="?([^";\s]+)"?', z)
            if m:
                grenzen.add(m.group(1))
        elif any(z.rstrip() == b"--" + g for g in grenzen):
            im_kopf = True
    return zeilen


def anzeigename(roh):
    """The sender's display name as mail programs read it (RFC 2047: blanks between two encoded words do
    not count; Python's address parser keeps them)."""
    m = re.search(rb"^From:([^\r\n]*(?:\r\n[ \t][^\r\n]*)*)", roh, re.MULTILINE)
    if not m:
        return None
    wert = m.group(1).replace(b"\r\n", b"").decode("utf-8", "replace").strip()
    name = wert[:wert.rfind("<")].strip() if wert.endswith(">") else ""
    if len(name) >= 2 and name.startswith('"') and name.endswith('"'):
        return re.sub(r"\\(.)", r"\1", name[1:-1])
    return str(email.header.make_header(email.header.decode_header(name)))


class Handler:
    async def handle_DATA(self, server, session, envelope):
        if a.verzoegerung and (not a.langsam_an or set(envelope.rcpt_tos) & set(a.langsam_an)):
            await asyncio.sleep(a.verzoegerung)
        msg = email.message_from_bytes(envelope.content, policy=email.policy.default)
        body = msg.get_body(preferencelist=("plain",))
        anhaenge = []
        for teil in msg.iter_attachments():
            daten = teil.get_payload(decode=True) or b""
            anhaenge.append({"name": teil.get_filename(), "sha256": hashlib.sha256(daten).hexdigest(),
                             "groesse": len(daten)})
        schreibe({
            "ereignis": "nachricht",
            "von": envelope.mail_from,
            "an": envelope.rcpt_tos,
            "kopf": {k: str(msg[k]) for k in ("From", "To", "Subject", "Date", "Message-ID", "X-Mailer",
                                              "Bcc", "Content-Type") if msg[k] is not None},
            "kopfzeilen": kopfzeilen(envelope.content),
            "absendername": anzeigename(envelope.content),
            "text": body.get_content() if body is not None else None,
            "textart": body.get_content_type() + ";" + str(body.get_content_charset()) if body is not None else None,
            "anhaenge": anhaenge,
            "tls": verschluesselt(server),
            "login": session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None,
        })
        return "250 OK"


class Server(SMTP):
    def connection_made(self, transport):
        neu = self.transport is None
        super().connection_made(transport)
        if neu:
            schreibe({"ereignis": "verbunden"})

    def connection_lost(self, error):
        schreibe({"ereignis": "getrennt"})
        super().connection_lost(error)

    async def smtp_QUIT(self, arg):
        schreibe({"ereignis": "quit"})
        if a.quit_stumm:
            await asyncio.sleep(3600)
        await super().smtp_QUIT(arg)


class Steuerung(UnthreadedController):
    def factory(self):
        return Server(self.handler, **self.SMTP_kwargs)


ctx = None
if a.zert:
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(a.zert, a.schluessel)

# Messages with a large attachment (tens of MB) are taken as a mail server of an office takes them.
kw = dict(authenticator=authenticator, auth_require_tls=True, data_size_limit=256 * 1024 * 1024)
if a.art == "starttls":
    kw["tls_context"] = ctx
elif a.art == "implizit":
    kw["ssl_context"] = ctx
    # The whole connection is encrypted; aiosmtpd only knows of STARTTLS when it offers AUTH.
    kw["auth_require_tls"] = False
kw["server_hostname"] = "localhost"
steuerung = Steuerung(Handler(), hostname=a.host, port=a.port, **kw)
steuerung.begin()
port = steuerung.server.sockets[0].getsockname()[1]
with open(a.bereit + ".tmp", "w") as f:
    f.write(str(port))
os.replace(a.bereit + ".tmp", a.bereit)
steuerung.loop.run_forever()
