"""Decodes PDUs given as hexadecimal arguments with python-gammu and prints, as one JSON list,
what it read from each: for an SMS-SUBMIT the number, text and concatenation header; for an
SMS-STATUS-REPORT the recipient, reference, status and discharge time. Fails when gammu is
missing: the test that runs it must not pass without its peer."""

import binascii
import json
import sys

import gammu


def decoded(pdu):
    sms = gammu.DecodePDU(binascii.unhexlify(pdu), True)
    if sms["Type"] == "Status_Report":
        return {
            "type": sms["Type"],
            "number": sms["Number"],
            "reference": sms["MessageReference"],
            "status": sms["DeliveryStatus"],
            # gammu gives the discharge time as SMSCDateTime, in the stamp's own wall time.
            "discharged": sms["SMSCDateTime"].isoformat(),
        }
    udh = sms["UDH"]
    return {
        "type": sms["Type"],
        "number": sms["Number"],
        # gammu counts a 7-bit text by its septets, so each extension character leaves a NUL
        # (and what lies behind it in gammu's buffer) after the text.
        "text": sms["Text"].split("\0")[0],
        "concatenated": udh["Type"] == "ConcatenatedMessages",
        "reference": udh["ID8bit"],
        "parts": udh["AllParts"],
        "part": udh["PartNumber"],
    }


json.dump([decoded(p) for p in sys.argv[1:]], sys.stdout, ensure_ascii=False)
