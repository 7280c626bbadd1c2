'use strict';
// What the page benchmarks share: one timed request and the median of the times.

// One request, redirects not followed, with the session cookie when given: its time in ms, its
// body and the runtime's statement count header. A status other than 200 throws.
async function timed(url, cookie) {
    const started = process.hrtime.bigint();
    const response = await fetch(url, { headers: cookie ? { cookie } : {}, redirect: 'manual' });
    const body = await response.text();
    const ms = Number(process.hrtime.bigint() - started) / 1e6;
    if (response.status !== 200) throw new Error(url + ' answered ' + response.status + ': ' + body.slice(0, 300));
    return { ms, body, statements: response.headers.get('x-varnisto-statements') };
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

module.exports = { timed, median };
