<?php
// Settings of the connection scripts varnisto.php and varnisto-tunnel.php.
return [
    // The database hosts the scripts may connect to, compared ignoring letter case. Any other
    // host is refused before a connection is tried. Add the names of your database servers.
    'allowed_hosts' => ['127.0.0.1', 'localhost', '::1'],
    // The largest reply in bytes; a larger one is refused with an error.
    'max_reply_bytes' => 16 * 1024 * 1024,
];
