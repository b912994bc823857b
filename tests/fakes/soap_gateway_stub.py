#!/usr/bin/python3
"""A stand-in for the SMS gateway's SOAP service on 127.0.0.1.

Answers GetCreditBalance and SendTextMessage with SOAP 1.1 envelopes, writes one JSON line per
request to the --record file (the SOAPAction header, the operation and its fields as Python's
own XML parser reads them), and prints the port it listens on as its first line.

  --balance TEXT       the creditBalance to answer (default 1234.50)
  --fault OPERATION    answer that operation (or "all") with a SOAP fault
  --hang               accept requests and never answer
  --garbage            answer with text that is not SOAP
  --tls CERT KEY       speak HTTPS with this certificate
"""
import argparse
import json
import ssl
import sys
import threading
import time
import xml.etree.ElementTree as ET
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SOAP = "http://schemas.xmlsoap.org/soap/envelope/"
NS = "http://ws.devinosms.com"

args = None
record_lock = threading.Lock()


def envelope(inner):
    return ('<?xml version="1.0" encoding="utf-8"?>'
            f'<soap:Envelope xmlns:soap="{SOAP}" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
            'xmlns:xsd="http://www.w3.org/2001/XMLSchema">'
            f'<soap:Body>{inner}</soap:Body></soap:Envelope>').encode("utf-8")


def parse(body):
    root = ET.fromstring(body)
    op = root.find(f"{{{SOAP}}}Body")[0]
    ns, _, name = op.tag[1:].partition("}")
    fields = [[child.tag.partition("}")[2], child.text or ""] for child in op]
    return ns, name, fields


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        entry = {"path": self.path,
                 "soapaction": self.headers.get("SOAPAction"),
                 "content_type": self.headers.get("Content-Type"),
                 "body": body.decode("utf-8", "replace")}
        try:
            entry["namespace"], entry["operation"], entry["fields"] = parse(body)
        except Exception as e:  # recorded, then answered as the service would: with a fault
            entry["parse_error"] = str(e)
        with record_lock, open(args.record, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry, ensure_ascii=False) + "\n")
        if args.hang:
            time.sleep(3600)
            return
        op = entry.get("operation", "")
        if args.garbage:
            self.answer(200, b"<html>not soap</html>")
        elif "parse_error" in entry or args.fault in (op, "all"):
            self.answer(500, envelope(
                "<soap:Fault><faultcode>soap:Server</faultcode>"
                "<faultstring>Server was unable to process request.</faultstring>"
                "</soap:Fault>"))
        elif op == "GetCreditBalance":
            self.answer(200, envelope(
                f'<GetCreditBalanceResponse xmlns="{NS}">'
                "<GetCreditBalanceResult>OK_Operation_Completed</GetCreditBalanceResult>"
                f"<creditBalance>{args.balance}</creditBalance>"
                "</GetCreditBalanceResponse>"))
        elif op == "SendTextMessage":
            self.answer(200, envelope(
                f'<SendTextMessageResponse xmlns="{NS}">'
                "<SendTextMessageResult>OK_Operation_Completed</SendTextMessageResult>"
                "<messageId><string>1001</string></messageId>"
                "</SendTextMessageResponse>"))
        else:
            self.answer(500, envelope(
                "<soap:Fault><faultcode>soap:Client</faultcode>"
                "<faultstring>Unknown operation</faultstring></soap:Fault>"))

    def answer(self, status, payload):
        self.send_response(status)
        self.send_header("Content-Type", "text/xml; charset=utf-8")
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)


def main():
    global args
    p = argparse.ArgumentParser()
    p.add_argument("--record", required=True)
    p.add_argument("--balance", default="1234.50")
    p.add_argument("--fault", default="")
    p.add_argument("--hang", action="store_true")
    p.add_argument("--garbage", action="store_true")
    p.add_argument("--tls", nargs=2)
    args = p.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    if args.tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.tls[0], args.tls[1])
        # A client that refuses the certificate fails the handshake in accept(); the server
        # drops that connection and goes on listening.
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
