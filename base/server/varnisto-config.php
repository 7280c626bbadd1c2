<?php
// Settings of the connection scripts varnisto.php and varnisto-tunnel.php. The program writes
// this file with the project's access key (Database tab, "Scripts..."); copy that file here.
return [
    // The project's access key: every request must carry it in the header X-Varnisto-Key.
    // While it is empty, the scripts refuse every request.
    'access_key' => '',
    // The database hosts the scripts may connect to, compared ignoring letter case. Any other
    // host is refused before a connection is tried. Add the names of your database servers.
    'allowed_hosts' => ['127.0.0.1', 'localhost', '::1'],
    // The largest reply in bytes; a larger one is refused with an error.
    'max_reply_bytes' => 16 * 1024 * 1024,
    // Seconds to wait for a connection, and for an answer of the database server (a statement
    // that runs longer fails; raise it for long statements).
    'connect_timeout' => 10,
    'read_timeout' => 15,
];
