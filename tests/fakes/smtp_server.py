#!/usr/bin/python3
"""A real SMTP server (aiosmtpd) on 127.0.0.1 for the mail tests.

Saves every message it accepts as <dir>/<n>.eml, exactly as received, and writes one JSON line
per event to <dir>/log.jsonl: "connect" for each connection, "message" with the envelope, the
login used and whether the session was under TLS. Prints its port as its first line.

  --dir DIR              where messages and the log go (required)
  --refuse ADDRESS       answer RCPT TO for that address with 550
  --auth LOGIN:PASSWORD  offer AUTH (LOGIN and PLAIN) and require it before mail
  --tls CERT KEY         offer STARTTLS with this certificate and require it before mail
  --drop-after N         close each connection after it carried N messages
  --die-at N             end the whole server at the Nth message, before answering its DATA
                         (a crash or a pulled cable): that message is not kept, and nothing
                         answers on the port afterwards
"""
import argparse
import asyncio
import email
import email.policy
import json
import os
import socket
import ssl
import logging
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

args = None
counter = 0


def log(entry):
    with open(os.path.join(args.dir, "log.jsonl"), "a", encoding="utf-8") as f:
        f.write(json.dumps(entry) + "\n")


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if args.refuse and address.lower() == args.refuse.lower():
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        global counter
        if args.die_at and counter + 1 >= args.die_at:
            log({"event": "died"})
            os._exit(1)
        counter += 1
        name = "%03d.eml" % counter
        with open(os.path.join(args.dir, name), "wb") as f:
            f.write(envelope.original_content)
        auth = session.auth_data if isinstance(session.auth_data, dict) else {}
        # Python's own mail parser reads the message back, as a mail program would.
        msg = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        log({"event": "message", "file": name, "mail_from": envelope.mail_from,
             "rcpt_tos": envelope.rcpt_tos, "login": auth.get("login"),
             "mechanism": auth.get("mechanism"),
             "tls": session.ssl is not None,
             "headers": {k: str(msg[k]) for k in ("From", "Reply-To", "To", "Subject")},
             "charset": msg.get_content_charset(),
             "text": (None if msg.is_multipart()
                      else msg.get_content().replace("\r\n", "\n")),
             "attachments": [a.get_filename() for a in msg.iter_attachments()]})
        server.carried += 1
        if args.drop_after and server.carried >= args.drop_after:
            # After the reply has been written: the client sees its mail accepted, then a
            # connection the server has closed.
            asyncio.get_event_loop().call_soon(server.transport.close)
        return "250 Message accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    login, password = args.auth.split(":", 1)
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == login
          and auth_data.password.decode() == password)
    return AuthResult(success=ok, auth_data={"login": login, "mechanism": mechanism})


class CountingSMTP(SMTP):
    def connection_made(self, transport):
        self.carried = 0
        log({"event": "connect"})
        super().connection_made(transport)


async def serve():
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("127.0.0.1", 0))
    options = {"hostname": "fake.smtp.test"}
    if args.auth:
        options.update(authenticator=authenticator, auth_required=True,
                       auth_require_tls=bool(args.tls))
    if args.tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.tls[0], args.tls[1])
        options.update(tls_context=context, require_starttls=True)
    server = await asyncio.get_event_loop().create_server(
        lambda: CountingSMTP(Handler(), **options), sock=sock)
    print(sock.getsockname()[1], flush=True)
    await server.serve_forever()


def main():
    global args
    # Refused handshakes and auth without TLS are what some tests are about, not news.
    warnings.filterwarnings("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    p.add_argument("--refuse")
    p.add_argument("--auth")
    p.add_argument("--tls", nargs=2)
    p.add_argument("--drop-after", type=int, default=0)
    p.add_argument("--die-at", type=int, default=0)
    args = p.parse_args()
    asyncio.run(serve())


if __name__ == "__main__":
    main()
