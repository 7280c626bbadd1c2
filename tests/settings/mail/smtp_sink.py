#!/usr/bin/env python3
"""An SMTP sink on 127.0.0.1 for the mailer's tests: every message received is appended to a
file as one JSON line (sender, recipients, the data as received, the login used). Options:
--auth USER:PASSWORD accepts only that account; --starttls CERT KEY offers STARTTLS and requires
it; --smtps CERT KEY speaks TLS from the first byte. Prints "READY" once it listens."""
import argparse
import json
import ssl
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Sink:
    def __init__(self, out):
        self.out = out

    async def handle_DATA(self, server, session, envelope):
        login = getattr(session, 'sink_login', None)
        record = {
            'from': envelope.mail_from,
            'to': envelope.rcpt_tos,
            'data': envelope.original_content.decode('utf-8', 'replace'),
            'login': login,
        }
        with open(self.out, 'a', encoding='utf-8') as f:
            f.write(json.dumps(record) + '\n')
        return '250 OK'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--port', type=int, required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--auth')
    parser.add_argument('--starttls', nargs=2)
    parser.add_argument('--smtps', nargs=2)
    args = parser.parse_args()

    options = {}
    if args.auth:
        user, password = args.auth.split(':', 1)

        def authenticator(server, session, envelope, mechanism, data):
            ok = isinstance(data, LoginPassword) and data.login.decode() == user \
                and data.password.decode() == password
            if ok:
                session.sink_login = user
            return AuthResult(success=ok, handled=False)
        options.update(authenticator=authenticator, auth_require_tls=False)
    if args.starttls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(*args.starttls)
        options.update(tls_context=context, require_starttls=True)
    if args.smtps:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(*args.smtps)
        options.update(ssl_context=context)
    controller = Controller(Sink(args.out), hostname='127.0.0.1', port=args.port,
                            ready_timeout=10, **options)
    controller.start()
    print('READY', flush=True)
    try:
        while True:
            time.sleep(1)
    finally:
        controller.stop()


if __name__ == '__main__':
    sys.exit(main())
