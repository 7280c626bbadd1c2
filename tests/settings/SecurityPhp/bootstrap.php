<?php
declare(strict_types=1);

// The runtime with the runtime tests' helpers (fixture application, php -S, the servers).
require dirname(__DIR__, 2) . '/runtime/bootstrap.php';
