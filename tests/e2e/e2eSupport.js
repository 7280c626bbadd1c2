'use strict';
// What the end-to-end scripts share: named checks that report and count their failures, a PHP
// built-in server on a free loopback port and a small browser that keeps the session cookie and
// reads the form token.

const assert = require('assert');
const fs = require('fs');
const net = require('net');
const path = require('path');
const { spawn } = require('child_process');

let failures = 0;
async function check(name, body) {
    try {
        await body();
        console.log('ok   ' + name);
    } catch (e) {
        failures++;
        console.log('FAIL ' + name + '\n     ' + String(e && e.stack || e).split('\n').slice(0, 4).join('\n     '));
    }
}

function failureCount() {
    return failures;
}

function freePort() {
    return new Promise((resolve) => {
        const server = net.createServer().listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

// Serves the folder ROOT with php -S, its sessions in a new folder below WORK.
async function startPhp(work, root) {
    const port = await freePort();
    const sessions = fs.mkdtempSync(path.join(work, 'sessions-'));
    const php = spawn('php', ['-d', 'session.save_path=' + sessions, '-d', 'display_errors=0', '-S',
        '127.0.0.1:' + port, '-t', root], { stdio: 'ignore' });
    const url = 'http://127.0.0.1:' + port + '/';
    for (let i = 0; i < 100; ++i) {
        try {
            await fetch(url + 'common.php');
            return { php, url };
        } catch (e) {
            await new Promise((r) => setTimeout(r, 50));
        }
    }
    php.kill();
    throw new Error('php -S did not start');
}

class Browser {
    constructor(base) { this.base = base; this.cookie = ''; }
    async request(page, form) {
        const options = { redirect: 'manual', headers: {} };
        if (this.cookie) options.headers.cookie = this.cookie;
        if (form) {
            options.method = 'POST';
            options.body = new URLSearchParams(form);
            options.headers['content-type'] = 'application/x-www-form-urlencoded';
        }
        const response = await fetch(this.base + page, options);
        const setCookie = response.headers.get('set-cookie');
        if (setCookie) this.cookie = setCookie.split(';')[0];
        return { status: response.status, body: await response.text(), location: response.headers.get('location') };
    }
    async token(page) {
        const { body } = await this.request(page);
        const match = body.match(/name="varnisto_token" value="([0-9a-f]+)"/);
        assert.ok(match, 'no form token on ' + page);
        return match[1];
    }
}

module.exports = { check, failureCount, freePort, startPhp, Browser };
